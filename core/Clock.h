#pragma once

#include <cstdint>

class CGame;

// The start time stamp of a run.
class CClock {
 public:
  CClock();
  void SetGame(CGame* game) { m_game = game; }
  CGame* GetGame() const { return m_game; }
  // Seconds since 1970-01-01, now.
  int64_t GetSeconds() const;
  int64_t GetStartSeconds() const { return m_start; }

 private:
  int64_t m_start;
  CGame* m_game;
};

// Blocks the calling thread for n hundredths of a second.
void DelayHundredths(uint32_t n);
// The engine counts time in hundredths of a second.
int32_t GetTicksPerSecond();
// Milliseconds since an arbitrary start, wrapping at 32 bits.
uint32_t GetTickCountMs();
