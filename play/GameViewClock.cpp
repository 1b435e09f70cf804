// The game clock, the weather and time passing.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Clock.h"
#include "core/Random.h"
#include "game/Game.h"
#include "game/Player.h"
#include "play/GameView.h"
#include "world/MapObject.h"
#include "world/MapObjectParts.h"
#include "world/MonsterCatalogue.h"
#include "world/SoundCatalogue.h"

namespace {

constexpr uint32_t kMinutesPerHour = 60;
constexpr uint32_t kMinutesPerDay = 1440;
constexpr int32_t kFirstDaylightHour = 6;
constexpr int32_t kLastDaylightHour = 21;

constexpr int32_t kMaxCloudiness = 100;
constexpr int32_t kMaxRain = 999;
constexpr int32_t kHeavyRain = 500;
// A re-roll rains only above this cloudiness, starting at (cloudiness - 60) x 25.
constexpr int32_t kRainCloudiness = 70;
constexpr int32_t kRainCloudBase = 60;
constexpr int32_t kRainPerCloud = 25;
// Once a target is reached the rain settles between these.
constexpr int32_t kSettledRainLow = 300;
constexpr int32_t kDryPause = 65535;
constexpr int32_t kThunderSeconds = 10;
constexpr int32_t kThunderVolume = 10;
constexpr int32_t kShelterKindA = 20;
constexpr int32_t kShelterKindB = 22;
// Monsters this many cells around the player keep their effects running.
constexpr int32_t kMonsterEffectRadius = 7;
// A jail term lasts this many minutes of player actions.
constexpr uint32_t kJailMinutes = 10;

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return std::min(std::max(v, low), high); }

int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// A span for the rules that count minutes in 32 bits; longer spans run them out anyway.
int32_t SpanArgument(uint64_t minutes) {
  return static_cast<int32_t>(std::min<uint64_t>(minutes, std::numeric_limits<int32_t>::max()));
}

int32_t SpanSince(uint32_t clock, uint32_t time, uint32_t unit) {
  if (time > clock) return 0;
  return static_cast<int32_t>(std::min<uint32_t>((clock - time) / unit, std::numeric_limits<int32_t>::max()));
}

uint32_t DayOf(uint32_t clock) { return clock / kMinutesPerDay + 1; }
int32_t HourOf(uint32_t clock) { return static_cast<int32_t>(clock % kMinutesPerDay / kMinutesPerHour); }
bool IsNightAt(uint32_t clock) {
  int32_t hour = HourOf(clock);
  return hour < kFirstDaylightHour || hour > kLastDaylightHour;
}

// The hour events of a full hour, by the hour of day; other hours have none.
struct HourEvent {
  int32_t hour;
  bool newDay;   // the new-day work, then the host's refresh
  bool sky;      // the sky and light chosen again, then every render record rebuilt
  bool refresh;  // the host's refresh between the two
};
constexpr HourEvent kHourEvents[] = {
    {0, true, false, true},  {6, false, true, false},  {8, false, true, true},
    {20, false, true, false}, {22, false, true, true},
};

// "%u:%02u %s" of the clock: the 12-hour hour, the minute, "am" or "pm".
void AppendClockTime(uint32_t clock, CStr* text) {
  uint32_t hour = static_cast<uint32_t>(HourOf(clock));
  uint32_t shown = hour % 12 == 0 ? 12 : hour % 12;
  text->AppendFormat("%u:%02u %s", shown, clock % kMinutesPerHour, hour < 12 ? "am" : "pm");
}

}  // namespace

uint32_t CGameView::GetTime() { return m_clock; }

int32_t CGameView::GetDay() { return static_cast<int32_t>(DayOf(m_clock)); }

int32_t CGameView::GetHour() { return HourOf(m_clock); }

int32_t CGameView::GetMinute() { return static_cast<int32_t>(m_clock % kMinutesPerDay % kMinutesPerHour); }

int32_t CGameView::GetMinutesSince(uint32_t time) { return SpanSince(m_clock, time, 1); }

int32_t CGameView::GetHoursSince(uint32_t time) { return SpanSince(m_clock, time, kMinutesPerHour); }

int32_t CGameView::GetDaysSince(uint32_t time) { return SpanSince(m_clock, time, kMinutesPerDay); }

void CGameView::FormatDateTime(CStr* text) {
  text->Format("Day %u, ", DayOf(m_clock));
  AppendClockTime(m_clock, text);
}

void CGameView::FormatTime(CStr* text) {
  text->Assign("");
  AppendClockTime(m_clock, text);
}

bool CGameView::IsDaylight() { return !IsNightAt(m_clock); }

bool CGameView::IsNight() { return IsNightAt(m_clock); }

int32_t CGameView::GetCloudiness() { return m_cloudiness; }

