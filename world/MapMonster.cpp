/*
 * Keeps the monsters of a map together with the effects and diseases acting on them. A CMonster
 * holds position, flags and hit points, while its effects sit apart in a CMapEffectList that CMap
 * finds by monster id, so both have to go together. AddEffect and AddDisease fill these lists, the
 * sum and presence queries read them, and TickEffects applies poison, counts durations down and
 * deletes what has run out. A disease entry stores only a name, and its effects are looked up in
 * the game's disease list when a sum is asked for. DescribeEffects turns a list into status text
 * through the kStatusLines table.
 */
#include "world/MapMonster.h"

#include <algorithm>
#include <cstdint>

#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "world/AbilityList.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"

namespace {

constexpr int32_t kMaxHpStatistic = 3;
// The largest value the 16-bit m_hp can hold.
constexpr int32_t kHpLimit = 32767;

// The same numbers key rows of kStatusLines, so a changed number has to change in both places.
enum : int32_t {
  kTypePoison = 26,
  kTypeCurse = 27,
  kTypeParalysis = 28,
  kTypeMagicImmunity = 39,
};

// Poison shades of the game view's creature entry.
constexpr int32_t kShadeLow = 50;
constexpr int32_t kShadeHigh = 100;
constexpr int32_t kPoisonLow = 10;
constexpr int32_t kPoisonHigh = 60;

// Argument shapes of the status lines.
enum class Line : uint8_t {
  ValueSkill,        // value, skill name, duration, rounds
  ValueAttribute,    // value, attribute name, duration, rounds
  Value,             // value, duration, rounds
  Percent,           // effective value, duration, rounds
  PercentDisease,    // effective value, disease title, duration, rounds
  Amount,            // value
  Turns,             // duration, turns
  Plain,
};

// The shape decides which arguments DescribeEffects passes, so it has to agree with the
// conversions in format in number, order and type.
struct StatusLine {
  int8_t type;
  Line shape;
  const char* format;
};

// An effect type without a row still counts in the sums but gets no status line. Percent rows
// print the effective value: type 15 stored as 125 with 3 turns left reads "+25% poison resistance
// (3 rounds)".
const StatusLine kStatusLines[] = {
    {1, Line::ValueSkill, "%+d %s (%u %s)\r"},
    {2, Line::ValueAttribute, "%+d %s (%u %s)\r"},
    {5, Line::Value, "%+d hp (%u %s)\r"},
    {8, Line::Value, "%+d unholy hp (%u %s)\r"},
    {10, Line::Value, "%+d mana (%u %s)\r"},
    {11, Line::Value, "%+d ac (%u %s)\r"},
    {15, Line::Percent, "%+d%% poison resistance (%u %s)\r"},
    {16, Line::Percent, "%+d%% paralysis resistance (%u %s)\r"},
    {17, Line::PercentDisease, "%+d%% %s resistance (%u %s)\r"},
    {18, Line::Percent, "%+d%% normal weapon resistance (%u %s)\r"},
    {20, Line::Value, "%+d feather (%u %s)\r"},
    {22, Line::Percent, "%+d%% magic resistance (%u %s)\r"},
    {26, Line::Amount, "Poisoned, %u hp\r"},
    {27, Line::Turns, "Cursed, %u %s\r"},
    {28, Line::Turns, "Paralyzed, %u %s\r"},
    {33, Line::Percent, "%+d%% diseases resistance (%u %s)\r"},
    {36, Line::Percent, "%+d%% magic (%u %s)\r"},
    {38, Line::Percent, "%+d%% melee (%u %s)\r"},
    {39, Line::Turns, "Magic immunity, %u %s\r"},
    {53, Line::Plain, "Level drop\r"},
    {58, Line::Value, "%+d outfit (%u %s)\r"},
};

const StatusLine* FindStatusLine(int32_t type) {
  for (const StatusLine& line : kStatusLines) {
    if (line.type == type) return &line;
  }
  return nullptr;
}

// Id 0 means "no monster", so it can never own an effect list.
bool IsId(int32_t id) { return id > 0 && id <= CMap::kMaxId; }

// Disease entries keep only a name, so every use of their data passes through here. Callers have
// to expect null, for instance on a map without a game.
const CDisease* FindDisease(const CGame* game, const char* name) {
  return game && name ? static_cast<const CDisease*>(game->m_diseaseList.FindByName(name)) : nullptr;
}

// The upper limit is applied last and wins if low is greater than high.
int32_t Clamp(int32_t v, int32_t low, int32_t high) { return std::min(std::max(v, low), high); }

}  // namespace

