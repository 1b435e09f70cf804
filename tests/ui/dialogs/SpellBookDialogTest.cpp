/*
 * Tests the spell book, a dialog with seven tabs that lists either known spells or carried magical
 * items. Fill rebuilds the list and the message from the current tab, the player's race, the known
 * spells and the inventory, so the tests change these first and call Fill afterwards. Other tests
 * drive the open book through keys, taps and commands and read the result from the list, the
 * sounds and the recording parent. The last one checks its place in the scene and its drawing.
 */
#include "ui/dialogs/SpellBookDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DialogWorld.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

constexpr int32_t kBookW = 200;
constexpr int32_t kBookH = 160;

std::vector<CHostLayout> BookLayouts() {
  std::vector<CHostLayoutItem> items = {{207, 0, 0, kBookW, kBookH}, {220, 10, 144, 180, 12},
                                        {215, 10, 20, 150, 100},     {216, 170, 20, 14, 14},
                                        {217, 170, 106, 14, 14},     {218, 40, 124, 40, 20},
                                        {219, 120, 124, 20, 20}};
  // Seven tab items side by side: the first is 208 at x 10, the last 214 at x 130. The sums are of
  // type int, so they need casts to go into a braced list of 16-bit values.
  for (uint16_t i = 0; i < 7; ++i) items.push_back({static_cast<uint16_t>(208 + i), static_cast<uint16_t>(10 + 20 * i), 2, 16, 14});
  return {{19, kBookW, kBookH, items, {}}};
}

class SpellBookDialogTest : public ::testing::Test {
 protected:
  SpellBookDialogTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_book.Attach(m_host.Game());
  }
  // Fill comes first, so the book already has its lines when the parent shows it.
  void Open() {
    m_book.Fill();
    m_parent.OpenChild(&m_book);
  }
  // Sets the tab directly and not through a command or key, so a test can fill any tab without
  // opening the book.
  void ToTab(int32_t tab) {
    m_book.m_tab = tab;
    m_book.Fill();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < m_book.m_list.GetItemCount(); ++i) lines.push_back(m_book.m_list.GetItem(i)->text.GetText());
    return lines;
  }
  std::string Message() const { return m_book.m_message.m_text.GetText(); }
  CPlayer& Player() { return m_host->m_player; }

  CScreenHost m_host{BookLayouts()};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_parent{&m_host, "view"};
  // Declared before the book and so destroyed after it, which keeps the spells and items alive as
  // long as the book may refer to them.
  CDialogWorld m_world{m_host.Game()};
  CSpellBookDialog m_book;
};

// Lines on the item tab start with one of these single characters, which tells scrolls from
// charged items. The values do not fit in a signed char, hence the casts.
const std::string kScrollMark(1, static_cast<char>(181));
const std::string kWandMark(1, static_cast<char>(182));

TEST_F(SpellBookDialogTest, UndeadAndLivingPlayersOnTheHealAndUndeadTabs) {
  // The player knows both spells in each of the four cases, so an empty list can come from the
  // race alone.
  m_world.Know(m_world.AddSpell("heal", 1, "Heal"));
  m_world.Know(m_world.AddSpell("raise", 5, "Raise Dead"));
  struct Case {
    int32_t race;
    int32_t tab;
    std::vector<std::string> lines;
    const char* message;
  };
  // Race 1 is undead and race 2 living. Tab 1 holds the heal spells and tab 5 the undead spells,
  // and each race is shut out of one of them with its own message.
  const Case cases[] = {
      {1, 1, {}, "You can't have any heal spells, since you're undead."},
      {1, 5, {"Raise Dead"}, ""},
      {2, 1, {"Heal"}, ""},
      {2, 5, {}, "You can't have any undead spells, since you aren't undead."},
  };
  for (const Case& c : cases) {
    // Race and tab form one number in the trace: race 1 on tab 5 reads 15.
    SCOPED_TRACE(c.race * 10 + c.tab);
    Player().m_race = c.race;
    ToTab(c.tab);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(Message(), c.message);
  }
}

