/*
 * Checks the script commands that work without a target object: global variables, time and
 * weather, event queries, monster creation, fog, talk control and sounds. A case usually runs a
 * line of script through w.Run and then reads the effect back from the script variable r, from the
 * maps and their monsters, or from the lists in which the fake view and talk screen record what
 * they were asked. Eval wraps an expression as an assignment to r and returns its text. Where a
 * script cannot write the argument, as with a negative number, the test passes the command's id to
 * ExecuteBuiltinCommand. Damage has to be set after the event context, because a new context
 * clears it.
 */
#include "game/ScriptRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptValue.h"
#include "support/ScriptWorld.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "world/VariableList.h"
#include "world/World.h"

namespace {

using Passed = CScriptView::PassedTime;
using Line = CScriptView::Line;

// Each test gets a new fixture and with it a new CScriptWorld, so globals, monsters and fog
// changed by one test do not reach the next. Within a test the world is shared by all table rows.
class ScriptRunnerCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so the tests may use the
    // world's maps and monsters without checking them again.
    ASSERT_TRUE(w.IsReady());
    // Starts without an event object, monster or damage; tests that need an event set their own
    // context.
    R()->ResetEventContext(kOutputGameView);
  }

  CScriptRunner* R() { return w.Runner(); }
  // The text of a script variable; "(none)" when no script made it.
  std::string Var(const char* name) {
    CScriptVariable* variable = w.Interpreter()->FindVariable(name);
    // Null text is turned into "" because a std::string must not be built from a null pointer; it
    // also keeps an empty variable distinct from a missing one.
    return variable ? (variable->value.GetText() ? variable->value.GetText() : "") : "(none)";
  }
  // Runs "r = expression;" and gives r's text.
  std::string Eval(const std::string& expression) {
    // EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
    // function that returns a string. After a failed run the text of r is still returned.
    EXPECT_EQ(w.Run("r = " + expression + ";"), 1) << expression;
    return Var("r");
  }
  // Picks the monsters carrying kFlagScript, in map order. The pointers are borrowed from the map,
  // so the list has to be collected again after a script removes monsters.
  std::vector<CMonster*> ScriptMonsters(CMap* map) {
    std::vector<CMonster*> made;
    for (int32_t i = 0; i < map->m_monsters.GetCount(); ++i) {
      CMonster* monster = map->m_monsters.GetAt(i);
      if (monster->m_flags & CMonster::kFlagScript) made.push_back(monster);
    }
    return made;
  }

  CScriptWorld w;
};

TEST_F(ScriptRunnerCommandsTest, GlobalVariables) {
  struct Case {
    const char* script;  // sets r
    const char* r;
  };
  // The rows share one world and depend on their order: the rows that expect 7 and "Ada" must come
  // before those that write 12 and "41 Bo". "Ada" starts with no digit and reads as 0, while "41
  // Bo" reads as 41. The last row gives 0 although visg_count holds 12 by then, because global
  // names are matched with their letter case.
  const Case cases[] = {
      {"r = getglobal(\"visg_count\");", "7"},
      {"r = getglobalstr(\"visg_name\");", "Ada"},
      // A string variable's integer is the number its text starts with.
      {"r = getglobal(\"visg_name\");", "0"},
      {"r = getglobalstr(\"visg_count\");", "7"},
      {"setglobal(\"visg_count\", 12); r = getglobal(\"visg_count\");", "12"},
      {"setglobalstr(\"visg_name\", \"41 Bo\"); r = getglobal(\"visg_name\");", "41"},
      {"setglobalstr(\"visg_name\", \"Bo\"); r = getglobalstr(\"visg_name\");", "Bo"},
      // Names no variable has: nothing is made, and reading gives 0 and "".
      {"setglobal(\"visg_none\", 5); r = getglobal(\"visg_none\");", "0"},
      {"setglobalstr(\"visg_none\", \"x\"); r = getglobalstr(\"visg_none\");", ""},
      {"r = getglobal(\"VISG_COUNT\");", "0"},
  };
  // The runs below create the script variable r, so an unchanged count also shows that script
  // variables are kept apart from this list.
  const int32_t variables = w.Game()->m_variableList.GetCount();
  for (const Case& c : cases) {
    ASSERT_EQ(w.Run(c.script), 1) << c.script;
    EXPECT_EQ(Var("r"), c.r) << c.script;
  }
  EXPECT_EQ(w.Game()->m_variableList.GetCount(), variables);
  EXPECT_EQ(w.Game()->m_variableList.FindVariable("visg_none"), nullptr);
}

