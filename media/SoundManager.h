#pragma once

#include <cstdint>

class CGame;
class CSound;
class PlatformSoundChannel;
class PlatformSoundMixer;

// The engine's one door to the sound kit: the mixer, the two volumes of the settings,
// playing catalogue sounds and the channel operations of the game view and screens.
class CSoundManager {
 public:
  static constexpr uint32_t kRate = 44100;
  static constexpr int32_t kBits = 16;
  static constexpr int32_t kPlayers = 3;
  static constexpr int32_t kVoices = 64;
  static constexpr int32_t kMaxLevel = 10;
  // The kit's answer when it is not open or has no free voice.
  static constexpr int32_t kErrorNoVoice = -1000;

  CSoundManager();
  ~CSoundManager();  // closes
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // Creates and opens the mixer (its answer is ignored), then applies the settings'
  // "SoundVolume" and "MusicVolume".
  void Open(CGame* game);
  // Each clamped to 0..10 and stored in the settings; the kit's master volumes of the
  // voices and of the players follow.
  void SetVolumes(int32_t soundVolume, int32_t musicVolume);
  // 0 when the sound has no sample for the level; else the kit's answer: the channel
  // played on or a negative error.
  int32_t PlaySound(CSound* sound, int32_t volume);
  void StopAllSounds();
  void StopAllMusic();
  // The channel of that number (players first, then voices), or null.
  PlatformSoundChannel* StopChannel(int32_t channel);
  PlatformSoundChannel* PauseChannel(int32_t channel);
  PlatformSoundChannel* ResumeChannel(int32_t channel);
  // Closes and deletes the mixer; its thread ends.
  void Close();

  PlatformSoundMixer* GetMixer() const { return m_mixer; }
  int32_t GetEffectVolumeScale() const { return m_effectVolumeScale; }
  // The kit volume 0..64 of a level 0..10, clamped.
  static int32_t MapVolume(int32_t level);

 private:
  PlatformSoundChannel* FindChannel(int32_t channel) const;

  CGame* m_game;
  PlatformSoundMixer* m_mixer;
  int32_t m_effectVolumeScale;
};
