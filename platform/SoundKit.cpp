/*
 * Plays samples by mixing them on a dedicated thread and handing mono 16-bit blocks to an output
 * sink. LoadWave turns a WAVE image into shared frames, PlaySample attaches those frames to a free
 * voice, and the mixer thread then alternates between Mix, done under the mixer's mutex, and the
 * sink's Write, done outside it. A Write that blocks for the playing time sets the pace of the
 * loop. Closing has a fixed order: raise the stop flag, interrupt the sink, join the thread, then
 * close the sink.
 */
#include "platform/SoundKit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The ALSA output (SoundKitAlsa.cpp); null when the library gives none.
std::unique_ptr<PlatformSoundSink> PlatformNewAlsaSoundSink();

namespace {

// Samples mixed per pass of the mixer thread (about 6 ms at 44100 Hz).
constexpr uint32_t kBlockFrames = 256;
constexpr uint32_t kMinRate = 8000;
constexpr uint32_t kMaxRate = 192000;
constexpr int32_t kMaxPlayers = 64;
constexpr int32_t kMaxVoices = 256;

// Read once per mixer Open; a mixer that is already open keeps its sink. The pointer is borrowed,
// so the sink has to outlive the Close of a mixer using it.
std::atomic<PlatformSoundSink*> g_soundSink{nullptr};

int32_t ClampVolume(int32_t volume) { return std::clamp(volume, 0, PlatformSoundMixer::kMaxVolume); }

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool IsChunk(const uint8_t* p, const char* id) {
  return p[0] == static_cast<uint8_t>(id[0]) && p[1] == static_cast<uint8_t>(id[1]) &&
         p[2] == static_cast<uint8_t>(id[2]) && p[3] == static_cast<uint8_t>(id[3]);
}

// One input sample as a signed 16-bit value.
int32_t ReadPcm(const uint8_t* p, uint16_t bits) {
  // 8-bit WAVE data is unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
  // becomes 32512.
  if (bits == 8) return (static_cast<int32_t>(p[0]) - 128) * 256;
  return static_cast<int16_t>(Le16(p));
}

}  // namespace

void PlatformSetSoundSink(PlatformSoundSink* sink) { g_soundSink.store(sink); }

// ---- null sink

struct PlatformNullSoundSink::State {
  std::mutex mutex;
  std::condition_variable wake;
  // Stays set until the next Open, so a Write that starts after Interrupt returns without waiting.
  bool interrupted = false;
  uint32_t rate = 0;
};

PlatformNullSoundSink::PlatformNullSoundSink() : m_state(new State) {}

PlatformNullSoundSink::~PlatformNullSoundSink() = default;

bool PlatformNullSoundSink::Open(uint32_t rate) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->interrupted = false;
  m_state->rate = rate;
  return rate > 0;
}

void PlatformNullSoundSink::Write(const int16_t* /*samples*/, uint32_t count) {
  std::unique_lock<std::mutex> lock(m_state->mutex);
  if (m_state->rate == 0) return;
  // The 64-bit product keeps large counts from overflowing. 256 samples at 44100 Hz give 5804
  // microseconds.
  auto duration = std::chrono::microseconds(static_cast<int64_t>(count) * 1000000 / m_state->rate);
  // The wait releases the mutex, which lets Interrupt get in and end it early; the predicate also
  // ignores spurious wake-ups.
  m_state->wake.wait_for(lock, duration, [this] { return m_state->interrupted; });
}

void PlatformNullSoundSink::Interrupt() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->interrupted = true;
  m_state->wake.notify_all();
}

void PlatformNullSoundSink::Close() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->rate = 0;
}

// ---- capture sink

struct PlatformCaptureSoundSink::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int16_t> captured;
  uint64_t wanted = 0;
  bool open = false;
  bool interrupted = false;
  bool mixerWaiting = false;
  uint32_t rate = 0;
};

PlatformCaptureSoundSink::PlatformCaptureSoundSink() : m_state(new State) {}

PlatformCaptureSoundSink::~PlatformCaptureSoundSink() = default;

