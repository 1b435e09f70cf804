/*
 * Holds the twenty skills and turns skill values into experience. Init or Reset fills the table
 * from built-in defaults, after which Read may replace the skills from a world's record; the
 * experience thresholds are not part of that record. Entries are numbered from 1, so that index 0
 * can mean no skill in lookups. Every row owns its texts, which is why rows are copied through
 * CopyFrom.
 */
#include "world/SkillTable.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/World.h"

namespace {

struct SkillDefault {
  const char* key;
  const char* displayName;
  const char* shortName;
  const char* abbreviation;
  uint8_t attribute;
  uint8_t secondValue;
};

// The position sets the skill's index: row 0, Block, becomes entry 1. Reordering rows would change
// what an index means to GetEntry and FindIndex.
const SkillDefault kSkillDefaults[CSkillTable::kSkillCount] = {
    {"base_block", "Block", "Block", "Block", 2, 9},
    {"base_lightweapon", "Light Weapon", "Light Weapon", "Light Weap", 2, 8},
    {"base_heavyweapon", "Heavy Weapon", "Heavy Weap", "Heavy W", 1, 9},
    {"base_dualwield", "Dual Wield", "Dual Wield", "Dual Wield", 2, 10},
    {"base_lightarmor", "Light Armor", "Light Armor", "Light Arm", 2, 9},
    {"base_heavyarmor", "Heavy Armor", "Heavy Armor", "Heavy Arm", 3, 9},
    {"base_accuracy", "Accuracy", "Accuracy", "Accuracy", 2, 10},
    {"base_healmagic", "Heal Magic", "Heal Magic", "Heal Magic", 4, 11},
    {"base_protectionmagic", "Protection Magic", "Prot. Magic", "Prot. Magic", 4, 11},
    {"base_attackmagic", "Attack Magic", "Attack Magic", "Attack M", 4, 11},
    {"base_mindmagic", "Mind Magic", "Mind Magic", "Mind Magic", 5, 11},
    {"base_undeadmagic", "Undead Magic", "Undead Magic", "Undead M", 4, 11},
    {"base_environmagic", "Environment Magic", "Env. Magic", "Env. Magic", 4, 11},
    {"base_repair", "Repair", "Repair", "Repair", 2, 9},
    {"base_mercantile", "Mercantile", "Mercantile", "Mercantile", 5, 9},
    {"base_alchemy", "Alchemy", "Alchemy", "Alchemy", 4, 10},
    {"base_persuade", "Persuade", "Persuade", "Persuade", 5, 10},
    {"base_lockpick", "Lockpick", "Lockpick", "Lockpick", 2, 9},
    {"base_disarm", "Disarm", "Disarm", "Disarm", 4, 9},
    {"base_stealth", "Stealth", "Stealth", "Stealth", 2, 9},
};

// Experience for the skill values 0, 10, ..., 100.
const int32_t kThresholds[CSkillTable::kThresholdCount] = {50,  100, 200,  300,  450, 600,
                                                           800, 1100, 1500, 2000, 3000};

// The copy is made before the old text is freed, so the value may be the very text being replaced.
void SetHeapText(char** text, const char* value) {
  char* copy = DuplicateText(value);
  FreeText(*text);
  *text = copy;
}

// One skill entry in the stream's direction; fields newer than the version are left
// as they are. False when the tag is wrong.
bool SerializeSkill(CByteStream* stream, CSkill* skill, int32_t version) {
  // A wrong tag does not stop the remaining fields from being passed through; the caller must look
  // at the result. As an example of the version tests, version 80 has the short name but no
  // abbreviation, second value or m_text4.
  bool ok = stream->Tag(CSkillTable::kSkillTag) != 0;
  stream->Object(&skill->m_key);
  stream->CharStr(&skill->m_displayName);
  if (version >= 74) stream->CharStr(&skill->m_shortName);
  if (version >= 110) stream->CharStr(&skill->m_abbreviation);
  stream->U8(&skill->m_attribute);
  if (version >= 83) stream->U8(&skill->m_secondValue);
  if (version >= 86) stream->CharStr(&skill->m_text4);
  return ok;
}

}  // namespace

// Entry 0 keeps these values, since Reset and Read write only from entry 1 on.
CSkill::CSkill()
    : m_displayName(nullptr),
      m_shortName(nullptr),
      m_abbreviation(nullptr),
      m_text4(nullptr),
      m_attribute(1),
      m_secondValue(10) {}

CSkill::~CSkill() {
  FreeText(m_displayName);
  FreeText(m_shortName);
  FreeText(m_abbreviation);
  FreeText(m_text4);
}

// Copies the texts themselves, as both destructors free theirs and a shared pointer would be freed
// twice.
void CSkill::CopyFrom(const CSkill& other) {
  m_key.SetName(other.m_key.GetName());
  SetHeapText(&m_displayName, other.m_displayName);
  SetHeapText(&m_shortName, other.m_shortName);
  SetHeapText(&m_abbreviation, other.m_abbreviation);
  SetHeapText(&m_text4, other.m_text4);
  m_attribute = other.m_attribute;
  m_secondValue = other.m_secondValue;
}

