#include "media/Renderer.h"

#include <algorithm>
#include <limits>

#include "media/FixedMath.h"

namespace {

// The sky strip: 760 pixels in 1/16 texel, repeating every 120 degrees.
constexpr int32_t kSkyStripUnits = 12160;

// View sizes and distances come from the game view's settings and the world's data;
// products of them are formed in 64 bits and brought back into range, so that extreme
// values give extreme results instead of wrapped ones.
uint32_t SpreadColour(uint16_t colour) { return (colour * 0x10001u) & 0x7e0f81fu; }

// The view's size; a view of no pixels draws nothing, and must not divide by its width.
struct CViewExtent {
  int64_t width;
  int64_t height;
  int64_t widthDivisor;
};
CViewExtent GetViewExtent(const ViewRecord& view) {
  const int64_t width = std::max(view.viewWidth, 0);
  return {width, std::max(view.viewHeight, 0), std::max<int64_t>(width, 1)};
}

// The axis headings, by view class: the right vector, and the depth offset of the
// player inside his cell as sign * (position along the axis - 512).
struct CAxisHeading {
  uint32_t heading;  // whole degrees
  int32_t rightX;
  int32_t rightY;
  bool depthAlongX;
  int32_t depthSign;
};
constexpr CAxisHeading kAxisHeadings[] = {
    {0, 1024, 0, false, 1},
    {90, 0, -1024, true, 1},
    {180, -1024, 0, false, -1},
    {270, 0, 1024, true, -1},
};

}  // namespace

CRenderer::CRenderer() : m_camera(), m_corners(), m_backdrop(), m_sky(), m_fogColour(0), m_rain() {
  ResetPolygons();
  m_clip.inputCount = 0;
  m_occlusion.spanCount = 0;
  m_occlusion.spanLimit = COcclusionState::kSpans;
  m_occlusion.enabled = true;
}

void CRenderer::SetupCamera() {
  const ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  CRendererParameters& p = m_params;
  const auto [w, h, widthDivisor] = GetViewExtent(*view);

  const int32_t half = FixedDegreesToRadians(p.fieldOfView << 15);
  const int32_t d = ((FixedCos(half) >> 3) * (p.projectionWidth >> 1)) / (FixedSin(half) >> 3);
  p.projectionDistance = d;
  p.eyeSetBack = d - (p.cellSize >> 1);
  // Within the range the far distance and the fog start never come out equal, which the
  // light ratio divides by their difference relies on.
  const int32_t viewFar = std::clamp(view->farDistance, 0, kMaxViewDistance);
  const int32_t viewFog = std::clamp(view->fogStart, -kMaxViewDistance, kMaxViewDistance);
  p.farDistance = p.cellSize * viewFar / p.distanceUnit + d - 1;
  p.fogStart = d + p.cellSize * viewFog / p.distanceUnit;

  m_bufferSurface.Set(view->surfacePixels, view->surfacePitch, view->surfaceOrientation);
  m_bufferSurface.SetSize(view->surfaceWidth, view->surfaceHeight);
  uint16_t* origin = view->surfacePixels ? m_bufferSurface.PixelAt(view->viewX, view->viewY) : nullptr;
  m_viewSurface.Set(origin, view->surfacePitch, view->surfaceOrientation);
  m_viewSurface.SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h));

  m_camera.xBias = SaturateToInt32((-(p.referenceWidth >> 1) * w * 16) / p.referenceWidth);
  m_camera.yBias = SaturateToInt32((w * p.horizonRaise * 16) / p.referenceWidth - h * 8);
  m_camera.rightEdge = SaturateToInt32(w * 16);
  m_camera.bottomEdge = SaturateToInt32(h * 16);

  // The drop from the horizon to the view's bottom edge on the projection plane.
  const int64_t drop =
      (p.levelHeight * p.horizonRaise + (p.levelHeight * h * p.referenceWidth / widthDivisor) / 2) /
      p.pictureRowsPerLevel;
  p.visibleFloorDepth = SaturateToInt32(d * (drop + p.floorHeight) / drop);
  p.projectionScale = SaturateToInt32(((w * d) << 10) / p.projectionWidth << 9);

  ComputeBackdropRows();
  m_fogColour = SpreadColour(view->fogColour);
}