TEST_F(ScriptRunnerCommandsTest, PassTimeToATimeOfDay) {
  struct Case {
    const char* text;
    int32_t hour, minute;                 // now
    std::vector<Passed> passed;           // what the view was asked to pass
  };
  // The last two numbers of a request are hours and minutes up to the next time the text names. At
  // 8:30, "7am" is 420 - 510 = -90 minutes, which wraps by 1440 to 1350, or 22:30. Without am or
  // pm the nearer half of the day counts: "930" at 21:00 is 30 minutes away, at 21:30. Hours above
  // 12 and minutes above 59 are refused, as in "1430" and "760pm".
  const Case cases[] = {
      {"7am", 8, 30, {{0, 22, 30}}},
      {"7am", 6, 15, {{0, 0, 45}}},
      {"7am", 7, 0, {{0, 0, 0}}},
      {"7pm", 7, 45, {{0, 11, 15}}},
      {"7AM", 8, 30, {{0, 22, 30}}},
      {"12am", 23, 0, {{0, 1, 0}}},
      {"12pm", 11, 0, {{0, 1, 0}}},
      {"930", 21, 0, {{0, 0, 30}}},
      {"1230am", 0, 0, {{0, 0, 30}}},
      // Not a time of day: nothing passes.
      {"1430", 8, 0, {}},
      {"7a", 8, 0, {}},
      {"", 8, 0, {}},
      {"-2000", 8, 0, {}},
      {"-5pm", 8, 0, {}},
      {"760pm", 8, 0, {}},
      {"1199", 8, 0, {}},
  };
  for (const Case& c : cases) {
    // Cleared for each row, because an empty expectation means that no request was made at all.
    // That differs from "7am" at exactly 7:00, which does make a request, of zero length.
    w.view.passed.clear();
    w.view.hour = c.hour;
    w.view.minute = c.minute;
    ASSERT_EQ(w.Run(std::string("passtimeto(\"") + c.text + "\");"), 1) << c.text;
    EXPECT_EQ(w.view.passed, c.passed) << c.text << " at " << c.hour << ":" << c.minute;
  }
}

