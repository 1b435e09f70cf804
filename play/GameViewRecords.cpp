/*
 * Turns the view's grid cells into the flat record arrays the renderer draws from, and keeps them
 * current. RebuildAllRecords allocates and clears the buffers, fills the picture tables and builds
 * a lower and an upper record for each cell; ApplyCellChanges later redoes the cells or sides the
 * script runner queued. Floor, object and side records live in pools where index 0 means none, and
 * the cell records hold pool indexes. The animation methods edit these records in place, so they
 * need a built scene. Creature entries are kept apart and reach the renderer through
 * PublishCreatureRecords. The last part sets sky, fog, rain and overlay scale on the view.
 */
#include <algorithm>
#include <new>

#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptRunner.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "media/Renderer.h"
#include "media/TextRenderer.h"
#include "play/GameView.h"
#include "play/GameViewObjects.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/SkyList.h"
#include "world/World.h"

using namespace view_objects;

namespace {

// Cell flag: items lie on the cell.
constexpr uint8_t kCellItems = 0x80;
constexpr uint16_t kDarkMapLoss = 64;
constexpr uint8_t kFloorWall = 1;  // value 6 of a wall cell's floor record
// The shelf's item-set word keeps its glow bit; the rest is the serial.
constexpr uint16_t kPileGlow = 0x8000;
constexpr uint16_t kPileSerial = 0x7FFF;
constexpr int32_t kItemClassCount = 6;

// The eight neighbours with their mask bits: north, north-east, east, ... north-west.
struct NeighbourStep {
  int32_t dx;
  int32_t dy;
};
// The position in this array is the bit number: north is 1, north-east 2, east 4, and so on to
// north-west with 128. The corner rules and the tables indexed by a mask, m_canonicalIndex and
// m_edgeTileByMask, rely on this order.
constexpr NeighbourStep kNeighbours[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
// A corner bit with the two edge bits it needs.
struct CornerRule {
  uint16_t corner;
  uint16_t edges;
};
constexpr CornerRule kCornerRules[] = {{2, 1 | 4}, {8, 4 | 16}, {32, 16 | 64}, {128, 64 | 1}};

// The shore tiles: features of the four direct neighbours, the first rule that holds
// gives the tile.
enum : uint8_t {
  kWallN = 0x01,
  kWallE = 0x02,
  kWallS = 0x04,
  kWallW = 0x08,
  kTexN = 0x10,
  kTexE = 0x20,
  kTexS = 0x40,
  kTexW = 0x80,
};
struct ShoreRule {
  uint8_t all;    // every one of these
  uint8_t anyA;   // one of these at least (0: no test)
  uint8_t anyB;   // and one of these
  uint8_t none;   // none of these
  uint16_t tile;
};
// Order matters, since narrow rules stand before the broad ones that would also match. With a wall
// to the north and a texture to the east, the first four rules fail, the fifth finds both bits and
// nothing to the west, and the tile is 55. The last rule demands nothing, so every combination
// gets a tile.
constexpr ShoreRule kShoreRules[] = {
    {kWallN | kWallE | kTexS | kTexW, 0, 0, 0, 56},
    {kWallN | kWallW | kTexS | kTexE, 0, 0, 0, 57},
    {kWallN, kWallW | kTexW, kWallE | kTexE, 0, 48},
    {kWallN, kWallW | kTexW, 0, 0, 52},
    {kWallN | kTexE, 0, 0, kWallW | kTexW, 55},
    {kWallS | kWallE | kTexN | kTexW, 0, 0, 0, 59},
    {kWallS | kWallW | kTexN | kTexE, 0, 0, 0, 58},
    {kWallS, kWallW | kTexW, kWallE | kTexE, 0, 50},
    {kWallS | kTexW, 0, 0, 0, 53},
    {kWallS | kTexE, 0, 0, kWallW | kTexW, 54},
    {kWallW, 0, 0, 0, 49},
    {kWallE, 0, 0, 0, 51},
    {kTexN | kTexW, 0, 0, 0, 52},
    {kTexN, 0, 0, 0, 55},
    {kTexS | kTexW, 0, 0, 0, 53},
    {kTexS, 0, 0, 0, 54},
    {0, 0, 0, 0, 48},
};

// Sub-cell placement by viewing direction e (0 north, 1 west, 2 south, 3 east).
struct Placement {
  uint16_t x[4];
  uint16_t y[4];
};
// Positions run over a 16-bit cell with 32768 in the middle. A lone creature stands at the edge
// towards the viewer: one to the west gets x 65000, one to the east x 535. Pairs are moved apart
// sideways, to 20480 and 45056 or, with the size flag, to 14480 and 51056, and the second stands
// 1000 units further back.
constexpr Placement kSingle = {{32768, 65000, 32768, 535}, {65000, 32768, 535, 32768}};
// Pairs: [size flag set][second].
constexpr Placement kPairs[2][2] = {
    {{{20480, 65000, 45056, 535}, {65000, 45056, 535, 20480}}, {{45056, 64000, 20480, 1535}, {64000, 20480, 1535, 45056}}},
    {{{14480, 65000, 51056, 535}, {65000, 51056, 535, 14480}}, {{51056, 64000, 14480, 1535}, {64000, 14480, 1535, 51056}}},
};

// The rain's two parameter sets: direction, lengths and speeds, whole units.
struct RainSet {
  int32_t direction;
  int32_t lengthMin;
  int32_t lengthMax;
  int32_t speedMin;
  int32_t speedMax;
};
constexpr RainSet kRain = {10, 8, 20, 400, 600};
constexpr RainSet kSecondRain = {5, 2, 3, 50, 100};
constexpr int32_t kNightGrey = 105;
constexpr int32_t kDayGrey = 165;

constexpr uint16_t kSkyShown = 5;  // open sky and rain
constexpr int32_t kDistanceUnit = 336;
constexpr int32_t kOverlayWidth = 380;
constexpr int32_t kOverlayHeight = 320;
constexpr int32_t kCreatureRadius = 7;
constexpr int32_t kDoorRadius = 6;
constexpr uint32_t kLightShare = 5;  // a light source spreads a fifth of its light

uint16_t PaletteId(const CPalette* palette) { return palette ? palette->m_paletteId : 0; }
uint16_t FirstPicture(const CMapObject* object) { return object ? object->GetFrameId(0) : 0; }

// Layer i of a floor record: picture, palette and edge picture.
void SetFloorLayer(RenderFloorDefinition* floor, int32_t i, uint16_t picture, uint16_t palette, uint16_t edge) {
  // The index must be 0, 1 or 2. Layer 0 has no edge field of its own, so its value is split over
  // two bytes: kFloorWall (1) gives flags 1 and spare 0. The other two layers store the edge
  // picture whole.
  uint16_t* pictures[3] = {&floor->pictureA, &floor->pictureB, &floor->pictureC};
  uint16_t* palettes[3] = {&floor->paletteA, &floor->paletteB, &floor->paletteC};
  *pictures[i] = picture;
  *palettes[i] = palette;
  if (i == 0) {
    floor->flags = static_cast<uint8_t>(edge);
    floor->spare = static_cast<uint8_t>(edge >> 8);
  } else {
    (i == 1 ? floor->maskD : floor->maskE) = edge;
  }
}

// One column of a side record, every row.
void CopyColumn(RenderDecorationSet* to, const RenderDecorationSet& from, int32_t column) {
  using Row = uint16_t (RenderDecorationSet::*)[RenderDecorationSet::kEntryCount];
  // A row added to the side record must be listed here too. Otherwise rebuilding a single side
  // would leave the old value of that row in place.
  constexpr Row kRows[] = {&RenderDecorationSet::positions,    &RenderDecorationSet::pictures,
                           &RenderDecorationSet::secondPictures, &RenderDecorationSet::palettes,
                           &RenderDecorationSet::lineFlags,    &RenderDecorationSet::linePictures,
                           &RenderDecorationSet::linePalettes, &RenderDecorationSet::piles,
                           &RenderDecorationSet::categories};
  for (Row row : kRows) (to->*row)[column] = (from.*row)[column];
}

void SetEdgeTile(RenderObjectRecord* record, uint16_t tile) {
  // The tile goes into the high byte and the kind stays in the low one: kind 5 with tile 56
  // becomes 0x3805. The automap later reads the tile back from that high byte.
  record->kind = static_cast<uint16_t>((record->kind & 0xff) | ((tile & 0xff) << 8));
}

// Succeeds at once for a pool that already exists and leaves its contents alone. If one of the two
// arrays cannot be had, the other is released too, so a pool has both or neither.
template <class T>
bool AllocatePool(CGameView::TRecordPool<T>* pool, int32_t size) {
  if (pool->entries) return true;
  pool->entries = new (std::nothrow) T[size]();
  pool->used = new (std::nothrow) uint8_t[size]();
  if (!pool->entries || !pool->used) {
    delete[] pool->entries;
    delete[] pool->used;
    pool->entries = nullptr;
    pool->used = nullptr;
    return false;
  }
  pool->size = size;
  pool->count = 0;
  return true;
}

// Empties the pool without giving back its memory. Indexes held by cell records mean nothing
// afterwards, which is why ClearBuffers resets the cell records as well.
template <class T>
void ClearPool(CGameView::TRecordPool<T>* pool) {
  if (!pool->entries) return;
  std::fill(pool->entries, pool->entries + pool->size, T{});
  std::fill(pool->used, pool->used + pool->size, uint8_t{0});
  pool->count = 0;
}

template <class T>
void FreePool(CGameView::TRecordPool<T>* pool) {
  delete[] pool->entries;
  delete[] pool->used;
  *pool = CGameView::TRecordPool<T>();
}

// Index 0 stands for no record, so it yields null just like an index past the end.
template <class T>
const T* PoolEntry(const CGameView::TRecordPool<T>& pool, uint16_t index) {
  return pool.entries && index > 0 && index < pool.size ? &pool.entries[index] : nullptr;
}

// Serial 0 means unnumbered. The tables for item sets and creatures are indexed directly by
// serial, so this test has to come before each such access.
bool IsSerial(uint16_t serial) { return serial > 0 && serial < CGameView::kSerialPoolSize; }

}  // namespace

// Hands out a record index. A caller passes the index it already holds and gets it back when it is
// in use, so rebuilding a cell again and again does not use up the pool. Single records are not
// given back; only clearing the pool frees them.
template <class T>
uint16_t CGameView::TRecordPool<T>::Take(uint16_t index) {
  if (!entries) return 0;
  if (index > 0 && index < size && used[index]) return index;
  // Entry 0 stays reserved, so a pool of size 4 hands out 1, 2 and 3 and then answers 0. Callers
  // treat 0 as nothing stored.
  if (count + 1 >= size) return 0;
  ++count;
  used[count] = 1;
  return static_cast<uint16_t>(count);
}

CGameView::CRecordBuffers::~CRecordBuffers() { Free(); }

// Can be called repeatedly: the pointers are nulled after the delete, and the destructor runs the
// same path.
void CGameView::CRecordBuffers::Free() {
  delete[] cells;
  delete[] uppers;
  delete[] itemSets;
  delete[] creatures;
  delete[] creatureRecords;
  cells = nullptr;
  uppers = nullptr;
  itemSets = nullptr;
  creatures = nullptr;
  creatureRecords = nullptr;
  FreePool(&floors);
  FreePool(&objects);
  FreePool(&sides);
}

// Allocates only what is missing, so a second call keeps the existing buffers and their contents.
// Success ends by pointing the view at the arrays, failure by releasing everything.
void CGameView::AllocateBuffers() {
  CRecordBuffers& r = m_records;
  if (!r.cells) r.cells = new (std::nothrow) RenderCellRecord[kGridCellCount]();
  if (!r.uppers) r.uppers = new (std::nothrow) RenderCellExtra[kGridCellCount]();
  if (!r.itemSets) r.itemSets = new (std::nothrow) uint16_t[kSerialPoolSize * kGroundItemSetSize]();
  if (!r.creatures) r.creatures = new (std::nothrow) RenderCreatureEntry[kSerialPoolSize]();
  if (!r.creatureRecords) r.creatureRecords = new (std::nothrow) RenderCreatureRecord[kSerialPoolSize]();
  // Every pool is asked for, whether or not one before it failed.
  bool pools = AllocatePool(&r.floors, kFloorPoolSize);
  pools = AllocatePool(&r.objects, kObjectPoolSize) && pools;
  pools = AllocatePool(&r.sides, kSidePoolSize) && pools;
  // A view short of any buffer shows nothing rather than part of a scene.
  if (!r.cells || !r.uppers || !r.itemSets || !r.creatures || !r.creatureRecords || !pools) {
    FreeBuffers();
    return;
  }
  m_floorPoolSize = kFloorPoolSize;
  m_objectPoolSize = kObjectPoolSize;
  m_sidePoolSize = kSidePoolSize;
  PointViewAtRecords();
}

// The view borrows these arrays. It must run again after the buffers are allocated or freed, or
// the view would keep stale pointers; a missing buffer is published with a count of zero.
void CGameView::PointViewAtRecords() {
  if (!m_view) return;
  const CRecordBuffers& r = m_records;
  const uint32_t cells = r.cells ? kGridCellCount : 0;
  const uint32_t serials = r.creatures ? kSerialPoolSize : 0;
  m_view->cellRecords = r.cells;
  m_view->cellRecordCount = cells;
  m_view->extraCellRecords = r.uppers;
  m_view->extraCellRecordCount = cells;
  m_view->floorDefinitions = r.floors.entries;
  m_view->floorDefinitionCount = static_cast<uint32_t>(r.floors.size);
  m_view->objectRecords = r.objects.entries;
  m_view->objectRecordCount = static_cast<uint32_t>(r.objects.size);
  m_view->decorationSets = r.sides.entries;
  m_view->decorationSetCount = static_cast<uint32_t>(r.sides.size);
  m_view->groundItemSets = r.itemSets;
  m_view->groundItemSetCount = serials;
  m_view->creatureRecords = r.creatureRecords;
  m_view->creatureRecordCount = serials;
}

void CGameView::ClearBuffers() {
  CRecordBuffers& r = m_records;
  // The cell array stands for the whole set, because AllocateBuffers keeps either every buffer or
  // none.
  if (!r.cells) return;
  std::fill(r.cells, r.cells + kGridCellCount, RenderCellRecord{});
  std::fill(std::begin(r.automapTiles), std::end(r.automapTiles), uint8_t{0});
  std::fill(r.uppers, r.uppers + kGridCellCount, RenderCellExtra{});
  std::fill(r.itemSets, r.itemSets + kSerialPoolSize * kGroundItemSetSize, uint16_t{0});
  std::fill(r.creatures, r.creatures + kSerialPoolSize, RenderCreatureEntry{});
  std::fill(r.creatureRecords, r.creatureRecords + kSerialPoolSize, RenderCreatureRecord{});
  ClearPool(&r.floors);
  ClearPool(&r.objects);
  ClearPool(&r.sides);
}

void CGameView::FreeBuffers() {
  // Freeing comes first and the view is pointed at the now empty records afterwards, so it is not
  // left with addresses of released memory.
  m_records.Free();
  m_floorPoolSize = m_objectPoolSize = m_sidePoolSize = 0;
  PointViewAtRecords();
}

// GetCell serves as the bounds check. Only a cell that exists in the grid is turned into the
// row-by-row index y * kGridSize + x.
RenderCellRecord* CGameView::GetCellRecord(int32_t x, int32_t y) {
  return m_records.cells && GetCell(x, y) ? &m_records.cells[y * kGridSize + x] : nullptr;
}

RenderCellExtra* CGameView::GetUpperRecord(int32_t x, int32_t y) {
  return m_records.uppers && GetCell(x, y) ? &m_records.uppers[y * kGridSize + x] : nullptr;
}

const RenderFloorDefinition* CGameView::GetFloorRecord(uint16_t index) const {
  return PoolEntry(m_records.floors, index);
}

const RenderObjectRecord* CGameView::GetObjectRecord(uint16_t index) const {
  return PoolEntry(m_records.objects, index);
}

const RenderDecorationSet* CGameView::GetSideRecord(uint16_t index) const { return PoolEntry(m_records.sides, index); }

const uint16_t* CGameView::GetItemSet(uint16_t serial) const {
  return m_records.itemSets && IsSerial(serial) ? &m_records.itemSets[serial * kGroundItemSetSize] : nullptr;
}

// Null means the creature has no entry, either because it is unnumbered or because the buffers are
// absent.
RenderCreatureEntry* CGameView::GetCreatureEntry(CMap* /*map*/, CMonster* monster) {
  if (!monster || !m_records.creatures || !IsSerial(monster->m_viewSlot)) return nullptr;
  return &m_records.creatures[monster->m_viewSlot];
}

// The renderer reads a plain array of records, while the view keeps each record inside a larger
// entry. Changes to entries stay invisible to it until this copy runs.
void CGameView::PublishCreatureRecords() {
  if (!m_records.creatures) return;
  for (int32_t i = 0; i < kSerialPoolSize; ++i) m_records.creatureRecords[i] = m_records.creatures[i].record;
}

// Builds tables indexed by picture and palette id instead of by place in the store, so a record's
// id can be used directly as an index.
void CGameView::RefreshPictureTables() {
  if (!m_game || !m_view) return;
  const CPictureStore& store = m_game->m_pictureStore;
  CRecordBuffers& r = m_records;
  r.pictures.assign(1, nullptr);
  for (uint32_t i = 1; i < store.GetPictureCount(); ++i) {
    const CPicture* picture = store.GetPicture(static_cast<int32_t>(i));
    if (!picture || picture->m_pictureId == 0) continue;
    // The table grows to the highest id seen: id 7 on a table of one element resizes it to 8, with
    // null in the gaps. If two pictures share an id, the later one stays.
    if (r.pictures.size() <= picture->m_pictureId) r.pictures.resize(picture->m_pictureId + 1u, nullptr);
    r.pictures[picture->m_pictureId] = picture;
  }
  r.palettes.assign(1, nullptr);
  for (uint32_t i = 1; i < store.GetPaletteCount(); ++i) {
    const CPalette* palette = store.GetPalette(static_cast<int32_t>(i));
    if (!palette || palette->m_paletteId == 0) continue;
    if (r.palettes.size() <= palette->m_paletteId) r.palettes.resize(palette->m_paletteId + 1u, nullptr);
    r.palettes[palette->m_paletteId] = palette;
  }
  r.anchorRows.assign(r.pictures.size(), 0);
  // The addresses are taken after all resizing, because growing a vector may move its contents.
  // Refilling the tables likewise calls for publishing them again.
  m_view->pictures = r.pictures.data();
  m_view->pictureCount = static_cast<uint32_t>(r.pictures.size());
  m_view->colourTables = r.palettes.data();
  m_view->colourTableCount = static_cast<uint32_t>(r.palettes.size());
  m_view->pictureAnchorRows = r.anchorRows.data();
  m_view->pictureAnchorRowCount = static_cast<uint32_t>(r.anchorRows.size());
}

void CGameView::DarkenOnDarkMap(uint16_t* light) const {
  // Light already below normal is left alone, so a normal cell cannot lose its 64 twice. A
  // brighter cell could, so callers start from a freshly set light.
  if (m_currentMap && (m_currentMap->m_flags & CMap::kFlagDark) && *light >= kNormalLight) *light -= kDarkMapLoss;
}

void CGameView::RebuildAllRecords() {
  ++m_rebuildAllRecordsCalls;
  // The order is fixed: buffers first, then a clean slate, then the tables, then the cells, and
  // the creature copy at the end. If allocation fails, there are no cell records and the build
  // calls below return without effect.
  AllocateBuffers();
  ClearBuffers();
  RefreshPictureTables();
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      BuildCellRecords(x, y);
      BuildUpperRecords(x, y);
    }
  }
  PublishCreatureRecords();
}

