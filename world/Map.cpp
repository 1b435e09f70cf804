/*
 * Holds a map's grid as two parallel arrays, main and upper records, and looks up what stands on
 * it by small numeric ids. The flags decide the size, the size decides the allocation, and cell
 * access then goes through one bounds check that turns a bad position into null. Monsters, placed
 * objects and containers sit in lists searched from the front, and cells refer to world objects
 * and palettes without owning them. Before a save, the counting methods add this map's references
 * to the use counters of the shared records, and the bounds shrink to the part of the grid in use.
 */
#include "world/Map.h"

#include <algorithm>
#include <limits>
#include <new>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"

namespace {

// Use counters are 32-bit and stop at their top: a count that wrapped to 0 would drop a
// used row from the renumbered name table.
template <class T>
void CountUse(T* record) {
  // Cell walks pass empty references too, so null has to be accepted here.
  if (record && record->m_useCount < std::numeric_limits<decltype(record->m_useCount)>::max()) ++record->m_useCount;
}

// The next id from a counter: handed out in increasing order while the counter lasts,
// then the lowest id no member has. A counter of 0 (an id of 255 read back) counts as
// spent, and a counter whose id is already taken moves on, so ids stay unique.
template <class T>
uint8_t NextFreeId(uint8_t* counter, const TPointerList<T>& list) {
  // One entry for each value of a uint8_t, so an id can index it unchecked. Entry 0 may be set but
  // is never looked at, as the search starts at 1.
  bool taken[CMap::kMaxId + 1] = {};
  for (int32_t i = 0; i < list.GetCount(); ++i) taken[list.GetAt(i)->m_id] = true;
  if (*counter == 0) *counter = CMap::kMaxId;
  while (*counter != CMap::kMaxId && taken[*counter]) ++*counter;
  // With the counter at 254 and that id free, 254 is returned and the counter becomes 255. From
  // then on calls use the search below, which gives out 255 only when 1 to 254 are taken.
  if (*counter != CMap::kMaxId) return (*counter)++;
  for (int32_t id = 1; id <= CMap::kMaxId; ++id) {
    if (!taken[id]) return static_cast<uint8_t>(id);
  }
  // 0 never names a member, so callers can read it as failure.
  return 0;
}

// With the counter at 1 and ids 3 and 9 in the list, the counter goes to 4 and then to 10. Id 255
// leaves it at 255, because 256 would wrap to 0. The counter is never lowered.
template <class T>
void RaiseCounter(uint8_t* counter, const TPointerList<T>& list) {
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    uint8_t id = list.GetAt(i)->m_id;
    if (id >= *counter) *counter = id == CMap::kMaxId ? CMap::kMaxId : static_cast<uint8_t>(id + 1);
  }
}

bool IsId(int32_t id) { return id > 0 && id <= CMap::kMaxId; }

}  // namespace

// Layer 4, the sides and the monster words do not count, so a cell holding only those is still
// empty here.
bool CMapCell::IsEmpty() const {
  return !m_layer1Object && !m_layer2Object && !m_layer3Object && m_container == 0;
}

// With layers 1 and 3 set and all at 0, the first call removes layer 3 and its sides, and a second
// call removes layer 1. The run-time words go on each call, even when no layer is left.
void CMapCell::ClearTopLayer(int32_t all) {
  m_firstMonster = 0;
  m_secondMonster = 0;
  m_container = 0;
  bool more = all != 0;
  if (m_layer3Object || more) {
    bool present = m_layer3Object != nullptr;
    m_layer3Object = nullptr;
    m_layer3Palette = nullptr;
    m_layer3State = 0;
    m_layer3InstanceId = 0;
    m_layer4Object = nullptr;
    m_layer4Palette = nullptr;
    std::fill(m_sideObjects, m_sideObjects + kSideCount, nullptr);
    std::fill(m_sidePalettes, m_sidePalettes + kSideCount, nullptr);
    std::fill(m_sideObjects2, m_sideObjects2 + kSideCount, nullptr);
    std::fill(m_sidePalettes2, m_sidePalettes2 + kSideCount, nullptr);
    std::fill(m_sideInstanceIds, m_sideInstanceIds + kSideCount, 0);
    // Without all, the block is entered only for a layer that is present, so the call ends after
    // one group. With all set it falls through to the lower layers.
    if (present && !more) return;
  }
  if (m_layer2Object || more) {
    bool present = m_layer2Object != nullptr;
    m_layer2Object = nullptr;
    m_layer2Palette = nullptr;
    m_layer2Object2 = nullptr;
    if (present && !more) return;
  }
  if (m_layer1Object || more) {
    m_layer1Object = nullptr;
    m_layer1Palette = nullptr;
    m_layer1Object2 = nullptr;
  }
}

