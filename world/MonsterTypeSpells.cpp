/*
 * Picks the spell a monster casts and works out what a spell does to the monster it lands on. Both
 * halves are table driven: ChooseSpell looks effects up in kScoreRows and rolls scores from the
 * monster's and the player's condition, while ApplySpell looks them up in kSpellRows and changes
 * hit points, map effects, diseases or the player. The two tables are independent, so a type may
 * have a row in one and not in the other, and a type without a row is passed over. ChooseSpell
 * only reads the map and the monster; ApplySpell changes them, one effect after another in the
 * spell's order.
 */
#include <algorithm>

#include "game/Game.h"
#include "world/AbilityList.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/MonsterTypeRules.h"
#include "world/SpellList.h"

using namespace monster_rules;

namespace {

// How a monster rates one effect of a spell it may cast: random(v) + w.
enum class ScoreRule : uint8_t {
  Fortify,         // on itself only while it lacks the effect
  Plain,           // (53, 26)
  RestoreLiving,   // by how hurt it is, never for the undead
  RestoreUndead,   // the same, undead only
  RestoreAllLiving,
  RestoreAllUndead,
  FortifyAc,
  CurePoison,
  CureParalysis,
  CureDisease,
  Resist,          // while it lacks the effect
  Dispel,
  RemoveCurse,
  DamageType,      // only the sub type that harms the player
  Paralyse,
};

struct ScoreRow {
  int32_t type;
  ScoreRule rule;
};

// A spell made up wholly of types without a row keeps the score 0 and is never chosen, so a new
// effect type needs a row here before a monster casts for its sake.
const ScoreRow kScoreRows[] = {
    {kFortifySkill, ScoreRule::Fortify},          {kFortifyAttribute, ScoreRule::Fortify},
    {25, ScoreRule::Plain},                       {kPoison, ScoreRule::Plain},
    {kCurse, ScoreRule::Plain},                   {kDrainHp, ScoreRule::Plain},
    {kDrainMana, ScoreRule::Plain},               {kInfectDisease, ScoreRule::Plain},
    {kCrush, ScoreRule::Plain},                   {53, ScoreRule::Plain},
    {kRestoreHp, ScoreRule::RestoreLiving},       {kRestoreUnholy, ScoreRule::RestoreUndead},
    {kRestoreFullHp, ScoreRule::RestoreAllLiving}, {kRestoreFullUnholy, ScoreRule::RestoreAllUndead},
    {kFortifyAc, ScoreRule::FortifyAc},           {kCurePoison, ScoreRule::CurePoison},
    {kCureParalysis, ScoreRule::CureParalysis},   {kCureDisease, ScoreRule::CureDisease},
    {kResistPoison, ScoreRule::Resist},           {kResistParalysis, ScoreRule::Resist},
    {kResistMagic, ScoreRule::Resist},            {kResistDiseases, ScoreRule::Resist},
    {kDispel, ScoreRule::Dispel},                 {kRemoveCurse, ScoreRule::RemoveCurse},
    {kDamageType, ScoreRule::DamageType},         {kParalyse, ScoreRule::Paralyse},
};

// A roll of 0 to v - 1 is added to w, so {53, 26} gives 26 to 78 and {60, 30} gives 30 to 89. The
// ranges overlap: a needed cure is favoured over a plain attack but not certain to win.
struct Score {
  int32_t v;
  int32_t w;
};
// A negative v means no roll at all: ChooseSpell leaves the effect out, and another effect of the
// same spell can still carry it.
constexpr Score kSkip = {-1, -1};
constexpr Score kNeeded = {60, 30};
constexpr Score kUnneeded = {0, 0};

// Damage sub types of effect 24 that harm the player.
constexpr uint8_t kHarmsUndead = 3;
constexpr uint8_t kHarmsLiving = 1;

// A negative subId matches any sub id. This looks at effects lying on the monster itself, not at
// its type's entries, and a monster without a list has none.
bool HasOwnEffect(const CMap* map, const CMonster* monster, int32_t type, int32_t subId) {
  const CMapEffectList* list = map->FindEffectList(monster->m_id);
  for (int32_t i = 0; list && i < list->m_entries.GetCount(); ++i) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_kind == kMapEffectEffect && entry->m_type == type && (subId < 0 || entry->m_subId == subId)) {
      return true;
    }
  }
  return false;
}

