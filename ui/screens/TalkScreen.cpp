/*
 * Runs a conversation with a character as a chain of dialogue entries. The first tick starts the
 * automatic topic, or lists the topics when there is none; RunEntry then adds an entry's text,
 * runs its script and collects its answers. The chain stops whenever the player must act, and
 * CommandTalking resumes it from the topic, answer, choice or Continue button that was pressed.
 * Scripts write back through the talk output registered in Attach, and m_goNext and m_goFirst
 * steer which entry follows. While m_state is not kTalking a child dialog is open, and commands
 * belong to it.
 */
#include "ui/screens/TalkScreen.h"

#include <algorithm>

#include "core/Clock.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptRunner.h"
#include "game/StateWatch.h"
#include "media/TextRenderer.h"
#include "world/GameViewServices.h"
#include "world/NpcList.h"

namespace {

constexpr int32_t kLayout = 28;
enum : uint16_t {
  kFrameItem = 19,
  kInnerFrameItem = 293,
  kTextPanelItem = 554,
  kPortraitPanelItem = 292,
  kPortraitItem = 288,
  kTitleItem = 289,
  kTextItem = 290,
  kButtonArea = 291,
};

constexpr uint16_t kKeyConfirm = 3006;
constexpr uint16_t kKeyBack = 1002;
constexpr uint32_t kPauseHundredths = 20;
constexpr int32_t kGivenHeight = 20;

// Text box colours: 0 the character's lines, 1 the player's, 2 script output.
constexpr uint32_t kTextColours[3] = {0xC8C8C8, 0x64F0FA, 0xFFFFFF};
// Red is in the low byte, as in the title colour below: 0xFFFF is red 255 and green 255, which is
// yellow, and 0x64F0FA is RGB (250, 240, 100).
constexpr uint32_t kButtonColour = 0xFFFFFF;
constexpr uint32_t kPressedColour = 0xFFFF;
constexpr uint32_t kTopicSecond = 0x161616;
constexpr uint32_t kOtherSecond = 0x585858;
constexpr uint32_t kAnswerColour = 0x64F0FA;
constexpr uint32_t kTitleColour = 0xBEC8D2;  // RGB (210, 200, 190)

// The services in the order their buttons stand.
struct ServiceRow {
  uint8_t flag;
  const char* caption;
  int32_t command;
};
// The row order is the button order. BuildTopicList fills m_serviceButtons without gaps, so a
// button's index is not its row here; the command tells the services apart.
constexpr ServiceRow kServices[CTalkScreen::kServiceCount] = {
    {kNpcBuySell, "Buy/sell", CTalkScreen::kBuySell}, {kNpcTraining, "Training", CTalkScreen::kTrain},
    {kNpcRepair, "Repair", CTalkScreen::kRepair},     {kNpcEnchant, "Enchant", CTalkScreen::kEnchant},
    {kNpcCards, "Cards", CTalkScreen::kCards},
};

// The profiles whose leave button stands below the portrait panel.
constexpr int32_t kLeaveBelowPanelProfiles[] = {5, 7, 8};
// Separator and leave button distances from the area's bottom by profile family.
struct LeaveRow {
  CProfileFamily family;
  int32_t separator;
  int32_t button;
};
// The Normal row must stay at index 2, because PlaceLeaveButton starts from that row when no
// family matches.
constexpr LeaveRow kLeaveRows[] = {
    {CProfileFamily::Small, 20, 16},
    {CProfileFamily::Large, 36, 28},
    {CProfileFamily::Normal, 26, 22},
};

struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

// Words 1 to 4 of a layout item are x, y, width and height, with the position relative to the
// screen: a screen at x 40 and an item at 10 give 50. Without a game or an item the result is all
// zeros.
Rect ItemRect(const CScreen& screen, CGame* game, uint16_t id) {
  Rect r;
  const uint16_t* item = game ? game->FindLayoutItem(kLayout, id) : nullptr;
  if (!item) return r;
  r.x = screen.m_x + item[1];
  r.y = screen.m_y + item[2];
  r.w = item[3];
  r.h = item[4];
  return r;
}

bool HasText(const char* text) { return text && *text; }

bool IsSmall(const CGame* game) { return game && GetProfileFamily(game->m_deviceProfile) == CProfileFamily::Small; }

// The prefix of a choice line; the first two characters of every choice.
const char* ChoicePrefix(const CGame* game) { return IsSmall(game) ? "-\x0b" : "- "; }
// Has to match the length of both prefixes, since kChoiceOk cuts this many characters off before
// the line joins the text: "- Yes" becomes "Yes".
constexpr int32_t kChoicePrefixLength = 2;

void Place(CScreen* screen, CControl* control, int32_t x, int32_t y, int32_t w, int32_t h) {
  control->Attach(screen);
  control->SetBounds(x, y, w, h);
  screen->AddControl(control);
}

}  // namespace

