/*
 * Draws two maps into a control's rectangle and lets the pen move them. The automap walks the
 * cells around the player, or the whole grid when draggable, layers floor, icon, side tiles and
 * border, and queues side markers in m_markers until the cells are done. The world map draws one
 * large picture at an offset and places the position and the mark relative to it. Both cut
 * pictures to size through DrawPictureInBox. Setup has to run once the control has its rectangle
 * and game, since cell counts and offsets are derived from them.
 */
#include "ui/MapControls.h"

#include <algorithm>
#include <cstdint>

#include "game/Game.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/World.h"

namespace {

// 35 cells split into 7 before the central map (0 to 6), 21 inside it (7 to 27) and 7 after it (28
// to 34).
constexpr int32_t kGridSize = 35;
// The central map of the stitched surface: its first and last grid cells.
constexpr int32_t kBorderLow = 7;
constexpr int32_t kBorderHigh = 27;
constexpr uint16_t kNoAutomapFlag = 0x1;
constexpr uint8_t kMarkerKind = 18;
constexpr int32_t kMarkerBox = 10;
constexpr uint32_t kDenialColour = 0x151C34;
constexpr uint32_t kDenialSecond = 0x336FAB;
constexpr int32_t kDenialFont = 1;

// Cell sizes by profile group.
constexpr int32_t kCompactCell = 8;
constexpr int32_t kLargeCell = 16;
constexpr int32_t kStandardCell = 10;

// Border entries of the automap table, after the first: corners in the order of the
// grid's corners, then the edges.
enum : int32_t {
  // These values are added to kAutomapBorderFirst, so their order has to match the table's.
  kCornerTopLeft,
  kCornerTopRight,
  kCornerBottomRight,
  kCornerBottomLeft,
  kEdgeTop,
  kEdgeRight,
  kEdgeBottom,
  kEdgeLeft,
};

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The border piece of a cell on the central map's edge, or -1.
int32_t BorderPiece(int32_t j, int32_t i) {
  const bool left = j == kBorderLow, right = j == kBorderHigh, top = i == kBorderLow, bottom = i == kBorderHigh;
  // A cell such as column 7, row 3 sits on the left line but above the central map, so the range
  // test comes before the flags are used.
  if (!InRange(j, kBorderLow, kBorderHigh) || !InRange(i, kBorderLow, kBorderHigh)) return -1;
  // Corners go first because a corner cell lies on two edges: column 27, row 7 gives
  // kCornerTopRight, where the edge tests would stop at kEdgeTop.
  if (top && left) return kCornerTopLeft;
  if (top && right) return kCornerTopRight;
  if (bottom && right) return kCornerBottomRight;
  if (bottom && left) return kCornerBottomLeft;
  if (top) return kEdgeTop;
  if (right) return kEdgeRight;
  if (bottom) return kEdgeBottom;
  if (left) return kEdgeLeft;
  return -1;
}

// The picture a side marker shows: the object's first picture id.
int32_t MarkerPicture(const CMapObject* object) {
  return object->m_frameIds && object->m_frameIdCount > 0 ? object->m_frameIds[0] : -1;
}

}  // namespace

void DrawPictureInBox(CDisplay* display, const CPicture* picture, int32_t px, int32_t py, int32_t left, int32_t top,
                      int32_t right, int32_t bottom, bool transparent) {
  int32_t pw = 0, ph = 0;
  GetPictureSize(picture, &pw, &ph);
  if (!display || pw <= 0 || ph <= 0) return;
  // The drawn part is the overlap of picture and box, and its source offset is how far the overlap
  // starts inside the picture. A 10 wide picture at px = -3 with left = 0 draws 7 columns from
  // source column 3.
  const int32_t x0 = std::max(px, left), y0 = std::max(py, top);
  const int32_t x1 = std::min(px + pw, right), y1 = std::min(py + ph, bottom);
  if (x1 <= x0 || y1 <= y0) return;
  if (transparent) {
    display->DrawPicturePartTransparent(picture, x0, y0, x0 - px, y0 - py, x1 - x0, y1 - y0);
  } else {
    display->DrawPicturePart(picture, x0, y0, x0 - px, y0 - py, x1 - x0, y1 - y0);
  }
}

// ---------------------------------------------------------------------------------------
// CAutomapControl

CAutomapControl::CAutomapControl()
    : CControl(CControlKind::Automap),
      m_cellSize(kStandardCell),
      m_halfColumns(0),
      m_halfRows(0),
      m_originX(0),
      m_originY(0),
      m_draggable(0),
      m_markers(4),
      m_scratch(),
      m_dragging(0),
      m_lastPenX(0),
      m_lastPenY(0),
      m_sideX(),
      m_sideY() {}

