/*
 * Collects the choices for a new player in the screen's own members and copies them into the
 * game's player only on Ok, so Cancel leaves the old player untouched. Open resets the choices to
 * the defaults before it places the controls, which take their texts from them. The dialogs answer
 * with the same kOk and kCancel ids as the screen's own buttons, and m_state tells the two apart:
 * at kScreen a command goes to OnScreenCommand, otherwise to OnDialogClosed, which takes over the
 * result of the dialog that was open.
 */
#include "ui/screens/NewPlayerScreen.h"

#include "game/Game.h"
#include "world/AttributeTable.h"
#include "world/FaceList.h"
#include "world/GameViewServices.h"
#include "world/RaceTable.h"
#include "world/SkillTable.h"
#include "ui/dialogs/FaceDialog.h"

namespace {

constexpr int32_t kLayout = 16;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kShadow = 0x161616;
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kPressedColour = 0x00FFFF;
constexpr uint32_t kSkillColour = 0x64C8C8;
constexpr uint32_t kPortraitBackground = 0;
constexpr uint32_t kRight = 0;

// The defaults every Open starts from.
constexpr const char* kDefaultName = "Player";
// The default race, its name and its face belong together and must be changed together. The face
// is what TakeRace would build from the name: the prefix plus "Etherim" in lower case gives
// "bres_head00_raceetherim".
constexpr int32_t kDefaultRace = 2;
constexpr const char* kDefaultRaceName = "Etherim";
constexpr const char* kDefaultFace = "bres_head00_raceetherim";
constexpr int32_t kDefaultSkills[CNewPlayerScreen::kSlotCount] = {2, 5, 1, 8, 15, 14};
constexpr const char* kFacePrefix = "bres_head00_race";
constexpr const char* kUndeadFace = "undead";

// The undead race cannot learn heal magic and learns undead magic instead.
constexpr int32_t kHealMagic = 8;
constexpr int32_t kUndeadMagic = 12;

constexpr int32_t kCompactFaceProfile = 7;

// Item numbers in the layout for the controls that send no command. A control that sends one is
// placed by its command id instead, so kRename (141) or kOk (25) is both the item and the command.
enum : uint16_t {
  kFrameItem = 19,
  kFacePanelItem = 553,
  kTitleItem = 16,
  kNameCaptionItem = 139,
  kNameBoxItem = 155,
  kNameItem = 140,
  kGenderCaptionItem = 145,
  kRaceCaptionItem = 142,
  kRaceItem = 143,
  kFaceCaptionItem = 148,
  kPortraitItem = 149,
  kSkillsCaptionItem = 150,
  kClassHintItem = 152,
  kModifyHintItem = 156,
};

struct PanelRow {
  uint16_t item;
  uint32_t edges;
};
constexpr PanelRow kPanels[] = {{551, 15}, {552, 6}, {560, 2}, {561, 10}};

// A slot's skill for the race: heal magic and undead magic trade places.
int32_t SkillForRace(int32_t skill, int32_t race) {
  // Applying this twice changes nothing more: for race 2 skill 12 becomes 8 and stays 8, for race
  // 1 skill 8 becomes 12 and stays 12. Callers can therefore run it on skills that may already be
  // adjusted.
  if (race == CNewPlayerScreen::kUndeadRace && skill == kHealMagic) return kUndeadMagic;
  if (race != CNewPlayerScreen::kUndeadRace && skill == kUndeadMagic) return kHealMagic;
  return skill;
}

}  // namespace

CNewPlayerScreen::CNewPlayerScreen()
    : m_isMale(1), m_race(kDefaultRace), m_skills{}, m_faceIndex(-1), m_selectedSlot(0) {
  for (int32_t i = 0; i < kSlotCount; ++i) m_skills[i] = kDefaultSkills[i];
}

void CNewPlayerScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  // The casts give the list one element type, which a braced list of different dialog classes
  // would not have.
  for (CScreen* dialog : {static_cast<CScreen*>(&m_progress), static_cast<CScreen*>(&m_keyboard),
                          static_cast<CScreen*>(&m_raceDialog), static_cast<CScreen*>(&m_classDialog),
                          static_cast<CScreen*>(&m_skillDialog)}) {
    dialog->Attach(game);
  }
}

