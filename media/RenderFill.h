#pragma once

#include <cstdint>

#include "media/RenderPolygon.h"
#include "media/RenderSurface.h"

class CPalette;
class CPicture;

// Polygon fill machinery shared by every filler: exact edge steppers, the two boundary
// chains of a convex polygon, the scan loop, the per-span attributes and the span
// routines that fetch, mix and blend texels. Positions are in sixteenths of a pixel;
// everything is integer arithmetic and nothing divides inside a span. A polygon comes as
// screen vertices (x, y in sixteenths of a pixel, z the depth, > 0), texture coordinates
// in sixteenths of a texel and light values (128 full light), parallel to each other as
// the renderer's pools hold them.

enum : int32_t {
  kFillAxisX = 0,
  kFillAxisY = 1,
};

// Interpolates one value along an edge, one sample per pixel centre, without drift:
// at sample s the value is start + trunc(delta * (s - c0) / (c1 - c0)) exactly. Values
// are 64-bit because the perspective products (u * z, 8 * light * z) and sixteen times
// their differences pass 32 bits at far depths and on wide pictures; they must stay
// within +-2^58.
class CEdgeStepper {
 public:
  // c1 > c0; the first sample is the first pixel centre at or after c0.
  void Setup(int64_t startValue, int64_t endValue, int32_t startCoordinate, int32_t endCoordinate);
  void Step() {
    m_value += m_wholeStep;
    m_error += m_remainderStep;
    if (m_error >= m_denominator) {
      m_value += m_direction;
      m_error -= m_denominator;
    }
  }

  int64_t m_value = 0;
  int64_t m_direction = 1;
  int64_t m_wholeStep = 0;
  int64_t m_remainderStep = 0;
  int64_t m_denominator = 1;
  int64_t m_error = 0;  // 0 <= error < denominator
  bool m_rising = false;
};

// One boundary chain of a polygon. Rows: the left chain walks the vertex list
// backwards, the right chain forwards; columns: the upper chain forwards, the lower
// chain backwards.
class CEdgeWalker {
 public:
  void AdvanceLeftEdge(int32_t sample);
  void AdvanceRightEdge(int32_t sample);
  void AdvanceTopEdge(int32_t sample);
  void AdvanceBottomEdge(int32_t sample);

  // The span end from the x stepper: the first pixel (left, top) or the pixel after the
  // last one (right, bottom). A centre exactly on a left edge belongs to the row span,
  // on a right edge it does not; in columns, a centre exactly on an edge along which y
  // grows with x belongs to the polygon above, on any other edge to the one below.
  void SnapLeftEnd() {
    const int64_t x = m_x.m_value;
    m_spanEnd = static_cast<int32_t>(((x & 15) == 8 && m_x.m_error != 0 && m_x.m_rising) ? (x + 8) >> 4 : (x + 7) >> 4);
  }
  void SnapRightEnd() {
    const int64_t x = m_x.m_value;
    int64_t end = (x + 7) >> 4;
    if ((x & 15) == 8 && m_x.m_error != 0) end = m_x.m_rising ? (x + 8) >> 4 : (x + 6) >> 4;
    m_spanEnd = static_cast<int32_t>(end);
  }
  void SnapTopEnd() {
    const int64_t y = m_x.m_value;
    m_spanEnd = static_cast<int32_t>(((y & 15) == 8 && m_x.m_rising) ? (y + 8) >> 4 : (y + 7) >> 4);
  }
  void SnapBottomEnd() {
    const int64_t y = m_x.m_value;
    int64_t end = (y + 7) >> 4;
    if ((y & 15) == 8) end = m_x.m_rising ? (y + 8) >> 4 : (m_x.m_error != 0 ? (y + 6) >> 4 : (y + 7) >> 4);
    m_spanEnd = static_cast<int32_t>(end);
  }

  int32_t m_vertexCount = 0;
  const RenderVertex* m_vertices = nullptr;
  int32_t m_top = 0;
  int32_t m_bottom = 0;
  int32_t m_edgeStart = 0;
  int32_t m_edgeEnd = 0;
  CEdgeStepper m_x;  // the minor coordinate along the current edge
  int32_t m_spanEnd = 0;

 private:
  void Advance(int32_t sample, int32_t majorAxis, int32_t direction);
};

// Primes both chains of one polygon: rows pass major axis y and minor axis x, columns x
// and y. On a flat top the start chain begins at the end with the smaller minor
// coordinate, the end chain at the larger.
void SetupEdgeWalkers(CEdgeWalker* start, CEdgeWalker* end, int32_t majorAxis, int32_t minorAxis, int32_t count,
                      const RenderVertex* vertices);

