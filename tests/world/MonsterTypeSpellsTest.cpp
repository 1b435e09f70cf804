/*
 * Checks the magic side of a monster type: which spell it picks, how it casts, what a spell does
 * to it and how it reacts to being struck by one. ChooseSpell scores the known spells from the
 * monster's state and its place relative to the player, and Attack hands the winner to the view.
 * ApplySpell turns a spell's effects into hit point changes or timed effects on the map, while a
 * spell event also brings damage from the script runner. Tests that depend on chance reseed first
 * and repeat the same draws on w.twin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/ScriptRunner.h"
#include "support/MonsterWorld.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/SpellList.h"

namespace {

using Effect = CMonsterWorld::Effect;

class MonsterTypeSpellsTest : public testing::Test {
 protected:
  // The player stands at 10, 10, and the monsters' cells in the choice tests are picked relative
  // to that point. The race decides whether harmful spells count against the living or the undead.
  void SetUp() override {
    ASSERT_TRUE(w.IsReady());
    w.view.playerX = 10;
    w.view.playerY = 10;
    w.Game()->m_player.m_race = 2;  // a living player
  }

  CMapEffect* Find(CMonster* m, int32_t type, int32_t subId = 0) {
    return w.large->FindEffect(m->m_id, type, subId, nullptr);
  }
  // A caster of the type that knows exactly these spells.
  CMonsterType* Caster(uint8_t baseKind, std::initializer_list<const char*> spells) {
    CMonsterType* type = w.AddType("visg_caster", baseKind, "visg_orcset");
    for (const char* name : spells) w.AddTypeEffect(type, {0, 0, 0, 0, 0, 0, name, 2});
    return type;
  }

  CMonsterWorld w;
};

TEST_F(MonsterTypeSpellsTest, ChoiceFollowsTheScoreTable) {
  w.AddSpell("visg_mend", CSpell::kTargetSelf, {{3, 10}});
  w.AddSpell("visg_antidote", CSpell::kTargetSelf, {{12, 0}});
  w.AddSpell("visg_touch", CSpell::kTargetTouch, {{26, 5}});
  w.AddSpell("visg_bolt", CSpell::kTargetMissile, {{28, 5}});
  // The ninth member, 1, marks the effect as usable from a distance. It is the only difference
  // from the bolt above, which is refused in that mode.
  w.AddSpell("visg_splash", CSpell::kTargetMissile, {{28, 5, 0, 0, 0, 0, nullptr, 2, 1}});
  w.AddSpell("visg_blank", CSpell::kTargetSelf, {});
  w.AddSpell("visg_unholy", CSpell::kTargetSelf, {{6, 10}});
  w.AddSpell("visg_smite", CSpell::kTargetMissile, {{24, 5, 0, 0, 0, 1}});
  struct Case {
    const char* what;
    uint8_t baseKind;
    std::initializer_list<const char*> spells;
    int32_t x;
    int32_t y;
    bool fromDistance;
    bool poisoned;
    int16_t hp;
    const char* chosen;  // null: none
  };
  // Each row knows a single spell, so the outcome rests on whether it scores at all, not on the
  // roll. Touch needs one step along an axis: 11, 10 is beside the player, 11, 11 and 10, 12 are
  // not. A missile needs a shared row or column, as at 10, 15, unless the choice is made from a
  // distance.
  const Case cases[] = {
      {"undead never heals with restore hp", kMonsterUndead, {"visg_mend"}, 10, 11, false, false, 1, nullptr},
      {"living heals when hurt", kMonsterHumanoid, {"visg_mend"}, 10, 11, false, false, 1, "visg_mend"},
      {"undead takes unholy healing", kMonsterUndead, {"visg_unholy"}, 10, 11, false, false, 1, "visg_unholy"},
      {"living never takes unholy healing", kMonsterHumanoid, {"visg_unholy"}, 10, 11, false, false, 1, nullptr},
      {"cure poison only when poisoned", kMonsterHumanoid, {"visg_antidote"}, 10, 11, false, false, 40, nullptr},
      {"cure poison when poisoned", kMonsterHumanoid, {"visg_antidote"}, 10, 11, false, true, 40, "visg_antidote"},
      {"touch needs adjacency", kMonsterHumanoid, {"visg_touch"}, 10, 12, false, false, 40, nullptr},
      {"touch beside the player", kMonsterHumanoid, {"visg_touch"}, 11, 10, false, false, 40, "visg_touch"},
      {"diagonal is not beside", kMonsterHumanoid, {"visg_touch"}, 11, 11, false, false, 40, nullptr},
      {"missile needs the line", kMonsterHumanoid, {"visg_bolt"}, 12, 13, false, false, 40, nullptr},
      {"missile in the line", kMonsterHumanoid, {"visg_bolt"}, 10, 15, false, false, 40, "visg_bolt"},
      {"from a distance off the line", kMonsterHumanoid, {"visg_splash"}, 12, 13, true, false, 40, "visg_splash"},
      {"from a distance needs a marked effect", kMonsterHumanoid, {"visg_bolt"}, 10, 15, true, false, 40, nullptr},
      {"a spell without effects", kMonsterHumanoid, {"visg_blank"}, 10, 11, false, false, 1, nullptr},
      {"an unknown spell", kMonsterHumanoid, {"visg_nothing"}, 10, 11, false, false, 1, nullptr},
      {"damage type 1 against the living", kMonsterHumanoid, {"visg_smite"}, 10, 15, false, false, 40, "visg_smite"},
  };
  for (const Case& c : cases) {
    CMonsterType* type = Caster(c.baseKind, c.spells);
    CMonster* m = w.AddMonster(type, c.x, c.y, 0);
    m->m_hp = c.hp;
    // Type 26 is poison, the condition that gives the antidote a score. In the unpoisoned row the
    // same spell must not be chosen.
    if (c.poisoned) w.large->AddEffect(m->m_id, 3, 0, 26, 0, nullptr);
    CSpell* spell = type->ChooseSpell(c.x, c.y, w.large, m, c.fromDistance);
    if (c.chosen) {
      ASSERT_NE(spell, nullptr) << c.what;
      EXPECT_STREQ(spell->GetName(), c.chosen) << c.what;
    } else {
      EXPECT_EQ(spell, nullptr) << c.what;
    }
    w.large->DeleteAllMonsters();
  }

  // Against an undead player (race 1) only sub type 3 harms.
  w.Game()->m_player.m_race = 1;
  w.AddSpell("visg_bane", CSpell::kTargetMissile, {{24, 5, 0, 0, 0, 3}});
  CMonsterType* type = Caster(kMonsterHumanoid, {"visg_smite", "visg_bane"});
  CMonster* m = w.AddMonster(type, 10, 15, 0);
  CSpell* spell = type->ChooseSpell(10, 15, w.large, m, false);
  ASSERT_NE(spell, nullptr);
  EXPECT_STREQ(spell->GetName(), "visg_bane");
}

// Each usable spell draws once, in the order in which the type knows them, and the highest score
// is kept.
TEST_F(MonsterTypeSpellsTest, HighestScoreWinsAndTheFirstOnTies) {
  // Paralyse scores 20..59, cure poison of a poisoned monster 30..89: by the rolls.
  w.AddSpell("visg_hold", CSpell::kTargetMissile, {{28, 5}});
  w.AddSpell("visg_antidote", CSpell::kTargetSelf, {{12, 0}});
  w.AddSpell("visg_hold2", CSpell::kTargetMissile, {{28, 5}});
  CMonsterType* type = Caster(kMonsterHumanoid, {"visg_hold", "visg_antidote", "visg_hold2"});
  for (uint32_t seed = 1; seed < 20; ++seed) {
    CMonster* m = w.AddMonster(type, 10, 12, 0);
    w.large->AddEffect(m->m_id, 3, 0, 26, 0, nullptr);
    // Seeding comes after the monster and its poison are set up, so the first draw belongs to the
    // first spell.
    w.Reseed(seed);
    const int32_t hold = w.twin.Next(40) + 20;
    const int32_t cure = w.twin.Next(60) + 30;
    const int32_t hold2 = w.twin.Next(40) + 20;
    const char* expected = "visg_hold";
    int32_t best = hold;
    // The strict comparison keeps the earlier spell on a tie: with 45 for both paralysing spells
    // the first one stays.
    if (cure > best) best = cure, expected = "visg_antidote";
    if (hold2 > best) expected = "visg_hold2";
    CSpell* spell = type->ChooseSpell(10, 12, w.large, m, false);
    ASSERT_NE(spell, nullptr);
    EXPECT_STREQ(spell->GetName(), expected) << seed;
    w.large->DeleteAllMonsters();
  }
}

// Attack takes the cell and the side from the pending action, so without one it does nothing, even
// with a usable spell. Mode 3 is the one that casts here.
TEST_F(MonsterTypeSpellsTest, CastingChoosesAtTheActionsCellWithTheSpellChance) {
  w.AddSpell("visg_bolt", CSpell::kTargetMissile, {{28, 5}});
  CMonsterType* type = Caster(kMonsterHumanoid, {"visg_bolt"});
  type->m_statistics[8] = 20;
  type->m_attackMode = 3;
  CMonster* m = w.AddMonster(type, 10, 14, 0);
  type->Attack(w.large, m);  // no pending action: nothing
  EXPECT_TRUE(w.view.monsterCalls.empty());
  w.view.pendingActions[m] = {10, 14, 0, w.large};
  type->Attack(w.large, m);
  ASSERT_EQ(w.view.monsterCalls.size(), 1u);
  EXPECT_EQ(w.view.monsterCalls[0].what, "spell");
  // The recorded number packs the cell as x * 100 + y: 10 * 100 + 14 = 1014. The side is turned by
  // two, from 0 to 2.
  EXPECT_EQ(w.view.monsterCalls[0].a, 1014);
  EXPECT_EQ(w.view.monsterCalls[0].b, 2);   // the opposite side
  EXPECT_EQ(w.view.monsterCalls[0].c, 40);  // 2 x intelligence
}

// Healing spells come in two sorts that mirror each other: restore hp heals the living and hurts
// the undead, and the unholy sort does the reverse. Turned against its target, 10 less 20 % takes
// 8 points, from 10 to 2, while a full restore leaves exactly 1.
TEST_F(MonsterTypeSpellsTest, SpellEffectsByType) {
  struct Case {
    const char* what;
    // The members are type, value, percentage of the power added to the value, duration,
    // percentage of the power added to the duration, and parameter.
    Effect effect;
    // Power is added before resistance is taken off. With power 20 the value is 10 + 50 % of 20 =
    // 20, less 20 % = 16; the duration is 4 + 20 = 24, less 4 = 20. Percentages are rounded down,
    // which is why a duration of 4 loses nothing.
    int32_t power;
    bool undead;
    int16_t hp;         // before
    int16_t hpAfter;
    int32_t type;       // the effect on the monster afterwards, 0 none
    int32_t value;
    int32_t duration;
  };
  // Magic resistance 20 (intelligence 20): e = d - 20 % of d, g = f - 20 % of f.
  const Case cases[] = {
      {"fortify ac", {11, 10, 0, 4}, 0, false, 40, 40, 11, 8, 4},
      {"fortify ac by power", {11, 10, 50, 4, 100}, 20, false, 40, 40, 11, 16, 20},
      {"fortify attribute keeps its sub id", {2, 10, 0, 4, 0, 3}, 0, false, 40, 40, 2, 8, 4},
      {"resist magic stores its value offset", {22, 30, 0, 4}, 0, false, 40, 40, 22, 124, 4},
      {"resist magic of a negative value", {22, -30, 0, 4}, 0, false, 40, 40, 22, -124, 4},
      {"resist magic of nothing stores nothing", {22, 0, 0, 4}, 0, false, 40, 40, 0, 0, 0},
      {"restore hp heals the living", {3, 10}, 0, false, 10, 18, 0, 0, 0},
      {"restore hp hurts the undead", {3, 10}, 0, true, 10, 2, 0, 0, 0},
      {"restore full hp on the undead", {4, 0}, 0, true, 30, 1, 0, 0, 0},
      {"restore full hp on the living", {4, 0}, 0, false, 3, 40, 0, 0, 0},
      {"restore unholy heals the undead", {6, 10}, 0, true, 10, 18, 0, 0, 0},
      {"restore full unholy on the living", {7, 0}, 0, false, 30, 1, 0, 0, 0},
      {"poison against endurance", {26, 10}, 0, false, 40, 40, 26, 9, 0},
      {"curse", {27, 0, 0, 4}, 0, false, 40, 40, 27, 0, 4},
      {"paralysis against paralysis resistance", {28, 0, 0, 9}, 0, false, 40, 40, 28, 0, 6},
  };
  for (const Case& c : cases) {
    CMonsterType* type = w.AddType("visg_target", c.undead ? kMonsterUndead : kMonsterCreature, "visg_orcset");
    type->m_statistics[8] = 20;
    // Endurance gives the poison resistance: 10 less 10 % is the expected 9, where the magic
    // resistance of 20 would leave 8.
    type->m_statistics[7] = 10;
    type->m_statistics[3] = 40;
    CMonster* m = w.AddMonster(type, 3, 3, 0);
    m->m_hp = c.hp;
    CSpell* spell = w.AddSpell("visg_cast", CSpell::kTargetMissile, {c.effect});
    // The final false means the spell comes from outside, so the monster's resistance applies.
    type->ApplySpell(w.large, m, spell, c.power, false);
    EXPECT_EQ(m->m_hp, c.hpAfter) << c.what;
    if (c.type) {
      // The parameter is the sub id under which the effect is stored, so the attribute row is
      // found under 3 and not under 0.
      CMapEffect* e = Find(m, c.type, c.effect.parameter);
      ASSERT_NE(e, nullptr) << c.what;
      EXPECT_EQ(e->m_value, c.value) << c.what;
      EXPECT_EQ(e->m_duration, c.duration) << c.what;
    } else {
      const CMapEffectList* list = w.large->FindEffectList(m->m_id);
      // Nothing stored may show as no list at all or as an empty one; both are accepted.
      EXPECT_TRUE(!list || list->m_entries.GetCount() == 0) << c.what;
    }
    w.large->DeleteAllMonsters();
  }
}

// Cast on itself the spell skips the resistance of 20: the full 30 is kept, stored with its offset
// as 130, and the duration is one longer, 4 + 1 = 5. Reading takes the offset off again: 20 from
// intelligence + 30 = 50.
TEST_F(MonsterTypeSpellsTest, WithoutResistanceASelfCastStoresTheWholeValue) {
  CMonsterType* type = w.AddType("visg_target", kMonsterCreature, "visg_orcset");
  type->m_statistics[8] = 20;
  CMonster* m = w.AddMonster(type, 3, 3, 0);
  CSpell* spell = w.AddSpell("visg_ward", CSpell::kTargetSelf, {{22, 30, 0, 4}});
  type->ApplySpell(w.large, m, spell, 0, true);
  ASSERT_NE(Find(m, 22), nullptr);
  EXPECT_EQ(Find(m, 22)->m_value, 130);
  EXPECT_EQ(Find(m, 22)->m_duration, 5);
  EXPECT_EQ(type->GetMagicResistance(w.large, m), 50);
}

// Effect 39 is the immunity. It blocks healing as well as harm, so the 10 hit points stay. Dispel
// (19) must get through, because it is what ends the immunity.
TEST_F(MonsterTypeSpellsTest, ImmunityIgnoresAllButDispel) {
  CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
  w.large->AddEffect(m->m_id, 0, 9, 39, 0, nullptr);
  m->m_hp = 10;
  CSpell* mix = w.AddSpell("visg_mix", CSpell::kTargetMissile, {{3, 10}, {11, 10, 0, 4}, {27, 0, 0, 4}});
  w.orc->ApplySpell(w.large, m, mix, 0, false);
  EXPECT_EQ(m->m_hp, 10);
  EXPECT_EQ(Find(m, 11), nullptr);
  EXPECT_EQ(Find(m, 27), nullptr);
  CSpell* dispel = w.AddSpell("visg_dispel", CSpell::kTargetMissile, {{19, 0}});
  w.orc->ApplySpell(w.large, m, dispel, 0, false);
  EXPECT_EQ(Find(m, 39), nullptr);
  // Immunity itself first dispels, then lasts.
  w.large->AddEffect(m->m_id, 5, 9, 11, 0, nullptr);
  CSpell* ward = w.AddSpell("visg_ward", CSpell::kTargetSelf, {{39, 0, 0, 3}});
  // The older effect 11 has to go before the immunity is stored; in the reverse order the dispel
  // would remove the new immunity too. The duration is 3 + 1 for a self cast.
  w.orc->ApplySpell(w.large, m, ward, 0, true);
  EXPECT_EQ(Find(m, 11), nullptr);
  ASSERT_NE(Find(m, 39), nullptr);
  EXPECT_EQ(Find(m, 39)->m_duration, 4);
}

// The spell works on the share of hit points left, rounded down: 11 of 40 is 27 % and is above the
// limit, 10 of 40 is 25 % and just within it.
TEST_F(MonsterTypeSpellsTest, CrushKillsOnlyTheBadlyHurt) {
  CSpell* crush = w.AddSpell("visg_crush", CSpell::kTargetMissile, {{40, 0}});
  struct Case {
    int16_t hp;  // of 40
    int32_t percent;
  };
  for (const Case& c : {Case{8, 20}, Case{10, 25}, Case{11, 27}, Case{0, 0}}) {
    for (uint32_t seed = 1; seed < 12; ++seed) {
      CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
      m->m_hp = c.hp;
      w.Reseed(seed);
      w.orc->ApplySpell(w.large, m, crush, 0, false);
      // The monster dies when the roll exceeds three times its percentage, so the weaker it is,
      // the likelier: at 20 % rolls of 61..99 kill, at 25 % only 76..99. Above 25 % the twin draws
      // nothing, and the reseed in each round keeps that from mattering later.
      const bool dies = c.percent <= 25 && 3 * c.percent < w.twin.Next(100);
      EXPECT_EQ(m->m_hp, dies ? 0 : c.hp) << c.hp << " " << seed;
      w.large->DeleteAllMonsters();
    }
  }
}

TEST_F(MonsterTypeSpellsTest, DispelEndsTheLastingEffectsOnly) {
  CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
  // Two distinct values make it visible that dispelling the paralysis (28) also gives the creature
  // its normal picture set back.
  w.orc->m_normalPictureSet = 0x0111;
  w.orc->m_paralysedPictureSet = 0x0222;
  RenderCreatureEntry& entry = w.view.creatureEntries[m];
  entry.record.palette = 0x0222;
  // These are the types that dispel must end. Poison (26), effect 12 and the disease are added
  // afterwards and must remain, in the order they were added.
  for (int32_t type : {2, 5, 8, 10, 11, 15, 16, 17, 20, 22, 27, 28, 33, 34, 35, 36, 38, 39, 58}) {
    w.large->AddEffect(m->m_id, 5, 9, type, 0, nullptr);
  }
  w.large->AddEffect(m->m_id, 5, 0, 26, 0, nullptr);
  w.large->AddEffect(m->m_id, 5, 9, 12, 0, nullptr);
  w.large->AddDisease(m->m_id, w.plague);
  w.orc->DispelAll(w.large, m);
  const CMapEffectList* list = w.large->FindEffectList(m->m_id);
  ASSERT_EQ(list->m_entries.GetCount(), 3);
  EXPECT_EQ(list->m_entries.GetAt(0)->m_type, 26);
  EXPECT_EQ(list->m_entries.GetAt(1)->m_type, 12);
  EXPECT_EQ(list->m_entries.GetAt(2)->m_kind, kMapEffectDisease);
  EXPECT_EQ(entry.record.palette, 0x0111);
}

// Calming works only on an aggressive monster that has no dialogue and no bound object. Where it
// does not apply, the flag stays as it was and the view is not redrawn.
TEST_F(MonsterTypeSpellsTest, CalmOnlyTheFreeAggressive) {
  struct Case {
    CMonsterType* type;
    uint8_t objectId;
    bool aggressive;
    bool calmed;
  };
  const Case cases[] = {
      {w.orc, 0, true, true},
      {w.orc, 50, true, false},
      {w.sage, 0, true, false},
      {w.orc, 0, false, false},
  };
  for (const Case& c : cases) {
    w.view.redraws = 0;
    CMonster* m = w.AddMonster(c.type, 3, 3, c.objectId);
    m->m_flags = c.aggressive ? CMonster::kFlagAggressive : 0;
    c.type->Calm(w.large, m);
    EXPECT_EQ(m->IsAggressive(), c.aggressive && !c.calmed);
    EXPECT_EQ(w.view.redraws, c.calmed ? 1 : 0);
  }
}

// A peaceful city person or sage takes no damage from a harmful spell, and the message appears
// only if the player cast it. A helpful spell still works on them: the balm takes the sage from 20
// to 30. The peaceful orc is hurt and angered.
TEST_F(MonsterTypeSpellsTest, SpellHitsByKindOfMonster) {
  w.AddSpell("visg_fire", CSpell::kTargetMissile, {{25, 10}});
  w.AddSpell("visg_balm", CSpell::kTargetMissile, {{3, 10}});
  struct Case {
    const char* what;
    CMonsterType* type;
    const char* spell;
    bool fromPlayer;
    bool aggressive;
    int32_t damage;
    int16_t hpAfter;
    const char* message;
    bool angered;
  };
  const char* peaceful = "You've tried to attack peaceful people!";
  const char* looks =
      "You shouldn't attack this monster - it looks peaceful, maybe it has something to say or do for you.";
  const Case cases[] = {
      {"city person, the player's fire", w.citizen, "visg_fire", true, false, 10, 20, peaceful, false},
      {"city person, other fire", w.citizen, "visg_fire", false, false, 10, 20, nullptr, false},
      {"sage, the player's fire", w.sage, "visg_fire", true, false, 10, 20, looks, false},
      {"sage, other fire", w.sage, "visg_fire", false, false, 10, 20, nullptr, false},
      {"sage, a balm", w.sage, "visg_balm", true, false, 0, 30, nullptr, false},
      {"orc, the player's fire", w.orc, "visg_fire", true, false, 10, 10, nullptr, true},
      {"aggressive sage, fire", w.sage, "visg_fire", true, true, 10, 10, nullptr, false},
  };
  for (const Case& c : cases) {
    w.view.messages.clear();
    // Tells the view whether the player is the caster, which decides between the message and
    // silence.
    w.view.playerCast = c.fromPlayer;
    CMonster* m = w.AddMonster(c.type, 3, 3, 0);
    m->m_flags = c.aggressive ? CMonster::kFlagAggressive : 0;
    m->m_hp = 20;
    w.Runner()->SetSpellEvent(c.spell, 0);
    // The damage comes from the runner and not from the fire effect's own value of 10. It must be
    // taken once: 20 becomes 10, not 0.
    w.Runner()->SetDamage(c.damage);
    int32_t changed = 0;
    c.type->HandleAction(kScriptEventSpell, w.large, m, nullptr, nullptr, 3, 3, &changed);
    EXPECT_EQ(m->m_hp, c.hpAfter) << c.what;
    if (c.message) {
      ASSERT_EQ(w.view.messages.size(), 1u) << c.what;
      EXPECT_EQ(w.view.messages[0].text, c.message) << c.what;
    } else {
      EXPECT_TRUE(w.view.messages.empty()) << c.what;
    }
    // The flag reports that the monster turned aggressive, so the sage that was aggressive before
    // leaves it at 0 despite the damage.
    EXPECT_EQ(changed, c.angered ? 1 : 0) << c.what;
    const bool hurt = c.hpAfter < 20;
    EXPECT_EQ(CMonsterType::GetActionState(m), hurt ? kMonsterHit : kMonsterIdle) << c.what;
    EXPECT_EQ(CMonsterType::GetTimer(m), hurt ? 10 : 0) << c.what;
    w.large->DeleteAllMonsters();
  }
  // A monster winding up keeps its timer.
  CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
  // Damage during preparation changes the state to hit but must not restart the timer at 10; the 3
  // already running is kept.
  m->SetAggressive();
  CMonsterType::SetActionState(m, kMonsterPreparing);
  CMonsterType::SetTimer(m, 3);
  w.Runner()->SetDamage(4);
  w.orc->OnSpell(w.large, m, nullptr, nullptr);
  EXPECT_EQ(CMonsterType::GetTimer(m), 3);
  EXPECT_EQ(CMonsterType::GetActionState(m), kMonsterHit);
}

// Effect 43 is passed on to the view as action 20, and the power of the cast, 7, goes with it
// unchanged.
TEST_F(MonsterTypeSpellsTest, EffectFortyThreeGoesToTheView) {
  CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
  CSpell* spell = w.AddSpell("visg_odd", CSpell::kTargetMissile, {{43, 0}});
  w.orc->ApplySpell(w.large, m, spell, 7, false);
  ASSERT_EQ(w.view.monsterCalls.size(), 1u);
  EXPECT_EQ(w.view.monsterCalls[0].what, "spellaction");
  EXPECT_EQ(w.view.monsterCalls[0].a, 20);
  EXPECT_EQ(w.view.monsterCalls[0].b, 7);
}

}  // namespace
