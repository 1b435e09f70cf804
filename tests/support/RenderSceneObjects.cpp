/*
 * Makes object records and puts them into a scene's cells, and fills a whole scene with varied
 * contents. SceneObject packs a record, and the Place functions add it to the scene's table and
 * store its index in a cell. FurnishScene registers its pictures, then walks the cells and lets
 * two hashes of each position choose what goes there through LowerObject and Decorations, so the
 * same map gives the same scene on every run. Tests can compare the renderer's output with
 * ProjectCellPoints and DepthRuleLight.
 */
#include "support/RenderSceneObjects.h"

#include <iterator>

#include "support/RenderSceneUprights.h"

// Layers not listed stay zero, and a layer listed twice keeps the later values. Layer numbers
// index the record's arrays directly, so they must lie in 0 to 6.
RenderObjectRecord SceneObject(uint8_t kind, uint8_t high, std::initializer_list<CObjectLayer> layers, uint16_t extra) {
  RenderObjectRecord object{};
  // The kind fills the low byte and high the upper one: a door of kind 3 with DoorBits(1, 41) = 1
  // + 164 = 0xA5 gives 0xA503.
  object.kind = static_cast<uint16_t>(kind | high << 8);
  for (const CObjectLayer& layer : layers) {
    object.pictures[layer.layer] = layer.picture;
    object.palettes[layer.layer] = layer.palette;
    // The cast keeps the low 16 bits, so a signed offset is stored in two's complement: -5 becomes
    // 0xFFFB.
    object.x[layer.layer] = static_cast<uint16_t>(layer.x);
    object.y[layer.layer] = static_cast<uint16_t>(layer.y);
  }
  object.extra = extra;
  return object;
}

// Adding to the object table leaves the cell reference valid, as cells live in another vector. The
// object table itself may move, so Attach has to follow before rendering.
uint16_t PlaceLowerObject(CRenderScene* scene, int32_t column, int32_t row, const RenderObjectRecord& object) {
  return scene->Cell(column, row).lowerObject = scene->AddObject(object);
}

uint16_t PlaceUpperObject(CRenderScene* scene, int32_t column, int32_t row, const RenderObjectRecord& object) {
  return scene->Extra(column, row).upperObject = scene->AddObject(object);
}

void UseTallView(CRenderScene* scene) { scene->SetView(0, 0, 480, 1200); }

// Goes through the renderer's own transform and projection, so expected vertices carry the same
// rounding as emitted ones. The results keep the order of the points.
std::vector<RenderVertex> ProjectCellPoints(CRenderer* renderer, int32_t dx, int32_t dy,
                                            const std::vector<CCellPoint>& points) {
  std::vector<RenderVertex> projected;
  for (const CCellPoint& p : points) {
    projected.push_back(renderer->ProjectPoint(renderer->TransformPoint(dx, dy, p.x, p.height, p.z)));
  }
  return projected;
}

// The ratio is 1024 at the fog start and 0 at the far distance, and the shift by 11 halves the
// light on top. With distances 1008 and 2688, depth 1848 gives 840 * 1024 / 1680 = 512, and light
// 240 becomes 240 * 512 / 2048 = 60. The ratio is not clamped, and the two distances must differ.
uint16_t DepthRuleLight(const CRenderer& renderer, uint16_t light, int32_t depth) {
  const CRendererParameters& p = renderer.GetParameters();
  const int64_t ratio = ((static_cast<int64_t>(p.farDistance) - depth) << 10) / (p.farDistance - p.fogStart);
  return static_cast<uint16_t>((light * ratio) >> 11);
}

