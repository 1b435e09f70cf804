/*
 * Builds a small world of surface and indoor maps, with map objects, monster types and containers,
 * and flattens maps into number lists for comparison. The constructor works in order of need: map
 * objects before the maps that use them as floor, maps before the containers and shelf placed on
 * them. It returns at the first piece that cannot be made, leaving the pointers not yet reached
 * null. The world and its middle map are made current last, after every check has passed.
 */
#include "support/ViewWorld.h"

#include <string>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "support/MapWorld.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

CMonsterType* AddType(CGame* game, const char* name, uint8_t baseKind, uint8_t flags) {
  CMonsterType* type = new CMonsterType;
  type->m_game = game;
  type->SetName(name);
  type->m_baseKind = baseKind;
  type->m_flags = flags;
  type->m_statistics[3] = 40;
  // A type the catalogue refuses comes back as null, which makes the constructor stop.
  return game->m_monsterCatalogue.AddType(type) ? type : nullptr;
}

// A map of the world with cells that name the map and their place.
CMap* AddMap(CGame* game, CWorld* world, const std::string& name, bool small, uint8_t tag, CMapObject* floor) {
  CMap* map = new CMap;
  map->SetGame(game);
  map->SetWorld(world);
  map->SetName(name.c_str());
  if (world->m_maps.Add(map) < 0) return nullptr;
  map->m_flags = small ? CMap::kFlagSmall : 0;
  // The size follows from the flags and the cells from the size, so these steps must keep their
  // order.
  map->SetSizeFromFlags();
  if (!map->AllocateCells()) return nullptr;
  map->m_defaultTexture1 = floor;
  for (int32_t y = 0; y < map->m_height; ++y) {
    for (int32_t x = 0; x < map->m_width; ++x) {
      CMapCell* cell = map->GetCell(x, y);
      cell->m_layer1Object = floor;
      // These three bytes let a test tell where a copied cell came from. Cell (3, 7) of the crypt
      // holds 20 in m_spare, 3 in m_layer3State and 7 in the upper cell's m_layerBInstanceId.
      cell->m_spare = tag;
      cell->m_layer3State = static_cast<uint8_t>(x);
      map->GetUpperCell(x, y)->m_layerBInstanceId = static_cast<uint8_t>(y);
    }
  }
  return map;
}

template <class Cell>
void AppendCell(std::vector<uintptr_t>& out, const Cell& cell) {
  // References are stored as addresses, so an image shows when a cell points to another object,
  // not when the object itself changes.
  ForEachCellReference(
      cell, [&out](CMapObject* o) { out.push_back(reinterpret_cast<uintptr_t>(o)); },
      [&out](CPalette* p) { out.push_back(reinterpret_cast<uintptr_t>(p)); });
  for (uint8_t id : cell.m_sideInstanceIds) out.push_back(id);
}

}  // namespace

CViewWorld::CViewWorld(CGame* g) : game(g) {
  world = g->CreateWorld();
  if (!world) return;
  world->SetShortName("visg");
  world->m_mapNamePrefix.Assign("visg_m");
  world->m_gridWidth = 3;
  world->m_gridHeight = 3;

  floor = AddMapObject(g, 1, "visg_floor");
  pool = AddMapObject(g, 3, "visg_pool");
  mire = AddMapObject(g, 3, "visg_mire");
  rug = AddMapObject(g, 4, "visg_rug");
  wall = AddMapObject(g, 5, "visg_wall");
  statue = AddMapObject(g, 7, "visg_statue");
  shelf = AddMapObject(g, 17, "visg_shelf");
  if (!floor || !pool || !mire || !rug || !wall || !statue || !shelf) return;
  // The flags are added with OR, so whatever AddMapObject has set stays.
  rug->m_objectFlags |= kMapObjectRenderKind12;
  statue->m_objectFlags |= kMapObjectBlocking;

  citizen = AddType(g, "visg_citizen", kMonsterCityNpc, 0);
  orc = AddType(g, "visg_orc", kMonsterHumanoid, CMonsterType::kFlagHostile);
  wolf = AddType(g, "visg_wolf", kMonsterCreature, 0);
  climber = AddType(g, "visg_climber", kMonsterCreature, 0);
  if (!citizen || !orc || !wolf || !climber) return;
  climber->m_option4 = 1;

  for (int32_t i = 0; i < kSurfaceCount; ++i) {
    // surface[kMissing] stays null, so code that walks the array must allow for it.
    if (i == kMissing) continue;
    // The column comes first in the name, then the row, both from 1. Index 5 gives column 5 % 3 +
    // 1 = 3 and row 5 / 3 + 1 = 2, so "visg_m0302".
    std::string name = "visg_m0" + std::to_string(i % 3 + 1) + "0" + std::to_string(i / 3 + 1);
    surface[i] = AddMap(g, world, name, true, static_cast<uint8_t>(i + 1), floor);
    if (!surface[i]) return;
  }
  middle = surface[4];
  crypt = AddMap(g, world, "visg_crypt", false, kCryptTag, floor);
  cellar = AddMap(g, world, "visg_cellar", false, kCellarTag, floor);
  if (!crypt || !cellar) return;

  chest = AddContainer(crypt, 12, 12);
  shelfGoods = AddContainer(crypt, kShelfX, kShelfY);
  CPlacedObject* board = AddObject(crypt, kShelfObjectId, CPlacedObject::kFlagActive, kShelfX, kShelfY);
  if (!chest || !shelfGoods || !board) return;
  // The chest hangs on its cell by id. The shelf's container hangs on the placed object instead,
  // so its cell's m_container is not set here.
  crypt->GetCell(12, 12)->m_container = chest->m_id;
  board->m_containerId = shelfGoods->m_id;
  CMapCell* shelfCell = crypt->GetCell(kShelfX, kShelfY);
  // The shelf needs all three: the wall in layer 3, the shelf object on its south side, and the
  // instance id that leads from that side to the placed object and so to its container.
  shelfCell->m_layer3Object = wall;
  shelfCell->m_sideObjects[kShelfSide] = shelf;
  shelfCell->m_sideInstanceIds[kShelfSide] = kShelfObjectId;

  g->m_currentWorld = world;
  world->SetCurrentMap(middle);
}

