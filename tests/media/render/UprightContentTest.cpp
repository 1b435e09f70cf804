#include <cstdint>
#include <string>
#include <vector>

#include "UprightFixture.h"

namespace {

constexpr uint32_t kDegree = kUprightDegree;
constexpr uint16_t kTall = CUprightView::kTall;
constexpr uint16_t kSquare = CUprightView::kSquare;
constexpr uint16_t kFirstItem = CUprightView::kFirstItem;

RenderCreatureRecord Creature(uint16_t picture, uint8_t flags, uint16_t hitSize) {
  RenderCreatureRecord creature{};
  creature.picture = picture;
  creature.palette = 0;
  creature.x = 512 << 6;
  creature.z = 512 << 6;
  creature.height = 0;
  creature.flags = flags;
  creature.hitSize = hitSize;
  return creature;
}

TEST(UprightContentTest, CreaturesAndTheirHitPictures) {
  struct CCase {
    const char* what;
    uint8_t flags;
    uint16_t hitSize;
    std::vector<CUprightRect> rects;
  };
  // The creature: rows 2502 - (290 * 510 >> 6) to 2502 + (510 * 10 >> 6), cut on row
  // 588 with v 396 * 4800 / 2389 there. Its hit picture at half size is centred on
  // column 3840 and row (2581 + 2 * 192) / 3 = 988: half sides 255 * 40 >> 7 and
  // 255 * 300 >> 7 for held picture 1 (40 x 300), which is cut with v 197 * 4800 / 1194;
  // held picture 2 (40 x 40) lies wholly below the middle height.
  const CUprightRect lower = {3681, 588, 3999, 2581, 0, 640, 795, 4800, kSortLowerBand, 2538, 0, kTall};
  const CUprightRect upper = {3681, 192, 3999, 588, 0, 640, 0, 795, kSortUpperBand, 2538, 0, kTall};
  const CCase cases[] = {
      {"standing across the middle height", 0, 0, {lower, upper}},
      {"mirrored",
       RenderCreatureRecord::kMirrored,
       0,
       {{3681, 588, 3999, 2581, 639, -1, 795, 4800, kSortLowerBand, 2538, 0, kTall},
        {3681, 192, 3999, 588, 639, -1, 0, 795, kSortUpperBand, 2538, 0, kTall}}},
      {"hit by held picture 1",
       0,
       50,
       {lower,
        upper,
        {3761, 588, 3919, 1585, 0, 640, 791, 4800, kSortLowerBand, 2537, kPolygonHeldPicture1, 0},
        {3761, 391, 3919, 588, 0, 640, 0, 791, kSortUpperBand, 2537, kPolygonHeldPicture1, 0}}},
      {"hit by held picture 2",
       RenderCreatureRecord::kHitHeld2,
       50,
       {lower, upper, {3761, 909, 3919, 1067, 0, 640, 0, 640, kSortLowerBand, 2537, kPolygonHeldPicture2, 0}}},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    scene.Cell(2, 2).creatures[1] = AddCreature(&scene, Creature(kTall, c.flags, c.hitSize));
    UseHeldPictures(&scene, kTall, kSquare);
    CRenderer& r = scene.Prepare();
    r.EmitCreatures(2, 2);
    ExpectUprightRects(CollectPolygons(r), c.rects, c.what);
  }
}

TEST(UprightContentTest, HitPictureNeedsAHeldPicture) {
  CUprightView scene;
  scene.Cell(2, 2).creatures[0] = AddCreature(&scene, Creature(kSquare, 0, 100));
  scene.Cell(2, 2).creatures[1] = AddCreature(&scene, Creature(kSquare, RenderCreatureRecord::kHitHeld2, 100));
  UseHeldPictures(&scene, kTall, 0);
  CRenderer& r = scene.Prepare();
  r.EmitCreatures(2, 2);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  // Slot 1: creature and hit picture; slot 2: the creature alone.
  ASSERT_EQ(polygons.size(), 3u);
  EXPECT_EQ(polygons[1].polygon.flags, kPolygonHeldPicture1);
  EXPECT_EQ(polygons[2].polygon.flags, 0);
}

TEST(UprightContentTest, CellSpriteStandsOnItsPoint) {
  // At scale 770: half width 770 * 40 >> 7, height 770 * 40 >> 6, standing on the floor.
  CUprightView scene;
  RenderCellRecord& cell = scene.Cell(2, 2);
  cell.spritePicture = kSquare;
  cell.spritePalette = 9;
  cell.spriteX = 512 << 6;
  cell.spriteZ = 512 << 6;
  cell.lowerLight = 90;
  scene.SetColourTable(9, std::vector<uint16_t>(1, 0x4321));
  CRenderer& r = scene.Prepare();
  r.EmitCellSprite(2, 2);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ExpectUprightRects(polygons, {{3600, 2021, 4080, 2502, 0, 640, 0, 640, kSortLowerBand, 2538, 0, kSquare}}, "sprite");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].polygon.paletteA, 9);

  // Raised by seven eighths of the level height it crosses the middle height.
  cell.spriteHeight = 0xE000;
  r.ResetPolygons();
  r.EmitCellSprite(2, 2);
  EXPECT_EQ(CollectPolygons(r).size(), 2u);
}

