/*
 * Shows the death scene and waits for Ok. Open creates the pictures through the base class's
 * database, places them with the lament and the button, and draws the result. OnCommand answers Ok
 * with the main menu's code and ignores every other command. The screen owns the pictures, and
 * Close and the destructor both release them.
 */
#include "ui/screens/DeathScreen.h"

#include "game/Game.h"
#include "media/Picture.h"

namespace {

constexpr int32_t kLayout = 13;
constexpr uint16_t kPictureItems[CDeathScreen::kPictureCount] = {562, 107, 563};
constexpr uint16_t kTextItem = 40;
constexpr const char* kLament = " YOU HAVE DIED YOUNG...\rYOUR KING, YOUR COUNTRY AND YOUR GODS MOURN YOU!";
constexpr int32_t kTextFont = 1;
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kTextSecond = 0x5B3A34;
constexpr uint16_t kConfirmKey = 3006;

}  // namespace

// The pointers must start null, because Open loads only into null slots and FreePictures deletes
// whatever they hold.
CDeathScreen::CDeathScreen() : m_pictures{} {}

CDeathScreen::~CDeathScreen() { CDeathScreen::Close(); }

int32_t CDeathScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(value1, object1, value2, object2);
  if (!m_game) return 0;
  for (int32_t i = 0; i < kPictureCount; ++i) {
    if (m_pictures[i]) continue;
    m_pictures[i] = new CPicture;
    // Slots 0, 1 and 2 take records 3518, 3519 and 3520. Opening again without a Close keeps the
    // pictures already there.
    m_pictures[i]->LoadFromDatabase(m_dataDatabase, static_cast<uint16_t>(kFirstPictureRecord + i));
  }
  SetLayout(kLayout);
  for (int32_t i = 0; i < kPictureCount; ++i) {
    PlaceControl(&m_pictureButtons[i], kPictureItems[i]);
    m_pictureButtons[i].SetPicture(m_pictures[i], false, false, true, 0);
  }
  PlaceControl(&m_text, kTextItem);
  m_text.SetTextAndStyle(kLament, CTextLabel::kCentre, kTextFont, kTextColour, kTextSecond);
  PlaceControl(&m_ok, kOk);
  m_ok.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kOk, kConfirmKey);
  Draw();
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

int32_t CDeathScreen::OnCommand(int32_t id) {
  if (static_cast<uint16_t>(id) != kOk) return 0;
  m_openValue1 = 0;
  m_openObject1 = nullptr;
  m_openValue2 = 0;
  m_openObject2 = nullptr;
  m_keepOnStack = 0;
  return kMainMenu;
}

void CDeathScreen::FreePictures() {
  for (CPicture*& picture : m_pictures) {
    delete picture;
    picture = nullptr;
  }
}

void CDeathScreen::Close() {
  FreePictures();
  CFullScreen::Close();
}
