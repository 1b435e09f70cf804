/*
 * Flies missiles and spells across the cell grid and settles what they hit. The launch and cast
 * methods put CAttackRecord objects into m_effects; RunEffects steps them, each step waiting until
 * its time is due, and deletes the finished ones. Weapon hits by the player go through StrikeCell
 * and spells through ApplySpellToCell, which both load the damage into the script runner before
 * dispatching a cell event. Monster missiles instead end in TakeHit or MissileHitsCreature.
 * Directions 0 to 3 index m_moveDX and m_moveDY: direction + 2 is the opposite one, + 1 and + 3
 * lie across.
 */
#include "play/GameView.h"

#include <algorithm>

#include "core/Clock.h"
#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "media/Picture.h"
#include "play/GameViewObjects.h"
#include "world/AnimationList.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"

using namespace view_objects;

namespace {

// A missile or spell covers at most this many cells.
constexpr int32_t kTraceSteps = 7;

// How the object standing in a cell stops what flies in, by its kind.
enum class StopRule : uint8_t {
  // Also the answer for a kind without a row in kKindStops: such an object stops a touch spell,
  // which passes anyObject as 1, but not a missile, which passes 0.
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
// StopRuleOf takes the first match, so a second row for the same kind would have no effect.
constexpr KindStop kKindStops[] = {
    {5, StopRule::kWallSide},          {7, StopRule::kAnyObjectOrBlocking},  {8, StopRule::kAnyObjectOrBlocking},
    {20, StopRule::kAnyObjectOrBlocking}, {22, StopRule::kAnyObjectOrBlocking}, {26, StopRule::kAnyObjectOrBlocking},
    {38, StopRule::kAnyObjectOrBlocking}, {19, StopRule::kAlways},            {25, StopRule::kAlways},
    {32, StopRule::kAlways},           {33, StopRule::kAlways},             {35, StopRule::kUnlessOpen},
};

// A cell is 65536 units across; a missile moves half a cell a step.
constexpr int32_t kCellUnits = 65536;
constexpr int32_t kMissileStride = kCellUnits / 2;
// AdvanceMissile raises its count before comparing, so the eighth crossing is refused and a
// missile gets seven cells from its start, as far as kTraceSteps lets a trace look.
constexpr uint16_t kMissileRange = 8;  // cells crossed before it falls
// Two strides make a cell, so a missile needs at least 100 ms for each cell.
constexpr uint32_t kMissileStepMs = 50;
constexpr int32_t kArrivalDrift = 1000;  // a non-crossbow shot drifts aside in its stop cell
// A monster that shares its cell shoots from beside the centre.
constexpr int32_t kSharedCellOffset = 10000;
constexpr int32_t kMonsterKindNpc = 4;

// What the player's ranged weapon flies, by the weapon's subtype, and how far aside of
// the centre (toward direction + 1) it starts.
enum class Flies : uint8_t { kAmmunition, kWeapon };
// One row per weapon subtype that shoots or throws. The shot member names the flag to set in the
// record, which later picks the frame in ShowMissile and the drift in StepMissile.
struct RangedWeapon {
  uint8_t subtype;
  Flies flies;
  uint8_t CAttackRecord::*shot;
  int32_t aside;
};
// An aside of 32767 is one less than half a cell, so a thrown weapon starts right by the side
// edge. AdvanceMissile tests only the axis of flight, so this is not taken for a crossing.
constexpr RangedWeapon kRangedWeapons[] = {
    {9, Flies::kAmmunition, &CAttackRecord::bowShot, 20384},
    {10, Flies::kAmmunition, &CAttackRecord::bowShot, 20384},
    {12, Flies::kAmmunition, &CAttackRecord::crossbowShot, 0},
    {8, Flies::kWeapon, &CAttackRecord::thrown, 32767},
};

constexpr uint32_t kImpactStepMs = 100;
constexpr int32_t kCastVolume = 10;
// A flying missile's size in its cell's effect values.
constexpr uint16_t kMissileSize = 4000;
// A ray's impacts follow one another, each this much sooner than the one before.
constexpr int32_t kRayFirstDelayMs = 500;
// The gaps 500 - 60 * i are 440, 380, 320, 260 and 200 ms, so the impacts fall 0, 440, 820, 1140,
// 1400 and 1600 ms after the cast. TraceLineLength returns at most 7, so i ends at 6 and the gap
// stays positive.
constexpr int32_t kRayDelayStepMs = 60;
// An impact drawn toward its edge: the edges themselves are drawn just inside.
constexpr int32_t kImpactNearEdge = 65000;
constexpr int32_t kImpactFarEdge = 535;
constexpr int32_t kPlayerImpactOffset = 16000;
constexpr int32_t kMonsterImpactOffset = 8000;
constexpr int32_t kSharedImpactOffset = 12000;

// Who a cell event goes to, and the combat events.
constexpr int32_t kWhoObject = 3;
constexpr int32_t kWhoFirstCreature = 4;
constexpr int32_t kWhoSecondCreature = 12;
constexpr int32_t kEventWeaponHit = 8;
constexpr int32_t kEventSpellHit = 16;
constexpr int32_t kEventKilled = 64;

StopRule StopRuleOf(uint8_t kind) {
  for (const KindStop& entry : kKindStops) {
    if (entry.kind == kind) return entry.rule;
  }
  return StopRule::kWithAnyObject;
}

// A null instance counts as not having the flag, so callers that treat a missing instance
// differently must test for it themselves.
bool HasFlag(const CPlacedObject* instance, uint8_t flag) { return instance && (instance->m_flags & flag) != 0; }

}  // namespace

// The wall side facing what comes in the direction, when the cell has it and its
// instance is missing or active; else -1.
int32_t CGameView::FacingWallSide(CMapCell* cell, int32_t x, int32_t y, int32_t direction) {
  // The side struck is the one opposite the flight: what flies in direction 1 meets side 3.
  const int32_t side = (direction + 2) & 3;
  if (!cell->m_sideObjects[side]) return -1;
  CPlacedObject* instance = FindCellInstance(x, y, cell->m_sideInstanceIds[side]);
  return !instance || HasFlag(instance, CPlacedObject::kFlagActive) ? side : -1;
}

// Tells whether a flight ends in this cell. Creatures are tested first and stop it whatever object
// stands there; after them only the layer 3 object counts, judged by its kind. A true result with
// side -1 is normal, since only the wall rule fills the side in. A nonzero anyObject widens the
// test for the two rules that look at it.
bool CGameView::IsMissileStop(CMapCell* cell, int32_t x, int32_t y, int32_t direction, int32_t* side,
                              int32_t anyObject) {
  *side = -1;
  if (cell->m_firstMonster != 0 || cell->m_secondMonster != 0) return true;
  CMapObject* object = cell->m_layer3Object;
  if (!object) return false;
  CPlacedObject* instance =
      cell->m_layer3InstanceId != 0 ? FindCellInstance(x, y, cell->m_layer3InstanceId) : nullptr;
  // An inactive instance counts as no object at all. A missing one does not: the object is then
  // still judged by its kind, with a null instance.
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

// Counts how far a ray reaches, as the exclusive bound for the loop in CastPlayerSpell. Cells with
// creatures do not end it, so the ray passes through them. A wall three cells ahead gives 3, and
// the ray covers cells 1 and 2; a grid that ends after two cells gives 2; with nothing in the way
// the result is 6.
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

// Finds the first stop within seven cells, creatures included, and writes outX and outY only when
// it returns true. With toPlayer the player's cell is the only goal. It is tested before the stop
// rules, so nothing standing in that cell can hide the player, while a stop in an earlier cell
// ends the search with false.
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
  // TraceLine drops the side its stop test found, so it is worked out again here for the cell
  // reached.
  if (cell->m_layer3Object && cell->m_layer3Object->m_kind == kKindWall) {
    *side = FacingWallSide(cell, *outX, *outY, direction);
  }
  return true;
}

// Whether a timed record is due for its next step: never while its last tick lies ahead
// (a delayed start), else once the step time has passed. A due record takes the tick.
// A record never stepped (last tick 0) is due at once, whatever the tick count: read as
// a signed difference, now - 0 would hold it back for ever once the count passes 2^31.
bool CGameView::IsEffectDue(CAttackRecord* record, uint32_t stepMs) {
  const uint32_t now = GetTickCountMs();
  if (record->lastTick != 0) {
    // The unsigned subtraction stays right when the tick count wraps round; the signed reading
    // below then shows a tick that lies ahead as negative.
    const uint32_t elapsed = now - record->lastTick;
    if (static_cast<int32_t>(elapsed) < 0 || elapsed < stepMs) return false;
  }
  record->lastTick = now;
  return true;
}

// Offset from the centre toward direction + 1 where a record starts.
void CGameView::StartBesideCentre(CAttackRecord* record, int32_t offset) {
  // Only the axis across the flight is shifted, because the move table holds 0 for the other one.
  // Direction 0 with offset 10000 moves subX alone, by 10000.
  const int32_t across = (record->direction + 1) & 3;
  record->subX = static_cast<uint32_t>(kCellCentre + offset * m_moveDX[across]);
  record->subY = static_cast<uint32_t>(kCellCentre + offset * m_moveDY[across]);
}

// A monster sharing its cell acts from its own side of it: the first slot toward
// direction + 1, the second the other way; alone, from the centre.
int32_t CGameView::SharedCellOffset(const CMapCell* cell, const CMonster* monster, int32_t magnitude) {
  if (cell->m_firstMonster == 0 || cell->m_secondMonster == 0) return 0;
  return cell->m_firstMonster == monster->m_id ? magnitude : -magnitude;
}

// Adds the missile of a monster's shot to m_effects, or nothing when the cell is off the grid or
// the monster is null. The monster's own cell is never tested for a stop, since the first test
// comes in the middle of the next cell.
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
  const int32_t offset = SharedCellOffset(cell, monster, kSharedCellOffset);
  if (offset != 0) {
    const bool first = offset > 0;
    // A shooter in the first slot looks for the animation whose name ends in "left", one in the
    // second slot for "right". If the database has none, the plain animation stays.
    if (animation && m_game) {
      CStr name;
      name.Assign(animation->GetName());
      name.Append(first ? "left" : "right");
      if (CFirstPersonAnimation* side = m_game->m_itemDatabase.FindFirstPersonAnimation(name.GetText())) {
        record->mainAnimation = side;
      }
    }
  }
  StartBesideCentre(record, offset);
  m_effects.Add(record);
}

