// The state of a map that play changes, as a saved game keeps it: its placed objects
// and, when the state flag is set, its monsters, containers and effect lists.
#include <cstring>
#include <memory>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/RowRecord.h"
#include "world/SavedGameServices.h"

namespace {

constexpr uint8_t kStateTag = 2;

// How the visit grid is kept.
enum : uint8_t {
  kGridCleared = 0,
  kGridFilled = 1,
  kGridBytes = 2,
};

// Flags that monsters other than city people keep from a saved game.
constexpr uint8_t kRestoredMonsterFlags = CMonster::kFlagScript | CMonster::kFlagHostile | CMonster::kFlagAggressive;

// Presence bits of a monster entry.
enum : uint8_t {
  kMonsterHp = 0x01,
  kMonsterFlags = 0x02,
  kMonsterBoundId = 0x04,
  kMonsterContainerId = 0x08,
  kMonsterPosition = 0x10,
};

// The least bytes an entry takes: a placed object (id, presence), a monster (id, type
// word, presence), a container (id, presence), an effect list (id, count) and an effect
// (kind, type, name, value, duration, sub id).
constexpr int32_t kMinPlacedObjectBytes = 2;
constexpr int32_t kMinMonsterBytes = 4;
constexpr int32_t kMinInventoryBytes = 2;
constexpr int32_t kMinEffectListBytes = 3;
constexpr int32_t kMinEffectBytes = 6;

bool IsId(uint8_t id) { return id != 0; }

// A field whose presence bit is clear was 0 when it was written.
template <class T>
void Present(CByteStream* stream, uint8_t presence, uint8_t bit, T* value) {
  if (stream->IsWriting() || (presence & bit)) {
    stream->U8(value);
  } else {
    *value = 0;
  }
}

}  // namespace

void CMonster::SaveState(CByteStream* stream) {
  uint8_t presence = 0;
  if (m_hp != 0) presence |= kMonsterHp;
  if (m_flags != 0) presence |= kMonsterFlags;
  if (m_boundInstanceId != 0) presence |= kMonsterBoundId;
  if (m_containerId != 0) presence |= kMonsterContainerId;
  if (m_x != 0 || m_y != 0) presence |= kMonsterPosition;
  stream->U8(&presence);
  if (presence & kMonsterHp) stream->U16(&m_hp);
  if (presence & kMonsterFlags) stream->U8(&m_flags);
  if (presence & kMonsterBoundId) stream->U8(&m_boundInstanceId);
  if (presence & kMonsterContainerId) stream->U8(&m_containerId);
  if (presence & kMonsterPosition) {
    stream->U8(&m_x);
    stream->U8(&m_y);
  }
}

void CMonster::LoadState(CByteStream* stream) {
  uint8_t presence = 0;
  stream->U8(&presence);
  if (presence & kMonsterHp) {
    stream->U16(&m_hp);
  } else {
    m_hp = 0;
  }
  Present(stream, presence, kMonsterFlags, &m_flags);
  Present(stream, presence, kMonsterBoundId, &m_boundInstanceId);
  Present(stream, presence, kMonsterContainerId, &m_containerId);
  Present(stream, presence, kMonsterPosition, &m_x);
  Present(stream, presence, kMonsterPosition, &m_y);
}

namespace {

// One entry of a monster's effect list, in the stream's direction.
void SerializeEffect(CByteStream* stream, CMapEffect* entry) {
  stream->U8(&entry->m_kind);
  stream->U8(&entry->m_type);
  stream->CharStr(&entry->m_name);
  stream->U16(&entry->m_value);
  stream->U8(&entry->m_duration);
  stream->U8(&entry->m_subId);
}

}  // namespace

void CMapEffectList::SaveState(CByteStream* stream) {
  stream->U8(&m_monsterId);
  uint16_t n = m_entries.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) SerializeEffect(stream, m_entries.GetAt(i));
}

void CMapEffectList::LoadState(CByteStream* stream) {
  stream->U8(&m_monsterId);
  uint16_t n = 0;
  stream->U16(&n);
  if (!ReadRows<CMapEffect>(&m_entries, n, kMinEffectBytes, stream, [&](CMapEffect* entry) {
        SerializeEffect(stream, entry);
        return true;
      })) {
    stream->SetError();
  }
}

int32_t CMap::ChooseGridEncoding() const { return m_stateFlag != 0 && HasCells() ? kGridFilled : kGridCleared; }

void CMap::SerializeState(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  stream->Rewind();
  stream->Tag(kStateTag);
  stream->U32(&m_stateFlag);
  stream->U8(&m_nextMonsterId);
  stream->U8(&m_nextInventoryId);
  uint16_t n = m_placedObjects.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) {
    CPlacedObject* object = m_placedObjects.GetAt(i);
    stream->U8(&object->m_id);
    object->SaveState(stream);
  }
  uint8_t grid = static_cast<uint8_t>(ChooseGridEncoding());
  stream->U8(&grid);
  if (m_stateFlag == 0) return;

  n = m_monsters.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) {
    CMonster* monster = m_monsters.GetAt(i);
    stream->U8(&monster->m_id);
    uint16_t type = tables && monster->m_type ? tables->IndexOfMonsterTypeName(monster->m_type->GetName()) : 0;
    stream->U16(&type);
    monster->SaveState(stream);
  }
  n = m_inventories.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) {
    CInventory* inventory = m_inventories.GetAt(i);
    stream->U8(&inventory->m_id);
    inventory->Write(stream, version, tables);
  }
  n = m_effectLists.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) m_effectLists.GetAt(i)->SaveState(stream);
}

