/*
 * Keeps the square grid of cells around the player, copied from the current map and, on the
 * surface, from strips of its neighbours. LoadMapIntoGrid sets the map tables and copies the
 * cells, then places and numbers the creatures; the other methods depend on that state. Cells hold
 * small ids, not pointers, and an id has meaning only within its own map, so lookups first find
 * the map behind a grid position. Methods that place or remove things change the grid cell and
 * write it back to the map, which keeps the two alike. The rest answers questions about cells,
 * such as who is near and what may be entered.
 */
#include <algorithm>
#include <cstdlib>

#include "core/Random.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "play/GameView.h"
#include "play/GameViewAround.h"
#include "play/GameViewObjects.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

using namespace view_objects;

namespace {

constexpr int32_t kNeighbourCellCount = 8;
// Serials index render-record pools of 256 entries; a higher one is stored as 0, which
// draws nothing.
constexpr uint16_t kSerialLimit = 256;


// The next serial of a counter; the counter stops past the pools' range.
uint16_t TakeSerial(uint16_t* counter) {
  // A counter at 255 hands out 255 and moves to 256; from then on every call gives 0 and the
  // counter stands still, so it cannot wrap round to serials in use.
  uint16_t serial = *counter;
  if (*counter < kSerialLimit) ++*counter;
  return serial < kSerialLimit ? serial : 0;
}

// The first empty creature slot of a cell, or null.
uint16_t* FreeSlot(CMapCell* cell) {
  // The first slot is filled before the second. Removal moves the second creature down, so a lone
  // creature is normally found in the first slot.
  if (cell->m_firstMonster == 0) return &cell->m_firstMonster;
  if (cell->m_secondMonster == 0) return &cell->m_secondMonster;
  return nullptr;
}

}  // namespace

// Both grids or neither: a cell always has its upper cell.
bool CGameView::IsGridCell(int32_t x, int32_t y) const {
  // Before the grids are created this is false for all positions, so GetCell and GetUpperCell
  // return null instead of indexing a null grid.
  return m_floorGrid && m_upperGrid && x >= 0 && y >= 0 && x < kGridSize && y < kGridSize;
}

// Rows follow one another in the array. Null means outside the grid, and callers use this as their
// range check.
CMapCell* CGameView::GetCell(int32_t x, int32_t y) { return IsGridCell(x, y) ? &m_floorGrid[y * kGridSize + x] : nullptr; }

CMapCellExtra* CGameView::GetUpperCell(int32_t x, int32_t y) {
  return IsGridCell(x, y) ? &m_upperGrid[y * kGridSize + x] : nullptr;
}

// On the surface the current map starts kSurfaceOffset cells into the grid; an indoor map starts
// at 0, so there both coordinates are the same.
int32_t CGameView::GetMapX() { return m_surface ? m_cellX - kSurfaceOffset : m_cellX; }

int32_t CGameView::GetMapY() { return m_surface ? m_cellY - kSurfaceOffset : m_cellY; }

// Turns a map position into a grid position. The outputs are written only when the result is true,
// and for the current map no range is checked; GridCellOf leaves that to GetCell.
bool CGameView::MapToGrid(const CMap* map, int32_t mapX, int32_t mapY, int32_t* gridX, int32_t* gridY) const {
  if (!map) return false;
  // Only the current map lies whole in the grid; another indoor map has no place here,
  // or its creatures would take this map's slots and get this map's cells written into
  // theirs.
  if (map == m_currentMap) {
    int32_t offset = map->IsSmall() ? kSurfaceOffset : 0;
    *gridX = mapX + offset;
    *gridY = mapY + offset;
    return true;
  }
  for (const NeighbourCopy& copy : m_neighbourCopies) {
    // The index of the copy, taken from its address, picks the map in the parallel array of
    // neighbour maps.
    if (m_neighbourMaps[&copy - m_neighbourCopies] != map) continue;
    // Only the copied strip of a neighbour has grid cells. With a source x of 48, a width of 16
    // and a destination of 0, map x 50 becomes grid x 2, while 40 has no place.
    if (mapX < copy.sourceX || mapX >= copy.sourceX + copy.width || mapY < copy.sourceY ||
        mapY >= copy.sourceY + copy.height) {
      continue;
    }
    *gridX = copy.destX + mapX - copy.sourceX;
    *gridY = copy.destY + mapY - copy.sourceY;
    return true;
  }
  return false;
}

