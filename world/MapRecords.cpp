// A map's records in the world database: its header inside the world's map list and
// its five body records (cells, cell offsets, monsters, placed objects, containers).
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectCatalogue.h"
#include "world/MonsterCatalogue.h"
#include "world/RowRecord.h"
#include "world/World.h"

namespace {

enum : uint8_t {
  kHeaderTag = 71,        // 'G'
  kCellsTag = 72,         // 'H'
  kPlacedObjectsTag = 73, // 'I'
  kOffsetsTag = 74,       // 'J'
};

// Body records from the first body record id.
enum : uint32_t {
  kCellsRecord = 0,
  kOffsetsRecord = 1,
  kMonstersRecord = 2,
  kPlacedObjectsRecord = 3,
  kInventoriesRecord = 4,
};

// Flag bits that reading a world before version 70 clears.
constexpr uint8_t kObsoleteMonsterFlags = 0x18;

// The upper record follows a cell's entry.
constexpr uint16_t kUpperPresent = 0x8000;
constexpr uint16_t kSideBit = 0x0010;
constexpr uint16_t kSecondSideBit = 0x0100;

// The least bytes an entry of a body record takes, so that a count beyond the record is
// caught before anything is made: a monster of versions 71 to 88 (type, id, flags,
// bound id, x, y), a placed object without position (name and texts empty), and a
// container without drops.
constexpr int32_t kMinMonsterBytes = 7;
constexpr int32_t kMinPlacedObjectBytes = 8;
constexpr int32_t kMinInventoryBytes = 7;

// A reference of a cell or a header: the row's index in the world's name table, 0 for
// none. Reading gives null for 0 and for an index beyond the table.
void ObjectRef(CByteStream* stream, CMapObject** object, const CWorld* world) {
  uint16_t index = stream->IsWriting() && *object ? (*object)->m_newIndex : 0;
  stream->U16(&index);
  if (!stream->IsWriting()) *object = world ? world->GetObjectEntry(index) : nullptr;
}

void PaletteRef(CByteStream* stream, CPalette** palette, const CWorld* world) {
  uint16_t index = stream->IsWriting() && *palette ? (*palette)->m_newIndex : 0;
  stream->U16(&index);
  if (!stream->IsWriting()) *palette = world ? world->GetPaletteEntry(index) : nullptr;
}

// How a layer of the cell walk (Map.h) is stored in a cell entry: present with its
// object bit; its palette is stored with the palette bit (or, before version 34, always
// when old is set; a bit of 0 stores it always).
struct LayerBits {
  uint16_t objectBit;
  uint16_t paletteBit;
  bool oldAlwaysPalette;
};

const LayerBits kCellLayerBits[] = {
    {0x0001, 0x1000, true},
    {0x0002, 0x2000, true},
    {0x0004, 0x4000, true},
    {0x0008, 0, false},
};
const LayerBits kUpperLayerBits[] = {
    {0x0001, 0x1000, true},
    {0x0004, 0x4000, true},
    {0x0008, 0x8000, false},
};
static_assert(std::size(kCellLayerBits) == std::size(kCellLayers));
static_assert(std::size(kUpperLayerBits) == std::size(kUpperCellLayers));

inline const auto& LayerBitsOf(const CMapCell&) { return kCellLayerBits; }
inline const auto& LayerBitsOf(const CMapCellExtra&) { return kUpperLayerBits; }

template <class Cell>
uint16_t BuildMask(const Cell& cell) {
  const auto& layers = CellLayersOf(cell);
  const auto& bits = LayerBitsOf(cell);
  uint16_t mask = 0;
  for (size_t i = 0; i < std::size(layers); ++i) {
    if (!(cell.*layers[i].object)) continue;
    mask |= bits[i].objectBit;
    if (cell.*layers[i].palette) mask |= bits[i].paletteBit;
  }
  for (int32_t i = 0; i < CMapCell::kSideCount; ++i) {
    if (cell.m_sideObjects[i]) mask |= static_cast<uint16_t>(kSideBit << i);
    if (cell.m_sideObjects2[i]) mask |= static_cast<uint16_t>(kSecondSideBit << i);
  }
  return mask;
}

// The entry after its mask: the layers, the sides, the second sides and the pad byte.
template <class Cell>
void SerializeLayers(Cell* cell, uint16_t mask, CByteStream* stream, int32_t version, const CWorld* world) {
  const auto& layers = CellLayersOf(*cell);
  const auto& bits = LayerBitsOf(*cell);
  const bool old = version < kVersionCellPaletteBits;
  for (size_t i = 0; i < std::size(layers); ++i) {
    const TCellLayer<Cell>& layer = layers[i];
    if (!(mask & bits[i].objectBit)) continue;
    ObjectRef(stream, &(cell->*layer.object), world);
    if (bits[i].paletteBit == 0 || (mask & bits[i].paletteBit) || (old && bits[i].oldAlwaysPalette)) {
      PaletteRef(stream, &(cell->*layer.palette), world);
    }
    if (layer.second) ObjectRef(stream, &(cell->*layer.second), world);
    if (layer.instance) stream->U8(&(cell->*layer.instance));
    if (layer.state && (stream->IsWriting() || version >= kVersionCellLayer3State)) stream->U8(&(cell->*layer.state));
  }
  for (int32_t i = 0; i < CMapCell::kSideCount; ++i) {
    if (!(mask & (kSideBit << i))) continue;
    ObjectRef(stream, &cell->m_sideObjects[i], world);
    PaletteRef(stream, &cell->m_sidePalettes[i], world);
    stream->U8(&cell->m_sideInstanceIds[i]);
  }
  for (int32_t i = 0; i < CMapCell::kSideCount; ++i) {
    if (!(mask & (kSecondSideBit << i))) continue;
    ObjectRef(stream, &cell->m_sideObjects2[i], world);
    PaletteRef(stream, &cell->m_sidePalettes2[i], world);
  }
  stream->Align(2);
}

// The placed-object record's entries after its count.
bool ReadPlacedObjects(CByteStream* stream, int32_t version, uint16_t n, TPointerList<CPlacedObject>* list) {
  return ReadRows<CPlacedObject>(list, n, kMinPlacedObjectBytes, stream, [&](CPlacedObject* object) {
    object->Serialize(stream, version, 0);
    return true;
  });
}

}  // namespace

