/*
 * Checks how the game view turns a loaded map into the flat records the renderer reads: floors,
 * wall sides, objects, item sets, creatures, light, sky, rain and overlay sizes. A typical test
 * loads a map into the view's grid, edits grid cells by hand, rebuilds the affected cells and
 * reads the records back through their indices. That order matters, because loading fills the grid
 * from the map and a grid edit shows in the records only after a rebuild or an applied change. The
 * fixture shares one host, one small world and the host's own view. Stub map objects write
 * recognisable values into the records, so a test can tell which callback ran and where its output
 * landed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptRunner.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/Renderer.h"
#include "media/TextRenderer.h"
#include "play/GameView.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/SkyList.h"
#include "world/World.h"

namespace {

// Distinct picture numbers let a record's picture field tell which ground it came from. None is 0,
// because a record uses 0 for a layer that shows nothing.
constexpr uint16_t kFloorPicture = 301;
constexpr uint16_t kWallPicture = 302;
constexpr uint16_t kPoolPicture = 303;
constexpr uint16_t kRugPicture = 304;
// The pool's second frame. The pool is the one ground here with two frames, so it serves wherever
// animated ground is needed.
constexpr uint16_t kPoolFrame2 = 305;
constexpr uint16_t kEdgeBase = 500;  // the edge object's picture k is kEdgeBase + k

// The 47 masks of the blob tiling.
constexpr uint8_t kBlobMasks[47] = {0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,
                                    69,  71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124,
                                    125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};

// A side object that writes its stamp into its column and a light.
class CStampSide : public CMapObject {
 public:
  // Kind 6 is the plain side object; the shelf test sets the kind to 17 to have the pile word
  // handled by the shelf rule instead.
  explicit CStampSide(uint16_t stamp) : m_stamp(stamp) { m_kind = 6; }
  void DescribeSide(CPlacedObject* /*inst*/, CMapCell* /*cell*/, int32_t side, RenderDecorationSet* set,
                    uint16_t* /*light*/) override {
    // The value goes into the column the view passes in, so the index where a stamp turns up shows
    // which side the view asked for.
    set->pictures[side] = m_stamp;
    set->piles[side] = 0xF123;  // the glow bit and more, for the shelf rule
  }
  uint16_t m_stamp;
};

// A block that raises its cell's light when it animates.
class CLampBlock : public CMapObject {
 public:
  // The lamp has both halves that the light tests need: kind 9 with the animated mark set, and a
  // record kind of 2 that a test can recognise after a build.
  CLampBlock() {
    m_kind = 9;
    m_animated = 1;
  }
  void DescribeBlock(CPlacedObject* /*inst*/, CMapCell* /*cell*/, RenderObjectRecord* record,
                     uint16_t* /*light*/) override {
    record->kind = 2;
  }
  // Stores an absolute value and does not add to the old one. The final light of a lamp cell
  // therefore starts from 400, whatever the cell held before.
  void AnimateBlock(CPlacedObject* /*inst*/, CMapCell* /*cell*/, RenderObjectRecord* /*record*/,
                    uint16_t* light) override {
    *light = 400;
  }
};

// A door that records where it was animated and lights its cell.
class CCountingDoor : public CMapObject {
 public:
  // The kind is a parameter because the view chooses doors by it: the door test expects kinds 20
  // and 22 to be animated and kind 21 to be passed over.
  explicit CCountingDoor(uint8_t kind) { m_kind = kind; }
  void AnimateDoor(CPlacedObject* /*inst*/, int32_t x, int32_t y, CMapCell* /*cell*/, RenderObjectRecord* record,
                   uint16_t* light) override {
    // The coordinates are logged because one door object may stand in several cells; the list then
    // shows which of those cells were reached.
    cells.push_back({x, y});
    record->extra = 0x0D0D;
    *light = 300;
  }
  std::vector<std::pair<int32_t, int32_t>> cells;
};

// Holds the world and the view for the record tests. Members are built in declaration order, so
// the host exists before the world that is made from its game, and the constructor body then gives
// the grounds known pictures.
class GameViewRecordsTest : public ::testing::Test {
 protected:
  GameViewRecordsTest() : world(host.Game()) {
    // The host keeps the screen under a base type, so the cast recovers the real view. The tests
    // drive this same object and do not build a second view.
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    const uint16_t one[1] = {kFloorPicture};
    world.floor->SetFrames(one, 1, 1, 0, 0);
    const uint16_t wallIds[1] = {kWallPicture};
    world.wall->SetFrames(wallIds, 1, 1, 0, 0);
    const uint16_t poolIds[2] = {kPoolPicture, kPoolFrame2};
    // Two frames make the pool animated ground; the floor, wall and rug get one frame and stay
    // still.
    world.pool->SetFrames(poolIds, 2, 2, 0, 0);
    const uint16_t rugIds[1] = {kRugPicture};
    world.rug->SetFrames(rugIds, 1, 1, 0, 0);
    // One picture for each of the 47 blob masks, numbered in the order of kBlobMasks. Mask 7
    // stands at position 4 in that list, so its edge picture is 504.
    std::vector<uint16_t> edges(47);
    for (int32_t i = 0; i < 47; ++i) edges[i] = static_cast<uint16_t>(kEdgeBase + i);
    edge.SetFrames(edges.data(), 47, 47, 0, 0);
    edge.m_kind = 2;
  }
  // The body runs before the members are destroyed, so the view, the world and the edge object
  // still exist while the cells are emptied. Without it the grid would hold pointers to destroyed
  // objects while the host shuts down.
  ~GameViewRecordsTest() override {
    // The grid's cells point at the test's own objects.
    for (int32_t i = 0; i < CGameView::kGridCellCount; ++i) view->m_floorGrid[i] = CMapCell();
  }

  // Call this before editing grid cells, since it fills them from the map. Changes meant to arrive
  // through loading, such as the dark flag or a map cell's ground, must be made on the map before
  // this call.
  void LoadCrypt() { view->LoadMapIntoGrid(world.crypt, 1); }
  CMapCell* Grid(int32_t x, int32_t y) { return view->GetCell(x, y); }
  // Returns the live record, not a copy. A test that compares a cell before and after a rebuild
  // has to copy it first.
  RenderCellRecord& Record(int32_t x, int32_t y) { return *view->GetCellRecord(x, y); }
  // A cell record holds only an index into the floor pool, so the floor is found in two steps: the
  // cell's record first, then the pool entry.
  const RenderFloorDefinition& Floor(int32_t x, int32_t y) { return *view->GetFloorRecord(Record(x, y).floorDefinition); }
  // Gives the centre cell eight neighbours of the same ground, which makes its mask 255. That is
  // the case where layer 2 covers the whole cell and the ground below is not drawn.
  void Square(int32_t cx, int32_t cy, CMapObject* layer2) {
    for (int32_t y = cy - 1; y <= cy + 1; ++y) {
      for (int32_t x = cx - 1; x <= cx + 1; ++x) Grid(x, y)->m_layer2Object = layer2;
    }
  }