bool PlatformCaptureSoundSink::Open(uint32_t rate) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->captured.clear();
  m_state->wanted = 0;
  m_state->open = true;
  m_state->interrupted = false;
  m_state->rate = rate;
  return true;
}

// Holds the mixer thread until a Take wants samples, then appends the whole block, even when less
// was wanted. After Take(600) the count falls 600, 344, 88, 0 over three blocks of 256, and the
// 168 samples left over serve the next Take.
void PlatformCaptureSoundSink::Write(const int16_t* samples, uint32_t count) {
  std::unique_lock<std::mutex> lock(m_state->mutex);
  m_state->mixerWaiting = true;
  m_state->changed.notify_all();
  m_state->changed.wait(lock, [this] { return m_state->interrupted || m_state->wanted > 0; });
  m_state->mixerWaiting = false;
  if (m_state->interrupted) return;
  m_state->captured.insert(m_state->captured.end(), samples, samples + count);
  m_state->wanted = m_state->wanted > count ? m_state->wanted - count : 0;
  m_state->changed.notify_all();
}

void PlatformCaptureSoundSink::Interrupt() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->interrupted = true;
  m_state->changed.notify_all();
}

void PlatformCaptureSoundSink::Close() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->open = false;
  m_state->wanted = 0;
  m_state->changed.notify_all();
}

std::vector<int16_t> PlatformCaptureSoundSink::Take(uint32_t count) {
  std::unique_lock<std::mutex> lock(m_state->mutex);
  // Closing or interrupting the sink ends the wait with fewer samples. What is already captured
  // survives Close and can still be taken; Open discards it.
  while (m_state->captured.size() < count && m_state->open && !m_state->interrupted) {
    m_state->wanted = count - m_state->captured.size();
    m_state->changed.notify_all();
    m_state->changed.wait(lock);
  }
  size_t n = std::min<size_t>(count, m_state->captured.size());
  std::vector<int16_t> out(m_state->captured.begin(), m_state->captured.begin() + static_cast<std::ptrdiff_t>(n));
  m_state->captured.erase(m_state->captured.begin(), m_state->captured.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

void PlatformCaptureSoundSink::WaitForMixer() {
  std::unique_lock<std::mutex> lock(m_state->mutex);
  // mixerWaiting stays true from the moment a Take raises wanted until the Write wakes up, so
  // wanted has to be zero as well before the mixer counts as idle.
  m_state->changed.wait(lock, [this] {
    return (m_state->mixerWaiting && m_state->wanted == 0) || !m_state->open || m_state->interrupted;
  });
}

uint32_t PlatformCaptureSoundSink::GetRate() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->rate;
}

// ---- samples

PlatformSoundSample::PlatformSoundSample() : m_rate(0), m_defaultVolume(kMaxVolume) {}

PlatformSoundSample::~PlatformSoundSample() = default;

void PlatformSoundSample::SetDefaultVolume(int32_t volume) { m_defaultVolume = ClampVolume(volume); }

uint32_t PlatformSoundSample::GetFrameCount() const {
  return m_frames ? static_cast<uint32_t>(m_frames->size()) : 0;
}

bool PlatformSoundSample::LoadWave(const uint8_t* data, uint32_t size) {
  // Voices still playing the old frames keep their own reference, so a reload does not cut them
  // off.
  m_frames.reset();
  m_rate = 0;
  if (!data || size < 12 || !IsChunk(data, "RIFF") || !IsChunk(data + 8, "WAVE")) return false;
  // The chunks follow the RIFF header; the RIFF size itself is not trusted.
  const uint8_t* format = nullptr;
  const uint8_t* samples = nullptr;
  uint32_t sampleBytes = 0;
  // 64-bit, so that adding a chunk length close to 4 GB cannot wrap round and send the walk
  // backwards.
  uint64_t offset = 12;
  while (offset + 8 <= size) {
    const uint8_t* chunk = data + offset;
    uint32_t length = Le32(chunk + 4);
    uint64_t body = offset + 8;
    // The loop condition guarantees body <= size, so the subtraction cannot underflow.
    if (length > size - body) return false;
    if (IsChunk(chunk, "fmt ") && !format) {
      if (length < 16) return false;
      format = chunk + 8;
    } else if (IsChunk(chunk, "data") && !samples) {
      samples = chunk + 8;
      sampleBytes = length;
    }
    // What follows the two chunks does not matter (records may carry a few more bytes).
    if (format && samples) break;
    // Chunks are padded to an even length: one of 5 bytes takes up 6.
    offset = body + length + (length & 1);
  }
  if (!format || !samples) return false;
  uint16_t tag = Le16(format);
  uint16_t channels = Le16(format + 2);
  uint32_t rate = Le32(format + 4);
  uint16_t blockAlign = Le16(format + 12);
  uint16_t bits = Le16(format + 14);
  // Tag 1 is plain PCM. Requiring blockAlign to match the channels and bits (4 for 16-bit stereo)
  // also keeps it from being zero in the division below.
  if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 ||
      rate > kMaxRate || blockAlign != channels * (bits / 8)) {
    return false;
  }
  // A partial frame at the end is dropped: 10 bytes at 4 per frame give 2 frames. No frames at all
  // still loads, but PlaySample then returns kErrorNothingToPlay.
  uint32_t frames = sampleBytes / blockAlign;
  auto converted = std::make_shared<std::vector<int16_t>>(frames);
  uint32_t step = bits / 8;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint8_t* frame = samples + static_cast<size_t>(i) * blockAlign;
    int32_t value = ReadPcm(frame, bits);
    if (channels == 2) value = (value + ReadPcm(frame + step, bits)) / 2;
    (*converted)[i] = static_cast<int16_t>(value);
  }
  m_frames = std::move(converted);
  m_rate = rate;
  return true;
}

