// Rain: streaks that fall across the view, drawn as single pixels straight into the
// view surface after the scene. Positions, lengths and speeds are 16.16 pixels.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/Random.h"
#include "media/FixedMath.h"
#include "media/Renderer.h"

namespace {

// 64-bit, so that products of a size with 16.16 values do not overflow.
struct CRainExtent {
  int64_t width;
  int64_t height;
};

// A missing view or a negative size counts as empty.
CRainExtent RainExtent(const ViewRecord* view) {
  if (!view) return {0, 0};
  return {std::max(view->viewWidth, 0), std::max(view->viewHeight, 0)};
}

constexpr int32_t kFullCircle = 360 << 16;

}  // namespace

// Dividing by 32767 makes b reachable: a draw of 32767 returns exactly b, and 16384 between 0 and
// 100 returns 50. Without a generator the result is a. There are at most 32768 different results,
// so a wider range is covered with gaps.
int32_t RandomInRange(CRandom* random, int32_t a, int32_t b) {
  const int64_t r = random ? random->Next(32768) : 0;
  return static_cast<int32_t>(a + r * (static_cast<int64_t>(b) - a) / 32767);
}

// Takes effect at once for the slant and colour of all streaks, since DrawRain reads those from
// the shared state. Streaks already falling keep their own length and speed until they respawn.
void CRenderer::SetRainParameters(int32_t direction, int32_t lengthMin, int32_t lengthMax, int32_t speedMin,
                                  int32_t speedMax, uint16_t colour) {
  const CRainExtent extent = RainExtent(m_params.viewRecord);
  const int64_t w = extent.width;
  const int64_t h = extent.height;
  const int64_t reference = m_params.referenceWidth;
  CRainState& rain = m_rain;
  rain.colour = colour;
  const int32_t radians = FixedDegreesToRadians(direction < 0 ? direction + kFullCircle : direction);
  const int32_t sn = FixedSin(radians);
  const int32_t cs = FixedCos(radians);
  rain.rowSlant = sn;
  // The sideways shift over the full view height, in whole pixels: a sine of -32768 (minus one
  // half) and 400 rows give 200.
  rain.drift = SaturateToInt32(std::abs(static_cast<int64_t>(sn) * h) >> 16);
  rain.fallFactor = cs;
  // A slanted streak of a given length reaches down by the cosine of its slant.
  auto length = [&](int32_t pixels) { return SaturateToInt32((cs >> 8) * ((pixels * w / reference) >> 8)); };
  // Scaled to the view width like the lengths, but without the cosine, which SetRainSpeeds applies
  // to the vertical part.
  auto speed = [&](int32_t pixels) { return SaturateToInt32(((pixels >> 8) * w / reference) * 256); };
  rain.lengthMin = length(lengthMin);
  rain.lengthMax = length(lengthMax);
  rain.speedMin = speed(speedMin);
  rain.speedMax = speed(speedMax);
}

void CRenderer::StartRain(int32_t count, int32_t direction, int32_t lengthMin, int32_t lengthMax, int32_t speedMin,
                          int32_t speedMax, uint16_t colour) {
  // Has to precede the spawning, which draws from the new length and speed ranges.
  SetRainParameters(direction, lengthMin, lengthMax, speedMin, speedMax, colour);
  count = std::clamp(count, 0, CRainState::kParticles);
  m_rain.targetCount = m_rain.currentCount = count;
  for (int32_t i = 0; i < count; ++i) SpawnRainParticle(&m_rain.particles[i]);
}

