/*
 * Runs the sound manager against a sink that captures the mixed samples in place of a sound
 * device. The sink has to be set before the manager opens its mixer and has to stay until the
 * manager is closed. Volume levels from 0 to 10 are turned into kit volumes from 0 to 64, both for
 * the masters and for a single sound. Playing gives back a channel number, by which the tests then
 * stop, pause and resume the sound or look it up in the mixer.
 */
#include "media/SoundManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Memory.h"
#include "platform/SoundKit.h"
#include "support/TestGame.h"
#include "world/SoundCatalogue.h"

namespace {

// A RIFF WAVE image of 16-bit mono frames of one value at 44100 Hz.
std::vector<uint8_t> MonoWave(uint32_t frames, int16_t value) {
  // The head is 44 bytes long. The size field after RIFF is left at zero; only the length of the
  // data is filled in.
  std::vector<uint8_t> w = HexBytes(
      "52 49 46 46 00 00 00 00 57 41 56 45"                    // RIFF, size, WAVE
      "66 6d 74 20 10 00 00 00 01 00 01 00 44 ac 00 00"        // fmt: PCM, mono, 44100
      "88 58 01 00 02 00 10 00 64 61 74 61 00 00 00 00");      // 88200 bytes/s, 2, 16 bits, data
  uint32_t bytes = frames * 2;
  // The data length is at offset 40, low byte first: 200 frames are 400 bytes, stored as 90 01 00
  // 00.
  for (int i = 0; i < 4; ++i) w[40 + i] = static_cast<uint8_t>(bytes >> (8 * i));
  for (uint32_t i = 0; i < frames; ++i) {
    w.push_back(static_cast<uint8_t>(value));
    w.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
  }
  return w;
}

// The sound is given a buffer from AllocateBytes to keep; the tests do not free it.
void GiveData(CSound* sound, const std::vector<uint8_t>& bytes) {
  uint8_t* data = AllocateBytes(static_cast<uint32_t>(bytes.size()));
  MemCopy(data, bytes.data(), static_cast<uint32_t>(bytes.size()));
  sound->SetData(data, static_cast<uint32_t>(bytes.size()));
}

// The first run of non-zero samples: its level and length.
void Listen(const std::vector<int16_t>& out, int32_t* level, size_t* length) {
  // Skips the silence before the sound starts. If nothing but zeros was captured, both results are
  // 0.
  size_t i = 0;
  while (i < out.size() && out[i] == 0) ++i;
  *level = i < out.size() ? out[i] : 0;
  *length = 0;
  // The run also ends where the level changes, so the length counts only samples of the first
  // level heard.
  while (i < out.size() && out[i] != 0 && out[i] == *level) {
    ++i;
    ++*length;
  }
}

class SoundManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before any test calls Open, so the mixer plays into the sink. Full sound volume keeps
    // the level of a single sound unscaled by the master.
    PlatformSetSoundSink(&m_sink);
    m_game->m_settings.m_soundVolume = 10;
    m_game->m_settings.m_musicVolume = 5;
  }
  void TearDown() override {
    // The manager closes its mixer first, while the sink it plays into is still set.
    m_manager.Close();
    PlatformSetSoundSink(nullptr);
  }

  PlatformCaptureSoundSink m_sink;
  CTestGame m_game;
  CSoundManager m_manager;
};

TEST(SoundManagerVolumes, LevelsMapToKitVolumes) {
  // These are level * 64 / 10 rounded down: level 3 gives 19.2, so 19, and level 9 gives 57.6, so
  // 57. Levels outside the range take the nearest end.
  const int32_t kKit[11] = {0, 6, 12, 19, 25, 32, 38, 44, 51, 57, 64};
  for (int32_t level = 0; level <= 10; ++level) EXPECT_EQ(CSoundManager::MapVolume(level), kKit[level]) << level;
  EXPECT_EQ(CSoundManager::MapVolume(-1), 0);
  EXPECT_EQ(CSoundManager::MapVolume(11), 64);
}

