/*
 * Holds the context of the game event being handled and carries out the commands its script calls.
 * A context setter has to come first, because the object's script, the default reaction and the
 * target "(this)" all read the object, position and map it stored. The interpreter hands each
 * command to this class as its host; the target is looked up and the call passed to a map object,
 * a monster type, the player or the built-in commands. Contexts nest through a chain of saved
 * events, since a command may fire another event. Changed cells collect in a refresh queue.
 */
#include "game/ScriptRunner.h"

#include "core/Text.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/NpcList.h"
#include "world/World.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/ScriptCommands.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptValue.h"

namespace {

// The map-object kinds dispatch treats apart.
constexpr uint8_t kWallKind = 5;
constexpr uint8_t kNpcKind = 12;
// These two commands change how a wall looks from more than one side, so after them dispatch
// refreshes sides 0 to 3 as well as the target's own.
constexpr int32_t kSetVisible = 110;
constexpr int32_t kSetHidden = 111;
// Surface maps are shown at this offset of the view grid.
constexpr int32_t kSurfaceOffset = 7;

// Target names are compared without regard to case and before the world is searched, so a placed
// object that bears one of these two names cannot be reached by it.
const char kThisName[] = "(this)";
const char kPlayerName[] = "player";
const char kUnknownHead[] = "bres_headunknown";
const char kDefaultMonsterGraphics[] = "bres_cyclops";

}  // namespace

// A position, side or layer of -1 means the event has none. The interpreter and the default map
// object stay null until Init, and the default monster type until a command first needs it.
CScriptRunner::CScriptRunner()
    : m_game(nullptr),
      m_interpreter(nullptr),
      m_eventKind(0),
      m_eventObject(nullptr),
      m_x(-1),
      m_y(-1),
      m_side(-1),
      m_layer(-1),
      m_instance(nullptr),
      m_monster(nullptr),
      m_npc(nullptr),
      m_map(nullptr),
      m_cell(nullptr),
      m_outputMode(kOutputGameView),
      m_defaultMapObject(nullptr),
      m_defaultMonsterType(nullptr),
      m_answer(0),
      m_listCreated(false),
      m_list(nullptr),
      m_damage(0),
      m_spellValue(0),
      m_weaponInstances{nullptr, nullptr},
      m_refreshQueue(kRefreshStep),
      m_talkOutput(nullptr),
      m_storyOutput(nullptr),
      m_savedEvents(nullptr),
      m_eventGeneration(0) {}

CScriptRunner::~CScriptRunner() {
  delete m_list;
  delete m_defaultMapObject;
  delete m_defaultMonsterType;
  m_refreshQueue.FreeStorage();
}

// May be called again: the default map object is made once and kept. The interpreter has to be
// taken from the game before the command table is built, because the commands are registered in
// it.
void CScriptRunner::Init(CGame* game) {
  m_game = game;
  m_interpreter = game ? game->m_scriptInterpreter : nullptr;
  if (m_interpreter) m_interpreter->SetHost(this);
  if (!m_defaultMapObject) {
    m_defaultMapObject = new CMapObject;
    m_defaultMapObject->SetGame(game);
  }
  BuildCommandTable();
}

void CScriptRunner::BuildCommandTable() {
  // A second Init must not register the rows again behind the first ones.
  if (m_interpreter && m_interpreter->GetCommandCount() == 0) RegisterScriptCommands(m_interpreter);
}

// ---- Event context ----

void CScriptRunner::BeginEvent() {
  // The new number is how RestoreEvent notices that a command started an event of its own.
  ++m_eventGeneration;
  m_answer = 0;
  m_listCreated = false;
  // A list that an outer script under way still builds is not this event's to delete;
  // it comes back when the outer call returns.
  bool outerList = false;
  // Compares pointers along the whole chain, not just the innermost entry: two nested events may
  // stand between this one and the script that owns the list.
  for (CSavedEvent* saved = m_savedEvents; saved; saved = saved->outer) outerList = outerList || saved->list == m_list;
  if (!outerList) delete m_list;
  m_list = nullptr;
}

