/*
 * Checks the runner's answers about globals, objects, maps and monsters, mostly through the dialog
 * conditions that ask for them. A condition gives only true or false, so a helper tries a range of
 * operands and reports the one that matches. Some queries look up their subject by name; the event
 * queries need a context set beforehand and give 0 without a fitting one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/ScriptRunner.h"
#include "support/ScriptWorld.h"
#include "world/AbilityList.h"
#include "world/Condition.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

// Condition kinds that the runner answers.
enum : int8_t {
  kAnswer = 2,
  kMonsterDiseased = 20,
  kMonsterPoisoned = 22,
  kObjectState = 28,
  kDiffTimeHour = 35,
  kDiffTimeDay = 36,
  kGlobal = 39,
  kMonsterDead = 40,
  kMonsterAggressive = 41,
  kCurrentMap = 45,
  kCurrentWorld = 46,
  kMonsterParalyzed = 48,
  kMonsterCursed = 50,
  // The kinds from here on ask about the event's own object or monster. They need no text, except
  // the last two, which compare it with a name.
  kObjectThisState = 52,
  kMonsterThisAggressive = 54,
  kMonsterThisParalyzed = 55,
  kMonsterThisDiseased = 56,
  kMonsterThisCursed = 57,
  kMonsterThisPoisoned = 58,
  kMonsterThisBaseType = 59,
  kMonsterThisType = 60,
};

// Monster effect types.
constexpr int32_t kPoison = 26;
constexpr int32_t kCurse = 27;
constexpr int32_t kParalysis = 28;

class ScriptRunnerQueriesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.IsReady());
    w.Runner()->ResetEventContext(kOutputGameView);
  }

  // The value a dialog condition of the kind compares: the one operand in -2 .. 300
  // for which "==" holds, -100 when none does.
  static int32_t ValueOf(CGame* game, int8_t kind, const char* text) {
    CDialogCondition condition;
    condition.m_kind = kind;
    condition.m_comparison = 1;
    condition.m_text = DuplicateText(text);
    // This lies outside the tried range, so it cannot be mistaken for a value; a value above 300
    // would also come back as -100.
    int32_t found = -100;
    // The loop goes on after a match, so a condition that holds for two operands is reported. With
    // a value of 7 it must hold at 7 and nowhere else.
    for (int32_t v = -2; v <= 300; ++v) {
      condition.m_operand = static_cast<int16_t>(v);
      if (condition.Evaluate(nullptr, game)) {
        EXPECT_EQ(found, -100) << "two values hold";
        found = v;
      }
    }
    return found;
  }
  int32_t ValueOf(int8_t kind, const char* text) { return ValueOf(w.Game(), kind, text); }
  void OnGuardEvent() {
    w.Runner()->SetMonsterEventContext(kScriptEventHit, w.Object("visg_guard"), w.large, w.guard, kOutputGameView);
  }

  CScriptWorld w;
};

// Times are in minutes and measured from the time in the global, 7. With the clock at 192 the
// difference is 185, and 185 / 60 gives 3 hours; 2885 / 1440 gives 2 days, the rest being dropped.
// A stored time still ahead gives 0, not a negative number. Names of globals, maps and worlds must
// match in letter case, and a text global such as "Ada" counts as 0.
TEST_F(ScriptRunnerQueriesTest, ConditionsAskTheRealRunner) {
  struct Case {
    const char* name;
    int8_t kind;
    const char* text;
    std::function<void(CScriptWorld&)> setup;
    int32_t value;
  };
  auto none = [](CScriptWorld&) {};
  const Case cases[] = {
      {"answer", kAnswer, nullptr, [](CScriptWorld& s) { s.Runner()->SetAnswer(2); }, 2},
      {"global", kGlobal, "visg_count", none, 7},
      {"missing global", kGlobal, "visg_missing", none, 0},
      {"global of other case", kGlobal, "VISG_COUNT", none, 0},
      {"text global", kGlobal, "visg_name", none, 0},
      {"hours since", kDiffTimeHour, "visg_count", [](CScriptWorld& s) { s.view.time = 7 + 185; }, 3},
      {"days since", kDiffTimeDay, "visg_count", [](CScriptWorld& s) { s.view.time = 7 + 2 * 1440 + 5; }, 2},
      {"time ahead", kDiffTimeHour, "visg_count", [](CScriptWorld& s) { s.view.time = 3; }, 0},
      {"object state", kObjectState, "visg_sign", [](CScriptWorld& s) { s.Object("visg_sign")->m_stateByte = 9; },
       9},
      {"missing object", kObjectState, "visg_nobody", none, 0},
      {"this object's state", kObjectThisState, nullptr,
       [](CScriptWorld& s) {
         s.Object("visg_lever")->m_stateByte = 5;
         s.Runner()->SetEventContext(kScriptEventUse, s.Object("visg_lever"), s.large, nullptr, s.lever, 5, 6, -1, 1,
                                     kOutputGameView);
       },
       5},
      {"no event object", kObjectThisState, nullptr, none, 0},
      {"current map", kCurrentMap, "visg_m0101", none, 1},
      {"current map in other case", kCurrentMap, "VISG_M0101", none, 0},
      {"another map", kCurrentMap, "visg_m0201", none, 0},
      {"current world", kCurrentWorld, "visg", none, 1},
      {"current world in other case", kCurrentWorld, "VISG", none, 0},
      {"dead", kMonsterDead, "visg_guard",
       [](CScriptWorld& s) { s.Object("visg_guard")->m_flags |= CPlacedObject::kFlagClosed; }, 1},
      {"alive", kMonsterDead, "visg_guard", none, 0},
      {"dead without monster", kMonsterDead, "visg_ghost",
       [](CScriptWorld& s) { s.Object("visg_ghost")->m_flags |= CPlacedObject::kFlagClosed; }, 1},
      {"dead of nobody", kMonsterDead, "visg_nobody", none, 0},
      {"aggressive", kMonsterAggressive, "visg_guard",
       [](CScriptWorld& s) { s.guard->m_flags = CMonster::kFlagAggressive; }, 1},
      {"hostile of a hostile type", kMonsterAggressive, "visg_guard",
       [](CScriptWorld& s) {
         // The hostile flag on the monster counts only while its type is hostile too, as this row
         // and the next show.
         s.guard->m_flags = CMonster::kFlagHostile;
         s.orc->m_flags = CMonsterType::kFlagHostile;
       },
       1},
      {"hostile of a calm type", kMonsterAggressive, "visg_guard",
       [](CScriptWorld& s) {
         s.guard->m_flags = CMonster::kFlagHostile;
         s.orc->m_flags = 0;
       },
       0},
      {"aggressive without monster", kMonsterAggressive, "visg_ghost", none, 0},
      {"poisoned", kMonsterPoisoned, "visg_guard",
       [](CScriptWorld& s) { s.large->AddEffect(s.guard->m_id, 6, 0, kPoison, 0, nullptr); }, 1},
      {"not poisoned", kMonsterPoisoned, "visg_guard", none, 0},
      {"paralyzed", kMonsterParalyzed, "visg_guard",
       [](CScriptWorld& s) { s.large->AddEffect(s.guard->m_id, 1, 3, kParalysis, 0, nullptr); }, 1},
      {"cursed", kMonsterCursed, "visg_guard",
       [](CScriptWorld& s) { s.large->AddEffect(s.guard->m_id, 1, 3, kCurse, 0, nullptr); }, 1},
      {"not cursed", kMonsterCursed, "visg_guard", none, 0},
      {"diseased", kMonsterDiseased, "visg_guard",
       [](CScriptWorld& s) {
         // Static because the map is given the disease's address and is still used after this
         // lambda has returned.
         static CDisease plague;
         plague.SetName("visg_plague");
         s.large->AddDisease(s.guard->m_id, &plague);
       },
       1},
      {"not diseased", kMonsterDiseased, "visg_guard", none, 0},
  };
  for (const Case& c : cases) {
    // A new world for each row keeps its flags, effects and clock from reaching the next one.
    CScriptWorld world;
    ASSERT_TRUE(world.IsReady());
    world.Runner()->ResetEventContext(kOutputGameView);
    c.setup(world);
    EXPECT_EQ(ValueOf(world.Game(), c.kind, c.text), c.value) << c.name;
  }
}

// Death is read from the closed flag of the placed object, so it outlasts the monster, while
// aggression and poison need the monster itself and become 0.
TEST_F(ScriptRunnerQueriesTest, DeadStaysAfterTheMonsterIsGone) {
  CPlacedObject* guardObject = w.Object("visg_guard");
  guardObject->m_flags |= CPlacedObject::kFlagClosed;
  // The monster leaves the map before it is deleted, and the fixture's pointer is cleared after,
  // so that neither refers to freed memory.
  w.large->RemoveMonster(w.guard);
  delete w.guard;
  w.guard = nullptr;
  EXPECT_EQ(ValueOf(kMonsterDead, "visg_guard"), 1);
  EXPECT_EQ(ValueOf(kMonsterAggressive, "visg_guard"), 0);
  EXPECT_EQ(ValueOf(kMonsterPoisoned, "visg_guard"), 0);
}

// Gives the guard all the tested states at once, then asks each row three times: with the guard as
// event monster, in an object event, and with no event. Only the first may give 1, and the two
// rows with a name that does not match give 0 even there.
TEST_F(ScriptRunnerQueriesTest, EventMonsterQueries) {
  w.guard->m_flags = CMonster::kFlagAggressive;
  w.large->AddEffect(w.guard->m_id, 4, 0, kPoison, 0, nullptr);
  w.large->AddEffect(w.guard->m_id, 1, 2, kParalysis, 0, nullptr);
  w.large->AddEffect(w.guard->m_id, 1, 2, kCurse, 0, nullptr);
  CDisease plague;
  plague.SetName("visg_plague");
  w.large->AddDisease(w.guard->m_id, &plague);
  // The base type is compared with this graphics name, the type with the type's own name;
  // "VISG_ORCSET" shows that letter case matters.
  w.orc->m_graphicsName = DuplicateText("visg_orcset");

  struct Case {
    int8_t kind;
    const char* text;
    int32_t duringEvent;
  };
  const Case cases[] = {
      {kMonsterThisAggressive, nullptr, 1}, {kMonsterThisPoisoned, nullptr, 1},
      {kMonsterThisParalyzed, nullptr, 1},  {kMonsterThisCursed, nullptr, 1},
      {kMonsterThisDiseased, nullptr, 1},   {kMonsterThisBaseType, "visg_orcset", 1},
      {kMonsterThisBaseType, "VISG_ORCSET", 0}, {kMonsterThisType, "visg_orc", 1},
      {kMonsterThisType, "visg_troll", 0},
  };
  for (const Case& c : cases) {
    OnGuardEvent();
    EXPECT_EQ(ValueOf(c.kind, c.text), c.duringEvent) << static_cast<int>(c.kind);
    // Outside a monster event every one is 0.
    w.Runner()->SetEventContext(kScriptEventUse, w.Object("visg_lever"), w.large, nullptr, w.lever, 5, 6, -1, 1,
                                kOutputGameView);
    EXPECT_EQ(ValueOf(c.kind, c.text), 0) << static_cast<int>(c.kind);
    w.Runner()->ResetEventContext(kOutputGameView);
    EXPECT_EQ(ValueOf(c.kind, c.text), 0) << static_cast<int>(c.kind);
  }
  // The poison query gives the total.
  OnGuardEvent();
  // The condition gave 1 for the same guard, but these queries return 4, the amount of the effect
  // added above, both for the event monster and by object name.
  EXPECT_EQ(w.Runner()->IsThisMonsterPoisoned(), 4);
  EXPECT_EQ(w.Runner()->IsMonsterPoisoned("visg_guard"), 4);
}

}  // namespace