// Null stands for no character as well as for an empty text. A result other than null turns on
// HasBackFlag, which hides the services, changes the leave caption to "Back" and makes Leave
// return 99.
const char* GetNpcBuilding(const CNpc* npc) { return npc && HasText(npc->m_talkScript) ? npc->m_talkScript : nullptr; }

const char* GetNpcWelcome(const CNpc* npc) { return npc && HasText(npc->m_secondText) ? npc->m_secondText : nullptr; }

// A character without a head picture of his own gets the one the script runner names; without a
// runner the name passed on is null.
void ShowNpcPortrait(CPortraitControl* portrait, const CNpc* npc, CGame* game) {
  const char* face = npc ? npc->m_headPicture : nullptr;
  if (HasText(face)) {
    portrait->SetByName(face, 0);
  } else {
    portrait->SetPictureName(game && game->m_scriptRunner ? game->m_scriptRunner->GetHeadPictureName() : nullptr, 0);
  }
}

CTalkScreen::CTalkScreen()
    : m_npc(nullptr),
      m_topic(nullptr),
      m_entry(nullptr),
      m_autoTopicPending(0),
      m_goNext(0),
      m_goFirst(0),
      m_goodbye(0),
      m_choicesShown(0),
      m_shopDoor(0),
      m_topicButtons(4),
      m_serviceFirstLines(),
      m_serviceCount(0),
      m_answers(),
      m_answerLines(0),
      m_textLines(0),
      m_page(0),
      m_lineCount(0) {}

void CTalkScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  m_shopDoor = 0;
  if (game && game->m_scriptRunner) game->m_scriptRunner->SetTalkOutput(this);
}

bool CTalkScreen::IsPaged() const {
  return m_game && (m_game->m_deviceProfile == 5 || m_game->m_deviceProfile == 8);
}

bool CTalkScreen::HasBackFlag() const { return GetNpcBuilding(m_npc) != nullptr; }

int32_t CTalkScreen::Margin() const { return IsSmall(m_game) ? 1 : 10; }

int32_t CTalkScreen::Open(int32_t value1, void* npc, int32_t value2, void* object2) {
  CFullScreen::Open(value1, npc, value2, object2);
  m_state = kTalking;
  if (!m_game) return 0;
  ViewServicesOrDefaults(m_game->m_gameView).StopAmbientSounds(0);
  m_repairDialog.Attach(m_game);
  m_enchantDialog.Attach(m_game);
  m_trainingDialog.Attach(m_game);
  m_betDialog.Attach(m_game);
  m_messageBox.Attach(m_game);
  m_npc = static_cast<CNpc*>(npc);
  m_topic = nullptr;
  m_entry = nullptr;
  // These flags and the line counts steer FinishEntry, so what an earlier conversation left in
  // them must not reach the first entry of this one.
  m_autoTopicPending = m_goNext = m_goFirst = m_goodbye = m_choicesShown = 0;
  m_answerLines = m_textLines = 0;
  for (CDialogAnswer*& answer : m_answers) answer = nullptr;
  if (m_npc) m_npc->UpdateLikesPlayer(m_game);
  // Set before any entry can run, so that script output goes to this screen. Close and Leave give
  // it back to the game view.
  if (m_game->m_scriptRunner) m_game->m_scriptRunner->m_outputMode = kOutputTalk;

  ClearControls();
  RemoveTopicButtons();
  SetLayout(kLayout);
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  CPicture* const* frameSet = m_game->GetInterfaceSet(CInterfaceRole::DialogFrame);
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(frameSet, false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_innerFrame, kInnerFrameItem);
  m_innerFrame.SetFrame(frameSet, false, 0, 2);
  PlaceControl(&m_textPanel, kTextPanelItem);
  m_textPanel.SetFrameSet(m_game->GetInterfaceSet(CInterfaceRole::SecondFrame));
  PlaceControl(&m_portraitPanel, kPortraitPanelItem);
  m_portraitPanel.SetFrameSet(m_game->GetInterfaceSet(CInterfaceRole::SecondFrame));
  PlaceControl(&m_portrait, kPortraitItem);
  ShowNpcPortrait(&m_portrait, m_npc, m_game);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle(m_npc && m_npc->m_displayName ? m_npc->m_displayName : "", 0x12, 1, kTitleColour, 0);
  PlaceControl(&m_text, kTextItem);
  m_text.Reset(1, kTextColours[0], kTextColours[1], kTextColours[2], 0,
               m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  if (IsPaged()) {
    PlaceControl(&m_pagePrevious, kPagePrevious);
    m_pagePrevious.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::ScrollUpSet), kPagePrevious, 0);
    PlaceControl(&m_pageNext, kPageNext);
    m_pageNext.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::ScrollDownSet), kPageNext, 0);
    m_pagePrevious.Hide();
    m_pageNext.Hide();
  }
  // The choice controls are placed when a script offers choices.
  m_choices.Attach(this);
  m_choices.m_layoutId = kChoiceList;
  m_choices.SetStyle(1, kAnswerColour, 0, nullptr);
  m_choiceUp.Attach(this);
  m_choiceUp.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::ScrollUpSet), kChoiceUp, 0);
  m_choiceDown.Attach(this);
  m_choiceDown.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::ScrollDownSet), kChoiceDown, 0);
  m_choiceOk.Attach(this);
  m_choiceCancel.Attach(this);
  m_continue.Attach(this);

  if (m_npc) {
    // The first entry waits for a tick instead of running here, so the screen is drawn once before
    // RunEntry, which can pause between entries.
    m_autoTopicPending = 1;
  } else {
    // Without a character there is nothing to say: only the way out.
    PlaceLeaveButton();
  }
  Draw();
  m_game->m_screenChangeFlag = 0;
  return 0;
}

