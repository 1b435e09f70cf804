#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "play/GameView.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

constexpr int32_t kNorth = 0;
constexpr int32_t kEast = 1;
constexpr int32_t kCentre = 0x8000;
constexpr int32_t kCell = 0x10000;

// The crypt in the grid, the player at (10, 10) facing north.
class GameViewMonstersTest : public ::testing::Test {
 protected:
  GameViewMonstersTest() : world(host.Game()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    Show(world.crypt, 10, 10);
  }
  ~GameViewMonstersTest() override { host->m_player.m_equipment[CPlayer::kSlotOffHand] = nullptr; }

  void Show(CMap* map, int32_t x, int32_t y) {
    view->LoadMapIntoGrid(map, 1);
    view->SetPlayerCell(x, y);
    view->m_heading = view->m_targetHeading = 0;
  }
  CMapCell* Grid(int32_t x, int32_t y) { return view->GetCell(x, y); }
  // A creature of the map in view at grid cell (x, y), in the cell's first free slot,
  // drawn at the cell's centre.
  CMonster* Creature(CMonsterType* type, int32_t x, int32_t y, uint8_t flags = 0, uint8_t objectId = 0) {
    CMap* map = view->GetBlockMap(x, y);
    int32_t mapX = x;
    int32_t mapY = y;
    if (view->IsSurface()) {
      for (int32_t i = 0; i < CGameView::kNeighbourCount; ++i) {
        const CGameView::NeighbourCopy& copy = view->m_neighbourCopies[i];
        if (view->m_neighbourMaps[i] != map || x < copy.destX || y < copy.destY || x >= copy.destX + copy.width ||
            y >= copy.destY + copy.height) {
          continue;
        }
        mapX = copy.sourceX + x - copy.destX;
        mapY = copy.sourceY + y - copy.destY;
      }
    }
    CMonster* monster = world.AddMonster(map, type, mapX, mapY, flags, objectId, CPlacedObject::kFlagActive);
    if (!monster) return nullptr;
    *view->FreeCellFor(x, y) = monster->m_id;
    view->NumberCreaturesAndContainers();
    view->BuildCellRecords(x, y);
    if (RenderCreatureEntry* entry = view->GetCreatureEntry(map, monster)) {
      entry->record.x = kCentre;
      entry->record.z = kCentre;
    }
    return monster;
  }
  CMonsterAction* Action(CMonster* monster, uint8_t kind, int32_t x, int32_t y, uint8_t side) {
    auto* record = new CMonsterAction;
    record->monster = monster;
    record->map = view->GetBlockMap(x, y);
    record->startX = record->x = static_cast<int8_t>(x);
    record->startY = record->y = static_cast<int8_t>(y);
    record->side = side;
    record->kind = kind;
    view->m_monsterActions.Add(record);
    return record;
  }
  // A move of one cell in the direction, a quarter of a cell a tick: it crosses into the
  // next cell at the second tick and ends at its centre at the fourth.
  CMonsterAction* Move(CMonster* monster, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    CMonsterAction* record = Action(monster, CMonsterAction::kMove, x, y, 0);
    record->targetX = static_cast<int8_t>(x + dx);
    record->targetY = static_cast<int8_t>(y + dy);
    record->stepX = static_cast<int16_t>(dx * kCell / 4);
    record->stepY = static_cast<int16_t>(dy * kCell / 4);
    record->distanceLeft = kCell;
    return record;
  }
  // Ticks until the list empties, at most ten; how many it took.
  int32_t RunActions() {
    int32_t ticks = 0;
    while (view->m_monsterActions.GetCount() > 0 && ticks < 10) {
      view->TickMonsterActions();
      ++ticks;
    }
    return ticks;
  }
  void HoldShield() {
    auto* type = new CItemType;
    type->SetName("visg_buckler");
    type->m_category = kItemLightArmour;
    type->m_subtype = 1;
    host->m_itemDatabase.m_itemTypes.Add(type);
    auto* shield = new CItemInstance;
    shield->m_type = type;
    host->m_player.m_inventory.Add(shield);
    host->m_player.m_equipment[CPlayer::kSlotOffHand] = shield;
  }
  int32_t HandShakes() {
    int32_t n = 0;
    for (int32_t i = 0; i < view->m_effects.GetCount(); ++i) n += view->m_effects.GetAt(i)->kind == CAttackRecord::kHandShake;
    return n;
  }

  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
};

