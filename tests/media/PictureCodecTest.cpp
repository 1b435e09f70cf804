/*
 * Pins down the byte layout of picture records and the colours that decoding gives back. The
 * writers turn pictures into records that are compared byte for byte, the readers take those or
 * hand-written hex back into pictures, and block pictures go through ExpandBlocks to reach pixels.
 * Colours pass through 16-bit RGB565 on the way, so a round trip keeps indices and codes exactly
 * but may shift colours. A second group decodes whole records through a picture store, with
 * optional palettes that replace the record's own colours. Malformed input must give false or
 * null.
 */
#include "media/PictureCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "support/TestGame.h"

namespace {

constexpr CColour4 kRed = {255, 0, 0, 0};
constexpr CColour4 kGreen = {0, 255, 0, 0};
constexpr CColour4 kBlue = {0, 0, 255, 0};
// Grey is the one constant here that RGB565 cannot hold exactly: it is read back as 132,130,132,
// while the others survive a round trip.
constexpr CColour4 kGrey = {128, 128, 128, 0};
constexpr CColour4 kWhite = {255, 255, 255, 0};
constexpr CColour4 kBlack = {0, 0, 0, 0};

std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }
std::string Hex(const char* hex) { return Hex(HexBytes(hex)); }
std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t n) { return ToHex(bytes.data() + from, n); }

// Colours as the readers give them back: R, G, B and the spare byte.
std::string Rgb(const CColour4& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.spare);
}

std::string Pixels(const CPixelImage& image) {
  std::string out;
  for (const CColour4& c : image.m_pixels) out += Rgb(c) + " ";
  return out;
}

// A record built by the writer into a buffer pre-filled with 0xaa, so that padding the
// writer forgot to clear shows.
std::vector<uint8_t> WriteIndexed(const CIndexedPicture& picture, bool masked = false) {
  std::vector<uint8_t> record(CPictureCodec::GetIndexedRecordSize(picture), 0xaa);
  EXPECT_TRUE(CPictureCodec::WriteIndexedRecord(picture, record.data(), static_cast<uint32_t>(record.size()), masked));
  return record;
}

std::vector<uint8_t> WriteBlocks(const CBlockPicture& picture, bool masked = false) {
  std::vector<uint8_t> record(CPictureCodec::GetBlockRecordSize(picture), 0xaa);
  EXPECT_TRUE(CPictureCodec::WriteBlockRecord(picture, record.data(), static_cast<uint32_t>(record.size()), masked));
  return record;
}

// The order is top row then bottom row, left to right, which is also the order of the four colours
// in a record.
CBlockEntry Entry(CColour4 tl, CColour4 tr, CColour4 bl, CColour4 br) { return {tl, tr, bl, br}; }

TEST(PictureCodecTest, EncodingNamesAreIndexedByTheirCode) {
  EXPECT_STREQ(kPictureEncodingNames[kPictureEncodingPal], "PAL");
  EXPECT_STREQ(kPictureEncodingNames[kPictureEncodingVq8], "VQ8");
  EXPECT_STREQ(kPictureEncodingNames[kPictureEncodingVq16], "VQ16");
  EXPECT_STREQ(kPictureEncodingNames[kPictureEncodingBit], "BIT");
}

// Rounding to nearest, stated as an 8-bit fixed-point quotient rounded up when the
// fraction's top bit is set.
uint32_t FixedPointRound(uint32_t v, uint32_t maxOut) {
  // For v = 128 and maxOut = 31 this gives 3983, which is 15 * 256 + 143; 143 has its top bit
  // (128) set, so the result is 16. The largest product, 255 * 63 * 256, fits 32 bits.
  uint32_t q = v * maxOut * 256 / 255;
  return (q >> 8) + ((q >> 7) & 1);
}

