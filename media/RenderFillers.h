#pragma once

#include <cstdint>

#include "media/RenderFill.h"

// The polygon fillers, one per polygon type and view class, the rotated picture of the
// 2-D blitter and the two pixel-rectangle routines of the view snapshot. A filler takes
// a convex polygon whose vertices run clockwise on screen (counter-clockwise draws
// nothing), its texture pairs and light values (parallel to the vertices) and the blend
// colour in spread form. Each checks its references once per polygon and draws nothing
// when one cannot be read as the filler reads it.

// Type 0: the colour in every pixel, no light.
void FillSolid(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, uint16_t colour);

// Types 1 to 6: horizontal surfaces in rows with perspective-correct span ends. All their
// pictures are read with picture A's encoding and height and a row length of 256 texels,
// so each must be 256 texels wide, share A's encoding and be at least as high; masks are
// read at four words (128 bits) a row and must cover A's rows. FixedV keeps the picture
// row of a span's left end (view classes 0 and 2), FixedU its picture column (1 and 3),
// Free moves both (class 4, and type 6 always).
void FillTexturedFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                        const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);
void FillTexturedFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                        const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);
void FillTexturedFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                      const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);

// Picture B where mask D is set, else picture A.
void FillMaskedFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                      const RenderTexCoord* pairs, const CTextureRef& b, const CMaskRef& d, const uint16_t* lights,
                      uint32_t blend);
void FillMaskedFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                      const RenderTexCoord* pairs, const CTextureRef& b, const CMaskRef& d, const uint16_t* lights,
                      uint32_t blend);
void FillMaskedFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                    const RenderTexCoord* pairs, const CTextureRef& b, const CMaskRef& d, const uint16_t* lights,
                    uint32_t blend);

// Picture C where mask E is set, else picture B where mask D is set, else picture A.
void FillDoubleMaskedFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                            const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                            const CTextureRef& c, const CMaskRef& d, const CMaskRef& e, const uint16_t* lights,
                            uint32_t blend);
void FillDoubleMaskedFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                            const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                            const CTextureRef& c, const CMaskRef& d, const CMaskRef& e, const uint16_t* lights,
                            uint32_t blend);
void FillDoubleMaskedFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                          const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b, const CTextureRef& c,
                          const CMaskRef& d, const CMaskRef& e, const uint16_t* lights, uint32_t blend);

// Overlay B unless its colour is 0xFFFF, else picture A.
void FillOverlaidFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                        const RenderTexCoord* pairs, const CTextureRef& b, const uint16_t* lights, uint32_t blend);
void FillOverlaidFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                        const RenderTexCoord* pairs, const CTextureRef& b, const uint16_t* lights, uint32_t blend);
void FillOverlaidFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                      const RenderTexCoord* pairs, const CTextureRef& b, const uint16_t* lights, uint32_t blend);

// Overlay C unless 0xFFFF, else picture B where mask D is set, else picture A.
void FillMaskedOverlaidFixedV(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                              const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                              const CTextureRef& c, const CMaskRef& d, const uint16_t* lights, uint32_t blend);
void FillMaskedOverlaidFixedU(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                              const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                              const CTextureRef& c, const CMaskRef& d, const uint16_t* lights, uint32_t blend);
void FillMaskedOverlaidFree(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                            const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                            const CTextureRef& c, const CMaskRef& d, const uint16_t* lights, uint32_t blend);

// Types 7 to 9 and 14: columns with perspective-correct ends; pictures are read with
// their own width as row length. A wall column reads one picture row (v fixed, u
// moving) at the level of its upper end; the graded wall varies the level down the
// column; the overlaid wall reads overlay B with A's encoding and row length, so B must
// share both and be at least as high as A. The perspective sprite reads one picture
// column and leaves PAL index 0, VQ code 0 and colour 0xFFFF out.
void FillWallColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                     const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);
void FillGradedWallColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                           const CTextureRef& a, const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);
void FillOverlaidWallColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                             const CTextureRef& a, const RenderTexCoord* pairs, const CTextureRef& b,
                             const uint16_t* lights, uint32_t blend);
void FillSpriteColumnsPerspective(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                                  const CTextureRef& a, const RenderTexCoord* pairs, const uint16_t* lights,
                                  uint32_t blend);

// Type 10: any orientation, in rows; true perspective at both ends and the middle of a
// row and a quadratic between them. The picture is read at a row length of 256 texels,
// so it must be 256 wide.
void FillFreeForm(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                  const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);

// Types 11 to 13: upright pictures without perspective, attributes stepped linearly.
// Texels are kept inside the picture (mirrored and magnified sprites reach one texel
// past an edge). Sprite rows leave colour 0xFFFF and VQ code 0 out but draw PAL index 0;
// sprite columns also leave PAL index 0 out; picture rows draw every pixel.
void FillSpriteRows(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                    const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);
void FillPictureRows(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                     const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);
void FillSpriteColumns(const RenderSurface& surface, int32_t count, const RenderVertex* vertices, const CTextureRef& a,
                       const RenderTexCoord* pairs, const uint16_t* lights, uint32_t blend);

// Types 13 and 14 on a screen-aligned quadrilateral go to FillSpriteRows instead.
bool IsScreenAlignedQuad(int32_t count, const RenderVertex* vertices);

// The rotated blit: an affine quadrilateral without light, transparent as the sprite
// rows, cut to the surface's logical width and height.
void FillRotatedPicture(const RenderSurface& surface, int32_t count, const RenderVertex* vertices,
                        const CTextureRef& texture, const RenderTexCoord* pairs);

// The view snapshot: the source's logical pixels (through its orientation) scaled to the
// destination by nearest pixel; nothing for a destination side of 0 or less or an
// orientation outside 0..2.
void CopyScaledPixels(const uint16_t* source, int32_t sourcePitch, int32_t sourceWidth, int32_t sourceHeight,
                      int32_t sourceOrientation, uint16_t* destination, int32_t destinationPitch,
                      int32_t destinationWidth, int32_t destinationHeight);
// Height rows of width pixels from buffer + y * pitch + x; nothing for a side of 0 or less.
void FillPixelRect(int32_t x, int32_t y, uint16_t* buffer, int32_t pitch, int32_t width, int32_t height,
                   uint16_t value);
