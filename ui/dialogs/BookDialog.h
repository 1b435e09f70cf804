#pragma once

#include <cstdint>

#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"

// The reader of a book, a scroll or a letter: a framed page with a title and paged
// body, page buttons, a close button that reports 25 to the parent, and a message box
// of its own.
class CBookDialog : public CScreen {
 public:
  enum : int32_t { kBookOwnFrame = 2, kLetter = 3 };
  enum : int32_t { kOk = 1, kClose = 25, kPrevious = 303, kNext = 304 };

  CBookDialog();

  // 3 a letter; 2 a book with its own page frame; any other value a book.
  void Open(int32_t kind);
  // Page 0 of the text.
  void SetText(const char* title, const char* body);
  void ShowMessage(const char* text);
  int32_t OnCommand(int32_t id) override;

  CTextBox m_messageText;
  CMessageBox m_messageBox;
  CFrameControl m_frame;
  CPanelControl m_panel;
  CDescriptionBox m_description;
  CPushButton m_previous;
  CPushButton m_next;
  CPushButton m_close;
  CStr m_text;
  int32_t m_kind;
  int32_t m_messageShown;
  uint32_t m_messageTime;

 private:
  bool IsLetter() const { return m_kind == kLetter; }
  void UpdateArrows();
  void PlaySound(const char* name);
};
