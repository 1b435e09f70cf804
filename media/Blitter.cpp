// The 2-D half of the renderer: fills, copies and picture blits on the whole-buffer
// surface. Positions are logical pixels; spans are addressed through the surface, so
// every orientation is served by the same code.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "media/FixedMath.h"
#include "media/GlyphFont.h"
#include "media/PictureCodec.h"
#include "media/RenderFillers.h"
#include "media/Renderer.h"

namespace {

// This is white in 5-6-5 colour, so a transparent blit cannot draw pure white from a picture.
constexpr uint16_t kTransparentColour = 0xFFFF;
constexpr int32_t kPortraitSide = 50;
constexpr int32_t kPortraitBlock = 5;  // texels a side of the blocks a portrait is cut into
// 50 / 5 gives 10 blocks a side. Each block becomes 2, 3 or 4 pixels square, for portraits of 20,
// 30 or 40 pixels.
constexpr int32_t kPortraitBlocks = kPortraitSide / kPortraitBlock;
constexpr int64_t kFullTurn = int64_t{360} << 16;  // 16.16 degrees

// The pieces of a picture record that one call reads.
struct CBlitPicture {
  // Bytes for PAL and VQ8, 16-bit code words for VQ16; the texel readers cast it accordingly. The
  // struct owns neither array.
  const void* pixels;
  // One colour per index for PAL, four per code for the VQ encodings. The table must cover every
  // code that the pixels hold.
  const uint16_t* colours;
  int32_t width;
  int32_t height;
  uint8_t encoding;
};

// The texel readers do no checks of their own, so a picture has to pass here before one is built
// on it.
bool IsUsable(const CBlitPicture& picture) {
  return picture.pixels && picture.colours && picture.width > 0 && picture.height > 0 &&
         picture.encoding <= kPictureEncodingVq16;
}

bool CanDraw(const RenderSurface& surface) {
  return surface.pixels && surface.orientation >= 0 && surface.orientation <= 2 && surface.width > 0 &&
         surface.height > 0;
}

// Texel readers, one per encoding, chosen once per call. Code gives the PAL index or the
// VQ code of texel (u, v), Colour its colour.
class CPalTexels {
 public:
  // Tells PutTexel that code 0 is an ordinary palette index here, not a block to leave out.
  static constexpr bool kBlocks = false;
  explicit CPalTexels(const CBlitPicture& picture)
      : m_pixels(static_cast<const uint8_t*>(picture.pixels)), m_colours(picture.colours), m_width(picture.width) {}
  // Rows are packed, m_width bytes apart without padding.
  uint32_t Code(int64_t u, int64_t v) const { return m_pixels[v * m_width + u]; }
  uint16_t Colour(uint32_t code, int64_t, int64_t) const { return m_colours[code]; }

 private:
  const uint8_t* m_pixels;
  const uint16_t* m_colours;
  int64_t m_width;
};

// Reads pictures stored as 2 x 2 blocks. The pixel array holds one code per block, and each code
// selects four colours in the order top left, top right, bottom left, bottom right.
template <class CodeWord>
class TBlockTexels {
 public:
  static constexpr bool kBlocks = true;
  explicit TBlockTexels(const CBlitPicture& picture)
      : m_codes(static_cast<const CodeWord*>(picture.pixels)), m_colours(picture.colours),
        m_blocksPerRow(picture.width / 2) {}
  // Halving u and v finds the block. In a picture 8 texels wide there are 4 blocks a row, so texel
  // (5, 3) reads code word 1 * 4 + 2 = 6.
  uint32_t Code(int64_t u, int64_t v) const { return m_codes[(v >> 1) * m_blocksPerRow + (u >> 1)]; }
  uint16_t Colour(uint32_t code, int64_t u, int64_t v) const {
    // The low bits of u and v pick the texel inside the block: texel (5, 3) with code 7 reads
    // entry 28 + 2 + 1 = 31.
    return m_colours[4 * static_cast<size_t>(code) + 2 * static_cast<size_t>(v & 1) + static_cast<size_t>(u & 1)];
  }

