// The edge cases of the fill machinery and fillers, on small pictures whose texel colours
// name their texel, so that every pixel shows which texel it took.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FillFixtures.h"
#include "media/RenderFillers.h"

namespace {

// A pixel that still holds this value after drawing was left alone by the filler. It differs from
// 0, so a skipped texel can't be mistaken for one blended down to black.
constexpr uint16_t kBack = 0x0842;  // the target before drawing
constexpr uint32_t kBlack = 0;

// One drawing and the image it must give. The draw function runs once on a fresh target, then
// expected is asked for each pixel of that target, so a case also states which pixels must stay
// untouched.
struct EdgeCase {
  const char* name;
  int32_t width;
  int32_t height;
  std::function<void(const RenderSurface&)> draw;
  std::function<uint16_t(int32_t, int32_t)> expected;  // kBack where the target stays
};

// Draws one case and compares the whole target with it. Differences are gathered into one string
// and checked once at the end, so a wrong image gives a single failure listing position, value
// found and value wanted. Collecting stops once the text has reached 400 characters. The checks
// are EXPECT, not ASSERT, so the remaining cases of a table still run.
void Expect(const EdgeCase& c) {
  SCOPED_TRACE(c.name);
  CFillTarget target(c.width, c.height, 0, kBack);
  c.draw(target.Surface());
  EXPECT_TRUE(target.GuardIntact());
  std::string wrong;
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      const uint16_t want = c.expected(x, y);
      if (target.At(x, y) != want && wrong.size() < 400) {
        wrong += testing::PrintToString(x) + "," + testing::PrintToString(y) + ": " +
                 testing::PrintToString(target.At(x, y)) + " not " + testing::PrintToString(want) + "\n";
      }
    }
  }
  EXPECT_EQ(wrong, "");
}

// Draws a quad through a filler that takes one picture.
using OneFiller = void (*)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&,
                           const RenderTexCoord*, const uint16_t*, uint32_t);
// Binds a filler, a picture and a quad into the draw function of an EdgeCase. It fits only fillers
// with the OneFiller signature; those taking a second picture, a mask or no lights are wrapped by
// hand in their tests.
std::function<void(const RenderSurface&)> Quad(OneFiller filler, const CFillPicture& picture, CFillQuad quad,
                                               uint32_t blend = kBlack) {
  // The quad is copied but the picture is only referenced, because drawing happens later, in
  // Expect. The picture must therefore be a named object that outlives the case table; a temporary
  // passed here would be gone before the filler reads it.
  return [filler, &picture, quad, blend](const RenderSurface& surface) {
    filler(surface, 4, quad.vertices.data(), picture.Texture(), quad.pairs.data(), quad.lights.data(), blend);
  };
}

// Works on its own copy of the quad, so a shared one such as kFloor stays as it is. The corners
// run clockwise from the top left, the order in which the quad's vertices are matched with lights
// and pairs.
CFillQuad WithLights(CFillQuad quad, uint16_t topLeft, uint16_t topRight, uint16_t bottomRight, uint16_t bottomLeft) {
  quad.lights = {topLeft, topRight, bottomRight, bottomLeft};
  return quad;
}

// Replaces the picture coordinates, given in sixteenths of a texel, while the screen corners stay.
// Swapping the roles of u and v here is how the tests turn a picture: {0, 0}, {0, 256}, {256,
// 256}, {256, 0} makes v run across the screen and u down it.
CFillQuad WithPairs(CFillQuad quad, RenderTexCoord topLeft, RenderTexCoord topRight, RenderTexCoord bottomRight,
                    RenderTexCoord bottomLeft) {
  quad.pairs = {topLeft, topRight, bottomRight, bottomLeft};
  return quad;
}

// Builds a PAL picture in which each texel has a palette entry of its own, so the callback can
// colour texels freely. The index v * width + u is cut to 8 bits, so width * height must not
// exceed 256, and the colours must be pushed row by row to match it. Texel (0, 0) gets index 0,
// which some fillers leave out.
CFillPicture PalFromColours(int32_t width, int32_t height, const std::function<uint16_t(int32_t, int32_t)>& colour) {
  std::vector<uint16_t> colours;
  for (int32_t v = 0; v < height; ++v) {
    for (int32_t u = 0; u < width; ++u) colours.push_back(colour(u, v));
  }
  return CFillPicture(PalRecordBytes(
      width, height, [&](int32_t u, int32_t v) { return static_cast<uint8_t>(v * width + u); }, colours));
}

