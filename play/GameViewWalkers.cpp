/*
 * Moves the city people about the grid and lets the player steal from them. TickWalkers drops
 * every walker whose creature is no longer on its cell and steps the others: a walker in the
 * decide state chooses and plans an action, then moves or counts down until it decides again. The
 * plan sets the target cell, the step and the counter that MoveWalker uses up, and
 * MoveCreatureToCell keeps grid, map and render records in agreement when a cell border is
 * crossed. Stealing runs from a queued question through AskSteal, which stores the victim, to
 * DoSteal or StealRefused. Both need that stored victim, and a failed or refused theft ends in
 * FaceThePlayer.
 */
#include <algorithm>
#include <cstdlib>
#include <new>

#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "play/GameView.h"
#include "play/GameViewObjects.h"
#include "ui/MessageBox.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"

using namespace view_objects;

namespace {

// Four consecutive entries from any start 0..3 cover the four directions; the index is
// a move direction (0 north, 1 east, 2 south, 3 west).
constexpr int32_t kWalkTableSize = 8;
// The four directions stand here twice so that start + k, at most 3 + 3, needs no modulo.
constexpr int32_t kWalkDX[kWalkTableSize] = {0, 1, 0, -1, 0, 1, 0, -1};
constexpr int32_t kWalkDY[kWalkTableSize] = {-1, 0, 1, 0, -1, 0, 1, 0};
// Directions count clockwise and facings the other way, so east is direction 1 but facing 3.
constexpr uint8_t kWalkFacing[kWalkTableSize] = {0, 3, 2, 1, 0, 3, 2, 1};
// The facing of a step (dx, dy) at [dy + 1][dx + 1]: north 0, west 1, south 2, east 3;
// no step, and the diagonals, 0.
constexpr uint8_t kStepFacing[3][3] = {{0, 0, 0}, {1, 0, 3}, {0, 2, 0}};

constexpr int32_t kFacings = 4;
constexpr uint8_t kTypeNeverWalks = 0x10;
constexpr int32_t kCellUnits = 0x10000;  // a cell in 1/65536
// One thirty-second of a cell: a walk across a whole cell takes 32 steps.
constexpr int32_t kWalkStep = 2048;
// A pause counter of 16384..32767 lasts 41 to 81 steps of the walker at this rate.
constexpr int32_t kPauseTick = 409;
constexpr int32_t kTurnTick = 2048;
constexpr int32_t kTurnShownTicks = 3;
constexpr int32_t kFramesPerStep = 4;  // a step moves when the animation counter divides by it
constexpr uint8_t kStandingFrame = 1;
// Where a walk ends inside a cell: 8192..57343 on both axes.
constexpr int32_t kPointLow = 8192;
constexpr int32_t kPointRange = 49152;
// A walk inside its own cell goes this far at least on one axis, at most on one.
constexpr int32_t kNearestWalk = 16384;
constexpr int32_t kFarthestWalk = 32768;

// Stealing.
constexpr int32_t kStealSkill = 20;
constexpr int32_t kStealRadius = 2;
constexpr int32_t kWatchedChance = 60;  // the skill below the victim's perception
constexpr int32_t kUnwatchedChance = 100;
constexpr int32_t kChancePerPerson = 5;
constexpr int32_t kStealCrime = 2;
constexpr int32_t kStealFame = -2;

struct ChanceWord {
  int32_t above;
  const char* word;
};
// The rows must run from the highest limit down, because the first one exceeded gives the word. A
// chance of 91 is "very good", 90 is "good", and 40 falls through to the lowest word.
constexpr ChanceWord kChanceWords[] = {{90, "very good"}, {70, "good"}, {40, "average"}};
constexpr const char* kLowestChanceWord = "slight";

const char* WordForChance(int32_t chance) {
  for (const ChanceWord& entry : kChanceWords) {
    if (chance > entry.above) return entry.word;
  }
  return kLowestChanceWord;
}

// A facing (0 north, 1 west, 2 south, 3 east) as the move direction of the tables.
int32_t DirectionOfFacing(int32_t facing) { return (kFacings - facing) % kFacings; }

int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

// ---- The list.

CWalker* CGameView::FindWalker(CMonster* monster) {
  // Callers pass the result of a cell lookup straight in, so null has to mean no walker.
  if (!monster) return nullptr;
  for (int32_t i = 0; i < m_walkers.GetCount(); ++i) {
    if (m_walkers.GetAt(i)->monster == monster) return m_walkers.GetAt(i);
  }
  return nullptr;
}

void CGameView::RemoveWalker(CWalker* walker) {
  // A pointer that is not in the list is left alone, so only walkers the list holds are deleted.
  if (!walker || m_walkers.IndexOf(walker) < 0) return;
  m_walkers.Remove(walker);
  delete walker;
}

void CGameView::AddWalker(CMonster* creature, int32_t x, int32_t y) {
  // One walker per creature: a second would move the same creature twice in a tick.
  if (!IsCityPerson(creature) || FindWalker(creature)) return;
  CWalker* walker = new (std::nothrow) CWalker;
  if (!walker) return;
  walker->monster = creature;
  walker->x = walker->previousX = walker->targetX = static_cast<int8_t>(x);
  walker->y = walker->previousY = walker->targetY = static_cast<int8_t>(y);
  walker->facing = static_cast<uint8_t>(CMonsterType::GetFacing(creature));
  m_walkers.Add(walker);  // a full list deletes it
}

void CGameView::RemoveNpcCreatures(int32_t clearLists) {
  // Without this, the walkers of creatures removed below stay listed until TickWalkers finds them
  // gone from their cells.
  if (clearLists) m_walkers.DeleteAll();
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      const CMapCell* cell = GetCell(x, y);
      if (!cell) return;
      // Taking slot 1 off moves slot 2 up: both are read first.
      CMonster* creatures[2] = {FindCellMonster(x, y, cell->m_firstMonster),
                                FindCellMonster(x, y, cell->m_secondMonster)};
      for (CMonster* creature : creatures) {
        if (!IsCityPerson(creature)) continue;
        const CPlacedObject* bound =
            creature->m_boundInstanceId != 0 ? FindCellInstance(x, y, creature->m_boundInstanceId) : nullptr;
        // A creature bound to an active instance stays. One bound to a hidden instance, or to one
        // not found on this cell, goes like the unbound.
        if (bound && !IsInstanceActive(bound)) continue;
        RemoveCreature(GetBlockMap(x, y), creature);
      }
    }
  }
}

