/*
 * Sends step and use events on a grid cell to one receiver: a creature, a wall side or the block
 * object. Every such event goes through DispatchCellEvent, where a script on the receiver's placed
 * object takes the place of its built-in reaction, and the view is repainted when it is the
 * current screen. The trap methods work on the pending trap held in the m_trap fields, whose level
 * lives in the state bits of the placed object. The target panels are filled by UpdateHudPanels
 * and later drawn from that stored state by DrawHudPanels, so the update has to come first.
 */
#include "play/GameView.h"

#include <algorithm>

#include "core/Str.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "media/Display.h"
#include "media/TextRenderer.h"
#include "play/GameViewObjects.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MapObjectKinds.h"
#include "world/MonsterCatalogue.h"
#include "world/NpcList.h"
#include "world/ScriptStore.h"
#include "world/SpellList.h"

using namespace view_objects;

namespace {

// Events are single bits, because DispatchCellEvent tests them against the event masks of objects
// and creatures.
constexpr int32_t kEventStepOn = 1;
constexpr int32_t kEventStepOff = 2;
constexpr int32_t kEventUse = 32;
// The mask names the receivers a use may reach. Since dispatch looks at the second creature slot
// before the first, adding the second-creature bit changes who is preferred, not just who is
// allowed.
constexpr int32_t kUseBothCreatures = CGameView::kLayerBlock | CGameView::kLayerSide |
                                      CGameView::kLayerFirstCreature | CGameView::kLayerSecondCreature;
constexpr int32_t kUseFirstCreature = CGameView::kLayerBlock | CGameView::kLayerSide | CGameView::kLayerFirstCreature;

// Traps: the level in bits 10 to 13 of the instance state, the kind in bits 4 to 6 of
// the definition's trap byte.
constexpr uint16_t kTrapBits = 0x3C00;
// A state of 0x0C00 gives level 3, and the four bits allow levels 0 to 15, where 0 means no trap.
constexpr int32_t kTrapLevelShift = 10;
constexpr int32_t kTrapKindShift = 4;
constexpr int32_t kTrapKindMask = 0x07;
constexpr int32_t kDisarmSkill = 19;
constexpr int32_t kOkButton = 1;
constexpr int32_t kTrapSoundVolume = 10;

// What a trap does by its kind: plain damage (no spell) or a spell on the player, both
// this much per trap level.
struct TrapKind {
  const char* spell;
  int32_t perLevel;
};
// The position in the table is the trap kind, so the order must not change. A trap byte of 0x20
// gives kind 2, and at level 3 that is the lightning bolt with an amount of 15.
constexpr TrapKind kTrapKinds[] = {
    {nullptr, 10},
    {"base_spellfireball", 10},
    {"base_spelllightningbolt", 5},
    {"base_spellharmundead", 10},
    {"base_spellplague", 10},
    {"base_spellwarrt", 10},
    {"base_spellpoisontouch", 10},
    {"base_spellcurse", 10},
};
// The kind is masked to 0 to 7 and then used as an index without a further check, so the table
// needs an entry for each of these values.
static_assert(sizeof(kTrapKinds) / sizeof(kTrapKinds[0]) == kTrapKindMask + 1);

int32_t TrapLevel(const CPlacedObject* instance) { return (instance->m_state & kTrapBits) >> kTrapLevelShift; }

bool IsDoorKind(const CMapObject* object) { return IsKind(object, kKindDoor) || IsKind(object, kKindHighDoor); }

// A placed object of the map by its cell byte; null for none.
CPlacedObject* InstanceOf(const CMap* map, uint8_t id) { return map && id ? map->FindObjectInstance(id) : nullptr; }

// An empty text counts as no script, so such an object keeps its built-in reaction.
bool HasScript(const CPlacedObject* instance) {
  return instance && instance->m_secondText && instance->m_secondText[0];
}

// Health bar heights by caption kind.
constexpr int32_t kBarHeights[] = {4, 3};
constexpr int32_t kFullHealth = 100;
constexpr int32_t kCaptionLines = 2;

}  // namespace

// ---- Cell events ----

