/*
 * Checks the polygons the renderer emits for roof shapes and for upright panels in the upper band
 * of a cell. The tests build a small map, put objects straight into one cell, run a single emitter
 * on that cell and collect the polygons. Expected corners come from projecting cell points with
 * the same renderer after it has been prepared, so camera and expectation agree. Pictures,
 * palettes and lights differ between the bands, so a result shows which object it was taken from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderSceneObjects.h"
#include "support/RenderSceneUprights.h"

namespace {

// Headings are in 16.16 degrees, so a half turn is 180 * 65536.
constexpr uint32_t kDegree = 1u << 16;
constexpr uint16_t kLowerLight = 100;
constexpr uint16_t kUpperLight = 200;

// Roof pictures, 256 wide as the shape faces' filler reads them, and a block's face.
constexpr uint16_t kRoofA = 40;
constexpr uint16_t kRoofB = 41;
// Fills the picture slots that must not supply a roof; if it turns up in a shape polygon, the
// wrong slot was read.
constexpr uint16_t kFace = 42;
constexpr uint16_t kPaletteA = 5;
constexpr uint16_t kPaletteB = 6;

// Cell (2, 2) of an open 5 x 5 map seen from the middle of (2, 4) at heading 0: the
// cell's north edge lies 3050 deep, its south edge 2026.
struct CShapeView : CRenderScene {
  CShapeView() : CRenderScene({".....", ".....", ".....", ".....", "....."}) {
    // The tests compare emitted corners one for one with projected points, which holds only while
    // no corner is cut at the edge of the view. The highest shape here tops out at 944 + 731 =
    // 1675.
    UseTallView(this);
    PlacePlayer(2, 4, 512, 512, 0);
    Cell(2, 2).lowerLight = kLowerLight;
    Extra(2, 2).upperLight = kUpperLight;
  }
  // The scene has to be complete before this call: Prepare comes first, then the emitter fills the
  // polygon list that is collected.
  std::vector<CEmittedPolygon> Emit() {
    CRenderer& r = Prepare();
    r.EmitShapes(2, 2);
    return CollectPolygons(r);
  }
};

// The roof sits in slot 1 with its own palette; the faces in slots 0 and 2 keep palette 0, so the
// palette gives away a wrong slot as well.
RenderObjectRecord Block(uint8_t shape, uint16_t roof, uint16_t palette) {
  return SceneObject(kRenderKindBlock, shape, {{0, kFace, 0, 0, 0}, {1, roof, palette, 0, 0}, {2, kFace, 0, 0, 0}});
}
// Both slots share one palette, so only the picture tells whether the underside (slot 0) or the
// roof (slot 1) was drawn.
RenderObjectRecord ShapeObject(uint8_t shape, uint16_t underside, uint16_t roof, uint16_t palette) {
  return SceneObject(kRenderKindShape, shape, {{0, underside, palette, 0, 0}, {1, roof, palette, 0, 0}});
}

// The cases fix a precedence. An upper block decides first: with a roof it is drawn at the
// ceiling, and without one it hides the roof of a low block but not a lower shape object. Next
// comes an upper shape object, ahead of a lower shape, and then the low block's own roof. Only the
// roof on an upper block takes the cell's upper light.
TEST(ShapeEmitTest, SourceByTheFirstCaseThatApplies) {
  enum : int32_t { kNone, kFloor, kMiddle, kCeiling };
  struct CCase {
    const char* what;
    bool lowerBlock, upperBlock, lowerShape, upperShape;
    uint16_t lowerRoof, upperRoof;  // the second pictures
    int32_t base;
    uint16_t picture;
    uint16_t palette;
    uint16_t light;
    int8_t sortClass;
  };
  // Shape 48 everywhere: one quad from the north edge at 731 down to the south edge.
  const CCase cases[] = {
      {"a roof on a low block", true, false, false, false, kRoofA, 0, kMiddle, kRoofA, kPaletteA, kLowerLight,
       kSortUpperBand},
      {"a low block without a roof", true, false, false, false, 0, 0, kNone, 0, 0, 0, 0},
      {"the same under an upper shape object", true, false, false, true, 0, kRoofB, kMiddle, kRoofB, kPaletteB,
       kLowerLight, kSortUpperBand},
      {"an upper shape object over a lower one", false, false, true, true, kRoofA, kRoofB, kMiddle, kRoofB, kPaletteB,
       kLowerLight, kSortUpperBand},
      {"a lower shape object", false, false, true, false, kRoofA, 0, kFloor, kRoofA, kPaletteA, kLowerLight,
       kSortLowerRoof},
      {"a lower shape object under an upper block without a roof", false, true, true, false, kRoofA, 0, kFloor, kRoofA,
       kPaletteA, kLowerLight, kSortLowerRoof},
      {"a roof on a tall block", false, true, false, false, 0, kRoofB, kCeiling, kRoofB, kPaletteB, kUpperLight,
       kSortUpperBand},
      {"a roof on a tall block over a roofed low one", true, true, false, false, kRoofA, kRoofB, kCeiling, kRoofB,
       kPaletteB, kUpperLight, kSortUpperBand},
      {"both blocks, only the low one roofed", true, true, false, false, kRoofA, 0, kNone, 0, 0, 0, 0},
  };
  for (const CCase& c : cases) {
    CShapeView scene;
    // No case sets both a block and a shape for the same band, so each band gets at most one
    // object.
    if (c.lowerBlock) PlaceLowerObject(&scene, 2, 2, Block(48, c.lowerRoof, kPaletteA));
    // A lower shape object is drawn with its slot 0 picture, so the case's picture goes there and
    // slot 1 stays empty.
    if (c.lowerShape) PlaceLowerObject(&scene, 2, 2, ShapeObject(48, c.lowerRoof, 0, kPaletteA));
    if (c.upperBlock) PlaceUpperObject(&scene, 2, 2, Block(48, c.upperRoof, kPaletteB));
    // An upper shape object is drawn with slot 1; slot 0 holds the face picture, which must not
    // appear.
    if (c.upperShape) PlaceUpperObject(&scene, 2, 2, ShapeObject(48, kFace, c.upperRoof, kPaletteB));
    const std::vector<CEmittedPolygon> polygons = scene.Emit();
    if (c.base == kNone) {
      EXPECT_TRUE(polygons.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(polygons.size(), 1u) << c.what;
    const CEmittedPolygon& p = polygons[0];
    EXPECT_EQ(p.polygon.type, kPolygonShapeFace) << c.what;
    EXPECT_EQ(p.polygon.flags, 0) << c.what;
    EXPECT_EQ(p.polygon.pictureA, c.picture) << c.what;
    EXPECT_EQ(p.polygon.paletteA, c.palette) << c.what;
    EXPECT_EQ(p.key.sortClass, c.sortClass) << c.what;
    EXPECT_EQ(p.key.farDepth, 3050) << c.what;
    EXPECT_EQ(p.key.nearDepth, 2026) << c.what;
    // The levels lie one band of 731 apart: floor -518, middle -518 + 731 = 213, ceiling 213 + 731
    // = 944. A ramp on the floor therefore peaks at 213, and one on the middle at 944.
    const int32_t base = c.base == kFloor ? -518 : c.base == kMiddle ? 213 : 944;
    // The cell is given relative to the player's: (2, 2) seen from (2, 4) is (0, -2). The corners
    // follow the catalogue's order for shape 48, high north edge first.
    const std::vector<RenderVertex> expected = ProjectCellPoints(
        scene.renderer.get(), 0, -2, {{0, base + 731, 0}, {1024, base + 731, 0}, {1024, base, 1024}, {0, base, 1024}});
    ASSERT_EQ(p.vertices.size(), 4u) << c.what;
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(p.vertices[k].x, expected[k].x) << c.what << " " << k;
      EXPECT_EQ(p.vertices[k].y, expected[k].y) << c.what << " " << k;
      // Light is worked out per corner from its own depth, so the far and near edges are checked
      // separately.
      EXPECT_EQ(p.lights[k], DepthRuleLight(*scene.renderer, c.light, expected[k].z)) << c.what << " " << k;
    }
    // Corner 2 is the low south-east one; 4096 is the 256-wide picture in sixteenths of a pixel.
    EXPECT_EQ(p.coords[2].u, 4096) << c.what;
    EXPECT_EQ(p.coords[2].v, 4096) << c.what;
  }
}

// Each catalogue face gives one polygon, whichever way it faces: shape 15 yields four although its
// north slope turns away from the eye.
TEST(ShapeEmitTest, FacesDrawnByShapeNumber) {
  struct CCase {
    uint8_t shape;
    size_t faces;
  };
  // Numbers past the catalogue's 59, which the high byte can hold, have no faces.
  const CCase cases[] = {{0, 0}, {5, 2}, {15, 4}, {16, 0}, {31, 8}, {48, 1}, {59, 2}, {60, 0}, {128, 0}, {255, 0}};
  for (const CCase& c : cases) {
    CShapeView scene;
    PlaceLowerObject(&scene, 2, 2, ShapeObject(c.shape, kRoofA, 0, 0));
    const std::vector<CEmittedPolygon> polygons = scene.Emit();
    EXPECT_EQ(polygons.size(), c.faces) << static_cast<int>(c.shape);
    for (const CEmittedPolygon& p : polygons) EXPECT_EQ(p.key.sortClass, kSortLowerRoof);
  }
}

TEST(ShapeEmitTest, ObjectsPastTheirTableDrawNoShape) {
  CShapeView scene;
  // The table's size is the first index past its end, so this catches a bound that is off by one;
  // the upper index lies further out.
  scene.Cell(2, 2).lowerObject = static_cast<uint16_t>(scene.objects.size());
  scene.Extra(2, 2).upperObject = static_cast<uint16_t>(scene.objects.size() + 7);
  EXPECT_TRUE(scene.Emit().empty());
}

// Panels in the upper band of cell (2, 2).
constexpr uint16_t kWide = 43;    // 336 x 24
constexpr uint16_t kNarrow = 44;  // 168 x 24
// These two have one side of zero, set up in the test that uses them.
constexpr uint16_t kNoWidth = 45;
constexpr uint16_t kNoHeight = 46;

// The offset d is measured into the cell from the edge nearer the eye. With d = 1002 the panel
// stands at 1024 - 1002 = 22 when the eye is south or east of the cell, and at 1002 when it is
// north. The tops come to 213 + 73 = 286 and 213 + 146 = 359. Corners start at the top left as the
// eye sees it, so their order flips with the side and the picture is not mirrored.
TEST(ShapeEmitTest, UpperPanelStandsWhereItLooksAsWideAsTheCell) {
  struct CCase {
    const char* what;
    std::vector<std::string> map;
    int32_t playerColumn, playerRow;
    uint32_t heading;
    uint16_t picture;
    int32_t dx, dy;
    std::vector<CCellPoint> corners;
  };
  // 336 wide: d = 0 and the top 213 + 24 * 731 / 240; 168 wide: d = D = 1002 and the
  // top 213 + 24 * 731 * 336 / (168 * 240).
  const std::vector<std::string> open = {".....", ".....", ".....", ".....", "....."};
  // Upper blocks both north and south of cell (2, 2) turn the panel north-south; with a block on
  // one side only it stays east-west, as the last case shows.
  const std::vector<std::string> between = {".....", "..u..", ".....", "..u..", "....."};
  const CCase cases[] = {
      {"east-west, north of the eye, 336 wide",
       open,
       2,
       4,
       0,
       kWide,
       0,
       -2,
       {{0, 286, 1024}, {1024, 286, 1024}, {1024, 213, 1024}, {0, 213, 1024}}},
      {"east-west, north of the eye, 168 wide",
       open,
       2,
       4,
       0,
       kNarrow,
       0,
       -2,
       {{0, 359, 22}, {1024, 359, 22}, {1024, 213, 22}, {0, 213, 22}}},
      {"east-west, south of the eye",
       open,
       2,
       0,
       180 * kDegree,
       kNarrow,
       0,
       2,
       {{1024, 359, 1002}, {0, 359, 1002}, {0, 213, 1002}, {1024, 213, 1002}}},
      {"north-south between upper blocks, west of the eye",
       between,
       4,
       2,
       90 * kDegree,
       kNarrow,
       -2,
       0,
       {{22, 359, 1024}, {22, 359, 0}, {22, 213, 0}, {22, 213, 1024}}},
      {"north-south between upper blocks, east of the eye",
       between,
       0,
       2,
       270 * kDegree,
       kWide,
       2,
       0,
       {{0, 286, 0}, {0, 286, 1024}, {0, 213, 1024}, {0, 213, 0}}},
      {"upper blocks on one side only",
       {".....", "..u..", ".....", ".....", "....."},
       4,
       2,
       90 * kDegree,
       kWide,
       -2,
       0,
       {{1024, 286, 0}, {0, 286, 0}, {0, 213, 0}, {1024, 213, 0}}},
  };
  for (const CCase& c : cases) {
    CRenderScene scene(c.map);
    UseTallView(&scene);
    SetUprightPicture(&scene, kWide, 336, 24);
    SetUprightPicture(&scene, kNarrow, 168, 24);
    scene.PlacePlayer(c.playerColumn, c.playerRow, 512, 512, c.heading);
    scene.Extra(2, 2).upperLight = kUpperLight;
    PlaceUpperObject(&scene, 2, 2, SceneObject(kRenderKindUpperPanel, 0, {{0, c.picture, 0, 0, 0}}));
    CRenderer& r = scene.Prepare();
    r.EmitUpperPanel(2, 2);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), 1u) << c.what;
    const CEmittedPolygon& p = polygons[0];
    EXPECT_EQ(p.polygon.type, kPolygonFacePerspective) << c.what;
    EXPECT_EQ(p.polygon.pictureA, c.picture) << c.what;
    EXPECT_EQ(p.key.sortClass, kSortUpperBand) << c.what;
    const std::vector<RenderVertex> expected = ProjectCellPoints(&r, c.dx, c.dy, c.corners);
    // Texture coordinates are in sixteenths of a pixel: 336 gives 5376, 168 gives 2688 and the
    // height of 24 gives 384. The whole picture is stretched over the 1024 of the cell, whatever
    // its width.
    const int32_t w16 = c.picture == kWide ? 336 * 16 : 168 * 16;
    const RenderTexCoord coords[4] = {{0, 0}, {w16, 0}, {w16, 384}, {0, 384}};
    ASSERT_EQ(p.vertices.size(), 4u) << c.what;
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(p.vertices[k].x, expected[k].x) << c.what << " " << k;
      EXPECT_EQ(p.vertices[k].y, expected[k].y) << c.what << " " << k;
      EXPECT_EQ(p.vertices[k].z, expected[k].z) << c.what << " " << k;
      EXPECT_EQ(p.coords[k].u, coords[k].u) << c.what << " " << k;
      EXPECT_EQ(p.coords[k].v, coords[k].v) << c.what << " " << k;
      EXPECT_EQ(p.lights[k], DepthRuleLight(r, kUpperLight, expected[k].z)) << c.what << " " << k;
    }
  }
}

// A neighbour outside the grid does not count as an upper block, so the one to the north is not
// enough to turn the panel.
TEST(ShapeEmitTest, PanelOnTheSouthBorderRunsEastWest) {
  // Upper blocks north of it; the grid ends south of it.
  CRenderScene scene({".....", ".....", "..u..", "....."});
  UseTallView(&scene);
  SetUprightPicture(&scene, kWide, 336, 24);
  scene.PlacePlayer(2, 0, 512, 512, 180 * kDegree);
  PlaceUpperObject(&scene, 2, 3, SceneObject(kRenderKindUpperPanel, 0, {{0, kWide, 0, 0, 0}}));
  CRenderer& r = scene.Prepare();
  r.EmitUpperPanel(2, 3);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ASSERT_EQ(polygons.size(), 1u);
  const std::vector<RenderVertex> expected =
      ProjectCellPoints(&r, 0, 3, {{1024, 286, 0}, {0, 286, 0}, {0, 213, 0}, {1024, 213, 0}});
  // The horizontal positions are enough to tell the direction: a north-south panel would have both
  // top corners at the same x in the cell.
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(polygons[0].vertices[k].x, expected[k].x) << k;
}

// A width of zero must be caught before the division. A height of zero divides without trouble but
// would put the top at 213, level with the bottom. Picture 0 and picture 999, which gets no size
// here, must draw nothing either.
TEST(ShapeEmitTest, PanelPicturesWithoutPixelsDrawNothing) {
  // The offset and the top divide by the picture's width.
  for (uint16_t picture : {kNoWidth, kNoHeight, uint16_t{0}, uint16_t{999}}) {
    CRenderScene scene({".....", ".....", ".....", ".....", "....."});
    SetUprightPicture(&scene, kNoWidth, 0, 24);
    SetUprightPicture(&scene, kNoHeight, 336, 0);
    scene.PlacePlayer(2, 4, 512, 512, 0);
    PlaceUpperObject(&scene, 2, 2, SceneObject(kRenderKindUpperPanel, 0, {{0, picture, 0, 0, 0}}));
    CRenderer& r = scene.Prepare();
    r.EmitUpperPanel(2, 2);
    EXPECT_EQ(r.GetPolygons().count, 0) << picture;
  }
}

}  // namespace
