/*
 * Feeds keys, pens, commands and sub-dialog answers to the game view and checks the steps, turns,
 * uses, sounds and map changes that follow. The fixture owns a screen host and a small world, and
 * borrows the host's view. Place loads a map and stands the player on a cell, PutBlock adds
 * objects in front of or under the player, a key starts the motion, and RunStep ticks it to its
 * end. Actions are read back from counters in m_inputCalls, which Place also clears, so a count
 * covers only what happened since the last Place or explicit reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "play/GameView.h"
#include "support/MapWorld.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "ui/MessageBox.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

// The step test pins this down: going east the sub-position runs 0xC000, 0, 0x4000, kCentre, which
// fits a cell 0x10000 wide, a centre of 0x8000 and 0x4000 per tick.
constexpr int32_t kCentre = CGameView::kCellCentre;
constexpr uint8_t kActive = CPlacedObject::kFlagActive;

// A sub-dialog that answers every key and pen with its scripted result.
class CAnsweringDialog : public CScreen {
 public:
  // The key is recorded before the answer goes back, so a test can tell a dialog that was asked
  // from one that was passed over, even when the answer is 0.
  int32_t OnKey(int32_t key) override {
    keys.push_back(key);
    return answer;
  }
  // Only x is kept; the tests tell one pen from another by that alone.
  int32_t OnPen(int32_t x, int32_t /*y*/, int32_t /*down*/, int32_t /*drag*/) override {
    pens.push_back(x);
    return answer;
  }
  // Zero leaves the dialog open; a non-zero value makes the view handle the result according to
  // its current mode.
  int32_t answer = 0;
  std::vector<int32_t> keys;
  std::vector<int32_t> pens;
};

class GameViewInputTest : public ::testing::Test {
 protected:
  // The world is built from the host's game, so host has to be constructed first. A scene of 380
  // by 320 is marked valid here, because the pen tests depend on its size: the middle lies at 190
  // and the lower 30 % begins at 320 * 0.7 = 224.
  GameViewInputTest() : world(host.Game()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    view->m_view->viewX = 0;
    view->m_view->viewY = 0;
    view->m_view->viewWidth = 380;
    view->m_view->viewHeight = 320;
    view->m_sceneValid = 1;
    view->m_sceneWidth = 380;
    view->m_sceneHeight = 320;
    Place(world.middle, 17, 17, 0);
  }
  // A test may leave a dialog of its own, or one embedded in the view, as the sub-dialog. Dropping
  // the pointer before host goes away keeps the teardown from meeting it.
  ~GameViewInputTest() override { view->m_subDialog = nullptr; }

  // Puts the view at rest on the centre of a grid cell. It leaves m_mode, m_subDialog, m_effects,
  // the action queue and m_lastDirection untouched, so a test that changes those has to restore
  // them itself. The grid is loaded first, which means edits to cells must come after this call.
  void Place(CMap* map, int32_t x, int32_t y, int32_t heading) {
    view->LoadMapIntoGrid(map, 1);
    view->m_cellX = x;
    view->m_cellY = y;
    view->m_subX = view->m_subY = kCentre;
    view->m_heading = view->m_targetHeading = heading;
    // No cell has the coordinates -1, so nothing counts as the cell just left until a test or a
    // step sets it.
    view->m_previousX = view->m_previousY = -1;
    view->m_moving = view->m_bumping = view->m_turning = 0;
    view->m_bumpMoves = view->m_bumpPause = view->m_stepX = view->m_stepY = 0;
    view->m_footstepDelay = 0;
    view->m_inputCalls = {};
  }
  CMapCell* Grid(int32_t x, int32_t y) { return view->GetCell(x, y); }
  // Ticks until the step or bump ends (at most 20); the sub-positions after each.
  // The sub-positions are those on the step's axis.
  std::vector<int32_t> RunStep() {
    // Returns an empty list when nothing is in motion. A step takes 4 ticks and a bump 7, so the
    // limit of 20 only matters when a motion fails to end, where it turns a hang into a failed
    // comparison.
    std::vector<int32_t> subs;
    // Read once before the first tick, so all samples come from the same axis whatever happens to
    // m_stepX while the motion runs.
    const bool alongX = view->m_stepX != 0;
    for (int32_t i = 0; i < 20 && (view->m_moving || view->m_turning); ++i) {
      view->MovementTick();
      // Turning a bump round is a call of its own after the tick; without it the player would not
      // be sent back to the centre.
      view->ReverseBumpIfDue();
      subs.push_back(alongX ? view->m_subX : view->m_subY);
    }
    return subs;
  }
  // A block object on a grid cell with a placed object of the map.
  CPlacedObject* PutBlock(int32_t x, int32_t y, CMapObject* object, uint8_t id) {
    // The grid has a border of 7 cells before the map's first column and row, so grid cell (18,
    // 17) is map cell (11, 10). The id ties the two together: the grid cell names the object by
    // the same id under which the map holds it, so tests use a different id for each object they
    // add.
    CPlacedObject* instance = world.AddObject(view->GetCurrentMap(), id, kActive, x - 7, y - 7);
    Grid(x, y)->m_layer3Object = object;
    Grid(x, y)->m_layer3InstanceId = id;
    return instance;
  }

  // Declared before world, because members are built in this order and world takes its game from
  // the host. They are destroyed in reverse, so the world goes first.
  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
};

