/*
 * Compares polygon lists as text: emitting one cell must match calling the floor, ceiling and wall
 * emitters by hand, or the outside emitter for a cell off the grid, and a whole frame must match
 * its cells emitted in walk order. Both sides of a comparison come from the same renderer, with
 * Prepare() called on the scene in between. The tests therefore pin down which emitters run and in
 * what order, not what each one draws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/RenderScene.h"

namespace {

// Headings are degrees with 16 fractional bits, so 300 * kDegree + 0x8000 is 300.5 degrees.
constexpr uint32_t kDegree = 1u << 16;

// What tells two emitted polygons apart.
std::string Describe(const std::vector<CEmittedPolygon>& polygons) {
  // An empty list gives an empty string, which is how the first test tells that a cell drew
  // nothing.
  std::string text;
  for (const CEmittedPolygon& e : polygons) {
    const RenderPolygon& p = e.polygon;
    text += "type " + std::to_string(p.type) + " class " + std::to_string(e.key.sortClass) + " picture " +
            std::to_string(p.pictureA) + "/" + std::to_string(p.pictureB) + " depths " +
            std::to_string(e.key.nearDepth) + ".." + std::to_string(e.key.farDepth) + ":";
    for (const RenderVertex& v : e.vertices) text += " " + std::to_string(v.x) + "," + std::to_string(v.y);
    for (uint16_t light : e.lights) text += " " + std::to_string(light);
    text += "\n";
  }
  return text;
}

class CRecordingVisitor : public CCellVisitor {
 public:
  void VisitCell(int32_t column, int32_t row) override { cells.push_back({column, row}); }
  std::vector<std::pair<int32_t, int32_t>> cells;
};

// A 4 x 4 map of every kind of cell, the player in its south-west, looking north-east
// across it and out beyond its edges.
std::vector<std::string> Mixed() { return {".#o.", "...l", ".o#u", "...."}; }

TEST(VisibilityCellTest, GridCellsRunTheirEmittersInOrderAndOthersShowFog) {
  struct CCase {
    int32_t column;
    int32_t row;
  };
  const CCase cases[] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 1}, {2, -1}, {5, 3}, {4, -2}};
  int32_t shown = 0;
  for (const bool openSky : {false, true}) {
    for (const CCase& c : cases) {
      CRenderScene scene(Mixed());
      scene.SetOpenSky(openSky);
      scene.PlacePlayer(0, 3, 200, 900, 300 * kDegree);
      scene.SetDistances(2, 12);
      CRenderer& r = scene.Prepare();
      r.EmitCell(c.column, c.row);
      const std::string routine = Describe(CollectPolygons(r));
      // Two empty lists would compare equal, so the cases that drew something are counted: 11
      // cells under 2 skies must give 22.
      shown += routine.empty() ? 0 : 1;
      // This has to leave the polygon list empty, or the first pass would still be in the text
      // compared below.
      scene.Prepare();
      if (c.column >= 0 && c.row >= 0 && c.column < 4 && c.row < 4) {
        r.EmitFloor(c.column, c.row);
        r.EmitCeiling(c.column, c.row);
        r.EmitBlockWalls(c.column, c.row);
      } else {
        r.EmitOutsideCell(c.column, c.row);
      }
      EXPECT_EQ(routine, Describe(CollectPolygons(r))) << c.column << ", " << c.row;
    }
  }
  EXPECT_EQ(shown, 22);  // every case lies in view
}

TEST(VisibilityCellTest, FrameCellsAreTheWalkOfTheViewTriangle) {
  // Headings that look past every edge of a small grid from inside and outside it.
  const uint32_t headings[] = {0, 45 * kDegree, 90 * kDegree, 135 * kDegree + 77, 180 * kDegree,
                               200 * kDegree, 270 * kDegree, 300 * kDegree + 0x8000};
  for (uint32_t heading : headings) {
    // These put the player in cells (0, -2), (1, 1) and (3, 4): north of the 4 x 4 grid, inside it
    // and south of it.
    for (const int32_t place : {0, 3, 6}) {
      CRenderScene scene(Mixed());
      scene.PlacePlayer(place / 2, place - 2, 300, 700, heading);
      CRenderer& r = scene.Prepare();
      r.EmitVisibleCells();
      const std::vector<CEmittedPolygon> frame = CollectPolygons(r);
      int32_t outside = 0;
      for (const CEmittedPolygon& e : frame) outside += e.polygon.type == kPolygonSolid ? 1 : 0;
      EXPECT_GT(outside, 0) << heading;

      CRecordingVisitor walk;
      const CCameraState& camera = r.GetCamera();
      const CWorldPoint triangle[3] = {camera.eye, camera.farLeft, camera.farRight};
      WalkTriangleCells(triangle, &walk);
      scene.Prepare();
      for (const auto& [column, row] : walk.cells) r.EmitCell(column, row);
      EXPECT_EQ(Describe(frame), Describe(CollectPolygons(r))) << heading;
    }
  }
}

}  // namespace
