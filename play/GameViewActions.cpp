/*
 * Holds back the game view's actions in a queue and carries them out one at a time, from messages
 * and questions to moves between maps and jail. The queueing methods build an action, and
 * RunNextAction takes one out and dispatches it by type through kActionRunners. Messages,
 * questions and lists open as m_subDialog, with m_mode recording what is open. A move with a
 * transition kind is queued first; BeginTransition then starts a countdown, and StepTransition
 * runs it down before teleporting without a kind. The m_transition members carry the target across
 * those ticks, and from a travel question to its answer.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "core/Clock.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "media/Display.h"
#include "play/GameView.h"
#include "play/GameViewObjects.h"
#include "ui/MessageBox.h"
#include "ui/TextBox.h"
#include "ui/TextList.h"
#include "ui/dialogs/ChoiceDialog.h"
#include "world/AttributeTable.h"
#include "world/BookCatalogue.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/SkillTable.h"
#include "world/SoundCatalogue.h"
#include "world/World.h"
#include "world/WorldManager.h"

// The host's box of the operating system, with an Ok button (GameViewActionsBox.cpp).
void ShowViewSystemMessage(const char* text);

namespace {

constexpr const char* kDefaultSound = "bsnd_click";
constexpr const char* kTeleportSound = "bsnd_spellteleport";
constexpr const char* kOutsideWorld = "You're trying to move the player outside the current world.";
constexpr int32_t kSoundVolume = 10;
// A name is matched to a world by its first five characters, ignoring case.
constexpr int32_t kPrefixLength = 5;
constexpr uint32_t kButtonsYesNo = CMessageBox::kYes | CMessageBox::kNo;


// These values index kTransitionRules, and StepTransition tests the range from kKindHole to
// kKindStairUp, so this order, the table's rows and that range must change together. 0 means a
// move without transition.
enum : int32_t { kKindNone, kKindTeleport, kKindHole, kKindFall, kKindLadderDown, kKindLadderUp, kKindStairDown,
                 kKindStairUp };

struct TransitionName {
  const char* name;
  int32_t kind;
};
// Compared as whole names, ignoring case. A name that isn't listed yields kKindNone in
// ParseTransitionKind.
constexpr TransitionName kTransitionNames[] = {
    {"teleport", kKindTeleport},      {"hole", kKindHole},          {"fall", kKindFall},
    {"ladderdown", kKindLadderDown},  {"ladder down", kKindLadderDown}, {"ladderup", kKindLadderUp},
    {"ladder up", kKindLadderUp},     {"stairdown", kKindStairDown}, {"stair down", kKindStairDown},
    {"stairup", kKindStairUp},        {"stair up", kKindStairUp},
};

// By kind: the animation ticks and the start sounds; the second sound is the female
// fall or the barefoot step.
struct TransitionRule {
  // Counted down by StepTransition, one per call. The move happens on the call that finds 1, so 20
  // means the twentieth call.
  int32_t ticks;
  const char* sound;
  const char* otherSound;
};
constexpr TransitionRule kTransitionRules[] = {
    {0, nullptr, nullptr},
    {10, nullptr, nullptr},  // the teleport sound plays when the action is carried out
    {20, nullptr, nullptr},
    {20, "bsnd_fallmale", "bsnd_fallfemale"},
    {50, "bsnd_ladderdown", nullptr},
    {50, "bsnd_ladderup", nullptr},
    {40, "bsnd_stairdown", "bsnd_stairdownbare"},
    {40, "bsnd_stairup", "bsnd_stairupbare"},
};
// An empty slot here selects the barefoot sound on stairs in BeginTransition.
constexpr int32_t kFootSlot = 11;

// Block objects whose cell flag turns the player on arrival.
constexpr uint8_t kArrivalKinds[] = {25, 39};
// Keeps the low three bits of the cell's value, 0 to 7; 0 leaves the heading alone.
constexpr uint8_t kArrivalMask = 0x07;

// The number of attributes, and on the next line of skills, that LowerForRelease draws from. How
// many are lost is decided in ReleaseFromJail.
constexpr int32_t kAttributeLosses = 5;
constexpr int32_t kSkillLosses = 20;

// The scene width share of a queued message.
constexpr int32_t kMessageWidthNum = 4;
constexpr int32_t kMessageWidthDen = 5;

// The choice list's look.
constexpr int32_t kChoiceFont = 1;
constexpr uint32_t kChoiceColour = 0x161616;
constexpr uint32_t kChoiceSecond = 0x94D6E7;
constexpr int32_t kChoiceWidth = 340;
constexpr int32_t kChoiceRows = 8;
constexpr const char* kChoiceTitle = "What do you want?";

constexpr int32_t kStoryScreen = 11;
constexpr int32_t kFullCircle = 360;

bool SamePrefix(const char* a, const char* b) { return CompareTextNNoCase(a, b, kPrefixLength) == 0; }

// A choice dialog that owns the list it shows.
class CViewChoiceDialog : public CChoiceDialog {
 public:
  // Once OpenChoiceList has stored the list in m_list it has no other owner, so it goes with the
  // dialog.
  ~CViewChoiceDialog() override { delete m_list; }
};

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

}  // namespace

// The two owned pointers, textBox and choiceList, start null so that an action without them can be
// deleted. The world, map, cell, object and creature pointers are borrowed.
CDeferredAction::CDeferredAction()
    : type(0),
      name(uint16_t{10}),
      kind(0),
      stepBack(0),
      direction(0),
      text(uint16_t{10}),
      x(0),
      y(0),
      textBox(nullptr),
      buttons(0),
      choiceList(nullptr),
      npcName(uint16_t{10}),
      jailName(uint16_t{10}),
      instance(nullptr),
      objectType(nullptr),
      cell(nullptr),
      objectKind(0),
      world(nullptr),
      map(nullptr),
      canDisarm(0),
      canPick(0),
      canOpen(0),
      creature(nullptr),
      soundName(kDefaultSound),
      value(0),
      teleportSoundPlayed(0) {}

// Frees a box or list that was never opened. RunMessage and RunChoiceList clear their pointer
// before passing the object on, which keeps it from being deleted a second time here.
CDeferredAction::~CDeferredAction() {
  delete textBox;
  delete choiceList;
}

// By type; a null entry is carried out by nothing (type 13).
const CGameView::ActionRunner CGameView::kActionRunners[kActionTypeCount] = {
    &CGameView::RunTravel,         // 1
    &CGameView::RunTravelQuestion,  // 2
    &CGameView::RunTurn,           // 3
    &CGameView::RunSetPosition,    // 4
    &CGameView::RunTransition,     // 5
    &CGameView::RunJail,           // 6
    &CGameView::RunStepBack,       // 7
    &CGameView::RunMessage,        // 8
    &CGameView::RunChoiceList,     // 9
    &CGameView::RunTalk,           // 10
    &CGameView::AskTrapQuestion,   // 11
    &CGameView::RunRestQuestion,   // 12
    nullptr,                        // 13
    &CGameView::RunMark,           // 14
    &CGameView::RunRecall,         // 15
    &CGameView::RunTownPortal,     // 16
    &CGameView::RunRecharge,       // 17
    &CGameView::RunEnchant,        // 18
    &CGameView::AskSteal,          // 19
    &CGameView::RunCreatureStatus,  // 20
    &CGameView::RunScene,          // 21
    &CGameView::RunShipTravel,     // 22
};

// ---- The queue ----

void CGameView::RunNextAction(int32_t newest) {
  // A nonzero newest takes the action added last, which lets a question open its own message ahead
  // of those already waiting; 0 takes the oldest.
  const int32_t count = m_actionQueue.GetCount();
  if (count == 0) return;
  // Removed before it runs, because a handler may add actions and call RunNextAction itself. The
  // nested call then finds the new message and not the action being carried out, which stays alive
  // until the delete below.
  CDeferredAction* action = m_actionQueue.RemoveAt(newest ? count - 1 : 0);
  if (!action) return;
  // Types count from 1, the table from 0. An action with an unknown type or a null entry has no
  // effect but is still deleted.
  if (action->type >= 1 && action->type <= kActionTypeCount) {
    ActionRunner run = kActionRunners[action->type - 1];
    if (run) (this->*run)(action);
  }
  delete action;
}

// An action that is being carried out has already left the queue and isn't counted.
bool CGameView::IsActionQueued(int32_t type) {
  for (int32_t i = 0; i < m_actionQueue.GetCount(); ++i) {
    if (m_actionQueue.GetAt(i)->type == type) return true;
  }
  return false;
}

bool CGameView::HasQueuedMessage() { return IsActionQueued(kActionMessage); }

// Returns null when memory runs out; callers check for that or pass it to Enqueue, which ignores
// null. The caller owns the action until it is queued.
CDeferredAction* CGameView::NewAction(int32_t type, const char* name, int32_t kind) {
  CDeferredAction* action = new (std::nothrow) CDeferredAction;
  if (!action) return nullptr;
  action->type = type;
  if (name) action->name.Assign(name);
  action->kind = kind;
  return action;
}

void CGameView::Enqueue(CDeferredAction* action) {
  // A full queue deletes the action.
  if (action) m_actionQueue.Add(action);
}

// Called before a travel is queued, so a refused name leaves the queue untouched and shows the
// system box instead. A missing game, world or name is refused in the same way.
bool CGameView::IsInCurrentWorld(const char* name) {
  const CWorld* world = m_game ? m_game->m_currentWorld : nullptr;
  if (world && name && SamePrefix(name, world->GetPicturePrefix().GetText())) return true;
  ShowViewSystemMessage(kOutsideWorld);
  return false;
}

void CGameView::QueueTravel(const char* name, int32_t kind) {
  if (!IsInCurrentWorld(name)) return;
  Enqueue(NewAction(kActionTravel, name, kind));
}

// stepBack is kept for the answer: if it is nonzero, TravelRefused steps the player back.
void CGameView::QueueTravelQuestion(const char* name, const char* text, int32_t kind, int32_t stepBack) {
  if (!IsInCurrentWorld(name)) return;
  CDeferredAction* action = NewAction(kActionTravelQuestion, name, kind);
  if (!action) return;
  action->text.Assign(text);
  action->stepBack = stepBack;
  Enqueue(action);
}

void CGameView::QueueTurn(int32_t direction) {
  CDeferredAction* action = NewAction(kActionTurn);
  if (!action) return;
  action->direction = direction;
  Enqueue(action);
}

void CGameView::QueueSetPosition(int32_t x, int32_t y) {
  CDeferredAction* action = NewAction(kActionSetPosition);
  if (!action) return;
  action->x = x;
  action->y = y;
  Enqueue(action);
}

void CGameView::QueueTransition(const char* name, int32_t kind) { Enqueue(NewAction(kActionTransition, name, kind)); }

// The action's name stays empty, which tells RunTransition to use the world, map and cell instead
// of a named target.
void CGameView::QueueTransitionToPosition(CWorld* world, CMap* map, int32_t x, int32_t y, int32_t direction,
                                          int32_t kind) {
  CDeferredAction* action = NewAction(kActionTransition, nullptr, kind);
  if (!action) return;
  action->world = world;
  action->map = map;
  action->x = x;
  action->y = y;
  action->direction = direction;
  Enqueue(action);
}

// Goes to the front, so a confirmed travel is taken by the next RunNextAction(0), ahead of
// messages that are still waiting.
void CGameView::PushTransition(const char* name, int32_t kind) {
  CDeferredAction* action = NewAction(kActionTransition, name, kind);
  if (action) m_actionQueue.InsertAt(action, 0);
}

void CGameView::QueueJail(const char* jailName) {
  CDeferredAction* action = NewAction(kActionJail);
  if (!action) return;
  action->jailName.Assign(jailName);
  Enqueue(action);
}

void CGameView::QueueStepBack() { Enqueue(NewAction(kActionStepBack)); }

void CGameView::QueueSpellAction(int32_t type, int32_t value) {
  CDeferredAction* action = NewAction(type);
  if (!action) return;
  // The cast keeps the low 16 bits, so 65537 becomes 1.
  action->value = static_cast<uint16_t>(value);
  Enqueue(action);
}

// The text box is built now but opened when the action's turn comes, so AppendMessage can still
// add to it. A buttons value of 0 becomes a single Ok in OpenMessageBox, and a null sound leaves
// the click set by the constructor.
void CGameView::QueueMessage(const char* text, int32_t buttons, const char* sound) {
  CDeferredAction* action = NewAction(kActionMessage);
  if (!action) return;
  CTextBox* box = new (std::nothrow) CTextBox;
  if (!box) {
    delete action;
    return;
  }
  box->Attach(this);
  // Four fifths of the scene: a width of 640 gives 512. Multiplying first keeps the integer
  // division from cutting the share to 0.
  box->SetBounds(box->m_x, box->m_y, m_sceneWidth * kMessageWidthNum / kMessageWidthDen, box->m_h);
  box->AddText(text ? text : "", 1, 0);
  action->textBox = box;
  action->buttons = buttons;
  if (sound) action->soundName.Assign(sound);
  Enqueue(action);
}

// Adds to the message at the end of the queue, so notices raised in a row share one box. If the
// queue is empty or its newest action is of another type, an empty message is queued first to
// receive the text.
void CGameView::AppendMessage(const char* text, int32_t colour) {
  const int32_t count = m_actionQueue.GetCount();
  if (count == 0 || m_actionQueue.GetAt(count - 1)->type != kActionMessage) QueueMessage("", 0, nullptr);
  // Looked up again because QueueMessage may have failed to add a message; the text is then
  // dropped.
  const int32_t last = m_actionQueue.GetCount() - 1;
  CDeferredAction* action = last >= 0 ? m_actionQueue.GetAt(last) : nullptr;
  if (!action || action->type != kActionMessage || !action->textBox) return;
  action->textBox->AddText(text ? text : "", colour, 0);
}

// Takes over the script's list and deletes it once its entries have gone into a text list, even if
// that text list couldn't be allocated. The position in the script's list is passed along with
// each item.
void CGameView::QueueChoiceList(CScriptObjectList* list) {
  if (!list) return;
  CTextList* textList = new (std::nothrow) CTextList;
  if (textList) {
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      const CScriptObjectList::Entry* entry = list->GetAt(i);
      textList->AddItem(entry->id.GetText(), entry->title.GetText(), i);
    }
  }
  delete list;
  QueueTextList(textList);
}

// Owns the list from here on: if no action can be made, the list is deleted so that it doesn't
// leak.
void CGameView::QueueTextList(CTextList* list) {
  if (!list) return;
  CDeferredAction* action = NewAction(kActionChoiceList);
  if (!action) {
    delete list;
    return;
  }
  action->choiceList = list;
  Enqueue(action);
}

// The map, object, cell and door are borrowed and must outlive the wait in the queue and the
// question itself, since AskTrapQuestion copies the pointers into the m_trap members. value ends
// up in m_trapKind, and trapped decides whether Disarm is offered.
void CGameView::QueueTrapQuestion(const char* text, CMap* map, CPlacedObject* object, CMapCell* cell,
                                  CMapObject* door, int32_t value, int32_t trapped, int32_t canPick,
                                  int32_t canOpen) {
  CDeferredAction* action = NewAction(kActionTrapQuestion);
  if (!action) return;
  action->text.Assign(text);
  action->map = map;
  action->instance = object;
  action->cell = cell;
  action->objectType = door;
  action->objectKind = value;
  action->canDisarm = trapped;
  action->canPick = canPick;
  action->canOpen = canOpen;
  Enqueue(action);
}

void CGameView::QueueRestQuestion(const char* text) {
  CDeferredAction* action = NewAction(kActionRestQuestion);
  if (!action) return;
  action->text.Assign(text);
  Enqueue(action);
}

void CGameView::QueueScene(const char* name) { Enqueue(NewAction(kActionScene, name)); }

void CGameView::QueueShipTravel(const char* name, const char* text) {
  CDeferredAction* action = NewAction(kActionShipTravel, name);
  if (!action) return;
  action->text.Assign(text);
  Enqueue(action);
}

// ---- Carrying actions out ----

void CGameView::RunTravel(CDeferredAction* action) { TeleportToLocation(action->name.GetText(), action->kind); }

void CGameView::RunTravelQuestion(CDeferredAction* action) {
  AskTravelQuestion(action->name.GetText(), action->text.GetText(), action->kind, action->stepBack);
}

void CGameView::RunSetPosition(CDeferredAction* action) { SetPosition(action->x, action->y); }
void CGameView::RunTurn(CDeferredAction* action) { StartTurn(action->direction); }
void CGameView::RunStepBack(CDeferredAction* /*action*/) { StepBack(); }

