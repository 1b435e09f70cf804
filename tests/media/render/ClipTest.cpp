/*
 * Checks polygon clipping in CRenderer against vertices, depths, texture coordinates and light
 * factors worked out by hand. View-space points go in through Input, are cut by depth and
 * projected; points already on screen go in through Staged and are cut at the view's edges.
 * ClipTexturedPolygon is tested on both kinds of cut in one call. A clip returns its vertex count
 * and leaves the vertices, coordinates and factors in the renderer, so a test checks the count,
 * then reads that many entries before it stages the next polygon.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/render/PipelineFixture.h"

namespace {

// Projects the expected points with the renderer under test, so they carry the same rounding as
// the clipped result and can be compared exactly.
std::vector<RenderVertex> Projected(const CRenderer& renderer, const std::vector<RenderVertex>& points) {
  std::vector<RenderVertex> out;
  for (const RenderVertex& p : points) out.push_back(renderer.ProjectPoint(p));
  return out;
}

// The numbers worked out below hold only for this view. The biases are subtracted: a point
// straight ahead lands on column 3040, the middle of 6080, but on row 1440, above the middle row
// 2560.
TEST(ClipTest, TheViewUsedByTheHandWorkedCases) {
  CPipelineView f;
  EXPECT_EQ(f.P().projectionScale, 172389888);
  EXPECT_EQ(f.P().farDistance, 9193);
  EXPECT_EQ(f.R().GetCamera().xBias, -3040);
  EXPECT_EQ(f.R().GetCamera().yBias, -1440);
  EXPECT_EQ(f.R().GetCamera().rightEdge, 6080);
  EXPECT_EQ(f.R().GetCamera().bottomEdge, 5120);
}

// The view-space cases: the result is the projection of the expected view-space list.
TEST(ClipTest, NearAndFarPlanes) {
  struct Case {
    const char* what;
    std::vector<RenderVertex> input;
    std::vector<RenderVertex> expected;  // view space, before projection
  };
  // The order of the vertices counts too: the walk starts at the edge from the first vertex to the
  // second, so when both are cut away the list opens with the cut on the next edge. In the
  // triangle, 512 lies 1512 / 2000 of the way from z -1000 to 1000, giving x = 200 * 0.756 = 151.
  // Depths 511 and 9194 pin each plane to the unit.
  const Case cases[] = {
      {"in front of the near plane: unchanged",
       {{-100, -50, 1000}, {100, -50, 1000}, {100, 50, 1500}, {-100, 50, 1500}},
       {{-100, -50, 1000}, {100, -50, 1000}, {100, 50, 1500}, {-100, 50, 1500}}},
      {"every vertex on the near plane: unchanged",
       {{-100, -50, 512}, {100, -50, 512}, {100, 50, 512}, {-100, 50, 512}},
       {{-100, -50, 512}, {100, -50, 512}, {100, 50, 512}, {-100, 50, 512}}},
      {"crossing the near plane: the near vertices halfway along the crossing edges",
       {{-100, -50, 256}, {100, -50, 256}, {100, 50, 768}, {-100, 50, 768}},
       {{100, 0, 512}, {100, 50, 768}, {-100, 50, 768}, {-100, 0, 512}}},
      {"crossing the far plane (9193)",
       {{-100, -50, 9000}, {100, -50, 9000}, {100, 50, 9386}, {-100, 50, 9386}},
       {{-100, -50, 9000}, {100, -50, 9000}, {100, 0, 9193}, {-100, 0, 9193}}},
      {"a triangle with one vertex behind the eye loses a corner",
       {{0, 0, 1000}, {200, 0, 1000}, {0, 0, -1000}},
       {{0, 0, 1000}, {200, 0, 1000}, {151, 0, 512}, {0, 0, 512}}},
      {"wholly nearer than the near plane: nothing", {{0, 0, 100}, {10, 0, 100}, {0, 10, 511}}, {}},
      {"wholly beyond the far plane: nothing", {{0, 0, 9194}, {10, 0, 9194}, {0, 10, 20000}}, {}},
  };
  for (const Case& c : cases) {
    CPipelineView f;
    f.Input(c.input);
    const int32_t n = f.R().ClipPolygon(static_cast<int32_t>(c.input.size()));
    const std::vector<RenderVertex> expected = Projected(f.R(), c.expected);
    // A count of 1 or 2 makes no polygon and is taken as nothing left. A wrong count ends the
    // whole test, so the cases after it do not run.
    ASSERT_EQ(n < 3 ? 0 : n, static_cast<int32_t>(expected.size())) << c.what;
    EXPECT_EQ(f.Result(n), expected) << c.what;
  }
}

TEST(ClipTest, TextureCoordinatesAndFactorsFollowTheNearCut) {
  CPipelineView f;
  f.Input({{-100, -50, 256}, {100, -50, 256}, {100, 50, 768}, {-100, 50, 768}},
          {{0, 0}, {160, 0}, {160, 320}, {0, 320}}, {65536, 65536, 0, 0});
  ASSERT_EQ(f.R().ClipLitPolygon(4), 4);
  const std::vector<RenderTexCoord> coords(f.R().ClipTexCoords(), f.R().ClipTexCoords() + 4);
  // The near plane halves both crossing edges: v between 0 and 320 becomes 160, and the factor
  // between 65536 and 0 becomes 32768. Entries 0 and 3 are the new vertices.
  EXPECT_EQ(coords, (std::vector<RenderTexCoord>{{160, 160}, {160, 320}, {0, 320}, {0, 160}}));
  const std::vector<int32_t> factors(f.R().ClipLightFactors(), f.R().ClipLightFactors() + 4);
  EXPECT_EQ(factors, (std::vector<int32_t>{32768, 0, 0, 32768}));
}

// On screen (1/16 pixel; the view is 6080 x 5120).
TEST(ClipTest, ViewEdges) {
  struct Case {
    const char* what;
    std::vector<RenderVertex> input;
    std::vector<RenderVertex> expected;
  };
  // In the harmonic case 1000 of the edge's 3000 columns lie outside, so the divisor is 200000 -
  // 100000 * 1000 / 3000 = 166667. The product 100000 * 200000 does not fit in 32 bits. The
  // quotient 119999.76 is cut down to 119999.
  const Case cases[] = {
      {"touching the left edge at one vertex: unchanged",
       {{0, 1000, 2000}, {1000, 500, 2000}, {1000, 1500, 2000}},
       {{0, 1000, 2000}, {1000, 500, 2000}, {1000, 1500, 2000}}},
      {"wholly beyond the right edge: nothing", {{6100, 100, 2000}, {7000, 100, 2000}, {7000, 900, 2000}}, {}},
      {"wholly above the top edge: nothing", {{100, -900, 2000}, {900, -900, 2000}, {900, -1, 2000}}, {}},
      {"a constant depth stays the depth at every cut",
       {{-1000, 100, 3000}, {7000, 100, 3000}, {7000, 6000, 3000}, {-1000, 6000, 3000}},
       {{0, 100, 3000}, {6080, 100, 3000}, {6080, 5120, 3000}, {0, 5120, 3000}}},
      {"harmonic depth in 64 bits: 100000 * 200000 / 166667 at the left edge",
       {{-1000, 0, 100000}, {2000, 0, 200000}, {2000, 3000, 200000}},
       {{0, 0, 119999}, {2000, 0, 200000}, {2000, 3000, 200000}, {0, 1000, 119999}}},
  };
  for (const Case& c : cases) {
    CPipelineView f;
    f.Staged(c.input);
    const int32_t n = f.R().ClipScreenPolygon(static_cast<int32_t>(c.input.size()));
    ASSERT_EQ(n < 3 ? 0 : n, static_cast<int32_t>(c.expected.size())) << c.what;
    EXPECT_EQ(f.Result(n), c.expected) << c.what;
  }
}

// The triangle O (-3000, 0, 1024), I (0, 0, 2048), J (0, -300, 2048): on screen O lies at
// x = ((172389888 / 1024) * -3000 >> 15) + 3040 = -12373 and I, J at x 3040. Cutting O-I
// at the left edge: e = 12373, d = 15413, f = 2048 + 12373 * -1024 / 15413 = 1226,
// z = 1024 * 2048 / 1226 = 1710 (true 1710.6). u from 0 at O to 1600 at I: X = 1024 *
// 1600, (6186 * 3200 / 15413) * 1024 / 1226 = 1072 (true 1072.8); a constant v of 320
// gives (655360 - 256 * 1024) / 1226 = 320.
TEST(ClipTest, ScreenEdgeCutWithHarmonicDepthAndPerspectiveCoordinates) {
  CPipelineView f;
  f.Input({{-3000, 0, 1024}, {0, 0, 2048}, {0, -300, 2048}}, {{0, 320}, {1600, 320}, {1600, 320}});
  // Only O is outside, so its two edges are each cut and three vertices become four. The walk
  // starts at O: the cut on O-I is vertex 0 and the one on J-O is vertex 3.
  ASSERT_EQ(f.R().ClipTexturedPolygon(3), 4);
  EXPECT_EQ(f.Result(4), (std::vector<RenderVertex>{{0, 1440, 1710}, {3040, 1440, 2048}, {3040, 2210, 2048},
                                                     f.R().StagedVertices()[3]}));
  EXPECT_EQ(f.R().ClipTexCoords()[0], (RenderTexCoord{1072, 320}));
  EXPECT_EQ(f.R().ClipTexCoords()[1], (RenderTexCoord{1600, 320}));

  // The same cut with linear coordinates takes the screen fraction instead:
  // 1600 * 12373 / 15413 = 1284.
  f.Input({{-3000, 0, 1024}, {0, 0, 2048}, {0, -300, 2048}}, {{0, 320}, {1600, 320}, {1600, 320}});
  ASSERT_EQ(f.R().ClipTexturedPolygonAffine(3), 4);
  EXPECT_EQ(f.R().ClipTexCoords()[0], (RenderTexCoord{1284, 320}));
  // Only the coordinates turn linear. The depth stays harmonic at 1710, where a linear one would
  // be 1024 + 1024 * 12373 / 15413 = 1846.
  EXPECT_EQ(f.R().StagedVertices()[0], (RenderVertex{0, 1440, 1710}));
}

// Two polygons that share an edge list it in opposite directions; both cut it from its
// outside end, so the new vertex is the same and no crack opens between them.
TEST(ClipTest, SharedEdgeIsCutAtTheSameVertexInBoth) {
  struct Case {
    const char* what;
    RenderVertex outside;
    RenderVertex inside;
  };
  // View-space y points up and screen rows run down, so y 1801 at depth 700 lies above the top
  // edge.
  const Case cases[] = {
      {"near plane", {-333, 77, 300}, {517, -91, 1777}},
      {"left edge", {-2711, 133, 1200}, {913, -41, 3300}},
      {"right and top edges", {2931, 1801, 700}, {-87, -29, 4100}},
  };
  for (const Case& c : cases) {
    CPipelineView f;
    // The third vertices lie to either side of the inside one and 300 deeper, so the polygons
    // differ in everything but the shared edge.
    const RenderVertex far1 = {c.inside.x + 400, c.inside.y - 10, c.inside.z + 300};
    const RenderVertex far2 = {c.inside.x - 400, c.inside.y + 10, c.inside.z + 300};
    f.Input({c.outside, c.inside, far1}, {{0, 0}, {999, 333}, {17, 4000}});
    const int32_t n1 = f.R().ClipTexturedPolygon(3);
    // Copied out now, as the second clip replaces the renderer's result.
    const std::vector<RenderVertex> first = f.Result(n1);
    const std::vector<RenderTexCoord> firstCoords(f.R().ClipTexCoords(), f.R().ClipTexCoords() + n1);
    // The shared edge runs the other way here, but its ends keep their coordinates, (999, 333)
    // inside and (0, 0) outside. Those of the third vertex may differ, as they play no part in
    // this edge's cut.
    f.Input({c.inside, c.outside, far2}, {{999, 333}, {0, 0}, {5, 5}});
    const int32_t n2 = f.R().ClipTexturedPolygon(3);
    const std::vector<RenderVertex> second = f.Result(n2);
    const std::vector<RenderTexCoord> secondCoords(f.R().ClipTexCoords(), f.R().ClipTexCoords() + n2);
    ASSERT_GE(n1, 3) << c.what;
    ASSERT_GE(n2, 3) << c.what;
    // The vertex the first polygon's cut of the shared edge made, found in the second.
    bool found = false;
    for (int32_t i = 0; i < n1; ++i) {
      for (int32_t k = 0; k < n2; ++k) {
        // The inside vertex belongs to both polygons and would match without any cut, so it is
        // left out. Position, depth and coordinates must all agree. All pairs are tried because
        // the new vertex has a different index in each list.
        if (first[i] == second[k] && firstCoords[i] == secondCoords[k] && !(first[i] == f.R().ProjectPoint(c.inside))) {
          found = true;
        }
      }
    }
    EXPECT_TRUE(found) << c.what;
  }
}

// Too many, negative and too few for a polygon: each gives 0, the same answer as for a polygon
// with nothing left to draw.
TEST(ClipTest, CountsOutsideTheStagingAreRefused) {
  CPipelineView f;
  EXPECT_EQ(f.R().ClipTexturedPolygon(11), 0);
  EXPECT_EQ(f.R().ClipScreenPolygon(-1), 0);
  EXPECT_EQ(f.R().ClipPolygon(2), 0);
}

}  // namespace
