/*
 * Checks what the player owns: gold, the items in the pack, the equipment slots and the wear on
 * worn things. Tests register item types, then put instances made with new into the pack; an
 * equipment slot holds a second pointer to an instance that stays in the pack, so the removal
 * tests look at both places. Texts come from the recording runner or, for broken items, from the
 * fake game view. Where wear is random, a twin generator with the same seed is compared with the
 * game's afterwards, which shows whether the code made the expected draws and no others.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/Player.h"
#include "platform/Dialog.h"
#include "support/PlayerKit.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

using Strings = std::vector<std::string>;

class PlayerPossessionsTest : public testing::Test {
 protected:
  CPlayer& P() { return m_world.Player(); }
  CGame* G() { return m_world.Game(); }

  CItemType* Type(const TestItemType& shape) { return AddTestItemType(m_world, shape); }

  // A new instance of the type in the pack.
  CItemInstance* Give(CItemType* type, uint16_t value = 0) {
    // From Add on the instance belongs to the pack; no test deletes one that it has given.
    CItemInstance* item = new CItemInstance;
    item->m_type = type;
    item->m_value = value;
    P().m_inventory.Add(item);
    return item;
  }

  // Fills the slot directly instead of calling EquipItem, so a test can put a type into a slot of
  // its choice without slot selection or effects. The item goes into the pack first, since a worn
  // item is still part of it.
  CItemInstance* Wear(CItemType* type, int32_t slot, uint16_t value = 1000) {
    CItemInstance* item = Give(type, value);
    P().m_equipment[slot] = item;
    return item;
  }

  CPlayerWorld m_world;
};

// ---- Gold ----

TEST_F(PlayerPossessionsTest, GoldStaysBetweenNoneAndAMilliardWhateverTheAmount) {
  // Receive and Find both go through AddGold and differ in its last argument, which picks the
  // wording "received" or "found".
  enum Op { Receive, Find, Remove };
  struct Case {
    const char* what;
    uint32_t start;
    Op op;
    int32_t amount;
    int32_t report;
    uint32_t gold;
    const char* message;  // null: none
  };
  // The gold stays within 0 and 1000000000, while the text names the amount asked for and not the
  // real change: 999999900 + 500 stops at the cap but still says 500. A negative amount reverses
  // the direction, so removing -50 adds. INT32_MIN has no positive counterpart in 32 bits;
  // removing it must still end at the cap and not wrap.
  const Case cases[] = {
      {"capped", 999999900, Receive, 500, 1, 1000000000, "You have received 500\t."},
      {"found", 7, Find, 25, 1, 32, "You have found 25\t."},
      {"a negative amount floors at 0", 100, Receive, -300, 1, 0, "You have received -300\t."},
      {"the largest amount", 999999999, Receive, INT32_MAX, 0, 1000000000, nullptr},
      {"the smallest amount", 5, Find, INT32_MIN, 0, 0, nullptr},
      {"more than held", 100, Remove, 110, 1, 0, "You have lost 110\t."},
      {"removing a negative amount", 999999990, Remove, -50, 1, 1000000000, "You have lost -50\t."},
      {"removing the smallest amount", 10, Remove, INT32_MIN, 0, 1000000000, nullptr},
      {"silent", 40, Remove, 15, 0, 25, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPlayerWorld world;
    CPlayer& player = world.Player();
    player.m_gold = c.start;
    if (c.op == Remove) {
      player.RemoveGold(c.amount, c.report);
    } else {
      player.AddGold(c.amount, c.report, c.op == Find);
    }
    EXPECT_EQ(player.GetGold(), c.gold);
    EXPECT_EQ(ShownTexts(world.runner), c.message ? Strings{c.message} : Strings{});
    // Gold texts carry the highlight 1. In the rows without a message the loop has nothing to
    // check.
    for (const CRecordingRunner::Message& shown : world.runner.messages) EXPECT_EQ(shown.highlight, 1);
  }
}

TEST_F(PlayerPossessionsTest, HasGoldComparesWithTheAmount) {
  P().m_gold = 100;
  EXPECT_TRUE(P().HasGold(100));
  EXPECT_FALSE(P().HasGold(101));
  // If -5 were turned into an unsigned number for the comparison, it would read as 4294967291 and
  // the answer would be no.
  EXPECT_TRUE(P().HasGold(-5));
  P().m_gold = 1000000000;
  EXPECT_FALSE(P().HasGold(INT32_MAX));
}

TEST_F(PlayerPossessionsTest, AdjustPriceGivesTheTradingBonusWorkedByHand) {
  // a5 = 20, s15 = 10 with +4 from effects, s17 = 6 with +2:
  // p = (20 + (6 + 2) / 2 + 2 * (10 + 4)) / 14 = 52 / 14 = 3.
  P().m_attributes[5] = 20;
  P().m_skills[15] = 10;
  P().m_skills[17] = 6;
  // Effects of type 1 name their skill in the sixth argument: 4 points go to skill 15 and 2 points
  // to skill 17.
  P().AddTimedEffect(CPlayerEffect::kSourceItem, nullptr, 4, 0, 1, 15, nullptr);
  P().AddTimedEffect(CPlayerEffect::kSourceItem, nullptr, 2, 0, 1, 17, nullptr);
  // The bonus p is a percentage: 1000 * 3 / 100 = 30, taken off the price with 1 and added to it
  // with 0.
  EXPECT_EQ(P().AdjustPrice(1000, 1), 970);
  EXPECT_EQ(P().AdjustPrice(1000, 0), 1030);
  // 99 * 3 / 100 = 2.
  EXPECT_EQ(P().AdjustPrice(99, 1), 97);
  // The same 2 is added here. The share is rounded down before it is applied, so 2.97 counts as 2
  // in both directions.
  EXPECT_EQ(P().AdjustPrice(99, 0), 101);
  // A price beyond 32 bits once multiplied: 2000000000 * 3 / 100.
  EXPECT_EQ(P().AdjustPrice(2000000000, 1), 1940000000);
  // Selling it with the bonus passes the 32-bit range: the price stops at its top.
  EXPECT_EQ(P().AdjustPrice(2100000000, 0), INT32_MAX);
}

TEST_F(PlayerPossessionsTest, AdjustPriceWithoutTradingSkillsKeepsThePrice) {
  // (13 + 0 + 0) / 14 = 0.
  P().m_attributes[5] = 13;
  // One point short of an effect: 14 / 14 would give 1 percent, but 13 / 14 is cut to 0, so the
  // price stays the same both ways.
  EXPECT_EQ(P().AdjustPrice(500, 1), 500);
  EXPECT_EQ(P().AdjustPrice(500, 0), 500);
}

// ---- Item phrases ----

TEST_F(PlayerPossessionsTest, DescribeItemsAppendsThePhraseOfTheClassAndKind) {
  struct Case {
    uint8_t category, kind;
    const char* title;
    uint32_t value;
    int32_t n;
    const char* phrase;
  };
  // The category picks the phrase, and in categories 5 and 9 the kind does too: 9 has its own
  // words for kinds 1, 2 and 4, while 3 and 5 fall back to "an item of". One money item shows its
  // value, 50, but two are counted like plain items. The article follows the title, "an Amber gem"
  // but "a Ruby gem".
  const Case cases[] = {
      {10, 0, "Gold", 50, 1, "50\t"},
      {10, 0, "Gold", 50, 2, "2 items of Gold"},
      {5, 1, "Runes", 0, 1, "a book of 'Runes'"},
      {5, 1, "Runes", 0, 4, "4 books of 'Runes'"},
      {5, 2, "Orders", 0, 1, "an item of Orders"},
      {5, 2, "Orders", 0, 3, "3 items of Orders"},
      {8, 0, "Healing", 0, 1, "a potion of Healing"},
      {8, 3, "Healing", 0, 2, "2 potions of Healing"},
      {15, 0, "Amber", 0, 1, "an Amber gem"},
      {15, 0, "Ruby", 0, 1, "a Ruby gem"},
      {15, 0, "Ruby", 0, 5, "5 Ruby gems"},
      {9, 1, "Fire", 0, 1, "a scroll of Fire"},
      {9, 1, "Fire", 0, 2, "2 scrolls of Fire"},
      {9, 4, "Frost", 0, 1, "a wand of Frost"},
      {9, 4, "Frost", 0, 2, "2 wands of Frost"},
      {9, 2, "Light", 0, 1, "a spellbook of Light"},
      {9, 2, "Light", 0, 2, "2 spellbooks of Light"},
      {9, 3, "Blank", 0, 1, "an item of Blank"},
      {9, 5, "Empty", 0, 2, "2 items of Empty"},
      {16, 0, "Knight", 0, 1, "a card of 'Knight'"},
      {16, 3, "Knight", 0, 2, "2 cards of 'Knight'"},
      {1, 0, "Sword", 0, 1, "an item of Sword"},
      {1, 0, "Sword", 0, 2, "2 items of Sword"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    CItemType* type = Type({"base_thing", c.category, c.kind, c.title, c.value});
    // The text is not empty at the start, so a method that overwrote it instead of appending would
    // fail.
    CStr text("> ");
    P().DescribeItems(type, c.n, &text);
    EXPECT_STREQ(text.GetText(), (std::string("> ") + c.phrase).c_str());
  }
}

// ---- Receiving, removing and counting ----

TEST_F(PlayerPossessionsTest, ReceivingMoneyAddsItsValueToTheGoldAndNothingToThePack) {
  Type({"base_gold", 10, 0, "Gold", 50});
  // Money makes no instance, hence the null result; 3 * 50 = 150 goes straight to the gold.
  EXPECT_EQ(P().ReceiveItems("base_gold", 3, 1), nullptr);
  EXPECT_EQ(P().GetGold(), 150u);
  EXPECT_EQ(P().m_inventory.GetCount(), 0);
  P().ReceiveItemsByName("base_gold", 1, 1);
  EXPECT_EQ(P().GetGold(), 200u);
  // The two ways of receiving are worded differently: ReceiveItems says "received",
  // ReceiveItemsByName says "found". The single money item of the second call is shown by its
  // value.
  EXPECT_EQ(ShownTexts(m_world.runner), (Strings{"You have received 3 items of Gold.", "You have found 50\t."}));
}

TEST_F(PlayerPossessionsTest, ReceivingItemsMakesNewInstancesAtFullCondition) {
  // The last number, 300, is the condition in which new instances of this type start.
  CItemType* sword = Type({"base_sword", 1, 0, "Sword", 0, 0, 300});
  CItemInstance* last = P().ReceiveItems("base_sword", 2, 1);
  ASSERT_EQ(P().m_inventory.GetCount(), 2);
  // The result is the last instance made, here the second of two.
  EXPECT_EQ(last, P().m_inventory.GetAt(1));
  EXPECT_EQ(last->m_type, sword);
  EXPECT_EQ(last->m_value, 300);
  // The 0 keeps this call silent, so the runner still holds just the text of the first one.
  P().ReceiveItemsByName("base_sword", 1, 0);
  EXPECT_EQ(P().m_inventory.GetCount(), 3);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{"You have received 2 items of Sword."});
}

TEST_F(PlayerPossessionsTest, AHugeCountStopsAtTheGoldCapAndAtAFullPack) {
  Type({"base_gold", 10, 0, "Gold", 50});
  CItemType* sword = Type({"base_sword", 1, 0, "Sword"});
  // The cap is 1000 away, which twenty of these items would fill. INT32_MAX * 50 does not fit 32
  // bits, so the total must be limited before it can wrap.
  P().m_gold = 999999000;
  P().ReceiveItems("base_gold", INT32_MAX, 0);
  EXPECT_EQ(P().GetGold(), 1000000000u);
  // The list grows by four at a time; room made at once keeps the test quick.
  ASSERT_TRUE(P().m_inventory.m_items.GrowToHold(65530));
  // The pack takes 65535 items, the largest 16-bit count. The rest of the 70000 are not made, and
  // the result is the last instance that found room, at index 65534.
  CItemInstance* last = P().ReceiveItems("base_sword", 70000, 0);
  ASSERT_EQ(P().m_inventory.GetCount(), 65535);
  EXPECT_EQ(last, P().m_inventory.GetAt(65534));
  EXPECT_EQ(last->m_type, sword);
}

TEST_F(PlayerPossessionsTest, UnknownTypesAndNoItemsChangeNothingAndSayNothing) {
  Type({"base_potion", 8, 0, "Healing"});
  // All the calls share one recording, so a single stray update fails the test. The counts 0 and
  // -3 are tried with a type that does exist.
  Strings updates = UpdatesDuring([&] {
    EXPECT_EQ(P().ReceiveItems("base_nothing", 2, 1), nullptr);
    P().ReceiveItemsByName("base_nothing", 2, 1);
    P().ReceiveItemsByName("base_potion", 0, 1);
    P().ReceiveItemsByName("base_potion", -3, 1);
    P().RemoveItemsByName("base_nothing", 1, 1);
    P().RemoveItemsByName("base_potion", 0, 1);
  });
  EXPECT_EQ(updates, Strings{});
  EXPECT_EQ(P().m_inventory.GetCount(), 0);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{});
}

TEST_F(PlayerPossessionsTest, RemovingMoreItemsThanHeldRemovesNothing) {
  CItemType* potion = Type({"base_potion", 8, 0, "Healing"});
  Give(potion);
  Give(potion);
  // Items are removed all or none: with three asked for and two held, both stay and no text
  // appears. Gold differs, as removing more than is held leaves 0.
  P().RemoveItemsByName("base_potion", 3, 1);
  EXPECT_EQ(P().CountItemByName("base_potion"), 2);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{});
}

TEST_F(PlayerPossessionsTest, RemovingItemsTakesTheFirstOnesAndUnequipsThem) {
  CItemType* sword = Type({"base_sword", 1, 0, "Sword"});
  CItemType* potion = Type({"base_potion", 8, 0, "Healing"});
  // This sword is worn and also comes first in the pack, so the removal below must take it and
  // clear its slot. Otherwise the slot would go on pointing at an instance that has left the pack.
  CItemInstance* first = Wear(sword, CPlayer::kSlotMainHand);
  Give(potion);
  Give(sword);
  CItemInstance* third = Give(sword);
  // The swords sit at 0, 2 and 3. The first two go, and the potion and the last sword keep their
  // order.
  P().RemoveItemsByName("base_sword", 2, 1);
  ASSERT_EQ(P().m_inventory.GetCount(), 2);
  EXPECT_EQ(P().m_inventory.GetAt(0)->m_type, potion);
  EXPECT_EQ(P().m_inventory.GetAt(1), third);
  // The instance has left the pack by now, so the test passes its address on but reads nothing
  // through it.
  EXPECT_FALSE(P().IsEquipped(first));
  EXPECT_EQ(P().GetMainWeapon(), nullptr);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{"You have lost 2 items of Sword."});
}

TEST_F(PlayerPossessionsTest, CountItemByNameCountsTheTypeName) {
  CItemType* sword = Type({"base_sword", 1});
  CItemType* axe = Type({"base_axe", 1});
  Give(sword);
  Give(axe);
  Give(sword);
  EXPECT_EQ(P().CountItemByName("base_sword"), 2);
  EXPECT_EQ(P().CountItemByName("base_axe"), 1);
  // No type is called base_bow and null is no name at all; both count as 0.
  EXPECT_EQ(P().CountItemByName("base_bow"), 0);
  EXPECT_EQ(P().CountItemByName(nullptr), 0);
}

TEST_F(PlayerPossessionsTest, DeleteItemsDropsEquippedInstancesAndStopsAtN) {
  CItemType* ring = Type({"base_ring", 4, 2});
  Wear(ring, CPlayer::kSlotRing);
  CItemInstance* b = Wear(ring, CPlayer::kSlotSecondRing);
  CItemInstance* c = Give(ring);
  // With a limit of 1 the first match in pack order goes. That is the one in the first ring slot,
  // which must be cleared with it.
  P().DeleteItems(ring, 1);
  EXPECT_EQ(P().m_equipment[CPlayer::kSlotRing], nullptr);
  EXPECT_EQ(P().m_equipment[CPlayer::kSlotSecondRing], b);
  ASSERT_EQ(P().m_inventory.GetCount(), 2);
  EXPECT_EQ(P().m_inventory.GetAt(0), b);
  EXPECT_EQ(P().m_inventory.GetAt(1), c);
  P().DeleteItems(ring, 0);
  EXPECT_EQ(P().m_inventory.GetCount(), 2);
  // A negative count means no limit: both remaining rings go, including the one still worn in the
  // second ring slot.
  P().DeleteItems(ring, -1);
  EXPECT_EQ(P().m_inventory.GetCount(), 0);
  EXPECT_EQ(P().m_equipment[CPlayer::kSlotSecondRing], nullptr);
}

TEST_F(PlayerPossessionsTest, TakeItemTurnsMoneyIntoGold) {
  CItemType* gold = Type({"base_gold", 10, 0, "Gold", 75});
  CItemType* sword = Type({"base_sword", 1});
  // Made by hand and not through Give, because TakeItem itself has to decide whether the instance
  // goes into the pack.
  CItemInstance* coins = new CItemInstance;
  coins->m_type = gold;
  P().TakeItem(coins);  // deleted: the sanitiser would see a leak otherwise
  CItemInstance* blade = new CItemInstance;
  blade->m_type = sword;
  P().TakeItem(blade);
  // Null is accepted and changes nothing, as the gold and the count below show.
  P().TakeItem(nullptr);
  EXPECT_EQ(P().GetGold(), 75u);
  ASSERT_EQ(P().m_inventory.GetCount(), 1);
  EXPECT_EQ(P().m_inventory.GetAt(0), blade);
}

TEST_F(PlayerPossessionsTest, DropLootSendsMoneyToTheGoldAndItemsToThePack) {
  CItemType* gold = Type({"base_gold", 10, 0, "Gold", 40});
  CItemType* sword = Type({"base_sword", 1});
  CInventory drops;
  drops.AddNew(G(), gold, 1);
  drops.AddNew(G(), sword, 1);
  // The player is the one who gains here: the money in the drops becomes 40 gold and the sword
  // lands in the pack.
  P().DropLoot(&drops);
  EXPECT_EQ(P().GetGold(), 40u);
  ASSERT_EQ(P().m_inventory.GetCount(), 1);
  EXPECT_EQ(P().m_inventory.GetAt(0)->m_type, sword);
}

TEST_F(PlayerPossessionsTest, InventoryItemsByIndexAndTheirWeight) {
  CItemType* sword = Type({"base_sword", 1, 0, "Sword", 0, 350});
  CItemType* potion = Type({"base_potion", 8, 0, "Healing", 0, 25});
  CItemInstance* a = Give(sword);
  CItemInstance* b = Give(potion);
  Give(potion);
  EXPECT_EQ(P().GetInventoryItem(0), a);
  EXPECT_EQ(P().GetInventoryItem(1), b);
  // Three items make 0 to 2 the valid indexes; -1 and 3 lie just outside and give null.
  EXPECT_EQ(P().GetInventoryItem(-1), nullptr);
  EXPECT_EQ(P().GetInventoryItem(3), nullptr);
  // 350 + 25 + 25 = 400: the weight comes from the types, and both potions count.
  EXPECT_EQ(P().GetInventoryWeight(), 400);
}

TEST_F(PlayerPossessionsTest, UsedUpItemsAreDroppedAndDeleted) {
  CItemType* wand = Type({"base_wand", 9, 4, "Frost"});
  CItemInstance* item = Wear(wand, CPlayer::kSlotMainHand, 2);
  item->UseCharge();
  EXPECT_EQ(item->m_value, 1);
  // One charge is left, so this call must leave the item where it is.
  P().DeleteIfUsedUp(item);
  ASSERT_EQ(P().m_inventory.GetCount(), 1);
  item->UseCharge();
  // One use more than there are charges: the value must stop at 0 and not run below it.
  item->UseCharge();
  EXPECT_EQ(item->m_value, 0);
  // At 0 the item goes from the pack and from the hand. The pointer must not be read after this
  // call, so the checks look at the pack and the slot.
  P().DeleteIfUsedUp(item);
  EXPECT_EQ(P().m_inventory.GetCount(), 0);
  EXPECT_EQ(P().GetMainWeapon(), nullptr);
}

TEST_F(PlayerPossessionsTest, LearnedNamesAreKeptOnce) {
  EXPECT_FALSE(P().KnowsItemName("base_runes"));
  P().LearnName("base_runes");
  P().LearnName("base_runes");
  // Neither the repeat nor null adds an entry, so the list ends with one name.
  P().LearnName(nullptr);
  EXPECT_TRUE(P().KnowsItemName("base_runes"));
  EXPECT_FALSE(P().KnowsItemName("base_orders"));
  EXPECT_FALSE(P().KnowsItemName(nullptr));
  EXPECT_EQ(P().m_knownNames.GetCount(), 1);
}

// ---- Camping, lockpicks, enchanting ----

TEST_F(PlayerPossessionsTest, SpoiledFoodAndWaterCountForCampingOnlyForTheUndead) {
  struct Case {
    const char* what;
    bool food, spoiledFood, water, spoiledWater;
    int32_t race;
    bool camps;
  };
  // Camping needs both food and water. Spoiled things, marked with the flag 0x08, count for race 1
  // but not for races 2 and 3; fresh ones are tried with both races 1 and 2, and one without the
  // other is not enough.
  const Case cases[] = {
      {"food and water", true, false, true, false, 2, true},
      {"food alone", true, false, false, false, 2, false},
      {"water alone", false, false, true, false, 1, false},
      {"spoiled food, living race", false, true, true, false, 2, false},
      {"spoiled food, undead", false, true, true, false, 1, true},
      {"spoiled water, undead", true, false, false, true, 1, true},
      {"spoiled water, living race", true, false, false, true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPlayerWorld world;
    CPlayer& player = world.Player();
    // Food and water share category 14 and differ in kind: 1 is food, 2 is water.
    auto give = [&](const char* name, uint8_t kind, uint8_t flags) {
      CItemInstance* item = new CItemInstance;
      item->m_type = AddTestItemType(world, {name, 14, kind, "Ration", 0, 0, 0, flags});
      player.m_inventory.Add(item);
    };
    if (c.food) give("base_food", 1, 0);
    if (c.spoiledFood) give("base_rotten", 1, 0x08);
    if (c.water) give("base_water", 2, 0);
    if (c.spoiledWater) give("base_foul", 2, 0x08);
    player.m_race = c.race;
    EXPECT_EQ(player.HasCampingItems(), c.camps);
  }
}

TEST_F(PlayerPossessionsTest, CampingConsumesTheFirstFoodAndWaterTheRaceCanTake) {
  CItemType* rotten = Type({"base_rotten", 14, 1, "Ration", 0, 0, 0, 0x08});
  CItemType* food = Type({"base_food", 14, 1});
  CItemType* water = Type({"base_water", 14, 2});
  CItemInstance* a = Give(rotten);
  Give(food);
  CItemInstance* c = Wear(water, CPlayer::kSlotBelt);
  CItemInstance* d = Give(water);
  P().m_race = 2;
  // Race 2 cannot take the rotten ration at the front of the pack, so the search passes over it to
  // the fresh food. The first water is the worn one, and its slot must be cleared along with it.
  P().ConsumeCampingItems();
  ASSERT_EQ(P().m_inventory.GetCount(), 2);
  EXPECT_EQ(P().m_inventory.GetAt(0), a);
  EXPECT_EQ(P().m_inventory.GetAt(1), d);
  EXPECT_FALSE(P().IsEquipped(c));
  P().m_race = 1;
  // Race 1 takes what is left, the rotten ration and the second water, so the pack ends empty.
  P().ConsumeCampingItems();
  EXPECT_EQ(P().m_inventory.GetCount(), 0);
}

TEST_F(PlayerPossessionsTest, OnlyALockpickCountsAsOne) {
  // The key shares category 11 with the lockpick, so the kind has to be compared too.
  Give(Type({"base_key", 11, 1}));
  EXPECT_FALSE(P().HasItemClass11Kind2());
  Give(Type({"base_pick", 11, 2}));
  EXPECT_TRUE(P().HasItemClass11Kind2());
}

TEST_F(PlayerPossessionsTest, EnchantableItemsHaveRoomAndNoEffectsYet) {
  struct Case {
    uint8_t category, kind;
    uint16_t capacity;
    bool ownEffects, typeEffects;
    bool enchantable;
  };
  // In these rows an item qualifies with a category from 1 to 4, or 9 with kind 3 or 5, a capacity
  // above 0, and no effect list on the instance or on its type.
  const Case cases[] = {
      {1, 0, 10, false, false, true},  {2, 3, 10, false, false, true}, {3, 7, 5, false, false, true},
      {4, 2, 10, false, false, true},  {1, 0, 0, false, false, false}, {1, 0, 10, true, false, false},
      {1, 0, 10, false, true, false},  {9, 3, 10, false, false, true}, {9, 5, 10, false, false, true},
      {9, 4, 10, false, false, false}, {9, 1, 10, false, false, false}, {5, 1, 10, false, false, false},
      {8, 0, 10, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.kind));
    CPlayerWorld world;
    TestItemType shape{"base_thing", c.category, c.kind};
    shape.enchantCapacity = c.capacity;
    CItemType* type = AddTestItemType(world, shape);
    // The list is left empty: having a list at all rules the item out, whether or not there is an
    // effect in it.
    if (c.typeEffects) type->m_effects = new CEffectList;
    CItemInstance* item = new CItemInstance;
    item->m_type = type;
    if (c.ownEffects) item->m_effects = new CEffectList;
    world.Player().m_inventory.Add(item);
    EXPECT_EQ(world.Player().HasEnchantableItem(), c.enchantable);
  }
  // The fixture's own player has an empty pack, which also answers no.
  EXPECT_FALSE(P().HasEnchantableItem());
}

// ---- Equipment ----

TEST_F(PlayerPossessionsTest, EquipItemChoosesTheSlotByClassAndKind) {
  struct Case {
    uint8_t category, kind;
    int32_t second;
    int32_t slot;  // 0: not worn
  };
  // The category and kind decide the slot. The second flag moves a weapon (1, 0) from slot 5 to 6
  // and a ring (4, 2) from 8 to 9, but (1, 13) goes to 12 even with the flag set. Rows with slot 0
  // are refused, such as kinds 0 and 9 of category 2.
  const Case cases[] = {
      {1, 0, 0, 5},   {1, 0, 1, 6},   {1, 9, 0, 5},   {1, 11, 0, 12}, {1, 13, 1, 12}, {2, 1, 0, 6},
      {2, 2, 0, 10},  {2, 3, 0, 4},   {2, 4, 0, 1},   {2, 5, 0, 13},  {2, 6, 0, 11},  {2, 7, 0, 2},
      {2, 8, 1, 7},   {3, 4, 1, 1},   {3, 6, 0, 11},  {3, 1, 0, 6},   {2, 0, 0, 0},   {2, 9, 0, 0},
      {4, 2, 0, 8},   {4, 2, 1, 9},   {4, 1, 0, 3},   {4, 0, 1, 3},   {5, 1, 0, 0},   {14, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.kind) + "/" + std::to_string(c.second));
    CPlayerWorld world;
    CPlayer& player = world.Player();
    CItemInstance* item = new CItemInstance;
    item->m_type = AddTestItemType(world, {"base_thing", c.category, c.kind});
    player.m_inventory.Add(item);
    player.EquipItem(item, c.second);
    // Slots count from 1. The loop goes through them all, so an item that also landed in a second
    // slot would be noticed.
    for (int32_t slot = 1; slot <= CPlayer::kEquipmentSlotCount; ++slot) {
      EXPECT_EQ(player.m_equipment[slot], slot == c.slot ? item : nullptr) << "slot " << slot;
    }
    EXPECT_EQ(player.IsEquipped(item), c.slot != 0);
  }
}

TEST_F(PlayerPossessionsTest, ASecondRingWithoutTheFlagReplacesTheFirst) {
  CItemType* ring = Type({"base_ring", 4, 2});
  CItemInstance* a = Give(ring);
  CItemInstance* b = Give(ring);
  CItemInstance* c = Give(ring);
  P().EquipItem(a, 0);
  P().EquipItem(b, 1);
  // Without the flag the ring goes to the first ring slot even though it is taken. The old ring is
  // displaced but stays in the pack, which is why three items remain at the end.
  P().EquipItem(c, 0);
  EXPECT_EQ(P().m_equipment[CPlayer::kSlotRing], c);
  EXPECT_EQ(P().m_equipment[CPlayer::kSlotSecondRing], b);
  EXPECT_FALSE(P().IsEquipped(a));
  P().UnequipItem(b);
  EXPECT_EQ(P().m_equipment[CPlayer::kSlotSecondRing], nullptr);
  EXPECT_EQ(P().m_inventory.GetCount(), 3);
}

TEST_F(PlayerPossessionsTest, WornItemsApplyTheirConstantEffectsButAmmunitionDoesNot) {
  // Both types get the same effect and the same category, so a different outcome can only come
  // from the kind, 11 for the ammunition and 0 for the sword.
  auto withEffect = [&](const char* name, uint8_t kind) {
    CItemType* type = Type({name, 1, kind});
    type->m_effects = new CEffectList;
    type->m_effects->Add(NewEffect(1, kEffectKindConstant, 5, 7));
    return type;
  };
  CItemInstance* quiver = Give(withEffect("base_quiver", 11));
  P().EquipItem(quiver, 0);
  EXPECT_EQ(P().m_equipment[CPlayer::kSlotAmmunition], quiver);
  EXPECT_EQ(P().m_effects[CPlayer::kListFortifySkill].GetCount(), 0);
  CItemInstance* sword = Give(withEffect("base_sword", 0));
  P().EquipItem(sword, 0);
  EXPECT_EQ(P().m_effects[CPlayer::kListFortifySkill].GetCount(), 1);
  // Taking the sword off must remove the entry that wearing it added, or the bonus would outlast
  // the item.
  P().UnequipItem(sword);
  EXPECT_EQ(P().m_effects[CPlayer::kListFortifySkill].GetCount(), 0);
}

TEST_F(PlayerPossessionsTest, TheSecondaryAttackItemIsTheAmmunitionOfABowElseAnOffHandWeapon) {
  struct Case {
    const char* what;
    int32_t mainKind;  // -1: none
    bool ammunition;
    uint8_t offHandCategory;  // 0: none
    int32_t expected;         // slot, 0 none
  };
  // With kind 9, 10 or 12 in the main hand the ammunition slot alone decides: the crossbow without
  // bolts gives null although an off-hand weapon is worn. Otherwise the off-hand item counts if it
  // is of category 1, so a shield of category 2 gives null, even when ammunition is worn.
  const Case cases[] = {
      {"short bow", 9, true, 1, CPlayer::kSlotAmmunition},
      {"long bow", 10, true, 0, CPlayer::kSlotAmmunition},
      {"crossbow without bolts", 12, false, 1, 0},
      {"sword and sword", 0, true, 1, CPlayer::kSlotOffHand},
      {"sword and shield", 0, true, 2, 0},
      {"off hand alone", -1, false, 1, CPlayer::kSlotOffHand},
      {"nothing", -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPlayerWorld world;
    CPlayer& player = world.Player();
    // Indexed by slot number, hence the extra element for the unused 0. Slots left empty stay
    // null, which is then also the expected main weapon.
    CItemInstance* items[CPlayer::kEquipmentSlotCount + 1] = {};
    auto wear = [&](int32_t slot, uint8_t category, uint8_t kind) {
      CItemInstance* item = new CItemInstance;
      item->m_type = AddTestItemType(world, {"base_thing", category, kind});
      player.m_inventory.Add(item);
      player.m_equipment[slot] = items[slot] = item;
    };
    if (c.mainKind >= 0) wear(CPlayer::kSlotMainHand, 1, static_cast<uint8_t>(c.mainKind));
    if (c.ammunition) wear(CPlayer::kSlotAmmunition, 1, 11);
    if (c.offHandCategory) wear(CPlayer::kSlotOffHand, c.offHandCategory, 1);
    EXPECT_EQ(player.GetSecondaryAttackItem(), c.expected ? items[c.expected] : nullptr);
    EXPECT_EQ(player.GetMainWeapon(), items[CPlayer::kSlotMainHand]);
  }
}

TEST_F(PlayerPossessionsTest, AlignmentDecidesWhoMayWearAnItem) {
  struct Case {
    uint8_t category, alignment;
    int16_t fame;
    bool allowed;
  };
  // Alignment 0 admits even a fame of -5, 1 wants a fame of 0 or more, 2 wants one below 0, and 3
  // is refused. Categories 5, 9 and 0 are refused although their alignment is 0.
  const Case cases[] = {
      {1, 0, -5, true}, {2, 1, 0, true},   {3, 1, -1, false}, {4, 2, -1, true}, {4, 2, 0, false},
      {1, 3, 0, false}, {5, 0, 0, false},  {9, 0, 10, false}, {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.alignment) + "/" + std::to_string(c.fame));
    CPlayerWorld world;
    TestItemType shape{"base_thing", c.category};
    shape.alignment = c.alignment;
    // The instance is a local variable and does not go into the pack: the check looks at the item
    // itself, not at who holds it.
    CItemInstance item;
    item.m_type = AddTestItemType(world, shape);
    world.Player().m_fame = c.fame;
    EXPECT_EQ(world.Player().CanEquipByAlignment(&item), c.allowed);
  }
  EXPECT_FALSE(P().CanEquipByAlignment(nullptr));
}

TEST_F(PlayerPossessionsTest, TheRaceDecidesWhichSpellItemsItCanUse) {
  m_world.AddSpell("base_heal", 1, "Heal");
  m_world.AddSpell("base_dark", 5, "Dark");
  // Makes an item of category 9 and kind 1 whose effect names a spell, with a value of 3 so that
  // it has charges left.
  auto casting = [&](const char* name, const char* spell) {
    CItemType* type = Type({name, 9, 1});
    type->m_effects = new CEffectList;
    type->m_effects->Add(NewEffect(1, kEffectKindSpell, 3, 0, spell));
    CItemInstance* item = Give(type, 3);
    return item;
  };
  CItemInstance* heal = casting("base_scroll1", "base_heal");
  CItemInstance* dark = casting("base_scroll2", "base_dark");
  // The item follows the school of the spell it names: race 1 is refused school 1 and race 4 is
  // refused school 5, although both items are of the same category and kind.
  P().m_race = 1;
  EXPECT_FALSE(P().CanUseItem(heal));
  EXPECT_TRUE(P().CanUseItem(dark));
  P().m_race = 4;
  EXPECT_TRUE(P().CanUseItem(heal));
  EXPECT_FALSE(P().CanUseItem(dark));
  EXPECT_TRUE(P().CanUseChargedItem(heal));
  // With the race unchanged, losing the last charge alone must turn the answer to no.
  heal->m_value = 0;
  EXPECT_FALSE(P().CanUseChargedItem(heal));
  EXPECT_FALSE(P().CanUseItem(nullptr));
  EXPECT_FALSE(P().CanUseChargedItem(nullptr));
}

TEST_F(PlayerPossessionsTest, IsWearWieldShowsItsBoxAndAnswersNo) {
  // The dialog backend comes from a free function and not from the fixture, so it is reset on both
  // sides to keep texts from passing between tests.
  CHeadlessDialogBackend* backend = GetHeadlessDialogBackend();
  backend->Reset();
  EXPECT_EQ(P().IsWearWield("base_sword"), 0);
  EXPECT_EQ(backend->Texts(), Strings{"IsWearwield"});
  backend->Reset();
}

// ---- Wear ----

TEST_F(PlayerPossessionsTest, WornItemsBreakBelowATenthOfTheirCondition) {
  CItemType* helm = Type({"base_helm", 2, 4, "Helm", 0, 0, 100});
  CItemType* sword = Type({"base_sword", 1, 0, "Sword", 0, 0, 100});
  CItemInstance* h = Wear(helm, CPlayer::kSlotHelm, 100);
  CItemInstance* s = Wear(sword, CPlayer::kSlotMainHand, 100);
  // A tenth of 100 is 10, and an item at just 10 still holds. The single point further down takes
  // it to 9 and breaks it.
  P().DamageItem(h, 90);
  EXPECT_EQ(h->m_value, 10);
  EXPECT_TRUE(P().IsEquipped(h));
  // A negative amount must neither wear the item nor mend it.
  P().DamageItem(h, -5);
  EXPECT_EQ(h->m_value, 10);
  P().DamageItem(h, 1);
  EXPECT_FALSE(P().IsEquipped(h));
  // 95 points leave 5, which is below the limit after one blow. The text differs slightly from
  // that of DamageItem, and the expected strings keep both wordings.
  P().WearWeapon(s, 95);
  EXPECT_FALSE(P().IsEquipped(s));
  // Broken items are taken off but not destroyed, so both are still in the pack.
  EXPECT_EQ(P().m_inventory.GetCount(), 2);
  EXPECT_EQ(QueuedTexts(m_world.view), (Strings{"Your Helm broke!", "Your Sword broke!."}));
  for (const CFakeGameView::Message& message : m_world.view.messages) {
    EXPECT_EQ(message.buttons, 1);
    EXPECT_EQ(message.sound, "");
  }
}

TEST_F(PlayerPossessionsTest, BootsWearByOneBelowTwoHundredWeight) {
  CItemType* boots = Type({"base_boots", 3, 6, "Boots", 0, 0, 1000});
  // 19999 is one below the limit, and the boots themselves are given no weight, so the total stays
  // just under it.
  CItemType* load = Type({"base_load", 13, 0, "Load", 0, 19999});
  CItemInstance* b = Wear(boots, CPlayer::kSlotBoots, 1000);
  Give(load);
  for (int32_t i = 0; i < 5; ++i) P().WearSlot11Item();
  EXPECT_EQ(b->m_value, 995);
  // No draw was made for the weight below 20000.
  CRandom twin;
  // The twin must start from the same seed as the game's generator. Equal next numbers then mean
  // that nothing has been drawn from the game's.
  twin.SeedWith(1);
  EXPECT_EQ(G()->m_random->NextRaw(), twin.NextRaw());
}

TEST_F(PlayerPossessionsTest, BootsWearMoreUnderAHeavyLoad) {
  CItemType* boots = Type({"base_boots", 3, 6, "Boots", 0, 0, 1000});
  CItemType* load = Type({"base_load", 13, 0, "Load", 0, 30000});
  CItemInstance* b = Wear(boots, CPlayer::kSlotBoots, 1000);
  Give(load);
  Give(load);
  CRandom twin;
  twin.SeedWith(1);
  int32_t expected = 1000;
  for (int32_t i = 0; i < 8; ++i) {
    P().WearSlot11Item();
    // With a load of 60000 a call costs one draw of random(3) plus 1, so 1 to 3 points. The twin
    // makes the same draws and gives the exact condition to expect after eight calls.
    expected -= twin.Next(3) + 1;
  }
  EXPECT_EQ(b->m_value, expected);
  P().m_equipment[CPlayer::kSlotBoots] = nullptr;
  // The load is still heavy, but with no boots worn there must be no draw, or the generators would
  // disagree on the next number.
  P().WearSlot11Item();
  EXPECT_EQ(G()->m_random->NextRaw(), twin.NextRaw());
}

// Which worn item a monster's hit wears down. Each case names the draws of a seed it
// needs (each a range of random(n)); the seed is found by a twin generator, so the case
// also checks that no other draw is made.
TEST_F(PlayerPossessionsTest, WearArmorOnHitChoosesTheItemByDirectionAndDraws) {
  // Both ends belong to the range: {100, 51, 99} asks for a random(100) of 51 or more.
  struct Draw {
    int32_t n, low, high;
  };
  struct Case {
    const char* what;
    std::vector<int32_t> worn;  // slots; slot 6 holds a shield unless offHandWeapon
    bool offHandWeapon;
    bool paralysed;
    // The heading and the direction together tell front from behind. The front is direction 2 at
    // heading 0, 3 at heading 90 and 0 at heading 180, so the same direction 2 counts as not from
    // the front once the player faces west. -1 stands for no direction.
    int32_t heading;
    int32_t direction;
    std::vector<Draw> draws;
    int32_t hit;  // slot, 0 none
    // Set to 1 when the shield's own draw decides the hit. If the last draw among the worn items
    // happens to pick the shield, it is worn down but this stays 0.
    int32_t shieldHit;
  };
  // From the front the draws form a chain: the shield above 50, else the armour above 70, else the
  // helm above 90, else one draw picks among the worn items in slot order. From elsewhere the
  // armour comes first, and without a direction the boots, both above 50. A piece that is not worn
  // costs no draw, so its step is missing from the row: {6, 4} has no helm step.
  const Case cases[] = {
      {"front: the shield", {6, 4, 1}, false, false, 0, 2, {{100, 51, 99}}, 6, 1},
      {"front: the armour", {6, 4, 1}, false, false, 0, 2, {{100, 0, 50}, {100, 71, 99}}, 4, 0},
      {"front: the helm", {6, 4, 1}, false, false, 0, 2, {{100, 0, 50}, {100, 0, 70}, {100, 91, 99}}, 1, 0},
      {"front: any worn item", {6, 4, 1}, false, false, 0, 2,
       {{100, 0, 50}, {100, 0, 70}, {100, 0, 90}, {3, 2, 2}}, 6, 0},
      {"front: any worn item, in slot order", {6, 4, 1}, false, false, 0, 2,
       {{100, 0, 50}, {100, 0, 70}, {100, 0, 90}, {3, 0, 0}}, 1, 0},
      {"front, paralysed: no shield", {6, 4}, false, true, 0, 2, {{100, 71, 99}}, 4, 0},
      {"front, paralysed: nor among the rest", {6, 4}, false, true, 0, 2, {{100, 0, 70}, {1, 0, 0}}, 4, 0},
      {"front: an off-hand weapon is no shield", {6, 4, 1}, true, false, 0, 2, {{100, 71, 99}}, 4, 0},
      {"front: nor among the rest", {6, 4, 1}, true, false, 0, 2, {{100, 0, 70}, {100, 0, 90}, {2, 1, 1}}, 4, 0},
      {"front: nothing but the shield", {6}, false, false, 0, 2, {{100, 0, 50}, {1, 0, 0}}, 6, 0},
      {"behind: the armour", {6, 4}, false, false, 0, 0, {{100, 51, 99}}, 4, 0},
      {"behind: any worn item", {6, 4}, false, false, 0, 0, {{100, 0, 50}, {2, 1, 1}}, 6, 0},
      {"behind: no armour", {6, 11}, false, false, 0, 1, {{2, 0, 0}}, 11, 0},
      {"heading west, from the west", {6, 4}, false, false, 90, 3, {{100, 51, 99}}, 6, 1},
      {"heading west, from the north", {6, 4}, false, false, 90, 2, {{100, 51, 99}}, 4, 0},
      {"heading south, from the south", {6}, false, false, 180, 0, {{100, 51, 99}}, 6, 1},
      {"no direction: the boots", {11, 4}, false, false, 0, -1, {{100, 51, 99}}, 11, 0},
      {"no direction: any worn item", {11, 4}, false, false, 0, -1, {{100, 0, 50}, {2, 0, 0}}, 4, 0},
      {"no direction, no boots", {4, 13}, false, false, 0, -1, {{2, 1, 1}}, 13, 0},
      {"weapons, rings, the amulet and the ammunition are never hit", {5, 12, 8, 9, 3}, false, false, 0, 2, {}, 0, 0},
  };
  // 7 off 1000 leaves 993, far above the tenth at which items break, so no item comes off during a
  // row.
  const int32_t kDamage = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t seed = 0;
    // Tries seeds from 1 on until the twin's draws fall into all the ranges of the row. 0 stands
    // for not found, which is why it is not tried itself. A row without draws takes seed 1 at
    // once.
    for (uint32_t s = 1; s < 5000 && !seed; ++s) {
      CRandom twin;
      twin.SeedWith(s);
      bool fits = true;
      for (const Draw& d : c.draws) {
        int32_t r = twin.Next(d.n);
        fits = fits && r >= d.low && r <= d.high;
      }
      if (fits) seed = s;
    }
    ASSERT_NE(seed, 0u);

    CPlayerWorld world;
    CPlayer& player = world.Player();
    world.view.heading = c.heading;
    player.m_paralysisStatus = c.paralysed ? 1 : 0;
    CItemInstance* items[CPlayer::kEquipmentSlotCount + 1] = {};
    for (int32_t slot : c.worn) {
      // The category makes the item in slot 6 a weapon or a shield; the other worn things get
      // category 2 whatever their slot.
      uint8_t category = slot == 6 && c.offHandWeapon ? 1 : 2;
      CItemInstance* item = new CItemInstance;
      item->m_type = AddTestItemType(world, {"base_worn", category, 1, "Worn", 0, 0, 1000});
      item->m_value = 1000;
      player.m_inventory.Add(item);
      player.m_equipment[slot] = items[slot] = item;
    }
    // Seeded right before the hit, so that draws made while the world was built cannot shift the
    // sequence.
    world.Game()->m_random->SeedWith(seed);
    // -1 is neither of the expected values, so a call that left the argument unwritten would show.
    int32_t shieldHit = -1;
    player.WearArmorOnHit(kDamage, c.direction, &shieldHit);
    EXPECT_EQ(shieldHit, c.shieldHit);
    for (int32_t slot = 1; slot <= CPlayer::kEquipmentSlotCount; ++slot) {
      if (!items[slot]) continue;
      // The item hit ends at 993 and the others stay at 1000. With a hit of 0 no slot matches, so
      // nothing may have changed.
      EXPECT_EQ(items[slot]->m_value, slot == c.hit ? 1000 - kDamage : 1000) << "slot " << slot;
    }
    // A second twin repeats just the draws listed in the row. An extra or missing draw in
    // WearArmorOnHit would leave the two generators at different points.
    CRandom twin;
    twin.SeedWith(seed);
    for (const Draw& d : c.draws) twin.Next(d.n);
    EXPECT_EQ(world.Game()->m_random->NextRaw(), twin.NextRaw());
  }
}

// ---- The inspector ----

TEST_F(PlayerPossessionsTest, EachChangeCallsTheOpenInspectorsUpdate) {
  Type({"base_potion", 8, 0, "Healing"});
  Type({"base_gold", 10, 0, "Gold", 5});
  struct Case {
    const char* what;
    std::function<void(CPlayer&)> change;
    Strings updates;
  };
  // Gold changes update the inspector whether or not a text is asked for. ReceiveItems adds money
  // item by item, so two of them give two gold updates and then one refresh of the list. The last
  // row receives a potion first so that there is one to remove, hence its two refreshes.
  const Case cases[] = {
      {"AddGold", [](CPlayer& p) { p.AddGold(5, 1, 0); }, {"UpdateGold"}},
      {"AddGold silently", [](CPlayer& p) { p.AddGold(5, 0, 1); }, {"UpdateGold"}},
      {"RemoveGold", [](CPlayer& p) { p.RemoveGold(5, 1); }, {"UpdateGold"}},
      {"ReceiveItemsByName", [](CPlayer& p) { p.ReceiveItemsByName("base_potion", 2, 0); }, {"RefreshList"}},
      {"ReceiveItems of money", [](CPlayer& p) { p.ReceiveItems("base_gold", 2, 1); },
       {"UpdateGold", "UpdateGold", "RefreshList"}},
      {"RemoveItemsByName",
       [](CPlayer& p) {
         p.ReceiveItemsByName("base_potion", 1, 0);
         p.RemoveItemsByName("base_potion", 1, 1);
       },
       {"RefreshList", "RefreshList"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UpdatesDuring([&] { c.change(P()); }), c.updates);
  }
}

}  // namespace
