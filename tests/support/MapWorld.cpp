/*
 * Builds a small world with two maps inside a test game, and packs map states into a database
 * image like a saved game's. StartMapWorldCatalogues has to run before NewMapWorld, which looks up
 * the base objects it adds. NewMapWorld then creates the palette, objects and types first, since
 * the maps' cells, monster and chest refer to them. SavedStateImage needs no game: it works on
 * names and bytes alone and leaves the file layout to PdbImage.
 */
#include "support/MapWorld.h"

#include "core/ByteStream.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "support/FaceWorld.h"
#include "support/MapObjectScene.h"
#include "support/PdbImage.h"
#include "support/RecordFile.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectCatalogue.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

CMap* NewMap(CGame* game, CWorld* world, const char* name) {
  CMap* map = new CMap;
  map->SetGame(game);
  map->SetWorld(world);
  map->SetName(name);
  // A negative index means the world did not take the map; callers get null and give up.
  if (world->m_maps.Add(map) < 0) return nullptr;
  return map;
}

// Writes the low byte first: 5001 (0x1389) in two bytes becomes 89 13.
void Append(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void StartMapWorldCatalogues(CGame* game) {
  game->m_mapObjectCatalogue.Init(game);
  game->m_monsterCatalogue.Init(game);
  game->m_itemDatabase.Init(game);
  // Adding objects goes through the map-object catalogue, so this has to follow its Init.
  for (const char* name : {"base_floor", "base_water"}) AddMapObject(game, 1, name);
}

CMapObject* AddMapObject(CGame* game, int32_t kind, const char* name) {
  CMapObject* definition = game->m_mapObjectCatalogue.CreateObject(kind, 1);
  if (!definition) return nullptr;
  definition->SetName(name);
  game->m_mapObjectCatalogue.Add(definition);
  return definition;
}

CWorld* NewMapWorld(CTestGame& game) {
  CGame* g = game.Get();
  CWorld* world = NewFaceWorld(g);
  // A missing world skips the palette, so the one null check below covers both failures.
  CPalette* palette = world ? AddStorePalette(game, "visg_pal", "") : nullptr;
  if (!palette) return nullptr;
  // The prefix and the 2 x 1 grid fit the two map names: "visg_m" followed by 0101 and 0201.
  world->m_mapNamePrefix.Assign("visg_m");
  world->m_gridWidth = 2;
  world->m_gridHeight = 1;
  CMapObject* floor = AddMapObject(g, 1, "visg_floor");
  CMapObject* wall = AddMapObject(g, 5, "visg_wall");
  // Unlike the floor and the wall, this one is not placed in any cell below.
  AddMapObject(g, 5, "visg_unused");
  if (!floor || !wall) return nullptr;
  world->m_waterObject = g->m_mapObjectCatalogue.FindByName("base_water");
  world->m_waterPalette = palette;
  CMonsterType* orc = new CMonsterType;
  orc->SetName("visg_orc");
  orc->m_statistics[3] = 40;
  g->m_monsterCatalogue.AddType(orc);
  CItemType* sword = new CItemType;
  sword->SetName("visg_sword");
  g->m_itemDatabase.m_itemTypes.Add(sword);

  CMap* large = NewMap(g, world, kLargeMapName);
  if (!large) return nullptr;
  large->m_title = DuplicateText("Crypt");
  // The size must be set before AllocateCells, and the cells must exist before GetCell is used.
  large->SetSizeFromFlags();
  if (!large->AllocateCells()) return nullptr;
  large->m_defaultTexture1 = floor;
  large->m_defaultTexture2 = g->m_mapObjectCatalogue.FindByName("base_floor");
  // Row 6 gets floor and palette at x 5 to 8. Just the last cell, x = 8, also has the wall, on
  // layer 3 and on side 2.
  for (int32_t x = 5; x < 9; ++x) {
    CMapCell* cell = large->GetCell(x, 6);
    cell->m_layer1Object = floor;
    cell->m_layer1Palette = palette;
    cell->m_layer3Object = x == 8 ? wall : nullptr;
    cell->m_sideObjects[2] = x == 8 ? wall : nullptr;
  }
  large->GetUpperCell(6, 6)->m_layerBObject = wall;
  CPlacedObject* door = new CPlacedObject;
  door->SetName("visg_door");
  door->m_id = 1;
  door->m_initialFlags = door->m_flags = 3;
  large->m_placedObjects.Add(door);
  CMonster* guard = large->CreateMonster(orc, 6, 6);
  CInventory* chest = large->NewInventory();
  if (!guard || !chest) return nullptr;
  // This is the id given to the door above; it is what binds the guard to it.
  guard->m_boundInstanceId = 1;
  CItemDrop* drop = new CItemDrop;
  // The drop refers to its type by name, so the text must match the sword type added earlier.
  drop->SetItemTypeName("visg_sword");
  chest->m_drops.Add(drop);

  CMap* small = NewMap(g, world, kSmallMapName);
  if (!small) return nullptr;
  // The flag has to be set first, because the size is derived from it. No cells are allocated for
  // this map here.
  small->m_flags = CMap::kFlagSmall;
  small->SetSizeFromFlags();
  small->m_defaultTexture1 = floor;
  return world;
}

std::vector<uint8_t> SavedStateImage(const std::vector<SavedMapState>& maps) {
  // Tag 86, three pad bytes, global x and y and the visit time; the map count; per map
  // its name and, aligned to 2, the id of its state.
  std::vector<uint8_t> world = {86, 0, 0, 0};
  Append(world, 0, 4);
  Append(world, 0, 4);
  Append(world, 0, 4);
  Append(world, static_cast<uint32_t>(maps.size()), 2);
  // The world-state record takes the first place now, but its bytes are filled in after the loop,
  // when the id of each map is known.
  std::vector<PdbImageRecord> records = {{kSavedStateFirstId, {}}};
  uint16_t id = kSavedStateFirstId;
  for (const SavedMapState& map : maps) {
    world.insert(world.end(), map.map.begin(), map.map.end());
    world.push_back(0);
    // With one map "visg_m0101", the 18 bytes so far plus 11 for the name and its end make 29, so
    // one pad byte puts the id at offset 30.
    if (world.size() % 2) world.push_back(0);
    // The id is raised before use: the first map gets 5001, the second 5002, and the record pushed
    // next carries the same id.
    Append(world, ++id, 2);
    records.push_back({id, map.state});
  }
  records[0].bytes = world;
  return PdbImage("Saved", "Dnsv", "Dnsv", 0, 0, records);
}