bool CMap::ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  stream->Tag(kStateTag);  // a mismatch is not acted on
  stream->U32(&m_stateFlag);
  if (version >= kVersionSavedNextIds) {
    stream->U8(&m_nextMonsterId);
    stream->U8(&m_nextInventoryId);
  }
  uint16_t n = 0;
  stream->U16(&n);
  if (!stream->CanHold(n, kMinPlacedObjectBytes)) return false;
  for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
    uint8_t id = 0;
    stream->U8(&id);
    // Objects the map no longer has are read into a scratch object, to keep in step.
    CPlacedObject scratch;
    CPlacedObject* object = FindObjectInstance(id);
    (object ? object : &scratch)->LoadState(stream);
  }
  uint8_t grid = kGridCleared;
  stream->U8(&grid);
  const uint32_t gridBytes = static_cast<uint32_t>(m_height) * m_gridStride;
  if (m_visitGrid && gridBytes > 0) {
    if (grid == kGridCleared) std::memset(m_visitGrid, 0, gridBytes);
    if (grid == kGridFilled) std::memset(m_visitGrid, 0xFF, gridBytes);
  }
  if (grid == kGridBytes && gridBytes > 0) {
    if (m_visitGrid) {
      stream->Bytes(m_visitGrid, static_cast<uint16_t>(gridBytes));
    } else {
      stream->Skip(static_cast<int32_t>(gridBytes));
    }
  }
  if (stream->HasError()) return false;
  // Without the flag the map keeps what its world file gave it.
  if (m_stateFlag == 0) return true;

  // Home positions are kept only in the world file; the restored monsters keep theirs
  // by id.
  uint8_t homeX[kMaxId + 1] = {};
  uint8_t homeY[kMaxId + 1] = {};
  for (int32_t i = 0; i < m_monsters.GetCount(); ++i) {
    const CMonster* monster = m_monsters.GetAt(i);
    homeX[monster->m_id] = monster->m_homeX;
    homeY[monster->m_id] = monster->m_homeY;
  }
  DeleteAllMonsters();
  // Lists of monsters that were gone already would otherwise stay, doubling a monster's
  // effects once the saved lists are read.
  m_effectLists.DeleteAll();
  DeleteAllInventories();

  n = 0;
  stream->U16(&n);
  if (!stream->CanHold(n, kMinMonsterBytes) || !m_monsters.GrowToHold(n)) {
    return false;
  }
  for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
    uint8_t id = 0;
    uint16_t typeIndex = 0;
    stream->U8(&id);
    stream->U16(&typeIndex);
    CMonsterType* type = tables ? tables->GetMonsterType(typeIndex) : nullptr;
    if (!type || !IsId(id)) {
      CMonster scratch;
      scratch.LoadState(stream);
      continue;
    }
    CMonster* monster = FindMonster(id);
    if (!monster) {
      monster = new CMonster;
      monster->m_id = id;
      monster->m_homeX = homeX[id];
      monster->m_homeY = homeY[id];
      if (!AddMonster(monster)) return false;
    }
    monster->m_type = type;
    monster->LoadState(stream);
    monster->SetHp(monster->m_hp);
    if (type->m_baseKind != kMonsterCityNpc) monster->m_flags &= kRestoredMonsterFlags;
  }
  RaiseNextMonsterId();

  n = 0;
  stream->U16(&n);
  if (!stream->CanHold(n, kMinInventoryBytes) || !m_inventories.GrowToHold(n)) {
    return false;
  }
  for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
    uint8_t id = 0;
    stream->U8(&id);
    if (!IsId(id)) {
      CInventory scratch;
      scratch.Read(stream, version, tables);
      continue;
    }
    CInventory* inventory = FindInventory(id);
    if (!inventory) {
      inventory = new CInventory;
      inventory->m_id = id;
      if (m_inventories.Add(inventory) < 0) return false;
    }
    inventory->Read(stream, version, tables);
  }
  RaiseNextInventoryId();

  if (version >= kVersionSavedEffectLists) {
    n = 0;
    stream->U16(&n);
    if (!stream->CanHold(n, kMinEffectListBytes)) return false;
    for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
      std::unique_ptr<CMapEffectList> list(new CMapEffectList);
      list->LoadState(stream);
      // One list per monster: a later list of the same id replaces the earlier.
      if (stream->HasError() || !IsId(list->m_monsterId)) continue;
      DeleteEffectList(list->m_monsterId);
      if (!AddEffectList(list.release())) return false;
    }
  }
  return !stream->HasError();
}
