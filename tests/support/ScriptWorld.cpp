/*
 * Builds a small world for script tests and runs assembled script text through the real
 * interpreter and runner. Build wires the fake view into the game, places objects on two maps,
 * then creates the interpreter and the runner. Run assembles a text into the script store and
 * hands the stored code to RunBlob, which keeps the result code. The requests scripts make end up
 * in the view's records and the recorded screen calls.
 */
#include "support/ScriptWorld.h"

#include "core/Memory.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptRunner.h"
#include "game/ScriptValue.h"
#include "support/FaceWorld.h"
#include "support/MapWorld.h"
#include "tools/ScriptAssembler.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/NpcList.h"
#include "world/VariableList.h"
#include "world/World.h"

void CScriptView::FindObjectCell(CMap* map, CPlacedObject* object, int32_t* x, int32_t* y, int32_t* side,
                                 int32_t* layer) {
  // The base class fills the outputs first, so its answer stands when the map and object are not
  // listed. The loop does not stop at a match, so the last matching entry wins.
  CGameViewServices::FindObjectCell(map, object, x, y, side, layer);
  for (const GridObject& entry : objects) {
    if (entry.map == map && entry.object == object) {
      *x = entry.x;
      *y = entry.y;
      *side = entry.side;
      *layer = entry.layer;
    }
  }
}

CMapObject* CScriptView::GetGridInstance(CMap* map, CPlacedObject* object) {
  // The hook runs before the scan, so entries it adds or removes already count in this lookup.
  if (onGridLookup) onGridLookup();
  for (const GridObject& entry : objects) {
    if (entry.map == map && entry.object == object) return entry.definition;
  }
  return nullptr;
}

int32_t CScriptView::ParseDirection(const char* text) {
  // Null reads as a zero character and takes the default: null, an empty text and "North" give 0,
  // while "east" gives 3.
  switch (text ? text[0] : 0) {
    case 'E':
    case 'e':
      return 3;
    case 'S':
    case 's':
      return 2;
    case 'W':
    case 'w':
      return 1;
    default:
      return 0;
  }
}

void CScriptView::FormatDateTime(CStr* text) { text->Assign(dateTime.c_str()); }

// The unique_ptr takes ownership, so the caller must not delete the list.
void CScriptView::QueueChoiceList(CScriptObjectList* list) { choiceLists.emplace_back(list); }

void CRecordingScreens::AddChoice(const char* id, const char* title) {
  calls.push_back(std::string("AddChoice ") + (id ? id : "") + "," + (title ? title : ""));
}

void CRecordingScreens::Note(const char* call, const char* text) {
  // Null text leaves the bare call name, while an empty text still adds the space.
  calls.push_back(text ? std::string(call) + " " + text : std::string(call));
}

namespace {

CPlacedObject* Place(CMap* map, const char* name, uint8_t id, uint8_t flags, uint8_t x, uint8_t y) {
  CPlacedObject* object = new CPlacedObject;
  object->SetName(name);
  object->m_id = id;
  object->m_flags = object->m_initialFlags = flags;
  object->m_x = x;
  object->m_y = y;
  // A negative result means the list did not take the object, so it is deleted here.
  if (map->m_placedObjects.Add(object) < 0) {
    delete object;
    return nullptr;
  }
  return object;
}

bool AddVariable(CGame* game, const char* name, const char* text, int32_t number) {
  CVariable* variable = new CVariable;
  variable->SetName(name);
  // A non-null text wins and the number is then ignored.
  if (text) {
    variable->GetValue()->SetString(text);
  } else {
    variable->GetValue()->SetInt(number);
  }
  if (game->m_variableList.Add(variable) >= 0) return true;
  delete variable;
  return false;
}

constexpr uint8_t kMapObjectFlags = CPlacedObject::kFlagMapObject | CPlacedObject::kFlagActive;
constexpr uint8_t kMonsterFlags = CPlacedObject::kFlagMonster | CPlacedObject::kFlagActive;

}  // namespace

CScriptWorld::CScriptWorld() { ready = Build(); }

// Members are destroyed in reverse order, so screens and view go before game. The game must let go
// of both here, or it would hold dangling pointers during its own teardown. The runner is tested
// because Build can return before creating it.
CScriptWorld::~CScriptWorld() {
  CGame* g = game.Get();
  g->m_gameView = nullptr;
  if (g->m_scriptRunner) {
    g->m_scriptRunner->SetTalkOutput(nullptr);
    g->m_scriptRunner->SetStoryOutput(nullptr);
  }
}

