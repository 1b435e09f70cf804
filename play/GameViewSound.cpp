// The music of the current screen and the looping sounds around the player, the rain's
// among them.
#include <algorithm>
#include <new>

#include "core/Text.h"
#include "game/Game.h"
#include "media/SoundManager.h"
#include "play/GameView.h"
#include "play/GameViewObjects.h"
#include "ui/screens/InnScreen.h"
#include "ui/screens/StoryScreen.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/SoundCatalogue.h"

using namespace view_objects;

namespace {

// The screens that bring their own music; every other screen but the view plays the
// main theme.
struct ScreenMusic {
  int32_t code;
  // Each function casts to its own screen class, so it may be called only after GetScreenByCode
  // has matched the screen to the row's code, as UpdateMusic does.
  const char* (*name)(CGameScreen* screen);
};
constexpr ScreenMusic kScreenMusic[] = {
    {3, [](CGameScreen* s) { return static_cast<CInnScreen*>(s)->m_musicName.GetText(); }},
    {11, [](CGameScreen* s) { return static_cast<CStoryScreen*>(s)->m_musicName.GetText(); }},
};
constexpr const char* kMainMusic = "bmus_main";
constexpr const char* kFightMusic = "bmus_fight";
constexpr const char* kSurfaceDayMusic = "bmus_surfaceday";
constexpr const char* kSurfaceNightMusic = "bmus_surfacenight";
constexpr const char* kDungeonMusic = "bmus_dungeon";

constexpr const char* kLightRain = "bsnd_rain";
constexpr const char* kHeavyRainSound = "bsnd_rainheavy";
constexpr int32_t kHeavyRain = 500;
constexpr int32_t kRainVolume = 10;

// Ambient sounds come from this many cells around the player.
constexpr int32_t kAmbientRadius = 7;
// The distance volume less this, at least 1: floor sounds 1..5, upper ones 1..4.
constexpr int32_t kFloorQuieter = 5;
constexpr int32_t kUpperQuieter = 6;
// A sound position sounds by day with its first parameter, by night with its second.
constexpr int32_t kDayParameter = 0;
constexpr int32_t kNightParameter = 1;

bool HasText(const char* text) { return text && text[0]; }
const char* TextOrEmpty(const char* text) { return text ? text : ""; }

bool HasSoundName(const CMapObject* object) { return object && HasText(object->m_sound); }

// Channels are numbered with the music players first: a sample that got 0 plays nowhere.
int32_t SampleChannel(int32_t played) { return played > 0 ? played : -1; }

// The result never drops below 1: with less at 5, a volume of 8 gives 3, and volumes 5 and 0 both
// give 1.
int32_t QuieterBy(int32_t volume, int32_t less) { return volume > less ? volume - less : 1; }

}  // namespace

// ---- Music.

void CGameView::UpdateMusic() {
  if (!m_game) return;
  CGameScreen* screen = m_game->m_currentScreen;
  const char* wanted = kMainMusic;
  // On the view itself a fight outranks the place, and the hour matters only on the surface.
  if (screen == static_cast<CGameScreen*>(this)) {
    if (m_fightTimer != 0) {
      wanted = kFightMusic;
    } else if (m_surface) {
      wanted = IsDaylight() ? kSurfaceDayMusic : kSurfaceNightMusic;
    } else {
      wanted = kDungeonMusic;
    }
  } else {
    for (const ScreenMusic& entry : kScreenMusic) {
      // Without the test for a screen, a null current screen would match a lookup that gives null.
      // A missing name becomes an empty text, so the comparison below always gets a string.
      if (screen && screen == m_game->GetScreenByCode(entry.code)) wanted = TextOrEmpty(entry.name(screen));
    }
  }
  CSoundManager* sounds = m_game->m_soundManager;
  // StopMusic leaves m_musicName as it was, so the restart flag is what makes an unchanged name
  // play again.
  if (CompareText(wanted, TextOrEmpty(m_musicName.GetText())) != 0 || m_musicRestart) {
    m_musicRestart = 0;
    m_musicPaused = 0;
    // The name is kept even if playing fails below, so later calls do not retry the same track
    // unless a restart is asked.
    m_musicName.Assign(wanted);
    if (m_musicChannel >= 0 && sounds) sounds->StopChannel(m_musicChannel);
    const int32_t channel = m_game->m_soundCatalogue.PlayMusic(wanted);
    m_musicChannel = channel >= 0 ? channel : -1;
  } else if (m_musicPaused) {
    // The same track is still wanted, so it goes on from its paused channel instead of starting
    // over.
    if (m_musicChannel >= 0 && sounds) sounds->ResumeChannel(m_musicChannel);
    m_musicPaused = 0;
  }
}