TEST(PictureCodecTest, PackRgb565RoundsEveryChannelValueToNearest) {
  for (uint32_t v = 0; v < 256; ++v) {
    uint8_t b = static_cast<uint8_t>(v);
    EXPECT_EQ(PackRgb565(b, 0, 0), FixedPointRound(v, 31) << 11) << v;
    EXPECT_EQ(PackRgb565(0, b, 0), FixedPointRound(v, 63) << 5) << v;
    EXPECT_EQ(PackRgb565(0, 0, b), FixedPointRound(v, 31)) << v;
  }
  EXPECT_EQ(PackRgb565(255, 255, 255), 0xFFFF);
  EXPECT_EQ(PackRgb565(128, 128, 128), 0x8410);
  EXPECT_EQ(PackRgb565(200, 100, 50), (24 << 11) | (25 << 5) | 6);
  // 4 * 31 / 255 = 0.49 and 2 * 63 / 255 = 0.49 round down to 0, while red 5 gives 0.61 and rounds
  // up to 1, which is 0x0800 after the shift by 11.
  EXPECT_EQ(PackRgb565(4, 2, 4), 0x0000);
  EXPECT_EQ(PackRgb565(5, 0, 0), 0x0800);
}

TEST(PictureCodecTest, Rgb565ToRgb888UnpacksAndKeepsTheSpareByte) {
  CColour4 c = {1, 2, 3, 0x77};
  Rgb565ToRgb888(0x8410, &c);
  EXPECT_EQ(Rgb(c), "132,130,132,119");
  Rgb565ToRgb888((24 << 11) | (25 << 5) | 6, &c);
  EXPECT_EQ(Rgb(c), "197,101,49,119");
  // Each entry is v * 255 / 31 rounded to nearest. Entry 3 is 24.7 and so 25, where repeating the
  // top bits into the low ones would give 24.
  const uint8_t kFiveBit[32] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,
                                90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                                181, 189, 197, 206, 214, 222, 230, 239, 247, 255};
  for (uint16_t v = 0; v < 32; ++v) {
    Rgb565ToRgb888(static_cast<uint16_t>(v << 11 | v), &c);
    EXPECT_EQ(c.r, kFiveBit[v]) << v;
    EXPECT_EQ(c.b, kFiveBit[v]) << v;
  }
}

