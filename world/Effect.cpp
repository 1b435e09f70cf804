/*
 * Holds the effects that items, spells and other holders carry, with their values, comparison and
 * copy rules, stream forms and the tables of what fits which holder. Lists hold heap-allocated
 * effects, and copying a list clones each effect with its own target name. Two stream forms exist:
 * the world form, tagged and dependent on the version, and the saved-game form, with neither tag
 * nor version. Reading a list checks the stored count against the stream and makes room before
 * creating an effect. CEffectTypeTable::Init expands the byte lists below into fixed rows ended by
 * type 0; until it runs, those rows read as empty.
 */
#include "world/Effect.h"

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Text.h"
#include "world/PlayerServices.h"

namespace {

constexpr uint8_t kEffectTag = 5;
constexpr uint8_t kEffectListTag = 6;
constexpr uint8_t kPermanentAttribute = 56;

// Indexed by context: 5 to 7 default to on use, 10 to 12 to spell, 15 to strike, 0 to none and the
// others to constant.
const uint8_t kDefaultKinds[kEffectContextCount] = {0, 3, 3, 3, 3, 4, 4, 4, 3, 3, 2, 2, 2, 3, 3, 1, 3};

// Indexed by effect type, so a new name has to go in at its type's number. Types 50 and 51 share
// one name, so a name does not identify a type.
const char* const kTypeNames[kEffectTypeCount] = {
    "",
    "Fortify skill",
    "Fortify attribute",
    "Restore hp",
    "Restore full hp",
    "Fortify hp",
    "Restore unholy",
    "Restore full unholy",
    "Fortify unholy",
    "Restore mana",
    "Fortify mana",
    "Fortify ac",
    "Cure poison",
    "Cure paralysis",
    "Cure disease",
    "Resist poison",
    "Resist paralysis",
    "Resist disease",
    "Resist normal weapons",
    "Dispel",
    "Feather",
    "Remove curse",
    "Resist magic",
    "Damage base",
    "Damage type",
    "Damage all",
    "Poison",
    "Curse",
    "Paralyze",
    "Drain hp",
    "Drain sp",
    "Cast spell",
    "Infect disease",
    "Resist diseases",
    "Resist spell",
    "Fortify spell",
    "Fortify magic",
    "Create wall",
    "Fortify melee",
    "Magic immunity",
    "Crush",
    "Calm",
    "Detect secrets",
    "Detect mind",
    "Disarm",
    "Unlock",
    "Mark",
    "Recall",
    "Town portal",
    "Recharge wand",
    "Enchant",
    "Enchant",
    "Create food",
    "Level drops",
    "Reveal map",
    "Restore full mana",
    "Permanent attribute",
    "Alcoholic",
    "Fortify outfit",
};

// The allowed lists, as type and kind pairs ending with 0; a kind of 0 in a list means
// every type takes the context's own kind.
struct AllowedList {
  // Tells Init how to walk the bytes: when it is not 0, pairs holds types alone and each takes
  // this kind; when it is 0, pairs holds a type followed by its kind.
  uint8_t kind;  // for lists whose types all take one kind
  const uint8_t* pairs;
};
const uint8_t kList1[] = {15, 3, 16, 3, 33, 3, 18, 3, 22, 3, 26, 1, 27, 1, 28, 1, 29, 1, 30, 1, 31, 2, 32, 1, 36, 3,
                          38, 3, 53, 1, 0};
const uint8_t kList2[] = {1, 3, 2, 3, 5, 3, 8, 3, 10, 3, 11, 3, 15, 3, 16, 3, 17, 3, 20, 3, 22, 3, 33, 3, 58, 3, 0};
const uint8_t kList3[] = {1, 3, 2, 3, 5, 3, 8, 3, 10, 3, 11, 3, 23, 1, 24, 1, 25, 1, 26, 1, 27, 1, 29, 1, 30, 1,
                          32, 1, 58, 3, 0};
const uint8_t kList4[] = {1, 3, 2, 3, 5, 3, 8, 3, 10, 3, 11, 3, 15, 3, 16, 3, 17, 3, 20, 3, 22, 3, 33, 3, 36, 3,
                          58, 3, 0};
// Types without kinds: kAllowed gives this list the kind 4, so Init advances one byte at a time.
// The same holds for the next two lists.
const uint8_t kList5[] = {1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25,
                          26, 27, 28, 29, 30, 32, 33, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 0};
const uint8_t kList6[] = {2, 3, 4, 5, 6, 7, 8, 9, 55, 10, 12, 13, 14, 15, 16, 17, 19, 20, 22, 26, 33, 36, 38, 56, 57, 0};
const uint8_t kList7[] = {2, 3, 6, 9, 10, 15, 16, 17, 19, 20, 22, 26, 33, 36, 38, 57, 0};
const uint8_t kList8[] = {1, 3, 2, 3, 5, 3, 8, 3, 10, 3, 11, 3, 15, 3, 16, 3, 17, 3, 22, 3, 31, 2, 33, 3, 34, 3,
                          35, 3, 36, 3, 38, 3, 0};
const uint8_t kList9[] = {1, 3, 2, 3, 5, 3, 8, 3, 10, 3, 11, 3, 15, 3, 16, 3, 17, 3, 22, 3, 33, 3, 34, 3, 35, 3,
                          36, 3, 38, 3, 25, 4, 0};
const uint8_t kListSpellOnly[] = {31, 2, 0};
const uint8_t kList13[] = {1, 3, 0};
const uint8_t kList14[] = {1, 3, 2, 3, 5, 3, 8, 3, 10, 3, 11, 3, 15, 3, 16, 3, 22, 3, 26, 1, 27, 1, 29, 1, 30, 1,
                           32, 1, 36, 3, 38, 3, 58, 3, 0};
const uint8_t kList15[] = {23, 1, 24, 1, 25, 1, 26, 1, 27, 1, 28, 1, 32, 1, 0};
const uint8_t kList16[] = {1, 3, 2, 3, 5, 3, 8, 3, 10, 3, 11, 3, 58, 3, 0};
const uint8_t kEmpty[] = {0};

// The position is the context number, so rows cannot be reordered. Contexts 10, 11 and 12 share
// the list that allows type 31 alone.
const AllowedList kAllowed[kEffectContextCount] = {
    {0, kEmpty},          {0, kList1},          {0, kList2},          {0, kList3},  {0, kList4},  {4, kList5},
    {4, kList6},          {4, kList7},          {0, kList8},          {0, kList9},  {0, kListSpellOnly},
    {0, kListSpellOnly},  {0, kListSpellOnly},  {0, kList13},         {0, kList14}, {0, kList15}, {0, kList16},
};

}  // namespace

