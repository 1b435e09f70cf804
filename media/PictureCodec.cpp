/*
 * Converts picture records to and from decoded pictures: colour indices with a palette, 2x2 block
 * codes with a codebook, or a bitmask. A record is an 8-byte head, then the indices, codes or mask
 * words, then for PAL and VQ a colour table of RGB565 words that starts at an even offset. The
 * writers first ask the matching size method, which also decides whether the picture can be
 * stored, and the readers compare the computed layout with the given length before they touch the
 * output. ToPixels and ExpandBlocks then turn the decoded forms into plain colours.
 */
#include "media/PictureCodec.h"

#include <cstddef>

const char* const kPictureEncodingNames[kPictureEncodingCount] = {"PAL", "VQ8", "VQ16", "BIT"};

namespace {

constexpr uint32_t kMaxPalColours = 256;
constexpr uint32_t kMaxVq8Entries = 256;
constexpr uint32_t kMaxSide = 0xFFFF;
constexpr uint32_t kMaxCount = 0xFFFF;
constexpr CColour4 kBlack = {0, 0, 0, 0};

// Built from single bytes, so p needs no alignment and the result does not depend on the machine's
// byte order.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint8_t* Write16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  return p + 2;
}

struct CRecordHead {
  uint8_t encoding;
  bool masked;
  uint32_t width;
  uint32_t height;
  uint32_t count;
};

bool ReadHead(const uint8_t* record, uint32_t length, CRecordHead* head) {
  if (!record || length < kPictureHeaderSize) return false;
  head->encoding = record[0];
  // Only bit 0 of the second byte counts; the other bits are ignored on reading and written as 0
  // by WriteHead.
  head->masked = (record[1] & 1) != 0;
  head->width = Read16(record + 2);
  head->height = Read16(record + 4);
  head->count = Read16(record + 6);
  return true;
}

// The casts cut to 16 bits, so callers must have checked sides and count first; the size methods
// do that.
void WriteHead(uint8_t* record, uint8_t encoding, bool masked, uint32_t width, uint32_t height,
               uint32_t count) {
  record[0] = encoding;
  record[1] = masked ? 1 : 0;
  Write16(record + 2, static_cast<uint16_t>(width));
  Write16(record + 4, static_cast<uint16_t>(height));
  Write16(record + 6, static_cast<uint16_t>(count));
}

uint64_t EvenUp(uint64_t n) { return n + (n & 1); }

bool SidesFit(int32_t width, int32_t height) {
  return width >= 0 && height >= 0 && static_cast<uint32_t>(width) <= kMaxSide &&
         static_cast<uint32_t>(height) <= kMaxSide;
}

// Halving drops an odd last column or row: 5x4 gives 2 * 2 = 4 blocks.
uint64_t BlockCount(uint64_t width, uint64_t height) { return (width / 2) * (height / 2); }

// Where a VQ record's colour table starts, from its code count and code width.
uint64_t BlockTableOffset(uint64_t codes, bool wideCodes) {
  // Two-byte codes after an 8-byte head end on an even offset by themselves; one-byte codes may
  // need a padding byte. Three codes put the table at 14 when wide, and at 8 + 3 = 11, rounded up
  // to 12, when not.
  return wideCodes ? kPictureHeaderSize + 2 * codes : EvenUp(kPictureHeaderSize + codes);
}

void UnpackBlock(const uint8_t* p, CBlockEntry* entry) {
  // This order is the record's order of the four words and must match the one in WriteBlockRecord.
  CColour4* colours[4] = {&entry->topLeft, &entry->topRight, &entry->bottomLeft, &entry->bottomRight};
  // Blacked first because Rgb565ToRgb888 leaves the spare byte alone.
  for (int32_t i = 0; i < 4; ++i) {
    *colours[i] = kBlack;
    Rgb565ToRgb888(Read16(p + 2 * i), colours[i]);
  }
}

}  // namespace

