/*
 * Runs the monsters' pending moves and attacks on a timer, keeps track of fights, and carries out
 * teleport, enchanting and creature-status actions. TickMonsterActions goes through the records in
 * m_monsterActions, moves walkers with StepMonsterMove, starts attacks and drops what is finished.
 * A step over a cell edge passes CanMonsterEnter and then MoveMonsterToCell, which brings grid
 * cell, map cell and monster coordinates into line, also across maps. UpdateFightTimer turns
 * nearby threats into m_fightTimer, which bars enchanting and recharging until it is back at 0.
 * The Run methods pass deferred actions on to the methods that open a dialog, queue a message or
 * teleport.
 */
#include "play/GameView.h"

#include <algorithm>
#include <cstdlib>

#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/Player.h"
#include "play/GameViewAround.h"
#include "play/GameViewObjects.h"
#include "ui/MessageBox.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

// The tick that sets this also lowers it, so attacks start six ticks apart: 6 reaches 0 at the end
// of the sixth tick, and the seventh may start the next. Ticks held back by running effects do not
// count.
constexpr int32_t kAttackCooldownTicks = 6;
constexpr int32_t kWindUpTicks = 8;
constexpr int32_t kFightTicks = 4;
constexpr int32_t kFightReach = 1;        // aggressive creatures this near mean a fight
constexpr int32_t kFightActionReach = 4;  // and actions begun this near
constexpr int32_t kBusyReach = 6;         // creatures still animating this near hold input back
constexpr int32_t kIdleAttackerOdds = 50;
constexpr uint8_t kMeleeAttack = 1;  // the attack mode that meets the shield at once
constexpr int32_t kPortalRings = 19;
constexpr int32_t kSurfaceSize = CGameView::kSurfaceMapSize;

// Map flags read by the teleport magic.
constexpr uint16_t kFlagMarkDenied = 0x8;
constexpr uint16_t kFlagPortalTarget = 0x200;
constexpr uint16_t kFlagTeleportDenied = 0x400;

constexpr const char* kMarkDenied = "Mark is denied on this map.";
constexpr const char* kTeleportDenied = "Teleport magic is denied on this map.";
constexpr const char* kNoMarks = "You haven't marked any positions to recall.";
constexpr const char* kTeleportFailed = "Teleport failed.";
constexpr const char* kNoEnchantInFight = "You cannot enchant items when there might be immediate threat.";
constexpr const char* kNoRechargeInFight = "You cannot recharge wands when there might be immediate threat.";
constexpr const char* kPortalSuffix = "townportal";

using view_objects::IsCityPerson;

// A shield is armour of either weight.
bool IsShield(const CItemInstance* item) {
  // Body armour would pass as well, so the answer means a shield only for the item in the off-hand
  // slot.
  return item && item->m_type &&
         (item->m_type->m_category == kItemHeavyArmour || item->m_type->m_category == kItemLightArmour);
}

// Cell coordinates of a map move across its edge wrap into the neighbour.
uint8_t WrapIntoMap(int32_t v) { return static_cast<uint8_t>((v % kSurfaceSize + kSurfaceSize) % kSurfaceSize); }

}  // namespace

// ---- The record list ----

CMonsterAction* CGameView::FindMonsterAction(CMonster* monster) {
  for (int32_t i = 0; i < m_monsterActions.GetCount(); ++i) {
    if (m_monsterActions.GetAt(i)->monster == monster) return m_monsterActions.GetAt(i);
  }
  return nullptr;
}

void CGameView::RemoveMonsterAction(CMonsterAction* record) {
  // Looking the record up first keeps one that has already left the list from being deleted twice.
  if (!record || m_monsterActions.IndexOf(record) < 0) return;
  m_monsterActions.Remove(record);
  delete record;
}

void CGameView::ClearMonsterActions() {
  m_monsterActions.DeleteAll();
  m_idleAttacker = nullptr;
}

