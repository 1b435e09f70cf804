// Fixed geometry off the block grid: the shape catalogue of roofs, corner pieces and
// ramps with the emitter that draws it, and the upright panel of the upper band.
#include "media/RenderRecords.h"
#include "media/Renderer.h"

namespace {

// Cell corners clockwise seen from above, as (x, z): NW, NE, SE, SW. The cell edge that
// starts at corner k running clockwise is north, east, south and west for k = 0 to 3.
enum : int32_t { kNW, kNE, kSE, kSW };
constexpr int32_t kCornerX[4] = {0, 1024, 1024, 0};
constexpr int32_t kCornerZ[4] = {0, 0, 1024, 1024};

constexpr int32_t kRoofInset = 305;  // a slope's top line lies this far inside its edge
constexpr int32_t kRoofHeight = 396;
constexpr int32_t kRampHeight = 731;
constexpr int16_t kFullU = 4096;
constexpr int16_t kSlopeV = 1999;
constexpr int16_t kMitreNear = 1219;  // u of a mitred top end on the side of B2
constexpr int16_t kMitreFar = 2877;   // on the side of B1

// Roof slopes by the corner their edge starts at; the shape number sums their bits.
constexpr int32_t kSideBits[4] = {1, 8, 4, 2};  // north, east, south, west

// The faces of slopes 1 to 15 in drawing order, by side.
constexpr const char* kSlopeOrder[16] = {"",  "N",  "W",  "NW",  "S",  "NS",  "WS",  "NWS",
                                         "E", "EN", "WE", "ENW", "SE", "SEN", "WSE", "NESW"};

// Corner pieces in their order NW, SW, SE, NE and their bits in the shape number less 16.
constexpr int32_t kPieceCorners[4] = {kNW, kSW, kSE, kNE};
constexpr int32_t kPieceBits[4] = {1, 2, 4, 8};

// Shapes 32 to 47: a slope shape and the corner pieces that follow its faces.
struct CSlopeWithPieces {
  int32_t slopes;
  int32_t pieceCount;
  int32_t pieces[2];
};
constexpr CSlopeWithPieces kSlopesWithPieces[16] = {
    {12, 1, {kNW}}, {1, 1, {kSE}},      {1, 1, {kSW}}, {1, 2, {kSE, kSW}}, {9, 1, {kSW}}, {2, 1, {kNE}},
    {2, 1, {kSE}},  {2, 2, {kSE, kNE}}, {3, 1, {kSE}}, {4, 1, {kNW}},      {4, 1, {kNE}}, {4, 2, {kNE, kNW}},
    {6, 1, {kNE}},  {8, 1, {kSW}},      {8, 1, {kNW}}, {8, 2, {kSW, kNW}},
};

// Ramps: shapes 48 to 51 rise toward the edge starting at these corners, 52 to 55 have
// one high corner, 56 to 59 one low corner.
constexpr int32_t kRampEdges[4] = {kNW, kSW, kSE, kNE};  // north, west, south, east edges
constexpr int32_t kHighCorners[4] = {kNW, kSW, kSE, kNE};
constexpr int32_t kLowCorners[4] = {kSW, kSE, kNE, kNW};

constexpr int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

struct CFacePoint {
  int32_t x;
  int32_t height;
  int32_t z;
  int16_t u;
  int16_t v;
};

class CShapeBuilder {
 public:
  constexpr void Begin(int32_t number) {
    m_shape = number;
    CShapeEntry& entry = m_catalogue.shapes[number];
    entry.firstPoint = static_cast<uint16_t>(m_catalogue.pointCount);
    entry.firstFace = static_cast<uint16_t>(m_catalogue.faceCount);
  }

  constexpr void Face(const CFacePoint* points, int32_t count) {
    CShapeEntry& entry = m_catalogue.shapes[m_shape];
    CShapeFace& face = m_catalogue.faces[m_catalogue.faceCount++];
    face.firstVertex = static_cast<uint16_t>(m_catalogue.vertexCount);
    face.vertexCount = static_cast<uint8_t>(count);
    ++entry.faceCount;
    for (int32_t k = 0; k < count; ++k) {
      CShapeVertex& vertex = m_catalogue.vertices[m_catalogue.vertexCount++];
      vertex.point = PointOf(points[k]);
      vertex.u = points[k].u;
      vertex.v = points[k].v;
    }
  }

