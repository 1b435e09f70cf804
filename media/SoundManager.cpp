/*
 * Drives one platform mixer for the game: volume levels 0 to 10 become kit volumes 0 to 64, and
 * sounds, music and single channels are played or stopped through it. Open comes first, since it
 * creates the mixer and sets the effect scale. Close nulls the mixer pointer, after which the
 * other methods still accept calls and skip the mixer work.
 */
#include "media/SoundManager.h"

#include "game/Game.h"
#include "platform/SoundKit.h"
#include "world/SoundCatalogue.h"

namespace {

// Kit volume of each level 0..10: level * 64 / 10, truncated.
const int32_t kKitVolumes[CSoundManager::kMaxLevel + 1] = {0, 6, 12, 19, 25, 32, 38, 44, 51, 57, 64};

int32_t ClampLevel(int32_t level) {
  if (level <= 0) return 0;
  return level > CSoundManager::kMaxLevel ? CSoundManager::kMaxLevel : level;
}

}  // namespace

CSoundManager::CSoundManager() : m_game(nullptr), m_mixer(nullptr), m_effectVolumeScale(0) {}

CSoundManager::~CSoundManager() { Close(); }

int32_t CSoundManager::MapVolume(int32_t level) { return kKitVolumes[ClampLevel(level)]; }

void CSoundManager::Open(CGame* game) {
  // Closing first keeps a second Open from leaking the earlier mixer.
  Close();
  m_game = game;
  m_mixer = new PlatformSoundMixer;
  m_mixer->Open(kRate, kBits, 0, kPlayers, kVoices);
  m_effectVolumeScale = 10;
  if (m_game) SetVolumes(m_game->m_settings.m_soundVolume, m_game->m_settings.m_musicVolume);
}

void CSoundManager::SetVolumes(int32_t soundVolume, int32_t musicVolume) {
  soundVolume = ClampLevel(soundVolume);
  musicVolume = ClampLevel(musicVolume);
  if (m_game) {
    // The clamped levels are stored even while no mixer is open; the next Open with this game
    // applies them.
    m_game->m_settings.m_soundVolume = soundVolume;
    m_game->m_settings.m_musicVolume = musicVolume;
  }
  if (!m_mixer) return;
  m_mixer->SetVoiceMasterVolume(MapVolume(soundVolume));
  m_mixer->SetPlayerMasterVolume(MapVolume(musicVolume));
}

int32_t CSoundManager::PlaySound(CSound* sound, int32_t volume) {
  if (!sound) return 0;
  // With the scale of 10 set by Open a volume passes unchanged: 7 * 10 / 10 = 7. Before the first
  // Open the scale is 0, which turns every volume into level 0.
  int64_t scaled = static_cast<int64_t>(volume) * m_effectVolumeScale / 10;
  // The sound keeps one sample per level 0..10: no other level has one.
  if (scaled < 0 || scaled > kMaxLevel) return 0;
  int32_t level = static_cast<int32_t>(scaled);
  if (!sound->GetSample(level)) sound->CreateSample(level);
  PlatformSoundSample* sample = sound->GetSample(level);
  if (!sample) return 0;
  sample->SetDefaultVolume(MapVolume(level));
  if (!m_mixer) return kErrorNoVoice;
  int32_t channel = m_mixer->PlaySample(sample);
  m_mixer->CountActiveVoices();
  return channel;
}

void CSoundManager::StopAllSounds() {
  if (m_mixer) m_mixer->StopAllVoices();
}

void CSoundManager::StopAllMusic() {
  if (m_mixer) m_mixer->StopAllPlayers();
}

PlatformSoundChannel* CSoundManager::FindChannel(int32_t channel) const {
  return m_mixer ? m_mixer->GetChannel(channel) : nullptr;
}

PlatformSoundChannel* CSoundManager::StopChannel(int32_t channel) {
  PlatformSoundChannel* found = FindChannel(channel);
  if (found) found->Stop();
  return found;
}

PlatformSoundChannel* CSoundManager::PauseChannel(int32_t channel) {
  PlatformSoundChannel* found = FindChannel(channel);
  if (found) found->Pause();
  return found;
}

PlatformSoundChannel* CSoundManager::ResumeChannel(int32_t channel) {
  PlatformSoundChannel* found = FindChannel(channel);
  if (found) found->Resume();
  return found;
}

void CSoundManager::Close() {
  if (!m_mixer) return;
  m_mixer->Close();
  delete m_mixer;
  // Null marks the closed state that the other methods test, and makes a repeated Close, such as
  // the destructor's, do nothing.
  m_mixer = nullptr;
}
