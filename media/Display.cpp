/*
 * Owns a 16-bit back buffer and its renderer, and turns drawing calls into blits. A picture call
 * resolves the picture and an optional palette into a CTextureRef for m_renderer; without a
 * renderer or a usable reference it draws nothing. The game's view record is shared state:
 * CDisplay writes its surface and view fields, and the renderer is given the same record.
 * CDeviceDisplay draws into a platform surface: after SetGame and Init, a frame is LockBackBuffer,
 * the drawing calls, then Present.
 */
#include "media/Display.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "game/Game.h"
#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "media/RenderFill.h"
#include "media/Renderer.h"
#include "platform/Dialog.h"
#include "platform/DisplayKit.h"

namespace {

constexpr int32_t kKitOrientation = 0;
constexpr int32_t kKitSwapDiscard = 1;
constexpr uint32_t kSwapShow = 0;

}  // namespace

CDisplay::CDisplay()
    : m_game(nullptr),
      m_renderer(nullptr),
      m_backBuffer(nullptr),
      m_backBufferSize(0),
      m_width(0),
      m_height(0),
      m_startMode(0),
      m_ownBuffer(nullptr) {}

// m_backBuffer is not freed here, because after SetBackBuffer it can point at memory the display
// does not own; m_ownBuffer still names the block to release.
CDisplay::~CDisplay() {
  delete m_renderer;
  delete[] m_ownBuffer;
}

ViewRecord* CDisplay::GetViewRecord() const { return m_game ? &m_game->m_viewRecord : nullptr; }

bool CDisplay::CreateBackBuffer() {
  // Widening one factor first forms the product in size_t; two uint16_t values would multiply as
  // int, which 65535 x 65535 overflows. At 480 x 320 this gives 153600 pixels, or 307200 bytes.
  const size_t pixels = size_t{m_width} * m_height;
  if (pixels == 0) return false;
  uint16_t* buffer = new (std::nothrow) uint16_t[pixels]();
  CRenderer* renderer = buffer ? new (std::nothrow) CRenderer : nullptr;
  // A null renderer stands for either failed allocation. Both new objects exist before the old
  // pair is deleted, so a failure leaves the previous buffer and renderer in use.
  if (!renderer) {
    delete[] buffer;
    return false;
  }
  delete m_renderer;
  delete[] m_ownBuffer;
  m_ownBuffer = buffer;
  m_backBuffer = buffer;
  m_backBufferSize = static_cast<int32_t>(pixels * 2);
  m_renderer = renderer;
  // Has to follow the assignments above: the view record could otherwise keep pointing at the
  // block just freed, and the new renderer would have no record.
  ResetClip();
  return true;
}

void CDisplay::ResetClip() {
  ViewRecord* view = GetViewRecord();
  if (!view) return;
  view->surfacePixels = m_backBuffer;
  view->surfaceWidth = m_width;
  view->surfaceHeight = m_height;
  view->surfacePitch = m_width;
  view->surfaceOrientation = 0;
  // The view is as wide as the screen here; ResetViewLayout narrows it to 380, so it has to run
  // after this.
  view->viewWidth = kScreenWidth;
  if (!m_renderer) return;
  // The record is filled and attached before SetupCamera, which derives the camera from it. m_game
  // cannot be null here, since a view record was found.
  m_renderer->SetViewRecord(view);
  // The rain is placed by the game's own generator.
  m_renderer->SetRandom(m_game->m_random);
  m_renderer->SetupCamera();
}

// Takes no ownership, and the size fields stay as they are, so the new buffer must have the same
// width, height and row length as the old.
void CDisplay::SetBackBuffer(uint16_t* pixels) {
  // An unchanged pointer, as when the same surface is locked again, needs no new camera setup.
  if (pixels == m_backBuffer) return;
  m_backBuffer = pixels;
  ViewRecord* view = GetViewRecord();
  if (view) view->surfacePixels = pixels;
  if (m_renderer) m_renderer->SetupCamera();
}

