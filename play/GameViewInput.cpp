/*
 * Turns keys, pen taps, command ids and dialog answers into the player's actions, and carries a
 * started turn or step forward tick by tick. Input goes first to an open sub-dialog; without one,
 * IsBusy has to let it through before KeyAction or PenAction acts. KeyAction and StepTo only set
 * up motion in shared members, which MovementTick then advances until the player reaches a cell
 * centre and Arrive applies the cell's effects. m_mode remembers what a sub-dialog was opened for,
 * so that OnSubDialogResult can pick the follow-up. At the border of a surface map, CrossCell
 * loads the neighbour and shifts the player's coordinates to match.
 */
#include <algorithm>
#include <iterator>

#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "play/GameView.h"
#include "play/GameViewObjects.h"
#include "ui/MessageBox.h"
#include "ui/dialogs/ChoiceDialog.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/SoundCatalogue.h"
#include "world/SpellList.h"
#include "world/World.h"

using namespace view_objects;

namespace {

// A trap still springing (phase bits 12 to 15) holds the player.
constexpr uint16_t kTrapPhaseBits = 0xF000;
// An indoor map ends at the grid's last cell.
constexpr int32_t kIndoorLast = CGameView::kGridSize - 1;
// The border columns (rows) of a surface map and where the player stands while the
// neighbour loads.
constexpr int32_t kFirstMapCell = CGameView::kSurfaceOffset;
constexpr int32_t kLastMapCell = CGameView::kSurfaceOffset + CGameView::kSurfaceMapSize - 1;
// CrossCell adds the step after the load: going west the player passes from 28 to 27, the new
// map's last column, and going east from 6 to 7, its first.
constexpr int32_t kBeyondWestLoad = CGameView::kSurfaceOffset + CGameView::kSurfaceMapSize;  // 28
constexpr int32_t kBeyondEastLoad = CGameView::kSurfaceOffset - 1;                           // 6

// The player screen, which command 36 opens on the cell's items.
constexpr int32_t kPlayerScreenCode = 4;

constexpr int32_t kFullFootstep = 10;
constexpr int32_t kSoftFootstep = 6;
constexpr int32_t kIndoorEcho = 2;  // ticks to the soft second footstep
constexpr const char* kBarefootLeft = "bsnd_stepbarefoot-left";
constexpr const char* kBarefootRight = "bsnd_stepbarefoot-right";

// The bump: moves out, pause.
constexpr int32_t kBumpMoves = 2;
constexpr int32_t kBumpPause = 3;
constexpr int32_t kTurnDegrees = 90;
// A quarter turn takes six of these steps. MovementTick stops on equality, so the angle to turn
// has to be a multiple of the step.
constexpr int32_t kTurnStep = 15;

// Message box answers.
constexpr int32_t kAnswerOk = CMessageBox::kOk;
constexpr int32_t kAnswerYes = CMessageBox::kYes;

bool IsDoorLike(const CMapObject* object) {
  return IsKind(object, kKindDoor) || IsKind(object, kKindHighDoor) || IsKind(object, kKindWeb);
}
// The right and lower edges are outside: with x 7 and w 21 it accepts 7 to 27.
bool Inside(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
  return px >= x && py >= y && px < x + w && py < y + h;
}
// Map flag: no strikes here.
constexpr uint16_t kMapFlagNoAttack = 0x04;

bool IsDirection(int32_t d) { return d >= 0 && d < CGameView::kDirectionCount; }
// A C++ remainder keeps the sign, hence the second round: -90 becomes 270, and 360 becomes 0.
int32_t WrapDegrees(int32_t degrees) { return ((degrees % 360) + 360) % 360; }

// The direction table's entry for each movement key, relative to the heading's index:
// forward 0, back +2, right +1, left -1 wrapped into 0..3.
struct KeyMove {
  int32_t key;
  int32_t offset;
};
constexpr KeyMove kKeyMoves[] = {
    {CGameView::kKeyForward, 0},
    {CGameView::kKeyBack, 2},
    {CGameView::kKeyStepRight, 1},
    {CGameView::kKeyStepLeft, -1},
};

}  // namespace

// ---- Tables ----

