/*
 * Tests how CMap manages its monsters, containers, placed objects and cells in memory, without
 * reading or writing records. The fixture holds one map with a game and a fake view; tests that
 * compare large and small maps build their own. They cover the ids handed out for new entries, the
 * bounds of the used cells, clearing a cell group by group, counting references and handing
 * monsters to the view. Ids fit in one byte and 0 stands for none, a rule that shapes many of the
 * cases.
 */
#include "world/Map.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "support/FakeGameView.h"
#include "support/TestGame.h"
#include "world/ItemDatabase.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"

namespace {

// m_map starts without cells, so a test that needs them calls MakeCells first.
class MapTest : public testing::Test {
 protected:
  void SetUp() override {
    m_game->m_gameView = &m_view;
    m_map.SetGame(m_game.Get());
  }
  // The game is the earlier member and outlives the view, so its pointer has to be cleared before
  // the view is destroyed.
  void TearDown() override { m_game->m_gameView = nullptr; }

  // The order is fixed: the flag decides the size, and the size decides how many cells are
  // allocated. A failed ASSERT leaves only this helper, not the test that called it.
  void MakeCells(bool small) {
    m_map.m_flags = small ? CMap::kFlagSmall : 0;
    m_map.SetSizeFromFlags();
    ASSERT_TRUE(m_map.AllocateCells());
  }
  // The id is taken as given, without asking NextMonsterId, so a test can leave gaps or add ids in
  // any order.
  CMonster* AddMonster(uint8_t id, CMonsterType* type = nullptr, uint8_t x = 0, uint8_t y = 0) {
    CMonster* monster = new CMonster;
    monster->m_id = id;
    monster->m_type = type;
    monster->m_x = x;
    monster->m_y = y;
    m_map.AddMonster(monster);
    return monster;
  }
  CPlacedObject* AddObject(uint8_t id, const char* name, uint8_t flags = CPlacedObject::kFlagActive) {
    CPlacedObject* object = new CPlacedObject;
    object->m_id = id;
    object->m_flags = flags;
    object->SetName(name);
    m_map.m_placedObjects.Add(object);
    return object;
  }