// ---- Edge tiles.

uint16_t CGameView::ApplyCornerRule(uint16_t mask) {
  // Drops a corner unless both edges beside it are present. Mask 3 (north and north-east) lacks
  // east, so bit 2 is cleared and 1 remains; mask 7 passes unchanged.
  for (const CornerRule& rule : kCornerRules) {
    if ((mask & rule.edges) != rule.edges) mask = static_cast<uint16_t>(mask & ~rule.corner);
  }
  return mask;
}

// Tells whether a neighbour continues the ground of one layer. The neighbour may hold that ground
// on either of its layers, with the same object, edge and palette. A cell outside the grid does
// not match, so ground gets an edge at the border of the grid.
bool CGameView::SameGround(int32_t layer1, const CMapCell* cell, int32_t nx, int32_t ny) {
  const CMapCell* other = GetCell(nx, ny);
  if (!other) return false;
  const CMapObject* object = layer1 ? cell->m_layer1Object : cell->m_layer2Object;
  const CMapObject* edge = layer1 ? cell->m_layer1Object2 : cell->m_layer2Object2;
  const CPalette* palette = layer1 ? cell->m_layer1Palette : cell->m_layer2Palette;
  if (other->m_layer1Object == object && other->m_layer1Object2 == edge && other->m_layer1Palette == palette) {
    return true;
  }
  if (other->m_layer2Object == object && other->m_layer2Object2 == edge && other->m_layer2Palette == palette) {
    return true;
  }
  // The neighbour's map default also counts, compared by texture and palette without the edge.
  // This test does not look at what the neighbour's own layers hold.
  const CMap* map = GetBlockMap(nx, ny);
  return map && map->m_defaultTexture1 == object && map->m_defaultPalette1 == palette;
}