 private:
  const CodeWord* m_codes;
  const uint16_t* m_colours;
  int64_t m_blocksPerRow;
};

// The body must accept each of the three reader types, as a generic lambda does. It is compiled
// once for each, which keeps the switch on the encoding out of the pixel loops.
template <class Body>
void WithTexels(const CBlitPicture& picture, Body&& body) {
  switch (picture.encoding) {
    case kPictureEncodingPal: body(CPalTexels(picture)); break;
    case kPictureEncodingVq8: body(TBlockTexels<uint8_t>(picture)); break;
    case kPictureEncodingVq16: body(TBlockTexels<uint16_t>(picture)); break;
    default: break;
  }
}

// Writes texel (u, v) to p; a transparent write leaves VQ code 0 and colour 0xFFFF out.
template <bool kTransparent, class Texels>
inline void PutTexel(uint16_t* p, const Texels& texels, int64_t u, int64_t v) {
  const uint32_t code = texels.Code(u, v);
  if constexpr (kTransparent && Texels::kBlocks) {
    // Code 0 leaves out the whole block, whatever colours the table holds for it.
    if (code == 0) return;
  }
  const uint16_t colour = texels.Colour(code, u, v);
  if constexpr (kTransparent) {
    // This leaves out single texels within a drawn block, and is the only test that PAL pictures
    // get.
    if (colour == kTransparentColour) return;
  }
  *p = colour;
}

// Source row v along a span, u moving by du (1, or -1 mirrored) per pixel.
template <bool kTransparent, class Texels>
void CopyRow(const Texels& texels, const RenderSpan& span, int32_t step, int64_t u, int64_t du, int64_t v) {
  // The loop tests for equality rather than order, since the step depends on the surface's
  // orientation. The end must therefore lie a whole number of steps from the start.
  for (uint16_t* p = span.start; p != span.end; p += step, u += du) PutTexel<kTransparent>(p, texels, u, v);
}

// One axis of a blit: where it starts on the screen and in the source, and its length.
struct CAxis {
  // May be negative until CutAxis has run.
  int64_t screen;
  // The lowest source element in use, even when the source runs backwards.
  int64_t source;
  int64_t length;
};

// Cuts the axis to [0, screenSize) on the screen and [0, sourceSize) in the source, the
// source start moving with the cut. Reversed: the source runs backwards along the screen,
// its last element at the first screen pixel. False when nothing remains.
bool CutAxis(CAxis* axis, int64_t screenSize, int64_t sourceSize, bool reversed) {
  // Zero and negative lengths from callers end here, so the sums below deal with a real extent.
  if (axis->length <= 0) return false;
  // These four say how far the axis sticks out at each side. A negative figure means that the side
  // lies inside, and the maximum with 0 below drops it.
  const int64_t screenFront = -axis->screen;
  const int64_t screenBack = axis->screen + axis->length - screenSize;
  const int64_t sourceLow = -axis->source;
  const int64_t sourceHigh = axis->source + axis->length - sourceSize;
  // One cut serves screen and source, so the larger overhang decides. With screen -3, source 2 and
  // length 10, on a screen of 100 and a source of 10, the front is cut by 3 and the back by 2.
  // That leaves screen 0, source 5 and length 5.
  const int64_t startCut = std::max({screenFront, reversed ? sourceHigh : sourceLow, int64_t{0}});
  const int64_t endCut = std::max({screenBack, reversed ? sourceLow : sourceHigh, int64_t{0}});
  // Decided before anything is written, so a false result leaves the axis as it was.
  if (startCut + endCut >= axis->length) return false;
  axis->screen += startCut;
  axis->length -= startCut + endCut;
  // When reversed, the back of the screen range shows the low end of the source, so only a cut at
  // the back moves the source start.
  axis->source += reversed ? endCut : startCut;
  return true;
}

// An axis with nothing to cut at the source's side (fills).
bool CutToScreen(CAxis* axis, int64_t screenSize) { return CutAxis(axis, screenSize, axis->length, false); }

// The casts to 32 bits keep their values only because the axis has already been cut to the
// surface.
RenderSpan RowSpan(const RenderSurface& surface, int64_t row, const CAxis& across) {
  RenderSpan span;
  surface.GetRowSpan(&span, static_cast<int32_t>(row), static_cast<int32_t>(across.screen),
                     static_cast<int32_t>(across.screen + across.length));
  return span;
}

// The common path of the plain, transparent and mirrored blits and of the tiles. Coordinates are
// 64-bit, so sums of 32-bit arguments cannot overflow before the cut.
template <bool kTransparent>
void BlitPart(const RenderSurface& surface, const CBlitPicture& picture, int64_t x, int64_t y, int64_t sx,
              int64_t sy, int64_t w, int64_t h, bool mirrored) {
  if (!CanDraw(surface) || !IsUsable(picture)) return;
  CAxis across = {x, sx, w};
  CAxis down = {y, sy, h};
  // Only the horizontal axis can be reversed; source rows run from top to bottom in both cases.
  if (!CutAxis(&across, surface.width, picture.width, mirrored) ||
      !CutAxis(&down, surface.height, picture.height, false)) {
    return;
  }
  // A mirrored row starts at its highest remaining texel. Ten texels from 0 placed at screen -3
  // are cut to length 7 with source 0, so the row starts at texel 6; texels 9, 8 and 7 fell off
  // the left edge.
  const int64_t firstU = mirrored ? across.source + across.length - 1 : across.source;
  const int64_t du = mirrored ? -1 : 1;
  WithTexels(picture, [&](const auto& texels) {
    for (int64_t i = 0; i < down.length; ++i) {
      CopyRow<kTransparent>(texels, RowSpan(surface, down.screen + i, across), surface.rowStep, firstU, du,
                            down.source + i);
    }
  });
}

// The outputs 0 <= i < count whose position base + i * step (16.16) falls on a texel of
// 0 .. size - 1: first and end.
void TexelRange(int64_t base, int64_t step, int64_t count, int64_t size, int64_t* first, int64_t* end) {
  // The step must not be negative. Both bounds round up by adding step - 1. With base -65536, step
  // 32768 and size 2, the first output is 2, at position 0, and the end is 6, whose position
  // 131072 is the limit itself. First may reach or pass end, which means an empty range.
  const int64_t limit = size << 16;
  // BlitScaled gets a step of 0 when it stretches a part by more than 65536 times. All outputs
  // then share one position, so either all of them count or none does, and the divisions below are
  // avoided.
  if (step == 0) {
    const bool inside = base >= 0 && base < limit;
    *first = 0;
    *end = inside ? count : 0;
    return;
  }
  *first = base >= 0 ? 0 : (-base + step - 1) / step;
  *end = base >= limit ? 0 : std::min(count, (limit - base + step - 1) / step);
}

// C++ division rounds toward zero, so a negative a is handled apart: FloorDiv(-7, 5) is -((7 + 4)
// / 5) = -2. The divisor must be positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Rounds up by rounding the negated value down: CeilDiv(7, 5) is -FloorDiv(-7, 5) = 2.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The tiles k of size side from origin (0 <= k < count) that reach [0, screen).
void VisibleTiles(int64_t origin, int64_t side, int64_t count, int64_t screen, int64_t* first, int64_t* end) {
  *first = std::max<int64_t>(0, FloorDiv(-origin, side));
  *end = std::min(count, CeilDiv(screen - origin, side));
}

// Draws the whole tiles first, then the strip at the right, the strip at the bottom and the corner
// between them. Each partial tile shows the top-left part of the picture.
template <bool kTransparent>
void TileBlits(const RenderSurface& surface, const CBlitPicture& picture, int64_t x, int64_t y, int64_t w, int64_t h) {
  if (!CanDraw(surface) || !IsUsable(picture) || w <= 0 || h <= 0) return;
  const int64_t pw = picture.width;
  const int64_t ph = picture.height;
  // What whole tiles leave over: a width of 130 with a picture 50 wide makes two columns and a
  // strip of 30.
  const int64_t restX = w % pw;
  const int64_t restY = h % ph;
  // Tiles never overlap, so leaving out those off the screen changes nothing drawn.
  int64_t firstColumn, endColumn, firstRow, endRow;
  // Skipping hidden tiles bounds the loops by the surface, not by the requested size. From origin
  // -130 with tiles of 50 on a surface of 100, columns 2 to 4 are drawn, at -30, 20 and 70, if
  // there are that many.
  VisibleTiles(x, pw, w / pw, surface.width, &firstColumn, &endColumn);
  VisibleTiles(y, ph, h / ph, surface.height, &firstRow, &endRow);
  for (int64_t k = firstColumn; k < endColumn; ++k) {
    for (int64_t r = firstRow; r < endRow; ++r) {
      BlitPart<kTransparent>(surface, picture, x + k * pw, y + r * ph, 0, 0, pw, ph, false);
    }
  }
  // Covers the height of the whole tiles only; the piece below it belongs to the corner.
  if (restX >= 1) {
    for (int64_t r = firstRow; r < endRow; ++r) {
      BlitPart<kTransparent>(surface, picture, x + w - restX, y + r * ph, 0, 0, restX, ph, false);
    }
  }
  if (restY >= 1) {
    for (int64_t k = firstColumn; k < endColumn; ++k) {
      BlitPart<kTransparent>(surface, picture, x + k * pw, y + h - restY, 0, 0, pw, restY, false);
    }
  }
  // Neither strip reaches this corner, which exists only when both directions leave a rest.
  if (restX >= 1 && restY >= 1) {
    BlitPart<kTransparent>(surface, picture, x + w - restX, y + h - restY, 0, 0, restX, restY, false);
  }
}

template <bool kTransparent>
void Tile(const RenderSurface& surface, const CBlitPicture& picture, int64_t x, int64_t y, int64_t w, int64_t h) {
  // The row copies below need neighbouring pixels to lie next to each other in memory, which a
  // rowStep of 1 gives. Transparent tiles cannot use them, because a finished row also holds the
  // background showing through it.
  if (kTransparent || surface.rowStep != 1 || !CanDraw(surface) || !IsUsable(picture) || w <= 0 || h <= 0) {
    TileBlits<kTransparent>(surface, picture, x, y, w, h);
    return;
  }
  // Opaque tiles repeat every picture height: below the first band of rows that reaches
  // the screen, each row is a copy of the row one picture height above it.
  const int64_t band = std::max<int64_t>(y, 0) - y + picture.height;
  // With y = -30 and a picture 50 high the band is 80 rows: 30 above the surface and one full
  // picture height on it.
  TileBlits<false>(surface, picture, x, y, w, std::min(band, h));
  CAxis across = {x, 0, w};
  CAxis down = {y + band, 0, h - band};
  // The remaining rows start at y + band, which is at least the picture's height. So row -
  // picture.height below cannot fall above the surface.
  if (band >= h || !CutToScreen(&across, surface.width) || !CutToScreen(&down, surface.height)) return;
  const size_t bytes = static_cast<size_t>(across.length) * sizeof(uint16_t);
  // Rows must be filled from top to bottom, because after the first picture height the row being
  // copied is one that this loop wrote itself.
  for (int64_t i = 0; i < down.length; ++i) {
    const int64_t row = down.screen + i;
    std::memcpy(RowSpan(surface, row, across).start, RowSpan(surface, row - picture.height, across).start, bytes);
  }
}

// The overlap of output pixel i of a portrait square with each texel of its 5 x 5 block,
// times the square's side: every output pixel's weights add up to 5 along an axis.
struct CPortraitWeights {
  // Output pixels along each side of a block, and the number of rows of weights in use.
  int32_t side;
  // Indexed by output pixel, then by texel. Rows from side onwards stay zero and are not read.
  uint8_t weights[4][kPortraitBlock];
};
// Counted in halves of a texel: each pixel covers two and a half texels, so the middle one is
// shared equally.
constexpr CPortraitWeights kPortrait20 = {2, {{2, 2, 1, 0, 0}, {0, 0, 1, 2, 2}}};
// Counted in thirds: a pixel covers 5/3 texels, so the first takes all of texel 0 (3) and two
// thirds of texel 1 (2).
constexpr CPortraitWeights kPortrait30 = {3, {{3, 2, 0, 0, 0}, {0, 1, 3, 1, 0}, {0, 0, 0, 2, 3}}};
// Counted in quarters: pixel 1 spans 1.25 to 2.5, which is three quarters of texel 1 (3) and half
// of texel 2 (2).
constexpr CPortraitWeights kPortrait40 = {4, {{4, 1, 0, 0, 0}, {0, 3, 2, 0, 0}, {0, 0, 2, 3, 0}, {0, 0, 0, 1, 4}}};

// Shrinks by averaging the texels under each output pixel, one block at a time. The transparent
// colour has no special meaning here: it enters the average like any other.
void ShrinkPortrait(const RenderSurface& surface, const CBlitPicture& picture, int64_t x, int64_t y,
                    const CPortraitWeights& table) {
  // The loops below read exactly 50 x 50 texels, so a picture of another size draws nothing.
  if (!CanDraw(surface) || !IsUsable(picture) || picture.width != kPortraitSide ||
      picture.height != kPortraitSide) {
    return;
  }
  const int32_t n = table.side;
  WithTexels(picture, [&](const auto& texels) {
    for (int32_t by = 0; by < kPortraitBlocks; ++by) {
      for (int32_t bx = 0; bx < kPortraitBlocks; ++bx) {
        const int64_t left = x + n * bx;
        const int64_t top = y + n * by;
        // Drops blocks wholly off the surface before their 25 texels are read. Blocks that
        // straddle an edge are cut pixel by pixel further down.
        if (left + n <= 0 || top + n <= 0 || left >= surface.width || top >= surface.height) continue;
        int32_t channels[3][kPortraitBlock][kPortraitBlock];
        for (int32_t b = 0; b < kPortraitBlock; ++b) {
          for (int32_t a = 0; a < kPortraitBlock; ++a) {
            const int64_t u = kPortraitBlock * bx + a;
            const int64_t v = kPortraitBlock * by + b;
            const uint16_t colour = texels.Colour(texels.Code(u, v), u, v);
            // The 5-6-5 colour is split up because sums over the packed word would carry from one
            // channel into the next.
            channels[0][b][a] = colour >> 11;
            channels[1][b][a] = (colour >> 5) & 63;
            channels[2][b][a] = colour & 31;
          }
        }
        for (int32_t j = 0; j < n; ++j) {
          if (top + j < 0 || top + j >= surface.height) continue;
          for (int32_t i = 0; i < n; ++i) {
            if (left + i < 0 || left + i >= surface.width) continue;
            int32_t sums[3] = {0, 0, 0};
            for (int32_t b = 0; b < kPortraitBlock; ++b) {
              for (int32_t a = 0; a < kPortraitBlock; ++a) {
                // The weights of the two axes multiply, so the 25 weights of one output pixel add
                // up to 5 * 5 = 25.
                const int32_t weight = table.weights[i][a] * table.weights[j][b];
                for (int32_t c = 0; c < 3; ++c) sums[c] += weight * channels[c][b][a];
              }
            }
            // Dividing by the total weight rounds down and keeps each channel within its bits: a
            // full red of 31 sums to 775 and returns as 31.
            const int32_t area = kPortraitBlock * kPortraitBlock;
            *surface.PixelAt(static_cast<int32_t>(left + i), static_cast<int32_t>(top + j)) =
                static_cast<uint16_t>((sums[0] / area) << 11 | (sums[1] / area) << 5 | sums[2] / area);
          }
        }
      }
    }
  });
}

uint16_t StripColour(const CGlyphStrip& strip, uint32_t index) {
  const uint8_t* p = strip.colours + 2 * static_cast<size_t>(index);
  // Colours are stored as bytes, low byte first, so 0x34, 0x12 gives 0x1234 whatever the machine's
  // own byte order.
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Glyph ch with its top-left pixel at (pen, y); its columns past the strip are cut.
void DrawGlyph(const RenderSurface& surface, const CGlyphRun& run, const CGlyphStrip& strip, uint8_t ch,
               int64_t pen, int64_t y) {
  // All glyphs share one strip, in which a glyph is a range of columns.
  const int64_t first = run.font->GetFirstColumn(ch);
  CAxis across = {pen, first, std::min<int64_t>(run.font->GetAdvance(ch), strip.width - first)};
  CAxis down = {y, 0, strip.height};
  // A glyph without columns has length 0 and is dropped here; DrawGlyphRun still moves the pen
  // past it.
  if (!CutAxis(&across, surface.width, strip.width, false) || !CutAxis(&down, surface.height, strip.height, false)) {
    return;
  }
  // Entry 0 only fills the place, because value 0 leaves the pixel untouched.
  const uint16_t shades[4] = {0, run.shade1, run.shade2, run.shade3};
  // The rows of the glyph lie one column step apart.
  const RenderSpan top = RowSpan(surface, down.screen, across);
  // Measured once in array elements and used for every row, since all rows have the same length.
  const intptr_t length = top.end - top.start;
  for (int64_t r = 0; r < down.length; ++r) {
    uint16_t* const start = top.start + r * surface.columnStep;
    const uint8_t* source = strip.pixels + (down.source + r) * strip.width + across.source;
    for (uint16_t* p = start; p != start + length; p += surface.rowStep, ++source) {
      const uint8_t value = *source;
      if (value == 0) continue;
      // Tested before the strip's own colours, so 1 to 3 take the shades of the run, which lets
      // one strip serve text of different colours. Values from colourCount upwards write nothing.
      if (value <= 3) {
        *p = shades[value];
      } else if (value < strip.colourCount) {
        *p = StripColour(strip, value);
      }
    }
  }
}

CBlitPicture Pieces(const void* pixels, const uint16_t* colours, int32_t width, int32_t height, uint8_t encoding) {
  return {pixels, colours, width, height, encoding};
}

}  // namespace

void CRenderer::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
  const RenderSurface& surface = m_bufferSurface;
  CAxis across = {x, 0, w};
  CAxis down = {y, 0, h};
  // A zero or negative width or height fails in the cut, so nothing is filled.
  if (!CanDraw(surface) || !CutToScreen(&across, surface.width) || !CutToScreen(&down, surface.height)) return;
  const RenderSpan top = RowSpan(surface, down.screen, across);
  const intptr_t length = top.end - top.start;
  for (int64_t i = 0; i < down.length; ++i) {
    // Rows lie columnStep apart, so the first row's span can be shifted instead of asking the
    // surface again.
    uint16_t* const start = top.start + i * surface.columnStep;
    for (uint16_t* p = start; p != start + length; p += surface.rowStep) *p = colour;
  }
}

