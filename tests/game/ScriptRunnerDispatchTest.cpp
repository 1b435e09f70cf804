/*
 * Checks how the runner finds the target of a script command and what it keeps around the call:
 * the event context, the queue of cells to redraw and the default objects used when a target has
 * no instance or monster. A test sets an event context, runs a script or calls the runner
 * directly, and then looks at object flags, the refresh queue, the return code and the runner's
 * own fields. "(this)" resolves through the context, "player" is a fixed name, and other names are
 * looked up among the placed objects. The later tests cover lifetime: nested events, unloaded
 * worlds, removed monsters, and start-up and teardown of the game.
 */
#include "game/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptValue.h"
#include "platform/Registry.h"
#include "support/ScriptWorld.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/NpcList.h"
#include "world/World.h"

namespace {

constexpr int32_t kUse = kScriptEventUse;

// SetUp sets no event context here, so a test that depends on one has to set it first.
class ScriptRunnerDispatchTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(w.IsReady()); }

  CScriptRunner* R() { return w.Runner(); }
  CPlacedObject* O(const char* name) { return w.Object(name); }
  // A use event on a placed object of the large map with its grid definition.
  void UseOn(const char* name, CMapObject* instance, int32_t x, int32_t y, int32_t side = -1) {
    // Position and side are handed over as given and need not agree with the grid; one test uses
    // this to tell the event's cell from the object's own.
    R()->SetEventContext(kUse, O(name), w.large, nullptr, instance, x, y, side, 1, kOutputGameView);
  }
  // Copies the records, so a list taken earlier stays valid after ClearRefreshList. A record reads
  // map, layer, x, y, side, whereas QueueRefresh takes map, x, y, side, layer.
  std::vector<CRefreshRecord> Queue() {
    std::vector<CRefreshRecord> records;
    for (int32_t i = 0; i < R()->GetRefreshList().GetCount(); ++i) records.push_back(*R()->GetRefreshList().GetAt(i));
    return records;
  }
  // Scans all messages gathered so far, so a test that runs several scripts must clear them
  // between runs.
  bool ScriptErrorShown() const {
    for (const CFakeGameView::Message& m : w.view.messages) {
      if (m.text == "Script error!") return true;
    }
    return false;
  }

  CScriptWorld w;
};

TEST_F(ScriptRunnerDispatchTest, ThisAndPlayerMatchInAnyLetterCase) {
  struct Case {
    const char* script;
    uint8_t leverFlags;  // after the run
  };
  // The player rows expect 0 because their command must not touch the event's lever.
  const Case cases[] = {
      {"'(this)'.setoff();", CPlacedObject::kFlagClosed},
      {"'(THIS)'.setoff();", CPlacedObject::kFlagClosed},
      {"'(ThIs)'.setoff();", CPlacedObject::kFlagClosed},
      {"player.addxp(5);", 0},
      {"PLAYER.addxp(5);", 0},
      {"Player.addxp(5);", 0},
  };
  for (const Case& c : cases) {
    CPlacedObject* lever = O("visg_lever");
    // Puts the lever back to open before each row; otherwise the closed flag left by an earlier
    // row would hide a setoff that did nothing.
    lever->m_flags = CPlacedObject::kFlagMapObject | CPlacedObject::kFlagActive;
    UseOn("visg_lever", w.lever, 5, 6);
    EXPECT_EQ(w.Run(c.script), 1) << c.script;
    EXPECT_EQ(lever->m_flags & CPlacedObject::kFlagClosed, c.leverFlags) << c.script;
  }
  // A name no placed object has is no target.
  EXPECT_EQ(w.Run("players.addxp(5);"), 0);
  // "players" begins with "player" but is not taken for it: the whole name has to match.
  EXPECT_EQ(w.LastCode(), kScriptNotAnObject);
}

