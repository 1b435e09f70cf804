// Type 10: polygons of any orientation. Per row, true perspective at both ends and
// between the edges, and a quadratic through the three in between; thirteen divisions a
// row, two additions per coordinate and pixel.
#include <algorithm>

#include "media/RenderFillers.h"

namespace {

// w = 2^25 / z, U = (u << 18) / z and V likewise at the vertices, stepped linearly along
// the edges; the left chain also carries 8 x light.
template <bool kLight>
class TFreeFormChain {
 public:
  TFreeFormChain(const RenderVertex* vertices, const RenderTexCoord* pairs, const uint16_t* lights)
      : m_vertices(vertices), m_pairs(pairs), m_lights(lights) {}
  void Setup(int32_t from, int32_t to, int32_t c0, int32_t c1) {
    const int64_t zs = m_vertices[from].z;
    const int64_t ze = m_vertices[to].z;
    m_w.Setup((int64_t{1} << 25) / zs, (int64_t{1} << 25) / ze, c0, c1);
    m_u.Setup((int64_t{m_pairs[from].u} << 18) / zs, (int64_t{m_pairs[to].u} << 18) / ze, c0, c1);
    m_v.Setup((int64_t{m_pairs[from].v} << 18) / zs, (int64_t{m_pairs[to].v} << 18) / ze, c0, c1);
    if constexpr (kLight) m_light.Setup(8 * m_lights[from], 8 * m_lights[to], c0, c1);
  }
  void Step() {
    m_w.Step();
    m_u.Step();
    m_v.Step();
    if constexpr (kLight) m_light.Step();
  }
  int64_t W() const { return m_w.m_value; }
  int64_t U() const { return m_u.m_value; }
  int64_t V() const { return m_v.m_value; }
  int64_t Light() const { return m_light.m_value; }

 private:
  const RenderVertex* m_vertices;
  const RenderTexCoord* m_pairs;
  const uint16_t* m_lights;
  CEdgeStepper m_w;
  CEdgeStepper m_u;
  CEdgeStepper m_v;
  CEdgeStepper m_light;
};

// Twice the coordinate in sixteenths to texel x 2^20, clamped into the picture.
int64_t ToTexel20(int64_t twice, int64_t limit) { return std::clamp<int64_t>(twice * 32768, 0, limit); }

// Start, step and step increment of one coordinate: the quadratic through the first
// pixel (F), the middle between the edges (M) and the last pixel (L).
void Quadratic(int64_t first, int64_t middle, int64_t last, int64_t n, int64_t* start, int64_t* step,
               int64_t* increment) {
  const int64_t a = ((last + first - 2 * middle) * 4) / (n * n);
  *start = first;
  *step = (a >> 1) - (3 * first + last - 4 * middle) / n;
  *increment = a;
}

}  // namespace

void FillFreeForm(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                  const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  if (!IsDrawableTexture(a) || a.width != 256) return;
  if (count < 3 || !vertices || !pairs || !lights || !HasPositiveDepths(count, vertices)) return;
  const int64_t limitU = (int64_t{a.width} << 20) - 1;
  const int64_t limitV = (int64_t{a.height} << 20) - 1;
  CSpanRecord prototype;
  prototype.blend = blend;
  prototype.pictures[0] = {a.pixels, a.colours};
  prototype.lastU = a.width - 1;
  prototype.lastV = a.height - 1;
  const SpanRoutine* routines = TSpanRoutines<TOnePicture, CQuadraticUV, CLitShade, 256>::kTable[a.encoding];
  TFreeFormChain<true> left(vertices, pairs, lights);
  TFreeFormChain<false> right(vertices, pairs, lights);
  ScanPolygon<CRowScan>(count, vertices, &left, &right,
                        [&](int32_t line, const CEdgeWalker& start, const CEdgeWalker& end) {
                          const int32_t first = start.m_spanEnd;
                          if (first > end.m_spanEnd) return false;
                          if (first == end.m_spanEnd) return true;
                          const int64_t n = end.m_spanEnd - first;
                          const int64_t xS = start.m_x.m_value;
                          const int64_t xE = end.m_x.m_value;
                          const int64_t wS = left.W();
                          const int64_t wE = right.W();
                          int64_t dw = 0;
                          int64_t dU = 0;
                          int64_t dV = 0;
                          if (xE != xS) {
                            dw = ((wE - wS) * 16) / (xE - xS);
                            dU = ((right.U() - left.U()) * 16) / (xE - xS);
                            dV = ((right.V() - left.V()) * 16) / (xE - xS);
                          }
                          // w reaches 0 beyond a depth of 2^25, which far distances may pass.
                          const int64_t p = 16 * first + 8 - xS;
                          const int64_t wF = std::max<int64_t>(((dw * p) >> 4) + wS, 1);
                          const int64_t t = xE - 16 * int64_t{end.m_spanEnd} + 8;
                          const int64_t wL = std::max<int64_t>(wE - ((t * dw) >> 4), 1);
                          const int64_t wM = std::max<int64_t>((wS + wE) >> 1, 1);
                          const int64_t uF = ToTexel20(((p * dU + 16 * left.U()) * 16) / wF, limitU);
                          const int64_t vF = ToTexel20(((p * dV + 16 * left.V()) * 16) / wF, limitV);
                          const int64_t uL = ToTexel20(((16 * right.U() - t * dU) * 16) / wL, limitU);
                          const int64_t vL = ToTexel20(((16 * right.V() - t * dV) * 16) / wL, limitV);
                          const int64_t uM = ToTexel20(((left.U() + right.U()) * 128) / wM, limitU);
                          const int64_t vM = ToTexel20(((left.V() + right.V()) * 128) / wM, limitV);
                          CSpanRecord record = prototype;
                          Quadratic(uF, uM, uL, n, &record.u, &record.du, &record.ddu);
                          Quadratic(vF, vM, vL, n, &record.v, &record.dv, &record.ddv);
                          const bool lit = CSpanLevel::Set(&record, left, right, 0, 0);
                          CRowScan::Address(surface, &record, line, first, end.m_spanEnd);
                          routines[lit ? 1 : 0](&record);
                          return true;
                        });
}
