/*
 * Drives the enchant dialog by sending it the commands its buttons stand for, and checks the
 * working entries, the messages, the price and storage figures and what reaches the item. An entry
 * travels from Add through a child dialog's Ok into the working list, and from there into the item
 * on the enchant dialog's own Ok. A recording parent shows the outcome: 25 for Ok, 26 for Cancel.
 * The shared fixture attaches the dialog to the game before it is opened, and a message has to be
 * dismissed with command 1 before the dialog goes on.
 */
#include "ui/dialogs/EnchantDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Inventory.h"
#include "support/DialogWorld.h"
#include "support/MessageLines.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/Effect.h"

namespace {

// Layout 26 belongs to the enchant dialog itself. Layouts 24 and 23 serve the effect and spell
// dialogs it opens as children, reduced here to a few controls.
const std::vector<CHostLayout> kLayouts = {
    {26,
     240,
     200,
     {{19, 0, 0, 240, 200},    {569, 4, 4, 232, 60},    {570, 4, 70, 232, 90},   {16, 10, 2, 200, 12},
      {280, 10, 16, 40, 10},   {277, 50, 16, 150, 10},  {249, 10, 28, 120, 10},  {250, 130, 28, 60, 10},
      {284, 10, 40, 50, 10},   {285, 60, 40, 50, 10},   {286, 120, 40, 50, 10},  {22, 170, 40, 50, 10},
      {255, 10, 72, 100, 10},  {257, 10, 84, 160, 70},  {281, 180, 84, 50, 16},  {282, 180, 104, 50, 16},
      {283, 180, 124, 50, 16}, {25, 50, 170, 40, 20},   {26, 150, 170, 40, 20}},
     {}},
    {24, 200, 200, {{257, 10, 40, 90, 40}, {270, 110, 40, 70, 40}, {258, 52, 90, 26, 10}}, {}},
    {23, 200, 200, {{215, 10, 28, 120, 40}, {239, 62, 80, 26, 10}, {240, 62, 96, 26, 10}}, {}},
};

class EnchantDialogTest : public ::testing::Test {
 protected:
  // The capacity of 400 lies below the default storage of 1000 passed by Open, so the item sets
  // the limit unless a test passes less. A price factor of 20 makes an enchanter charge twice the
  // value of the entries.
  EnchantDialogTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    m_armour = m_world.AddType("mail", kItemHeavyArmour, 0, "Chain mail");
    m_armour->m_enchantCapacity = 400;
    m_item = m_world.Carry(m_armour, 50);
    m_enchanter.m_priceFactor = 20;
  }
  // Works on whatever m_item points to at that moment, so a test for another kind of item replaces
  // m_item first. A null enchanter means the player enchants by their own power.
  void Open(const CNpc* enchanter, int32_t storage = 1000) {
    m_dialog.Open(enchanter, m_item, storage);
    m_parent.OpenChild(&m_dialog);
  }
  // Adds an entry through the effect dialog.
  void AddEffect(uint8_t type, int16_t value) {
    // Selecting a type moves only the highlight; the kTypeList command makes the entry dialog
    // adopt it. The value is then written straight into that dialog's working copy instead of
    // being stepped there with the buttons, and kOk hands the result to the enchant dialog. The
    // ASSERT leaves just this helper, not the calling test.
    m_dialog.OnCommand(CEnchantDialog::kAdd);
    ASSERT_EQ(m_dialog.GetChild(), &m_dialog.m_effectDialog);
    CEnchantEffectDialog& entry = m_dialog.m_effectDialog;
    entry.m_types.SelectByValue(type);
    entry.OnCommand(CEnchantEffectDialog::kTypeList);
    entry.m_effect->m_baseValue = value;
    entry.OnCommand(CEnchantEffectDialog::kOk);
  }
  // Returns the types in list order, so a comparison also catches an entry put back at the wrong
  // index.
  std::vector<int32_t> Types() const {
    std::vector<int32_t> types;
    for (int32_t i = 0; i < m_dialog.m_effects->GetEffectCount(); ++i) {
      types.push_back(m_dialog.m_effects->GetEffect(i)->m_type);
    }
    return types;
  }

  // Stays the first member: the ones below take it in their initialisers, and members are built in
  // declaration order and destroyed in reverse.
  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_parent{&m_host, "select"};
  CDialogWorld m_world{m_host.Game()};
  CNpc m_enchanter;
  CItemType* m_armour = nullptr;
  CItemInstance* m_item = nullptr;
  CEnchantDialog m_dialog;
};