struct CGameView::CommandRule {
  int32_t id;
  enum Kind {
    kRestFinished,
    kCellBag,
    kCloseQuiet,
    kTrapFires,
    kWalking,
    kCast,
    kDrink,
    kShipTravelFinished,
    kClose,
    kMap,
    kAsKey,
    kAttack,
    kMagicBook,
    kPotions,
    kRest,
  } kind;
  int32_t key;  // for kAsKey
};

const CGameView::CommandRule CGameView::kCommandRules[] = {
    {5, CommandRule::kRestFinished, 0},
    {36, CommandRule::kCellBag, 0},
    {48, CommandRule::kCloseQuiet, 0},
    {232, CommandRule::kCloseQuiet, 0},
    {103, CommandRule::kTrapFires, 0},
    {104, CommandRule::kWalking, 0},
    {219, CommandRule::kWalking, 0},
    {225, CommandRule::kWalking, 0},
    {218, CommandRule::kCast, 0},
    {224, CommandRule::kDrink, 0},
    {228, CommandRule::kShipTravelFinished, 0},
    {279, CommandRule::kClose, 0},
    {535, CommandRule::kMap, 0},
    {536, CommandRule::kAsKey, kKeyTurnLeft},
    {537, CommandRule::kAsKey, kKeyForward},
    {538, CommandRule::kAsKey, kKeyTurnRight},
    {539, CommandRule::kAsKey, kKeyStepLeft},
    {540, CommandRule::kAsKey, kKeyBack},
    {541, CommandRule::kAsKey, kKeyStepRight},
    {542, CommandRule::kAttack, 0},
    {543, CommandRule::kMagicBook, 0},
    {546, CommandRule::kPotions, 0},
    {547, CommandRule::kRest, 0},
};

// What an answer does in a mode: the answer that picks the action (0: any), the action,
// and the action for every other answer.
struct CGameView::SubDialogRule {
  // Rows of one mode are tried in order, and a row with an otherwise action ends the search, so
  // such a row has to come last for its mode.
  int32_t mode;
  int32_t answer;
  void (CGameView::*action)();
  void (CGameView::*otherwise)();
};

const CGameView::SubDialogRule CGameView::kSubDialogRules[] = {
    {kModeTravelQuestion, kAnswerYes, &CGameView::TravelAnswered, &CGameView::TravelRefused},
    {kModeTrapQuestion, CMessageBox::kOpen, &CGameView::OpenTrapped, nullptr},
    {kModeTrapQuestion, CMessageBox::kDisarm, &CGameView::DisarmTrap, nullptr},
    {kModeTrapQuestion, CMessageBox::kPick, &CGameView::OpenLockpicking, nullptr},
    {kModeRestQuestion, kAnswerYes, &CGameView::OpenRestDialog, nullptr},
    {kModeStealQuestion, kAnswerYes, &CGameView::DoSteal, &CGameView::StealRefused},
};

// ---- The gate ----


bool CGameView::IsBusy() {
  if (m_turning || m_moving || m_subDialog || m_mode != kModeWalking) return true;
  if (HasPendingEffects() || m_actionQueue.GetCount() > 0) return true;
  // Creature timers matter only while m_actionsFinished is 0, whereas a monster action still in
  // the list holds input back either way. TickMonsterActions clears the flag once its list is
  // empty.
  return (!m_actionsFinished && AreCreaturesBusy()) || HasMonsterActions();
}

template <class Event>
int32_t CGameView::ToSubDialog(Event event) {
  // A result of 0 means no answer yet, and the dialog stays. Any other result is used up here:
  // OnSubDialogResult closes the dialog, runs the follow-up and returns 0, which is what the
  // caller gets.
  int32_t result = event(m_subDialog);
  if (!result) return 0;
  result = OnSubDialogResult(result);
  Draw();
  return result;
}

// The dialog comes before the busy test because an open dialog itself makes IsBusy true; the other
// way round it would get no keys.
int32_t CGameView::OnKey(int32_t key) {
  if (IsInputStale() || !HasWorld()) return 0;
  if (m_subDialog) return ToSubDialog([key](CScreen* dialog) { return dialog->OnKey(key); });
  if (IsBusy()) return 0;
  return KeyAction(key);
}