// Hands the record over to the caller, who has to delete it. When the last one goes, the cell
// changes are applied and the panels updated, as at the end of a tick.
CMonsterAction* CGameView::DetachMonsterAction(CMonster* monster) {
  CMonsterAction* record = monster ? FindMonsterAction(monster) : nullptr;
  if (!record) return nullptr;
  m_monsterActions.Remove(record);
  if (m_monsterActions.GetCount() == 0) {
    ApplyCellChanges();
    UpdateHudPanels();
  }
  return record;
}

int32_t CGameView::EndMonsterAction(CMonster* monster) {
  CMonsterAction* record = DetachMonsterAction(monster);
  if (!record) return -1;
  const int32_t side = record->side;
  delete record;
  return side;
}

bool CGameView::TakeMonsterAction(int32_t* x, int32_t* y, int32_t* side, CMap** map, CMonster* monster) {
  CMonsterAction* record = DetachMonsterAction(monster);
  if (!record) return false;
  if (x) *x = record->x;
  if (y) *y = record->y;
  if (side) *side = record->side;
  if (map) *map = record->map;
  delete record;
  return true;
}

bool CGameView::IsCastFromDistance(CMap* /*map*/, CMonster* monster) {
  const CMonsterAction* record = FindMonsterAction(monster);
  return record && record->flag != 0;
}

bool CGameView::HasMonsterActions() {
  ++m_inputCalls.hasMonsterActions;
  return m_monsterActions.GetCount() > 0;
}

// ---- The monster timer ----

void CGameView::TickMonsterActions() {
  // Two effects running at once, none of them the shield, hold the monsters back.
  if (m_effects.GetCount() >= 2 && !FindEffect(CAttackRecord::kHandShake, -1)) return;
  // Chosen afresh in a tick: the first valid record takes the place, and later ones replace it
  // when their draw is above 50.
  m_idleAttacker = nullptr;
  for (int32_t i = 0; i < m_monsterActions.GetCount();) {
    CMonsterAction* record = m_monsterActions.GetAt(i);
    // A monster taken off its map meanwhile has nothing left to do.
    if (!record->monster || !record->map || record->map->m_monsters.IndexOf(record->monster) < 0) {
      record->kind = CMonsterAction::kFinished;
    } else {
      if (!m_idleAttacker || Random(100) > kIdleAttackerOdds) {
        m_idleAttacker = record->monster;
        m_idleAttackerX = record->x;
        m_idleAttackerY = record->y;
      }
      if (CMonsterAction::IsMoveKind(record->kind)) {
        if (StepMonsterMove(record)) record->kind = CMonsterAction::kFinished;
      } else if (CMonsterAction::IsAttackKind(record->kind) && m_attackCooldown == 0) {
        // At most one attack starts in a tick, because StartMonsterAttack sets the cooldown that
        // this branch needs to be 0.
        StartMonsterAttack(record);
      }
      // An attacker may still be on its way.
      if (!CMonsterAction::IsMoveKind(record->kind) && record->kind != CMonsterAction::kFinished &&
          (record->stepX != 0 || record->stepY != 0)) {
        // The result is not needed: at the end of an attacker's way StepMonsterMove clears the
        // step and returns 0, and the record stays for the attack.
        StepMonsterMove(record);
      }
    }
    // After a removal the next record slides into this place, so the index stays where it is.
    if (record->kind == CMonsterAction::kFinished) {
      RemoveMonsterAction(record);
    } else {
      ++i;
    }
  }
  if (m_attackCooldown > 0) --m_attackCooldown;
  if (m_monsterActions.GetCount() == 0) {
    m_actionsFinished = 0;
    ApplyCellChanges();
    UpdateHudPanels();
  }
}