void CGameView::RunTransition(CDeferredAction* action) {
  // The flag on the action limits the sound to one play per action.
  if (action->kind == kKindTeleport && !action->teleportSoundPlayed) {
    action->teleportSoundPlayed = 1;
    if (m_game) m_game->m_soundCatalogue.PlaySound(kTeleportSound, kSoundVolume);
  }
  if (!action->name.IsEmpty()) {
    BeginTransition(action->name.GetText(), action->kind);
  } else {
    BeginTransitionToPosition(action->world, action->map, action->x, action->y, action->direction, action->kind);
  }
}

void CGameView::RunJail(CDeferredAction* action) {
  SendToJail(action->jailName.IsEmpty() ? nullptr : action->jailName.GetText());
}

void CGameView::RunMessage(CDeferredAction* action) {
  CTextBox* box = action->textBox;
  action->textBox = nullptr;
  OpenMessageBox(box, action->buttons, action->soundName.GetText());
}

void CGameView::RunChoiceList(CDeferredAction* action) {
  CTextList* list = action->choiceList;
  action->choiceList = nullptr;
  OpenChoiceList(list);
}

void CGameView::RunRestQuestion(CDeferredAction* action) { AskRestQuestion(action->text.GetText()); }

void CGameView::RunScene(CDeferredAction* action) { PlayScene(action->name.GetText()); }

