/*
 * Checks the items page of the player screen: moving items between the player and a container,
 * using them, equipping them, and the categories and description modes. A test registers item
 * types, places instances with Carry on the player or Stow in the container, opens the page and
 * sends commands, keys or taps. It then compares the inventories, the selected grid entry, the
 * message in the description box, the sounds and any dialog that became the screen's child. The
 * page opens with its first entry selected, which many tests rely on when they send a command
 * straight away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Inventory.h"
#include "support/PlayerScreenKit.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/screens/PlayerScreen.h"
#include "core/Text.h"
#include "world/Effect.h"
#include "world/SpellList.h"
#include "world/ItemDatabase.h"

namespace {

// The player is not seeded here, so a test that depends on gold, race, attributes or skills sets
// them itself.
class PlayerScreenItemsTest : public ::testing::Test {
 protected:
  CPlayerScreen& S() { return m_kit.Screen(); }
  CPlayer& P() { return m_kit.Game()->m_player; }
  const CItemGridEntry* Entry(int32_t i) { return S().m_itemGrid.GetEntry(i); }
  const CItemGridEntry* Selected() { return S().SelectedEntry(); }
  // Opens the page with the container's inventory shown, as the tests for taking need.
  void OpenOnOther() { m_kit.Open(0, &m_kit.container.inventory); }
  // The reader's message box text, its wrapped lines joined.
  std::string ReaderMessage() {
    std::string text;
    const CTextBox& box = S().m_bookReader.m_messageText;
    // The wrapped lines are split over two lists, so both are read. A single space between lines
    // restores the sentence, and the text can be compared as a whole.
    for (const TPointerList<CTextBoxLine>* lines : {&box.m_visible, &box.m_pending}) {
      for (int32_t i = 0; i < lines->GetCount(); ++i) {
        if (!text.empty()) text += " ";
        text += lines->GetAt(i)->text.GetText();
      }
    }
    return text;
  }
  // Compares pointers, not types, so two equal items can be told apart after a move.
  bool InContainer(const CItemInstance* item) {
    const CInventory& c = m_kit.container.inventory;
    for (int32_t i = 0; i < c.GetCount(); ++i) {
      if (c.GetAt(i) == item) return true;
    }
    return false;
  }

  CPlayerScreenKit m_kit;
  // Uses the kit's host, so it has to be declared after the kit.
  CPngOnFailure m_png{m_kit.Host()};
};

TEST_F(PlayerScreenItemsTest, TakingFromAStackOfThreeTakesOneAndTheEntryHoldsTheOtherTwo) {
  CItemType* potion = m_kit.Type("potion", kItemPotion, 0, "Potion");
  // Three equal potions fall into one grid entry with a count of 3, and taking moves just one: 3 -
  // 1 = 2 stay behind.
  CItemInstance* items[3] = {m_kit.Stow(potion, 0), m_kit.Stow(potion, 0), m_kit.Stow(potion, 0)};
  OpenOnOther();
  m_kit.OpenInspector();
  ASSERT_EQ(S().m_itemGrid.GetCount(), 1);
  EXPECT_EQ(Entry(0)->count, 3);
  m_kit.Command(CPlayerScreen::kTake);
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->count, 2);
  // The entry must point at an item that is still in the container, not at the one that has left.
  EXPECT_TRUE(InContainer(Selected()->item));
  EXPECT_EQ(m_kit.container.inventory.GetCount(), 2);
  ASSERT_EQ(P().m_inventory.GetCount(), 1);
  // Any of the three may be the one that moves; the test does not fix which.
  EXPECT_TRUE(P().m_inventory.GetAt(0) == items[0] || P().m_inventory.GetAt(0) == items[1] ||
              P().m_inventory.GetAt(0) == items[2]);
  // A result of 0 from rfind with a start of 0 means the text begins with these words. The rest of
  // the message is left open.
  EXPECT_EQ(m_kit.DescriptionBody().rfind("You have taken ", 0), 0u);
  EXPECT_EQ(m_kit.Host().Sounds(), std::vector<std::string>{"bsnd_pickup"});
  // The comparison covers the order of the calls as well as their presence.
  EXPECT_EQ(m_kit.inspector.calls, (std::vector<std::string>{"RefreshList", "UpdateGold"}));
  EXPECT_EQ(S().m_messagePending, 1);
}

// A stack that loses an item goes on pointing at an item it holds: never at one of
// another condition that the grid keeps apart.
TEST_F(PlayerScreenItemsTest, TakingKeepsTheStackOnItsOwnCondition) {
  CItemType* arrow = m_kit.Type("arrow", kItemWeapon, 8, "Arrow");
  // The value differs from that of the other two arrows, so the grid keeps this one in an entry of
  // its own.
  CItemInstance* worn = m_kit.Stow(arrow, 9);
  CItemInstance* first = m_kit.Stow(arrow, 5);
  CItemInstance* second = m_kit.Stow(arrow, 5);
  OpenOnOther();
  ASSERT_EQ(S().m_itemGrid.GetCount(), 2);
  // The order of the two entries is not assumed: whichever does not hold the worn arrow is the
  // stack.
  const int32_t stack = Entry(0)->item == worn ? 1 : 0;
  ASSERT_EQ(Entry(stack)->count, 2);
  S().m_itemGrid.Select(stack);
  m_kit.Command(CPlayerScreen::kTake);
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->count, 1);
  EXPECT_EQ(Selected()->item->m_value, 5);
  EXPECT_TRUE(Selected()->item == first || Selected()->item == second);
  EXPECT_TRUE(InContainer(Selected()->item));
  // The next take moves the other arrow of that condition, not the worn one.
  m_kit.Command(CPlayerScreen::kTake);
  EXPECT_TRUE(InContainer(worn));
  // Two of the three arrows have been taken, so the one left is the worn arrow.
  EXPECT_EQ(m_kit.container.inventory.GetCount(), 1);
}

// The grid stacks items whose effect lists are equal, as separate lists: dropping one
// must leave the stack on the other, never on none.
TEST_F(PlayerScreenItemsTest, DroppingOneOfTwoEqualSwordsLeavesTheEntryOnTheOther) {
  CItemType* sword = m_kit.Type("sword", kItemWeapon, 2, "Sword");
  CItemInstance* a = m_kit.Carry(sword, 700);
  CItemInstance* b = m_kit.Carry(sword, 700);
  // Each sword gets its own effect object with the same contents, so stacking has to compare the
  // contents and not the pointers.
  m_kit.world.AddOwnEffect(a, 3, 4);
  m_kit.world.AddOwnEffect(b, 3, 4);
  m_kit.OpenOnPlayer();
  ASSERT_EQ(S().m_itemGrid.GetCount(), 1);
  ASSERT_EQ(Entry(0)->count, 2);
  m_kit.Command(CPlayerScreen::kDrop);
  ASSERT_NE(Selected(), nullptr);
  ASSERT_NE(Selected()->item, nullptr);
  EXPECT_EQ(Selected()->count, 1);
  // One sword remains carried, so the entry can only be right if it points at that one.
  EXPECT_EQ(Selected()->item, P().m_inventory.GetAt(0));
  EXPECT_EQ(m_kit.Host().Sounds(), std::vector<std::string>{"bsnd_drop"});
  // The second drop empties the grid, and the selection must then be null rather than a leftover
  // entry.
  m_kit.Command(CPlayerScreen::kDrop);
  EXPECT_EQ(P().m_inventory.GetCount(), 0);
  EXPECT_TRUE(InContainer(a));
  EXPECT_TRUE(InContainer(b));
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(PlayerScreenItemsTest, DroppingAWornItemTakesItOffFirst) {
  CItemType* helmet = m_kit.Type("helmet", kItemLightArmour, 3, "Helmet");
  CItemInstance* item = m_kit.Carry(helmet, 500);
  // Worn before the page opens. After the drop the equipment must no longer refer to an item that
  // lies in the container.
  P().EquipItem(item, 0);
  ASSERT_TRUE(P().IsEquipped(item));
  m_kit.OpenOnPlayer();
  m_kit.Command(CPlayerScreen::kDrop);
  EXPECT_FALSE(P().IsEquipped(item));
  EXPECT_TRUE(InContainer(item));
  EXPECT_EQ(m_kit.DescriptionBody().rfind("You have dropped ", 0), 0u);
}

TEST_F(PlayerScreenItemsTest, TakingMoneyAddsItsValueAndTheMoneyIsGone) {
  CItemType* coins = m_kit.Type("coins", kItemMoney, 0, "Coins");
  // The amount is taken from the item type: 1000 + 250 = 1250 gold. The coins then belong to
  // neither inventory, unlike other items that are taken.
  coins->m_value = 250;
  m_kit.Stow(coins, 0);
  P().m_gold = 1000;
  OpenOnOther();
  m_kit.Command(CPlayerScreen::kTake);
  EXPECT_EQ(P().m_gold, 1250u);
  EXPECT_EQ(m_kit.container.inventory.GetCount(), 0);
  EXPECT_EQ(P().m_inventory.GetCount(), 0);
  EXPECT_EQ(m_kit.DescriptionBody(), InNumberFont("You have taken 250 gold."));
  EXPECT_EQ(m_kit.Host().Sounds(), std::vector<std::string>{"bsnd_money"});
  EXPECT_NE(S().m_goldLine.m_text.Find(InNumberFont("1250").c_str()), -1);
}

TEST_F(PlayerScreenItemsTest, TakeAndDropFirstSwitchTheShownInventory) {
  CItemType* potion = m_kit.Type("potion", kItemPotion, 0, "Potion");
  m_kit.Stow(potion, 0);
  m_kit.OpenOnPlayer();
  EXPECT_EQ(S().m_itemGrid.GetCount(), 0);
  // The player's own items are shown, so this command only switches to the container and the
  // potion stays where it is. Drop does the same in the other direction.
  m_kit.Command(CPlayerScreen::kTake);
  EXPECT_EQ(S().m_showingOther, 1);
  EXPECT_EQ(S().m_itemGrid.GetCount(), 1);
  EXPECT_EQ(m_kit.container.inventory.GetCount(), 1);
  m_kit.Command(CPlayerScreen::kDrop);
  EXPECT_EQ(S().m_showingOther, 0);
  EXPECT_EQ(m_kit.container.inventory.GetCount(), 1);
}

TEST_F(PlayerScreenItemsTest, WithoutAnotherInventoryTakeAndDropAreHiddenAndDoNothing) {
  CItemType* potion = m_kit.Type("potion", kItemPotion, 0, "Potion");
  m_kit.Carry(potion, 0);
  // Opened with no second inventory at all, so there is nowhere to take from or drop to.
  m_kit.Open(0, nullptr);
  EXPECT_EQ(S().m_showingOther, 0);
  EXPECT_FALSE(S().m_take.IsShown());
  EXPECT_FALSE(S().m_drop.IsShown());
  // Sent directly although the button is hidden, so the command itself must refuse as well.
  m_kit.Command(CPlayerScreen::kTake);
  EXPECT_EQ(S().m_showingOther, 0);
  m_kit.Command(CPlayerScreen::kDrop);
  EXPECT_EQ(P().m_inventory.GetCount(), 1);
  EXPECT_EQ(S().m_itemGrid.GetCount(), 1);
}

TEST_F(PlayerScreenItemsTest, ASecondTapWithinFourHundredMillisecondsTakes) {
  struct Case {
    uint32_t gap;
    bool takes;
  };
  // The second tap counts for gaps from 1 to 400 milliseconds, both included. A gap of 0 or of 401
  // leaves the potion where it is.
  const Case cases[] = {{0, false}, {1, true}, {400, true}, {401, false}};
  CItemType* potion = m_kit.Type("potion", kItemPotion, 0, "Potion");
  for (const Case& c : cases) {
    m_kit.container.inventory.Clear();
    m_kit.Stow(potion, 0);
    OpenOnOther();
    m_kit.TapEntry(0);
    // The host's clock is moved by hand, so the result does not depend on how fast the test runs.
    m_kit.Host().Advance(c.gap);
    m_kit.TapEntry(0);
    EXPECT_EQ(m_kit.container.inventory.GetCount(), c.takes ? 0 : 1) << c.gap;
    // Taken potions are removed, and the container is emptied at the top of the loop, so each case
    // starts with exactly one potion.
    P().m_inventory.Clear();
  }
}

TEST_F(PlayerScreenItemsTest, UseRefusesDuringAFightAndForUnusableTypes) {
  struct Case {
    uint8_t category;
    uint8_t subtype;
    bool fight;
    bool unusable;
    const char* text;  // null: nothing said
  };
  // A fight blocks books, alchemy, spellbooks and repair, each with its own words. It does not
  // block potions, so an unusable potion gets the "quaff" text even during a fight. Items without
  // a use say nothing, whatever the other flags are.
  const Case cases[] = {
      {kItemBook, 1, true, false, "You cannot read books when there might be immediate threat."},
      {kItemBook, 2, true, false, "You cannot read letters when there might be immediate threat."},
      {kItemBook, 3, true, false, "You cannot examine maps when there might be immediate threat."},
      {kItemBook, 4, true, false, "You cannot read anything when there might be immediate threat."},
      {kItemAlchemy, 0, true, false, "You cannot mix potions when there might be immediate threat."},
      {kItemMagic, 2, true, false, "You cannot read spellbooks when there might be immediate threat."},
      {kItemRepair, 0, true, false, "You cannot repair items when there might be immediate threat."},
      {kItemBook, 1, false, true, "You cannot read this book."},
      {kItemBook, 2, false, true, "You cannot read this letter."},
      {kItemBook, 3, false, true, "You cannot read this map."},
      {kItemAlchemy, 0, false, true, "You cannot use this item."},
      {kItemIngredient, 0, false, true, "You cannot eat this ingredient."},
      {kItemPotion, 0, false, true, "You cannot quaff this potion."},
      {kItemPotion, 0, true, true, "You cannot quaff this potion."},
      {kItemMagic, 2, false, true, "You cannot read this spellbook."},
      {kItemRepair, 0, false, true, "You cannot use this item."},
      {kItemPotion, 0, false, false, nullptr},
      {kItemMagic, 1, true, true, nullptr},
      {kItemWeapon, 2, true, true, nullptr},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    P().m_inventory.Clear();
    const std::string name = "thing" + std::to_string(n++);
    // The flag 0x10 on the type is what marks it as unusable.
    CItemType* type = m_kit.Type(name.c_str(), c.category, c.subtype, "Thing", c.unusable ? 0x10 : 0);
    m_kit.Carry(type, 0);
    // Any timer other than zero counts as a fight. It is set before the page is opened.
    m_kit.view.fightTimer = c.fight ? 5 : 0;
    m_kit.OpenOnPlayer();
    ASSERT_NE(Selected(), nullptr);
    m_kit.Command(CPlayerScreen::kUse);
    // No dialog may open in any of these cases, whether the use was refused or simply had nothing
    // to show.
    EXPECT_EQ(S().GetChild(), nullptr) << name;
    if (c.text) {
      EXPECT_EQ(m_kit.DescriptionBody(), c.text) << name;
      EXPECT_EQ(S().m_messagePending, 1) << name;
    } else {
      EXPECT_EQ(S().m_messagePending, 0) << name;
    }
  }
}

TEST_F(PlayerScreenItemsTest, ASkillBookTeachesOnce) {
  CItemType* book = m_kit.Type("swordbook", kItemBook, 1, "Sword Lore");
  // The book's effect adds 3 to skill 1, so one reading takes it from 10 to 13.
  CEffect* effect = m_kit.world.AddTypeEffect(book, 1, 3);
  effect->m_parameter = 1;
  const CSkill* skill = m_kit.Game()->m_skillTable.GetEntry(1);
  ASSERT_NE(skill, nullptr);
  // Sets the attribute that governs the skill. With 20 here, both 10 and 13 stay below twice its
  // value.
  P().m_attributes[skill->m_attribute] = 20;
  P().m_skills[1] = 10;
  m_kit.Carry(book, 0);
  m_kit.OpenOnPlayer();
  m_kit.Command(CPlayerScreen::kUse);
  EXPECT_EQ(S().m_page, CPlayerScreen::kBookPage);
  EXPECT_EQ(S().GetChild(), &S().m_bookReader);
  EXPECT_EQ(P().m_skills[1], 13);
  EXPECT_TRUE(P().KnowsItemName("swordbook"));
  EXPECT_EQ(S().m_bookReader.m_messageShown, 1);
  // The reader's close button brings the items page back.
  S().OnCommand(25);
  EXPECT_EQ(S().m_page, CPlayerScreen::kItemsPage);
  EXPECT_EQ(S().GetChild(), nullptr);
  // The second reading opens the book again but brings no message, and the skill stays at 13,
  // since the player now knows this book.
  m_kit.Command(CPlayerScreen::kUse);
  EXPECT_EQ(S().GetChild(), &S().m_bookReader);
  EXPECT_EQ(P().m_skills[1], 13);
  EXPECT_EQ(S().m_bookReader.m_messageShown, 0);
}

TEST_F(PlayerScreenItemsTest, AlchemyAndRepairItemsOpenTheirDialogsUntilTheyReportBack) {
  struct Case {
    uint8_t category;
    int32_t page;
  };
  // Both kinds of tool follow the same path: Use changes the page and makes the dialog the
  // screen's child, and the closing command undoes both.
  const Case cases[] = {{kItemAlchemy, CPlayerScreen::kAlchemyPage}, {kItemRepair, CPlayerScreen::kRepairPage}};
  for (const Case& c : cases) {
    P().m_inventory.Clear();
    CItemType* type = m_kit.Type(c.category == kItemAlchemy ? "still" : "hammer", c.category, 0, "Tool");
    m_kit.Carry(type, 300);
    m_kit.OpenOnPlayer();
    EXPECT_TRUE(S().m_use.IsShown());
    m_kit.Command(CPlayerScreen::kUse);
    EXPECT_EQ(S().m_page, c.page);
    CScreen* dialog = c.category == kItemAlchemy ? static_cast<CScreen*>(&S().m_alchemyDialog)
                                                 : static_cast<CScreen*>(&S().m_repairDialog);
    EXPECT_EQ(S().GetChild(), dialog);
    // Other commands wait for the dialog.
    S().OnCommand(CPlayerScreen::kTake);
    EXPECT_EQ(S().GetChild(), dialog);
    // The report that ends the dialog. The items page must come back and ask to be drawn again,
    // because the dialog was shown over it.
    S().OnCommand(CPlayerScreen::kToolDialogClosed);
    EXPECT_EQ(S().m_page, CPlayerScreen::kItemsPage);
    EXPECT_EQ(S().GetChild(), nullptr);
    EXPECT_TRUE(S().IsInvalid());
  }
}

TEST_F(PlayerScreenItemsTest, ASpellbookTeachesItsSpellOnceWhereThePlayerMayLearnIt) {
  struct Case {
    uint8_t race;
    uint8_t school;
    bool known;
    const char* text;
  };
  // Race 1 is refused school 1 and race 0 is refused school 5. Both cases with school 2 are
  // allowed and differ only in whether the spell is known beforehand.
  const Case cases[] = {
      {1, 1, false, "You can't learn Heal Magic spells, because you're undead."},
      {0, 5, false, "You can't learn Undead Magic spells, because you aren't undead."},
      {0, 2, true, "You already know this spell."},
      {0, 2, false, "You learn the Fire Bolt spell."},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    P().m_inventory.Clear();
    P().m_race = c.race;
    // Spells and books are known by name and the player is not reset between cases, so each case
    // needs new names.
    const std::string name = "spell" + std::to_string(n);
    const std::string bookName = "spellbook" + std::to_string(n++);
    CSpell* spell = m_kit.world.AddSpell(name.c_str(), c.school, "Fire Bolt");
    if (c.known) m_kit.world.Know(spell);
    CItemType* book = m_kit.Type(bookName.c_str(), kItemMagic, 2, "Spellbook");
    CEffect* effect = m_kit.world.AddTypeEffect(book, 1, 0);
    // The type's effect names the spell that the book teaches.
    effect->m_targetName = DuplicateText(name.c_str());
    m_kit.Carry(book, 0);
    m_kit.OpenOnPlayer();
    m_kit.Command(CPlayerScreen::kUse);
    ASSERT_EQ(S().GetChild(), &S().m_bookReader) << c.text;
    EXPECT_EQ(S().m_bookReader.m_kind, CBookDialog::kBookOwnFrame);
    EXPECT_EQ(S().m_bookReader.m_messageShown, 1) << c.text;
    EXPECT_EQ(ReaderMessage(), c.text);
    // The book counts as known even where the spell was refused, and a second reading shows no
    // message in those cases too.
    EXPECT_TRUE(P().KnowsItemName(bookName.c_str()));
    // Afterwards the spell is known if it was before or could be learned, which holds for school 2
    // and for neither refused case.
    EXPECT_EQ(P().KnowsSpell(name.c_str()), c.known || c.school == 2) << c.text;
    S().OnCommand(CBookDialog::kClose);
    // Read again, the book only shows its text.
    m_kit.Command(CPlayerScreen::kUse);
    EXPECT_EQ(S().m_bookReader.m_messageShown, 0) << c.text;
    S().OnCommand(CBookDialog::kClose);
  }
}

TEST_F(PlayerScreenItemsTest, TheUseButtonShowsWhatUseDoes) {
  struct Case {
    uint8_t category;
    uint8_t subtype;
    CInterfaceRole role;
    bool shown;
  };
  // Letters and maps share one picture, as do books and spellbooks. For the items without a button
  // the role is only a placeholder and is not compared.
  const Case cases[] = {
      {kItemBook, 1, CInterfaceRole::UseRead, true},    {kItemMagic, 2, CInterfaceRole::UseRead, true},
      {kItemBook, 2, CInterfaceRole::UseLetter, true},  {kItemBook, 3, CInterfaceRole::UseLetter, true},
      {kItemAlchemy, 0, CInterfaceRole::UseMix, true},  {kItemRepair, 0, CInterfaceRole::UseRepair, true},
      {kItemPotion, 0, CInterfaceRole::UseRead, false}, {kItemMagic, 1, CInterfaceRole::UseRead, false},
  };
  m_kit.Host().FillPictures();
  int32_t n = 0;
  for (const Case& c : cases) {
    P().m_inventory.Clear();
    m_kit.Carry(m_kit.Type(("use" + std::to_string(n++)).c_str(), c.category, c.subtype, "Thing"), 0);
    m_kit.OpenOnPlayer();
    EXPECT_EQ(S().m_use.IsShown(), c.shown) << n;
    if (c.shown) {
      EXPECT_EQ(S().m_use.m_pictures[0], m_kit.Game()->GetInterfacePicture(c.role)) << n;
    }
  }
  // Never on the other inventory.
  m_kit.Stow(m_kit.Type("letter", kItemBook, 2, "Letter"), 0);
  m_kit.Open(0, &m_kit.container.inventory);
  EXPECT_FALSE(S().m_use.IsShown());
}

TEST_F(PlayerScreenItemsTest, EquipMessagesFollowTheDescriptionMode) {
  CItemType* quiver = m_kit.Type("quiver", kItemWeapon, 11, "Quiver");
  CItemInstance* item = m_kit.Carry(quiver, 10);
  m_kit.OpenOnPlayer();
  m_kit.Command(CPlayerScreen::kCompactView);
  // Selects the quiver by its pointer, so the key below acts on this item whatever entry the page
  // had selected.
  S().m_itemGrid.SelectItem(item);
  // Key 3006 equips the selected item or, if it is worn, takes it off. Compact mode uses the short
  // "Selected:" and "Removed:" forms, full mode whole sentences.
  m_kit.Host().Key(3006);
  EXPECT_TRUE(P().IsEquipped(item));
  EXPECT_EQ(m_kit.DescriptionBody(), "Selected: Quiver.");
  m_kit.Host().Key(3006);
  EXPECT_FALSE(P().IsEquipped(item));
  EXPECT_EQ(m_kit.DescriptionBody().rfind("Removed: ", 0), 0u);
  m_kit.Command(CPlayerScreen::kFullView);
  m_kit.Host().Key(3006);
  EXPECT_EQ(m_kit.DescriptionBody().rfind("You have selected ", 0), 0u);
}

TEST_F(PlayerScreenItemsTest, ASpellbookAloneEnablesTheBooksCategory) {
  CItemType* spellbook = m_kit.Type("firebook", kItemMagic, 2, "Fire Book");
  m_kit.Carry(spellbook, 0);
  m_kit.OpenOnPlayer();
  // Enabled are 0 for all items, 4 for books and 7 for magic: a spellbook counts in both of the
  // last two. The indexes follow the order of the roles in the next test.
  const bool expected[CPlayerScreen::kCategoryCount] = {true, false, false, false, true, false, false, true, false};
  for (int32_t c = 0; c < CPlayerScreen::kCategoryCount; ++c) {
    EXPECT_EQ(S().m_categories[c].IsEnabled(), expected[c]) << c;
  }
  // A category's command is the first one plus its index.
  m_kit.Command(CPlayerScreen::kCategoryFirst + 4);
  EXPECT_EQ(S().m_itemGrid.GetCount(), 1);
  EXPECT_TRUE(S().m_categories[4].IsChecked());
  EXPECT_FALSE(S().m_categories[0].IsChecked());
}

// Each category button shows its own picture set.
TEST_F(PlayerScreenItemsTest, CategoryButtonsShowTheirOwnPictures) {
  const CInterfaceRole roles[CPlayerScreen::kCategoryCount] = {
      CInterfaceRole::ItemCategoryAllSet,     CInterfaceRole::ItemCategoryWeaponsSet,
      CInterfaceRole::ItemCategoryArmourSet,  CInterfaceRole::ItemCategoryAccessoriesSet,
      CInterfaceRole::ItemCategoryBooksSet,   CInterfaceRole::ItemCategoryAlchemySet,
      CInterfaceRole::ItemCategoryPotionsSet, CInterfaceRole::ItemCategoryMagicSet,
      CInterfaceRole::ItemCategoryOtherSet,
  };
  m_kit.Host().FillPictures();
  m_kit.OpenOnPlayer();
  for (int32_t c = 0; c < CPlayerScreen::kCategoryCount; ++c) {
    EXPECT_EQ(S().m_categories[c].m_pictures[0], m_kit.Game()->GetInterfacePicture(roles[c])) << c;
    // The first check compares the picture assigned to the button; this one finds the role's
    // colour on the screen, so the button was really drawn.
    EXPECT_GT(m_kit.Host().Count(CScreenHost::RoleColour(roles[c])), 0) << c;
  }
}

TEST_F(PlayerScreenItemsTest, EquippingChoosesTheHandOrAsks) {
  CItemType* shortSword = m_kit.Type("shortsword", kItemWeapon, 1, "Short Sword");
  CItemType* longSword = m_kit.Type("longsword", kItemWeapon, 2, "Long Sword");
  CItemType* bow = m_kit.Type("longbow", kItemWeapon, 10, "Long Bow");
  CItemType* shield = m_kit.Type("shield", kItemLightArmour, 1, "Shield");
  struct Case {
    const char* name;
    CItemType* main;   // worn in the main hand first
    CItemType* off;    // in the off hand
    CItemType* equip;  // then equipped from the grid
    int32_t slot;      // where it goes; 0: the question
  };
  // The first free hand is used: the main hand, then the off hand beside a long sword. A held bow
  // takes both hands in effect, so a sword replaces it and a shield puts it away. With a sword and
  // a shield held there is no free hand, and the page asks.
  const Case cases[] = {
      {"empty hands", nullptr, nullptr, shortSword, CPlayer::kSlotMainHand},
      {"long sword held", longSword, nullptr, shortSword, CPlayer::kSlotOffHand},
      {"bow held", bow, nullptr, shortSword, CPlayer::kSlotMainHand},
      {"both hands full", longSword, shield, shortSword, 0},
      {"shield with a bow", bow, nullptr, shield, CPlayer::kSlotOffHand},
  };
  for (const Case& c : cases) {
    P().m_inventory.Clear();
    // The slots keep pointing at items of the inventory that was just cleared, so they are emptied
    // before the next case equips anything.
    for (CItemInstance*& worn : P().m_equipment) worn = nullptr;
    if (c.main) P().EquipItem(m_kit.Carry(c.main, 800), 0);
    // The second argument picks the hand: 0 for the main hand, 1 for the off hand.
    if (c.off) P().EquipItem(m_kit.Carry(c.off, 800), 1);
    // The value has to be above zero, since a weapon with 0 counts as broken and would not be
    // wielded.
    CItemInstance* item = m_kit.Carry(c.equip, 800);
    m_kit.OpenOnPlayer();
    S().m_itemGrid.SelectItem(item);
    m_kit.Host().Key(3006);
    if (c.slot == 0) {
      EXPECT_EQ(S().m_page, CPlayerScreen::kHandPage) << c.name;
      EXPECT_EQ(S().GetChild(), &S().m_itemsMessageBox) << c.name;
      // Nothing is equipped until the question is answered; the answer for the left hand then uses
      // the off hand slot.
      EXPECT_FALSE(P().IsEquipped(item)) << c.name;
      S().OnCommand(CMessageBox::kLeft);
      EXPECT_EQ(P().m_equipment[CPlayer::kSlotOffHand], item) << c.name;
      EXPECT_EQ(S().m_page, CPlayerScreen::kItemsPage);
      EXPECT_EQ(S().GetChild(), nullptr);
      EXPECT_NE(m_kit.DescriptionBody().find(" in your left hand."), std::string::npos);
    } else {
      EXPECT_EQ(P().m_equipment[c.slot], item) << c.name;
    }
    // A shield puts the bow away.
    if (c.equip == shield) {
      EXPECT_EQ(P().m_equipment[CPlayer::kSlotMainHand], nullptr);
    }
  }
  EXPECT_EQ(m_kit.Host().Sounds().back(), "bsnd_wear");
}

// With both ring slots taken, the third ring replaces the one on the hand the answer names: left
// is the second slot, right the first.
TEST_F(PlayerScreenItemsTest, AThirdRingAsksAndTheAnswerChoosesTheSlot) {
  struct Case {
    uint32_t answer;
    int32_t slot;
    const char* hand;
  };
  const Case cases[] = {{CMessageBox::kLeft, CPlayer::kSlotSecondRing, " in your left hand."},
                        {CMessageBox::kRight, CPlayer::kSlotRing, " in your right hand."}};
  CItemType* ring = m_kit.Type("ring", kItemAccessory, 2, "Ring");
  for (const Case& c : cases) {
    P().m_inventory.Clear();
    for (CItemInstance*& worn : P().m_equipment) worn = nullptr;
    // The arguments 0 and 1 fill the two ring slots in turn, so the third ring finds none free.
    P().EquipItem(m_kit.Carry(ring, 0), 0);
    P().EquipItem(m_kit.Carry(ring, 0), 1);
    CItemInstance* third = m_kit.Carry(ring, 0);
    m_kit.OpenOnPlayer();
    S().m_itemGrid.SelectItem(third);
    m_kit.Host().Key(3006);
    ASSERT_EQ(S().m_page, CPlayerScreen::kHandPage);
    EXPECT_EQ(S().GetChild(), &S().m_itemsMessageBox);
    S().OnCommand(static_cast<int32_t>(c.answer));
    EXPECT_EQ(P().m_equipment[c.slot], third) << c.hand;
    const std::string body = m_kit.DescriptionBody();
    // The whole message is attached to the checks, so a failure shows which words were used.
    EXPECT_EQ(body.rfind("You have wielded ", 0), 0u) << body;
    EXPECT_NE(body.find(c.hand), std::string::npos) << body;
    EXPECT_EQ(S().GetChild(), nullptr);
  }
}

TEST_F(PlayerScreenItemsTest, DuringAFightOnlyWeaponsAndShieldsChange) {
  CItemType* helmet = m_kit.Type("helmet", kItemLightArmour, 3, "Helmet");
  CItemType* sword = m_kit.Type("sword", kItemWeapon, 2, "Sword");
  CItemInstance* worn = m_kit.Carry(helmet, 500);
  P().EquipItem(worn, 0);
  CItemInstance* blade = m_kit.Carry(sword, 500);
  // Set before the page opens and kept for both attempts: the helmet must stay on, while the sword
  // may still be wielded.
  m_kit.view.fightTimer = 1;
  m_kit.OpenOnPlayer();
  S().m_itemGrid.SelectItem(worn);
  m_kit.Host().Key(3006);
  EXPECT_TRUE(P().IsEquipped(worn));
  EXPECT_EQ(m_kit.DescriptionBody(),
            "You cannot equip or remove anything (except weapons and shields) when there might be immediate threat.");
  S().m_itemGrid.SelectItem(blade);
  m_kit.Host().Key(3006);
  EXPECT_TRUE(P().IsEquipped(blade));
}

TEST_F(PlayerScreenItemsTest, ABrokenWeaponIsNotWieldedAndAWornItemComesOff) {
  CItemType* sword = m_kit.Type("sword", kItemWeapon, 2, "Sword");
  // A value of 0 makes the sword broken. It can still be carried and selected, but equipping it
  // only gives the message.
  CItemInstance* broken = m_kit.Carry(sword, 0);
  m_kit.OpenOnPlayer();
  S().m_itemGrid.SelectItem(broken);
  m_kit.Host().Key(3006);
  EXPECT_FALSE(P().IsEquipped(broken));
  EXPECT_EQ(m_kit.DescriptionBody(), "This item is broken - you cannot wield it.");
  // Repaired by hand and wielded directly on the player, so the same key now has to take the sword
  // off.
  broken->m_value = 900;
  P().EquipItem(broken, 0);
  m_kit.OpenOnPlayer();
  S().m_itemGrid.SelectItem(broken);
  m_kit.Host().Key(3006);
  EXPECT_FALSE(P().IsEquipped(broken));
  EXPECT_EQ(m_kit.DescriptionBody().rfind("You have removed ", 0), 0u);
}

TEST_F(PlayerScreenItemsTest, TheDescriptionModesMoveTheBoxAndTheButtons) {
  CItemType* sword = m_kit.Type("sword", kItemWeapon, 2, "Sword");
  m_kit.Carry(sword, 500);
  m_kit.OpenOnPlayer();
  // Full description is the initial mode: the box covers the equipment grid.
  EXPECT_FALSE(S().m_equipmentGrid.IsShown());
  EXPECT_TRUE(S().m_compactViewButton.IsShown());
  EXPECT_FALSE(S().m_fullViewButton.IsShown());
  EXPECT_EQ(S().m_itemDescription.m_y, 74);
  // In full mode the box reaches from 74 down to 286, a height of 212. It starts 132 higher than
  // the compact box at 206 and so lies over the equipment grid.
  EXPECT_EQ(S().m_itemDescription.m_h, 206 + 80 - 74);
  EXPECT_EQ(m_kit.DescriptionTitle(), "Sword");
  EXPECT_FALSE(m_kit.DescriptionBody().empty());
  m_kit.Command(CPlayerScreen::kCompactView);
  EXPECT_EQ(S().m_fullDescription, 0);
  EXPECT_TRUE(S().m_equipmentGrid.IsShown());
  EXPECT_TRUE(S().m_fullViewButton.IsShown());
  EXPECT_EQ(S().m_itemDescription.m_y, 206);
  EXPECT_EQ(m_kit.DescriptionTitle(), "Sword");
  // Compact mode keeps the item's title but leaves the body empty, so the scroll button has
  // nothing to do and is hidden.
  EXPECT_EQ(m_kit.DescriptionBody(), "");
  EXPECT_FALSE(S().m_descriptionUp.IsShown());
}

TEST_F(PlayerScreenItemsTest, AnEquipmentSlotTapSelectsWhatItHolds) {
  CItemType* potion = m_kit.Type("potion", kItemPotion, 0, "Potion");
  CItemType* helmet = m_kit.Type("helmet", kItemLightArmour, 3, "Helmet");
  m_kit.Carry(potion, 0);
  CItemInstance* worn = m_kit.Carry(helmet, 500);
  P().EquipItem(worn, 0);
  // Slots count from 1 up to and including kEquipmentSlotCount. The loop tests the bound before it
  // reads the slot, and the ASSERT below reports a helmet that was found in none.
  int32_t slot = 1;
  while (slot <= CPlayer::kEquipmentSlotCount && P().m_equipment[slot] != worn) ++slot;
  ASSERT_LE(slot, CPlayer::kEquipmentSlotCount);
  m_kit.OpenOnPlayer();
  // Sets the slot as a tap on the grid would and then sends the grid's command.
  S().m_equipmentGrid.m_selectedSlot = slot;
  m_kit.Command(CPlayerScreen::kEquipment);
  // The page changes to the armour category, where the helmet is listed, and selects it there; the
  // potion that was carried first must not be chosen.
  EXPECT_EQ(S().m_itemCategory, 2);
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->item, worn);
}

TEST_F(PlayerScreenItemsTest, ThePageDrawsAndTakesInputWithAndWithoutPictures) {
  CItemType* sword = m_kit.Type("sword", kItemWeapon, 2, "Sword");
  CItemType* book = m_kit.Type("book", kItemBook, 1, "Book");
  // Thirty items with the values 100 to 129, swords and books in turn. Different conditions keep
  // the swords apart, which gives the grid's next and previous commands more to move through.
  for (int32_t i = 0; i < 30; ++i) m_kit.Carry(i % 2 ? sword : book, static_cast<uint16_t>(100 + i));
  m_kit.Stow(book, 0);
  // Runs without pictures first, because the loop has no way to remove them once they are filled
  // in.
  for (bool filled : {false, true}) {
    if (filled) m_kit.Host().FillPictures();
    for (int32_t profile : {4, 0, 5, 9, 12, 16}) {
      m_kit.Host().SetProfile(profile);
      m_kit.OpenOnPlayer();
      S().Draw();
      m_kit.TapEntry(0);
      m_kit.Command(CPlayerScreen::kGridNext);
      m_kit.Command(CPlayerScreen::kGridPrevious);
      m_kit.Command(CPlayerScreen::kDescriptionDown);
      m_kit.Command(CPlayerScreen::kFullView);
      // The player's items are shown at this point, so this only switches to the container, and
      // the drop further down switches back.
      m_kit.Command(CPlayerScreen::kTake);
      m_kit.TapEntry(0);
      m_kit.Command(CPlayerScreen::kDrop);
      // Walks through the tabs by counting up, so the tab commands from kTabItems to kTabSpells
      // must stay consecutive.
      for (int32_t tab = CPlayerScreen::kTabItems; tab <= CPlayerScreen::kTabSpells; ++tab) m_kit.Command(tab);
      S().Draw();
    }
  }
  // The loop ended on profile 16. The last check returns to 4 with the pictures still filled and
  // looks for the colour of the items tab on the screen.
  m_kit.Host().SetProfile(4);
  m_kit.OpenOnPlayer();
  S().Draw();
  EXPECT_GT(m_kit.Host().Count(CScreenHost::RoleColour(CInterfaceRole::PlayerTabItems)), 0);
}

}  // namespace