void CScriptRunner::ClearPosition() {
  m_x = m_y = -1;
  m_side = m_layer = -1;
}

// The object's first text serves as the NPC's name. Null comes back for a missing object, game or
// text.
CNpc* CScriptRunner::FindObjectNpc(const CPlacedObject* object) const {
  if (!object || !m_game || !object->m_firstText) return nullptr;
  return m_game->m_npcList.FindNpc(object->m_firstText);
}

void CScriptRunner::SetEventContext(int32_t kind, CPlacedObject* object, CMap* map, CMapCell* cell,
                                    CMapObject* instance, int32_t x, int32_t y, int32_t side, int32_t layer,
                                    int32_t outputMode) {
  // Has to run before the fields are overwritten, as it settles the fate of the previous event's
  // list. All the context setters start this way.
  BeginEvent();
  m_eventKind = kind;
  m_eventObject = object;
  m_map = map;
  m_cell = cell;
  m_instance = instance;
  m_x = x;
  m_y = y;
  m_side = side;
  m_layer = layer;
  m_outputMode = outputMode;
  m_monster = nullptr;
  // Other kinds of map object may carry a first text too, so the NPC lookup is limited to the NPC
  // kind.
  m_npc = instance && instance->m_kind == kNpcKind ? FindObjectNpc(object) : nullptr;
}

// An item event has no placed object, cell or position, so "(this)" resolves to null in its script
// and such a call ends with code 12.
void CScriptRunner::SetItemEventContext(int32_t kind, CMap* map, CNpc* npc, int32_t outputMode) {
  BeginEvent();
  m_eventKind = kind;
  ClearPosition();
  m_eventObject = nullptr;
  m_cell = nullptr;
  m_instance = nullptr;
  m_monster = nullptr;
  m_map = map;
  m_npc = npc;
  m_outputMode = outputMode;
  m_damage = 0;
}

void CScriptRunner::SetMonsterEventContext(int32_t kind, CPlacedObject* object, CMap* map, CMonster* monster,
                                           int32_t outputMode) {
  BeginEvent();
  m_eventKind = kind;
  m_eventObject = object;
  m_map = map;
  m_monster = monster;
  m_outputMode = outputMode;
  m_instance = nullptr;
  m_cell = nullptr;
  ClearPosition();
  if (monster) {
    // The event position is in view grid coordinates, while a monster stores map coordinates. On a
    // small map a monster at 3, 4 therefore gets the event position 10, 11; on other maps the two
    // are equal. The cell lookup below needs the shifted values.
    int32_t offset = map && map->IsSmall() ? kSurfaceOffset : 0;
    m_x = monster->m_x + offset;
    m_y = monster->m_y + offset;
    m_cell = m_game ? ViewServicesOrDefaults(m_game->m_gameView).GetCell(m_x, m_y) : nullptr;
    m_side = -1;
    m_layer = 1;
  }
  m_npc = FindObjectNpc(object);
}

void CScriptRunner::SetNpcEventContext(int32_t kind, CPlacedObject* object, CMap* map, CMonster* monster,
                                       int32_t outputMode, CNpc* npc) {
  // The monster setter looks up an NPC by the object's text, so the caller's NPC must be stored
  // afterwards to win, even when it is null.
  SetMonsterEventContext(kind, object, map, monster, outputMode);
  m_npc = npc;
}

void CScriptRunner::ResetEventContext(int32_t outputMode) { SetItemEventContext(0, nullptr, nullptr, outputMode); }