TEST_F(ScriptRunnerDispatchTest, NamedMapObjectsRunInTheirOwnMapAndQueueItsCell) {
  // There is no event here, so map and cell can come only from the named objects themselves.
  R()->ResetEventContext(kOutputGameView);
  ASSERT_EQ(w.Run("visg_sign.setoff(); visg_lever.setoff();"), 1);
  EXPECT_TRUE(O("visg_sign")->m_flags & CPlacedObject::kFlagClosed);
  EXPECT_TRUE(O("visg_lever")->m_flags & CPlacedObject::kFlagClosed);
  // One record per command, in script order, each with the map its object stands on.
  std::vector<CRefreshRecord> expected = {{w.small, 1, 10, 11, -1}, {w.large, 1, 5, 6, -1}};
  EXPECT_EQ(Queue(), expected);

  // Commands that change nothing the cell shows queue nothing.
  R()->ClearRefreshList();
  ASSERT_EQ(w.Run("visg_sign.setstate(4); x = visg_sign.getstate();"), 1);
  EXPECT_EQ(O("visg_sign")->m_stateByte, 4);
  EXPECT_TRUE(Queue().empty());
}

TEST_F(ScriptRunnerDispatchTest, WallVisibilityQueuesEveryFaceOnce) {
  R()->ResetEventContext(kOutputGameView);
  ASSERT_EQ(w.Run("visg_block.sethidden();"), 1);
  EXPECT_FALSE(O("visg_block")->m_flags & CPlacedObject::kFlagActive);
  // Showing or hiding a wall changes how it looks from all around, so side -1 and the four sides 0
  // to 3 are queued.
  std::vector<CRefreshRecord> five = {{w.large, 1, 8, 6, -1},
                                      {w.large, 1, 8, 6, 0},
                                      {w.large, 1, 8, 6, 1},
                                      {w.large, 1, 8, 6, 2},
                                      {w.large, 1, 8, 6, 3}};
  EXPECT_EQ(Queue(), five);
  ASSERT_EQ(w.Run("visg_block.setvisible(); visg_block.setvisible();"), 1);
  // The queue was not cleared, and two more commands on the same wall have asked for the same five
  // cells; records already present are not added again.
  EXPECT_EQ(Queue(), five);

  // Another kind queues only the side it reports.
  R()->ClearRefreshList();
  ASSERT_EQ(w.Run("visg_lever.setvisible();"), 1);
  EXPECT_EQ(Queue(), (std::vector<CRefreshRecord>{{w.large, 1, 5, 6, -1}}));
}

TEST_F(ScriptRunnerDispatchTest, NamedObjectOutsideTheGridRunsOnTheDefaultMapObject) {
  R()->ResetEventContext(kOutputGameView);
  ASSERT_EQ(w.Run("visg_crate.setoff();"), 1);
  EXPECT_TRUE(O("visg_crate")->m_flags & CPlacedObject::kFlagClosed);
  // The view does not show it: the cell it gives is the view's default.
  EXPECT_EQ(Queue(), (std::vector<CRefreshRecord>{{w.large, 1, 0, 0, -1}}));
  // The command found no map object for the crate, so the runner made its default one, of kind 0,
  // and ran the command on that. The flag still changed on the crate's own placed object.
  ASSERT_NE(R()->m_defaultMapObject, nullptr);
  EXPECT_EQ(R()->m_defaultMapObject->m_kind, 0);
}

TEST_F(ScriptRunnerDispatchTest, MonsterCommandWithoutMonsterMakesTheDefaultTypeOnce) {
  struct Case {
    bool graphics;  // the catalogue has the set "bres_cyclops"
    const char* graphicsName;
  };
  // Each case needs a world of its own, because a runner keeps its default monster type once it
  // has made it.
  for (const Case& c : {Case{false, nullptr}, Case{true, "bres_cyclops"}}) {
    CScriptWorld world;
    ASSERT_TRUE(world.IsReady());
    if (c.graphics) {
      CMonsterGraphics* cyclops = new CMonsterGraphics;
      cyclops->SetName("bres_cyclops");
      // Graphics statistics are in hundredths of the type's values: 4500 here becomes 45 below.
      cyclops->m_statistics[3] = 4500;
      ASSERT_TRUE(world.Game()->m_monsterCatalogue.AddGraphics(cyclops));
    }
    CScriptRunner* runner = world.Runner();
    runner->ResetEventContext(kOutputGameView);
    // The type is made on demand, by the first monster command whose object has no monster.
    EXPECT_EQ(runner->m_defaultMonsterType, nullptr);
    ASSERT_EQ(world.Run("visg_ghost.setaggressive();"), 1);
    CMonsterType* made = runner->m_defaultMonsterType;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_game, world.Game());
    ASSERT_EQ(world.Run("visg_ghost.setpeaceful(); visg_ghost.isdead();"), 1);
    // The same pointer after two more commands shows that the type is reused and not made anew
    // each time.
    EXPECT_EQ(runner->m_defaultMonsterType, made);
    if (c.graphicsName) {
      EXPECT_STREQ(made->m_graphicsName, c.graphicsName);
      EXPECT_EQ(made->m_statistics[3], 45);
    } else {
      // No set: the constructor's values stay.
      EXPECT_EQ(made->m_graphicsName, nullptr);
      EXPECT_EQ(made->m_statistics[3], 0);
      EXPECT_EQ(made->m_originByte, 0);
    }
  }
}

