// The saved game's own records: the name tables (3006) and the entries behind them.
#include <algorithm>

#include "core/ByteStream.h"
#include "game/Game.h"
#include "game/SavedGames.h"

namespace {

// Lets the rest of a saved game refer to item types, monster types and spells by a 16-bit index
// instead of by name. While a game is written, IndexOf hands out indices as names turn up, so the
// tables are stored after the records that use them. Loading goes the other way: the tables are
// read first, each name is looked up in the running game, and later records turn their indices
// into pointers.
constexpr uint8_t kNameTablesTag = 0x55;  // 'U'
// The least bytes an entry takes: its name's terminator.
constexpr int32_t kMinEntryBytes = 1;

// The bucket of a name: the names of a save often differ in a few digits only, which
// the 16-bit name hash hardly spreads.
uint32_t BucketOf(const char* name, uint32_t buckets) {
  // FNV-1a. The hash only picks a bucket in memory and is not written to the save.
  uint32_t h = 2166136261u;
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
  return h % buckets;
}

void* FindItemType(CGame* game, const char* name) { return game->m_itemDatabase.FindItemType(name); }
void* FindMonsterType(CGame* game, const char* name) { return game->m_monsterCatalogue.FindType(name); }
void* FindSpell(CGame* game, const char* name) { return game->m_spellList.FindSpell(name); }

}  // namespace

CSavedGameNameTable::CSavedGameNameTable() : m_entries(4), m_recent(), m_overflowed(false) { Reset(); }

// Leaves the table without its entry 0, so Reset or Read must follow. The buckets and recent slots
// point at the list's entries and have to be emptied with it.
void CSavedGameNameTable::Clear() {
  m_entries.DeleteAll();
  for (std::vector<CSavedGameName*>& bucket : m_byName) bucket.clear();
  for (Recent& recent : m_recent) recent = {nullptr, nullptr};
  m_overflowed = false;
}

void CSavedGameNameTable::Reset() {
  Clear();
  // The nameless entry takes index 0, so the first real name gets 1 and 0 can mean none.
  m_entries.Add(new CSavedGameName);
}

CSavedGameName* CSavedGameNameTable::Find(const char* name) const {
  Recent& recent = m_recent[(reinterpret_cast<uintptr_t>(name) >> 3) % kRecent];
  // The slot is keyed by the text's address, and that memory may hold another name by now, so the
  // name is compared too.
  if (recent.text == name && recent.entry->HasName(name)) return recent.entry;
  for (CSavedGameName* entry : m_byName[BucketOf(name, kBuckets)]) {
    if (entry->HasName(name)) {
      recent = {name, entry};
      return entry;
    }
  }
  return nullptr;
}

void CSavedGameNameTable::AddToIndex(CSavedGameName* entry) {
  if (entry->GetName()) m_byName[BucketOf(entry->GetName(), kBuckets)].push_back(entry);
}

// Returns 0 for a null or empty name and also when the table is full; the overflow flag tells
// these apart, and WriteGame fails on it.
uint16_t CSavedGameNameTable::IndexOf(const char* name, void* record) {
  if (!name || !*name) return 0;
  if (CSavedGameName* entry = Find(name)) return entry->m_index;
  if (m_entries.GetCount() >= kMaxEntries) {
    m_overflowed = true;
    return 0;
  }
  // The list's step is small: it grows by doubling, as a save can meet many names.
  const uint32_t count = m_entries.GetCount();
  // With 8 entries this asks for room for 8 more, with 16 for 16 more, but not beyond kMaxEntries.
  if (count >= 8 && (count & (count - 1)) == 0) m_entries.GrowToHold(std::min(count, kMaxEntries - count));
  CSavedGameName* entry = new CSavedGameName;
  entry->SetName(name);
  entry->m_record = record;
  entry->m_index = m_entries.GetCount();
  if (m_entries.Add(entry) < 0) {
    m_overflowed = true;
    return 0;
  }
  AddToIndex(entry);
  return entry->m_index;
}