int32_t CGameView::KeyAction(int32_t key) {
  switch (key) {
    case kKeyTurnLeft:
    case kKeyTurnRight:
      m_turnStep = key == kKeyTurnLeft ? kTurnStep : -kTurnStep;
      m_targetHeading = WrapDegrees(m_heading + (key == kKeyTurnLeft ? kTurnDegrees : -kTurnDegrees));
      m_turning = 1;
      return 0;
    case kKeyAttack:
      Attack();
      return 0;
    case kKeyMagicBook:
      OpenSpellBook();
      return 0;
    case kKeyUse:
      return UseFront(-1, m_selectedTarget);
    default:
      break;
  }
  const KeyMove* move = std::find_if(std::begin(kKeyMoves), std::end(kKeyMoves),
                                     [key](const KeyMove& m) { return m.key == key; });
  if (move == std::end(kKeyMoves)) return 0;
  // A heading from a saved game may lie outside the table: no step then.
  const int32_t index = (360 - m_heading) / kTurnDegrees;
  // Headings 0, 90, 180 and 270 give index 4, 3, 2 and 1. The largest offset is 2, so testing
  // index + 2 covers the whole move list; heading 0 reads up to entry 6.
  if (index < 0 || index + 2 >= kHeadingTableSize) return 0;
  // Left needs the wrap because a heading of 360 gives index 0, and (0 - 1 + 4) % 4 is 3. The
  // other offsets run on into the later entries.
  const int32_t entry = move->offset < 0 ? (index + move->offset + kDirectionCount) % kDirectionCount
                                         : index + move->offset;
  const int32_t startX = m_cellX;
  const int32_t startY = m_cellY;
  const int32_t result = StepTo(m_directionByHeading[entry]);
  // The player no longer stands inside the door or web just left.
  if (m_moving && !m_bumping) {
    CMapCell* cell = GetCell(startX, startY);
    if (cell && IsDoorLike(cell->m_layer3Object)) {
      // StepTo has only started the move, so m_cellX still names the cell being left. It points
      // one column aside just for the rebuild, so that the records are built with the player
      // elsewhere, and is put back for the movement ticks.
      m_cellX = startX - 1;
      RebuildPlayerCell(startX, startY);
      m_cellX = startX;
    }
  }
  return result;
}

int32_t CGameView::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (FilterPen(down, drag) || !HasWorld()) return 0;
  if (m_subDialog) {
    return ToSubDialog([=](CScreen* dialog) { return dialog->OnPen(x, y, down, drag); });
  }
  if (IsBusy()) return 0;
  if (!down || drag || !m_sceneValid || !Inside(x, y, m_sceneX, m_sceneY, m_sceneWidth, m_sceneHeight)) {
    return CFullScreen::OnPen(x, y, down, drag);
  }
  return PenAction(x, y);
}

int32_t CGameView::PenAction(int32_t x, int32_t y) {
  for (int32_t i = 0; i < 2; ++i) {
    const TargetPanel& panel = m_targetPanels[i];
    if (!panel.shown || !Inside(x, y, panel.x, panel.y, panel.w, panel.h)) continue;
    if (m_selectedTarget != i) {
      m_selectedTarget = i;
      UpdateHudPanels();
    }
    return 0;
  }
  if (!m_view || !Inside(x, y, m_view->viewX, m_view->viewY, m_view->viewWidth, m_view->viewHeight)) return 0;
  // The lowest three tenths ask for the items on the cell first: in a view 200 high that starts at
  // 0, from y 140. When OpenCellItems returns false, the tap still counts as a use in front.
  if (y >= m_view->viewY + m_view->viewHeight * 7 / 10 && OpenCellItems()) return 0;
  return UseFront(-1, x > m_view->viewX + m_view->viewWidth / 2 ? 1 : 0);
}

// ---- Commands and sub-dialog answers ----

void CGameView::CloseSubDialog() {
  // The message boxes and choice lists are made for one answer; the embedded dialogs stay.
  if (dynamic_cast<CMessageBox*>(m_subDialog) || dynamic_cast<CChoiceDialog*>(m_subDialog)) delete m_subDialog;
  m_subDialog = nullptr;
}

void CGameView::CommonClose(bool ambience) {
  m_subDialog = nullptr;
  m_mode = kModeWalking;
  Invalidate();
  if (ambience) UpdateAmbience();
}

