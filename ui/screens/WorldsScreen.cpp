/*
 * Lists the installed additional worlds page by page and lets the player switch each one on or off
 * or delete it for good. Opening works out the page size and whether changes are allowed, then
 * lays out the controls hidden and fills in the rows the world directory has entries for. Commands
 * arrive by layout item number, which is turned back into a row and, with the current page, into a
 * directory index. Changes go to the directory entry and to the settings, which are saved at once.
 * A pending notice or question is kept as a state, and the next command is taken as its answer.
 */
#include "ui/screens/WorldsScreen.h"

#include "core/Settings.h"
#include "game/Game.h"
#include "game/SavedGames.h"
#include "world/GameViewServices.h"
#include "world/WorldManager.h"

namespace {

constexpr int32_t kLayout = 47;
constexpr uint16_t kTitleItem = 16;
constexpr uint16_t kDescriptionItem = 666;
constexpr uint16_t kEmptyItem = 667;
constexpr uint16_t kConfirmKey = 3006;
// Colours keep red in the low byte and blue in the high one, as the row colour below shows: 0x64
// is its blue, 100. The greys read the same either way.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kShadow = 0x161616;
constexpr uint32_t kLight = 0xC8C8C8;
constexpr uint32_t kRowColour = 0x64C8C8;  // RGB 200, 200, 100

struct CaptionRow {
  uint16_t item;
  const char* text;
};
constexpr CaptionRow kCaptionRows[CWorldsScreen::kCaptions] = {
    {139, "Name"}, {675, "Type"}, {683, "Enable"}, {691, "Del"}};

// One layout item per row and column, with the index being the row on the page. The numbers jump
// after the seventh row (674 is followed by 708), so a row can't be had by subtracting the first
// item; RowOf searches the table instead. The active, inactive and delete numbers are also the
// command ids OnCommand matches.
constexpr uint16_t kNameItems[CWorldsScreen::kRows] = {668, 669, 670, 671, 672, 673, 674, 708, 712, 716};
constexpr uint16_t kTypeItems[CWorldsScreen::kRows] = {676, 677, 678, 679, 680, 681, 682, 709, 713, 717};
constexpr uint16_t kActiveItems[CWorldsScreen::kRows] = {684, 685, 686, 687, 688, 689, 690, 710, 714, 718};
constexpr uint16_t kInactiveItems[CWorldsScreen::kRows] = {701, 702, 703, 704, 705, 706, 707, 720, 721, 722};
constexpr uint16_t kDeleteItems[CWorldsScreen::kRows] = {692, 693, 694, 695, 696, 697, 698, 711, 715, 719};

// Rows per page by device profile; profiles not listed (0, 1, 12, 13 and any other)
// take the common 7, so the next-page button still turns off on the last page.
struct RowsRow {
  int32_t profile;
  int32_t rows;
};
// No value may exceed kRows, because FillRows uses the page size as its bound when it indexes the
// row controls.
constexpr RowsRow kRowsPerPage[] = {{2, 7}, {4, 7}, {6, 7}, {11, 7}, {16, 7}, {5, 6},  {8, 6},
                                    {3, 10}, {7, 10}, {9, 10}, {10, 10}, {14, 10}, {15, 10}};
constexpr int32_t kDefaultRowsPerPage = 7;

constexpr const char* kTitleText = "Additional worlds";
constexpr const char* kDescriptionText =
    "Here you can enable, disable or physically delete the installed additional worlds.";
constexpr const char* kEmptyText = "No additional worlds are installed.";
constexpr const char* kLockedText = "The game databases are loaded - you can't change the configuration.";
constexpr const char* kDeleteText = "Are you sure you want to delete this world?";
constexpr const char* kRemovedText = "The world has been removed.";
constexpr const char* kRemoveFailedText = "The world could not be removed.";

}  // namespace

CWorldsScreen::CWorldsScreen()
    : m_worldsState(kIdle), m_deleteRow(-1), m_page(0), m_rowsPerPage(kDefaultRowsPerPage), m_editable(false), m_deletePictures() {}