bool CMapCell::Serialize(CByteStream* stream, int32_t version, int32_t writing, const CWorld* world,
                         bool upperPresent) {
  uint16_t mask = writing ? static_cast<uint16_t>(BuildMask(*this) | (upperPresent ? kUpperPresent : 0)) : 0;
  stream->U16(&mask);
  SerializeLayers(this, mask, stream, version, world);
  return (mask & kUpperPresent) || (!writing && version < kVersionCellPaletteBits);
}

void CMapCellExtra::Serialize(CByteStream* stream, int32_t version, int32_t writing, const CWorld* world) {
  uint16_t mask = writing ? BuildMask(*this) : 0;
  stream->U16(&mask);
  SerializeLayers(this, mask, stream, version, world);
}

void CMonster::Serialize(CByteStream* stream, int32_t version, int32_t writing) {
  // Types are numbered by table E of the game's current world: the world being loaded
  // or saved.
  uint16_t index = writing && m_type ? m_type->m_tableIndex : 0;
  stream->U16(&index);
  if (!writing) {
    const CGame* game = stream->GetGame();
    const CWorld* world = game ? game->m_currentWorld : nullptr;
    m_type = world ? world->GetMonsterTypeEntry(index) : nullptr;
    if (version < kVersionMonsterHitPointsDropped) {
      uint16_t dropped = 0;  // the type's maximum replaces it
      stream->U16(&dropped);
    }
  }
  stream->U8(&m_id);
  stream->U8(&m_startFlags);
  stream->U8(&m_boundInstanceId);
  if (!writing && version < kVersionMonsterObsoleteBytesDropped) {
    uint8_t dropped = 0;
    if (version >= kVersionMonsterObsoleteFirstByte) stream->U8(&dropped);
    stream->U8(&dropped);
    m_startFlags = static_cast<uint8_t>(m_startFlags & ~kObsoleteMonsterFlags);
  }
  if (!writing) m_flags = m_startFlags;
  uint8_t x = m_homeX;
  uint8_t y = m_homeY;
  stream->U8(&x);
  stream->U8(&y);
  if (!writing) {
    m_x = m_homeX = x;
    m_y = m_homeY = y;
  }
  if (writing || version >= kVersionMonsterContainer) stream->U8(&m_containerId);
}