// ---- mixer

namespace {

// What a channel plays. Players carry nothing to play: no operation starts them.
struct Voice {
  // Non-null means the voice is taken; assigning Voice() frees it and lets go of the frames.
  std::shared_ptr<const std::vector<int16_t>> frames;
  uint64_t position = 0;  // in input frames, 32.32 fixed point
  // Input frames per output sample, also 32.32: 22050 Hz played at 44100 Hz gives 0.5, or
  // 0x80000000.
  uint64_t step = 0;
  int32_t volume = 0;
  bool paused = false;
};

}  // namespace

struct PlatformSoundMixer::Impl {
  // Guards everything below; the mixer thread holds it while it mixes a block.
  mutable std::mutex mutex;
  bool open = false;
  uint32_t rate = 0;
  int32_t players = 0;
  int32_t voices = 0;
  std::vector<Voice> channels;  // players first
  // Same indices as channels. GetChannel returns pointers into this vector, and a later Open may
  // reallocate it, so they should not be kept across a reopen.
  std::vector<PlatformSoundChannel> handles;
  int32_t voiceMaster = kMaxVolume;
  int32_t playerMaster = kMaxVolume;
  std::vector<int64_t> sums;

  // Owned by the thread that opens and closes the mixer.
  std::thread thread;
  std::atomic<bool> stop{false};
  PlatformSoundSink* sink = nullptr;
  std::unique_ptr<PlatformSoundSink> ownSink;

  void Run();
  void Mix(int16_t* out, uint32_t count);
  // Stops every player, or every voice.
  void StopKind(bool playerChannels);
};

void PlatformSoundMixer::Impl::Run() {
  std::vector<int16_t> block(kBlockFrames);
  while (!stop.load()) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      Mix(block.data(), kBlockFrames);
    }
    // Outside the lock: Write can block for a whole block's playing time, and calls such as
    // PlaySample would otherwise wait that long.
    sink->Write(block.data(), kBlockFrames);
  }
}

