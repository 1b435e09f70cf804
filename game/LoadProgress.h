#pragma once

#include <cstdint>

// What loading a saved game shows while it works: the progress dialog. Callers may
// pass none.
class CLoadProgress {
 public:
  virtual ~CLoadProgress() = default;

  virtual void SetText(const char* text) = 0;
  virtual void SetProgress(int32_t value) = 0;
  // Advances the progress by one step.
  virtual void Step() = 0;
  // Draws the dialog at once instead of at the next frame.
  virtual void DrawNow() = 0;
};