void CGameView::RunShipTravel(CDeferredAction* action) {
  OpenShipTravel(action->name.GetText(), action->text.GetText());
}

// ---- Messages and questions ----

void CGameView::OpenMessageBox(CTextBox* textBox, int32_t buttons, const char* sound) {
  // Takes over textBox: it is deleted here if no message box can be made, and otherwise handed to
  // the box through OwnTextBox. The mode set below is replaced by the question methods with their
  // own.
  if (!textBox) return;
  CMessageBox* box = new (std::nothrow) CMessageBox;
  if (!box) {
    delete textBox;
    return;
  }
  box->Attach(m_game);
  box->m_parent = this;
  box->Open(textBox, buttons == 0 ? CMessageBox::kOk : static_cast<uint32_t>(buttons), true);
  box->OwnTextBox();
  box->Reset();
  m_subDialog = box;
  m_mode = kModeMessage;
  if (sound && sound[0] && m_game) m_game->m_soundCatalogue.PlaySound(sound, kSoundVolume);
}

// Until the dialog holds the list nobody else would free it, so a failed allocation must delete it
// here.
void CGameView::OpenChoiceList(CTextList* list) {
  if (!list) return;
  CViewChoiceDialog* dialog = new (std::nothrow) CViewChoiceDialog;
  if (!dialog) {
    delete list;
    return;
  }
  list->Attach(this);
  list->SetStyle(kChoiceFont, kChoiceColour, kChoiceSecond,
                 m_game ? m_game->GetInterfacePicture(CInterfaceRole::ListFrame) : nullptr);
  list->FitToItems(kChoiceWidth, kChoiceRows);
  dialog->Attach(m_game);
  dialog->m_parent = this;
  dialog->Open(list, kChoiceTitle);
  dialog->m_list = list;
  m_subDialog = dialog;
  m_mode = kModeChoiceList;
}