void CRenderer::CopyPixels16(int32_t x, int32_t y, const uint16_t* source, int32_t sourceWidth,
                             int32_t sourceHeight, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  const RenderSurface& surface = m_bufferSurface;
  CAxis across = {x, sx, w};
  CAxis down = {y, sy, h};
  if (!CanDraw(surface) || !source || sourceWidth <= 0 || sourceHeight <= 0 ||
      !CutAxis(&across, surface.width, sourceWidth, false) || !CutAxis(&down, surface.height, sourceHeight, false)) {
    return;
  }
  for (int64_t i = 0; i < down.length; ++i) {
    const RenderSpan span = RowSpan(surface, down.screen + i, across);
    // The source is packed, sourceWidth pixels to a row. Its colours are copied unchanged, 0xFFFF
    // included.
    const uint16_t* from = source + (down.source + i) * sourceWidth + across.source;
    for (uint16_t* p = span.start; p != span.end; p += surface.rowStep) *p = *from++;
  }
}

void CRenderer::BlitOpaque(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                           int32_t height, uint8_t encoding, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  BlitPart<false>(m_bufferSurface, Pieces(pixels, colours, width, height, encoding), x, y, sx, sy, w, h, false);
}

void CRenderer::BlitTransparent(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                                int32_t height, uint8_t encoding, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  BlitPart<true>(m_bufferSurface, Pieces(pixels, colours, width, height, encoding), x, y, sx, sy, w, h, false);
}