void CAutomapControl::Setup() {
  const int32_t a = IsCompactProfile(m_game) ? kCompactCell : IsLargeProfile(m_game) ? kLargeCell : kStandardCell;
  m_cellSize = a;
  // The count 2 * half + 1 is odd, so one cell is in the middle: width 110 with cell 10 gives 5
  // either side and 11 columns, width 100 gives 4 and 9.
  m_halfColumns = std::max(0, (m_w / a - 1) / 2);
  m_halfRows = std::max(0, (m_h / a - 1) / 2);
  // b centres a 10 pixel marker box in a cell, and each side shifts it one cell outwards: with
  // cell 16, b is 3 and side 1 lies at (19, 3), in the neighbour to the right. Sides 0 to 3 run
  // top, right, bottom, left.
  const int32_t b = (a - 10) / 2;
  const int32_t sx[4] = {b, a + b, b, b - a};
  const int32_t sy[4] = {b - a, b, a + b, b};
  for (int32_t side = 0; side < 4; ++side) {
    m_sideX[side] = sx[side];
    m_sideY[side] = sy[side];
  }
}

void CAutomapControl::CentreOrigin() {
  // The origin is the top left pixel of the middle cell; it needs Setup's cell counts.
  m_originX = m_x + m_cellSize * m_halfColumns;
  m_originY = m_y + m_cellSize * m_halfRows;
}

CPicture* CAutomapControl::TablePicture(int32_t entry) const {
  if (!m_game || entry < 0 || entry >= kAutomapTableSize) return nullptr;
  return m_game->GetInterfacePicture(CInterfaceRole::AutomapTable, entry);
}

void CAutomapControl::DrawClipped(const CPicture* picture, int32_t px, int32_t py, const CClip& clip,
                                  bool transparent) {
  DrawPictureInBox(m_display, picture, px, py, clip.left, clip.top, clip.right, clip.bottom, transparent);
}

void CAutomapControl::DrawDenial() {
  if (!m_textRenderer) return;
  const bool compact = IsCompactProfile(m_game);
  const int32_t inset = compact ? 2 : 10;
  m_textRenderer->SelectFont(kDenialFont, kDenialColour, kDenialSecond);
  m_textRenderer->DrawTextBox(m_x + inset, m_y + inset, m_x + m_w, m_y + m_h,
                              compact ? "Denied" : "Denied by strong magic.", 0, false, nullptr, nullptr);
}

void CAutomapControl::Draw() {
  if (!m_game || !m_display) return;
  CPicture* background = TablePicture(kAutomapBackground);
  m_display->TilePicture(m_x, m_y, m_w, m_h, background);
  CGameViewServices& view = ViewServicesOrDefaults(m_game->m_gameView);
  CMap* map = view.GetCurrentMap();
  if (map && (map->m_flags & kNoAutomapFlag)) {
    DrawDenial();
    return;
  }
  const int32_t a = m_cellSize;
  const int32_t cx = view.GetPlayerX(), cy = view.GetPlayerY();
  const int64_t sx = view.GetPlayerSubX(), sy = view.GetPlayerSubY();
  // The sub-position counts 65536 parts of a cell. e and f shift the grid so that the player's
  // exact point meets the middle of the origin cell: with cell 10, sub-position 0 gives 5, 32768
  // gives 0 and 65535 gives -5.
  const int32_t e = static_cast<int32_t>((int64_t{a} * a - a * sx * a / 65536) / a - a / 2);
  const int32_t f = static_cast<int32_t>((int64_t{a} * a - a * sy * a / 65536) / a - a / 2);
  // Brought into 0 to 359, so -90 becomes 270; DrawCell's heading / 90 relies on it.
  const int32_t heading = ((view.GetHeading() % 360) + 360) % 360;
  const bool surface = view.IsSurface();
  // The clip also keeps to the back buffer, and only the cells that reach into it are
  // walked: a control far larger than the screen would otherwise visit millions.
  CClip clip{std::max<int32_t>(m_x, 0), std::max<int32_t>(m_y, 0),
             std::min<int32_t>({m_x + a * (2 * m_halfColumns + 1), m_x + m_w, m_display->m_width}),
             std::min<int32_t>({m_y + a * (2 * m_halfRows + 1), m_y + m_h, m_display->m_height})};
  // Cell j starts at px = e + m_originX - a * (cx - j); the first and last cells that
  // overlap the clip, with a cell's margin either way.
  const auto first = [a](int64_t c, int64_t base, int64_t edge) {
    // Solves the px formula for j. The 2 taken off covers the division's rounding towards zero,
    // and the 4 added for the far end leaves 2 to spare there. With a = 10, c = 17 and base 50,
    // edges 0 and 100 give 10 and 24, while cells 12 to 21 are the ones that show. The clamp keeps
    // the narrowing and that addition from overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(c + (edge - base) / a - 2, INT32_MIN / 2, INT32_MAX / 2));
  };
  const int32_t jv0 = first(cx, int64_t{e} + m_originX, clip.left), jv1 = first(cx, int64_t{e} + m_originX, clip.right) + 4;
  const int32_t iv0 = first(cy, int64_t{f} + m_originY, clip.top), iv1 = first(cy, int64_t{f} + m_originY, clip.bottom) + 4;
  // The view around the player takes one extra cell each way, because the sub-cell shift uncovers
  // part of it; it may reach outside the grid, where DrawCell paints background.
  const int32_t j0 = std::max(jv0, m_draggable ? 0 : cx - m_halfColumns - 1);
  const int32_t j1 = std::min(jv1, m_draggable ? kGridSize - 1 : cx + m_halfColumns + 1);
  const int32_t i0 = std::max(iv0, m_draggable ? 0 : cy - m_halfRows - 1);
  const int32_t i1 = std::min(iv1, m_draggable ? kGridSize - 1 : cy + m_halfRows + 1);
  for (int32_t i = i0; i <= i1; ++i) {
    for (int32_t j = j0; j <= j1; ++j) {
      const int32_t px = e + m_originX - a * (cx - j);
      const int32_t py = m_originY + f - a * (cy - i);
      // Drops the cells that came in with the margin, which also keeps their markers out of the
      // queue.
      if (px + a <= clip.left || px >= clip.right || py + a <= clip.top || py >= clip.bottom) continue;
      DrawCell(j, i, px, py, clip, surface, heading, cx, cy);
    }
  }
  // Markers reach into neighbouring cells, so they wait until the cells are painted; drawn
  // earlier, the next cell's floor would cover them.
  DrawMarkers();
  if (!m_draggable) {
    m_display->DrawPictureRotated(TablePicture(kAutomapArrowFirst), m_originX + a / 2, m_originY + a / 2, heading);
  }
}

