#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderScene.h"

namespace {

constexpr uint32_t kDegree = 1u << 16;

uint16_t DepthLight(const CRenderer& r, uint16_t light, int32_t z) {
  const CRendererParameters& p = r.GetParameters();
  const int64_t ratio = ((static_cast<int64_t>(p.farDistance) - z) << 10) / (p.farDistance - p.fogStart);
  return static_cast<uint16_t>((light * ratio) >> 11);
}

// A decoration set whose four walls (north, east, south, west) all carry a decoration:
// wall k shows picture 100 + k with palette 200 + k, its flag word 0x8000 + k.
RenderDecorationSet DecoratedWalls() {
  RenderDecorationSet set{};
  for (uint16_t k = 0; k < 4; ++k) {
    set.lineFlags[k] = static_cast<uint16_t>(0x8000 + k);
    set.linePictures[k] = static_cast<uint16_t>(100 + k);
    set.linePalettes[k] = static_cast<uint16_t>(200 + k);
  }
  return set;
}

std::vector<std::string> Open5x5(int32_t column, int32_t row, char cell) {
  std::vector<std::string> map(5, ".....");
  map[static_cast<size_t>(row)][static_cast<size_t>(column)] = cell;
  return map;
}

TEST(WallsEmitTest, EachFaceTakesLightAndDecorationFromTheCellInFront) {
  struct CCase {
    const char* what;
    int32_t column, row;  // the player, in the middle of the cell
    uint32_t heading;
    int32_t frontColumn, frontRow;
    int32_t wall;  // of the front cell's set: north, east, south, west
  };
  // The block stands at (2, 2); each face is seen square on, 2026 units away, and
  // its back faces and side faces turn away.
  const CCase cases[] = {
      {"north face from the north: that cell's south wall", 2, 0, 180 * kDegree, 2, 1, 2},
      {"west face from the west: that cell's east wall", 0, 2, 270 * kDegree, 1, 2, 1},
      {"south face from the south: that cell's north wall", 2, 4, 0, 2, 3, 0},
      {"east face from the east: that cell's west wall", 4, 2, 90 * kDegree, 3, 2, 3},
  };
  for (const CCase& c : cases) {
    CRenderScene scene(Open5x5(2, 2, '#'));
    scene.PlacePlayer(c.column, c.row, 512, 512, c.heading);
    scene.Cell(2, 2).lowerLight = 33;
    scene.Extra(2, 2).upperLight = 44;
    scene.Cell(c.frontColumn, c.frontRow).lowerLight = 210;
    scene.Extra(c.frontColumn, c.frontRow).upperLight = 170;
    scene.Cell(c.frontColumn, c.frontRow).lowerDecorationSet = scene.AddDecorationSet(DecoratedWalls());
    scene.objects[kSceneObjectLowerBlock].palettes[0] = 66;
    CRenderer& r = scene.Prepare();
    r.EmitBlockWalls(2, 2);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), 2u) << c.what;

    const CEmittedPolygon& lower = polygons[0];
    EXPECT_EQ(lower.key.sortClass, kSortLowerBand) << c.what;
    EXPECT_EQ(lower.polygon.type, kPolygonWallDecorated) << c.what;
    EXPECT_EQ(lower.polygon.flags, 0) << c.what;
    EXPECT_EQ(lower.polygon.pictureA, kScenePictureWall) << c.what;
    EXPECT_EQ(lower.polygon.paletteA, 66) << c.what;
    EXPECT_EQ(lower.polygon.pictureB, 100 + c.wall) << c.what;
    EXPECT_EQ(lower.polygon.paletteB, 200 + c.wall) << c.what;
    EXPECT_EQ(lower.key.farDepth, 2026) << c.what;
    EXPECT_EQ(lower.key.nearDepth, 2026) << c.what;
    for (uint16_t light : lower.lights) EXPECT_EQ(light, DepthLight(r, 210, 2026)) << c.what;

    // The upper band has no decoration set in front of it.
    const CEmittedPolygon& upper = polygons[1];
    EXPECT_EQ(upper.key.sortClass, kSortUpperBand) << c.what;
    EXPECT_EQ(upper.polygon.type, kPolygonWall) << c.what;
    EXPECT_EQ(upper.polygon.pictureA, kScenePictureUpperWall) << c.what;
    for (uint16_t light : upper.lights) EXPECT_EQ(light, DepthLight(r, 170, 2026)) << c.what;
  }
}

TEST(WallsEmitTest, FaceCornersAndCoordinates) {
  // The south face of (2, 2) from (2, 5), 3050 deep: wholly in view, from its south-west
  // corner at the top, u down the 48 x 32 picture and v along the face.
  CRenderScene scene({".....", ".....", "..l..", ".....", ".....", "....."});
  scene.PlacePlayer(2, 5, 512, 512, 0);
  CRenderer& r = scene.Prepare();
  r.EmitBlockWalls(2, 2);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ASSERT_EQ(polygons.size(), 1u);
  const CEmittedPolygon& face = polygons[0];
  ASSERT_EQ(face.vertices.size(), 4u);
  const std::vector<std::pair<int32_t, int32_t>> coords = {{0, 0}, {0, 512}, {768, 512}, {768, 0}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(face.coords[k].u, coords[k].first) << k;
    EXPECT_EQ(face.coords[k].v, coords[k].second) << k;
  }
  // x = -512 and 512 at the middle height 213 and the floor -518; a = S / 3050.
  const int32_t a = r.GetParameters().projectionScale / 3050;
  const CCameraState& camera = r.GetCamera();
  EXPECT_EQ(face.vertices[0].x, ((a * -512) >> 15) - camera.xBias);
  EXPECT_EQ(face.vertices[1].x, ((a * 512) >> 15) - camera.xBias);
  EXPECT_EQ(face.vertices[0].y, (-(a * 213) >> 15) - camera.yBias);
  EXPECT_EQ(face.vertices[3].y, (-(a * -518) >> 15) - camera.yBias);
  EXPECT_EQ(face.vertices[2].x, face.vertices[1].x);
  EXPECT_EQ(face.vertices[2].y, face.vertices[3].y);
}