// The message is added at the end and at once taken out again with RunNextAction(1), so the
// question opens ahead of whatever else is waiting.
void CGameView::AskTravelQuestion(const char* name, const char* text, int32_t kind, int32_t stepBack) {
  QueueMessage(text, kButtonsYesNo, nullptr);
  RunNextAction(1);
  // Set after the message has opened, because OpenMessageBox sets kModeMessage and would overwrite
  // it.
  m_mode = kModeTravelQuestion;
  // Copied into members because the action is deleted as soon as its handler returns, while
  // TravelAnswered and TravelRefused run later.
  m_transitionTarget.Assign(name);
  m_transitionKind = kind;
  m_travelStepBack = stepBack;
}

void CGameView::AskRestQuestion(const char* text) {
  QueueMessage(text, kButtonsYesNo, nullptr);
  RunNextAction(1);
  m_mode = kModeRestQuestion;
}

// Cancel is offered in every case, the other buttons by flag: with canOpen and canPick set, the
// box has Cancel, Open and Pick.
void CGameView::AskTrapQuestion(CDeferredAction* action) {
  uint32_t buttons = CMessageBox::kCancel;
  if (action->canOpen) buttons |= CMessageBox::kOpen;
  if (action->canDisarm) buttons |= CMessageBox::kDisarm;
  if (action->canPick) buttons |= CMessageBox::kPick;
  QueueMessage(action->text.GetText(), static_cast<int32_t>(buttons), nullptr);
  RunNextAction(1);
  // The action is still alive here although RunNextAction has just run, since that call removed
  // and deleted the message and not this action.
  m_trapObject = action->instance;
  m_trapObjectType = action->objectType;
  m_trapCell = action->cell;
  m_trapMap = action->map;
  m_trapKind = action->objectKind;
  m_mode = kModeTrapQuestion;
}