// 256-wide floor pictures of one colour, or coloured by u.
CFillPicture Floor(uint16_t colour) { return PlainPicture(0, 256, 4, colour); }
// The index is u itself, so all four rows look alike and the colour a pixel shows depends on its u
// alone. The 256 columns use up the whole range of an 8-bit index.
CFillPicture FloorByU(const std::function<uint16_t(int32_t)>& colour) {
  std::vector<uint16_t> colours;
  for (int32_t u = 0; u < 256; ++u) colours.push_back(colour(u));
  return CFillPicture(PalRecordBytes(
      256, 4, [](int32_t u, int32_t) { return static_cast<uint8_t>(u); }, colours));
}
// The mask has half the floor's 256 x 4 size in each direction: one bit decides for 2 x 2 texels.
CFillPicture FloorMask(const std::function<bool(int32_t, int32_t)>& block) { return MaskPicture(128, 2, block); }

// 1:1 floor quad of 8 x 4 pixels.
const CFillQuad kFloor = PixelQuad(0, 0, 8, 4, 0, 0, 128, 64);

TEST(FillEdgeCaseTest, FixedAndMovingCoordinatesByVariant) {
  // The 16 rows are needed by the Free case, whose v runs furthest: its last pixel, x = 15 and y =
  // 7, reads row 7 + 33 / 4 = 15. With fewer rows the clamp would hide the movement being tested.
  const CFillPicture floor = CodedPicture(2, 256, 16);
  const CFillPicture wall = CodedPicture(0, 16, 16);
  // The quad's zero pairs are placeholders; each case that uses it sets its own. In the slanted
  // ones v rises by 16 per row and by 8 per pixel across. At the centre of pixel (x, y) it is 16y
  // + 8x + 12, hence row y + (2x + 3) / 4 for Free: pixel (2, 0) already reads row 1, while FixedV
  // still reads row 0 there.
  const CFillQuad square = PixelQuad(0, 0, 16, 8, 0, 0, 0, 0);
  const EdgeCase cases[] = {
      // v grows along each row too, but FixedV keeps the row's left-end v.
      {"FixedV reads the picture row of the row's left end", 16, 8,
       Quad(FillTexturedFixedV, floor, WithPairs(square, {0, 0}, {256, 128}, {256, 256}, {0, 128})),
       [](int32_t x, int32_t y) { return TexelCode(x, y); }},
      {"Free moves both coordinates", 16, 8,
       Quad(FillTexturedFree, floor, WithPairs(square, {0, 0}, {256, 128}, {256, 256}, {0, 128})),
       [](int32_t x, int32_t y) { return TexelCode(x, y + (2 * x + 3) / 4); }},
      {"FixedU reads the picture column of the row's left end", 16, 8,
       Quad(FillTexturedFixedU, floor, WithPairs(square, {0, 0}, {0, 256}, {128, 256}, {128, 0})),
       [](int32_t x, int32_t y) { return TexelCode(y, x); }},
      {"a wall column reads one picture row", 16, 16,
       Quad(FillWallColumns, wall,
            WithPairs(PixelQuad(0, 0, 16, 16, 0, 0, 0, 0), {0, 0}, {0, 256}, {256, 256}, {256, 0})),
       [](int32_t x, int32_t y) { return TexelCode(y, x); }},
      {"a perspective sprite column reads one picture column and leaves PAL index 0 out", 16, 16,
       Quad(FillSpriteColumnsPerspective, wall, PixelQuad(0, 0, 16, 16, 0, 0, 256, 256)),
       [](int32_t x, int32_t y) { return x == 0 && y == 0 ? kBack : TexelCode(x, y); }},
      {"an affine sprite column too", 16, 16, Quad(FillSpriteColumns, wall, PixelQuad(0, 0, 16, 16, 0, 0, 256, 256)),
       [](int32_t x, int32_t y) { return x == 0 && y == 0 ? kBack : TexelCode(x, y); }},
  };
  // Inside this loop the name c means a case.
  for (const EdgeCase& c : cases) Expect(c);
}

