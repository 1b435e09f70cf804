#include "play/GameView.h"

#include "game/PlacedObject.h"
#include "world/Map.h"
#include "world/MapObject.h"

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