// Adding 127 before dividing by 255 rounds to nearest. For 200, 100, 255 the parts are 24, 25 and
// 31, and the word is 24 * 2048 + 25 * 32 + 31 = 49983.
uint16_t PackRgb565(uint8_t r, uint8_t g, uint8_t b) {
  uint32_t r5 = (r * 31u + 127u) / 255u;
  uint32_t g6 = (g * 63u + 127u) / 255u;
  uint32_t b5 = (b * 31u + 127u) / 255u;
  return static_cast<uint16_t>(r5 * 2048u + g6 * 32u + b5);
}

// Rounds as well, so packing the result again gives the same word. A red part of 24 becomes (24 *
// 255 + 15) / 31 = 197, which packs back to 24.
void Rgb565ToRgb888(uint16_t word, CColour4* out) {
  uint32_t r5 = (word >> 11) & 31u;
  uint32_t g6 = (word >> 5) & 63u;
  uint32_t b5 = word & 31u;
  out->r = static_cast<uint8_t>((r5 * 255u + 15u) / 31u);
  out->g = static_cast<uint8_t>((g6 * 255u + 31u) / 63u);
  out->b = static_cast<uint8_t>((b5 * 255u + 15u) / 31u);
}

uint8_t* ConvertPaletteToRgb565(const CColour4* colours, uint32_t count, uint8_t* out) {
  for (uint32_t i = 0; i < count; ++i) {
    out = Write16(out, PackRgb565(colours[i].r, colours[i].g, colours[i].b));
  }
  return out;
}

bool CIndexedPicture::ToPixels(CPixelImage* out) const {
  if (!SidesFit(m_width, m_height)) return false;
  size_t n = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
  // Surplus indices are tolerated here, while GetIndexedRecordSize insists on the exact number.
  if (m_indices.size() < n) return false;
  out->m_width = m_width;
  out->m_height = m_height;
  out->m_pixels.assign(n, kBlack);
  for (size_t k = 0; k < n; ++k) {
    uint32_t index = m_indices[k];
    if (index < m_colours.size()) out->m_pixels[k] = m_colours[index];
  }
  return true;
}

bool CBitmaskPicture::GetBit(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
  // Rows start on a fresh word. At width 40 a row takes 2 words, so pixel (35, 2) is bit 3 of word
  // 2 * 2 + 1 = 5.
  size_t wordsPerRow = (static_cast<size_t>(m_width) + 31) / 32;
  size_t word = static_cast<size_t>(y) * wordsPerRow + static_cast<size_t>(x) / 32;
  if (word >= m_words.size()) return false;
  return ((m_words[word] >> (x % 32)) & 1u) != 0;
}

