#include "play/GameView.h"

// Operations the other parts of the view call before their own part is built: each
// counts its calls and gives the answer set for it. Each group leaves as its part lands.

// ---- Cell events, HUD target panels and traps ----

int32_t CGameView::UseFront(int32_t direction, int32_t secondCreature) {
  ++m_inputCalls.useFront;
  m_useFrontArgs[0] = direction;
  m_useFrontArgs[1] = secondCreature;
  return m_useFrontAnswer;
}
void CGameView::StepOnCell(int32_t x, int32_t y) {
  ++m_inputCalls.stepOn;
  m_stepOnCell[0] = x;
  m_stepOnCell[1] = y;
}
void CGameView::StepOffCell(int32_t x, int32_t y) {
  ++m_inputCalls.stepOff;
  m_stepOffCell[0] = x;
  m_stepOffCell[1] = y;
}
void CGameView::UpdateHudPanels() { ++m_inputCalls.updateHudPanels; }
void CGameView::TriggerPendingTrap() { ++m_inputCalls.fireTrap; }
void CGameView::OpenTrapped() { ++m_inputCalls.openTrapped; }
void CGameView::DisarmTrap() { ++m_inputCalls.disarmTrap; }
void CGameView::OpenLockpicking() { ++m_inputCalls.pickLock; }
