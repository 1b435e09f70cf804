#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderSceneObjects.h"
#include "support/RenderSceneUprights.h"

namespace {

constexpr uint32_t kDegree = 1u << 16;
constexpr uint16_t kLight = 150;

// The door's pictures. The frame is as wide as a distance unit, so that it stands on
// the cell edge facing the eye (d = 0); 240 rows reach the middle height exactly.
constexpr uint16_t kFrame = 50;        // 336 x 240
constexpr uint16_t kTallFrame = 51;    // 336 x 288: its top at 359
constexpr uint16_t kLeaf = 52;         // 168 x 192
constexpr uint16_t kSecond = 53;       // 168 x 192
constexpr uint16_t kSmallSecond = 54;  // 120 x 160
constexpr uint16_t kSub = 55;          // 48 x 48
constexpr uint16_t kSubAbove = 56;     // 48 x 40
constexpr uint16_t kSubAcross = 57;    // 48 x 100
constexpr uint16_t kNoWidth = 58;      // 0 x 240
constexpr uint16_t kNoHeight = 59;     // 336 x 0

// A piece of a face on the cell's south edge (z = 1024, 2026 deep from the eye): from
// a1 to a2 along x, top to bottom, with its texture coordinates.
struct CPiece {
  int32_t a1, a2, top, bottom, u1, u2, vTop, vBottom;
};

// Cell (2, 2) of an open map, the player in the middle of (2, 4) at heading 0: the
// frame runs east-west on the cell's south edge from x = 1 to 1023.
struct CDoorView : CRenderScene {
  explicit CDoorView(const std::vector<std::string>& map = {".....", ".....", ".....", ".....", "....."})
      : CRenderScene(map) {
    UseTallView(this);
    PlacePlayer(2, 4, 512, 512, 0);
    SetUprightPicture(this, kFrame, 336, 240);
    SetUprightPicture(this, kTallFrame, 336, 288);
    SetUprightPicture(this, kLeaf, 168, 192);
    SetUprightPicture(this, kSecond, 168, 192);
    SetUprightPicture(this, kSmallSecond, 120, 160);
    SetUprightPicture(this, kSub, 48, 48);
    SetUprightPicture(this, kSubAbove, 48, 40);
    SetUprightPicture(this, kSubAcross, 48, 100);
    SetUprightPicture(this, kNoWidth, 0, 240);
    SetUprightPicture(this, kNoHeight, 336, 0);
    for (uint16_t palette : {7, 8, 9}) SetColourTable(palette, std::vector<uint16_t>(256, palette));
  }
  std::vector<CEmittedPolygon> Emit(int32_t column = 2, int32_t row = 2) {
    CRenderer& r = Prepare();
    r.EmitLowerObject(column, row);
    return CollectPolygons(r);
  }
};

// A door in cell (2, 2): the frame, and the leaf at (84, 48) of the frame's pixels.
RenderObjectRecord Door(int32_t mode, int32_t amount, uint16_t frame, uint16_t leaf, uint16_t second,
                        uint16_t extra = 0) {
  return SceneObject(
      3, DoorBits(mode, amount),
      {{3, frame, 7, 0, 0}, {1, leaf, 8, 84, 48}, {2, second, static_cast<uint16_t>(second ? 9 : 0), 0, 0}}, extra);
}

void ExpectPiece(CRenderer* r, const CEmittedPolygon& p, const CPiece& piece, const std::string& what) {
  ASSERT_EQ(p.vertices.size(), 4u) << what;
  EXPECT_EQ(p.polygon.type, kPolygonFacePerspective) << what;
  const std::vector<RenderVertex> corners = ProjectCellPoints(r, 0, -2,
                                                              {{piece.a1, piece.top, 1024},
                                                               {piece.a2, piece.top, 1024},
                                                               {piece.a2, piece.bottom, 1024},
                                                               {piece.a1, piece.bottom, 1024}});
  const RenderTexCoord coords[4] = {
      {piece.u1, piece.vTop}, {piece.u2, piece.vTop}, {piece.u2, piece.vBottom}, {piece.u1, piece.vBottom}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(p.vertices[k].x, corners[k].x) << what << " vertex " << k;
    EXPECT_EQ(p.vertices[k].y, corners[k].y) << what << " vertex " << k;
    EXPECT_EQ(p.coords[k].u, coords[k].u) << what << " vertex " << k;
    EXPECT_EQ(p.coords[k].v, coords[k].v) << what << " vertex " << k;
  }
}

TEST(LowerObjectDoorTest, LeafByOpeningModeAndAmount) {
  // The leaf spans 1 + 84 * 1024 / 336 = 257 to 1 + 252 * 1024 / 336 = 769 along x, and
  // from 213 - 48 * 731 / 240 = 67 down to the floor: 585 high, 512 long; its picture
  // gives u up to 2688 and v up to 3072. Each change divides by 63.
  const CPiece whole = {257, 769, 67, -518, 0, 2688, 0, 3072};
  struct CCase {
    int32_t mode;
    int32_t amount;
    bool second;                 // a second leaf picture of the leaf's size
    std::vector<CPiece> pieces;  // the leaf, then the second part
  };
  auto sinking = [](int32_t top, int32_t v) { return CPiece{257, 769, top, -518, 0, 2688, 0, v}; };
  auto rising = [](int32_t bottom, int32_t v) { return CPiece{257, 769, 67, bottom, 0, 2688, v, 3072}; };
  auto sliding = [](int32_t a2, int32_t u1) { return CPiece{257, a2, 67, -518, u1, 2688, 0, 3072}; };
  auto along = [](int32_t a1, int32_t a2, int32_t u1, int32_t u2) { return CPiece{a1, a2, 67, -518, u1, u2, 0, 3072}; };
  const CCase cases[] = {
      // Sinking: the top comes down by 585 a / 63, v at the bottom falls by 3072 a / 63.
      {0, 0, false, {whole}},
      {0, 0, true, {whole, whole}},
      {0, 1, false, {sinking(58, 3024)}},
      {0, 1, true, {sinking(58, 3024), sinking(58, 3024)}},
      {0, 32, false, {sinking(-230, 1512)}},
      {0, 32, true, {sinking(-230, 1512), sinking(-230, 1512)}},
      {0, 62, false, {sinking(-508, 49)}},
      {0, 62, true, {sinking(-508, 49), sinking(-508, 49)}},
      {0, 63, false, {}},
      {0, 63, true, {}},
      // Rising: the bottom and v at the top go up alike.
      {1, 1, false, {rising(-509, 48)}},
      {1, 32, true, {rising(-221, 1560), rising(-221, 1560)}},
      {1, 62, false, {rising(57, 3023)}},
      {1, 63, true, {}},
      // Sliding toward the first end: the second end moves by 512 a / 63, u at the first
      // end rises by 2688 a / 63; a second leaf picture slides with it.
      {3, 0, false, {whole}},
      {3, 1, false, {sliding(761, 42)}},
      {3, 32, true, {sliding(509, 1365), sliding(509, 1365)}},
      {3, 62, false, {sliding(266, 2645)}},
      {3, 63, false, {}},
      // Two leaves sliding apart: the second from its first end, u at its second end
      // falling.
      {2, 0, true, {whole, whole}},
      {2, 1, true, {sliding(761, 42), along(265, 769, 0, 2646)}},
      {2, 32, true, {sliding(509, 1365), along(517, 769, 0, 1323)}},
      {2, 62, true, {sliding(266, 2645), along(760, 769, 0, 43)}},
      {2, 63, true, {}},
      // One leaf split at m = 513 into halves sliding apart by e = 256 a / 63, u at the
      // outer ends moving by 1344 a / 63; at amount 0 a second, identical part.
      {2, 0, false, {whole, whole}},
      {2, 1, false, {along(257, 509, 21, 1344), along(517, 769, 1344, 2667)}},
      {2, 32, false, {along(257, 383, 682, 1344), along(643, 769, 1344, 2006)}},
      {2, 62, false, {along(257, 262, 1322, 1344), along(764, 769, 1344, 1366)}},
      {2, 63, false, {}},
  };
  for (const CCase& c : cases) {
    const std::string what = "mode " + std::to_string(c.mode) + " amount " + std::to_string(c.amount) +
                             (c.second ? " with" : " without") + " a second leaf";
    CDoorView scene;
    scene.Cell(2, 2).lowerLight = kLight;
    PlaceLowerObject(&scene, 2, 2, Door(c.mode, c.amount, kFrame, kLeaf, c.second ? kSecond : 0));
    const std::vector<CEmittedPolygon> polygons = scene.Emit();
    ASSERT_EQ(polygons.size(), 1 + c.pieces.size()) << what;
    // The frame, whole: its top is the middle height.
    ExpectPiece(scene.renderer.get(), polygons[0], {1, 1023, 213, -518, 0, 5376, 0, 3840}, what + " frame");
    EXPECT_EQ(polygons[0].polygon.pictureA, kFrame) << what;
    EXPECT_EQ(polygons[0].polygon.paletteA, 7) << what;
    EXPECT_EQ(polygons[0].key.sortClass, kSortLowerBand) << what;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      const CEmittedPolygon& p = polygons[1 + i];
      ExpectPiece(scene.renderer.get(), p, c.pieces[i], what + (i == 0 ? " leaf" : " second part"));
      const bool own = i == 1 && c.second;
      EXPECT_EQ(p.polygon.pictureA, own ? kSecond : kLeaf) << what;
      EXPECT_EQ(p.polygon.paletteA, own ? 9 : 8) << what;
      EXPECT_EQ(p.polygon.flags, 0) << what;
      EXPECT_EQ(p.key.sortClass, kSortLowerBand) << what;
      EXPECT_EQ(p.key.farDepth, i == 0 ? 2024 : 2023) << what;
      EXPECT_EQ(p.lights[0], DepthRuleLight(*scene.renderer, kLight, 2026)) << what;
    }
  }
}