  CTestGame m_game;
  CFakeGameView m_view;
  CMap m_map;
};

TEST_F(MapTest, NewMapHasTheDefaults) {
  EXPECT_EQ(m_map.m_viewDistance, 100);
  EXPECT_EQ(m_map.m_defaultViewDistance, 100);
  // The colours are packed with 5, 6 and 5 bits: 20 << 11 | 41 << 5 | 20 is 0xA534.
  EXPECT_EQ(m_map.m_dayRainColour, 0xA534);    // 165, 165, 165 rounded to 20, 41, 20
  EXPECT_EQ(m_map.m_nightRainColour, 0x6B4D);  // 105, 105, 105 rounded to 13, 26, 13
  EXPECT_EQ(m_map.m_weather, 255);
  EXPECT_EQ(m_map.m_nextMonsterId, 1);
  EXPECT_EQ(m_map.m_nextInventoryId, 1);
  EXPECT_EQ(m_map.m_nextPlacedObjectId, 1);
  EXPECT_FALSE(m_map.HasCells());
  // Without cell arrays a look-up gives null.
  EXPECT_EQ(m_map.GetCell(0, 0), nullptr);
}

// The counter runs up from 1 and stops at 255. From then on the lowest free id is searched for,
// and 0 reports that none is left.
TEST_F(MapTest, MonsterIdsRunUpThenFillTheGaps) {
  for (int32_t i = 1; i <= 254; ++i) {
    uint8_t id = m_map.NextMonsterId();
    ASSERT_EQ(id, i);
    // Adding the monster is what takes the id; NextMonsterId itself only moves the counter.
    AddMonster(id);
  }
  EXPECT_EQ(m_map.m_nextMonsterId, 255);
  EXPECT_EQ(m_map.NextMonsterId(), 255);
  EXPECT_EQ(m_map.m_nextMonsterId, 255);
  AddMonster(255);
  EXPECT_EQ(m_map.NextMonsterId(), 0);

  CMonster* seven = m_map.FindMonster(7);
  // Removing takes the monster out of the map but does not delete it, so the test does that
  // itself.
  m_map.RemoveMonster(seven);
  delete seven;
  EXPECT_EQ(m_map.NextMonsterId(), 7);
  EXPECT_EQ(m_map.NextMonsterId(), 7);  // nothing took it
}

TEST_F(MapTest, CountersFromFilesNeverHandOutATakenIdOrZero) {
  AddMonster(1);
  AddMonster(2);
  AddMonster(4);
  struct Case {
    uint8_t counter;
    uint8_t id;
    uint8_t counterAfter;
  };
  // 0 is what an id of 255 leaves when a counter wraps: it counts as spent.
  const Case cases[] = {{0, 3, 255}, {1, 3, 4}, {2, 3, 4}, {4, 5, 6}, {9, 9, 10}, {255, 3, 255}};
  // Ids 1, 2 and 4 are taken. Counter 1 walks past 1 and 2, gives 3 and moves on to 4; counter 4
  // gives 5 and moves to 6. With 0 or 255 the search starts at the bottom and finds 3, and the
  // counter ends at 255.
  for (const Case& c : cases) {
    m_map.m_nextMonsterId = c.counter;
    EXPECT_EQ(m_map.NextMonsterId(), c.id) << int(c.counter);
    EXPECT_EQ(m_map.m_nextMonsterId, c.counterAfter) << int(c.counter);
  }
}

// Raising puts the counter above the highest id present, whatever the order of adding: 9 and then
// 3 give 10. Above 255 there is no id, and one more would wrap a byte to 0, so the counter stays
// at 255.
TEST_F(MapTest, RaisingACounterStopsAt255) {
  m_map.m_nextMonsterId = 1;
  AddMonster(9);
  AddMonster(3);
  m_map.RaiseNextMonsterId();
  EXPECT_EQ(m_map.m_nextMonsterId, 10);
  AddMonster(255);
  m_map.RaiseNextMonsterId();
  EXPECT_EQ(m_map.m_nextMonsterId, 255);
  // A counter at the top falls back to the lowest gap, and id 1 is free.
  EXPECT_EQ(m_map.NextMonsterId(), 1);

  m_map.m_nextInventoryId = 0;
  CInventory* last = new CInventory;
  last->m_id = 255;
  m_map.m_inventories.Add(last);
  m_map.RaiseNextInventoryId();
  EXPECT_EQ(m_map.m_nextInventoryId, 255);
}

// The id comes from the map's own counter, the serial from a running number in the view that moves
// on with each container created.
TEST_F(MapTest, NewInventoryTakesIdAndSerialAndNeverId0) {
  m_view.serial = 40;
  CInventory* first = m_map.NewInventory();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_id, 1);
  EXPECT_EQ(first->m_serial, 40);
  EXPECT_EQ(first->m_x, 255);
  EXPECT_EQ(first->m_y, 255);
  EXPECT_EQ(m_view.serial, 41);
  EXPECT_EQ(m_map.FindInventory(1), first);

  // Takes ids 2 to 255. With the first container that makes 255 of them, and the serial has gone
  // from 40 to 40 + 255 = 295.
  for (int32_t i = 2; i <= 255; ++i) ASSERT_NE(m_map.NewInventory(), nullptr);
  EXPECT_EQ(m_view.serial, 295);
  // No free id: nothing is created and the serial stays.
  EXPECT_EQ(m_map.NewInventory(), nullptr);
  EXPECT_EQ(m_map.m_inventories.GetCount(), 255);
  EXPECT_EQ(m_view.serial, 295);

  CInventory* zero = new CInventory;  // as a damaged file could leave one
  // A container with id 0 must not be found by a look-up, but deleting all containers still has to
  // remove it.
  m_map.m_inventories.Add(zero);
  EXPECT_EQ(m_map.FindInventory(0), nullptr);
  m_map.DeleteAllInventories();
  EXPECT_EQ(m_map.m_inventories.GetCount(), 0);
}

