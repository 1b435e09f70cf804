/*
 * Checks how the game view keeps its clock, weather, thunder, jail term and shelter, on a view
 * taken from a scripted screen host. The clock is a 32-bit count of minutes from which day, hour
 * and daylight are derived, and passing time drives the weather, the hour events and the effects
 * on monsters. Tests write the view's fields directly, make one call, then compare fields, call
 * counters and recorded sounds. Random results are checked against a twin generator seeded alike,
 * so the number and order of draws are part of what is fixed here. The first fixture works on the
 * view with at most a bare map; the second adds a populated world for the passing of time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Str.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "play/GameView.h"
#include "world/SpellList.h"
#include "support/MapWorld.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

// The last minute the clock can hold, where it stops instead of wrapping. 4294967295 is 2982616
// full days and 255 minutes, so it reads as day 2982617, 4:15 am.
constexpr uint32_t kMaxClock = std::numeric_limits<uint32_t>::max();

// The view of a started game, with a map of its own for the weather to read.
class GameViewClockTest : public ::testing::Test {
 protected:
  GameViewClockTest() {
    m_view = static_cast<CGameView*>(m_host->m_gameViewScreen);
    m_map.SetGame(m_host.Game());
    // Makes a re-roll draw the cloudiness; tests that want a fixed value overwrite it.
    m_map.m_weather = CMap::kRandomWeather;
  }
  ~GameViewClockTest() override {
    // Members are destroyed in reverse order, so m_map goes before m_host. Without this the view
    // would still point at a dead map while the host is torn down.
    m_view->m_currentMap = nullptr;
    m_view->m_surface = 0;
  }

  // The view on the test's map, a surface map when asked.
  void OnMap(bool surface) {
    m_view->m_currentMap = &m_map;
    m_view->m_surface = surface ? 1 : 0;
  }
  // Writes the fields directly, past the view's own SetRain, so that a test can start from states
  // which that method would clamp or correct.
  void SetRain(int32_t rain, int32_t target, int32_t pause, int32_t step) {
    m_view->m_rain = rain;
    m_view->m_rainTarget = target;
    m_view->m_rainPause = pause;
    m_view->m_rainStep = step;
  }
  // The game's generator and its twin seeded alike.
  std::unique_ptr<CRandom> Seed(uint32_t seed) {
    // Call this right before the code under test: a draw made on one generator alone puts the two
    // out of step, and every later comparison fails.
    m_host.Seed(seed);
    return m_host.Twin();
  }
  // The next draw of the game's generator is the twin's next: nothing else was drawn.
  void ExpectInStep(CRandom* twin) { EXPECT_EQ(m_host->m_random->Next(1000), twin->Next(1000)); }

  // Declared first because m_view points into the game it holds, and so that it outlives the map.
  CScreenHost m_host;
  CGameView* m_view = nullptr;
  CMap m_map;
};

// One clock value with everything that is read from it. The day counts from 1, the hour from 0 to
// 23.
struct ClockCase {
  uint32_t clock;
  int32_t day;
  int32_t hour;
  int32_t minute;
  const char* dateTime;
  const char* time;
  bool daylight;
};

// Each pair of neighbours sits on both sides of a change: 359 and 360 for the start of daylight at
// 6:00, 1319 and 1320 for its end at 22:00, 1439 and 1440 for the new day. Hours 0 and 12 both
// print as 12, told apart by am and pm.
TEST_F(GameViewClockTest, ReadOutsAtTheDaysEdges) {
  const ClockCase cases[] = {
      {0, 1, 0, 0, "Day 1, 12:00 am", "12:00 am", false},
      {359, 1, 5, 59, "Day 1, 5:59 am", "5:59 am", false},
      {360, 1, 6, 0, "Day 1, 6:00 am", "6:00 am", true},
      {719, 1, 11, 59, "Day 1, 11:59 am", "11:59 am", true},
      {720, 1, 12, 0, "Day 1, 12:00 pm", "12:00 pm", true},
      {840, 1, 14, 0, "Day 1, 2:00 pm", "2:00 pm", true},
      {1319, 1, 21, 59, "Day 1, 9:59 pm", "9:59 pm", true},
      {1320, 1, 22, 0, "Day 1, 10:00 pm", "10:00 pm", false},
      {1439, 1, 23, 59, "Day 1, 11:59 pm", "11:59 pm", false},
      {1440, 2, 0, 0, "Day 2, 12:00 am", "12:00 am", false},
      {kMaxClock, 2982617, 4, 15, "Day 2982617, 4:15 am", "4:15 am", false},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.clock);
    m_view->m_clock = c.clock;
    EXPECT_EQ(m_view->GetTime(), c.clock);
    EXPECT_EQ(m_view->GetDay(), c.day);
    EXPECT_EQ(m_view->GetHour(), c.hour);
    EXPECT_EQ(m_view->GetMinute(), c.minute);
    // Starts with text in it, so the check also shows that formatting replaces the old content and
    // does not append to it.
    CStr text("old");
    m_view->FormatDateTime(&text);
    EXPECT_STREQ(text.GetText(), c.dateTime);
    m_view->FormatTime(&text);
    EXPECT_STREQ(text.GetText(), c.time);
    EXPECT_EQ(m_view->IsDaylight(), c.daylight);
    EXPECT_EQ(m_view->IsNight(), !c.daylight);
  }
}

// A time later than the clock counts as zero minutes, not as a negative or wrapped span. Units are
// whole and rounded down: 3000 - 100 = 2900 minutes is 48 hours (2880) and 2 days.
TEST_F(GameViewClockTest, SpansSinceATime) {
  struct Case {
    uint32_t clock;
    uint32_t time;
    int32_t minutes;
    int32_t hours;
    int32_t days;
  };
  // In the last case the minutes are capped at the int32 maximum, but hours and days come from the
  // full unsigned span: 4294967295 / 60 = 71582788, where the capped minutes would give 35791394.
  const Case cases[] = {
      {3000, 3001, 0, 0, 0},  // in the future
      {3000, 3000, 0, 0, 0},
      {3000, 2941, 59, 0, 0},
      {3000, 100, 2900, 48, 2},
      // The longest span the 32-bit answers can hold.
      {kMaxClock, 0, std::numeric_limits<int32_t>::max(), 71582788, 2982616},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    m_view->m_clock = c.clock;
    EXPECT_EQ(m_view->GetMinutesSince(c.time), c.minutes);
    EXPECT_EQ(m_view->GetHoursSince(c.time), c.hours);
    EXPECT_EQ(m_view->GetDaysSince(c.time), c.days);
  }
}

TEST_F(GameViewClockTest, TheServicesAnswerFromTheView) {
  // Calls go through the interface, so they show that its answers come from the view's own fields.
  // The clock below is day 2, 22:05.
  CGameViewServices& services = *m_view;
  m_view->m_clock = 1440 + 22 * 60 + 5;
  m_view->m_cloudiness = 77;
  m_view->m_rain = 321;
  EXPECT_EQ(services.GetDay(), 2);
  EXPECT_EQ(services.GetHour(), 22);
  EXPECT_TRUE(services.IsNight());
  EXPECT_EQ(services.GetCloudiness(), 77);
  EXPECT_EQ(services.GetRain(), 321);
}

TEST_F(GameViewClockTest, SetCloudinessNamesTheSkyAndChoosesItAgain) {
  struct Case {
    const char* name;
    int32_t value;
    const char* skyName;
    int32_t cloudiness;
  };
  // The value is clamped to 0..100, and a null name ends up as an empty one. The sky is chosen
  // again once per call, whatever the name.
  const Case cases[] = {{"visg_dusk", 150, "visg_dusk", 100}, {nullptr, -4, "", 0}, {"", 55, "", 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    m_view->m_skyName.Assign("old");
    int32_t skies = m_view->m_updateSkyCalls;
    m_view->SetCloudiness(c.name, c.value);
    EXPECT_STREQ(m_view->m_skyName.GetText(), c.skyName);
    EXPECT_EQ(m_view->m_cloudiness, c.cloudiness);
    EXPECT_EQ(m_view->m_updateSkyCalls, skies + 1);
  }
}

TEST_F(GameViewClockTest, RerollByTheMapsCloudiness) {
  // cloudiness (255: drawn), then the rain, its target bounds and whether it rains.
  struct Case {
    int32_t fixed;
    int32_t rain;
  };
  // Rain starts above a cloudiness of 70. The expected values fit (cloudiness - 60) * 25 capped at
  // 999: 71 gives 11 * 25 = 275, and 100 gives 1000, cut to 999. A fixed 0 is a real value and is
  // not replaced by a draw.
  const Case cases[] = {{70, 0}, {71, 275}, {90, 750}, {99, 975}, {100, 999}, {0, 0}};
  OnMap(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed);
    m_map.m_weather = static_cast<uint8_t>(c.fixed);
    // Leftover values that a re-roll must overwrite in full, also when the new weather is dry.
    SetRain(123, 456, 7, 1);
    std::unique_ptr<CRandom> twin = Seed(31);
    int32_t fogs = m_view->m_setupFogCalls;
    m_view->UpdateWeather(1);
    EXPECT_EQ(m_view->m_cloudiness, c.fixed);
    EXPECT_EQ(m_view->m_rain, c.rain);
    EXPECT_EQ(m_view->m_setupFogCalls, fogs + 1);
    // Dry weather takes no draws at all: rain and target are 0, the step is 0 and the pause is set
    // to 65535.
    if (c.rain == 0) {
      EXPECT_EQ(m_view->m_rainTarget, 0);
      EXPECT_EQ(m_view->m_rainPause, 65535);
      EXPECT_EQ(m_view->m_rainStep, 0);
      ExpectInStep(twin.get());
      continue;
    }
    // The target is drawn first, the pause second, and the twin must follow that order. Next(200)
    // gives 0 to 199, so the target lies from 100 below the rain to 99 above it, then is clamped
    // to 0..999. For rain 275 that is 175 to 374.
    int32_t target = std::min(std::max(twin->Next(200) + c.rain - 100, 0), 999);
    EXPECT_EQ(m_view->m_rainTarget, target);
    EXPECT_GE(target, c.rain - 100);
    EXPECT_LE(target, c.rain + 99);
    EXPECT_EQ(m_view->m_rainPause, twin->Next(300) + 300);
    EXPECT_EQ(m_view->m_rainStep, target > c.rain ? 1 : target < c.rain ? -1 : 0);
    ExpectInStep(twin.get());
  }
}

// Both without a map and on a map that asks for random weather, the cloudiness is the first draw.
// Above 70 there is rain, which costs two more draws, for the target and the pause; the twin skips
// them to stay in step.
TEST_F(GameViewClockTest, RerollDrawsTheCloudinessWithoutAFixedOne) {
  for (bool withMap : {false, true}) {
    SCOPED_TRACE(withMap);
    if (withMap) OnMap(false);
    std::unique_ptr<CRandom> twin = Seed(7);
    m_view->UpdateWeather(1);
    int32_t cloudiness = twin->Next(100);
    EXPECT_EQ(m_view->m_cloudiness, cloudiness);
    if (cloudiness > 70) {
      twin->Next(200);
      twin->Next(300);
    }
    ExpectInStep(twin.get());
  }
}

TEST_F(GameViewClockTest, RainDriftsToItsTargetAndRests) {
  // Indoors: no thunder draws. Two minutes of pause, then three steps up to the target.
  SetRain(300, 303, 2, 1);
  std::unique_ptr<CRandom> twin = Seed(11);
  // The pause goes 2, 1, 0 while the rain stays at 300, then each minute adds one step. The fourth
  // call leaves 302, so the call after the loop is the one that arrives at 303 and turns.
  const int32_t expected[] = {300, 300, 301, 302};
  for (int32_t rain : expected) {
    m_view->UpdateWeather(0);
    EXPECT_EQ(m_view->m_rain, rain);
    EXPECT_EQ(m_view->m_rainTarget, 303);
  }
  EXPECT_EQ(m_view->m_rainPause, 0);
  m_view->UpdateWeather(0);
  EXPECT_EQ(m_view->m_rain, 303);
  // The rest is drawn, then the target, then the rest again, which counts.
  twin->Next(300);
  // A target drawn on arrival is held to 300..999, unlike the one of a re-roll, which may go down
  // to 0. From 303 the raw range is 203 to 402, so a good part of the draws ends up at 300.
  int32_t target = std::min(std::max(twin->Next(200) + 303 - 100, 300), 999);
  int32_t pause = twin->Next(300) + 300;
  EXPECT_EQ(m_view->m_rainTarget, target);
  EXPECT_EQ(m_view->m_rainPause, pause);
  EXPECT_EQ(m_view->m_rainStep, target > 303 ? 1 : target < 303 ? -1 : 0);
  ExpectInStep(twin.get());
}

TEST_F(GameViewClockTest, AStepKeptFromASavedGameStopsAtTheTarget) {
  struct Case {
    int32_t rain, target, step;
  };
  // Each step would overshoot: 298 + 5 = 303 past 300, 305 - 7 = 298 below it, and 990 + 1000 far
  // past 999. The rain has to land on the target exactly, since arriving there is what draws the
  // next target.
  const Case cases[] = {{298, 300, 5}, {305, 300, -7}, {990, 999, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetRain(c.rain, c.target, 0, c.step);
    std::unique_ptr<CRandom> twin = Seed(5);
    m_view->UpdateWeather(0);
    EXPECT_EQ(m_view->m_rain, c.target);
    twin->Next(300);
    EXPECT_EQ(m_view->m_rainTarget, std::min(std::max(twin->Next(200) + c.target - 100, 300), 999));
  }
}

// From rain 0 the raw target is at most 199 - 100 = 99, so it is raised to 300 for every seed and
// the step is always 1. The pause stays within 300 to 599 here too, not the 65535 that a dry
// re-roll sets.
TEST_F(GameViewClockTest, DriedUpRainRestsAsLongAsAnyOther) {
  SetRain(1, 0, 0, -1);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    SetRain(1, 0, 0, -1);
    std::unique_ptr<CRandom> twin = Seed(seed);
    m_view->UpdateWeather(0);
    EXPECT_EQ(m_view->m_rain, 0);
    twin->Next(300);
    EXPECT_EQ(m_view->m_rainTarget, std::max(twin->Next(200) - 100, 300));
    int32_t pause = twin->Next(300) + 300;
    EXPECT_EQ(m_view->m_rainPause, pause);
    EXPECT_LT(pause, 600);
    EXPECT_EQ(m_view->m_rainStep, 1);
  }
}

// Setting the rain keeps the target and points the step at it: 1 when the rain is below, -1 when
// above, 0 when on it. Setting 5000 with a target of 500 gives rain 999 and step -1.
TEST_F(GameViewClockTest, SetRainClampsAndHeadsForTheTarget) {
  struct Case {
    const char* what;
    int32_t rain, target, step;  // before
    int32_t set;
    int32_t rain1, step1;  // after
  };
  const Case cases[] = {
      {"far above", 300, 500, 1, 5000, 999, -1},
      {"below nothing", 300, 500, 1, -3, 0, 1},
      {"dry, then rain", 0, 0, 0, 400, 400, -1},
      {"above a rising target", 450, 500, 1, 600, 600, -1},
      {"below a falling target", 550, 500, -1, 450, 450, 1},
      {"kept rising", 400, 500, 1, 450, 450, 1},
      {"kept falling", 700, 500, -1, 650, 650, -1},
      {"on the target", 400, 500, 1, 500, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRain(c.rain, c.target, 0, c.step);
    m_view->SetRain(c.set);
    EXPECT_EQ(m_view->m_rain, c.rain1);
    EXPECT_EQ(m_view->m_rainTarget, c.target);
    EXPECT_EQ(m_view->m_rainStep, c.step1);
    // The rain reaches the target in as many minutes as it lies away, then turns.
    std::unique_ptr<CRandom> twin = Seed(3);
    // The pause is 0, so no minute is lost to waiting: from 999 to 500 takes 499 calls. No draws
    // are made on the way, which is why a twin taken before the drift still matches at the turn.
    int32_t minutes = std::abs(c.target - c.rain1);
    for (int32_t i = 0; i < minutes; ++i) m_view->UpdateWeather(0);
    // On the target already, the next minute turns it.
    if (minutes == 0) m_view->UpdateWeather(0);
    EXPECT_EQ(m_view->m_rain, c.target);
    twin->Next(300);
    EXPECT_EQ(m_view->m_rainTarget, std::min(std::max(twin->Next(200) + c.target - 100, 300), 999));
    EXPECT_EQ(m_view->m_rainPause, twin->Next(300) + 300);
  }
}

// A seed whose first two draws of 100 give a thunder (above 80) that is close (50 or
// below) or far.
uint32_t ThunderSeed(CScreenHost& host, bool close) {
  // Draws in the order the thunder does: whether it comes, then whether it is close. Returns 0 if
  // no seed from 1 to 999 fits. The host is left seeded with the last one tried, so callers must
  // seed again before their own check.
  for (uint32_t seed = 1; seed < 1000; ++seed) {
    host.Seed(seed);
    std::unique_ptr<CRandom> twin = host.Twin();
    if (twin->Next(100) > 80 && (twin->Next(100) <= 50) == close) return seed;
  }
  return 0;
}

// Thunder needs the surface, rain of at least 500, more than 10 seconds since the last one and a
// map without kFlagSecondRain. The cases start from one that passes and fail one condition at a
// time, with a seed that would otherwise give thunder. A far thunder counts as thunder but plays
// no sound.
TEST_F(GameViewClockTest, ThunderGates) {
  const uint32_t closeSeed = ThunderSeed(m_host, true);
  const uint32_t farSeed = ThunderSeed(m_host, false);
  ASSERT_NE(closeSeed, 0u);
  ASSERT_NE(farSeed, 0u);
  const int64_t now = 2000000000;
  m_host.Clock().SetNow(now);
  struct Case {
    const char* what;
    int32_t rain;
    int64_t lastThunder;
    uint16_t mapFlags;
    uint32_t seed;
    bool thunder;
    bool sound;
  };
  const Case cases[] = {
      {"heavy rain", 500, now - 11, 0, closeSeed, true, true},
      {"far", 999, now - 11, 0, farSeed, true, false},
      {"light rain", 499, now - 11, 0, closeSeed, false, false},
      {"within 10 seconds", 500, now - 10, 0, closeSeed, false, false},
      {"a map without thunder", 500, now - 11, CMap::kFlagSecondRain, closeSeed, false, false},
  };
  OnMap(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_map.m_flags = c.mapFlags;
    // Rain equal to its target under a long pause stays put, so it neither crosses the threshold
    // nor takes draws ahead of the thunder's.
    SetRain(c.rain, c.rain, 1000, 0);
    m_view->m_thunderTime = static_cast<uint32_t>(c.lastThunder);
    m_view->m_thunderPending = 0;
    // A value that thunder never writes, since it sets 0 for close and 1 for far. Finding 7
    // afterwards shows the field was left alone.
    m_view->m_thunderFar = 7;
    m_host.Seed(c.seed);
    size_t sounds = m_host.Sounds().size();
    int32_t skies = m_view->m_updateSkyCalls;
    m_view->UpdateWeather(0);
    EXPECT_EQ(m_view->m_thunderPending, c.thunder ? 1 : 0);
    EXPECT_EQ(m_view->m_thunderTime, static_cast<uint32_t>(c.thunder ? now : c.lastThunder));
    EXPECT_EQ(m_view->m_updateSkyCalls, skies + (c.thunder ? 1 : 0));
    EXPECT_EQ(m_view->m_thunderFar, c.thunder ? (c.sound ? 0 : 1) : 7);
    ASSERT_EQ(m_host.Sounds().size(), sounds + (c.sound ? 1 : 0));
    if (c.sound) {
      EXPECT_EQ(m_host.Sounds().back(), "bsnd_thunderclose");
    }
  }
  // Ten seconds after a thunder the next one may come.
  m_map.m_flags = 0;
  m_host.Seed(closeSeed);
  m_view->UpdateWeather(0);
  // Seeded for thunder again, so that the time since the last one is what holds it back: the clock
  // has not moved.
  m_host.Seed(closeSeed);
  m_view->m_thunderPending = 0;
  m_view->UpdateWeather(0);
  EXPECT_EQ(m_view->m_thunderPending, 0);
  m_host.Clock().SetNow(now + 11);
  // Not seeded again: the minute that was held back is expected to leave the close seed's draws
  // for this one. Eleven seconds have passed, one more than the ten that still block.
  m_view->UpdateWeather(0);
  EXPECT_EQ(m_view->m_thunderPending, 1);
  EXPECT_EQ(m_view->m_thunderTime, static_cast<uint32_t>(now + 11));
}

TEST_F(GameViewClockTest, NoThunderOffTheSurface) {
  for (bool withMap : {false, true}) {
    SCOPED_TRACE(withMap);
    if (withMap) OnMap(false);
    SetRain(999, 999, 1000, 0);
    m_view->m_thunderTime = 0;
    // Set beforehand to show that a minute off the surface clears a pending thunder and asks for
    // the sky once, even though no new thunder is rolled and no draw is taken.
    m_view->m_thunderPending = 1;
    std::unique_ptr<CRandom> twin = Seed(ThunderSeed(m_host, true));
    int32_t skies = m_view->m_updateSkyCalls;
    size_t sounds = m_host.Sounds().size();
    m_view->UpdateWeather(0);
    EXPECT_EQ(m_view->m_thunderPending, 0);
    EXPECT_EQ(m_view->m_updateSkyCalls, skies + 1);
    EXPECT_EQ(m_host.Sounds().size(), sounds);
    ExpectInStep(twin.get());
  }
}

// The view in the view world: time passing with its hour events, jail and monsters.
class GameViewTimeTest : public ::testing::Test {
 protected:
  static constexpr uint8_t kDaily = 0x80;

  // m_world is built from the game inside m_host, so m_host must stay declared before it.
  GameViewTimeTest() : m_world(m_host.Game()) {
    m_view = static_cast<CGameView*>(m_host->m_gameViewScreen);
    m_host->m_gameView = m_view;
    // A placed object whose daily flag the new day clears.
    m_daily = m_world.AddObject(m_world.cellar, 150, kDaily | CPlacedObject::kFlagActive, 1, 1);
  }
  // The game's pointer to the view is dropped before the members are destroyed, so nothing in the
  // teardown of the world or the host finds a view through it.
  ~GameViewTimeTest() override { m_host->m_gameView = nullptr; }

  // Counts of what time passing asks of the rest of the view.
  struct Calls {
    // The counts are differences over one run, not totals, so runs within a test don't affect each
    // other's result.
    int32_t skies, rebuilds, releases;
    bool newDay;
    bool rerolled;
    bool operator==(const Calls&) const = default;
  };
  // Runs the passing of time from the clock, the weather in a known state.
  template <class Pass>
  Calls Run(uint32_t clock, Pass pass) {
    // Every field that the result is read from is reset first: the daily flag is set again so that
    // a new day can clear it, and the long pause keeps the rain from reaching a turn.
    m_view->m_clock = clock;
    m_view->m_cloudiness = -5;  // no re-roll gives this
    m_view->m_rainPause = 1000;
    m_daily->m_flags = kDaily | CPlacedObject::kFlagActive;
    int32_t skies = m_view->m_updateSkyCalls;
    int32_t rebuilds = m_view->m_rebuildAllRecordsCalls;
    int32_t releases = m_view->m_releaseFromJailCalls;
    pass();
    return {m_view->m_updateSkyCalls - skies, m_view->m_rebuildAllRecordsCalls - rebuilds,
            m_view->m_releaseFromJailCalls - releases, (m_daily->m_flags & kDaily) == 0, m_view->m_cloudiness != -5};
  }

  CScreenHost m_host;
  CViewWorld m_world;
  CGameView* m_view = nullptr;
  CPlacedObject* m_daily = nullptr;
};

TEST_F(GameViewTimeTest, ThePartsFourCases) {
  // Off the surface each minute also asks the sky once (for the thunder).
  EXPECT_EQ(Run(1439, [&] { m_view->PassMinute(); }), (Calls{1, 0, 0, true, false}));
  EXPECT_EQ(m_view->m_clock, 1440u);
  EXPECT_EQ(m_view->m_rainPause, 999);  // the weather stepped once
  // 18:00 to 2:00: one new day, new weather, the sky once, no 20:00 or 22:00 events.
  EXPECT_EQ(Run(18 * 60, [&] { m_view->PassHours(8); }), (Calls{1, 1, 0, true, true}));
  EXPECT_EQ(m_view->m_clock, 1440u + 2 * 60);
  // 10:00 to 11:00: new weather only.
  EXPECT_EQ(Run(10 * 60, [&] { m_view->PassHours(1); }), (Calls{0, 0, 0, false, true}));
  EXPECT_EQ(m_view->m_clock, 11u * 60);
  // 21:00 to 22:00 turns day into night.
  EXPECT_EQ(Run(21 * 60, [&] { m_view->PassHours(1); }), (Calls{1, 1, 0, false, true}));
}

// The attack and the cast pass their minute as a step does, hours, weather and the new
// day alike; a cast of a self spell with the mana for it.
TEST_F(GameViewTimeTest, AnAttackAndACastPassTheStepsMinute) {
  // The cast takes its spell from the selected row of the spell book, so the list needs an entry
  // under the spell's name and a selection before CastSelected runs.
  auto* heal = new CSpell;
  heal->SetName("visg_heal");
  heal->m_targetKind = CSpell::kTargetSelf;
  m_host->m_spellList.Add(heal);
  m_view->m_spellBookDialog.Attach(m_host.Game());
  m_view->m_spellBookDialog.m_list.AddItem("visg_heal", "visg_heal", 0);
  m_view->m_spellBookDialog.m_list.m_selected = 0;
  struct Case {
    const char* what;
    void (CGameView::*pass)();
  };
  // The plain minute comes first as the reference: all three must give the same counts, clock and
  // weather step.
  const Case cases[] = {
      {"a step's minute", &CGameView::PassMinute},
      {"an attack", &CGameView::Attack},
      {"a cast", &CGameView::CastSelected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops effects left by the pass before, so each case starts with none.
    m_view->m_effects.DeleteAll();
    CGameView* view = m_view;
    EXPECT_EQ(Run(1439, [view, &c] { (view->*c.pass)(); }), (Calls{1, 0, 0, true, false}));
    EXPECT_EQ(m_view->m_clock, 1440u);
    EXPECT_EQ(m_view->m_rainPause, 999);
  }
  m_view->m_effects.DeleteAll();
}

TEST_F(GameViewTimeTest, HourEventsByTheHour) {
  for (int32_t hour = 0; hour < 24; ++hour) {
    SCOPED_TRACE(hour);
    // At these four hours the sky is chosen and the records are rebuilt; hour 0 alone starts the
    // new day. One minute later, at clock + 1, nothing may happen, so the events belong to the
    // full hour and not to the whole of it.
    bool sky = hour == 6 || hour == 8 || hour == 20 || hour == 22;
    uint32_t clock = 3 * 1440 + static_cast<uint32_t>(hour) * 60;
    EXPECT_EQ(Run(clock, [&] { m_view->RunHourlyEvents(); }), (Calls{sky, sky, 0, hour == 0, false}));
    EXPECT_EQ(Run(clock + 1, [&] { m_view->RunHourlyEvents(); }), (Calls{0, 0, 0, false, false}));
  }
}

TEST_F(GameViewTimeTest, AJailTermEndsOnTheFirstActionTenMinutesOn) {
  m_view->m_jailed = 1;
  m_view->m_jailStart = 5000;
  m_view->m_clock = 5000;
  // The clock goes from 5001 to 5010. The release must come in the minute that makes it ten since
  // the start, and not before.
  for (int32_t minute = 1; minute <= 10; ++minute) {
    SCOPED_TRACE(minute);
    int32_t releases = m_view->m_releaseFromJailCalls;
    m_view->PassMinute();
    EXPECT_EQ(m_view->m_releaseFromJailCalls - releases, minute == 10 ? 1 : 0);
  }
  // Hours passed do not end it; the next minute does. (A release ends the term, so
  // each case starts one.)
  m_view->m_jailed = 1;
  m_view->m_jailStart = 5010;
  // The clock moves to 5070, an hour past the start, yet PassHours leaves the term alone. The
  // check belongs to the passing of a single minute.
  EXPECT_EQ(Run(5010, [&] { m_view->PassHours(1); }).releases, 0);
  EXPECT_EQ(Run(5070, [&] { m_view->PassMinute(); }).releases, 1);
  EXPECT_EQ(m_view->m_jailed, 0);
  // A term that began at the clock's end ends there.
  m_view->m_jailed = 1;
  // Only three minutes can ever pass here, because the clock stops at its maximum. Waiting for ten
  // would keep the player in jail for good, so the end of the clock ends the term as well.
  m_view->m_jailStart = kMaxClock - 3;
  EXPECT_EQ(Run(kMaxClock, [&] { m_view->PassMinute(); }).releases, 1);
}

TEST_F(GameViewTimeTest, PassTimeTakesAnySpanForward) {
  struct Case {
    const char* what;
    uint32_t clock;
    int32_t days, hours, minutes;
    uint32_t clock1;
    bool passed;
  };
  // The parts are summed before the sign is judged: 1 day and -25 hours is 1440 - 1500 = -60,
  // which is refused. The sum needs more than 32 bits, as 3000000 days are 4320000000 minutes; the
  // clock then stops at its maximum. A span of zero is accepted and still re-rolls the weather.
  const Case cases[] = {
      {"a span", 840, 1, 2, 3, 840 + 1440 + 120 + 3, true},
      {"nothing", 840, 0, 0, 0, 840, true},
      {"a minute back", 840, 0, 0, -1, 840, false},
      {"parts that add up to a step back", 840, 1, -25, 0, 840, false},
      {"the most a script can ask", 840, INT32_MAX, INT32_MAX, INT32_MAX, kMaxClock, true},
      {"past the end", kMaxClock - 2, 0, 0, 5, kMaxClock, true},
      {"days that overflow 32 bits", 0, 3000000, 0, 0, kMaxClock, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_host.Seed(9);
    std::unique_ptr<CRandom> twin = m_host.Twin();
    CGameViewServices& services = *m_view;
    Calls calls = Run(c.clock, [&] { services.PassTime(c.days, c.hours, c.minutes); });
    EXPECT_EQ(m_view->m_clock, c.clock1);
    EXPECT_EQ(calls.skies, c.passed ? 1 : 0);
    EXPECT_EQ(calls.rebuilds, c.passed ? 1 : 0);
    EXPECT_EQ(calls.rerolled, c.passed);
    // However many days are crossed, the test is whether the day number before and after differs.
    EXPECT_EQ(calls.newDay, c.passed && c.clock / 1440 != c.clock1 / 1440);
    if (!c.passed) {
      // A refused span must leave the generator untouched too, not just the clock.
      EXPECT_EQ(m_host->m_random->Next(1000), twin->Next(1000));
    }
  }
  // At the end the clock stands.
  m_view->PassMinute();
  m_view->PassHours(3);
  EXPECT_EQ(m_view->m_clock, kMaxClock);
  EXPECT_EQ(m_view->GetMinutesSince(0), INT32_MAX);
}

TEST_F(GameViewTimeTest, PassHoursNeverRunsBack) {
  // A negative count is refused as a whole: no re-roll, no sky, no change of the clock.
  EXPECT_EQ(Run(840, [&] { m_view->PassHours(-1); }), (Calls{0, 0, 0, false, false}));
  EXPECT_EQ(m_view->m_clock, 840u);
}

TEST_F(GameViewTimeTest, MonsterEffectsRunWithinSevenCells) {
  CMap* crypt = m_world.crypt;
  m_view->LoadMapIntoGrid(crypt, 1);
  m_view->m_cellX = 17;
  m_view->m_cellY = 17;
  struct Case {
    const char* what;
    CMonsterType* type;
    int32_t x, y;
    uint8_t objectId, objectFlags;
    bool ticks;
  };
  // The range is a square around the player at 17, 17, with up to 7 cells on each axis: 24, 24
  // counts although it lies on the diagonal, 25, 17 does not. The city person and the monster held
  // by a closed object are within range, so it is their own state that keeps their effects from
  // running.
  const Case cases[] = {
      {"7 west", m_world.wolf, 10, 17, 0, 0, true},
      {"8 west", m_world.wolf, 9, 17, 0, 0, false},
      {"7 south-east", m_world.wolf, 24, 24, 0, 0, true},
      {"8 east", m_world.wolf, 25, 17, 0, 0, false},
      {"8 north", m_world.wolf, 17, 9, 0, 0, false},
      {"on the player", m_world.orc, 17, 17, 0, 0, true},
      {"a city person", m_world.citizen, 17, 10, 0, 0, false},
      {"held by a closed object", m_world.orc, 18, 16, 130, 0, false},
      {"bound to an active object", m_world.orc, 16, 18, 131, CPlacedObject::kFlagActive, true},
  };
  std::vector<CMonster*> monsters;
  for (const Case& c : cases) {
    CMonster* monster = m_world.AddMonster(crypt, c.type, c.x, c.y, 0, c.objectId, c.objectFlags);
    ASSERT_NE(monster, nullptr);
    ASSERT_EQ(m_view->PlaceCreature(crypt, monster, c.x, c.y), 1);
    // The effect lasts 20, so after five minutes it reads 15 where effects run and 20 where they
    // don't.
    crypt->AddEffect(monster->m_id, 4, 20, 3, 0, nullptr);
    monsters.push_back(monster);
  }
  m_view->PassTime(0, 0, 5);
  // monsters was filled in the order of cases, so one index serves both.
  for (size_t i = 0; i < monsters.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const CMapEffectList* effects = crypt->FindEffectList(monsters[i]->m_id);
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(effects->m_entries.GetCount(), 1);
    EXPECT_EQ(effects->m_entries.GetAt(0)->m_duration, cases[i].ticks ? 15 : 20);
  }
}

TEST_F(GameViewTimeTest, ShelterUnderARoofOfTheSurface) {
  CMapObject* tent = AddMapObject(m_host.Game(), 20, "visg_tent");
  CMapObject* awning = AddMapObject(m_host.Game(), 22, "visg_awning");
  CMap* middle = m_world.middle;
  // Two placed objects that differ in the active flag: the cases use 140 for an active one and 141
  // for an inactive one, and 0 for none.
  m_world.AddObject(middle, 140, CPlacedObject::kFlagActive, 3, 3);
  m_world.AddObject(middle, 141, 0, 3, 3);
  struct Case {
    const char* what;
    bool roof;
    uint8_t roofId;
    CMapObject* block;
    uint8_t blockId;
    bool sheltered;
  };
  // A roof is needed first: a tent under open sky gives no shelter. A roof with no object or an
  // active one is enough by itself. Under an inactive roof the object in the cell decides: the
  // tent shelters as it is, the awning when its own object is active, the wall not at all.
  const Case cases[] = {
      {"open sky over a tent", false, 0, tent, 0, false},
      {"a roof without an object", true, 0, nullptr, 0, true},
      {"an active roof", true, 140, nullptr, 0, true},
      {"an inactive roof", true, 141, nullptr, 0, false},
      {"an inactive roof over a tent", true, 141, tent, 0, true},
      {"an inactive roof over an active awning", true, 141, awning, 140, true},
      {"an inactive roof over an inactive awning", true, 141, awning, 141, false},
      {"an inactive roof over a wall", true, 141, m_world.wall, 0, false},
  };
  for (bool surface : {true, false}) {
    m_view->LoadMapIntoGrid(surface ? middle : m_world.crypt, 1);
    m_view->m_cellX = m_view->m_cellY = 10;
    CMapCell* cell = m_view->GetCell(10, 10);
    CMapCellExtra* upper = m_view->GetUpperCell(10, 10);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (surface ? " on the surface" : " indoors"));
      upper->m_layerBObject = c.roof ? m_world.floor : nullptr;
      upper->m_layerBInstanceId = c.roofId;
      cell->m_layer3Object = c.block;
      cell->m_layer3InstanceId = c.blockId;
      // Starting from all bits clear and all bits set shows both directions: the flag is set where
      // it was missing and cleared where it was left over.
      for (uint16_t flags : {uint16_t{0}, uint16_t{0xFFFF}}) {
        m_view->m_view->flags = flags;
        m_view->UpdateShelter();
        EXPECT_EQ(m_view->m_sheltered, surface && c.sheltered ? 1 : 0);
        // On the surface the flag follows the shelter. Indoors it keeps whatever value it had,
        // while m_sheltered is still set to 0.
        uint16_t rain = !surface ? (flags & kViewNoLateRain) : c.sheltered ? kViewNoLateRain : 0;
        EXPECT_EQ(m_view->m_view->flags & kViewNoLateRain, rain);
        // The other bits of the flags must come through unchanged.
        EXPECT_EQ(m_view->m_view->flags & ~kViewNoLateRain, flags & ~kViewNoLateRain);
      }
    }
  }
}

}  // namespace