// The constructor relies on this for its initial values, since the members have no initialisers of
// their own. A member added to the class must be cleared here too.
void CMapCellExtra::Clear() {
  m_layerAObject = nullptr;
  m_layerAPalette = nullptr;
  m_layerBObject = nullptr;
  m_layerBPalette = nullptr;
  m_layerCObject = nullptr;
  m_layerCPalette = nullptr;
  std::fill(m_sideObjects, m_sideObjects + kSideCount, nullptr);
  std::fill(m_sidePalettes, m_sidePalettes + kSideCount, nullptr);
  std::fill(m_sideObjects2, m_sideObjects2 + kSideCount, nullptr);
  std::fill(m_sidePalettes2, m_sidePalettes2 + kSideCount, nullptr);
  std::fill(m_sideInstanceIds, m_sideInstanceIds + kSideCount, 0);
  m_layerBInstanceId = 0;
}

// A new map has no size and no cells: SetSizeFromFlags and then AllocateCells must run before cell
// access gives anything but null. The id counters start at 1 because 0 means no id.
CMap::CMap()
    : m_game(nullptr),
      m_world(nullptr),
      m_title(nullptr),
      m_firstBodyRecordId(0),
      m_stateFlag(0),
      m_defaultTexture1(nullptr),
      m_defaultPalette1(nullptr),
      m_defaultTexture2(nullptr),
      m_defaultPalette2(nullptr),
      m_width(0),
      m_height(0),
      m_boundsX(0),
      m_boundsY(0),
      m_boundsWidth(0),
      m_boundsHeight(0),
      m_gridStride(0),
      m_visitGrid(nullptr),
      m_flags(0),
      m_fogColour(0),
      m_viewDistance(100),
      m_defaultFogColour(0),
      m_defaultViewDistance(100),
      m_dayRainColour(PackRgb565(165, 165, 165)),
      m_nightRainColour(PackRgb565(105, 105, 105)),
      m_weather(kRandomWeather),
      m_placedObjects(4),
      m_nextPlacedObjectId(1),
      m_monsters(4),
      m_nextMonsterId(1),
      m_effectLists(4),
      m_inventories(4),
      m_nextInventoryId(1),
      m_cells(nullptr),
      m_upperCells(nullptr),
      m_cellCount(0) {}

// The lists own their entries and are emptied here. The objects and palettes named by the cells
// belong to the world and are left alone.
CMap::~CMap() {
  FreeText(m_title);
  FreeCells();
  delete[] m_visitGrid;
  m_inventories.DeleteAll();
  m_effectLists.DeleteAll();
  m_monsters.DeleteAll();
  m_placedObjects.DeleteAll();
}

void CMap::SetSizeFromFlags() {
  uint8_t size = IsSmall() ? kSmallSize : kLargeSize;
  // Cell indexes are computed from the width, so arrays made for another size would be read with
  // the wrong row length. The contents are lost, and AllocateCells has to follow.
  if (size != m_width || size != m_height) FreeCells();
  m_width = size;
  m_height = size;
}

bool CMap::AllocateCells() {
  FreeCells();
  int32_t n = m_width * m_height;
  if (n <= 0) return false;
  m_cells = new (std::nothrow) CMapCell[n];
  m_upperCells = new (std::nothrow) CMapCellExtra[n];
  // Both arrays exist or neither does. Other methods test only m_cells before they use the upper
  // array.
  if (!m_cells || !m_upperCells) {
    FreeCells();
    return false;
  }
  // The largest grid, 35 x 35, has 1225 cells and fits the 16-bit count.
  m_cellCount = static_cast<uint16_t>(n);
  return true;
}

void CMap::FreeCells() {
  delete[] m_cells;
  delete[] m_upperCells;
  m_cells = nullptr;
  m_upperCells = nullptr;
  m_cellCount = 0;
}

