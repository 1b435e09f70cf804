/*
 * Checks the picture decoder in two ways: fixture files compared pixel by pixel with stored
 * reference pictures, and small files written out in hex for layouts, limits and damage. Both
 * kinds end in a CDecodedImage, whose rows run bottom-up and are padded to four bytes, with colour
 * table entries of B, G, R and a zero byte. ToRgb turns that into top-down R, G, B for the
 * references, while the hand-made cases compare the raw bits and colours as hex. Damaged input is
 * made by patching a good fixture or cutting it short, with checksums recomputed where the damage
 * must get past them. A refused picture must come back false, and several tests also require it to
 * be empty.
 */
#include "platform/ImageKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/TestGame.h"

namespace {

std::string FixturePath(const std::string& name) { return std::string(DUNMARCH_TEST_FIXTURES) + "/images/" + name; }

// A file that cannot be opened gives an empty vector and no error of its own.
std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream file(FixturePath(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Decode(const std::vector<uint8_t>& bytes, CDecodedImage* out) {
  return ImageKitDecodeMemory(bytes.data(), bytes.size(), out);
}

// R, G, B per pixel, top row first: indices looked up in the colour table, deeper
// pixels read as B, G, R(, A).
std::vector<uint8_t> ToRgb(const CDecodedImage& image) {
  const int32_t bpp = image.bitsPerPixel;
  // Rows are rounded up to whole 32-bit units: 50 pixels of 24 bits are 1200 bits, which gives 38
  // units or 152 bytes, the last two of them padding.
  const size_t stride = (static_cast<size_t>(image.width) * bpp + 31) / 32 * 4;
  std::vector<uint8_t> rgb;
  // Bits of an unexpected size give an empty result, so the caller's size check fails before any
  // row is read out of bounds.
  if (image.bits.size() != stride * image.height) return rgb;
  for (int32_t y = 0; y < image.height; ++y) {
    // The last stored row is the top of the picture.
    const uint8_t* row = image.bits.data() + (image.height - 1 - y) * stride;
    for (int32_t x = 0; x < image.width; ++x) {
      const uint8_t* bgr = nullptr;
      if (bpp <= 8) {
        size_t bit = static_cast<size_t>(x) * bpp;
        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 1 starts at bit 4, so the
        // shift is 8 - 4 - 4 = 0 and the mask keeps the low half of the byte. At 8 bits the shift
        // is always 0.
        uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        bgr = image.colours + index * 4;
      } else {
        bgr = row + static_cast<size_t>(x) * (bpp / 8);
      }
      // A fourth byte, if there is one, is left out, so alpha is not part of this comparison.
      rgb.insert(rgb.end(), {bgr[2], bgr[1], bgr[0]});
    }
  }
  return rgb;
}

// A hex text as ToHex writes it.
std::string Hex(const char* hex) {
  // Going through bytes gives both sides of a comparison the same spacing and letter case, so
  // expected values can be grouped for reading.
  std::vector<uint8_t> bytes = HexBytes(hex);
  return ToHex(bytes.data(), bytes.size());
}

std::string BitsHex(const CDecodedImage& image) { return ToHex(image.bits.data(), image.bits.size()); }

// Looks at the sizes, the colour count and the bits, but not at the bytes of the colour table.
bool IsEmpty(const CDecodedImage& image) {
  return image.bitsPerPixel == 0 && image.width == 0 && image.height == 0 && image.colourCount == 0 &&
         image.bits.empty();
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is applied only when a one is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Overwrites four bytes in place, highest first, so 0x10000 becomes 00 01 00 00. The vector must
// already reach at + 4.
void PutBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Appends length, type, data and checksum. Positions are kept as indices because growing the
// vector can move its storage.
void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  size_t at = png.size();
  png.resize(at + 8);
  PutBigEndian32(png, at, static_cast<uint32_t>(data.size()));
  std::memcpy(&png[at + 4], type, 4);
  png.insert(png.end(), data.begin(), data.end());
  png.resize(png.size() + 4);
  // The checksum covers the four type bytes and the data but not the length field, hence the start
  // at + 4 and the size + 4.
  PutBigEndian32(png, png.size() - 4, Crc32(&png[at + 4], data.size() + 4));
}

// A PNG of one stored (uncompressed) deflate block; the hex gives the IHDR fields after
// width and height, the scan lines with their filter bytes, and the chunks before IDAT.
std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, const char* depthAndType, const char* lines,
                             const std::vector<std::pair<const char*, const char*>>& chunks = {}) {
  std::vector<uint8_t> png = HexBytes("89504E47 0D0A1A0A");
  std::vector<uint8_t> header(8);
  PutBigEndian32(header, 0, width);
  PutBigEndian32(header, 4, height);
  std::vector<uint8_t> rest = HexBytes(depthAndType);
  header.insert(header.end(), rest.begin(), rest.end());
  PutChunk(png, "IHDR", header);
  for (const auto& chunk : chunks) PutChunk(png, chunk.first, HexBytes(chunk.second));
  std::vector<uint8_t> raw = HexBytes(lines);
  // Two bytes of zlib header, a byte marking a final stored block, then the length and its
  // complement, low byte first. The length has 16 bits, so the scan lines must stay under 65536
  // bytes.
  std::vector<uint8_t> z = {0x78, 0x01, 0x01, static_cast<uint8_t>(raw.size()), static_cast<uint8_t>(raw.size() >> 8),
                            static_cast<uint8_t>(~raw.size()), static_cast<uint8_t>(~raw.size() >> 8)};
  z.insert(z.end(), raw.begin(), raw.end());
  uint32_t a = 1;
  uint32_t b = 0;
  // Adler-32 over the uncompressed bytes, which closes a zlib stream. Unlike the block length, it
  // is stored high byte first.
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  z.resize(z.size() + 4);
  PutBigEndian32(z, z.size() - 4, (b << 16) | a);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

// What one fixture must decode to. A colourCount of 0 at 8 bits or less means the count is not
// checked; at greater depths it means there must be no colours.
struct CFixture {
  const char* name;
  int32_t bitsPerPixel;
  int32_t width;
  int32_t height;
  uint32_t colourCount;
  int tolerance;  // per channel
  // The maker of the TGA fixtures stores the top row first yet marks the files as
  // bottom-left (descriptor bit 5 clear), and reads them back in stored order. We follow
  // the descriptor, so our picture is the reference one upside down.
  bool upsideDown = false;
};

// The JPEG entries allow a difference of 1 per channel, because decoders may round differently;
// the other formats must match exactly. Grey pictures are expected as 8 bits with a full 256-entry
// table.
const CFixture kFixtures[] = {
    {"face-8bit.bmp", 8, 50, 50, 256, 0},      {"face-8bit-rle8.bmp", 8, 50, 50, 256, 0},
    {"face-4bit.bmp", 4, 50, 50, 16, 0},       {"face-24bit.bmp", 24, 50, 50, 0, 0},
    {"face-52x50.bmp", 8, 52, 50, 256, 0},     {"face.gif", 8, 50, 50, 128, 0},
    {"face-interlaced.gif", 8, 50, 50, 128, 0}, {"face-animated.gif", 8, 50, 50, 64, 0},
    {"face-49x50.gif", 8, 49, 50, 128, 0},     {"face-8bit.png", 8, 50, 50, 0, 0},
    {"face-grey.png", 8, 50, 50, 256, 0},      {"face-rgb.png", 24, 50, 50, 0, 0},
    {"face-8bit.pcx", 8, 50, 50, 256, 0},      {"face-24bit.pcx", 24, 50, 50, 0, 0},
    {"face-8bit.tga", 8, 50, 50, 200, 0, true}, {"face-8bit-rle.tga", 8, 50, 50, 200, 0, true},
    {"face-24bit.tga", 24, 50, 50, 0, 0, true}, {"face.jpg", 24, 50, 50, 0, 1},
    {"face-grey.jpg", 8, 50, 50, 256, 1},
    // Headers that match their rows: the reference picture exactly.
    {"face-24bit-bottomleft.tga", 24, 50, 50, 0, 0}, {"face-8bit-topleft.tga", 8, 50, 50, 199, 0},
};

TEST(ImageKit, DecodesEveryFixtureAsItsReferenceDecoderDoes) {
  for (const CFixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    CDecodedImage image;
    ASSERT_TRUE(ImageKitDecodeFile(FixturePath(fixture.name).c_str(), &image));
    EXPECT_EQ(image.bitsPerPixel, fixture.bitsPerPixel);
    EXPECT_EQ(image.width, fixture.width);
    EXPECT_EQ(image.height, fixture.height);
    // The palette PNG's table size is whatever the encoder chose; the rest are fixed.
    if (fixture.colourCount != 0 || fixture.bitsPerPixel > 8) {
      EXPECT_EQ(image.colourCount, fixture.colourCount);
    }
    // Entries beyond the colour count must be zero, so an index past the table still reads as
    // black.
    for (uint32_t i = image.colourCount * 4; i < sizeof(image.colours); ++i) ASSERT_EQ(image.colours[i], 0) << i;

    std::vector<uint8_t> expected = ReadFixture(std::string("expected/") + fixture.name + ".rgb");
    std::vector<uint8_t> actual = ToRgb(image);
    // An assertion and not an expectation, because the loops below index the expected bytes with
    // positions from the actual ones.
    ASSERT_EQ(actual.size(), expected.size());
    if (fixture.upsideDown) {
      const size_t row = static_cast<size_t>(fixture.width) * 3;
      std::vector<uint8_t> turned;
      // Copies whole rows from last to first, leaving the pixel order within each row alone.
      // Testing y before decreasing it lets the unsigned counter end cleanly after row 0.
      for (size_t y = expected.size() / row; y-- > 0;) {
        turned.insert(turned.end(), expected.begin() + y * row, expected.begin() + (y + 1) * row);
      }
      expected = turned;
    }
    size_t wrong = 0;
    size_t first = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
      // The count goes up only for bytes beyond the tolerance, and the first of them is remembered
      // for the message.
      if (std::abs(actual[i] - expected[i]) > fixture.tolerance && wrong++ == 0) first = i;
    }
    EXPECT_EQ(wrong, 0u) << "first at byte " << first << ": " << int(actual[first]) << " vs " << int(expected[first]);
  }
}

TEST(ImageKit, RefusesWhatNoReaderAcceptsAndLeavesThePictureEmpty) {
  CDecodedImage image;
  // A good picture is decoded first, so the emptiness checked next shows that a failed decode
  // clears what the object held.
  ASSERT_TRUE(ImageKitDecodeFile(FixturePath("face.gif").c_str(), &image));
  EXPECT_FALSE(ImageKitDecodeFile(FixturePath("not-a-picture.gif").c_str(), &image));
  EXPECT_TRUE(IsEmpty(image));
  EXPECT_FALSE(ImageKitDecodeFile(FixturePath("no-such-file.gif").c_str(), &image));
  EXPECT_FALSE(ImageKitDecodeMemory(nullptr, 0, &image));
  EXPECT_TRUE(IsEmpty(image));
}

TEST(ImageKit, TruncatedFixturesFail) {
  for (const CFixture& fixture : kFixtures) {
    std::vector<uint8_t> whole = ReadFixture(fixture.name);
    // A GIF is done once its first frame is read (a third of the animated one holds
    // less than that); everything else needs its last byte.
    std::vector<size_t> lengths = {0, 1, 2, 7, 13, 20, 60, whole.size() / 3};
    // A GIF that lacks only its closing byte can still decode, so the GIFs are left out of this
    // cut.
    if (std::strstr(fixture.name, ".gif") == nullptr) lengths.push_back(whole.size() - 1);
    for (size_t length : lengths) {
      SCOPED_TRACE(std::string(fixture.name) + " cut to " + std::to_string(length));
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
      CDecodedImage image;
      EXPECT_FALSE(Decode(cut, &image));
      EXPECT_TRUE(IsEmpty(image));
    }
  }
}

TEST(ImageKit, HugeSizesInTheHeaderFail) {
  // Bytes to write over a good fixture at the given offset. The BMP, GIF, TGA and PCX fields are
  // low byte first, so 00 40 is 16384.
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"face-8bit.bmp", 18, {0xFF, 0xFF, 0xFF, 0x7F}},       // width
      {"face-8bit.bmp", 22, {0x00, 0x00, 0x00, 0x80}},       // height INT32_MIN
      {"face-8bit-rle8.bmp", 18, {0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00}},  // 16384 x 16384
      {"face.gif", 6, {0xFF, 0xFF, 0xFF, 0xFF}},             // logical screen
      {"face-24bit.tga", 12, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"face-8bit-rle.tga", 12, {0x00, 0x40, 0x00, 0x10}},   // 16384 x 4096: more than the runs can hold
      {"face-8bit.pcx", 8, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.at));
    std::vector<uint8_t> bytes = ReadFixture(c.name);
    // The file keeps its length and only the header claims more, so the decoder has to refuse from
    // the size fields and the data it really has.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.at);
    CDecodedImage image;
    EXPECT_FALSE(Decode(bytes, &image));
  }

  // PNG: a width of 65536 in a header whose checksum is right.
  std::vector<uint8_t> png = ReadFixture("face-8bit.png");
  // The width follows 8 signature bytes, 4 of length and 4 of type, at offset 16. The checksum
  // follows the 13 header bytes at 29 and covers 17 bytes from offset 12, type included. Without
  // the new sum the file would fail for its checksum and not for its width.
  PutBigEndian32(png, 16, 0x10000);
  PutBigEndian32(png, 29, Crc32(png.data() + 12, 17));
  CDecodedImage image;
  EXPECT_FALSE(Decode(png, &image));

  // JPEG: 20000 x 20000 in the frame header.
  std::vector<uint8_t> jpeg = ReadFixture("face.jpg");
  // Starts after the two-byte opening marker and goes from segment to segment until a baseline
  // (C0) or progressive (C2) frame header. A segment's length counts its own two bytes but not the
  // marker, hence the extra 2.
  size_t frame = 2;
  while (frame + 9 < jpeg.size() && !(jpeg[frame] == 0xFF && (jpeg[frame + 1] == 0xC0 || jpeg[frame + 1] == 0xC2))) {
    frame += 2 + ((jpeg[frame + 2] << 8) | jpeg[frame + 3]);
  }
  ASSERT_LT(frame + 9, jpeg.size());
  const uint8_t side[] = {0x4E, 0x20, 0x4E, 0x20};
  // Height and width come after the marker, the length and one byte of precision, 5 bytes in.
  // 0x4E20 is 20000.
  std::copy(side, side + 4, jpeg.begin() + frame + 5);
  EXPECT_FALSE(Decode(jpeg, &image));
}

