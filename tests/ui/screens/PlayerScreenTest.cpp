/*
 * Opens a player screen through a test kit and checks what it shows, what it keeps in a saved game
 * and how it answers commands. Read hands bytes to ReadState, Written collects what WriteState
 * puts out, and Current takes a snapshot of the eight state fields. Other tests move the host's
 * clock, profile or keys and then look at the screen's members. The saved game test runs the same
 * state through SaveGame and LoadGame.
 */
#include "ui/screens/PlayerScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "game/Game.h"
#include "game/StateWatch.h"
#include "support/PlayerScreenKit.h"
#include "support/SavedGameWorld.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/ItemDatabase.h"

namespace {

class PlayerScreenTest : public ::testing::Test {
 protected:
  CPlayerScreen& S() { return m_kit.Screen(); }
  // The state record the screen writes.
  std::vector<uint8_t> Written() {
    // The 0xEE fill makes a byte that the writer skips differ from the zeros expected as padding;
    // 64 bytes leave room beyond the 36 of a full record.
    std::vector<uint8_t> buffer(64, 0xEE);
    CByteStream stream(m_kit.Game());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    EXPECT_TRUE(S().WriteState(&stream, 121, nullptr));
    // Cutting the buffer at the write position lets a comparison with kRecord check the length as
    // well as the bytes.
    buffer.resize(static_cast<size_t>(stream.GetPosition()));
    return buffer;
  }
  bool Read(const std::vector<uint8_t>& bytes) {
    CByteStream stream(m_kit.Game());
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    return S().ReadState(&stream, 121, nullptr);
  }
  // The members stand in the order of the record's fields after the tag, so an expected State
  // reads like kRecord from offset 4 on.
  struct State {
    int32_t page, returnPage, subPage, full, category, effects, quests, school;
    bool operator==(const State&) const = default;
  };
  State Current() {
    return {S().m_page,         S().m_returnPage,    S().m_characterSubPage, S().m_fullDescription,
            S().m_itemCategory, S().m_effectsFilter, S().m_questFilter,      S().m_spellSchool};
  }

  CPlayerScreenKit m_kit;
  // Declared after the kit because it is built on the kit's host; it is therefore destroyed first,
  // while that host still exists.
  CPngOnFailure m_png{m_kit.Host()};
};

// A state whose every field differs from the others and from the initial values.
const std::vector<uint8_t> kRecord = {
    0x58, 0x00, 0x00, 0x00,  // tag and padding
    0x03, 0x00, 0x00, 0x00,  // page: Spells
    0x02, 0x00, 0x00, 0x00,  // return page
    0x04, 0x00, 0x00, 0x00,  // character sub-page: Active effects
    0x00, 0x00, 0x00, 0x00,  // full description off
    0x07, 0x00, 0x00, 0x00,  // item category
    0x01, 0x00, 0x00, 0x00,  // effects filter: constant
    0x03, 0x00, 0x00, 0x00,  // quest filter: failed
    0x06, 0x00, 0x00, 0x00,  // spell school
};

TEST_F(PlayerScreenTest, InitMakesTheScreenOfCodeFourAndTheSwitchOpensItOnTheOpenersValues) {
  m_kit.Open(0, &m_kit.container.inventory);
  EXPECT_EQ(m_kit.Host().Current(), &S());
  EXPECT_EQ(S().m_showingOther, 1);
  EXPECT_EQ(S().m_otherInventory, &m_kit.container.inventory);
  EXPECT_EQ(S().m_spareValue, CPlayerScreenKit::kSpareValue);
  EXPECT_EQ(S().m_page, CPlayerScreen::kItemsPage);
  EXPECT_EQ(S().m_layoutId, 33);
  EXPECT_TRUE(S().m_tabs[0].IsChecked());
  EXPECT_FALSE(S().m_tabs[1].IsChecked());
  m_kit.Open(1, &m_kit.container.inventory);
  EXPECT_EQ(S().m_showingOther, 0);
  // Without another inventory the other view is never shown.
  m_kit.Open(0, nullptr);
  EXPECT_EQ(S().m_showingOther, 0);
}

TEST_F(PlayerScreenTest, TheStateRecordIsWrittenAsLaidOutAndReadBack) {
  ASSERT_TRUE(Read(kRecord));
  EXPECT_EQ(Current(), (State{3, 2, 4, 0, 7, 1, 3, 6}));
  EXPECT_EQ(Written(), kRecord);
  // A tag other than 'X' is no error.
  std::vector<uint8_t> otherTag = kRecord;
  otherTag[0] = 'Y';
  EXPECT_TRUE(Read(otherTag));
}

TEST_F(PlayerScreenTest, OpeningAfterALoadShowsItemsAndKeepsOnlyTheDescriptionFlagReturnPageAndSchool) {
  ASSERT_TRUE(Read(kRecord));
  m_kit.OpenOnPlayer();
  // The return page 2 and the school 6 come through the opening; page 3, sub-page 4, category 7,
  // effects filter 1 and quest filter 3 go back to 0.
  EXPECT_EQ(Current(), (State{0, 2, 0, 0, 0, 0, 0, 6}));
  EXPECT_EQ(S().m_layoutId, 33);
}

TEST_F(PlayerScreenTest, AValueOutOfItsRangeOrAShortRecordIsRefusedAndChangesNothing) {
  struct Case {
    size_t offset;
    uint32_t value;
  };
  // Offsets count from the tag, so 4 is the page and 32 the spell school. The school is refused at
  // 0 as well as at 8, and 0xFFFFFFFF is -1 in a signed field.
  const Case cases[] = {{4, 10},  {4, 0xFFFFFFFF}, {8, 4},  {12, 5}, {16, 2}, {20, 9},
                        {24, 3},  {28, 4},         {32, 0}, {32, 8}, {16, 0xFFFFFFFF}};
  // This is the state of a new screen, not that of kRecord. A reader that stored fields while
  // still checking would be caught: with a bad school at offset 32, seven good values come before
  // it.
  const State before = Current();
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = kRecord;
    // Lowest byte first: the value 10 at offset 4 becomes 0A 00 00 00.
    for (int32_t b = 0; b < 4; ++b) bytes[c.offset + b] = static_cast<uint8_t>(c.value >> (8 * b));
    EXPECT_FALSE(Read(bytes)) << c.offset << " " << c.value;
    EXPECT_EQ(Current(), before) << c.offset;
  }
  std::vector<uint8_t> shortRecord(kRecord.begin(), kRecord.end() - 1);
  EXPECT_FALSE(Read(shortRecord));
  EXPECT_EQ(Current(), before);
}

