// Upright pictures: rectangles that face the viewer, scaled with their depth and cut
// at the middle height so that each part sorts with its band. Creatures with their hit
// pictures, the items lying on a cell's floor and the cell's free sprite are drawn so.
#include <algorithm>

#include "media/FixedMath.h"
#include "media/RenderRecords.h"
#include "media/Renderer.h"

namespace {

// The ten places of a ground item set inside the cell (world units), and the box
// around them.
struct CGroundPlace {
  int32_t x;
  int32_t z;
};
// An item's index in its set picks its place here, so reordering the rows moves the pictures about
// the cell.
constexpr CGroundPlace kGroundPlaces[CRenderer::kGroundItemPlaces] = {
    {512, 512}, {438, 500}, {578, 520}, {496, 438}, {528, 578},
    {444, 469}, {469, 570}, {560, 453}, {594, 547}, {475, 531},
};
// These four must follow the places above: the smallest x and z are both 438, the largest x is 594
// = 438 + 156, and the largest z, 578, lies just inside 438 + 141. ShiftGroundItems and
// EmitGroundItems both scale about this box's centre.
constexpr int32_t kItemBoxX = 438;
constexpr int32_t kItemBoxWidth = 156;
constexpr int32_t kItemBoxZ = 438;
constexpr int32_t kItemBoxDepth = 141;
// How far the items of the cells nearest the viewer move toward him.
constexpr int32_t kItemShift = 156;

// One degree of the view's heading, which is compared as 16.16 fixed point; 90 degrees is 5898240.
constexpr uint32_t kDegree = 1u << 16;

}  // namespace

// The scale has six fraction bits, so 64 draws one texel per pixel, and the shift by 7 yields half
// the width. The anchor is the number of picture rows below the point. At scale 64 a 32 x 40
// picture with anchor 8 on point (100, 100) gives left 84, top 68, right 116, bottom 108.
void CentredUprightRect(const RenderVertex& point, int32_t scale, int32_t w, int32_t h, int32_t anchor,
                        int32_t rect[4]) {
  const int64_t s = scale;
  rect[0] = SaturateToInt32(point.x - ((s * w) >> 7));
  rect[1] = SaturateToInt32(point.y - ((static_cast<int64_t>(h - anchor) * s) >> 6));
  rect[2] = SaturateToInt32(point.x + ((s * w) >> 7));
  rect[3] = SaturateToInt32(point.y + ((s * anchor) >> 6));
}

// Returns pixels per texel times 64: (projectionDistance + addend) * 1024 / depth, then stretched
// by viewWidth / referenceWidth. With distance 64, addend 0, depth 1024 and equal widths the
// result is 64, one to one. A depth of zero or less gives 0 and never reaches the division.
int32_t CRenderer::ProjectedPictureScale(int32_t addend, int32_t depth) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!view || depth <= 0) return 0;
  const int64_t scale =
      (static_cast<int64_t>(addend) * 1024 + static_cast<int64_t>(m_params.projectionDistance) * 1024) / depth;
  return SaturateToInt32(scale * std::max(view->viewWidth, 0) / m_params.referenceWidth);
}

// The screen row at which the middle height appears at this depth, used by EmitUprightRect as its
// cut. Rows count downward, so a greater height gives a smaller row. The product is negated before
// the shift, which therefore rounds toward the top of the screen.
int32_t CRenderer::MiddleHeightRow(int32_t depth) const {
  if (depth <= 0) return 0;
  const int64_t a = m_params.projectionScale / depth;
  return SaturateToInt32((-(a * m_params.middleHeight) >> 15) - m_camera.yBias);
}

// A picture without an entry gets 0, which makes a bottom-anchored picture stand with its last row
// on the point.
int32_t CRenderer::GetAnchorRow(uint16_t picture) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !view->pictureAnchorRows || picture >= view->pictureAnchorRowCount) return 0;
  return view->pictureAnchorRows[picture];
}

// Index 0 means no creature, so a cell's slot holding 0 yields null and EmitCreatures skips it.
const RenderCreatureRecord* CRenderer::GetCreatureRecord(uint32_t index) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !view->creatureRecords || index == 0 || index >= view->creatureRecordCount) return nullptr;
  return &view->creatureRecords[index];
}