// The first pixel centre at or after a position (sixteenths).
inline int32_t FirstPixelCentre(int32_t position) { return ((position + 7) & ~15) + 8; }

// A picture as the span routines read it: encoding 0 PAL, 1 VQ8, 2 VQ16; pixels is the
// index or code area, colours the palette or codebook (four colours per code).
struct CTextureRef {
  uint8_t encoding = 0;
  int16_t width = 0;
  int16_t height = 0;
  const void* pixels = nullptr;
  const uint16_t* colours = nullptr;
};

// A one-bit mask (a BIT picture): rows of 32-bit words, least significant bit first.
struct CMaskRef {
  int16_t width = 0;
  int16_t height = 0;
  const uint32_t* bits = nullptr;
};

// A texture reference to a picture record whose reach MeasureTextureRecord gave
// (Picture.h): colours null takes the record's own colour table, else colourCount
// colours stand in its place. False, and an empty reference that draws nothing, when
// the reach is 0 or passes the colours, or the record's 16-bit data is misaligned.
bool MakeTextureRef(CTextureRef* texture, const uint8_t* record, uint32_t reach, const uint16_t* colours,
                    uint32_t colourCount);
// The same for a picture of the store, checked once per picture, with the palette's
// colours in place of its own when a palette is given.
bool MakeTextureRef(CTextureRef* texture, const CPicture* picture, const CPalette* palette);
// A mask from a BIT record of size bytes; false (an empty mask) for any other record, a
// short one or misaligned words.
bool MakeMaskRef(CMaskRef* mask, const uint8_t* record, uint32_t size);
bool MakeMaskRef(CMaskRef* mask, const CPicture* picture);

// A reference the routines can read: PAL, VQ8 or VQ16 with both areas, positive sides,
// even ones for VQ.
bool IsDrawableTexture(const CTextureRef& texture);

// ---------------------------------------------------------------------------------------
// Spread form and light.

constexpr uint32_t kSpreadMask = 0x07E0F81Fu;  // also white in spread form

// Green moves to bits 21 to 26, red and blue stay, with free bits between them.
inline uint32_t SpreadColour(uint32_t colour) { return (colour | colour << 16) & kSpreadMask; }

// Per channel floor(F + (T - F) * level / 32); level 0 gives the blend colour, 32 the
// texel. A borrow between channels lands in the free bits and is masked away.
inline uint16_t BlendSpread(uint32_t texel, uint32_t blend, uint32_t level) {
  const uint32_t mixed = ((((SpreadColour(texel) - blend) * level) >> 5) + blend) & kSpreadMask;
  return static_cast<uint16_t>(mixed >> 16 | mixed);
}

// The level of 8 x light at a span end: 0 to 31 blend, 32 (also for anything negative
// or above 32) draws unblended.
inline int32_t LightLevel(int64_t eightLight) {
  const int64_t level = eightLight >> 5;
  return (level < 0 || level > 32) ? 32 : static_cast<int32_t>(level);
}

inline int32_t ClampTo(int64_t value, int32_t last) {
  return static_cast<int32_t>(value < 0 ? 0 : (value > last ? last : value));
}

// Start and per-pixel step (texel x 4096) of a coordinate moving from mS at the span's
// start edge xS to mE at its end edge xE (sixteenths); first is the first pixel.
inline void MovingCoordinate(int32_t mS, int32_t mE, int32_t first, int32_t xS, int32_t xE, int64_t* start,
                             int64_t* step) {
  *step = xE == xS ? 0 : ((static_cast<int64_t>(mE) - mS) * 4096) / (static_cast<int64_t>(xE) - xS);
  *start = static_cast<int64_t>(mS) * 256 + (((16 * static_cast<int64_t>(first) + 8 - xS) * *step) >> 4);
}

// ---------------------------------------------------------------------------------------
// Span records and routines.

struct CSpanPicture {
  const void* pixels = nullptr;
  const uint16_t* colours = nullptr;
};

// Built by a filler for each span and read by its span routine.
struct CSpanRecord {
  RenderSpan span;
  int32_t step = 0;  // the surface's row or column step
  CSpanPicture pictures[3];
  const uint32_t* masks[2] = {nullptr, nullptr};
  int32_t rowLength = 0;  // texels per picture row where it is not fixed at 256
  int32_t fixed = 0;      // the texel coordinate that stays along the span
  int64_t u = 0;          // moving coordinates, their steps and (free-form) step increments
  int64_t du = 0;
  int64_t ddu = 0;
  int64_t v = 0;
  int64_t dv = 0;
  int64_t ddv = 0;
  int32_t lastU = 0;  // highest texel, for the routines that clamp every pixel
  int32_t lastV = 0;
  int32_t level = 32;  // lit routines: 0 to 31
  int32_t light = 0;   // graded routines: light accumulator (level = light >> 5) and step
  int32_t lightStep = 0;
  uint32_t blend = 0;  // spread form
};

