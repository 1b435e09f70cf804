/*
 * Keeps a list of text rows, shows it a page at a time and turns keys and pen input into selection
 * changes. m_selected is -1 for no selection, and m_top is the first row on show. Set the style
 * first, since it fixes the row height, then add items, then call Relayout or FitToItems to work
 * out the number of rows. When input has an effect, the handler returns m_layoutId and leaves its
 * kind in m_activation for the owner to read.
 */
#include "ui/TextList.h"

#include <algorithm>

#include "game/Game.h"
#include "media/Display.h"
#include "media/TextRenderer.h"
#include "ui/Buttons.h"
#include "ui/TextControls.h"

namespace {

enum : int32_t { kKeyUp = 1000, kKeyDown = 1002, kKeyActivate = 3006 };
constexpr uint32_t kAllEdges = 0x0F;
constexpr int32_t kFrameMargin = 3;
constexpr int32_t kFitPadding = 10;
constexpr const char* kCutMark = "...";

}  // namespace

CTextList::CTextList()
    : CControl(CControlKind::TextList),
      m_selected(-1),
      m_activation(0),
      m_top(0),
      m_drawBackground(0),
      m_drawFrame(0),
      m_centred(0),
      m_rows(0),
      m_rowHeight(0),
      m_font(0),
      m_colour(0),
      m_secondColour(0),
      m_background(nullptr),
      m_shadow(0),
      m_shadowColour(0),
      m_selectionColours(0),
      m_selectedTextColour(0),
      m_highlightColour(0),
      m_deselectOutside(0),
      m_activateOnRelease(0),
      m_rightColumn(0),
      m_rightColumnWidth(0),
      m_rightPictures(nullptr),
      m_rightPictureCount(0),
      m_items(4) {}

// Also turns the right column off and drops the selection, so SetRightPictures or SetRightText and
// any selecting have to come after it.
void CTextList::SetStyle(int32_t font, uint32_t colour, uint32_t second, CPicture* background) {
  m_font = font;
  m_colour = colour;
  m_secondColour = second;
  m_background = background;
  m_rowHeight = 0;
  if (m_textRenderer) {
    m_textRenderer->SelectFont(font, colour, second);
    m_rowHeight = m_textRenderer->GetLineHeight();
  }
  m_drawBackground = 1;
  m_drawFrame = 1;
  m_rightColumn = 0;
  m_selected = -1;
  MarkDirty();
}

void CTextList::SetShadow(uint32_t colour) {
  m_shadow = 1;
  m_shadowColour = colour;
  MarkDirty();
}

void CTextList::SetSelectionColours(uint32_t textColour, uint32_t highlightColour) {
  m_selectionColours = 1;
  m_selectedTextColour = textColour;
  m_highlightColour = highlightColour;
  MarkDirty();
}

// The array is kept by pointer and must outlive its use in drawing. A null array makes DrawRow
// write each item's extra text in the column instead.
void CTextList::SetRightPictures(int32_t width, CPicture* const* pictures, int32_t count) {
  m_rightColumn = 1;
  m_rightColumnWidth = width;
  m_rightPictures = pictures;
  m_rightPictureCount = pictures ? std::max(0, count) : 0;
  MarkDirty();
}

void CTextList::SetRightText(int32_t width) { SetRightPictures(width, nullptr, 0); }

void CTextList::Append(const char* key, const char* text, const char* extra, int32_t value) {
  CTextListItem* item = new CTextListItem;
  item->key.Assign(key ? key : "");
  item->text.Assign(text ? text : "");
  item->extra.Assign(extra ? extra : "");
  item->value = value;
  m_items.Add(item);
  MarkDirty();
}

void CTextList::AddItem(const char* key, const char* text, int32_t value) { Append(key, text, "", value); }

void CTextList::AddValueItem(int32_t value, const char* text) { Append("", text, "", value); }

void CTextList::AddItemWithExtra(const char* key, const char* text, const char* extra) {
  Append(key, text, extra, 0);
}

void CTextList::SetItem(int32_t i, const char* key, const char* text, const char* extra) {
  CTextListItem* item = m_items.GetAt(i);
  if (!item) return;
  item->key.Assign(key ? key : "");
  item->text.Assign(text ? text : "");
  item->extra.Assign(extra ? extra : "");
  MarkDirty();
}

void CTextList::Clear() {
  m_items.DeleteAll();
  m_selected = -1;
  MarkDirty();
}

// Rounds down to a whole page: with 5 rows, item 12 gives 10. With no rows the item itself is
// returned, which avoids a division by zero.
int32_t CTextList::PageStart(int32_t i) const {
  if (i < 0) return 0;
  return m_rows > 0 ? m_rows * (i / m_rows) : i;
}