void CTalkScreen::Close() {
  RemoveTopicButtons();
  if (m_game && m_game->m_scriptRunner && m_game->m_scriptRunner->m_outputMode == kOutputTalk) {
    m_game->m_scriptRunner->m_outputMode = kOutputGameView;
  }
  m_npc = nullptr;
  m_topic = nullptr;
  m_entry = nullptr;
  CFullScreen::Close();
}

int32_t CTalkScreen::OnKey(int32_t key) {
  // The confirm key stands for the Continue button, but only while that button is shown and no
  // dialog lies on top. Other keys go to the base class.
  if (!m_child && key == kKeyConfirm && m_continue.IsShown()) return HandleRoutedCommand(kContinue);
  return CFullScreen::OnKey(key);
}

int32_t CTalkScreen::OnTick(int32_t arg) {
  if (m_autoTopicPending && !m_child) {
    // Cleared before the entry runs, so the automatic topic starts once per Open. While a child is
    // open the flag stays set and the start is put off.
    m_autoTopicPending = 0;
    CDialogTopic* topic = nullptr;
    CDialogEntry* entry = nullptr;
    if (m_npc && m_npc->FindAutoTopic(&topic, &entry, m_game)) {
      m_topic = topic;
      RunEntry(entry);
    } else {
      AddOwnText("(silence)", 0);
      m_text.Draw();
      BuildTopicList();
    }
  }
  return CFullScreen::OnTick(arg);
}

// ---------------------------------------------------------------------------------------
// Script output

void CTalkScreen::AppendText(const char* text) { m_text.AddText(text ? text : "", 2, 0); }

void CTalkScreen::Goodbye() {
  RemoveTopicButtons();
  PlaceLeaveButton();
  // FinishEntry reads this after the script has ended and then leaves only the way out, with no
  // topic list. Answers or choices of the same entry still come first.
  m_goodbye = 1;
  Invalidate();
  Draw();
}

void CTalkScreen::BeginChoices() {
  m_choices.Clear();
  // Opens the list for AddChoice, which ignores lines while this is 0. The controls appear later,
  // when FinishEntry reaches ShowChoices, so a script can add its lines one by one. A selection of
  // -1 means nothing is picked yet.
  m_choicesShown = 1;
  m_choices.m_selected = -1;
}

void CTalkScreen::AddChoice(const char* id, const char* title) {
  if (!m_choicesShown) return;
  CStr line(ChoicePrefix(m_game));
  line.Append(title ? title : "");
  m_choices.AddItem(id ? id : "", line.GetText(), 0);
}

// ---------------------------------------------------------------------------------------
// Entries

void CTalkScreen::AddOwnText(const char* text, int32_t colour) {
  // Macros are expanded in a copy, so the dialogue's own text keeps them for the next time it is
  // shown.
  CStr expanded(text ? text : "");
  if (m_game && m_game->m_scriptRunner) m_game->m_scriptRunner->ExpandTextMacros(&expanded);
  m_text.AddText(expanded.GetText() ? expanded.GetText() : "", colour, m_goNext || m_goFirst ? 0 : 1);
}

void CTalkScreen::RunEntry(CDialogEntry* entry) {
  // An entry that goes on to itself would go on for ever: the chain runs at most as
  // many entries as the topic holds, and past that ends as when there is no next one.
  int32_t left = m_topic ? std::max<int32_t>(m_topic->m_entries.GetCount(), 1) : 1;
  // With three entries in the topic, left goes 3, 2, 1 and the third entry that asks for a next
  // one brings it to 0, which ends the chain. Each call counts afresh, so a chain resumed by
  // Continue or an answer has the full number again. A null entry does nothing.
  while (entry) {
    CDialogEntry* next = nullptr;
    const Outcome outcome = RunOne(entry, &next);
    if (outcome == Outcome::Waiting) return;
    if (outcome == Outcome::Next && --left > 0) {
      m_text.Draw();
      DelayHundredths(kPauseHundredths);
      entry = next;
      continue;
    }
    NoMoreEntries();
    return;
  }
}