// The record is linked in by address, so it must stay alive until RestoreEvent unlinks it, and
// records must be restored in the reverse order of saving. The list is shared with the record, not
// duplicated, which is why BeginEvent looks for it in the chain.
void CScriptRunner::SaveEvent(CSavedEvent* saved) {
  saved->eventKind = m_eventKind;
  saved->eventObject = m_eventObject;
  saved->x = m_x;
  saved->y = m_y;
  saved->side = m_side;
  saved->layer = m_layer;
  saved->instance = m_instance;
  saved->monster = m_monster;
  saved->npc = m_npc;
  saved->map = m_map;
  saved->cell = m_cell;
  saved->outputMode = m_outputMode;
  saved->answer = m_answer;
  saved->listCreated = m_listCreated;
  saved->listTitle = m_listTitle;
  saved->listResult = m_listResult;
  saved->list = m_list;
  saved->damage = m_damage;
  saved->spellName = m_spellName;
  saved->spellValue = m_spellValue;
  for (int32_t i = 0; i < 2; ++i) {
    saved->weaponNames[i] = m_weaponNames[i];
    saved->weaponInstances[i] = m_weaponInstances[i];
  }
  saved->generation = m_eventGeneration;
  saved->outer = m_savedEvents;
  m_savedEvents = saved;
}

void CScriptRunner::RestoreEvent(CSavedEvent* saved) {
  m_savedEvents = saved->outer;
  // With an unchanged number no event began during the command, so what the command itself set,
  // such as an answer or a new list, must survive. For example, a record saved at 5 is copied back
  // when the number is now 6, and only unlinked when it is still 5.
  if (saved->generation == m_eventGeneration) return;
  // The call fired an event of its own: its list, if one is left, goes with it.
  if (m_list != saved->list) delete m_list;
  m_eventKind = saved->eventKind;
  m_eventObject = saved->eventObject;
  m_x = saved->x;
  m_y = saved->y;
  m_side = saved->side;
  m_layer = saved->layer;
  m_instance = saved->instance;
  m_monster = saved->monster;
  m_npc = saved->npc;
  m_map = saved->map;
  m_cell = saved->cell;
  m_outputMode = saved->outputMode;
  m_answer = saved->answer;
  m_listCreated = saved->listCreated;
  m_listTitle = saved->listTitle;
  m_listResult = saved->listResult;
  m_list = saved->list;
  m_damage = saved->damage;
  m_spellName = saved->spellName;
  m_spellValue = saved->spellValue;
  for (int32_t i = 0; i < 2; ++i) {
    m_weaponNames[i] = saved->weaponNames[i];
    m_weaponInstances[i] = saved->weaponInstances[i];
  }
}

// The saved events are cleared along with the current one; otherwise a command that drops the
// worlds would get dangling pointers back from RestoreEvent. Event kind, position, answer and list
// hold no world pointers and stay.
void CScriptRunner::ForgetWorlds() {
  for (CSavedEvent* saved = m_savedEvents; saved; saved = saved->outer) {
    saved->eventObject = nullptr;
    saved->instance = nullptr;
    saved->monster = nullptr;
    saved->npc = nullptr;
    saved->map = nullptr;
    saved->cell = nullptr;
    saved->weaponInstances[0] = saved->weaponInstances[1] = nullptr;
  }
  m_eventObject = nullptr;
  m_instance = nullptr;
  m_monster = nullptr;
  m_npc = nullptr;
  m_map = nullptr;
  m_cell = nullptr;
  m_weaponInstances[0] = m_weaponInstances[1] = nullptr;
  // Queued records hold map pointers, so they cannot outlive the worlds either.
  ClearRefreshList();
}

void CScriptRunner::ForgetRemovedMonsters() {
  // Only the pointers are compared: a removed monster is already deleted.
  auto held = [](const CMap* map, const CMonster* monster) {
    // Without a map there is nothing to find the monster in, so it counts as removed.
    return map && map->m_monsters.IndexOf(monster) >= 0;
  };
  if (m_monster && !held(m_map, m_monster)) m_monster = nullptr;
  // Outer events need the same check, because their scripts go on using their monster once the
  // inner calls return.
  for (CSavedEvent* saved = m_savedEvents; saved; saved = saved->outer) {
    if (saved->monster && !held(saved->map, saved->monster)) saved->monster = nullptr;
  }
}

