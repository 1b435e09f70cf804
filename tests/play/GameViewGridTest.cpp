/*
 * Tests how the game view builds its 35 x 35 cell grid from maps and answers questions about it.
 * Each test changes maps of a small fixture world, loads one map into the view, then compares grid
 * cells, map cells and return values. An indoor map covers the grid one to one, while a surface
 * map sits in the middle, 7 cells in, with strips of its neighbours around it. Creatures and
 * containers are written both to the grid and to the map's own cell, so many tests check the two
 * together. Map cells are prepared before the load, since the load is what copies them into the
 * grid; creatures other than city people are then placed by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "play/GameView.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

// The eight neighbours clockwise from north, as placement tries them.
constexpr int32_t kAroundX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Read together with kAroundX by the same index; y grows southward, so entry 0 (0, -1) is north
// and entry 2 (1, 0) is east.
constexpr int32_t kAroundY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// A creature or block bound to an object whose flags lack this bit is treated as not there, which
// several tables below rely on.
constexpr uint8_t kActive = CPlacedObject::kFlagActive;

// The members are built in declaration order: world takes host.Game(), so host has to stay
// declared before it.
class GameViewGridTest : public ::testing::Test {
 protected:
  // The cast gives null if the host's screen is of another class; TheFixtureStands checks for
  // that, and the other tests use view without asking.
  GameViewGridTest() : world(host.Game()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
  }

  void Load(CMap* map) { view->LoadMapIntoGrid(map, 1); }
  CMapCell* Grid(int32_t x, int32_t y) { return view->GetCell(x, y); }
  // Every field of every grid cell, to compare before and after.
  std::vector<uint16_t> GridSlots() {
    // Five values per cell, row after row, 35 * 35 * 5 = 6125 in all. Object pointers and the
    // upper cells are not part of the image, so a change there does not show in a comparison.
    std::vector<uint16_t> out;
    for (int32_t y = 0; y < CGameView::kGridSize; ++y) {
      for (int32_t x = 0; x < CGameView::kGridSize; ++x) {
        const CMapCell* cell = Grid(x, y);
        out.insert(out.end(), {cell->m_firstMonster, cell->m_secondMonster, cell->m_container, cell->m_spare,
                               cell->m_layer3State});
      }
    }
    return out;
  }
  // No monsters on the map and none in its cells.
  static void ClearCreatures(CMap* map) {
    // Both steps are needed to start afresh: the first empties the map's monster list, the loop
    // clears the ids that cells still hold. An id of 0 means a free slot.
    map->DeleteAllMonsters();
    for (int32_t y = 0; y < map->m_height; ++y) {
      for (int32_t x = 0; x < map->m_width; ++x) map->GetCell(x, y)->m_firstMonster = map->GetCell(x, y)->m_secondMonster = 0;
    }
  }
  // Adds the wolf to the map's list only; no cell holds its id until PlaceCreature is called, and
  // the load does not place wolves.
  CMonster* Wolf(CMap* map, int32_t x, int32_t y, uint8_t flags = 0) {
    return world.AddMonster(map, world.wolf, x, y, flags);
  }

  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
};

TEST_F(GameViewGridTest, TheFixtureStands) {
  // ASSERT stops the test here, because the lines below would read through these pointers.
  ASSERT_NE(view, nullptr);
  ASSERT_NE(world.crypt, nullptr);
  ASSERT_NE(world.shelfGoods, nullptr);
  // One of the nine surface places is left without a map on purpose, so loops over world.surface
  // must allow for null.
  EXPECT_EQ(world.surface[CViewWorld::kMissing], nullptr);
  for (int32_t n = 0; n < 8; ++n) {
    // The tests work out expected cells from their own tables, which holds only while the game
    // walks the neighbours in the same order.
    EXPECT_EQ(host->m_neighbourX[n], kAroundX[n]) << n;
    EXPECT_EQ(host->m_neighbourY[n], kAroundY[n]) << n;
  }
}

TEST_F(GameViewGridTest, CellsOutsideTheGridAreNull) {
  struct Case {
    int32_t x, y;
    bool inside;
  };
  const Case cases[] = {{35, 0, false}, {-1, 5, false}, {0, 35, false}, {0, -1, false},
                        {0, 0, true},   {34, 34, true}, {34, 0, true},  {0, 34, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(view->GetCell(c.x, c.y) != nullptr, c.inside) << c.x << "," << c.y;
    EXPECT_EQ(view->GetUpperCell(c.x, c.y) != nullptr, c.inside) << c.x << "," << c.y;
  }
  // The cells lie in one continuous array: (34, 34) is 34 * 35 + 34 = 1224 records after (0, 0).
  EXPECT_EQ(view->GetCell(34, 34), view->GetCell(0, 0) + 1224);
  EXPECT_EQ(view->GetUpperCell(34, 34), view->GetUpperCell(0, 0) + 1224);
}

TEST_F(GameViewGridTest, MapPositionsBecomeGridCells) {
  Load(world.middle);
  struct Case {
    CMap* map;
    int32_t mapX, mapY;
    bool shown;
    int32_t gridX, gridY;
  };
  CMap** s = world.surface;
  // The middle map is moved by +7. A neighbour to the west or north is moved by -14, so only its
  // columns or rows from 14 on show; one to the east or south is moved by +28, so only 0 to 6
  // show. Thus s[5] at (6, 20) lands on (34, 27), while its column 7 would be 35 and is refused.
  // In rows that are not shown the grid numbers are fillers.
  const Case cases[] = {
      {world.middle, 0, 0, true, 7, 7},  {world.middle, 20, 20, true, 27, 27},
      {s[0], 14, 14, true, 0, 0},        {s[0], 13, 14, false, 0, 0},
      {s[0], 20, 20, true, 6, 6},        {s[1], 0, 14, true, 7, 0},
      {s[1], 20, 20, true, 27, 6},       {s[1], 5, 13, false, 0, 0},
      {s[3], 14, 0, true, 0, 7},         {s[5], 6, 20, true, 34, 27},
      {s[5], 7, 0, false, 0, 0},         {s[6], 20, 0, true, 6, 28},
      {s[7], 3, 6, true, 10, 34},        {s[8], 0, 0, true, 28, 28},
      {s[8], 6, 6, true, 34, 34},        {world.crypt, 0, 0, false, 0, 0},
      {nullptr, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_EQ(view->MapToGrid(c.map, c.mapX, c.mapY, &x, &y), c.shown) << c.mapX << "," << c.mapY;
    // For a refused position only the return value is checked; x and y have no promised content.
    if (!c.shown) continue;
    EXPECT_EQ(x, c.gridX);
    EXPECT_EQ(y, c.gridY);
  }

  // Indoors there is no shift, so the last map cell is also the last grid cell.
  Load(world.crypt);
  int32_t x = -1;
  int32_t y = -1;
  ASSERT_TRUE(view->MapToGrid(world.crypt, 34, 34, &x, &y));
  EXPECT_EQ(x, 34);
  EXPECT_EQ(y, 34);
  // Another indoor map has no place in this one's grid.
  EXPECT_FALSE(view->MapToGrid(world.cellar, 5, 5, &x, &y));
  EXPECT_FALSE(view->MapToGrid(world.middle, 5, 5, &x, &y));
}

// A loaded game hands its world and map over: the grid shows that map.
TEST_F(GameViewGridTest, TheLoadHandOverShowsTheLoadedMap) {
  // Starts from a surface map, so that the hand-over has to switch both the current map and the
  // surface state.
  Load(world.surface[4]);
  ASSERT_EQ(host->m_currentWorld, world.world);
  view->SetRealm(world.world, world.crypt);
  EXPECT_EQ(view->GetCurrentMap(), world.crypt);
  EXPECT_EQ(view->m_surface, 0);
  // The fixture writes a tag for the map into m_spare; equal tags in two opposite corners show
  // that the grid was filled from the crypt.
  EXPECT_EQ(Grid(0, 0)->m_spare, world.crypt->GetCell(0, 0)->m_spare);
  EXPECT_EQ(Grid(34, 34)->m_spare, world.crypt->GetCell(34, 34)->m_spare);
}

TEST_F(GameViewGridTest, AnotherIndoorMapNeverWritesIntoTheGridOrItsCells) {
  Load(world.crypt);
  CMonster* rat = Wolf(world.cellar, 5, 5);
  CInventory* box = world.AddContainer(world.cellar, 6, 6);
  ASSERT_TRUE(rat && box);
  // Images are taken after the creature and the container exist, so only what the view's calls do
  // can make a difference.
  const std::vector<uintptr_t> cellar = CViewWorld::CellImage(world.cellar);
  const std::vector<uint16_t> grid = GridSlots();

  // A map out of view is no failure: the call reports 1 and leaves both the grid and the map's
  // cells alone.
  EXPECT_EQ(view->PlaceCreature(world.cellar, rat, 5, 5), 1);
  EXPECT_EQ(view->PlaceInventory(world.cellar, box, 6, 6), 1);
  view->RemoveCreature(world.cellar, rat);

  EXPECT_EQ(CViewWorld::CellImage(world.cellar), cellar);
  EXPECT_EQ(GridSlots(), grid);
  // The container keeps the position it was given, unlike one refused by a taken cell, which ends
  // at 255.
  EXPECT_EQ(box->m_x, 6);
}

TEST_F(GameViewGridTest, TheSurfaceGridIsStitchedFromTheNineMaps) {
  // The counters are compared by difference, since the fixture's own setup may already have raised
  // them. One load must cause exactly one rebuild and one sky update.
  int32_t rebuilds = view->m_rebuildAllRecordsCalls;
  int32_t skies = view->m_updateSkyCalls;
  Load(world.middle);
  EXPECT_EQ(view->GetCurrentMap(), world.middle);
  EXPECT_TRUE(view->IsSurface());
  EXPECT_EQ(view->m_realm, world.world);
  EXPECT_EQ(world.world->m_currentMap, world.middle);
  EXPECT_EQ(view->m_rebuildAllRecordsCalls, rebuilds + 1);
  EXPECT_EQ(view->m_updateSkyCalls, skies + 1);
  // The missing neighbour is kept as null in its place, so index i stands for the same direction
  // whatever maps exist.
  for (int32_t i = 0; i < CViewWorld::kSurfaceCount; ++i) EXPECT_EQ(view->m_neighbourMaps[i], world.surface[i]) << i;

  // The map supplying each 7 x 7 block, in reading order.
  const int32_t kSource[25] = {0, 1, 1, 1, 2, 3, 4, 4, 4, 5, 3, 4, 4, 4, 5, 3, 4, 4, 4, 5, 6, 7, 7, 7, 8};
  for (int32_t b = 0; b < 25; ++b) EXPECT_EQ(view->m_blockMaps[b], world.surface[kSource[b]]) << b;

  // The source rectangle's first column and row in its map for each third of the grid.
  const int32_t kFirst[3] = {14, 0, 0};
  for (int32_t y = 0; y < CGameView::kGridSize; ++y) {
    for (int32_t x = 0; x < CGameView::kGridSize; ++x) {
      int32_t bx = x < 7 ? 0 : x < 28 ? 1 : 2;
      int32_t by = y < 7 ? 0 : y < 28 ? 1 : 2;
      // Takes off the start of the third and adds the source's first column: grid x 3 gives 14 + 3
      // = 17 in the western map, x 30 gives 30 - 28 = 2 in the eastern one.
      int32_t mapX = kFirst[bx] + x - (bx == 0 ? 0 : bx == 1 ? 7 : 28);
      int32_t mapY = kFirst[by] + y - (by == 0 ? 0 : by == 1 ? 7 : 28);
      const CMapCell* cell = Grid(x, y);
      const CMapCellExtra* upper = view->GetUpperCell(x, y);
      const CMap* source = world.surface[by * 3 + bx];
      // Where no neighbour exists the grid cells must be empty rather than hold something from
      // elsewhere.
      if (!source) {
        EXPECT_EQ(cell->m_layer1Object, nullptr) << x << "," << y;
        EXPECT_EQ(cell->m_spare, 0) << x << "," << y;
        continue;
      }
      // The fixture marks each surface cell with its map's index plus 1, its column and its row,
      // so every grid cell tells where it came from. The plus 1 keeps map 0 apart from an empty
      // cell.
      ASSERT_EQ(cell->m_spare, by * 3 + bx + 1) << x << "," << y;
      ASSERT_EQ(cell->m_layer3State, mapX) << x << "," << y;
      ASSERT_EQ(upper->m_layerBInstanceId, mapY) << x << "," << y;
      EXPECT_EQ(cell->m_layer1Object, world.floor);
    }
  }
}

TEST_F(GameViewGridTest, AnIndoorMapFillsTheGridOneToOne) {
  // The surface is loaded first so that the grid is full of other cells, which the indoor load
  // must replace completely.
  Load(world.middle);
  Load(world.crypt);
  EXPECT_FALSE(view->IsSurface());
  EXPECT_EQ(world.world->m_currentMap, world.crypt);
  for (CMap* map : view->m_blockMaps) EXPECT_EQ(map, world.crypt);
  for (int32_t y = 0; y < CGameView::kGridSize; ++y) {
    for (int32_t x = 0; x < CGameView::kGridSize; ++x) {
      ASSERT_EQ(Grid(x, y)->m_spare, CViewWorld::kCryptTag);
      ASSERT_EQ(Grid(x, y)->m_layer3State, x);
      ASSERT_EQ(view->GetUpperCell(x, y)->m_layerBInstanceId, y);
    }
  }
  EXPECT_EQ(Grid(12, 12)->m_container, world.chest->m_id);
  // Without the surface shift of 7, the map column is the grid column itself.
  EXPECT_EQ(view->GetMapX(), view->m_cellX);
}

TEST_F(GameViewGridTest, WalkersOfTheMapsInViewArePlacedOnce) {
  // The load places city people by itself. This one, at (14, 14) of the north-west map, is on the
  // first cell in view and appears at (0, 0); the next, at column 13, falls just outside.
  CMonster* nearCorner = world.AddMonster(world.surface[0], world.citizen, 14, 14, 0);
  CMonster* outside = world.AddMonster(world.surface[0], world.citizen, 13, 14, 0);
  CMonster* walker = world.AddMonster(world.middle, world.citizen, 3, 4, 0);
  // Neither this orc nor the citizen after it, whose object 101 is inactive, is placed; their
  // cells would be (12, 12) and (13, 13).
  CMonster* orc = world.AddMonster(world.middle, world.orc, 5, 5, CMonster::kFlagAggressive);
  CMonster* hidden = world.AddMonster(world.middle, world.citizen, 6, 6, 0, 101, 0);
  ASSERT_TRUE(nearCorner && outside && walker && orc && hidden);

  // In the second round the map's cells already hold the ids written by the first. The load must
  // not place the same creature again in slot two.
  for (int32_t round = 0; round < 2; ++round) {
    Load(world.middle);
    EXPECT_EQ(Grid(0, 0)->m_firstMonster, nearCorner->m_id);
    EXPECT_EQ(Grid(0, 0)->m_secondMonster, 0);
    EXPECT_EQ(Grid(10, 11)->m_firstMonster, walker->m_id);
    EXPECT_EQ(Grid(10, 11)->m_secondMonster, 0) << "round " << round;
    EXPECT_EQ(Grid(12, 12)->m_firstMonster, 0);
    EXPECT_EQ(Grid(13, 13)->m_firstMonster, 0);
    EXPECT_EQ(world.middle->GetCell(3, 4)->m_firstMonster, walker->m_id);
  }
  EXPECT_EQ(world.surface[0]->GetCell(13, 14)->m_firstMonster, 0);
}

TEST_F(GameViewGridTest, ACreatureTakesSlotOneThenSlotTwoThenANeighbour) {
  Load(world.crypt);
  CMonster* first = Wolf(world.crypt, 10, 10);
  CMonster* second = Wolf(world.crypt, 10, 10);
  CMonster* third = Wolf(world.crypt, 10, 10);
  CMonster* fourth = Wolf(world.crypt, 10, 10);
  ASSERT_TRUE(first && second && third && fourth);

  EXPECT_EQ(view->PlaceCreature(world.crypt, first, 10, 10), 1);
  EXPECT_EQ(view->PlaceCreature(world.crypt, second, 10, 10), 1);
  EXPECT_EQ(Grid(10, 10)->m_firstMonster, first->m_id);
  EXPECT_EQ(Grid(10, 10)->m_secondMonster, second->m_id);
  EXPECT_EQ(world.crypt->GetCell(10, 10)->m_secondMonster, second->m_id);

  // Seeded only now, right before the placement that draws. The twin yields the same sequence, so
  // its Next(8) tells which neighbour the view will try first without using up the view's own
  // draw.
  host.Seed(7);
  std::unique_ptr<CRandom> twin = host.Twin();
  int32_t start = twin->Next(8);
  // The drawn neighbour is blocked: the next one in the cycle takes the creature.
  int32_t blockedX = 10 + kAroundX[start];
  int32_t blockedY = 10 + kAroundY[start];
  // Blocks the grid cell directly, since the map has already been loaded and placement looks at
  // the grid.
  Grid(blockedX, blockedY)->m_layer3Object = world.statue;
  // The search wraps round: after 7 comes 0. With a start of 2 the east cell (11, 10) is blocked
  // and the creature goes to the south-east, (11, 11).
  int32_t n = (start + 1) % 8;
  EXPECT_EQ(view->PlaceCreature(world.crypt, third, 10, 10), 1);
  EXPECT_EQ(Grid(10 + kAroundX[n], 10 + kAroundY[n])->m_firstMonster, third->m_id);
  // The creature's own position follows the cell it got, not the one asked for; RemoveCreature and
  // later lookups depend on the two agreeing.
  EXPECT_EQ(third->m_x, 10 + kAroundX[n]);
  EXPECT_EQ(third->m_y, 10 + kAroundY[n]);
  EXPECT_EQ(world.crypt->GetCell(third->m_x, third->m_y)->m_firstMonster, third->m_id);
  EXPECT_EQ(Grid(blockedX, blockedY)->m_firstMonster, 0);

  // Removing the creature of slot 1 moves slot 2 up.
  view->RemoveCreature(world.crypt, first);
  // Slot one is never left empty while slot two is in use, in the grid as in the map's cell.
  EXPECT_EQ(Grid(10, 10)->m_firstMonster, second->m_id);
  EXPECT_EQ(Grid(10, 10)->m_secondMonster, 0);
  EXPECT_EQ(world.crypt->GetCell(10, 10)->m_firstMonster, second->m_id);
  view->RemoveCreature(world.crypt, second);
  EXPECT_EQ(Grid(10, 10)->m_firstMonster, 0);
}

TEST_F(GameViewGridTest, ACreatureWithNoUsableNeighbourStaysAndNothingChanges) {
  // The middle map's corner: five neighbours belong to other maps, the other three are
  // a statue, a wall and a full cell.
  world.middle->GetCell(1, 0)->m_layer3Object = world.statue;
  world.middle->GetCell(1, 1)->m_layer3Object = world.wall;
  // Loaded after the statue and the wall were set, so the grid has them too.
  Load(world.middle);
  CMonster* a = Wolf(world.middle, 0, 0);
  CMonster* b = Wolf(world.middle, 0, 0);
  CMonster* c = Wolf(world.middle, 0, 1);
  CMonster* d = Wolf(world.middle, 0, 1);
  CMonster* late = Wolf(world.middle, 0, 0);
  ASSERT_TRUE(a && b && c && d && late);
  // Fills (0, 0) with a and b, and its southern neighbour (0, 1) with c and d, which closes the
  // last way out.
  for (CMonster* m : {a, b, c, d}) view->PlaceCreature(world.middle, m, m->m_x, m->m_y);
  const std::vector<uint16_t> grid = GridSlots();
  std::vector<std::vector<uintptr_t>> maps;
  // A missing map gets an empty image, so that maps[i] still belongs to surface[i].
  for (CMap* map : world.surface) maps.push_back(map ? CViewWorld::CellImage(map) : std::vector<uintptr_t>());

  // With all eight neighbours refused the call returns 0 and must have written nothing, neither in
  // this map nor in those next to it.
  EXPECT_EQ(view->PlaceCreature(world.middle, late, 0, 0), 0);
  EXPECT_EQ(late->m_x, 0);
  EXPECT_EQ(late->m_y, 0);
  EXPECT_EQ(GridSlots(), grid);
  for (int32_t i = 0; i < CViewWorld::kSurfaceCount; ++i) {
    if (!world.surface[i]) continue;
    EXPECT_EQ(CViewWorld::CellImage(world.surface[i]), maps[i]) << i;
  }
}

TEST_F(GameViewGridTest, AContainerOnATakenCellGetsNoPosition) {
  Load(world.crypt);
  // Made by the map alone, so it belongs to no cell until PlaceInventory finds it one.
  CInventory* extra = world.crypt->NewInventory();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(view->PlaceInventory(world.crypt, extra, 12, 12), 0);
  // 255 stands for no position; a refused container must not keep coordinates of a cell that holds
  // another one.
  EXPECT_EQ(extra->m_x, 255);
  EXPECT_EQ(extra->m_y, 255);
  EXPECT_EQ(Grid(12, 12)->m_container, world.chest->m_id);

  EXPECT_EQ(view->PlaceInventory(world.crypt, extra, 13, 12), 1);
  EXPECT_EQ(extra->m_x, 13);
  EXPECT_EQ(Grid(13, 12)->m_container, extra->m_id);
  EXPECT_EQ(world.crypt->GetCell(13, 12)->m_container, extra->m_id);

  // On the surface the grid cell is the map position moved by 7.
  Load(world.middle);
  // NewCellInventory takes grid coordinates and stores map ones: 9 - 7 = 2 and 10 - 7 = 3.
  CInventory* pile = view->NewCellInventory(9, 10);
  ASSERT_NE(pile, nullptr);
  EXPECT_EQ(pile->m_x, 2);
  EXPECT_EQ(pile->m_y, 3);
  EXPECT_EQ(world.middle->GetCell(2, 3)->m_container, pile->m_id);
}

TEST_F(GameViewGridTest, CreaturesAndContainersAreNumberedRowByRow) {
  CMonster* a = Wolf(world.crypt, 3, 1);
  CMonster* b = Wolf(world.crypt, 3, 1);
  CMonster* c = Wolf(world.crypt, 1, 2);
  CInventory* pile = world.AddContainer(world.crypt, 2, 1);
  ASSERT_TRUE(a && b && c && pile);
  Load(world.crypt);
  for (CMonster* m : {a, b, c}) view->PlaceCreature(world.crypt, m, m->m_x, m->m_y);
  view->PlaceInventory(world.crypt, pile, 2, 1);
  view->NumberCreaturesAndContainers();

  // Within a cell slot one comes before slot two. Rows count before columns: c stands in column 1
  // but in row 2, so it follows a and b from row 1.
  EXPECT_EQ(a->m_viewSlot, 1);
  EXPECT_EQ(b->m_viewSlot, 2);
  EXPECT_EQ(c->m_viewSlot, 3);
  // Containers have a count of their own, so the first one is 1 again.
  EXPECT_EQ(pile->m_serial, 1);
  EXPECT_EQ(world.chest->m_serial, 2);
  EXPECT_EQ(world.shelfGoods->m_serial, 3);
  // A container made now takes the next serial.
  CInventory* late = view->NewCellInventory(30, 30);
  ASSERT_NE(late, nullptr);
  // The new container goes on from the last serial given; the ones already numbered keep theirs.
  EXPECT_EQ(late->m_serial, 4);
}

TEST_F(GameViewGridTest, CreaturePassabilityRulesInOrder) {
  CMap* m = world.crypt;
  // Animated ground across the step: a row of pool at y 20, x 4..6; mire beside it.
  // Beyond the west edge the map's own ground goes on.
  m->m_defaultTexture1 = world.pool;
  struct Put {
    int32_t x, y;
    int32_t layer;  // 1 to 3; 0 the upper block
    CMapObject* CViewWorld::*object;
    uint8_t instance;
  };
  // The instance numbers 140 to 142 refer to the objects added below; 0 means the block is bound
  // to none.
  const Put puts[] = {
      {4, 20, 2, &CViewWorld::pool, 0},    {5, 20, 2, &CViewWorld::pool, 0},   {6, 20, 2, &CViewWorld::pool, 0},
      {9, 20, 1, &CViewWorld::pool, 0},    {10, 20, 1, &CViewWorld::pool, 0},  {11, 20, 1, &CViewWorld::mire, 0},
      {15, 19, 1, &CViewWorld::pool, 0},   {15, 20, 1, &CViewWorld::pool, 0},  {15, 21, 1, &CViewWorld::pool, 0},
      {15, 20, 3, &CViewWorld::rug, 0},    {0, 5, 1, &CViewWorld::pool, 0},    {1, 5, 1, &CViewWorld::pool, 0},
      {2, 2, 1, &CViewWorld::wall, 0},     {3, 2, 1, &CViewWorld::wall, 0},    {3, 2, 3, &CViewWorld::rug, 0},
      {4, 2, 3, &CViewWorld::statue, 0},   {5, 2, 3, &CViewWorld::statue, 140}, {6, 2, 3, &CViewWorld::statue, 141},
      {8, 2, 0, &CViewWorld::wall, 0},     {9, 2, 0, &CViewWorld::wall, 142},
  };
  // Indexed by Put::layer. Entry 0 only fills the place, as layer 0 is handled before the table is
  // used.
  CMapObject* CMapCell::*const kLayers[] = {nullptr, &CMapCell::m_layer1Object, &CMapCell::m_layer2Object,
                                            &CMapCell::m_layer3Object};
  for (const Put& p : puts) {
    if (p.layer == 0) {
      m->GetUpperCell(p.x, p.y)->m_layerBObject = world.*p.object;
      // Written only when a number is given: the fixture keeps the cell's row in this field, and
      // otherwise it stays.
      if (p.instance) m->GetUpperCell(p.x, p.y)->m_layerBInstanceId = p.instance;
      continue;
    }
    m->GetCell(p.x, p.y)->*kLayers[p.layer] = world.*p.object;
    if (p.layer == 3) m->GetCell(p.x, p.y)->m_layer3InstanceId = p.instance;
  }
  ASSERT_TRUE(world.AddObject(m, 140, 0, 5, 2));
  ASSERT_TRUE(world.AddObject(m, 141, kActive, 6, 2));
  ASSERT_TRUE(world.AddObject(m, 142, 0, 9, 2));
  Load(m);
  CMonster* wolf = Wolf(m, 1, 1);
  CMonster* climber = world.AddMonster(m, world.climber, 1, 1, 0);
  ASSERT_TRUE(wolf && climber);
  // Two wolves fill both slots of (12, 12); the third leaves (13, 12) with one slot free.
  view->PlaceCreature(m, Wolf(m, 12, 12), 12, 12);
  view->PlaceCreature(m, Wolf(m, 12, 12), 12, 12);
  view->PlaceCreature(m, Wolf(m, 13, 12), 13, 12);

  struct Case {
    const char* what;
    CMonster* creature;
    int32_t direction, x, y;
    int32_t blocked;
  };
  // The result is 1 for blocked and 0 for free. Direction 0 steps north and 1 steps east. Animated
  // ground blocks when the cell and both neighbours across the step have the same one: going north
  // into (5, 20) meets pool at x 4, 5 and 6, going east only one. A layer-3 rug makes ground or a
  // layer-1 wall passable, an inactive instance counts as absent, and the upper block stops
  // climbers only.
  const Case cases[] = {
      {"outside the grid", wolf, 1, 35, 5, 1},
      {"above the grid", wolf, 0, 5, -1, 1},
      {"both slots taken", wolf, 1, 12, 12, 1},
      {"one slot taken", wolf, 1, 13, 12, 0},
      {"pool across a northward step", wolf, 0, 5, 20, 1},
      {"pool along an eastward step", wolf, 1, 5, 20, 0},
      {"two pools and a mire", wolf, 0, 10, 20, 0},
      {"pool with a rug on it", wolf, 1, 15, 20, 0},
      {"pool at the west edge across the step", wolf, 0, 0, 5, 1},
      {"pool at the west edge along the step", wolf, 1, 0, 5, 0},
      {"layer-1 wall", wolf, 1, 2, 2, 1},
      {"layer-1 wall with a rug", wolf, 1, 3, 2, 0},
      {"statue without instance", wolf, 1, 4, 2, 1},
      {"statue of an inactive instance", wolf, 1, 5, 2, 0},
      {"statue of an active instance", wolf, 1, 6, 2, 1},
      {"upper block, a walker", wolf, 1, 8, 2, 0},
      {"upper block, a climber", climber, 1, 8, 2, 1},
      {"upper block of an inactive instance", climber, 1, 9, 2, 0},
      {"open floor", climber, 1, 7, 7, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view->CanCreatureEnter(c.creature, c.direction, c.x, c.y), c.blocked) << c.what;
  }
  CMapObject* ground = nullptr;
  EXPECT_TRUE(view->IsAnimatedFloorCell(5, 20, &ground));
  EXPECT_EQ(ground, world.pool);
  // Counts x 9 and 10 of the three cells across a northward step; the mire at 11 is animated but a
  // different ground, so the sum stays under the 3 that block.
  EXPECT_EQ(view->CountAnimatedFloor(10, 20, 0, world.pool), 2);
  EXPECT_TRUE(view->IsWalkableDecor(15, 20));
  EXPECT_FALSE(view->IsWalkableDecor(4, 2));
  // The animated grounds the grid shows, each once: the map's own ground first.
  ASSERT_EQ(view->m_animatedGroundCount, 2);
  EXPECT_EQ(view->m_animatedGrounds[0], world.pool);
  EXPECT_EQ(view->m_animatedGrounds[1], world.mire);
}

TEST_F(GameViewGridTest, AggressiveCreaturesWithinSevenCellsPreventRest) {
  struct Case {
    const char* what;
    int32_t x, y;
    CMonsterType* CViewWorld::*type;
    uint8_t flags;
    uint8_t objectFlags;  // of a bound object; 0xFF for none
    bool around;
  };
  // The player stands at (17, 17). Distance is measured as a square: (10, 10) is 7 away on both
  // axes and still counts, while (25, 17) is 8 away and does not. The hostile flag matters only
  // for a type that is hostile itself, and city people are left out even when aggressive.
  const Case cases[] = {
      {"aggressive at 7", 24, 17, &CViewWorld::wolf, CMonster::kFlagAggressive, 0xFF, true},
      {"aggressive at 8", 25, 17, &CViewWorld::wolf, CMonster::kFlagAggressive, 0xFF, false},
      {"aggressive diagonally at 7", 10, 10, &CViewWorld::wolf, CMonster::kFlagAggressive, 0xFF, true},
      {"hostile of a hostile type", 17, 12, &CViewWorld::orc, CMonster::kFlagHostile, 0xFF, true},
      {"hostile of a plain type", 17, 12, &CViewWorld::wolf, CMonster::kFlagHostile, 0xFF, false},
      {"city person", 17, 12, &CViewWorld::citizen, CMonster::kFlagAggressive, 0xFF, false},
      {"bound to an active object", 17, 12, &CViewWorld::wolf, CMonster::kFlagAggressive, kActive, true},
      {"bound to an inactive object", 17, 12, &CViewWorld::wolf, CMonster::kFlagAggressive, 0, false},
  };
  uint8_t objectId = 150;
  for (const Case& c : cases) {
    CMap* map = world.cellar;
    ClearCreatures(map);
    // The cellar is used again in each round and ClearCreatures leaves objects alone, so every
    // bound creature gets a new object id with the flags of its own case.
    uint8_t id = c.objectFlags == 0xFF ? 0 : objectId++;
    CMonster* creature = world.AddMonster(map, world.*c.type, c.x, c.y, c.flags, id, c.objectFlags);
    ASSERT_NE(creature, nullptr);
    Load(map);
    view->m_cellX = 17;
    view->m_cellY = 17;
    view->PlaceCreature(map, creature, c.x, c.y);
    EXPECT_EQ(view->MonstersAround(), c.around) << c.what;
  }
}

TEST_F(GameViewGridTest, AttractingAndCalmingFollowTheFlags) {
  struct Case {
    int32_t attract;
    CMonsterType* CViewWorld::*type;
    uint8_t flags;
    bool bound;
    uint8_t after;
  };
  constexpr uint8_t H = CMonster::kFlagHostile;
  constexpr uint8_t A = CMonster::kFlagAggressive;
  constexpr uint8_t S = CMonster::kFlagScript;
  // Attracting sets aggressive and drops hostile, except that a hostile type with both flags keeps
  // them. Calming clears aggressive, and clears hostile only for a hostile type. The script flag
  // survives either way, and a creature bound to an object is left unchanged.
  const Case cases[] = {
      {1, &CViewWorld::wolf, 0, false, A},
      {1, &CViewWorld::wolf, S, false, S | A},
      {1, &CViewWorld::wolf, A, false, A},
      {1, &CViewWorld::wolf, A | H, false, A},
      {1, &CViewWorld::orc, A | H, false, A | H},
      {1, &CViewWorld::orc, H, false, A},
      {1, &CViewWorld::wolf, 0, true, 0},
      {0, &CViewWorld::wolf, A, false, 0},
      {0, &CViewWorld::wolf, A | S, false, S},
      {0, &CViewWorld::orc, H, false, 0},
      {0, &CViewWorld::wolf, H, false, H},
      {0, &CViewWorld::wolf, 0, false, 0},
      {0, &CViewWorld::orc, A | H, true, A | H},
  };
  uint8_t objectId = 160;
  for (const Case& c : cases) {
    ClearCreatures(world.cellar);
    CMonster* creature =
        world.AddMonster(world.cellar, world.*c.type, 20, 20, c.flags, c.bound ? objectId++ : 0, kActive);
    ASSERT_NE(creature, nullptr);
    Load(world.cellar);
    view->m_cellX = 17;
    view->m_cellY = 17;
    view->PlaceCreature(world.cellar, creature, 20, 20);
    // The return value counts creatures whose flags really changed, so an orc that already had
    // both flags gives 0.
    EXPECT_EQ(view->AttractMonsters(7, c.attract), c.after != c.flags ? 1 : 0) << int{c.flags} << " " << c.attract;
    EXPECT_EQ(creature->m_flags, c.after) << int{c.flags} << " " << c.attract;
  }

  // Each creature within the square counts; one a cell further stays as it was.
  ClearCreatures(world.cellar);
  CMonster* near1 = Wolf(world.cellar, 10, 10);
  CMonster* near2 = Wolf(world.cellar, 24, 24);
  CMonster* far = Wolf(world.cellar, 25, 17);
  ASSERT_TRUE(near1 && near2 && far);
  Load(world.cellar);
  view->m_cellX = 17;
  view->m_cellY = 17;
  for (CMonster* m : {near1, near2, far}) view->PlaceCreature(world.cellar, m, m->m_x, m->m_y);
  // near1 and near2 are exactly 7 away on both axes; far is 8 away in x and keeps its flags.
  EXPECT_EQ(view->AttractMonsters(7, 1), 2);
  EXPECT_EQ(far->m_flags, 0);
  far->m_flags = CMonster::kFlagAggressive;
  // One cell more brings far into the square, and all three are aggressive by now, so three
  // change.
  EXPECT_EQ(view->AttractMonsters(8, 0), 3);
  EXPECT_EQ(far->m_flags, 0);
}

TEST_F(GameViewGridTest, ObjectsAreFoundInTheGridLayers) {
  CMap* m = world.crypt;
  m->GetCell(8, 8)->m_layer3Object = world.statue;
  m->GetCell(8, 8)->m_layer3InstanceId = 170;
  m->GetCell(9, 8)->m_layer3Object = world.wall;
  // This cell holds a wall in layer 3 as well as a shelf on side 1; the search must return the
  // object that carries the id, not the cell's main one.
  m->GetCell(9, 8)->m_sideObjects[1] = world.shelf;
  m->GetCell(9, 8)->m_sideInstanceIds[1] = 171;
  m->GetUpperCell(10, 8)->m_layerBObject = world.wall;
  m->GetUpperCell(10, 8)->m_layerBInstanceId = 172;
  m->GetUpperCell(11, 8)->m_sideObjects[3] = world.rug;
  m->GetUpperCell(11, 8)->m_sideInstanceIds[3] = 173;
  struct Case {
    uint8_t id;
    int32_t x, y, side, layer;
    CMapObject* CViewWorld::*object;
  };
  // A side of -1 means the block itself rather than one of its sides; layer 1 is the grid cell and
  // layer 2 the upper cell above it.
  const Case cases[] = {
      {170, 8, 8, -1, 1, &CViewWorld::statue},
      {171, 9, 8, 1, 1, &CViewWorld::shelf},
      {172, 10, 8, -1, 2, &CViewWorld::wall},
      {173, 11, 8, 3, 2, &CViewWorld::rug},
  };
  for (const Case& c : cases) ASSERT_TRUE(world.AddObject(m, c.id, kActive, c.x, c.y));
  CPlacedObject* stray = world.AddObject(m, 174, kActive, 12, 8);
  // Has the same id and position as the statue's object but lives in a map out of view, so
  // matching by id alone would wrongly find the statue.
  CPlacedObject* elsewhere = world.AddObject(world.cellar, 170, kActive, 8, 8);
  ASSERT_TRUE(stray && elsewhere);
  Load(m);
  for (const Case& c : cases) {
    // Starting from -9, a value no result uses, shows that each output is really written.
    int32_t x = -9, y = -9, side = -9, layer = -9;
    view->FindObjectCell(m, m->FindObjectInstance(c.id), &x, &y, &side, &layer);
    EXPECT_EQ(x, c.x) << int{c.id};
    EXPECT_EQ(y, c.y) << int{c.id};
    EXPECT_EQ(side, c.side) << int{c.id};
    EXPECT_EQ(layer, c.layer) << int{c.id};
    EXPECT_EQ(view->GetObjectAt(m, m->FindObjectInstance(c.id)), world.*c.object) << int{c.id};
  }
  EXPECT_EQ(view->GetObjectAt(m, stray), nullptr);
  int32_t x = -9, y = -9, side = -9, layer = -9;
  view->FindObjectCell(world.cellar, elsewhere, &x, &y, &side, &layer);
  // When nothing is found the outputs are still set, to cell (0, 0), no side and layer 1, so a
  // caller cannot tell this from a real hit by the position.
  EXPECT_EQ(std::vector<int32_t>({x, y, side, layer}), std::vector<int32_t>({0, 0, -1, 1}));
  EXPECT_EQ(view->GetObjectAt(world.cellar, elsewhere), nullptr);

  EXPECT_TRUE(view->IsMapInView(m));
  EXPECT_FALSE(view->IsMapInView(world.cellar));
  Load(world.middle);
  EXPECT_TRUE(view->IsMapInView(world.surface[0]));
  EXPECT_TRUE(view->IsMapInView(world.surface[8]));
  EXPECT_FALSE(view->IsMapInView(m));
  // The surface in view has a missing neighbour stored as null, yet null must not count as a map
  // in view.
  EXPECT_FALSE(view->IsMapInView(nullptr));
  // The east neighbour's first column is the grid's column 28.
  CPlacedObject* post = world.AddObject(world.surface[5], 175, kActive, 0, 3);
  ASSERT_NE(post, nullptr);
  // Column 0 becomes 28 + 0 and row 3 becomes 7 + 3 = 10.
  view->GetInstanceGridPos(world.surface[5], post, &x, &y);
  EXPECT_EQ(x, 28);
  EXPECT_EQ(y, 10);
}

TEST_F(GameViewGridTest, ContainerWeightTakesTheObjectsContainerElseTheCells) {
  CItemType* stone = new CItemType;
  stone->SetName("visg_stone");
  stone->m_weight = 250;
  ASSERT_GE(host->m_itemDatabase.m_itemTypes.Add(stone), 0);
  // Three stones make 3 * 250 = 750 in the chest and one makes 250 on the shelf, so the weight
  // tells which container was used.
  world.chest->AddNew(host.Game(), stone, 3);
  world.shelfGoods->AddNew(host.Game(), stone, 1);
  CPlacedObject* board = world.crypt->FindObjectInstance(CViewWorld::kShelfObjectId);
  CPlacedObject* plain = world.AddObject(world.crypt, 180, kActive, 12, 12);
  ASSERT_TRUE(board && plain);
  CMapCell* chestCell = world.crypt->GetCell(12, 12);
  // The shelf object has a container of its own, which wins over the chest in the cell passed
  // along.
  EXPECT_EQ(view->GetContainerWeight(world.crypt, board, chestCell), 250);
  // An object without a container falls back to the cell, as does no object at all; an empty cell
  // or a null map gives 0.
  EXPECT_EQ(view->GetContainerWeight(world.crypt, plain, chestCell), 750);
  EXPECT_EQ(view->GetContainerWeight(world.crypt, nullptr, chestCell), 750);
  EXPECT_EQ(view->GetContainerWeight(world.crypt, plain, world.crypt->GetCell(1, 1)), 0);
  EXPECT_EQ(view->GetContainerWeight(nullptr, plain, chestCell), 0);
}

TEST_F(GameViewGridTest, PositionReadOuts) {
  Load(world.middle);
  view->m_cellX = 12;
  view->m_cellY = 20;
  EXPECT_EQ(view->GetMapX(), 5);
  EXPECT_EQ(view->GetMapY(), 13);
  EXPECT_TRUE(view->IsPlayerCell(Grid(12, 20)));
  EXPECT_FALSE(view->IsPlayerCell(Grid(12, 21)));
  EXPECT_FALSE(view->IsPlayerCell(nullptr));
  struct Case {
    int32_t x, y, volume;
  };
  // Volume is 10 less the steps in x and y added together, but at least 1: (10, 19) gives 10 - (2
  // + 1) = 7, and (2, 20), ten steps away, gives 1 instead of 0. Positions outside the grid are
  // accepted.
  const Case cases[] = {{12, 20, 10}, {13, 20, 9}, {10, 19, 7}, {3, 20, 1}, {2, 20, 1}, {12, 40, 1}};
  for (const Case& c : cases) EXPECT_EQ(view->GetVolumeAt(c.x, c.y), c.volume) << c.x << "," << c.y;
  EXPECT_TRUE(view->AutomapAllowed(0, 0));
  // Outside the grid the player's cell is no record.
  view->m_cellX = 35;
  // GetCell gives null for column 35, so the comparison is null against null and holds; a true
  // result therefore does not prove that there is a cell.
  EXPECT_TRUE(view->IsPlayerCell(nullptr));
}

TEST_F(GameViewGridTest, CityPeopleAroundAndTheBuildCellsWalls) {
  CMap* m = world.crypt;
  CMonster* close = world.AddMonster(m, world.citizen, 20, 17, 0);
  CMonster* further = world.AddMonster(m, world.citizen, 17, 22, 0);
  CMonster* hidden = world.AddMonster(m, world.citizen, 18, 18, 0, 190, 0);
  CMonster* wolf = Wolf(m, 17, 18);
  m->GetCell(4, 9)->m_layer3Object = world.wall;
  m->GetCell(6, 9)->m_layer3Object = world.wall;
  m->GetCell(6, 10)->m_layer3Object = world.wall;
  m->GetCell(8, 10)->m_layer1Object = world.wall;
  ASSERT_TRUE(close && further && hidden && wolf);
  Load(m);
  // Only these two need placing by hand, as the load has already put close and further on the
  // grid.
  for (CMonster* c : {hidden, wolf}) view->PlaceCreature(m, c, c->m_x, c->m_y);
  view->m_cellX = 17;
  view->m_cellY = 17;
  // Only close, 3 cells away, lies within 4; a range of 5 adds further. The wolf is no city person
  // and hidden is bound to an inactive object, so neither counts although both are nearer.
  EXPECT_EQ(view->CountCreaturesOfKind4(4), 1);
  EXPECT_EQ(view->CountCreaturesOfKind4(5), 2);

  struct Case {
    int32_t x, y, orientation;
  };
  // The result is 0 only with layer-3 walls on both the west and east side, as at (5, 9). At (7,
  // 10) the eastern wall is in layer 1 and does not count, (5, 10) has one on the east only, and
  // (0, 0) touches the grid's edge.
  const Case cases[] = {{5, 9, 0}, {7, 10, 1}, {5, 10, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    view->m_buildX = c.x;
    view->m_buildY = c.y;
    EXPECT_EQ(view->GetBuildCellOrientation(), c.orientation) << c.x << "," << c.y;
  }
  // IsWallCell looks at layer 1, the reverse of the orientation check: the layer-3 wall at (6, 10)
  // is none to it, and a cell outside the grid gives false.
  EXPECT_TRUE(view->IsWallCell(8, 10));
  EXPECT_FALSE(view->IsWallCell(6, 10));
  EXPECT_FALSE(view->IsWallCell(-1, 10));
}

}  // namespace
