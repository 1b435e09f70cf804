/*
 * Works out a monster's current abilities from its type's statistics, its type's effect entries
 * and the effects and diseases the map holds for it. Resistances come out as percentages from -100
 * to 100, where 100 cancels what is resisted and a negative value strengthens it. Action state and
 * facing share the monster's flags byte and are read and written through the accessors here. The
 * effect helpers pass changes on to the map by monster id, and the shared monster_rules functions
 * also work without a game.
 */
#include <algorithm>

#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "world/AbilityList.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/MonsterTypeRules.h"
#include "world/SpellList.h"

using namespace monster_rules;

namespace monster_rules {

// Gives a reference even without a game, so callers need no null test.
CGameViewServices& View(const CGame* game) { return ViewServicesOrDefaults(game ? game->m_gameView : nullptr); }

int32_t Roll(const CGame* game, int32_t n) { return game && game->m_random ? game->m_random->Next(n) : 0; }

const CDisease* FindDiseaseNamed(const CGame* game, const char* name) {
  return game && name ? static_cast<const CDisease*>(game->m_diseaseList.FindByName(name)) : nullptr;
}

int32_t ClampPercent(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -100, 100)); }

}  // namespace monster_rules

namespace {

// Indexes into m_statistics; RollDamage also reads 0 and 1 as the low and high ends of the damage.
enum : int32_t {
  kArmorClassStatistic = 2,
  kStrengthStatistic = 5,
  kDexterityStatistic = 6,
  kEnduranceStatistic = 7,
  kIntelligenceStatistic = 8,
};

// Facing takes bits 3 and 4 of the flags byte and the action state bits 5 to 7. Both setters leave
// bits 0 to 2 as they are.
constexpr uint8_t kFacingShift = 3;
constexpr uint8_t kFacingMask = 0x18;
constexpr uint8_t kActionShift = 5;
constexpr uint8_t kActionMask = 0xE0;

// What DispelAll takes away.
constexpr int32_t kDispelledTypes[] = {2, 5, 8, 10, 11, 15, 16, 17, 20, 22, 27, 33, 34, 35, 36, 38, 39, 58};

// The monster's own effects of a type and sub id (with its diseases'), offsets taken off.
int64_t OwnEffects(const CMap* map, const CMonster* monster, int32_t type, int32_t subId = 0) {
  return map && monster ? map->SumEffectsWithDiseases(monster->m_id, type, subId, nullptr) : 0;
}

// Every entry of the type, whatever it names.
int64_t OwnEffectsOfAnyName(const CMap* map, const CMonster* monster, int32_t type) {
  const CMapEffectList* list = map && monster ? map->FindEffectList(monster->m_id) : nullptr;
  int64_t sum = 0;
  for (int32_t i = 0; list && i < list->m_entries.GetCount(); ++i) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    // The offset comes off each entry before adding: two stored values of 130 make 60, not 160.
    if (entry->m_kind == kMapEffectEffect && entry->m_type == type) sum += EffectiveValue(entry->m_value);
  }
  return sum;
}

}  // namespace

int32_t CMonsterType::GetActionState(const CMonster* monster) {
  return monster ? (monster->m_flags & kActionMask) >> kActionShift : kMonsterIdle;
}

void CMonsterType::SetActionState(CMonster* monster, int32_t state) {
  if (!monster) return;
  // The mask keeps a state above 7 inside its three bits: 9 would be stored as 1.
  monster->m_flags = static_cast<uint8_t>((monster->m_flags & ~kActionMask) | ((state << kActionShift) & kActionMask));
}

int32_t CMonsterType::GetFacing(const CMonster* monster) {
  return monster ? (monster->m_flags & kFacingMask) >> kFacingShift : 0;
}

void CMonsterType::SetFacing(CMonster* monster, int32_t facing) {
  if (!monster) return;
  // Facing wraps round, so callers may pass a sum or difference: 4 becomes 0 and -1 becomes 3.
  monster->m_flags = static_cast<uint8_t>((monster->m_flags & ~kFacingMask) | (((facing & 3) << kFacingShift)));
}

