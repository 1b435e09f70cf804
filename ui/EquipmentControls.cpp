/*
 * Shows the player's equipped items as a grid of cells over a background and turns a pen press
 * into a selected slot. The device profile picks a display group, and that group picks the cell
 * side, the cell offsets and the drawing call, so all three must agree. Layout has to run after
 * Attach and before drawing or pen input, because it copies the group's offsets into the grid.
 * Item pictures are looked up again on each draw, so changes of equipment need no update here
 * beyond a redraw.
 */
#include "ui/EquipmentControls.h"

#include "game/Game.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "ui/Buttons.h"
#include "world/ItemDatabase.h"

namespace {

// The display's groups: two compact ones, large and standard.
enum class CEquipmentGroup : uint8_t { Standard, Large, A, B };
// The group values index the columns of the size and offset tables, so reordering the enum means
// reordering both: Large is 1, which gives side 50.
constexpr int32_t kGroupCount = 4;

struct CellGroupRow {
  int32_t profile;
  CEquipmentGroup group;
};
// Profiles without a row here fall back to Standard in GroupOf.
const CellGroupRow kCellGroups[] = {
    {2, CEquipmentGroup::A},      {6, CEquipmentGroup::A},      {7, CEquipmentGroup::A},
    {12, CEquipmentGroup::A},     {13, CEquipmentGroup::A},     {16, CEquipmentGroup::A},
    {5, CEquipmentGroup::B},      {8, CEquipmentGroup::B},      {9, CEquipmentGroup::Large},
    {10, CEquipmentGroup::Large}, {11, CEquipmentGroup::Large}, {14, CEquipmentGroup::Large},
    {15, CEquipmentGroup::Large},
};

// Cell sides by group.
const int32_t kCellSizes[kGroupCount] = {40, 50, 30, 20};

struct CellOffset {
  int16_t x;
  int16_t y;
};
// Cell offsets per slot 0 to 13 and group (standard, large, A, B); slots 0 and 12 have
// no cell.
const CellOffset kCells[CButtonGrid::kSlotCount][kGroupCount] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{66, 4}, {85, 6}, {51, 3}, {33, 2}},
    {{128, 51}, {164, 66}, {99, 39}, {64, 25}},
    {{6, 5}, {8, 7}, {5, 4}, {3, 2}},
    {{6, 51}, {8, 66}, {5, 39}, {3, 25}},
    {{128, 100}, {164, 128}, {99, 77}, {64, 50}},
    {{6, 100}, {8, 128}, {5, 77}, {3, 50}},
    {{66, 56}, {85, 72}, {51, 43}, {33, 28}},
    {{124, 154}, {159, 198}, {96, 118}, {62, 77}},
    {{8, 154}, {11, 198}, {7, 118}, {4, 77}},
    {{66, 97}, {85, 125}, {51, 74}, {33, 48}},
    {{66, 152}, {85, 195}, {51, 116}, {33, 76}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{128, 5}, {164, 7}, {99, 4}, {64, 2}},
};

// Slots that carry an overlay, with its piece of the overlay set.
struct OverlayRow {
  int32_t slot;
  int32_t piece;
};
const OverlayRow kOverlays[] = {{7, 0}, {8, 1}, {9, 2}};

// A null game also gives Standard, so a Layout before Attach would fill in the standard offsets
// whatever the device.
CEquipmentGroup GroupOf(const CGame* game) {
  if (!game) return CEquipmentGroup::Standard;
  for (const CellGroupRow& row : kCellGroups) {
    if (row.profile == game->m_deviceProfile) return row.group;
  }
  return CEquipmentGroup::Standard;
}

// Slots without a cell have offset (0, 0) in the table, which would otherwise count as a real cell
// in the grid's top left corner.
bool HasCell(int32_t slot) { return slot >= 1 && slot < CButtonGrid::kSlotCount && slot != CButtonGrid::kNoCellSlot; }

}  // namespace

// Goes from the type's graphics name to its graphics record, and from the picture named there to
// the picture store. A gap in the first two steps returns null, and Draw passes the result on
// without checking it.
CPicture* FindItemPicture(CGame* game, const CItemType* type) {
  if (!game || !type || !type->m_graphicsName) return nullptr;
  const CItemGraphics* graphics = game->m_itemDatabase.FindItemGraphics(type->m_graphicsName);
  if (!graphics || !graphics->m_picture) return nullptr;
  return game->m_pictureStore.FindPicture(graphics->m_picture);
}

CButtonGrid::CButtonGrid() : CControl(CControlKind::ButtonGrid), m_cellX(), m_cellY(), m_selectedSlot(0) {}

// Until this has run, the offsets are all zero and every cell lies at the grid's origin, so a
// press there would select slot 1.
void CButtonGrid::Layout() {
  const int32_t group = static_cast<int32_t>(GroupOf(m_game));
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    m_cellX[slot] = kCells[slot][group].x;
    m_cellY[slot] = kCells[slot][group].y;
  }
}

int32_t CButtonGrid::CellSize() const { return kCellSizes[static_cast<int32_t>(GroupOf(m_game))]; }

void CButtonGrid::Draw() {
  if (!m_game || !m_display) return;
  m_display->DrawPicture(m_game->GetInterfacePicture(CInterfaceRole::EquipmentBackground), m_x, m_y);
  const CEquipmentGroup group = GroupOf(m_game);
  for (int32_t slot = 1; slot < kSlotCount; ++slot) {
    const CItemInstance* item = m_game->m_player.m_equipment[slot];
    if (!HasCell(slot) || !item) continue;
    CPicture* picture = FindItemPicture(m_game, item->m_type);
    const int32_t x = m_x + m_cellX[slot], y = m_y + m_cellY[slot];
    // The call has to fit the group's cell side: 30 for A, 20 for B and 40 for Standard, while
    // Large, with side 50, goes through the palette call.
    switch (group) {
      case CEquipmentGroup::A:
        m_display->DrawPortrait30(picture, nullptr, x, y);
        break;
      case CEquipmentGroup::B:
        m_display->DrawPortrait20(picture, nullptr, x, y);
        break;
      case CEquipmentGroup::Large:
        m_display->DrawPictureWithPalette(picture, nullptr, x, y);
        break;
      case CEquipmentGroup::Standard:
        m_display->DrawPortrait40(picture, nullptr, x, y);
        break;
    }
    // Drawn after the item so that it lies on top. Empty slots were skipped above, so an overlay
    // appears only with an item: slot 8 gets piece 1.
    for (const OverlayRow& overlay : kOverlays) {
      if (overlay.slot == slot) {
        m_display->DrawPictureTransparent(m_game->GetInterfacePicture(CInterfaceRole::SlotOverlays, overlay.piece), x,
                                          y);
      }
    }
  }
}

// Every cell returns the same layout id, so the receiver reads m_selectedSlot to learn which one
// was hit. Empty cells can be selected too, and a miss keeps the previous selection.
int32_t CButtonGrid::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (!down || drag) return 0;
  const int32_t side = CellSize();
  for (int32_t slot = 1; slot < kSlotCount; ++slot) {
    if (!HasCell(slot)) continue;
    const int32_t left = m_x + m_cellX[slot], top = m_y + m_cellY[slot];
    // In the standard group with the grid at (100, 50), slot 7 starts at (166, 106) and covers x
    // 166 to 205 and y 106 to 145. Cells of a group do not overlap, so the search order does not
    // matter.
    if (x >= left && x < left + side && y >= top && y < top + side) {
      m_selectedSlot = slot;
      return m_layoutId;
    }
  }
  return 0;
}