// Counts whole rows, so a height of 100 at 12 a row gives 8. A kept selection that lies past the
// end goes to the first item, not the last.
void CTextList::Relayout(bool keepSelection) {
  m_rows = m_rowHeight > 0 ? m_h / m_rowHeight : 0;
  const int32_t count = GetItemCount();
  if (count == 0) {
    m_selected = -1;
  } else {
    if (!(keepSelection && m_selected >= 0)) m_selected = 0;
    if (m_selected >= count) m_selected = 0;
  }
  m_top = PageStart(m_selected);
  MarkDirty();
}

// Sizes the list to its widest item plus padding, then shortens items that still need more than
// one line. It needs the row height from SetStyle. With maxRows 8 and 5 items 12 high, the list
// gets 5 rows and a height of 60.
void CTextList::FitToItems(int32_t maxWidth, int32_t maxRows) {
  if (!m_textRenderer) return;
  m_textRenderer->SelectFont(m_font, m_colour, m_secondColour);
  int32_t widest = 0;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    int32_t w = 0, lines = 0;
    m_textRenderer->MeasureTextBox(GetItem(i)->text.GetText(), maxWidth, &w, &lines);
    widest = std::max(widest, w);
  }
  const int32_t width = widest + kFitPadding;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CStr& text = GetItem(i)->text;
    int32_t w = 0, lines = 0;
    m_textRenderer->MeasureTextBox(text.GetText(), width, &w, &lines);
    if (lines <= 1) continue;
    // Cuts at the end of the first wrapped line. The stored text itself is replaced, so
    // GetSelectedText returns the shortened form afterwards.
    const int32_t end = m_textRenderer->MeasureLine(text.GetText(), 0, width, true, nullptr, nullptr);
    CStr cut = text.Left(end);
    cut.Append(kCutMark);
    text.Swap(cut);
  }
  m_w = static_cast<uint16_t>(width);
  m_rows = std::min(maxRows, static_cast<int32_t>(GetItemCount()));
  m_h = static_cast<uint16_t>(m_rowHeight * m_rows);
  if (GetItemCount() > 0) m_selected = 0;
  MarkDirty();
}

void CTextList::Select(int32_t i) {
  const int32_t count = GetItemCount();
  m_selected = count == 0 || i < 0 ? -1 : std::min(i, count - 1);
  m_top = PageStart(m_selected);
  MarkDirty();
}

// With duplicate keys the first match wins; a null key is looked up as an empty one.
void CTextList::SelectByKey(const char* key) {
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    if (GetItem(i)->key.Equals(key ? key : "")) return Select(i);
  }
  // No match selects the first item; an empty list keeps none.
  Select(0);
}

void CTextList::SelectByValue(int32_t value) {
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    if (GetItem(i)->value == value) return Select(i);
  }
  Select(0);
}

void CTextList::ShowSelection() {
  m_top = PageStart(m_selected);
  MarkDirty();
}

// Selects the first row of the new page: with 5 rows, a top of 5 becomes 10. Nothing is checked
// against the item count, so the caller must know that a further page exists.
void CTextList::PageDown() {
  m_top += m_rows;
  m_selected = m_top;
  MarkDirty();
}

void CTextList::PageUp() {
  m_top -= m_rows;
  m_selected = m_top;
  MarkDirty();
}

const CTextListItem* CTextList::Selected() const { return m_selected >= 0 ? m_items.GetAt(m_selected) : nullptr; }

const char* CTextList::GetSelectedKey() const {
  const CTextListItem* item = Selected();
  return item ? item->key.GetText() : "";
}

const char* CTextList::GetSelectedText() const {
  const CTextListItem* item = Selected();
  return item ? item->text.GetText() : "";
}

int32_t CTextList::GetSelectedValue() const {
  const CTextListItem* item = Selected();
  return item ? item->value : 0;
}

// Moves wrap round: with 5 items, up from 0 goes to 4 and down from 4 to 0. With no selection
// either key picks item 0.
int32_t CTextList::OnKey(int32_t key) {
  const int32_t count = GetItemCount();
  if (key == kKeyUp || key == kKeyDown) {
    // An empty list has nothing to move to.
    if (count == 0) return 0;
    if (key == kKeyUp) {
      m_selected = m_selected < 0 ? 0 : m_selected <= 0 ? count - 1 : m_selected - 1;
    } else {
      m_selected = m_selected < 0 || m_selected >= count - 1 ? 0 : m_selected + 1;
    }
    m_top = PageStart(m_selected);
    MarkDirty();
    m_activation = kMoved;
    return m_layoutId;
  }
  if (key == kKeyActivate && Selected()) {
    m_activation = kActivated;
    return m_layoutId;
  }
  return 0;
}

