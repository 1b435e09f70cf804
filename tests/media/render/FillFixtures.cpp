/*
 * Supplies the filler tests with surfaces to draw on, pictures to draw from and polygons to draw.
 * Record builders produce bytes, a CFillPicture turns them into texture and mask references, and a
 * filler writes through the surface of a CFillTarget into memory framed by guard pixels. After
 * drawing, a test asks the target whether the frame still holds and which pixels changed. The
 * filler table at the end gives fillers of different signatures one call shape, with pictures
 * built once for each encoding and shared between the calls.
 */
#include "FillFixtures.h"

#include <cstring>
#include <random>

#include "media/Picture.h"
#include "media/RenderFillers.h"

namespace {

// Width of the frame in pixels on each side. Between the end of one memory row and the start of
// the next lie twice as many guard pixels, so a run up to 8 pixels past a row's end still lands on
// guard.
constexpr int32_t kGuard = 4;

}  // namespace

// Orientations 1 and 2 store the picture turned, so width and height trade places in memory. A 24
// x 20 target has pitch 32 and 28 rows upright, but pitch 28 and 32 rows when turned.
CFillTarget::CFillTarget(int32_t width, int32_t height, int32_t orientation, uint16_t background)
    : m_width(width), m_height(height) {
  const bool turned = orientation == 1 || orientation == 2;
  const int32_t pitch = (turned ? height : width) + 2 * kGuard;
  const int32_t rows = (turned ? width : height) + 2 * kGuard;
  m_memory.assign(static_cast<size_t>(pitch) * rows, kGuardColour);
  m_inside.assign(m_memory.size(), false);
  uint16_t* base = m_memory.data();
  uint16_t* origin = base + kGuard * pitch + kGuard;
  // Logical (0, 0) sits on the last inner memory row for orientation 1 and in the last inner
  // column for orientation 2. For 24 x 20 that is row 27, column 4, and row 4, column 23.
  if (orientation == 1) origin = base + (kGuard + width - 1) * pitch + kGuard;
  if (orientation == 2) origin = base + kGuard * pitch + kGuard + height - 1;
  m_surface.Set(origin, pitch, orientation);
  m_surface.SetSize(width, height);
  // Marks the inner pixels through the surface's own mapping, so whatever PixelAt never reaches
  // counts as guard. This must follow Set and SetSize and precede Clear, which reads the marks.
  // The surface points into m_memory, so that vector must not be resized afterwards.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) m_inside[static_cast<size_t>(m_surface.PixelAt(x, y) - base)] = true;
  }
  Clear(background);
}

// Repaints the guard too, which wipes the trace of an earlier stray write; check GuardIntact
// before clearing.
void CFillTarget::Clear(uint16_t background) {
  for (size_t i = 0; i < m_memory.size(); ++i) m_memory[i] = m_inside[i] ? background : kGuardColour;
}

// Sees stray writes only by their colour: one that happens to write kGuardColour goes unnoticed,
// and so do stray reads.
bool CFillTarget::GuardIntact() const {
  for (size_t i = 0; i < m_memory.size(); ++i) {
    if (!m_inside[i] && m_memory[i] != kGuardColour) return false;
  }
  return true;
}

// Pixel (x, y) ends up at y * width + x whatever the orientation, so images from differently
// turned targets can be compared directly.
std::vector<uint16_t> CFillTarget::Logical() const {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) out.push_back(At(x, y));
  }
  return out;
}

// Counts by colour, so a pixel drawn in the background colour itself is not counted. Pass the
// colour the target was last cleared with.
int32_t CFillTarget::CountChanged(uint16_t background) const {
  int32_t changed = 0;
  for (uint16_t pixel : Logical()) changed += pixel != background;
  return changed;
}

// The record gets a heap block of exactly its own length, without spare capacity, so a read past
// the end leaves the allocation and a tool such as AddressSanitizer can report it.
CFillPicture::CFillPicture(std::vector<uint8_t> bytes)
    : m_record(new uint8_t[bytes.size()]), m_size(static_cast<uint32_t>(bytes.size())) {
  std::memcpy(m_record.get(), bytes.data(), bytes.size());
  // The same bytes are offered as a texture and as a mask, and neither outcome is checked here. A
  // test can therefore hold a picture whose texture is not drawable, such as one with an index
  // beyond its colours.
  MakeTextureRef(&m_texture, m_record.get(), MeasureTextureRecord(m_record.get(), m_size), nullptr, 0);
  MakeMaskRef(&m_mask, m_record.get(), m_size);
}

