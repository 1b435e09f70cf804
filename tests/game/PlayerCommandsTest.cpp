/*
 * Runs player commands through the script interpreter and compares the outcome with the player's
 * fields, the messages shown and the requests recorded by a fake view. Queries are read back
 * through a script variable, while changing commands are checked on the player or by a later query
 * in the same script. Commands that move or turn the player only leave a record in the view, which
 * the tests compare as a list. The table tests build a new world for each row, so no row depends
 * on another. The last test calls the command dispatcher directly, with ids that no command uses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Player.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptValue.h"
#include "support/PlayerKit.h"
#include "support/PlayerRulesWorld.h"
#include "world/SpellList.h"

namespace {

using namespace player_world;
using Travel = CFakeGameView::PlayerTravel;

// A player with a distinct value in every field the commands read.
void Prepare(CPlayerRulesWorld& w) {
  // The values differ from one another so that a query answering from the wrong field gives a
  // wrong number instead of passing by chance.
  CPlayer& p = w.Player();
  w.SetAttributes(20);
  p.m_race = 2;
  p.m_isMale = 1;
  p.m_level = 4;
  p.m_xp = 500;
  p.m_gold = 1234;
  p.m_hp = 17;
  p.m_mana = 9;
  p.m_fame = 42;
  p.m_crime = 77;
  p.m_outfit = 3;
  p.m_armorClass = 6;
  p.m_skills[2] = 11;  // Light Weapon
  p.m_skills[3] = 14;  // Heavy Weapon
  // Position and jail state belong to the view, not to the player, so getposx, getposy and
  // isinjail must answer from here.
  w.scriptView.mapX = 12;
  w.scriptView.mapY = 34;
  w.scriptView.jailed = true;
}

// Runs "x = <query>;" and gives x.
std::string Query(CPlayerRulesWorld& w, const std::string& query) {
  std::string script = "x = " + query + ";";
  // An EXPECT is used because ASSERT macros cannot be used in a function that returns a value.
  // After a failed run the comparison in the caller still takes place.
  EXPECT_EQ(w.Run(script), kScriptOk) << script;
  return w.Variable("x");
}

TEST(PlayerCommandsTest, QueriesAnswerFromThePlayerAndTheView) {
  struct Case {
    const char* query;
    // A function and not a plain string, because some answers, such as maximum hit points or skill
    // totals, are computed from the player that the loop has just prepared.
    std::function<std::string(CPlayer&)> expected;
  };
  // Wraps a fixed answer in the same function type. The lambda keeps just the pointer, which is
  // fine for string literals as they live as long as the program.
  auto text = [](const char* s) { return [s](CPlayer&) { return std::string(s); }; };
  // Names in scripts map to indexes here: "Heavy Weapon" is skill 3 and "Dexterity" is attribute
  // 2. gethighestskill picks base_heavyweapon because Prepare gives that skill 14 against 11 for
  // the light one, and it answers with an id, not with the name it was asked for.
  const Case cases[] = {
      {"player.getgold()", text("1234")},
      {"player.gethp()", text("17")},
      {"player.getsp()", text("9")},
      {"player.getmaxhp()", [](CPlayer& p) { return std::to_string(p.GetMaxHp()); }},
      {"player.getmaxsp()", [](CPlayer& p) { return std::to_string(p.GetMaxMana()); }},
      {"player.getfame()", text("42")},
      {"player.isgood()", text("1")},
      {"player.isevil()", text("0")},
      {"player.getcrime()", text("77")},
      {"player.getoutfit()", text("3")},
      {"player.getlevel()", text("4")},
      {"player.getac()", text("6")},
      {"player.isundead()", text("0")},
      {"player.ismale()", text("1")},
      {"player.hassavedxp()", text("0")},
      {"player.getrace()", [](CPlayer& p) { return std::string(p.GetRaceId()); }},
      {"player.getposx()", text("12")},
      {"player.getposy()", text("34")},
      {"player.isinjail()", text("1")},
      {"player.getskillvalue(\"Heavy Weapon\")", [](CPlayer& p) { return std::to_string(p.GetSkillTotal(3)); }},
      {"player.getattributevalue(\"Dexterity\")",
       [](CPlayer& p) { return std::to_string(p.GetAttributeTotal(2, nullptr, nullptr, 0)); }},
      {"player.gethighestskill(\"Light Weapon,Heavy Weapon\")", text("base_heavyweapon")},
      {"player.hasquest(\"test_ring_quest\")", text("0")},
      {"player.isquestsolved(\"test_ring_quest\")", text("0")},
      {"player.isquestfailed(\"test_ring_quest\")", text("0")},
      {"player.knowsspell(\"test_heal\")", text("0")},
      {"player.hasability(\"test_tough\")", text("0")},
      {"player.isdiseased(\"\")", text("0")},
      {"player.isparalyzed()", text("0")},
      {"player.ispoisoned()", text("0")},
      {"player.iscursed()", text("0")},
      {"player.hasitem(\"test_sword\", 1)", text("0")},
  };
  for (const Case& c : cases) {
    CPlayerRulesWorld w;
    Prepare(w);
    EXPECT_EQ(Query(w, c.query), c.expected(w.Player())) << c.query;
  }
}

TEST(PlayerCommandsTest, CommandsChangeThePlayerAndReport) {
  struct Case {
    const char* script;
    // Receives the whole world, since a result may be in a script variable, on the player or among
    // the shown messages.
    std::function<void(CPlayerRulesWorld&)> check;
    bool reports;  // a player message is shown
  };
  // The numbers build on Prepare: 1234 gold becomes 1240 after findgold(6) and 1200 after
  // removegold(34), 17 hit points become 22 after addhp(5), and 9 mana becomes 4 after addsp(0 -
  // 5).
  const Case cases[] = {
      {"player.addquest(\"test_ring_quest\"); x = player.hasquest(\"test_ring_quest\");",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Variable("x"), "1"); }, true},
      {"player.addquest(\"test_ring_quest\"); player.solvequest(\"test_ring_quest\");"
       "x = player.isquestsolved(\"test_ring_quest\");",
       [](CPlayerRulesWorld& w) {
         EXPECT_EQ(w.Variable("x"), "1");
         // Adding the quest has already shown a message of its own, so the last text is the one to
         // compare.
         EXPECT_EQ(ShownTexts(w.runner).back(), "The The Lost Ring quest has been solved.");
       },
       true},
      {"player.addquest(\"test_ring_quest\"); player.failquest(\"test_ring_quest\");"
       "x = player.isquestfailed(\"test_ring_quest\");",
       [](CPlayerRulesWorld& w) {
         EXPECT_EQ(w.Variable("x"), "1");
         EXPECT_EQ(ShownTexts(w.runner).back(), "The The Lost Ring quest has failed.");
       },
       true},
      {"player.addquest(\"test_ring_quest\"); player.removequest(\"test_ring_quest\");",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().HasQuest(kQuest), 0); }, true},
      {"player.finditem(\"test_sword\", 2);",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().CountItemByName(kSword), 2); }, true},
      {"player.receiveitem(\"test_dagger\", 3); x = player.hasitem(\"test_dagger\", 3);"
       "y = player.hasitem(\"test_dagger\", 4);",
       [](CPlayerRulesWorld& w) {
         EXPECT_EQ(w.Player().CountItemByName(kDagger), 3);
         // hasitem asks for at least the given number: with three daggers carried, 3 answers 1 and
         // 4 answers 0.
         EXPECT_EQ(w.Variable("x"), "1");
         EXPECT_EQ(w.Variable("y"), "0");
       },
       true},
      {"player.receiveitem(\"test_dagger\", 3); player.removeitem(\"test_dagger\", 2);",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().CountItemByName(kDagger), 1); }, true},
      {"player.addxp(50);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_xp, 550u); }, true},
      // A negative amount is a loss that can be restored.
      {"player.addxp(0 - 30);",
       [](CPlayerRulesWorld& w) {
         // 500 - 30 leaves 470, and the 30 lost are put aside in m_restorableXp. The next row gets
         // them back with restoresavedxp and ends at 500 again.
         EXPECT_EQ(w.Player().m_xp, 470u);
         EXPECT_EQ(w.Player().m_restorableXp, 30u);
       },
       true},
      {"player.addxp(0 - 30); player.restoresavedxp();",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_xp, 500u); }, true},
      {"player.findgold(6);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_gold, 1240u); }, true},
      {"player.receivegold(7);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_gold, 1241u); }, true},
      {"player.removegold(34);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_gold, 1200u); }, true},
      {"player.addskillvalue(\"Heavy Weapon\", 2);",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_skills[3], 16); }, true},
      {"player.addattributevalue(\"Dexterity\", 3);",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_attributes[2], 23); }, true},
      {"player.addspell(\"test_heal\"); x = player.knowsspell(\"test_heal\");",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Variable("x"), "1"); }, true},
      {"player.addspell(\"test_heal\"); player.removespell(\"test_heal\");",
       [](CPlayerRulesWorld& w) { EXPECT_FALSE(w.Player().KnowsSpell(kHealSpell)); }, true},
      {"player.addability(\"test_tough\"); x = player.hasability(\"test_tough\");",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Variable("x"), "1"); }, true},
      {"player.addability(\"test_tough\"); player.removeability(\"test_tough\");",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().HasAbility(kAbility), 0); }, true},
      {"player.infectdisease(\"test_rot\"); x = player.isdiseased(\"test_rot\"); y = player.isdiseased(\"\");",
       [](CPlayerRulesWorld& w) {
         EXPECT_EQ(w.Variable("x"), "1");
         // An empty name asks whether the player has any disease at all, so one infection answers
         // both queries with 1.
         EXPECT_EQ(w.Variable("y"), "1");
       },
       true},
      {"player.infectdisease(\"test_rot\"); player.curedisease(\"test_rot\");",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().HasDisease(kOtherDisease), 0); }, true},
      {"player.sethp(12);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_hp, 12); }, true},
      {"player.addhp(5);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_hp, 22); }, true},
      {"player.setfullhp();",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_hp, w.Player().GetMaxHp()); }, true},
      {"player.setsp(4);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_mana, 4); }, true},
      {"player.addsp(0 - 5);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_mana, 4); }, true},
      {"player.setfullsp();",
       [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_mana, w.Player().GetMaxMana()); }, true},
      {"player.addfame(5);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_fame, 47); }, true},
      {"player.addcrime(3);", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_crime, 80u); }, true},
      {"player.clearcrime();", [](CPlayerRulesWorld& w) { EXPECT_EQ(w.Player().m_crime, 0u); }, true},
  };
  for (const Case& c : cases) {
    CPlayerRulesWorld w;
    Prepare(w);
    EXPECT_EQ(w.Run(c.script), kScriptOk) << c.script;
    c.check(w);
    // Checked after the row's own check, over the messages of the whole script: it is enough that
    // one of its commands reported something.
    EXPECT_EQ(!ShownTexts(w.runner).empty(), c.reports) << c.script;
  }
}

TEST(PlayerCommandsTest, RemovexpOfMoreThanTheXpLosesAllAndKeepsItRestorable) {
  CPlayerRulesWorld w;
  w.Player().m_xp = 50;
  // With 50 xp held, a removal of 80 is cut to 50. The message and the restorable amount name the
  // 50 really lost, not the 80 asked for, so restoring can't give back more than was taken.
  ASSERT_EQ(w.Run("player.removexp(80, 1);"), kScriptOk);
  EXPECT_EQ(w.Player().m_xp, 0u);
  EXPECT_EQ(w.Player().m_restorableXp, 50u);
  EXPECT_EQ(ShownTexts(w.runner), (std::vector<std::string>{"You have lost 50 xp.", "It can be restored somehow."}));
}

TEST(PlayerCommandsTest, StatusQueriesFollowTheTimedEffects) {
  struct Case {
    int32_t type;
    const char* query;
  };
  // Effect types 28, 26 and 27 stand behind paralysis, poison and curse. The queries have no state
  // of their own to set; adding the effect is enough to turn the answer to 1.
  const Case cases[] = {{28, "player.isparalyzed()"}, {26, "player.ispoisoned()"}, {27, "player.iscursed()"}};
  for (const Case& c : cases) {
    CPlayerRulesWorld w;
    // The effect has no source object, a value of 3 and a duration of 10. The query answers 1 and
    // not the value.
    w.Player().AddTimedEffect(CPlayerEffect::kSourceNone, nullptr, 3, 10, c.type, 0, nullptr);
    EXPECT_EQ(Query(w, c.query), "1") << c.query;
  }
}

TEST(PlayerCommandsTest, ViewCommandsQueueTheirRequests) {
  struct Case {
    const char* script;
    // Sees only the view, because these commands are judged by what they ask of it.
    std::function<void(CScriptView&)> check;
  };
  // A travel holds the target, the question, the transition number and whether to ask first.
  // "fade" gives 14, "slide" gives 15 and a command without a mode gives 0. Turns are recorded in
  // the order of the calls, with S as 2 and W as 1.
  const Case cases[] = {
      {"player.movemode(\"visg_gate\", \"fade\");",
       [](CScriptView& v) { EXPECT_EQ(v.playerTravels, (std::vector<Travel>{{"visg_gate", "", 14, false}})); }},
      {"player.move(\"visg_gate\");",
       [](CScriptView& v) { EXPECT_EQ(v.playerTravels, (std::vector<Travel>{{"visg_gate", "", 0, false}})); }},
      {"player.movequestion(\"visg_gate\", \"Go?\");",
       [](CScriptView& v) { EXPECT_EQ(v.playerTravels, (std::vector<Travel>{{"visg_gate", "Go?", 0, true}})); }},
      {"player.movequestionmode(\"visg_gate\", \"Go?\", \"slide\");",
       [](CScriptView& v) { EXPECT_EQ(v.playerTravels, (std::vector<Travel>{{"visg_gate", "Go?", 15, true}})); }},
      {"player.turn(\"S\"); player.turn(\"W\");",
       [](CScriptView& v) { EXPECT_EQ(v.turns, (std::vector<int32_t>{2, 1})); }},
      {"player.movepos(3, 4);",
       [](CScriptView& v) { EXPECT_EQ(v.positions, (std::vector<CFakeGameView::Cell>{{3, 4}})); }},
      {"player.movetojail(\"visg_jail\");",
       [](CScriptView& v) { EXPECT_EQ(v.jails, std::vector<std::string>{"visg_jail"}); }},
      {"player.moveback();", [](CScriptView& v) { EXPECT_EQ(v.stepBacks, 1); }},
      {"player.clearjail();", [](CScriptView& v) { EXPECT_EQ(v.jailClears, 1); }},
      {"player.movebyship(\"visg_port\", \"Sail?\");",
       [](CScriptView& v) { EXPECT_EQ(v.ships, (std::vector<CFakeGameView::Ship>{{"visg_port", "Sail?"}})); }},
      // The way back from an expedition is no ship travel.
      {"player.movebyship(\"expback\", \"Sail?\");", [](CScriptView& v) { EXPECT_TRUE(v.ships.empty()); }},
      {"player.executespell(\"nothing\", 40);", [](CScriptView& v) { EXPECT_TRUE(v.spellHits.empty()); }},
  };
  for (const Case& c : cases) {
    CPlayerRulesWorld w;
    // The script ends with kScriptOk even where the request is dropped, as with the target
    // "expback" or the unknown spell "nothing".
    EXPECT_EQ(w.Run(c.script), kScriptOk) << c.script;
    c.check(w.scriptView);
  }
}

TEST(PlayerCommandsTest, ExecutespellCastsTheCatalogueSpellAtThePlayer) {
  CPlayerRulesWorld w;
  ASSERT_EQ(w.Run("player.executespell(\"test_heal\", 40);"), kScriptOk);
  CSpell* heal = w.Game()->m_spellList.FindSpell(kHealSpell);
  // The view must receive the very CSpell object of the game's catalogue, as the comparison is by
  // pointer, together with the 40 unchanged.
  EXPECT_EQ(w.scriptView.spellHits, (std::vector<CFakeGameView::SpellHit>{{heal, 40}}));
}

}  // namespace

namespace {

TEST(PlayerCommandsTest, IdsWithoutARowDoNothing) {
  CPlayerRulesWorld w;
  Prepare(w);
  CScriptValue a;
  // The same value serves as all three arguments, so a command reached by mistake would have a
  // usable number to work with.
  a.SetInt(5);
  // 142 and 150 lie between rows; 130 and 255 outside them.
  for (int32_t id : {130, 142, 150, 168, 255}) {
    // Starts as null for each id, so that any answer given for an unused id shows up.
    CScriptValue* result = nullptr;
    EXPECT_EQ(w.Player().ExecuteCommand(id, a, a, a, &result), 0) << id;
    EXPECT_EQ(result, nullptr) << id;
  }
  // Gold, hit points and messages stand in for the rest of the player: none may have changed after
  // all five calls.
  EXPECT_EQ(w.Player().m_gold, 1234u);
  EXPECT_EQ(w.Player().m_hp, 17);
  EXPECT_TRUE(ShownTexts(w.runner).empty());
  // A query without a result slot answers nowhere.
  EXPECT_EQ(w.Player().ExecuteCommand(149, a, a, a, nullptr), 0);
}

}  // namespace
