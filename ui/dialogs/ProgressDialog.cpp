/*
 * Draws a line of text and a filling bar in the middle of work that keeps the thread busy. Open
 * lays out artwork, label, frame and bar; SetProgress then sets the number of steps and empties
 * the bar, and each Step fills it by one part. The bar marks itself dirty when its value changes,
 * while a new text invalidates the whole dialog.
 */
#include "ui/dialogs/ProgressDialog.h"

#include <algorithm>

#include "game/Game.h"
#include "media/Display.h"
#include "media/TextRenderer.h"

namespace {

// The artwork around the bar: layout item and whether it is drawn transparently.
struct ArtworkRow {
  uint16_t item;
  bool transparent;
};
// The row number also picks the picture from ProgressArtwork, so the rows cannot be reordered on
// their own.
constexpr ArtworkRow kArtwork[CProgressDialog::kArtworkCount] = {{10, false}, {13, false}, {14, false}, {11, true}};

constexpr uint16_t kTextItem = 12;
constexpr uint32_t kFilledColour = 0x64C8C8;
constexpr int32_t kBarInset = 4;

}  // namespace

CProgressBar::CProgressBar()
    : CControl(CControlKind::ProgressBar), m_remaining{0, 0, 0}, m_filled{0, 0, 0}, m_maximum(1), m_value(0) {}

void CProgressBar::SetColours(uint32_t remainingRgb, uint32_t filledRgb) {
  UnpackRgb(remainingRgb, m_remaining);
  UnpackRgb(filledRgb, m_filled);
  m_maximum = 1;
  m_value = 0;
}

void CProgressBar::SetRange(int32_t maximum) {
  // Drawing divides by the maximum.
  m_maximum = std::max(maximum, 1);
  m_value = 0;
  MarkDirty();
}

void CProgressBar::Step() {
  // Steps past the maximum leave the bar full, so the filled part cannot grow wider than the
  // control.
  m_value = std::min(m_value + 1, m_maximum);
  MarkDirty();
}

void CProgressBar::Draw() {
  if (!m_display) return;
  // Multiplied in 64 bits and before dividing: a width of 200 at 3 of 8 gives 600 / 8 = 75. The
  // second rectangle takes the other 125, so the two meet without a gap.
  const int32_t filled = static_cast<int32_t>(static_cast<int64_t>(m_w) * m_value / m_maximum);
  m_display->FillRect(m_x, m_y, filled, m_h, ColourTo565(PackRgb(m_filled)));
  m_display->FillRect(m_x + filled, m_y, m_w - filled, m_h, ColourTo565(PackRgb(m_remaining)));
}

CProgressDialog::CProgressDialog() = default;

void CProgressDialog::Open() {
  ClearControls();
  SetLayout(kLayout);
  SetBackgroundColour(0);
  for (int32_t i = 0; i < kArtworkCount; ++i) {
    CPictureButton& art = m_artwork[i];
    PlaceControl(&art, kArtwork[i].item);
    art.SetPicture(m_game ? m_game->GetInterfacePicture(CInterfaceRole::ProgressArtwork, i) : nullptr,
                   kArtwork[i].transparent, false, !kArtwork[i].transparent, 0);
    art.m_keepAspect = 0;
  }

  PlaceControl(&m_label, kTextItem);
  // Copied now because SetBounds below replaces the label's bounds, while the frame is still
  // placed from the original area.
  const int32_t ix = m_label.m_x, iy = m_label.m_y, iw = m_label.m_w, ih = m_label.m_h;
  int32_t lh = 0;
  if (m_textRenderer) {
    m_textRenderer->SelectFont(1, 0xFFFF, 0);
    lh = m_textRenderer->GetLineHeight();
  }
  m_label.SetBounds(ix, iy + ih / 2, iw, lh + 1);
  m_label.SetTextAndStyle("", CTextLabel::kCentre | CTextLabel::kMiddle, 2, 0xFFFF, 0);
  m_label.m_outline = 1;

  PlaceControl(&m_frame, kTextItem);
  // Five line heights wide and centred: with iw 200 and lh 16 the frame is 80 wide and starts at
  // ix + 60. The bar, placed from the frame's bounds, then measures 72 by 8 inside the inset.
  m_frame.SetBounds(ix + (iw - 5 * lh) / 2, iy + lh + ih / 2 + 10, 5 * lh, lh);
  m_frame.SetFrame(m_game ? m_game->GetInterfaceSet(CInterfaceRole::DialogFrame) : nullptr, false, 0,
                   CFrameControl::kAllEdges);

  PlaceControl(&m_bar, kTextItem);
  m_bar.SetBounds(m_frame.m_x + kBarInset, m_frame.m_y + kBarInset, m_frame.m_w - 2 * kBarInset,
                  m_frame.m_h - 2 * kBarInset);
  m_bar.SetColours(0, kFilledColour);
  Invalidate();
}

void CProgressDialog::SetText(const char* text) {
  m_label.SetText(text);
  Invalidate();
  Draw();
}

// The display's present after drawing does nothing in this system.
void CProgressDialog::SetProgress(int32_t steps) {
  m_bar.SetRange(steps);
  Draw();
}

void CProgressDialog::Step() {
  m_bar.Step();
  Draw();
}
