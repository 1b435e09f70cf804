#pragma once

#include <cstdint>

// Time for the engine: a millisecond tick count, the time of day and sleeping, from a
// source that tests can replace.
class PlatformClockSource {
 public:
  virtual ~PlatformClockSource() = default;
  virtual uint32_t Ticks() = 0;       // milliseconds, wrapping at 32 bits
  virtual int64_t Now() = 0;          // seconds since 1970-01-01
  virtual void Sleep(uint32_t ms) = 0;
};

// The test backend: time stands still until advanced; sleeping advances it.
class PlatformManualClock : public PlatformClockSource {
 public:
  explicit PlatformManualClock(uint32_t ticks = 0, int64_t now = 1000000000)
      : m_ticks(ticks), m_now(now), m_sleptMs(0) {}
  uint32_t Ticks() override { return m_ticks; }
  int64_t Now() override { return m_now; }
  void Sleep(uint32_t ms) override;
  void Advance(uint32_t ms);
  void SetNow(int64_t seconds) { m_now = seconds; }
  uint64_t GetSleptMs() const { return m_sleptMs; }

 private:
  uint32_t m_ticks;
  int64_t m_now;
  uint32_t m_subSecondMs = 0;
  uint64_t m_sleptMs;
};

uint32_t PlatformTicks();
int64_t PlatformNow();
void PlatformSleep(uint32_t ms);
// Null restores the real clock. The source stays owned by the caller.
void PlatformSetClockSource(PlatformClockSource* source);
