/*
 * Tests the dialog that lists the carried items fit for enchanting or recharging and passes the
 * chosen one on. Enchanting opens the enchant dialog as a child; recharging happens at once by the
 * player's own power, or through a recharge dialog that asks an enchanter's price. The fixture
 * supplies one ordinary spell, one spell that recharges wands and an enchanter, and the tests fill
 * the inventory before opening, because the list is built from it. The parent receives 279 when
 * the selection closes.
 */
#include "ui/dialogs/EnchantSelectDialog.h"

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

// Effect type that marks a spell as one that recharges wands. A wand carrying such a spell can't
// be recharged itself.
constexpr uint8_t kRechargeWandEffect = 49;

// Layout 25 is the selection, 27 the recharge dialog and 26 the enchant dialog. The entry dialogs
// have no layout here, as no test goes that deep.
const std::vector<CHostLayout> kLayouts = {
    {25,
     240,
     200,
     {{19, 0, 0, 240, 200},   {570, 4, 4, 232, 160},   {16, 10, 2, 200, 12},   {273, 10, 16, 60, 10},
      {274, 10, 28, 120, 60}, {275, 134, 28, 12, 12},  {276, 134, 76, 12, 12}, {277, 150, 28, 80, 80},
      {278, 10, 120, 220, 20}, {25, 50, 170, 40, 20},  {279, 150, 170, 40, 20}},
     {}},
    {27,
     200,
     150,
     {{19, 0, 0, 200, 150}, {16, 10, 2, 180, 12}, {277, 10, 16, 180, 50}, {287, 10, 70, 180, 30},
      {25, 40, 120, 40, 20}, {26, 120, 120, 40, 20}},
     {}},
    {26, 240, 200, {{257, 10, 84, 160, 70}, {25, 50, 170, 40, 20}, {26, 150, 170, 40, 20}}, {}},
};

class EnchantSelectDialogTest : public ::testing::Test {
 protected:
  EnchantSelectDialogTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    m_fire = m_world.AddSpell("fire", 1, "Fire bolt");
    // The value gives charges of fire a worth, so that recharging such a wand has a price.
    m_fire->m_enchantValue = 40;
    m_renew = m_world.AddSpell("renew", 1, "Renew");
    m_renew->m_effects.AddEffect(new CEffect);
    m_renew->m_effects.GetEffect(0)->m_type = kRechargeWandEffect;
    m_enchanter.m_priceFactor = 20;
    // Power 40 becomes 120 storage, three for each point.
    m_enchanter.m_enchantPower = 40;
    m_enchanter.m_displayName = m_name;
  }
  // The name points into the fixture's own array, not at heap memory, so it is detached before
  // m_enchanter is destroyed.
  ~EnchantSelectDialogTest() override { m_enchanter.m_displayName = nullptr; }
  // Builds a wand type whose spell sits in a type 31 effect. The effect's value is the full
  // charge; how much a carried wand has left is given to Carry. The spell is referred to by name,
  // so a name without a spell behind it is possible.
  CItemType* AddWandType(const char* name, const char* spell, int16_t charges) {
    CItemType* type = m_world.AddType(name, kItemMagic, 4, name);
    m_world.AddTypeEffect(type, 31, charges)->SetTargetName(spell);
    type->m_value = 100;
    return type;
  }
  void Open(const CNpc* enchanter, int32_t power, int32_t recharge) {
    m_dialog.Open(enchanter, power, recharge);
    m_parent.OpenChild(&m_dialog);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < m_dialog.m_list.GetItemCount(); ++i) lines.push_back(m_dialog.m_list.GetItem(i)->text.GetText());
    return lines;
  }
  // Doesn't stop at the first match, so among equal texts the last line wins. If none matches, the
  // old selection stays and the command is sent all the same.
  void SelectLine(const char* text) {
    for (int32_t i = 0; i < m_dialog.m_list.GetItemCount(); ++i) {
      if (std::string(m_dialog.m_list.GetItem(i)->text.GetText()) == text) m_dialog.m_list.Select(i);
    }
    m_dialog.OnCommand(CEnchantSelectDialog::kList);
  }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_parent{&m_host, "view"};
  CDialogWorld m_world{m_host.Game()};
  CSpell* m_fire = nullptr;
  CSpell* m_renew = nullptr;
  char m_name[8] = "Aldric";
  CNpc m_enchanter;
  CEnchantSelectDialog m_dialog;
};

