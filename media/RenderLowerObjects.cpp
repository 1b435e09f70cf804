// The object in the lower band of a cell, by its render kind: upright pictures standing,
// hanging or in groups, pillars, door frames with their leaves, gates and screens.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "media/RenderRecords.h"
#include "media/Renderer.h"

namespace {

constexpr uint32_t kDegree = 1u << 16;

// A door leaf's opening modes (bits 0-1 of the kind's high byte) and the amount that
// opens it fully (bits 2-7).
enum : int32_t { kLeafSinks, kLeafRises, kLeafSplits, kLeafSlides };
constexpr int32_t kFullyOpen = 63;

// Key far depths of a door's pictures against the frame's K: the sub-picture behind the
// frame shows through its transparent texels, the leaf parts lie between, the others in
// front.
constexpr int32_t kFrameKeyLift = 4;
constexpr int32_t kBehindFrame = 3;
constexpr int32_t kLeafKey = 2;
constexpr int32_t kSecondLeafKey = 1;
constexpr int32_t kBeforeFrame = -1;
constexpr int32_t kFrontSubPictures[3] = {4, 5, 6};  // layers

constexpr int32_t kGateKeyLift = 4;
constexpr int32_t kScreenKeyLift = 10;
// A screen face stands this far (times the right vector over 1024) off the cell's centre.
constexpr int32_t kScreenSetOff = 312;

// Scale addends of the upright kinds.
constexpr int32_t kStandingAddend = 512;
constexpr int32_t kRaisedAddend = 1024;
constexpr int32_t kGroupSize = 6;
constexpr int32_t kAttachmentCount = 5;

// Which of a pillar's four pictures are mirrored, by the heading's quarter (from 45, 135,
// 225 and 315 degrees): the offset that decides (dy or dx), the sign of it that mirrors
// all four, and the corners mirrored when it is 0 (bit k for corner k + 1).
struct CPillarMirror {
  bool byDy;
  int32_t allSign;
  uint8_t whenLevel;
};
constexpr CPillarMirror kPillarMirrors[4] = {
    {true, 1, 0b1100},
    {false, 1, 0b0110},
    {true, -1, 0b0011},
    {false, -1, 0b1001},
};

int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// A face across the cell: the line it stands on, x = at running along z or z = at
// running along x. Its pieces are built along x (x1 and x2 the places along the line)
// and put onto the line at the end.
struct CFaceLine {
  bool alongZ;
  int32_t at;
};

CCellFace OnLine(const CFaceLine& line, CCellFace piece) {
  piece.z1 = piece.z2 = line.at;
  if (line.alongZ) {
    std::swap(piece.x1, piece.z1);
    std::swap(piece.x2, piece.z2);
  }
  return piece;
}

// The whole picture of w x h over a piece from a1 to a2 and top to bottom.
CCellFace WholePicture(int32_t a1, int32_t a2, int32_t top, int32_t bottom, int32_t w, int32_t h) {
  return {a1, 0, a2, 0, top, bottom, 0, w * 16, 0, h * 16};
}

// A sub-picture of w x h at offsets (ox, oy) in pixels of a main picture of mw x mh that
// covers a face from top to bottom: a column of the main picture is 1024 / mw units
// along the face from the piece's first end, a row the face's height / mh.
CCellFace PlaceSubPicture(int32_t first, int32_t direction, int32_t top, int32_t bottom, int32_t mw, int32_t mh,
                          int32_t ox, int32_t oy, int32_t w, int32_t h) {
  const int64_t span = static_cast<int64_t>(top) - bottom;
  const int32_t a1 = first + direction * static_cast<int32_t>(static_cast<int64_t>(ox) * 1024 / mw);
  const int32_t a2 = first + direction * static_cast<int32_t>((static_cast<int64_t>(ox) + w) * 1024 / mw);
  const int32_t subTop = static_cast<int32_t>(top - oy * span / mh);
  const int32_t subBottom = static_cast<int32_t>(top - (static_cast<int64_t>(oy) + h) * span / mh);
  return WholePicture(a1, a2, subTop, subBottom, w, h);
}

// The leaf and its second part, pieces along x, opened by amount a (1 to 62) in a mode;
// w and h are the leaf picture's.
void OpenLeaf(int32_t mode, int32_t a, bool ownSecond, int32_t w, int32_t h, CCellFace* leaf, CCellFace* second) {
  // Faces of tall or narrow frames reach far; the products are taken in 64 bits.
  const int64_t height = static_cast<int64_t>(leaf->top) - leaf->bottom;
  const int32_t direction = leaf->x2 >= leaf->x1 ? 1 : -1;
  const int32_t slide = static_cast<int32_t>(std::abs(static_cast<int64_t>(leaf->x2) - leaf->x1) * a / kFullyOpen);
  const int32_t drop = static_cast<int32_t>(height * a / kFullyOpen);
  switch (mode) {
    case kLeafSinks:
      for (CCellFace* part : {leaf, second}) {
        part->top -= drop;
        part->vBottom -= h * 16 * a / kFullyOpen;
      }
      break;
    case kLeafRises:
      for (CCellFace* part : {leaf, second}) {
        part->bottom += drop;
        part->vTop += h * 16 * a / kFullyOpen;
      }
      break;
    case kLeafSlides:
      for (CCellFace* part : {leaf, second}) {
        part->x2 -= direction * slide;
        part->u1 += w * 16 * a / kFullyOpen;
      }
      break;
    default:
      if (ownSecond) {
        // The two leaves slide apart.
        leaf->x2 -= direction * slide;
        leaf->u1 += w * 16 * a / kFullyOpen;
        second->x1 += direction * slide;
        second->u2 -= w * 16 * a / kFullyOpen;
      } else {
        // The leaf's two halves slide apart.
        const int32_t m = (leaf->x1 + leaf->x2) >> 1;
        const int32_t e = static_cast<int32_t>((static_cast<int64_t>(m) - leaf->x1) * a / kFullyOpen);
        leaf->x2 = m - e;
        leaf->u2 = w * 8;
        leaf->u1 += w * 8 * a / kFullyOpen;
        second->x1 = m + e;
        second->u1 = w * 8;
        second->u2 -= w * 8 * a / kFullyOpen;
      }
      break;
  }
}

}  // namespace

