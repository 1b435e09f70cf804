#include "play/GameView.h"

#include "core/Clock.h"
#include "core/Str.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"

namespace {

// A missile or spell covers at most this many cells.
constexpr int32_t kTraceSteps = 7;

// How the object standing in a cell stops what flies in, by its kind.
enum class StopRule : uint8_t {
  kWithAnyObject,       // only when any object counts
  kAnyObjectOrBlocking, // any object counts, else the object's own blocking test
  kAlways,
  kWallSide,            // always; reports the side it was hit on
  kUnlessOpen,          // unless the instance is missing or closed
};
struct KindStop {
  uint8_t kind;
  StopRule rule;
};
constexpr KindStop kKindStops[] = {
    {5, StopRule::kWallSide},          {7, StopRule::kAnyObjectOrBlocking},  {8, StopRule::kAnyObjectOrBlocking},
    {20, StopRule::kAnyObjectOrBlocking}, {22, StopRule::kAnyObjectOrBlocking}, {26, StopRule::kAnyObjectOrBlocking},
    {38, StopRule::kAnyObjectOrBlocking}, {19, StopRule::kAlways},            {25, StopRule::kAlways},
    {32, StopRule::kAlways},           {33, StopRule::kAlways},             {35, StopRule::kUnlessOpen},
};
constexpr uint8_t kKindWall = 5;

// A cell is 65536 units across; a missile moves half a cell a step.
constexpr int32_t kCellUnits = 65536;
constexpr int32_t kCellCentre = kCellUnits / 2;
constexpr int32_t kMissileStride = kCellUnits / 2;
constexpr uint16_t kMissileRange = 8;  // cells crossed before it falls
constexpr uint32_t kMissileStepMs = 50;
constexpr int32_t kArrivalDrift = 1000;  // a non-crossbow shot drifts aside in its stop cell
// A monster that shares its cell shoots from beside the centre.
constexpr int32_t kSharedCellOffset = 10000;
constexpr int32_t kMonsterKindNpc = 4;

StopRule StopRuleOf(uint8_t kind) {
  for (const KindStop& entry : kKindStops) {
    if (entry.kind == kind) return entry.rule;
  }
  return StopRule::kWithAnyObject;
}

bool HasFlag(const CPlacedObject* instance, uint8_t flag) { return instance && (instance->m_flags & flag) != 0; }

}  // namespace

// The wall side facing what comes in the direction, when the cell has it and its
// instance is missing or active; else -1.
int32_t CGameView::FacingWallSide(CMapCell* cell, int32_t x, int32_t y, int32_t direction) {
  const int32_t side = (direction + 2) & 3;
  if (!cell->m_sideObjects[side]) return -1;
  CPlacedObject* instance = FindCellInstance(x, y, cell->m_sideInstanceIds[side]);
  return !instance || HasFlag(instance, CPlacedObject::kFlagActive) ? side : -1;
}

bool CGameView::IsMissileStop(CMapCell* cell, int32_t x, int32_t y, int32_t direction, int32_t* side,
                              int32_t anyObject) {
  *side = -1;
  if (cell->m_firstMonster != 0 || cell->m_secondMonster != 0) return true;
  CMapObject* object = cell->m_layer3Object;
  if (!object) return false;
  CPlacedObject* instance =
      cell->m_layer3InstanceId != 0 ? FindCellInstance(x, y, cell->m_layer3InstanceId) : nullptr;
  if (instance && !HasFlag(instance, CPlacedObject::kFlagActive)) return false;
  switch (StopRuleOf(object->m_kind)) {
    case StopRule::kWallSide:
      *side = FacingWallSide(cell, x, y, direction);
      return true;
    case StopRule::kAnyObjectOrBlocking:
      return anyObject != 0 || object->IsBlocking(instance);
    case StopRule::kAlways:
      return true;
    case StopRule::kUnlessOpen:
      return instance && !HasFlag(instance, CPlacedObject::kFlagClosed);
    case StopRule::kWithAnyObject:
      break;
  }
  return anyObject != 0;
}

int32_t CGameView::TraceLineLength(int32_t x, int32_t y, int32_t direction) {
  int32_t side = -1;
  for (int32_t k = 0; k < kTraceSteps; ++k) {
    x += m_moveDX[direction & 3];
    y += m_moveDY[direction & 3];
    CMapCell* cell = GetCell(x, y);
    if (!cell) return k;
    if (cell->m_firstMonster == 0 && cell->m_secondMonster == 0 && IsMissileStop(cell, x, y, direction, &side, 0)) {
      return k + 1;
    }
  }
  return kTraceSteps - 1;
}

