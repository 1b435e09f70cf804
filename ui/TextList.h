#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Str.h"
#include "ui/Control.h"

class CPicture;

// One row of a text list: the text shown, a key and a value for the owner, and what the
// right-hand column shows (a picture by index or an extra text).
struct CTextListItem {
  CStr text;
  CStr key;
  int32_t value = 0;
  uint8_t pictureIndex = 0;
  CStr extra;
};

// A scrolling list of text rows with a selection (-1: none), keyboard and pen
// navigation, an optional right-hand column and selection colours. It returns its
// layout id when the selection moves or is activated.
class CTextList : public CControl {
 public:
  enum : int32_t { kActivated = 1, kMoved = 0, kDeselected = -1 };

  CTextList();

  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  void SetStyle(int32_t font, uint32_t colour, uint32_t second, CPicture* background);
  void SetShadow(uint32_t colour);
  void SetSelectionColours(uint32_t textColour, uint32_t highlightColour);
  // The column shows pictures[item's picture index]; an index at or past the count
  // shows nothing.
  void SetRightPictures(int32_t width, CPicture* const* pictures, int32_t count);
  void SetRightText(int32_t width);

  void AddItem(const char* key, const char* text, int32_t value);
  void AddValueItem(int32_t value, const char* text);
  void AddItemWithExtra(const char* key, const char* text, const char* extra);
  void SetItem(int32_t i, const char* key, const char* text, const char* extra);
  void Clear();
  int32_t GetItemCount() const { return m_items.GetCount(); }
  CTextListItem* GetItem(int32_t i) const { return m_items.GetAt(i); }

  void Relayout(bool keepSelection);
  // Narrows the list to its widest item wrapped to maxWidth, at most maxRows rows; an
  // item that still takes more than one line is cut after its first with "...".
  void FitToItems(int32_t maxWidth, int32_t maxRows);
  void Select(int32_t i);
  void SelectByKey(const char* key);
  void SelectByValue(int32_t value);
  void ShowSelection();
  void PageDown();
  void PageUp();
  const char* GetSelectedKey() const;
  const char* GetSelectedText() const;
  int32_t GetSelectedValue() const;

  int32_t m_selected;
  int32_t m_activation;
  int32_t m_top;
  int32_t m_drawBackground;
  int32_t m_drawFrame;
  int32_t m_centred;
  int32_t m_rows;
  int32_t m_rowHeight;
  int32_t m_font;
  uint32_t m_colour;
  uint32_t m_secondColour;  // also the background colour
  CPicture* m_background;
  int32_t m_shadow;
  uint32_t m_shadowColour;
  int32_t m_selectionColours;
  uint32_t m_selectedTextColour;
  uint32_t m_highlightColour;
  int32_t m_deselectOutside;
  int32_t m_activateOnRelease;
  int32_t m_rightColumn;
  int32_t m_rightColumnWidth;
  CPicture* const* m_rightPictures;
  int32_t m_rightPictureCount;
  TPointerList<CTextListItem> m_items;

 private:
  // The first row of the page that holds the item; a list without rows has one row a
  // page.
  int32_t PageStart(int32_t i) const;
  void Append(const char* key, const char* text, const char* extra, int32_t value);
  void DrawRow(int32_t i, int32_t textWidth);
  const CTextListItem* Selected() const;
};
