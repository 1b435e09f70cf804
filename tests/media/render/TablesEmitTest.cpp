#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderScene.h"

namespace {

constexpr uint32_t kDegree = 1u << 16;

// The light rule at a depth, with a 16.16 factor: fog from 3 cells (depth 4074), far
// plane at 8 (9193).
uint16_t DepthLight(const CRenderer& r, uint16_t light, int32_t z, int64_t factor = 65536) {
  const CRendererParameters& p = r.GetParameters();
  const int64_t ratio = ((static_cast<int64_t>(p.farDistance) - z) << 10) / (p.farDistance - p.fogStart);
  return static_cast<uint16_t>((light * ((ratio * factor) >> 16)) >> 11);
}

// A 3 x 7 floor looked along from (1, 5) to the north; the eye stands at y = 6122, so
// row r lies from 6122 - 1024 (r + 1) to 6122 - 1024 r deep.
std::vector<std::string> Corridor(const std::string& far = "...", const std::string& middle = "...") {
  return {"...", far, middle, "...", "...", "...", "..."};
}

struct CLooking {
  explicit CLooking(const std::vector<std::string>& map) : scene(map) { scene.PlacePlayer(1, 5, 512, 512, 0); }
  std::vector<CEmittedPolygon> Emit(void (CRenderer::*emitter)(int32_t, int32_t), int32_t column, int32_t row) {
    CRenderer& r = scene.Prepare();
    (r.*emitter)(column, row);
    return CollectPolygons(r);
  }
  CRenderScene scene;
};

TEST(TablesEmitTest, FloorTypeByDefinitionAndOverlay) {
  struct CCase {
    const char* what;
    uint16_t pictureB;
    uint16_t pictureC;
    bool overlay;
    uint8_t type;
    uint16_t b, paletteB, c, paletteC, maskD, maskE;
  };
  // Definition: A 1 (palette 21), B 2 (22), C 3 (23), masks 10 and 11; the overlay
  // object shows picture 9 with palette 29.
  const CCase cases[] = {
      {"picture A only", 0, 0, false, 1, 0, 0, 0, 0, 0, 0},
      {"no B under an overlay: A and the overlay", 0, 0, true, 4, 9, 29, 0, 0, 0, 0},
      {"B by mask D", 2, 0, false, 2, 2, 22, 0, 0, 10, 0},
      {"B by mask D under the overlay", 2, 0, true, 5, 2, 22, 9, 29, 10, 0},
      {"C by mask E, B by mask D", 2, 3, false, 3, 2, 22, 3, 23, 10, 11},
      {"C takes no overlay", 2, 3, true, 3, 2, 22, 3, 23, 10, 11},
      {"C without B still takes both masks", 0, 3, false, 3, 0, 22, 3, 23, 10, 11},
  };
  for (const CCase& c : cases) {
    CLooking f(Corridor());
    RenderFloorDefinition floor{};
    floor.pictureA = kScenePictureFloor;
    floor.pictureB = c.pictureB;
    floor.pictureC = c.pictureC;
    floor.paletteA = 21;
    floor.paletteB = 22;
    floor.paletteC = 23;
    floor.maskD = 10;
    floor.maskE = 11;
    floor.unused = 0x5555;
    f.scene.Cell(1, 1).floorDefinition = f.scene.AddFloorDefinition(floor);
    if (c.overlay) {
      RenderObjectRecord overlay{};
      overlay.kind = kRenderKindFloorOverlay;
      overlay.pictures[0] = 9;
      overlay.palettes[0] = 29;
      f.scene.Cell(1, 1).lowerObject = f.scene.AddObject(overlay);
    }
    const std::vector<CEmittedPolygon> polygons = f.Emit(&CRenderer::EmitFloor, 1, 1);
    ASSERT_EQ(polygons.size(), 1u) << c.what;
    const RenderPolygon& p = polygons[0].polygon;
    EXPECT_EQ(p.type, c.type) << c.what;
    EXPECT_EQ(p.flags, 0) << c.what;
    EXPECT_EQ(polygons[0].key.sortClass, kSortFloor) << c.what;
    EXPECT_EQ(p.pictureA, kScenePictureFloor) << c.what;
    EXPECT_EQ(p.paletteA, 21) << c.what;
    EXPECT_EQ(p.pictureB, c.b) << c.what;
    EXPECT_EQ(p.paletteB, c.paletteB) << c.what;
    EXPECT_EQ(p.pictureC, c.c) << c.what;
    EXPECT_EQ(p.paletteC, c.paletteC) << c.what;
    if (c.maskD) {
      EXPECT_EQ(p.maskD, c.maskD) << c.what;
    }
    if (c.maskE) {
      EXPECT_EQ(p.maskE, c.maskE) << c.what;
    }
  }
}

TEST(TablesEmitTest, FloorQuadCoordinatesAndLight) {
  CLooking f(Corridor());
  f.scene.Cell(1, 1).lowerLight = 222;
  f.scene.Extra(1, 1).upperLight = 111;
  const std::vector<CEmittedPolygon> polygons = f.Emit(&CRenderer::EmitFloor, 1, 1);
  ASSERT_EQ(polygons.size(), 1u);
  const CEmittedPolygon& floor = polygons[0];
  ASSERT_EQ(floor.vertices.size(), 4u);
  // NW, NE, SE, SW: the far edge first, u across the 256 x 32 picture, v toward the eye.
  const std::vector<std::pair<int32_t, int32_t>> coords = {{0, 0}, {4096, 0}, {4096, 512}, {0, 512}};
  const int32_t depths[4] = {5098, 5098, 4074, 4074};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(floor.coords[k].u, coords[k].first) << k;
    EXPECT_EQ(floor.coords[k].v, coords[k].second) << k;
    EXPECT_EQ(floor.vertices[k].z, depths[k]) << k;
    EXPECT_EQ(floor.lights[k], DepthLight(*f.scene.renderer, 222, depths[k])) << k;
  }
  EXPECT_LT(floor.vertices[0].x, floor.vertices[1].x);  // west on the left
  EXPECT_LT(floor.vertices[0].y, floor.vertices[3].y);  // the far edge higher on screen
  EXPECT_EQ(floor.key.farDepth, 5098);
  EXPECT_EQ(floor.key.nearDepth, 4074);
}