// Stored 150 gives 50 and stored -130 gives -30, while 100 itself stays 100 because only values
// beyond the limit carry the offset.
int32_t EffectiveValue(int32_t stored) {
  if (stored < -100) return stored + 100;
  if (stored > 100) return stored - 100;
  return stored;
}

CMonster::CMonster()
    : m_type(nullptr),
      m_viewSlot(0),
      m_hp(0),
      m_id(0),
      m_flags(0),
      m_startFlags(0),
      m_boundInstanceId(0),
      m_containerId(0),
      m_poisonDisplayCounter(0),
      m_x(0),
      m_y(0),
      m_homeX(0),
      m_homeY(0) {}

// The cap keeps a larger statistic from wrapping when SetHp and SetFullHp narrow the result to 16
// bits.
int32_t CMonster::GetMaxHp() const {
  return m_type ? std::min<int32_t>(m_type->m_statistics[kMaxHpStatistic], kHpLimit) : 0;
}

// Without a type the maximum is 0, so whatever v is, the monster ends with 0 hit points.
void CMonster::SetHp(int32_t v) { m_hp = static_cast<int16_t>(Clamp(v, 0, GetMaxHp())); }

// Added in 32 bits: a 16-bit sum would wrap a large heal into a kill.
void CMonster::AddHp(int32_t d) { SetHp(m_hp + d); }

void CMonster::SetFullHp() { m_hp = static_cast<int16_t>(GetMaxHp()); }

// The division rounds down, so a living monster can show 0: 2 of 300 hit points give 200 / 300 =
// 0. Testing for death needs m_hp itself.
int32_t CMonster::GetHpPercent() const {
  int32_t max = GetMaxHp();
  return max == 0 ? 0 : Clamp(m_hp * 100 / max, 0, 100);
}

// The city check comes first and overrides both flags. After it kFlagAggressive is enough alone,
// while kFlagHostile counts only if the type carries its own hostile flag as well.
bool CMonster::IsAggressive() const {
  if (m_type && m_type->m_baseKind == kMonsterCityNpc) return false;
  if (m_flags & kFlagAggressive) return true;
  return (m_flags & kFlagHostile) && m_type && (m_type->m_flags & CMonsterType::kFlagHostile);
}

// Clearing kFlagHostile leaves one bit in charge, so the type's flag no longer has a say.
void CMonster::SetAggressive() { m_flags = static_cast<uint8_t>((m_flags | kFlagAggressive) & ~kFlagHostile); }

// Both bits have to go, since either of them can make IsAggressive true.
void CMonster::SetPeaceful() { m_flags = static_cast<uint8_t>(m_flags & ~(kFlagHostile | kFlagAggressive)); }

// Kind 0 is neither a disease nor an effect. Whoever creates an entry has to set m_kind, or
// SumEffects and TickEffects pass over it.
CMapEffect::CMapEffect() : m_name(nullptr), m_value(0), m_duration(0), m_type(0), m_kind(0), m_subId(0) {}

CMapEffect::~CMapEffect() { FreeText(m_name); }

// The copy is made before the old text is freed, so passing the entry's own m_name works.
void CMapEffect::SetName(const char* name) {
  char* copy = DuplicateText(name);
  FreeText(m_name);
  m_name = copy;
}

bool CMapEffect::HasName(const char* name) const {
  if (!m_name || !name) return !m_name && !name;
  return CompareText(m_name, name) == 0;
}

