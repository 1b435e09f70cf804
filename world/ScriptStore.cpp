/*
 * Keeps the tokenised scripts of the loaded worlds, stores each in a record of its own and runs
 * one by name. Init must supply an interpreter, or SetInterpreter must, before a script can run.
 * SerializeScript serves both reading and writing, so the two share one layout.
 */
#include "world/ScriptStore.h"

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "world/RowRecord.h"
#include "world/World.h"
#include "game/Game.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptRunner.h"

void CScriptStore::Init(CGame* game) {
  m_game = game;
  // Copied once: an interpreter the game gets later is not seen until Init runs again.
  m_interpreter = game ? game->m_scriptInterpreter : nullptr;
  m_runner = game ? game->m_scriptRunner : nullptr;
}

namespace {

// One script record after its tag, in the stream's direction.
void SerializeScript(CScript* script, CByteStream* stream, int32_t version) {
  stream->Object(script);
  // For older versions nothing is read here, and the script keeps kDefaultOption from its
  // constructor.
  if (version >= kVersionScriptOption) stream->U8(&script->m_option);
  stream->Blob(&script->m_code, &script->m_codeLength);
}

}  // namespace

CScript::~CScript() { FreeBytes(m_code); }

bool CScriptStore::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  return ReadRecordPerRow<CScript>(&m_scripts, database, counter, stream, kListTag,
                                   [version](CScript* script, CByteStream* s) {
                                     s->Tag(kScriptTag);
                                     SerializeScript(script, s, version);
                                     return true;
                                   });
}

bool CScriptStore::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                         int32_t /*version*/) {
  return WriteRecordPerRow<CScript>(m_scripts, world, writer, counter, stream, kListTag,
                                    [](CScript* script, CByteStream* s) {
                                      s->Tag(kScriptTag);
                                      // Writing uses the current version whatever the caller
                                      // passes, so the option byte is included.
                                      SerializeScript(script, s, CWorld::kVersion);
                                    });
}

int32_t CScriptStore::RunScript(const char* name) {
  CScript* script = FindScript(name);
  if (!script) return -1;
  if (!script->m_code || script->m_codeLength == 0) return 0;
  // Without an interpreter nothing can run, which counts as a failed run.
  if (!m_interpreter) return 0;
  // LoadScript only attaches the code and Succeeded runs it, so the script must stay in the store
  // until Succeeded returns.
  m_interpreter->LoadScript(script->m_code, script->m_codeLength);
  return m_interpreter->Succeeded() ? 1 : 0;
}
