/*
 * Plays small WAVE images built in memory through the mixer and checks the 16-bit samples that
 * come out. The helpers turn constant frame values into an image, a sample loads it, the mixer
 * gives it a voice, and the capture sink hands over as much output as a test asks for. Constant
 * values make the result easy to measure, as one run of equal samples between silence. The sink is
 * set before the mixer opens and taken away after it has closed. One test lets the mixer run
 * against a second thread, and the last one uses the null sink, which consumes output without
 * being asked.
 */
#include "platform/SoundKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Appends the low 16 bits, low byte first, as RIFF stores numbers: 0x1234 becomes 34 12. Higher
// bits are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Copies exactly four characters and no terminator, so id must have at least four.
void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// A RIFF WAVE image: the RIFF header, a 16-byte PCM format chunk and the data chunk.
std::vector<uint8_t> Wave(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& pcm) {
  // The test of malformed waves patches these fields by offset: the format chunk's size is at 16,
  // its tag at 20, channels at 22, rate at 24, block size at 32, bits at 34 and the data size at
  // 40. The samples start at 44.
  std::vector<uint8_t> w;
  PutId(w, "RIFF");
  // The count leaves out the RIFF id and itself: 44 header bytes less 8 make 36, plus the data.
  Put32(w, static_cast<uint32_t>(36 + pcm.size()));
  PutId(w, "WAVE");
  PutId(w, "fmt ");
  Put32(w, 16);
  Put16(w, 1);
  Put16(w, channels);
  Put32(w, rate);
  // Bytes per second; 44100 Hz in 16-bit stereo gives 176400.
  Put32(w, rate * channels * bits / 8);
  Put16(w, static_cast<uint16_t>(channels * bits / 8));
  Put16(w, bits);
  PutId(w, "data");
  Put32(w, static_cast<uint32_t>(pcm.size()));
  w.insert(w.end(), pcm.begin(), pcm.end());
  return w;
}

// Frames of constant values, one value per channel; 8-bit values are the raw bytes.
std::vector<uint8_t> Pcm(uint16_t bits, uint32_t frames, const std::vector<int32_t>& values) {
  std::vector<uint8_t> pcm;
  for (uint32_t i = 0; i < frames; ++i) {
    for (int32_t v : values) {
      if (bits == 8) {
        pcm.push_back(static_cast<uint8_t>(v));
      } else {
        // The cast keeps the two's complement bits of a negative value, so -9000 is stored as
        // 0xDCD8.
        Put16(pcm, static_cast<uint16_t>(v));
      }
    }
  }
  return pcm;
}

// The default rate is the one the fixture opens the mixer with, so each frame gives one output
// sample and lengths can be compared directly.
std::vector<uint8_t> MonoWave(uint32_t frames, int16_t value, uint32_t rate = 44100) {
  return Wave(1, rate, 16, Pcm(16, frames, {value}));
}

bool Load(PlatformSoundSample* sample, const std::vector<uint8_t>& wave) {
  return sample->LoadWave(wave.data(), static_cast<uint32_t>(wave.size()));
}

// Where the sound lies in the output: its first sample, the run of equal non-zero
// samples there, and whether everything else is silent.
struct Heard {
  size_t start = 0;
  size_t length = 0;
  int32_t level = 0;
  bool restSilent = true;
};

// Skips the silence in front, because a voice need not start at the first sample taken. Sound
// after the first run clears restSilent, even at the same level, so a gap or an echo shows up.
Heard Listen(const std::vector<int16_t>& out) {
  Heard h;
  while (h.start < out.size() && out[h.start] == 0) ++h.start;
  // Nothing but silence: start equals the size of the output, and level and length stay 0.
  if (h.start == out.size()) return h;
  h.level = out[h.start];
  while (h.start + h.length < out.size() && out[h.start + h.length] == h.level) ++h.length;
  for (size_t i = h.start + h.length; i < out.size(); ++i) {
    if (out[i] != 0) h.restSilent = false;
  }
  return h;
}