// ---- Stepping.

bool CGameView::IsOnItsCell(const CWalker* walker) {
  const CMapCell* cell = GetCell(walker->x, walker->y);
  if (!cell) return false;
  // Only the pointers are compared: a creature its map has deleted is never read.
  return FindCellMonster(walker->x, walker->y, cell->m_firstMonster) == walker->monster ||
         FindCellMonster(walker->x, walker->y, cell->m_secondMonster) == walker->monster;
}

RenderCreatureEntry* CGameView::WalkerEntry(const CWalker* walker) {
  return GetCreatureEntry(GetBlockMap(walker->x, walker->y), walker->monster);
}

void CGameView::TickWalkers() {
  for (int32_t i = 0; i < m_walkers.GetCount();) {
    CWalker* walker = m_walkers.GetAt(i);
    // The cell test must come first, since reading m_type is allowed only once the creature is
    // known to be on its cell.
    if (!IsOnItsCell(walker) || !walker->monster->m_type) {
      // The index stays put, because the next walker moves into the freed place.
      RemoveWalker(walker);
      continue;
    }
    // A creature without a render entry has no place inside its cell to walk from.
    if (WalkerEntry(walker)) StepWalker(walker);
    ++i;
  }
}

void CGameView::StepWalker(CWalker* walker) {
  // Choosing sets only the state in most cases; the plan then fills in target, counter and step,
  // so the two belong together.
  if (walker->state == CWalker::kDecide) {
    ChooseWalkerAction(walker);
    PlanWalkerAction(walker);
  }
  if (walker->turnTo != CWalker::kNoTurn) {
    // The sideways look is shown for three steps, the one that set it included; from the fourth on
    // the creature shows its real facing.
    CMonsterType::SetFacing(walker->monster, walker->turnTo);
    if (walker->turnTicks > 0) --walker->turnTicks;
    if (walker->turnTicks == 0) walker->turnTo = CWalker::kNoTurn;
  } else {
    CMonsterType::SetFacing(walker->monster, walker->facing);
  }
  switch (walker->state) {
    case CWalker::kWalk:
      MoveWalker(walker);
      break;
    case CWalker::kPause:
      walker->counter -= kPauseTick;
      if (walker->counter <= 0) walker->state = CWalker::kDecide;
      break;
    case CWalker::kTurn:
      // The turn state lasts one step. The rest of its counter, 6144..14335, runs out as a pause
      // of 16 to 36 steps, without passing through the pause plan.
      walker->counter -= kTurnTick;
      walker->state = CWalker::kPause;
      break;
    default:
      break;
  }
}