TEST(TablesEmitTest, NoFloorUnderBlocksShapesOrWithoutADefinition) {
  struct CCase {
    const char* what;
    char cell;
    uint8_t lowerKind;  // 0: the map's own object
  };
  const CCase cases[] = {
      {"a lower block", 'l', 0},
      {"blocks in both bands", '#', 0},
      {"no floor definition", ' ', 0},
      {"a shape object on the floor", '.', kRenderKindShape},
  };
  for (const CCase& c : cases) {
    CLooking f(Corridor(std::string(".") + c.cell + "."));
    if (c.lowerKind) {
      RenderObjectRecord shape{};
      shape.kind = c.lowerKind;
      f.scene.Cell(1, 1).lowerObject = f.scene.AddObject(shape);
    }
    EXPECT_TRUE(f.Emit(&CRenderer::EmitFloor, 1, 1).empty()) << c.what;
  }
  // A block only above still has its floor.
  CLooking f(Corridor(".u."));
  EXPECT_EQ(f.Emit(&CRenderer::EmitFloor, 1, 1).size(), 1u);
}

// The pit walls of a cell seen from the south, by which wall each is: looking north,
// the north and the south wall each lie at one depth, the west and east walls left and
// right of the view's centre.
struct CPitWalls {
  int32_t north = 0, west = 0, south = 0, east = 0, bottoms = 0;
};

CPitWalls CountPitWalls(const std::vector<CEmittedPolygon>& polygons, int32_t northDepth) {
  CPitWalls walls;
  for (const CEmittedPolygon& e : polygons) {
    EXPECT_EQ(e.key.sortClass, kSortPit);
    if (e.polygon.type == kPolygonSolid) {
      ++walls.bottoms;
      continue;
    }
    EXPECT_EQ(e.polygon.type, kPolygonPitWall);
    if (e.key.farDepth == e.key.nearDepth) {
      (e.key.farDepth == northDepth ? walls.north : walls.south) += 1;
    } else {
      (e.vertices[0].x < 480 * 8 ? walls.west : walls.east) += 1;
    }
  }
  return walls;
}

