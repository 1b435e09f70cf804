#include "media/TextRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Str.h"
#include "support/Drawing.h"

namespace {

// Font 2 of profile 4 is strip 3013 at height 20: the space and every letter but 'a' and
// 'A' have advance 5 (6 with the gap), 'a' 8 (9), code 12 advance 1 (2).
constexpr int32_t kStripWidth = 16;
constexpr int32_t kStripHeight = 4;

std::vector<uint8_t> StripPixels() {
  std::vector<uint8_t> pixels;
  for (int32_t r = 0; r < kStripHeight; ++r) {
    for (int32_t c = 0; c < kStripWidth; ++c) pixels.push_back(static_cast<uint8_t>((c + 2 * r) % 6));
  }
  return pixels;
}

constexpr uint16_t kOwn4 = 0x4A4A;
constexpr uint16_t kOwn5 = 0x5B5B;

class Text : public testing::Test {
 protected:
  Text() : m_game({{3013, StripRecord(kStripWidth, kStripHeight, StripPixels(), {0, 0, 0, 0, kOwn4, kOwn5})}}) {
    m_game.Text().SelectFont(2, 0xFFFFFF, 0x000000);
  }
  CTextRenderer& T() { return m_game.Text(); }
  // The colour strip pixel (column, row) draws in with the white-on-black shades.
  uint16_t Glyph(int32_t column, int32_t row) const {
    const uint16_t colours[6] = {0, 0xFFFF, MakeRgb565(173, 173, 173), MakeRgb565(85, 85, 85), kOwn4, kOwn5};
    return colours[StripPixels()[static_cast<size_t>(row * kStripWidth + column)]];
  }
  // True when no pixel of the back buffer's rows from y0 to y1 (excluded) is drawn.
  bool RowsClear(int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = 0; x < 480; ++x) {
        if (m_game.At(x, y) != 0) return false;
      }
    }
    return true;
  }

  CTextGame m_game;
};

TEST(TextColours, MakeRgb565RoundsAsThePictureCodec) {
  EXPECT_EQ(MakeRgb565(255, 255, 255), 0xFFFF);
  EXPECT_EQ(MakeRgb565(128, 128, 128), 0x8410);
  EXPECT_EQ(MakeRgb565(200, 100, 50), (24 << 11) | (25 << 5) | 6);
  EXPECT_EQ(MakeRgb565(5, 0, 0), 0x0800);
  EXPECT_EQ(MakeRgb565(-4, 300, 0), 63 << 5);
}

TEST_F(Text, ShadesFadeFromTheTextColourTowardTheBackground) {
  const CGlyphRun& run = T().GetGlyphRun();
  EXPECT_EQ(run.font, T().GetFont(2));
  EXPECT_EQ(run.shade1, 0xFFFF);
  EXPECT_EQ(run.shade2, (21 << 11) | (43 << 5) | 21);
  EXPECT_EQ(run.shade3, (10 << 11) | (21 << 5) | 10);
  // Toward a lighter colour the step is negative and truncates toward zero as well.
  T().SelectFont(2, 0x000000, 0x0000FF);
  EXPECT_EQ(run.shade1, 0);
  EXPECT_EQ(run.shade2, MakeRgb565(255 * 83 / 256, 0, 0));
  EXPECT_EQ(run.shade3, MakeRgb565(255 * 171 / 256, 0, 0));
}

TEST_F(Text, ShadeCacheFindsPairsAndGrowsByFour) {
  CTextRenderer fresh;
  EXPECT_EQ(fresh.GetShadeCacheCapacity(), 4);
  EXPECT_EQ(fresh.GetShadeCacheCount(), 0);
  fresh.CreateFonts(m_game.Game());
  EXPECT_EQ(fresh.GetShadeCacheCapacity(), 4);
  fresh.DestroyFonts();
  EXPECT_EQ(fresh.GetFont(0), nullptr);
  EXPECT_EQ(fresh.GetShadeCacheCapacity(), 0);

  EXPECT_EQ(T().GetShadeCacheCount(), 1);
  EXPECT_EQ(T().GetShadeCacheCapacity(), 4);
  T().SelectFont(0, 0x123456, 0);
  T().SelectFont(0, 0xFFFFFF, 0);
  EXPECT_EQ(T().GetShadeCacheCount(), 2);
  EXPECT_EQ(T().GetGlyphRun().shade1, 0xFFFF);
  T().SelectFont(0, 1, 2);
  T().SelectFont(0, 3, 4);
  EXPECT_EQ(T().GetShadeCacheCount(), 4);
  EXPECT_EQ(T().GetShadeCacheCapacity(), 4);
  T().SelectFont(0, 5, 6);
  EXPECT_EQ(T().GetShadeCacheCount(), 5);
  EXPECT_EQ(T().GetShadeCacheCapacity(), 8);
  // The fourth byte takes part in the comparison.
  T().SelectFont(0, 0x01000005, 6);
  EXPECT_EQ(T().GetShadeCacheCount(), 6);
}

