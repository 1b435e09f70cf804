// A world's share of a saved game: the player's position and the state of each map.
#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Str.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

constexpr uint8_t kWorldStateTag = 86;

// The least bytes a map entry takes: an empty name and the record id.
constexpr int32_t kMinMapEntryBytes = 3;

}  // namespace

bool CWorld::SaveState(CPdbWriter* writer, CByteStream* stream, int32_t version, uint32_t firstId,
                       CSavedGameServices* tables) {
  const uint16_t n = m_maps.GetCount();
  if (firstId + n > 0xFFFF) return false;
  stream->Rewind();
  stream->Tag(kWorldStateTag);
  stream->U32(&m_globalX);
  stream->U32(&m_globalY);
  stream->U32(&m_visitTime);
  uint16_t count = n;
  stream->U16(&count);
  for (uint16_t i = 0; i < n; ++i) {
    stream->Object(m_maps.GetAt(i));
    uint16_t id = static_cast<uint16_t>(firstId + 1 + i);
    stream->U16(&id);
  }
  if (!StoreRecord(stream, writer, firstId)) return false;
  for (uint16_t i = 0; i < n; ++i) {
    m_maps.GetAt(i)->SerializeState(stream, version, tables);
    if (!StoreRecord(stream, writer, firstId + 1 + i)) return false;
  }
  return true;
}

bool CWorld::LoadState(CPdbDatabase* database, CByteStream* stream, int32_t version, uint32_t firstId,
                       CSavedGameServices* tables) {
  CAttachedRecord record(stream, database, firstId);
  if (!record) return false;
  stream->Tag(kWorldStateTag);  // a mismatch is not acted on
  if (version >= kVersionSavedPosition) {
    stream->U32(&m_globalX);
    stream->U32(&m_globalY);
  }
  if (version >= kVersionSavedVisitTime) stream->U32(&m_visitTime);
  uint16_t n = 0;
  stream->U16(&n);
  bool ok = stream->CanHold(n, kMinMapEntryBytes);
  CByteStream mapStream(stream->GetGame());
  for (uint16_t i = 0; ok && i < n; ++i) {
    CStr name;
    uint16_t id = 0;
    stream->Str(&name);
    stream->U16(&id);
    ok = !stream->HasError();
    // Maps the world no longer has keep nothing of the saved game.
    CMap* map = ok ? FindMap(name.GetText()) : nullptr;
    if (!map) continue;
    CAttachedRecord state(&mapStream, database, id);
    ok = state && map->ReadState(&mapStream, version, tables);
  }
  return ok;
}