using SpanRoutine = void (*)(CSpanRecord*);

// Texel readers. Code gives the PAL index or VQ code, Colour its colour.
class CIndexTexels {
 public:
  static constexpr bool kBlocks = false;
  CIndexTexels(const CSpanPicture& picture, int32_t rowLength)
      : m_pixels(static_cast<const uint8_t*>(picture.pixels)), m_colours(picture.colours), m_rowLength(rowLength) {}
  uint32_t Code(int32_t tu, int32_t tv) const { return m_pixels[tv * m_rowLength + tu]; }
  uint16_t Colour(uint32_t code, int32_t, int32_t) const { return m_colours[code]; }
  uint16_t At(int32_t tu, int32_t tv) const { return Colour(Code(tu, tv), tu, tv); }

 private:
  const uint8_t* m_pixels;
  const uint16_t* m_colours;
  int32_t m_rowLength;
};

// VQ: one code per 2x2 block, four codebook colours per code.
template <class CodeWord>
class TBlockTexels {
 public:
  static constexpr bool kBlocks = true;
  TBlockTexels(const CSpanPicture& picture, int32_t rowLength)
      : m_codes(static_cast<const CodeWord*>(picture.pixels)),
        m_colours(picture.colours),
        m_blocksPerRow(rowLength / 2) {}
  uint32_t Code(int32_t tu, int32_t tv) const { return m_codes[(tv >> 1) * m_blocksPerRow + (tu >> 1)]; }
  uint16_t Colour(uint32_t code, int32_t tu, int32_t tv) const {
    return m_colours[4 * code + 2 * static_cast<uint32_t>(tv & 1) + static_cast<uint32_t>(tu & 1)];
  }
  uint16_t At(int32_t tu, int32_t tv) const { return Colour(Code(tu, tv), tu, tv); }

 private:
  const CodeWord* m_codes;
  const uint16_t* m_colours;
  int32_t m_blocksPerRow;
};

using CBlock8Texels = TBlockTexels<uint8_t>;
using CBlock16Texels = TBlockTexels<uint16_t>;

// The bit of a 2x2 texel block in a mask of four words a row.
inline uint32_t MaskBit(const uint32_t* bits, int32_t tu, int32_t tv) {
  return (bits[(tv >> 1) * 4 + (tu >> 6)] >> ((tu >> 1) & 31)) & 1u;
}

// Colour rules. Opaque rules give a colour for every pixel; transparent ones give
// 0xFFFF where the target stays.
template <class Texels>
class TOnePicture {
 public:
  static constexpr bool kTransparent = false;
  TOnePicture(const CSpanRecord& record, int32_t rowLength) : m_a(record.pictures[0], rowLength) {}
  uint32_t Colour(int32_t tu, int32_t tv) const { return m_a.At(tu, tv); }

 private:
  Texels m_a;
};

template <class Texels>
class TMaskedPictures {
 public:
  static constexpr bool kTransparent = false;
  TMaskedPictures(const CSpanRecord& record, int32_t rowLength)
      : m_a(record.pictures[0], rowLength), m_b(record.pictures[1], rowLength), m_d(record.masks[0]) {}
  uint32_t Colour(int32_t tu, int32_t tv) const { return MaskBit(m_d, tu, tv) ? m_b.At(tu, tv) : m_a.At(tu, tv); }

 private:
  Texels m_a;
  Texels m_b;
  const uint32_t* m_d;
};

template <class Texels>
class TDoubleMaskedPictures {
 public:
  static constexpr bool kTransparent = false;
  TDoubleMaskedPictures(const CSpanRecord& record, int32_t rowLength)
      : m_a(record.pictures[0], rowLength),
        m_b(record.pictures[1], rowLength),
        m_c(record.pictures[2], rowLength),
        m_d(record.masks[0]),
        m_e(record.masks[1]) {}
  uint32_t Colour(int32_t tu, int32_t tv) const {
    if (MaskBit(m_e, tu, tv)) return m_c.At(tu, tv);
    return MaskBit(m_d, tu, tv) ? m_b.At(tu, tv) : m_a.At(tu, tv);
  }

