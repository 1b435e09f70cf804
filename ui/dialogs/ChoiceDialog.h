#pragma once

#include <cstdint>

#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

class CTextList;

// A framed title over the caller's text list, "Ok" and "Cancel", with scroll arrows for
// more than a page of choices. It reports the command to its parent; after "Ok" its
// result key is the selected item's key, after anything else empty.
class CChoiceDialog : public CScreen {
 public:
  enum : int32_t { kOk = 1, kCancel = 2, kScrollUp = 256, kScrollDown = 257 };
  static constexpr int32_t kArrowThreshold = 8;

  CChoiceDialog();

  // The list is filled and styled by the caller and stays the caller's.
  void Open(CTextList* list, const char* title);
  void Draw() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnTick(int32_t arg) override;

  const char* GetResultKey() const { return m_resultKey.GetText(); }

  CStr m_resultKey;
  CTextList* m_list;
  int32_t m_scrolling;
  CTextLabel m_title;
  CTextButton m_ok;
  CTextButton m_cancel;
  CPushButton m_up;
  CPushButton m_down;

 private:
  // The title's width: the list's, unless a title that wraps at it gets a width of its
  // own of at most 340.
  int32_t TitleWidth(const char* title, int32_t listWidth) const;
};
