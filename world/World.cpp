/*
 * Loads and saves a whole world and answers lookups over its maps. One table of components fixes
 * the order of the records, and Load and Save both walk it with a running record id, so each
 * reader must advance the id just as its writer did. The map list and then the map bodies come
 * after the components, because the list's water refers to the name tables. Load sets the old
 * header and tables aside and puts them back when a step fails. The lookups at the end turn map
 * names into grid numbers and back.
 */
#include "world/World.h"

#include <memory>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/LoadJournal.h"
#include "core/Memory.h"
#include "core/NamedObject.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "platform/Dialog.h"
#include "world/FaceList.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectCatalogue.h"

namespace {

// A world save builds every record in one buffer of this size.
constexpr int32_t kSaveBufferSize = 65000;
constexpr uint8_t kMapPictureTag = 76;
constexpr uint8_t kMapListTag = 1;
// The world's water when the file names none.
const char* const kDefaultWater = "base_water";

bool ReadPictures(const CWorldIo& io) {
  return io.game->m_pictureStore.ReadWorldRecords(io.database, io.counter, io.stream);
}

bool WritePictures(const CWorldIo& io) {
  return io.game->m_pictureStore.WriteWorldRecords(io.world, io.writer, io.counter, io.stream);
}

// The world map picture takes two ids: a record with its size, then its data. It is read
// only when it was written, so a world with maps but without a map picture loads.
bool ReadMapPicture(const CWorldIo& io) {
  // The counter passes both ids before anything can return early. At counter 40 the size is record
  // 40, the data is record 41, and the next component starts at 42 whether or not there is a
  // picture.
  uint32_t id = *io.counter;
  *io.counter += 2;
  CAttachedRecord record(io.stream, io.database, id);
  if (!record) return true;
  if (!io.stream->Tag(kMapPictureTag)) return true;
  uint16_t size = 0;
  io.stream->U16(&size);
  if (io.stream->HasError()) return false;
  // Owned here until the data is in, so a failed read frees it and leaves the world's picture
  // pointer alone.
  std::unique_ptr<CPicture> picture(new CPicture);
  picture->m_recordSize = size;
  if (!io.game->m_pictureStore.LoadPictureData(picture.get(), io.database, id + 1) || !picture->m_record) {
    return false;
  }
  delete io.world->m_mapPicture;
  io.world->m_mapPicture = picture.release();
  return true;
}

bool WriteMapPicture(const CWorldIo& io) {
  CPicture* picture = io.world->m_mapPicture;
  // Nothing is stored, but the two ids are still used up, so that later components lie where
  // ReadMapPicture leaves the counter.
  if (!picture || !picture->m_record) {
    *io.counter += 2;
    return true;
  }
  // The size field has 16 bits; 65536 would be stored as 0.
  if (picture->m_recordSize > 0xFFFF) return false;
  io.stream->Rewind();
  io.stream->Tag(kMapPictureTag);
  uint16_t size = static_cast<uint16_t>(picture->m_recordSize);
  io.stream->U16(&size);
  if (!StoreRecord(io.stream, io.writer, *io.counter)) return false;
  *io.counter += 1;
  // The counter now stands at the data's id. WriteRecord has to move it on by one to make up the
  // two ids the reader skips.
  return picture->WriteRecord(io.writer, io.counter, io.stream);
}

// Most catalogues are members of the game context with Read and Write; spells,
// abilities and diseases name theirs Load and Save.
template <auto Member>
bool ReadWith(const CWorldIo& io) {
  // The member pointer is a template argument, so each instantiation is a plain function of the
  // one signature the component table stores.
  return (io.game->*Member).Read(io.database, io.counter, io.stream, io.version);
}

template <auto Member>
bool WriteWith(const CWorldIo& io) {
  return (io.game->*Member).Write(io.world, io.writer, io.counter, io.stream, io.version);
}

template <auto Member>
bool LoadWith(const CWorldIo& io) {
  return (io.game->*Member).Load(io.database, io.counter, io.stream, io.version);
}

template <auto Member>
bool SaveWith(const CWorldIo& io) {
  return (io.game->*Member).Save(io.world, io.writer, io.counter, io.stream, io.version);
}

// Serves two rows of the table: the early one for split tables and the last one for older worlds.
// The version goes along so that the world can tell the two layouts apart.
bool ReadNameTables(const CWorldIo& io) {
  return io.world->ReadNameTables(io.database, io.counter, io.stream, io.version);
}

bool WriteNameTables(const CWorldIo& io) {
  return io.world->WriteNameTables(io.writer, io.counter, io.stream, io.version);
}

bool ReadNameTableE(const CWorldIo& io) {
  return io.world->ReadNameTableE(io.database, io.counter, io.stream, io.version);
}

bool WriteNameTableE(const CWorldIo& io) {
  return io.world->WriteNameTableE(io.writer, io.counter, io.stream, io.version);
}

// The fixed order of the world's components; every catalogue has its row here.
const CWorldComponent kComponents[] = {
    {"pictures", ReadPictures, WritePictures, 0, kVersionAny},
    {"world map picture", ReadMapPicture, WriteMapPicture, 0, kVersionAny},
    {"abilities", LoadWith<&CGame::m_abilityList>, SaveWith<&CGame::m_abilityList>, 0, kVersionAny},
    {"recipes", ReadWith<&CGame::m_recipeList>, WriteWith<&CGame::m_recipeList>, 0, kVersionAny},
    {"diseases", LoadWith<&CGame::m_diseaseList>, SaveWith<&CGame::m_diseaseList>, 0, kVersionAny},
    {"global variables", ReadWith<&CGame::m_variableList>, WriteWith<&CGame::m_variableList>, 0, kVersionAny},
    {"item database", ReadWith<&CGame::m_itemDatabase>, WriteWith<&CGame::m_itemDatabase>, 0, kVersionAny},
    {"map-object types", LoadWith<&CGame::m_mapObjectCatalogue>, SaveWith<&CGame::m_mapObjectCatalogue>, 0,
     kVersionAny},
    {"name tables C, D and F", ReadNameTables, WriteNameTables, kVersionSplitNameTables, kVersionAny},
    {"monster catalogue", ReadWith<&CGame::m_monsterCatalogue>, WriteWith<&CGame::m_monsterCatalogue>, 0,
     kVersionAny},
    {"name table E", ReadNameTableE, WriteNameTableE, kVersionSplitNameTables, kVersionAny},
    {"dialog catalogue", ReadWith<&CGame::m_dialogCatalogue>, WriteWith<&CGame::m_dialogCatalogue>, 0,
     kVersionAny},
    {"faces", ReadWith<&CGame::m_faceList>, WriteWith<&CGame::m_faceList>, 0, kVersionAny},
    {"characters", ReadWith<&CGame::m_npcList>, WriteWith<&CGame::m_npcList>, 0, kVersionAny},
    {"quests", ReadWith<&CGame::m_questList>, WriteWith<&CGame::m_questList>, 0, kVersionAny},
    {"books", ReadWith<&CGame::m_bookCatalogue>, WriteWith<&CGame::m_bookCatalogue>, 0, kVersionAny},
    {"skies", ReadWith<&CGame::m_skyList>, WriteWith<&CGame::m_skyList>, 0, kVersionAny},
    {"scripts", ReadWith<&CGame::m_scriptStore>, WriteWith<&CGame::m_scriptStore>, 0, kVersionAny},
    {"sounds", ReadWith<&CGame::m_soundCatalogue>, WriteWith<&CGame::m_soundCatalogue>, 0, kVersionAny},
    {"animations", ReadWith<&CGame::m_animationList>, WriteWith<&CGame::m_animationList>, 0, kVersionAny},
    {"spells", LoadWith<&CGame::m_spellList>, SaveWith<&CGame::m_spellList>, 0, kVersionAny},
    {"buildings", ReadWith<&CGame::m_buildingList>, WriteWith<&CGame::m_buildingList>, 0, kVersionAny},
    {"races", ReadWith<&CGame::m_raceTable>, WriteWith<&CGame::m_raceTable>, kVersionRuleTables, kVersionAny},
    {"skills", ReadWith<&CGame::m_skillTable>, WriteWith<&CGame::m_skillTable>, kVersionRuleTables, kVersionAny},
    {"attributes", ReadWith<&CGame::m_attributeTable>, WriteWith<&CGame::m_attributeTable>, kVersionRuleTables,
     kVersionAny},
    // Older worlds keep all four tables here; nothing writes them here.
    {"old name tables", ReadNameTables, nullptr, 0, kVersionSplitNameTables - 1},
};

}  // namespace