 private:
  Texels m_a;
  Texels m_b;
  Texels m_c;
  const uint32_t* m_d;
  const uint32_t* m_e;
};

template <class Texels>
class TOverlaidPictures {
 public:
  static constexpr bool kTransparent = false;
  TOverlaidPictures(const CSpanRecord& record, int32_t rowLength)
      : m_a(record.pictures[0], rowLength), m_b(record.pictures[1], rowLength) {}
  uint32_t Colour(int32_t tu, int32_t tv) const {
    const uint32_t over = m_b.At(tu, tv);
    return over != 0xFFFF ? over : m_a.At(tu, tv);
  }

 private:
  Texels m_a;
  Texels m_b;
};

template <class Texels>
class TMaskedOverlaidPictures {
 public:
  static constexpr bool kTransparent = false;
  TMaskedOverlaidPictures(const CSpanRecord& record, int32_t rowLength)
      : m_a(record.pictures[0], rowLength),
        m_b(record.pictures[1], rowLength),
        m_c(record.pictures[2], rowLength),
        m_d(record.masks[0]) {}
  uint32_t Colour(int32_t tu, int32_t tv) const {
    const uint32_t over = m_c.At(tu, tv);
    if (over != 0xFFFF) return over;
    return MaskBit(m_d, tu, tv) ? m_b.At(tu, tv) : m_a.At(tu, tv);
  }

 private:
  Texels m_a;
  Texels m_b;
  Texels m_c;
  const uint32_t* m_d;
};

// Transparent pictures: colour 0xFFFF and VQ code 0 keep the target; with
// kIndexZeroClear a PAL index 0 does too (the column sprites).
template <class Texels, bool kIndexZeroClear>
class TTransparentPicture {
 public:
  static constexpr bool kTransparent = true;
  TTransparentPicture(const CSpanRecord& record, int32_t rowLength) : m_a(record.pictures[0], rowLength) {}
  uint32_t Colour(int32_t tu, int32_t tv) const {
    const uint32_t code = m_a.Code(tu, tv);
    if ((Texels::kBlocks || kIndexZeroClear) && code == 0) return 0xFFFF;
    return m_a.Colour(code, tu, tv);
  }

 private:
  Texels m_a;
};

template <class Texels>
using TRowSprite = TTransparentPicture<Texels, false>;
template <class Texels>
using TColumnSprite = TTransparentPicture<Texels, true>;

// Texel paths along a span. kFraction is the accumulators' fraction bits; kClamp keeps
// every texel inside the picture (the routines whose span ends are not clamped).
template <int kFraction, bool kClamp>
class TMovingU {  // v fixed
 public:
  explicit TMovingU(const CSpanRecord& record)
      : m_u(record.u),
        m_du(record.du),
        m_v(kClamp ? ClampTo(record.fixed, record.lastV) : record.fixed),
        m_lastU(record.lastU) {}
  int32_t U() const { return kClamp ? ClampTo(m_u >> kFraction, m_lastU) : static_cast<int32_t>(m_u >> kFraction); }
  int32_t V() const { return m_v; }
  void Next() { m_u += m_du; }

 private:
  int64_t m_u;
  int64_t m_du;
  int32_t m_v;
  int32_t m_lastU;
};

template <int kFraction, bool kClamp>
class TMovingV {  // u fixed
 public:
  explicit TMovingV(const CSpanRecord& record)
      : m_v(record.v),
        m_dv(record.dv),
        m_u(kClamp ? ClampTo(record.fixed, record.lastU) : record.fixed),
        m_lastV(record.lastV) {}
  int32_t U() const { return m_u; }
  int32_t V() const { return kClamp ? ClampTo(m_v >> kFraction, m_lastV) : static_cast<int32_t>(m_v >> kFraction); }
  void Next() { m_v += m_dv; }

 private:
  int64_t m_v;
  int64_t m_dv;
  int32_t m_u;
  int32_t m_lastV;
};

template <int kFraction, bool kClamp>
class TMovingUV {
 public:
  explicit TMovingUV(const CSpanRecord& record)
      : m_u(record.u), m_du(record.du), m_v(record.v), m_dv(record.dv), m_lastU(record.lastU), m_lastV(record.lastV) {}
  int32_t U() const { return kClamp ? ClampTo(m_u >> kFraction, m_lastU) : static_cast<int32_t>(m_u >> kFraction); }
  int32_t V() const { return kClamp ? ClampTo(m_v >> kFraction, m_lastV) : static_cast<int32_t>(m_v >> kFraction); }
  void Next() {
    m_u += m_du;
    m_v += m_dv;
  }