TEST_F(GameViewInputTest, MovementKeysStepByHeading) {
  struct Case {
    int32_t heading;
    int32_t key;
    int32_t dx;
    int32_t dy;
  };
  // Headings run against the clock: 0 is north (y falls), 90 west, 180 south and 270 east. Keys
  // 1000 and 1002 go forward and back, 3004 and 3005 to the left and right. For example, heading
  // 90 with key 3005 faces west and steps to the right, which is north: (0, -1).
  const Case cases[] = {
      {0, 1000, 0, -1},   {0, 1002, 0, 1},   {0, 3004, -1, 0},  {0, 3005, 1, 0},
      {90, 1000, -1, 0},  {90, 1002, 1, 0},  {90, 3004, 0, 1},  {90, 3005, 0, -1},
      {180, 1000, 0, 1},  {180, 1002, 0, -1}, {180, 3004, 1, 0}, {180, 3005, -1, 0},
      {270, 1000, 1, 0},  {270, 1002, -1, 0}, {270, 3004, 0, -1}, {270, 3005, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " key " << c.key);
    Place(world.middle, 17, 17, c.heading);
    EXPECT_EQ(host.Key(c.key, view), 0);
    EXPECT_EQ(view->m_stepX, c.dx * CGameView::kStepSpeed);
    EXPECT_EQ(view->m_stepY, c.dy * CGameView::kStepSpeed);
    RunStep();
    EXPECT_EQ(view->m_cellX, 17 + c.dx);
    EXPECT_EQ(view->m_cellY, 17 + c.dy);
    EXPECT_EQ(view->m_subX, kCentre);
    EXPECT_EQ(view->m_subY, kCentre);
    // The cell left is remembered after arrival; the rule for animated ground relies on it.
    EXPECT_EQ(view->m_previousX, 17);
    EXPECT_EQ(view->m_previousY, 17);
  }
}

TEST_F(GameViewInputTest, OtherKeysDoNothing) {
  for (int32_t key : {1001, 1003, 1005, 3002, 3003, 999, 0}) {
    EXPECT_EQ(host.Key(key, view), 0);
    EXPECT_FALSE(view->m_moving);
    EXPECT_FALSE(view->m_turning);
  }
  // One sum is enough, since the counters only go up: it is zero only if all three are.
  EXPECT_EQ(view->m_inputCalls.attack + view->m_inputCalls.magicBook + view->m_inputCalls.useFront, 0);
}

TEST_F(GameViewInputTest, ActionKeys) {
  host.Key(3000, view);
  EXPECT_EQ(view->m_inputCalls.attack, 1);
  host.Key(3001, view);
  EXPECT_EQ(view->m_inputCalls.magicBook, 1);
  EXPECT_EQ(view->m_subDialog, &view->m_spellBookDialog);
  view->m_subDialog = nullptr;  // the book closed
  // Both the open book and a mode other than walking keep the view busy, so each has to be reset
  // before the next key can reach the view.
  view->m_mode = CGameView::kModeWalking;
  view->m_selectedTarget = 1;
  view->m_useFrontAnswer = 9;
  EXPECT_EQ(host.Key(3006, view), 9);
  // A use by key passes -1 in the first argument, where a use raised by a step passes the
  // direction of the step. The second argument is the selected target.
  EXPECT_EQ(view->m_useFrontArgs[0], -1);
  EXPECT_EQ(view->m_useFrontArgs[1], 1);
}

TEST_F(GameViewInputTest, StepAndBumpSubPositions) {
  Place(world.middle, 17, 17, 270);
  host.Key(1000, view);
  // The second tick reaches the cell's edge, 0x8000 + 2 * 0x4000 = 0x10000, which becomes 0 in the
  // cell to the east. The last two ticks lead to that cell's centre.
  EXPECT_EQ(RunStep(), (std::vector<int32_t>{0xC000, 0, 0x4000, kCentre}));
  EXPECT_EQ(view->m_cellX, 18);
  EXPECT_EQ(view->m_inputCalls.startWalkSway, 1);
  EXPECT_EQ(view->m_inputCalls.stepOff, 1);
  EXPECT_EQ(view->m_stepOffCell[0], 17);
  EXPECT_EQ(view->m_inputCalls.stepOn, 0);  // no block object on the new cell
  EXPECT_EQ(view->m_updateAmbienceCalls > 0, true);

  // West: the crossing comes from the other side.
  Place(world.middle, 17, 17, 90);
  host.Key(1000, view);
  // Westward the second tick reaches 0, which becomes 0x10000 in the cell to the west, its far
  // edge, and the position falls from there to the centre.
  EXPECT_EQ(RunStep(), (std::vector<int32_t>{0x4000, 0x10000, 0xC000, kCentre}));
  EXPECT_EQ(view->m_cellX, 16);

  // A wall ahead: out by 6000 twice, three ticks still, back in two; the cell stays.
  Place(world.middle, 17, 17, 270);
  Grid(18, 17)->m_layer1Object = world.wall;
  // Taken before the key, because a real step moves the clock on at the key itself and not on
  // arrival.
  const uint32_t clock = view->m_clock;
  host.Key(1000, view);
  EXPECT_TRUE(view->m_bumping);
  EXPECT_EQ(view->m_clock, clock);  // a bump takes no time
  const int32_t out1 = kCentre + 6000;
  const int32_t out2 = kCentre + 12000;
  EXPECT_EQ(RunStep(), (std::vector<int32_t>{out1, out2, out2, out2, out2, out1, kCentre}));
  EXPECT_EQ(view->m_cellX, 17);
  EXPECT_FALSE(view->m_moving);
  EXPECT_FALSE(view->m_bumping);
  // A bump never leaves its cell, so neither the step-off handling nor the walking sway may start.
  EXPECT_EQ(view->m_inputCalls.stepOff, 0);
  EXPECT_EQ(view->m_inputCalls.startWalkSway, 0);
}

TEST_F(GameViewInputTest, AStepPassesAMinuteAndSwaysOnItsWay) {
  Place(world.middle, 17, 17, 270);
  const uint32_t clock = view->m_clock;
  host.Key(1000, view);
  EXPECT_EQ(view->m_clock, clock + 1);
  RunStep();
  EXPECT_EQ(view->m_inputCalls.stepWalkSway, 3);  // every tick but the arriving one
}

