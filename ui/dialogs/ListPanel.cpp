/*
 * Gives list panels their common placement, paging and lookup as free functions that keep no state
 * of their own. A panel places its list and buttons once, then calls the paging functions as the
 * list moves, so that the buttons match the visible page.
 */
#include "ui/dialogs/ListPanel.h"

#include <cstdlib>

#include "game/Game.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"
#include "ui/TextList.h"
#include "world/GameViewServices.h"

void PlaceListAndButtons(CScreen* screen, CTextList* list, uint16_t listItem, uint32_t ink, uint32_t shadow,
                         CPushButton* const buttons[4], uint16_t first) {
  static constexpr CInterfaceRole kRoles[4] = {CInterfaceRole::PlusSet, CInterfaceRole::MinusSet,
                                               CInterfaceRole::OkSet, CInterfaceRole::CloseSet};
  screen->PlaceControl(list, listItem);
  list->SetStyle(1, ink, shadow, nullptr);
  list->SetShadow(shadow);
  list->m_drawBackground = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const uint16_t id = static_cast<uint16_t>(first + i);
    screen->PlaceControl(buttons[i], id);
    // The screen's game is read without a test, so it must be set before this call.
    buttons[i]->SetPictures(screen->m_game->GetInterfaceSet(kRoles[i]), id, 0);
  }
}

void PlaceInSceneCorner(CScreen* screen, int32_t gap) {
  int32_t sx = 0, sy = 0, sw = 0, sh = 0;
  ViewServicesOrDefaults(screen->m_game ? screen->m_game->m_gameView : nullptr).GetSceneRect(&sx, &sy, &sw, &sh);
  // The screen needs its final size first. A scene at 0, 0 of 640 by 480 with a 200 by 300 screen
  // and gap 10 gives 430, 170.
  screen->SetPosition(sx + sw - screen->m_w - gap, sy + sh - screen->m_h - gap);
}

void EnablePageButtons(const CTextList& list, CPushButton* up, CPushButton* down) {
  up->SetEnabled(list.m_top > 0);
  // With 25 items and 10 rows, top 14 leaves a line below (24 < 25), but top 15 does not.
  down->SetEnabled(list.m_top + list.m_rows < list.GetItemCount());
}

void PageAndSelectTop(CTextList* list, bool up, CPushButton* upButton, CPushButton* downButton) {
  if (up) {
    list->PageUp();
  } else {
    list->PageDown();
  }
  if (list->GetItemCount() > 0) list->Select(list->m_top);
  EnablePageButtons(*list, upButton, downButton);
}

bool IsPressOutside(const CScreen& screen, int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (screen.GetChild() || !down || drag || screen.IsInputStale()) return false;
  // The right and bottom edges are exclusive, so a press at x = m_x + m_w is outside.
  return x < screen.m_x || x >= screen.m_x + screen.m_w || y < screen.m_y || y >= screen.m_y + screen.m_h;
}

CItemInstance* PackItemOfKey(CGame* game, const char* key) {
  // An empty key is refused here because atoi would turn it into 0, a valid-looking index.
  if (!game || !key || !*key) return nullptr;
  return game->m_player.GetInventoryItem(std::atoi(key));
}
