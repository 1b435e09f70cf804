/*
 * Produces pseudo-random integers from a block of 624 words. Seeding fills the block, NextRaw
 * regenerates it whenever it is used up and scrambles one word per call, and Next reduces that
 * word to a range.
 */
#include "core/Random.h"

#include "platform/Clock.h"

namespace {
constexpr int32_t kN = 624;
constexpr int32_t kM = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;
}  // namespace

// Seed or SeedWith must run before the first draw: an all-zero state regenerates to zeros, so
// NextRaw would return 0 each time.
CRandom::CRandom() : m_game(nullptr), m_state(), m_index(kN + 1), m_mag01{0, 0x9908B0DFu} {}

void CRandom::Seed(CGame* game) {
  m_game = game;
  SeedWith(static_cast<uint32_t>(PlatformNow()));
}

void CRandom::SeedWith(uint32_t seed) {
  m_state[0] = seed;
  for (int32_t i = 1; i < kN; ++i) m_state[i] = 69069u * m_state[i - 1];
  m_index = kN;
}

uint32_t CRandom::NextRaw() {
  if (m_index >= kN) {
    int32_t k = 0;
    for (; k < kN - kM; ++k) {
      uint32_t y = (m_state[k] & kUpperMask) | (m_state[k + 1] & kLowerMask);
      m_state[k] = m_state[k + kM] ^ (y >> 1) ^ m_mag01[y & 1];
    }
    // From k = 227 on, the offset word lies 227 places back (word 0 at first), already renewed in
    // this pass.
    for (; k < kN - 1; ++k) {
      uint32_t y = (m_state[k] & kUpperMask) | (m_state[k + 1] & kLowerMask);
      m_state[k] = m_state[k + (kM - kN)] ^ (y >> 1) ^ m_mag01[y & 1];
    }
    uint32_t y = (m_state[kN - 1] & kUpperMask) | (m_state[0] & kLowerMask);
    m_state[kN - 1] = m_state[kM - 1] ^ (y >> 1) ^ m_mag01[y & 1];
    m_index = 0;
  }
  uint32_t y = m_state[m_index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

int32_t CRandom::Next(int32_t n) {
  if (n <= 0) return 0;
  return static_cast<int32_t>(NextRaw() % static_cast<uint32_t>(n));
}
