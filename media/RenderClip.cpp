// Sutherland-Hodgman clipping of the emitters' polygons: near and far plane in view
// space, then the four view edges on screen, one plane at a time with the attributes
// the polygon carries.
#include <algorithm>

#include "media/Renderer.h"

namespace {

constexpr int32_t kCapacity = CClipBuffers::kVertices;

// One list of vertices with the attributes that travel with them; null for an
// attribute the clipper does not carry.
struct CClipList {
  RenderVertex* vertices;
  RenderTexCoord* texCoords;
  int32_t* factors;
};

// a + (b - a) * num / den in 64 bits, truncated toward zero as a 32-bit division would.
int32_t Lerp(int32_t a, int32_t b, int64_t num, int64_t den) {
  return static_cast<int32_t>(a + (static_cast<int64_t>(b) - a) * num / den);
}

// One plane. side(v) is positive inside, 0 on the plane, negative outside; cut(o, i, k)
// writes into slot k of the output the point where the edge from the outside vertex o
// meets the plane toward the inside vertex i. Always cutting from the outside vertex
// gives an edge shared by two polygons the same new vertex in both.
template <class Side, class Cut>
int32_t ClipPlane(int32_t count, const CClipList& in, const CClipList& out, Side side, Cut cut) {
  int32_t n = 0;
  auto keep = [&](int32_t k) {
    if (n >= kCapacity) return;
    out.vertices[n] = in.vertices[k];
    if (in.texCoords) out.texCoords[n] = in.texCoords[k];
    if (in.factors) out.factors[n] = in.factors[k];
    ++n;
  };
  auto meet = [&](int32_t outside, int32_t inside) {
    if (n >= kCapacity) return;
    cut(outside, inside, n);
    ++n;
  };
  for (int32_t p = 0; p < count; ++p) {
    const int32_t q = p + 1 == count ? 0 : p + 1;
    const int64_t sp = side(in.vertices[p]);
    const int64_t sq = side(in.vertices[q]);
    if (sp == 0) {
      keep(p);
    } else if (sp > 0) {
      keep(p);
      if (sq < 0) meet(q, p);
    } else if (sq > 0) {
      meet(p, q);
    }
  }
  return n;
}

// A view-space plane at depth plane; keepBeyond keeps the greater depths (the near plane).
int32_t ClipDepthPlane(int32_t count, const CClipList& in, const CClipList& out, int32_t plane, bool keepBeyond) {
  auto side = [&](const RenderVertex& v) {
    return keepBeyond ? static_cast<int64_t>(v.z) - plane : static_cast<int64_t>(plane) - v.z;
  };
  auto cut = [&](int32_t o, int32_t i, int32_t k) {
    const RenderVertex& vo = in.vertices[o];
    const RenderVertex& vi = in.vertices[i];
    const int64_t num = static_cast<int64_t>(plane) - vo.z;
    const int64_t den = static_cast<int64_t>(vi.z) - vo.z;
    out.vertices[k] = {Lerp(vo.x, vi.x, num, den), Lerp(vo.y, vi.y, num, den), plane};
    if (in.texCoords) {
      const RenderTexCoord& to = in.texCoords[o];
      const RenderTexCoord& ti = in.texCoords[i];
      out.texCoords[k] = {Lerp(to.u, ti.u, num, den), Lerp(to.v, ti.v, num, den)};
    }
    if (in.factors) out.factors[k] = Lerp(in.factors[o], in.factors[i], num, den);
  };
  return ClipPlane(count, in, out, side, cut);
}

// Perspective-correct coordinate at the cut: (I.z O.u + ((e >> 1) (X >> 9) / d) 1024) / f
// with X = O.z I.u - I.z O.u. The products pass 32 bits at far depths, so they are
// formed in 64; the narrowing by 9 bits and the half distance stay as they were so that
// the results match wherever 32 bits sufficed.
int32_t PerspectiveCoordinate(int32_t ou, int32_t iu, int32_t oz, int32_t iz, int64_t e, int64_t d, int64_t f) {
  const int64_t x = static_cast<int64_t>(oz) * iu - static_cast<int64_t>(iz) * ou;
  return static_cast<int32_t>((static_cast<int64_t>(iz) * ou + ((e >> 1) * (x >> 9) / d) * 1024) / f);
}

// A view edge on screen: axis 0 cuts on x, 1 on y; keepAbove keeps coordinates greater
// than the edge (left and top edges).
int32_t ClipScreenEdge(int32_t count, const CClipList& in, const CClipList& out, int32_t axis, int32_t edge,
                       bool keepAbove, bool perspective) {
  auto coordinate = [axis](const RenderVertex& v) { return axis == 0 ? v.x : v.y; };
  auto side = [&](const RenderVertex& v) {
    const int64_t c = coordinate(v);
    return keepAbove ? c - edge : edge - c;
  };
  auto cut = [&](int32_t o, int32_t i, int32_t k) {
    const RenderVertex& vo = in.vertices[o];
    const RenderVertex& vi = in.vertices[i];
    const int64_t e = static_cast<int64_t>(edge) - coordinate(vo);
    const int64_t d = static_cast<int64_t>(coordinate(vi)) - coordinate(vo);
    // Depth is harmonic on screen: 1 / z runs linearly.
    const int64_t f = vi.z + e * (static_cast<int64_t>(vo.z) - vi.z) / d;
    const int32_t z = static_cast<int32_t>(static_cast<int64_t>(vo.z) * vi.z / f);
    RenderVertex& v = out.vertices[k];
    if (axis == 0) {
      v = {edge, Lerp(vo.y, vi.y, e, d), z};
    } else {
      v = {Lerp(vo.x, vi.x, e, d), edge, z};
    }
    if (in.texCoords) {
      const RenderTexCoord& to = in.texCoords[o];
      const RenderTexCoord& ti = in.texCoords[i];
      out.texCoords[k] = perspective ? RenderTexCoord{PerspectiveCoordinate(to.u, ti.u, vo.z, vi.z, e, d, f),
                                                      PerspectiveCoordinate(to.v, ti.v, vo.z, vi.z, e, d, f)}
                                     : RenderTexCoord{Lerp(to.u, ti.u, e, d), Lerp(to.v, ti.v, e, d)};
    }
    if (in.factors) out.factors[k] = Lerp(in.factors[o], in.factors[i], e, d);
  };
  return ClipPlane(count, in, out, side, cut);
}

}  // namespace