TEST(FillEdgeCaseTest, MasksAndOverlaysChooseThePicture) {
  const CFillPicture a = Floor(0x1111);
  const CFillPicture b = Floor(0x2222);
  const CFillPicture c = Floor(0x3333);
  // The mask of zeros and the mask of ones pin down which bit value means which picture; the later
  // masks set single bits to check where a bit lands.
  const CFillPicture none = FloorMask([](int32_t, int32_t) { return false; });
  const CFillPicture all = FloorMask([](int32_t, int32_t) { return true; });
  const CFillPicture one = FloorMask([](int32_t x, int32_t y) { return x == 1 && y == 0; });
  // Masks D and E share bit (1, 0) and differ in the other one. Together they give all four
  // combinations: both set, only D, only E and neither. Where both are set picture C must win,
  // which shows that E is asked before D.
  const CFillPicture d = FloorMask([](int32_t x, int32_t y) { return (x == 1 && y == 0) || (x == 0 && y == 1); });
  const CFillPicture e = FloorMask([](int32_t x, int32_t y) { return (x == 1 && y == 0) || (x == 3 && y == 1); });
  // See-through 0xFFFF left of u = 2, 0xFFFE at u 2 and 3, a colour beyond.
  const CFillPicture over = FloorByU([](int32_t u) { return u < 2 ? 0xFFFF : (u < 4 ? 0xFFFE : 0x4444); });
  // Lets the pictures below show in the left four columns and covers the right four. Both set bits
  // of mask D fall in the left half, at u 2 and 3 in the upper rows and u 0 and 1 in the lower
  // ones.
  const CFillPicture top = FloorByU([](int32_t u) { return u < 4 ? 0xFFFF : 0x5555; });
  const CFillPicture wallA = PlainPicture(0, 8, 4, 0x1111);
  // The wall overlay changes along u, which runs down a wall column, so on screen its see-through
  // part is the upper two rows rather than the left two columns.
  const CFillPicture wallOver = PalFromColours(8, 4, [](int32_t u, int32_t) { return u < 2 ? 0xFFFF : 0xFFFE; });
  const CFillQuad q = kFloor;
  // Adapts the three fillers that share the signature with two pictures and one mask, always with
  // the 1:1 quad and with a as picture A and b as picture B. Filler and quad are copied into the
  // result, while the pictures and the mask are referenced and must outlive the table.
  auto masked = [&](void (*filler)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&,
                                   const RenderTexCoord*, const CTextureRef&, const CMaskRef&, const uint16_t*,
                                   uint32_t),
                    const CFillPicture& mask) {
    return [=, &a, &b, &mask](const RenderSurface& surface) {
      filler(surface, 4, q.vertices.data(), a.Texture(), q.pairs.data(), b.Texture(), mask.Mask(), q.lights.data(), 0);
    };
  };
  // Tells whether a pixel lies in the 2 x 2 block of mask bit (bx, by). This works on pixels
  // directly because kFloor maps one pixel to one texel: bit (1, 0) covers x 2 and 3, y 0 and 1.
  // Where u runs down the rows the caller swaps x and y.
  auto block = [](int32_t x, int32_t y, int32_t bx, int32_t by) { return x / 2 == bx && y / 2 == by; };
  const EdgeCase cases[] = {
      {"a mask of zeros draws picture A", 8, 4, masked(FillMaskedFixedV, none),
       [](int32_t, int32_t) { return 0x1111; }},
      {"a mask of ones draws picture B", 8, 4, masked(FillMaskedFixedU, all), [](int32_t, int32_t) { return 0x2222; }},
      {"one set bit switches a 2x2 block (FixedV)", 8, 4, masked(FillMaskedFixedV, one),
       [&](int32_t x, int32_t y) { return block(x, y, 1, 0) ? 0x2222 : 0x1111; }},
      // u down the rows, v across them: texel (u, v) = (y, x).
      {"one set bit switches a 2x2 block (FixedU)", 4, 8,
       [&](const RenderSurface& surface) {
         // Eight texels of u run down the eight rows and four of v across the four columns, so the
         // same mask bit now shows at rows 2 and 3 of columns 0 and 1.
         const CFillQuad turned = WithPairs(PixelQuad(0, 0, 4, 8, 0, 0, 0, 0), {0, 0}, {0, 64}, {128, 64}, {128, 0});
         FillMaskedFixedU(surface, 4, turned.vertices.data(), a.Texture(), turned.pairs.data(), b.Texture(), one.Mask(),
                          turned.lights.data(), 0);
       },
       [&](int32_t x, int32_t y) { return block(y, x, 1, 0) ? 0x2222 : 0x1111; }},
      {"one set bit switches a 2x2 block (Free)", 8, 4, masked(FillMaskedFree, one),
       [&](int32_t x, int32_t y) { return block(x, y, 1, 0) ? 0x2222 : 0x1111; }},
      {"mask E takes picture C, else mask D picture B", 8, 4,
       [&](const RenderSurface& surface) {
         FillDoubleMaskedFixedV(surface, 4, q.vertices.data(), a.Texture(), q.pairs.data(), b.Texture(), c.Texture(),
                                d.Mask(), e.Mask(), q.lights.data(), 0);
       },
       [&](int32_t x, int32_t y) {
         // Bit (3, 1) is set in E alone, so picture C appears there without any help from D. D's
         // own bit (0, 1) then gives picture B, and the rest falls through to A.
         if (block(x, y, 1, 0) || block(x, y, 3, 1)) return 0x3333;
         return block(x, y, 0, 1) ? 0x2222 : 0x1111;
       }},
      {"an overlay shows A through 0xFFFF only, 0xFFFE covers it", 8, 4,
       [&](const RenderSurface& surface) {
         FillOverlaidFixedV(surface, 4, q.vertices.data(), a.Texture(), q.pairs.data(), over.Texture(), q.lights.data(),
                            0);
       },
       [](int32_t x, int32_t) { return x < 2 ? 0x1111 : (x < 4 ? 0xFFFE : 0x4444); }},
      {"overlay first, then the mask, then picture A", 8, 4,
       [&](const RenderSurface& surface) {
         FillMaskedOverlaidFree(surface, 4, q.vertices.data(), a.Texture(), q.pairs.data(), b.Texture(), top.Texture(),
                                d.Mask(), q.lights.data(), 0);
       },
       [&](int32_t x, int32_t y) {
         if (x >= 4) return 0x5555;
         return block(x, y, 1, 0) || block(x, y, 0, 1) ? 0x2222 : 0x1111;
       }},
      {"a wall overlay shows A through 0xFFFF only", 8, 4,
       [&](const RenderSurface& surface) {
         // Over the four rows u goes from 0 to 64, so row y reads picture column y. The colours do
         // not depend on v, which leaves the expected image depending on y alone.
         const CFillQuad w = WithPairs(q, {0, 0}, {0, 128}, {64, 128}, {64, 0});
         FillOverlaidWallColumns(surface, 4, w.vertices.data(), wallA.Texture(), w.pairs.data(), wallOver.Texture(),
                                 w.lights.data(), 0);
       },
       [](int32_t, int32_t y) { return y < 2 ? 0x1111 : 0xFFFE; }},
  };
  for (const EdgeCase& c : cases) Expect(c);
}

