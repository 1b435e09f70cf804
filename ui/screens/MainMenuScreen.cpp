/*
 * Shows the title menu and turns the player's choice into a screen code. Open and Resume both go
 * through Layout, which places the controls afresh and picks the entries that fit the state of the
 * game. OnCommand reads m_menuState to tell whether a command answers the auto-save question,
 * dismisses a notice or comes from the list. A return of 0 keeps the menu up; another value leaves
 * it, with m_openValue1 and m_keepOnStack set beforehand where the next screen depends on them.
 */
#include "ui/screens/MainMenuScreen.h"

#include <algorithm>
#include <memory>

#include "game/Game.h"
#include "game/SavedGames.h"
#include "world/GameViewServices.h"

namespace {

constexpr int32_t kLayout = 3;
constexpr uint16_t kMenuItem = 12;
constexpr uint16_t kVersionItem = 15;
constexpr const char* kVersion = "1.03";
// The version line asks for font 4; the fonts end at 2.
constexpr int32_t kVersionFont = 2;
constexpr int32_t kMenuFont = 2;
constexpr uint32_t kMenuColour = 0xC8C8C8;
constexpr uint32_t kShadowColour = 0x161616;
// ReadSlotInfo, which decides whether to ask, and LoadGame, which acts on the answer, have to use
// the same slot.
constexpr uint32_t kAutoSaveSlot = 0;
constexpr const char* kAutoSaveText = "Do you want to load\rthe auto-saved game?";
constexpr const char* kLoadFailed = "The auto-saved game could not be loaded.";

struct PictureRow {
  uint16_t item;
  CInterfaceRole role;
};
constexpr PictureRow kPictureRows[CMainMenuScreen::kPictureCount] = {
    {10, CInterfaceRole::MenuPicture1},
    {13, CInterfaceRole::MenuPicture2},
    {14, CInterfaceRole::MenuPicture3},
    {11, CInterfaceRole::MenuPicture4},
};

struct EntryRow {
  int32_t id;
  const char* text;
  bool whilePlaying;  // shown only while a game runs and the player lives
};
constexpr EntryRow kEntries[] = {
    {CMainMenuScreen::kContinue, "Continue game", true}, {CMainMenuScreen::kNewGame, "Start new game", false},
    {CMainMenuScreen::kLoad, "Load Game", false},        {CMainMenuScreen::kSave, "Save Game", true},
    {CMainMenuScreen::kSettings, "Settings", false},     {CMainMenuScreen::kWorlds, "Additional worlds", false},
    {CMainMenuScreen::kCredits, "Credits", false},       {CMainMenuScreen::kExit, "Exit", false},
};

// What an entry leads to: the screen code, whether the menu waits on the stack (the
// screen then leaves with 99), and the first value handed on (the save and load mode).
struct ActionRow {
  int32_t id;
  int32_t code;
  bool keep;
  int32_t value1;
};
constexpr ActionRow kActions[] = {
    {CMainMenuScreen::kNewGame, 10, false, 0}, {CMainMenuScreen::kLoad, 8, true, 1},
    {CMainMenuScreen::kSave, 8, true, 0},      {CMainMenuScreen::kSettings, 14, true, 0},
    {CMainMenuScreen::kWorlds, 15, true, 0},
};

}  // namespace

CMainMenuScreen::CMainMenuScreen() : m_menuState(kNormal), m_selectedEntry(-1), m_selectedValue(0), m_exitHost(nullptr) {}

bool CMainMenuScreen::IsGameRunning() const {
  return m_game && ViewServicesOrDefaults(m_game->m_gameView).GetCurrentMap() != nullptr;
}

void CMainMenuScreen::Layout() {
  // Resume runs Layout again on a screen that is already laid out, so the old controls are dropped
  // before new ones are placed.
  Reset();
  ClearControls();
  SetLayout(kLayout);
  for (int32_t i = 0; i < kPictureCount; ++i) {
    PlaceControl(&m_pictures[i], kPictureRows[i].item);
    m_pictures[i].SetPicture(m_game->GetInterfacePicture(kPictureRows[i].role), false, i == kPictureCount - 1, false,
                             0);
  }
  PlaceControl(&m_menu, kMenuItem);
  m_menu.SetStyle(kMenuFont, kMenuColour, kShadowColour, nullptr);
  m_menu.m_rowHeight += GetProfileFamily(m_game->m_deviceProfile) == CProfileFamily::Small ? 1 : 2;
  m_menu.Clear();
  // A dead player can neither go on nor save: with m_hp at 0 the list loses Continue and Save and
  // keeps six of its eight entries.
  const bool playing = IsGameRunning() && m_game->m_player.m_hp > 0;
  for (const EntryRow& entry : kEntries) {
    if (!entry.whilePlaying || playing) m_menu.AddValueItem(entry.id, entry.text);
  }
  m_menu.Relayout(false);
  m_menu.Select(0);
  PlaceControl(&m_version, kVersionItem);
  CStr version;
  version.Format("v%s", kVersion);
  m_version.SetTextAndStyle(version.GetText(), CTextLabel::kLeft, kVersionFont, kMenuColour, kShadowColour);
}