// ---- Moves ----

int32_t CGameView::ParseDirection(const char* text) {
  // Looks at the first letter alone: W is 1, S is 2, E is 3, and anything else, null included, is
  // 0. TeleportToPosition multiplies a direction by 90, so 3 faces 270 degrees.
  if (!text) return 0;
  switch (text[0]) {
    case 'E':
    case 'e': return 3;
    case 'S':
    case 's': return 2;
    case 'W':
    case 'w': return 1;
    default: return 0;
  }
}

int32_t CGameView::ParseTransitionKind(const char* name) {
  if (!name) return kKindNone;
  for (const TransitionName& entry : kTransitionNames) {
    if (CompareTextNoCase(name, entry.name) == 0) return entry.kind;
  }
  return kKindNone;
}

void CGameView::TurnOnArrival() {
  const CMapCell* cell = GetCell(m_cellX, m_cellY);
  const CMapObject* block = cell ? cell->m_layer3Object : nullptr;
  if (!block || std::find(std::begin(kArrivalKinds), std::end(kArrivalKinds), block->m_kind) == std::end(kArrivalKinds)) {
    return;
  }
  // A value of 2 gives the heading (5 - 2) * 90 = 270, 1 gives 360, which wraps to 0, and 6 gives
  // -90, which is brought up to 270.
  const int32_t e = cell->m_spare & kArrivalMask;
  if (e == 0) return;
  // Kept in 0..359: arrival directions 6 and 7 would give a negative heading.
  m_heading = (((5 - e) * 90) % kFullCircle + kFullCircle) % kFullCircle;
}

// The common end of both teleports. Map, cell and heading must be in place before the call,
// because the creature records are set and the view is drawn from here.
void CGameView::FinishArrival(bool mapChanged) {
  UpdateAmbience();
  m_fightTimer = 0;
  // The monsters of the old map had their actions against a player who is gone.
  if (mapChanged) ClearMonsterActions();
  m_hudDirty = 1;
  EndParalysis();
  SetCreatureRecords();
  m_hudRefresh = 1;
  Invalidate();
  Draw();
  ResetInput();
}

// With a kind this just queues a transition; the move itself happens when StepTransition calls
// again with kKindNone. An unknown realm gets a message, while an unknown object in a known realm
// leaves the player in place without one.
void CGameView::TeleportToLocation(const char* name, int32_t kind) {
  if (kind != kKindNone) {
    QueueTransition(name, kind);
    return;
  }
  if (!m_game || !name) return;
  CWorld* world = m_game->m_currentWorld;
  // The current world is kept when its prefix fits, and FindWorld is asked if it doesn't.
  if (!world || !SamePrefix(name, world->GetPicturePrefix().GetText())) world = m_game->m_worldManager.FindWorld(name);
  if (!world) {
    QueueMessage("This realm doesn't exist.", CMessageBox::kOk, nullptr);
    return;
  }
  CMap* map = nullptr;
  CPlacedObject* object = world->FindObjectInstance(name, &map);
  if (!object || !map) return;
  // The old map and m_surface have to be read before LoadMapIntoGrid puts the new map in place.
  const bool mapChanged = map != m_currentMap;
  // Coming out of doors after more than an hour, the weather is drawn again.
  const bool wasIndoors = !m_currentMap || !m_surface;
  // At a clock of 500, a visit time of 430 qualifies with 70, but 440 doesn't with exactly 60. The
  // comparison before the subtraction rules out a visit time later than the clock.
  const bool reroll = wasIndoors && map->IsSmall() && m_clock >= world->m_visitTime && m_clock - world->m_visitTime > 60;
  world->SetCurrentMap(map);
  m_realm = world;
  m_game->SetCurrentWorld(world);
  LoadMapIntoGrid(map, 1);
  int32_t x = 0, y = 0, side = -1, layer = 1;
  FindObjectCell(map, object, &x, &y, &side, &layer);
  m_cellX = x;
  m_cellY = y;
  if (m_surface) world->SetGlobalPosition(map, GetMapX(), GetMapY(), m_clock);
  TurnOnArrival();
  if (reroll) UpdateWeather(1);
  FinishArrival(mapChanged);
  // Ends a turn, step or bump that was under way before the jump.
  m_turning = m_moving = m_bumping = 0;
  m_footstepDelay = 0;
  // The arrive event itself goes with the cell events.
  const CMapCell* cell = GetCell(m_cellX, m_cellY);
  if (cell && cell->m_layer3Object &&
      view_objects::IsInstanceActive(FindCellInstance(m_cellX, m_cellY, cell->m_layer3InstanceId))) {
    UpdateShelter();
  }
}