// Gives each texel the code of its own position, so a drawn pixel tells which texel it came from.
// With encoding 0 the index v * width + u must fit a byte, which limits width * height to 256; 16
// x 12 needs 192.
CFillPicture CodedPicture(uint8_t encoding, int32_t width, int32_t height) {
  if (encoding == 0) {
    std::vector<uint16_t> colours;
    for (int32_t v = 0; v < height; ++v) {
      for (int32_t u = 0; u < width; ++u) colours.push_back(TexelCode(u, v));
    }
    return CFillPicture(PalRecordBytes(
        width, height, [&](int32_t u, int32_t v) { return static_cast<uint8_t>(v * width + u); }, colours));
  }
  // Entry 0 is a filler colour that no block refers to, hence the + 1 in the block numbers below.
  // In a 16 x 12 picture block (3, 2) gets 2 * 8 + 3 + 1 = 20. Width and height must be even,
  // since each entry covers 2 x 2 texels, upper pair first.
  std::vector<ColourQuad> codebook = {{kUnusedEntry, kUnusedEntry, kUnusedEntry, kUnusedEntry}};
  for (int32_t by = 0; by < height / 2; ++by) {
    for (int32_t bx = 0; bx < width / 2; ++bx) {
      codebook.push_back({TexelCode(2 * bx, 2 * by), TexelCode(2 * bx + 1, 2 * by), TexelCode(2 * bx, 2 * by + 1),
                          TexelCode(2 * bx + 1, 2 * by + 1)});
    }
  }
  return CFillPicture(BlockRecordBytes(
      encoding, width, height, [&](int32_t bx, int32_t by) { return static_cast<uint32_t>(by * (width / 2) + bx + 1); },
      codebook));
}

// Colours tell the column only; rows look alike. The column is the index, so width may be at most
// 256.
CFillPicture UCodedPal(int32_t width, int32_t height) {
  std::vector<uint16_t> colours;
  for (int32_t u = 0; u < width; ++u) colours.push_back(TexelCode(u, 0));
  return CFillPicture(PalRecordBytes(
      width, height, [](int32_t u, int32_t) { return static_cast<uint8_t>(u); }, colours));
}

// The counterpart for rows: the colour tells v only, and height may be at most 256.
CFillPicture VCodedPal(int32_t width, int32_t height) {
  std::vector<uint16_t> colours;
  for (int32_t v = 0; v < height; ++v) colours.push_back(TexelCode(0, v));
  return CFillPicture(PalRecordBytes(
      width, height, [](int32_t, int32_t v) { return static_cast<uint8_t>(v); }, colours));
}

// Each texel or block uses entry 1, leaving entry 0 as a different marker, so a filler that
// wrongly fetches entry 0 shows up unless the colour equals kUnusedEntry.
CFillPicture PlainPicture(uint8_t encoding, int32_t width, int32_t height, uint16_t colour) {
  if (encoding == 0) {
    return CFillPicture(
        PalRecordBytes(width, height, [](int32_t, int32_t) { return uint8_t{1}; }, {kUnusedEntry, colour}));
  }
  return CFillPicture(
      BlockRecordBytes(encoding, width, height, [](int32_t, int32_t) { return 1u; },
                       {{kUnusedEntry, kUnusedEntry, kUnusedEntry, kUnusedEntry}, {colour, colour, colour, colour}}));
}

CFillPicture MaskPicture(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& bit) {
  return CFillPicture(MaskRecordBytes(width, height, bit));
}