// The wind-up; a melee blow from the front meets the shield at once, any other attack
// from the front once it has come the distance.
void CGameView::StartMonsterAttack(CMonsterAction* record) {
  CMonster* monster = record->monster;
  CMonsterType::SetActionState(monster, kMonsterPreparing);
  CMonsterType::SetTimer(monster, kWindUpTicks);
  // The kind has to be read before it is overwritten below. The shield is raised only against an
  // attacker in the player's row or column, on the side the player faces, and not while it is
  // already in use or the player is paralyzed.
  if (record->kind == CMonsterAction::kAttackInReach && m_game && (record->x == m_cellX || record->y == m_cellY)) {
    CPlayer& player = m_game->m_player;
    if (IsShield(player.m_equipment[CPlayer::kSlotOffHand]) && !FindEffect(CAttackRecord::kHandShake, -1) &&
        !player.IsParalyzed() && record->side == GetFacing()) {
      const bool melee = monster->m_type && monster->m_type->m_attackMode == kMeleeAttack;
      // In a shared row or column one of the differences is 0, so the sum is the number of cells:
      // from column 10 to column 7 it is 3.
      StartHandShake(melee ? 0 : std::abs(record->x - m_cellX) + std::abs(record->y - m_cellY), record->side);
    }
  }
  record->kind = CMonsterAction::kAttackUnderWay;
  m_attackCooldown = kAttackCooldownTicks;
}

// Returns 1 when the move is over, whether it arrived or was stopped, and 0 while the record
// should stay.
int32_t CGameView::StepMonsterMove(CMonsterAction* record) {
  CMonster* monster = record->monster;
  RenderCreatureEntry* entry = GetCreatureEntry(record->map, monster);
  if (!entry) {
    // Not shown: there is no position in the cell to carry on from.
    record->stepX = record->stepY = 0;
    return 1;
  }
  // A position in the cell runs from 0 to kCellEnd - 1. The loop crosses at most one edge per
  // axis, so a step has to be shorter than a cell.
  int32_t sub[2] = {entry->record.x + record->stepX, entry->record.z + record->stepY};
  int32_t cell[2] = {record->x, record->y};
  for (int32_t axis = 0; axis < 2; ++axis) {
    const int32_t d = sub[axis] < 0 ? -1 : (sub[axis] >= kCellEnd ? 1 : 0);
    if (d == 0) continue;
    const int32_t dx = axis == 0 ? d : 0;
    const int32_t dy = axis == 1 ? d : 0;
    if (!CanMonsterEnter(record, cell[0], cell[1], cell[0] + dx, cell[1] + dy)) return 1;
    if (!MoveMonsterToCell(record, cell[0], cell[1], dx, dy)) return 1;
    cell[0] += dx;
    cell[1] += dy;
    // Carries the rest over: 3 past kCellEnd becomes 3 in the next cell, and -5 becomes kCellEnd -
    // 5.
    sub[axis] -= d * kCellEnd;
  }
  record->x = static_cast<int8_t>(cell[0]);
  record->y = static_cast<int8_t>(cell[1]);
  entry->record.x = static_cast<uint16_t>(sub[0]);
  entry->record.z = static_cast<uint16_t>(sub[1]);
  PublishCreatureRecords();
  record->distanceLeft -= std::abs(record->stepX) + std::abs(record->stepY);
  if (record->distanceLeft > 0) return 0;
  record->stepX = record->stepY = 0;
  if (!CMonsterAction::IsMoveKind(record->kind)) return 0;
  CMonsterType::SetActionState(monster, kMonsterIdle);
  CMonsterType::SetTimer(monster, 0);
  return 1;
}

bool CGameView::CanMonsterEnter(CMonsterAction* record, int32_t x, int32_t y, int32_t newX, int32_t newY) {
  // A cell that no map supplies is no cell to walk to.
  CMap* target = GetBlockMap(newX, newY);
  if (!GetCell(newX, newY) || !target) return false;
  // A monster that belongs to a placed object stays on that object's map.
  if (m_surface && record->monster && record->monster->m_boundInstanceId != 0 && target != GetBlockMap(x, y)) {
    return false;
  }
  // The cell also needs a free creature slot, the one MoveMonsterToCell then fills.
  return FreeCellFor(newX, newY) != nullptr;
}