// Monsters of a map.

CMonster* CMap::CreateMonster(CMonsterType* type, int32_t x, int32_t y) {
  if (!type) return nullptr;
  uint8_t id = NextMonsterId();
  // Id 0 reports that no id could be given out, and nothing has been allocated yet at this point.
  if (id == 0) return nullptr;
  CMonster* monster = new CMonster;
  monster->m_id = id;
  monster->m_type = type;
  // City people get an inventory of their own, linked by id. Container id 0 means there is none,
  // also when NewInventory returns null.
  if (type->m_baseKind == kMonsterCityNpc) {
    CInventory* goods = NewInventory();
    monster->m_containerId = goods ? goods->m_id : 0;
  }
  // Needs m_type, which is set above; before that the maximum would be 0.
  monster->SetFullHp();
  monster->m_x = monster->m_homeX = static_cast<uint8_t>(x);
  monster->m_y = monster->m_homeY = static_cast<uint8_t>(y);
  monster->m_flags = monster->m_startFlags = CMonster::kFlagHostile;
  return m_monsters.Add(monster) < 0 ? nullptr : monster;
}

// Only m_flags receives the script bit. m_startFlags keeps the plain hostile value from
// CreateMonster.
CMonster* CMap::CreateScriptMonster(CMonsterType* type, int32_t x, int32_t y) {
  CMonster* monster = CreateMonster(type, x, y);
  if (monster) monster->m_flags |= CMonster::kFlagScript;
  return monster;
}

// The effect list is keyed by id and not by pointer. If it stayed behind, a later monster given
// the same id would inherit its poison and diseases.
void CMap::RemoveMonsterAt(int32_t index) {
  CMonster* monster = m_monsters.RemoveAt(index);
  if (!monster) return;
  DeleteEffectList(monster->m_id);
  delete monster;
}

// Monsters of the same type that lack the script bit stay. After a removal the index is not
// advanced, because another monster now stands at that position.
void CMap::RemoveScriptMonsters(const CMonsterType* type) {
  for (int32_t i = 0; i < m_monsters.GetCount();) {
    const CMonster* monster = m_monsters.GetAt(i);
    if (monster->m_type == type && (monster->m_flags & CMonster::kFlagScript)) {
      RemoveMonsterAt(i);
    } else {
      ++i;
    }
  }
}

void CMap::DeleteAllMonsters() {
  while (m_monsters.GetCount() > 0) RemoveMonsterAt(0);
}

// Effect lists of a map.

CMapEffectList* CMap::FindEffectList(int32_t monsterId) const {
  if (!IsId(monsterId)) return nullptr;
  for (int32_t i = 0; i < m_effectLists.GetCount(); ++i) {
    if (m_effectLists.GetAt(i)->m_monsterId == monsterId) return m_effectLists.GetAt(i);
  }
  return nullptr;
}

CMapEffectList* CMap::NewEffectList(int32_t monsterId) {
  if (!IsId(monsterId)) return nullptr;
  // One list per monster.
  if (CMapEffectList* list = FindEffectList(monsterId)) return list;
  CMapEffectList* list = new CMapEffectList(static_cast<uint8_t>(monsterId));
  return m_effectLists.Add(list) < 0 ? nullptr : list;
}

// Takes the list off the map without deleting it, so the caller becomes its owner.
// DeleteEffectList relies on this, and a null result is harmless to its delete.
CMapEffectList* CMap::DetachEffectList(int32_t monsterId) {
  CMapEffectList* list = FindEffectList(monsterId);
  if (list) m_effectLists.Remove(list);
  return list;
}

void CMap::DeleteEffectList(int32_t monsterId) { delete DetachEffectList(monsterId); }

// Type, parameter and name together identify an effect. The kind is not compared, but disease
// entries made by AddDisease keep type 0, so a search for another type does not meet them.
CMapEffect* CMap::FindEffect(int32_t monsterId, int32_t type, int32_t subId, const char* name) const {
  const CMapEffectList* list = FindEffectList(monsterId);
  for (int32_t i = 0; list && i < list->m_entries.GetCount(); ++i) {
    CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_type == type && entry->m_subId == subId && entry->HasName(name)) return entry;
  }
  return nullptr;
}

