#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "UprightFixture.h"

namespace {

constexpr uint32_t kDegree = kUprightDegree;
constexpr uint16_t kFront = CUprightView::kFront;
constexpr uint16_t kSide = CUprightView::kSide;
constexpr uint16_t kUpright = CUprightView::kSquare;
constexpr uint16_t kItem = CUprightView::kItem;
constexpr uint16_t kEmptyRows = CUprightView::kEmptyRows;
constexpr uint16_t kEmptyColumns = CUprightView::kEmptyColumns;
constexpr uint16_t kLow = CUprightView::kLow;

TEST(DecorationTest, PlacementWordZeroLiesJustOutsideTheNorthWestCorner) {
  // Indices -1: (-34, -24 above the floor, -34) in cell (2, 2), from the eye at
  // (2560, 5098): 546 left, 3084 deep, where S / z = 70608 and the scale is 419. The
  // 40 x 40 picture stands on the point, mirrored at heading 0 as its x is below 512.
  CUprightView scene;
  scene.PlacePlayer(2, 4, 512, 512, 0);
  scene.Decorate(0, 0, kUpright, 0);
  const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
  ASSERT_EQ(polygons.size(), 1u);
  const CEmittedPolygon& p = polygons[0];
  EXPECT_EQ(p.polygon.type, kPolygonUpright);
  EXPECT_EQ(p.polygon.pictureA, kUpright);
  EXPECT_EQ(p.key.sortClass, kSortLowerBand);
  EXPECT_EQ(p.key.farDepth, 3084);
  ASSERT_EQ(p.vertices.size(), 4u);
  // Screen point (2663, 2313); half width 419 * 40 >> 7, height 40 * 419 >> 6.
  EXPECT_EQ(p.vertices[0].x, 2533);
  EXPECT_EQ(p.vertices[0].y, 2052);
  EXPECT_EQ(p.vertices[2].x, 2793);
  EXPECT_EQ(p.vertices[2].y, 2313);
  EXPECT_EQ(p.coords[0].u, 639);
  EXPECT_EQ(p.coords[1].u, -1);
}

TEST(DecorationTest, UprightMirroringByHeading) {
  struct CCase {
    int32_t heading;  // degrees
    int32_t ix, iz;
    bool mirrored;
  };
  // x and z of index 15 are 512, of 16 are 546: mirrored by x < 512 from 315 to 45
  // degrees, z >= 513 from 45, x >= 513 from 135, z < 512 from 225.
  const CCase cases[] = {
      {0, 14, 15, true},   {0, 15, 15, false},   {44, 14, 15, true},   {45, 14, 16, true},   {45, 14, 15, false},
      {90, 15, 16, true},  {134, 15, 15, false}, {135, 16, 15, true},  {135, 15, 15, false}, {180, 16, 15, true},
      {225, 15, 14, true}, {270, 15, 14, true},  {270, 15, 15, false}, {315, 14, 15, true},  {359, 15, 15, false},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    // 2500 units behind the middle of (2, 2) as the heading looks.
    const double radians = c.heading * 3.14159265358979 / 180;
    scene.PlacePlayer(0, 0, 2560 + static_cast<int32_t>(2500 * std::sin(radians)),
                      2560 + static_cast<int32_t>(2500 * std::cos(radians)),
                      static_cast<uint32_t>(c.heading) * kDegree);
    scene.Decorate(0, DecorationPlacement(c.ix, c.iz, 10), kUpright, 0);
    const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
    ASSERT_EQ(polygons.size(), 1u) << c.heading << " " << c.ix << " " << c.iz;
    EXPECT_EQ(polygons[0].coords[0].u, c.mirrored ? 639 : 0) << c.heading << " " << c.ix << " " << c.iz;
  }
}

TEST(DecorationTest, WestEdgeFacesTheViewerOrTurnsToItsSide) {
  struct CCase {
    const char* what;
    uint32_t heading;
    int32_t column, row;  // the player, in the middle of his cell
    bool turns;
    uint8_t type;
    uint16_t picture;
    int32_t keyDepth;  // far and near: the face lies square to the view
    RenderTexCoord first, second;
  };
  // On the west edge of (2, 2), halfway down it (p = 512), 243 above the floor. Face
  // on from the east (heading 90): the front picture on the edge 2026 deep, less 5.
  // From the north or the south it stands out of the edge 48 units at p + J, J = 73
  // when flipped (heading 0), -73 when not (heading 180): 2465 deep either way.
  const CCase cases[] = {
      {"face on", 90 * kDegree, 3, 2, true, kPolygonFacePerspective, kFront, 2021, {0, 0}, {768, 0}},
      {"from the south, turning", 0, 2, 4, true, kPolygonFacePerspective, kSide, 2460, {255, 0}, {-1, 0}},
      {"from the north, turning", 180 * kDegree, 2, 0, true, kPolygonFacePerspective, kSide, 2460, {0, 0}, {256, 0}},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    scene.PlacePlayer(c.column, c.row, 512, 512, c.heading);
    scene.Decorate(0, DecorationPlacement(0, 15, 10, c.turns), kFront, kSide, 7);
    scene.SetColourTable(7, std::vector<uint16_t>(1, 0x1234));
    const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
    ASSERT_EQ(polygons.size(), 1u) << c.what;
    const CEmittedPolygon& p = polygons[0];
    EXPECT_EQ(p.polygon.type, c.type) << c.what;
    EXPECT_EQ(p.polygon.pictureA, c.picture) << c.what;
    EXPECT_EQ(p.polygon.paletteA, 7) << c.what;
    EXPECT_EQ(p.polygon.flags, 0) << c.what;
    EXPECT_EQ(p.key.sortClass, kSortLowerBand) << c.what;
    EXPECT_EQ(p.key.farDepth, c.keyDepth) << c.what;
    EXPECT_EQ(p.key.nearDepth, c.keyDepth) << c.what;
    ASSERT_EQ(p.coords.size(), 4u) << c.what;
    EXPECT_EQ(p.coords[0].u, c.first.u) << c.what;
    EXPECT_EQ(p.coords[1].u, c.second.u) << c.what;
    EXPECT_EQ(p.coords[0].v, 0) << c.what;
    EXPECT_EQ(p.coords[2].v, 512) << c.what;
    // The first corner lies left of the second on screen.
    EXPECT_LT(p.vertices[0].x, p.vertices[1].x) << c.what;
  }
}

TEST(DecorationTest, FrontViewHeights) {
  // Face on from the east, 2026 deep: S / z = 107480. Without a pile the front
  // picture's anchor row (4) lies on the placement height: -275 - 12 to -275 + 85.
  // With one it stands on it: -275 to -275 + 97.
  struct CCase {
    const char* what;
    bool pile;
    int32_t bottom, top;
  };
  const CCase cases[] = {{"anchored", false, -287, -190}, {"on a pile", true, -275, -178}};
  for (const CCase& c : cases) {
    CUprightView scene;
    scene.PlacePlayer(3, 2, 512, 512, 90 * kDegree);
    RenderDecorationSet& set = scene.Decorate(0, DecorationPlacement(0, 15, 10), kFront, kSide);
    if (c.pile) set.piles[0] = AddGroundItemSet(&scene, {});
    CRenderer& r = scene.Prepare();
    r.EmitDecorations(2, 2, 0);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), 1u) << c.what;
    const int64_t a = r.GetParameters().projectionScale / 2026;
    const int32_t yBias = r.GetCamera().yBias;
    EXPECT_EQ(polygons[0].vertices[0].y, (-(a * c.top) >> 15) - yBias) << c.what;
    EXPECT_EQ(polygons[0].vertices[3].y, (-(a * c.bottom) >> 15) - yBias) << c.what;
  }
}

