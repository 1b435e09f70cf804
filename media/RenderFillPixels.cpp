// The pixel-rectangle routines of the view snapshot.
#include "media/RenderFillers.h"

// Writes 16-bit pixels into a caller's memory rectangle, either by sampling a source picture at a
// fixed step or by storing one value throughout. The two routines share no state and may be called
// in any order. Neither clips, so the target rectangle must lie inside its buffer.
void CopyScaledPixels(const uint16_t* source, int32_t sourcePitch, int32_t sourceWidth, int32_t sourceHeight,
                      int32_t sourceOrientation, uint16_t* destination, int32_t destinationPitch,
                      int32_t destinationWidth, int32_t destinationHeight) {
  // A width of 0 would divide by zero.
  if (destinationWidth <= 0 || destinationHeight <= 0 || sourceOrientation < 0 || sourceOrientation > 2) return;
  // The source read through the address table of its orientation.
  RenderSurface view;
  view.Set(const_cast<uint16_t*>(source), sourcePitch, sourceOrientation);
  // Steps are 16.16 fixed point rounded down, so the last sample stays inside the source: 5
  // columns into 3 give a step of 109226 and read columns 0, 1 and 3.
  const int64_t xStep = (int64_t{sourceWidth} << 16) / destinationWidth;
  const int64_t yStep = (int64_t{sourceHeight} << 16) / destinationHeight;
  int64_t y = 0;
  for (int32_t j = 0; j < destinationHeight; ++j, y += yStep) {
    uint16_t* row = destination + static_cast<intptr_t>(j) * destinationPitch;
    int64_t x = 0;
    for (int32_t i = 0; i < destinationWidth; ++i, x += xStep) {
      row[i] = *view.PixelAt(static_cast<int32_t>(x >> 16), static_cast<int32_t>(y >> 16));
    }
  }
}

void FillPixelRect(int32_t x, int32_t y, uint16_t* buffer, int32_t pitch, int32_t width, int32_t height,
                   uint16_t value) {
  if (width <= 0 || height <= 0) return;
  uint16_t* row = buffer + (static_cast<intptr_t>(y) * pitch + x);
  for (int32_t j = 0; j < height; ++j, row += pitch) {
    for (int32_t i = 0; i < width; ++i) row[i] = value;
  }
}
