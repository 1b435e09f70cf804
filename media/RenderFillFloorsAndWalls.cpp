// The solid fill and the fillers with perspective-correct span ends: horizontal surfaces
// in rows (types 1 to 6), walls and perspective sprites in columns (types 7 to 9, 14).
#include <initializer_list>

#include "media/RenderFillers.h"

namespace {

// Floors read every picture with A's encoding and clamp limits at 256 texels a row.
bool IsFloorPicture(const CTextureRef& picture, const CTextureRef& a) {
  // FillFloor compiles its routines for a row length of 256 and never stores rowLength, so another
  // width would be read with the wrong stride. The height may exceed A's: with A at 128 rows, 256
  // passes and 64 is refused. A itself goes through this test too, where the encoding and height
  // parts hold trivially.
  return IsDrawableTexture(picture) && picture.encoding == a.encoding && picture.width == 256 &&
         picture.height >= a.height;
}

// Four words a row, one bit per 2x2 block, covering A's rows.
bool IsFloorMask(const CMaskRef& mask, const CTextureRef& a) {
  // Rounding up to whole words lets widths 97 to 128 through: 97 gives 128 / 32 = 4, while 129
  // gives 160 / 32 = 5. The height is rounded up as well, so a picture of 255 rows needs 128 mask
  // rows.
  return mask.bits && (mask.width + 31) / 32 == 4 && mask.height >= (a.height + 1) / 2;
}

// Shared body of the floor fillers. The position in each list decides the slot in the record, so
// the wrappers must list pictures and masks in the order their Rule reads them. A single
// unsuitable picture or mask makes the whole call return before anything is drawn.
template <template <class> class Rule, class Variant>
void FillFloor(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const RenderTexCoord* pairs,
               const uint16_t* lights, uint32_t blend, std::initializer_list<const CTextureRef*> pictures,
               std::initializer_list<const CMaskRef*> masks) {
  // The first picture sets the encoding and the minimum height for the others, so the list must
  // never be empty.
  const CTextureRef& a = **pictures.begin();
  CSpanRecord prototype;
  prototype.blend = blend;
  int32_t slot = 0;
  for (const CTextureRef* picture : pictures) {
    // The first pass tests A itself, which is what makes a.encoding fit to index kTable further
    // down.
    if (!IsFloorPicture(*picture, a)) return;
    prototype.pictures[slot++] = {picture->pixels, picture->colours};
  }
  // Masks have their own array, so counting starts again at 0.
  slot = 0;
  for (const CMaskRef* mask : masks) {
    if (!IsFloorMask(*mask, a)) return;
    prototype.masks[slot++] = mask->bits;
  }
  using Routines = TSpanRoutines<Rule, typename Variant::template Path<12, false>, CLitShade, 256>;
  // A is passed beside the prototype, which gets no lastU or lastV in this function, unlike in
  // FillUpright.
  FillPerspective<CRowScan, Variant, CSpanLevel>(surface, count, vertices, a, pairs, lights, prototype,
                                                 Routines::kTable[a.encoding]);
}

// Columns read their pictures at their own width; an overlay B shares A's encoding and
// row length and covers its rows.
template <template <class> class Rule, class Variant, class Light, class Shade>
void FillColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                 const CTextureRef* b, const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  // Covers A only; the overlay has its own test below.
  if (!IsDrawableTexture(a)) return;
  CSpanRecord prototype;
  prototype.blend = blend;
  // The routines are compiled with row length 0 here, against 256 for floors, so the width has to
  // travel in the record.
  prototype.rowLength = a.width;
  prototype.pictures[0] = {a.pixels, a.colours};
  // Without an overlay slot 1 is not filled in, so a Rule that reads two pictures must be paired
  // with a non-null b.
  if (b) {
    // One routine and one row length serve both pictures, hence the equal encoding and width. With
    // A at 64 by 128, an overlay of 64 by 256 passes, but 128 by 128 is refused and nothing is
    // drawn, not even A.
    if (!IsDrawableTexture(*b) || b->encoding != a.encoding || b->width != a.width || b->height < a.height) return;
    prototype.pictures[1] = {b->pixels, b->colours};
  }
  using Routines = TSpanRoutines<Rule, typename Variant::template Path<12, false>, Shade, 0>;
  FillPerspective<CColumnScan, Variant, Light>(surface, count, vertices, a, pairs, lights, prototype,
                                               Routines::kTable[a.encoding]);
}

}  // namespace

