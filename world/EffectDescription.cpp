// How effects are worded for the player and what they cost to enchant.

#include <cstdint>
#include <cstdlib>

#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "world/AbilityList.h"
#include "world/AttributeTable.h"
#include "world/Effect.h"
#include "world/MonsterCatalogue.h"
#include "world/PlayerServices.h"
#include "world/SkillTable.h"
#include "world/SpellList.h"

namespace {

// Charges given when a type rather than an instance is described.
constexpr int32_t kChargesOfType = 0xFFFF;
constexpr int32_t kAlchemySkill = 16;
// The longest wordings, such as type 1 in context 5, use all seven slots and then have no None
// behind them. ResolveAll therefore also stops at this count.
constexpr int32_t kMaxArguments = 7;

constexpr int32_t kContextSpell = 5;
constexpr int32_t kContextIngredient = 7;
constexpr int32_t kContextAbility = 8;
constexpr int32_t kContextWand = 10;
constexpr int32_t kContextScroll = 11;
constexpr int32_t kContextSpellbook = 12;
constexpr uint8_t kTypeCastSpell = 31;

// Builds a set of contexts with one bit each: Contexts(2, 3) is 4 + 8 = 12. The highest context,
// 16, fits the 32-bit mask.
template <typename... T>
constexpr uint32_t Contexts(T... context) {
  return ((1u << context) | ...);
}
// The holders that wear or wield the effect.
constexpr uint32_t kWorn = Contexts(2, 3, 4, 8, 9, 14, 16);
// Differs from kWorn in two places: context 1 is in and context 16 is out.
constexpr uint32_t kResisting = Contexts(1, 2, 3, 4, 8, 9, 14);

// What fills a conversion of a wording. B, P, D, Q and A are the effect's base value,
// value per level, duration, duration per level and area; p and r are P / 100 and its
// remainder, q and s the same for Q.
enum class Arg : uint8_t {
  // Has to stay the first enumerator: slots a table row leaves out are zero-initialized, and that
  // zero is what ends its argument list.
  None,
  B,
  AbsB,
  P,
  R,
  AbsR,
  D,
  Q,
  S,
  PercentB,     // B as a stored percent
  AbsPercentB,
  DamageB,      // the points or percent of a damage amount
  DamageUnit,   // "%" for a percent damage amount
  Res,          // "resistance", compact "res."
  TurnsD,       // "turn" or "turns" by D
  WeakensIfBelowZero,
  FortifiesIfAboveZero,
  BurdensIfBelowZero,
  PointsWord,   // "pt" or "pts" by B
  Skill,
  Attribute,
  Disease,
  Spell,
  MonsterSet,
  BaseType,
  Area,
  SkillLevel,   // wands and scrolls: the level in P at which the spell is cast
  Charges,      // the charges left, the maximum for a type
  MaxCharges,   // B
  ChargeWordByMax,
  ChargeWordByCharges,
};

// One wording of a type for a set of contexts. The arguments are matched to the conversions of the
// format by position, and the same arguments serve the compact format, so both must take them in
// the same order. FindText returns the first row that fits, so a type should have one row per
// context.
struct TextRow {
  uint8_t type;
  uint32_t contexts;
  const char* format;
  // Null: the same as the format.
  const char* compactFormat;
  // In the order of the conversions; "%%" is literal text and takes no argument.
  Arg args[kMaxArguments];
  // Whether kAreaSuffix follows when the effect's area is not 0.
  bool area;
};

// The wordings of every type by context. A "%u" that receives a negative value prints
// the signed value, and a per-level amount prints its sign once, before its whole part.
const TextRow kTexts[] = {
    {1, kWorn, "%+d %s", nullptr, {Arg::B, Arg::Skill}, false},
    {1, Contexts(5), "Fortify %s %+d/%+d.%02u, %u/%u.%02u turn(s)", nullptr,
     {Arg::Skill, Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {1, Contexts(13), "Teaches %s (%+d)", nullptr, {Arg::Skill, Arg::B}, false},
    {2, kWorn, "%+d %s", nullptr, {Arg::B, Arg::Attribute}, false},
    {2, Contexts(5), "Fortify %s %+d/%+d.%02u, %u/%u.%02u turn(s)", nullptr,
     {Arg::Attribute, Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {2, Contexts(6), "%s %s by %u for %u %s", nullptr,
     {Arg::WeakensIfBelowZero, Arg::Attribute, Arg::AbsB, Arg::D, Arg::TurnsD}, false},
    {2, Contexts(7), "Fortify %s", nullptr, {Arg::Attribute}, false},
    {3, Contexts(5), "Heals %+d/%+d.%02u hp", nullptr, {Arg::B, Arg::P, Arg::AbsR}, false},
    {3, Contexts(6), "Heals %u hp", nullptr, {Arg::B}, false},
    {3, Contexts(7), "Restore health", nullptr, {}, false},
    {4, Contexts(5), "Restoress full health", nullptr, {}, false},
    {4, Contexts(6), "Restores full health", nullptr, {}, false},
    {5, kWorn, "%+d HP", nullptr, {Arg::B}, false},
    // The literal "+" before the signed value would double its sign; the durations are
    // signed so that they show theirs.
    {5, Contexts(5), "Fortify HP %+d/%+d.%02u, %+d/%+d.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {5, Contexts(6), "%s hp by %u for %u %s", nullptr,
     {Arg::FortifiesIfAboveZero, Arg::AbsB, Arg::D, Arg::TurnsD}, false},
    {5, Contexts(7), "Fortify health", nullptr, {}, false},
    {6, Contexts(5), "Restore unholy %u/%u.%02u HP", nullptr, {Arg::B, Arg::P, Arg::R}, false},
    {6, Contexts(6), "Restores %u unholy hp", nullptr, {Arg::B}, false},
    {6, Contexts(7), "Restore unholy HP", nullptr, {}, false},
    {7, Contexts(5, 6), "Restores full unholy hp", nullptr, {}, false},
    {8, kWorn, "%+d unholy HP", nullptr, {Arg::B}, false},
    {8, Contexts(5), "Fortify Unholy HP %+d/%+d.%02u, %u/%u.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {8, Contexts(6), "%s unholy hp by %u for %u %s", nullptr,
     {Arg::FortifiesIfAboveZero, Arg::AbsB, Arg::D, Arg::TurnsD}, false},
    {8, Contexts(7), "Fortify unholy HP", nullptr, {}, false},
    {9, Contexts(6), "Restores %u mana", nullptr, {Arg::B}, false},
    {9, Contexts(7), "Restore mana", nullptr, {}, false},
    {10, kWorn, "%+d SP", nullptr, {Arg::B}, false},
    {10, Contexts(6), "%s mana by %u, for %u %s", nullptr,
     {Arg::FortifiesIfAboveZero, Arg::AbsB, Arg::D, Arg::TurnsD}, false},
    {10, Contexts(7), "Fortify mana", nullptr, {}, false},
    {11, kWorn, "%+d AC", nullptr, {Arg::B}, false},
    {11, Contexts(5), "%+d/%+d.%02u%% AC, %u/%u.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {12, Contexts(5, 6), "Cures poison", nullptr, {}, false},
    {13, Contexts(5, 6), "Cures paralysis", nullptr, {}, false},
    {14, Contexts(5, 6), "Cures %s disease", nullptr, {Arg::Disease}, false},
    {15, kResisting, "%+d%% Poison %s", nullptr, {Arg::PercentB, Arg::Res}, false},
    {15, Contexts(5), "Resist poison %+d/%+d.%02u%%, %u/%u.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {15, Contexts(6), "%s poison resistance by %u%% for %u %s", nullptr,
     {Arg::WeakensIfBelowZero, Arg::AbsPercentB, Arg::D, Arg::TurnsD}, false},
    {15, Contexts(7), "Resist poison", nullptr, {}, false},
    {16, kResisting, "%+d%% Paralysis %s", nullptr, {Arg::PercentB, Arg::Res}, false},
    {16, Contexts(5), "Resist paralysis %+d/%+d.%02u%%, %u/%u.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {16, Contexts(6), "%s paralysis resistance by %u%% for %u %s", nullptr,
     {Arg::WeakensIfBelowZero, Arg::AbsPercentB, Arg::D, Arg::TurnsD}, false},
    {16, Contexts(7), "Resist paralysis", nullptr, {}, false},
    {17, Contexts(2, 3, 4, 8, 9), "%+d%% %s %s", nullptr, {Arg::PercentB, Arg::Disease, Arg::Res}, false},
    {17, Contexts(5), "Resist %s %+d/%+d.%02u%%, %u/%u.%02u turn(s)", nullptr,
     {Arg::Disease, Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {17, Contexts(6), "%s %s resistance by %u%% for %u %s", nullptr,
     {Arg::WeakensIfBelowZero, Arg::Disease, Arg::AbsPercentB, Arg::D, Arg::TurnsD}, false},
    {17, Contexts(7), "Resist %s", nullptr, {Arg::Disease}, false},
    {18, Contexts(1), "%+d%% normal weapon resistance", nullptr, {Arg::PercentB}, false},
    {19, Contexts(5, 7), "Dispel", nullptr, {}, false},
    {19, Contexts(6), "Dispels magic effects", nullptr, {}, false},
    {20, Contexts(2, 4), "Feather %+d", nullptr, {Arg::B}, false},
    {20, Contexts(5), "Feather %+d/%+d.%02u pt, %u/%u.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {20, Contexts(6), "%s encumbrances by %u %s for %u %s", nullptr,
     {Arg::BurdensIfBelowZero, Arg::AbsB, Arg::PointsWord, Arg::D, Arg::TurnsD}, false},
    {20, Contexts(7), "Feather", nullptr, {}, false},
    {21, Contexts(5), "Removes curse", nullptr, {}, false},
    {22, kResisting, "%+d%% Magic %s", nullptr, {Arg::PercentB, Arg::Res}, false},
    {22, Contexts(5), "Resist magic %+d/%+d.%02u%%, %u/%u.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {22, Contexts(6), "%s magic resistance by %u%% for %u %s", nullptr,
     {Arg::WeakensIfBelowZero, Arg::AbsPercentB, Arg::D, Arg::TurnsD}, false},
    {22, Contexts(7), "Resist magic", nullptr, {}, false},
    {23, Contexts(3, 15), "%+d%s damage to %s", nullptr, {Arg::DamageB, Arg::DamageUnit, Arg::MonsterSet}, false},
    {23, Contexts(5), "Damage to %s, %u/%u.%02u", nullptr, {Arg::MonsterSet, Arg::B, Arg::P, Arg::R}, true},
    {24, Contexts(3, 15), "%+d%s damage to %s", nullptr, {Arg::DamageB, Arg::DamageUnit, Arg::BaseType}, false},
    {24, Contexts(5), "Damage to %s, %u/%u.%02u", nullptr, {Arg::BaseType, Arg::B, Arg::P, Arg::R}, true},
    {25, Contexts(3, 15), "%+d%s damage", nullptr, {Arg::DamageB, Arg::DamageUnit}, false},
    {25, Contexts(5), "Damage %u/%u.%02u", nullptr, {Arg::B, Arg::P, Arg::R}, true},
    {25, Contexts(9), "%+d hp (each turn)", nullptr, {Arg::B}, false},
    {26, Contexts(1), "Poisons opponents at %u%% chance", nullptr, {Arg::PercentB}, false},
    {26, Contexts(3, 14, 15), "Poisons opponents", nullptr, {}, false},
    {26, Contexts(5), "Poison %u/%u.%02u HP", nullptr, {Arg::B, Arg::P, Arg::R}, true},
    {26, Contexts(6), "Poisons %u hp", nullptr, {Arg::B}, false},
    {26, Contexts(7), "Poison", nullptr, {}, false},
    {27, Contexts(1), "Curses opponents at %u%% chance", nullptr, {Arg::PercentB}, false},
    {27, Contexts(3, 14, 15), "Curses opponents", nullptr, {}, false},
    {27, Contexts(5), "Curse %u/%u.%02u turn(s)", nullptr, {Arg::D, Arg::Q, Arg::S}, true},
    {28, Contexts(1), "Paralyzes opponents at %u%% chance", nullptr, {Arg::PercentB}, false},
    {28, Contexts(3, 14, 15), "Paralyzes opponents", nullptr, {}, false},
    {28, Contexts(5), "Paralyze for %u/%u.%02u turn(s)", nullptr, {Arg::D, Arg::Q, Arg::S}, false},
    {29, Contexts(1), "Drains hp at %u%% chance", nullptr, {Arg::PercentB}, false},
    {29, Contexts(3, 14), "Drains hp", nullptr, {}, false},
    {29, Contexts(5), "Drain %u/%u.%02u HP", nullptr, {Arg::B, Arg::P, Arg::R}, true},
    {30, Contexts(1), "Drains sp at %u%% chance", nullptr, {Arg::PercentB}, false},
    {30, Contexts(3, 14), "Drains sp", nullptr, {}, false},
    {30, Contexts(5), "Drain %u/%u.%02u SP", nullptr, {Arg::B, Arg::P, Arg::R}, true},
    {31, Contexts(1), "cast %s %u%%", nullptr, {Arg::Spell, Arg::PercentB}, false},
    {31, Contexts(8), "%s spell", "%s", {Arg::Spell}, false},
    {31, Contexts(12), "Teaches %s", nullptr, {Arg::Spell}, false},
    {32, Contexts(1), "Infects %s disease at %u%% chance", nullptr, {Arg::Disease, Arg::PercentB}, false},
    {32, Contexts(3, 14, 15), "Infects %s disease", nullptr, {Arg::Disease}, false},
    {32, Contexts(5), "Infects %s disease", nullptr, {Arg::Disease}, true},
    {33, Contexts(1), "%+d%% diseases resistance", nullptr, {Arg::PercentB}, false},
    {33, Contexts(2, 4, 8, 9), "%+d%% Disease %s", nullptr, {Arg::PercentB, Arg::Res}, false},
    {33, Contexts(5), "Resist diseases %+d/%+d.%02u%%, %u/%u.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {33, Contexts(6), "%s diseases resistance by %u%% for %u %s", nullptr,
     {Arg::WeakensIfBelowZero, Arg::AbsPercentB, Arg::D, Arg::TurnsD}, false},
    {33, Contexts(7), "Resist diseases", nullptr, {}, false},
    {34, Contexts(1), "resist %s %+d%%", nullptr, {Arg::Spell, Arg::PercentB}, false},
    {34, Contexts(4, 8, 9, 14), "%+d%% %s resistance", nullptr, {Arg::PercentB, Arg::Spell}, false},
    {35, Contexts(1, 4, 8, 9, 14), "Fortify %s %+d%%", nullptr, {Arg::Spell, Arg::PercentB}, false},
    {36, Contexts(1, 4, 8, 9, 14), "Fortify Magic %+d%%", nullptr, {Arg::PercentB}, false},
    {36, Contexts(6), "%s magic by %u%% for %u %s", nullptr,
     {Arg::WeakensIfBelowZero, Arg::AbsPercentB, Arg::D, Arg::TurnsD}, false},
    {36, Contexts(7), "Fortify Magic", nullptr, {}, false},
    {38, Contexts(1, 4, 8, 9, 14), "Fortify Melee %+d%%", nullptr, {Arg::PercentB}, false},
    {38, Contexts(5), "Fortify melee %+d/%+d.%02u%%, %u/%u.%02u turn(s)", nullptr,
     {Arg::B, Arg::P, Arg::AbsR, Arg::D, Arg::Q, Arg::S}, false},
    {38, Contexts(6), "%s melee by %u%% for %u %s", nullptr,
     {Arg::WeakensIfBelowZero, Arg::AbsPercentB, Arg::D, Arg::TurnsD}, false},
    {38, Contexts(7), "Fortify Melee", nullptr, {}, false},
    {39, Contexts(5), "Magic immunity %u/%u.%02u turn(s)", nullptr, {Arg::D, Arg::Q, Arg::S}, false},
    {40, Contexts(5), "Crush damage %u/%u.%02u", nullptr, {Arg::B, Arg::P, Arg::R}, true},
    {41, Contexts(5), "Calm %d/%d.%02u%%", nullptr, {Arg::B, Arg::P, Arg::AbsR}, true},
    {43, Contexts(5), "Detect mind", nullptr, {}, false},
    {44, Contexts(5), "Disarm traps %u/%u.%02u pt", nullptr, {Arg::B, Arg::P, Arg::AbsR}, false},
    {45, Contexts(5), "Unlock %u/%u.%02u pt", nullptr, {Arg::B, Arg::P, Arg::AbsR}, false},
    {46, Contexts(5), "Mark location", nullptr, {}, false},
    {47, Contexts(5), "Recall location", nullptr, {}, false},
    {48, Contexts(5), "Town portal", nullptr, {}, false},
    {49, Contexts(5), "Recharge wand", nullptr, {}, false},
    {50, Contexts(5), "Enchant an item", nullptr, {}, false},
    {51, Contexts(5), "Enchant an item", nullptr, {}, false},
    {52, Contexts(5), "Create food", nullptr, {}, false},
    {53, Contexts(1), "Level drop at %u%% chance", nullptr, {Arg::B}, false},
    {53, Contexts(5), "Level drop", nullptr, {}, true},
    {55, Contexts(6), "Restores full mana", nullptr, {}, false},
    {56, Contexts(6), "Permanently fortifies %s by %+d", nullptr, {Arg::Attribute, Arg::B}, false},
    {57, Contexts(6), "Alcoholic %u%%", nullptr, {Arg::PercentB}, false},
    {57, Contexts(7), "Alcoholic", nullptr, {}, false},
    {58, Contexts(2, 3, 4, 14, 16), "%+d outfit pts", nullptr, {Arg::B}, false},
};

// Formatted as a wording of its own, with the area as its single value.
constexpr const char* kAreaSuffix = ", in %u R";

// The "Cast spell" wordings of wands and scrolls, by whether the spell has a magnitude
// and whether the charges are full.
enum class Charges : uint8_t { Any, Full, Partial };

// One wording of type 31 on a wand or scroll. The formats of a row share its arguments, so a
// shorter format changes the words around the values but not their number or order.
struct ChargedRow {
  int32_t context;
  // Whether the row is for spells with a magnitude; those wordings also give the skill level.
  bool magnitude;
  Charges charges;
  const char* format;
  // Null: the wording of the next larger screen.
  const char* compactFormat;
  const char* veryCompactFormat;
  Arg args[kMaxArguments];
};

// Full wands show one number and partly used ones show two. With a base value of 20, 20 charges
// read "(20 charges)" and 5 charges read "(5 out of 20 charges)". Scroll rows carry no charges and
// fit either state.
const ChargedRow kChargedTexts[] = {
    {kContextWand, true, Charges::Full, "Casts %s at skill level %u (%u %s)", "%s (skill: %u) (%u %s)", nullptr,
     {Arg::Spell, Arg::SkillLevel, Arg::Charges, Arg::ChargeWordByMax}},
    {kContextWand, true, Charges::Partial, "Casts %s at skill level %u (%u out of %u %s)",
     "%s (skill: %u) (%u/%u %s)", nullptr,
     {Arg::Spell, Arg::SkillLevel, Arg::Charges, Arg::MaxCharges, Arg::ChargeWordByCharges}},
    {kContextWand, false, Charges::Full, "Casts %s (%u %s)", "%s (%u %s)", nullptr,
     {Arg::Spell, Arg::Charges, Arg::ChargeWordByMax}},
    {kContextWand, false, Charges::Partial, "Casts %s (%u out of %u %s)", "%s (%u/%u %s)", nullptr,
     {Arg::Spell, Arg::Charges, Arg::MaxCharges, Arg::ChargeWordByCharges}},
    {kContextScroll, true, Charges::Any, "Casts %s at skill level %u", "Casts %s (skill: %u)", "%s (sk: %u)",
     {Arg::Spell, Arg::SkillLevel}},
    {kContextScroll, false, Charges::Any, "Casts %s", nullptr, "%s", {Arg::Spell}},
};

// One argument as the formatter takes it. A number may be marked negative while its
// value is 0: the per-level whole part of -0.50.
struct Value {
  // Selects the member in use: text when true, number and negative when false.
  bool isText;
  const char* text;
  int32_t number;
  bool negative;
};

// The sign follows the number here; only the whole parts of per-level amounts set it separately.
Value Number(int32_t n) { return {false, nullptr, n, n < 0}; }
Value Text(const char* text) { return {true, text, 0, false}; }

// What an effect's wording needs of it and of the game context.
class CDescriber {
 public:
  // The effect is kept by reference, so a describer must not outlive it.
  CDescriber(CGame* game, const CEffect& effect, int32_t context, int32_t charges, bool compact,
             bool veryCompact)
      : m_game(game),
        m_effect(effect),
        m_context(context),
        m_charges(charges),
        m_compact(compact),
        m_veryCompact(veryCompact) {}

  // False when a named target is missing.
  bool Resolve(Arg arg, Value* value) const;

 private:
  // The skill's name in the length that suits the context and screen; null when there is no game
  // or no such entry.
  const char* SkillName() const;

  CGame* m_game;
  const CEffect& m_effect;
  int32_t m_context;
  int32_t m_charges;
  bool m_compact;
  bool m_veryCompact;
};

// A missing game or name is treated like an unknown spell, so callers have one null case to
// handle.
const CSpell* FindSpell(CGame* game, const char* name) {
  return game && name ? game->m_spellList.FindSpell(name) : nullptr;
}

const CDisease* FindDisease(CGame* game, const char* name) {
  // The cast relies on the disease list holding nothing but CDisease objects.
  return game && name ? static_cast<const CDisease*>(game->m_diseaseList.FindByName(name)) : nullptr;
}

const CMonsterGraphics* FindMonsterSet(CGame* game, const char* name) {
  return game && name ? game->m_monsterCatalogue.FindGraphics(name) : nullptr;
}

const char* TurnsWord(int32_t n) { return n == 1 ? "turn" : "turns"; }
const char* ChargeWord(int32_t n) { return n == 1 ? "charge" : "charges"; }

// Damage has its own encoding, unlike DecodePercent: from -100 to 100 the value is points, and
// beyond that the excess over 100 is a percentage. So 80 is 80 points, 150 is 50 percent and -150
// is -50 percent.
int32_t DamageAmount(int32_t b) { return b < -100 ? b + 100 : b > 100 ? b - 100 : b; }
bool IsPercentDamage(int32_t b) { return b < -100 || b > 100; }

const char* CDescriber::SkillName() const {
  const CSkill* skill = m_game ? m_game->m_skillTable.GetEntry(m_effect.m_parameter) : nullptr;
  if (!skill) return nullptr;
  // The shorter forms are for context 8 alone. The very compact test comes first, so it wins when
  // both flags are set.
  if (m_context == kContextAbility && m_veryCompact) return skill->m_abbreviation;
  if (m_context == kContextAbility && m_compact) return skill->m_shortName;
  return skill->m_displayName;
}

// Turns one argument of a wording into a value. A false result makes ResolveAll give up, which
// leaves the whole description empty rather than showing a wording with a gap.
bool CDescriber::Resolve(Arg arg, Value* value) const {
  const int32_t b = m_effect.m_baseValue;
  const int32_t p = m_effect.m_valuePerLevel;
  const int32_t q = m_effect.m_durationPerLevel;
  switch (arg) {
    case Arg::None:
      *value = Number(0);
      return true;
    // For wands the base value is the maximum number of charges, so both arguments read the same
    // field.
    case Arg::B:
    case Arg::MaxCharges:
      *value = Number(b);
      return true;
    case Arg::AbsB:
      *value = Number(std::abs(b));
      return true;
    // The whole part carries the sign of the per-level amount, the fraction none.
    case Arg::P:
      *value = {false, nullptr, p / 100, p < 0};
      return true;
    // The remainder of a negative amount is negative in C++, so its sign is removed: -150 gives
    // the whole part -1 and the fraction 50, printed as -1.50.
    case Arg::R:
    case Arg::AbsR:
      *value = Number(std::abs(p % 100));
      return true;
    case Arg::D:
      *value = Number(m_effect.m_duration);
      return true;
    // Split like P: a duration of 250 per level gives 2 here and 50 for S.
    case Arg::Q:
      *value = {false, nullptr, q / 100, q < 0};
      return true;
    case Arg::S:
      *value = Number(std::abs(q % 100));
      return true;
    case Arg::PercentB:
      *value = Number(DecodePercent(b));
      return true;
    // For wordings that state the direction in words. A stored 70 decodes to -30, and this gives
    // 30.
    case Arg::AbsPercentB:
      *value = Number(std::abs(DecodePercent(b)));
      return true;
    case Arg::DamageB:
      *value = Number(DamageAmount(b));
      return true;
    case Arg::DamageUnit:
      *value = Text(IsPercentDamage(b) ? "%" : "");
      return true;
    case Arg::Res:
      *value = Text(m_compact ? "res." : "resistance");
      return true;
    case Arg::TurnsD:
      *value = Text(TurnsWord(m_effect.m_duration));
      return true;
    // Tests the stored value, not the decoded percentage.
    case Arg::WeakensIfBelowZero:
      *value = Text(b < 0 ? "Weakens" : "Fortifies");
      return true;
    // Unlike the case above, a value of 0 counts as weakening.
    case Arg::FortifiesIfAboveZero:
      *value = Text(b > 0 ? "Fortifies" : "Weakens");
      return true;
    case Arg::BurdensIfBelowZero:
      *value = Text(b < 0 ? "Burdens" : "Lightens");
      return true;
    case Arg::PointsWord:
      *value = Text(b == 1 ? "pt" : "pts");
      return true;
    case Arg::Skill:
      // A skill is not looked for: a missing one just has no name.
      *value = Text(SkillName());
      return true;
    case Arg::Attribute: {
      // The parameter is the attribute's index in the game's table; without a name there the
      // effect gets no text.
      const char* name = m_game ? m_game->m_attributeTable.GetName(m_effect.m_parameter) : nullptr;
      *value = Text(name);
      return name != nullptr;
    }
    // The effect stores the record's name, while the player sees the display name of the record
    // found by it.
    case Arg::Disease: {
      const CDisease* disease = FindDisease(m_game, m_effect.m_targetName);
      *value = Text(disease ? disease->m_displayName : nullptr);
      return disease != nullptr;
    }
    case Arg::Spell: {
      const CSpell* spell = FindSpell(m_game, m_effect.m_targetName);
      *value = Text(spell ? spell->m_displayName : nullptr);
      return spell != nullptr;
    }
    case Arg::MonsterSet: {
      const CMonsterGraphics* set = FindMonsterSet(m_game, m_effect.m_targetName);
      *value = Text(set ? set->m_title : nullptr);
      return set != nullptr;
    }
    case Arg::BaseType: {
      // Selected by the numeric parameter, where MonsterSet goes by the target name.
      const char* name = m_game ? m_game->m_monsterCatalogue.GetBaseTypePluralName(m_effect.m_parameter) : nullptr;
      *value = Text(name);
      return name != nullptr;
    }
    case Arg::Area:
      *value = Number(m_effect.m_area);
      return true;
    // On wands and scrolls the per-level field holds a plain level, so it is not divided by 100.
    case Arg::SkillLevel:
      *value = Number(p);
      return true;
    // A type has no charges of its own, so kChargesOfType shows the maximum: with a base value of
    // 20, 0xFFFF is shown as 20.
    case Arg::Charges:
      *value = Number(m_charges == kChargesOfType ? b : m_charges);
      return true;
    case Arg::ChargeWordByMax:
      *value = Text(ChargeWord(b));
      return true;
    // Uses the same substitution as Charges, so the word agrees with the number printed before it.
    case Arg::ChargeWordByCharges:
      *value = Text(ChargeWord(m_charges == kChargesOfType ? b : m_charges));
      return true;
  }
  return false;
}

// Formats one piece of a wording (text up to and including one conversion) with the
// engine's formatter. An unsigned conversion of a negative value, and a value whose sign
// its digits lose (the whole part of -0.50), print a "-" and the magnitude.
void AppendPiece(CStr* out, const char* piece, int32_t conversionAt, int32_t conversionEnd, const Value& value) {
  // The conversion character is the last one of the piece, because AppendWording cuts right after
  // it.
  char conversion = piece[conversionEnd - 1];
  if (conversion == 's') {
    out->AppendFormat(piece, value.isText ? value.text : nullptr);
    return;
  }
  int32_t number = value.isText ? 0 : value.number;
  // The sign is lost in two ways: an unsigned conversion cannot show it, and a whole part cut to 0
  // no longer has it. For -50 per level the number is 0 with negative set, so "%+d" has to print
  // "-0" for the fraction 50 to complete as -0.50.
  bool signLost = value.negative && (conversion == 'u' || number >= 0);
  if (!signLost) {
    if (conversion == 'u') {
      // The argument's type follows the conversion, as a variable argument list does no conversion
      // of its own.
      out->AppendFormat(piece, static_cast<uint32_t>(number));
    } else {
      out->AppendFormat(piece, number);
    }
    return;
  }
  // The same piece with "-" before the conversion, the "+" flag dropped and "u".
  char rewritten[128];
  int32_t n = 0;
  // The limits keep room in the 128 bytes for the minus sign, the conversion and the terminator.
  // Text before the conversion is copied unchanged, including any "%%", which the formatter still
  // has to reduce.
  for (int32_t i = 0; i < conversionAt && n < 120; ++i) rewritten[n++] = piece[i];
  rewritten[n++] = '-';
  for (int32_t i = conversionAt; i < conversionEnd - 1 && n < 125; ++i) {
    // The explicit minus takes the place of the "+" flag; zero padding and width are kept. "by
    // %+d" becomes "by -%u".
    if (piece[i] != '+') rewritten[n++] = piece[i];
  }
  rewritten[n++] = 'u';
  rewritten[n] = 0;
  // Negating in unsigned arithmetic also works for the smallest 32-bit value, whose positive
  // counterpart does not fit int32_t.
  uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  out->AppendFormat(rewritten, magnitude);
}

// Appends the wording with its values, conversion by conversion.
void AppendWording(CStr* out, const char* format, const Value* values, int32_t count) {
  char piece[128];
  int32_t used = 0;
  int32_t n = 0;
  for (const char* p = format; *p;) {
    // "%%" is copied as a pair, so its second "%" is not mistaken for the start of a conversion
    // and the formatter prints a single one.
    if (*p != '%' || p[1] == '%') {
      int32_t take = *p == '%' ? 2 : 1;
      for (int32_t i = 0; i < take && n < 120; ++i) piece[n++] = *p++;
      continue;
    }
    // A conversion: "%", flags, width, "l", the conversion character.
    int32_t at = n;
    piece[n++] = *p++;
    // Collects flags, width and length up to the conversion character, which is taken separately
    // below.
    while (*p && (*p == '-' || *p == '0' || *p == '+' || (*p >= '1' && *p <= '9') || *p == 'l') && n < 124) {
      piece[n++] = *p++;
    }
    if (!*p) break;
    piece[n++] = *p++;
    piece[n] = 0;
    // Stands in for a value the row does not supply, so a numeric conversion without an argument
    // prints 0.
    static const Value kMissing = {false, nullptr, 0, false};
    AppendPiece(out, piece, at, n, used < count ? values[used] : kMissing);
    ++used;
    n = 0;
  }
  // Text behind the last conversion, or a wording without any. It goes through the formatter too,
  // because it may contain "%%".
  if (n) {
    piece[n] = 0;
    out->AppendFormat(piece);
  }
}

// Fills the values of a wording; false when a named target is missing.
bool ResolveAll(const CDescriber& describer, const Arg* args, Value* values, int32_t* count) {
  *count = 0;
  // Either None or the full array ends the list. The count tells AppendWording how many values are
  // set.
  for (int32_t i = 0; i < kMaxArguments && args[i] != Arg::None; ++i) {
    // The values filled so far are abandoned; the caller returns before anything is appended.
    if (!describer.Resolve(args[i], &values[i])) return false;
    *count = i + 1;
  }
  return true;
}

// The context must already be known to lie in 0 to 16, as it is used as a shift count. Null means
// that the type has no wording there, as for type 18 in context 5.
const TextRow* FindText(uint8_t type, int32_t context) {
  for (const TextRow& row : kTexts) {
    if (row.type == type && (row.contexts & (1u << context))) return &row;
  }
  return nullptr;
}

const ChargedRow* FindChargedText(int32_t context, bool magnitude, bool full) {
  for (const ChargedRow& row : kChargedTexts) {
    if (row.context != context || row.magnitude != magnitude) continue;
    // Any fits both states. Otherwise the comparison pairs a Full row with full charges and a
    // Partial row with the rest.
    if (row.charges == Charges::Any || (row.charges == Charges::Full) == full) return &row;
  }
  return nullptr;
}

bool IsSmallScreen(const CGame* game) {
  // Without a game the screen counts as not small.
  return game && GetProfileFamily(game->m_deviceProfile) == CProfileFamily::Small;
}

// Enchant costs. The inputs in the names the formulas use: a = B, g = |a|, v = |%B|,
// m = 5 A for an area effect, else 1; all in 64 bits, as squares of 16-bit values do not
// fit 32.
struct CostInput {
  // The base value with its sign. Formulas that multiply it by a shifted copy of itself give
  // different costs for bonus and penalty: for type 2, a value of 5 takes 2 * 5 * 8 + 150 = 230
  // storage and -5 takes 2 * -5 * -2 + 150 = 170.
  int64_t a;
  int64_t g;
  // The size of the decoded percentage, for types whose base value is a stored percent: a base of
  // 150 and one of -150 both give 50.
  int64_t v;
  // Multiplies the cost of an area effect: area 3 gives 15. Without an area it is 1, so the
  // formulas need no separate case.
  int64_t m;
  int64_t percent;     // %B
  // Equal to g while the amount is in points, because DamageAmount then returns the base value
  // unchanged.
  int64_t damage;      // |dmg(B)|
  bool percentDamage;  // B outside -100 to 100
  int32_t context;
  int64_t strength;  // of the named disease
  int64_t enchant;   // of the named spell
};

using CostFormula = int64_t (*)(const CostInput&);

// What a type's cost needs to exist before it costs anything.
enum class Needs : uint8_t { Nothing, Disease, MonsterSet, Spell };

struct CostRow {
  // Slots that are not used are 0, which is why FindCost turns type 0 away before searching.
  uint8_t types[5];
  // When the needed target is not found, the effect costs nothing at all, not even the constant
  // part of its formula.
  Needs needs;
  // Used when the formulas are null.
  int32_t storage;
  int32_t price;
  // Null selects the fixed amounts above, separately for storage and price.
  CostFormula storageFormula;
  CostFormula priceFormula;
};

// Both divisions cut before the multiplication, so their order affects the result. With 50
// percent, strength 10 and no area, k is 500, d is 50 and the storage is 10 * 50 + 100 = 600. A
// negative percentage costs the same, as both factors change sign.
int64_t Type17Storage(const CostInput& x) {
  int64_t k = x.percent * x.strength;
  int64_t d = k / 10;
  return x.m * (k / 50) * d + 100;
}

// For the same 50 percent and strength 10, d is 50 and the price is 2 * 2500 + 500 = 5500.
int64_t Type17Price(const CostInput& x) {
  int64_t d = x.percent * x.strength / 10;
  return 2 * x.m * d * d + 500;
}

// The decoded percentage counts in spells alone; other holders use a fixed 2. The strength is cut
// to whole tens first, so 25 counts as 2 and anything below 10 as 0, which leaves just the
// constant part of the cost.
int64_t Type32Strength(const CostInput& x) {
  int64_t chance = x.context == kContextSpell ? x.percent : 2;
  return chance * (x.strength / 10);
}

// Each type stands in one row. Types 37, 42 and 54 have none and so cost 0. The divisions inside
// the formulas are whole-number ones and must keep their place: for type 5 with a base of 10 the
// storage is 10 * (10 / 7 + 11) + 10 = 130, where 10 / 7 counts as 1.
const CostRow kCosts[] = {
    {{1}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.a * x.a + 150; },
     [](const CostInput& x) { return 8 * x.a * x.a + 200; }},
    {{2}, Needs::Nothing, 0, 0, [](const CostInput& x) { return 2 * x.a * (x.a + 3) + 150; },
     [](const CostInput& x) { return 15 * x.a * (x.a + 2) + 300; }},
    {{3, 6, 9}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.a * x.a / 8; },
     [](const CostInput& x) { return x.a * x.a / 4; }},
    {{4, 7, 55}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.a * x.a / 3; },
     [](const CostInput& x) { return 2 * x.a * x.a; }},
    {{5}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.a * (x.a / 7 + 11) + 10; },
     [](const CostInput& x) { return x.a * (3 * x.a / 2) + 140; }},
    {{8}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.a * (x.a / 6 + 8) + 30; },
     [](const CostInput& x) { return x.a * (x.a / 2) + 180; }},
    {{10}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.a * (x.a / 5 + 10) + 10; },
     [](const CostInput& x) { return x.a * (x.a - 1) + 150; }},
    {{11}, Needs::Nothing, 0, 0, [](const CostInput& x) { return 3 * x.g * (x.g + 4) + 40; },
     [](const CostInput& x) { return 10 * (x.a * x.a + 10); }},
    {{12, 13, 14, 19, 21}, Needs::Nothing, 50, 50, nullptr, nullptr},
    {{15}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.v * (x.v / 4) + 60; },
     [](const CostInput& x) { return 4 * x.v * x.v + 300; }},
    {{16}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.v * (x.v / 3) + 50; },
     [](const CostInput& x) { return 6 * x.v * x.v + 400; }},
    {{17}, Needs::Disease, 0, 0, Type17Storage, Type17Price},
    {{18}, Needs::Nothing, 0, 0, nullptr, nullptr},
    {{20}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.a * (x.a / 4 + 2) + 50; },
     [](const CostInput& x) { return (4 * x.a + 6) * x.a + 200; }},
    {{22}, Needs::Nothing, 0, 0, [](const CostInput& x) { return (x.v / 3) * x.v + 100; },
     [](const CostInput& x) { return 5 * x.v * x.v + 500; }},
    {{23}, Needs::MonsterSet, 0, 0,
     [](const CostInput& x) {
       // Percent and point damage have separate formulas. Without an area, a base of 150 is 50
       // percent and takes 50 * (2 + 3) + 50 = 300, while 20 points take 100 + 120 + 50 = 270.
       int64_t e = x.damage;
       return x.percentDamage ? e * ((e / 17) * x.m + 3) + 50 : (x.g * x.g / 4) * x.m + 6 * x.g + 50;
     },
     [](const CostInput& x) {
       // The same two inputs are priced at 50 * (25 + 4) + 200 = 1650 and 80 * 23 + 200 = 2040.
       int64_t e = x.damage;
       return x.percentDamage ? e * ((e / 2) * x.m + 4) + 200 : 4 * x.g * (x.g * x.m + 3) + 200;
     }},
    {{24}, Needs::Nothing, 0, 0,
     [](const CostInput& x) {
       // Follows the pattern of type 23 with its own divisors: 20 points without an area take 400
       // / 3 = 133, plus 160 and 50, in all 343.
       int64_t e = x.damage;
       return x.percentDamage ? e * ((e / 18) * x.m + 3) + 50 : (x.g * x.g / 3) * x.m + 8 * x.g + 50;
     },
     [](const CostInput& x) {
       int64_t e = x.damage;
       return x.percentDamage ? e * ((e / 3) * x.m + 4) + 200 : 5 * x.g * (x.g * x.m + 3) + 200;
     }},
    {{25}, Needs::Nothing, 0, 0,
     [](const CostInput& x) {
       // The smaller divisors make this dearer in storage than types 23 and 24 for the same
       // damage: 50 percent takes 50 * (3 + 4) + 50 = 400.
       int64_t e = x.damage;
       return x.percentDamage ? e * ((e / 15) * x.m + 4) + 50 : (x.g * x.g / 2) * x.m + 10 * x.g + 50;
     },
     [](const CostInput& x) {
       int64_t e = x.damage;
       return x.percentDamage ? e * ((e / 2) * x.m + 5) + 200 : 5 * x.g * (x.g * x.m + 4) + 200;
     }},
    {{26, 27}, Needs::Nothing, 0, 0, [](const CostInput& x) { return 100 * x.m; },
     [](const CostInput& x) { return 1000 * x.m; }},
    {{28}, Needs::Nothing, 0, 0, [](const CostInput& x) { return 400 * x.m; },
     [](const CostInput& x) { return 4000 * x.m; }},
    {{29, 30}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.a ? 2 * x.m * x.a * x.a : 200 * x.m; },
     [](const CostInput& x) { return x.a ? 10 * x.m * x.a * x.a : 2000 * x.m; }},
    {{31}, Needs::Spell, 0, 0, [](const CostInput& x) { return (x.enchant / 5) * x.a; },
     [](const CostInput& x) { return x.a * (x.enchant / 2); }},
    {{32}, Needs::Disease, 0, 0,
     [](const CostInput& x) {
       // In a spell with 50 percent and strength 40, s is 50 * 4 = 200 and the storage without an
       // area is 20 * 100 + 200 = 2200. On another holder s is 8, s / 10 is 0 and the constant 200
       // remains.
       int64_t s = Type32Strength(x);
       return (s / 10) * x.m * (s / 2) + 200;
     },
     [](const CostInput& x) {
       // Halved before squaring: an s of 8 gives h = 4 and a price of 5 * 16 + 500 = 580.
       int64_t h = Type32Strength(x) / 2;
       return 5 * x.m * h * h + 500;
     }},
    {{33}, Needs::Nothing, 0, 0, [](const CostInput& x) { return (x.v / 5) * x.m * x.v + 200; },
     [](const CostInput& x) { return 3 * x.m * x.v * x.v + 500; }},
    {{34}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.v * (x.v / 8) + 50; },
     [](const CostInput& x) { return (x.v * (x.v / 4)) / 2 + 200; }},
    {{35}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.v * (x.v / 6) + 100; },
     [](const CostInput& x) { return (x.v * (x.v / 3)) / 2 + 200; }},
    {{36}, Needs::Nothing, 0, 0, [](const CostInput& x) { return (x.v / 4) * x.v + 100; },
     [](const CostInput& x) { return 5 * x.v * x.v + 500; }},
    {{38}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.v * (x.v / 5) + 100; },
     [](const CostInput& x) { return 4 * x.v * x.v + 500; }},
    {{39}, Needs::Nothing, 400, 1000, nullptr, nullptr},
    {{40}, Needs::Nothing, 300, 800, nullptr, nullptr},
    {{41}, Needs::Nothing, 200, 600, nullptr, nullptr},
    {{43, 46, 47, 48}, Needs::Nothing, 100, 500, nullptr, nullptr},
    {{44, 45}, Needs::Nothing, 100, 400, nullptr, nullptr},
    {{49}, Needs::Nothing, 300, 2000, nullptr, nullptr},
    {{50, 51}, Needs::Nothing, 400, 3000, nullptr, nullptr},
    {{52}, Needs::Nothing, 100, 200, nullptr, nullptr},
    {{53}, Needs::Nothing, 1000, 1000, nullptr, nullptr},
    {{56}, Needs::Nothing, 0, 0, [](const CostInput& x) { return 2 * x.a * x.a; },
     [](const CostInput& x) { return 5 * x.a * x.a; }},
    {{57}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.v; }, [](const CostInput& x) { return x.v; }},
    {{58}, Needs::Nothing, 0, 0, [](const CostInput& x) { return x.g * (x.g + 4) / 2 + 40; },
     [](const CostInput& x) { return 2 * x.a * x.a + 100; }},
};

