// The fillers without perspective: upright pictures in rows and columns (types 11 to 13)
// and the rotated picture of the 2-D blitter.
#include <algorithm>

#include "media/RenderFillers.h"

namespace {

// Shared body of the upright fillers. It checks the texture, puts everything that stays the same
// from span to span into one prototype record, and hands FillAffine the whole table row for the
// texture's encoding. The Rule, Scan and Variant arguments are all that separates its callers.
template <template <class> class Rule, class Scan, class Variant>
void FillUpright(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                 const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  // Has to come first, because the encoding later indexes kTable.
  if (!IsDrawableTexture(a)) return;
  CSpanRecord prototype;
  prototype.blend = blend;
  prototype.rowLength = a.width;
  prototype.pictures[0] = {a.pixels, a.colours};
  // Highest texel index in each direction, not a size: a picture 64 wide gives 63.
  prototype.lastU = a.width - 1;
  prototype.lastV = a.height - 1;
  using Routines = TSpanRoutines<Rule, typename Variant::template Path<12, true>, CLitShade, 0>;
  FillAffine<Scan, Variant>(surface, count, vertices, pairs, lights, prototype, Routines::kTable[a.encoding]);
}

}  // namespace

void FillSpriteRows(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                    const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  FillUpright<TRowSprite, CRowScan, CFixedVSpan>(surface, count, vertices, a, pairs, lights, blend);
}

void FillPictureRows(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                     const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  FillUpright<TOnePicture, CRowScan, CFixedVSpan>(surface, count, vertices, a, pairs, lights, blend);
}

void FillSpriteColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                       const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  FillUpright<TColumnSprite, CColumnScan, CFixedUSpan>(surface, count, vertices, a, pairs, lights, blend);
}

// Accepts either way round the quad can start. Corners (0,0), (10,0), (10,5), (0,5) pass the first
// test. Starting at (10,0), (10,5), (0,5), (0,0) fails it, as the first two x values agree, but
// passes the second.
bool IsScreenAlignedQuad(int32_t count, const RenderVertex* vertices) {
  if (count != 4 || !vertices) return false;
  const RenderVertex* p = vertices;
  return (p[0].x != p[1].x && p[0].y == p[1].y && p[2].y == p[3].y) || (p[1].y == p[2].y && p[0].y == p[3].y);
}

void FillRotatedPicture(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                        const CTextureRef& texture, const RenderTexCoord* pairs) {
  if (!IsDrawableTexture(texture) || count < 3 || !vertices || !pairs) return;
  CSpanRecord prototype;
  prototype.rowLength = texture.width;
  prototype.pictures[0] = {texture.pixels, texture.colours};
  prototype.lastU = texture.width - 1;
  prototype.lastV = texture.height - 1;
  // There is no blend or light parameter here, so one unlit routine, entry 0 of the encoding's
  // row, serves the whole polygon.
  const SpanRoutine routine =
      TSpanRoutines<TRowSprite, CFreeSpan::Path<12, true>, CUnlitShade, 0>::kTable[texture.encoding][0];
  // Both chains read the same pairs, one for each side of the polygon, and carry no light.
  TLinearChain<kCarryU | kCarryV> startChain(pairs, nullptr);
  TLinearChain<kCarryU | kCarryV> endChain(pairs, nullptr);
  ScanPolygon<CRowScan>(
      count, vertices, &startChain, &endChain, [&](int32_t line, const CEdgeWalker& start, const CEdgeWalker& end) {
        // Nothing clips the blit before it comes here.
        if (line < 0 || line >= surface.height) return true;
        // An edge at -5 starts at pixel 0.
        const int32_t first = std::max(start.m_spanEnd, 0);
        const int32_t last = std::min(end.m_spanEnd, surface.width);
        if (first >= last) return true;
        // A fresh copy for each line keeps one line's span values out of the next.
        CSpanRecord record = prototype;
        // Set gets the clamped first pixel as well as the unclamped edge positions, since U and V
        // belong to the edges and not to the surface border.
        CFreeSpan::Set(&record, startChain.U(), startChain.V(), endChain.U(), endChain.V(), first,
                       static_cast<int32_t>(start.m_x.m_value), static_cast<int32_t>(end.m_x.m_value));
        CRowScan::Address(surface, &record, line, first, last);
        routine(&record);
        return true;
      });
}
