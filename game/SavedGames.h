#pragma once

#include <cstdint>
#include <vector>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "core/Str.h"
#include "world/SavedGameServices.h"

class CByteStream;
class CGame;
class CLoadProgress;
class CMap;
class CPdbDatabase;
class CPdbWriter;
class CSavedGamePart;
class CWorld;
struct CPdbRecord;

// One entry of a saved game's name table: a name, the record it stands for (null when
// no loaded world has it) and its index.
class CSavedGameName : public CNamedObject {
 public:
  void* m_record = nullptr;
  uint16_t m_index = 0;
};

// Item types, monster types or spells as small indexes inside one saved game. Entry 0
// has no name and no record; real entries start at 1.
class CSavedGameNameTable {
 public:
  // The most entries a table holds: its count is written in 16 bits.
  static constexpr uint32_t kMaxEntries = 0xFFFF;

  CSavedGameNameTable();
  // Only the empty entry 0.
  void Reset();
  // The index of the entry of that name, a new entry with the record when there is
  // none; 0 for no name, and 0 with the overflow mark set when the table is full.
  uint16_t IndexOf(const char* name, void* record);
  // The same with the record found by name only when the name is new.
  using CRecordFinder = void* (*)(CGame* game, const char* name);
  uint16_t IndexOf(const char* name, CGame* game, CRecordFinder find);
  void* GetRecord(uint16_t index) const;
  uint16_t GetCount() const { return m_entries.GetCount(); }
  const char* GetName(uint16_t index) const;
  bool HasOverflowed() const { return m_overflowed; }
  void Write(CByteStream* stream);
  // Replaces the entries with the names of the record, each resolved by the finder;
  // false when the record ends early or holds more entries than a table can.
  bool Read(CByteStream* stream, CGame* game, CRecordFinder find);

 private:
  // No entries at all, not even entry 0.
  void Clear();
  CSavedGameName* Find(const char* name) const;
  void AddToIndex(CSavedGameName* entry);

  TPointerList<CSavedGameName> m_entries;
  // Entries by a hash of their names: a save meets a name many times.
  static constexpr uint16_t kBuckets = 1024;
  std::vector<CSavedGameName*> m_byName[kBuckets];
  // The entries last found by the address of the text asked for (the records pass
  // their types' own names), each checked against the text before it is used.
  static constexpr uint16_t kRecent = 64;
  struct Recent {
    const char* text;
    CSavedGameName* entry;
  };
  mutable Recent m_recent[kRecent];
  bool m_overflowed;
};

// The header of one slot as the save and load screen shows it; the caller owns it.
class CSavedGameInfo {
 public:
  CSavedGameInfo();
  ~CSavedGameInfo();
  CSavedGameInfo(const CSavedGameInfo&) = delete;
  CSavedGameInfo& operator=(const CSavedGameInfo&) = delete;

  uint8_t m_version;
  uint32_t m_slot;
  CStr m_title;
  CStr m_time;
  CPdbDatabase* m_database;  // owned, open
  CPdbRecord* m_record;      // owned, record 3000 as read
  // 80 x 50 RGB565 pixels, two bytes each, low byte first; owned.
  uint8_t* m_thumbnail;
  uint16_t m_width;
  uint16_t m_height;
};

// Saved games: one database per slot ("DunmarchSave<slot>.pdb" in the module folder,
// type and creator "Dnsv"), and the name tables that the state records use while a game
// is saved or loaded.
class CSavedGames : public CSavedGameServices {
 public:
  static constexpr int32_t kVersion = 121;
  static constexpr uint16_t kHeaderRecord = 3000;
  static constexpr uint16_t kWorldsRecord = 3001;
  static constexpr uint16_t kVariablesRecord = 3002;
  static constexpr uint16_t kPlayerRecord = 3003;
  static constexpr uint16_t kViewRecord = 3004;
  static constexpr uint16_t kPlayerScreenRecord = 3005;
  static constexpr uint16_t kNameTablesRecord = 3006;
  static constexpr uint16_t kFirstWorldStateRecord = 3010;
  static constexpr uint16_t kThumbnailBytes = 8000;
  // Every record is built in a buffer of this size; one that does not fit fails the save.
  static constexpr int32_t kRecordBufferSize = 64000;

