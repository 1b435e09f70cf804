#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

class CScreen;

// A text list with scroll-up and scroll-down buttons beside a description box with
// page-up and page-down buttons: the arrangement the player screen's quests, spells,
// abilities, diseases and active-effects pages share. The owner places the controls
// and writes the description of a row's key; the piece keeps the selection, the
// scrolling and the four buttons' states.
class CListDescriptionPage {
 public:
  // The layout items, which are also the commands, of the six controls.
  struct Ids {
    uint16_t list;
    uint16_t listUp;
    uint16_t listDown;
    uint16_t description;
    uint16_t pageUp;
    uint16_t pageDown;
  };
  // What a command meant for the piece.
  enum : int32_t { kNotMine = 0, kDescribe = 1, kHandled = 2 };

  CListDescriptionPage();

  // Keeps the ids; the four buttons get the arrow sets as transparent pictures with
  // their ids as commands.
  void Setup(const Ids& ids, CPicture* const* upArrows, CPicture* const* downArrows);
  // Places the list and its two buttons, then the description and its two.
  void PlaceList(CScreen* screen);
  void PlaceDescription(CScreen* screen);

  // Filling: Clear, AddRow for each row, then FinishFill selects row 0 (nothing when
  // the list is empty); the owner describes next.
  void Clear();
  void AddRow(const char* key, const char* text, int32_t value);
  void FinishFill();
  // The selected row's key, null with no selection.
  const char* GetSelectedKey() const;

  // The description of the selection (nothing selected: call ShowEmpty), then the
  // buttons updated.
  void ShowDescription(const char* title, const char* body, bool alt1 = false, bool alt2 = false);
  void ShowEmpty();
  // Scroll-up while the first visible row is not row 0, scroll-down while rows follow
  // the visible ones; page-up above the first page, page-down before the last.
  void UpdateButtons();
  // kDescribe after a tap on the list or a scroll (the owner describes the selection),
  // kHandled after a page turn, kNotMine for any other command.
  int32_t OnCommand(int32_t id);

  Ids m_ids;
  CTextList m_list;
  CPushButton m_listUp;
  CPushButton m_listDown;
  CDescriptionBox m_description;
  CPushButton m_pageUp;
  CPushButton m_pageDown;

 private:
  void TurnPage(int32_t step);
};