// The count is in sets, not entries: set n starts at entry n * kGroundItemPlaces. Set 0 stands for
// no items, so its entries are never handed out.
const uint16_t* CRenderer::GetGroundItemSet(uint32_t index) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !view->groundItemSets || index == 0 || index >= view->groundItemSetCount) return nullptr;
  return view->groundItemSets + static_cast<size_t>(index) * kGroundItemPlaces;
}

// The picture stands or falls by this one point: it is not cut against the near or far distance
// but dropped whole, also when the depth equals either limit. On false, screen is left unwritten.
bool CRenderer::ProjectUprightPoint(int32_t dx, int32_t dy, int32_t x, int32_t height, int32_t z,
                                    RenderVertex* screen) {
  const RenderVertex point = TransformPoint(dx, dy, x, height, z);
  if (point.z >= m_params.farDistance || point.z <= m_params.nearDistance) return false;
  *screen = ProjectPoint(point);
  return true;
}

// Stages the corners clockwise from the top left, all at one depth, with texture coordinates in
// sixteenths of a texel. The corners are already in screen space, so only the screen clip is run.
// Returns whether a polygon was really added.
bool CRenderer::AddUprightRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t depth, int32_t u0,
                               int32_t u1, int32_t v0, int32_t v1, const CUprightStyle& style, int8_t sortClass) {
  RenderVertex* staged = m_clip.screen[0];
  RenderTexCoord* coords = m_clip.texCoords[0];
  staged[0] = {left, top, depth};
  staged[1] = {right, top, depth};
  staged[2] = {right, bottom, depth};
  staged[3] = {left, bottom, depth};
  coords[0] = {u0, v0};
  coords[1] = {u1, v0};
  coords[2] = {u1, v1};
  coords[3] = {u0, v1};
  const int32_t count = ClipScreenPolygon(4);
  if (count < 3) return false;
  // AddPolygon may leave the list as it was, so success is read from the growth of the count.
  const int32_t before = m_polygons.count;
  RenderPolygon& polygon = NextPolygon();
  polygon.flags = style.flags;
  polygon.pictureA = style.picture;
  polygon.paletteA = style.palette;
  AddPolygon(count, kPolygonUpright, style.light, sortClass);
  return m_polygons.count > before;
}

// Sorts a rectangle into bands by the row of the middle height. What lies below the row keeps the
// style's sort class and the given depth; what lies above goes to kSortUpperBand at the lifted
// depth. Without style.cut the whole rectangle stays in the style's class.
void CRenderer::EmitUprightRect(const int32_t rect[4], int32_t depth, int32_t u0, int32_t u1, int32_t vEnd,
                                const CUprightStyle& style) {
  const int32_t left = rect[0];
  const int32_t top = rect[1];
  const int32_t right = rect[2];
  const int32_t bottom = rect[3];
  const int32_t mid = MiddleHeightRow(depth);
  const int32_t upperDepth = SaturateToInt32(static_cast<int64_t>(depth) - style.upperLift);
  // Both comparisons are strict, so neither part is empty and the divisor below is positive. With
  // top 100, bottom 200, mid 150 and vEnd 640, vm is 320: the upper part takes rows 0 to 320 and
  // the lower part 320 to 640.
  if (style.cut && top < mid && mid < bottom) {
    // The texture rows run on across the cut.
    const int32_t vm = SaturateToInt32((static_cast<int64_t>(mid) - top) * vEnd / (static_cast<int64_t>(bottom) - top));
    AddUprightRect(left, mid, right, bottom, depth, u0, u1, vm, vEnd, style, style.sortClass);
    AddUprightRect(left, top, right, mid, upperDepth, u0, u1, 0, vm, style, kSortUpperBand);
    return;
  }
  // A rectangle that ends on the cut row counts as wholly above it; one that starts on it falls
  // through and counts as below.
  if (style.cut && mid >= bottom) {
    AddUprightRect(left, top, right, bottom, upperDepth, u0, u1, 0, vEnd, style, kSortUpperBand);
    return;
  }
  AddUprightRect(left, top, right, bottom, depth, u0, u1, 0, vEnd, style, style.sortClass);
}