TEST(DecorationTest, SidePictureOnTheFrontView) {
  // Without bit 15 a grazing view keeps the face on the edge but shows the side picture,
  // linear on screen; the west edge seen from the south is flipped.
  CUprightView scene;
  scene.PlacePlayer(2, 4, 512, 512, 0);
  scene.Decorate(0, DecorationPlacement(0, 15, 10), kFront, kSide);
  const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
  ASSERT_EQ(polygons.size(), 1u);
  const CEmittedPolygon& p = polygons[0];
  EXPECT_EQ(p.polygon.type, kPolygonFaceAffine);
  EXPECT_EQ(p.polygon.pictureA, kSide);
  ASSERT_EQ(p.coords.size(), 4u);
  EXPECT_EQ(p.coords[0].u, 255);
  EXPECT_EQ(p.coords[1].u, -1);
  // From z = 585 to 439 on the edge: 2465 to 2611 deep, less 5.
  EXPECT_EQ(p.key.nearDepth, 2460);
  EXPECT_EQ(p.key.farDepth, 2606);
}

TEST(DecorationTest, GlowWhitensFlatDecorationsOnly) {
  CUprightView scene;
  scene.PlacePlayer(3, 2, 512, 512, 90 * kDegree);
  RenderDecorationSet& set = scene.Decorate(0, DecorationPlacement(0, 15, 10), kFront, kSide);
  set.positions[1] = DecorationPlacement(15, 15, 10);
  set.pictures[1] = kUpright;
  set.piles[0] = 0x8000;
  const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0].polygon.type, kPolygonFacePerspective);
  EXPECT_EQ(polygons[0].polygon.flags, kPolygonBlendWhite);
  for (uint16_t light : polygons[0].lights) EXPECT_EQ(light, 0);
  EXPECT_EQ(polygons[1].polygon.type, kPolygonUpright);
  EXPECT_EQ(polygons[1].polygon.flags, 0);
  for (uint16_t light : polygons[1].lights) EXPECT_GT(light, 0);
}