// All cases share one item and one dialog. The successful case has to come last, because it gives
// the item effects while the cases before it expect m_effects to be null.
TEST_F(EnchantDialogTest, OkRefusesInOrderAndHandsTheListToTheItem) {
  struct Case {
    const char* what;
    bool enchanter;
    uint32_t gold;
    int32_t storage;
    std::vector<uint8_t> types;
    std::string message;  // empty: 25 at once
    int32_t state;
  };
  // The refusals are told apart by breaking two conditions at once. With no gold and no storage an
  // enchanter complains about gold, so that check runs first; with a null enchanter the same
  // shortage yields the storage message, so gold isn't looked at.
  const Case cases[] = {
      {"no entries", true, 0, 1000, {}, "", CEnchantDialog::kIdle},
      {"too little gold before storage", true, 0, 0, {5}, "You don't have enough gold.", CEnchantDialog::kMessage},
      {"storage", true, 1000000, 0, {5}, "There isn't enough available storage for this enchantment.",
       CEnchantDialog::kMessage},
      {"no gold check by own power", false, 0, 0, {5},
       "There isn't enough available storage for this enchantment.", CEnchantDialog::kMessage},
      {"hp and unholy", false, 0, 1000, {5, 8},
       "The item cannot contain both fortify hp and fortify unholy enchantments.", CEnchantDialog::kMessage},
      {"own power", false, 0, 1000, {5, 10}, "The enchanting was successful.", CEnchantDialog::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_parent.m_commands.clear();
    m_host->m_player.m_gold = c.gold;
    Open(c.enchanter ? &m_enchanter : nullptr, c.storage);
    for (uint8_t type : c.types) AddEffect(type, 10);
    EXPECT_EQ(Types(), std::vector<int32_t>(c.types.begin(), c.types.end()));
    // Emptied so that the comparison below sees just what this Ok writes.
    m_dialog.m_messageText.Clear();
    m_dialog.OnCommand(CEnchantDialog::kOk);
    EXPECT_EQ(m_dialog.m_state, c.state);
    EXPECT_EQ(MessageLines(m_dialog.m_messageText), c.message);
    // With no entries, Ok reports 25 to the parent without a message and gives the item no effect
    // list.
    if (c.message.empty()) {
      EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{25});
      EXPECT_EQ(m_item->m_effects, nullptr);
      continue;
    }
    EXPECT_EQ(m_dialog.GetChild(), &m_dialog.m_messageBox);
    EXPECT_TRUE(m_parent.m_commands.empty());
    // Command 1 dismisses the message box. Until then the parent has heard nothing, even when the
    // enchanting succeeded.
    m_dialog.OnCommand(1);
    EXPECT_EQ(m_dialog.m_state, CEnchantDialog::kIdle);
    EXPECT_EQ(m_dialog.GetChild(), nullptr);
    if (c.state == CEnchantDialog::kDone) {
      EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{25});
      ASSERT_NE(m_item->m_effects, nullptr);
      EXPECT_EQ(m_item->m_effects->GetEffectCount(), 2);
    } else {
      // A refusal keeps the entries.
      EXPECT_TRUE(m_parent.m_commands.empty());
      EXPECT_EQ(Types(), std::vector<int32_t>(c.types.begin(), c.types.end()));
      EXPECT_EQ(m_item->m_effects, nullptr);
    }
    m_parent.CloseChild();
  }
}

TEST_F(EnchantDialogTest, AnEnchanterTakesThePriceFactorInGold) {
  Open(&m_enchanter);
  EXPECT_TRUE(m_dialog.m_priceValue.IsShown());
  AddEffect(5, 10);
  ASSERT_GT(m_dialog.m_effects->m_value, 0);
  // Factor 20 doubles the value: entries worth 50 would cost 100. The check above rules out a
  // value of zero, with which price and payment would prove nothing.
  const int32_t price = m_dialog.m_effects->m_value * 2;
  EXPECT_EQ(m_dialog.m_price, price);
  // Seven more than the price, so that exactly 7 must remain after paying.
  m_host->m_player.m_gold = static_cast<uint32_t>(price) + 7;
  m_dialog.OnCommand(CEnchantDialog::kOk);
  EXPECT_EQ(m_dialog.m_state, CEnchantDialog::kDone);
  EXPECT_EQ(m_host->m_player.m_gold, 7u);
  CStr amount;
  // The expected text is built with the game's own number formatter, so it holds whatever price
  // the entry works out to.
  FormatShortNumber(static_cast<uint32_t>(price), &amount);
  EXPECT_EQ(MessageLines(m_dialog.m_messageText),
            std::string("The enchanting was successful. You pay ") + amount.GetText() + " gold.");
  // Without an enchanter the price stays hidden.
  m_dialog.OnCommand(1);
  m_parent.CloseChild();
  Open(nullptr);
  EXPECT_FALSE(m_dialog.m_priceValue.IsShown());
  EXPECT_FALSE(m_dialog.m_gold.IsShown());
}

