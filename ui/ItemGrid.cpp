/*
 * Lists an inventory's items as a paged grid of cells, for a shop or for the player's own goods.
 * Setup fixes the layout and the price rules, then Fill filters the inventory, joins like items
 * into stacks, prices them and sorts the entries. Keys and pen move the selection and leave their
 * outcome in m_markTapped and m_activated, which the owner can read when the layout id comes back.
 * m_selected and m_selectedEntry describe the same entry and must change together, and m_first is
 * the index of the first entry on the page.
 */
#include "ui/ItemGrid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "ui/Buttons.h"
#include "ui/EquipmentControls.h"
#include "ui/GaugeControls.h"
#include "ui/Screen.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"

namespace {

// Side of the square in a cell's top left corner where a press counts as a press on the item's
// mark.
constexpr int32_t kCompactMarkZone = 12;
constexpr int32_t kLargeMarkZone = 20;
constexpr int32_t kMarkZone = 16;
constexpr uint32_t kAllEdges = 0x0F;
constexpr uint32_t kFrameTop = 0x01;
constexpr uint32_t kFrameLeft = 0x02;
constexpr char kGoldMark = 9;
constexpr int32_t kSmallSide = 40;
constexpr int32_t kSide = 50;

// Item flags of the type that the grid passes on.
constexpr uint8_t kTypeCannotSell = 0x04;
constexpr uint8_t kTypeCannotUse = 0x10;

enum : int32_t {
  kKeyUp = 1000,
  kKeyDown = 1002,
  kKeyLeft = 1004,
  kKeyRight = 1006,
  kKeyStrafeLeft = 3004,
  kKeyStrafeRight = 3005,
  kKeyUse = 3006,
};

// Marks of the item marks role.
enum : int32_t { kMarkEquipped, kMarkUsable, kMarkUnusable };

// Which item categories a grid category lists: a range, or one category of one subtype.
struct CategoryRow {
  int32_t category;
  uint8_t low;
  uint8_t high;
  int16_t subtype;  // -1 any
};
// A category may have several rows, and one match is enough. Grid category 4 takes item category 5
// as well as subtype 2 of category 9, which is therefore listed under 7 too.
const CategoryRow kCategories[] = {
    {1, 1, 1, -1}, {2, 2, 3, -1}, {3, 4, 4, -1}, {4, 5, 5, -1},   {4, 9, 9, 2},
    {5, 6, 7, -1}, {6, 8, 8, -1}, {7, 9, 9, -1}, {8, 10, 16, -1},
};

bool InCategory(int32_t category, const CItemType* type) {
  bool listed = false;
  for (const CategoryRow& row : kCategories) {
    if (row.category != category) continue;
    listed = true;
    if (type->m_category >= row.low && type->m_category <= row.high &&
        (row.subtype < 0 || row.subtype == type->m_subtype)) {
      return true;
    }
  }
  // A category the table does not know keeps every item.
  return !listed;
}

// Ammunition is priced by the number of shots left.
bool IsAmmunition(const CItemType* type) {
  return type->m_category == kItemWeapon && (type->m_subtype == 8 || type->m_subtype == 11 || type->m_subtype == 13);
}

// Kinds a shop pays a quarter for instead of half.
bool IsQuarterPriced(const CItemType* type) {
  return (type->m_category == 5 && type->m_subtype == 1) || (type->m_category == 9 && type->m_subtype == 2);
}

bool IsArmsCategory(uint8_t category) { return category >= kItemWeapon && category <= kItemAccessory; }

// Brings a 64-bit price into the unsigned 32-bit range: a negative one becomes 0, and one too
// large becomes the maximum instead of wrapping.
uint32_t ClampPrice(int64_t price) {
  return static_cast<uint32_t>(std::clamp<int64_t>(price, 0, std::numeric_limits<uint32_t>::max()));
}

// Grid order of a category: 8 comes before 7.
int32_t CategoryRank(uint8_t category) { return category == 8 ? 7 : category == 7 ? 8 : category; }

bool EffectsEqual(const CEffectList* a, const CEffectList* b) {
  // Two missing lists are equal, but a missing list differs from one that exists, even if that one
  // is empty.
  if (!a || !b) return a == b;
  return a->Equals(b);
}

// The cell drawing's profile groups: profile 3 draws as compact.
bool DrawsCompact(const CGame* game) { return IsCompactProfile(game) || (game && game->m_deviceProfile == 3); }

}  // namespace

