/*
 * Opens the conversation screen in a test host, plays short dialogues on it and checks what the
 * player would see and what the script runner is left with. A small world object supplies the
 * character, topics, entries and conditions. Open makes the screen current and runs one tick,
 * after which the tests tap buttons, send keys or hand commands straight to the screen. Results
 * come back as text rows, shown menu lines, child dialogs, returned screen codes and the runner's
 * answer or list result. Topics and services are set up before Open, because the buttons are
 * examined right after it.
 */
#include "ui/screens/TalkScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Text.h"
#include "game/ScriptRunner.h"
#include "support/FakeGameView.h"
#include "support/ScreenHost.h"
#include "support/TalkWorld.h"
#include "world/Condition.h"
#include "world/NpcList.h"

namespace {

// These three rectangles feed both the layout and the expected positions in the tests, so moving a
// panel here moves the expectations with it.
constexpr CHostRect kPortraitPanel{10, 10, 130, 100};
constexpr CHostRect kTextBox{165, 15, 300, 200};
constexpr CHostRect kButtonArea{10, 140, 130, 170};

// One layout, number 28, for a 480 by 320 screen. Each item is an id followed by x, y, width and
// height. The panels the tests measure against take their numbers from the constants above instead
// of repeating them.
std::vector<CHostLayout> TalkLayout() {
  CHostLayout layout{28, 480, 320, {}, {}};
  layout.items = {
      {19, 0, 0, 480, 320},
      {293, 150, 0, 4, 320},
      {554, 160, 10, 310, 300},
      {292, kPortraitPanel.x, kPortraitPanel.y, kPortraitPanel.w, kPortraitPanel.h},
      {288, 20, 20, 50, 50},
      {289, 10, 115, 130, 20},
      {290, kTextBox.x, kTextBox.y, kTextBox.w, kTextBox.h},
      {291, kButtonArea.x, kButtonArea.y, kButtonArea.w, kButtonArea.h},
      {558, 100, 290, 20, 12},
      {559, 125, 290, 20, 12},
  };
  return {layout};
}

// Looks a condition kind up by its name, so the case tables can be written with readable text. An
// unknown name gives -1, which the callers pass on unchecked, so a misspelt name in a table isn't
// reported here.
int8_t KindNamed(const char* name) {
  for (int32_t kind = 0; kind < kConditionKindCount; ++kind) {
    if (CompareText(GetConditionKindName(kind), name) == 0) return static_cast<int8_t>(kind);
  }
  return -1;
}

// The comparison code handed to AddCondition: the condition holds when the value equals the
// operand.
constexpr uint8_t kEqual = 1;

// Member order matters here. The host is built first because the world takes its game and the two
// recording screens take its address, and for the same reason it is destroyed last.
class TalkScreenTest : public ::testing::Test {
 protected:
  // The profile is a parameter so that the paging tests can reuse the fixture under other
  // profiles. The recording screens go into slots 5 and 12, the codes the conversation returns for
  // buying and for cards, so a switch lands on a screen that only logs.
  explicit TalkScreenTest(int32_t profile = 4) : m_host(TalkLayout(), profile), m_world(m_host.Game()) {
    m_host.FillPictures();
    m_talk = dynamic_cast<CTalkScreen*>(m_host->GetScreenByCode(CTalkScreen::kCode));
    m_host.SetScreen(5, &m_shop);
    m_host.SetScreen(12, &m_cards);
  }

  // Opens the conversation with the fixture's character as the current screen, and
  // the first tick.
  void Open(CNpc* npc) {
    // A failed assertion returns from this helper only, so the calling test carries on after it.
    ASSERT_NE(m_talk, nullptr);
    m_host->m_currentScreen = m_talk;
    // The 77 and the marker's address have no meaning of their own. They are recognisable values
    // that the shop test expects to find handed on.
    m_talk->Open(0, npc, 77, &m_mapMarker);
    m_host.Tick();
  }
  void Open() { Open(m_world.Npc()); }