TEST_F(SpellBookDialogTest, SpellLinesShowTitlesAndSelectTheSpellByName) {
  CSpell* fire = m_world.AddSpell("fire", 2, "Fireball");
  CSpell* frost = m_world.AddSpell("frost", 2, "Frost");
  m_world.Know(fire);
  m_world.Know(frost);
  Player().m_race = 2;
  ToTab(2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Fireball", "Frost"}));
  EXPECT_EQ(m_book.GetSelectedSpell(), fire);
  m_book.m_list.Select(1);
  EXPECT_EQ(m_book.GetSelectedSpell(), frost);
  EXPECT_EQ(m_book.GetSelectedItem(), nullptr);
  EXPECT_TRUE(m_book.IsSpellTab());
  // A fill keeps the selected line.
  m_book.Fill();
  EXPECT_EQ(m_book.GetSelectedSpell(), frost);
}

TEST_F(SpellBookDialogTest, EmptyTabsSayWhatIsMissing) {
  Player().m_race = 2;
  ToTab(3);
  // The school's name comes from the spell list, so the expected text follows the game's own
  // wording. Tab 7 holds items and has a fixed sentence.
  EXPECT_EQ(Message(), std::string("You don't know any ") + m_host->m_spellList.GetSchoolName(3) + ".");
  ToTab(7);
  EXPECT_EQ(Message(), "You don't have any magical items.");
  EXPECT_FALSE(m_book.IsSpellTab());
  EXPECT_EQ(m_book.GetSelectedItem(), nullptr);
  EXPECT_EQ(m_book.GetSelectedSpell(), nullptr);
}

TEST_F(SpellBookDialogTest, ThreeScrollsOfOneTypeAndOneOfAnotherGiveTwoLines) {
  CItemType* light = m_world.AddType("light", kItemMagic, 1, "Light");
  CItemType* ward = m_world.AddType("ward", kItemMagic, 1, "Ward");
  CItemType* blank = m_world.AddType("blank", kItemMagic, 3, "Blank");
  // Same kind as the first two but with flag 0x10, which keeps it out of the list.
  CItemType* hidden = m_world.AddType("hidden", kItemMagic, 1, "Hidden", 0, 0x10);
  m_world.Carry(blank, 0);  // a blank scroll without effects of its own is no scroll
  CItemInstance* first = m_world.Carry(light, 0);
  m_world.Carry(ward, 0);
  m_world.Carry(light, 0);
  m_world.Carry(hidden, 0);
  m_world.Carry(light, 0);
  ToTab(7);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0].substr(0, 1), kScrollMark);
  EXPECT_NE(Lines()[0].find("Light (3)"), std::string::npos) << Lines()[0];
  EXPECT_EQ(Lines()[1].find("(1)"), std::string::npos) << Lines()[1];
  EXPECT_NE(Lines()[1].find("Ward"), std::string::npos);
  // The key is the place of the line's first item in the order of carrying, counted from 0. The
  // blank scroll takes 0, so the first Light has 1 and Ward has 2; the later Lights only raise the
  // count in the first line.
  EXPECT_STREQ(m_book.m_list.GetItem(0)->key.GetText(), "1");
  EXPECT_STREQ(m_book.m_list.GetItem(1)->key.GetText(), "2");
  EXPECT_EQ(m_book.GetSelectedItem(), first);
  EXPECT_EQ(Message(), "");
}

TEST_F(SpellBookDialogTest, ChargedItemsShowTheirCharges) {
  CItemType* wand = m_world.AddType("wand", kItemMagic, 4, "Sparks");
  // The effect sets the full charge to 12. A full wand then reads 12 ch and a partly used one 5/12
  // ch.
  m_world.AddTypeEffect(wand, 4, 12);
  CItemType* bare = m_world.AddType("bare", kItemMagic, 4, "Bare");
  CItemType* empty = m_world.AddType("empty", kItemMagic, 5, "Empty");
  m_world.Carry(wand, 12);
  m_world.Carry(wand, 5);
  m_world.Carry(wand, 0);  // exhausted: not offered
  m_world.Carry(bare, 3);
  m_world.Carry(empty, 4);  // an empty wand without effects: not offered
  CItemInstance* filled = m_world.Carry(empty, 7);
  // The item's own effect stands in for the one its type lacks: it makes the item appear and sets
  // the full charge to 9.
  m_world.AddOwnEffect(filled, 4, 9);
  ToTab(7);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  // Unlike scrolls, two wands of one type keep separate lines, since their charges differ. Bare
  // has no effect to give a full charge, so its line ends with the name.
  const char* tails[] = {" (12 ch)", " (5/12 ch)", "Bare", " (7/9 ch)"};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].substr(0, 1), kWandMark);
    const std::string tail = tails[i];
    ASSERT_GE(lines[i].size(), tail.size());
    EXPECT_EQ(lines[i].substr(lines[i].size() - tail.size()), tail);
  }
  // Skipped items still count for the key: the filled wand is the sixth one carried and so has 5.
  EXPECT_STREQ(m_book.m_list.GetItem(3)->key.GetText(), "5");
}

TEST_F(SpellBookDialogTest, TabKeysWrapAroundWithThePageSound) {
  Open();
  EXPECT_EQ(m_book.m_tab, 1);
  EXPECT_TRUE(m_book.m_tabs[0].IsChecked());
  // Key 1004 steps back and 1006 steps forward. Tabs count from 1 but m_tabs from 0, so tab 7 is
  // m_tabs[6].
  m_host.Key(1004, &m_parent);
  EXPECT_EQ(m_book.m_tab, 7);
  EXPECT_TRUE(m_book.m_tabs[6].IsChecked());
  EXPECT_FALSE(m_book.m_tabs[0].IsChecked());
  m_host.Key(1006, &m_parent);
  EXPECT_EQ(m_book.m_tab, 1);
  EXPECT_EQ(m_host.Sounds(), (std::vector<std::string>{"bsnd_bookpage", "bsnd_bookpage"}));
  // The tab survives closing; only attaching starts over.
  m_host.Key(1006, &m_parent);
  m_parent.CloseChild();
  Open();
  EXPECT_EQ(m_book.m_tab, 2);
  m_book.Attach(m_host.Game());
  EXPECT_EQ(m_book.m_tab, 1);
}