TEST_F(SoundManagerTest, OpenAppliesTheSettingsAndSetVolumesClamps) {
  m_game->m_settings.m_soundVolume = 7;
  m_game->m_settings.m_musicVolume = 5;
  m_manager.Open(m_game.Get());
  ASSERT_NE(m_manager.GetMixer(), nullptr);
  EXPECT_TRUE(m_manager.GetMixer()->IsOpen());
  EXPECT_EQ(m_manager.GetEffectVolumeScale(), 10);
  // Three players and 64 voices make 67 channels, numbered 0 to 66.
  EXPECT_EQ(m_manager.GetMixer()->GetPlayerCount(), 3);
  EXPECT_EQ(m_manager.GetMixer()->GetVoiceCount(), 64);
  EXPECT_EQ(m_sink.GetRate(), 44100u);
  // The sound setting drives the voices and the music setting the players: level 7 becomes 44 and
  // level 5 becomes 32.
  EXPECT_EQ(m_manager.GetMixer()->GetVoiceMasterVolume(), 44);
  EXPECT_EQ(m_manager.GetMixer()->GetPlayerMasterVolume(), 32);

  struct Case {
    int32_t sound, music;
    int32_t storedSound, storedMusic;
    int32_t kitSound, kitMusic;
  };
  // A level is first brought into 0 to 10 and stored that way, and the kit volume follows from the
  // stored one: 12 is stored as 10 and gives 64.
  const Case kCases[] = {
      {-3, 12, 0, 10, 0, 64},
      {7, 5, 7, 5, 44, 32},
      {10, 0, 10, 0, 64, 0},
      {9, 1, 9, 1, 57, 6},
      {11, -100, 10, 0, 64, 0},
  };
  for (const Case& c : kCases) {
    m_manager.SetVolumes(c.sound, c.music);
    EXPECT_EQ(m_game->m_settings.m_soundVolume, c.storedSound) << c.sound;
    EXPECT_EQ(m_game->m_settings.m_musicVolume, c.storedMusic) << c.music;
    EXPECT_EQ(m_manager.GetMixer()->GetVoiceMasterVolume(), c.kitSound) << c.sound;
    EXPECT_EQ(m_manager.GetMixer()->GetPlayerMasterVolume(), c.kitMusic) << c.music;
  }
}

TEST_F(SoundManagerTest, PlaySoundMakesOneSamplePerLevelAndPlaysItAtThatLevel) {
  m_manager.Open(m_game.Get());
  // The short sound must not be mixed to its end before the second one starts.
  m_sink.WaitForMixer();
  CSound sound;
  GiveData(&sound, MonoWave(200, 16000));
  // The first voice is channel 3, after the three players. The second call gets 4 because the
  // first sound is still playing.
  EXPECT_EQ(m_manager.PlaySound(&sound, 10), 3);
  PlatformSoundSample* sample = sound.GetSample(10);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sound.GetSample(5), nullptr);
  // Playing again at the same level must reuse the sample but set its volume anew, so this 1 has
  // to be back at 64 afterwards.
  sample->SetDefaultVolume(1);
  EXPECT_EQ(m_manager.PlaySound(&sound, 10), 4);
  EXPECT_EQ(sound.GetSample(10), sample);
  EXPECT_EQ(sample->GetDefaultVolume(), 64);
  m_manager.StopAllSounds();
  EXPECT_EQ(m_manager.GetMixer()->CountActiveVoices(), 0);
  // What was captured so far is dropped, so that Listen hears only the next sound.
  m_sink.Take(2048);

  // Level 5 plays at kit volume 32 under the full sound volume.
  EXPECT_EQ(m_manager.PlaySound(&sound, 5), 3);
  EXPECT_EQ(sound.GetSample(5)->GetDefaultVolume(), 32);
  int32_t level = 0;
  size_t length = 0;
  Listen(m_sink.Take(2048), &level, &length);
  // Kit volume 32 out of 64 halves the wave's 16000, and the master at 64 leaves it there. The
  // length matches the 200 frames, so nothing was resampled.
  EXPECT_EQ(level, 8000);
  EXPECT_EQ(length, 200u);

  // Only levels 0 to 10 have sample slots.
  EXPECT_EQ(m_manager.PlaySound(&sound, 11), 0);
  EXPECT_EQ(m_manager.PlaySound(&sound, -1), 0);
  EXPECT_EQ(m_manager.PlaySound(nullptr, 5), 0);
  // Levels without a slot must be ignored here too, and asking for their sample gives null.
  sound.CreateSample(11);
  sound.CreateSample(-1);
  EXPECT_EQ(sound.GetSample(11), nullptr);

  // Data the kit cannot load still gives a sample, which plays nothing.
  CSound broken;
  GiveData(&broken, HexBytes("52 49 46 46 00 00"));
  EXPECT_EQ(m_manager.PlaySound(&broken, 10), PlatformSoundMixer::kErrorNothingToPlay);
  EXPECT_NE(broken.GetSample(10), nullptr);
  CSound empty;
  EXPECT_EQ(m_manager.PlaySound(&empty, 3), PlatformSoundMixer::kErrorNothingToPlay);
}

