// Watertight filling: polygons that tile a region cover each of its pixels exactly once,
// in row and in column scanning, and edges belong to one side only.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FillFixtures.h"
#include "media/RenderFillers.h"

namespace {

constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 40;

using Polygon = std::vector<RenderVertex>;
using Draw = std::function<void(const RenderSurface&, const Polygon&)>;

// Rows through the solid fill, columns through the wall filler with a plain picture.
void DrawRows(const RenderSurface& surface, const Polygon& polygon) {
  FillSolid(surface, static_cast<int32_t>(polygon.size()), polygon.data(), 7);
}

void DrawColumns(const RenderSurface& surface, const Polygon& polygon) {
  static const CFillPicture picture = PlainPicture(0, 4, 4, 7);
  const std::vector<RenderTexCoord> pairs(polygon.size(), RenderTexCoord{0, 0});
  const std::vector<uint16_t> lights(polygon.size(), 128);
  FillWallColumns(surface, static_cast<int32_t>(polygon.size()), polygon.data(), picture.Texture(), pairs.data(),
                  lights.data(), 0);
}

const struct {
  const char* name;
  Draw draw;
} kScans[] = {{"rows", DrawRows}, {"columns", DrawColumns}};

// How often each pixel is drawn when every polygon is drawn alone.
std::vector<int32_t> Coverage(const Draw& draw, const std::vector<Polygon>& polygons) {
  std::vector<int32_t> counts(kWidth * kHeight, 0);
  CFillTarget target(kWidth, kHeight);
  for (const Polygon& polygon : polygons) {
    target.Clear(0);
    draw(target.Surface(), polygon);
    EXPECT_TRUE(target.GuardIntact());
    const std::vector<uint16_t> pixels = target.Logical();
    for (size_t i = 0; i < pixels.size(); ++i) counts[i] += pixels[i] != 0;
  }
  return counts;
}

std::string Describe(const std::vector<int32_t>& counts) {
  std::string out;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) out += static_cast<char>('0' + counts[y * kWidth + x]);
    out += '\n';
  }
  return out;
}

// Positions in sixteenths: mostly anywhere, sometimes on a pixel centre or a pixel edge,
// where the ownership rules decide.
int32_t Place(std::mt19937& random, double position) {
  const int32_t value = static_cast<int32_t>(std::lround(position));
  switch (random() % 4) {
    case 0:
      return (value & ~15) + 8;
    case 1:
      return value & ~15;
    default:
      return value;
  }
}

// A convex outer polygon cut into triangles around an inner vertex.
std::vector<Polygon> Fan(std::mt19937& random, Polygon* outer) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int32_t sides = 3 + static_cast<int32_t>(random() % 6);
  const double cx = 16 * kWidth * (0.35 + 0.3 * unit(random));
  const double cy = 16 * kHeight * (0.35 + 0.3 * unit(random));
  const double radius = 16 * 12 * (0.6 + 0.6 * unit(random));
  const double turn = 6.283185307179586 * unit(random);
  outer->clear();
  for (int32_t i = 0; i < sides; ++i) {
    const double angle = turn + 6.283185307179586 * i / sides;
    outer->push_back(
        {Place(random, cx + radius * std::cos(angle)), Place(random, cy + radius * std::sin(angle)), 1000});
  }
  const RenderVertex centre = {Place(random, cx + 16 * (unit(random) - 0.5)),
                               Place(random, cy + 16 * (unit(random) - 0.5)), 1000};
  std::vector<Polygon> triangles;
  for (int32_t i = 0; i < sides; ++i) triangles.push_back({centre, (*outer)[i], (*outer)[(i + 1) % sides]});
  return triangles;
}

// A square cut into the two triangles of each cell of a jittered grid.
std::vector<Polygon> Triangulation(std::mt19937& random, Polygon* outer) {
  constexpr int32_t kCells = 4;
  const int32_t left = 16 * 3 + static_cast<int32_t>(random() % 16);
  const int32_t top = 16 * 2 + static_cast<int32_t>(random() % 16);
  const int32_t side = 16 * 32 + static_cast<int32_t>(random() % 16);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  std::vector<std::vector<RenderVertex>> grid(kCells + 1, std::vector<RenderVertex>(kCells + 1));
  for (int32_t j = 0; j <= kCells; ++j) {
    for (int32_t i = 0; i <= kCells; ++i) {
      const double cell = static_cast<double>(side) / kCells;
      // Points of the square's sides move along that side only.
      const double dx = (i == 0 || i == kCells) ? 0.0 : jitter(random) * cell;
      const double dy = (j == 0 || j == kCells) ? 0.0 : jitter(random) * cell;
      grid[j][i] = {i == kCells ? left + side : Place(random, left + i * cell + dx),
                    j == kCells ? top + side : Place(random, top + j * cell + dy), 1000};
      if (i == 0) grid[j][i].x = left;
      if (j == 0) grid[j][i].y = top;
    }
  }
  std::vector<Polygon> triangles;
  for (int32_t j = 0; j < kCells; ++j) {
    for (int32_t i = 0; i < kCells; ++i) {
      const RenderVertex a = grid[j][i], b = grid[j][i + 1], c = grid[j + 1][i + 1], d = grid[j + 1][i];
      if (random() % 2) {
        triangles.push_back({a, b, c});
        triangles.push_back({a, c, d});
      } else {
        triangles.push_back({a, b, d});
        triangles.push_back({b, c, d});
      }
    }
  }
  *outer = {{left, top, 1000}, {left + side, top, 1000}, {left + side, top + side, 1000}, {left, top + side, 1000}};
  return triangles;
}