void CRenderer::BlitMirrored(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                             int32_t height, uint8_t encoding, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  // Mirroring comes only in the transparent form. The part still begins at its lowest column sx
  // and is turned within its own width.
  BlitPart<true>(m_bufferSurface, Pieces(pixels, colours, width, height, encoding), x, y, sx, sy, w, h, true);
}

void CRenderer::BlitScaled(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                           int32_t height, uint8_t encoding, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                           int32_t dw, int32_t dh) {
  const RenderSurface& surface = m_bufferSurface;
  const CBlitPicture picture = Pieces(pixels, colours, width, height, encoding);
  if (!CanDraw(surface) || !IsUsable(picture) || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Texels per output pixel in 16.16: 100 texels over 50 pixels give 131072, a step of two.
  // Starting half a step in samples the middle of each pixel's share, so the first pixel here
  // reads texel 1.
  const int64_t stepU = (int64_t{sw} << 16) / dw;
  const int64_t stepV = (int64_t{sh} << 16) / dh;
  const int64_t baseU = (int64_t{sx} << 16) + stepU / 2;
  const int64_t baseV = (int64_t{sy} << 16) + stepV / 2;
  // The outputs whose texel lies in the picture, then those on the screen.
  int64_t firstI, endI, firstJ, endJ;
  // A part that reaches beyond the picture leaves those output pixels undrawn; the rest keeps its
  // scale.
  TexelRange(baseU, stepU, dw, width, &firstI, &endI);
  TexelRange(baseV, stepV, dh, height, &firstJ, &endJ);
  // Output i lands on pixel x + i, so the surface admits i from -x up to its width minus x.
  firstI = std::max<int64_t>(firstI, -int64_t{x});
  endI = std::min<int64_t>(endI, surface.width - int64_t{x});
  firstJ = std::max<int64_t>(firstJ, -int64_t{y});
  endJ = std::min<int64_t>(endJ, surface.height - int64_t{y});
  if (firstI >= endI || firstJ >= endJ) return;
  // The source start is a dummy, as RowSpan reads only the screen position and the length.
  const CAxis across = {x + firstI, 0, endI - firstI};
  WithTexels(picture, [&](const auto& texels) {
    for (int64_t j = firstJ; j < endJ; ++j) {
      const RenderSpan span = RowSpan(surface, y + j, across);
      const int64_t v = (baseV + j * stepV) >> 16;
      // Computed from the uncut origin, so cutting at the left edge does not shift which texels
      // are sampled.
      int64_t u = baseU + firstI * stepU;
      for (uint16_t* p = span.start; p != span.end; p += surface.rowStep, u += stepU) {
        PutTexel<false>(p, texels, u >> 16, v);
      }
    }
  });
}

void CRenderer::TileOpaque(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                           int32_t height, uint8_t encoding, int32_t w, int32_t h) {
  Tile<false>(m_bufferSurface, Pieces(pixels, colours, width, height, encoding), x, y, w, h);
}

void CRenderer::TileTransparent(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                                int32_t height, uint8_t encoding, int32_t w, int32_t h) {
  Tile<true>(m_bufferSurface, Pieces(pixels, colours, width, height, encoding), x, y, w, h);
}

void CRenderer::ShrinkPortrait20(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                                 int32_t height, uint8_t encoding) {
  ShrinkPortrait(m_bufferSurface, Pieces(pixels, colours, width, height, encoding), x, y, kPortrait20);
}

void CRenderer::ShrinkPortrait30(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                                 int32_t height, uint8_t encoding) {
  ShrinkPortrait(m_bufferSurface, Pieces(pixels, colours, width, height, encoding), x, y, kPortrait30);
}

void CRenderer::ShrinkPortrait40(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                                 int32_t height, uint8_t encoding) {
  ShrinkPortrait(m_bufferSurface, Pieces(pixels, colours, width, height, encoding), x, y, kPortrait40);
}

void CRenderer::DrawGlyphRun(const CGlyphRun& run) {
  const RenderSurface& surface = m_bufferSurface;
  CGlyphStrip strip;
  // The strip is fetched once and serves the whole run; a font that yields none draws nothing.
  if (!CanDraw(surface) || !run.font || !run.text || !run.font->GetStrip(&strip)) return;
  int64_t pen = run.x;
  // Stops once the pen passes the right edge. Glyphs left of the surface are still visited, since
  // their advances move the pen.
  for (const char* c = run.text; *c && pen < surface.width; ++c) {
    // Plain char may be signed, so the cast keeps codes above 127 from turning negative.
    const uint8_t ch = static_cast<uint8_t>(*c);
    DrawGlyph(surface, run, strip, ch, pen, run.y);
    // The extra 1 leaves an empty column between glyphs.
    pen += run.font->GetAdvance(ch) + 1;
  }
}

// Turns a picture about its centre (x, y) and hands it to FillRotatedPicture as a four-cornered
// polygon. The angle is in 16.16 degrees.
void CRenderer::BlitRotated(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                            int32_t height, uint8_t encoding, int32_t angle) {
  const RenderSurface& surface = m_bufferSurface;
  // The texture record holds its size in 16 bits, so larger pictures are refused before the casts
  // below.
  if (!CanDraw(surface) || width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return;
  CTextureRef texture;
  texture.encoding = encoding;
  texture.width = static_cast<int16_t>(width);
  texture.height = static_cast<int16_t>(height);
  texture.pixels = pixels;
  texture.colours = colours;
  // Reverses the direction of the turn: 90 degrees become 270. An angle of 0 stays 0 instead of
  // becoming a full turn.
  int64_t theta = angle == 0 ? 0 : kFullTurn - angle;
  // A strongly negative angle can push the difference beyond 32 bits; dropping whole turns keeps
  // the direction the same.
  if (theta > INT32_MAX || theta < INT32_MIN) theta %= kFullTurn;
  const int32_t radians = FixedDegreesToRadians(static_cast<int32_t>(theta));
  // This shift by 3 and the one by 13 below belong together and take out 16 bits in all; change
  // one only with the other.
  const int64_t sn = FixedSin(radians) >> 3;
  const int64_t cs = FixedCos(radians) >> 3;
  // Corners in sixteenths of a pixel about the centre.
  const int64_t cx = int64_t{x} * 16;
  const int64_t cy = int64_t{y} * 16;
  // Half a side in sixteenths is 8 times the side: a width of 50 gives 400, which is 25 pixels.
  const int64_t hs = 8 * int64_t{height} * sn;
  const int64_t wc = 8 * int64_t{width} * cs;
  const int64_t hc = 8 * int64_t{height} * cs;
  const int64_t ws = 8 * int64_t{width} * sn;
  // Unturned, the corners run top left, top right, bottom right, bottom left. The texture pairs
  // below must keep this order.
  const int64_t corners[4][2] = {{cx + ((hs - wc) >> 13), cy + ((-hc - ws) >> 13)},
                                 {cx + ((wc + hs) >> 13), cy + ((ws - hc) >> 13)},
                                 {cx + ((wc - hs) >> 13), cy + ((hc + ws) >> 13)},
                                 {cx + ((-wc - hs) >> 13), cy + ((hc - ws) >> 13)}};
  // A picture off the screen is not scanned at all; one that reaches it lies within
  // 32-bit sixteenths.
  int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
  for (const auto& corner : corners) {
    left = std::min(left, corner[0]);
    right = std::max(right, corner[0]);
    top = std::min(top, corner[1]);
    bottom = std::max(bottom, corner[1]);
  }
  // Tests the upright box around the corners, so a tilted picture may pass although only an empty
  // corner of its box touches the surface.
  if (right < 0 || bottom < 0 || left >= int64_t{surface.width} * 16 || top >= int64_t{surface.height} * 16) return;
  RenderVertex vertices[4];
  for (int32_t i = 0; i < 4; ++i) {
    vertices[i] = {static_cast<int32_t>(corners[i][0]), static_cast<int32_t>(corners[i][1]), 1};
  }
  // Given in sixteenths of a texel; the size limit above keeps 16 * width at 524272 or less.
  const RenderTexCoord pairs[4] = {{0, 0}, {16 * width, 0}, {16 * width, 16 * height}, {0, 16 * height}};
  FillRotatedPicture(surface, 4, vertices, texture, pairs);
}

// Scales the view into a packed buffer of dw x dh pixels, keeping its proportions and filling what
// is left with bars.
void CRenderer::SnapshotView(uint16_t* destination, int32_t dw, int32_t dh, uint16_t barColour) {
  if (!destination || dw <= 0 || dh <= 0) return;
  const ViewRecord* view = m_params.viewRecord;
  const RenderSurface& source = m_viewSurface;
  // The view must lie wholly within the buffer surface; the sums are 64-bit so that large
  // positions cannot wrap.
  const bool inside = view && source.pixels && view->viewWidth > 0 && view->viewHeight > 0 && view->viewX >= 0 &&
                      view->viewY >= 0 && int64_t{view->viewX} + view->viewWidth <= m_bufferSurface.width &&
                      int64_t{view->viewY} + view->viewHeight <= m_bufferSurface.height;
  if (!inside) {
    // Without a usable view the whole destination takes the bar colour, so no pixel is left unset.
    FillPixelRect(0, 0, destination, dw, dw, dh, barColour);
    return;
  }
  const int64_t w = view->viewWidth;
  const int64_t h = view->viewHeight;
  // The width the view needs at full destination height. A view of 800 x 600 gives 80 for a
  // destination 60 high: 100 wide leaves bars of 10 at both sides, but 60 wide is too narrow, so
  // the height shrinks to 45.
  const int64_t e = int64_t{dh} * w / h;
  if (dw < e) {
    // As wide as the destination, with bars above and below.
    const int32_t f = static_cast<int32_t>(int64_t{dw} * h / w);
    // An odd rest goes to the lower bar: 60 - 45 = 15 makes 7 rows above and 8 below.
    const int32_t g = (dh - f) / 2;
    CopyScaledPixels(source.pixels, source.pitch, view->viewWidth, view->viewHeight, source.orientation,
                     destination + static_cast<size_t>(g) * dw, dw, dw, f);
    FillPixelRect(0, 0, destination, dw, dw, g, barColour);
    FillPixelRect(0, g + f, destination, dw, dw, dh - g - f, barColour);
  } else {
    // Here e is at most dw, so it fits 32 bits. When they are equal both bars have width 0.
    const int32_t width = static_cast<int32_t>(e);
    const int32_t f = (dw - width) / 2;
    CopyScaledPixels(source.pixels, source.pitch, view->viewWidth, view->viewHeight, source.orientation,
                     destination + f, dw, width, dh);
    FillPixelRect(0, 0, destination, dw, f, dh, barColour);
    FillPixelRect(f + width, 0, destination, dw, dw - f - width, dh, barColour);
  }
}
