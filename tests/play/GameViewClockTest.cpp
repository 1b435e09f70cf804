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
#include "support/ScreenHost.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

constexpr uint32_t kMaxClock = std::numeric_limits<uint32_t>::max();

// The view of a started game, with a map of its own for the weather to read.
class GameViewClockTest : public ::testing::Test {
 protected:
  GameViewClockTest() {
    m_view = static_cast<CGameView*>(m_host->m_gameViewScreen);
    m_map.SetGame(m_host.Game());
    m_map.m_weather = CMap::kRandomWeather;
  }
  ~GameViewClockTest() override {
    m_view->m_currentMap = nullptr;
    m_view->m_surface = 0;
  }

  // The view on the test's map, a surface map when asked.
  void OnMap(bool surface) {
    m_view->m_currentMap = &m_map;
    m_view->m_surface = surface ? 1 : 0;
  }
  void SetRain(int32_t rain, int32_t target, int32_t pause, int32_t step) {
    m_view->m_rain = rain;
    m_view->m_rainTarget = target;
    m_view->m_rainPause = pause;
    m_view->m_rainStep = step;
  }
  // The game's generator and its twin seeded alike.
  std::unique_ptr<CRandom> Seed(uint32_t seed) {
    m_host.Seed(seed);
    return m_host.Twin();
  }
  // The next draw of the game's generator is the twin's next: nothing else was drawn.
  void ExpectInStep(CRandom* twin) { EXPECT_EQ(m_host->m_random->Next(1000), twin->Next(1000)); }

  CScreenHost m_host;
  CGameView* m_view = nullptr;
  CMap m_map;
};

struct ClockCase {
  uint32_t clock;
  int32_t day;
  int32_t hour;
  int32_t minute;
  const char* dateTime;
  const char* time;
  bool daylight;
};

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
    CStr text("old");
    m_view->FormatDateTime(&text);
    EXPECT_STREQ(text.GetText(), c.dateTime);
    m_view->FormatTime(&text);
    EXPECT_STREQ(text.GetText(), c.time);
    EXPECT_EQ(m_view->IsDaylight(), c.daylight);
    EXPECT_EQ(m_view->IsNight(), !c.daylight);
  }
}

TEST_F(GameViewClockTest, SpansSinceATime) {
  struct Case {
    uint32_t clock;
    uint32_t time;
    int32_t minutes;
    int32_t hours;
    int32_t days;
  };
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
  const Case cases[] = {{70, 0}, {71, 275}, {90, 750}, {99, 975}, {100, 999}, {0, 0}};
  OnMap(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed);
    m_map.m_weather = static_cast<uint8_t>(c.fixed);
    SetRain(123, 456, 7, 1);
    std::unique_ptr<CRandom> twin = Seed(31);
    int32_t fogs = m_view->m_setupFogCalls;
    m_view->UpdateWeather(1);
    EXPECT_EQ(m_view->m_cloudiness, c.fixed);
    EXPECT_EQ(m_view->m_rain, c.rain);
    EXPECT_EQ(m_view->m_setupFogCalls, fogs + 1);
    if (c.rain == 0) {
      EXPECT_EQ(m_view->m_rainTarget, 0);
      EXPECT_EQ(m_view->m_rainPause, 65535);
      EXPECT_EQ(m_view->m_rainStep, 0);
      ExpectInStep(twin.get());
      continue;
    }
    int32_t target = std::min(std::max(twin->Next(200) + c.rain - 100, 0), 999);
    EXPECT_EQ(m_view->m_rainTarget, target);
    EXPECT_GE(target, c.rain - 100);
    EXPECT_LE(target, c.rain + 99);
    EXPECT_EQ(m_view->m_rainPause, twin->Next(300) + 300);
    EXPECT_EQ(m_view->m_rainStep, target > c.rain ? 1 : target < c.rain ? -1 : 0);
    ExpectInStep(twin.get());
  }
}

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
  int32_t target = std::min(std::max(twin->Next(200) + 303 - 100, 300), 999);
  int32_t pause = twin->Next(300) + 300;
  EXPECT_EQ(m_view->m_rainTarget, target);
  EXPECT_EQ(m_view->m_rainPause, pause);
  EXPECT_EQ(m_view->m_rainStep, target > 303 ? 1 : target < 303 ? -1 : 0);
  ExpectInStep(twin.get());
}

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
  for (uint32_t seed = 1; seed < 1000; ++seed) {
    host.Seed(seed);
    std::unique_ptr<CRandom> twin = host.Twin();
    if (twin->Next(100) > 80 && (twin->Next(100) <= 50) == close) return seed;
  }
  return 0;
}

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
    SetRain(c.rain, c.rain, 1000, 0);
    m_view->m_thunderTime = static_cast<uint32_t>(c.lastThunder);
    m_view->m_thunderPending = 0;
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
  m_host.Seed(closeSeed);
  m_view->m_thunderPending = 0;
  m_view->UpdateWeather(0);
  EXPECT_EQ(m_view->m_thunderPending, 0);
  m_host.Clock().SetNow(now + 11);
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

}  // namespace