TEST_F(ScriptRunnerDispatchTest, MonsterCommandOnALinkedMonsterUsesItsType) {
  R()->ResetEventContext(kOutputGameView);
  ASSERT_EQ(w.Run("visg_guard.setaggressive();"), 1);
  // The guard has a monster and so a type of its own; the default must not be made as a side
  // effect.
  EXPECT_EQ(R()->m_defaultMonsterType, nullptr);
}

TEST_F(ScriptRunnerDispatchTest, GlobalCommandNeverLooksTheObjectUp) {
  R()->ResetEventContext(kOutputGameView);
  // No object has this name, and none is the event's: a global command still runs.
  EXPECT_EQ(w.Run("visg_nobody.getglobal(\"visg_count\"); '(this)'.message(\"hi\");"), 1);
  // If the targets were looked up, both commands would stop the script with kScriptNotAnObject,
  // since neither name leads to an object here.
  EXPECT_EQ(w.LastCode(), kScriptOk);
  EXPECT_FALSE(ScriptErrorShown());
}

TEST_F(ScriptRunnerDispatchTest, ThisWithoutWhatTheCommandNeedsEndsTheScript) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"map object without instance", "'(this)'.seton(); x = 1;"},
      {"monster object without monster", "'(this)'.setaggressive(); x = 1;"},
      {"no event object", "'(this)'.seton(); x = 1;"},
  };
  for (const Case& c : cases) {
    w.view.messages.clear();
    std::string name = c.name;
    // The name doubles as the switch for the setup: a row whose text matches neither comparison
    // falls through to the reset context. Change the texts in both places together.
    if (name == "map object without instance") {
      // The event has its object but no map object instance, and that alone ends the script.
      // Unlike a named object, "(this)" is not given the default map object.
      R()->SetEventContext(kUse, O("visg_lever"), w.large, nullptr, nullptr, 5, 6, -1, 1, kOutputGameView);
    } else if (name == "monster object without monster") {
      // Likewise for the monster: a named object without one gets the default type, while "(this)"
      // ends the script.
      R()->SetMonsterEventContext(kUse, O("visg_guard"), w.large, nullptr, kOutputGameView);
    } else {
      R()->ResetEventContext(kOutputGameView);
    }
    EXPECT_EQ(w.Run(c.script), 0) << c.name;
    EXPECT_EQ(w.LastCode(), kScriptNotAnObject) << c.name;
    EXPECT_TRUE(ScriptErrorShown()) << c.name;
  }
}

TEST_F(ScriptRunnerDispatchTest, OnlyIdsOfTheTableAreCommands) {
  CScriptValue none;
  CScriptValue* result = nullptr;
  // Gives "(this)" a complete target, so the failures below come from the ids and not from the
  // object.
  UseOn("visg_lever", w.lever, 5, 6);
  for (int32_t id : {0, 99, 255, 256, -1}) {
    EXPECT_EQ(R()->ExecuteCommand("(this)", id, none, none, none, &result), kScriptNotAnObject) << id;
    EXPECT_EQ(result, nullptr);
  }
  // The same call with an id from the table succeeds on the same target.
  EXPECT_EQ(R()->ExecuteCommand("(this)", 113, none, none, none, &result), 0);
}