void CRenderer::ComputeBackdropRows() {
  const ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  const CRendererParameters& p = m_params;
  const auto [w, h, widthDivisor] = GetViewExtent(*view);
  const int64_t a = p.projectionScale / p.farDistance;
  const int32_t yBias = m_camera.yBias;
  auto rowOf = [&](int32_t height) { return SaturateToInt32((-(height * a) >> 15) - yBias); };

  CBackdropRows& rows = m_backdrop;
  rows.ceilingRow = std::max(rowOf(p.ceilingHeight), 0);
  rows.floorRow = rowOf(p.floorHeight);
  const bool deep = (p.deepPits & 0xff) != 0;
  rows.lowestRow = SaturateToInt32(std::min<int64_t>(rowOf(deep ? p.deepBottom : p.shallowBottom), h * 16));
  rows.bandTop = SaturateToInt32(p.skyBandTop * 16 * w / p.referenceWidth);
  rows.bandBottom = SaturateToInt32(p.skyBandBottom * 16 * w / p.referenceWidth);
  rows.bandHeight = SaturateToInt32(static_cast<int64_t>(rows.floorRow) - rows.bandTop);
  rows.bandVEnd = (p.skyBandBottom - p.skyBandTop) * 16;
  const int64_t shown = static_cast<int64_t>(std::min(rows.floorRow, rows.bandBottom)) - rows.bandTop;
  rows.bandVStart = SaturateToInt32(rows.bandVEnd - shown * p.referenceWidth / widthDivisor);
}

void CRenderer::SetupView() {
  const ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  CRendererParameters& p = m_params;
  const uint32_t heading = view->heading;
  const int32_t subX = (view->playerX >> 6) & 1023;
  const int32_t subY = (view->playerY >> 6) & 1023;

  p.viewClass = kViewClassFree;
  if ((heading & 0xffff) == 0) {
    for (int32_t viewClass = 0; viewClass < 4; ++viewClass) {
      if (kAxisHeadings[viewClass].heading == heading >> 16) p.viewClass = viewClass;
    }
  }
  if (p.viewClass == kViewClassFree) {
    uint32_t r = heading + (90u << 16);
    if (r >= (360u << 16)) r -= 360u << 16;
    const int32_t radians = FixedDegreesToRadians(static_cast<int32_t>(r));
    p.rightX = FixedSin(radians) >> 6;
    p.rightY = FixedCos(radians) >> 6;
    m_camera.depthOffset = 0;
  } else {
    const CAxisHeading& axis = kAxisHeadings[p.viewClass];
    p.rightX = axis.rightX;
    p.rightY = axis.rightY;
    m_camera.depthOffset = axis.depthSign * ((axis.depthAlongX ? subX : subY) - 512);
  }

  // The eye stands behind the player by the set-back, so that the projection plane
  // passes half a cell in front of him.
  m_camera.eye.x = (view->playerX >> 6) - ((p.eyeSetBack * p.rightY) >> 10);
  m_camera.eye.y = (view->playerY >> 6) + ((p.rightX * p.eyeSetBack) >> 10);
  m_camera.eyeCell = {m_camera.eye.x >> 10, m_camera.eye.y >> 10};

  const CWorldPoint farPoint = {m_camera.eye.x + ((p.farDistance * p.rightY) >> 10),
                                m_camera.eye.y - ((p.farDistance * p.rightX) >> 10)};
  const int32_t g = FixedDegreesToRadians((p.fieldOfView + p.visibilityMargin) << 15);
  const int32_t halfWidth = ((FixedSin(g) >> 3) * p.farDistance) / (FixedCos(g) >> 3);
  const CWorldPoint side = {(p.rightX * halfWidth) >> 10, (p.rightY * halfWidth) >> 10};
  m_camera.farLeft = {farPoint.x - side.x, farPoint.y - side.y};
  m_camera.farRight = {farPoint.x + side.x, farPoint.y + side.y};

  ClearCornerCache();
  ComputeSkyScroll();
}