bool CGameView::IsPlayerBeside(const CWalker* walker) const {
  const int32_t dx = std::abs(walker->x - m_cellX);
  const int32_t dy = std::abs(walker->y - m_cellY);
  // Only the four cells sharing an edge count: a diagonal neighbour gives 2 and the same cell 0.
  return dx + dy == 1;
}

void CGameView::ChooseWalkerAction(CWalker* walker) {
  if (walker->monster->m_type->m_flags & kTypeNeverWalks) {
    walker->state = CWalker::kPause;
    return;
  }
  const int32_t r = Random(100);
  if (IsPlayerBeside(walker)) {
    // Beside the player, draws 50..99 walk, 30..49 turn and 0..29 face the player.
    if (r >= 50) {
      walker->state = CWalker::kWalk;
    } else if (r >= 30) {
      walker->state = CWalker::kTurn;
    } else {
      // This sets the pause state, so PlanWalkerAction replaces its long counter with an ordinary
      // pause; the facing and the turn are kept.
      FaceThePlayer(walker->monster);
    }
    return;
  }
  if (r < 20) {
    walker->state = CWalker::kPause;
    return;
  }
  // A neighbour that pauses, or any neighbour on a lower draw, is talked to.
  const int32_t start = DirectionOfFacing(walker->facing);
  for (int32_t k = 0; k < kFacings; ++k) {
    const int32_t i = start + k;
    const int32_t nx = walker->x + kWalkDX[i];
    const int32_t ny = walker->y + kWalkDY[i];
    const CMapCell* cell = GetCell(nx, ny);
    const CWalker* other = cell ? FindWalker(FindCellMonster(nx, ny, cell->m_firstMonster)) : nullptr;
    if (!other || other == walker) continue;
    // Draws 20..59 stop for any neighbouring walker, 60..79 only for one that pauses, and 80..99
    // walk on.
    if ((other->state == CWalker::kPause && r < 80) || r < 60) {
      walker->facing = kWalkFacing[i];
      SetWalkerTurn(walker);
      walker->state = CWalker::kPause;
      return;
    }
  }
  walker->state = CWalker::kWalk;
}

void CGameView::StandStill(CWalker* walker) {
  CMonsterType::SetActionState(walker->monster, kMonsterIdle);
  CMonsterType::SetTimer(walker->monster, 0);
  if (RenderCreatureEntry* entry = WalkerEntry(walker)) entry->step = kStandingFrame;
}

void CGameView::PlanWalkerAction(CWalker* walker) {
  switch (walker->state) {
    case CWalker::kWalk:
      if (RenderCreatureEntry* entry = WalkerEntry(walker)) {
        PlanWalk(walker, entry);
      } else {
        // Without an entry there is no starting point, so the walker decides again at its next
        // step.
        walker->state = CWalker::kDecide;
      }
      break;
    case CWalker::kPause:
      walker->targetX = walker->x;
      walker->targetY = walker->y;
      walker->counter = Random(16384) + 16384;
      StandStill(walker);
      walker->stepX = 0;
      walker->stepY = 0;
      break;
    case CWalker::kTurn:
      walker->facing = static_cast<uint8_t>(Random(kFacings));
      SetWalkerTurn(walker);
      walker->counter = Random(8192) + 8192;
      break;
    default:
      break;
  }
}

bool CGameView::CanWalkTo(const CWalker* walker, int32_t direction, int32_t x, int32_t y) {
  const CMapCell* cell = GetCell(x, y);
  if (!cell || (x == m_cellX && y == m_cellY)) return false;
  // A walk must stay on one map, because MoveCreatureToCell refuses to cross to another.
  if (GetBlockMap(x, y) != GetBlockMap(walker->x, walker->y)) return false;
  if (CanCreatureEnter(walker->monster, direction, x, y) != 0 || IsCellTaken(x, y)) return false;
  if (!cell->m_layer3Object) return true;
  // Only an object whose instance is hidden lets the walker in.
  const CPlacedObject* instance = FindCellInstance(x, y, cell->m_layer3InstanceId);
  return instance && !IsInstanceActive(instance);
}