bool CGameView::GetFrontCell(int32_t direction, CMapCell** cell, int32_t* x, int32_t* y, int32_t* side, CMap** map) {
  // A negative direction stands for the current facing; other values are wrapped into range by the
  // mask, which needs a direction count that is a power of two.
  const int32_t d = direction < 0 ? GetFacing() : direction & (kDirectionCount - 1);
  const int32_t fx = m_cellX + m_moveDX[d];
  const int32_t fy = m_cellY + m_moveDY[d];
  CMapCell* front = GetCell(fx, fy);
  // The outputs are written only on success, so callers must give them starting values or test the
  // result.
  if (!front) return false;
  *cell = front;
  *x = fx;
  *y = fy;
  *side = (d + 2) % kDirectionCount;
  *map = GetBlockMap(fx, fy);
  return true;
}

// Picks one receiver for the event and runs its script or built-in handler. The return value is
// that of the object's OnEvent; creatures, scripts, queries and cells without a receiver give 0.
// With query set nothing is run, and found tells whether an object, not a creature, would take the
// event.
int32_t CGameView::DispatchCellEvent(int32_t event, int32_t mask, CMap* map, CMapCell* cell, int32_t x, int32_t y,
                                     int32_t side, int32_t query, int32_t* found) {
  // Found is touched only by queries, so a caller that passes 0 for query reads back its own
  // starting value.
  if (query && found) *found = 0;
  if (!cell || !map || !m_game || !m_game->m_scriptRunner) return 0;
  const uint32_t bits = static_cast<uint32_t>(event);

  // Creatures first: the second slot when asked for and taken, else the first.
  CMonster* creature = nullptr;
  CPlacedObject* instance = nullptr;
  uint16_t id = 0;
  // An occupied second slot settles the choice: if that creature then fails the tests below, the
  // first slot is not tried and the event goes on to the objects.
  if ((mask & kLayerSecondCreature) && cell->m_secondMonster) {
    id = cell->m_secondMonster;
  } else if ((mask & kLayerFirstCreature) && cell->m_firstMonster) {
    id = cell->m_firstMonster;
  }
  if (CMonster* candidate = id ? map->FindMonster(id) : nullptr) {
    CPlacedObject* bound = InstanceOf(map, candidate->m_boundInstanceId);
    // The creature must have a type, as the built-in path below calls it without another check.
    if (IsShown(bound) && candidate->m_type && (kCreatureEventMask & bits)) {
      creature = candidate;
      instance = bound;
    }
  }

  // Else the block object, or the wall side facing the event as the only candidate.
  CMapObject* object = nullptr;
  int32_t objectSide = -1;
  if (!creature) {
    CMapObject* block = cell->m_layer3Object;
    // Wall sides hang on the block object, so a cell without one, or with a hidden one, takes no
    // object event.
    if (!block) return 0;
    CPlacedObject* blockInstance = InstanceOf(map, cell->m_layer3InstanceId);
    if (!IsShown(blockInstance)) return 0;
    // Step events pass a side of -1. The side's instance byte is therefore read only after
    // GetSideObject has returned an object for that side.
    CMapObject* sideObject = IsKind(block, kKindWall) ? cell->GetSideObject(side) : nullptr;
    CPlacedObject* sideInstance = sideObject ? InstanceOf(map, cell->m_sideInstanceIds[side]) : nullptr;
    if (sideObject && IsShown(sideInstance)) {
      // A shown side object covers the wall behind it: when it does not take the event, the event
      // ends here and is not passed on to the block.
      if (!(mask & kLayerSide) || !(sideObject->m_eventMask & bits)) return 0;
      object = sideObject;
      objectSide = side;
      instance = sideInstance;
    } else {
      if (!(mask & kLayerBlock) || !(block->m_eventMask & bits)) return 0;
      object = block;
      instance = blockInstance;
    }
    // Queries are answered before the runner's context is set, so asking leaves the script state
    // alone.
    if (query) {
      if (found) *found = 1;
      return 0;
    }
  } else if (query) {
    return 0;
  }

  CScriptRunner* runner = m_game->m_scriptRunner;
  if (creature) {
    // The context comes before the script or handler, since RunScript gets only the text and has
    // no other word here of the event, the instance and the place.
    runner->SetMonsterEventContext(event, instance, map, creature, kOutputGameView);
  } else {
    runner->SetEventContext(event, instance, map, cell, object, x, y, objectSide, 1, kOutputGameView);
  }
  int32_t result = 0;
  // A script replaces the built-in reaction completely. The result then stays 0, and no refresh is
  // queued here for it.
  if (HasScript(instance)) {
    m_game->m_scriptStore.RunScript(instance->m_secondText);
  } else {
    int32_t changed = 0;
    if (creature) {
      creature->m_type->HandleAction(event, map, creature, instance, cell, x, y, &changed);
    } else {
      result = object->OnEvent(bits, map, instance, cell, x, y, &changed);
    }
    if (changed) runner->QueueRefresh(map, x, y, objectSide, 1);
  }
  m_hudDirty = 1;
  // Cell changes are applied before painting so that the new picture already shows them; when
  // another screen is current, both steps are left out.
  if (m_game->m_currentScreen == this) {
    ApplyCellChanges();
    PaintScene();
  }
  return result;
}