// Returns false, with placement untouched, only when the point is out of depth range. A picture
// that cannot be resolved still returns true and fills placement, so the caller has a depth, scale
// and rectangle to attach further pictures to.
bool CRenderer::EmitUprightPicture(int32_t dx, int32_t dy, int32_t x, int32_t height, int32_t z, int32_t addend,
                                   bool topAnchored, bool glow, bool unsplit, uint16_t picture, uint16_t palette,
                                   uint16_t light, CUprightPlacement* placement) {
  RenderVertex point;
  if (!ProjectUprightPoint(dx, dy, x, height, z, &point)) return false;
  const int64_t s = ProjectedPictureScale(addend, point.z);
  CTextureRef texture;
  const bool drawable = ResolvePicture(picture, palette, &texture);
  const int64_t w = texture.width;
  const int64_t h = texture.height;
  // The anchor counts rows from the top when topAnchored is set, otherwise from the bottom. For
  // height 40 and anchor 8 that is 8 rows above the point and 32 below, or 32 above and 8 below.
  const int64_t anchor = GetAnchorRow(picture);
  // The rows above and below the point.
  const int64_t above = topAnchored ? anchor : h - anchor;
  const int64_t below = topAnchored ? h - anchor : anchor;
  // The right edge is taken from the left plus the full width, so odd widths lose nothing: at
  // scale 64 a width of 5 spans 5 pixels here, whereas CentredUprightRect halves each side and
  // spans 4.
  const int32_t left = SaturateToInt32(point.x - ((s * w) >> 7));
  const int32_t rect[4] = {left, SaturateToInt32(point.y - ((above * s) >> 6)), SaturateToInt32(left + ((s * w) >> 6)),
                           SaturateToInt32(point.y + ((below * s) >> 6))};
  *placement = {point.z, static_cast<int32_t>(s), rect[0], rect[1], rect[2], rect[3]};
  if (!drawable) return true;
  const CUprightStyle style = {
      picture, palette, static_cast<uint8_t>(glow ? kPolygonBlendWhite : 0), light, kSortLowerBand, !unsplit, 0};
  EmitUprightRect(rect, point.z, 0, SaturateToInt32(w * 16), SaturateToInt32(h * 16), style);
  return true;
}

// Offsets are in texels of the base picture and grow with its scale. Each far edge is scaled from
// offset plus size in one step, so adjoining pictures meet exactly: with base 10 and scale 96,
// offset 3 and width 5 give 14 to 22, and a neighbour at offset 8 starts at 22. The depth is not
// tested here.
void CRenderer::EmitAttachedPicture(int32_t baseLeft, int32_t baseTop, int32_t xOffset, int32_t yOffset,
                                    int32_t baseScale, int32_t depth, bool glow, bool unsplit, uint16_t picture,
                                    uint16_t palette, uint16_t light) {
  CTextureRef texture;
  if (!ResolvePicture(picture, palette, &texture)) return;
  const int64_t s = baseScale;
  const int64_t w = texture.width;
  const int64_t h = texture.height;
  const int32_t rect[4] = {
      SaturateToInt32(baseLeft + ((xOffset * s) >> 6)), SaturateToInt32(baseTop + ((yOffset * s) >> 6)),
      SaturateToInt32(baseLeft + ((s * (xOffset + w)) >> 6)), SaturateToInt32(baseTop + ((s * (yOffset + h)) >> 6))};
  const CUprightStyle style = {
      picture, palette, static_cast<uint8_t>(glow ? kPolygonBlendWhite : 0), light, kSortLowerBand, !unsplit, 0};
  EmitUprightRect(rect, depth, 0, SaturateToInt32(w * 16), SaturateToInt32(h * 16), style);
}