TEST(TablesEmitTest, PitWallsFaceIntoThePitAndStopAtPits) {
  struct CCase {
    const char* what;
    std::vector<std::string> map;
    int32_t column, row;
    int32_t north, west, east;
  };
  // From (1, 6) the eye stands at y = 7146: row 3 lies 3050 to 4074 deep. Deep pits:
  // two walls a side.
  const CCase cases[] = {
      {"a lone pit: three walls face the eye, the south one turns its back",
       {"...", "...", "...", ".o.", "...", "...", "...", "..."}, 1, 3, 2, 2, 2},
      {"a pit east of it: no wall between",
       {"...", "...", "...", ".oo", "...", "...", "...", "..."}, 1, 3, 2, 2, 0},
      {"pits north and west of it",
       {"...", "...", ".o.", "oo.", "...", "...", "...", "..."}, 1, 3, 0, 0, 2},
  };
  for (const CCase& c : cases) {
    CRenderScene scene(c.map);
    scene.PlacePlayer(1, 6, 512, 512, 0);
    CRenderer& r = scene.Prepare();
    r.EmitFloor(c.column, c.row);
    const CPitWalls walls = CountPitWalls(CollectPolygons(r), 4074);
    EXPECT_EQ(walls.north, c.north) << c.what;
    EXPECT_EQ(walls.west, c.west) << c.what;
    EXPECT_EQ(walls.south, 0) << c.what;
    EXPECT_EQ(walls.east, c.east) << c.what;
    EXPECT_EQ(walls.bottoms, 1) << c.what;
  }
}

TEST(TablesEmitTest, PitOnTheNorthBorderHasItsNorthWall) {
  // Its north neighbour lies outside the grid: the wall there stands, at y = 0.
  CRenderScene scene({".o.", "...", "...", "..."});
  scene.PlacePlayer(1, 3, 512, 512, 0);
  CRenderer& r = scene.Prepare();
  r.EmitFloor(1, 0);
  int32_t constantDepthWalls = 0;
  for (const CEmittedPolygon& e : CollectPolygons(r)) {
    if (e.polygon.type == kPolygonPitWall && e.key.farDepth == e.key.nearDepth) {
      EXPECT_EQ(e.key.farDepth, r.GetCamera().eye.y);  // the grid's north edge, y = 0
      ++constantDepthWalls;
    }
  }
  EXPECT_EQ(constantDepthWalls, 2);  // upper and lower wall
}

TEST(TablesEmitTest, DeepPitWallFactorsAndBottom) {
  CRenderScene scene({"...", "...", "...", ".o.", "...", "...", "...", "..."});
  scene.PlacePlayer(1, 6, 512, 512, 0);
  scene.Cell(1, 3).lowerLight = 200;
  scene.Extra(1, 3).upperLight = 90;
  CRenderer& r = scene.Prepare();
  r.EmitFloor(1, 3);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  const int32_t northDepth = 4074;
  std::vector<const CEmittedPolygon*> north;
  const CEmittedPolygon* bottom = nullptr;
  for (const CEmittedPolygon& e : polygons) {
    if (e.polygon.type == kPolygonSolid) bottom = &e;
    if (e.polygon.type == kPolygonPitWall && e.key.nearDepth == northDepth) north.push_back(&e);
  }
  ASSERT_EQ(north.size(), 2u);
  // The upper wall from the floor to the shallow bottom, factors 1 at the top and
  // 50000 / 65536 at the bottom; the lower wall on to the deep bottom, 50000 and 0.
  // The upper wall lies wholly in view: its corners are the emitter's own.
  const CEmittedPolygon& upper = *north[0];
  ASSERT_EQ(upper.vertices.size(), 4u);
  EXPECT_EQ(upper.polygon.pictureA, kScenePicturePit);
  EXPECT_EQ(upper.polygon.flags, 0);
  const uint16_t top = DepthLight(r, 200, northDepth);
  const uint16_t middle = DepthLight(r, 200, northDepth, 50000);
  const std::vector<uint16_t> upperLights = {top, top, middle, middle};
  EXPECT_EQ(upper.lights, upperLights);
  // u runs down the 24 x 40 picture, v along the wall from west to east.
  EXPECT_EQ(upper.coords[0].u, 0);
  EXPECT_EQ(upper.coords[0].v, 0);
  EXPECT_EQ(upper.coords[1].v, 640);
  EXPECT_EQ(upper.coords[2].u, 384);
  EXPECT_LT(upper.vertices[0].x, upper.vertices[1].x);
  EXPECT_LT(upper.vertices[1].y, upper.vertices[2].y);
  const CEmittedPolygon& lower = *north[1];
  EXPECT_EQ(lower.lights[0], middle);
  EXPECT_EQ(lower.lights[1], middle);
  EXPECT_GT(lower.vertices[2].y, upper.vertices[2].y);

  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->polygon.flags, 0);
  EXPECT_EQ(bottom->key.farDepth, 4074);
  EXPECT_EQ(bottom->key.nearDepth, 3050);
  EXPECT_EQ(&polygons.back(), bottom);  // after the walls
}