TEST_F(SoundManagerTest, ChannelsArePlayersFirstThenVoices) {
  m_manager.Open(m_game.Get());
  CSound sound;
  // One second of sound, long enough for both voices to be still running while the channels are
  // checked.
  GiveData(&sound, MonoWave(44100, 100));
  PlatformSoundMixer* mixer = m_manager.GetMixer();
  ASSERT_EQ(m_manager.PlaySound(&sound, 10), 3);
  ASSERT_EQ(m_manager.PlaySound(&sound, 10), 4);
  // Channel 0 is a player, so stopping it must leave the voice on channel 3 playing.
  EXPECT_EQ(m_manager.StopChannel(0), mixer->GetChannel(0));
  EXPECT_TRUE(mixer->GetChannel(3)->IsPlaying());
  EXPECT_EQ(m_manager.PauseChannel(4), mixer->GetChannel(4));
  EXPECT_TRUE(mixer->GetChannel(4)->IsPaused());
  EXPECT_EQ(m_manager.ResumeChannel(4), mixer->GetChannel(4));
  EXPECT_FALSE(mixer->GetChannel(4)->IsPaused());
  EXPECT_EQ(m_manager.StopChannel(3), mixer->GetChannel(3));
  EXPECT_FALSE(mixer->GetChannel(3)->IsPlaying());
  EXPECT_TRUE(mixer->GetChannel(4)->IsPlaying());
  // A stopped channel is left alone.
  m_manager.PauseChannel(3);
  EXPECT_FALSE(mixer->GetChannel(3)->IsPaused());
  m_manager.ResumeChannel(3);
  EXPECT_FALSE(mixer->GetChannel(3)->IsPlaying());
  // 67 is the first number past the last channel. Numbers out of range give null and touch
  // nothing.
  for (int32_t channel : {-1, 67, -1000}) {
    EXPECT_EQ(m_manager.StopChannel(channel), nullptr) << channel;
    EXPECT_EQ(m_manager.PauseChannel(channel), nullptr) << channel;
    EXPECT_EQ(m_manager.ResumeChannel(channel), nullptr) << channel;
  }
  // Stops only the players, so the voice on channel 4 goes on and is the one still counted.
  m_manager.StopAllMusic();
  EXPECT_EQ(mixer->CountActiveVoices(), 1);
  m_manager.StopAllSounds();
  EXPECT_EQ(mixer->CountActiveVoices(), 0);
}

TEST_F(SoundManagerTest, WithoutAMixerNothingPlaysAndNothingBreaks) {
  CSound sound;
  GiveData(&sound, MonoWave(10, 100));
  // Before opening the scale is 0, so any volume asks for level 0.
  EXPECT_EQ(m_manager.PlaySound(&sound, 10), CSoundManager::kErrorNoVoice);
  m_manager.Open(m_game.Get());
  m_manager.Close();
  EXPECT_EQ(m_manager.GetMixer(), nullptr);
  // After Close the result is the same as before the first Open: an error code and no sound.
  EXPECT_EQ(m_manager.PlaySound(&sound, 10), CSoundManager::kErrorNoVoice);
  EXPECT_EQ(m_manager.StopChannel(3), nullptr);
  m_manager.StopAllSounds();
  m_manager.StopAllMusic();
  // The new levels are still stored in the settings without a mixer to apply them to.
  m_manager.SetVolumes(4, 4);
  EXPECT_EQ(m_game->m_settings.m_soundVolume, 4);
  // Closing twice must do no harm, and TearDown closes the manager once more after this.
  m_manager.Close();
}

}  // namespace