TEST_F(ScriptRunnerCommandsTest, TimeAndWeather) {
  // Minutes since the start: 3 * 1440 + 125 = 4445. The remaining 125 minutes are 2:05, in line
  // with the hour and minute set below.
  w.view.time = 3 * 1440 + 125;
  w.view.day = 4;
  w.view.hour = 2;
  w.view.minute = 5;
  w.view.daylight = true;
  w.view.night = false;
  w.view.cloudiness = 55;
  w.view.rain = 640;
  struct Case {
    const char* expression;
    const char* r;
  };
  // Differences are whole units from the given time to now, rounded down: 4445 - 1440 = 3005
  // minutes hold 2 days, and 4445 - 4325 = 120 minutes are 2 hours. A time still to come, such as
  // 9000, gives 0 and not a negative number.
  const Case cases[] = {
      {"gettime()", "4445"},      {"getday()", "4"},           {"gethour()", "2"},
      {"getminute()", "5"},       {"isdaylight()", "1"},       {"isnight()", "0"},
      {"getdaydiff(1440)", "2"},  {"gethourdiff(4325)", "2"},  {"getminutediff(4400)", "45"},
      {"getdaydiff(9000)", "0"},  {"getweathercloud()", "55"}, {"getweatherrain()", "640"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.r) << c.expression;

  ASSERT_EQ(w.Run("setweathercloud(\"visg_sky\", 30); setweatherrain(500); passtime(1, 2, 3);"), 1);
  // The lists must match in full, so a command that asked twice or swapped its arguments would
  // fail here.
  EXPECT_EQ(w.view.cloudinessSets, (std::vector<CScriptView::Cloudiness>{{"visg_sky", 30}}));
  EXPECT_EQ(w.view.rainSets, (std::vector<int32_t>{500}));
  EXPECT_EQ(w.view.passed, (std::vector<Passed>{{1, 2, 3}}));
}

TEST_F(ScriptRunnerCommandsTest, EachEventTestKnowsOnlyItsKind) {
  struct Case {
    const char* command;
    int32_t kind;
  };
  const Case cases[] = {
      {"evtstepon", kScriptEventStepOn},   {"evtstepoff", kScriptEventStepOff},
      {"evtitemchange", kScriptEventItemChange}, {"evthit", kScriptEventHit},
      {"evtspell", kScriptEventSpell},     {"evtuse", kScriptEventUse},
      {"evtdie", kScriptEventDie},         {"evtequip", kScriptEventEquip},
      {"evtremove", kScriptEventRemove},   {"evtarrive", kScriptEventArrive},
  };
  // Runs each of the ten tests inside each of the ten events. Of the 100 pairs only the ten where
  // command and event belong together may give 1.
  for (const Case& test : cases) {
    for (const Case& event : cases) {
      // The item setter needs no placed object, so it can set up any kind; the queries look at the
      // kind alone.
      R()->SetItemEventContext(event.kind, w.large, nullptr, kOutputGameView);
      EXPECT_EQ(Eval(std::string(test.command) + "()"), test.kind == event.kind ? "1" : "0")
          << test.command << " in event " << event.kind;
    }
  }
  R()->ResetEventContext(kOutputGameView);
  // A reset context has event kind 0, which matches none of the ten commands.
  for (const Case& test : cases) EXPECT_EQ(Eval(std::string(test.command) + "()"), "0") << test.command;
}

TEST_F(ScriptRunnerCommandsTest, EventData) {
  R()->SetMonsterEventContext(kScriptEventHit, w.Object("visg_guard"), w.large, w.guard, kOutputGameView);
  // Must follow the context setter, which puts damage back to 0.
  R()->SetDamage(17);
  EXPECT_EQ(Eval("getdamage()"), "17");
  ASSERT_EQ(w.Run("setdamage(getdamage() - 10);"), 1);
  // The script reads 17, subtracts 10 and stores 7 in the runner, where the code that raised the
  // event can fetch it.
  EXPECT_EQ(R()->GetDamage(), 7);

  R()->SetItemEventContext(kScriptEventSpell, w.large, nullptr, kOutputGameView);
  R()->SetSpellEvent("visg_fire", 3);
  EXPECT_EQ(Eval("isspell(\"visg_fire\")"), "1");
  EXPECT_EQ(Eval("isspell(\"visg_Fire\")"), "0");
  // The name matches the event's spell, but a weapon test answers 1 only in a hit event.
  EXPECT_EQ(Eval("isweapon(\"visg_fire\")"), "0");

  // The current map and world by their exact names.
  EXPECT_EQ(Eval("iscurrentmap(\"visg_m0101\")"), "1");
  EXPECT_EQ(Eval("iscurrentmap(\"VISG_M0101\")"), "0");
  EXPECT_EQ(Eval("iscurrentmap(\"visg_m0201\")"), "0");
  // The name is taken from the world itself, so this case holds whatever the support code calls
  // its world.
  EXPECT_EQ(Eval(std::string("iscurrentworld(\"") + w.world->GetShortName().GetText() + "\")"), "1");
  EXPECT_EQ(Eval("iscurrentworld(\"base\")"), "0");
}

TEST_F(ScriptRunnerCommandsTest, ItemValueOfAType) {
  CItemType* sword = w.Game()->m_itemDatabase.FindItemType("visg_sword");
  ASSERT_NE(sword, nullptr);
  // Guards the expectation below: with no effects on the type, the value to compare with is plain
  // m_value.
  ASSERT_EQ(sword->m_effects, nullptr);
  sword->m_value = 345;
  EXPECT_EQ(Eval("itemvalue(\"visg_sword\")"), "345");
  EXPECT_EQ(Eval("itemvalue(\"visg_shield\")"), "0");
}

TEST_F(ScriptRunnerCommandsTest, RandomNumbers) {
  // The results are random, so the loop checks the range, which is 0 up to but not including the
  // argument. That leaves 0 as the one possible result for random(1), and random(0) gives 0 too.
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(Eval("random(1)"), "0");
    EXPECT_EQ(Eval("random(0)"), "0");
    int32_t n = std::stoi(Eval("random(6)"));
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 6);
  }
  CScriptValue negative, none;
  negative.SetInt(-4);
  CScriptValue* result = nullptr;
  // Called by id, since a script cannot write -4 as a literal. A negative limit gives 0, like
  // random(0).
  R()->ExecuteBuiltinCommand(188, negative, none, none, &result);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetInt(), 0);
  // The result is allocated for the caller, who has to delete it.
  delete result;
}