void CRenderer::EmitLowerObject(int32_t column, int32_t row) {
  const RenderCellRecord& cell = GetCellRecord(column, row);
  const RenderObjectRecord* object = GetObjectRecord(cell.lowerObject);
  if (!object) return;
  using CObjectEmitter = void (CRenderer::*)(const CObjectCell&, const RenderObjectRecord&);
  // By render kind. Blocks, floor overlays, panels and shape objects are drawn by the
  // emitters of their own.
  static constexpr CObjectEmitter kEmitters[] = {
      nullptr,
      &CRenderer::EmitStandingObject,
      nullptr,
      &CRenderer::EmitDoorFrame,
      &CRenderer::EmitPillar,
      &CRenderer::EmitPictureGroup,
      nullptr,
      &CRenderer::EmitStandingObject,
      nullptr,
      &CRenderer::EmitGateFaces,
      &CRenderer::EmitScreenFace,
      nullptr,
      &CRenderer::EmitRaisedPicture,
      &CRenderer::EmitRaisedGroup,
  };
  const uint8_t kind = GetRenderKind(*object);
  if (kind >= std::size(kEmitters) || !kEmitters[kind]) return;
  const CObjectCell place = {column, row, column - m_camera.eyeCell.x, row - m_camera.eyeCell.y, cell.lowerLight};
  (this->*kEmitters[kind])(place, *object);
}

int32_t CRenderer::GetFaceFarDepth(int32_t dx, int32_t dy, const CCellFace& face) {
  const int32_t first = TransformPoint(dx, dy, face.x1, 0, face.z1).z;
  const int32_t second = TransformPoint(dx, dy, face.x2, 0, face.z2).z;
  return first > second ? first : second;
}

