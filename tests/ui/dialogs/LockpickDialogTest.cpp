/*
 * Checks a dialog for picking a lock: which picks it lists, how it words the chance, and what an
 * attempt does to the pick, the lock, the skill count, the sounds and the owner. The lock is the
 * fake view's action target, whose state word the tests set directly. Picks, skill and lock are
 * put in place before Open, because the list and the wording are read right after it. Where an
 * exact random result matters, a twin generator repeats the dialog's draws, so the order of those
 * draws is part of what is tested.
 */
#include "ui/dialogs/LockpickDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "game/PlacedObject.h"
#include "support/DialogWorld.h"
#include "support/FakeGameView.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/ItemDatabase.h"

namespace {

// Size of the dialog, used in the layout and again to work out where it should be centred.
constexpr int32_t kW = 240;
constexpr int32_t kH = 160;
// The limits follow from this maximum: a pick is broken below a tenth of it, 6000, and each full
// 500 of condition adds one to the chance, so 60000 adds 120.
constexpr uint16_t kMaxCondition = 60000;
// Bits outside the lock and trap levels, which an attempt keeps.
constexpr uint16_t kOtherBits = 0x8005;

// Each inner row is a control number, then x, y, width and height inside the dialog.
const std::vector<CHostLayout> kLayouts = {{12,
                                            kW,
                                            kH,
                                            {{19, 0, 0, kW, kH},
                                             {16, 10, 4, 200, 12},
                                             {100, 10, 20, 50, 50},
                                             {105, 70, 20, 160, 50},
                                             {101, 10, 80, 16, 12},
                                             {102, 40, 80, 16, 12},
                                             {106, 10, 100, 200, 12},
                                             {103, 40, 130, 30, 20},
                                             {104, 150, 130, 40, 20}},
                                            {}}};

uint16_t State(int32_t lock, int32_t trap) {
  // The lock level sits in bits 6 to 9, so it must not exceed 15, and the trap level starts at bit
  // 10. State(2, 1) is 0x8005 | 0x80 | 0x400 = 0x8485.
  return static_cast<uint16_t>(kOtherBits | (lock << 6) | (trap << 10));
}

class LockpickDialogTest : public ::testing::Test {
 protected:
  LockpickDialogTest() {
    m_host->m_gameView = &m_view;
    m_view.actionTarget = &m_target;
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    // The 2 marks a key item as a lockpick; the plain key made with 1 in a later test must not be
    // listed.
    m_pick = m_world.AddType("pick", kItemKey, 2, "Lockpick");
    m_pick->m_maxCondition = kMaxCondition;
  }
  void Open() {
    m_dialog.Open();
    m_dialog.Reset();
    m_parent.OpenChild(&m_dialog);
  }
  void SetSkill(int32_t skill) {
    m_host->m_player.m_skills[CLockpickDialog::kLockpickSkill] = static_cast<uint16_t>(skill);
    // Makes sure nothing else adds to the skill, as the worked numbers in the cases use it alone.
    // A failure here leaves only this helper, not the calling test.
    ASSERT_EQ(m_host->m_player.GetSkillTotal(CLockpickDialog::kLockpickSkill), skill);
  }
  std::string Chance() const { return m_dialog.m_chance.m_text.GetText(); }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CFakeGameView m_view;
  CPlacedObject m_target;
  CRecordingScreen m_parent{&m_host, "view"};
  CDialogWorld m_world{m_host.Game()};
  CLockpickDialog m_dialog;
  CItemType* m_pick = nullptr;
};

TEST_F(LockpickDialogTest, AttemptsWearThePickAndOpenOrReport) {
  struct Case {
    int32_t skill;
    uint16_t condition;
    int32_t lock;
    int32_t trap;
    bool opened;
    // Commands the owner should get: 104 after opening, 103 after failing on a trapped lock, none
    // after failing on an untrapped one.
    std::vector<int32_t> codes;
  };
  // The sum is skill plus worn condition / 500, and the lock needs more than ten times its level.
  // In the fifth case wear takes 60000 just below 60000, so the sum is 20 + 119 = 139, and 4 x 139
  // / 5 = 111 beats 100 before the random part is added.
  const Case cases[] = {
      {200, 60000, 1, 0, true, {104}},    // far above the lock
      {200, 60000, 11, 0, false, {}},     // level 11 and up never opens
      {200, 60000, 15, 2, false, {103}},  // a failure on a trapped lock
      {20, 30000, 2, 0, true, {104}},     // 4 x 80 / 5 = 64 > 20
      {20, 60000, 10, 1, true, {104}},    // 4 x 139 / 5 = 111 > 100, trapped or not
      {0, 7000, 10, 3, false, {103}},     // 2 x 14 / 5 + 4 x 14 / 5 < 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.skill) + "/" + std::to_string(c.condition) + "/" + std::to_string(c.lock));
    m_host->m_player.m_inventory.Clear();
    CItemInstance* item = m_world.Carry(m_pick, c.condition);
    SetSkill(c.skill);
    m_target.m_state = State(c.lock, c.trap);
    m_host.Seed(7 + c.skill + c.lock);
    // Taken after seeding and before the attempt, so it yields the numbers the dialog will draw.
    // Opening the dialog must therefore draw none.
    std::unique_ptr<CRandom> twin = m_host.Twin();
    Open();
    m_parent.m_commands.clear();
    m_view.appended.clear();
    const size_t sounds = m_host.Sounds().size();
    const uint16_t uses = m_host->m_player.m_skillUses[CLockpickDialog::kLockpickSkill];
    m_dialog.OnCommand(103);
    // These two draws must stay in this order. In whole numbers, draws of 41 and 7 wear the pick
    // by 61 + 7 + 10 = 78.
    const int32_t first = twin->Next(100 - c.skill);
    const int32_t wear = first * 3 / 2 + twin->Next(20) + 10;
    EXPECT_EQ(item->m_value, std::max(0, c.condition - wear));
    // An attempt counts as a use of the skill whether or not the lock opens.
    EXPECT_EQ(m_host->m_player.m_skillUses[CLockpickDialog::kLockpickSkill], uses + 1);
    EXPECT_EQ(m_parent.m_commands, c.codes);
    ASSERT_EQ(m_host.Sounds().size(), sounds + 1);
    if (c.opened) {
      EXPECT_EQ(m_host.Sounds().back(), "bsnd_lockout");
      // Only the lock level is cleared; the trap level and the other bits stay.
      EXPECT_EQ(m_target.m_state, State(0, c.trap));
      EXPECT_EQ(m_view.appended,
                (std::vector<CFakeGameView::Appended>{{"You have successfully picked the lock.", 0}}));
    } else {
      EXPECT_EQ(m_host.Sounds().back(), "bsnd_lockpicktry");
      EXPECT_EQ(m_target.m_state, State(c.lock, c.trap));
      EXPECT_TRUE(m_view.appended.empty());
      // On a trapped lock the chance stays on show, worded anew for the worn pick; "Failed" is for
      // untrapped locks.
      EXPECT_EQ(Chance(), c.trap ? std::string("Chance: ") + m_dialog.ChanceWord() : "Failed");
    }
    m_parent.CloseChild();
  }
}

TEST_F(LockpickDialogTest, ChanceWordsOnBothSidesOfEachThreshold) {
  // Condition 6000 adds 12; lock level 2 gives the thresholds 20, 18 and 14.
  m_world.Carry(m_pick, 6000);
  m_target.m_state = State(2, 0);
  struct Case {
    int32_t skill;
    const char* text;
  };
  // The sum has to exceed a threshold, not just reach it: skill 9 gives 21 and passes 20, while 8
  // gives exactly 20 and falls to "good". In the same way 6 gives 18 and 2 gives 14, each one word
  // lower.
  const Case cases[] = {{9, "Chance: very good"}, {8, "Chance: good"}, {7, "Chance: good"},
                        {6, "Chance: moderate"},  {3, "Chance: moderate"}, {2, "Chance: slight"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    SetSkill(c.skill);
    Open();
    EXPECT_EQ(Chance(), c.text);
    m_parent.CloseChild();
  }
}

TEST_F(LockpickDialogTest, FailedShowsForOneSecondThenTheChanceReturns) {
  m_world.Carry(m_pick, 60000);
  SetSkill(50);
  // Above level 10, so the attempt fails whatever is drawn, and no seed is needed.
  m_target.m_state = State(12, 0);
  Open();
  m_dialog.OnCommand(103);
  EXPECT_EQ(Chance(), "Failed");
  m_host.Advance(1000);
  m_host.Tick(0, &m_parent);
  EXPECT_EQ(Chance(), "Failed");
  // "Failed" lasts through the full 1000 and ends only once more than that has passed.
  m_host.Advance(1);
  m_host.Tick(0, &m_parent);
  EXPECT_EQ(Chance(), "Chance: very good");
  // Further attempts at once.
  m_dialog.OnCommand(103);
  EXPECT_EQ(Chance(), "Failed");
}

TEST_F(LockpickDialogTest, WithoutLockpicksThereIsNoChanceAndPickDoesNothing) {
  CItemInstance* broken = m_world.Carry(m_pick, 5999);  // below a tenth of the maximum
  // Full condition, so only the 0x10 given to its type keeps this item out of the list.
  m_world.Carry(m_world.AddType("hidden", kItemKey, 2, "Hidden", 0, 0x10), 60000);
  m_world.Carry(m_world.AddType("key", kItemKey, 1, "Key"), 60000);
  m_target.m_state = State(1, 0);
  Open();
  EXPECT_EQ(m_dialog.m_selected, -1);
  EXPECT_TRUE(m_dialog.m_entries.empty());
  EXPECT_EQ(Chance(), "Chance: none");
  EXPECT_STREQ(m_dialog.m_description.m_title.GetText(), "");
  const size_t sounds = m_host.Sounds().size();
  m_dialog.OnCommand(103);
  m_dialog.OnCommand(102);
  EXPECT_EQ(m_host.Sounds().size(), sounds);
  EXPECT_EQ(m_target.m_state, State(1, 0));
  EXPECT_EQ(broken->m_value, 5999);
  EXPECT_TRUE(m_parent.m_commands.empty());
  // Leaving must still work with no pick to use.
  m_dialog.OnCommand(104);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{104});
}

TEST_F(LockpickDialogTest, ABreakingPickIsJudgedByItsOwnWornCondition) {
  // The first pick breaks on the attempt (6005 - at least 10 is below 6000) and the
  // fresh one takes its place in the list; the lock must still be judged by the worn
  // pick: B = 0 + 11, far below level 10's 100. Judged by the fresh one, B would be
  // 0 + 120 and 96 + random(48) would open it for this seed.
  CItemInstance* first = m_world.Carry(m_pick, 6005);
  CItemInstance* fresh = m_world.Carry(m_pick, 60000);
  SetSkill(0);
  m_target.m_state = State(10, 0);
  m_host.Seed(3);
  std::unique_ptr<CRandom> twin = m_host.Twin();
  Open();
  m_dialog.OnCommand(103);
  // Skips the two draws spent on wear, so the next one is the draw that decides the lock.
  twin->Next(100);
  twin->Next(20);
  // The fresh pick needs a draw of at least 5 here. With less, both picks would fail and the test
  // would prove nothing.
  ASSERT_GT(twin->Next(2 * 120 / 5) + 4 * 120 / 5, 100) << "the seed does not tell the two picks apart";
  EXPECT_TRUE(m_pick->IsBroken(first));
  ASSERT_EQ(m_dialog.m_entries.size(), 1u);
  EXPECT_EQ(m_dialog.m_entries[0].item, fresh);
  EXPECT_EQ(m_dialog.m_selected, 0);
  EXPECT_EQ(m_target.m_state, State(10, 0));
  EXPECT_EQ(Chance(), "Failed");
  EXPECT_EQ(fresh->m_value, 60000);
}

TEST_F(LockpickDialogTest, TheLastPickBreakingLeavesNoSelection) {
  // Wear is at least 10, so 6005 ends below 6000 and the pick breaks for any seed.
  m_world.Carry(m_pick, 6005);
  SetSkill(0);
  m_target.m_state = State(12, 0);
  Open();
  m_dialog.OnCommand(103);
  EXPECT_TRUE(m_dialog.m_entries.empty());
  EXPECT_EQ(m_dialog.m_selected, -1);
  EXPECT_FALSE(m_dialog.m_next.IsEnabled());
}

TEST_F(LockpickDialogTest, ArrowsMoveBetweenPicksAndEverythingDrawsWithOrWithoutPictures) {
  m_world.Carry(m_pick, 60000);
  // The high maximum is set on m_pick alone, so 900 is enough for this other type to be listed.
  m_world.Carry(m_world.AddType("pick2", kItemKey, 2, "Fine pick"), 900);
  for (bool pictures : {false, true}) {
    SCOPED_TRACE(pictures);
    if (pictures) m_host.FillPictures();
    Open();
    EXPECT_EQ(m_dialog.m_x, (380 - kW) / 2);
    EXPECT_EQ(m_dialog.m_y, (320 - kH) / 2);
    EXPECT_FALSE(m_dialog.m_previous.IsEnabled());
    EXPECT_TRUE(m_dialog.m_next.IsEnabled());
    m_dialog.OnCommand(102);
    EXPECT_EQ(m_dialog.m_selected, 1);
    EXPECT_STREQ(m_dialog.m_description.m_title.GetText(), "Fine pick");
    EXPECT_FALSE(m_dialog.m_next.IsEnabled());
    m_dialog.OnCommand(101);
    EXPECT_EQ(m_dialog.m_selected, 0);
    m_host.Fill(0);
    m_dialog.Draw();
    // This point lies inside control 103. The tap, key and tick only have to run through, with and
    // without pictures.
    m_host.Tap(m_dialog.m_x + 45, m_dialog.m_y + 135, &m_parent);
    m_host.Key(3006, &m_parent);
    m_host.Tick(0, &m_parent);
    m_parent.CloseChild();
  }
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::PickSet)), 0);
}

}  // namespace