void CRenderer::ComputeSkyScroll() {
  const ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  const CRendererParameters& p = m_params;
  const int64_t w = GetViewExtent(*view).width;
  const int64_t turned = static_cast<int64_t>(view->skyAngle) - view->heading + (330 << 16);
  // A sky angle far below the heading lies more than one strip to the left; the
  // strip repeats, so any position folds onto it.
  int32_t s = static_cast<int32_t>(((turned >> 12) * p.referenceWidth / p.fieldOfView) % kSkyStripUnits);
  if (s < 0) s += kSkyStripUnits;

  m_sky.uStart = s;
  m_sky.uEnd = s + p.referenceWidth * 16;
  m_sky.wrap = 0;
  m_sky.splitX = SaturateToInt32(w * 16);
  if (m_sky.uEnd > kSkyStripUnits) {
    m_sky.wrap = m_sky.uEnd - kSkyStripUnits;
    m_sky.uEnd = kSkyStripUnits;
    m_sky.splitX = SaturateToInt32(w * 16 - m_sky.wrap * w / p.referenceWidth);
  }
}

CViewCorner CRenderer::Rotate(int32_t rx, int32_t ry) const {
  const int64_t rightX = m_params.rightX;
  const int64_t rightY = m_params.rightY;
  return {SaturateToInt32((rightX * rx + rightY * ry) >> 10), SaturateToInt32((rx * rightY - ry * rightX) >> 10)};
}

CViewCorner CRenderer::ComputeCorner(int32_t dx, int32_t dy) const {
  return Rotate(SaturateToInt32(1024 * static_cast<int64_t>(dx) - (m_camera.eye.x & 1023)),
                SaturateToInt32(1024 * static_cast<int64_t>(dy) - (m_camera.eye.y & 1023)));
}

void CRenderer::ClearCornerCache() {
  for (CViewCorner& corner : m_corners) corner = {0, 0};
}

CViewCorner CRenderer::GetCorner(int32_t dx, int32_t dy) {
  const int32_t column = dx - kCornerCacheFirst;
  const int32_t row = dy - kCornerCacheFirst;
  // A far distance beyond about ten cells walks cells past the cache; their corners
  // are computed each time.
  if (column < 0 || column >= kCornerCacheSide || row < 0 || row >= kCornerCacheSide) {
    return ComputeCorner(dx, dy);
  }
  CViewCorner& slot = m_corners[column * kCornerCacheSide + row];
  if (slot.x == 0 && slot.depth == 0) slot = ComputeCorner(dx, dy);
  return slot;
}

RenderVertex CRenderer::TransformPoint(int32_t dx, int32_t dy, int32_t px, int32_t h, int32_t pz) {
  if (m_params.viewClass == kViewClassFree) {
    const CViewCorner point =
        Rotate(SaturateToInt32(1024 * static_cast<int64_t>(dx) + px - (m_camera.eye.x & 1023)),
               SaturateToInt32(1024 * static_cast<int64_t>(dy) + pz - (m_camera.eye.y & 1023)));
    return {point.x, h, point.depth};
  }
  // Along an axis the turn is exact, so the point is the cached corner plus the turned
  // offset inside the cell.
  const CViewCorner corner = GetCorner(dx, dy);
  const CViewCorner offset = Rotate(px, pz);
  return {SaturateToInt32(static_cast<int64_t>(corner.x) + offset.x), h,
          SaturateToInt32(static_cast<int64_t>(corner.depth) + offset.depth)};
}

RenderVertex CRenderer::ProjectPoint(const RenderVertex& point) const {
  // a * x passes 32 bits for points near the eye far to the side in a wide view.
  const int64_t a = m_params.projectionScale / point.z;
  return {SaturateToInt32(((a * point.x) >> 15) - m_camera.xBias), SaturateToInt32((-(a * point.y) >> 15) - m_camera.yBias),
          point.z};
}