// More rain appears at once, in the added slots only. Less rain just lowers the target: going from
// 50 to 30, StepRain drops the next 20 streaks that leave the view, so none vanishes in mid-fall.
void CRenderer::SetRain(int32_t count, int32_t direction, int32_t lengthMin, int32_t lengthMax, int32_t speedMin,
                        int32_t speedMax, uint16_t colour) {
  SetRainParameters(direction, lengthMin, lengthMax, speedMin, speedMax, colour);
  count = std::clamp(count, 0, CRainState::kParticles);
  if (count >= m_rain.currentCount) {
    for (int32_t i = m_rain.currentCount; i < count; ++i) SpawnRainParticle(&m_rain.particles[i]);
    m_rain.currentCount = count;
  }
  m_rain.targetCount = count;
}

// Drawn in units of 1/1024 pixel, then brought back to 16.16.
int32_t CRenderer::RainLength() {
  return SaturateToInt32(int64_t{RandomInRange(m_random, m_rain.lengthMin >> 6, m_rain.lengthMax >> 6)} * 64);
}

// One draw serves both axes, so streaks differ in pace but not in direction. Both factors carry 8
// fraction bits, which makes the product 16.16: 300 pixels is 76800, and times 128 for a sine of
// one half it is 9830400, or 150 pixels.
void CRenderer::SetRainSpeeds(CRainParticle* particle) {
  const int64_t s = RandomInRange(m_random, m_rain.speedMin >> 8, m_rain.speedMax >> 8);
  particle->xSpeed = SaturateToInt32(s * (m_rain.rowSlant >> 8));
  particle->ySpeed = SaturateToInt32(s * (m_rain.fallFactor >> 8));
}

// Anywhere in the view, in steps of 1/32 pixel.
void CRenderer::SpawnRainParticle(CRainParticle* particle) {
  const auto [w, h] = RainExtent(m_params.viewRecord);
  particle->length = RainLength();
  // The upper bound is the start of the last column: for a width of 640, 20448 steps of 1/32 pixel
  // are 639 pixels.
  particle->x = SaturateToInt32(int64_t{RandomInRange(m_random, 0, SaturateToInt32(w * 32 - 32))} * 2048);
  particle->y = SaturateToInt32(int64_t{RandomInRange(m_random, 0, SaturateToInt32(h * 32 - 32))} * 2048);
  SetRainSpeeds(particle);
}

// Along the top edge, then down the side the rain comes from, as one line W + drift
// pixels long; a streak starts within the twentieth of the width inside that edge.
void CRenderer::RespawnRainParticle(CRainParticle* particle) {
  const auto [w, h] = RainExtent(m_params.viewRecord);
  const int64_t right = w * 65536;
  const int32_t inset = SaturateToInt32(w * 32 / 20);
  particle->length = RainLength();
  int64_t x = int64_t{RandomInRange(m_random, 0, SaturateToInt32((w + m_rain.drift) * 32 - 1))} * 2048;
  int64_t y;
  // A position beyond the top edge is stretched from the drift to the view height: with a drift of
  // 200 and 400 rows, 50 pixels past the edge start the streak at row 100.
  if (x < right) {
    y = int64_t{RandomInRange(m_random, 0, inset)} * 2048;
  } else {
    // Only reached with a drift of at least one pixel.
    y = ((x - right) >> 8) * h / m_rain.drift * 256;
    if (m_rain.rowSlant < 0) {
      // The extra half pixel keeps an inset of 0 in the last column; at exactly the width,
      // StepRain would count the streak as outside.
      x = right - int64_t{RandomInRange(m_random, 0, inset)} * 2048 - 32768;
    } else {
      x = int64_t{RandomInRange(m_random, 0, inset)} * 2048;
    }
  }
  particle->x = SaturateToInt32(x);
  particle->y = SaturateToInt32(y);
  SetRainSpeeds(particle);
}