// The bounds enclose cells with an object in layer 1, 2 or 3, a first monster, a container or an
// upper layer B. Sides, a second monster and the other upper layers do not extend them. If nothing
// counts, the result is the last cell of the grid with size 1 by 1, not an empty area.
TEST_F(MapTest, BoundsCoverTheUsedCells) {
  CMapObject floor;
  CMapObject upper;
  // fill is a plain function pointer, so the lambdas cannot capture anything and get the two
  // definitions as arguments. The last four fields are the expected bounds: used columns 3 to 10
  // give a width of 10 - 3 + 1 = 8.
  struct Case {
    const char* what;
    bool small;
    void (*fill)(CMap* map, CMapObject* floor, CMapObject* upper);
    uint8_t x, y, w, h;
  };
  const Case cases[] = {
      {"empty", false, [](CMap*, CMapObject*, CMapObject*) {}, 34, 34, 1, 1},
      {"empty small", true, [](CMap*, CMapObject*, CMapObject*) {}, 20, 20, 1, 1},
      {"small map content", true,
       [](CMap* map, CMapObject* floor, CMapObject*) {
         map->GetCell(3, 4)->m_layer1Object = floor;
         map->GetCell(10, 6)->m_layer3Object = floor;
       },
       3, 4, 8, 3},
      {"corner cells", false,
       [](CMap* map, CMapObject* floor, CMapObject*) {
         map->GetCell(0, 0)->m_layer2Object = floor;
         map->GetCell(34, 34)->m_layer1Object = floor;
       },
       0, 0, 35, 35},
      {"monster only", false, [](CMap* map, CMapObject*, CMapObject*) { map->GetCell(5, 6)->m_firstMonster = 3; }, 5,
       6, 1, 1},
      {"pile only", false, [](CMap* map, CMapObject*, CMapObject*) { map->GetCell(7, 2)->m_container = 1; }, 7, 2, 1,
       1},
      {"second monster only", false,
       [](CMap* map, CMapObject*, CMapObject*) { map->GetCell(5, 6)->m_secondMonster = 3; }, 34, 34, 1, 1},
      {"upper without layer B", false,
       [](CMap* map, CMapObject*, CMapObject* upper) {
         map->GetUpperCell(5, 6)->m_layerAObject = upper;
         map->GetUpperCell(5, 6)->m_layerCObject = upper;
         map->GetUpperCell(5, 6)->m_sideObjects[0] = upper;
       },
       34, 34, 1, 1},
      {"upper layer B", false,
       [](CMap* map, CMapObject*, CMapObject* upper) { map->GetUpperCell(9, 1)->m_layerBObject = upper; }, 9, 1, 1, 1},
      {"sides only", false,
       [](CMap* map, CMapObject* floor, CMapObject*) { map->GetCell(9, 1)->m_sideObjects[2] = floor; }, 34, 34, 1, 1},
  };
  for (const Case& c : cases) {
    CMap map;
    map.m_flags = c.small ? CMap::kFlagSmall : 0;
    map.SetSizeFromFlags();
    ASSERT_TRUE(map.AllocateCells());
    c.fill(&map, &floor, &upper);
    map.ComputeBounds();
    EXPECT_EQ(map.m_boundsX, c.x) << c.what;
    EXPECT_EQ(map.m_boundsY, c.y) << c.what;
    EXPECT_EQ(map.m_boundsWidth, c.w) << c.what;
    EXPECT_EQ(map.m_boundsHeight, c.h) << c.what;
  }
}

// The result is the same as for an empty large map, reached without any cell arrays to look at.
TEST_F(MapTest, BoundsOfAMapWithoutCells) {
  m_map.SetSizeFromFlags();
  m_map.ComputeBounds();
  EXPECT_EQ(m_map.m_boundsX, 34);
  EXPECT_EQ(m_map.m_boundsWidth, 1);
}

TEST_F(MapTest, CellsOutsideTheGridAreIgnored) {
  CMapObject wall;
  CMapCell cell;
  cell.m_layer3Object = &wall;
  m_map.SetCell(0, 0, cell);  // no cell arrays yet
  MakeCells(true);
  // 21 is the first index past a small map, in either direction, and 35 lies past a large one too.
  const int32_t outside[][2] = {{-1, 0}, {0, -1}, {21, 0}, {0, 21}, {35, 35}};
  for (const auto& xy : outside) {
    m_map.SetCell(xy[0], xy[1], cell);
    EXPECT_EQ(m_map.GetCell(xy[0], xy[1]), nullptr);
    EXPECT_EQ(m_map.GetUpperCell(xy[0], xy[1]), nullptr);
  }
  m_map.SetCell(20, 20, cell);
  ASSERT_NE(m_map.GetCell(20, 20), nullptr);
  EXPECT_EQ(m_map.GetCell(20, 20)->m_layer3Object, &wall);
  // Row 20 of 21 cells plus column 20 is index 440, the last of 441. The loop below then shows
  // that none of the ignored writes landed in the other 440 cells.
  EXPECT_EQ(&m_map.m_cells[20 * 21 + 20], m_map.GetCell(20, 20));
  for (int32_t i = 0; i < 21 * 21 - 1; ++i) EXPECT_TRUE(m_map.m_cells[i].IsEmpty());

  // A changed size drops cells of the old size.
  m_map.m_flags = 0;
  // Going from 21 to 35 cells a row changes where each cell lies in the array, so the old contents
  // cannot be kept as they are.
  m_map.SetSizeFromFlags();
  EXPECT_FALSE(m_map.HasCells());
  EXPECT_EQ(m_map.GetCell(20, 20), nullptr);
}

