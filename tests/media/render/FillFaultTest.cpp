// Inputs at the edge of the model: nothing is written outside the target, nothing is
// read outside a picture, and products that pass 32 bits come out right.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "FillFixtures.h"
#include "media/RenderFillers.h"

namespace {

constexpr uint16_t kBack = 0x0842;

// Polygons that reach every edge and corner of a 24 x 20 target.
std::vector<CFillPolygon> EdgePolygons() {
  const int32_t w = 16 * 24;
  const int32_t h = 16 * 20;
  auto polygon = [](std::vector<RenderVertex> vertices) {
    CFillPolygon p;
    p.vertices = vertices;
    for (size_t i = 0; i < vertices.size(); ++i) {
      p.pairs.push_back({static_cast<int32_t>(37 * i % 300), static_cast<int32_t>(53 * i % 200)});
      p.lights.push_back(static_cast<uint16_t>(40 * i));
    }
    return p;
  };
  return {
      polygon({{0, 0, 900}, {w, 0, 1100}, {w, h, 1300}, {0, h, 1000}}),
      polygon({{0, 0, 900}, {w, h, 2000}, {0, h, 700}}),
      polygon({{w, 0, 900}, {w, h, 1000}, {0, h, 1100}}),
      polygon({{w / 2, 0, 800}, {w, h / 2, 900}, {w / 2, h, 1000}, {0, h / 2, 1100}}),
      polygon({{0, 0, 600}, {w, 0, 600}, {w / 2, 8, 600}}),
      polygon({{w - 8, 0, 600}, {w, 0, 600}, {w, h, 600}, {w - 9, h, 600}}),
  };
}

TEST(FillFaultTest, PolygonsOnEveryEdgeStayInsideTheTarget) {
  for (const CFillerCase& filler : AllFillers()) {
    for (uint8_t encoding = 0; encoding < 3; ++encoding) {
      for (const CFillPolygon& polygon : EdgePolygons()) {
        CFillTarget target(24, 20, 0, kBack);
        filler.draw(target.Surface(), polygon, encoding);
        EXPECT_TRUE(target.GuardIntact()) << filler.name << " encoding " << int{encoding};
      }
      // The filler draws there (the sprites leave their see-through texels out).
      CFillTarget target(24, 20, 0, kBack);
      filler.draw(target.Surface(), EdgePolygons()[0], encoding);
      EXPECT_GT(target.CountChanged(kBack), 24 * 20 / 4) << filler.name << " encoding " << int{encoding};
    }
  }
}

// Mirrored pictures run u from 16 w - 1 to -1; magnified more than eight times, the last
// pixel of a row reaches texel -1 (the header, or for VQ the header read as a code).
TEST(FillFaultTest, MagnifiedMirroredSpritesReadOnlyTheirPicture) {
  // Texel u has PAL index u + 1; index 0, what the header byte before the pixels holds, is a
  // colour no texel shows.
  std::vector<uint16_t> colours = {0x0F0F};
  for (int32_t u = 0; u < 8; ++u) colours.push_back(TexelCode(u, 0));
  const CFillPicture pal(PalRecordBytes(
      8, 2, [](int32_t u, int32_t) { return static_cast<uint8_t>(u + 1); }, colours));
  const CFillPicture vq = CodedPicture(1, 8, 2);
  using Filler = void (*)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&, const RenderTexCoord*,
                          const uint16_t*, uint32_t);
  const struct {
    const char* name;
    Filler filler;
  } fillers[] = {{"FillSpriteRows", FillSpriteRows}, {"FillPictureRows", FillPictureRows}};
  for (const auto& f : fillers) {
    for (const CFillPicture* picture : {&pal, &vq}) {
      SCOPED_TRACE(testing::Message() << f.name << " encoding " << int{picture->Texture().encoding});
      CFillTarget target(130, 2, 0, kBack);
      const CFillQuad quad = PixelQuad(1, 0, 129, 2, 16 * 8 - 1, 0, -1, 32);
      f.filler(target.Surface(), 4, quad.vertices.data(), picture->Texture(), quad.pairs.data(), quad.lights.data(), 0);
      EXPECT_TRUE(target.GuardIntact());
      for (int32_t y = 0; y < 2; ++y) {
        EXPECT_EQ(target.At(1, y), TexelCode(7, picture == &vq ? y : 0));
        EXPECT_EQ(target.At(128, y), TexelCode(0, picture == &vq ? y : 0));
        EXPECT_EQ(target.At(129, y), kBack);
      }
    }
  }
  // The same down a column.
  CFillTarget target(2, 130, 0, kBack);
  const CFillQuad quad = PixelQuad(0, 1, 2, 129, 0, 16 * 2 - 1, 32, -1);
  FillSpriteColumns(target.Surface(), 4, quad.vertices.data(), vq.Texture(), quad.pairs.data(), quad.lights.data(), 0);
  EXPECT_EQ(target.At(0, 128), TexelCode(0, 0));
  EXPECT_EQ(target.At(1, 1), TexelCode(1, 1));
}

