#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

class CGame;
class CPicture;

// The profiles on which the new player screen and the skill picker use their shorter
// texts; unlike the message box's family, profile 2 is not among them.
bool IsIdentityCompactProfile(int32_t profile);

// Lays a picker out from its layout, centred on the display on the dialog background,
// with the dialog frame (item 19) on all edges.
void PlaceIdentityFrame(CScreen* screen, CGame* game, int32_t layout, CFrameControl* frame);

// The identity pickers of the new player screen. Each is opened as its owner's modal
// child; Ok (25) and Cancel (26) go to the owner, which reads the choice on Ok.

// "Select a race": the race's picture, description and racial ability.
class CRaceDialog : public CScreen {
 public:
  enum : int32_t { kOk = 25, kCancel = 26, kList = 200 };
  static constexpr int32_t kRaceCount = 5;

  CRaceDialog();
  ~CRaceDialog() override;

  void Open(int32_t race);
  int32_t OnCommand(int32_t id) override;
  void ShowRace();
  // The name the list offers for race 1 to 5; empty for any other.
  static const char* GetListName(int32_t race);
  // The owner frees the race pictures when the dialog closes; Open makes them again.
  void FreePictures();

  CPicture* m_pictures[kRaceCount];
  CFrameControl m_frame;
  CTextLabel m_title;
  CFrameControl m_listEdge;
  CFrameControl m_listFrame;
  CTextList m_list;
  CPictureButton m_picture;
  CTextLabel m_description;
  CTextLabel m_effects1;  // the first half of the ability's effects
  CTextLabel m_effects2;  // the second half
  CPushButton m_ok;
  CPushButton m_cancel;
  int32_t m_race;  // 1 to 5
};

// "Select a class": six presets of primary skills; always opens on class 1.
class CClassDialog : public CScreen {
 public:
  enum : int32_t { kOk = 25, kCancel = 26, kList = 53, kFirstSkillLabel = 57 };
  static constexpr int32_t kSkillCount = 6;

  CClassDialog();

  void Open();
  int32_t OnCommand(int32_t id) override;
  void ShowClass();

  CFrameControl m_frame;
  CTextLabel m_title;
  CFrameControl m_listEdge;
  CFrameControl m_listFrame;
  CTextList m_list;
  CTextLabel m_skillsCaption;
  CTextLabel m_skills[kSkillCount];
  CPushButton m_ok;
  CPushButton m_cancel;
  int32_t m_class;  // 1 to 6
};

// "Select a skill": one of the twenty skills, line 63 for skill 1 to line 82 for 20.
class CSkillDialog : public CScreen {
 public:
  enum : int32_t { kOk = 25, kCancel = 26, kFirstLine = 63 };
  static constexpr int32_t kSkillCount = 20;

  CSkillDialog();

  void Open(int32_t skill);
  int32_t OnCommand(int32_t id) override;
  // The line of the command is checked, the others unchecked; its skill is selected.
  void SelectButton(int32_t command);

  CFrameControl m_frame;
  CTextLabel m_title;
  CFrameControl m_linesFrame;
  CMenuLine m_lines[kSkillCount];
  CTextLabel m_descriptionCaption;
  CTextLabel m_description;
  CPushButton m_ok;
  CPushButton m_cancel;
  int32_t m_selected;  // 1 to 20
};
