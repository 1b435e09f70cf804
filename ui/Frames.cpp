/*
 * Draws three plain controls: an edge frame, a panel and a flat colour box. Their setters store
 * what to show and mark the control dirty, and Draw reads the stored fields later. The frame and
 * panel draw nothing until a frame set or tile is given.
 */
#include "ui/Frames.h"

#include "game/Game.h"
#include "media/Display.h"
#include "ui/Buttons.h"

CFrameControl::CFrameControl()
    : CControl(CControlKind::Frame),
      m_frameSet(nullptr),
      m_fill(0),
      m_transparent(0),
      m_fillColour(0),
      m_edgeMask(kAllEdges) {}

void CFrameControl::SetFrame(CPicture* const* frameSet, bool fill, uint32_t fillColour, uint32_t edgeMask) {
  m_frameSet = frameSet;
  m_fill = fill ? 1 : 0;
  m_fillColour = fillColour;
  m_edgeMask = edgeMask;
  MarkDirty();
}

void CFrameControl::Draw() {
  // The fill travels as one more bit of the edge mask: edges 15 with a fill go out as 0x8F.
  if (!m_game || !m_frameSet) return;
  m_game->DrawFrame(m_frameSet, m_transparent != 0, m_x, m_y, m_w, m_h, m_edgeMask | (m_fill ? uint32_t{kFill} : 0u),
                    m_fillColour);
}

CPanelControl::CPanelControl()
    : CControl(CControlKind::Panel), m_frameSet(nullptr), m_transparent(0), m_tileMode(0), m_tile(nullptr) {}

void CPanelControl::SetFrameSet(CPicture* const* frameSet) {
  m_frameSet = frameSet;
  m_tile = nullptr;
  MarkDirty();
}

void CPanelControl::SetTile(CPicture* picture) {
  m_tile = picture;
  m_frameSet = nullptr;
  MarkDirty();
}

void CPanelControl::Draw() {
  if (!m_game) return;
  // The setters leave m_tileMode alone, so it must be set to match: in tile mode a frame set alone
  // paints nothing.
  if (!m_tileMode) {
    if (m_frameSet) m_game->DrawFrame9(m_frameSet, m_transparent != 0, m_x, m_y, m_w, m_h);
    return;
  }
  if (!m_display || !m_tile) return;
  if (m_transparent) {
    m_display->TilePictureTransparent(m_x, m_y, m_w, m_h, m_tile);
  } else {
    m_display->TilePicture(m_x, m_y, m_w, m_h, m_tile);
  }
}

CColorBox::CColorBox() : CControl(CControlKind::ColorBox), m_colour{0, 0, 0} {}

void CColorBox::SetColour(uint32_t rgb) {
  UnpackRgb(rgb, m_colour);
  MarkDirty();
}

uint32_t CColorBox::GetColour() const { return PackRgb(m_colour); }

void CColorBox::Draw() {
  if (m_display) m_display->FillRect(m_x, m_y, m_w, m_h, ColourTo565(GetColour()));
}

int32_t CColorBox::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (!down || drag) return 0;
  // From one pixel left of the box to its last column.
  if (x < m_x - 1 || x > m_x + m_w - 1 || y < m_y || y >= m_y + m_h) return 0;
  return m_layoutId;
}