 private:
  int64_t m_u;
  int64_t m_du;
  int64_t m_v;
  int64_t m_dv;
  int32_t m_lastU;
  int32_t m_lastV;
};

// Free-form: both coordinates on a quadratic (texel x 2^20); a quadratic through three
// points inside the picture can still bulge out of it between them, so every texel is
// clamped.
class CQuadraticUV {
 public:
  explicit CQuadraticUV(const CSpanRecord& record)
      : m_u(record.u),
        m_du(record.du),
        m_ddu(record.ddu),
        m_v(record.v),
        m_dv(record.dv),
        m_ddv(record.ddv),
        m_lastU(record.lastU),
        m_lastV(record.lastV) {}
  int32_t U() const { return ClampTo(m_u >> 20, m_lastU); }
  int32_t V() const { return ClampTo(m_v >> 20, m_lastV); }
  void Next() {
    m_u += m_du;
    m_du += m_ddu;
    m_v += m_dv;
    m_dv += m_ddv;
  }

 private:
  int64_t m_u;
  int64_t m_du;
  int64_t m_ddu;
  int64_t m_v;
  int64_t m_dv;
  int64_t m_ddv;
  int32_t m_lastU;
  int32_t m_lastV;
};

// Shading along a span.
class CUnlitShade {
 public:
  explicit CUnlitShade(const CSpanRecord&) {}
  uint16_t Apply(uint32_t colour) const { return static_cast<uint16_t>(colour); }
  void Next() {}
};

class CLitShade {
 public:
  explicit CLitShade(const CSpanRecord& record) : m_level(static_cast<uint32_t>(record.level)), m_blend(record.blend) {}
  uint16_t Apply(uint32_t colour) const { return BlendSpread(colour, m_blend, m_level); }
  void Next() {}

 private:
  uint32_t m_level;
  uint32_t m_blend;
};

// A level per pixel: accumulator >> 5, from 0 to 32.
class CGradedShade {
 public:
  explicit CGradedShade(const CSpanRecord& record)
      : m_light(record.light), m_step(record.lightStep), m_blend(record.blend) {}
  uint16_t Apply(uint32_t colour) const { return BlendSpread(colour, m_blend, static_cast<uint32_t>(m_light >> 5)); }
  void Next() { m_light += m_step; }

 private:
  int32_t m_light;
  int32_t m_step;
  uint32_t m_blend;
};

// One span: kRowLength 0 reads the record's row length, else the fixed one (256).
template <class Texels, template <class> class Rule, class Path, class Shade, int32_t kRowLength>
void DrawSpan(CSpanRecord* record) {
  const Rule<Texels> rule(*record, kRowLength != 0 ? kRowLength : record->rowLength);
  Path path(*record);
  Shade shade(*record);
  const int32_t step = record->step;
  uint16_t* const end = record->span.end;
  for (uint16_t* pixel = record->span.start; pixel != end; pixel += step) {
    const uint32_t colour = rule.Colour(path.U(), path.V());
    if (!Rule<Texels>::kTransparent || colour != 0xFFFF) *pixel = shade.Apply(colour);
    path.Next();
    shade.Next();
  }
}

// The routines of one family by encoding (PAL, VQ8, VQ16) and light: [0] unlit, [1] lit.
template <template <class> class Rule, class Path, class LitShade, int32_t kRowLength>
struct TSpanRoutines {
  static constexpr SpanRoutine kTable[3][2] = {
      {&DrawSpan<CIndexTexels, Rule, Path, CUnlitShade, kRowLength>,
       &DrawSpan<CIndexTexels, Rule, Path, LitShade, kRowLength>},
      {&DrawSpan<CBlock8Texels, Rule, Path, CUnlitShade, kRowLength>,
       &DrawSpan<CBlock8Texels, Rule, Path, LitShade, kRowLength>},
      {&DrawSpan<CBlock16Texels, Rule, Path, CUnlitShade, kRowLength>,
       &DrawSpan<CBlock16Texels, Rule, Path, LitShade, kRowLength>},
  };
};

// ---------------------------------------------------------------------------------------
// The scan loop.

struct CRowScan {
  static constexpr int32_t kMajor = kFillAxisY;
  static constexpr int32_t kMinor = kFillAxisX;
  static int32_t Major(const RenderVertex& vertex) { return vertex.y; }
  static void AdvanceStart(CEdgeWalker* walker, int32_t sample) { walker->AdvanceLeftEdge(sample); }
  static void AdvanceEnd(CEdgeWalker* walker, int32_t sample) { walker->AdvanceRightEdge(sample); }
  static void SnapStart(CEdgeWalker* walker) { walker->SnapLeftEnd(); }
  static void SnapEnd(CEdgeWalker* walker) { walker->SnapRightEnd(); }
  static void Address(const RenderSurface& surface, CSpanRecord* record, int32_t line, int32_t first, int32_t end) {
    surface.GetRowSpan(&record->span, line, first, end);
    record->step = surface.rowStep;
  }
};

