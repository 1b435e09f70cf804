/*
 * Shows the saved-game slots with thumbnail, title and time, and saves into, loads from or deletes
 * the selected one. Open reads a header per slot, and a null header stands for an empty slot
 * throughout. A pen press selects a slot, which decides the buttons on offer; their commands then
 * reach OnCommand, which reads them by m_slotState. ShowNotice sets that state as it puts up a
 * message, so an answer is matched with what was asked. Slot indices run from 0 here, while
 * m_savedGames is given the index plus 1.
 */
#include "ui/screens/SaveLoadScreen.h"

#include "game/Game.h"
#include "game/SavedGames.h"
#include "world/GameViewServices.h"

namespace {

constexpr int32_t kLayout = 11;
constexpr uint16_t kBackgroundItem = 19;
constexpr uint16_t kTitleItem = 16;
constexpr uint16_t kFirstFrameItem = 96;
constexpr uint16_t kFirstThumbnailItem = 86;
constexpr uint16_t kFirstTextItem = 87;
constexpr uint32_t kLight = 0xC8C8C8;
constexpr uint32_t kDark = 0x161616;
constexpr int32_t kCentredTextProfile = 16;

constexpr const char* kOverwriteText = "Do you want to overwrite this saved game?";
constexpr const char* kDeleteText = "Do you want to physically remove this saved game?";
constexpr const char* kSavedText = "Game saved.";
constexpr const char* kRemovedText = "The saved game has been removed.";
constexpr const char* kSaveFailedText = "The game could not be saved.";
constexpr const char* kLoadFailedText = "The saved game could not be loaded.";

// Splits the colour into its bytes, lowest first: 0x161616 gives 22 three times. The button keeps
// its colour as bytes, unlike the frames, whose m_fillColour takes the whole number.
void SetFillColour(CPictureButton* button, uint32_t rgb) {
  button->m_fillColour[0] = static_cast<uint8_t>(rgb);
  button->m_fillColour[1] = static_cast<uint8_t>(rgb >> 8);
  button->m_fillColour[2] = static_cast<uint8_t>(rgb >> 16);
  button->MarkDirty();
}

}  // namespace

// The null headers matter: FreeHeader deletes whatever the pointer holds, even if Open never ran.
CSaveLoadScreen::CSaveLoadScreen() : m_loadMode(0), m_selected(-1), m_slotState(kIdle), m_headers(), m_thumbnailPixels() {}

CSaveLoadScreen::~CSaveLoadScreen() {
  for (int32_t i = 0; i < kSlots; ++i) FreeHeader(i);
}

// Clearing the pointer lets Close and the destructor both free the slots without deleting twice.
void CSaveLoadScreen::FreeHeader(int32_t i) {
  delete m_headers[i];
  m_headers[i] = nullptr;
}

// The old header is freed first, so a slot can be read again after a save or removal without
// leaking it. The screen owns what ReadSlotInfo returns.
void CSaveLoadScreen::ReadHeader(int32_t i) {
  FreeHeader(i);
  m_headers[i] = m_game->m_savedGames.ReadSlotInfo(static_cast<uint32_t>(i + 1));
}