// With argument 0 the call clears the highest group in use: layer 3 together with layer 4 and the
// sides, else layer 2, else layer 1. With 1 it clears all the groups at once.
TEST_F(MapTest, ClearTopLayerTakesOneGroupAtATime) {
  CMapObject a, b, c, d, s;
  CPalette p;
  CMapCell cell;
  cell.m_layer1Object = &a;
  cell.m_layer1Palette = &p;
  cell.m_layer1Object2 = &a;
  cell.m_layer2Object = &b;
  cell.m_layer2Palette = &p;
  cell.m_layer2Object2 = &b;
  cell.m_firstMonster = 1;
  cell.m_secondMonster = 2;
  cell.m_container = 3;

  // Layers 1 and 2, no layer 3: only layer 2 and the run-time words go.
  CMapCell two = cell;
  two.m_sideObjects[1] = &s;
  two.ClearTopLayer(0);
  EXPECT_EQ(two.m_layer2Object, nullptr);
  EXPECT_EQ(two.m_layer2Palette, nullptr);
  EXPECT_EQ(two.m_layer2Object2, nullptr);
  EXPECT_EQ(two.m_layer1Object, &a);
  EXPECT_EQ(two.m_sideObjects[1], &s);
  EXPECT_EQ(two.m_firstMonster + two.m_secondMonster + two.m_container, 0);
  // With layer 2 gone the second call reaches layer 1. The side object stays through both calls,
  // because sides are cleared with layer 3 and this cell has none.
  two.ClearTopLayer(0);
  EXPECT_EQ(two.m_layer1Object, nullptr);
  EXPECT_EQ(two.m_layer1Palette, nullptr);
  EXPECT_EQ(two.m_layer1Object2, nullptr);
  EXPECT_EQ(two.m_sideObjects[1], &s);

  // Layer 3 goes with layer 4 and every side.
  CMapCell three = cell;
  three.m_layer3Object = &c;
  three.m_layer3Palette = &p;
  three.m_layer3State = 5;
  three.m_layer3InstanceId = 6;
  three.m_layer4Object = &d;
  three.m_layer4Palette = &p;
  for (int32_t i = 0; i < 4; ++i) {
    three.m_sideObjects[i] = three.m_sideObjects2[i] = &s;
    three.m_sidePalettes[i] = three.m_sidePalettes2[i] = &p;
    three.m_sideInstanceIds[i] = 9;
  }
  three.m_spare = 7;
  // Copied before clearing, so that the same full cell can be cleared in both ways.
  CMapCell all = three;
  three.ClearTopLayer(0);
  EXPECT_EQ(three.m_layer3Object, nullptr);
  EXPECT_EQ(three.m_layer3Palette, nullptr);
  EXPECT_EQ(three.m_layer3State, 0);
  EXPECT_EQ(three.m_layer3InstanceId, 0);
  EXPECT_EQ(three.m_layer4Object, nullptr);
  EXPECT_EQ(three.m_layer4Palette, nullptr);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(three.GetSideObject(i), nullptr);
    EXPECT_EQ(three.GetSideObject2(i), nullptr);
    EXPECT_EQ(three.GetSidePalette(i), nullptr);
    EXPECT_EQ(three.GetSidePalette2(i), nullptr);
    EXPECT_EQ(three.m_sideInstanceIds[i], 0);
  }
  EXPECT_EQ(three.m_layer2Object, &b);
  EXPECT_EQ(three.m_layer1Object, &a);

  all.ClearTopLayer(1);
  EXPECT_EQ(all.m_layer3Object, nullptr);
  EXPECT_EQ(all.m_layer2Object, nullptr);
  EXPECT_EQ(all.m_layer1Object, nullptr);
  EXPECT_EQ(all.m_layer1Palette, nullptr);
  EXPECT_EQ(all.m_sideObjects2[3], nullptr);
  EXPECT_EQ(all.m_spare, 7);  // not a layer
}

