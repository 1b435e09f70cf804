#pragma once

#include <cstdint>

class CBitmap;
class CGame;
class CPalette;
class CPicture;
class CRenderer;
class CWnd;
class PlatformDisplay;
struct CColour4;
struct CGlyphRun;
struct ViewRecord;

// The engine's one door for 2-D drawing: the 16-bit back buffer, the renderer that
// draws into it, and flat drawing operations that the renderer's blitter carries out.
// Pictures are drawn from their records; a picture without one, a BIT picture or a
// record that does not hold what its head says draws nothing. Every operation is cut
// to the screen. Before the back buffer exists nothing is drawn.
class CDisplay {
 public:
  static constexpr uint16_t kScreenWidth = 480;
  static constexpr uint16_t kScreenHeight = 320;
  // The first-person view: the left part of the screen.
  static constexpr int32_t kViewWidth = 380;
  static constexpr int32_t kViewHeight = 320;

  CDisplay();
  virtual ~CDisplay();
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  // Kept for the settings screen; the display itself does not use it.
  void SetStartMode(int32_t mode) { m_startMode = mode; }
  int32_t GetStartMode() const { return m_startMode; }

  // Width x height pixels and the renderer, then ResetClip; the width and height are set
  // before. False when memory runs out: the display then draws nothing.
  bool CreateBackBuffer();
  // The view record's surface becomes the whole back buffer, unturned; the renderer
  // reads that view record and derives its camera and surfaces again.
  void ResetClip();
  // A different pointer becomes the back buffer and the view record's surface.
  void SetBackBuffer(uint16_t* pixels);
  // The 3-D view at the left of the screen, 380 x 320, on a 480 x 320 surface; the
  // camera follows at the next frame.
  void ResetViewLayout();
  // The view record the display writes: the game view's, held by the game context.
  ViewRecord* GetViewRecord() const;

  void FillScreen(uint16_t colour);
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour);
  // An outline of thickness t: top, left, bottom and right bars.
  void DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, uint16_t colour);
  void DrawGlyphRun(const CGlyphRun& run);
  void DrawPicture(const CPicture* picture, int32_t x, int32_t y);
  // The palette's colours in place of the picture's own; null keeps its own.
  void DrawPictureWithPalette(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y);
  // The w x h part whose top-left pixel is (sx, sy).
  void DrawPicturePart(const CPicture* picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h);
  // Transparent pixels (colour 0xFFFF, VQ code 0) are left out.
  void DrawPictureTransparent(const CPicture* picture, int32_t x, int32_t y);
  void DrawPicturePartTransparent(const CPicture* picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                                  int32_t h);
  void DrawPicturePartTransparentWithPalette(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y,
                                             int32_t sx, int32_t sy, int32_t w, int32_t h);
  // Transparent, mirrored left to right.
  void DrawPictureMirrored(const CPicture* picture, int32_t x, int32_t y);
  void DrawPictureScaled(const CPicture* picture, int32_t x, int32_t y, int32_t w, int32_t h);
  // Turned counter-clockwise by whole degrees about its centre (x, y), transparent.
  void DrawPictureRotated(const CPicture* picture, int32_t x, int32_t y, int32_t degrees);
  void TilePicture(int32_t x, int32_t y, int32_t w, int32_t h, const CPicture* picture);
  void TilePictureTransparent(int32_t x, int32_t y, int32_t w, int32_t h, const CPicture* picture);
  // A 50 x 50 picture shrunk to 20, 30 or 40 pixels square.
  void DrawPortrait20(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y);
  void DrawPortrait30(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y);
  void DrawPortrait40(const CPicture* picture, const CPalette* palette, int32_t x, int32_t y);

  // A 24-bit bottom-up bitmap of the pixels (bytes R, G, B, spare, top row first), so
  // that the picture stands upright; its bits go to bits when that is not null. False
  // when the bitmap cannot be made.
  static bool MakeDibFromRgba(const CColour4* pixels, int32_t width, int32_t height, CBitmap* bitmap,
                              uint8_t** bits);

  CGame* m_game;
  CRenderer* m_renderer;  // owned; null until CreateBackBuffer
  uint16_t* m_backBuffer;  // width x height pixels, rows from the top
  int32_t m_backBufferSize;  // bytes
  uint16_t m_width;
  uint16_t m_height;
  int32_t m_startMode;

 private:
  uint16_t* m_ownBuffer;  // the block CreateBackBuffer made, whichever buffer is in use
};

// A 24-bit bitmap of that size with every byte 0xFF; its bits go to bits when that is
// not null. False when the bitmap cannot be made.
bool CreateWhiteDib24(int32_t width, int32_t height, CBitmap* bitmap, uint8_t** bits);

// The display bound to the display kit's window surface.
class CDeviceDisplay : public CDisplay {
 public:
  CDeviceDisplay();
  ~CDeviceDisplay() override;

  // A 480 x 320 screen: the kit display on the window (which may be null), the back
  // buffer and the renderer, and the view layout. False when the back buffer cannot be
  // made; a kit display that cannot be made only leaves LockBackBuffer and Present
  // without effect.
  bool Init(CWnd* window);
  // Replaces the kit display by a new one on the window: 380 x 320, orientation 0,
  // swap effect 1 (discard). It stays null when the kit refuses.
  void OpenKitDisplay();
  // Begins a kit frame and takes its surface as the back buffer. False, with the back
  // buffer unchanged, without a kit display, when the kit refuses the frame, or when its
  // surface is smaller than 480 x 320 or not 480 pixels a row.
  bool LockBackBuffer();
  // The kit's swap (flags 0); false without a kit display or a frame begun.
  bool Present();

  PlatformDisplay* m_kitDisplay;  // owned; null until OpenKitDisplay
  CWnd* m_window;
};
