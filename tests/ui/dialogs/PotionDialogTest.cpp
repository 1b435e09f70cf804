/*
 * Checks the potion picker, which turns the player's pack into a list with one line per potion
 * type, the rarest first. Fill builds the lines from the pack and has to run before the dialog is
 * opened as a child of the recording parent. A line's key holds a pack index, and that is how the
 * selected line leads back to an item instance. The dialog only reports command codes to its
 * parent, so the tests look at those codes and at GetSelectedPotion.
 */
#include "ui/dialogs/PotionDialog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/DialogWorld.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/ItemDatabase.h"

namespace {

constexpr int32_t kPanelW = 160;
constexpr int32_t kPanelH = 140;

// Items are id, x, y, width and height inside the panel. The ids are also the codes used below:
// 223 pages down, 224 drinks and 225 closes.
const std::vector<CHostLayout> kLayouts = {{20,
                                            kPanelW,
                                            kPanelH,
                                            {{221, 0, 0, kPanelW, kPanelH},
                                             {16, 10, 4, 140, 12},
                                             {226, 10, 20, 120, 80},
                                             {222, 140, 20, 14, 14},
                                             {223, 140, 86, 14, 14},
                                             {224, 20, 110, 40, 20},
                                             {225, 100, 110, 20, 20}},
                                            {}}};

class PotionDialogTest : public ::testing::Test {
 protected:
  PotionDialogTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
  }
  void Open() {
    m_dialog.Fill();
    m_parent.OpenChild(&m_dialog);
  }
  // Gives the visible texts in list order, so a test can compare contents and order in one step.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < m_dialog.m_list.GetItemCount(); ++i) {
      lines.push_back(m_dialog.m_list.GetItem(i)->text.GetText());
    }
    return lines;
  }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_parent{&m_host, "view"};
  CDialogWorld m_world{m_host.Game()};
  CPotionDialog m_dialog;
};

TEST_F(PotionDialogTest, TwoPotionsOfOneTypeShowOneLineAndDrinkTheFirst) {
  CItemType* healing = m_world.AddType("healing", kItemPotion, 0, "Healing");
  CItemType* sword = m_world.AddType("sword", kItemWeapon, 1, "Sword");
  // The sword takes pack index 0, which makes the list index and the pack index of the first
  // potion differ.
  m_world.Carry(sword, 100);
  CItemInstance* first = m_world.Carry(healing, 0);
  m_world.Carry(healing, 0);
  Open();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Healing (2)"}));
  EXPECT_EQ(m_dialog.GetSelectedPotion(), first);
  EXPECT_STREQ(m_dialog.m_title.m_text.GetText(), "Select a potion:");
  m_dialog.OnCommand(224);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{224});
}

TEST_F(PotionDialogTest, RarerTypesComeFirst) {
  struct Row {
    const char* name;
    uint8_t rarity;
    int32_t count;
  };
  // Instances are carried in row order, so the pack holds Common at 0, Rare at 1 to 3, Odd at 4,
  // Odd twin at 5 and 6, and Plain at 7. The keys checked at the end follow from this, so
  // reordering rows or changing counts changes them.
  const Row rows[] = {{"Common", 1, 1}, {"Rare", 9, 3}, {"Odd", 5, 1}, {"Odd twin", 5, 2}, {"Plain", 0, 1}};
  for (const Row& row : rows) {
    CItemType* type = m_world.AddType(row.name, kItemPotion, 0, row.name, row.rarity);
    for (int32_t i = 0; i < row.count; ++i) m_world.Carry(type, 0);
  }
  Open();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Rare (3)");
  // Equal rarities come in either order.
  EXPECT_EQ((std::set<std::string>{lines[1], lines[2]}), (std::set<std::string>{"Odd", "Odd twin (2)"}));
  EXPECT_EQ(lines[3], "Common");
  EXPECT_EQ(lines[4], "Plain");
  // Each key is the first instance's pack index.
  EXPECT_STREQ(m_dialog.m_list.GetItem(0)->key.GetText(), "1");
  EXPECT_STREQ(m_dialog.m_list.GetItem(4)->key.GetText(), "7");
}

TEST_F(PotionDialogTest, TapsOutsideCloseAndButtonsReport) {
  m_host.FillPictures();
  m_world.Carry(m_world.AddType("healing", kItemPotion, 0, "Healing"), 0);
  Open();
  // The panel sits in the bottom right corner of a 380 by 320 area, at 220, 180.
  EXPECT_EQ(m_dialog.m_x, 380 - kPanelW);
  EXPECT_EQ(m_dialog.m_y, 320 - kPanelH);
  struct Case {
    const char* what;
    int32_t x;
    int32_t y;
    std::vector<int32_t> codes;
  };
  const int32_t left = m_dialog.m_x;
  const int32_t top = m_dialog.m_y;
  // The first two points miss the panel by a single pixel and must count as close. The third is
  // inside it, but left of the drink button, which starts at x 20, and must report nothing.
  const Case cases[] = {
      {"left of the panel", left - 1, top + 50, {225}},
      {"above the panel", left + 50, top - 1, {225}},
      {"inside, on no control", left + 5, top + 130, {}},
      {"drink", left + 25, top + 115, {224}},
      {"close", left + 105, top + 115, {225}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parent records codes without closing the child, so one open dialog serves all rows once
    // the old codes are cleared.
    m_parent.m_commands.clear();
    m_host.Tap(c.x, c.y, &m_parent);
    EXPECT_EQ(m_parent.m_commands, c.codes);
  }
  m_host.Fill(0);
  m_dialog.Draw();
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::PotionPanel)), 0);
}

TEST_F(PotionDialogTest, PagingSelectsTheNewTopLine) {
  for (int32_t i = 0; i < 20; ++i) {
    const std::string name = "potion" + std::to_string(i);
    m_world.Carry(m_world.AddType(name.c_str(), kItemPotion, 0, name.c_str()), 0);
  }
  Open();
  // Paging can be tested only if some lines are visible and some are not, so both bounds stop the
  // test early.
  ASSERT_GT(m_dialog.m_list.m_rows, 0);
  ASSERT_LT(m_dialog.m_list.m_rows, 20);
  EXPECT_FALSE(m_dialog.m_pageUp.IsEnabled());
  EXPECT_TRUE(m_dialog.m_pageDown.IsEnabled());
  m_dialog.OnCommand(223);
  EXPECT_GT(m_dialog.m_list.m_top, 0);
  // Paging moves the selection along with the view; otherwise the drink button would act on a line
  // that has scrolled away.
  EXPECT_EQ(m_dialog.m_list.m_selected, m_dialog.m_list.m_top);
  EXPECT_TRUE(m_dialog.m_pageUp.IsEnabled());
  // The key is text and is parsed back to a pack index, which must lead to the same instance the
  // dialog returns.
  const int32_t key = std::stoi(m_dialog.m_list.GetItem(m_dialog.m_list.m_top)->key.GetText());
  EXPECT_EQ(m_dialog.GetSelectedPotion(), m_host->m_player.GetInventoryItem(key));
  m_host.Tick(0, &m_parent);
}

}  // namespace
