/*
 * Walks the square of cells around the player row by row and passes each creature found there,
 * with its cell, to the caller's visitor.
 */
#pragma once

#include <algorithm>

#include "play/GameView.h"
#include "world/Map.h"

// The scans of the creatures around the player, shared by the view's source files.
template <class Visit>
void CGameView::ForEachCreatureAround(int32_t radius, Visit visit) {
  // Cut off at the map's edge: m_cellX 2 with radius 5 starts at 0, not -3.
  int32_t x0 = std::max(0, m_cellX - radius);
  int32_t x1 = std::min(kGridSize - 1, m_cellX + radius);
  int32_t y0 = std::max(0, m_cellY - radius);
  int32_t y1 = std::min(kGridSize - 1, m_cellY + radius);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      CMapCell* cell = GetCell(x, y);
      if (!cell) continue;
      // Both ids are copied before the first visit, so a visitor that changes the cell's slots
      // does not alter which ids are looked up.
      for (uint16_t id : {cell->m_firstMonster, cell->m_secondMonster}) {
        CMonster* creature = FindCellMonster(x, y, id);
        if (creature) visit(x, y, creature);
      }
    }
  }
}
