#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/Portraits.h"
#include "ui/TextControls.h"
#include "ui/dialogs/IdentityDialogs.h"
#include "ui/dialogs/KeyboardDialog.h"
#include "ui/dialogs/ProgressDialog.h"

// Screen code 10, "Create new player": name, gender, race, face and six primary skills.
// Ok starts the game with the new player; Cancel returns to the main menu.
class CNewPlayerScreen : public CFullScreen {
 public:
  static constexpr int32_t kCode = 10;
  static constexpr int32_t kSlotCount = 6;
  enum : int32_t { kScreen = 0, kKeyboardOpen = 1, kRaceOpen = 2, kClassOpen = 3, kSkillOpen = 4 };
  enum : int32_t {
    kOk = 25,
    kCancel = 26,
    kFirstSlot = 57,  // the six primary skill slots, 57 to 62
    kRename = 141,
    kChangeRace = 144,
    kFemale = 146,
    kMale = 147,
    kSelectClass = 151,
    kPreviousFace = 153,
    kNextFace = 154,
  };
  static constexpr int32_t kUndeadRace = 1;

  CNewPlayerScreen();

  // The embedded dialogs are attached with the screen.
  void Attach(CGame* game) override;
  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  int32_t OnCommand(int32_t id) override;

  void ApplyClass(int32_t charClass);
  void ReplacePrimarySkill();
  void AdjustExcludedSkill();
  void ShowPrimarySkills();

  CProgressDialog m_progress;
  CStr m_name;
  CStr m_raceName;
  CStr m_faceName;
  CTextPointerList m_faceNames;  // the offered faces, sorted
  CKeyboardDialog m_keyboard;
  CRaceDialog m_raceDialog;
  CClassDialog m_classDialog;
  CSkillDialog m_skillDialog;

  CFrameControl m_frame;
  CFrameControl m_panels[4];  // 551, 552, 560, 561
  CFrameControl m_facePanel;  // 553
  CTextLabel m_title;
  CTextLabel m_nameCaption;
  CFrameControl m_nameBox;
  CTextLabel m_nameLabel;
  CPushButton m_rename;
  CTextLabel m_genderCaption;
  CMenuLine m_female;
  CMenuLine m_male;
  CTextLabel m_raceCaption;
  CTextLabel m_raceLabel;
  CPushButton m_changeRace;
  CTextLabel m_faceCaption;
  CPortraitControl m_portrait;
  CPushButton m_previousFace;
  CPushButton m_nextFace;
  CTextLabel m_skillsCaption;
  CTextLabel m_classHint;
  CPushButton m_selectClass;
  CTextLabel m_modifyHint;
  CMenuLine m_slots[kSlotCount];
  CPushButton m_ok;
  CPushButton m_cancel;

  int32_t m_isMale;
  int32_t m_race;  // 1 to 5
  int32_t m_skills[kSlotCount];
  int32_t m_faceIndex;  // -1 when the face is not offered
  int32_t m_selectedSlot;

 private:
  void PlaceControls();
  int32_t OnScreenCommand(int32_t id);
  void OnDialogClosed(bool ok);
  void ShowGender();
  void ShowFace();
  void StepFace(int32_t step);
  void TakeRace(int32_t race);
  int32_t Leave(int32_t code);
  // The choices become the player's, from its construction state.
  void WritePlayer();
};