// Effects that agree in type, parameter and name do not stack: the list keeps one entry for them,
// and a repeat can only replace its value and duration.
void CMap::AddEffect(int32_t monsterId, int32_t value, int32_t duration, int32_t type, int32_t subId,
                     const char* name) {
  CMapEffectList* list = NewEffectList(monsterId);
  if (!list) return;
  // Saturated, so that a long effect does not wrap into one that ends at once.
  const int16_t newValue = static_cast<int16_t>(Clamp(value, INT16_MIN, INT16_MAX));
  // A duration of 300 becomes 127, where a bare cast would give 44.
  const int8_t newDuration = static_cast<int8_t>(Clamp(duration, INT8_MIN, INT8_MAX));
  if (CMapEffect* entry = FindEffect(monsterId, type, subId, name)) {
    // The greater value wins and brings its own duration, even a shorter one; with equal values
    // the longer duration wins. Against 5 for 10 turns, 8 for 2 turns replaces it, 5 for 20 turns
    // extends it and 3 for 50 turns is dropped.
    if (newValue > entry->m_value || (newValue == entry->m_value && newDuration > entry->m_duration)) {
      entry->m_value = newValue;
      entry->m_duration = newDuration;
    }
    return;
  }
  CMapEffect* entry = new CMapEffect;
  entry->m_kind = kMapEffectEffect;
  entry->m_value = newValue;
  entry->m_duration = newDuration;
  entry->m_type = static_cast<int8_t>(type);
  entry->m_subId = static_cast<uint8_t>(subId);
  entry->SetName(name);
  list->m_entries.Add(entry);
}

// The null test has to come first, because HasDisease takes null to mean any disease. The entry's
// duration stays 0, so TickEffects leaves it alone and it lasts until cured.
void CMap::AddDisease(int32_t monsterId, const CDisease* disease) {
  if (!disease || HasDisease(monsterId, disease)) return;
  CMapEffectList* list = NewEffectList(monsterId);
  if (!list) return;
  CMapEffect* entry = new CMapEffect;
  entry->m_kind = kMapEffectDisease;
  entry->SetName(disease->GetName());
  list->m_entries.Add(entry);
}

// A null disease asks whether the monster has any disease at all.
bool CMap::HasDisease(int32_t monsterId, const CDisease* disease) const {
  const CMapEffectList* list = FindEffectList(monsterId);
  for (int32_t i = 0; list && i < list->m_entries.GetCount(); ++i) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_kind == kMapEffectDisease && (!disease || entry->HasName(disease->GetName()))) return true;
  }
  return false;
}

// Stops at the first match, which is enough because AddDisease does not store a disease twice.
// Unlike in HasDisease, null matches nothing here.
void CMap::CureDisease(int32_t monsterId, const CDisease* disease) {
  CMapEffectList* list = FindEffectList(monsterId);
  if (!list || !disease) return;
  for (int32_t i = 0; i < list->m_entries.GetCount(); ++i) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_kind == kMapEffectDisease && entry->HasName(disease->GetName())) {
      delete list->m_entries.RemoveAt(i);
      return;
    }
  }
}

// Disease entries are spared whatever type is asked for, since their m_type has no meaning.
void CMap::RemoveEffectsOfType(int32_t monsterId, int32_t type) {
  CMapEffectList* list = FindEffectList(monsterId);
  for (int32_t i = 0; list && i < list->m_entries.GetCount();) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_kind == kMapEffectEffect && entry->m_type == type) {
      delete list->m_entries.RemoveAt(i);
    } else {
      ++i;
    }
  }
}