TEST(LowerObjectDoorTest, KeyDepthsOfEverySubPicture) {
  // K = the frame's far depth 2026 less 4; behind the frame K + 3, the leaf K + 2, its
  // second part K + 1, sub-pictures 4 to 6 K - 1.
  CDoorView scene;
  RenderObjectRecord door = Door(0, 0, kFrame, kLeaf, kSecond);
  for (int32_t layer : {0, 4, 5, 6}) {
    door.pictures[layer] = kSub;
    door.x[layer] = static_cast<uint16_t>(layer == 6 ? -60 : 10 * layer);
    door.y[layer] = static_cast<uint16_t>(layer);
  }
  PlaceLowerObject(&scene, 2, 2, door);
  const std::vector<CEmittedPolygon> polygons = scene.Emit();
  const std::vector<int32_t> far = {2022, 2025, 2024, 2023, 2021, 2021, 2021};
  const std::vector<uint16_t> pictures = {kFrame, kSub, kLeaf, kSecond, kSub, kSub, kSub};
  ASSERT_EQ(polygons.size(), far.size());
  for (size_t i = 0; i < far.size(); ++i) {
    EXPECT_EQ(polygons[i].key.farDepth, far[i]) << i;
    EXPECT_EQ(polygons[i].key.nearDepth, 2026) << i;
    EXPECT_EQ(polygons[i].polygon.pictureA, pictures[i]) << i;
  }
  // Sub-picture 0 at (0, 0): 48 * 1024 / 336 = 146 units wide from the first end, from
  // the frame's top down 48 * 731 / 240.
  ExpectPiece(scene.renderer.get(), polygons[1], {1, 147, 213, 67, 0, 768, 0, 768}, "sub-picture 0");
  // Sub-picture 6 at (-60, 6): from 1 - 60 * 1024 / 336 to 1 - 12 * 1024 / 336 (each
  // truncated toward zero), rows 213 - 6 * 731 / 240 to 213 - 54 * 731 / 240.
  ExpectPiece(scene.renderer.get(), polygons[6], {-181, -35, 195, 49, 0, 768, 0, 768}, "sub-picture 6");
}

