/*
 * Checks the wording and the enchanting cost of magic effects against tables of expected results.
 * The fixture loads the attribute, skill, monster and spell tables and adds a few targets, since
 * an effect refers to its spell, disease or monster by name. Each table row is turned into an
 * effect, described or priced for a context number, compared and deleted. That number decides the
 * wording, so one effect type can read differently on a potion, a wand or a spell. The list tests
 * cover what comes on top: separators, hidden ingredient effects, sums and the value of wand
 * charges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Str.h"
#include "core/Text.h"
#include "support/TestGame.h"
#include "world/AbilityList.h"
#include "world/Effect.h"
#include "world/MonsterCatalogue.h"
#include "world/PlayerServices.h"
#include "world/SkillTable.h"
#include "world/SpellList.h"

namespace {

// Passed when the text is about an item type and not about one instance with charges of its own. A
// wand then shows its maximum, such as 11 charges, and not 3 out of 11.
constexpr int32_t kTypeCharges = 0xFFFF;

class AlchemistPlayer : public CPlayerServices {
 public:
  // Skill 16 is the one the table rows call Alchemy. Other skills answer 0, so ingredient effects
  // are revealed only if the right skill is asked for.
  int32_t GetSkillTotal(int32_t skill) override { return skill == 16 ? alchemy : 0; }
  int32_t alchemy = 0;
};

// A game context with the tables and a few named targets: the spells "Fireball" (with a
// magnitude, enchant value 33) and "Mark" (without, 50), the disease "Plague" (strength
// 25) and the monster graphics set base_orc titled "Orcs".
class EffectDescription : public ::testing::Test {
 protected:
  void SetUp() override {
    CGame* game = m_game.Get();
    game->m_deviceProfile = 4;
    game->m_attributeTable.Init(game);
    game->m_skillTable.Init(game);
    game->m_monsterCatalogue.Init(game);
    game->m_spellList.Init(game);
    game->m_playerServices = &m_player;
    // The spells differ in the type of their single effect. Type 25 has a magnitude, so a wand
    // casting it is priced by its skill level; type 46 has none, and the level changes nothing in
    // the cost.
    AddSpell("base_fireball", "Fireball", 33, 25);
    AddSpell("base_mark", "Mark", 50, 46);
    CDisease* plague = new CDisease;
    plague->SetName("base_plague");
    plague->m_displayName = DuplicateText("Plague");
    plague->m_strength = 25;
    game->m_diseaseList.Add(plague);
    CMonsterGraphics* orc = new CMonsterGraphics;
    orc->SetName("base_orc");
    // The two texts differ so that a mix-up shows: type 23 must print the title Orcs and not Orc.
    orc->m_firstText = DuplicateText("Orc");
    orc->m_title = DuplicateText("Orcs");
    game->m_monsterCatalogue.AddGraphics(orc);
  }

  // m_player is declared after m_game and so is destroyed first. Clearing the pointer here keeps
  // the game from holding a dead player while it is torn down.
  void TearDown() override { m_game->m_playerServices = nullptr; }

  void AddSpell(const char* name, const char* displayName, uint16_t enchant, uint8_t effectType) {
    CSpell* spell = new CSpell;
    spell->SetName(name);
    spell->m_displayName = DuplicateText(displayName);
    spell->m_enchantValue = enchant;
    CEffect* effect = new CEffect;
    effect->m_type = effectType;
    effect->m_kind = 4;
    effect->m_baseValue = 10;
    spell->m_effects.AddEffect(effect);
    m_game->m_spellList.Add(spell);
  }

  std::string Describe(const CEffect& effect, int32_t context, int32_t charges = kTypeCharges, bool compact = false,
                       bool veryCompact = false) {
    // Describe on a single effect replaces the text. The old content makes that visible: rows
    // without wording expect an empty string, so leaving the text untouched would fail.
    CStr text("left over");
    effect.Describe(m_game.Get(), context, charges, &text, compact, veryCompact);
    return text.GetText();
  }

  CTestGame m_game;
  AlchemistPlayer m_player;
};

// Rows fill these members by position, so their order must not change. For example, {1, 5, -250,
// 10, 50, 0, 16} is type 1 with base 5, -2.50 per level, 10 turns plus 0.50 per level, no area and
// skill 16.
struct Fields {
  uint8_t type = 0;
  int16_t b = 0;
  int16_t p = 0;
  int16_t d = 0;
  int16_t q = 0;
  uint8_t area = 0;
  // Its meaning depends on the type: a skill for type 1, an attribute for type 2, a group of
  // creatures for type 24. In the rows for type 24, 3 reads as undeads and 4 has no wording.
  uint8_t parameter = 0;
  const char* target = nullptr;
};

// The caller owns the result: the table tests delete it after each row, while the list tests hand
// it to AddEffect.
CEffect* MakeEffect(const Fields& f) {
  CEffect* e = new CEffect;
  e->m_type = f.type;
  e->m_baseValue = f.b;
  e->m_valuePerLevel = f.p;
  e->m_duration = f.d;
  e->m_durationPerLevel = f.q;
  e->m_area = f.area;
  e->m_parameter = f.parameter;
  e->SetTargetName(f.target);
  return e;
}

// Very compact goes a step beyond compact: the table tests pass compact as true for both, and
// veryCompact for the last one alone.
enum Screen { kNormal, kCompact, kVeryCompact };

struct Golden {
  Fields effect;
  // Where the effect is used. The rows have 5 for spells, 6 for potions, 8 for abilities, 10 for
  // wands and 11 for scrolls; numbers outside 0 to 16 give an empty text.
  int32_t context;
  int32_t charges;
  Screen screen;
  const char* text;
};

// Base values carry two scales. For types that can be a percentage, 100 is the offset: 125 reads
// +25% and -125 reads -25%, while 40 stays a plain +40 damage. Per-level values are hundredths, so
// 250 prints as 2.50 and 50 as 0.50. Not every chance uses the offset: type 32 turns 130 into 30%,
// but type 53 prints 20 as 20%.
const Golden kGolden[] = {
    // Resistances in percent form, normal and compact.
    {{15, 125}, 2, kTypeCharges, kNormal, "+25% Poison resistance"},
    {{15, 125}, 2, kTypeCharges, kCompact, "+25% Poison res."},
    {{15, -125}, 2, kTypeCharges, kNormal, "-25% Poison resistance"},
    {{17, 150, 0, 0, 0, 0, 0, "base_plague"}, 2, kTypeCharges, kNormal, "+50% Plague resistance"},
    {{33, 130}, 9, kTypeCharges, kCompact, "+30% Disease res."},
    // A spell's per-level part keeps its sign.
    {{1, 5, -250, 10, 50, 0, 16}, 5, kTypeCharges, kNormal, "Fortify Alchemy +5/-2.50, 10/0.50 turn(s)"},
    {{11, 5, 250, 10, 25}, 5, kTypeCharges, kNormal, "+5/+2.50% AC, 10/0.25 turn(s)"},
    // Damage in points and in percent.
    {{23, 40, 0, 0, 0, 0, 0, "base_orc"}, 3, kTypeCharges, kNormal, "+40 damage to Orcs"},
    {{23, 140, 0, 0, 0, 0, 0, "base_orc"}, 3, kTypeCharges, kNormal, "+40% damage to Orcs"},
    {{24, -110, 0, 0, 0, 0, 3}, 15, kTypeCharges, kNormal, "-10% damage to undeads"},
    {{24, 10, 150, 0, 0, 1, 2}, 5, kTypeCharges, kNormal, "Damage to creatures, 10/1.50, in 1 R"},
    {{25, 3}, 9, kTypeCharges, kNormal, "+3 hp (each turn)"},
    // The area suffix follows the calm text as every other.
    {{41, 5, 150, 0, 0, 2}, 5, kTypeCharges, kNormal, "Calm 5/1.50%, in 2 R"},
    {{26, 4, 50}, 5, kTypeCharges, kNormal, "Poison 4/0.50 HP"},
    {{53, 0, 0, 0, 0, 3}, 5, kTypeCharges, kNormal, "Level drop, in 3 R"},
    // Potion words.
    {{20, -7, 0, 3}, 6, kTypeCharges, kNormal, "Burdens encumbrances by 7 pts for 3 turns"},
    {{20, 1, 0, 1}, 6, kTypeCharges, kNormal, "Lightens encumbrances by 1 pt for 1 turn"},
    {{2, -3, 0, 1, 0, 0, 1}, 6, kTypeCharges, kNormal, "Weakens Strength by 3 for 1 turn"},
    {{5, 0, 0, 2}, 6, kTypeCharges, kNormal, "Weakens hp by 0 for 2 turns"},
    {{15, -130, 0, 4}, 6, kTypeCharges, kNormal, "Weakens poison resistance by 30% for 4 turns"},
    {{56, 1, 0, 0, 0, 0, 2}, 6, kTypeCharges, kNormal, "Permanently fortifies Dexterity by +1"},
    {{4}, 5, kTypeCharges, kNormal, "Restoress full health"},
    {{4}, 6, kTypeCharges, kNormal, "Restores full health"},
    // Named targets.
    {{14, 0, 0, 0, 0, 0, 0, "base_plague"}, 6, kTypeCharges, kNormal, "Cures Plague disease"},
    {{32, 130, 0, 0, 0, 0, 0, "base_plague"}, 1, kTypeCharges, kNormal, "Infects Plague disease at 30% chance"},
    {{32, 0, 0, 0, 0, 1, 0, "base_plague"}, 5, kTypeCharges, kNormal, "Infects Plague disease, in 1 R"},
    {{34, 120, 0, 0, 0, 0, 0, "base_fireball"}, 4, kTypeCharges, kNormal, "+20% Fireball resistance"},
    {{53, 20}, 1, kTypeCharges, kNormal, "Level drop at 20% chance"},
    // Skill names: short and abbreviated only for abilities.
    {{1, 5, 0, 0, 0, 0, 3}, 8, kTypeCharges, kNormal, "+5 Heavy Weapon"},
    {{1, 5, 0, 0, 0, 0, 3}, 8, kTypeCharges, kCompact, "+5 Heavy Weap"},
    {{1, 5, 0, 0, 0, 0, 3}, 8, kTypeCharges, kVeryCompact, "+5 Heavy W"},
    {{1, 5, 0, 0, 0, 0, 3}, 2, kTypeCharges, kVeryCompact, "+5 Heavy Weapon"},
    {{1, 2, 0, 0, 0, 0, 16}, 13, kTypeCharges, kNormal, "Teaches Alchemy (+2)"},
    // Spells named by abilities, monsters and spellbooks.
    {{31, 0, 0, 0, 0, 0, 0, "base_fireball"}, 8, kTypeCharges, kNormal, "Fireball spell"},
    {{31, 0, 0, 0, 0, 0, 0, "base_fireball"}, 8, kTypeCharges, kCompact, "Fireball"},
    {{31, 125, 0, 0, 0, 0, 0, "base_fireball"}, 1, kTypeCharges, kNormal, "cast Fireball 25%"},
    {{31, 1, 0, 0, 0, 0, 0, "base_fireball"}, 12, kTypeCharges, kNormal, "Teaches Fireball"},
    // Wands: a type shows its maximum, an instance its charges; the charge word follows
    // the maximum when full and the charges otherwise.
    {{31, 11, 25, 0, 0, 0, 0, "base_fireball"}, 10, kTypeCharges, kNormal,
     "Casts Fireball at skill level 25 (11 charges)"},
    {{31, 11, 25, 0, 0, 0, 0, "base_fireball"}, 10, 11, kCompact, "Fireball (skill: 25) (11 charges)"},
    {{31, 1, 25, 0, 0, 0, 0, "base_fireball"}, 10, 1, kNormal, "Casts Fireball at skill level 25 (1 charge)"},
    {{31, 11, 25, 0, 0, 0, 0, "base_fireball"}, 10, 1, kNormal,
     "Casts Fireball at skill level 25 (1 out of 11 charge)"},
    {{31, 11, 25, 0, 0, 0, 0, "base_fireball"}, 10, 4, kCompact, "Fireball (skill: 25) (4/11 charges)"},
    {{31, 11, 25, 0, 0, 0, 0, "base_fireball"}, 10, 4, kVeryCompact, "Fireball (skill: 25) (4/11 charges)"},
    {{31, 11, 0, 0, 0, 0, 0, "base_mark"}, 10, kTypeCharges, kNormal, "Casts Mark (11 charges)"},
    {{31, 1, 0, 0, 0, 0, 0, "base_mark"}, 10, kTypeCharges, kCompact, "Mark (1 charge)"},
    {{31, 11, 0, 0, 0, 0, 0, "base_mark"}, 10, 3, kNormal, "Casts Mark (3 out of 11 charges)"},
    {{31, 11, 0, 0, 0, 0, 0, "base_mark"}, 10, 1, kCompact, "Mark (1/11 charge)"},
    // Scrolls.
    {{31, 1, 25, 0, 0, 0, 0, "base_fireball"}, 11, kTypeCharges, kNormal, "Casts Fireball at skill level 25"},
    {{31, 1, 25, 0, 0, 0, 0, "base_fireball"}, 11, kTypeCharges, kCompact, "Casts Fireball (skill: 25)"},
    {{31, 1, 25, 0, 0, 0, 0, "base_fireball"}, 11, kTypeCharges, kVeryCompact, "Fireball (sk: 25)"},
    {{31, 1, 0, 0, 0, 0, 0, "base_mark"}, 11, kTypeCharges, kNormal, "Casts Mark"},
    {{31, 1, 0, 0, 0, 0, 0, "base_mark"}, 11, kTypeCharges, kCompact, "Casts Mark"},
    {{31, 1, 0, 0, 0, 0, 0, "base_mark"}, 11, kTypeCharges, kVeryCompact, "Mark"},
    // No wording: types and contexts outside the tables, missing targets (a missing skill
    // just has no name).
    {{0, 5}, 2, kTypeCharges, kNormal, ""},
    {{59, 5}, 2, kTypeCharges, kNormal, ""},
    {{37, 5}, 5, kTypeCharges, kNormal, ""},
    {{3, 5}, 1, kTypeCharges, kNormal, ""},
    {{15, 125}, 17, kTypeCharges, kNormal, ""},
    {{15, 125}, -1, kTypeCharges, kNormal, ""},
    {{14, 0, 0, 0, 0, 0, 0, "base_none"}, 5, kTypeCharges, kNormal, ""},
    {{14}, 5, kTypeCharges, kNormal, ""},
    {{23, 40, 0, 0, 0, 0, 0, "base_none"}, 3, kTypeCharges, kNormal, ""},
    {{31, 11, 0, 0, 0, 0, 0, "base_none"}, 10, kTypeCharges, kNormal, ""},
    {{2, 5, 0, 0, 0, 0, 0}, 2, kTypeCharges, kNormal, ""},
    {{2, 5, 0, 0, 0, 0, 6}, 2, kTypeCharges, kNormal, ""},
    {{24, 5, 0, 0, 0, 0, 4}, 3, kTypeCharges, kNormal, ""},
    {{1, 5, 0, 0, 0, 0, 99}, 2, kTypeCharges, kNormal, "+5 "},
};

TEST_F(EffectDescription, GoldenTexts) {
  for (const Golden& g : kGolden) {
    CEffect* effect = MakeEffect(g.effect);
    EXPECT_EQ(Describe(*effect, g.context, g.charges, g.screen != kNormal, g.screen == kVeryCompact), g.text)
        << "type " << int(g.effect.type) << " context " << g.context;
    delete effect;
  }
}

// Negative values through unsigned conversions print their sign once, and so do values
// after a literal "+".
TEST_F(EffectDescription, SignsPrintOnce) {
  // Each number carries its own sign: base -5 with 250 per level reads -5/+2.50. For -30 per level
  // the whole part is 0 and can't hold the sign, yet the text must be -0.30. In the duration of
  // type 5, a per-level part below one turn gets no plus: 50 prints 0.50 but 150 prints +1.50.
  // Type 26 in context 1 takes 100 off its base, so 50 becomes -50%.
  const Golden cases[] = {
      {{5, 5, 250, 10, 50}, 5, kTypeCharges, kNormal, "Fortify HP +5/+2.50, +10/0.50 turn(s)"},
      {{5, -5, 250, 10, 50}, 5, kTypeCharges, kNormal, "Fortify HP -5/+2.50, +10/0.50 turn(s)"},
      {{5, 5, 250, 10, 150}, 5, kTypeCharges, kNormal, "Fortify HP +5/+2.50, +10/+1.50 turn(s)"},
      {{3, -5}, 6, kTypeCharges, kNormal, "Heals -5 hp"},
      {{6, -5, -250}, 5, kTypeCharges, kNormal, "Restore unholy -5/-2.50 HP"},
      {{25, -4, -30, 0, 0, 1}, 5, kTypeCharges, kNormal, "Damage -4/-0.30, in 1 R"},
      {{1, 5, 250, 10, -50, 0, 16}, 5, kTypeCharges, kNormal, "Fortify Alchemy +5/+2.50, 10/-0.50 turn(s)"},
      {{1, 5, -50, -2, -125, 0, 16}, 5, kTypeCharges, kNormal, "Fortify Alchemy +5/-0.50, -2/-1.25 turn(s)"},
      {{26, 50}, 1, kTypeCharges, kNormal, "Poisons opponents at -50% chance"},
      {{31, -2, -1, 0, 0, 0, 0, "base_fireball"}, 10, kTypeCharges, kNormal,
       "Casts Fireball at skill level -1 (-2 charges)"},
  };
  for (const Golden& g : cases) {
    CEffect* effect = MakeEffect(g.effect);
    EXPECT_EQ(Describe(*effect, g.context, g.charges, g.screen != kNormal, g.screen == kVeryCompact), g.text)
        << "type " << int(g.effect.type);
    delete effect;
  }
}

TEST_F(EffectDescription, ListsSeparateByScreen) {
  CEffectList list;
  list.AddEffect(MakeEffect({15, 125}));
  list.AddEffect(MakeEffect({11, 2}));
  // The list version adds to the text, unlike Describe on one effect, so the prefix must still be
  // there afterwards. For a fresh text an empty one is assigned first, as below.
  CStr text("Ring: ");
  list.Describe(m_game.Get(), 2, kTypeCharges, &text, false);
  EXPECT_STREQ(text.GetText(), "Ring: +25% Poison resistance\r+2 AC");

  m_game->m_deviceProfile = 5;
  text.Assign("");
  list.Describe(m_game.Get(), 2, kTypeCharges, &text, true);
  EXPECT_STREQ(text.GetText(), "+25% Poison res., +2 AC");

  // An effect without wording still takes its place between separators.
  list.AddEffect(MakeEffect({37}));
  m_game->m_deviceProfile = 4;
  text.Assign("");
  list.Describe(m_game.Get(), 2, kTypeCharges, &text, false);
  EXPECT_STREQ(text.GetText(), "+25% Poison resistance\r+2 AC\r");
}

// An ingredient reveals its second effect from alchemy 30 and its third from 60; the
// rest stay hidden.
TEST_F(EffectDescription, IngredientsShowWhatAlchemyReveals) {
  // Four effects are given but at most three get a place: the fourth has neither a name nor an
  // "Unknown effect", even at skill 60. At 45 the second has passed its limit of 30 while the
  // third, due at 60, stays unknown.
  CEffectList list;
  list.AddEffect(MakeEffect({3}));
  list.AddEffect(MakeEffect({9}));
  list.AddEffect(MakeEffect({26}));
  list.AddEffect(MakeEffect({19}));
  struct Case {
    int32_t skill;
    int32_t profile;
    bool compact;
    const char* text;
  };
  // Separators depend on the position as well. Compact on profile 4 breaks the line after the
  // first effect and then uses a comma, while profile 5 without compact does it the other way
  // round.
  const Case cases[] = {
      {45, 4, false, "Restore health\rRestore mana\rUnknown effect"},
      {60, 4, false, "Restore health\rRestore mana\rPoison"},
      {10, 4, true, "Restore health\rUnknown effect, Unknown effect"},
      {10, 5, false, "Restore health, Unknown effect\rUnknown effect"},
  };
  for (const Case& c : cases) {
    m_player.alchemy = c.skill;
    m_game->m_deviceProfile = c.profile;
    CStr text;
    list.Describe(m_game.Get(), 7, kTypeCharges, &text, c.compact);
    EXPECT_STREQ(text.GetText(), c.text) << "skill " << c.skill;
  }
  // With a single effect nothing is hidden, so no "Unknown effect" is added for places that aren't
  // filled, and the first effect shows even at skill 0.
  CEffectList one;
  one.AddEffect(MakeEffect({3}));
  CStr text;
  m_player.alchemy = 0;
  one.Describe(m_game.Get(), 7, kTypeCharges, &text, false);
  EXPECT_STREQ(text.GetText(), "Restore health");
}

struct Cost {
  Fields effect;
  int32_t context;
  int64_t storage;
  int64_t price;
};

// Type 1 shows how the numbers grow: storage is the square of the base plus 150, price eight times
// the square plus 200, so base 1 gives 151 and 208. Base 32767 gives 1073676289 + 150 = 1073676439
// for storage and a price above 8 billion, too large for 32 bits. Context 6 asks two thirds of the
// price, rounded down: 208 becomes 138. In context 7, used for ingredients, the same effect costs
// nothing.
const Cost kCosts[] = {
    {{1, 1}, 1, 151, 208},
    {{1, 1}, 6, 151, 138},
    {{1, 1}, 7, 0, 0},
    {{31, 1, 0, 0, 0, 0, 0, "base_fireball"}, 12, 6, 64},
    {{31, 125, 0, 0, 0, 0, 0, "base_fireball"}, 1, 750, 2000},
    {{31, 10, 0, 0, 0, 0, 0, "base_mark"}, 10, 100, 166},
    // A wand that casts at a skill level costs by the level, unless the spell has no
    // magnitude.
    {{31, 10, 40, 0, 0, 0, 0, "base_fireball"}, 10, 120, 213},
    {{31, 10, 40, 0, 0, 0, 0, "base_fireball"}, 11, 120, 213},
    {{31, 10, 40, 0, 0, 0, 0, "base_fireball"}, 3, 60, 160},
    {{31, 10, 40, 0, 0, 0, 0, "base_mark"}, 10, 100, 166},
    {{17, 150, 0, 0, 0, 0, 0, "base_plague"}, 2, 3225, 31750},
    {{32, 150, 0, 0, 0, 0, 0, "base_plague"}, 5, 700, 13000},
    {{32, 150, 0, 0, 0, 0, 0, "base_plague"}, 3, 200, 520},
    {{23, 140, 0, 0, 0, 0, 0, "base_orc"}, 3, 250, 1160},
    {{23, 40, 0, 0, 0, 0, 0, "base_orc"}, 3, 690, 7080},
    {{24, -120}, 15, 130, 200},
    {{25, 10}, 15, 200, 450},
    {{26, 0, 0, 0, 0, 2}, 5, 1000, 10000},
    {{29}, 3, 200, 2000},
    {{29, 3, 0, 0, 0, 1}, 3, 90, 450},
    {{11, -3}, 2, 103, 190},
    {{5, 14}, 2, 192, 434},
    {{10, 5}, 11, 65, 113},
    {{58, -6}, 2, 70, 172},
    {{12}, 6, 50, 33},
    {{2, 3}, 2, 186, 525},
    {{3, 10}, 5, 12, 25},
    {{4, 9}, 5, 27, 162},
    {{8, 12}, 2, 150, 252},
    {{15, 140}, 2, 460, 6700},
    {{16, -130}, 4, 350, 5800},
    {{20, -8}, 2, 50, 408},
    {{22, 130}, 2, 400, 5000},
    {{28}, 5, 400, 4000},
    {{33, 120, 0, 0, 0, 1}, 5, 600, 6500},
    {{34, 140}, 8, 250, 400},
    {{35, 130}, 8, 250, 350},
    {{36, 120}, 4, 200, 2500},
    {{38, 125}, 4, 225, 3000},
    {{56, 2}, 6, 8, 13},
    {{57, 130}, 6, 30, 20},
    {{41}, 5, 200, 600},
    {{18, 125}, 1, 0, 0},
    // Missing targets, types outside the tables and contexts outside 0 to 16 cost nothing.
    {{17, 150, 0, 0, 0, 0, 0, "base_none"}, 2, 0, 0},
    {{23, 40}, 3, 0, 0},
    {{31, 10, 0, 0, 0, 0, 0, "base_none"}, 10, 0, 0},
    {{32, 150}, 5, 0, 0},
    {{37}, 5, 0, 0},
    {{59, 5}, 2, 0, 0},
    {{1, 1}, 17, 0, 0},
    // Squares of 16-bit values need 64 bits.
    {{1, 32767}, 2, 1073676439, 8589410512},
    {{2, -32768}, 2, 2147287190, 16105144620},
    {{17, 32767, 0, 0, 0, 0, 0, "base_plague"}, 2, 1333867211, 13338998278},
};

TEST_F(EffectDescription, EnchantCosts) {
  for (const Cost& c : kCosts) {
    CEffect* effect = MakeEffect(c.effect);
    // Starting at -1 gives the rows that expect 0 their point: the call has to write both results
    // even when the effect costs nothing.
    int64_t storage = -1;
    int64_t price = -1;
    effect->ComputeEnchantCost(m_game.Get(), c.context, &storage, &price);
    EXPECT_EQ(storage, c.storage) << "type " << int(c.effect.type) << " context " << c.context;
    EXPECT_EQ(price, c.price) << "type " << int(c.effect.type) << " context " << c.context;
    delete effect;
  }
}

TEST_F(EffectDescription, ListCostsAndWandCharges) {
  CEffectList list;
  int64_t storage = -1;
  int64_t price = -1;
  // An empty list must write 0 to both results and not leave the -1 there. Its charges are worth 0
  // too, as there is no first effect to price.
  list.ComputeEnchantCost(m_game.Get(), 2, &storage, &price);
  EXPECT_EQ(storage, 0);
  EXPECT_EQ(price, 0);
  EXPECT_EQ(list.GetChargeValue(m_game.Get(), 5), 0);

  list.AddEffect(MakeEffect({31, 10, 0, 0, 0, 0, 0, "base_mark"}));
  list.AddEffect(MakeEffect({1, 1}));
  list.ComputeEnchantCost(m_game.Get(), 10, &storage, &price);
  // Each effect is priced by itself in context 10 and the results are added. Prices drop to two
  // thirds here as in context 6, so type 1 adds 138 and not 208.
  EXPECT_EQ(storage, 100 + 151);
  EXPECT_EQ(price, 166 + 138);
  // The wand price of the first effect for 5 of its 10 charges.
  EXPECT_EQ(list.GetChargeValue(m_game.Get(), 5), 83);

  // A base value of 0 counts as one charge.
  CEffectList empty;
  empty.AddEffect(MakeEffect({12}));
  // The effect costs 50, and two thirds of that, 2 * 50 / 3, is 33 in whole numbers. Spread over
  // one charge, 3 charges are worth 3 * 33 = 99, so the number asked for is not capped at the
  // charges the effect has.
  EXPECT_EQ(empty.GetChargeValue(m_game.Get(), 3), 3 * (2 * 50 / 3));
}

}  // namespace