TEST(TablesEmitTest, CeilingsByClassificationAndSky) {
  struct CPlane {
    int8_t sortClass;
    uint16_t picture;
    uint16_t palette;
    uint16_t light;
    int32_t height;  // 944 ceiling, 213 middle
  };
  struct CCase {
    const char* what;
    char cell;
    bool openSky;
    bool upperShape;
    std::vector<CPlane> planes;
  };
  // The view record's ceiling is picture 4 with palette 44; the cell's lower light
  // 201, its upper light 102; the upper block's third picture 5, palette 55; the shape
  // object's picture 7, palette 77.
  const CPlane roof = {kSortCeiling, kScenePictureCeiling, 44, 102, 944};
  const CPlane underside = {kSortLowerBand, kScenePictureUnderside, 55, 201, 213};
  const CPlane shape = {kSortLowerBand, 7, 77, 201, 213};
  const CCase cases[] = {
      {"roofed, open bands: the map ceiling", '.', false, false, {roof}},
      {"roofed, lower block: the map ceiling", 'l', false, false, {roof}},
      {"open sky, open bands: nothing", '.', true, false, {}},
      {"roofed, upper block: its underside", 'u', false, false, {underside}},
      {"open sky, upper block: its underside", 'u', true, false, {underside}},
      {"both bands blocked: nothing", '#', false, false, {}},
      {"roofed, a shape above: ceiling and the shape's underside", '.', false, true, {roof, shape}},
      {"open sky, a shape above: its underside", '.', true, true, {shape}},
  };
  for (const CCase& c : cases) {
    // From (1, 6) the eye stands at y = 7146: row 0 lies 6122 to 7146 deep, where the
    // ceiling height is in view.
    CRenderScene scene({std::string(".") + c.cell + ".", "...", "...", "...", "...", "...", "...", "..."});
    scene.PlacePlayer(1, 6, 512, 512, 0);
    scene.SetOpenSky(c.openSky);
    scene.view.ceilingPalette = 44;
    scene.Cell(1, 0).lowerLight = 201;
    scene.Extra(1, 0).upperLight = 102;
    scene.objects[kSceneObjectUpperBlock].palettes[2] = 55;
    if (c.upperShape) {
      RenderObjectRecord object{};
      object.kind = kRenderKindShape;
      object.pictures[0] = 7;
      object.palettes[0] = 77;
      object.pictures[2] = 8;
      scene.Extra(1, 0).upperObject = scene.AddObject(object);
    }
    CRenderer& r = scene.Prepare();
    r.EmitCeiling(1, 0);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), c.planes.size()) << c.what;
    for (size_t i = 0; i < polygons.size(); ++i) {
      const CEmittedPolygon& e = polygons[i];
      const CPlane& plane = c.planes[i];
      EXPECT_EQ(e.polygon.type, kPolygonPlane) << c.what;
      EXPECT_EQ(e.polygon.flags, 0) << c.what;
      EXPECT_EQ(e.key.sortClass, plane.sortClass) << c.what;
      EXPECT_EQ(e.polygon.pictureA, plane.picture) << c.what;
      EXPECT_EQ(e.polygon.paletteA, plane.palette) << c.what;
      ASSERT_EQ(e.vertices.size(), 4u) << c.what;
      // NW, SW, SE, NE at the plane's height: the far west corner, then the near one.
      EXPECT_EQ(e.vertices[0].z, 7146) << c.what;
      EXPECT_EQ(e.vertices[1].z, 6122) << c.what;
      const int32_t a = r.GetParameters().projectionScale / 7146;
      EXPECT_EQ(e.vertices[0].y, (-(a * plane.height) >> 15) - r.GetCamera().yBias) << c.what;
      EXPECT_EQ(e.lights[0], DepthLight(r, plane.light, 7146)) << c.what;
    }
  }
}