struct CColumnScan {
  static constexpr int32_t kMajor = kFillAxisX;
  static constexpr int32_t kMinor = kFillAxisY;
  static int32_t Major(const RenderVertex& vertex) { return vertex.x; }
  static void AdvanceStart(CEdgeWalker* walker, int32_t sample) { walker->AdvanceTopEdge(sample); }
  static void AdvanceEnd(CEdgeWalker* walker, int32_t sample) { walker->AdvanceBottomEdge(sample); }
  static void SnapStart(CEdgeWalker* walker) { walker->SnapTopEnd(); }
  static void SnapEnd(CEdgeWalker* walker) { walker->SnapBottomEnd(); }
  static void Address(const RenderSurface& surface, CSpanRecord* record, int32_t line, int32_t first, int32_t end) {
    surface.GetColumnSpan(&record->span, line, first, end);
    record->step = surface.columnStep;
  }
};

// A chain's attribute steppers: set up afresh for every edge, stepped once a sample.
// Chain needs Setup(from vertex, to vertex, c0, c1) and Step().
struct CNoAttributes {
  void Setup(int32_t, int32_t, int32_t, int32_t) {}
  void Step() {}
};

// Walks every row (or column) whose centre lies at or after the polygon's first vertex
// and before its last, keeping both chains and their attributes on the sample, and calls
// span(line, start walker, end walker) with both ends snapped; span returns false to end
// the polygon. Fewer than three vertices draw nothing.
template <class Scan, class StartChain, class EndChain, class SpanFn>
void ScanPolygon(int32_t count, const RenderVertex* vertices, StartChain* startChain, EndChain* endChain,
                 SpanFn&& span) {
  if (count < 3 || !vertices) return;
  CEdgeWalker start;
  CEdgeWalker end;
  SetupEdgeWalkers(&start, &end, Scan::kMajor, Scan::kMinor, count, vertices);
  const int32_t bottom = Scan::Major(vertices[start.m_bottom]);
  for (int32_t sample = FirstPixelCentre(Scan::Major(vertices[start.m_top])); sample < bottom; sample += 16) {
    if (sample < Scan::Major(vertices[start.m_edgeEnd])) {
      start.m_x.Step();
      startChain->Step();
    } else {
      Scan::AdvanceStart(&start, sample);
      startChain->Setup(start.m_edgeStart, start.m_edgeEnd, Scan::Major(vertices[start.m_edgeStart]),
                        Scan::Major(vertices[start.m_edgeEnd]));
    }
    if (sample < Scan::Major(vertices[end.m_edgeEnd])) {
      end.m_x.Step();
      endChain->Step();
    } else {
      Scan::AdvanceEnd(&end, sample);
      endChain->Setup(end.m_edgeStart, end.m_edgeEnd, Scan::Major(vertices[end.m_edgeStart]),
                      Scan::Major(vertices[end.m_edgeEnd]));
    }
    Scan::SnapStart(&start);
    Scan::SnapEnd(&end);
    if (!span(sample >> 4, start, end)) return;
  }
}

// ---------------------------------------------------------------------------------------
// Chains of attributes.

enum : unsigned {
  kCarryU = 1,
  kCarryV = 2,
  kCarryLight = 4,
};

// Perspective-correct attributes: A from a_s * z_e to a_e * z_s and B from z_e to z_s
// over the edge, read as A / B; one B for the chain.
template <unsigned kCarry>
class TPerspectiveChain {
 public:
  TPerspectiveChain(const RenderVertex* vertices, const RenderTexCoord* pairs, const uint16_t* lights)
      : m_vertices(vertices), m_pairs(pairs), m_lights(lights) {}
  void Setup(int32_t from, int32_t to, int32_t c0, int32_t c1) {
    const int64_t zs = m_vertices[from].z;
    const int64_t ze = m_vertices[to].z;
    if constexpr ((kCarry & kCarryU) != 0) m_u.Setup(m_pairs[from].u * ze, m_pairs[to].u * zs, c0, c1);
    if constexpr ((kCarry & kCarryV) != 0) m_v.Setup(m_pairs[from].v * ze, m_pairs[to].v * zs, c0, c1);
    if constexpr ((kCarry & kCarryLight) != 0) m_light.Setup(8 * m_lights[from] * ze, 8 * m_lights[to] * zs, c0, c1);
    m_depth.Setup(ze, zs, c0, c1);
  }
  void Step() {
    if constexpr ((kCarry & kCarryU) != 0) m_u.Step();
    if constexpr ((kCarry & kCarryV) != 0) m_v.Step();
    if constexpr ((kCarry & kCarryLight) != 0) m_light.Step();
    m_depth.Step();
  }
  int32_t U() const { return static_cast<int32_t>(m_u.m_value / m_depth.m_value); }
  int32_t V() const { return static_cast<int32_t>(m_v.m_value / m_depth.m_value); }
  int64_t Light() const { return m_light.m_value / m_depth.m_value; }  // 8 x light