// Runs the finder only for a name new to the table. A name it cannot find still gets an index,
// with a null record.
uint16_t CSavedGameNameTable::IndexOf(const char* name, CGame* game, CRecordFinder find) {
  if (!name || !*name) return 0;
  if (CSavedGameName* entry = Find(name)) return entry->m_index;
  return IndexOf(name, find(game, name));
}

void* CSavedGameNameTable::GetRecord(uint16_t index) const {
  return index < m_entries.GetCount() ? m_entries.GetAt(index)->m_record : nullptr;
}

const char* CSavedGameNameTable::GetName(uint16_t index) const {
  return index < m_entries.GetCount() ? m_entries.GetAt(index)->GetName() : nullptr;
}

void CSavedGameNameTable::Write(CByteStream* stream) {
  uint16_t n = m_entries.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) stream->Object(m_entries.GetAt(i));
}

bool CSavedGameNameTable::Read(CByteStream* stream, CGame* game, CRecordFinder find) {
  Clear();
  uint16_t n = 0;
  stream->U16(&n);
  // Checking the count against the bytes left keeps a damaged count from causing a large
  // allocation.
  if (stream->HasError() || !stream->CanHold(n, kMinEntryBytes) || !m_entries.GrowToHold(n)) return false;
  for (uint16_t i = 0; i < n; ++i) {
    CSavedGameName* entry = new CSavedGameName;
    stream->Object(entry);
    // The index is the position in the stream, so a name the game no longer knows keeps its place
    // with a null record.
    entry->m_index = i;
    // Entry 0 stands for none, whatever name it carries.
    if (i > 0 && entry->GetName()) entry->m_record = find(game, entry->GetName());
    // Until Add succeeds the list does not own the entry, so it is deleted here.
    if (stream->HasError() || m_entries.Add(entry) < 0) {
      delete entry;
      return false;
    }
    AddToIndex(entry);
  }
  // A table always has its entry 0.
  if (n == 0) m_entries.Add(new CSavedGameName);
  return true;
}

void CSavedGames::ResetNameTables() {
  m_itemTypes.Reset();
  m_monsterTypes.Reset();
  m_spells.Reset();
}

// ReadNameTables must keep this same order of tables.
void CSavedGames::WriteNameTables(CByteStream* stream) {
  stream->Tag(kNameTablesTag);
  m_itemTypes.Write(stream);
  m_monsterTypes.Write(stream);
  m_spells.Write(stream);
}

bool CSavedGames::ReadNameTables(CByteStream* stream) {
  stream->Tag(kNameTablesTag);  // a mismatch is not acted on
  return m_itemTypes.Read(stream, m_game, FindItemType) && m_monsterTypes.Read(stream, m_game, FindMonsterType) &&
         m_spells.Read(stream, m_game, FindSpell);
}

uint16_t CSavedGames::IndexOfItemType(CItemType* type) {
  return type ? m_itemTypes.IndexOf(type->GetName(), type) : 0;
}

uint16_t CSavedGames::IndexOfMonsterType(CMonsterType* type) {
  return type ? m_monsterTypes.IndexOf(type->GetName(), type) : 0;
}

uint16_t CSavedGames::IndexOfSpell(const CSpell* spell) {
  return spell ? m_spells.IndexOf(spell->GetName(), const_cast<CSpell*>(spell)) : 0;
}

uint16_t CSavedGames::IndexOfItemTypeName(const char* name) { return m_itemTypes.IndexOf(name, m_game, FindItemType); }

uint16_t CSavedGames::IndexOfMonsterTypeName(const char* name) {
  return m_monsterTypes.IndexOf(name, m_game, FindMonsterType);
}

CItemType* CSavedGames::GetItemType(uint16_t index) { return static_cast<CItemType*>(m_itemTypes.GetRecord(index)); }

CMonsterType* CSavedGames::GetMonsterType(uint16_t index) {
  return static_cast<CMonsterType*>(m_monsterTypes.GetRecord(index));
}

CSpell* CSavedGames::GetSpell(uint16_t index) { return static_cast<CSpell*>(m_spells.GetRecord(index)); }