TEST_F(ScriptRunnerDispatchTest, TargetsWithoutAKindIgnoreTheCommand) {
  // The door of the map world is neither map object, monster nor player.
  CPlacedObject* door = O("visg_door");
  uint8_t flags = door->m_flags;
  R()->ResetEventContext(kOutputGameView);
  // The names are found, so the script goes on and returns 1, but the commands have no effect.
  EXPECT_EQ(w.Run("visg_door.seton(); visg_door.sethidden();"), 1);
  EXPECT_EQ(door->m_flags, flags);
  EXPECT_TRUE(Queue().empty());
}

TEST_F(ScriptRunnerDispatchTest, ResolvesPositionsOfEachKind) {
  struct Case {
    const char* name;
    CMap* map;
    int32_t x, y, side, layer;
  };
  // The lever stands at 5, 6, but the event says 21, 22 and side 3, so the "(this)" row shows that
  // the event's values win over the grid.
  UseOn("visg_lever", w.lever, 21, 22, 3);
  const Case cases[] = {
      {"(this)", w.large, 21, 22, 3, 1},
      {"visg_keeper", w.large, 5, 7, 1, 1},
      {"visg_sign", w.small, 10, 11, -1, 1},
      {"visg_guard", w.large, 7, 6, -1, 1},  // its monster's cell
      {"visg_ghost", w.large, 0, 0, -1, 1},  // no monster
      {"player", nullptr, 0, 0, -1, 1},
  };
  for (const Case& c : cases) {
    // The outputs start with values no row expects, so each of them has to be written, even the
    // null map of the player. The pointer is compared but never followed.
    CMap* map = reinterpret_cast<CMap*>(1);
    int32_t x = 99, y = 99, side = 99, layer = 99;
    EXPECT_NE(R()->ResolveTarget(c.name, &map, &x, &y, &side, &layer), nullptr) << c.name;
    EXPECT_EQ(map, c.map) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
    EXPECT_EQ(side, c.side) << c.name;
    EXPECT_EQ(layer, c.layer) << c.name;
  }
  CMap* map;
  int32_t x, y, side, layer;
  EXPECT_EQ(R()->ResolveTarget("visg_nobody", &map, &x, &y, &side, &layer), nullptr);
  // A null name is allowed and gives no target, like an unknown one.
  EXPECT_EQ(R()->ResolveTarget(nullptr, &map, &x, &y, &side, &layer), nullptr);
}

TEST_F(ScriptRunnerDispatchTest, MonsterOnASurfaceMapSitsSevenCellsIn) {
  CMonster* wolf = w.small->CreateMonster(w.orc, 2, 3);
  ASSERT_NE(wolf, nullptr);
  CPlacedObject* object = new CPlacedObject;
  object->SetName("visg_wolf");
  object->m_id = 9;
  object->m_flags = CPlacedObject::kFlagMonster;
  ASSERT_GE(w.small->m_placedObjects.Add(object), 0);
  // Object and monster are linked by number: the monster's bound id must equal the object's m_id
  // on the same map.
  wolf->m_boundInstanceId = 9;
  CMap* map;
  int32_t x, y, side, layer;
  ASSERT_EQ(R()->ResolveTarget("visg_wolf", &map, &x, &y, &side, &layer), object);
  EXPECT_EQ(map, w.small);
  // The monster was made at 2, 3, and seven is added to each coordinate: 9, 10. Positions on the
  // large map get no such shift, as the guard at 7, 6 shows.
  EXPECT_EQ(x, 9);
  EXPECT_EQ(y, 10);

  CMapCell cell;
  // Registered at the shifted position, so the event setter finds the cell only if it adds the
  // seven before asking the view.
  w.view.grid.push_back({9, 10, &cell});
  R()->SetMonsterEventContext(kUse, object, w.small, wolf, kOutputTalk);
  EXPECT_EQ(R()->m_x, 9);
  EXPECT_EQ(R()->m_y, 10);
  EXPECT_EQ(R()->m_cell, &cell);
  EXPECT_EQ(R()->m_side, -1);
  EXPECT_EQ(R()->m_layer, 1);
  EXPECT_EQ(R()->m_outputMode, kOutputTalk);
}