// Gives 255 when all eight neighbours continue the ground; BuildFloorRecord takes that as a layer
// needing no edge. Without an object on the layer the mask is 0.
uint16_t CGameView::NeighbourMask(int32_t layer1, int32_t x, int32_t y) {
  const CMapCell* cell = GetCell(x, y);
  if (!cell || !(layer1 ? cell->m_layer1Object : cell->m_layer2Object)) return 0;
  uint16_t mask = 0;
  for (int32_t i = 0; i < 8; ++i) {
    if (SameGround(layer1, cell, x + kNeighbours[i].dx, y + kNeighbours[i].dy)) mask = static_cast<uint16_t>(mask | (1u << i));
  }
  return ApplyCornerRule(mask);
}

// Picks the edge tile for a wall's top from the neighbours that carry the same top. A neighbour
// matches with an equal top and palette on a shown wall, or with a shown upper texture block made
// of the same object.
uint16_t CGameView::EdgeTileOfFloor(int32_t x, int32_t y, const CMapCell* cell) {
  if (!cell || !cell->m_layer4Object) return m_edgeTileByMask[0];
  const CMapObject* top = cell->m_layer4Object;
  uint16_t mask = 0;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t nx = x + kNeighbours[i].dx;
    const int32_t ny = y + kNeighbours[i].dy;
    const CMapCell* other = GetCell(nx, ny);
    if (!other) continue;
    const CMapCellExtra* upper = GetUpperCell(nx, ny);
    bool same = other->m_layer4Object == top && other->m_layer4Palette == cell->m_layer4Palette &&
                IsKind(other->m_layer3Object, kKindWall) &&
                IsShown(FindCellInstance(nx, ny, other->m_layer3InstanceId));
    same = same || (upper->m_layerBObject == top && IsKind(top, kKindTexture) &&
                    upper->m_layerBPalette == cell->m_layer4Palette &&
                    IsShown(FindCellInstance(nx, ny, upper->m_layerBInstanceId)));
    if (same) mask = static_cast<uint16_t>(mask | (1u << i));
  }
  return m_edgeTileByMask[ApplyCornerRule(mask)];
}

