/*
 * Presents a sea voyage as a picture, a message and an Ok button, and moves the player only when
 * Ok arrives. Open stores the destination, and OnCommand hands it to the view's teleport before
 * telling the parent. The ship picture belongs to the dialog and stays loaded between openings
 * until Release or the destructor deletes it.
 */
#include "ui/dialogs/ShipTravelDialog.h"

#include "game/Game.h"
#include "media/Picture.h"
#include "media/SoundManager.h"
#include "world/GameViewServices.h"

namespace {

constexpr int32_t kLayout = 21;
constexpr uint16_t kFrameItem = 19;
constexpr uint16_t kPictureFrameItem = 229;
constexpr uint16_t kPictureItem = 227;
constexpr uint16_t kMessageItem = 230;
constexpr uint16_t kShipPicture = 3657;
constexpr int32_t kPictureMargin = 4;
constexpr uint32_t kLightGrey = 0xC8C8C8;
constexpr uint32_t kMultiLine = 0x01;
constexpr int32_t kSoundVolume = 10;

}  // namespace

CShipTravelDialog::CShipTravelDialog() : m_ship(nullptr) {}

CShipTravelDialog::~CShipTravelDialog() { delete m_ship; }

void CShipTravelDialog::Open(const char* message, const char* destination) {
  ClearControls();
  if (!m_game) return;
  if (!m_ship) {
    m_ship = new CPicture;
    m_ship->LoadFromDatabase(m_dataDatabase, kShipPicture);
  }
  SetLayout(kLayout);
  CentreOnView();
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  CPicture* const* frames = m_game->GetInterfaceSet(CInterfaceRole::DialogFrame);
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(frames, false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_pictureFrame, kPictureFrameItem);
  m_pictureFrame.SetFrame(frames, false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_picture, kPictureItem);
  m_picture.SetFrame(frames, kPictureMargin, kPictureMargin);
  PlaceControl(&m_message, kMessageItem);
  m_message.SetTextAndStyle("", kMultiLine, 1, kLightGrey, kLightGrey);
  PlaceControl(&m_ok, kOk);
  m_ok.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kOk, 0);

  ViewServicesOrDefaults(m_game->m_gameView).StopAmbientSounds(1);
  // A null destination becomes empty text, as a null message does below.
  m_destination.Assign(destination ? destination : "");
  m_picture.SetPicture(m_ship, false, true, false, 0);
  m_game->m_soundCatalogue.PlaySound("bsnd_shiptravel", kSoundVolume);
  m_message.SetText(message ? message : "");
  ResetInput();
}

void CShipTravelDialog::Release() {
  ClearControls();
  // The control lets go of the picture before it is deleted, so it is not left with a pointer to
  // freed memory. Nulling m_ship afterwards makes the next Open load the picture again.
  m_picture.SetPicture(nullptr, false, true, false, 0);
  delete m_ship;
  m_ship = nullptr;
}

int32_t CShipTravelDialog::OnCommand(int32_t id) {
  if (static_cast<uint16_t>(id) != kOk || !m_game) return 0;
  if (m_game->m_soundManager) m_game->m_soundManager->StopAllSounds();
  // The teleport is requested first and the parent told last, so the move is already under way
  // when the parent reacts to 228.
  ViewServicesOrDefaults(m_game->m_gameView).TeleportToLocation(m_destination.GetText(), 0);
  if (m_parent) m_parent->OnCommand(kOk);
  return 0;
}

int32_t CShipTravelDialog::OnTick(int32_t arg) {
  // The dialog is redrawn on each tick, before the base class handles it.
  Invalidate();
  Draw();
  return CScreen::OnTick(arg);
}
