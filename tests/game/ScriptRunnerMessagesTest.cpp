/*
 * Checks how texts, questions and choice lists made by scripts reach the player. The fixture gives
 * the player, map, view and keeper known values; a test then expands a text directly or runs
 * script source and reads what the fake view and screens recorded. The output mode in the runner's
 * event context picks the destination, so a test sets the context before it runs anything. Choices
 * and answers travel the other way, from setter calls on the runner to functions that the script
 * calls.
 */
#include "game/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptValue.h"
#include "support/ScriptWorld.h"
#include "world/AbilityList.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/NpcList.h"
#include "world/VariableList.h"

namespace {

using Line = CScriptView::Line;

struct Entry {
  std::string id;
  std::string title;
  bool operator==(const Entry&) const = default;
};

// A text and what its macros expand to.
struct Expansion {
  const char* text;
  const char* expanded;
};

class ScriptRunnerMessagesTest : public testing::Test {
 protected:
  // The expected texts below rest on these values: race 3 reads "Etherim", crime 123 reads "12K"
  // and gold 4567 is written in full. They are assigned after Init so that it cannot overwrite
  // them.
  void SetUp() override {
    ASSERT_TRUE(w.IsReady());
    CGame* game = w.Game();
    game->m_player.Init(game);
    game->m_raceTable.Init(game);
    game->m_player.m_playerName.Assign("Ada");
    game->m_player.m_race = 3;
    game->m_player.m_crime = 123;
    game->m_player.m_gold = 4567;
    plague.SetName("visg_plague");
    plague.m_displayName = DuplicateText("Grey Plague");
    FreeText(w.large->m_title);
    w.large->m_title = DuplicateText("Cellar");
    w.view.day = 9;
    w.view.dateTime = "Day 9, 3:05 pm";
    keeper = game->m_npcList.FindNpc("Keeper");
    ASSERT_NE(keeper, nullptr);
    FreeText(keeper->m_displayName);
    keeper->m_displayName = DuplicateText("Old Keeper");
    R()->ResetEventContext(kOutputGameView);
  }
  // plague is declared after w and so is destroyed before it. A test may have put its address in
  // the player's list, so the list is emptied while the disease still exists.
  void TearDown() override { w.Game()->m_player.m_diseases.Reset(); }

  CScriptRunner* R() { return w.Runner(); }
  // The runner rewrites the string in place. Null text becomes "", since std::string must not be
  // built from a null pointer.
  std::string Expand(const char* text) {
    CStr s(text);
    R()->ExpandTextMacros(&s);
    return s.GetText() ? s.GetText() : "";
  }
  // Reads a script variable after a run. "(none)" means that the variable does not exist, which
  // keeps that case apart from a variable with empty text.
  std::string Var(const char* name) {
    CScriptVariable* variable = w.Interpreter()->FindVariable(name);
    return variable ? (variable->value.GetText() ? variable->value.GetText() : "") : "(none)";
  }
  std::vector<Entry> Entries(const CScriptObjectList& list) {
    std::vector<Entry> entries;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      entries.push_back({list.GetAt(i)->id.GetText() ? list.GetAt(i)->id.GetText() : "",
                         list.GetAt(i)->title.GetText() ? list.GetAt(i)->title.GetText() : ""});
    }
    return entries;
  }
  void SetGlobalText(const char* name, const char* text) {
    w.Game()->m_variableList.FindVariable(name)->GetValue()->SetString(text);
  }

  CScriptWorld w;
  CDisease plague;
  CNpc* keeper = nullptr;
};

