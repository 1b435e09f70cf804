// The view's record of a saved game: where the player stands and faces, the clock, the
// weather and the imprisonment.
#include <algorithm>
#include <cstdint>

#include "core/ByteStream.h"
#include "core/Str.h"
#include "play/GameView.h"

namespace {

constexpr uint8_t kStateTag = 'W';
// Saves after this version hold the rain's target, pause and step.
constexpr int32_t kVersionRainDrift = 98;
constexpr int32_t kMaxCloudiness = 100;
constexpr int32_t kMaxRain = 999;

// The record's fields in its order, in the stream's direction.
struct ViewState {
  int32_t heading = 0;
  int32_t cellX = 0;
  int32_t cellY = 0;
  int32_t previousX = 0;
  int32_t previousY = 0;
  int32_t lastDirection = 0;
  uint32_t clock = 0;
  int32_t cloudiness = 0;
  CStr skyName;
  int32_t rain = 0;
  int32_t rainTarget = 0;
  int32_t rainPause = 0;
  int32_t rainStep = 0;
  int32_t mode = 0;
  int32_t jailed = 0;
  uint32_t jailStart = 0;
  CStr jailMap;

  void Serialize(CByteStream* stream, bool withRainDrift) {
    stream->U32(&heading);
    stream->U32(&cellX);
    stream->U32(&cellY);
    stream->U32(&previousX);
    stream->U32(&previousY);
    stream->U32(&lastDirection);
    stream->U32(&clock);
    stream->U32(&cloudiness);
    stream->Str(&skyName);
    stream->U32(&rain);
    if (withRainDrift) {
      stream->U32(&rainTarget);
      stream->U32(&rainPause);
      stream->U32(&rainStep);
    }
    stream->U32(&mode);
    stream->U32(&jailed);
    stream->U32(&jailStart);
    stream->Str(&jailMap);
  }
};

int32_t ClampCell(int32_t v) { return std::min(std::max(v, 0), CGameView::kGridSize - 1); }

int32_t Modulo(int32_t v, int32_t n) { return (v % n + n) % n; }

}  // namespace

bool CGameView::SaveState(CByteStream* stream, int32_t version) {
  (void)version;  // every field is always written
  ViewState state;
  state.heading = m_heading;
  state.cellX = m_cellX;
  state.cellY = m_cellY;
  state.previousX = m_previousX;
  state.previousY = m_previousY;
  state.lastDirection = m_lastDirection;
  state.clock = m_clock;
  state.cloudiness = m_cloudiness;
  state.skyName.AssignStr(m_skyName);
  state.rain = m_rain;
  state.rainTarget = m_rainTarget;
  state.rainPause = m_rainPause;
  state.rainStep = m_rainStep;
  state.mode = m_mode;
  state.jailed = m_jailed;
  state.jailStart = m_jailStart;
  state.jailMap.AssignStr(m_jailMap);
  stream->Tag(kStateTag);
  state.Serialize(stream, true);
  return !stream->HasError();
}

bool CGameView::LoadState(CByteStream* stream, int32_t version) {
  // A record of another tag is read all the same.
  stream->Tag(kStateTag);
  ViewState state;
  const bool withRainDrift = version > kVersionRainDrift;
  state.Serialize(stream, withRainDrift);
  // A record cut short changes nothing: the saved games then bring the running game back.
  if (stream->HasError()) return false;

  // A game saved while turning faces the main direction it turned from.
  m_heading = Modulo(state.heading / 90, 4) * 90;
  m_cellX = ClampCell(state.cellX);
  m_cellY = ClampCell(state.cellY);
  m_previousX = state.previousX == -1 ? -1 : ClampCell(state.previousX);
  m_previousY = state.previousY == -1 ? -1 : ClampCell(state.previousY);
  m_lastDirection = Modulo(state.lastDirection, kDirectionCount);
  m_clock = state.clock;
  m_cloudiness = std::min(std::max(state.cloudiness, 0), kMaxCloudiness);
  m_skyName.AssignStr(state.skyName);
  m_rain = std::min(std::max(state.rain, 0), kMaxRain);
  if (withRainDrift) {
    m_rainTarget = std::min(std::max(state.rainTarget, 0), kMaxRain);
    m_rainPause = state.rainPause;
    m_rainStep = state.rainStep;
  }
  // The rain drifts on toward its target, whichever record gave the two.
  AimRainStep();
  // A game always goes on walking.
  (void)state.mode;
  m_mode = kModeWalking;
  m_jailed = state.jailed;
  m_jailStart = state.jailStart;
  m_jailMap.AssignStr(state.jailMap);
  return true;
}

bool CGameView::CStatePart::WriteState(CByteStream* stream, int32_t version, CSavedGameServices* /*tables*/) {
  return m_owner->SaveState(stream, version);
}

bool CGameView::CStatePart::ReadState(CByteStream* stream, int32_t version, CSavedGameServices* /*tables*/) {
  return m_owner->LoadState(stream, version);
}
