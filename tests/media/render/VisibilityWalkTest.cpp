#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "media/Renderer.h"

namespace {

constexpr int32_t kDegree = 1 << 16;

struct CCell {
  int32_t column;
  int32_t row;
};

class CRecordingVisitor : public CCellVisitor {
 public:
  void VisitCell(int32_t column, int32_t row) override { cells.push_back({column, row}); }
  std::vector<CCell> cells;
};

// Whether the closed triangle and the closed box [x0, x1] x [y0, y1] share a point:
// separated by neither the box's axes nor a triangle edge.
bool TriangleMeetsBox(const CWorldPoint* t, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  int64_t minX = t[0].x, maxX = t[0].x, minY = t[0].y, maxY = t[0].y;
  for (int32_t i = 1; i < 3; ++i) {
    minX = std::min<int64_t>(minX, t[i].x);
    maxX = std::max<int64_t>(maxX, t[i].x);
    minY = std::min<int64_t>(minY, t[i].y);
    maxY = std::max<int64_t>(maxY, t[i].y);
  }
  if (maxX < x0 || minX > x1 || maxY < y0 || minY > y1) return false;
  const int64_t corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int32_t i = 0; i < 3; ++i) {
    const CWorldPoint& p = t[i];
    const CWorldPoint& q = t[(i + 1) % 3];
    const CWorldPoint& r = t[(i + 2) % 3];
    auto side = [&](int64_t x, int64_t y) {
      return (static_cast<int64_t>(q.x) - p.x) * (y - p.y) - (static_cast<int64_t>(q.y) - p.y) * (x - p.x);
    };
    const int64_t inside = side(r.x, r.y) > 0 ? 1 : -1;
    bool any = false;
    for (const auto& c : corners) any = any || side(c[0], c[1]) * inside >= 0;
    if (!any) return false;
  }
  return true;
}

// The walk against the brute-force test: cells in raster order, each once; every cell
// whose square, one unit smaller on each side, meets the triangle is visited, and
// every visited cell's square, one unit larger, meets it.
void ExpectWalkCovers(const CWorldPoint* t) {
  CRecordingVisitor visitor;
  WalkTriangleCells(t, &visitor);
  ASSERT_FALSE(visitor.cells.empty());

  std::set<std::pair<int32_t, int32_t>> visited;
  for (size_t i = 0; i < visitor.cells.size(); ++i) {
    const CCell& c = visitor.cells[i];
    if (i > 0) {
      const CCell& b = visitor.cells[i - 1];
      ASSERT_TRUE(c.row > b.row || (c.row == b.row && c.column > b.column))
          << "(" << c.column << ", " << c.row << ") after (" << b.column << ", " << b.row << ")";
    }
    visited.insert({c.column, c.row});
    const int64_t x = 1024 * static_cast<int64_t>(c.column);
    const int64_t y = 1024 * static_cast<int64_t>(c.row);
    EXPECT_TRUE(TriangleMeetsBox(t, x - 1, y - 1, x + 1024, y + 1024))
        << "visited (" << c.column << ", " << c.row << ") lies off the triangle";
  }

  int32_t minX = t[0].x, maxX = t[0].x, minY = t[0].y, maxY = t[0].y;
  for (int32_t i = 1; i < 3; ++i) {
    minX = std::min(minX, t[i].x);
    maxX = std::max(maxX, t[i].x);
    minY = std::min(minY, t[i].y);
    maxY = std::max(maxY, t[i].y);
  }
  for (int32_t row = (minY >> 10) - 1; row <= (maxY >> 10) + 1; ++row) {
    for (int32_t column = (minX >> 10) - 1; column <= (maxX >> 10) + 1; ++column) {
      const int64_t x = 1024 * static_cast<int64_t>(column);
      const int64_t y = 1024 * static_cast<int64_t>(row);
      if (!TriangleMeetsBox(t, x + 1, y + 1, x + 1022, y + 1022)) continue;
      EXPECT_TRUE(visited.count({column, row})) << "touched (" << column << ", " << row << ") not visited";
    }
  }
}

std::string Describe(const CWorldPoint* t) {
  std::string text;
  for (int32_t i = 0; i < 3; ++i) {
    text += "(" + std::to_string(t[i].x) + ", " + std::to_string(t[i].y) + ") ";
  }
  return text;
}

// The renderer's own view triangle for a player in a 35 x 35 grid.
void ViewTriangle(uint32_t heading, int32_t playerX, int32_t playerY, int32_t farDistance, CWorldPoint* t) {
  ViewRecord view;
  view.viewWidth = 380;
  view.viewHeight = 320;
  view.fogStart = 336;
  view.farDistance = farDistance;
  view.playerX = playerX;
  view.playerY = playerY;
  view.heading = heading;
  view.gridWidth = 35;
  view.gridHeight = 35;
  auto renderer = std::make_unique<CRenderer>();
  renderer->SetViewRecord(&view);
  renderer->SetupCamera();
  renderer->SetupView();
  const CCameraState& camera = renderer->GetCamera();
  t[0] = camera.eye;
  t[1] = camera.farLeft;
  t[2] = camera.farRight;
}