TEST_F(ScriptRunnerDispatchTest, EventSettersFillTheContext) {
  CScriptRunner* r = R();
  CNpc* keeper = w.Game()->m_npcList.FindNpc("Keeper");
  ASSERT_NE(keeper, nullptr);

  // An NPC object's event names its character by the object's first text.
  r->SetAnswer(1);
  r->SetEventContext(kUse, O("visg_keeper"), w.large, nullptr, w.keeperObject, 5, 7, 1, 2, kOutputStory);
  EXPECT_EQ(r->m_npc, keeper);
  // A new event drops the answer given in the previous one.
  EXPECT_EQ(r->m_answer, 0);
  EXPECT_EQ(r->m_layer, 2);
  EXPECT_EQ(r->m_outputMode, kOutputStory);
  // The same object with another kind of instance has no character.
  r->SetEventContext(kUse, O("visg_keeper"), w.large, nullptr, w.lever, 5, 7, 1, 2, kOutputStory);
  // The character is looked up only when the instance is the NPC kind; the name of the placed
  // object is not enough.
  EXPECT_EQ(r->m_npc, nullptr);

  // Set first so that the check for 0 below proves that the item setter clears it.
  r->SetDamage(30);
  r->SetItemEventContext(kScriptEventItemChange, w.small, keeper, kOutputTalk);
  EXPECT_EQ(r->m_eventKind, kScriptEventItemChange);
  EXPECT_EQ(r->m_eventObject, nullptr);
  EXPECT_EQ(r->m_instance, nullptr);
  EXPECT_EQ(r->m_map, w.small);
  EXPECT_EQ(r->m_npc, keeper);
  // An item event has no cell, and -1 marks position, side and layer as absent.
  EXPECT_EQ(r->m_x, -1);
  EXPECT_EQ(r->m_y, -1);
  EXPECT_EQ(r->m_side, -1);
  EXPECT_EQ(r->m_layer, -1);
  EXPECT_EQ(r->GetDamage(), 0);

  r->SetNpcEventContext(kScriptEventHit, O("visg_guard"), w.large, w.guard, kOutputTalk, keeper);
  EXPECT_EQ(r->m_monster, w.guard);
  EXPECT_EQ(r->m_npc, keeper);
  // The caller passes no position; 7, 6 is read from the monster.
  EXPECT_EQ(r->m_x, 7);
  EXPECT_EQ(r->m_y, 6);

  r->SetDamage(12);
  r->ResetEventContext(kOutputNone);
  // After a reset, no pointer and no number of the previous event may remain.
  EXPECT_EQ(r->m_eventKind, 0);
  EXPECT_EQ(r->m_monster, nullptr);
  EXPECT_EQ(r->m_npc, nullptr);
  EXPECT_EQ(r->m_map, nullptr);
  EXPECT_EQ(r->m_x, -1);
  EXPECT_EQ(r->GetDamage(), 0);
  EXPECT_EQ(r->m_outputMode, kOutputNone);
}

TEST_F(ScriptRunnerDispatchTest, SpellAndWeaponTestsNeedTheirEvent) {
  CItemType axe;
  axe.SetName("visg_axe");
  CItemInstance held;
  held.m_type = &axe;
  struct Case {
    int32_t kind;
    const char* name;
    bool spell;
    bool weapon;
  };
  // Spell and weapon are both set in each row, so the kind of event decides which of the two tests
  // may answer. An empty name asks for an empty hand, and the null second weapon satisfies it.
  const Case cases[] = {
      {kScriptEventSpell, "visg_fire", true, false},
      {kScriptEventSpell, "VISG_FIRE", false, false},  // exact names only
      {kScriptEventSpell, "visg_axe", false, false},
      {kScriptEventHit, "visg_axe", false, true},
      {kScriptEventHit, "visg_fire", false, false},
      {kScriptEventHit, "", false, true},  // the second hand is empty
      {kScriptEventUse, "visg_axe", false, false},
  };
  for (const Case& c : cases) {
    R()->SetEventContext(c.kind, O("visg_lever"), w.large, nullptr, w.lever, 5, 6, -1, 1, kOutputGameView);
    R()->SetSpellEvent("visg_fire", 40);
    R()->SetWeaponEvent(&held, nullptr);
    EXPECT_EQ(R()->IsSpell(c.name), c.spell) << c.kind << " " << c.name;
    EXPECT_EQ(R()->IsWeapon(c.name), c.weapon) << c.kind << " " << c.name;
  }
  // The last row left a use event in place, so reading the weapons does not depend on the kind of
  // event. Indexes other than 0 and 1 give null.
  EXPECT_EQ(R()->GetWeaponInstance(0), &held);
  EXPECT_EQ(R()->GetWeaponInstance(1), nullptr);
  EXPECT_EQ(R()->GetWeaponInstance(2), nullptr);
  EXPECT_EQ(R()->GetWeaponInstance(-1), nullptr);
  // The map objects read the spell of the event through the services.
  CScriptRunnerServices* services = w.Game()->GetRunnerServices();
  EXPECT_STREQ(services->GetSpellName(), "visg_fire");
  EXPECT_EQ(services->GetSpellLevel(), 40);
}