  // Must stay declared before the world, whose constructor takes the game from it. Destruction
  // goes the other way, so the world is gone before the host.
  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
  CMapObject edge;
};

// ---- Edge tiles.

TEST_F(GameViewRecordsTest, CornerRuleReducesEveryMaskToABlobKeyAndReachesEachKey) {
  LoadCrypt();
  std::set<uint16_t> reached;
  // Mask bits run clockwise from north: 1 north, 2 north-east, 4 east, 8 south-east, 16 south, 32
  // south-west, 64 west and 128 north-west. Odd positions in that list are the corners.
  const std::set<uint16_t> keys(std::begin(kBlobMasks), std::end(kBlobMasks));
  for (int32_t mask = 0; mask < 256; ++mask) {
    const uint16_t key = CGameView::ApplyCornerRule(static_cast<uint16_t>(mask));
    EXPECT_TRUE(keys.count(key)) << mask;
    reached.insert(key);
  }
  // The loop shows that no mask leads outside the 47 keys; this shows the reverse, that no key is
  // unreachable and so no tile would be dead.
  EXPECT_EQ(reached, keys);
  // Each corner needs both of its edges.
  struct Case {
    uint16_t mask, key;
  };
  // Mask 3 has north and north-east but no east, so the corner bit goes and 1 is left. Mask 7 has
  // both edges and stays whole. 0xAA is the four corners alone, so nothing remains.
  const Case cases[] = {{2, 0}, {1 | 2, 1}, {1 | 2 | 4, 7}, {8 | 4, 4}, {4 | 8 | 16, 28}, {32 | 16 | 64, 112},
                        {128 | 64 | 1, 193}, {255, 255}, {0xAA, 0}};
  for (const Case& c : cases) EXPECT_EQ(CGameView::ApplyCornerRule(c.mask), c.key) << c.mask;
  // The tile of every key, and 0 for every other mask.
  const uint16_t tiles[47] = {15, 14, 7,  44, 6,  11, 10, 40, 39, 38, 3,  37, 2,  13, 32, 5,
                              43, 41, 36, 47, 35, 31, 23, 34, 27, 19, 9,  46, 33, 29, 21, 1,
                              25, 17, 12, 42, 4,  45, 30, 22, 26, 18, 8,  28, 20, 24, 0};
  // The two arrays run in parallel: entry i is the tile for mask kBlobMasks[i]. Tile 0 belongs to
  // mask 255 but is also the value for masks that are no key, so a 0 alone does not tell the two
  // apart.
  for (int32_t i = 0; i < 47; ++i) EXPECT_EQ(view->m_edgeTileByMask[kBlobMasks[i]], tiles[i]) << int(kBlobMasks[i]);
  EXPECT_EQ(view->m_edgeTileByMask[2], 0);
}

TEST_F(GameViewRecordsTest, NeighbourMaskCountsTheSameGroundInEitherLayerOrAsDefault) {
  LoadCrypt();
  // A rug at (10, 10); rugs north and east as layer 2, one north-east as layer 1.
  CMapCell* centre = Grid(10, 10);
  // The mask's first argument picks the layer under test: 0 compares with the centre's layer 2, 1
  // with its layer 1.
  centre->m_layer2Object = world.rug;
  Grid(10, 9)->m_layer2Object = world.rug;
  // The east neighbour carries its rug as layer 1 while the centre has it as layer 2. It still
  // counts, because the comparison is about the ground shown and not the layer it sits in.
  Grid(11, 10)->m_layer1Object = world.rug;
  Grid(11, 9)->m_layer2Object = world.rug;
  EXPECT_EQ(view->NeighbourMask(0, 10, 10), 1 | 2 | 4);
  // Without the east one the north-east corner goes.
  Grid(11, 10)->m_layer1Object = world.floor;
  // The north-east rug is still there, but with east gone the corner rule removes bit 2, which
  // leaves only north.
  EXPECT_EQ(view->NeighbourMask(0, 10, 10), 1);
  // Layer 1: every neighbour shows the floor, as its own or as the map's default.
  Grid(9, 10)->m_layer1Object = nullptr;
  // The west cell has no layer 1 object at all. It counts as the map's default floor, so the ring
  // of neighbours is still complete and the mask is 255.
  EXPECT_EQ(view->NeighbourMask(1, 10, 10), 255);
  // On a floor of another palette only the neighbours of that palette count.
  CPalette other;
  other.m_paletteId = 9;
  // The centre and its south, south-west and west neighbours get the palette. The other five show
  // the same floor in another palette and so count as different ground.
  for (auto [x, y] : {std::pair{10, 10}, {10, 11}, {9, 11}, {9, 10}}) {
    Grid(x, y)->m_layer1Object = world.floor;
    Grid(x, y)->m_layer1Palette = &other;
  }
  EXPECT_EQ(view->NeighbourMask(1, 10, 10), 16 | 32 | 64);
  Grid(9, 10)->m_layer1Palette = nullptr;
  // Clearing the west palette costs two bits: west itself, and the south-west corner, which cannot
  // stand without west. From 112 only south, 16, is left.
  EXPECT_EQ(view->NeighbourMask(1, 10, 10), 16);
  Grid(10, 10)->m_layer1Palette = nullptr;
  // At the grid's corner the outside counts as different.
  EXPECT_EQ(view->NeighbourMask(1, 0, 0), 4 | 8 | 16);
}

TEST_F(GameViewRecordsTest, ShoreTileRuleByRule) {
  LoadCrypt();
  enum : uint8_t { W = 1, T = 2 };  // wall, texture
  struct Case {
    const char* what;
    uint8_t n, e, s, w;
    uint16_t tile;
  };
  // The four values are north, east, south and west. A row counts a side as taken when it holds a
  // wall or a texture, and the tile depends on which of the two it is: with a wall north, a lone
  // texture west gives 52 and a lone texture east gives 55.
  const Case cases[] = {
      {"wall north, wall east, textures south and west", W, W, T, T, 56},
      {"wall north, wall west, textures south and east", W, T, T, W, 57},
      {"wall north, west and east taken", W, T, 0, W, 48},
      {"wall north, only west", W, 0, 0, T, 52},
      {"wall north, texture east only", W, T, 0, 0, 55},
      {"wall north alone", W, 0, 0, 0, 48},
      {"wall south, wall east, textures north and west", T, W, W, T, 59},
      {"wall south, wall west, textures north and east", T, T, W, W, 58},
      {"wall south, west and east taken", 0, W, W, T, 50},
      {"wall south, texture west only", 0, 0, W, T, 53},
      {"wall south, wall west only", 0, 0, W, W, 49},
      {"wall south, texture east only", 0, T, W, 0, 54},
      {"wall west", 0, 0, 0, W, 49},
      {"wall east", 0, W, 0, 0, 51},
      {"texture north, none west", T, 0, 0, 0, 55},
      {"texture north and west", T, 0, 0, T, 52},
      {"texture south", 0, 0, T, 0, 54},
      {"texture south and west", 0, 0, T, T, 53},
      {"nothing around", 0, 0, 0, 0, 48},
  };
  CMapObject texture;
  texture.m_kind = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint8_t around[4] = {c.n, c.e, c.s, c.w};
    // Directions go north, east, south, west, with y growing southwards. All four neighbours are
    // written for each case, empty ones as null, so nothing is left over from the case before.
    const int32_t dx[4] = {0, 1, 0, -1};
    const int32_t dy[4] = {-1, 0, 1, 0};
    for (int32_t d = 0; d < 4; ++d) {
      Grid(10 + dx[d], 10 + dy[d])->m_layer3Object =
          around[d] == W ? world.wall : around[d] == T ? &texture : nullptr;
    }
    EXPECT_EQ(view->ShoreTileOfCell(10, 10), c.tile);
  }
  // A wall whose instance is inactive is not there.
  ASSERT_TRUE(world.AddObject(world.crypt, 130, 0, 9, 10));
  for (auto [x, y] : {std::pair{10, 9}, {11, 10}, {10, 11}, {9, 10}}) Grid(x, y)->m_layer3Object = nullptr;
  Grid(9, 10)->m_layer3Object = world.wall;
  Grid(9, 10)->m_layer3InstanceId = 130;
  // An active wall to the west would give 49. The result is 48, the tile of a cell with nothing
  // around it.
  EXPECT_EQ(view->ShoreTileOfCell(10, 10), 48);
}