  CSavedGames();
  ~CSavedGames() override;
  CSavedGames(const CSavedGames&) = delete;
  CSavedGames& operator=(const CSavedGames&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  // The owner of record 3003, 3004 or 3005; without one the record is written empty
  // and read as nothing. False for another id.
  bool RegisterPart(uint16_t recordId, CSavedGamePart* part);

  // 1 when the slot's file was written whole; 0 leaves the previous file untouched.
  int32_t SaveGame(uint32_t slot);
  // 1 when the slot was read whole. 0 when the file, one of its records, a count or an
  // index is missing or damaged, or the game it holds has no place to start: the running
  // game is then exactly as before.
  int32_t LoadGame(uint32_t slot, CLoadProgress* progress);
  // Null for a missing file, another type or creator, a missing or malformed header.
  CSavedGameInfo* ReadSlotInfo(uint32_t slot);
  // 1 when the slot's file is gone.
  int32_t DeleteSlot(uint32_t slot);
  // Deletes a database of the module folder (".pdb" added unless present); a name that
  // reaches out of the folder is refused (0).
  int32_t DeleteDatabase(const char* name);
  void ShowLoadingText(CLoadProgress* progress);

  uint16_t IndexOfItemType(CItemType* type);
  uint16_t IndexOfMonsterType(CMonsterType* type);
  uint16_t IndexOfSpell(const CSpell* spell) override;
  uint16_t IndexOfItemTypeName(const char* name) override;
  uint16_t IndexOfMonsterTypeName(const char* name) override;
  CItemType* GetItemType(uint16_t index) override;
  CMonsterType* GetMonsterType(uint16_t index) override;
  CSpell* GetSpell(uint16_t index) override;
  void ResetNameTables();
  // Record 3006: tag 'U', then each table's count and names from entry 0 on.
  void WriteNameTables(CByteStream* stream);
  bool ReadNameTables(CByteStream* stream);
  const CSavedGameNameTable& GetItemTypeTable() const { return m_itemTypes; }
  const CSavedGameNameTable& GetMonsterTypeTable() const { return m_monsterTypes; }
  const CSavedGameNameTable& GetSpellTable() const { return m_spells; }
  // Every record of the running game into the writer, in the file's order; false when
  // one does not fit.
  bool WriteGame(CPdbWriter* writer);

 private:
  struct Destination;
  // Reads a saved game into the running game; with a destination, its world and map
  // become current at the end. False on the first record that is missing or damaged.
  bool ReadGame(CPdbDatabase* database, CLoadProgress* progress, Destination* destination);
  bool ReadWorlds(CPdbDatabase* database, int32_t version, Destination* destination);
  // Where a loaded game goes: its own world and map, or else the start map of "base".
  bool FindDestination(const CStr& worldName, const CStr& mapName, uint8_t variant, Destination* out) const;
  void EnterDestination(const Destination& destination);
  CMap* GetCurrentMap() const;
  CSavedGamePart* GetPart(uint16_t recordId) const;
  uint8_t* GetRecordBuffer();

  CGame* m_game;
  CSavedGameNameTable m_itemTypes;
  CSavedGameNameTable m_monsterTypes;
  CSavedGameNameTable m_spells;
  static constexpr int32_t kPartCount = 3;
  CSavedGamePart* m_parts[kPartCount];
  // The records' building buffer, made at the first save.
  uint8_t* m_recordBuffer;
};

// The slot's database name, "DunmarchSave<slot>".
void SavedGameName(uint32_t slot, CStr* out);
