/*
 * Tests the polygons the renderer emits for the lower object of a single cell, by render kind. A
 * test fills a CObjectView with a player, lights and an object record, then calls Emit, which
 * prepares the renderer, draws that one cell and hands back the polygons. Expected results come in
 * two ways: a second scene calls the picture emitters directly and SamePolygons compares both
 * lists, or points inside the cell are projected through the same renderer and matched with the
 * vertices. The scene must be complete before Emit, because preparation happens inside it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderSceneObjects.h"
#include "support/RenderSceneUprights.h"

namespace {

// Headings are degrees in 16.16 fixed point, so kDegree / 2 adds half a degree; the pillar test
// uses that to see how fractions are rounded.
constexpr uint32_t kDegree = 1u << 16;
// Written to the cell under test and then expected in the polygons, which shows that the light
// comes from the cell's lower light.
constexpr uint16_t kLight = 170;

constexpr uint16_t kPicture = 60;   // 48 x 96, anchor row 6
constexpr uint16_t kSmall = 61;     // 16 x 16
// 336 pixels span a whole cell of 1024 units and 240 rows a level of 731, so this picture covers
// the cell's width and half its level.
constexpr uint16_t kScreen = 62;    // 336 x 120
constexpr uint16_t kGate = 63;      // 168 x 120, anchor row 10
constexpr uint16_t kGateSub = 64;   // 24 x 24
constexpr uint16_t kNoWidth = 65;   // 0 x 120
constexpr uint16_t kNoHeight = 66;  // 168 x 0

// Scene with the test pictures registered. The default map is nine by nine open cells, which
// leaves room to view cell (4, 4) from every side.
struct CObjectView : CRenderScene {
  explicit CObjectView(const std::vector<std::string>& map = std::vector<std::string>(9, "........."))
      : CRenderScene(map) {
    UseTallView(this);
    SetUprightPicture(this, kPicture, 48, 96, 6);
    SetUprightPicture(this, kSmall, 16, 16);
    SetUprightPicture(this, kScreen, 336, 120);
    SetUprightPicture(this, kGate, 168, 120, 10);
    SetUprightPicture(this, kGateSub, 24, 24);
    SetUprightPicture(this, kNoWidth, 0, 120);
    SetUprightPicture(this, kNoHeight, 168, 0);
  }
  // Prepares on each call, so a test may change the scene or an object record and call it again to
  // draw the new state.
  std::vector<CEmittedPolygon> Emit(int32_t column, int32_t row) {
    CRenderer& r = Prepare();
    r.EmitLowerObject(column, row);
    return CollectPolygons(r);
  }
  // Gives the cell relative to the eye's cell, the form ProjectCellPoints takes: for cell (4, 4)
  // seen from (4, 7) it is (0, -3). The tests call it after Emit, when the camera belongs to the
  // view just drawn.
  CViewCorner Offset(int32_t column, int32_t row) const {
    const CCameraState& camera = renderer->GetCamera();
    return {column - camera.eyeCell.x, row - camera.eyeCell.y};
  }
};

// Compares position by position, so the emission order counts as well as the content. It stops at
// the first difference, and only then writes *why; on a match the string stays as it was.
bool SamePolygons(const std::vector<CEmittedPolygon>& a, const std::vector<CEmittedPolygon>& b, std::string* why) {
  if (a.size() != b.size()) {
    *why = std::to_string(a.size()) + " polygons, expected " + std::to_string(b.size());
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    const CEmittedPolygon& p = a[i];
    const CEmittedPolygon& q = b[i];
    // The vertex counts are compared here, before the loop below, which indexes both lists by the
    // count of the first. Texture coordinates and lights are read by the same index, so a polygon
    // needs one of each per vertex.
    bool same = p.polygon.type == q.polygon.type && p.polygon.flags == q.polygon.flags &&
                p.polygon.pictureA == q.polygon.pictureA && p.polygon.paletteA == q.polygon.paletteA &&
                p.key.farDepth == q.key.farDepth && p.key.nearDepth == q.key.nearDepth &&
                p.key.sortClass == q.key.sortClass && p.vertices.size() == q.vertices.size();
    for (size_t k = 0; same && k < p.vertices.size(); ++k) {
      same = p.vertices[k].x == q.vertices[k].x && p.vertices[k].y == q.vertices[k].y &&
             p.vertices[k].z == q.vertices[k].z && p.coords[k].u == q.coords[k].u && p.coords[k].v == q.coords[k].v &&
             p.lights[k] == q.lights[k];
    }
    if (!same) {
      *why = "polygon " + std::to_string(i) + " differs";
      return false;
    }
  }
  return true;
}

TEST(LowerObjectTest, DispatchByRenderKind) {
  // Every layer holds a picture, so that each kind that draws here draws something;
  // blocks, floor overlays, panels, shape objects and unknown kinds draw nothing here.
  for (int32_t kind = 0; kind < 256; ++kind) {
    // A new scene for each kind, so nothing emitted or placed for one kind can make the next look
    // as if it drew.
    CObjectView scene;
    scene.PlacePlayer(4, 7, 512, 512, 0);
    RenderObjectRecord object{};
    object.kind = static_cast<uint16_t>(kind);
    for (int32_t layer = 0; layer < RenderObjectRecord::kLayerCount; ++layer) {
      object.pictures[layer] = kPicture;
      object.x[layer] = static_cast<uint16_t>(ObjectPosition(512));
      object.y[layer] = static_cast<uint16_t>(ObjectPosition(512));
    }
    object.pictures[3] = kScreen;  // a door's frame
    PlaceLowerObject(&scene, 4, 4, object);
    // A kind that gains or loses a drawing routine for lower objects has to be changed here too.
    // Kind 3 is checked for nothing more than drawing something; the other kinds listed have their
    // geometry tested below.
    const bool draws = kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 7 || kind == 9 || kind == 10 ||
                       kind == 12 || kind == 13;
    EXPECT_EQ(!scene.Emit(4, 4).empty(), draws) << kind;
  }
  // An object index past the table is none.
  CObjectView scene;
  // The size of the table is the first index without a record, so this catches a bounds check that
  // is off by one.
  scene.Cell(4, 4).lowerObject = static_cast<uint16_t>(scene.objects.size());
  EXPECT_TRUE(scene.Emit(4, 4).empty());
}

// Each case states an object and the plain upright pictures it should equal. The placement rules
// of the kinds are thus tested apart from the projection, which both sides share.
TEST(LowerObjectTest, UprightKindsAsUprightPictures) {
  enum : int32_t { kAtFloor, kAtMiddle, kAtCeiling };
  struct CCase {
    const char* what;
    bool upperBlock;
    bool upperShape;
    RenderObjectRecord object;
    // The upright pictures it is drawn as, in order: layer, height above the
    // floor, scale addend, top-anchored, unsplit.
    struct CUpright {
      int32_t layer;
      int32_t height;
      int32_t addend;
      bool topAnchored;
      bool unsplit;
    };
    std::vector<CUpright> uprights;
  };
  const int32_t at = ObjectPosition(512);
  // Differs from the middle so that swapping x and y would move the picture; with equal values the
  // mistake would go unseen.
  const int32_t off = ObjectPosition(300);
  // Heights count from the floor at -518. A level is 213 + 518 = 731 high and the ceiling at 944
  // is two levels up. An object's height is a 65536th share of a level, rounded down: 0x4000 gives
  // 182.75, so 182, while 0xC000 is read as -0x4000 and gives -182.75, so -183.
  const CCase cases[] = {
      {"kind 1 on the floor",
       false,
       false,
       SceneObject(1, 0, {{0, kPicture, 0, at, off}}),
       {{0, 0, 512, false, false}}},
      // 0x8000 of the level height: 365 above the floor.
      {"kind 1 raised",
       false,
       false,
       SceneObject(1, 0, {{0, kPicture, 0, at, off}}, 0x8000),
       {{0, 365, 512, false, false}}},
      {"kind 1 under an upper shape object: uncut",
       false,
       true,
       SceneObject(1, 0, {{0, kPicture, 0, at, off}}),
       {{0, 0, 512, false, true}}},
      {"kind 7 hangs from the ceiling",
       false,
       false,
       SceneObject(7, 0, {{0, kPicture, 0, at, off}}),
       {{0, 944 + 518, 512, true, false}}},
      {"kind 7 hangs from under an upper block, in one piece",
       true,
       false,
       SceneObject(7, 0, {{0, kPicture, 0, at, off}}),
       {{0, 213 + 518, 512, true, true}}},
      {"kind 5: each picture on the floor",
       false,
       false,
       SceneObject(5, 0, {{0, kPicture, 0, at, off}, {2, kSmall, 0, off, at}, {5, kPicture, 0, 0, 0}}),
       {{0, 0, 512, false, false}, {2, 0, 512, false, false}, {5, 0, 512, false, false}}},
      {"kind 13: the group raised",
       false,
       false,
       SceneObject(13, 0, {{1, kPicture, 0, at, off}, {4, kSmall, 0, off, at}}, 0x4000),
       {{1, 182, 512, false, false}, {4, 182, 512, false, false}}},
      // The common height is signed: -0x4000 is a quarter level below the floor.
      {"kind 13 lowered",
       false,
       false,
       SceneObject(13, 0, {{1, kPicture, 0, at, off}}, 0xC000),
       {{1, -183, 512, false, false}}},
      {"kind 12 at its height, scaled by 1024 more",
       false,
       false,
       SceneObject(12, 0, {{0, kPicture, 0, at, off}}, 0x2000),
       {{0, 91, 1024, false, false}}},
  };
  for (const CCase& c : cases) {
    CObjectView scene;
    scene.PlacePlayer(4, 7, 512, 512, 0);
    scene.Cell(4, 4).lowerLight = kLight;
    if (c.upperBlock) scene.Extra(4, 4).upperObject = kSceneObjectUpperBlock;
    if (c.upperShape) PlaceUpperObject(&scene, 4, 4, SceneObject(kRenderKindShape, 0, {{0, kSmall, 0, 0, 0}}));
    PlaceLowerObject(&scene, 4, 4, c.object);
    const std::vector<CEmittedPolygon> polygons = scene.Emit(4, 4);

    // This scene gets neither the object nor anything above it. What an upper block or shape
    // changes must therefore show up in the arguments passed below, as height, top anchor or
    // unsplit.
    CObjectView expected;
    expected.PlacePlayer(4, 7, 512, 512, 0);
    CRenderer& r = expected.Prepare();
    for (const CCase::CUpright& u : c.uprights) {
      CRenderer::CUprightPlacement placement;
      // Object positions carry six bits below the cell unit, and shifting them out leaves 0 to
      // 1023: 32768 becomes 512. The 0 and -3 are cell (4, 4) seen from (4, 7).
      r.EmitUprightPicture(0, -3, c.object.x[u.layer] >> 6, -518 + u.height, c.object.y[u.layer] >> 6, u.addend,
                           u.topAnchored, false, u.unsplit, c.object.pictures[u.layer], 0, kLight, &placement);
    }
    std::string why;
    EXPECT_TRUE(SamePolygons(polygons, CollectPolygons(r), &why)) << c.what << ": " << why;
    // Two empty lists would compare equal, so the match above proves something only if polygons
    // were drawn.
    EXPECT_FALSE(polygons.empty()) << c.what;
  }
}

// For kind 1 the later layers hold offsets in pixels of the main picture instead of positions in
// the cell. They are stored unsigned but read as signed: -8 is kept as 65528 and has to come back
// as -8.
TEST(LowerObjectTest, AttachmentsHangFromTheStandingPicture) {
  CObjectView scene;
  scene.PlacePlayer(4, 7, 512, 512, 0);
  const int32_t at = ObjectPosition(512);
  // Attachments 0, 2 and 4 (layers 1, 3 and 5) at pixel offsets of the main picture.
  PlaceLowerObject(&scene, 4, 4,
                   SceneObject(1, 0,
                               {{0, kPicture, 0, at, at},
                                {1, kSmall, 0, 4, 10},
                                {3, kSmall, 0, static_cast<uint16_t>(-8), static_cast<uint16_t>(-20)},
                                {5, kPicture, 0, 30, 0}}));
  const std::vector<CEmittedPolygon> polygons = scene.Emit(4, 4);

  CObjectView expected;
  expected.PlacePlayer(4, 7, 512, 512, 0);
  CRenderer& r = expected.Prepare();
  CRenderer::CUprightPlacement base;
  // The attachments are placed from the left, top, scale and depth this call fills in, so the test
  // cannot go on if it fails.
  ASSERT_TRUE(
      r.EmitUprightPicture(0, -3, 512, -518, 512, 512, false, false, false, kPicture, 0, kSceneLowerLight, &base));
  // Attachments use the scale of the main picture, not one of their own, and a depth one less,
  // which puts them just in front of it.
  r.EmitAttachedPicture(base.left, base.top, 4, 10, base.scale, base.depth - 1, false, false, kSmall, 0,
                        kSceneLowerLight);
  r.EmitAttachedPicture(base.left, base.top, -8, -20, base.scale, base.depth - 1, false, false, kSmall, 0,
                        kSceneLowerLight);
  r.EmitAttachedPicture(base.left, base.top, 30, 0, base.scale, base.depth - 1, false, false, kPicture, 0,
                        kSceneLowerLight);
  std::string why;
  EXPECT_TRUE(SamePolygons(polygons, CollectPolygons(r), &why)) << why;

  // A main picture that cannot be drawn takes its attachments with it.
  scene.objects.back().pictures[0] = kNoWidth;
  EXPECT_TRUE(scene.Emit(4, 4).empty());
}

// A pillar is four upright pictures near the corners of the cell, all moved by one shift that
// depends on the heading.
TEST(LowerObjectTest, PillarCornersFollowTheHeading) {
  struct CCase {
    uint32_t heading;
    int32_t playerColumn, playerRow;
    int32_t shiftX, shiftZ;  // b and e
  };
  // 48 pixels wide: r = 48 * 512 / 336 = 73; b and e are whole degrees (the 16.16
  // differences shifted down) times 24576 / 30240.
  const CCase cases[] = {
      {0, 4, 7, 0, 73},
      {180 * kDegree, 4, 1, 0, -73},
      // 45.5: b from 45, e from 44; 100.5: b from 79 (not 80), e from -11.
      {45 * kDegree + kDegree / 2, 5, 6, 36, 35},
      {100 * kDegree + kDegree / 2, 6, 3, 64, -8},
      // 300.5: b from -60, e from 30.
      {300 * kDegree + kDegree / 2, 2, 6, -48, 24},
  };
  for (const CCase& c : cases) {
    CObjectView scene;
    scene.PlacePlayer(c.playerColumn, c.playerRow, 512, 512, c.heading);
    PlaceLowerObject(&scene, 4, 4, SceneObject(4, 0, {{0, kPicture, 0, 0, 0}}));
    const std::vector<CEmittedPolygon> polygons = scene.Emit(4, 4);
    ASSERT_EQ(polygons.size(), 4u) << c.heading;
    const CViewCorner offset = scene.Offset(4, 4);
    // Corners sit r = 73 in from the edges, at 73 and 1024 - 73 = 951, before the shift. They run
    // north-west, north-east, south-east, south-west, and the polygons must come in this order.
    const std::vector<RenderVertex> points = ProjectCellPoints(scene.renderer.get(), offset.x, offset.depth,
                                                               {{73 + c.shiftX, -518, 73 + c.shiftZ},
                                                                {951 + c.shiftX, -518, 73 + c.shiftZ},
                                                                {951 + c.shiftX, -518, 951 + c.shiftZ},
                                                                {73 + c.shiftX, -518, 951 + c.shiftZ}});
    for (size_t k = 0; k < 4; ++k) {
      const CEmittedPolygon& p = polygons[k];
      ASSERT_EQ(p.vertices.size(), 4u) << c.heading << " corner " << k;
      EXPECT_EQ(p.polygon.type, kPolygonUpright);
      EXPECT_EQ(p.key.sortClass, kSortLowerBand);
      // Centred across the point and standing on it; 96 rows high, uncut.
      EXPECT_EQ((p.vertices[0].x + p.vertices[1].x) / 2, points[k].x) << c.heading << " corner " << k;
      EXPECT_EQ(p.vertices[2].y, points[k].y) << c.heading << " corner " << k;
      EXPECT_EQ(p.key.farDepth, points[k].z) << c.heading << " corner " << k;
      // The scale is in 64ths, hence the shift by 6: with s = 128 the 96 rows would stand 192 high
      // on the screen.
      const int32_t s = scene.renderer->ProjectedPictureScale(0, points[k].z);
      EXPECT_EQ(p.vertices[0].y, points[k].y - ((s * 96) >> 6)) << c.heading << " corner " << k;
    }
  }
}

// Headings turn from north through west, and the view is sorted into quarters. Within a quarter
// the mirrored corners are those on the viewer's left: the west ones facing north, the south ones
// facing west.
TEST(LowerObjectTest, PillarMirrorsByHeadingQuarterAndSide) {
  struct CCase {
    const char* what;
    uint32_t heading;
    int32_t playerColumn, playerRow;  // the pillar stands in (4, 4)
    uint8_t mirrored;                 // bit k for corner k + 1
  };
  // Read the masks from the right: 0b1001 means corners 1 and 4, the two western ones. In the 44
  // degree case the cell lies 2 west and 3 north, about 34 degrees, so right of the line of sight;
  // it is mirrored all the same, since only dx counts in the north quarter.
  const CCase cases[] = {
      {"north, the pillar to the west", 0, 5, 8, 0b1111},
      {"north, straight ahead", 0, 4, 8, 0b1001},
      {"north, to the east", 0, 3, 8, 0b0000},
      {"west, to the south", 90 * kDegree, 8, 3, 0b1111},
      {"west, straight ahead", 90 * kDegree, 8, 4, 0b1100},
      {"west, to the north", 90 * kDegree, 8, 5, 0b0000},
      {"south, to the east", 180 * kDegree, 3, 0, 0b1111},
      {"south, straight ahead", 180 * kDegree, 4, 0, 0b0110},
      {"south, to the west", 180 * kDegree, 5, 0, 0b0000},
      {"east, to the north", 270 * kDegree, 0, 5, 0b1111},
      {"east, straight ahead", 270 * kDegree, 0, 4, 0b0011},
      {"east, to the south", 270 * kDegree, 0, 3, 0b0000},
      // Below 45 and from 315 on the heading counts as north: decided by dx.
      {"44 degrees, the pillar to the west", 44 * kDegree, 6, 7, 0b1111},
      {"315 degrees, the pillar to the east", 315 * kDegree, 2, 7, 0b0000},
  };
  for (const CCase& c : cases) {
    CObjectView scene;
    scene.PlacePlayer(c.playerColumn, c.playerRow, 512, 512, c.heading);
    PlaceLowerObject(&scene, 4, 4, SceneObject(4, 0, {{0, kPicture, 0, 0, 0}}));
    const std::vector<CEmittedPolygon> polygons = scene.Emit(4, 4);
    ASSERT_EQ(polygons.size(), 4u) << c.what;
    for (size_t k = 0; k < 4; ++k) {
      const bool mirrored = (c.mirrored >> k) & 1;
      // Texture coordinates are 16ths of a pixel, so 48 pixels are 768. The mirrored run goes from
      // 767 down to -1, one less at both ends, not from 768 to 0.
      EXPECT_EQ(polygons[k].coords[0].u, mirrored ? 767 : 0) << c.what << " corner " << k + 1;
      EXPECT_EQ(polygons[k].coords[1].u, mirrored ? -1 : 768) << c.what << " corner " << k + 1;
    }
  }
}

// A screen is one flat face along a line through the cell. Its ends are swapped by heading and by
// the side the eye is on, so that the picture is not seen from behind.
TEST(LowerObjectTest, ScreenFaceTurnsTowardTheViewer) {
  struct CCase {
    const char* what;
    bool eastWest;
    uint32_t heading;
    int32_t playerColumn, playerRow;
    int32_t playerX, playerY;  // inside the player's cell
    // Facing the screen, the line lies 312 from the middle toward the viewer: 824 when looking
    // north or west, 200 when looking south or east. When looking along the screen it stays at
    // 512.
    int32_t at;                // the line, x or z
    bool reversed;             // from 1023 to 1
  };
  // The face is 336 wide, so it spans the cell: top at -518 + 120 * 731 / 240 = -153.
  const CCase cases[] = {
      {"east-west at heading 0", true, 0, 4, 7, 512, 512, 824, false},
      {"east-west at heading 180", true, 180 * kDegree, 4, 1, 512, 512, 200, true},
      {"east-west at heading 90", true, 90 * kDegree, 7, 4, 512, 512, 512, false},
      // At 270 the eye must be in the cell's row or north of it.
      {"east-west at 270, the cell to the south", true, 270 * kDegree, 1, 3, 512, 512, 512, true},
      {"east-west at 270, the cell to the north", true, 270 * kDegree, 1, 5, 512, 512, 512, false},
      {"east-west at 270, the eye in the northern half of the row", true, 270 * kDegree, 1, 4, 512, 300, 512, true},
      {"east-west at 270, the eye in the southern half", true, 270 * kDegree, 1, 4, 512, 700, 512, false},
      // At headings up to 180 a north-south face in classes 0 and 2 needs the cell at
      // the eye's column or west of it.
      {"north-south at heading 0, the cell to the west", false, 0, 5, 7, 512, 512, 512, true},
      {"north-south at heading 0, the cell to the east", false, 0, 3, 7, 512, 512, 512, false},
      {"north-south at heading 0, the eye in the eastern half", false, 0, 4, 7, 700, 512, 512, true},
      {"north-south at heading 0, the eye in the western half", false, 0, 4, 7, 300, 512, 512, false},
      {"north-south at heading 90", false, 90 * kDegree, 7, 4, 512, 512, 824, true},
      {"north-south at heading 270", false, 270 * kDegree, 1, 4, 512, 512, 200, false},
  };
  for (const CCase& c : cases) {
    CObjectView scene;
    scene.PlacePlayer(c.playerColumn, c.playerRow, c.playerX, c.playerY, c.heading);
    scene.Cell(4, 4).lowerLight = kLight;
    // The second argument sets the direction: 1 gives an east-west face with fixed z, 0 a
    // north-south face with fixed x.
    PlaceLowerObject(&scene, 4, 4, SceneObject(10, c.eastWest ? 1 : 0, {{0, kScreen, 0, 0, 0}}));
    const std::vector<CEmittedPolygon> polygons = scene.Emit(4, 4);
    ASSERT_EQ(polygons.size(), 1u) << c.what;
    const CEmittedPolygon& p = polygons[0];
    EXPECT_EQ(p.polygon.type, kPolygonFacePerspective) << c.what;
    EXPECT_EQ(p.key.sortClass, kSortLowerBand) << c.what;
    // The ends stop one unit short of the cell's edges, and subtracting from 1024 swaps them: 1
    // pairs with 1023 either way round.
    const int32_t first = c.reversed ? 1023 : 1;
    const int32_t second = 1024 - first;
    // Puts the running coordinate on x or z and the fixed line on the other axis, so one list of
    // corners serves both directions.
    auto point = [&](int32_t along, int32_t height) {
      return c.eastWest ? CCellPoint{along, height, c.at} : CCellPoint{c.at, height, along};
    };
    const CViewCorner offset = scene.Offset(4, 4);
    const std::vector<RenderVertex> corners =
        ProjectCellPoints(scene.renderer.get(), offset.x, offset.depth,
                          {point(first, -153), point(second, -153), point(second, -518), point(first, -518)});
    ASSERT_EQ(p.vertices.size(), 4u) << c.what;
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(p.vertices[k].x, corners[k].x) << c.what << " " << k;
      EXPECT_EQ(p.vertices[k].y, corners[k].y) << c.what << " " << k;
    }
    // Vertex 2 is the bottom corner at the second end, where both coordinates reach the full
    // picture size; this shows that the whole picture is mapped onto the face.
    EXPECT_EQ(p.coords[2].u, 336 * 16) << c.what;
    EXPECT_EQ(p.coords[2].v, 120 * 16) << c.what;
    // The sort depth is that of the farther end, brought 10 nearer.
    EXPECT_EQ(p.key.farDepth, std::max(corners[0].z, corners[1].z) - 10) << c.what;
  }
}

// A gate is drawn twice, once on each of two opposite edges. Lower blocks to the north and south
// of the cell move the faces to those edges; in the open they stand on the west and east ones.
TEST(LowerObjectTest, GateFacesOnOppositeEdgesWithTheirSubPictures) {
  // 168 x 120 with anchor row 10: from -518 - 10 * 731 / 240 = -548 to -518 + 110 * 731
  // / 240 = -183, centred on the edge from 256 to 768. The sub-picture 24 x 24 at (12,
  // 6) lies 12 * 1024 / 168 = 73 to 36 * 1024 / 168 = 219 along from the face's first
  // end, rows -183 - 6 * 365 / 120 = -201 to -183 - 30 * 365 / 120 = -274.
  struct CCase {
    const char* what;
    std::vector<std::string> map;
    std::vector<std::vector<CCellPoint>> faces;  // face 1, its sub-picture, face 2, its sub
  };
  // Face 2 runs the other way from face 1, so offsets count from its own first end: 256 + 73 = 329
  // and 256 + 219 = 475 on face 1, but 768 - 73 = 695 and 768 - 219 = 549 on face 2.
  const CCase cases[] = {
      {"west and east edges",
       std::vector<std::string>(9, "........."),
       {{{0, -183, 256}, {0, -183, 768}, {0, -548, 768}, {0, -548, 256}},
        {{0, -201, 329}, {0, -201, 475}, {0, -274, 475}, {0, -274, 329}},
        {{1024, -183, 768}, {1024, -183, 256}, {1024, -548, 256}, {1024, -548, 768}},
        {{1024, -201, 695}, {1024, -201, 549}, {1024, -274, 549}, {1024, -274, 695}}}},
      {"north and south edges between lower blocks",
       {".........", ".........", ".........", "....l....", ".........", "....l....", ".........", ".........",
        "........."},
       {{{256, -183, 0}, {768, -183, 0}, {768, -548, 0}, {256, -548, 0}},
        {{329, -201, 0}, {475, -201, 0}, {475, -274, 0}, {329, -274, 0}},
        {{768, -183, 1024}, {256, -183, 1024}, {256, -548, 1024}, {768, -548, 1024}},
        {{695, -201, 1024}, {549, -201, 1024}, {549, -274, 1024}, {695, -274, 1024}}}},
  };
  for (const CCase& c : cases) {
    CObjectView scene(c.map);
    scene.PlacePlayer(4, 7, 512, 512, 0);
    // Layer 0 is the gate itself. Layer 1 holds the sub-picture, whose x and y are pixels from the
    // gate's first end and top, here 12 and 6.
    PlaceLowerObject(&scene, 4, 4, SceneObject(9, 0, {{0, kGate, 0, 0, 0}, {1, kGateSub, 0, 12, 6}}));
    const std::vector<CEmittedPolygon> polygons = scene.Emit(4, 4);
    ASSERT_EQ(polygons.size(), 4u) << c.what;
    for (size_t i = 0; i < 4; ++i) {
      const CEmittedPolygon& p = polygons[i];
      const std::vector<RenderVertex> corners = ProjectCellPoints(scene.renderer.get(), 0, -3, c.faces[i]);
      ASSERT_EQ(p.vertices.size(), 4u) << c.what << " " << i;
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(p.vertices[k].x, corners[k].x) << c.what << " " << i << " vertex " << k;
        EXPECT_EQ(p.vertices[k].y, corners[k].y) << c.what << " " << i << " vertex " << k;
      }
      // Each face is followed directly by its sub-picture, so odd positions hold the sub-pictures.
      EXPECT_EQ(p.polygon.pictureA, i % 2 ? kGateSub : kGate) << c.what;
      EXPECT_EQ(p.key.sortClass, kSortLowerBand) << c.what;
    }
    // Both depths of a face come 4 nearer; its sub-pictures lie one nearer still.
    for (size_t i = 0; i < 4; i += 2) {
      const std::vector<RenderVertex> corners = ProjectCellPoints(scene.renderer.get(), 0, -3, c.faces[i]);
      const int32_t far = std::max(corners[0].z, corners[1].z);
      const int32_t near = std::min(corners[0].z, corners[1].z);
      EXPECT_EQ(polygons[i].key.farDepth, far - 4) << c.what << " " << i;
      EXPECT_EQ(polygons[i].key.nearDepth, near - 4) << c.what << " " << i;
      // The expected depth comes from the corners of the face, not from those of the sub-picture.
      // On the west and east edges these differ, as the face starts at z 256 and the sub-picture
      // at 329.
      EXPECT_EQ(polygons[i + 1].key.farDepth, far - 5) << c.what << " " << i;
    }
  }
}

// Sizes must be checked before those divisions, because dividing an integer by zero is undefined
// in C++. An index past the picture table has to end the same way, with nothing drawn.
TEST(LowerObjectTest, FacesOfPicturesWithoutPixelsDrawNothing) {
  struct CCase {
    const char* what;
    uint8_t kind;
    uint16_t picture;
  };
  // The screen's top and the gate's sub-pictures divide by the picture's sides.
  const CCase cases[] = {
      {"a screen without width", 10, kNoWidth}, {"a screen without height", 10, kNoHeight},
      {"a gate without width", 9, kNoWidth},    {"a gate without height", 9, kNoHeight},
      {"a pillar without pixels", 4, kNoWidth}, {"a screen past the picture table", 10, 999},
  };
  for (const CCase& c : cases) {
    CObjectView scene;
    scene.PlacePlayer(4, 7, 512, 512, 0);
    // Every case also carries a drawable sub-picture in layer 1, so a gate whose own picture fails
    // must leave out its sub-pictures too.
    PlaceLowerObject(&scene, 4, 4, SceneObject(c.kind, 0, {{0, c.picture, 0, 0, 0}, {1, kGateSub, 0, 12, 6}}));
    EXPECT_TRUE(scene.Emit(4, 4).empty()) << c.what;
  }
}

}  // namespace
