/*
 * Runs an inn as a small state machine around its keeper. Open loads the pictures of the keeper's
 * building, places the controls and offers a button for each service that fits. OnCommand reads
 * m_state to decide what a command means: while choosing, it either returns the code of another
 * screen or opens a child dialog, and in the other states it mostly closes that child and returns
 * to choosing. A command number therefore has a meaning only together with the state. The door
 * flag is shared with the conversation screen and decides whether leaving makes a sound.
 */
#include "ui/screens/InnScreen.h"

#include "game/Game.h"
#include "game/StateWatch.h"
#include "ui/screens/TalkScreen.h"
#include "world/BuildingList.h"
#include "world/GameViewServices.h"
#include "world/NpcList.h"

namespace {

constexpr int32_t kLayout = 30;
enum : uint16_t {
  kFrameItem = 19,
  kInnerFrameItem = 293,
  kWelcomeFrameItem = 555,
  kPortraitFrameItem = 292,
  kPortraitItem = 288,
  kNameItem = 289,
  kAnimationItem = 295,
  kTextFrameItem = 132,
  kWelcomeItem = 110,
};

constexpr uint16_t kKeyBack = 1002;
constexpr uint8_t kNpcRoom = 0x20;
constexpr int32_t kNightHours = 8;
// The room's list price for a price factor of 10.
constexpr int32_t kRoomPrice = 50;

// The lowest byte is red: 0xBEC8D2 splits into D2 = 210 red, C8 = 200 green and BE = 190 blue.
constexpr uint32_t kNameColour = 0xBEC8D2;     // RGB (210, 200, 190)
constexpr uint32_t kWelcomeColour = 0xC8C8C8;  // RGB (200, 200, 200)
constexpr uint32_t kCaptionColour = 0xC8C8C8;
constexpr uint32_t kCaptionShadow = 0x585858;  // RGB (88, 88, 88)
constexpr uint32_t kPressedColour = 0xFFFFFF;

// The services after "Talk", in the order they take the buttons.
struct ServiceRow {
  uint8_t flag;
  const char* caption;
  int32_t command;
};
// The order is also a priority, since the buttons can run out before the rows do. See
// PlaceButtons.
constexpr ServiceRow kServices[] = {
    {kNpcBuySell, "Buy/sell", CInnScreen::kBuySell}, {kNpcTraining, "Training", CInnScreen::kTrain},
    {kNpcRepair, "Repair", CInnScreen::kRepair},     {kNpcEnchant, "Enchant", CInnScreen::kEnchant},
    {kNpcRoom, "Sleep", CInnScreen::kSleep},         {kNpcCards, "Cards", CInnScreen::kCards},
};

bool ProfileIn(int32_t profile, std::initializer_list<int32_t> profiles) {
  for (int32_t p : profiles) {
    if (p == profile) return true;
  }
  return false;
}

}  // namespace

CInnScreen::CInnScreen()
    : m_enteredThroughDoor(0),
      m_keeper(nullptr),
      m_keeperObject(0),
      m_building(nullptr),
      m_picturesLoaded(0) {}

// Registers the inn as the game's receiver of the door flags, so that SetCityDoorFlags can be
// reached through the CCityDoorServices interface.
void CInnScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  m_enteredThroughDoor = 0;
  if (game) game->m_cityDoorFlags = this;
}

// Null without a game, or when the screen found under the code is not a CTalkScreen, so callers
// must test the result.
CTalkScreen* CInnScreen::Talk() const {
  return m_game ? dynamic_cast<CTalkScreen*>(m_game->GetScreenByCode(CTalkScreen::kCode)) : nullptr;
}

void CInnScreen::ClearTalkDoorFlag() {
  if (CTalkScreen* talk = Talk()) talk->m_shopDoor = 0;
}

// Sets the flag on both screens, because either may be opened next. If it is the inn, Open takes
// the flag back from the conversation and keeps its own.
void CInnScreen::SetCityDoorFlags(int32_t value) {
  m_enteredThroughDoor = value;
  if (CTalkScreen* talk = Talk()) talk->m_shopDoor = value;
}