TEST_F(EnchantSelectDialogTest, OffersDependOnTheModeEffectsChargesAndFlags) {
  // Items are carried in the order mail, plain, hidden, full wand, used wand, hidden wand, which
  // gives them the inventory positions 0 to 5 that appear as list keys.
  CItemType* mail = m_world.AddType("mail", kItemHeavyArmour, 0, "Mail");
  mail->m_enchantCapacity = 50;
  CItemType* plain = m_world.AddType("plain", kItemMiscellaneous, 0, "Plain");
  CItemType* hidden = m_world.AddType("hidden", kItemHeavyArmour, 0, "Hidden", 0, 0x10);
  hidden->m_enchantCapacity = 50;
  CItemType* wand = AddWandType("Fire wand", "fire", 5);
  CItemType* hiddenWand = AddWandType("Hidden wand", "fire", 5);
  hiddenWand->m_flags = 0x10;
  m_world.Carry(mail, 10);
  m_world.Carry(plain, 10);
  m_world.Carry(hidden, 10);
  m_world.Carry(wand, 5);  // full
  m_world.Carry(wand, 2);  // used
  m_world.Carry(hiddenWand, 1);
  struct Case {
    int32_t recharge;
    std::vector<std::string> keys;
    const char* title;
  };
  // Enchanting offers the mail (0) and the used wand (4), recharging just the used wand. The plain
  // item has no capacity, the full wand needs no charges, and flag 0x10 keeps the other two out in
  // both modes.
  const Case cases[] = {
      {0, {"0", "4"}, "Select the item to be enchanted"},
      {1, {"4"}, "Select the item to be recharged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recharge);
    Open(nullptr, 10, c.recharge);
    std::vector<std::string> keys;
    for (int32_t i = 0; i < m_dialog.m_list.GetItemCount(); ++i) keys.push_back(m_dialog.m_list.GetItem(i)->key.GetText());
    EXPECT_EQ(keys, c.keys);
    if (!c.recharge) {
      EXPECT_EQ(Lines()[0], "Mail");
    }
    EXPECT_STREQ(m_dialog.m_title.m_text.GetText(), c.title);
    m_parent.CloseChild();
  }
}

TEST_F(EnchantSelectDialogTest, StorageLineAndDescription) {
  CItemType* mail = m_world.AddType("mail", kItemHeavyArmour, 0, "Mail");
  mail->m_enchantCapacity = 50;
  m_world.Carry(mail, 10);
  Open(&m_enchanter, 99, 0);
  // An enchanter's own power counts, not the 99 passed in: 40 * 3 = 120. Without an enchanter the
  // argument is used: 7 * 3 = 21.
  EXPECT_EQ(m_dialog.m_maximumStorage, 120);
  EXPECT_STREQ(m_dialog.m_storage.m_text.GetText(), "Aldric can enchant items up to 120 storage.");
  m_parent.CloseChild();
  Open(nullptr, 7, 0);
  EXPECT_EQ(m_dialog.m_maximumStorage, 21);
  EXPECT_STREQ(m_dialog.m_storage.m_text.GetText(), "You can enchant items up to 21 storage.");
  // The first line is selected on opening, so Ok works without a prior choice.
  EXPECT_EQ(m_dialog.m_selected, m_host->m_player.m_inventory.GetAt(0));
}

TEST_F(EnchantSelectDialogTest, OwnPowerRechargesAWandUnlessItsSpellRechargesWands) {
  struct Case {
    const char* spell;
    const char* message;
    uint16_t charges;
  };
  // A wand is refused both when its spell recharges wands and when its spell doesn't exist; the
  // charges then stay at 2.
  const Case cases[] = {{"fire", "The wand has been recharged.", 5},
                        {"renew", "The wand cannot be recharged", 2},
                        {"missing", "The wand cannot be recharged", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spell);
    m_parent.m_commands.clear();
    CItemInstance* item = m_world.Carry(AddWandType(c.spell, c.spell, 5), 2);
    Open(nullptr, 10, 1);
    // The new wand is the last line, and its text is picked up from the list itself.
    SelectLine(m_dialog.m_list.GetItem(m_dialog.m_list.GetItemCount() - 1)->text.GetText());
    m_dialog.m_messageText.Clear();
    m_dialog.OnCommand(CEnchantSelectDialog::kOk);
    EXPECT_EQ(MessageLines(m_dialog.m_messageText), c.message);
    EXPECT_EQ(item->m_value, c.charges);
    EXPECT_TRUE(m_parent.m_commands.empty());
    m_dialog.OnCommand(1);
    // By own power the selection closes once the message is dismissed, after a refusal just as
    // after a success.
    EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{279});
    m_parent.CloseChild();
    item->m_value = 5;  // out of the next case's list
  }
}

