#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The sound kit: a mixer of sample voices and music players on its own thread, writing
// mono 16-bit samples to an output sink.

// Where the mixer's output goes. The mixer thread calls Write; the other calls come from
// the thread that opens and closes the mixer.
class PlatformSoundSink {
 public:
  virtual ~PlatformSoundSink() = default;
  // Mono 16-bit output at the rate; false when there is no such output.
  virtual bool Open(uint32_t rate) = 0;
  // Takes mixed samples; blocks about as long as they take to play.
  virtual void Write(const int16_t* samples, uint32_t count) = 0;
  // Makes a blocked Write, and every later one, return at once until the next Open.
  virtual void Interrupt() = 0;
  virtual void Close() = 0;
};

// Discards the output, taking as long as playing it would.
class PlatformNullSoundSink : public PlatformSoundSink {
 public:
  PlatformNullSoundSink();
  ~PlatformNullSoundSink() override;
  bool Open(uint32_t rate) override;
  void Write(const int16_t* samples, uint32_t count) override;
  void Interrupt() override;
  void Close() override;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The test backend: the mixer runs only as far as a test takes its output, so every
// sample the mixer produced can be read back.
class PlatformCaptureSoundSink : public PlatformSoundSink {
 public:
  PlatformCaptureSoundSink();
  ~PlatformCaptureSoundSink() override;
  bool Open(uint32_t rate) override;
  void Write(const int16_t* samples, uint32_t count) override;
  void Interrupt() override;
  void Close() override;
  // Lets the mixer run until it has produced count more samples and returns them;
  // fewer when the mixer stops first.
  std::vector<int16_t> Take(uint32_t count);
  // Returns once the mixer waits for a Take (or the sink is closed): from then on it
  // mixes nothing until the next Take, so a sound started now is still playing.
  void WaitForMixer();
  uint32_t GetRate() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The sink that mixers opened from now on use instead of the default (the "default"
// ALSA device when it opens, else the null sink); null restores the default. Not owned.
void PlatformSetSoundSink(PlatformSoundSink* sink);

// A sample made from a WAVE image, converted to 16-bit mono at its own rate.
class PlatformSoundSample {
 public:
  static constexpr int32_t kMaxVolume = 64;

  PlatformSoundSample();
  ~PlatformSoundSample();
  PlatformSoundSample(const PlatformSoundSample&) = delete;
  PlatformSoundSample& operator=(const PlatformSoundSample&) = delete;

  // A RIFF WAVE image of PCM data, 8 or 16 bits, mono or stereo, any rate. False when
  // the image is malformed or unsupported; the sample is then silent.
  bool LoadWave(const uint8_t* data, uint32_t size);
  // The volume a play of the sample starts with, clamped to 0..64.
  void SetDefaultVolume(int32_t volume);
  int32_t GetDefaultVolume() const { return m_defaultVolume; }
  uint32_t GetFrameCount() const;
  uint32_t GetRate() const { return m_rate; }

 private:
  friend class PlatformSoundMixer;
  // Shared with the voices that play it, so deleting a playing sample is safe.
  std::shared_ptr<const std::vector<int16_t>> m_frames;
  uint32_t m_rate;
  int32_t m_defaultVolume;
};

class PlatformSoundMixer;

// One channel of a mixer: a music player or a sample voice.
class PlatformSoundChannel {
 public:
  void Stop();
  // Pausing and resuming leave a stopped channel alone.
  void Pause();
  void Resume();
  bool IsPlaying() const;
  bool IsPaused() const;

 private:
  friend class PlatformSoundMixer;
  PlatformSoundMixer* m_mixer = nullptr;
  int32_t m_index = 0;
};

// The mixer. Channels are numbered with the music players first and the voices after
// them. Every operation is safe while the mixer thread runs.
class PlatformSoundMixer {
 public:
  static constexpr int32_t kErrorNoVoice = -1000;      // not open, or no voice free
  static constexpr int32_t kErrorNothingToPlay = -1001;  // a silent sample
  static constexpr int32_t kMaxVolume = 64;

  PlatformSoundMixer();
  ~PlatformSoundMixer();  // closes
  PlatformSoundMixer(const PlatformSoundMixer&) = delete;
  PlatformSoundMixer& operator=(const PlatformSoundMixer&) = delete;

  // Only 16-bit mono output is made (stereo 0). Starts the mixer thread; false when the
  // parameters are not supported or the sink does not open.
  bool Open(uint32_t rate, int32_t bits, int32_t stereo, int32_t players, int32_t voices);
  // Stops every channel and ends the mixer thread.
  void Close();
  bool IsOpen() const;

  // Master volumes 0..64 of every voice and of every player.
  void SetVoiceMasterVolume(int32_t volume);
  void SetPlayerMasterVolume(int32_t volume);
  int32_t GetVoiceMasterVolume() const;
  int32_t GetPlayerMasterVolume() const;

  // Plays the sample at its default volume on the first free voice: the channel number,
  // or a negative error.
  int32_t PlaySample(const PlatformSoundSample* sample);
  int32_t CountActiveVoices() const;
  // Both return only when the mixer thread no longer reads the channels they stopped.
  void StopAllVoices();
  void StopAllPlayers();
  // Null for a number that names no channel or when the mixer is not open.
  PlatformSoundChannel* GetChannel(int32_t number);
  int32_t GetPlayerCount() const;
  int32_t GetVoiceCount() const;

 private:
  friend class PlatformSoundChannel;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