  // A roof slope on the side whose edge starts at corner side, mitred at each end where
  // the side meeting it there slopes too.
  constexpr void Slope(int32_t side, int32_t slopes) {
    const int32_t b1 = side;
    const int32_t b2 = (side + 1) & 3;
    // Inward across the cell, and along the edge from B1 to B2, in units of the inset.
    const int32_t inX = Sign(kCornerX[(side + 3) & 3] - kCornerX[b1]);
    const int32_t inZ = Sign(kCornerZ[(side + 3) & 3] - kCornerZ[b1]);
    const int32_t alongX = Sign(kCornerX[b2] - kCornerX[b1]);
    const int32_t alongZ = Sign(kCornerZ[b2] - kCornerZ[b1]);
    const bool mitre1 = (slopes & kSideBits[(side + 3) & 3]) != 0;
    const bool mitre2 = (slopes & kSideBits[(side + 1) & 3]) != 0;
    const int32_t in1 = mitre1 ? kRoofInset : 0;
    const int32_t in2 = mitre2 ? kRoofInset : 0;
    const CFacePoint points[4] = {
        {kCornerX[b1], 0, kCornerZ[b1], kFullU, kSlopeV},
        {kCornerX[b2], 0, kCornerZ[b2], 0, kSlopeV},
        {kCornerX[b2] + kRoofInset * inX - in2 * alongX, kRoofHeight, kCornerZ[b2] + kRoofInset * inZ - in2 * alongZ,
         mitre2 ? kMitreNear : int16_t{0}, 0},
        {kCornerX[b1] + kRoofInset * inX + in1 * alongX, kRoofHeight, kCornerZ[b1] + kRoofInset * inZ + in1 * alongZ,
         mitre1 ? kMitreFar : kFullU, 0},
    };
    Face(points, 4);
  }

  constexpr void Slopes(int32_t slopes) {
    for (const char* side = kSlopeOrder[slopes]; *side; ++side) {
      Slope(*side == 'N' ? kNW : *side == 'E' ? kNE : *side == 'S' ? kSE : kSW, slopes);
    }
  }

  // Two triangles in the corner: C on the edge, P and Q the inset along the edges
  // leaving C clockwise and the other way, M where the two top lines cross.
  constexpr void CornerPiece(int32_t corner) {
    const int32_t next = (corner + 1) & 3;
    const int32_t previous = (corner + 3) & 3;
    const int32_t cx = kCornerX[corner];
    const int32_t cz = kCornerZ[corner];
    const int32_t px = cx + kRoofInset * Sign(kCornerX[next] - cx);
    const int32_t pz = cz + kRoofInset * Sign(kCornerZ[next] - cz);
    const int32_t qx = cx + kRoofInset * Sign(kCornerX[previous] - cx);
    const int32_t qz = cz + kRoofInset * Sign(kCornerZ[previous] - cz);
    const int32_t mx = px + qx - cx;
    const int32_t mz = pz + qz - cz;
    const CFacePoint first[3] = {
        {cx, 0, cz, 0, kSlopeV}, {px, kRoofHeight, pz, 0, 0}, {mx, kRoofHeight, mz, kMitreNear, 0}};
    const CFacePoint second[3] = {
        {mx, kRoofHeight, mz, kMitreFar, 0}, {qx, kRoofHeight, qz, kFullU, 0}, {cx, 0, cz, kFullU, kSlopeV}};
    Face(first, 3);
    Face(second, 3);
  }

  constexpr CFacePoint RampCorner(int32_t corner, int32_t height, int16_t u, int16_t v) const {
    return {kCornerX[corner & 3], height, kCornerZ[corner & 3], u, v};
  }