// Half a cell along the direction; at an edge into the next cell. False when the missile
// falls: past its range or off the grid. Edge tells whether it now sits on an edge.
bool CGameView::AdvanceMissile(CAttackRecord* record, bool* edge) {
  const int32_t dx = m_moveDX[record->direction & 3];
  const int32_t dy = m_moveDY[record->direction & 3];
  int32_t subX = static_cast<int32_t>(record->subX) + dx * kMissileStride;
  int32_t subY = static_cast<int32_t>(record->subY) + dy * kMissileStride;
  // Only the axis of flight can reach an edge; the offset across it stays as launched. From the
  // centre 32768 + 32768 = 65536 is an edge, and the next stride goes from 0 to 32768, so edge and
  // centre take turns.
  const int32_t along = dx != 0 ? subX : subY;
  *edge = along <= 0 || along >= kCellUnits;
  if (*edge) {
    const int32_t x = record->x + dx;
    const int32_t y = record->y + dy;
    // The new position is stored only after both tests, so a missile that falls keeps a cell that
    // exists.
    if (!GetCell(x, y)) return false;
    if (++record->cellsCrossed >= kMissileRange) return false;
    record->x = static_cast<uint16_t>(x);
    record->y = static_cast<uint16_t>(y);
    // It enters the new cell by the edge it came through: at 0 when moving up the axis, at 65536
    // when moving down it.
    if (dx != 0) subX = dx > 0 ? 0 : kCellUnits;
    if (dy != 0) subY = dy > 0 ? 0 : kCellUnits;
  }
  record->subX = static_cast<uint32_t>(subX);
  record->subY = static_cast<uint32_t>(subY);
  return true;
}