CTalkScreen::Outcome CTalkScreen::RunOne(CDialogEntry* entry, CDialogEntry** next) {
  m_entry = entry;
  m_textLines = 0;
  AddOwnText(entry->m_text, 0);
  // Cleared only after AddOwnText, which still reads what the previous entry left in them, and
  // before the script, which can set them for this entry.
  m_goNext = m_goFirst = 0;
  // The buttons are only hidden here; BuildTopicList removes and deletes them when the list is
  // made anew.
  HideTopicButtons();
  // While it runs, the script can call back into this screen to append text, offer choices or say
  // goodbye. What it leaves in the flags is acted on below and in FinishEntry.
  if (entry->m_script && entry->m_scriptLength && m_game && m_game->m_scriptInterpreter) {
    m_game->m_scriptInterpreter->LoadScript(entry->m_script, entry->m_scriptLength);
    m_game->m_scriptInterpreter->Succeeded();
  }
  m_answerLines = 0;
  for (CDialogAnswer*& answer : m_answers) answer = nullptr;
  if (entry->HasAnswers()) PrepareAnswers();
  // An entry that goes straight on skips the Continue check, and RunEntry draws its text before
  // the pause. Otherwise the lines are counted before Draw, and Continue appears if some are still
  // pending afterwards or the answers would not fit beneath them.
  if (!m_goNext && !m_goFirst) {
    m_textLines = m_text.GetPendingCount();
    m_text.Draw();
    if (m_text.GetPendingCount() > 0 || !AnswersFit(m_text.m_rows - 1)) {
      ShowContinue();
      return Outcome::Waiting;
    }
  }
  return FinishEntry(next);
}

CTalkScreen::Outcome CTalkScreen::FinishEntry(CDialogEntry** next) {
  // The order is a ranking: answers come before choices, choices before goodbye, and only then the
  // topic list and a next entry. Waiting means that a command from the player carries on from
  // here.
  if (m_answerLines > 0) {
    ShowAnswers();
    return Outcome::Waiting;
  }
  if (m_choicesShown) {
    ShowChoices();
    return Outcome::Waiting;
  }
  // Answers are reported as 1 and up, so 0 tells the runner that none was given.
  if (m_game && m_game->m_scriptRunner) m_game->m_scriptRunner->SetAnswer(0);
  if (m_goodbye) {
    PlaceLeaveButton();
    return Outcome::Waiting;
  }
  BuildTopicList();
  *next = nullptr;
  if (m_topic && m_goNext) *next = m_topic->FindNextEntry(m_npc, m_entry, m_game);
  // Passing null instead of the current entry searches the topic from its start. As the second
  // assignment, this one wins when both flags are set.
  if (m_topic && m_goFirst) *next = m_topic->FindNextEntry(m_npc, nullptr, m_game);
  return *next ? Outcome::Next : Outcome::None;
}

void CTalkScreen::NoMoreEntries() {
  if (m_game && m_game->m_scriptRunner) m_game->m_scriptRunner->SetAnswer(0);
  m_text.Draw();
  BuildTopicList();
  Invalidate();
}

// The sum must stay below the limit: with 11 rows, 3 answer lines fit under 7 lines of text but
// not under 8. Without answers there is nothing to fit.
bool CTalkScreen::AnswersFit(int32_t rows) const { return m_answerLines == 0 || m_answerLines + m_textLines < rows; }

void CTalkScreen::PrepareAnswers() {
  const int32_t count = m_entry->CollectAnswers(m_answers, m_npc, m_game);
  if (count <= 0) return;
  // Slots may be empty, and a button keeps its slot's number in its command, so the answer
  // reported later does not shift when others are left out. The buttons are set up at a
  // provisional height just to learn their line counts; ShowAnswers moves them into place.
  for (int32_t i = 0; i < kAnswerCount; ++i) {
    if (!m_answers[i]) continue;
    CStr text(m_answers[i]->m_text ? m_answers[i]->m_text : "");
    if (m_game->m_scriptRunner) m_game->m_scriptRunner->ExpandTextMacros(&text);
    CMenuLine& button = m_answerButtons[i];
    button.Attach(this);
    button.SetupAt(text.GetText(), kAnswerBase + i, m_text.m_x + Margin(), m_text.m_y, m_text.m_w - Margin(),
                   kGivenHeight, 1, kAnswerColour, kPressedColour, kOtherSecond, 0);
    m_answerLines += button.m_lineCount;
  }
}

