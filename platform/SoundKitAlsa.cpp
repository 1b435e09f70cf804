// The sound kit's output to ALSA's "default" device.
#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/SoundKit.h"

namespace {

// The library reports to standard error by default; a missing device is not an error here.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// Output latency asked of the device, in microseconds.
constexpr unsigned int kLatencyUs = 100000;
// How long one wait for room in the device buffer may take, in milliseconds.
constexpr int kWaitMs = 50;

class AlsaSoundSink : public PlatformSoundSink {
 public:
  ~AlsaSoundSink() override { Close(); }

  bool Open(uint32_t rate) override {
    Close();
    if (rate == 0) return false;
    m_interrupted.store(false);
    m_rate = rate;
    snd_lib_error_set_handler(QuietAlsaErrors);
    // Opened without blocking, so a busy device does not stall the start-up.
    if (snd_pcm_open(&m_pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      m_pcm = nullptr;
      return false;
    }
    if (snd_pcm_set_params(m_pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1, kLatencyUs) < 0) {
      Close();
      return false;
    }
    return true;
  }

  void Write(const int16_t* samples, uint32_t count) override {
    while (m_pcm && count > 0 && !m_interrupted.load()) {
      snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, samples, count);
      if (written == -EAGAIN) {
        snd_pcm_wait(m_pcm, kWaitMs);
        continue;
      }
      if (written < 0) {
        // An underrun or a suspended device; what cannot be recovered drops the block.
        if (snd_pcm_recover(m_pcm, static_cast<int>(written), 1) < 0) {
          std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(count) * 1000000 / m_rate));
          return;
        }
        continue;
      }
      samples += written;
      count -= static_cast<uint32_t>(written);
    }
  }

  void Interrupt() override { m_interrupted.store(true); }

  void Close() override {
    if (!m_pcm) return;
    snd_pcm_drop(m_pcm);
    snd_pcm_close(m_pcm);
    m_pcm = nullptr;
  }

 private:
  snd_pcm_t* m_pcm = nullptr;
  uint32_t m_rate = 1;
  std::atomic<bool> m_interrupted{false};
};

}  // namespace

std::unique_ptr<PlatformSoundSink> PlatformNewAlsaSoundSink() { return std::make_unique<AlsaSoundSink>(); }