int32_t CWorldsScreen::RowsPerPage(int32_t profile) {
  for (const RowsRow& row : kRowsPerPage) {
    if (row.profile == profile) return row.rows;
  }
  return kDefaultRowsPerPage;
}

// Gives -1 when the id is not in this column, which lets OnCommand try one column after another.
// For example, 709 in the type column is row 7.
int32_t CWorldsScreen::RowOf(const uint16_t (&items)[kRows], int32_t id) {
  for (int32_t r = 0; r < kRows; ++r) {
    if (items[r] == id) return r;
  }
  return -1;
}

// Builds all controls anew, with the rows, page buttons and empty line hidden. It only prepares
// the row controls: texts, visibility and enabling come from FillRows, so that has to run
// afterwards for rows to appear.
void CWorldsScreen::Layout() {
  ClearControls();
  SetLayout(kLayout);
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  for (CPicture*& picture : m_deletePictures) picture = m_game->GetInterfacePicture(CInterfaceRole::WorldDelete);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle(kTitleText, CTextLabel::kLeft, 2, kWhite, kShadow);
  PlaceControl(&m_description, kDescriptionItem);
  m_description.SetTextAndStyle(kDescriptionText, CTextLabel::kLeft, 1, kLight, kShadow);
  for (int32_t c = 0; c < kCaptions; ++c) {
    PlaceControl(&m_captions[c], kCaptionRows[c].item);
    m_captions[c].SetTextAndStyle(kCaptionRows[c].text, CTextLabel::kLeft, 1, kLight, kShadow);
  }
  for (int32_t r = 0; r < kRows; ++r) {
    PlaceControl(&m_names[r], kNameItems[r]);
    m_names[r].SetTextAndStyle("", CTextLabel::kLeft, 1, kRowColour, kShadow);
    PlaceControl(&m_types[r], kTypeItems[r]);
    m_types[r].SetTextAndStyle("", CTextLabel::kLeft, 1, kRowColour, kShadow);
    PlaceControl(&m_activeBoxes[r], kActiveItems[r]);
    // The item number is handed over with the pictures as well, and OnCommand later finds the row
    // from this same number.
    m_activeBoxes[r].SetPictures(m_game->GetInterfaceSet(CInterfaceRole::WorldActiveSet), kActiveItems[r], 0);
    PlaceControl(&m_inactiveBoxes[r], kInactiveItems[r]);
    m_inactiveBoxes[r].SetPictures(m_game->GetInterfaceSet(CInterfaceRole::WorldInactiveSet), kInactiveItems[r], 0);
    PlaceControl(&m_deleteButtons[r], kDeleteItems[r]);
    m_deleteButtons[r].SetPictures(m_game->GetInterfaceSet(CInterfaceRole::WorldDelete), kDeleteItems[r], 0);
    m_names[r].Hide();
    m_types[r].Hide();
    m_activeBoxes[r].Hide();
    m_inactiveBoxes[r].Hide();
    m_deleteButtons[r].Hide();
  }
  PlaceControl(&m_previous, kPreviousPage);
  m_previous.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::PlusSet), kPreviousPage, 0);
  m_previous.Hide();
  PlaceControl(&m_next, kNextPage);
  m_next.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::MinusSet), kNextPage, 0);
  m_next.Hide();
  PlaceControl(&m_emptyLine, kEmptyItem);
  m_emptyLine.SetTextAndStyle(kEmptyText, CTextLabel::kLeft, 1, kLight, kShadow);
  m_emptyLine.Hide();
  PlaceControl(&m_ok, kOk);
  m_ok.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kOk, kConfirmKey);
}

// Swaps the column captions for the empty line when the directory has no entries. It never
// switches back; only Layout hides the line again.
void CWorldsScreen::ShowEmptyDirectory() {
  if (m_game->m_worldManager.GetDirectory().GetCount() > 0) return;
  m_emptyLine.SetVisible(true);
  for (CTextLabel& caption : m_captions) caption.Hide();
}