// On the surface the grid is divided into blocks that each belong to one map. The result is null
// outside the grid and for a block whose neighbour map does not exist.
CMap* CGameView::GetBlockMap(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= kGridSize || y >= kGridSize) return nullptr;
  return m_surface ? m_blockMaps[(y / kBlockSize) * kBlocksPerRow + x / kBlockSize] : m_currentMap;
}

CMonster* CGameView::FindCellMonster(int32_t x, int32_t y, int32_t id) const {
  CMap* map = GetBlockMap(x, y);
  // The id indexes the table of places below, so it has to be in range first. The position is
  // already known to be good, since GetBlockMap gives null outside the grid.
  if (!map || id <= 0 || id > CMap::kMaxId) return nullptr;
  // The ticks look up every creature around the player several times: the list place
  // found last is tried first, checked against the list as it is now.
  uint16_t& place = m_monsterPlaces[(y / kBlockSize) * kBlocksPerRow + x / kBlockSize][id];
  CMonster* known = map->m_monsters.GetAt(place);
  // The list may have changed since the place was stored, so the remembered entry counts only if
  // it still carries the id; otherwise the full search runs and renews the place.
  if (known && known->m_id == id) return known;
  CMonster* found = map->FindMonster(id);
  if (found) place = static_cast<uint16_t>(map->m_monsters.IndexOf(found));
  return found;
}

CInventory* CGameView::FindCellInventory(int32_t x, int32_t y, int32_t id) const {
  CMap* map = GetBlockMap(x, y);
  // Id 0 marks a cell without a container and is not looked up.
  return map && id != 0 ? map->FindInventory(id) : nullptr;
}

CPlacedObject* CGameView::FindCellInstance(int32_t x, int32_t y, int32_t id) const {
  CMap* map = GetBlockMap(x, y);
  return map ? map->FindObjectInstance(id) : nullptr;
}

// Gives 0, 0 for an object without a place in the grid. That is a real cell too, so a caller who
// must know the difference should use LocateObject.
void CGameView::GetInstanceGridPos(CMap* map, const CPlacedObject* object, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  int32_t gx = 0;
  int32_t gy = 0;
  if (object && MapToGrid(map, object->m_x, object->m_y, &gx, &gy)) {
    *x = gx;
    *y = gy;
  }
}

// Finds the grid cell from the object's map position, then looks for its id among the instance
// bytes there. Side is -1 for a block object, and layer is 1 for the grid and 2 for the upper
// grid. If the cell exists but lacks the id, the result is false although x and y are set.
bool CGameView::LocateObject(CMap* map, const CPlacedObject* object, int32_t* x, int32_t* y, int32_t* side,
                             int32_t* layer) {
  *x = 0;
  *y = 0;
  *side = -1;
  *layer = 1;
  int32_t gx = 0;
  int32_t gy = 0;
  CMapCell* cell = object && object->m_id != 0 ? GridCellOf(map, object->m_x, object->m_y, &gx, &gy) : nullptr;
  if (!cell) return false;
  // Needs no null test, because both grids share one range check and the lower cell was found.
  CMapCellExtra* upper = GetUpperCell(gx, gy);
  *x = gx;
  *y = gy;
  // The block layer first, then the sides, of the grid and then of the upper grid.
  struct Bytes {
    const uint8_t* block;
    const uint8_t* sides;
  };
  const Bytes layers[2] = {{&cell->m_layer3InstanceId, cell->m_sideInstanceIds},
                           {&upper->m_layerBInstanceId, upper->m_sideInstanceIds}};
  for (int32_t l = 0; l < 2; ++l) {
    *layer = l + 1;
    // The block is compared before the sides, so side is still -1 when it matches.
    if (*layers[l].block == object->m_id) return true;
    for (int32_t s = 0; s < CMapCell::kSideCount; ++s) {
      if (layers[l].sides[s] != object->m_id) continue;
      *side = s;
      return true;
    }
  }
  *layer = 1;
  return false;
}