// Gives the rows in record order; moving a row changes the ids of everything after it. The version
// ranges of the name table rows do not overlap: a world of version kVersionSplitNameTables reads
// the two early rows, one of the version before it reads only the last row.
const CWorldComponent* GetWorldComponents(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kComponents / sizeof kComponents[0]);
  return kComponents;
}

// Load and Save give 0 until the game pointer is set. The start region of 1 is also what
// SerializeHeader gives a world too old to store one.
CWorld::CWorld()
    : m_game(nullptr),
      m_headerValue(0),
      m_prefixHash(0),
      m_startRegion(1),
      m_headerByte1(1),
      m_headerByte2(3),
      m_database(nullptr),
      m_maps(4),
      m_currentMap(nullptr),
      m_globalX(0),
      m_globalY(0),
      m_visitTime(0),
      m_gridWidth(0),
      m_gridHeight(0),
      m_mapPicture(nullptr),
      m_waterObject(nullptr),
      m_waterPalette(nullptr) {}

// The water object and palette are borrowed from the name tables or the catalogue, so they are not
// deleted here.
CWorld::~CWorld() {
  delete m_mapPicture;
  FreeNameTables();
  m_maps.DeleteAll();
  delete m_database;
}

// The short name "forest" gives the picture prefix "forest_", and the hash covers the underscore
// too. Null counts as an empty name and gives "_". The three fields agree only while the name is
// changed through here, so code that fills m_shortName directly has to call this afterwards, as
// Load does.
void CWorld::SetShortName(const char* shortName) {
  m_shortName.Assign(shortName ? shortName : "");
  m_picturePrefix.Assign(m_shortName.GetText());
  m_picturePrefix.Append("_");
  m_prefixHash = HashPrefix(m_picturePrefix.GetText());
}