namespace {

// Ids run on from 200, so kFrame is 200, kSide 214 and kFurnishingEnd 215, one past the last.
enum : uint16_t {
  kFrame = kFurnishingPictures,  // 336 x 288
  kLeaf,                         // 168 x 192
  kSecondLeaf,                   // 120 x 160
  kSubPicture,                   // 48 x 48
  kUpright,                      // 48 x 96, anchor row 6
  kSmall,                        // 16 x 16
  kRoof,                         // 256 x 128
  kPanel,                        // 336 x 40
  kScreen,                       // 336 x 120
  kGate,                         // 168 x 200, anchor row 8
  kCreature,                     // 64 x 128, anchor row 4
  kHit,                          // 32 x 32
  kItem,                         // 12 x 12, anchor row 2
  kFront,                        // 48 x 32, anchor row 4
  kSide,                         // 16 x 32
  kFurnishingEnd,
};

struct CFurnishingPicture {
  uint16_t id;
  int32_t w;
  int32_t h;
  int8_t anchor;
};
// The sizes and anchor rows FurnishScene registers; an id without an entry here would have no
// picture.
constexpr CFurnishingPicture kFurnishing[] = {
    {kFrame, 336, 288, 0},  {kLeaf, 168, 192, 0}, {kSecondLeaf, 120, 160, 0}, {kSubPicture, 48, 48, 0},
    {kUpright, 48, 96, 6},  {kSmall, 16, 16, 0},  {kRoof, 256, 128, 0},       {kPanel, 336, 40, 0},
    {kScreen, 336, 120, 0}, {kGate, 168, 200, 8}, {kCreature, 64, 128, 4},    {kHit, 32, 32, 0},
    {kItem, 12, 12, 2},     {kFront, 48, 32, 4},  {kSide, 16, 32, 0},
};
// Compares the counts only, 15 here; a repeated or swapped id would pass.
static_assert(std::size(kFurnishing) == kFurnishingEnd - kFurnishingPictures);

// Unsigned arithmetic wraps, so the value is well defined for any position. The shifts fold high
// bits into the low ones, which the callers' remainders depend on; the salt gives one cell several
// different values.
uint32_t CellHash(int32_t column, int32_t row, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(column) * 73856093u ^ static_cast<uint32_t>(row) * 19349663u ^ salt * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// 512 * 64 = 32768 does not fit a signed 16-bit value; layers hold it as int32_t until SceneObject
// casts it to unsigned.
const int32_t kCentre = ObjectPosition(512);

// The lower-band objects a cell may get, doors the most often.
RenderObjectRecord LowerObject(uint32_t h) {
  // 200 to 799 of the cell's 1024 units, which keeps objects off the cell edges and the shifted
  // value within 16 bits.
  const uint16_t at = static_cast<uint16_t>(ObjectPosition(200 + h % 600));
  switch (h % 16) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
      // Every opening mode and amount; some with a second leaf, some white.
      const int32_t mode = (h >> 4) & 3;
      const int32_t amount = (h >> 6) % 64;
      return SceneObject(3, DoorBits(mode, amount),
                         {{3, kFrame, 0, 0, 0},
                          {1, kLeaf, 0, 84, 60},
                          {2, static_cast<uint16_t>((h >> 12) & 1 ? kSecondLeaf : 0), 0, 0, 0},
                          {0, kSubPicture, 0, 20, 10},
                          {4, kSubPicture, 0, 250, 100},
                          {6, kSmall, 0, 150, 30}},
                         static_cast<uint16_t>((h >> 13) & 1));
    }
    case 6:
      return SceneObject(1, 0, {{0, kUpright, 0, kCentre, at}, {1, kSmall, 0, 8, 20}, {3, kSmall, 0, 30, 60}}, 0x3000);
    case 7:
      return SceneObject(7, 0, {{0, kUpright, 0, at, kCentre}, {2, kSmall, 0, 16, 70}});
    case 8:
      return SceneObject(4, 0, {{0, kSmall, 0, 0, 0}});
    case 9:
      return SceneObject(5, 0, {{0, kUpright, 0, at, at}, {2, kSmall, 0, kCentre, at}, {5, kUpright, 0, at, kCentre}});
    case 10:
      return SceneObject(9, 0, {{0, kGate, 0, 0, 0}, {1, kSubPicture, 0, 40, 50}, {2, kSmall, 0, 100, 120}});
    case 11:
      return SceneObject(10, static_cast<uint8_t>(h >> 5 & 1), {{0, kScreen, 0, 0, 0}});
    case 12:
      return SceneObject(12, 0, {{0, kUpright, 0, at, at}}, 0x4000);
    case 13:
      return SceneObject(13, 0, {{1, kUpright, 0, at, kCentre}, {3, kSmall, 0, kCentre, at}}, 0xE000);
    case 14:
      // Floors read their pictures with picture A's encoding: the scene's own.
      return SceneObject(kRenderKindFloorOverlay, 0, {{0, kScenePictureFloorB, 0, 0, 0}});
    default:
      // h % 16 is 15 here, so h % 60 leaves 3 when divided by 4: the high byte takes just the 15
      // values 3, 7, 11 and so on to 59.
      return SceneObject(kRenderKindShape, static_cast<uint8_t>(h % 60), {{0, kRoof, 0, 0, 0}});
  }
}

