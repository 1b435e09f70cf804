/*
 * Runs the life of a full-screen page: Open keeps the values handed over, Close unlists the
 * controls, and Resume brings the page back. Open and Close raise the game's screen-change flag,
 * while Resume lowers it.
 */
#include "ui/FullScreen.h"

#include "game/Game.h"

CFullScreen::CFullScreen()
    : m_state(0), m_openValue1(0), m_openObject1(nullptr), m_openValue2(0), m_openObject2(nullptr), m_keepOnStack(0) {}

CFullScreen::~CFullScreen() = default;

int32_t CFullScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  Reset();
  m_openValue1 = value1;
  m_openObject1 = object1;
  m_openValue2 = value2;
  m_openObject2 = object2;
  if (m_game) {
    m_inputEpoch = m_game->m_inputEpoch;
    m_game->m_screenChangeFlag = 1;
  }
  ResetInput();
  Invalidate();
  m_state = 0;
  return 0;
}

void CFullScreen::Close() {
  if (m_game) m_game->m_screenChangeFlag = 1;
  // The wish to stay on the stack ends here and must be set anew afterwards.
  m_keepOnStack = 0;
  ClearControls();
}

int32_t CFullScreen::Resume() {
  if (m_game) m_game->m_screenChangeFlag = 0;
  Invalidate();
  Draw();
  ResetInput();
  return 0;
}

void CFullScreen::GetOpenValues(int32_t* value1, void** object1, int32_t* value2, void** object2) const {
  *value1 = m_openValue1;
  *object1 = m_openObject1;
  *value2 = m_openValue2;
  *object2 = m_openObject2;
}