CMonster* CViewWorld::AddMonster(CMap* map, CMonsterType* type, int32_t x, int32_t y, uint8_t flags,
                                 uint8_t objectId, uint8_t objectFlags) {
  CMonster* monster = map->CreateMonster(type, x, y);
  if (!monster) return nullptr;
  monster->m_flags = flags;
  if (objectId != 0) {
    // The monster flag is added here, so callers pass only the other flags. Monster and object
    // share a position and are tied by the id in m_boundInstanceId; with id 0 no object is made.
    CPlacedObject* object = AddObject(map, objectId, static_cast<uint8_t>(objectFlags | CPlacedObject::kFlagMonster),
                                      x, y);
    if (!object) return nullptr;
    monster->m_boundInstanceId = objectId;
  }
  return monster;
}

// The caller chooses the id, which cells and monsters then use to refer to the object. Coordinates
// are kept as bytes, so they must lie in 0 to 255.
CPlacedObject* CViewWorld::AddObject(CMap* map, uint8_t id, uint8_t flags, int32_t x, int32_t y) {
  CPlacedObject* object = new CPlacedObject;
  object->m_id = id;
  object->m_flags = flags;
  object->m_x = static_cast<uint8_t>(x);
  object->m_y = static_cast<uint8_t>(y);
  return map->m_placedObjects.Add(object) < 0 ? nullptr : object;
}

CInventory* CViewWorld::AddContainer(CMap* map, int32_t x, int32_t y) {
  // The inventory comes from the map with its m_id in place; the constructor reads that id to link
  // the chest and the shelf.
  CInventory* inventory = map->NewInventory();
  if (!inventory) return nullptr;
  inventory->m_x = static_cast<uint8_t>(x);
  inventory->m_y = static_cast<uint8_t>(y);
  return inventory;
}

// Goes row by row, each cell followed by its upper cell, so equal positions in two images of the
// same map mean the same field.
std::vector<uintptr_t> CViewWorld::CellImage(const CMap* map) {
  std::vector<uintptr_t> out;
  for (int32_t y = 0; y < map->m_height; ++y) {
    for (int32_t x = 0; x < map->m_width; ++x) {
      const CMapCell* cell = map->GetCell(x, y);
      AppendCell(out, *cell);
      // Brace initialisation compiles only if no value can be narrowed, so each field is widened
      // without loss.
      for (uintptr_t word : {uintptr_t{cell->m_firstMonster}, uintptr_t{cell->m_secondMonster},
                             uintptr_t{cell->m_container}, uintptr_t{cell->m_layer3State},
                             uintptr_t{cell->m_layer3InstanceId}, uintptr_t{cell->m_spare}}) {
        out.push_back(word);
      }
      const CMapCellExtra* upper = map->GetUpperCell(x, y);
      AppendCell(out, *upper);
      out.push_back(upper->m_layerBInstanceId);
    }
  }
  return out;
}