bool CGameView::TraceLine(int32_t x, int32_t y, int32_t direction, int32_t* outX, int32_t* outY, int32_t toPlayer) {
  int32_t side = -1;
  for (int32_t k = 0; k < kTraceSteps; ++k) {
    x += m_moveDX[direction & 3];
    y += m_moveDY[direction & 3];
    CMapCell* cell = GetCell(x, y);
    if (!cell) return false;
    if (toPlayer && x == m_cellX && y == m_cellY) {
      *outX = x;
      *outY = y;
      return true;
    }
    if (IsMissileStop(cell, x, y, direction, &side, 0)) {
      if (toPlayer) return false;
      *outX = x;
      *outY = y;
      return true;
    }
  }
  return false;
}

bool CGameView::FindSpellTarget(int32_t x, int32_t y, int32_t direction, int32_t* outX, int32_t* outY,
                                int32_t* side, int32_t toPlayer) {
  *side = -1;
  if (!TraceLine(x, y, direction, outX, outY, toPlayer)) return false;
  CMapCell* cell = GetCell(*outX, *outY);
  if (cell->m_layer3Object && cell->m_layer3Object->m_kind == kKindWall) {
    *side = FacingWallSide(cell, *outX, *outY, direction);
  }
  return true;
}

// Whether a timed record is due for its next step: never while its last tick lies ahead
// (a delayed start), else once the step time has passed. A due record takes the tick.
bool CGameView::IsEffectDue(CAttackRecord* record, uint32_t stepMs) {
  const uint32_t now = GetTickCountMs();
  const uint32_t elapsed = now - record->lastTick;
  if (static_cast<int32_t>(elapsed) < 0 || elapsed < stepMs) return false;
  record->lastTick = now;
  return true;
}

void CGameView::LaunchMonsterMissile(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster,
                                     CFirstPersonAnimation* animation, CPalette* palette) {
  CMapCell* cell = GetCell(x, y);
  if (!cell || !monster) return;
  CAttackRecord* record = new CAttackRecord;
  record->kind = CAttackRecord::kMissile;
  record->x = static_cast<uint16_t>(x);
  record->y = static_cast<uint16_t>(y);
  record->direction = static_cast<int8_t>(direction & 3);
  record->caster = monster;
  record->map = map;
  record->mainAnimation = animation;
  record->palette = palette;
  int32_t offset = 0;
  if (cell->m_firstMonster != 0 && cell->m_secondMonster != 0) {
    const bool first = cell->m_firstMonster == monster->m_id;
    offset = first ? kSharedCellOffset : -kSharedCellOffset;
    if (animation && m_game) {
      CStr name;
      name.Assign(animation->GetName());
      name.Append(first ? "left" : "right");
      if (CFirstPersonAnimation* side = m_game->m_itemDatabase.FindFirstPersonAnimation(name.GetText())) {
        record->mainAnimation = side;
      }
    }
  }
  const int32_t across = (direction + 1) & 3;
  record->subX = static_cast<uint32_t>(kCellCentre + offset * m_moveDX[across]);
  record->subY = static_cast<uint32_t>(kCellCentre + offset * m_moveDY[across]);
  m_effects.Add(record);
}

// Half a cell along the direction; at an edge into the next cell. False when the missile
// falls: past its range or off the grid. Edge tells whether it now sits on an edge.
bool CGameView::AdvanceMissile(CAttackRecord* record, bool* edge) {
  const int32_t dx = m_moveDX[record->direction & 3];
  const int32_t dy = m_moveDY[record->direction & 3];
  int32_t subX = static_cast<int32_t>(record->subX) + dx * kMissileStride;
  int32_t subY = static_cast<int32_t>(record->subY) + dy * kMissileStride;
  const int32_t along = dx != 0 ? subX : subY;
  *edge = along <= 0 || along >= kCellUnits;
  if (*edge) {
    const int32_t x = record->x + dx;
    const int32_t y = record->y + dy;
    if (!GetCell(x, y)) return false;
    if (++record->cellsCrossed >= kMissileRange) return false;
    record->x = static_cast<uint16_t>(x);
    record->y = static_cast<uint16_t>(y);
    if (dx != 0) subX = dx > 0 ? 0 : kCellUnits;
    if (dy != 0) subY = dy > 0 ? 0 : kCellUnits;
  }
  record->subX = static_cast<uint32_t>(subX);
  record->subY = static_cast<uint32_t>(subY);
  return true;
}