// Restoring counts for more the more the monster is hurt.
Score ByWounds(int32_t h, int32_t m, bool partial) {
  // The limits are whole-number divisions: with m = 100 and h = 24 a partial restore scores 16 to
  // 48 and a full one 13 to 38, and with m = 10 the first band needs h below 2. A full restore has
  // no band for below half, so at 40 of 100 it already gets the 3 to 8 of an unhurt monster.
  if (h < m / 4) return partial ? Score{33, 16} : Score{26, 13};
  if (h < m / 3) return partial ? Score{26, 13} : Score{20, 10};
  if (partial && h < m / 2) return {20, 10};
  return {6, 3};
}

enum class SpellOp : uint8_t {
  FortifyWithSubId,
  Heal,          // living gain, undead lose
  HealFully,     // living full, undead 1
  HealUnholy,    // undead gain, living lose
  HealUnholyFully,
  Timed,         // value e for g turns
  Remove,        // removes the effects of `removes`
  CureParalysis,
  CureDisease,
  OffsetTimed,   // value n (stored offset) for g turns
  Dispel,
  Poison,
  Curse,
  Paralyse,
  DrainHp,
  DrainMana,
  Infect,
  Immunity,
  Crush,
  Calm,
  ViewAction,
};

struct SpellRow {
  int32_t type;
  SpellOp op;
  // Read for SpellOp::Remove alone; the other rows leave it 0.
  int32_t removes;
};

const SpellRow kSpellRows[] = {
    {kFortifyAttribute, SpellOp::FortifyWithSubId, 0},
    {kRestoreHp, SpellOp::Heal, 0},
    {kRestoreFullHp, SpellOp::HealFully, 0},
    {kRestoreUnholy, SpellOp::HealUnholy, 0},
    {kRestoreFullUnholy, SpellOp::HealUnholyFully, 0},
    {kFortifyAc, SpellOp::Timed, 0},
    {kCurePoison, SpellOp::Remove, kPoison},
    {kCureParalysis, SpellOp::CureParalysis, 0},
    {kCureDisease, SpellOp::CureDisease, 0},
    {kResistPoison, SpellOp::OffsetTimed, 0},
    {kResistParalysis, SpellOp::OffsetTimed, 0},
    {kResistDisease, SpellOp::OffsetTimed, 0},
    {kResistMagic, SpellOp::OffsetTimed, 0},
    {kResistDiseases, SpellOp::OffsetTimed, 0},
    {kFortifyMagic, SpellOp::OffsetTimed, 0},
    {kFortifyMelee, SpellOp::OffsetTimed, 0},
    {kDispel, SpellOp::Dispel, 0},
    {kRemoveCurse, SpellOp::Remove, kCurse},
    {kPoison, SpellOp::Poison, 0},
    {kCurse, SpellOp::Curse, 0},
    {kParalyse, SpellOp::Paralyse, 0},
    {kDrainHp, SpellOp::DrainHp, 0},
    {kDrainMana, SpellOp::DrainMana, 0},
    {kInfectDisease, SpellOp::Infect, 0},
    {kMagicImmunity, SpellOp::Immunity, 0},
    {kCrush, SpellOp::Crush, 0},
    {kCalm, SpellOp::Calm, 0},
    {kMonsterSpellAction, SpellOp::ViewAction, 0},
};