TEST(PictureCodecTest, ConvertPaletteToRgb565WritesLittleEndianWords) {
  const CColour4 colours[3] = {kGrey, kWhite, {200, 100, 50, 9}};
  uint8_t out[8] = {0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
  // The return value points just past the last word written, and the final two 0xaa bytes show
  // that nothing goes beyond it. The colour 200,100,50 packs to 0xC326 and is stored as 26 c3.
  EXPECT_EQ(ConvertPaletteToRgb565(colours, 3, out), out + 6);
  EXPECT_EQ(ToHex(out, 8), Hex("10 84 ff ff 26 c3 aa aa"));
}

TEST(PictureCodecTest, FaceRecordIs3020BytesWithItsColourTableAt2508) {
  CIndexedPicture face;
  face.m_width = 50;
  face.m_height = 50;
  for (uint32_t k = 0; k < 2500; ++k) face.m_indices.push_back(k % 256);
  for (uint32_t i = 0; i < 256; ++i) {
    face.m_colours.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
  }
  face.m_colours[0] = kGrey;
  face.m_colours[1] = {200, 100, 50, 0};
  face.m_colours[255] = kWhite;
  // 8 head bytes and 2500 one-byte indices put the table at 2508, and 256 colours of two bytes end
  // it at 3020.
  ASSERT_EQ(CPictureCodec::GetIndexedRecordSize(face), 3020u);
  std::vector<uint8_t> record = WriteIndexed(face);

  // The head is encoding, masked flag, width, height and colour count, the last three as 16-bit
  // little-endian words: 50 is 32 00 and 256 is 00 01.
  EXPECT_EQ(Hex(record, 0, 12), Hex("00 00 32 00 32 00 00 01 00 01 02 03"));
  EXPECT_EQ(Hex(record, 2504, 4), Hex("c0 c1 c2 c3"));  // indices 2496 to 2499
  EXPECT_EQ(Hex(record, 2508, 6), Hex("10 84 26 c3 00 00"));  // colours 0, 1, 2 (2,2,2 rounds to 0)
  EXPECT_EQ(Hex(record, 2508 + 2 * 128, 2), Hex("10 84"));   // 128,128,128
  EXPECT_EQ(Hex(record, 3018, 2), Hex("ff ff"));

  CIndexedPicture read;
  // Starts as the opposite of the expected answer, so a reader that never sets it fails the check.
  bool masked = true;
  ASSERT_TRUE(CPictureCodec::ReadIndexedRecord(record.data(), 3020, &read, &masked));
  EXPECT_FALSE(masked);
  EXPECT_EQ(read.m_width, 50);
  EXPECT_EQ(read.m_height, 50);
  EXPECT_EQ(read.m_indices, face.m_indices);
  ASSERT_EQ(read.m_colours.size(), 256u);
  EXPECT_EQ(Rgb(read.m_colours[0]), "132,130,132,0");
  EXPECT_EQ(Rgb(read.m_colours[1]), "197,101,49,0");
  EXPECT_EQ(Rgb(read.m_colours[255]), "255,255,255,0");
  // One byte short of the colour table.
  EXPECT_FALSE(CPictureCodec::ReadIndexedRecord(record.data(), 3019, &read, nullptr));
}

TEST(PictureCodecTest, OddPixelCountPadsBeforeTheColourTable) {
  CIndexedPicture picture;
  picture.m_width = 5;
  picture.m_height = 5;
  for (uint32_t k = 0; k < 25; ++k) picture.m_indices.push_back(k % 2);
  picture.m_colours = {kWhite, kBlack};
  // 8 + 25 = 33 is odd, so one zero byte moves the colour table to the even offset 34. The flag
  // passed as true is the 01 in the second byte.
  EXPECT_EQ(Hex(WriteIndexed(picture, true)),
            Hex("00 01 05 00 05 00 02 00"
                "00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00"
                "00"  // offset 33
                "ff ff 00 00"));
}

TEST(PictureCodecTest, Vq8WithThreeCodesPadsBeforeItsCodebook) {
  CBlockPicture picture;
  picture.m_width = 6;
  picture.m_height = 2;
  picture.m_codes = {1, 0, 1};
  picture.m_codebook = {Entry(kWhite, kWhite, kWhite, kWhite), Entry(kRed, kGreen, kBlue, kGrey)};
  // 6x2 has three 2x2 blocks: 8 head bytes, 3 one-byte codes, 1 pad byte and 2 entries of 8 bytes
  // make 28.
  ASSERT_EQ(CPictureCodec::GetBlockRecordSize(picture), 28u);
  std::vector<uint8_t> record = WriteBlocks(picture, true);
  const char* kExpected =
      "01 01 06 00 02 00 02 00"
      "01 00 01 00"  // three codes, the pad at offset 11
      "ff ff ff ff ff ff ff ff"
      "00 f8 e0 07 1f 00 10 84";
  EXPECT_EQ(Hex(record), Hex(kExpected));

  CBlockPicture read;
  bool masked = false;
  ASSERT_TRUE(CPictureCodec::ReadBlockRecord(record.data(), 28, &read, &masked));
  EXPECT_TRUE(masked);
  EXPECT_EQ(read.m_codes, picture.m_codes);
  CPixelImage image;
  ASSERT_TRUE(CPictureCodec::ExpandBlocks(read, &image));
  EXPECT_EQ(image.m_width, 6);
  EXPECT_EQ(image.m_height, 2);
  EXPECT_EQ(Pixels(image),
            "255,0,0,0 0,255,0,0 255,255,255,0 255,255,255,0 255,0,0,0 0,255,0,0 "
            "0,0,255,0 132,130,132,0 255,255,255,0 255,255,255,0 0,0,255,0 132,130,132,0 ");
  EXPECT_FALSE(CPictureCodec::ReadBlockRecord(record.data(), 27, &read, nullptr));
}

TEST(PictureCodecTest, MoreThan256CodebookEntriesGiveVq16) {
  CBlockPicture picture;
  picture.m_width = 6;
  picture.m_height = 2;
  picture.m_codebook.assign(256, Entry(kRed, kRed, kRed, kRed));
  picture.m_codes = {0, 255, 1};
  ASSERT_EQ(CPictureCodec::GetBlockRecordSize(picture), 8u + 3 + 1 + 8 * 256);
  std::vector<uint8_t> vq8 = WriteBlocks(picture);
  EXPECT_EQ(Hex(vq8, 0, 14), Hex("01 00 06 00 02 00 00 01 00 ff 01 00 00 f8"));

  picture.m_codebook.push_back(Entry(kBlue, kBlue, kBlue, kBlue));
  picture.m_codes = {0, 256, 1};
  // One more entry turns the codes into 16-bit words. Three take 6 bytes, an even count, so the
  // codebook follows at 14 with no pad, and code 256 is stored as 00 01.
  ASSERT_EQ(CPictureCodec::GetBlockRecordSize(picture), 8u + 6 + 8 * 257);
  std::vector<uint8_t> vq16 = WriteBlocks(picture);
  EXPECT_EQ(Hex(vq16, 0, 16), Hex("02 00 06 00 02 00 01 01 00 00 00 01 01 00 00 f8"));
  EXPECT_EQ(Hex(vq16, vq16.size() - 8, 8), Hex("1f 00 1f 00 1f 00 1f 00"));

  CBlockPicture read;
  ASSERT_TRUE(CPictureCodec::ReadBlockRecord(vq16.data(), static_cast<uint32_t>(vq16.size()), &read, nullptr));
  EXPECT_EQ(read.m_codes, picture.m_codes);
  ASSERT_EQ(read.m_codebook.size(), 257u);
  EXPECT_EQ(Rgb(read.m_codebook[256].bottomRight), "0,0,255,0");
}

TEST(PictureCodecTest, WritersRefuseWhatTheRecordCannotHold) {
  uint8_t buffer[4096];
  CIndexedPicture pal;
  pal.m_width = 2;
  pal.m_height = 1;
  pal.m_indices = {0, 1};
  pal.m_colours = {kRed, kGreen};
  EXPECT_TRUE(CPictureCodec::WriteIndexedRecord(pal, buffer, sizeof buffer, false));
  EXPECT_FALSE(CPictureCodec::WriteIndexedRecord(pal, buffer, 13, false));  // needs 14
  pal.m_indices = {0, 2};  // beyond the colour table
  EXPECT_FALSE(CPictureCodec::WriteIndexedRecord(pal, buffer, sizeof buffer, false));
  pal.m_indices = {0, 1};
  pal.m_colours.assign(257, kRed);  // a byte index cannot reach them all
  // A size of 0 is the answer for a picture that the record cannot hold, so callers must not take
  // it for a real length.
  EXPECT_EQ(CPictureCodec::GetIndexedRecordSize(pal), 0u);
  EXPECT_FALSE(CPictureCodec::WriteIndexedRecord(pal, buffer, sizeof buffer, false));
  pal.m_colours.assign(2, kRed);
  pal.m_indices = {0};  // fewer indices than pixels
  EXPECT_EQ(CPictureCodec::GetIndexedRecordSize(pal), 0u);

  struct Case {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> codes;
  };
  // Each of the two odd cases has the one code that halving its sides gives, and code 0 is valid,
  // so oddness is what causes the refusal. In the 4x2 cases two codes are needed, and code 1
  // exceeds a one-entry codebook.
  const Case kRefused[] = {
      {3, 2, {0}},     // odd width
      {2, 3, {0}},     // odd height
      {4, 2, {0}},     // one code short
      {4, 2, {0, 1}},  // code beyond the codebook
  };
  for (const Case& c : kRefused) {
    CBlockPicture vq;
    vq.m_width = c.width;
    vq.m_height = c.height;
    vq.m_codes = c.codes;
    vq.m_codebook = {Entry(kRed, kRed, kRed, kRed)};
    EXPECT_FALSE(CPictureCodec::WriteBlockRecord(vq, buffer, sizeof buffer, false)) << c.width << "x" << c.height;
  }
  CBlockPicture odd;
  odd.m_width = 3;
  odd.m_height = 2;
  odd.m_codes = {0};
  odd.m_codebook = {Entry(kRed, kRed, kRed, kRed)};
  EXPECT_EQ(CPictureCodec::GetBlockRecordSize(odd), 0u);
}

TEST(PictureCodecTest, VqCodeCountIsBlocksPerRowTimesBlockRows) {
  // 5x5: 2 x 2 codes (not 25 / 4 = 6), so the codebook starts at 12.
  std::vector<uint8_t> record = HexBytes(
      "01 00 05 00 05 00 01 00"
      "00 00 00 00"
      "00 f8 00 f8 00 f8 00 f8");
  CBlockPicture read;
  // The reader accepts odd sides although the writer refuses them, and rounds each halved side
  // down before multiplying. Counting 25 / 4 = 6 codes would start the codebook at 14 and run past
  // the 20-byte record.
  ASSERT_TRUE(CPictureCodec::ReadBlockRecord(record.data(), static_cast<uint32_t>(record.size()), &read, nullptr));
  EXPECT_EQ(read.m_codes.size(), 4u);
  CPixelImage image;
  ASSERT_TRUE(CPictureCodec::ExpandBlocks(read, &image));
  ASSERT_EQ(image.m_pixels.size(), 25u);
  EXPECT_EQ(Rgb(image.m_pixels[0]), Rgb(kRed));
  // Column 3 of row 3 is the last pixel a block covers; column 4 and row 4 lie outside the blocks
  // and stay black.
  EXPECT_EQ(Rgb(image.m_pixels[3 * 5 + 3]), Rgb(kRed));
  EXPECT_EQ(Rgb(image.m_pixels[4]), Rgb(kBlack));          // last column
  EXPECT_EQ(Rgb(image.m_pixels[4 * 5 + 1]), Rgb(kBlack));  // last row
}

TEST(PictureCodecTest, BitRecord33WideHasTwoWordsPerRow) {
  std::vector<uint8_t> record = HexBytes(
      "03 00 21 00 02 00 00 00"
      "01 00 00 00 01 00 00 00"   // row 0: pixels 0 and 32
      "00 00 00 80 00 00 00 00");  // row 1: pixel 31
  CBitmaskPicture read;
  // Width 33 needs a second 32-bit word for its last pixel, so two rows take 16 bytes after the
  // 8-byte head. The lowest bit is the leftmost pixel: 0x80000000 is pixel 31.
  ASSERT_TRUE(CPictureCodec::ReadBitmaskRecord(record.data(), 24, &read));
  EXPECT_EQ(read.m_words, (std::vector<uint32_t>{1, 1, 0x80000000u, 0}));
  EXPECT_TRUE(read.GetBit(0, 0));
  EXPECT_TRUE(read.GetBit(32, 0));
  EXPECT_FALSE(read.GetBit(31, 0));
  EXPECT_TRUE(read.GetBit(31, 1));
  EXPECT_FALSE(read.GetBit(32, 1));
  EXPECT_FALSE(CPictureCodec::ReadBitmaskRecord(record.data(), 23, &read));
}

TEST(PictureCodecTest, ReadersRefuseMalformedRecords) {
  struct Case {
    const char* what;
    const char* hex;
  };
  // 4x4 needs 16 index bytes and has 4; the 1x1 record needs an index, a pad and two colours, 14
  // bytes in all, and has 12. The last case has zero size and needs no data past its head, which
  // rules out length as the cause.
  const Case kPal[] = {
      {"shorter than the head", "00 00 01 00"},
      {"indices beyond the end", "00 00 04 00 04 00 00 00 00 00 00 00"},
      {"colour table beyond the end", "00 00 01 00 01 00 02 00 00 00 ff ff"},
      {"another encoding", "01 00 00 00 00 00 00 00"},
  };
  for (const Case& c : kPal) {
    std::vector<uint8_t> bytes = HexBytes(c.hex);
    CIndexedPicture out;
    EXPECT_FALSE(CPictureCodec::ReadIndexedRecord(bytes.data(), static_cast<uint32_t>(bytes.size()), &out, nullptr))
        << c.what;
  }
  // Four 16-bit codes need 8 bytes and find 6, and one codebook entry needs 8 and finds 6. The
  // other two records need nothing past the head, so their encoding byte is what the reader must
  // refuse.
  const Case kBlocks[] = {
      {"codes beyond the end", "02 00 04 00 04 00 00 00 00 00 00 00 00 00"},
      {"codebook beyond the end", "01 00 02 00 02 00 01 00 00 00 ff ff ff ff ff ff"},
      {"unknown encoding", "04 00 00 00 00 00 00 00"},
      {"a PAL record", "00 00 00 00 00 00 00 00"},
  };
  for (const Case& c : kBlocks) {
    std::vector<uint8_t> bytes = HexBytes(c.hex);
    CBlockPicture out;
    EXPECT_FALSE(CPictureCodec::ReadBlockRecord(bytes.data(), static_cast<uint32_t>(bytes.size()), &out, nullptr))
        << c.what;
  }
  // Rows do not share words even at width 1, so two rows need 8 bytes and only 4 follow.
  std::vector<uint8_t> bits = HexBytes("03 00 01 00 02 00 00 00 ff ff ff ff");  // two rows, one word
  CBitmaskPicture mask;
  EXPECT_FALSE(CPictureCodec::ReadBitmaskRecord(bits.data(), static_cast<uint32_t>(bits.size()), &mask));
  EXPECT_FALSE(CPictureCodec::ReadIndexedRecord(nullptr, 0, nullptr, nullptr));
}

// DecodePicture uses nothing of the store but its look-ups, so a bare store does.
class DecodeTest : public testing::Test {
 protected:
  // The local picture is gone once this returns, so the image must hold pixels of its own. The
  // record goes into an AllocateBytes block and is not freed here after SetRecord. DecodePicture
  // returns a raw pointer that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CPixelImage> Decode(const char* hex, const CPalette* palette = nullptr) {
    std::vector<uint8_t> bytes = HexBytes(hex);
    CPicture picture;
    uint8_t* record = AllocateBytes(static_cast<uint32_t>(bytes.size()));
    MemCopy(record, bytes.data(), static_cast<uint32_t>(bytes.size()));
    picture.SetRecord(record, static_cast<uint32_t>(bytes.size()));
    return std::unique_ptr<CPixelImage>(m_store.DecodePicture(&picture, palette));
  }

  static void SetColours(CPalette* palette, std::vector<uint16_t> colours) {
    uint16_t* block = new uint16_t[colours.size()];
    for (size_t i = 0; i < colours.size(); ++i) block[i] = colours[i];
    palette->SetColours(block, static_cast<uint16_t>(colours.size()));
  }

  CPictureStore m_store;
};

