/*
 * Checks two repair dialogs that share list rules and command codes: one uses the player's own
 * repair hammers, the other pays a smith in gold. Both list damaged arms and armour from the pack
 * and act on the selected line when the repair key is pressed. A hammer attempt wears the hammer
 * and draws on the host's random numbers, so the tests predict it with a twin generator. The smith
 * always restores the full condition for the price shown. Skills, gold and pack contents are set
 * on the player directly, mostly before a dialog is opened.
 */
#include "ui/dialogs/RepairDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "support/DialogWorld.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/ItemDatabase.h"

namespace {

constexpr int32_t kHammerW = 300;
constexpr int32_t kHammerH = 220;
constexpr int32_t kSmithW = 260;
constexpr int32_t kSmithH = 200;
// These three are indexes into the player's skill and attribute arrays, not values.
constexpr int32_t kRepairSkill = 14;
constexpr int32_t kCharisma = 5;
constexpr int32_t kMercantile = 15;

// Layout 5 serves the hammer dialog and layout 29 the smith. Item 24 is the list in both, 240 wide
// in the first and 200 in the second, and the column test depends on those widths.
const std::vector<CHostLayout> kLayouts = {
    {5,
     kHammerW,
     kHammerH,
     {{19, 0, 0, kHammerW, kHammerH}, {23, 10, 4, 280, 14},    {31, 10, 20, 200, 12},  {27, 10, 34, 50, 50},
      {29, 64, 50, 16, 16},           {30, 84, 50, 16, 16},    {28, 110, 34, 180, 50}, {32, 10, 90, 280, 12},
      {24, 10, 104, 240, 60},         {33, 260, 104, 16, 16},  {34, 260, 148, 16, 16}, {25, 60, 190, 40, 20},
      {26, 200, 190, 40, 20}},
     {}},
    {29,
     kSmithW,
     kSmithH,
     {{19, 0, 0, kSmithW, kSmithH}, {23, 10, 4, 240, 14},   {32, 10, 20, 240, 12},  {294, 8, 34, 220, 100},
      {24, 12, 38, 200, 90},        {33, 232, 38, 16, 16},  {34, 232, 112, 16, 16}, {22, 10, 140, 200, 24},
      {25, 40, 172, 40, 20},        {26, 180, 172, 40, 20}},
     {}},
};

// Joins key, left text and right column with spaces, so that one comparison covers all three.
std::vector<std::string> Lines(const CTextList& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.GetItemCount(); ++i) {
    const CTextListItem* item = list.GetItem(i);
    lines.push_back(std::string(item->key.GetText()) + " " + item->text.GetText() + " " + item->extra.GetText());
  }
  return lines;
}

// The smith's right column ends a price with a tab, so the expected text needs one too.
std::string Gold(uint32_t n) { return std::to_string(n) + '\t'; }

class RepairDialogsTest : public ::testing::Test {
 protected:
  RepairDialogsTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_hammerDialog.Attach(m_host.Game());
    m_smith.Attach(m_host.Game());
    // The bonus is rounded down: 2 % of 50 takes off 1, while 2 % of 30 takes off nothing.
    m_host->m_player.m_attributes[kCharisma] = 28;  // a trading bonus of 2 %
    m_hammerType = m_world.AddType("hammer", kItemRepair, 0, "Hammer");
    // Hammers go up to 100 while the other items here go up to 1000, so the same number means a
    // very different state for each.
    m_hammerType->m_maxCondition = 100;
  }
  // Adds a new type on each call, with the title as both its name and its shown text, and puts one
  // instance in the pack.
  CItemInstance* Carry(const char* title, uint8_t category, uint8_t subtype, uint16_t condition, uint8_t flags = 0) {
    return m_world.Carry(m_world.AddType(title, category, subtype, title, 0, flags), condition);
  }
  // A null hammer, or one that is not usable, opens the dialog with no hammer selected.
  void OpenHammer(CItemInstance* hammer, int32_t skill) {
    m_host->m_player.m_skills[kRepairSkill] = static_cast<uint16_t>(skill);
    m_hammerDialog.Open(hammer);
    m_parent.OpenChild(&m_hammerDialog);
  }
  void OpenSmith(int32_t rate) {
    m_smith.Open(rate);
    m_parent.OpenChild(&m_smith);
  }
  // The repair button's Enter key.
  int32_t PressRepair() { return m_host.Key(3006, &m_parent); }

  // Declared first because the parent, the item world and the failure helper are all constructed
  // from it.
  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_parent{&m_host, "player"};
  CDialogWorld m_world{m_host.Game()};
  CItemType* m_hammerType = nullptr;
  CRepairDialog m_hammerDialog;
  CSmithRepairDialog m_smith;
};