TEST(DecorationTest, PileOfThreeLiesInFrontOfItself) {
  CUprightView scene;
  scene.PlacePlayer(3, 2, 512, 512, 90 * kDegree);
  RenderDecorationSet& set = scene.Decorate(0, DecorationPlacement(0, 15, 10), kFront, kSide);
  set.piles[0] = AddGroundItemSet(&scene, {kItem, kItem, kItem});
  const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
  ASSERT_EQ(polygons.size(), 4u);
  EXPECT_EQ(polygons[0].polygon.type, kPolygonFacePerspective);
  // On top of the front picture's anchor row at the edge, 2026 deep.
  for (int32_t k = 0; k < 3; ++k) {
    const CEmittedPolygon& item = polygons[static_cast<size_t>(k + 1)];
    EXPECT_EQ(item.polygon.type, kPolygonUpright) << k;
    EXPECT_EQ(item.polygon.pictureA, kItem) << k;
    EXPECT_EQ(item.key.sortClass, kSortLowerBand) << k;
    EXPECT_EQ(item.key.nearDepth, 2026) << k;
    EXPECT_EQ(item.key.farDepth, 2026 - 11 - k) << k;
  }
}

// Distinct lights for the two bands of the decorated cell.
void LightCell(CUprightView* scene) {
  scene->Cell(2, 2).lowerLight = 100;
  scene->Extra(2, 2).upperLight = 60;
}

TEST(DecorationTest, UpperBandStandsOnTheMiddleHeight) {
  // An upright of the upper set is never cut, and sorts and lights with the band even
  // where it reaches below the middle height.
  CUprightView scene;
  LightCell(&scene);
  scene.FaceMiddle();
  scene.Decorate(1, DecorationPlacement(15, 15, 0), kUpright, 0);
  const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(1);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].key.sortClass, kSortUpperBand);
  EXPECT_EQ(polygons[0].key.farDepth, 2538);
  // Standing on the middle height's row 588.
  EXPECT_EQ(polygons[0].vertices[2].y, 588);
  for (uint16_t light : polygons[0].lights) EXPECT_EQ(light, scene.LightAt(60, 2538));
}

TEST(DecorationTest, LowerBandUprightAcrossTheMiddleHeight) {
  // 40 x 40 at scale 510 standing 706 above the floor (index 29 of 30), on row 653:
  // rows 335 to 653 across the middle height's 588, v there 253 * 640 / 318. The upper
  // part sorts with the upper band a unit in front, both lit by the lower light.
  CUprightView scene;
  LightCell(&scene);
  scene.FaceMiddle();
  scene.Decorate(0, DecorationPlacement(15, 15, 29), kUpright, 0);
  const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0].key.sortClass, kSortLowerBand);
  EXPECT_EQ(polygons[0].key.farDepth, 2538);
  EXPECT_EQ(polygons[0].vertices[0].y, 588);
  EXPECT_EQ(polygons[0].coords[0].v, 509);
  EXPECT_EQ(polygons[0].coords[2].v, 640);
  EXPECT_EQ(polygons[1].key.sortClass, kSortUpperBand);
  EXPECT_EQ(polygons[1].key.farDepth, 2537);
  EXPECT_EQ(polygons[1].vertices[2].y, 588);
  EXPECT_EQ(polygons[1].coords[2].v, 509);
  for (uint16_t light : polygons[1].lights) EXPECT_EQ(light, scene.LightAt(100, 2537));
}