// The maximum is the smaller of the allowance passed in and the item's capacity: 30 against 400
// gives 30, and 100000 against 400 gives 400.
TEST_F(EnchantDialogTest, StorageIsTheSmallerAllowanceLessWhatTheEntriesNeed) {
  Open(nullptr, 30);
  EXPECT_EQ(m_dialog.m_maximum, 30);
  EXPECT_EQ(m_dialog.m_available, 30);
  AddEffect(5, 100);
  int64_t storage = 0, price = 0;
  m_dialog.m_effects->ComputeEnchantCost(m_host.Game(), m_dialog.m_context, &storage, &price);
  // The need is computed afresh from the same entries and context. The expected figure is the
  // plain difference, without a floor at zero.
  EXPECT_EQ(m_dialog.m_available, 30 - storage);
  // The item's capacity caps a larger allowance.
  m_parent.CloseChild();
  Open(nullptr, 100000);
  EXPECT_EQ(m_dialog.m_maximum, 400);
}

TEST_F(EnchantDialogTest, ModifyThenCancelPutsTheEntryBackAtItsIndex) {
  Open(nullptr);
  AddEffect(5, 10);
  AddEffect(10, 11);
  AddEffect(20, 12);
  // The address is kept to prove that Cancel puts back the very same object, not an equal copy.
  const CEffect* middle = m_dialog.m_effects->GetEffect(1);
  m_dialog.m_list.Select(1);
  m_dialog.OnCommand(CEnchantDialog::kModify);
  ASSERT_EQ(m_dialog.GetChild(), &m_dialog.m_effectDialog);
  // Modify takes the entry out of the list while it is being edited, so both ways out of the entry
  // dialog must insert something at index 1 again.
  EXPECT_EQ(Types(), (std::vector<int32_t>{5, 20}));
  // This edit goes to the entry dialog's copy; after Cancel the original must still read 11.
  m_dialog.m_effectDialog.m_effect->m_baseValue = 55;
  m_dialog.m_effectDialog.OnCommand(CEnchantEffectDialog::kCancel);
  EXPECT_EQ(Types(), (std::vector<int32_t>{5, 10, 20}));
  EXPECT_EQ(m_dialog.m_effects->GetEffect(1), middle);
  EXPECT_EQ(middle->m_baseValue, 11);
  // Modify then Ok takes the change at the same index.
  m_dialog.m_list.Select(1);
  m_dialog.OnCommand(CEnchantDialog::kModify);
  m_dialog.m_effectDialog.m_effect->m_baseValue = 55;
  m_dialog.m_effectDialog.OnCommand(CEnchantEffectDialog::kOk);
  EXPECT_EQ(Types(), (std::vector<int32_t>{5, 10, 20}));
  EXPECT_EQ(m_dialog.m_effects->GetEffect(1)->m_baseValue, 55);
  EXPECT_EQ(m_dialog.m_list.GetItemCount(), 3);
  // Remove deletes at once.
  m_dialog.m_list.Select(0);
  m_dialog.OnCommand(CEnchantDialog::kRemove);
  EXPECT_EQ(Types(), (std::vector<int32_t>{10, 20}));
}

TEST_F(EnchantDialogTest, AddThenCancelReopenAndDestroyLeaveNothingBehind) {
  // The entry dialog owns its copy and the enchant dialog copies from it: the
  // sanitizers catch a copy freed twice or never.
  CItemType* scroll = m_world.AddType("scroll", kItemMagic, 1, "Scroll");
  scroll->m_enchantCapacity = 100;
  // The spell must be known, otherwise the spell dialog has nothing to choose and its Ok acts as a
  // cancel.
  m_world.Know(m_world.AddSpell("fire", 1, "Fire bolt"));
  m_item = m_world.Carry(scroll, 0);
  {
    // A local dialog, so that its destructor runs inside the test, before the item is looked at
    // for the last time.
    CEnchantDialog dialog;
    dialog.Attach(m_host.Game());
    dialog.Open(nullptr, m_item, 100);
    m_parent.OpenChild(&dialog);
    dialog.OnCommand(CEnchantDialog::kAdd);
    ASSERT_EQ(dialog.GetChild(), &dialog.m_spellDialog);
    dialog.m_spellDialog.OnCommand(CEnchantSpellDialog::kCancel);
    EXPECT_EQ(dialog.m_effects->GetEffectCount(), 0);
    dialog.OnCommand(CEnchantDialog::kAdd);
    dialog.m_spellDialog.OnCommand(CEnchantSpellDialog::kOk);
    ASSERT_EQ(dialog.m_effects->GetEffectCount(), 1);
    EXPECT_STREQ(dialog.m_effects->GetEffect(0)->m_targetName, "fire");
    // Compares addresses, not text: both sides say "fire", but each must own its own buffer, or
    // one name would be freed twice.
    EXPECT_NE(dialog.m_effects->GetEffect(0)->m_targetName, dialog.m_spellDialog.GetEffect()->m_targetName);
    dialog.m_list.Select(0);
    dialog.OnCommand(CEnchantDialog::kModify);
    // Opened again in the middle of a Modify, when the entry is out of the list and has been
    // handed back by neither Ok nor Cancel. It must still be released once.
    dialog.Open(nullptr, m_item, 100);
    m_parent.CloseChild();
  }
  EXPECT_EQ(m_item->m_effects, nullptr);
}