// Returns 1 when the missile is finished and 0 while it lives. Arrival and hit are separate steps:
// in the middle of a cell that stops it the missile is marked arrived, and the hit is dealt on the
// next due step, at least 50 ms later. It then strikes whoever is in the cell at that moment.
int32_t CGameView::StepMissile(CAttackRecord* record) {
  if (!IsEffectDue(record, kMissileStepMs)) return 0;
  CMapCell* cell = GetCell(record->x, record->y);
  if (!cell) return 1;
  // The old picture goes before the record moves, while x and y still name the cell it was drawn
  // in.
  ClearCellEffect(record->x, record->y);
  if (record->arrived) {
    if (record->byPlayer) {
      // AttackCell copies the record, which RunEffects deletes once this step has returned 1.
      AttackCell(record->x, record->y, PlayerMissileMissPercent(), record);
    } else if (record->x == m_cellX && record->y == m_cellY) {
      // The player is hit from the side the missile came from, so a flight in direction 0 gives
      // side 2.
      if (m_game) m_game->m_player.TakeHit(record->map, record->caster, (record->direction + 2) & 3, 1);
    } else {
      MissileHitsCreature(record->map, cell, record->caster, record->x, record->y);
    }
    return 1;
  }
  bool edge = false;
  if (!AdvanceMissile(record, &edge)) return 1;
  const bool atPlayer = record->x == m_cellX && record->y == m_cellY;
  // Stops are looked for only in the middle of a cell, not on the edge just crossed.
  if (!edge) {
    cell = GetCell(record->x, record->y);
    int32_t side = -1;
    const bool stops = IsMissileStop(cell, record->x, record->y, record->direction, &side, 0);
    if (record->byPlayer) {
      if (stops) {
        record->arrived = 1;
        if (!record->crossbowShot) {
          // This points against the side StartBesideCentre used, so the shot moves back toward the
          // centre: a bow shot that flew 20384 aside ends 19384 aside.
          const int32_t aside = (record->direction + 3) & 3;
          record->subX = static_cast<uint32_t>(static_cast<int32_t>(record->subX) + kArrivalDrift * m_moveDX[aside]);
          record->subY = static_cast<uint32_t>(static_cast<int32_t>(record->subY) + kArrivalDrift * m_moveDY[aside]);
        }
      }
    } else if (stops || atPlayer) {
      // The player's cell ends a monster's missile even when nothing in it counts as a stop.
      record->arrived = 1;
    }
  }
  // A monster's missile in the player's cell is not drawn over the camera.
  if (record->byPlayer || !atPlayer) ShowMissile(record);
  return 0;
}

// Missiles and spells share one sprite per cell, so this wipes whatever was drawn there last,
// whichever record drew it. A cell without a render record is skipped.
void CGameView::ClearCellEffect(int32_t x, int32_t y) {
  RenderCellRecord* out = GetCellRecord(x, y);
  if (!out) return;
  out->spritePicture = out->spritePalette = out->spriteX = out->spriteZ = out->spriteHeight = 0;
}

void CGameView::ShowCellEffect(const CAttackRecord* record, uint16_t pictureId) {
  RenderCellRecord* out = GetCellRecord(record->x, record->y);
  if (!out) return;
  out->spritePicture = pictureId;
  out->spritePalette = record->palette ? record->palette->m_paletteId : 0;
  // The far edge, 65536, does not fit the record's 16 bits and is written as -1.
  out->spriteX = static_cast<uint16_t>(std::min<uint32_t>(record->subX, 0xFFFF));
  out->spriteZ = static_cast<uint16_t>(std::min<uint32_t>(record->subY, 0xFFFF));
  out->spriteHeight = kMissileSize;
}

void CGameView::ShowMissile(const CAttackRecord* record) {
  // Bows and crossbows show the shot's own frame, the rest their first.
  const bool shot = record->byPlayer && (record->bowShot || record->crossbowShot);
  ShowCellEffect(record, FramePictureId(record->mainAnimation, shot ? 1 : 0));
}

void CGameView::ShowSpellFrame(const CAttackRecord* record) {
  const CAnimation* animation = record->spellAnimation;
  if (!animation || !m_game) return;
  // The step serves as the frame index. Outside the list of frames, or when the picture is not
  // found, picture 0 is written.
  const int32_t frame = record->step;
  const CPicture* picture =
      frame >= 0 && frame < animation->m_texts.GetCount() ? m_game->m_pictureStore.FindPicture(animation->m_texts.GetAt(frame)) : nullptr;
  ShowCellEffect(record, picture ? picture->m_pictureId : 0);
}

// On a surface map night costs 50 of every 100 and rain a twentieth of its strength.
int32_t CGameView::PlayerMissileMissPercent() {
  if (!m_surface) return 0;
  // With m_rain at 400 by night this gives 50 + 20 = 70, and StrikeCell then turns 10 damage into
  // 10 - 7 = 3.
  return (IsNight() ? 50 : 0) + m_rain / 20;
}

// Deals a monster's missile to the creature in the first slot; the second slot is not touched. The
// shooter's type rolls the damage, which is given to the script runner before the victim's own
// handler is called. A victim of kind kMonsterKindNpc gets no such call, though the rest of the
// method still runs for it.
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
    // Cleared so that only what OnKilled reports decides whether the cell is refreshed.
    changed = 0;
    if (victim->m_type) victim->m_type->OnKilled(map, victim, bound, &changed);
    if (changed) {
      if (m_game->m_scriptRunner) m_game->m_scriptRunner->QueueRefresh(map, x, y, -1, 0);
      ApplyCellChanges();
    }
  }
  if (m_subDialog) m_subDialog->Draw();
}