  constexpr CShapeCatalogue Build() {
    m_catalogue = CShapeCatalogue{};
    for (int32_t slopes = 0; slopes < 16; ++slopes) {
      Begin(slopes);
      Slopes(slopes);
    }
    for (int32_t pieces = 0; pieces < 16; ++pieces) {
      Begin(16 + pieces);
      for (int32_t k = 0; k < 4; ++k) {
        if (pieces & kPieceBits[k]) CornerPiece(kPieceCorners[k]);
      }
    }
    for (int32_t k = 0; k < 16; ++k) {
      Begin(32 + k);
      Slopes(kSlopesWithPieces[k].slopes);
      for (int32_t n = 0; n < kSlopesWithPieces[k].pieceCount; ++n) CornerPiece(kSlopesWithPieces[k].pieces[n]);
    }
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t e = kRampEdges[k];
      Begin(48 + k);
      const CFacePoint quad[4] = {RampCorner(e, kRampHeight, 0, 0), RampCorner(e + 1, kRampHeight, kFullU, 0),
                                  RampCorner(e + 2, 0, kFullU, kFullU), RampCorner(e + 3, 0, 0, kFullU)};
      Face(quad, 4);
    }
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t h = kHighCorners[k];
      Begin(52 + k);
      const CFacePoint first[3] = {RampCorner(h, kRampHeight, 0, 0), RampCorner(h + 2, 0, kFullU, kFullU),
                                   RampCorner(h + 3, 0, 0, kFullU)};
      const CFacePoint second[3] = {RampCorner(h, kRampHeight, kFullU, 0), RampCorner(h + 1, 0, kFullU, kFullU),
                                    RampCorner(h + 2, 0, 0, kFullU)};
      Face(first, 3);
      Face(second, 3);
    }
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t l = kLowCorners[k];
      Begin(56 + k);
      const CFacePoint first[3] = {RampCorner(l + 1, kRampHeight, 0, 0), RampCorner(l + 2, kRampHeight, kFullU, 0),
                                   RampCorner(l, 0, 0, kFullU)};
      const CFacePoint second[3] = {RampCorner(l + 2, kRampHeight, 0, 0), RampCorner(l + 3, kRampHeight, kFullU, 0),
                                    RampCorner(l, 0, kFullU, kFullU)};
      Face(first, 3);
      Face(second, 3);
    }
    return m_catalogue;
  }

 private:
  // The point's index in the current shape, added when the shape has no such point yet.
  constexpr uint8_t PointOf(const CFacePoint& p) {
    CShapeEntry& entry = m_catalogue.shapes[m_shape];
    for (int32_t k = 0; k < entry.pointCount; ++k) {
      const CShapePoint& q = m_catalogue.points[entry.firstPoint + k];
      if (q.x == p.x && q.height == p.height && q.z == p.z) return static_cast<uint8_t>(k);
    }
    m_catalogue.points[m_catalogue.pointCount++] = {static_cast<int16_t>(p.x), static_cast<int16_t>(p.height),
                                                    static_cast<int16_t>(p.z)};
    return static_cast<uint8_t>(entry.pointCount++);
  }

  CShapeCatalogue m_catalogue{};
  int32_t m_shape = 0;
};

constexpr CShapeCatalogue kShapeCatalogue = CShapeBuilder().Build();

constexpr bool FitsShapePoints() {
  for (const CShapeEntry& entry : kShapeCatalogue.shapes) {
    if (entry.pointCount > CShapeCatalogue::kMaxShapePoints) return false;
  }
  return true;
}
static_assert(kShapeCatalogue.pointCount <= CShapeCatalogue::kPointCapacity);
static_assert(kShapeCatalogue.faceCount == CShapeCatalogue::kFaceCapacity);
static_assert(kShapeCatalogue.vertexCount == CShapeCatalogue::kVertexCapacity);
static_assert(FitsShapePoints());

// Where EmitShapes takes its shape from, by the first case that applies: a roof on a
// low block, an upper shape object, a lower shape object, a roof on a tall block.
enum : uint8_t { kBaseFloor, kBaseMiddle, kBaseCeiling };
struct CShapeSource {
  bool upperObject;
  uint8_t base;
  int32_t layer;
  bool upperLight;
  int8_t sortClass;
};
constexpr CShapeSource kShapeSources[4] = {
    {false, kBaseMiddle, 1, false, kSortUpperBand},
    {true, kBaseMiddle, 1, false, kSortUpperBand},
    {false, kBaseFloor, 0, false, kSortLowerRoof},
    {true, kBaseCeiling, 1, true, kSortUpperBand},
};

}  // namespace

const CShapeCatalogue& GetShapeCatalogue() { return kShapeCatalogue; }

bool CRenderer::IsRenderKind(const RenderObjectRecord* object, uint8_t kind) {
  return object && GetRenderKind(*object) == kind;
}

PolygonSortKey* CRenderer::AddCellFace(int32_t dx, int32_t dy, const CCellFace& face, uint16_t picture,
                                       uint16_t palette, uint8_t flags, uint16_t light, int8_t sortClass) {
  // First end top, second end top, second end bottom, first end bottom.
  const bool second[4] = {false, true, true, false};
  for (int32_t k = 0; k < 4; ++k) {
    const bool atTop = k < 2;
    m_clip.input[k] = TransformPoint(dx, dy, second[k] ? face.x2 : face.x1, atTop ? face.top : face.bottom,
                                     second[k] ? face.z2 : face.z1);
    m_clip.texCoords[0][k] = {second[k] ? face.u2 : face.u1, atTop ? face.vTop : face.vBottom};
  }
  const int32_t count = ClipTexturedPolygon(4);
  if (count < 3) return nullptr;
  RenderPolygon& polygon = NextPolygon();
  polygon.flags = flags;
  polygon.pictureA = picture;
  polygon.paletteA = palette;
  const int32_t before = m_polygons.count;
  AddPolygon(count, kPolygonFacePerspective, light, sortClass);
  return m_polygons.count > before ? &m_polygons.keys[static_cast<size_t>(before)] : nullptr;
}