TEST_F(ScriptRunnerCommandsTest, CreatingAndRemovingMonsters) {
  // The map already holds monsters such as the guard, so later checks compare with this count and
  // not with 0.
  const int32_t before = w.large->m_monsters.GetCount();
  // A type no monster type has: nothing, and the script goes on.
  ASSERT_EQ(w.Run("createmonsterpos(\"visg_troll\", 3, 4); createmonsterobj(\"visg_troll\", \"visg_lever\");"
                  " createmonsterdir(\"visg_troll\", \"north\", 2); removemonstertypes(\"visg_troll\"); r = 1;"),
            1);
  EXPECT_EQ(Var("r"), "1");
  EXPECT_EQ(w.large->m_monsters.GetCount(), before);

  ASSERT_EQ(w.Run("createmonsterpos(\"visg_orc\", 3, 4);"), 1);
  std::vector<CMonster*> made = ScriptMonsters(w.large);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->m_type, w.orc);
  EXPECT_EQ(made[0]->m_x, 3);
  EXPECT_EQ(made[0]->m_y, 4);

  // At a placed object, on that object's map, and not as a script's monster.
  ASSERT_EQ(w.Run("createmonsterobj(\"visg_orc\", \"visg_sign\"); createmonsterobj(\"visg_orc\", \"visg_nothing\");"), 1);
  // One monster and not two: the second command names an object that does not exist and makes
  // nothing.
  ASSERT_EQ(w.small->m_monsters.GetCount(), 1);
  CMonster* atSign = w.small->m_monsters.GetAt(0);
  EXPECT_EQ(atSign->m_x, 3);
  EXPECT_EQ(atSign->m_y, 4);
  EXPECT_FALSE(atSign->m_flags & CMonster::kFlagScript);
  // The one extra monster is the orc from createmonsterpos; nothing was added here for the sign,
  // which stands on the small map.
  EXPECT_EQ(w.large->m_monsters.GetCount(), before + 1);

  // Only the script's own monsters of the type go.
  ASSERT_EQ(w.Run("createmonsterpos(\"visg_orc\", 5, 5); removemonstertypes(\"visg_orc\");"), 1);
  // Both orcs made on this map by createmonsterpos are gone, the one at 3, 4 and the one at 5, 5.
  // The guard and the orc at the sign stay, since neither carries kFlagScript.
  EXPECT_TRUE(ScriptMonsters(w.large).empty());
  EXPECT_EQ(w.large->m_monsters.GetCount(), before);
  EXPECT_GE(w.large->m_monsters.IndexOf(w.guard), 0);
  ASSERT_EQ(w.small->m_monsters.GetCount(), 1);

  // Without a current map nothing is made.
  w.world->SetCurrentMap(nullptr);
  ASSERT_EQ(w.Run("createmonsterpos(\"visg_orc\", 3, 4); r = 2;"), 1);
  EXPECT_EQ(Var("r"), "2");
  EXPECT_TRUE(ScriptMonsters(w.large).empty());
}

// The direction's heading index is used as a move direction, so east and west come out
// swapped; worlds rely on it.
TEST_F(ScriptRunnerCommandsTest, MonsterInADirectionFromThePlayer) {
  struct Case {
    const char* direction;
    int32_t x, y;
  };
  // From 20, 20 and a distance of 3, north is y = 17 and "east" ends at x = 17. Full words and
  // single letters work in any letter case, and a text that names no direction, even an empty one,
  // counts as north.
  const Case cases[] = {
      {"north", 20, 17}, {"east", 17, 20}, {"south", 20, 23}, {"west", 23, 20},
      {"East", 17, 20},  {"W", 23, 20},    {"up", 20, 17},    {"", 20, 17},
  };
  w.view.mapX = 20;
  w.view.mapY = 20;
  for (const Case& c : cases) {
    // The removal comes first so that the previous row's orc is gone and exactly one script
    // monster is left to inspect.
    ASSERT_EQ(w.Run(std::string("removemonstertypes(\"visg_orc\"); createmonsterdir(\"visg_orc\", \"") + c.direction +
                    "\", 3);"),
              1);
    std::vector<CMonster*> made = ScriptMonsters(w.large);
    ASSERT_EQ(made.size(), 1u) << c.direction;
    EXPECT_EQ(made[0]->m_x, c.x) << c.direction;
    EXPECT_EQ(made[0]->m_y, c.y) << c.direction;
  }
}