void CRenderer::AddCutFace(const CObjectCell& cell, const CCellFace& face, uint16_t picture, uint16_t palette,
                           uint8_t flags, uint16_t light, int32_t farDepth) {
  const int32_t middle = m_params.middleHeight;
  auto add = [&](const CCellFace& part, int8_t sortClass) {
    PolygonSortKey* key = AddCellFace(cell.dx, cell.dy, part, picture, palette, flags, light, sortClass);
    if (key) key->farDepth = farDepth;
  };
  if (face.bottom < middle && middle < face.top) {
    // The texture rows run on across the cut.
    const int32_t vm = face.vTop + static_cast<int32_t>(static_cast<int64_t>(face.top - middle) *
                                                        (face.vBottom - face.vTop) / (face.top - face.bottom));
    CCellFace lower = face;
    lower.top = middle;
    lower.vTop = vm;
    CCellFace upper = face;
    upper.bottom = middle;
    upper.vBottom = vm;
    add(lower, kSortLowerBand);
    add(upper, kSortUpperBand);
  } else {
    add(face, face.bottom >= middle ? kSortUpperBand : kSortLowerBand);
  }
}

void CRenderer::EmitDoorFrame(const CObjectCell& cell, const RenderObjectRecord& object) {
  const CRendererParameters& p = m_params;
  CTextureRef frame;
  if (!ResolvePicture(object.pictures[3], object.palettes[3], &frame)) return;
  const int32_t wF = frame.width;
  const int32_t hF = frame.height;
  const int32_t distance = p.projectionDistance;
  // Like an upper panel, the frame stands where it looks as wide as the cell.
  const int32_t d = p.distanceUnit * distance / wF - distance;
  const int32_t floor = p.floorHeight;
  const int32_t top = floor + static_cast<int32_t>(static_cast<int64_t>(hF) * p.levelHeight * p.distanceUnit /
                                                   (wF * p.pictureRowsPerLevel));
  const bool northSouth = IsGridCell(cell.column, cell.row - 1) && IsGridCell(cell.column, cell.row + 1) &&
                          (ClassifyBands(cell.column, cell.row - 1) & 1) &&
                          (ClassifyBands(cell.column, cell.row + 1) & 1);
  const bool far = northSouth ? cell.dx < 0 : cell.dy < 0;
  const CFaceLine line = {northSouth, far ? 1024 - d : d};
  // West of the eye a north-south frame runs from south to north; north of the eye an
  // east-west one runs from west to east.
  const bool increasing = northSouth ? !far : far;
  const int32_t first = increasing ? 1 : 1023;
  const int32_t direction = increasing ? 1 : -1;

  const CCellFace frameFace = OnLine(line, WholePicture(first, 1024 - first, top, floor, wF, hF));
  const int32_t k = GetFaceFarDepth(cell.dx, cell.dy, frameFace) - kFrameKeyLift;
  AddCutFace(cell, frameFace, object.pictures[3], object.palettes[3], 0, cell.light, k);

  auto subPicture = [&](int32_t layer, int32_t keyOffset) {
    CTextureRef sub;
    if (!ResolvePicture(object.pictures[layer], object.palettes[layer], &sub)) return;
    const CCellFace piece = PlaceSubPicture(first, direction, top, floor, wF, hF, static_cast<int16_t>(object.x[layer]),
                                            static_cast<int16_t>(object.y[layer]), sub.width, sub.height);
    AddCutFace(cell, OnLine(line, piece), object.pictures[layer], object.palettes[layer], 0, cell.light, k + keyOffset);
  };
  subPicture(0, kBehindFrame);

  const int32_t mode = (object.kind >> 8) & 3;
  const int32_t amount = (object.kind >> 10) & 63;
  CTextureRef leafPicture;
  if (object.pictures[1] != 0 && amount < kFullyOpen &&
      ResolvePicture(object.pictures[1], object.palettes[1], &leafPicture)) {
    const int32_t w = leafPicture.width;
    const int32_t h = leafPicture.height;
    CCellFace leaf = PlaceSubPicture(first, direction, top, floor, wF, hF, static_cast<int16_t>(object.x[1]),
                                     static_cast<int16_t>(object.y[1]), w, h);
    const bool ownSecond = object.pictures[2] != 0;
    CCellFace second = leaf;
    if (amount > 0) OpenLeaf(mode, amount, ownSecond, w, h, &leaf, &second);
    // A white leaf blends toward white at light 0.
    const bool white = (object.extra & 1) != 0;
    const uint8_t flags = white ? kPolygonBlendWhite : 0;
    const uint16_t light = white ? 0 : cell.light;
    AddCutFace(cell, OnLine(line, leaf), object.pictures[1], object.palettes[1], flags, light, k + kLeafKey);

    if (mode == kLeafSplits || ownSecond) {
      const uint16_t picture = ownSecond ? object.pictures[2] : object.pictures[1];
      const uint16_t palette = ownSecond ? object.palettes[2] : object.palettes[1];
      CTextureRef secondPicture;
      if (ResolvePicture(picture, palette, &secondPicture)) {
        // Its coordinates come from the leaf picture; they are kept inside its own.
        second.u1 = std::clamp(second.u1, 0, secondPicture.width * 16);
        second.u2 = std::clamp(second.u2, 0, secondPicture.width * 16);
        second.vTop = std::clamp(second.vTop, 0, secondPicture.height * 16);
        second.vBottom = std::clamp(second.vBottom, 0, secondPicture.height * 16);
        AddCutFace(cell, OnLine(line, second), picture, palette, flags, light, k + kSecondLeafKey);
      }
    }
  }

  for (int32_t layer : kFrontSubPictures) subPicture(layer, kBeforeFrame);
}