  // The text box's rows that hold text, and the lines still waiting.
  std::vector<std::string> Rows() const {
    // Blank rows and rows holding a single space are dropped, so the expected lists name only real
    // text and don't depend on the spacing between paragraphs.
    std::vector<std::string> rows;
    for (int32_t r = 0; r < m_talk->m_text.m_rows; ++r) {
      const CTextBoxLine* line = m_talk->m_text.GetRow(r);
      const std::string text = line && line->text.GetText() ? line->text.GetText() : "";
      if (!text.empty() && text != " ") rows.push_back(text);
    }
    return rows;
  }
  // Compares whole rows, so a text that wraps over two rows is not found by its full wording.
  // Gives null when no row matches, which is why most tests assert on the result before reading
  // its mark or colour.
  const CTextBoxLine* RowWith(const std::string& text) const {
    for (int32_t r = 0; r < m_talk->m_text.m_rows; ++r) {
      const CTextBoxLine* line = m_talk->m_text.GetRow(r);
      if (line && line->text.GetText() && text == line->text.GetText()) return line;
    }
    return nullptr;
  }
  // The commands of the shown menu lines, in ascending order.
  std::vector<int32_t> ShownLines() const {
    // Picks the menu lines out of all the screen's controls by their type, so text boxes, lists
    // and the like don't count. Sorting makes the result independent of the order in which
    // controls were added; expected lists must therefore be written in ascending command value.
    std::vector<int32_t> commands;
    for (int32_t i = 0; i < m_talk->GetControlCount(); ++i) {
      const CMenuLine* line = dynamic_cast<const CMenuLine*>(m_talk->GetControl(i));
      if (line && line->IsShown()) commands.push_back(line->m_command);
    }
    std::sort(commands.begin(), commands.end());
    return commands;
  }
  // Keeps the button order, unlike ShownLines, because the paging tests check which titles stand
  // on a page and in what sequence. Buttons on another page count as not shown.
  std::vector<std::string> ShownTopics() const {
    std::vector<std::string> titles;
    for (int32_t i = 0; i < m_talk->m_topicButtons.GetCount(); ++i) {
      const CMenuLine& button = m_talk->m_topicButtons.GetAt(i)->button;
      if (button.IsShown()) titles.push_back(button.m_caption.GetText());
    }
    return titles;
  }
  // Taps one pixel inside the top left corner, so the control must already have its place. The
  // result is the host's: 5 after the buy button, for example, and 0 when no other screen is asked
  // for.
  int32_t Tap(const CControl& control) { return m_host.Tap(control.m_x + 1, control.m_y + 1); }
  // Looks only at the first m_serviceCount buttons, the ones in use. Gives null for a service the
  // character doesn't offer, so a test that dereferences the result directly has to set that
  // service before Open.
  CMenuLine* ServiceButton(int32_t command) {
    for (int32_t i = 0; i < m_talk->m_serviceCount; ++i) {
      if (m_talk->m_serviceButtons[i].m_command == command) return &m_talk->m_serviceButtons[i];
    }
    return nullptr;
  }
  CScriptRunner* Runner() { return m_host->m_scriptRunner; }