void CRenderer::EmitCellSprite(int32_t column, int32_t row) {
  const RenderCellRecord& cell = GetCellRecord(column, row);
  if (cell.spritePicture == 0) return;
  CTextureRef texture;
  if (!ResolvePicture(cell.spritePicture, cell.spritePalette, &texture)) return;
  RenderVertex point;
  // The sprite's height is in 65536ths of a level: 32768 with a levelHeight of 1024 raises it by
  // 512.
  const int32_t height = m_params.floorHeight + ((cell.spriteHeight * m_params.levelHeight) >> 16);
  if (!ProjectUprightPoint(column - m_camera.eyeCell.x, row - m_camera.eyeCell.y, cell.spriteX >> 6, height,
                           cell.spriteZ >> 6, &point)) {
    return;
  }
  // It stands on its point.
  int32_t rect[4];
  // The addend of 512 draws the sprite larger than a creature or ground item of the same size at
  // the same depth, since those pass 0.
  CentredUprightRect(point, ProjectedPictureScale(512, point.z), texture.width, texture.height, 0, rect);
  const CUprightStyle style = {cell.spritePicture, cell.spritePalette, 0, cell.lowerLight, kSortLowerBand, true, 0};
  EmitUprightRect(rect, point.z, 0, texture.width * 16, texture.height * 16, style);
}

void CRenderer::EmitCreatures(int32_t column, int32_t row) {
  const ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  const RenderCellRecord& cell = GetCellRecord(column, row);
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;
  for (uint16_t slot : cell.creatures) {
    const RenderCreatureRecord* creature = GetCreatureRecord(slot);
    if (!creature) continue;
    RenderVertex point;
    const int32_t height = m_params.floorHeight + ((creature->height * m_params.levelHeight) >> 16);
    if (!ProjectUprightPoint(dx, dy, creature->x >> 6, height, creature->z >> 6, &point)) continue;
    const int32_t s = ProjectedPictureScale(0, point.z);
    CTextureRef texture;
    const bool drawable = ResolvePicture(creature->picture, creature->palette, &texture);
    // Worked out even if the creature's own picture cannot be drawn, because the hit picture below
    // is placed by this rectangle.
    int32_t rect[4];
    CentredUprightRect(point, s, texture.width, texture.height, GetAnchorRow(creature->picture), rect);
    if (drawable) {
      const bool mirrored = (creature->flags & RenderCreatureRecord::kMirrored) != 0;
      const int32_t w16 = texture.width * 16;
      const CUprightStyle style = {creature->picture, creature->palette, 0, cell.lowerLight, kSortLowerBand, true, 0};
      // Mirroring runs u backward, one step lower at both ends: for a width of 32 it goes from 511
      // to -1 instead of 0 to 512, so the first sample falls in the last texel, 31, and not beyond
      // it.
      EmitUprightRect(rect, point.z, mirrored ? w16 - 1 : 0, mirrored ? -1 : w16, texture.height * 16, style);
    }

    if (creature->hitSize == 0) continue;
    const bool second = (creature->flags & RenderCreatureRecord::kHitHeld2) != 0;
    CTextureRef hit;
    if (!ResolveHeldPicture(second ? view->heldPicture2 : view->heldPicture1, &hit)) continue;
    // Centred a third of the way down the creature, just in front of it.
    const int64_t centreX = (static_cast<int64_t>(rect[0]) + rect[2]) >> 1;
    const int64_t centreY = (static_cast<int64_t>(rect[3]) + 2 * static_cast<int64_t>(rect[1])) / 3;
    // hitSize is a percentage of the creature's scale: 50 at scale 64 gives 32, half a pixel per
    // texel.
    const int64_t k = static_cast<int64_t>(creature->hitSize) * s / 100;
    const int64_t halfWidth = (k * hit.width) >> 7;
    const int64_t halfHeight = (k * hit.height) >> 7;
    const int32_t hitRect[4] = {SaturateToInt32(centreX - halfWidth), SaturateToInt32(centreY - halfHeight),
                                SaturateToInt32(centreX + halfWidth), SaturateToInt32(centreY + halfHeight)};
    // Picture and palette stay 0 because the flag tells which held picture the polygon uses.
    const CUprightStyle hitStyle = {
        0, 0, second ? kPolygonHeldPicture2 : kPolygonHeldPicture1, cell.lowerLight, kSortLowerBand, true, 0};
    EmitUprightRect(hitRect, point.z - 1, 0, hit.width * 16, hit.height * 16, hitStyle);
  }
}