TEST_F(PlayerScreenTest, ASavedGameKeepsTheScreenStateAndADamagedRecordFailsTheLoad) {
  CGame* game = m_kit.Game();
  ASSERT_NE(AddCurrentPlainWorld(game, "base", "base_s0403"), nullptr);
  ASSERT_TRUE(Read(kRecord));
  ASSERT_EQ(game->m_savedGames.SaveGame(1), 1);
  // Both fields move away from the saved values, so the 2 and the 6 expected below can only come
  // from the load.
  S().m_returnPage = 0;
  S().m_spellSchool = 1;
  ASSERT_EQ(game->m_savedGames.LoadGame(1, nullptr), 1);
  EXPECT_EQ(Current(), (State{3, 2, 4, 0, 7, 1, 3, 6}));
  // Writing checks nothing; reading the value back fails the whole load.
  S().m_questFilter = 4;
  ASSERT_EQ(game->m_savedGames.SaveGame(2), 1);
  // Gold and filter change after the save, so a load that stopped halfway would show by bringing
  // old values back. The stored 4 is the filter value refused at offset 28 in the range test.
  game->m_player.m_gold = 4321;
  S().m_questFilter = 1;
  EXPECT_EQ(game->m_savedGames.LoadGame(2, nullptr), 0);
  EXPECT_EQ(game->m_player.m_gold, 4321u);
  EXPECT_EQ(S().m_questFilter, 1);
}

TEST_F(PlayerScreenTest, TheGoldLineFollowsTheProfileGroup) {
  struct Case {
    int32_t profile;
    const char* text;
  };
  // 1234 gold; a pack of 12.34 weight; a carrying capacity of 74.00.
  const Case cases[] = {
      {2, "Gold: 1234\x09\rPack: 12.3/74.0"},  {3, "Gold: 1234\x09\rPack: 12.3/74.0"},
      {8, "Gold: 1234\x09\rPack: 12.3/74.0"},  {6, "Gold:\r1234\rPack:\r12.3/\r74.0"},
      {13, "Gold:\r1234\rPack:\r12.3/\r74.0"}, {16, "Gold:\r1234\x09\r\rPack:\r12.3/\r74.0"},
      {4, "Gold:\r1234\x09\rPack:\r12.3/\r74.0"}, {9, "Gold:\r1234\x09\rPack:\r12.3/\r74.0"},
      {1, "Gold:\r1234\x09\rPack:\r12.3/\r74.0"},
  };
  CPlayer& player = m_kit.Game()->m_player;
  player.m_gold = 1234;
  // These attributes are chosen to give the capacity of 7400 asserted below. Weights are in
  // hundredths and shown with one decimal: 1234 appears as 12.3 and 7400 as 74.0.
  player.m_attributes[1] = 12;
  player.m_attributes[2] = 5;
  player.m_attributes[3] = 1;
  ASSERT_EQ(player.GetCarryCapacity(), 7400);
  CItemType* load = m_kit.Type("load", kItemMiscellaneous, 0, "Load");
  load->m_weight = 1234;
  m_kit.Carry(load, 0);
  for (const Case& c : cases) {
    m_kit.Host().SetProfile(c.profile);
    m_kit.OpenOnPlayer();
    // EncodeDigitGlyphs rewrites the text in place, so the literal is first copied into a writable
    // buffer.
    char expected[80];
    std::strcpy(expected, c.text);
    EncodeDigitGlyphs(expected);
    EXPECT_STREQ(S().m_goldLine.m_text.GetText(), expected) << c.profile;
  }
}