// Drops the result of LocateObject; for an object that is not found the caller gets side -1 and
// layer 1.
void CGameView::FindObjectCell(CMap* map, CPlacedObject* object, int32_t* x, int32_t* y, int32_t* side,
                               int32_t* layer) {
  LocateObject(map, object, x, y, side, layer);
}

// Returns the type stored in the cell slot where the instance was found. The cells are used
// unchecked because LocateObject succeeds only for cells inside the grid.
CMapObject* CGameView::GetObjectAt(CMap* map, CPlacedObject* object) {
  int32_t x = 0;
  int32_t y = 0;
  int32_t side = -1;
  int32_t layer = 1;
  if (!LocateObject(map, object, &x, &y, &side, &layer)) return nullptr;
  if (layer == 1) {
    CMapCell* cell = GetCell(x, y);
    return side < 0 ? cell->m_layer3Object : cell->m_sideObjects[side];
  }
  CMapCellExtra* upper = GetUpperCell(x, y);
  return side < 0 ? upper->m_layerBObject : upper->m_sideObjects[side];
}

bool CGameView::IsMapInView(const CMap* map) const {
  // Null is refused first, since blocks without a neighbour map hold null and would match it.
  if (!map) return false;
  if (!m_surface) return map == m_currentMap;
  return std::find(std::begin(m_blockMaps), std::end(m_blockMaps), map) != std::end(m_blockMaps);
}

bool CGameView::IsPlayerCell(const CMapCell* cell) { return cell == GetCell(m_cellX, m_cellY); }

bool CGameView::IsWallCell(int32_t x, int32_t y) {
  CMapCell* cell = GetCell(x, y);
  // This looks at the ground layer, not at the block layer where standing walls are kept.
  return cell && IsKind(cell->m_layer1Object, kKindWall);
}

// Gives 0 if walls stand both west and east of the build cell, else 1. A missing neighbour at the
// edge of the grid counts as no wall.
int32_t CGameView::GetBuildCellOrientation() {
  CMapCell* west = GetCell(m_buildX - 1, m_buildY);
  CMapCell* east = GetCell(m_buildX + 1, m_buildY);
  bool walled = west && east && IsKind(west->m_layer3Object, kKindWall) && IsKind(east->m_layer3Object, kKindWall);
  return walled ? 0 : 1;
}

void CGameView::PlaceMapMonsters() {
  if (!m_currentMap) return;
  if (!m_surface) {
    m_currentMap->PlaceMonstersInArea(0, 0, kGridSize, kGridSize);
    return;
  }
  for (int32_t i = 0; i < kNeighbourCount; ++i) {
    const NeighbourCopy& copy = m_neighbourCopies[i];
    // Each neighbour places monsters just in its copied strip, as the rest of that map has no grid
    // cells.
    if (m_neighbourMaps[i]) m_neighbourMaps[i]->PlaceMonstersInArea(copy.sourceX, copy.sourceY, copy.width, copy.height);
  }
}