TEST_F(GameViewInputTest, TurningByKeyAndByDirection) {
  Place(world.middle, 17, 17, 270);
  // From 270 the left turn goes up through 360, which is stored as 0: east to north in six ticks
  // of 15 degrees.
  host.Key(1004, view);
  EXPECT_EQ(view->m_targetHeading, 0);
  std::vector<int32_t> headings;
  for (int32_t i = 0; i < 6; ++i) {
    view->MovementTick();
    headings.push_back(view->m_heading);
  }
  EXPECT_EQ(headings, (std::vector<int32_t>{285, 300, 315, 330, 345, 0}));
  // The tick that reaches the target does not end the turn; one more tick finds the heading in
  // place and clears m_turning. A turn therefore takes seven ticks and holds input back for all of
  // them.
  EXPECT_TRUE(view->m_turning);
  view->MovementTick();
  EXPECT_FALSE(view->m_turning);

  Place(world.middle, 17, 17, 0);
  host.Key(1006, view);
  EXPECT_EQ(view->m_targetHeading, 270);
  EXPECT_EQ(view->m_turnStep, -15);

  struct Case {
    int32_t heading;
    int32_t direction;
    int32_t target;
    int32_t step;
  };
  // StartTurn takes the target as direction * 90 and goes the short way round: 270 to 0 is +15 and
  // not -15, and a half turn from 180 to 0 goes down. Direction 1 here means heading 90, which is
  // west, whereas StepTo and m_lastDirection count 1 as east.
  const Case cases[] = {
      {0, 1, 90, 15}, {90, 0, 0, -15}, {270, 0, 0, 15}, {0, 3, 270, -15}, {180, 0, 0, -15}, {90, 2, 180, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading << " to " << c.direction);
    view->m_heading = c.heading;
    view->m_turning = 0;
    view->StartTurn(c.direction);
    EXPECT_EQ(view->m_targetHeading, c.target);
    EXPECT_EQ(view->m_turnStep, c.step);
    EXPECT_TRUE(view->m_turning);
  }
  view->m_turning = 0;
  view->StartTurn(4);
  view->StartTurn(-1);
  EXPECT_FALSE(view->m_turning);
}

TEST_F(GameViewInputTest, BadHeadingsAndDirectionsStartNoStep) {
  // 360 still reads the table's first entries; these would read past either end.
  for (int32_t heading : {451, 540, 1000, -90, -200}) {
    SCOPED_TRACE(heading);
    Place(world.middle, 17, 17, heading);
    // Each movement key is tried, because the key's own offset is combined with the heading and
    // could lead back into the valid range.
    for (int32_t key : {1000, 1002, 3004, 3005}) EXPECT_EQ(host.Key(key, view), 0);
    EXPECT_FALSE(view->m_moving);
  }
  Place(world.middle, 17, 17, 0);
  for (int32_t d : {-1, 4, 7, -100}) {
    EXPECT_EQ(view->StepTo(d), 0);
    EXPECT_FALSE(view->m_moving);
  }
  // StepBack reverses m_lastDirection, so a value outside 0 to 3 must be turned down before it is
  // used to choose a step.
  for (int32_t last : {-1, -3, 4, 9}) {
    view->m_lastDirection = last;
    EXPECT_EQ(view->StepBack(), 0);
    EXPECT_FALSE(view->m_moving);
  }
  view->m_lastDirection = 1;  // east: back goes west
  view->StepBack();
  EXPECT_EQ(view->m_stepX, -CGameView::kStepSpeed);
}

TEST_F(GameViewInputTest, TrapsHolesAndUses) {
  CMapObject* trap = AddMapObject(host.Game(), 42, "visg_trap");
  CMapObject* hole = AddMapObject(host.Game(), 15, "visg_hole");
  CMapObject* sign = AddMapObject(host.Game(), 7, "visg_sign");
  // Stops the test here if an object could not be made, since the lines below write through these
  // pointers.
  ASSERT_TRUE(trap && hole && sign);
  hole->m_objectFlags |= kMapObjectTravel;
  sign->m_objectFlags |= kMapObjectTravel;

  // A springing trap holds the player; a quiet one lets go.
  Place(world.middle, 17, 17, 270);
  // The trap lies on the player's own cell, so it is the cell being left that decides whether the
  // step may start.
  CPlacedObject* spring = PutBlock(17, 17, trap, 130);
  spring->m_state = 0x3000;
  EXPECT_EQ(host.Key(1000, view), 0);
  EXPECT_FALSE(view->m_moving);
  spring->m_state = 0x0F00;
  host.Key(1000, view);
  EXPECT_TRUE(view->m_moving);
  RunStep();

  // A sign with its text: the use is raised and the step stops with its result.
  Place(world.middle, 17, 17, 270);
  CPlacedObject* board = PutBlock(18, 17, sign, 131);
  board->m_firstText = DuplicateText("visg_crypt#door");
  // Place does not reset this answer, so it stays 42 for the rest of the test.
  view->m_useFrontAnswer = 42;
  EXPECT_EQ(host.Key(1000, view), 42);
  EXPECT_FALSE(view->m_moving);
  EXPECT_EQ(view->m_inputCalls.useFront, 1);
  EXPECT_EQ(view->m_useFrontArgs[0], 1);
  EXPECT_EQ(view->m_useFrontArgs[1], 0);
  // Without its text no use.
  Place(world.middle, 17, 17, 270);
  // The new id points the cell at an object with no text, in place of the board that has one.
  PutBlock(18, 17, sign, 133);
  host.Key(1000, view);
  EXPECT_EQ(view->m_inputCalls.useFront, 0);
  EXPECT_TRUE(view->m_moving);

  // A hole: the use is raised and the step goes on.
  Place(world.middle, 17, 17, 270);
  CPlacedObject* pit = PutBlock(18, 17, hole, 132);
  pit->m_firstText = DuplicateText("visg_cellar#down");
  // The use still answers 42 here, yet the step starts. The sign and the hole both carry
  // kMapObjectTravel and a text, and differ in the number given to AddMapObject: 7 stops the step
  // with the use's result, 15 lets it go on.
  host.Key(1000, view);
  EXPECT_EQ(view->m_inputCalls.useFront, 1);
  EXPECT_TRUE(view->m_moving);
  RunStep();
  EXPECT_EQ(view->m_cellX, 18);
  // The hole is a block object on the cell entered, so arriving calls the step-on handling, which
  // an empty cell does not.
  EXPECT_EQ(view->m_inputCalls.stepOn, 1);
  EXPECT_EQ(view->m_stepOnCell[0], 18);
}