// 2x1 PAL: colours red and green, pixels index 1 then 0.
const char kPal2x1[] = "00 00 02 00 01 00 02 00 01 00 00 f8 e0 07";
// 2x2 VQ8 with one entry: red, green, blue, white.
const char kVq2x2[] = "01 00 02 00 02 00 01 00 00 00 00 f8 e0 07 1f 00 ff ff";

TEST_F(DecodeTest, PalPicturesTakeTheirColoursOrThePalettes) {
  std::unique_ptr<CPixelImage> image = Decode(kPal2x1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->m_width, 2);
  EXPECT_EQ(image->m_height, 1);
  EXPECT_EQ(Pixels(*image), "0,255,0,0 255,0,0,0 ");

  CPalette one;
  // The palette replaces entries from 0 up, as far as it reaches; entry 1 keeps the record's
  // green, which the first pixel shows.
  SetColours(&one, {0x001f});  // entry 0 becomes blue
  image = Decode(kPal2x1, &one);
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixels(*image), "0,255,0,0 0,0,255,0 ");

  CPalette larger;  // more colours than the table: only the table's entries change
  SetColours(&larger, {0x001f, 0xffff, 0x8410, 0x8410, 0x8410});
  image = Decode(kPal2x1, &larger);
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixels(*image), "255,255,255,0 0,0,255,0 ");

  // Index 5 of a one-colour table is black.
  image = Decode("00 00 02 00 01 00 01 00 00 05 00 f8");
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixels(*image), "255,0,0,0 0,0,0,0 ");
}