// The upper counterpart of EdgeTileOfFloor, so tops can join across the two levels. What is
// compared depends on the block: a texture is matched by the block itself, a wall by the layer A
// object on top of it.
uint16_t CGameView::EdgeTileOfUpper(int32_t x, int32_t y, const CMapCellExtra* upper) {
  if (!upper || !upper->m_layerBObject) return m_edgeTileByMask[0];
  const bool texture = IsKind(upper->m_layerBObject, kKindTexture);
  uint16_t mask = 0;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t nx = x + kNeighbours[i].dx;
    const int32_t ny = y + kNeighbours[i].dy;
    const CMapCell* cell = GetCell(nx, ny);
    if (!cell) continue;
    const CMapCellExtra* other = GetUpperCell(nx, ny);
    const bool shown = IsShown(FindCellInstance(nx, ny, other->m_layerBInstanceId));
    bool same;
    if (texture) {
      same = (other->m_layerBObject == upper->m_layerBObject && other->m_layerBPalette == upper->m_layerBPalette &&
              shown) ||
             (cell->m_layer4Object == upper->m_layerBObject && cell->m_layer4Palette == upper->m_layerBPalette &&
              IsKind(cell->m_layer3Object, kKindWall));
    } else {
      // Two walls without a top must not count as joined, hence the test that this cell has a
      // layer A object before the two are compared.
      same = upper->m_layerAObject && other->m_layerAObject == upper->m_layerAObject &&
             other->m_layerAPalette == upper->m_layerAPalette && IsKind(other->m_layerBObject, kKindWall) && shown;
    }
    if (same) mask = static_cast<uint16_t>(mask | (1u << i));
  }
  return m_edgeTileByMask[ApplyCornerRule(mask)];
}

uint16_t CGameView::ShoreTileOfCell(int32_t x, int32_t y) {
  uint8_t features = 0;
  for (int32_t d = 0; d < kDirectionCount; ++d) {
    const int32_t nx = x + m_moveDX[d];
    const int32_t ny = y + m_moveDY[d];
    const CMapCell* cell = GetCell(nx, ny);
    // A neighbour whose block is hidden by an inactive instance adds no feature, so the shore
    // follows what is visible.
    if (!cell || !IsShown(FindCellInstance(nx, ny, cell->m_layer3InstanceId))) continue;
    // The shift turns a direction into its feature bit, so m_moveDX and m_moveDY have to list the
    // directions in the order of the enum: north, east, south, west.
    if (IsKind(cell->m_layer3Object, kKindWall)) features = static_cast<uint8_t>(features | (kWallN << d));
    if (IsKind(cell->m_layer3Object, kKindTexture)) features = static_cast<uint8_t>(features | (kTexN << d));
  }
  for (const ShoreRule& rule : kShoreRules) {
    if ((features & rule.all) != rule.all || (features & rule.none)) continue;
    if (rule.anyA && !(features & rule.anyA)) continue;
    if (rule.anyB && !(features & rule.anyB)) continue;
    return rule.tile;
  }
  return kShoreRules[std::size(kShoreRules) - 1].tile;
}

// ---- Cell records.

void CGameView::BuildFloorRecord(int32_t x, int32_t y) {
  // Composes up to three stacked ground layers into one floor record. The upper ground hides the
  // rest when its mask is 255; otherwise the lower ground becomes the base if its own mask is 255;
  // otherwise the map's default ground does, with each partial layer drawn over it using an edge
  // picture.
  const CMapCell* cell = GetCell(x, y);
  RenderCellRecord* record = GetCellRecord(x, y);
  if (!cell || !record) return;
  RenderFloorDefinition floor{};
  uint16_t code = kFloorPlain;
  auto edgeOf = [this](const CMapObject* edge, uint16_t mask) {
    // The neighbour mask is first mapped to a canonical frame number and then to a frame of the
    // edge object. Without an edge object the layer gets edge picture 0.
    return edge ? edge->GetFrameId(m_canonicalIndex[mask & 0xff]) : uint16_t{0};
  };
  auto upperCode = [](const CMapObject* layer2) { return IsKind(layer2, kKindTextureAnim) ? kFloorAnimated : kFloorMasked; };
  const uint16_t mask2 = cell->m_layer2Object ? NeighbourMask(0, x, y) : 0;
  const uint16_t mask1 = cell->m_layer1Object ? NeighbourMask(1, x, y) : 0;
  // A wall in layer 1 comes before the ground rules: it fills the base alone and is marked through
  // the edge value instead of a mask.
  if (IsKind(cell->m_layer1Object, kKindWall)) {
    SetFloorLayer(&floor, 0, FirstPicture(cell->m_layer1Object), PaletteId(cell->m_layer1Palette), kFloorWall);
  } else if (cell->m_layer2Object && mask2 == 255) {
    SetFloorLayer(&floor, 0, FirstPicture(cell->m_layer2Object), PaletteId(cell->m_layer2Palette), 0);
    code = upperCode(cell->m_layer2Object);
  } else if (cell->m_layer1Object && mask1 == 255) {
    SetFloorLayer(&floor, 0, FirstPicture(cell->m_layer1Object), PaletteId(cell->m_layer1Palette), 0);
    if (IsKind(cell->m_layer1Object, kKindTextureAnim)) code = kFloorAnimated;
    if (cell->m_layer2Object) {
      SetFloorLayer(&floor, 1, FirstPicture(cell->m_layer2Object), PaletteId(cell->m_layer2Palette),
                    edgeOf(cell->m_layer2Object2, mask2));
      code = upperCode(cell->m_layer2Object);
    }
  } else {
    const CMap* map = GetBlockMap(x, y);
    const CMapObject* ground = map ? map->m_defaultTexture1 : nullptr;
    const CPalette* palette = map ? map->m_defaultPalette1 : nullptr;
    // A grid cell outside every map borrows the default ground of the realm's first map.
    if (!map && m_realm && m_realm->m_maps.GetCount() > 0) {
      ground = m_realm->m_maps.GetAt(0)->m_defaultTexture1;
      palette = m_realm->m_maps.GetAt(0)->m_defaultPalette1;
    }
    SetFloorLayer(&floor, 0, FirstPicture(ground), PaletteId(palette), 0);
    if (IsKind(ground, kKindTextureAnim)) code = kFloorAnimated;
    // Partial layers take the next free place, lower ground before upper. With both present they
    // fill layers 1 and 2; with the upper one alone it goes into layer 1, so no gap is left. The
    // code of the last layer added is the one that stays.
    int32_t next = 1;
    if (cell->m_layer1Object) {
      SetFloorLayer(&floor, next++, FirstPicture(cell->m_layer1Object), PaletteId(cell->m_layer1Palette),
                    edgeOf(cell->m_layer1Object2, mask1));
      code = IsKind(cell->m_layer1Object, kKindTextureAnim) ? kFloorAnimated : kFloorPlain;
    }
    if (cell->m_layer2Object) {
      SetFloorLayer(&floor, next++, FirstPicture(cell->m_layer2Object), PaletteId(cell->m_layer2Palette),
                    edgeOf(cell->m_layer2Object2, mask2));
      code = upperCode(cell->m_layer2Object);
    }
  }
  record->spare = code;
  // The cell's old index goes in and the resulting one is stored, so a rebuild overwrites the same
  // record. When the pool is full the cell gets index 0 and the composed floor is dropped.
  const uint16_t index = m_records.floors.Take(record->floorDefinition);
  record->floorDefinition = index;
  if (index) m_records.floors.entries[index] = floor;
}

// Returns 0 and stores nothing when the pool is exhausted, which the cell record then carries as
// no object.
uint16_t CGameView::StoreObject(uint16_t index, const RenderObjectRecord& record) {
  const uint16_t taken = m_records.objects.Take(index);
  if (taken) m_records.objects.entries[taken] = record;
  return taken;
}