// Gives each record a step and drops the finished ones. After a removal i stays put, because the
// next record has moved into that place. The count is read again on each turn, since a step can
// add records, as a landing projectile adds its impact.
void CGameView::RunEffects() {
  for (int32_t i = 0; i < m_effects.GetCount();) {
    CAttackRecord* record = m_effects.GetAt(i);
    if (!StepEffect(record)) {
      ++i;
      continue;
    }
    m_effects.RemoveAt(i);
    // The item is left alone until the missile has ended, because the record points at it during
    // the flight.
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
  // A kind without a row falls through to 0 and its record stays in m_effects, so a new kind needs
  // a row here.
  static constexpr KindStep kSteps[] = {
      {CAttackRecord::kSwing, &CGameView::StepSwing},
      {CAttackRecord::kMissile, &CGameView::StepMissile},
      {CAttackRecord::kCastAnimation, &CGameView::StepCastAnimation},
      {CAttackRecord::kSelfSpell, &CGameView::StepSelfSpellVisual},
      {CAttackRecord::kSpellImpact, &CGameView::StepSpellImpact},
      {CAttackRecord::kSpellProjectile, &CGameView::StepSpellProjectile},
      {CAttackRecord::kHitMarker, &CGameView::StepHitMarker},
      {CAttackRecord::kBounce, &CGameView::StepBounce},
      {CAttackRecord::kHandShake, &CGameView::StepHandShake},
  };
  for (const KindStep& entry : kSteps) {
    if (entry.kind == record->kind) return (this->*entry.step)(record);
  }
  return 0;
}

// Returns the first match in list order. A negative side matches any direction; otherwise it is
// compared with the record's direction.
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

// Copies the record into m_attackRecord, which PlayWeaponSounds reads during the strike; without a
// record the copy from the previous attack stays in use. A cell off the grid ends the attack after
// the copy has been made.
void CGameView::AttackCell(int32_t x, int32_t y, int32_t missPercent, CAttackRecord* record) {
  ++m_attackCellCalls;
  if (record) m_attackRecord = *record;
  CMapCell* cell = GetCell(x, y);
  if (!cell) return;
  // The side that faces the player.
  const int32_t side = ((6 - m_heading / 90) % 4 + 4) % 4;
  StrikeCell(GetBlockMap(x, y), cell, x, y, side, missPercent);
}

// The creature slot a hit goes to: the selected one, the first when the second is empty.
int32_t CGameView::TargetSlot(const CMapCell* cell) {
  // The selection itself is reset, not just this result, so later hits also go to the first slot
  // until another is selected.
  if (m_selectedTarget == 1 && cell->m_secondMonster == 0) m_selectedTarget = 0;
  return m_selectedTarget;
}

void CGameView::PlayWeaponSounds() {
  if (!m_game) return;
  if (m_attackRecord.mainAnimation) m_attackRecord.mainAnimation->PlaySound(m_game);
  if (m_attackRecord.offHandState == 1 && m_attackRecord.secondAnimation) {
    m_attackRecord.secondAnimation->PlaySound(m_game);
  }
}

// Resolves a weapon strike by the player on a cell. The weapons and the reduced damage are set on
// the script runner first, and only then is the hit event dispatched. If creatures are present one
// slot is struck; if not, the event goes to the object. Without a game or script runner nothing
// happens, not even a sound.
void CGameView::StrikeCell(CMap* map, CMapCell* cell, int32_t x, int32_t y, int32_t side, int32_t missPercent) {
  if (!m_game || !m_game->m_scriptRunner) return;
  CPlayer& player = m_game->m_player;
  CScriptRunner* runner = m_game->m_scriptRunner;
  m_lastStrikeMissPercent = missPercent;
  if (cell->m_firstMonster != 0 || cell->m_secondMonster != 0) {
    const int32_t slot = TargetSlot(cell);
    const int32_t who = slot == 1 ? kWhoSecondCreature : kWhoFirstCreature;
    CMonster* creature = FindCellMonster(x, y, slot == 1 ? cell->m_secondMonster : cell->m_firstMonster);
    int32_t damage = player.RollAttackDamage(creature);
    // Integer division rounds the loss down: 7 damage at 20 percent loses 140 / 100 = 1 and leaves
    // 6.
    damage -= damage * missPercent / 100;
    runner->SetWeaponEvent(player.GetMainWeapon(), player.GetSecondaryAttackItem());
    runner->SetDamage(damage);
    if (damage == 0) {
      m_game->m_soundCatalogue.PlaySound("bsnd_hitmiss", GetVolumeAt(x, y));
    } else {
      PlayWeaponSounds();
    }
    int32_t found = 0;
    // The event is dispatched for a damage of 0 too; that case differs only in its sound.
    DispatchCellEvent(kEventWeaponHit, who, map, cell, x, y, side, 0, &found);
    if (creature && creature->m_hp <= 0) {
      // Left at 1 hit point: removing it is up to its death event.
      creature->m_hp = 1;
      DispatchCellEvent(kEventKilled, who, map, cell, x, y, side, 0, &found);
    }
  } else {
    int32_t damage = player.RollAttackDamage(nullptr);
    damage -= damage * missPercent / 100;
    runner->SetWeaponEvent(player.GetMainWeapon(), player.GetSecondaryAttackItem());
    runner->SetDamage(damage);
    // Only the first dispatch, the one passing 1, fills reacts and so picks the sound below. What
    // the second one reports in found is not read.
    int32_t reacts = 0;
    DispatchCellEvent(kEventWeaponHit, kWhoObject, map, cell, x, y, side, 1, &reacts);
    int32_t found = 0;
    DispatchCellEvent(kEventWeaponHit, kWhoObject, map, cell, x, y, side, 0, &found);
    if (!reacts) {
      m_game->m_soundCatalogue.PlaySound("bsnd_hitmiss", GetVolumeAt(x, y));
    } else {
      PlayWeaponSounds();
    }
  }
  if (m_subDialog) m_subDialog->Draw();
}

// A spell's harm on the creature in a slot: its event, then its death event below 1
// hit point. Returns the creature hit.
CMonster* CGameView::SpellHitsCreature(CSpell* spell, int32_t power, CMap* map, CMapCell* cell, int32_t x,
                                       int32_t y, int32_t side, int32_t slot) {
  // Callers must have checked m_game and its script runner, as both are used here without a test.
  // An id that finds no creature returns null before any event is set.
  const int32_t id = slot == 1 ? cell->m_secondMonster : cell->m_firstMonster;
  CMonster* creature = FindCellMonster(x, y, id);
  if (!creature) return nullptr;
  const int32_t who = slot == 1 ? kWhoSecondCreature : kWhoFirstCreature;
  CScriptRunner* runner = m_game->m_scriptRunner;
  runner->SetSpellEvent(spell->GetName(), power);
  runner->SetDamage(spell->GetEffectOnMonster(power, map, creature));
  int32_t found = 0;
  DispatchCellEvent(kEventSpellHit, who, map, cell, x, y, side, 0, &found);
  if (creature->m_hp <= 0) DispatchCellEvent(kEventKilled, who, map, cell, x, y, side, 0, &found);
  // ApplySpellToCell only compares this pointer with the creature now in the cell and does not
  // read through it.
  return creature;
}

// Deals splash to one neighbouring cell: to the player in the player's own cell, elsewhere to both
// creature slots in turn. It starts no area effect itself, so splash does not spread further.
void CGameView::SpellHitsCell(CSpell* spell, int32_t power, CMap* map, CMapCell* cell, int32_t caster, int32_t x,
                              int32_t y) {
  if (!spell || !m_game || !m_game->m_scriptRunner) return;
  if (x == m_cellX && y == m_cellY) {
    m_game->m_player.ApplySpellEffects(spell, power, 0, caster, 1);
  } else {
    SpellHitsCreature(spell, power, map, cell, x, y, -1, 0);
    SpellHitsCreature(spell, power, map, cell, x, y, -1, 1);
  }
  if (m_subDialog) m_subDialog->Draw();
}

// Covers the 3 by 3 block around the target without its middle, which ApplySpellToCell has already
// dealt with. Neighbours take half the power in whole numbers, so 5 becomes 2. The player's cell
// is included even for the player's own spells.
void CGameView::SpellHitsArea(CSpell* spell, int32_t power, CMap* map, CMapCell* cell, int32_t caster, int32_t x,
                              int32_t y) {
  (void)cell;
  for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
    for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
      if (nx == x && ny == y) continue;
      CMapCell* around = GetCell(nx, ny);
      if (!around) continue;
      if ((nx == m_cellX && ny == m_cellY) || around->m_firstMonster != 0) {
        SpellHitsCell(spell, power / 2, map, around, caster, nx, ny);
      }
    }
  }
}