int32_t CMainMenuScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(value1, object1, value2, object2);
  if (!m_game) return 0;
  m_messageBox.Attach(m_game);
  m_progress.Attach(m_game);
  m_menuState = kNormal;
  Layout();
  ViewServicesOrDefaults(m_game->m_gameView).UpdateMusic();
  if (!IsGameRunning()) {
    std::unique_ptr<CSavedGameInfo> info(m_game->m_savedGames.ReadSlotInfo(kAutoSaveSlot));
    if (info) {
      m_menuState = kAutoSaveQuestion;
      // The list stays hidden while the question is up; OnCommand shows it again for either
      // answer.
      m_menu.Hide();
      m_game->ShowMessage(kAutoSaveText, CMessageBox::kYes | CMessageBox::kNo, &m_messageText, &m_messageBox,
                          this);
    }
  }
  Invalidate();
  Draw();
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

int32_t CMainMenuScreen::Resume() {
  m_selectedEntry = -1;
  if (m_game) {
    // The entries are picked again because a game may have started or ended while another screen
    // was up.
    Layout();
    ViewServicesOrDefaults(m_game->m_gameView).UpdateMusic();
  }
  Invalidate();
  return CFullScreen::Resume();
}

void CMainMenuScreen::ShowNotice(const char* text) {
  m_menuState = kNotice;
  m_game->ShowMessage(text, CMessageBox::kOk, &m_messageText, &m_messageBox, this);
}

int32_t CMainMenuScreen::LoadAutoSave() {
  ViewServicesOrDefaults(m_game->m_gameView).StopMusic();
  OpenChild(&m_progress);
  m_progress.Open();
  m_game->ClearScreenStack();
  const int32_t loaded = m_game->m_savedGames.LoadGame(kAutoSaveSlot, &m_progress);
  // The progress dialog is closed on both outcomes, before ShowNotice puts up its box.
  CloseChild();
  if (!loaded) {
    // The running game is as it was; the menu stays with a notice.
    ShowNotice(kLoadFailed);
    return 0;
  }
  m_openValue1 = 0;
  return 1;
}

int32_t CMainMenuScreen::ChooseEntry(int32_t id) {
  if (id == kContinue) {
    // With screens waiting on the stack the menu leaves with 99; with an empty stack it leaves
    // with 1, as after a loaded auto-save.
    const bool stacked = m_game->m_screenStack && m_game->m_screenStack->GetCount() > 0;
    return stacked ? 99 : 1;
  }
  if (id == kExit) {
    if (m_exitHost) m_exitHost->RequestExit();
    return 0;
  }
  const ActionRow* action = std::find_if(std::begin(kActions), std::end(kActions),
                                         [id](const ActionRow& row) { return row.id == id; });
  if (action == std::end(kActions)) return 0;
  m_keepOnStack = action->keep ? 1 : 0;
  m_openValue1 = action->value1;
  return action->code;
}

int32_t CMainMenuScreen::OnCommand(int32_t id) {
  if (!m_game) return 0;
  switch (m_menuState) {
    case kAutoSaveQuestion:
      // The state goes back to kNormal before LoadAutoSave runs, because a failed load sets
      // kNotice through ShowNotice. Resetting it afterwards would lose that, and the answer to the
      // notice would reach the kNormal case, which does not close the box.
      m_menuState = kNormal;
      m_menu.SetVisible(true);
      Invalidate();
      CloseChild();
      return id == static_cast<int32_t>(CMessageBox::kYes) ? LoadAutoSave() : 0;
    case kNormal:
      if (id != kListCommand) return 0;
      Invalidate();
      Draw();
      m_selectedEntry = m_menu.m_selected;
      if (m_selectedEntry < 0) return 0;
      // Rows shift when entries are left out, so the choice goes by value and not by row: with no
      // game running row 0 holds kNewGame, whose value is 1.
      m_selectedValue = m_menu.GetSelectedValue();
      return ChooseEntry(m_selectedValue);
    default:
      m_menuState = kNormal;
      Invalidate();
      CloseChild();
      return 0;
  }
}