// An elapsed value of 65536 moves a streak by its full speed: the shifts leave 10 and 6 fraction
// bits, whose product is 16.16 again. Below 64 the time becomes 0 and nothing moves.
void CRenderer::StepRain(int32_t elapsed) {
  const auto [w, h] = RainExtent(m_params.viewRecord);
  const int64_t t = elapsed >> 6;
  CRainState& rain = m_rain;
  const int32_t count = std::clamp(rain.currentCount, 0, CRainState::kParticles);
  rain.currentCount = count;
  // Streaks that go close the gap behind them, keeping their order.
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    CRainParticle particle = rain.particles[i];
    particle.y = SaturateToInt32(particle.y + t * (particle.ySpeed >> 10));
    particle.x = SaturateToInt32(particle.x + t * (particle.xSpeed >> 10));
    const bool left = (particle.y >> 16) > h - 1 || particle.x < 0 || (particle.x >> 16) > w - 1;
    if (left) {
      // Each streak dropped lowers the current count by one, so at the end it equals kept and the
      // live streaks fill the front of the array. The loop bound was taken beforehand, so the
      // later ones are still visited.
      if (rain.targetCount < rain.currentCount) {
        --rain.currentCount;
        continue;
      }
      RespawnRainParticle(&particle);
    }
    // The slot written is never ahead of the one being read, so no unread streak is overwritten.
    rain.particles[kept++] = particle;
  }
}

// The call before the overlay draws the first nine tenths of the streaks and the other call the
// rest, which therefore fall in front of what is held. Of 50 streaks that is 0 to 44, then 45 to
// 49; a single streak belongs to the second call.
void CRenderer::DrawRain(bool beforeOverlay) {
  const RenderSurface& surface = m_viewSurface;
  const CRainState& rain = m_rain;
  const int32_t n = std::clamp(rain.currentCount, 0, CRainState::kParticles);
  const int32_t split = n * 9 / 10;
  const int32_t first = beforeOverlay ? 0 : split;
  const int32_t end = beforeOverlay ? split : n;
  // Drawn before the surface test, so a call uses up one random number even when it paints
  // nothing.
  const int32_t r = m_random ? m_random->Next(3) : 0;
  if (!surface.pixels || surface.orientation < 0 || surface.orientation > 2) return;
  // Row 0 and column 0 of the view are never written, nor anything past the buffer.
  const ViewRecord* view = m_params.viewRecord;
  const int64_t viewX = view ? view->viewX : 0;
  const int64_t viewY = view ? view->viewY : 0;
  // Limits are in view coordinates: with the view at -10, columns 0 to 9 lie left of the buffer
  // and drawing starts at 10. A view at 100 in a buffer 700 wide ends at column 600.
  const int64_t columnFirst = std::max<int64_t>(1, -viewX);
  const int64_t columnEnd = std::min<int64_t>(surface.width, m_bufferSurface.width - viewX);
  const int64_t rowFirst = std::max<int64_t>(1, -viewY);
  const int64_t rowEnd = std::min<int64_t>(surface.height, m_bufferSurface.height - viewY);
  for (int32_t j = first; j < end; ++j) {
    const CRainParticle& particle = rain.particles[j];
    const int64_t top = particle.y >> 16;
    // Added in 64 bits, as a saturated position plus a length can pass 32. The bottom row is
    // exclusive.
    const int64_t bottom = (int64_t{particle.y} + particle.length) >> 16;
    const int64_t from = std::max(top, rowFirst);
    const int64_t to = std::min(bottom, rowEnd);
    // Moves the whole streak by -1, 0 or 1 column, varying with its index and the call's random
    // number: streak 4 with r = 1 moves by 1.
    const int64_t shift = (j + r) % 3 - 1;
    // Rows cut off at the top still count toward the slant: a streak starting at row -3 and first
    // drawn at row 1 is already four steps along.
    int64_t cx = particle.x + (from - top) * rain.rowSlant;
    for (int64_t i = from; i < to; ++i, cx += rain.rowSlant) {
      const int64_t column = (cx >> 16) + shift;
      if (column >= columnFirst && column < columnEnd) {
        *surface.PixelAt(static_cast<int32_t>(column), static_cast<int32_t>(i)) = rain.colour;
      }
    }
  }
}