// ---- Hit and spell data ----

void CScriptRunner::SetSpellEvent(const char* name, int32_t value) {
  m_spellName.Assign(name);
  m_spellValue = value;
}

// Both slots are written each time, with an empty name for a missing weapon, type or type name, so
// nothing of an earlier hit lingers.
void CScriptRunner::SetWeaponEvent(const CItemInstance* first, const CItemInstance* second) {
  const CItemInstance* weapons[2] = {first, second};
  for (int32_t i = 0; i < 2; ++i) {
    m_weaponInstances[i] = weapons[i];
    const CItemType* type = weapons[i] ? weapons[i]->m_type : nullptr;
    m_weaponNames[i].Assign(type && type->GetName() ? type->GetName() : "");
  }
}

const CItemInstance* CScriptRunner::GetWeaponInstance(int32_t index) const {
  return index == 0 || index == 1 ? m_weaponInstances[index] : nullptr;
}

// The stored name outlasts its event, so the event kind is checked first: a later hit must not be
// taken for the last spell cast.
bool CScriptRunner::IsSpell(const char* name) const {
  return m_eventKind == kScriptEventSpell && name && CompareText(m_spellName.GetText(), name) == 0;
}

bool CScriptRunner::IsWeapon(const char* name) const {
  if (m_eventKind != kScriptEventHit || !name) return false;
  return CompareText(m_weaponNames[0].GetText(), name) == 0 || CompareText(m_weaponNames[1].GetText(), name) == 0;
}

const char* CScriptRunner::GetSpellName() { return m_spellName.IsEmpty() ? nullptr : m_spellName.GetText(); }

// ---- Dispatch ----

CMap* CScriptRunner::CurrentWorldMap() const {
  return m_game && m_game->m_currentWorld ? m_game->m_currentWorld->m_currentMap : nullptr;
}

CPlacedObject* CScriptRunner::ResolveTarget(const char* name, CMap** map, int32_t* x, int32_t* y, int32_t* side,
                                            int32_t* layer) {
  *map = nullptr;
  *x = *y = 0;
  *side = -1;
  *layer = 1;
  // The outputs are set before this return, so callers may read them even when no target is found:
  // no map, position 0, 0, side -1 and layer 1.
  if (!name || !m_game) return nullptr;
  if (CompareTextNoCase(name, kThisName) == 0) {
    *map = CurrentWorldMap();
    *x = m_x;
    *y = m_y;
    *side = m_side;
    *layer = m_layer;
    // May be null when the event has no object; the caller turns that into code 12.
    return m_eventObject;
  }
  // The player comes back with the default outputs, since player commands take neither map nor
  // position.
  if (CompareTextNoCase(name, kPlayerName) == 0) return &m_game->m_player;
  CWorld* world = m_game->m_currentWorld;
  if (!world) return nullptr;
  CPlacedObject* object = world->FindObjectInstance(name, map);
  if (!object) return nullptr;
  if (object->m_flags & CPlacedObject::kFlagMapObject) {
    ViewServicesOrDefaults(m_game->m_gameView).FindObjectCell(*map, object, x, y, side, layer);
  } else if (object->m_flags & CPlacedObject::kFlagMonster) {
    // When the map holds no monster for this object, the position stays 0, 0 and the object is
    // still returned, so the command can act on its stored data.
    CMonster* monster = *map ? (*map)->FindMonsterOfInstance(object) : nullptr;
    if (monster) {
      int32_t offset = (*map)->IsSmall() ? kSurfaceOffset : 0;
      *x = monster->m_x + offset;
      *y = monster->m_y + offset;
    }
  }
  return object;
}