// Writes the pictures of a container's drops into the set that belongs to its serial. The set is
// cleared first, so a shorter or missing container leaves no old pictures behind.
void CGameView::FillItemSet(uint16_t serial, const CInventory* container) {
  if (!IsSerial(serial) || !m_records.itemSets) return;
  uint16_t* set = &m_records.itemSets[serial * kGroundItemSetSize];
  std::fill(set, set + kGroundItemSetSize, uint16_t{0});
  if (!container) return;
  int32_t stored = 0;
  for (int32_t i = 0; i < container->m_drops.GetCount() && stored < kGroundItemSetSize; ++i) {
    const CItemDrop* drop = container->m_drops.GetAt(i);
    if (!drop) continue;
    uint16_t picture = 0;
    if (drop->m_itemTypeName && drop->m_itemTypeName[0]) {
      const CItemType* type = m_game ? m_game->m_itemDatabase.FindItemType(drop->m_itemTypeName) : nullptr;
      // A type can only have been found with a game present, so the later lookups may use m_game
      // without another test.
      const CItemGraphics* graphics = type ? m_game->m_itemDatabase.FindItemGraphics(type->m_graphicsName) : nullptr;
      const CPicture* shown = graphics ? m_game->m_pictureStore.FindPicture(graphics->m_picture) : nullptr;
      picture = shown ? shown->m_pictureId : 0;
    } else if (drop->m_randomClass < kItemClassCount) {
      // A class byte past the table picks no picture.
      picture = m_itemClassPictures[drop->m_randomClass];
    }
    // Drops without a picture take no place, so the pictures stand together at the front. Once the
    // set is full the loop stops and further drops are not shown.
    if (picture) set[stored++] = picture;
  }
}

void CGameView::StoreSides(uint16_t* index, const RenderDecorationSet& set, int32_t only) {
  *index = m_records.sides.Take(*index);
  if (!*index) return;
  // A negative value replaces the whole record. Otherwise a single column is copied and the other
  // directions keep their content; if that side has vanished, the copied column is empty and so
  // clears the old one.
  if (only < 0) {
    m_records.sides.entries[*index] = set;
  } else {
    CopyColumn(&m_records.sides.entries[*index], set, only);
  }
}

// Describes the walls seen from inside cell (x, y). The side data belongs to the neighbouring wall
// cells but is stored here, one column per direction. Passing a direction as the last argument
// limits the work to that column, and -1 builds all.
void CGameView::FillSides(int32_t x, int32_t y, int32_t only) {
  RenderCellRecord* record = GetCellRecord(x, y);
  if (!record) return;
  RenderDecorationSet set{};
  for (int32_t d = 0; d < kDirectionCount; ++d) {
    if (only >= 0 && d != only) continue;
    const int32_t nx = x + m_moveDX[d];
    const int32_t ny = y + m_moveDY[d];
    CMapCell* wall = GetCell(nx, ny);
    if (!wall || !IsKind(wall->m_layer3Object, kKindWall) ||
        !IsShown(FindCellInstance(nx, ny, wall->m_layer3InstanceId))) {
      continue;
    }
    // The visible face is the one that looks back at this cell: for direction 1 it is face 3 of
    // the neighbour, and for direction 3 it is (3 + 2) % 4 = 1.
    const int32_t face = (d + 2) % kDirectionCount;
    CPlacedObject* instance = FindCellInstance(nx, ny, wall->m_sideInstanceIds[face]);
    // An inactive instance hides the whole face, including the second side object, because the
    // loop moves on before either is described.
    if (instance && !IsInstanceActive(instance)) continue;
    if (CMapObject* second = wall->GetSideObject2(face)) second->DescribeSide(nullptr, wall, d, &set, &record->lowerLight);
    CMapObject* side = wall->GetSideObject(face);
    if (!side) continue;
    side->DescribeSide(instance, wall, d, &set, &record->lowerLight);
    if (!IsKind(side, kKindShelf) || !instance || instance->m_containerId == 0) continue;
    CInventory* goods = FindCellInventory(nx, ny, instance->m_containerId);
    const uint16_t serial = goods && IsSerial(goods->m_serial) ? goods->m_serial : 0;
    // The glow bit set while describing the side is kept and the serial replaces the other bits:
    // serial 12 with the glow gives 0x800C. An unnumbered inventory stores 0.
    set.piles[d] = static_cast<uint16_t>((set.piles[d] & kPileGlow) | (serial & kPileSerial));
    if (serial) FillItemSet(serial, goods);
  }
  StoreSides(&record->lowerDecorationSet, set, only);
}

// Works like FillSides on the upper level, with the grid test made through the lower cell. Side
// inventories are not handled here.
void CGameView::FillUpperSides(int32_t x, int32_t y, int32_t only) {
  RenderCellExtra* record = GetUpperRecord(x, y);
  if (!record) return;
  RenderDecorationSet set{};
  for (int32_t d = 0; d < kDirectionCount; ++d) {
    if (only >= 0 && d != only) continue;
    const int32_t nx = x + m_moveDX[d];
    const int32_t ny = y + m_moveDY[d];
    if (!GetCell(nx, ny)) continue;
    CMapCellExtra* wall = GetUpperCell(nx, ny);
    if (!IsKind(wall->m_layerBObject, kKindWall) || !IsShown(FindCellInstance(nx, ny, wall->m_layerBInstanceId))) {
      continue;
    }
    const int32_t face = (d + 2) % kDirectionCount;
    if (CMapObject* second = wall->m_sideObjects2[face]) {
      second->DescribeUpperSide(nullptr, wall, d, &set, &record->upperLight);
    }
    if (CMapObject* side = wall->m_sideObjects[face]) {
      side->DescribeUpperSide(FindCellInstance(nx, ny, wall->m_sideInstanceIds[face]), wall, d, &set,
                              &record->upperLight);
    }
  }
  StoreSides(&record->upperDecorationSet, set, only);
}

bool CGameView::HasLoadedWorld() const {
  return m_game && m_game->m_currentWorld && m_game->m_currentWorld->m_maps.GetCount() > 0;
}

// Rebuilds everything the lower half of a cell shows. The light is reset first because the block
// and side descriptions may change it, and the loss of a dark map is applied last, once those
// changes are in. A cell without a map keeps its floor and gets nothing more.
void CGameView::BuildCellRecords(int32_t x, int32_t y) {
  if (!HasLoadedWorld()) return;
  CMapCell* cell = GetCell(x, y);
  RenderCellRecord* record = GetCellRecord(x, y);
  if (!cell || !record) return;
  record->lowerLight = kNormalLight;
  BuildFloorRecord(x, y);
  CMap* map = GetBlockMap(x, y);
  if (!map) return;
  if (cell->m_layer3Object) {
    m_buildX = x;
    m_buildY = y;
  }

  RenderObjectRecord object{};
  CMapObject* block = cell->m_layer3Object;
  CPlacedObject* blockInstance = block ? FindCellInstance(x, y, cell->m_layer3InstanceId) : nullptr;
  if (block && IsShown(blockInstance)) {
    // Where items lie on the cell, the shared group object describes the block instead of the
    // block's own definition.
    CMapObject* filler = (cell->m_spare & kCellItems) ? static_cast<CMapObject*>(&m_groupObject) : block;
    filler->DescribeBlock(blockInstance, cell, &object, &record->lowerLight);
    // The edge tile is written after DescribeBlock, since it replaces only the high byte of the
    // kind that the description has set.
    if (cell->m_layer4Object && IsKind(block, kKindWall)) SetEdgeTile(&object, EdgeTileOfFloor(x, y, cell));
    if (IsKind(block, kKindTexture)) SetEdgeTile(&object, ShoreTileOfCell(x, y));
  }
  // The record is stored even if the block is absent or hidden. The empty object then overwrites
  // what the cell showed before.
  record->lowerObject = StoreObject(record->lowerObject, object);
  m_records.automapTiles[y * kGridSize + x] = static_cast<uint8_t>(object.kind >> 8);

  FillSides(x, y, -1);

  const uint16_t slots[RenderCellRecord::kCreatureSlots] = {cell->m_firstMonster, cell->m_secondMonster};
  for (int32_t s = 0; s < RenderCellRecord::kCreatureSlots; ++s) {
    // The slot is emptied before the tests, so a creature that has left or is hidden does not
    // remain in the cell record.
    record->creatures[s] = 0;
    CMonster* creature = FindCellMonster(x, y, slots[s]);
    if (!creature || !creature->m_type || !IsSerial(creature->m_viewSlot)) continue;
    // A creature tied to a placed instance is visible only while that instance is shown. An id of
    // 0 means it is not tied to one.
    if (creature->m_boundInstanceId != 0 && !IsShown(FindCellInstance(x, y, creature->m_boundInstanceId))) continue;
    RenderCreatureEntry* entry = &m_records.creatures[creature->m_viewSlot];
    *entry = RenderCreatureEntry{};
    creature->m_type->DescribeSprite(map, creature, entry);
    record->creatures[s] = creature->m_viewSlot;
  }

  CInventory* container = FindCellInventory(x, y, cell->m_container);
  // The container's serial is both the cell's reference and the index of its item set, so an
  // unnumbered container shows no items on the ground.
  record->groundItemSet = container && IsSerial(container->m_serial) ? container->m_serial : 0;
  if (record->groundItemSet) FillItemSet(record->groundItemSet, container);
  DarkenOnDarkMap(&record->lowerLight);
}

