/*
 * Checks how the upright emitters treat indices that lie outside their tables. Each case builds a
 * small scene, prepares the renderer, runs emitters on cell (2, 2) and looks at the collected
 * polygons. The first test counts polygons, so a rejected index shows as a missing one. The second
 * compares screen rows, because a picture without an anchor row is still drawn, only at another
 * height.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/RenderSceneUprights.h"

namespace {

constexpr uint16_t kPicture = 20;  // 40 x 40
constexpr uint16_t kFront = 21;    // 48 x 32
constexpr uint16_t kSide = 22;     // 16 x 32

// Every index the upright emitters read from the render tables is taken within the
// count the view record gives for its table; past it, it reads as none.
TEST(UprightIndexTest, IndicesPastTheirTablesReadAsNone) {
  // build fills cell (2, 2) before Prepare(); polygons is the total expected from all the emitters
  // together.
  struct CCase {
    const char* what;
    std::function<void(CRenderScene&)> build;
    size_t polygons;
  };
  // Appends one creature at the middle of its cell and returns its index, which the caller stores
  // in a slot or alters first.
  auto creature = [](CRenderScene& s) {
    RenderCreatureRecord c{};
    c.picture = kPicture;
    c.x = c.z = 512 << 6;
    return AddCreature(&s, c);
  };
  auto items = [](CRenderScene& s) { return AddGroundItemSet(&s, {kPicture}); };
  // A valid set gives one polygon for the decoration itself, and one more for the single item when
  // its pile index is valid.
  auto flat = [](CRenderScene& s, uint16_t pile) {
    RenderDecorationSet set{};
    set.positions[0] = DecorationPlacement(15, 0, 10);  // the north edge, face on
    set.pictures[0] = kFront;
    set.secondPictures[0] = kSide;
    set.piles[0] = pile;
    return s.AddDecorationSet(set);
  };
  // Each helper appends one record to its table, so the returned index plus 1 equals the count and
  // is the first index outside. Index 0 means none even when a record has been added. A bad pile
  // index drops only the pile: the decoration stays, so 1 polygon is left of 2.
  const CCase cases[] = {
      {"a creature", [&](CRenderScene& s) { s.Cell(2, 2).creatures[0] = creature(s); }, 1},
      {"creature index 0", [&](CRenderScene& s) { creature(s), s.Cell(2, 2).creatures[0] = 0; }, 0},
      {"creature index at the count",
       [&](CRenderScene& s) { s.Cell(2, 2).creatures[1] = static_cast<uint16_t>(creature(s) + 1); }, 0},
      {"a ground item set", [&](CRenderScene& s) { s.Cell(2, 2).groundItemSet = items(s); }, 1},
      {"ground item set at the count",
       [&](CRenderScene& s) { s.Cell(2, 2).groundItemSet = static_cast<uint16_t>(items(s) + 1); }, 0},
      {"a ground item past the pictures",
       [&](CRenderScene& s) {
         // The bad picture comes first, so the one polygon expected also shows that the items
         // after it are still emitted.
         s.Cell(2, 2).groundItemSet = AddGroundItemSet(&s, {999, kPicture});
       },
       1},
      {"a pile", [&](CRenderScene& s) { s.Cell(2, 2).lowerDecorationSet = flat(s, items(s)); }, 2},
      {"pile set at the count",
       [&](CRenderScene& s) { s.Cell(2, 2).lowerDecorationSet = flat(s, static_cast<uint16_t>(items(s) + 1)); }, 1},
      {"the largest pile set", [&](CRenderScene& s) { s.Cell(2, 2).lowerDecorationSet = flat(s, 0x7FFF); }, 1},
      {"lower decoration set at the count",
       [&](CRenderScene& s) { s.Cell(2, 2).lowerDecorationSet = static_cast<uint16_t>(flat(s, 0) + 1); }, 0},
      {"upper decoration set at the count",
       [&](CRenderScene& s) { s.Extra(2, 2).upperDecorationSet = static_cast<uint16_t>(flat(s, 0) + 1); }, 0},
  };
  // A new scene for each case keeps the tables down to that case's records, on which the index
  // plus 1 cases depend.
  for (const CCase& c : cases) {
    CRenderScene scene({".....", ".....", ".....", ".....", "....."});
    scene.PlacePlayer(2, 4, 512, 512, 0);
    SetUprightPicture(&scene, kPicture, 40, 40);
    SetUprightPicture(&scene, kFront, 48, 32);
    SetUprightPicture(&scene, kSide, 16, 32);
    c.build(scene);
    CRenderer& r = scene.Prepare();
    // Both decoration bands, the creatures and the ground items are emitted every time, so a stray
    // polygon from any of them would change the count.
    r.EmitDecorations(2, 2, 0);
    r.EmitDecorations(2, 2, 1);
    r.EmitCreatures(2, 2);
    r.EmitGroundItems(2, 2);
    EXPECT_EQ(CollectPolygons(r).size(), c.polygons) << c.what;
  }
}

TEST(UprightIndexTest, AnchorRowPastItsTableIsZero) {
  // The creature's picture has anchor row 20 in memory, but the table the view record
  // gives ends before it: it stands on its bottom row, 40 * 510 >> 6 above the floor's
  // row 2502, 2538 deep.
  struct CCase {
    const char* what;
    bool shortTable;
    int32_t top, bottom;
  };
  // 20 * 510 >> 6 is 159, giving rows 2343 to 2661 around the floor's row; 40 * 510 >> 6 is 318,
  // giving 2184 to 2502.
  const CCase cases[] = {
      {"anchor row within the table", false, 2502 - (20 * 510 >> 6), 2502 + (20 * 510 >> 6)},
      {"anchor row past the table", true, 2502 - (40 * 510 >> 6), 2502},
  };
  for (const CCase& c : cases) {
    CRenderScene scene({".....", ".....", ".....", ".....", "....."});
    scene.PlacePlayer(2, 4, 512, 512, 0);
    SetUprightPicture(&scene, kPicture, 40, 40, 20);
    RenderCreatureRecord creature{};
    creature.picture = kPicture;
    creature.x = creature.z = 512 << 6;
    scene.Cell(2, 2).creatures[0] = AddCreature(&scene, creature);
    CRenderer& r = scene.Prepare();
    // A count of 20 leaves indices 0 to 19, so picture 20 is the first one outside while its
    // anchor row stays in memory.
    if (c.shortTable) scene.view.pictureAnchorRowCount = kPicture;
    r.EmitCreatures(2, 2);
    const std::vector<CEmittedPolygon> polygons = CollectPolygons(r);
    ASSERT_EQ(polygons.size(), 1u) << c.what;
    // Vertex 0 is the left top corner and vertex 2 the right bottom one.
    EXPECT_EQ(polygons[0].vertices[0].y, c.top) << c.what;
    EXPECT_EQ(polygons[0].vertices[2].y, c.bottom) << c.what;
  }
}

}  // namespace
