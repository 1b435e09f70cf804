#pragma once

#include <cstdint>

#include "core/Str.h"
#include "ui/Control.h"

class CPicture;

// The device profile's layout family on the controls' own terms.
bool IsCompactProfile(const CGame* game);
bool IsLargeProfile(const CGame* game);

// A 24-bit colour (red in the low byte, then green, then blue) as an RGB565 word.
uint16_t ColourTo565(uint32_t rgb);

// The press-and-release reaction that text buttons and menu lines share: a press inside
// presses the control, a release inside while pressed releases it and fires, leaving
// the rectangle releases it without firing. The command, or 0.
int32_t PressReleaseOnPen(CControl* control, int32_t x, int32_t y, int32_t down, int32_t command);

// A button in one of two looks: a bar set (left cap, middle, right cap) or a picture set
// (normal, pressed, disabled), with an optional centred caption and a hotkey. It fires
// on release inside, or, with auto-repeat, on the press and every event while held.
class CPushButton : public CControl {
 public:
  CPushButton();

  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  void SetBar(CPicture* const* downBar, CPicture* const* upBar, const char* caption, int32_t command, int32_t font,
              uint32_t colour, uint32_t second, uint32_t downColour, uint32_t downSecond, uint16_t hotkey);
  // The size becomes the normal picture's.
  void SetPicturesWithCaption(CPicture* const* pictures, const char* caption, int32_t command, int32_t font,
                              uint32_t colour, uint32_t second, uint32_t downColour, uint32_t downSecond,
                              uint16_t hotkey);
  void SetPictures(CPicture* const* pictures, int32_t command, uint16_t hotkey);
  void SetCaption(const char* text);

  CPicture* const* m_downBar;
  CPicture* const* m_upBar;
  CPicture* const* m_pictures;
  CStr m_caption;
  int32_t m_hasCaption;
  int32_t m_pictureLook;
  int32_t m_transparent;
  int32_t m_disabledLook;
  int32_t m_autoRepeat;
  int32_t m_command;
  uint16_t m_hotkey;
  int32_t m_font;
  uint32_t m_colour;
  uint32_t m_secondColour;
  uint32_t m_downColour;
  uint32_t m_downSecondColour;

 private:
  void TakePictureSize();
  void SetCaptionStyle(const char* caption, int32_t command, int32_t font, uint32_t colour, uint32_t second,
                       uint32_t downColour, uint32_t downSecond, uint16_t hotkey);
};

// A bar with a centred caption, sized to the caption; fires on release inside.
class CTextButton : public CControl {
 public:
  CTextButton();

  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // At (x, y) with the game context's caption bars; visible and placed, neither enabled
  // nor dirty.
  void Setup(const char* caption, int32_t command, int32_t x, int32_t y);
  void SetupWithBars(const char* caption, int32_t command, CPicture* const* downBar, CPicture* const* upBar);

  CPicture* const* m_downBar;
  CPicture* const* m_upBar;
  CStr m_caption;
  int32_t m_command;

 private:
  void SizeToCaption(const char* caption, int32_t command, int32_t padding);
};

// A picture with two overlays, one shown at a time; its layout id on a press inside.
class CImageButton : public CControl {
 public:
  CImageButton();

  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  void SetPicture(CPicture* picture);
  void SetFallbackPicture(CPicture* picture) { m_fallbackPicture = picture; }
  void SetOverlay2Picture(CPicture* picture) { m_overlay2Picture = picture; }
  void ShowOverlay1() { ShowOverlays(1, 0); }
  void ShowOverlay2() { ShowOverlays(0, 1); }
  void HideOverlays() { ShowOverlays(0, 0); }

  CPicture* m_picture;
  CPicture* m_fallbackPicture;  // drawn transparently when there is no picture
  int32_t m_overlay1Shown;
  CPicture* m_overlay1Picture;
  int32_t m_overlay2Shown;
  CPicture* m_overlay2Picture;

 private:
  void ShowOverlays(int32_t first, int32_t second);
};

// A picture, or a block of raw RGB565 pixels, placed in the rectangle, with an optional
// fill and frame; its layout id on a press inside the picture's rectangle.
class CPictureButton : public CControl {
 public:
  CPictureButton();

  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // A picture of the control's size is drawn as it is; any other is scaled to the
  // control, or with keep-aspect to its width.
  void SetPicture(CPicture* picture, bool transparent, bool centred, bool fill, uint32_t fillColour);
  // The block stays the caller's; w x h pixels, w a row.
  void SetPixels(const uint16_t* pixels, int32_t w, int32_t h);
  void SetFrame(CPicture* const* frameSet, int32_t dx, int32_t dy);

  const uint16_t* m_pixels;
  int32_t m_pixelsWidth;
  int32_t m_pixelsHeight;
  CPicture* m_picture;
  int32_t m_transparent;
  int32_t m_centred;
  int32_t m_keepAspect;
  int32_t m_scaled;
  CPicture* m_placeholder;  // null: the game context's default placeholder
  int32_t m_drawX;
  int32_t m_drawY;
  int32_t m_drawW;
  int32_t m_drawH;
  int32_t m_fill;
  uint8_t m_fillColour[3];  // R, G, B
  int32_t m_frame;
  CPicture* const* m_frameSet;
  int32_t m_frameDx;
  int32_t m_frameDy;

 private:
  void DrawPixels();
  void DrawPlaceholder();
  uint16_t Fill565() const;
};
