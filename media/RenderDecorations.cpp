// Decoration sets: small pictures at fixed spots of a cell. Upright ones face the
// viewer; flat ones lie against a cell edge and turn to a side view at grazing angles;
// piles of item pictures lie on top of them.
#include <algorithm>

#include "media/FixedMath.h"
#include "media/RenderRecords.h"
#include "media/Renderer.h"

namespace {

constexpr int64_t kDegree = 1 << 16;
constexpr uint16_t kTurnsToSide = 0x8000;     // of a placement word
constexpr uint16_t kWallDecoration = 0x8000;  // of a wall word: not a placement
constexpr uint16_t kGlow = 0x8000;            // of the first pile word
constexpr uint16_t kPileSet = 0x7FFF;
// The eye stands this far above the base of a set's band, and a flat face turns to its
// side picture beyond this many degrees from face on.
constexpr int32_t kEyeAboveBase = 518;
constexpr int64_t kGrazing = 60 * kDegree;

// The three 5-bit fields of a placement word, less one.
struct CPlacement {
  int32_t ix;
  int32_t iz;
  int32_t ih;
};
CPlacement ReadPlacement(uint16_t word) { return {(word & 31) - 1, ((word >> 5) & 31) - 1, ((word >> 10) & 31) - 1}; }

// Which upright decorations are mirrored, by the heading: from a heading on (whole
// degrees) until the next rule's, by x or by z against a threshold. Headings below the
// first rule's take the last rule.
struct CMirrorRule {
  int32_t from;
  bool alongX;
  bool below;  // mirrored below the threshold, else at or above it
  int32_t threshold;
};
constexpr CMirrorRule kMirrorRules[] = {
    {45, false, false, 513},
    {135, true, false, 513},
    {225, false, true, 512},
    {315, true, true, 512},
};

bool IsMirrored(uint32_t heading, int32_t x, int32_t z) {
  const CMirrorRule* rule = &kMirrorRules[3];
  for (const CMirrorRule& r : kMirrorRules) {
    if (heading >= static_cast<uint32_t>(r.from) * kDegree) rule = &r;
  }
  const int32_t value = rule->alongX ? x : z;
  return rule->below ? value < rule->threshold : value >= rule->threshold;
}

// The four cell edges a flat decoration can lie on, west, east, north and south.
struct CDecorationEdge {
  bool alongX;       // the edge runs along x (north and south)
  int32_t across;    // the edge's coordinate across it
  int32_t inward;    // +1 or -1: into the cell
  int32_t facing;    // heading (degrees) that sees the edge face on
  bool wrap;         // the angle loses 360 above 270 degrees
  int32_t flipLow;   // the decoration is seen flipped with the heading strictly between
  int32_t flipHigh;  // these (degrees), or for flipBetween false outside them
  bool flipBetween;
  bool sideAtFlip;    // the side view stands at p + J, else p + K
  int32_t firstSign;  // the front view's first end lies at p + firstSign * X
};
constexpr CDecorationEdge kWestEdge = {false, 0, 1, 90, false, 90, 270, false, true, 1};
constexpr CDecorationEdge kEastEdge = {false, 1024, -1, 270, false, 90, 270, true, false, -1};
constexpr CDecorationEdge kNorthEdge = {true, 0, 1, 0, true, 180, 720, true, false, -1};
constexpr CDecorationEdge kSouthEdge = {true, 1024, -1, 180, false, -1, 180, true, true, 1};

// The edge a placement lies on; on a corner the x edge. Null off the edges.
const CDecorationEdge* FindEdge(const CPlacement& at) {
  if (at.ix == 0) return &kWestEdge;
  if (at.ix == 30) return &kEastEdge;
  if (at.iz == 0) return &kNorthEdge;
  if (at.iz == 30) return &kSouthEdge;
  return nullptr;
}

// A point on the edge's plane (inward 0) or inside the cell, by its lateral position.
void EdgePoint(const CDecorationEdge& edge, int64_t lateral, int64_t inward, int32_t* x, int32_t* z) {
  const int32_t along = SaturateToInt32(lateral);
  const int32_t across = SaturateToInt32(edge.across + edge.inward * inward);
  *x = edge.alongX ? along : across;
  *z = edge.alongX ? across : along;
}

// Picture pixels as world heights: 240 rows to a level of 731.
int64_t RowsToHeight(int64_t rows) { return rows * 731 / 240; }

// The part of a face at or above (keepAbove) or at or below a height: one plane of
// Sutherland-Hodgman on the corners' heights, coordinates along the edges. An edge is
// always cut from its upper corner, so that both parts meet at the same point.
int32_t SplitAtHeight(const CDecorationCorner* in, int32_t count, int32_t height, bool keepAbove,
                      CDecorationCorner* out) {
  auto side = [&](const CDecorationCorner& c) {
    return keepAbove ? static_cast<int64_t>(c.height) - height : static_cast<int64_t>(height) - c.height;
  };
  auto lerp = [](int32_t a, int32_t b, int64_t num, int64_t den) {
    return static_cast<int32_t>(a + (static_cast<int64_t>(b) - a) * num / den);
  };
  int32_t n = 0;
  for (int32_t p = 0; p < count; ++p) {
    const CDecorationCorner& cp = in[p];
    const CDecorationCorner& cq = in[p + 1 == count ? 0 : p + 1];
    const int64_t sp = side(cp);
    const int64_t sq = side(cq);
    if (sp >= 0) out[n++] = cp;
    if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
      const CDecorationCorner& a = cp.height > cq.height ? cp : cq;
      const CDecorationCorner& b = cp.height > cq.height ? cq : cp;
      const int64_t num = static_cast<int64_t>(a.height) - height;
      const int64_t den = static_cast<int64_t>(a.height) - b.height;
      out[n++] = {lerp(a.x, b.x, num, den), height, lerp(a.z, b.z, num, den), lerp(a.u, b.u, num, den),
                  lerp(a.v, b.v, num, den)};
    }
  }
  return n;
}

}  // namespace