void CDisplay::ResetViewLayout() {
  ViewRecord* view = GetViewRecord();
  if (!view) return;
  view->viewX = 0;
  view->viewY = 0;
  view->viewWidth = kViewWidth;
  view->viewHeight = kViewHeight;
  view->surfaceWidth = kScreenWidth;
  view->surfaceHeight = kScreenHeight;
}

void CDisplay::FillScreen(uint16_t colour) { FillRect(0, 0, m_width, m_height, colour); }

void CDisplay::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
  if (m_renderer) m_renderer->FillRect(x, y, w, h, colour);
}

// The bars overlap at the corners but share one colour. With x = 10, w = 100 and t = 2 the right
// bar covers columns 108 and 109, the last two inside the frame.
void CDisplay::DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, uint16_t colour) {
  FillRect(x, y, w, t, colour);
  FillRect(x, y, t, h, colour);
  FillRect(x, y + h - t, w, t, colour);
  FillRect(x + w - t, y, t, h, colour);
}

void CDisplay::DrawGlyphRun(const CGlyphRun& run) {
  if (m_renderer) m_renderer->DrawGlyphRun(run);
}

void CDisplay::DrawPicture(const CPicture* picture, int32_t x, int32_t y) {
  DrawPictureWithPalette(picture, nullptr, x, y);
}

void CDisplay::DrawPictureWithPalette(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, palette)) return;
  m_renderer->BlitOpaque(x, y, d.pixels, d.colours, d.width, d.height, d.encoding, 0, 0, d.width, d.height);
}

void CDisplay::DrawPicturePart(const CPicture* picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                               int32_t h) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, nullptr)) return;
  m_renderer->BlitOpaque(x, y, d.pixels, d.colours, d.width, d.height, d.encoding, sx, sy, w, h);
}

// The shared transparent path takes an explicit part, so the picture's size is looked up first and
// the whole picture becomes the part (0, 0, w, h).
void CDisplay::DrawPictureTransparent(const CPicture* picture, int32_t x, int32_t y) {
  int32_t w, h;
  GetPictureSize(picture, &w, &h);
  DrawPicturePartTransparentWithPalette(picture, nullptr, x, y, 0, 0, w, h);
}

void CDisplay::DrawPicturePartTransparent(const CPicture* picture, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                          int32_t w, int32_t h) {
  DrawPicturePartTransparentWithPalette(picture, nullptr, x, y, sx, sy, w, h);
}

void CDisplay::DrawPicturePartTransparentWithPalette(const CPicture* picture, const CPalette* palette, int32_t x,
                                                     int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, palette)) return;
  m_renderer->BlitTransparent(x, y, d.pixels, d.colours, d.width, d.height, d.encoding, sx, sy, w, h);
}

void CDisplay::DrawPictureMirrored(const CPicture* picture, int32_t x, int32_t y) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, nullptr)) return;
  m_renderer->BlitMirrored(x, y, d.pixels, d.colours, d.width, d.height, d.encoding, 0, 0, d.width, d.height);
}

void CDisplay::DrawPictureScaled(const CPicture* picture, int32_t x, int32_t y, int32_t w, int32_t h) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, nullptr)) return;
  m_renderer->BlitScaled(x, y, d.pixels, d.colours, d.width, d.height, d.encoding, 0, 0, d.width, d.height, w, h);
}

// The blitter gets the angle as 16.16 degrees: 725 is cut to 5 and passed as 327680. The remainder
// keeps its sign, so -450 is passed as -90 degrees.
void CDisplay::DrawPictureRotated(const CPicture* picture, int32_t x, int32_t y, int32_t degrees) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, nullptr)) return;
  // Whole turns are left out first, so that the angle stays within 32 bits.
  m_renderer->BlitRotated(x, y, d.pixels, d.colours, d.width, d.height, d.encoding, (degrees % 360) * 65536);
}

void CDisplay::TilePicture(int32_t x, int32_t y, int32_t w, int32_t h, const CPicture* picture) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, nullptr)) return;
  m_renderer->TileOpaque(x, y, d.pixels, d.colours, d.width, d.height, d.encoding, w, h);
}

