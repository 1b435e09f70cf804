#include "media/FixedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr double kUnit = 65536.0;

TEST(FixedMathTest, KnownValues) {
  struct Case {
    const char* what;
    int32_t value;
    int32_t expected;
  };
  const Case cases[] = {
      {"sin 0", FixedSin(0), 0},
      // 102943 is not below the quarter turn: the kernel of 205887 - 102943.
      {"sin 102943", FixedSin(kFixedHalfPi), 65528},
      {"sin pi", FixedSin(kFixedPi), 0},
      {"sin 3pi/2", FixedSin(kFixedThreeHalvesPi), -65528},
      {"cos 0", FixedCos(0), 65528},
      {"cos pi/2", FixedCos(kFixedHalfPi), 0},
      {"cos pi", FixedCos(kFixedPi), -65528},
      // Half of 60 degrees as the camera converts it. x = 34312 >> 3 = 4289,
      // x3 = ((4289 * 4289 >> 13) * 4289) >> 13 = 1175, x5 = 321, x7 = 87:
      // (4289 - 195 + 2 - 0) * 8.
      {"sin 34312", FixedSin(34312), 32768},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
}

TEST(FixedMathTest, FollowsTheCircleWithinAFewUnits) {
  // The series stops at the seventh power: about 10 units short at the quarter turn,
  // a few more from truncation.
  const double tolerance = 20.0;
  double worst = 0;
  for (int32_t a = 0; a < kFixedTwoPi; a += 3) {
    const double radians = a / kUnit;
    worst = std::max(worst, std::fabs(FixedSin(a) - std::sin(radians) * kUnit));
    worst = std::max(worst, std::fabs(FixedCos(a) - std::cos(radians) * kUnit));
  }
  EXPECT_LT(worst, tolerance);
}

TEST(FixedMathTest, AnglesOutsideOneTurnFoldIntoIt) {
  // Callers pass negative angles and angles past a full turn (a rotation by
  // 360 degrees less a negative angle, a heading plus 90 degrees).
  const int32_t angles[] = {0, 1, 5000, kFixedHalfPi - 1, 150000, kFixedPi, 250000, 400000, kFixedTwoPi - 1};
  const int32_t turns[] = {-5000, -7, -1, 1, 2, 9, 5000};
  for (int32_t a : angles) {
    for (int32_t k : turns) {
      const int32_t turned = a + k * kFixedTwoPi;
      EXPECT_EQ(FixedSin(turned), FixedSin(a)) << a << " turned " << k;
      EXPECT_EQ(FixedCos(turned), FixedCos(a)) << a << " turned " << k;
    }
    EXPECT_EQ(FixedSin(-a), -FixedSin(a)) << a;
    EXPECT_EQ(FixedCos(-a), FixedCos(a)) << a;
  }
  // The extremes of the type fold as well.
  EXPECT_LE(std::abs(FixedSin(INT32_MAX)), 65536);
  EXPECT_LE(std::abs(FixedCos(INT32_MIN)), 65536);
}

TEST(FixedMathTest, DegreesToRadians) {
  struct Case {
    int32_t degrees;  // 16.16
    int32_t radians;
  };
  const Case cases[] = {
      {0, 0},
      {90 << 16, 102936},   // (5898240 >> 12) * 12867 / 180 = 1440 * 12867 / 180
      {180 << 16, 205872},  // short of 205887: the conversion works in 1/16 degree
      {(30 << 16) + 0x8000, 34883},
      {-(90 << 16), -102936},
      // (d >> 12) * 12867 passes 32 bits here; the quotient does not.
      {INT32_MAX, 37477782},
  };
  for (const Case& c : cases) EXPECT_EQ(FixedDegreesToRadians(c.degrees), c.radians) << c.degrees;
}

}  // namespace