// The thresholds are all 0 until Init or Reset has run.
CSkillTable::CSkillTable() : m_game(nullptr), m_thresholds() {}

void CSkillTable::Init(CGame* game) {
  m_game = game;
  Reset();
}

void CSkillTable::Reset() {
  for (int32_t i = 0; i < kSkillCount; ++i) {
    const SkillDefault& d = kSkillDefaults[i];
    CSkill& skill = m_entries[i + 1];
    skill.m_key.SetName(d.key);
    SetHeapText(&skill.m_displayName, d.displayName);
    SetHeapText(&skill.m_shortName, d.shortName);
    SetHeapText(&skill.m_abbreviation, d.abbreviation);
    // The defaults have no such text, so one left by an earlier Read is dropped.
    SetHeapText(&skill.m_text4, nullptr);
    skill.m_attribute = d.attribute;
    skill.m_secondValue = d.secondValue;
  }
  for (int32_t i = 0; i < kThresholdCount; ++i) m_thresholds[i] = kThresholds[i];
}

// Index 0 is valid and gives the empty entry, whose names are null; callers must expect a null
// name as well as a null entry.
const CSkill* CSkillTable::GetEntry(int32_t index) const {
  return index >= 0 && index <= kSkillCount ? &m_entries[index] : nullptr;
}

const char* CSkillTable::GetName(int32_t index) const {
  const CSkill* skill = GetEntry(index);
  return skill ? skill->m_displayName : nullptr;
}

const char* CSkillTable::GetShortName(int32_t index) const {
  const CSkill* skill = GetEntry(index);
  return skill ? skill->m_shortName : nullptr;
}

// The hash is computed once for all keys. Both tests are made row by row, so an earlier skill's
// display name wins over a later skill's key.
int32_t CSkillTable::FindIndex(const char* text) const {
  if (!text) return 0;
  uint16_t hash = HashName(text);
  for (int32_t i = 1; i <= kSkillCount; ++i) {
    const CSkill& skill = m_entries[i];
    if (skill.m_key.Matches(text, hash)) return i;
    if (skill.m_displayName && CompareTextNoCase(skill.m_displayName, text) == 0) return i;
  }
  return 0;
}

int32_t CSkillTable::GetLevelThreshold(int32_t value) const {
  if (value < 0) value = 0;
  int32_t step = value / 10;
  // The table ends at value 100; there is no entry after the last to interpolate to.
  if (step >= kThresholdCount - 1) return m_thresholds[kThresholdCount - 1];
  // Value 37 gives step 3, low 300 and next 450: 300 + 7 * 150 / 10 = 405. The test above
  // guarantees that step + 1 is inside the table.
  int32_t low = m_thresholds[step];
  return low + (value % 10) * (m_thresholds[step + 1] - low) / 10;
}

bool CSkillTable::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  // The counter moves on even when the record is missing or refused, so it then stands at the next
  // record.
  CAttachedRecord record(stream, database, *counter);
  *counter += 1;
  if (!record) return false;
  bool ok = stream->Tag(kTableTag) != 0;
  uint16_t n = 0;
  stream->U16(&n);
  // The table has twenty rows or none; any other count is damage.
  ok = ok && !stream->HasError() && (n == 0 || n == kSkillCount);
  if (ok && n != 0) {
    // Parsed aside first, over copies of the rows so that fields an older world does
    // not store keep their values; a damaged record changes nothing.
    CSkill parsed[kSkillCount];
    for (int32_t i = 0; ok && i < kSkillCount; ++i) {
      parsed[i].CopyFrom(m_entries[i + 1]);
      // The attribute must be an id from 1 to kAttributeCount; a row outside that refuses the
      // whole record.
      ok = SerializeSkill(stream, &parsed[i], version) && !stream->HasError() &&
           parsed[i].m_attribute >= 1 && parsed[i].m_attribute <= CAttributeTable::kAttributeCount;
    }
    // Must come before the loop below, which overwrites the old rows. If Keep fails, the table
    // stays as it was.
    ok = ok && m_backup.Keep(&m_entries[1]);
    for (int32_t i = 0; ok && i < kSkillCount; ++i) m_entries[i + 1].CopyFrom(parsed[i]);
  }
  return ok;
}

bool CSkillTable::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                        int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kTableTag);
  // Other worlds still write a record, with count 0, which Read accepts as no change.
  uint16_t n = IsBaseWorld(world) ? kSkillCount : 0;
  stream->U16(&n);
  for (int32_t i = 1; i <= n; ++i) SerializeSkill(stream, &m_entries[i], CWorld::kVersion);
  // Unlike in Read, the counter advances only once the record is stored.
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}
