#pragma once

#include <cstdint>

#include "ui/Control.h"

class CPalette;
class CPicture;

// A scale of two colour gradients, low to middle and middle to high, with a marker at
// the value.
class CStatBars : public CControl {
 public:
  enum : uint8_t { kShown = 0x01 };

  CStatBars();

  void Draw() override;

  // Colours with red in the low byte, then green, then blue.
  void Setup(uint8_t flags, uint32_t lowColour, int32_t low, uint32_t middleColour, int32_t middle,
             uint32_t highColour, int32_t high, uint32_t markerColour);
  void SetValue(int32_t value);
  // Where the marker's left edge goes for the value.
  int32_t MarkerX(int32_t value) const;

  uint8_t m_barFlags;
  uint8_t m_lowColour[3];
  int32_t m_low;
  uint8_t m_middleColour[3];
  int32_t m_middle;
  uint8_t m_highColour[3];
  int32_t m_high;
  uint8_t m_markerColour[3];
  int32_t m_value;
};

// An item picture sized for the device, with its count and an optional mark.
class CScaledPicture : public CControl {
 public:
  CScaledPicture();

  void Draw() override;

  // The draw size from the device profile; the picture's own size is kept.
  void SetPicture(CPicture* picture, CPalette* palette, uint32_t backgroundColour, uint32_t count, bool mark);
  void SetMark(bool mark);

  CPicture* m_picture;
  CPalette* m_palette;
  int32_t m_drawW;
  int32_t m_drawH;
  int32_t m_pictureW;
  int32_t m_pictureH;
  uint32_t m_count;
  uint8_t m_backgroundColour[3];
  bool m_mark;
};

// The count of a stack as the second number-font glyphs in the font, white,
// right-aligned in the box.
void DrawStackCount(CGame* game, int32_t font, uint32_t count, int32_t left, int32_t top, int32_t right,
                    int32_t bottom);
