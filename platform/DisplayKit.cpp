/*
 * Provides displays whose pixels live in ordinary memory and writes 16-bit pixels out as PNG
 * files. PlatformCreateDisplay packs its arguments into one structure and hands it to the kit in
 * g_kit, which is the plain memory kit unless PlatformSetDisplayKit has put another in its place.
 * The test kit hands out displays that report back to it, so it can count calls and refuse a
 * display or a frame. A frame goes through BeginFrame, GetBackBuffer and Swap in that order, and
 * m_frameBegun ties the three together.
 */
#include "platform/DisplayKit.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

namespace {

class CMemoryDisplayKit : public PlatformDisplayKit {
 public:
  PlatformDisplay* Create(CWnd* /*window*/, const PlatformDisplayParameters& parameters) override {
    PlatformMemoryDisplay* display = new (std::nothrow) PlatformMemoryDisplay;
    if (display && !display->Make(parameters.width, parameters.height)) {
      delete display;
      display = nullptr;
    }
    return display;
  }
};

CMemoryDisplayKit g_memoryKit;
PlatformDisplayKit* g_kit = &g_memoryKit;

bool SideFits(int32_t side) { return side > 0 && side <= PlatformMemoryDisplay::kMaxSide; }

}  // namespace

bool PlatformMemoryDisplay::Make(int32_t width, int32_t height) {
  if (!SideFits(width) || !SideFits(height)) return false;
  // The range test has already run on the requested sides, so a width of 0 is refused, not raised
  // to kMinWidth.
  m_width = std::max(width, kMinWidth);
  m_height = std::max(height, kMinHeight);
  m_pitch = m_width;
  return Allocate();
}

// Keeps the exact sides, without the minimums of Make. The pitch counts pixels: width 100 with
// pitch 128 leaves 28 unused pixels after each row.
bool PlatformMemoryDisplay::MakeShaped(int32_t width, int32_t height, int32_t pitch) {
  if (!SideFits(width) || !SideFits(height) || pitch < width || pitch > kMaxSide) return false;
  m_width = width;
  m_height = height;
  m_pitch = pitch;
  return Allocate();
}

PlatformMemoryDisplay::~PlatformMemoryDisplay() { delete[] m_pixels; }

bool PlatformMemoryDisplay::Allocate() {
  // Surfaces handed out earlier point into the block freed here. If the new allocation fails,
  // m_pixels becomes null, which the destructor can still delete.
  delete[] m_pixels;
  m_pixels = new (std::nothrow) uint16_t[static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height)]();
  return m_pixels != nullptr;
}

bool PlatformMemoryDisplay::BeginFrame() {
  m_frameBegun = true;
  return true;
}

PlatformDisplaySurface PlatformMemoryDisplay::GetBackBuffer() const {
  PlatformDisplaySurface surface;
  // Outside a frame the caller gets the surface as default-constructed, without the pixel pointer.
  if (!m_frameBegun) return surface;
  surface.pixels = m_pixels;
  surface.pitch = m_pitch;
  surface.width = m_width;
  surface.height = m_height;
  return surface;
}

bool PlatformMemoryDisplay::Swap(uint32_t /*flags*/) {
  // Nothing is shown in this system; the frame only ends.
  if (!m_frameBegun) return false;
  m_frameBegun = false;
  return true;
}

class PlatformTestDisplayKit::CTestDisplay : public PlatformMemoryDisplay {
 public:
  explicit CTestDisplay(PlatformTestDisplayKit* kit) : m_kit(kit) {}
  ~CTestDisplay() override {
    ++m_kit->m_destroys;
    // After two creations m_display names the newer display, so destroying the older one must
    // leave it alone.
    if (m_kit->m_display == this) m_kit->m_display = nullptr;
  }
  bool BeginFrame() override {
    // Counted before the refusal, so refused frames are included.
    ++m_kit->m_frames;
    if (m_kit->m_refuseFrame) return false;
    return PlatformMemoryDisplay::BeginFrame();
  }
  bool Swap(uint32_t flags) override {
    ++m_kit->m_swaps;
    return PlatformMemoryDisplay::Swap(flags);
  }

 private:
  PlatformTestDisplayKit* m_kit;
};

PlatformTestDisplayKit::PlatformTestDisplayKit() = default;

PlatformTestDisplayKit::~PlatformTestDisplayKit() {
  // A display that outlives the kit must not report to it.
  if (g_kit == this) g_kit = &g_memoryKit;
}

PlatformDisplay* PlatformTestDisplayKit::Create(CWnd* window, const PlatformDisplayParameters& parameters) {
  ++m_creates;
  m_lastWindow = window;
  m_lastParameters = parameters;
  if (m_refuseCreate) return nullptr;
  CTestDisplay* display = new (std::nothrow) CTestDisplay(this);
  if (!display) return nullptr;
  // A positive m_surfaceWidth overrides the requested size, which m_lastParameters still records.
  const bool made = m_surfaceWidth > 0 ? display->MakeShaped(m_surfaceWidth, m_surfaceHeight, m_surfacePitch)
                                       : display->Make(parameters.width, parameters.height);
  if (!made) {
    // The destructor runs here too, so a failed creation also raises m_destroys.
    delete display;
    return nullptr;
  }
  m_display = display;
  return display;
}

PlatformDisplay* PlatformCreateDisplay(CWnd* window, int32_t width, int32_t height, int32_t orientation,
                                       int32_t swapEffect) {
  PlatformDisplayParameters parameters;
  parameters.width = width;
  parameters.height = height;
  parameters.orientation = orientation;
  parameters.swapEffect = swapEffect;
  return g_kit->Create(window, parameters);
}

void PlatformDestroyDisplay(PlatformDisplay* display) { delete display; }

void PlatformSetDisplayKit(PlatformDisplayKit* kit) { g_kit = kit ? kit : &g_memoryKit; }

namespace {

// libpng requires that an error handler never returns; this jumps back to the setjmp in WritePng.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// The rows as 8-bit RGB, each channel widened to fill its byte.
std::vector<png_byte> RgbRows(const uint16_t* pixels, int32_t pitch, int32_t width, int32_t height) {
  std::vector<png_byte> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  png_byte* out = rows.data();
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int32_t x = 0; x < width; ++x) {
      // Red is the top five bits, green the middle six, blue the low five. For 0x8410 they are 16,
      // 32 and 16, which become 131, 129 and 131; full channels give exactly 255.
      const uint32_t c = row[x];
      *out++ = static_cast<png_byte>(((c >> 11) & 31) * 255 / 31);
      *out++ = static_cast<png_byte>(((c >> 5) & 63) * 255 / 63);
      *out++ = static_cast<png_byte>((c & 31) * 255 / 31);
    }
  }
  return rows;
}

bool WritePng(FILE* file, const std::vector<png_byte>& rgb, int32_t width, int32_t height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb.data()) + static_cast<size_t>(y) * width * 3;
  }
  // Becomes true only after the last writing call. An error in any of them jumps back to the
  // setjmp, skips the block and reaches the cleanup with false.
  bool ok = false;
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return ok;
}

}  // namespace

bool PlatformSavePng565(const char* path, const uint16_t* pixels, int32_t pitch, int32_t width, int32_t height) {
  if (!path || !pixels || width <= 0 || height <= 0 || pitch < width) return false;
  const std::vector<png_byte> rgb = RgbRows(pixels, pitch, width, height);
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = WritePng(file, rgb, width, height);
  // Closing flushes buffered data and can fail by itself, so its result counts. It is a separate
  // statement so that the file is closed even when writing failed.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}