// Works in a fixed order: test, leave the old slot, change maps, fill the new slot. The cells, the
// maps, the slot and the new id are tested before anything changes; after that only a failed map
// change ends it early.
bool CGameView::MoveMonsterToCell(CMonsterAction* record, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  CMonster* monster = record->monster;
  const int32_t nx = x + dx;
  const int32_t ny = y + dy;
  CMapCell* from = GetCell(x, y);
  CMapCell* to = GetCell(nx, ny);
  CMap* fromMap = GetBlockMap(x, y);
  CMap* toMap = GetBlockMap(nx, ny);
  uint16_t* slot = FreeCellFor(nx, ny);
  if (!monster || !from || !to || !fromMap || !toMap || !slot) return false;
  const bool mapChange = toMap != fromMap;
  // Another map gives the monster a new id; without a free one it stays where it is.
  const uint8_t newId = mapChange ? toMap->NextMonsterId() : monster->m_id;
  if (newId == 0) return false;

  LeaveCellSlot(x, y, monster->m_id, nullptr);
  // Written under the monster's old coordinates, so it has to come before they change below.
  fromMap->SetCell(monster->m_x, monster->m_y, *from);
  if (mapChange && !MoveMonsterToMap(monster, fromMap, toMap, newId)) {
    // The new map could not keep it: the monster is gone and so is its action.
    record->monster = nullptr;
    record->kind = CMonsterAction::kFinished;
    return false;
  }
  // TickMonsterActions looks for the monster in this map; with the old one left here, it would
  // take the monster as gone and drop the action.
  record->map = toMap;

  const int32_t t = slot == &to->m_firstMonster ? 0 : 1;
  *slot = monster->m_id;
  if (RenderCellRecord* shown = GetCellRecord(nx, ny)) {
    shown->creatures[t] = monster->m_viewSlot < kSerialPoolSize ? monster->m_viewSlot : 0;
  }
  // Across a map edge the coordinate wraps: on a map of 21 cells, 20 + 1 gives 0 and 0 - 1 gives
  // 20.
  monster->m_x = mapChange ? WrapIntoMap(monster->m_x + dx) : static_cast<uint8_t>(monster->m_x + dx);
  monster->m_y = mapChange ? WrapIntoMap(monster->m_y + dy) : static_cast<uint8_t>(monster->m_y + dy);
  toMap->SetCell(monster->m_x, monster->m_y, *to);
  return true;
}

bool CGameView::MoveMonsterToMap(CMonster* monster, CMap* from, CMap* to, uint8_t id) {
  from->RemoveMonster(monster);
  // The effect list is looked up by monster id, so it is detached under the old id and gets the
  // new one before the other map takes it.
  CMapEffectList* effects = from->DetachEffectList(monster->m_id);
  monster->m_id = id;
  if (effects) {
    effects->m_monsterId = id;
    to->AddEffectList(effects);
  }
  return to->AddMonster(monster);
}

// ---- Fights ----

void CGameView::UpdateFightTimer() {
  bool fight = false;
  ForEachCreatureAround(kFightReach, [&fight](int32_t, int32_t, CMonster* creature) {
    if (!IsCityPerson(creature) && creature->IsAggressive()) fight = true;
  });
  for (int32_t i = 0; i < m_monsterActions.GetCount() && !fight; ++i) {
    const CMonsterAction* record = m_monsterActions.GetAt(i);
    // kAttack8 is left out: on its own it does not make a fight.
    const bool threatening = CMonsterAction::IsAttackKind(record->kind) && record->kind != CMonsterAction::kAttack8;
    // Measured from where the action began, not from where the monster is now, in a square of nine
    // by nine cells around the player.
    const bool near = std::abs(record->startX - m_cellX) <= kFightActionReach &&
                      std::abs(record->startY - m_cellY) <= kFightActionReach;
    if ((threatening || CMonsterAction::IsMoveKind(record->kind)) && near) {
      fight = true;
    }
  }
  if (fight) {
    // Held at 4 while a threat is near; the fourth call without one brings it to 0.
    m_fightTimer = kFightTicks;
  } else if (m_fightTimer > 0) {
    --m_fightTimer;
  }
}