// Gives serials to the creatures and containers in the grid, row by row. Floor piles and shelf
// goods draw on one counter, so their serials do not collide until it runs out.
void CGameView::NumberCreaturesAndContainers() {
  if (!m_currentMap || !IsGridCell(0, 0)) return;
  // Counting starts at 1 because 0 is kept for things that are not drawn.
  m_creatureSerial = 1;
  m_containerSerial = 1;
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      CMapCell* cell = GetCell(x, y);
      // Empty slots need no test here: FindCellMonster returns null for id 0.
      for (uint16_t id : {cell->m_firstMonster, cell->m_secondMonster}) {
        if (CMonster* creature = FindCellMonster(x, y, id)) creature->m_viewSlot = TakeSerial(&m_creatureSerial);
      }
      if (CInventory* pile = FindCellInventory(x, y, cell->m_container)) pile->m_serial = TakeSerial(&m_containerSerial);
      // Shelves are looked for on the sides of wall blocks only, which spares the side loop for
      // other cells.
      if (!IsKind(cell->m_layer3Object, kKindWall)) continue;
      for (int32_t s = 0; s < CMapCell::kSideCount; ++s) {
        if (!IsKind(cell->m_sideObjects[s], kKindShelf)) continue;
        CPlacedObject* board = FindCellInstance(x, y, cell->m_sideInstanceIds[s]);
        if (!board || board->m_containerId == 0) continue;
        if (CInventory* goods = FindCellInventory(x, y, board->m_containerId)) {
          goods->m_serial = TakeSerial(&m_containerSerial);
        }
      }
    }
  }
}

bool CGameView::BlockObjectBlocks(int32_t x, int32_t y) {
  CMapCell* cell = GetCell(x, y);
  // A cell outside the grid counts as not blocking, so callers need their own check for the edge,
  // as PlaceCreature has with GetBlockMap and FreeCellFor.
  if (!cell || !cell->m_layer3Object) return false;
  return cell->m_layer3Object->IsBlocking(FindCellInstance(x, y, cell->m_layer3InstanceId));
}

uint16_t* CGameView::FreeCellFor(int32_t x, int32_t y) {
  CMapCell* cell = GetCell(x, y);
  return cell ? FreeSlot(cell) : nullptr;
}

// Takes a creature out of its slot in the grid cell and out of the render record. It hands back
// the creature's serial, or 0 if there is no record, and does not write the cell to the map.
bool CGameView::LeaveCellSlot(int32_t x, int32_t y, uint16_t id, uint16_t* serial) {
  if (serial) *serial = 0;
  CMapCell* cell = GetCell(x, y);
  if (!cell || id == 0) return false;
  const int32_t slot = cell->m_firstMonster == id ? 0 : (cell->m_secondMonster == id ? 1 : -1);
  if (slot < 0) return false;
  // With ids 5 and 9 in the cell, removing 5 moves 9 to the first slot and empties the second;
  // removing 9 only empties the second.
  if (slot == 0) cell->m_firstMonster = cell->m_secondMonster;
  cell->m_secondMonster = 0;
  if (RenderCellRecord* shown = GetCellRecord(x, y)) {
    // The serial must be read before the record is shifted, or the other creature's would be
    // returned. The shift mirrors that of the ids, so slot and record stay in step.
    if (serial) *serial = shown->creatures[slot];
    if (slot == 0) shown->creatures[0] = shown->creatures[1];
    shown->creatures[1] = 0;
  }
  return true;
}

CMapCell* CGameView::GridCellOf(const CMap* map, int32_t mapX, int32_t mapY, int32_t* x, int32_t* y) {
  // The outputs may be set even when the result is null, as a position can convert and still lie
  // outside the grid.
  return MapToGrid(map, mapX, mapY, x, y) ? GetCell(*x, *y) : nullptr;
}