  CScreenHost m_host;
  CTalkWorld m_world;
  CTalkScreen* m_talk = nullptr;
  CRecordingScreen m_shop{&m_host, "shop"};
  CRecordingScreen m_cards{&m_host, "cards"};
  // Only its address is used, as the second object given to Open.
  int32_t m_mapMarker = 0;
};

// No conversation is opened here: creating the screen is enough to make it the runner's talk
// output.
TEST_F(TalkScreenTest, IsCreatedInItsSlotAndTakesTheTalkOutput) {
  ASSERT_NE(m_talk, nullptr);
  EXPECT_EQ(m_host->m_fullScreens[0], m_talk);
  EXPECT_EQ(Runner()->m_talkOutput, m_talk);
}

TEST_F(TalkScreenTest, WithoutAnAutomaticTopicItIsSilentAndOffersTheTopics) {
  CDialogTopic* weather = m_world.AddTopic(0, "visg_weather", "Weather");
  m_world.AddEntry(weather, "Rain again.");
  CDialogTopic* never = m_world.AddTopic(0, "visg_never", "Secret");
  CDialogEntry* hidden = m_world.AddEntry(never, "Hidden.");
  // The topic's one entry can never hold, so the topic has nothing to say and gets no button. That
  // is why "Secret" is missing from the titles below.
  m_world.AddCondition(hidden, kConditionNever, kEqual, 0);
  Open();
  EXPECT_EQ(Runner()->m_outputMode, kOutputTalk);
  EXPECT_EQ(Rows(), std::vector<std::string>{"(silence)"});
  EXPECT_EQ(ShownTopics(), std::vector<std::string>{"Weather"});
  EXPECT_EQ(ShownLines(), (std::vector<int32_t>{CTalkScreen::kTopicBase, CTalkScreen::kLeave}));
  EXPECT_EQ(m_talk->m_leaveButton.m_caption.GetText(), std::string("Goodbye"));

  // Raising the topic runs its entry; the intro text comes first.
  Tap(m_talk->m_topicButtons.GetAt(0)->button);
  // The silence row stays in the box; a raised topic adds its text below what is already there.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"(silence)", "Rain again."}));
}

// The first argument of AddTopic is 1 here and 0 in the tests that raise their topic by hand. With
// 1, the tick inside Open runs the topic, so no tap is needed.
TEST_F(TalkScreenTest, AnAutomaticTopicRunsAtTheFirstTickWithItsIntro) {
  CDialogTopic* greeting = m_world.AddTopic(1, "visg_greeting", "Hello", "You meet a talker.");
  m_world.AddEntry(greeting, "Welcome, %PCName%.");
  // Set before Open, because the placeholder is replaced when the entry runs, which happens in
  // Open's tick.
  m_host->m_player.m_playerName.Assign("Ada");
  Open();
  const std::vector<std::string> rows = Rows();
  // A single row means the greeting has taken the place of "(silence)", which appears when no
  // topic runs by itself.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "Welcome, Ada.");
  EXPECT_EQ(RowWith("Welcome, Ada.")->mark, 1);
}

// One topic "Talk" with entries; the first runs when the topic is raised.
struct EntryRow {
  const char* text;
  const char* script;
  const char* condition;  // a condition kind by name, compared == operand
  int16_t operand;
};

// One dialogue with its expected outcome. The entries are tried in table order, and lines must be
// ascending because ShownLines sorts. An answer button's command is kAnswerBase plus its index,
// counted from 0, while the answer seen by conditions counts from 1.
struct EntryCase {
  const char* name;
  std::vector<EntryRow> entries;
  std::vector<const char*> answers;  // of the first entry
  int32_t command;                   // given after the topic ran; 0 none
  std::vector<std::string> rows;     // the text box afterwards
  std::vector<int32_t> lines;        // shown menu lines, topics as kTopicBase
  int32_t answer;                    // the runner's answer afterwards
};

// Runs each table row as a complete conversation. In the first, the command kAnswerBase + 1 taps
// "No", the answer becomes 2, and "Pity." with operand 2 runs while "Good." with operand 1 does
// not. Afterwards the answer is 0 again.
TEST_F(TalkScreenTest, EntriesRunByTheirScriptsAndAnswers) {
  // The last two rows are about jumps. With gonext, the entry whose condition never holds is
  // passed over and "Second." runs. With gofirst, the entry would restart itself without end; the
  // topic holds three entries, so the text appears three times and the chain stops.
  const std::vector<EntryCase> cases = {
      {"answer two runs the entry about it",
       {{"Nice day?", "", nullptr, 0}, {"Pity.", "", "Answer", 2}, {"Good.", "", "Answer", 1}},
       {"Yes", "No"},
       CTalkScreen::kAnswerBase + 1,
       {"Nice day?", "No", "Pity."},
       {CTalkScreen::kTopicBase, CTalkScreen::kLeave},
       0},
      {"the answers wait as buttons",
       {{"Nice day?", "", nullptr, 0}},
       {"Yes", "No"},
       0,
       {"Nice day?"},
       {CTalkScreen::kAnswerBase, CTalkScreen::kAnswerBase + 1, CTalkScreen::kLeave},
       0},
      {"goodbye leaves only the way out",
       {{"Farewell.", "goodbye();", nullptr, 0}},
       {},
       0,
       {"Farewell."},
       {CTalkScreen::kLeave},
       0},
      {"gonext takes the next valid entry",
       {{"First.", "gonext();", nullptr, 0}, {"Skipped.", "", "Never", 0}, {"Second.", "", nullptr, 0}},
       {},
       0,
       {"First.", "Second."},
       {CTalkScreen::kTopicBase, CTalkScreen::kLeave},
       0},
      {"gofirst on itself ends after as many entries as the topic holds",
       {{"Again.", "gofirst();", nullptr, 0}, {"Never 1.", "", "Never", 0}, {"Never 2.", "", "Never", 0}},
       {},
       0,
       {"Again.", "Again.", "Again."},
       {CTalkScreen::kTopicBase, CTalkScreen::kLeave},
       0},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own topic and character on the shared host, so button 0 is the topic of
    // this case.
    CTalkWorld world(m_host.Game());
    CDialogTopic* topic = world.AddTopic(0, "visg_talk", "Talk");
    CDialogEntry* first = nullptr;
    for (const EntryRow& row : c.entries) {
      CDialogEntry* entry = world.AddEntry(topic, row.text, row.script);
      // Answers belong to the first entry, so it is remembered while the others are added.
      if (!first) first = entry;
      if (row.condition) world.AddCondition(entry, KindNamed(row.condition), kEqual, row.operand);
    }
    for (size_t i = 0; i < c.answers.size(); ++i) world.SetAnswer(first, static_cast<int32_t>(i), c.answers[i]);
    Open(world.Npc());
    // Opening without an automatic topic leaves "(silence)" in the box. Emptying it and moving the
    // cursor back to 0 leaves just what the topic prints, which is what the table lists.
    m_talk->m_text.Clear();
    m_talk->m_text.m_cursor = 0;
    Tap(m_talk->m_topicButtons.GetAt(0)->button);
    // A command of 0 lies below kAnswerBase and taps nothing. Otherwise the difference is the
    // button index: kAnswerBase + 1 taps button 1.
    if (c.command >= CTalkScreen::kAnswerBase) Tap(m_talk->m_answerButtons[c.command - CTalkScreen::kAnswerBase]);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(ShownLines(), c.lines);
    EXPECT_EQ(Runner()->GetAnswer(), c.answer);
    // The screen was opened with a character of this loop's own world, so it is closed before that
    // world is destroyed.
    m_talk->Close();
  }
}

// Shows the order of steps behind an answer: it is echoed and stored first, then the next entry's
// condition is tested, and only after that is it reset.
TEST_F(TalkScreenTest, AnAnswerSetsTheRunnersAnswerBeforeTheNextEntrysConditions) {
  CDialogTopic* topic = m_world.AddTopic(0, "visg_talk", "Talk");
  CDialogEntry* question = m_world.AddEntry(topic, "Which?");
  m_world.SetAnswer(question, 0, "One");
  m_world.SetAnswer(question, 1, "Two");
  // An answer can carry its own condition. This one never holds, so its button stays hidden while
  // the other two show.
  m_world.SetAnswer(question, 2, "Hidden", kConditionNever, kEqual, 0);
  // The follow-up reports the answer it saw and asks again.
  CDialogEntry* seen = m_world.AddEntry(topic, "Heard you.", "message(\"told\");");
  // Button index 1 counts as answer 2. If the answer were stored after the conditions are tested,
  // this entry wouldn't run and "Heard you." would be missing.
  m_world.AddCondition(seen, kConditionAnswer, kEqual, 2);
  Open();
  Tap(m_talk->m_topicButtons.GetAt(0)->button);
  EXPECT_FALSE(m_talk->m_answerButtons[2].IsShown());
  ASSERT_TRUE(m_talk->m_answerButtons[1].IsShown());
  // Until it is tapped, "Two" is only a button caption and not a row in the text box.
  EXPECT_EQ(RowWith("Two"), nullptr);
  Tap(m_talk->m_answerButtons[1]);
  ASSERT_NE(RowWith("Two"), nullptr);
  // Rows differ by colour index: 1 for the player's echoed answer, 2 for a script message. The
  // message also carries no paragraph mark.
  EXPECT_EQ(RowWith("Two")->colourIndex, 1);
  ASSERT_NE(RowWith("told"), nullptr);
  EXPECT_EQ(RowWith("told")->colourIndex, 2);
  EXPECT_EQ(RowWith("told")->mark, 0);
  EXPECT_NE(RowWith("Heard you."), nullptr);
  // The entry that ran has no answers of its own, so the old buttons must disappear, and the
  // stored answer falls back to 0.
  EXPECT_FALSE(m_talk->m_answerButtons[1].IsShown());
  EXPECT_EQ(Runner()->GetAnswer(), 0);
}

TEST_F(TalkScreenTest, GoNextRunsTheNextEntryWithoutAParagraphMark) {
  CDialogTopic* topic = m_world.AddTopic(0, "visg_talk", "Talk");
  m_world.AddEntry(topic, "First.", "gonext();");
  m_world.AddEntry(topic, "Second.");
  Open();
  Tap(m_talk->m_topicButtons.GetAt(0)->button);
  ASSERT_NE(RowWith("First."), nullptr);
  ASSERT_NE(RowWith("Second."), nullptr);
  // A mark of 1 starts a paragraph. The entry reached through gonext continues the first one's
  // paragraph and has 0.
  EXPECT_EQ(RowWith("First.")->mark, 1);
  EXPECT_EQ(RowWith("Second.")->mark, 0);
  // A pause of 20 hundredths between them.
  bool paused = false;
  // The host records sleeps instead of one fixed pause, so the whole list is searched for 200 ms,
  // which is 20 times 10 ms.
  for (uint32_t ms : m_host.Sleeps()) paused = paused || ms == 200;
  EXPECT_TRUE(paused);
}

// The same order as for answers, for a list built by the entry's script: the result is stored
// before the next entry is chosen. OK leads to the conditional entry, Cancel to the unconditional
// one behind it.
TEST_F(TalkScreenTest, AChoiceSetsTheListResultBeforeTheNextEntrysConditions) {
  struct Case {
    bool ok;
    std::string echoed;
    std::string next;
    std::string result;
  };
  // OK on row 1 echoes "Bread", stores its name "visg_b" and lets "You chose." run. Cancel echoes
  // "..." and the condition fails, so "Nothing then." runs.
  for (const Case& c : {Case{true, "Bread", "You chose.", "visg_b"}, Case{false, "...", "Nothing then.", ""}}) {
    SCOPED_TRACE(c.echoed);
    CTalkWorld world(m_host.Game());
    CDialogTopic* topic = world.AddTopic(0, "visg_talk", "Talk");
    world.AddEntry(topic, "Pick one.",
                   "createobjectlist(\"Pick\"); addobjecttolist(\"visg_a\", \"Apple\");"
                   " addobjecttolist(\"visg_b\", \"Bread\");");
    CDialogEntry* chose = world.AddEntry(topic, "You chose.");
    world.AddCondition(chose, KindNamed("ObjectListResult"), kEqual, 1);
    world.AddEntry(topic, "Nothing then.");
    Open(world.Npc());
    // Neither case expects this value afterwards, so both OK and Cancel have to replace whatever
    // an earlier list left behind.
    Runner()->SetObjectListResult("stale");
    Tap(m_talk->m_topicButtons.GetAt(0)->button);
    ASSERT_TRUE(m_talk->m_choices.IsShown());
    EXPECT_TRUE(m_talk->m_choiceOk.IsShown());
    EXPECT_TRUE(m_talk->m_choiceCancel.IsShown());
    ASSERT_EQ(m_talk->m_choices.GetItemCount(), 2);
    // The list puts "- " before each title, whereas the echoed row is the bare title.
    EXPECT_EQ(std::string(m_talk->m_choices.GetItem(1)->text.GetText()), "- Bread");
    // Row 1 is selected in the Cancel case too, which proves that a selection alone doesn't count
    // as a choice.
    m_talk->m_choices.Select(1);
    // The cast gives both arms of the conditional the base type that Tap takes.
    Tap(c.ok ? static_cast<CControl&>(m_talk->m_choiceOk) : m_talk->m_choiceCancel);
    EXPECT_NE(RowWith(c.echoed), nullptr);
    EXPECT_NE(RowWith(c.next), nullptr);
    EXPECT_EQ(std::string(Runner()->GetObjectListResult()), c.result);
    EXPECT_FALSE(m_talk->m_choices.IsShown());
    EXPECT_FALSE(m_talk->m_choiceOk.IsShown());
    EXPECT_EQ(m_talk->m_choicesShown, 0);
    m_talk->Close();
  }
}

// 120 times "word " makes 600 characters, more than the box takes at once. The rest waits as
// pending lines, and the answers are held back until the player has seen everything.
TEST_F(TalkScreenTest, ALongTextWaitsBehindContinue) {
  std::string text;
  for (int32_t i = 0; i < 120; ++i) text += "word ";
  CDialogTopic* topic = m_world.AddTopic(0, "visg_talk", "Talk");
  CDialogEntry* entry = m_world.AddEntry(topic, text.c_str());
  m_world.SetAnswer(entry, 0, "Fine");
  Open();
  Tap(m_talk->m_topicButtons.GetAt(0)->button);
  ASSERT_TRUE(m_talk->m_continue.IsShown());
  EXPECT_GT(m_talk->m_text.GetPendingCount(), 0);
  EXPECT_FALSE(m_talk->m_answerButtons[0].IsShown());
  // Continue answers its key too.
  for (int32_t i = 0; i < 20 && m_talk->m_continue.IsShown(); ++i) m_host.Key(3006);
  EXPECT_FALSE(m_talk->m_continue.IsShown());
  EXPECT_EQ(m_talk->m_text.GetPendingCount(), 0);
  EXPECT_TRUE(m_talk->m_answerButtons[0].IsShown());
}

// A null character is allowed: no text appears, not even the silence row, and leaving still works.
TEST_F(TalkScreenTest, WithoutACharacterOnlyTheLeaveButtonShowsAndLeaves) {
  // Created before the tap so that it records the modal ending the leave button causes. Leaving
  // here ends with value 1 and returns 0 instead of a screen code.
  CModalInspector inspector;
  Open(nullptr);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(ShownLines(), std::vector<int32_t>{CTalkScreen::kLeave});
  EXPECT_EQ(Tap(m_talk->m_leaveButton), 0);
  EXPECT_EQ(inspector.endings, std::vector<int32_t>{1});
}

TEST_F(TalkScreenTest, BuySellKeepsTheConversationAndHandsOnTheShopsValues) {
  // Services are bits, so several can be offered together.
  m_world.Npc()->m_services = kNpcBuySell | kNpcCards;
  Open();
  EXPECT_EQ(ShownLines(), (std::vector<int32_t>{CTalkScreen::kBuySell, CTalkScreen::kCards, CTalkScreen::kLeave}));
  CMenuLine* buy = ServiceButton(CTalkScreen::kBuySell);
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(Tap(*buy), 5);
  EXPECT_EQ(m_host->m_currentScreen, &m_shop);
  int32_t value1 = -1, value2 = -1;
  void* object1 = nullptr;
  void* object2 = nullptr;
  // The shop is opened with the character and with the 77 and marker that the conversation itself
  // received, so the extra values pass through unchanged.
  m_shop.GetOpenValues(&value1, &object1, &value2, &object2);
  EXPECT_EQ(value1, 0);
  EXPECT_EQ(object1, m_world.Npc());
  EXPECT_EQ(value2, 77);
  EXPECT_EQ(object2, &m_mapMarker);
  // Throws away the entries logged while switching to the shop, so the last check sees only the
  // way back.
  m_host.TakeLog();
  // Code 99 returns to the screen kept on the stack, here the conversation. Its keep flag is used
  // up by this and reads 0 again.
  m_host.Switch(99);
  EXPECT_EQ(m_host->m_currentScreen, m_talk);
  EXPECT_EQ(m_talk->GetKeepOnStack(), 0);
  EXPECT_EQ(m_host.TakeLog(), std::vector<std::string>{"shop.Close"});
}

TEST_F(TalkScreenTest, CardsAboveTheGoldAreRefusedAndTheBoxCloses) {
  m_world.Npc()->m_services = kNpcCards;
  m_world.Npc()->m_betLimit = 100;
  // The bet is left as the dialog sets it up, and with only 5 gold it is refused. The next test
  // covers a bet that can be paid.
  m_host->m_player.m_gold = 5;
  Open();
  Tap(*ServiceButton(CTalkScreen::kCards));
  EXPECT_EQ(m_talk->m_state, CTalkScreen::kBetting);
  EXPECT_EQ(m_talk->GetChild(), &m_talk->m_betDialog);
  // The dialog reports to its parent by command, so the test hands over the command directly
  // rather than tapping inside the dialog.
  EXPECT_EQ(m_talk->OnCommand(CBetDialog::kOk), 0);
  EXPECT_EQ(m_talk->m_state, CTalkScreen::kTalking);
  ASSERT_EQ(m_talk->GetChild(), &m_talk->m_messageBox);
  // The message may still be waiting as a pending line or already be laid out in a row, so the
  // check reads whichever place holds it.
  EXPECT_EQ(std::string(m_talk->m_messageText.m_pending.GetCount() > 0
                            ? m_talk->m_messageText.m_pending.GetAt(0)->text.GetText()
                            : m_talk->m_messageText.GetRow(0)->text.GetText()),
            "You don't have enough money.");
  // The box's Ok closes it and the conversation goes on.
  EXPECT_EQ(m_talk->OnCommand(CMessageBox::kOk), 0);
  EXPECT_EQ(m_talk->GetChild(), nullptr);
  EXPECT_EQ(m_host->m_currentScreen, m_talk);
}

TEST_F(TalkScreenTest, CardsWithinTheGoldSwitchToTheCardGame) {
  m_world.Npc()->m_services = kNpcCards;
  m_world.Npc()->m_betLimit = 100;
  m_host->m_player.m_gold = 10;
  Open();
  Tap(*ServiceButton(CTalkScreen::kCards));
  // A bet equal to the gold, 10 of 10, is still accepted.
  m_talk->m_betDialog.m_bet = 10;
  EXPECT_EQ(m_talk->OnCommand(CBetDialog::kOk), 12);
  EXPECT_EQ(m_talk->GetChild(), nullptr);
  EXPECT_EQ(m_talk->GetKeepOnStack(), 1);
  int32_t value1 = -1, value2 = -1;
  void* object1 = nullptr;
  void* object2 = nullptr;
  // OnCommand was called directly, so no switch took place and the values are read from the
  // conversation itself: the bet, the character, and 0 where the shop would get 77.
  m_talk->GetOpenValues(&value1, &object1, &value2, &object2);
  EXPECT_EQ(value1, 10);
  EXPECT_EQ(object1, m_world.Npc());
  EXPECT_EQ(value2, 0);
}

TEST_F(TalkScreenTest, ACancelledBetReturnsToTalking) {
  m_world.Npc()->m_services = kNpcCards;
  Open();
  Tap(*ServiceButton(CTalkScreen::kCards));
  // Cancelling goes straight back to talking, with neither a message box nor a screen code.
  EXPECT_EQ(m_talk->OnCommand(CBetDialog::kCancel), 0);
  EXPECT_EQ(m_talk->GetChild(), nullptr);
  EXPECT_EQ(m_talk->m_state, CTalkScreen::kTalking);
}

// Covers both ways out. An ordinary character ends the modal loop with 1 and returns 0. One whose
// talk script names a building shows "Back", returns 99 and ends nothing. The door sound depends
// on the flag alone.
TEST_F(TalkScreenTest, LeavingEndsTheConversationAndSoundsTheDoorOnlyAfterOne) {
  struct Case {
    bool door;
    const char* building;
    int32_t result;
    std::vector<std::string> sounds;
    std::vector<int32_t> endings;
    const char* caption;
  };
  const Case cases[] = {
      {false, nullptr, 0, {}, {1}, "Goodbye"},
      {true, nullptr, 0, {"bsnd_cdoorclose"}, {1}, "Goodbye"},
      {true, "visg_inn", 99, {"bsnd_cdoorclose"}, {}, "Back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    CTalkWorld world(m_host.Game());
    // The field gets its own copy of the text, not a pointer to the literal.
    if (c.building) world.Npc()->m_talkScript = DuplicateText(c.building);
    CModalInspector inspector;
    Open(world.Npc());
    // Set after Open and consumed by leaving, which must reset it to 0 so that the next
    // conversation doesn't sound the door.
    m_talk->m_shopDoor = c.door ? 1 : 0;
    // The host is shared by the cases and its sound list keeps growing, so only the sounds added
    // after this point are compared.
    const size_t soundsBefore = m_host.Sounds().size();
    EXPECT_EQ(m_talk->m_leaveButton.m_caption.GetText(), std::string(c.caption));
    EXPECT_EQ(m_talk->OnCommand(CTalkScreen::kLeave), c.result);
    EXPECT_EQ(Runner()->m_outputMode, kOutputGameView);
    EXPECT_EQ(m_talk->m_shopDoor, 0);
    EXPECT_EQ(std::vector<std::string>(m_host.Sounds().begin() + soundsBefore, m_host.Sounds().end()), c.sounds);
    EXPECT_EQ(inspector.endings, c.endings);
    m_talk->Close();
  }
}

TEST_F(TalkScreenTest, TheLeaveKeyLeaves) {
  CModalInspector inspector;
  Open();
  // Key 1002 takes the same path as the leave button and gives the same ending.
  m_host.Key(1002);
  EXPECT_EQ(inspector.endings, std::vector<int32_t>{1});
}

// Attaching to a game starts from a clear flag, whatever was set before.
TEST_F(TalkScreenTest, AttachClearsTheShopDoorFlag) {
  m_talk->m_shopDoor = 1;
  m_talk->Attach(m_host.Game());
  EXPECT_EQ(m_talk->m_shopDoor, 0);
}

// The paged profiles: six lines of topic and service buttons a page.
class TalkScreenPagingTest : public TalkScreenTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  TalkScreenPagingTest() : TalkScreenTest(GetParam()) {}

  // Adds topics titled T0, T1 and so on, each with one unconditional entry so that it is offered.
  // A given firstTitle replaces T0 only.
  void AddTopics(int32_t n, const char* firstTitle = nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      std::string name = "visg_t" + std::to_string(i);
      std::string title = i == 0 && firstTitle ? firstTitle : "T" + std::to_string(i);
      m_world.AddEntry(m_world.AddTopic(0, name.c_str(), title.c_str()), "Said.");
    }
  }
  // The range is half open: Titles(6, 9) gives T6, T7 and T8.
  std::vector<std::string> Titles(int32_t from, int32_t to) const {
    std::vector<std::string> titles;
    for (int32_t i = from; i < to; ++i) titles.push_back("T" + std::to_string(i));
    return titles;
  }
};

