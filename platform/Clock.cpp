/*
 * Sends the global time functions through one replaceable source, which is the real clock at first
 * and again whenever null is set.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace {

class RealClock : public PlatformClockSource {
 public:
  uint32_t Ticks() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
  }
  int64_t Now() override { return static_cast<int64_t>(time(nullptr)); }
  void Sleep(uint32_t ms) override {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the unslept time back into ts, so a sleep cut short by a signal resumes
    // with the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
};

RealClock g_realClock;
PlatformClockSource* g_source = &g_realClock;

}  // namespace

void PlatformManualClock::Sleep(uint32_t ms) {
  m_sleptMs += ms;
  Advance(ms);
}

void PlatformManualClock::Advance(uint32_t ms) {
  m_ticks += ms;
  // Part seconds carry over between calls: two advances of 600 ms make 1200 here, so m_now gains 1
  // and 200 stays.
  m_subSecondMs += ms % 1000;
  m_now += ms / 1000 + m_subSecondMs / 1000;
  m_subSecondMs %= 1000;
}

uint32_t PlatformTicks() { return g_source->Ticks(); }
int64_t PlatformNow() { return g_source->Now(); }
void PlatformSleep(uint32_t ms) { g_source->Sleep(ms); }
void PlatformSetClockSource(PlatformClockSource* source) { g_source = source ? source : &g_realClock; }
