#include "game/SavedGames.h"

#include <new>
#include <vector>

#include "core/ByteStream.h"
#include "core/FileAccess.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/LoadProgress.h"
#include "game/SavedGamePart.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

constexpr const char* kSavedGameCode = "Dnsv";
constexpr uint8_t kHeaderTags[3] = {2, 3, 255};
// The version from which record 3001 holds the start variant; older slots start in 3.
constexpr int32_t kVersionStartVariant = 121;
constexpr uint8_t kDefaultVariant = 3;
// The least bytes a listed world takes in record 3001: its name's terminator and its id.
constexpr int32_t kMinListedWorldBytes = 5;
constexpr int32_t kThumbnailPixels = CGameViewServices::kThumbnailWidth * CGameViewServices::kThumbnailHeight;
static_assert(kThumbnailPixels * 2 == CSavedGames::kThumbnailBytes);

// Worlds of shared pictures, music and sounds hold no state of a game.
const char* const kUnlistedWorlds[] = {"bres", "bmus", "bsnd"};

bool IsListed(const CStr& shortName) {
  for (const char* name : kUnlistedWorlds) {
    if (shortName.Equals(name)) return false;
  }
  return true;
}

// Where a game starts over in "base" when its own world or map is gone, by its start
// variant; the last row serves every other variant.
struct StartMap {
  uint8_t variant;
  const char* map;
  int32_t x;
  int32_t y;
};
const StartMap kStartMaps[] = {
    {1, "base_s0403", 14, 19},
    {2, "base_s0609", 20, 17},
    {0, "base_s0804", 18, 24},
};

void WriteText(CByteStream* stream, const char* text) {
  CStr value(text ? text : "");
  stream->Str(&value);
}

// Record 3000 up to the thumbnail, in both directions: false when a tag differs.
bool SerializeHeaderTags(CByteStream* stream, uint8_t* version) {
  bool tags = true;
  for (uint8_t tag : kHeaderTags) tags = stream->Tag(tag) && tags;
  stream->U8(version);
  return tags && !stream->HasError();
}

bool HasSavedGameCodes(const CPdbDatabase& database) {
  return database.HasType(kSavedGameCode) && database.HasCreator(kSavedGameCode);
}

}  // namespace

struct CSavedGames::Destination {
  CWorld* world = nullptr;
  CMap* map = nullptr;
  // The player's cell on a start map; none when the game goes on where it was saved.
  bool startMap = false;
  int32_t x = 0;
  int32_t y = 0;
};

void SavedGameName(uint32_t slot, CStr* out) { out->Format("DunmarchSave%u", slot); }

CSavedGameInfo::CSavedGameInfo()
    : m_version(0), m_slot(0), m_database(nullptr), m_record(nullptr), m_thumbnail(nullptr), m_width(80),
      m_height(50) {}

CSavedGameInfo::~CSavedGameInfo() {
  FreeBytes(m_thumbnail);
  delete m_record;
  delete m_database;
}

CSavedGames::CSavedGames() : m_game(nullptr), m_parts(), m_recordBuffer(nullptr) {}

CSavedGames::~CSavedGames() { FreeBytes(m_recordBuffer); }

bool CSavedGames::RegisterPart(uint16_t recordId, CSavedGamePart* part) {
  if (recordId < kPlayerRecord || recordId > kPlayerScreenRecord) return false;
  m_parts[recordId - kPlayerRecord] = part;
  return true;
}

CSavedGamePart* CSavedGames::GetPart(uint16_t recordId) const { return m_parts[recordId - kPlayerRecord]; }

uint8_t* CSavedGames::GetRecordBuffer() {
  if (!m_recordBuffer) m_recordBuffer = AllocateBytes(kRecordBufferSize);
  return m_recordBuffer;
}

CMap* CSavedGames::GetCurrentMap() const {
  CMap* map = m_game->m_gameView ? m_game->m_gameView->GetCurrentMap() : nullptr;
  if (!map && m_game->m_currentWorld) map = m_game->m_currentWorld->m_currentMap;
  return map;
}