// The lower and upper bands share this layout; the upper one passes pile 0, so its decoration 2
// carries nothing.
RenderDecorationSet Decorations(uint32_t h, uint16_t pile, bool upper) {
  RenderDecorationSet set{};
  // An upright decoration, a flat one on a cell edge that turns, one carrying a pile,
  // and one on a corner.
  const int32_t edge = h % 4;
  // 5 to 24, clear of the corners at 0 and 30. For h = 13, edge is 1 and along is 5 + 1 = 6, so
  // decoration 1 stands at (30, 6) and decoration 2 at (0, 6).
  const int32_t along = 5 + static_cast<int32_t>(h >> 3) % 20;
  set.positions[0] = DecorationPlacement(8 + static_cast<int32_t>(h >> 5) % 14, 10, upper ? 2 : 0);
  set.pictures[0] = kUpright;
  set.positions[1] = DecorationPlacement(edge == 1   ? 30
                                         : edge == 3 ? 0
                                                     : along,
                                         edge == 0   ? 0
                                         : edge == 2 ? 30
                                                     : along,
                                         6, (h >> 2) & 1);
  set.pictures[1] = kFront;
  set.secondPictures[1] = kSide;
  set.positions[2] = DecorationPlacement(edge == 1 ? 0 : along, edge == 1 ? along : 30, 3);
  set.pictures[2] = kFront;
  set.secondPictures[2] = kSide;
  set.piles[2] = pile;
  set.positions[3] = DecorationPlacement(0, 0, 10, true);
  set.pictures[3] = static_cast<uint16_t>((h >> 9) & 1 ? kFront : 0);
  set.secondPictures[3] = kSide;
  if ((h >> 10) % 4 == 0) set.piles[0] = 0x8000;  // glowing flat decorations
  // Decorations 4 to 7 on the walls without a wall decoration.
  for (int32_t k = 0; k < 2; ++k) {
    set.lineFlags[k] = DecorationPlacement(10 + 8 * k, 20 - 8 * k, 1) & 0x7FFF;
    set.linePictures[k] = kSmall;
  }
  return set;
}

}  // namespace

