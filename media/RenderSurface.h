#pragma once

#include <cstdint>

// A pair of pixel pointers: a span routine writes from start, stepping by the surface's
// row or column step, and stops at end, which it does not write.
struct RenderSpan {
  uint16_t* start = nullptr;
  uint16_t* end = nullptr;
};

// A 16-bit target as the renderer and the blitter address it. Orientation 1 and 2 are
// the screen turned a quarter either way; the logical size is that of the unturned view,
// kept so that 2-D operations can clip to it.
struct RenderSurface {
  uint16_t* pixels = nullptr;  // logical pixel (0, 0)
  int32_t pitch = 0;           // pixels per memory row
  int32_t orientation = 0;     // 0, 1 or 2
  int32_t rowStep = 1;         // memory distance to the right-hand neighbour
  int32_t columnStep = 0;      // memory distance to the pixel below
  int32_t width = 0;           // logical width and height
  int32_t height = 0;

  void Set(uint16_t* origin, int32_t newPitch, int32_t newOrientation) {
    pixels = origin;
    pitch = newPitch;
    orientation = newOrientation;
    switch (newOrientation) {
      case 1: rowStep = -newPitch; columnStep = 1; break;
      case 2: rowStep = newPitch; columnStep = -1; break;
      default: rowStep = 1; columnStep = newPitch; break;
    }
  }
  void SetSize(int32_t newWidth, int32_t newHeight) {
    width = newWidth;
    height = newHeight;
  }

  // Address of logical pixel (x, y); null for an orientation outside 0..2.
  uint16_t* PixelAt(int32_t x, int32_t y) const {
    switch (orientation) {
      case 0: return pixels + (static_cast<intptr_t>(y) * pitch + x);
      case 1: return pixels + (y - static_cast<intptr_t>(x) * pitch);
      case 2: return pixels + (static_cast<intptr_t>(x) * pitch - y);
      default: return nullptr;
    }
  }
  // Pixels firstX .. endX - 1 of a logical row; an orientation outside 0..2 leaves the
  // span as it was.
  void GetRowSpan(RenderSpan* span, int32_t row, int32_t firstX, int32_t endX) const {
    if (orientation < 0 || orientation > 2) return;
    span->start = PixelAt(firstX, row);
    span->end = PixelAt(endX, row);
  }
  // Pixels firstY .. endY - 1 of a logical column.
  void GetColumnSpan(RenderSpan* span, int32_t column, int32_t firstY, int32_t endY) const {
    if (orientation < 0 || orientation > 2) return;
    span->start = PixelAt(column, firstY);
    span->end = PixelAt(column, endY);
  }
};