void CRenderer::EmitGateFaces(const CObjectCell& cell, const RenderObjectRecord& object) {
  const CRendererParameters& p = m_params;
  CTextureRef main;
  if (!ResolvePicture(object.pictures[0], object.palettes[0], &main)) return;
  const int32_t w = main.width;
  const int32_t h = main.height;
  const int32_t anchor = GetAnchorRow(object.pictures[0]);
  const int32_t bottom = p.floorHeight - anchor * p.levelHeight / p.pictureRowsPerLevel;
  const int32_t top =
      p.floorHeight + static_cast<int32_t>((static_cast<int64_t>(h) - anchor) * p.levelHeight / p.pictureRowsPerLevel);
  // Centred on the edge, as wide as the picture where a distance unit spans the cell.
  const int32_t margin = (p.distanceUnit - w) * 1024 >> 1;
  const int32_t start = margin / p.distanceUnit;
  const int32_t end = (p.distanceUnit * 1024 - margin) / p.distanceUnit;
  const bool northSouth = IsGridCell(cell.column, cell.row - 1) && IsGridCell(cell.column, cell.row + 1) &&
                          (ClassifyBands(cell.column, cell.row - 1) & 1) &&
                          (ClassifyBands(cell.column, cell.row + 1) & 1);
  // Between blocks to the north and south the faces close the north and south edges,
  // else the west and east ones; the second runs the other way.
  const CFaceLine lines[2] = {{!northSouth, 0}, {!northSouth, 1024}};
  const int32_t firsts[2] = {start, end};

  for (int32_t n = 0; n < 2; ++n) {
    const int32_t first = firsts[n];
    const int32_t direction = n == 0 ? 1 : -1;
    const CCellFace face = OnLine(lines[n], WholePicture(first, firsts[1 - n], top, bottom, w, h));
    const int32_t k = GetFaceFarDepth(cell.dx, cell.dy, face) - kGateKeyLift;
    PolygonSortKey* key =
        AddCellFace(cell.dx, cell.dy, face, object.pictures[0], object.palettes[0], 0, cell.light, kSortLowerBand);
    if (key) {
      key->farDepth -= kGateKeyLift;
      key->nearDepth -= kGateKeyLift;
    }
    for (int32_t layer = 1; layer <= 2; ++layer) {
      CTextureRef sub;
      if (!ResolvePicture(object.pictures[layer], object.palettes[layer], &sub)) continue;
      const CCellFace piece =
          PlaceSubPicture(first, direction, top, bottom, w, h, static_cast<int16_t>(object.x[layer]),
                          static_cast<int16_t>(object.y[layer]), sub.width, sub.height);
      key = AddCellFace(cell.dx, cell.dy, OnLine(lines[n], piece), object.pictures[layer], object.palettes[layer], 0,
                        cell.light, kSortLowerBand);
      if (key) key->farDepth = k - 1;
    }
  }
}

