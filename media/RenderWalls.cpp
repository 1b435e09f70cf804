// The side faces of solid blocks: the walls, and the occluders of the frame.
#include "media/RenderRecords.h"
#include "media/Renderer.h"

namespace {

// Sides in the order north, west, south, east: the neighbour in front of the face, the
// face's corners as that neighbour sees them from left to right, and which wall of the
// neighbour's decoration set (north, east, south, west) the face carries.
struct CBlockSide {
  int32_t dx;
  int32_t dy;
  int32_t first;
  int32_t second;
  int32_t wall;
};
constexpr CBlockSide kBlockSides[4] = {
    {0, -1, kCellCornerNE, kCellCornerNW, 2},
    {-1, 0, kCellCornerNW, kCellCornerSW, 1},
    {0, 1, kCellCornerSW, kCellCornerSE, 0},
    {1, 0, kCellCornerSE, kCellCornerNE, 3},
};

constexpr uint16_t kWallDecorated = 0x8000;

}  // namespace

void CRenderer::EmitBlockWalls(int32_t column, int32_t row) {
  const CRendererParameters& p = m_params;
  // The two bands: which classification bit holds a block, and the face's extent and
  // sort class.
  struct CBand {
    int32_t bit;
    int32_t top;
    int32_t bottom;
    int8_t sortClass;
  };
  const CBand bands[2] = {
      {1, p.middleHeight, p.floorHeight, kSortLowerBand},
      {2, p.ceilingHeight, p.middleHeight, kSortUpperBand},
  };
  const int32_t classification = ClassifyBands(column, row);
  const int32_t dx = column - m_camera.eyeCell.x;
  const int32_t dy = row - m_camera.eyeCell.y;

  for (const CBand& band : bands) {
    if (!(classification & band.bit)) continue;
    const bool lower = band.bit == 1;
    const RenderObjectRecord* block =
        GetObjectRecord(lower ? GetCellRecord(column, row).lowerObject : GetCellExtra(column, row).upperObject);
    int32_t w;
    int32_t h;
    GetResolvedSize(block->pictures[0], block->palettes[0], &w, &h);

    for (const CBlockSide& side : kBlockSides) {
      int32_t frontColumn = column + side.dx;
      int32_t frontRow = row + side.dy;
      if (!IsGridCell(frontColumn, frontRow)) {
        // On the grid's border the block's own cell lights and decorates the face.
        frontColumn = column;
        frontRow = row;
      } else if (ClassifyBands(frontColumn, frontRow) & band.bit) {
        continue;
      }
      InputUprightFace(dx, dy, side.first, side.second, band.top, band.bottom, w, h);
      const int32_t count = ClipTexturedPolygon(4);
      if (count < 3 || !IsStagedFrontFacing()) continue;

      const RenderCellRecord& front = GetCellRecord(frontColumn, frontRow);
      const RenderCellExtra& frontExtra = GetCellExtra(frontColumn, frontRow);
      const RenderDecorationSet* set =
          GetDecorationSet(lower ? front.lowerDecorationSet : frontExtra.upperDecorationSet);
      RenderPolygon& polygon = NextPolygon();
      polygon.flags = 0;
      polygon.pictureA = block->pictures[0];
      polygon.paletteA = block->palettes[0];
      uint8_t type = kPolygonWall;
      if (set && (set->lineFlags[side.wall] & kWallDecorated)) {
        polygon.pictureB = set->linePictures[side.wall];
        polygon.paletteB = set->linePalettes[side.wall];
        type = kPolygonWallDecorated;
      }
      AddPolygon(count, type, lower ? front.lowerLight : frontExtra.upperLight, band.sortClass);
    }
  }
}
