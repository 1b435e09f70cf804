#pragma once

// Shared by the image kit's readers; not for use outside platform/.
#include <cstddef>
#include <cstdint>

#include "platform/ImageKit.h"

// Limits that keep a lying header from asking for a huge picture.
constexpr int64_t kImageMaxSide = 16384;
constexpr int64_t kImageMaxPixels = 64 * 1024 * 1024;

// Whether a picture of this size stays within the limits.
bool ImageKitSizeAllowed(int64_t width, int64_t height);
// Bytes in one DIB row of the given width and depth.
uint32_t ImageKitStride(int32_t width, int32_t bitsPerPixel);
// Checks the size against the limits, then sets up an empty (zero) picture.
bool ImageKitBegin(CDecodedImage* out, int32_t bitsPerPixel, int64_t width, int64_t height);
// The row shown y-th from the top.
uint8_t* ImageKitRow(CDecodedImage* out, int32_t y);
void ImageKitSetGreyRamp(CDecodedImage* out);
void ImageKitSetColour(CDecodedImage* out, uint32_t index, uint8_t r, uint8_t g, uint8_t b);

// Little-endian fields of a block in memory. Reading past the end yields zeros and
// sets a sticky failure flag.
class CImageReader {
 public:
  CImageReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  // The next count bytes, or null (and failure) when fewer are left.
  const uint8_t* Take(size_t count);
  void Seek(size_t position);
  size_t Position() const { return m_position; }
  size_t Left() const { return m_size - m_position; }
  bool Failed() const { return m_failed; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
  bool m_failed = false;
};

// One reader per format. The content checks look only at the leading bytes.
bool ImageKitIsGif(const uint8_t* data, size_t size);
bool ImageKitDecodeGif(const uint8_t* data, size_t size, CDecodedImage* out);
bool ImageKitIsPng(const uint8_t* data, size_t size);
bool ImageKitDecodePng(const uint8_t* data, size_t size, CDecodedImage* out);
bool ImageKitIsJpeg(const uint8_t* data, size_t size);
bool ImageKitDecodeJpeg(const uint8_t* data, size_t size, CDecodedImage* out);
bool ImageKitIsBmp(const uint8_t* data, size_t size);
bool ImageKitDecodeBmp(const uint8_t* data, size_t size, CDecodedImage* out);
bool ImageKitIsPcx(const uint8_t* data, size_t size);
bool ImageKitDecodePcx(const uint8_t* data, size_t size, CDecodedImage* out);
// TGA has no signature: its reader checks the header strictly and comes last.
bool ImageKitDecodeTga(const uint8_t* data, size_t size, CDecodedImage* out);