TEST_F(DecodeTest, VqPicturesTakeWholeEntriesFromPalettesOfFourColoursOrMore) {
  std::unique_ptr<CPixelImage> image = Decode(kVq2x2);
  ASSERT_TRUE(image);
  const std::string own = "255,0,0,0 0,255,0,0 0,0,255,0 255,255,255,0 ";
  EXPECT_EQ(Pixels(*image), own);

  CPalette three;
  // A codebook entry takes four colours, so three cannot fill one and the codebook stays
  // untouched.
  SetColours(&three, {0x8410, 0x8410, 0x8410});
  image = Decode(kVq2x2, &three);
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixels(*image), own);

  CPalette eight;  // two entries' worth on a one-entry codebook
  // The codebook has a single entry, so the first four colours replace it and the other four have
  // nowhere to go.
  SetColours(&eight, {0xffff, 0x001f, 0x07e0, 0xf800, 0x8410, 0x8410, 0x8410, 0x8410});
  image = Decode(kVq2x2, &eight);
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixels(*image), "255,255,255,0 0,0,255,0 0,255,0,0 255,0,0,0 ");

  // VQ16, codes 0 and 9 on a one-entry codebook: the second block is black.
  image = Decode("02 00 04 00 02 00 01 00 00 00 09 00 00 f8 00 f8 00 f8 00 f8");
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixels(*image), "255,0,0,0 255,0,0,0 0,0,0,0 0,0,0,0 255,0,0,0 255,0,0,0 0,0,0,0 0,0,0,0 ");
}