// Edges are given in whole pixels and scaled to sixteenths, while u and v are taken as they are,
// already in sixteenths of a texel. Right = 129 becomes x = 2064, but a 256-texel span must be
// passed as 16 * 256. Corners run clockwise on screen from the top left, and depth and light start
// equal at all four.
CFillQuad PixelQuad(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t u0, int32_t v0, int32_t u1,
                    int32_t v1, int32_t z, uint16_t light) {
  CFillQuad quad;
  quad.vertices = {
      {{16 * left, 16 * top, z}, {16 * right, 16 * top, z}, {16 * right, 16 * bottom, z}, {16 * left, 16 * bottom, z}}};
  quad.pairs = {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
  quad.lights = {light, light, light, light};
  return quad;
}

CFillPolygon FromQuad(const CFillQuad& quad) {
  CFillPolygon polygon;
  polygon.vertices.assign(quad.vertices.begin(), quad.vertices.end());
  polygon.pairs.assign(quad.pairs.begin(), quad.pairs.end());
  polygon.lights.assign(quad.lights.begin(), quad.lights.end());
  return polygon;
}

CFillPicture NoisePicture(uint8_t encoding, int32_t width, int32_t height, uint32_t seed) {
  return CFillPicture(NoiseRecordBytes(encoding, width, height, seed));
}

namespace {

constexpr uint32_t kGreyBlend = 0x04208410u & kSpreadMask;

// Pictures by encoding, made once.
struct CFillerPictures {
  // Pictures A, B and C of the floor fillers, in that order. They are 256 wide because floor
  // fillers refuse narrower ones, and equal in size and encoding because B and C must match A.
  CFillPicture floors[3];
  CFillPicture masks[2];
  CFillPicture wall;
  // Has the wall's size and encoding, since the overlaid wall filler draws nothing when the width
  // or encoding differs or the overlay is lower.
  CFillPicture overlay;
};

// Encoding indexes the arrays directly and must be 0 to 2. The sets are static, so the returned
// reference stays valid, and later calls reuse the same pictures.
const CFillerPictures& PicturesFor(uint8_t encoding) {
  static CFillerPictures sets[3];
  static bool made[3] = {};
  CFillerPictures& set = sets[encoding];
  if (!made[encoding]) {
    for (uint32_t i = 0; i < 3; ++i) set.floors[i] = NoisePicture(encoding, 256, 32, 10 * encoding + i);
    for (uint32_t i = 0; i < 2; ++i) {
      // The seed does not involve the encoding, so the three sets share the same two mask
      // patterns. The predicate ignores its coordinates: about a third of the bits are set, in the
      // order MaskRecordBytes asks for them.
      std::mt19937 random(50 + i);
      set.masks[i] = MaskPicture(128, 16, [&](int32_t, int32_t) { return random() % 3 == 0; });
    }
    set.wall = NoisePicture(encoding, 24, 16, 70 + encoding);
    set.overlay = NoisePicture(encoding, 24, 16, 80 + encoding);
    made[encoding] = true;
  }
  return set;
}

using FloorOne = void (*)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&, const RenderTexCoord*,
                          const uint16_t*, uint32_t);

// Adapts a filler that takes one picture. The floor flag selects the 256 x 32 floor A or the 24 x
// 16 wall; the choice waits until the call, when the encoding is known.
CFillerCase One(const char* name, FloorOne filler, bool floor) {
  return {name, [filler, floor](const RenderSurface& surface, const CFillPolygon& p, uint8_t encoding) {
            const CFillerPictures& set = PicturesFor(encoding);
            filler(surface, p.Count(), p.vertices.data(), (floor ? set.floors[0] : set.wall).Texture(), p.pairs.data(),
                   p.lights.data(), kGreyBlend);
          }};
}

}  // namespace