// For curse, paralysis and magic immunity only presence counts, so the answer is 1 or 0 whatever
// value is stored. Other types add up the stored values as they are, without EffectiveValue.
int32_t CMap::SumEffects(int32_t monsterId, int32_t type) const {
  const CMapEffectList* list = FindEffectList(monsterId);
  const bool presence = type == kTypeCurse || type == kTypeParalysis || type == kTypeMagicImmunity;
  int32_t sum = 0;
  for (int32_t i = 0; list && i < list->m_entries.GetCount(); ++i) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_kind != kMapEffectEffect || entry->m_type != type) continue;
    if (presence) return 1;
    sum += entry->m_value;
  }
  return sum;
}

int32_t CMap::IsParalyzed(int32_t monsterId) const { return SumEffects(monsterId, kTypeParalysis); }

int32_t CMap::IsCursed(int32_t monsterId) const { return SumEffects(monsterId, kTypeCurse); }

// The sum can be negative, which TickEffects turns into healing.
int32_t CMap::GetPoison(int32_t monsterId) const {
  const CMapEffectList* list = FindEffectList(monsterId);
  int32_t sum = 0;
  for (int32_t i = 0; list && i < list->m_entries.GetCount(); ++i) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_kind == kMapEffectEffect && entry->m_type == kTypePoison) sum += entry->m_value;
  }
  return sum;
}

// Adds the monster's own effects and those its diseases bring, as far as type, parameter and name
// all match. EffectiveValue is applied to each value before adding: stored 150 and 120 give 50 +
// 20 = 70, whereas converting their sum of 270 would give 170.
int32_t CMap::SumEffectsWithDiseases(int32_t monsterId, int32_t type, int32_t subId, const char* name) const {
  const CMapEffectList* list = FindEffectList(monsterId);
  int32_t sum = 0;
  for (int32_t i = 0; list && i < list->m_entries.GetCount(); ++i) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_kind == kMapEffectEffect) {
      if (entry->m_type == type && entry->m_subId == subId && entry->HasName(name)) sum += EffectiveValue(entry->m_value);
      continue;
    }
    if (entry->m_kind != kMapEffectDisease) continue;
    // A disease that cannot be found, or a map without a game, adds nothing.
    const CDisease* disease = FindDisease(m_game, entry->m_name);
    for (int32_t k = 0; disease && k < disease->m_effects.GetCount(); ++k) {
      const CEffect* effect = disease->m_effects.GetEffect(k);
      if (effect->m_type != type || effect->m_parameter != subId) continue;
      bool sameName = (!effect->m_targetName && !name) ||
                      (effect->m_targetName && name && CompareText(effect->m_targetName, name) == 0);
      if (sameName) sum += EffectiveValue(effect->m_baseValue);
    }
  }
  return sum;
}

// Poison acts once per call whatever n is; n only shortens the durations.
void CMap::TickEffects(int32_t monsterId, int32_t n) {
  CMapEffectList* list = FindEffectList(monsterId);
  if (!list) return;
  // Taken before the countdown below, so a poison in its last turn still acts in this call.
  const int32_t poison = GetPoison(monsterId);
  CMonster* monster = FindMonster(monsterId);
  CGameViewServices* view = m_game ? m_game->m_gameView : nullptr;
  // A monster of unknown type has a maximum of 0, so healing through negative poison is capped at
  // kHpLimit for it; its own maximum would wipe out its hit points.
  if (poison != 0 && monster) {
    int32_t hp = monster->m_hp < poison ? 1 : monster->m_hp - poison;
    // A negative poison must not lift the hit points past the maximum.
    if (poison < 0) hp = std::min(hp, monster->m_type ? monster->GetMaxHp() : kHpLimit);
    monster->m_hp = static_cast<int16_t>(Clamp(hp, 0, kHpLimit));
    // The mask keeps the script, hostile and aggressive bits, so being poisoned does not change
    // behaviour.
    monster->m_flags = static_cast<uint8_t>((monster->m_flags & CMonster::kFlagsKeptByPoison) | CMonster::kFlagPoisoned);
    int32_t shade = poison >= kPoisonHigh ? kShadeHigh
                    : poison <= kPoisonLow ? kShadeLow
                                           : (poison - kPoisonLow) * 100 / 50 + kShadeLow;
    if (view) view->MarkCreaturePoisoned(monster->m_viewSlot, static_cast<uint16_t>(shade));
    monster->m_poisonDisplayCounter = CMonster::kPoisonDisplayTurns;
  }
  for (int32_t i = 0; i < list->m_entries.GetCount();) {
    CMapEffect* entry = list->m_entries.GetAt(i);
    // Diseases and effects with duration 0 do not run out by time.
    if (entry->m_kind != kMapEffectEffect || entry->m_duration == 0) {
      ++i;
      continue;
    }
    // With 3 turns left and n = 5 the result is 0, not -2. The cap on the next line matters only
    // for a negative n, which lengthens the effect.
    int32_t left = entry->m_duration < n ? 0 : entry->m_duration - n;
    entry->m_duration = static_cast<int8_t>(std::min<int32_t>(left, INT8_MAX));
    if (entry->m_duration != 0) {
      ++i;
      continue;
    }
    // Noted now because the entry is deleted before the sprite is refreshed. In that order a
    // paralysis query made during the refresh no longer finds this entry.
    const bool paralysis = entry->m_type == kTypeParalysis;
    delete list->m_entries.RemoveAt(i);
    if (paralysis && monster && monster->m_type && view) {
      monster->m_type->RefreshSprite(this, monster, view->GetCreatureEntry(this, monster));
    }
  }
}