int32_t CSaveLoadScreen::Open(int32_t loadMode, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(loadMode, object1, value2, object2);
  if (!m_game) return 0;
  m_loadMode = loadMode != 0;
  m_selected = -1;
  m_progress.Attach(m_game);
  m_messageBox.Attach(m_game);
  m_slotState = kIdle;
  // Headers come before the controls, since ShowSlot and SelectSlot below read them.
  for (int32_t i = 0; i < kSlots; ++i) ReadHeader(i);

  ClearControls();
  SetLayout(kLayout);
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  const bool small = GetProfileFamily(m_game->m_deviceProfile) == CProfileFamily::Small;
  PlaceControl(&m_background, kBackgroundItem);
  m_background.SetFrame(m_game->GetInterfaceSet(small ? CInterfaceRole::SecondFrame : CInterfaceRole::DialogFrame),
                        false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle(m_loadMode ? "Load a game" : "Save a game", CTextLabel::kLeft, 2, kLight, kDark);
  const uint32_t textFlags = m_game->m_deviceProfile == kCentredTextProfile ? CTextLabel::kCentre | CTextLabel::kMiddle
                                                                            : CTextLabel::kLeft | CTextLabel::kMiddle;
  for (int32_t i = 0; i < kSlots; ++i) {
    PlaceControl(&m_slotFrames[i], static_cast<uint16_t>(kFirstFrameItem + i));
    m_slotFrames[i].SetFrame(m_game->GetInterfaceSet(CInterfaceRole::SecondFrame), true, 0, CFrameControl::kAllEdges);
    // Pictures and texts alternate in the layout: slot 2 has its picture at 86 + 4 = 90 and its
    // text at 91.
    PlaceControl(&m_thumbnails[i], static_cast<uint16_t>(kFirstThumbnailItem + 2 * i));
    PlaceControl(&m_slotTexts[i], static_cast<uint16_t>(kFirstTextItem + 2 * i));
    m_slotTexts[i].SetTextAndStyle("", textFlags, 1, kLight, kDark);
    ShowSlot(i);
  }
  PlaceControl(&m_action, kAction);
  m_action.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kAction, 0);
  // The set after the Ok pictures is the Cancel set.
  PlaceControl(&m_delete, kDelete);
  m_delete.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CancelSet), kDelete, 0);
  PlaceControl(&m_back, kBack);
  m_back.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CancelSet), kBack, 0);

  SelectSlot(-1);
  Draw();
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

void CSaveLoadScreen::Close() {
  for (int32_t i = 0; i < kSlots; ++i) FreeHeader(i);
  CFullScreen::Close();
}

void CSaveLoadScreen::ShowSlot(int32_t i) {
  if (i < 0 || i >= kSlots) return;
  const CSavedGameInfo* header = m_headers[i];
  if (!header) {
    m_thumbnails[i].SetPixels(nullptr, 0, 0);
    m_slotTexts[i].SetText("- empty -");
    return;
  }
  uint16_t* pixels = m_thumbnailPixels[i];
  const int32_t count = kThumbnailWidth * kThumbnailHeight;
  for (int32_t p = 0; p < count; ++p) {
    // Two bytes make a pixel, low byte first: 0x34 then 0x12 give 0x1234. A header with a picture
    // must hold 80 * 50 * 2 = 8000 bytes; one without gives pixels of 0.
    pixels[p] = header->m_thumbnail ? static_cast<uint16_t>(header->m_thumbnail[2 * p] | header->m_thumbnail[2 * p + 1] << 8)
                                    : 0;
  }
  m_thumbnails[i].SetPixels(pixels, kThumbnailWidth, kThumbnailHeight);
  CStr text;
  text.Format("%s\r%s", header->m_title.GetText() ? header->m_title.GetText() : "",
              header->m_time.GetText() ? header->m_time.GetText() : "");
  m_slotTexts[i].SetText(text.GetText());
}

// -1 matches no slot and so clears the selection. When saving, an empty slot offers the action but
// not delete; when loading, it offers neither. The header must be up to date before the call,
// because delete's visibility rests on it.
void CSaveLoadScreen::SelectSlot(int32_t i) {
  m_selected = i;
  for (int32_t k = 0; k < kSlots; ++k) {
    const bool selected = k == i;
    m_slotFrames[k].m_fillColour = selected ? kLight : 0;
    m_slotFrames[k].MarkDirty();
    SetFillColour(&m_thumbnails[k], selected ? kLight : 0);
    m_slotTexts[k].m_colour = selected ? kDark : kLight;
    m_slotTexts[k].m_secondColour = selected ? kLight : 0;
    m_slotTexts[k].MarkDirty();
  }
  const bool hasGame = i >= 0 && i < kSlots && m_headers[i];
  if (i < 0 || (m_loadMode && !hasGame)) {
    m_action.Hide();
    m_delete.Hide();
  } else {
    m_action.SetVisible(true);
    m_delete.SetVisible(hasGame);
  }
  Invalidate();
}

int32_t CSaveLoadScreen::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (FilterPen(down, drag)) return 0;
  // A press picks a slot only while no child is open, so the selection cannot change under a
  // question about it. The press still goes on to the base class.
  if (!m_child && down && !drag) {
    for (int32_t i = 0; i < kSlots; ++i) {
      if (m_slotFrames[i].IsShown() && m_slotFrames[i].Contains(x, y)) {
        SelectSlot(i);
        break;
      }
    }
  }
  return CFullScreen::OnPen(x, y, down, drag);
}