// The upper counterpart of BuildCellRecords, with a light of its own. It covers the block and the
// sides; creatures and ground items belong to the lower record.
void CGameView::BuildUpperRecords(int32_t x, int32_t y) {
  if (!HasLoadedWorld()) return;
  CMapCellExtra* upper = GetUpperCell(x, y);
  RenderCellExtra* record = GetUpperRecord(x, y);
  if (!upper || !record) return;
  record->upperLight = kNormalLight;
  RenderObjectRecord object{};
  CMapObject* block = upper->m_layerBObject;
  CPlacedObject* instance = block ? FindCellInstance(x, y, upper->m_layerBInstanceId) : nullptr;
  if (block && IsShown(instance)) {
    block->DescribeUpperBlock(instance, upper, &object, &record->upperLight);
    // A wall gets an edge tile only if it has a layer A object as its top, while a texture block
    // always gets one.
    if (IsKind(block, kKindTexture) || (IsKind(block, kKindWall) && upper->m_layerAObject)) {
      SetEdgeTile(&object, EdgeTileOfUpper(x, y, upper));
    }
  }
  record->upperObject = StoreObject(record->upperObject, object);
  FillUpperSides(x, y, -1);
  DarkenOnDarkMap(&record->upperLight);
}

void CGameView::RebuildSide(int32_t x, int32_t y, int32_t side) {
  // The test keeps -1 out, which FillSides would otherwise take as a request for all directions.
  if (CMapCell::IsSide(side)) FillSides(x, y, side);
}

void CGameView::RebuildUpperSide(int32_t x, int32_t y, int32_t side) {
  if (CMapCell::IsSide(side)) FillUpperSides(x, y, side);
}

// Applies the changes the script runner has queued since the last call. Entries for maps outside
// the view are skipped, but they disappear with the rest when the list is cleared.
void CGameView::ApplyCellChanges() {
  ++m_applyCellChangesCalls;
  CScriptRunner* runner = m_game ? m_game->m_scriptRunner : nullptr;
  if (!runner) return;
  const CRecordArray<CRefreshRecord>& list = runner->GetRefreshList();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const CRefreshRecord& entry = *list.GetAt(i);
    // The runner queues grid cells.
    const int32_t gx = entry.x;
    const int32_t gy = entry.y;
    if (!IsMapInView(entry.map)) continue;
    const bool upper = entry.layer == 2;
    if (entry.side == -1) {
      if (upper) {
        BuildUpperRecords(gx, gy);
      } else {
        BuildCellRecords(gx, gy);
      }
      continue;
    }
    if (!CMapCell::IsSide(entry.side)) continue;
    // A changed side is named from the wall's point of view, but its record belongs to the cell in
    // front of it. Side 1 of a wall therefore becomes column (1 + 2) % 4 = 3 of the neighbour in
    // direction 1.
    const int32_t nx = gx + m_moveDX[entry.side];
    const int32_t ny = gy + m_moveDY[entry.side];
    const int32_t column = (entry.side + 2) % kDirectionCount;
    if (upper) {
      RebuildUpperSide(nx, ny, column);
    } else {
      RebuildSide(nx, ny, column);
    }
  }
  runner->ClearRefreshList();
  // Rebuilt cells may have rewritten creature entries, so the renderer's copy is renewed once
  // after the whole list.
  PublishCreatureRecords();
}

// False means that the cell is outside the grid or has no floor record yet; the output is then
// reset to its default.
bool CGameView::GetAutomapCell(int32_t x, int32_t y, CAutomapCell* out) {
  *out = CAutomapCell();
  const RenderCellRecord* record = GetCellRecord(x, y);
  if (!record || !record->floorDefinition) return false;
  // A wall top or a shore shows its edge tile; open ground its floor code.
  const uint8_t tile = m_records.automapTiles[y * kGridSize + x];
  out->floorTile = tile ? tile : record->spare;
  return true;
}

// ---- Creatures.

void CGameView::SetCreaturePosition(int32_t x, int32_t y, int32_t sizeFlag, int32_t pair, int32_t second,
                                     uint16_t* subX, uint16_t* subY) {
  // A creature on the player's own cell is placed in the centre while the player stands still.
  // During a move this shortcut is skipped and the heading decides.
  if (x == m_cellX && y == m_cellY && !m_moving) {
    *subX = kCellCentre;
    *subY = kCellCentre;
    return;
  }
  int32_t e;
  if (!m_moving && x == m_cellX) {
    e = y < m_cellY ? 0 : 2;
  } else if (!m_moving && y == m_cellY) {
    e = x < m_cellX ? 1 : 3;
  } else {
    // Rounds the heading to the nearest quarter: 350 + 45 wraps to 35 and gives 0, while 90 + 45 =
    // 135 gives 1. Adding 360 before the second remainder keeps negative headings in range, so -90
    // gives 3 and not a negative table index.
    e = ((((m_heading + 45) % 360) + 360) % 360) / 90;
  }
  // Either flag selects the pair tables. A creature in the second slot thus stands to its side
  // even when the first slot is empty.
  const Placement& table = (pair || second) ? kPairs[sizeFlag ? 1 : 0][second ? 1 : 0] : kSingle;
  *subX = table.x[e];
  *subY = table.y[e];
}

// Calls the visitor for each typed and numbered creature near the player, with its cell, slot,
// whether the second slot is taken, and its entry. The radius of 7 gives at most 15 x 15 cells,
// cut at the edge of the grid. Publishing at the end saves the visitors from doing it.
template <class Visit>
void CGameView::VisitCreatureEntries(Visit visit) {
  if (!m_records.creatures) return;
  const int32_t x0 = std::max(0, m_cellX - kCreatureRadius);
  const int32_t x1 = std::min(kGridSize - 1, m_cellX + kCreatureRadius);
  const int32_t y0 = std::max(0, m_cellY - kCreatureRadius);
  const int32_t y1 = std::min(kGridSize - 1, m_cellY + kCreatureRadius);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      CMapCell* cell = GetCell(x, y);
      if (!cell) continue;
      const uint16_t slots[RenderCellRecord::kCreatureSlots] = {cell->m_firstMonster, cell->m_secondMonster};
      for (int32_t s = 0; s < RenderCellRecord::kCreatureSlots; ++s) {
        CMonster* creature = FindCellMonster(x, y, slots[s]);
        if (!creature || !creature->m_type || !IsSerial(creature->m_viewSlot)) continue;
        visit(x, y, s, slots[1] != 0, creature, &m_records.creatures[creature->m_viewSlot]);
      }
    }
  }
  PublishCreatureRecords();
}

void CGameView::SetCreatureRecords() {
  VisitCreatureEntries([this](int32_t x, int32_t y, int32_t slot, bool pair, CMonster* creature,
                              RenderCreatureEntry* entry) {
    // Only the first slot is told about a pair, and the second slot announces itself. The position
    // is set before RefreshSprite, which works on the same entry.
    SetCreaturePosition(x, y, creature->m_type->m_option3, slot == 0 && pair, slot == 1, &entry->record.x,
                        &entry->record.z);
    creature->m_type->RefreshSprite(GetBlockMap(x, y), creature, entry);
  });
}

void CGameView::TickCreatures(bool actionTimer, bool turnTimer) {
  VisitCreatureEntries([this, actionTimer, turnTimer](int32_t x, int32_t y, int32_t, bool, CMonster* creature,
                                                      RenderCreatureEntry* entry) {
    // One pass: a creature whose action ends on this tick does not also turn.
    if (CMonsterType::GetTimer(creature) != 0) {
      if (actionTimer) creature->m_type->Tick(GetBlockMap(x, y), creature, entry);
    } else if (turnTimer) {
      creature->m_type->TurnAndChooseFrame(creature, entry);
    }
  });
}