// A missing keeper counts as factor 10, the plain list price. Multiplying before dividing keeps
// the fraction of the factor: 13 gives 13 * 50 / 10 = 65, whereas 13 / 10 first would give 50.
// Needs m_game.
int32_t CInnScreen::RoomPrice() const {
  const int32_t factor = m_keeper ? m_keeper->GetPriceFactor(m_game) : 10;
  return m_game->m_player.AdjustPrice(factor * kRoomPrice / 10, 1);
}

// Does nothing to a building unless m_picturesLoaded is set, so repeated calls are harmless.
// m_buildingName must still hold the name the pictures were loaded under.
void CInnScreen::UnloadPictures() {
  // The building is found again by its name: the worlds may have been unloaded while
  // the inn waited on the stack (the game's shut-down unloads them first).
  CBuilding* building =
      m_picturesLoaded && m_game ? static_cast<CBuilding*>(m_game->m_buildingList.FindByName(m_buildingName.GetText()))
                                 : nullptr;
  if (building) building->UnloadPictures(m_game);
  m_picturesLoaded = 0;
  m_building = nullptr;
}

int32_t CInnScreen::Open(int32_t value1, void* keeper, int32_t keeperObject, void* map) {
  CFullScreen::Open(value1, keeper, keeperObject, map);
  m_state = kChoosing;
  if (!m_game) return 0;
  CGameViewServices& view = ViewServicesOrDefaults(m_game->m_gameView);
  view.StopAmbientSounds(1);
  m_musicName.Assign("");
  if (m_enteredThroughDoor) ClearTalkDoorFlag();

  m_repairDialog.Attach(m_game);
  m_restDialog.Attach(m_game);
  m_trainingDialog.Attach(m_game);
  m_enchantDialog.Attach(m_game);
  m_betDialog.Attach(m_game);
  m_messageBox.Attach(m_game);
  SetLayout(kLayout);

  // Must come before the new building's name is assigned, since the old building is looked up by
  // the old name.
  UnloadPictures();
  m_keeper = static_cast<CNpc*>(keeper);
  m_keeperObject = keeperObject;
  const char* buildingName = GetNpcBuilding(m_keeper);
  m_building = buildingName ? static_cast<CBuilding*>(m_game->m_buildingList.FindByName(buildingName)) : nullptr;
  // Without its building the inn has no animation and plays no music; the services
  // still work.
  if (m_building) {
    m_building->LoadPictures(m_game);
    m_buildingName.Assign(buildingName);
    m_picturesLoaded = 1;
    m_musicName.Assign(m_building->m_musicName);
    view.UpdateMusic();
  }

  ClearControls();
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  const int32_t profile = m_game->m_deviceProfile;
  CPicture* const* frameSet = m_game->GetInterfaceSet(CInterfaceRole::DialogFrame);
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(frameSet, false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_innerFrame, kInnerFrameItem);
  m_innerFrame.SetFrame(frameSet, false, 0, 2);
  PlaceControl(&m_welcomeFrame, kWelcomeFrameItem);
  m_welcomeFrame.SetFrame(frameSet, false, 0, ProfileIn(profile, {3, 5, 8}) ? 4 : 1);
  PlaceControl(&m_portraitFrame, kPortraitFrameItem);
  m_portraitFrame.SetFrame(frameSet, true, 0, ProfileIn(profile, {5, 7, 8, 10, 11, 16}) ? 2 : 4);
  PlaceControl(&m_portrait, kPortraitItem);
  ShowNpcPortrait(&m_portrait, m_keeper, m_game);
  PlaceControl(&m_name, kNameItem);
  m_name.SetTextAndStyle(m_keeper && m_keeper->m_displayName ? m_keeper->m_displayName : "", 0x12, 1, kNameColour,
                         0);
  // Placed only with a building, as the control draws its animation from it.
  if (m_building) {
    PlaceControl(&m_animation, kAnimationItem);
    m_animation.SetAnimation(m_building);
  }
  PlaceControl(&m_textFrame, kTextFrameItem);
  m_textFrame.SetFrame(frameSet, true, 0, 1);
  PlaceControl(&m_welcome, kWelcomeItem);
  const char* welcome = GetNpcWelcome(m_keeper);
  m_welcome.SetTextAndStyle(welcome ? welcome : "- welcome message not found -", profile == 16 ? 0x12 : 0x11, 2,
                            kWelcomeColour, 0);
  PlaceButtons();

  Draw();
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

// "Talk" takes item 296 and "Leave" 301, which leaves 297 to 300 for services. A keeper with only
// buying and sleeping gets them on 297 and 298, and 299 and 300 are not placed. One with all six
// services gets the first four rows, so "Sleep" and "Cards" are dropped. Without a keeper only
// "Talk" and "Leave" appear.
void CInnScreen::PlaceButtons() {
  CPicture* const* down = m_game->GetInterfaceSet(CInterfaceRole::CaptionBarDown);
  CPicture* const* up = m_game->GetInterfaceSet(CInterfaceRole::CaptionBarUp);
  const int32_t font = GetProfileFamily(m_game->m_deviceProfile) == CProfileFamily::Large ? 2 : 1;
  auto place = [&](CPushButton* button, uint16_t item, const char* caption, int32_t command, uint16_t hotkey) {
    PlaceControl(button, item);
    button->SetBar(down, up, caption, command, font, kCaptionColour, kCaptionShadow, kPressedColour, kCaptionShadow,
                   hotkey);
  };
  place(&m_buttons[0], kFirstButtonItem, "Talk", kTalk, 0);
  int32_t placed = 1;
  const uint8_t services = m_keeper ? m_keeper->GetServices() : 0;
  for (const ServiceRow& row : kServices) {
    // "Leave" keeps the last button: at most four services follow "Talk".
    if (!(services & row.flag) || kFirstButtonItem + placed >= kLeaveItem) continue;
    place(&m_buttons[placed], static_cast<uint16_t>(kFirstButtonItem + placed), row.caption, row.command, 0);
    ++placed;
  }
  place(&m_buttons[kButtonCount - 1], kLeaveItem, "Leave", kLeave, kKeyBack);
}

void CInnScreen::Close() {
  UnloadPictures();
  CFullScreen::Close();
}

// Leaves m_state alone, so the state set by the caller decides which branch of OnCommand receives
// the answer.
void CInnScreen::ShowMessage(const char* text, uint32_t buttons) {
  m_game->ShowMessage(text, buttons, &m_messageText, &m_messageBox, this);
  Draw();
}

// The dialog's own Open must already have filled it in. The state is set along with the child so
// that its commands reach the matching case of OnCommand.
void CInnScreen::OpenDialog(int32_t state, CScreen* dialog) {
  m_state = state;
  OpenChild(dialog);
  Invalidate();
}

void CInnScreen::BackToChoosing() {
  m_state = kChoosing;
  CloseChild();
  Invalidate();
}

// Fills in the values meant for the next screen and returns its code, which the caller must pass
// back out of OnCommand for the switch to happen.
int32_t CInnScreen::SwitchTo(int32_t code, int32_t value1, int32_t value2) {
  m_openValue1 = value1;
  m_openObject1 = m_keeper;
  m_openValue2 = value2;
  SetKeepOnStack(1);
  return code;
}

// All three outcomes use the state kRoomQuestion, so the Ok of a refusal is handled in the same
// place as Yes and No. Only the last message offers Yes, which is how RentRoom can rely on the
// gold having been checked.
void CInnScreen::AskForRoom() {
  m_state = kRoomQuestion;
  const int32_t price = RoomPrice();
  CStr text;
  if (m_game->m_player.HasDiseaseEffect25()) {
    ShowMessage("You're seriously diseased - resting would be lethal.", CMessageBox::kOk);
  } else if (!m_game->m_player.HasGold(price)) {
    text.Format("You don't have enough money to rent a room (%u%c).", static_cast<uint32_t>(price), 9);
    ShowMessage(text.GetText(), CMessageBox::kOk);
  } else {
    text.Format("Do you want to rent a room for %u%c?", static_cast<uint32_t>(price), 9);
    ShowMessage(text.GetText(), CMessageBox::kYes | CMessageBox::kNo);
  }
}

// Takes the gold without testing it again. The question box is closed before the rest dialog takes
// its place as the child. The music stopped here is started again by OnCommand when the rest ends.
void CInnScreen::RentRoom() {
  const int32_t price = RoomPrice();
  CGameViewServices& view = ViewServicesOrDefaults(m_game->m_gameView);
  view.StopMusic();
  m_game->m_player.RemoveGold(price, 0);
  m_state = kResting;
  CloseChild();
  m_restDialog.Open(m_keeper);
  OpenChild(&m_restDialog);
  view.PassHours(kNightHours);
  Invalidate();
}

// The sound depends on the inn's flag, so it is tested before it is cleared. The conversation's
// flag is cleared too, to keep a later talk from still carrying this visit's door.
int32_t CInnScreen::Leave() {
  if (m_enteredThroughDoor) m_game->m_soundCatalogue.PlaySound("bsnd_cdoorclose", 10);
  m_enteredThroughDoor = 0;
  ClearTalkDoorFlag();
  EndOpenInspector(1);
  return 0;
}

int32_t CInnScreen::CommandChoosing(int32_t id) {
  switch (id) {
    case kTalk:
      // The door stays with the inn during the talk: its own flag is kept, and the sound is played
      // when the player finally leaves the inn.
      if (m_enteredThroughDoor) ClearTalkDoorFlag();
      return SwitchTo(CTalkScreen::kCode, 0, m_keeperObject);
    case kBuySell:
      return SwitchTo(5, 0, m_keeperObject);
    case kTrain:
      m_trainingDialog.Open(m_keeper);
      OpenDialog(kTraining, &m_trainingDialog);
      return 0;
    case kRepair:
      m_repairDialog.Open(m_keeper ? m_keeper->GetPriceFactor(m_game) : 10);
      OpenDialog(kRepairing, &m_repairDialog);
      return 0;
    case kEnchant:
      if (!m_game->m_player.HasEnchantableItem()) {
        ShowMessage("You don't have anything to enchant.", CMessageBox::kOk);
        return 0;
      }
      m_enchantDialog.Open(m_keeper, 0, 0);
      OpenDialog(kEnchanting, &m_enchantDialog);
      return 0;
    case kSleep:
      AskForRoom();
      return 0;
    case kCards:
      m_betDialog.Open(m_keeper);
      OpenDialog(kBetting, &m_betDialog);
      return 0;
    case kLeave:
      return Leave();
    // The answer to a message shown while choosing, such as the one about enchanting or a bet that
    // is too high. The state is already right, so only the box is closed.
    case static_cast<int32_t>(CMessageBox::kOk):
      CloseChild();
      Invalidate();
      return 0;
    default:
      return 0;
  }
}

int32_t CInnScreen::OnCommand(int32_t id) {
  if (!m_game) return 0;
  const int32_t command = id & 0xFFFF;
  switch (m_state) {
    case kChoosing:
      return CommandChoosing(command);
    // These dialogs end on whichever command they send; its number is not examined here.
    case kRepairing:
    case kEnchanting:
    case kTraining:
      BackToChoosing();
      return 0;
    case kRoomQuestion:
      if (command == static_cast<int32_t>(CMessageBox::kYes)) {
        RentRoom();
      } else if (command == static_cast<int32_t>(CMessageBox::kOk) ||
                 command == static_cast<int32_t>(CMessageBox::kNo)) {
        BackToChoosing();
      }
      return 0;
    // Any command ends the rest. The dialog is released before it is closed as the child.
    case kResting:
      m_restDialog.Release();
      BackToChoosing();
      ViewServicesOrDefaults(m_game->m_gameView).UpdateMusic();
      return 0;
    case kBetting: {
      // The bet is read before the dialog is closed. Returning to choosing first also means that
      // the Ok of the money message below reaches CommandChoosing.
      const int32_t bet = m_betDialog.m_bet;
      BackToChoosing();
      if (command != CBetDialog::kOk) return 0;
      if (m_game->m_player.HasGold(bet)) return SwitchTo(12, bet, 0);
      ShowMessage("You don't have enough money.", CMessageBox::kOk);
      return 0;
    }
    default:
      return 0;
  }
}
