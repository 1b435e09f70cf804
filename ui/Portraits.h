#pragma once

#include <cstdint>

#include "ui/Control.h"

class CBuilding;
class CPalette;
class CPicture;

// A face or monster head on a background colour, with an optional overlay. A picture
// larger than the control is shown 40 x 40, a smaller one scaled to the control.
class CPortraitControl : public CControl {
 public:
  static constexpr int32_t kShrunkSize = 40;
  static constexpr int32_t kFaceSize = 50;

  CPortraitControl();
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // The face of the name, else the head picture of the monster graphics of the name; a
  // name found nowhere leaves no picture. Colours have red in the low byte.
  void SetByName(const char* name, uint32_t backgroundColour);
  void SetPictureName(const char* name, uint32_t backgroundColour);
  void SetPicture(CPicture* picture, uint32_t backgroundColour);
  // One of the game context's two portrait overlays (1 the second, 0 the first).
  void SetOverlay(bool transparent, int32_t which);
  void ClearOverlay();

  CPicture* m_picture;
  int32_t m_pictureWidth;
  int32_t m_pictureHeight;
  uint8_t m_background[3];  // R, G, B
  CPicture* m_overlay;
  CPalette* m_overlayPalette;
  int32_t m_overlayTransparent;

 private:
  void DrawOverlay(int32_t sx, int32_t sy);
};

// A picture sequence (mode 0) or a building's frame animation (mode 1) that steps on
// the engine's millisecond clock and draws from its ticks.
class CAnimationControl : public CControl {
 public:
  enum : int32_t { kSequence = 0, kBuilding = 1 };

  CAnimationControl();
  int32_t OnTick(int32_t arg) override;
  void Draw() override;

  // Frame 0 of the building names the base picture; frames 1 and up an overlay with its
  // offset and delay in hundredths of a second.
  void SetAnimation(const CBuilding* building);
  // The pictures stay the caller's.
  void SetFrames(CPicture* const* pictures, int32_t count, uint32_t delayMs);

  int32_t m_mode;
  const CBuilding* m_building;
  CPicture* m_base;
  int32_t m_frame;
  int32_t m_scale;
  int32_t m_baseWidth;
  int32_t m_baseHeight;
  uint32_t m_lastStep;
  CPicture* const* m_pictures;
  int32_t m_pictureCount;
  uint32_t m_delay;

 private:
  // A building that can be drawn: a base picture with a size. Stepping also needs an
  // overlay frame.
  bool HasBase() const;
  bool CanStep() const;
  void DrawSequencePicture();
  void DrawBuildingFrame(int32_t frame);
  void DrawBlack();
};