void CWorldsScreen::UpdatePageButtons() {
  const int32_t count = m_game->m_worldManager.GetDirectory().GetCount();
  m_previous.SetEnabled(m_page > 0);
  // Next is enabled only if an entry lies beyond this page. With 14 worlds and 7 rows, page 0
  // gives 14 > 7 and enables it, while page 1 gives 14 > 14 and disables it.
  m_next.SetEnabled(count > (m_page + 1) * m_rowsPerPage);
}

void CWorldsScreen::FillRows() {
  const CWorldDirectory& directory = m_game->m_worldManager.GetDirectory();
  // Hides all kRows rows, not just those of a page, so that a short last page keeps nothing from
  // the page before.
  for (int32_t r = 0; r < kRows; ++r) {
    m_names[r].Hide();
    m_types[r].Hide();
    m_activeBoxes[r].Hide();
    m_inactiveBoxes[r].Hide();
    m_deleteButtons[r].Hide();
  }
  const int32_t first = m_page * m_rowsPerPage;
  // Stops at the page size or at the end of the directory, whichever comes first. With 9 worlds
  // and 7 rows, page 1 shows entries 7 and 8 in rows 0 and 1.
  for (int32_t i = first; i < first + m_rowsPerPage && i < directory.GetCount(); ++i) {
    const int32_t r = i - first;
    const CWorldDirEntry* entry = directory.GetEntry(i);
    m_names[r].SetText(entry->m_title.GetText() ? entry->m_title.GetText() : "");
    m_names[r].SetVisible(true);
    m_types[r].SetText(entry->m_edition ? "Demo" : "Full");
    m_types[r].SetVisible(true);
    // The two boxes share the row's state: exactly one is visible, and pressing it asks for the
    // opposite state.
    m_activeBoxes[r].SetVisible(entry->m_active != 0);
    m_inactiveBoxes[r].SetVisible(entry->m_active == 0);
    m_deleteButtons[r].SetVisible(true);
    m_activeBoxes[r].SetEnabled(m_editable);
    m_inactiveBoxes[r].SetEnabled(m_editable);
    m_deleteButtons[r].SetEnabled(m_editable);
  }
  Invalidate();
}

int32_t CWorldsScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(value1, object1, value2, object2);
  if (!m_game) return 0;
  // Once a game runs its worlds are loaded and the configuration is closed.
  m_editable = ViewServicesOrDefaults(m_game->m_gameView).GetCurrentMap() == nullptr;
  m_messageBox.Attach(m_game);
  // Needed before FillRows and the page button test below, which both count in pages of this size.
  m_rowsPerPage = RowsPerPage(m_game->m_deviceProfile);
  Layout();
  m_worldsState = kIdle;
  m_deleteRow = -1;
  m_page = 0;
  FillRows();
  // Page buttons stay hidden, as Layout left them, when everything fits on one page.
  if (m_game->m_worldManager.GetDirectory().GetCount() > m_rowsPerPage) {
    m_previous.SetVisible(true);
    m_next.SetVisible(true);
    UpdatePageButtons();
  }
  ShowEmptyDirectory();
  // Shown without setting m_worldsState, so its OK reaches the idle part of OnCommand, which just
  // closes the box.
  if (!m_editable) m_game->ShowMessage(kLockedText, CMessageBox::kOk, &m_messageText, &m_messageBox, this);
  Invalidate();
  Draw();
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

// Sets the state along with the message, which makes OnCommand treat the next command as the reply
// to it.
void CWorldsScreen::ShowNotice(int32_t state, const char* text, uint32_t buttons) {
  m_worldsState = state;
  m_game->ShowMessage(text, buttons, &m_messageText, &m_messageBox, this);
}

// Changes a copy of the entry and writes it back, then records the world id in the settings and
// saves them. The boxes are switched directly, without refilling the page.
void CWorldsScreen::SetActive(int32_t row, bool active) {
  CWorldDirectory& directory = m_game->m_worldManager.GetDirectory();
  // Rows count within the page: row 2 on page 1 with 7 rows a page is entry 9. A row past the last
  // entry is ignored.
  const int32_t index = row + m_page * m_rowsPerPage;
  if (index >= directory.GetCount()) return;
  CWorldDirEntry entry;
  entry.Assign(*directory.GetEntry(index));
  entry.m_active = active ? 1 : 0;
  directory.SetEntry(index, entry);
  const char* id = entry.m_worldId.GetText() ? entry.m_worldId.GetText() : "";
  if (active) {
    m_game->m_settings.ActivateWorld(id);
  } else {
    m_game->m_settings.DeactivateWorld(id);
  }
  m_game->SaveSettings();
  m_activeBoxes[row].SetVisible(active);
  m_inactiveBoxes[row].SetVisible(!active);
  Invalidate();
}