TEST_F(RepairDialogsTest, OnlyDamagedArmsAndArmourAreListedAndOnlyWholeHammers) {
  Carry("Dagger", kItemWeapon, 1, 500);
  Carry("Bow", kItemWeapon, 8, 500);
  Carry("Sling", kItemWeapon, 11, 500);
  Carry("Arrows", kItemWeapon, 13, 500);
  Carry("Plate", kItemHeavyArmour, 0, 50);
  Carry("Coat", kItemLightArmour, 0, 999);
  Carry("Whole", kItemHeavyArmour, 0, 1000);
  // Damaged enough to qualify, but the flag 0x10 keeps it off the list.
  Carry("Hidden", kItemWeapon, 1, 10, 0x10);
  Carry("Ring", kItemAccessory, 0, 10);
  CItemInstance* good = m_world.Carry(m_hammerType, 80);
  m_world.Carry(m_hammerType, 9);  // broken
  CItemInstance* worn = m_world.Carry(m_hammerType, 20);
  // The keys are line numbers, not pack indexes: Plate is at pack index 4 but has key 1. Weapon
  // subtypes 8, 11 and 13 are left out, as are the undamaged item and the accessory.
  const std::vector<std::string> hammerLines = {"0 Dagger average", "1 Plate broken", "2 Coat good"};
  OpenHammer(worn, 30);
  EXPECT_EQ(Lines(m_hammerDialog.m_list), hammerLines);
  EXPECT_EQ(m_hammerDialog.m_list.m_selected, 0);
  ASSERT_EQ(m_hammerDialog.m_hammers.GetCount(), 2);
  EXPECT_EQ(m_hammerDialog.m_hammers.GetAt(0)->item, good);
  // The selected hammer is an index into the usable ones. The broken hammer is skipped, so the
  // worn one comes second and there is nothing after it.
  EXPECT_EQ(m_hammerDialog.m_hammer, 1);
  EXPECT_STREQ(m_hammerDialog.m_title.m_text.GetText(), "Repair");
  EXPECT_TRUE(m_hammerDialog.m_previous.IsEnabled());
  EXPECT_FALSE(m_hammerDialog.m_next.IsEnabled());
  m_hammerDialog.OnCommand(CRepairDialog::kPrevious);
  EXPECT_EQ(m_hammerDialog.m_hammer, 0);
  EXPECT_FALSE(m_hammerDialog.m_previous.IsEnabled());
  EXPECT_TRUE(m_hammerDialog.m_next.IsEnabled());
  // At the first hammer this has no effect; the index must not drop to -1, which means no hammer.
  m_hammerDialog.OnCommand(CRepairDialog::kPrevious);
  EXPECT_EQ(m_hammerDialog.m_hammer, 0);
  m_parent.CloseChild();
  // A hammer that is not listed selects none.
  OpenHammer(m_host->m_player.m_inventory.GetAt(10), 30);
  EXPECT_EQ(m_hammerDialog.m_hammer, -1);
  // From -1, going back changes nothing and going forward picks the first usable hammer.
  m_hammerDialog.OnCommand(CRepairDialog::kPrevious);
  EXPECT_EQ(m_hammerDialog.m_hammer, -1);
  m_hammerDialog.OnCommand(CRepairDialog::kNext);
  EXPECT_EQ(m_hammerDialog.m_hammer, 0);
  m_parent.CloseChild();

  m_host->m_player.m_gold = 1000;
  OpenSmith(10);
  // Plate has 950 damage: 950 x 10 / 100 = 95, less a bonus of 1, is 94. Coat has 1 damage, which
  // rounds down to 0 and is raised to the minimum of 1.
  EXPECT_EQ(Lines(m_smith.m_list), (std::vector<std::string>{"0 Dagger " + Gold(49), "1 Plate " + Gold(94),
                                                             "2 Coat " + Gold(1)}));
}

