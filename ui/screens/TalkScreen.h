#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Str.h"
#include "game/ScriptScreens.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/MessageBox.h"
#include "ui/Portraits.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"
#include "ui/dialogs/BetDialog.h"
#include "ui/dialogs/EnchantSelectDialog.h"
#include "ui/dialogs/RepairDialog.h"
#include "ui/dialogs/TrainingDialog.h"
#include "world/DialogCatalogue.h"

class CNpc;

// A character's texts as the conversation and the inn read them: the building it keeps
// (a keeper's talk is left with "Back" to the building's screen) and its welcome line.
// Null when the character has none.
const char* GetNpcBuilding(const CNpc* npc);
const char* GetNpcWelcome(const CNpc* npc);
// The character's face, else the head of the conversation partner the script runner
// names.
void ShowNpcPortrait(CPortraitControl* portrait, const CNpc* npc, CGame* game);

// Screen code 2: talking with a character. The character's portrait and title, the
// conversation text box, the topics it offers, the answers of the current entry and its
// services; entry scripts write into the text box through the script output.
class CTalkScreen : public CFullScreen, public CTalkOutput {
 public:
  static constexpr int32_t kCode = 2;
  static constexpr int32_t kAnswerCount = CDialogEntry::kAnswerSlots;
  static constexpr int32_t kServiceCount = 5;
  // Lines of topic and service buttons a page holds on the paged profiles.
  static constexpr int32_t kPageLines = 6;
  enum : int32_t {
    kTalking = 1,
    kRepairing = 2,
    kEnchanting = 3,
    kTraining = 4,
    kBetting = 6,
  };
  enum : int32_t {
    kTopicBase = 0x1000,
    kContinue = 0x4000,
    kAnswerBase = 0x4100,
    kBuySell = 0x5000,
    kEnchant = 0x5100,
    kTrain = 0x5200,
    kRepair = 0x5300,
    kCards = 0x5500,
    kLeave = 0x5600,
    kChoiceList = 0x6000,
    kChoiceUp = 0x6100,
    kChoiceDown = 0x6200,
    kChoiceOk = 0x6300,
    kChoiceCancel = 0x6400,
    kPagePrevious = 558,
    kPageNext = 559,
  };

  // One offered topic with its button and the line count before it.
  struct CTopicButton {
    CTopicChoice choice;
    CMenuLine button;
    int32_t firstLine = 0;
  };

  CTalkScreen();

  void Attach(CGame* game) override;
  // The first value is not used, the character (a CNpc), the value and the object the
  // shop is opened with.
  int32_t Open(int32_t value1, void* npc, int32_t value2, void* object2) override;
  void Close() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnKey(int32_t key) override;
  int32_t OnTick(int32_t arg) override;

  // Script output.
  void AppendText(const char* text) override;
  void Goodbye() override;
  void SetGoNext() override { m_goNext = 1; }
  void SetGoFirst() override { m_goFirst = 1; }
  void BeginChoices() override;
  void AddChoice(const char* id, const char* title) override;

  void RunEntry(CDialogEntry* entry);
  void ShowAnswers();
  void ShowChoices();
  void ShowContinue();
  void BuildTopicList();
  void ShowPage(int32_t page);
  void PlaceLeaveButton();

  bool IsPaged() const;
  bool HasBackFlag() const;

  CNpc* m_npc;
  CDialogTopic* m_topic;
  CDialogEntry* m_entry;
  int32_t m_autoTopicPending;
  int32_t m_goNext;
  int32_t m_goFirst;
  int32_t m_goodbye;
  int32_t m_choicesShown;
  // Set when a city door let the player in; the leave sounds the door closing.
  int32_t m_shopDoor;

  TPointerList<CTopicButton> m_topicButtons;
  CMenuLine m_serviceButtons[kServiceCount];
  int32_t m_serviceFirstLines[kServiceCount];
  int32_t m_serviceCount;
  CColorBox m_serviceSeparator;
  CMenuLine m_leaveButton;
  CColorBox m_leaveSeparator;
  CMenuLine m_answerButtons[kAnswerCount];
  CDialogAnswer* m_answers[kAnswerCount];
  int32_t m_answerLines;
  // Lines the text box was given since the player last acted.
  int32_t m_textLines;
  CTextList m_choices;
  CPushButton m_choiceUp;
  CPushButton m_choiceDown;
  CTextButton m_choiceOk;
  CTextButton m_choiceCancel;
  CTextButton m_continue;
  CPushButton m_pagePrevious;
  CPushButton m_pageNext;
  int32_t m_page;
  int32_t m_lineCount;

  CFrameControl m_frame;
  CFrameControl m_innerFrame;
  CPanelControl m_textPanel;
  CPanelControl m_portraitPanel;
  CPortraitControl m_portrait;
  CTextLabel m_title;
  CTextBox m_text;

  CSmithRepairDialog m_repairDialog;
  CEnchantSelectDialog m_enchantDialog;
  CTrainingDialog m_trainingDialog;
  CBetDialog m_betDialog;
  CTextBox m_messageText;
  CMessageBox m_messageBox;

 private:
  // What the end of an entry's run leads to.
  enum class Outcome { Waiting, Next, None };

  int32_t Margin() const;
  // Text the screen adds itself: macros expanded, a paragraph mark unless the entry
  // goes on.
  void AddOwnText(const char* text, int32_t colour);
  Outcome RunOne(CDialogEntry* entry, CDialogEntry** next);
  // From showing the answers on: answers, choices, or the end of the entry.
  Outcome FinishEntry(CDialogEntry** next);
  // After an answer or a choice: the next entry, or the topics again.
  void GoOn(CDialogEntry* next);
  void NoMoreEntries();
  bool AnswersFit(int32_t rows) const;
  void PrepareAnswers();
  void RemoveAnswers();
  void RemoveChoices();
  void RemoveTopicButtons();
  void HideTopicButtons();
  void HideContinue();
  void OpenDialog(int32_t state, CScreen* dialog);
  int32_t CommandTalking(int32_t id);
  int32_t Leave();
};