// The action timer is the counter the game view counts down, which poison sets too.
int32_t CMonsterType::GetTimer(const CMonster* monster) { return monster ? monster->m_poisonDisplayCounter : 0; }

void CMonsterType::SetTimer(CMonster* monster, int32_t ticks) {
  // The counter is one byte, so 300 is held at 255, where a bare cast would leave 44.
  if (monster) monster->m_poisonDisplayCounter = static_cast<uint8_t>(std::clamp(ticks, 0, 255));
}

int32_t CMonsterType::GetArmorClass(const CMap* /*map*/, const CMonster* /*monster*/) const {
  return m_statistics[kArmorClassStatistic];
}

int32_t CMonsterType::GetStrength(const CMap* map, const CMonster* monster) const {
  return GetAttribute(map, monster, kStrengthStatistic, 1);
}

int32_t CMonsterType::GetDexterity(const CMap* map, const CMonster* monster) const {
  return GetAttribute(map, monster, kDexterityStatistic, 2);
}

int32_t CMonsterType::GetEndurance(const CMap* map, const CMonster* monster) const {
  return GetAttribute(map, monster, kEnduranceStatistic, 3);
}

int32_t CMonsterType::GetIntelligence(const CMap* map, const CMonster* monster) const {
  return GetAttribute(map, monster, kIntelligenceStatistic, 4);
}

// statistic is the index of the base value, and attribute the sub id a kFortifyAttribute effect
// carries, 1 to 4 for the callers here. The floor of 1 holds when negative effects outweigh the
// base: 5 with -9 gives 1, not -4.
int32_t CMonsterType::GetAttribute(const CMap* map, const CMonster* monster, int32_t statistic,
                                   int32_t attribute) const {
  const int64_t v = m_statistics[statistic] + OwnEffects(map, monster, kFortifyAttribute, attribute);
  return static_cast<int32_t>(std::clamp<int64_t>(v, 1, INT32_MAX));
}

// Twice the intelligence, scaled by the kFortifyMagic percentage: intelligence 30 with +20 gives
// 60 + 12 = 72. From intelligence 50 upward the chance is 100 unless negative effects lower it.
int32_t CMonsterType::GetSpellChance(const CMap* map, const CMonster* monster) const {
  int64_t s = 2 * static_cast<int64_t>(GetIntelligence(map, monster));
  int64_t m = OwnEffects(map, monster, kFortifyMagic);
  return static_cast<int32_t>(std::clamp<int64_t>(s + s * m / 100, 0, 100));
}

// With 30 from intelligence, 50 from effects and 40 from the type, the sum of 120 is cut to 100,
// at which ApplySpell reduces values and durations to 0.
int32_t CMonsterType::GetMagicResistance(const CMap* map, const CMonster* monster) const {
  return ClampPercent(GetIntelligence(map, monster) + OwnEffects(map, monster, kResistMagic) +
                      GetTypeResistance(kResistMagic));
}

int32_t CMonsterType::GetPoisonResistance(const CMap* map, const CMonster* monster) const {
  return ClampPercent(GetEndurance(map, monster) + OwnEffects(map, monster, kResistPoison) +
                      GetTypeResistance(kResistPoison));
}

int32_t CMonsterType::GetParalysisResistance(const CMap* map, const CMonster* monster) const {
  return ClampPercent(2 * static_cast<int64_t>(GetIntelligence(map, monster)) +
                      OwnEffects(map, monster, kResistParalysis) + GetTypeResistance(kResistParalysis));
}

int32_t CMonsterType::GetDiseaseResistance(const CMap* map, const CMonster* monster) const {
  // Resist-disease effects name the disease they hold off; all of them count here.
  return ClampPercent(GetEndurance(map, monster) / 2 + OwnEffects(map, monster, kResistDiseases) +
                      OwnEffectsOfAnyName(map, monster, kResistDisease) + GetTypeResistance(kResistDiseases));
}