void CMap::SerializeHeader(CByteStream* stream, int32_t version, int32_t writing) {
  if (writing) ComputeBounds();
  m_stateFlag = 0;
  stream->Tag(kHeaderTag);
  stream->CharStr(&m_title);
  stream->Object(this);
  stream->U16(&m_flags);
  const bool currentFog = writing || version >= kVersionMapCurrentFog;
  if (currentFog) {
    stream->U16(&m_fogColour);
    stream->U8(&m_viewDistance);
  }
  stream->U16(&m_defaultFogColour);
  stream->U8(&m_defaultViewDistance);
  if (currentFog) {
    stream->U16(&m_dayRainColour);
    stream->U16(&m_nightRainColour);
  }
  if (writing || version >= kVersionMapWeather) stream->U8(&m_weather);
  stream->U8(&m_boundsX);
  stream->U8(&m_boundsY);
  stream->U8(&m_boundsWidth);
  stream->U8(&m_boundsHeight);
  if (!writing) {
    SetSizeFromFlags();
    if (!currentFog) {
      m_fogColour = m_defaultFogColour;
      m_viewDistance = m_defaultViewDistance;
    }
    // The cells record walks the bounds.
    if (m_boundsX + m_boundsWidth > m_width || m_boundsY + m_boundsHeight > m_height) stream->SetError();
  }
  if (!writing && version < kVersionMapDefaultTextures) {
    m_defaultTexture1 = m_defaultTexture2 = nullptr;
    m_defaultPalette1 = m_defaultPalette2 = nullptr;
    return;
  }
  // Small maps are under the open sky and store no ceiling.
  CMapObject* none = nullptr;
  CPalette* noPalette = nullptr;
  const bool small = IsSmall();
  ObjectRef(stream, &m_defaultTexture1, m_world);
  PaletteRef(stream, &m_defaultPalette1, m_world);
  ObjectRef(stream, writing && small ? &none : &m_defaultTexture2, m_world);
  PaletteRef(stream, writing && small ? &noPalette : &m_defaultPalette2, m_world);
  if (writing) return;
  CMapObject* first = m_game ? m_game->m_mapObjectCatalogue.GetFirstTexture() : nullptr;
  if (!m_defaultTexture1) m_defaultTexture1 = first;
  if (!m_defaultTexture2 && !small) m_defaultTexture2 = first;
}

void CMap::SerializeCells(CByteStream* stream, int32_t version, int32_t writing, uint16_t* offsets) {
  if (!writing && (!AllocateCells() || m_boundsX + m_boundsWidth > m_width || m_boundsY + m_boundsHeight > m_height)) {
    stream->SetError();
    return;
  }
  if (offsets) std::fill(offsets, offsets + kSmallSize * kSmallSize, 0xFFFF);
  stream->Tag(kCellsTag);  // a mismatch is not acted on
  for (int32_t y = m_boundsY; y < m_boundsY + m_boundsHeight && !stream->HasError(); ++y) {
    for (int32_t x = m_boundsX; x < m_boundsX + m_boundsWidth; ++x) {
      // The offset of the entry before the pad byte that aligns its mask.
      if (offsets && x < kSmallSize && y < kSmallSize) {
        offsets[y * kSmallSize + x] = static_cast<uint16_t>(stream->GetOffset());
      }
      CMapCell* cell = GetCell(x, y);
      CMapCellExtra* upper = GetUpperCell(x, y);
      CMapCell empty;
      CMapCellExtra emptyUpper;
      if (!cell) {
        // Writing a map without cells: every cell is empty (reading checked the bounds).
        cell = &empty;
        upper = &emptyUpper;
      }
      if (cell->Serialize(stream, version, writing, m_world, !upper->IsEmpty())) {
        upper->Serialize(stream, version, writing, m_world);
      }
    }
  }
}

void CMap::SerializeMonsters(CByteStream* stream, int32_t version, int32_t writing) {
  if (writing) {
    uint32_t n = m_monsters.GetCount();
    stream->U32(&n);
    stream->U8(&m_nextMonsterId);
    for (uint32_t i = 0; i < n; ++i) m_monsters.GetAt(static_cast<int32_t>(i))->Serialize(stream, version, 1);
    return;
  }
  DeleteAllMonsters();
  uint32_t n = 0;
  stream->U32(&n);
  stream->U8(&m_nextMonsterId);
  if (!stream->CanHold(n, kMinMonsterBytes) || !m_monsters.GrowToHold(n)) {
    stream->SetError();
    return;
  }
  for (uint32_t i = 0; i < n; ++i) {
    std::unique_ptr<CMonster> monster(new CMonster);
    monster->Serialize(stream, version, 0);
    if (stream->HasError()) return;
    // A type no loaded world has: the monster cannot be shown or fought, so it is left
    // out; the later entries still read in step.
    if (!monster->m_type) continue;
    monster->SetFullHp();
    if (!AddMonster(monster.release())) {
      stream->SetError();
      return;
    }
  }
}

