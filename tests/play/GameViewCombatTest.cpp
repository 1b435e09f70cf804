/*
 * Tests for combat in the game view: what blocks a missile or a ray, how missiles and spell
 * projectiles step through the grid, and what a strike or a spell does to the cell it reaches.
 * Google Test builds a fresh fixture for each test, with a screen host, a crypt loaded into the
 * grid and the player standing in it. A typical test puts objects or creatures into grid cells,
 * launches or casts something, then advances the host's clock and runs the view's effect list.
 * Results are read from the effect records, the probe objects' call lists, the script recorder's
 * runs and the host's sounds. Clock and effect list are shared state, so the flight tests count
 * steps exactly, and a loop of cases has to clear what the case before it left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "play/GameView.h"
#include "media/Picture.h"
#include "support/ScreenHost.h"
#include "support/UiPictures.h"
#include "support/ViewEventsKit.h"
#include "support/ViewWorld.h"
#include "support/MessageLines.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectKinds.h"
#include "world/AnimationList.h"
#include "world/SpellList.h"
#include "world/Effect.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "world/ItemDatabase.h"

namespace {

constexpr uint8_t kActive = CPlacedObject::kFlagActive;
constexpr uint8_t kClosed = CPlacedObject::kFlagClosed;
// Directions count clockwise and index m_moveDX and m_moveDY. The sides of a wall use the same
// numbers, so the side facing something that flies in direction d is (d + 2) % 4: flying east (1)
// it meets side 3. The view's m_heading is different: it is in degrees and turns the other way, so
// 90 is west and 270 is east.
constexpr int32_t kNorth = 0;
constexpr int32_t kEast = 1;
constexpr int32_t kSouth = 2;
constexpr int32_t kWest = 3;

// The crypt in the grid, the player in its row 10 at column 10.
class GameViewCombatTest : public ::testing::Test {
 protected:
  // world is built from host.Game(), which works only because host is declared before it: members
  // are built in order of declaration, not in the order of this list.
  GameViewCombatTest() : world(host.Game()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    view->LoadMapIntoGrid(world.crypt, 1);
    view->SetPlayerCell(10, 10);
  }

  CMapCell* Grid(int32_t x, int32_t y) { return view->GetCell(x, y); }
  // A standing object in a grid cell, naming an instance when the id is not 0; the crypt
  // gets that placed object unless its flags are kMissing.
  static constexpr uint8_t kMissing = 0xFF;
  // There are three ways to stand an object: id 0 names no instance; an id with real flags also
  // gives the crypt a placed object with those flags; an id with kMissing leaves the cell naming
  // an instance that this call does not create. The cell keeps a plain pointer, so the object has
  // to outlive its use in the grid.
  CMapCell* Stand(int32_t x, int32_t y, CMapObject* object, uint8_t id = 0, uint8_t flags = 0) {
    CMapCell* cell = Grid(x, y);
    cell->m_layer3Object = object;
    cell->m_layer3InstanceId = id;
    if (id != 0 && flags != kMissing) world.AddObject(world.crypt, id, flags, x, y);
    return cell;
  }
  // The caller owns the object and passes get() to Stand, so the unique_ptr has to live as long as
  // the test uses the cell.
  std::unique_ptr<CMapObject> Kind(uint8_t kind) {
    std::unique_ptr<CMapObject> object(NewMapObjectOfKind(kind));
    object->m_kind = kind;
    return object;
  }

  // Fifty milliseconds on, then the effects step once.
  void Tick() {
    // A missile steps once 50 ms have passed, so one Tick is one step and two Ticks cross one
    // cell.
    host.Clock().Advance(50);
    view->RunEffects();
  }
  // A missile of the player in the effect list at a grid cell.
  CAttackRecord* PlayerMissile(uint16_t x, uint16_t y) {
    // The record belongs to the list once added, so callers don't delete it. Only kind, side and
    // cell are set; a test that needs a position inside the cell, a direction or a shot type sets
    // it on the returned record.
    auto* record = new CAttackRecord;
    record->kind = CAttackRecord::kMissile;
    record->byPlayer = 1;
    record->x = x;
    record->y = y;
    view->m_effects.Add(record);
    return record;
  }
  // Null for an empty list and also for two or more records, so a non-null result proves that
  // exactly one effect is alive.
  CAttackRecord* Only() { return view->m_effects.GetCount() == 1 ? view->m_effects.GetAt(0) : nullptr; }
  // A creature of the crypt standing alone in a grid cell.
  CMonster* Creature(CMonsterType* type, int32_t x, int32_t y) {
    // Cells name creatures by id, with 0 for an empty slot. This overwrites the first slot, so a
    // second creature for the same cell has to be added by hand and put in m_secondMonster.
    CMonster* monster = world.AddMonster(world.crypt, type, x, y, 0);
    if (monster) Grid(x, y)->m_firstMonster = monster->m_id;
    return monster;
  }
  // A creature of the crypt in a grid slot (0 first, 1 second), bound to an active placed
  // object of that id whose script the recorder sees run.
  CMonster* ScriptedCreature(CMonsterType* type, int32_t x, int32_t y, uint8_t id, int32_t slot = 0) {
    // The creature has to exist before its script is set up, since the recorder's script is
    // attached to the placed object found by the same id. A null result leaves the cell as it was.
    CMonster* monster = world.AddMonster(world.crypt, type, x, y, 0, id, kActive);
    if (!monster) return nullptr;
    (slot == 0 ? Grid(x, y)->m_firstMonster : Grid(x, y)->m_secondMonster) = monster->m_id;
    CEventScriptRecorder::Script(world.crypt->FindObjectInstance(id));
    return monster;
  }
  // A wall whose four sides are the probe.
  void WallOfProbes(int32_t x, int32_t y, CEventProbeObject* probe) {
    // One probe serves all four sides, so each recorded call has to be told apart by its side
    // number, which is what the tests check.
    CMapCell* cell = Stand(x, y, world.wall);
    for (CMapObject*& side : cell->m_sideObjects) side = probe;
  }
  // The scripts run: each event with the creature's type name, or "object".
  std::vector<std::string> Events() const {
    // Gives strings such as "8 visg_wolf": 8 is the hit event, 16 a spell and 64 a death. A run
    // without a creature reads "8 object". The order is the order in which the scripts ran.
    std::vector<std::string> out;
    for (const CEventScriptRecorder::Run& run : events.runs) {
      out.push_back(std::to_string(run.kind) + " " + (run.monster ? run.monster->m_type->GetName() : "object"));
    }
    return out;
  }

  // Keep host first: the world, the recorder and the probes below all take host.Game() when they
  // are built, and they are destroyed before it because destruction runs in reverse order.
  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
  CEventScriptRecorder events{host.Game()};
  // Objects that take hits, spells and uses, and record them.
  CEventProbeObject block{host.Game(), 7, kMapEventHit | kMapEventSpell | kMapEventUse};
  CEventProbeObject decor{host.Game(), 4, kMapEventHit | kMapEventSpell | kMapEventUse};
  CEventProbeObject sides{host.Game(), 6, kMapEventHit | kMapEventSpell | kMapEventUse};
};

// Each case gets its own cell in row 5, from column 3 on, so no case sees the object of another.
TEST_F(GameViewCombatTest, WhatStopsAMissile) {
  std::unique_ptr<CMapObject> door = Kind(35);
  std::unique_ptr<CMapObject> column = Kind(19);
  std::unique_ptr<CMapObject> shutter = Kind(37);
  std::unique_ptr<CMapObject> plainStatue = Kind(7);  // not blocking
  struct Case {
    const char* what;
    CMapObject* object;
    uint8_t id;  // 0: no instance named
    uint8_t flags;
    int32_t anyObject;
    bool stops;
  };
  // An instance changes the answer by kind. The statue stops a missile with no instance or an
  // active one, but not with an inactive one; the column stops it even when its instance can't be
  // found. A door goes by its instance: with the closed flag the missile passes, without it the
  // missile stops, and with no instance found it passes. anyObject makes non-blocking things such
  // as the rug count, but an empty cell still stops nothing.
  const Case cases[] = {
      {"empty floor", nullptr, 0, 0, 1, false},
      {"blocking statue", world.statue, 0, 0, 0, true},
      {"blocking statue, inactive instance", world.statue, 101, 0, 0, false},
      {"blocking statue, active instance", world.statue, 102, kActive, 0, true},
      {"column, instance missing", column.get(), 99, kMissing, 0, true},
      {"plain statue", plainStatue.get(), 0, 0, 0, false},
      {"plain statue, any object", plainStatue.get(), 0, 0, 1, true},
      {"column", column.get(), 0, 0, 0, true},
      {"rug", world.rug, 0, 0, 0, false},
      {"rug, any object", world.rug, 0, 0, 1, true},
      {"shutter", shutter.get(), 0, 0, 0, false},
      {"shutter, any object", shutter.get(), 0, 0, 1, true},
      {"open door", door.get(), 103, kActive, 0, true},
      {"closed door", door.get(), 104, kActive | kClosed, 0, false},
      {"door, instance missing", door.get(), 98, kMissing, 0, false},
  };
  int32_t x = 3;
  for (const Case& c : cases) {
    CMapCell* cell = Stand(x, 5, c.object, c.id, c.flags);
    // 7 is no valid side, so reading -1 afterwards proves that the call wrote the value even when
    // nothing stopped the missile.
    int32_t side = 7;
    EXPECT_EQ(view->IsMissileStop(cell, x, 5, kEast, &side, c.anyObject), c.stops) << c.what;
    EXPECT_EQ(side, -1) << c.what;
    ++x;
  }
}

TEST_F(GameViewCombatTest, ACreatureStopsAMissileInEitherSlot) {
  for (int32_t slot = 0; slot < 2; ++slot) {
    // Only the slot's id is set and the test adds no creature to the crypt: an id other than 0 is
    // enough to stop a missile.
    CMapCell* cell = Grid(4 + slot, 5);
    (slot == 0 ? cell->m_firstMonster : cell->m_secondMonster) = 1;
    int32_t side = 7;
    EXPECT_TRUE(view->IsMissileStop(cell, 4 + slot, 5, kEast, &side, 0)) << slot;
    EXPECT_EQ(side, -1);
  }
}

TEST_F(GameViewCombatTest, AWallReportsTheSideFacingTheMissile) {
  // Side 3 (west) faces a missile flying east; side 0 one flying south.
  CMapCell* cell = Stand(6, 6, world.wall);
  cell->m_sideObjects[3] = world.shelf;
  cell->m_sideInstanceIds[3] = 105;
  world.AddObject(world.crypt, 105, kActive, 6, 6);
  cell->m_sideObjects[0] = world.shelf;
  cell->m_sideInstanceIds[0] = 106;
  world.AddObject(world.crypt, 106, 0, 6, 6);  // inactive: no side
  cell->m_sideObjects[1] = world.shelf;        // no instance named: the side counts
  struct Case {
    int32_t direction;
    int32_t side;
  };
  // The wall stops the missile from every direction; only the reported side varies. Flying south
  // meets side 0, whose instance is inactive, and flying north meets side 2, which has no object,
  // so both give -1. Flying west meets side 1, which names no instance and so counts.
  const Case cases[] = {{kEast, 3}, {kSouth, -1}, {kWest, 1}, {kNorth, -1}};
  for (const Case& c : cases) {
    int32_t side = 7;
    EXPECT_TRUE(view->IsMissileStop(cell, 6, 6, c.direction, &side, 0)) << c.direction;
    EXPECT_EQ(side, c.side) << c.direction;
    int32_t outX = 0;
    int32_t outY = 0;
    // One step back against the direction, so the wall is the first cell the search looks at: for
    // east the start is (5, 6) and the target (6, 6). The search has to report the same side as
    // the direct check above.
    const int32_t fromX = 6 - view->m_moveDX[c.direction];
    const int32_t fromY = 6 - view->m_moveDY[c.direction];
    side = 7;
    ASSERT_TRUE(view->FindSpellTarget(fromX, fromY, c.direction, &outX, &outY, &side, 0)) << c.direction;
    EXPECT_EQ(outX, 6);
    EXPECT_EQ(outY, 6);
    EXPECT_EQ(side, c.side) << c.direction;
  }
}

TEST_F(GameViewCombatTest, TheRayLengthEndsAtWallsAndTheGridEdgeNotAtCreatures) {
  struct Case {
    const char* what;
    int32_t fromX;
    int32_t wallAt;      // cells east of the start; 0 none
    int32_t creatureAt;  // 0 none
    int32_t length;
  };
  // The length is the distance to the wall, up to 7, but a free line gives 6 and not 7, so a wall
  // in cell 7 yields a longer ray than open floor. Column 34 is the last of the grid: from 31 the
  // cells 32, 33 and 34 remain, which gives 3. Creatures don't shorten the line.
  const Case cases[] = {
      {"seven free cells", 10, 0, 0, 6},
      {"a wall in cell 4", 10, 4, 0, 4},
      {"a wall in cell 1", 10, 1, 0, 1},
      {"a wall in cell 7", 10, 7, 0, 7},
      {"a creature in cell 2", 10, 0, 2, 6},
      {"a creature before a wall", 10, 3, 2, 3},
      {"three cells to the edge", 31, 0, 0, 3},
      {"at the edge", 34, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const int32_t y = 12;
    // The whole row is emptied first, since a wall left from an earlier case, such as the one in
    // cell 4, would shorten the ray of a later one.
    for (int32_t x = 0; x < CGameView::kGridSize; ++x) {
      Grid(x, y)->m_layer3Object = nullptr;
      Grid(x, y)->m_firstMonster = 0;
    }
    if (c.wallAt) Stand(c.fromX + c.wallAt, y, world.statue);
    if (c.creatureAt) Grid(c.fromX + c.creatureAt, y)->m_firstMonster = 1;
    EXPECT_EQ(view->TraceLineLength(c.fromX, y, kEast), c.length) << c.what;
  }
}

TEST_F(GameViewCombatTest, ALineFindsTheFirstStopOrThePlayer) {
  struct Case {
    const char* what;
    int32_t wallAt;  // cells north of (10, 17); 0 none
    int32_t toPlayer;
    bool found;
    int32_t y;
  };
  // The player stands 7 cells north of (10, 17), at (10, 10).
  const Case cases[] = {
      {"the wall", 3, 0, true, 14},
      {"nothing within seven", 0, 0, false, 0},
      {"the player", 0, 1, true, 10},
      {"a wall before the player", 3, 1, false, 0},
  };
  for (const Case& c : cases) {
    for (int32_t y = 0; y < 17; ++y) Grid(10, y)->m_layer3Object = nullptr;
    if (c.wallAt) Stand(10, 17 - c.wallAt, world.statue);
    int32_t outX = -5;
    int32_t outY = -5;
    EXPECT_EQ(view->TraceLine(10, 17, kNorth, &outX, &outY, c.toPlayer), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(outX, 10) << c.what;
      EXPECT_EQ(outY, c.y) << c.what;
    }
  }
  int32_t outX = 0;
  int32_t outY = 0;
  // Two cells west of column 2 the grid ends, and the search has to give up there instead of
  // reading past it.
  EXPECT_FALSE(view->TraceLine(2, 2, kWest, &outX, &outY, 0)) << "off the grid";
}

TEST_F(GameViewCombatTest, AMissileFliesCellByCellEachWayAndFallsAfterEightCells) {
  view->SetPlayerCell(0, 0);
  CMonster* orc = Creature(world.orc, 17, 17);
  ASSERT_NE(orc, nullptr);
  // Each direction takes 15 ticks: 14 for seven cells at two steps each, and one more that would
  // enter the eighth cell and removes the missile instead. The list is then empty, as Only() needs
  // for the next direction.
  for (int32_t direction = 0; direction < 4; ++direction) {
    view->LaunchMonsterMissile(17, 17, direction, world.crypt, orc, nullptr, nullptr);
    const int32_t dx = view->m_moveDX[direction];
    const int32_t dy = view->m_moveDY[direction];
    // Two steps a cell: onto its near edge, then to its centre.
    for (int32_t cell = 1; cell <= 7; ++cell) {
      Tick();
      CAttackRecord* record = Only();
      ASSERT_NE(record, nullptr) << direction << " " << cell;
      EXPECT_EQ(record->x, 17 + dx * cell) << direction << " " << cell;
      EXPECT_EQ(record->y, 17 + dy * cell) << direction << " " << cell;
      // Positions inside a cell run from 0 to 65536 with the centre at 0x8000. A missile flying
      // east or south enters a cell at 0, one flying west or north at 65536; the axis it doesn't
      // move along stays at the centre.
      EXPECT_EQ(record->subX, dx == 0 ? 0x8000u : dx > 0 ? 0u : 65536u) << direction << " edge " << cell;
      EXPECT_EQ(record->subY, dy == 0 ? 0x8000u : dy > 0 ? 0u : 65536u) << direction << " edge " << cell;
      EXPECT_EQ(record->cellsCrossed, cell);
      Tick();
      // The same record has to move on through the cells; the flight must not replace it with a
      // new one.
      ASSERT_EQ(Only(), record);
      EXPECT_EQ(record->subX, 0x8000u) << direction << " centre " << cell;
      EXPECT_EQ(record->subY, 0x8000u) << direction << " centre " << cell;
      EXPECT_FALSE(record->arrived);
    }
    Tick();
    EXPECT_EQ(view->m_effects.GetCount(), 0) << direction;
  }
}

TEST_F(GameViewCombatTest, AMissileWaitsItsFiftyMillisecondsAndADelayedOneItsStart) {
  view->SetPlayerCell(0, 0);
  CMonster* orc = Creature(world.orc, 17, 17);
  view->LaunchMonsterMissile(17, 17, 1, world.crypt, orc, nullptr, nullptr);
  CAttackRecord* record = Only();
  ASSERT_NE(record, nullptr);
  host.Clock().Advance(60);
  // The clock is now 60 ms after the launch and the last tick 160 ms after it. A last tick in the
  // future has to mean that no step is due; as an unsigned difference it would wrap to a huge
  // elapsed time and the missile would move at once.
  record->lastTick = host.Clock().Ticks() + 100;  // starts later
  view->RunEffects();
  EXPECT_EQ(record->x, 17) << "a last tick ahead delays the start";
  host.Clock().Advance(100);
  view->RunEffects();
  EXPECT_EQ(record->x, 17) << "no step time passed since";
  // Now 50 ms have passed since the last tick, at 210 ms after the launch, and the first step is
  // due. It puts the missile on the near edge of column 18, with subX 0.
  host.Clock().Advance(50);
  view->RunEffects();
  EXPECT_EQ(record->x, 18);
  host.Clock().Advance(49);
  view->RunEffects();
  // Another step would have moved it to the centre, 0x8000.
  EXPECT_EQ(record->subX, 0u) << "49 ms are too few";
}

TEST_F(GameViewCombatTest, AMissileLeavesTheGridAndFalls) {
  view->SetPlayerCell(0, 0);
  CMonster* orc = Creature(world.orc, 33, 17);
  view->LaunchMonsterMissile(33, 17, 1, world.crypt, orc, nullptr, nullptr);
  // Two ticks take the missile from column 33 to the centre of 34, the last column. The third
  // would enter column 35 and removes it after one cell, so it is the grid's edge that ends this
  // flight and not the range.
  Tick();
  Tick();
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->x, 34);
  Tick();
  EXPECT_EQ(view->m_effects.GetCount(), 0);
}

TEST_F(GameViewCombatTest, AMonsterMissileStopsAtThePlayerAndHitsThem) {
  world.orc->m_statistics[0] = 500;  // damage far past any armour
  world.orc->m_statistics[1] = 500;
  CMonster* orc = Creature(world.orc, 10, 14);
  CPlayer& player = host->m_player;
  player.m_hp = 1000;
  view->LaunchMonsterMissile(10, 14, 0, world.crypt, orc, nullptr, nullptr);
  // Four cells at two steps each bring it from row 14 to the centre of the player's cell in row
  // 10. Arrival alone does no harm, so the hit points are still 1000 here; the ninth tick delivers
  // the hit and removes the record.
  for (int32_t i = 0; i < 8; ++i) Tick();
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->y, 10);
  EXPECT_TRUE(Only()->arrived);
  EXPECT_EQ(player.m_hp, 1000);
  Tick();
  EXPECT_EQ(view->m_effects.GetCount(), 0);
  EXPECT_LT(player.m_hp, 1000);
}

TEST_F(GameViewCombatTest, TwoCreaturesInACellShootFromEitherSide) {
  CMonster* left = Creature(world.orc, 12, 12);
  // Added directly because Creature would overwrite the first slot, which has to keep the left
  // creature's id.
  CMonster* right = world.AddMonster(world.crypt, world.orc, 12, 12, 0);
  ASSERT_NE(right, nullptr);
  Grid(12, 12)->m_secondMonster = right->m_id;
  CMonster* alone = Creature(world.orc, 14, 12);
  view->LaunchMonsterMissile(12, 12, 0, world.crypt, left, nullptr, nullptr);
  view->LaunchMonsterMissile(12, 12, 0, world.crypt, right, nullptr, nullptr);
  view->LaunchMonsterMissile(14, 12, 0, world.crypt, alone, nullptr, nullptr);
  ASSERT_EQ(view->m_effects.GetCount(), 3);
  // North-bound: direction + 1 is east.
  EXPECT_EQ(view->m_effects.GetAt(0)->subX, 0x8000u + 10000);
  EXPECT_EQ(view->m_effects.GetAt(1)->subX, 0x8000u - 10000);
  EXPECT_EQ(view->m_effects.GetAt(2)->subX, 0x8000u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(view->m_effects.GetAt(i)->subY, 0x8000u);
    EXPECT_EQ(view->m_effects.GetAt(i)->byPlayer, 0);
  }
}

TEST_F(GameViewCombatTest, AMonsterMissileHitsTheCreatureInItsWay) {
  view->SetPlayerCell(0, 0);
  // With both values equal the damage has no spread, so the check below can expect exactly 30.
  world.orc->m_statistics[0] = 30;
  world.orc->m_statistics[1] = 30;
  CMonster* orc = Creature(world.orc, 10, 14);
  CMonster* wolf = Creature(world.wolf, 10, 12);
  wolf->m_hp = 5;
  view->LaunchMonsterMissile(10, 14, 0, world.crypt, orc, nullptr, nullptr);
  // Two cells take four ticks, which puts the missile in the wolf's cell with arrived set. The
  // fifth tick strikes: 30 damage against 5 hit points would go below zero, and the wolf is held
  // at 1.
  for (int32_t i = 0; i < 4; ++i) Tick();
  ASSERT_NE(Only(), nullptr);
  EXPECT_TRUE(Only()->arrived);
  EXPECT_EQ(Only()->y, 12);
  Tick();
  EXPECT_EQ(view->m_effects.GetCount(), 0);
  EXPECT_EQ(host->m_scriptRunner->GetDamage(), 30);
  EXPECT_EQ(wolf->m_hp, 1) << "a killed creature is left at 1 hit point";
}

TEST_F(GameViewCombatTest, ThePlayerMissileLosesToNightAndRainOnTheSurfaceOnly) {
  // Setting arrived skips the flight, so the single Tick below goes straight to the strike. The
  // rain is set before it, which makes the 0 percent show that rain is ignored while m_surface is
  // not set.
  PlayerMissile(12, 10)->arrived = 1;
  view->m_rain = 600;
  Tick();
  EXPECT_EQ(view->m_attackCellCalls, 1);
  EXPECT_EQ(view->m_lastStrikeMissPercent, 0) << "underground";
  EXPECT_EQ(view->m_effects.GetCount(), 0);
  view->m_surface = 1;
  // Asked directly because the missile is already gone; the rain of 600 is unchanged, only
  // m_surface differs.
  EXPECT_EQ(view->PlayerMissileMissPercent(), 30) << "day, rain 600";
}

TEST_F(GameViewCombatTest, ThePlayerMissileArrivesAtAStopAndDriftsUnlessACrossbowShot) {
  Stand(10, 7, world.statue);
  // In both passes the missile goes from row 10 to the statue in row 7, three cells in six ticks,
  // and strikes on the seventh. The strike counter is not reset between passes, so it reads 1 and
  // then 2.
  for (int32_t crossbow = 0; crossbow < 2; ++crossbow) {
    CAttackRecord* record = new CAttackRecord;
    record->kind = CAttackRecord::kMissile;
    record->byPlayer = 1;
    record->crossbowShot = static_cast<uint8_t>(crossbow);
    record->x = 10;
    record->y = 10;
    record->subX = record->subY = 0x8000;
    view->m_effects.Add(record);
    for (int32_t i = 0; i < 6; ++i) Tick();
    ASSERT_EQ(Only(), record);
    EXPECT_EQ(record->y, 7);
    EXPECT_TRUE(record->arrived);
    // North-bound: direction + 3 is west.
    EXPECT_EQ(record->subX, crossbow ? 0x8000u : 0x8000u - 1000) << crossbow;
    Tick();
    EXPECT_EQ(view->m_effects.GetCount(), 0);
    EXPECT_EQ(view->m_attackCellCalls, crossbow + 1);
  }
}

TEST_F(GameViewCombatTest, AStrikeLosesItsMissPercentOfTheDamage) {
  CMapCell* cell = Stand(10, 9, &block);
  struct Case {
    int32_t missPercent;
  };
  // The case with 0 percent has to stay first, because its damage becomes the full value the
  // others are measured against.
  const Case cases[] = {{0}, {80}, {50}, {100}};
  // Bare hands hit for (agility + strength) / 16 to / 8.
  host->m_player.m_attributes[1] = 400;
  host->m_player.m_attributes[2] = 400;
  int32_t full = -1;
  for (const Case& c : cases) {
    // The same seed before every strike repeats the same damage roll, so only the miss percentage
    // differs between cases.
    host.Seed(77);
    block.calls.clear();
    view->StrikeCell(world.crypt, cell, 10, 9, 2, c.missPercent);
    ASSERT_EQ(block.calls.size(), 1u);
    const int32_t damage = block.calls[0].damage;
    if (c.missPercent == 0) full = damage;
    ASSERT_GT(full, 0);
    // The loss is rounded down, not the remaining damage: a full roll of 75 at 50 percent loses 37
    // and leaves 38, and at 80 percent loses 60 and leaves 15. At 100 percent the object still
    // gets its hit, with damage 0.
    EXPECT_EQ(damage, full - full * c.missPercent / 100) << c.missPercent;
  }
}

TEST_F(GameViewCombatTest, AnObjectIsAskedFirstAndAMissSoundsWhenItDoesNotReact) {
  CMapCell* cell = Stand(10, 9, world.wall);
  for (CMapObject*& side : cell->m_sideObjects) side = &sides;
  for (int32_t reacts = 0; reacts < 2; ++reacts) {
    sides.calls.clear();
    // With only the use bit in its mask the probe doesn't react to hits, so it gets no call and
    // the strike sounds a miss.
    sides.m_eventMask = reacts ? kMapEventHit : kMapEventUse;
    // The sound list isn't cleared between passes, so its old size is kept: the last sound counts
    // only if the list has grown, otherwise a miss from the first pass would be taken for one in
    // the second.
    const size_t sounds = host.Sounds().size();
    view->StrikeCell(world.crypt, cell, 10, 9, 2, 0);
    // Event 8 to the side facing the player, which takes it only when it reacts to hits.
    ASSERT_EQ(sides.calls.size(), reacts ? 1u : 0u) << reacts;
    if (reacts) {
      EXPECT_EQ(sides.calls[0].events, 8u);
      EXPECT_EQ(sides.calls[0].side, 2);
    }
    const bool missed = host.Sounds().size() > sounds && host.Sounds().back() == "bsnd_hitmiss";
    EXPECT_EQ(missed, reacts == 0) << reacts;
  }
}

TEST_F(GameViewCombatTest, AKilledCreatureIsLeftAtOneHitPointAndGetsItsDeathEvent) {
  CMonster* wolf = ScriptedCreature(world.wolf, 10, 9, 101);
  CMonster* orc = ScriptedCreature(world.orc, 10, 9, 102, 1);
  struct Case {
    int32_t selected;
    int32_t hp;
    std::vector<std::string> events;
  };
  // The hit points are set before the strike, and the check for death comes after the hit event,
  // so 0 and -3 give event 8 followed by 64. The strike itself takes nothing off here: a target at
  // 5 stays at 5. A dead target is put back to 1, whatever it fell to.
  const Case cases[] = {
      {0, 0, {"8 visg_wolf", "64 visg_wolf"}},
      {1, -3, {"8 visg_orc", "64 visg_orc"}},
      {1, 5, {"8 visg_orc"}},
  };
  for (const Case& c : cases) {
    events.runs.clear();
    view->m_selectedTarget = c.selected;
    CMonster* target = c.selected ? orc : wolf;
    target->m_hp = static_cast<int16_t>(c.hp);
    view->StrikeCell(world.crypt, Grid(10, 9), 10, 9, 2, 0);
    EXPECT_EQ(Events(), c.events) << c.selected << " " << c.hp;
    EXPECT_EQ(target->m_hp, c.hp > 0 ? c.hp : 1);
  }
  // Alone in its cell, the first creature is struck whatever was selected.
  Grid(10, 9)->m_secondMonster = 0;
  events.runs.clear();
  // This selects the second slot, which is now empty: the strike has to fall back to the first
  // creature and reset the selection to 0. The wolf still has the 1 hit point left by the first
  // case, so it gets no death event.
  view->m_selectedTarget = 1;
  view->StrikeCell(world.crypt, Grid(10, 9), 10, 9, 2, 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"8 visg_wolf"}));
  EXPECT_EQ(view->m_selectedTarget, 0);
}

TEST_F(GameViewCombatTest, ANoDamageStrikeSoundsAMissAndStillHits) {
  ScriptedCreature(world.wolf, 10, 9, 101);
  // 100 percent removes the damage whatever the roll was, so no seed is needed.
  view->StrikeCell(world.crypt, Grid(10, 9), 10, 9, 2, 100);
  ASSERT_FALSE(host.Sounds().empty());
  EXPECT_EQ(host.Sounds().back(), "bsnd_hitmiss");
  EXPECT_EQ(Events(), (std::vector<std::string>{"8 visg_wolf"}));
  EXPECT_EQ(events.runs[0].damage, 0);
}

TEST_F(GameViewCombatTest, AnAttackedCellIsStruckOnTheSideFacingThePlayer) {
  WallOfProbes(12, 10, &sides);
  struct Case {
    int32_t heading;
    int32_t side;
  };
  // Heading 270 faces east: the cell's west side (3) faces the player.
  const Case cases[] = {{270, 3}, {0, 2}, {90, 1}, {180, 0}};
  for (const Case& c : cases) {
    view->m_heading = c.heading;
    sides.calls.clear();
    view->AttackCell(12, 10, 0, nullptr);
    ASSERT_EQ(sides.calls.size(), 1u);
    EXPECT_EQ(sides.calls[0].side, c.side) << c.heading;
  }
  sides.calls.clear();
  // Column 40 lies beyond the last column, 34, so there is no cell to strike and the call has to
  // return without touching a probe.
  view->AttackCell(40, 10, 0, nullptr);
  EXPECT_TRUE(sides.calls.empty()) << "no cell";
}

// A spell of the target kind with a two-frame hit animation; splash gives it an area
// effect.
CSpell* AddSpell(CGame* game, const char* name, uint8_t targetKind, bool splash, bool animated = true) {
  // The animation is shared by name: the first animated spell of a game adds it, and later calls
  // find it instead of adding a second one.
  if (animated && !game->m_animationList.FindAnimation("visg_burst")) {
    CAnimation* animation = new CAnimation;
    animation->SetName("visg_burst");
    animation->m_texts.Add(DuplicateText("visg_burst0"));
    animation->m_texts.Add(DuplicateText("visg_burst1"));
    game->m_animationList.Add(animation);
  }
  // The game's spell list takes the spell over, so the returned pointer is only borrowed. The area
  // value on its effect is the one thing here that makes it splash.
  CSpell* spell = new CSpell;
  spell->SetName(name);
  spell->m_targetKind = targetKind;
  if (animated) spell->m_hitAnimation = DuplicateText("visg_burst");
  spell->m_hitSound = DuplicateText("visg_boom");
  if (splash) {
    CEffect* effect = new CEffect;
    effect->m_area = 1;
    spell->m_effects.AddEffect(effect);
  }
  game->m_spellList.Add(spell);
  return spell;
}

// The cells hit by spell events, whether a creature took it, with the clock at each.
struct Hit {
  int32_t x, y;
  bool creature;
  uint32_t at;
  // Lets whole vectors of hits be compared in one check, so place, taker, time and order all have
  // to match.
  bool operator==(const Hit&) const = default;
};

TEST_F(GameViewCombatTest, ARayHitsItsCellsOneAfterAnotherUpToAWall) {
  CSpell* ray = AddSpell(host.Game(), "visg_ray", CSpell::kTargetLine, false);
  struct Case {
    const char* what;
    int32_t wallAt;  // cells east of the player; 0 none
    std::vector<int32_t> hit;
  };
  // The ray hits the cells before the end of its line, one fewer than TraceLineLength gives: a
  // free line of 6 hits cells 1 to 5, a wall in cell 4 leaves 1 to 3, and a wall in cell 1 leaves
  // none.
  const Case cases[] = {
      {"seven free cells", 0, {1, 2, 3, 4, 5}},
      {"a wall in cell 4", 4, {1, 2, 3}},
      {"a wall in cell 1", 1, {}},
  };
  ScriptedCreature(world.wolf, 12, 10, 101);  // hit, and the ray goes on
  for (const Case& c : cases) {
    // Decor that does not stop the ray takes its hits on the free cells.
    for (int32_t x = 11; x < 18; ++x) Grid(x, 10)->m_layer3Object = &decor;
    if (c.wallAt) Stand(10 + c.wallAt, 10, world.statue);
    decor.calls.clear();
    events.runs.clear();
    view->m_heading = 270;  // east
    host.Clock().Advance(1000);
    const uint32_t start = host.Clock().Ticks();
    view->CastPlayerSpell(ray, 5, 0, 0, 0, 0, -1);
    EXPECT_TRUE(decor.calls.empty() && events.runs.empty()) << c.what << ": nothing before the first step";
    std::vector<Hit> hits;
    // Both counters mark how far each call list has been read, so a hit is stamped once, with the
    // time of the poll that first sees it.
    size_t objects = 0;
    size_t creatures = 0;
    // The poll comes before the clock moves, so a hit at 0 ms is seen. Steps of 10 ms stamp the
    // hits exactly, because all the expected times are multiples of 10; the limit of 3000 ms only
    // ends the loop should the effects not finish.
    for (int32_t ms = 0; ms < 3000 && view->m_effects.GetCount() > 0; ms += 10) {
      view->RunEffects();
      for (; objects < decor.calls.size(); ++objects) {
        hits.push_back({decor.calls[objects].x, decor.calls[objects].y, false, host.Clock().Ticks() - start});
      }
      for (; creatures < events.runs.size(); ++creatures) {
        hits.push_back({events.runs[creatures].x, events.runs[creatures].y, true, host.Clock().Ticks() - start});
      }
      host.Clock().Advance(10);
    }
    std::vector<Hit> expected;
    uint32_t at = 0;
    for (size_t i = 0; i < c.hit.size(); ++i) {
      // The pause before each further cell shrinks by 60 ms: 440, 380, 320, 260. The five hits of
      // a free line thus fall at 0, 440, 820, 1140 and 1400 ms. In cell 2 the wolf takes the hit
      // in place of the decor standing there.
      if (i > 0) at += 500 - 60 * static_cast<uint32_t>(i);
      expected.push_back({10 + c.hit[i], 10, c.hit[i] == 2, at});
    }
    EXPECT_EQ(hits, expected) << c.what;
    EXPECT_EQ(view->m_effects.GetCount(), 0) << c.what;
  }
}

TEST_F(GameViewCombatTest, ATouchSpellOnEmptyFloorDoesNothingButItsCastSound) {
  CSpell* touch = AddSpell(host.Game(), "visg_touch", CSpell::kTargetTouch, false);
  view->m_heading = 0;  // north: the cell in front is (10, 9)
  // With nothing to touch there is no record and no hit sound, only the sound of casting.
  EXPECT_EQ(view->CastPlayerSpell(touch, 5, 0, 0, 0, 0, -1), nullptr);
  EXPECT_EQ(view->m_effects.GetCount(), 0);
  ASSERT_EQ(host.Sounds().size(), 1u);
  EXPECT_EQ(host.Sounds()[0], "bsnd_spellcast0");
  Stand(10, 9, &decor);  // any standing object counts
  CAttackRecord* record = view->CastPlayerSpell(touch, 5, 0, 0, 0, 0, -1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, CAttackRecord::kSpellImpact);
  // The spell event, 16, is delivered within the cast itself, before the effects run.
  ASSERT_EQ(decor.calls.size(), 1u);
  EXPECT_EQ(decor.calls[0].events, 16u);
  EXPECT_EQ(decor.calls[0].y, 9);
  // Replaces the decor with a wall, so the next cast reaches a side object instead of the standing
  // one. The list is emptied too, to drop the impact of the cast before.
  WallOfProbes(10, 9, &sides);
  view->m_effects.DeleteAll();
  view->CastPlayerSpell(touch, 5, 0, 0, 0, 0, -1);
  ASSERT_EQ(sides.calls.size(), 1u);
  EXPECT_EQ(sides.calls[0].side, 2) << "the side facing the player";
}

TEST_F(GameViewCombatTest, ASplashHitsTheEightAroundAtHalfPowerThePlayerToo) {
  CSpell* blast = AddSpell(host.Game(), "visg_blast", CSpell::kTargetTouch, true);
  ScriptedCreature(world.wolf, 12, 12, 101);
  ScriptedCreature(world.wolf, 11, 11, 102);  // around
  ScriptedCreature(world.wolf, 13, 13, 103);  // around
  ScriptedCreature(world.wolf, 14, 12, 104);  // too far
  view->SetPlayerCell(11, 12);    // around
  // The creatures at (11, 11) and (13, 13) touch the struck cell at its corners, while (14, 12) is
  // two columns away. The struck cell is served first and its neighbours after it, as the expected
  // order below shows. The player's cell is in the ring too but has no creature, so it adds no
  // script run.
  view->ApplySpellToCell(blast, 9, world.crypt, Grid(12, 12), 1, 12, 12, -1, 1, 1);
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (const CEventScriptRecorder::Run& run : events.runs) {
    EXPECT_EQ(run.kind, 16);
    cells.push_back({run.x, run.y});
  }
  EXPECT_EQ(cells, (std::vector<std::pair<int32_t, int32_t>>{{12, 12}, {11, 11}, {13, 13}}));
}

TEST_F(GameViewCombatTest, ASpellOnThePlayerGoesToTheirOwnCellWithoutSplash) {
  CSpell* curse = AddSpell(host.Game(), "visg_curse", CSpell::kTargetTouch, true);
  ScriptedCreature(world.wolf, 11, 10, 101);
  view->m_heading = 270;
  // The spell has an area effect that would reach the wolf in the next cell if it were applied as
  // for any other cell.
  view->SpellHitsPlayer(curse, 7);
  EXPECT_TRUE(events.runs.empty()) << "no splash onto the creature beside";
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->kind, CAttackRecord::kSpellImpact);
  EXPECT_EQ(Only()->x, 10);
  EXPECT_EQ(Only()->subX, 0x8000u + 16000) << "drawn toward the facing";
  CSpell* plain = AddSpell(host.Game(), "visg_plain", CSpell::kTargetTouch, false, false);
  view->SpellHitsPlayer(plain, 7);
  EXPECT_EQ(view->m_effects.GetCount(), 1) << "no animation, no record";
}

TEST_F(GameViewCombatTest, AMonsterTouchSpellStrikesTheNextCellAndItsRayNothing) {
  CSpell* touch = AddSpell(host.Game(), "visg_claw", CSpell::kTargetTouch, false);
  CSpell* ray = AddSpell(host.Game(), "visg_beam", CSpell::kTargetLine, false);
  CMonster* orc = Creature(world.orc, 14, 10);
  CMonster* wolf = ScriptedCreature(world.wolf, 13, 10, 101);
  // The ray goes first, while the run list and the effect list are both empty, so the checks can
  // show that it leaves no trace. The touch spell then goes from column 14 in direction 3, west,
  // and strikes column 13.
  view->CastMonsterSpell(14, 10, 3, world.crypt, orc, ray, 50);
  EXPECT_TRUE(events.runs.empty());
  EXPECT_EQ(view->m_effects.GetCount(), 0);
  view->CastMonsterSpell(14, 10, 3, world.crypt, orc, touch, 50);
  ASSERT_EQ(events.runs.size(), 1u);
  EXPECT_EQ(events.runs[0].x, 13);
  EXPECT_EQ(events.runs[0].monster, wolf);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->x, 13);
  // The caster stands to the east, so the impact is drawn 8000 to the east of the centre.
  EXPECT_EQ(Only()->subX, 0x8000u + 8000) << "toward the caster";
}

TEST_F(GameViewCombatTest, ThePlayerShootsWhatTheWeaponFliesFromBesideTheCentre) {
  CItemType bowType, arrowType;
  CItemInstance bow, arrow;
  bow.m_type = &bowType;
  arrow.m_type = &arrowType;
  CPlayer& player = host->m_player;
  struct Case {
    uint8_t subtype;
    CItemInstance* flies;
    uint8_t bow, crossbow, thrown;
    uint32_t subX;  // facing north: aside is east
  };
  // The weapon's subtype decides what flies: 9, 10 and 12 shoot the equipped ammunition, 8 throws
  // the main hand item itself, and 3 launches a record without an item. The bow shots start at
  // 32768 + 20384 = 53152, and the thrown weapon at 65535, the last position before the cell's far
  // edge.
  const Case cases[] = {
      {9, &arrow, 1, 0, 0, 0x8000u + 20384}, {10, &arrow, 1, 0, 0, 0x8000u + 20384},
      {12, &arrow, 0, 1, 0, 0x8000u},        {8, &bow, 0, 0, 1, 0x8000u + 32767},
      {3, nullptr, 0, 0, 0, 0x8000u},
  };
  view->m_heading = 0;
  for (const Case& c : cases) {
    bowType.m_subtype = c.subtype;
    player.m_equipment[CPlayer::kSlotMainHand] = &bow;
    player.m_equipment[CPlayer::kSlotAmmunition] = &arrow;
    CAttackRecord* record = view->LaunchPlayerMissile();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->item, c.flies) << int(c.subtype);
    EXPECT_EQ(record->bowShot, c.bow) << int(c.subtype);
    EXPECT_EQ(record->crossbowShot, c.crossbow) << int(c.subtype);
    EXPECT_EQ(record->thrown, c.thrown) << int(c.subtype);
    EXPECT_EQ(record->subX, c.subX) << int(c.subtype);
    EXPECT_EQ(record->subY, 0x8000u);
    EXPECT_EQ(record->direction, 0);
    EXPECT_EQ(record->byPlayer, 1);
    // Remove only takes the record out of the list, so it has to be deleted here.
    view->m_effects.Remove(record);
    delete record;
  }
  // Both items are locals of this test, so the player must not keep pointers to them when the test
  // ends and the host is torn down.
  player.m_equipment[CPlayer::kSlotMainHand] = nullptr;
  player.m_equipment[CPlayer::kSlotAmmunition] = nullptr;
}

TEST_F(GameViewCombatTest, AFrontStrikeHitsTheCellTheFacingPointsAt) {
  struct Case {
    int32_t heading;
    int32_t x, y, side;
  };
  const Case cases[] = {{0, 10, 9, 2}, {90, 9, 10, 1}, {180, 10, 11, 0}, {270, 11, 10, 3}};
  for (const Case& c : cases) {
    // The walls of earlier cases stay in place around the player, so the cell recorded by the
    // probe, and not just the single call, shows that the right one was struck.
    WallOfProbes(c.x, c.y, &sides);
    view->m_heading = c.heading;
    sides.calls.clear();
    view->AttackFront(0, nullptr);
    ASSERT_EQ(sides.calls.size(), 1u) << c.heading;
    EXPECT_EQ(sides.calls[0].x, c.x) << c.heading;
    EXPECT_EQ(sides.calls[0].y, c.y) << c.heading;
    EXPECT_EQ(sides.calls[0].side, c.side) << c.heading;
  }
}

TEST_F(GameViewCombatTest, AProjectileSpellBurstsAtTheFirstStop) {
  CSpell* bolt = AddSpell(host.Game(), "visg_bolt", CSpell::kTargetMissile, false);
  CAnimation* flying = new CAnimation;
  flying->SetName("visg_spark");
  flying->m_texts.Add(DuplicateText("visg_spark0"));
  host->m_animationList.Add(flying);
  // A copy of its own, which the test can later cut to an empty name by writing to its first
  // character.
  bolt->m_missileAnimation = DuplicateText("visg_spark");
  CMonster* wolf = ScriptedCreature(world.wolf, 13, 10, 101);
  view->m_heading = 270;  // east
  host.Clock().Advance(1000);
  CAttackRecord* projectile = view->CastPlayerSpell(bolt, 5, 0, 0, 0, 0, -1);
  ASSERT_NE(projectile, nullptr);
  EXPECT_EQ(projectile->kind, CAttackRecord::kSpellProjectile);
  // Flying, it shows its frame in the cell it is in, and nothing in the one it left.
  AddStorePicture(host.Game(), "visg_spark0", 8, 8, 0x1234)->m_pictureId = 55;
  // Three ticks cover column 11, its edge and then its centre, and put the projectile on the edge
  // of column 12, so column 11 has to be blank again.
  Tick();
  Tick();
  Tick();
  const RenderCellRecord* in = view->GetCellRecord(projectile->x, projectile->y);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(projectile->x, 12);
  EXPECT_EQ(in->spritePicture, 55);
  EXPECT_EQ(in->spriteHeight, 4000);
  EXPECT_EQ(view->GetCellRecord(11, projectile->y)->spritePicture, 0);
  // Ticks four to six bring it to the wolf's cell, three columns from the player. The burst adds
  // its impact record while the projectile is still listed, hence two effects until the next tick.
  for (int32_t i = 3; i < 6; ++i) Tick();
  ASSERT_EQ(events.runs.size(), 1u) << "the impact hits at once";
  EXPECT_EQ(events.runs[0].x, 13);
  EXPECT_EQ(events.runs[0].monster, wolf);
  EXPECT_EQ(view->m_effects.GetCount(), 2) << "the projectile ends on its next step";
  Tick();
  EXPECT_EQ(view->m_effects.GetCount(), 1);
  EXPECT_EQ(view->m_effects.GetAt(0)->kind, CAttackRecord::kSpellImpact);
  // Without a projectile animation the target is found at once.
  bolt->m_missileAnimation[0] = 0;
  events.runs.clear();
  // No Tick follows this cast: with an empty animation name there is no flight, and the hit has to
  // be recorded before the call returns.
  view->CastPlayerSpell(bolt, 5, 0, 0, 0, 0, -1);
  ASSERT_EQ(events.runs.size(), 1u);
  EXPECT_EQ(events.runs[0].x, 13);
}

TEST_F(GameViewCombatTest, TheShieldRecordIsFoundByItsSide) {
  CAttackRecord* shake = new CAttackRecord;
  shake->kind = CAttackRecord::kHandShake;
  shake->direction = 2;
  view->m_effects.Add(shake);
  CAttackRecord* missile = new CAttackRecord;
  missile->kind = CAttackRecord::kMissile;
  missile->direction = 1;
  view->m_effects.Add(missile);
  // Kind and direction both have to match, and -1 accepts any direction. Direction 1 is used only
  // by the missile, so asking for a hand shake there finds nothing.
  EXPECT_TRUE(view->FindEffectRecord(CAttackRecord::kHandShake, 2));
  EXPECT_TRUE(view->FindEffectRecord(CAttackRecord::kHandShake, -1));
  EXPECT_FALSE(view->FindEffectRecord(CAttackRecord::kHandShake, 1));
  EXPECT_EQ(view->FindEffect(CAttackRecord::kMissile, 1), missile);
}

}  // namespace

// The attack action strikes the cell in front and passes a minute; on a map that forbids
// it, or while the view is busy, neither happens.
TEST_F(GameViewCombatTest, AnAttackStrikesInFrontAndPassesAMinute) {
  WallOfProbes(10, 9, &sides);
  view->m_heading = 0;
  struct Case {
    const char* what;
    uint16_t mapFlags;
    bool moving;
    bool struck;
    bool refused;
  };
  // Only bit 0x04 forbids an attack; the other two restrictions together leave it alone. A
  // forbidden attack queues a message for the player, whereas a busy view ignores the action
  // silently.
  const Case cases[] = {
      {"a plain map", 0, false, true, false},
      {"no magic, no rest", 0x02 | 0x10, false, true, false},
      {"attack forbidden", 0x04, false, false, true},
      {"busy", 0, true, false, false},
  };
  const uint16_t flags = world.crypt->m_flags;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built from the saved flags each time, so one case's bits don't carry over into the next.
    world.crypt->m_flags = static_cast<uint16_t>(flags | c.mapFlags);
    view->m_moving = c.moving;
    sides.calls.clear();
    view->m_actionQueue.DeleteAll();
    view->m_clock = 600;
    view->Attack();
    if (c.struck) {
      ASSERT_EQ(sides.calls.size(), 1u);
      EXPECT_EQ(sides.calls[0].events, 8u);
      EXPECT_EQ(sides.calls[0].side, 2);
    } else {
      EXPECT_TRUE(sides.calls.empty());
    }
    // The clock counts minutes, and a refused or ignored attack must not cost one: it stays at
    // 600.
    EXPECT_EQ(view->m_clock, c.struck ? 601u : 600u);
    ASSERT_EQ(view->m_actionQueue.GetCount(), c.refused ? 1 : 0);
    if (c.refused) {
      const CTextBox* box = view->m_actionQueue.GetAt(0)->textBox;
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(MessageLines(*box), "Attack is forbidden on this map.");
    }
  }
  world.crypt->m_flags = flags;
  view->m_moving = false;
  view->m_actionQueue.DeleteAll();
}

// A flying missile shows in the effect values of its cell's record, each step in the cell
// it is in: the animation's first picture (a bow or crossbow shot its second), the
// palette, the position (the far edge 65536 as 0xFFFF) and the size 4000; the cell it left
// is cleared, and a monster's missile in the player's cell shows nowhere.
TEST_F(GameViewCombatTest, AFlyingMissileShowsInItsCellsRecord) {
  auto* animation = new CFirstPersonAnimation;
  animation->SetName("visg_arrowfp");
  // Two different ids tell which picture of the animation was chosen: 71 for a plain missile, 72
  // for a bow or crossbow shot.
  const uint16_t ids[] = {71, 72};
  for (int32_t i = 0; i < 2; ++i) {
    const std::string frame = "visg_arrowfp" + std::to_string(i);
    animation->m_frames.Add(DuplicateText(frame.c_str()));
    AddStorePicture(host.Game(), frame.c_str(), 8, 8, 0x1234)->m_pictureId = ids[i];
  }
  host->m_itemDatabase.m_animations.Add(animation);
  CPalette palette;
  palette.m_paletteId = 13;
  CMonster* orc = Creature(world.orc, 17, 17);
  ASSERT_NE(orc, nullptr);
  view->SetPlayerCell(14, 17);
  RenderCellRecord* start = view->GetCellRecord(17, 17);
  ASSERT_NE(start, nullptr);
  // A leftover picture in the starting cell: the first step has to blank it, which proves that
  // leaving a cell clears its record.
  start->spritePicture = 99;
  // West, toward the player three cells away.
  view->LaunchMonsterMissile(17, 17, kWest, world.crypt, orc, nullptr, nullptr);
  CAttackRecord* record = Only();
  ASSERT_NE(record, nullptr);
  // The launch was given no animation or palette, so they are set on the record by hand. The
  // palette is a local of this test, and the record only points to it.
  record->mainAnimation = animation;
  record->palette = &palette;
  struct Shown {
    uint16_t picture, palette, x, z, size;
    bool operator==(const Shown&) const = default;
  };
  auto shown = [&](int32_t x, int32_t y) {
    const RenderCellRecord* r = view->GetCellRecord(x, y);
    return Shown{r->spritePicture, r->spritePalette, r->spriteX, r->spriteZ, r->spriteHeight};
  };
  const Shown none = {0, 0, 0, 0, 0};
  Tick();  // onto the far edge of (16, 17)
  EXPECT_EQ(shown(17, 17), none);
  // Flying west, the missile enters at subX 65536, which doesn't fit the record's 16 bits. Cut to
  // its low bits it would become 0 and show at the opposite edge, so it is held at 0xFFFF.
  EXPECT_EQ(shown(16, 17), (Shown{71, 13, 0xFFFF, 0x8000, 4000}));
  Tick();  // its centre
  EXPECT_EQ(shown(16, 17), (Shown{71, 13, 0x8000, 0x8000, 4000}));
  Tick();
  Tick();
  EXPECT_EQ(shown(16, 17), none);
  EXPECT_EQ(shown(15, 17), (Shown{71, 13, 0x8000, 0x8000, 4000}));
  Tick();  // onto the player's cell: arrives, shown nowhere
  // The sixth tick reaches the centre of the player's cell. The list is emptied below before a
  // seventh could deliver the hit.
  Tick();
  EXPECT_EQ(shown(15, 17), none);
  EXPECT_EQ(shown(14, 17), none);
  view->m_effects.DeleteAll();

  // The player's bow shot shows its second picture.
  view->SetPlayerCell(10, 10);
  view->m_heading = 0;
  CAttackRecord* arrow = PlayerMissile(10, 10);
  arrow->bowShot = 1;
  arrow->subX = arrow->subY = 0x8000;
  arrow->direction = kNorth;
  arrow->mainAnimation = animation;
  // One step north puts the arrow on the south edge of row 9, so this time it is the value taken
  // from subY that is held at 0xFFFF. The arrow has no palette, which shows as 0.
  Tick();
  EXPECT_EQ(shown(10, 9), (Shown{72, 0, 0x8000, 0xFFFF, 4000}));
  view->m_effects.DeleteAll();
}