class SoundKitTest : public testing::Test {
 protected:
  void SetUp() override { PlatformSetSoundSink(&m_sink); }
  void TearDown() override {
    // Also reached when a test has closed the mixer itself, so Close has to accept a second call.
    // It comes before the sink is removed because the mixer delivers to that sink.
    m_mixer.Close();
    PlatformSetSoundSink(nullptr);
  }
  // Three players and 64 voices: the players take channels 0 to 2, so the first voice is channel
  // 3.
  void OpenMixer() { ASSERT_TRUE(m_mixer.Open(44100, 16, 0, 3, 64)); }

  PlatformCaptureSoundSink m_sink;
  PlatformSoundMixer m_mixer;
};

TEST_F(SoundKitTest, WavesComeOutAtTheirLevelAndLength) {
  struct Case {
    const char* what;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint32_t frames;
    std::vector<int32_t> values;
    int32_t level;
    size_t length;
  };
  // Eight-bit samples are unsigned around 0x80, so 0xC0 gives 64 * 256 = 16384 and 0x40 gives
  // -16384. Stereo is averaged: 8000 and 4000 give 6000, and 0xA0 and 0xE0 give (8192 + 24576) / 2
  // = 16384. A lower rate stretches the sound: 300 frames at 22050 Hz fill 600 samples, 100 at
  // 11025 Hz fill 400.
  const Case kCases[] = {
      {"16-bit mono", 1, 44100, 16, 300, {12000}, 12000, 300},
      {"8-bit mono", 1, 44100, 8, 300, {0xC0}, 16384, 300},
      {"16-bit stereo", 2, 44100, 16, 300, {8000, 4000}, 6000, 300},
      {"8-bit stereo", 2, 44100, 8, 300, {0xA0, 0xE0}, 16384, 300},
      {"16-bit mono at 22050 Hz", 1, 22050, 16, 300, {-9000}, -9000, 600},
      {"8-bit mono at 11025 Hz", 1, 11025, 8, 100, {0x40}, -16384, 400},
  };
  OpenMixer();
  EXPECT_EQ(m_sink.GetRate(), 44100u);
  for (const Case& c : kCases) {
    PlatformSoundSample sample;
    ASSERT_TRUE(Load(&sample, Wave(c.channels, c.rate, c.bits, Pcm(c.bits, c.frames, c.values)))) << c.what;
    EXPECT_EQ(sample.GetRate(), c.rate) << c.what;
    EXPECT_EQ(sample.GetFrameCount(), c.frames) << c.what;
    EXPECT_EQ(m_mixer.PlaySample(&sample), 3) << c.what;
    // The extra 2048 samples cover silence before the sound and let the voice run out, so the next
    // case gets channel 3 again.
    Heard h = Listen(m_sink.Take(static_cast<uint32_t>(c.length) + 2048));
    EXPECT_EQ(h.level, c.level) << c.what;
    EXPECT_EQ(h.length, c.length) << c.what;
    EXPECT_TRUE(h.restSilent) << c.what;
    EXPECT_EQ(m_mixer.CountActiveVoices(), 0) << c.what;
  }
}