TEST(FillCoverageTest, TilingPolygonsCoverEveryPixelExactlyOnce) {
  const struct {
    const char* name;
    std::vector<Polygon> (*tile)(std::mt19937&, Polygon*);
  } tilings[] = {{"fan", Fan}, {"triangulated square", Triangulation}};
  for (const auto& scan : kScans) {
    for (const auto& tiling : tilings) {
      std::mt19937 random(2024);
      for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE(testing::Message() << scan.name << ", " << tiling.name << ", trial " << trial);
        Polygon outer;
        const std::vector<Polygon> pieces = tiling.tile(random, &outer);
        const std::vector<int32_t> whole = Coverage(scan.draw, {outer});
        const std::vector<int32_t> summed = Coverage(scan.draw, pieces);
        ASSERT_EQ(Describe(summed), Describe(whole));
        int32_t covered = 0;
        for (int32_t count : whole) covered += count;
        ASSERT_GT(covered, 0);
      }
    }
  }
}

TEST(FillCoverageTest, CounterClockwisePolygonsDrawNothing) {
  std::mt19937 random(7);
  for (const auto& scan : kScans) {
    for (int trial = 0; trial < 40; ++trial) {
      Polygon outer;
      Fan(random, &outer);
      const Polygon reversed(outer.rbegin(), outer.rend());
      const std::vector<int32_t> counts = Coverage(scan.draw, {reversed});
      int32_t covered = 0;
      for (int32_t count : counts) covered += count;
      EXPECT_EQ(covered, 0) << scan.name << " trial " << trial;
    }
  }
}

// Pixel centres lie at 16k + 8. Each case lists, per row of the target's top-left
// 4 x 4 pixels, which pixels the polygon draws.
TEST(FillCoverageTest, EdgesThroughPixelCentresBelongToOneSide) {
  struct Case {
    const char* name;
    Draw draw;
    Polygon polygon;
    const char* pixels;  // rows of four, '#' drawn
  };
  const Case cases[] = {
      // Left and top edges through centres are drawn, the hypotenuse (a right edge) not.
      {"rows, triangle with left and top edges on centres",
       DrawRows,
       {{8, 8, 1000}, {56, 8, 1000}, {8, 56, 1000}},
       "###.|##..|#...|....|"},
      {"rows, the triangle beside it owns the shared edge's centres",
       DrawRows,
       {{56, 8, 1000}, {56, 56, 1000}, {8, 56, 1000}},
       "....|..#.|.##.|....|"},
      // Columns, shared edge on which y grows with x: its centres go to the polygon above.
      {"columns, above a rising edge",
       DrawColumns,
       {{8, 8, 1000}, {56, 8, 1000}, {56, 56, 1000}},
       "###.|.##.|..#.|....|"},
      {"columns, below a rising edge",
       DrawColumns,
       {{8, 8, 1000}, {56, 56, 1000}, {8, 56, 1000}},
       "....|#...|##..|....|"},
      // Shared edge on which y falls: its centres go to the polygon below.
      {"columns, above a falling edge",
       DrawColumns,
       {{8, 8, 1000}, {56, 8, 1000}, {8, 56, 1000}},
       "###.|##..|#...|....|"},
      {"columns, below a falling edge",
       DrawColumns,
       {{56, 8, 1000}, {56, 56, 1000}, {8, 56, 1000}},
       "....|..#.|.##.|....|"},
      // A horizontal top edge on centres is drawn, a horizontal bottom edge on centres not.
      {"rows, horizontal top and bottom on centres",
       DrawRows,
       {{0, 8, 1000}, {48, 8, 1000}, {48, 40, 1000}, {0, 40, 1000}},
       "###.|###.|....|....|"},
      {"columns, vertical sides on centres",
       DrawColumns,
       {{8, 0, 1000}, {40, 0, 1000}, {40, 48, 1000}, {8, 48, 1000}},
       "##..|##..|##..|....|"},
      {"rows, a sliver between two rows of centres",
       DrawRows,
       {{0, 9, 1000}, {64, 10, 1000}, {64, 23, 1000}, {0, 22, 1000}},
       "....|....|....|....|"},
      {"columns, a sliver between two columns of centres",
       DrawColumns,
       {{9, 0, 1000}, {23, 0, 1000}, {22, 64, 1000}, {10, 64, 1000}},
       "....|....|....|....|"},
      {"rows, fewer than three vertices", DrawRows, {{0, 0, 1000}, {64, 64, 1000}}, "....|....|....|....|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFillTarget target(4, 4);
    c.draw(target.Surface(), c.polygon);
    std::string drawn;
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 4; ++x) drawn += target.At(x, y) != 0 ? '#' : '.';
      drawn += '|';
    }
    EXPECT_EQ(drawn, c.pixels);
    EXPECT_TRUE(target.GuardIntact());
  }
}

}  // namespace