int32_t CNewPlayerScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(value1, object1, value2, object2);
  m_name.Assign(kDefaultName);
  m_race = kDefaultRace;
  m_raceName.Assign(kDefaultRaceName);
  m_faceName.Assign(kDefaultFace);
  m_isMale = 1;
  for (int32_t i = 0; i < kSlotCount; ++i) m_skills[i] = kDefaultSkills[i];
  m_selectedSlot = 0;
  if (!m_game) return 0;
  PlaceControls();
  CollectOfferedFaces(m_game->m_faceList, &m_faceNames);
  // A face that is not offered gives -1. The portrait still shows it by name, and the first step
  // forward then lands on index 0.
  m_faceIndex = m_faceNames.FindText(m_faceName.GetText());
  ShowFace();
  ShowPrimarySkills();
  m_state = kScreen;
  Draw();
  m_game->m_screenChangeFlag = 0;
  return 0;
}

// Needs m_game, which Open has checked, and the name and race name already set, since the labels
// copy nothing from the defaults themselves.
void CNewPlayerScreen::PlaceControls() {
  SetLayout(kLayout);
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  CPicture* const* frames = m_game->GetInterfaceSet(CInterfaceRole::SecondFrame);
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  for (int32_t i = 0; i < 4; ++i) {
    PlaceControl(&m_panels[i], kPanels[i].item);
    m_panels[i].SetFrame(frames, false, 0, kPanels[i].edges);
  }
  PlaceControl(&m_facePanel, kFacePanelItem);
  m_facePanel.SetFrame(frames, false, 0, m_game->m_deviceProfile == kCompactFaceProfile ? 14 : 15);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle("Create new player", CTextLabel::kCentre, 2, kWhite, kShadow);

  auto label = [this](CTextLabel* control, uint16_t item, const char* text, uint32_t flags) {
    PlaceControl(control, item);
    control->SetTextAndStyle(text, flags, 1, kTextColour, kShadow);
  };
  auto bar = [this](CPushButton* button, int32_t command, const char* caption) {
    PlaceControl(button, static_cast<uint16_t>(command));
    button->SetBar(m_game->GetInterfaceSet(CInterfaceRole::CaptionBarDown),
                   m_game->GetInterfaceSet(CInterfaceRole::CaptionBarUp), caption, command, 1, kTextColour, kShadow,
                   kWhite, kShadow, 0);
  };
  auto pictures = [this](CPushButton* button, int32_t command, CInterfaceRole role) {
    PlaceControl(button, static_cast<uint16_t>(command));
    button->SetPictures(m_game->GetInterfaceSet(role), command, 0);
  };

  label(&m_nameCaption, kNameCaptionItem, "Name:", kRight);
  PlaceControl(&m_nameBox, kNameBoxItem);
  m_nameBox.SetFrame(frames, true, 0, CFrameControl::kFill);
  PlaceControl(&m_nameLabel, kNameItem);
  m_nameLabel.SetTextAndStyle(m_name.GetText(), CTextLabel::kLeft, 1, kTextColour, 0);
  bar(&m_rename, kRename, "Rename");
  label(&m_genderCaption, kGenderCaptionItem, "Gender:", kRight);
  PlaceControl(&m_female, kFemale);
  m_female.Setup("Female", kFemale, 1, kTextColour, kPressedColour, kShadow, 0);
  PlaceControl(&m_male, kMale);
  m_male.Setup("Male", kMale, 1, kTextColour, kPressedColour, kShadow, 0);
  ShowGender();
  label(&m_raceCaption, kRaceCaptionItem, "Race:", kRight);
  PlaceControl(&m_raceLabel, kRaceItem);
  m_raceLabel.SetTextAndStyle(m_raceName.GetText(), CTextLabel::kCentre, 1, kPressedColour, kShadow);
  bar(&m_changeRace, kChangeRace, "Change");
  label(&m_faceCaption, kFaceCaptionItem, "Face:", kRight);
  PlaceControl(&m_portrait, kPortraitItem);
  pictures(&m_previousFace, kPreviousFace, CInterfaceRole::LeftArrowSet);
  pictures(&m_nextFace, kNextFace, CInterfaceRole::RightArrowSet);
  m_previousFace.m_transparent = 1;
  m_nextFace.m_transparent = 1;
  label(&m_skillsCaption, kSkillsCaptionItem, "Skills:", kRight);
  const bool compact = IsIdentityCompactProfile(m_game->m_deviceProfile);
  label(&m_classHint, kClassHintItem, compact ? "a pre-defined class," : "select a pre-defined class:",
        CTextLabel::kLeft);
  bar(&m_selectClass, kSelectClass, "Select");
  label(&m_modifyHint, kModifyHintItem, "and/or modify the primary skills:", CTextLabel::kLeft);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    PlaceControl(&m_slots[i], static_cast<uint16_t>(kFirstSlot + i));
    // The captions start empty; ShowPrimarySkills fills them in once the controls are placed.
    m_slots[i].Setup("", kFirstSlot + i, 1, kSkillColour, kPressedColour, kShadow, 0);
  }
  pictures(&m_ok, kOk, CInterfaceRole::OkSet);
  pictures(&m_cancel, kCancel, CInterfaceRole::CancelSet);
}