TEST_F(ScriptRunnerDispatchTest, HeadPictureOfTheConversationPartner) {
  CMonsterGraphics* orcGraphics = new CMonsterGraphics;
  orcGraphics->SetName("visg_orcset");
  ASSERT_TRUE(w.Game()->m_monsterCatalogue.AddGraphics(orcGraphics));

  UseOn("visg_keeper", w.keeperObject, 5, 7);
  EXPECT_STREQ(R()->GetHeadPictureName(), "visg_keeperhead");
  UseOn("visg_lever", w.lever, 5, 6);
  // An event whose object is no conversation partner gets the general head picture.
  EXPECT_STREQ(R()->GetHeadPictureName(), "bres_headunknown");
  R()->SetMonsterEventContext(kUse, O("visg_guard"), w.large, w.guard, kOutputTalk);
  // The orc's type names no graphics set the catalogue has.
  EXPECT_EQ(R()->GetHeadPictureName(), nullptr);
  R()->ResetEventContext(kOutputTalk);
  EXPECT_STREQ(R()->GetHeadPictureName(), "bres_headunknown");
}

TEST_F(ScriptRunnerDispatchTest, RefreshQueueKeepsEachRecordOnce) {
  R()->QueueRefresh(w.large, 1, 2, 3, 1);
  R()->QueueRefresh(w.large, 1, 2, 3, 1);
  R()->QueueRefresh(w.large, 1, 2, 3, 2);
  R()->QueueRefresh(w.small, 1, 2, 3, 1);
  for (int32_t side = -1; side < 4; ++side) R()->QueueRefresh(w.large, 4, 4, side, 1);
  // The repeated call adds nothing. A different layer and a different map each count as new, which
  // makes 3 records, and the five sides -1 to 3 bring the total to 8.
  EXPECT_EQ(R()->GetRefreshList().GetCount(), 8);
  EXPECT_EQ(R()->GetRefreshList().GetCapacity(), 8);
  R()->ClearRefreshList();
  EXPECT_EQ(R()->GetRefreshList().GetCount(), 0);
  // Clearing gives up the grown array as well and leaves room for kRefreshStep records.
  EXPECT_EQ(R()->GetRefreshList().GetCapacity(), CScriptRunner::kRefreshStep);
}

TEST_F(ScriptRunnerDispatchTest, EventObjectScriptRunsAgainAndAppliesItsChanges) {
  ASSERT_TRUE(w.AddScript("visg_leverscript", "'(this)'.setoff();"));
  CPlacedObject* lever = O("visg_lever");
  // The object's second text names the script to run for its events.
  lever->m_secondText = DuplicateText("visg_leverscript");
  UseOn("visg_lever", w.lever, 5, 6);
  R()->RunEventObjectScript();
  EXPECT_TRUE(lever->m_flags & CPlacedObject::kFlagClosed);
  // The cell change is applied once, after the script has finished.
  EXPECT_EQ(w.view.cellChanges, 1);

  // Without a script name nothing runs and nothing is applied.
  UseOn("visg_block", w.wall, 8, 6);
  R()->RunEventObjectScript();
  R()->ResetEventContext(kOutputGameView);
  R()->RunEventObjectScript();
  // The count is still the 1 from the lever, after an object without a script name and a context
  // without an object.
  EXPECT_EQ(w.view.cellChanges, 1);
}