void CRenderer::EmitDecorations(int32_t column, int32_t row, int32_t band) {
  if (!m_params.viewRecord) return;
  const CRendererParameters& p = m_params;
  const RenderCellRecord& cell = GetCellRecord(column, row);
  const RenderCellExtra& extra = GetCellExtra(column, row);
  const bool upper = band != 0;
  const RenderDecorationSet* set = GetDecorationSet(upper ? extra.upperDecorationSet : cell.lowerDecorationSet);
  if (!set) return;
  const CDecorationBand where =
      upper ? CDecorationBand{true, p.middleHeight, extra.upperLight, cell.lowerLight, kSortUpperBand, 6}
            : CDecorationBand{false, p.floorHeight, cell.lowerLight, cell.lowerLight, kSortLowerBand, 5};
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;

  for (int32_t k = 0; k < RenderDecorationSet::kEntryCount; ++k) {
    if (set->pictures[k] == 0) continue;
    const CPlacement at = ReadPlacement(set->positions[k]);
    const int32_t x = 1024 * at.ix / 30;
    const int32_t z = 1024 * at.iz / 30;
    const int32_t height = 731 * at.ih / 30;
    if (set->secondPictures[k] == 0) {
      EmitUprightDecoration(dx, dy, x, height, z, set->pictures[k], set->palettes[k], where);
    } else {
      EmitFlatDecoration(dx, dy, *set, k, where);
    }
  }
  // Walls that carry no wall decoration place decorations 4 to 7 instead, on a grid a
  // unit finer.
  for (int32_t k = 0; k < RenderDecorationSet::kEntryCount; ++k) {
    if ((set->lineFlags[k] & kWallDecoration) || set->linePictures[k] == 0) continue;
    const CPlacement at = ReadPlacement(set->lineFlags[k]);
    EmitUprightDecoration(dx, dy, 1023 * at.ix / 30, 730 * at.ih / 30, 1023 * at.iz / 30, set->linePictures[k],
                          set->linePalettes[k], where);
  }
}