void CAutomapControl::DrawCell(int32_t j, int32_t i, int32_t px, int32_t py, const CClip& clip, bool surface,
                               int32_t heading, int32_t cx, int32_t cy) {
  CGameViewServices& view = ViewServicesOrDefaults(m_game->m_gameView);
  CPicture* background = TablePicture(kAutomapBackground);
  const bool inside = InRange(j, 0, kGridSize - 1) && InRange(i, 0, kGridSize - 1);
  if (!inside) {
    DrawClipped(background, px, py, clip, false);
    return;
  }
  if (!view.AutomapAllowed(j, i)) {
    DrawClipped(background, px, py, clip, false);
  } else {
    CAutomapCell tiles;
    view.GetAutomapCell(j, i, &tiles);
    // Tile numbers come from world data: one outside the table shows the background.
    CPicture* floor = TablePicture(tiles.floorTile);
    DrawClipped(floor ? floor : background, px, py, clip, false);
    DrawClipped(TablePicture(tiles.icon), px, py, clip, true);
    const CMapCell* cell = view.GetCell(j, i);
    for (int32_t side = 0; side < CMapCell::kSideCount; ++side) {
      if (cell) {
        for (const CMapObject* object : {cell->GetSideObject(side), cell->GetSideObject2(side)}) {
          if (!object || object->m_kind != kMarkerKind) continue;
          m_markers.Add(new CMarkerPoint{px + m_sideX[side], py + m_sideY[side], MarkerPicture(object)});
        }
      }
      DrawClipped(TablePicture(tiles.sideTiles[side]), px, py, clip, true);
    }
  }
  if (surface) {
    const int32_t piece = BorderPiece(j, i);
    if (piece >= 0) DrawClipped(TablePicture(kAutomapBorderFirst + piece), px, py, clip, true);
  }
  if (m_draggable && j == cx && i == cy) {
    // Four fixed arrows, one for each quarter turn, picked by truncation: heading 135 gives the
    // second, 359 the fourth.
    DrawClipped(TablePicture(kAutomapArrowFirst + heading / 90), px, py, clip, true);
  }
}

void CAutomapControl::DrawMarkers() {
  for (int32_t k = 0; k < m_markers.GetCount(); ++k) {
    const CMarkerPoint* point = m_markers.GetAt(k);
    const CPicture* picture = point->picture >= 0 ? m_game->m_pictureStore.GetPicture(point->picture) : nullptr;
    DrawPictureInBox(m_display, picture, point->x, point->y, point->x, point->y, point->x + kMarkerBox,
                     point->y + kMarkerBox, true);
  }
  m_markers.DeleteAll();
}

