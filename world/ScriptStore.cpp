#include "world/ScriptStore.h"

#include "core/ByteStream.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "world/World.h"

namespace {

// Worlds from this version store the option byte.
constexpr int32_t kFirstVersionWithOption = 52;

// One script record after its tag, in the stream's direction.
void SerializeScript(CScript* script, CByteStream* stream, int32_t version) {
  stream->Object(script);
  if (version >= kFirstVersionWithOption) stream->U8(&script->m_option);
  stream->Blob(&script->m_code, &script->m_codeLength);
}

}  // namespace

CScript::~CScript() { FreeBytes(m_code); }

bool CScriptStore::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  CPdbRecord* record = AttachRecord(stream, database, *counter);
  if (!record) return false;
  *counter += 1;
  stream->Tag(kListTag);
  uint16_t n = 0;
  stream->U16(&n);
  bool ok = !stream->HasError();
  delete record;
  // Each script has a record of its own: no database holds more scripts than records.
  ok = ok && n <= database->GetRecordCount() && m_scripts.GrowToHold(n);
  for (uint16_t i = 0; ok && i < n; ++i) {
    record = AttachRecord(stream, database, *counter);
    if (!record) return false;
    *counter += 1;
    CScript* script = new CScript;
    stream->Tag(kScriptTag);
    SerializeScript(script, stream, version);
    if (stream->HasError()) {
      delete script;
      ok = false;
    } else {
      ok = m_scripts.Push(script);
    }
    delete record;
  }
  return ok;
}

bool CScriptStore::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                         int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kListTag);
  uint16_t n = 0;
  for (int32_t i = 0; i < GetScriptCount(); ++i) {
    if (GetScript(i)->BelongsToWorld(world)) ++n;
  }
  stream->U16(&n);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  for (int32_t i = 0; i < GetScriptCount(); ++i) {
    CScript* script = GetScript(i);
    if (!script->BelongsToWorld(world)) continue;
    stream->Rewind();
    stream->Tag(kScriptTag);
    SerializeScript(script, stream, CWorld::kVersion);
    if (!StoreRecord(stream, writer, *counter)) return false;
    *counter += 1;
  }
  return true;
}

int32_t CScriptStore::RunScript(const char* name) {
  CScript* script = FindScript(name);
  if (!script) return -1;
  if (!script->m_code || script->m_codeLength == 0) return 0;
  // Without an interpreter nothing can run, which counts as a failed run.
  if (!m_interpreter) return 0;
  m_interpreter->LoadScript(script->m_code, script->m_codeLength);
  return m_interpreter->Succeeded() ? 1 : 0;
}