// Finds how far a cell's items move, x into t and z into o, so that they stay in view. The view
// record must be set; EmitGroundItems checks it before calling.
void CRenderer::ShiftGroundItems(int32_t column, int32_t row, int32_t* t, int32_t* o) const {
  const ViewRecord* view = m_params.viewRecord;
  // The box around the places, shrunk to the strip of floor the view shows of the
  // player's own cell when that is narrower.
  int64_t f = m_params.visibleFloorDepth;
  int64_t x0 = kItemBoxX;
  int64_t bw = kItemBoxWidth;
  int64_t z0 = kItemBoxZ;
  int64_t bd = kItemBoxDepth;
  // Shrinks the box about its centre. With f = 80, kx is 32768, x0 becomes 438 + 78 - 39 = 477 and
  // bw 78, so the box runs from 477 to 555. EmitGroundItems scales the places by the same factors;
  // change both together.
  if (f < bw) {
    const int64_t kx = (f - 2) * 65536 / bw;
    x0 += (bw >> 1) + ((-(kx * (bw >> 1))) >> 16);
    bw = f - 2;
  }
  if (f < bd) {
    const int64_t kz = (f - 2) * 65536 / bd;
    z0 += (bd >> 1) + ((-(kz * (bd >> 1))) >> 16);
    bd = f - 2;
  }

  // The cell number is the upper half of the 16.16 position, read as unsigned.
  const int64_t pcx = static_cast<uint16_t>(static_cast<uint32_t>(view->playerX) >> 16);
  const int64_t pcy = static_cast<uint16_t>(static_cast<uint32_t>(view->playerY) >> 16);
  const int64_t dxp = pcx - column;
  const int64_t dyp = pcy - row;
  const bool ownCell = dxp == 0 && dyp == 0;
  const int64_t offset = m_camera.depthOffset;
  const int32_t viewClass = m_params.viewClass;
  int64_t shiftX = 0;
  int64_t shiftZ = 0;

  if (viewClass != kViewClassFree) {
    // Classes 0 and 2 look along world y, 1 and 3 along x; 0 and 1 look toward the
    // lower coordinates.
    const bool alongX = viewClass == kViewClassWest || viewClass == kViewClassEast;
    const int64_t cells = alongX ? dxp : dyp;
    const int64_t start = alongX ? x0 : z0;
    const int64_t extent = alongX ? bw : bd;
    const bool towardLower = viewClass == kViewClassNorth || viewClass == kViewClassWest;
    // In the player's own cell only a positive depth offset widens the strip; a negative one is
    // ignored.
    if (ownCell) {
      if (offset > 0) f += offset;
    } else if (towardLower) {
      f += cells <= 0 ? -cells * 1024 : offset;
    } else {
      f += cells < 0 ? offset : cells * 1024;
    }
    // The box's far edge is held to the visible strip, with the move toward the viewer capped at
    // kItemShift. In the own cell with f = 400 along z, looking toward lower y gives 400 - 438 -
    // 141 = -179, a box from 259 to 400. Looking the other way gives 1024 - 438 - 400 = 186, so it
    // starts at 624 = 1024 - 400. The second formula meets -kItemShift exactly where the condition
    // turns, so there is no jump.
    int64_t shift;
    if (towardLower) {
      shift = std::min<int64_t>(kItemShift, f + cells * 1024 - start - extent);
    } else {
      shift = f - cells * 1024 < 1024 + kItemShift - start ? 1024 + cells * 1024 - start - f : -kItemShift;
    }
    (alongX ? shiftX : shiftZ) = shift;
  } else {
    const int64_t rx = m_params.rightX;
    const int64_t ry = m_params.rightY;
    const uint32_t h = view->heading;
    // The quadrant decides which edge of the box is held to the strip on each axis, and the right
    // vector (1024 = 1) weights the distance. With f = 400, a rightX of 1024 in the first quadrant
    // gives a z shift of -179 and a rightX of -1024 in the second gives 186, as for the fixed
    // classes, but without the cap.
    if (ownCell) {
      int64_t v = f - x0 - bw;
      if (h < 90 * kDegree) {
        shiftZ = ((f - z0 - bd) * rx) >> 10;
      } else if (h >= 180 * kDegree) {
        v = f + x0 - 1024;
        shiftZ = (rx * (h >= 270 * kDegree ? f - z0 - bd : f + z0 - 1024)) >> 10;
      } else {
        shiftZ = (rx * (f + z0 - 1024)) >> 10;
      }
      shiftX = (-(ry * v)) >> 10;
    } else {
      // Other cells move by kItemShift along the right vector turned a quarter, (-ry, rx). The
      // quadrants differ only in rounding: for ry = 100 the x shift is -16 where the negated
      // product is shifted, but -15 where the shift comes first.
      const int64_t g = kItemShift;
      if (h < 90 * kDegree) {
        shiftX = (-(ry * g)) >> 10;
        shiftZ = (rx * g) >> 10;
      } else if (h >= 180 * kDegree) {
        shiftX = -((ry * g) >> 10);
        shiftZ = h >= 270 * kDegree ? (rx * g) >> 10 : -((-(rx * g)) >> 10);
      } else {
        shiftX = (-(ry * g)) >> 10;
        shiftZ = -((-(rx * g)) >> 10);
      }
    }
  }
  *t = SaturateToInt32(shiftX);
  *o = SaturateToInt32(shiftZ);
}