int32_t CGameView::GetRain() { return m_rain; }

void CGameView::SetCloudiness(const char* skyName, int32_t value) {
  m_skyName.Assign(skyName ? skyName : "");
  m_cloudiness = Clamp(value, 0, kMaxCloudiness);
  UpdateSky(1);
}

void CGameView::SetRain(int32_t value) {
  m_rain = Clamp(value, 0, kMaxRain);
  // The drift goes on from the new value, so it must head for the target.
  AimRainStep();
}

void CGameView::AimRainStep() {
  int32_t toward = Sign(m_rainTarget - m_rain);
  // A step already heading for the target is kept, whatever its size.
  if (toward == 0 || Sign(m_rainStep) != toward) m_rainStep = toward;
}

void CGameView::DrawRainTarget(int32_t low) {
  m_rainTarget = Clamp(Random(200) + m_rain - 100, low, kMaxRain);
}

int32_t CGameView::Random(int32_t n) { return m_game && m_game->m_random ? m_game->m_random->Next(n) : 0; }

void CGameView::UpdateWeather(int32_t reroll) {
  if (reroll) {
    RerollWeather();
  } else {
    DriftRain();
    UpdateThunder();
    SetupFog(m_rain == 0 ? 1 : 0);
  }
}

void CGameView::RerollWeather() {
  if (m_currentMap && m_currentMap->m_weather != CMap::kRandomWeather) {
    m_cloudiness = Clamp(m_currentMap->m_weather, 0, kMaxCloudiness);
  } else {
    m_cloudiness = Random(kMaxCloudiness);
  }
  if (m_cloudiness <= kRainCloudiness) {
    m_rain = 0;
    m_rainTarget = 0;
    m_rainPause = kDryPause;
    m_rainStep = 0;
    SetupFog(1);
    return;
  }
  m_rain = Clamp((m_cloudiness - kRainCloudBase) * kRainPerCloud, 0, kMaxRain);
  DrawRainTarget(0);
  m_rainPause = Random(300) + 300;
  m_rainStep = Sign(m_rainTarget - m_rain);
  SetupFog(0);
}

void CGameView::DriftRain() {
  if (m_rainPause > 0) {
    --m_rainPause;
    return;
  }
  // A step never carries the rain past its target: there it rests and turns.
  int32_t next = Clamp(m_rain + m_rainStep, 0, kMaxRain);
  if ((m_rainStep > 0 && next > m_rainTarget) || (m_rainStep < 0 && next < m_rainTarget)) next = m_rainTarget;
  m_rain = next;
  if (m_rain != m_rainTarget) return;
  // The rest is drawn twice, the second draw counting: a rain dried up to 0 rests as
  // long as any other.
  Random(300);
  DrawRainTarget(kSettledRainLow);
  m_rainPause = Random(300) + 300;
  m_rainStep = Sign(m_rainTarget - m_rain);
}

void CGameView::UpdateThunder() {
  if (!m_surface) {
    m_thunderPending = 0;
    UpdateSky(0);
    return;
  }
  if (!m_currentMap || (m_currentMap->m_flags & CMap::kFlagSecondRain) || m_rain < kHeavyRain) return;
  int64_t now = m_game && m_game->m_clock ? m_game->m_clock->GetSeconds() : 0;
  if (static_cast<int64_t>(m_thunderTime) + kThunderSeconds >= now || Random(100) <= 80) return;
  if (Random(100) > 50) {
    m_thunderFar = 1;
  } else {
    m_game->m_soundCatalogue.PlaySound("bsnd_thunderclose", kThunderVolume);
    m_thunderFar = 0;
  }
  m_thunderTime = static_cast<uint32_t>(now);
  m_thunderPending = 1;
  UpdateSky(0);
}

void CGameView::UpdateShelter() {
  m_sheltered = 0;
  if (!m_surface || !m_currentMap) return;
  const CMapCellExtra* upper = GetUpperCell(m_cellX, m_cellY);
  const CMapCell* cell = GetCell(m_cellX, m_cellY);
  if (upper && !upper->IsEmpty()) {
    const int32_t kind = cell ? GetKind(cell->m_layer3Object) : 0;
    if (IsActiveOrAbsent(FindCellInstance(m_cellX, m_cellY, upper->m_layerBInstanceId))) {
      m_sheltered = 1;
    } else if ((kind == kShelterKindA || kind == kShelterKindB) &&
               IsActiveOrAbsent(FindCellInstance(m_cellX, m_cellY, cell->m_layer3InstanceId))) {
      m_sheltered = 1;
    }
  }
  if (!m_view) return;
  // Under a roof the rain is not drawn over the picture.
  if (m_sheltered) {
    m_view->flags = static_cast<uint16_t>(m_view->flags | kViewNoLateRain);
  } else {
    m_view->flags = static_cast<uint16_t>(m_view->flags & ~kViewNoLateRain);
  }
}

