// The render tables as the emitters read them, and the horizontal surfaces of a cell:
// floors, pits, ceilings, undersides and the fog-coloured cells outside the grid.
#include "media/RenderFill.h"
#include "media/RenderRecords.h"
#include "media/Renderer.h"

namespace {

// What an index out of its table reads as.
constexpr RenderCellRecord kNoCell{};
constexpr RenderCellExtra kNoExtra{};

constexpr int32_t kCornerOffsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Floor, and the same cell's roof, seen from above and from below.
constexpr int32_t kFloorCorners[4] = {kCellCornerNW, kCellCornerNE, kCellCornerSE, kCellCornerSW};
constexpr int32_t kCeilingCorners[4] = {kCellCornerNW, kCellCornerSW, kCellCornerSE, kCellCornerNE};

// The walls of a pit, north, west, south and east: the neighbour that closes it and the
// wall's corners in the order that faces into the pit.
struct CPitSide {
  int32_t dx;
  int32_t dy;
  int32_t first;
  int32_t second;
};
constexpr CPitSide kPitSides[4] = {
    {0, -1, kCellCornerNW, kCellCornerNE},
    {-1, 0, kCellCornerSW, kCellCornerNW},
    {0, 1, kCellCornerSE, kCellCornerSW},
    {1, 0, kCellCornerNE, kCellCornerSE},
};

// Light factors (16.16) at the top and bottom of a pit's walls: the upper wall alone,
// or the upper and the lower wall of a deep pit.
constexpr int32_t kFactorFull = 65536;
constexpr int32_t kFactorMiddle = 50000;

// Where a floor's pictures B and C come from.
enum : uint8_t { kFromNone, kFromFloor, kFromOverlay };

// The floor by its definition and the lower object: picture C set, or else by picture
// B set and a floor overlay above.
struct CFloorCase {
  uint8_t type;
  uint8_t pictureB;
  uint8_t pictureC;
  uint8_t masks;  // how many of D and E
};
constexpr CFloorCase kFloorCases[5] = {
    {kPolygonFloor, kFromNone, kFromNone, 0},                    // no B, no overlay
    {kPolygonFloorOverlaid, kFromOverlay, kFromNone, 0},         // no B, an overlay
    {kPolygonFloorMasked, kFromFloor, kFromNone, 1},             // B, no overlay
    {kPolygonFloorMaskedOverlaid, kFromFloor, kFromOverlay, 1},  // B and an overlay
    {kPolygonFloorDoubleMasked, kFromFloor, kFromFloor, 2},      // C
};

bool IsKind(const RenderObjectRecord* object, uint8_t kind) { return object && GetRenderKind(*object) == kind; }

// Picture B or C of a floor polygon from its source: the definition's, the overlay's
// own picture, or none.
void TakeFloorPicture(uint8_t source, uint16_t floorPicture, uint16_t floorPalette, const RenderObjectRecord* overlay,
                      uint16_t* picture, uint16_t* palette) {
  *picture = source == kFromFloor ? floorPicture : (source == kFromOverlay ? overlay->pictures[0] : 0);
  *palette = source == kFromFloor ? floorPalette : (source == kFromOverlay ? overlay->palettes[0] : 0);
}

// A picture of w x h over four vertices: with u running from the first vertex toward
// the fourth (down a wall, or north to south on a ceiling), else toward the second.
void SetQuadCoords(RenderTexCoord* coords, int32_t w, int32_t h, bool uTowardFourth) {
  coords[0] = {0, 0};
  coords[2] = {w * 16, h * 16};
  coords[1] = uTowardFourth ? RenderTexCoord{0, h * 16} : RenderTexCoord{w * 16, 0};
  coords[3] = uTowardFourth ? RenderTexCoord{w * 16, 0} : RenderTexCoord{0, h * 16};
}

}  // namespace

bool CRenderer::IsGridCell(int32_t column, int32_t row) const {
  const ViewRecord* view = m_params.viewRecord;
  return view && column >= 0 && row >= 0 && column < view->gridWidth && row < view->gridHeight;
}

const RenderCellRecord& CRenderer::GetCellRecord(int32_t column, int32_t row) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!IsGridCell(column, row) || !view->cellRecords) return kNoCell;
  const uint32_t index = static_cast<uint32_t>(column) + static_cast<uint32_t>(row) * view->gridWidth;
  return index < view->cellRecordCount ? view->cellRecords[index] : kNoCell;
}

const RenderCellExtra& CRenderer::GetCellExtra(int32_t column, int32_t row) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!IsGridCell(column, row) || !view->extraCellRecords) return kNoExtra;
  const uint32_t index = static_cast<uint32_t>(column) + static_cast<uint32_t>(row) * view->gridWidth;
  return index < view->extraCellRecordCount ? view->extraCellRecords[index] : kNoExtra;
}