bool CGameView::AreCreaturesBusy() {
  ++m_inputCalls.areCreaturesBusy;
  bool busy = false;
  ForEachCreatureAround(kBusyReach, [&busy](int32_t, int32_t, CMonster* creature) {
    if (!IsCityPerson(creature) && CMonsterType::GetTimer(creature) > 1) busy = true;
  });
  return busy;
}

// ---- Teleport magic and creature status ----

void CGameView::QueueCreatureAction(int32_t type, CMap* map, CMonster* monster, int32_t value) {
  // While one action of a type is waiting, another of that type is dropped, even for a different
  // monster or value.
  if (IsActionQueued(type)) return;
  CDeferredAction* action = NewAction(type);
  if (!action) return;
  action->map = map;
  // Only the pointer is kept, and it may be out of date when the action runs, so
  // ShowCreatureStatus looks for it in the map's list before reading the monster.
  action->creature = monster;
  action->value = static_cast<uint16_t>(value);
  Enqueue(action);
}

void CGameView::RunMark(CDeferredAction* /*action*/) { OpenMark(); }
void CGameView::RunRecall(CDeferredAction* /*action*/) { OpenRecall(); }
void CGameView::RunTownPortal(CDeferredAction* /*action*/) { CastTownPortal(); }
void CGameView::RunRecharge(CDeferredAction* /*action*/) { OpenRecharge(); }
void CGameView::RunEnchant(CDeferredAction* action) { OpenEnchant(action->value); }
void CGameView::RunCreatureStatus(CDeferredAction* action) {
  ShowCreatureStatus(action->map, action->creature, action->value);
}

void CGameView::OpenMark() {
  if (!m_currentMap) return;
  // The mark flag is tested first, so its message wins on a map with both flags.
  if (m_currentMap->m_flags & kFlagMarkDenied) {
    QueueMessage(kMarkDenied, CMessageBox::kOk, nullptr);
  } else if (m_currentMap->m_flags & kFlagTeleportDenied) {
    QueueMessage(kTeleportDenied, CMessageBox::kOk, nullptr);
  } else {
    m_markRecallDialog.Open(1);
    m_subDialog = &m_markRecallDialog;
    m_mode = kModeMarkRecall;
  }
}

void CGameView::OpenRecall() {
  if (!m_currentMap || !m_game) return;
  // A map that denies marking alone still lets the player recall.
  if (m_currentMap->m_flags & kFlagTeleportDenied) {
    QueueMessage(kTeleportDenied, CMessageBox::kOk, nullptr);
  } else if (m_game->m_player.HasAnyMark()) {
    m_markRecallDialog.Open(0);
    m_subDialog = &m_markRecallDialog;
    m_mode = kModeMarkRecall;
  } else {
    QueueMessage(kNoMarks, CMessageBox::kOk, nullptr);
  }
}

void CGameView::CastTownPortal() {
  if (!m_currentMap) return;
  if (m_currentMap->m_flags & kFlagTeleportDenied) {
    QueueMessage(kTeleportDenied, CMessageBox::kOk, nullptr);
    return;
  }
  int32_t x = 0;
  int32_t y = 0;
  // Without a realm the position stays at 0 and TryTownPortal refuses each map, so the cast ends
  // in the failure message.
  if (m_realm) m_realm->GetCurrentMapGrid(&x, &y);
  // The grid position counts columns and rows from 0, the map names from 1.
  ++x;
  ++y;
  // Searches square rings outward from distance 1, so the current map itself is not tried. A ring
  // holds 8 * r maps, 8 at distance 1 and 16 at distance 2. The first hit wins, and row y - r is
  // tried before the rest.
  for (int32_t r = 1; r <= kPortalRings; ++r) {
    for (int32_t u = x - r; u <= x + r; ++u) {
      if (TryTownPortal(u, y - r)) return;
    }
    for (int32_t u = x - r; u <= x + r; ++u) {
      if (TryTownPortal(u, y + r)) return;
    }
    // The columns leave out the corners, which the two rows have already tried.
    for (int32_t v = y - r + 1; v <= y + r - 1; ++v) {
      if (TryTownPortal(x - r, v)) return;
    }
    for (int32_t v = y - r + 1; v <= y + r - 1; ++v) {
      if (TryTownPortal(x + r, v)) return;
    }
  }
  QueueMessage(kTeleportFailed, CMessageBox::kOk, nullptr);
}

