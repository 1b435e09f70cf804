#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Str.h"

class CControl;
class CGame;
class CMap;
class CWorld;

// One installed world database as the additional-worlds screen lists it.
class CWorldDirEntry {
 public:
  CWorldDirEntry();
  CWorldDirEntry(const CWorldDirEntry&) = delete;
  CWorldDirEntry& operator=(const CWorldDirEntry&) = delete;
  void Assign(const CWorldDirEntry& other);

  CStr m_databaseName;
  CStr m_title;
  CStr m_worldId;
  int32_t m_value;
  uint8_t m_active;
  uint8_t m_edition;
  uint8_t m_third;
};

class CWorldDirectory {
 public:
  explicit CWorldDirectory(int32_t step = 4);
  ~CWorldDirectory();
  CWorldDirectory(const CWorldDirectory&) = delete;
  CWorldDirectory& operator=(const CWorldDirectory&) = delete;

  // Replaces entry index (below the capacity) by a copy.
  void SetEntry(int32_t index, const CWorldDirEntry& entry);
  // A copy at the end, growing by the step; false when memory runs out.
  bool AddEntry(const CWorldDirEntry& entry);
  // The later entries move up by one.
  void RemoveEntry(int32_t index);
  void Clear();
  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  CWorldDirEntry* GetEntry(int32_t index) const;

 private:
  int32_t m_step;
  int32_t m_count;
  int32_t m_capacity;
  CWorldDirEntry* m_entries;
};

// The loaded worlds and the look-ups that span them.
class CWorldManager {
 public:
  CWorldManager();
  ~CWorldManager();
  CWorldManager(const CWorldManager&) = delete;
  CWorldManager& operator=(const CWorldManager&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  CWorld* NewWorld();
  // The first world whose short name equals the id's first four characters.
  CWorld* FindWorld(const char* id) const;
  CMap* FindMap(const char* name) const;
  // The daily reset: clears the top flag bit of every placed object of every map of
  // every loaded world.
  void ClearObjectFlags();
  // The scripts' hook for an add-on pack entry (pack 1 to 3, the list control or null);
  // this program has no add-on packs, so it does nothing.
  void OnPackEntry(int32_t pack, CControl* list);
  void DeleteAllWorlds();
  int32_t GetCount() const { return m_worlds.GetCount(); }
  CWorld* GetWorld(int32_t index) const;
  CWorldDirectory& GetDirectory() { return m_directory; }

 private:
  CGame* m_game;
  TPointerList<CWorld> m_worlds;
  CWorldDirectory m_directory;
};
