/*
 * Keeps the names and texts of the six player races, starting from built-in names that a world's
 * record can replace. Read parses the rows aside, backs up the current ones and only then copies
 * the new ones in. Write stores the rows for the base world and a count of 0 for others. The table
 * counts its races from 1, while the defaults and the parsed rows count from 0.
 */
#include "world/RaceTable.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/World.h"

namespace {

struct RaceDefault {
  const char* key;
  const char* displayName;
};

const RaceDefault kRaceDefaults[CRaceTable::kRaceCount] = {
    {"base_creature", "Creature"}, {"base_rasvim", "Rasvim"}, {"base_etherim", "Etherim"},
    {"base_seiry", "Seiry"},       {"base_derth", "Derth"},   {"base_nogur", "Nogur"},
};

void SetHeapText(char** text, const char* value) {
  // The copy is made before the old text is freed, so value may be the very text being replaced.
  char* copy = DuplicateText(value);
  FreeText(*text);
  *text = copy;
}

// One race entry in the stream's direction; text 3 is left as it is for worlds older
// than it. False when the tag is wrong.
bool SerializeRace(CByteStream* stream, CRace* race, int32_t version) {
  // The fields still pass through after a wrong tag; Read acts on the result.
  bool ok = stream->Tag(CRaceTable::kRaceTag) != 0;
  stream->Object(&race->m_key);
  stream->Str(&race->m_displayName);
  stream->CharStr(&race->m_text1);
  stream->CharStr(&race->m_text2);
  // Version 51 has no text 3 and version 52 does. For version 51 the row keeps the text that Read
  // copied into it beforehand.
  if (version >= 52) stream->CharStr(&race->m_text3);
  return ok;
}

}  // namespace

CRace::CRace() : m_text1(nullptr), m_text2(nullptr), m_text3(nullptr) {}

CRace::~CRace() {
  FreeText(m_text1);
  FreeText(m_text2);
  FreeText(m_text3);
}

void CRace::CopyFrom(const CRace& other) {
  m_key.SetName(other.m_key.GetName());
  m_displayName = other.m_displayName;
  SetHeapText(&m_text1, other.m_text1);
  SetHeapText(&m_text2, other.m_text2);
  SetHeapText(&m_text3, other.m_text3);
}

CRaceTable::CRaceTable() : m_game(nullptr) {}

void CRaceTable::Init(CGame* game) {
  m_game = game;
  for (int32_t i = 0; i < kRaceCount; ++i) {
    // Default 0 goes to entry 1, so entry 0 stays as constructed.
    CRace& race = m_entries[i + 1];
    race.m_key.SetName(kRaceDefaults[i].key);
    race.m_displayName.Assign(kRaceDefaults[i].displayName);
    SetHeapText(&race.m_text1, nullptr);
    SetHeapText(&race.m_text2, nullptr);
    SetHeapText(&race.m_text3, nullptr);
  }
}

const CRace* CRaceTable::GetRace(int32_t index) const {
  return index >= 0 && index <= kRaceCount ? &m_entries[index] : nullptr;
}

const char* CRaceTable::GetRaceName(int32_t index) const {
  const CRace* race = GetRace(index);
  return race ? race->m_displayName.GetText() : nullptr;
}

bool CRaceTable::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  // The counter moves past the record even when it is missing.
  CAttachedRecord record(stream, database, *counter);
  *counter += 1;
  if (!record) return false;
  bool ok = stream->Tag(kTableTag) != 0;
  uint16_t n = 0;
  stream->U16(&n);
  // The table has six rows or none; any other count is damage.
  ok = ok && !stream->HasError() && (n == 0 || n == kRaceCount);
  if (ok && n != 0) {
    // Parsed aside first, over copies of the rows so that an older world keeps text 3;
    // a damaged record changes nothing.
    CRace parsed[kRaceCount];
    for (int32_t i = 0; ok && i < kRaceCount; ++i) {
      parsed[i].CopyFrom(m_entries[i + 1]);
      ok = SerializeRace(stream, &parsed[i], version);
    }
    // The backup is taken after all six rows have parsed and before the first is changed; if it
    // fails, the table stays as it was.
    ok = ok && !stream->HasError() && m_backup.Keep(&m_entries[1]);
    for (int32_t i = 0; ok && i < kRaceCount; ++i) m_entries[i + 1].CopyFrom(parsed[i]);
  }
  return ok;
}

bool CRaceTable::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                       int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kTableTag);
  // Other worlds still store a record, so the counter advances by one for every world.
  uint16_t n = IsBaseWorld(world) ? kRaceCount : 0;
  stream->U16(&n);
  for (int32_t i = 1; i <= n; ++i) SerializeRace(stream, &m_entries[i], CWorld::kVersion);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}