bool CGameView::TryTownPortal(int32_t mapX, int32_t mapY) {
  if (!m_realm || mapX < 1 || mapY < 1) return false;
  CMap* map = m_realm->FindMapAt(static_cast<uint32_t>(mapX), static_cast<uint32_t>(mapY));
  if (!map || !(map->m_flags & kFlagPortalTarget)) return false;
  CStr name(map->GetName());
  name.Append(kPortalSuffix);
  CMap* found = nullptr;
  // The place to land is named after the map with the suffix appended, and an object of that name
  // on another map does not count.
  if (!m_realm->FindObjectInstance(name.GetText(), &found) || found != map) return false;
  TeleportToLocation(name.GetText(), 1);
  return true;
}

void CGameView::OpenEnchant(int32_t value) {
  if (m_fightTimer != 0) {
    QueueMessage(kNoEnchantInFight, CMessageBox::kOk, nullptr);
    return;
  }
  // The same dialog serves OpenRecharge, which passes 0 for the value and 1 as the last argument.
  m_enchantSelectDialog.Open(nullptr, value, 0);
  m_subDialog = &m_enchantSelectDialog;
  m_mode = kModeEnchantSelect;
}

void CGameView::OpenRecharge() {
  if (m_fightTimer != 0) {
    QueueMessage(kNoRechargeInFight, CMessageBox::kOk, nullptr);
    return;
  }
  m_enchantSelectDialog.Open(nullptr, 0, 1);
  m_subDialog = &m_enchantSelectDialog;
  m_mode = kModeEnchantSelect;
}

// The stronger the revealing spell, the more the text tells.
void CGameView::ShowCreatureStatus(CMap* map, CMonster* monster, int32_t value) {
  // The creature may have left its map while the action waited.
  if (!map || !monster || map->m_monsters.IndexOf(monster) < 0 || !monster->m_type) return;
  const CMonsterType* type = monster->m_type;
  // The texts print unsigned numbers, so a negative value is raised to 0 first: -3 shows as 0.
  const auto number = [](int32_t v) { return static_cast<unsigned>(std::max(v, 0)); };
  CStr text;
  if (type->IsCityNpc()) {
    text.Format("%s\r", type->GetName());
    // Here 20 is not enough, while for other creatures the maximum Hp appears from 20 on.
    if (value > 20) text.AppendFormat("Perception: %u", number(type->m_statistics[CMonsterType::kPerceptionStatistic]));
  } else {
    text.Format("%s\rLevel: %u\r", type->GetName(), number(type->m_originByte));
    // The parts add up: 35 shows Hp with its maximum and Xp, 45 also the four attributes, and 51
    // the active effects too.
    if (value < 20) {
      text.AppendFormat("Hp: %u\r", number(monster->m_hp));
    } else {
      text.AppendFormat("Hp: %u/%u\r", number(monster->m_hp), number(monster->GetMaxHp()));
    }
    if (value > 30) text.AppendFormat("Xp: %u\r", number(type->m_statistics[CMonsterType::kExperienceStatistic]));
    if (value > 40) {
      text.AppendFormat("Str:%u, Dex:%u, End:%u, Int:%u\r", number(type->GetStrength(map, monster)),
                        number(type->GetDexterity(map, monster)), number(type->GetEndurance(map, monster)),
                        number(type->GetIntelligence(map, monster)));
    }
    if (value > 50) {
      text.Append("Active effects:");
      map->DescribeEffects(monster->m_id, &text);
    }
  }
  QueueMessage(text.GetText(), CMessageBox::kOk, nullptr);
}