// Coordinates slightly outside the picture, on quads one row high. The overshoot is small on
// purpose of the arithmetic: 131 in a picture of 8 rows is 131 / 16 = row 8, the first one past
// the end, and must come back as row 7.
TEST(FillEdgeCaseTest, SpanEndsAreClampedIntoThePicture) {
  const CFillPicture floor = CodedPicture(2, 256, 8);
  const CFillPicture wall = CodedPicture(1, 16, 8);
  const CFillQuad row = PixelQuad(0, 0, 8, 1, 0, 0, 0, 0);
  // Gives all four corners the same pair, so that the coordinate is constant over the row and
  // every pixel must show one texel. With v = 40 that is row 2, since 40 / 16 = 2.
  auto flat = [&](int32_t u, int32_t v) { return WithPairs(row, {u, v}, {u, v}, {u, v}, {u, v}); };
  const EdgeCase cases[] = {
      {"v of -5 at the left end reads row 0", 8, 1,
       Quad(FillTexturedFixedV, floor, WithPairs(row, {0, -5}, {128, -5}, {128, -5}, {0, -5})),
       [](int32_t x, int32_t) { return TexelCode(x, 0); }},
      {"v of 16 h + 3 reads the last row", 8, 1,
       Quad(FillTexturedFixedV, floor, WithPairs(row, {0, 131}, {128, 131}, {128, 131}, {0, 131})),
       [](int32_t x, int32_t) { return TexelCode(x, 7); }},
      {"u of -5 reads column 0", 8, 1, Quad(FillTexturedFixedU, floor, flat(-5, 40)),
       [](int32_t, int32_t) { return TexelCode(0, 2); }},
      {"u of 16 w + 3 reads the last column", 8, 1, Quad(FillTexturedFree, floor, flat(16 * 256 + 3, 40)),
       [](int32_t, int32_t) { return TexelCode(255, 2); }},
      {"a wall's u of -5 reads row 0", 8, 1,
       Quad(FillWallColumns, wall, WithPairs(row, {-5, 0}, {-5, 128}, {-5, 128}, {-5, 0})),
       [](int32_t x, int32_t) { return TexelCode(0, x); }},
      {"a wall's u of 16 w + 3 reads the last column", 8, 1,
       Quad(FillWallColumns, wall, WithPairs(row, {259, 0}, {259, 128}, {259, 128}, {259, 0})),
       [](int32_t x, int32_t) { return TexelCode(15, x); }},
  };
  for (const EdgeCase& c : cases) Expect(c);
}

