// The backdrop: the first polygons of a frame, behind all the scene. Either the sky
// band, its fade into the fog colour and the ground band below, with two more pieces
// where the sky strip wraps, or one plain fog-coloured band.
#include "media/Renderer.h"

namespace {

// The values a piece's corners and attributes are taken from, filled each time from the
// backdrop rows and the sky scroll.
enum CBackdropValue : uint8_t {
  kZero,
  kSplitX,
  kRightEdge,
  kCeilingRow,
  kBandHeight,
  kFloorRow,
  kLowestRow,
  kUStart,
  kUEnd,
  kWrap,
  kBandVStart,
  kBandVEnd,
  kSkyBandBottom,
  kBackdropValueCount,
};

// A piece is a screen rectangle; u runs across it, v and the light down it.
struct CBackdropPiece {
  uint8_t type;
  CBackdropValue left, right, top, bottom;
  CBackdropValue uLeft, uRight, vTop, vBottom;
  uint16_t lightTop, lightBottom;
};

// By the light scale, 128 draws the sky unchanged and 0 is the fog colour.
constexpr CBackdropPiece kSkyBand = {kPolygonSkyBand, kZero, kSplitX, kZero, kBandHeight,
                                     kUStart, kUEnd, kBandVStart, kBandVEnd, kLightFull, kLightFull};
constexpr CBackdropPiece kSkyFade = {kPolygonSkyBand, kZero, kSplitX, kBandHeight, kFloorRow,
                                     kUStart, kUEnd, kBandVEnd, kSkyBandBottom, kLightFull, 0};
constexpr CBackdropPiece kGroundBand = {kPolygonSolid, kZero, kRightEdge, kFloorRow, kLowestRow,
                                        kZero, kZero, kZero, kZero, 0, 0};
constexpr CBackdropPiece kSkyBandWrap = {kPolygonSkyBand, kSplitX, kRightEdge, kZero, kBandHeight,
                                         kZero, kWrap, kBandVStart, kBandVEnd, kLightFull, kLightFull};
constexpr CBackdropPiece kSkyFadeWrap = {kPolygonSkyBand, kSplitX, kRightEdge, kBandHeight, kFloorRow,
                                         kZero, kWrap, kBandVEnd, kSkyBandBottom, kLightFull, 0};
constexpr CBackdropPiece kPlainBackdrop = {kPolygonSolid, kZero, kRightEdge, kCeilingRow, kLowestRow,
                                           kZero, kZero, kZero, kZero, 0, 0};

// The piece goes through the view-edge clipper only: it lies beyond the far plane, which
// would drop it, and its lights are the piece's own, not the depth rule's.
void EmitBackdropPiece(CRenderer& renderer, const CBackdropPiece& piece) {
  const ViewRecord* view = renderer.GetViewRecord();
  if (!view) return;
  const CBackdropRows& rows = renderer.GetBackdrop();
  const CSkyScroll& sky = renderer.GetSkyScroll();
  const CRendererParameters& p = renderer.GetParameters();
  int32_t values[kBackdropValueCount] = {};
  values[kSplitX] = sky.splitX;
  values[kRightEdge] = renderer.GetCamera().rightEdge;
  values[kCeilingRow] = rows.ceilingRow;
  values[kBandHeight] = rows.bandHeight;
  values[kFloorRow] = rows.floorRow;
  values[kLowestRow] = rows.lowestRow;
  values[kUStart] = sky.uStart;
  values[kUEnd] = sky.uEnd;
  values[kWrap] = sky.wrap;
  values[kBandVStart] = rows.bandVStart;
  values[kBandVEnd] = rows.bandVEnd;
  values[kSkyBandBottom] = p.skyBandBottom * 16;

  const int32_t depth = p.farDistance + 10;
  const int32_t left = values[piece.left];
  const int32_t right = values[piece.right];
  const int32_t top = values[piece.top];
  const int32_t bottom = values[piece.bottom];
  // Clockwise from the top-left.
  const RenderVertex corners[4] = {{left, top, depth}, {right, top, depth}, {right, bottom, depth},
                                   {left, bottom, depth}};
  const bool leftSide[4] = {true, false, false, true};
  const bool topSide[4] = {true, true, false, false};
  for (int32_t k = 0; k < 4; ++k) {
    renderer.StagedVertices()[k] = corners[k];
    renderer.ClipTexCoords()[k] = {values[leftSide[k] ? piece.uLeft : piece.uRight],
                          values[topSide[k] ? piece.vTop : piece.vBottom]};
    renderer.ClipLightFactors()[k] = topSide[k] ? piece.lightTop : piece.lightBottom;
  }
  const int32_t count = renderer.ClipScreenPolygon(4);
  if (count < 3) return;
  if (piece.type == kPolygonSolid) {
    renderer.AddSolidPolygon(count, kSortBackdrop);
    return;
  }
  RenderPolygon& polygon = renderer.NextPolygon();
  polygon.flags = 0;
  polygon.pictureA = view->skyPicture;
  polygon.paletteA = view->skyPalette;
  renderer.AddPolygonWithLights(count, piece.type, kSortBackdrop);
}

}  // namespace

void CRenderer::EmitSkyBand() { EmitBackdropPiece(*this, kSkyBand); }
void CRenderer::EmitSkyFade() { EmitBackdropPiece(*this, kSkyFade); }
void CRenderer::EmitGroundBand() { EmitBackdropPiece(*this, kGroundBand); }
void CRenderer::EmitSkyBandWrap() { EmitBackdropPiece(*this, kSkyBandWrap); }
void CRenderer::EmitSkyFadeWrap() { EmitBackdropPiece(*this, kSkyFadeWrap); }
void CRenderer::EmitPlainBackdrop() { EmitBackdropPiece(*this, kPlainBackdrop); }