// Applies a spell to one cell: to the player, else to the creatures, else to the object standing
// there. Both creatures are hit, starting with the selected slot. A side of -1 means that none is
// known. Splash goes last, and with splash 0 even a spell with an area effect touches just this
// cell.
void CGameView::ApplySpellToCell(CSpell* spell, int32_t power, CMap* map, CMapCell* cell, int32_t direction,
                                 int32_t x, int32_t y, int32_t side, int32_t fromPlayer, int32_t splash) {
  if (!spell || !cell || !m_game || !m_game->m_scriptRunner) return;
  // The creature types ask whose spell it is while it is applied, splash included.
  const int32_t outerFromPlayer = m_spellFromPlayer;
  // The old value is put back at the end rather than cleared, so a spell applied while another is
  // under way leaves the outer one's value intact.
  m_spellFromPlayer = fromPlayer;
  if (x == m_cellX && y == m_cellY) {
    m_game->m_player.ApplySpellEffects(spell, power, 0, direction, 0);
  } else if (cell->m_firstMonster != 0 || cell->m_secondMonster != 0) {
    const int32_t slot = TargetSlot(cell);
    CMonster* hit = SpellHitsCreature(spell, power, map, cell, x, y, side, slot);
    if (slot == 0) {
      // The cell is read again after the first hit, since a death can change who stands in which
      // slot.
      if (cell->m_secondMonster != 0) {
        SpellHitsCreature(spell, power, map, cell, x, y, side, 1);
      } else if (FindCellMonster(x, y, cell->m_firstMonster) != hit) {
        // The first died and another moved up.
        SpellHitsCreature(spell, power, map, cell, x, y, side, 0);
      }
    } else {
      SpellHitsCreature(spell, power, map, cell, x, y, side, 0);
    }
  } else {
    CScriptRunner* runner = m_game->m_scriptRunner;
    runner->SetSpellEvent(spell->GetName(), power);
    runner->SetDamage(spell->GetEffectOnMonster(power, nullptr, nullptr));
    int32_t found = 0;
    DispatchCellEvent(kEventSpellHit, kWhoObject, map, cell, x, y, side, 0, &found);
  }
  if (splash && spell->HasAreaEffect()) SpellHitsArea(spell, power, map, cell, direction, x, y);
  m_spellFromPlayer = outerFromPlayer;
  if (m_subDialog) m_subDialog->Draw();
}

// Turns the heading into a grid direction, counting the other way round: heading 90 is direction
// 3, 270 is direction 1, and 0 gives 360 / 90 = 4, which wraps to 0.
int32_t CGameView::GetFacing() const { return ((360 - m_heading) / 90 % 4 + 4) % 4; }

void CGameView::PlaySpellSound(CSpell* spell, int32_t volume) {
  if (m_game && spell && spell->m_hitSound && *spell->m_hitSound) {
    m_game->m_soundCatalogue.PlaySound(spell->m_hitSound, volume);
  }
}

// A spell impact record in the cell, its spell animation from its first frame; null
// when the spell has no animation.
CAttackRecord* CGameView::NewSpellImpact(CSpell* spell, int32_t power, int32_t x, int32_t y, int32_t direction,
                                         int32_t byPlayer) {
  // The record is returned unlisted: the caller must check for null, place it and add it to
  // m_effects. The spell's effect is not applied here.
  CAnimation* animation = m_game && spell ? m_game->m_animationList.FindAnimation(spell->m_hitAnimation) : nullptr;
  if (!animation) {
    // The player hears the spell without its picture; a monster's shows nothing.
    if (byPlayer) PlaySpellSound(spell, kCastVolume);
    return nullptr;
  }
  CAttackRecord* record = new CAttackRecord;
  record->kind = CAttackRecord::kSpellImpact;
  record->spell = spell;
  record->power = power;
  record->byPlayer = static_cast<uint8_t>(byPlayer);
  record->x = static_cast<uint16_t>(x);
  record->y = static_cast<uint16_t>(y);
  record->direction = static_cast<int8_t>(direction & 3);
  record->subX = record->subY = kCellCentre;
  record->spellAnimation = animation;
  record->spellPicture = m_game->m_pictureStore.FindPicture(spell->m_hitPicture);
  // An animation of kind 2 begins at frame 1. StepSpellProjectile treats that kind apart too and
  // does not advance its frame.
  record->step = animation->m_kind == 2 ? 1 : 0;
  return record;
}