void CTalkScreen::ShowAnswers() {
  m_text.AddBlankLines(m_answerLines);
  if (IsPaged() && m_answerLines > 7) m_text.m_reserve = 0;
  // Blank lines were added to make room, and the buttons are laid over them. With the cursor at
  // 10, 3 answer lines and a line height of 15, the first button stands (10 - 3) * 16 = 112 below
  // the text's top.
  int32_t y = m_text.m_y + (m_text.m_cursor - m_answerLines) * (m_text.m_lineHeight + 1);
  for (int32_t i = 0; i < kAnswerCount; ++i) {
    if (!m_answers[i]) continue;
    CMenuLine& button = m_answerButtons[i];
    button.MoveTo(button.m_x, y);
    AddControl(&button);
    y += button.m_h;
  }
  Invalidate();
}

void CTalkScreen::RemoveAnswers() {
  for (CMenuLine& button : m_answerButtons) RemoveControl(&button);
  for (CDialogAnswer*& answer : m_answers) answer = nullptr;
  m_answerLines = 0;
}

void CTalkScreen::ShowChoices() {
  m_choices.SetBounds(m_text.m_x + Margin(), m_text.m_y, m_text.m_w - 10, 0);
  // The list is fitted first because its row count decides how many blank lines the text needs;
  // one more is added for the buttons below it. Only then are the top and the final width known.
  // The width is at least two thirds of the text's: 200 for a text 300 wide.
  m_choices.FitToItems(m_text.m_w - 10, 8);
  const int32_t rows = m_choices.m_rows;
  m_text.AddBlankLines(rows + 1);
  const int32_t left = m_text.m_x + Margin();
  const int32_t top = m_text.m_y + (m_text.m_cursor - rows - 1) * (m_text.m_lineHeight + 1);
  const int32_t width = std::max<int32_t>(m_choices.m_w, m_text.m_w * 2 / 3);
  m_choices.SetBounds(left, top, width, m_choices.m_h);
  AddControl(&m_choices);
  // The arrows are needed only when there are more choices than rows. The lower one is 12 high and
  // ends level with the list's bottom edge.
  if (m_choices.GetItemCount() > rows) {
    Place(this, &m_choiceUp, left + width + 5, top, 20, 12);
    Place(this, &m_choiceDown, left + width + 5, top + m_choices.m_h - 12, 20, 12);
  }
  m_choiceOk.Setup("Ok", kChoiceOk, left + 20, top + m_choices.m_h + 5);
  AddControl(&m_choiceOk);
  m_choiceCancel.Setup("Cancel", kChoiceCancel, m_choiceOk.m_x + m_choiceOk.m_w + 10, m_choiceOk.m_y);
  AddControl(&m_choiceCancel);
  Invalidate();
}

void CTalkScreen::RemoveChoices() {
  for (CControl* control : std::initializer_list<CControl*>{&m_choices, &m_choiceUp, &m_choiceDown, &m_choiceOk,
                                                              &m_choiceCancel}) {
    RemoveControl(control);
  }
  // Must be cleared before the next entry runs, or FinishEntry would offer the old choices again.
  m_choicesShown = 0;
}

void CTalkScreen::ShowContinue() {
  const bool small = IsSmall(m_game);
  // Set up at 0, 0 first, since the button's width is needed to line up its right edge. For a text
  // ending at 400 and a button 60 wide, x is 400 - 5 - 60 = 335 outside the small layouts. It
  // stands on the last text row.
  m_continue.Setup("Continue", kContinue, 0, 0);
  const int32_t top = m_text.m_y + (m_text.m_rows - 1) * (m_text.m_lineHeight + 1) + (small ? 2 : -3);
  const int32_t right = m_text.m_x + m_text.m_w + (small ? 1 : -5);
  m_continue.MoveTo(right - m_continue.m_w, top);
  AddControl(&m_continue);
}

void CTalkScreen::HideContinue() { RemoveControl(&m_continue); }

// ---------------------------------------------------------------------------------------
// Topics and services

void CTalkScreen::RemoveTopicButtons() {
  // The buttons are part of the list's entries, so the screen must let go of them before DeleteAll
  // frees them.
  for (int32_t i = 0; i < m_topicButtons.GetCount(); ++i) RemoveControl(&m_topicButtons.GetAt(i)->button);
  m_topicButtons.DeleteAll();
  for (CMenuLine& button : m_serviceButtons) RemoveControl(&button);
  RemoveControl(&m_serviceSeparator);
  m_serviceCount = 0;
  m_pagePrevious.Hide();
  m_pageNext.Hide();
}

void CTalkScreen::HideTopicButtons() {
  for (int32_t i = 0; i < m_topicButtons.GetCount(); ++i) m_topicButtons.GetAt(i)->button.Hide();
  for (CMenuLine& button : m_serviceButtons) button.Hide();
  m_serviceSeparator.Hide();
  m_pagePrevious.Hide();
  m_pageNext.Hide();
}

