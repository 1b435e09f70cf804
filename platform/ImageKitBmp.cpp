// Windows bitmaps: the DIB is handed over as the file holds it, at the file's depth,
// turned bottom-up when stored top-down and expanded when run-length encoded.
#include <cstring>

#include "platform/ImageKitReaders.h"

namespace {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3 };

// Header sizes we know: core, info, and the info headers with masks (V2, V3, V4, V5).
const uint32_t kHeaderSizes[] = {12, 40, 52, 56, 108, 124};
const uint16_t kDepths[] = {1, 4, 8, 24, 32};

template <typename T, size_t N>
bool Contains(const T (&table)[N], T value) {
  for (T entry : table) {
    if (entry == value) return true;
  }
  return false;
}

void SetPixel(CDecodedImage* out, int32_t bottomRow, int32_t x, uint8_t value) {
  if (x >= out->width) return;  // in the row's padding
  size_t stride = ImageKitStride(out->width, out->bitsPerPixel);
  uint8_t* row = out->bits.data() + static_cast<size_t>(bottomRow) * stride;
  if (out->bitsPerPixel == 8) {
    row[x] = value;
  } else {
    uint8_t& byte = row[x / 2];
    byte = (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F))
                   : static_cast<uint8_t>((byte & 0x0F) | (value << 4));
  }
}

// RLE8 and RLE4. Rows count from the bottom, as stored. Some encoders run on into the
// row's padding, which is dropped; a run past the padded row or the picture is an error.
// The data must end with the end-of-bitmap code.
bool DecodeRle(CImageReader& in, CDecodedImage* out) {
  const bool four = out->bitsPerPixel == 4;
  const int64_t rowEnd = static_cast<int64_t>(ImageKitStride(out->width, out->bitsPerPixel)) * (four ? 2 : 1);
  int32_t x = 0;
  int32_t y = 0;
  for (;;) {
    const uint8_t* pair = in.Take(2);
    if (!pair) return false;
    uint32_t count = pair[0];
    uint8_t code = pair[1];
    if (count > 0) {
      if (y >= out->height || x + static_cast<int64_t>(count) > rowEnd) return false;
      for (uint32_t i = 0; i < count; ++i) {
        uint8_t value = four ? ((i & 1) ? (code & 0x0F) : (code >> 4)) : code;
        SetPixel(out, y, x++, value);
      }
      continue;
    }
    if (code == 0) {  // end of line
      x = 0;
      ++y;
      if (y > out->height) return false;
    } else if (code == 1) {  // end of bitmap
      return true;
    } else if (code == 2) {  // delta
      const uint8_t* delta = in.Take(2);
      if (!delta) return false;
      x += delta[0];
      y += delta[1];
      if (x > rowEnd || y > out->height) return false;
    } else {  // absolute run, padded to a 16-bit boundary
      count = code;
      if (y >= out->height || x + static_cast<int64_t>(count) > rowEnd) return false;
      size_t bytes = four ? (count + 1) / 2 : count;
      const uint8_t* run = in.Take(bytes + (bytes & 1));
      if (!run) return false;
      for (uint32_t i = 0; i < count; ++i) {
        uint8_t value = four ? ((i & 1) ? (run[i / 2] & 0x0F) : (run[i / 2] >> 4)) : run[i];
        SetPixel(out, y, x++, value);
      }
    }
  }
}

}  // namespace

bool ImageKitIsBmp(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

bool ImageKitDecodeBmp(const uint8_t* data, size_t size, CDecodedImage* out) {
  CImageReader in(data, size);
  in.Take(2);  // "BM"
  in.U32();    // file size: often wrong, not needed
  in.U32();    // reserved
  uint32_t dataOffset = in.U32();
  uint32_t headerSize = in.U32();
  if (in.Failed() || !Contains(kHeaderSizes, headerSize)) return false;

  const bool core = headerSize == 12;
  int64_t width = 0;
  int64_t height = 0;
  uint16_t planes = 0;
  uint16_t depth = 0;
  uint32_t compression = kBiRgb;
  uint32_t coloursUsed = 0;
  uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  if (core) {
    width = in.U16();
    height = in.U16();
    planes = in.U16();
    depth = in.U16();
  } else {
    width = static_cast<int32_t>(in.U32());
    height = static_cast<int32_t>(in.U32());
    planes = in.U16();
    depth = in.U16();
    compression = in.U32();
    in.U32();  // image size: may be zero for uncompressed pictures
    in.U32();  // resolution
    in.U32();
    coloursUsed = in.U32();
    in.U32();  // important colours
    if (compression == kBiBitfields) {
      // The masks close a 40-byte header and open the larger ones.
      for (uint32_t& mask : masks) mask = in.U32();
    }
  }
  if (in.Failed() || planes != 1 || !Contains(kDepths, depth)) return false;

  bool topDown = height < 0;
  if (topDown) height = -height;
  if (!ImageKitSizeAllowed(width, height)) return false;
  switch (compression) {
    case kBiRgb:
      break;
    case kBiRle8:
      if (depth != 8 || topDown) return false;
      break;
    case kBiRle4:
      if (depth != 4 || topDown) return false;
      break;
    case kBiBitfields:
      // Only the layout a plain 32-bit DIB has; the alpha mask, if any, is left alone.
      if (depth != 32 || masks[0] != 0x00FF0000 || masks[1] != 0x0000FF00 || masks[2] != 0x000000FF) return false;
      break;
    default:
      return false;
  }

  // The colour table follows the header (and the masks after a 40-byte header).
  size_t tableStart = 14 + static_cast<size_t>(headerSize);
  if (compression == kBiBitfields && headerSize == 40) tableStart += 12;
  in.Seek(tableStart);
  size_t tableEnd = tableStart;
  uint32_t colourCount = 0;
  const uint8_t* table = nullptr;
  const size_t entrySize = core ? 3 : 4;
  if (depth <= 8) {
    uint32_t most = 1u << depth;
    if (coloursUsed > 256) return false;
    colourCount = (coloursUsed == 0 || coloursUsed > most) ? most : coloursUsed;
    table = in.Take(colourCount * entrySize);
    if (!table) return false;
    tableEnd = in.Position();
  }
  size_t pixelStart = dataOffset != 0 ? dataOffset : tableEnd;
  if (pixelStart < tableEnd || pixelStart > size) return false;

  uint64_t stride = ImageKitStride(static_cast<int32_t>(width), depth);
  if (compression == kBiRgb || compression == kBiBitfields) {
    if (stride * static_cast<uint64_t>(height) > size - pixelStart) return false;
  }
  if (!ImageKitBegin(out, depth, width, height)) return false;
  out->colourCount = colourCount;
  for (uint32_t i = 0; i < colourCount; ++i) {
    const uint8_t* entry = table + i * entrySize;
    ImageKitSetColour(out, i, entry[2], entry[1], entry[0]);
  }

  in.Seek(pixelStart);
  if (compression == kBiRle8 || compression == kBiRle4) return DecodeRle(in, out);
  for (int32_t row = 0; row < out->height; ++row) {
    const uint8_t* source = in.Take(stride);
    if (!source) return false;
    // Stored rows run bottom-up unless the height was negative.
    int32_t fromTop = topDown ? row : out->height - 1 - row;
    std::memcpy(ImageKitRow(out, fromTop), source, stride);
  }
  return true;
}
