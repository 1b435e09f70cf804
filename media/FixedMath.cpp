#include "media/FixedMath.h"

int32_t SinSeries(int32_t a) {
  // x with a 13-bit fraction keeps x^2 within 32 bits over the quarter turn.
  const int32_t x = a >> 3;
  const int32_t x3 = (((x * x) >> 13) * x) >> 13;
  const int32_t x5 = (((x3 * x) >> 13) * x) >> 13;
  const int32_t x7 = (((x5 * x) >> 13) * x) >> 13;
  int32_t result = x - x3 / 6;
  result += x5 / 120;
  result -= x7 / 5040;
  return result * 8;
}

namespace {

// Callers pass headings past a full turn and negative ones; the quadrant rules below
// hold only within one turn.
int32_t FoldAngle(int32_t a) {
  int32_t folded = a % kFixedTwoPi;
  if (folded < 0) folded += kFixedTwoPi;
  return folded;
}

}  // namespace

int32_t FixedSin(int32_t a) {
  a = FoldAngle(a);
  if (a < kFixedHalfPi) return SinSeries(a);
  if (a < kFixedPi) return SinSeries(kFixedPi - a);
  if (a < kFixedThreeHalvesPi) return -SinSeries(a - kFixedPi);
  return -SinSeries(kFixedTwoPi - a);
}

int32_t FixedCos(int32_t a) {
  a = FoldAngle(a);
  if (a < kFixedHalfPi) return SinSeries(kFixedHalfPi - a);
  if (a < kFixedPi) return -SinSeries(a - kFixedHalfPi);
  if (a < kFixedThreeHalvesPi) return -SinSeries(kFixedThreeHalvesPi - a);
  return SinSeries(a - kFixedThreeHalvesPi);
}

int32_t FixedDegreesToRadians(int32_t degrees) {
  // (d >> 12) * 12867 passes 32 bits beyond about 10,000 degrees; the quotient never does.
  return static_cast<int32_t>((static_cast<int64_t>(degrees >> 12) * 12867) / 180);
}
