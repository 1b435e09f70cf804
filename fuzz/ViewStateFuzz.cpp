// The game view's record of a saved game (record 3004) from any bytes, as an old and a
// current save: it loads or is refused, never crashes or over-reads. A refused record
// leaves the view as it was; a loaded one leaves it facing a main direction inside the
// grid, walking, with its weather in range and the rain heading for its target, and
// what the view then saves loads back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ByteStream.h"
#include "play/GameView.h"

namespace {

constexpr int32_t kVersions[] = {98, 121};

std::vector<uint8_t> Saved(CGameView* view) {
  std::vector<uint8_t> buffer(4096);
  CByteStream stream(nullptr);
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  if (!view->SaveState(&stream, 121)) std::abort();
  buffer.resize(static_cast<size_t>(stream.GetPosition()));
  return buffer;
}

bool InGrid(int32_t v) { return v >= 0 && v < CGameView::kGridSize; }

void CheckLoaded(const CGameView& view) {
  if (view.m_heading % 90 != 0 || view.m_heading < 0 || view.m_heading >= 360) std::abort();
  if (!InGrid(view.m_cellX) || !InGrid(view.m_cellY)) std::abort();
  if ((view.m_previousX != -1 && !InGrid(view.m_previousX)) || (view.m_previousY != -1 && !InGrid(view.m_previousY))) {
    std::abort();
  }
  if (view.m_lastDirection < 0 || view.m_lastDirection > 3 || view.m_mode != CGameView::kModeWalking) std::abort();
  if (view.m_cloudiness < 0 || view.m_cloudiness > 100 || view.m_rain < 0 || view.m_rain > 999) std::abort();
  if (view.m_rainTarget < 0 || view.m_rainTarget > 999) std::abort();
  int32_t toward = view.m_rainTarget - view.m_rain;
  const int32_t step = view.m_rainStep;
  if ((toward > 0 && step <= 0) || (toward < 0 && step >= 0) || (toward == 0 && step != 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  for (int32_t version : kVersions) {
    CGameView view;
    view.m_mode = CGameView::kModeMessage;
    const std::vector<uint8_t> before = Saved(&view);
    // The stream reads a copy that ends where the input ends.
    std::vector<uint8_t> record(data, data + size);
    CByteStream stream(nullptr);
    stream.AttachForRead(record.data(), static_cast<int32_t>(record.size()));
    if (!view.LoadState(&stream, version)) {
      if (Saved(&view) != before || view.m_mode != CGameView::kModeMessage) std::abort();
      continue;
    }
    CheckLoaded(view);
    const std::vector<uint8_t> saved = Saved(&view);
    CGameView again;
    CByteStream reread(nullptr);
    reread.AttachForRead(saved.data(), static_cast<int32_t>(saved.size()));
    if (!again.LoadState(&reread, 121) || Saved(&again) != saved) std::abort();
  }
  return 0;
}
