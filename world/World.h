#pragma once

#include <cstdint>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/PointerList.h"
#include "core/Str.h"

class CByteStream;
class CGame;
class CItemType;
class CMap;
class CMapObject;
class CMonster;
class CMonsterType;
class CPalette;
class CPdbDatabase;
class CPdbWriter;
class CPicture;
class CPlacedObject;
class CSavedGameServices;
class CWorld;

// What a component of the world's load and save works with. The record-id counter is
// 32-bit so that running past the last 16-bit id is caught instead of wrapping.
struct CWorldIo {
  CWorld* world;
  CGame* game;
  CPdbDatabase* database;  // when reading
  CPdbWriter* writer;      // when writing
  uint32_t* counter;
  CByteStream* stream;
  int32_t version;
};

// One row of the fixed component order; false from either function fails the load or
// the save. Reading honours the version range; writing always writes (when it can).
struct CWorldComponent {
  const char* name;
  bool (*read)(const CWorldIo& io);
  bool (*write)(const CWorldIo& io);
  int32_t minReadVersion;
  int32_t maxReadVersion;
};

// The components in their fixed order, ending before the map list.
const CWorldComponent* GetWorldComponents(int32_t* count);

// One world database: its identity, maps and position in the global map grid.
class CWorld {
 public:
  static constexpr int32_t kVersion = kVersionWorld;
  static constexpr uint16_t kHeaderRecordId = 3999;
  static constexpr uint16_t kFirstComponentId = 4000;
  // Each map spans this many cells of the global grid.
  static constexpr int32_t kMapSpan = 21;

