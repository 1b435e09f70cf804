/*
 * Checks which polygon is filled first, which ones occlusion leaves out, and how picture ids turn
 * into texture references. The occlusion cases place rectangles straight on screen: Add stages,
 * clips and appends one, Occlude sorts, resolves and culls the list, and Visible reads the
 * resulting flag. Polygon numbers are handed out before sorting and used after it, so the tests
 * rely on sorting leaving the polygon records where they are. Pictures and palettes added to a
 * scene need another Setup before they are used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media/render/PipelineFixture.h"
#include "support/PictureRecords.h"

namespace {

// Only the sign of a comparison is compared, so the comparator may return a value of any size.
int32_t Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The expected fill order by class is 0, 6, 1, 2, 5, with 3 and 4 last. Classes 3 and 4 are
// ordered between themselves by depth, like polygons of one class: the larger far depth goes
// first, then the larger near depth.
TEST(FrameCompositionTest, ComparatorClassOrderAndDepthCases) {
  struct Case {
    const char* what;
    PolygonSortKey a;
    PolygonSortKey b;
    int32_t sign;  // negative: a is filled first
  };
  // The class comes first here but fourth in the record; the two fields left at 0 play no part in
  // the cases.
  auto key = [](int8_t sortClass, int32_t farDepth, int32_t nearDepth) {
    return PolygonSortKey{farDepth, nearDepth, 0, sortClass, 0};
  };
  // The class cases give the polygon filled first the smaller depths. Depth alone, farthest first,
  // would put 9000 before 100, so these signs can only come from the class.
  const Case cases[] = {
      {"backdrop before a ceiling", key(0, 100, 100), key(6, 9000, 9000), -1},
      {"backdrop against backdrop", key(0, 100, 100), key(0, 9000, 9000), 0},
      {"ceiling before a pit", key(6, 100, 100), key(1, 9000, 9000), -1},
      {"pit before a floor", key(1, 100, 100), key(2, 9000, 9000), -1},
      {"floor before the upper band", key(2, 100, 100), key(5, 9000, 9000), -1},
      {"upper band before the lower band", key(5, 100, 100), key(3, 9000, 9000), -1},
      {"upper band before a lower roof", key(5, 100, 100), key(4, 9000, 9000), -1},
      {"lower band after a floor", key(3, 9000, 9000), key(2, 100, 100), 1},
      {"a class outside 0 to 6 equals everything", key(7, 100, 100), key(0, 9000, 9000), 0},
      {"a negative class equals everything", key(-1, 100, 100), key(3, 9000, 9000), 0},
      {"far depth 5000 before 4000", key(3, 5000, 100), key(3, 4000, 3000), -1},
      {"equal far depths: the larger near depth first", key(2, 5000, 100), key(2, 5000, 200), 1},
      {"equal depths compare equal", key(5, 5000, 200), key(5, 5000, 200), 0},
      {"3 at one depth after a 4 of the same near depth", key(3, 2000, 2000), key(4, 2500, 2000), 1},
      {"the same seen from the 4", key(4, 2500, 2000), key(3, 2000, 2000), -1},
      {"3 reaching deeper before the 4", key(3, 2100, 2000), key(4, 2000, 2000), -1},
      {"3 and 4 of different near depths by depth", key(3, 3000, 1000), key(4, 3500, 1200), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Sign(ComparePolygonKeys(&c.a, &c.b)), c.sign) << c.what;
}

// Polygons placed straight on screen, in pixels, for the occlusion cases.
struct COcclusionScene : CPipelineView {
  // Add uses this picture unless it is given another, so that its polygons resolve and can hide
  // things.
  uint16_t wall = kScenePictureWall;

  explicit COcclusionScene(int32_t width = 380) {
    SetView(0, 0, width, 320);
    Setup();
  }
  // A rectangle from (x0, y0) to (x1, y1) at one depth; returns its polygon number.
  int32_t Add(uint8_t type, int8_t sortClass, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t depth,
              uint16_t picture = 0) {
    // The slot is cleared first, so nothing from an earlier polygon carries over. Picture id 0
    // means the default wall here, so a polygon that really has id 0 cannot be made through Add.
    R().NextPolygon() = RenderPolygon();
    R().NextPolygon().pictureA = picture ? picture : wall;
    R().NextPolygon().pictureB = picture ? picture : wall;
    // Screen positions are in sixteenths of a pixel: pixel 100 is staged as 1600.
    Staged({{16 * x0, 16 * y0, depth}, {16 * x1, 16 * y0, depth}, {16 * x1, 16 * y1, depth}, {16 * x0, 16 * y1, depth}},
           {{0, 0}, {256, 0}, {256, 256}, {0, 256}});
    // A rectangle inside the view keeps its four corners. Another count would mean that the test's
    // polygon is no longer the rectangle it asked for.
    const int32_t n = R().ClipScreenPolygon(4);
    EXPECT_EQ(n, 4);
    // Read before AddPolygon, when the count is still the index the new polygon will get.
    const int32_t index = R().GetPolygons().count;
    R().AddPolygon(n, type, 256, sortClass);
    return index;
  }
  // Resolving has to come before occlusion, because a wall whose picture fails to resolve must not
  // hide anything.
  void Occlude() {
    R().SortPolygons();
    R().ResolvePolygons();
    R().RunOcclusion();
  }
  bool Visible(int32_t polygon) const {
    return (renderer->GetPolygons().polygons[static_cast<size_t>(polygon)].flags & kPolygonVisible) != 0;
  }
};

TEST(FrameCompositionTest, FloorInsideAWallSpanAndOnePixelAboveIt) {
  struct Case {
    const char* what;
    int32_t floorTop;
    bool visible;
  };
  // The floor spans columns 120 to 180 and ends at row 180, well within the wall's 100 to 200 both
  // ways, so only its top row decides. Row 100 is still covered; at 99 a single uncovered row is
  // enough to show the whole floor.
  const Case cases[] = {
      {"inside the wall's span: not filled", 120, false},
      {"on the wall's top row: not filled", 100, false},
      {"one pixel above the wall's top row: filled", 99, true},
  };
  for (const Case& c : cases) {
    COcclusionScene f;
    const int32_t wall = f.Add(kPolygonWall, kSortLowerBand, 100, 100, 200, 200, 1000);
    const int32_t floor = f.Add(kPolygonFloor, kSortFloor, 120, c.floorTop, 180, 180, 3000);
    f.Occlude();
    EXPECT_TRUE(f.Visible(wall)) << c.what;
    EXPECT_EQ(f.Visible(floor), c.visible) << c.what;
  }
}

TEST(FrameCompositionTest, UpperFaceMergesOntoTheLowerFace) {
  struct Case {
    const char* what;
    int32_t upperBottom;
    int32_t spans;
    bool ceilingVisible;
  };
  // The ceiling runs from row 60 to 190, across the seam at row 100. Neither face covers that
  // range alone (50 to 100 and 100 to 200), so it is hidden only when both have become one span
  // from 50 to 200.
  const Case cases[] = {
      {"exactly above: one full-height occluder", 100, 1, false},
      {"a pixel short: two occluders, a ceiling across both shows", 99, 2, true},
  };
  for (const Case& c : cases) {
    COcclusionScene f;
    const int32_t lower = f.Add(kPolygonWall, kSortLowerBand, 100, 100, 200, 200, 1000);
    const int32_t upper = f.Add(kPolygonWall, kSortUpperBand, 100, 50, 200, c.upperBottom, 1000);
    const int32_t ceiling = f.Add(kPolygonPlane, kSortCeiling, 120, 60, 180, 190, 2000);
    f.Occlude();
    EXPECT_TRUE(f.Visible(lower)) << c.what;
    EXPECT_TRUE(f.Visible(upper)) << c.what;
    EXPECT_EQ(f.R().GetOcclusion().spanCount, c.spans) << c.what;
    EXPECT_EQ(f.Visible(ceiling), c.ceilingVisible) << c.what;
    // The merged span has taken over the top of the upper face, row 50, in whole pixels.
    if (c.spans == 1) {
      EXPECT_EQ(f.R().GetOcclusion().spans[0].topLeft, 50) << c.what;
    }
  }
}

TEST(FrameCompositionTest, WallBehindANearerWallIsHiddenAndOnePokingOutIsNot) {
  COcclusionScene f;
  const int32_t nearWall = f.Add(kPolygonWall, kSortLowerBand, 100, 100, 200, 200, 1000);
  const int32_t hidden = f.Add(kPolygonWall, kSortLowerBand, 120, 120, 180, 180, 2000);
  // Columns 200 to 260 stick out past the near wall, so this one is seen and takes the second
  // span. The hidden wall takes none, which is why the count below is 2.
  const int32_t pokes = f.Add(kPolygonWall, kSortLowerBand, 150, 120, 260, 180, 3000);
  f.Occlude();
  EXPECT_TRUE(f.Visible(nearWall));
  EXPECT_FALSE(f.Visible(hidden));
  EXPECT_TRUE(f.Visible(pokes));
  EXPECT_EQ(f.R().GetOcclusion().spanCount, 2);
}

// With every span taken a wall is tested instead of registered: it is drawn when seen,
// and what it would have hidden is drawn too (and painted over by it).
TEST(FrameCompositionTest, FullSpanTableTestsWallsInsteadOfRegisteringThem) {
  // Spans go to the nearest walls first. Limit 1 leaves a span only for the wall at depth 1000,
  // limit 2 adds the one at 1100, and 50 holds all three.
  for (const int32_t limit : {1, 2, 50}) {
    COcclusionScene f;
    f.R().SetOccluderSpanLimit(limit);
    const int32_t first = f.Add(kPolygonWall, kSortLowerBand, 10, 100, 60, 200, 1000);
    const int32_t second = f.Add(kPolygonWall, kSortLowerBand, 100, 100, 200, 200, 1100);
    const int32_t third = f.Add(kPolygonWall, kSortLowerBand, 250, 100, 300, 200, 1200);
    const int32_t behindSecond = f.Add(kPolygonFloor, kSortFloor, 120, 120, 180, 180, 3000);
    const int32_t behindThird = f.Add(kPolygonWall, kSortLowerBand, 260, 120, 290, 180, 4000);
    f.Occlude();
    EXPECT_TRUE(f.Visible(first)) << limit;
    EXPECT_TRUE(f.Visible(second)) << limit;
    EXPECT_TRUE(f.Visible(third)) << limit;
    // The wall behind the third never adds a fourth span: it is hidden when the limit is 50, and
    // finds the table full when it is 1 or 2.
    EXPECT_EQ(f.R().GetOcclusion().spanCount, std::min(limit, 3)) << limit;
    EXPECT_EQ(f.Visible(behindSecond), limit < 2) << limit;
    EXPECT_EQ(f.Visible(behindThird), limit < 3) << limit;
  }
}

// A view wider than 800 columns.
TEST(FrameCompositionTest, ColumnTablesCoverTheWholeView) {
  COcclusionScene f(1000);
  // 1000 columns of 16 sixteenths each.
  ASSERT_EQ(f.R().GetCamera().rightEdge, 16000);
  const int32_t wall = f.Add(kPolygonWall, kSortLowerBand, 850, 100, 990, 200, 1000);
  const int32_t floor = f.Add(kPolygonFloor, kSortFloor, 900, 120, 980, 180, 3000);
  const int32_t upper = f.Add(kPolygonWall, kSortUpperBand, 700, 50, 1000, 90, 1000);
  f.Occlude();
  EXPECT_TRUE(f.Visible(wall));
  EXPECT_FALSE(f.Visible(floor));
  EXPECT_TRUE(f.Visible(upper));
  EXPECT_EQ(f.R().GetOcclusion().lowerColumns.size(), 1000u);
  // Each column entry holds the number of the span covering it. The wall ends at 990, exclusive,
  // so 989 is its last column. The upper face ends at row 90, short of the wall's top at 100, so
  // it gets span 1 of its own.
  EXPECT_EQ(f.R().GetOcclusion().lowerColumns[989], 0);
  EXPECT_EQ(f.R().GetOcclusion().upperColumns[999], 1);
}

TEST(FrameCompositionTest, OcclusionOffShowsEveryResolvedPolygon) {
  COcclusionScene f;
  // The floor lies where the wall would hide it if occlusion were on.
  f.R().SetOcclusion(false);
  const int32_t wall = f.Add(kPolygonWall, kSortLowerBand, 100, 100, 200, 200, 1000);
  const int32_t floor = f.Add(kPolygonFloor, kSortFloor, 120, 120, 180, 180, 3000);
  f.Occlude();
  EXPECT_TRUE(f.Visible(wall));
  EXPECT_TRUE(f.Visible(floor));
}

// A wall whose picture cannot be resolved is neither filled nor an occluder, so what
// lies behind it stays visible. Picture ids past the scene's: an empty slot, a one-bit
// mask, PAL indices up to 200 with 16 colours, PAL where the wall is VQ16; then the end
// of the table.
TEST(FrameCompositionTest, UnresolvedWallIsNeitherFilledNorAnOccluder) {
  struct Case {
    const char* what;
    uint8_t type;
    uint16_t pictureA;
    uint16_t pictureB;
    uint16_t paletteA;
    uint8_t flags;
  };
  // Ids follow on from the scene's own pictures. kPastTable has to stay one past the last id
  // filled below, which the assertion on pictureCount checks.
  constexpr uint16_t kEmpty = kScenePictureCount;
  constexpr uint16_t kMask = kEmpty + 1;
  constexpr uint16_t kShortPalette = kEmpty + 2;
  constexpr uint16_t kOtherEncoding = kEmpty + 3;
  constexpr uint16_t kPastTable = kEmpty + 4;
  // Where the decoration or the held picture is at fault, pictureA is a valid wall picture, so the
  // failure cannot come from it.
  const Case cases[] = {
      {"picture id 0", kPolygonWall, 0, 0, 0, 0},
      {"an id past the table", kPolygonWall, kPastTable, 0, 0, 0},
      {"an empty slot", kPolygonWall, kEmpty, 0, 0, 0},
      {"a palette id past the palette table", kPolygonWall, kScenePictureWall, 0, 3, 0},
      {"a one-bit mask as a wall picture", kPolygonWall, kMask, 0, 0, 0},
      {"PAL indices past the picture's colours", kPolygonWall, kShortPalette, 0, 0, 0},
      {"a decoration the wall filler refuses", kPolygonWallDecorated, kScenePictureWall, kOtherEncoding, 0, 0},
      {"a decoration id past the table", kPolygonWallDecorated, kScenePictureWall, kPastTable, 0, 0},
      {"a missing held picture", kPolygonUpright, kScenePictureWall, 0, 0, kPolygonHeldPicture1},
  };
  for (const Case& c : cases) {
    COcclusionScene f;
    f.SetPicture(kEmpty, {});
    f.SetPicture(kMask, MaskRecordBytes(16, 16, [](int32_t, int32_t) { return true; }));
    f.SetPicture(kShortPalette,
                 PalRecordBytes(16, 16, [](int32_t, int32_t) { return 200; }, std::vector<uint16_t>(16, 1)));
    f.SetPicture(kOtherEncoding, PalRecordBytes(48, 32, [](int32_t, int32_t) { return 1; }, std::vector<uint16_t>(4, 1)));
    // The constructor has already run Setup once, before these pictures were added.
    f.Setup();
    ASSERT_EQ(f.view.pictureCount, kPastTable);

    // Built by hand because Add would replace id 0 with the wall picture and takes neither flags
    // nor separate pictures. The corners are those of Add's rectangle from 100 to 200.
    RenderPolygon& p = f.R().NextPolygon();
    p = RenderPolygon();
    p.flags = c.flags;
    p.pictureA = c.pictureA;
    p.pictureB = c.pictureB;
    p.paletteA = c.paletteA;
    f.Staged({{1600, 1600, 1000}, {3200, 1600, 1000}, {3200, 3200, 1000}, {1600, 3200, 1000}},
             {{0, 0}, {256, 0}, {256, 256}, {0, 256}});
    ASSERT_EQ(f.R().ClipScreenPolygon(4), 4);
    const int32_t wall = f.R().GetPolygons().count;
    f.R().AddPolygon(4, c.type, 256, kSortLowerBand);
    const int32_t floor = f.Add(kPolygonFloor, kSortFloor, 120, 120, 180, 180, 3000);
    f.Occlude();
    EXPECT_FALSE(f.Visible(wall)) << c.what;
    EXPECT_TRUE(f.Visible(floor)) << c.what;
  }
  // The same wall with its own picture hides the floor.
  COcclusionScene f;
  // Add sets the decoration to the wall picture as well, so both pictures resolve. This shows that
  // the floor above stayed visible because of the pictures and not the placement.
  f.Add(kPolygonWallDecorated, kSortLowerBand, 100, 100, 200, 200, 1000);
  const int32_t floor = f.Add(kPolygonFloor, kSortFloor, 120, 120, 180, 180, 3000);
  f.Occlude();
  EXPECT_FALSE(f.Visible(floor));
}

TEST(FrameCompositionTest, ResolvingPictures) {
  COcclusionScene f;
  // 6 x 6 VQ8 with the picture's own colours: 8 + 9 codes + 1 pad byte = 18.
  const uint16_t vq = kScenePictureCount;
  // 6 x 6 pixels make 3 x 3 blocks of 2 x 2, and x + 3 * y numbers them 0 to 8, one for each of
  // the nine quads.
  f.SetPicture(vq, BlockRecordBytes(1, 6, 6, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x + 3 * y); },
                                    std::vector<ColourQuad>(9, ColourQuad{1, 2, 3, 4})));
  // Filling slot 2 leaves slot 1 empty but inside the table, for the failing call below. Nine
  // quads of four colours need 36 entries, so 40 are enough.
  f.SetColourTable(2, std::vector<uint16_t>(40, 0));
  f.Setup();
  const CPicture* record = f.pictureObjects[vq].get();
  CTextureRef texture;
  ASSERT_TRUE(f.R().ResolvePicture(vq, 0, &texture));
  EXPECT_EQ(texture.encoding, 1);
  EXPECT_EQ(texture.width, 6);
  EXPECT_EQ(texture.height, 6);
  // Comparing addresses shows that the reference points into the record itself, so it is valid
  // only as long as the scene keeps the picture.
  EXPECT_EQ(static_cast<const void*>(texture.colours), static_cast<const void*>(record->m_record + 18));
  EXPECT_EQ(texture.pixels, static_cast<const void*>(record->m_record + 8));

  // A palette takes the place of the picture's own colours.
  ASSERT_TRUE(f.R().ResolvePicture(vq, 2, &texture));
  EXPECT_EQ(texture.colours, f.paletteObjects[2]->m_colours);
  EXPECT_FALSE(f.R().ResolvePicture(vq, 1, &texture));  // an empty palette slot
  // The reference still held the pixels of the previous call, so a failed resolve has to clear it.
  EXPECT_EQ(texture.pixels, nullptr);

  CMaskRef mask;
  EXPECT_FALSE(f.R().ResolveMask(vq, &mask));  // not a one-bit picture
  // A held picture is passed as an object, not an id, and a null one is refused.
  EXPECT_FALSE(f.R().ResolveHeldPicture(nullptr, &texture));
  EXPECT_TRUE(f.R().ResolveHeldPicture(record, &texture));
}

}  // namespace