TEST_F(RepairDialogsTest, AnAttemptWearsTheHammerAndRepairsByTheDraws) {
  struct Case {
    int32_t skill;
    uint32_t seed;
  };
  // Skill 20 can fail, so it gets several seeds; from 50 up success is certain; 119 and 130 are
  // there for the hammer that does not wear.
  const Case cases[] = {{20, 1}, {20, 2}, {20, 3}, {20, 4}, {50, 5}, {50, 6}, {119, 7}, {130, 8}};
  bool failed = false, succeeded = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    SCOPED_TRACE(c.seed);
    m_host->m_player.m_inventory.Clear();
    CItemInstance* hammer = m_world.Carry(m_hammerType, 100);
    CItemInstance* sword = Carry("Sword", kItemWeapon, 1, 100);
    OpenHammer(hammer, c.skill);
    const uint16_t uses = m_host->m_player.m_skillUses[kRepairSkill];
    m_host.Seed(c.seed);
    // The twin is taken right after seeding and before the key press, so it yields the numbers the
    // dialog is about to draw. The lines below must ask for them in the dialog's order: wear,
    // success, gain.
    std::unique_ptr<CRandom> twin = m_host.Twin();
    // Skill 20 gives 50, skill 119 gives 0 and skill 130 gives -5.
    const int32_t wear = (120 - c.skill) / 2;
    // No number is drawn when the wear is zero or less. Drawing one anyway would shift the success
    // and gain draws that follow.
    const int32_t worn = wear > 0 ? 100 - (wear + twin->Next(wear)) : 100;
    // At skill 50 the left side is 100, which no draw below 100 can beat.
    const bool success = 2 * c.skill >= twin->Next(100);
    const int32_t gain = (c.skill + 150) / 2;
    // The gain is drawn only on success. Skill 20 gives a base of 85, so the sword goes from 100
    // to at least 185.
    const int32_t repaired = success ? 100 + gain + twin->Next(gain) : 100;
    m_host.ClearEvents();
    PressRepair();
    EXPECT_EQ(hammer->m_value, worn);
    EXPECT_EQ(sword->m_value, repaired);
    // The attempt counts as a use of the skill even if it fails.
    EXPECT_EQ(m_host->m_player.m_skillUses[kRepairSkill], uses + 1);
    EXPECT_EQ(m_host.Sounds().back(), success ? "bsnd_repairok" : "bsnd_repairfail");
    EXPECT_EQ(Lines(m_hammerDialog.m_list)[0], "0 Sword " + std::string(sword->m_type->GetConditionName(repaired)));
    if (c.skill >= 50) {
      EXPECT_TRUE(success);
    }
    (success ? succeeded : failed) = true;
    EXPECT_TRUE(m_parent.m_commands.empty());
    m_parent.CloseChild();
  }
  // These guard the table itself: if other seeds or a changed draw order made skill 20 always
  // succeed or always fail, one branch would go untested unnoticed.
  EXPECT_TRUE(failed);
  EXPECT_TRUE(succeeded);
}

TEST_F(RepairDialogsTest, TheLastHammerBreakingEndsTheAttempts) {
  CItemInstance* hammer = m_world.Carry(m_hammerType, 12);
  CItemInstance* sword = Carry("Sword", kItemWeapon, 1, 100);
  OpenHammer(hammer, 20);  // wears at least 50
  m_host.FillPictures();
  PressRepair();
  // A wear of at least 50 on a condition of 12 stops at 0 and does not go below it.
  EXPECT_EQ(hammer->m_value, 0);
  EXPECT_EQ(m_hammerDialog.m_hammers.GetCount(), 0);
  EXPECT_EQ(m_hammerDialog.m_hammer, -1);
  EXPECT_EQ(m_hammerDialog.m_hammerPicture.m_picture, nullptr);
  EXPECT_FALSE(m_hammerDialog.m_previous.IsEnabled());
  EXPECT_FALSE(m_hammerDialog.m_next.IsEnabled());
  // Nothing is seeded here, so the first attempt may or may not have repaired the sword. Its
  // condition is remembered, and the second press must leave it alone.
  const uint16_t condition = sword->m_value;
  const size_t sounds = m_host.Sounds().size();
  PressRepair();
  m_hammerDialog.OnCommand(CRepairDialog::kNext);
  EXPECT_EQ(sword->m_value, condition);
  EXPECT_EQ(m_host.Sounds().size(), sounds);
  EXPECT_EQ(m_hammerDialog.m_hammer, -1);
}

TEST_F(RepairDialogsTest, AnItemRepairedToTheMaximumLeavesTheList) {
  CItemInstance* hammer = m_world.Carry(m_hammerType, 100);
  // 950 plus at least 105 passes the maximum, so the result is held at 1000 and the sword no
  // longer counts as damaged.
  CItemInstance* sword = Carry("Sword", kItemWeapon, 1, 950);
  Carry("Mail", kItemHeavyArmour, 0, 100);
  OpenHammer(hammer, 60);  // always succeeds and gains at least 105
  PressRepair();
  EXPECT_EQ(sword->m_value, 1000);
  // Mail moves up and takes key 0, since the keys are renumbered with the list.
  EXPECT_EQ(Lines(m_hammerDialog.m_list), std::vector<std::string>{"0 Mail poor"});
  EXPECT_EQ(m_hammerDialog.m_list.m_selected, 0);
}