void CGameView::PauseMusic() {
  if (m_musicChannel < 0) return;
  m_musicPaused = 1;
  if (m_game && m_game->m_soundManager) m_game->m_soundManager->PauseChannel(m_musicChannel);
}

void CGameView::StopMusic() {
  // With no channel there is nothing to restart, and the flag stays as it is.
  if (m_musicChannel < 0) return;
  m_musicRestart = 1;
  if (m_game && m_game->m_soundManager) m_game->m_soundManager->StopChannel(m_musicChannel);
  m_musicChannel = -1;
}

// ---- Ambient sounds.

void CGameView::StopAmbientSounds(int32_t pause) {
  // This also sets m_rainSound to -1, so the next UpdateRainSound starts the rain afresh.
  StopRainSound();
  if (pause) PauseMusic();
  CSoundManager* sounds = m_game ? m_game->m_soundManager : nullptr;
  while (m_ambientSounds.GetCount() > 0) {
    CAmbientSound* record = m_ambientSounds.RemoveAt(0);
    // A record whose sound got no channel holds -1 and is only deleted.
    if (record && record->channel >= 0 && sounds) sounds->StopChannel(record->channel);
    delete record;
  }
}

CAmbientSound* CGameView::FindAmbientSound(CSound* sound, int32_t volume) {
  for (int32_t i = 0; i < m_ambientSounds.GetCount(); ++i) {
    CAmbientSound* record = m_ambientSounds.GetAt(i);
    // Both must match: two sources of one sound at volume 3 share a loop, while a third at volume
    // 4 gets a channel of its own.
    if (record && record->sound == sound && record->volume == volume) return record;
  }
  return nullptr;
}

CAmbientSound* CGameView::StartLoopingSound(const char* name, int32_t volume) {
  if (!m_game) return nullptr;
  CSound* sound = m_game->m_soundCatalogue.FindSound(name);
  if (!sound) return nullptr;
  if (CAmbientSound* same = FindAmbientSound(sound, volume)) return same;
  // The record first: a sound that no record holds could never be stopped.
  CAmbientSound* record = new (std::nothrow) CAmbientSound;
  if (!record) return nullptr;
  record->volume = volume;
  record->sound = sound;
  if (m_ambientSounds.Add(record) < 0) return nullptr;
  // The record stays even when the channel is -1, so another request for this sound and volume
  // finds it and does not try again until the list is emptied.
  record->channel = SampleChannel(m_game->m_soundCatalogue.PlaySound(sound, volume));
  return record;
}

void CGameView::StartAmbientSound(const char* name, int32_t x, int32_t y) {
  StartLoopingSound(name, QuieterBy(GetVolumeAt(x, y), kFloorQuieter));
}

CAmbientSound* CGameView::StartUpperAmbientSound(const char* name, int32_t x, int32_t y) {
  return StartLoopingSound(name, QuieterBy(GetVolumeAt(x, y), kUpperQuieter));
}

