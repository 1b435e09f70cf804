/*
 * Checks the game's lookup services on data built in memory: layout items by device profile, short
 * number texts with their glyph codes, and the tables that Init fills. Words and LayoutTable build
 * a layout record as little-endian bytes, and SetTable puts it into a game in place of the one
 * before. The damaged tables are edited copies of that record, so the byte positions they touch
 * depend on its exact order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "core/Pdb.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "support/TestGame.h"

namespace {

std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

// Two entries of layout 7: the first has a variant for profile 3 only, the second one
// for profile 4 with two items.
std::vector<uint8_t> LayoutTable() {
  // Offsets count bytes, not words. Layout 7 with profile 4 goes from the entry at 6 to the
  // variants at 16 and on to the body at 40, which holds width, height, item count and then five
  // words an item. Adding or removing a word means correcting the offsets after it.
  return Words({2,                                 // 0: layouts
                10, 7, 16, 7,                      // 2, 6: entries
                1, 22, 3,                          // 10: variants of the first
                1, 40, 4,                          // 16: variants of the second
                1, 1, 1, 5, 0, 0, 0, 0, 0,         // 22: profile 3, one item
                320, 200, 2, 5, 1, 2, 3, 4, 6, 10, 20, 30, 40});  // 40: profile 4
}

void SetTable(CGame* game, const std::vector<uint8_t>& bytes) {
  uint8_t* data = AllocateBytes(static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  delete game->m_layoutTable;
  game->m_layoutTable = new CPdbRecord(data, static_cast<uint32_t>(bytes.size()));
}

TEST(GameLayouts, FindsItemsOfTheCurrentProfile) {
  CGame game;
  game.m_deviceProfile = 4;
  // The -1 marks show whether GetLayoutSize wrote anything: a failed lookup must leave both
  // outputs as they were.
  int32_t w = -1, h = -1;
  EXPECT_EQ(game.FindLayoutItem(7, 6), nullptr);  // no table at all
  game.GetLayoutSize(7, &w, &h);
  EXPECT_EQ(w, -1);

  SetTable(&game, LayoutTable());
  const uint16_t* item = game.FindLayoutItem(7, 6);
  ASSERT_NE(item, nullptr);
  // The result points at the item's number, with its four values right behind it.
  EXPECT_EQ((std::vector<uint16_t>(item, item + 5)), (std::vector<uint16_t>{6, 10, 20, 30, 40}));
  game.GetLayoutSize(7, &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(game.FindLayoutItem(7, 9), nullptr);
  EXPECT_EQ(game.FindLayoutItem(8, 5), nullptr);

  game.m_deviceProfile = 3;  // the first entry's variant, which lacks item 6
  EXPECT_EQ(game.FindLayoutItem(7, 6), nullptr);
  EXPECT_NE(game.FindLayoutItem(7, 5), nullptr);
  w = h = -1;
  game.m_deviceProfile = 9;
  game.GetLayoutSize(7, &w, &h);
  EXPECT_EQ(w, -1);
}

TEST(GameLayouts, DamagedTablesFindNothing) {
  CGame game;
  game.m_deviceProfile = 4;
  std::vector<uint8_t> table = LayoutTable();
  // Cut inside the last item, then give the variant a huge item count.
  SetTable(&game, std::vector<uint8_t>(table.begin(), table.end() - 3));
  EXPECT_EQ(game.FindLayoutItem(7, 6), nullptr);
  EXPECT_NE(game.FindLayoutItem(7, 5), nullptr);
  std::vector<uint8_t> huge = table;
  // Bytes 44 and 45 hold the item count of profile 4, now 65535. The search for a number that is
  // not there has to stop at the record's end.
  huge[44] = 0xff;
  huge[45] = 0xff;
  SetTable(&game, huge);
  EXPECT_EQ(game.FindLayoutItem(7, 99), nullptr);
  std::vector<uint8_t> offsets = table;
  // Only the low bytes change, so the offsets become 240 and 241 in a record of 66 bytes.
  offsets[2] = 0xf0;  // a variant table far beyond the record
  offsets[6] = 0xf1;
  SetTable(&game, offsets);
  EXPECT_EQ(game.FindLayoutItem(7, 6), nullptr);
  SetTable(&game, {});
  EXPECT_EQ(game.FindLayoutItem(7, 6), nullptr);
}

TEST(GameNumbers, ShortNumbersAndGlyphs) {
  struct Short {
    uint32_t n;
    const char* text;
  };
  // Shortening cuts and never rounds up: 999999 gives 999K, not 1M. The last case is the largest
  // 32-bit value.
  for (const Short& s : {Short{0, "0"}, Short{9999, "9999"}, Short{10000, "10K"}, Short{999999, "999K"},
                         Short{1000000, "1M"}, Short{999999999, "999M"}, Short{1000000000, "1B"},
                         Short{4294967295u, "4B"}}) {
    CStr out;
    FormatShortNumber(s.n, &out);
    EXPECT_STREQ(out.GetText(), s.text) << s.n;
  }
  struct Glyphs {
    const char* text;
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
  };
  // Digits start at 14 in the first coding and at 160 in the second. Signs change before a digit
  // but stay in "a-b+", and K stays after a space, while M and B directly after a digit are
  // replaced.
  const Glyphs cases[] = {
      {"+12%", {29, 15, 16, 27}, {135, 161, 162, 133}},
      {"5 K", {19, ' ', 'K'}, {165, ' ', 'K'}},
      {"(3)%", {'(', 17, ')', 27}, {'(', 163, ')', 133}},
      {"-4M", {28, 18, 25}, {134, 164, 131}},
      {"a-b+", {'a', '-', 'b', '+'}, {'a', '-', 'b', '+'}},
      {"09B", {14, 23, 26}, {160, 169, 132}},
  };
  for (const Glyphs& g : cases) {
    std::string first = g.text;
    std::string second = g.text;
    EncodeDigitGlyphs(first.data());
    EncodeDigitGlyphsHigh(second.data());
    EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.end()), g.first) << g.text;
    EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.end()), g.second) << g.text;
  }
  // A null text must be accepted without a crash.
  EncodeDigitGlyphs(nullptr);
}

TEST(GameInit, FillsTablesAndInterfacePictures) {
  CTempFolder folder;
  CGame game;
  game.Init(2);
  EXPECT_EQ(game.m_neighbourX[1], 1);
  EXPECT_EQ(game.m_neighbourY[0], -1);
  EXPECT_EQ(game.m_neighbourMasks[7], 128);
  EXPECT_EQ(game.m_diagonalSideMasks[3], 65);
  // 31 fills the low five bits of a colour, 992 is 31 shifted up by five and 32 is 1 shifted
  // likewise.
  EXPECT_EQ(game.m_colourRampsA[0][30], 31);
  EXPECT_EQ(game.m_colourRampsB[1][30], 992);
  EXPECT_EQ(game.m_colourRampsB[3][30], 32);
  EXPECT_EQ(game.m_angleListA[1], 0xA000);
  EXPECT_EQ(game.m_interfaceColour1, 0x94D6EFu);
  EXPECT_EQ(game.m_interfaceColour2, 0x4294C6u);
  for (CPicture* picture : game.m_interfacePictures) {
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_record, nullptr);  // pictures by database id stay empty here
  }
  EXPECT_EQ(game.m_layoutTable, nullptr);
  EXPECT_EQ(g_pictureStore, &game.m_pictureStore);
  EXPECT_EQ(GetProfileFamily(4), CProfileFamily::Normal);
  EXPECT_EQ(GetProfileFamily(16), CProfileFamily::Small);
  EXPECT_EQ(GetProfileFamily(14), CProfileFamily::Large);
}

}  // namespace