TEST(DecorationTest, LowerBandUprightWhollyAboveTheMiddleHeightIsOnePicture) {
  // Its anchor row 5 rows below its bottom: standing on the middle height it ends above
  // it. Cut by top < mid alone its lower part would run upward from the middle height
  // with v past the picture's 640.
  CUprightView scene;
  LightCell(&scene);
  scene.FaceMiddle();
  scene.Decorate(0, DecorationPlacement(15, 15, 30), kLow, 0);
  const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].key.sortClass, kSortUpperBand);
  EXPECT_LT(polygons[0].vertices[2].y, 588);
  for (const RenderTexCoord& c : polygons[0].coords) {
    EXPECT_GE(c.v, 0);
    EXPECT_LE(c.v, 640);
  }
}

TEST(DecorationTest, UpperBandFaceCutAtTheMiddleHeight) {
  // On the west edge face on, at the middle height with its anchor row 4 on it: from
  // 213 - 12 to 213 + 85. The part above sorts and lights with the upper band; the 12
  // units below with the lower one, both 6 nearer than the edge. They meet at v 448.
  CUprightView scene;
  LightCell(&scene);
  scene.FaceWestEdge();
  scene.Decorate(1, DecorationPlacement(0, 15, 0), kFront, kSide);
  CRenderer& r = scene.Prepare();
  r.EmitDecorations(2, 2, 1);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ASSERT_EQ(polygons.size(), 2u);
  const CEmittedPolygon& above = polygons[0];
  const CEmittedPolygon& below = polygons[1];
  EXPECT_EQ(above.key.sortClass, kSortUpperBand);
  EXPECT_EQ(below.key.sortClass, kSortLowerBand);
  EXPECT_EQ(above.key.farDepth, 2020);
  EXPECT_EQ(below.key.farDepth, 2020);
  for (uint16_t light : above.lights) EXPECT_EQ(light, scene.LightAt(60, 2026));
  for (uint16_t light : below.lights) EXPECT_EQ(light, scene.LightAt(100, 2026));
  ASSERT_EQ(above.coords.size(), 4u);
  ASSERT_EQ(below.coords.size(), 4u);
  EXPECT_EQ(above.coords[2].v, 448);
  EXPECT_EQ(above.coords[3].v, 448);
  EXPECT_EQ(below.coords[0].v, 448);
  EXPECT_EQ(below.coords[3].v, 448);
  EXPECT_EQ(below.coords[1].v, 512);
  const int32_t middleRow = r.MiddleHeightRow(2026);
  EXPECT_EQ(above.vertices[2].y, middleRow);
  EXPECT_EQ(below.vertices[0].y, middleRow);

  // Wholly above the middle height the face is one polygon.
  scene.decorationSets.back().positions[0] = DecorationPlacement(0, 15, 1);
  EXPECT_EQ(scene.EmitDecorations(1).size(), 1u);
}

TEST(DecorationTest, EmptyPicturesDrawNothing) {
  struct CCase {
    const char* what;
    uint16_t front, side;
    bool turns;
    uint32_t heading;  // with the player placed to see the west edge
  };
  // The side picture's heights on the front view divide by the front picture's rows.
  const CCase cases[] = {
      {"empty front rows, side picture on the front view", kEmptyRows, kSide, false, 0},
      {"empty front rows, side view", kEmptyRows, kSide, true, 0},
      {"empty front columns, face on", kEmptyColumns, kSide, false, 90 * kDegree},
      {"empty side rows, side view", kFront, kEmptyRows, true, 0},
      {"empty side columns, side picture on the front view", kFront, kEmptyColumns, false, 0},
      {"missing side picture, side view", kFront, 999, true, 0},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    LightCell(&scene);
    if (c.heading == 0) {
      scene.FaceMiddle();
    } else {
      scene.FaceWestEdge();
    }
    scene.Decorate(0, DecorationPlacement(0, 15, 10, c.turns), c.front, c.side);
    EXPECT_EQ(scene.EmitDecorations(0).size(), 0u) << c.what;
  }
}