CItemGrid::CItemGrid()
    : CControl(CControlKind::ItemGrid),
      m_backgroundColour(),
      m_font(0),
      m_selectionFrame(nullptr),
      m_separatorFrame(nullptr),
      m_separatorW(0),
      m_separatorH(0),
      m_columns(0),
      m_rows(0),
      m_cellW(0),
      m_cellH(0),
      m_frameFlags(0),
      m_priceFactor(10),
      m_shopMode(false),
      m_markZone(kMarkZone),
      m_markTapped(false),
      m_activated(false),
      m_stock(false),
      m_gridX(0),
      m_gridY(0),
      m_first(0),
      m_selected(-1),
      m_selectedEntry(nullptr),
      m_entries(4) {}

// Call this before Fill, because entries are priced as they are made and keep that price if the
// factor or shop mode changes later. The control's position must be set already, since the grid
// origin is derived from it here. The selection is dropped, but the entries stay.
void CItemGrid::Setup(int32_t font, uint32_t backgroundColour, CPicture* const* selectionFrame,
                      CPicture* const* separatorFrame, int32_t cellW, int32_t cellH, int32_t columns, int32_t rows,
                      uint32_t frameFlags, int32_t priceFactor, bool shopMode) {
  m_font = font;
  m_backgroundColour[0] = static_cast<uint8_t>(backgroundColour & 0xFF);
  m_backgroundColour[1] = static_cast<uint8_t>((backgroundColour >> 8) & 0xFF);
  m_backgroundColour[2] = static_cast<uint8_t>((backgroundColour >> 16) & 0xFF);
  m_selectionFrame = selectionFrame;
  m_separatorFrame = separatorFrame;
  GetPictureSize(separatorFrame ? separatorFrame[0] : nullptr, &m_separatorW, &m_separatorH);
  m_cellW = cellW;
  m_cellH = cellH;
  m_columns = std::max(0, columns);
  m_rows = std::max(0, rows);
  m_frameFlags = frameFlags;
  m_priceFactor = priceFactor;
  m_shopMode = shopMode;
  m_markZone = IsCompactProfile(m_game) ? kCompactMarkZone : IsLargeProfile(m_game) ? kLargeMarkZone : kMarkZone;
  // The cells move in by a separator's thickness only on a side whose frame edge is drawn.
  m_gridX = (frameFlags & kFrameLeft) ? m_x + m_separatorW : m_x;
  m_gridY = (frameFlags & kFrameTop) ? m_y + m_separatorH : m_y;
  m_first = 0;
  m_selected = -1;
  m_selectedEntry = nullptr;
  MarkDirty();
}

// For a type value of 120 and 6 shots left, ammunition comes to 120 * 6 / 12 = 60. In shop mode,
// stock with factor 15 then costs 15 * 60 / 10 = 90, while the player's own goods bring 30.
// Outside shop mode the 60 stands. The player's adjustment comes last, and each division drops the
// fraction.
uint32_t CItemGrid::PriceOf(const CItemInstance* item) const {
  const CItemType* type = item->m_type;
  // Products of prices and factors pass 32 bits: worked out in 64 and clamped.
  int64_t price = type->GetValue(item);
  if (IsAmmunition(type)) price = price * item->m_value / 12;
  if (m_shopMode) {
    if (m_stock) {
      price = int64_t{m_priceFactor} * price / 10;
    } else {
      price /= IsQuarterPriced(type) ? 4 : 2;
    }
  }
  // AdjustPrice takes a signed 32-bit value, so the price is limited before the cast.
  price = std::clamp<int64_t>(price, 0, std::numeric_limits<int32_t>::max());
  return ClampPrice(m_game->m_player.AdjustPrice(static_cast<int32_t>(price), m_stock ? 1 : 0));
}

