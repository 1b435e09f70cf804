#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "ui/Control.h"

class CInventory;
class CItemInstance;
class CItemType;
class CPalette;
class CPicture;

// One cell of the item grid: a stack of identical items.
struct CItemGridEntry {
  enum : uint8_t {
    kEquippedPair = 0x01,  // always with kEquipped
    kMagic = 0x02,
    kTypeFlag4 = 0x04,
    kEquippable = 0x08,
    kEquipped = 0x10,
    kUnusable = 0x20,
    kTypeFlag10 = 0x40,
  };
  CItemType* type = nullptr;
  CItemInstance* item = nullptr;
  uint32_t price = 0;
  CPicture* picture = nullptr;
  CPalette* palette = nullptr;
  uint16_t count = 1;
  uint8_t category = 0;
  uint8_t subtype = 0;
  uint8_t flags = 0;
};

// The paged grid of item pictures in which the player picks items, filled from an
// inventory by category; in a shop its cells show prices, otherwise equip marks.
class CItemGrid : public CControl {
 public:
  CItemGrid();

  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // Colours with red in the low byte, then green, then blue. The frame flags are
  // CGame::DrawFrame's edges; the price factor is in tenths.
  void Setup(int32_t font, uint32_t backgroundColour, CPicture* const* selectionFrame, CPicture* const* separatorFrame,
             int32_t cellW, int32_t cellH, int32_t columns, int32_t rows, uint32_t frameFlags, int32_t priceFactor,
             bool shopMode);
  // The items of the category (0 or any other value: all), stacked and sorted; a shop's
  // accepted kinds filter them when not null. Stock: the grid lists a shop's goods.
  void Fill(const CInventory* inventory, int32_t category, bool stock, const uint16_t* shopKinds);
  void Select(int32_t index);
  // The entry that holds the instance; nothing changes when none does.
  void SelectItem(const CItemInstance* item);
  // The first instance of the inventory, other than the entry's own, that would share
  // the entry's stack: its type, value and own effects, not worn. Null when none is.
  CItemInstance* FindStackMate(const CInventory* inventory, const CItemGridEntry* entry) const;
  void PageUp();
  void PageDown();
  void DrawEntry(int32_t index);

  int32_t GetCount() const { return m_entries.GetCount(); }
  const CItemGridEntry* GetEntry(int32_t index) const { return m_entries.GetAt(index); }
  int32_t PageSize() const { return m_columns * m_rows; }

  uint8_t m_backgroundColour[3];
  int32_t m_font;
  CPicture* const* m_selectionFrame;
  CPicture* const* m_separatorFrame;
  int32_t m_separatorW;
  int32_t m_separatorH;
  int32_t m_columns;
  int32_t m_rows;
  int32_t m_cellW;
  int32_t m_cellH;
  uint32_t m_frameFlags;
  int32_t m_priceFactor;
  bool m_shopMode;
  int32_t m_markZone;
  bool m_markTapped;
  bool m_activated;
  bool m_stock;
  int32_t m_gridX;
  int32_t m_gridY;
  int32_t m_first;
  int32_t m_selected;
  CItemGridEntry* m_selectedEntry;
  TPointerList<CItemGridEntry> m_entries;

 private:
  // Whether the cell shows the equip mark: the player's own goods outside a shop.
  bool ShowsMarks() const { return !m_shopMode && !m_stock; }
  CItemGridEntry* FindStack(const CItemInstance* item) const;
  CItemGridEntry* MakeEntry(CItemInstance* item) const;
  uint32_t PriceOf(const CItemInstance* item) const;
  void SortEntries();
  void DrawCell(int32_t index, int32_t x, int32_t y);
  void DrawSeparators();
  void ResetOwnerInput();
};