const RenderFloorDefinition* CRenderer::GetFloorDefinition(uint32_t index) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !view->floorDefinitions || index >= view->floorDefinitionCount) return nullptr;
  return &view->floorDefinitions[index];
}

const RenderObjectRecord* CRenderer::GetObjectRecord(uint32_t index) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !view->objectRecords || index == 0 || index >= view->objectRecordCount) return nullptr;
  return &view->objectRecords[index];
}

const RenderDecorationSet* CRenderer::GetDecorationSet(uint32_t index) const {
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !view->decorationSets || index == 0 || index >= view->decorationSetCount) return nullptr;
  return &view->decorationSets[index];
}

int32_t CRenderer::ClassifyBands(int32_t column, int32_t row) const {
  const bool lower = IsKind(GetObjectRecord(GetCellRecord(column, row).lowerObject), kRenderKindBlock);
  const bool upper = IsKind(GetObjectRecord(GetCellExtra(column, row).upperObject), kRenderKindBlock);
  return (lower ? 1 : 0) | (upper ? 2 : 0);
}

bool CRenderer::IsPitCell(int32_t column, int32_t row) const {
  if (!IsGridCell(column, row)) return false;
  const RenderFloorDefinition* floor = GetFloorDefinition(GetCellRecord(column, row).floorDefinition);
  return floor && (floor->flags & RenderFloorDefinition::kPit) != 0;
}

void CRenderer::InputCellCorner(int32_t k, int32_t dx, int32_t dy, int32_t corner, int32_t height) {
  const CViewCorner c = GetCorner(dx + kCornerOffsets[corner][0], dy + kCornerOffsets[corner][1]);
  m_clip.input[k] = {c.x, height, c.depth};
}

void CRenderer::InputCellQuad(int32_t dx, int32_t dy, const int32_t* corners, int32_t height) {
  for (int32_t k = 0; k < 4; ++k) InputCellCorner(k, dx, dy, corners[k], height);
}

void CRenderer::InputUprightFace(int32_t dx, int32_t dy, int32_t first, int32_t second, int32_t top, int32_t bottom,
                                 int32_t w, int32_t h) {
  InputCellCorner(0, dx, dy, first, top);
  InputCellCorner(1, dx, dy, second, top);
  InputCellCorner(2, dx, dy, second, bottom);
  InputCellCorner(3, dx, dy, first, bottom);
  SetQuadCoords(m_clip.texCoords[0], w, h, true);
}

bool CRenderer::IsStagedFrontFacing() const {
  const RenderVertex* v = m_clip.screen[0];
  const int64_t turn = (static_cast<int64_t>(v[1].x) - v[0].x) * (static_cast<int64_t>(v[2].y) - v[1].y) -
                       (static_cast<int64_t>(v[1].y) - v[0].y) * (static_cast<int64_t>(v[2].x) - v[1].x);
  return turn >= 0;
}

void CRenderer::GetResolvedSize(uint16_t picture, uint16_t palette, int32_t* w, int32_t* h) const {
  CTextureRef texture;
  ResolvePicture(picture, palette, &texture);
  *w = texture.width;
  *h = texture.height;
}

void CRenderer::EmitPlane(int32_t dx, int32_t dy, int32_t height, uint16_t picture, uint16_t palette, uint16_t light,
                          int8_t sortClass) {
  int32_t w;
  int32_t h;
  GetResolvedSize(picture, palette, &w, &h);
  InputCellQuad(dx, dy, kCeilingCorners, height);
  SetQuadCoords(m_clip.texCoords[0], w, h, true);
  const int32_t count = ClipTexturedPolygon(4);
  if (count < 3) return;
  RenderPolygon& polygon = NextPolygon();
  polygon.flags = 0;
  polygon.pictureA = picture;
  polygon.paletteA = palette;
  AddPolygon(count, kPolygonPlane, light, sortClass);
}

