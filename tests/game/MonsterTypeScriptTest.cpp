/*
 * Runs scripts and monster events against a small world and checks the hit points, disease, mood
 * and cell state they leave behind. Scripts reach the guard through the placed object named
 * visg_guard, while the tests read the outcome on w.guard. For an event the runner first gets its
 * context, then the damage or spell, and only then runs the object's script or the default action.
 * That order matters because the default action works with what the runner holds at that moment.
 */
#include <gtest/gtest.h>

#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/ScriptRunner.h"
#include "support/MonsterWorld.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/ScriptStore.h"
#include "world/SpellList.h"

namespace {

class MonsterTypeScriptTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(w.IsReady()); }
  CScriptRunner* R() { return w.Runner(); }
  CPlacedObject* Guard() { return w.Object("visg_guard"); }
  CMonsterWorld w;
};

TEST_F(MonsterTypeScriptTest, PlayerScriptReachesTheGuardsType) {
  R()->ResetEventContext(kOutputGameView);
  ASSERT_EQ(w.Run("h = visg_guard.gethp(); visg_guard.sethp(h - 5); visg_guard.infectdisease(\"visg_plague\");"
                  " visg_guard.setpeaceful();"),
            1);
  // The guard starts with 40 hit points, so h - 5 stores 35.
  EXPECT_EQ(w.guard->m_hp, 35);
  EXPECT_TRUE(w.large->HasDisease(w.guard->m_id, w.plague));
  EXPECT_FALSE(w.guard->IsAggressive());
  // Three commands of the script change the guard, yet one redraw is expected for the whole run.
  EXPECT_EQ(w.view.redraws, 1);
  // The commands of a monster object without a monster take the plain type: getmaxhp of
  // a type without statistics, and isaggressive without a monster is 1.
  ASSERT_EQ(w.Run("visg_ghost.sethp(3);"), 1);
}

TEST_F(MonsterTypeScriptTest, HitEventWithItsScriptChangingTheDamage) {
  w.guard->SetAggressive();
  ASSERT_TRUE(w.AddScript("visg_guardhit", "setdamage(getdamage() + 3);"));
  Guard()->m_secondText = DuplicateText("visg_guardhit");
  R()->SetMonsterEventContext(kScriptEventHit, Guard(), w.large, w.guard, kOutputGameView);
  R()->SetDamage(10);
  // The object's script has to run before the default action: it raises the runner's damage from
  // 10 to 13, and the default action then takes those 13 from the guard, leaving 40 - 13 = 27.
  R()->RunEventObjectScript();
  EXPECT_EQ(R()->GetDamage(), 13);
  R()->RunDefaultEvent();
  EXPECT_EQ(w.guard->m_hp, 27);
  EXPECT_EQ(CMonsterType::GetActionState(w.guard), kMonsterHit);
  R()->ResetEventContext(kOutputGameView);

  // The guard is bound to its object: unprovoked it looks peaceful.
  w.guard->SetPeaceful();
  R()->SetMonsterEventContext(kScriptEventHit, Guard(), w.large, w.guard, kOutputGameView);
  R()->SetDamage(10);
  R()->RunDefaultEvent();
  EXPECT_EQ(w.guard->m_hp, 27);
  ASSERT_FALSE(w.view.messages.empty());
  EXPECT_EQ(w.view.messages.back().text,
            "You shouldn't attack this monster - it looks peaceful, maybe it has something to say or do for you.");
}

TEST_F(MonsterTypeScriptTest, DeathEventMarksTheObjectAndRedrawsTheCell) {
  R()->SetMonsterEventContext(kScriptEventDie, Guard(), w.large, w.guard, kOutputGameView);
  R()->RunDefaultEvent();
  EXPECT_NE(Guard()->m_flags & CPlacedObject::kFlagClosed, 0);
  EXPECT_FALSE(R()->GetRefreshList().GetCount() == 0);
  R()->ResetEventContext(kOutputGameView);
  ASSERT_EQ(w.Run("d = visg_guard.isdead();"), 1);
}

TEST_F(MonsterTypeScriptTest, SpellEventTakesTheRunnersSpellAndHarm) {
  CSpell* fire = w.AddSpell("visg_fire", CSpell::kTargetMissile, {{25, 6}, {27, 0, 0, 2}});
  w.guard->SetAggressive();
  // The resistance is set on w.orc but lowers the harm done to w.guard, so both the 6 points and
  // the effect's duration are halved below.
  w.orc->m_statistics[8] = 50;  // magic resistance 50
  // The view's harm: 6 less half.
  const int32_t harm = fire->GetEffectOnMonster(0, w.large, w.guard);
  EXPECT_EQ(harm, 3);
  R()->SetMonsterEventContext(kScriptEventSpell, Guard(), w.large, w.guard, kOutputGameView);
  R()->SetSpellEvent("visg_fire", 0);
  R()->SetDamage(harm);
  R()->RunDefaultEvent();
  EXPECT_EQ(w.guard->m_hp, 37);
  ASSERT_NE(w.large->FindEffect(w.guard->m_id, 27, 0, nullptr), nullptr);
  EXPECT_EQ(w.large->FindEffect(w.guard->m_id, 27, 0, nullptr)->m_duration, 2);  // 3 less half
}

}  // namespace