TEST_F(DecodeTest, BitPicturesAreWhiteAndBlack) {
  std::unique_ptr<CPixelImage> image = Decode(
      "03 00 21 00 02 00 00 00"
      "01 00 00 00 01 00 00 00"
      "00 00 00 80 00 00 00 00");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->m_pixels.size(), 66u);
  std::string whites;
  // k is row * 33 + column, so the set bit at column 31 of row 1 is 33 + 31 = 64. Bits 0 and 32 of
  // row 0 keep their numbers.
  for (size_t k = 0; k < image->m_pixels.size(); ++k) {
    const CColour4& c = image->m_pixels[k];
    bool white = c.r == 255 && c.g == 255 && c.b == 255;
    EXPECT_TRUE(white || (c.r == 0 && c.g == 0 && c.b == 0)) << k;
    if (white) whites += std::to_string(k) + " ";
  }
  EXPECT_EQ(whites, "0 32 64 ");
}

TEST_F(DecodeTest, MalformedRecordsDecodeToNull) {
  const char* kMalformed[] = {
      "00 00 02 00",                                  // shorter than the head
      "00 00 02 00 02 00 01 00 00 00",                // indices beyond the end
      "01 00 02 00 02 00 02 00 00 00 00 f8 e0 07",    // codebook beyond the end
      "02 00 04 00 04 00 00 00 00 00",                // VQ16 codes beyond the end
      "03 00 40 00 01 00 00 00 ff ff ff ff",          // BIT row beyond the end
      "04 00 00 00 00 00 00 00",                      // unknown encoding
  };
  for (const char* hex : kMalformed) EXPECT_FALSE(Decode(hex)) << hex;
  EXPECT_EQ(m_store.DecodePicture(nullptr, nullptr), nullptr);
  CPicture empty;
  EXPECT_EQ(m_store.DecodePicture(&empty, nullptr), nullptr);
}