void CRenderer::EmitFloor(int32_t column, int32_t row) {
  if (ClassifyBands(column, row) & 1) return;
  const RenderCellRecord& cell = GetCellRecord(column, row);
  if (cell.floorDefinition == 0) return;
  const RenderObjectRecord* lower = GetObjectRecord(cell.lowerObject);
  if (IsKind(lower, kRenderKindShape)) return;
  const RenderFloorDefinition* floor = GetFloorDefinition(cell.floorDefinition);
  if (!floor) return;

  const CRendererParameters& p = m_params;
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;
  int32_t w;
  int32_t h;
  GetResolvedSize(floor->pictureA, floor->paletteA, &w, &h);

  if (floor->flags & RenderFloorDefinition::kPit) {
    const bool deep = (p.deepPits & 0xff) != 0;
    struct CWallBand {
      int32_t top;
      int32_t bottom;
      int32_t topFactor;
      int32_t bottomFactor;
    };
    const CWallBand bands[2] = {
        {p.floorHeight, p.shallowBottom, kFactorFull, deep ? kFactorMiddle : 0},
        {p.shallowBottom, p.deepBottom, kFactorMiddle, 0},
    };
    for (const CPitSide& side : kPitSides) {
      if (IsPitCell(column + side.dx, row + side.dy)) continue;
      for (int32_t band = 0; band < (deep ? 2 : 1); ++band) {
        const CWallBand& b = bands[band];
        InputUprightFace(dx, dy, side.first, side.second, b.top, b.bottom, w, h);
        int32_t* factors = m_clip.lightFactors[0];
        factors[0] = factors[1] = b.topFactor;
        factors[2] = factors[3] = b.bottomFactor;
        const int32_t count = ClipLitPolygon(4);
        if (count < 3 || !IsStagedFrontFacing()) continue;
        RenderPolygon& polygon = NextPolygon();
        polygon.flags = 0;
        polygon.pictureA = floor->pictureA;
        polygon.paletteA = floor->paletteA;
        AddPolygonWithFactors(count, kPolygonPitWall, cell.lowerLight, kSortPit);
      }
    }
    InputCellQuad(dx, dy, kFloorCorners, deep ? p.deepBottom : p.shallowBottom);
    const int32_t count = ClipPolygon(4);
    if (count >= 3) AddSolidPolygon(count, kSortPit);
    return;
  }

  InputCellQuad(dx, dy, kFloorCorners, p.floorHeight);
  SetQuadCoords(m_clip.texCoords[0], w, h, false);
  const int32_t count = ClipTexturedPolygon(4);
  if (count < 3) return;

  const bool overlay = IsKind(lower, kRenderKindFloorOverlay);
  const CFloorCase& floorCase =
      kFloorCases[floor->pictureC != 0 ? 4 : (floor->pictureB != 0 ? 2 : 0) + (overlay ? 1 : 0)];
  RenderPolygon& polygon = NextPolygon();
  polygon.flags = 0;
  polygon.pictureA = floor->pictureA;
  polygon.paletteA = floor->paletteA;
  TakeFloorPicture(floorCase.pictureB, floor->pictureB, floor->paletteB, lower, &polygon.pictureB, &polygon.paletteB);
  TakeFloorPicture(floorCase.pictureC, floor->pictureC, floor->paletteC, lower, &polygon.pictureC, &polygon.paletteC);
  polygon.maskD = floorCase.masks >= 1 ? floor->maskD : 0;
  polygon.maskE = floorCase.masks >= 2 ? floor->maskE : 0;
  AddPolygon(count, floorCase.type, cell.lowerLight, kSortFloor);
}

void CRenderer::EmitCeiling(int32_t column, int32_t row) {
  const ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  const CRendererParameters& p = m_params;
  const int32_t bands = ClassifyBands(column, row);
  const RenderCellRecord& cell = GetCellRecord(column, row);
  const RenderCellExtra& extra = GetCellExtra(column, row);
  const RenderObjectRecord* upper = GetObjectRecord(extra.upperObject);
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;

  if (bands == 2) {
    // The underside of the upper block, in open-sky and roofed maps alike.
    EmitPlane(dx, dy, p.middleHeight, upper->pictures[2], upper->palettes[2], cell.lowerLight, kSortLowerBand);
  } else if (bands != 3 && !(view->flags & kViewOpenSky)) {
    EmitPlane(dx, dy, p.ceilingHeight, view->ceilingPicture, view->ceilingPalette, extra.upperLight, kSortCeiling);
  }
  if (IsKind(upper, kRenderKindShape)) {
    EmitPlane(dx, dy, p.middleHeight, upper->pictures[0], upper->palettes[0], cell.lowerLight, kSortLowerBand);
  }
}

void CRenderer::EmitOutsideCell(int32_t column, int32_t row) {
  const ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;
  InputCellQuad(dx, dy, kFloorCorners, m_params.floorHeight);
  int32_t count = ClipPolygon(4);
  if (count >= 3) AddSolidPolygon(count, kSortFloor);
  if (view->flags & kViewOpenSky) return;
  InputCellQuad(dx, dy, kCeilingCorners, m_params.ceilingHeight);
  count = ClipPolygon(4);
  if (count >= 3) AddSolidPolygon(count, kSortCeiling);
}
