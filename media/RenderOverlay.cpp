// The first-person overlay: what the player holds, two pictures anchored to the view's
// bottom corners and drawn over the scene with transparency.
#include <algorithm>

#include "media/RenderFill.h"
#include "media/Renderer.h"

namespace {

// floor(percent * size / 100); a percentage may lie above 100 or, as 100 - percent,
// below 0.
int64_t Percent(int64_t percent, int64_t size) {
  const int64_t product = percent * size;
  return product >= 0 ? product / 100 : -((-product + 99) / 100);
}

// One axis of a part: where it starts on the screen and in the picture, and its length.
struct COverlayAxis {
  int64_t screen;
  int64_t source;
  int64_t length;
};

// Cuts the axis to the screen range [low, high); the source start follows the cut at
// the side it runs from (a mirrored axis runs from its far end). The picture's own
// bounds are the blitter's cut. False when nothing remains.
bool CutToView(COverlayAxis* axis, int64_t low, int64_t high, bool mirrored) {
  const int64_t front = std::max<int64_t>(low - axis->screen, 0);
  const int64_t back = std::max<int64_t>(axis->screen + axis->length - high, 0);
  if (axis->length - front - back <= 0) return false;
  axis->screen += front;
  axis->length -= front + back;
  axis->source += mirrored ? back : front;
  return true;
}

}  // namespace

// The part of the picture at (sx, sy), w x h, with its top-left at (x, y), inside the view.
void CRenderer::DrawOverlayPart(const CTextureRef& picture, int64_t x, int64_t y, int64_t sx, int64_t sy, int64_t w,
                                int64_t h, bool mirrored) {
  const ViewRecord& view = *m_params.viewRecord;
  COverlayAxis across = {x, sx, w};
  COverlayAxis down = {y, sy, h};
  if (!CutToView(&across, view.viewX, int64_t{view.viewX} + std::max(view.viewWidth, 0), mirrored) ||
      !CutToView(&down, view.viewY, int64_t{view.viewY} + std::max(view.viewHeight, 0), false)) {
    return;
  }
  // Within the view every value fits the blitter's 32 bits.
  auto blit = mirrored ? &CRenderer::BlitMirrored : &CRenderer::BlitTransparent;
  (this->*blit)(static_cast<int32_t>(across.screen), static_cast<int32_t>(down.screen), picture.pixels,
                picture.colours, picture.width, picture.height, picture.encoding, static_cast<int32_t>(across.source),
                static_cast<int32_t>(down.source), static_cast<int32_t>(across.length),
                static_cast<int32_t>(down.length));
}

void CRenderer::DrawOverlay() {
  const ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  const int64_t right = int64_t{view->viewX} + std::max(view->viewWidth, 0);
  const int64_t bottom = int64_t{view->viewY} + std::max(view->viewHeight, 0);
  CTextureRef picture;

  if (view->rightPicture != 0) {
    // Placed by the percentages as they stand; only the part drawn is capped at the
    // whole picture.
    CTextureRef held;
    const bool drawn = ResolvePicture(view->rightPicture, view->rightPalette, &held);
    const int64_t x = right - Percent(view->rightWidthPercent, held.width);
    const int64_t y = bottom - Percent(view->rightHeightPercent, held.height);
    if (drawn) {
      DrawOverlayPart(held, x, y, 0, 0, Percent(std::min<int64_t>(view->rightWidthPercent, 100), held.width),
                      Percent(std::min<int64_t>(view->rightHeightPercent, 100), held.height), false);
    }
    if (view->attached) {
      // An attached picture has no place without the one it hangs on.
      if (drawn && view->leftPicture != 0 && ResolvePicture(view->leftPicture, view->leftPalette, &picture)) {
        DrawOverlayPart(picture, x + view->attachXOffset, y + view->attachYOffset, 0, 0, picture.width,
                        picture.height, false);
      }
      return;
    }
  }

  if (view->leftPicture == 0 || !ResolvePicture(view->leftPicture, view->leftPalette, &picture)) return;
  const int64_t rows = Percent(view->leftHeightPercent, picture.height);
  const int64_t columns = Percent(view->leftWidthPercent, picture.width);
  const int64_t y = bottom - rows;
  if (view->leftMirrored) {
    // Flipped, with the picture's left edge at the view's left edge.
    DrawOverlayPart(picture, view->viewX, y, 0, 0, columns, rows, true);
  } else {
    // The picture's right part.
    DrawOverlayPart(picture, view->viewX, y, Percent(100 - int64_t{view->leftWidthPercent}, picture.width), 0,
                    columns, rows, false);
  }
}