void CTalkScreen::BuildTopicList() {
  RemoveTopicButtons();
  m_page = 0;
  m_lineCount = 0;
  if (!m_game) return;
  if (m_npc) {
    TPointerList<CTopicChoice> choices(4);
    m_npc->ListAvailableTopics(&choices, m_game);
    for (int32_t i = 0; i < choices.GetCount(); ++i) {
      // Each entry is allocated on its own, so the button's address, which AddControl is given,
      // stays valid while the list grows. The list owns it until RemoveTopicButtons.
      CTopicButton* entry = new CTopicButton;
      entry->choice.m_title = choices.GetAt(i)->m_title;
      entry->choice.m_topic = choices.GetAt(i)->m_topic;
      entry->choice.m_entry = choices.GetAt(i)->m_entry;
      m_topicButtons.Add(entry);
    }
  }
  const Rect area = ItemRect(*this, m_game, kButtonArea);
  const bool small = IsSmall(m_game);
  const bool paged = IsPaged();
  const int32_t left = area.x + Margin();
  const int32_t width = area.w - Margin();
  int32_t top = area.y;

  const uint8_t services = m_npc ? m_npc->GetServices() : 0;
  if (services && !HasBackFlag()) {
    for (const ServiceRow& row : kServices) {
      if (!(services & row.flag)) continue;
      CMenuLine& button = m_serviceButtons[m_serviceCount];
      button.Attach(this);
      button.SetupAt(row.caption, row.command, left, top, width, kGivenHeight, 1, kButtonColour, kPressedColour,
                     kOtherSecond, 0);
      AddControl(&button);
      m_serviceFirstLines[m_serviceCount++] = m_lineCount;
      top += small ? 16 : 22;
      // Lines are counted only on paged profiles, one for each service. When a page is full the
      // next button starts at the top again, on the same spot as the first.
      if (paged && ++m_lineCount % kPageLines == 0) top = area.y;
    }
    if (!small) Place(this, &m_serviceSeparator, area.x + 2, top - 3, area.w - 4, 4);
    m_serviceSeparator.SetColour(m_game->m_interfaceColour2);
    if (!paged) top += 3;
  }
  for (int32_t i = 0; i < m_topicButtons.GetCount(); ++i) {
    CTopicButton* entry = m_topicButtons.GetAt(i);
    CMenuLine& button = entry->button;
    button.Attach(this);
    button.SetupAt(entry->choice.m_title.GetText(), kTopicBase + i, left, top, width, kGivenHeight, 1, kButtonColour,
                   kPressedColour, kTopicSecond, 0);
    if (paged) {
      const int32_t lines = std::max<int32_t>(button.m_lineCount, 1);
      // A button that would cross a page's end starts the next page, at the top.
      const int32_t pageEnd = (m_lineCount / kPageLines + 1) * kPageLines;
      // With pages of, say, 8 lines, 6 lines used and a button of 3, the page ends at 8 and 6 + 3
      // passes it. The count jumps to 8 and the button opens the second page, so no button is
      // split between pages.
      if (m_lineCount % kPageLines == 0 || m_lineCount + lines > pageEnd) {
        if (m_lineCount % kPageLines != 0) m_lineCount = pageEnd;
        top = area.y;
        button.MoveTo(left, top);
      }
      entry->firstLine = m_lineCount;
      m_lineCount += lines;
    }
    AddControl(&button);
    top += button.m_h;
  }
  PlaceLeaveButton();
  // Buttons of all pages were placed over the same area, so those beyond the first page must be
  // hidden now.
  if (paged) ShowPage(0);
  Invalidate();
}

void CTalkScreen::ShowPage(int32_t page) {
  m_page = page;
  const int32_t first = page * kPageLines;
  auto onPage = [first](int32_t line) { return line >= first && line < first + kPageLines; };
  // A button belongs to the page that holds its first line, which is enough because BuildTopicList
  // lets no button cross a page's end.
  for (int32_t i = 0; i < m_serviceCount; ++i) m_serviceButtons[i].SetVisible(onPage(m_serviceFirstLines[i]));
  for (int32_t i = 0; i < m_topicButtons.GetCount(); ++i) {
    CTopicButton* entry = m_topicButtons.GetAt(i);
    entry->button.SetVisible(onPage(entry->firstLine));
  }
  if (m_lineCount > kPageLines) {
    m_pagePrevious.SetVisible(true);
    m_pageNext.SetVisible(true);
    // The last page is the one that holds the last line.
    m_pageNext.SetEnabled(m_page < (m_lineCount - 1) / kPageLines);
    m_pagePrevious.SetEnabled(m_page > 0);
  } else {
    m_pagePrevious.Hide();
    m_pageNext.Hide();
  }
  Invalidate();
}

