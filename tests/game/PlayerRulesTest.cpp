/*
 * Checks how the player reacts to potions, spells, monster strikes, poison and disease, and how
 * the player's own attack is rolled. A shared fixture owns a fake world and a fake view; tests set
 * hit points, race or attributes directly, call one player method, then compare the player's
 * effect lists and what the view recorded. Chance is made predictable by copying the random
 * generator, or peeking at its next draws, just before the call and repeating the draws with the
 * same ranges in the same order. A change to the order or number of draws in the game therefore
 * breaks these tests even if the odds stay the same. Two derived fixtures add a monster with
 * chosen strikes and weapons with known damage ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/Random.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/Player.h"
#include "support/PlayerKit.h"
#include "support/PlayerRulesWorld.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "world/SpellList.h"

namespace {

using namespace player_world;
using Rule = CPlayerRulesWorld::Rule;
using Hit = CFakeGameView::Hit;

constexpr uint8_t kSpellKind = kEffectKindSpell;
constexpr uint8_t kUndead = 1;
constexpr uint8_t kLiving = 2;

class PlayerRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Attributes of 1 leave every resistance at 0, so only the rolls decide.
    w.SetAttributes(1);
    // Healing and damage rules branch on the race, so each test starts from a known one and
    // switches it only where the race matters.
    P().m_race = kLiving;
  }
  CPlayer& P() { return w.Player(); }
  CScriptView& V() { return w.scriptView; }
  // A twin of the game's generator in its present state.
  CRandom Twin() { return *w.Game()->m_random; }
  // A new instance of a potion type with the rules, in the pack.
  CItemInstance* Potion(std::initializer_list<Rule> rules) {
    // The counter gives each call its own type name. Effects are looked up by their item type, so
    // potions made here do not share an entry.
    CItemType* type = w.AddPotion(("test_potion_" + std::to_string(++potions)).c_str(), rules);
    return w.Carry(type->GetName(), 0);
  }
  // Reads straight from the player's list, so the index must exist. Check the count first where
  // the effect may have been refused.
  const CPlayerEffect* Entry(int32_t list, int32_t index = 0) { return P().m_effects[list].GetAt(index); }
  int32_t Count(int32_t list) { return P().m_effects[list].GetCount(); }

  CPlayerRulesWorld w;
  int32_t potions = 0;
};

// ---- Potions ----

TEST_F(PlayerRulesTest, HealingPotionsHelpTheLivingAndHurtTheUndead) {
  // One rule is drunk by a player of the given race at the given hit points, and the result is
  // compared exactly.
  struct Case {
    Rule rule;
    uint8_t race;
    uint16_t hp;
    int32_t expected;  // -1: the maximum
  };
  // Types 3 and 4 heal the living, 6 and 7 the undead; on the other race the same amount is taken
  // away. Type 3 with 20 on an undead at 7 stops at 0 instead of wrapping the unsigned field,
  // while the full heals 4 and 7 leave the wrong race at 1.
  const Case cases[] = {
      {{3, kSpellKind, 20}, kLiving, 5, 25},
      {{3, kSpellKind, 20}, kUndead, 25, 5},
      {{3, kSpellKind, 20}, kUndead, 7, 0},
      {{4, kSpellKind, 0}, kLiving, 5, -1},
      {{4, kSpellKind, 0}, kUndead, 25, 1},
      {{6, kSpellKind, 20}, kUndead, 5, 25},
      {{6, kSpellKind, 20}, kLiving, 25, 5},
      {{7, kSpellKind, 0}, kUndead, 5, -1},
      {{7, kSpellKind, 0}, kLiving, 25, 1},
      // Fortify unholy on the living and fortify hp on the undead hurt, but never kill.
      {{8, kSpellKind, 30, 0, 10}, kLiving, 10, 1},
      {{5, kSpellKind, 30, 0, 10}, kUndead, 10, 1},
      {{5, kSpellKind, 4, 0, 10}, kUndead, 10, 6},
  };
  // The maximum must be at least 30, or a result such as 5 + 20 = 25 could be cut off by it and
  // hide a wrong amount.
  w.SetAttributes(60);
  ASSERT_GE(P().GetMaxHp(), 30);
  for (const Case& c : cases) {
    P().m_race = c.race;
    P().m_hp = c.hp;
    P().DrinkPotion(Potion({c.rule}));
    EXPECT_EQ(P().m_hp, c.expected < 0 ? P().GetMaxHp() : c.expected) << int(c.rule.type) << " race " << int(c.race);
  }
}

TEST_F(PlayerRulesTest, FortifyPotionsStoreOneMinuteMoreWithinAByte) {
  struct Case {
    int16_t duration;
    uint8_t stored;
  };
  // 255 would wrap to 0, which lasts for ever.
  const Case cases[] = {{10, 11}, {254, 255}, {255, 255}, {1000, 255}, {-1, 1}};
  for (const Case& c : cases) {
    CItemInstance* item = Potion({{2, kSpellKind, 4, 0, c.duration, 0, 3}});
    P().DrinkPotion(item);
    // The lookup needs the list, the item type and the parameter, here 3, which is the last value
    // of the rule.
    const CPlayerEffect* e = P().FindEffect(CPlayer::kListFortifyAttribute, item->m_type, 3, nullptr);
    ASSERT_NE(e, nullptr) << c.duration;
    EXPECT_EQ(e->m_duration, c.stored) << c.duration;
    EXPECT_EQ(e->m_value, 4);
    EXPECT_EQ(e->m_sourceKind, CPlayerEffect::kSourceItem);
  }
  // Without a duration or a magnitude a fortify potion does nothing.
  P().DrinkPotion(Potion({{2, kSpellKind, 4, 0, 0, 0, 3}}));
  P().DrinkPotion(Potion({{2, kSpellKind, 0, 0, 5, 0, 3}}));
  // Five entries are the five cases above, each from its own item type; the two empty potions
  // added none.
  EXPECT_EQ(Count(CPlayer::kListFortifyAttribute), 5);
}

TEST_F(PlayerRulesTest, PoisonPotionAgainstResistanceThenTicksOnce) {
  // Resist poison 40 % on top of the endurance's half.
  P().AddTimedEffect(CPlayerEffect::kSourceNone, nullptr, 140, 0, 15, 0, nullptr);
  // The stored 140 is 100 + 40 percent, and endurance 1 halves to 0, so the total is exactly 40.
  int32_t p = P().GetPoisonResistanceValue();
  ASSERT_EQ(p, 40);
  P().m_hp = 20;
  CItemInstance* item = Potion({{26, kSpellKind, 25}});
  P().DrinkPotion(item);
  const CPlayerEffect* e = P().FindEffect(CPlayer::kListPoison, item->m_type, 0, nullptr);
  ASSERT_NE(e, nullptr);
  // 25 less 40 percent is 25 - 10 = 15. The duration of 0 below means the poison does not run out
  // with the minutes.
  EXPECT_EQ(e->m_value, 25 - 25 * 40 / 100);
  EXPECT_EQ(e->m_duration, 0);
  EXPECT_EQ(QueuedTexts(V()), std::vector<std::string>{"You're poisoned!"});
  // Drinking applies the first tick at once: one point, 20 to 19, whatever the strength of the
  // poison.
  EXPECT_EQ(P().m_hp, 19);
  EXPECT_EQ(V().poisonHits, std::vector<int32_t>{1});
}

TEST_F(PlayerRulesTest, DrinkingMakesDrunkOnceAndLastsAtLeastAMinute) {
  w.SetAttributes(20);
  // The endurance of 20 is both the percentage taken off the minutes and the measure the drink sum
  // is held against further down.
  int32_t e = P().GetAttributeTotal(3, nullptr, nullptr, 1);
  ASSERT_EQ(e, 20);
  CItemType* ale = w.AddPotion("test_ale", {{57, kSpellKind, 200}});
  P().DrinkPotion(w.Carry("test_ale", 0));
  ASSERT_EQ(Count(CPlayer::kListAlcoholic), 1);
  // (200 / 5) x 60 = 2400 minutes less 20 %, at most 240.
  EXPECT_EQ(Entry(CPlayer::kListAlcoholic)->m_duration, 240);
  EXPECT_EQ(Entry(CPlayer::kListAlcoholic)->m_value, 200);
  EXPECT_EQ(Entry(CPlayer::kListAlcoholic)->m_source, ale);
  ASSERT_EQ(V().messages.size(), 1u);
  EXPECT_EQ(V().messages[0].text, "You're drunk!");
  EXPECT_EQ(V().messages[0].sound, "bsnd_ambientman4");
  // Already drunk: a second drink is a second entry, without a message.
  ASSERT_GT(P().GetDrinkSum(), 2 * P().GetAttributeTotal(3, nullptr, nullptr, 1));
  P().Drink(110, ale);
  EXPECT_EQ(Count(CPlayer::kListAlcoholic), 2);
  EXPECT_EQ(Entry(CPlayer::kListAlcoholic, 1)->m_value, 110);
  EXPECT_EQ(V().messages.size(), 1u);

  // A drinker with endurance 100 or more would get 0 minutes (for ever) or less.
  // Strong drink and great endurance do not overflow the minutes.
  struct Case {
    uint16_t endurance;
    int32_t strength;
  };
  // 150 gives (150 / 5) x 60 = 1800 minutes. Endurance 100 takes off all of it and 180 more than
  // all, so both end at the floor of 1. The last case multiplies 360000 minutes by 60000, which is
  // beyond 32 bits.
  for (const Case& c : {Case{100, 150}, Case{180, 150}, Case{60000, 30000}}) {
    // Emptying the list makes the new drink entry 0, which is the one read below.
    P().m_effects[CPlayer::kListAlcoholic].DeleteAll();
    P().m_attributes[3] = c.endurance;
    P().Drink(c.strength, ale);
    EXPECT_EQ(Entry(CPlayer::kListAlcoholic)->m_duration, 1) << c.endurance;
  }
}

TEST_F(PlayerRulesTest, CurePotionsAndDispelRemoveOnlyTimedEntries) {
  // The two numbers after the source are the value and the duration, followed by the effect type
  // and its parameter. Poison is carried by its value, 3, and paralysis by its duration, 5.
  P().AddTimedEffect(CPlayerEffect::kSourceNone, nullptr, 3, 0, 26, 0, nullptr);
  P().AddTimedEffect(CPlayerEffect::kSourceNone, nullptr, 0, 5, 28, 0, nullptr);
  // This entry and the next share type, parameter and value, and differ in source and duration, so
  // what survives the dispel shows which of the two it spares.
  P().AddTimedEffect(CPlayerEffect::kSourceSpell, nullptr, 5, 5, 2, 1, nullptr);
  P().AddTimedEffect(CPlayerEffect::kSourceEquipment, nullptr, 5, 0, 2, 1, nullptr);
  // One potion carries both cures: type 12 ends the poison and type 13 the paralysis.
  P().DrinkPotion(Potion({{12, kSpellKind, 0}, {13, kSpellKind, 0}}));
  EXPECT_EQ(P().IsPoisoned(), 0);
  EXPECT_EQ(P().IsParalyzed(), 0);
  P().DrinkPotion(Potion({{19, kSpellKind, 0}}));
  ASSERT_EQ(Count(CPlayer::kListFortifyAttribute), 1);
  // Dispelling must leave the bonus of worn equipment, or the player would lose it while still
  // wearing the item.
  EXPECT_EQ(Entry(CPlayer::kListFortifyAttribute)->m_sourceKind, CPlayerEffect::kSourceEquipment);
}

// ---- Spells ----

TEST_F(PlayerRulesTest, DamageSpellsOfType24HitOnlyTheirKind) {
  struct Case {
    uint8_t parameter;
    uint8_t race;
    bool hurts;
  };
  // The parameter is not a race number: 1 hurts the living, although race 1 is the undead, and 3
  // hurts the undead.
  const Case cases[] = {{1, kLiving, true}, {1, kUndead, false}, {3, kUndead, true}, {3, kLiving, false}};
  for (const Case& c : cases) {
    CSpell* spell = w.AddSpellWith("test_smite", {{24, kSpellKind, 12, 0, 0, 0, c.parameter}});
    P().m_race = c.race;
    P().m_hp = 30;
    V().hits.clear();
    // After the spell come the caster's level, whether the player cast it, the side shown for the
    // hit, and whether only marked effects count.
    P().ApplySpellEffects(spell, 0, 0, 2, 0);
    EXPECT_EQ(P().m_hp, c.hurts ? 18 : 30) << int(c.parameter) << " race " << int(c.race);
    std::vector<Hit> shown;
    if (c.hurts) shown.push_back({12, 2});
    // A spell aimed at the other kind must not show a hit of 0 either, so the expected list is
    // empty in that case.
    EXPECT_EQ(V().hits, shown);
  }
}

TEST_F(PlayerRulesTest, SelfCastResistMagicStoresThePercentOffset) {
  int32_t before = P().GetMagicResistance();
  CSpell* spell = w.AddSpellWith("test_ward", {{22, kSpellKind, 30, 0, 20}});
  P().ApplySpellEffects(spell, 0, 1, 0, 0);
  ASSERT_EQ(Count(CPlayer::kListResistMagic), 1);
  // A percentage of 30 is stored as 100 + 30, and the 20 minutes as 21. The resistance gained is
  // again the plain 30.
  EXPECT_EQ(Entry(CPlayer::kListResistMagic)->m_value, 130);
  EXPECT_EQ(Entry(CPlayer::kListResistMagic)->m_duration, 21);
  EXPECT_EQ(Entry(CPlayer::kListResistMagic)->m_sourceKind, CPlayerEffect::kSourceSpell);
  EXPECT_EQ(P().GetMagicResistance(), before + 30);
}

TEST_F(PlayerRulesTest, SpellMagnitudesGrowWithTheCasterAndShrinkWithResistance) {
  // Resistance 20 % from a worn item, so nothing draws against it for a self-cast.
  P().AddTimedEffect(CPlayerEffect::kSourceEquipment, nullptr, 120, 0, 22, 0, nullptr);
  ASSERT_EQ(P().GetMagicResistance(), 20);
  // e = 10 + 50 x 40 / 100 = 30; f = 30 - 20 % = 24.
  CSpell* bolt = w.AddSpellWith("test_bolt", {{25, kSpellKind, 10, 40}});
  P().m_hp = 100;
  P().ApplySpellEffects(bolt, 50, 0, 1, 0);
  // 100 - 24 = 76, and the self-cast bolt below takes another 24 to reach 52.
  EXPECT_EQ(P().m_hp, 76);
  // Damage all counts the reduced magnitude even when the player cast it.
  P().ApplySpellEffects(bolt, 50, 1, 1, 0);
  EXPECT_EQ(P().m_hp, 52);
  // Drain hp (29) uses g: the whole e when self-cast.
  CSpell* drain = w.AddSpellWith("test_drain", {{29, kSpellKind, 10, 40}});
  P().ApplySpellEffects(drain, 50, 1, 1, 0);
  // The full 30 is lost here, 52 - 30 = 22, since a self-cast drain is not reduced by the 20
  // percent.
  EXPECT_EQ(P().m_hp, 22);
  // The percent form is limited to 100 before the resistance takes its share.
  CSpell* ward = w.AddSpellWith("test_bigward", {{33, kSpellKind, 150, 0, 5}});
  CRandom twin = Twin();
  // This ward is not self-cast, so one draw decides first: it must be above the resistance of 20
  // or nothing is stored. The twin makes the same draw ahead of the call.
  bool passes = twin.Next(100) > 20;
  P().ApplySpellEffects(ward, 0, 0, 1, 0);
  ASSERT_EQ(Count(CPlayer::kListResistDiseases), passes ? 1 : 0);
  if (passes) {
    // 150 is cut to 100, less 20 percent is 80, stored as 180. Without the limit it would be 150 -
    // 30 = 120, stored as 220.
    EXPECT_EQ(Entry(CPlayer::kListResistDiseases)->m_value, 180);
  }
}

TEST_F(PlayerRulesTest, AnImmunePlayerIgnoresAllButDispel) {
  P().AddTimedEffect(CPlayerEffect::kSourceSpell, nullptr, 0, 30, 39, 0, nullptr);
  P().AddTimedEffect(CPlayerEffect::kSourceItem, nullptr, 3, 30, 2, 1, nullptr);
  ASSERT_TRUE(P().HasMagicImmunity());
  P().m_hp = 30;
  P().m_mana = 20;
  // The poison is listed behind the dispel that removes the immunity, yet it must not take hold:
  // the immunity at the moment of casting covers the whole spell.
  CSpell* spell = w.AddSpellWith("test_storm", {{25, kSpellKind, 10},
                                                {30, kSpellKind, 5},
                                                {2, kSpellKind, 5, 0, 10, 0, 2},
                                                {19, kSpellKind, 0},
                                                {26, kSpellKind, 10}});
  P().ApplySpellEffects(spell, 0, 1, 0, 0);
  EXPECT_EQ(P().m_hp, 30);
  EXPECT_EQ(P().m_mana, 20);
  EXPECT_EQ(P().IsPoisoned(), 0);
  // The dispel took the immunity and the potion's fortify too.
  EXPECT_EQ(Count(CPlayer::kListMagicImmunity), 0);
  EXPECT_EQ(Count(CPlayer::kListFortifyAttribute), 0);
}

TEST_F(PlayerRulesTest, OnlyFlaggedSkipsUnmarkedEffects) {
  // The last value of the second rule is its mark. Only its 3 points count, 30 - 3 = 27; with both
  // effects the player would be at 17.
  CSpell* spell = w.AddSpellWith("test_splash", {{25, kSpellKind, 10}, {25, kSpellKind, 3, 0, 0, 0, 0, 1}});
  P().m_hp = 30;
  P().ApplySpellEffects(spell, 0, 1, 0, 1);
  EXPECT_EQ(P().m_hp, 27);
}

TEST_F(PlayerRulesTest, CrushKillsAWoundedPlayerOnlyBelowAQuarter) {
  CSpell* crush = w.AddSpellWith("test_crush", {{40, kSpellKind, 0}});
  int32_t maximum = P().GetMaxHp();
  ASSERT_GT(maximum, 0);
  struct Case {
    int32_t percent;
    int32_t threshold;  // kills when random(100) is above it; 100: never
  };
  // At 20 percent the limit is 3 x 20 = 60. At 26 percent the player is just above a quarter, so
  // no draw can kill.
  const Case cases[] = {{20, 60}, {26, 100}, {50, 100}};
  for (const Case& c : cases) {
    int32_t kills = 0;
    int32_t expected = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
      w.Reseed(seed);
      // Rounding up keeps the percentage from dropping below the case's own: rounded down, 26
      // could come out as 25 and fall inside the deadly range.
      P().m_hp = static_cast<uint16_t>((maximum * c.percent + 99) / 100);
      int32_t percent = P().m_hp * 100 / maximum;
      CRandom twin = Twin();
      // The draw stands behind the quarter check, and the limit uses the percentage worked out
      // from the actual hit points, as rounding may move it off the case's figure.
      if (percent <= 25 && twin.Next(100) > 3 * percent) ++expected;
      P().ApplySpellEffects(crush, 0, 1, 0, 0);
      kills += P().m_hp == 0 ? 1 : 0;
    }
    EXPECT_EQ(kills, expected) << c.percent;
    if (c.threshold == 100) {
      EXPECT_EQ(kills, 0) << c.percent;
    } else {
      // With a limit of 60 the draws 61 to 99 kill, about 39 of 100 seeds, so more than 20 is a
      // loose bound showing that the kills really happen.
      EXPECT_GT(kills, 20) << c.percent;
    }
  }
}

TEST_F(PlayerRulesTest, SpellStatesAndViewActions) {
  CSpell* spell = w.AddSpellWith("test_misc", {{27, kSpellKind, 0, 0, 6},
                                               {28, kSpellKind, 0, 0, 4},
                                               {41, kSpellKind, 0},
                                               {46, kSpellKind, 0},
                                               {47, kSpellKind, 0},
                                               {48, kSpellKind, 0},
                                               {49, kSpellKind, 0},
                                               {50, kSpellKind, 0},
                                               {51, kSpellKind, 0}});
  P().ApplySpellEffects(spell, 35, 1, 0, 0);
  ASSERT_EQ(Count(CPlayer::kListCurse), 1);
  EXPECT_EQ(Entry(CPlayer::kListCurse)->m_duration, 7);
  ASSERT_EQ(Count(CPlayer::kListParalysis), 1);
  EXPECT_EQ(Entry(CPlayer::kListParalysis)->m_duration, 5);
  EXPECT_EQ(QueuedTexts(V()), std::vector<std::string>{"You're paralyzed!"});
  EXPECT_EQ(V().attractions, (std::vector<CScriptView::Attraction>{{3, 0}}));
  // Types 46 to 49 give actions 14 to 17 with a 0, while 50 and 51 both give action 18 and pass on
  // the caster's level of 35.
  EXPECT_EQ(V().spellActions,
            (std::vector<CFakeGameView::SpellAction>{{14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 35}, {18, 35}}));
  // Cure paralysis redraws the view.
  P().ApplySpellEffects(w.AddSpellWith("test_free", {{13, kSpellKind, 0}}), 0, 1, 0, 0);
  EXPECT_EQ(P().IsParalyzed(), 0);
  // The count covers both casts, so the spell that paralysed did not redraw by itself.
  EXPECT_EQ(V().redraws, 1);
}

// ---- Monster hits ----

class PlayerHitTest : public PlayerRulesTest {
 protected:
  // A monster of a new type with the damage range and strikes.
  CMonster* Monster(uint16_t lo, uint16_t hi, std::initializer_list<Rule> strikes) {
    CMonsterType* type = w.AddMonsterType(("test_beast_" + std::to_string(++types)).c_str(), lo, hi, strikes);
    monster.m_type = type;
    monster.m_hp = 50;
    return &monster;
  }
  CMonster monster;
  int32_t types = 0;
};

constexpr uint8_t kStrike = kEffectKindStrike;

TEST_F(PlayerHitTest, MeleeDirectionsAndRangedHitsInRainAtNight) {
  CMonster* m = Monster(50, 50, {});
  P().m_hp = 500;
  // In melee, direction 1 is shown as side 3 and 0 as side 2. A direction of -1 takes the side
  // from the monster's pending action and ends that action. Ranged hits show the direction
  // unchanged.
  P().TakeHit(nullptr, m, 1, 0);
  V().pendingSide = 2;
  P().TakeHit(nullptr, m, -1, 0);
  // Without a pending action the side is -1.
  P().TakeHit(nullptr, m, -1, 0);
  EXPECT_EQ(V().endedActions, (std::vector<CMonster*>{m, m}));
  // On the surface at night in rain 400: 50 less 20 + 50 %.
  V().surface = true;
  V().night = true;
  V().rain = 400;
  // 20 + 50 is 70 percent off, so 50 - 35 = 15 points remain.
  P().TakeHit(nullptr, m, 1, 1);
  // Below ground the weather does not reach.
  V().surface = false;
  P().TakeHit(nullptr, m, 0, 1);
  EXPECT_EQ(V().hits, (std::vector<Hit>{{50, 3}, {50, 2}, {50, -1}, {15, 1}, {50, 0}}));
  EXPECT_EQ(P().m_hp, 500 - 4 * 50 - 15);
}

TEST_F(PlayerHitTest, AMonstersMeleeAttackLandsThroughThePlayersHitRules) {
  CMonster* m = Monster(30, 30, {});
  m->m_type->m_attackMode = 1;
  P().m_hp = 200;
  V().pendingSide = 1;
  m->m_type->Attack(nullptr, m);
  // The blow comes from the side of the monster's action.
  EXPECT_EQ(V().hits, (std::vector<Hit>{{30, 1}}));
  EXPECT_EQ(P().m_hp, 170);
}

TEST_F(PlayerHitTest, ArmourAboveTheDamageStillGrazesOrTheShieldBlocks) {
  CMonster* m = Monster(3, 3, {});
  P().m_armorClass = 10;
  // The shield is set running on side 3 because the hits below come from direction 1.
  V().shieldRunning[3] = true;
  int32_t grazes = 0;
  int32_t blocks = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    w.Reseed(seed);
    P().m_hp = 100;
    V().hits.clear();
    V().recordSounds.clear();
    uint16_t uses = P().m_skillUses[1];
    CRandom twin = Twin();
    twin.Next(1);  // the damage roll
    // Damage 3 against armour 10 leaves nothing, so a draw above 50 allows a graze of 0 to 4. The
    // second draw happens only then, and a graze of 0 counts as a block.
    int32_t graze = twin.Next(100) > 50 ? twin.Next(5) : 0;
    P().TakeHit(nullptr, m, 1, 0);
    if (graze != 0) {
      ++grazes;
      EXPECT_EQ(V().hits, (std::vector<Hit>{{graze, 3}})) << seed;
      EXPECT_TRUE(V().recordSounds.empty());
    } else {
      ++blocks;
      EXPECT_TRUE(V().hits.empty()) << seed;
      EXPECT_EQ(V().recordSounds, (std::vector<CFakeGameView::Cell>{{10, 3}})) << seed;
      EXPECT_EQ(P().m_skillUses[1], uses + 1);
    }
  }
  // Both outcomes must turn up among the 60 seeds, or one half of the checks above would never
  // have run.
  EXPECT_GT(grazes, 0);
  EXPECT_GT(blocks, 0);
  // Without a running shield on that side a block shows nothing.
  V().shieldRunning[3] = false;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    w.Reseed(seed);
    V().recordSounds.clear();
    P().TakeHit(nullptr, m, 1, 0);
    EXPECT_TRUE(V().recordSounds.empty());
  }
}

TEST_F(PlayerHitTest, StrikeChancesAreStoredOffsetBy100) {
  struct Case {
    int16_t stored;
    int32_t chance;
  };
  const Case cases[] = {{150, 50}, {100, 0}, {200, 100}, {-150, -50}};
  for (const Case& c : cases) {
    CMonster* m = Monster(20, 20, {{30, kStrike, c.stored}});
    w.Reseed(3);
    // 100 hits take 2000 hit points and at most 1000 mana, so neither runs out and each drain
    // shows in full.
    P().m_hp = 60000;
    P().m_mana = 60000;
    CRandom twin = Twin();
    int32_t expected = 0;
    int32_t applied = 0;
    for (int32_t i = 0; i < 100; ++i) {
      // The damage range of 20 to 20 has one value, but the hit still rolls it, so the twin has to
      // make the same call to stay in step.
      twin.Next(1);
      if (twin.Next(100) < c.chance) {
        ++applied;
        // Even with a resistance of 0 a draw of 0 resists, so about one strike in a hundred is
        // lost after passing its chance.
        if (twin.Next(100) > 0) ++expected;
      }
      P().TakeHit(nullptr, m, 0, 0);
    }
    // Each strike that gets through takes half of the 20 damage, 10 points of mana.
    EXPECT_EQ(P().m_mana, 60000 - 10 * expected) << c.stored;
    if (c.chance <= 0) {
      EXPECT_EQ(applied, 0);
    }
    if (c.chance == 50) {
      EXPECT_GT(applied, 35);
      EXPECT_LT(applied, 65);
    }
  }
}

TEST_F(PlayerHitTest, ParalysisStrikeFromFiveDamageButNotSix) {
  struct Case {
    uint16_t damage;
    bool paralyses;
  };
  // The damage is no simple threshold: 4, 5 and 10 paralyse while 6 and 9 do not.
  const Case cases[] = {{4, true}, {5, true}, {6, false}, {9, false}, {10, true}};
  for (const Case& c : cases) {
    CMonster* m = Monster(c.damage, c.damage, {{28, kStrike, 200}});
    // The list is emptied directly, so the status values are brought up to date by hand before the
    // next hit.
    P().m_effects[CPlayer::kListParalysis].DeleteAll();
    P().UpdateStatusValues();
    P().m_hp = 100;
    // Find a seed whose resistance draw is not 0, so only the amount decides.
    uint32_t seed = 1;
    for (;; ++seed) {
      w.Reseed(seed);
      // These are the ranges the hit will use, in order: damage, strike chance, resistance.
      // Looking ahead does not use the draws up, so the hit gets the same ones.
      std::vector<int32_t> draws = w.NextDraws({1, 100, 100});
      if (draws[2] > 0) break;
    }
    P().TakeHit(nullptr, m, 0, 0);
    EXPECT_EQ(P().IsParalyzed() != 0, c.paralyses) << c.damage;
    if (c.paralyses) {
      // ApplyParalysis(1) lasts 2 minutes.
      EXPECT_EQ(Entry(CPlayer::kListParalysis)->m_duration, 2) << c.damage;
      EXPECT_EQ(Entry(CPlayer::kListParalysis)->m_sourceKind, CPlayerEffect::kSourceNone);
    }
  }
}

TEST_F(PlayerHitTest, DrainedHitPointsGoToTheMonster) {
  CMonster* m = Monster(20, 20, {{29, kStrike, 200}});
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    w.Reseed(seed);
    P().m_hp = 100;
    m->m_hp = 50;
    bool drains = w.NextDraws({1, 100, 100})[2] > 0;
    P().TakeHit(nullptr, m, 0, 0);
    // The hit takes 20 and the drain half of that again, 100 - 20 - 10 = 70; the monster gains the
    // same 10, from 50 to 60.
    EXPECT_EQ(P().m_hp, drains ? 70 : 80) << seed;
    // Resisted, the monster gains nothing.
    EXPECT_EQ(m->m_hp, drains ? 60 : 50) << seed;
  }
}

TEST_F(PlayerHitTest, DirectStrikeRules) {
  // Poison: a point right away, the rest as the clock passes.
  w.Reseed(4);
  // Each direct strike below starts with a resistance draw. Reseeding with 4 before each one
  // repeats this first draw, which is above 0, so none of them is resisted.
  ASSERT_GT(w.NextDraws({100})[0], 0);
  P().m_hp = 50;
  P().ApplyPoison(6);
  ASSERT_EQ(Count(CPlayer::kListPoison), 1);
  EXPECT_EQ(Entry(CPlayer::kListPoison)->m_value, 6);
  EXPECT_EQ(Entry(CPlayer::kListPoison)->m_sourceKind, CPlayerEffect::kSourceNone);
  EXPECT_EQ(P().m_hp, 49);
  // A weaker poison does not replace a stronger one.
  w.Reseed(4);
  P().ApplyPoison(2);
  EXPECT_EQ(Count(CPlayer::kListPoison), 1);
  EXPECT_EQ(Entry(CPlayer::kListPoison)->m_value, 6);

  // Curse: longer ones replace shorter ones.
  w.Reseed(4);
  P().ApplyCurse(3);
  w.Reseed(4);
  P().ApplyCurse(7);
  w.Reseed(4);
  P().ApplyCurse(2);
  ASSERT_EQ(Count(CPlayer::kListCurse), 1);
  // The curse of 7 is stored as 8 minutes; the later one of 2 left it alone.
  EXPECT_EQ(Entry(CPlayer::kListCurse)->m_duration, 8);
  EXPECT_EQ(P().IsCursed(), 1);

  // Experience: a hundredth, restorable.
  P().m_xp = 12345;
  w.Reseed(4);
  P().DrainXp();
  // 12345 / 100 is 123 in whole numbers, and the same amount is kept aside to be restored.
  EXPECT_EQ(P().m_xp, 12345u - 123u);
  EXPECT_EQ(P().m_restorableXp, 123u);

  // Mana: half the hit, not below 0.
  P().m_mana = 3;
  w.Reseed(4);
  // The result is the amount asked for, 8, although only 3 points were there to take.
  EXPECT_EQ(P().DrainMana(8), 8);
  EXPECT_EQ(P().m_mana, 0);
}

TEST_F(PlayerHitTest, InfectionMustBeatBothResistances) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    w.Reseed(seed);
    P().m_diseases.Reset();
    int32_t r = w.NextDraws({100})[0];
    int32_t general = P().GetDiseaseResistance();
    int32_t own = P().GetResistanceToDiseaseValue(kOtherDisease);
    P().TryInfect(kOtherDisease);
    // One draw is held against both resistances and must be strictly above each, so a draw equal
    // to either one fails.
    EXPECT_EQ(P().HasDisease(kOtherDisease) != 0, general < r && own < r) << seed;
  }
}

TEST_F(PlayerHitTest, MonsterDamageWidensByFortifyMeleeInEitherOffsetForm) {
  struct Case {
    int16_t stored;
    int32_t lo;
    int32_t hi;
  };
  // Stored 150 and 50 both mean +50 %; 0 changes nothing; -150 is -50 %.
  const Case cases[] = {{150, 6, 15}, {50, 6, 15}, {0, 4, 10}, {-150, 2, 5}};
  // Fifty percent more turns 4 to 10 into 6 to 15, and fifty less into 2 to 5. The effect is
  // constant rather than a strike, so it has no chance of its own to roll.
  for (const Case& c : cases) {
    CMonster* m = Monster(4, 10, {{38, kEffectKindConstant, c.stored}});
    for (uint32_t seed = 1; seed <= 10; ++seed) {
      w.Reseed(seed);
      P().m_hp = 500;
      V().hits.clear();
      // The widened range itself is rolled, as in 6 plus a draw from 10 values, instead of scaling
      // a roll of the old range.
      int32_t expected = c.lo + w.NextDraws({c.hi - c.lo + 1})[0];
      P().TakeHit(nullptr, m, 0, 0);
      EXPECT_EQ(V().hits, (std::vector<Hit>{{expected, 2}})) << c.stored << " seed " << seed;
    }
  }
}

TEST_F(PlayerHitTest, AResistedDrainGivesTheMonsterNothing) {
  // Magic resistance 100 from a worn item.
  P().AddTimedEffect(CPlayerEffect::kSourceEquipment, nullptr, 200, 0, 22, 0, nullptr);
  ASSERT_EQ(P().GetMagicResistance(), 100);
  CMonster* m = Monster(20, 20, {{29, kStrike, 200}});
  P().m_hp = 100;
  m->m_hp = 50;
  P().TakeHit(nullptr, m, 0, 0);
  // Only the plain damage of 20 lands. Magic resistance stops the drain but does not soften the
  // blow.
  EXPECT_EQ(P().m_hp, 80);
  EXPECT_EQ(m->m_hp, 50);
  EXPECT_EQ(P().DrainHp(10), 0);
  EXPECT_EQ(P().DrainMana(10), 0);
}

TEST_F(PlayerRulesTest, AShieldHitTrainsTheShieldSkillOnASuccessfulBlock) {
  struct Case {
    uint16_t skill;
    bool withShield;
    int32_t shieldHit;
  };
  const Case cases[] = {{20, true, 1}, {60, true, 1}, {60, true, 0}, {60, false, 1}};
  P().m_armorClass = 7;
  for (const Case& c : cases) {
    P().m_skills[1] = c.skill;
    // The shield goes straight into the slot, and the skill total is read only afterwards so that
    // it reflects what is worn.
    P().m_equipment[CPlayer::kSlotOffHand] = c.withShield ? w.Carry(kShield, 10) : nullptr;
    int32_t s = P().GetSkillTotal(1);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      w.Reseed(seed);
      CRandom twin = Twin();
      bool blocks = false;
      if (c.withShield && c.shieldHit) {
        // Up to a skill of 30 there is one try against the skill. Above that there are two: at 60
        // the first draw must be below 30, and only if it fails is a second one held against 40.
        blocks = s <= 30 ? twin.Next(100) < s : (twin.Next(100) < s / 2 || twin.Next(100) < 2 * s / 3);
      }
      uint16_t uses = P().m_skillUses[1];
      // The armour class stays 7 whether or not the shield blocks; a block shows only in the
      // skill's use count.
      EXPECT_EQ(P().GetArmorClassOnHit(30, c.shieldHit), 7);
      EXPECT_EQ(P().m_skillUses[1], uses + (blocks ? 1 : 0)) << c.skill << " seed " << seed;
    }
  }
}

// ---- The player's attack ----

class PlayerAttackTest : public PlayerRulesTest {
 protected:
  void SetUp() override {
    PlayerRulesTest::SetUp();
    P().m_attributes[1] = 30;  // S
    P().m_attributes[2] = 50;  // A
    Arm(kSword, 4, 9, 100);
    Arm(kDagger, 1, 4, 100);
    Arm(kBow, 2, 6, 100);
    Arm(kQuiver, 3, 5, 0);
  }
  // Changes the item type itself, so items of that type see the new range, including ones carried
  // later.
  void Arm(const char* name, uint16_t lo, uint16_t hi, uint16_t condition) {
    CItemType* type = w.Game()->m_itemDatabase.FindItemType(name);
    type->m_minDamage = lo;
    type->m_maxDamage = hi;
    type->m_maxCondition = condition;
  }
  CItemInstance* Hold(int32_t slot, const char* name, uint16_t condition) {
    CItemInstance* item = w.Carry(name, condition);
    P().m_equipment[slot] = item;
    return item;
  }
  // A weapon's own range at its condition.
  std::pair<int32_t, int32_t> RangeOf(const CItemInstance* item, int32_t dual) {
    int32_t lo = 0;
    int32_t hi = 0;
    item->m_type->GetDamageRange(&lo, &hi, item->m_value, dual);
    return {lo, hi};
  }
  std::pair<int32_t, int32_t> Range() {
    // Starting at -1 makes a bound that was not filled in stand out from a real range.
    int32_t lo = -1;
    int32_t hi = -1;
    P().GetDamageRange(&lo, &hi, 0);
    return {lo, hi};
  }
};

TEST_F(PlayerAttackTest, DamageRangeByWhatTheHandsHold) {
  // Bare hands: A / 16 + S / 16 to A / 8 + S / 8.
  EXPECT_EQ(Range(), (std::pair<int32_t, int32_t>{3 + 1, 6 + 3}));

  CItemInstance* sword = Hold(CPlayer::kSlotMainHand, kSword, 100);
  auto [swordLo, swordHi] = RangeOf(sword, 0);
  // With a weapon the attributes add 5 + 3 at the low end, more than the 3 + 1 of bare hands; the
  // high end keeps 6 + 3.
  EXPECT_EQ(Range(), (std::pair<int32_t, int32_t>{swordLo + 5 + 3, swordHi + 6 + 3}));

  // A second weapon adds its range as the second hand's.
  CItemInstance* dagger = Hold(CPlayer::kSlotOffHand, kDagger, 100);
  auto [daggerLo, daggerHi] = RangeOf(dagger, 1);
  // The attribute bonus stays at 8 and 9: it is counted once, not once per weapon.
  EXPECT_EQ(Range(), (std::pair<int32_t, int32_t>{swordLo + 8 + daggerLo, swordHi + 9 + daggerHi}));

  // A bow adds its ammunition and the dexterity only; the off hand does not count.
  CItemInstance* bow = Hold(CPlayer::kSlotMainHand, kBow, 100);
  CItemInstance* quiver = Hold(CPlayer::kSlotAmmunition, kQuiver, 20);
  auto [bowLo, bowHi] = RangeOf(bow, 0);
  auto [ammoLo, ammoHi] = RangeOf(quiver, 0);
  EXPECT_EQ(Range(), (std::pair<int32_t, int32_t>{bowLo + ammoLo + 5, bowHi + ammoHi + 6}));

  // Overloaded, the range is halved.
  P().m_equipment[CPlayer::kSlotMainHand] = nullptr;
  P().m_equipment[CPlayer::kSlotOffHand] = nullptr;
  w.AddItemType("test_anvil", kItemMiscellaneous, 0, "Anvil", 1, 60000);
  w.Carry("test_anvil", 0);
  ASSERT_GT(P().GetInventoryWeight(), P().GetCarryCapacity());
  // Empty hands bring back the 4 to 9 from the start, so the halved range is 2 to 4, rounded down.
  EXPECT_EQ(Range(), (std::pair<int32_t, int32_t>{4 / 2, 9 / 2}));
}

TEST_F(PlayerAttackTest, AnAttackOnAMonsterWearsTheWeaponsAndCountsTheSkill) {
  CItemInstance* sword = Hold(CPlayer::kSlotMainHand, kSword, 100);
  CItemInstance* dagger = Hold(CPlayer::kSlotOffHand, kDagger, 100);
  int32_t lo = 0;
  int32_t hi = 0;
  P().GetDamageRange(&lo, &hi, 0);
  auto [daggerLo, daggerHi] = RangeOf(dagger, 1);
  // Taking the dagger's range off the total leaves the main hand's share, which includes the
  // attribute bonus. The sword's wear is rolled from this share and not from its own range.
  int32_t mainLo = lo - daggerLo;
  int32_t mainHi = hi - daggerHi;

  // Without a target nothing wears.
  CRandom twin = Twin();
  int32_t damage = P().RollAttackDamage(nullptr);
  EXPECT_EQ(damage, lo + twin.Next(hi - lo + 1));
  EXPECT_EQ(sword->m_value, 100);
  EXPECT_EQ(dagger->m_value, 100);

  // With one: the main hand wears by a roll of its share, the off hand by one of its own,
  // then the damage is rolled.
  CMonster target;
  // The copy is taken again so that it starts where the first attack left the generator. The three
  // draws must stay in this order, since each one shifts those after it.
  twin = Twin();
  int32_t swordWear = mainLo + twin.Next(mainHi - mainLo + 1);
  int32_t daggerWear = daggerLo + twin.Next(daggerHi - daggerLo + 1);
  int32_t expected = lo + twin.Next(hi - lo + 1);
  int32_t uses = 0;
  for (uint16_t n : P().m_skillUses) uses += n;
  damage = P().RollAttackDamage(&target);
  EXPECT_EQ(damage, expected);
  CItemInstance swordCopy;
  swordCopy.m_type = sword->m_type;
  swordCopy.m_value = 100;
  // The sword's wear goes through its type's own rule, so the expected condition comes from
  // running that rule on a copy. The dagger loses its roll directly.
  sword->m_type->ReduceCondition(&swordCopy, swordWear);
  EXPECT_EQ(sword->m_value, swordCopy.m_value);
  EXPECT_LT(sword->m_value, 100);
  EXPECT_EQ(dagger->m_value, 100 - daggerWear);
  int32_t after = 0;
  for (uint16_t n : P().m_skillUses) after += n;
  // Only the sum over the skills is compared, so the test does not depend on which one the attack
  // trains.
  EXPECT_GT(after, uses);
}

// ---- Damage over time ----

TEST_F(PlayerRulesTest, PoisonTakesOnePointPerTick) {
  P().AddTimedEffect(CPlayerEffect::kSourceNone, nullptr, 5, 0, 26, 0, nullptr);
  P().m_hp = 3;
  P().PoisonTick();
  EXPECT_EQ(P().m_hp, 2);
  P().PoisonTick();
  P().PoisonTick();
  P().PoisonTick();
  EXPECT_EQ(P().m_hp, 0);
  // The hit points stop at 0 after the third tick, but the fourth is still shown as a hit of one
  // point.
  EXPECT_EQ(V().poisonHits, (std::vector<int32_t>{1, 1, 1, 1}));
  // Cured, the ticks do nothing.
  P().RemoveTimedEffects(26);
  P().m_hp = 3;
  P().PoisonTick();
  EXPECT_EQ(P().m_hp, 3);
}

TEST_F(PlayerRulesTest, DiseasesHurtByTheirDamageForTheMinutes) {
  w.AddDisease("test_blight", "Blight", {{25, -3, 0, nullptr}, {2, 4, 1, nullptr}});
  P().Infect(kOtherDisease, 0);  // Damage 2
  P().Infect("test_blight", 0);  // Damage -3 counts as 3
  P().m_hp = 30;
  // Four minutes at 2 + 3 points each make 20. The other effect of the second disease is not
  // damage and adds nothing.
  P().DiseaseTick(4);
  EXPECT_EQ(P().m_hp, 10);
  EXPECT_EQ(V().diseaseHits, std::vector<int32_t>{20});
  // A long time does not wrap around.
  P().DiseaseTick(1000000000);
  EXPECT_EQ(P().m_hp, 0);
  EXPECT_EQ(V().diseaseHits.back(), std::numeric_limits<int32_t>::max());
  // Without damage no hit is shown.
  P().Cure(kOtherDisease, 0);
  P().Cure("test_blight", 0);
  P().DiseaseTick(4);
  // The count stays at the two earlier hits, so a tick of 0 damage is not reported to the view.
  EXPECT_EQ(V().diseaseHits.size(), 2u);
}

TEST_F(PlayerRulesTest, CreateFoodDrawsOnlyWhatThePlayerMayEat) {
  CItemDatabase& items = w.Game()->m_itemDatabase;
  items.FindItemType(kFood)->m_flags = 0x08;
  items.FindItemType(kWater)->m_flags = 0x08;
  // Only spoiled food and water: the living get nothing, and the draw ends.
  P().CreateFood();
  // The message appears even though nothing was created.
  EXPECT_EQ(QueuedTexts(V()), std::vector<std::string>{"You have created some food."});
  EXPECT_EQ(P().CountItemByName(kFood) + P().CountItemByName(kWater), 0);
  // The undead eat it.
  P().m_race = kUndead;
  P().CreateFood();
  EXPECT_EQ(P().CountItemByName(kFood), 1);
  EXPECT_EQ(P().CountItemByName(kWater), 1);
  // A living player gets the one fresh loaf.
  P().m_race = kLiving;
  w.AddItemType("test_loaf", kItemComestible, 1, "Loaf", 2, 30);
  for (int32_t i = 0; i < 5; ++i) P().CreateFood();
  EXPECT_EQ(P().CountItemByName("test_loaf"), 5);
  // The one left is from the undead's turn; five more castings for the living added no spoiled
  // food.
  EXPECT_EQ(P().CountItemByName(kFood), 1);
}

}  // namespace