TEST_P(TalkScreenPagingTest, NineOneLineTopicsGiveSixAndThree) {
  AddTopics(9);
  Open();
  EXPECT_EQ(ShownTopics(), Titles(0, 6));
  EXPECT_TRUE(m_talk->m_pageNext.IsShown());
  EXPECT_TRUE(m_talk->m_pageNext.IsEnabled());
  EXPECT_FALSE(m_talk->m_pagePrevious.IsEnabled());
  // Each page starts at the top of the button area.
  EXPECT_EQ(m_talk->m_topicButtons.GetAt(0)->button.m_y, kButtonArea.y);
  // Button 6 is the first on the second page, so it shares its position with button 0 even while
  // it is hidden.
  EXPECT_EQ(m_talk->m_topicButtons.GetAt(6)->button.m_y, kButtonArea.y);
  Tap(m_talk->m_pageNext);
  EXPECT_EQ(ShownTopics(), Titles(6, 9));
  EXPECT_FALSE(m_talk->m_pageNext.IsEnabled());
  EXPECT_TRUE(m_talk->m_pagePrevious.IsEnabled());
  Tap(m_talk->m_pagePrevious);
  EXPECT_EQ(ShownTopics(), Titles(0, 6));
}

// Twelve lines fill two pages to the last line; Next must be disabled on the second instead of
// leading to an empty third.
TEST_P(TalkScreenPagingTest, TwelveLinesGiveExactlyTwoPages) {
  AddTopics(12);
  Open();
  EXPECT_TRUE(m_talk->m_pageNext.IsEnabled());
  Tap(m_talk->m_pageNext);
  EXPECT_EQ(ShownTopics(), Titles(6, 12));
  EXPECT_FALSE(m_talk->m_pageNext.IsEnabled());
}

