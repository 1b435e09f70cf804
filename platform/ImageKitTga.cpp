// Truevision pictures. They carry no signature, so the header is checked strictly
// before anything is believed.
#include <cstring>

#include "platform/ImageKitReaders.h"

namespace {

// When set, the first stored row is the top one; when clear, rows are stored from the bottom up.
constexpr uint8_t kTopLeft = 0x20;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kInterleave = 0xC0;

enum class ETgaKind { ColourMapped, TrueColour, Grey };

struct CTgaType {
  uint8_t type;
  ETgaKind kind;
  bool runLength;
};

// A type byte that is not listed, such as 0, makes the reader refuse the file.
const CTgaType kTypes[] = {
    {1, ETgaKind::ColourMapped, false}, {2, ETgaKind::TrueColour, false}, {3, ETgaKind::Grey, false},
    {9, ETgaKind::ColourMapped, true},  {10, ETgaKind::TrueColour, true}, {11, ETgaKind::Grey, true},
};

bool ValidMapEntrySize(uint8_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// A colour-map entry, B, G, R as stored (15/16-bit entries are x RRRRR GGGGG BBBBB).
void SetMapColour(CDecodedImage* out, uint32_t index, const uint8_t* entry, uint8_t bits) {
  if (bits == 15 || bits == 16) {
    uint32_t v = entry[0] | (entry[1] << 8);
    // Repeats the top bits in the low ones so the full range is reached: 31 gives 248 | 7 = 255,
    // 16 gives 128 | 4 = 132.
    auto widen = [](uint32_t five) { return static_cast<uint8_t>((five << 3) | (five >> 2)); };
    ImageKitSetColour(out, index, widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
  } else {
    ImageKitSetColour(out, index, entry[2], entry[1], entry[0]);
  }
}

}  // namespace

// Validates the whole header before touching out, then copies pixels packet by packet; a failure
// in the pixel loop leaves out partly filled.
bool ImageKitDecodeTga(const uint8_t* data, size_t size, CDecodedImage* out) {
  CImageReader in(data, size);
  uint8_t idLength = in.U8();
  uint8_t mapType = in.U8();
  uint8_t imageType = in.U8();
  uint32_t mapFirst = in.U16();
  uint32_t mapLength = in.U16();
  uint8_t mapEntryBits = in.U8();
  in.U16();  // origin on screen
  in.U16();
  int64_t width = in.U16();
  int64_t height = in.U16();
  uint8_t pixelBits = in.U8();
  uint8_t descriptor = in.U8();
  // The reader's failure flag is sticky, so this one test covers all the header reads above.
  if (in.Failed() || mapType > 1) return false;

  const CTgaType* type = nullptr;
  for (const CTgaType& candidate : kTypes) {
    if (candidate.type == imageType) type = &candidate;
  }
  if (!type || (descriptor & (kInterleave | kRightToLeft)) != 0) return false;
  if (!ImageKitSizeAllowed(width, height)) return false;
  // Checked for every kind, since a true-colour or grey file may also carry a map that has to be
  // skipped by its exact size.
  if (mapType == 1 && (mapLength == 0 || !ValidMapEntrySize(mapEntryBits))) return false;

  int32_t bitsPerPixel = 0;
  switch (type->kind) {
    case ETgaKind::ColourMapped:
      // Pixels are 8-bit indices, so the map must end within 256 entries; two 16-bit values cannot
      // overflow the sum.
      if (mapType != 1 || pixelBits != 8 || mapFirst + mapLength > 256) return false;
      bitsPerPixel = 8;
      break;
    case ETgaKind::TrueColour:
      if (pixelBits != 24 && pixelBits != 32) return false;
      bitsPerPixel = pixelBits;
      break;
    case ETgaKind::Grey:
      if (pixelBits != 8) return false;
      bitsPerPixel = 8;
      break;
  }

  in.Take(idLength);
  const size_t entryBytes = (mapEntryBits + 7) / 8;
  // Taking the map even when its colours go unused leaves the reader at the first pixel.
  const uint8_t* map = mapType == 1 ? in.Take(static_cast<size_t>(mapLength) * entryBytes) : nullptr;
  if (in.Failed()) return false;

  const size_t pixelBytes = static_cast<size_t>(pixelBits / 8);
  const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // Uncompressed data must all be there; a packet of 1 + pixelBytes gives at most 128 pixels.
  uint64_t least = type->runLength ? (pixelCount + 127) / 128 * (1 + pixelBytes) : pixelCount * pixelBytes;
  // Refuses short data before the picture is set up. 300 run-length pixels of 24 bits need at
  // least 3 packets of 4 bytes, 12 in all; uncompressed they need 900.
  if (least > in.Left()) return false;

  if (!ImageKitBegin(out, bitsPerPixel, width, height)) return false;
  if (type->kind == ETgaKind::ColourMapped) {
    for (uint32_t i = 0; i < mapLength; ++i) SetMapColour(out, mapFirst + i, map + i * entryBytes, mapEntryBits);
    // Counts the entries below mapFirst too: first 16 and length 16 give 32.
    out->colourCount = mapFirst + mapLength;
  } else if (type->kind == ETgaKind::Grey) {
    ImageKitSetGreyRamp(out);
  }

  const bool topDown = (descriptor & kTopLeft) != 0;
  const int32_t w = out->width;
  uint8_t* row = nullptr;
  // Starting at a row's end makes the first pixel open row 0.
  int32_t x = w;
  int32_t y = -1;
  // Packets may run on from one row into the next, never past the picture.
  uint64_t left = pixelCount;
  while (left > 0) {
    uint32_t count = 1;
    bool repeat = false;
    if (type->runLength) {
      uint8_t packet = in.U8();
      // 0x83 is one value repeated 4 times; 0x03 is followed by 4 separate values.
      count = (packet & 0x7F) + 1u;
      repeat = (packet & 0x80) != 0;
    } else {
      count = static_cast<uint32_t>(left > 0x10000 ? 0x10000 : left);
    }
    // Keeps y below the height in the copy loop.
    if (count > left) return false;
    const uint8_t* value = repeat ? in.Take(pixelBytes) : in.Take(pixelBytes * count);
    if (!value) return false;
    for (uint32_t i = 0; i < count; ++i) {
      if (x == w) {
        ++y;
        row = ImageKitRow(out, topDown ? y : out->height - 1 - y);
        x = 0;
      }
      std::memcpy(row + static_cast<size_t>(x) * pixelBytes, repeat ? value : value + i * pixelBytes, pixelBytes);
      ++x;
    }
    left -= count;
  }
  return true;
}
