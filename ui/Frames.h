#pragma once

#include <cstdint>

#include "ui/Control.h"

class CPicture;

// Colours kept as bytes R, G, B, from and to a value with red in the low byte.
inline void UnpackRgb(uint32_t value, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>(value);
  rgb[1] = static_cast<uint8_t>(value >> 8);
  rgb[2] = static_cast<uint8_t>(value >> 16);
}
inline uint32_t PackRgb(const uint8_t rgb[3]) {
  return rgb[0] | static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[2]) << 16;
}

// An edge frame from a frame set, with an optional filled inside.
class CFrameControl : public CControl {
 public:
  enum : uint32_t { kAllEdges = 15, kFill = 0x80 };

  CFrameControl();
  void Draw() override;

  // Edges: 1 top, 2 left, 4 bottom, 8 right. The colour has red in the low byte.
  void SetFrame(CPicture* const* frameSet, bool fill, uint32_t fillColour, uint32_t edgeMask);

  CPicture* const* m_frameSet;
  int32_t m_fill;
  int32_t m_transparent;
  uint32_t m_fillColour;
  uint32_t m_edgeMask;
};

// A nine-part frame, or a picture tiled over the rectangle in tile mode.
class CPanelControl : public CControl {
 public:
  CPanelControl();
  void Draw() override;

  void SetFrameSet(CPicture* const* frameSet);
  void SetTile(CPicture* picture);

  CPicture* const* m_frameSet;
  int32_t m_transparent;
  int32_t m_tileMode;
  CPicture* m_tile;
};

// A flat colour; where its owner lets the pen through, a press on it returns its
// layout id (the volume bars).
class CColorBox : public CControl {
 public:
  CColorBox();
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // Red in the low byte, then green, then blue.
  void SetColour(uint32_t rgb);
  uint32_t GetColour() const;

  uint8_t m_colour[3];  // R, G, B
};