// ---- Animations.

void CGameView::AnimateCells(int32_t animate, int32_t sides) {
  // Advances block and side animations near the player and recomputes the lower light in three
  // passes: animate and collect light, work out what spreads, then add it. Separate passes are
  // needed because a cell may be lit by a neighbour that is visited after it.
  if (!m_records.cells) return;
  // The window reaches 3 cells behind the viewer and 6 in the other directions. At heading 0 the
  // view looks north, so only the southern reach is shortened.
  const int32_t west = (m_heading > 224 && m_heading <= 315) ? 3 : 6;
  const int32_t east = (m_heading >= 45 && m_heading <= 135) ? 3 : 6;
  const int32_t north = (m_heading >= 135 && m_heading <= 225) ? 3 : 6;
  const int32_t south = (m_heading < 46 || m_heading > 314) ? 3 : 6;
  const int32_t x0 = std::max(0, m_cellX - west);
  const int32_t x1 = std::min(kGridSize - 1, m_cellX + east);
  const int32_t y0 = std::max(0, m_cellY - north);
  const int32_t y1 = std::min(kGridSize - 1, m_cellY + south);
  const int32_t width = x1 - x0 + 1;
  const int32_t height = y1 - y0 + 1;
  if (width <= 0 || height <= 0) return;
  // The window is at most 10 x 10 cells.
  constexpr int32_t kWindow = 13;
  // The arrays are indexed relative to the window's corner. Both reaches of an axis can be 6, so a
  // side may span 6 + 1 + 6 = 13 cells, and a longer reach would need a larger kWindow.
  bool stops[kWindow][kWindow] = {};
  uint16_t spread[kWindow][kWindow] = {};
  auto marked = [&](int32_t cx, int32_t cy) {
    return cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1 && stops[cy - y0][cx - x0];
  };

  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      CMapCell* cell = GetCell(x, y);
      RenderCellRecord* record = GetCellRecord(x, y);
      // Each tick starts again from normal light. Without the reset, the light added by animations
      // would pile up from one tick to the next. The window is clamped to the grid, so cell and
      // record exist here.
      record->lowerLight = kNormalLight;
      CMapObject* block = cell->m_layer3Object;
      CPlacedObject* instance = block ? FindCellInstance(x, y, cell->m_layer3InstanceId) : nullptr;
      if (animate && block && block->m_animated != 0) {
        CMapObject* filler = ((cell->m_spare & kCellItems) && IsKind(block, kKindAnimatedBlock))
                                 ? static_cast<CMapObject*>(&m_groupObject)
                                 : block;
        if (RenderObjectRecord* object = m_records.objects.entries && record->lowerObject
                                             ? &m_records.objects.entries[record->lowerObject]
                                             : nullptr) {
          filler->AnimateBlock(instance, cell, object, &record->lowerLight);
        }
      }
      // Marks cells that receive no spread light. With sides off, every cell is marked, so the
      // spreading pass has no effect in that mode.
      if (!sides || IsKind(block, kKindWall)) {
        stops[y - y0][x - x0] = true;
      } else if (record->lowerDecorationSet) {
        // The side record is edited in place. The walls are tested again at each tick because a
        // neighbour may have been hidden since the record was built.
        RenderDecorationSet* set = &m_records.sides.entries[record->lowerDecorationSet];
        for (int32_t d = 0; d < kDirectionCount; ++d) {
          const int32_t nx = x + m_moveDX[d];
          const int32_t ny = y + m_moveDY[d];
          CMapCell* wall = GetCell(nx, ny);
          if (!wall || !IsKind(wall->m_layer3Object, kKindWall) ||
              !IsShown(FindCellInstance(nx, ny, wall->m_layer3InstanceId))) {
            continue;
          }
          const int32_t face = (d + 2) % kDirectionCount;
          CMapObject* side = wall->GetSideObject(face);
          if (side && side->m_animated != 0) {
            side->AnimateSide(FindCellInstance(nx, ny, wall->m_sideInstanceIds[face]), wall, d, set, &record->lowerLight);
          }
        }
      }
      RenderCellExtra* upperRecord = GetUpperRecord(x, y);
      upperRecord->upperLight = kNormalLight;
      CMapCellExtra* upper = GetUpperCell(x, y);
      // Upper sides are visited only in cells that hold an upper block which is not itself a wall.
      if (sides && upper->m_layerBObject && !IsKind(upper->m_layerBObject, kKindWall) &&
          upperRecord->upperDecorationSet) {
        RenderDecorationSet* set = &m_records.sides.entries[upperRecord->upperDecorationSet];
        for (int32_t d = 0; d < kDirectionCount; ++d) {
          const int32_t nx = x + m_moveDX[d];
          const int32_t ny = y + m_moveDY[d];
          if (!GetCell(nx, ny)) continue;
          CMapCellExtra* wall = GetUpperCell(nx, ny);
          if (!IsKind(wall->m_layerBObject, kKindWall)) continue;
          const int32_t face = (d + 2) % kDirectionCount;
          CMapObject* side = wall->m_sideObjects[face];
          if (side && side->m_animated != 0) {
            side->AnimateUpperSide(FindCellInstance(nx, ny, wall->m_sideInstanceIds[face]), wall, d, set,
                                   &upperRecord->upperLight);
          }
        }
      }
    }
  }

  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const uint16_t light = GetCellRecord(x, y)->lowerLight;
      if (light <= kNormalLight) continue;
      // A source of 300, if that is above normal light, offers 300 / 5 = 60 to the cells around it
      // and to its own cell.
      const uint16_t share = static_cast<uint16_t>(light / kLightShare);
      for (int32_t ty = y - 1; ty <= y + 1; ++ty) {
        for (int32_t tx = x - 1; tx <= x + 1; ++tx) {
          if (tx < x0 || tx > x1 || ty < y0 || ty > y1) continue;
          // A marked target gets no light, and a diagonal one also needs both cells beside the
          // path to be open, so light does not slip around a wall corner.
          if (marked(tx, ty) || marked(tx, y) || marked(x, ty)) continue;
          // The strongest share wins and shares are not added up: offers of 60 and 40 leave 60.
          spread[ty - y0][tx - x0] = std::max(spread[ty - y0][tx - x0], share);
        }
      }
    }
  }

  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      if (!GetBlockMap(x, y)) continue;
      RenderCellRecord* record = GetCellRecord(x, y);
      if (!stops[y - y0][x - x0]) record->lowerLight = static_cast<uint16_t>(record->lowerLight + spread[y - y0][x - x0]);
      // The loss of a dark map comes after the spread light is added, so it is taken once from the
      // final sum.
      DarkenOnDarkMap(&record->lowerLight);
    }
  }
}

void CGameView::AnimateDoors() {
  // Moves doors within 6 cells by editing their object records in place. A door cell without an
  // object record has nothing to animate and is skipped.
  if (!m_records.cells || !m_records.objects.entries) return;
  const int32_t x0 = std::max(0, m_cellX - kDoorRadius);
  const int32_t x1 = std::min(kGridSize - 1, m_cellX + kDoorRadius);
  const int32_t y0 = std::max(0, m_cellY - kDoorRadius);
  const int32_t y1 = std::min(kGridSize - 1, m_cellY + kDoorRadius);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      CMapCell* cell = GetCell(x, y);
      RenderCellRecord* record = GetCellRecord(x, y);
      CMapObject* block = cell->m_layer3Object;
      if (!(IsKind(block, kKindDoor) || IsKind(block, kKindHighDoor)) || !record->lowerObject) continue;
      block->AnimateDoor(FindCellInstance(x, y, cell->m_layer3InstanceId), x, y, cell,
                         &m_records.objects.entries[record->lowerObject], &record->lowerLight);
    }
  }
}