// The identity the header record carries; kept aside while loading so that a failed
// load leaves the world as it was.
struct CWorld::Header {
  uint32_t headerValue;
  CStr name;
  CStr shortName;
  CStr picturePrefix;
  uint16_t prefixHash;
  uint8_t startRegion;
  CStr databaseName;
  uint8_t byte1;
  uint8_t byte2;
  uint16_t gridWidth;
  uint16_t gridHeight;
  CStr mapNamePrefix;

  // Each field that SerializeHeader or SetShortName can change must be copied here and put back in
  // RestoreTo; one left out would keep its new value after a failed load.
  explicit Header(const CWorld& w)
      : headerValue(w.m_headerValue),
        name(w.m_name),
        shortName(w.m_shortName),
        picturePrefix(w.m_picturePrefix),
        prefixHash(w.m_prefixHash),
        startRegion(w.m_startRegion),
        databaseName(w.m_databaseName),
        byte1(w.m_headerByte1),
        byte2(w.m_headerByte2),
        gridWidth(w.m_gridWidth),
        gridHeight(w.m_gridHeight),
        mapNamePrefix(w.m_mapNamePrefix) {}

  void RestoreTo(CWorld* w) const {
    w->m_headerValue = headerValue;
    w->m_name = name;
    w->m_shortName = shortName;
    w->m_picturePrefix = picturePrefix;
    w->m_prefixHash = prefixHash;
    w->m_startRegion = startRegion;
    w->m_databaseName = databaseName;
    w->m_headerByte1 = byte1;
    w->m_headerByte2 = byte2;
    w->m_gridWidth = gridWidth;
    w->m_gridHeight = gridHeight;
    w->m_mapNamePrefix = mapNamePrefix;
  }
};

// Record 3999 in both directions. Reading stops after the version when it is newer than
// this program reads; the caller refuses the world then.
void CWorld::SerializeHeader(CByteStream* stream, int32_t* version) {
  static const uint8_t kMarker[3] = {158, 73, 17};
  stream->U32(&m_headerValue);
  for (uint8_t b : kMarker) stream->Tag(b);  // not verified on reading
  // The version takes one byte. On writing, v carries the caller's version out; on reading, the
  // stream replaces it and the caller gets the record's version back.
  uint8_t v = static_cast<uint8_t>(*version);
  stream->U8(&v);
  *version = v;
  if (*version > kVersion) return;
  stream->U8(&m_headerByte1);
  stream->U8(&m_headerByte2);
  stream->Str(&m_name);
  stream->Str(&m_shortName);
  // From here on the record's version decides which fields exist. A version 20 record goes
  // straight from the short name to the grid fields, with no database name or start region. A
  // missing database name or grid field keeps the value it had, while the start region is set to
  // 1.
  if (*version >= 30) stream->Str(&m_databaseName);
  if (*version >= 119) {
    stream->U8(&m_startRegion);
  } else {
    m_startRegion = 1;
  }
  if (*version >= 12) {
    stream->U16(&m_gridWidth);
    stream->U16(&m_gridHeight);
    stream->Str(&m_mapNamePrefix);
  }
}