TEST_F(EnchantDialogTest, ASecondWandOrScrollSpellIsRefusedBeforeAnyEntryDialog) {
  struct Case {
    uint8_t subtype;
    const char* message;
  };
  const Case cases[] = {{4, "A wand cannot contain more than one spell."},
                        {1, "A scroll cannot contain more thane one spell."}};
  m_world.Know(m_world.AddSpell("fire", 1, "Fire bolt"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The message doubles as the type's name, which gives each case a type of its own.
    CItemType* type = m_world.AddType(c.message, kItemMagic, c.subtype, "Magic");
    type->m_enchantCapacity = 100;
    m_item = m_world.Carry(type, 0);
    Open(nullptr);
    m_dialog.OnCommand(CEnchantDialog::kAdd);
    m_dialog.m_spellDialog.OnCommand(CEnchantSpellDialog::kOk);
    ASSERT_EQ(m_dialog.m_effects->GetEffectCount(), 1);
    m_dialog.m_messageText.Clear();
    m_dialog.m_spellDialog.m_effect->m_baseValue = 77;
    m_dialog.OnCommand(CEnchantDialog::kAdd);
    EXPECT_EQ(m_dialog.GetChild(), &m_dialog.m_messageBox);
    EXPECT_EQ(m_dialog.m_state, CEnchantDialog::kMessage);
    EXPECT_EQ(MessageLines(m_dialog.m_messageText), c.message);
    m_dialog.OnCommand(1);
    // Modifying the single spell is allowed.
    m_dialog.m_list.Select(0);
    // Modify removes the spell from the list before editing, so the limit of one spell doesn't
    // stand in its way.
    m_dialog.OnCommand(CEnchantDialog::kModify);
    EXPECT_EQ(m_dialog.GetChild(), &m_dialog.m_spellDialog);
    m_dialog.m_spellDialog.m_effect->m_baseValue = 6;
    m_dialog.m_spellDialog.OnCommand(CEnchantSpellDialog::kOk);
    m_dialog.OnCommand(CEnchantDialog::kOk);
    ASSERT_NE(m_item->m_effects, nullptr);
    // A wand's charges become the spell's first value.
    EXPECT_EQ(m_item->m_value, c.subtype == 4 ? 6 : 0);
    m_dialog.OnCommand(1);
    m_parent.CloseChild();
  }
}

// For a book, Add is ignored without a message: no child opens and the state stays idle.
TEST_F(EnchantDialogTest, ContextsWithoutAnEntryDialogTakeNoEntries) {
  m_item = m_world.Carry(m_world.AddType("book", kItemBook, 0, "Book"), 0);
  Open(nullptr);
  m_dialog.OnCommand(CEnchantDialog::kAdd);
  EXPECT_EQ(m_dialog.GetChild(), nullptr);
  EXPECT_EQ(m_dialog.m_state, CEnchantDialog::kIdle);
  EXPECT_EQ(m_dialog.m_effects->GetEffectCount(), 0);
}

// Cancel needs no confirmation. It reports 26 at once and empties the working list, and the item
// never receives the entry.
TEST_F(EnchantDialogTest, CancelReportsAndLeavesTheItemUntouched) {
  Open(&m_enchanter);
  AddEffect(5, 10);
  m_dialog.OnCommand(CEnchantDialog::kCancel);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{26});
  EXPECT_EQ(m_item->m_effects, nullptr);
  EXPECT_EQ(m_dialog.m_effects->GetEffectCount(), 0);
}

TEST_F(EnchantDialogTest, DrawsAndTakesTapsWithAndWithoutPictures) {
  // The run without pictures has to come first, since FillPictures isn't undone. Without pictures
  // the Cancel button has no size, so the same tap hits nothing and the parent hears nothing.
  for (bool pictures : {false, true}) {
    SCOPED_TRACE(pictures);
    if (pictures) m_host.FillPictures();
    m_parent.m_commands.clear();
    Open(&m_enchanter);
    m_dialog.Draw();
    m_host.Tap(m_dialog.m_cancel.m_x + 2, m_dialog.m_cancel.m_y + 2, &m_parent);
    const std::vector<int32_t> expected = pictures ? std::vector<int32_t>{26} : std::vector<int32_t>{};
    EXPECT_EQ(m_parent.m_commands, expected);
    m_parent.CloseChild();
  }
}

}  // namespace
