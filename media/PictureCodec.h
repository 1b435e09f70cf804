#pragma once

#include <cstdint>
#include <vector>

// A colour as the decoded pictures hold it: bytes R, G, B and a spare byte that
// carries no meaning.
struct CColour4 {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t spare;
};

// One codebook entry of a VQ picture: the colours of a 2x2 block.
struct CBlockEntry {
  CColour4 topLeft;
  CColour4 topRight;
  CColour4 bottomLeft;
  CColour4 bottomRight;
};

// Record encodings (byte 0 of a picture record).
enum : uint8_t {
  kPictureEncodingPal = 0,
  kPictureEncodingVq8 = 1,
  kPictureEncodingVq16 = 2,
  kPictureEncodingBit = 3,
};
constexpr uint32_t kPictureEncodingCount = 4;
// Indexed by the encoding byte.
extern const char* const kPictureEncodingNames[kPictureEncodingCount];

// Fixed layout of a picture record's head.
constexpr uint32_t kPictureHeaderSize = 8;

class CPixelImage {
 public:
  CPixelImage() : m_width(0), m_height(0) {}

  std::vector<CColour4> m_pixels;  // row-major from the top
  int32_t m_width;
  int32_t m_height;
};

class CIndexedPicture {
 public:
  CIndexedPicture() : m_width(0), m_height(0) {}

  // Pixel k takes colour table[index k]; an index beyond the table gives black.
  // False when the indices do not cover width x height.
  bool ToPixels(CPixelImage* out) const;
  // Element (x, y) moves to (y, x); width and height swap.
  void Transpose();

  std::vector<uint32_t> m_indices;  // one per pixel, row-major from the top
  int32_t m_width;
  int32_t m_height;
  std::vector<CColour4> m_colours;
};

class CBlockPicture {
 public:
  CBlockPicture() : m_width(0), m_height(0) {}

  std::vector<uint32_t> m_codes;  // one per 2x2 block, row-major from the top
  int32_t m_width;
  int32_t m_height;
  std::vector<CBlockEntry> m_codebook;
};

class CBitmaskPicture {
 public:
  CBitmaskPicture() : m_width(0), m_height(0) {}

  // Pixel (x, y) is bit x % 32 of word x / 32 of row y; ceil(w / 32) words a row.
  bool GetBit(int32_t x, int32_t y) const;

  std::vector<uint32_t> m_words;
  int32_t m_width;
  int32_t m_height;
};

// Round to nearest: 5 bits red, 6 green, 5 blue.
uint16_t PackRgb565(uint8_t r, uint8_t g, uint8_t b);
// Writes R, G and B; the spare byte is left as it was.
void Rgb565ToRgb888(uint16_t word, CColour4* out);
// Packs the colours into consecutive little-endian words at out; returns the position
// after the last word.
uint8_t* ConvertPaletteToRgb565(const CColour4* colours, uint32_t count, uint8_t* out);

// Picture records: the one place that knows their layout. Sizes of 0 and false mean
// the picture cannot be stored in a record (or the record is not a valid one); a
// reader never reads past the length it is given.
class CPictureCodec {
 public:
  // PAL: at most 256 colours and one index per pixel.
  static uint32_t GetIndexedRecordSize(const CIndexedPicture& picture);
  // VQ8 for up to 256 codebook entries, VQ16 above; even sides only.
  static uint32_t GetBlockRecordSize(const CBlockPicture& picture);
  // The buffer must hold the record size; also refuses an index beyond the colours.
  static bool WriteIndexedRecord(const CIndexedPicture& picture, uint8_t* record, uint32_t size,
                                 bool masked);
  // Also refuses a code beyond the codebook.
  static bool WriteBlockRecord(const CBlockPicture& picture, uint8_t* record, uint32_t size,
                               bool masked);

  // The masked flag may be null.
  static bool ReadIndexedRecord(const uint8_t* record, uint32_t length, CIndexedPicture* out,
                                bool* masked);
  static bool ReadBlockRecord(const uint8_t* record, uint32_t length, CBlockPicture* out,
                              bool* masked);
  static bool ReadBitmaskRecord(const uint8_t* record, uint32_t length, CBitmaskPicture* out);

  // A code beyond the codebook gives a black block; with an odd side the last column or
  // row stays black. False when the codes do not cover the blocks.
  static bool ExpandBlocks(const CBlockPicture& picture, CPixelImage* out);
};
