/*
 * Forwards time queries to the platform layer; a delay of 5 hundredths becomes PlatformSleep(50).
 */
#include "core/Clock.h"

#include "platform/Clock.h"

CClock::CClock() : m_start(PlatformNow()), m_game(nullptr) {}

int64_t CClock::GetSeconds() const { return PlatformNow(); }

void DelayHundredths(uint32_t n) { PlatformSleep(n * 10); }

int32_t GetTicksPerSecond() { return 100; }

uint32_t GetTickCountMs() { return PlatformTicks(); }