// Finds the entry that a new item may join: same type, same m_value and equal effects. Equipped
// entries are passed over, so a worn item keeps a cell of its own.
CItemGridEntry* CItemGrid::FindStack(const CItemInstance* item) const {
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    CItemGridEntry* entry = m_entries.GetAt(i);
    const CItemInstance* other = entry->item;
    if ((entry->flags & CItemGridEntry::kEquipped) || m_game->m_player.IsEquipped(other)) continue;
    if (entry->type == item->m_type && other->m_value == item->m_value &&
        EffectsEqual(other->m_effects, item->m_effects)) {
      return entry;
    }
  }
  return nullptr;
}

// The item and its type must not be null; Fill checks both. The entry keeps a plain pointer to the
// item, so the grid must be filled again before that instance goes away. Fill hands the new entry
// to m_entries.
CItemGridEntry* CItemGrid::MakeEntry(CItemInstance* item) const {
  CItemType* type = item->m_type;
  auto* entry = new CItemGridEntry;
  entry->type = type;
  entry->item = item;
  entry->picture = FindItemPicture(m_game, type);
  entry->category = type->m_category;
  entry->subtype = type->m_subtype;
  if (type->m_flags & kTypeCannotSell) entry->flags |= CItemGridEntry::kTypeFlag4;
  if (type->m_flags & kTypeCannotUse) entry->flags |= CItemGridEntry::kTypeFlag10;
  const bool enchanted = type->m_effects && type->m_effects->GetCount() > 0;
  // The magic flag goes to arms with effects of their own or of their type, but not when either of
  // the two type flags above is set.
  if (!(entry->flags & (CItemGridEntry::kTypeFlag4 | CItemGridEntry::kTypeFlag10)) && IsArmsCategory(type->m_category) &&
      (item->m_effects || enchanted)) {
    entry->flags |= CItemGridEntry::kMagic;
  }
  entry->price = PriceOf(item);
  if (ShowsMarks() && IsArmsCategory(type->m_category)) {
    entry->flags |= CItemGridEntry::kEquippable;
    const CPlayer& player = m_game->m_player;
    if (player.IsEquipped(item)) {
      entry->flags |= CItemGridEntry::kEquippedPair | CItemGridEntry::kEquipped;
    } else if (!player.CanEquipByAlignment(item)) {
      entry->flags |= CItemGridEntry::kUnusable;
    }
  }
  return entry;
}

void CItemGrid::Fill(const CInventory* inventory, int32_t category, bool stock, const uint16_t* shopKinds) {
  // Set before the entries are made, because PriceOf reads it.
  m_stock = stock;
  m_entries.DeleteAll();
  m_first = 0;
  m_selected = -1;
  // This pointed at one of the entries just deleted, so it must not outlive them.
  m_selectedEntry = nullptr;
  MarkDirty();
  if (!inventory || !m_game) return;
  // A pass of its own over the whole inventory, ahead of the filters, so the preload calls come
  // before MakeEntry looks up a picture.
  for (int32_t i = 0; i < inventory->GetCount(); ++i) {
    const CItemInstance* item = inventory->GetAt(i);
    if (item && item->m_type) item->m_type->PreloadPictures();
  }
  for (int32_t i = 0; i < inventory->GetCount(); ++i) {
    CItemInstance* item = inventory->GetAt(i);
    if (!item || !item->m_type || !InCategory(category, item->m_type)) continue;
    const uint8_t k = item->m_type->m_category;
    // The shop's kinds are a bit mask: category bits 0x04 pass a mask of 0x06 but not one of 0x03.
    // The range check comes first because k indexes the table.
    if (shopKinds && (k >= kItemCategoryCount || !(m_game->m_itemDatabase.m_categoryBits[k] & *shopKinds))) continue;
    // An equipped instance never joins a stack, nor takes others into its own.
    if (!m_game->m_player.IsEquipped(item)) {
      if (CItemGridEntry* stack = FindStack(item)) {
        // A full count stays at 65535, and further items still join the stack without being
        // counted.
        if (stack->count < std::numeric_limits<uint16_t>::max()) ++stack->count;
        continue;
      }
    }
    m_entries.Add(MakeEntry(item));
  }
  SortEntries();
}