// The impact at an offset from the centre along the direction, the edges drawn inside.
void CGameView::PlaceImpact(CAttackRecord* record, int32_t direction, int32_t offset) {
  // An axis with a move of 0 stays at the centre. A negative offset, which SharedCellOffset gives
  // for the second slot, shifts the other way.
  auto place = [](int32_t d, int32_t offset) -> uint32_t {
    const int32_t v = kCellCentre + d * offset;
    if (v <= 0) return kImpactNearEdge;
    if (v >= kCellUnits) return kImpactFarEdge;
    return static_cast<uint32_t>(v);
  };
  record->subX = place(m_moveDX[direction & 3], offset);
  record->subY = place(m_moveDY[direction & 3], offset);
}

// The spell applied to a grid cell, the block's map and no side.
void CGameView::ApplySpellAt(CSpell* spell, int32_t power, int32_t direction, int32_t x, int32_t y, int32_t fromPlayer,
                             int32_t splash) {
  CMapCell* cell = GetCell(x, y);
  if (cell) ApplySpellToCell(spell, power, GetBlockMap(x, y), cell, direction, x, y, -1, fromPlayer, splash);
}

// Casts the player's spell by its target kind or, with impact set, lands it on cell x, y whatever
// the kind. It calls itself in that second way for each cell of a ray and for a missile spell
// without a flying animation, and StepSpellProjectile does so on arrival. A nonzero noEffect
// leaves the effect out and makes the picture alone. The returned record already belongs to
// m_effects; null means that no record was made, though the spell may have been applied.
CAttackRecord* CGameView::CastPlayerSpell(CSpell* spell, int32_t power, int32_t impact, int32_t noEffect, int32_t x,
                                          int32_t y, int32_t side) {
  if (!spell || !m_game) return nullptr;
  m_game->m_soundCatalogue.PlaySound("bsnd_spellcast0", kCastVolume);
  const int32_t facing = GetFacing();
  if (!impact && spell->m_targetKind == CSpell::kTargetSelf) {
    // The effect comes before the animation lookup, so it does not depend on the spell having a
    // picture.
    m_game->m_player.ApplySpellEffects(spell, power, 1, 0, 0);
    CAnimation* animation = m_game->m_animationList.FindAnimation(spell->m_hitAnimation);
    if (!animation) {
      PlaySpellSound(spell, kCastVolume);
      return nullptr;
    }
    CAttackRecord* record = new CAttackRecord;
    record->kind = CAttackRecord::kSelfSpell;
    record->spell = spell;
    record->power = power;
    record->byPlayer = 1;
    record->spellAnimation = animation;
    record->spellPicture = m_game->m_pictureStore.FindPicture(spell->m_hitPicture);
    m_effects.Add(record);
    return record;
  }
  if (impact || spell->m_targetKind == CSpell::kTargetTouch) {
    int32_t tx = x;
    int32_t ty = y;
    int32_t direction = facing;
    if (!impact) {
      tx = m_cellX + m_moveDX[facing];
      ty = m_cellY + m_moveDY[facing];
      CMapCell* front = GetCell(tx, ty);
      int32_t frontSide = -1;
      // With anyObject at 1 a touch also works on objects that a missile would fly past. If there
      // is nothing to touch, the cast ends here with only its sound played.
      if (!front || !IsMissileStop(front, tx, ty, facing, &frontSide, 1)) return nullptr;
      side = (facing + 2) & 3;
    }
    if (impact && (tx != m_cellX || ty != m_cellY)) {
      // From the player toward the target along the main axis.
      const int32_t ddx = tx - m_cellX;
      const int32_t ddy = ty - m_cellY;
      if (ddx != 0 || ddy != 0) {
        // On a tie the x axis wins: a target 2, -2 away gives direction 1, while 1, -3 gives 0.
        // For the player's own cell the facing is kept.
        direction = (ddx > 0 && ddx >= (ddy < 0 ? -ddy : ddy)) ? 1
                    : (ddx < 0 && -ddx >= (ddy < 0 ? -ddy : ddy)) ? 3
                    : ddy > 0 ? 2 : 0;
      }
    }
    if (!noEffect) {
      CMapCell* cell = GetCell(tx, ty);
      if (cell) ApplySpellToCell(spell, power, GetBlockMap(tx, ty), cell, direction, tx, ty, side, 1, 1);
    }
    // One step back toward the caster, at its edge facing the target.
    const int32_t bx = tx - m_moveDX[direction];
    const int32_t by = ty - m_moveDY[direction];
    // A target at 5, 3 struck in direction 1 has its record in 4, 3. If that cell is off the grid,
    // the target cell itself is used.
    CAttackRecord* record = NewSpellImpact(spell, power, GetCell(bx, by) ? bx : tx, GetCell(bx, by) ? by : ty,
                                           direction, 1);
    if (!record) return nullptr;
    PlaceImpact(record, direction, kCellUnits / 2);
    m_effects.Add(record);
    return record;
  }
  if (spell->m_targetKind == CSpell::kTargetLine) {
    // The loop starts at 1 and stops short of n, so n must be at least 2. A wall right in front
    // gives 1, and the ray makes no impact.
    const int32_t n = TraceLineLength(m_cellX, m_cellY, facing);
    if (n < 2) return nullptr;
    CAttackRecord* last = nullptr;
    const uint32_t now = GetTickCountMs();
    // Adds up the gaps between impacts. The start tick is stored kImpactStepMs early because
    // IsEffectDue waits that long past it: the second impact gets now + 340 and is due at now +
    // 440.
    uint32_t delay = 0;
    for (int32_t i = 1; i < n; ++i) {
      const int32_t cx = m_cellX + m_moveDX[facing] * i;
      const int32_t cy = m_cellY + m_moveDY[facing] * i;
      // Made without effect, because the harm comes with the delayed impact. The record sits one
      // cell short of cx, cy, so the cell ahead that its first step hits is cx, cy again.
      CAttackRecord* record = CastPlayerSpell(spell, power, 1, 1, cx, cy, -1);
      if (!record) continue;
      record->returning = 1;  // hit the cell ahead on its first step
      // Due exactly its delay after the first.
      record->lastTick = i == 1 ? 0 : now + delay - kImpactStepMs;
      delay += static_cast<uint32_t>(kRayFirstDelayMs - kRayDelayStepMs * i);
      last = record;
    }
    return last;
  }
  if (spell->m_targetKind == CSpell::kTargetMissile) {
    CAnimation* flying = m_game->m_animationList.FindAnimation(spell->m_missileAnimation);
    // Without a flying animation the spell lands at once on the first stop in line, and has no
    // effect when none is in reach.
    if (!flying) {
      int32_t tx = 0;
      int32_t ty = 0;
      int32_t targetSide = -1;
      if (!FindSpellTarget(m_cellX, m_cellY, facing, &tx, &ty, &targetSide, 0)) return nullptr;
      return CastPlayerSpell(spell, power, 1, 0, tx, ty, targetSide);
    }
    // Nothing is applied yet. The projectile carries the power along, and StepSpellProjectile
    // casts again with impact set when it meets a stop.
    CAttackRecord* record = new CAttackRecord;
    record->kind = CAttackRecord::kSpellProjectile;
    record->byPlayer = 1;
    record->spell = spell;
    record->power = power;
    record->x = static_cast<uint16_t>(m_cellX);
    record->y = static_cast<uint16_t>(m_cellY);
    record->subX = record->subY = kCellCentre;
    record->direction = static_cast<int8_t>(facing);
    record->spellAnimation = flying;
    record->spellPicture = m_game->m_pictureStore.FindPicture(spell->m_missilePicture);
    m_effects.Add(record);
    return record;
  }
  return nullptr;
}