// The rotated blit is clipped nowhere before the filler: corners off the surface keep
// the pixels on it as they would be on a larger one.
TEST(FillFaultTest, RotatedPicturesPartlyOffTheSurface) {
  const CFillPicture picture = CodedPicture(2, 16, 12);
  constexpr int32_t kMargin = 20;
  for (int32_t angle = 0; angle < 360; angle += 25) {
    for (const auto& centre :
         {std::pair{0, 0}, std::pair{24, 0}, std::pair{12, 20}, std::pair{24, 20}, std::pair{3, 10}}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << " centre " << centre.first << ", " << centre.second);
      const double r = angle * 3.141592653589793 / 180;
      const double corners[4][2] = {{-8, -6}, {8, -6}, {8, 6}, {-8, 6}};
      auto quad = [&](int32_t shift) {
        std::vector<RenderVertex> vertices;
        for (const auto& c : corners) {
          const double x = centre.first + c[0] * std::cos(r) + c[1] * std::sin(r) + shift;
          const double y = centre.second - c[0] * std::sin(r) + c[1] * std::cos(r) + shift;
          vertices.push_back({static_cast<int32_t>(std::lround(16 * x)), static_cast<int32_t>(std::lround(16 * y)), 1});
        }
        return vertices;
      };
      const RenderTexCoord pairs[4] = {{0, 0}, {16 * 16, 0}, {16 * 16, 16 * 12}, {0, 16 * 12}};
      CFillTarget small(24, 20, 0, kBack);
      CFillTarget large(24 + 2 * kMargin, 20 + 2 * kMargin, 0, kBack);
      // Counter-clockwise on screen for a positive angle, as the blit turns it.
      FillRotatedPicture(small.Surface(), 4, quad(0).data(), picture.Texture(), pairs);
      FillRotatedPicture(large.Surface(), 4, quad(kMargin).data(), picture.Texture(), pairs);
      ASSERT_TRUE(small.GuardIntact());
      for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 24; ++x)
          ASSERT_EQ(small.At(x, y), large.At(x + kMargin, y + kMargin)) << x << ", " << y;
      }
    }
  }
}

