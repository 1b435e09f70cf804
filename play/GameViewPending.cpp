#include "play/GameView.h"

// Operations the other parts of the view call before their own part is built: each
// counts its calls and gives the answer set for it. Each group leaves as its part lands.

// ---- Monster actions and fights ----

bool CGameView::AreCreaturesBusy() {
  ++m_inputCalls.areCreaturesBusy;
  return m_creaturesBusyAnswer;
}
bool CGameView::HasMonsterActions() {
  ++m_inputCalls.hasMonsterActions;
  return m_monsterActionsAnswer;
}
void CGameView::TickMonsterActions() {}
void CGameView::UpdateFightTimer() {}
void CGameView::ClearMonsterActions() {}
void CGameView::RunMark(CDeferredAction* /*action*/) {}
void CGameView::RunRecall(CDeferredAction* /*action*/) {}
void CGameView::RunTownPortal(CDeferredAction* /*action*/) {}
void CGameView::RunRecharge(CDeferredAction* /*action*/) {}
void CGameView::RunEnchant(CDeferredAction* /*action*/) {}
void CGameView::RunCreatureStatus(CDeferredAction* /*action*/) {}

// ---- Walkers and stealing ----

void CGameView::TickWalkers() {}
bool CGameView::IsCellTaken(int32_t /*x*/, int32_t /*y*/) { return false; }
void CGameView::AskSteal(CDeferredAction* /*action*/) {}
void CGameView::DoSteal() { ++m_inputCalls.steal; }
void CGameView::FaceThePlayer() { ++m_inputCalls.faceThePlayer; }

// ---- Player actions, containers and talking ----

bool CGameView::OpenCellItems() {
  ++m_inputCalls.openCellItems;
  return m_cellItemsAnswer;
}
void CGameView::OpenCellBag() { ++m_inputCalls.openCellBag; }
void CGameView::OpenSpellBook() { ++m_inputCalls.magicBook; }
void CGameView::OpenPotions() { ++m_inputCalls.potions; }
void CGameView::TryRest() { ++m_inputCalls.restQuestion; }
void CGameView::OpenMapDialog() { ++m_inputCalls.mapDialog; }
void CGameView::DrinkSelected() { ++m_inputCalls.drinkPotion; }
void CGameView::OpenRestDialog() { ++m_inputCalls.restingDialog; }
void CGameView::RunTalk(CDeferredAction* /*action*/) {}