// Adds up the voices in 64 bits with linear interpolation between input frames, then scales the
// sums back and clamps them once at the end, so loud voices can cancel out before any clipping.
void PlatformSoundMixer::Impl::Mix(int16_t* out, uint32_t count) {
  sums.assign(count, 0);
  for (size_t c = static_cast<size_t>(players); c < channels.size(); ++c) {
    Voice& voice = channels[c];
    if (!voice.frames || voice.paused) continue;
    const int16_t* frames = voice.frames->data();
    uint64_t n = voice.frames->size();
    // Full volume and full master give 64 * 64 = 4096, which the final division removes; volume 32
    // gives 2048, half the amplitude.
    int64_t gain = static_cast<int64_t>(voice.volume) * voiceMaster;
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t index = voice.position >> 32;
      if (index >= n) break;
      int32_t a = frames[index];
      // The last frame has no successor, so it is interpolated with itself.
      int32_t b = index + 1 < n ? frames[index + 1] : a;
      int32_t fraction = static_cast<int32_t>((voice.position >> 16) & 0xFFFF);
      // With a = 100, b = 200 and a fraction of 0x8000 this gives 150. b - a can reach 65535, so
      // the product needs 64 bits.
      int32_t value = a + static_cast<int32_t>((static_cast<int64_t>(b - a) * fraction) >> 16);
      sums[i] += value * gain;
      voice.position += voice.step;
    }
    if ((voice.position >> 32) >= n) voice = Voice();
  }
  const int64_t unity = static_cast<int64_t>(kMaxVolume) * kMaxVolume;
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = static_cast<int16_t>(std::clamp<int64_t>(sums[i] / unity, -32768, 32767));
  }
}

// Taking the mutex waits for a Mix in progress. A block mixed just before the stop may still reach
// the sink afterwards.
void PlatformSoundMixer::Impl::StopKind(bool playerChannels) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!open) return;
  size_t from = playerChannels ? 0 : static_cast<size_t>(players);
  size_t to = playerChannels ? static_cast<size_t>(players) : channels.size();
  for (size_t c = from; c < to; ++c) channels[c] = Voice();
}

PlatformSoundMixer::PlatformSoundMixer() : m_impl(new Impl) {}

PlatformSoundMixer::~PlatformSoundMixer() { Close(); }

bool PlatformSoundMixer::Open(uint32_t rate, int32_t bits, int32_t stereo, int32_t players, int32_t voices) {
  // Done before the checks, so a rejected Open leaves the mixer closed.
  Close();
  if (rate < kMinRate || rate > kMaxRate || bits != 16 || stereo != 0 || players < 0 || players > kMaxPlayers ||
      voices < 1 || voices > kMaxVoices) {
    return false;
  }
  Impl& m = *m_impl;
  if (PlatformSoundSink* chosen = g_soundSink.load()) {
    if (!chosen->Open(rate)) return false;
    m.sink = chosen;
  } else {
    // A sink set by PlatformSetSoundSink must open, but the default output falls back to the null
    // sink, so a machine without sound still gets a running mixer.
    m.ownSink = PlatformNewAlsaSoundSink();
    if (!m.ownSink || !m.ownSink->Open(rate)) {
      m.ownSink = std::make_unique<PlatformNullSoundSink>();
      m.ownSink->Open(rate);
    }
    m.sink = m.ownSink.get();
  }
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    m.rate = rate;
    m.players = players;
    m.voices = voices;
    m.channels.assign(static_cast<size_t>(players + voices), Voice());
    m.handles.assign(static_cast<size_t>(players + voices), PlatformSoundChannel());
    for (size_t i = 0; i < m.handles.size(); ++i) {
      m.handles[i].m_mixer = this;
      m.handles[i].m_index = static_cast<int32_t>(i);
    }
    m.open = true;
  }
  m.stop.store(false);
  // Started last, once the sink, the channels and the stop flag are ready for Run.
  m.thread = std::thread(&Impl::Run, &m);
  return true;
}

void PlatformSoundMixer::Close() {
  Impl& m = *m_impl;
  if (!m.thread.joinable()) return;
  // The flag goes up before the interrupt, so that Run finds it as soon as the blocked Write
  // returns. The mutex is taken only after the join; holding it during the join would deadlock
  // with a Run waiting to mix.
  m.stop.store(true);
  m.sink->Interrupt();
  m.thread.join();
  m.sink->Close();
  m.sink = nullptr;
  m.ownSink.reset();
  std::lock_guard<std::mutex> lock(m.mutex);
  // The vector keeps its size, so a channel pointer obtained earlier still indexes an existing,
  // now empty slot.
  for (Voice& voice : m.channels) voice = Voice();
  m.open = false;
}

