/*
 * Checks how a monster type resolves fighting: damage rolls, resistances, weapon hits, strike
 * effects, death, use, timed action states and missiles. Each test builds a fresh world, puts
 * monsters on its large map, drives the type directly or through HandleAction, and then reads the
 * monster, the map's effects and the calls and messages the view recorded. Damage and weapons
 * reach the type through the script runner, so they must be set before the event is handled.
 * Random results are compared with draws from w.twin after a common Reseed, which makes the order
 * and the range of the draws part of the tested behaviour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptRunner.h"
#include "support/MonsterWorld.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/SpellList.h"

namespace {

constexpr const char* kPeacefulPeople = "You've tried to attack peaceful people!";
constexpr const char* kLooksPeaceful =
    "You shouldn't attack this monster - it looks peaceful, maybe it has something to say or do for you.";

class MonsterTypeCombatTest : public testing::Test {
 protected:
  // A fatal assertion in SetUp makes gtest skip the test body, so no test runs on a world that
  // failed to load.
  void SetUp() override { ASSERT_TRUE(w.IsReady()); }

  CGame* G() { return w.Game(); }
  CScriptRunner* R() { return w.Runner(); }
  CPlacedObject* Object(int32_t id) { return w.large->FindObjectInstance(id); }
  // Searches with sub id 0, so it suits effects without an attribute number, such as the curse
  // (27) and poison (26).
  CMapEffect* Effect(CMonster* m, int32_t type) { return w.large->FindEffect(m->m_id, type, 0, nullptr); }
  // Sends one weapon hit and returns the changed flag, which starts at 0. The damage goes through
  // the runner, and a weapon set earlier with SetWeaponEvent still applies, so one SetWeaponEvent
  // can serve several hits.
  int32_t Hit(CMonster* m, int32_t damage, CPlacedObject* object) {
    R()->SetDamage(damage);
    int32_t changed = 0;
    m->m_type->HandleAction(kScriptEventHit, w.large, m, object, nullptr, m->m_x, m->m_y, &changed);
    return changed;
  }

  CMonsterWorld w;
};

// The stored percentage has an offset of 100 away from zero: 150 means +50 and -150 means -50. A
// base of 4..10 becomes 6..15 with +50 % and 2..5 with -50 %. The curse lowers the upper end to
// the middle of the range, rounded down: (4 + 10) / 2 = 7, and (6 + 15) / 2 = 10 when fortified.
TEST_F(MonsterTypeCombatTest, DamageRollsFollowTheOffsetRuleAndTheCurse) {
  struct Case {
    bool cursed;
    bool fortified;
    int16_t stored;  // fortify melee as the type stores it
    int32_t lo;
    int32_t hi;
  };
  // 50 and 0 are read by the offset rule like every other value: +50 and nothing.
  const Case cases[] = {
      {true, false, 0, 4, 7},    {false, false, 0, 4, 10},  {false, true, 150, 6, 15}, {false, true, 50, 6, 15},
      {false, true, 0, 4, 10},   {false, true, -150, 2, 5}, {true, true, 150, 6, 10},
  };
  for (const Case& c : cases) {
    CMonsterType* type = w.AddType("visg_brute", kMonsterCreature, "visg_orcset");
    type->m_statistics[0] = 4;
    type->m_statistics[1] = 10;
    // The last member is the effect's kind. Kind 3 marks a lasting property of the type itself, as
    // opposed to the curse below, which is laid on the one monster through the map.
    if (c.fortified) w.AddTypeEffect(type, {38, c.stored, 0, 0, 0, 0, nullptr, 3});
    CMonster* m = w.AddMonster(type, 3, 3, 0);
    if (c.cursed) w.large->AddEffect(m->m_id, 0, 5, 27, 0, nullptr);
    // Reseeding after the monster and its effects are in place keeps draws made during the setup
    // from shifting the comparison.
    w.Reseed(7);
    for (int32_t i = 0; i < 40; ++i) {
      // One roll must use exactly one draw over the width of the range. For 6..10 that is 6 +
      // Next(5); an extra draw or another width would put the two generators out of step within
      // the 40 rounds.
      ASSERT_EQ(type->RollDamage(w.large, m), c.lo + w.twin.Next(c.hi - c.lo + 1)) << c.stored << " " << c.cursed;
    }
  }
}

// The steps build on each other, since effects added to the monster or the type stay for the later
// expectations. Changing one value or moving a block therefore changes the sums below it.
TEST_F(MonsterTypeCombatTest, StatisticsAndResistances) {
  CMonsterType* type = w.AddType("visg_mage", kMonsterHumanoid, "visg_orcset");
  type->m_statistics[8] = 30;  // intelligence
  type->m_statistics[7] = 20;  // endurance
  CMonster* m = w.AddMonster(type, 3, 3, 0);
  // The chance is twice the intelligence: 2 x 30 = 60. Fortify magic adds half of that for 90, and
  // with intelligence 60 the 180 is cut to 100.
  EXPECT_EQ(type->GetSpellChance(w.large, m), 60);
  w.large->AddEffect(m->m_id, 150, 5, 36, 0, nullptr);  // fortify magic +50
  EXPECT_EQ(type->GetSpellChance(w.large, m), 90);
  type->m_statistics[8] = 60;
  EXPECT_EQ(type->GetSpellChance(w.large, m), 100);
  // Back to 30, because the resistance sums that follow start from this intelligence.
  type->m_statistics[8] = 30;

  // Intelligence, own effects and the type's resistance, held to -100..100.
  w.large->AddEffect(m->m_id, 10, 5, 22, 0, nullptr);
  // For a type's resistance the first member is 0, the amount is the second and the resisted
  // effect is the sixth. Several entries for the same effect add up, here 15 + 5 = 20.
  w.AddTypeEffect(type, {0, 15, 0, 0, 0, 22, nullptr, 3});
  w.AddTypeEffect(type, {0, 5, 0, 0, 0, 22, nullptr, 3});
  EXPECT_EQ(type->GetTypeResistance(22), 20);
  // 30 from intelligence, 10 from the monster's own effect and 20 from the type give 60. Poison
  // resistance is the endurance of 20 alone, untouched by these effects.
  EXPECT_EQ(type->GetMagicResistance(w.large, m), 60);
  EXPECT_EQ(type->GetPoisonResistance(w.large, m), 20);
  EXPECT_EQ(type->GetParalysisResistance(w.large, m), 60);
  EXPECT_EQ(type->GetDiseaseResistance(w.large, m), 10);
  w.large->AddEffect(m->m_id, 25, 5, 17, 0, "visg_plague");
  EXPECT_EQ(type->GetDiseaseResistance(w.large, m), 35);
  // The arguments after the id are value, duration, type and sub id. Sub id 4 selects
  // intelligence, so 30 becomes 32.
  w.large->AddEffect(m->m_id, 2, 5, 2, 4, nullptr);  // fortify intelligence
  EXPECT_EQ(type->GetIntelligence(w.large, m), 32);
  type->m_statistics[8] = 200;
  EXPECT_EQ(type->GetMagicResistance(w.large, m), 100);
  // Without a map the type's values alone; an attribute is at least 1.
  type->m_statistics[5] = 0;
  EXPECT_EQ(type->GetStrength(nullptr, nullptr), 1);
}

// A blow on a peaceful monster is refused with a message if it is a city person, has a dialogue or
// is bound to an object; only the city person also costs the player 5 fame and adds 5 crime. Any
// other peaceful monster is hurt and turns aggressive, which sets the changed flag. One that is
// aggressive already is simply hurt, and the flag stays 0.
TEST_F(MonsterTypeCombatTest, WeaponHitsByKindOfMonster) {
  w.view.currentMap = w.large;
  struct Case {
    const char* what;
    CMonsterType* type;
    uint8_t objectId;
    bool aggressive;
    int32_t damage;
    int32_t hpAfter;
    const char* message;
    bool changed;
  };
  // Every monster starts with 40 hit points, so 12 damage leaves 28. The blow of 70 stops at 0
  // instead of -30 and gives no kill message, because that message belongs to the separate die
  // event.
  const Case cases[] = {
      {"city person", w.citizen, 20, false, 12, 40, kPeacefulPeople, false},
      {"peaceful with a dialogue", w.sage, 0, false, 12, 40, kLooksPeaceful, false},
      {"peaceful and bound to an object", w.orc, 21, false, 12, 40, kLooksPeaceful, false},
      {"peaceful without either", w.orc, 0, false, 12, 28, nullptr, true},
      {"aggressive with a dialogue", w.sage, 22, true, 12, 28, nullptr, false},
      {"no damage", w.orc, 0, true, 0, 40, nullptr, false},
      {"a killing blow", w.orc, 0, true, 70, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    w.view.messages.clear();
    w.view.redraws = 0;
    CMonster* m = w.AddMonster(c.type, 3, 3, c.objectId);
    // Monsters of a hostile type start out aggressive, so the flags are cleared first and only the
    // row decides.
    m->m_flags = 0;
    if (c.aggressive) m->SetAggressive();
    m->SetFullHp();
    RenderCreatureEntry& entry = w.view.creatureEntries[m];
    // Both bits are set beforehand so the check can show that a hit clears the held bit alone and
    // leaves the mirroring as it was.
    entry.record.flags = RenderCreatureRecord::kHitHeld2 | RenderCreatureRecord::kMirrored;
    // Fame and crime belong to the one player shared by all rows, so each row compares with the
    // values just before its own hit.
    const int16_t fame = G()->m_player.m_fame;
    const uint32_t crime = G()->m_player.m_crime;
    EXPECT_EQ(Hit(m, c.damage, c.objectId ? Object(c.objectId) : nullptr), c.changed ? 1 : 0) << c.what;
    EXPECT_EQ(m->m_hp, c.hpAfter) << c.what;
    if (c.message) {
      ASSERT_EQ(w.view.messages.size(), 1u) << c.what;
      EXPECT_EQ(w.view.messages[0].text, c.message);
    } else {
      EXPECT_TRUE(w.view.messages.empty()) << c.what;
    }
    const bool city = c.type == w.citizen;
    EXPECT_EQ(G()->m_player.m_crime, crime + (city ? 5u : 0u)) << c.what;
    EXPECT_EQ(G()->m_player.m_fame, fame - (city ? 5 : 0)) << c.what;
    EXPECT_EQ(w.view.redraws, c.changed ? 1 : 0) << c.what;
    // A refused blow and a blow of 0 must leave no trace: idle state, timer 0 and the picture bits
    // unchanged. Real damage starts the hit state with a timer of 10.
    const bool hurt = c.hpAfter != 40;
    EXPECT_EQ(CMonsterType::GetActionState(m), hurt ? kMonsterHit : kMonsterIdle) << c.what;
    EXPECT_EQ(CMonsterType::GetTimer(m), hurt ? 10 : 0) << c.what;
    EXPECT_EQ(entry.record.flags, hurt ? RenderCreatureRecord::kMirrored
                                       : RenderCreatureRecord::kHitHeld2 | RenderCreatureRecord::kMirrored)
        << c.what;
    if (hurt) {
      EXPECT_TRUE(m->IsAggressive()) << c.what;
    }
  }
}

// Up to 10 damage the picture has size 50, and from there it grows by 2 for each point: 11 gives
// 52, 35 gives 100 and 59 gives 148. From 60 on it falls back to a fixed 100, so the jump between
// 59 and 60 is intended here.
TEST_F(MonsterTypeCombatTest, HitPictureGrowsWithTheDamage) {
  struct Case {
    int32_t damage;
    uint16_t size;
  };
  for (const Case& c : {Case{1, 50}, Case{10, 50}, Case{11, 52}, Case{35, 100}, Case{59, 148},
                        Case{60, 100}, Case{500, 100}}) {
    CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
    m->SetAggressive();
    RenderCreatureEntry& entry = w.view.creatureEntries[m];
    Hit(m, c.damage, nullptr);
    EXPECT_EQ(entry.record.hitSize, c.size) << c.damage;
  }
}

TEST_F(MonsterTypeCombatTest, MarkedDeadIsNotHitAndAScriptMonsterHasNoObjectToMark) {
  CMonster* bound = w.AddMonster(w.orc, 3, 3, 30);
  bound->SetAggressive();
  // The closed flag on the bound object is what marks the monster as dead. The hit then has to
  // stop before the hit points, which is why 40 remains although the monster is aggressive.
  Object(30)->m_flags |= CPlacedObject::kFlagClosed;
  Hit(bound, 12, Object(30));
  EXPECT_EQ(bound->m_hp, 40);

  // A monster a script created: hit like any other; killing it marks nothing.
  CMonster* made = w.large->CreateScriptMonster(w.orc, 4, 4);
  made->SetAggressive();
  Hit(made, 12, nullptr);
  EXPECT_EQ(made->m_hp, 28);
  int32_t changed = 0;
  // With no bound object there is nothing to flag as closed, so the die event must cope with null
  // and still report a change and the kill message.
  w.orc->HandleAction(kScriptEventDie, w.large, made, nullptr, nullptr, 4, 4, &changed);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0].text, "You have killed the monster.");
}

TEST_F(MonsterTypeCombatTest, WeaponEffectsWithOneAndTwoWeapons) {
  // The last member is the kind: 1 is a strike effect, passed on to the monster that is hit, while
  // 2 on the next weapon is not.
  CItemType* cursed = w.AddWeapon("visg_hexblade", {{27, 0, 0, 0, 0, 0, nullptr, 1}});
  CItemType* spellBound = w.AddWeapon("visg_runeblade", {{27, 0, 0, 0, 0, 0, nullptr, 2}});  // not a strike
  CItemInstance first, second, runed;
  first.m_type = cursed;
  second.m_type = cursed;
  runed.m_type = spellBound;

  // One weapon: the whole damage, b = 20 / 5 + 1.
  CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
  m->SetAggressive();
  R()->SetWeaponEvent(&first, nullptr);
  Hit(m, 20, nullptr);
  ASSERT_NE(Effect(m, 27), nullptr);
  EXPECT_EQ(Effect(m, 27)->m_duration, 5);

  // Two: each with half, b = 10 / 5 + 1.
  CMonster* other = w.AddMonster(w.orc, 3, 4, 0);
  other->SetAggressive();
  // The 20 damage is split, so each blade brings a curse of 10 / 5 + 1 = 3. The entry found must
  // read 3 and not 6: the second equal curse does not lengthen it.
  R()->SetWeaponEvent(&first, &second);
  Hit(other, 20, nullptr);
  ASSERT_NE(Effect(other, 27), nullptr);
  EXPECT_EQ(Effect(other, 27)->m_duration, 3);

  // Only strike effects count; an instance's own effects come before its type's.
  CMonster* third = w.AddMonster(w.orc, 4, 3, 0);
  third->SetAggressive();
  R()->SetWeaponEvent(&runed, nullptr);
  Hit(third, 20, nullptr);
  EXPECT_EQ(Effect(third, 27), nullptr);
  // The type of this weapon still has no strike effect, so a curse after the next hit can only
  // come from the list attached to the instance.
  runed.m_effects = new CEffectList;
  CEffect* own = new CEffect;
  own->m_type = 27;
  own->m_kind = kEffectKindStrike;
  runed.m_effects->AddEffect(own);
  Hit(third, 20, nullptr);
  EXPECT_NE(Effect(third, 27), nullptr);
  // The test made this list, so it deletes it and clears the pointer before the local instance
  // goes out of scope.
  delete runed.m_effects;
  runed.m_effects = nullptr;
  // The runner was handed addresses of local instances, so they are withdrawn before those locals
  // end.
  R()->SetWeaponEvent(nullptr, nullptr);
}

TEST_F(MonsterTypeCombatTest, PoisonStrikeAgainstResistance) {
  // The poison stands before the drain in the list, so its resistance roll is the first draw after
  // the reseed.
  CItemType* venom = w.AddWeapon("visg_venom", {{26, 0, 0, 0, 0, 0, nullptr, 1}, {29, 0, 0, 0, 0, 0, nullptr, 1}});
  CItemInstance blade;
  blade.m_type = venom;
  CMonsterType* type = w.AddType("visg_toad", kMonsterCreature, "visg_orcset");
  type->m_statistics[7] = 40;  // endurance: poison resistance 40
  type->m_statistics[8] = 30;  // intelligence: magic resistance 30
  for (uint32_t seed = 1; seed < 30; ++seed) {
    CMonster* m = w.AddMonster(type, 3, 3, 0);
    if (!m) break;
    m->SetAggressive();
    w.Reseed(seed);
    R()->SetWeaponEvent(&blade, nullptr);
    Hit(m, 24, nullptr);
    // b = 24 / 5 + 1 = 5, less 40 % is 3; the drain gives 24 less 30 % = 17.
    const bool poisoned = 40 < w.twin.Next(100);
    CMapEffect* poison = Effect(m, 26);
    EXPECT_EQ(poison != nullptr, poisoned) << seed;
    if (poison) {
      EXPECT_EQ(poison->m_value, 3);
    }
    // Clearing the map gives each seed a new monster at the same cell, without poison left from
    // the round before.
    w.large->DeleteAllMonsters();
  }
  R()->SetWeaponEvent(nullptr, nullptr);
}

// The same die event is sent twice: first with an empty loot list, then with a certain drop. The
// item type is looked up first because the loot refers to it by name.
TEST_F(MonsterTypeCombatTest, DeathWithAndWithoutLoot) {
  CItemType* sword = G()->m_itemDatabase.FindItemType("visg_sword");
  ASSERT_NE(sword, nullptr);
  CMonster* m = w.AddMonster(w.orc, 3, 3, 40);
  int32_t changed = 0;
  w.orc->HandleAction(kScriptEventDie, w.large, m, Object(40), nullptr, 3, 3, &changed);
  EXPECT_EQ(changed, 1);
  EXPECT_NE(Object(40)->m_flags & CPlacedObject::kFlagClosed, 0);
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0].text, "You have killed the monster.");
  EXPECT_EQ(w.view.redraws, 1);

  CItemDrop* drop = new CItemDrop;
  drop->SetItemTypeName("visg_sword");
  drop->m_count = 1;
  drop->m_chance = 100;
  // The loot list belongs to the type, so the drop counts for each orc that dies from here on. A
  // chance of 100 makes the result independent of the seed.
  w.orc->m_loot->m_drops.Add(drop);
  const int32_t carried = G()->m_player.m_inventory.GetCount();
  CMonster* rich = w.AddMonster(w.orc, 4, 4, 41);
  w.orc->HandleAction(kScriptEventDie, w.large, rich, Object(41), nullptr, 4, 4, &changed);
  ASSERT_EQ(w.view.messages.size(), 2u);
  EXPECT_EQ(w.view.messages[1].text, "You have killed the monster and got its items.");
  EXPECT_EQ(G()->m_player.m_inventory.GetCount(), carried + 1);
}

// A citizen whose facing times 90 equals the view's heading gets a deferred action, as in 1 x 90 =
// 90. With facing 2 that is 180 against a heading of 90, so he first turns to the player and then
// talks. The orc talks at once even where a citizen would be deferred.
TEST_F(MonsterTypeCombatTest, UseFacingTheViewOrNot) {
  struct Case {
    CMonsterType* type;
    int32_t facing;
    int32_t heading;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {w.citizen, 1, 90, {"deferred"}},
      {w.citizen, 2, 90, {"turntoplayer", "talk"}},
      {w.citizen, 0, 0, {"deferred"}},
      {w.orc, 1, 90, {"talk"}},
  };
  for (const Case& c : cases) {
    w.view.monsterCalls.clear();
    w.view.heading = c.heading;
    CMonster* m = w.AddMonster(c.type, 3, 3, 0);
    CMonsterType::SetFacing(m, c.facing);
    int32_t changed = 0;
    c.type->HandleAction(kScriptEventUse, w.large, m, nullptr, nullptr, 3, 3, &changed);
    std::vector<std::string> calls;
    for (const auto& call : w.view.monsterCalls) calls.push_back(call.what);
    EXPECT_EQ(calls, c.calls) << c.facing << " " << c.heading;
    if (!calls.empty() && calls[0] == "deferred") {
      EXPECT_EQ(w.view.monsterCalls[0].a, 19);
    }
  }
}

// An action ends on the tick that brings its timer to 0. Preparing with timer 2 survives the first
// tick and becomes attacking on the second, with a new timer of 5; a hit state with timer 1 falls
// back to idle. The size of 70 is planted so that clearing it can be seen.
TEST_F(MonsterTypeCombatTest, TicksEndActionsAndAttack) {
  CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
  RenderCreatureEntry& entry = w.view.creatureEntries[m];
  entry.record.hitSize = 70;
  w.orc->m_attackMode = 2;
  CMonsterType::SetActionState(m, kMonsterPreparing);
  CMonsterType::SetTimer(m, 2);
  w.orc->Tick(w.large, m, &entry);
  EXPECT_EQ(CMonsterType::GetTimer(m), 1);
  EXPECT_EQ(entry.record.hitSize, 0);  // preparing: no hit picture
  entry.record.hitSize = 70;
  w.orc->Tick(w.large, m, &entry);
  EXPECT_EQ(CMonsterType::GetActionState(m), kMonsterAttacking);
  EXPECT_EQ(CMonsterType::GetTimer(m), 5);
  EXPECT_EQ(entry.record.picture, 105);  // the attack frame

  CMonsterType::SetActionState(m, kMonsterHit);
  CMonsterType::SetTimer(m, 1);
  entry.record.hitSize = 70;
  w.orc->Tick(w.large, m, &entry);
  EXPECT_EQ(CMonsterType::GetActionState(m), kMonsterIdle);
  EXPECT_EQ(entry.record.hitSize, 0);
}

TEST_F(MonsterTypeCombatTest, MissileFliesBackFromThePendingAction) {
  CFirstPersonAnimation* arrow = new CFirstPersonAnimation;
  arrow->SetName("visg_arrow");
  G()->m_itemDatabase.m_animations.Add(arrow);
  // The set refers to the missile by name, so the text must equal the name of the animation added
  // to the database. It receives an allocated copy, not the literal.
  w.orcSet->m_missileAnimation = DuplicateText("visg_arrow");
  CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
  w.orc->ShootMissile(w.large, m);  // no pending action
  EXPECT_TRUE(w.view.monsterCalls.empty());
  // The pending action holds the cell, the side and the map. The missile takes the cell as it is
  // and flies from the opposite side, (3 + 2) % 4 = 1. Shooting uses the action up, so a second
  // shot needs a new one.
  w.view.pendingActions[m] = {6, 7, 3, w.large};
  w.orc->ShootMissile(w.large, m);
  ASSERT_EQ(w.view.monsterCalls.size(), 1u);
  EXPECT_EQ(w.view.monsterCalls[0].what, "missile");
  EXPECT_EQ(w.view.monsterCalls[0].a, 6);
  EXPECT_EQ(w.view.monsterCalls[0].b, 7);
  EXPECT_EQ(w.view.monsterCalls[0].c, 1);
  EXPECT_EQ(w.view.monsterCalls[0].thing, arrow);
  EXPECT_EQ(w.view.monsterCalls[0].other, nullptr);
  EXPECT_TRUE(w.view.pendingActions.empty());
}

}  // namespace
