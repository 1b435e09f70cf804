// The perspective fillers against true perspective: planar quadrilaterals in view space,
// projected, drawn with pictures whose texel colours name their u or v, and compared per
// pixel with the texel that the pixel centre's ray hits, worked in doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "FillFixtures.h"
#include "media/RenderFillers.h"

namespace {

constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 72;
constexpr double kFocal = 80.0;  // pixels
// Texels across the patch. The quadratic meets the last pixel's value one pixel past the
// row's end, so a row that shrinks its picture lags by up to a pixel's worth of texels
// at its right end; pictures drawn magnified stay within one texel.
constexpr int32_t kSpan = 16;

struct Vec3 {
  double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(double k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }

double Det(Vec3 a, Vec3 b, Vec3 c) {
  return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

// A plane patch origin + s * along + t * across (s, t in 0..1) mapped onto the picture.
struct Patch {
  Vec3 origin, along, across;
  Vec3 At(double s, double t) const { return origin + s * along + t * across; }
};

RenderVertex Project(Vec3 p) {
  return {static_cast<int32_t>(std::lround(16 * (kWidth / 2.0 + kFocal * p.x / p.z))),
          static_cast<int32_t>(std::lround(16 * (kHeight / 2.0 - kFocal * p.y / p.z))),
          static_cast<int32_t>(std::lround(p.z))};
}

// (s, t) where the ray through screen point (x, y) (pixels) meets the patch's plane.
bool Hit(const Patch& patch, double x, double y, double* s, double* t) {
  const Vec3 ray = {(x - kWidth / 2.0) / kFocal, -(y - kHeight / 2.0) / kFocal, 1.0};
  // origin + s * along + t * across = k * ray
  const Vec3 minusRay = -1.0 * ray;
  const double d = Det(patch.along, patch.across, minusRay);
  if (std::fabs(d) < 1e-12) return false;
  const Vec3 rhs = -1.0 * patch.origin;
  *s = Det(rhs, patch.across, minusRay) / d;
  *t = Det(patch.along, rhs, minusRay) / d;
  return true;
}

using PatchMaker = Patch (*)(std::mt19937&);
using Filler = void (*)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&, const RenderTexCoord*,
                        const uint16_t*, uint32_t);

double Unit(std::mt19937& random) { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }

// A floor or a leaning face, up to 3.5 times as deep at its far end as at its near one.
Patch LeaningPatch(std::mt19937& random) {
  const double nearDepth = 700 + 400 * Unit(random);
  const double depth = nearDepth * (0.5 + 2.0 * Unit(random));
  const double width = 500 + 700 * Unit(random);
  const double height = -300 - 400 * Unit(random);
  const double lean = 600 * (Unit(random) - 0.5);
  const double slide = 500 * (Unit(random) - 0.5);
  return {{-width / 2 + slide, height, nearDepth}, {width, 0.3 * lean, 0.4 * lean}, {0.2 * lean, 0.5 * lean, depth}};
}

// Floors: u along x and v along the depth (a heading at rest, FixedV), the other way
// round (FixedU), or turned by any angle (Free). A row of a floor keeps one depth.
Patch FloorAcross(std::mt19937& random) {
  const double width = 500 + 700 * Unit(random);
  return {{-width / 2 + 300 * (Unit(random) - 0.5), -300 - 400 * Unit(random), 600 + 300 * Unit(random)},
          {width, 0, 0},
          {0, 0, 800 + 2000 * Unit(random)}};
}
Patch FloorAlong(std::mt19937& random) {
  const Patch across = FloorAcross(random);
  return {across.origin + across.along, across.across, -1.0 * across.along};
}
Patch FloorTurned(std::mt19937& random) {
  const double turn = 1.5 * (Unit(random) - 0.5);
  const double a = 500 + 400 * Unit(random);
  const double b = 500 + 400 * Unit(random);
  return {{-200 * Unit(random), -300 - 400 * Unit(random), 900 + 300 * Unit(random)},
          {a * std::cos(turn), 0, a * std::sin(turn)},
          {-b * std::sin(turn), 0, b * std::cos(turn)}};
}

// Walls: u down the wall, v along it; a column of a wall keeps one depth. Sprites the
// other way round.
Patch Wall(std::mt19937& random) {
  const double turn = 2.2 * (Unit(random) - 0.5);
  const double length = 400 + 900 * Unit(random);
  const double top = 200 + 300 * Unit(random);
  return {{-300 * Unit(random), top, 800 + 600 * Unit(random)},
          {0, -(top + 300 + 300 * Unit(random)), 0},
          {length * std::cos(turn), 0, length * std::sin(turn)}};
}
Patch Upright(std::mt19937& random) {
  const Patch wall = Wall(random);
  return {wall.origin, wall.across, wall.along};
}

// Draws the patch with pictures whose colours name u and v (kSpan texels across it) and
// compares each drawn pixel with the texel its centre's ray hits.
void ExpectPerspective(Filler filler, PatchMaker make, int32_t pictureSide, int32_t span, int32_t trials) {
  const CFillPicture byU = UCodedPal(pictureSide, pictureSide);
  const CFillPicture byV = VCodedPal(pictureSide, pictureSide);
  std::mt19937 random(555);
  int32_t checked = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    Patch patch = make(random);
    // The fillers leave clipping to the clipper: keep the patch on the target.
    auto inside = [](Vec3 p) {
      const RenderVertex s = Project(p);
      return p.z > 0 && s.x >= 0 && s.x <= 16 * kWidth && s.y >= 0 && s.y <= 16 * kHeight;
    };
    while (!inside(patch.At(0, 0)) || !inside(patch.At(1, 0)) || !inside(patch.At(0, 1)) || !inside(patch.At(1, 1))) {
      patch = make(random);
    }
    const double corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    CFillPolygon polygon;
    for (const auto& c : corners) {
      polygon.vertices.push_back(Project(patch.At(c[0], c[1])));
      polygon.pairs.push_back({static_cast<int32_t>(c[0] * 16 * span), static_cast<int32_t>(c[1] * 16 * span)});
      // Light 128 at every corner can come out as 127.9 between them; 200 stays unblended.
      polygon.lights.push_back(200);
    }
    // Clockwise on screen.
    const RenderVertex& a = polygon.vertices[0];
    const RenderVertex& b = polygon.vertices[1];
    const RenderVertex& c = polygon.vertices[2];
    if (int64_t{b.x - a.x} * (c.y - a.y) - int64_t{b.y - a.y} * (c.x - a.x) < 0) {
      std::reverse(polygon.vertices.begin(), polygon.vertices.end());
      std::reverse(polygon.pairs.begin(), polygon.pairs.end());
    }
    CFillTarget u(kWidth, kHeight);
    CFillTarget v(kWidth, kHeight);
    filler(u.Surface(), polygon.Count(), polygon.vertices.data(), byU.Texture(), polygon.pairs.data(),
           polygon.lights.data(), 0);
    filler(v.Surface(), polygon.Count(), polygon.vertices.data(), byV.Texture(), polygon.pairs.data(),
           polygon.lights.data(), 0);
    ASSERT_TRUE(u.GuardIntact());
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        // Sprites leave index 0 out.
        if (u.At(x, y) == 0 || v.At(x, y) == 0) continue;
        double s = 0;
        double t = 0;
        ASSERT_TRUE(Hit(patch, x + 0.5, y + 0.5, &s, &t));
        const int32_t tu = std::clamp(static_cast<int32_t>(std::floor(s * span)), 0, pictureSide - 1);
        const int32_t tv = std::clamp(static_cast<int32_t>(std::floor(t * span)), 0, pictureSide - 1);
        ASSERT_LE(std::abs(CodeU(u.At(x, y)) - tu), 1) << "pixel " << x << ", " << y;
        ASSERT_LE(std::abs(CodeV(v.At(x, y)) - tv), 1) << "pixel " << x << ", " << y;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 2000 * trials / 10);
}

// Floors and walls are exact wherever depth stays along a span: one division per end,
// a constant step between.
TEST(FillProjectionTest, FloorsAndWallsWithinOneTexelOfTruePerspective) {
  const struct {
    const char* name;
    Filler filler;
    PatchMaker patch;
    int32_t side;
  } cases[] = {
      {"FillTexturedFixedV", FillTexturedFixedV, FloorAcross, 256},
      {"FillTexturedFixedU", FillTexturedFixedU, FloorAlong, 256},
      {"FillTexturedFree", FillTexturedFree, FloorTurned, 256},
      {"FillWallColumns", FillWallColumns, Wall, 200},
      {"FillGradedWallColumns", FillGradedWallColumns, Wall, 200},
      {"FillSpriteColumnsPerspective", FillSpriteColumnsPerspective, Upright, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Shrunk pictures and magnified ones.
    ExpectPerspective(c.filler, c.patch, c.side, 200, 20);
    ExpectPerspective(c.filler, c.patch, c.side, 12, 10);
  }
}

// Free-form polygons get true perspective at three points of a row and a quadratic
// between them.
TEST(FillProjectionTest, FreeFormWithinOneTexelOfTruePerspective) {
  ExpectPerspective(FillFreeForm, LeaningPatch, 256, kSpan, 40);
}

}  // namespace
