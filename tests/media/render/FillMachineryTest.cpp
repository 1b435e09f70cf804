/*
 * Checks the integer building blocks under the fillers one at a time: edge stepping, edge walking,
 * span addressing, colour blending, texel fetching, and the making of texture and mask references
 * from raw records. Expected results are either worked by hand or recomputed by slower, plainer
 * arithmetic, and the random cases use fixed seeds so that a failure repeats. For textures the
 * path is record, then measured reach, then reference: MeasureTextureRecord says how many colours
 * the pixels need, and MakeTextureRef compares that with the colours on offer. Each test builds
 * its own objects, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FillFixtures.h"
#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "media/RenderFill.h"
#include "support/TestGame.h"

namespace {

// The edge is 48 sixteenths long, so it crosses three pixel centres: 8, 24 and 40. At 8 the exact
// value is -40/48, which truncates to 0 with error 40. One pixel adds -80/48, that is -1 with
// remainder 32; 40 + 32 = 72 passes 48, so the value moves one further, to -2, and the error
// becomes 24.
TEST(EdgeStepperTest, StepsFromZeroToMinusFiveOverFortyEight) {
  CEdgeStepper stepper;
  stepper.Setup(0, -5, 0, 48);
  EXPECT_EQ(stepper.m_wholeStep, -1);
  EXPECT_EQ(stepper.m_remainderStep, 32);
  EXPECT_EQ(stepper.m_denominator, 48);
  EXPECT_EQ(stepper.m_direction, -1);
  EXPECT_FALSE(stepper.m_rising);
  const int64_t values[] = {0, -2, -4};
  const int64_t errors[] = {40, 24, 8};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stepper.m_value, values[i]);
    EXPECT_EQ(stepper.m_error, errors[i]);
    stepper.Step();
  }
}

// value = start + trunc(delta * (s - c0) / d) and error = |delta| * (s - c0) mod d at
// every pixel centre s of the edge; deltas up to 2^50 need the 64-bit stepper.
TEST(EdgeStepperTest, NeverDriftsOnRandomEdges) {
  std::mt19937_64 random(1234);
  for (int edge = 0; edge < 2000; ++edge) {
    // Even edges use small values and odd ones huge values, so both magnitudes get 1000 edges
    // each.
    const int64_t range = edge % 2 == 0 ? (int64_t{1} << 20) : (int64_t{1} << 50);
    std::uniform_int_distribution<int64_t> values(-range, range);
    std::uniform_int_distribution<int32_t> starts(-5000, 5000);
    std::uniform_int_distribution<int32_t> lengths(1, 3000);
    const int64_t a0 = values(random);
    const int64_t a1 = values(random);
    const int32_t c0 = starts(random);
    const int32_t c1 = c0 + lengths(random);
    CEdgeStepper stepper;
    stepper.Setup(a0, a1, c0, c1);
    // The cast comes before the subtraction so that the whole reference is worked in 128 bits, and
    // the product with the distance cannot overflow.
    const __int128 delta = static_cast<__int128>(a1) - a0;
    const __int128 magnitude = delta < 0 ? -delta : delta;
    // An edge may hold no pixel centre at all: from 9 to 10 the first centre is 24, so the body
    // never runs. The end is exclusive, and lengths start at 1, which keeps the divisor above
    // zero.
    for (int32_t s = FirstPixelCentre(c0); s < c1; s += 16) {
      // C++ division truncates toward zero, also for a negative delta, which is the rounding the
      // stepper has to reproduce. Flooring here would differ by one on falling edges.
      const __int128 expected = a0 + delta * (s - c0) / (c1 - c0);
      ASSERT_EQ(static_cast<int64_t>(expected), stepper.m_value) << "edge " << edge << " sample " << s;
      ASSERT_EQ(static_cast<int64_t>(magnitude * (s - c0) % (c1 - c0)), stepper.m_error);
      stepper.Step();
    }
  }
}

// Pixel centres lie at 16k + 8 sixteenths. A start on a centre keeps it (8 gives 8), one sixteenth
// later moves on to the next (9 gives 24), and negative starts also round upward (-9 gives -8, -25
// gives -24).
TEST(EdgeStepperTest, FirstSampleIsTheFirstPixelCentreAtOrAfterTheStart) {
  const int32_t cases[][2] = {{0, 8}, {8, 8}, {9, 24}, {-8, -8}, {-9, -8}, {-25, -24}, {23, 24}, {24, 24}, {25, 40}};
  for (const auto& c : cases) EXPECT_EQ(FirstPixelCentre(c[0]), c[1]) << c[0];
}

// Which vertex each chain starts and ends at: ties on the major coordinate go by the
// minor one, the start chain toward the smaller.
TEST(EdgeWalkerTest, ChainsStartAtTheEndsOfAFlatTop) {
  struct Case {
    const char* name;
    std::vector<RenderVertex> vertices;
    int32_t major;
    int32_t startTop, endTop, startBottom, endBottom;
  };
  const Case cases[] = {
      {"rows, flat top and bottom", {{16, 8, 1}, {96, 8, 1}, {96, 80, 1}, {16, 80, 1}}, kFillAxisY, 0, 1, 3, 2},
      {"rows, flat top listed from its right end", {{96, 8, 1}, {64, 80, 1}, {16, 8, 1}}, kFillAxisY, 2, 0, 1, 1},
      {"rows, pointed top", {{50, 4, 1}, {90, 60, 1}, {10, 60, 1}}, kFillAxisY, 0, 0, 2, 1},
      {"columns, flat left side", {{16, 8, 1}, {96, 8, 1}, {96, 80, 1}, {16, 80, 1}}, kFillAxisX, 0, 3, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEdgeWalker start;
    CEdgeWalker end;
    // The minor axis is the other one of the two. It decides ties: in the triangle listed from its
    // right end, vertices 0 and 2 share y = 8, and vertex 2 begins the start chain because its x
    // is 16 against 96.
    SetupEdgeWalkers(&start, &end, c.major, c.major == kFillAxisY ? kFillAxisX : kFillAxisY,
                     static_cast<int32_t>(c.vertices.size()), c.vertices.data());
    EXPECT_EQ(start.m_top, c.startTop);
    EXPECT_EQ(end.m_top, c.endTop);
    EXPECT_EQ(start.m_bottom, c.startBottom);
    EXPECT_EQ(end.m_bottom, c.endBottom);
    // Right after setup the current edge is empty, with both of its ends at the top vertex, so no
    // edge has been entered yet.
    EXPECT_EQ(start.m_edgeStart, c.startTop);
    EXPECT_EQ(start.m_edgeEnd, c.startTop);
    EXPECT_EQ(end.m_edgeEnd, c.endTop);
  }
}

// The snapped ends for a stepper value x (sixteenths), its error and direction.
TEST(EdgeWalkerTest, SnapsSpanEndsByTheExactEdgePosition) {
  struct Case {
    int64_t x;
    int64_t error;
    bool rising;
    int32_t left, right, top, bottom;
  };
  // Left and right ends give the first pixel whose centre is at or after the edge, so a centre
  // exactly on it (24, pixel 1) yields 1 in either direction. Top and bottom ends yield 1 there
  // when falling but 2 when rising.
  const Case cases[] = {
      // Centre exactly on the edge.
      {24, 0, true, 1, 1, 2, 2},
      {24, 0, false, 1, 1, 1, 1},
      // Just right of (below) the centre, and just left of (above) it.
      {24, 5, true, 2, 2, 2, 2},
      {24, 5, false, 1, 1, 1, 1},
      // Away from any centre.
      {20, 3, true, 1, 1, 1, 1},
      {29, 3, false, 2, 2, 2, 2},
      // Negative positions shift down arithmetically.
      {-8, 0, false, -1, -1, -1, -1},
      {-24, 0, true, -2, -2, -1, -1},
      {-9, 2, true, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " error " << c.error << " rising " << c.rising);
    CEdgeWalker walker;
    walker.m_x.m_value = c.x;
    walker.m_x.m_error = c.error;
    // The error is a fraction of this denominator. With 10, an error of 5 is half a sixteenth, so
    // x 24 stands for 24.5 when rising and 23.5 when falling, which lie on opposite sides of the
    // centre.
    walker.m_x.m_denominator = 10;
    walker.m_x.m_rising = c.rising;
    // All four snaps write m_spanEnd, so each result has to be checked before the next call
    // replaces it.
    walker.SnapLeftEnd();
    EXPECT_EQ(walker.m_spanEnd, c.left);
    walker.SnapRightEnd();
    EXPECT_EQ(walker.m_spanEnd, c.right);
    walker.SnapTopEnd();
    EXPECT_EQ(walker.m_spanEnd, c.top);
    walker.SnapBottomEnd();
    EXPECT_EQ(walker.m_spanEnd, c.bottom);
  }
}

TEST(RenderSurfaceSpanTest, AddressesRowsAndColumnsInEachOrientation) {
  std::vector<uint16_t> memory(4000);
  // The origin sits in the middle of the block because turned surfaces reach backwards from it.
  // Pixel (x, y) is at y * pitch + x when upright, y - x * pitch in orientation 1 and x * pitch -
  // y in orientation 2; the furthest offset used is 650.
  uint16_t* pixels = memory.data() + 2000;
  const int32_t pitch = 50;
  struct Case {
    int32_t orientation;
    intptr_t rowStart, rowEnd, rowStep, columnStart, columnEnd, columnStep;
  };
  // Row 2 from pixel 10 to 13; column 3 from row 4 to 6.
  const Case cases[] = {
      {0, 2 * pitch + 10, 2 * pitch + 13, 1, 4 * pitch + 3, 6 * pitch + 3, pitch},
      {1, 2 - 10 * pitch, 2 - 13 * pitch, -pitch, 4 - 3 * pitch, 6 - 3 * pitch, 1},
      {2, 10 * pitch - 2, 13 * pitch - 2, pitch, 3 * pitch - 4, 3 * pitch - 6, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    RenderSurface surface;
    surface.Set(pixels, pitch, c.orientation);
    RenderSpan span;
    surface.GetRowSpan(&span, 2, 10, 13);
    EXPECT_EQ(span.start - pixels, c.rowStart);
    EXPECT_EQ(span.end - pixels, c.rowEnd);
    EXPECT_EQ(surface.rowStep, c.rowStep);
    surface.GetColumnSpan(&span, 3, 4, 6);
    EXPECT_EQ(span.start - pixels, c.columnStart);
    EXPECT_EQ(span.end - pixels, c.columnEnd);
    EXPECT_EQ(surface.columnStep, c.columnStep);
  }
}

// floor(F + (T - F) * L / 32) per channel, worked on the channels themselves.
uint16_t ReferenceBlend(uint16_t texel, uint16_t fog, int32_t level) {
  auto channel = [&](int32_t shift, int32_t bits) {
    const int32_t t = (texel >> shift) & ((1 << bits) - 1);
    const int32_t f = (fog >> shift) & ((1 << bits) - 1);
    const int32_t scaled = (t - f) * level;
    // Plain division would round a negative product toward zero, so it is floored by hand. For t =
    // 0, f = 31 and level 1 the product is -31, and -((31 + 31) / 32) gives -1, so the channel
    // becomes 30 rather than staying at 31.
    const int32_t floored = scaled >= 0 ? scaled / 32 : -((-scaled + 31) / 32);
    return (f + floored) << shift;
  };
  return static_cast<uint16_t>(channel(11, 5) | channel(5, 6) | channel(0, 5));
}

TEST(SpreadBlendTest, EveryLevelMovesEachChannelByItsOwnFloor) {
  std::mt19937 random(99);
  std::uniform_int_distribution<uint32_t> colours(0, 0xFFFF);
  for (int i = 0; i < 4000; ++i) {
    const uint16_t texel = static_cast<uint16_t>(colours(random));
    // The first eight rounds alternate black and white fog, so the extreme channel differences are
    // tried whatever the generator yields.
    const uint16_t fog = static_cast<uint16_t>(i < 8 ? (i % 2 ? 0xFFFF : 0) : colours(random));
    for (uint32_t level = 0; level <= 32; ++level) {
      ASSERT_EQ(BlendSpread(texel, SpreadColour(fog), level), ReferenceBlend(texel, fog, static_cast<int32_t>(level)))
          << std::hex << "texel " << texel << " fog " << fog << std::dec << " level " << level;
    }
  }
}

TEST(SpreadBlendTest, KnownLevels) {
  // White toward black at level 16: red 15, green 31, blue 15.
  EXPECT_EQ(BlendSpread(0xFFFF, SpreadColour(0), 16), (15 << 11) | (31 << 5) | 15);
  // The level is the texel's weight: 32 returns the texel exactly and 0 returns the fog exactly,
  // with no rounding loss at either end.
  EXPECT_EQ(BlendSpread(0x1234, SpreadColour(0xABCD), 32), 0x1234);
  EXPECT_EQ(BlendSpread(0x1234, SpreadColour(0xABCD), 0), 0xABCD);
  EXPECT_EQ(SpreadColour(0xFFFF), kSpreadMask);
}

// The input is eight times the light, and the level is that over 32, capped at 32. Light 100 gives
// 800 / 32 = 25, and light 128 gives 1024 / 32 = 32, the unblended level. Negative inputs come out
// as 32, not 0.
TEST(SpreadBlendTest, LightLevelsFromEightTimesTheLight) {
  const int64_t cases[][2] = {{0, 0},     {31, 0},    {32, 1},    {8 * 100, 25}, {992, 31}, {1023, 31},
                              {1024, 32}, {1055, 32}, {1056, 32}, {100000, 32},  {-1, 32},  {-1000, 32}};
  for (const auto& c : cases) EXPECT_EQ(LightLevel(c[0]), c[1]) << c[0];
}

TEST(TexelFetchTest, BlockCodesAndParityOffsets) {
  // VQ8 8x6: texel (3, 5) lies in block (1, 2) and is its bottom-right pixel.
  const CFillPicture picture = CodedPicture(1, 8, 6);
  ASSERT_TRUE(IsDrawableTexture(picture.Texture()));
  const CSpanPicture span = {picture.Texture().pixels, picture.Texture().colours};
  const CBlock8Texels texels(span, 8);
  // Blocks are 2 x 2 texels, so a row of 8 texels has 4 blocks. The last 1 is there because
  // CodedPicture leaves code 0 unused.
  EXPECT_EQ(texels.Code(3, 5), 2u * 4u + 1u + 1u);
  EXPECT_EQ(texels.At(3, 5), TexelCode(3, 5));
  const CFillPicture pal = CodedPicture(0, 8, 6);
  const CIndexTexels index({pal.Texture().pixels, pal.Texture().colours}, 8);
  EXPECT_EQ(index.Code(3, 5), 5u * 8u + 3u);
  EXPECT_EQ(index.At(3, 5), TexelCode(3, 5));
}

// ---------------------------------------------------------------------------------------
// Texture and mask references from records.

TEST(TextureRefTest, PointsIntoTheRecordByItsLayout) {
  // PAL 3x1 (n = 3, one zero byte), three colours.
  const CFillPicture pal(HexBytes("00 00 03 00 01 00 03 00 02 00 01 00 11 11 22 22 33 33"));
  ASSERT_TRUE(IsDrawableTexture(pal.Texture()));
  EXPECT_EQ(pal.Texture().encoding, 0);
  EXPECT_EQ(pal.Texture().width, 3);
  EXPECT_EQ(pal.Texture().height, 1);
  EXPECT_EQ(pal.Texture().pixels, pal.Record() + 8);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(pal.Texture().colours), pal.Record() + 12);
  // VQ8 6x2: three codes, one zero byte, the codebook at 12.
  const CFillPicture vq8(
      HexBytes("01 00 06 00 02 00 02 00 00 01 01 00 "
               "01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00"));
  ASSERT_TRUE(IsDrawableTexture(vq8.Texture()));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(vq8.Texture().colours), vq8.Record() + 12);
  // VQ16 2x2: one 16-bit code, the codebook right after it.
  const CFillPicture vq16(HexBytes("02 00 02 00 02 00 01 00 00 00 aa aa bb bb cc cc dd dd"));
  ASSERT_TRUE(IsDrawableTexture(vq16.Texture()));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(vq16.Texture().colours), vq16.Record() + 10);
  // The fourth colour fills bytes 16 and 17, the last two of this 18-byte record.
  EXPECT_EQ(vq16.Texture().colours[3], 0xdddd);
}

// No reference reaches past its record or colour table.
TEST(TextureRefTest, RefusesRecordsThatTheRoutinesWouldReadPast) {
  struct Case {
    const char* name;
    const char* hex;
  };
  // The out-of-range cases have the right length and fail only on a value: index 2 with two
  // colours, code 1 with one codebook entry, and the 16-bit code 00 01, which reads as 256.
  const Case cases[] = {
      {"BIT", "03 00 20 00 01 00 00 00 ff ff ff ff"},
      {"unknown encoding", "04 00 02 00 02 00 01 00 00 00 aa aa bb bb cc cc dd dd"},
      {"shorter than its colour table", "00 00 02 00 01 00 02 00 00 01 11 11"},
      {"shorter than its pixels", "00 00 04 00 04 00 01 00 00 00"},
      {"index beyond the colour table", "00 00 02 00 01 00 02 00 00 02 11 11 22 22"},
      {"code beyond the codebook", "01 00 02 00 02 00 01 00 01 00 aa aa bb bb cc cc dd dd"},
      {"VQ16 code beyond the codebook", "02 00 02 00 02 00 01 00 00 01 aa aa bb bb cc cc dd dd"},
      {"odd VQ side", "01 00 03 00 02 00 01 00 00 00 aa aa bb bb cc cc dd dd"},
      {"no pixels", "00 00 00 00 05 00 01 00 11 11"},
      {"header only", "00 00 01 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CFillPicture picture(HexBytes(c.hex));
    EXPECT_FALSE(IsDrawableTexture(picture.Texture()));
  }
}

TEST(TextureRefTest, APaletteStandsInForTheColourTable) {
  // Index 2 lies beyond the own table of two colours.
  const std::vector<uint8_t> bytes = HexBytes("00 00 02 00 01 00 02 00 00 02 11 11 22 22");
  const uint32_t reach = MeasureTextureRecord(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The reach is the highest index plus one, here 2 + 1. It is measured even though the record's
  // own table is too short, because a palette may still cover it.
  EXPECT_EQ(reach, 3u);
  const uint16_t three[] = {1, 2, 3};
  CTextureRef texture;
  EXPECT_TRUE(MakeTextureRef(&texture, bytes.data(), reach, three, 3));
  EXPECT_EQ(texture.colours, three);
  EXPECT_FALSE(MakeTextureRef(&texture, bytes.data(), reach, three, 2));
  // The earlier success had filled this reference, so the null pointer shows that a refusal clears
  // it.
  EXPECT_EQ(texture.pixels, nullptr);
  // VQ: four palette colours per code.
  const std::vector<uint8_t> vq = HexBytes("01 00 02 00 02 00 01 00 01 00 aa aa bb bb cc cc dd dd");
  const uint32_t vqReach = MeasureTextureRecord(vq.data(), static_cast<uint32_t>(vq.size()));
  // Code 1 needs codebook entries 0 and 1, and 2 * 4 = 8 colours. Seven are therefore refused
  // below.
  EXPECT_EQ(vqReach, 8u);
  const uint16_t eight[8] = {};
  EXPECT_TRUE(MakeTextureRef(&texture, vq.data(), vqReach, eight, 8));
  EXPECT_FALSE(MakeTextureRef(&texture, vq.data(), vqReach, eight, 7));
}

TEST(TextureRefTest, RefusesMisalignedColourTables) {
  std::vector<uint8_t> bytes(20);
  const std::vector<uint8_t> record = HexBytes("00 00 02 00 01 00 01 00 00 00 11 11");
  // The colour table starts 10 bytes into this record. At offset 1 it falls on an odd address,
  // which 16-bit reads must not use; at offset 2 it is even again.
  std::copy(record.begin(), record.end(), bytes.begin() + 1);
  CTextureRef texture;
  EXPECT_FALSE(MakeTextureRef(&texture, bytes.data() + 1, MeasureTextureRecord(bytes.data() + 1, 12), nullptr, 0));
  std::copy(record.begin(), record.end(), bytes.begin() + 2);
  EXPECT_TRUE(MakeTextureRef(&texture, bytes.data() + 2, MeasureTextureRecord(bytes.data() + 2, 12), nullptr, 0));
}

// The picture keeps the reach of its record until the record changes.
TEST(TextureRefTest, APictureIsMeasuredForTheRecordItHolds) {
  CPicture picture;
  CTextureRef texture;
  EXPECT_FALSE(MakeTextureRef(&texture, &picture, nullptr));
  const std::vector<uint8_t> good = HexBytes("00 00 02 00 01 00 02 00 00 01 11 11 22 22");
  ASSERT_TRUE(picture.CopyRecord(good.data(), static_cast<uint32_t>(good.size())));
  EXPECT_TRUE(MakeTextureRef(&texture, &picture, nullptr));
  EXPECT_EQ(texture.pixels, picture.m_record + 8);
  // Only one index differs from the good record, 5 instead of 1, with size and header alike. A
  // reach left over from the old record would let it through.
  const std::vector<uint8_t> bad = HexBytes("00 00 02 00 01 00 02 00 00 05 11 11 22 22");
  ASSERT_TRUE(picture.CopyRecord(bad.data(), static_cast<uint32_t>(bad.size())));
  EXPECT_FALSE(MakeTextureRef(&texture, &picture, nullptr));
  // A palette of six colours covers index 5.
  CPalette palette;
  palette.SetColours(new uint16_t[6]{1, 2, 3, 4, 5, 6}, 6);
  EXPECT_TRUE(MakeTextureRef(&texture, &picture, &palette));
  // The reference points at the palette's own array, so it is good only as long as that array is.
  EXPECT_EQ(texture.colours, palette.m_colours);
}

TEST(MaskRefTest, TakesBitRecordsOfTheirLength) {
  const CFillPicture mask = MaskPicture(128, 2, [](int32_t x, int32_t y) { return x == 33 && y == 1; });
  ASSERT_NE(mask.Mask().bits, nullptr);
  EXPECT_EQ(mask.Mask().width, 128);
  EXPECT_EQ(mask.Mask().height, 2);
  // A row of 128 bits takes four 32-bit words, so word 4 + 1 is the second word of row 1. Pixel 33
  // is its bit 1, counted from the lowest, hence the value 2.
  EXPECT_EQ(mask.Mask().bits[4 + 1], 2u);
  const std::vector<uint8_t> bytes(mask.Record(), mask.Record() + mask.Size());
  CMaskRef ref;
  EXPECT_FALSE(MakeMaskRef(&ref, bytes.data(), static_cast<uint32_t>(bytes.size() - 1)));
  EXPECT_EQ(ref.bits, nullptr);
  const CFillPicture pal = PlainPicture(0, 2, 2, 5);
  EXPECT_FALSE(MakeMaskRef(&ref, pal.Record(), pal.Size()));
  EXPECT_TRUE(MakeMaskRef(&ref, bytes.data(), static_cast<uint32_t>(bytes.size())));
}

}  // namespace