// What a load replaces besides the header: the name tables, taken aside for the load so
// that the world's tables are exactly the file's, the water, and the game's current
// world, which is the world being loaded while it loads.
struct CWorld::Tables {
  CMapObject** objects;
  uint16_t objectCount;
  CItemType** itemTypes;
  uint16_t itemTypeCount;
  CMonsterType** monsterTypes;
  uint16_t monsterTypeCount;
  CPalette** palettes;
  uint16_t paletteCount;
  CMapObject* waterObject;
  CPalette* waterPalette;
  CPicture* mapPicture;
  CWorld* currentWorld;

  // The initializers copy the pointers before the body clears them, so ownership of the arrays and
  // the picture passes from the world to this object. There is no destructor: exactly one of
  // RestoreTo and Free must follow. The world's game must be set, as it is dereferenced here.
  explicit Tables(CWorld* w)
      : objects(w->m_objectTable),
        objectCount(w->m_objectTableCount),
        itemTypes(w->m_itemTypeTable),
        itemTypeCount(w->m_itemTypeTableCount),
        monsterTypes(w->m_monsterTypeTable),
        monsterTypeCount(w->m_monsterTypeTableCount),
        palettes(w->m_paletteTable),
        paletteCount(w->m_paletteTableCount),
        waterObject(w->m_waterObject),
        waterPalette(w->m_waterPalette),
        mapPicture(w->m_mapPicture),
        currentWorld(w->m_game->m_currentWorld) {
    w->m_mapPicture = nullptr;
    w->m_objectTable = nullptr;
    w->m_itemTypeTable = nullptr;
    w->m_monsterTypeTable = nullptr;
    w->m_paletteTable = nullptr;
    w->m_objectTableCount = w->m_itemTypeTableCount = w->m_monsterTypeTableCount = w->m_paletteTableCount = 0;
    w->m_game->m_currentWorld = w;
  }

  void RestoreTo(CWorld* w) const {
    // Frees the tables the failed load built. This has to come before the kept pointers go back,
    // or it would free those instead.
    w->FreeNameTables();
    w->m_objectTable = objects;
    w->m_objectTableCount = objectCount;
    w->m_itemTypeTable = itemTypes;
    w->m_itemTypeTableCount = itemTypeCount;
    w->m_monsterTypeTable = monsterTypes;
    w->m_monsterTypeTableCount = monsterTypeCount;
    w->m_paletteTable = palettes;
    w->m_paletteTableCount = paletteCount;
    w->m_waterObject = waterObject;
    w->m_waterPalette = waterPalette;
    // The load may have read a picture of its own before it failed; if not, this is null and the
    // delete does nothing.
    delete w->m_mapPicture;
    w->m_mapPicture = mapPicture;
    w->m_game->m_currentWorld = currentWorld;
  }

  // The load succeeded: the world holds what the file holds.
  void Free() const {
    // Only the arrays go, not the entries they point to. The game's current world is not put back,
    // so after a successful load it is the world just loaded.
    delete[] objects;
    delete[] itemTypes;
    delete[] monsterTypes;
    delete[] palettes;
    delete mapPicture;
  }
};

// Prefers the id the stream noted. When the part failed without one, the part's first id stands
// in. ReadBody clears the stream's id before each part, so a record of an earlier part is not
// blamed.
void CWorld::NoteLoadFailure(const char* part, const CByteStream* stream, uint32_t firstId) {
  m_loadFailureComponent = part;
  uint32_t id = stream->GetRecordId();
  m_loadFailureRecordId = id != kNoRecordId ? id : firstId;
}