// Each reference counts, even when one cell repeats it. The object sits in six fields of the cell,
// which gives 6; the side object in eight fields of the cell and two of the upper one, which gives
// 10; palette p in four and three, which gives 7.
TEST_F(MapTest, UseCountingCoversEveryReference) {
  CMapObject t1, t2, o, side, upper;
  CPalette p1, p2, p, sp;
  for (bool small : {false, true}) {
    CMap map;
    map.m_flags = small ? CMap::kFlagSmall : 0;
    map.SetSizeFromFlags();
    ASSERT_TRUE(map.AllocateCells());
    // Both rounds share these definitions and counting adds to what is there, so the counts have
    // to go back to zero.
    t1.m_useCount = t2.m_useCount = o.m_useCount = side.m_useCount = upper.m_useCount = 0;
    p1.m_useCount = p2.m_useCount = p.m_useCount = sp.m_useCount = 0;
    map.m_defaultTexture1 = &t1;
    map.m_defaultPalette1 = &p1;
    map.m_defaultTexture2 = &t2;  // small maps have none: never counted there
    map.m_defaultPalette2 = &p2;
    CMapCell* cell = map.GetCell(20, 20);  // the last cell of a small map
    cell->m_layer1Object = cell->m_layer1Object2 = &o;
    cell->m_layer2Object = cell->m_layer2Object2 = &o;
    cell->m_layer3Object = cell->m_layer4Object = &o;
    cell->m_layer1Palette = cell->m_layer2Palette = cell->m_layer3Palette = cell->m_layer4Palette = &p;
    for (int32_t i = 0; i < 4; ++i) {
      cell->m_sideObjects[i] = cell->m_sideObjects2[i] = &side;
      cell->m_sidePalettes[i] = cell->m_sidePalettes2[i] = &sp;
    }
    CMapCellExtra* up = map.GetUpperCell(0, 0);
    up->m_layerAObject = up->m_layerBObject = up->m_layerCObject = &upper;
    up->m_layerAPalette = up->m_layerBPalette = up->m_layerCPalette = &p;
    up->m_sideObjects[3] = up->m_sideObjects2[3] = &side;
    up->m_sidePalettes[3] = up->m_sidePalettes2[3] = &sp;
    map.ComputeBounds();  // counting looks at every cell, not only the bounds
    map.CountObjectUses();
    map.CountPaletteUses();
    EXPECT_EQ(t1.m_useCount, 1);
    EXPECT_EQ(t2.m_useCount, small ? 0 : 1);
    EXPECT_EQ(o.m_useCount, 6);
    EXPECT_EQ(side.m_useCount, 10);
    EXPECT_EQ(upper.m_useCount, 3);
    EXPECT_EQ(p1.m_useCount, 1);
    EXPECT_EQ(p2.m_useCount, small ? 0 : 1);
    EXPECT_EQ(p.m_useCount, 7);
    EXPECT_EQ(sp.m_useCount, 10);
  }
}

