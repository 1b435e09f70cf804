/*
 * Drives a game view over a small test map and checks where cell events, trap actions and HUD
 * scans end up. The base fixture loads the crypt into the grid, places the player, and supplies
 * builders that put placed objects and creatures into both the map and the grid. Events leave
 * through two recorders: probe map objects log handler calls, and a script recorder logs script
 * runs, so a test tells the receiver by which log grew. Two derived fixtures add a trapped door
 * with its trap context, and a cleared column of cells north of the player. Table tests reuse one
 * fixture for their whole loop, so they reset cells, logs and hit points between rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "play/GameView.h"
#include "support/MapWorld.h"
#include "support/MessageLines.h"
#include "support/ScreenHost.h"
#include "support/ViewEventsKit.h"
#include "support/ViewWorld.h"
#include "world/AnimationList.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/NpcList.h"
#include "world/SpellList.h"

namespace {

constexpr uint8_t kActive = CPlacedObject::kFlagActive;
// The full set of event bits a probe object accepts in these tests. Setting a probe's m_eventMask
// to 0 instead makes it refuse them all, which is how the tables model an object that does not
// react.
constexpr uint16_t kReacts = kMapEventStepOn | kMapEventStepOff | kMapEventUse | kMapEventHit;

// The crypt in the grid, the player at (10, 10) facing north: the cell in front is
// (10, 9) and its south side (2) faces the player.
class GameViewEventsTest : public ::testing::Test {
 protected:
  static constexpr int32_t kFrontX = 10;
  static constexpr int32_t kFrontY = 9;
  static constexpr int32_t kFacingSide = 2;

  GameViewEventsTest() : world(host.Game()) {
    // The view is reached through the host's screen pointer and also stored in m_gameView. The map
    // has to be in the grid before the tests touch cells, because the cell pointers they use come
    // from this view's grid.
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    view->LoadMapIntoGrid(world.crypt, 1);
    view->SetPlayerCell(10, 10);
    view->m_heading = 0;
  }

  CMapCell* Grid(int32_t x, int32_t y) { return view->GetCell(x, y); }
  // A placed object of the crypt at a grid cell; active or not, running the recorded
  // script when scripted.
  CPlacedObject* Object(int32_t x, int32_t y, bool active, bool scripted = false) {
    // The object is added to the crypt but no grid cell refers to it yet. The caller must store
    // its m_id in m_layer3InstanceId or in a m_sideInstanceIds entry to bind it to a block or a
    // side.
    CPlacedObject* object = world.AddObject(world.crypt, nextId++, active ? kActive : 0, x, y);
    if (scripted) CEventScriptRecorder::Script(object);
    return object;
  }
  // A creature of the crypt in a grid slot (0 first, 1 second), bound to a placed object
  // that runs the recorded script, or to an inactive one.
  CMonster* Creature(CMonsterType* type, int32_t x, int32_t y, int32_t slot, bool active = true,
                     uint8_t flags = 0) {
    // The id is taken before the creature is added, so a failed add still uses one up. The placed
    // object made under this id is the one that gets the script, and its flags are 0 when the
    // creature is to count as hidden.
    const uint8_t id = nextId++;
    CMonster* monster = world.AddMonster(world.crypt, type, x, y, flags, id, active ? kActive : 0);
    // Callers receive null when the map refuses the creature; the grid slot is then left as it was
    // and no script is attached.
    if (!monster) return nullptr;
    (slot == 0 ? Grid(x, y)->m_firstMonster : Grid(x, y)->m_secondMonster) = monster->m_id;
    // The script is attached to inactive instances as well, so a missing run in a test shows that
    // the view skipped the creature, not that there was nothing to run.
    CEventScriptRecorder::Script(world.crypt->FindObjectInstance(id));
    return monster;
  }
  // A cell given back to its plain floor.
  void Clear(int32_t x, int32_t y) {
    // This clears just the grid's references. Placed objects and creatures added to the crypt
    // earlier stay in the map, which is why each later builder call uses a fresh id instead of
    // reusing one.
    CMapCell* cell = Grid(x, y);
    cell->m_layer3Object = nullptr;
    cell->m_layer3InstanceId = 0;
    cell->m_firstMonster = cell->m_secondMonster = 0;
    for (int32_t s = 0; s < CMapCell::kSideCount; ++s) {
      cell->m_sideObjects[s] = nullptr;
      cell->m_sideInstanceIds[s] = 0;
    }
  }

  // The declaration order matters: world, events, wall and side are all built from host.Game(), so
  // host must come first. Destruction runs in reverse, and the host outlives everything that was
  // built on it.
  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
  CEventScriptRecorder events{host.Game()};
  CEventProbeObject wall{host.Game(), 5, kReacts};
  CEventProbeObject side{host.Game(), 6, kReacts};
  // Ids start at 100 for each test, since gtest builds a new fixture every time. The counter is
  // eight bits wide and wraps after 255, and the dispatch test uses 250 as an id that is not on
  // the map, so a table that adds many objects must stay below that.
  uint8_t nextId = 100;
};

// ---- Dispatch ----

TEST_F(GameViewEventsTest, AnEventGoesToTheFirstLayerThatTakesIt) {
  enum Instance { kNone, kAbsent, kShown, kHidden };  // kAbsent: named, not on the map
  struct Case {
    const char* what;
    int32_t event;
    int32_t mask;
    // The two creature columns feed the active flag: 1 makes an active instance, 2 makes the
    // creature but binds it to an inactive one, and 0 adds nothing.
    int32_t first;   // 0 none, 1 shown, 2 bound to an inactive instance
    int32_t second;
    Instance sideObject;  // kNone: no side object
    bool sideReacts;
    Instance block;  // the wall's own instance
    bool blockReacts;
    const char* target;
  };
  // As the rows show, mask bit 1 asks the block, 2 the side, 4 the creatures, and 8 prefers the
  // second creature. Mask 15 is therefore all of them, 7 leaves out the second-creature
  // preference, and 3 leaves out creatures. A missing second creature falls back to the first, but
  // a hidden second one drops creatures altogether. A visible side that is not asked or does not
  // react ends the search, while a hidden side lets the block take the event. A hidden block stops
  // the side too, yet not a creature.
  const Case cases[] = {
      {"both creatures, both asked", 32, 15, 1, 1, kShown, true, kNone, true, "second"},
      {"both creatures, first asked", 32, 7, 1, 1, kShown, true, kNone, true, "first"},
      {"the second asked, none there", 32, 15, 1, 0, kShown, true, kNone, true, "first"},
      {"the second hidden: no creature", 32, 15, 1, 2, kShown, true, kNone, true, "side"},
      {"the first hidden", 32, 7, 2, 0, kShown, true, kNone, true, "side"},
      {"creatures not asked", 32, 3, 1, 1, kShown, true, kNone, true, "side"},
      {"creatures do not step", 1, 7, 1, 0, kShown, true, kNone, true, "side"},
      {"side without instance", 32, 7, 0, 0, kNone, true, kNone, true, "block"},
      {"side, instance absent", 32, 7, 0, 0, kAbsent, true, kNone, true, "side"},
      {"side hidden: the block", 32, 7, 0, 0, kHidden, true, kNone, true, "block"},
      {"side not asked: nothing", 32, 5, 0, 0, kShown, true, kNone, true, "none"},
      {"side not reacting: nothing", 32, 7, 0, 0, kShown, false, kNone, true, "none"},
      {"block hidden, a creature there", 32, 7, 1, 0, kShown, true, kHidden, true, "first"},
      {"block hidden, no creature", 32, 7, 0, 0, kShown, true, kHidden, true, "none"},
      {"block shown", 32, 7, 0, 0, kNone, true, kShown, true, "block"},
      {"block not reacting", 32, 7, 0, 0, kNone, true, kNone, false, "none"},
      {"block not asked", 32, 6, 0, 0, kNone, true, kNone, true, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(kFrontX, kFrontY);
    CMapCell* cell = Grid(kFrontX, kFrontY);
    cell->m_layer3Object = &wall;
    // Both masks are set again for each row because the probes belong to the fixture and would
    // carry over the previous row's refusal.
    wall.m_eventMask = c.blockReacts ? kReacts : 0;
    side.m_eventMask = c.sideReacts ? kReacts : 0;
    // These instances are made without a script, so an event for the block or the side reaches the
    // probe's handler and shows up in its calls, while creatures show up in events.runs.
    if (c.block != kNone) cell->m_layer3InstanceId = Object(kFrontX, kFrontY, c.block == kShown)->m_id;
    if (c.sideObject != kNone) {
      cell->m_sideObjects[kFacingSide] = &side;
      if (c.sideObject == kAbsent) {
        // No placed object has this id, so the side names an instance that cannot be found. The
        // row expects the side to take the event all the same; only a found but inactive instance
        // hides it.
        cell->m_sideInstanceIds[kFacingSide] = 250;
      } else {
        cell->m_sideInstanceIds[kFacingSide] = Object(kFrontX, kFrontY, c.sideObject == kShown)->m_id;
      }
    }
    CMonster* first = c.first ? Creature(world.wolf, kFrontX, kFrontY, 0, c.first == 1) : nullptr;
    CMonster* second = c.second ? Creature(world.orc, kFrontX, kFrontY, 1, c.second == 1) : nullptr;
    wall.calls.clear();
    side.calls.clear();
    events.runs.clear();
    // 7 is a marker that neither query answer, 0 or 1, can produce, so any write to it is noticed.
    int32_t found = 7;
    EXPECT_EQ(view->DispatchCellEvent(c.event, c.mask, world.crypt, cell, kFrontX, kFrontY, kFacingSide, 0, &found),
              0);
    // All receivers are collected, not just the first, so the comparison with a one-element list
    // also fails when an event is delivered twice.
    std::vector<std::string> got;
    for (const CEventScriptRecorder::Run& run : events.runs) {
      got.push_back(run.monster == first ? "first" : run.monster == second ? "second" : "object");
    }
    if (!wall.calls.empty()) got.push_back("block");
    if (!side.calls.empty()) got.push_back("side");
    if (got.empty()) got.push_back("none");
    EXPECT_EQ(got, std::vector<std::string>{c.target});
    EXPECT_EQ(found, 7) << "only a query sets it";
  }
}

TEST_F(GameViewEventsTest, AQueryOnlySaysWhetherAnObjectWouldTakeIt) {
  CMapCell* cell = Grid(kFrontX, kFrontY);
  cell->m_layer3Object = &wall;
  struct Case {
    const char* what;
    bool creature;
    uint16_t wallMask;
    int32_t found;
  };
  // The answer speaks for objects, not creatures: in the last row the wolf stands before a wall
  // that would react, and the result is still 0.
  const Case cases[] = {
      {"the wall takes it", false, kReacts, 1},
      {"the wall does not", false, 0, 0},
      {"a creature takes it", true, kReacts, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Unlike the block, the creature slot is not rewritten by each row, so it is emptied here
    // before a row may fill it.
    cell->m_firstMonster = 0;
    if (c.creature) Creature(world.wolf, kFrontX, kFrontY, 0);
    wall.m_eventMask = c.wallMask;
    wall.calls.clear();
    events.runs.clear();
    view->m_hudDirty = 0;
    int32_t found = 7;
    // The argument 1 after the side turns the dispatch into a query. It writes found and returns 0
    // without calling a handler, running a script or marking the HUD dirty.
    EXPECT_EQ(view->DispatchCellEvent(8, 7, world.crypt, cell, kFrontX, kFrontY, kFacingSide, 1, &found), 0);
    EXPECT_EQ(found, c.found);
    EXPECT_TRUE(wall.calls.empty() && events.runs.empty()) << "nothing runs";
    EXPECT_EQ(view->m_hudDirty, 0);
  }
}

// What the handlers get, and what they changed is queued for redrawing; a script runs
// instead of the handler and leaves nothing queued.
TEST_F(GameViewEventsTest, AHandlerOrAScriptTakesTheEventWithItsContext) {
  CMapCell* cell = Grid(kFrontX, kFrontY);
  cell->m_layer3Object = &wall;
  // A nonzero changes value makes the probe's handler report a change, which ends up as one
  // refresh record. The answer 21 is an arbitrary value that must come back unchanged as the
  // dispatch result.
  wall.changes = 1;
  wall.answer = 21;
  side.changes = 1;
  CScriptRunner* runner = host->m_scriptRunner;
  // The refresh list stays for the test to read while the view is not the current screen.
  CGameScreen* const current = host->m_currentScreen;
  // With the view as current screen the dispatch applies the refresh list and empties it, so the
  // records could not be inspected. The last part of this test switches the view back in to check
  // exactly that.
  host->m_currentScreen = nullptr;

  EXPECT_EQ(view->DispatchCellEvent(32, 7, world.crypt, cell, kFrontX, kFrontY, kFacingSide, 0, nullptr), 21);
  ASSERT_EQ(wall.calls.size(), 1u);
  EXPECT_EQ(wall.calls[0].events, 32u);
  EXPECT_EQ(wall.calls[0].side, -1) << "the block's event has no side";
  EXPECT_EQ(runner->m_eventKind, 32);
  EXPECT_EQ(runner->m_instance, &wall);
  EXPECT_EQ(runner->m_layer, 1);
  ASSERT_EQ(runner->GetRefreshList().GetCount(), 1);
  EXPECT_EQ(*runner->GetRefreshList().GetAt(0), (CRefreshRecord{world.crypt, 1, kFrontX, kFrontY, -1}));
  EXPECT_EQ(view->m_hudDirty, 1);
  // The list is emptied by hand between steps because nothing else consumes it here; otherwise the
  // next count of 1 would see this record as well.
  runner->ClearRefreshList();

  // The side now stands in front of the wall, so the same event goes to it, and the record carries
  // side 2 where the block's carried -1.
  cell->m_sideObjects[kFacingSide] = &side;
  view->DispatchCellEvent(32, 7, world.crypt, cell, kFrontX, kFrontY, kFacingSide, 0, nullptr);
  ASSERT_EQ(side.calls.size(), 1u);
  EXPECT_EQ(side.calls[0].side, kFacingSide);
  ASSERT_EQ(runner->GetRefreshList().GetCount(), 1);
  EXPECT_EQ(*runner->GetRefreshList().GetAt(0), (CRefreshRecord{world.crypt, 1, kFrontX, kFrontY, kFacingSide}));
  runner->ClearRefreshList();

  // The side's placed object has a script: it runs, the handler does not, nothing queued.
  CPlacedObject* lever = Object(kFrontX, kFrontY, true, true);
  // Until now the side had no instance id and its handler ran. Binding it to an active, scripted
  // instance is the whole difference between the earlier call and the next one.
  cell->m_sideInstanceIds[kFacingSide] = lever->m_id;
  side.calls.clear();
  EXPECT_EQ(view->DispatchCellEvent(32, 7, world.crypt, cell, kFrontX, kFrontY, kFacingSide, 0, nullptr), 0);
  EXPECT_TRUE(side.calls.empty());
  ASSERT_EQ(events.runs.size(), 1u);
  EXPECT_EQ(events.runs[0].object, lever);
  EXPECT_EQ(events.runs[0].instance, &side);
  EXPECT_EQ(events.runs[0].x, kFrontX);
  EXPECT_EQ(events.runs[0].side, kFacingSide);
  EXPECT_EQ(runner->GetRefreshList().GetCount(), 0);

  // A creature's script gets the creature's context.
  CMonster* wolf = Creature(world.wolf, kFrontX, kFrontY, 0);
  events.runs.clear();
  // The side is still there with its scripted lever, but the creature is asked first. Its run has
  // side -1, since a creature does not belong to a wall side.
  view->DispatchCellEvent(8, 7, world.crypt, cell, kFrontX, kFrontY, kFacingSide, 0, nullptr);
  ASSERT_EQ(events.runs.size(), 1u);
  EXPECT_EQ(events.runs[0].monster, wolf);
  EXPECT_EQ(events.runs[0].side, -1);
  EXPECT_EQ(events.runs[0].y, kFrontY);

  // As the current screen, the view redraws what changed at once.
  cell->m_firstMonster = 0;
  // With the creature and the side gone the event reaches the wall again, whose handler still
  // reports one change, so there is something to apply.
  cell->m_sideObjects[kFacingSide] = nullptr;
  host->m_currentScreen = view;
  // The counter is compared with its value before the call, because earlier activity may already
  // have raised it.
  const int32_t applied = view->m_applyCellChangesCalls;
  view->DispatchCellEvent(32, 7, world.crypt, cell, kFrontX, kFrontY, kFacingSide, 0, nullptr);
  EXPECT_EQ(view->m_applyCellChangesCalls, applied + 1);
  EXPECT_EQ(runner->GetRefreshList().GetCount(), 0);
  host->m_currentScreen = current;
}

TEST_F(GameViewEventsTest, AUseOnAWallSideWhoseInstanceIsInactiveFallsBackToTheBlock) {
  CMapCell* cell = Grid(kFrontX, kFrontY);
  cell->m_layer3Object = &wall;
  cell->m_sideObjects[kFacingSide] = &side;
  CPlacedObject* lever = Object(kFrontX, kFrontY, false);
  cell->m_sideInstanceIds[kFacingSide] = lever->m_id;
  // Direction -1 means the way the player faces, and the second argument 0 means the first
  // creature is preferred.
  EXPECT_EQ(view->UseFront(-1, 0), 0);
  EXPECT_TRUE(side.calls.empty());
  ASSERT_EQ(wall.calls.size(), 1u);
  EXPECT_EQ(wall.calls[0].events, 32u);
  // The flags are the one thing changed between the two uses. Once the lever is active the side
  // takes the use and the wall's count stays at 1.
  lever->m_flags = kActive;
  view->UseFront(-1, 0);
  EXPECT_EQ(side.calls.size(), 1u);
  EXPECT_EQ(wall.calls.size(), 1u);
}

TEST_F(GameViewEventsTest, TheFrontCellFollowsTheDirectionOrTheFacing) {
  struct Case {
    int32_t heading;
    int32_t direction;
    int32_t x, y, side;
  };
  // Headings turn counter-clockwise (0 north, 90 west, 180 south, 270 east) while directions count
  // clockwise (0 north, 1 east, 2 south, 3 west). The side is the one opposite the direction,
  // (direction + 2) % 4: heading 90 looks west to (9, 10), that is direction 3, and meets side 1.
  // A direction other than -1 overrides the heading, as in the row with heading 270 and direction
  // 0.
  const Case cases[] = {
      {0, -1, 10, 9, 2},  {90, -1, 9, 10, 1}, {180, -1, 10, 11, 0}, {270, -1, 11, 10, 3},
      {0, 1, 11, 10, 3},  {270, 0, 10, 9, 2}, {90, 2, 10, 11, 0},   {0, 3, 9, 10, 1},
  };
  for (const Case& c : cases) {
    view->m_heading = c.heading;
    CMapCell* cell = nullptr;
    CMap* map = nullptr;
    int32_t x = -1, y = -1, s = -1;
    ASSERT_TRUE(view->GetFrontCell(c.direction, &cell, &x, &y, &s, &map)) << c.heading << " " << c.direction;
    EXPECT_EQ(cell, Grid(c.x, c.y));
    EXPECT_EQ((std::vector<int32_t>{x, y, s}), (std::vector<int32_t>{c.x, c.y, c.side}))
        << c.heading << " " << c.direction;
    EXPECT_EQ(map, world.crypt);
  }
  // At the grid's edge there is none.
  view->SetPlayerCell(10, 0);
  view->m_heading = 0;
  CMapCell* cell = nullptr;
  CMap* map = nullptr;
  int32_t x = 0, y = 0, s = 0;
  EXPECT_FALSE(view->GetFrontCell(-1, &cell, &x, &y, &s, &map));
  EXPECT_EQ(view->UseFront(-1, 1), 0);
}

// UseFront's second argument chooses between the two creatures of a cell: 1 reaches the orc in the
// second slot, 0 the wolf in the first.
TEST_F(GameViewEventsTest, UseFrontAsksTheSecondCreatureOnlyWhenTold) {
  CMonster* wolf = Creature(world.wolf, kFrontX, kFrontY, 0);
  CMonster* orc = Creature(world.orc, kFrontX, kFrontY, 1);
  view->UseFront(-1, 1);
  view->UseFront(-1, 0);
  ASSERT_EQ(events.runs.size(), 2u);
  EXPECT_EQ(events.runs[0].monster, orc);
  EXPECT_EQ(events.runs[0].kind, 32);
  EXPECT_EQ(events.runs[1].monster, wolf);
}

TEST_F(GameViewEventsTest, StepEventsGoToTheBlockOfTheCellLeftAndEntered) {
  CEventProbeObject plate(host.Game(), 7, kReacts);
  // One plate serves both cells, so a single log keeps the order of the two events, and the y of
  // each call tells which cell it came from.
  Grid(10, 10)->m_layer3Object = &plate;
  Grid(10, 11)->m_layer3Object = &plate;
  Creature(world.wolf, 10, 11, 0);  // creatures take no step events
  // Any level other than the full one will do; it has to differ beforehand for the last check to
  // prove that it was set.
  view->m_level = 30;
  view->StepOffCell(10, 11);
  view->StepOnCell(10, 10);
  view->StepOffCell(-1, -1);  // no previous cell
  ASSERT_EQ(plate.calls.size(), 2u);
  EXPECT_EQ(plate.calls[0].events, 2u);
  EXPECT_EQ(plate.calls[0].y, 11);
  EXPECT_EQ(plate.calls[1].events, 1u);
  EXPECT_EQ(plate.calls[1].y, 10);
  EXPECT_EQ(plate.calls[1].side, -1);
  EXPECT_TRUE(events.runs.empty());
  EXPECT_EQ(view->m_level, CGameView::kFullLevel) << "stepping on sets the level";
}

// The creature types ask whose spell is being applied.
TEST_F(GameViewEventsTest, ThePlayersSpellIsToldFromAMonsters) {
  CSpell* spell = new CSpell;
  spell->SetName("visg_zap");
  host->m_spellList.Add(spell);
  Creature(world.wolf, kFrontX, kFrontY, 0);
  // The two calls differ only in the second-to-last argument, which says whether the player cast
  // the spell. The wolf's script sees that flag while it runs, and the view must have dropped it
  // again afterwards.
  view->ApplySpellToCell(spell, 5, world.crypt, Grid(kFrontX, kFrontY), 0, kFrontX, kFrontY, -1, 1, 0);
  view->ApplySpellToCell(spell, 5, world.crypt, Grid(kFrontX, kFrontY), 0, kFrontX, kFrontY, -1, 0, 0);
  ASSERT_EQ(events.runs.size(), 2u);
  EXPECT_TRUE(events.runs[0].playerCast);
  EXPECT_FALSE(events.runs[1].playerCast);
  EXPECT_FALSE(view->IsPlayerCast()) << "only while it is applied";
}

// ---- Traps ----

class GameViewTrapTest : public GameViewEventsTest {
 protected:
  GameViewTrapTest() {
    door = AddMapObject(host.Game(), 20, "visg_door");
    // The trap kind sits in the high four bits of the door type's m_instanceDefaults, while the
    // trap level sits in the placed object's m_state.
    door->m_instanceDefaults = 0;  // trap kind 0: plain damage
    trapped = Object(kFrontX, kFrontY, true);
    trapped->m_flags |= CPlacedObject::kFlagClosed;
    Grid(kFrontX, kFrontY)->m_layer3Object = door;
    Grid(kFrontX, kFrontY)->m_layer3InstanceId = trapped->m_id;
    // DisarmTrap, OpenTrapped and OpenLockpicking take no arguments and work on this stored
    // context. Setting it by hand stands for the step in which the view meets a trapped object.
    view->m_trapObject = trapped;
    view->m_trapObjectType = door;
    view->m_trapCell = Grid(kFrontX, kFrontY);
    view->m_trapMap = world.crypt;
    view->m_trapKind = 20;
    host->m_player.m_hp = 500;
  }
  // The level starts at bit 10 and 0x0041 fills other bits that must survive a disarm. Level 3
  // gives 0x0C00 | 0x0041 = 0x0C41.
  void SetLevel(int32_t level) { trapped->m_state = static_cast<uint16_t>(0x0041 | level << 10); }
  int32_t Hp() { return host->m_player.m_hp; }

  CMapObject* door = nullptr;
  CPlacedObject* trapped = nullptr;
};

TEST_F(GameViewTrapTest, EachTrapKindHitsThePlayerAtItsLevel) {
  CAnimation* flash = new CAnimation;
  flash->SetName("visg_flash");
  flash->m_texts.Add(DuplicateText("visg_flash0"));
  host->m_animationList.Add(flash);
  // Plain damage is 10 points per level, so level 3 takes 30. The spell kinds pass on the amount
  // as the power of an impact; all use 30 here except the lightning bolt with 15.
  struct Case {
    int32_t kind;
    const char* spell;  // null: plain damage
    int32_t amount;     // at level 3
  };
  const Case cases[] = {
      {0, nullptr, 30},
      {1, "base_spellfireball", 30},
      {2, "base_spelllightningbolt", 15},
      {3, "base_spellharmundead", 30},
      {4, "base_spellplague", 30},
      {5, "base_spellwarrt", 30},
      {6, "base_spellpoisontouch", 30},
      {7, "base_spellcurse", 30},
  };
  // The spells are registered once, before any trap fires, because a trap looks its spell up by
  // name in the game's list.
  for (const Case& c : cases) {
    if (!c.spell) continue;
    CSpell* spell = new CSpell;
    spell->SetName(c.spell);
    spell->m_hitAnimation = DuplicateText("visg_flash");
    host->m_spellList.Add(spell);
  }
  SetLevel(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Effects of an earlier row would break the count of 1 and put the wrong impact at index 0.
    view->m_effects.DeleteAll();
    host->m_player.m_hp = 500;
    // Kind 2, for example, gives 0x2F. Filling the low half with ones makes the test fail if the
    // kind were read without shifting those bits out.
    door->m_instanceDefaults = static_cast<uint8_t>(c.kind << 4 | 0x0F);  // the low bits are not the kind
    view->TriggerTrap(trapped, door, Grid(kFrontX, kFrontY), 20);
    // Kind 0 takes the hit points at once and creates no impact. For the others the test reads the
    // impact itself and not the hit points.
    if (!c.spell) {
      EXPECT_EQ(Hp(), 500 - c.amount);
      EXPECT_EQ(view->FindEffect(CAttackRecord::kSpellImpact, -1), nullptr);
      continue;
    }
    ASSERT_EQ(view->m_effects.GetCount(), 1);
    const CAttackRecord* impact = view->m_effects.GetAt(0);
    EXPECT_STREQ(impact->spell->GetName(), c.spell);
    EXPECT_EQ(impact->power, c.amount);
    EXPECT_EQ(impact->x, 10);
    EXPECT_EQ(impact->y, 10) << "on the player";
  }
  // A world without the spell: nothing.
  host->m_spellList.Clear();
  view->m_effects.DeleteAll();
  // Kind 1 would need the fireball, which has just been removed from the list, so the trap must
  // pass without an effect.
  door->m_instanceDefaults = 1 << 4;
  view->TriggerTrap(trapped, door, Grid(kFrontX, kFrontY), 20);
  EXPECT_EQ(view->m_effects.GetCount(), 0);
}

// With disarm skill 40 a trap of level 3 is disarmed when 30 < random(8) + 36, always; one
// of level 4 when 40 < random(8) + 36.
TEST_F(GameViewTrapTest, DisarmingWithSkillFortyAtLevelsThreeAndFour) {
  host->m_player.m_skills[19] = 40;
  ASSERT_EQ(host->m_player.GetSkillTotal(19), 40);
  struct Case {
    int32_t level;
    int32_t kind;
    const char* noun;
  };
  // The noun in the message follows m_trapKind: 20 and 22 are called a door, 7 is just an object.
  // Level 4 succeeds on a roll above 4, since 40 < roll + 36, so both outcomes are expected there.
  const Case cases[] = {{3, 20, "door"}, {4, 22, "door"}, {4, 7, "object"}};
  for (const Case& c : cases) {
    int32_t successes = 0;
    int32_t failures = 0;
    // A fixed range of seeds keeps the test repeatable while giving level 4 enough different rolls
    // to show successes and failures.
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << seed);
      // A success clears the level bits and a failure costs hit points, so the level, the hit
      // points and the message queue are restored for each seed.
      SetLevel(c.level);
      view->m_trapKind = c.kind;
      view->m_actionQueue.DeleteAll();
      host->m_player.m_hp = 500;
      // Skill uses and sounds pile up over the whole loop, so they are compared with the count
      // before the attempt. An attempt counts as one use and plays one sound whether or not it
      // succeeds.
      const uint16_t uses = host->m_player.m_skillUses[19];
      const size_t sounds = host.Sounds().size();
      host.Seed(seed);
      // The twin has to be drawn after seeding and before the attempt: it supplies the roll that
      // the view is about to make without using up the view's own number.
      const bool expected = c.level * 10 < host.Twin()->Next(8) + 36;
      view->DisarmTrap();
      EXPECT_EQ(host->m_player.m_skillUses[19], uses + 1);
      ASSERT_EQ(host.Sounds().size(), sounds + 1);
      if (expected) {
        ++successes;
        EXPECT_EQ(host.Sounds().back(), "bsnd_lockdisarmok");
        EXPECT_EQ(trapped->m_state, 0x0041) << "the trap bits cleared, the rest kept";
        ASSERT_EQ(view->m_actionQueue.GetCount(), 1);
        EXPECT_EQ(MessageLines(*view->m_actionQueue.GetAt(0)->textBox),
                  std::string("You have disarmed the ") + c.noun + ".");
        EXPECT_EQ(Hp(), 500);
      } else {
        ++failures;
        EXPECT_EQ(host.Sounds().back(), "bsnd_lockdisarmtry");
        EXPECT_EQ(trapped->m_state, 0x0041 | c.level << 10);
        EXPECT_EQ(view->m_actionQueue.GetCount(), 0);
        EXPECT_EQ(Hp(), 500 - c.level * 10) << "the trap fires";
      }
    }
    // At level 3 even a roll of 0 passes, since 30 < 36, so one failure would already mean a wrong
    // formula or a wrong roll.
    if (c.level == 3) {
      EXPECT_EQ(failures, 0);
    } else {
      EXPECT_GT(failures, 0);
      EXPECT_GT(successes, 0);
    }
  }
}

TEST_F(GameViewTrapTest, OpeningATrappedDoorFiresItAndOpensTheDoor) {
  SetLevel(2);
  // A level 2 trap costs 20 of the 500 points. The door is not open right away; it gets the
  // opening flag.
  view->OpenTrapped();
  EXPECT_EQ(Hp(), 480);
  EXPECT_TRUE(trapped->m_flags & CPlacedObject::kFlagOpening);
  // Another object is not opened.
  trapped->m_flags = kActive | CPlacedObject::kFlagClosed;
  view->m_trapKind = 7;
  view->OpenTrapped();
  EXPECT_EQ(Hp(), 480);
  EXPECT_EQ(trapped->m_flags, kActive | CPlacedObject::kFlagClosed);
}

TEST_F(GameViewTrapTest, PickingTheLockOpensTheDialogOnTheTrappedObjectAndAFailureFiresIt) {
  SetLevel(1);
  // This switches the mode, makes the lockpick dialog the sub-dialog, and makes the trapped object
  // the action target.
  view->OpenLockpicking();
  EXPECT_EQ(view->m_mode, CGameView::kModeLockpick);
  EXPECT_EQ(view->m_subDialog, &view->m_lockpickDialog);
  EXPECT_EQ(view->GetActionTarget(), trapped);
  // The dialog's report of a failure on a trapped lock.
  view->m_subDialog = nullptr;
  // The view is put back into walking mode without a sub-dialog before the command arrives. The
  // level 1 trap then takes 10 points.
  view->m_mode = CGameView::kModeWalking;
  view->OnCommand(CLockpickDialog::kPick);
  EXPECT_EQ(Hp(), 490);
}

// ---- HUD target panels ----

class GameViewHudTest : public GameViewEventsTest {
 protected:
  GameViewHudTest() {
    // With the player in row 10, a range of 5 makes row 5 the last one the scan reaches; row 4 is
    // already dark.
    view->m_lightRange = 5;
    for (int32_t y = 3; y <= 10; ++y) Clear(10, y);
  }
  // The panels' creatures, or the character's title for panel 0.
  std::vector<std::string> Panels() const {
    // Empty panels are left out, so a position in the result is not a panel number. A character on
    // panel 0 takes precedence over a creature there and is marked with "npc ".
    std::vector<std::string> out;
    for (int32_t i = 0; i < 2; ++i) {
      if (i == 0 && view->m_panelNpc) {
        out.push_back(std::string("npc ") + view->m_targetCaptions[0].GetText());
      } else if (view->m_panelCreatures[i]) {
        out.push_back(view->m_targetCaptions[i].GetText());
      }
    }
    return out;
  }
  // The creature in slot 1 of the player's cell, standing north (front) or south of
  // the centre.
  CMonster* OwnCell(CMonsterType* type, bool front, bool active = true) {
    CMonster* creature = Creature(type, 10, 10, 0, active);
    // Creature entries are looked up after this numbering, so it has to run once the creature is
    // in the grid and before the position is written.
    view->NumberCreaturesAndContainers();
    RenderCreatureEntry* entry = view->GetCreatureEntry(world.crypt, creature);
    entry->record.x = CGameView::kCellCentre;
    // z grows towards the south, as y does in the grid: 0x4000 lies in the north half of the cell
    // and 0xC000 in the south half.
    entry->record.z = front ? 0x4000 : 0xC000;
    return creature;
  }
};

TEST_F(GameViewHudTest, ACityPersonInTheFrontHalfOfTheOwnCellComesFirst) {
  struct Case {
    const char* what;
    bool citizen;
    bool front;
    int32_t heading;
    std::vector<std::string> panels;
    bool active = true;
  };
  // Which half counts as in front turns with the heading. With heading 180 the scan also runs
  // south, so the wolf in row 8 is behind the player and the north-half row expects no panel at
  // all.
  const Case cases[] = {
      {"in front", true, true, 0, {"visg_citizen"}},
      {"behind", true, false, 0, {"visg_wolf"}},
      {"facing south, the south half", true, false, 180, {"visg_citizen"}},
      {"facing south, the north half", true, true, 180, {}},
      {"not a city person", false, true, 0, {"visg_wolf"}},
      {"bound to an inactive instance", true, true, 0, {"visg_wolf"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Row 11 is cleared as well, because the rows with heading 180 look that way.
    for (int32_t y = 3; y <= 11; ++y) Clear(10, y);
    OwnCell(c.citizen ? world.citizen : world.orc, c.front, c.active);
    Creature(world.orc, 10, 10, 1);  // the own cell's second goes to no panel
    Creature(world.wolf, 10, 8, 0);
    view->m_heading = c.heading;
    view->UpdateHudPanels();
    EXPECT_EQ(Panels(), c.panels);
  }
}

TEST_F(GameViewHudTest, TheScanStopsAtWallsClosedDoorsAndTheLight) {
  CMapObject* door = AddMapObject(host.Game(), 20, "visg_door");
  CMapObject* highDoor = AddMapObject(host.Game(), 22, "visg_highdoor");
  constexpr uint8_t kClosed = CPlacedObject::kFlagClosed;
  constexpr uint8_t kOpening = CPlacedObject::kFlagOpening;
  struct Case {
    const char* what;
    CMapObject* block;  // at (10, 9)
    int32_t instance;   // -1 none, else its flags
    int32_t creatureAt; // the wolf's row
    bool shown;
  };
  // A wall blocks unless its instance is inactive. A door blocks only with an instance that is
  // closed and not already opening, so a door without an instance lets the scan through, whereas a
  // bare wall does not.
  const Case cases[] = {
      {"open floor", nullptr, -1, 8, true},
      {"a wall", &wall, -1, 8, false},
      {"a hidden wall", &wall, 0, 8, true},
      {"a closed door", door, kActive | kClosed, 8, false},
      {"a closed high door", highDoor, kActive | kClosed, 8, false},
      {"a door opening", door, kActive | kClosed | kOpening, 8, true},
      {"an open door", door, kActive, 8, true},
      {"a door without instance", door, -1, 8, true},
      {"at the light's end", nullptr, -1, 5, true},
      {"past it", nullptr, -1, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t y = 3; y <= 10; ++y) Clear(10, y);
    Grid(10, 9)->m_layer3Object = c.block;
    if (c.instance >= 0) {
      CPlacedObject* object = Object(10, 9, false);
      // The helper can set just the active flag, so the row's exact combination of flags is
      // written over it.
      object->m_flags = static_cast<uint8_t>(c.instance);
      Grid(10, 9)->m_layer3InstanceId = object->m_id;
    }
    Creature(world.wolf, 10, c.creatureAt, 0);
    view->UpdateHudPanels();
    EXPECT_EQ(Panels(), c.shown ? std::vector<std::string>{"visg_wolf"} : std::vector<std::string>{});
    EXPECT_EQ(view->m_targetPanels[0].shown, c.shown ? 1 : 0);
  }
}

TEST_F(GameViewHudTest, ACharacterAtAWallShowsOnPanelZeroWithAFullBar) {
  CNpc* keeper = new CNpc;
  keeper->SetName("visg_keeper");
  keeper->m_displayName = DuplicateText("Keeper");
  host->m_npcList.Add(keeper);
  // The side object's kind, 12 against 6, decides whether a character is looked for at all. Their
  // event masks are 0 because the scan sends no events.
  CEventProbeObject hatch(host.Game(), 12, 0);
  CEventProbeObject plaque(host.Game(), 6, 0);
  struct Case {
    const char* what;
    CMapObject* sideObject;
    const char* npc;
    bool active;
    bool shown;
  };
  const Case cases[] = {
      {"a character object", &hatch, "visg_keeper", true, true},
      {"an inactive one", &hatch, "visg_keeper", false, false},
      {"an unknown character", &hatch, "visg_nobody", true, false},
      {"another side object", &plaque, "visg_keeper", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(10, 9);
    Grid(10, 9)->m_layer3Object = &wall;
    Grid(10, 9)->m_sideObjects[kFacingSide] = c.sideObject;
    CPlacedObject* object = Object(10, 9, c.active);
    // The instance's first text holds the character's name, which is looked up in the NPC list;
    // the panel then shows the display name, "Keeper", and not the lookup name.
    object->m_firstText = DuplicateText(c.npc);
    Grid(10, 9)->m_sideInstanceIds[kFacingSide] = object->m_id;
    // The wall hides the wolf in all rows, so when no character is found the panels must be empty
    // instead of falling back to a creature.
    Creature(world.wolf, 10, 8, 0);  // behind the wall
    view->UpdateHudPanels();
    EXPECT_EQ(Panels(), c.shown ? std::vector<std::string>{"npc Keeper"} : std::vector<std::string>{});
    EXPECT_EQ(view->m_panelHealth[0], c.shown ? 100 : 0);
    EXPECT_EQ(view->m_panelNpc, c.shown ? keeper : nullptr);
  }
}

TEST_F(GameViewHudTest, TheSecondCreatureGoesToPanelOneAndTheSelectionFallsBack) {
  struct Case {
    const char* what;
    int32_t first;   // 0 none, 1 shown, 2 bound to an inactive instance
    int32_t second;
    int32_t selected;
    std::vector<std::string> panels;
    int32_t selectedAfter;
  };
  // The first creature decides for its cell: if it is hidden, the visible wolf beside it is passed
  // over too and the citizen in row 7 is shown. The selection returns to 0 when there is no second
  // creature, but a hidden second one leaves it at 1 even though panel 1 is empty.
  const Case cases[] = {
      {"both", 1, 1, 1, {"visg_orc", "visg_wolf"}, 1},
      {"the first alone", 1, 0, 1, {"visg_orc"}, 0},
      {"the first alone, panel 0 selected", 1, 0, 0, {"visg_orc"}, 0},
      {"the second hidden", 1, 2, 1, {"visg_orc"}, 1},
      {"the first hidden: the scan goes on", 2, 1, 1, {"visg_citizen"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t y = 3; y <= 10; ++y) Clear(10, y);
    if (c.first) Creature(world.orc, 10, 8, 0, c.first == 1, CMonster::kFlagHostile);
    if (c.second) Creature(world.wolf, 10, 8, 1, c.second == 1);
    Creature(world.citizen, 10, 7, 0);
    view->m_selectedTarget = c.selected;
    view->UpdateHudPanels();
    EXPECT_EQ(Panels(), c.panels);
    EXPECT_EQ(view->m_selectedTarget, c.selectedAfter);
  }
  // The orc is hostile by default and its type says so: aggressive.
  for (int32_t y = 3; y <= 10; ++y) Clear(10, y);
  CMonster* orc = Creature(world.orc, 10, 8, 0, true, CMonster::kFlagHostile);
  // Half health makes the bar differ from a full one, so the check shows that the panel takes the
  // creature's own percentage.
  orc->m_hp = static_cast<int16_t>(orc->GetMaxHp() / 2);
  Creature(world.wolf, 10, 8, 1);
  view->UpdateHudPanels();
  EXPECT_EQ(view->m_panelHostile[0], 1);
  EXPECT_EQ(view->m_panelHostile[1], 0);
  EXPECT_EQ(view->m_panelHealth[0], orc->GetHpPercent());
  EXPECT_EQ(view->m_panelKinds[0], CGameView::kPanelOneLine);
  // "visg_orc" has 8 characters and no line break, so it fits on one line.
  EXPECT_EQ(view->m_panelCaptionSize[0], 8);
}

TEST_F(GameViewHudTest, ACaptionIsCutToTwoLinesOfItsPanel) {
  const std::string name = "visg one two three four five six seven eight";
  struct Case {
    int32_t width;
    int32_t kind;
    int32_t lines;
  };
  // Without geometry the caption stays whole.
  const Case cases[] = {{0, CGameView::kPanelOneLine, 1}, {400, CGameView::kPanelOneLine, 1},
                        {16, CGameView::kPanelTwoLines, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    view->m_targetPanels[0].w = c.width;
    // Measuring rewrites the caption in place, so the full name has to be assigned again for each
    // width.
    view->m_targetCaptions[0].Assign(name.c_str());
    view->MeasurePanelText(0);
    const std::string caption = view->m_targetCaptions[0].GetText();
    EXPECT_EQ(view->m_panelKinds[0], c.kind);
    EXPECT_EQ(view->m_panelCaptionSize[0], static_cast<int32_t>(caption.size()));
    int32_t lines = 1;
    // Each carriage return or line feed counts as a break, so two lines means exactly one break
    // character, not a pair.
    for (char ch : caption) lines += ch == '\r' || ch == '\n';
    EXPECT_EQ(lines, c.lines) << caption;
    if (c.lines == 1) {
      EXPECT_EQ(caption, name);
    } else {
      EXPECT_LT(caption.size(), name.size()) << "what the two lines do not hold is cut: " << caption;
      EXPECT_EQ(caption.substr(0, 5), "visg ");
    }
  }
}

}  // namespace
