#include <cstdint>
#include <string>
#include <vector>

#include "UprightFixture.h"

namespace {

TEST(UprightPictureTest, CutAtTheMiddleHeight) {
  struct CCase {
    const char* what;
    uint16_t picture;
    int32_t height;
    int32_t addend;
    bool topAnchored;
    bool unsplit;
    int32_t placed[4];  // left, top, right, bottom
    std::vector<CUprightRect> rects;
  };
  const CCase cases[] = {
      // 300 rows, row 10 from the bottom on the floor: rows 2502 - (290 * 510 >> 6) to
      // 2502 + (10 * 510 >> 6); the lower part's v at the cut is 396 * 4800 / 2389.
      {"standing on the floor across the middle height",
       CUprightView::kTall,
       -518,
       0,
       false,
       false,
       {3681, 192, 3999, 2581},
       {{3681, 588, 3999, 2581, 0, 640, 795, 4800, kSortLowerBand, 2538, 0, CUprightView::kTall},
        {3681, 192, 3999, 588, 0, 640, 0, 795, kSortUpperBand, 2538, 0, CUprightView::kTall}}},
      {"the same unsplit",
       CUprightView::kTall,
       -518,
       0,
       false,
       true,
       {3681, 192, 3999, 2581},
       {{3681, 192, 3999, 2581, 0, 640, 0, 4800, kSortLowerBand, 2538, 0, CUprightView::kTall}}},
      // Standing on the middle height: its bottom is the cut's row.
      {"wholly above the middle height",
       CUprightView::kSquare,
       213,
       0,
       false,
       false,
       {3681, 270, 3999, 588},
       {{3681, 270, 3999, 588, 0, 640, 0, 640, kSortUpperBand, 2538, 0, CUprightView::kSquare}}},
      {"the same unsplit",
       CUprightView::kSquare,
       213,
       0,
       false,
       true,
       {3681, 270, 3999, 588},
       {{3681, 270, 3999, 588, 0, 640, 0, 640, kSortLowerBand, 2538, 0, CUprightView::kSquare}}},
      // Hung from the middle height by row 20 from its top, scale 770: rows
      // 588 - (20 * 770 >> 6) to 588 + (80 * 770 >> 6), v at the cut 240 * 1600 / 1202.
      {"hanging from the middle height",
       CUprightView::kHanging,
       213,
       512,
       true,
       false,
       {3600, 348, 4081, 1550},
       {{3600, 588, 4081, 1550, 0, 640, 319, 1600, kSortLowerBand, 2538, 0, CUprightView::kHanging},
        {3600, 348, 4081, 588, 0, 640, 0, 319, kSortUpperBand, 2538, 0, CUprightView::kHanging}}},
      {"hanging unsplit, as under an upper block",
       CUprightView::kHanging,
       213,
       512,
       true,
       true,
       {3600, 348, 4081, 1550},
       {{3600, 348, 4081, 1550, 0, 640, 0, 1600, kSortLowerBand, 2538, 0, CUprightView::kHanging}}},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    CRenderer& r = scene.Prepare();
    CRenderer::CUprightPlacement placed{};
    ASSERT_TRUE(r.EmitUprightPicture(0, -2, 512, c.height, 512, c.addend, c.topAnchored, false, c.unsplit, c.picture, 0,
                                     200, &placed))
        << c.what;
    EXPECT_EQ(placed.depth, 2538) << c.what;
    EXPECT_EQ(placed.scale, c.addend == 0 ? 510 : 770) << c.what;
    EXPECT_EQ(placed.left, c.placed[0]) << c.what;
    EXPECT_EQ(placed.top, c.placed[1]) << c.what;
    EXPECT_EQ(placed.right, c.placed[2]) << c.what;
    EXPECT_EQ(placed.bottom, c.placed[3]) << c.what;
    ExpectUprightRects(CollectPolygons(r), c.rects, c.what);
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
  ASSERT_TRUE(
      r.EmitUprightPicture(0, -2, 512, 213, 512, 0, false, true, false, CUprightView::kSquare, 0, 200, &placed));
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
  ExpectUprightRects(
      polygons,
      {{3720, 708, 3960, 949, 0, 320, 0, 320, kSortLowerBand, 2537, kPolygonBlendWhite, CUprightView::kSmall}},
      "attached");

  // Moved up across the middle height it is cut like any upright.
  r.ResetPolygons();
  r.EmitAttachedPicture(3600, 348, 10, 10, 770, 2537, false, false, CUprightView::kSmall, 0, 200);
  EXPECT_EQ(CollectPolygons(r).size(), 2u);
  r.ResetPolygons();
  r.EmitAttachedPicture(3600, 348, 10, 10, 770, 2537, false, true, CUprightView::kSmall, 0, 200);
  EXPECT_EQ(CollectPolygons(r).size(), 1u);
}

}  // namespace