// A light value of 128 means level 32, the full texel colour, so four light steps make one level.
// Floor fillers take the level at the left end of a row and keep it, whereas the graded wall
// filler changes it along the column.
TEST(FillEdgeCaseTest, LightLevelsAndTheBlend) {
  const CFillPicture white = PlainPicture(0, 256, 4, 0xFFFF);
  const CFillPicture whiteWall = PlainPicture(0, 4, 4, 0xFFFF);
  // Light 64 at the left end is level 64 / 4 = 16, halfway to black. The right end's 128 must have
  // no influence, so a single colour serves for the whole quad.
  const uint16_t half = BlendSpread(0xFFFF, kBlack, 16);
  const EdgeCase cases[] = {
      {"level 32 at the left end draws the whole row unblended", 8, 4,
       Quad(FillTexturedFixedV, white, WithLights(kFloor, 128, 0, 0, 128)), [](int32_t, int32_t) { return 0xFFFF; }},
      {"level 16 at the left end holds for the whole row", 8, 4,
       Quad(FillTexturedFree, white, WithLights(kFloor, 64, 128, 128, 64)), [=](int32_t, int32_t) { return half; }},
      {"light 0 gives the blend colour", 8, 4,
       Quad(FillTexturedFixedU, white, WithLights(kFloor, 0, 0, 0, 0), 0x03E0F81Fu & kSpreadMask),
       [](int32_t, int32_t) { return static_cast<uint16_t>((0x03E0F81Fu >> 16 | 0x03E0F81Fu) & 0xFFFF); }},
      {"a light above 132 draws unblended", 8, 4,
       Quad(FillPictureRows, white, WithLights(kFloor, 5000, 5000, 5000, 5000)),
       [](int32_t, int32_t) { return 0xFFFF; }},
      // Light values are unsigned: 40000 fades to 0 over 200 rows and the last row, at
      // light 100, is blended; read as signed they would stay negative and unblended.
      {"lights of 32768 and above are bright", 1, 200,
       Quad(FillTexturedFixedV, white, WithLights(PixelQuad(0, 0, 1, 200, 0, 0, 16, 16), 40000, 40000, 0, 0)),
       [](int32_t, int32_t y) -> uint16_t {
         // Computes the light at the row's centre, times 8, from the distance to the lower edge in
         // sixteenths, then shifts down to a level. Row 199 gives 8 * 40000 * 8 / 3200 = 800,
         // level 25; row 198 gives 2400, level 75, which is unblended. The largest product, 320000
         // * 3192, still fits 32 bits.
         const int32_t level = 8 * 40000 * (3200 - (16 * y + 8)) / 3200 >> 5;
         return level >= 32 ? 0xFFFF : BlendSpread(0xFFFF, kBlack, static_cast<uint32_t>(level));
       }},
      // Upper end 128, lower end 0 over 8 rows: the first pixel unblended, then 4 levels a row.
      {"a graded wall column fades from its upper end", 1, 8,
       Quad(FillGradedWallColumns, whiteWall, WithLights(PixelQuad(0, 0, 1, 8, 0, 0, 0, 0), 128, 128, 0, 0)),
       [](int32_t, int32_t y) { return BlendSpread(0xFFFF, kBlack, static_cast<uint32_t>(32 - 4 * y)); }},
  };
  for (const EdgeCase& c : cases) Expect(c);
}