TEST_F(ScriptRunnerDispatchTest, DefaultEventGoesToTheInstanceOrTheMonsterType) {
  // A lever toggles on use and reports the change.
  CPlacedObject* lever = O("visg_lever");
  uint8_t before = lever->m_flags & CPlacedObject::kFlagClosed;
  UseOn("visg_lever", w.lever, 5, 6, 2);
  R()->RunDefaultEvent();
  // A toggle is checked against the earlier flag, so the test holds whichever way the lever
  // starts.
  EXPECT_NE(lever->m_flags & CPlacedObject::kFlagClosed, before);
  // The side comes from the event, 2 here, and not from the lever, which reports -1 when a script
  // names it.
  EXPECT_EQ(Queue(), (std::vector<CRefreshRecord>{{w.large, 1, 5, 6, 2}}));

  // Without an instance, a monster or an object nothing happens.
  R()->ClearRefreshList();
  R()->SetEventContext(kUse, lever, w.large, nullptr, nullptr, 5, 6, -1, 1, kOutputGameView);
  R()->RunDefaultEvent();
  R()->SetMonsterEventContext(kUse, O("visg_ghost"), w.large, nullptr, kOutputGameView);
  R()->RunDefaultEvent();
  // This context does have its monster; the type's default for a use event queues no cell.
  R()->SetMonsterEventContext(kUse, O("visg_guard"), w.large, w.guard, kOutputGameView);
  R()->RunDefaultEvent();
  R()->ResetEventContext(kOutputGameView);
  R()->RunDefaultEvent();
  EXPECT_TRUE(Queue().empty());

  // An NPC object's default use opens the talk.
  UseOn("visg_keeper", w.keeperObject, 5, 7);
  R()->RunDefaultEvent();
  ASSERT_EQ(w.view.talks.size(), 1u);
  EXPECT_EQ(w.view.talks[0].object, O("visg_keeper"));
}

TEST_F(ScriptRunnerDispatchTest, EventFiredInsideACommandGivesTheScriptItsContextBack) {
  // While the outer script names the lever, the view fires an item event and runs a
  // script of its own, as a talk opened from a script would.
  w.view.onGridLookup = [this] {
    // The hook switches itself off first so that it fires for one lookup only.
    w.view.onGridLookup = nullptr;
    R()->SetItemEventContext(kScriptEventItemChange, w.small, nullptr, kOutputStory);
    // Differs from the outer answer 1, so a context that was not restored would show in the last
    // checks.
    R()->SetAnswer(2);
    EXPECT_EQ(w.Run("x = 1;"), 1);
  };
  R()->SetEventContext(kUse, O("visg_keeper"), w.large, nullptr, w.keeperObject, 5, 7, 1, 1, kOutputGameView);
  R()->SetAnswer(1);
  // The second command needs the outer event's instance.
  ASSERT_EQ(w.Run("visg_lever.setoff(); '(this)'.setoff();"), 1);
  // The nested item event changed kind, object, instance, output mode and answer; all five must be
  // back once the first command returns.
  EXPECT_EQ(R()->m_eventKind, kUse);
  EXPECT_EQ(R()->m_eventObject, O("visg_keeper"));
  EXPECT_EQ(R()->m_instance, w.keeperObject);
  EXPECT_EQ(R()->m_outputMode, kOutputGameView);
  EXPECT_EQ(R()->GetAnswer(), 1);
  // The second command closed the keeper, which works only with the outer event's instance
  // restored.
  EXPECT_TRUE(O("visg_keeper")->m_flags & CPlacedObject::kFlagClosed);
}

TEST_F(ScriptRunnerDispatchTest, UnloadedWorldsLeaveNothingBehind) {
  R()->SetMonsterEventContext(kUse, O("visg_guard"), w.large, w.guard, kOutputGameView);
  R()->QueueRefresh(w.large, 1, 1, -1, 1);
  // The context and the queue point at maps, objects and monsters that go away with the worlds, so
  // the runner must let go of them at this moment.
  w.Game()->UnloadWorlds();
  EXPECT_EQ(R()->m_eventObject, nullptr);
  EXPECT_EQ(R()->m_monster, nullptr);
  EXPECT_EQ(R()->m_map, nullptr);
  EXPECT_EQ(R()->GetRefreshList().GetCount(), 0);
  // The queries still answer with their defaults when no event is left: the general head picture
  // and 0.
  EXPECT_STREQ(R()->GetHeadPictureName(), "bres_headunknown");
  EXPECT_EQ(R()->IsThisMonsterType("visg_orc"), 0);
  EXPECT_EQ(R()->GetThisObjectState(), 0);
  CScriptValue none;
  CScriptValue* result = nullptr;
  EXPECT_EQ(R()->ExecuteCommand("(this)", 215, none, none, none, &result), kScriptNotAnObject);
}

