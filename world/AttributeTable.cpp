/*
 * Holds the built-in attributes and character classes and lets a base world's record replace the
 * attribute names. Both tables are filled by Init and looked up by an index starting at 1, so that
 * 0 can mean "none". Read parses the rows aside, has the backup keep the current ones, and only
 * then copies the new ones in; this order is what lets a damaged record, or a load that fails
 * later, leave the old names in place. Write stores the rows for the base world alone and a zero
 * count for others.
 */
#include "world/AttributeTable.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Str.h"
#include "core/Text.h"
#include "world/World.h"

namespace {

struct AttributeDefault {
  const char* key;
  const char* longName;
  const char* shortName;
};

// Row order fixes the index: row 0 becomes entry 1, so "base_endurance" is attribute 3. Moving a
// row changes what an index means to callers.
const AttributeDefault kAttributeDefaults[CAttributeTable::kAttributeCount] = {
    {"base_strength", "Strength", "Str"},
    {"base_dexterity", "Dexterity", "Dex"},
    {"base_endurance", "Endurance", "End"},
    {"base_intelligence", "Intelligence", "Int"},
    {"base_personality", "Personality", "Per"},
};

struct CharClassDefault {
  const char* key;
  const char* displayName;
  const char* description;
  uint8_t skills[CCharClass::kClassSkillCount];
  int32_t value;
};

// Here too the row order sets the index, one higher than the row: "mage" in row 2 is class 3.
const CharClassDefault kCharClassDefaults[CCharClassTable::kClassCount] = {
    {"fighter", "Fighter", "fighter description", {3, 6, 4, 14, 1, 2}, 1},
    {"thief", "Thief", "thief description", {2, 5, 7, 17, 18, 19}, 1},
    {"mage", "Mage", "mage description", {2, 8, 9, 10, 13, 16}, 1},
    {"battlemage", "Battlemage", "battlemage description", {2, 5, 1, 10, 9, 11}, 1},
    {"ranger", "Ranger", "ranger description", {7, 2, 20, 8, 5, 16}, 1},
    {"priest", "Priest", "priest description", {2, 5, 8, 9, 16, 17}, 1},
};

// The copy is made before the old text is freed, so the value may be the very text being replaced.
void SetHeapText(char** text, const char* value) {
  char* copy = DuplicateText(value);
  FreeText(*text);
  *text = copy;
}

// One attribute entry in the stream's direction; false when the tag is wrong.
bool SerializeAttribute(CByteStream* stream, CAttribute* attribute) {
  // A wrong tag is remembered but the fields are still passed through; the caller must drop the
  // row when this returns false.
  bool ok = stream->Tag(CAttributeTable::kAttributeTag) != 0;
  stream->Object(&attribute->m_key);
  stream->CharStr(&attribute->m_longName);
  stream->CharStr(&attribute->m_shortName);
  return ok;
}

}  // namespace

bool IsBaseWorld(const CWorld* world) { return world && world->GetShortName().Equals("base"); }

CAttribute::CAttribute() : m_longName(nullptr), m_shortName(nullptr) {}

CAttribute::~CAttribute() {
  FreeText(m_longName);
  FreeText(m_shortName);
}

void CAttribute::Set(const char* key, const char* longName, const char* shortName) {
  m_key.SetName(key);
  SetHeapText(&m_longName, longName);
  SetHeapText(&m_shortName, shortName);
}

void CAttribute::CopyFrom(const CAttribute& other) {
  Set(other.m_key.GetName(), other.m_longName, other.m_shortName);
}

CAttributeTable::CAttributeTable() : m_game(nullptr) {}

void CAttributeTable::Init(CGame* game) {
  m_game = game;
  Reset();
}

// Entry 0 is left alone, since GetEntry never hands it out. The texts are replaced, so name
// pointers fetched earlier no longer hold.
void CAttributeTable::Reset() {
  for (int32_t i = 0; i < kAttributeCount; ++i) {
    const AttributeDefault& d = kAttributeDefaults[i];
    m_entries[i + 1].Set(d.key, d.longName, d.shortName);
  }
}

