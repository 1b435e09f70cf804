#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderSceneUprights.h"

namespace {

constexpr uint32_t kDegree = 1u << 16;

constexpr uint16_t kFront = 30;      // 48 x 32, anchor row 4
constexpr uint16_t kSide = 31;       // 16 x 32
constexpr uint16_t kUpright = 32;    // 40 x 40
constexpr uint16_t kItem = 33;       // 8 x 8
constexpr uint16_t kEmptyRows = 34;  // 48 x 0: there, but empty
constexpr uint16_t kEmptyColumns = 35;  // 0 x 32
constexpr uint16_t kLow = 36;        // 40 x 40 whose anchor row lies 5 below its bottom

// The player in (3, 2) looking west at the west edge of (2, 2), 2026 deep; or in (2, 4)
// looking north at the cell's middle, 2538 deep.
struct CBandView : CRenderScene {
  CBandView() : CRenderScene({".....", ".....", ".....", ".....", "....."}) {
    SetUprightPicture(this, kFront, 48, 32, 4);
    SetUprightPicture(this, kSide, 16, 32, 2);
    SetUprightPicture(this, kUpright, 40, 40, 0);
    SetUprightPicture(this, kItem, 8, 8, 1);
    SetUprightPicture(this, kEmptyRows, 48, 0, 0);
    SetUprightPicture(this, kEmptyColumns, 0, 32, 0);
    SetUprightPicture(this, kLow, 40, 40, -5);
    Cell(2, 2).lowerLight = 100;
    Extra(2, 2).upperLight = 60;
  }
  void FaceWestEdge() { PlacePlayer(3, 2, 512, 512, 90 * kDegree); }
  void FaceMiddle() { PlacePlayer(2, 4, 512, 512, 0); }
  RenderDecorationSet& Decorate(int32_t band, uint16_t placement, uint16_t front, uint16_t side) {
    RenderDecorationSet set{};
    set.positions[0] = placement;
    set.pictures[0] = front;
    set.secondPictures[0] = side;
    const uint16_t index = AddDecorationSet(set);
    (band == 0 ? Cell(2, 2).lowerDecorationSet : Extra(2, 2).upperDecorationSet) = index;
    return decorationSets.back();
  }
  std::vector<CEmittedPolygon> Emit(int32_t band) {
    CRenderer& r = Prepare();
    r.EmitDecorations(2, 2, band);
    return CollectPolygons(r);
  }
  uint16_t LightAt(uint16_t light, int32_t z) {
    const CRendererParameters& p = renderer->GetParameters();
    return static_cast<uint16_t>((light * (((int64_t{p.farDistance} - z) << 10) / (p.farDistance - p.fogStart))) >> 11);
  }
};

TEST(DecorationBandTest, UpperBandStandsOnTheMiddleHeight) {
  // An upright of the upper set is never cut, and sorts and lights with the band even
  // where it reaches below the middle height.
  CBandView scene;
  scene.FaceMiddle();
  scene.Decorate(1, DecorationPlacement(15, 15, 0), kUpright, 0);
  const std::vector<CEmittedPolygon> polygons = scene.Emit(1);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].key.sortClass, kSortUpperBand);
  EXPECT_EQ(polygons[0].key.farDepth, 2538);
  // Standing on the middle height's row 588.
  EXPECT_EQ(polygons[0].vertices[2].y, 588);
  for (uint16_t light : polygons[0].lights) EXPECT_EQ(light, scene.LightAt(60, 2538));
}

TEST(DecorationBandTest, LowerBandUprightAcrossTheMiddleHeight) {
  // 40 x 40 at scale 510 standing 706 above the floor (index 29 of 30), on row 653:
  // rows 335 to 653 across the middle height's 588, v there 253 * 640 / 318. The upper
  // part sorts with the upper band a unit in front, both lit by the lower light.
  CBandView scene;
  scene.FaceMiddle();
  scene.Decorate(0, DecorationPlacement(15, 15, 29), kUpright, 0);
  const std::vector<CEmittedPolygon> polygons = scene.Emit(0);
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

TEST(DecorationBandTest, LowerBandUprightWhollyAboveTheMiddleHeightIsOnePicture) {
  // Its anchor row 5 rows below its bottom: standing on the middle height it ends above
  // it. Cut by top < mid alone its lower part would run upward from the middle height
  // with v past the picture's 640.
  CBandView scene;
  scene.FaceMiddle();
  scene.Decorate(0, DecorationPlacement(15, 15, 30), kLow, 0);
  const std::vector<CEmittedPolygon> polygons = scene.Emit(0);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].key.sortClass, kSortUpperBand);
  EXPECT_LT(polygons[0].vertices[2].y, 588);
  for (const RenderTexCoord& c : polygons[0].coords) {
    EXPECT_GE(c.v, 0);
    EXPECT_LE(c.v, 640);
  }
}

TEST(DecorationBandTest, UpperBandFaceCutAtTheMiddleHeight) {
  // On the west edge face on, at the middle height with its anchor row 4 on it: from
  // 213 - 12 to 213 + 85. The part above sorts and lights with the upper band; the 12
  // units below with the lower one, both 6 nearer than the edge. They meet at v 448.
  CBandView scene;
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
  EXPECT_EQ(scene.Emit(1).size(), 1u);
}

TEST(DecorationBandTest, EmptyPicturesDrawNothing) {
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
    CBandView scene;
    if (c.heading == 0) {
      scene.FaceMiddle();
    } else {
      scene.FaceWestEdge();
    }
    scene.Decorate(0, DecorationPlacement(0, 15, 10, c.turns), c.front, c.side);
    EXPECT_EQ(scene.Emit(0).size(), 0u) << c.what;
  }
}

TEST(DecorationBandTest, FlatDecorationOnlyOnACellEdge) {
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
    CBandView scene;
    scene.FaceWestEdge();
    scene.Decorate(0, DecorationPlacement(c.ix, c.iz, 10), kFront, kSide);
    const std::vector<CEmittedPolygon> polygons = scene.Emit(0);
    ASSERT_EQ(polygons.size(), c.polygons) << c.what;
    if (c.polygons == 0) continue;
    EXPECT_EQ(polygons[0].polygon.type, kPolygonFacePerspective) << c.what;
    EXPECT_EQ(polygons[0].key.farDepth, c.keyDepth) << c.what;
    EXPECT_EQ(polygons[0].key.nearDepth, c.keyDepth) << c.what;
  }
}

TEST(DecorationBandTest, PileSideViewShowsOnlyOnItsSide) {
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
    CBandView scene;
    scene.PlacePlayer(c.column, c.row, 512, 512, c.heading);
    RenderDecorationSet& set = scene.Decorate(0, DecorationPlacement(0, 15, 10, true), kFront, kSide);
    if (c.pile) set.piles[0] = AddGroundItemSet(&scene, {kItem});
    EXPECT_EQ(scene.Emit(0).size(), c.polygons) << c.what;
  }
}

}  // namespace