const std::vector<CFillerCase>& AllFillers() {
  using P = const CFillPolygon&;
  using S = const RenderSurface&;
  // Returns a copy of the reference, which lives until the filler call using it ends.
  auto f = [](uint8_t e, int i) { return PicturesFor(e).floors[i].Texture(); };
  auto m = [](uint8_t e, int i) { return PicturesFor(e).masks[i].Mask(); };
  // Built on the first call and kept, so the entries capture f and m by value; captured by
  // reference, they would dangle once that call returned.
  static const std::vector<CFillerCase> fillers = {
      {"FillSolid", [](S s, P p, uint8_t) { FillSolid(s, p.Count(), p.vertices.data(), 0x1234); }},
      One("FillTexturedFixedV", FillTexturedFixedV, true),
      One("FillTexturedFixedU", FillTexturedFixedU, true),
      One("FillTexturedFree", FillTexturedFree, true),
      {"FillMaskedFixedV",
       [=](S s, P p, uint8_t e) {
         FillMaskedFixedV(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), m(e, 0), p.lights.data(),
                          kGreyBlend);
       }},
      {"FillMaskedFixedU",
       [=](S s, P p, uint8_t e) {
         FillMaskedFixedU(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), m(e, 0), p.lights.data(),
                          kGreyBlend);
       }},
      {"FillMaskedFree",
       [=](S s, P p, uint8_t e) {
         FillMaskedFree(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), m(e, 0), p.lights.data(),
                        kGreyBlend);
       }},
      {"FillDoubleMaskedFixedV",
       [=](S s, P p, uint8_t e) {
         // Both masks are used here, one for each of the pictures laid over A, and the single set
         // of texture pairs serves the three pictures.
         FillDoubleMaskedFixedV(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), f(e, 2), m(e, 0),
                                m(e, 1), p.lights.data(), kGreyBlend);
       }},
      {"FillDoubleMaskedFixedU",
       [=](S s, P p, uint8_t e) {
         FillDoubleMaskedFixedU(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), f(e, 2), m(e, 0),
                                m(e, 1), p.lights.data(), kGreyBlend);
       }},
      {"FillDoubleMaskedFree",
       [=](S s, P p, uint8_t e) {
         FillDoubleMaskedFree(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), f(e, 2), m(e, 0),
                              m(e, 1), p.lights.data(), kGreyBlend);
       }},
      {"FillOverlaidFixedV",
       [=](S s, P p, uint8_t e) {
         FillOverlaidFixedV(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), p.lights.data(),
                            kGreyBlend);
       }},
      {"FillOverlaidFixedU",
       [=](S s, P p, uint8_t e) {
         FillOverlaidFixedU(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), p.lights.data(),
                            kGreyBlend);
       }},
      {"FillOverlaidFree",
       [=](S s, P p, uint8_t e) {
         FillOverlaidFree(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), p.lights.data(),
                          kGreyBlend);
       }},
      {"FillMaskedOverlaidFixedV",
       [=](S s, P p, uint8_t e) {
         FillMaskedOverlaidFixedV(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), f(e, 2), m(e, 0),
                                  p.lights.data(), kGreyBlend);
       }},
      {"FillMaskedOverlaidFixedU",
       [=](S s, P p, uint8_t e) {
         FillMaskedOverlaidFixedU(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), f(e, 2), m(e, 0),
                                  p.lights.data(), kGreyBlend);
       }},
      {"FillMaskedOverlaidFree",
       [=](S s, P p, uint8_t e) {
         FillMaskedOverlaidFree(s, p.Count(), p.vertices.data(), f(e, 0), p.pairs.data(), f(e, 1), f(e, 2), m(e, 0),
                                p.lights.data(), kGreyBlend);
       }},
      One("FillWallColumns", FillWallColumns, false),
      One("FillGradedWallColumns", FillGradedWallColumns, false),
      {"FillOverlaidWallColumns",
       [](S s, P p, uint8_t e) {
         FillOverlaidWallColumns(s, p.Count(), p.vertices.data(), PicturesFor(e).wall.Texture(), p.pairs.data(),
                                 PicturesFor(e).overlay.Texture(), p.lights.data(), kGreyBlend);
       }},
      One("FillSpriteColumnsPerspective", FillSpriteColumnsPerspective, false),
      One("FillFreeForm", FillFreeForm, true),
      One("FillSpriteRows", FillSpriteRows, false),
      One("FillPictureRows", FillPictureRows, false),
      One("FillSpriteColumns", FillSpriteColumns, false),
      {"FillRotatedPicture",
       [](S s, P p, uint8_t e) {
         // Takes neither lights nor a blend colour, so the polygon's light values have no effect
         // on this entry.
         FillRotatedPicture(s, p.Count(), p.vertices.data(), PicturesFor(e).wall.Texture(), p.pairs.data());
       }},
  };
  return fillers;
}
