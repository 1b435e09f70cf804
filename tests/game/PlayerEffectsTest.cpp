// The player's effect lists: summing, the upsert rule, counting down, removing and
// reapplying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Player.h"
#include "support/PlayerWorld.h"

namespace {

using namespace player_world;

// The fixed underlying type lets the kinds go straight into the int32_t parameters and table
// fields below.
enum : int32_t {
  kEquipment = CPlayerEffect::kSourceEquipment,
  kItem = CPlayerEffect::kSourceItem,
  kSpell = CPlayerEffect::kSourceSpell,
  kDiseaseKind = CPlayerEffect::kSourceDisease,
  kAbilityKind = CPlayerEffect::kSourceAbility,
  kNone = CPlayerEffect::kSourceNone,
};

// Shares one world with a single player among the steps of a test. Count and First address an
// effect list by its index, which is not the effect type: type 5, for instance, is kept in list 3.
class PlayerEffectsTest : public ::testing::Test {
 protected:
  CPlayer& P() { return world.Player(); }
  int32_t Count(int32_t list) { return P().m_effects[list].GetCount(); }
  // Fetches entry 0 without a check, so the tests confirm the count before they look at it.
  CPlayerEffect* First(int32_t list) { return P().m_effects[list].GetAt(0); }

  CPlayerWorld world;
  // The tests use only the addresses of these elements, as identities of different effect sources;
  // the numbers in them play no part.
  int32_t sources[16] = {};
};

// One entry to add: effect type, value, parameter and name.
struct Entry {
  uint8_t type;
  int16_t value;
  uint8_t parameter;
  const char* name;
};

// One row adds its entries and then sums a single list. The parameter and name narrow the sum in
// the lists that look at them, and found tells whether an entry matched.
struct SumRow {
  const char* rule;
  std::vector<Entry> entries;
  int32_t list;
  int32_t parameter;
  const char* name;
  int32_t sum;
  int32_t found;
};

TEST_F(PlayerEffectsTest, TheSummingRules) {
  // In the percent lists a value beyond 100 either way counts only by its excess: 130, -150 and 50
  // give 30 - 50 + 50 = 30. Exactly -100 is not beyond the limit and counts in full, so 101 and
  // -100 give 1 - 100 = -99. The "any entry" lists answer 1 however many entries they hold, and
  // the poison and damage lists give a sum while found stays 0.
  const SumRow rows[] = {
      {"skill by parameter", {{1, 5, 3, nullptr}, {1, 7, 4, nullptr}, {1, 2, 3, nullptr}}, 1, 3, nullptr, 7, 1},
      {"skill, no match", {{1, 5, 3, nullptr}}, 1, 9, nullptr, 0, 0},
      {"attribute by parameter", {{2, -4, 2, nullptr}, {2, 6, 1, nullptr}}, 2, 2, nullptr, -4, 1},
      {"plain", {{5, 10, 0, nullptr}, {5, -3, 0, nullptr}}, 3, 0, nullptr, 7, 1},
      {"plain, feather", {{20, 250, 0, nullptr}}, 10, 0, nullptr, 250, 1},
      {"plain, empty", {}, 6, 0, nullptr, 0, 0},
      {"plain, never found: poison", {{26, 4, 0, nullptr}, {26, 6, 0, nullptr}}, 23, 0, nullptr, 10, 0},
      {"plain, never found: damage", {{25, 3, 0, nullptr}}, 24, 0, nullptr, 3, 0},
      {"percent", {{15, 130, 0, nullptr}, {15, -150, 0, nullptr}, {15, 50, 0, nullptr}}, 7, 0, nullptr, 30, 1},
      {"percent, melee", {{38, 101, 0, nullptr}, {38, -100, 0, nullptr}}, 16, 0, nullptr, -99, 1},
      {"percent by name", {{17, 120, 0, kDisease}, {17, 110, 0, kOtherDisease}}, 9, 0, kDisease, 20, 1},
      {"percent by name, no match", {{34, 120, 0, kFireSpell}}, 13, 0, kHealSpell, 0, 0},
      {"percent by name, both unnamed", {{35, 140, 0, nullptr}}, 14, 0, nullptr, 40, 1},
      {"any entry", {{39, 5, 0, nullptr}, {39, 7, 0, nullptr}}, 17, 0, nullptr, 1, 1},
      {"any entry, empty", {}, 18, 0, nullptr, 0, 0},
      {"list 0 is never summed", {{3, 9, 0, nullptr}}, 0, 0, nullptr, 0, 0},
      {"no list 25", {}, 25, 0, nullptr, 0, 0},
  };
  for (const SumRow& row : rows) {
    P().Reset();
    int32_t i = 0;
    for (const Entry& e : row.entries) {
      // Each entry gets its own source, because entries that share one may be merged instead of
      // added side by side.
      P().AddTimedEffect(kNone, &sources[i++], e.value, 0, e.type, e.parameter, e.name);
    }
    // Starts at -1 so that the sum must write the flag itself, even for a list that doesn't exist.
    int32_t found = -1;
    EXPECT_EQ(P().GetEffectSum(row.list, row.parameter, row.name, &found), row.sum) << row.rule;
    EXPECT_EQ(found, row.found) << row.rule;
  }
}

TEST_F(PlayerEffectsTest, AnEntryOfTheSameSourceIsOnlyStrengthened) {
  struct Step {
    int32_t value;
    int32_t duration;
    int16_t value1;
    uint8_t duration1;
  };
  // Durations are stored one minute longer.
  const Step steps[] = {
      {5, 10, 5, 11},  // new
      {3, 20, 5, 11},  // weaker: nothing
      {5, 10, 5, 11},  // equal and as long: nothing
      {5, 20, 5, 21},  // equal and longer
      {7, 1, 7, 2},    // stronger, even if shorter
  };
  for (const Step& step : steps) {
    P().AddTimedEffect(kItem, &sources[0], step.value, step.duration, 5, 0, nullptr);
    ASSERT_EQ(Count(3), 1);
    EXPECT_EQ(First(3)->m_value, step.value1);
    EXPECT_EQ(First(3)->m_duration, step.duration1);
  }
  // Another source, parameter or name is another entry.
  P().AddTimedEffect(kItem, &sources[1], 1, 0, 5, 0, nullptr);
  P().AddTimedEffect(kItem, &sources[0], 1, 0, 5, 2, nullptr);
  P().AddTimedEffect(kItem, &sources[0], 1, 0, 5, 0, "named");
  EXPECT_EQ(Count(3), 4);
  // Matches the "named" entry on source, parameter and name, so its 1 is raised to 9 and the count
  // stays at 4.
  P().AddTimedEffect(kItem, &sources[0], 9, 0, 5, 0, "named");
  EXPECT_EQ(Count(3), 4);
  EXPECT_STREQ(P().FindEffect(3, &sources[0], 0, "named")->m_name, "named");
  EXPECT_EQ(P().FindEffect(3, &sources[0], 0, "named")->m_value, 9);
  EXPECT_EQ(P().FindEffect(3, &sources[0], 0, "other"), nullptr);
  EXPECT_EQ(P().FindEffect(25, &sources[0], 0, nullptr), nullptr);
}

TEST_F(PlayerEffectsTest, EquipmentAlwaysAppends) {
  P().AddTimedEffect(kEquipment, &sources[0], 5, 0, 5, 0, nullptr);
  // The same source again, as when two rings of one type are worn: both entries must count, giving
  // 5 + 5 = 10.
  P().AddTimedEffect(kEquipment, &sources[0], 5, 0, 5, 0, nullptr);
  ASSERT_EQ(Count(3), 2);
  EXPECT_EQ(First(3)->m_sourceKind, kEquipment);
  EXPECT_EQ(First(3)->m_list, 3);
  EXPECT_EQ(First(3)->m_source, &sources[0]);
  EXPECT_EQ(P().GetEffectSum(3, 0, nullptr, nullptr), 10);
}

TEST_F(PlayerEffectsTest, DurationsStayInAByteAndZeroStaysPermanent) {
  struct Row {
    int32_t duration;
    uint8_t stored;
  };
  // Zero means permanent, so a timed effect must never be stored as 0. A duration of -1 would
  // become 0 with the extra minute and is therefore raised to 1, while 254 gives 255 and anything
  // longer stays there.
  const Row rows[] = {{0, 0}, {1, 2}, {254, 255}, {255, 255}, {1000, 255}, {-1, 1}, {-20, 1}};
  for (const Row& row : rows) {
    P().Reset();
    P().AddTimedEffect(kItem, &sources[0], 5, row.duration, 5, 0, nullptr);
    ASSERT_EQ(Count(3), 1);
    EXPECT_EQ(First(3)->m_duration, row.stored) << row.duration;
  }
}

TEST_F(PlayerEffectsTest, CountingDown) {
  struct Row {
    int32_t kind;
    int32_t duration;  // as given; stored + 1
    int32_t minutes;
    int32_t left;      // -1: removed
  };
  // Item, spell and sourceless effects count down; equipment, disease and ability effects keep
  // their 11 however much time passes. An 11 reduced by 5 leaves 6 and by 10 leaves 1, but one
  // reduced by 11 is removed, since a stored 0 would make it permanent.
  const Row rows[] = {
      {kItem, 10, 5, 6},         {kItem, 10, 11, -1},       {kSpell, 10, 20, -1},
      {kNone, 10, 10, 1},        {kItem, 0, 50, 0},         {kEquipment, 10, 50, 11},
      {kDiseaseKind, 10, 50, 11}, {kAbilityKind, 10, 50, 11}, {kItem, 10, 0, 11},
  };
  for (const Row& row : rows) {
    P().Reset();
    P().AddTimedEffect(row.kind, &sources[0], 5, row.duration, 16, 0, nullptr);
    P().ExpireTimedEffects(row.minutes);
    if (row.left < 0) {
      EXPECT_EQ(Count(8), 0) << row.kind << " " << row.minutes;
    } else {
      ASSERT_EQ(Count(8), 1) << row.kind << " " << row.minutes;
      EXPECT_EQ(First(8)->m_duration, row.left) << row.kind << " " << row.minutes;
    }
  }
}

TEST_F(PlayerEffectsTest, RemovingTimedEffectsAndEffectsOfAKind) {
  for (int32_t kind = 1; kind <= 6; ++kind) P().AddTimedEffect(kind, &sources[kind], kind, 5, 5, 0, nullptr);
  for (int32_t kind = 1; kind <= 6; ++kind) P().AddTimedEffect(kind, &sources[kind], kind, 5, 10, 0, nullptr);
  // The argument is an effect type, not a list index: type 5 is in list 3, which loses entries,
  // while list 5 holds type 10 and keeps all six.
  P().RemoveTimedEffects(5);
  ASSERT_EQ(Count(3), 3);
  // The remaining kinds are 1, 4 and 5, in the order they were added: equipment, disease and
  // ability effects are not removed as timed ones.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(P().m_effects[3].GetAt(i)->m_sourceKind, i == 0 ? 1 : i + 3);
  EXPECT_EQ(Count(5), 6);
  // Works across the lists, unlike the call above, so lists 3 and 5 each lose their one ability
  // entry.
  P().RemoveEffectsOfKind(kAbilityKind);
  EXPECT_EQ(Count(3), 2);
  EXPECT_EQ(Count(5), 5);
}

TEST_F(PlayerEffectsTest, PoisonAndParalysisAreAnnouncedOnceAndKeepTheStatusValues) {
  P().AddTimedEffect(kSpell, &sources[0], 3, 5, 26, 0, nullptr);
  P().AddTimedEffect(kSpell, &sources[1], 4, 5, 26, 0, nullptr);
  P().AddTimedEffect(kSpell, &sources[2], 1, 5, 28, 0, nullptr);
  P().AddTimedEffect(kSpell, &sources[3], 1, 5, 28, 0, nullptr);
  P().AddTimedEffect(kSpell, &sources[4], 1, 5, 27, 0, nullptr);
  // Five effects give two messages: the second poison and the second paralysis are silent, and the
  // curse isn't announced.
  ASSERT_EQ(world.view.messages.size(), 2u);
  EXPECT_EQ(world.view.messages[0].text, "You're poisoned!");
  EXPECT_EQ(world.view.messages[0].buttons, 1);
  EXPECT_EQ(world.view.messages[0].sound, "");
  EXPECT_EQ(world.view.messages[1].text, "You're paralyzed!");
  // The poison status is the sum 3 + 4, while two paralysis effects still give just 1.
  EXPECT_EQ(P().m_poisonStatus, 7);
  EXPECT_EQ(P().m_paralysisStatus, 1);
  EXPECT_EQ(P().m_curseStatus, 1);
  EXPECT_EQ(P().IsPoisoned(), 1);
  // Each effect was stored with 6 minutes, so 10 minutes remove them all and the status fields
  // must return to 0 along with them.
  P().ExpireTimedEffects(10);
  EXPECT_EQ(P().m_poisonStatus, 0);
  EXPECT_EQ(P().m_paralysisStatus, 0);
  EXPECT_EQ(P().m_curseStatus, 0);
  EXPECT_EQ(P().IsParalyzed(), 0);
  EXPECT_EQ(P().IsCursed(), 0);
  // Poisoned again once the poison is gone.
  P().AddTimedEffect(kSpell, &sources[0], 3, 5, 26, 0, nullptr);
  EXPECT_EQ(world.view.messages.size(), 3u);
}

TEST_F(PlayerEffectsTest, TheOutfitAndArmourClassStayZero) {
  P().AddTimedEffect(kItem, &sources[0], 30, 0, 58, 0, nullptr);
  P().AddTimedEffect(kItem, &sources[1], 4, 0, 11, 0, nullptr);
  EXPECT_EQ(P().m_outfit, 0);
  EXPECT_EQ(P().m_armorClass, 0);
  // The entries themselves are kept, in lists 20 and 6; only the player's two fields are left
  // alone.
  EXPECT_EQ(Count(20), 1);
  EXPECT_EQ(Count(6), 1);
}

TEST_F(PlayerEffectsTest, WornItemsApplyTheirConstantEffectsExceptTheAmmunition) {
  CItemType* ring = world.Game()->m_itemDatabase.FindItemType(kRing);
  CItemType* quiver = world.Game()->m_itemDatabase.FindItemType(kQuiver);
  world.AddItemEffect(ring, {5, 4, 0, nullptr});
  world.AddItemEffect(ring, {3, 9, 0, nullptr});  // a type without a list of its own
  world.AddItemEffect(quiver, {5, 100, 0, nullptr});
  P().m_equipment[CPlayer::kSlotRing] = world.Carry(kRing, 100);
  P().m_equipment[CPlayer::kSlotSecondRing] = world.Carry(kRing, 100);
  P().m_equipment[CPlayer::kSlotAmmunition] = world.Carry(kQuiver, 10);
  // Repeated on purpose: each application replaces the equipment effects of the one before, so
  // three calls leave the same entries as one.
  for (int32_t i = 0; i < 3; ++i) P().ApplyEquipmentEffects();
  ASSERT_EQ(Count(3), 2);
  EXPECT_EQ(First(3)->m_source, ring);
  // Two rings give 4 + 4 = 8. The quiver's 100 would show here if the ammunition slot were
  // included.
  EXPECT_EQ(P().GetEffectSum(3, 0, nullptr, nullptr), 8);
  // List 0 keeps what the last application gave, not every earlier one.
  EXPECT_EQ(Count(0), 2);
  // An instance's own effects replace its type's.
  CItemInstance* own = P().m_equipment[CPlayer::kSlotRing];
  own->m_effects = new CEffectList;
  CEffect* effect = new CEffect;
  effect->m_type = 5;
  effect->m_baseValue = 20;
  effect->m_kind = kEffectKindConstant;
  own->m_effects->AddEffect(effect);
  P().ApplyEquipmentEffects();
  // One ring now gives its own 20 and the other still the type's 4. Had the effects been added
  // together, the sum would be 28.
  EXPECT_EQ(P().GetEffectSum(3, 0, nullptr, nullptr), 24);
}

TEST_F(PlayerEffectsTest, DiseasesAndAbilitiesReapplyTheirEffects) {
  world.SetAttributes(10);
  P().m_diseases.Add(static_cast<CDisease*>(world.Game()->m_diseaseList.FindByName(kDisease)));
  P().m_abilities.Add(static_cast<CAbility*>(world.Game()->m_abilityList.FindByName(kAbility)));
  // The second round must not double anything: each call first drops the effects of its own kind
  // and leaves the other kind in place.
  for (int32_t i = 0; i < 2; ++i) {
    P().ReapplyDiseaseEffects();
    P().ReapplyAbilityEffects();
  }
  EXPECT_EQ(Count(2), 1);
  EXPECT_EQ(First(2)->m_sourceKind, kDiseaseKind);
  // The attributes were set to 10, so the disease takes 2 from this one, once and not twice.
  EXPECT_EQ(P().GetAttributeTotal(1, nullptr, nullptr, 0), 8);
  EXPECT_EQ(Count(3), 1);
  EXPECT_EQ(First(3)->m_sourceKind, kAbilityKind);
  EXPECT_EQ(P().GetMaxHp(), 40);  // the undead race takes the unholy list
  P().m_race = 3;
  EXPECT_EQ(P().GetMaxHp(), 50);
  P().m_diseases.DeleteAll();
  // Emptying the disease list doesn't itself take the effects away; they go when they are
  // reapplied from a list that is now empty.
  P().ReapplyDiseaseEffects();
  EXPECT_EQ(Count(2), 0);
  EXPECT_EQ(Count(3), 1);
}

}  // namespace