void CTalkScreen::PlaceLeaveButton() {
  if (!m_game) return;
  const char* caption = HasBackFlag() ? "Back" : "Goodbye";
  const int32_t profile = m_game->m_deviceProfile;
  const bool belowPanel = std::find(std::begin(kLeaveBelowPanelProfiles), std::end(kLeaveBelowPanelProfiles),
                                    profile) != std::end(kLeaveBelowPanelProfiles);
  m_leaveButton.Attach(this);
  if (belowPanel) {
    const Rect panel = ItemRect(*this, m_game, kPortraitPanelItem);
    const int32_t left = panel.x + Margin() + 10;
    // The button ends at the panel's right edge.
    m_leaveButton.SetupAt(caption, kLeave, left, panel.y + panel.h + 2, std::max(0, panel.x + panel.w - left),
                          kGivenHeight, 1, kButtonColour, kPressedColour, kOtherSecond, kKeyBack);
  } else {
    const Rect area = ItemRect(*this, m_game, kButtonArea);
    const CProfileFamily family = GetProfileFamily(profile);
    // The Normal row serves families without a row of their own. Its distances are measured up
    // from the area's bottom, so the button stays in place however long the topic list is.
    const LeaveRow* row = &kLeaveRows[2];
    for (const LeaveRow& r : kLeaveRows) {
      if (r.family == family) row = &r;
    }
    Place(this, &m_leaveSeparator, area.x + 2, area.y + area.h - row->separator, area.w - 4, 4);
    m_leaveSeparator.SetColour(m_game->m_interfaceColour2);
    m_leaveButton.SetupAt(caption, kLeave, area.x + Margin(), area.y + area.h - row->button, area.w - Margin(),
                          kGivenHeight, 1, kButtonColour, kPressedColour, kOtherSecond, kKeyBack);
  }
  AddControl(&m_leaveButton);
}

// ---------------------------------------------------------------------------------------
// Commands

void CTalkScreen::OpenDialog(int32_t state, CScreen* dialog) {
  // The state decides where OnCommand sends the next command: with a dialog's state it goes to the
  // dialog's handling instead of CommandTalking.
  m_state = state;
  OpenChild(dialog);
  Invalidate();
}

void CTalkScreen::GoOn(CDialogEntry* next) {
  // Draws the player's line and pauses a fifth of a second before the reply is added. With no next
  // entry the answer goes back to 0 and the topics return.
  m_text.Draw();
  DelayHundredths(kPauseHundredths);
  if (next) {
    RunEntry(next);
  } else {
    if (m_game && m_game->m_scriptRunner) m_game->m_scriptRunner->SetAnswer(0);
    BuildTopicList();
  }
  Invalidate();
}

int32_t CTalkScreen::Leave() {
  if (m_game->m_scriptRunner) m_game->m_scriptRunner->m_outputMode = kOutputGameView;
  if (m_shopDoor) {
    // Cleared as the sound is played, so the door closes once for each time the flag was set.
    m_shopDoor = 0;
    m_game->m_soundCatalogue.PlaySound("bsnd_cdoorclose", 10);
  }
  if (HasBackFlag()) return 99;
  EndOpenInspector(1);
  return 0;
}