int32_t CScriptRunner::ExecuteCommand(const char* objectName, int32_t id, const CScriptValue& argument1,
                                      const CScriptValue& argument2, const CScriptValue& argument3,
                                      CScriptValue** result) {
  const CScriptCommandDescriptor* descriptor =
      m_interpreter && id >= kFirstScriptCommand ? m_interpreter->GetCommand(id - kFirstScriptCommand) : nullptr;
  // Only ids with a registered descriptor are commands.
  if (!descriptor || descriptor->id != id) return kScriptNotAnObject;

  // A command may fire an event of its own (a default use that opens a talk) and so
  // replace this script's context; the script gets it back when the command returns.
  CSavedEvent saved;
  // Taken for global commands too, as those can also start an event.
  SaveEvent(&saved);
  int32_t code = 0;
  // Global commands ignore the object name, so they work even when it names nothing.
  if (descriptor->targetFlags & kCommandGlobal) {
    code = ExecuteBuiltinCommand(id, argument1, argument2, argument3, result);
  } else {
    CMap* map;
    int32_t x, y, side, layer;
    CPlacedObject* target = ResolveTarget(objectName, &map, &x, &y, &side, &layer);
    bool isThis = objectName && CompareTextNoCase(objectName, kThisName) == 0;
    if (!target) {
      code = kScriptNotAnObject;
    } else if (target->m_flags & CPlacedObject::kFlagMapObject) {
      code = RunMapObjectCommand(target, map, x, y, side, layer, isThis, id, argument1, argument2, argument3, result);
    } else if (target->m_flags & CPlacedObject::kFlagMonster) {
      code = RunMonsterCommand(target, map, x, y, side, layer, isThis, id, argument1, argument2, argument3, result);
    } else if (target->m_flags & CPlacedObject::kFlagPlayer) {
      code = m_game->m_player.ExecuteCommand(id, argument1, argument2, argument3, result);
    }
  }
  // The order matters: restoring can bring back a pointer to a monster the command deleted, and
  // the check after it clears that pointer.
  RestoreEvent(&saved);
  // A command may have removed the event's own monster.
  ForgetRemovedMonsters();
  return code;
}

int32_t CScriptRunner::RunMapObjectCommand(CPlacedObject* target, CMap* map, int32_t x, int32_t y, int32_t side,
                                           int32_t layer, bool isThis, int32_t id, const CScriptValue& argument1,
                                           const CScriptValue& argument2, const CScriptValue& argument3,
                                           CScriptValue** result) {
  CMapObject* instance;
  if (isThis) {
    instance = m_instance;
    if (!instance) return kScriptNotAnObject;
  } else {
    // An object that has no instance in the view grid is served by the shared default map object,
    // so scripts can change objects that are not on display. "(this)" has no such fallback.
    instance = ViewServicesOrDefaults(m_game->m_gameView).GetGridInstance(map, target);
    if (!instance) instance = m_defaultMapObject;
  }
  if (!instance) return kScriptNotAnObject;
  int32_t changed = 0;
  // Map objects only read the arguments.
  int32_t code = instance->RunCommand(map, target, x, y, id, const_cast<CScriptValue*>(&argument1),
                                      const_cast<CScriptValue*>(&argument2), const_cast<CScriptValue*>(&argument3),
                                      result, &changed);
  if (changed) {
    QueueRefresh(map, x, y, side, layer);
    if (instance->m_kind == kWallKind && (id == kSetVisible || id == kSetHidden)) {
      // The target's own side is already queued and is dropped as a duplicate: with side 2, the
      // queue ends up with 2, 0, 1 and 3.
      for (int32_t s = 0; s < 4; ++s) QueueRefresh(map, x, y, s, layer);
    }
  }
  return code;
}

// Made on first use and kept until the runner is destroyed. It handles commands for placed
// monsters that have no live monster on a map.
CMonsterType* CScriptRunner::GetDefaultMonsterType() {
  if (!m_defaultMonsterType) {
    m_defaultMonsterType = new CMonsterType;
    m_defaultMonsterType->m_game = m_game;
    // Without the graphics set the type keeps its constructor's values.
    m_defaultMonsterType->InitFromGraphics(m_game ? m_game->m_monsterCatalogue.FindGraphics(kDefaultMonsterGraphics)
                                                  : nullptr);
  }
  return m_defaultMonsterType;
}

