#pragma once

#include <cstdint>

#include "game/LoadProgress.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

// A bar filled in proportion to its value over its maximum.
class CProgressBar : public CControl {
 public:
  CProgressBar();
  void Draw() override;

  // Red in the low byte, then green, then blue. The maximum becomes 1, the value 0.
  void SetColours(uint32_t remainingRgb, uint32_t filledRgb);
  // The value becomes 0; a maximum below 1 is taken as 1.
  void SetRange(int32_t maximum);
  // One more, at most the maximum.
  void Step();

  uint8_t m_remaining[3];  // R, G, B
  uint8_t m_filled[3];
  int32_t m_maximum;
  int32_t m_value;
};

// A line of text and a bar shown while a game loads, saves or starts. Each call draws at
// once, since the work runs on this thread between the calls. It takes no input.
class CProgressDialog : public CScreen, public CLoadProgress {
 public:
  static constexpr int32_t kLayout = 3;
  static constexpr int32_t kArtworkCount = 4;

  CProgressDialog();

  void Open();
  void SetText(const char* text) override;
  void SetProgress(int32_t steps) override;
  void Step() override;
  void DrawNow() override { Draw(); }

  CPictureButton m_artwork[kArtworkCount];
  CTextLabel m_label;
  CFrameControl m_frame;
  CProgressBar m_bar;
};