TEST(TablesEmitTest, CeilingCoordinatesRunDownTheView) {
  CRenderScene scene({"...", "...", "...", "...", "...", "...", "...", "..."});
  scene.PlacePlayer(1, 6, 512, 512, 0);
  CRenderer& r = scene.Prepare();
  r.EmitCeiling(1, 0);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ASSERT_EQ(polygons.size(), 1u);
  // The 256 x 16 ceiling: NW (0, 0), SW (0, 256), SE (4096, 256), NE (4096, 0).
  const std::vector<std::pair<int32_t, int32_t>> coords = {{0, 0}, {0, 256}, {4096, 256}, {4096, 0}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(polygons[0].coords[k].u, coords[k].first);
    EXPECT_EQ(polygons[0].coords[k].v, coords[k].second);
  }
}

TEST(TablesEmitTest, OutsideCellsShowFogColouredFloorAndCeiling) {
  for (const bool openSky : {false, true}) {
    // The row north of the grid, 7146 to 8170 deep from (1, 6).
    CRenderScene scene({"...", "...", "...", "...", "...", "...", "...", "..."});
    scene.PlacePlayer(1, 6, 512, 512, 0);
    scene.SetOpenSky(openSky);
    CRenderer& r = scene.Prepare();
    r.EmitOutsideCell(1, -1);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), openSky ? 1u : 2u);
    for (const CEmittedPolygon& e : polygons) {
      EXPECT_EQ(e.polygon.type, kPolygonSolid);
      EXPECT_EQ(e.polygon.flags, 0);
      EXPECT_EQ(e.key.farDepth, 8170);
      EXPECT_EQ(e.key.nearDepth, 7146);
    }
    EXPECT_EQ(polygons[0].key.sortClass, kSortFloor);
    if (!openSky) {
      EXPECT_EQ(polygons[1].key.sortClass, kSortCeiling);
      EXPECT_LT(polygons[1].vertices[0].y, polygons[0].vertices[0].y);
    }
  }
}

// Indices from the tables past their ends read as none, and a grid larger than its
// tables reads as empty cells. Each index points just past its table, where the
// sanitizer sees a read.
TEST(TablesEmitTest, IndicesPastTheirTablesReadAsNone) {
  {
    CLooking f(Corridor());
    f.scene.Cell(1, 1).floorDefinition = static_cast<uint16_t>(f.scene.floors.size());
    EXPECT_TRUE(f.Emit(&CRenderer::EmitFloor, 1, 1).empty()) << "floor definition";
  }
  {
    CLooking f(Corridor());
    f.scene.Cell(1, 1).lowerObject = static_cast<uint16_t>(f.scene.objects.size());
    const std::vector<CEmittedPolygon> polygons = f.Emit(&CRenderer::EmitFloor, 1, 1);
    ASSERT_EQ(polygons.size(), 1u) << "lower object";
    EXPECT_EQ(polygons[0].polygon.type, kPolygonFloor);
  }
  {
    // A neighbour's floor definition past the table is no pit: the wall stands.
    CRenderScene scene({"...", "...", "...", ".o.", "...", "...", "...", "..."});
    scene.PlacePlayer(1, 6, 512, 512, 0);
    scene.Cell(1, 2).floorDefinition = static_cast<uint16_t>(scene.floors.size());
    CRenderer& r = scene.Prepare();
    r.EmitFloor(1, 3);
    EXPECT_EQ(CountPitWalls(CollectPolygons(r), 4074).north, 2) << "neighbour's floor";
  }
  {
    CRenderScene scene({".u.", "...", "...", "...", "...", "...", "...", "..."});
    scene.PlacePlayer(1, 6, 512, 512, 0);
    scene.Extra(1, 0).upperObject = static_cast<uint16_t>(scene.objects.size());
    CRenderer& r = scene.Prepare();
    r.EmitCeiling(1, 0);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), 1u) << "upper object";
    EXPECT_EQ(polygons[0].key.sortClass, kSortCeiling);
  }
  {
    // The grid claims a row more than the tables hold; looking south from row 0, row 8
    // lies 8170 to 9194 deep.
    CRenderScene scene({"...", "...", "...", "...", "...", "...", "...", "..."});
    scene.PlacePlayer(1, 0, 512, 512, 180 * kDegree);
    scene.Attach();
    scene.view.gridHeight = 9;
    CRenderer& r = *scene.renderer;
    r.SetupCamera();
    r.SetupView();
    r.ResetPolygons();
    r.EmitFloor(1, 8);
    r.EmitBlockWalls(1, 8);
    EXPECT_EQ(r.GetPolygons().count, 0);
    r.EmitCeiling(1, 8);  // an empty cell under the roof
    EXPECT_EQ(r.GetPolygons().count, 1);
  }
}

}  // namespace
