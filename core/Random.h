#pragma once

#include <cstdint>

class CGame;

// MT19937 with the linear-congruence seeding of the 1998 reference code.
class CRandom {
 public:
  CRandom();

  // Seeds from the current time in seconds.
  void Seed(CGame* game);
  // Seeds from a given value (what Seed does with the time).
  void SeedWith(uint32_t seed);
  // 0 to n - 1; 0 without drawing when n <= 0.
  int32_t Next(int32_t n);
  // The next raw tempered output.
  uint32_t NextRaw();

 private:
  CGame* m_game;
  uint32_t m_state[624];
  int32_t m_index;
  uint32_t m_mag01[2];
};