TEST_F(SpellBookDialogTest, UseAndCloseReachTheParentWithTheCloseSound) {
  m_host.FillPictures();
  Open();
  struct Case {
    const char* what;
    int32_t key;
    int32_t x;
    int32_t y;
    int32_t code;
  };
  // The book sits 2 pixels off the scene's lower right corner at 380,320, which puts its own
  // corner at 178,158.
  const int32_t left = 380 - kBookW - 2;
  const int32_t top = 320 - kBookH - 2;
  const Case cases[] = {
      {"key 3000", 3000, 0, 0, 219},
      {"key 3001", 3001, 0, 0, 218},
      {"tap outside", 0, left - 1, top + 10, 219},
      {"use button", 0, left + 45, top + 130, 218},
      {"close button", 0, left + 125, top + 130, 219},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recording parent does not close the book on a command, so the same open book serves all
    // cases and the list must be emptied each time.
    m_parent.m_commands.clear();
    const size_t sounds = m_host.Sounds().size();
    if (c.key) {
      m_host.Key(c.key, &m_parent);
    } else {
      m_host.Tap(c.x, c.y, &m_parent);
    }
    ASSERT_EQ(m_parent.m_commands.size(), 1u);
    EXPECT_EQ(m_parent.m_commands[0], c.code);
    ASSERT_EQ(m_host.Sounds().size(), sounds + 1);
    EXPECT_EQ(m_host.Sounds().back(), "bsnd_bookclose");
  }
  // A tap inside the book closes nothing.
  m_parent.m_commands.clear();
  m_host.Tap(left + 5, top + 60, &m_parent);
  EXPECT_TRUE(m_parent.m_commands.empty());
}

TEST_F(SpellBookDialogTest, PagingMovesTheSelectionToTheNewTopLine) {
  Player().m_race = 2;
  for (int32_t i = 0; i < 30; ++i) {
    const std::string name = "spell" + std::to_string(i);
    m_world.Know(m_world.AddSpell(name.c_str(), 2, name.c_str()));
  }
  ToTab(2);
  m_parent.OpenChild(&m_book);
  // The list must show some lines but fewer than 30, or there would be no second page to turn to.
  ASSERT_GT(m_book.m_list.m_rows, 0);
  ASSERT_LT(m_book.m_list.m_rows, 30);
  EXPECT_FALSE(m_book.m_pageUp.IsEnabled());
  EXPECT_TRUE(m_book.m_pageDown.IsEnabled());
  m_book.OnCommand(217);
  EXPECT_EQ(m_book.m_list.m_selected, m_book.m_list.m_top);
  EXPECT_GT(m_book.m_list.m_top, 0);
  EXPECT_TRUE(m_book.m_pageUp.IsEnabled());
  m_book.OnCommand(216);
  EXPECT_EQ(m_book.m_list.m_top, 0);
  EXPECT_EQ(m_book.m_list.m_selected, 0);
  // A tab switch forgets selection and scroll position.
  m_book.OnCommand(217);
  m_book.OnCommand(209);
  EXPECT_EQ(m_book.m_list.m_top, 0);
  EXPECT_EQ(m_book.m_list.m_selected, 0);
}

TEST_F(SpellBookDialogTest, LaysOutInTheSceneCornerAndDrawsWithOrWithoutPictures) {
  // The book was attached before the scene changed, so the place expected below shows that it is
  // worked out on opening. Here both coordinates are 108: 10 + 300 - 200 - 2 and 20 + 250 - 160 -
  // 2.
  m_host.View().m_scene = {10, 20, 300, 250};
  // The pass without pictures has to come first, because FillPictures also affects what follows
  // it.
  for (bool pictures : {false, true}) {
    SCOPED_TRACE(pictures);
    if (pictures) m_host.FillPictures();
    Open();
    EXPECT_EQ(m_book.m_x, 10 + 300 - kBookW - 2);
    EXPECT_EQ(m_book.m_y, 20 + 250 - kBookH - 2);
    m_host.Fill(0);
    m_book.Draw();
    const int32_t panel = m_host.Count(CScreenHost::RoleColour(CInterfaceRole::SpellBookPanel));
    if (pictures) {
      EXPECT_GT(panel, 0);
    } else {
      EXPECT_EQ(panel, 0);
    }
    m_host.Key(1006, &m_parent);
    m_host.Tick(0, &m_parent);
    m_parent.CloseChild();
  }
}

}  // namespace