// Orders by category rank, subtype and name; the stable sort leaves equal entries in inventory
// order. Indexes change here, so this must run while nothing is selected, as in Fill. The early
// return also avoids asking an empty list for its first slot.
void CItemGrid::SortEntries() {
  const int32_t n = m_entries.GetCount();
  if (n < 2) return;
  void** items = m_entries.ItemSlot(0);
  std::stable_sort(items, items + n, [](void* a, void* b) {
    const auto* x = static_cast<const CItemGridEntry*>(a);
    const auto* y = static_cast<const CItemGridEntry*>(b);
    if (CategoryRank(x->category) != CategoryRank(y->category)) {
      return CategoryRank(x->category) < CategoryRank(y->category);
    }
    if (x->subtype != y->subtype) return x->subtype < y->subtype;
    const char* xn = x->type->GetName() ? x->type->GetName() : "";
    const char* yn = y->type->GetName() ? y->type->GetName() : "";
    return std::strcmp(xn, yn) < 0;
  });
}

// An index out of range, such as -1, selects the last entry; an empty grid ends with -1 and a null
// entry.
void CItemGrid::Select(int32_t index) {
  const int32_t count = m_entries.GetCount();
  if (index < 0 || index >= count) index = count - 1;
  m_selected = index;
  m_selectedEntry = index >= 0 ? m_entries.GetAt(index) : nullptr;
  // A grid without cells has no pages.
  const int32_t page = PageSize();
  // The page changes only when the entry lies outside it, and starts at a multiple of the page
  // size: index 30 with 12 cells gives 30 / 12 * 12 = 24.
  if (page > 0 && index >= 0 && (index < m_first || index >= m_first + page)) m_first = index / page * page;
  MarkDirty();
}

// Compares with the one instance that stands for each stack. Another member of the stack is not
// found, and the selection then stays as it was.
void CItemGrid::SelectItem(const CItemInstance* item) {
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries.GetAt(i)->item == item) {
      Select(i);
      return;
    }
  }
}

// Looks in the inventory for another instance that belongs in the entry's stack, by the same tests
// as FindStack. The entry's own item is left out, so null means that it has no unequipped twin.
CItemInstance* CItemGrid::FindStackMate(const CInventory* inventory, const CItemGridEntry* entry) const {
  if (!inventory || !entry || !entry->item || !m_game) return nullptr;
  for (int32_t i = 0; i < inventory->GetCount(); ++i) {
    CItemInstance* item = inventory->GetAt(i);
    if (!item || item == entry->item || item->m_type != entry->type || m_game->m_player.IsEquipped(item)) continue;
    if (item->m_value == entry->item->m_value && EffectsEqual(item->m_effects, entry->item->m_effects)) return item;
  }
  return nullptr;
}

void CItemGrid::PageUp() {
  const int32_t page = PageSize();
  if (page <= 0 || m_first < page) return;
  m_first -= page;
  // The selection keeps its cell: with 12 cells, entry 30 on the page from 24 becomes entry 18 on
  // the page from 12. PageDown instead selects the first entry of the new page, as the last page
  // may be too short for the same cell.
  if (m_selected >= page) {
    m_selected -= page;
    m_selectedEntry = m_entries.GetAt(m_selected);
  }
  MarkDirty();
}

void CItemGrid::PageDown() {
  const int32_t page = PageSize();
  if (page <= 0 || m_first + page >= m_entries.GetCount()) return;
  m_first += page;
  m_selected = m_first;
  m_selectedEntry = m_entries.GetAt(m_selected);
  MarkDirty();
}

void CItemGrid::ResetOwnerInput() {
  if (m_owner) m_owner->ResetInput();
}