// Gives 1 on success and 0 on failure. The header is copied before it is read, but the tables are
// set aside only once it is accepted, so a refused header needs just the header restored. With no
// database or no game it returns before anything is read and names no failed component.
int32_t CWorld::Load(CPdbDatabase* database) {
  m_loadFailureComponent = nullptr;
  m_loadFailureRecordId = kNoRecordId;
  if (!database || !m_game) return 0;
  CByteStream stream(m_game);
  Header before(*this);
  int32_t version = 0;
  bool ok = false;
  {
    CAttachedRecord record(&stream, database, kHeaderRecordId);
    if (record) {
      SerializeHeader(&stream, &version);
      ok = !stream.HasError();
    }
  }
  // A newer header still counts as read, because SerializeHeader stops after the version without
  // an error. Only that case shows the message; a missing or damaged header fails silently.
  if (ok && version > kVersion) {
    AfxMessageBox("The world needs a newer editor version.", MB_OK);
    ok = false;
  }
  if (!ok) {
    NoteLoadFailure("header", &stream, kHeaderRecordId);
    before.RestoreTo(this);
    return 0;
  }
  // The record holds only the short name. The picture prefix and its hash are derived from it now,
  // before the components are read.
  SetShortName(m_shortName.GetText());
  Tables kept(this);
  CLoadJournal journal;
  ok = ReadBody(database, &stream, version);
  if (ok) {
    journal.Commit();
    kept.Free();
    return 1;
  }
  // The maps this load appended go with the rest of the load.
  journal.Rollback();
  // Undone in the reverse order of setting up: what was appended, then the tables and the current
  // world, then the header.
  kept.RestoreTo(this);
  before.RestoreTo(this);
  return 0;
}

bool CWorld::ReadBody(CPdbDatabase* database, CByteStream* stream, int32_t version) {
  uint32_t counter = kFirstComponentId;
  CWorldIo io{this, m_game, database, nullptr, &counter, stream, version};
  int32_t count = 0;
  const CWorldComponent* components = GetWorldComponents(&count);
  for (int32_t i = 0; i < count; ++i) {
    const CWorldComponent& c = components[i];
    // A row skipped for its version uses no ids, since a world of that version has no records for
    // it at this place.
    if (!c.read || version < c.minReadVersion || version > c.maxReadVersion) continue;
    const uint32_t first = counter;
    stream->ClearRecordId();
    // The counter is the next free id. A component that ends on 0xFFFF leaves 0x10000 and fails,
    // because the map list would have no id left.
    if (!c.read(io) || counter > 0xFFFF) {
      NoteLoadFailure(c.name, stream, first);
      return false;
    }
  }
  const uint32_t listId = counter;
  stream->ClearRecordId();
  int32_t firstNew = 0;
  if (!ReadMapList(io, &firstNew)) {
    NoteLoadFailure("map list", stream, listId);
    return false;
  }
  stream->ClearRecordId();
  if (!ReadMapBodies(io, firstNew)) {
    // The bodies are written straight after the list, so the id after it stands in when the stream
    // noted none.
    NoteLoadFailure("map bodies", stream, listId + 1);
    return false;
  }
  return true;
}

// The map list with every map's header; the bodies follow after all headers.
bool CWorld::ReadMapList(const CWorldIo& io, int32_t* firstNew) {
  // The counter is read but not moved: from here on, the bodies are found by the ids stored in the
  // list.
  const uint32_t listId = *io.counter;
  CAttachedRecord record(io.stream, io.database, listId);
  if (!record) return false;
  CByteStream* s = io.stream;
  s->Tag(kMapListTag);  // a mismatch is not acted on
  m_waterObject = nullptr;
  m_waterPalette = nullptr;
  if (io.version >= kVersionMapListWater) {
    uint16_t waterObject = 0;
    uint16_t waterPalette = 0;
    s->U16(&waterObject);
    s->U16(&waterPalette);
    m_waterObject = GetObjectEntry(waterObject);
    m_waterPalette = GetPaletteEntry(waterPalette);
  }
  // Reached by older lists, which carry no water, and by a number that gives no entry. For an
  // older list the palette stays null.
  if (!m_waterObject) m_waterObject = m_game->m_mapObjectCatalogue.FindByName(kDefaultWater);
  uint8_t mapCount = 0;
  s->U8(&mapCount);
  // The count before appending becomes firstNew, so maps that were already in the list are not
  // read again by ReadMapBodies.
  bool ok = !s->HasError() && m_maps.GrowToHold(mapCount);
  *firstNew = m_maps.GetCount();
  for (uint8_t i = 0; ok && i < mapCount; ++i) {
    CMap* map = new CMap;
    map->SetGame(m_game);
    map->SetWorld(this);
    if (m_maps.Add(map) < 0) {
      ok = false;
      break;
    }
    s->U16(&map->m_firstBodyRecordId);
    map->SerializeHeader(s, io.version, 0);
    // The bodies follow the map list, five ids for each map.
    const uint32_t first = map->m_firstBodyRecordId;
    // A map's bodies must lie after the list and end within 16-bit ids. With the list at 100 and
    // five ids a map, the first body id may run from 101 to 65531, as 65531 + 5 - 1 is 65535.
    ok = !s->HasError() && first > listId && first + CMap::kBodyRecordCount - 1 <= 0xFFFF;
  }
  return ok;
}

