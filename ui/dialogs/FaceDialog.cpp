/*
 * Lets the player step through a sorted list of face names with the matching portrait shown. Open
 * lays out the controls, gathers the names from the game's face list and starts at the player's
 * present face; the two arrow commands then move m_faceIndex. The arrows' enabling, the portrait
 * and the name the owner reads all derive from that index, so UpdateArrows and ShowFace run after
 * it changes. Ok and Cancel are handed to the parent without being acted on here.
 */
#include "ui/dialogs/FaceDialog.h"

#include "core/Text.h"
#include "game/Game.h"
#include "ui/dialogs/IdentityDialogs.h"
#include "world/FaceList.h"

namespace {

constexpr int32_t kLayout = 6;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kTitleShadow = 0x585858;
constexpr uint32_t kPortraitBackground = 0;

enum : uint16_t { kTitleItem = 35, kPortraitItem = 36 };

}  // namespace

void CollectOfferedFaces(const CFaceList& faces, CTextPointerList* names) {
  names->DeleteAll();
  for (int32_t i = 0; i < faces.GetCount(); ++i) {
    const CFace* face = faces.GetFace(i);
    // An empty slot, a zero flag or a missing name skips the face. The list is given
    // DuplicateText's result, not the face's own pointer.
    if (face && face->m_flag != 0 && face->GetName()) names->Add(DuplicateText(face->GetName()));
  }
  names->SortTexts();
}

CFaceDialog::CFaceDialog() : m_faceIndex(-1) {}

void CFaceDialog::Open() {
  Reset();
  if (!m_game) return;
  PlaceIdentityFrame(this, m_game, kLayout, &m_frame);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle("Select player face", CTextLabel::kCentre, 2, kTitleColour, kTitleShadow);
  PlaceControl(&m_portrait, kPortraitItem);
  struct ButtonRow {
    CPushButton* button;
    CInterfaceRole role;
    int32_t command;
  };
  const ButtonRow buttons[] = {{&m_previous, CInterfaceRole::LeftArrowSet, kPrevious},
                               {&m_next, CInterfaceRole::RightArrowSet, kNext},
                               {&m_ok, CInterfaceRole::OkSet, kOk},
                               {&m_cancel, CInterfaceRole::CancelSet, kCancel}};
  for (const ButtonRow& row : buttons) {
    PlaceControl(row.button, static_cast<uint16_t>(row.command));
    row.button->SetPictures(m_game->GetInterfaceSet(row.role), row.command, 0);
  }
  m_previous.m_transparent = 1;
  m_next.m_transparent = 1;
  CollectOfferedFaces(m_game->m_faceList, &m_faceNames);
  // The search must follow the sort, since the index is a position in the sorted list.
  m_faceIndex = m_faceNames.FindText(m_game->m_player.m_faceName.GetText());
  UpdateArrows();
  ShowFace();
  Invalidate();
  ResetInput();
}

const char* CFaceDialog::GetFaceName() const {
  return m_faceIndex >= 0 && m_faceIndex < m_faceNames.GetCount() ? m_faceNames.GetAt(m_faceIndex) : nullptr;
}

void CFaceDialog::UpdateArrows() {
  m_previous.SetEnabled(m_faceIndex > 0);
  // At index -1 with three names this arrow is on (-1 < 2) and its first step lands on 0. With no
  // names both arrows are off, as -1 < -1 fails.
  m_next.SetEnabled(m_faceIndex < m_faceNames.GetCount() - 1);
}

void CFaceDialog::ShowFace() {
  const char* name = GetFaceName();
  if (name) {
    m_portrait.SetByName(name, kPortraitBackground);
  } else {
    m_portrait.SetPicture(m_game ? m_game->GetInterfacePicture(CInterfaceRole::UnknownFace) : nullptr,
                          kPortraitBackground);
  }
  m_portrait.MarkDirty();
}

int32_t CFaceDialog::OnCommand(int32_t id) {
  switch (id) {
    case kOk:
    case kCancel:
      return m_parent ? m_parent->OnCommand(id) : 0;
    case kPrevious:
      if (m_faceIndex > 0) --m_faceIndex;
      break;
    case kNext:
      if (m_faceIndex < m_faceNames.GetCount() - 1) ++m_faceIndex;
      break;
    default:
      return 0;
  }
  UpdateArrows();
  ShowFace();
  return 0;
}