// Uses whatever lies in front of the player, or in the given direction. With secondCreature set,
// the second creature slot of that cell is preferred over the first.
int32_t CGameView::UseFront(int32_t direction, int32_t secondCreature) {
  ++m_inputCalls.useFront;
  m_useFrontArgs[0] = direction;
  m_useFrontArgs[1] = secondCreature;
  CMapCell* cell = nullptr;
  CMap* map = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t side = 0;
  int32_t result = 0;
  if (GetFrontCell(direction, &cell, &x, &y, &side, &map)) {
    int32_t found = 0;
    result = DispatchCellEvent(kEventUse, secondCreature ? kUseBothCreatures : kUseFirstCreature, map, cell, x, y,
                               side, 0, &found);
  }
  // Dispatching may have painted the scene, so an open sub-dialog is drawn again afterwards,
  // unless the object returned a nonzero result.
  if (result == 0 && m_subDialog) m_subDialog->Draw();
  return result;
}

// The mask holds just the block layer, so creatures and wall sides do not get step events. A cell
// outside the grid is recorded as the last one left but raises no event.
void CGameView::StepOffCell(int32_t x, int32_t y) {
  ++m_inputCalls.stepOff;
  m_stepOffCell[0] = x;
  m_stepOffCell[1] = y;
  CMapCell* cell = GetCell(x, y);
  if (!cell) return;
  int32_t found = 0;
  DispatchCellEvent(kEventStepOff, kLayerBlock, GetBlockMap(x, y), cell, x, y, -1, 0, &found);
}

void CGameView::StepOnCell(int32_t x, int32_t y) {
  ++m_inputCalls.stepOn;
  m_stepOnCell[0] = x;
  m_stepOnCell[1] = y;
  // The level is set before the cell is looked up, so this happens even when the position has no
  // grid cell.
  SetLevelFromSource();
  CMapCell* cell = GetCell(x, y);
  if (!cell) return;
  int32_t found = 0;
  DispatchCellEvent(kEventStepOn, kLayerBlock, GetBlockMap(x, y), cell, x, y, -1, 0, &found);
}

// ---- Traps ----

void CGameView::TriggerTrap(CPlacedObject* instance, CMapObject* type, CMapCell* /*cell*/, int32_t /*kind*/) {
  if (!instance || !type || !m_game) return;
  // The amount grows with the level: a level 4 trap of plain damage gives 40. An instance whose
  // trap bits are cleared has level 0, and plain damage then does nothing.
  const int32_t level = TrapLevel(instance);
  const TrapKind& trap = kTrapKinds[(type->m_instanceDefaults >> kTrapKindShift) & kTrapKindMask];
  const int32_t amount = level * trap.perLevel;
  if (!trap.spell) {
    if (amount > 0) m_game->m_player.ChangeHp(amount, kSideNone);
    return;
  }
  // A world without the spell has no such trap effect.
  if (CSpell* spell = m_game->m_spellList.FindSpell(trap.spell)) SpellHitsPlayer(spell, amount);
}