int32_t CTalkScreen::CommandTalking(int32_t id) {
  // m_game is used unchecked from here on, also in Leave; OnCommand has already returned when
  // there is none.
  CScriptRunner* runner = m_game->m_scriptRunner;
  if (id >= kTopicBase && id < kTopicBase + m_topicButtons.GetCount()) {
    CTopicButton* entry = m_topicButtons.GetAt(id - kTopicBase);
    m_topic = entry->choice.m_topic;
    // Copied out of the button's entry because RunEntry can end in BuildTopicList, which deletes
    // that entry.
    CDialogEntry* first = entry->choice.m_entry;
    if (m_topic && HasText(m_topic->m_secondText)) AddOwnText(m_topic->m_secondText, 1);
    RunEntry(first);
    return 0;
  }
  if (id >= kAnswerBase && id < kAnswerBase + kAnswerCount && m_answers[id - kAnswerBase]) {
    const int32_t i = id - kAnswerBase;
    if (runner) runner->SetAnswer(i + 1);
    const int32_t profile = m_game->m_deviceProfile;
    // Profile 8 starts each reply on an empty text box, profile 5 only once the cursor has reached
    // the last row or gone past it.
    if (profile == 8 || (profile == 5 && m_text.m_cursor >= m_text.m_rows)) m_text.Clear();
    AddOwnText(m_answers[i]->m_text, 1);
    CDialogEntry* next = m_topic ? m_topic->FindNextEntry(m_npc, m_goFirst ? nullptr : m_entry, m_game) : nullptr;
    // Follows AddOwnText, which still needs the answer's text, and precedes GoOn, whose next entry
    // fills the same slots and buttons.
    RemoveAnswers();
    GoOn(next);
    return 0;
  }
  switch (id) {
    case 1:
      // The message box's Ok.
      CloseChild();
      Invalidate();
      return 0;
    case kContinue: {
      // Each press feeds another lot of lines. The button stays while lines are pending or the
      // answers do not fit; after that FinishEntry carries on where RunOne stopped. Paged profiles
      // may use the full row count here, the others keep one row free.
      m_text.m_fedCount = 0;
      m_textLines = m_text.GetPendingCount();
      m_text.Draw();
      if (m_text.GetPendingCount() > 0 || !AnswersFit(IsPaged() ? m_text.m_rows : m_text.m_rows - 1)) return 0;
      HideContinue();
      CDialogEntry* next = nullptr;
      const Outcome outcome = FinishEntry(&next);
      if (outcome == Outcome::Next) {
        m_text.Draw();
        DelayHundredths(kPauseHundredths);
        RunEntry(next);
      } else if (outcome == Outcome::None) {
        NoMoreEntries();
      }
      return 0;
    }
    case kChoiceOk:
    case kChoiceCancel: {
      if (id == kChoiceOk) {
        const char* text = m_choices.GetSelectedText();
        // Ok without a selection is ignored and the choices stay open.
        if (m_choices.m_selected < 0) return 0;
        // Removes the prefix AddChoice put in front. A line shorter than the prefix gives an empty
        // text, so the pointer never passes its end.
        AddOwnText(TextLength(text) >= kChoicePrefixLength ? text + kChoicePrefixLength : "", 1);
        if (runner) runner->SetObjectListResult(m_choices.GetSelectedKey());
      } else {
        // Cancelling also counts as a reply: the player's line is "..." and the result an empty
        // key, and the conversation goes on as after Ok.
        AddOwnText("...", 1);
        if (runner) runner->SetObjectListResult("");
      }
      CDialogEntry* next = m_topic ? m_topic->FindNextEntry(m_npc, m_goFirst ? nullptr : m_entry, m_game) : nullptr;
      RemoveChoices();
      GoOn(next);
      return 0;
    }
    case kChoiceUp:
      if (m_choices.m_top > 0) --m_choices.m_top;
      m_choices.MarkDirty();
      return 0;
    case kChoiceDown:
      // Stops when the last choice is in view: with 12 choices and 8 rows, m_top goes no higher
      // than 4.
      if (m_choices.m_top + m_choices.m_rows < m_choices.GetItemCount()) ++m_choices.m_top;
      m_choices.MarkDirty();
      return 0;
    case kPagePrevious:
    case kPageNext:
      ShowPage(std::max<int32_t>(0, m_page + (id == kPageNext ? 1 : -1)));
      return 0;
    case kBuySell:
      // Keeps the conversation on the stack while the shop is open, since leaving the shop returns
      // to the screen that opened it. Only the first value and object are set for it; the second
      // pair is left as it stands.
      SetKeepOnStack(1);
      m_openValue1 = 0;
      m_openObject1 = m_npc;
      return 5;
    case kTrain:
      m_trainingDialog.Open(m_npc);
      OpenDialog(kTraining, &m_trainingDialog);
      return 0;
    case kRepair:
      // Without a character the price factor is 10.
      m_repairDialog.Open(m_npc ? m_npc->GetPriceFactor(m_game) : 10);
      OpenDialog(kRepairing, &m_repairDialog);
      return 0;
    case kEnchant:
      // The dialog takes the enchanter's storage as three times its power itself.
      m_enchantDialog.Open(m_npc, 0, 0);
      OpenDialog(kEnchanting, &m_enchantDialog);
      return 0;
    case kCards:
      m_betDialog.Open(m_npc);
      OpenDialog(kBetting, &m_betDialog);
      return 0;
    case kLeave:
      return Leave();
    default:
      return 0;
  }
}

int32_t CTalkScreen::OnCommand(int32_t id) {
  if (!m_game) return 0;
  if (m_state == kTalking) return CommandTalking(id);
  if (m_state == kBetting && id == CBetDialog::kOk) {
    // The bet is read before the dialog closes. With enough gold it travels in m_openValue1 to the
    // screen whose code is returned, and the conversation stays on the stack.
    const int32_t bet = m_betDialog.m_bet;
    CloseChild();
    m_state = kTalking;
    Invalidate();
    if (m_game->m_player.HasGold(bet)) {
      SetKeepOnStack(1);
      m_openValue1 = bet;
      m_openObject1 = m_npc;
      m_openValue2 = 0;
      return 12;
    }
    // m_state is already kTalking here, so the message box's Ok arrives in CommandTalking as
    // command 1, which closes the box.
    m_game->ShowMessage("You don't have enough money.", CMessageBox::kOk, &m_messageText, &m_messageBox, this);
    return 0;
  }
  // Any other report of an open dialog closes it.
  CloseChild();
  m_state = kTalking;
  Invalidate();
  return 0;
}