TEST_F(ScriptRunnerCommandsTest, AttractingAndCalmingMonsters) {
  struct Case {
    const char* script;
    int32_t changed;
    CScriptView::Attraction asked;
    const char* message;
  };
  // The second number of the request tells the two commands apart, 1 for attracting and 0 for
  // calming; the first is the script's argument.
  const Case cases[] = {
      {"attractmonsters(4);", 2, {4, 1}, "You have attracted some monsters."},
      {"attractmonsters(4);", 0, {4, 1}, "You have failed to attract any monsters."},
      {"calmmonsters(6);", 1, {6, 0}, "You have calmed some monsters down."},
      {"calmmonsters(6);", 0, {6, 0}, "You have failed to calm any monsters down."},
  };
  for (const Case& c : cases) {
    w.view.attractions.clear();
    w.view.lines.clear();
    // The fake view answers with this count, and the message follows from it: 2 or 1 reports
    // success and 0 reports failure. The request itself is the same in both cases.
    w.view.attracted = c.changed;
    ASSERT_EQ(w.Run(c.script), 1) << c.script;
    EXPECT_EQ(w.view.attractions, (std::vector<CScriptView::Attraction>{c.asked})) << c.script;
    // Highlighted, as the rules' messages are.
    EXPECT_EQ(w.view.lines, (std::vector<Line>{{c.message, 2}})) << c.script;
  }
}

TEST_F(ScriptRunnerCommandsTest, MapFog) {
  // Both defaults differ from the values written before each row, so the resetmapfog row can pass
  // only if it really copies them.
  w.large->m_defaultViewDistance = 40;
  w.large->m_defaultFogColour = 0x1234;
  struct Case {
    const char* script;
    int32_t distance;
    uint16_t colour;
  };
  // Colours are packed into 16 bits with 5 bits of red, 6 of green and 5 of blue: FF0000 becomes
  // 31 << 11 = 0xF800 and 00ff00 becomes 63 << 5 = 0x07E0. Distances above 100 are cut to 100, as
  // 150 shows.
  const Case cases[] = {
      {"setmapfog(\"visg_m0101\", 50, \"FF0000\");", 50, 0xF800},
      {"setmapfog(\"visg_m0101\", 60, \"00ff00\");", 60, 0x07E0},
      {"setmapfog(\"visg_m0101\", 70, \"0000Ff\");", 70, 0x001F},
      {"setmapfog(\"visg_m0101\", 150, \"ffffff\");", 100, 0xFFFF},
      // Three digits, or six characters that are not all digits, give black.
      {"setmapfog(\"visg_m0101\", 20, \"F00\");", 20, 0},
      {"setmapfog(\"visg_m0101\", 20, \"FF00GG\");", 20, 0},
      {"setmapfog(\"visg_m0101\", 20, \" FF000\");", 20, 0},
      {"setmapfog(\"visg_m0101\", 20, \"FF00000\");", 20, 0},
      {"resetmapfog(\"visg_m0101\");", 40, 0x1234},
  };
  for (const Case& c : cases) {
    // No row expects 99 or 0xAAAA, so a command that leaves either field unwritten is noticed.
    w.large->m_viewDistance = 99;
    w.large->m_fogColour = 0xAAAA;
    w.view.skyUpdates.clear();
    ASSERT_EQ(w.Run(c.script), 1) << c.script;
    EXPECT_EQ(w.large->m_viewDistance, c.distance) << c.script;
    EXPECT_EQ(w.large->m_fogColour, c.colour) << c.script;
    // The view's own map: sky and light are chosen again.
    EXPECT_EQ(w.view.skyUpdates, (std::vector<int32_t>{1})) << c.script;
  }

  // Scripts write no negative literals; a computed distance below 0 is 0.
  CScriptValue map, distance, colour;
  map.SetString("visg_m0101");
  distance.SetInt(-3);
  colour.SetString("FF0000");
  // This command gives no result, so the slot for one may be null.
  R()->ExecuteBuiltinCommand(190, map, distance, colour, nullptr);
  EXPECT_EQ(w.large->m_viewDistance, 0);
  EXPECT_EQ(w.large->m_fogColour, 0xF800);

  // A map the view does not show changes without a sky update.
  w.view.currentMap = w.small;
  w.view.skyUpdates.clear();
  ASSERT_EQ(w.Run("setmapfog(\"visg_m0101\", 30, \"000001\");"), 1);
  EXPECT_EQ(w.large->m_viewDistance, 30);
  EXPECT_TRUE(w.view.skyUpdates.empty());

  // Surface maps and unknown maps are left alone.
  w.small->m_viewDistance = 77;
  w.small->m_fogColour = 0x4321;
  ASSERT_EQ(w.Run("setmapfog(\"visg_m0201\", 10, \"FF0000\"); resetmapfog(\"visg_m0201\");"
                  " setmapfog(\"visg_m9999\", 10, \"FF0000\"); resetmapfog(\"visg_m9999\");"),
            1);
  EXPECT_EQ(w.small->m_viewDistance, 77);
  EXPECT_EQ(w.small->m_fogColour, 0x4321);
  EXPECT_TRUE(w.view.skyUpdates.empty());
}