int32_t CGameView::OnCommand(int32_t id) {
  const CommandRule* rule = std::find_if(std::begin(kCommandRules), std::end(kCommandRules),
                                         [id](const CommandRule& r) { return r.id == id; });
  if (rule == std::end(kCommandRules)) return 0;
  switch (rule->kind) {
    case CommandRule::kRestFinished:
      m_restDialog.Release();
      CommonClose(true);
      break;
    case CommandRule::kCellBag:
      OpenCellBag();
      return kPlayerScreenCode;
    case CommandRule::kCloseQuiet:
      CommonClose(false);
      break;
    case CommandRule::kClose:
      CommonClose(true);
      break;
    case CommandRule::kShipTravelFinished:
      m_shipTravelDialog.Release();
      CommonClose(true);
      break;
    case CommandRule::kTrapFires:
    case CommandRule::kWalking:
    case CommandRule::kCast:
    case CommandRule::kDrink:
      // Mode and dialog are reset before the trap, cast or drink runs, so that a dialog or mode
      // set by one of them is not wiped out afterwards.
      m_mode = kModeWalking;
      m_subDialog = nullptr;
      if (rule->kind == CommandRule::kTrapFires) TriggerPendingTrap();
      if (rule->kind == CommandRule::kCast) CastSelected();
      if (rule->kind == CommandRule::kDrink) DrinkSelected();
      break;
    case CommandRule::kMap:
      OpenMapDialog();
      break;
    case CommandRule::kAsKey:
      // Commands do not pass through OnKey, so its busy test is repeated here; Attack makes its
      // own.
      return IsBusy() ? 0 : KeyAction(rule->key);
    case CommandRule::kAttack:
      Attack();
      break;
    case CommandRule::kMagicBook:
      OpenSpellBook();
      break;
    case CommandRule::kPotions:
      OpenPotions();
      break;
    case CommandRule::kRest:
      TryRest();
      break;
  }
  return 0;
}

int32_t CGameView::OnSubDialogResult(int32_t result) {
  // Taken before the reset below, since both the script answer and the rule table go by the mode
  // the dialog was opened in.
  const int32_t mode = m_mode;
  CScriptRunner* runner = m_game ? m_game->m_scriptRunner : nullptr;
  bool rerunScript = false;
  if (mode == kModeMessage) {
    const auto* box = dynamic_cast<CMessageBox*>(m_subDialog);
    // A mask of 1 or less hands no answer to the script. Otherwise the runner gets 1 for OK or Yes
    // and 2 for anything else.
    if (box && box->m_mask > 1 && runner) {
      runner->SetAnswer(result == kAnswerOk || result == kAnswerYes ? 1 : 2);
      rerunScript = true;
    }
  } else if (mode == kModeChoiceList) {
    const auto* choice = dynamic_cast<CChoiceDialog*>(m_subDialog);
    if (choice && runner) {
      // The key has to be read now, because CloseSubDialog deletes the choice list.
      runner->SetObjectListResult(choice->GetResultKey());
      rerunScript = true;
    }
  }
  if (mode == kModeMarkRecall || mode == kModeEnchantSelect || mode == kModeShipTravel) {
    m_subDialog = nullptr;
  } else {
    CloseSubDialog();
  }
  m_mode = kModeWalking;
  // The script runs again only after the old dialog is gone and the mode is back to walking, so
  // that a dialog it may open is not cleared here.
  if (rerunScript) runner->RunEventObjectScript();
  for (const SubDialogRule& rule : kSubDialogRules) {
    if (rule.mode != mode) continue;
    if (rule.answer == result) {
      (this->*rule.action)();
      break;
    }
    if (rule.otherwise) {
      (this->*rule.otherwise)();
      break;
    }
  }
  return 0;
}

// ---- Turning and stepping ----

void CGameView::StartTurn(int32_t direction) {
  if (!IsDirection(direction)) return;
  m_targetHeading = direction * kTurnDegrees;
  m_turning = 1;
  // Left is a quarter turn up, including the wrap from 270 to 0. Anything else turns right, so a
  // half turn goes down by 180 degrees in twelve steps.
  const bool left = m_targetHeading == m_heading + kTurnDegrees || m_heading == m_targetHeading + 270;
  m_turnStep = left ? kTurnStep : -kTurnStep;
}

int32_t CGameView::StepBack() {
  // A last direction from a saved game outside 0..3 names no step.
  if (!IsDirection(m_lastDirection)) return 0;
  // The opposite direction is two further on: 3 gives (3 + 2) % 4 = 1. StepTo then records that
  // direction, so a second call goes the other way again.
  return StepTo((m_lastDirection + 2) % kDirectionCount);
}

