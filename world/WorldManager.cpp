/*
 * Keeps the loaded worlds and, separately, a growable array of directory rows. Rows cannot be
 * copy-constructed, so adding, shifting and blanking them goes through Assign. Look-ups across
 * worlds walk the list in order and stop at the first match, so an earlier world hides a later one
 * with the same name. The manager owns its worlds: pointers it handed out dangle after
 * DeleteAllWorlds, which its destructor also runs.
 */
#include "world/WorldManager.h"

#include <new>

#include "core/Text.h"
#include "world/Map.h"
#include "world/World.h"

CWorldDirEntry::CWorldDirEntry() : m_value(0), m_active(1), m_edition(0), m_third(1) {}

void CWorldDirEntry::Assign(const CWorldDirEntry& other) {
  m_databaseName = other.m_databaseName;
  m_title = other.m_title;
  m_worldId = other.m_worldId;
  m_value = other.m_value;
  m_active = other.m_active;
  m_edition = other.m_edition;
  m_third = other.m_third;
}

// A step below 1 becomes 1, since growth by zero would never make room. If the allocation fails,
// the capacity stays 0 and the next AddEntry tries again.
CWorldDirectory::CWorldDirectory(int32_t step)
    : m_step(step > 0 ? step : 1), m_count(0), m_capacity(0), m_entries(nullptr) {
  m_entries = new (std::nothrow) CWorldDirEntry[m_step];
  if (m_entries) m_capacity = m_step;
}

CWorldDirectory::~CWorldDirectory() { delete[] m_entries; }

// The bound is the capacity, not the count, and the count stays unchanged.
void CWorldDirectory::SetEntry(int32_t index, const CWorldDirEntry& entry) {
  if (index < 0 || index >= m_capacity) return;
  m_entries[index].Assign(entry);
}

bool CWorldDirectory::AddEntry(const CWorldDirEntry& entry) {
  if (m_count >= m_capacity) {
    // With step 4, a fifth entry moves the rows to an array of 8, so pointers from GetEntry do not
    // survive growth.
    CWorldDirEntry* grown = new (std::nothrow) CWorldDirEntry[m_capacity + m_step];
    if (!grown) return false;
    for (int32_t i = 0; i < m_count; ++i) grown[i].Assign(m_entries[i]);
    delete[] m_entries;
    m_entries = grown;
    m_capacity += m_step;
  }
  m_entries[m_count++].Assign(entry);
  return true;
}

void CWorldDirectory::RemoveEntry(int32_t index) {
  if (index < 0 || index >= m_count) return;
  for (int32_t i = index; i + 1 < m_count; ++i) m_entries[i].Assign(m_entries[i + 1]);
  // Blanks the vacated last slot, which GetEntry can still reach.
  m_entries[--m_count].Assign(CWorldDirEntry());
}

CWorldDirEntry* CWorldDirectory::GetEntry(int32_t index) const {
  return index >= 0 && index < m_capacity ? &m_entries[index] : nullptr;
}

void CWorldDirectory::Clear() {
  delete[] m_entries;
  m_entries = new (std::nothrow) CWorldDirEntry[m_step];
  m_capacity = m_entries ? m_step : 0;
  m_count = 0;
}

CWorldManager::CWorldManager() : m_game(nullptr), m_worlds(4), m_directory(4) {}

CWorldManager::~CWorldManager() { DeleteAllWorlds(); }

CWorld* CWorldManager::NewWorld() {
  CWorld* world = new CWorld;
  world->SetGame(m_game);
  if (m_worlds.Add(world) < 0) return nullptr;
  return world;
}

CWorld* CWorldManager::FindWorld(const char* id) const {
  if (!id) return nullptr;
  // Four characters and the terminator: "abcdef" is looked up as "abcd".
  char shortId[5];
  CopyTextN(shortId, id, 4);
  for (int32_t i = 0; i < m_worlds.GetCount(); ++i) {
    CWorld* world = m_worlds.GetAt(i);
    if (world->GetShortName().Equals(shortId)) return world;
  }
  return nullptr;
}

CMap* CWorldManager::FindMap(const char* name) const {
  for (int32_t i = 0; i < m_worlds.GetCount(); ++i) {
    CMap* map = m_worlds.GetAt(i)->FindMap(name);
    if (map) return map;
  }
  return nullptr;
}

void CWorldManager::ClearObjectFlags() {
  for (int32_t i = 0; i < m_worlds.GetCount(); ++i) m_worlds.GetAt(i)->ClearObjectFlags();
}

void CWorldManager::OnPackEntry(int32_t /*pack*/, CControl* /*list*/) {}

CWorld* CWorldManager::GetWorld(int32_t index) const { return m_worlds.GetAt(index); }

void CWorldManager::DeleteAllWorlds() {
  while (m_worlds.GetCount()) delete m_worlds.RemoveAt(0);
}