// Shows a frame per due step and ends on the step after the last frame, when the cell's picture is
// wiped; three frames played from 0 take four steps. The returning flag marks a ray's impact whose
// spell has still to be applied.
int32_t CGameView::StepSpellImpact(CAttackRecord* record) {
  // Read before IsEffectDue overwrites it, as 0 marks a record that has not been stepped.
  const uint32_t before = record->lastTick;
  if (!IsEffectDue(record, kImpactStepMs)) return 0;
  // The sound plays on the first step only. A delayed ray impact already has a nonzero tick by
  // then and is recognised by its returning flag instead.
  if (before == 0 || record->returning) PlaySpellSound(record->spell, GetVolumeAt(record->x, record->y));
  if (record->returning) {
    record->returning = 0;
    const int32_t ax = record->x + m_moveDX[record->direction & 3];
    const int32_t ay = record->y + m_moveDY[record->direction & 3];
    ApplySpellAt(record->spell, record->power, record->direction, ax, ay, record->byPlayer, 1);
  }
  const int32_t frames = record->spellAnimation ? record->spellAnimation->m_texts.GetCount() : 0;
  if (record->step >= frames) {
    ClearCellEffect(record->x, record->y);
    return 1;
  }
  ShowSpellFrame(record);
  ++record->step;
  return 0;
}

// Moves like a missile, half a cell a step, and looks for stops in the middle of a cell. The
// player's projectile lands through CastPlayerSpell and stays for one more step, which wipes its
// picture; a monster's lands through CastMonsterSpellAt and ends at once. One that runs out of
// range or off the grid ends without effect.
int32_t CGameView::StepSpellProjectile(CAttackRecord* record) {
  if (!IsEffectDue(record, kMissileStepMs)) return 0;
  ClearCellEffect(record->x, record->y);
  if (record->arrived) return 1;
  bool edge = false;
  if (!AdvanceMissile(record, &edge)) return 1;
  if (record->spellAnimation && record->spellAnimation->m_kind != 2) {
    const int32_t frames = record->spellAnimation->m_texts.GetCount();
    // The flight frames repeat: with four of them, frame 3 is followed by 0.
    record->step = static_cast<int8_t>(frames > 0 ? (record->step + 1) % frames : 0);
  }
  // As a missile: a monster's projectile in the player's cell is shown nowhere.
  if (record->byPlayer || record->x != m_cellX || record->y != m_cellY) ShowSpellFrame(record);
  if (edge) return 0;
  CMapCell* cell = GetCell(record->x, record->y);
  int32_t side = -1;
  const bool stops = IsMissileStop(cell, record->x, record->y, record->direction, &side, 0);
  if (record->byPlayer) {
    if (stops) {
      CastPlayerSpell(record->spell, record->power, 1, 0, record->x, record->y, side);
      record->arrived = 1;
    }
    return 0;
  }
  if (stops || (record->x == m_cellX && record->y == m_cellY)) {
    // The strength is asked of the caster anew on arrival, and the power stored at launch is not
    // used. Without a caster or its type it is 0.
    const int32_t chance =
        record->caster && record->caster->m_type ? record->caster->m_type->GetSpellChance(record->map, record->caster) : 0;
    CastMonsterSpellAt(record->x, record->y, record->direction, record->map, record->caster, record->spell, chance);
    return 1;
  }
  return 0;
}

// A monster spell's impact on a cell, seen from the direction it came.
void CGameView::CastMonsterSpellAt(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster, CSpell* spell,
                                   int32_t power) {
  (void)map;
  ApplySpellAt(spell, power, direction, x, y, 0, 1);
  // The spell has been applied by now, so it works without a picture too. Unlike the player's,
  // this impact lies in the struck cell itself, 8000 units from the centre back toward where it
  // came from.
  CAttackRecord* record = NewSpellImpact(spell, power, x, y, direction, 0);
  if (!record) return;
  record->caster = monster;
  PlaceImpact(record, (direction + 2) & 3, kMonsterImpactOffset);
  m_effects.Add(record);
}