// Takes the table by reference so that its length comes from its type; any row struct with a type
// field fits. The first match wins, so a second row for the same type would never be reached.
template <class Row, size_t N>
const Row* FindRow(const Row (&rows)[N], int32_t type) {
  for (const Row& row : rows) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// Saturates, where a plain cast could turn a huge value into one of the other sign.
int32_t Narrow(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Rates each castable spell by its best effect, not by the sum of its effects, and returns the
// highest, or null when none scores above 0.
CSpell* CMonsterType::ChooseSpell(int32_t x, int32_t y, CMap* map, CMonster* monster, bool fromDistance) {
  if (!m_game || !map || !monster) return nullptr;
  CGameViewServices& view = View(m_game);
  const int32_t px = view.GetPlayerX();
  const int32_t py = view.GetPlayerY();
  // inLine holds at any range and takes no account of obstacles; adjacent needs exactly one square
  // along one axis, so a diagonal neighbour is neither.
  const bool inLine = x == px || y == py;
  const bool adjacent = (x == px && (y - py == 1 || py - y == 1)) || (y == py && (x - px == 1 || px - x == 1));
  const bool undead = IsUndeadType();
  const int32_t h = monster->m_hp;
  const int32_t m = monster->GetMaxHp();
  const int32_t id = monster->m_id;
  CSpell* best = nullptr;
  int32_t bestScore = 0;
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    const CEffect* entry = m_effects.GetEffect(i);
    // The type's list also holds resistances, so the kind is tested before m_targetName is taken
    // for a spell name.
    if (entry->m_kind != kTypeEntrySpell) continue;
    CSpell* spell = m_game->m_spellList.FindSpell(entry->m_targetName);
    if (!spell || spell->m_effects.GetCount() == 0) continue;
    // From a distance only spells with a marked (splashing) effect.
    if (fromDistance && !spell->HasAreaEffect()) continue;
    if (spell->m_targetKind == CSpell::kTargetTouch && !adjacent) continue;
    // Casting from a distance lifts the line requirement for missiles, but the touch test above
    // still holds.
    if (spell->m_targetKind == CSpell::kTargetMissile && !inLine && !fromDistance) continue;
    int32_t spellScore = 0;
    for (int32_t k = 0; k < spell->m_effects.GetCount(); ++k) {
      const CEffect* effect = spell->m_effects.GetEffect(k);
      const ScoreRow* row = FindRow(kScoreRows, effect->m_type);
      if (!row) continue;
      Score score = kSkip;
      switch (row->rule) {
        case ScoreRule::Fortify:
          // A spell not aimed at the caster rolls 23 to 68 without looking at what the monster
          // already has. A self spell rolls 26 to 78, and the effect is left out while the same
          // type and parameter lies on the monster.
          if (spell->m_targetKind != CSpell::kTargetSelf) {
            score = {46, 23};
          } else if (!HasOwnEffect(map, monster, effect->m_type, effect->m_parameter)) {
            score = {53, 26};
          }
          break;
        case ScoreRule::Plain:
          score = {53, 26};
          break;
        case ScoreRule::RestoreLiving:
        case ScoreRule::RestoreUndead:
          // One line serves both rules: the comparison is true for a living monster with the
          // living rule and an undead one with the undead rule. Otherwise the score stays kSkip.
          if (undead == (row->rule == ScoreRule::RestoreUndead)) score = ByWounds(h, m, true);
          break;
        case ScoreRule::RestoreAllLiving:
        case ScoreRule::RestoreAllUndead:
          if (undead == (row->rule == ScoreRule::RestoreAllUndead)) score = ByWounds(h, m, false);
          break;
        case ScoreRule::FortifyAc:
          score = HasOwnEffect(map, monster, kFortifyAc, -1) ? Score{53, 26} : Score{26, 13};
          break;
        case ScoreRule::CurePoison:
          score = map->GetPoison(id) != 0 ? kNeeded : kUnneeded;
          break;
        case ScoreRule::CureParalysis:
          score = map->IsParalyzed(id) ? kNeeded : kUnneeded;
          break;
        case ScoreRule::CureDisease: {
          // An effect naming a disease the game does not know counts as unneeded.
          const CDisease* disease = FindDiseaseNamed(m_game, effect->m_targetName);
          score = disease && map->HasDisease(id, disease) ? kNeeded : kUnneeded;
          break;
        }
        case ScoreRule::Resist:
          if (!HasOwnEffect(map, monster, effect->m_type, -1)) score = {46, 23};
          break;
        case ScoreRule::Dispel:
          score = map->IsParalyzed(id) || map->IsCursed(id) ? kNeeded : kUnneeded;
          break;
        case ScoreRule::RemoveCurse:
          score = map->IsCursed(id) ? kNeeded : kUnneeded;
          break;
        case ScoreRule::DamageType: {
          const bool undeadPlayer = m_game->m_player.IsUndead() != 0;
          // Sub type 3 counts against an undead player and 1 against a living one; other values
          // stay at kSkip.
          if (effect->m_parameter == (undeadPlayer ? kHarmsUndead : kHarmsLiving)) score = {53, 26};
          break;
        }
        case ScoreRule::Paralyse:
          score = {40, 20};
          break;
      }
      if (score.v < 0) continue;
      spellScore = std::max(spellScore, Roll(m_game, score.v) + score.w);
    }
    // Strictly greater, so a tie keeps the entry listed first and a score of 0 never wins.
    if (spellScore > bestScore) {
      bestScore = spellScore;
      best = spell;
    }
  }
  return best;
}

// noResistance sets only R to 0: poison, paralysis and disease still meet their own resistances,
// and magic immunity still blocks.
void CMonsterType::ApplySpell(CMap* map, CMonster* monster, const CSpell* spell, int32_t power, bool noResistance) {
  if (!map || !monster || !spell) return;
  const int64_t R = noResistance ? 0 : GetMagicResistance(map, monster);
  // R and immune are read once, before any effect is applied. A resistance or immunity gained from
  // one effect therefore does not weaken later effects of the same spell, and a Dispel that strips
  // kMagicImmunity does not let them through either.
  const bool immune = map->SumEffects(monster->m_id, kMagicImmunity) != 0;
  const bool undead = IsUndeadType();
  const int64_t p = power;
  bool crushing = false;
  for (int32_t i = 0; i < spell->m_effects.GetCount(); ++i) {
    const CEffect* effect = spell->m_effects.GetEffect(i);
    const SpellRow* row = FindRow(kSpellRows, effect->m_type);
    // Dispel gets past immunity, since DispelAll takes kMagicImmunity off among the rest.
    if (!row || (immune && row->op != SpellOp::Dispel)) continue;
    // With power 5, 150 per level and a base of 10, d is 7 + 10 = 17; at R = 25 the loss is 425 /
    // 100 = 4, so e is 13. R = 100 leaves 0, and a negative R makes the effect stronger.
    const int64_t d = p * effect->m_valuePerLevel / 100 + effect->m_baseValue;
    const int32_t e = Narrow(d - R * d / 100);
    // The offset comes off first so that resistance scales the real percentage: d = 150 means +50,
    // R = 20 leaves 40, and that is stored as 140. Scaling 150 itself would give 120, which reads
    // as +20.
    int64_t n = EffectiveValue(Narrow(d));
    n -= R * n / 100;
    // Tested before the offset goes back on: an offset 0 would read as a full 100.
    const int32_t stored = Narrow(n < 0 ? n - 100 : n + 100);
    // The added 1 gives a spell without any duration of its own one turn. Power 10 at 50 per level
    // with a duration of 3 gives f = 5 + 3 + 1 = 9, and R = 50 takes 4 off, so g is 5.
    const int64_t f = p * effect->m_durationPerLevel / 100 + effect->m_duration + 1;
    const int32_t g = Narrow(f - R * f / 100);
    // The drains go by power alone, not by the effect's values: power 10 at R = 25 gives 20 - 5 =
    // 15.
    const int32_t h = Narrow(2 * p - 2 * p * R / 100);
    const int32_t type = effect->m_type;
    switch (row->op) {
      case SpellOp::FortifyWithSubId:
        if (e != 0 && g != 0) AddMonsterEffect(map, monster, e, g, type, effect->m_parameter, nullptr);
        break;
      case SpellOp::Heal:
        if (e != 0) monster->AddHp(undead ? -e : e);
        break;
      case SpellOp::HealFully:
        if (undead) monster->SetHp(1); else monster->SetFullHp();
        break;
      case SpellOp::HealUnholy:
        if (e != 0) monster->AddHp(undead ? e : -e);
        break;
      case SpellOp::HealUnholyFully:
        if (undead) monster->SetFullHp(); else monster->SetHp(1);
        break;
      case SpellOp::Timed:
        if (e != 0 && g != 0) AddMonsterEffect(map, monster, e, g, type, 0, nullptr);
        break;
      case SpellOp::Remove:
        RemoveMonsterEffects(map, monster, row->removes);
        break;
      case SpellOp::CureParalysis:
        if (map->IsParalyzed(monster->m_id)) {
          // Removal comes before the refresh because RefreshSprite asks the map whether the
          // monster is paralysed when it picks the palette.
          RemoveMonsterEffects(map, monster, kParalyse);
          RefreshSprite(map, monster, View(m_game).GetCreatureEntry(map, monster));
        }
        break;
      case SpellOp::CureDisease:
        CureMonster(map, monster, effect->m_targetName);
        break;
      case SpellOp::OffsetTimed:
        if (n != 0 && g != 0) {
          AddMonsterEffect(map, monster, stored, g, type, 0, type == kResistDisease ? effect->m_targetName : nullptr);
        }
        break;
      case SpellOp::Dispel:
        DispelAll(map, monster);
        break;
      case SpellOp::Poison: {
        const int64_t r = GetPoisonResistance(map, monster);
        // Starts from d and not e, so poison resistance takes the place of magic resistance: d =
        // 20 at r = 25 gives 15. The inequality drops the effect at r = 100 and at d = 0.
        if (d * r / 100 != d) AddMonsterEffect(map, monster, Narrow(d - d * r / 100), 0, kPoison, 0, nullptr);
        break;
      }
      case SpellOp::Curse:
        if (g != 0) AddMonsterEffect(map, monster, 0, g, kCurse, 0, nullptr);
        break;
      case SpellOp::Paralyse: {
        const int64_t r = GetParalysisResistance(map, monster);
        // Uses the unreduced f in the same way: 8 turns at r = 25 become 6. Full resistance makes
        // both sides equal, and nothing is added.
        if (f * r / 100 != f) {
          AddMonsterEffect(map, monster, 0, Narrow(f - f * r / 100), kParalyse, 0, nullptr);
          RefreshSprite(map, monster, View(m_game).GetCreatureEntry(map, monster));
        }
        break;
      }
      case SpellOp::DrainHp:
        if (m_game) m_game->m_player.ChangeHpReported(h, 1, 0);
        break;
      case SpellOp::DrainMana:
        if (m_game) m_game->m_player.ChangeMana(h, 1, 0);
        break;
      case SpellOp::Infect:
        // Resistance 30 lets the disease through on rolls of 31 to 99, 69 times in 100; 100 shuts
        // it out, and a negative value lets it through on every roll.
        if (GetDiseaseResistance(map, monster) < Roll(m_game, 100)) InfectMonster(map, monster, effect->m_targetName);
        break;
      case SpellOp::Immunity:
        if (g != 0) {
          // The order matters: kMagicImmunity is among the types DispelAll removes, so dispelling
          // after the add would take the new immunity away again.
          DispelAll(map, monster);
          AddMonsterEffect(map, monster, 0, g, kMagicImmunity, 0, nullptr);
        }
        break;
      case SpellOp::Crush:
        // Put off until the loop ends, so that hit points given or taken by the spell's other
        // effects count in the test, wherever they stand in the spell.
        crushing = true;
        break;
      case SpellOp::Calm:
        if (R < Roll(m_game, 100)) Calm(map, monster);
        break;
      case SpellOp::ViewAction:
        View(m_game).QueueMonsterSpellAction(kSpellActionOnMonster, map, monster, power);
        break;
    }
  }
  if (!crushing) return;
  const int32_t percent = monster->GetHpPercent();
  // Above 25 percent the monster cannot be crushed. At 25 percent a roll of 76 to 99 kills, 24
  // times in 100; at 10 percent 31 to 99 does, 69 times in 100. Without a generator Roll gives 0
  // and the crush fails.
  if (percent <= 25 && 3 * percent < Roll(m_game, 100)) monster->SetHp(0);
}