// What counts as see-through depends on both the filler and the picture format. Each format is
// drawn through sprite fillers, which leave texels out, and the VQ picture also through opaque
// ones, which must draw those same texels.
TEST(FillEdgeCaseTest, TransparentTexels) {
  // VQ8 4x2: block 0 has code 0, block 1 code 1 with a see-through top-right pixel.
  const CFillPicture vq(BlockRecordBytes(1, 4, 2, [](int32_t bx, int32_t) { return static_cast<uint32_t>(bx); },
                                         {{0x0A01, 0x0A02, 0x0A03, 0x0A04}, {0x1000, 0xFFFF, 0x3000, 0x4000}}));
  // PAL 4x1: index 0, a see-through colour, two colours.
  const CFillPicture pal(PalRecordBytes(4, 1, [](int32_t u, int32_t) { return static_cast<uint8_t>(u); },
                                        {0x0A0A, 0xFFFF, 0x0C0C, 0x0D0D}));
  const CFillQuad vqQuad = PixelQuad(0, 0, 4, 2, 0, 0, 64, 32);
  const CFillQuad palQuad = PixelQuad(0, 0, 4, 1, 0, 0, 64, 16);
  // Columns 0 and 1 are block 0, left out entirely for its code although its entry holds real
  // colours. At (3, 0) the code is drawable but the colour is 0xFFFF, so that single pixel is left
  // out.
  auto vqSprite = [](int32_t x, int32_t y) -> uint16_t {
    const uint16_t drawn[2][4] = {{kBack, kBack, 0x1000, kBack}, {kBack, kBack, 0x3000, 0x4000}};
    return drawn[y][x];
  };
  // The rotated filler takes neither lights nor a blend colour, so it does not fit OneFiller and
  // needs its own wrapper. The picture is held by reference here as well.
  auto rotated = [](const CFillPicture& picture, const CFillQuad& quad) {
    return [&picture, quad](const RenderSurface& surface) {
      FillRotatedPicture(surface, 4, quad.vertices.data(), picture.Texture(), quad.pairs.data());
    };
  };
  // The two rows differ in the first pixel only. Row sprites and the rotated picture draw PAL
  // index 0 like any other entry, while column sprites treat it as see-through; colour 0xFFFF is
  // left out by both groups.
  const uint16_t palRow[] = {0x0A0A, kBack, 0x0C0C, 0x0D0D};
  const uint16_t palColumn[] = {kBack, kBack, 0x0C0C, 0x0D0D};
  const EdgeCase cases[] = {
      {"sprite rows leave VQ code 0 and colour 0xFFFF out", 4, 2, Quad(FillSpriteRows, vq, vqQuad), vqSprite},
      {"sprite columns too", 4, 2, Quad(FillSpriteColumns, vq, vqQuad), vqSprite},
      {"perspective sprite columns too", 4, 2, Quad(FillSpriteColumnsPerspective, vq, vqQuad), vqSprite},
      {"the rotated picture too", 4, 2, rotated(vq, vqQuad), vqSprite},
      {"picture rows draw code 0's entry and 0xFFFF", 4, 2, Quad(FillPictureRows, vq, vqQuad),
       [](int32_t x, int32_t y) -> uint16_t {
         const uint16_t drawn[2][4] = {{0x0A01, 0x0A02, 0x1000, 0xFFFF}, {0x0A03, 0x0A04, 0x3000, 0x4000}};
         return drawn[y][x];
       }},
      // A wall reads u down its columns and v across them: texel (u, v) = (y, x).
      {"opaque walls draw code 0's entry and 0xFFFF", 2, 4,
       Quad(FillWallColumns, vq, WithPairs(PixelQuad(0, 0, 2, 4, 0, 0, 0, 0), {0, 0}, {0, 32}, {64, 32}, {64, 0})),
       [](int32_t x, int32_t y) -> uint16_t {
         // The picture turned on its side: screen row y is picture column y. The 0xFFFF in the
         // last row is texel (3, 0), the same one the sprites leave out, and an opaque wall has to
         // write it.
         const uint16_t drawn[4][2] = {{0x0A01, 0x0A03}, {0x0A02, 0x0A04}, {0x1000, 0x3000}, {0xFFFF, 0x4000}};
         return drawn[y][x];
       }},
      {"sprite rows draw PAL index 0", 4, 1, Quad(FillSpriteRows, pal, palQuad),
       [&](int32_t x, int32_t) { return palRow[x]; }},
      {"the rotated picture draws PAL index 0", 4, 1, rotated(pal, palQuad),
       [&](int32_t x, int32_t) { return palRow[x]; }},
      {"sprite columns leave PAL index 0 out", 4, 1, Quad(FillSpriteColumns, pal, palQuad),
       [&](int32_t x, int32_t) { return palColumn[x]; }},
      {"perspective sprite columns leave PAL index 0 out", 4, 1, Quad(FillSpriteColumnsPerspective, pal, palQuad),
       [&](int32_t x, int32_t) { return palColumn[x]; }},
  };
  for (const EdgeCase& c : cases) Expect(c);
}