TEST(LowerObjectDoorTest, FrameAndSubPicturesCutAtTheMiddleHeight) {
  // The frame reaches 359: its lower part up to 213 with v there (359 - 213) * 4608 / 877,
  // its upper part above, both keyed at K = 2022. A sub-picture from 359 to 238 lies
  // wholly above the middle height; one from 299 to -6 crosses it, v at the cut
  // 86 * 1600 / 305; one from -250 down lies wholly below.
  CDoorView scene;
  PlaceLowerObject(
      &scene, 2, 2,
      SceneObject(
          3, 0,
          {{3, kTallFrame, 0, 0, 0}, {0, kSubAbove, 0, 0, 0}, {4, kSubAcross, 0, 100, 20}, {5, kSub, 0, 200, 200}}));
  const std::vector<CEmittedPolygon> polygons = scene.Emit();
  struct CExpected {
    CPiece piece;
    int8_t sortClass;
    int32_t far;
  };
  const CExpected expected[] = {
      {{1, 1023, 213, -518, 0, 5376, 767, 4608}, kSortLowerBand, 2022},
      {{1, 1023, 359, 213, 0, 5376, 0, 767}, kSortUpperBand, 2022},
      {{1, 147, 359, 238, 0, 768, 0, 640}, kSortUpperBand, 2025},
      {{305, 452, 213, -6, 0, 768, 451, 1600}, kSortLowerBand, 2021},
      {{305, 452, 299, 213, 0, 768, 0, 451}, kSortUpperBand, 2021},
      {{610, 756, -250, -396, 0, 768, 0, 768}, kSortLowerBand, 2021},
  };
  ASSERT_EQ(polygons.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    ExpectPiece(scene.renderer.get(), polygons[i], expected[i].piece, "polygon " + std::to_string(i));
    EXPECT_EQ(polygons[i].key.sortClass, expected[i].sortClass) << i;
    EXPECT_EQ(polygons[i].key.farDepth, expected[i].far) << i;
  }
}