TEST_F(EnchantSelectDialogTest, AnEnchanterRechargesForTheValueDifference) {
  CItemInstance* item = m_world.Carry(AddWandType("Fire wand", "fire", 5), 2);
  Open(&m_enchanter, 0, 1);
  m_dialog.OnCommand(CEnchantSelectDialog::kOk);
  ASSERT_EQ(m_dialog.GetChild(), &m_dialog.m_rechargeDialog);
  CRechargeDialog& recharge = m_dialog.m_rechargeDialog;
  const CItemType* type = item->m_type;
  // The charges are set to 5 for a moment to read the value of a full wand, then put back to 2.
  // The price is the difference between the two values, doubled by the factor of 20.
  item->m_value = 5;
  const int64_t full = type->GetValue(item);
  item->m_value = 2;
  const int64_t now = type->GetValue(item);
  EXPECT_EQ(item->m_value, 2);
  EXPECT_EQ(recharge.m_cost, (full - now) * 2);
  // Too little gold keeps the dialog.
  m_host->m_player.m_gold = 0;
  ASSERT_GT(recharge.m_cost, 0);
  recharge.OnCommand(CRechargeDialog::kOk);
  EXPECT_EQ(recharge.m_state, CRechargeDialog::kNoGold);
  // Dismissing the message returns to the recharge dialog with the wand unchanged, so the player
  // can still back out.
  recharge.OnCommand(1);
  EXPECT_EQ(m_dialog.GetChild(), &recharge);
  EXPECT_EQ(item->m_value, 2);
  // Three more than the cost, so that exactly 3 must be left.
  m_host->m_player.m_gold = static_cast<uint32_t>(recharge.m_cost) + 3;
  recharge.m_messageText.Clear();
  recharge.OnCommand(CRechargeDialog::kOk);
  EXPECT_EQ(item->m_value, 5);
  EXPECT_EQ(m_host->m_player.m_gold, 3u);
  recharge.OnCommand(1);
  // With an enchanter the selection stays, with the full wand gone from the list.
  EXPECT_EQ(m_dialog.GetChild(), nullptr);
  EXPECT_TRUE(m_parent.m_commands.empty());
  EXPECT_EQ(m_dialog.m_list.GetItemCount(), 0);
}

TEST_F(EnchantSelectDialogTest, AWandThatRechargesWandsCostsNothingFromAnEnchanter) {
  CItemInstance* item = m_world.Carry(AddWandType("Renew wand", "renew", 5), 2);
  // Plenty of gold, so the refusal below can't come from a lack of it.
  m_host->m_player.m_gold = 1000;
  Open(&m_enchanter, 0, 1);
  m_dialog.OnCommand(CEnchantSelectDialog::kOk);
  CRechargeDialog& recharge = m_dialog.m_rechargeDialog;
  // Its spell adds no value, so the charges cost nothing.
  EXPECT_EQ(recharge.m_cost, 0);
  recharge.m_messageText.Clear();
  recharge.OnCommand(CRechargeDialog::kOk);
  // The refusal comes on Ok, not on opening, and takes no gold. This text ends in a full stop,
  // unlike the one shown for own power.
  EXPECT_EQ(MessageLines(recharge.m_messageText), "The wand cannot be recharged.");
  EXPECT_EQ(item->m_value, 2);
  EXPECT_EQ(m_host->m_player.m_gold, 1000u);
}

TEST_F(EnchantSelectDialogTest, MagicItemsNeedAKnownSpellAndOwnPowerClosesAfterSuccess) {
  CItemType* scroll = m_world.AddType("scroll", kItemMagic, 1, "Blank scroll");
  scroll->m_enchantCapacity = 30;
  m_world.Carry(scroll, 0);
  Open(nullptr, 10, 0);
  m_dialog.OnCommand(CEnchantSelectDialog::kOk);
  // The player has learned nothing yet, so the scroll is listed but can't be enchanted. Dismissing
  // the message leaves the selection open, and the same Ok works once a spell is known.
  EXPECT_EQ(MessageLines(m_dialog.m_messageText), "You don't know any spells - this item cannot be enchanted.");
  m_dialog.OnCommand(1);
  EXPECT_EQ(m_dialog.GetChild(), nullptr);
  m_world.Know(m_fire);
  m_dialog.OnCommand(CEnchantSelectDialog::kOk);
  ASSERT_EQ(m_dialog.GetChild(), &m_dialog.m_enchantDialog);
  // Power 10 gives 30 storage, which equals the scroll's capacity, so both limits agree on 30.
  EXPECT_EQ(m_dialog.m_enchantDialog.m_maximum, 30);
  // A cancelled enchanting keeps the selection open.
  m_dialog.m_enchantDialog.OnCommand(CEnchantDialog::kCancel);
  EXPECT_EQ(m_dialog.GetChild(), nullptr);
  EXPECT_TRUE(m_parent.m_commands.empty());
  m_dialog.OnCommand(CEnchantSelectDialog::kOk);
  // Ok without entries finishes the enchant dialog at once, and that is enough for the selection
  // to close by own power.
  m_dialog.m_enchantDialog.OnCommand(CEnchantDialog::kOk);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{279});
}

// Nothing is carried, so the list is empty and no item is selected. Ok must then open no child and
// show no message, while closing still reports 279.
TEST_F(EnchantSelectDialogTest, CancelLeavesAndNoSelectionDoesNothing) {
  Open(nullptr, 10, 0);
  EXPECT_EQ(m_dialog.GetSelectedItem(), nullptr);
  m_dialog.OnCommand(CEnchantSelectDialog::kOk);
  EXPECT_EQ(m_dialog.GetChild(), nullptr);
  m_dialog.OnCommand(CEnchantSelectDialog::kClose);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{279});
}

}  // namespace