TEST_F(DecodeTest, ByNameFindsPictureAndPaletteInTheStore) {
  std::vector<uint8_t> bytes = HexBytes(kPal2x1);
  uint8_t* record = AllocateBytes(static_cast<uint32_t>(bytes.size()));
  MemCopy(record, bytes.data(), static_cast<uint32_t>(bytes.size()));
  m_store.AddPicture(record, static_cast<uint32_t>(bytes.size()), 2, 1, "visg_pic");
  // A palette name that is not in the store is no failure: the picture decodes with its own
  // colours. A missing picture gives null.
  std::unique_ptr<CPixelImage> image(m_store.DecodePictureByName("visg_pic", "no such palette"));
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixels(*image), "0,255,0,0 255,0,0,0 ");
  EXPECT_EQ(m_store.DecodePictureByName("visg_none", nullptr), nullptr);
}

TEST(PictureCodecTest, ToPixelsMapsIndicesThroughTheColourTable) {
  CIndexedPicture picture;
  picture.m_width = 3;
  picture.m_height = 1;
  // Index 7 is past the three colours and gives black instead of a failure, but after pop_back two
  // indices for three pixels make ToPixels return false.
  picture.m_indices = {2, 0, 7};
  picture.m_colours = {kRed, kGreen, kBlue};
  CPixelImage image;
  ASSERT_TRUE(picture.ToPixels(&image));
  EXPECT_EQ(Pixels(image), "0,0,255,0 255,0,0,0 0,0,0,0 ");
  picture.m_indices.pop_back();
  EXPECT_FALSE(picture.ToPixels(&image));
}

}  // namespace