int32_t CItemGrid::OnKey(int32_t key) {
  // Cleared for each key, so a result left by an earlier press is not taken for this one.
  m_markTapped = false;
  m_activated = false;
  const int32_t count = m_entries.GetCount();
  const int32_t last = count - 1;
  int32_t next = m_selected;
  switch (key) {
    case kKeyUp:
      // From the top row this goes to entry 0, not to the same column.
      next = m_selected >= m_columns ? m_selected - m_columns : 0;
      break;
    case kKeyDown:
      // Past the end this stops at the last entry: with 10 entries in 4 columns, down from 7 would
      // be 11 and gives 9.
      next = m_selected + m_columns <= last ? m_selected + m_columns : last;
      break;
    case kKeyLeft:
    case kKeyStrafeLeft:
      if (m_selected > 0) next = m_selected - 1;
      break;
    case kKeyRight:
    case kKeyStrafeRight:
      if (m_selected < last) next = m_selected + 1;
      break;
    case kKeyUse:
      // The use key acts as a press on the mark for equippable items and as activation for the
      // others. The layout id is returned even when neither flag was set.
      if (ShowsMarks() && m_selectedEntry) {
        if (m_selectedEntry->flags & CItemGridEntry::kEquippable) {
          m_markTapped = true;
        } else {
          m_activated = true;
        }
      }
      ResetOwnerInput();
      return m_layoutId;
    default:
      return 0;
  }
  if (count == 0) return 0;
  if (next != m_selected) Select(next);
  return m_layoutId;
}

int32_t CItemGrid::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  (void)drag;
  if (!down) return 0;
  m_markTapped = false;
  m_activated = false;
  // A step is a cell plus its separator. With cells of 50 and separators of 4, dx 120 falls in
  // column 2 at 12 pixels in, while dx 105 is 51 pixels into column 1, on the separator.
  const int32_t stepX = m_cellW + m_separatorW, stepY = m_cellH + m_separatorH;
  const int32_t dx = x - m_gridX, dy = y - m_gridY;
  // Negative offsets must be refused before the division, which rounds towards zero and would
  // place -1 in column 0. The step tests prevent a division by zero.
  if (!Contains(x, y) || dx < 0 || dy < 0 || stepX <= 0 || stepY <= 0) return 0;
  const int32_t column = dx / stepX, row = dy / stepY;
  const int32_t inX = dx % stepX, inY = dy % stepY;
  // Separators belong to no cell.
  if (column >= m_columns || row >= m_rows || inX >= m_cellW || inY >= m_cellH) return 0;
  const int32_t index = m_first + row * m_columns + column;
  if (index >= m_entries.GetCount()) return 0;
  const int32_t old = m_selected;
  // The new selection is stored before either cell is drawn, because DrawCell compares against it:
  // the old cell loses its frame and the new one gains it. An old index of -1 is ignored by
  // DrawEntry.
  m_selected = index;
  m_selectedEntry = m_entries.GetAt(index);
  if (old != index) DrawEntry(old);
  DrawEntry(index);
  if (ShowsMarks() && (m_selectedEntry->flags & CItemGridEntry::kEquippable) && inX < m_markZone && inY < m_markZone) {
    m_markTapped = true;
  }
  ResetOwnerInput();
  return m_layoutId;
}

void CItemGrid::DrawSeparators() {
  CPicture* vertical = m_separatorFrame ? m_separatorFrame[1] : nullptr;
  CPicture* horizontal = m_separatorFrame ? m_separatorFrame[3] : nullptr;
  for (int32_t j = 1; j < m_columns; ++j) {
    // Separators lie between cells, so counting starts at 1. With the grid at 4, cells of 50 and
    // separators of 4, the first starts at 54, just after column 0.
    const int32_t sx = m_gridX + j * (m_cellW + m_separatorW) - m_separatorW;
    m_display->TilePicture(sx, m_gridY, m_separatorW, m_h - 2 * m_separatorH, vertical);
  }
  const bool insetX = (m_frameFlags & kFrameLeft) != 0;
  for (int32_t r = 1; r < m_rows; ++r) {
    const int32_t sy = m_gridY + r * (m_cellH + m_separatorH) - m_separatorH;
    m_display->TilePicture(insetX ? m_x + m_separatorW : m_x, sy, insetX ? m_w - 2 * m_separatorW : m_w, m_separatorH,
                           horizontal);
  }
}