TEST_P(TalkScreenPagingTest, SixLinesNeedNoArrows) {
  AddTopics(6);
  Open();
  EXPECT_EQ(ShownTopics(), Titles(0, 6));
  EXPECT_FALSE(m_talk->m_pageNext.IsShown());
  EXPECT_FALSE(m_talk->m_pagePrevious.IsShown());
}

TEST_P(TalkScreenPagingTest, ATwoLineTitleCountsTwoLines) {
  // The first page holds the long title, two lines, plus T1 to T4, which makes six. T5 to T8 move
  // to the second page.
  AddTopics(9, "A topic title long enough to wrap");
  Open();
  // The test means nothing unless the title really wraps at the button's width, so that is
  // asserted first.
  ASSERT_EQ(m_talk->m_topicButtons.GetAt(0)->button.m_lineCount, 2);
  std::vector<std::string> first = {"A topic title long enough to wrap"};
  for (const std::string& title : Titles(1, 5)) first.push_back(title);
  EXPECT_EQ(ShownTopics(), first);
  Tap(m_talk->m_pageNext);
  EXPECT_EQ(ShownTopics(), Titles(5, 9));
}

TEST_P(TalkScreenPagingTest, ATwoLineTitleThatWouldCrossThePageEndStartsTheNextPage) {
  const char* kLong = "A topic title long enough to wrap";
  // AddTopics can lengthen only the first title, and here it has to be the sixth.
  for (int32_t i = 0; i < 8; ++i) {
    std::string name = "visg_t" + std::to_string(i);
    std::string title = i == 5 ? kLong : "T" + std::to_string(i);
    m_world.AddEntry(m_world.AddTopic(0, name.c_str(), title.c_str()), "Said.");
  }
  Open();
  // T0 to T4 use five lines and two more would make seven, so the title isn't split: line six
  // stays empty and the title opens the next page.
  const CMenuLine& crossing = m_talk->m_topicButtons.GetAt(5)->button;
  ASSERT_EQ(crossing.m_lineCount, 2);
  EXPECT_EQ(ShownTopics(), Titles(0, 5));
  Tap(m_talk->m_pageNext);
  EXPECT_EQ(ShownTopics(), (std::vector<std::string>{kLong, "T6", "T7"}));
  EXPECT_EQ(crossing.m_y, kButtonArea.y);
  EXPECT_FALSE(m_talk->m_pageNext.IsEnabled());
}

