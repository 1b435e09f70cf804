/*
 * Checks how city people walk about on the view's grid and how the player steals from them.
 * Placing a city person on the grid gives it a walker, whose state leads from deciding through
 * walking, turning or pausing back to deciding. A test adds creatures to the crypt, loads it into
 * the grid, puts a walker into a chosen state and calls a single step of the view or a whole
 * walker tick. Results that depend on chance are compared with a twin of the seeded generator,
 * which must make the same draws in the same order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "play/GameView.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "ui/MessageBox.h"
#include "ui/TextBox.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"

namespace {

// Given to the citizen type as statistic 9. The stealing tests set the player's skill against it.
constexpr int32_t kPerception = 30;
// Position of the facing in a monster's flag byte: facing 2 becomes 0x10. The facings are 0 north,
// 1 west, 2 south and 3 east.
constexpr uint8_t kFacingShift = 3;

// The crypt with city people on it, shown by a view of its own; the player stands far
// from everyone unless a test moves him.
class GameViewWalkersTest : public ::testing::Test {
 protected:
  // Relies on the order of the members below: the world is built from the host's game, and the
  // view is attached to the same game.
  GameViewWalkersTest() : world(host.Game()) {
    view.Attach(host.Game());
    view.Open(0, nullptr, 0, nullptr);
    host->m_gameView = &view;
    world.citizen->m_statistics[9] = kPerception;
    Stand(30, 30, 0);
  }

  // A city person of the crypt facing that way; shown once the crypt is loaded.
  CMonster* Citizen(int32_t x, int32_t y, int32_t facing = 0) {
    return world.AddMonster(world.crypt, world.citizen, x, y, static_cast<uint8_t>(facing << kFacingShift));
  }
  CMonster* Wolf(int32_t x, int32_t y) { return world.AddMonster(world.crypt, world.wolf, x, y, 0); }
  // The crypt in the grid; the map places its city people, the test the other
  // creatures, and all are numbered and drawn.
  void LoadCrypt() {
    view.LoadMapIntoGrid(world.crypt, 1);
    for (int32_t i = 0; i < world.crypt->m_monsters.GetCount(); ++i) {
      CMonster* monster = world.crypt->m_monsters.GetAt(i);
      // The loading has already placed the city people; placing them here as well would put them
      // on the grid twice.
      if (!monster->m_type->IsCityNpc()) view.PlaceCreature(world.crypt, monster, monster->m_x, monster->m_y);
    }
    view.NumberCreaturesAndContainers();
    view.RebuildAllRecords();
  }
  void Stand(int32_t x, int32_t y, int32_t heading) {
    view.m_cellX = x;
    view.m_cellY = y;
    view.m_heading = heading;
  }
  // A city person at (5, 5) on the loaded crypt, no one else about.
  CMonster* Alone() {
    CMonster* person = Citizen(5, 5);
    LoadCrypt();
    return person;
  }
  // Null for a creature that has no walker, which the tests use to show that one is gone.
  CWalker* W(CMonster* monster) { return view.FindWalker(monster); }
  RenderCreatureEntry* Entry(CMonster* monster) { return view.GetCreatureEntry(world.crypt, monster); }
  static int32_t Facing(const CMonster* monster) { return CMonsterType::GetFacing(monster); }
  // The generator seeded, and its twin.
  std::unique_ptr<CRandom> Seed(uint32_t seed) {
    // The seeding comes first, so the twin starts from the same state as the host's generator.
    host.Seed(seed);
    return host.Twin();
  }
  // A seed whose first draw of random(100) lies in [low, high).
  static uint32_t SeedDrawing(int32_t low, int32_t high) {
    // Tries seeds from 1 up and returns the first that fits. The range must overlap 0 to 99, or
    // the loop does not end. The seed has to be set right before the call under test, as only the
    // first draw is known.
    for (uint32_t seed = 1;; ++seed) {
      CRandom probe;
      probe.SeedWith(seed);
      const int32_t r = probe.Next(100);
      if (r >= low && r < high) return seed;
    }
  }
  // The generator draws next what the twin draws next.
  void ExpectInStep(CRandom* twin) { EXPECT_EQ(host->m_random->Next(1000), twin->Next(1000)); }
  // The texts of the queued messages, lines joined by spaces.
  std::vector<std::string> QueuedMessages() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < view.m_actionQueue.GetCount(); ++i) {
      const CDeferredAction* action = view.m_actionQueue.GetAt(i);
      // Other kinds of action and messages without a text box are passed over, so an empty result
      // means that no text is waiting.
      if (action->type == CGameView::kActionMessage && action->textBox) out.push_back(Lines(*action->textBox));
    }
    return out;
  }
  // Joins the lines already shown and those still to come, so the result does not depend on where
  // the box broke the text or how much of it is visible.
  static std::string Lines(const CTextBox& box) {
    std::string text;
    auto add = [&text](const TPointerList<CTextBoxLine>& lines) {
      for (int32_t l = 0; l < lines.GetCount(); ++l) {
        const char* line = lines.GetAt(l)->text.GetText();
        // Empty lines are left out and add no space, which keeps blank rows from showing up in the
        // comparison.
        if (!line || !line[0]) continue;
        if (!text.empty()) text += ' ';
        text += line;
      }
    };
    add(box.m_visible);
    add(box.m_pending);
    return text;
  }
  CItemType* Potion(const char* name, const char* title) {
    auto* type = new CItemType;
    type->SetGame(host.Game());
    type->SetName(name);
    // The theft message calls an item of this category a potion and follows it with the display
    // name.
    type->m_category = 8;
    type->m_displayName = DuplicateText(title);
    // The type is handed to the database, and the tests use the returned pointer without deleting
    // it.
    host->m_itemDatabase.m_itemTypes.Add(type);
    return type;
  }
  CInventory* Goods(CMonster* monster) { return world.crypt->FindInventory(monster->m_containerId); }
  // The item goes into the monster's goods, which must exist. The pointer is returned so a test
  // can recognise the same item after it has changed hands.
  CItemInstance* Stow(CMonster* monster, CItemType* type) {
    auto* item = new CItemInstance;
    item->m_type = type;
    Goods(monster)->Add(item);
    return item;
  }

  // These three are built in this order and destroyed in reverse, so the view goes before the
  // world and the host it works with.
  CScreenHost host;
  CViewWorld world;
  CGameView view;
};

// ---- The list.

TEST_F(GameViewWalkersTest, CityPeoplePlacedOnTheGridWalkAndLeaveWithTheirCell) {
  CMonster* first = Citizen(5, 5, 2);
  CMonster* second = Citizen(5, 5, 1);
  CMonster* orc = world.AddMonster(world.crypt, world.orc, 6, 6, 0);
  ASSERT_TRUE(first && second && orc);
  // The second round loads the same map again, which must not leave two walkers for one person.
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    LoadCrypt();
    ASSERT_EQ(view.m_walkers.GetCount(), 2);  // a map shown again keeps one walker each
    const CWalker* walker = W(first);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->state, CWalker::kDecide);
    EXPECT_EQ(walker->facing, 2);
    EXPECT_EQ(walker->turnTo, CWalker::kNoTurn);
    EXPECT_EQ(walker->x, 5);
    EXPECT_EQ(walker->y, 5);
    EXPECT_EQ(walker->targetX, 5);
    EXPECT_EQ(walker->previousY, 5);
    EXPECT_EQ(W(second)->facing, 1);
    EXPECT_EQ(W(orc), nullptr);
  }
  view.RemoveCreature(world.crypt, first);
  EXPECT_EQ(W(first), nullptr);
  EXPECT_NE(W(second), nullptr);
  // The second creature of the cell moves up into the first place when the first is taken off.
  EXPECT_EQ(view.GetCell(5, 5)->m_firstMonster, second->m_id);
  EXPECT_EQ(view.PlaceCreature(world.crypt, first, 5, 5), 1);
  ASSERT_NE(W(first), nullptr);
  EXPECT_EQ(view.m_walkers.GetCount(), 2);
  // A third on the full cell walks from the neighbour it was put on.
  CMonster* third = Citizen(5, 5);
  ASSERT_NE(third, nullptr);
  // The cell holds two creatures already, its limit, so the call succeeds by choosing a cell
  // nearby.
  EXPECT_EQ(view.PlaceCreature(world.crypt, third, 5, 5), 1);
  ASSERT_NE(W(third), nullptr);
  // Packs the position into one number, with 505 standing for (5, 5).
  EXPECT_NE(third->m_x * 100 + third->m_y, 505);
  EXPECT_EQ(W(third)->x, third->m_x);
  EXPECT_EQ(W(third)->y, third->m_y);
}

TEST_F(GameViewWalkersTest, RemovingNpcCreaturesKeepsThoseOfHiddenObjectsAndOthers) {
  CMonster* walker = Citizen(5, 5);
  // The last two arguments are the object's id and its flags. Without the active flag the object
  // is hidden, and its creature with it.
  CMonster* hidden = world.AddMonster(world.crypt, world.citizen, 7, 7, 0, 101, 0);
  CMonster* shown = world.AddMonster(world.crypt, world.citizen, 8, 8, 0, 102, CPlacedObject::kFlagActive);
  CMonster* wolf = Wolf(9, 9);
  ASSERT_TRUE(walker && hidden && shown && wolf);
  // The argument decides about the walkers that remain: with 0 the hidden object's person keeps
  // its walker, with 1 it loses it while staying on the grid.
  for (int32_t clear = 0; clear < 2; ++clear) {
    SCOPED_TRACE(clear);
    LoadCrypt();
    // The loading leaves a creature of a hidden object off the grid: put it there.
    ASSERT_EQ(view.PlaceCreature(world.crypt, hidden, 7, 7), 1);
    ASSERT_EQ(view.m_walkers.GetCount(), 3);
    view.RemoveNpcCreatures(clear);
    EXPECT_EQ(view.GetCell(5, 5)->m_firstMonster, 0);
    EXPECT_EQ(view.GetCell(8, 8)->m_firstMonster, 0);
    // The map's own cell is cleared as well as the view's; otherwise the person would still stand
    // there as far as the map knows.
    EXPECT_EQ(world.crypt->GetCell(5, 5)->m_firstMonster, 0);
    EXPECT_EQ(view.GetCell(7, 7)->m_firstMonster, hidden->m_id);
    EXPECT_EQ(view.GetCell(9, 9)->m_firstMonster, wolf->m_id);
    EXPECT_EQ(W(walker), nullptr);
    EXPECT_EQ(W(shown), nullptr);
    EXPECT_EQ(W(hidden) != nullptr, clear == 0);
  }
}

// The hourly sky rebuild of an indoor map takes the city people off and places them
// again, walkers made anew; a surface map keeps its walkers.
TEST_F(GameViewWalkersTest, TheIndoorSkyRebuildPlacesCityPeopleAgain) {
  CMonster* walker = Citizen(5, 5);
  ASSERT_NE(walker, nullptr);
  LoadCrypt();
  // Serves as a mark: a walker made anew starts in the deciding state, so finding that state below
  // shows that it was replaced.
  W(walker)->state = CWalker::kWalk;
  view.UpdateSky(1);
  ASSERT_NE(W(walker), nullptr);
  EXPECT_EQ(W(walker)->state, CWalker::kDecide);
  EXPECT_EQ(view.GetCell(5, 5)->m_firstMonster, walker->m_id);

  CMonster* outside = world.AddMonster(world.middle, world.citizen, 3, 3, 0);
  ASSERT_NE(outside, nullptr);
  view.LoadMapIntoGrid(world.middle, 1);
  EXPECT_EQ(W(walker), nullptr);  // the crypt is not in view
  ASSERT_NE(view.FindWalker(outside), nullptr);
  view.FindWalker(outside)->state = CWalker::kWalk;
  view.UpdateSky(1);
  EXPECT_EQ(view.FindWalker(outside)->state, CWalker::kWalk);
}

// A creature its map deleted leaves its walker at the next tick, unread.
TEST_F(GameViewWalkersTest, AWalkerWhoseCreatureIsGoneIsDropped) {
  ASSERT_NE(Citizen(5, 5), nullptr);
  LoadCrypt();
  ASSERT_EQ(view.m_walkers.GetCount(), 1);
  world.crypt->DeleteAllMonsters();
  // With the id in use again, finding the id on the map is not enough to keep the walker. Its
  // pointer leads to deleted memory and must be compared without being followed.
  CMonster* successor = Wolf(20, 30);  // takes the freed id
  ASSERT_NE(successor, nullptr);
  view.TickWalkers();
  EXPECT_EQ(view.m_walkers.GetCount(), 0);
}

// ---- Cells.

TEST_F(GameViewWalkersTest, TakenCellsHoldCreaturesThePlayerOrAMoveTarget) {
  ASSERT_NE(Citizen(3, 3), nullptr);
  LoadCrypt();
  // Only the second place is filled, and with an id no creature was made for here, so a nonzero
  // number is enough to take the cell.
  view.GetCell(4, 4)->m_secondMonster = 77;
  Stand(10, 10, 0);
  for (uint8_t kind = 1; kind <= 8; ++kind) {
    auto* action = new CMonsterAction;
    action->kind = kind;
    // Gives each kind its own cell: kind 3 aims at (23, 5), kind 6 at (26, 5). The expected values
    // below therefore show that only kinds 3, 6 and 7 reserve their target.
    action->targetX = static_cast<int8_t>(20 + kind);
    action->targetY = 5;
    view.m_monsterActions.Add(action);
  }
  struct Case {
    int32_t x, y;
    bool taken;
  };
  // Cells outside the grid, such as column -1 or 35, count as taken, so callers need no check of
  // their own for the edge.
  const Case cases[] = {
      {3, 3, true},   {4, 4, true},   {10, 10, true}, {-1, 0, true},  {35, 3, true},  {21, 5, false},
      {22, 5, false}, {23, 5, true},  {24, 5, false}, {25, 5, false}, {26, 5, true},  {27, 5, true},
      {28, 5, false}, {0, 30, false}, {10, 11, false},
  };
  for (const Case& c : cases) EXPECT_EQ(view.IsCellTaken(c.x, c.y), c.taken) << c.x << "," << c.y;
}

// ---- Turning.

TEST_F(GameViewWalkersTest, TurnsGoOverASideOnlyToTheOppositeFacing) {
  CMonster* person = Alone();
  ASSERT_NE(person, nullptr);
  struct Case {
    int32_t from, to;
    bool over;
  };
  // Facings two apart are opposite. 0 and 3 differ by three but lie side by side on the circle, so
  // they need no side between them.
  const Case cases[] = {
      {0, 1, false}, {1, 0, false}, {0, 0, false}, {2, 3, false},
      {0, 3, false}, {3, 0, false},  // next to each other round the circle
      {0, 2, true},  {2, 0, true},  {1, 3, true},  {3, 1, true},
  };
  for (uint32_t seed : {3u, 4u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " seed " << seed);
      std::unique_ptr<CRandom> twin = Seed(seed);
      CWalker* walker = W(person);
      CMonsterType::SetFacing(person, c.from);
      // The creature holds the facing shown now and the walker the one wanted; the turn is worked
      // out from the two.
      walker->facing = static_cast<uint8_t>(c.to);
      view.SetWalkerTurn(walker);
      if (c.over) {
        // A draw of 0 goes one way round and 1 the other. From facing 3 a draw of 0 gives (3 + 1)
        // % 4, which is 0.
        const int32_t side = twin->Next(2) == 0 ? 1 : 3;
        EXPECT_EQ(walker->turnTo, (c.from + side) % 4);
        EXPECT_EQ(walker->turnTicks, 3);
      } else {
        EXPECT_EQ(walker->turnTo, CWalker::kNoTurn);
      }
      // Also shows that a turn without a side between makes no draw, as the twin has made none in
      // that case.
      ExpectInStep(twin.get());
    }
  }
}

// The side between shows for three ticks, then the facing.
TEST_F(GameViewWalkersTest, TheSideBetweenShowsForThreeTicks) {
  CMonster* person = Alone();
  ASSERT_NE(person, nullptr);
  CWalker* walker = W(person);
  walker->state = CWalker::kPause;
  // Far more than the test uses up, so the pause does not end while the turn is watched.
  walker->counter = 100000;
  walker->facing = 2;
  walker->turnTo = 3;
  walker->turnTicks = 3;
  for (int32_t tick = 0; tick < 3; ++tick) {
    view.TickWalkers();
    EXPECT_EQ(Facing(person), 3) << tick;
  }
  // The third tick already drops the side between, but still shows it; the wanted facing appears
  // with the fourth.
  EXPECT_EQ(walker->turnTo, CWalker::kNoTurn);
  view.TickWalkers();
  EXPECT_EQ(Facing(person), 2);
  // The pause counts on during the turn, 409 for each of the four ticks.
  EXPECT_EQ(walker->counter, 100000 - 4 * 409);
}

TEST_F(GameViewWalkersTest, PausesAndTurnsCountDown) {
  CMonster* person = Alone();
  ASSERT_NE(person, nullptr);
  CWalker* walker = W(person);
  walker->state = CWalker::kPause;
  walker->counter = 500;
  view.TickWalkers();
  EXPECT_EQ(walker->state, CWalker::kPause);
  // A tick takes 409 from a pause: 500 leaves 91, and the next tick would go below zero, so the
  // walker decides again.
  EXPECT_EQ(walker->counter, 91);
  view.TickWalkers();
  EXPECT_EQ(walker->state, CWalker::kDecide);
  walker->state = CWalker::kTurn;
  walker->counter = 10000;
  view.TickWalkers();
  // A turn lasts a single tick. It takes 2048 and hands what is left of the counter to a pause.
  EXPECT_EQ(walker->state, CWalker::kPause);
  EXPECT_EQ(walker->counter, 10000 - 2048);
}

TEST_F(GameViewWalkersTest, FacingThePlayerPausesTowardHim) {
  CMonster* person = Alone();
  ASSERT_NE(person, nullptr);
  const int32_t headings[4] = {0, 90, 180, 270};
  // The person looks against the player's heading and not toward his cell, which is (5, 7) in all
  // four rows. Heading 270 looks east, so the person faces 1, west.
  const int32_t facings[4] = {2, 3, 0, 1};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(headings[i]);
    Stand(5, 7, headings[i]);
    CWalker* walker = W(person);
    // Starts from a walk in full swing, with target, animation and timer set, to show that facing
    // the player cancels all of it.
    walker->state = CWalker::kWalk;
    walker->targetX = 6;
    CMonsterType::SetFacing(person, 1);
    CMonsterType::SetActionState(person, kMonsterMoving);
    CMonsterType::SetTimer(person, 12);
    Entry(person)->step = 3;
    std::unique_ptr<CRandom> twin = Seed(20 + i);
    view.FaceThePlayer(person);
    // The pause lasts between 32768 and 65535, and its length is the only draw the twin needs
    // here.
    EXPECT_EQ(walker->counter, twin->Next(32768) + 32768);
    EXPECT_EQ(walker->state, CWalker::kPause);
    EXPECT_EQ(walker->facing, facings[i]);
    // The target returns to the walker's own cell, so no neighbour stays marked as its goal.
    EXPECT_EQ(walker->targetX, 5);
    EXPECT_EQ(CMonsterType::GetActionState(person), kMonsterIdle);
    EXPECT_EQ(CMonsterType::GetTimer(person), 0);
    EXPECT_EQ(Entry(person)->step, 1);
  }
  view.FaceThePlayer(nullptr);  // no walker: nothing
}

// ---- Choosing.

TEST_F(GameViewWalkersTest, BesideThePlayerAWalkerWalksTurnsOrFacesHim) {
  CMonster* person = Alone();
  ASSERT_NE(person, nullptr);
  CWalker* walker = W(person);
  struct Case {
    int32_t low, high;
    uint8_t state;
  };
  // One draw out of 100 decides beside the player: from 50 up the walker goes on, from 30 to 49 it
  // turns, and below 30 it stops and faces him.
  const Case cases[] = {{50, 100, CWalker::kWalk}, {30, 50, CWalker::kTurn}, {0, 30, CWalker::kPause}};
  const int32_t besides[4][2] = {{5, 6}, {4, 5}, {6, 5}, {5, 4}};
  for (const auto& beside : besides) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << beside[0] << "," << beside[1] << " draw " << c.low);
      Stand(beside[0], beside[1], 180);
      // Differs from the facing expected after the pause, so that result cannot be left over from
      // the setup.
      walker->facing = 1;
      host.Seed(SeedDrawing(c.low, c.high));
      walker->state = CWalker::kDecide;
      view.ChooseWalkerAction(walker);
      EXPECT_EQ(walker->state, c.state);
      if (c.state == CWalker::kPause) {
        EXPECT_EQ(walker->facing, 0);  // heading 180: faces north
      }
    }
  }
  // Diagonally next is not beside: a high draw walks off.
  Stand(6, 6, 0);
  // The range that made a walker turn beside the player now makes it walk, which shows that a
  // corner does not count as beside.
  host.Seed(SeedDrawing(30, 50));
  walker->state = CWalker::kDecide;
  view.ChooseWalkerAction(walker);
  EXPECT_EQ(walker->state, CWalker::kWalk);
  host.Seed(SeedDrawing(0, 20));
  walker->state = CWalker::kDecide;
  view.ChooseWalkerAction(walker);
  EXPECT_EQ(walker->state, CWalker::kPause);
}

TEST_F(GameViewWalkersTest, AWalkerOfATypeThatNeverWalksPausesWithoutADraw) {
  CMonster* person = Alone();
  ASSERT_NE(person, nullptr);
  world.citizen->m_flags = 0x10;
  // Beside the player, where another type would draw a number to decide. The flag has to be looked
  // at first for the generator to stay in step.
  Stand(5, 6, 0);
  std::unique_ptr<CRandom> twin = Seed(9);
  CWalker* walker = W(person);
  walker->facing = 3;
  view.ChooseWalkerAction(walker);
  EXPECT_EQ(walker->state, CWalker::kPause);
  EXPECT_EQ(walker->facing, 3);
  ExpectInStep(twin.get());
}

// The neighbours are looked at from the walker's facing on: facing west looks west
// first, although the tables' index 1 is east.
TEST_F(GameViewWalkersTest, TheScanStartsAtTheNeighbourTheWalkerFaces) {
  CMonster* person = Citizen(10, 10);
  CMonster* west = Citizen(9, 10);
  CMonster* east = Citizen(11, 10);
  CMonster* south = Citizen(10, 11);
  ASSERT_TRUE(person && west && east && south);
  LoadCrypt();
  // Standing neighbours can be talked to on any draw from this range; those under way have a limit
  // of their own, tested at the end.
  for (CMonster* other : {west, east, south}) W(other)->state = CWalker::kPause;
  struct Case {
    int32_t facing;
    int32_t faces;
  };
  // Nobody stands to the north, so facing 0 goes on to the next neighbour, the east one, and ends
  // with facing 3. The other three rows find someone in the very direction the person faces.
  const Case cases[] = {{0, 3}, {1, 1}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facing);
    CWalker* walker = W(person);
    walker->facing = static_cast<uint8_t>(c.facing);
    walker->state = CWalker::kDecide;
    host.Seed(SeedDrawing(20, 80));
    view.ChooseWalkerAction(walker);
    EXPECT_EQ(walker->state, CWalker::kPause);
    EXPECT_EQ(walker->facing, c.faces);
  }
  // A neighbour under way is talked to only on a draw below 60.
  for (CMonster* other : {west, east, south}) W(other)->state = CWalker::kWalk;
  CWalker* walker = W(person);
  walker->facing = 1;
  walker->state = CWalker::kDecide;
  // This draw would be low enough for a standing neighbour, but not for one that walks, so the
  // person walks on.
  host.Seed(SeedDrawing(60, 80));
  view.ChooseWalkerAction(walker);
  EXPECT_EQ(walker->state, CWalker::kWalk);
  walker->state = CWalker::kDecide;
  host.Seed(SeedDrawing(20, 60));
  view.ChooseWalkerAction(walker);
  EXPECT_EQ(walker->state, CWalker::kPause);
  EXPECT_EQ(walker->facing, 1);
}

// ---- Planning.

// Boxed in, the walker walks inside its cell to a point drawn again until it lies a
// quarter cell away at least and half a cell at most on some axis.
TEST_F(GameViewWalkersTest, ABoxedInWalkerWalksInsideItsCell) {
  CMonster* person = Citizen(10, 10);
  // Wolves on all four sides close the neighbours, and only the person's own cell is left as a
  // target.
  for (const auto& at : {std::pair{9, 10}, std::pair{11, 10}, std::pair{10, 9}, std::pair{10, 11}}) {
    ASSERT_NE(Wolf(at.first, at.second), nullptr);
  }
  ASSERT_NE(person, nullptr);
  LoadCrypt();
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    CWalker* walker = W(person);
    walker->state = CWalker::kWalk;
    CMonsterType::SetFacing(person, 0);
    // The middle of a cell that is 65536 wide. The distances worked out below are measured from
    // here.
    Entry(person)->record.x = 0x8000;
    Entry(person)->record.z = 0x8000;
    std::unique_ptr<CRandom> twin = Seed(seed);
    view.PlanWalkerAction(walker);

    // The draw for the direction tried first is made even though no neighbour is open, so the twin
    // has to make it too.
    twin->Next(4);
    int32_t px = 0;
    int32_t py = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    do {
      // The point lies between 8192 and 57343, which keeps it an eighth of a cell away from each
      // edge.
      px = twin->Next(49152) + 8192;
      py = twin->Next(49152) + 8192;
      dx = px - 0x8000;
      dy = py - 0x8000;
    } while (!((std::abs(dx) >= 16384 || std::abs(dy) >= 16384) && (std::abs(dx) <= 32768 || std::abs(dy) <= 32768)));
    if (dx == 0) dx = 1;
    if (dy == 0) dy = 1;
    // The longer distance sets the pace; when both are equal the walk is counted along x.
    const bool alongY = std::abs(dy) > std::abs(dx);
    const int32_t major = alongY ? dy : dx;
    const int32_t minor = alongY ? dx : dy;
    // For dx 20000 and dy -5000 there are 20000 / 2048 = 9 steps of 2048 along x. Each goes -5000
    // / 9 = -555 along y, and the counter becomes 9 * (2048 + 555) = 23427.
    const int32_t steps = std::abs(major) / 2048;
    const int32_t minorStep = minor / steps;
    EXPECT_EQ(walker->targetX, 10);
    EXPECT_EQ(walker->targetY, 10);
    EXPECT_EQ(walker->previousX, 10);
    EXPECT_EQ(walker->counter, steps * (2048 + std::abs(minorStep)));
    EXPECT_EQ(alongY ? walker->stepY : walker->stepX, major > 0 ? 2048 : -2048);
    EXPECT_EQ(alongY ? walker->stepX : walker->stepY, minorStep);
    const int32_t facing = alongY ? (major > 0 ? 2 : 0) : (major > 0 ? 3 : 1);
    EXPECT_EQ(walker->facing, facing);
    // The person faced north before, so only a walk to the south needs a side between and the
    // extra draw for it.
    if (facing == 2) twin->Next(2);  // from north to south over a side
    EXPECT_EQ(CMonsterType::GetActionState(person), kMonsterMoving);
    // Four timer counts for each step, which keeps the walking animation as long as the way.
    EXPECT_EQ(CMonsterType::GetTimer(person), 4 * steps);
    ExpectInStep(twin.get());
  }
}

// With three neighbours closed the walk goes to the fourth when it is open.
TEST_F(GameViewWalkersTest, AWalkGoesOnlyToAnOpenNeighbourOfTheSameMap) {
  CMonster* person = Citizen(10, 10);
  for (const auto& at : {std::pair{9, 10}, std::pair{10, 9}, std::pair{10, 11}}) ASSERT_NE(Wolf(at.first, at.second), nullptr);
  ASSERT_NE(person, nullptr);
  CPlacedObject* shownStatue = world.AddObject(world.crypt, 130, CPlacedObject::kFlagActive, 11, 10);
  // Lies on the same cell as the active one, so the two statue rows differ only in which of them
  // the cell names.
  CPlacedObject* hiddenStatue = world.AddObject(world.crypt, 131, 0, 11, 10);
  ASSERT_TRUE(shownStatue && hiddenStatue);
  LoadCrypt();
  enum Setup { kOpen, kPlayer, kWall, kDecorAlone, kDecorShown, kStatueShown, kStatueHidden, kMoveTarget };
  struct Case {
    Setup setup;
    bool goes;
  };
  const Case cases[] = {{kOpen, true},         {kPlayer, false},      {kWall, false},        {kDecorAlone, false},
                        {kDecorShown, false},  {kStatueShown, false}, {kStatueHidden, true}, {kMoveTarget, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setup));
    // Each row starts from open floor without decoration, move target or player, and then closes
    // the cell in one way at most.
    CMapCell* east = view.GetCell(11, 10);
    east->m_layer1Object = world.floor;
    east->m_layer3Object = nullptr;
    east->m_layer3InstanceId = 0;
    view.m_monsterActions.DeleteAll();
    Stand(30, 30, 0);
    switch (c.setup) {
      case kOpen:
        break;
      case kPlayer:
        Stand(11, 10, 0);
        break;
      case kWall:
        east->m_layer1Object = world.wall;
        break;
      case kDecorAlone:
        east->m_layer3Object = world.rug;  // walkable, but without an instance
        break;
      case kDecorShown:
        east->m_layer3Object = world.rug;
        east->m_layer3InstanceId = shownStatue->m_id;
        break;
      case kStatueShown:
        east->m_layer3Object = world.statue;
        east->m_layer3InstanceId = shownStatue->m_id;
        break;
      case kStatueHidden:
        // The same statue as in the row before, but its object is not active, so it does not stand
        // in the way.
        east->m_layer3Object = world.statue;
        east->m_layer3InstanceId = hiddenStatue->m_id;
        break;
      case kMoveTarget: {
        auto* action = new CMonsterAction;
        action->kind = CMonsterAction::kMove;
        action->targetX = 11;
        action->targetY = 10;
        view.m_monsterActions.Add(action);
        break;
      }
    }
    CWalker* walker = W(person);
    walker->state = CWalker::kWalk;
    Entry(person)->record.x = 0x8000;
    Entry(person)->record.z = 0x8000;
    std::unique_ptr<CRandom> twin = Seed(12);
    view.PlanWalkerAction(walker);
    EXPECT_EQ(walker->targetX, c.goes ? 11 : 10);
    EXPECT_EQ(walker->targetY, 10);
    // A closed neighbour leaves the walk in its own cell, and the test before this one covers how
    // that is planned.
    if (!c.goes) continue;
    twin->Next(4);
    const int32_t px = twin->Next(49152) + 8192;
    const int32_t py = twin->Next(49152) + 8192;
    // The target point lies one cell further east. The distance is therefore 40960 at least, more
    // than any distance along y, and the walk takes 20 to 43 steps along x. The first point drawn
    // is kept, unlike inside the own cell.
    const int32_t dx = 65536 + px - 0x8000;
    const int32_t steps = dx / 2048;
    EXPECT_EQ(walker->stepX, 2048);
    EXPECT_EQ(walker->stepY, (py - 0x8000) / steps);
    EXPECT_EQ(walker->facing, 3);
  }
  view.m_monsterActions.DeleteAll();
}

// ---- Moving.

class GameViewWalkerMoveTest : public GameViewWalkersTest {
 protected:
  // Puts a person on its way from (10, 10) to (11, 10), close enough to the border for the next
  // step to cross it. The wolf shares the cell, so the tests can see what happens to the creature
  // left behind.
  void SetUp() override {
    person = Citizen(10, 10);
    partner = Wolf(10, 10);
    ASSERT_TRUE(person && partner);
    LoadCrypt();
    walker = W(person);
    walker->state = CWalker::kWalk;
    walker->targetX = 11;
    walker->targetY = 10;
    walker->stepX = 2048;
    walker->stepY = 100;
    walker->counter = 10000;
    // At 0 the animation does not hold the step back.
    CMonsterType::SetTimer(person, 0);
    Entry(person)->record.x = 65000;
    Entry(person)->record.z = 30000;
  }
  CMonster* person = nullptr;
  CMonster* partner = nullptr;
  CWalker* walker = nullptr;
};

TEST_F(GameViewWalkerMoveTest, CrossingIntoTheTargetMovesTheCreatureWithItsEntry) {
  // The view slot has to travel with the creature, or the cell record would show the wrong entry
  // after the crossing.
  const uint16_t serial = person->m_viewSlot;
  ASSERT_NE(serial, 0);
  ASSERT_EQ(view.GetCellRecord(10, 10)->creatures[0], serial);
  view.MoveWalker(walker);
  EXPECT_EQ(walker->x, 11);
  EXPECT_EQ(walker->state, CWalker::kWalk);
  // A step costs the sum of both movements, 2048 + 100.
  EXPECT_EQ(walker->counter, 10000 - 2148);
  EXPECT_EQ(person->m_x, 11);
  // The wolf moves up into the first place, in the view's grid and in the map alike.
  EXPECT_EQ(view.GetCell(10, 10)->m_firstMonster, partner->m_id);
  EXPECT_EQ(view.GetCell(10, 10)->m_secondMonster, 0);
  EXPECT_EQ(view.GetCell(11, 10)->m_firstMonster, person->m_id);
  EXPECT_EQ(world.crypt->GetCell(10, 10)->m_firstMonster, partner->m_id);
  EXPECT_EQ(world.crypt->GetCell(11, 10)->m_firstMonster, person->m_id);
  EXPECT_EQ(view.GetCellRecord(11, 10)->creatures[0], serial);
  EXPECT_EQ(view.GetCellRecord(10, 10)->creatures[0], partner->m_viewSlot);
  EXPECT_EQ(view.GetCellRecord(10, 10)->creatures[1], 0);
  // 65000 + 2048 is 67048, past the cell's width of 65536. Measured from the new cell, the
  // position is 1512.
  EXPECT_EQ(Entry(person)->record.x, 65000 + 2048 - 65536);
  EXPECT_EQ(Entry(person)->record.z, 30100);
}

TEST_F(GameViewWalkerMoveTest, AStepWaitsForTheTurnAndTheAnimation) {
  walker->turnTo = 2;
  view.MoveWalker(walker);
  EXPECT_EQ(Entry(person)->record.x, 65000);
  // The distance left is not used up while the walker waits, so the walk is not cut short by a
  // turn.
  EXPECT_EQ(walker->counter, 10000);
  walker->turnTo = CWalker::kNoTurn;
  // Steps are spaced four timer counts apart in the plan, and none is due at 7; at 8 the walker
  // moves again.
  CMonsterType::SetTimer(person, 7);
  view.MoveWalker(walker);
  EXPECT_EQ(Entry(person)->record.x, 65000);
  CMonsterType::SetTimer(person, 8);
  // Far from the border, so this step stays in the cell and changes the position alone.
  Entry(person)->record.x = 1000;
  view.MoveWalker(walker);
  EXPECT_EQ(Entry(person)->record.x, 3048);
  EXPECT_EQ(walker->x, 10);
}

TEST_F(GameViewWalkerMoveTest, ABlockedCrossingEndsTheWalkWhereItIs) {
  struct Case {
    const char* what;
    int32_t targetX;
  };
  // A creature arrived in the target; or the walk leads out of its planned cell.
  for (const Case& c : {Case{"taken", 11}, Case{"unplanned", 10}}) {
    SCOPED_TRACE(c.what);
    walker->state = CWalker::kWalk;
    walker->stepX = 2048;
    // In the second row the target is the walker's own cell. The cell to the east is free, but the
    // walk was not planned to go there.
    walker->targetX = static_cast<int8_t>(c.targetX);
    if (c.targetX == 11) view.GetCell(11, 10)->m_firstMonster = 99;
    view.MoveWalker(walker);
    EXPECT_EQ(walker->state, CWalker::kDecide);
    EXPECT_EQ(walker->stepX, 0);
    EXPECT_EQ(walker->stepY, 0);
    EXPECT_EQ(walker->x, 10);
    EXPECT_EQ(person->m_x, 10);
    // The step is not taken at all, so the drawn position stays inside the cell that still holds
    // the creature.
    EXPECT_EQ(Entry(person)->record.x, 65000);
    EXPECT_EQ(view.GetCell(10, 10)->m_firstMonster, person->m_id);
    // Empties the cell again, so that the second row fails because of its plan and not because of
    // a creature.
    view.GetCell(11, 10)->m_firstMonster = 0;
  }
}

TEST_F(GameViewWalkerMoveTest, AWalkEndsWhenItsDistanceRunsOut) {
  Entry(person)->record.x = 20000;
  // Exactly the cost of one step, 2048 + 100. The step is still taken, and the counter then stands
  // at zero and ends the walk.
  walker->counter = 2148;
  view.MoveWalker(walker);
  EXPECT_EQ(walker->state, CWalker::kDecide);
  EXPECT_EQ(Entry(person)->record.x, 22048);
}

// On the surface a walker never crosses into a neighbouring map's cell: the grid cell
// would get a creature its map does not know.
TEST_F(GameViewWalkersTest, AWalkerStaysOnItsOwnMap) {
  CMonster* person = world.AddMonster(world.middle, world.citizen, 20, 10, 0);
  ASSERT_NE(person, nullptr);
  view.LoadMapIntoGrid(world.middle, 1);
  CWalker* walker = view.FindWalker(person);
  ASSERT_NE(walker, nullptr);
  // The middle map is shown seven cells in from the edge of the grid, so its column 20 is grid
  // column 27. Column 28 already belongs to the map to the east.
  ASSERT_EQ(walker->x, 27);
  // Copies of both maps' cells from before the call, so that any change made on the way to the
  // refusal would show.
  const std::vector<uintptr_t> middle = CViewWorld::CellImage(world.middle);
  const std::vector<uintptr_t> east = CViewWorld::CellImage(world.surface[5]);
  EXPECT_FALSE(view.MoveCreatureToCell(walker, 28, 17, 1, 0));
  EXPECT_EQ(walker->x, 27);
  EXPECT_EQ(person->m_x, 20);
  EXPECT_EQ(view.GetCell(28, 17)->m_firstMonster, 0);
  EXPECT_EQ(view.GetCell(27, 17)->m_firstMonster, person->m_id);
  EXPECT_EQ(CViewWorld::CellImage(world.middle), middle);
  EXPECT_EQ(CViewWorld::CellImage(world.surface[5]), east);
  // Outside the grid, likewise.
  walker->x = 34;
  // A cell outside the grid has no map, and the walker's move is refused before any cell is
  // touched.
  EXPECT_FALSE(view.MoveCreatureToCell(walker, 35, 17, 1, 0));
}

// ---- Stealing.

TEST_F(GameViewWalkersTest, TheStealQuestionCountsPeopleAndSkill) {
  struct Case {
    int32_t others;  // city people within two cells besides the victim
    int32_t skill;
    int32_t chance;
    const char* text;
  };
  const std::string ask = "Do you try to steal (chance: ";
  const std::string crowd = "There are people around. ";
  // The chance is 95, less 5 for each other person near and less 40 when the skill is below the
  // victim's perception. Three others and a skill of 29 give 95 - 15 - 40 = 40. The word in the
  // question follows from this number.
  const Case cases[] = {
      {1, kPerception - 1, 50, "average"}, {0, kPerception, 95, "very good"}, {4, kPerception, 75, "good"},
      {1, kPerception, 90, "good"},        {5, kPerception, 70, "average"},   {3, kPerception - 1, 40, "slight"},
      {0, kPerception - 1, 55, "average"},
  };
  // Places within two cells of the player at (10, 10), never beside the victim's row.
  const int32_t near[5][2] = {{8, 8}, {12, 12}, {8, 12}, {12, 8}, {9, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.others << " " << c.skill);
    // The creatures of the row before would be counted as well.
    world.crypt->DeleteAllMonsters();
    CMonster* victim = Citizen(11, 10);
    ASSERT_NE(victim, nullptr);
    for (int32_t i = 0; i < c.others; ++i) ASSERT_NE(Citizen(near[i][0], near[i][1]), nullptr);
    // Neither counts: a city person three cells away, a wolf, one of a hidden object.
    ASSERT_NE(Citizen(13, 10), nullptr);
    ASSERT_NE(Wolf(10, 11), nullptr);
    CMonster* hidden = world.AddMonster(world.crypt, world.citizen, 9, 9, 0, 140, 0);
    ASSERT_NE(hidden, nullptr);
    // Empties the map's cells, so the loading places the creatures on a bare map without ids from
    // an earlier row.
    for (int32_t y = 0; y < 35; ++y) {
      for (int32_t x = 0; x < 35; ++x) world.crypt->GetCell(x, y)->m_firstMonster = world.crypt->GetCell(x, y)->m_secondMonster = 0;
    }
    LoadCrypt();
    // Put on the grid by hand, because the loading leaves it off. The count must pass over it
    // although it stands next to the player.
    ASSERT_EQ(view.PlaceCreature(world.crypt, hidden, 9, 9), 1);
    Stand(10, 10, 90);
    host->m_player.m_skills[20] = static_cast<uint16_t>(c.skill);
    view.m_mode = CGameView::kModeWalking;
    view.QueueStealQuestion(world.crypt, victim, nullptr);
    ASSERT_TRUE(view.IsActionQueued(CGameView::kActionStealQuestion));
    // Queueing only stores the question; running the action opens the box and stores the victim
    // and its map in the view.
    view.RunNextAction(0);
    EXPECT_EQ(view.m_mode, CGameView::kModeStealQuestion);
    EXPECT_EQ(view.m_stealMonster, victim);
    EXPECT_EQ(view.m_stealMap, world.crypt);
    int32_t people = 0;
    EXPECT_EQ(view.StealChance(&people), c.chance);
    // The victim is part of the count, while the warning about people and the loss of 5 each
    // concern the others.
    EXPECT_EQ(people, c.others + 1);
    auto* box = dynamic_cast<CMessageBox*>(view.m_subDialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_mask, CMessageBox::kYes | CMessageBox::kNo);
    ASSERT_NE(box->m_textBox, nullptr);
    EXPECT_EQ(Lines(*box->m_textBox), (c.others > 0 ? crowd : "") + ask + c.text + ")?");
    // The answer closes the box and gives the mode back, so the next row starts without a
    // sub-dialog.
    view.OnSubDialogResult(CMessageBox::kNo);
    EXPECT_EQ(view.m_mode, CGameView::kModeWalking);
  }
}

TEST_F(GameViewWalkersTest, OnlyAWalkerIsAskedAbout) {
  CMonster* wolf = Wolf(11, 10);
  ASSERT_NE(wolf, nullptr);
  LoadCrypt();
  // Neither a creature without a walker nor a null one leaves anything in the queue.
  view.QueueStealQuestion(world.crypt, wolf, nullptr);
  view.QueueStealQuestion(world.crypt, nullptr, nullptr);
  EXPECT_EQ(view.m_actionQueue.GetCount(), 0);
}

class GameViewTheftTest : public GameViewWalkersTest {
 protected:
  void SetUp() override {
    victim = Citizen(11, 10);
    ASSERT_NE(victim, nullptr);
    LoadCrypt();
    // Heading 270 looks east, from (10, 10) straight at the victim on (11, 10).
    Stand(10, 10, 270);
    // As high as the victim's perception and with nobody else near, so draws from 0 to 94 succeed
    // and 95 to 99 fail.
    host->m_player.m_skills[20] = kPerception;  // alone and unwatched: 95
    host->m_player.m_crime = 0;
    host->m_player.m_fame = 10;
    // The question would set these two. Setting them here lets a test call DoSteal without opening
    // it.
    view.m_stealMap = world.crypt;
    view.m_stealMonster = victim;
  }
  CMonster* victim = nullptr;
};

TEST_F(GameViewTheftTest, ASuccessfulTheftTakesOneItem) {
  CItemType* healing = Potion("visg_healing", "Healing");
  CItemType* mana = Potion("visg_mana", "Mana");
  CItemInstance* items[2] = {Stow(victim, healing), Stow(victim, mana)};
  const int32_t carried = host->m_player.m_inventory.GetCount();
  const uint16_t uses = host->m_player.m_skillUses[20];
  host.Seed(SeedDrawing(0, 95));
  std::unique_ptr<CRandom> twin = host.Twin();
  // Skips the draw that decided about success; the next one, out of two items, picks the loot.
  twin->Next(100);
  const int32_t pick = twin->Next(2);
  view.DoSteal();
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{std::string("You have stolen a potion of ") +
                                                        (pick == 0 ? "Healing" : "Mana") + "."}));
  // Must hold before the next line reads the new item, which is added at the end and so has the
  // old count as its index.
  ASSERT_EQ(host->m_player.m_inventory.GetCount(), carried + 1);
  EXPECT_EQ(host->m_player.m_inventory.GetAt(carried), items[pick]);
  ASSERT_EQ(Goods(victim)->GetCount(), 1);
  // The item that was not picked stays with the victim.
  EXPECT_EQ(Goods(victim)->GetAt(0), items[1 - pick]);
  EXPECT_EQ(host->m_player.m_skillUses[20], uses + 1);
  EXPECT_EQ(host->m_player.m_crime, 0u);
  EXPECT_EQ(host->m_player.m_fame, 10);
}

// Nothing to steal: no crime, whether the goods are empty or missing.
TEST_F(GameViewTheftTest, NothingToStealAddsNoCrime) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing);
    view.m_actionQueue.DeleteAll();
    if (missing) victim->m_containerId = 0;
    // The draw is one that succeeds, so the message comes from the lack of goods and not from a
    // failed try.
    host.Seed(SeedDrawing(0, 95));
    view.DoSteal();
    EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"There's nothing to steal!"}));
    EXPECT_EQ(host->m_player.m_crime, 0u);
    EXPECT_EQ(host->m_player.m_fame, 10);
    // The victim does not turn to the player either, as it would after a failure.
    EXPECT_EQ(W(victim)->state, CWalker::kDecide);
  }
}

TEST_F(GameViewTheftTest, AFailedTheftIsACrimeAndTheVictimTurns) {
  Stow(victim, Potion("visg_healing", "Healing"));
  host.Seed(SeedDrawing(95, 100));
  view.DoSteal();
  const std::vector<std::string> messages = QueuedMessages();
  ASSERT_FALSE(messages.empty());
  // Compares the beginning alone, since the message may go on after these words.
  EXPECT_EQ(messages[0].rfind("You failed!", 0), 0u) << messages[0];
  // A failure adds 2 to the crime and takes 2 from the fame, 10 to 8, while the item stays with
  // its owner.
  EXPECT_EQ(host->m_player.m_crime, 2u);
  EXPECT_EQ(host->m_player.m_fame, 8);
  EXPECT_EQ(Goods(victim)->GetCount(), 1);
  EXPECT_EQ(W(victim)->state, CWalker::kPause);
  EXPECT_EQ(W(victim)->facing, 1);  // heading 270: faces west, toward the player
}

TEST_F(GameViewTheftTest, TheNoAnswerTurnsTheVictimToThePlayer) {
  view.m_subDialog = new CMessageBox;  // the view deletes it
  // Makes the view take the answer as one to the steal question. No theft is tried, so the crime
  // stays at 0.
  view.m_mode = CGameView::kModeStealQuestion;
  view.OnSubDialogResult(CMessageBox::kNo);
  EXPECT_EQ(view.m_inputCalls.faceThePlayer, 1);
  EXPECT_EQ(W(victim)->state, CWalker::kPause);
  EXPECT_EQ(W(victim)->facing, 1);
  EXPECT_EQ(host->m_player.m_crime, 0u);
}

// Using a city person: with its back to the player (its facing the player's heading)
// the steal question comes, with the object it belongs to; else it turns to him.
TEST_F(GameViewTheftTest, UsingACityPersonAsksOrTurnsIt) {
  CPlacedObject* object = world.AddObject(world.crypt, 150, CPlacedObject::kFlagActive, 11, 10);
  ASSERT_NE(object, nullptr);
  // Facing 3 is east, the way heading 270 looks too, so the player stands behind the victim.
  CMonsterType::SetFacing(victim, 3);
  int32_t changed = 0;
  world.citizen->HandleAction(kScriptEventUse, world.crypt, victim, object, view.GetCell(11, 10), 11, 10, &changed);
  ASSERT_EQ(view.m_actionQueue.GetCount(), 1);
  const CDeferredAction* action = view.m_actionQueue.GetAt(0);
  EXPECT_EQ(action->type, CGameView::kActionStealQuestion);
  EXPECT_EQ(action->instance, object);
  EXPECT_EQ(action->creature, victim);
  EXPECT_EQ(action->map, world.crypt);
  // Asking the question leaves the victim undisturbed; it turns only if the try goes wrong or the
  // answer is no.
  EXPECT_EQ(W(victim)->state, CWalker::kDecide);

  view.m_actionQueue.DeleteAll();
  // Facing north no longer matches the player's heading, so the victim is not approached from
  // behind and turns west toward him.
  CMonsterType::SetFacing(victim, 0);
  world.citizen->HandleAction(kScriptEventUse, world.crypt, victim, object, view.GetCell(11, 10), 11, 10, &changed);
  EXPECT_FALSE(view.IsActionQueued(CGameView::kActionStealQuestion));
  EXPECT_EQ(W(victim)->state, CWalker::kPause);
  EXPECT_EQ(W(victim)->facing, 1);
}

}  // namespace