bool CSavedGames::WriteGame(CPdbWriter* writer) {
  uint8_t* buffer = GetRecordBuffer();
  if (!buffer) return false;
  CByteStream stream(m_game);
  stream.AttachForWrite(buffer, kRecordBufferSize);
  CGameViewServices* view = m_game->m_gameView;
  CWorld* current = m_game->m_currentWorld;
  CMap* map = GetCurrentMap();

  uint8_t version = kVersion;
  SerializeHeaderTags(&stream, &version);
  uint16_t length = kThumbnailBytes;
  stream.U16(&length);
  uint16_t pixels[kThumbnailPixels] = {};
  if (view) view->GetThumbnail(pixels);
  uint8_t thumbnail[kThumbnailBytes];
  for (int32_t i = 0; i < kThumbnailPixels; ++i) {
    thumbnail[2 * i] = static_cast<uint8_t>(pixels[i]);
    thumbnail[2 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
  }
  stream.Bytes(thumbnail, kThumbnailBytes);
  WriteText(&stream, map ? map->m_title : nullptr);
  WriteText(&stream, view ? view->GetDateText() : nullptr);
  if (!StoreRecord(&stream, writer, kHeaderRecord)) return false;

  // The listed worlds, each with the first of its state records: one for the world and
  // one per map.
  CWorldManager& worlds = m_game->m_worldManager;
  stream.Rewind();
  uint32_t listed = 0;
  for (int32_t i = 0; i < worlds.GetCount(); ++i) listed += IsListed(worlds.GetWorld(i)->GetShortName()) ? 1 : 0;
  stream.U32(&listed);
  WriteText(&stream, current ? current->GetShortName().GetText() : nullptr);
  WriteText(&stream, map ? map->GetName() : nullptr);
  uint8_t variant = current ? current->m_startRegion : 0;
  stream.U8(&variant);
  uint32_t firstId = kFirstWorldStateRecord;
  for (int32_t i = 0; i < worlds.GetCount(); ++i) {
    CWorld* world = worlds.GetWorld(i);
    if (!IsListed(world->GetShortName())) continue;
    WriteText(&stream, world->GetShortName().GetText());
    stream.U32(&firstId);
    firstId += world->m_maps.GetCount() + 1u;
  }
  if (firstId - 1 > 0xFFFF || !StoreRecord(&stream, writer, kWorldsRecord)) return false;

  ResetNameTables();
  firstId = kFirstWorldStateRecord;
  for (int32_t i = 0; i < worlds.GetCount(); ++i) {
    CWorld* world = worlds.GetWorld(i);
    if (!IsListed(world->GetShortName())) continue;
    if (!world->SaveState(writer, &stream, kVersion, firstId, this)) return false;
    firstId += world->m_maps.GetCount() + 1u;
  }

  stream.Rewind();
  if (!m_game->m_variableList.SaveState(&stream, kVersion) || !StoreRecord(&stream, writer, kVariablesRecord)) {
    return false;
  }
  for (uint16_t id = kPlayerRecord; id <= kPlayerScreenRecord; ++id) {
    stream.Rewind();
    CSavedGamePart* part = GetPart(id);
    if (part && !part->WriteState(&stream, kVersion, this)) return false;
    if (!StoreRecord(&stream, writer, id)) return false;
  }

  stream.Rewind();
  WriteNameTables(&stream);
  if (m_itemTypes.HasOverflowed() || m_monsterTypes.HasOverflowed() || m_spells.HasOverflowed()) return false;
  return StoreRecord(&stream, writer, kNameTablesRecord);
}

int32_t CSavedGames::SaveGame(uint32_t slot) {
  if (!m_game) return 0;
  CStr name;
  SavedGameName(slot, &name);
  CPdbWriter writer;
  writer.Attach(m_game);
  writer.SetHeader(name.GetText(), kSavedGameCode, kSavedGameCode, 1, 0);
  if (!WriteGame(&writer)) return 0;
  CStr path(m_game->m_moduleFolder);
  path.Append(name.GetText());
  return writer.Write(path.GetText()) == 1 ? 1 : 0;
}

bool CSavedGames::FindDestination(const CStr& worldName, const CStr& mapName, uint8_t variant,
                                  Destination* out) const {
  CWorldManager& worlds = m_game->m_worldManager;
  out->world = worldName.IsEmpty() ? nullptr : worlds.FindWorld(worldName.GetText());
  out->map = out->world && !mapName.IsEmpty() ? out->world->FindMap(mapName.GetText()) : nullptr;
  out->startMap = false;
  if (out->map) return true;
  // The saved world or its map is gone: the game starts over in "base".
  const StartMap* start = &kStartMaps[0];
  while (start->variant != 0 && start->variant != variant) ++start;
  out->world = worlds.FindWorld("base");
  out->map = out->world ? out->world->FindMap(start->map) : nullptr;
  out->startMap = true;
  out->x = start->x;
  out->y = start->y;
  return out->map != nullptr;
}

void CSavedGames::EnterDestination(const Destination& destination) {
  m_game->SetCurrentWorld(destination.world);
  if (CGameViewServices* view = m_game->m_gameView) {
    if (destination.startMap) view->SetPlayerCell(destination.x, destination.y);
    view->SetRealm(destination.world, destination.map);
  }
  destination.world->SetCurrentMap(destination.map);
}

bool CSavedGames::ReadWorlds(CPdbDatabase* database, int32_t version, Destination* destination) {
  CByteStream stream(m_game);
  CAttachedRecord record(&stream, database, kWorldsRecord);
  if (!record) return false;
  uint32_t listed = 0;
  CStr worldName;
  CStr mapName;
  uint8_t variant = kDefaultVariant;
  stream.U32(&listed);
  stream.Str(&worldName);
  stream.Str(&mapName);
  if (version >= kVersionStartVariant) stream.U8(&variant);
  if (stream.HasError() || !stream.CanHold(listed, kMinListedWorldBytes)) return false;
  // Where the game goes is settled before anything changes, so a game with no place
  // to start changes nothing.
  if (destination && !FindDestination(worldName, mapName, variant, destination)) return false;
  struct Listed {
    CWorld* world;
    uint32_t firstId;
  };
  std::vector<Listed> worlds;
  for (uint32_t i = 0; i < listed; ++i) {
    CStr shortName;
    uint32_t firstId = 0;
    stream.Str(&shortName);
    stream.U32(&firstId);
    if (stream.HasError()) return false;
    // Worlds no longer installed are skipped; so are those a save never lists.
    CWorld* world = shortName.IsEmpty() ? nullptr : m_game->m_worldManager.FindWorld(shortName.GetText());
    if (world && IsListed(world->GetShortName())) worlds.push_back({world, firstId});
  }
  // Every state is read once into a stand-in world first: a map whose state flag is
  // clear keeps what its world file gave it, which the running game's own saved form
  // cannot bring back, so a damaged state must be found before any map changes.
  CByteStream states(m_game);
  for (const Listed& entry : worlds) {
    CWorld standIn;
    standIn.SetGame(m_game);
    for (int32_t i = 0; i < entry.world->m_maps.GetCount(); ++i) {
      CMap* map = new CMap;
      map->SetGame(m_game);
      map->SetWorld(&standIn);
      map->SetName(entry.world->m_maps.GetAt(i)->GetName());
      if (standIn.m_maps.Add(map) < 0) return false;
    }
    if (!standIn.LoadState(database, &states, version, entry.firstId, this)) return false;
  }
  for (const Listed& entry : worlds) {
    if (!entry.world->LoadState(database, &states, version, entry.firstId, this)) return false;
  }
  return true;
}

bool CSavedGames::ReadGame(CPdbDatabase* database, CLoadProgress* progress, Destination* destination) {
  CByteStream stream(m_game);
  uint8_t version = 0;
  {
    CAttachedRecord header(&stream, database, kHeaderRecord);
    if (!header || !SerializeHeaderTags(&stream, &version) || version > kVersion) return false;
    uint16_t length = 0;
    stream.U16(&length);
    CStr title;
    CStr time;
    if (length != kThumbnailBytes) return false;
    stream.Skip(length);
    stream.Str(&title);
    stream.Str(&time);
    if (stream.HasError()) return false;
  }
  {
    CAttachedRecord tables(&stream, database, kNameTablesRecord);
    if (!tables || !ReadNameTables(&stream)) return false;
  }
  {
    // Checked before the worlds' states change, for the reason ReadWorlds gives.
    CAttachedRecord variables(&stream, database, kVariablesRecord);
    CVariableList standIn;
    if (!variables || !standIn.LoadState(&stream, version)) return false;
  }
  if (!ReadWorlds(database, version, destination)) return false;
  {
    CAttachedRecord variables(&stream, database, kVariablesRecord);
    if (!variables || !m_game->m_variableList.LoadState(&stream, version)) return false;
  }
  for (uint16_t id = kPlayerRecord; id <= kPlayerScreenRecord; ++id) {
    CAttachedRecord part(&stream, database, id);
    if (!part) return false;
    if (GetPart(id) && !GetPart(id)->ReadState(&stream, version, this)) return false;
  }
  if (progress) progress->Step();
  // Every world picture is resident from its world's load on, so this asks for nothing
  // new; it keeps the load's order for a store that loads on demand.
  m_game->m_player.PreloadItemPictures();
  if (destination) EnterDestination(*destination);
  return true;
}

int32_t CSavedGames::LoadGame(uint32_t slot, CLoadProgress* progress) {
  if (progress) {
    progress->SetText("Loading...");
    progress->SetProgress(21);
    progress->DrawNow();
  }
  if (!m_game) return 0;
  CStr name;
  SavedGameName(slot, &name);
  CPdbDatabase database;
  database.Attach(m_game);
  if (database.Open(name.GetText(), kSavedGameCode) != 1 || !HasSavedGameCodes(database)) return 0;

  // The running game is kept in memory first: a load that fails part way reads it back,
  // which leaves the game exactly as it was.
  CFileImage* image = nullptr;
  {
    CPdbWriter writer;
    writer.Attach(m_game);
    writer.SetHeader(name.GetText(), kSavedGameCode, kSavedGameCode, 1, 0);
    image = WriteGame(&writer) ? writer.WriteImage() : nullptr;
  }
  if (!image) return 0;
  Destination destination;
  bool loaded = ReadGame(&database, progress, &destination);
  if (!loaded) {
    CPdbDatabase running;
    running.Attach(m_game);
    running.OpenImage(image, kSavedGameCode);
    ReadGame(&running, nullptr, nullptr);
  }
  image->Release();
  return loaded ? 1 : 0;
}

CSavedGameInfo* CSavedGames::ReadSlotInfo(uint32_t slot) {
  if (!m_game) return nullptr;
  CStr name;
  SavedGameName(slot, &name);
  CPdbDatabase* database = new CPdbDatabase;
  database->Attach(m_game);
  CPdbRecord* record = nullptr;
  if (database->Open(name.GetText(), kSavedGameCode) == 1 && HasSavedGameCodes(*database)) {
    record = database->ReadRecord(kHeaderRecord);
  }
  CByteStream stream(m_game);
  uint8_t version = 0;
  uint8_t* thumbnail = nullptr;
  uint16_t length = 0;
  if (record) {
    stream.AttachForRead(record);
    if (SerializeHeaderTags(&stream, &version)) stream.Blob(&thumbnail, &length);
  }
  CSavedGameInfo* info = nullptr;
  if (thumbnail && length == kThumbnailBytes && !stream.HasError()) info = new (std::nothrow) CSavedGameInfo;
  if (info) {
    stream.Str(&info->m_title);
    stream.Str(&info->m_time);
  }
  if (!info || stream.HasError()) {
    delete info;
    FreeBytes(thumbnail);
    delete record;
    delete database;
    return nullptr;
  }
  info->m_version = version;
  info->m_slot = slot;
  info->m_database = database;
  info->m_record = record;
  info->m_thumbnail = thumbnail;
  return info;
}

int32_t CSavedGames::DeleteSlot(uint32_t slot) {
  if (!m_game || !m_game->m_fileAccess) return 0;
  CStr name;
  SavedGameName(slot, &name);
  name.Append(".pdb");
  return m_game->m_fileAccess->DeleteFile(name.GetText()) ? 1 : 0;
}

int32_t CSavedGames::DeleteDatabase(const char* name) {
  // The name comes from the world directory: it must stay inside the module folder.
  if (!m_game || !m_game->m_fileAccess || !name || !*name || FindText(name, "/") >= 0 || FindText(name, "\\") >= 0 ||
      FindText(name, "..") >= 0) {
    return 0;
  }
  CStr file;
  PdbFileName(name, &file);
  return m_game->m_fileAccess->DeleteFile(file.GetText()) ? 1 : 0;
}

void CSavedGames::ShowLoadingText(CLoadProgress* progress) {
  if (!progress) return;
  progress->SetText("Loading...");
  progress->SetProgress(22);
}