// A filler checks its references once and draws nothing when one breaks the rules of its
// family, instead of reading past a picture.
TEST(FillFaultTest, RefusedReferencesDrawNothing) {
  const CFillPicture floor = PlainPicture(0, 256, 4, 0x1111);
  const CFillPicture floorVq = PlainPicture(1, 256, 4, 0x1111);
  const CFillPicture narrow = PlainPicture(0, 128, 4, 0x2222);
  const CFillPicture low = PlainPicture(0, 256, 2, 0x2222);
  const CFillPicture mask = MaskPicture(128, 2, [](int32_t, int32_t) { return true; });
  const CFillPicture narrowMask = MaskPicture(64, 2, [](int32_t, int32_t) { return true; });
  const CFillPicture shortMask = MaskPicture(128, 1, [](int32_t, int32_t) { return true; });
  const CFillPicture wall = PlainPicture(0, 8, 4, 0x1111);
  const CFillPicture wallOther = PlainPicture(0, 6, 4, 0x2222);
  const CFillPicture wallLow = PlainPicture(0, 8, 2, 0x2222);
  const CFillPicture wallVq = PlainPicture(1, 8, 4, 0x2222);
  // Index 5 beyond a table of two colours: no reference.
  const CFillPicture broken(PalRecordBytes(2, 2, [](int32_t, int32_t) { return uint8_t{5}; }, {1, 2}));
  ASSERT_FALSE(IsDrawableTexture(broken.Texture()));
  const CFillPolygon quad = FromQuad(PixelQuad(0, 0, 8, 4, 0, 0, 128, 64));
  CFillPolygon behind = quad;
  behind.vertices[2].z = 0;
  const RenderVertex* v = quad.vertices.data();
  const RenderTexCoord* t = quad.pairs.data();
  const uint16_t* l = quad.lights.data();
  using S = const RenderSurface&;
  const struct {
    const char* name;
    std::function<void(S)> draw;
  } cases[] = {
      {"a floor picture narrower than 256", [&](S s) { FillTexturedFixedV(s, 4, v, narrow.Texture(), t, l, 0); }},
      {"a free-form picture narrower than 256", [&](S s) { FillFreeForm(s, 4, v, narrow.Texture(), t, l, 0); }},
      {"picture B narrower than 256",
       [&](S s) { FillOverlaidFree(s, 4, v, floor.Texture(), t, narrow.Texture(), l, 0); }},
      {"picture B lower than A",
       [&](S s) { FillMaskedFixedU(s, 4, v, floor.Texture(), t, low.Texture(), mask.Mask(), l, 0); }},
      {"picture C of another encoding",
       [&](S s) {
         FillMaskedOverlaidFixedV(s, 4, v, floor.Texture(), t, floor.Texture(), floorVq.Texture(), mask.Mask(), l, 0);
       }},
      {"a mask of two words a row",
       [&](S s) { FillMaskedFree(s, 4, v, floor.Texture(), t, floor.Texture(), narrowMask.Mask(), l, 0); }},
      {"a mask with too few rows",
       [&](S s) {
         FillDoubleMaskedFixedV(s, 4, v, floor.Texture(), t, floor.Texture(), floor.Texture(), mask.Mask(),
                                shortMask.Mask(), l, 0);
       }},
      {"no mask", [&](S s) { FillMaskedFixedV(s, 4, v, floor.Texture(), t, floor.Texture(), CMaskRef(), l, 0); }},
      {"a wall overlay of another width",
       [&](S s) { FillOverlaidWallColumns(s, 4, v, wall.Texture(), t, wallOther.Texture(), l, 0); }},
      {"a wall overlay lower than the wall",
       [&](S s) { FillOverlaidWallColumns(s, 4, v, wall.Texture(), t, wallLow.Texture(), l, 0); }},
      {"a wall overlay of another encoding",
       [&](S s) { FillOverlaidWallColumns(s, 4, v, wall.Texture(), t, wallVq.Texture(), l, 0); }},
      {"an index beyond the colours, floor", [&](S s) { FillTexturedFree(s, 4, v, broken.Texture(), t, l, 0); }},
      {"an index beyond the colours, wall", [&](S s) { FillGradedWallColumns(s, 4, v, broken.Texture(), t, l, 0); }},
      {"an index beyond the colours, sprite", [&](S s) { FillSpriteColumns(s, 4, v, broken.Texture(), t, l, 0); }},
      {"an index beyond the colours, rotated", [&](S s) { FillRotatedPicture(s, 4, v, broken.Texture(), t); }},
      {"a depth of 0, wall", [&](S s) { FillWallColumns(s, 4, behind.vertices.data(), wall.Texture(), t, l, 0); }},
      {"a depth of 0, floor", [&](S s) { FillTexturedFixedU(s, 4, behind.vertices.data(), floor.Texture(), t, l, 0); }},
      {"a depth of 0, free-form", [&](S s) { FillFreeForm(s, 4, behind.vertices.data(), floor.Texture(), t, l, 0); }},
      {"no light values", [&](S s) { FillSpriteRows(s, 4, v, wall.Texture(), t, nullptr, 0); }},
      {"no texture pairs", [&](S s) { FillSpriteColumnsPerspective(s, 4, v, wall.Texture(), nullptr, l, 0); }},
  };
  for (const auto& c : cases) {
    CFillTarget target(8, 4, 0, kBack);
    c.draw(target.Surface());
    EXPECT_EQ(target.CountChanged(kBack), 0) << c.name;
  }
  // The same calls with valid references draw.
  CFillTarget target(8, 4, 0, kBack);
  FillOverlaidWallColumns(target.Surface(), 4, v, wall.Texture(), t, wall.Texture(), l, 0);
  EXPECT_EQ(target.CountChanged(kBack), 32);
}

