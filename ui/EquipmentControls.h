#pragma once

#include <cstdint>

#include "ui/Control.h"

class CItemType;
class CPicture;

// The picture of an item type: the first picture of its graphics record, from the
// picture store; null when any of them is missing.
CPicture* FindItemPicture(CGame* game, const CItemType* type);

// The equipment display: the player's equipped items in thirteen slot cells over the
// equipment background; a press in a cell selects its slot.
class CButtonGrid : public CControl {
 public:
  static constexpr int32_t kSlotCount = 14;  // slot 0 and the ammunition slot have no cell
  static constexpr int32_t kNoCellSlot = 12;

  CButtonGrid();

  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // The cell offsets of the device's group.
  void Layout();
  // The side of a cell on the device.
  int32_t CellSize() const;

  int16_t m_cellX[kSlotCount];
  int16_t m_cellY[kSlotCount];
  int32_t m_selectedSlot;
};