// Null for a type without a row, which the caller turns into a cost of 0.
const CostRow* FindCost(uint8_t type) {
  if (type == 0) return nullptr;
  for (const CostRow& row : kCosts) {
    for (uint8_t t : row.types) {
      if (t == type) return &row;
    }
  }
  return nullptr;
}

// The price rule of the holder, applied last: numerator and denominator by context.
struct PriceRule {
  int64_t numerator;
  int64_t denominator;
};
// Contexts 6, 10 and 11 pay two thirds and context 15 pays half. Storage is not reduced.
const PriceRule kPriceRules[kEffectContextCount] = {
    {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 3}, {1, 1}, {1, 1},
    {1, 1}, {2, 3}, {2, 3}, {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 1},
};

// Alchemy skill from which the player knows an ingredient's second and third effect.
const int32_t kIngredientKnowledge[] = {0, 30, 60};
// Must not exceed the length of kIngredientKnowledge, which is indexed by the position of the
// effect shown.
constexpr int32_t kIngredientShownEffects = 3;

}  // namespace

// Type 31 on wands and scrolls is worded by kChargedTexts, the rest by kTexts. In both cases the
// values are resolved before anything is appended, so the text ends up either complete or empty.
void CEffect::Describe(CGame* game, int32_t context, int32_t currentCharges, CStr* text, bool compact,
                       bool veryCompact) const {
  if (!text) return;
  text->Assign("");
  // Has to come before FindText, which shifts by the context.
  if (context < 0 || context >= kEffectContextCount) return;
  CDescriber describer(game, *this, context, currentCharges, compact, veryCompact);
  Value values[kMaxArguments];
  int32_t count = 0;

  if (m_type == kTypeCastSpell && (context == kContextWand || context == kContextScroll)) {
    const CSpell* spell = FindSpell(game, m_targetName);
    if (!spell) return;
    // The marker 0xFFFF is above any 16-bit base value, so a type is always described as full.
    bool full = currentCharges >= m_baseValue;
    const ChargedRow* row = FindChargedText(context, spell->HasMagnitude(), full);
    if (!row || !ResolveAll(describer, row->args, values, &count)) return;
    const char* format = row->format;
    // Falls back one size at a time. A wand has no very compact wording and uses the compact one;
    // a scroll whose spell has no magnitude has no compact one and uses the full one unless
    // veryCompact is set.
    if (veryCompact && row->veryCompactFormat) {
      format = row->veryCompactFormat;
    } else if ((compact || veryCompact) && row->compactFormat) {
      format = row->compactFormat;
    }
    AppendWording(text, format, values, count);
    return;
  }

  const TextRow* row = FindText(m_type, context);
  if (!row || !ResolveAll(describer, row->args, values, &count)) return;
  // These rows have no very compact wording, so veryCompact alone selects the full format here,
  // though a skill name in context 8 is still abbreviated.
  AppendWording(text, compact && row->compactFormat ? row->compactFormat : row->format, values, count);
  // Type 25 in a spell with base 10, 150 per level and area 3 reads "Damage 10/1.50, in 3 R".
  if (row->area && m_area) {
    Value area = Number(m_area);
    AppendWording(text, kAreaSuffix, &area, 1);
  }
}