TEST_F(GameViewInputTest, AWallSideFacingThePlayerIsUsed) {
  // The crypt's shelf: the south side of the wall block at (20, 20).
  world.shelf->m_objectFlags |= kMapObjectTravel;
  // The player stands one cell south of the shelf and looks north, so the south side faces him.
  // The step raises the use with direction 0 and ends with its answer.
  Place(world.crypt, CViewWorld::kShelfX, CViewWorld::kShelfY + 1, 0);
  view->m_useFrontAnswer = 5;
  EXPECT_EQ(host.Key(1000, view), 5);
  EXPECT_EQ(view->m_inputCalls.useFront, 1);
  EXPECT_EQ(view->m_useFrontArgs[0], 0);
  EXPECT_FALSE(view->m_moving);
  // From the east the side does not face the player: the wall only bumps.
  Place(world.crypt, CViewWorld::kShelfX + 1, CViewWorld::kShelfY, 90);
  host.Key(1000, view);
  EXPECT_EQ(view->m_inputCalls.useFront, 0);
  EXPECT_TRUE(view->m_bumping);
}

TEST_F(GameViewInputTest, BlockingObjectsBumpUnlessInactive) {
  Place(world.middle, 17, 17, 270);
  CPlacedObject* statue = PutBlock(18, 17, world.statue, 140);
  host.Key(1000, view);
  EXPECT_TRUE(view->m_bumping);
  RunStep();
  // Clears the active flag that PutBlock set. The bump has brought the player back to (17, 17), so
  // the same statue is tried again without a new Place.
  statue->m_flags = 0;
  host.Key(1000, view);
  // Both flags are needed to tell a step from a bump, because a bump sets m_moving too.
  EXPECT_FALSE(view->m_bumping);
  EXPECT_TRUE(view->m_moving);
}

TEST_F(GameViewInputTest, AnimatedGroundRule) {
  // The player on the pool, a column of three pool cells across the step east.
  auto setup = [&]() {
    // Place comes first because it reloads the grid and sets the cell just left to (-1, -1). Every
    // case starts from this blocked arrangement and changes one thing, so that change alone
    // accounts for the step being allowed.
    Place(world.middle, 17, 17, 270);
    Grid(17, 17)->m_layer2Object = world.pool;
    for (int32_t y = 16; y <= 18; ++y) Grid(18, y)->m_layer2Object = world.pool;
  };
  setup();
  host.Key(1000, view);
  EXPECT_TRUE(view->m_bumping);
  RunStep();

  // Two of three across: a step.
  setup();
  // Only a side cell changes; the target (18, 17) is still pool. The rule thus looks at the whole
  // row across the step and not just at the cell ahead.
  Grid(18, 16)->m_layer2Object = world.mire;
  host.Key(1000, view);
  EXPECT_FALSE(view->m_bumping);
  EXPECT_TRUE(view->m_moving);
  RunStep();

  // Walkable decor on the target.
  setup();
  PutBlock(18, 17, world.rug, 150);
  host.Key(1000, view);
  EXPECT_FALSE(view->m_bumping);
  RunStep();

  // The cell just left.
  setup();
  view->m_previousX = 18;
  view->m_previousY = 17;
  host.Key(1000, view);
  EXPECT_FALSE(view->m_bumping);
  RunStep();

  // Not standing on animated ground.
  setup();
  Grid(17, 17)->m_layer2Object = nullptr;
  host.Key(1000, view);
  EXPECT_FALSE(view->m_bumping);
}

TEST_F(GameViewInputTest, IndoorBorderAndGridEnd) {
  // The grid runs from 0 to 34 on each axis, so these steps would leave it. m_moving staying clear
  // shows that not even a bump starts at the end of the grid, indoors or on the surface.
  Place(world.crypt, 0, 5, 90);
  host.Key(1000, view);
  EXPECT_FALSE(view->m_moving);
  Place(world.crypt, 34, 5, 270);
  host.Key(1000, view);
  EXPECT_FALSE(view->m_moving);
  Place(world.middle, 34, 17, 270);
  host.Key(1000, view);
  EXPECT_FALSE(view->m_moving);
}

TEST_F(GameViewInputTest, CrossingIntoTheWestMap) {
  Place(world.middle, 7, 17, 90);
  const int32_t loads = view->m_rebuildAllRecordsCalls;
  // The list is emptied so that the one entry checked below can only come from this crossing.
  host->m_scriptRunner->ClearRefreshList();
  host.Key(1000, view);
  view->MovementTick();
  EXPECT_EQ(view->GetCurrentMap(), world.middle);
  view->MovementTick();  // reaches the border
  EXPECT_EQ(view->GetCurrentMap(), world.surface[3]);
  EXPECT_EQ(view->m_rebuildAllRecordsCalls, loads + 1);
  // The maps are 21 cells wide. Stepping west from column 7 gives 6, and in the west map's grid
  // the same place is 6 + 21 = 27. The cell left moves along with it: 7 + 21 = 28.
  EXPECT_EQ(view->m_cellX, 27);
  EXPECT_EQ(view->m_subX, 0x10000);
  // The cell left is the old map's (0, 10), now at column 28.
  EXPECT_EQ(view->m_previousX, 28);
  EXPECT_EQ(view->m_previousY, 17);
  EXPECT_EQ(Grid(28, 17)->m_spare, 5);  // the middle map's tag
  EXPECT_EQ(Grid(27, 17)->m_spare, 4);
  const auto& refresh = host->m_scriptRunner->GetRefreshList();
  ASSERT_EQ(refresh.GetCount(), 1);
  // The refresh entry is in the old map's own coordinates, (7 - 7, 17 - 7) = (0, 10), and not in
  // the new grid's.
  EXPECT_EQ(refresh.GetAt(0)->map, world.middle);
  EXPECT_EQ(refresh.GetAt(0)->x, 0);
  EXPECT_EQ(refresh.GetAt(0)->y, 10);
  RunStep();
  EXPECT_EQ(view->m_cellX, 27);
  // The step-off is reported in the new grid's coordinates, although the player left that cell
  // under the old map.
  EXPECT_EQ(view->m_stepOffCell[0], 28);
  EXPECT_EQ(view->m_stepOffCell[1], 17);
  EXPECT_EQ(view->GetMapX(), 20);
  // The global position from the grid cell: the west map is column 1.
  EXPECT_EQ(world.world->m_globalX, 1 * 21 + 27 - 28);
  EXPECT_EQ(world.world->m_globalY, 2 * 21 + 17 - 28);
}

