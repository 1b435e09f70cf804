#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderSceneUprights.h"

namespace {

// Five open cells a side, the player in the middle of (2, 4) looking north: with the
// 480 x 320 view D = 1002, the eye 490 behind the player at (2560, 5098), S = 217755648
// and the biases (-3840, -1146). The middle of cell (2, 2) lies 2538 deep, straight
// ahead (screen x 3840); there the floor is screen row 2502, the middle height row 588,
// and the scale 510 with addend 0, 770 with addend 512.
struct CUprightView : CRenderScene {
  CUprightView() : CRenderScene({".....", ".....", ".....", ".....", "....."}) {
    PlacePlayer(2, 4, 512, 512, 0);
    SetUprightPicture(this, kTall, 40, 300, 10);
    SetUprightPicture(this, kSquare, 40, 40, 0);
    SetUprightPicture(this, kHanging, 40, 100, 20);
    SetUprightPicture(this, kSmall, 20, 20, 0);
    SetUprightPicture(this, kEmpty, 0, 20, 0);
  }
  static constexpr uint16_t kTall = 20;
  static constexpr uint16_t kSquare = 21;
  static constexpr uint16_t kHanging = 22;
  static constexpr uint16_t kSmall = 23;
  static constexpr uint16_t kEmpty = 24;
};

// A screen rectangle with its v range, sort class and depth.
struct CRect {
  int32_t left, top, right, bottom;
  int32_t v0, v1;
  int8_t sortClass;
  int32_t depth;
};

void ExpectRects(const std::vector<CEmittedPolygon>& polygons, const std::vector<CRect>& rects, int32_t u0,
                 int32_t u1, const char* what) {
  ASSERT_EQ(polygons.size(), rects.size()) << what;
  for (size_t i = 0; i < rects.size(); ++i) {
    const CEmittedPolygon& p = polygons[i];
    const CRect& r = rects[i];
    ASSERT_EQ(p.vertices.size(), 4u) << what << " " << i;
    EXPECT_EQ(p.polygon.type, kPolygonUpright) << what;
    EXPECT_EQ(p.key.sortClass, r.sortClass) << what << " " << i;
    EXPECT_EQ(p.key.farDepth, r.depth) << what << " " << i;
    EXPECT_EQ(p.key.nearDepth, r.depth) << what << " " << i;
    const RenderVertex corners[4] = {
        {r.left, r.top, r.depth}, {r.right, r.top, r.depth}, {r.right, r.bottom, r.depth}, {r.left, r.bottom, r.depth}};
    const RenderTexCoord coords[4] = {{u0, r.v0}, {u1, r.v0}, {u1, r.v1}, {u0, r.v1}};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(p.vertices[k].x, corners[k].x) << what << " " << i << " vertex " << k;
      EXPECT_EQ(p.vertices[k].y, corners[k].y) << what << " " << i << " vertex " << k;
      EXPECT_EQ(p.vertices[k].z, corners[k].z) << what << " " << i << " vertex " << k;
      EXPECT_EQ(p.coords[k].u, coords[k].u) << what << " " << i << " vertex " << k;
      EXPECT_EQ(p.coords[k].v, coords[k].v) << what << " " << i << " vertex " << k;
    }
  }
}

TEST(UprightPictureTest, CutAtTheMiddleHeight) {
  struct CCase {
    const char* what;
    uint16_t picture;
    int32_t height;
    int32_t addend;
    bool topAnchored;
    bool unsplit;
    CRect placed;
    std::vector<CRect> rects;
  };
  const CCase cases[] = {
      // 300 rows, row 10 from the bottom on the floor: rows 2502 - (290 * 510 >> 6) to
      // 2502 + (10 * 510 >> 6); the lower part's v at the cut is 396 * 4800 / 2389.
      {"standing on the floor across the middle height", CUprightView::kTall, -518, 0, false, false,
       {3681, 192, 3999, 2581, 0, 0, 0, 2538},
       {{3681, 588, 3999, 2581, 795, 4800, kSortLowerBand, 2538}, {3681, 192, 3999, 588, 0, 795, kSortUpperBand, 2538}}},
      {"the same unsplit", CUprightView::kTall, -518, 0, false, true, {3681, 192, 3999, 2581, 0, 0, 0, 2538},
       {{3681, 192, 3999, 2581, 0, 4800, kSortLowerBand, 2538}}},
      // Standing on the middle height: its bottom is the cut's row.
      {"wholly above the middle height", CUprightView::kSquare, 213, 0, false, false,
       {3681, 270, 3999, 588, 0, 0, 0, 2538}, {{3681, 270, 3999, 588, 0, 640, kSortUpperBand, 2538}}},
      {"the same unsplit", CUprightView::kSquare, 213, 0, false, true, {3681, 270, 3999, 588, 0, 0, 0, 2538},
       {{3681, 270, 3999, 588, 0, 640, kSortLowerBand, 2538}}},
      // Hung from the middle height by row 20 from its top, scale 770: rows
      // 588 - (20 * 770 >> 6) to 588 + (80 * 770 >> 6), v at the cut 240 * 1600 / 1202.
      {"hanging from the middle height", CUprightView::kHanging, 213, 512, true, false,
       {3600, 348, 4081, 1550, 0, 0, 0, 2538},
       {{3600, 588, 4081, 1550, 319, 1600, kSortLowerBand, 2538}, {3600, 348, 4081, 588, 0, 319, kSortUpperBand, 2538}}},
      {"hanging unsplit, as under an upper block", CUprightView::kHanging, 213, 512, true, true,
       {3600, 348, 4081, 1550, 0, 0, 0, 2538}, {{3600, 348, 4081, 1550, 0, 1600, kSortLowerBand, 2538}}},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    CRenderer& r = scene.Prepare();
    CRenderer::CUprightPlacement placed{};
    ASSERT_TRUE(r.EmitUprightPicture(0, -2, 512, c.height, 512, c.addend, c.topAnchored, false, c.unsplit, c.picture,
                                     0, 200, &placed))
        << c.what;
    EXPECT_EQ(placed.depth, c.placed.depth) << c.what;
    EXPECT_EQ(placed.scale, c.addend == 0 ? 510 : 770) << c.what;
    EXPECT_EQ(placed.left, c.placed.left) << c.what;
    EXPECT_EQ(placed.top, c.placed.top) << c.what;
    EXPECT_EQ(placed.right, c.placed.right) << c.what;
    EXPECT_EQ(placed.bottom, c.placed.bottom) << c.what;
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ExpectRects(polygons, c.rects, 0, 640, c.what);
    for (const CEmittedPolygon& p : polygons) {
      EXPECT_EQ(p.polygon.pictureA, c.picture) << c.what;
      EXPECT_EQ(p.polygon.flags, 0) << c.what;
    }
  }
}