bool CWorld::ReadMapBodies(const CWorldIo& io, int32_t firstNew) {
  for (int32_t i = firstNew; i < m_maps.GetCount(); ++i) {
    if (!m_maps.GetAt(i)->ReadBody(io.database, io.stream, io.version)) return false;
  }
  return true;
}

bool CWorld::WriteMapList(const CWorldIo& io) {
  // The count is stored in one byte; 256 maps would be written as 0.
  if (m_maps.GetCount() > 255) return false;
  CByteStream* s = io.stream;
  s->Rewind();
  s->Tag(kMapListTag);
  // Both were numbered with name tables C and F.
  uint16_t waterObject = m_waterObject ? m_waterObject->m_newIndex : 0;
  // The palette counts only together with an object; without one, both numbers are 0 and the
  // reader falls back to the default water.
  uint16_t waterPalette = m_waterObject && m_waterPalette ? m_waterPalette->m_newIndex : 0;
  s->U16(&waterObject);
  s->U16(&waterPalette);
  uint8_t mapCount = static_cast<uint8_t>(m_maps.GetCount());
  s->U8(&mapCount);
  for (int32_t i = 0; i < mapCount; ++i) {
    // These ids are given out before the bodies exist. With the list at 200 and five ids a map,
    // the maps get 201, 206 and 211.
    const uint32_t first = *io.counter + 1 + CMap::kBodyRecordCount * static_cast<uint32_t>(i);
    if (first > 0xFFFF) return false;
    uint16_t id = static_cast<uint16_t>(first);
    s->U16(&id);
    m_maps.GetAt(i)->SerializeHeader(s, io.version, 1);
  }
  if (!StoreRecord(s, io.writer, *io.counter)) return false;
  *io.counter += 1;
  return true;
}

// The maps must go in list order and each must move the counter by exactly kBodyRecordCount, even
// for a body it leaves empty; otherwise the ids in the list point at the wrong records.
bool CWorld::WriteMapBodies(const CWorldIo& io) {
  for (int32_t i = 0; i < m_maps.GetCount(); ++i) {
    if (!m_maps.GetAt(i)->WriteBody(io.writer, io.counter, io.stream, io.version)) return false;
  }
  return true;
}

int32_t CWorld::Save(CPdbWriter* writer) {
  if (!writer || !m_game) return 0;
  uint8_t* buffer = AllocateBytes(kSaveBufferSize);
  if (!buffer) return 0;
  CByteStream stream(m_game);
  stream.AttachForWrite(buffer, kSaveBufferSize);
  // A local copy, because SerializeHeader takes the version by pointer and writes it back.
  int32_t version = kVersion;
  SerializeHeader(&stream, &version);
  bool ok = StoreRecord(&stream, writer, kHeaderRecordId);

  uint32_t counter = kFirstComponentId;
  CWorldIo io{this, m_game, nullptr, writer, &counter, &stream, kVersion};
  int32_t count = 0;
  const CWorldComponent* components = GetWorldComponents(&count);
  // After a failure, ok skips the remaining steps instead of returning, so the buffer is still
  // released below. Records already handed to the writer are not taken back.
  for (int32_t i = 0; ok && i < count; ++i) {
    // A row without a writer is there for older worlds only; it stores nothing and uses no ids.
    if (components[i].write) ok = components[i].write(io) && counter <= 0xFFFF;
  }
  ok = ok && WriteMapList(io) && WriteMapBodies(io);
  stream.FreeBuffer();
  FreeBytes(buffer);
  return ok ? 1 : 0;
}