void CRenderer::EmitShapes(int32_t column, int32_t row) {
  const CRendererParameters& p = m_params;
  const int32_t bands = ClassifyBands(column, row);
  const RenderCellRecord& cell = GetCellRecord(column, row);
  const RenderCellExtra& extra = GetCellExtra(column, row);
  const RenderObjectRecord* lower = GetObjectRecord(cell.lowerObject);
  const RenderObjectRecord* upper = GetObjectRecord(extra.upperObject);

  int32_t choice;
  if (bands == 1 && lower->pictures[1] != 0) {
    choice = 0;
  } else if (IsRenderKind(upper, kRenderKindShape)) {
    choice = 1;
  } else if (bands <= 1 || upper->pictures[1] == 0) {
    if (!IsRenderKind(lower, kRenderKindShape)) return;
    choice = 2;
  } else {
    choice = 3;
  }
  const CShapeSource& source = kShapeSources[choice];
  const RenderObjectRecord& object = source.upperObject ? *upper : *lower;
  const int32_t bases[3] = {p.floorHeight, p.middleHeight, p.ceilingHeight};
  const int32_t base = bases[source.base];
  const uint16_t picture = object.pictures[source.layer];
  const uint16_t palette = object.palettes[source.layer];
  const uint16_t light = source.upperLight ? extra.upperLight : cell.lowerLight;

  // The game view writes shapes 0 to 59; any other number has no faces.
  const uint32_t number = object.kind >> 8;
  if (number >= static_cast<uint32_t>(CShapeCatalogue::kShapeCount)) return;
  const CShapeCatalogue& catalogue = kShapeCatalogue;
  const CShapeEntry& shape = catalogue.shapes[number];
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;
  RenderVertex points[CShapeCatalogue::kMaxShapePoints];
  for (int32_t k = 0; k < shape.pointCount; ++k) {
    const CShapePoint& point = catalogue.points[shape.firstPoint + k];
    points[k] = TransformPoint(dx, dy, point.x, point.height + base, point.z);
  }
  for (int32_t f = 0; f < shape.faceCount; ++f) {
    const CShapeFace& face = catalogue.faces[shape.firstFace + f];
    for (int32_t k = 0; k < face.vertexCount; ++k) {
      const CShapeVertex& vertex = catalogue.vertices[face.firstVertex + k];
      m_clip.input[k] = points[vertex.point];
      m_clip.texCoords[0][k] = {vertex.u, vertex.v};
    }
    const int32_t count = ClipTexturedPolygon(face.vertexCount);
    if (count < 3) continue;
    RenderPolygon& polygon = NextPolygon();
    polygon.flags = 0;
    polygon.pictureA = picture;
    polygon.paletteA = palette;
    AddPolygon(count, kPolygonShapeFace, light, source.sortClass);
  }
}

void CRenderer::EmitUpperPanel(int32_t column, int32_t row) {
  const RenderCellExtra& extra = GetCellExtra(column, row);
  const RenderObjectRecord* object = GetObjectRecord(extra.upperObject);
  if (!IsRenderKind(object, kRenderKindUpperPanel)) return;
  const CRendererParameters& p = m_params;
  int32_t w;
  int32_t h;
  GetResolvedSize(object->pictures[0], object->palettes[0], &w, &h);
  if (w <= 0 || h <= 0) return;

  // A picture one distance unit wide spans the cell and stands on the edge facing the
  // eye; a narrower one stands further in, where it looks as wide as the cell.
  const int32_t d = p.distanceUnit * p.projectionDistance / w - p.projectionDistance;
  const int32_t bottom = p.middleHeight;
  // Within 32 bits for any picture: the divisor is at least 240.
  const int32_t top = p.middleHeight + static_cast<int32_t>(static_cast<int64_t>(h) * p.levelHeight * p.distanceUnit /
                                                            (w * p.pictureRowsPerLevel));
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;
  const bool northSouth = IsGridCell(column, row - 1) && IsGridCell(column, row + 1) &&
                          (ClassifyBands(column, row - 1) & 2) && (ClassifyBands(column, row + 1) & 2);
  CCellFace face{};
  if (northSouth) {
    const int32_t x = dx < 0 ? 1024 - d : d;
    face.x1 = face.x2 = x;
    face.z1 = dx < 0 ? 1024 : 0;
    face.z2 = 1024 - face.z1;
  } else {
    const int32_t z = dy < 0 ? 1024 - d : d;
    face.z1 = face.z2 = z;
    face.x1 = dy < 0 ? 0 : 1024;
    face.x2 = 1024 - face.x1;
  }
  face.top = top;
  face.bottom = bottom;
  face.u2 = w * 16;
  face.vBottom = h * 16;
  AddCellFace(dx, dy, face, object->pictures[0], object->palettes[0], 0, extra.upperLight, kSortUpperBand);
}