void CNewPlayerScreen::ShowGender() {
  m_female.SetChecked(m_isMale == 0);
  m_male.SetChecked(m_isMale != 0);
  m_female.MarkDirty();
  m_male.MarkDirty();
}

void CNewPlayerScreen::ShowFace() {
  m_portrait.SetByName(m_faceName.GetText(), kPortraitBackground);
  m_portrait.MarkDirty();
}

void CNewPlayerScreen::ShowPrimarySkills() {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const char* name = m_game ? m_game->m_skillTable.GetName(m_skills[i]) : nullptr;
    m_slots[i].SetCaption(name ? name : "");
    m_slots[i].MarkDirty();
  }
}

void CNewPlayerScreen::AdjustExcludedSkill() {
  for (int32_t& skill : m_skills) skill = SkillForRace(skill, m_race);
}

void CNewPlayerScreen::ApplyClass(int32_t charClass) {
  const CCharClass* preset = m_game ? m_game->m_charClassTable.GetEntry(charClass) : nullptr;
  if (preset) {
    // The preset is copied as it stands, whatever the race, so AdjustExcludedSkill has to run
    // after it. An unknown class leaves the present skills in place.
    for (int32_t i = 0; i < kSlotCount; ++i) m_skills[i] = preset->m_skills[i];
  }
  AdjustExcludedSkill();
  ShowPrimarySkills();
}

void CNewPlayerScreen::ReplacePrimarySkill() {
  if (m_selectedSlot < 0 || m_selectedSlot >= kSlotCount) return;
  // Adjusted to the race before the search for a duplicate, because the slots hold adjusted skills
  // and an unadjusted 8 would not match an undead player's 12.
  const int32_t chosen = SkillForRace(m_skillDialog.m_selected, m_race);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    // A skill already held by another slot trades places with the old one, so no skill appears
    // twice. With the defaults 2, 5, 1, 8, 15, 14, choosing 15 for slot 0 gives 15, 5, 1, 8, 2,
    // 14. The old value is still needed here, so the chosen slot is written only after the loop.
    if (i != m_selectedSlot && m_skills[i] == chosen) m_skills[i] = m_skills[m_selectedSlot];
  }
  m_skills[m_selectedSlot] = chosen;
  ShowPrimarySkills();
}

void CNewPlayerScreen::StepFace(int32_t step) {
  // The index stops at both ends instead of going round: with three faces last is 2, and a step
  // forward from 2 stays there and disables the next button.
  const int32_t last = m_faceNames.GetCount() - 1;
  if (step < 0 && m_faceIndex > 0) --m_faceIndex;
  if (step > 0 && m_faceIndex < last) ++m_faceIndex;
  // With an empty list last is -1, so GetAt is not reached and the portrait keeps its face.
  if (m_faceIndex >= 0 && m_faceIndex <= last) {
    m_faceName.Assign(m_faceNames.GetAt(m_faceIndex));
    ShowFace();
  }
  m_previousFace.SetEnabled(m_faceIndex != 0);
  m_nextFace.SetEnabled(m_faceIndex < last);
}

void CNewPlayerScreen::TakeRace(int32_t race) {
  // Set first, because AdjustExcludedSkill below reads m_race.
  m_race = race;
  // The name the player picked: the built-in race table numbers its races from
  // "Creature", one before the picker's.
  m_raceName.Assign(CRaceDialog::GetListName(race));
  m_raceLabel.SetText(m_raceName.GetText());
  CStr face;
  face.Assign(kFacePrefix);
  // The undead face has a fixed ending, so race 1 gives "bres_head00_raceundead" whatever its
  // listed name is. The other races use their listed name, put into lower case below.
  face.Append(race == kUndeadRace ? kUndeadFace : m_raceName.GetText());
  face.MakeLower();
  m_faceName = face;
  ShowFace();
  AdjustExcludedSkill();
  ShowPrimarySkills();
}