// Writes "none" for a missing or empty list; otherwise a line break comes first and each known
// entry adds one line.
void CMap::DescribeEffects(int32_t monsterId, CStr* text) const {
  if (!text) return;
  const CMapEffectList* list = FindEffectList(monsterId);
  if (!list || list->m_entries.GetCount() == 0) {
    text->Append("none\r");
    return;
  }
  text->Append("\r");
  for (int32_t i = 0; i < list->m_entries.GetCount(); ++i) {
    const CMapEffect* entry = list->m_entries.GetAt(i);
    if (entry->m_kind == kMapEffectDisease) {
      if (const CDisease* disease = FindDisease(m_game, entry->m_name)) {
        text->AppendFormat("%s disease\r", disease->m_displayName);
      }
      continue;
    }
    const StatusLine* line = FindStatusLine(entry->m_type);
    // Effects without a row in kStatusLines are left out silently.
    if (!line) continue;
    const int32_t value = entry->m_value;
    // Computed for each entry, but only the percent shapes use it; the others print the stored
    // value.
    const int32_t percent = EffectiveValue(value);
    const uint32_t duration = static_cast<uint32_t>(static_cast<int32_t>(entry->m_duration));
    const char* rounds = duration == 1 ? "round" : "rounds";
    const char* turns = duration == 1 ? "turn" : "turns";
    switch (line->shape) {
      case Line::ValueSkill:
        text->AppendFormat(line->format, value, m_game ? m_game->m_skillTable.GetName(entry->m_subId) : nullptr,
                           duration, rounds);
        break;
      case Line::ValueAttribute:
        text->AppendFormat(line->format, value,
                           m_game ? m_game->m_attributeTable.GetName(entry->m_subId) : nullptr, duration, rounds);
        break;
      case Line::Value:
        text->AppendFormat(line->format, value, duration, rounds);
        break;
      case Line::Percent:
        text->AppendFormat(line->format, percent, duration, rounds);
        break;
      case Line::PercentDisease:
        // An unknown disease has no title to print, so the whole line is dropped.
        if (const CDisease* disease = FindDisease(m_game, entry->m_name)) {
          text->AppendFormat(line->format, percent, disease->m_displayName, duration, rounds);
        }
        break;
      case Line::Amount:
        text->AppendFormat(line->format, static_cast<uint32_t>(value));
        break;
      case Line::Turns:
        text->AppendFormat(line->format, duration, turns);
        break;
      case Line::Plain:
        // Appended as literal text, since this shape takes no arguments.
        text->Append(line->format);
        break;
    }
  }
}