// The walk over a cell's records meets every reference once, in the records' order.
TEST(CellWalk, VisitsEveryReferenceOfBothRecordsInOrder) {
  // Large enough for the walk, which meets 6 + 8 + 3 + 8 = 25 objects and 4 + 8 + 3 + 8 = 23
  // palettes.
  CMapObject objects[32];
  CPalette palettes[32];
  CMapCell cell;
  CMapCellExtra upper;
  int32_t o = 0;
  int32_t p = 0;
  for (CMapObject** field : {&cell.m_layer1Object, &cell.m_layer1Object2, &cell.m_layer2Object,
                             &cell.m_layer2Object2, &cell.m_layer3Object, &cell.m_layer4Object}) {
    *field = &objects[o++];
  }
  for (CPalette** field : {&cell.m_layer1Palette, &cell.m_layer2Palette, &cell.m_layer3Palette,
                           &cell.m_layer4Palette}) {
    *field = &palettes[p++];
  }
  // Both records have the same sides.
  auto numberSides = [&](auto& record) {
    // The first object of all four sides comes before the second object of any side, so this takes
    // two loops.
    for (int32_t i = 0; i < 4; ++i) {
      record.m_sideObjects[i] = &objects[o++];
      record.m_sidePalettes[i] = &palettes[p++];
    }
    for (int32_t i = 0; i < 4; ++i) {
      record.m_sideObjects2[i] = &objects[o++];
      record.m_sidePalettes2[i] = &palettes[p++];
    }
  };
  numberSides(cell);
  for (CMapObject** field : {&upper.m_layerAObject, &upper.m_layerBObject, &upper.m_layerCObject}) {
    *field = &objects[o++];
  }
  for (CPalette** field : {&upper.m_layerAPalette, &upper.m_layerBPalette, &upper.m_layerCPalette}) {
    *field = &palettes[p++];
  }
  numberSides(upper);

  std::vector<int32_t> seenObjects;
  std::vector<int32_t> seenPalettes;
  // Subtracting the start of the array turns each pointer back into its number. Objects and
  // palettes go into separate lists, so the order between the two kinds is not checked.
  ForEachCellReference(
      cell, upper, [&](CMapObject* object) { seenObjects.push_back(static_cast<int32_t>(object - objects)); },
      [&](CPalette* palette) { seenPalettes.push_back(static_cast<int32_t>(palette - palettes)); });
  // Objects were numbered in walk order; palettes likewise.
  std::vector<int32_t> wantObjects(o);
  std::vector<int32_t> wantPalettes(p);
  for (int32_t i = 0; i < o; ++i) wantObjects[i] = i;
  for (int32_t i = 0; i < p; ++i) wantPalettes[i] = i;
  EXPECT_EQ(seenObjects, wantObjects);
  EXPECT_EQ(seenPalettes, wantPalettes);
}

// The floor starts one below the top and is met twice, as the default texture and in a cell. A
// plain increment would wrap it to 0, and a used texture would look unused.
TEST_F(MapTest, UseCountersStopAtTheirTop) {
  CMapObject floor;
  CPalette palette;
  floor.m_useCount = 0xFFFFFFFE;
  palette.m_useCount = 0xFFFFFFFF;
  MakeCells(false);
  m_map.m_defaultTexture1 = &floor;
  m_map.m_defaultPalette1 = &palette;
  m_map.GetCell(1, 1)->m_layer1Object = &floor;
  m_map.GetCell(1, 1)->m_layer1Palette = &palette;
  m_map.CountObjectUses();
  m_map.CountPaletteUses();
  EXPECT_EQ(floor.m_useCount, 0xFFFFFFFF);
  EXPECT_EQ(palette.m_useCount, 0xFFFFFFFF);
}

TEST_F(MapTest, ItemAndMonsterTypeUses) {
  CItemType* sword = new CItemType;
  sword->SetName("visg_sword");
  m_game->m_itemDatabase.m_itemTypes.Add(sword);
  CInventory* chest = m_map.NewInventory();
  CInventory* pile = m_map.NewInventory();
  for (const char* name : {"visg_sword", "visg_missing", "visg_sword"}) {
    CItemDrop* drop = new CItemDrop;
    drop->SetItemTypeName(name);
    chest->m_drops.Add(drop);
  }
  CItemDrop* unnamed = new CItemDrop;
  pile->m_drops.Add(unnamed);
  // Drops name their item type by text, so counting has to look each name up. The sword is named
  // twice; the name without a type and the drop without a name add nothing.
  m_map.CountItemUses();
  EXPECT_EQ(sword->m_useCount, 2);

  CMonsterType type;
  AddMonster(1, &type);
  AddMonster(2, nullptr);  // a type no loaded world defines
  AddMonster(3, &type);
  m_map.CountMonsterTypeUses();
  EXPECT_EQ(type.m_useCount, 2);
}

