// The player's effect lists: adding, finding, summing, counting down and removing.
#include <algorithm>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Player.h"
#include "world/Effect.h"

namespace {

// What a list's total means.
enum class SumRule : uint8_t {
  None,           // list 0: never summed
  Parameter,      // values of the entries for the given skill or attribute
  Plain,          // plain sum; found by any entry
  PlainUnfound,   // plain sum; the found flag is never set
  Percent,        // offset-decoded sum; found by any entry
  PercentNamed,   // offset-decoded sum of the entries with the given name
  Any,            // 1 when the list holds an entry
};

constexpr SumRule kSumRules[CPlayer::kEffectListCount] = {
    SumRule::None,                                                  // 0
    SumRule::Parameter,    SumRule::Parameter,                      // 1, 2
    SumRule::Plain,        SumRule::Plain,     SumRule::Plain,      // 3 to 5
    SumRule::Plain,                                                 // 6
    SumRule::Percent,      SumRule::Percent,                        // 7, 8
    SumRule::PercentNamed,                                          // 9
    SumRule::Plain,                                                 // 10
    SumRule::Percent,      SumRule::Percent,                        // 11, 12
    SumRule::PercentNamed, SumRule::PercentNamed,                   // 13, 14
    SumRule::Percent,      SumRule::Percent,                        // 15, 16
    SumRule::Any,          SumRule::Any,                            // 17, 18
    SumRule::Plain,        SumRule::Plain,                          // 19, 20
    SumRule::Any,          SumRule::Any,                            // 21, 22
    SumRule::PlainUnfound, SumRule::PlainUnfound,                   // 23, 24
};

constexpr int32_t kMaxDuration = 255;
constexpr int32_t kPoisonType = 26;
constexpr int32_t kParalyzeType = 28;

// The offset form of percent values: beyond 100 either way the stored value is 100 away
// from the percent.
int32_t DecodeOffset(int32_t v) {
  if (v < -100) return v + 100;
  if (v > 100) return v - 100;
  return v;
}

// Two missing (or empty) names are equal.
bool SameName(const char* a, const char* b) {
  if (TextLength(a) == 0 || TextLength(b) == 0) return TextLength(a) == TextLength(b);
  return CompareText(a, b) == 0;
}

bool IsTimedKind(uint8_t kind) {
  return kind == CPlayerEffect::kSourceItem || kind == CPlayerEffect::kSourceSpell ||
         kind == CPlayerEffect::kSourceNone;
}

// Removes and deletes the entries of a list the test picks.
template <class Test>
void RemoveEntries(TPointerList<CPlayerEffect>* list, Test test) {
  for (int32_t i = list->GetCount() - 1; i >= 0; --i) {
    if (test(list->GetAt(i))) delete list->RemoveAt(i);
  }
}

}  // namespace

int32_t CPlayer::GetEffectListOfType(int32_t type) const {
  return type >= 0 && type < kEffectTypeSlots ? m_effectListOfType[type] : 0;
}

CPlayerEffect* CPlayer::FindEffect(int32_t list, const void* source, uint8_t parameter, const char* name) const {
  if (list < 0 || list >= kEffectListCount) return nullptr;
  const TPointerList<CPlayerEffect>& entries = m_effects[list];
  for (int32_t i = 0; i < entries.GetCount(); ++i) {
    CPlayerEffect* e = entries.GetAt(i);
    if (e->m_source == source && e->m_parameter == parameter && SameName(e->m_name, name)) return e;
  }
  return nullptr;
}

void CPlayer::AddTimedEffect(int32_t sourceKind, void* source, int32_t value, int32_t duration, int32_t type,
                             uint8_t parameter, const char* targetName) {
  // The extra minute is counted down at once; a byte cannot hold more than 255, and 0
  // (permanent) must not be reached by wrapping.
  if (duration != 0) duration = std::clamp(duration + 1, 1, kMaxDuration);
  if (type == kPoisonType && m_poisonStatus <= 0) QueueViewMessage("You're poisoned!", nullptr);
  if (type == kParalyzeType && m_paralysisStatus == 0) QueueViewMessage("You're paralyzed!", nullptr);
  int32_t list = GetEffectListOfType(type);
  // Worn items add an entry each, even for the same item type.
  if (sourceKind == CPlayerEffect::kSourceEquipment) {
    AppendEffect(list, sourceKind, source, value, duration, parameter, targetName);
  } else {
    UpsertEffect(list, sourceKind, source, value, duration, parameter, targetName);
  }
}

void CPlayer::UpsertEffect(int32_t list, int32_t sourceKind, void* source, int32_t value, int32_t duration,
                           uint8_t parameter, const char* name) {
  CPlayerEffect* entry = FindEffect(list, source, parameter, name);
  if (!entry) {
    AppendEffect(list, sourceKind, source, value, duration, parameter, name);
    return;
  }
  int16_t newValue = static_cast<int16_t>(value);
  if (newValue > entry->m_value || (newValue == entry->m_value && duration > entry->m_duration)) {
    entry->m_value = newValue;
    entry->m_duration = static_cast<uint8_t>(duration);
  }
  UpdateStatusValues();
}

