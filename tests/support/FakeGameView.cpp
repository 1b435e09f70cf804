#include "support/FakeGameView.h"

void CFakeGameView::MarkCreaturePoisoned(int32_t slot, uint16_t shade) { poisonMarks.push_back({slot, shade}); }

void CFakeGameView::RefreshMonsterSprite(CMap* map, CMonster* monster) { spriteRefreshes.push_back({map, monster}); }

void CFakeGameView::PlaceMonster(CMap* map, CMonster* monster, int32_t x, int32_t y) {
  placements.push_back({map, monster, x, y});
}

void CFakeGameView::QueueMessage(const char* text, int32_t buttons, const char* sound) {
  messages.push_back({text ? text : "", buttons, sound ? sound : ""});
}