TEST(UprightContentTest, GroundItemsShiftTowardTheViewer) {
  struct CCase {
    const char* what;
    uint32_t heading;
    int32_t playerColumn, playerRow;
    int32_t column, row;  // the items' cell
    int32_t t, o;         // the shift along world x and y
  };
  // In a 380-wide view the visible floor depth is 260, wider than the box: the places
  // keep their spots and only move by the shift.
  const CCase cases[] = {
      {"north, far", 0, 2, 4, 2, 1, 0, 156},
      {"west, far", 90 * kDegree, 4, 2, 1, 2, 156, 0},
      {"south, far", 180 * kDegree, 2, 0, 2, 3, 0, -156},
      {"east, far", 270 * kDegree, 0, 2, 3, 2, -156, 0},
      // The own cell's strip: 260 - 438 - 141, pulling the items away from the eye.
      {"north, own cell", 0, 2, 3, 2, 3, 0, -319},
      // Free headings: 156 units back along the view, by the right vector (886, -512)
      // at 30 degrees, (-512, -887) at 120, (-963, 349) at 200 and (512, 886) at 300,
      // each quadrant rounding its own way.
      {"30 degrees", 30 * kDegree, 2, 4, 1, 1, 78, 134},
      {"120 degrees", 120 * kDegree, 4, 1, 1, 2, 135, -78},
      {"200 degrees", 200 * kDegree, 1, 0, 2, 3, -53, -146},
      {"300 degrees", 300 * kDegree, 0, 3, 3, 2, -134, 78},
  };
  for (const CCase& c : cases) {
    CUprightView scene;
    scene.SetView(0, 0, 380, 320);
    scene.PlacePlayer(c.playerColumn, c.playerRow, 512, 512, c.heading);
    CGroundItems items;
    for (uint16_t k = 0; k < 10; ++k) items[k] = static_cast<uint16_t>(kFirstItem + k);
    scene.Cell(c.column, c.row).groundItemSet = AddGroundItemSet(&scene, items);
    CRenderer& r = scene.Prepare();
    ASSERT_EQ(r.GetParameters().visibleFloorDepth, 260) << c.what;
    r.EmitGroundItems(c.column, c.row);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), 10u) << c.what;
    const int32_t places[10][2] = {{512, 512}, {438, 500}, {578, 520}, {496, 438}, {528, 578},
                                   {444, 469}, {469, 570}, {560, 453}, {594, 547}, {475, 531}};
    const int32_t dx = c.column - r.GetCamera().eyeCell.x;
    const int32_t dy = c.row - r.GetCamera().eyeCell.y;
    for (size_t k = 0; k < 10; ++k) {
      const CEmittedPolygon& p = polygons[k];
      EXPECT_EQ(p.polygon.pictureA, kFirstItem + k) << c.what;
      EXPECT_EQ(p.key.sortClass, kSortLowerBand) << c.what;
      const RenderVertex point = r.ProjectPoint(
          r.TransformPoint(dx, dy, places[k][0] + c.t, r.GetParameters().floorHeight, places[k][1] + c.o));
      EXPECT_EQ(p.key.farDepth, point.z) << c.what << " " << k;
      EXPECT_EQ((p.vertices[0].x + p.vertices[1].x) / 2, point.x) << c.what << " " << k;
      EXPECT_EQ(p.vertices[2].y, point.y) << c.what << " " << k;
    }
  }
}

TEST(UprightContentTest, GroundItemsDrawTogetherInANarrowStrip) {
  // In the 480-wide view the visible floor depth is 135: the places draw toward the
  // box's middle by (135 - 2) / 156 across and (135 - 2) / 141 in depth. The ninth
  // place, (594, 547), comes to 78 + 66 + 438 and 70 + 36 + 438, then 156 nearer.
  CUprightView scene;
  CGroundItems items{};
  items[8] = kFirstItem;
  scene.Cell(2, 1).groundItemSet = AddGroundItemSet(&scene, items);
  CRenderer& r = scene.Prepare();
  ASSERT_EQ(r.GetParameters().visibleFloorDepth, 135);
  r.EmitGroundItems(2, 1);
  const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
  ASSERT_EQ(polygons.size(), 1u);
  const RenderVertex point = r.ProjectPoint(r.TransformPoint(0, -3, 582, -518, 544 + 156));
  EXPECT_EQ(polygons[0].key.farDepth, point.z);
  EXPECT_EQ((polygons[0].vertices[0].x + polygons[0].vertices[1].x) / 2, point.x);
}

}  // namespace