void CDisplay::TilePictureTransparent(int32_t x, int32_t y, int32_t w, int32_t h, const CPicture* picture) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, nullptr)) return;
  m_renderer->TileTransparent(x, y, d.pixels, d.colours, d.width, d.height, d.encoding, w, h);
}

void CDisplay::DrawPortrait20(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, palette)) return;
  m_renderer->ShrinkPortrait20(x, y, d.pixels, d.colours, d.width, d.height, d.encoding);
}

void CDisplay::DrawPortrait30(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, palette)) return;
  m_renderer->ShrinkPortrait30(x, y, d.pixels, d.colours, d.width, d.height, d.encoding);
}

void CDisplay::DrawPortrait40(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y) {
  CTextureRef d;
  if (!m_renderer || !MakeTextureRef(&d, picture, palette)) return;
  m_renderer->ShrinkPortrait40(x, y, d.pixels, d.colours, d.width, d.height, d.encoding);
}

bool CreateWhiteDib24(int32_t width, int32_t height, CBitmap* bitmap, uint8_t** bits) {
  if (!bitmap->CreateDib24(width, height)) return false;
  // Pitch times height covers any padding at the row ends as well as the pixels, so no byte is
  // left unset.
  std::fill_n(bitmap->GetBits(), static_cast<size_t>(bitmap->GetPitch()) * static_cast<size_t>(height), uint8_t{0xFF});
  if (bits) *bits = bitmap->GetBits();
  return true;
}

bool CDisplay::MakeDibFromRgba(const CColour4* pixels, int32_t width, int32_t height, CBitmap* bitmap,
                               uint8_t** bits) {
  if (!pixels || !CreateWhiteDib24(width, height, bitmap, bits)) return false;
  // Rows are stepped by the pitch, since a bitmap row can be longer than 3 * width bytes; bytes
  // past the pixels stay 0xFF from CreateWhiteDib24. With height 3, source row 0 goes to stored
  // row 2.
  const size_t pitch = static_cast<size_t>(bitmap->GetPitch());
  for (int32_t y = 0; y < height; ++y) {
    // The bottom row is stored first.
    uint8_t* row = bitmap->GetBits() + static_cast<size_t>(height - 1 - y) * pitch;
    const CColour4* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      row[3 * x] = source[x].b;
      row[3 * x + 1] = source[x].g;
      row[3 * x + 2] = source[x].r;
    }
  }
  return true;
}

CDeviceDisplay::CDeviceDisplay() : m_kitDisplay(nullptr), m_window(nullptr) {}

CDeviceDisplay::~CDeviceDisplay() {
  PlatformDestroyDisplay(m_kitDisplay);
  m_kitDisplay = nullptr;
}

// The game has to be set first: without a view record ResetClip and ResetViewLayout return at
// once, and the renderer is given no record to draw by.
bool CDeviceDisplay::Init(CWnd* window) {
  m_width = kScreenWidth;
  m_height = kScreenHeight;
  m_backBufferSize = kScreenWidth * kScreenHeight * 2;
  m_window = window;
  OpenKitDisplay();
  if (!CreateBackBuffer()) return false;
  ResetViewLayout();
  return true;
}

void CDeviceDisplay::OpenKitDisplay() {
  // The old kit display goes before the new one is made, so this object never holds two on its
  // window.
  PlatformDestroyDisplay(m_kitDisplay);
  m_kitDisplay = PlatformCreateDisplay(m_window, kViewWidth, kViewHeight, kKitOrientation, kKitSwapDiscard);
}

bool CDeviceDisplay::LockBackBuffer() {
  if (!m_kitDisplay || !m_kitDisplay->BeginFrame()) return false;
  const PlatformDisplaySurface surface = m_kitDisplay->GetBackBuffer();
  // The back buffer is read as 480 pixels a row over the whole screen.
  if (!surface.pixels || surface.width < kScreenWidth || surface.height < kScreenHeight ||
      surface.pitch != kScreenWidth) {
    return false;
  }
  SetBackBuffer(surface.pixels);
  return true;
}

bool CDeviceDisplay::Present() { return m_kitDisplay && m_kitDisplay->Swap(kSwapShow); }