// Casts a monster's spell from cell x, y by its target kind, with chance serving as the power.
// Nothing happens without a spell, a monster or a cell on the grid.
void CGameView::CastMonsterSpell(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster, CSpell* spell,
                                 int32_t chance) {
  if (!spell || !monster || !GetCell(x, y)) return;
  direction &= 3;
  switch (spell->m_targetKind) {
    // ApplySpellToCell reaches both slots, so a creature sharing the cell gets the spell as well.
    // The impact's picture is shifted to the caster's own side.
    case CSpell::kTargetSelf: {
      // On its own cell, without splash.
      ApplySpellAt(spell, chance, (direction + 2) & 3, x, y, 0, 0);
      CAttackRecord* record = NewSpellImpact(spell, chance, x, y, (direction + 2) & 3, 0);
      if (!record) return;
      record->caster = monster;
      PlaceImpact(record, (direction + 1) & 3, SharedCellOffset(GetCell(x, y), monster, kSharedImpactOffset));
      m_effects.Add(record);
      return;
    }
    case CSpell::kTargetTouch: {
      const int32_t nx = x + m_moveDX[direction];
      const int32_t ny = y + m_moveDY[direction];
      // The cell in front only has to exist; it need not hold the player or a creature.
      if (GetCell(nx, ny)) CastMonsterSpellAt(nx, ny, direction, map, monster, spell, chance);
      return;
    }
    case CSpell::kTargetMissile: {
      CAnimation* flying = m_game ? m_game->m_animationList.FindAnimation(spell->m_missileAnimation) : nullptr;
      // Without a flying animation the spell lands only if the player is the first thing in line
      // within seven cells. With one, the projectile lands on whatever stops it first.
      if (!flying) {
        int32_t tx = 0;
        int32_t ty = 0;
        int32_t side = -1;
        if (FindSpellTarget(x, y, direction, &tx, &ty, &side, 1)) {
          CastMonsterSpellAt(tx, ty, direction, map, monster, spell, chance);
        }
        return;
      }
      CAttackRecord* record = new CAttackRecord;
      record->kind = CAttackRecord::kSpellProjectile;
      record->spell = spell;
      record->power = chance;
      record->caster = monster;
      record->map = map;
      record->x = static_cast<uint16_t>(x);
      record->y = static_cast<uint16_t>(y);
      record->direction = static_cast<int8_t>(direction);
      record->spellAnimation = flying;
      record->spellPicture = m_game->m_pictureStore.FindPicture(spell->m_missilePicture);
      StartBesideCentre(record, SharedCellOffset(GetCell(x, y), monster, kSharedCellOffset));
      m_effects.Add(record);
      return;
    }
    default:
      return;  // a monster's ray does nothing
  }
}

// Lands a spell straight on the player, with no flight and no splash, and not as the player's own.
// The impact lies 16000 units from the centre the way the player faces. A spell without an
// animation is still applied, but gets no impact record.
void CGameView::SpellHitsPlayer(CSpell* spell, int32_t power) {
  if (!spell) return;
  const int32_t facing = GetFacing();
  ApplySpellAt(spell, power, facing, m_cellX, m_cellY, 0, 0);
  if (!m_game || !m_game->m_animationList.FindAnimation(spell->m_hitAnimation)) return;
  CAttackRecord* record = NewSpellImpact(spell, power, m_cellX, m_cellY, facing, 0);
  if (!record) return;
  PlaceImpact(record, facing, kPlayerImpactOffset);
  m_effects.Add(record);
}

// Adds the missile for the main weapon to m_effects. With no weapon, or a subtype outside
// kRangedWeapons, there is still a record, but it starts from the centre and has no item, shot
// flag or animation set.
CAttackRecord* CGameView::LaunchPlayerMissile() {
  if (!m_game) return nullptr;
  CPlayer& player = m_game->m_player;
  CAttackRecord* record = new CAttackRecord;
  record->kind = CAttackRecord::kMissile;
  record->byPlayer = 1;
  record->x = static_cast<uint16_t>(m_cellX);
  record->y = static_cast<uint16_t>(m_cellY);
  record->direction = static_cast<int8_t>(GetFacing());
  record->subX = record->subY = kCellCentre;
  CItemInstance* weapon = player.GetMainWeapon();
  const uint8_t subtype = weapon && weapon->m_type ? weapon->m_type->m_subtype : 0;
  for (const RangedWeapon& ranged : kRangedWeapons) {
    if (ranged.subtype != subtype) continue;
    // A thrown weapon is itself the item in flight, while the other rows send what is in the
    // ammunition slot. RunEffects hands this item to DeleteIfUsedUp when the missile ends.
    record->item = ranged.flies == Flies::kWeapon ? weapon : player.m_equipment[CPlayer::kSlotAmmunition];
    record->*ranged.shot = 1;
    StartBesideCentre(record, ranged.aside);
    CItemType* type = record->item ? record->item->m_type : nullptr;
    // The item, its type, the graphics or the animation name may each be missing; the record is
    // then added without an animation.
    CItemGraphics* graphics =
        type && type->m_graphicsName ? m_game->m_itemDatabase.FindItemGraphics(type->m_graphicsName) : nullptr;
    if (graphics && graphics->m_animationName) {
      record->mainAnimation = m_game->m_itemDatabase.FindFirstPersonAnimation(graphics->m_animationName);
    }
    break;
  }
  m_effects.Add(record);
  return record;
}

// Strikes the cell GetFrontCell reports. As in AttackCell, the record is copied before the strike,
// which reads the copy for its sounds, and the copy is made even when there is no cell in front.
void CGameView::AttackFront(int32_t missPercent, CAttackRecord* record) {
  if (record) m_attackRecord = *record;
  CMapCell* cell = nullptr;
  CMap* map = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t side = 0;
  if (GetFrontCell(-1, &cell, &x, &y, &side, &map)) StrikeCell(map, cell, x, y, side, missPercent);
}