// Takes the map and cell as given, so nothing is searched, and a missing world or map makes it
// return without a message. No surface offset is added to x and y, unlike in SetPosition.
void CGameView::TeleportToPosition(CWorld* world, CMap* map, int32_t x, int32_t y, int32_t direction, int32_t kind) {
  if (kind != kKindNone) {
    QueueTransitionToPosition(world, map, x, y, direction, kind);
    return;
  }
  if (!m_game || !world || !map) return;
  const bool mapChanged = map != m_currentMap;
  m_game->SetCurrentWorld(world);
  world->SetCurrentMap(map);
  LoadMapIntoGrid(map, 1);
  m_cellX = x;
  m_cellY = y;
  // Adding a full circle brings negative directions into range: -1 gives -90, then 270, while 5
  // gives 450, then 90.
  m_heading = ((direction * 90) % kFullCircle + kFullCircle) % kFullCircle;
  if (m_surface) world->SetGlobalPosition(map, GetMapX(), GetMapY(), m_clock);
  TurnOnArrival();
  FinishArrival(mapChanged);
}

void CGameView::SetPosition(int32_t x, int32_t y) {
  if (!m_currentMap) return;
  // On the surface the position is shifted by kSurfaceOffset into the grid. If there is no cell at
  // the shifted place, x and y are used as they came.
  if (m_surface && GetCell(x + kSurfaceOffset, y + kSurfaceOffset)) {
    x += kSurfaceOffset;
    y += kSurfaceOffset;
  }
  LoadMapIntoGrid(m_currentMap, 1);
  m_cellX = x;
  m_cellY = y;
  if (m_surface && m_realm) m_realm->SetGlobalPosition(m_currentMap, GetMapX(), GetMapY(), m_clock);
  UpdateAmbience();
  m_fightTimer = 0;
  m_hudDirty = 1;
  EndParalysis();
  Draw();
}

void CGameView::EndParalysis() {
  if (!m_game) return;
  CPlayer& player = m_game->m_player;
  if (!player.m_paralysisStatus) return;
  // The effects are deleted before the update, so that the status values are worked out without
  // them.
  player.m_effects[CPlayer::kListParalysis].DeleteAll();
  player.UpdateStatusValues();
  AppendMessage("You're no longer paralyzed.", 0);
}

// ---- Transitions ----

void CGameView::BeginTransition(const char* name, int32_t kind) {
  // Prepares the countdown and the sound; the player stays in place until StepTransition has
  // counted it down.
  m_mode = kModeTransition;
  m_transitionTarget.Assign(name);
  m_transitionKind = kind;
  // Guards the table lookup: a kind outside 0 to 7 uses row 0.
  const int32_t rule = kind >= 0 && kind < static_cast<int32_t>(std::size(kTransitionRules)) ? kind : 0;
  const TransitionRule& r = kTransitionRules[rule];
  bool other = false;
  if (kind == kKindFall) other = m_game && !m_game->m_player.IsMale();
  if (kind == kKindStairDown || kind == kKindStairUp) other = m_game && !m_game->m_player.m_equipment[kFootSlot];
  const char* sound = other ? r.otherSound : r.sound;
  if (sound && m_game) m_game->m_soundCatalogue.PlaySound(sound, kSoundVolume);
  m_transitionSteps = r.ticks;
  if (kind == kKindTeleport && m_view) {
    // The amounts for one fade. A far distance of 6720 gives 4032 for the near distance and (6720
    // - 672) / 10 = 604 for the far one, so nine fades bring the far distance down to 1284.
    const int32_t far = m_view->farDistance;
    const uint16_t fog = m_view->fogColour;
    m_fadeSteps[0] = far * 6 / 10;
    m_fadeSteps[1] = (far - 672) / 10;
    // The fog colour packs 5 bits of red, 6 of green and 5 of blue; the factors 8 and 4 bring them
    // near a scale of 0 to 255. A red of 10 counts as 80, so its step is (255 - 80) / 10 = 17.
    m_fadeSteps[2] = (255 - 8 * ((fog >> 11) & 0x1F)) / 10;
    m_fadeSteps[3] = (255 - 4 * ((fog >> 5) & 0x3F)) / 11;
    m_fadeSteps[4] = (255 - 8 * (fog & 0x1F)) / 10;
  }
}