void CSaveLoadScreen::ShowNotice(int32_t state, const char* text, uint32_t buttons) {
  m_slotState = state;
  m_game->ShowMessage(text, buttons, &m_messageText, &m_messageBox, this);
}

// Expects a selected slot with a header, which OnCommand checks. Returns 1 after a load; on
// failure it puts up a notice and returns 0, and OnCommand picks the way out when that is
// answered.
int32_t CSaveLoadScreen::LoadSelected() {
  ViewServicesOrDefaults(m_game->m_gameView).StopMusic();
  OpenChild(&m_progress);
  m_progress.Open();
  m_game->ClearScreenStack();
  const int32_t loaded = m_game->m_savedGames.LoadGame(static_cast<uint32_t>(m_selected + 1), &m_progress);
  m_openValue1 = 0;
  CloseChild();
  if (loaded) return 1;
  // The running game is as it was; the notice's Ok leaves to it, or to the menu.
  ShowNotice(kLoadFailedNotice, kLoadFailedText, CMessageBox::kOk);
  return 0;
}

void CSaveLoadScreen::AskSave() {
  if (m_selected < 0 || m_selected >= kSlots) return;
  if (!m_headers[m_selected]) {
    SaveSelected();
    return;
  }
  ShowNotice(kOverwriteQuestion, kOverwriteText, CMessageBox::kYes | CMessageBox::kNo);
}

// The slot is read again whether or not the save worked, so it shows what is stored now, and
// SelectSlot follows to bring the delete button into line.
void CSaveLoadScreen::SaveSelected() {
  FreeHeader(m_selected);
  const int32_t saved = m_game->m_savedGames.SaveGame(static_cast<uint32_t>(m_selected + 1));
  ReadHeader(m_selected);
  ShowSlot(m_selected);
  SelectSlot(m_selected);
  Invalidate();
  Draw();
  if (saved) {
    ShowNotice(kSaveNotice, kSavedText, CMessageBox::kOk);
  } else {
    // A failed save borrows the removal state: its Ok closes the notice and stays here, where
    // kSaveNotice would leave the screen.
    ShowNotice(kRemovalNotice, kSaveFailedText, CMessageBox::kOk);
  }
  Draw();
}

void CSaveLoadScreen::AskDelete() {
  if (m_selected < 0 || m_selected >= kSlots) return;
  ShowNotice(kDeleteQuestion, kDeleteText, CMessageBox::kYes | CMessageBox::kNo);
}

void CSaveLoadScreen::DeleteSelected() {
  FreeHeader(m_selected);
  m_game->m_savedGames.DeleteSlot(static_cast<uint32_t>(m_selected + 1));
  // Whatever is left of the file is shown as it now reads.
  ReadHeader(m_selected);
  ShowSlot(m_selected);
  SelectSlot(m_selected);
  ShowNotice(kRemovalNotice, kRemovedText, CMessageBox::kOk);
}

int32_t CSaveLoadScreen::OnCommand(int32_t id) {
  if (!m_game) return 0;
  const bool yes = id == static_cast<int32_t>(CMessageBox::kYes);
  switch (m_slotState) {
    case kIdle:
      if (id == kBack) return 99;
      if (id == kAction && m_selected >= 0) {
        if (!m_loadMode) {
          AskSave();
          return 0;
        }
        Invalidate();
        return m_headers[m_selected] ? LoadSelected() : 0;
      }
      if (id == kDelete && m_selected >= 0) AskDelete();
      return 0;
    case kOverwriteQuestion:
    case kDeleteQuestion: {
      // The question is copied and the state reset first, because SaveSelected and DeleteSelected
      // set a new state through ShowNotice that must not be overwritten. Any answer but Yes just
      // closes the question.
      const int32_t question = m_slotState;
      m_slotState = kIdle;
      CloseChild();
      Invalidate();
      if (yes && question == kOverwriteQuestion) SaveSelected();
      if (yes && question == kDeleteQuestion) DeleteSelected();
      return 0;
    }
    case kSaveNotice:
      return 99;
    case kLoadFailedNotice:
      m_slotState = kIdle;
      CloseChild();
      return ViewServicesOrDefaults(m_game->m_gameView).GetCurrentMap() ? 1 : 9;
    default:
      m_slotState = kIdle;
      CloseChild();
      Invalidate();
      return 0;
  }
}
