#pragma once

#include <cstdint>

#include "game/GameScreen.h"
#include "ui/Screen.h"

// A screen that fills the display and between which the game context switches by code:
// it opens with four values handed on by the screen it replaces, closes, and resumes
// from the screen stack when it asked to wait there.
class CFullScreen : public CScreen, public CGameScreen {
 public:
  CFullScreen();
  ~CFullScreen() override;

  // Reset, the four values kept, the input taken afresh, the screen-change flag set,
  // full redraw, state 0. 0.
  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  // The screen-change flag set, the keep flag cleared, the controls unlisted.
  void Close() override;
  // The screen-change flag cleared, a full redraw, the input taken afresh. 0.
  int32_t Resume() override;

  int32_t GetKeepOnStack() const override { return m_keepOnStack; }
  void SetKeepOnStack(int32_t keep) override { m_keepOnStack = keep; }
  void GetOpenValues(int32_t* value1, void** object1, int32_t* value2, void** object2) const override;

  int32_t m_state;
  int32_t m_openValue1;
  void* m_openObject1;
  int32_t m_openValue2;
  void* m_openObject2;
  int32_t m_keepOnStack;
};
