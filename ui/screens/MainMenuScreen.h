#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/FullScreen.h"
#include "ui/MessageBox.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"
#include "ui/dialogs/ProgressDialog.h"

// What the host does when the player chooses to leave the game.
class CExitHost {
 public:
  virtual ~CExitHost() = default;
  virtual void RequestExit() = 0;
};

// Screen code 9: the title menu with its pictures, the entries and the version line;
// with no game running it first offers the auto-saved game.
class CMainMenuScreen : public CFullScreen {
 public:
  static constexpr int32_t kCode = 9;
  static constexpr int32_t kPictureCount = 4;
  enum : int32_t { kNormal = 0, kAutoSaveQuestion = 1, kNotice = 2 };
  enum : int32_t { kContinue = 6, kNewGame = 1, kLoad = 2, kSave = 3, kSettings = 7, kWorlds = 8, kCredits = 9,
                   kExit = 5 };
  // The list's command when an entry is chosen.
  static constexpr int32_t kListCommand = 12;

  CMainMenuScreen();

  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  int32_t Resume() override;
  int32_t OnCommand(int32_t id) override;

  void Layout();
  // A game is running while the view holds a current map.
  bool IsGameRunning() const;

  int32_t m_menuState;
  CPictureButton m_pictures[kPictureCount];
  CTextList m_menu;
  CTextLabel m_version;
  CTextBox m_messageText;
  CMessageBox m_messageBox;
  CProgressDialog m_progress;
  int32_t m_selectedEntry;
  int32_t m_selectedValue;
  // Told of the exit entry; null: nothing happens.
  CExitHost* m_exitHost;

 private:
  int32_t ChooseEntry(int32_t id);
  int32_t LoadAutoSave();
  void ShowNotice(const char* text);
};
