#pragma once

#include <cstdint>

#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/MessageBox.h"
#include "ui/Portraits.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/dialogs/BetDialog.h"
#include "ui/dialogs/EnchantSelectDialog.h"
#include "ui/dialogs/RepairDialog.h"
#include "ui/dialogs/RestDialog.h"
#include "ui/dialogs/TrainingDialog.h"
#include "world/CityDoorServices.h"

class CBuilding;
class CNpc;
class CTalkScreen;

// Screen code 3: a building whose keeper offers services. The building's animation, the
// keeper's portrait, name and welcome line, and a button per service: talking, buying
// and selling and the card game switch to their screens with the inn kept on the stack;
// training, repair, enchanting and a room for the night open the inn's own dialogs.
// It also keeps the city-door flags of itself and the conversation.
class CInnScreen : public CFullScreen, public CCityDoorServices {
 public:
  static constexpr int32_t kCode = 3;
  static constexpr int32_t kButtonCount = 6;
  enum : int32_t {
    kChoosing = 1,
    kRepairing = 2,
    kEnchanting = 3,
    kTraining = 4,
    kRoomQuestion = 5,
    kResting = 6,
    kBetting = 8,
  };
  enum : int32_t {
    kTalk = 256,
    kBuySell = 257,
    kEnchant = 258,
    kRepair = 259,
    kTrain = 260,
    kLeave = 261,
    kSleep = 262,
    kCards = 263,
  };
  // The layout items of the service buttons; the last is always "Leave".
  static constexpr uint16_t kFirstButtonItem = 296;
  static constexpr uint16_t kLeaveItem = 301;

  CInnScreen();

  void Attach(CGame* game) override;
  // The first value is not used, the keeper (a CNpc), the keeper's object as the
  // opener hands it on, the map.
  int32_t Open(int32_t value1, void* keeper, int32_t keeperObject, void* map) override;
  void Close() override;
  int32_t OnCommand(int32_t id) override;

  void SetCityDoorFlags(int32_t value) override;

  // The price of a night for the keeper, the player's trading bonus applied.
  int32_t RoomPrice() const;

  int32_t m_enteredThroughDoor;
  CNpc* m_keeper;
  int32_t m_keeperObject;
  // Null when the keeper names no building of the list.
  CBuilding* m_building;
  CStr m_buildingName;
  int32_t m_picturesLoaded;
  CStr m_musicName;

  CFrameControl m_frame;
  CFrameControl m_innerFrame;
  CFrameControl m_welcomeFrame;
  CFrameControl m_portraitFrame;
  CPortraitControl m_portrait;
  CTextLabel m_name;
  CAnimationControl m_animation;
  CFrameControl m_textFrame;
  CTextLabel m_welcome;
  CPushButton m_buttons[kButtonCount];

  CSmithRepairDialog m_repairDialog;
  CRestDialog m_restDialog;
  CTrainingDialog m_trainingDialog;
  CEnchantSelectDialog m_enchantDialog;
  CBetDialog m_betDialog;
  CTextBox m_messageText;
  CMessageBox m_messageBox;

 private:
  CTalkScreen* Talk() const;
  void ClearTalkDoorFlag();
  void UnloadPictures();
  void PlaceButtons();
  void ShowMessage(const char* text, uint32_t buttons);
  void OpenDialog(int32_t state, CScreen* dialog);
  // Back to the services from a dialog or a message.
  void BackToChoosing();
  // The open values and keep flag of a switch to another screen.
  int32_t SwitchTo(int32_t code, int32_t value1, int32_t value2);
  int32_t CommandChoosing(int32_t id);
  void AskForRoom();
  void RentRoom();
  int32_t Leave();
};
