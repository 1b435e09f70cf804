/*
 * Draws two kinds of picture control inside a screen. The portrait control turns a name into a
 * picture in steps that end in SetPicture, and its Draw compares the stored picture size with the
 * control's to choose between shrinking, enlarging and plain drawing. The animation control is
 * given either an array of pictures or a building. Its ticks advance a frame index against a
 * stored time and paint directly, while Draw repaints the control when the screen asks for it.
 */
#include "ui/Portraits.h"

#include "core/Clock.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "world/BuildingList.h"

namespace {

constexpr int32_t kScaleOne = 10000;

}  // namespace

CPortraitControl::CPortraitControl()
    : CControl(CControlKind::Portrait),
      m_picture(nullptr),
      m_pictureWidth(0),
      m_pictureHeight(0),
      m_background{0, 0, 0},
      m_overlay(nullptr),
      m_overlayPalette(nullptr),
      m_overlayTransparent(0) {}

// A face wins over a monster of the same name, because the monster catalogue is asked only after
// the face search fails. With no game, no name or no match, null is passed on and only the
// background shows.
void CPortraitControl::SetByName(const char* name, uint32_t backgroundColour) {
  const char* pictureName = nullptr;
  if (m_game && name) {
    if (const CFace* face = m_game->m_faceList.FindFace(name)) {
      pictureName = face->GetName();
    } else if (const CMonsterGraphics* graphics = m_game->m_monsterCatalogue.FindGraphics(name)) {
      pictureName = graphics->GetHeadPictureName();
    }
  }
  SetPictureName(pictureName, backgroundColour);
}

void CPortraitControl::SetPictureName(const char* name, uint32_t backgroundColour) {
  SetPicture(m_game && name ? m_game->m_pictureStore.FindPicture(name) : nullptr, backgroundColour);
}

void CPortraitControl::SetPicture(CPicture* picture, uint32_t backgroundColour) {
  m_picture = picture;
  m_pictureWidth = picture ? picture->GetWidth() : 0;
  m_pictureHeight = picture ? picture->GetHeight() : 0;
  UnpackRgb(backgroundColour, m_background);
  // A new picture starts without an overlay, so SetOverlay has to be called after the picture is
  // set, not before.
  m_overlay = nullptr;
  m_overlayPalette = nullptr;
  MarkDirty();
}

void CPortraitControl::SetOverlay(bool transparent, int32_t which) {
  m_overlay = m_game ? m_game->GetInterfacePicture(CInterfaceRole::PortraitOverlays, which == 1 ? 1 : 0) : nullptr;
  m_overlayPalette = nullptr;
  m_overlayTransparent = transparent ? 1 : 0;
  MarkDirty();
}

void CPortraitControl::ClearOverlay() {
  m_overlay = nullptr;
  m_overlayPalette = nullptr;
  MarkDirty();
}

// sx and sy give the corner inside the overlay from which a part of the control's size is drawn.
// The transparent form ignores them and draws at the control's own corner.
void CPortraitControl::DrawOverlay(int32_t sx, int32_t sy) {
  if (!m_overlay) return;
  if (m_overlayTransparent) {
    m_display->DrawPictureTransparent(m_overlay, m_x, m_y);
  } else {
    m_display->DrawPicturePartTransparentWithPalette(m_overlay, m_overlayPalette, m_x, m_y, sx, sy, m_w, m_h);
  }
}

void CPortraitControl::Draw() {
  if (!m_display) return;
  m_display->FillRect(m_x, m_y, m_w, m_h, ColourTo565(PackRgb(m_background)));
  if (!m_picture) return;
  // Too large on one axis is enough to shrink, even when the other axis is too small, because this
  // test comes first.
  if (m_pictureWidth > m_w || m_pictureHeight > m_h) {
    // The shrinking reads a whole face; any other size is scaled to the same square.
    if (m_pictureWidth == kFaceSize && m_pictureHeight == kFaceSize) {
      m_display->DrawPortrait40(m_picture, nullptr, m_x, m_y);
    } else {
      m_display->DrawPictureScaled(m_picture, m_x, m_y, kShrunkSize, kShrunkSize);
    }
    // The middle of the overlay is used: one 50 wide on a control 40 wide starts at (50 - 40) / 2
    // = 5, leaving out 5 columns on either side.
    if (m_overlay) DrawOverlay((m_overlay->GetWidth() - m_w) / 2, (m_overlay->GetHeight() - m_h) / 2);
    return;
  }
  if (m_pictureWidth < m_w || m_pictureHeight < m_h) {
    m_display->DrawPictureScaled(m_picture, m_x, m_y, m_w, m_h);
    return;
  }
  m_display->DrawPicture(m_picture, m_x, m_y);
  DrawOverlay(0, 0);
}

// A release inside the control counts as its click, and the layout id is the command handed back
// to the screen. An overlay turns clicks off.
int32_t CPortraitControl::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (m_overlay) return 0;
  if (down || drag || !Contains(x, y)) return 0;
  return m_layoutId;
}

CAnimationControl::CAnimationControl()
    : CControl(CControlKind::Animation),
      m_mode(kSequence),
      m_building(nullptr),
      m_base(nullptr),
      m_frame(0),
      m_scale(0),
      m_baseWidth(0),
      m_baseHeight(0),
      m_lastStep(0),
      m_pictures(nullptr),
      m_pictureCount(0),
      m_delay(0) {}