void CNewPlayerScreen::WritePlayer() {
  CPlayer& player = m_game->m_player;
  // Reset comes first, as it would wipe out the choices if it ran after them.
  player.Reset();
  player.m_playerName.Assign(m_name.GetText());
  player.m_isMale = static_cast<uint8_t>(m_isMale ? 1 : 0);
  player.m_race = m_race;
  player.m_faceName.Assign(m_faceName.GetText());
  for (int32_t i = 0; i < kSlotCount; ++i) player.m_skillOrder[i] = static_cast<uint8_t>(m_skills[i]);
}

// Sets what is handed to the next screen and takes this one off the stack. The code is passed
// through so that a command can return it directly: 1 after Ok, 9 for the main menu after Cancel.
int32_t CNewPlayerScreen::Leave(int32_t code) {
  m_openValue1 = 1;
  m_openObject1 = nullptr;
  m_openValue2 = 0;
  m_openObject2 = nullptr;
  m_keepOnStack = 0;
  return code;
}

int32_t CNewPlayerScreen::OnScreenCommand(int32_t id) {
  switch (id) {
    case kOk:
      ViewServicesOrDefaults(m_game->m_gameView).StopMusic();
      OpenChild(&m_progress);
      m_progress.Open();
      m_game->m_savedGames.ShowLoadingText(&m_progress);
      // The switch then opens the game view afresh instead of resuming the old game.
      if (m_game->m_gameViewScreen) m_game->m_gameViewScreen->SetKeepOnStack(0);
      CloseChild();
      WritePlayer();
      return Leave(1);
    case kCancel:
      return Leave(9);
    case kRename:
      m_state = kKeyboardOpen;
      OpenChild(&m_keyboard);
      m_keyboard.Open();
      m_keyboard.SetText(m_name.GetText());
      return 0;
    case kChangeRace:
      m_state = kRaceOpen;
      OpenChild(&m_raceDialog);
      m_raceDialog.Open(m_race);
      return 0;
    case kFemale:
    case kMale:
      m_isMale = id == kMale ? 1 : 0;
      ShowGender();
      return 0;
    case kSelectClass:
      m_state = kClassOpen;
      OpenChild(&m_classDialog);
      m_classDialog.Open();
      return 0;
    case kPreviousFace:
      StepFace(-1);
      return 0;
    case kNextFace:
      StepFace(1);
      return 0;
    default:
      break;
  }
  // Ids 57 to 62 map to slots 0 to 5: 60 selects slot 3, and the dialog opens on the skill held
  // there. ReplacePrimarySkill later relies on m_selectedSlot.
  if (id >= kFirstSlot && id < kFirstSlot + kSlotCount) {
    m_selectedSlot = id - kFirstSlot;
    m_state = kSkillOpen;
    OpenChild(&m_skillDialog);
    m_skillDialog.Open(m_skills[m_selectedSlot]);
  }
  return 0;
}

void CNewPlayerScreen::OnDialogClosed(bool ok) {
  // Kept in a local, because m_state is back at kScreen before the result is taken over.
  const int32_t state = m_state;
  m_state = kScreen;
  CloseChild();
  // The pictures are released on Cancel as well as on Ok. TakeRace still reads m_race from the
  // dialog afterwards, so closing it and freeing its pictures must leave that value alone.
  if (state == kRaceOpen) m_raceDialog.FreePictures();
  if (ok) {
    switch (state) {
      case kKeyboardOpen:
        m_name.Assign(m_keyboard.GetText());
        m_nameLabel.SetText(m_name.GetText());
        break;
      case kRaceOpen:
        TakeRace(m_raceDialog.m_race);
        break;
      case kClassOpen:
        ApplyClass(m_classDialog.m_class);
        break;
      case kSkillOpen:
        ReplacePrimarySkill();
        break;
      default:
        break;
    }
  }
  Invalidate();
  Draw();
}

int32_t CNewPlayerScreen::OnCommand(int32_t id) {
  if (!m_game) return 0;
  if (m_state == kScreen) return OnScreenCommand(id);
  // While a dialog is open other ids are ignored, and the return of 0 means that its Ok or Cancel
  // does not leave the screen.
  if (id == kOk || id == kCancel) OnDialogClosed(id == kOk);
  return 0;
}
