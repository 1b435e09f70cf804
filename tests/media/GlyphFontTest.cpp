/*
 * Checks how a glyph font turns per-code column tables into first columns and advances, which
 * strip and height each font slot gets under a device profile, and which strip records load. The
 * metrics come from Build and need no database; the strip is fetched afterwards from the record
 * file given to Build. FetchStrip therefore runs before GetStrip, and both return false for a
 * record that does not qualify.
 */
#include "media/GlyphFont.h"

#include <gtest/gtest.h>

#include "media/TextRenderer.h"
#include "support/Drawing.h"
#include "support/RecordFile.h"

namespace {

TEST(GlyphFont, BuildTakesAdvancesModulo256OnTheLowBytes) {
  uint16_t first[256] = {};
  uint16_t end[256] = {};
  for (int32_t c = 0; c < 256; ++c) end[c] = 5;
  first[1] = 10, end[1] = 300;  // 44 - 10
  first[2] = 250, end[2] = 4;   // (4 - 250) mod 256
  first[3] = 7, end[3] = 7;     // advance 0
  // Only the low bytes are subtracted, 0x40 - 0x34 = 12, but the first column keeps all 16 bits,
  // as strips wider than 256 columns need.
  first[4] = 0x1234, end[4] = 0x1240;
  CGlyphFont font;
  // Before Build a code reads as first column 0 with advance 1.
  EXPECT_EQ(font.GetAdvance(9), 1);
  EXPECT_EQ(font.GetFirstColumn(9), 0);
  font.Build(3011, nullptr, first, end, 16);
  EXPECT_EQ(font.GetAdvance(1), 34);
  EXPECT_EQ(font.GetAdvance(2), 10);
  EXPECT_EQ(font.GetAdvance(3), 0);
  EXPECT_EQ(font.GetAdvance(4), 12);
  EXPECT_EQ(font.GetFirstColumn(4), 0x1234);
  EXPECT_EQ(font.GetAdvance(200), 5);
  EXPECT_EQ(font.GetHeight(), 16);
  EXPECT_EQ(font.GetPictureId(), 3011);
  // No database: no strip, and nothing to draw.
  EXPECT_FALSE(font.FetchStrip());
  CGlyphStrip strip;
  EXPECT_FALSE(font.GetStrip(&strip));
}

TEST(GlyphFont, FontsByDeviceProfile) {
  struct Case {
    int32_t profile;
    int32_t strips[3];
    uint8_t heights[3];
  };
  const Case cases[] = {
      {4, {3011, 3012, 3013}, {16, 18, 20}},
      {1, {3011, 3012, 3013}, {16, 18, 20}},
      {9, {3011, 3013, 3014}, {16, 20, 26}},
      {11, {3011, 3013, 3014}, {16, 20, 26}},
      {2, {3011, 3010, 3012}, {16, 15, 18}},
      {16, {3011, 3010, 3012}, {16, 15, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    // The profile goes in at construction, so each case needs a game of its own.
    CTextGame game({}, c.profile);
    for (int32_t i = 0; i < 3; ++i) {
      const CGlyphFont* font = game.Text().GetFont(i);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->GetPictureId(), c.strips[i]);
      EXPECT_EQ(font->GetHeight(), c.heights[i]);
    }
  }
}

TEST(GlyphFont, TablesHoldTheirRowsAndEveryOtherCodeTakesTheFirstFiveColumns) {
  struct Row {
    int32_t profile;
    int32_t font;
    uint8_t code;
    uint16_t first;
    uint8_t advance;
  };
  // Profile and slot together pick the table. Slot 2 is strip 3013 under profile 4 and 3014 under
  // profile 9, so code 12 has advance 1 in one and 0 in the other. Rows with first column 0 and
  // advance 5, such as code 200, are codes without an entry.
  const Row rows[] = {
      {4, 0, 32, 0, 4},      {4, 0, 65, 427, 10},   {4, 0, 128, 714, 12},  {4, 0, 200, 0, 5},
      {4, 0, 98, 0, 5},      {2, 1, 12, 882, 30},   {2, 1, 176, 665, 17},  {2, 1, 95, 1898, 8},
      {4, 1, 254, 1762, 6},  {4, 1, 130, 1807, 9},  {4, 2, 12, 0, 1},      {4, 2, 190, 974, 8},
      {4, 2, 32, 1721, 5},   {9, 2, 12, 0, 0},      {9, 2, 135, 1632, 7},  {9, 2, 11, 1639, 4},
      {9, 2, 160, 0, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "profile " << row.profile << " font " << row.font << " code " << int{row.code});
    CTextGame game({}, row.profile);
    const CGlyphFont* font = game.Text().GetFont(row.font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFirstColumn(row.code), row.first);
    EXPECT_EQ(font->GetAdvance(row.code), row.advance);
  }
}

TEST(GlyphFont, StripIsAPaletteRecordOfItsLength) {
  const std::vector<uint8_t> good = StripRecord(3, 2, {0, 1, 2, 3, 4, 0}, {0, 0, 0, 0, 0x4444});
  std::vector<uint8_t> wrongTag = good;
  wrongTag[0] = 'x';
  std::vector<uint8_t> notPal = good;
  // Byte 4 holds the picture encoding; 1 means VQ8 and is refused although the rest is unchanged.
  notPal[4] = 1;
  // Records are read with their padding, so the cut passes it.
  std::vector<uint8_t> shortColours(good.begin(), good.end() - 4);
  std::vector<uint8_t> emptyStrip = StripRecord(0, 2, {}, {});
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    bool loads;
  };
  const Case cases[] = {
      {"a PAL strip", good, true},           {"another tag", wrongTag, false},
      {"a VQ8 record", notPal, false},       {"two colours short", shortColours, false},
      {"a strip of width 0", emptyStrip, false},
      {"only the head", std::vector<uint8_t>(good.begin(), good.begin() + 8), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTestGame game;
    CRecordFile file(game, {{3011, c.record}});
    ASSERT_TRUE(file.IsOpen());
    uint16_t first[256] = {};
    uint16_t end[256] = {};
    CGlyphFont font;
    font.Build(3011, file.Get(), first, end, 2);
    EXPECT_EQ(font.FetchStrip(), c.loads);
    CGlyphStrip strip;
    EXPECT_EQ(font.GetStrip(&strip), c.loads);
    if (c.loads) {
      EXPECT_EQ(strip.width, 3);
      EXPECT_EQ(strip.height, 2);
      EXPECT_EQ(strip.colourCount, 5u);
      EXPECT_EQ(strip.pixels[4], 4);
      // The colours are addressed in bytes here: entry 4 starts at 4 * 2 = 8, and both bytes of
      // 0x4444 are 0x44, so byte order does not matter.
      EXPECT_EQ(strip.colours[8], 0x44);
    }
  }
}

}  // namespace