// Gathers the inputs, checks that a needed target exists, applies the formulas and then adjusts
// for the holder. Both results are 0 for a type without a cost row, a context out of range, an
// ingredient or a missing target.
void CEffect::ComputeEnchantCost(CGame* game, int32_t context, int64_t* storage, int64_t* price) const {
  int64_t s = 0;
  int64_t g = 0;
  const CostRow* row = FindCost(m_type);
  if (row && context >= 0 && context < kEffectContextCount && context != kContextIngredient) {
    CostInput x = {};
    x.a = m_baseValue;
    // Widened to 64 bits before the negation, so the lowest 16-bit value has a positive
    // counterpart.
    x.g = x.a < 0 ? -x.a : x.a;
    x.percent = DecodePercent(m_baseValue);
    x.v = x.percent < 0 ? -x.percent : x.percent;
    x.m = m_area ? 5 * static_cast<int64_t>(m_area) : 1;
    // Computed for whatever type the effect has; the formulas that do not deal with damage ignore
    // it.
    int64_t damage = DamageAmount(m_baseValue);
    x.damage = damage < 0 ? -damage : damage;
    x.percentDamage = IsPercentDamage(m_baseValue);
    x.context = context;
    bool exists = true;
    const CSpell* spell = nullptr;
    if (row->needs == Needs::Disease) {
      const CDisease* disease = FindDisease(game, m_targetName);
      exists = disease != nullptr;
      x.strength = disease ? disease->m_strength : 0;
    } else if (row->needs == Needs::MonsterSet) {
      exists = FindMonsterSet(game, m_targetName) != nullptr;
    } else if (row->needs == Needs::Spell) {
      spell = FindSpell(game, m_targetName);
      exists = spell != nullptr;
      x.enchant = spell ? spell->m_enchantValue : 0;
    }
    if (exists) {
      s = row->storageFormula ? row->storageFormula(x) : row->storage;
      g = row->priceFormula ? row->priceFormula(x) : row->price;
      bool done = false;
      // Set for type 31 alone, the single row that needs a spell.
      if (spell) {
        // Wands and scrolls that cast at a skill level cost by that level.
        if (m_valuePerLevel != 0 && spell->HasMagnitude() &&
            (context == kContextWand || context == kContextScroll)) {
          // Level 20 leaves the cost unchanged. With an enchant value of 100, base 10 and level
          // 40, the storage of 20 * 10 = 200 becomes 400 and the price of 10 * 50 = 500 becomes
          // 1000.
          s = m_valuePerLevel * s / 20;
          g = m_valuePerLevel * g / 20;
        }
        // A spellbook's price is final after this; its storage stays that of the spell formula.
        if (context == kContextSpellbook) {
          g *= 4;
          done = true;
        }
      }
      // Multiplied first so that less is lost to the division: the wand price of 1000 from above
      // becomes 2000 / 3 = 666.
      if (!done) g = kPriceRules[context].numerator * g / kPriceRules[context].denominator;
    }
  }
  // Either result may be left out by passing null, as GetChargeValue does for the storage.
  if (storage) *storage = s;
  if (price) *price = g;
}