TEST_F(RepairDialogsTest, TheSecondColumnFollowsTheProfile) {
  Carry("Sword", kItemWeapon, 1, 100);
  struct Case {
    int32_t profile;
    int32_t hammerColumn;
  };
  for (const Case& c : {Case{4, 80}, Case{9, 100}, Case{15, 100}, Case{2, 80}}) {
    SCOPED_TRACE(c.profile);
    m_host.SetProfile(c.profile);
    OpenHammer(nullptr, 30);
    // The right column gets what the first leaves of the list width: 240 - 80 = 160, or 240 - 100
    // = 140. The smith's split is the same for all four profiles.
    EXPECT_EQ(m_hammerDialog.m_list.m_rightColumnWidth, 240 - c.hammerColumn);
    m_parent.CloseChild();
    OpenSmith(10);
    EXPECT_EQ(m_smith.m_list.m_rightColumnWidth, 200 - 80);
    m_parent.CloseChild();
  }
}

TEST_F(RepairDialogsTest, TheSmithChargesTheShownPriceAtLeastOne) {
  // Maximum condition 1000; the base is the damage times the rate over 100, less the
  // trading bonus.
  struct Case {
    int32_t rate;
    uint16_t condition;
    uint16_t mercantile;
    uint32_t price;
  };
  // Traced for the third row: 999 x 25 / 100 = 249, 2 % of that is 4, so 245 is asked. In the last
  // row the bonus is 72 on a base of 50, and the price is held at 1.
  const Case cases[] = {
      {10, 995, 0, 1},    // base 0
      {10, 500, 0, 49},   // base 50
      {25, 1, 0, 245},    // base 249
      {10, 0, 0, 98},     // base 100
      {10, 500, 1000, 1}, // a bonus of 144 %: the price would be -22
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    m_host->m_player.m_inventory.Clear();
    m_host->m_player.m_skills[kMercantile] = c.mercantile;
    // Enough for the dearest row, so a refusal for lack of gold cannot get in the way.
    m_host->m_player.m_gold = 500;
    CItemInstance* item = Carry("Sword", kItemWeapon, 1, c.condition);
    OpenSmith(c.rate);
    EXPECT_EQ(Lines(m_smith.m_list), std::vector<std::string>{"0 Sword " + Gold(c.price)});
    PressRepair();
    EXPECT_EQ(item->m_value, 1000);
    EXPECT_EQ(m_host->m_player.m_gold, 500 - c.price);
    EXPECT_EQ(m_smith.m_list.GetItemCount(), 0);
    m_parent.CloseChild();
  }
}

TEST_F(RepairDialogsTest, TheSmithRefusesSilentlyWithoutEnoughGold) {
  CItemInstance* item = Carry("Sword", kItemWeapon, 1, 500);
  // One less than the price of 49, so this tests the exact limit.
  m_host->m_player.m_gold = 48;
  OpenSmith(10);
  PressRepair();
  EXPECT_EQ(item->m_value, 500);
  EXPECT_EQ(m_host->m_player.m_gold, 48u);
  // Unlike a failed hammer attempt, a refusal plays no sound.
  EXPECT_TRUE(m_host.Sounds().empty());
  EXPECT_EQ(m_smith.m_list.GetItemCount(), 1);
  // The dialog stays open while the gold changes, so the amount must be read at the moment of the
  // press. Having exactly the price is enough.
  m_host->m_player.m_gold = 49;
  PressRepair();
  EXPECT_EQ(item->m_value, 1000);
  EXPECT_EQ(m_host->m_player.m_gold, 0u);
  EXPECT_EQ(m_host.Sounds(), std::vector<std::string>{"bsnd_repairok"});
}

TEST_F(RepairDialogsTest, TheSmithKeepsTheLineIndexAndShowsTheGold) {
  Carry("Axe", kItemWeapon, 1, 900);
  Carry("Mace", kItemWeapon, 1, 800);
  Carry("Club", kItemWeapon, 1, 700);
  m_host->m_player.m_gold = 12345;
  OpenSmith(10);
  CStr gold;
  // The total is shortened to thousands, 12345 becoming 12K, and its digits are then converted in
  // place within the string's own buffer.
  gold.Assign("Player gold:\r12K\t");
  EncodeDigitGlyphs(gold.GetBuffer());
  EXPECT_STREQ(m_smith.m_gold.m_text.GetText(), gold.GetText());
  m_smith.m_list.Select(1);
  PressRepair();
  EXPECT_EQ(Lines(m_smith.m_list), (std::vector<std::string>{"0 Axe " + Gold(10), "1 Club " + Gold(30)}));
  EXPECT_EQ(m_smith.m_list.m_selected, 1);
  EXPECT_EQ(m_host->m_player.m_gold, 12345u - 20);
  // Club is the last line, so once it is repaired index 1 no longer exists and the selection falls
  // back to 0.
  PressRepair();
  EXPECT_EQ(m_smith.m_list.m_selected, 0);
  PressRepair();
  EXPECT_EQ(m_smith.m_list.GetItemCount(), 0);
  const uint32_t left = m_host->m_player.m_gold;
  // With an empty list a press must neither charge anything nor act on a missing line.
  PressRepair();
  EXPECT_EQ(m_host->m_player.m_gold, left);
}