void CRenderer::EmitUprightDecoration(int32_t dx, int32_t dy, int32_t x, int32_t height, int32_t z, uint16_t picture,
                                      uint16_t palette, const CDecorationBand& band) {
  RenderVertex point;
  if (!ProjectUprightPoint(dx, dy, x, band.base + height, z, &point)) return;
  CTextureRef texture;
  if (!ResolvePicture(picture, palette, &texture)) return;
  int32_t rect[4];
  CentredUprightRect(point, ProjectedPictureScale(0, point.z), texture.width, texture.height, GetAnchorRow(picture),
                     rect);
  const bool mirrored = IsMirrored(m_params.viewRecord->heading, x, z);
  const int32_t w16 = texture.width * 16;
  // Of the lower band, what rises above the middle height sorts with the upper band,
  // a unit in front of the rest.
  const CUprightStyle style = {picture, palette, 0, band.light, band.sortClass, !band.upper, 1};
  EmitUprightRect(rect, point.z, mirrored ? w16 - 1 : 0, mirrored ? -1 : w16, texture.height * 16, style);
}

void CRenderer::EmitFlatDecoration(int32_t dx, int32_t dy, const RenderDecorationSet& set, int32_t k,
                                   const CDecorationBand& band) {
  const CPlacement at = ReadPlacement(set.positions[k]);
  const CDecorationEdge* edge = FindEdge(at);
  // Off the edges a flat decoration has no geometry.
  if (!edge) return;
  const int32_t x = 1024 * at.ix / 30;
  const int32_t z = 1024 * at.iz / 30;
  const int64_t y = 731 * at.ih / 30;
  const uint16_t palette = set.palettes[k];
  CTextureRef front;
  CTextureRef side;
  if (!ResolvePicture(set.pictures[k], palette, &front)) return;
  const bool sideDrawable = ResolvePicture(set.secondPictures[k], palette, &side);
  const int64_t w1 = front.width;
  const int64_t h1 = front.height;
  const int64_t w2 = side.width;
  const int64_t h2 = side.height;
  const int64_t frontAnchor = GetAnchorRow(set.pictures[k]);
  const uint16_t pile = set.piles[k] & kPileSet;

  const int64_t heading = m_params.viewRecord->heading;
  int64_t n = heading - edge->facing * kDegree;
  if (edge->wrap && heading > 270 * kDegree) n -= 360 * kDegree;
  const int64_t low = edge->flipLow * kDegree;
  const int64_t high = edge->flipHigh * kDegree;
  const bool flipped = edge->flipBetween ? heading > low && heading < high : heading < low || heading > high;
  const bool grazing = n >= kGrazing || n <= -kGrazing;

  const int64_t halfWidth = (w1 * 1024 / 336) / 2;
  const int64_t j = flipped ? halfWidth : -halfWidth;
  const int64_t lateral = edge->alongX ? x : z;
  const int64_t base = band.base;

  CDecorationFace face{};
  face.palette = palette;
  face.glow = (set.piles[0] & kGlow) != 0;
  bool frontShown = false;
  auto corner = [&](int32_t index, int64_t along, int64_t inward, int64_t height, int64_t u, int64_t v) {
    CDecorationCorner& c = face.corners[index];
    EdgePoint(*edge, along, inward, &c.x, &c.z);
    c.height = SaturateToInt32(height);
    c.u = SaturateToInt32(u);
    c.v = SaturateToInt32(v);
  };

  if ((set.positions[k] & kTurnsToSide) && grazing) {
    // The side view: a face standing out of the edge, as long as the side picture is
    // wide, its edge end on the edge.
    if (!sideDrawable) return;
    const int64_t at = lateral + (edge->sideAtFlip ? j : -j);
    const int64_t length = w2 * 1024 / 336;
    const int64_t bottom = base + y;
    const int64_t top = bottom + RowsToHeight(h2);
    // Unflipped from the inner end to the edge end, flipped the other way round.
    const int64_t firstInward = flipped ? 0 : length;
    const int64_t secondInward = flipped ? length : 0;
    const int64_t u0 = flipped ? w2 * 16 - 1 : 0;
    const int64_t u1 = flipped ? -1 : w2 * 16;
    corner(0, at, firstInward, top, u0, 0);
    corner(1, at, secondInward, top, u1, 0);
    corner(2, at, secondInward, bottom, u1, h2 * 16);
    corner(3, at, firstInward, bottom, u0, h2 * 16);
    face.type = kPolygonFacePerspective;
    face.picture = set.secondPictures[k];
    // A side view on a pile shows only on the side it turns toward.
    face.dropSide = pile == 0 ? 0 : (flipped ? 1 : -1);
  } else {
    // The front view: a face lying on the edge, its first end on the left as seen from
    // inside the cell.
    const int64_t first = lateral + edge->firstSign * halfWidth;
    const int64_t second = lateral - edge->firstSign * halfWidth;
    if (!grazing) {
      const int64_t bottom = pile != 0 ? base + y : base + y - RowsToHeight(frontAnchor);
      const int64_t top = pile != 0 ? base + y + RowsToHeight(h1) : base + y + RowsToHeight(h1 - frontAnchor);
      corner(0, first, 0, top, 0, 0);
      corner(1, second, 0, top, w1 * 16, 0);
      corner(2, second, 0, bottom, w1 * 16, h1 * 16);
      corner(3, first, 0, bottom, 0, h1 * 16);
      face.type = kPolygonFacePerspective;
      face.picture = set.pictures[k];
      frontShown = true;
    } else {
      if (!sideDrawable) return;
      // The side picture stretched over the front face as the picture would be seen
      // foreshortened: its ends J (at p + J) and K take different heights.
      int64_t yy = y;
      if (pile == 0) yy -= RowsToHeight(GetAnchorRow(set.secondPictures[k]));
      const int64_t d = m_params.projectionDistance;
      const int64_t spread = 2 * halfWidth + d;
      const int64_t lowP = base + yy;
      const int64_t highQ = lowP + RowsToHeight(h1);
      int64_t jBottom;
      int64_t jTop;
      int64_t kBottom;
      int64_t kTop;
      if (yy >= kEyeAboveBase) {
        jBottom = lowP;
        jTop = base + yy + spread * h2 * 731 / (240 * d);
        kBottom = highQ - RowsToHeight(h2);
        kTop = highQ;
      } else if (yy + RowsToHeight(h1) < kEyeAboveBase) {
        jBottom = highQ - h2 * spread * 731 / (240 * d);
        jTop = highQ;
        kBottom = lowP;
        kTop = lowP + RowsToHeight(h2);
      } else {
        const int64_t q = (kEyeAboveBase - yy) * h2 * spread / (h1 * d);
        jBottom = base + kEyeAboveBase - ((q * 1034) >> 10);
        jTop = base + kEyeAboveBase + (yy + RowsToHeight(h1) - kEyeAboveBase) * h2 * spread / (h1 * d);
        kBottom = lowP;
        kTop = highQ;
      }
      // The first end is end J when J lies on the first end's side.
      const bool firstIsJ = (edge->firstSign > 0) == flipped;
      const int64_t firstBottom = firstIsJ ? jBottom : kBottom;
      const int64_t firstTop = firstIsJ ? jTop : kTop;
      const int64_t secondBottom = firstIsJ ? kBottom : jBottom;
      const int64_t secondTop = firstIsJ ? kTop : jTop;
      const int64_t u0 = flipped ? w2 * 16 - 1 : 0;
      const int64_t u1 = flipped ? -1 : w2 * 16;
      corner(0, first, 0, firstTop, u0, 0);
      corner(1, second, 0, secondTop, u1, 0);
      corner(2, second, 0, secondBottom, u1, h2 * 16);
      corner(3, first, 0, firstBottom, u0, h2 * 16);
      face.type = kPolygonFaceAffine;
      face.picture = set.secondPictures[k];
    }
  }
  EmitDecorationFace(dx, dy, face, band);
  if (pile != 0 && frontShown) {
    EmitDecorationPicture(dx, dy, x, SaturateToInt32(base + y + RowsToHeight(frontAnchor)), z, pile, band.lowerLight);
  }
}