TEST(FillEdgeCaseTest, ScreenAlignedQuadsGoToTheRowSprite) {
  // The same 4 x 2 pixel rectangle appears twice, the second time starting at its bottom left
  // corner, because the answer must not depend on which corner comes first.
  const std::vector<RenderVertex> rectangle = {{0, 0, 9}, {64, 0, 9}, {64, 32, 9}, {0, 32, 9}};
  const std::vector<RenderVertex> turned = {{0, 32, 9}, {0, 0, 9}, {64, 0, 9}, {64, 32, 9}};
  // The right side sits half a pixel lower than the left one. The sides are still vertical, but
  // the top and bottom slant, which is enough to rule the quad out.
  const std::vector<RenderVertex> sheared = {{0, 0, 9}, {64, 8, 9}, {64, 40, 9}, {0, 32, 9}};
  const std::vector<RenderVertex> triangle = {{0, 0, 9}, {64, 0, 9}, {0, 32, 9}};
  EXPECT_TRUE(IsScreenAlignedQuad(4, rectangle.data()));
  EXPECT_TRUE(IsScreenAlignedQuad(4, turned.data()));
  EXPECT_FALSE(IsScreenAlignedQuad(4, sheared.data()));
  EXPECT_FALSE(IsScreenAlignedQuad(3, triangle.data()));
}

// In both clamp cases the whole quad lies outside the picture in u and in v. Every pixel must
// therefore show the same corner texel: (0, 0) below, and (255, 15) above for this 256 x 16
// picture.
TEST(FillEdgeCaseTest, FreeFormRowsAndTheirClamps) {
  const CFillPicture floor = CodedPicture(2, 256, 16);
  const EdgeCase cases[] = {
      // A quad one pixel wide: every row has n = 1 and takes the texel at its first pixel.
      {"rows of one pixel draw the texel at the first pixel", 8, 4,
       Quad(FillFreeForm, floor, PixelQuad(5, 0, 6, 4, 160, 0, 176, 64)),
       [](int32_t x, int32_t y) { return x == 5 ? TexelCode(10, y) : kBack; }},
      {"a coordinate below the picture reads 0", 8, 4,
       Quad(FillFreeForm, floor, PixelQuad(0, 0, 8, 4, -320, -90, -160, -40)),
       [](int32_t, int32_t) { return TexelCode(0, 0); }},
      {"a coordinate above the picture reads the last texel", 8, 4,
       Quad(FillFreeForm, floor, PixelQuad(0, 0, 8, 4, 16 * 300, 16 * 20, 16 * 310, 16 * 24)),
       [](int32_t, int32_t) { return TexelCode(255, 15); }},
  };
  for (const EdgeCase& c : cases) Expect(c);
}