int32_t CGameView::StepMissile(CAttackRecord* record) {
  if (!IsEffectDue(record, kMissileStepMs)) return 0;
  CMapCell* cell = GetCell(record->x, record->y);
  if (!cell) return 1;
  if (record->arrived) {
    if (record->byPlayer) {
      AttackCell(record->x, record->y, PlayerMissileMissPercent(), record);
    } else if (record->x == m_cellX && record->y == m_cellY) {
      if (m_game) m_game->m_player.TakeHit(record->map, record->caster, (record->direction + 2) & 3, 1);
    } else {
      MissileHitsCreature(record->map, cell, record->caster, record->x, record->y);
    }
    return 1;
  }
  bool edge = false;
  if (!AdvanceMissile(record, &edge)) return 1;
  if (edge) return 0;
  cell = GetCell(record->x, record->y);
  int32_t side = -1;
  const bool stops = IsMissileStop(cell, record->x, record->y, record->direction, &side, 0);
  if (record->byPlayer) {
    if (stops) {
      record->arrived = 1;
      if (!record->crossbowShot) {
        const int32_t aside = (record->direction + 3) & 3;
        record->subX = static_cast<uint32_t>(static_cast<int32_t>(record->subX) + kArrivalDrift * m_moveDX[aside]);
        record->subY = static_cast<uint32_t>(static_cast<int32_t>(record->subY) + kArrivalDrift * m_moveDY[aside]);
      }
    }
  } else if (stops || (record->x == m_cellX && record->y == m_cellY)) {
    record->arrived = 1;
  }
  return 0;
}

// On a surface map night costs 50 of every 100 and rain a twentieth of its strength.
int32_t CGameView::PlayerMissileMissPercent() {
  if (!m_surface) return 0;
  return (IsNight() ? 50 : 0) + m_rain / 20;
}

void CGameView::MissileHitsCreature(CMap* map, CMapCell* cell, CMonster* monster, int32_t x, int32_t y) {
  if (cell->m_firstMonster == 0 || !map || !monster || !monster->m_type || !m_game) return;
  CMonster* victim = map->FindMonster(cell->m_firstMonster);
  if (!victim) return;
  const int32_t damage = monster->m_type->RollDamage(map, monster);
  if (m_game->m_scriptRunner) m_game->m_scriptRunner->SetDamage(damage);
  CPlacedObject* bound = victim->m_boundInstanceId != 0 ? map->FindObjectInstance(victim->m_boundInstanceId) : nullptr;
  int32_t changed = 0;
  if (victim->m_type && victim->m_type->m_baseKind != kMonsterKindNpc) {
    victim->m_type->OnPlayerAttack(map, victim, bound, &changed);
  }
  EndMonsterAction(victim);
  if (victim->m_hp <= 0) {
    // Left at 1 hit point: removing it is up to its own death handling.
    victim->m_hp = 1;
    changed = 0;
    if (victim->m_type) victim->m_type->OnKilled(map, victim, bound, &changed);
    if (changed) {
      if (m_game->m_scriptRunner) m_game->m_scriptRunner->QueueRefresh(map, x, y, -1, 0);
      ApplyCellChanges();
    }
  }
  if (m_subDialog) m_subDialog->Draw();
}

void CGameView::RunEffects() {
  for (int32_t i = 0; i < m_effects.GetCount();) {
    CAttackRecord* record = m_effects.GetAt(i);
    if (!StepEffect(record)) {
      ++i;
      continue;
    }
    m_effects.RemoveAt(i);
    if (record->kind == CAttackRecord::kMissile && record->byPlayer && record->item && m_game) {
      m_game->m_player.DeleteIfUsedUp(record->item);
    }
    delete record;
  }
}

// 1 when the record's handler reports it finished.
int32_t CGameView::StepEffect(CAttackRecord* record) {
  using Step = int32_t (CGameView::*)(CAttackRecord*);
  struct KindStep {
    int32_t kind;
    Step step;
  };
  static constexpr KindStep kSteps[] = {
      {CAttackRecord::kSwing, &CGameView::StepSwing},
      {CAttackRecord::kMissile, &CGameView::StepMissile},
      {CAttackRecord::kCastAnimation, &CGameView::StepCastAnimation},
      {CAttackRecord::kSelfSpell, &CGameView::StepSelfSpellVisual},
      {CAttackRecord::kHitMarker, &CGameView::StepHitMarker},
      {CAttackRecord::kBounce, &CGameView::StepBounce},
      {CAttackRecord::kHandShake, &CGameView::StepHandShake},
  };
  for (const KindStep& entry : kSteps) {
    if (entry.kind == record->kind) return (this->*entry.step)(record);
  }
  return 0;
}

CAttackRecord* CGameView::FindEffect(int32_t kind, int32_t side) {
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    CAttackRecord* record = m_effects.GetAt(i);
    if (record->kind == kind && (side < 0 || record->direction == side)) return record;
  }
  return nullptr;
}

bool CGameView::FindEffectRecord(int32_t kind, int32_t direction) { return FindEffect(kind, direction) != nullptr; }

void CGameView::PlayEffectRecordSound(int32_t kind, int32_t direction) {
  CAttackRecord* record = FindEffect(kind, direction);
  if (record && record->mainAnimation && m_game) record->mainAnimation->PlaySound(m_game);
}

void CGameView::AttackCell(int32_t x, int32_t y, int32_t missPercent, CAttackRecord* record) {
  (void)x, (void)y, (void)record;
  ++m_attackCellCalls;
  m_lastStrikeMissPercent = missPercent;
}
