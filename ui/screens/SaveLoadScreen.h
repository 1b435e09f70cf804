/*
 * Declares the save and load screen, which owns its controls, its message box and progress dialog,
 * and one header per slot. Open takes the mode and reads the headers, pen presses choose the slot,
 * and OnCommand runs the steps until Close frees the headers. m_selected is a slot index or -1,
 * and m_slotState tells which message is being answered.
 */
#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/MessageBox.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/dialogs/ProgressDialog.h"

class CSavedGameInfo;

// Screen code 8: the saved-game slots 1 to 4 with their pictures and texts, to save
// into (first open value 0) or to load from (non-zero), and to delete.
class CSaveLoadScreen : public CFullScreen {
 public:
  static constexpr int32_t kCode = 8;
  static constexpr int32_t kSlots = 4;
  static constexpr int32_t kThumbnailWidth = 80;
  static constexpr int32_t kThumbnailHeight = 50;
  enum : int32_t {
    kIdle = 0,
    kOverwriteQuestion = 2,
    kDeleteQuestion = 3,
    // Also used for a save that failed, since both notices only close on Ok.
    kRemovalNotice = 4,
    kSaveNotice = 5,
    kLoadFailedNotice = 6,
  };
  // Each value is both the button's command and its layout item.
  enum : int32_t { kAction = 94, kDelete = 95, kBack = 26 };

  CSaveLoadScreen();
  ~CSaveLoadScreen() override;

  int32_t Open(int32_t loadMode, void* object1, int32_t value2, void* object2) override;
  void Close() override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  int32_t OnCommand(int32_t id) override;

  void ShowSlot(int32_t i);
  void SelectSlot(int32_t i);
  int32_t LoadSelected();
  void AskSave();
  void SaveSelected();
  void AskDelete();
  void DeleteSelected();

  CProgressDialog m_progress;
  CFrameControl m_background;
  CTextLabel m_title;
  CFrameControl m_slotFrames[kSlots];
  CPictureButton m_thumbnails[kSlots];
  CTextLabel m_slotTexts[kSlots];
  CPushButton m_action;
  CPushButton m_delete;
  CPushButton m_back;
  CTextBox m_messageText;
  CMessageBox m_messageBox;
  int32_t m_loadMode;
  int32_t m_selected;
  int32_t m_slotState;
  // Owned here; null marks an empty slot.
  CSavedGameInfo* m_headers[kSlots];
  // The headers' pictures as pixels.
  uint16_t m_thumbnailPixels[kSlots][kThumbnailWidth * kThumbnailHeight];

 private:
  void FreeHeader(int32_t i);
  void ReadHeader(int32_t i);
  void ShowNotice(int32_t state, const char* text, uint32_t buttons);
};