void CRenderer::EmitDecorationFace(int32_t dx, int32_t dy, const CDecorationFace& face, const CDecorationBand& band) {
  // Of the upper band, what hangs below the middle height is cut off there in world
  // space and sorts with the lower band: the part above first.
  const int32_t middle = m_params.middleHeight;
  int32_t bottom = face.corners[0].height;
  for (const CDecorationCorner& c : face.corners) bottom = std::min(bottom, c.height);
  if (!band.upper || bottom >= middle) {
    AddDecorationFace(dx, dy, face, face.corners, 4, band.light, band.sortClass, band.depthLift);
    return;
  }
  CDecorationCorner part[5];
  int32_t count = SplitAtHeight(face.corners, 4, middle, true, part);
  AddDecorationFace(dx, dy, face, part, count, band.light, band.sortClass, band.depthLift);
  count = SplitAtHeight(face.corners, 4, middle, false, part);
  AddDecorationFace(dx, dy, face, part, count, band.lowerLight, kSortLowerBand, band.depthLift);
}

void CRenderer::AddDecorationFace(int32_t dx, int32_t dy, const CDecorationFace& face, const CDecorationCorner* corners,
                                  int32_t count, uint16_t light, int8_t sortClass, int32_t depthLift) {
  if (count < 3) return;
  for (int32_t k = 0; k < count; ++k) {
    const CDecorationCorner& c = corners[k];
    m_clip.input[k] = TransformPoint(dx, dy, c.x, c.height, c.z);
    m_clip.texCoords[0][k] = {c.u, c.v};
  }
  const int32_t staged =
      face.type == kPolygonFacePerspective ? ClipTexturedPolygon(count) : ClipTexturedPolygonAffine(count);
  if (staged < 3) return;
  if (face.dropSide != 0) {
    const int32_t centre = m_camera.rightEdge / 2;
    bool allOnSide = true;
    for (int32_t k = 0; k < staged; ++k) {
      const int32_t sx = m_clip.screen[0][k].x;
      allOnSide = allOnSide && (face.dropSide > 0 ? sx > centre : sx < centre);
    }
    if (allOnSide) return;
  }
  // In front of the wall the decoration hangs on.
  for (int32_t k = 0; k < count; ++k) m_clip.input[k].z -= depthLift;
  RenderPolygon& polygon = NextPolygon();
  polygon.flags = face.glow ? kPolygonBlendWhite : 0;
  polygon.pictureA = face.picture;
  polygon.paletteA = face.palette;
  // A glowing decoration is drawn as a white shape of its picture.
  AddPolygon(staged, face.type, face.glow ? 0 : light, sortClass);
}

void CRenderer::EmitDecorationPicture(int32_t dx, int32_t dy, int32_t x, int32_t height, int32_t z,
                                      uint16_t groundItemSet, uint16_t light) {
  const uint16_t* items = GetGroundItemSet(groundItemSet);
  if (!items) return;
  RenderVertex point;
  if (!ProjectUprightPoint(dx, dy, x, height, z, &point)) return;
  const int32_t s = ProjectedPictureScale(0, point.z);
  for (int32_t k = 0; k < kGroundItemPlaces; ++k) {
    const uint16_t picture = items[k];
    CTextureRef texture;
    if (picture == 0 || !ResolvePicture(picture, 0, &texture)) continue;
    int32_t rect[4];
    CentredUprightRect(point, s, texture.width, texture.height, GetAnchorRow(picture), rect);
    const CUprightStyle style = {picture, 0, 0, light, kSortLowerBand, false, 0};
    // Each later picture of the pile lies in front of the ones before.
    if (AddUprightRect(rect[0], rect[1], rect[2], rect[3], point.z, 0, texture.width * 16, 0, texture.height * 16,
                       style, kSortLowerBand)) {
      m_polygons.keys[static_cast<size_t>(m_polygons.count - 1)].farDepth -= k + 11;
    }
  }
}