// Sets off the trap held in the m_trap fields. Neither the fields nor the trap bits are cleared by
// this.
void CGameView::TriggerPendingTrap() {
  ++m_inputCalls.fireTrap;
  TriggerTrap(m_trapObject, m_trapObjectType, m_trapCell, m_trapKind);
}

// Opens a trapped door in spite of its trap: the trap goes off first, then the door starts to
// open. It answers to kKindDoor alone and does nothing for high doors or other objects.
void CGameView::OpenTrapped() {
  ++m_inputCalls.openTrapped;
  if (m_trapKind != kKindDoor) return;
  TriggerTrap(m_trapObject, m_trapObjectType, m_trapCell, m_trapKind);
  // The cast gives null for a missing type as well as for one that is not a door, so a single test
  // covers both.
  auto* door = dynamic_cast<CDoorObject*>(m_trapObjectType);
  if (!door || !m_trapObject) return;
  int32_t x = 0;
  int32_t y = 0;
  int32_t side = -1;
  int32_t layer = 1;
  // StartOpening wants grid coordinates, which are looked up from the instance; the side and layer
  // are needed just to make the call.
  FindObjectCell(m_trapMap, m_trapObject, &x, &y, &side, &layer);
  door->StartOpening(m_trapMap, m_trapObject, x, y);
}

// Tries the skill against the pending trap. Success removes the trap, failure sets it off, and
// both count as a use of the skill.
void CGameView::DisarmTrap() {
  ++m_inputCalls.disarmTrap;
  if (!m_game || !m_trapObject) return;
  CPlayer& player = m_game->m_player;
  const int32_t skill = player.GetSkillTotal(kDisarmSkill);
  // Nine tenths of the skill count for certain and a random part of up to about a fifth is added.
  // With skill 50 the sum is 45 plus the roll: level 4 needs more than 40 and succeeds on any
  // roll, while level 5 needs a roll of at least 6.
  if (TrapLevel(m_trapObject) * 10 < Random(skill / 5) + skill * 9 / 10) {
    CStr text;
    text.Format("You have disarmed the %s.",
                m_trapKind == kKindDoor || m_trapKind == kKindHighDoor ? "door" : "object");
    QueueMessage(text.GetText(), kOkButton, nullptr);
    m_game->m_soundCatalogue.PlaySound("bsnd_lockdisarmok", kTrapSoundVolume);
    // Just the trap bits are cleared, as the other bits of the state word have to survive;
    // TrapLevel reads 0 from now on.
    m_trapObject->m_state = static_cast<uint16_t>(m_trapObject->m_state & ~kTrapBits);
  } else {
    m_game->m_soundCatalogue.PlaySound("bsnd_lockdisarmtry", kTrapSoundVolume);
    // TriggerTrap leaves the trap bits in place, so a failed try does not use the trap up.
    TriggerTrap(m_trapObject, m_trapObjectType, m_trapCell, m_trapKind);
  }
  player.CountSkillUse(kDisarmSkill);
}

void CGameView::OpenLockpicking() {
  ++m_inputCalls.pickLock;
  m_mode = kModeLockpick;
  m_lockpickDialog.Open();
  m_lockpickDialog.Reset();
  // The pointer refers to a member of the view, so whoever clears it must not delete the dialog.
  m_subDialog = &m_lockpickDialog;
}

// ---- HUD target panels ----

void CGameView::ClearPanels() {
  // Both panels are emptied before each search so that no pointer to a creature gone since then is
  // kept. The geometry and the selected target stay as they are.
  for (int32_t i = 0; i < 2; ++i) {
    m_panelCreatures[i] = nullptr;
    m_panelHostile[i] = 0;
    m_panelHealth[i] = 0;
    m_panelCaptionSize[i] = 0;
    m_panelKinds[i] = kPanelOneLine;
    m_targetCaptions[i].Assign("");
    m_targetPanels[i].shown = 0;
  }
  m_panelNpc = nullptr;
}

// Returns the creature only if it has a type and its bound instance is shown. ShowPanelCreature
// relies on this and reads the type without a check.
CMonster* CGameView::ShownCreature(CMap* map, uint16_t id) const {
  CMonster* creature = map && id ? map->FindMonster(id) : nullptr;
  if (!creature || !creature->m_type) return nullptr;
  return IsShown(InstanceOf(map, creature->m_boundInstanceId)) ? creature : nullptr;
}