// Decides between a step, a bump and a use. It only sets the motion members; the cell changes
// later, in CrossCell. The result is 0 unless a use takes the place of the step, when the result
// of UseFront is passed up.
int32_t CGameView::StepTo(int32_t d) {
  if (!IsDirection(d)) return 0;
  CMapCell* here = GetCell(m_cellX, m_cellY);
  if (here && IsKind(here->m_layer3Object, kKindTrap)) {
    const CPlacedObject* trap = FindCellInstance(m_cellX, m_cellY, here->m_layer3InstanceId);
    if (trap && (trap->m_state & kTrapPhaseBits)) return 0;
  }
  const int32_t x = m_cellX + m_moveDX[d];
  const int32_t y = m_cellY + m_moveDY[d];
  if (!m_surface && (x < 0 || y < 0 || x > kIndoorLast || y > kIndoorLast)) return 0;
  CMapCell* target = GetCell(x, y);
  if (!target) return 0;

  bool blocked = false;
  CMapObject* ground = nullptr;
  // Between two animated floor cells the step is blocked when the count for the cell ahead is 3,
  // unless walkable decor lies there. The cell the player came from stays open, so this test does
  // not cut off the way back.
  if (IsAnimatedFloorCell(m_cellX, m_cellY) && IsAnimatedFloorCell(x, y, &ground) &&
      CountAnimatedFloor(x, y, d, ground) == 3 && !IsWalkableDecor(x, y) && !(x == m_previousX && y == m_previousY)) {
    blocked = true;
  } else if (IsKind(target->m_layer1Object, kKindWall) && !IsWalkableDecor(x, y)) {
    blocked = true;
  } else if (CMapObject* block = target->m_layer3Object) {
    CPlacedObject* instance = FindCellInstance(x, y, target->m_layer3InstanceId);
    if (IsShown(instance)) {
      blocked = block->IsBlocking(instance);
      bool use = (block->m_objectFlags & kMapObjectTravel) && instance && instance->m_firstText && *instance->m_firstText;
      if (!use && IsKind(block, kKindWall)) {
        const int32_t facing = (d + 2) % kDirectionCount;
        const CMapObject* side = target->GetSideObject(facing);
        use = side && (side->m_objectFlags & kMapObjectTravel) &&
              FindCellInstance(x, y, target->m_sideInstanceIds[facing]) != nullptr;
      }
      if (use) {
        const int32_t result = UseFront(d, 0);
        // The use replaces the step, except at a hole: there the player also moves on or bumps, as
        // IsBlocking has decided.
        if (!IsKind(block, kKindHole)) return result;
      }
    }
  }

  if (blocked) {
    // A bump moves two ticks out, waits three and moves two back, with ReverseBumpIfDue turning it
    // round. It costs no game time and leaves m_previousX and m_previousY alone.
    m_stepX = kBumpSpeed * m_moveDX[d];
    m_stepY = kBumpSpeed * m_moveDY[d];
    m_bumpMoves = kBumpMoves;
    m_bumpPause = kBumpPause;
    m_bumping = 1;
    m_moving = 1;
  } else {
    StartWalkSway();
    // Kept for StepOffCell on arrival and for the way-back test above; CrossCell shifts them if
    // the grid is reloaded meanwhile.
    m_previousX = m_cellX;
    m_previousY = m_cellY;
    m_stepX = kStepSpeed * m_moveDX[d];
    m_stepY = kStepSpeed * m_moveDY[d];
    m_moving = 1;
  }
  m_lastDirection = d;
  if (!blocked) PassMinute();
  return 0;
}

// ---- One movement tick ----

void CGameView::MovementTick() {
  if (m_turning) {
    if (m_heading == m_targetHeading) {
      m_turning = 0;
    } else {
      m_heading = WrapDegrees(m_heading + m_turnStep);
    }
  }
  if (m_moving) MoveAlongStep();
}