TEST_F(Text, FontChoice) {
  T().SelectFont(0, 0xFFFFFF, 0);
  EXPECT_EQ(T().GetCurrentFont(), T().GetFont(0));
  EXPECT_EQ(T().GetLineHeight(), 16);
  T().SelectFont(7, 0xFFFFFF, 0);
  EXPECT_EQ(T().GetCurrentFont(), T().GetFont(0));
  T().SelectFont(2, 0xFFFFFF, 0);
  EXPECT_EQ(T().GetCharWidth('b'), 5);
  EXPECT_EQ(T().GetCharWidth('a'), 8);
  // Profile 10 takes font 2 whatever is asked.
  CTextGame large({}, 10);
  large.Text().SelectFont(0, 0xFFFFFF, 0);
  EXPECT_EQ(large.Text().GetCurrentFont(), large.Text().GetFont(2));
  EXPECT_EQ(large.Text().GetLineHeight(), 26);
}

TEST_F(Text, MeasuringLines) {
  struct Case {
    const char* text;
    int32_t start;
    int32_t max;
    bool wrap;
    int32_t end;
    int32_t width;
    int32_t stop;
  };
  const Case cases[] = {
      // The space at position 2 reaches 14 and is returned at once, width 12.
      {"bc de", 0, 14, true, 2, 12, 0},
      {"bc de", 0, 14, false, 2, 18, 0},
      {"bc de", 0, 100, true, 5, 30, 0},
      {"bc\rde", 0, 100, true, 2, 12, 0},
      {"bc\nde", 0, 100, true, 2, 12, 1},
      {"bc de", 3, 100, true, 5, 12, 0},
      {"bc de", 5, 100, true, 5, 0, 0},
      {"bc de fg", 0, 20, true, 2, 12, 0},
      {"bc   de", 0, 20, true, 3, 18, 0},
      // One word wider than the box: the whole rest of the text is one line.
      {"bcdefgh ij", 0, 14, true, 10, 60, 0},
      {"a", 0, 9, false, 0, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" from " << c.start << " in " << c.max);
    int32_t width = -1;
    int32_t stop = -1;
    EXPECT_EQ(T().MeasureLine(c.text, c.start, c.max, c.wrap, &width, &stop), c.end);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(stop, c.stop);
  }
  EXPECT_EQ(T().GetTextWidth("ba b"), 6 + 9 + 6 + 6);
}

TEST_F(Text, TextBoxes) {
  struct Case {
    const char* text;
    int32_t right;
    int32_t bottom;
    uint32_t flags;
    int32_t lines;
    int32_t end;
    int32_t lastX;
  };
  const Case cases[] = {
      {"", 200, 100, 0, 1, 0, -1},
      {"bcd\nefg", 200, 100, 0, 2, 4, 0},
      {"bc de fg", 14, 100, 1, 1, 2, 0},
      // Two lines fit between 0 and 40: the count includes the third, where it goes on.
      {"bc\rde\rfg", 200, 40, 0, 3, 6, 0},
      {"bc de", 200, 100, 0, 1, 5, 0},
      {"bc de", 200, 100, 4, 1, 5, (200 - 30) / 2},
      {"bc de", 200, 100, 2, 1, 5, 200 - 30},
      {"bc de", 200, 100, 6, 1, 5, (200 - 30) / 2},
      // A line as wide as the box or wider: centred it starts at the left, right-aligned
      // left of it. On one line the line ends at the letter that reaches the width.
      {"bcdefgh", 20, 100, 4, 1, 7, 0},
      {"bcdefgh", 20, 100, 2, 1, 7, 20 - 42},
      {"bcdefgh", 20, 100, 5, 1, 3, 0},
      {"bcdefgh", 20, 100, 3, 1, 3, 20 - 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" flags " << c.flags);
    int32_t end = -1;
    int32_t lastX = -1;
    EXPECT_EQ(T().DrawTextBox(0, 0, c.right, c.bottom, c.text, c.flags, true, &end, &lastX), c.lines);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(lastX, c.lastX);
    EXPECT_EQ(T().DrawTextBox(0, 0, c.right, c.bottom, c.text, c.flags, true, nullptr, nullptr), c.lines);
  }
  EXPECT_TRUE(RowsClear(0, 320));
}

TEST_F(Text, ALineFeedEndsTheBox) {
  int32_t end = 0;
  EXPECT_EQ(T().DrawTextBox(0, 0, 200, 100, "bcd\nefg", 0, false, &end, nullptr), 2);
  EXPECT_EQ(end, 4);
  EXPECT_FALSE(RowsClear(0, kStripHeight));
  EXPECT_TRUE(RowsClear(kStripHeight, 320));
}