TEST(ImageKit, CorruptPngAndPcxWithoutItsTableFail) {
  // A byte of the first data chunk changed: its checksum no longer matches. Changed and
  // re-summed: the compressed stream itself is broken.
  std::vector<uint8_t> png = ReadFixture("face-8bit.png");
  // Skips the signature, then steps over whole chunks: 12 bytes of length, type and checksum plus
  // the data.
  size_t chunk = 8;
  while (chunk + 8 < png.size() && std::memcmp(&png[chunk + 4], "IDAT", 4) != 0) {
    chunk += 12 + ((png[chunk] << 24) | (png[chunk + 1] << 16) | (png[chunk + 2] << 8) | png[chunk + 3]);
  }
  ASSERT_LT(chunk + 8, png.size());
  uint32_t length = (png[chunk] << 24) | (png[chunk + 1] << 16) | (png[chunk + 2] << 8) | png[chunk + 3];
  CDecodedImage image;
  std::vector<uint8_t> badSum = png;
  // The data begins 8 bytes into the chunk. Offset 2 lies past the two-byte zlib header, so the
  // header stays valid.
  badSum[chunk + 8 + 2] ^= 0x55;
  EXPECT_FALSE(Decode(badSum, &image));
  std::vector<uint8_t> badData = png;
  for (size_t i = 2; i < 12; ++i) badData[chunk + 8 + i] ^= 0xA5;
  // With the sum made right again the chunk passes its check, and the failure has to come from the
  // compressed stream.
  PutBigEndian32(badData, chunk + 8 + length, Crc32(&badData[chunk + 4], length + 4));
  EXPECT_FALSE(Decode(badData, &image));

  std::vector<uint8_t> pcx = ReadFixture("face-8bit.pcx");
  // The 256-colour table takes the last 768 bytes, and one marker byte before it makes 769.
  std::vector<uint8_t> noTable(pcx.begin(), pcx.end() - 769);
  EXPECT_FALSE(Decode(noTable, &image));
  std::vector<uint8_t> noMarker = pcx;
  // The table is still in place here; only the marker that announces it is gone.
  noMarker[pcx.size() - 769] = 0;
  EXPECT_FALSE(Decode(noMarker, &image));
}