TEST_F(SoundKitTest, VolumesScaleVoicesAddAndClip) {
  OpenMixer();
  PlatformSoundSample loud;
  PlatformSoundSample soft;
  ASSERT_TRUE(Load(&loud, MonoWave(200, 20000)));
  ASSERT_TRUE(Load(&soft, MonoWave(200, -5000)));
  struct Case {
    const char* what;
    int32_t defaultVolume;
    int32_t master;
    const PlatformSoundSample* second;
    int32_t level;
  };
  // The default and master volumes each scale by a 64th: 20000 * 32 / 64 = 10000, and with both at
  // 32 it is 20000 / 4 = 5000. Voices are summed, 20000 - 5000 = 15000, and a sum of 40000 is held
  // at 32767.
  const Case kCases[] = {
      {"full", 64, 64, nullptr, 20000},
      {"half default volume", 32, 64, nullptr, 10000},
      {"quarter master volume", 64, 16, nullptr, 5000},
      {"both halved", 32, 32, nullptr, 5000},
      {"muted", 0, 64, nullptr, 0},
      {"two voices add", 64, 64, &soft, 15000},
      {"two loud voices clip", 64, 64, &loud, 32767},
  };
  for (const Case& c : kCases) {
    loud.SetDefaultVolume(c.defaultVolume);
    m_mixer.SetVoiceMasterVolume(c.master);
    EXPECT_GE(m_mixer.PlaySample(&loud), 3) << c.what;
    if (c.second) {
      EXPECT_GE(m_mixer.PlaySample(c.second), 3) << c.what;
    }
    Heard h = Listen(m_sink.Take(2048));
    EXPECT_EQ(h.level, c.level) << c.what;
    // A muted voice leaves no run to measure, so its length is 0 and not 200.
    if (c.level != 0) {
      EXPECT_EQ(h.length, 200u) << c.what;
    }
  }
  // Volumes outside 0..64 are clamped.
  loud.SetDefaultVolume(99);
  EXPECT_EQ(loud.GetDefaultVolume(), 64);
  m_mixer.SetVoiceMasterVolume(-1);
  m_mixer.SetPlayerMasterVolume(65);
  EXPECT_EQ(m_mixer.GetVoiceMasterVolume(), 0);
  EXPECT_EQ(m_mixer.GetPlayerMasterVolume(), 64);
}