CMap* CWorld::FindMap(const char* name) const { return m_maps.FindByName(name); }

// Searches the maps in list order and stops at the first match, so a name used on two maps gives
// the instance on the earlier one. Without a match, *map is set to null.
CPlacedObject* CWorld::FindObjectInstance(const char* name, CMap** map) const {
  for (int32_t i = 0; i < m_maps.GetCount(); ++i) {
    CPlacedObject* object = m_maps.GetAt(i)->FindObjectInstanceByName(name);
    if (object) {
      if (map) *map = m_maps.GetAt(i);
      return object;
    }
  }
  if (map) *map = nullptr;
  return nullptr;
}

// *monster is cleared before the search, but *map is written only on a match. Callers should go by
// the returned pointer before they use the map.
CPlacedObject* CWorld::FindInstanceAndMonster(const char* name, CMonster** monster, CMap** map) const {
  if (monster) *monster = nullptr;
  for (int32_t i = 0; i < m_maps.GetCount(); ++i) {
    CPlacedObject* object = m_maps.GetAt(i)->FindInstanceAndMonster(name, monster);
    if (object) {
      if (map) *map = m_maps.GetAt(i);
      return object;
    }
  }
  return nullptr;
}

void CWorld::ClearObjectFlags() {
  for (int32_t i = 0; i < m_maps.GetCount(); ++i) m_maps.GetAt(i)->ClearInstanceMarks();
}

// With the prefix "land", 3 and 12 give "land0312". Two digits for each number cover 0 to 99, the
// range ParseMapNumbers reads back.
CMap* CWorld::FindMapAt(uint32_t x, uint32_t y) const {
  char name[64];
  FormatText(name, sizeof name, "%s%02u%02u", m_mapNamePrefix.GetText(), x, y);
  return FindMap(name);
}

// Skips as many characters as the prefix has and reads two digits for each number: "land0312" with
// a four-letter prefix gives 3 and 12. Text after the four digits is allowed. The outputs are
// written only on success.
bool CWorld::ParseMapNumbers(const char* mapName, int32_t* x, int32_t* y) const {
  int32_t prefixLength = m_mapNamePrefix.GetLength();
  if (TextLength(mapName) < prefixLength + 4) return false;
  const char* digits = mapName + prefixLength;
  for (int32_t i = 0; i < 4; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
  }
  *x = (digits[0] - '0') * 10 + (digits[1] - '0');
  *y = (digits[2] - '0') * 10 + (digits[3] - '0');
  return true;
}

CMap* CWorld::FindNeighbourMap(int32_t dx, int32_t dy) const {
  int32_t x = 0;
  int32_t y = 0;
  if (!m_currentMap || !ParseMapNumbers(m_currentMap->GetName(), &x, &y)) return nullptr;
  x += dx;
  y += dy;
  // Checked before the casts, since -1 would turn into 4294967295. A step beyond the far edge
  // needs no check: no map has that name, so the lookup gives null.
  if (x < 0 || y < 0) return nullptr;
  return FindMapAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// A null map, or one whose name holds no numbers, leaves the stored position as it was; the visit
// time is updated in either case.
void CWorld::SetGlobalPosition(const CMap* map, int32_t lx, int32_t ly, uint32_t minutes) {
  int32_t x = 0;
  int32_t y = 0;
  if (map && ParseMapNumbers(map->GetName(), &x, &y)) {
    // A local coordinate of 28 falls exactly on the start of the map's span: on map 3 it gives 3 *
    // kMapSpan, and 30 gives two more.
    m_globalX = x * kMapSpan + lx - 28;
    m_globalY = y * kMapSpan + ly - 28;
  }
  m_visitTime = minutes;
}

// Goes by the stored global position, not by m_currentMap. The division gives back the map's own
// number while the local coordinate is at least 28 and less than 28 + kMapSpan; beyond that it
// gives the neighbour's.
void CWorld::GetCurrentMapGrid(int32_t* x, int32_t* y) const {
  *x = m_globalX / kMapSpan;
  *y = m_globalY / kMapSpan;
}
