#pragma once

#include <cstdint>

#include "media/Renderer.h"
#include "support/Drawing.h"

// Moves the view rectangle of a guarded screen and sets its renderer up for it.
inline void MoveView(CGuardedSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height) {
  ViewRecord& view = surface->View();
  view.viewX = x;
  view.viewY = y;
  view.viewWidth = width;
  view.viewHeight = height;
  surface->Renderer().SetupCamera();
}