// Adds to the text without clearing it, unlike the version for a single effect.
void CEffectList::Describe(CGame* game, int32_t context, int32_t currentCharges, CStr* text, bool compact) const {
  if (!text) return;
  const char* separator = IsSmallScreen(game) ? ", " : "\r";
  // A buffer of its own is needed because CEffect::Describe clears the text it is given.
  CStr one;
  if (context != kContextIngredient) {
    for (int32_t i = 0; i < GetCount(); ++i) {
      // Depends on the position alone, so an effect without a wording still leaves its separator
      // behind.
      if (i > 0) text->Append(separator);
      GetAt(i)->Describe(game, context, currentCharges, &one, compact, false);
      text->Append(one.GetText());
    }
    return;
  }
  // An ingredient shows what the player's alchemy skill reveals of its first effects.
  CPlayerServices* player = game ? game->GetPlayerServices() : nullptr;
  // Without a game or player the skill is 0, which reveals just the first effect.
  int32_t skill = player ? player->GetSkillTotal(kAlchemySkill) : 0;
  int32_t shown = GetCount() < kIngredientShownEffects ? GetCount() : kIngredientShownEffects;
  // The separator is chosen by what came before: after a known effect it follows the screen, after
  // an unknown one it follows the compact flag.
  const char* next = separator;
  for (int32_t i = 0; i < shown; ++i) {
    if (i > 0) text->Append(next);
    // The first effect is shown whatever the skill. With skill 40 the second is shown too, as it
    // needs 30, and the third, which needs 60, reads "Unknown effect".
    if (i == 0 || skill >= kIngredientKnowledge[i]) {
      GetAt(i)->Describe(game, context, currentCharges, &one, compact, false);
      text->Append(one.GetText());
      next = separator;
    } else {
      text->Append("Unknown effect");
      next = compact ? ", " : "\r";
    }
  }
}