// The order matters: the background would wipe out the rest, and the cells come last so that their
// pictures and marks lie on top. Cells past the last entry keep the background, since DrawEntry
// skips them.
void CItemGrid::Draw() {
  if (!m_game || !m_display) return;
  m_display->FillRect(m_x, m_y, m_w, m_h, MakeRgb565(m_backgroundColour[0], m_backgroundColour[1], m_backgroundColour[2]));
  DrawSeparators();
  if (m_frameFlags && m_separatorFrame) {
    m_game->DrawFrame(m_separatorFrame, false, m_x, m_y, m_w, m_h, m_frameFlags, 0);
  }
  for (int32_t k = 0; k < PageSize(); ++k) DrawEntry(m_first + k);
}

void CItemGrid::DrawEntry(int32_t index) {
  const int32_t page = PageSize();
  // Callers may pass -1 or an entry of another page; nothing is drawn then.
  if (!m_game || !m_display || page <= 0 || index < m_first || index >= m_first + page ||
      index >= m_entries.GetCount()) {
    return;
  }
  const int32_t k = index - m_first;
  const int32_t column = k % m_columns, row = k / m_columns;
  DrawCell(index, m_gridX + column * (m_cellW + m_separatorW), m_gridY + row * (m_cellH + m_separatorH));
}

void CItemGrid::DrawCell(int32_t index, int32_t x, int32_t y) {
  const CItemGridEntry* entry = m_entries.GetAt(index);
  // An entry without a picture leaves its cell untouched, with no price, count, selection frame or
  // mark.
  if (!entry->picture) return;
  const bool compact = DrawsCompact(m_game), large = IsLargeProfile(m_game);
  m_display->FillRect(x, y, m_cellW, m_cellH, 0);
  if (compact) {
    if (m_shopMode) {
      m_display->DrawPortrait40(entry->picture, entry->palette, x + (m_cellW - kSmallSide) / 2, y);
    } else {
      m_display->DrawPortrait40(entry->picture, entry->palette, x, y + (m_cellH - kSmallSide) / 2);
    }
  } else if (large) {
    if (m_shopMode) {
      m_display->DrawPictureWithPalette(entry->picture, entry->palette, x + (m_cellW - kSide) / 2, y + 1);
    } else {
      m_display->DrawPictureWithPalette(entry->picture, entry->palette, x + 5, y + 3);
    }
  } else {
    m_display->DrawPictureWithPalette(entry->picture, entry->palette, x, y);
  }
  if (m_shopMode && m_textRenderer) {
    CStr text;
    FormatShortNumber(entry->price, &text);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%c", text.GetText() ? text.GetText() : "", kGoldMark);
    // Magic items and those with type flag 4 show their price in the second set of digit glyphs,
    // which tells them apart from ordinary goods.
    if (entry->flags & (CItemGridEntry::kMagic | CItemGridEntry::kTypeFlag4)) {
      EncodeDigitGlyphsHigh(buffer);
    } else {
      EncodeDigitGlyphs(buffer);
    }
    const int32_t top = compact ? 38 : large ? (m_game->m_deviceProfile == 15 ? 52 : 47) : 49;
    const int32_t bottom = compact ? 53 : 64;
    m_textRenderer->SelectFont(m_font, 0xFFFFFF, 0);
    m_textRenderer->DrawTextBox(x, y + top, x + m_cellW, y + bottom, buffer, CTextRenderer::kCentred, false, nullptr,
                                nullptr);
  }
  if (entry->count > 1) {
    DrawStackCount(m_game, m_font, entry->count, x, y + (compact ? 25 : large ? 33 : 35), x + m_cellW - 3, y + 50);
  }
  // Drawn after the picture and texts so they cannot cover the frame; the mark follows and lies
  // over it.
  if (index == m_selected) {
    m_game->DrawFrame(m_selectionFrame, true, x, y, m_cellW, m_cellH, kAllEdges, 0);
  }
  if (ShowsMarks() && (entry->flags & CItemGridEntry::kEquippable)) {
    const int32_t mark = (entry->flags & CItemGridEntry::kEquipped)   ? kMarkEquipped
                         : (entry->flags & CItemGridEntry::kUnusable) ? kMarkUnusable
                                                                       : kMarkUsable;
    m_display->DrawPictureTransparent(m_game->GetInterfacePicture(CInterfaceRole::ItemMarks, mark), x + 1, y + 1);
  }
}