TEST_F(GameViewRecordsTest, WallTopsAndShoresPutTheirTileInTheObjectRecordAndOnTheAutomap) {
  LoadCrypt();
  CMapObject top;
  top.m_kind = 1;
  CMapObject water;
  water.m_kind = 1;
  // Three walls in a row with the same top; the middle one has tops east and west.
  for (int32_t x = 10; x <= 12; ++x) {
    // Each top lies over a wall, and the tile comes from the tops beside it through the blob
    // table. The middle one has east and west, mask 4 + 64 = 68, which is tile 5; the west end has
    // only east, mask 4, which is tile 7.
    Grid(x, 10)->m_layer3Object = world.wall;
    Grid(x, 10)->m_layer4Object = &top;
  }
  // Water with a wall north and nothing else: tile 48.
  Grid(20, 11)->m_layer3Object = &water;
  Grid(20, 10)->m_layer3Object = world.wall;
  // Over an inactive wall a top does not count.
  ASSERT_TRUE(world.AddObject(world.crypt, 150, 0, 12, 10));
  struct Case {
    const char* what;
    int32_t x, y;
    uint8_t inactiveEast;
    int32_t tile;
  };
  const Case cases[] = {
      {"middle wall", 11, 10, 0, 5},
      {"middle wall, east one inactive", 11, 10, 1, 13},
      {"west end", 10, 10, 0, 7},
      {"water under a wall", 20, 11, 0, 48},
      {"plain floor", 30, 30, 0, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Giving the east wall the inactive instance takes its top out of the mask. Only west remains,
    // mask 64, so the tile becomes 13. Id 0 ties the wall to no instance again.
    Grid(12, 10)->m_layer3InstanceId = c.inactiveEast ? 150 : 0;
    view->BuildCellRecords(c.x, c.y);
    // The tile sits in the high byte of the object record's kind. A plain floor has no such tile
    // and leaves that byte 0, while the automap still shows it as 54.
    EXPECT_EQ(view->GetObjectRecord(Record(c.x, c.y).lowerObject)->kind >> 8, c.tile == 54 ? 0 : c.tile);
    CAutomapCell tiles;
    EXPECT_TRUE(view->GetAutomapCell(c.x, c.y, &tiles));
    EXPECT_EQ(tiles.floorTile, c.tile);
    EXPECT_EQ(tiles.icon, -1);
  }
  CAutomapCell outside;
  // The grid is 35 cells wide, so x = 35 is the first column outside. The call reports failure and
  // the tile stays -1.
  EXPECT_FALSE(view->GetAutomapCell(35, 0, &outside));
  EXPECT_EQ(outside.floorTile, -1);
}

// ---- Floor records.

TEST_F(GameViewRecordsTest, FloorRecordByTheCellsGrounds) {
  LoadCrypt();
  CPalette poolPalette;
  poolPalette.m_paletteId = 7;
  struct Case {
    const char* what;
    int32_t x, y;
    RenderFloorDefinition floor;
    uint16_t code;
  };
  // A wall cell.
  Grid(3, 3)->m_layer1Object = world.wall;
  // Full layer 2 of animated ground, of plain ground.
  Square(6, 6, world.pool);
  // The palette is set on all nine cells because a neighbour counts as the same ground only when
  // its palette matches too.
  for (int32_t y = 5; y <= 7; ++y) {
    for (int32_t x = 5; x <= 7; ++x) Grid(x, y)->m_layer2Palette = &poolPalette;
  }
  Square(10, 6, world.rug);
  // A lone rug over the full floor, with an edge object.
  Grid(14, 6)->m_layer2Object = world.rug;
  // With no rug around it the mask is 0, so the first edge picture, 500, lands in maskD.
  Grid(14, 6)->m_layer2Object2 = &edge;
  // A lone pool as layer 1: the default ground below it.
  Grid(18, 6)->m_layer1Object = world.pool;
  Grid(18, 6)->m_layer1Object2 = &edge;
  // A pool with a rug over it as well: three layers.
  Grid(22, 6)->m_layer1Object = world.pool;
  // Neither layer has an edge object here, so the three pictures appear together while both masks
  // stay 0.
  Grid(22, 6)->m_layer2Object = world.rug;
  // The expected floor lists three pictures, three palettes, flags, spare and then the masks. Flag
  // 1 marks the wall. The last number follows the topmost ground shown: 54 for floor and wall, 59
  // for the pool and 60 for the rug.
  const Case cases[] = {
      {"wall", 3, 3, {kWallPicture, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 54},
      {"full layer 2 animated", 6, 6, {kPoolPicture, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}, 59},
      {"full layer 2 plain", 10, 6, {kRugPicture, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 60},
      {"full layer 1 with layer 2", 14, 6, {kFloorPicture, kRugPicture, 0, 0, 0, 0, 0, 0, kEdgeBase, 0, 0}, 60},
      {"plain floor", 30, 30, {kFloorPicture, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 54},
      {"default ground and layer 1", 18, 6, {kFloorPicture, kPoolPicture, 0, 0, 0, 0, 0, 0, kEdgeBase, 0, 0}, 59},
      {"default ground and both layers", 22, 6, {kFloorPicture, kPoolPicture, kRugPicture, 0, 0, 0, 0, 0, 0, 0, 0}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->BuildCellRecords(c.x, c.y);
    const RenderFloorDefinition& f = Floor(c.x, c.y);
    // The fields are compared as one list, so a failure prints the whole record at once. Flags and
    // spare are single bytes and are packed into one word.
    EXPECT_EQ(std::vector<uint16_t>({f.pictureA, f.pictureB, f.pictureC, f.paletteA, f.paletteB, f.paletteC,
                                     uint16_t(f.flags | f.spare << 8), f.maskD, f.maskE, f.unused}),
              std::vector<uint16_t>({c.floor.pictureA, c.floor.pictureB, c.floor.pictureC, c.floor.paletteA,
                                     c.floor.paletteB, c.floor.paletteC, uint16_t(c.floor.flags | c.floor.spare << 8),
                                     c.floor.maskD, c.floor.maskE, 0}));
    EXPECT_EQ(Record(c.x, c.y).spare, c.code);
  }
}

TEST_F(GameViewRecordsTest, AnEdgePictureBeyondTheEdgeObjectsPicturesIsNone) {
  LoadCrypt();
  CMapObject shortEdge;
  const uint16_t ids[2] = {700, 701};
  shortEdge.SetFrames(ids, 2, 2, 0, 0);
  // A rug with rugs north and east and north-east: mask 7, picture 4 of the edge.
  for (auto [x, y] : {std::pair{10, 10}, {10, 9}, {11, 10}, {11, 9}}) Grid(x, y)->m_layer2Object = world.rug;
  Grid(10, 10)->m_layer2Object2 = &shortEdge;
  for (auto [x, y] : {std::pair{10, 9}, {11, 10}, {11, 9}}) Grid(x, y)->m_layer2Object2 = &shortEdge;
  view->BuildCellRecords(10, 10);
  EXPECT_EQ(Floor(10, 10).pictureB, kRugPicture);
  // Mask 7 asks for picture 4, but this object has only pictures 0 and 1. The rug itself is still
  // drawn; only its edge is left out.
  EXPECT_EQ(Floor(10, 10).maskD, 0);
  Grid(10, 10)->m_layer2Object2 = &edge;
  for (auto [x, y] : {std::pair{10, 9}, {11, 10}, {11, 9}}) Grid(x, y)->m_layer2Object2 = &edge;
  view->BuildCellRecords(10, 10);
  EXPECT_EQ(Floor(10, 10).maskD, kEdgeBase + 4);
}

TEST_F(GameViewRecordsTest, ARebuiltCellKeepsItsIndicesAndAnInactiveBlockKeepsFloorAndSides) {
  LoadCrypt();
  CStampSide stamp(0x1234);
  // A wall at (5, 5) with a stamped south side; the cell south of it sees it.
  Grid(5, 5)->m_layer3Object = world.wall;
  // Sides are numbered 0 north, 1 east, 2 south and 3 west. A side is drawn from the cell it
  // faces, so the wall's south side shows up as column 0, the north column, of the cell below.
  Grid(5, 5)->m_sideObjects[2] = &stamp;
  CLampBlock lamp;
  ASSERT_TRUE(world.AddObject(world.crypt, 140, CPlacedObject::kFlagActive, 5, 6));
  CPlacedObject* instance = world.crypt->FindObjectInstance(140);
  Grid(5, 6)->m_layer3Object = &lamp;
  Grid(5, 6)->m_layer3InstanceId = 140;
  view->BuildCellRecords(5, 6);
  // Copied by value, because the rebuild writes into the same record and a reference would compare
  // the record with itself.
  const RenderCellRecord before = Record(5, 6);
  // Index 0 means no entry, so these checks make sure there is something to keep before the
  // rebuild is tested.
  ASSERT_NE(before.floorDefinition, 0);
  ASSERT_NE(before.lowerObject, 0);
  ASSERT_NE(before.lowerDecorationSet, 0);
  EXPECT_EQ(view->GetObjectRecord(before.lowerObject)->kind, 2);
  EXPECT_EQ(view->GetSideRecord(before.lowerDecorationSet)->pictures[0], 0x1234);

  // Clearing the flags makes the lamp's instance inactive. The rebuild must then empty the
  // object's kind but leave the floor picture and the neighbour's wall side as they were.
  instance->m_flags = 0;
  view->BuildCellRecords(5, 6);
  const RenderCellRecord after = Record(5, 6);
  EXPECT_EQ(after.floorDefinition, before.floorDefinition);
  EXPECT_EQ(after.lowerObject, before.lowerObject);
  EXPECT_EQ(after.lowerDecorationSet, before.lowerDecorationSet);
  EXPECT_EQ(view->GetObjectRecord(after.lowerObject)->kind, 0);
  EXPECT_EQ(view->GetFloorRecord(after.floorDefinition)->pictureA, kFloorPicture);
  EXPECT_EQ(view->GetSideRecord(after.lowerDecorationSet)->pictures[0], 0x1234);
  Grid(5, 6)->m_layer3Object = nullptr;
}

TEST_F(GameViewRecordsTest, EveryCellOwnsItsEntriesAndADarkMapLowersTheLight) {
  // The flag has to be on the map before loading, since the light is lowered when the records are
  // built.
  world.crypt->m_flags |= CMap::kFlagDark;
  LoadCrypt();
  std::set<uint16_t> floors;
  std::set<uint16_t> objects;
  for (int32_t y = 0; y < CGameView::kGridSize; ++y) {
    for (int32_t x = 0; x < CGameView::kGridSize; ++x) {
      // Identical records are not merged.
      EXPECT_TRUE(floors.insert(Record(x, y).floorDefinition).second);
      // Lower and upper objects go into one set because both draw from the same pool; a shared
      // index between the two would fail here as well.
      EXPECT_TRUE(objects.insert(Record(x, y).lowerObject).second);
      EXPECT_TRUE(objects.insert(view->GetUpperRecord(x, y)->upperObject).second);
      // The ordinary level is 256 and a dark map takes 64 off it.
      EXPECT_EQ(Record(x, y).lowerLight, 192);
      EXPECT_EQ(view->GetUpperRecord(x, y)->upperLight, 192);
    }
  }
  EXPECT_FALSE(floors.count(0));
  EXPECT_FALSE(objects.count(0));
  // The view record points at the records with their counts.
  const ViewRecord& record = host->m_viewRecord;
  EXPECT_EQ(record.cellRecords, view->GetCellRecord(0, 0));
  // 35 by 35 cells make 1225. Each cell takes one floor and two object entries, and entry 0 is
  // kept free to mean none, which gives 1225 + 1 = 1226 floors and 2450 + 1 = 2451 objects.
  EXPECT_EQ(record.cellRecordCount, 1225u);
  EXPECT_EQ(record.extraCellRecordCount, 1225u);
  EXPECT_EQ(record.floorDefinitionCount, 1226u);
  EXPECT_EQ(record.objectRecordCount, 2451u);
  EXPECT_EQ(record.decorationSetCount, 2451u);
  EXPECT_EQ(record.groundItemSetCount, 256u);
  EXPECT_EQ(record.creatureRecordCount, 256u);
}

TEST_F(GameViewRecordsTest, AFullPoolGivesIndexZero) {
  CGameView::TRecordPool<RenderFloorDefinition> pool;
  RenderFloorDefinition entries[3] = {};
  uint8_t used[3] = {};
  pool.entries = entries;
  pool.used = used;
  pool.size = 3;
  // The argument is the index the caller already holds, with 0 for none. Entry 0 is never handed
  // out, so a pool of three has two places and the third request gets 0.
  EXPECT_EQ(pool.Take(0), 1);
  EXPECT_EQ(pool.Take(0), 2);
  EXPECT_EQ(pool.Take(0), 0);
  EXPECT_EQ(pool.Take(2), 2);   // its own entry
  EXPECT_EQ(pool.Take(7), 0);   // past the pool
  // Neither keeping an entry nor being refused raises the count.
  EXPECT_EQ(pool.count, 2);
}

// ---- Cell changes.

TEST_F(GameViewRecordsTest, ASideChangeRefillsOnlyThatColumnOfTheNeighbour) {
  LoadCrypt();
  CStampSide east(0x0E0E);
  CStampSide north(0x0A0A);
  // Walls east and north of (11, 10); the east one is the changed cell (10, 10)'s
  // neighbour... (10, 10) is the wall west of (11, 10).
  Grid(10, 10)->m_layer3Object = world.wall;
  Grid(11, 9)->m_layer3Object = world.wall;
  view->BuildCellRecords(11, 10);
  const uint16_t index = Record(11, 10).lowerDecorationSet;
  ASSERT_NE(index, 0);
  // The sides are attached after the build, so the record still holds empty columns. What appears
  // later can only come from the queued changes.
  Grid(10, 10)->m_sideObjects[1] = &east;
  Grid(11, 9)->m_sideObjects[2] = &north;
  CScriptRunner* runner = host->m_scriptRunner;
  // The change names the cell that owns the side and the side's number. East of (10, 10) is seen
  // as column 3, the west column, of (11, 10).
  runner->QueueRefresh(world.crypt, 10, 10, 1, 1);
  // A map out of view changes nothing.
  runner->QueueRefresh(world.cellar, 11, 9, 2, 1);
  view->ApplyCellChanges();
  EXPECT_EQ(Record(11, 10).lowerDecorationSet, index);
  const RenderDecorationSet& set = *view->GetSideRecord(index);
  EXPECT_EQ(set.pictures[3], 0x0E0E);
  EXPECT_EQ(set.pictures[0], 0);  // the north column was not asked for
  // The list is drained completely, including the entry for the map that is not in view.
  EXPECT_EQ(runner->GetRefreshList().GetCount(), 0);
  // The whole cell.
  runner->QueueRefresh(world.crypt, 11, 10, -1, 1);
  view->ApplyCellChanges();
  EXPECT_EQ(view->GetSideRecord(index)->pictures[0], 0x0A0A);
  Grid(10, 10)->m_sideObjects[1] = nullptr;
  Grid(11, 9)->m_sideObjects[2] = nullptr;
}

TEST_F(GameViewRecordsTest, AShelfPutsItsItemSetInRowSevenAndKeepsTheGlowBit) {
  LoadCrypt();
  CStampSide board(0x0777);
  // The kind alone turns the stamp into a shelf; its callback still writes 0xF123 into the pile
  // word.
  board.m_kind = 17;
  Grid(CViewWorld::kShelfX, CViewWorld::kShelfY)->m_sideObjects[CViewWorld::kShelfSide] = &board;
  view->BuildCellRecords(CViewWorld::kShelfX, CViewWorld::kShelfY + 1);
  const RenderDecorationSet& set = *view->GetSideRecord(Record(CViewWorld::kShelfX, CViewWorld::kShelfY + 1).lowerDecorationSet);
  // With a serial of 0 the next check could not tell an item set from an empty one.
  ASSERT_NE(world.shelfGoods->m_serial, 0);
  // Of the 0xF123 left by the callback only the top bit survives; the lower bits are replaced by
  // the serial of the goods.
  EXPECT_EQ(set.piles[0], 0x8000 | world.shelfGoods->m_serial);
  EXPECT_EQ(set.pictures[0], 0x0777);
  Grid(CViewWorld::kShelfX, CViewWorld::kShelfY)->m_sideObjects[CViewWorld::kShelfSide] = world.shelf;
}

// ---- Containers and creatures.

TEST_F(GameViewRecordsTest, ItemSetTakesTypePicturesAndClassPicturesInOrderUpToTen) {
  LoadCrypt();
  view->m_itemClassPictures[2] = 42;
  view->m_itemClassPictures[5] = 45;
  struct Entry {
    const char* type;
    uint8_t itemClass;
  };
  // Only the first and last of these give a picture, 42 and then 45. An unknown type name adds
  // nothing, even though the drop also carries a class.
  const Entry entries[] = {{nullptr, 2}, {"visg_unknown", 1}, {nullptr, 9}, {nullptr, 0}, {nullptr, 5}};
  for (const Entry& e : entries) {
    CItemDrop* drop = new CItemDrop;
    if (e.type) drop->SetItemTypeName(e.type);
    drop->m_randomClass = e.itemClass;
    ASSERT_GE(world.chest->m_drops.Add(drop), 0);
  }
  // Two pictures are in the set already, so eight of these twelve fit and the last four are
  // dropped at the limit of ten.
  for (int32_t i = 0; i < 12; ++i) {
    CItemDrop* drop = new CItemDrop;
    drop->m_randomClass = 2;
    ASSERT_GE(world.chest->m_drops.Add(drop), 0);
  }
  view->BuildCellRecords(12, 12);
  const uint16_t serial = Record(12, 12).groundItemSet;
  ASSERT_EQ(serial, world.chest->m_serial);
  const uint16_t* set = view->GetItemSet(serial);
  // The unknown type, the class byte 9 and the empty class 0 add nothing.
  EXPECT_EQ(std::vector<uint16_t>(set, set + 10), std::vector<uint16_t>({42, 45, 42, 42, 42, 42, 42, 42, 42, 42}));
}

TEST_F(GameViewRecordsTest, SerialsPastThePoolsDrawNothingAndTouchNoPool) {
  LoadCrypt();
  CMonster* wolf = world.AddMonster(world.crypt, world.wolf, 8, 8, 0);
  ASSERT_TRUE(wolf);
  // The grid was loaded before the wolf was added to the map, so its cell has to be linked to the
  // monster by hand.
  Grid(8, 8)->m_firstMonster = wolf->m_id;
  // The creature and item set pools have 256 entries each, so 300 lies past the end of both.
  wolf->m_viewSlot = 300;
  world.chest->m_serial = 300;
  view->BuildCellRecords(8, 8);
  view->BuildCellRecords(12, 12);
  EXPECT_EQ(Record(8, 8).creatures[0], 0);
  EXPECT_EQ(Record(12, 12).groundItemSet, 0);
  EXPECT_EQ(view->GetCreatureEntry(world.crypt, wolf), nullptr);
  EXPECT_EQ(view->GetItemSet(300), nullptr);
  // Runs while the slot is still 300, so it also has to pass over a creature that has no entry.
  view->SetCreatureRecords();
  // A serial in range is drawn.
  wolf->m_viewSlot = 255;
  // 255 is the last valid index, which pins the limit from the inside.
  view->BuildCellRecords(8, 8);
  EXPECT_EQ(Record(8, 8).creatures[0], 255);
  EXPECT_EQ(view->GetCreatureEntry(world.crypt, wolf), &view->m_records.creatures[255]);
}

TEST_F(GameViewRecordsTest, CreaturePositionByViewingDirectionPairAndSize) {
  LoadCrypt();
  view->m_cellX = 10;
  view->m_cellY = 10;
  view->m_moving = 0;
  struct Case {
    const char* what;
    int32_t x, y, heading, moving, size, pair, second;
    uint16_t subX, subY;
  };
  // Positions are 16-bit fractions of a cell, with 32768 in the middle. A creature stands near the
  // edge facing the view: seen to the north it is at y 65000, to the south at y 535. In the pair
  // rows the second creature stands 1000 further back, at 64000 or 1535.
  const Case cases[] = {
      {"own cell", 10, 10, 0, 0, 0, 0, 0, 0x8000, 0x8000},
      {"north, single", 10, 5, 90, 0, 0, 0, 0, 32768, 65000},
      {"west, single", 5, 10, 0, 0, 0, 0, 0, 65000, 32768},
      {"south, single", 10, 12, 0, 0, 0, 0, 0, 32768, 535},
      {"east, single", 12, 10, 0, 0, 0, 0, 0, 535, 32768},
      {"diagonal by heading 0", 12, 12, 0, 0, 0, 0, 0, 32768, 65000},
      {"diagonal by heading 44", 12, 12, 44, 0, 0, 0, 0, 32768, 65000},
      {"diagonal by heading 45", 12, 12, 45, 0, 0, 0, 0, 65000, 32768},
      {"diagonal by heading 315", 12, 12, 315, 0, 0, 0, 0, 32768, 65000},
      {"own cell moving, heading 180", 10, 10, 180, 1, 0, 0, 0, 32768, 535},
      {"north moving, heading 270", 10, 5, 270, 1, 0, 0, 0, 535, 32768},
      {"pair, size set, first, e 0", 10, 5, 0, 0, 1, 1, 0, 14480, 65000},
      {"pair, size set, second, e 1", 5, 10, 0, 0, 1, 0, 1, 64000, 14480},
      {"pair, size set, first, e 2", 10, 12, 0, 0, 1, 1, 0, 51056, 535},
      {"pair, size set, second, e 3", 12, 10, 0, 0, 1, 0, 1, 1535, 51056},
      {"pair, size clear, first, e 1", 5, 10, 0, 0, 0, 1, 0, 65000, 45056},
      {"pair, size clear, second, e 0", 10, 5, 0, 0, 0, 0, 1, 45056, 64000},
      {"pair, size clear, first, e 3", 12, 10, 0, 0, 0, 1, 0, 535, 20480},
      {"pair, size clear, second, e 2", 10, 12, 0, 0, 0, 0, 1, 20480, 1535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Heading decides only where the cell offset cannot: on a diagonal or while moving. Headings
    // run 0 north, 90 west, 180 south and 270 east, and the quarter changes at 45, so 44 still
    // counts as north and 45 as west.
    view->m_heading = c.heading;
    view->m_moving = c.moving;
    uint16_t x = 0;
    uint16_t y = 0;
    view->SetCreaturePosition(c.x, c.y, c.size, c.pair, c.second, &x, &y);
    EXPECT_EQ(x, c.subX);
    EXPECT_EQ(y, c.subY);
  }
  view->m_moving = 0;
}

// ---- Light.

TEST_F(GameViewRecordsTest, AnimationWindowByHeading) {
  LoadCrypt();
  view->m_cellX = 15;
  view->m_cellY = 15;
  struct Case {
    int32_t heading;
    int32_t x0, x1, y0, y1;
  };
  // The window reaches six cells ahead and to both sides but only three behind. Facing north from
  // (15, 15) gives x 9 to 21 and y 9 to 18. On the exact diagonals 45, 135, 225 and 315 two sides
  // are cut short at once.
  const Case cases[] = {
      {0, 9, 21, 9, 18},   {45, 9, 18, 9, 18},  {46, 9, 18, 9, 21},   {135, 9, 18, 12, 21},
      {136, 9, 21, 12, 21}, {225, 12, 21, 12, 21}, {226, 12, 21, 9, 21}, {270, 12, 21, 9, 21},
      {314, 12, 21, 9, 21}, {315, 12, 21, 9, 18}, {316, 9, 21, 9, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    view->m_heading = c.heading;
    for (int32_t y = 0; y < 35; ++y) {
      // 999 is a marker that the animation does not produce here. A cell that still holds it was
      // not visited, while a visited one is back at 256.
      for (int32_t x = 0; x < 35; ++x) Record(x, y).lowerLight = 999;
    }
    view->AnimateCells(0, 0);
    for (int32_t y = 0; y < 35; ++y) {
      for (int32_t x = 0; x < 35; ++x) {
        const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        ASSERT_EQ(Record(x, y).lowerLight, inside ? 256 : 999) << x << "," << y;
      }
    }
  }
}

TEST_F(GameViewRecordsTest, ALightSourceSpreadsAFifthUnlessAWallStandsBetween) {
  CLampBlock lamp;
  struct Case {
    const char* what;
    bool dark;
    bool wallEast;
    uint16_t own, north, east, eastOfWall;
  };
  // The lamp sets 400 and a fifth of that, 80, is spread to itself and its neighbours: 400 + 80 =
  // 480 and 256 + 80 = 336. On a dark map 64 comes off each: 416 and 272. Two cells away nothing
  // arrives.
  const Case cases[] = {
      {"open", false, false, 480, 336, 336, 256},
      {"a wall east", false, true, 480, 336, 256, 256},
      {"dark map", true, false, 416, 272, 272, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.crypt->m_flags = c.dark ? CMap::kFlagDark : 0;
    LoadCrypt();
    view->m_cellX = 15;
    view->m_cellY = 15;
    view->m_heading = 0;
    Grid(15, 13)->m_layer3Object = &lamp;
    if (c.wallEast) Grid(16, 13)->m_layer3Object = world.wall;
    // Only the lamp's cell is rebuilt. The wall to the east stops the light without a rebuild of
    // its own cell.
    view->BuildCellRecords(15, 13);
    view->AnimateCells(1, 1);
    EXPECT_EQ(Record(15, 13).lowerLight, c.own);
    EXPECT_EQ(Record(15, 12).lowerLight, c.north);
    EXPECT_EQ(Record(16, 13).lowerLight, c.wallEast ? (c.dark ? 192 : 256) : c.east);
    // The wall also shades the cells beyond the corner it stands on.
    if (c.wallEast) {
      EXPECT_EQ(Record(16, 12).lowerLight, 256);
    }
    EXPECT_EQ(Record(17, 13).lowerLight, c.eastOfWall);
    Grid(15, 13)->m_layer3Object = nullptr;
    Grid(16, 13)->m_layer3Object = nullptr;
  }
  world.crypt->m_flags = 0;
}

TEST_F(GameViewRecordsTest, AnimatedGroundStepsEveryFloorRecordShowingItsFrame) {
  // These edits go to the map, not the grid, because the list of animated grounds is checked right
  // after loading.
  world.crypt->GetCell(4, 4)->m_layer1Object = world.pool;
  world.crypt->GetCell(8, 4)->m_layer1Object = world.pool;
  LoadCrypt();
  ASSERT_EQ(view->m_animatedGroundCount, 1);  // the pool once; the floor is not animated
  // A lone pool lies over the map's default floor, so it is the second picture of the record and
  // the one that must change.
  ASSERT_EQ(Floor(4, 4).pictureB, kPoolPicture);
  EXPECT_EQ(Record(4, 4).spare, 59);
  // An index left past the frames starts again.
  world.pool->m_runtimeWord = 7;
  // An index of 7 is past the two frames and is treated as the first frame, so the first step
  // shows frame 2. After that the pictures alternate.
  const uint16_t expected[] = {kPoolFrame2, kPoolPicture, kPoolFrame2};
  for (uint16_t picture : expected) {
    view->AnimateGround();
    EXPECT_EQ(Floor(4, 4).pictureB, picture);
    EXPECT_EQ(Floor(8, 4).pictureB, picture);
    // A cell without the pool keeps its floor picture through the same steps.
    EXPECT_EQ(Floor(6, 4).pictureA, kFloorPicture);
  }
}

TEST_F(GameViewRecordsTest, DoorsWithinSixCellsAnimateIntoTheirRecords) {
  LoadCrypt();
  view->m_cellX = 15;
  view->m_cellY = 15;
  CCountingDoor door(20);
  CCountingDoor highDoor(22);
  CCountingDoor other(21);
  Grid(21, 15)->m_layer3Object = &door;      // 6 east
  Grid(15, 8)->m_layer3Object = &door;       // 7 north: too far
  // Six cells off on both axes is still in reach, so the range is a square around the view and not
  // a circle.
  Grid(9, 9)->m_layer3Object = &highDoor;    // 6 west and north
  Grid(16, 16)->m_layer3Object = &other;     // not a door
  // The doors write into existing object records, so these cells are built before the animation
  // runs.
  for (auto [x, y] : {std::pair{21, 15}, {15, 8}, {9, 9}, {16, 16}}) view->BuildCellRecords(x, y);
  view->AnimateDoors();
  EXPECT_EQ(door.cells, (std::vector<std::pair<int32_t, int32_t>>{{21, 15}}));
  EXPECT_EQ(highDoor.cells, (std::vector<std::pair<int32_t, int32_t>>{{9, 9}}));
  EXPECT_TRUE(other.cells.empty());
  EXPECT_EQ(view->GetObjectRecord(Record(21, 15).lowerObject)->extra, 0x0D0D);
  EXPECT_EQ(Record(21, 15).lowerLight, 300);
  // The far door left its cell at the ordinary light, which agrees with its missing entry in the
  // list.
  EXPECT_EQ(Record(15, 8).lowerLight, 256);
}

// ---- Sky, rain and overlay.

class GameViewSkyTest : public GameViewRecordsTest {
 protected:
  GameViewSkyTest() {
    AddSky("visg_day", CSky::kDay, 40, 0x1111, 80);
    AddSky("visg_night", CSky::kNight, 40, 0x2222, 30);
    // Belongs to both day and night, so a pending thunder can use it at any hour. In the plain day
    // case it must not be chosen, although it carries the day class too.
    AddSky(CSkyList::kThunderSky, CSky::kDay | CSky::kNight, 100, 0x3333, 20);
    AddSky("visg_named", CSky::kDay, 90, 0x4444, 60, 1);
  }
  // The sky goes into the host's list and is not deleted here. The percentage ends up as light
  // level and range, and the colour as the fog colour.
  void AddSky(const char* name, uint8_t timeClass, uint8_t cloudiness, uint16_t colour, uint8_t percent,
              int8_t motion = 0) {
    CSky* sky = new CSky;
    sky->m_motion = motion;
    sky->SetName(name);
    sky->m_timeClass = timeClass;
    sky->m_cloudiness = cloudiness;
    sky->m_colour = colour;
    sky->m_heightPercent = percent;
    host->m_skyList.Add(sky);
  }
  // Hides the two-argument version of the base fixture. In the sky tests this name means the whole
  // view record, not a cell's record.
  ViewRecord& Record() { return host->m_viewRecord; }
  CRenderer* Renderer() { return host->m_display->m_renderer; }
};

TEST_F(GameViewSkyTest, SurfaceSkyByTimeThunderAndName) {
  view->LoadMapIntoGrid(world.middle, 1);
  struct Case {
    const char* what;
    uint32_t clock;
    int32_t thunder;
    const char* name;
    uint16_t fog;
    int32_t level, range;
    const char* nameAfter;
    int32_t scrolls;
  };
  // The clock is written as hours times 60. An unknown name is cleared and the sky is then chosen
  // by time, so it gives the same result as the plain day row; a known name is kept and its motion
  // makes the sky scroll.
  const Case cases[] = {
      {"day", 14 * 60, 0, "", 0x1111, 1, 6, "", 0},
      {"night", 23 * 60, 0, "", 0x2222, 0, 4, "", 0},
      {"thunder pending", 14 * 60, 1, "", 0x3333, 0, 4, "", 0},
      {"named sky", 14 * 60, 0, "visg_named", 0x4444, 1, 5, "visg_named", 1},
      {"unknown name", 14 * 60, 0, "visg_nowhere", 0x1111, 1, 6, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->m_clock = c.clock;
    view->m_thunderPending = c.thunder;
    view->m_skyName.Assign(c.name);
    // Starting from 0 proves that the update itself sets both bits of the mask 5.
    Record().flags = 0;
    const int32_t fogCalls = view->m_setupFogCalls;
    view->UpdateSky(0);
    EXPECT_EQ(Record().fogColour, c.fog);
    EXPECT_EQ(view->m_lightLevel, c.level);
    EXPECT_EQ(view->m_lightRange, c.range);
    // Both distances are whole steps of 336: the day sky has level 1 and range 6, so fog starts at
    // 336 and sight ends at 2016.
    EXPECT_EQ(Record().fogStart, c.level * 336);
    EXPECT_EQ(Record().farDistance, c.range * 336);
    EXPECT_EQ(Record().flags & 5, 5);
    EXPECT_EQ(Record().skyPalette, 0);
    // The text may be null for an empty name, and the string comparison does not treat null and an
    // empty string as equal.
    EXPECT_STREQ(view->m_skyName.GetText() ? view->m_skyName.GetText() : "", c.nameAfter);
    EXPECT_EQ(view->m_skyScrolls, c.scrolls);
    EXPECT_EQ(view->m_setupFogCalls, fogCalls + 1);
  }
  view->m_thunderPending = 0;
}

TEST_F(GameViewSkyTest, IndoorLightByTheMapsLightByte) {
  CPalette ceilingPalette;
  ceilingPalette.m_paletteId = 33;
  const uint16_t ids[1] = {901};
  CMapObject ceiling;
  ceiling.SetFrames(ids, 1, 1, 0, 0);
  // The ceiling is set on the map before loading; its picture and palette then take the place of
  // the sky.
  world.crypt->m_defaultTexture2 = &ceiling;
  world.crypt->m_defaultPalette2 = &ceilingPalette;
  world.crypt->m_fogColour = 0x0841;
  struct Case {
    uint8_t light;
    int32_t level, range;
  };
  const Case cases[] = {{16, 0, 1}, {17, 0, 1}, {50, 0, 3}, {100, 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.light));
    world.crypt->m_viewDistance = c.light;
    LoadCrypt();
    // With all eight bits set beforehand, the check below shows that exactly the two outdoor bits
    // are cleared and the rest are kept.
    Record().flags = 0xFF;
    view->UpdateSky(0);
    EXPECT_EQ(view->m_lightLevel, c.level);
    EXPECT_EQ(view->m_lightRange, c.range);
    EXPECT_EQ(Record().farDistance, c.range * 336);
    EXPECT_EQ(Record().fogColour, 0x0841);
    EXPECT_EQ(Record().flags, 0xFF & ~5);
    EXPECT_EQ(Record().skyPicture, 901);
    EXPECT_EQ(Record().skyPalette, 33);
    EXPECT_EQ(view->m_skyScrolls, 0);
  }
  // The ceiling and its palette are locals of this test, so the map must not keep pointing at
  // them.
  world.crypt->m_defaultTexture2 = nullptr;
  world.crypt->m_defaultPalette2 = nullptr;
}

TEST_F(GameViewSkyTest, RainReachesTheRendererWithTheMapsSetAndColour) {
  CRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer);
  struct Case {
    const char* what;
    CMap* map;
    uint16_t flags;
    uint32_t clock;
    int32_t start;
    int32_t direction, lengthMin, lengthMax, speedMin, speedMax;
    uint16_t colour;
  };
  // The flag on the map selects the second group of lengths and speeds. Without a map the first
  // group is used, and the colour is a grey that is darker by night.
  const Case cases[] = {
      {"ordinary map by day", world.middle, CMap::kFlagSmall, 14 * 60, 1, 10, 8, 20, 400, 600, 0x0AAA},
      {"ordinary map by night", world.middle, CMap::kFlagSmall, 23 * 60, 0, 10, 8, 20, 400, 600, 0x0BBB},
      {"second rain set", world.middle, CMap::kFlagSmall | CMap::kFlagSecondRain, 14 * 60, 1, 5, 2, 3, 50, 100, 0x0AAA},
      {"no map by day", nullptr, 0, 14 * 60, 1, 10, 8, 20, 400, 600, MakeRgb565(165, 165, 165)},
      {"no map by night", nullptr, 0, 23 * 60, 1, 10, 8, 20, 400, 600, MakeRgb565(105, 105, 105)},
  };
  world.middle->m_dayRainColour = 0x0AAA;
  world.middle->m_nightRainColour = 0x0BBB;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.map) c.map->m_flags = c.flags;
    view->m_currentMap = c.map;
    view->m_clock = c.clock;
    view->m_rain = 300;
    // A start of 0 stands for rain that is already falling. It begins with 100 drops and empty
    // parameters, so the update has to bring both the counts and the parameters up to date.
    if (!c.start) renderer->StartRain(100, 0, 0, 0, 0, 0, 0);
    view->SetupFog(c.start);
    // A copy, because the call below writes the renderer's own state. Compared through a
    // reference, the checks would hold whatever that call did.
    const CRainState after = renderer->GetRain();
    EXPECT_EQ(after.targetCount, 300);
    EXPECT_EQ(after.currentCount, 300);
    EXPECT_EQ(after.colour, c.colour);
    // The same parameters given straight to the renderer change nothing.
    renderer->SetRainParameters(c.direction << 16, c.lengthMin << 16, c.lengthMax << 16, c.speedMin << 16,
                                c.speedMax << 16, c.colour);
    const CRainState& again = renderer->GetRain();
    EXPECT_EQ(again.rowSlant, after.rowSlant);
    EXPECT_EQ(again.drift, after.drift);
    EXPECT_EQ(again.lengthMin, after.lengthMin);
    EXPECT_EQ(again.lengthMax, after.lengthMax);
    EXPECT_EQ(again.speedMin, after.speedMin);
    EXPECT_EQ(again.speedMax, after.speedMax);
  }
  world.middle->m_flags = CMap::kFlagSmall;
  view->m_currentMap = nullptr;
  view->m_rain = 0;
}

TEST_F(GameViewSkyTest, RainPlacementLeavesTheGamesDrawsAlone) {
  host.Seed(5);
  // The twin has to be made after seeding and before the rain starts. It then gives the draw the
  // game would have made had no rain been placed.
  std::unique_ptr<CRandom> twin = host.Twin();
  view->m_rain = 500;
  view->SetupFog(1);
  // Placing 500 drops from the game's own generator would have moved it on, and the two draws
  // would part.
  EXPECT_EQ(host->m_random->Next(1000), twin->Next(1000));
  view->m_rain = 0;
}

TEST_F(GameViewSkyTest, OverlayPositionsScaleInANarrowArea) {
  struct Case {
    const char* what;
    int32_t w, h, noScaling;
    uint16_t source;
    uint16_t horizontal, vertical;
  };
  // At 200 in either direction the factor is 0.8, so 50 becomes 40. A horizontal source of 150 is
  // first capped at 100 and gives 80, while the vertical one stays 150 at full height. The switch
  // stops only the horizontal scaling.
  const Case cases[] = {
      {"200 wide", 200, 320, 0, 50, 40, 50},
      {"380 unchanged", 380, 320, 0, 50, 50, 50},
      {"source over 100 capped", 200, 320, 0, 150, 80, 150},
      {"no scaling keeps the horizontal", 200, 200, 1, 50, 50, 40},
      {"vertical, 200 high", 380, 200, 0, 50, 50, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record().viewWidth = c.w;
    Record().viewHeight = c.h;
    view->m_overlayNoScaling = c.noScaling;
    // The sources all get the same value, so the left and right results must agree.
    std::fill(std::begin(view->m_overlaySources), std::end(view->m_overlaySources), c.source);
    view->UpdateOverlayScale();
    EXPECT_EQ(Record().leftWidthPercent, c.horizontal);
    EXPECT_EQ(Record().rightWidthPercent, c.horizontal);
    EXPECT_EQ(Record().leftHeightPercent, c.vertical);
    EXPECT_EQ(Record().rightHeightPercent, c.vertical);
  }
  view->m_overlayNoScaling = 0;
}

}  // namespace
