/*
 * Runs script commands by number against a monster type and checks the result, the changed flag
 * and the effect on the monster, its object, its goods or the view. The fixture prepares one orc
 * bound to object 60 with its own inventory, and Run passes either both monster and object or
 * neither. This separates answers the type can give alone from those that need a monster. State
 * carries over within a test, so the commands depend on their order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "support/MonsterWorld.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/SpellList.h"

namespace {

class MonsterTypeCommandsTest : public testing::Test {
 protected:
  // The values differ from one another (7, 3, 12, 13, 25) so that a getter reading the wrong field
  // shows up in the table.
  void SetUp() override {
    ASSERT_TRUE(w.IsReady());
    w.orc->m_statistics[2] = 7;  // armour class
    w.orc->m_originByte = 3;     // level
    w.AddSpell("visg_bolt", CSpell::kTargetMissile, {{28, 5}});
    w.AddTypeEffect(w.orc, {0, 0, 0, 0, 0, 0, "visg_bolt", 2});
    monster = w.AddMonster(w.orc, 12, 13, 60);
    object = w.large->FindObjectInstance(60);
    // The state byte is read as a signed 8-bit number: 0xFE comes back from getstate as -2.
    object->m_stateByte = 0xFE;
    CInventory* goods = w.large->NewInventory();
    // The monster refers to its goods only by the inventory's id; an id of 0 means it has none.
    monster->m_containerId = goods->m_id;
    monster->m_hp = 25;
  }

  // The command's result, or "none" when it gives none.
  std::string Run(int32_t id, bool withMonster, const CScriptValue& a1, const CScriptValue& a2, int32_t* changed) {
    CScriptValue* result = nullptr;
    CScriptValue none;
    EXPECT_EQ(w.orc->ExecuteCommand(withMonster ? object : nullptr, w.large, withMonster ? monster : nullptr, 12, 13,
                                    id, a1, a2, none, &result, changed),
              0);
    std::unique_ptr<CScriptValue> owned(result);
    return result ? std::to_string(result->GetInt()) : "none";
  }

  CMonsterWorld w;
  CMonster* monster = nullptr;
  CPlacedObject* object = nullptr;
};

CScriptValue Int(int32_t n) {
  CScriptValue v;
  v.SetInt(n);
  return v;
}

CScriptValue Text(const char* text) {
  CScriptValue v;
  v.SetString(text);
  return v;
}

TEST_F(MonsterTypeCommandsTest, CommandTable) {
  struct Case {
    int32_t id;
    CScriptValue a1;
    CScriptValue a2;
    std::string with;     // result with the monster and its object
    std::string without;  // without either
  };
  // Without a monster the type still answers for its spells, maximum hit points, level and armour
  // class. What belongs to a single monster, such as position or current hit points, gives 0, even
  // though the cell is passed in.
  const Case cases[] = {
      {109, {}, {}, "1", "0"},                        // isvisible
      {115, {}, {}, "-2", "0"},                       // getstate
      {126, {}, {}, "0", "0"},                        // isdead
      {141, Text("visg_sword"), {}, "0", "0"},        // hasitem
      {156, Text("visg_bolt"), {}, "1", "1"},         // knowsspell
      {156, Text("visg_none"), {}, "0", "0"},
      {166, {}, {}, "12", "0"},                       // getposx
      {167, {}, {}, "13", "0"},                       // getposy
      {175, Text("visg_plague"), {}, "0", "0"},       // isdiseased
      {175, Text(""), {}, "0", "0"},
      {177, {}, {}, "25", "0"},                       // gethp
      {181, {}, {}, "40", "40"},                      // getmaxhp
      {194, {}, {}, "0", "0"},                        // isundead
      {210, {}, {}, "3", "3"},                        // getlevel
      {213, {}, {}, "7", "7"},                        // getac
      {214, {}, {}, "1", "1"},                        // isaggressive (hostile by default)
      {239, {}, {}, "0", "0"},                        // isparalyzed
      {240, {}, {}, "0", "0"},                        // ispoisoned
      {241, {}, {}, "0", "0"},                        // iscursed
      {110, {}, {}, "none", "none"},                  // setvisible
      {100, {}, {}, "none", "none"},                  // not a monster command
      {242, {}, {}, "none", "none"},
  };
  for (const Case& c : cases) {
    int32_t changed = -1;
    EXPECT_EQ(Run(c.id, true, c.a1, c.a2, &changed), c.with) << c.id;
    EXPECT_EQ(Run(c.id, false, c.a1, c.a2, &changed), c.without) << c.id;
  }
  // With both flags cleared the monster itself answers 0, but the call without a monster still
  // gives 1: that answer does not follow the type's flags.
  w.orc->m_flags = 0;
  monster->m_flags = 0;
  int32_t changed = 0;
  EXPECT_EQ(Run(214, true, {}, {}, &changed), "0");
  EXPECT_EQ(Run(214, false, {}, {}, &changed), "1");
}

// The redraw count is never reset here, so each expected number includes the commands before it.
TEST_F(MonsterTypeCommandsTest, ChangingCommands) {
  int32_t changed = 0;
  // Hidden first, so that setvisible has something to change.
  object->m_flags &= ~CPlacedObject::kFlagActive;
  Run(110, true, {}, {}, &changed);  // setvisible
  EXPECT_EQ(changed, 1);
  EXPECT_NE(object->m_flags & CPlacedObject::kFlagActive, 0);
  EXPECT_EQ(w.view.redraws, 1);
  Run(110, true, {}, {}, &changed);  // already visible: no redraw
  EXPECT_EQ(w.view.redraws, 1);
  Run(111, true, {}, {}, &changed);  // sethidden
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(object->m_flags & CPlacedObject::kFlagActive, 0);
  // Only the low byte fits the state, so 0x1234 is kept as 0x34. The changed flag was 1 from the
  // command before and must be back at 0, so each command sets it anew.
  Run(116, true, Int(0x1234), {}, &changed);  // setstate
  EXPECT_EQ(object->m_stateByte, 0x34);
  EXPECT_EQ(changed, 0);

  // Hit points stay within 0 and the maximum: 99 is stored as 40, and 40 - 45 ends at 0 instead of
  // -5.
  Run(178, true, Int(99), {}, &changed);  // sethp: held to the maximum
  EXPECT_EQ(monster->m_hp, 40);
  Run(179, true, Int(-45), {}, &changed);  // addhp
  EXPECT_EQ(monster->m_hp, 0);
  Run(180, true, {}, {}, &changed);  // setfullhp
  EXPECT_EQ(monster->m_hp, 40);

  Run(216, true, {}, {}, &changed);  // setpeaceful
  EXPECT_FALSE(monster->IsAggressive());
  Run(215, true, {}, {}, &changed);  // setaggressive
  EXPECT_TRUE(monster->IsAggressive());
  EXPECT_EQ(w.view.redraws, 3);

  Run(173, true, Text("visg_plague"), {}, &changed);  // infectdisease
  EXPECT_EQ(Run(175, true, Text("visg_plague"), {}, &changed), "1");
  Run(174, true, Text("visg_plague"), {}, &changed);  // curedisease
  EXPECT_EQ(Run(175, true, Text("visg_plague"), {}, &changed), "0");

  // Effects 28, 26 and 27 are what commands 239, 240 and 241 look for, in that order. The poison
  // has a duration of 0 and must count all the same.
  w.large->AddEffect(monster->m_id, 0, 5, 28, 0, nullptr);
  w.large->AddEffect(monster->m_id, 4, 0, 26, 0, nullptr);
  w.large->AddEffect(monster->m_id, 0, 5, 27, 0, nullptr);
  for (int32_t id : {239, 240, 241}) EXPECT_EQ(Run(id, true, {}, {}, &changed), "1") << id;

  // These three are only handed to the view, which records them in order. The name of a side is
  // turned into its number first, so East arrives as 3.
  Run(162, true, Text("visg_lever"), {}, &changed);
  Run(164, true, Text("East"), {}, &changed);
  Run(165, true, Int(4), Int(5), &changed);
  ASSERT_EQ(w.view.monsterCalls.size(), 3u);
  EXPECT_EQ(w.view.monsterCalls[0].what, "move visg_lever");
  EXPECT_EQ(w.view.monsterCalls[1].what, "turn");
  EXPECT_EQ(w.view.monsterCalls[1].a, 3);
  EXPECT_EQ(w.view.monsterCalls[2].a, 4);
  EXPECT_EQ(w.view.monsterCalls[2].b, 5);
}

// Finding and receiving both add to the monster's goods: 2 + 1 = 3, and removing 2 leaves 1. A
// count of -1 must be ignored, not turned into an addition.
TEST_F(MonsterTypeCommandsTest, ItemCommandsUseTheMonstersContainer) {
  int32_t changed = 0;
  Run(138, true, Text("visg_sword"), Int(2), &changed);  // finditem
  Run(139, true, Text("visg_sword"), Int(1), &changed);  // receiveitem
  EXPECT_EQ(Run(141, true, Text("visg_sword"), {}, &changed), "3");
  Run(140, true, Text("visg_sword"), Int(2), &changed);  // removeitem
  EXPECT_EQ(Run(141, true, Text("visg_sword"), {}, &changed), "1");
  Run(140, true, Text("visg_sword"), Int(-1), &changed);  // none below 1
  EXPECT_EQ(Run(141, true, Text("visg_sword"), {}, &changed), "1");
  // A monster without goods changes nothing.
  CInventory* goods = w.large->FindInventory(monster->m_containerId);
  // With the container id at 0 the old inventory still exists on the map but can no longer be
  // reached through the monster. Its count stays at 1, so the 4 swords did not end up there.
  monster->m_containerId = 0;
  Run(139, true, Text("visg_sword"), Int(4), &changed);
  EXPECT_EQ(Run(141, true, Text("visg_sword"), {}, &changed), "0");
  EXPECT_EQ(goods->GetCount(), 1);
}

}  // namespace