int32_t CTextList::OnPen(int32_t x, int32_t y, int32_t down, int32_t /*drag*/) {
  if (!Contains(x, y)) return 0;
  if (m_rowHeight > 0) {
    const int32_t row = (y - m_y) / m_rowHeight + m_top;
    // A row counts as hit when it fits whole. With a height of 64 and rows of 12, a point 62 down
    // falls in a sixth row that would end at 72, so it is treated as no row.
    if (row < GetItemCount() && (row - m_top + 1) * m_rowHeight <= m_h) {
      // On the row already selected, a press does nothing and a release reports activation if
      // m_activateOnRelease is set. Another row is selected by either.
      if (row == m_selected && (down || !m_activateOnRelease)) return 0;
      m_selected = row;
      Draw();
      m_activation = down ? kMoved : kActivated;
      return m_layoutId;
    }
  }
  // Reached for points within the control but on no whole row; points beyond its bounds have
  // already returned 0.
  if (!m_deselectOutside) return 0;
  m_selected = -1;
  Draw();
  m_activation = kDeselected;
  return m_layoutId;
}

void CTextList::DrawRow(int32_t i, int32_t textWidth) {
  const CTextListItem* item = GetItem(i);
  const bool selected = i == m_selected;
  const int32_t rowY = m_y + (i - m_top) * m_rowHeight;
  const int32_t rowBottom = rowY + m_rowHeight;
  if (selected) {
    m_display->FillRect(m_x, rowY, m_w, m_rowHeight, ColourTo565(m_selectionColours ? m_highlightColour : m_colour));
  }
  m_textRenderer->SelectFont(m_font, m_colour, m_secondColour);
  const int32_t textTop = rowY + (m_rowHeight - m_textRenderer->GetLineHeight()) / 2;
  const char* text = item->text.GetText();
  const int32_t left = m_x + 1;
  const int32_t right = m_x + textWidth - 1;
  if (m_shadow) {
    m_textRenderer->SelectFont(m_font, m_shadowColour, m_shadowColour);
    const int32_t d = IsLargeProfile(m_game) ? 2 : 1;
    // Centred text gets four copies around it, other text one copy d to the right and d down.
    if (m_centred) {
      for (const COutlineShift& o : kOutlineShifts) {
        m_textRenderer->DrawTextBox(left + o.dx * d, textTop + o.dy * d, right + o.dx * d, rowBottom + o.dy * d,
                                    text, CTextRenderer::kCentred, false, nullptr, nullptr);
      }
    } else {
      m_textRenderer->DrawTextBox(m_x + d + 1, textTop + d, right, rowBottom + d, text, CTextRenderer::kOneLine,
                                  false, nullptr, nullptr);
    }
  }
  uint32_t colour = m_colour;
  uint32_t second = m_secondColour;
  // Without selection colours the selected row swaps the list's two colours: the bar is filled
  // with m_colour, so the text takes m_secondColour to stand out.
  if (selected) {
    colour = m_selectionColours ? m_selectedTextColour : m_secondColour;
    second = m_selectionColours ? m_highlightColour : m_colour;
  }
  m_textRenderer->SelectFont(m_font, colour, second);
  m_textRenderer->DrawTextBox(left, textTop, right, rowBottom, text,
                              m_centred ? CTextRenderer::kCentred : CTextRenderer::kOneLine, false, nullptr, nullptr);
  if (!m_rightColumn) return;
  const int32_t columnX = m_x + m_w - m_rightColumnWidth;
  if (m_rightPictures) {
    if (item->pictureIndex < m_rightPictureCount) {
      m_display->DrawPictureTransparent(m_rightPictures[item->pictureIndex], columnX, rowY);
    }
    return;
  }
  // Uses the font and colours still selected from the row's text, so it follows the selection too.
  m_textRenderer->DrawTextBox(columnX, rowY, m_x + m_w - 1, rowBottom, item->extra.GetText(), CTextRenderer::kOneLine,
                              false, nullptr, nullptr);
}

void CTextList::Draw() {
  if (!m_display || !m_textRenderer) return;
  if (m_drawBackground) {
    if (m_background) {
      m_display->TilePicture(m_x, m_y, m_w, m_h, m_background);
    } else {
      m_display->FillRect(m_x, m_y, m_w, m_h, ColourTo565(m_secondColour));
    }
  }
  if (m_drawFrame && m_game) {
    m_game->DrawFrame(m_game->GetInterfaceSet(CInterfaceRole::ListFrame), false, m_x - kFrameMargin,
                      m_y - kFrameMargin, m_w + 2 * kFrameMargin, m_h + 2 * kFrameMargin, kAllEdges, 0);
  }
  const int32_t textWidth = m_w - (m_rightColumn ? m_rightColumnWidth : 0);
  const int32_t count = GetItemCount();
  for (int32_t i = std::max(0, m_top); i < m_top + m_rows && i < count; ++i) DrawRow(i, textWidth);
}