TEST_F(ScriptRunnerDispatchTest, RemovedEventMonsterIsForgotten) {
  CPlacedObject* guardObject = O("visg_guard");
  R()->SetMonsterEventContext(kUse, guardObject, w.large, w.guard, kOutputGameView);
  // A command of the script removes the event's own monster.
  w.view.onGridLookup = [this] {
    w.view.onGridLookup = nullptr;
    // RemoveMonster takes the monster off the map without deleting it, so the delete is up to the
    // caller. The runner has to drop its pointer during this step, while the event is still
    // running.
    w.large->RemoveMonster(w.guard);
    delete w.guard;
    w.guard = nullptr;
  };
  EXPECT_EQ(w.Run("visg_lever.setoff(); '(this)'.setaggressive();"), 0);
  // The first command worked, since its target is the lever. The second finds the event's monster
  // gone and ends the script instead of using the deleted one.
  EXPECT_EQ(w.LastCode(), kScriptNotAnObject);
  EXPECT_EQ(R()->m_monster, nullptr);
  EXPECT_EQ(R()->IsThisMonsterAggressive(), 0);
}

TEST_F(ScriptRunnerDispatchTest, ConditionsMapObjectsAndThePlayerReachTheRunner) {
  CGame* g = w.Game();
  // The runner is reached through two interfaces, IScriptHost and CScriptRunnerServices. The casts
  // convert it to the interface each holder stores before the pointers are compared.
  EXPECT_EQ(g->GetRunnerServices(), static_cast<CScriptRunnerServices*>(R()));
  EXPECT_EQ(g->m_scriptStore.m_interpreter, static_cast<IScriptInterpreter*>(g->m_scriptInterpreter));
  EXPECT_EQ(g->m_scriptStore.m_runner, static_cast<CScriptRunnerServices*>(R()));
  EXPECT_EQ(g->m_scriptInterpreter->GetHost(), static_cast<IScriptHost*>(R()));
  // The size of the command table; adding or removing a command means changing this number here
  // and in the start-up test.
  EXPECT_EQ(g->m_scriptInterpreter->GetCommandCount(), 155);
  // A second start registers the table once.
  R()->Init(g);
  EXPECT_EQ(g->m_scriptInterpreter->GetCommandCount(), 155);
}

// Start-up makes the runner after the interpreter and hosts it there; teardown deletes
// it and leaves nothing pointing at it.
TEST(ScriptRunnerGame, StartUpMakesTheRunnerAndTeardownDeletesIt) {
  // Empties the in-memory registry before and after, so settings do not pass between this game and
  // other tests.
  RegistryClearMemoryStore();
  CGame game;
  game.Init(2);
  ASSERT_NE(game.m_scriptRunner, nullptr);
  EXPECT_EQ(game.m_scriptInterpreter->GetHost(), static_cast<IScriptHost*>(game.m_scriptRunner));
  EXPECT_EQ(game.GetRunnerServices(), static_cast<CScriptRunnerServices*>(game.m_scriptRunner));
  EXPECT_EQ(game.m_scriptStore.m_runner, static_cast<CScriptRunnerServices*>(game.m_scriptRunner));
  EXPECT_EQ(game.m_scriptRunner->m_interpreter, game.m_scriptInterpreter);
  EXPECT_EQ(game.m_scriptInterpreter->GetCommandCount(), 155);
  EXPECT_EQ(game.m_scriptRunner->m_outputMode, kOutputGameView);
  game.Shutdown();
  // After Shutdown the game, its services and the script store must hold null, so that nothing can
  // call the deleted runner.
  EXPECT_EQ(game.m_scriptRunner, nullptr);
  EXPECT_EQ(game.GetRunnerServices(), nullptr);
  EXPECT_EQ(game.m_scriptStore.m_runner, nullptr);
  EXPECT_EQ(game.m_scriptStore.m_interpreter, nullptr);
  RegistryClearMemoryStore();
}

}  // namespace