// An early return gives false and leaves the world partly built, so callers must check IsReady
// before using the pointers.
bool CScriptWorld::Build() {
  CGame* g = game.Get();
  g->m_random->SeedWith(kSeed);
  g->m_gameView = &view;
  StartFaceWorldCatalogues(g);
  StartMapWorldCatalogues(g);
  g->m_npcList.SetGame(g);
  g->m_variableList.SetGame(g);
  world = NewMapWorld(game);
  if (!world) return false;
  large = world->FindMap(kLargeMapName);
  small = world->FindMap(kSmallMapName);
  orc = g->m_monsterCatalogue.FindType("visg_orc");
  lever = AddMapObject(g, 16, "visg_switch");
  wall = g->m_mapObjectCatalogue.FindByName("visg_wall");
  keeperObject = AddMapObject(g, 12, "visg_keeperobj");
  sign = AddMapObject(g, 18, "visg_board");
  if (!large || !small || !orc || !lever || !wall || !keeperObject || !sign) return false;
  world->SetCurrentMap(large);
  view.currentMap = large;

  CPlacedObject* leverObject = Place(large, "visg_lever", 2, kMapObjectFlags, 5, 6);
  CPlacedObject* block = Place(large, "visg_block", 3, kMapObjectFlags, 8, 6);
  CPlacedObject* guardObject = Place(large, "visg_guard", 4, kMonsterFlags, 7, 6);
  CPlacedObject* ghost = Place(large, "visg_ghost", 5, kMonsterFlags, 9, 9);
  CPlacedObject* crate = Place(large, "visg_crate", 6, kMapObjectFlags, 4, 4);
  CPlacedObject* keeper = Place(large, "visg_keeper", 7, kMapObjectFlags, 5, 7);
  // The object's own position (3, 4) differs from its cell (10, 11) in the view's grid below, so a
  // result shows which of the two was read.
  CPlacedObject* board = Place(small, "visg_sign", 1, kMapObjectFlags, 3, 4);
  if (!leverObject || !block || !guardObject || !ghost || !crate || !keeper || !board) return false;
  keeper->m_firstText = DuplicateText("Keeper");
  keeperObject->m_nameSlots.DeleteAll();
  keeperObject->m_nameSlots.Add(DuplicateText("visg_keeperface"));
  keeperObject->m_nameSlots.Add(DuplicateText("visg_keeperhead"));
  guard = large->CreateMonster(orc, 7, 6);
  if (!guard) return false;
  // 4 is the id of visg_guard, placed on the same cell; this binds the orc to that object.
  guard->m_boundInstanceId = 4;
  // The guard, the ghost and the crate are left out, so GetGridInstance returns null for them.
  view.objects = {{large, leverObject, lever, 5, 6, -1, 1},
                  {large, block, wall, 8, 6, -1, 1},
                  {large, keeper, keeperObject, 5, 7, 1, 1},
                  {small, board, sign, 10, 11, -1, 1}};

  CNpc* npc = new CNpc;
  npc->SetName("Keeper");
  if (g->m_npcList.Add(npc) < 0) {
    delete npc;
    return false;
  }
  if (!AddVariable(g, "visg_count", nullptr, 7) || !AddVariable(g, "visg_name", "Ada", 0)) return false;

  g->m_scriptInterpreter = new CScriptInterpreter;
  g->m_scriptInterpreter->Init(g);
  g->m_scriptRunner = new CScriptRunner;
  g->m_scriptRunner->Init(g);
  g->m_runnerServices = g->m_scriptRunner;
  g->m_scriptStore.Init(g);
  // One recorder serves both outputs, so talk and story calls appear in a single list in the order
  // they were made.
  g->m_scriptRunner->SetTalkOutput(&screens);
  g->m_scriptRunner->SetStoryOutput(&screens);
  return true;
}

CScriptRunner* CScriptWorld::Runner() { return game->m_scriptRunner; }

CScriptInterpreter* CScriptWorld::Interpreter() { return game->m_scriptInterpreter; }

bool AddStoreScript(CGame* game, const std::string& name, const std::string& source) {
  std::vector<uint8_t> code = AssembleScript(source);
  // Empty code means the text did not assemble; the upper limit is what the 16-bit m_codeLength
  // can hold.
  if (code.empty() || code.size() > 0xFFFF) return false;
  CScript* script = new CScript;
  script->SetName(name.c_str());
  script->m_code = AllocateBytes(static_cast<uint32_t>(code.size()));
  if (!script->m_code) {
    delete script;
    return false;
  }
  MemCopy(script->m_code, code.data(), static_cast<uint32_t>(code.size()));
  script->m_codeLength = static_cast<uint16_t>(code.size());
  if (game->m_scriptStore.m_scripts.Add(script) >= 0) return true;
  delete script;
  return false;
}

bool CScriptWorld::AddScript(const std::string& name, const std::string& source) {
  return AddStoreScript(game.Get(), name, source);
}

int32_t CScriptWorld::Run(const std::string& source) {
  // The counter gives each run its own name (visg_run1, visg_run2), and it moves on even when the
  // script cannot be added. In that case nothing runs and lastCode keeps its earlier value.
  std::string name = "visg_run" + std::to_string(++scripts);
  if (!AddScript(name, source)) return -1;
  // As the store runs it, keeping the run's code.
  CScript* script = game->m_scriptStore.FindScript(name.c_str());
  int32_t code = RunBlob(script->m_code, script->m_codeLength);
  return code == kScriptOk || code == kScriptReturned ? 1 : 0;
}

int32_t CScriptWorld::RunBlob(const uint8_t* code, uint16_t length) {
  game->m_scriptInterpreter->LoadScript(code, length);
  // Direct calls set this too, so LastCode reports the latest run by either route.
  lastCode = game->m_scriptInterpreter->Run();
  return lastCode;
}

CPlacedObject* CScriptWorld::Object(const char* name) const {
  CMap* map = nullptr;
  return world ? world->FindObjectInstance(name, &map) : nullptr;
}