// With the constants above, x is 10 + 1 + 10 = 21, y is 10 + 100 + 2 = 112, and the right edge is
// 10 + 130 = 140.
TEST_P(TalkScreenPagingTest, TheLeaveButtonEndsAtThePanelsRightEdge) {
  Open();
  const CMenuLine& leave = m_talk->m_leaveButton;
  EXPECT_EQ(leave.m_x, kPortraitPanel.x + 1 + 10);
  EXPECT_EQ(leave.m_y, kPortraitPanel.y + kPortraitPanel.h + 2);
  EXPECT_EQ(leave.m_x + leave.m_w, kPortraitPanel.x + kPortraitPanel.w);
}

INSTANTIATE_TEST_SUITE_P(Profiles5And8, TalkScreenPagingTest, ::testing::Values(5, 8));

// Under the default profile 4, nine topics all show at once and the arrows are never placed. The
// leave button's y is 140 + 170 - 22 = 288.
TEST_F(TalkScreenTest, OtherProfilesDoNotPage) {
  for (int32_t i = 0; i < 9; ++i) {
    std::string name = "visg_t" + std::to_string(i);
    m_world.AddEntry(m_world.AddTopic(0, name.c_str(), "Topic"), "Said.");
  }
  Open();
  EXPECT_EQ(ShownTopics().size(), 9u);
  EXPECT_FALSE(m_talk->m_pageNext.IsPlaced());
  // The leave button stands at the button area's bottom.
  EXPECT_EQ(m_talk->m_leaveButton.m_y, kButtonArea.y + kButtonArea.h - 22);
}

}  // namespace