const CAttribute* CAttributeTable::GetEntry(int32_t index) const {
  return index >= 1 && index <= kAttributeCount ? &m_entries[index] : nullptr;
}

const char* CAttributeTable::GetName(int32_t index) const {
  const CAttribute* attribute = GetEntry(index);
  return attribute ? attribute->m_longName : nullptr;
}

// Each row is tested in full before the next, so a short name in row 1 wins over a key in row 2.
// With the built-in names, "str" misses the key and the long name of row 1, then matches "Str" and
// gives 1.
int32_t CAttributeTable::FindIndex(const char* text) const {
  if (!text) return 0;
  for (int32_t i = 1; i <= kAttributeCount; ++i) {
    const CAttribute& a = m_entries[i];
    if (a.m_key.HasName(text)) return i;
    if (a.m_longName && CompareTextNoCase(a.m_longName, text) == 0) return i;
    if (a.m_shortName && CompareTextNoCase(a.m_shortName, text) == 0) return i;
  }
  return 0;
}

bool CAttributeTable::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream,
                           int32_t /*version*/) {
  // The record is attached under the old counter value. The counter then moves on even if the
  // record is missing, unlike in Write, where a failed store leaves it.
  CAttachedRecord record(stream, database, *counter);
  *counter += 1;
  if (!record) return false;
  bool ok = stream->Tag(kTableTag) != 0;
  uint16_t n = 0;
  stream->U16(&n);
  // The table has five rows or none; any other count is damage.
  ok = ok && !stream->HasError() && (n == 0 || n == kAttributeCount);
  if (ok && n != 0) {
    // Parsed aside first, so that a damaged record changes nothing.
    CAttribute parsed[kAttributeCount];
    for (int32_t i = 0; ok && i < kAttributeCount; ++i) ok = SerializeAttribute(stream, &parsed[i]);
    // The backup has to be taken before the first row changes, and a failed Keep stops the copying
    // below. It starts at entry 1 because it covers exactly five rows.
    ok = ok && !stream->HasError() && m_backup.Keep(&m_entries[1]);
    for (int32_t i = 0; ok && i < kAttributeCount; ++i) m_entries[i + 1].CopyFrom(parsed[i]);
  }
  return ok;
}

bool CAttributeTable::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter,
                            CByteStream* stream, int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kTableTag);
  uint16_t n = IsBaseWorld(world) ? kAttributeCount : 0;
  stream->U16(&n);
  // The count is also the loop bound, so a world other than the base world stores just the tag and
  // a 0, which Read accepts as "no change".
  for (int32_t i = 1; i <= n; ++i) SerializeAttribute(stream, &m_entries[i]);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

CCharClass::CCharClass() : m_displayName(nullptr), m_description(nullptr), m_skills(), m_value(0) {}

CCharClass::~CCharClass() {
  FreeText(m_displayName);
  FreeText(m_description);
}

CCharClassTable::CCharClassTable() : m_game(nullptr) {}

// Calling this again is harmless to the old texts, as SetHeapText frees them while storing the new
// ones.
void CCharClassTable::Init(CGame* game) {
  m_game = game;
  for (int32_t i = 0; i < kClassCount; ++i) {
    const CharClassDefault& d = kCharClassDefaults[i];
    CCharClass& c = m_entries[i + 1];
    c.m_key.SetName(d.key);
    SetHeapText(&c.m_displayName, d.displayName);
    SetHeapText(&c.m_description, d.description);
    for (int32_t k = 0; k < CCharClass::kClassSkillCount; ++k) c.m_skills[k] = d.skills[k];
    c.m_value = d.value;
  }
}

const CCharClass* CCharClassTable::GetEntry(int32_t index) const {
  return index >= 1 && index <= kClassCount ? &m_entries[index] : nullptr;
}

const char* CCharClassTable::GetDisplayName(int32_t index) const {
  const CCharClass* c = GetEntry(index);
  // The text still belongs to the table, so callers must not free it.
  return c ? c->m_displayName : nullptr;
}