bool PlatformSoundMixer::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->open;
}

void PlatformSoundMixer::SetVoiceMasterVolume(int32_t volume) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->voiceMaster = ClampVolume(volume);
}

void PlatformSoundMixer::SetPlayerMasterVolume(int32_t volume) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->playerMaster = ClampVolume(volume);
}

int32_t PlatformSoundMixer::GetVoiceMasterVolume() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->voiceMaster;
}

int32_t PlatformSoundMixer::GetPlayerMasterVolume() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->playerMaster;
}

int32_t PlatformSoundMixer::PlaySample(const PlatformSoundSample* sample) {
  Impl& m = *m_impl;
  std::lock_guard<std::mutex> lock(m.mutex);
  if (!m.open) return kErrorNoVoice;
  if (!sample || !sample->m_frames || sample->m_frames->empty() || sample->m_rate == 0) return kErrorNothingToPlay;
  for (size_t c = static_cast<size_t>(m.players); c < m.channels.size(); ++c) {
    Voice& voice = m.channels[c];
    if (voice.frames) continue;
    voice.frames = sample->m_frames;
    voice.position = 0;
    voice.step = (static_cast<uint64_t>(sample->m_rate) << 32) / m.rate;
    voice.volume = sample->m_defaultVolume;
    voice.paused = false;
    // Channel numbers count the players too: with 2 players the first voice is number 2.
    return static_cast<int32_t>(c);
  }
  return kErrorNoVoice;
}

int32_t PlatformSoundMixer::CountActiveVoices() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  int32_t n = 0;
  for (size_t c = static_cast<size_t>(m_impl->players); c < m_impl->channels.size(); ++c) {
    if (m_impl->channels[c].frames) ++n;
  }
  return n;
}

void PlatformSoundMixer::StopAllVoices() { m_impl->StopKind(false); }

void PlatformSoundMixer::StopAllPlayers() { m_impl->StopKind(true); }

PlatformSoundChannel* PlatformSoundMixer::GetChannel(int32_t number) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  if (!m_impl->open || number < 0 || number >= static_cast<int32_t>(m_impl->handles.size())) return nullptr;
  return &m_impl->handles[static_cast<size_t>(number)];
}

// Close leaves this count in place, so it describes the last successful Open, or is 0 before one.
int32_t PlatformSoundMixer::GetPlayerCount() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->players;
}

int32_t PlatformSoundMixer::GetVoiceCount() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->voices;
}

// ---- channels

void PlatformSoundChannel::Stop() {
  std::lock_guard<std::mutex> lock(m_mixer->m_impl->mutex);
  m_mixer->m_impl->channels[static_cast<size_t>(m_index)] = Voice();
}

void PlatformSoundChannel::Pause() {
  std::lock_guard<std::mutex> lock(m_mixer->m_impl->mutex);
  Voice& voice = m_mixer->m_impl->channels[static_cast<size_t>(m_index)];
  if (voice.frames) voice.paused = true;
}

void PlatformSoundChannel::Resume() {
  std::lock_guard<std::mutex> lock(m_mixer->m_impl->mutex);
  Voice& voice = m_mixer->m_impl->channels[static_cast<size_t>(m_index)];
  if (voice.frames) voice.paused = false;
}

// True for a paused channel as well; a sample that ran out has been freed by Mix and gives false.
bool PlatformSoundChannel::IsPlaying() const {
  std::lock_guard<std::mutex> lock(m_mixer->m_impl->mutex);
  return m_mixer->m_impl->channels[static_cast<size_t>(m_index)].frames != nullptr;
}

bool PlatformSoundChannel::IsPaused() const {
  std::lock_guard<std::mutex> lock(m_mixer->m_impl->mutex);
  return m_mixer->m_impl->channels[static_cast<size_t>(m_index)].paused;
}