// On a map 21 wide, (3, 2) gives 2 * 21 + 3 = 45. x needs its own check, since (21, 2) would
// otherwise land on the first cell of row 3. The last test guards against a size set larger than
// the arrays that were allocated.
int32_t CMap::CellIndex(int32_t x, int32_t y) const {
  if (!m_cells || x < 0 || y < 0 || x >= m_width || y >= m_height) return -1;
  int32_t index = y * m_width + x;
  return index < m_cellCount ? index : -1;
}

CMapCell* CMap::GetCell(int32_t x, int32_t y) const {
  int32_t index = CellIndex(x, y);
  return index < 0 ? nullptr : &m_cells[index];
}

CMapCellExtra* CMap::GetUpperCell(int32_t x, int32_t y) const {
  int32_t index = CellIndex(x, y);
  return index < 0 ? nullptr : &m_upperCells[index];
}

void CMap::SetCell(int32_t x, int32_t y, const CMapCell& cell) {
  if (CMapCell* target = GetCell(x, y)) *target = cell;
}

CPlacedObject* CMap::FindObjectInstance(int32_t id) const {
  if (!IsId(id)) return nullptr;
  for (int32_t i = 0; i < m_placedObjects.GetCount(); ++i) {
    CPlacedObject* object = m_placedObjects.GetAt(i);
    if (object->m_id == id) return object;
  }
  return nullptr;
}

CPlacedObject* CMap::FindObjectInstanceByName(const char* name) const {
  return name ? m_placedObjects.FindByName(name) : nullptr;
}

CPlacedObject* CMap::FindInstanceAndMonster(const char* name, CMonster** monster) const {
  CPlacedObject* object = FindObjectInstanceByName(name);
  // The output is written even when the name is not found, so the caller never reads an old
  // pointer.
  if (monster) *monster = object ? FindMonsterOfInstance(object) : nullptr;
  return object;
}

void CMap::ClearInstanceMarks() {
  for (int32_t i = 0; i < m_placedObjects.GetCount(); ++i) {
    CPlacedObject* object = m_placedObjects.GetAt(i);
    object->m_flags = static_cast<uint8_t>(object->m_flags & ~CPlacedObject::kFlagShaking);
  }
}

CMonster* CMap::FindMonster(int32_t id) const {
  if (!IsId(id)) return nullptr;
  for (int32_t i = 0; i < m_monsters.GetCount(); ++i) {
    if (m_monsters.GetAt(i)->m_id == id) return m_monsters.GetAt(i);
  }
  return nullptr;
}

CMonster* CMap::FindMonsterOfInstance(const CPlacedObject* object) const {
  // A bound id of 0 means no placed object, so an object without an id has no monster.
  if (!object || object->m_id == 0) return nullptr;
  for (int32_t i = 0; i < m_monsters.GetCount(); ++i) {
    if (m_monsters.GetAt(i)->m_boundInstanceId == object->m_id) return m_monsters.GetAt(i);
  }
  return nullptr;
}

// Once the counter is spent, the id is not reserved: a second call returns the same one until a
// monster carrying it is in the list. Add the monster before asking again.
uint8_t CMap::NextMonsterId() { return NextFreeId(&m_nextMonsterId, m_monsters); }

uint8_t CMap::NextInventoryId() { return NextFreeId(&m_nextInventoryId, m_inventories); }

void CMap::RaiseNextMonsterId() { RaiseCounter(&m_nextMonsterId, m_monsters); }

void CMap::RaiseNextInventoryId() { RaiseCounter(&m_nextInventoryId, m_inventories); }

void CMap::PlaceMonstersInArea(int32_t x0, int32_t y0, int32_t w, int32_t h) {
  CGameViewServices* view = m_game ? m_game->m_gameView : nullptr;
  if (!view) return;
  for (int32_t i = 0; i < m_monsters.GetCount(); ++i) {
    CMonster* monster = m_monsters.GetAt(i);
    if (monster->m_boundInstanceId != 0) {
      const CPlacedObject* object = FindObjectInstance(monster->m_boundInstanceId);
      // Only a bound object that is found and inactive holds the monster back. A monster whose
      // bound id matches no object is still placed.
      if (object && !(object->m_flags & CPlacedObject::kFlagActive)) continue;
    }
    if (!monster->m_type || monster->m_type->m_baseKind != kMonsterCityNpc) continue;
    int32_t x = monster->m_x;
    int32_t y = monster->m_y;
    // The far edges are excluded: x0 = 5 with w = 3 covers columns 5 to 7.
    if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) view->PlaceMonster(this, monster, x, y);
  }
}