// The caption must be assigned before it is measured, because MeasurePanelText may replace it with
// a wrapped and shortened text.
void CGameView::ShowPanelCreature(int32_t panel, CMonster* creature) {
  m_panelCreatures[panel] = creature;
  m_panelHostile[panel] = creature->IsAggressive() ? 1 : 0;
  m_targetCaptions[panel].Assign(creature->m_type->GetName());
  MeasurePanelText(panel);
  m_panelHealth[panel] = creature->GetHpPercent();
  m_targetPanels[panel].shown = 1;
}

// Chooses what the target panels show: a city person close in front in the player's own cell, else
// the nearest creature or wall NPC ahead. The second panel is for the other creature of the
// target's cell.
void CGameView::UpdateHudPanels() {
  ++m_inputCalls.updateHudPanels;
  ClearPanels();
  const int32_t facing = GetFacing();
  const int32_t dx = m_moveDX[facing];
  const int32_t dy = m_moveDY[facing];

  // A city person in the front half of the player's own cell; one bound to an inactive
  // instance is not there to be shown.
  CMonster* target = nullptr;
  int32_t targetX = m_cellX;
  int32_t targetY = m_cellY;
  if (CMapCell* here = GetCell(m_cellX, m_cellY)) {
    CMonster* creature = ShownCreature(GetBlockMap(m_cellX, m_cellY), here->m_firstMonster);
    const RenderCreatureEntry* entry = creature ? GetCreatureEntry(nullptr, creature) : nullptr;
    // The offset from the cell centre is projected on the facing. Facing along plus x, a person
    // with a record x above the centre gives a positive sum and is in the front half.
    if (entry && creature->m_type->IsCityNpc() &&
        (entry->record.x - kCellCentre) * dx + (entry->record.z - kCellCentre) * dy > 0) {
      target = creature;
    }
  }

  // Else the first creature in front within the light, up to a wall or a closed door.
  for (int32_t distance = 1; !target && distance <= m_lightRange; ++distance) {
    const int32_t x = m_cellX + dx * distance;
    const int32_t y = m_cellY + dy * distance;
    CMapCell* cell = GetCell(x, y);
    if (!cell) break;
    CMap* map = GetBlockMap(x, y);
    CPlacedObject* blockInstance = InstanceOf(map, cell->m_layer3InstanceId);
    CMapObject* block = IsShown(blockInstance) ? cell->m_layer3Object : nullptr;
    // A wall ends the search whether or not an NPC hangs on it. For an NPC, the first panel is
    // filled here and target stays null, so the creature part below is skipped.
    if (IsKind(block, kKindWall)) {
      const int32_t side = (facing + 2) % kDirectionCount;
      CMapObject* sideObject = cell->GetSideObject(side);
      CPlacedObject* sideInstance = InstanceOf(map, cell->m_sideInstanceIds[side]);
      CNpc* npc = IsKind(sideObject, kKindNpcObject) && sideInstance && IsShown(sideInstance) && m_game
                      ? m_game->m_npcList.FindNpc(sideInstance->m_firstText)
                      : nullptr;
      if (npc) {
        m_panelNpc = npc;
        m_targetCaptions[0].Assign(npc->m_displayName ? npc->m_displayName : "");
        MeasurePanelText(0);
        m_panelHealth[0] = kFullHealth;
        m_targetPanels[0].shown = 1;
      }
      break;
    }
    // This test comes before the creature lookup, so a creature in the cell of a closed door is
    // not shown. A door that is already opening no longer blocks the view.
    if (IsDoorKind(block) && blockInstance && (blockInstance->m_flags & CPlacedObject::kFlagClosed) &&
        !(blockInstance->m_flags & CPlacedObject::kFlagOpening)) {
      break;
    }
    target = ShownCreature(map, cell->m_firstMonster);
    if (target) {
      targetX = x;
      targetY = y;
      // With no second creature here, a selection of the second panel would point at an empty
      // panel, so it goes back to the first.
      if (m_selectedTarget == 1 && cell->m_secondMonster == 0) m_selectedTarget = 0;
    }
  }
  if (!target) return;
  ShowPanelCreature(0, target);
  // A target in the player's own cell gets one panel only.
  if (targetX == m_cellX && targetY == m_cellY) return;
  // The target was found through this same cell, so it is known to exist and needs no null test.
  CMapCell* cell = GetCell(targetX, targetY);
  if (CMonster* second = ShownCreature(GetBlockMap(targetX, targetY), cell->m_secondMonster)) {
    ShowPanelCreature(1, second);
  }
}