// The first attacker winds up at once; the second waits the six ticks of the cooldown.
// The idle sound's attacker is the first record, or a later one that wins a draw.
TEST_F(GameViewMonstersTest, TwoAttackersShareTheCooldown) {
  host.Seed(11);
  std::unique_ptr<CRandom> twin = host.Twin();
  CMonster* first = Creature(world.orc, 10, 5);
  CMonster* second = Creature(world.wolf, 5, 10);
  CMonsterAction* a = Action(first, CMonsterAction::kAttack, 10, 5, kNorth);
  CMonsterAction* b = Action(second, CMonsterAction::kAttack, 5, 10, 3);

  for (int32_t tick = 1; tick <= 7; ++tick) {
    SCOPED_TRACE(tick);
    view->TickMonsterActions();
    const bool later = twin->Next(100) > 50;
    EXPECT_EQ(view->m_idleAttacker, later ? second : first);
    EXPECT_EQ(view->m_idleAttackerX, later ? 5 : 10);
    EXPECT_EQ(a->kind, CMonsterAction::kAttackUnderWay);
    EXPECT_EQ(CMonsterType::GetActionState(first), kMonsterPreparing);
    EXPECT_EQ(CMonsterType::GetTimer(first), 8);
    EXPECT_EQ(b->kind, tick < 7 ? CMonsterAction::kAttack : CMonsterAction::kAttackUnderWay);
    EXPECT_EQ(CMonsterType::GetTimer(second), tick < 7 ? 0 : 8);
    EXPECT_EQ(view->m_attackCooldown, tick < 7 ? 6 - tick : 5);
  }
  EXPECT_EQ(view->m_monsterActions.GetCount(), 2);
}

// The wind-up runs on the creature timer; when it ends the monster type's attack takes
// the record over, whatever the attack mode.
TEST_F(GameViewMonstersTest, AWindUpEndsInTheTypesAttack) {
  for (uint8_t mode : {1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(mode));
    world.orc->m_attackMode = mode;
    CMonster* orc = Creature(world.orc, 10, 9, CMonster::kFlagAggressive);
    Action(orc, CMonsterAction::kAttackInReach, 10, 9, kNorth);
    view->m_attackCooldown = 0;
    view->TickMonsterActions();
    for (int32_t tick = 1; tick <= 8; ++tick) {
      view->TickCreatures(true, false);
      EXPECT_EQ(view->FindMonsterAction(orc) != nullptr, tick < 8) << tick;
    }
    EXPECT_EQ(CMonsterType::GetActionState(orc), kMonsterAttacking);
    Grid(10, 9)->m_firstMonster = 0;
    view->m_effects.DeleteAll();
  }
}

// Two effects at once hold every action back, unless one of them is the shield.
TEST_F(GameViewMonstersTest, RunningEffectsHoldTheMonstersBack) {
  CMonster* orc = Creature(world.orc, 10, 5);
  CMonsterAction* record = Action(orc, CMonsterAction::kAttack, 10, 5, kNorth);
  for (int32_t kind : {CAttackRecord::kHitMarker, CAttackRecord::kMissile}) {
    auto* effect = new CAttackRecord;
    effect->kind = kind;
    view->m_effects.Add(effect);
  }
  view->TickMonsterActions();
  EXPECT_EQ(record->kind, CMonsterAction::kAttack);
  EXPECT_EQ(view->m_attackCooldown, 0);
  view->m_effects.GetAt(1)->kind = CAttackRecord::kHandShake;
  view->TickMonsterActions();
  EXPECT_EQ(record->kind, CMonsterAction::kAttackUnderWay);
}