TEST_F(GameViewInputTest, CrossingIntoTheSouthAndNorthMaps) {
  Place(world.middle, 17, 27, 180);
  host.Key(1000, view);
  RunStep();
  EXPECT_EQ(view->GetCurrentMap(), world.surface[7]);
  // Southward the shift is the other way: row 28 becomes 28 - 21 = 7, and the cell left goes from
  // 27 to 6, inside the upper border.
  EXPECT_EQ(view->m_cellY, 7);
  EXPECT_EQ(view->m_previousY, 6);
  EXPECT_EQ(Grid(17, 6)->m_spare, 5);

  Place(world.middle, 17, 7, 0);
  host.Key(1000, view);
  RunStep();
  EXPECT_EQ(view->GetCurrentMap(), world.surface[1]);
  EXPECT_EQ(view->m_cellY, 27);
  EXPECT_EQ(view->m_previousY, 28);
}

TEST_F(GameViewInputTest, NoMapBeyondTheBorder) {
  // The north map's east neighbour is missing: the player walks into the empty border.
  Place(world.surface[1], 27, 17, 270);
  const int32_t loads = view->m_rebuildAllRecordsCalls;
  host.Key(1000, view);
  RunStep();
  EXPECT_EQ(view->GetCurrentMap(), world.surface[1]);
  // The player stands on column 28, past the map's last column 27, but with no neighbour to load
  // the map stays current and nothing is rebuilt.
  EXPECT_EQ(view->m_rebuildAllRecordsCalls, loads);
  EXPECT_EQ(view->m_cellX, 28);
  EXPECT_EQ(view->m_previousX, 27);
}