void CGameView::AnimateGround() {
  // Advances ground textures by replacing picture ids across the whole floor pool, so no cell has
  // to be rebuilt. Every floor record that shows the current frame, in any of its three layers,
  // changes to the next one.
  if (!m_records.floors.entries) return;
  for (int32_t i = 0; i < m_animatedGroundCount; ++i) {
    CMapObject* ground = m_animatedGrounds[i];
    if (!ground) continue;
    // The texture keeps its frame index in its run-time word.
    const uint32_t frames = ground->m_frameIdCount;
    // Brings an index left beyond the frame list back to the start before it is used.
    if (ground->m_runtimeWord >= frames) ground->m_runtimeWord = 0;
    const uint16_t current = ground->GetFrameId(static_cast<int32_t>(ground->m_runtimeWord));
    // Wraps at the end: with 4 frames, index 3 is followed by (3 + 1) % 4 = 0. A texture without
    // frames stays at 0, which avoids a division by zero.
    const uint32_t nextIndex = frames > 0 ? (ground->m_runtimeWord + 1) % frames : 0;
    const uint16_t next = ground->GetFrameId(static_cast<int32_t>(nextIndex));
    // Matching goes by picture id. A floor rebuilt in the middle of a cycle starts with frame 0
    // again and, if the frames have different pictures, joins in when the index has come round to
    // 0.
    for (int32_t f = 0; f < m_records.floors.size; ++f) {
      RenderFloorDefinition& floor = m_records.floors.entries[f];
      for (uint16_t* picture : {&floor.pictureA, &floor.pictureB, &floor.pictureC}) {
        if (*picture == current) *picture = next;
      }
    }
    ground->m_runtimeWord = nextIndex;
  }
}

// ---- Sky, light and rain.

void CGameView::UpdateSky(int32_t rebuild) {
  // Sets sky, fog and view distance, from the sky list on the surface and from the map itself
  // under a roof. With the rebuild argument it also renumbers creatures and containers, and under
  // a roof places the map's monsters anew.
  ++m_updateSkyCalls;
  if (!m_view || !m_game) return;
  if (m_surface) {
    const char* name = m_thunderPending ? CSkyList::kThunderSky : m_skyName.GetText();
    int32_t motion = 0;
    int32_t colour = 0;
    int32_t percent = 100;
    int32_t picture = 0;
    bool chosen = false;
    if (name && name[0]) {
      chosen = m_game->m_skyList.SelectByName(name, &motion, &colour, &percent, &picture) != 0;
      // A name the sky list does not know is forgotten, so later updates go straight to the choice
      // by hour and clouds.
      if (!chosen) m_skyName.Assign("");
    }
    if (!chosen) m_game->m_skyList.SelectByHour(GetHour(), m_cloudiness, &motion, &colour, &percent, &picture);
    // By day, 100 percent gives level 100 * 2 / 100 = 2, and at night 1. The range for 100 is 7;
    // for 40 it is (40 + 30) * 7 / 100 = 4. Half of the missing percentage is added back, so the
    // range shrinks more slowly than the light, and it stays at least 1.
    m_lightLevel = percent * (IsNight() ? 1 : 2) / 100;
    m_lightRange = std::max(1, (percent + (100 - percent) / 2) * 7 / 100);
    m_view->fogColour = static_cast<uint16_t>(colour);
    m_view->flags = static_cast<uint16_t>(m_view->flags | kSkyShown);
    m_view->skyPicture = static_cast<uint16_t>(picture);
    m_view->skyPalette = 0;
    m_skyScrolls = motion != 0 ? 1 : 0;
    if (m_currentMap) SetupFog(1);
  } else {
    const int32_t b = m_currentMap ? m_currentMap->m_viewDistance : 0;
    m_lightLevel = b / 100;
    // Below 17 the division would round to 0 (16 * 6 / 100), so the range is held at 1. A view
    // distance of 100 gives level 1 and range 6.
    m_lightRange = b < 17 ? 1 : b * 6 / 100;
    m_view->fogColour = m_currentMap ? m_currentMap->m_fogColour : 0;
    m_view->flags = static_cast<uint16_t>(m_view->flags & ~kSkyShown);
    m_skyScrolls = 0;
    const CMapObject* ceiling = m_currentMap ? m_currentMap->m_defaultTexture2 : nullptr;
    const uint16_t palette = m_currentMap ? PaletteId(m_currentMap->m_defaultPalette2) : 0;
    m_view->skyPicture = FirstPicture(ceiling);
    m_view->skyPalette = palette;
    // The renderer draws a roofed map's ceiling from these.
    m_view->ceilingPicture = m_view->skyPicture;
    m_view->ceilingPalette = palette;
    m_game->m_skyList.UnloadOthers(nullptr);
    // The old character creatures are removed before the map's monsters are placed, and the
    // numbering at the end of the method then runs over the new set.
    if (rebuild) {
      RemoveNpcCreatures(0);
      PlaceMapMonsters();
    }
  }
  // Converts cells to renderer distances: level 2 and range 7 give a fog start of 672 and a far
  // distance of 2352.
  m_view->fogStart = m_lightLevel * kDistanceUnit;
  m_view->farDistance = m_lightRange * kDistanceUnit;
  if (rebuild) NumberCreaturesAndContainers();
}

// Passes the rain's strength, shape and colour to the renderer. A nonzero argument starts the
// rain, and 0 hands the same values to SetRain. The colour comes from the map by day or night, or
// is a plain grey when there is no map.
void CGameView::SetupFog(int32_t start) {
  ++m_setupFogCalls;
  uint16_t colour;
  if (m_currentMap) {
    colour = IsNight() ? m_currentMap->m_nightRainColour : m_currentMap->m_dayRainColour;
  } else {
    const int32_t grey = IsNight() ? kNightGrey : kDayGrey;
    colour = MakeRgb565(grey, grey, grey);
  }
  const RainSet& set = m_currentMap && (m_currentMap->m_flags & CMap::kFlagSecondRain) ? kSecondRain : kRain;
  CRenderer* renderer = m_display ? m_display->m_renderer : nullptr;
  if (!renderer) return;
  // The random source is set before the rain is started or changed, so the renderer already has it
  // by then.
  renderer->SetRandom(&m_rainRandom);
  // The parameter sets hold whole units and the renderer is given 16.16 fixed point: a direction
  // of 10 becomes 655360.
  auto fixed = [](int32_t v) { return v << 16; };
  if (start) {
    renderer->StartRain(m_rain, fixed(set.direction), fixed(set.lengthMin), fixed(set.lengthMax), fixed(set.speedMin),
                        fixed(set.speedMax), colour);
  } else {
    renderer->SetRain(m_rain, fixed(set.direction), fixed(set.lengthMin), fixed(set.lengthMax), fixed(set.speedMin),
                      fixed(set.speedMax), colour);
  }
}

// Shrinks the overlays with the view, but less than in proportion. At or above the reference size
// a source percentage passes unchanged; below it, the source is first capped at 100 and then
// scaled.
void CGameView::UpdateOverlayScale() {
  if (!m_view) return;
  const int32_t w = m_view->viewWidth;
  const int32_t h = m_view->viewHeight;
  auto scale = [](uint16_t source, int32_t size, int32_t reference, int32_t widened) {
    if (size >= reference) return source;
    return static_cast<uint16_t>(std::min<int32_t>(source, 100) * widened / reference);
  };
  // The width regains 7/12 of what is missing and the height half. At width 200 this is 200 + 180
  // * 7 / 12 = 305, so a source of 100 becomes 100 * 305 / 380 = 80. At height 200 it is 260,
  // which gives 81.
  const int32_t wide = w + (kOverlayWidth - w) * 7 / 12;
  const int32_t high = h + (kOverlayHeight - h) / 2;
  // Without scaling, the width is reported as the full reference, so the horizontal percentages
  // stay as given. The vertical ones still follow the view height.
  const int32_t horizontalSize = m_overlayNoScaling ? kOverlayWidth : w;
  m_view->leftHeightPercent = scale(m_overlaySources[0], h, kOverlayHeight, high);
  m_view->leftWidthPercent = scale(m_overlaySources[1], horizontalSize, kOverlayWidth, wide);
  m_view->rightHeightPercent = scale(m_overlaySources[2], h, kOverlayHeight, high);
  m_view->rightWidthPercent = scale(m_overlaySources[3], horizontalSize, kOverlayWidth, wide);
}