TEST_F(ScriptRunnerCommandsTest, TalksScenesAndConversationControl) {
  ASSERT_EQ(w.Run("talknpc(\"Keeper\"); playscene(\"visg_intro\");"), 1);
  EXPECT_EQ(w.view.talkQueue, (std::vector<std::string>{"Keeper"}));
  EXPECT_EQ(w.view.scenes, (std::vector<std::string>{"visg_intro"}));

  const char* control = "goodbye(); gonext(); gofirst();";
  // The three control commands reach the conversation screen in talk mode alone; in these modes
  // they are ignored, but the script still runs to its end.
  for (int32_t mode : {kOutputNone, kOutputGameView, kOutputStory}) {
    R()->ResetEventContext(mode);
    ASSERT_EQ(w.Run(control), 1);
    EXPECT_TRUE(w.screens.calls.empty()) << mode;
  }
  R()->ResetEventContext(kOutputTalk);
  ASSERT_EQ(w.Run(control), 1);
  EXPECT_EQ(w.screens.calls, (std::vector<std::string>{"Goodbye", "SetGoNext", "SetGoFirst"}));

  // Without a conversation screen the commands do nothing.
  R()->SetTalkOutput(nullptr);
  // The mode is still kOutputTalk here, so it is the missing screen and not the mode that stops
  // the commands.
  EXPECT_EQ(w.Run(control), 1);
}

TEST_F(ScriptRunnerCommandsTest, SoundsAndCardsChangeNothing) {
  ASSERT_EQ(w.Run("playsound(\"bsnd_door\", 10); playmusic(\"bmus_town\"); playcard(50); r = 3;"), 1);
  // The assignment comes last in the script, so r is 3 only if the three commands before it let
  // the script go on.
  EXPECT_EQ(Var("r"), "3");
  EXPECT_TRUE(w.view.lines.empty());
  EXPECT_TRUE(w.view.messages.empty());
}

TEST_F(ScriptRunnerCommandsTest, ResultsOnlyFromCommandsThatGiveThem) {
  // Commands that give no result leave the slot empty.
  CScriptValue none;
  struct Case {
    int32_t id;
    bool gives;
  };
  const Case cases[] = {{100, true}, {101, false}, {119, true}, {187, false}, {172, true}, {220, false},
                        {232, true}, {238, false}, {249, false}, {252, true}, {253, false}};
  for (const Case& c : cases) {
    CScriptValue* result = nullptr;
    // The return code is 0 even with empty arguments and for commands without a result; whether
    // there is one shows only in the slot.
    EXPECT_EQ(R()->ExecuteBuiltinCommand(c.id, none, none, none, &result), 0) << c.id;
    EXPECT_EQ(result != nullptr, c.gives) << c.id;
    delete result;
  }
  // Ids without a global command do nothing.
  for (int32_t id : {102, 126, 254, 99, 255}) {
    CScriptValue* result = nullptr;
    // ExecuteBuiltinCommand accepts unknown ids quietly. ExecuteCommand differs: it answers 99 and
    // 255 with kScriptNotAnObject.
    EXPECT_EQ(R()->ExecuteBuiltinCommand(id, none, none, none, &result), 0) << id;
    EXPECT_EQ(result, nullptr) << id;
  }
}

}  // namespace