// The keeper is found as "Keeper", but the macro gives the display name "Old Keeper". The disease
// macro is empty in the table because no disease has been added yet.
TEST_F(ScriptRunnerMessagesTest, MacrosInAnyLetterCase) {
  const Expansion cases[] = {
      {"%PCName%", "Ada"},
      {"Hi %pcname%, %PCNAME% and %PcName%!", "Hi Ada, Ada and Ada!"},
      {"%npcname% here", "Old Keeper here"},
      {"%pcrace%", "Etherim"},
      {"%PCCRIMEGOLD% owed", "12K owed"},
      {"%pcgold% gold", "4567 gold"},
      {"[%pcdisease%]", "[]"},
      {"%DAY%", "9"},
      {"Now: %date%.", "Now: Day 9, 3:05 pm."},
      {"In the %MAP%", "In the Cellar"},
      {"%Global:visg_count% coins", "7 coins"},
      {"%GLOBAL:visg_name%", "Ada"},
      {"No macro at all", "No macro at all"},
      {"%PCName", "%PCName"},
  };
  R()->SetNpcEventContext(kScriptEventUse, w.Object("visg_keeper"), w.large, nullptr, kOutputGameView, keeper);
  for (const Expansion& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;

  // Without an NPC, a disease, a map title or a map.
  R()->ResetEventContext(kOutputGameView);
  EXPECT_EQ(Expand("%NPCName%"), "?");
  ASSERT_GE(w.Game()->m_player.m_diseases.Add(&plague), 0);
  EXPECT_EQ(Expand("%PCDisease%"), "Grey Plague");
  FreeText(w.large->m_title);
  w.large->m_title = nullptr;
  EXPECT_EQ(Expand("<%Map%>"), "<>");
  w.view.currentMap = nullptr;
  EXPECT_EQ(Expand("<%Map%>"), "<>");
}

// The article depends on the first letter after the macro, skipping blanks, brackets and digits:
// "(elder)" gives e and so "an", "8-legged" gives l and so "a". With no letter left it is "a". In
// the last row "an" proves that %PCName% is expanded first: in the unexpanded text the next letter
// would be P and the result "a Ada".
TEST_F(ScriptRunnerMessagesTest, ArticlesFollowTheNextWord) {
  const Expansion cases[] = {
      {"%AAN% apple and %AAN% pear", "an apple and a pear"},
      {"%aan% Owl", "an Owl"},
      {"%CAAN% owl and %caan% rat", "An owl and A rat"},
      {"%AAN% (elder) orc", "an (elder) orc"},
      {"%AAN% 8-legged spider", "a 8-legged spider"},
      {"It is %AAN%", "It is a"},
      {"%CAAN%", "A"},
      // The letter after the first is the second macro's own "A".
      {"%AAN%%AAN% egg", "anan egg"},
      // The word may come from a macro expanded before.
      {"%AAN% %PCName%", "an Ada"},
  };
  for (const Expansion& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
}

// The search goes on behind the inserted text. Otherwise the self-referring row would never end,
// and in the "%Global:" row the inserted text would pair with the next percent sign as a reference
// with an empty name. An unknown variable gives empty text.
TEST_F(ScriptRunnerMessagesTest, GlobalReferencesExpandInOnePass) {
  struct Case {
    const char* variableText;  // of visg_name
    const char* text;
    const char* expanded;
  };
  const Case cases[] = {
      {"Ada", "[%Global:visg_none%]", "[]"},
      {"Ada", "%Global:visg_count%/%Global:visg_name%/%Global:visg_count%", "7/Ada/7"},
      // Unclosed: the rest stays as it is.
      {"Ada", "a %Global:visg_count", "a %Global:visg_count"},
      {"Ada", "%Global:visg_name% and %Global:visg_count", "Ada and %Global:visg_count"},
      // A variable's text is not expanded again, even when it refers to itself.
      {"%Global:visg_name%", "<%Global:visg_name%>", "<%Global:visg_name%>"},
      {"%Global:", "%Global:visg_name%%Global:visg_count%", "%Global:7"},
      {"%Global:visg_count%", "%Global:visg_name%", "%Global:visg_count%"},
  };
  for (const Case& c : cases) {
    SetGlobalText("visg_name", c.variableText);
    EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
  }
}

// The script's message and the runner's ShowMessage take the same route and both expand macros. In
// the game view the number stored with the line tells them apart here: 0 for the script, 2 for
// ShowMessage with 1. The talk screen appends, while the story screen gets each text through
// SetText.
TEST_F(ScriptRunnerMessagesTest, MessagesGoWhereTheOutputModeSends) {
  struct Case {
    int32_t mode;
    std::vector<Line> lines;
    std::vector<std::string> screenCalls;
  };
  const Case cases[] = {
      {kOutputNone, {}, {}},
      {kOutputGameView, {{"Hi Ada", 0}, {"Rule Ada", 2}}, {}},
      {kOutputTalk, {}, {"AppendText Hi Ada", "AppendText Rule Ada"}},
      {kOutputStory, {}, {"SetText Hi Ada", "SetText Rule Ada"}},
  };
  for (const Case& c : cases) {
    w.view.lines.clear();
    w.screens.calls.clear();
    R()->ResetEventContext(c.mode);
    ASSERT_EQ(w.Run("message(\"Hi %PCName%\");"), 1);
    R()->ShowMessage("Rule %PCName%", 1);
    EXPECT_EQ(w.view.lines, c.lines) << c.mode;
    EXPECT_EQ(w.screens.calls, c.screenCalls) << c.mode;
  }

  // Without the screens, their modes show nothing.
  R()->SetTalkOutput(nullptr);
  R()->SetStoryOutput(nullptr);
  w.view.lines.clear();
  for (int32_t mode : {kOutputTalk, kOutputStory}) {
    R()->ResetEventContext(mode);
    EXPECT_EQ(w.Run("message(\"Hi\");"), 1);
  }
  EXPECT_TRUE(w.view.lines.empty());
}

// Outside the game view a question is dropped without failing the script: Run still returns 1 and
// r is assigned in every mode.
TEST_F(ScriptRunnerMessagesTest, QuestionsOnlyInTheGameView) {
  struct Case {
    int32_t mode;
    std::vector<CFakeGameView::Message> messages;
  };
  const Case cases[] = {
      {kOutputNone, {}},
      // As written: questions expand no macros.
      {kOutputGameView, {{"Sure, %PCName%?", 12, ""}, {"Pay?", 3, ""}}},
      {kOutputTalk, {}},
      {kOutputStory, {}},
  };
  for (const Case& c : cases) {
    w.view.messages.clear();
    R()->ResetEventContext(c.mode);
    R()->SetAnswer(1);
    ASSERT_EQ(w.Run("questionyesno(\"Sure, %PCName%?\"); questionokcancel(\"Pay?\"); r = answer();"), 1);
    ASSERT_EQ(w.view.messages.size(), c.messages.size()) << c.mode;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(w.view.messages[i].text, c.messages[i].text) << c.mode;
      EXPECT_EQ(w.view.messages[i].buttons, c.messages[i].buttons) << c.mode;
      EXPECT_EQ(w.view.messages[i].sound, c.messages[i].sound) << c.mode;
    }
    // The question changes no answer; the one given before stays.
    EXPECT_EQ(Var("r"), "1") << c.mode;
  }
}

// Four entries are added but three arrive. "exppack2" with the identical title is taken out, the
// same id with another title stays, and so does "EXPPACK1" in capitals, although its title equals
// its id.
TEST_F(ScriptRunnerMessagesTest, ObjectListsByOutputMode) {
  const char* script =
      "createobjectlist(\"Pick one\"); addobjecttolist(\"a\", \"Apple\");"
      " addobjecttolist(\"exppack2\", \"exppack2\"); addobjecttolist(\"exppack2\", \"Second pack\");"
      " addobjecttolist(\"EXPPACK1\", \"EXPPACK1\"); showobjectlist();";
  // Mode 1: the view gets the list; the pack entry with the pack as title goes to the hook.
  ASSERT_EQ(w.Run(script), 1);
  ASSERT_EQ(w.view.choiceLists.size(), 1u);
  EXPECT_EQ(Entries(*w.view.choiceLists[0]),
            (std::vector<Entry>{{"a", "Apple"}, {"exppack2", "Second pack"}, {"EXPPACK1", "EXPPACK1"}}));
  EXPECT_STREQ(R()->m_listTitle.GetText(), "Pick one");
  // Showing hands the list over: the view now has it, and the runner keeps the title.
  EXPECT_EQ(R()->m_list, nullptr);

  // Mode 2: answer choices of the conversation.
  R()->ResetEventContext(kOutputTalk);
  ASSERT_EQ(w.Run(script), 1);
  // The choices go to the screen as they are added, so showobjectlist leaves no call of its own
  // here.
  EXPECT_EQ(w.screens.calls, (std::vector<std::string>{"BeginChoices", "AddChoice a,Apple",
                                                        "AddChoice exppack2,Second pack",
                                                        "AddChoice EXPPACK1,EXPPACK1"}));
  EXPECT_EQ(w.view.choiceLists.size(), 1u);

  // Modes 0 and 3 build nothing.
  w.screens.calls.clear();
  for (int32_t mode : {kOutputNone, kOutputStory}) {
    R()->ResetEventContext(mode);
    ASSERT_EQ(w.Run(script), 1);
    EXPECT_EQ(R()->m_list, nullptr) << mode;
  }
  EXPECT_TRUE(w.screens.calls.empty());
  EXPECT_EQ(w.view.choiceLists.size(), 1u);

  // Mode 1 without a list made first: entries and showing do nothing.
  R()->ResetEventContext(kOutputGameView);
  ASSERT_EQ(w.Run("addobjecttolist(\"a\", \"Apple\"); showobjectlist();"), 1);
  EXPECT_EQ(w.view.choiceLists.size(), 1u);
}

// A list belongs to the runner until it is shown, so the runner must delete it when another is
// created or the event context is reset.
TEST_F(ScriptRunnerMessagesTest, ANewListReplacesOneNotShown) {
  ASSERT_EQ(w.Run("createobjectlist(\"First\"); addobjecttolist(\"a\", \"Apple\");"
                  " createobjectlist(\"Second\"); addobjecttolist(\"b\", \"Bread\"); showobjectlist();"),
            1);
  // The first list is gone (the leak check sees it otherwise).
  ASSERT_EQ(w.view.choiceLists.size(), 1u);
  EXPECT_EQ(Entries(*w.view.choiceLists[0]), (std::vector<Entry>{{"b", "Bread"}}));
  EXPECT_STREQ(R()->m_listTitle.GetText(), "Second");
  // Made and left for the next event to delete.
  ASSERT_EQ(w.Run("createobjectlist(\"Third\"); addobjecttolist(\"c\", \"Cake\");"), 1);
  EXPECT_NE(R()->m_list, nullptr);
  R()->ResetEventContext(kOutputGameView);
  EXPECT_EQ(R()->m_list, nullptr);
}

// In the game view a result counts only after a list was created, in talk mode it counts without
// one, and in the other two modes not even with one. The context is reset before each row so that
// a list from an earlier row has no effect.
TEST_F(ScriptRunnerMessagesTest, ListResultByOutputMode) {
  struct Case {
    int32_t mode;
    bool createList;
    const char* r;
  };
  const Case cases[] = {
      // Before any list in the game view, there is no result.
      {kOutputGameView, false, ""},
      {kOutputGameView, true, "b"},
      {kOutputTalk, false, "b"},
      {kOutputNone, true, ""},
      {kOutputStory, true, ""},
  };
  for (const Case& c : cases) {
    R()->ResetEventContext(c.mode);
    if (c.createList) R()->CreateObjectList("Pick");
    R()->SetObjectListResult("b");
    ASSERT_EQ(w.Run("r = getobjectlistresult();"), 1);
    EXPECT_EQ(Var("r"), c.r) << c.mode << " " << c.createList;
  }
}

// The script keeps no position between runs: it starts from the top, and the results held by the
// runner choose the branch. The first run finds no result and shows the list, the second stores
// "visg_key" and asks, and the third passes the question again and then reads the answer.
TEST_F(ScriptRunnerMessagesTest, ChoicesAndAnswersRunTheEventScriptAgain) {
  ASSERT_TRUE(w.AddScript("visg_pick",
                          "if (getobjectlistresult() == \"\") {"
                          "  createobjectlist(\"Pick\"); addobjecttolist(\"visg_key\", \"The key\"); showobjectlist();"
                          "} else {"
                          "  setglobalstr(\"visg_name\", getobjectlistresult());"
                          "  questionyesno(\"Take it?\");"
                          "  setglobal(\"visg_count\", answer());"
                          "}"));
  CPlacedObject* lever = w.Object("visg_lever");
  lever->m_secondText = DuplicateText("visg_pick");
  // Set once; the later runs belong to the same event and rely on what the runner holds for it.
  R()->SetEventContext(kScriptEventUse, lever, w.large, nullptr, w.lever, 5, 6, -1, 1, kOutputGameView);
  R()->RunEventObjectScript();
  ASSERT_EQ(w.view.choiceLists.size(), 1u);

  // The view reports the choice and runs the script again in the same event.
  R()->SetObjectListResult("visg_key");
  R()->RunEventObjectScript();
  CVariableList& globals = w.Game()->m_variableList;
  EXPECT_STREQ(globals.FindVariable("visg_name")->GetValue()->GetText(), "visg_key");
  // No answer has been given yet, so answer() is 0. The variable starts as 7, so the 0 shows that
  // the script wrote it.
  EXPECT_EQ(globals.FindVariable("visg_count")->GetValue()->GetInt(), 0);
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0].buttons, 12);

  R()->SetAnswer(2);
  R()->RunEventObjectScript();
  EXPECT_EQ(globals.FindVariable("visg_count")->GetValue()->GetInt(), 2);
}

}  // namespace