namespace {

// The three dialogs run one after another on the same open conversation, so each must give the
// state and the child back before the next button can be tapped.
TEST_F(TalkScreenTest, TheServiceDialogsOpenForTheCharacterAndReturnToTalking) {
  struct Case {
    int32_t command;
    int32_t state;
    int32_t report;
  };
  const Case cases[] = {
      {CTalkScreen::kTrain, CTalkScreen::kTraining, CTrainingDialog::kCancel},
      {CTalkScreen::kRepair, CTalkScreen::kRepairing, CSmithRepairDialog::kCancel},
      {CTalkScreen::kEnchant, CTalkScreen::kEnchanting, CEnchantSelectDialog::kClose},
  };
  m_world.Npc()->m_services = kNpcTraining | kNpcRepair | kNpcEnchant;
  // Distinct numbers, so that the checks after the loop show which character field reached which
  // dialog.
  m_world.Npc()->m_priceFactor = 13;
  m_world.Npc()->m_enchantPower = 7;
  Open();
  EXPECT_EQ(ShownLines(),
            (std::vector<int32_t>{CTalkScreen::kEnchant, CTalkScreen::kTrain, CTalkScreen::kRepair, CTalkScreen::kLeave}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Tap(*ServiceButton(c.command));
    EXPECT_EQ(m_talk->m_state, c.state);
    ASSERT_NE(m_talk->GetChild(), nullptr);
    EXPECT_EQ(m_talk->OnCommand(c.report), 0);
    EXPECT_EQ(m_talk->m_state, CTalkScreen::kTalking);
    EXPECT_EQ(m_talk->GetChild(), nullptr);
  }
  // The dialogs keep what they were opened with after closing, so the values can still be read
  // here: rate 13 and storage 3 times 7, which is 21.
  EXPECT_EQ(m_talk->m_trainingDialog.m_trainer, m_world.Npc());
  EXPECT_EQ(m_talk->m_repairDialog.m_rate, 13);
  // The storage is the enchanter's power three times, once.
  EXPECT_EQ(m_talk->m_enchantDialog.m_maximumStorage, 21);
}

}  // namespace

namespace {

TEST_F(TalkScreenTest, ALongChoiceListShowsEightRowsAndScrollsByOneLine) {
  // Builds one script that creates the list and adds ten choices to it.
  std::string script = "createobjectlist(\"Pick\");";
  for (int32_t i = 0; i < 10; ++i) {
    script += " addobjecttolist(\"visg_" + std::to_string(i) + "\", \"Choice " + std::to_string(i) + "\");";
  }
  CDialogTopic* topic = m_world.AddTopic(0, "visg_talk", "Talk");
  m_world.AddEntry(topic, "Pick one.", script);
  Open();
  Tap(m_talk->m_topicButtons.GetAt(0)->button);
  ASSERT_TRUE(m_talk->m_choices.IsShown());
  EXPECT_EQ(m_talk->m_choices.m_rows, 8);
  ASSERT_TRUE(m_talk->m_choiceDown.IsShown());
  ASSERT_TRUE(m_talk->m_choiceUp.IsShown());
  // The list is at least two thirds of the text box wide, the arrows beside it.
  EXPECT_GE(m_talk->m_choices.m_w, kTextBox.w * 2 / 3);
  EXPECT_EQ(m_talk->m_choiceUp.m_x, m_talk->m_choices.m_x + m_talk->m_choices.m_w + 5);
  EXPECT_EQ(m_talk->m_choiceDown.m_y + m_talk->m_choiceDown.m_h, m_talk->m_choices.m_y + m_talk->m_choices.m_h);
  EXPECT_EQ(m_talk->m_choiceOk.m_x, m_talk->m_choices.m_x + 20);
  EXPECT_EQ(m_talk->m_choiceOk.m_y, m_talk->m_choices.m_y + m_talk->m_choices.m_h + 5);
  const std::vector<int32_t> commands = {CTalkScreen::kChoiceDown, CTalkScreen::kChoiceDown, CTalkScreen::kChoiceDown,
                                         CTalkScreen::kChoiceUp};
  // Ten choices in eight rows leave 2 as the last possible top row. Three steps down therefore
  // give 1, 2 and again 2, and one step up gives 1.
  const std::vector<int32_t> tops = {1, 2, 2, 1};
  for (size_t i = 0; i < commands.size(); ++i) {
    m_talk->OnCommand(commands[i]);
    EXPECT_EQ(m_talk->m_choices.m_top, tops[i]) << i;
  }
}

}  // namespace

namespace {

// Puts a separate view in place for the opening alone, so that its record holds just the calls
// made by Open.
TEST_F(TalkScreenTest, OpeningStopsTheAmbientSoundsAndShowsTheCharacter) {
  CFakeGameView view;
  m_host->m_gameView = &view;
  m_host->m_screenChangeFlag = 1;
  Open();
  // The view is local to this test, so the host gets its own back before the checks and before the
  // local one is destroyed.
  m_host->m_gameView = &m_host.View();
  EXPECT_EQ(view.ambientStops, std::vector<int32_t>{0});
  EXPECT_EQ(std::string(m_talk->m_title.m_text.GetText()), "Talker");
  EXPECT_EQ(m_host->m_screenChangeFlag, 0);
  EXPECT_EQ(m_talk->m_state, CTalkScreen::kTalking);
}

}  // namespace