// The empty name passed on clears m_transitionTarget, which is how StepTransition knows to use the
// position stored here.
void CGameView::BeginTransitionToPosition(CWorld* world, CMap* map, int32_t x, int32_t y, int32_t direction,
                                          int32_t kind) {
  m_transitionWorld = world;
  m_transitionMap = map;
  m_transitionX = x;
  m_transitionY = y;
  m_transitionDirection = direction;
  BeginTransition("", kind);
}

// The fog is changed before Draw uses it, and StepTransition comes last so that its white or black
// fill covers the drawn scene.
void CGameView::StepFade() {
  FadeTowardWhite();
  Draw();
  StepTransition();
}

void CGameView::FadeTowardWhite() {
  // Nine of a teleport's ten ticks fade; on the tick that finds 1, StepTransition paints the scene
  // white instead.
  if (m_transitionKind == kKindTeleport && m_transitionSteps > 1 && m_view) {
    const uint16_t fog = m_view->fogColour;
    // With a red of 10 and a step of 17 this is 97, which packs to 12 and reads back as 96 on the
    // next tick. Clamp255 keeps a channel from spilling into its neighbour's bits.
    const int32_t red = Clamp255(8 * ((fog >> 11) & 0x1F) + m_fadeSteps[2]);
    const int32_t green = Clamp255(4 * ((fog >> 5) & 0x3F) + m_fadeSteps[3]);
    const int32_t blue = Clamp255(8 * (fog & 0x1F) + m_fadeSteps[4]);
    m_view->fogColour = static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    // The near distance stops at 0: nine steps of six tenths of the far one would pass it.
    m_view->fogStart = std::max(0, m_view->fogStart - m_fadeSteps[0]);
    m_view->farDistance -= m_fadeSteps[1];
  }
}

void CGameView::StepTransition() {
  constexpr uint16_t kWhite = 0xFFFF;
  constexpr uint16_t kBlack = 0x0000;
  if (m_display) {
    // A teleport turns white on its last tick alone, while holes, falls, ladders and stairs are
    // painted black on every tick.
    if (m_transitionKind == kKindTeleport && m_transitionSteps == 1) {
      m_display->FillRect(m_sceneX, m_sceneY, m_sceneWidth, m_sceneHeight, kWhite);
    } else if (m_transitionKind >= kKindHole && m_transitionKind <= kKindStairUp) {
      m_display->FillRect(m_sceneX, m_sceneY, m_sceneWidth, m_sceneHeight, kBlack);
    }
  }
  // Tests the count as it was before the decrement, so 1 ends the transition and higher counts
  // wait for the next call.
  const int32_t steps = m_transitionSteps--;
  if (steps != 1) return;
  DelayHundredths(1);
  if (m_transitionTarget.IsEmpty()) {
    TeleportToPosition(m_transitionWorld, m_transitionMap, m_transitionX, m_transitionY, m_transitionDirection,
                       kKindNone);
  } else {
    // A copy, so that the name stays valid during the arrival even if m_transitionTarget is
    // assigned again.
    CStr target(m_transitionTarget);
    TeleportToLocation(target.GetText(), kKindNone);
  }
  // Walking resumes after the arrival; a message the arrival raised, such as the one from
  // EndParalysis, waits in the queue.
  m_mode = kModeWalking;
}

// ---- Jail ----

void CGameView::ClearJail() {
  m_jailed = 0;
  m_jailStart = 0;
}

// Without a name the search starts from the current map's own. If that base has no entry object
// and the player is on the surface, the neighbouring maps are tried in the order of
// m_neighbourCopies and the first with an entry is taken. If none is found, the player isn't
// jailed.
void CGameView::SendToJail(const char* jailName) {
  if (!m_game || !m_currentMap) return;
  CWorld* world = m_game->m_currentWorld;
  if (!world) return;
  const bool named = jailName && jailName[0];
  CStr base(named ? jailName : m_currentMap->GetName());
  CStr entry(base);
  entry.Append("_jailentry");
  CMap* found = nullptr;
  if (!world->FindObjectInstance(entry.GetText(), &found)) {
    bool moved = false;
    if (m_surface) {
      for (const NeighbourCopy& copy : m_neighbourCopies) {
        CMap* neighbour = world->FindNeighbourMap(copy.dx, copy.dy);
        if (!neighbour) continue;
        CStr candidate(neighbour->GetName());
        candidate.Append("_jailentry");
        CMap* at = nullptr;
        if (!world->FindObjectInstance(candidate.GetText(), &at)) continue;
        base.Assign(neighbour->GetName());
        entry.AssignStr(candidate);
        CStr message;
        message.Format("You're being transported to the prison of %s.", neighbour->m_title ? neighbour->m_title : "");
        AppendMessage(message.GetText(), 0);
        moved = true;
        break;
      }
    }
    if (!moved) {
      AppendMessage("There's no prison nearby - you're free - at least for a while.", 1);
      return;
    }
  }
  // By now base names the map whose entry was found. ReleaseFromJail adds exit to this, so a base
  // of town gives town_jail here and town_jailexit there.
  m_jailMap.AssignStr(base);
  m_jailMap.Append("_jail");
  if (named) {
    const CMap* map = m_game->m_worldManager.FindMap(jailName);
    CStr message;
    if (map) {
      message.Format("You're being transported to the prison of %s.", map->m_title ? map->m_title : "");
    } else {
      message.Assign("You're being transported to a prison.");
    }
    AppendMessage(message.GetText(), 0);
  }
  m_jailed = 1;
  m_jailStart = m_clock;
  // Started directly and not queued, so the fall begins at once while the messages above wait.
  BeginTransition(entry.GetText(), kKindFall);
}