void CGameView::MoveAlongStep() {
  if (m_bumpPause > 0 && m_bumpMoves == 0) {
    --m_bumpPause;
    return;
  }
  if (m_bumpMoves > 0) --m_bumpMoves;
  const bool alongX = m_stepX != 0;
  int32_t* sub = alongX ? &m_subX : &m_subY;
  *sub += alongX ? m_stepX : m_stepY;
  // The player starts at the centre and is moved before this test, so the start does not count as
  // arrival. Since the test is for equality, the distance from a cell's edge to its centre has to
  // be a multiple of kStepSpeed.
  if (*sub == kCellCentre) {
    const bool arrived = !m_bumping;
    m_moving = 0;
    m_bumping = 0;
    if (arrived) Arrive();
    return;
  }
  if (*sub <= 0) {
    CrossCell(-1);
  } else if (*sub >= kCellEnd) {
    CrossCell(1);
  }
  if (m_moving && !m_bumping && m_bumpMoves == 0 && m_bumpPause == 0) StepWalkSway();
}

void CGameView::CrossCell(int32_t along) {
  const bool alongX = m_stepX != 0;
  int32_t* column = alongX ? &m_cellX : &m_cellY;
  int32_t* previous = alongX ? &m_previousX : &m_previousY;
  const int32_t border = along < 0 ? kFirstMapCell : kLastMapCell;
  if (m_surface && m_realm && *column == border) {
    CMap* neighbour = m_realm->FindNeighbourMap(alongX ? along : 0, alongX ? 0 : along);
    if (neighbour) {
      // The new grid holds the old map one map further on: the player and the cell
      // just left move with it.
      const int32_t oldColumn = *column;
      *column = along < 0 ? kBeyondWestLoad : kBeyondEastLoad;
      LoadMapIntoGrid(neighbour, 1);
      if (m_currentMap != neighbour) {
        *column = oldColumn;  // the grid could not take it: the player stays on this map
      } else {
        // The cell just left shifts against the direction of the walk: going west from column 7 it
        // becomes 7 + 21 = 28. A negative value is left as it is.
        if (*previous >= 0) *previous -= along * kSurfaceMapSize;
        CMap* map = nullptr;
        int32_t mapX = 0;
        int32_t mapY = 0;
        if (m_game && m_game->m_scriptRunner && GridToMap(m_cellX, m_cellY, &map, &mapX, &mapY)) {
          // m_cellX and m_cellY still name the border cell being left, at its place in the new
          // grid, so the refresh is queued for that cell and not for the one ahead.
          m_game->m_scriptRunner->QueueRefresh(map, mapX, mapY, -1, 1);
        }
      }
    }
  }
  *column += along;
  (alongX ? m_subX : m_subY) = along < 0 ? kCellEnd : 0;
  // Comes after the change of cell, because the sound is taken from the ground at m_cellX and
  // m_cellY.
  PlayFootstep(0);
  if (!m_surface) m_footstepDelay = kIndoorEcho;
}

// Has to run after the pause ends and before the next movement tick: with both counters at 0,
// MoveAlongStep would carry the player further out instead of back.
void CGameView::ReverseBumpIfDue() {
  if (!m_moving || !m_bumping || m_bumpMoves != 0 || m_bumpPause != 0) return;
  m_stepX = -m_stepX;
  m_stepY = -m_stepY;
  m_bumpMoves = kBumpMoves;
}

void CGameView::CountFootstep() {
  if (m_footstepDelay <= 0) return;
  if (--m_footstepDelay == 0) PlayFootstep(1);
}

void CGameView::Arrive() {
  StepOffCell(m_previousX, m_previousY);
  CMapCell* cell = GetCell(m_cellX, m_cellY);
  if (cell && cell->m_layer3Object) {
    if (IsDoorLike(cell->m_layer3Object)) RebuildPlayerCell(m_cellX, m_cellY);
    StepOnCell(m_cellX, m_cellY);
  }
  if (m_surface && m_realm) m_realm->SetGlobalPosition(m_currentMap, m_cellX, m_cellY, m_clock);
  UpdateAmbience();
}

bool CGameView::GridToMap(int32_t x, int32_t y, CMap** map, int32_t* mapX, int32_t* mapY) const {
  if (x < 0 || y < 0 || x >= kGridSize || y >= kGridSize) return false;
  if (!m_surface) {
    *map = m_currentMap;
    *mapX = x;
    *mapY = y;
    return *map != nullptr;
  }
  for (int32_t i = 0; i < kNeighbourCount; ++i) {
    const NeighbourCopy& copy = m_neighbourCopies[i];
    // A copy placed at destX 7 from sourceX 0 turns grid column 10 into map column 3. When no copy
    // covers the cell, the outputs are not written.
    if (!m_neighbourMaps[i] || !Inside(x, y, copy.destX, copy.destY, copy.width, copy.height)) continue;
    *map = m_neighbourMaps[i];
    *mapX = copy.sourceX + x - copy.destX;
    *mapY = copy.sourceY + y - copy.destY;
    return true;
  }
  return false;
}