// The two branches make 150 mean 50 and -150 mean -50. A stored 100 is 0 percent, and a stored 0
// is -100 percent, so a value left at 0 is not neutral where a percent is expected.
int32_t DecodePercent(int32_t stored) { return stored >= -100 ? stored - 100 : stored + 100; }

CEffect::CEffect()
    : m_targetName(nullptr),
      m_baseValue(0),
      m_valuePerLevel(0),
      m_duration(0),
      m_durationPerLevel(0),
      m_area(0),
      m_parameter(0),
      m_kind(0),
      m_type(0) {}

CEffect::~CEffect() { FreeText(m_targetName); }

void CEffect::InitDefault(int32_t context) {
  SetTargetName(nullptr);
  m_baseValue = m_valuePerLevel = m_duration = m_durationPerLevel = 0;
  m_area = m_parameter = 0;
  m_kind = CEffectTypeTable::GetDefaultKind(context);
  // Type 1 is not in the list of context 6, while type 3 is.
  m_type = context == 6 ? 3 : 1;
}

int32_t CEffect::GetValueAt(int32_t level) const {
  // The per-level value is in hundredths and the division drops the fraction toward zero: base 5,
  // 150 per level and level 3 give 5 + 450 / 100 = 9. The product is taken in 64 bits because the
  // level may be any 32-bit number.
  return m_baseValue + static_cast<int32_t>(static_cast<int64_t>(level) * m_valuePerLevel / 100);
}

bool CEffect::IsHarmful() const { return (m_type >= 23 && m_type <= 30) || m_type == 32 || m_type == 40 || m_type == 53; }

// The parameter counts for types 1 and 2 alone, and the name for type 17 alone. For the other
// types a match on type is enough, so a type 32 effect matches whichever disease it names.
bool CEffect::Matches(uint8_t type, uint8_t parameter, const char* name) const {
  if (m_type != type) return false;
  if ((type == 1 || type == 2) && m_parameter != parameter) return false;
  if (type == 17) return m_targetName && name && CompareText(m_targetName, name) == 0;
  return true;
}

bool CEffect::Equals(const CEffect& other) const {
  // Two missing names are equal, but a missing name never equals a present one.
  bool names = (!m_targetName && !other.m_targetName) ||
               (m_targetName && other.m_targetName && CompareText(m_targetName, other.m_targetName) == 0);
  return names && m_kind == other.m_kind && m_type == other.m_type && m_parameter == other.m_parameter &&
         m_area == other.m_area && m_baseValue == other.m_baseValue && m_valuePerLevel == other.m_valuePerLevel &&
         m_duration == other.m_duration && m_durationPerLevel == other.m_durationPerLevel;
}