TEST(LowerObjectDoorTest, FrameOrientationAndDirection) {
  struct CCase {
    const char* what;
    std::vector<std::string> map;
    int32_t column, row;  // the door
    int32_t playerColumn, playerRow;
    uint32_t heading;
    std::vector<CCellPoint> corners;
  };
  const std::vector<std::string> between = {".....", "..l..", ".....", "..l..", "....."};
  const CCase cases[] = {
      {"between lower blocks, west of the eye",
       between,
       2,
       2,
       4,
       2,
       90 * kDegree,
       {{1024, 213, 1023}, {1024, 213, 1}, {1024, -518, 1}, {1024, -518, 1023}}},
      {"between lower blocks, east of the eye",
       between,
       2,
       2,
       0,
       2,
       270 * kDegree,
       {{0, 213, 1}, {0, 213, 1023}, {0, -518, 1023}, {0, -518, 1}}},
      {"east-west, south of the eye",
       {".....", ".....", ".....", ".....", "....."},
       2,
       2,
       2,
       0,
       180 * kDegree,
       {{1023, 213, 0}, {1, 213, 0}, {1, -518, 0}, {1023, -518, 0}}},
      {"on the south border, a lower block north of it",
       {".....", ".....", "..l..", "....."},
       2,
       3,
       2,
       0,
       180 * kDegree,
       {{1023, 213, 0}, {1, 213, 0}, {1, -518, 0}, {1023, -518, 0}}},
  };
  for (const CCase& c : cases) {
    CDoorView scene(c.map);
    scene.PlacePlayer(c.playerColumn, c.playerRow, 512, 512, c.heading);
    PlaceLowerObject(&scene, c.column, c.row, Door(0, 63, kFrame, 0, 0));
    const std::vector<CEmittedPolygon> polygons = scene.Emit(c.column, c.row);
    ASSERT_EQ(polygons.size(), 1u) << c.what;
    const CCameraState& camera = scene.renderer->GetCamera();
    const std::vector<RenderVertex> corners =
        ProjectCellPoints(scene.renderer.get(), c.column - camera.eyeCell.x, c.row - camera.eyeCell.y, c.corners);
    ASSERT_EQ(polygons[0].vertices.size(), 4u) << c.what;
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(polygons[0].vertices[k].x, corners[k].x) << c.what << " " << k;
      EXPECT_EQ(polygons[0].vertices[k].y, corners[k].y) << c.what << " " << k;
    }
  }
}