// Lowers up to losses values by 1 and adds their names to the text. values is counted from 1, so
// the array needs count + 1 entries, and losses must not exceed 3, the size of lowered.
void CGameView::LowerForRelease(uint16_t* values, int32_t count, int32_t losses, CStr* names, bool skills) {
  int32_t first = 0;
  int32_t lowered[3] = {};
  int32_t n = 0;
  for (int32_t loss = 0; loss < losses; ++loss) {
    // Drawn again while the value is 0 or it is the first one: with nothing else
    // eligible the loss is skipped instead of drawing for ever.
    bool eligible = false;
    for (int32_t i = 1; i <= count; ++i) eligible = eligible || (values[i] != 0 && i != first);
    if (!eligible) continue;
    int32_t index = 0;
    do {
      index = m_game->m_random->Next(count) + 1;
    } while (values[index] == 0 || index == first);
    // Just the first value drawn is barred from later draws: with three losses, the second and
    // third may hit the same value, which is then named twice.
    if (first == 0) first = index;
    --values[index];
    lowered[n++] = index;
  }
  for (int32_t i = 0; i < n; ++i) {
    const char* name = skills ? m_game->m_skillTable.GetName(lowered[i]) : m_game->m_attributeTable.GetName(lowered[i]);
    if (!name) name = "";
    if (skills) {
      // Three skills read as A skill, B skill, and C skill. A single one also gets the and,
      // because ReleaseFromJail has put the attributes before it.
      names->AppendFormat(i == n - 1 ? "and %s skill " : "%s skill, ", name);
    } else {
      names->AppendFormat(n == 1 ? "%s " : "%s,", name);
    }
  }
}

void CGameView::ReleaseFromJail() {
  ++m_releaseFromJailCalls;
  if (!m_game) return;
  m_jailed = 0;
  m_jailStart = 0;
  // m_jailMap was set by SendToJail. The teleport has no kind and so moves at once, which means
  // the script run at the end gets the map and cell of the exit.
  CStr exit(m_jailMap);
  exit.Append("exit");
  TeleportToLocation(exit.GetText(), kKindNone);
  Draw();
  CPlayer& player = m_game->m_player;
  // One day for ten points of crime, but at least one, read before ClearCrime. A crime of 150
  // gives 15 days, 360 hours and up to two losses each among attributes and skills; a crime of 5
  // gives one day and one loss each.
  const int32_t days = std::max<int32_t>(1, static_cast<int32_t>(player.m_crime / 10));
  PassHours(days * 24);
  const int32_t losses = days < 10 ? 1 : (days < 20 ? 2 : 3);
  CStr message("You have served your sentence. Your ");
  LowerForRelease(player.m_attributes, kAttributeLosses, losses, &message, false);
  LowerForRelease(player.m_skills, kSkillLosses, losses, &message, true);
  message.Append("have been decreased.");
  QueueMessage(message.GetText(), CMessageBox::kOk, nullptr);
  player.ClearCrime(1);
  CScriptRunner* runner = m_game->m_scriptRunner;
  if (runner) {
    runner->SetEventContext(kScriptEventUse, &player, m_currentMap, nullptr, nullptr, m_cellX, m_cellY, -1, 1,
                            kOutputGameView);
    runner->RunEventObjectScript();
  }
}

// ---- Scenes and ship travel ----

void CGameView::PlayScene(const char* name) {
  if (!m_game || !name) return;
  CBook* book = m_game->m_bookCatalogue.FindBook(name);
  if (!book) return;
  // The book is handed over through the m_open members, so they are filled before SwitchScreen.
  m_openValue1 = 1;
  m_openObject1 = book;
  m_openValue2 = 0;
  m_openObject2 = nullptr;
  SetKeepOnStack(1);
  m_game->SwitchScreen(kStoryScreen);
}

void CGameView::OpenShipTravel(const char* name, const char* text) {
  m_mode = kModeShipTravel;
  m_shipTravelDialog.Open(text, name);
  // This dialog is a member of the view, not a heap object like the message and choice boxes, so
  // it must not be deleted through m_subDialog.
  m_subDialog = &m_shipTravelDialog;
  // The hour passes first, so the sky is updated for the new time.
  PassHours(1);
  UpdateSky(0);
}

// ---- The travel question's answers ----

// Yes: with a transition the travel goes first in the queue, else the player moves at once.
void CGameView::TravelAnswered() {
  ++m_inputCalls.travelAnswered;
  // Relies on the target and kind that AskTravelQuestion stored; a transition begun in between
  // would have replaced both.
  if (m_transitionKind) {
    PushTransition(m_transitionTarget.GetText(), m_transitionKind);
  } else {
    TeleportToLocation(m_transitionTarget.GetText(), 0);
  }
}

void CGameView::TravelRefused() {
  ++m_inputCalls.travelRefused;
  if (m_travelStepBack) StepBack();
}