// Expects a scene as its map laid it out: blocks are recognised by the map's own object indices,
// and other objects on plain floor may be replaced.
void FurnishScene(CRenderScene* scene) {
  for (const CFurnishingPicture& p : kFurnishing) SetUprightPicture(scene, p.id, p.w, p.h, p.anchor);
  UseHeldPictures(scene, kHit, kSmall);
  const CGroundItems items = {kItem, kItem, kSmall, kItem, 0, kItem, kItem, kSmall, kItem, kItem};
  const uint16_t itemSet = AddGroundItemSet(scene, items);
  const uint16_t pileSet = AddGroundItemSet(scene, {kItem, kSmall, kItem});
  // One roofed record for each band, shared by every cell that gets it.
  const uint16_t roofedLower = scene->AddObject(
      SceneObject(kRenderKindBlock, 15,
                  {{0, kScenePictureWall, 0, 0, 0}, {1, kRoof, 0, 0, 0}, {2, kScenePictureUnderside, 0, 0, 0}}));
  const uint16_t roofedUpper = scene->AddObject(
      SceneObject(kRenderKindBlock, 5,
                  {{0, kScenePictureUpperWall, 0, 0, 0}, {1, kRoof, 0, 0, 0}, {2, kScenePictureUnderside, 0, 0, 0}}));
  for (int32_t row = 0; row < scene->Height(); ++row) {
    for (int32_t column = 0; column < scene->Width(); ++column) {
      // These references stay valid through the loop, since it adds to the object, decoration and
      // creature tables but not to cells or extras.
      RenderCellRecord& cell = scene->Cell(column, row);
      RenderCellExtra& extra = scene->Extra(column, row);
      // h and g differ in salt, so choices made from one are not tied to those made from the
      // other.
      const uint32_t h = CellHash(column, row, 1);
      const uint32_t g = CellHash(column, row, 2);
      // A lower block fills the cell, so nothing else is placed there; the upper block of a '#'
      // cell keeps its plain record too.
      if (cell.lowerObject == kSceneObjectLowerBlock) {
        if (h % 3 == 0) cell.lowerObject = roofedLower;
        continue;
      }
      if (extra.upperObject == kSceneObjectUpperBlock && h % 3 == 0) extra.upperObject = roofedUpper;
      // Leaves out pits and empty cells, after an upper block above them has had its chance of a
      // roof.
      if (cell.floorDefinition != kSceneFloorPlain) continue;
      if (h % 8 != 0) PlaceLowerObject(scene, column, row, LowerObject(g));
      cell.lowerDecorationSet = scene->AddDecorationSet(Decorations(g >> 3, pileSet, false));
      // Tested once, before a panel or shape goes in, so a cell can have one of those and an upper
      // decoration set as well.
      if (extra.upperObject == 0) {
        if (g % 7 == 0)
          PlaceUpperObject(scene, column, row, SceneObject(kRenderKindUpperPanel, 0, {{0, kPanel, 0, 0, 0}}));
        if (g % 7 == 3) {
          PlaceUpperObject(scene, column, row,
                           SceneObject(kRenderKindShape, static_cast<uint8_t>(h % 60),
                                       {{0, kScenePictureUnderside, 0, 0, 0}, {1, kRoof, 0, 0, 0}}));
        }
        if (g % 5 == 1) extra.upperDecorationSet = scene->AddDecorationSet(Decorations(h, 0, true));
      }
      // Creatures in most cells, some hit, some mirrored.
      if (h % 5 != 0) {
        RenderCreatureRecord creature{};
        creature.picture = kCreature;
        // Both positions fall within 300 to 699 units, around the middle of the cell.
        creature.x = static_cast<uint16_t>(ObjectPosition(300 + h % 400));
        creature.z = static_cast<uint16_t>(ObjectPosition(300 + g % 400));
        creature.height = static_cast<uint16_t>((h >> 8) % 3 == 0 ? 0x2000 : 0);
        creature.flags = static_cast<uint8_t>((h >> 11) & 3);
        creature.hitSize = static_cast<uint16_t>((h >> 13) % 3 == 0 ? 80 : 0);
        cell.creatures[0] = AddCreature(scene, creature);
        if ((h >> 15) % 3 == 0) {
          // The second creature reuses the first one's picture, z, height and flags, moves to x
          // 401 to 700 and is never hit.
          creature.x = static_cast<uint16_t>(ObjectPosition(700 - h % 300));
          creature.hitSize = 0;
          cell.creatures[1] = AddCreature(scene, creature);
        }
      }
      // g also picks the lower object by g % 16, so item cells fall on cases 1, 5, 9 and 13. They
      // have an odd g and the sprite cells below an even one, so no cell gets both.
      if (g % 4 == 1) cell.groundItemSet = itemSet;
      if (g % 6 == 2) {
        cell.spritePicture = kSmall;
        cell.spriteX = static_cast<uint16_t>(ObjectPosition(512));
        cell.spriteZ = static_cast<uint16_t>(ObjectPosition(400 + h % 200));
        cell.spriteHeight = 0x6000;
      }
    }
  }
  // The tables grew and may have moved, so the view record is pointed at them again.
  scene->Attach();
}