TEST(WallsEmitTest, FacesBetweenBlocksOfABand) {
  struct CCase {
    const char* what;
    char west;
    char east;
    std::vector<int8_t> classes;  // of the western block's faces, in order
  };
  // Seen from (3, 5): the western block's south faces, and its east face where the
  // eastern cell's band is open.
  const CCase cases[] = {
      {"blocks side by side: no face between", '#', '#', {kSortLowerBand, kSortUpperBand}},
      {"a lower block beside an upper one: the lower east face shows", 'l', 'u',
       {kSortLowerBand, kSortLowerBand}},
      {"a tall block beside a lower one: the upper east face shows", '#', 'l',
       {kSortLowerBand, kSortUpperBand, kSortUpperBand}},
      {"a tall block beside an open cell: both east faces", '#', '.',
       {kSortLowerBand, kSortLowerBand, kSortUpperBand, kSortUpperBand}},
  };
  for (const CCase& c : cases) {
    std::string blocks = ".....";
    blocks[2] = c.west;
    blocks[3] = c.east;
    CRenderScene scene({".....", ".....", blocks, ".....", ".....", "....."});
    scene.PlacePlayer(3, 5, 512, 512, 0);
    CRenderer& r = scene.Prepare();
    r.EmitBlockWalls(2, 2);
    std::vector<int8_t> classes;
    for (const CEmittedPolygon& e : CollectPolygons(r)) classes.push_back(e.key.sortClass);
    EXPECT_EQ(classes, c.classes) << c.what;
  }
}

TEST(WallsEmitTest, BorderFaceIsLitAndDecoratedByItsOwnCell) {
  // A block on the north border seen from two cells north of the grid.
  CRenderScene scene(Open5x5(2, 0, '#'));
  scene.PlacePlayer(2, -2, 512, 512, 180 * kDegree);
  scene.Cell(2, 0).lowerLight = 77;
  scene.Extra(2, 0).upperLight = 55;
  scene.Cell(2, 0).lowerDecorationSet = scene.AddDecorationSet(DecoratedWalls());
  RenderDecorationSet plain = DecoratedWalls();
  plain.lineFlags[2] = 0x7FFF;
  scene.Extra(2, 0).upperDecorationSet = scene.AddDecorationSet(plain);
  CRenderer& r = scene.Prepare();
  r.EmitBlockWalls(2, 0);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0].polygon.type, kPolygonWallDecorated);
  EXPECT_EQ(polygons[0].polygon.pictureB, 102);  // its set's south wall
  EXPECT_EQ(polygons[0].key.farDepth, 2026);
  EXPECT_EQ(polygons[0].lights[0], DepthLight(r, 77, 2026));
  EXPECT_EQ(polygons[1].polygon.type, kPolygonWall);
  EXPECT_EQ(polygons[1].lights[0], DepthLight(r, 55, 2026));
}

TEST(WallsEmitTest, DecorationFlagIsTheTopBit) {
  struct CCase {
    uint16_t flags;
    uint8_t type;
  };
  const CCase cases[] = {{0x8000, kPolygonWallDecorated}, {0xFFFF, kPolygonWallDecorated},
                         {0x7FFF, kPolygonWall}, {0x0000, kPolygonWall}};
  for (const CCase& c : cases) {
    CRenderScene scene({".....", ".....", "..l..", ".....", ".....", "....."});
    scene.PlacePlayer(2, 5, 512, 512, 0);
    RenderDecorationSet set = DecoratedWalls();
    set.lineFlags[0] = c.flags;
    scene.Cell(2, 3).lowerDecorationSet = scene.AddDecorationSet(set);
    CRenderer& r = scene.Prepare();
    r.EmitBlockWalls(2, 2);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), 1u) << c.flags;
    EXPECT_EQ(polygons[0].polygon.type, c.type) << c.flags;
  }
}

TEST(WallsEmitTest, DecorationSetAndBlockPastTheirTablesReadAsNone) {
  CRenderScene scene({".....", ".....", "..l..", ".....", ".....", "....."});
  scene.PlacePlayer(2, 5, 512, 512, 0);
  scene.Cell(2, 3).lowerDecorationSet = static_cast<uint16_t>(scene.decorationSets.size());
  scene.Cell(2, 1).lowerObject = static_cast<uint16_t>(scene.objects.size());
  CRenderer& r = scene.Prepare();
  r.EmitBlockWalls(2, 2);
  r.EmitBlockWalls(2, 1);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].polygon.type, kPolygonWall);
}

}  // namespace