TEST_F(SoundKitTest, MalformedWavesGiveSilentSamples) {
  // Ten mono frames make 20 bytes of data and an image of 64 bytes.
  const std::vector<uint8_t> good = MonoWave(10, 1000);
  // Overwrites bytes in a copy and keeps its length, so the patch must end within those 64 bytes.
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> w = good;
    for (size_t i = 0; i < bytes.size(); ++i) w[at + i] = bytes[i];
    return w;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> wave;
  };
  // Each case breaks one rule. One byte is enough for most fields, as their upper bytes are
  // already 0. A data size of 21 is one more than the 20 bytes present, and a block size of 4
  // contradicts the 2 bytes of a 16-bit mono frame.
  const Case kCases[] = {
      {"empty", {}},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"not RIFF", with(0, {'R', 'I', 'F', 'X'})},
      {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
      {"format chunk of 14 bytes", with(16, {14})},
      {"not PCM", with(20, {3})},
      {"no channels", with(22, {0})},
      {"three channels", with(22, {3})},
      {"rate 0", with(24, {0, 0, 0, 0})},
      {"24 bits", with(34, {24})},
      {"block size not the frame size", with(32, {4})},
      {"data chunk beyond the image", with(40, {21})},
      {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
  };
  OpenMixer();
  for (const Case& c : kCases) {
    PlatformSoundSample sample;
    EXPECT_FALSE(Load(&sample, c.wave)) << c.what;
    EXPECT_EQ(sample.GetFrameCount(), 0u) << c.what;
    EXPECT_EQ(m_mixer.PlaySample(&sample), PlatformSoundMixer::kErrorNothingToPlay) << c.what;
  }
  PlatformSoundSample sample;
  EXPECT_FALSE(sample.LoadWave(nullptr, 44));
  // A record may carry a few bytes after the image; they do not matter.
  std::vector<uint8_t> padded = good;
  padded.insert(padded.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(Load(&sample, padded));
  EXPECT_EQ(sample.GetFrameCount(), 10u);
  // A failed load leaves a loaded sample silent.
  EXPECT_FALSE(Load(&sample, kCases[2].wave));
  EXPECT_EQ(sample.GetFrameCount(), 0u);
  EXPECT_EQ(m_mixer.CountActiveVoices(), 0);
}

TEST_F(SoundKitTest, ChannelsNumberThePlayersFirstThenTheVoices) {
  PlatformSoundSample sample;
  // One second of sound, and the test never takes output, so no voice runs out while the voices
  // are being counted.
  ASSERT_TRUE(Load(&sample, MonoWave(44100, 100)));
  // Not open: no channels, no voice.
  EXPECT_EQ(m_mixer.GetChannel(0), nullptr);
  EXPECT_EQ(m_mixer.PlaySample(&sample), PlatformSoundMixer::kErrorNoVoice);
  // An output of 8 bits or a third argument of 1 is refused, and the mixer stays closed.
  EXPECT_FALSE(m_mixer.Open(44100, 8, 0, 3, 64));
  EXPECT_FALSE(m_mixer.Open(44100, 16, 1, 3, 64));
  EXPECT_FALSE(m_mixer.IsOpen());

  OpenMixer();
  EXPECT_TRUE(m_mixer.IsOpen());
  EXPECT_EQ(m_mixer.GetPlayerCount(), 3);
  EXPECT_EQ(m_mixer.GetVoiceCount(), 64);
  EXPECT_EQ(m_mixer.GetChannel(-1), nullptr);
  // 3 players and 64 voices make 67 channels, so 66 is the last valid number.
  EXPECT_EQ(m_mixer.GetChannel(67), nullptr);
  for (int32_t c = 0; c < 67; ++c) EXPECT_NE(m_mixer.GetChannel(c), nullptr) << c;
  for (int32_t v = 0; v < 64; ++v) EXPECT_EQ(m_mixer.PlaySample(&sample), 3 + v);
  EXPECT_EQ(m_mixer.PlaySample(&sample), PlatformSoundMixer::kErrorNoVoice);
  EXPECT_EQ(m_mixer.CountActiveVoices(), 64);
  // The players are not voices.
  m_mixer.StopAllPlayers();
  EXPECT_EQ(m_mixer.CountActiveVoices(), 64);
  EXPECT_FALSE(m_mixer.GetChannel(0)->IsPlaying());
  m_mixer.GetChannel(3)->Stop();
  EXPECT_EQ(m_mixer.CountActiveVoices(), 63);
  // The channel stopped above is the one free voice, so the next sample has to get it.
  EXPECT_EQ(m_mixer.PlaySample(&sample), 3);
  m_mixer.StopAllVoices();
  EXPECT_EQ(m_mixer.CountActiveVoices(), 0);
  m_mixer.Close();
  EXPECT_EQ(m_mixer.GetChannel(3), nullptr);
  EXPECT_EQ(m_mixer.PlaySample(&sample), PlatformSoundMixer::kErrorNoVoice);
}

TEST_F(SoundKitTest, PauseHoldsAVoiceAndLeavesStoppedChannelsAlone) {
  OpenMixer();
  PlatformSoundSample sample;
  ASSERT_TRUE(Load(&sample, MonoWave(3000, 7000)));
  int32_t channel = m_mixer.PlaySample(&sample);
  ASSERT_EQ(channel, 3);
  std::vector<int16_t> out = m_sink.Take(1000);
  m_mixer.GetChannel(channel)->Pause();
  EXPECT_TRUE(m_mixer.GetChannel(channel)->IsPaused());
  // At most the block mixed before the pause still comes out; then silence.
  std::vector<int16_t> paused = m_sink.Take(4096);
  // The first 1024 samples are left out of this check but still enter the count below.
  for (size_t i = 1024; i < paused.size(); ++i) ASSERT_EQ(paused[i], 0) << i;
  out.insert(out.end(), paused.begin(), paused.end());
  m_mixer.GetChannel(channel)->Resume();
  EXPECT_FALSE(m_mixer.GetChannel(channel)->IsPaused());
  std::vector<int16_t> rest = m_sink.Take(6000);
  out.insert(out.end(), rest.begin(), rest.end());
  // Counts over the whole output, before, during and after the pause: exactly 3000 means that the
  // pause neither lost nor repeated a frame.
  size_t heard = 0;
  for (int16_t s : out) {
    if (s == 7000) ++heard;
    else ASSERT_EQ(s, 0);
  }
  EXPECT_EQ(heard, 3000u);
  EXPECT_FALSE(m_mixer.GetChannel(channel)->IsPlaying());

  // A stopped channel stays stopped.
  PlatformSoundChannel* stopped = m_mixer.GetChannel(channel);
  stopped->Pause();
  EXPECT_FALSE(stopped->IsPaused());
  stopped->Resume();
  EXPECT_FALSE(stopped->IsPlaying());
  // Channel 1 is a player that was never started, so pausing it must have no effect either.
  m_mixer.GetChannel(1)->Pause();
  EXPECT_FALSE(m_mixer.GetChannel(1)->IsPaused());
}

TEST_F(SoundKitTest, StopAllWhileTheMixerRunsLeavesNoVoiceReadingFreedSamples) {
  OpenMixer();
  std::atomic<bool> done{false};
  // Keeps taking output so that mixing goes on while the loop below starts, pauses, stops and
  // deletes.
  std::thread listener([&] {
    while (!done.load()) m_sink.Take(512);
  });
  const std::vector<uint8_t> wave = MonoWave(5000, 3000);
  for (int round = 0; round < 300; ++round) {
    PlatformSoundSample* sample = new PlatformSoundSample;
    ASSERT_TRUE(Load(sample, wave));
    for (int v = 0; v < 8; ++v) m_mixer.PlaySample(sample);
    // In odd rounds one of the eight voices, channel 4, 6, 8 or 10, is paused, so stopping also
    // meets paused voices. The yield in every third round varies the timing between the threads.
    if (round % 2) m_mixer.GetChannel(3 + round % 8)->Pause();
    if (round % 3 == 0) std::this_thread::yield();
    m_mixer.StopAllVoices();
    EXPECT_EQ(m_mixer.CountActiveVoices(), 0);
    // Deleted straight after the stop, while the listener may still be causing a mix.
    delete sample;
  }
  done.store(true);
  listener.join();
  m_sink.Take(1024);  // may still hold the block mixed before the last stop
  std::vector<int16_t> after = m_sink.Take(1024);
  ASSERT_EQ(after.size(), 1024u);
  for (int16_t s : after) ASSERT_EQ(s, 0);
  // A voice whose sample is deleted while it plays keeps its own reference.
  PlatformSoundSample* sample = new PlatformSoundSample;
  ASSERT_TRUE(Load(sample, MonoWave(300, 1234)));
  m_mixer.PlaySample(sample);
  delete sample;
  // The sample object is gone by now, yet all 300 frames must still be heard.
  Heard h = Listen(m_sink.Take(3000));
  EXPECT_EQ(h.level, 1234);
  EXPECT_EQ(h.length, 300u);
}

TEST(SoundKitNullSink, ConsumesTheOutputAndClosesPromptly) {
  PlatformNullSoundSink sink;
  PlatformSetSoundSink(&sink);
  PlatformSoundMixer mixer;
  ASSERT_TRUE(mixer.Open(44100, 16, 0, 3, 64));
  PlatformSoundSample sample;
  // 441 frames last 10 ms at 44100 Hz.
  ASSERT_TRUE(Load(&sample, MonoWave(441, 500)));
  EXPECT_EQ(mixer.PlaySample(&sample), 3);
  // Waits in steps of 5 ms for the voice to end, at most 400 steps or about two seconds, so a sink
  // that consumes nothing makes the test fail and not hang.
  for (int i = 0; i < 400 && mixer.CountActiveVoices() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(mixer.CountActiveVoices(), 0);
  mixer.Close();
  EXPECT_FALSE(mixer.IsOpen());
  PlatformSetSoundSink(nullptr);
}

}  // namespace