void CGameView::PlanWalk(CWalker* walker, RenderCreatureEntry* entry) {
  walker->previousX = walker->x;
  walker->previousY = walker->y;
  int32_t tx = walker->x;
  int32_t ty = walker->y;
  // All four directions are tried once from a random start, and the first open one wins. If none
  // is open the target remains the walker's own cell and the walk stays inside it.
  const int32_t start = Random(kFacings);
  for (int32_t k = 0; k < kFacings; ++k) {
    const int32_t i = start + k;
    if (!CanWalkTo(walker, i % kFacings, walker->x + kWalkDX[i], walker->y + kWalkDY[i])) continue;
    tx = walker->x + kWalkDX[i];
    ty = walker->y + kWalkDY[i];
    break;
  }
  walker->targetX = static_cast<int8_t>(tx);
  walker->targetY = static_cast<int8_t>(ty);

  // The record's z is the grid's y. Both positions count from the low edge of the cell.
  const int32_t cx = entry->record.x;
  const int32_t cy = entry->record.z;
  const bool stays = tx == walker->x && ty == walker->y;
  int32_t px = 0;
  int32_t py = 0;
  // From 32768 on both axes, the point (40000, 50000) passes with 17232 on the second, while
  // (40000, 40000) is too near with 7232 on both.
  auto fits = [&] {
    const int32_t ax = std::abs(px - cx);
    const int32_t ay = std::abs(py - cy);
    return (ax >= kNearestWalk || ay >= kNearestWalk) && (ax <= kFarthestWalk || ay <= kFarthestWalk);
  };
  do {
    px = Random(kPointRange) + kPointLow;
    py = Random(kPointRange) + kPointLow;
  } while (stays && !fits());

  // From x 30000 to x 10000 in the next cell east is 65536 + 10000 - 30000 = 45536.
  int32_t distX = (tx - walker->x) * kCellUnits + px - cx;
  int32_t distY = (ty - walker->y) * kCellUnits + py - cy;
  if (distX == 0) distX = 1;
  if (distY == 0) distY = 1;
  // A walk into another cell runs along the axis it crosses, one inside the cell along the longer
  // distance.
  const bool alongX = tx != walker->x || (ty == walker->y && std::abs(distY) <= std::abs(distX));
  const int32_t major = alongX ? distX : distY;
  const int32_t minor = alongX ? distY : distX;
  // The point lies a quarter cell away at least, so there is always a step.
  const int32_t steps = std::max(1, std::abs(major) / kWalkStep);
  const int32_t majorStep = Sign(major) * kWalkStep;
  const int32_t minorStep = minor / steps;
  // MoveWalker takes off both step lengths each time. For 45536 by 11000 there are 22 steps of
  // 2048 and 500, so the counter is 22 * 2548 = 56056 and reaches 0 with the last step.
  walker->counter = steps * (kWalkStep + std::abs(minorStep));
  walker->stepX = static_cast<int16_t>(alongX ? majorStep : minorStep);
  walker->stepY = static_cast<int16_t>(alongX ? minorStep : majorStep);
  walker->facing = alongX ? kStepFacing[1][Sign(major) + 1] : kStepFacing[Sign(major) + 1][1];
  // The new facing must be set before this call, which compares it with the one the creature still
  // shows.
  SetWalkerTurn(walker);
  CMonsterType::SetActionState(walker->monster, kMonsterMoving);
  // MoveWalker steps only where this timer divides by four, so 22 steps ask for 88.
  CMonsterType::SetTimer(walker->monster, kFramesPerStep * steps);
}

void CGameView::SetWalkerTurn(CWalker* walker) {
  const int32_t h = CMonsterType::GetFacing(walker->monster);
  const int32_t f = walker->facing % kFacings;
  // Round the circle: east and north lie next to each other too.
  const int32_t apart = std::abs(f - h);
  // Facings 0 and 3 are 3 apart by number but 1 round the circle. Only an about-face goes on to
  // the sideways look.
  if (std::min(apart, kFacings - apart) < 2) {
    walker->turnTo = CWalker::kNoTurn;
    walker->turnTicks = 0;
    return;
  }
  // Adding 1 or 3 gives one of the two sides: from 0 to 2 the creature shows 1 or 3 in between.
  walker->turnTo = static_cast<uint8_t>((h + (Random(2) == 0 ? 1 : 3)) % kFacings);
  walker->turnTicks = kTurnShownTicks;
}