void CRenderer::EmitScreenFace(const CObjectCell& cell, const RenderObjectRecord& object) {
  const CRendererParameters& p = m_params;
  const ViewRecord* view = p.viewRecord;
  CTextureRef picture;
  if (!view || !ResolvePicture(object.pictures[0], object.palettes[0], &picture)) return;
  const int32_t w = picture.width;
  const int32_t h = picture.height;
  const int32_t top = p.floorHeight + static_cast<int32_t>(static_cast<int64_t>(h) * p.levelHeight * p.distanceUnit /
                                                           (w * p.pictureRowsPerLevel));
  const uint32_t heading = view->heading;
  const int32_t viewClass = p.viewClass;
  CFaceLine line;
  bool reversed;
  if ((object.kind >> 8) & 1) {
    // East-west, turned to be read from the side the eye is on.
    line = {false, 512 + ((p.rightX * kScreenSetOff) >> 10)};
    const bool southOfEye = cell.dy > 0 || (cell.dy == 0 && (m_camera.eye.y & 1023) < 512);
    reversed = heading > 90 * kDegree && heading <= 270 * kDegree &&
               (!(viewClass == kViewClassWest || viewClass == kViewClassEast) || southOfEye);
  } else {
    line = {true, 512 - ((p.rightY * kScreenSetOff) >> 10)};
    const bool westOfEye = cell.dx < 0 || (cell.dx == 0 && (m_camera.eye.x & 1023) >= 512);
    reversed =
        heading <= 180 * kDegree && (!(viewClass == kViewClassNorth || viewClass == kViewClassSouth) || westOfEye);
  }
  const int32_t first = reversed ? 1023 : 1;
  const CCellFace face = OnLine(line, WholePicture(first, 1024 - first, top, p.floorHeight, w, h));
  PolygonSortKey* key =
      AddCellFace(cell.dx, cell.dy, face, object.pictures[0], object.palettes[0], 0, cell.light, kSortLowerBand);
  if (key) key->farDepth -= kScreenKeyLift;
}

void CRenderer::EmitPillar(const CObjectCell& cell, const RenderObjectRecord& object) {
  const ViewRecord* view = m_params.viewRecord;
  CTextureRef picture;
  if (!view || !ResolvePicture(object.pictures[0], object.palettes[0], &picture)) return;
  const int32_t w = picture.width;
  const int32_t unit = m_params.distanceUnit;
  const int32_t r = w * 512 / unit;
  // The square follows the heading: whole degrees of the 16.16 differences.
  const int64_t heading = view->heading;
  const int64_t b = heading < 90 * kDegree     ? heading
                    : heading >= 270 * kDegree ? heading - 360 * kDegree
                                               : 180 * kDegree - heading;
  const int64_t e = heading >= 180 * kDegree ? heading - 270 * kDegree : 90 * kDegree - heading;
  const int32_t shiftX = static_cast<int32_t>((b >> 16) * (w * 512) / (unit * 90));
  const int32_t shiftZ = static_cast<int32_t>((e >> 16) * (w * 512) / (unit * 90));
  const int32_t corners[4][2] = {
      {r + shiftX, r + shiftZ},
      {1024 - r + shiftX, r + shiftZ},
      {1024 - r + shiftX, 1024 - r + shiftZ},
      {r + shiftX, 1024 - r + shiftZ},
  };
  const int32_t quarter = heading >= 45 * kDegree && heading < 135 * kDegree    ? 0
                          : heading >= 135 * kDegree && heading < 225 * kDegree ? 1
                          : heading >= 225 * kDegree && heading < 315 * kDegree ? 2
                                                                                : 3;
  const CPillarMirror& rule = kPillarMirrors[quarter];
  const int32_t sign = Sign(rule.byDy ? cell.dy : cell.dx);
  const uint8_t mirrored = sign == rule.allSign ? 0b1111 : sign == 0 ? rule.whenLevel : 0;
  for (int32_t k = 0; k < 4; ++k) {
    EmitEdgePicture(cell, corners[k][0], corners[k][1], object.pictures[0], object.palettes[0], (mirrored >> k) & 1);
  }
}

