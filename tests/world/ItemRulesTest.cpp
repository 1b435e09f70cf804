/*
 * Checks the rules that item types and item instances follow: condition scaling, prices, wear and
 * repair, charges, weapon damage, names and description texts. The fixture connects a test game to
 * a fake player and three spells; the tests then build types and instances by hand, set the fields
 * a rule reads and compare the outcome with tables of expected values. An instance points at its
 * type and may hold its own effect list, which takes the place of the type's list. Player, device
 * profile and random generator are shared state, so a change made midway through a test also holds
 * for its later checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Random.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "support/TestGame.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/PlayerServices.h"
#include "world/SpellList.h"

namespace {

// Answers the player queries from public fields, so a test describes a player by plain assignment.
// Skills and attributes start at 0 and the permissions at true.
class FakePlayer : public CPlayerServices {
 public:
  // An index outside 0 to 20 answers 0 instead of reading past the array. GetAttributeValue guards
  // its six entries the same way.
  int32_t GetSkillTotal(int32_t skill) override { return skill >= 0 && skill < 21 ? skills[skill] : 0; }
  int32_t GetAttributeValue(int32_t attribute) override {
    return attribute >= 0 && attribute < 6 ? attributes[attribute] : 0;
  }
  int32_t IsCursed() override { return cursed; }
  // The comma operator stores the queried skill before canTrain is returned, so the book checks
  // can see which skill was asked for. The stored number has no influence on the answer.
  bool CanTrainSkill(int32_t skill) override { return (trainedSkill = skill, canTrain); }
  // The null check comes first because comparing a std::string with a null pointer is undefined.
  // KnowsSpell relies on the same order.
  bool KnowsItemName(const char* name) override { return name && knownName == name; }
  bool KnowsSpell(const char* name) override { return name && knownSpell == name; }
  // One school at a time can be forbidden. The default of 0 matches none of the fixture's spells,
  // whose schools are 3, 1 and 5.
  bool CanUseSpellOfSchool(const CSpell* spell) override { return spell && spell->m_school != forbiddenSchool; }
  bool CanUseItem(const CItemInstance* item) override { return item && canUse; }
  // Needs a charge left in m_value on top of canUse, so an item with 0 charges is refused even
  // while canUse is true. The wand checks depend on this difference from CanUseItem.
  bool CanUseChargedItem(const CItemInstance* item) override { return item && canUse && item->m_value > 0; }

  int32_t skills[21] = {};
  int32_t attributes[6] = {};
  int32_t cursed = 0;
  bool canTrain = true;
  int32_t trainedSkill = 0;
  std::string knownName;
  std::string knownSpell;
  int32_t forbiddenSchool = 0;
  bool canUse = true;
};

// Returns a raw pointer that the tests pass straight into a list and never delete themselves.
// Effects that name a spell are built here with type 31, kind 2 and the spell's name as target.
CEffect* NewEffect(uint8_t type, int16_t value, uint8_t kind = 3, const char* target = nullptr) {
  CEffect* e = new CEffect;
  e->m_type = type;
  e->m_kind = kind;
  e->m_baseValue = value;
  e->SetTargetName(target);
  return e;
}

// A null effect gives an empty list, which is a different case from having no list at all. The
// value is the list's own price, which GetValue adds to that of the item.
CEffectList* ListOf(CEffect* effect, int32_t value = 0) {
  CEffectList* list = new CEffectList;
  list->m_value = value;
  if (effect) list->Add(effect);
  return list;
}

// gtest builds a new fixture object for each test, so changes to the game or the player do not
// leak from one test into the next.
class ItemRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    m_game->m_playerServices = &m_player;
    // Profile 1 gives the roomiest description layout, with damage and weight on separate lines.
    // Tests that switch to another profile set it back to 1 before checks that expect this layout.
    m_game->m_deviceProfile = 1;
    m_game->m_effectTypeTable.Init(m_game.Get());
    m_game->m_spellList.Init(m_game.Get());
    // The schools matter: the tests expect school 1 to count as healing and school 5 as undead,
    // and one check forbids school 3. The enchant value of 20 is the basis of the wand prices.
    AddSpell("base_bolt", "Bolt", 3, 20);
    AddSpell("base_heal", "Heal", 1, 20);
    AddSpell("base_dark", "Dark", 5, 20);
  }

  void AddSpell(const char* name, const char* displayName, uint8_t school, uint16_t enchantValue) {
    CSpell* spell = new CSpell;
    spell->SetName(name);
    spell->m_displayName = DuplicateText(displayName);
    spell->m_school = school;
    spell->m_enchantValue = enchantValue;
    m_game->m_spellList.Add(spell);
  }

  // The maximum condition keeps its default, and the expected results rest on that being 1000: a
  // condition of 500 halves a price and repairs stop at 1000. The name "base_item" is the one the
  // book checks later mark as known.
  std::unique_ptr<CItemType> Type(uint8_t category, uint8_t subtype, const char* displayName = "Fire") {
    auto type = std::make_unique<CItemType>();
    type->SetGame(m_game.Get());
    type->SetName("base_item");
    type->m_category = category;
    type->m_subtype = subtype;
    type->m_displayName = DuplicateText(displayName);
    return type;
  }

  // The item keeps a raw pointer to its type, so the type has to outlive it. That is why types are
  // held in locals, while an item is often a temporary that lives until the end of its statement.
  std::unique_ptr<CItemInstance> Instance(CItemType* type, uint16_t value, CEffectList* own = nullptr) {
    auto item = std::make_unique<CItemInstance>();
    item->m_type = type;
    item->m_value = value;
    item->m_effects = own;
    return item;
  }

  // The value counts only when item is null; a nonzero details asks for numbers next to or instead
  // of words. GetText is tested for null because a std::string cannot be built from a null
  // pointer.
  std::string Describe(const CItemType* type, const CItemInstance* item, uint32_t value, int32_t details = 0) {
    CStr out;
    type->Describe(item, value, &out, details);
    return out.GetText() ? out.GetText() : "";
  }

  CTestGame m_game;
  FakePlayer m_player;
};

// The size check has to come first. Sizes are unsigned, so with a text shorter than the ending the
// start position would wrap to a huge number and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(ItemRulesTest, EffectContextsFollowCategoryAndSubtype) {
  struct Case {
    uint8_t category, subtype;
    int32_t context;
  };
  // Categories 1 and 9 are tried with several subtypes, since there the subtype changes the
  // context. In category 1 the usual answer is 3, with 14, 15 and 16 for some subtypes; in
  // category 9 subtypes 1 to 5 give 10, 11 or 12 and the rest 0.
  const Case cases[] = {
      {1, 0, 3},  {1, 2, 3},  {1, 7, 14}, {1, 8, 15}, {1, 9, 16}, {1, 10, 16}, {1, 11, 15}, {1, 12, 3},
      {1, 13, 15}, {1, 40, 3}, {2, 1, 2},  {3, 4, 2},  {4, 2, 4},  {5, 1, 13},  {6, 1, 0},   {7, 1, 7},
      {8, 1, 6},  {9, 0, 0},  {9, 1, 11}, {9, 2, 12}, {9, 3, 11}, {9, 4, 10},  {9, 5, 10},  {9, 6, 0},
      {10, 1, 0}, {13, 1, 0}, {16, 1, 0}, {0, 0, 0},  {17, 1, 0},
  };
  for (const Case& c : cases) {
    // The casts to int make a failure print numbers; a uint8_t would be streamed as a character.
    EXPECT_EQ(Type(c.category, c.subtype)->GetEffectContext(), c.context) << int(c.category) << "/" << int(c.subtype);
  }
}

// The rounding looks at the tenths of the condition, not at the fraction of the result. A base of
// 8 at 650 of 1000 is 5.2, cut to 5, yet six tenths of condition remain and one is added, giving
// 6. A base of 9 at 499 is 4.49 with four tenths, so it stays 4.
TEST_F(ItemRulesTest, ConditionScalesDamageArmourAndOutfit) {
  struct Case {
    uint8_t category, subtype;
    uint16_t base;
    uint32_t condition;
    uint16_t maximum;
    uint32_t damage, armour, outfit;
  };
  const Case cases[] = {
      {1, 2, 9, 600, 1000, 6, 6, 6},     // 5.4 rounds up: (600 * 1000 / 1000) / 100 = 6
      {1, 2, 9, 1000, 1000, 9, 9, 9},    // the rounding never passes the base
      {1, 2, 9, 499, 1000, 4, 4, 4},     // 4.49, four tenths
      {1, 2, 9, 500, 1000, 5, 5, 5},     // 4.5, five tenths
      {1, 2, 8, 650, 1000, 6, 6, 6},     // 5.2 up by six tenths
      {1, 2, 8, 800, 1000, 7, 7, 7},     // 6.4 up by eight tenths
      {1, 2, 9, 0, 1000, 0, 0, 0},
      {1, 2, 10, 1000, 1000, 10, 10, 10},  // ten tenths: the outfit's digit is 0, no rounding
      {1, 11, 9, 0, 1000, 9, 0, 0},      // counted weapons keep their damage
      {4, 1, 9, 0, 1000, 0, 9, 9},       // accessories keep their armour and outfit
      {1, 2, 9, 300, 0, 9, 9, 9},        // no maximum condition: whole
  };
  for (const Case& c : cases) {
    auto type = Type(c.category, c.subtype);
    // One base goes into all four fields, so differences between the expected columns come from
    // the category and subtype alone. It has to fit in a uint8_t because of the outfit.
    type->m_minDamage = type->m_maxDamage = type->m_armourClass = c.base;
    type->m_outfit = static_cast<uint8_t>(c.base);
    type->m_maxCondition = c.maximum;
    std::string at = std::to_string(c.condition) + "/" + std::to_string(c.maximum);
    EXPECT_EQ(type->GetMinDamage(c.condition), c.damage) << at;
    EXPECT_EQ(type->GetMaxDamage(c.condition), c.damage) << at;
    EXPECT_EQ(type->GetArmourClass(c.condition), c.armour) << at;
    EXPECT_EQ(type->GetOutfit(c.condition), c.outfit) << at;
  }
}

// For an item that wears, the price is the base value scaled by condition plus one addition: the
// value of the instance's own list, else that of the type's list, else the enchant capacity.
// Without an instance the capacity is left out, so the first check expects 200 and not 250.
TEST_F(ItemRulesTest, ValueScalesByConditionAndAddsEffects) {
  auto sword = Type(1, 2);
  sword->m_value = 200;
  sword->m_enchantCapacity = 50;
  auto half = Instance(sword.get(), 500);
  EXPECT_EQ(sword->GetValue(nullptr), 200u);
  EXPECT_EQ(sword->GetValue(half.get()), 150u);  // 100 + the enchant capacity
  sword->m_effects = ListOf(NewEffect(5, 5), 30);
  EXPECT_EQ(sword->GetValue(nullptr), 230u);
  // 200 * 500 / 1000 is 100, and the list adds 30. The capacity of 50 no longer counts once the
  // type has effects.
  EXPECT_EQ(sword->GetValue(half.get()), 130u);
  auto enchanted = Instance(sword.get(), 1000, ListOf(NewEffect(5, 9), 70));
  // At full condition the 200 stays whole and the instance's own list adds 70. The type's 30 is
  // replaced, not added, otherwise the sum would be 300.
  EXPECT_EQ(sword->GetValue(enchanted.get()), 270u);
  // A potion does not wear.
  auto potion = Type(8, 1);
  potion->m_value = 40;
  potion->m_maxCondition = 1000;
  EXPECT_EQ(potion->GetValue(Instance(potion.get(), 0).get()), 40u);

  // A wand of 11 charges (spell enchant value 20) with 4 left: 11 * (20 / 2) = 110 in
  // context 10 is 110 * 2 / 3 = 73, times 4 / 11 = 26.
  auto wand = Type(9, 4);
  wand->m_value = 100;
  // The list's own value stays 0, so what comes on top of the base price of 100 is derived from
  // the spell and the charges.
  wand->m_effects = ListOf(NewEffect(31, 11, 2, "base_bolt"));
  EXPECT_EQ(wand->GetValue(Instance(wand.get(), 4).get()), 126u);
  // With all 11 charges left the 73 is added undivided: 100 + 73.
  EXPECT_EQ(wand->GetValue(Instance(wand.get(), 11).get()), 173u);

  // A wearing item without a maximum condition is not divided by it.
  auto odd = Type(1, 2);
  odd->m_value = 200;
  odd->m_enchantCapacity = 50;
  odd->m_maxCondition = 0;
  // The 200 stays unscaled in spite of the condition of 7, and the capacity adds 50.
  EXPECT_EQ(odd->GetValue(Instance(odd.get(), 7).get()), 250u);
}

TEST_F(ItemRulesTest, ConditionNamesWearAndRepair) {
  auto sword = Type(1, 2);
  struct Case {
    uint32_t condition;
    const char* name;
  };
  // The rows sit on both sides of each limit: below a tenth of the maximum is broken, below three
  // tenths poor, below seven tenths average, below the maximum good. A condition above the maximum
  // still reads as perfect.
  const Case cases[] = {{0, "broken"},    {99, "broken"},  {100, "poor"},  {299, "poor"},     {300, "average"},
                        {699, "average"}, {700, "good"},   {999, "good"},  {1000, "perfect"}, {1200, "perfect"}};
  for (const Case& c : cases) EXPECT_STREQ(sword->GetConditionName(c.condition), c.name) << c.condition;
  // IsBroken and IsUndamaged have to agree with the names: 99 is the last broken condition and
  // 1000 the first undamaged one.
  EXPECT_TRUE(sword->IsBroken(Instance(sword.get(), 99).get()));
  EXPECT_FALSE(sword->IsBroken(Instance(sword.get(), 100).get()));
  EXPECT_TRUE(sword->IsUndamaged(Instance(sword.get(), 1000).get()));
  EXPECT_FALSE(sword->IsUndamaged(Instance(sword.get(), 999).get()));

  auto item = Instance(sword.get(), 30);
  // 30 - 50 would fall below zero, so the condition stops at 0.
  sword->ReduceCondition(item.get(), 50);
  EXPECT_EQ(item->m_value, 0);
  item->m_value = 30;
  // A negative loss is ignored; it must not work as a repair and raise 30 to 35.
  sword->ReduceCondition(item.get(), -5);
  EXPECT_EQ(item->m_value, 30);
  sword->ReduceCondition(item.get(), 12);
  EXPECT_EQ(item->m_value, 18);
  item->m_value = 990;
  // 990 + 50 would be 1040, which is held at the maximum of 1000.
  sword->Repair(item.get(), 50);
  EXPECT_EQ(item->m_value, 1000);
  item->m_value = 10;
  sword->Repair(item.get(), 5);
  EXPECT_EQ(item->m_value, 15);
  sword->RepairFully(item.get());
  EXPECT_EQ(item->m_value, 1000);

  // Without a maximum condition nothing divides by it.
  sword->m_maxCondition = 0;
  EXPECT_STREQ(sword->GetConditionName(5), "perfect");
  EXPECT_FALSE(sword->IsBroken(Instance(sword.get(), 0).get()));
}

TEST_F(ItemRulesTest, NewItemsTakeTheirValueByWearClass) {
  // The mirror gets the same seed as the game's generator and draws only for rows marked -1. The
  // two stay in step only if CreateItem draws once for those rows and not at all for the others,
  // so a stray draw shows up in a later random row.
  CRandom mirror;
  mirror.SeedWith(9);
  m_game->m_random->SeedWith(9);
  struct Case {
    uint8_t category, subtype;
    int32_t percent;
    int32_t value;  // -1: 10 + a draw of 10
  };
  // A percent of -1 asks for the default, which is full condition for items that wear; 50 gives
  // 1000 * 50 / 100 = 500. Weapon subtypes 8, 11 and 13 hold a count and ignore the percent, and
  // categories 8, 9 and 13 start at 0 here even when 100 is passed.
  const Case cases[] = {
      {1, 2, -1, 1000}, {1, 2, 50, 500}, {1, 8, -1, -1},  {1, 11, 50, -1}, {1, 13, 100, -1},
      {2, 3, 25, 250},  {6, 1, -1, 1000}, {12, 1, 10, 100}, {11, 2, -1, 1000}, {11, 1, 40, 400},
      {8, 1, -1, 0},    {9, 5, -1, 0},    {13, 1, 100, 0},
  };
  for (const Case& c : cases) {
    auto type = Type(c.category, c.subtype);
    // CreateItem returns a raw pointer that the caller has to free, hence the unique_ptr.
    std::unique_ptr<CItemInstance> item(type->CreateItem(c.percent));
    int32_t want = c.value < 0 ? 10 + mirror.Next(10) : c.value;
    EXPECT_EQ(item->m_value, want) << int(c.category) << "/" << int(c.subtype);
    EXPECT_EQ(item->m_type, type.get());
    EXPECT_EQ(item->m_effects, nullptr);
  }

  // A wand starts with the charges of its first effect.
  auto wand = Type(9, 4);
  // With no effect list there is no first effect to read charges from, so the wand starts at 0.
  std::unique_ptr<CItemInstance> empty(wand->CreateItem(-1));
  EXPECT_EQ(empty->m_value, 0);
  wand->m_effects = ListOf(NewEffect(31, 11, 2, "base_bolt"));
  std::unique_ptr<CItemInstance> charged(wand->CreateItem(-1));
  EXPECT_EQ(charged->m_value, 11);
  charged->m_value = 2;
  wand->ResetCharges(charged.get());
  EXPECT_EQ(charged->m_value, 11);
  // The instance's own list goes before the type's, so the reset gives 7 and not 11.
  charged->m_effects = ListOf(NewEffect(31, 7, 2, "base_bolt"));
  wand->ResetCharges(charged.get());
  EXPECT_EQ(charged->m_value, 7);
  // m_effects is a raw pointer and assigning to it frees nothing, so the old list is deleted
  // before it is replaced.
  delete charged->m_effects;
  // An own list without entries has no first effect. The charges then stay at 7; the reset does
  // not fall back to the type's 11.
  charged->m_effects = ListOf(nullptr);
  wand->ResetCharges(charged.get());
  EXPECT_EQ(charged->m_value, 7);
}

// A skill of up to 33 scales the base range of 4 to 10 by skill / 33, and above that by (skill +
// 33) / 66, cut to whole numbers. Skill 16 gives 4 * 16 / 33 = 1 and 10 * 16 / 33 = 4; skill 66
// gives 6 and 15, and 99 gives 8 and 20. Attribute bonuses are added to both ends afterwards: in
// the heavy row 75 / 25 + 48 / 16 = 6 turns 6 and 15 into 12 and 21.
TEST_F(ItemRulesTest, DamageRangeBySkillsAttributesAndCurse) {
  struct Case {
    const char* what;
    uint8_t subtype;
    uint8_t flags;
    int32_t accuracy, light, heavy, dual;
    int32_t a, b;
    int32_t dualFlag, cursed;
    int32_t lo, hi;
  };
  // Where two skills apply, their factors multiply: in the ranged row accuracy 66 makes 4 into 6
  // and heavy 99 makes that 12. The curse keeps the lower end and halves the distance, so 4 to 10
  // becomes 4 to 4 + 6 / 2 = 7.
  const Case cases[] = {
      {"skill 33 leaves it", 2, 0, 0, 0, 33, 0, 0, 0, 0, 0, 4, 10},
      {"skill 0 makes it 0", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"skill 99 doubles it", 2, 0, 0, 0, 99, 0, 0, 0, 0, 0, 8, 20},
      {"heavy: B / 25 and A / 16", 2, 0, 0, 0, 66, 0, 48, 75, 0, 0, 12, 21},
      {"light: B / 16 and A / 25", 2, 2, 0, 33, 0, 0, 50, 32, 0, 0, 8, 14},
      {"ranged: accuracy, then heavy", 12, 0, 66, 0, 99, 0, 0, 0, 0, 0, 12, 30},
      {"quivers count as light", 11, 0, 33, 33, 0, 0, 0, 16, 0, 0, 5, 11},
      {"dual wield", 2, 0, 0, 0, 33, 0, 0, 0, 1, 0, 0, 0},
      {"dual wield 99", 2, 0, 0, 0, 33, 99, 0, 0, 1, 0, 8, 20},
      {"cursed halves the spread", 2, 0, 0, 0, 33, 0, 0, 0, 0, 1, 4, 7},
      {"skill 16", 2, 0, 0, 0, 16, 0, 0, 0, 0, 0, 1, 4},
  };
  for (const Case& c : cases) {
    auto weapon = Type(1, c.subtype);
    weapon->m_flags = c.flags;
    weapon->m_minDamage = 4;
    weapon->m_maxDamage = 10;
    // The player is shared by the rows, so every skill and attribute the table varies is written
    // again for each of them. The indices tie the columns to the player: skill 7 is accuracy, 2
    // light, 3 heavy and 4 dual wield.
    m_player.skills[7] = c.accuracy;
    m_player.skills[2] = c.light;
    m_player.skills[3] = c.heavy;
    m_player.skills[4] = c.dual;
    m_player.attributes[1] = c.a;
    m_player.attributes[2] = c.b;
    m_player.cursed = c.cursed;
    // No row expects -1, so a result that was never written fails the comparison.
    int32_t lo = -1;
    int32_t hi = -1;
    // Condition 1000 is the maximum, which keeps wear out of the numbers.
    weapon->GetDamageRange(&lo, &hi, 1000, c.dualFlag);
    EXPECT_EQ(lo, c.lo) << c.what;
    EXPECT_EQ(hi, c.hi) << c.what;
  }
}

TEST_F(ItemRulesTest, SkillsEnchantabilityAndEffectTests) {
  struct SkillCase {
    uint8_t category, subtype, flags;
    int32_t first, second;
  };
  // Flag 2 turns the first skill of a weapon from 3 (heavy) into 2 (light). Subtypes 8, 9, 10 and
  // 12 need skill 7 (accuracy) as well, while subtype 11 does not. A 0 stands for no skill, as for
  // the accessory in the last row.
  const SkillCase skills[] = {{1, 2, 0, 3, 0},  {1, 2, 2, 2, 0}, {1, 8, 2, 2, 7}, {1, 9, 0, 3, 7},
                              {1, 10, 0, 3, 7}, {1, 12, 0, 3, 7}, {1, 11, 0, 3, 0}, {2, 3, 0, 6, 0},
                              {3, 3, 0, 5, 0},  {4, 1, 0, 0, 0}};
  for (const SkillCase& c : skills) {
    auto type = Type(c.category, c.subtype);
    type->m_flags = c.flags;
    int32_t first = -1;
    int32_t second = -1;
    type->GetSkills(&first, &second);
    EXPECT_EQ(first, c.first) << int(c.category) << "/" << int(c.subtype);
    EXPECT_EQ(second, c.second) << int(c.category) << "/" << int(c.subtype);
  }

  struct EnchantCase {
    uint16_t capacity;
    const char* word;
  };
  // The pairs mark both ends of each band. Only a capacity of exactly 0 is unenchantable, and 500
  // is where the top band starts.
  const EnchantCase words[] = {{0, "Unenchantable"},          {1, "Slightly enchantable"},
                               {99, "Slightly enchantable"},   {100, "Moderately enchantable"},
                               {199, "Moderately enchantable"}, {200, "May be enchantable"},
                               {299, "May be enchantable"},     {300, "Strongly enchantable"},
                               {499, "Strongly enchantable"},   {500, "Superiorly enchantable"}};
  for (const EnchantCase& c : words) {
    auto type = Type(2, 3);
    type->m_enchantCapacity = c.capacity;
    // The text starts out filled to show that the word is appended and what was there is kept.
    CStr out("AC ");
    type->GetEnchantability(&out);
    EXPECT_EQ(std::string(out.GetText()), std::string("AC ") + c.word);
  }

  auto wand = Type(9, 4);
  // A wand without any effect list must answer false and not look for a first effect.
  EXPECT_FALSE(wand->CastsHealSpell(nullptr));
  wand->m_effects = ListOf(NewEffect(31, 3, 2, "base_heal"));
  EXPECT_TRUE(wand->CastsHealSpell(nullptr));
  EXPECT_FALSE(wand->CastsUndeadSpell(nullptr));
  // The instance's own effects stand in for the type's.
  auto dark = Instance(wand.get(), 3, ListOf(NewEffect(31, 3, 2, "base_dark")));
  EXPECT_FALSE(wand->CastsHealSpell(dark.get()));
  EXPECT_TRUE(wand->CastsUndeadSpell(dark.get()));
  // The wand's only effect casts a spell and does not count as permanent, whereas the potion's
  // effect of type 56 and kind 4 below does.
  EXPECT_FALSE(wand->HasPermanentAttributeEffect(dark.get()));
  auto potion = Type(8, 1);
  potion->m_effects = ListOf(NewEffect(56, 1, 4));
  EXPECT_TRUE(potion->HasPermanentAttributeEffect(nullptr));
}

TEST_F(ItemRulesTest, DisplayNames) {
  struct Case {
    uint8_t category, subtype, flags;
    int32_t own;  // 0 none, 1 naming "base_bolt", 2 naming a missing spell
    int32_t shortName;
    const char* name;
  };
  // The text passed in is "X", so an expected name that begins with X was appended and one without
  // it replaced the text. Subtypes 0 and 6 of category 9 add nothing. The short form drops "Scroll
  // of" and "Wand of" but leaves spellbooks and cards as they are.
  const Case cases[] = {
      {5, 1, 0, 0, 0, "X'Fire' book"},        {5, 2, 0, 0, 0, "Fire"},
      {8, 1, 0, 0, 0, "XFire potion"},        {8, 1, 1, 0, 0, "XHomemade Fire potion"},
      {9, 1, 0, 0, 0, "XScroll of Fire"},     {9, 1, 0, 0, 1, "Fire"},
      {9, 2, 0, 0, 0, "XSpellbook of Fire"},  {9, 2, 0, 0, 1, "XSpellbook of Fire"},
      {9, 3, 0, 1, 0, "Scroll of Bolt"},      {9, 3, 0, 1, 1, "Bolt"},
      {9, 3, 0, 2, 0, "Scroll of Unknown"},   {9, 3, 0, 2, 1, "Unknown"},
      {9, 3, 0, 0, 0, "Fire"},                {9, 4, 0, 0, 0, "XWand of Fire"},
      {9, 4, 0, 0, 1, "Fire"},                {9, 5, 0, 1, 0, "Wand of Bolt"},
      {9, 5, 0, 2, 1, "Unknown"},             {9, 5, 0, 2, 0, "Wand of Unknown"},
      {9, 5, 0, 0, 1, "Fire"},                {9, 0, 0, 0, 0, "X"},
      {9, 6, 0, 0, 0, "X"},                   {15, 1, 0, 0, 0, "XFire gem"},
      {16, 1, 0, 0, 1, "X'Fire' card"},       {1, 2, 0, 0, 0, "Fire"},
      {10, 1, 0, 0, 0, "Fire"},
  };
  for (const Case& c : cases) {
    auto type = Type(c.category, c.subtype);
    type->m_flags = c.flags;
    CEffectList* own = nullptr;
    // Own effects make a blank scroll or empty wand take the spell's display name. A spell that is
    // not in the list reads as "Unknown", and without own effects the type's name is used.
    if (c.own) own = ListOf(NewEffect(31, 1, 2, c.own == 1 ? "base_bolt" : "base_gone"));
    auto item = Instance(type.get(), 0, own);
    CStr out("X");
    type->GetDisplayName(item.get(), &out, c.shortName);
    EXPECT_STREQ(out.GetText(), c.name) << int(c.category) << "/" << int(c.subtype) << " own " << c.own;
  }
}

// The expected texts are compared whole, so the order of the lines, the \r separators and the
// blank line before the effects are part of the check.
TEST_F(ItemRulesTest, DescriptionsOfWeaponsAndArmour) {
  auto sword = Type(1, 2);
  sword->m_minDamage = 2;
  sword->m_maxDamage = 9;
  // Weights are kept in hundredths and shown with one decimal: 250 reads 2.5.
  sword->m_weight = 250;
  sword->m_alignment = 1;
  sword->m_outfit = 4;
  sword->m_enchantCapacity = 150;
  // At 600 of 1000 the maximum damage of 9 shows as 6 and the minimum of 2 stays 2, since 1.2 is
  // cut to 1 and rounded up. The outfit of 4 becomes 3 in the same way, shown as 30 when details
  // are asked for.
  auto item = Instance(sword.get(), 600);
  EXPECT_EQ(Describe(sword.get(), item.get(), 0),
            "Heavy weapon\rDamage: 2-6\rWeight: 2.5\rRequires good alignment\rOutfit: regular\r"
            "Condition: average\r\rModerately enchantable");
  EXPECT_EQ(Describe(sword.get(), item.get(), 0, 1),
            "Heavy weapon\rDamage: 2-6\rWeight: 2.5\rRequires good alignment\rOutfit: regular (30)\r"
            "Condition: 600/1000\r\rModerately enchantable");
  // Without an instance the given value stands in.
  EXPECT_EQ(Describe(sword.get(), nullptr, 1000, 1),
            "Heavy weapon\rDamage: 2-9\rWeight: 2.5\rRequires good alignment\rOutfit: regular (40)\r"
            "Condition: 1000/1000\r\rModerately enchantable");
  // Profile 5 shortens "Damage" to "Dam", puts the weight on the same line and drops the blank
  // line before the enchantability.
  m_game->m_deviceProfile = 5;
  EXPECT_EQ(Describe(sword.get(), item.get(), 0),
            "Heavy weapon\rDam: 2-6, Weight: 2.5\rRequires good alignment\rOutfit: regular\r"
            "Condition: average\rModerately enchantable");
  // Profile 2 also joins damage and weight but keeps the full word and the blank line. The maximum
  // of 20000 brings out the K form, and 12000 is again six tenths, so the damage does not change.
  m_game->m_deviceProfile = 2;
  sword->m_maxCondition = 20000;
  EXPECT_EQ(Describe(sword.get(), Instance(sword.get(), 12000).get(), 0, 1),
            "Heavy weapon\rDamage: 2-6, Weight: 2.5\rRequires good alignment\rOutfit: regular (30)\r"
            "Condition: 12K/20K\r\rModerately enchantable");

  m_game->m_deviceProfile = 1;
  // For a quiver m_value is a number of units, not a condition. The text therefore shows the
  // count, gives the damage unscaled and has no outfit or condition line.
  auto quiver = Type(1, 11);
  quiver->m_flags = kItemFlagLightWeapon;
  quiver->m_minDamage = 3;
  quiver->m_maxDamage = 5;
  // The second decimal is cut, not rounded: 19 reads 0.1.
  quiver->m_weight = 19;
  quiver->m_alignment = 2;
  EXPECT_EQ(Describe(quiver.get(), Instance(quiver.get(), 1).get(), 0),
            "Light weapon\rContains 1 unit.\rDamage: 3-5\rWeight: 0.1\rRequires evil alignment\r\rUnenchantable");
  EXPECT_EQ(Describe(quiver.get(), Instance(quiver.get(), 12).get(), 0),
            "Light weapon\rContains 12 units.\rDamage: 3-5\rWeight: 0.1\rRequires evil alignment\r\rUnenchantable");

  auto armour = Type(3, 3);
  armour->m_armourClass = 3;
  armour->m_weight = 100;
  // A list of effects takes the place of the enchantability line. The instance made next brings
  // its own list, and only its +7 is shown.
  armour->m_effects = ListOf(NewEffect(5, 5));
  EXPECT_EQ(Describe(armour.get(), Instance(armour.get(), 1000).get(), 0),
            "Light armor\rAC: 3\rWeight: 1.0\rOutfit: plain\rCondition: perfect\r\r+5 HP");
  auto own = Instance(armour.get(), 1000, ListOf(NewEffect(5, 7)));
  EXPECT_EQ(Describe(armour.get(), own.get(), 0),
            "Light armor\rAC: 3\rWeight: 1.0\rOutfit: plain\rCondition: perfect\r\r+7 HP");

  auto money = Type(10, 1);
  // Money gives an empty text even with a weight set.
  money->m_weight = 100;
  EXPECT_EQ(Describe(money.get(), nullptr, 0), "");
  auto misc = Type(13, 1);
  EXPECT_EQ(Describe(misc.get(), nullptr, 0), "Miscellanous\rWeight: 0.0\r");
  auto card = Type(16, 1);
  EXPECT_EQ(Describe(card.get(), nullptr, 0), "Card\rWeight: 0.0\r");
  auto food = Type(14, 2);
  EXPECT_EQ(Describe(food.get(), nullptr, 0), "Comestible\rWeight: 0.0\r");
  auto blank = Type(9, 3);
  blank->m_enchantCapacity = 100;
  EXPECT_EQ(Describe(blank.get(), nullptr, 0), "Weight: 0.0\r\rModerately enchantable");
}

// The player's answers add up as this test goes on: the known names and the forbidden school stay
// set, so the order of the checks matters.
TEST_F(ItemRulesTest, DescriptionsOfIngredientsBooksAndMagic) {
  auto root = Type(7, 1);
  root->m_weight = 10;
  root->m_effects = ListOf(NewEffect(3, 5, 4));
  root->m_effects->Add(NewEffect(9, 5, 4));
  EXPECT_EQ(Describe(root.get(), nullptr, 0xFFFF),
            "Alchemy ingredient\rWeight: 0.1\r\rEffects:\rRestore health\rUnknown effect");
  // With skill 16 at 0 only the first effect was named; at 30 the second one is revealed too.
  m_player.skills[16] = 30;
  EXPECT_EQ(Describe(root.get(), nullptr, 0xFFFF),
            "Alchemy ingredient\rWeight: 0.1\r\rEffects:\rRestore health\rRestore mana");
  // Profile 8 writes the effects on one line with commas instead of one line each.
  m_game->m_deviceProfile = 8;
  EXPECT_EQ(Describe(root.get(), nullptr, 0xFFFF),
            "Alchemy ingredient\rWeight: 0.1\r\rEffects: Restore health, Restore mana");
  m_game->m_deviceProfile = 1;

  // Books: the first effect's parameter is the skill they teach.
  auto book = Type(5, 1);
  EXPECT_EQ(Describe(book.get(), nullptr, 0), "Weight: 0.0\r\rYou haven't read this book yet.");
  book->m_effects = ListOf(NewEffect(1, 1, 3));
  book->m_effects->GetEffect(0)->m_parameter = 4;
  // Only the end of the text is compared from here on, because the learning or usage message comes
  // last.
  m_player.canTrain = false;
  EXPECT_TRUE(EndsWith(Describe(book.get(), nullptr, 0), "\rYou can't learn from this book."));
  EXPECT_EQ(m_player.trainedSkill, 4);
  m_player.canTrain = true;
  EXPECT_TRUE(EndsWith(Describe(book.get(), nullptr, 0), "\rYou haven't read this book yet."));
  // Having read the book is judged by the name of the item type, which the helper sets to
  // "base_item".
  m_player.knownName = "base_item";
  EXPECT_TRUE(EndsWith(Describe(book.get(), nullptr, 0), "\rYou have already read this book."));

  auto spellbook = Type(9, 2);
  spellbook->m_effects = ListOf(NewEffect(31, 1, 2, "base_bolt"));
  EXPECT_TRUE(EndsWith(Describe(spellbook.get(), nullptr, 0), "\rYou don't know this spell."));
  m_player.knownSpell = "base_bolt";
  EXPECT_TRUE(EndsWith(Describe(spellbook.get(), nullptr, 0), "\rYou already know this spell."));
  // School 3 is that of base_bolt. The spell is still marked as known, so this shows that the
  // forbidden school is looked at first.
  m_player.forbiddenSchool = 3;
  EXPECT_TRUE(EndsWith(Describe(spellbook.get(), nullptr, 0), "\rYou can't learn this spell."));
  // A target that names no spell in the list leaves the message out altogether.
  spellbook->m_effects->GetEffect(0)->SetTargetName("base_gone");
  EXPECT_FALSE(EndsWith(Describe(spellbook.get(), nullptr, 0), "spell."));

  m_player.canUse = false;
  auto scroll = Type(9, 1);
  EXPECT_TRUE(EndsWith(Describe(scroll.get(), Instance(scroll.get(), 0).get(), 0), "\rYou can't read this scroll."));
  // The refusal needs an instance; a bare type gives no message about use even though the player
  // may use nothing.
  EXPECT_FALSE(EndsWith(Describe(scroll.get(), nullptr, 0), "scroll."));
  auto blank = Type(9, 3);
  EXPECT_FALSE(EndsWith(Describe(blank.get(), Instance(blank.get(), 0).get(), 0), "scroll."));
  // A blank scroll gets the refusal only after a spell is written into the instance's own effects.
  auto written = Instance(blank.get(), 0, ListOf(NewEffect(31, 1, 2, "base_bolt")));
  EXPECT_TRUE(EndsWith(Describe(blank.get(), written.get(), 0), "\rYou can't read this scroll."));
  // With use allowed again, the charges alone decide about the wands: 0 is refused and 3 is not.
  m_player.canUse = true;
  auto wand = Type(9, 4);
  wand->m_effects = ListOf(NewEffect(31, 11, 2, "base_bolt"));
  EXPECT_TRUE(EndsWith(Describe(wand.get(), Instance(wand.get(), 0).get(), 0), "\rYou can't use this wand."));
  EXPECT_FALSE(EndsWith(Describe(wand.get(), Instance(wand.get(), 3).get(), 0), "wand."));
  // An empty wand without effects gives no message at 0 charges, while the filled one below is
  // refused for the same count.
  auto empty = Type(9, 5);
  EXPECT_FALSE(EndsWith(Describe(empty.get(), Instance(empty.get(), 0).get(), 0), "wand."));
  auto filled = Instance(empty.get(), 0, ListOf(NewEffect(31, 11, 2, "base_bolt")));
  EXPECT_TRUE(EndsWith(Describe(empty.get(), filled.get(), 0), "\rYou can't use this wand."));
}

}  // namespace