uint32_t CPictureCodec::GetIndexedRecordSize(const CIndexedPicture& picture) {
  if (!SidesFit(picture.m_width, picture.m_height)) return 0;
  if (picture.m_colours.size() > kMaxPalColours) return 0;
  uint64_t n = uint64_t{static_cast<uint32_t>(picture.m_width)} * static_cast<uint32_t>(picture.m_height);
  if (picture.m_indices.size() != n) return 0;
  // 3x3 pixels with 4 colours: 8 + 9 = 17, rounded up to 18, plus 8 bytes of colours makes 26.
  uint64_t size = EvenUp(kPictureHeaderSize + n) + 2 * uint64_t{picture.m_colours.size()};
  return size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

uint32_t CPictureCodec::GetBlockRecordSize(const CBlockPicture& picture) {
  if (!SidesFit(picture.m_width, picture.m_height)) return 0;
  if ((picture.m_width & 1) || (picture.m_height & 1)) return 0;
  if (picture.m_codebook.size() > kMaxCount) return 0;
  uint64_t codes = BlockCount(static_cast<uint32_t>(picture.m_width), static_cast<uint32_t>(picture.m_height));
  if (picture.m_codes.size() != codes) return 0;
  // The codebook size decides the code width, not the highest code in use: 256 entries still take
  // one-byte codes, 257 take two. WriteBlockRecord has to use the same limit, or its output would
  // not match this size.
  bool wide = picture.m_codebook.size() > kMaxVq8Entries;
  uint64_t size = BlockTableOffset(codes, wide) + 8 * uint64_t{picture.m_codebook.size()};
  return size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

bool CPictureCodec::WriteIndexedRecord(const CIndexedPicture& picture, uint8_t* record, uint32_t size,
                                       bool masked) {
  uint32_t needed = GetIndexedRecordSize(picture);
  if (!record || needed == 0 || size < needed) return false;
  uint32_t colours = static_cast<uint32_t>(picture.m_colours.size());
  // Checked in a pass of its own, so a refused picture leaves the buffer untouched.
  for (uint32_t index : picture.m_indices) {
    if (index >= colours) return false;
  }
  uint32_t n = static_cast<uint32_t>(picture.m_indices.size());
  WriteHead(record, kPictureEncodingPal, masked, static_cast<uint32_t>(picture.m_width),
            static_cast<uint32_t>(picture.m_height), colours);
  uint8_t* p = record + kPictureHeaderSize;
  for (uint32_t index : picture.m_indices) *p++ = static_cast<uint8_t>(index);
  // The head has an even size, so padding an odd n puts the colours where EvenUp placed them in
  // the size.
  if (n & 1) *p++ = 0;
  ConvertPaletteToRgb565(picture.m_colours.data(), colours, p);
  return true;
}

bool CPictureCodec::WriteBlockRecord(const CBlockPicture& picture, uint8_t* record, uint32_t size,
                                     bool masked) {
  uint32_t needed = GetBlockRecordSize(picture);
  if (!record || needed == 0 || size < needed) return false;
  uint32_t entries = static_cast<uint32_t>(picture.m_codebook.size());
  for (uint32_t code : picture.m_codes) {
    if (code >= entries) return false;
  }
  bool wide = entries > kMaxVq8Entries;
  WriteHead(record, wide ? kPictureEncodingVq16 : kPictureEncodingVq8, masked,
            static_cast<uint32_t>(picture.m_width), static_cast<uint32_t>(picture.m_height), entries);
  uint8_t* p = record + kPictureHeaderSize;
  for (uint32_t code : picture.m_codes) {
    if (wide) {
      p = Write16(p, static_cast<uint16_t>(code));
    } else {
      *p++ = static_cast<uint8_t>(code);
    }
  }
  // Wide codes already end on an even offset, as BlockTableOffset assumes.
  if (!wide && (picture.m_codes.size() & 1)) *p++ = 0;
  for (const CBlockEntry& entry : picture.m_codebook) {
    const CColour4 colours[4] = {entry.topLeft, entry.topRight, entry.bottomLeft, entry.bottomRight};
    p = ConvertPaletteToRgb565(colours, 4, p);
  }
  return true;
}

bool CPictureCodec::ReadIndexedRecord(const uint8_t* record, uint32_t length, CIndexedPicture* out,
                                      bool* masked) {
  CRecordHead head;
  if (!ReadHead(record, length, &head) || head.encoding != kPictureEncodingPal) return false;
  uint64_t n = uint64_t{head.width} * head.height;
  uint64_t table = EvenUp(kPictureHeaderSize + n);
  // A longer record passes, since trailing bytes are ignored. Indices are not compared with the
  // colour count here; ToPixels paints those beyond it black.
  if (table + 2 * uint64_t{head.count} > length) return false;
  out->m_width = static_cast<int32_t>(head.width);
  out->m_height = static_cast<int32_t>(head.height);
  out->m_indices.assign(record + kPictureHeaderSize, record + kPictureHeaderSize + n);
  out->m_colours.assign(head.count, kBlack);
  for (uint32_t i = 0; i < head.count; ++i) Rgb565ToRgb888(Read16(record + table + 2 * i), &out->m_colours[i]);
  if (masked) *masked = head.masked;
  return true;
}

bool CPictureCodec::ReadBlockRecord(const uint8_t* record, uint32_t length, CBlockPicture* out,
                                    bool* masked) {
  CRecordHead head;
  if (!ReadHead(record, length, &head)) return false;
  if (head.encoding != kPictureEncodingVq8 && head.encoding != kPictureEncodingVq16) return false;
  bool wide = head.encoding == kPictureEncodingVq16;
  // Odd sides are accepted on reading: the picture keeps them, but has codes for whole blocks
  // only.
  uint64_t codes = BlockCount(head.width, head.height);
  uint64_t table = BlockTableOffset(codes, wide);
  if (table + 8 * uint64_t{head.count} > length) return false;
  out->m_width = static_cast<int32_t>(head.width);
  out->m_height = static_cast<int32_t>(head.height);
  out->m_codes.resize(codes);
  const uint8_t* p = record + kPictureHeaderSize;
  for (uint64_t i = 0; i < codes; ++i) out->m_codes[i] = wide ? Read16(p + 2 * i) : p[i];
  out->m_codebook.resize(head.count);
  for (uint32_t i = 0; i < head.count; ++i) UnpackBlock(record + table + 8 * uint64_t{i}, &out->m_codebook[i]);
  if (masked) *masked = head.masked;
  return true;
}

bool CPictureCodec::ReadBitmaskRecord(const uint8_t* record, uint32_t length, CBitmaskPicture* out) {
  CRecordHead head;
  if (!ReadHead(record, length, &head) || head.encoding != kPictureEncodingBit) return false;
  // Width 33 takes 2 words, 8 bytes, per row. The head's count plays no part in a bitmask.
  uint64_t words = uint64_t{head.height} * ((uint64_t{head.width} + 31) / 32);
  if (kPictureHeaderSize + 4 * words > length) return false;
  out->m_width = static_cast<int32_t>(head.width);
  out->m_height = static_cast<int32_t>(head.height);
  out->m_words.resize(words);
  for (uint64_t i = 0; i < words; ++i) out->m_words[i] = Read32(record + kPictureHeaderSize + 4 * i);
  return true;
}

bool CPictureCodec::ExpandBlocks(const CBlockPicture& picture, CPixelImage* out) {
  if (!SidesFit(picture.m_width, picture.m_height)) return false;
  size_t w = static_cast<size_t>(picture.m_width);
  size_t h = static_cast<size_t>(picture.m_height);
  size_t columns = w / 2;
  if (picture.m_codes.size() < columns * (h / 2)) return false;
  out->m_width = picture.m_width;
  out->m_height = picture.m_height;
  out->m_pixels.assign(w * h, kBlack);
  for (size_t i = 0; i < h / 2; ++i) {
    for (size_t j = 0; j < columns; ++j) {
      uint32_t code = picture.m_codes[i * columns + j];
      if (code >= picture.m_codebook.size()) continue;
      const CBlockEntry& e = picture.m_codebook[code];
      // With w = 6, block row 1 and column 2 has code 1 * 3 + 2 = 5 and covers pixels 16 and 17,
      // and one row further down 22 and 23.
      CColour4* top = &out->m_pixels[2 * i * w + 2 * j];
      top[0] = e.topLeft;
      top[1] = e.topRight;
      top[w] = e.bottomLeft;
      top[w + 1] = e.bottomRight;
    }
  }
  return true;
}

void CIndexedPicture::Transpose() {
  size_t w = static_cast<size_t>(m_width > 0 ? m_width : 0);
  size_t h = static_cast<size_t>(m_height > 0 ? m_height : 0);
  // Too few indices leave the picture as it was, sides included. Surplus ones are dropped by the
  // swap below.
  if (m_indices.size() < w * h) return;
  std::vector<uint32_t> turned(w * h);
  for (size_t y = 0; y < h; ++y) {
    // A row of the turned picture is h long: with w = 3 and h = 2, element (2, 0) moves from
    // position 2 to 2 * 2 + 0 = 4.
    for (size_t x = 0; x < w; ++x) turned[x * h + y] = m_indices[y * w + x];
  }
  m_indices.swap(turned);
  int32_t width = m_width;
  m_width = m_height;
  m_height = width;
}