TEST(VisibilityWalkTest, ViewTrianglesAgainstBruteForce) {
  // Headings where the far edge or a side edge runs along an axis, then random ones,
  // from places anywhere in the grid (off it too) and far planes of 1 to 12 cells.
  std::vector<uint32_t> headings;
  for (int32_t degrees : {0, 90, 180, 270, 31, 59, 121, 149, 211, 239, 301, 329, 45, 359}) {
    headings.push_back(static_cast<uint32_t>(degrees) * kDegree);
  }
  std::mt19937 random(7);
  for (int32_t i = 0; i < 600; ++i) headings.push_back(random() % (360u * kDegree));

  for (uint32_t heading : headings) {
    for (int32_t place = 0; place < 4; ++place) {
      const int32_t x = static_cast<int32_t>(random() % (37u << 16)) - (1 << 16);
      const int32_t y = static_cast<int32_t>(random() % (37u << 16)) - (1 << 16);
      const int32_t farDistance = 336 + static_cast<int32_t>(random() % (11 * 336 + 1));
      CWorldPoint t[3];
      ViewTriangle(heading, x, y, farDistance, t);
      SCOPED_TRACE("heading " + std::to_string(heading) + ": " + Describe(t));
      ExpectWalkCovers(t);
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
}

TEST(VisibilityWalkTest, TrianglesWithEdgesAlongTheAxes) {
  // Exact horizontal and vertical edges, on and off cell boundaries and grazing corners.
  const std::vector<std::vector<CWorldPoint>> cases = {
      {{5000, 9000}, {2000, 3000}, {8000, 3000}},    // flat top, apex below
      {{5000, 1000}, {8000, 7000}, {2000, 7000}},    // flat bottom, apex above
      {{1024, 2048}, {4096, 2048}, {1024, 6144}},    // right angle on cell corners
      {{3072, 1024}, {3072, 5120}, {1024, 3072}},    // vertical right side on a boundary
      {{1023, 1023}, {4097, 1023}, {4097, 4097}},    // one unit off the corners
      {{-3000, -500}, {2500, -4000}, {2500, 3000}},  // across the grid's origin
      {{10240, 0}, {10240, 10240}, {0, 5120}},       // vertical edge at x = 10 cells
      {{500, 700}, {1500, 700}, {1000, 1600}},       // within two rows
      {{100, 100}, {900, 300}, {400, 900}},          // within one cell
  };
  for (const auto& points : cases) {
    CWorldPoint t[3] = {points[0], points[1], points[2]};
    SCOPED_TRACE(Describe(t));
    ExpectWalkCovers(t);
  }
}

TEST(VisibilityWalkTest, CellsGrazedAtACornerAreVisited) {
  // An edge crossing the boundary y = 1024 at x = 1023.5, half a unit short of cell 1:
  // running east on the right side, and running west on the left side.
  struct CCase {
    CWorldPoint t[3];
    std::vector<std::pair<int32_t, int32_t>> cells;
  };
  const CCase cases[] = {
      {{{0, -1023}, {2047, 3071}, {0, 3071}}, {{0, -1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
      {{{2047, -1023}, {2047, 3071}, {0, 3071}}, {{1, -1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(Describe(c.t));
    CRecordingVisitor visitor;
    WalkTriangleCells(c.t, &visitor);
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const CCell& cell : visitor.cells) cells.push_back({cell.column, cell.row});
    EXPECT_EQ(cells, c.cells);
  }
}

TEST(VisibilityWalkTest, LookingNorthRunsFromTheFarEdgeToTheEye) {
  CWorldPoint t[3];
  ViewTriangle(0, (17 << 16) + (512 << 6), (17 << 16) + (512 << 6), 8 * 336, t);
  CRecordingVisitor visitor;
  WalkTriangleCells(t, &visitor);
  ASSERT_FALSE(visitor.cells.empty());
  EXPECT_EQ(visitor.cells.front().row, t[1].y >> 10);
  EXPECT_EQ(visitor.cells.back().row, t[0].y >> 10);
  EXPECT_EQ(visitor.cells.front().column, t[1].x >> 10);
}

TEST(VisibilityWalkTest, RandomTrianglesWithoutObtuseAngles) {
  std::mt19937 random(11);
  int32_t tested = 0;
  while (tested < 3000) {
    CWorldPoint t[3];
    const int32_t range = 1 << (12 + random() % 5);
    for (CWorldPoint& p : t) {
      p.x = static_cast<int32_t>(random() % range) - range / 4;
      p.y = static_cast<int32_t>(random() % range) - range / 4;
    }
    // Every fourth triangle gets an edge along an axis.
    if (tested % 4 == 1) t[1].y = t[0].y;
    if (tested % 4 == 2) t[2].x = t[1].x;
    int64_t cross = (static_cast<int64_t>(t[1].x) - t[0].x) * (t[2].y - t[0].y) -
                    (static_cast<int64_t>(t[1].y) - t[0].y) * (t[2].x - t[0].x);
    if (cross == 0) continue;
    if (cross < 0) std::swap(t[1], t[2]);
    bool obtuse = false;
    for (int32_t i = 0; i < 3; ++i) {
      const CWorldPoint& a = t[i];
      const CWorldPoint& b = t[(i + 1) % 3];
      const CWorldPoint& c = t[(i + 2) % 3];
      obtuse = obtuse ||
               (static_cast<int64_t>(b.x) - a.x) * (c.x - a.x) + (static_cast<int64_t>(b.y) - a.y) * (c.y - a.y) < 0;
    }
    if (obtuse) continue;
    ++tested;
    SCOPED_TRACE(Describe(t));
    ExpectWalkCovers(t);
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

}  // namespace
