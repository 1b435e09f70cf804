#include "ui/TextControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/TextRenderer.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Screen.h"

namespace {

constexpr uint16_t kLayout = 400;
constexpr uint16_t kBackground = 0x0841;  // the screen's RGB 8, 8, 8
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRed = 0xF800;

// Font 1 on the normal profiles is 18 high; 'a' advances 9, a character without a
// glyph-table row 6, a space 4. A drawn line is one narrower than it measures.
class TextControlsTest : public ::testing::Test {
 protected:
  TextControlsTest()
      : m_host({{kLayout, 480, 320, {{1, 20, 30, 100, 60}, {2, 20, 30, 30, 20}, {3, 0, 0, 40, 60}}, {}}}) {
    m_screen.m_echo = true;
    m_screen.Attach(m_host.Game());
    m_screen.SetLayout(kLayout);
    m_screen.SetBackgroundColour(0x080808);
    m_screen.Reset();
  }

  void Redraw() {
    m_screen.Invalidate();
    m_screen.Draw();
  }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_screen{&m_host, "screen"};
};

// A label at (20, 30, 100, 60): where each flag set puts the text "ab" (15 wide, drawn
// 14) or four lines of it (76 high).
TEST_F(TextControlsTest, LabelFlagsPlaceTheText) {
  struct Case {
    const char* name;
    uint32_t flags;
    const char* text;
    int32_t x;
    int32_t y;
  };
  const Case cases[] = {
      {"left", CTextLabel::kLeft, "ab", 20, 30},
      {"centred", CTextLabel::kCentre, "ab", 20 + (100 - 15) / 2, 30},
      {"right", 0, "ab", 20 + 100 - 15, 30},
      {"middle", CTextLabel::kLeft | CTextLabel::kMiddle, "ab", 20, 30 + (60 - 19) / 2},
      {"bottom", CTextLabel::kLeft | CTextLabel::kBottom, "ab", 20, 30 + 60 - 19},
      {"taller than the box, middle", CTextLabel::kLeft | CTextLabel::kMiddle, "ab\rab\rab\rab", 20, 30},
      {"taller than the box, bottom", CTextLabel::kLeft | CTextLabel::kBottom, "ab\rab\rab\rab", 20, 30},
  };
  for (const Case& c : cases) {
    CTextLabel label;
    m_screen.PlaceControl(&label, 1);
    label.SetTextAndStyle(c.text, c.flags, 1, 0xFFFFFF, 0);
    Redraw();
    const CHostRect drawn = m_host.Bounds(kWhite);
    EXPECT_EQ(drawn.x, c.x) << c.name;
    EXPECT_EQ(drawn.y, c.y) << c.name;
    EXPECT_EQ(drawn.w, 14) << c.name;
    m_screen.ClearControls();
  }
}

// The outline is four black copies, one (two on large profiles) to each side; left-
// aligned text never has one.
TEST_F(TextControlsTest, LabelOutlineSurroundsCentredAndRightAlignedText) {
  struct Case {
    int32_t profile;
    uint32_t flags;
    int32_t d;  // 0: no outline
  };
  const Case cases[] = {{4, 0, 1}, {4, CTextLabel::kCentre, 1}, {4, CTextLabel::kLeft, 0}, {11, 0, 2}};
  for (const Case& c : cases) {
    m_host.SetProfile(c.profile);
    CTextLabel label;
    m_screen.PlaceControl(&label, 1);
    label.m_outline = 1;
    label.SetTextAndStyle("ab", c.flags, 1, 0xFFFFFF, 0);
    Redraw();
    const CHostRect text = m_host.Bounds(kWhite);
    if (c.d == 0) {
      EXPECT_EQ(m_host.Count(0), 0) << c.flags;
    } else {
      EXPECT_EQ(m_host.Bounds(0), (CHostRect{text.x - c.d, text.y - c.d, text.w + 2 * c.d, text.h + 2 * c.d}))
          << c.profile << " " << c.flags;
    }
    m_screen.ClearControls();
  }
}

// "ab" measures 16 and "cd" 13: the pair, with 10 between, is centred in 100.
TEST_F(TextControlsTest, LabelAndValueStandAsACentredPair) {
  CLabelValueControl pair;
  m_screen.PlaceControl(&pair, 1);
  pair.SetStyle(1, 0xFFFFFF, 0x0000FF, 0);
  pair.SetLabel("ab");
  pair.SetValue("cd");
  Redraw();
  const int32_t x0 = 20 + (100 - 13 - 16 - 10) / 2;
  EXPECT_EQ(m_host.Bounds(kWhite), (CHostRect{x0, 30, 14, 18}));
  EXPECT_EQ(m_host.Bounds(kRed), (CHostRect{x0 + 26, 30, 11, 18}));
}

TEST_F(TextControlsTest, MenuLineMarkCaptionAndReactions) {
  CMenuLine line;
  m_screen.PlaceControl(&line, 1);
  line.Setup("Go", 5, 1, 0xFFFFFF, 0x0000FF, 0, 3006);
  // Mark 148 advances 5; the caption starts 4 further and fits one line.
  EXPECT_EQ(line.m_captionOffset, 9);
  EXPECT_EQ(line.m_lineCount, 1);
  EXPECT_EQ(line.m_h, 19);
  Redraw();
  EXPECT_EQ(m_host.Bounds(kWhite), (CHostRect{20, 30, 9 + 11, 18}));
  EXPECT_EQ(line.OnKey(3006), 5);
  EXPECT_EQ(m_host.Press(25, 35, &m_screen), 0);
  EXPECT_TRUE(line.IsPressed());
  EXPECT_EQ(m_host.Bounds(kRed), (CHostRect{20, 30, 20, 18}));
  EXPECT_EQ(m_host.Release(25, 35, &m_screen), 5);
  m_host.Press(25, 35, &m_screen);
  EXPECT_EQ(m_host.Release(25, 60, &m_screen), 0);  // below its 19 rows
  EXPECT_FALSE(line.IsPressed());
  line.Disable();
  EXPECT_EQ(line.OnKey(3006), 0);
  EXPECT_EQ(line.OnPen(25, 35, 1, 0), 0);
  EXPECT_FALSE(line.IsPressed());

  m_host.SetProfile(2);
  line.Setup("Go", 5, 1, 0xFFFFFF, 0x0000FF, 0, 0);
  EXPECT_EQ(line.m_captionOffset, 7);
  line.SetCaption("Stop");
  EXPECT_EQ(line.m_captionOffset, 9);  // 4 after the mark on every profile
  // A caption wider than the line wraps, and the line grows with it.
  line.SetCaption("aaaaaaaaaa aaaaaaaaaa");
  EXPECT_EQ(line.m_lineCount, 2);
  EXPECT_EQ(line.m_h, 2 * 16);
}

TEST_F(TextControlsTest, EntryRefusesWhatDoesNotFit) {
  CTextEntry entry;
  m_screen.PlaceControl(&entry, 2);  // 30 wide
  entry.SetStyle(1, 0xFFFFFF, 0x400000, 0x0000FF, 3);
  for (int32_t i = 0; i < 5; ++i) entry.AddChar('x');
  EXPECT_STREQ(entry.GetText(), "xxx");  // the maximum length
  entry.SetStyle(1, 0xFFFFFF, 0x400000, 0x0000FF, 50);
  EXPECT_STREQ(entry.GetText(), "");
  // Four characters measure 24; a fifth would reach 30 - 2.
  for (int32_t i = 0; i < 10; ++i) entry.AddChar('x');
  EXPECT_STREQ(entry.GetText(), "xxxx");
  entry.Backspace();
  entry.Backspace();
  EXPECT_STREQ(entry.GetText(), "xx");
  for (int32_t i = 0; i < 5; ++i) entry.Backspace();
  EXPECT_STREQ(entry.GetText(), "");
}

// The buffer holds 100 bytes with its terminator: a larger maximum and a longer text are
// cut to 99 characters.
TEST_F(TextControlsTest, EntryNeverWritesPastItsBuffer) {
  CTextEntry entry;
  m_screen.PlaceControl(&entry, 2);
  entry.SetBounds(0, 0, 2000, 20);
  entry.SetStyle(1, 0xFFFFFF, 0x400000, 0x0000FF, 500);
  EXPECT_EQ(entry.m_maxLength, 99);
  for (int32_t i = 0; i < 150; ++i) entry.AddChar('x');
  EXPECT_EQ(std::string(entry.GetText()), std::string(99, 'x'));
  entry.SetText(std::string(300, 'y').c_str());
  EXPECT_EQ(std::string(entry.GetText()), std::string(99, 'y'));
  entry.SetText(nullptr);
  EXPECT_STREQ(entry.GetText(), "");
}

// The caret is 2 wide right of the text, and blinks every 600 ms while ticks come,
// across the tick count's wrap too.
TEST_F(TextControlsTest, EntryCaretBlinksOnTheClock) {
  for (uint32_t start : {0u, 0xFFFFFF00u}) {
    m_host.Advance(start - m_host.Now());
    CTextEntry entry;
    m_screen.PlaceControl(&entry, 2);
    entry.SetStyle(1, 0xFFFFFF, 0x400000, 0x0000FF, 10);
    entry.AddChar('x');
    Redraw();
    EXPECT_EQ(m_host.Bounds(kRed), (CHostRect{26, 30, 2, 20})) << start;
    m_host.Advance(599);
    m_host.Tick(0, &m_screen);
    EXPECT_EQ(m_host.Count(kRed), 40) << start;
    m_host.Advance(1);
    m_host.Tick(0, &m_screen);
    EXPECT_EQ(m_host.Count(kRed), 0) << start;
    m_host.Advance(700);
    m_host.Tick(0, &m_screen);
    EXPECT_EQ(m_host.Count(kRed), 40) << start;
    // No ticks, no blinking, however long.
    m_host.Advance(5000);
    EXPECT_EQ(m_host.Count(kRed), 40) << start;
    m_screen.ClearControls();
  }
}

// Three lines (57 high at 19 a line) rise one pixel per 10 ms step from 9; all shown at
// 57, finished 2000 ms later.
TEST_F(TextControlsTest, TypewriterRisesAndFinishes) {
  for (uint32_t start : {1000u, 0xFFFFFE00u}) {
    m_host.Advance(start - m_host.Now());
    CTypewriterText text;
    m_screen.PlaceControl(&text, 3);
    text.SetInterval(10);
    text.Start("L1\rL2\nL3");
    EXPECT_EQ(text.m_lines.GetCount(), 3);
    EXPECT_EQ(text.m_totalHeight, 57);
    EXPECT_EQ(text.m_rise, 9);
    m_host.Tick(0, &m_screen);
    EXPECT_EQ(text.m_rise, 9);
    m_host.Advance(10);
    m_host.Tick(0, &m_screen);
    EXPECT_EQ(text.m_rise, 10);
    // The first line fades in at the bottom: a tenth of 19 of the way from the edge
    // colour 0x94D6EF to the body 0x161616.
    EXPECT_GT(m_host.Count(MakeRgb565(0xEF - 217 * 10 / 19, 0xD6 - 192 * 10 / 19, 0x94 - 126 * 10 / 19)), 0);
    int32_t steps = 0;
    while (!text.m_allShown && steps < 100) {
      m_host.Advance(10);
      m_host.Tick(0, &m_screen);
      ++steps;
    }
    EXPECT_EQ(steps, 48) << start;
    EXPECT_EQ(text.m_rise, 57);
    m_host.Advance(1999);
    m_host.Tick(0, &m_screen);
    EXPECT_FALSE(text.IsFinished());
    m_host.Advance(1);
    m_host.Tick(0, &m_screen);
    EXPECT_TRUE(text.IsFinished()) << start;
    m_screen.ClearControls();
  }
}

// An empty text has no line: its rise starts past its total height of 0, and it is all
// shown at once.
TEST_F(TextControlsTest, TypewriterWithoutTextFinishes) {
  CTypewriterText text;
  m_screen.PlaceControl(&text, 3);
  text.Start("");
  EXPECT_EQ(text.m_totalHeight, 0);
  m_host.Tick(0, &m_screen);
  m_host.Advance(2000);
  m_host.Tick(0, &m_screen);
  EXPECT_TRUE(text.IsFinished());
}

TEST_F(TextControlsTest, TypewriterPausesAndTakesMoreLines) {
  CTypewriterText text;
  m_screen.PlaceControl(&text, 3);
  text.SetInterval(10);
  text.Start("L1");
  text.SetPaused(true);
  m_host.Advance(100);
  m_host.Tick(0, &m_screen);
  EXPECT_EQ(text.m_rise, 9);
  text.SetPaused(false);
  m_host.Tick(0, &m_screen);
  EXPECT_EQ(text.m_rise, 9);  // the step timer starts again
  m_host.Advance(10);
  m_host.Tick(0, &m_screen);
  EXPECT_EQ(text.m_rise, 10);
  text.AddLines("L2\rL3");
  EXPECT_EQ(text.m_lines.GetCount(), 3);
  EXPECT_EQ(text.m_totalHeight, 57);
  EXPECT_EQ(text.m_rise, 10);
}

// Box (20, 30, 100, h), margins 5 and 4, a one-line title taken as two: the body starts
// at 19 * 2 + 30 + 4 - 3 = 69.
TEST_F(TextControlsTest, DescriptionPagesTheBody) {
  struct Case {
    const char* name;
    int32_t h;
    int32_t lines;
    std::vector<int32_t> pageLines;
  };
  const Case cases[] = {
      // First page (130 + 4 - 69 + 4) / 19 = 3, later pages 100 / 19 = 5.
      {"room for three", 100, 10, {3, 5, 2}},
      {"one page", 100, 3, {3}},
      // The title fills the box: (70 + 8 - 69) / 19 = 0 lines, taken as 1; later 40 / 19.
      {"title fills the box", 40, 5, {1, 2, 2}},
      // Lower than a line: every page takes one.
      {"lower than a line", 10, 3, {1, 1, 1}},
      {"no body", 100, 0, {0}},
  };
  for (const Case& c : cases) {
    CDescriptionBox box;
    m_screen.PlaceControl(&box, 1);
    box.SetBounds(20, 30, 100, c.h);
    box.Setup(1, 0xFFFFFF, 1, 0x0000FF, 0, false, 5, 4, 0x00FF00, 0xFF0000);
    std::string body;
    for (int32_t i = 1; i <= c.lines; ++i) body += (i > 1 ? "\n" : "") + std::string("b") + std::to_string(i);
    box.SetText("T", body.c_str(), false, false);
    EXPECT_EQ(box.m_bodyTop, 69) << c.name;
    ASSERT_EQ(box.GetPageCount(), static_cast<int32_t>(c.pageLines.size())) << c.name;
    for (int32_t p = 0; p < box.GetPageCount(); ++p) {
      const std::string page = box.m_pages.GetAt(p) ? box.m_pages.GetAt(p) : "";
      const int32_t lines = page.empty() ? 0 : 1 + static_cast<int32_t>(std::count(page.begin(), page.end(), '\r'));
      EXPECT_EQ(lines, c.pageLines[static_cast<size_t>(p)]) << c.name << " page " << p;
    }
    m_screen.ClearControls();
  }
}

TEST_F(TextControlsTest, DescriptionDrawsTitleOnTheFirstPageOnly) {
  CDescriptionBox box;
  m_screen.PlaceControl(&box, 1);
  box.SetBounds(20, 30, 100, 100);
  box.Setup(1, 0xFFFFFF, 1, 0x0000FF, 0x400000, true, 5, 4, 0x00FF00, 0xFF0000);
  box.SetText("T", "b1\nb2\nb3\nb4", false, false);
  Redraw();
  EXPECT_EQ(m_host.Bounds(kWhite), (CHostRect{25, 34, 5, 18}));
  EXPECT_EQ(m_host.Bounds(kRed).y, 69);
  EXPECT_EQ(m_host.Count(CHostRect{20, 30, 100, 100}, MakeRgb565(0, 0, 0x40)), 100 * 100 - 5 * 18 - 3 * 10 * 18);
  box.SetText("T", "b1\nb2\nb3\nb4", true, true);
  Redraw();
  EXPECT_EQ(m_host.Count(kWhite), 0);
  EXPECT_EQ(m_host.Bounds(0x001F), (CHostRect{25, 34, 5, 18}));  // the second alternative wins
  box.SetPage(1);
  Redraw();
  EXPECT_EQ(m_host.Count(0x001F), 0);
  EXPECT_EQ(m_host.Bounds(kRed), (CHostRect{25, 34, 11, 18}));
  // A page the owner sets beyond the pages shows the last one.
  box.m_page = 7;
  Redraw();
  EXPECT_EQ(m_host.Bounds(kRed), (CHostRect{25, 34, 11, 18}));
  box.SetPage(-3);
  EXPECT_EQ(box.m_page, 0);
}

// The product's pictures are empty and text kinds use none: every text kind places,
// draws and takes input on a screen with nothing set up.
TEST_F(TextControlsTest, EveryTextKindWorksUnconfigured) {
  CTextLabel label;
  CLabelValueControl pair;
  CMenuLine line;
  CTextEntry entry;
  CTypewriterText text;
  CDescriptionBox box;
  CControl* controls[] = {&label, &pair, &line, &entry, &text, &box};
  for (CControl* control : controls) m_screen.PlaceControl(control, 1);
  Redraw();
  m_host.Key(3006, &m_screen);
  m_host.Tap(30, 40, &m_screen);
  m_host.Advance(1000);
  m_host.Tick(0, &m_screen);
  entry.AddChar('x');
  entry.Backspace();
  text.OnTick(0);
  Redraw();
  EXPECT_TRUE(m_screen.m_commands.empty());
}

}  // namespace