// Fits the caption to the panel and records whether it takes one line or two. The width leaves one
// pixel for the frame on each side.
void CGameView::MeasurePanelText(int32_t panel) {
  CStr& caption = m_targetCaptions[panel];
  const int32_t width = m_targetPanels[panel].w - 2;
  m_panelKinds[panel] = kPanelOneLine;
  // Without a width (no geometry set) the caption stays whole on one line.
  if (!m_textRenderer || width <= 0) {
    m_panelCaptionSize[panel] = caption.GetLength();
    return;
  }
  int32_t widest = 0;
  int32_t lines = 0;
  m_textRenderer->MeasureTextBox(caption.GetText(), width, &widest, &lines);
  if (lines > 1) {
    CStr wrapped;
    m_textRenderer->WrapText(caption.GetText(), width, &wrapped);
    // The first two lines; what follows is cut.
    int32_t end = 0;
    int32_t breaks = 0;
    // Stops at the second line break: three lines Old, Guard and Captain, parted by line feeds,
    // end at 9 and keep the first two. Without a second break the whole text stays.
    for (; end < wrapped.GetLength(); ++end) {
      const char c = wrapped.GetAt(end);
      if ((c == '\r' || c == '\n') && ++breaks == kCaptionLines) break;
    }
    caption = wrapped.Left(end);
    m_panelKinds[panel] = kPanelTwoLines;
  }
  m_panelCaptionSize[panel] = caption.GetLength();
}

void CGameView::DrawHudPanels() {
  if (!m_display) return;
  for (int32_t i = 0; i < 2; ++i) {
    const TargetPanel& panel = m_targetPanels[i];
    // A width of 2 or less is used up by the frame and leaves nothing to draw in.
    if (!panel.shown || panel.w <= 2 || panel.h <= 0) continue;
    // A wall NPC in the first panel is drawn in the neutral colours whatever the hostile flag
    // says.
    const bool hostile = m_panelHostile[i] != 0 && !(i == 0 && m_panelNpc);
    if (m_panelPicture) m_display->DrawPicture(m_panelPicture, panel.x, panel.y);
    m_display->DrawFrame(panel.x, panel.y, panel.w, panel.h, 1, m_panelBorderColour);
    const int32_t barHeight = kBarHeights[m_panelKinds[i]];
    // Multiplied before dividing to keep the precision: a panel 62 wide at 45 percent gets a bar
    // of 60 * 45 / 100 = 27 pixels. The clamp keeps odd health values inside the frame.
    const int32_t barWidth = (panel.w - 2) * std::clamp(m_panelHealth[i], 0, kFullHealth) / kFullHealth;
    m_display->FillRect(panel.x + 1, panel.y + 2, barWidth, barHeight,
                        hostile ? m_panelHostileColour : m_panelNeutralColour);
    if (m_textRenderer) {
      m_textRenderer->SelectFont(0, hostile ? m_panelHostileText : m_panelNeutralText, 0);
      const uint32_t flags = m_panelKinds[i] == kPanelOneLine ? CTextRenderer::kOneLine | CTextRenderer::kCentred
                                                             : CTextRenderer::kCentred;
      m_textRenderer->DrawTextBox(panel.x + 1, panel.y + 3 + barHeight, panel.x + panel.w - 1, panel.y + panel.h,
                                  m_targetCaptions[i].GetText(), flags, false, nullptr, nullptr);
    }
    // The marker is a second frame one pixel outside the first, given only to a hostile target, so
    // a selected neutral one shows none.
    if (hostile && i == m_selectedTarget) {
      m_display->DrawFrame(panel.x - 1, panel.y - 1, panel.w + 2, panel.h + 2, 1, m_panelMarkerColour);
    }
  }
}