void CEffect::SetTargetName(const char* name) {
  // The copy is made before the old text is freed, so the argument may be the effect's own
  // m_targetName.
  char* copy = DuplicateText(name);
  FreeText(m_targetName);
  m_targetName = copy;
}

void CEffect::CopyFrom(const CEffect& other) {
  SetTargetName(other.m_targetName);
  m_baseValue = other.m_baseValue;
  m_valuePerLevel = other.m_valuePerLevel;
  m_duration = other.m_duration;
  m_durationPerLevel = other.m_durationPerLevel;
  m_area = other.m_area;
  m_parameter = other.m_parameter;
  m_kind = other.m_kind;
  m_type = other.m_type;
}

// The caller owns the result, which has its own copy of the target name.
CEffect* CEffect::Clone() const {
  CEffect* copy = new CEffect;
  copy->InitDefault(0);
  copy->CopyFrom(*this);
  return copy;
}

// The order of the calls is the stored layout for both directions, so a field can only be added
// behind a version test.
void CEffect::Serialize(CByteStream* stream, int32_t version) {
  stream->Tag(kEffectTag);
  stream->CharStr(&m_targetName);
  stream->U16(&m_baseValue);
  stream->U16(&m_valuePerLevel);
  stream->U16(&m_duration);
  stream->U16(&m_durationPerLevel);
  stream->U8(&m_parameter);
  stream->U8(&m_kind);
  stream->U8(&m_type);
  // Older records end before the area. Reading one leaves m_area as it was: 0 in a new effect, the
  // earlier value in one that is read again in place.
  if (stream->IsWriting() || version >= kVersionEffectArea) stream->U8(&m_area);
}

// The area is part of the record without a version test, unlike in Serialize.
void CEffect::SerializeSaved(CByteStream* stream) {
  stream->CharStr(&m_targetName);
  stream->U16(&m_baseValue);
  stream->U16(&m_valuePerLevel);
  stream->U16(&m_duration);
  stream->U16(&m_durationPerLevel);
  stream->U8(&m_parameter);
  stream->U8(&m_kind);
  stream->U8(&m_type);
  stream->U8(&m_area);
}

void CEffectPointerList::FreeTargetNames() {
  for (int32_t i = 0; i < GetCount(); ++i) GetAt(i)->SetTargetName(nullptr);
}

bool CEffectPointerList::HasPermanentAttribute() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetAt(i)->m_type == kPermanentAttribute) return true;
  }
  return false;
}

void CEffectPointerList::SerializeEffects(CByteStream* stream, int32_t version, int32_t update) {
  // Starts at 0 when reading, so the count comes from the stream alone.
  uint16_t count = stream->IsWriting() ? GetCount() : 0;
  stream->U16(&count);
  if (stream->IsWriting()) {
    for (int32_t i = 0; i < count; ++i) GetAt(i)->Serialize(stream, version);
    return;
  }
  // Each effect takes at least its tag, a terminator and four words.
  if (!stream->CanHold(count, 10)) {
    stream->SetError();
    return;
  }
  int32_t present = update ? GetCount() : 0;
  // Room is made for the additional effects before the first is read, so a refused allocation
  // leaves the list's contents as they were. With 3 present, update set and a stored count of 5,
  // room for 2 is needed.
  if (!GrowToHold(count > present ? count - present : 0)) {
    stream->SetError();
    return;
  }
  for (int32_t i = 0; i < count && !stream->HasError(); ++i) {
    // With update, a stored count below the number present leaves the remaining effects untouched.
    if (i < present) {
      GetAt(i)->Serialize(stream, version);
      continue;
    }
    // Beyond the effects present, new ones are appended.
    CEffect* effect = new CEffect;
    effect->Serialize(stream, version);
    // An effect cut short is dropped, while those added before it stay; the caller learns of the
    // failure from the stream's error.
    if (stream->HasError()) {
      delete effect;
      return;
    }
    Add(effect);
  }
}

void CEffectList::CopyFrom(const CEffectList& other) {
  // The list is emptied before other is read, so other has to be a different list.
  Clear();
  m_value = other.m_value;
  for (int32_t i = 0; i < other.GetCount(); ++i) Add(other.GetAt(i)->Clone());
}

CEffectList* CEffectList::Clone() const {
  CEffectList* copy = new CEffectList;
  copy->CopyFrom(*this);
  return copy;
}