TEST_F(PlayerScreenTest, ATimedNoticeLastsUntilTheTickAfterItsLimit) {
  CItemType* sword = m_kit.Type("sword", kItemWeapon, 2, "Sword");
  m_kit.Carry(sword, 500);
  m_kit.OpenOnPlayer();
  S().ShowTimedMessage("Notice", 3000);
  // The limit itself still counts as inside: at 3000 the notice stays, at 3001 the next tick ends
  // it and the carried sword's description returns.
  m_kit.Host().Advance(3000);
  m_kit.Host().Tick();
  EXPECT_EQ(S().m_messagePending, 1);
  EXPECT_EQ(m_kit.DescriptionBody(), "Notice");
  m_kit.Host().Advance(1);
  m_kit.Host().Tick();
  EXPECT_EQ(S().m_messagePending, 0);
  EXPECT_EQ(m_kit.DescriptionTitle(), "Sword");
  // On another page the notice only ends.
  S().ShowTimedMessage("Later", 10);
  m_kit.Command(CPlayerScreen::kTabQuests);
  m_kit.Host().Advance(11);
  m_kit.Host().Tick();
  EXPECT_EQ(S().m_messagePending, 0);
  EXPECT_EQ(m_kit.DescriptionBody(), "Later");
  // A time of 0 shows the text without ending it.
  S().ShowTimedMessage("Kept", 0);
  EXPECT_EQ(S().m_messagePending, 0);
}

TEST_F(PlayerScreenTest, TabsChooseThePageAndForgetPendingPoints) {
  struct Case {
    int32_t tab;
    int32_t page;
    int32_t layout;
    int32_t category;  // after the tab, from category 5
  };
  // Only tab 325, the items page, resets the category; the other three leave the 5 alone. The
  // layouts do not follow the page order.
  const Case cases[] = {{325, 0, 33, 0}, {326, 1, 36, 5}, {327, 2, 34, 5}, {328, 3, 35, 5}};
  m_kit.OpenOnPlayer();
  for (const Case& c : cases) {
    S().m_itemCategory = 5;
    S().m_pendingAttributeTotal = 2;
    S().m_pendingSkillPoints[3] = 1;
    EXPECT_EQ(m_kit.Command(c.tab), 0);
    EXPECT_EQ(S().m_page, c.page) << c.tab;
    EXPECT_EQ(S().m_layoutId, c.layout) << c.tab;
    EXPECT_EQ(S().m_itemCategory, c.category) << c.tab;
    EXPECT_EQ(S().m_pendingAttributeTotal, 0);
    EXPECT_EQ(S().m_pendingSkillPoints[3], 0);
    for (int32_t t = 0; t < CPlayerScreen::kTabCount; ++t) EXPECT_EQ(S().m_tabs[t].IsChecked(), t == c.page);
  }
  // The character page takes its sub-page's layout.
  const int32_t subPageLayouts[] = {36, 37, 41, 40, 39};
  for (int32_t sub = 0; sub < CPlayerScreen::kSubPageCount; ++sub) {
    S().m_characterSubPage = sub;
    m_kit.Command(326);
    EXPECT_EQ(S().m_layoutId, subPageLayouts[sub]);
  }
}

TEST_F(PlayerScreenTest, StopSoundsAndCloseForgetPointsAndCloseEndsAnOpenInspector) {
  m_kit.OpenOnPlayer();
  S().m_pendingSkillTotal = 3;
  EXPECT_EQ(m_kit.Command(CPlayerScreen::kStopSounds), 0);
  EXPECT_EQ(m_kit.view.ambientStops, std::vector<int32_t>{0});
  EXPECT_EQ(S().m_pendingSkillTotal, 0);

  S().m_pendingSkillTotal = 3;
  EXPECT_EQ(m_kit.Command(CPlayerScreen::kClose), 0);
  EXPECT_EQ(S().m_pendingSkillTotal, 0);
  EXPECT_EQ(m_kit.Host().Sounds(), std::vector<std::string>{"bsnd_bagclose"});

  m_kit.OpenInspector();
  // Escape answers as the close button does.
  EXPECT_EQ(m_kit.Host().Key(3007), 0);
  // With an inspector open, the close request reaches it as a single End call, and no screen
  // switch is recorded.
  EXPECT_EQ(m_kit.inspector.calls, std::vector<std::string>{"End 1"});
  EXPECT_EQ(m_kit.Host().Switches(), std::vector<int32_t>{});
}

TEST_F(PlayerScreenTest, ResumeRedrawsFully) {
  m_kit.OpenOnPlayer();
  // Clears the mark left by opening, so that only Resume can account for the one found below.
  S().Validate();
  S().Resume();
  EXPECT_TRUE(S().IsInvalid());
}

}  // namespace