void CMap::SerializePlacedObjects(CByteStream* stream, int32_t version, int32_t writing) {
  stream->Tag(kPlacedObjectsTag);
  stream->U8(&m_nextPlacedObjectId);
  uint16_t n = writing ? m_placedObjects.GetCount() : 0;
  stream->U16(&n);
  if (writing) {
    for (int32_t i = 0; i < n; ++i) m_placedObjects.GetAt(i)->Serialize(stream, version, 1);
    return;
  }
  if (stream->HasError() || !ReadPlacedObjects(stream, version, n, &m_placedObjects)) stream->SetError();
}

void CMap::SerializeInventories(CByteStream* stream, int32_t version, int32_t writing) {
  uint16_t n = writing ? m_inventories.GetCount() : 0;
  if (!writing) DeleteAllInventories();
  stream->U16(&n);
  stream->U8(&m_nextInventoryId);
  if (writing) {
    for (int32_t i = 0; i < n; ++i) m_inventories.GetAt(i)->Serialize(stream, version, 1);
    return;
  }
  if (!ReadRows<CInventory>(&m_inventories, n, kMinInventoryBytes, stream, [&](CInventory* inventory) {
        inventory->Serialize(stream, version, 0);
        return true;
      })) {
    stream->SetError();
  }
}

bool CMap::WriteBody(CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version) {
  const uint32_t first = *counter;
  *counter += kBodyRecordCount;
  uint16_t offsets[kSmallSize * kSmallSize];
  stream->Rewind();
  SerializeCells(stream, version, 1, IsSmall() ? offsets : nullptr);
  if (!StoreRecord(stream, writer, first + kCellsRecord)) return false;
  if (IsSmall()) {
    stream->Rewind();
    stream->Tag(kOffsetsTag);
    for (int32_t y = m_boundsY; y < m_boundsY + m_boundsHeight; ++y) {
      for (int32_t x = m_boundsX; x < m_boundsX + m_boundsWidth; ++x) {
        uint16_t offset = x < kSmallSize && y < kSmallSize ? offsets[y * kSmallSize + x] : 0xFFFF;
        stream->U16(&offset);
      }
    }
    if (!StoreRecord(stream, writer, first + kOffsetsRecord)) return false;
  }
  struct Part {
    uint32_t record;
    int32_t count;
    void (CMap::*serialize)(CByteStream*, int32_t, int32_t);
  };
  const Part parts[] = {
      {kMonstersRecord, m_monsters.GetCount(), &CMap::SerializeMonsters},
      {kPlacedObjectsRecord, m_placedObjects.GetCount(), &CMap::SerializePlacedObjects},
      {kInventoriesRecord, m_inventories.GetCount(), &CMap::SerializeInventories},
  };
  for (const Part& part : parts) {
    if (part.count == 0) continue;
    stream->Rewind();
    (this->*part.serialize)(stream, version, 1);
    if (!StoreRecord(stream, writer, first + part.record)) return false;
  }
  return true;
}

bool CMap::ReadBody(CPdbDatabase* database, CByteStream* stream, int32_t version) {
  const uint32_t first = m_firstBodyRecordId;
  // The map has no cells without its cells record.
  bool ok = false;
  {
    CAttachedRecord record(stream, database, first + kCellsRecord);
    if (!record) return false;
    SerializeCells(stream, version, 0);
    ok = !stream->HasError();
  }
  // The other records are written only when their lists have members; the cell offsets
  // are never read.
  typedef void (CMap::*Serializer)(CByteStream*, int32_t, int32_t);
  const Serializer parts[] = {&CMap::SerializeMonsters, &CMap::SerializePlacedObjects, &CMap::SerializeInventories};
  uint32_t id = first + kMonstersRecord;
  for (Serializer serialize : parts) {
    if (!ok) break;
    CAttachedRecord record(stream, database, id++);
    if (!record) continue;
    (this->*serialize)(stream, version, 0);
    ok = !stream->HasError();
  }
  return ok;
}
