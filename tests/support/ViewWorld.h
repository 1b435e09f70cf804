#pragma once

#include <cstdint>
#include <vector>

class CGame;
class CInventory;
class CMap;
class CMapObject;
class CMonster;
class CMonsterType;
class CPlacedObject;
class CWorld;

// A world for the game view on a screen host's game, current with the surface map in
// the middle as its current map:
// - the 3 x 3 surface maps "visg_m0101" to "visg_m0303" in reading order around
//   "visg_m0202", the north-east one ("visg_m0301") missing;
// - two indoor maps, "visg_crypt" and "visg_cellar".
// Every cell has layer 1 "visg_floor" and names where it came from: m_spare is the
// map's tag (surface index + 1, crypt 20, cellar 30), m_layer3State its x; the upper
// cell's layer-B instance byte its y. The map objects are a texture, two animated
// grounds, walkable decor (a rug, flag 0x8000), a wall, a blocking statue and a shelf;
// the monster types a city person (base kind 4), an orc (base kind 1, type flag 4), a
// wolf (base kind 2) and a climber (base kind 2, upper-layer flag). The crypt holds a
// chest at (12, 12) and a shelf: the wall at (20, 20) whose south side is the shelf
// with placed object 120 and its own container. Placed objects get ids from 100, so
// they never match a marker byte.
class CViewWorld {
 public:
  static constexpr int32_t kSurfaceCount = 9;
  static constexpr int32_t kMissing = 2;  // the north-east map
  static constexpr uint8_t kCryptTag = 20;
  static constexpr uint8_t kCellarTag = 30;
  static constexpr int32_t kShelfX = 20;
  static constexpr int32_t kShelfY = 20;
  static constexpr int32_t kShelfSide = 2;
  static constexpr uint8_t kShelfObjectId = 120;

  explicit CViewWorld(CGame* game);
  CViewWorld(const CViewWorld&) = delete;
  CViewWorld& operator=(const CViewWorld&) = delete;

  // A monster of the type on the map at (x, y) with these flags; bound to a new placed
  // object of that id and flags when the id is not 0. Null when the map has no free id.
  CMonster* AddMonster(CMap* map, CMonsterType* type, int32_t x, int32_t y, uint8_t flags, uint8_t objectId = 0,
                       uint8_t objectFlags = 0);
  // A placed object of the map.
  CPlacedObject* AddObject(CMap* map, uint8_t id, uint8_t flags, int32_t x, int32_t y);
  // A container of the map at that map position, not yet on any cell.
  CInventory* AddContainer(CMap* map, int32_t x, int32_t y);
  // Every field of the map's cells and upper cells in order, to compare before and
  // after.
  static std::vector<uintptr_t> CellImage(const CMap* map);

  CGame* game;
  CWorld* world = nullptr;
  CMap* surface[kSurfaceCount] = {};
  CMap* middle = nullptr;  // surface[4]
  CMap* crypt = nullptr;
  CMap* cellar = nullptr;
  CMapObject* floor = nullptr;
  CMapObject* pool = nullptr;  // kind 3
  CMapObject* mire = nullptr;  // kind 3
  CMapObject* rug = nullptr;   // kind 4, flag 0x8000
  CMapObject* wall = nullptr;
  CMapObject* statue = nullptr;  // kind 7, blocking
  CMapObject* shelf = nullptr;
  CMonsterType* citizen = nullptr;
  CMonsterType* orc = nullptr;
  CMonsterType* wolf = nullptr;
  CMonsterType* climber = nullptr;
  CInventory* chest = nullptr;
  CInventory* shelfGoods = nullptr;
};