TEST_F(Text, ExactPixelsOfOneLine) {
  T().DrawTextBox(10, 20, 200, 100, "ab", 0, false, nullptr, nullptr);
  for (int32_t row = 0; row < kStripHeight + 1; ++row) {
    for (int32_t x = 8; x < 28; ++x) {
      uint16_t expected = 0;
      if (row < kStripHeight && x >= 10 && x < 18) expected = Glyph(1 + x - 10, row);  // 'a': columns 1-8
      if (row < kStripHeight && x >= 19 && x < 24) expected = Glyph(x - 19, row);      // 'b': columns 0-4
      EXPECT_EQ(m_game.At(x, 20 + row), expected) << x << "," << row;
    }
  }
}

TEST_F(Text, ARightAlignedLineWiderThanItsBoxBeginsLeftOfTheScreen) {
  int32_t lastX = 0;
  T().DrawTextBox(0, 0, 10, 40, "bcdefg", CTextRenderer::kRightAligned, false, nullptr, &lastX);
  EXPECT_EQ(lastX, 10 - 36);
  // The last letter starts at -26 + 30 = 4; the ones before it are cut at the edge.
  for (int32_t x = 0; x < 12; ++x) {
    uint16_t expected = 0;
    if (x < 3) expected = Glyph(x + 2, 0);  // 'f' from -2: columns 2-4 on screen
    if (x >= 4 && x < 9) expected = Glyph(x - 4, 0);
    EXPECT_EQ(m_game.At(x, 0), expected) << x;
  }
}

TEST_F(Text, AnUnbrokenLineLongerThanTheLineBufferIsCutThere) {
  const std::string word(1500, 'b');
  int32_t end = 0;
  EXPECT_EQ(T().DrawTextBox(0, 0, 100, 100, word.c_str(), 0, false, &end, nullptr), 1);
  EXPECT_EQ(end, 1500);
  EXPECT_EQ(std::strlen(T().GetGlyphRun().text), 999u);
}

TEST_F(Text, Wrapping) {
  struct Case {
    const char* text;
    int32_t max;
    const char* wrapped;
  };
  const Case cases[] = {
      {"b c", 7, "b\rc\r"},
      {"bc\rde", 100, "bc\rde\r"},
      {"bc   de fg", 20, "bc \rde\rfg\r"},
      {"b\r\rc", 100, "b\r\rc\r"},
      // A LF ends a line as a CR does, and stays in the text.
      {"bc\nde", 100, "bc\nde\r"},
      {"\n\nb", 100, "\n\nb\r"},
      {"", 100, ""},
      {"bc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    CStr out("old");
    T().WrapText(c.text, c.max, &out);
    EXPECT_STREQ(out.GetText(), c.wrapped);
  }
}

TEST_F(Text, CountingLines) {
  struct Case {
    const char* text;
    int32_t max;
    int32_t widest;
    int32_t lines;
  };
  const Case cases[] = {
      {"b\r\rc", 100, 7, 3},
      {"bc de fg", 20, 13, 3},
      {"bc defg", 100, 43, 1},
      {"bc\nde", 100, 13, 1},
      // The second line is one pixel wider than the first.
      {"bc\ra\x0c\x0c", 100, 14, 2},
      {"", 100, 0, 0},
      {"bc", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    int32_t widest = -1;
    int32_t lines = -1;
    T().MeasureTextBox(c.text, c.max, &widest, &lines);
    EXPECT_EQ(widest, c.widest);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(Text, NullTextsMeasureNothingAndDrawNothing) {
  int32_t width = -1;
  int32_t end = -1;
  EXPECT_EQ(T().MeasureLine(nullptr, 0, 100, true, &width, nullptr), 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(T().GetTextWidth(nullptr), 0);
  EXPECT_EQ(T().DrawTextBox(0, 0, 100, 100, nullptr, 0, false, &end, nullptr), 0);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(T().DrawTextCentred(0, 0, 100, 100, nullptr, false, nullptr, nullptr), 0);
  CStr out("old");
  T().WrapText(nullptr, 100, &out);
  EXPECT_STREQ(out.GetText(), "");
  int32_t widest = -1;
  int32_t lines = -1;
  T().MeasureTextBox(nullptr, 100, &widest, &lines);
  EXPECT_EQ(widest, 0);
  EXPECT_EQ(lines, 0);
  EXPECT_TRUE(RowsClear(0, 320));
}

TEST(TextWithoutStrips, MeasuresByTheTableAndDrawsNothing) {
  CTextGame game({});
  game.Text().SelectFont(2, 0xFFFFFF, 0);
  EXPECT_EQ(game.Text().GetTextWidth("bc"), 12);
  EXPECT_EQ(game.Text().DrawTextBox(0, 0, 200, 100, "bc de", 0, false, nullptr, nullptr), 1);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(game.At(x, y), 0);
  }
}

}  // namespace