int32_t CScriptRunner::RunMonsterCommand(CPlacedObject* target, CMap* map, int32_t x, int32_t y, int32_t side,
                                         int32_t layer, bool isThis, int32_t id, const CScriptValue& argument1,
                                         const CScriptValue& argument2, const CScriptValue& argument3,
                                         CScriptValue** result) {
  CMonster* monster;
  CMonsterType* type;
  if (isThis) {
    monster = m_monster;
    if (!monster) return kScriptNotAnObject;
    type = monster->m_type;
  } else {
    monster = map ? map->FindMonsterOfInstance(target) : nullptr;
    // The handler then receives a null monster together with the default type.
    type = monster ? monster->m_type : GetDefaultMonsterType();
  }
  // A monster whose type no loaded world defines has no handler.
  if (!type) return 0;
  int32_t changed = 0;
  int32_t code = type->ExecuteCommand(target, map, monster, x, y, id, argument1, argument2, argument3, result, &changed);
  if (changed) QueueRefresh(map, x, y, side, layer);
  return code;
}

// ---- Refresh queue ----

void CScriptRunner::QueueRefresh(CMap* map, int32_t x, int32_t y, int32_t side, int32_t layer) {
  // A record equal to a queued one is dropped, so a script that changes the same cell many times
  // causes one refresh, at the place of its first change.
  CRefreshRecord record{map, layer, x, y, side};
  for (int32_t i = 0; i < m_refreshQueue.GetCount(); ++i) {
    if (*m_refreshQueue.GetAt(i) == record) return;
  }
  m_refreshQueue.Add(record);
}

void CScriptRunner::ClearRefreshList() { m_refreshQueue.Reset(); }

// ---- Event scripts and defaults ----

void CScriptRunner::RunEventObjectScript() {
  // An object without a second text has no script to run, which is not an error.
  if (!m_game || !m_eventObject || !m_eventObject->m_secondText) return;
  m_game->m_scriptStore.RunScript(m_eventObject->m_secondText);
  // Comes after the script has ended, so the view takes over its cell changes together.
  ViewServicesOrDefaults(m_game->m_gameView).ApplyCellChanges();
}

// Runs the built-in reaction of the event's object instead of a script. It needs the live instance
// or monster from the context and does nothing without it; the shared defaults are not used here.
void CScriptRunner::RunDefaultEvent() {
  if (!m_eventObject) return;
  CMap* map = CurrentWorldMap();
  int32_t changed = 0;
  if (m_eventObject->m_flags & CPlacedObject::kFlagMapObject) {
    if (!m_instance) return;
    m_instance->OnEvent(static_cast<uint32_t>(m_eventKind), map, m_eventObject, m_cell, m_x, m_y, &changed);
  } else if (m_eventObject->m_flags & CPlacedObject::kFlagMonster) {
    if (!m_monster || !m_monster->m_type) return;
    m_monster->m_type->HandleAction(m_eventKind, map, m_monster, m_eventObject, m_cell, m_x, m_y, &changed);
  }
  if (changed) QueueRefresh(map, m_x, m_y, m_side, m_layer);
}

// A map object takes precedence over a monster. The result is null when the monster's graphics are
// not in the catalogue, so callers must allow for that; with neither instance nor monster the
// unknown head is given.
const char* CScriptRunner::GetHeadPictureName() const {
  if (m_instance) return m_instance->m_kind == kNpcKind ? m_instance->GetSlotName(1) : kUnknownHead;
  if (m_monster && m_monster->m_type && m_game) {
    const CMonsterGraphics* graphics = m_game->m_monsterCatalogue.FindGraphics(m_monster->m_type->m_graphicsName);
    return graphics ? graphics->GetHeadPictureName() : nullptr;
  }
  return kUnknownHead;
}