void CAnimationControl::SetAnimation(const CBuilding* building) {
  m_mode = kBuilding;
  m_building = building;
  const CBuildingFrame* first = building && building->GetFrameCount() > 0 ? building->GetFrame(0) : nullptr;
  m_base = m_game && first && first->m_pictureName ? m_game->m_pictureStore.FindPicture(first->m_pictureName) : nullptr;
  m_baseWidth = m_base ? m_base->GetWidth() : 0;
  m_baseHeight = m_base ? m_base->GetHeight() : 0;
  // A difference on either axis switches scaling on. CanStep below reads the base and its sizes
  // through HasBase, so they have to be stored by now.
  m_scale = m_baseWidth != m_w || m_baseHeight != m_h ? 1 : 0;
  // A building of the base alone has no frame 1 to start on.
  m_frame = CanStep() ? 1 : 0;
  m_lastStep = GetTickCountMs();
  MarkDirty();
}

void CAnimationControl::SetFrames(CPicture* const* pictures, int32_t count, uint32_t delayMs) {
  m_mode = kSequence;
  m_pictures = pictures;
  m_pictureCount = pictures && count > 0 ? count : 0;
  m_delay = delayMs;
  const CPicture* first = m_pictureCount > 0 ? pictures[0] : nullptr;
  m_scale = first && (first->GetWidth() != m_w || first->GetHeight() != m_h) ? 1 : 0;
  m_frame = 0;
  m_lastStep = GetTickCountMs();
  MarkDirty();
}

bool CAnimationControl::HasBase() const {
  return m_building && m_base && m_baseWidth > 0 && m_baseHeight > 0;
}

bool CAnimationControl::CanStep() const { return HasBase() && m_building->GetFrameCount() >= 2; }

void CAnimationControl::DrawBlack() { m_display->FillRect(m_x, m_y, m_w, m_h, 0); }

void CAnimationControl::DrawSequencePicture() {
  const CPicture* picture = m_frame >= 0 && m_frame < m_pictureCount ? m_pictures[m_frame] : nullptr;
  if (!picture) {
    DrawBlack();
  } else if (m_scale) {
    m_display->DrawPictureScaled(picture, m_x, m_y, m_w, m_h);
  } else {
    m_display->DrawPicture(picture, m_x, m_y);
  }
}

void CAnimationControl::DrawBuildingFrame(int32_t frame) {
  if (m_scale) {
    m_display->DrawPictureScaled(m_base, m_x, m_y, m_w, m_h);
  } else {
    m_display->DrawPicture(m_base, m_x, m_y);
  }
  if (frame <= 0 || frame >= m_building->GetFrameCount()) return;
  const CBuildingFrame* overlay = m_building->GetFrame(frame);
  const CPicture* picture =
      overlay && overlay->m_pictureName ? m_game->m_pictureStore.FindPicture(overlay->m_pictureName) : nullptr;
  if (!picture) return;
  const int32_t fx = static_cast<int16_t>(overlay->m_x);
  const int32_t fy = static_cast<int16_t>(overlay->m_y);
  if (!m_scale) {
    m_display->DrawPicture(picture, m_x + fx, m_y + fy);
    return;
  }
  // Factors are in ten-thousandths: a control 50 wide with a base 100 wide gives 50 * 10000 / 100
  // = 5000, so an offset of 30 becomes 15 and a width of 20 becomes 10. HasBase has ruled out a
  // zero divisor.
  const int32_t sx = m_w * kScaleOne / m_baseWidth;
  const int32_t sy = m_h * kScaleOne / m_baseHeight;
  m_display->DrawPictureScaled(picture, m_x + sx * fx / kScaleOne, m_y + sy * fy / kScaleOne,
                               sx * picture->GetWidth() / kScaleOne, sy * picture->GetHeight() / kScaleOne);
}

int32_t CAnimationControl::OnTick(int32_t /*arg*/) {
  if (!m_display) return 0;
  const uint32_t now = GetTickCountMs();
  if (m_mode == kSequence) {
    if (m_pictureCount == 0 || ElapsedMs(now, m_lastStep) < m_delay) return 0;
    m_frame = m_frame + 1 >= m_pictureCount ? 0 : m_frame + 1;
    DrawSequencePicture();
    m_lastStep = now;
    return 0;
  }
  if (!CanStep()) return 0;
  const CBuildingFrame* current = m_building->GetFrame(m_frame);
  const uint32_t delay = current ? current->m_delay * 10u : 0;
  if (ElapsedMs(now, m_lastStep) < delay) return 0;
  // The cycle returns to 1, as frame 0 is the base beneath the overlays: with four frames it runs
  // 1, 2, 3, 1.
  m_frame = m_frame + 1 >= m_building->GetFrameCount() ? 1 : m_frame + 1;
  DrawBuildingFrame(m_frame);
  // Timing restarts from now and not from when the step was due, so a late tick advances one frame
  // and skips none.
  m_lastStep = now;
  return 0;
}

void CAnimationControl::Draw() {
  if (!m_display) return;
  if (m_mode == kSequence && m_pictureCount > 0 && m_pictures[0]) {
    DrawSequencePicture();
  } else if (m_mode == kBuilding && HasBase()) {
    // A building with only a base also comes here: frame 1 is then out of range and the base alone
    // is drawn.
    DrawBuildingFrame(1);
  } else {
    DrawBlack();
  }
}