int32_t CAutomapControl::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  const bool inside = Contains(x, y);
  // The fixed map acts as a button: a release inside that was not a drag returns its layout id.
  if (!m_draggable) return inside && !down && !drag ? m_layoutId : 0;
  if (!inside || !down) {
    m_dragging = 0;
    return 0;
  }
  if (m_dragging) {
    m_originX += x - m_lastPenX;
    m_originY += y - m_lastPenY;
    m_lastPenX = x;
    m_lastPenY = y;
    MarkDirty();
  } else if (!drag) {
    m_dragging = 1;
    m_lastPenX = x;
    m_lastPenY = y;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// CMapPicture

namespace {

// The first offset on one axis: centred when the picture is narrower than the control,
// else with the position in the middle, the picture still covering the control.
int32_t FirstOffset(int32_t control, int32_t picture, int32_t position) {
  if (picture < control) return (control - picture) / 2;
  // With control 200 and picture 500, positions 30, 250 and 450 give 70, -150 and -350, held to 0,
  // -150 and -300. A picture at least as large as the control keeps the lower limit at or below 0,
  // as std::clamp requires.
  return std::clamp(control / 2 - position, control - picture, 0);
}

}  // namespace

CMapPicture::CMapPicture()
    : CControl(CControlKind::MapPicture),
      m_offsetX(0),
      m_offsetY(0),
      m_worldPicture(nullptr),
      m_pictureW(0),
      m_pictureH(0),
      m_markerPicture(nullptr),
      m_markerW(0),
      m_markerH(0),
      m_markPicture(nullptr),
      m_markW(0),
      m_markH(0),
      m_dragging(0),
      m_lastPenX(0),
      m_lastPenY(0),
      m_markX(-1),
      m_markY(-1) {}

void CMapPicture::Setup() {
  if (!m_game) return;
  const CWorld* world = m_game->m_currentWorld;
  m_worldPicture = world ? world->m_mapPicture : nullptr;
  GetPictureSize(m_worldPicture, &m_pictureW, &m_pictureH);
  m_markerPicture = m_game->GetInterfacePicture(CInterfaceRole::PositionMarker);
  GetPictureSize(m_markerPicture, &m_markerW, &m_markerH);
  m_markPicture = m_game->GetInterfacePicture(CInterfaceRole::MapMark);
  GetPictureSize(m_markPicture, &m_markW, &m_markH);
  m_offsetX = FirstOffset(m_w, m_pictureW, world ? world->m_globalX : 0);
  m_offsetY = FirstOffset(m_h, m_pictureH, world ? world->m_globalY : 0);
}

void CMapPicture::SetMark(int32_t x, int32_t y) {
  m_markX = x;
  m_markY = y;
  MarkDirty();
}

void CMapPicture::Draw() {
  if (!m_game || !m_display) return;
  m_display->TilePicture(m_x, m_y, m_w, m_h, m_game->GetInterfacePicture(CInterfaceRole::AutomapTable, kAutomapBackground));
  const CWorld* world = m_game->m_currentWorld;
  if (!world || !m_worldPicture || m_pictureW <= 0) return;
  const int32_t left = m_x, top = m_y, right = m_x + m_w, bottom = m_y + m_h;
  const int32_t ox = m_x + m_offsetX, oy = m_y + m_offsetY;
  DrawPictureInBox(m_display, m_worldPicture, ox, oy, left, top, right, bottom, false);
  // The marker's bottom edge lies 2 pixels below the position: with height 12 and position 100 it
  // covers rows 90 to 101.
  DrawPictureInBox(m_display, m_markerPicture, ox + world->m_globalX - 2, oy + world->m_globalY + 2 - m_markerH, left,
                   top, right, bottom, true);
  // A negative coordinate on either axis hides the mark.
  if (m_markX >= 0 && m_markY >= 0) {
    DrawPictureInBox(m_display, m_markPicture, ox + CWorld::kMapSpan * m_markX, oy + CWorld::kMapSpan * m_markY, left,
                     top, right, bottom, true);
  }
}

int32_t CMapPicture::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (!Contains(x, y) || !down) {
    m_dragging = 0;
    return 0;
  }
  if (!m_dragging) {
    // The owner hears of the contact directly and the return value stays 0. A drag that started
    // outside does not set m_dragging, so its further events inside reach the owner again.
    if (m_owner) m_owner->OnCommand(m_layoutId);
    if (!drag) {
      m_dragging = 1;
      m_lastPenX = x;
      m_lastPenY = y;
    }
    return 0;
  }
  m_offsetX += x - m_lastPenX;
  m_offsetY += y - m_lastPenY;
  m_lastPenX = x;
  m_lastPenY = y;
  MarkDirty();
  return 0;
}