TEST_F(RepairDialogsTest, PageButtonsFollowTheListOfBoth) {
  m_world.Carry(m_hammerType, 100);
  for (int32_t i = 0; i < 12; ++i) Carry("Sword", kItemWeapon, 1, static_cast<uint16_t>(100 + i));
  for (int32_t dialog = 0; dialog < 2; ++dialog) {
    SCOPED_TRACE(dialog);
    CScreen* screen = &m_smith;
    CTextList* list = &m_smith.m_list;
    CPushButton* up = &m_smith.m_pageUp;
    CPushButton* down = &m_smith.m_pageDown;
    if (dialog == 0) {
      OpenSmith(10);
    } else {
      // Opened without a hammer: the list and its paging do not depend on one being selected.
      OpenHammer(nullptr, 30);
      screen = &m_hammerDialog;
      list = &m_hammerDialog.m_list;
      up = &m_hammerDialog.m_pageUp;
      down = &m_hammerDialog.m_pageDown;
    }
    ASSERT_LT(list->m_rows, 12);
    EXPECT_FALSE(up->IsEnabled());
    EXPECT_TRUE(down->IsEnabled());
    // The hammer dialog's codes are sent to the smith as well, so the two must keep the same
    // numbers for paging and for the list.
    screen->OnCommand(CRepairDialog::kPageDown);
    EXPECT_EQ(list->m_selected, list->m_top);
    EXPECT_GT(list->m_top, 0);
    EXPECT_TRUE(up->IsEnabled());
    // The list is scrolled back behind the dialog's back; the list command is what makes it bring
    // the page buttons up to date.
    list->m_top = 0;
    screen->OnCommand(CRepairDialog::kList);
    EXPECT_FALSE(up->IsEnabled());
    m_parent.CloseChild();
  }
}

TEST_F(RepairDialogsTest, BothDrawTakeNoTicksAndReportCancel) {
  CItemInstance* hammer = m_world.Carry(m_hammerType, 100);
  Carry("Sword", kItemWeapon, 1, 100);
  for (bool filled : {false, true}) {
    SCOPED_TRACE(filled);
    if (filled) m_host.FillPictures();
    OpenHammer(hammer, 30);
    EXPECT_EQ(m_hammerDialog.m_x, (480 - kHammerW) / 2);
    m_host.Fill(0);
    // A tick returns 0 and paints nothing: the screen, cleared to 0, must still be entirely 0.
    EXPECT_EQ(m_host.Tick(0, &m_parent), 0);
    EXPECT_EQ(m_host.Count(0), m_host.Width() * m_host.Height());
    // This key belongs to no button here but still causes the dialog to be painted, so fewer
    // pixels remain 0.
    m_host.Key(1, &m_parent);
    EXPECT_LT(m_host.Count(0), m_host.Width() * m_host.Height());
    if (filled) {
      EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::RepairSet)), 0);
      EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::RightArrowSet)), 0);
    }
    m_host.Key(3007, &m_parent);
    EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{CRepairDialog::kCancel});
    m_parent.m_commands.clear();
    m_parent.CloseChild();

    OpenSmith(10);
    m_host.Fill(0);
    m_host.Tick(0, &m_parent);
    EXPECT_EQ(m_host.Count(0), m_host.Width() * m_host.Height());
    m_host.Key(1, &m_parent);
    if (filled) {
      EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::RepairSet)), 0);
    }
    if (filled) {
      // The point lies inside item 26 of layout 29, which covers 180 to 219 and 172 to 191. Cancel
      // is thus checked by tap in one pass and by key in the other.
      m_host.Tap(m_smith.m_x + 200, m_smith.m_y + 182, &m_parent);
    } else {
      m_host.Key(3007, &m_parent);
    }
    EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{CSmithRepairDialog::kCancel});
    m_parent.m_commands.clear();
    m_parent.CloseChild();
  }
}

}  // namespace