 private:
  const RenderVertex* m_vertices;
  const RenderTexCoord* m_pairs;
  const uint16_t* m_lights;
  CEdgeStepper m_u;
  CEdgeStepper m_v;
  CEdgeStepper m_light;
  CEdgeStepper m_depth;
};

// The attributes themselves, stepped linearly (the fillers without perspective).
template <unsigned kCarry>
class TLinearChain {
 public:
  TLinearChain(const RenderTexCoord* pairs, const uint16_t* lights) : m_pairs(pairs), m_lights(lights) {}
  void Setup(int32_t from, int32_t to, int32_t c0, int32_t c1) {
    if constexpr ((kCarry & kCarryU) != 0) m_u.Setup(m_pairs[from].u, m_pairs[to].u, c0, c1);
    if constexpr ((kCarry & kCarryV) != 0) m_v.Setup(m_pairs[from].v, m_pairs[to].v, c0, c1);
    if constexpr ((kCarry & kCarryLight) != 0) m_light.Setup(8 * m_lights[from], 8 * m_lights[to], c0, c1);
  }
  void Step() {
    if constexpr ((kCarry & kCarryU) != 0) m_u.Step();
    if constexpr ((kCarry & kCarryV) != 0) m_v.Step();
    if constexpr ((kCarry & kCarryLight) != 0) m_light.Step();
  }
  int32_t U() const { return static_cast<int32_t>(m_u.m_value); }
  int32_t V() const { return static_cast<int32_t>(m_v.m_value); }
  int64_t Light() const { return m_light.m_value; }

 private:
  const RenderTexCoord* m_pairs;
  const uint16_t* m_lights;
  CEdgeStepper m_u;
  CEdgeStepper m_v;
  CEdgeStepper m_light;
};

// Every depth of the polygon positive: the perspective fillers divide by them.
bool HasPositiveDepths(int32_t count, const RenderVertex* vertices);

// ---------------------------------------------------------------------------------------
// Which coordinates move along a span. Set takes the coordinates read at the span's start
// end (uS, vS) and end end (uE, vE) in sixteenths of a texel; a fixed one is taken from
// the start end as a texel.

struct CFixedVSpan {
  static constexpr unsigned kEndCarry = kCarryU;
  template <int kFraction, bool kClamp>
  using Path = TMovingU<kFraction, kClamp>;
  static void Set(CSpanRecord* record, int32_t uS, int32_t vS, int32_t uE, int32_t, int32_t first, int32_t xS,
                  int32_t xE) {
    record->fixed = vS >> 4;
    MovingCoordinate(uS, uE, first, xS, xE, &record->u, &record->du);
  }
};

struct CFixedUSpan {
  static constexpr unsigned kEndCarry = kCarryV;
  template <int kFraction, bool kClamp>
  using Path = TMovingV<kFraction, kClamp>;
  static void Set(CSpanRecord* record, int32_t uS, int32_t vS, int32_t, int32_t vE, int32_t first, int32_t xS,
                  int32_t xE) {
    record->fixed = uS >> 4;
    MovingCoordinate(vS, vE, first, xS, xE, &record->v, &record->dv);
  }
};

struct CFreeSpan {
  static constexpr unsigned kEndCarry = kCarryU | kCarryV;
  template <int kFraction, bool kClamp>
  using Path = TMovingUV<kFraction, kClamp>;
  static void Set(CSpanRecord* record, int32_t uS, int32_t vS, int32_t uE, int32_t vE, int32_t first, int32_t xS,
                  int32_t xE) {
    MovingCoordinate(uS, uE, first, xS, xE, &record->u, &record->du);
    MovingCoordinate(vS, vE, first, xS, xE, &record->v, &record->dv);
  }
};