// The shield rises against an attack in reach from the faced side: at once for a melee
// fighter, after its distance for any other; never from another side, at a paralysed
// player, without a shield, or while it is already up.
TEST_F(GameViewMonstersTest, TheShieldTable) {
  struct Case {
    const char* what;
    int32_t x, y;
    uint8_t side;
    uint8_t kind;
    uint8_t attackMode;
    bool shield, paralysed, raised;
    int32_t shakes;
    int32_t delayMs;
  };
  const Case cases[] = {
      {"front, melee", 10, 9, kNorth, CMonsterAction::kAttackInReach, 1, true, false, false, 1, 0},
      {"front, missile three away", 10, 7, kNorth, CMonsterAction::kAttackInReach, 2, true, false, false, 1, 12},
      {"front, spell and melee", 10, 9, kNorth, CMonsterAction::kAttackInReach, 4, true, false, false, 1, 4},
      {"side, melee", 11, 10, kEast, CMonsterAction::kAttackInReach, 1, true, false, false, 0, 0},
      {"front, paralysed", 10, 9, kNorth, CMonsterAction::kAttackInReach, 1, true, true, false, 0, 0},
      {"front, no shield", 10, 9, kNorth, CMonsterAction::kAttackInReach, 1, false, false, false, 0, 0},
      {"front, shield already up", 10, 9, kNorth, CMonsterAction::kAttackInReach, 1, true, false, true, 1, -1},
      {"front, out of reach", 10, 9, kNorth, CMonsterAction::kAttack, 1, true, false, false, 0, 0},
      {"north side, off the column", 11, 9, kNorth, CMonsterAction::kAttackInReach, 1, true, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->m_effects.DeleteAll();
    view->ClearMonsterActions();
    view->m_attackCooldown = 0;
    host->m_player.m_equipment[CPlayer::kSlotOffHand] = nullptr;
    if (c.shield) HoldShield();
    host->m_player.m_paralysisStatus = c.paralysed ? 1 : 0;
    if (c.raised) view->StartHandShake(0, kNorth);
    world.orc->m_attackMode = c.attackMode;
    CMonster* orc = Creature(world.orc, c.x, c.y);
    Action(orc, c.kind, c.x, c.y, c.side);
    const uint32_t now = host.Clock().Ticks();
    view->TickMonsterActions();
    EXPECT_EQ(HandShakes(), c.shakes);
    if (c.shakes == 1 && c.delayMs >= 0) {
      const CAttackRecord* shake = view->m_effects.GetAt(0);
      EXPECT_EQ(shake->direction, c.side);
      EXPECT_EQ(shake->lastTick, now + static_cast<uint32_t>(c.delayMs));
    }
    EXPECT_EQ(view->m_attackCooldown, 5);
    Grid(c.x, c.y)->m_firstMonster = Grid(c.x, c.y)->m_secondMonster = 0;
  }
  host->m_player.m_paralysisStatus = 0;
}

// An aggressive creature beside the player, or an action begun within four cells, keeps
// the timer at 4; without them it runs down one an update.
TEST_F(GameViewMonstersTest, TheFightTimer) {
  CMonster* orc = Creature(world.orc, 11, 11, CMonster::kFlagAggressive);
  view->UpdateFightTimer();
  EXPECT_EQ(view->m_fightTimer, 4);
  Grid(11, 11)->m_firstMonster = 0;
  for (int32_t expected : {3, 2, 1, 0, 0}) {
    view->UpdateFightTimer();
    EXPECT_EQ(view->m_fightTimer, expected);
  }

  struct Case {
    const char* what;
    uint8_t kind;
    int32_t x, y;
    bool fight;
  };
  const Case cases[] = {
      {"attack in reach", CMonsterAction::kAttackInReach, 14, 6, true},
      {"attack", CMonsterAction::kAttack, 6, 14, true},
      {"move", CMonsterAction::kMove, 14, 14, true},
      {"move 6", CMonsterAction::kMove6, 10, 6, true},
      {"move 7", CMonsterAction::kMove7, 6, 10, true},
      {"attack 8", CMonsterAction::kAttack8, 10, 9, false},
      {"attack under way", CMonsterAction::kAttackUnderWay, 10, 9, false},
      {"attack five cells away", CMonsterAction::kAttack, 15, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->m_fightTimer = 0;
    view->ClearMonsterActions();
    Action(orc, c.kind, c.x, c.y, 0);
    view->UpdateFightTimer();
    EXPECT_EQ(view->m_fightTimer, c.fight ? 4 : 0);
  }
  view->ClearMonsterActions();

  // Not aggressive, two cells away, or a city person: no fight.
  view->m_fightTimer = 0;
  Creature(world.orc, 9, 9);
  Creature(world.orc, 12, 10, CMonster::kFlagAggressive);
  Creature(world.citizen, 10, 11, CMonster::kFlagAggressive);
  view->UpdateFightTimer();
  EXPECT_EQ(view->m_fightTimer, 0);
}

// A move steps half a cell a tick into the next cell's free slot; the map cells follow.
TEST_F(GameViewMonstersTest, AMoveCarriesTheMonsterAcross) {
  CMonster* wolf = Creature(world.wolf, 5, 5);
  CMonster* orc = Creature(world.orc, 5, 5);
  CMonster* resident = Creature(world.wolf, 6, 5);
  CMonsterType::SetActionState(wolf, kMonsterMoving);
  CMonsterType::SetTimer(wolf, 3);
  Move(wolf, 5, 5, 1, 0);
  view->TickMonsterActions();
  EXPECT_EQ(view->GetCreatureEntry(world.crypt, wolf)->record.x, kCentre + kCell / 4);
  EXPECT_EQ(Grid(5, 5)->m_firstMonster, wolf->m_id);
  view->TickMonsterActions();
  ASSERT_EQ(view->m_monsterActions.GetCount(), 1);
  const CMonsterAction* record = view->m_monsterActions.GetAt(0);
  EXPECT_EQ(record->x, 6);
  EXPECT_EQ(view->GetCreatureEntry(world.crypt, wolf)->record.x, 0);
  EXPECT_EQ(Grid(5, 5)->m_firstMonster, orc->m_id);
  EXPECT_EQ(Grid(5, 5)->m_secondMonster, 0);
  EXPECT_EQ(Grid(6, 5)->m_firstMonster, resident->m_id);
  EXPECT_EQ(Grid(6, 5)->m_secondMonster, wolf->m_id);
  EXPECT_EQ(view->GetCellRecord(5, 5)->creatures[0], orc->m_viewSlot);
  EXPECT_EQ(view->GetCellRecord(5, 5)->creatures[1], 0);
  EXPECT_EQ(view->GetCellRecord(6, 5)->creatures[1], wolf->m_viewSlot);
  EXPECT_EQ(world.crypt->GetCell(5, 5)->m_firstMonster, orc->m_id);
  EXPECT_EQ(world.crypt->GetCell(6, 5)->m_secondMonster, wolf->m_id);
  EXPECT_EQ(wolf->m_x, 6);
  EXPECT_EQ(RunActions(), 2);
  EXPECT_EQ(view->GetCreatureEntry(world.crypt, wolf)->record.x, kCentre);
  EXPECT_EQ(CMonsterType::GetActionState(wolf), kMonsterIdle);
  EXPECT_EQ(CMonsterType::GetTimer(wolf), 0);
  // The list emptied: the cell changes and the panels follow.
  EXPECT_GE(view->m_applyCellChangesCalls, 1);
}

// A move the next cell refuses ends where it is: the crossing tick finds the cell
// closed and the monster keeps its cell and its place in it. Going west or north the
// position passes 0 a tick later than it reaches the far edge going east or south.
TEST_F(GameViewMonstersTest, ABlockedMoveEnds) {
  struct Case {
    const char* what;
    CMap* map;
    int32_t x, y, dx, dy;
    bool bound;
    bool fill;  // both slots of the target taken
    int32_t ticks;
    int32_t sub;  // along the move's axis, where it stays
  };
  const Case cases[] = {
      {"both slots taken", world.crypt, 5, 5, 1, 0, false, true, 2, kCentre + kCell / 4},
      {"the grid's edge", world.crypt, 34, 5, 1, 0, false, false, 2, kCentre + kCell / 4},
      {"bound to an object, into the next map", world.middle, 27, 12, 1, 0, true, false, 2, kCentre + kCell / 4},
      {"a neighbour the world lacks", world.middle, 27, 3, 1, 0, false, false, 2, kCentre + kCell / 4},
      {"a neighbour the world lacks, upward", world.middle, 30, 7, 0, -1, false, false, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.map, 17, 17);
    if (c.fill) {
      Creature(world.wolf, c.x + c.dx, c.y + c.dy);
      Creature(world.wolf, c.x + c.dx, c.y + c.dy);
    }
    CMonster* orc = Creature(world.orc, c.x, c.y, 0, c.bound ? 110 : 0);
    ASSERT_NE(orc, nullptr);
    CMap* home = view->GetBlockMap(c.x, c.y);
    const uint8_t mapX = orc->m_x;
    const uint8_t mapY = orc->m_y;
    Move(orc, c.x, c.y, c.dx, c.dy);
    EXPECT_EQ(RunActions(), c.ticks);
    EXPECT_EQ(Grid(c.x, c.y)->m_firstMonster, orc->m_id);
    EXPECT_EQ(orc->m_x, mapX);
    EXPECT_EQ(orc->m_y, mapY);
    const RenderCreatureRecord& shown = view->GetCreatureEntry(home, orc)->record;
    EXPECT_EQ(c.dx != 0 ? shown.x : shown.z, c.sub);
    EXPECT_EQ(home->FindMonster(orc->m_id), orc);
  }
}

// Across the border of a surface map the monster and its effects go to the next map
// under a new id, its position wrapped into that map; when that map has no id left the
// move is refused and the monster keeps its place.
TEST_F(GameViewMonstersTest, AMapChangeNeedsAFreeId) {
  struct Case {
    const char* what;
    CMap* target;
    int32_t x, dx;
    bool full;
    uint8_t mapX;  // after the move
    int32_t crossing;  // the tick of the crossing; four in all
  };
  const Case cases[] = {
      {"east, no free id", world.surface[5], 27, 1, true, 20, 2},
      {"west, a free id", world.surface[3], 7, -1, false, 20, 3},
      {"east, a free id", world.surface[5], 27, 1, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(world.middle, 17, 17);
    if (c.full) {
      while (world.AddMonster(c.target, world.wolf, 3, 3, 0)) {
      }
    } else {
      c.target->DeleteAllMonsters();
    }
    CMonster* orc = Creature(world.orc, c.x, 12);
    const uint8_t oldId = orc->m_id;
    const uint8_t oldX = orc->m_x;
    world.middle->AddEffect(oldId, 5, 10, 26, 0, "visg_venom");
    Move(orc, c.x, 12, c.dx, 0);
    for (int32_t t = 0; t < c.crossing; ++t) view->TickMonsterActions();
    if (c.full) {
      EXPECT_EQ(view->m_monsterActions.GetCount(), 0);
      EXPECT_EQ(orc->m_id, oldId);
      EXPECT_EQ(world.middle->FindMonster(oldId), orc);
      EXPECT_EQ(Grid(c.x, 12)->m_firstMonster, oldId);
      EXPECT_EQ(Grid(c.x + c.dx, 12)->m_firstMonster, 0);
      EXPECT_EQ(orc->m_x, oldX);
      EXPECT_EQ(world.middle->GetPoison(oldId), 5);
      continue;
    }
    ASSERT_EQ(view->m_monsterActions.GetCount(), 1);
    EXPECT_EQ(view->m_monsterActions.GetAt(0)->map, c.target);
    EXPECT_LT(world.middle->m_monsters.IndexOf(orc), 0);
    EXPECT_EQ(c.target->FindMonster(orc->m_id), orc);
    EXPECT_EQ(Grid(c.x, 12)->m_firstMonster, 0);
    EXPECT_EQ(world.middle->GetCell(oldX, 5)->m_firstMonster, 0);
    EXPECT_EQ(Grid(c.x + c.dx, 12)->m_firstMonster, orc->m_id);
    EXPECT_EQ(orc->m_x, c.mapX);
    EXPECT_EQ(orc->m_y, 5);
    EXPECT_EQ(c.target->GetCell(c.mapX, 5)->m_firstMonster, orc->m_id);
    EXPECT_EQ(world.middle->FindEffectList(oldId), nullptr);
    EXPECT_EQ(c.target->GetPoison(orc->m_id), 5);
    EXPECT_EQ(RunActions(), 4 - c.crossing);
    EXPECT_EQ(view->FindCellMonster(c.x + c.dx, 12, orc->m_id), orc);
    world.middle->DeleteEffectList(oldId);
  }
}

// What the monster types and the player's hit rules ask of the records.
TEST_F(GameViewMonstersTest, HandingOverTheRecords) {
  CMonster* orc = Creature(world.orc, 10, 7);
  CMonster* wolf = Creature(world.wolf, 12, 10);
  CMonsterAction* shot = Action(orc, CMonsterAction::kAttackUnderWay, 10, 7, kNorth);
  shot->flag = 1;
  Action(wolf, CMonsterAction::kAttackUnderWay, 12, 10, kEast);
  CGameViewServices& services = *view;

  EXPECT_TRUE(services.IsCastFromDistance(world.crypt, orc));
  EXPECT_FALSE(services.IsCastFromDistance(world.crypt, wolf));
  int32_t x = 0, y = 0, side = -1;
  CMap* map = nullptr;
  EXPECT_TRUE(services.TakeMonsterAction(&x, &y, &side, &map, orc));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(side, kNorth);
  EXPECT_EQ(map, world.crypt);
  EXPECT_FALSE(services.TakeMonsterAction(&x, &y, &side, &map, orc));
  EXPECT_FALSE(services.IsCastFromDistance(world.crypt, orc));

  const int32_t applied = view->m_applyCellChangesCalls;
  EXPECT_EQ(services.EndMonsterAction(orc), -1);
  EXPECT_EQ(view->m_applyCellChangesCalls, applied);
  EXPECT_EQ(services.EndMonsterAction(wolf), kEast);
  EXPECT_EQ(view->m_applyCellChangesCalls, applied + 1);
  EXPECT_EQ(view->m_monsterActions.GetCount(), 0);

  // A creature taken off the grid takes its action along.
  Action(wolf, CMonsterAction::kAttack, 12, 10, kEast);
  view->RemoveCreature(world.crypt, wolf);
  EXPECT_EQ(view->FindMonsterAction(wolf), nullptr);

  // A teleport to another map forgets them; a monster gone from its map ends its own.
  Action(orc, CMonsterAction::kAttack, 10, 7, kNorth);
  view->TeleportToPosition(host->m_currentWorld, world.cellar, 4, 4, 0, 0);
  EXPECT_EQ(view->m_monsterActions.GetCount(), 0);
  EXPECT_EQ(view->m_idleAttacker, nullptr);
  world.crypt->RemoveMonster(orc);
  Action(orc, CMonsterAction::kAttack, 4, 5, kNorth);
  view->TickMonsterActions();
  EXPECT_EQ(view->m_monsterActions.GetCount(), 0);
  delete orc;
}

// Creatures still animating near the player hold input back; city people never do.
TEST_F(GameViewMonstersTest, BusyCreatures) {
  struct Case {
    const char* what;
    bool npc;
    int32_t x, y, timer;
    bool busy;
  };
  const Case cases[] = {
      {"animating, six cells away", false, 16, 4, 2, true},
      {"last tick of its animation", false, 11, 10, 1, false},
      {"seven cells away", false, 17, 10, 5, false},
      {"a city person", true, 11, 10, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMonster* creature = Creature(c.npc ? world.citizen : world.orc, c.x, c.y);
    CMonsterType::SetTimer(creature, c.timer);
    EXPECT_EQ(view->AreCreaturesBusy(), c.busy);
    Grid(c.x, c.y)->m_firstMonster = 0;
  }
}

}  // namespace