// Rebuilds everything heard from the player's cell: the old loops end first, then the cells in
// range are scanned and start theirs again. The fight timer is updated before the music, because
// UpdateMusic reads m_fightTimer.
void CGameView::UpdateAmbience() {
  ++m_updateAmbienceCalls;
  // A zero argument leaves the music alone, so an unchanged track plays through the rebuild
  // without a break.
  StopAmbientSounds(0);
  UpdateRainSound();
  UpdateFightTimer();
  UpdateMusic();

  m_idleObject = nullptr;
  const bool day = IsDaylight();
  // The square is 15 by 15 cells, cut at the grid's edges: with m_cellY at 3 it runs from 0 to 10,
  // not from -4.
  const int32_t y0 = std::max(0, m_cellY - kAmbientRadius);
  const int32_t y1 = std::min(kGridSize - 1, m_cellY + kAmbientRadius);
  const int32_t x0 = std::max(0, m_cellX - kAmbientRadius);
  const int32_t x1 = std::min(kGridSize - 1, m_cellX + kAmbientRadius);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      CMapCell* cell = GetCell(x, y);
      if (!cell) continue;
      CMapObject* block = cell->m_layer3Object;
      // A stair is asked for its sound even when its m_sound is empty.
      if (HasSoundName(block) || IsKind(block, kKindStair)) {
        StartAmbientSound(block->GetAmbientSound(FindCellInstance(x, y, cell->m_layer3InstanceId), cell), x, y);
        // The first sound position in range is taken without a draw, and each later one replaces
        // it on a draw above 50. The choice is uneven: of three, the last wins about half the
        // time.
        if (IsKind(block, kKindSoundPosition) &&
            block->m_parameters[day ? kDayParameter : kNightParameter] != 0 &&
            (!m_idleObject || Random(100) > 50)) {
          // PlayIdleSound compares this pointer with the object on the stored cell before using
          // it, so the object and its position must be set together.
          m_idleObject = block;
          m_idleObjectX = x;
          m_idleObjectY = y;
        }
      }
      // This stands apart from the test above, since a wall without a sound of its own may still
      // carry sounding objects on its sides.
      if (IsKind(block, kKindWall)) {
        for (int32_t side = 0; side < CMapCell::kSideCount; ++side) {
          CMapObject* object = cell->GetSideObject(side);
          if (!HasSoundName(object)) continue;
          StartAmbientSound(object->GetAmbientSound(FindCellInstance(x, y, cell->m_sideInstanceIds[side]), cell), x, y);
        }
      }
      CMapCellExtra* upper = GetUpperCell(x, y);
      CMapObject* upperBlock = upper ? upper->m_layerBObject : nullptr;
      if (HasSoundName(upperBlock)) {
        StartUpperAmbientSound(
            upperBlock->GetUpperAmbientSound(FindCellInstance(x, y, upper->m_layerBInstanceId), upper), x, y);
      }
      if (IsKind(upperBlock, kKindWall)) {
        for (int32_t side = 0; side < CMapCellExtra::kSideCount; ++side) {
          CMapObject* object = upper->GetSideObject(side);
          if (!HasSoundName(object)) continue;
          StartUpperAmbientSound(
              object->GetUpperAmbientSound(FindCellInstance(x, y, upper->m_sideInstanceIds[side]), upper), x, y);
        }
      }
    }
  }
}

// ---- Rain.

void CGameView::UpdateRainSound() {
  const bool open = m_game && m_game->m_currentScreen == static_cast<CGameScreen*>(this);
  // The rain is heard only while the view is the current screen, so opening another one silences
  // it at the next call.
  if (!open || m_rain <= 0 || !m_currentMap || (m_currentMap->m_flags & CMap::kFlagSecondRain)) {
    StopRainSound();
    return;
  }
  // A rain of 499 is still light, 500 is heavy.
  const int32_t heavy = m_rain >= kHeavyRain ? 1 : 0;
  // A loop of the right strength is left running, as a restart would be heard. With no channel the
  // sound is tried again at each call.
  if (m_rainSound >= 0 && m_rainHeavy == heavy) return;
  StopRainSound();
  m_rainSound = SampleChannel(m_game->m_soundCatalogue.PlaySound(heavy ? kHeavyRainSound : kLightRain, kRainVolume));
  m_rainHeavy = heavy;
}

void CGameView::StopRainSound() {
  if (m_rainSound >= 0 && m_game && m_game->m_soundManager) m_game->m_soundManager->StopChannel(m_rainSound);
  m_rainSound = -1;
}