// Looks up placed objects by id and by name, and the monster bound to an object. Because 0 means
// not bound, an object with id 0 must not be paired with a monster that has no binding.
TEST_F(MapTest, PlacedObjectLookUps) {
  CPlacedObject* nameless = AddObject(0, "visg_zero");  // id 0 names nothing
  CPlacedObject* door = AddObject(4, "visg_door", CPlacedObject::kFlagActive | CPlacedObject::kFlagShaking);
  CPlacedObject* guard = AddObject(5, "visg_guard", CPlacedObject::kFlagMonster | CPlacedObject::kFlagShaking);
  AddMonster(1);  // bound to nothing
  CMonster* bound = AddMonster(2);
  bound->m_boundInstanceId = 5;

  EXPECT_EQ(m_map.FindObjectInstance(0), nullptr);
  EXPECT_EQ(m_map.FindObjectInstance(4), door);
  EXPECT_EQ(m_map.FindObjectInstance(300), nullptr);
  EXPECT_EQ(m_map.FindObjectInstanceByName("visg_guard"), guard);
  EXPECT_EQ(m_map.FindObjectInstanceByName(nullptr), nullptr);
  EXPECT_EQ(m_map.FindMonsterOfInstance(guard), bound);
  EXPECT_EQ(m_map.FindMonsterOfInstance(door), nullptr);
  EXPECT_EQ(m_map.FindMonsterOfInstance(nameless), nullptr);  // not the unbound monster

  // Starts out pointing at a monster, so the null seen next proves that the call clears the
  // pointer. It has to do so as well when no object has the name.
  CMonster* monster = bound;
  EXPECT_EQ(m_map.FindInstanceAndMonster("visg_door", &monster), door);
  EXPECT_EQ(monster, nullptr);
  EXPECT_EQ(m_map.FindInstanceAndMonster("visg_guard", &monster), guard);
  EXPECT_EQ(monster, bound);
  EXPECT_EQ(m_map.FindInstanceAndMonster("visg_none", &monster), nullptr);
  EXPECT_EQ(monster, nullptr);

  // Takes the shaking flag off both objects and leaves their other flag in place.
  m_map.ClearInstanceMarks();
  EXPECT_EQ(door->m_flags, CPlacedObject::kFlagActive);
  EXPECT_EQ(guard->m_flags, CPlacedObject::kFlagMonster);
  EXPECT_EQ(m_map.FindMonster(0), nullptr);
  EXPECT_EQ(m_map.FindMonster(2), bound);
}

// A monster is handed to the view if its type is of the city kind, its cell lies in the area and
// it is not bound to an inactive object. A binding to an object that the map does not have does
// not hold it back.
TEST_F(MapTest, PlaceMonstersInAreaHandsOverCityPeopleInside) {
  CMonsterType citizen;
  citizen.m_baseKind = kMonsterCityNpc;
  CMonsterType wolf;
  wolf.m_baseKind = kMonsterCreature;
  AddObject(1, "visg_off", 0);
  AddObject(2, "visg_on", CPlacedObject::kFlagActive);

  CMonster* inside = AddMonster(1, &citizen, 3, 4);
  AddMonster(2, &citizen, 10, 4);  // x past the area
  AddMonster(3, &citizen, 3, 9);   // y past the area
  AddMonster(4, &wolf, 3, 4);
  AddMonster(5, nullptr, 3, 4);  // unknown type
  AddMonster(6, &citizen, 5, 5)->m_boundInstanceId = 1;  // bound to an inactive object
  CMonster* active = AddMonster(7, &citizen, 2, 8);
  active->m_boundInstanceId = 2;
  CMonster* missing = AddMonster(8, &citizen, 9, 3);
  missing->m_boundInstanceId = 9;  // no such object

  // The area covers x from 2 to 9 and y from 3 to 8, since the far edges 2 + 8 = 10 and 3 + 6 = 9
  // lie outside. Monsters 7 and 8 stand on its outermost cells; 2 and 3 are one cell too far.
  m_map.PlaceMonstersInArea(2, 3, 8, 6);
  ASSERT_EQ(m_view.placements.size(), 3u);
  EXPECT_EQ(m_view.placements[0].monster, inside);
  EXPECT_EQ(m_view.placements[0].map, &m_map);
  EXPECT_EQ(m_view.placements[0].x, 3);
  EXPECT_EQ(m_view.placements[0].y, 4);
  // The placements arrive in the order in which the monsters were added.
  EXPECT_EQ(m_view.placements[1].monster, active);
  EXPECT_EQ(m_view.placements[2].monster, missing);

  m_game->m_gameView = nullptr;
  m_map.PlaceMonstersInArea(0, 0, 35, 35);  // no view: nothing to hand to
  EXPECT_EQ(m_view.placements.size(), 3u);
}

}  // namespace