TEST_F(GameViewInputTest, TheGate) {
  Place(world.middle, 17, 17, 270);
  struct Case {
    const char* what;
    // Plain function pointers, so the lambdas cannot capture anything and get the view and the
    // world as arguments.
    void (*set)(CGameView*, CViewWorld*);
  };
  const Case cases[] = {
      {"moving", [](CGameView* v, CViewWorld*) { v->m_moving = 1; }},
      {"turning", [](CGameView* v, CViewWorld*) { v->m_turning = 1; }},
      {"another mode", [](CGameView* v, CViewWorld*) { v->m_mode = CGameView::kModeTransition; }},
      {"effects", [](CGameView* v, CViewWorld*) {
         auto* missile = new CAttackRecord;
         missile->kind = CAttackRecord::kMissile;
         v->m_effects.Add(missile);
       }},
      // An orc two cells east still counting down its animation.
      {"creatures", [](CGameView* v, CViewWorld* w) {
         // Map cell (12, 10) is grid cell (19, 17), where the line below enters the orc by its id.
         CMonster* orc = w->AddMonster(w->middle, w->orc, 12, 10, 0);
         CMonsterType::SetTimer(orc, 2);
         v->GetCell(19, 17)->m_firstMonster = orc->m_id;
       }},
      {"monster actions", [](CGameView* v, CViewWorld*) { v->m_monsterActions.Add(new CMonsterAction); }},
      {"a sub-dialog", [](CGameView* v, CViewWorld*) { v->m_subDialog = &v->m_restDialog; }},
      {"a queued action", [](CGameView* v, CViewWorld*) { v->QueueStepBack(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(world.middle, 17, 17, 270);
    c.set(view, &world);
    EXPECT_TRUE(view->IsBusy());
    // The step is compared with its own earlier value, so the check holds whatever the setter left
    // there.
    const int32_t stepX = view->m_stepX;
    host.Key(1000, view);
    host.Key(1004, view);
    EXPECT_EQ(view->m_stepX, stepX);
    EXPECT_EQ(view->m_targetHeading, 270);
    // This point lies in the lower part of the scene, where a pen with no items on the cell would
    // otherwise raise a use.
    EXPECT_EQ(host.Press(100, 300, view), 0);
    EXPECT_EQ(view->m_inputCalls.useFront, 0);
    // Undoes what the setters did. Place would reset only the motion; a mode, dialog, effect or
    // queued action left behind would keep the next case busy for the wrong reason.
    view->m_moving = view->m_turning = 0;
    view->m_mode = CGameView::kModeWalking;
    Grid(19, 17)->m_firstMonster = 0;
    view->ClearMonsterActions();
    view->m_effects.DeleteAll();
    view->m_subDialog = nullptr;
    view->m_actionQueue.DeleteAll();
  }
  // Creatures still animating hold input back only while the actions are not finished.
  {
    CMonster* orc = world.AddMonster(world.middle, world.orc, 12, 10, 0);
    CMonsterType::SetTimer(orc, 2);
    Grid(19, 17)->m_firstMonster = orc->m_id;
    view->m_actionsFinished = 1;
    EXPECT_FALSE(view->IsBusy());
    view->m_actionsFinished = 0;
    EXPECT_TRUE(view->IsBusy());
    Grid(19, 17)->m_firstMonster = 0;
  }
  // A hit marker left on a creature holds nothing back.
  auto* marker = new CAttackRecord;
  marker->kind = CAttackRecord::kHitMarker;
  view->m_effects.Add(marker);
  EXPECT_FALSE(view->IsBusy());
  view->m_effects.DeleteAll();

  // Stale input.
  view->ResetInput();
  host.StaleKey(1000, view);
  EXPECT_FALSE(view->m_moving);

  // No loaded world.
  CWorld* current = host->m_currentWorld;
  host->m_currentWorld = nullptr;
  host.Key(1000, view);
  EXPECT_FALSE(view->m_moving);
  // Put back before the fixture is torn down.
  host->m_currentWorld = current;
}

TEST_F(GameViewInputTest, ASubDialogAloneGetsInput) {
  CAnsweringDialog dialog;
  view->m_subDialog = &dialog;
  view->m_mode = CGameView::kModeMap;
  EXPECT_EQ(host.Key(1000, view), 0);
  EXPECT_EQ(dialog.keys, std::vector<int32_t>{1000});
  EXPECT_FALSE(view->m_moving);
  EXPECT_EQ(view->m_subDialog, &dialog);  // a zero answer leaves it open
  host.Press(33, 300, view);
  EXPECT_EQ(dialog.pens, std::vector<int32_t>{33});
  EXPECT_EQ(view->m_inputCalls.useFront, 0);

  // A non-zero answer goes to the mode's handling, which closes the dialog.
  view->m_mode = CGameView::kModeMarkRecall;
  dialog.answer = 7;
  // The dialog's 7 is used up by the view, and the caller gets 0.
  EXPECT_EQ(host.Key(1000, view), 0);
  EXPECT_EQ(view->m_subDialog, nullptr);
  EXPECT_EQ(view->m_mode, CGameView::kModeWalking);
}

TEST_F(GameViewInputTest, Pens) {
  Place(world.middle, 17, 17, 270);
  // The items lying on the player's cell: a container placed there, or none.
  CInventory* pile = world.AddContainer(world.middle, 10, 10);
  ASSERT_NE(pile, nullptr);
  ASSERT_EQ(view->PlaceInventory(world.middle, pile, 10, 10), 1);
  // The id is kept so that each case can show the pile or hide it by writing 0 to the cell,
  // without placing it again.
  const uint16_t pileId = Grid(17, 17)->m_container;
  ASSERT_NE(pileId, 0);
  struct Case {
    int32_t x;
    int32_t y;
    bool items;
    int32_t uses;
    int32_t second;
    int32_t itemLooks;
  };
  const Case cases[] = {
      {100, 230, true, 0, 0, 1},   // lower 30 %, items lying: they are shown
      {100, 224, false, 1, 0, 1},  // lower 30 % from 224, no items: use
      {100, 223, true, 1, 0, 0},   // above it: use, the items are not looked at
      {191, 100, false, 1, 1, 0},  // right of the middle: the second creature
      {190, 100, false, 1, 0, 0},
      {400, 100, false, 0, 0, 0},  // outside the scene
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    view->m_inputCalls = {};
    // A value no use would pass, so a leftover from the previous case cannot satisfy the check.
    view->m_useFrontArgs[1] = -5;
    Grid(17, 17)->m_container = c.items ? pileId : 0;
    view->m_useFrontAnswer = 3;
    const int32_t result = host.Press(c.x, c.y, view);
    EXPECT_EQ(view->m_inputCalls.useFront, c.uses);
    EXPECT_EQ(view->m_inputCalls.openCellItems, c.itemLooks);
    if (c.uses) {
      EXPECT_EQ(result, 3);
      EXPECT_EQ(view->m_useFrontArgs[1], c.second);
    }
  }
  // A drag and a release are not the view's.
  view->m_inputCalls = {};
  host.Drag(100, 100, view);
  host.Release(100, 100, view);
  EXPECT_EQ(view->m_inputCalls.useFront, 0);
}

TEST_F(GameViewInputTest, TargetPanels) {
  // A shown flag, then x, y, width and height. The pen at (80, 15) falls in the second panel,
  // which spans 70 to 120, and (20, 15) in the first.
  view->m_targetPanels[0] = {1, 10, 10, 50, 20};
  view->m_targetPanels[1] = {1, 70, 10, 50, 20};
  host.Press(80, 15, view);
  EXPECT_EQ(view->m_selectedTarget, 1);
  EXPECT_EQ(view->m_inputCalls.updateHudPanels, 1);
  host.Press(80, 15, view);
  // Pressing the panel already selected is taken by the panel but redraws nothing, and it does not
  // reach the scene behind as a use.
  EXPECT_EQ(view->m_inputCalls.updateHudPanels, 1);  // unchanged
  host.Press(20, 15, view);
  EXPECT_EQ(view->m_selectedTarget, 0);
  EXPECT_EQ(view->m_inputCalls.updateHudPanels, 2);
  EXPECT_EQ(view->m_inputCalls.useFront, 0);
  // A hidden panel takes no pens, so the same point now counts as a press on the scene.
  view->m_targetPanels[0].shown = 0;
  host.Press(20, 15, view);
  EXPECT_EQ(view->m_inputCalls.useFront, 1);
}

TEST_F(GameViewInputTest, Commands) {
  using Counter = int32_t CGameView::InputCalls::*;
  // A pointer to member lets each row name the counter it expects to rise; null means that no
  // counter is checked for that command.
  struct Case {
    int32_t id;
    int32_t result;
    Counter counter;
    int32_t ambience;  // UpdateAmbience calls
    bool closes;
  };
  const Case cases[] = {
      {5, 0, nullptr, 1, true},
      {36, 4, &CGameView::InputCalls::openCellBag, 0, false},
      {48, 0, nullptr, 0, true},
      {232, 0, nullptr, 0, true},
      {103, 0, &CGameView::InputCalls::fireTrap, 0, true},
      {104, 0, nullptr, 0, true},
      {219, 0, nullptr, 0, true},
      {225, 0, nullptr, 0, true},
      {218, 0, &CGameView::InputCalls::castChosen, 0, true},
      {224, 0, &CGameView::InputCalls::drinkPotion, 0, true},
      {228, 0, nullptr, 1, true},
      {279, 0, nullptr, 1, true},
      {535, 0, &CGameView::InputCalls::mapDialog, 0, false},
      {542, 0, &CGameView::InputCalls::attack, 0, false},
      {543, 0, &CGameView::InputCalls::magicBook, 0, false},
      {546, 0, &CGameView::InputCalls::potions, 0, false},
      {547, 0, &CGameView::InputCalls::restQuestion, 0, false},
      {1, 0, nullptr, 0, false},
      {544, 0, nullptr, 0, false},
  };
  CAnsweringDialog dialog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    view->m_inputCalls = {};
    view->m_subDialog = &dialog;
    // The same stack dialog serves all rows, so a command that closes it in this mode must drop
    // the pointer and not delete it.
    view->m_mode = CGameView::kModePotions;
    const int32_t ambience = view->m_updateAmbienceCalls;
    // The open dialog and the mode make the view busy, yet commands such as 542 still run. Only
    // the moves tested further down wait for it to become idle.
    EXPECT_EQ(view->OnCommand(c.id), c.result);
    if (c.counter) {
      EXPECT_EQ(view->m_inputCalls.*c.counter, 1);
    }
    EXPECT_EQ(view->m_updateAmbienceCalls - ambience, c.ambience);
    EXPECT_EQ(view->m_subDialog == nullptr, c.closes);
    // Closing means both things at once: the dialog is gone and the view is walking again.
    // Commands that do not close leave the mode as it was.
    EXPECT_EQ(view->m_mode == CGameView::kModeWalking, c.closes);
  }
  // An open dialog would make the view busy and hold back the moves below.
  view->m_subDialog = nullptr;

  struct Move {
    int32_t id;
    int32_t stepX;
    int32_t stepY;
    int32_t target;
  };
  // The player faces east, so 537 goes east, 539 steps left to the north, 540 goes back west and
  // 541 steps right to the south. 536 and 538 turn on the spot, left to heading 0 and right to
  // 180.
  const Move moves[] = {
      {536, 0, 0, 0}, {537, 1, 0, 270}, {538, 0, 0, 180}, {539, 0, -1, 270}, {540, -1, 0, 270}, {541, 0, 1, 270},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.id);
    Place(world.middle, 17, 17, 270);
    view->m_mode = CGameView::kModeWalking;
    view->m_stepX = view->m_stepY = 0;
    view->m_turning = view->m_moving = 0;
    view->OnCommand(m.id);
    EXPECT_EQ(view->m_stepX, m.stepX * CGameView::kStepSpeed);
    EXPECT_EQ(view->m_stepY, m.stepY * CGameView::kStepSpeed);
    EXPECT_EQ(view->m_targetHeading, m.target);
  }
  // Busy: the HUD's moves wait.
  Place(world.middle, 17, 17, 270);
  view->m_moving = 1;
  view->m_stepX = 0;
  view->OnCommand(537);
  EXPECT_EQ(view->m_stepX, 0);
}

TEST_F(GameViewInputTest, SubDialogAnswers) {
  using Counter = int32_t CGameView::InputCalls::*;
  struct Case {
    int32_t mode;
    int32_t answer;
    Counter counter;  // null: none of the actions
  };
  const Case cases[] = {
      {CGameView::kModeTravelQuestion, 4, &CGameView::InputCalls::travelAnswered},
      {CGameView::kModeTravelQuestion, 8, &CGameView::InputCalls::travelRefused},
      {CGameView::kModeTrapQuestion, 128, &CGameView::InputCalls::openTrapped},
      {CGameView::kModeTrapQuestion, 256, &CGameView::InputCalls::disarmTrap},
      {CGameView::kModeTrapQuestion, 512, &CGameView::InputCalls::pickLock},
      {CGameView::kModeTrapQuestion, 2, nullptr},
      {CGameView::kModeRestQuestion, 4, &CGameView::InputCalls::restingDialog},
      {CGameView::kModeRestQuestion, 8, nullptr},
      {CGameView::kModeStealQuestion, 4, &CGameView::InputCalls::steal},
      {CGameView::kModeStealQuestion, 8, &CGameView::InputCalls::faceThePlayer},
      {CGameView::kModeMarkRecall, 1, nullptr},
      {CGameView::kModeEnchantSelect, 1, nullptr},
      {CGameView::kModeShipTravel, 1, nullptr},
      {CGameView::kModeSpellBook, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " answer " << c.answer);
    view->m_inputCalls = {};
    // These modes use dialogs that are members of the view and must not be deleted; the others get
    // a box from the heap. The comparison relies on the order of the mode constants, so a new mode
    // past kModeMarkRecall counts as embedded here.
    const bool embedded = c.mode >= CGameView::kModeMarkRecall || c.mode == CGameView::kModeSpellBook;
    CMessageBox* box = embedded ? nullptr : new CMessageBox;  // the view deletes it
    view->m_subDialog = box ? static_cast<CScreen*>(box) : &view->m_markRecallDialog;
    view->m_mode = c.mode;
    EXPECT_EQ(view->OnSubDialogResult(c.answer), 0);
    // Yes to the rest question opens the resting dialog in its place.
    const bool rests = c.counter == &CGameView::InputCalls::restingDialog;
    EXPECT_EQ(view->m_mode, rests ? CGameView::kModeResting : CGameView::kModeWalking);
    EXPECT_EQ(view->m_subDialog, rests ? &view->m_restDialog : nullptr);
    if (rests) {
      // The resting dialog was really opened, so it is released before the next row uses the view.
      view->m_restDialog.Release();
      view->m_subDialog = nullptr;
      view->m_mode = CGameView::kModeWalking;
    }
    // Adding up all eight counters shows that the right action ran once and also that no other ran
    // beside it.
    int32_t total = 0;
    for (Counter counter : {&CGameView::InputCalls::travelAnswered, &CGameView::InputCalls::travelRefused,
                            &CGameView::InputCalls::openTrapped, &CGameView::InputCalls::disarmTrap,
                            &CGameView::InputCalls::pickLock, &CGameView::InputCalls::restingDialog,
                            &CGameView::InputCalls::steal, &CGameView::InputCalls::faceThePlayer}) {
      total += view->m_inputCalls.*counter;
    }
    EXPECT_EQ(total, c.counter ? 1 : 0);
    if (c.counter) {
      EXPECT_EQ(view->m_inputCalls.*c.counter, 1);
    }
  }
}

TEST_F(GameViewInputTest, MessageBoxAnswersReachTheScript) {
  struct Case {
    uint32_t mask;
    int32_t answer;
    int32_t scriptAnswer;
  };
  const Case cases[] = {
      {CMessageBox::kOk, 1, 99},  // a plain message asks nothing
      {CMessageBox::kYes | CMessageBox::kNo, 4, 1},
      {CMessageBox::kYes | CMessageBox::kNo, 8, 2},
      {CMessageBox::kOk | CMessageBox::kCancel, 1, 1},
      {CMessageBox::kOk | CMessageBox::kCancel, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " " << c.answer);
    // 99 is not an answer a box can give, so finding it afterwards means that the script's answer
    // was left alone.
    host->m_scriptRunner->SetAnswer(99);
    auto* box = new CMessageBox;
    // The mask decides how the answer is read. Answer 1 is ignored for a box with OK alone, but
    // becomes 1 when Cancel is offered too; the second button of either pair becomes 2.
    box->m_mask = c.mask;
    view->m_subDialog = box;
    view->m_mode = CGameView::kModeMessage;
    view->OnSubDialogResult(c.answer);
    EXPECT_EQ(host->m_scriptRunner->GetAnswer(), c.scriptAnswer);
    EXPECT_EQ(view->m_subDialog, nullptr);
  }
}

TEST_F(GameViewInputTest, DoorsAndWebsRebuildTheCellLeftAndEntered) {
  CMapObject* door = AddMapObject(host.Game(), 20, "visg_door");
  CMapObject* web = AddMapObject(host.Game(), 35, "visg_web");
  ASSERT_TRUE(door && web);
  Place(world.middle, 17, 17, 270);
  PutBlock(17, 17, door, 160);
  PutBlock(18, 17, web, 161)->m_flags |= CPlacedObject::kFlagClosed;  // cut: no longer blocks
  ASSERT_NE(view->GetCellRecord(17, 17), nullptr);
  view->GetCellRecord(17, 17)->lowerLight = 0x55;  // stale: the rebuild writes it again
  host.Key(1000, view);
  // The cell left is rebuilt at the key, before any tick, and the cell entered by the time the
  // step has ended, which brings the count to 2.
  EXPECT_EQ(view->m_inputCalls.rebuildPlayerCell, 1);
  EXPECT_EQ(view->m_rebuiltCell[0], 17);
  EXPECT_NE(view->GetCellRecord(17, 17)->lowerLight, 0x55);
  EXPECT_EQ(view->m_cellX, 17);  // back after the rebuild
  RunStep();
  EXPECT_EQ(view->m_inputCalls.rebuildPlayerCell, 2);
  EXPECT_EQ(view->m_rebuiltCell[0], 18);
  EXPECT_EQ(view->m_inputCalls.stepOn, 1);
}

TEST_F(GameViewInputTest, Footsteps) {
  CMapObject* grass = AddMapObject(host.Game(), 1, "visg_grass");
  ASSERT_TRUE(grass);
  grass->m_sound = DuplicateText("snd_grass1");
  grass->m_closingSound = DuplicateText("snd_grass2");
  world.pool->m_sound = DuplicateText("snd_splash1");
  world.pool->m_closingSound = DuplicateText("snd_splash2");
  // Only its address matters: a filled slot means shod. It is a local, so the slot has to be
  // emptied before the test ends.
  CItemInstance boots;
  struct Case {
    int32_t x;
    CMapObject* layer2;
    bool shod;
    const char* sound;  // null: none
  };
  // The sum of the coordinates picks the foot: (18, 17) is 35, odd, and plays the left or first
  // sound; (17, 17) is 34, even, and plays the right or closing one. Barefoot steps replace the
  // grass's own sounds but not the pool's.
  const Case cases[] = {
      {17, nullptr, false, nullptr},            // set below from the parity
      {18, grass, false, "bsnd_stepbarefoot-left"},
      {17, grass, false, "bsnd_stepbarefoot-right"},
      {18, grass, true, "snd_grass1"},
      {17, grass, true, "snd_grass2"},
      {18, world.pool, false, "snd_splash1"},
      {17, world.pool, false, "snd_splash2"},
      {18, world.floor, true, nullptr},  // shod on a ground without step sounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Place(world.middle, c.x, 17, 270);
    Grid(c.x, 17)->m_layer2Object = c.layer2;
    host->m_player.m_equipment[CPlayer::kSlotBoots] = c.shod ? &boots : nullptr;
    const size_t before = host.Sounds().size();
    view->PlayFootstep(0);
    const char* expected = c.sound;
    if (!c.layer2) expected = "bsnd_stepbarefoot-right";  // (17, 17): even
    if (expected) {
      // The list is checked for exactly one new entry first, so that the comparison below cannot
      // match a sound from an earlier row.
      ASSERT_EQ(host.Sounds().size(), before + 1);
      EXPECT_EQ(host.Sounds().back(), expected);
    } else {
      EXPECT_EQ(host.Sounds().size(), before);
    }
  }
  host->m_player.m_equipment[CPlayer::kSlotBoots] = nullptr;

  // Walkable decor with a step sound speaks for the cell; an inactive one does not.
  CMapObject* rug = world.rug;
  rug->m_sound = DuplicateText("snd_rug1");
  Place(world.middle, 18, 17, 270);
  // The rug lies on an odd cell, so its first sound is expected. It is heard instead of the floor,
  // which is silent for a shod player.
  CPlacedObject* instance = PutBlock(18, 17, rug, 170);
  host->m_player.m_equipment[CPlayer::kSlotBoots] = &boots;
  view->PlayFootstep(1);
  EXPECT_EQ(host.Sounds().back(), "snd_rug1");
  instance->m_flags = 0;
  const size_t before = host.Sounds().size();
  view->PlayFootstep(1);
  EXPECT_EQ(host.Sounds().size(), before);  // the floor below has no step sound
  host->m_player.m_equipment[CPlayer::kSlotBoots] = nullptr;
}

TEST_F(GameViewInputTest, IndoorsASoftFootstepFollowsTwoTicksLater) {
  Place(world.crypt, 10, 10, 270);
  host.Key(1000, view);
  view->MovementTick();
  // Counted after the first tick, so that the only sound added next is the one made on crossing
  // into the new cell.
  const size_t before = host.Sounds().size();
  view->MovementTick();  // crosses
  EXPECT_EQ(host.Sounds().size(), before + 1);
  EXPECT_EQ(view->m_footstepDelay, 2);
  // The delay falls from 2 to 1 in silence, the second call brings it to 0 and plays the sound,
  // and a third does nothing.
  view->CountFootstep();
  EXPECT_EQ(host.Sounds().size(), before + 1);
  view->CountFootstep();
  EXPECT_EQ(host.Sounds().size(), before + 2);
  EXPECT_EQ(host.Sounds().back(), "bsnd_stepbarefoot-left");  // (11, 10): odd
  view->CountFootstep();
  EXPECT_EQ(host.Sounds().size(), before + 2);

  // On the surface no second footstep.
  Place(world.middle, 17, 17, 270);
  host.Key(1000, view);
  RunStep();
  // RunStep never calls CountFootstep, so a zero here means the delay was not set at all, and not
  // that it has run out.
  EXPECT_EQ(view->m_footstepDelay, 0);
}

}  // namespace
