/*
 * Shows a titled, paged text in a frame chosen by kind, and plays a sound when it is opened, paged
 * or closed. Open has to run first, since it stores the kind and places the controls; SetText then
 * fills the page and sets the arrows from the resulting page count. Button presses come back
 * through OnCommand, which turns pages itself and passes only the close command to the parent.
 * ShowMessage puts a message box over the page, and the box's Ok closes it again.
 */
#include "ui/dialogs/BookDialog.h"

#include "core/Clock.h"
#include "game/Game.h"

namespace {

constexpr int32_t kBookLayout = 31;
constexpr int32_t kLetterLayout = 32;
constexpr uint16_t kFrameItem = 19;
constexpr uint16_t kPanelItem = 302;
constexpr uint16_t kTextItem = 40;
constexpr uint16_t kUpKey = 1000;
constexpr uint16_t kDownKey = 1002;
constexpr uint16_t kConfirmKey = 3006;
constexpr int32_t kSoundVolume = 10;
constexpr uint32_t kInk = 0x151C34;
constexpr uint32_t kBookTitleColour = 0xA0DCFA;
constexpr uint32_t kBookSecond = 0x5A8A87;
constexpr uint32_t kAltColour = 0xFFFFFF;

}  // namespace

CBookDialog::CBookDialog() : m_kind(0), m_messageShown(0), m_messageTime(0) {}

void CBookDialog::PlaySound(const char* name) {
  if (m_game) m_game->m_soundCatalogue.PlaySound(name, kSoundVolume);
}

void CBookDialog::Open(int32_t kind) {
  ClearControls();
  // The kind is stored before anything else is chosen because IsLetter reads m_kind for the
  // layout, the frame, the colours and the sounds.
  m_kind = kind;
  if (!m_game) return;
  m_messageBox.Attach(m_game);
  SetLayout(IsLetter() ? kLetterLayout : kBookLayout);
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));

  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);

  PlaceControl(&m_panel, kPanelItem);
  m_panel.m_transparent = 1;
  const CInterfaceRole frame = IsLetter()              ? CInterfaceRole::MessageFrame
                               : kind == kBookOwnFrame ? CInterfaceRole::BookFrame
                                                       : CInterfaceRole::OtherBookFrame;
  m_panel.SetFrameSet(m_game->GetInterfaceSet(frame));
  PlaySound(IsLetter() ? "bsnd_letteropenclose" : "bsnd_bookopen");

  PlaceControl(&m_description, kTextItem);
  const int32_t margin = IsCompactProfile(m_game) ? 1 : 2;
  m_description.Setup(2, IsLetter() ? kInk : kBookTitleColour, 1, kInk,
                      IsLetter() ? m_game->m_interfaceColour1 : kBookSecond, true, margin, margin, kAltColour,
                      kAltColour);
  m_description.m_fill = 0;

  PlaceControl(&m_previous, kPrevious);
  m_previous.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::LeftArrowSet), kPrevious, kUpKey);
  m_previous.m_transparent = 1;
  PlaceControl(&m_next, kNext);
  m_next.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::RightArrowSet), kNext, kDownKey);
  m_next.m_transparent = 1;
  PlaceControl(&m_close, kClose);
  m_close.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CloseSet), kClose, kConfirmKey);
  ResetInput();
}

// UpdateArrows must follow the new text, as it reads the page and page count that the text
// produces. The message flag is cleared too, so a text set after a message starts without it.
void CBookDialog::SetText(const char* title, const char* body) {
  m_description.SetText(title, body, false, false);
  UpdateArrows();
  Invalidate();
  m_messageShown = 0;
  ResetInput();
}

void CBookDialog::ShowMessage(const char* text) {
  m_messageShown = 1;
  m_messageTime = GetTickCountMs();
  if (m_game) m_game->ShowMessage(text, CMessageBox::kOk, &m_messageText, &m_messageBox, this);
}

void CBookDialog::UpdateArrows() {
  const int32_t page = m_description.m_page;
  const int32_t pages = m_description.GetPageCount();
  // Both arrows vanish for a text of one page or none. Otherwise they stay visible and are only
  // disabled at the ends: with three pages, page 0 enables just next (0 + 1 < 3) and page 2 just
  // previous (2 + 1 < 3 fails).
  if (page == 0 && pages <= 1) {
    m_previous.Hide();
    m_next.Hide();
    return;
  }
  m_previous.SetVisible(true);
  m_next.SetVisible(true);
  m_previous.SetEnabled(page > 0);
  m_next.SetEnabled(page + 1 < pages);
}

int32_t CBookDialog::OnCommand(int32_t id) {
  switch (static_cast<uint16_t>(id)) {
    case kOk:
      CloseChild();
      Invalidate();
      return 0;
    case kClose:
      PlaySound(IsLetter() ? "bsnd_letteropenclose" : "bsnd_bookclose");
      if (m_parent) m_parent->OnCommand(kClose);
      return 0;
    case kPrevious:
    case kNext:
      PlaySound("bsnd_bookpage");
      m_description.SetPage(m_description.m_page + (static_cast<uint16_t>(id) == kPrevious ? -1 : 1));
      Invalidate();
      UpdateArrows();
      return 0;
    default:
      return 0;
  }
}
