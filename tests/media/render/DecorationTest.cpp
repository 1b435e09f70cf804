#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderSceneUprights.h"

namespace {

constexpr uint32_t kDegree = 1u << 16;

// Pictures of the decorations: the front 48 x 32 (146 world units wide, half width 73),
// its side view 16 x 32 (48 units deep), an upright 40 x 40, pile items 8 x 8.
constexpr uint16_t kFront = 30;
constexpr uint16_t kSide = 31;
constexpr uint16_t kUpright = 32;
constexpr uint16_t kItem = 33;
constexpr uint16_t kFlatFront = 34;  // 48 x 0: there, but empty
constexpr uint16_t kLow = 35;        // 40 x 40, its anchor row 5 below its bottom

struct CDecorationView : CRenderScene {
  CDecorationView() : CRenderScene({".....", ".....", ".....", ".....", "....."}) {
    SetUprightPicture(this, kFront, 48, 32, 4);
    SetUprightPicture(this, kSide, 16, 32, 2);
    SetUprightPicture(this, kUpright, 40, 40, 0);
    SetUprightPicture(this, kItem, 8, 8, 1);
    SetUprightPicture(this, kFlatFront, 48, 0, 0);
    SetUprightPicture(this, kLow, 40, 40, -5);
  }
  // One decoration in slot 0 of a set in the lower band of cell (2, 2).
  RenderDecorationSet& Decorate(uint16_t placement, uint16_t front, uint16_t side, uint16_t palette = 0) {
    RenderDecorationSet set{};
    set.positions[0] = placement;
    set.pictures[0] = front;
    set.secondPictures[0] = side;
    set.palettes[0] = palette;
    Cell(2, 2).lowerDecorationSet = AddDecorationSet(set);
    return decorationSets.back();
  }
  std::vector<CEmittedPolygon> Emit(int32_t band = 0) {
    CRenderer& r = Prepare();
    r.EmitDecorations(2, 2, band);
    return CollectPolygons(r);
  }
};

TEST(DecorationTest, PlacementWordZeroLiesJustOutsideTheNorthWestCorner) {
  // Indices -1: (-34, -24 above the floor, -34) in cell (2, 2), from the eye at
  // (2560, 5098): 546 left, 3084 deep, where S / z = 70608 and the scale is 419. The
  // 40 x 40 picture stands on the point, mirrored at heading 0 as its x is below 512.
  CDecorationView scene;
  scene.PlacePlayer(2, 4, 512, 512, 0);
  scene.Decorate(0, kUpright, 0);
  const std::vector<CEmittedPolygon> polygons = scene.Emit();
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
      {0, 14, 15, true},    {0, 15, 15, false},   {44, 14, 15, true},   {45, 14, 16, true},
      {45, 14, 15, false},  {90, 15, 16, true},   {134, 15, 15, false}, {135, 16, 15, true},
      {135, 15, 15, false}, {180, 16, 15, true},  {225, 15, 14, true},  {270, 15, 14, true},
      {270, 15, 15, false}, {315, 14, 15, true},  {359, 15, 15, false},
  };
  for (const CCase& c : cases) {
    CDecorationView scene;
    // 2500 units behind the middle of (2, 2) as the heading looks.
    const double radians = c.heading * 3.14159265358979 / 180;
    scene.PlacePlayer(0, 0, 2560 + static_cast<int32_t>(2500 * std::sin(radians)),
                      2560 + static_cast<int32_t>(2500 * std::cos(radians)), static_cast<uint32_t>(c.heading) * kDegree);
    scene.Decorate(DecorationPlacement(c.ix, c.iz, 10), kUpright, 0);
    const std::vector<CEmittedPolygon> polygons = scene.Emit();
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
    CDecorationView scene;
    scene.PlacePlayer(c.column, c.row, 512, 512, c.heading);
    scene.Decorate(DecorationPlacement(0, 15, 10, c.turns), kFront, kSide, 7);
    scene.SetColourTable(7, std::vector<uint16_t>(1, 0x1234));
    const std::vector<CEmittedPolygon> polygons = scene.Emit();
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
    CDecorationView scene;
    scene.PlacePlayer(3, 2, 512, 512, 90 * kDegree);
    RenderDecorationSet& set = scene.Decorate(DecorationPlacement(0, 15, 10), kFront, kSide);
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
  CDecorationView scene;
  scene.PlacePlayer(2, 4, 512, 512, 0);
  scene.Decorate(DecorationPlacement(0, 15, 10), kFront, kSide);
  const std::vector<CEmittedPolygon> polygons = scene.Emit();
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
  CDecorationView scene;
  scene.PlacePlayer(3, 2, 512, 512, 90 * kDegree);
  RenderDecorationSet& set = scene.Decorate(DecorationPlacement(0, 15, 10), kFront, kSide);
  set.positions[1] = DecorationPlacement(15, 15, 10);
  set.pictures[1] = kUpright;
  set.piles[0] = 0x8000;
  const std::vector<CEmittedPolygon> polygons = scene.Emit();
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0].polygon.type, kPolygonFacePerspective);
  EXPECT_EQ(polygons[0].polygon.flags, kPolygonBlendWhite);
  for (uint16_t light : polygons[0].lights) EXPECT_EQ(light, 0);
  EXPECT_EQ(polygons[1].polygon.type, kPolygonUpright);
  EXPECT_EQ(polygons[1].polygon.flags, 0);
  for (uint16_t light : polygons[1].lights) EXPECT_GT(light, 0);
}

TEST(DecorationTest, PileOfThreeLiesInFrontOfItself) {
  CDecorationView scene;
  scene.PlacePlayer(3, 2, 512, 512, 90 * kDegree);
  RenderDecorationSet& set = scene.Decorate(DecorationPlacement(0, 15, 10), kFront, kSide);
  set.piles[0] = AddGroundItemSet(&scene, {kItem, kItem, kItem});
  const std::vector<CEmittedPolygon> polygons = scene.Emit();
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

}  // namespace
