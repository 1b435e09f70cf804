/*
 * Records what the game hands out during events, through a map object that receives them directly
 * and an interpreter that stands in for the script store's own. Both copy the script runner's
 * values at the moment of the call, so later changes to the runner do not alter a record.
 * Recorders that overlap on one game must end in reverse order, since each puts back the
 * interpreter it found.
 */
#include "support/ViewEventsKit.h"

#include "core/Memory.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/ScriptRunner.h"
#include "world/GameViewServices.h"

CEventProbeObject::CEventProbeObject(CGame* game, uint8_t kind, uint16_t eventMask) {
  SetGame(game);
  m_kind = kind;
  m_eventMask = eventMask;
}

int32_t CEventProbeObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/,
                                   int32_t x, int32_t y, int32_t* changed) {
  const CScriptRunner* runner = m_game ? m_game->m_scriptRunner : nullptr;
  // -9 marks a call made while the game had no script runner.
  calls.push_back({events, inst, x, y, runner ? runner->m_side : -9, runner ? runner->GetDamage() : -9});
  if (changed) *changed = changes;
  return answer;
}

CEventScriptRecorder::CEventScriptRecorder(CGame* g) : game(g), previous(g->m_scriptStore.m_interpreter) {
  g->m_scriptStore.SetInterpreter(this);
  // The script stays in the store when a recorder ends, so a later one on the same game reuses it.
  if (g->m_scriptStore.FindScript(kScript)) return;
  CScript* script = new CScript;
  script->SetName(kScript);
  script->m_code = AllocateBytes(1);
  script->m_code[0] = 0;
  script->m_codeLength = 1;
  g->m_scriptStore.m_scripts.Add(script);
}

CEventScriptRecorder::~CEventScriptRecorder() { game->m_scriptStore.SetInterpreter(previous); }

void CEventScriptRecorder::Script(CPlacedObject* object) {
  FreeText(object->m_secondText);
  object->m_secondText = DuplicateText(kScript);
}

std::vector<int32_t> CEventScriptRecorder::Kinds() const {
  std::vector<int32_t> out;
  for (const Run& run : runs) out.push_back(run.kind);
  return out;
}

int32_t CEventScriptRecorder::LoadScript(const uint8_t* /*code*/, uint16_t /*length*/) { return 0; }

// The run is recorded here, not in LoadScript, and needs a script runner on the game. Without a
// game view playerCast is false.
bool CEventScriptRecorder::Succeeded() {
  const CScriptRunner* r = game->m_scriptRunner;
  runs.push_back({r->m_eventKind, r->m_eventObject, r->m_monster, r->m_instance, r->m_cell, r->m_x, r->m_y, r->m_side,
                  r->m_layer, r->GetDamage(), game->m_gameView && game->m_gameView->IsPlayerCast()});
  return true;
}
