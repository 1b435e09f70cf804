/*
 * Draws the interface's buttons and turns pen and key events into results. Setup methods store
 * borrowed pictures, captions and command numbers, Draw paints from that stored state, and the
 * event handlers return a command or layout id, or 0 when nothing was triggered. Push and text
 * buttons track a pressed state and normally answer when the pen is lifted over them, while image
 * and picture buttons answer as soon as the pen goes down. Pictures, bars and pixel blocks are
 * kept as plain pointers and must stay valid while a button uses them.
 */
#include "ui/Buttons.h"

#include "core/Memory.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/Renderer.h"
#include "media/TextRenderer.h"

namespace {

// The text button's caption font and colour, and the width its caption is measured in.
constexpr int32_t kTextButtonFont = 1;
constexpr uint32_t kTextButtonColour = 0x161616;
constexpr int32_t kCaptionMeasureWidth = 100;
constexpr int32_t kCompactCaptionPadding = 26;
constexpr int32_t kCaptionPadding = 40;
constexpr uint32_t kAllEdges = 0x0F;

// Indexes into a push button's picture set. The third entry is read just when m_disabledLook is
// set, so a set without it may hold two.
enum : int32_t { kNormalPicture = 0, kPressedPicture = 1, kDisabledPicture = 2 };

// The source offset and length of a centred cut of a block side into a control side.
void CutCentre(int32_t block, int32_t control, int32_t* offset, int32_t* length) {
  // A block of 120 in a control of 100 gives offset 10 and length 100; a block of 60 gives offset
  // 0 and length 60.
  if (block <= control) {
    *offset = 0;
    *length = block;
  } else {
    *offset = (block - control) / 2;
    *length = control;
  }
}

bool InRect(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The right and bottom edges are outside: x = 10 and w = 5 cover 10 to 14.
  return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

bool IsCompactProfile(const CGame* game) {
  return game && GetProfileFamily(game->m_deviceProfile) == CProfileFamily::Small;
}

bool IsLargeProfile(const CGame* game) {
  return game && GetProfileFamily(game->m_deviceProfile) == CProfileFamily::Large;
}

// The lowest byte is passed as the first component, the same order in which a picture button keeps
// its fill colour.
uint16_t ColourTo565(uint32_t rgb) { return MakeRgb565(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The pen logic for buttons that answer on release. Sliding off cancels the press without a
// command, and sliding back with the pen down presses again. A pen lifted over a button that was
// not pressed gives 0, so a stroke that merely ends here triggers nothing.
int32_t PressReleaseOnPen(CControl* control, int32_t x, int32_t y, int32_t down, int32_t command) {
  if (!control->Contains(x, y)) {
    if (control->IsPressed()) control->Release();
    return 0;
  }
  if (down) {
    if (!control->IsPressed()) control->SetPressed(true);
    return 0;
  }
  if (!control->IsPressed()) return 0;
  // Released before the command is returned, so the button is already up when the caller acts on
  // it.
  control->Release();
  return command;
}

// ---------------------------------------------------------------------------------------
// CPushButton

CPushButton::CPushButton()
    : CControl(CControlKind::PushButton),
      m_downBar(nullptr),
      m_upBar(nullptr),
      m_pictures(nullptr),
      m_hasCaption(0),
      m_pictureLook(0),
      m_transparent(0),
      m_disabledLook(0),
      m_autoRepeat(0),
      m_command(0),
      m_hotkey(0),
      m_font(0),
      m_colour(0),
      m_secondColour(0),
      m_downColour(0),
      m_downSecondColour(0) {}

void CPushButton::SetCaptionStyle(const char* caption, int32_t command, int32_t font, uint32_t colour,
                                  uint32_t second, uint32_t downColour, uint32_t downSecond, uint16_t hotkey) {
  m_caption.Assign(caption ? caption : "");
  // Set even for an empty caption, so a later SetCaption shows its text without further setup.
  m_hasCaption = 1;
  m_command = command;
  m_font = font;
  m_colour = colour;
  m_secondColour = second;
  m_downColour = downColour;
  m_downSecondColour = downSecond;
  m_hotkey = hotkey;
  MarkDirty();
}

void CPushButton::SetBar(CPicture* const* downBar, CPicture* const* upBar, const char* caption, int32_t command,
                         int32_t font, uint32_t colour, uint32_t second, uint32_t downColour, uint32_t downSecond,
                         uint16_t hotkey) {
  m_downBar = downBar;
  m_upBar = upBar;
  // The bar look starts with the other look flags cleared, so auto-repeat, transparency or a
  // disabled look has to be set after this call.
  m_pictureLook = 0;
  m_autoRepeat = 0;
  m_transparent = 0;
  m_disabledLook = 0;
  SetCaptionStyle(caption, command, font, colour, second, downColour, downSecond, hotkey);
}

// The normal picture alone sets the button's size, and the other states are drawn at the same
// corner without scaling. m_pictures must therefore be set before this is called.
void CPushButton::TakePictureSize() {
  int32_t w, h;
  GetPictureSize(m_pictures ? m_pictures[kNormalPicture] : nullptr, &w, &h);
  m_w = static_cast<uint16_t>(w);
  m_h = static_cast<uint16_t>(h);
}

void CPushButton::SetPicturesWithCaption(CPicture* const* pictures, const char* caption, int32_t command,
                                         int32_t font, uint32_t colour, uint32_t second, uint32_t downColour,
                                         uint32_t downSecond, uint16_t hotkey) {
  m_pictures = pictures;
  m_pictureLook = 1;
  TakePictureSize();
  SetCaptionStyle(caption, command, font, colour, second, downColour, downSecond, hotkey);
}

void CPushButton::SetPictures(CPicture* const* pictures, int32_t command, uint16_t hotkey) {
  m_pictures = pictures;
  m_pictureLook = 1;
  // Turns the caption off. SetCaption changes the text but not this flag, so it does not bring a
  // caption back.
  m_hasCaption = 0;
  m_command = command;
  m_hotkey = hotkey;
  TakePictureSize();
  MarkDirty();
}

void CPushButton::SetCaption(const char* text) {
  m_caption.Assign(text ? text : "");
  MarkDirty();
}

void CPushButton::Draw() {
  if (!m_display) return;
  // Disabled and checked buttons borrow the pressed look; a disabled one gets its own picture when
  // m_disabledLook is set.
  const bool downLook = IsPressed() || !IsEnabled() || IsChecked();
  if (m_pictureLook) {
    int32_t piece = downLook ? kPressedPicture : kNormalPicture;
    if (!IsEnabled() && m_disabledLook) piece = kDisabledPicture;
    CPicture* picture = m_pictures ? m_pictures[piece] : nullptr;
    if (m_transparent) {
      m_display->DrawPictureTransparent(picture, m_x, m_y);
    } else {
      m_display->DrawPicture(picture, m_x, m_y);
    }
  } else if (m_game) {
    m_game->DrawBar3(downLook ? m_downBar : m_upBar, m_transparent != 0, m_x, m_y, m_w, m_h);
  }
  if (!m_hasCaption || !m_textRenderer) return;
  // Unlike the picture, the caption ignores the checked state: a checked button that is enabled
  // and not pressed keeps its up colours.
  const bool up = !IsPressed() && IsEnabled();
  m_textRenderer->SelectFont(m_font, up ? m_colour : m_downColour, up ? m_secondColour : m_downSecondColour);
  // With m_y = 100, a height of 30 and a line height of 14, the caption's top is 110.
  const int32_t top = m_y + (m_h - m_textRenderer->GetLineHeight()) / 2 + 2;
  const int32_t shift = IsPressed() ? 1 : 0;
  // While pressed, the left edge moves by 2 and the right edge stays, which moves the centre by 1
  // pixel to match the 1 pixel downwards.
  m_textRenderer->DrawTextCentred(m_x + 2 * shift, top + shift, m_x + m_w, top + m_h, m_caption.GetText(), false,
                                  nullptr, nullptr);
}

int32_t CPushButton::OnKey(int32_t key) {
  // A hotkey of 0 means none; without that test a key of 0 would trigger the button. The key is
  // compared by its low 16 bits.
  if (IsEnabled() && m_hotkey != 0 && static_cast<uint16_t>(key) == m_hotkey) return m_command;
  return 0;
}

// With auto-repeat the command comes at the press and again for each pen event while held, and the
// release gives 0. Without it the command comes once, at the release. A press, two held events and
// a release thus give three commands in the first case and one in the second. Leaving the button
// releases it without a command in both.
int32_t CPushButton::OnPen(int32_t x, int32_t y, int32_t down, int32_t /*drag*/) {
  if (!IsEnabled()) return 0;
  if (!Contains(x, y)) {
    if (IsPressed()) Release();
    return 0;
  }
  if (!IsPressed()) {
    if (!down) return 0;
    SetPressed(true);
    return m_autoRepeat ? m_command : 0;
  }
  if (down) return m_autoRepeat ? m_command : 0;
  Release();
  if (!m_autoRepeat) return m_command;
  // The repeating button returns no command here, so it repaints itself in its new state at once.
  Draw();
  return 0;
}

// ---------------------------------------------------------------------------------------
// CTextButton

CTextButton::CTextButton() : CControl(CControlKind::TextButton), m_downBar(nullptr), m_upBar(nullptr), m_command(0) {}

// Sets width from the caption and height from the first piece of the down bar, so the bars must be
// in place before the call. Without a text renderer the width is the padding alone.
void CTextButton::SizeToCaption(const char* caption, int32_t command, int32_t padding) {
  m_caption.Assign(caption ? caption : "");
  m_command = command;
  int32_t widest = 0;
  int32_t lines = 0;
  if (m_textRenderer) {
    // Measured in the font the caption is drawn in.
    m_textRenderer->SelectFont(kTextButtonFont, kTextButtonColour, m_game ? m_game->m_interfaceColour1 : 0);
    m_textRenderer->MeasureTextBox(m_caption.GetText(), kCaptionMeasureWidth, &widest, &lines);
  }
  // A caption measured at 60 makes a button 100 wide with the usual padding, or 86 with the
  // compact one.
  m_w = static_cast<uint16_t>(widest + padding);
  int32_t w, h;
  GetPictureSize(m_downBar ? m_downBar[0] : nullptr, &w, &h);
  m_h = static_cast<uint16_t>(h);
  // Assigns the whole flag word, so other flags set earlier are lost; change them after setup.
  m_flags = kVisible | kPlaced;
}

void CTextButton::Setup(const char* caption, int32_t command, int32_t x, int32_t y) {
  // The bars are fetched before SizeToCaption, which reads the button's height from them.
  MoveTo(x, y);
  m_downBar = m_game ? m_game->GetInterfaceSet(CInterfaceRole::CaptionBarDown) : nullptr;
  m_upBar = m_game ? m_game->GetInterfaceSet(CInterfaceRole::CaptionBarUp) : nullptr;
  SizeToCaption(caption, command, IsCompactProfile(m_game) ? kCompactCaptionPadding : kCaptionPadding);
}

void CTextButton::SetupWithBars(const char* caption, int32_t command, CPicture* const* downBar,
                                CPicture* const* upBar) {
  m_downBar = downBar;
  m_upBar = upBar;
  // Uses the wide padding in every profile and leaves the position as it was.
  SizeToCaption(caption, command, kCaptionPadding);
}

void CTextButton::Draw() {
  if (!m_game || !m_textRenderer) return;
  const bool pressed = IsPressed();
  m_game->DrawBar3(pressed ? m_downBar : m_upBar, true, m_x, m_y, m_w, m_h);
  m_textRenderer->SelectFont(kTextButtonFont, kTextButtonColour,
                             pressed ? m_game->m_interfaceColour2 : m_game->m_interfaceColour1);
  // Keeps 8 pixels free on the left and right for the ends of the bar.
  m_textRenderer->DrawTextCentred(m_x + 8, m_y + (m_h - m_textRenderer->GetLineHeight()) / 2 + 1, m_x + m_w - 8,
                                  m_y + 24, m_caption.GetText(), false, nullptr, nullptr);
}

int32_t CTextButton::OnPen(int32_t x, int32_t y, int32_t down, int32_t /*drag*/) {
  return PressReleaseOnPen(this, x, y, down, m_command);
}

// ---------------------------------------------------------------------------------------
// CImageButton

CImageButton::CImageButton()
    : CControl(CControlKind::ImageButton),
      m_picture(nullptr),
      m_fallbackPicture(nullptr),
      m_overlay1Shown(0),
      m_overlay1Picture(nullptr),
      m_overlay2Shown(0),
      m_overlay2Picture(nullptr) {}

void CImageButton::SetPicture(CPicture* picture) {
  m_picture = picture;
  MarkDirty();
}

void CImageButton::ShowOverlays(int32_t first, int32_t second) {
  m_overlay1Shown = first;
  m_overlay2Shown = second;
  MarkDirty();
}

void CImageButton::Draw() {
  if (!m_display) return;
  // The fallback is drawn alone: overlays belong to a real picture.
  if (!m_picture) {
    m_display->DrawPictureTransparent(m_fallbackPicture, m_x, m_y);
    return;
  }
  m_display->DrawPicture(m_picture, m_x, m_y);
  // One overlay at most is drawn, and the first wins when both are shown.
  if (m_overlay1Shown) {
    m_display->DrawPictureTransparent(m_overlay1Picture, m_x, m_y);
  } else if (m_overlay2Shown) {
    m_display->DrawPictureTransparent(m_overlay2Picture, m_x, m_y);
  }
}

int32_t CImageButton::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  // Answers on first contact and keeps no pressed state; a pen dragged onto the button is ignored.
  return down && !drag && Contains(x, y) ? m_layoutId : 0;
}

// ---------------------------------------------------------------------------------------
// CPictureButton

CPictureButton::CPictureButton()
    : CControl(CControlKind::PictureButton),
      m_pixels(nullptr),
      m_pixelsWidth(0),
      m_pixelsHeight(0),
      m_picture(nullptr),
      m_transparent(0),
      m_centred(0),
      m_keepAspect(0),
      m_scaled(0),
      m_placeholder(nullptr),
      m_drawX(0),
      m_drawY(0),
      m_drawW(0),
      m_drawH(0),
      m_fill(0),
      m_fillColour(),
      m_frame(0),
      m_frameSet(nullptr),
      m_frameDx(0),
      m_frameDy(0) {}

// Takes a copy of the control's position and size as the draw rectangle, which Draw and OnPen then
// use. The control must therefore be placed and m_keepAspect set before this call, and a later
// resize needs another one. Pixels set through SetPixels still take precedence in Draw until they
// are set to null.
void CPictureButton::SetPicture(CPicture* picture, bool transparent, bool centred, bool fill, uint32_t fillColour) {
  m_picture = picture;
  m_transparent = transparent;
  m_centred = centred;
  m_fill = fill;
  m_fillColour[0] = static_cast<uint8_t>(fillColour);
  m_fillColour[1] = static_cast<uint8_t>(fillColour >> 8);
  m_fillColour[2] = static_cast<uint8_t>(fillColour >> 16);
  int32_t pw, ph;
  GetPictureSize(picture, &pw, &ph);
  m_drawX = m_x;
  m_drawY = m_y;
  m_drawW = m_w;
  m_drawH = m_h;
  // Any difference from the control's size, smaller or larger, counts as scaled.
  m_scaled = pw == m_w && ph == m_h ? 0 : 1;
  if (m_scaled && m_keepAspect) {
    // The width stays the control's and just the height is taken from the ratio: a 200 x 100
    // picture in a control 100 wide is drawn 50 high.
    RescaleRatio(&pw, &ph, m_w);
    m_drawH = ph;
  }
  MarkDirty();
}

void CPictureButton::SetPixels(const uint16_t* pixels, int32_t w, int32_t h) {
  // The block is not copied. Draw reads it each time, so it must outlive its use here.
  m_pixels = pixels;
  m_pixelsWidth = w;
  m_pixelsHeight = h;
  m_drawX = m_x;
  m_drawY = m_y;
  m_drawW = m_w;
  m_drawH = m_h;
  MarkDirty();
}

// The offsets tell how far the frame reaches beyond the picture on each side.
void CPictureButton::SetFrame(CPicture* const* frameSet, int32_t dx, int32_t dy) {
  m_frame = 1;
  m_frameSet = frameSet;
  m_frameDx = dx;
  m_frameDy = dy;
  MarkDirty();
}

uint16_t CPictureButton::Fill565() const { return MakeRgb565(m_fillColour[0], m_fillColour[1], m_fillColour[2]); }

void CPictureButton::DrawPixels() {
  m_drawX = m_x;
  m_drawY = m_y;
  // Clears the whole control first, because a smaller block is copied to the top left corner and
  // leaves the rest uncovered.
  m_display->FillRect(m_x, m_y, m_w, m_h, Fill565());
  // Each side is cut to its centre on its own: a block wider but lower than the control
  // keeps its whole height.
  int32_t sx, sy, w, h;
  CutCentre(m_pixelsWidth, m_w, &sx, &w);
  CutCentre(m_pixelsHeight, m_h, &sy, &h);
  if (m_display->m_renderer) {
    m_display->m_renderer->CopyPixels16(m_x, m_y, m_pixels, m_pixelsWidth, m_pixelsHeight, sx, sy, w, h);
  }
}

void CPictureButton::DrawPlaceholder() {
  if (m_fill) m_display->FillRect(m_x, m_y, m_w, m_h, Fill565());
  CPicture* placeholder = m_placeholder;
  if (!placeholder && m_game) placeholder = m_game->GetInterfacePicture(CInterfaceRole::DefaultPlaceholder);
  int32_t pw, ph;
  GetPictureSize(placeholder, &pw, &ph);
  // A placeholder larger than the control gets a negative offset and overlaps both sides evenly:
  // 60 in 40 starts 10 pixels before the left edge.
  m_display->DrawPictureTransparent(placeholder, m_x + (m_w - pw) / 2, m_y + (m_h - ph) / 2);
}

void CPictureButton::Draw() {
  if (!m_display) return;
  // Pixels win over a picture, and a picture over the placeholder. The first and last of these
  // return early and so get no frame.
  if (m_pixels) {
    DrawPixels();
    return;
  }
  if (!m_picture) {
    DrawPlaceholder();
    return;
  }
  if (m_transparent) {
    // A transparent picture is never scaled.
    if (!m_scaled) m_display->DrawPictureTransparent(m_picture, m_drawX, m_drawY);
  } else {
    if (m_fill) m_display->FillRect(m_x, m_y, m_w, m_h, Fill565());
    if (m_scaled) {
      m_display->DrawPictureScaled(m_picture, m_drawX, m_drawY, m_drawW, m_drawH);
    } else {
      m_display->DrawPicture(m_picture, m_drawX, m_drawY);
    }
  }
  if (m_frame && m_game) {
    // The frame grows on both sides: a picture 100 wide with an offset of 4 gets a frame 108 wide
    // that starts 4 pixels further left.
    m_game->DrawFrame(m_frameSet, true, m_drawX - m_frameDx, m_drawY - m_frameDy, m_drawW + 2 * m_frameDx,
                      m_drawH + 2 * m_frameDy, kAllEdges, 0);
  }
}

int32_t CPictureButton::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  // Tests the drawn rectangle, not the control's, so the strip left empty by a kept ratio does not
  // respond. That rectangle is empty until SetPicture or SetPixels has been called, and until then
  // no pen event hits.
  return down && !drag && InRect(x, y, m_drawX, m_drawY, m_drawW, m_drawH) ? m_layoutId : 0;
}