// Each price is rounded down by the holder's rule before it is added: two effects of 400 in
// context 6 give 266 + 266 = 532.
void CEffectList::ComputeEnchantCost(CGame* game, int32_t context, int64_t* storage, int64_t* price) const {
  int64_t s = 0;
  int64_t g = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    int64_t es = 0;
    int64_t eg = 0;
    GetAt(i)->ComputeEnchantCost(game, context, &es, &eg);
    s += es;
    g += eg;
  }
  if (storage) *storage = s;
  if (price) *price = g;
}

// The first effect's wand price in proportion to the charges left. A price of 666 with base 10 and
// 4 charges gives 2664 / 10 = 266. The charge count is used as given, without the substitution
// that descriptions make for 0xFFFF.
int32_t CEffectList::GetChargeValue(CGame* game, int32_t currentCharges) const {
  if (GetCount() == 0) return 0;
  const CEffect* first = GetAt(0);
  int64_t price = 0;
  first->ComputeEnchantCost(game, kContextWand, nullptr, &price);
  // A base value of 0 would divide by zero, so 1 takes its place.
  int64_t base = first->m_baseValue ? first->m_baseValue : 1;
  int64_t value = price * currentCharges / base;
  // The 64-bit result is limited to the 32-bit range instead of wrapping around in the cast.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}