TEST(LowerObjectDoorTest, WhiteLeafAndItsSecondPart) {
  CDoorView scene;
  scene.Cell(2, 2).lowerLight = kLight;
  PlaceLowerObject(&scene, 2, 2, Door(2, 10, kFrame, kLeaf, 0, 1));
  const std::vector<CEmittedPolygon> polygons = scene.Emit();
  ASSERT_EQ(polygons.size(), 3u);
  EXPECT_EQ(polygons[0].polygon.flags, 0);
  EXPECT_EQ(polygons[0].lights[0], DepthRuleLight(*scene.renderer, kLight, 2026));
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(polygons[i].polygon.flags, kPolygonBlendWhite) << i;
    for (uint16_t light : polygons[i].lights) EXPECT_EQ(light, 0) << i;
  }
}

TEST(LowerObjectDoorTest, SmallerSecondLeafIsReadWithinItsOwnPicture) {
  // The second part takes the leaf's coordinates, up to 2688 and 3072; its own picture
  // is 120 x 160.
  CDoorView scene;
  PlaceLowerObject(&scene, 2, 2, Door(2, 0, kFrame, kLeaf, kSmallSecond));
  std::vector<CEmittedPolygon> polygons = scene.Emit();
  ASSERT_EQ(polygons.size(), 3u);
  ExpectPiece(scene.renderer.get(), polygons[2], {257, 769, 67, -518, 0, 1920, 0, 2560}, "amount 0");

  scene.objects.back().kind = static_cast<uint16_t>(3 | DoorBits(2, 32) << 8);
  polygons = scene.Emit();
  ASSERT_EQ(polygons.size(), 3u);
  ExpectPiece(scene.renderer.get(), polygons[2], {517, 769, 67, -518, 0, 1323, 0, 2560}, "amount 32");
}

TEST(LowerObjectDoorTest, PicturesWithoutPixelsDrawNothing) {
  struct CCase {
    const char* what;
    uint16_t frame;
    uint16_t leaf;
    uint16_t second;
    size_t polygons;
  };
  // Every place on the face divides by the frame's sides.
  const CCase cases[] = {
      {"a frame without width", kNoWidth, kLeaf, kSecond, 0},
      {"a frame without height", kNoHeight, kLeaf, kSecond, 0},
      {"no frame picture", 0, kLeaf, kSecond, 0},
      {"a frame past the picture table", 999, kLeaf, kSecond, 0},
      {"a leaf without pixels: the frame and sub-picture 0", kFrame, kNoWidth, kSecond, 2},
      {"a second leaf without pixels: the frame, sub-picture 0 and the leaf", kFrame, kLeaf, kNoHeight, 3},
  };
  for (const CCase& c : cases) {
    CDoorView scene;
    RenderObjectRecord door = Door(2, 20, c.frame, c.leaf, c.second);
    door.pictures[0] = kSub;
    PlaceLowerObject(&scene, 2, 2, door);
    EXPECT_EQ(scene.Emit().size(), c.polygons) << c.what;
  }
}

}  // namespace