void CRenderer::EmitGroundItems(int32_t column, int32_t row) {
  if (!m_params.viewRecord) return;
  const RenderCellRecord& cell = GetCellRecord(column, row);
  const uint16_t* items = GetGroundItemSet(cell.groundItemSet);
  if (!items) return;
  const int64_t f = m_params.visibleFloorDepth;
  // The places draw together toward the box's centre where the box is wider than the
  // visible strip.
  const int64_t kx = f < kItemBoxWidth ? (f - 2) * 65536 / kItemBoxWidth : 65536;
  // 65536 leaves the places unscaled.
  const int64_t kz = f < kItemBoxDepth ? (f - 2) * 65536 / kItemBoxDepth : 65536;
  int32_t t;
  int32_t o;
  ShiftGroundItems(column, row, &t, &o);
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;
  constexpr int32_t kHalfWidth = kItemBoxWidth / 2;
  constexpr int32_t kHalfDepth = kItemBoxDepth / 2;
  for (int32_t k = 0; k < kGroundItemPlaces; ++k) {
    const uint16_t picture = items[k];
    // An empty place is passed over without closing the gap, so the other items keep their own
    // places.
    if (picture == 0) continue;
    const CGroundPlace& place = kGroundPlaces[k];
    // Scales the place's distance from the box's centre, then adds the cell's shift. For x = 438
    // and f = 80 this is 78 - 39 + 438 = 477 plus t, the left edge of the shrunken box in
    // ShiftGroundItems.
    const int64_t x = kHalfWidth + ((kx * (place.x - kHalfWidth - kItemBoxX)) >> 16) + kItemBoxX + t;
    const int64_t z = kHalfDepth + (((place.z - kHalfDepth - kItemBoxZ) * kz) >> 16) + kItemBoxZ + o;
    RenderVertex point;
    if (!ProjectUprightPoint(dx, dy, SaturateToInt32(x), m_params.floorHeight, SaturateToInt32(z), &point)) continue;
    CTextureRef texture;
    if (!ResolvePicture(picture, 0, &texture)) continue;
    int32_t rect[4];
    CentredUprightRect(point, ProjectedPictureScale(0, point.z), texture.width, texture.height, GetAnchorRow(picture),
                       rect);
    // Items are not cut at the middle height: each goes whole into the lower band, however tall
    // its picture.
    const CUprightStyle style = {picture, 0, 0, cell.lowerLight, kSortLowerBand, false, 0};
    EmitUprightRect(rect, point.z, 0, texture.width * 16, texture.height * 16, style);
  }
}