  CWorld();
  ~CWorld();
  CWorld(const CWorld&) = delete;
  CWorld& operator=(const CWorld&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  CGame* GetGame() const { return m_game; }

  // 1 when the whole world was read; 0 leaves the game context's catalogues and this
  // world as they were before.
  int32_t Load(CPdbDatabase* database);
  // After a load that failed on the file: the part that failed (a name of the component
  // table, or "header", "map list" or "map bodies") and the id of the record it was
  // reading, else the first id of that part. Null and kNoRecordId otherwise.
  const char* GetLoadFailureComponent() const { return m_loadFailureComponent; }
  uint32_t GetLoadFailureRecordId() const { return m_loadFailureRecordId; }
  static constexpr uint32_t kNoRecordId = CByteStream::kNoRecordId;
  // 1 when every record was built and handed to the writer.
  int32_t Save(CPdbWriter* writer);

  const CStr& GetName() const { return m_name; }
  const CStr& GetShortName() const { return m_shortName; }
  const CStr& GetPicturePrefix() const { return m_picturePrefix; }
  uint16_t GetPrefixHash() const { return m_prefixHash; }
  const CStr& GetDatabaseName() const { return m_databaseName; }
  // Sets the short name, the picture prefix (short name and "_") and its hash.
  void SetShortName(const char* shortName);

  CMap* FindMap(const char* name) const;
  CMap* FindMapAt(uint32_t x, uint32_t y) const;
  CMap* FindNeighbourMap(int32_t dx, int32_t dy) const;
  void SetCurrentMap(CMap* map) { m_currentMap = map; }
  void SetGlobalPosition(const CMap* map, int32_t lx, int32_t ly, uint32_t minutes);
  void GetCurrentMapGrid(int32_t* x, int32_t* y) const;
  // The column and row numbers in a map's name; false when the name does not carry them.
  bool ParseMapNumbers(const char* mapName, int32_t* x, int32_t* y) const;
  void DeleteAllMaps() {
    m_maps.DeleteAll();
    m_currentMap = nullptr;
  }

  // The first placed object of that name on the maps in list order, with its map; both
  // null when none.
  CPlacedObject* FindObjectInstance(const char* name, CMap** map) const;
  // Likewise with the monster bound to it; when none, the out map is left as it was.
  CPlacedObject* FindInstanceAndMonster(const char* name, CMonster** monster, CMap** map) const;
  void ClearObjectFlags();

  // Name tables. Reading replaces a table with the rows its names find (null for a
  // name no row has); false when the record is missing or malformed. Writing numbers
  // the rows the world uses and writes their names; each table takes one record id.
  bool ReadNameTables(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  bool ReadNameTableE(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  bool WriteNameTables(CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);
  bool WriteNameTableE(CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);
  // Use counts of every row, then new indexes 1, 2, ... in catalogue order for the rows
  // the world uses (0 for the others); the number of rows numbered.
  uint16_t NumberObjectUses();
  uint16_t NumberItemTypeUses();
  uint16_t NumberMonsterTypeUses();
  uint16_t NumberPaletteUses();
  // The row of a table index; null for 0 and for an index beyond the table.
  CMapObject* GetObjectEntry(uint32_t index) const;
  CItemType* GetItemTypeEntry(uint32_t index) const;
  CMonsterType* GetMonsterTypeEntry(uint32_t index) const;
  CPalette* GetPaletteEntry(uint32_t index) const;
  void FreeNameTables();

  // The world's share of a saved game: the world-state record at the first id and the
  // state of map i at first + 1 + i. False when a record does not fit or is missing or
  // malformed; maps the saved game names but the world lacks are skipped.
  bool SaveState(CPdbWriter* writer, CByteStream* stream, int32_t version, uint32_t firstId,
                 CSavedGameServices* tables);
  bool LoadState(CPdbDatabase* database, CByteStream* stream, int32_t version, uint32_t firstId,
                 CSavedGameServices* tables);

  CGame* m_game;
  uint32_t m_headerValue;
  CStr m_name;
  CStr m_shortName;
  CStr m_picturePrefix;
  uint16_t m_prefixHash;
  uint8_t m_startRegion;
  CStr m_databaseName;
  uint8_t m_headerByte1;
  uint8_t m_headerByte2;
  CPdbDatabase* m_database;
  TPointerList<CMap> m_maps;
  CMap* m_currentMap;
  int32_t m_globalX;
  int32_t m_globalY;
  uint32_t m_visitTime;
  uint16_t m_gridWidth;
  uint16_t m_gridHeight;
  CStr m_mapNamePrefix;
  CPicture* m_mapPicture;
  CMapObject* m_waterObject;
  CPalette* m_waterPalette;
  // Name tables C (map-object types), D (item types), E (monster types) and F
  // (palettes): entries 1 to count are the rows that the world's 16-bit references name
  // (null for a name no row has); entry 0 is never read. Owned arrays (new[]), null with
  // count 0 until the table's record is read.
  CMapObject** m_objectTable = nullptr;
  uint16_t m_objectTableCount = 0;
  CItemType** m_itemTypeTable = nullptr;
  uint16_t m_itemTypeTableCount = 0;
  CMonsterType** m_monsterTypeTable = nullptr;
  uint16_t m_monsterTypeTableCount = 0;
  CPalette** m_paletteTable = nullptr;
  uint16_t m_paletteTableCount = 0;

 private:
  struct Header;
  struct Tables;
  void SerializeHeader(CByteStream* stream, int32_t* version);
  bool ReadBody(CPdbDatabase* database, CByteStream* stream, int32_t version);
  // Keeps what failed; the stream names the record when a reader fetched one.
  void NoteLoadFailure(const char* part, const CByteStream* stream, uint32_t firstId);
  // The map headers; *firstNew is the index of the first map this load appended.
  bool ReadMapList(const CWorldIo& io, int32_t* firstNew);
  bool ReadMapBodies(const CWorldIo& io, int32_t firstNew);
  bool WriteMapList(const CWorldIo& io);
  bool WriteMapBodies(const CWorldIo& io);

  const char* m_loadFailureComponent = nullptr;
  uint32_t m_loadFailureRecordId = kNoRecordId;
};