// Puts a creature in its cell or, if that is full, in a neighbouring one. The result is 0 only
// when no slot was found; a creature that is missing, has id 0 or has no cell in the grid gives 1
// as well.
int32_t CGameView::PlaceCreature(CMap* map, CMonster* creature, int32_t mapX, int32_t mapY) {
  int32_t x = 0;
  int32_t y = 0;
  CMapCell* cell = creature ? GridCellOf(map, mapX, mapY, &x, &y) : nullptr;
  if (!cell) return 1;
  uint16_t id = creature->m_id;
  // A map's cells keep the ids the view wrote back: a creature placed again when its
  // map is shown again is there already.
  if (id == 0) return 1;
  // The walker is still added, because LoadMapIntoGrid deletes all walkers while the ids in the
  // cells remain.
  if (cell->m_firstMonster == id || cell->m_secondMonster == id) {
    AddWalker(creature, x, y);
    return 1;
  }
  // The creature takes the slot and the cell's place; the map keeps the cell.
  auto occupy = [&](uint16_t* slot, int32_t dx, int32_t dy) {
    *slot = id;
    // The creature keeps map coordinates while the slot belongs to the grid, so the same step is
    // applied to both positions.
    creature->m_x = static_cast<uint8_t>(mapX + dx);
    creature->m_y = static_cast<uint8_t>(mapY + dy);
    // Written after the slot is filled, so that the map receives the cell with the new id in it.
    map->SetCell(mapX + dx, mapY + dy, *GetCell(x + dx, y + dy));
    AddWalker(creature, x + dx, y + dy);
    return 1;
  };
  if (uint16_t* slot = FreeSlot(cell)) return occupy(slot, 0, 0);
  // A random start spreads crowded creatures around, and the wrap still tries each neighbour once:
  // a start of 6 gives 6, 7, 0 and on to 5.
  int32_t start = m_game->m_random->Next(kNeighbourCellCount);
  for (int32_t k = 0; k < kNeighbourCellCount; ++k) {
    int32_t n = (start + k) % kNeighbourCellCount;
    int32_t dx = m_game->m_neighbourX[n];
    int32_t dy = m_game->m_neighbourY[n];
    // The neighbour must belong to the same map: the id would name another creature elsewhere, and
    // the cell is written back to this map.
    if (GetBlockMap(x + dx, y + dy) != map || BlockObjectBlocks(x + dx, y + dy)) continue;
    if (uint16_t* slot = FreeCellFor(x + dx, y + dy)) return occupy(slot, dx, dy);
  }
  map->SetCell(mapX, mapY, *cell);
  return 0;
}

void CGameView::PlaceMonster(CMap* map, CMonster* monster, int32_t x, int32_t y) { PlaceCreature(map, monster, x, y); }

void CGameView::RemoveCreature(CMap* map, CMonster* creature) {
  // The walker goes first, so it is removed even when the creature has no cell in the grid.
  RemoveWalker(FindWalker(creature));
  int32_t x = 0;
  int32_t y = 0;
  CMapCell* cell = creature ? GridCellOf(map, creature->m_x, creature->m_y, &x, &y) : nullptr;
  if (!cell || creature->m_id == 0) return;
  if (cell->m_firstMonster == creature->m_id) {
    cell->m_firstMonster = cell->m_secondMonster;
    cell->m_secondMonster = 0;
  } else if (cell->m_secondMonster == creature->m_id) {
    cell->m_secondMonster = 0;
  }
  // Without this the map would keep the old id, and the next load would copy it back into the
  // grid.
  map->SetCell(creature->m_x, creature->m_y, *cell);
  // A monster's pending action leaves with it; city people walk instead.
  if (!IsCityPerson(creature)) RemoveMonsterAction(FindMonsterAction(creature));
}

// A cell holds a single pile. If it is taken, the inventory is marked as having no position and
// the result is 0; with no inventory or no grid cell, nothing changes and the result is 1.
int32_t CGameView::PlaceInventory(CMap* map, CInventory* inventory, int32_t mapX, int32_t mapY) {
  int32_t x = 0;
  int32_t y = 0;
  CMapCell* cell = inventory ? GridCellOf(map, mapX, mapY, &x, &y) : nullptr;
  if (!cell) return 1;
  if (cell->m_container != 0) {
    inventory->m_x = CMap::kNoPosition;
    inventory->m_y = CMap::kNoPosition;
    return 0;
  }
  cell->m_container = inventory->m_id;
  inventory->m_x = static_cast<uint8_t>(mapX);
  inventory->m_y = static_cast<uint8_t>(mapY);
  map->SetCell(mapX, mapY, *cell);
  return 1;
}