// ---------------------------------------------------------------------------------------
// Light at a span: one level from the start end, or graded from the start end to the
// end end. Set returns whether the lit routine draws the span.

struct CSpanLevel {
  static constexpr unsigned kEndCarry = 0;
  template <class StartChain, class EndChain>
  static bool Set(CSpanRecord* record, const StartChain& start, const EndChain&, int32_t, int32_t) {
    record->level = LightLevel(start.Light());
    return record->level != 32;
  }
};

// Each end's 8 x light clamped to 0..1024; the first pixel takes the start end's value
// itself. Level 32 blends to the texel, so the lit routine serves every level.
struct CGradedLevel {
  static constexpr unsigned kEndCarry = kCarryLight;
  template <class StartChain, class EndChain>
  static bool Set(CSpanRecord* record, const StartChain& start, const EndChain& end, int32_t xS, int32_t xE) {
    const int32_t qS = ClampTo(start.Light(), 1024);
    const int32_t qE = ClampTo(end.Light(), 1024);
    record->light = qS;
    record->lightStep = xE == xS ? 0 : ((qE - qS) * 16) / (xE - xS);
    return true;
  }
};

// The perspective fillers: u, v and 8 x light on the start chain, the coordinates that
// move and what the light needs on the end chain; span ends clamped into picture A. The
// prototype holds the pictures, masks, row length and blend colour; routines are the
// family's unlit and lit routines for A's encoding.
template <class Scan, class Variant, class Light>
void FillPerspective(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                     const RenderTexCoord* pairs, const uint16_t* lights, const CSpanRecord& prototype,
                     const SpanRoutine* routines) {
  if (count < 3 || !vertices || !pairs || !lights || !HasPositiveDepths(count, vertices)) return;
  const int32_t lastU = 16 * a.width - 1;
  const int32_t lastV = 16 * a.height - 1;
  TPerspectiveChain<kCarryU | kCarryV | kCarryLight> startChain(vertices, pairs, lights);
  TPerspectiveChain<Variant::kEndCarry | Light::kEndCarry> endChain(vertices, pairs, lights);
  ScanPolygon<Scan>(
      count, vertices, &startChain, &endChain, [&](int32_t line, const CEdgeWalker& start, const CEdgeWalker& end) {
        const int32_t first = start.m_spanEnd;
        if (first >= end.m_spanEnd) return true;
        const int32_t xS = static_cast<int32_t>(start.m_x.m_value);
        const int32_t xE = static_cast<int32_t>(end.m_x.m_value);
        CSpanRecord record = prototype;
        int32_t uE = 0;
        int32_t vE = 0;
        if constexpr ((Variant::kEndCarry & kCarryU) != 0) uE = ClampTo(endChain.U(), lastU);
        if constexpr ((Variant::kEndCarry & kCarryV) != 0) vE = ClampTo(endChain.V(), lastV);
        Variant::Set(&record, ClampTo(startChain.U(), lastU), ClampTo(startChain.V(), lastV), uE, vE, first, xS, xE);
        const bool lit = Light::Set(&record, startChain, endChain, xS, xE);
        Scan::Address(surface, &record, line, first, end.m_spanEnd);
        routines[lit ? 1 : 0](&record);
        return true;
      });
}

// The fillers without perspective: attributes stepped linearly, nothing clamped at the
// span ends; their routines keep every texel inside the picture instead.
template <class Scan, class Variant>
void FillAffine(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const RenderTexCoord* pairs,
                const uint16_t* lights, const CSpanRecord& prototype, const SpanRoutine* routines) {
  if (count < 3 || !vertices || !pairs || !lights) return;
  TLinearChain<kCarryU | kCarryV | kCarryLight> startChain(pairs, lights);
  TLinearChain<Variant::kEndCarry> endChain(pairs, lights);
  ScanPolygon<Scan>(count, vertices, &startChain, &endChain,
                    [&](int32_t line, const CEdgeWalker& start, const CEdgeWalker& end) {
                      const int32_t first = start.m_spanEnd;
                      if (first >= end.m_spanEnd) return true;
                      CSpanRecord record = prototype;
                      Variant::Set(&record, startChain.U(), startChain.V(), endChain.U(), endChain.V(), first,
                                   static_cast<int32_t>(start.m_x.m_value), static_cast<int32_t>(end.m_x.m_value));
                      const bool lit = CSpanLevel::Set(&record, startChain, endChain, 0, 0);
                      Scan::Address(surface, &record, line, first, end.m_spanEnd);
                      routines[lit ? 1 : 0](&record);
                      return true;
                    });
}