// Order matters, as effects are compared position by position. The gold value m_value takes no
// part in the comparison.
bool CEffectList::Equals(const CEffectList* other) const {
  if (!other || other->GetCount() != GetCount()) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (!GetAt(i)->Equals(*other->GetAt(i))) return false;
  }
  return true;
}

// Returns the length of the list, not the number applied, and does so without a player too.
int32_t CEffectList::ApplyConstantEffects(CPlayerServices* player, void* source) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const CEffect* e = GetAt(i);
    if (e->m_kind == kEffectKindConstant && player) {
      // The base value is passed as it stands; the per-level amounts and durations are not used
      // here.
      player->AddTimedEffect(1, source, e->m_baseValue, 0, e->m_type, e->m_parameter, e->m_targetName);
    }
  }
  return GetCount();
}

void CEffectList::Serialize(CByteStream* stream, int32_t version, int32_t update) {
  stream->Tag(kEffectListTag);
  stream->U32(&m_value);
  // The extra word of older records has to be consumed, or the effect count would be read from the
  // wrong place.
  if (!stream->IsWriting() && version < kVersionEffectListWordDropped) {
    uint16_t discarded = 0;
    stream->U16(&discarded);
  }
  SerializeEffects(stream, version, update);
}

void CEffectList::WriteSaved(CByteStream* stream) {
  stream->U32(&m_value);
  uint16_t count = GetCount();
  stream->U16(&count);
  for (int32_t i = 0; i < count; ++i) GetAt(i)->SerializeSaved(stream);
}

// Mirrors WriteSaved: value, count, effects. The value is replaced, but the effects are added to
// those already in the list.
void CEffectList::ReadSaved(CByteStream* stream) {
  stream->U32(&m_value);
  uint16_t count = 0;
  stream->U16(&count);
  // Ten bytes is a lower bound for an entry, enough to refuse a count the rest of the stream
  // cannot contain before memory is taken for it.
  if (!stream->CanHold(count, 10) || !GrowToHold(count)) {
    stream->SetError();
    return;
  }
  for (int32_t i = 0; i < count && !stream->HasError(); ++i) {
    CEffect* effect = new CEffect;
    effect->SerializeSaved(stream);
    if (stream->HasError()) {
      delete effect;
      return;
    }
    Add(effect);
  }
}

CEffectTypeTable::CEffectTypeTable() : m_game(nullptr), m_names(), m_allowedTypes(), m_allowedKinds() {}

void CEffectTypeTable::Init(CGame* game) {
  m_game = game;
  for (int32_t c = 0; c < kEffectContextCount; ++c) {
    const AllowedList& list = kAllowed[c];
    int32_t n = 0;
    if (list.kind) {
      // Stopping at kEffectListLength - 1 keeps the last slot of the row for the ending 0.
      for (const uint8_t* p = list.pairs; *p && n < kEffectListLength - 1; ++p, ++n) {
        m_allowedTypes[c][n] = *p;
        m_allowedKinds[c][n] = list.kind;
      }
    } else {
      for (const uint8_t* p = list.pairs; *p && n < kEffectListLength - 1; p += 2, ++n) {
        m_allowedTypes[c][n] = p[0];
        m_allowedKinds[c][n] = p[1];
      }
    }
    m_allowedTypes[c][n] = 0;
    m_allowedKinds[c][n] = 0;
  }
  for (int32_t t = 0; t < kEffectTypeCount; ++t) m_names[t] = kTypeNames[t];
}

const char* CEffectTypeTable::GetName(int32_t type) const {
  if (type < 1 || type >= kEffectTypeCount) return "";
  // Falls back to the built-in name while Init has not filled m_names.
  return m_names[type] ? m_names[type] : kTypeNames[type];
}

uint8_t CEffectTypeTable::GetAllowedType(int32_t context, int32_t index) const {
  // Out of range gives 0, the same as the end of a list, so a loop that stops at type 0 needs no
  // bounds of its own.
  if (context < 0 || context >= kEffectContextCount || index < 0 || index >= kEffectListLength) return 0;
  return m_allowedTypes[context][index];
}

uint8_t CEffectTypeTable::GetAllowedKind(int32_t context, int32_t index) const {
  if (context < 0 || context >= kEffectContextCount || index < 0 || index >= kEffectListLength) return 0;
  return m_allowedKinds[context][index];
}

uint8_t CEffectTypeTable::GetDefaultKind(int32_t context) {
  if (context < 0 || context >= kEffectContextCount) return 0;
  return kDefaultKinds[context];
}