CInventory* CMap::FindInventory(int32_t id) const {
  if (!IsId(id)) return nullptr;
  for (int32_t i = 0; i < m_inventories.GetCount(); ++i) {
    if (m_inventories.GetAt(i)->m_id == id) return m_inventories.GetAt(i);
  }
  return nullptr;
}

CInventory* CMap::NewInventory() {
  // The id comes first, so that running out of ids leaves nothing to undo.
  uint8_t id = NextInventoryId();
  if (id == 0) return nullptr;
  CInventory* inventory = new CInventory;
  inventory->m_id = id;
  inventory->m_x = kNoPosition;
  inventory->m_y = kNoPosition;
  CGameViewServices* view = m_game ? m_game->m_gameView : nullptr;
  inventory->m_serial = view ? view->NextSerial() : 0;
  return m_inventories.Add(inventory) < 0 ? nullptr : inventory;
}

// The id counter is not reset, so containers made later go on from the ids already handed out.
void CMap::DeleteAllInventories() {
  while (m_inventories.GetCount() > 0) delete m_inventories.RemoveAt(0);
}

// Counts are added to what the records already hold, so several maps can be summed. Whoever starts
// a new count has to zero them first.
void CMap::CountObjectUses() const {
  CountUse(m_defaultTexture1);
  if (!IsSmall()) CountUse(m_defaultTexture2);
  // A map without cells still counts its default textures.
  for (int32_t i = 0; m_cells && i < m_cellCount; ++i) {
    ForEachCellReference(m_cells[i], m_upperCells[i], CountUse<CMapObject>, [](CPalette*) {});
  }
}

void CMap::CountPaletteUses() const {
  CountUse(m_defaultPalette1);
  if (!IsSmall()) CountUse(m_defaultPalette2);
  for (int32_t i = 0; m_cells && i < m_cellCount; ++i) {
    ForEachCellReference(m_cells[i], m_upperCells[i], [](CMapObject*) {}, CountUse<CPalette>);
  }
}

void CMap::CountItemUses() const {
  if (!m_game) return;
  for (int32_t i = 0; i < m_inventories.GetCount(); ++i) {
    const CInventory* inventory = m_inventories.GetAt(i);
    for (int32_t k = 0; k < inventory->m_drops.GetCount(); ++k) {
      // Drops keep their item type by name, so each is resolved through the game's item database
      // before it can be counted.
      CountUse(m_game->m_itemDatabase.FindItemType(inventory->m_drops.GetAt(k)->m_itemTypeName));
    }
  }
}

void CMap::CountMonsterTypeUses() const {
  for (int32_t i = 0; i < m_monsters.GetCount(); ++i) CountUse(m_monsters.GetAt(i)->m_type);
}

// The ends are one past the last used cell, so a size is end minus start. Used cells at (3, 5) and
// (7, 6) give the start (3, 5), ends 8 and 7, and a size of 5 x 2.
void CMap::ComputeBounds() {
  const int32_t s = IsSmall() ? kSmallSize : kLargeSize;
  int32_t minX = s;
  int32_t minY = s;
  int32_t endX = 0;
  int32_t endY = 0;
  bool used = false;
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) {
      const CMapCell* cell = GetCell(x, y);
      if (!cell) continue;
      // A monster or an upper record with a layer B makes a cell used even when its main layers
      // are empty. The upper cell needs no null test, because both arrays share one index and are
      // allocated together.
      if (cell->IsEmpty() && cell->m_firstMonster == 0 && cell->m_container == 0 && GetUpperCell(x, y)->IsEmpty()) {
        continue;
      }
      used = true;
      endY = std::max(endY, y + 1);
      endX = std::max(endX, x + 1);
      minY = std::min(minY, y);
      minX = std::min(minX, x);
    }
  }
  // Also reached when the map has no cells. The result is one cell in the last corner, (20, 20) on
  // a small map and (34, 34) on a large one, so the bounds never have a zero size.
  if (!used) {
    m_boundsX = static_cast<uint8_t>(s - 1);
    m_boundsY = static_cast<uint8_t>(s - 1);
    m_boundsWidth = 1;
    m_boundsHeight = 1;
    return;
  }
  m_boundsX = static_cast<uint8_t>(minX);
  m_boundsY = static_cast<uint8_t>(minY);
  m_boundsWidth = static_cast<uint8_t>(endX - minX);
  m_boundsHeight = static_cast<uint8_t>(endY - minY);
}
