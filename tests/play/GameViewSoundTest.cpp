/*
 * Drives a CGameView through a test kit and checks which music, ambient sounds and rain sound it
 * picks. A test sets view state directly (clock, rain, fight timer, current screen, objects in
 * cells around the player), calls one of the Update methods, and compares what the host recorded
 * with the expected names and volumes. Music and rain are updated on their own in some tests,
 * while UpdateAmbience gathers the ambient records and drives the other two as well. The view
 * keeps state between calls, so the table loops reset whatever an earlier row could leave behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "play/GameView.h"
#include "core/Text.h"
#include "support/MapWorld.h"
#include "support/ViewSoundKit.h"
#include "ui/screens/InnScreen.h"
#include "ui/screens/StoryScreen.h"
#include "world/Map.h"
#include "world/MapObject.h"

namespace {

constexpr int32_t kP = CViewSoundKit::kPlayerCell;
// The clock counts minutes from midnight, so 14:00 is 14 * 60 = 840.
constexpr uint32_t kDayClock = 840;           // 14:00
constexpr uint32_t kNightClock = 23 * 60;     // 23:00

class GameViewSoundTest : public ::testing::Test {
 protected:
  // The view belongs to the kit and this is only a shortcut to it. kit has to stay declared above
  // view, because members are initialised in declaration order and this initialiser reads kit.
  GameViewSoundTest() : view(kit.view) {}

  const std::vector<std::string>& Music() { return kit.host.Music(); }
  std::vector<std::string> Sounds() { return kit.host.Sounds(); }
  // The (sound name, volume) of every ambient record, in list order.
  std::vector<std::pair<std::string, int32_t>> Records() {
    // Names are copied into strings, so the result stays valid after a later update or stop
    // empties the view's list.
    std::vector<std::pair<std::string, int32_t>> out;
    for (int32_t i = 0; i < view->m_ambientSounds.GetCount(); ++i) {
      const CAmbientSound* record = view->m_ambientSounds.GetAt(i);
      out.push_back({record->sound->GetName(), record->volume});
    }
    return out;
  }

  CViewSoundKit kit;
  CGameView* view;
};

TEST_F(GameViewSoundTest, MusicByScreenFightSurfaceAndDaylight) {
  auto* inn = dynamic_cast<CInnScreen*>(kit.host->GetScreenByCode(3));
  auto* story = dynamic_cast<CStoryScreen*>(kit.host->GetScreenByCode(11));
  ASSERT_NE(inn, nullptr);
  ASSERT_NE(story, nullptr);
  // These two screens carry their own music name, so the test gives each a distinct one to
  // recognise in the table below.
  inn->m_musicName.Assign("bmus_tavern");
  story->m_musicName.Assign("bmus_story");
  struct Case {
    const char* what;
    int32_t screen;  // its code
    bool surface;
    uint32_t clock;
    int32_t fightTimer;
    const char* music;
  };
  // The rows show the precedence. The screen decides first: the inn keeps its tavern music even
  // with a fight timer of 4. On screen 1 a running fight comes next, above and below ground, and
  // then the map: underground at 23:00 gives the dungeon music, not the night music. The clock
  // matters only on the surface.
  const Case cases[] = {
      {"surface by day", 1, true, kDayClock, 0, "bmus_surfaceday"},
      {"surface at night", 1, true, kNightClock, 0, "bmus_surfacenight"},
      {"a fight on the surface", 1, true, kDayClock, 1, "bmus_fight"},
      {"underground", 1, false, kNightClock, 0, "bmus_dungeon"},
      {"a fight underground", 1, false, kDayClock, 4, "bmus_fight"},
      {"the inn", 3, true, kDayClock, 4, "bmus_tavern"},
      {"the story pages", 11, true, kDayClock, 0, "bmus_story"},
      {"the main menu", 9, true, kDayClock, 4, "bmus_main"},
      {"the save screen", 8, false, kDayClock, 0, "bmus_main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit.Place(c.surface ? kit.world.middle : kit.world.crypt);
    kit.host->m_currentScreen = kit.host->GetScreenByCode(c.screen);
    view->m_clock = c.clock;
    view->m_fightTimer = c.fightTimer;
    // Without this stop the last two rows would clash: both expect bmus_main, and a name that is
    // already playing is not started again, so the count below would not grow.
    view->StopMusic();  // every case starts its music afresh
    const size_t started = Music().size();
    view->UpdateMusic();
    // A fatal check, because back() on an empty vector is undefined and a stale last entry could
    // pass for the new one.
    ASSERT_EQ(Music().size(), started + 1);
    EXPECT_EQ(Music().back(), c.music);
    EXPECT_STREQ(view->m_musicName.GetText(), c.music);
    EXPECT_EQ(view->m_musicChannel, 0);  // the catalogue's answer
  }
}

TEST_F(GameViewSoundTest, TheSameMusicPlaysOnUntilAStopAndAPausedOneResumes) {
  view->m_clock = kDayClock;
  view->UpdateMusic();
  EXPECT_EQ(Music(), (std::vector<std::string>{"bmus_surfaceday"}));
  view->UpdateMusic();
  EXPECT_EQ(Music().size(), 1u) << "the same name is not started again";

  // Stopping gives up the channel and raises the restart flag. That flag lets the next UpdateMusic
  // start the same name again, and the update then clears it.
  view->StopMusic();
  EXPECT_EQ(view->m_musicChannel, -1);
  EXPECT_EQ(view->m_musicRestart, 1);
  view->PauseMusic();  // no channel: nothing to pause
  EXPECT_EQ(view->m_musicPaused, 0);
  view->UpdateMusic();
  EXPECT_EQ(Music(), (std::vector<std::string>{"bmus_surfaceday", "bmus_surfaceday"}));
  EXPECT_EQ(view->m_musicRestart, 0);

  // Unlike the attempt after the stop, a channel is held here, so the pause takes effect.
  view->PauseMusic();
  EXPECT_EQ(view->m_musicPaused, 1);
  view->UpdateMusic();
  EXPECT_EQ(Music().size(), 2u) << "a paused music resumes, it does not start again";
  EXPECT_EQ(view->m_musicPaused, 0);

  // A paused music whose name changed starts the new one and is no longer paused.
  view->PauseMusic();
  view->m_clock = kNightClock;
  view->UpdateMusic();
  EXPECT_EQ(Music().back(), "bmus_surfacenight");
  EXPECT_EQ(view->m_musicPaused, 0);
  // The update just above left music playing and unpaused, so the flag seen next can only come
  // from this call's argument of 1.
  view->StopAmbientSounds(1);
  EXPECT_EQ(view->m_musicPaused, 1) << "asked to, the silence pauses the music";
}

TEST_F(GameViewSoundTest, AmbientVolumeByDistanceAndLevel) {
  kit.AddSound("visg_hum");
  CMapObject* floorHum = kit.Hum(7, "visg_hum");
  CMapObject* upperHum = kit.Hum(7, "visg_hum", "visg_hum");
  struct Case {
    int32_t dx;
    int32_t dy;
    bool upper;
    int32_t volume;
  };
  // The floor rows fit 5 minus (|dx| + |dy|) with a minimum of 1: (2, 1) gives 5 - 3 = 2, and (7,
  // 7) would be negative but stays at 1. The upper level starts one lower, at 4, so (1, 1) gives 4
  // - 2 = 2.
  const Case cases[] = {
      {0, 0, false, 5}, {1, 0, false, 4}, {0, -2, false, 3}, {2, 1, false, 2}, {-4, 0, false, 1},
      {5, 0, false, 1}, {3, 4, false, 1}, {7, 7, false, 1}, {0, 0, true, 4},  {1, 1, true, 2},
      {3, 0, true, 1},  {0, -6, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << (c.upper ? " upper" : " floor"));
    // The checks expect exactly one record, so this loop relies on Place to leave no object from
    // the preceding row around the player.
    kit.Place(kit.world.middle);
    if (c.upper) {
      kit.Upper(kP + c.dx, kP + c.dy)->m_layerBObject = upperHum;
    } else {
      kit.Grid(kP + c.dx, kP + c.dy)->m_layer3Object = floorHum;
    }
    kit.host.ClearSounds();
    view->UpdateAmbience();
    EXPECT_EQ(Records(), (std::vector<std::pair<std::string, int32_t>>{{"visg_hum", c.volume}}));
    EXPECT_EQ(kit.host.SoundVolumes(), (std::vector<int32_t>{c.volume}));
  }
}

TEST_F(GameViewSoundTest, AmbienceGathersWhatSoundsWithinSevenCells) {
  for (const char* name : {"visg_torch", "visg_water", "visg_wind", "visg_drip", "visg_fire"}) kit.AddSound(name);
  CMapObject* torch = kit.Hum(7, "visg_torch");
  CMapObject* silent = kit.Hum(7, nullptr);
  CMapObject* water = kit.Hum(9, "visg_water");
  CMapObject* wall = kit.Hum(5, nullptr);
  CMapObject* roof = kit.Hum(5, "visg_wind", "visg_wind");
  CMapObject* drip = kit.Hum(9, "visg_drip", "visg_drip");
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything. That is why
    // the map objects reach them through the array argument.
    void (*set)(CViewSoundKit& kit, CMapObject* const* objects);
    std::vector<std::pair<std::string, int32_t>> records;
  };
  // The lambdas use these by index: 0 torch, 1 silent, 2 water, 4 wall, 5 roof, 6 drip. Index 3 is
  // an unused null, and inserting or removing an entry would shift the rest.
  CMapObject* const objects[] = {torch, silent, water, nullptr, wall, roof, drip};
  const Case cases[] = {
      {"two torches at one distance play once",
       [](CViewSoundKit& k, CMapObject* const* o) {
         k.Grid(kP + 1, kP)->m_layer3Object = o[0];
         k.Grid(kP - 1, kP)->m_layer3Object = o[0];
       },
       {{"visg_torch", 4}}},
      {"two torches at two distances play twice",
       [](CViewSoundKit& k, CMapObject* const* o) {
         k.Grid(kP + 1, kP)->m_layer3Object = o[0];
         k.Grid(kP + 2, kP)->m_layer3Object = o[0];
       },
       {{"visg_torch", 4}, {"visg_torch", 3}}},
      {"an object without a sound name is not asked",
       [](CViewSoundKit& k, CMapObject* const* o) { k.Grid(kP, kP + 1)->m_layer3Object = o[1]; },
       {}},
      {"outside the square of seven cells nothing sounds",
       [](CViewSoundKit& k, CMapObject* const* o) {
         k.Grid(kP + 8, kP)->m_layer3Object = o[0];
         k.Grid(kP, kP - 8)->m_layer3Object = o[0];
       },
       {}},
      {"a wall's sides sound on the floor",
       [](CViewSoundKit& k, CMapObject* const* o) {
         // The wall itself has no sound name and neither has side 0, so only the water on side 2
         // is recorded, at the volume of its cell: one step away, 5 - 1 = 4.
         CMapCell* cell = k.Grid(kP, kP - 1);
         cell->m_layer3Object = o[4];
         cell->m_sideObjects[2] = o[2];
         cell->m_sideObjects[0] = o[1];
       },
       {{"visg_water", 4}}},
      {"the sides of what is not a wall are not heard",
       [](CViewSoundKit& k, CMapObject* const* o) { k.Grid(kP, kP - 1)->m_sideObjects[2] = o[2]; },
       {}},
      {"an upper wall and its sides sound at the upper level",
       [](CViewSoundKit& k, CMapObject* const* o) {
         // One step away on the upper level gives 4 - 1 = 3, for the wall and for its side alike.
         CMapCellExtra* upper = k.Upper(kP + 1, kP);
         upper->m_layerBObject = o[5];
         upper->m_sideObjects[3] = o[6];
       },
       {{"visg_wind", 3}, {"visg_drip", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit.Place(kit.world.middle);
    c.set(kit, objects);
    view->UpdateAmbience();
    EXPECT_EQ(Records(), c.records);
  }

  // A stair is asked without a sound name: below ground its torches burn.
  kit.AddSound("bsnd_fire");
  CMapObject* realStair = AddMapObject(kit.host.Game(), 33, "visg_stair");
  ASSERT_NE(realStair, nullptr);
  realStair->m_animationName = DuplicateText("visg_floor");
  kit.Place(kit.world.crypt);
  kit.Grid(kP + 1, kP)->m_layer3Object = realStair;
  view->UpdateAmbience();
  EXPECT_EQ(Records(), (std::vector<std::pair<std::string, int32_t>>{{"bsnd_fire", 4}}));

  // Every update starts from nothing.
  kit.Place(kit.world.middle);
  kit.Grid(kP + 1, kP)->m_layer3Object = torch;
  view->UpdateAmbience();
  view->UpdateAmbience();
  EXPECT_EQ(Records(), (std::vector<std::pair<std::string, int32_t>>{{"visg_torch", 4}}));
  view->StopAmbientSounds(0);
  EXPECT_TRUE(Records().empty());
}

TEST_F(GameViewSoundTest, ASoundPositionBecomesTheIdleObjectByItsDayOrNightFlag) {
  kit.AddSound("visg_owl");
  CMapObject* owl = kit.Hum(43, "visg_owl");
  struct Case {
    uint32_t clock;
    uint16_t day;
    uint16_t night;
    bool chosen;
  };
  const Case cases[] = {
      {kDayClock, 1, 0, true}, {kDayClock, 0, 1, false}, {kNightClock, 0, 1, true}, {kNightClock, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "clock " << c.clock << " day " << c.day << " night " << c.night);
    kit.Place(kit.world.middle);
    // All rows share one owl object, so both flags are written every time.
    owl->m_parameters[0] = c.day;
    owl->m_parameters[1] = c.night;
    view->m_clock = c.clock;
    kit.Grid(kP + 2, kP - 3)->m_layer3Object = owl;
    view->UpdateAmbience();
    // The second row follows one that chose the owl, so a null here also shows that the earlier
    // choice did not linger.
    EXPECT_EQ(view->m_idleObject, c.chosen ? owl : nullptr);
    if (c.chosen) {
      EXPECT_EQ(view->m_idleObjectX, kP + 2);
      EXPECT_EQ(view->m_idleObjectY, kP - 3);
    }
  }

  // Of two, the second replaces the first when random(100) > 50.
  owl->m_parameters[0] = 1;
  // The last row above left the clock at night, when an owl flagged only for the day would not be
  // chosen.
  view->m_clock = kDayClock;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    kit.Place(kit.world.middle);
    kit.Grid(kP - 1, kP - 1)->m_layer3Object = owl;
    kit.Grid(kP + 1, kP + 1)->m_layer3Object = owl;
    kit.host.Seed(seed);
    // The twin has to be taken after seeding and before the update, so that its first draw equals
    // the one the view makes. It also means that an extra random draw placed earlier in
    // UpdateAmbience would break this test.
    std::unique_ptr<CRandom> twin = kit.host.Twin();
    view->UpdateAmbience();
    const bool second = twin->Next(100) > 50;
    // The cell at (-1, -1) is met first and the one at (+1, +1) second. A draw of 51 moves the
    // choice to the second, while 50 keeps the first.
    EXPECT_EQ(view->m_idleObjectX, second ? kP + 1 : kP - 1);
  }
}

TEST_F(GameViewSoundTest, RainSoundByIntensityMapFlagAndScreen) {
  struct Case {
    const char* what;
    int32_t rain;
    bool noRainSound;  // map flag 0x800
    bool viewCurrent;
    const char* sound;  // null: none
    int32_t heavy;
  };
  // Heavy rain begins at exactly 500, and any amount from 1 to 499 is light. The last two rows use
  // 900 to show that the map flag and the current screen silence even heavy rain.
  const Case cases[] = {
      {"light rain", 499, false, true, "bsnd_rain", 0},
      {"heavy rain", 500, false, true, "bsnd_rainheavy", 1},
      {"the lightest rain", 1, false, true, "bsnd_rain", 0},
      {"no rain", 0, false, true, nullptr, 0},
      {"a map without rain sound", 900, true, true, nullptr, 0},
      {"another screen", 900, false, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->m_rain = c.rain;
    // Cleared for each row, since the heavy row sets it to 1 and the silent rows expect 0.
    view->m_rainHeavy = 0;
    // Only bit 0x800 changes and the map's other flags are kept. The cast is there because the
    // bitwise operators promote uint16_t to int.
    kit.world.middle->m_flags = static_cast<uint16_t>(c.noRainSound ? kit.world.middle->m_flags | 0x800
                                                                    : kit.world.middle->m_flags & ~0x800);
    kit.host->m_currentScreen = kit.host->GetScreenByCode(c.viewCurrent ? 1 : 9);
    kit.host.ClearSounds();
    view->UpdateRainSound();
    EXPECT_EQ(Sounds(), c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
    if (c.sound) {
      EXPECT_EQ(kit.host.SoundVolumes(), (std::vector<int32_t>{10}));
    }
    EXPECT_EQ(view->m_rainHeavy, c.heavy);
    EXPECT_EQ(view->m_rainSound, -1) << "the catalogue plays on no channel";
  }
  kit.world.middle->m_flags = static_cast<uint16_t>(kit.world.middle->m_flags & ~0x800);
  // The last row left screen 9 current, where rain makes no sound, so the checks below need the
  // game view back.
  kit.host->m_currentScreen = kit.host->GetScreenByCode(1);

  // A rain sound of the right kind plays on; a change of kind starts the other one.
  view->m_rain = 499;
  // Stands for a channel already playing. It is set by hand because starting a sound through this
  // host leaves -1 here, which would look like no rain sound at all.
  view->m_rainSound = 7;
  view->m_rainHeavy = 0;
  kit.host.ClearSounds();
  view->UpdateRainSound();
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(view->m_rainSound, 7);
  view->m_rain = 500;
  view->UpdateRainSound();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"bsnd_rainheavy"}));
  EXPECT_EQ(view->m_rainHeavy, 1);
  // Set again because the start just above went through the host; otherwise the -1 expected next
  // would prove nothing.
  view->m_rainSound = 7;
  view->m_rain = 0;
  view->UpdateRainSound();
  EXPECT_EQ(view->m_rainSound, -1) << "the rain stopped, its sound with it";
  view->m_rainSound = 7;
  view->StopAmbientSounds(0);
  EXPECT_EQ(view->m_rainSound, -1);
}

TEST_F(GameViewSoundTest, AmbienceUpdatesRainAndMusicToo) {
  // 600 is past the heavy limit of 500. No sounding object is placed, so the rain is the only
  // sound expected from the update.
  view->m_rain = 600;
  view->m_clock = kNightClock;
  view->UpdateAmbience();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"bsnd_rainheavy"}));
  EXPECT_EQ(Music(), (std::vector<std::string>{"bmus_surfacenight"}));
}

}  // namespace