int32_t CRenderer::ClipViewSpace(int32_t count, bool texCoords, bool factors, bool perspective) {
  if (count < 3 || count > kCapacity) {
    m_clip.inputCount = 0;
    return 0;
  }
  m_clip.inputCount = count;
  CClipBuffers& c = m_clip;
  auto list = [&](RenderVertex* vertices, int32_t side) {
    return CClipList{vertices, texCoords ? c.texCoords[side] : nullptr, factors ? c.lightFactors[side] : nullptr};
  };
  int32_t n = ClipDepthPlane(count, list(c.input, 0), list(c.viewWork[0], 1), m_params.nearDistance, true);
  if (n < 3) return n;
  n = ClipDepthPlane(n, list(c.viewWork[0], 1), list(c.viewWork[1], 0), m_params.farDistance, false);
  if (n < 3) return n;
  for (int32_t k = 0; k < n; ++k) c.screen[0][k] = ProjectPoint(c.viewWork[1][k]);
  return ClipScreenEdges(n, texCoords, factors, perspective);
}

int32_t CRenderer::ClipScreenEdges(int32_t count, bool texCoords, bool factors, bool perspective) {
  CClipBuffers& c = m_clip;
  auto list = [&](int32_t side) {
    return CClipList{c.screen[side], texCoords ? c.texCoords[side] : nullptr, factors ? c.lightFactors[side] : nullptr};
  };
  // Left, right, top, bottom, ping-ponging so that the result ends in the first lists.
  struct CEdge {
    int32_t axis;
    int32_t edge;
    bool keepAbove;
  };
  const CEdge edges[] = {
      {0, 0, true}, {0, m_camera.rightEdge, false}, {1, 0, true}, {1, m_camera.bottomEdge, false}};
  int32_t n = count;
  int32_t from = 0;
  for (const CEdge& edge : edges) {
    n = ClipScreenEdge(n, list(from), list(1 - from), edge.axis, edge.edge, edge.keepAbove, perspective);
    from = 1 - from;
    if (n <= 2) return n;
  }
  return n;
}

int32_t CRenderer::ClipPolygon(int32_t count) { return ClipViewSpace(count, false, false, false); }

int32_t CRenderer::ClipTexturedPolygon(int32_t count) { return ClipViewSpace(count, true, false, true); }

int32_t CRenderer::ClipTexturedPolygonAffine(int32_t count) { return ClipViewSpace(count, true, false, false); }

int32_t CRenderer::ClipLitPolygon(int32_t count) { return ClipViewSpace(count, true, true, true); }

int32_t CRenderer::ClipScreenPolygon(int32_t count) {
  m_clip.inputCount = -1;
  if (count < 3 || count > kCapacity) return 0;
  return ClipScreenEdges(count, true, true, false);
}
