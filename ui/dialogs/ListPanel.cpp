#include "ui/dialogs/ListPanel.h"

#include <cstdlib>

#include "game/Game.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"
#include "ui/TextList.h"
#include "world/GameViewServices.h"

void PlaceInSceneCorner(CScreen* screen, int32_t gap) {
  int32_t sx = 0, sy = 0, sw = 0, sh = 0;
  ViewServicesOrDefaults(screen->m_game ? screen->m_game->m_gameView : nullptr).GetSceneRect(&sx, &sy, &sw, &sh);
  screen->SetPosition(sx + sw - screen->m_w - gap, sy + sh - screen->m_h - gap);
}

void EnablePageButtons(const CTextList& list, CPushButton* up, CPushButton* down) {
  up->SetEnabled(list.m_top > 0);
  down->SetEnabled(list.m_top + list.m_rows < list.GetItemCount());
}

void PageAndSelectTop(CTextList* list, bool up) {
  if (up) {
    list->PageUp();
  } else {
    list->PageDown();
  }
  if (list->GetItemCount() > 0) list->Select(list->m_top);
}

bool IsPressOutside(const CScreen& screen, int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (screen.GetChild() || !down || drag || screen.IsInputStale()) return false;
  return x < screen.m_x || x >= screen.m_x + screen.m_w || y < screen.m_y || y >= screen.m_y + screen.m_h;
}

CItemInstance* PackItemOfKey(CGame* game, const char* key) {
  if (!game || !key || !*key) return nullptr;
  return game->m_player.GetInventoryItem(std::atoi(key));
}