void CRenderer::EmitEdgePicture(const CObjectCell& cell, int32_t x, int32_t z, uint16_t picture, uint16_t palette,
                                bool mirrored) {
  RenderVertex point;
  if (!ProjectUprightPoint(cell.dx, cell.dy, x, m_params.floorHeight, z, &point)) return;
  CTextureRef texture;
  if (!ResolvePicture(picture, palette, &texture)) return;
  int32_t rect[4];
  CentredUprightRect(point, ProjectedPictureScale(0, point.z), texture.width, texture.height, 0, rect);
  const int32_t w16 = texture.width * 16;
  const CUprightStyle style = {picture, palette, 0, cell.light, kSortLowerBand, false, 0};
  EmitUprightRect(rect, point.z, mirrored ? w16 - 1 : 0, mirrored ? -1 : w16, texture.height * 16, style);
}

void CRenderer::EmitStandingObject(const CObjectCell& cell, const RenderObjectRecord& object) {
  const CRendererParameters& p = m_params;
  CTextureRef main;
  if (!ResolvePicture(object.pictures[0], object.palettes[0], &main)) return;
  const int32_t bands = ClassifyBands(cell.column, cell.row);
  const RenderObjectRecord* upper = GetObjectRecord(GetCellExtra(cell.column, cell.row).upperObject);
  // Kind 7 hangs from under an upper block, or from the ceiling.
  const bool hanging = GetRenderKind(object) == 7;
  const int32_t height =
      hanging ? (bands & 2 ? p.middleHeight : p.ceilingHeight) : p.floorHeight + ((object.extra * p.levelHeight) >> 16);
  const bool unsplit = (bands & 2) != 0 || IsRenderKind(upper, kRenderKindShape);
  CUprightPlacement placement;
  if (!EmitUprightPicture(cell.dx, cell.dy, object.x[0] >> 6, height, object.y[0] >> 6, kStandingAddend, hanging, false,
                          unsplit, object.pictures[0], object.palettes[0], cell.light, &placement)) {
    return;
  }
  for (int32_t n = 1; n <= kAttachmentCount; ++n) {
    if (object.pictures[n] == 0) continue;
    EmitAttachedPicture(placement.left, placement.top, static_cast<int16_t>(object.x[n]),
                        static_cast<int16_t>(object.y[n]), placement.scale, placement.depth - 1, false, false,
                        object.pictures[n], object.palettes[n], cell.light);
  }
}

void CRenderer::EmitPictureGroup(const CObjectCell& cell, const RenderObjectRecord& object) {
  EmitUprightGroup(cell, object, m_params.floorHeight);
}

void CRenderer::EmitRaisedGroup(const CObjectCell& cell, const RenderObjectRecord& object) {
  const int32_t raise = (static_cast<int16_t>(object.extra) * m_params.levelHeight) >> 16;
  EmitUprightGroup(cell, object, m_params.floorHeight + raise);
}

void CRenderer::EmitUprightGroup(const CObjectCell& cell, const RenderObjectRecord& object, int32_t height) {
  for (int32_t n = 0; n < kGroupSize; ++n) {
    if (object.pictures[n] == 0) continue;
    CUprightPlacement placement;
    EmitUprightPicture(cell.dx, cell.dy, object.x[n] >> 6, height, object.y[n] >> 6, kStandingAddend, false, false,
                       false, object.pictures[n], object.palettes[n], cell.light, &placement);
  }
}

void CRenderer::EmitRaisedPicture(const CObjectCell& cell, const RenderObjectRecord& object) {
  const int32_t height = m_params.floorHeight + ((object.extra * m_params.levelHeight) >> 16);
  CUprightPlacement placement;
  EmitUprightPicture(cell.dx, cell.dy, object.x[0] >> 6, height, object.y[0] >> 6, kRaisedAddend, false, false, false,
                     object.pictures[0], object.palettes[0], cell.light, &placement);
}