int32_t CMonsterType::GetTypeResistance(int32_t effectType) const {
  int64_t sum = 0;
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    const CEffect* effect = m_effects.GetEffect(i);
    // In a resistance entry m_parameter is the effect type resisted, not a sub id.
    if (effect->m_kind == kTypeEntryResistance && effect->m_parameter == effectType) sum += effect->m_baseValue;
  }
  // The sum is held to half the 32-bit range, which leaves room for taking the offset off without
  // overflow.
  return EffectiveValue(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN / 2, INT32_MAX / 2)));
}

// Goes by name and not by pointer, so a different spell object of the same name also matches.
// Entries and spells without a name never do.
bool CMonsterType::KnowsSpell(const CSpell* spell) const {
  if (!spell || !spell->GetName()) return false;
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    const CEffect* effect = m_effects.GetEffect(i);
    if (effect->m_kind == kTypeEntrySpell && effect->m_targetName &&
        CompareText(effect->m_targetName, spell->GetName()) == 0) {
      return true;
    }
  }
  return false;
}

// The value goes to the map as given: where a type stores an offset, the caller has to put it on
// first, as ApplySpell does with its stored value.
void CMonsterType::AddMonsterEffect(CMap* map, CMonster* monster, int32_t value, int32_t duration, int32_t type,
                                    int32_t subId, const char* name) {
  if (map && monster) map->AddEffect(monster->m_id, value, duration, type, subId, name);
}

void CMonsterType::RemoveMonsterEffects(CMap* map, CMonster* monster, int32_t type) {
  if (map && monster) map->RemoveEffectsOfType(monster->m_id, type);
}

// An unknown disease name leaves the monster as it was.
void CMonsterType::InfectMonster(CMap* map, CMonster* monster, const char* diseaseName) {
  const CDisease* disease = FindDiseaseNamed(m_game, diseaseName);
  if (map && monster && disease) map->AddDisease(monster->m_id, disease);
}

void CMonsterType::CureMonster(CMap* map, CMonster* monster, const char* diseaseName) {
  const CDisease* disease = FindDiseaseNamed(m_game, diseaseName);
  if (map && monster && disease) map->CureDisease(monster->m_id, disease);
}

// Paralysis is not in kDispelledTypes; it is removed first and on its own because its end also
// changes the sprite's palette. Poison, type 26, is not in the list either and stays.
void CMonsterType::DispelAll(CMap* map, CMonster* monster) {
  if (!map || !monster) return;
  if (map->IsParalyzed(monster->m_id)) {
    map->RemoveEffectsOfType(monster->m_id, kParalyse);
    RefreshSprite(map, monster, View(m_game).GetCreatureEntry(map, monster));
  }
  for (int32_t type : kDispelledTypes) map->RemoveEffectsOfType(monster->m_id, type);
}

int32_t CMonsterType::RollDamage(CMap* map, CMonster* monster) {
  int64_t lo = m_statistics[0];
  int64_t hi = m_statistics[1];
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    const CEffect* effect = m_effects.GetEffect(i);
    if (effect->m_type != kFortifyMelee) continue;
    // Stored offset like every percent-like value: 150 is +50, 50 is +50, 0 is nothing.
    int64_t v = EffectiveValue(effect->m_baseValue);
    // Bonuses compound in entry order and round each time: 10 with two entries of +50 becomes 15
    // and then 22, not 20.
    lo += lo * v / 100;
    hi += hi * v / 100;
  }
  // A curse halves the spread and keeps the low end: 10 to 20 becomes 10 to 15. Coming after the
  // bonuses, it halves the raised range.
  if (map && monster && map->IsCursed(monster->m_id)) hi = lo + (hi - lo) / 2;
  if (hi < lo) hi = lo;
  // The 1 puts hi itself within reach: 10 to 15 needs a roll of 0 to 5. Raising hi to lo
  // beforehand keeps the span at 1 or more, and without a generator the damage is lo.
  int64_t span = std::min<int64_t>(hi - lo + 1, INT32_MAX);
  return static_cast<int32_t>(std::clamp<int64_t>(lo + Roll(m_game, static_cast<int32_t>(span)), INT32_MIN, INT32_MAX));
}