// ---- Footsteps ----

void CGameView::PlayFootstep(int32_t soft) {
  // The ground is looked for from the top down: a shown texture decor with a sound, then layer 2,
  // then layer 1, and last the map's default texture.
  if (!m_game) return;
  CMapCell* cell = GetCell(m_cellX, m_cellY);
  CMapObject* object = nullptr;
  if (cell) {
    CMapObject* block = cell->m_layer3Object;
    if (IsKind(block, kKindTextureDecor) && block->m_sound &&
        IsShown(FindCellInstance(m_cellX, m_cellY, cell->m_layer3InstanceId))) {
      object = block;
    } else if (cell->m_layer2Object) {
      object = cell->m_layer2Object;
    } else {
      object = cell->m_layer1Object;
    }
  }
  if (!object && m_currentMap) object = m_currentMap->m_defaultTexture1;
  if (!object) return;
  const int32_t volume = soft ? kSoftFootstep : kFullFootstep;
  // A step to the next cell changes this sum by one, so the two sounds alternate.
  const bool odd = ((m_cellX + m_cellY) & 1) != 0;
  const bool shod = m_game->m_player.m_equipment[CPlayer::kSlotBoots] != nullptr;
  const char* name = nullptr;
  // Boots bring out the ground's own sounds, and an animated texture uses them even barefoot.
  // Without m_sound such ground is silent; the closing sound serves as the other foot and may be
  // missing too, hence the last test.
  if (IsKind(object, kKindTextureAnim) || shod) {
    if (!object->m_sound) return;
    name = odd ? object->m_sound : object->m_closingSound;
  } else {
    name = odd ? kBarefootLeft : kBarefootRight;
  }
  if (name) m_game->m_soundCatalogue.PlaySound(name, volume);
}

// ---- What the other parts of the view build on ----

void CGameView::RebuildPlayerCell(int32_t x, int32_t y) {
  ++m_inputCalls.rebuildPlayerCell;
  m_rebuiltCell[0] = x;
  m_rebuiltCell[1] = y;
  BuildCellRecords(x, y);
  BuildUpperRecords(x, y);
}
// A running effect holds input back; a hit marker does not.
bool CGameView::HasPendingEffects() {
  ++m_inputCalls.hasPendingEffects;
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    const CAttackRecord* record = m_effects.GetAt(i);
    if (record && record->kind != CAttackRecord::kHitMarker) return true;
  }
  return false;
}
// The player's actions: a strike or a cast, each a minute of game time.
void CGameView::Attack() {
  ++m_inputCalls.attack;
  // Tests IsBusy itself because the attack command arrives here without passing a gate.
  if (!m_game || IsBusy()) return;
  if (MapForbids(kMapFlagNoAttack, "Attack is forbidden on this map.")) return;
  AttackFront(0, nullptr);
  PassMinute();
}

void CGameView::CastSelected() {
  ++m_inputCalls.castChosen;
  if (!m_game) return;
  CPlayer& player = m_game->m_player;
  CSpell* spell = nullptr;
  CItemInstance* item = nullptr;
  if (m_spellBookDialog.IsSpellTab()) {
    spell = m_spellBookDialog.GetSelectedSpell();
  } else {
    item = m_spellBookDialog.GetSelectedItem();
    spell = FindItemSpell(item);
  }
  if (!spell) return;
  if (spell->m_targetKind != CSpell::kTargetSelf && player.IsParalyzed()) {
    QueueMessage("You can cast spells only on yourself when you're paralyzed.", CMessageBox::kOk, nullptr);
    return;
  }
  if (item) {
    StartItemCast(item);
  } else {
    const int32_t cost = spell->GetCost(m_game);
    // Mana equal to the cost is enough. A refusal here or above spends neither mana nor time.
    if (player.m_mana < cost) {
      QueueMessage("You don't have enough mana.", CMessageBox::kOk, nullptr);
      return;
    }
    player.ChangeMana(-cost, 0, 0);
    player.CountSkillUse(spell->GetSchoolSkill(m_game));
    StartSpellCast(spell);
  }
  PassMinute();
}