CInventory* CGameView::NewCellInventory(int32_t x, int32_t y) {
  if (!m_currentMap) return nullptr;
  CInventory* inventory = m_currentMap->NewInventory();
  if (!inventory) return nullptr;
  // Callers give grid coordinates but PlaceInventory expects those of the map, so the surface
  // offset is taken off first.
  int32_t offset = m_surface ? kSurfaceOffset : 0;
  PlaceInventory(m_currentMap, inventory, x - offset, y - offset);
  // The new inventory is returned even when the cell was taken; it then has no position.
  return inventory;
}

bool CGameView::IsCreatureShown(int32_t x, int32_t y, const CMonster* creature) const {
  // A creature bound to no instance is shown; a bound one follows the state of its instance.
  return creature->m_boundInstanceId == 0 || IsShown(FindCellInstance(x, y, creature->m_boundInstanceId));
}

bool CGameView::MonstersAround() {
  bool found = false;
  ForEachCreatureAround(kMonsterRadius, [&](int32_t x, int32_t y, CMonster* creature) {
    if (IsCreatureShown(x, y, creature) && creature->IsAggressive()) found = true;
  });
  return found;
}

// The creatures counted are the shown ones that IsCityPerson accepts; the player's surroundings
// are searched up to the given radius.
int32_t CGameView::CountCreaturesOfKind4(int32_t radius) {
  int32_t count = 0;
  ForEachCreatureAround(radius, [&](int32_t x, int32_t y, CMonster* creature) {
    if (IsCreatureShown(x, y, creature) && IsCityPerson(creature)) ++count;
  });
  return count;
}

// Turns the creatures around the player aggressive, or peaceful when attract is 0, and returns how
// many were handled. Creatures bound to an instance are left alone.
int32_t CGameView::AttractMonsters(int32_t distance, int32_t attract) {
  int32_t changed = 0;
  ForEachCreatureAround(distance, [&](int32_t, int32_t, CMonster* creature) {
    if (creature->m_boundInstanceId != 0) return;
    bool aggressive = creature->m_flags & CMonster::kFlagAggressive;
    bool hostile = creature->m_flags & CMonster::kFlagHostile;
    bool hostileType = creature->m_type && (creature->m_type->m_flags & CMonsterType::kFlagHostile);
    if (attract) {
      // An aggressive creature is skipped, except one that carries the hostile flag without being
      // of a hostile type; that one is set again and counted.
      if (aggressive && (!hostile || hostileType)) return;
      creature->SetAggressive();
    } else {
      // Skips creatures with nothing to calm: those not aggressive and not hostile both by their
      // own flag and by type.
      if (!aggressive && !(hostile && hostileType)) return;
      creature->SetPeaceful();
    }
    ++changed;
  });
  return changed;
}

bool CGameView::AutomapAllowed(int32_t /*x*/, int32_t /*y*/) { return true; }

int32_t CGameView::ContainerWeight(CMap* map, CPlacedObject* object, CMapCell* cell) {
  if (!map) return 0;
  CInventory* inventory = nullptr;
  // The object's own container comes before the pile lying in the cell, which serves if the object
  // has none or it cannot be found.
  if (object && object->m_containerId != 0) inventory = map->FindInventory(object->m_containerId);
  if (!inventory && cell) inventory = map->FindInventory(cell->m_container);
  if (!inventory) return 0;
  int32_t weight = 0;
  for (int32_t i = 0; i < inventory->GetCount(); ++i) {
    const CItemType* type = inventory->GetAt(i)->m_type;
    // Items without a type add nothing to the sum.
    if (type) weight += type->GetWeight();
  }
  return weight;
}