TEST(FillEdgeCaseTest, UprightAndRotatedPicturesTexelForPixel) {
  const CFillPicture coded = CodedPicture(0, 8, 4);
  // Colours name their texels, so scaling, shifting and mirroring can each be written as a formula
  // from pixel to texel. Magnified twice, a pixel is 128 / 16 = 8 sixteenths wide: the centres of
  // the first three lie at u 4, 12 and 20 and read texels 0, 0 and 1.
  const CFillPicture holed =
      PalFromColours(8, 4, [](int32_t u, int32_t v) { return u == 2 && v == 1 ? 0xFFFF : TexelCode(u, v); });
  const CFillPicture vq = CodedPicture(2, 8, 4);
  const EdgeCase cases[] = {
      {"an axis-aligned rotated quad copies the picture, see-through texels left out", 12, 8,
       [&](const RenderSurface& surface) {
         // Eight by four pixels for eight by four texels, moved by (3, 2). The hole at texel (2,
         // 1) must therefore show up at pixel (5, 3), and nothing may be drawn around the quad.
         const CFillQuad q = PixelQuad(3, 2, 11, 6, 0, 0, 128, 64);
         FillRotatedPicture(surface, 4, q.vertices.data(), holed.Texture(), q.pairs.data());
       },
       [](int32_t x, int32_t y) {
         const bool inside = x >= 3 && x < 11 && y >= 2 && y < 6;
         return !inside || (x == 5 && y == 3) ? kBack : TexelCode(x - 3, y - 2);
       }},
      {"a mirrored sprite reads its rows backwards", 8, 4,
       Quad(FillSpriteRows, vq, PixelQuad(0, 0, 8, 4, 127, 0, -1, 64)),
       [](int32_t x, int32_t y) { return TexelCode(7 - x, y); }},
      {"picture rows magnified twice", 16, 8, Quad(FillPictureRows, coded, PixelQuad(0, 0, 16, 8, 0, 0, 128, 64)),
       [](int32_t x, int32_t y) { return TexelCode(x / 2, y / 2); }},
      {"sprite columns magnified twice", 16, 8, Quad(FillSpriteColumns, vq, PixelQuad(0, 0, 16, 8, 0, 0, 128, 64)),
       [](int32_t x, int32_t y) { return TexelCode(x / 2, y / 2); }},
  };
  // The mirrored case runs u from 127 to -1 rather than from 128 to 0. At pixel centres that gives
  // 119 for x = 0, texel 7, down to 7 for x = 7, texel 0, so no pixel reads beyond either end.
  for (const EdgeCase& c : cases) Expect(c);
}

TEST(FillEdgeCaseTest, SnapshotCopyAndRectangle) {
  // 380 x 336 to 190 x 168 takes every second pixel of every second row.
  std::vector<uint16_t> source(380 * 336);
  // Neighbours in a row differ by 7 and neighbours in a column by 1013, so a copy that is off by
  // one pixel either way shows a wrong value. The cut to 16 bits does not change these differences
  // modulo 65536.
  for (int32_t y = 0; y < 336; ++y) {
    for (int32_t x = 0; x < 380; ++x) source[y * 380 + x] = static_cast<uint16_t>(x * 7 + y * 1013);
  }
  std::vector<uint16_t> copy(190 * 168, 0);
  CopyScaledPixels(source.data(), 380, 380, 336, 0, copy.data(), 190, 190, 168);
  for (int32_t j = 0; j < 168; ++j) {
    // ASSERT ends the test at the first wrong pixel; a shifted copy would otherwise report up to
    // 31920 failures.
    for (int32_t i = 0; i < 190; ++i) ASSERT_EQ(copy[j * 190 + i], source[2 * j * 380 + 2 * i]) << i << ", " << j;
  }
  // A destination of no width or height, or an orientation outside 0..2, copies nothing.
  std::vector<uint16_t> untouched(16, 0x7777);
  // The three calls vary one thing each: width 0, height 0, then orientation 3 with a valid size.
  // They share one buffer that is checked once afterwards, so any write by any of them is caught.
  CopyScaledPixels(source.data(), 380, 380, 336, 0, untouched.data(), 4, 0, 4);
  CopyScaledPixels(source.data(), 380, 380, 336, 0, untouched.data(), 4, 4, 0);
  CopyScaledPixels(source.data(), 380, 380, 336, 3, untouched.data(), 4, 4, 4);
  EXPECT_EQ(untouched, std::vector<uint16_t>(16, 0x7777));

  std::vector<uint16_t> buffer(6 * 5, 0);
  // A rectangle of width 0 and one of height 0, each with the other side at 3, must both leave the
  // buffer as it was.
  FillPixelRect(1, 1, buffer.data(), 6, 0, 3, 0x1234);
  FillPixelRect(1, 1, buffer.data(), 6, 3, 0, 0x1234);
  EXPECT_EQ(buffer, std::vector<uint16_t>(30, 0));
  // Column 1, row 2, three wide and two high. Position and size differ between the axes, so
  // swapped arguments would show, and the 6 x 5 buffer leaves unfilled pixels on all four sides to
  // reveal a rectangle that is too large.
  FillPixelRect(1, 2, buffer.data(), 6, 3, 2, 0x1234);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      EXPECT_EQ(buffer[y * 6 + x], x >= 1 && x < 4 && y >= 2 && y < 4 ? 0x1234 : 0) << x << ", " << y;
    }
  }
}

}  // namespace
