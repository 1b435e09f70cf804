// PC Paintbrush pictures, run-length encoded, in the layouts that map onto a DIB.
#include <vector>

#include "platform/ImageKitReaders.h"

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kTableSize = 1 + 256 * 3;  // marker 12, then R, G, B
constexpr uint8_t kTableMarker = 12;

enum class EPcxColours { EndTable, Header, None };

struct CPcxLayout {
  uint8_t bitsPerPlane;
  uint8_t planes;
  int32_t bitsPerPixel;  // of the result
  EPcxColours colours;
};

// Combinations of depth and planes not listed here are refused. One-bit planes are widened to a
// byte per pixel, so a 16-colour picture also comes out at 8 bits.
const CPcxLayout kLayouts[] = {
    {8, 1, 8, EPcxColours::EndTable},
    {8, 3, 24, EPcxColours::None},
    {1, 1, 8, EPcxColours::Header},
    {1, 4, 8, EPcxColours::Header},
};

const uint8_t kVersions[] = {0, 2, 3, 5};

bool KnownVersion(uint8_t version) {
  for (uint8_t known : kVersions) {
    if (known == version) return true;
  }
  return false;
}

// One scan line (every plane) from the run-length data; a run may not pass its end.
bool ReadScanLine(CImageReader& in, uint8_t* line, size_t length) {
  size_t filled = 0;
  while (filled < length) {
    const uint8_t* p = in.Take(1);
    if (!p) return false;
    size_t count = 1;
    uint8_t value = p[0];
    // Two set top bits mark a run with its length in the low six: C5 07 gives five bytes of 07. A
    // literal of C0 or above must itself be written as a run, such as C1 C5. A run of length zero
    // stores nothing but still uses up two bytes, so the loop ends even on a stream of them.
    if ((value & 0xC0) == 0xC0) {
      count = value & 0x3F;
      p = in.Take(1);
      if (!p) return false;
      value = p[0];
    }
    if (count > length - filled) return false;
    for (size_t i = 0; i < count; ++i) line[filled++] = value;
  }
  return true;
}

}  // namespace

bool ImageKitIsPcx(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0x0A && KnownVersion(data[1]) && data[2] == 1;
}

bool ImageKitDecodePcx(const uint8_t* data, size_t size, CDecodedImage* out) {
  CImageReader in(data, size);
  in.Take(3);  // maker, version, encoding
  uint8_t bitsPerPlane = in.U8();
  int64_t xMin = in.U16();
  int64_t yMin = in.U16();
  int64_t xMax = in.U16();
  int64_t yMax = in.U16();
  // Skips the resolution fields; the seek to 65 likewise steps over the byte between the colours
  // and the plane count.
  in.Seek(16);
  const uint8_t* headerColours = in.Take(48);
  in.Seek(65);
  uint8_t planes = in.U8();
  uint32_t bytesPerLine = in.U16();
  // One check covers all the reads above. The size test also keeps the subtractions of kHeaderSize
  // below from wrapping.
  if (in.Failed() || size < kHeaderSize) return false;

  const CPcxLayout* layout = nullptr;
  for (const CPcxLayout& candidate : kLayouts) {
    if (candidate.bitsPerPlane == bitsPerPlane && candidate.planes == planes) layout = &candidate;
  }
  if (!layout) return false;
  // The edges are inclusive: 0 to 319 is 320 pixels. A maximum below the minimum gives a size
  // under 1, which is refused.
  int64_t width = xMax - xMin + 1;
  int64_t height = yMax - yMin + 1;
  if (!ImageKitSizeAllowed(width, height)) return false;
  // Each plane must hold a full row, or the unpacking below would read past it: 10 pixels at 1 bit
  // need (10 + 7) / 8 = 2 bytes.
  if (bytesPerLine == 0 || bytesPerLine < (static_cast<uint64_t>(width) * bitsPerPlane + 7) / 8) return false;

  size_t pixelEnd = size;
  if (layout->colours == EPcxColours::EndTable) {
    if (size < kHeaderSize + kTableSize || data[size - kTableSize] != kTableMarker) return false;
    pixelEnd = size - kTableSize;
  }
  // Two bytes give at most 63 decoded ones: refuse sizes the data cannot hold.
  uint64_t lineLength = static_cast<uint64_t>(bytesPerLine) * planes;
  uint64_t available = pixelEnd - kHeaderSize;
  // Done before allocation, so a tiny file cannot claim a huge picture. The factor 32 is 63 / 2
  // rounded up: 64000 decoded bytes need at least 2000 stored ones.
  if (lineLength * static_cast<uint64_t>(height) > available * 32) return false;

  if (!ImageKitBegin(out, layout->bitsPerPixel, width, height)) return false;
  if (layout->colours == EPcxColours::EndTable) {
    const uint8_t* table = data + size - kTableSize + 1;
    for (uint32_t i = 0; i < 256; ++i) ImageKitSetColour(out, i, table[i * 3], table[i * 3 + 1], table[i * 3 + 2]);
    out->colourCount = 256;
  } else if (layout->colours == EPcxColours::Header) {
    // One plane gives 2 colours and four give 16, which use exactly the 48 header bytes.
    uint32_t count = 1u << planes;
    for (uint32_t i = 0; i < count; ++i) {
      ImageKitSetColour(out, i, headerColours[i * 3], headerColours[i * 3 + 1], headerColours[i * 3 + 2]);
    }
    out->colourCount = count;
  }

  // The reader stops at pixelEnd, so runs cannot eat into the colour table at the end.
  CImageReader pixels(data + kHeaderSize, pixelEnd - kHeaderSize);
  std::vector<uint8_t> line(static_cast<size_t>(lineLength));
  for (int32_t y = 0; y < out->height; ++y) {
    if (!ReadScanLine(pixels, line.data(), line.size())) return false;
    uint8_t* row = ImageKitRow(out, y);
    // The line holds its planes one after another, each bytesPerLine long; bytes beyond the width
    // are padding and are ignored.
    const uint8_t* plane = line.data();
    for (int32_t x = 0; x < out->width; ++x) {
      if (layout->bitsPerPixel == 24) {
        // The planes come as red, green, blue, while the DIB wants blue first.
        row[x * 3 + 0] = plane[2 * bytesPerLine + x];
        row[x * 3 + 1] = plane[bytesPerLine + x];
        row[x * 3 + 2] = plane[x];
      } else if (bitsPerPlane == 8) {
        row[x] = plane[x];
      } else {
        uint8_t index = 0;
        for (uint32_t p = 0; p < planes; ++p) {
          // The leftmost pixel is the top bit: x 10 is byte 1, shifted by 5. Plane p supplies bit
          // p of the index, so a pixel set in planes 0 and 2 gets index 5.
          index |= static_cast<uint8_t>(((plane[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p);
        }
        row[x] = index;
      }
    }
  }
  return true;
}
