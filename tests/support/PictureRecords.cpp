/*
 * Builds picture records as byte vectors, one function per layout. Header allocates the whole
 * record zeroed and fills the first 8 bytes, and each builder then writes its picture area and
 * table in place at computed offsets. NoiseRecordBytes draws colours and indices from one seeded
 * generator and hands them to the PAL or block builder, so equal arguments give equal bytes.
 */
#include "support/PictureRecords.h"

#include <random>

namespace {

// Low byte first; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  (*bytes)[at] = static_cast<uint8_t>(value);
  (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::vector<uint8_t> Header(uint8_t encoding, int32_t width, int32_t height, uint32_t count, size_t size) {
  // The zero fill matters later: the padding byte is never written, and the mask builder only sets
  // bits.
  std::vector<uint8_t> bytes(size, 0);
  bytes[0] = encoding;
  bytes[1] = 0;
  Put16(&bytes, 2, static_cast<uint32_t>(width));
  Put16(&bytes, 4, static_cast<uint32_t>(height));
  Put16(&bytes, 6, count);
  return bytes;
}

}  // namespace

std::vector<uint8_t> PalRecordBytes(int32_t width, int32_t height,
                                    const std::function<uint8_t(int32_t, int32_t)>& index,
                                    const std::vector<uint16_t>& colours) {
  const size_t n = static_cast<size_t>(width) * height;
  // The table starts at an even offset. A 3 x 3 picture has n = 9, so the table is at 8 + 9 + 1 =
  // 18.
  const size_t table = 8 + n + (n & 1);
  std::vector<uint8_t> bytes =
      Header(0, width, height, static_cast<uint32_t>(colours.size()), table + 2 * colours.size());
  for (int32_t v = 0; v < height; ++v) {
    for (int32_t u = 0; u < width; ++u) bytes[8 + static_cast<size_t>(v) * width + u] = index(u, v);
  }
  for (size_t i = 0; i < colours.size(); ++i) Put16(&bytes, table + 2 * i, colours[i]);
  return bytes;
}

std::vector<uint8_t> BlockRecordBytes(uint8_t encoding, int32_t width, int32_t height,
                                      const std::function<uint32_t(int32_t, int32_t)>& code,
                                      const std::vector<ColourQuad>& codebook) {
  // One code covers 2 x 2 texels, and an odd last column or row gets none: width 5 gives 2 blocks
  // across.
  const size_t codes = static_cast<size_t>(width / 2) * (height / 2);
  const size_t n = encoding == 2 ? 2 * codes : codes;
  const size_t table = 8 + n + (n & 1);
  std::vector<uint8_t> bytes =
      Header(encoding, width, height, static_cast<uint32_t>(codebook.size()), table + 8 * codebook.size());
  for (int32_t by = 0; by < height / 2; ++by) {
    for (int32_t bx = 0; bx < width / 2; ++bx) {
      const size_t k = static_cast<size_t>(by) * (width / 2) + bx;
      if (encoding == 2) {
        Put16(&bytes, 8 + 2 * k, code(bx, by));
      } else {
        // Only the low 8 bits of the code are kept here.
        bytes[8 + k] = static_cast<uint8_t>(code(bx, by));
      }
    }
  }
  for (size_t e = 0; e < codebook.size(); ++e) {
    for (size_t c = 0; c < 4; ++c) Put16(&bytes, table + 8 * e + 2 * c, codebook[e][c]);
  }
  return bytes;
}

std::vector<uint8_t> MaskRecordBytes(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& bit) {
  // Rows fill whole 32-bit words, so a width of 33 takes 2 words, or 8 bytes, per row.
  const size_t words = static_cast<size_t>((width + 31) / 32);
  std::vector<uint8_t> bytes = Header(3, width, height, 0, 8 + 4 * words * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The lowest bit of a byte is its leftmost pixel: x = 35 in row 0 sets bit 3 of byte 8 + 4 *
      // 1 + 0 = 12.
      if (bit(x, y)) bytes[8 + 4 * (words * y + x / 32) + (x % 32) / 8] |= static_cast<uint8_t>(1u << (x % 8));
    }
  }
  return bytes;
}

std::vector<uint8_t> NoiseRecordBytes(uint8_t encoding, int32_t width, int32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  // The remainder by 0xFFFF stops at 0xFFFE, so 0xFFFF comes from the first branch alone and keeps
  // its share of one in five.
  auto colour = [&]() { return random() % 5 == 0 ? uint16_t{0xFFFF} : static_cast<uint16_t>(random() % 0xFFFF); };
  if (encoding == 0) {
    std::vector<uint16_t> colours(256);
    for (uint16_t& c : colours) c = colour();
    return PalRecordBytes(
        width, height, [&](int32_t, int32_t) { return static_cast<uint8_t>(random()); }, colours);
  }
  std::vector<ColourQuad> codebook(encoding == 1 ? 256 : 1024);
  // A braced list is evaluated left to right, which fixes the order of the draws for a given seed.
  for (ColourQuad& entry : codebook) entry = {colour(), colour(), colour(), colour()};
  const uint32_t entries = static_cast<uint32_t>(codebook.size());
  return BlockRecordBytes(
      encoding, width, height, [&](int32_t, int32_t) { return random() % entries; }, codebook);
}
