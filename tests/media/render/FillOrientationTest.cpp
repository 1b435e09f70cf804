// Fillers work in logical coordinates: on a surface turned a quarter either way they
// draw the same logical pixels as on the unturned one, and nothing outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "FillFixtures.h"
#include "media/RenderFillers.h"

namespace {

// The sides differ, so a filler that swaps x and y on a turned surface cannot match by symmetry.
constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 28;

// A convex polygon somewhere on (and partly off) the target, with texture pairs inside a
// picture of w x h texels, depths and lights of every kind.
CFillPolygon RandomPolygon(std::mt19937& random, int32_t w, int32_t h) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int32_t sides = 3 + static_cast<int32_t>(random() % 4);
  const double cx = 16 * kWidth * (0.2 + 0.6 * unit(random));
  const double cy = 16 * kHeight * (0.2 + 0.6 * unit(random));
  // Positions are in sixteenths of a pixel, so the radius runs from 80 to 240, or 5 to 15 pixels.
  const double radius = 16 * 10 * (0.5 + unit(random));
  const double turn = 6.283185307179586 * unit(random);
  CFillPolygon polygon;
  for (int32_t i = 0; i < sides; ++i) {
    // With y pointing down, growing angles list the corners clockwise on screen.
    const double angle = turn + 6.283185307179586 * i / sides;
    // Corners that fall outside are moved onto the target's border. The upper limit 640 is the far
    // side of the last pixel, whose centre is at 632.
    const int32_t x = std::clamp(static_cast<int32_t>(cx + radius * std::cos(angle)), 0, 16 * kWidth);
    const int32_t y = std::clamp(static_cast<int32_t>(cy + radius * std::sin(angle)), 0, 16 * kHeight);
    // Depths run from 600 to 3599 and so are never zero. Pairs stay below 16 * w and 16 * h,
    // inside the picture.
    polygon.vertices.push_back({x, y, 600 + static_cast<int32_t>(random() % 3000)});
    polygon.pairs.push_back({static_cast<int32_t>(random() % (16 * w)), static_cast<int32_t>(random() % (16 * h))});
    polygon.lights.push_back(static_cast<uint16_t>(random() % 150));
  }
  return polygon;
}

TEST(FillOrientationTest, TurnedSurfacesGetTheSameLogicalPixels) {
  for (const CFillerCase& filler : AllFillers()) {
    for (uint8_t encoding = 0; encoding < 3; ++encoding) {
      // Seeding by encoding gives every filler the same twelve polygons for that encoding.
      std::mt19937 random(31 + encoding);
      int32_t drawn = 0;
      for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(testing::Message() << filler.name << " encoding " << int{encoding} << " trial " << trial);
        const CFillPolygon polygon = RandomPolygon(random, 24, 16);
        CFillTarget upright(kWidth, kHeight, 0, 0x0842);
        filler.draw(upright.Surface(), polygon, encoding);
        ASSERT_TRUE(upright.GuardIntact());
        drawn += upright.CountChanged(0x0842);
        for (int32_t orientation = 1; orientation <= 2; ++orientation) {
          CFillTarget turned(kWidth, kHeight, orientation, 0x0842);
          filler.draw(turned.Surface(), polygon, encoding);
          ASSERT_TRUE(turned.GuardIntact()) << "orientation " << orientation;
          ASSERT_EQ(turned.Logical(), upright.Logical()) << "orientation " << orientation;
        }
      }
      // Blank targets would compare equal in all orientations, so the upright drawings must also
      // have changed enough pixels in total.
      EXPECT_GT(drawn, 500) << filler.name << " encoding " << int{encoding};
    }
  }
}

// The snapshot reads the logical view through the source's orientation.
TEST(FillOrientationTest, ScaledCopiesReadTheLogicalSource) {
  CFillTarget upright(kWidth, kHeight, 0);
  for (int32_t orientation = 0; orientation <= 2; ++orientation) {
    CFillTarget source(kWidth, kHeight, orientation);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        // Each source pixel's colour names its own position, so a wrong copy shows which pixel was
        // read.
        const uint16_t colour = TexelCode(x, y);
        *const_cast<uint16_t*>(source.Surface().PixelAt(x, y)) = colour;
      }
    }
    std::vector<uint16_t> copy(17 * 9, 0);
    const RenderSurface& s = source.Surface();
    CopyScaledPixels(s.pixels, s.pitch, kWidth, kHeight, orientation, copy.data(), 17, 17, 9);
    for (int32_t j = 0; j < 9; ++j) {
      for (int32_t i = 0; i < 17; ++i) {
        // The source step is a 16.16 fraction: (40 << 16) / 17 = 154202, so column 16 reads
        // 2467232 >> 16 = 37. The step is truncated, which keeps the last sample inside the
        // source.
        const int32_t sx = static_cast<int32_t>((i * ((kWidth << 16) / 17)) >> 16);
        const int32_t sy = static_cast<int32_t>((j * ((kHeight << 16) / 9)) >> 16);
        ASSERT_EQ(copy[j * 17 + i], TexelCode(sx, sy)) << "orientation " << orientation << " at " << i << ", " << j;
      }
    }
  }
}

}  // namespace