void CGameView::MoveWalker(CWalker* walker) {
  RenderCreatureEntry* entry = WalkerEntry(walker);
  if (!entry) return;
  // The walk waits while a sideways look is shown, and its counter is not touched.
  if (walker->turnTo != CWalker::kNoTurn || CMonsterType::GetTimer(walker->monster) % kFramesPerStep != 0) return;
  int32_t nx = entry->record.x + walker->stepX;
  int32_t ny = entry->record.z + walker->stepY;
  const int32_t dx = nx < 0 ? -1 : (nx >= kCellUnits ? 1 : 0);
  const int32_t dy = dx != 0 ? 0 : (ny < 0 ? -1 : (ny >= kCellUnits ? 1 : 0));
  if (dx != 0 || dy != 0) {
    // Only into the cell the plan chose: a position reset by the creature records may
    // otherwise lead the walk into a wall.
    const bool planned = walker->x + dx == walker->targetX && walker->y + dy == walker->targetY;
    // A refusal, for instance because someone has taken the cell since the plan, leaves the
    // position unchanged and makes the walker decide anew.
    if (!planned || !MoveCreatureToCell(walker, walker->x + dx, walker->y + dy, dx, dy)) {
      walker->state = CWalker::kDecide;
      walker->stepX = 0;
      walker->stepY = 0;
      return;
    }
    // The position is carried over into the new cell: 66000 going east becomes 464.
    nx -= dx * kCellUnits;
    ny -= dy * kCellUnits;
  }
  entry->record.x = static_cast<uint16_t>(nx);
  entry->record.z = static_cast<uint16_t>(ny);
  walker->counter -= std::abs(walker->stepX) + std::abs(walker->stepY);
  if (walker->counter <= 0) walker->state = CWalker::kDecide;
}

bool CGameView::MoveCreatureToCell(CWalker* walker, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  if (x < 0 || y < 0 || x >= kGridSize || y >= kGridSize || IsCellTaken(x, y)) return false;
  CMap* map = GetBlockMap(walker->x, walker->y);
  // Another map's cell would get this map's creature and be written into this map.
  if (!map || GetBlockMap(x, y) != map) return false;
  CMapCell* from = GetCell(walker->x, walker->y);
  CMapCell* to = GetCell(x, y);
  if (!from || !to) return false;
  CMonster* creature = walker->monster;
  const uint16_t id = creature->m_id;
  // The creature takes the new cell's first slot, which is free since the cell is not
  // taken.
  uint16_t serial = 0;
  // The serial comes out of the old slot and goes into the new cell's render record, so the
  // creature keeps its number there.
  if (!LeaveCellSlot(walker->x, walker->y, id, &serial)) return false;
  to->m_firstMonster = id;
  if (RenderCellRecord* toRecord = GetCellRecord(x, y)) toRecord->creatures[0] = serial;
  // The old cell is written back under the creature's old map position and the new cell under the
  // new one, so the coordinates may change only between the two calls.
  map->SetCell(creature->m_x, creature->m_y, *from);
  creature->m_x = static_cast<uint8_t>(creature->m_x + dx);
  creature->m_y = static_cast<uint8_t>(creature->m_y + dy);
  map->SetCell(creature->m_x, creature->m_y, *to);
  const int32_t oldX = walker->x;
  const int32_t oldY = walker->y;
  walker->x = static_cast<int8_t>(x);
  walker->y = static_cast<int8_t>(y);
  // The records are rebuilt only when the old or the new cell lies in the player's row or column.
  if (oldX == m_cellX || oldY == m_cellY || x == m_cellX || y == m_cellY) SetCreatureRecords();
  return true;
}

bool CGameView::IsCellTaken(int32_t x, int32_t y) {
  const CMapCell* cell = GetCell(x, y);
  // A missing cell counts as taken, so nobody is sent off the grid.
  if (!cell || cell->m_firstMonster != 0 || cell->m_secondMonster != 0) return true;
  if (x == m_cellX && y == m_cellY) return true;
  for (int32_t i = 0; i < m_monsterActions.GetCount(); ++i) {
    const CMonsterAction* action = m_monsterActions.GetAt(i);
    // A cell that a monster is already moving to is reserved, though its slots are still empty.
    if (CMonsterAction::IsMoveKind(action->kind) && action->targetX == x && action->targetY == y) return true;
  }
  return false;
}