void FillSolid(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, uint16_t colour) {
  CNoAttributes startChain;
  CNoAttributes endChain;
  ScanPolygon<CRowScan>(count, vertices, &startChain, &endChain,
                        [&](int32_t line, const CEdgeWalker& start, const CEdgeWalker& end) {
                          // Equal ends count as an empty span: 10 to 10 draws nothing.
                          if (start.m_spanEnd >= end.m_spanEnd) return true;
                          RenderSpan span;
                          // The ends go in as the edge walkers give them; unlike
                          // FillRotatedPicture, this function does no clamping of its own.
                          surface.GetRowSpan(&span, line, start.m_spanEnd, end.m_spanEnd);
                          // The loop stops only on exact equality, so the distance from start to
                          // end must be a multiple of rowStep. With a step of 2 and an end 6
                          // further on, it writes three pixels.
                          for (uint16_t* pixel = span.start; pixel != span.end; pixel += surface.rowStep) {
                            *pixel = colour;
                          }
                          return true;
                        });
}

// The FixedV, FixedU and Free forms of each floor filler differ only in the span variant they
// pass. A change to one form nearly always belongs in its two siblings.
void FillTexturedFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                        const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  // The list holds the address of the caller's texture and lives until FillFloor returns, so
  // nothing may keep these pointers longer.
  FillFloor<TOnePicture, CFixedVSpan>(surface, count, vertices, pairs, lights, blend, {&a}, {});
}

void FillTexturedFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                        const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  FillFloor<TOnePicture, CFixedUSpan>(surface, count, vertices, pairs, lights, blend, {&a}, {});
}

// CFreeSpan is also the variant behind FillRotatedPicture, where it is set up with both U and V at
// both ends of the span.
void FillTexturedFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                      const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  FillFloor<TOnePicture, CFreeSpan>(surface, count, vertices, pairs, lights, blend, {&a}, {});
}

// B must match A's encoding and be 256 wide, and D must cover A's rows at half height; otherwise
// the call draws nothing.
void FillMaskedFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                      const RenderTexCoord* pairs, const CTextureRef& b, const CMaskRef& d, const uint16_t* lights,
                      uint32_t blend) {
  FillFloor<TMaskedPictures, CFixedVSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b}, {&d});
}

void FillMaskedFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                      const RenderTexCoord* pairs, const CTextureRef& b, const CMaskRef& d, const uint16_t* lights,
                      uint32_t blend) {
  FillFloor<TMaskedPictures, CFixedUSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b}, {&d});
}

void FillMaskedFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                    const RenderTexCoord* pairs, const CTextureRef& b, const CMaskRef& d, const uint16_t* lights,
                    uint32_t blend) {
  FillFloor<TMaskedPictures, CFreeSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b}, {&d});
}

// B and C land in picture slots 1 and 2, D and E in mask slots 0 and 1. The checks treat B and C
// alike, and D and E alike, so swapping two of them still compiles and passes but changes what the
// Rule combines.
void FillDoubleMaskedFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                            const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                            const CTextureRef& c, const CMaskRef& d, const CMaskRef& e, const uint16_t* lights,
                            uint32_t blend) {
  FillFloor<TDoubleMaskedPictures, CFixedVSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b, &c}, {&d, &e});
}

void FillDoubleMaskedFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                            const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                            const CTextureRef& c, const CMaskRef& d, const CMaskRef& e, const uint16_t* lights,
                            uint32_t blend) {
  FillFloor<TDoubleMaskedPictures, CFixedUSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b, &c}, {&d, &e});
}

void FillDoubleMaskedFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                          const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b, const CTextureRef& c,
                          const CMaskRef& d, const CMaskRef& e, const uint16_t* lights, uint32_t blend) {
  FillFloor<TDoubleMaskedPictures, CFreeSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b, &c}, {&d, &e});
}

// With an empty mask list the mask loop never runs and the record's masks are not filled in, so
// the Rule passed here must not read them.
void FillOverlaidFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                        const RenderTexCoord* pairs, const CTextureRef& b, const uint16_t* lights, uint32_t blend) {
  FillFloor<TOverlaidPictures, CFixedVSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b}, {});
}

void FillOverlaidFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                        const RenderTexCoord* pairs, const CTextureRef& b, const uint16_t* lights, uint32_t blend) {
  FillFloor<TOverlaidPictures, CFixedUSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b}, {});
}

void FillOverlaidFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                      const RenderTexCoord* pairs, const CTextureRef& b, const uint16_t* lights, uint32_t blend) {
  FillFloor<TOverlaidPictures, CFreeSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b}, {});
}

// Three pictures but a single mask: only mask slot 0 is filled, in contrast to the double-masked
// fillers.
void FillMaskedOverlaidFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                              const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                              const CTextureRef& c, const CMaskRef& d, const uint16_t* lights, uint32_t blend) {
  FillFloor<TMaskedOverlaidPictures, CFixedVSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b, &c}, {&d});
}

void FillMaskedOverlaidFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                              const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                              const CTextureRef& c, const CMaskRef& d, const uint16_t* lights, uint32_t blend) {
  FillFloor<TMaskedOverlaidPictures, CFixedUSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b, &c}, {&d});
}

void FillMaskedOverlaidFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                            const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                            const CTextureRef& c, const CMaskRef& d, const uint16_t* lights, uint32_t blend) {
  FillFloor<TMaskedOverlaidPictures, CFreeSpan>(surface, count, vertices, pairs, lights, blend, {&a, &b, &c}, {&d});
}

// Walls scan columns with CFixedVSpan, while the sprite columns use CFixedUSpan. The variant must
// suit the way the picture is laid out, so the two are not interchangeable.
void FillWallColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                     const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  FillColumns<TOnePicture, CFixedVSpan, CSpanLevel, CLitShade>(surface, count, vertices, a, nullptr, pairs, lights,
                                                               blend);
}

// CGradedLevel goes to FillPerspective and CGradedShade into the routine table, so they have to
// change as a pair; mixing one with CSpanLevel or CLitShade would make setup and drawing disagree
// about the light.
void FillGradedWallColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                           const CTextureRef& a, const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend) {
  FillColumns<TOnePicture, CFixedVSpan, CGradedLevel, CGradedShade>(surface, count, vertices, a, nullptr, pairs, lights,
                                                                    blend);
}

// The only column filler that passes an overlay, as TOverlaidPictures needs slot 1 filled.
void FillOverlaidWallColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                             const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                             const uint16_t* lights, uint32_t blend) {
  FillColumns<TOverlaidPictures, CFixedVSpan, CSpanLevel, CLitShade>(surface, count, vertices, a, &b, pairs, lights,
                                                                     blend);
}

// Uses the same Rule and span variant as FillSpriteColumns, but goes through FillPerspective, with
// the second Path argument false where FillUpright has true.
void FillSpriteColumnsPerspective(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                                  const CTextureRef& a, const RenderTexCoord* pairs, const uint16_t* lights,
                                  uint32_t blend) {
  FillColumns<TColumnSprite, CFixedUSpan, CSpanLevel, CLitShade>(surface, count, vertices, a, nullptr, pairs, lights,
                                                                 blend);
}