int32_t CGameView::GetContainerWeight(CMap* map, CPlacedObject* object, CMapCell* cell) {
  return ContainerWeight(map, object, cell);
}

// Tells whether the ground here is an animated texture and which one. The second layer is asked
// before the first, and ground, if given, is set to null when there is none.
bool CGameView::IsAnimatedFloorCell(int32_t x, int32_t y, CMapObject** ground) {
  CMapObject* found = nullptr;
  if (CMapCell* cell = GetCell(x, y)) {
    if (IsKind(cell->m_layer2Object, kKindTextureAnim)) {
      found = cell->m_layer2Object;
    } else if (IsKind(cell->m_layer1Object, kKindTextureAnim)) {
      found = cell->m_layer1Object;
    }
  } else {
    // Beyond the grid the ground of the nearest block's map goes on.
    CMap* map = GetBlockMap(std::clamp(x, 0, kGridSize - 1), std::clamp(y, 0, kGridSize - 1));
    if (map && IsKind(map->m_defaultTexture1, kKindTextureAnim)) found = map->m_defaultTexture1;
  }
  if (ground) *ground = found;
  return found != nullptr;
}

// Counts how many of three cells, this one and its two neighbours across the direction of travel,
// have the same animated ground. The result runs from 0 to 3.
int32_t CGameView::CountAnimatedFloor(int32_t x, int32_t y, int32_t direction, const CMapObject* ground) {
  // Across the step: the axis of the direction a quarter turn on.
  int32_t across = (direction + 1) & 3;
  int32_t count = 0;
  for (int32_t k = -1; k <= 1; ++k) {
    CMapObject* found = nullptr;
    if (IsAnimatedFloorCell(x + k * m_moveDX[across], y + k * m_moveDY[across], &found) && found == ground) ++count;
  }
  return count;
}

// A shown decor object with the needed render flag. CanCreatureEnter lets it overrule the animated
// floor and the wall ground beneath it.
bool CGameView::IsWalkableDecor(int32_t x, int32_t y) {
  CMapCell* cell = GetCell(x, y);
  if (!cell || !IsKind(cell->m_layer3Object, kKindTextureDecor)) return false;
  if (!(cell->m_layer3Object->m_objectFlags & kMapObjectRenderKind12)) return false;
  return IsShown(FindCellInstance(x, y, cell->m_layer3InstanceId));
}

// Returns 1 when the way is barred and 0 when the cell may be entered, so zero is the good answer.
// Cells outside the grid are barred.
int32_t CGameView::CanCreatureEnter(CMonster* creature, int32_t direction, int32_t x, int32_t y) {
  CMapCell* cell = GetCell(x, y);
  if (!cell) return 1;
  if (cell->m_firstMonster != 0 && cell->m_secondMonster != 0) return 1;
  CMapObject* ground = nullptr;
  // Animated ground bars the way only where it is three cells wide across the step, so a narrower
  // strip can be crossed.
  if (IsAnimatedFloorCell(x, y, &ground) && CountAnimatedFloor(x, y, direction, ground) == 3 && !IsWalkableDecor(x, y)) {
    return 1;
  }
  if (IsWallCell(x, y) && !IsWalkableDecor(x, y)) return 1;
  if (cell->m_layer3Object) {
    CPlacedObject* instance = FindCellInstance(x, y, cell->m_layer3InstanceId);
    // A hidden object does not stand in the way, even if its type blocks.
    if (IsShown(instance) && cell->m_layer3Object->IsBlocking(instance)) return 1;
  }
  // Only types with m_option4 set are also stopped by a shown object in the upper layer.
  if (creature && creature->m_type && creature->m_type->m_option4) {
    CMapCellExtra* upper = GetUpperCell(x, y);
    if (upper->m_layerBObject && IsShown(FindCellInstance(x, y, upper->m_layerBInstanceId))) return 1;
  }
  return 0;
}