bool CGameView::IsActiveOrAbsent(const CPlacedObject* object) {
  return !object || (object->m_flags & CPlacedObject::kFlagActive);
}

uint32_t CGameView::AdvanceClock(uint64_t minutes) {
  uint32_t old = m_clock;
  // The clock only grows, and stops at its end.
  m_clock = static_cast<uint32_t>(std::min<uint64_t>(m_clock + minutes, std::numeric_limits<uint32_t>::max()));
  return old;
}

void CGameView::PassMinute() {
  uint32_t day = DayOf(AdvanceClock(1));
  CPlayer& player = m_game->m_player;
  if (player.IsPoisoned()) player.PoisonTick();
  player.DiseaseTick(1);
  player.WearSlot11Item();
  player.ExpireTimedEffects(1);
  TickMonsterEffects(1);
  RunHourlyEvents();
  UpdateWeather(0);
  if (DayOf(m_clock) != day) OnNewDay();
}

void CGameView::PassHours(int32_t hours) {
  // Time never runs backwards.
  if (hours < 0) return;
  uint64_t minutes = static_cast<uint64_t>(hours) * kMinutesPerHour;
  uint32_t old = AdvanceClock(minutes);
  CPlayer& player = m_game->m_player;
  player.ExpireTimedEffects(SpanArgument(minutes));
  player.DiseaseTick(SpanArgument(minutes));
  TickMonsterEffects(SpanArgument(minutes));
  bool newDay = DayOf(old) != DayOf(m_clock);
  if (newDay) OnNewDay();
  UpdateWeather(1);
  if (newDay || IsNightAt(old) != IsNightAt(m_clock)) {
    UpdateSky(1);
    RebuildAllRecords();
  }
}

void CGameView::PassTime(int32_t days, int32_t hours, int32_t minutes) {
  // Scripts may pass any integers: the span is taken whole, and time never runs backwards.
  int64_t span = (static_cast<int64_t>(days) * 24 + hours) * static_cast<int64_t>(kMinutesPerHour) + minutes;
  if (span < 0) return;
  uint32_t old = AdvanceClock(static_cast<uint64_t>(span));
  m_game->m_player.ExpireTimedEffects(SpanArgument(static_cast<uint64_t>(span)));
  TickMonsterEffects(SpanArgument(static_cast<uint64_t>(span)));
  if (DayOf(old) != DayOf(m_clock)) OnNewDay();
  UpdateWeather(1);
  UpdateSky(1);
  RebuildAllRecords();
  // The host's refresh hook has nothing to redraw here.
}

void CGameView::RunHourlyEvents() {
  uint64_t release = static_cast<uint64_t>(m_jailStart) + kJailMinutes;
  if (m_jailed && m_clock >= std::min<uint64_t>(release, std::numeric_limits<uint32_t>::max())) ReleaseFromJail();
  if (m_clock % kMinutesPerHour != 0) return;
  int32_t hour = HourOf(m_clock);
  for (const HourEvent& event : kHourEvents) {
    if (event.hour != hour) continue;
    if (event.newDay) OnNewDay();
    if (event.sky) UpdateSky(1);
    // The host's refresh hook has nothing to redraw here.
    if (event.sky) RebuildAllRecords();
  }
}

void CGameView::OnNewDay() { m_game->m_worldManager.ClearObjectFlags(); }

void CGameView::TickMonsterEffects(int32_t minutes) {
  if (!m_currentMap) return;
  int32_t x0 = Clamp(m_cellX - kMonsterEffectRadius, 0, kGridSize - 1);
  int32_t x1 = Clamp(m_cellX + kMonsterEffectRadius, 0, kGridSize - 1);
  int32_t y0 = Clamp(m_cellY - kMonsterEffectRadius, 0, kGridSize - 1);
  int32_t y1 = Clamp(m_cellY + kMonsterEffectRadius, 0, kGridSize - 1);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const CMapCell* cell = GetCell(x, y);
      if (!cell) continue;
      for (uint16_t id : {cell->m_firstMonster, cell->m_secondMonster}) {
        CMonster* monster = FindCellMonster(x, y, id);
        if (!monster) continue;
        // City people's effects stand still, and so do those of a monster an object holds.
        if (monster->m_type && monster->m_type->IsCityNpc()) continue;
        if (monster->m_boundInstanceId != 0 && !IsActiveOrAbsent(FindCellInstance(x, y, monster->m_boundInstanceId))) {
          continue;
        }
        GetBlockMap(x, y)->TickEffects(id, minutes);
      }
    }
  }
}