void CGameView::FaceThePlayer(CMonster* monster) {
  CWalker* walker = FindWalker(monster);
  // A null or a creature without a walker changes nothing, so the stealing code can pass its
  // stored victim unchecked.
  if (!walker) return;
  walker->targetX = walker->x;
  walker->targetY = walker->y;
  // From outside the walker's own choice this pause holds in full, 81 to 161 steps.
  walker->counter = Random(32768) + 32768;
  walker->state = CWalker::kPause;
  const int32_t heading = ((m_heading % 360) + 360) % 360;
  // Two quarter turns from the player's heading: 90 gives facing 3, and -90, first made 270, gives
  // 1.
  walker->facing = static_cast<uint8_t>((heading / 90 + 2) % kFacings);
  SetWalkerTurn(walker);
  StandStill(walker);
}

// ---- Stealing.

void CGameView::QueueDeferredAction(int32_t action, CMap* map, CMonster* monster, CPlacedObject* object) {
  if (action == kDeferredStealQuestion) QueueStealQuestion(map, monster, object);
}

void CGameView::QueueStealQuestion(CMap* map, CMonster* monster, CPlacedObject* instance) {
  if (!FindWalker(monster)) return;
  CDeferredAction* action = NewAction(kActionStealQuestion);
  if (!action) return;
  action->map = map;
  action->instance = instance;
  action->creature = monster;
  Enqueue(action);
}

int32_t CGameView::StealChance(int32_t* people) {
  *people = CountCreaturesOfKind4(kStealRadius);
  const CMonsterType* type = m_stealMonster ? m_stealMonster->m_type : nullptr;
  const int32_t perception = type ? type->m_statistics[CMonsterType::kPerceptionStatistic] : 0;
  const bool watched = m_game && m_game->m_player.GetSkillTotal(kStealSkill) < perception;
  // A skill equal to the perception still counts as unwatched. With three people around the chance
  // is 100 - 15 = 85, or 45 when watched.
  return (watched ? kWatchedChance : kUnwatchedChance) - kChancePerPerson * *people;
}

void CGameView::AskSteal(CDeferredAction* action) {
  // The victim must be stored first, since StealChance reads its perception from m_stealMonster.
  m_stealMap = action->map;
  m_stealInstance = action->instance;
  m_stealMonster = action->creature;
  int32_t people = 0;
  const int32_t chance = StealChance(&people);
  CStr text;
  if (people > 1) text.Assign("There are people around.\r");
  text.AppendFormat("Do you try to steal (chance: %s)?", WordForChance(chance));
  QueueMessage(text.GetText(), static_cast<int32_t>(CMessageBox::kYes | CMessageBox::kNo), nullptr);
  RunNextAction(1);
  // While this mode lasts, OnTick steps neither creatures nor walkers, so the victim cannot walk
  // off during the question.
  m_mode = kModeStealQuestion;
}

void CGameView::DoSteal() {
  ++m_inputCalls.steal;
  if (!m_game) return;
  CPlayer& player = m_game->m_player;
  int32_t people = 0;
  // The chance is worked out anew, before the skill use is counted, so this attempt cannot improve
  // its own odds.
  const int32_t chance = StealChance(&people);
  player.CountSkillUse(kStealSkill);
  const int32_t ok = static_cast<int32_t>(CMessageBox::kOk);
  // At a chance of 85 the draws 0..84 succeed. At 100 no draw fails, and at 0 or below none
  // succeeds.
  if (Random(100) < chance) {
    CInventory* goods = m_stealMap && m_stealMonster ? m_stealMap->FindInventory(m_stealMonster->m_containerId)
                                                     : nullptr;
    // Finding nothing costs neither crime nor fame, and the victim does not turn.
    if (!goods || goods->GetCount() == 0) {
      QueueMessage("There's nothing to steal!", ok, nullptr);
      return;
    }
    CItemInstance* item = goods->GetAt(Random(goods->GetCount()));
    // The item leaves the victim's goods before the player gets it, so the two never hold it at
    // once. Its description is made before TakeItem, and nothing here reads it afterwards.
    goods->Remove(item);
    CStr text("You have stolen ");
    player.DescribeItems(item->m_type, 1, &text);
    text.Append(".");
    QueueMessage(text.GetText(), ok, nullptr);
    player.TakeItem(item);
    return;
  }
  QueueMessage("You failed!", ok, nullptr);
  player.AddCrime(kStealCrime, 1);
  player.AddFame(kStealFame, 0);
  FaceThePlayer(m_stealMonster);
}

void CGameView::StealRefused() {
  ++m_inputCalls.faceThePlayer;
  FaceThePlayer(m_stealMonster);
}
