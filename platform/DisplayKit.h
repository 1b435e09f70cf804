#pragma once

#include <cstdint>

class CWnd;

// The display kit: a display made on a window, whose RGB565 back buffer a frame locks
// and a swap shows. In this system the back buffer lives in memory and is never shown.

// The back buffer of a frame: pixels from the top row, pitch pixels a row.
struct PlatformDisplaySurface {
  uint16_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// What the engine asks for; the kit may give a larger surface.
struct PlatformDisplayParameters {
  int32_t width = 0;
  int32_t height = 0;
  int32_t orientation = 0;
  int32_t swapEffect = 0;
};

class PlatformDisplay {
 public:
  virtual ~PlatformDisplay() = default;
  // False when the display cannot begin a frame; a frame already begun goes on.
  virtual bool BeginFrame() = 0;
  // The back buffer; no pixels while no frame is begun.
  virtual PlatformDisplaySurface GetBackBuffer() const = 0;
  // Ends the frame (flags 0: show it); false when no frame is begun.
  virtual bool Swap(uint32_t flags) = 0;
};

// An RGB565 back buffer in memory, at least 480 x 320 and as wide as asked beyond that;
// it is 480 pixels a row for every width up to 480.
class PlatformMemoryDisplay : public PlatformDisplay {
 public:
  static constexpr int32_t kMinWidth = 480;
  static constexpr int32_t kMinHeight = 320;
  static constexpr int32_t kMaxSide = 4096;

  PlatformMemoryDisplay() = default;
  ~PlatformMemoryDisplay() override;
  PlatformMemoryDisplay(const PlatformMemoryDisplay&) = delete;
  PlatformMemoryDisplay& operator=(const PlatformMemoryDisplay&) = delete;

  // False for a side of 0 or less or above kMaxSide, or when memory runs out.
  bool Make(int32_t width, int32_t height);
  // Exactly that size and pitch (the test backend's odd surfaces).
  bool MakeShaped(int32_t width, int32_t height, int32_t pitch);
  bool BeginFrame() override;
  PlatformDisplaySurface GetBackBuffer() const override;
  bool Swap(uint32_t flags) override;
  bool IsFrameBegun() const { return m_frameBegun; }

 private:
  bool Allocate();

  uint16_t* m_pixels = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_pitch = 0;
  bool m_frameBegun = false;
};

// Where displays are made.
class PlatformDisplayKit {
 public:
  virtual ~PlatformDisplayKit() = default;
  // Null when no display can be made. The window may be null.
  virtual PlatformDisplay* Create(CWnd* window, const PlatformDisplayParameters& parameters) = 0;
};

// The test backend: memory displays that tests can refuse, shape, count and read.
class PlatformTestDisplayKit : public PlatformDisplayKit {
 public:
  PlatformTestDisplayKit();
  ~PlatformTestDisplayKit() override;
  PlatformDisplay* Create(CWnd* window, const PlatformDisplayParameters& parameters) override;

  // What the next displays do.
  bool m_refuseCreate = false;
  bool m_refuseFrame = false;
  // A surface of its own size and pitch in place of the memory display's (0: none).
  int32_t m_surfaceWidth = 0;
  int32_t m_surfaceHeight = 0;
  int32_t m_surfacePitch = 0;

  // What happened.
  int32_t m_creates = 0;
  int32_t m_frames = 0;
  int32_t m_swaps = 0;
  int32_t m_destroys = 0;
  CWnd* m_lastWindow = nullptr;
  PlatformDisplayParameters m_lastParameters;
  // The display made last, while it lives.
  PlatformDisplay* m_display = nullptr;

 private:
  class CTestDisplay;
  friend class CTestDisplay;
};

// A display by the kit in use (the memory display unless a test set another); null when
// none can be made.
PlatformDisplay* PlatformCreateDisplay(CWnd* window, int32_t width, int32_t height, int32_t orientation,
                                       int32_t swapEffect);
void PlatformDestroyDisplay(PlatformDisplay* display);
// Null restores the memory display. Not owned.
void PlatformSetDisplayKit(PlatformDisplayKit* kit);

// Writes width x height RGB565 pixels, pitch pixels a row, as an 8-bit RGB PNG file;
// false when the file cannot be written whole.
bool PlatformSavePng565(const char* path, const uint16_t* pixels, int32_t pitch, int32_t width, int32_t height);
