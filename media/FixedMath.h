#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Angles in 16.16 fixed-point radians.
constexpr int32_t kFixedPi = 205887;
constexpr int32_t kFixedHalfPi = 102943;
constexpr int32_t kFixedThreeHalvesPi = 308831;
constexpr int32_t kFixedTwoPi = 411774;

// Sine of a in 0..pi/2 by its series to the seventh power; 16.16 in and out.
int32_t SinSeries(int32_t a);
// Any angle, folded into [0, 2 pi) first; 16.16 in and out. No table.
int32_t FixedSin(int32_t a);
int32_t FixedCos(int32_t a);

// A 16.16 degree value in 16.16 radians: ((d >> 12) * 12867) / 180, 12867 being
// pi * 4096. Exact for every 32-bit d.
int32_t FixedDegreesToRadians(int32_t degrees);

// A value formed in 64 bits brought back into 32, saturating: extreme inputs give
// extreme results instead of wrapped ones.
inline int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
