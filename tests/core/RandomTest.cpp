#include "core/Random.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

TEST(Random, MatchesTheReferenceGenerator) {
  // The published first outputs of the 1998 reference code seeded with 4357.
  const uint32_t want[] = {3510405877u, 4290933890u, 2191955339u, 564929546u,  152112058u,
                           4262624192u, 2687398418u, 268830360u,  1763988213u, 578848526u};
  CRandom random;
  random.SeedWith(4357);
  for (uint32_t w : want) EXPECT_EQ(random.NextRaw(), w);
}

TEST(Random, NextStaysInRangeAndIgnoresEmptyRanges) {
  CRandom a, b;
  a.SeedWith(1);
  b.SeedWith(1);
  EXPECT_EQ(a.Next(0), 0);
  EXPECT_EQ(a.Next(-5), 0);
  // Empty ranges drew nothing, so both generators are still in step.
  for (int i = 0; i < 1000; ++i) {
    uint32_t raw = b.NextRaw();
    int32_t n = 1 + i % 37;
    EXPECT_EQ(a.Next(n), static_cast<int32_t>(raw % static_cast<uint32_t>(n)));
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Next(1), 0);
}

TEST(Random, SeedsFromTheClock) {
  PlatformManualClock clock(0, 4357);
  PlatformSetClockSource(&clock);
  CRandom fromClock, fromValue;
  fromClock.Seed(nullptr);
  PlatformSetClockSource(nullptr);
  fromValue.SeedWith(4357);
  for (int i = 0; i < 700; ++i) EXPECT_EQ(fromClock.NextRaw(), fromValue.NextRaw());
}

}  // namespace
