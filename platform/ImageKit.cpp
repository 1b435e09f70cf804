/*
 * Tells a picture's format from its content and hands the bytes to the matching reader, with TGA
 * tried when no signature fits. The rest is what the readers share: size limits, allocation, row
 * addressing, the colour table and a bounds-checked byte reader. A reader calls ImageKitBegin
 * before it stores rows or colours, since that call clears the picture and sizes its buffer. Both
 * entry points leave the picture empty on failure, so a reader may stop halfway without cleaning
 * up.
 */
#include "platform/ImageKit.h"

#include <cstring>

#include "platform/Files.h"
#include "platform/ImageKitReaders.h"

namespace {

struct CImageFormat {
  bool (*recognise)(const uint8_t* data, size_t size);
  bool (*decode)(const uint8_t* data, size_t size, CDecodedImage* out);
};

// Tried in order; the first recogniser to accept the bytes settles the format.
const CImageFormat kFormats[] = {
    {ImageKitIsGif, ImageKitDecodeGif}, {ImageKitIsPng, ImageKitDecodePng},
    {ImageKitIsJpeg, ImageKitDecodeJpeg}, {ImageKitIsBmp, ImageKitDecodeBmp},
    {ImageKitIsPcx, ImageKitDecodePcx},
};

void Clear(CDecodedImage* out) {
  out->bitsPerPixel = 0;
  out->width = 0;
  out->height = 0;
  out->colourCount = 0;
  std::memset(out->colours, 0, sizeof(out->colours));
  // Give the memory back, not just the size.
  std::vector<uint8_t>().swap(out->bits);
}

}  // namespace

uint32_t ImageKitStride(int32_t width, int32_t bitsPerPixel) {
  // Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words or 16 bytes. The
  // 64-bit product keeps wide rows from overflowing.
  uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel);
  return static_cast<uint32_t>((bits + 31) / 32 * 4);
}

bool ImageKitSizeAllowed(int64_t width, int64_t height) {
  // The sides are checked before the product, because two negative sides would multiply to a
  // positive area.
  if (width < 1 || height < 1 || width > kImageMaxSide || height > kImageMaxSide) return false;
  return width * height <= kImageMaxPixels;
}

bool ImageKitBegin(CDecodedImage* out, int32_t bitsPerPixel, int64_t width, int64_t height) {
  if (!ImageKitSizeAllowed(width, height)) return false;
  Clear(out);
  out->bitsPerPixel = bitsPerPixel;
  out->width = static_cast<int32_t>(width);
  out->height = static_cast<int32_t>(height);
  out->bits.assign(static_cast<size_t>(ImageKitStride(out->width, bitsPerPixel)) * static_cast<size_t>(height), 0);
  return true;
}

// Here y counts from the top while storage runs bottom-up: with height 3, y 0 is stored row 2. The
// caller keeps y within 0 to height - 1.
uint8_t* ImageKitRow(CDecodedImage* out, int32_t y) {
  size_t stride = ImageKitStride(out->width, out->bitsPerPixel);
  return out->bits.data() + static_cast<size_t>(out->height - 1 - y) * stride;
}

void ImageKitSetColour(CDecodedImage* out, uint32_t index, uint8_t r, uint8_t g, uint8_t b) {
  if (index >= 256) return;
  uint8_t* entry = out->colours + index * 4;
  entry[0] = b;
  entry[1] = g;
  entry[2] = r;
  entry[3] = 0;
}

void ImageKitSetGreyRamp(CDecodedImage* out) {
  for (uint32_t i = 0; i < 256; ++i) {
    uint8_t v = static_cast<uint8_t>(i);
    ImageKitSetColour(out, i, v, v, v);
  }
  out->colourCount = 256;
}

uint8_t CImageReader::U8() {
  const uint8_t* p = Take(1);
  return p ? p[0] : 0;
}

uint16_t CImageReader::U16() {
  const uint8_t* p = Take(2);
  return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t CImageReader::U32() {
  const uint8_t* p = Take(4);
  if (!p) return 0;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

const uint8_t* CImageReader::Take(size_t count) {
  // Comparing with the bytes left avoids an overflow in position + count. A failure sticks and
  // later reads give zero, so a reader can fetch a whole header and ask Failed() once.
  if (m_failed || count > m_size - m_position) {
    m_failed = true;
    m_position = m_size;
    return nullptr;
  }
  const uint8_t* p = m_data + m_position;
  m_position += count;
  return p;
}

void CImageReader::Seek(size_t position) {
  // Seeking exactly to the end is allowed; the next Take of a byte then fails. A good seek does
  // not undo an earlier failure.
  if (position > m_size) {
    m_failed = true;
    m_position = m_size;
    return;
  }
  m_position = position;
}

bool ImageKitDecodeMemory(const uint8_t* data, size_t size, CDecodedImage* out) {
  if (!out) return false;
  Clear(out);
  if (!data) return false;
  bool decoded = false;
  bool recognised = false;
  for (const CImageFormat& format : kFormats) {
    if (format.recognise(data, size)) {
      recognised = true;
      decoded = format.decode(data, size, out);
      break;
    }
  }
  // Reached only when no signature matched; a recognised file that fails to decode is not tried as
  // TGA.
  if (!recognised) decoded = ImageKitDecodeTga(data, size, out);
  if (!decoded) Clear(out);
  return decoded;
}

bool ImageKitDecodeFile(const char* path, CDecodedImage* out) {
  if (!out) return false;
  Clear(out);
  if (!path) return false;
  size_t size = 0;
  uint8_t* data = PlatformReadWholeFile(path, &size);
  if (!data) return false;
  bool decoded = ImageKitDecodeMemory(data, size, out);
  delete[] data;
  return decoded;
}