// Remembers the row and leaves the deletion to the answer. The row stays valid meanwhile, because
// OnCommand takes any command as the answer and so the page can't turn under the question.
void CWorldsScreen::AskDelete(int32_t row) {
  if (row + m_page * m_rowsPerPage >= m_game->m_worldManager.GetDirectory().GetCount()) return;
  m_deleteRow = row;
  ShowNotice(kDeleteQuestion, kDeleteText, CMessageBox::kYes | CMessageBox::kNo);
}

void CWorldsScreen::DeleteWorld() {
  CWorldDirectory& directory = m_game->m_worldManager.GetDirectory();
  const int32_t index = m_deleteRow + m_page * m_rowsPerPage;
  const CWorldDirEntry* entry = directory.GetEntry(index);
  // The database is deleted only once the index and entry pass, and any failure leaves directory
  // and settings as they were.
  if (index >= directory.GetCount() || !entry || !m_game->m_savedGames.DeleteDatabase(entry->m_databaseName.GetText())) {
    ShowNotice(kRemovalNotice, kRemoveFailedText, CMessageBox::kOk);
    return;
  }
  // Done before the entry is removed, since the world id is read from the directory's own entry.
  m_game->m_settings.DeactivateWorld(entry->m_worldId.GetText() ? entry->m_worldId.GetText() : "");
  m_game->SaveSettings();
  // The file is gone: so is its entry, or it would come back on the next opening.
  directory.RemoveEntry(index);
  Layout();
  ShowEmptyDirectory();
  Invalidate();
  ShowNotice(kRemovalNotice, kRemovedText, CMessageBox::kOk);
}

int32_t CWorldsScreen::OnCommand(int32_t id) {
  if (!m_game) return 0;
  if (m_worldsState != kIdle) {
    const int32_t state = m_worldsState;
    // The state is cleared and the box closed before DeleteWorld runs, because DeleteWorld opens a
    // notice of its own in the same message box and sets the state again. Clearing afterwards
    // would lose that notice's state.
    m_worldsState = kIdle;
    CloseChild();
    Invalidate();
    // Any answer other than Yes to the question just closes it, and so does any command after a
    // removal notice.
    if (state == kDeleteQuestion && id == static_cast<int32_t>(CMessageBox::kYes)) DeleteWorld();
    return 0;
  }
  // The one case where this handler returns something other than 0.
  if (id == kOk) return 99;
  if (id == static_cast<int32_t>(CMessageBox::kOk)) {
    CloseChild();
    Invalidate();
    return 0;
  }
  if (id == kPreviousPage || id == kNextPage) {
    const int32_t page = m_page + (id == kNextPage ? 1 : -1);
    // Refuses a page before the first or one that would start past the last entry: with 14 worlds
    // and 7 rows, page 2 would start at 14 and is turned down.
    if (page < 0 || page * m_rowsPerPage >= m_game->m_worldManager.GetDirectory().GetCount()) return 0;
    m_page = page;
    FillRows();
    UpdatePageButtons();
    return 0;
  }
  // Placed after the paging, so the list can still be browsed while a game is running, but not
  // changed.
  if (!m_editable) return 0;
  // An inactive box turns its world on and an active one turns it off, hence the crossed values
  // below.
  int32_t row = RowOf(kInactiveItems, id);
  if (row >= 0) {
    SetActive(row, true);
    return 0;
  }
  row = RowOf(kActiveItems, id);
  if (row >= 0) {
    SetActive(row, false);
    return 0;
  }
  row = RowOf(kDeleteItems, id);
  if (row >= 0) AskDelete(row);
  return 0;
}
