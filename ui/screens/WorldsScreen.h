#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/FullScreen.h"
#include "ui/MessageBox.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"

// Screen code 15: the installed additional worlds as a paged table, each row with its
// name, its type, an enable box and a delete button. Changes are refused while a game
// runs.
class CWorldsScreen : public CFullScreen {
 public:
  static constexpr int32_t kCode = 15;
  static constexpr int32_t kRows = 10;
  static constexpr int32_t kCaptions = 4;
  enum : int32_t { kIdle = 0, kDeleteQuestion = 1, kRemovalNotice = 2 };
  enum : int32_t { kPreviousPage = 699, kNextPage = 700, kOk = 25 };

  CWorldsScreen();

  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  int32_t OnCommand(int32_t id) override;

  // The rows a page shows on the current profile.
  static int32_t RowsPerPage(int32_t profile);
  void FillRows();

  int32_t m_worldsState;
  int32_t m_deleteRow;
  int32_t m_page;
  int32_t m_rowsPerPage;
  bool m_editable;
  CTextLabel m_title;
  CTextLabel m_description;
  CTextLabel m_captions[kCaptions];
  CTextLabel m_names[kRows];
  CTextLabel m_types[kRows];
  CPushButton m_activeBoxes[kRows];
  CPushButton m_inactiveBoxes[kRows];
  CPushButton m_deleteButtons[kRows];
  CPushButton m_previous;
  CPushButton m_next;
  CTextLabel m_emptyLine;
  CPushButton m_ok;
  CTextBox m_messageText;
  CMessageBox m_messageBox;
  // The delete picture as a push-button set: normal, pressed, disabled.
  CPicture* m_deletePictures[3];

 private:
  void Layout();
  void ShowEmptyDirectory();
  void UpdatePageButtons();
  void ShowNotice(int32_t state, const char* text, uint32_t buttons);
  void SetActive(int32_t row, bool active);
  void AskDelete(int32_t row);
  void DeleteWorld();
  // The row of a row control's command in one of the three button columns, or -1.
  static int32_t RowOf(const uint16_t (&items)[kRows], int32_t id);
};