// The layouts the fixtures lack: palette and grey stay 8 bits with their index or level
// per byte, the rest become B, G, R(, A) with 16-bit channels cut to their high byte.
TEST(ImageKit, PngLayouts) {
  struct Case {
    const char* what;
    std::vector<uint8_t> png;
    int32_t bitsPerPixel;
    uint32_t colourCount;
    const char* bits;
  };
  // Each scan line starts with filter byte 00. At 2 bits, 18 splits into 0, 1, 2 and an unused
  // pair. At 4 bits grey 1 and F widen to 11 and FF. 16-bit AB12 keeps AB. RGBA 10 20 30 40 is
  // stored as 30 20 10 40, and grey 55 with alpha 66 becomes 55 55 55 66. The last case has rows
  // 01 and 02 and stores 02 first.
  const Case cases[] = {
      {"2-bit palette with transparency",
       MakePng(3, 1, "02 03 00 00 00", "00 18", {{"PLTE", "102030 405060 708090"}, {"tRNS", "00"}}), 8, 3,
       "00010200"},
      {"4-bit grey", MakePng(2, 1, "04 00 00 00 00", "00 1F"), 8, 256, "11FF0000"},
      {"16-bit grey", MakePng(1, 1, "10 00 00 00 00", "00 AB12"), 8, 256, "AB000000"},
      {"16-bit RGB", MakePng(1, 1, "10 02 00 00 00", "00 1122 3344 5566"), 24, 0, "55331100"},
      {"RGBA", MakePng(1, 1, "08 06 00 00 00", "00 10203040"), 32, 0, "30201040"},
      {"grey and alpha", MakePng(1, 1, "08 04 00 00 00", "00 5566"), 32, 0, "55555566"},
      {"two rows, bottom-up", MakePng(1, 2, "08 00 00 00 00", "00 01 00 02"), 8, 256, "02000000 01000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDecodedImage image;
    ASSERT_TRUE(Decode(c.png, &image));
    EXPECT_EQ(image.bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(image.colourCount, c.colourCount);
    EXPECT_EQ(BitsHex(image), Hex(c.bits));
  }
  CDecodedImage image;
  ASSERT_TRUE(Decode(cases[0].png, &image));
  // PLTE gives R, G, B, so 102030 is stored as 30 20 10 and a zero. The tRNS entry for colour 0
  // leaves no trace in the table.
  EXPECT_EQ(ToHex(image.colours, 12), Hex("30201000 60504000 90807000"));
  ASSERT_TRUE(Decode(cases[1].png, &image));
  // Grey pictures get a ramp in which entry n has level n in all three channels.
  EXPECT_EQ(ToHex(image.colours + 0x11 * 4, 4), Hex("11111100"));
}

// A frame smaller than the screen sits on the background colour; a local colour table
// wins over the global one. Frames hold one pixel: clear code, the index, end code.
TEST(ImageKit, GifFramePlacementAndColourTables) {
  CDecodedImage image;
  // The screen is 3 by 2 with four global colours and background index 1; the frame is one pixel
  // at column 1, row 1. Codes are 3 bits, lowest bits first: 54 01 reads as 4 (clear), 2 (the
  // pixel) and 5 (end).
  ASSERT_TRUE(Decode(HexBytes("474946383961 0300 0200 81 01 00"
                              "000000 FF0000 00FF00 0000FF"
                              "2C 0100 0100 0100 0100 00 02 02 5401 00"
                              "3B"),
                     &image));
  EXPECT_EQ(image.bitsPerPixel, 8);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.colourCount, 4u);
  // The bottom row comes first and holds the frame's 2 between two background pixels; the top row
  // is background throughout.
  EXPECT_EQ(BitsHex(image), Hex("01020100 01010100"));
  EXPECT_EQ(ToHex(image.colours, 16), Hex("00000000 0000FF00 00FF0000 FF000000"));

  // Flag byte 80 gives the frame its own table of two colours, and 4C 01 reads as clear, index 1,
  // end.
  ASSERT_TRUE(Decode(HexBytes("474946383961 0100 0100 81 00 00"
                              "000000 FF0000 00FF00 0000FF"
                              "2C 0000 0000 0100 0100 80 112233 445566 02 02 4C01 00"
                              "3B"),
                     &image));
  EXPECT_EQ(image.colourCount, 2u);
  EXPECT_EQ(BitsHex(image), Hex("01000000"));
  // The third entry held green after the picture before, so zeros here show that reusing the
  // object leaves no old colours behind.
  EXPECT_EQ(ToHex(image.colours, 12), Hex("33221100 66554400 00000000"));

  // No colour table at all; the trailer before any frame.
  EXPECT_FALSE(Decode(HexBytes("474946383961 0100 0100 00 00 00 2C 0000 0000 0100 0100 00 02 02 4C01 00 3B"), &image));
  EXPECT_FALSE(Decode(HexBytes("474946383961 0100 0100 81 00 00 000000 FF0000 00FF00 0000FF 3B"), &image));
}

// Hand-made bitmaps for what the fixtures lack. Colours B, G, R, x.
TEST(ImageKit, BmpKeepsItsDepthAndTurnsRowsBottomUp) {
  struct Case {
    const char* what;
    const char* hex;
    int32_t bitsPerPixel;
    int32_t width;
    int32_t height;
    uint32_t colourCount;
    const char* colours;
    const char* bits;
  };
  // A height of FEFFFFFF is -2, meaning top-down, so that case's rows swap. A pixel offset of 0
  // means the pixels follow the colour table. In the 4-bit RLE, 0512 alternates 1 and 2 over five
  // pixels; on the next row 0003 3010 gives 3, 0, 1, the delta 0002 0100 skips one pixel, and 0120
  // adds a 2, making 30 10 20. In the first 8-bit RLE, the delta 0002 0002 moves up two rows while
  // x stays at 2.
  const Case cases[] = {
      {"1-bit, 3x2",
       "424D 46000000 00000000 3E000000"
       "28000000 03000000 02000000 0100 0100 00000000 00000000 00000000 00000000 00000000 00000000"
       "10203000 40506000"
       "A0000000 60000000",
       1, 3, 2, 2, "10203000 40506000", "A0000000 60000000"},
      {"8-bit top-down, 2x2, two colours",
       "424D 46000000 00000000 3E000000"
       "28000000 02000000 FEFFFFFF 0100 0800 00000000 00000000 00000000 00000000 02000000 00000000"
       "01020300 04050600"
       "00010000 01010000",
       8, 2, 2, 2, "01020300 04050600", "01010000 00010000"},
      {"32-bit bit fields after a 40-byte header, 2x1",
       "424D 4A000000 00000000 42000000"
       "28000000 02000000 01000000 0100 2000 03000000 08000000 00000000 00000000 00000000 00000000"
       "0000FF00 00FF0000 FF000000"
       "01020380 04050600",
       32, 2, 1, 0, "", "01020380 04050600"},
      {"32-bit bit fields inside a V4 header, 1x1",
       "424D 7E000000 00000000 7A000000"
       "6C000000 01000000 01000000 0100 2000 03000000 04000000 00000000 00000000 00000000 00000000"
       "0000FF00 00FF0000 FF000000 000000FF"
       "00000000 000000000000000000000000 000000000000000000000000 000000000000000000000000 000000000000000000000000"
       "0A0B0C0D",
       32, 1, 1, 0, "", "0A0B0C0D"},
      {"24-bit under the old core header, 1x1",
       "424D 1E000000 00000000 1A000000"
       "0C000000 0100 0100 0100 1800"
       "0A0B0C00",
       24, 1, 1, 0, "", "0A0B0C00"},
      {"1-bit under the old core header: three-byte colours",
       "424D 00000000 00000000 00000000"
       "0C000000 0100 0100 0100 0100"
       "112233 445566"
       "80000000",
       1, 1, 1, 2, "11223300 44556600", "80000000"},
      {"4-bit RLE: run, end of line, absolute run, delta, run, end of bitmap",
       "424D 00000000 00000000 42000000"
       "28000000 05000000 02000000 0100 0400 02000000 10000000 00000000 00000000 03000000 00000000"
       "00000000 FF000000 00FF0000"
       "0512 0000 0003 3010 0002 0100 0120 0001",
       4, 5, 2, 3, "00000000 FF000000 00FF0000", "12121000 30102000"},
      {"8-bit RLE: delta over rows leaves zeros",
       "424D 00000000 00000000 3A000000"
       "28000000 03000000 03000000 0100 0800 01000000 00000000 00000000 00000000 01000000 00000000"
       "FFFFFF00"
       "0207 0002 0002 0107 0000 0001",
       8, 3, 3, 1, "FFFFFF00", "07070000 00000000 00000700"},
      {"8-bit RLE: a run into the row's padding, which stays zero",
       "424D 00000000 00000000 3A000000"
       "28000000 02000000 01000000 0100 0800 01000000 00000000 00000000 00000000 01000000 00000000"
       "FFFFFF00"
       "0409 0000 0001",
       8, 2, 1, 1, "FFFFFF00", "09090000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDecodedImage image;
    ASSERT_TRUE(Decode(HexBytes(c.hex), &image));
    EXPECT_EQ(image.bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.colourCount, c.colourCount);
    EXPECT_EQ(ToHex(image.colours, image.colourCount * 4), Hex(c.colours));
    // Indices come through as stored even when they lie past the colour count, such as 07 in a
    // picture with one colour.
    EXPECT_EQ(BitsHex(image), Hex(c.bits));
  }
}

TEST(ImageKit, BrokenBmpsFail) {
  // A picture of 2 by 1 in 8-bit RLE with one colour, its pixels at 3A = 14 + 40 + 4. The padded
  // row is 4 bytes long, so a run of 4 would fit and the runs of 5 below do not.
  const char* header8 =
      "424D 00000000 00000000 3A000000"
      "28000000 02000000 01000000 0100 0800 01000000 00000000 00000000 00000000 01000000 00000000"
      "FFFFFF00";
  struct Case {
    const char* what;
    std::string hex;
  };
  // In the bit-field case the red mask picks the lowest byte, which would mean R, G, B order; only
  // B, G, R is accepted. In the colour table case the pixel offset 36 is 54, where the table
  // itself starts, 4 bytes too early.
  const Case cases[] = {
      {"run past the padded row", std::string(header8) + "0505 0001"},
      {"absolute run past the padded row", std::string(header8) + "0005 0101010101 00 0001"},
      {"delta past the picture", std::string(header8) + "0002 0002 0001"},
      {"pixels after the last row", std::string(header8) + "0000 0205 0001"},
      {"no end of bitmap", std::string(header8) + "0205 0000"},
      {"half an escape at the end", std::string(header8) + "0205 00"},
      {"32-bit bit fields in another order",
       "424D 00000000 00000000 42000000"
       "28000000 01000000 01000000 0100 2000 03000000 00000000 00000000 00000000 00000000 00000000"
       "FF000000 00FF0000 0000FF00 01020300"},
      {"RLE stored top-down",
       "424D 00000000 00000000 3A000000"
       "28000000 02000000 FFFFFFFF 0100 0800 01000000 00000000 00000000 00000000 01000000 00000000"
       "FFFFFF00 0205 0001"},
      {"pixels before the end of the colour table",
       "424D 00000000 00000000 36000000"
       "28000000 01000000 01000000 0100 0800 00000000 00000000 00000000 00000000 01000000 00000000"
       "FFFFFF00 00000000"},
      {"16 bits per pixel",
       "424D 00000000 00000000 36000000"
       "28000000 01000000 01000000 0100 1000 00000000 00000000 00000000 00000000 00000000 00000000"
       "FFFF0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDecodedImage image;
    EXPECT_FALSE(Decode(HexBytes(c.hex.c_str()), &image));
  }
}

TEST(ImageKit, TgaOriginsColourMapsAndRuns) {
  struct Case {
    const char* what;
    const char* hex;
    int32_t bitsPerPixel;
    int32_t width;
    int32_t height;
    uint32_t colourCount;
    const char* colours;
    const char* bits;
  };
  // Descriptor bit 20 means the top row comes first, so those rows are turned. The 16-bit map
  // entry 7C00 is full red, and 5294 has 20 of 31 in each channel, which widens to A5. A map
  // starting at entry 2 leaves entries 0 and 1 zero but counts them. In the grey run, 82 repeats
  // 40 three times, one of them in the second row, and 00 introduces a single raw 7F.
  const Case cases[] = {
      {"true colour, top-left origin, an image id to skip",
       "03 00 02 0000 0000 00 0000 0000 0200 0200 18 20"
       "494430"
       "010203 040506 070809 0A0B0C",
       24, 2, 2, 0, "", "070809 0A0B0C 0000 010203 040506 0000"},
      {"16-bit colour map entries",
       "00 01 01 0000 0200 10 0000 0000 0200 0100 08 00"
       "007C 9452"
       "01 00",
       8, 2, 1, 2, "0000FF00 A5A5A500", "01000000"},
      {"colour map from entry 2, 32-bit entries",
       "00 01 01 0200 0100 20 0000 0000 0100 0100 08 00"
       "11223344"
       "02",
       8, 1, 1, 3, "00000000 00000000 11223300", "02000000"},
      {"greyscale run-length, a run into the next row",
       "00 00 0B 0000 0000 00 0000 0000 0200 0200 08 00"
       "82 40 00 7F",
       8, 2, 2, 256, nullptr, "40400000 407F0000"},
      {"32-bit run-length, top-left origin",
       "00 00 0A 0000 0000 00 0000 0000 0100 0200 20 28"
       "81 01020304",
       32, 1, 2, 0, "", "01020304 01020304"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDecodedImage image;
    ASSERT_TRUE(Decode(HexBytes(c.hex), &image));
    EXPECT_EQ(image.bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.colourCount, c.colourCount);
    // A null table stands for the grey ramp, where checking blue and red of one middle entry is
    // enough.
    if (c.colours) {
      EXPECT_EQ(ToHex(image.colours, image.colourCount * 4), Hex(c.colours));
    } else {
      EXPECT_EQ(image.colours[0x7F * 4], 0x7F);
      EXPECT_EQ(image.colours[0x7F * 4 + 2], 0x7F);
    }
    EXPECT_EQ(BitsHex(image), Hex(c.bits));
  }
}

TEST(ImageKit, BrokenTgasFail) {
  // Whole files in hex. The map past entry 255 starts at FF and has two entries, the second of
  // which would be 256; both are supplied, so it is the position that must be refused and not
  // missing data.
  const char* cases[] = {
      "00 00 0A 0000 0000 00 0000 0000 0200 0100 18 00 82 010203",          // run past the picture
      "00 00 0A 0000 0000 00 0000 0000 0200 0100 18 00 01 010203 0405",     // raw packet cut short
      "00 00 02 0000 0000 00 0000 0000 0200 0100 18 00 010203 0405",        // pixels cut short
      "00 01 01 0000 0200 18 0000 0000 0100 0100 08 00 010203",              // colour map cut short
      "00 01 01 FF00 0200 18 0000 0000 0100 0100 08 00 010203 040506 00",    // map past entry 255
      "00 00 01 0000 0000 00 0000 0000 0100 0100 08 00 00",                  // colour-mapped without a map
      "00 00 02 0000 0000 00 0000 0000 0100 0100 10 00 0000",                // 16-bit true colour
      "00 00 02 0000 0000 00 0000 0000 0100 0100 18 10 010203",              // right-to-left
      "00 00 02 0000 0000 00 0000 0000 0000 0100 18 00",                     // no width
      "00 02 02 0000 0000 00 0000 0000 0100 0100 18 00 010203",              // unknown map type
  };
  for (const char* hex : cases) {
    SCOPED_TRACE(hex);
    CDecodedImage image;
    EXPECT_FALSE(Decode(HexBytes(hex), &image));
  }
}

// A PCX header: maker 10, version 5, RLE, then the fields given; the rest zero.
std::vector<uint8_t> PcxHeader(uint8_t bitsPerPlane, uint16_t xMax, uint16_t yMax, uint8_t planes,
                               uint16_t bytesPerLine, const char* headerColours) {
  // xMax and yMax are the last column and row, so the picture is one larger each way, with the
  // minimum corner left at 0. The 16 header colours are R, G, B triples from byte 16, and two-byte
  // fields are low byte first.
  std::vector<uint8_t> header(128, 0);
  std::vector<uint8_t> start = HexBytes("0A 05 01");
  std::copy(start.begin(), start.end(), header.begin());
  header[3] = bitsPerPlane;
  header[8] = static_cast<uint8_t>(xMax);
  header[9] = static_cast<uint8_t>(xMax >> 8);
  header[10] = static_cast<uint8_t>(yMax);
  header[11] = static_cast<uint8_t>(yMax >> 8);
  std::vector<uint8_t> colours = HexBytes(headerColours);
  std::copy(colours.begin(), colours.end(), header.begin() + 16);
  header[65] = planes;
  header[66] = static_cast<uint8_t>(bytesPerLine);
  header[67] = static_cast<uint8_t>(bytesPerLine >> 8);
  return header;
}

TEST(ImageKit, PcxSixteenColoursFromFourPlanes) {
  // Pixels 5, 10, 15 on the top row, 0 below; each plane holds one bit of the index.
  const char* colours =
      "000000 000000 000000 000000 000000 112233 000000 000000"
      "000000 000000 445566 000000 000000 000000 000000 778899";
  std::vector<uint8_t> file = PcxHeader(1, 2, 1, 4, 2, colours);
  // A scan line is four planes of two bytes, lowest index bit first. A0 is 101 and 60 is 011, so
  // the first pixel has bits 0 and 2 set, which is 5, the second bits 1 and 3, which is 10, and
  // the third all four, which is 15. C8 00 is a run of eight zeros that fills the lower line
  // across all its planes.
  std::vector<uint8_t> lines = HexBytes("A0 00 60 00 A0 00 60 00  C8 00");
  file.insert(file.end(), lines.begin(), lines.end());
  CDecodedImage image;
  ASSERT_TRUE(Decode(file, &image));
  EXPECT_EQ(image.bitsPerPixel, 8);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.colourCount, 16u);
  EXPECT_EQ(BitsHex(image), Hex("00000000 050A0F00"));
  EXPECT_EQ(ToHex(image.colours + 5 * 4, 4), Hex("33221100"));
  EXPECT_EQ(ToHex(image.colours + 10 * 4, 4), Hex("66554400"));
  EXPECT_EQ(ToHex(image.colours + 15 * 4, 4), Hex("99887700"));

  struct Case {
    const char* what;
    std::vector<uint8_t> header;
    const char* data;
  };
  // A line needs 4 * 2 = 8 bytes, so C9 gives one too many and C7 one too few. An xMax of 16 means
  // 17 pixels, which need 3 bytes per plane where the header gives 2. The two-plane file has
  // exactly the 4 bytes it needs, so the plane count alone must make it fail.
  const Case broken[] = {
      {"a run past the end of the scan line", PcxHeader(1, 2, 1, 4, 2, colours), "A0 00 60 00 A0 00 60 00 C9 00"},
      {"a line cut short", PcxHeader(1, 2, 1, 4, 2, colours), "A0 00 60 00 A0 00 60 00 C7 00"},
      {"a line shorter than the width", PcxHeader(1, 16, 0, 4, 2, colours), "C8 00"},
      {"two planes", PcxHeader(1, 2, 0, 2, 2, colours), "C4 00"},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = c.header;
    std::vector<uint8_t> data = HexBytes(c.data);
    bytes.insert(bytes.end(), data.begin(), data.end());
    EXPECT_FALSE(Decode(bytes, &image));
  }
}

}  // namespace