void CPlayer::AppendEffect(int32_t list, int32_t sourceKind, void* source, int32_t value, int32_t duration,
                           uint8_t parameter, const char* name) {
  if (list < 0 || list >= kEffectListCount) return;
  CPlayerEffect* e = new CPlayerEffect;
  e->m_sourceKind = static_cast<uint8_t>(sourceKind);
  e->m_parameter = parameter;
  e->m_list = static_cast<uint8_t>(list);
  e->m_source = source;
  e->m_value = static_cast<int16_t>(value);
  e->m_duration = static_cast<uint8_t>(duration);
  e->m_name = TextLength(name) > 0 ? DuplicateText(name) : nullptr;
  m_effects[list].Add(e);
  UpdateStatusValues();
}

int32_t CPlayer::GetEffectSum(int32_t list, int32_t parameter, const char* name, int32_t* found) const {
  int32_t unused = 0;
  if (!found) found = &unused;
  *found = 0;
  if (list < 0 || list >= kEffectListCount) return 0;
  const TPointerList<CPlayerEffect>& entries = m_effects[list];
  SumRule rule = kSumRules[list];
  int32_t sum = 0;
  for (int32_t i = 0; i < entries.GetCount(); ++i) {
    const CPlayerEffect* e = entries.GetAt(i);
    switch (rule) {
      case SumRule::None: break;
      case SumRule::Parameter:
        if (e->m_parameter == parameter) sum += e->m_value, *found = 1;
        break;
      case SumRule::Plain: sum += e->m_value, *found = 1; break;
      case SumRule::PlainUnfound: sum += e->m_value; break;
      case SumRule::Percent: sum += DecodeOffset(e->m_value), *found = 1; break;
      case SumRule::PercentNamed:
        if (SameName(e->m_name, name)) sum += DecodeOffset(e->m_value), *found = 1;
        break;
      case SumRule::Any: sum = 1, *found = 1; break;
    }
  }
  return sum;
}

void CPlayer::UpdateStatusValues() {
  m_paralysisStatus = m_effects[kListParalysis].GetCount() > 0 ? 1 : 0;
  m_curseStatus = m_effects[kListCurse].GetCount() > 0 ? 1 : 0;
  m_poisonStatus = GetEffectSum(kListPoison, 0, nullptr, nullptr);
}

void CPlayer::RemoveEffectsOfKind(int32_t sourceKind) {
  // List 0 too: it is never read, but entries left there would pile up with every
  // reapplication.
  for (auto& list : m_effects) {
    RemoveEntries(&list, [sourceKind](const CPlayerEffect* e) { return e->m_sourceKind == sourceKind; });
  }
  UpdateStatusValues();
}

void CPlayer::RemoveTimedEffects(int32_t type) {
  RemoveEntries(&m_effects[GetEffectListOfType(type)],
                [](const CPlayerEffect* e) { return IsTimedKind(e->m_sourceKind); });
  UpdateStatusValues();
}

void CPlayer::ExpireTimedEffects(int32_t minutes) {
  if (minutes <= 0) return;
  for (auto& list : m_effects) {
    RemoveEntries(&list, [minutes](CPlayerEffect* e) {
      if (!IsTimedKind(e->m_sourceKind) || e->m_duration == 0) return false;
      e->m_duration = e->m_duration < minutes ? 0 : static_cast<uint8_t>(e->m_duration - minutes);
      return e->m_duration == 0;
    });
  }
  UpdateStatusValues();
}

void CPlayer::ApplyEquipmentEffects() {
  RemoveEffectsOfKind(CPlayerEffect::kSourceEquipment);
  for (int32_t slot = 1; slot <= kEquipmentSlotCount; ++slot) {
    const CItemInstance* item = m_equipment[slot];
    // The ammunition's effects belong to the missiles, not the wearer.
    if (slot == kSlotAmmunition || !item || !item->m_type) continue;
    const CEffectList* effects = item->m_type->GetEffects(item);
    if (effects) effects->ApplyConstantEffects(this, item->m_type);
  }
}

void CPlayer::ReapplyDiseaseEffects() {
  RemoveEffectsOfKind(CPlayerEffect::kSourceDisease);
  for (int32_t i = 0; i < m_diseases.GetCount(); ++i) m_diseases.GetAt(i)->ApplyToPlayer(this);
}

void CPlayer::ReapplyAbilityEffects() {
  RemoveEffectsOfKind(CPlayerEffect::kSourceAbility);
  for (int32_t i = 0; i < m_abilities.GetCount(); ++i) m_abilities.GetAt(i)->ApplyToPlayer(this);
}