TEST(UprightPictureTest, DepthRangeIsOpenAtBothEnds) {
  struct CCase {
    const char* what;
    int32_t dy;
    int32_t z;
    bool drawn;
  };
  // The eye is at y = 5098 in cell row 4; the far distance is 9193.
  const CCase cases[] = {
      {"exactly at the near distance", 0, 490, false},
      {"one unit beyond it", 0, 489, true},
      {"exactly at the far distance", -8, 1, false},
      {"one unit nearer", -8, 2, true},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    CRenderer& r = scene.Prepare();
    CRenderer::CUprightPlacement placed{};
    EXPECT_EQ(r.EmitUprightPicture(0, c.dy, 512, 0, c.z, 0, false, false, false, CUprightView::kSmall, 0, 200, &placed),
              c.drawn)
        << c.what;
    EXPECT_EQ(r.GetPolygons().count, c.drawn ? 1 : 0) << c.what;
  }
}

TEST(UprightPictureTest, GlowAndPicturesThatDoNotResolve) {
  CUprightView scene;
  CRenderer& r = scene.Prepare();
  CRenderer::CUprightPlacement placed{};
  ASSERT_TRUE(r.EmitUprightPicture(0, -2, 512, 213, 512, 0, false, true, false, CUprightView::kSquare, 0, 200, &placed));
  ASSERT_EQ(r.GetPolygons().count, 1);
  EXPECT_EQ(r.GetPolygons().polygons[0].flags, kPolygonBlendWhite);

  // Placed, so that what hangs on it can be, but nothing of its own is drawn.
  for (uint16_t picture : {uint16_t{0}, CUprightView::kEmpty, uint16_t{999}}) {
    r.ResetPolygons();
    EXPECT_TRUE(r.EmitUprightPicture(0, -2, 512, 213, 512, 0, false, false, false, picture, 0, 200, &placed));
    EXPECT_EQ(placed.left, 3840) << picture;
    EXPECT_EQ(placed.right, 3840) << picture;
    EXPECT_EQ(r.GetPolygons().count, 0) << picture;
  }
}

TEST(UprightPictureTest, AttachedPictureHangsFromTheBaseCorner) {
  CUprightView scene;
  CRenderer& r = scene.Prepare();
  // From (3600, 348) at scale 770, offset (10, 30) base pixels, 20 x 20: columns
  // 3600 + (10 * 770 >> 6) to 3600 + (30 * 770 >> 6), rows 348 + (30 * 770 >> 6) to
  // 348 + (50 * 770 >> 6), all below the middle height's row 588 at depth 2537.
  r.EmitAttachedPicture(3600, 348, 10, 30, 770, 2537, true, false, CUprightView::kSmall, 0, 200);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ExpectRects(polygons, {{3720, 708, 3960, 949, 0, 320, kSortLowerBand, 2537}}, 0, 320, "attached");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].polygon.flags, kPolygonBlendWhite);

  // Moved up across the middle height it is cut like any upright.
  r.ResetPolygons();
  r.EmitAttachedPicture(3600, 348, 10, 10, 770, 2537, false, false, CUprightView::kSmall, 0, 200);
  EXPECT_EQ(CollectPolygons(r).size(), 2u);
  r.ResetPolygons();
  r.EmitAttachedPicture(3600, 348, 10, 10, 770, 2537, false, true, CUprightView::kSmall, 0, 200);
  EXPECT_EQ(CollectPolygons(r).size(), 1u);
}

}  // namespace