TEST(DecorationTest, FlatDecorationOnlyOnACellEdge) {
  struct CCase {
    const char* what;
    int32_t ix, iz;
    size_t polygons;
    int32_t keyDepth;
  };
  // Seen from the east looking west; on a corner the west edge is taken: face on,
  // 2026 deep less 5.
  const CCase cases[] = {
      {"inside the cell", 15, 15, 0, 0},
      {"just outside the west edge", -1, 15, 0, 0},
      {"on the west edge", 0, 15, 1, 2021},
      {"on the north-west corner", 0, 0, 1, 2021},
      {"on the south-west corner", 0, 30, 1, 2021},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    LightCell(&scene);
    scene.FaceWestEdge();
    scene.Decorate(0, DecorationPlacement(c.ix, c.iz, 10), kFront, kSide);
    const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
    ASSERT_EQ(polygons.size(), c.polygons) << c.what;
    if (c.polygons == 0) continue;
    EXPECT_EQ(polygons[0].polygon.type, kPolygonFacePerspective) << c.what;
    EXPECT_EQ(polygons[0].key.farDepth, c.keyDepth) << c.what;
    EXPECT_EQ(polygons[0].key.nearDepth, c.keyDepth) << c.what;
  }
}

TEST(DecorationTest, PileSideViewShowsOnlyOnItsSide) {
  // Turning on the west edge of (2, 2): from the north (heading 180, not flipped) a side
  // view on a pile shows only right of the view's centre, from the south (heading 0,
  // flipped) only left of it. The player's column puts the edge 512 to one side.
  struct CCase {
    const char* what;
    uint32_t heading;
    int32_t column, row;
    bool pile;
    size_t polygons;
  };
  const CCase cases[] = {
      {"from the south, left of the centre", 0, 2, 4, true, 1},
      {"from the south, right of the centre", 0, 1, 4, true, 0},
      {"the same without a pile", 0, 1, 4, false, 1},
      {"from the north, right of the centre", 180 * kDegree, 2, 0, true, 1},
      {"from the north, left of the centre", 180 * kDegree, 1, 0, true, 0},
      {"the same without a pile", 180 * kDegree, 1, 0, false, 1},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    LightCell(&scene);
    scene.PlacePlayer(c.column, c.row, 512, 512, c.heading);
    RenderDecorationSet& set = scene.Decorate(0, DecorationPlacement(0, 15, 10, true), kFront, kSide);
    if (c.pile) set.piles[0] = AddGroundItemSet(&scene, {kItem});
    EXPECT_EQ(scene.EmitDecorations(0).size(), c.polygons) << c.what;
  }
}

TEST(DecorationTest, WallWordsWithoutTheirFlagPlaceDecorationsFourToSeven) {
  struct CCase {
    const char* what;
    uint16_t word;
    uint16_t picture;
    size_t polygons;
  };
  // On the grid a unit finer: z index 30 is 1023, 2027 deep from (2, 4) rather than
  // the 2026 of decorations 0 to 3.
  const CCase cases[] = {
      {"a placement", DecorationPlacement(15, 30, 0), kUpright, 1},
      {"a wall decoration flag", static_cast<uint16_t>(0x8000 | DecorationPlacement(15, 30, 0)), kUpright, 0},
      {"no picture", DecorationPlacement(15, 30, 0), 0, 0},
  };
  for (const CCase& c : cases) {
    for (int32_t wall = 0; wall < 4; ++wall) {
      CUprightView scene;
      RenderDecorationSet& set = scene.Decorate(0, 0, 0, 0);
      set.lineFlags[wall] = c.word;
      set.linePictures[wall] = c.picture;
      set.linePalettes[wall] = 3;
      scene.SetColourTable(3, std::vector<uint16_t>(1, 0x0F0F));
      const std::vector<CEmittedPolygon> polygons = scene.EmitDecorations(0);
      ASSERT_EQ(polygons.size(), c.polygons) << c.what << " " << wall;
      if (c.polygons == 0) continue;
      EXPECT_EQ(polygons[0].polygon.type, kPolygonUpright) << c.what;
      EXPECT_EQ(polygons[0].polygon.pictureA, kUpright) << c.what;
      EXPECT_EQ(polygons[0].polygon.paletteA, 3) << c.what;
      EXPECT_EQ(polygons[0].key.farDepth, 2027) << c.what;
    }
  }
}

}  // namespace