// u * z, 8 * light * z and sixteen times their differences pass 32 bits at far depths and
// on wide pictures. At one depth along a polygon its image does not depend on the depth.
TEST(FillFaultTest, ExtremeDepthsGiveTheSameImage) {
  const CFillPicture floor = CodedPicture(2, 256, 16);
  const CFillPicture wide(PalRecordBytes(
      1024, 4, [](int32_t u, int32_t) { return static_cast<uint8_t>(u / 4); },
      [] {
        std::vector<uint16_t> c;
        for (int32_t i = 0; i < 256; ++i) c.push_back(TexelCode(i, 0));
        return c;
      }()));
  ASSERT_TRUE(IsDrawableTexture(wide.Texture()));
  using Filler = void (*)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&, const RenderTexCoord*,
                          const uint16_t*, uint32_t);
  const struct {
    const char* name;
    Filler filler;
    const CFillPicture& picture;
    CFillQuad quad;
  } cases[] = {
      {"floor", FillTexturedFree, floor, PixelQuad(0, 0, 16, 8, 0, 0, 16 * 256, 16 * 16, 1, 100)},
      {"floor, FixedV", FillTexturedFixedV, floor, PixelQuad(0, 0, 16, 8, 100, 0, 16 * 256, 16 * 16, 1, 60)},
      {"wide wall", FillWallColumns, wide, PixelQuad(0, 0, 16, 8, 0, 0, 16 * 1024, 16 * 4, 1, 90)},
      {"graded wall", FillGradedWallColumns, wide, PixelQuad(0, 0, 16, 8, 0, 0, 16 * 1024, 16 * 4, 1, 70)},
      {"perspective sprite", FillSpriteColumnsPerspective, wide,
       PixelQuad(0, 0, 16, 8, 0, 0, 16 * 1024, 16 * 4, 1, 110)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFillTarget nearTarget(16, 8, 0, kBack);
    CFillTarget farTarget(16, 8, 0, kBack);
    CFillQuad nearQuad = c.quad;
    CFillQuad farQuad = c.quad;
    for (RenderVertex& vertex : nearQuad.vertices) vertex.z = 1000;
    for (RenderVertex& vertex : farQuad.vertices) vertex.z = 1 << 28;
    // Light falls across the quad, so the blend shows the light's products as well.
    nearQuad.lights[1] = farQuad.lights[1] = 20;
    c.filler(nearTarget.Surface(), 4, nearQuad.vertices.data(), c.picture.Texture(), nearQuad.pairs.data(),
             nearQuad.lights.data(), SpreadColour(0x8410));
    c.filler(farTarget.Surface(), 4, farQuad.vertices.data(), c.picture.Texture(), farQuad.pairs.data(),
             farQuad.lights.data(), SpreadColour(0x8410));
    EXPECT_EQ(farTarget.Logical(), nearTarget.Logical());
    EXPECT_EQ(nearTarget.CountChanged(kBack), 16 * 8);
  }
}

// Beyond a depth of 2^25 the free-form filler's w = 2^25 / z is 0; it divides by it.
TEST(FillFaultTest, FreeFormBeyondTheDepthOfItsReciprocal) {
  const CFillPicture floor = CodedPicture(2, 256, 16);
  CFillQuad quad = PixelQuad(0, 0, 8, 4, 0, 0, 16 * 256, 16 * 16);
  for (RenderVertex& vertex : quad.vertices) vertex.z = 1 << 26;
  quad.vertices[1].z = 1 << 25;
  CFillTarget target(8, 4, 0, kBack);
  FillFreeForm(target.Surface(), 4, quad.vertices.data(), floor.Texture(), quad.pairs.data(), quad.lights.data(), 0);
  EXPECT_EQ(target.CountChanged(kBack), 32);
  EXPECT_TRUE(target.GuardIntact());
}

// A quadratic through three texels inside the picture can leave it between them: on a row
// that runs from near (u = 0) to far, the fit dips below u = 0 before it rises.
TEST(FillFaultTest, FreeFormQuadraticsStayInsideThePicture) {
  const CFillPicture byU = UCodedPal(256, 2);
  const RenderVertex vertices[4] = {{0, 0, 512}, {16 * 64, 0, 16 * 512}, {16 * 64, 32, 16 * 512}, {0, 32, 512}};
  const RenderTexCoord pairs[4] = {{0, 0}, {16 * 255, 0}, {16 * 255, 31}, {0, 31}};
  const uint16_t lights[4] = {128, 128, 128, 128};
  CFillTarget target(64, 2, 0, kBack);
  FillFreeForm(target.Surface(), 4, vertices, byU.Texture(), pairs, lights, 0);
  EXPECT_TRUE(target.GuardIntact());
  int32_t clamped = 0;
  for (int32_t x = 0; x < 64; ++x) {
    ASSERT_NE(target.At(x, 0), kBack);
    clamped += CodeU(target.At(x, 0)) == 0;
  }
  EXPECT_GT(clamped, 1);
}

TEST(FillFaultTest, DegeneratePolygonsEnd) {
  const RenderVertex point[3] = {{40, 40, 100}, {40, 40, 100}, {40, 40, 100}};
  const RenderVertex line[4] = {{8, 8, 100}, {40, 40, 100}, {72, 72, 100}, {40, 40, 100}};
  CFillTarget target(8, 8, 0, kBack);
  FillSolid(target.Surface(), 3, point, 1);
  FillSolid(target.Surface(), 4, line, 1);
  FillSolid(target.Surface(), 0, line, 1);
  FillSolid(target.Surface(), 4, nullptr, 1);
  EXPECT_EQ(target.CountChanged(kBack), 0);
}

}  // namespace