int32_t CGameView::GetVolumeAt(int32_t x, int32_t y) {
  // The volume falls by one for each step along either axis: 3 cells across and 2 down give 5.
  // From a distance of 9 on it stays at 1, so sounds do not reach 0.
  int32_t volume = 10 - std::abs(x - m_cellX) - std::abs(y - m_cellY);
  return volume > 0 ? volume : 1;
}

void CGameView::LoadMapIntoGrid(CMap* map, int32_t /*flag*/) {
  if (!map || !IsGridCell(0, 0)) return;
  m_currentMap = map;
  m_realm = m_game->m_currentWorld;
  m_surface = map->IsSmall() ? 1 : 0;
  // The neighbours are found around the world's current map, which the map becomes.
  if (m_realm) m_realm->SetCurrentMap(map);
  for (int32_t i = 0; i < kNeighbourCount; ++i) {
    const NeighbourCopy& copy = m_neighbourCopies[i];
    bool middle = copy.dx == 0 && copy.dy == 0;
    // Indoors all entries but the middle one become null, which keeps MapToGrid from matching
    // neighbours of a map shown before.
    m_neighbourMaps[i] = middle ? map : (m_surface && m_realm ? m_realm->FindNeighbourMap(copy.dx, copy.dy) : nullptr);
  }
  for (int32_t i = 0; i < kBlockCount; ++i) m_blockMaps[i] = m_surface ? m_neighbourMaps[m_blockSource[i]] : map;

  for (int32_t i = 0; i < kGridCellCount; ++i) {
    // Cells not covered by a copy, such as those of a missing neighbour, would otherwise keep the
    // contents of the previous map.
    m_floorGrid[i] = CMapCell();
    m_upperGrid[i].Clear();
  }
  for (int32_t i = 0; i < kNeighbourCount; ++i) {
    const CMap* source = m_neighbourMaps[i];
    if (!source) continue;
    // An indoor map fills the grid one to one.
    NeighbourCopy copy = m_surface ? m_neighbourCopies[i] : NeighbourCopy{0, 0, 0, 0, kGridSize, kGridSize, 0, 0};
    for (int32_t v = 0; v < copy.height; ++v) {
      for (int32_t u = 0; u < copy.width; ++u) {
        const CMapCell* cell = source->GetCell(copy.sourceX + u, copy.sourceY + v);
        // A source position without a cell leaves the cleared grid cell as it is.
        if (!cell) continue;
        *GetCell(copy.destX + u, copy.destY + v) = *cell;
        *GetUpperCell(copy.destX + u, copy.destY + v) = *source->GetUpperCell(copy.sourceX + u, copy.sourceY + v);
      }
    }
  }
  // The walkers stood on the grid that was: those in view now are made again.
  m_walkers.DeleteAll();
  // The order matters: the creatures must be in their slots before they are numbered, and the
  // render records are rebuilt after both serials and animated grounds are known.
  PlaceMapMonsters();
  NumberCreaturesAndContainers();
  CollectAnimatedGrounds();
  RebuildAllRecords();
  UpdateSky(0);
}

void CGameView::CollectAnimatedGrounds() {
  m_animatedGroundCount = 0;
  auto add = [this](CMapObject* object) {
    // Other kinds and null are passed over, and once the list is full further grounds are dropped.
    if (!IsKind(object, kKindTextureAnim) || m_animatedGroundCount >= kAnimatedGroundCapacity) return;
    CMapObject** end = m_animatedGrounds + m_animatedGroundCount;
    if (std::find(m_animatedGrounds, end, object) == end) m_animatedGrounds[m_animatedGroundCount++] = object;
  };
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      const CMapCell* cell = GetCell(x, y);
      add(cell->m_layer1Object);
      add(cell->m_layer2Object);
      // The map's default ground is taken in too, since IsAnimatedFloorCell uses it for positions
      // beyond the grid.
      if (const CMap* map = GetBlockMap(x, y)) add(map->m_defaultTexture1);
    }
  }
}
