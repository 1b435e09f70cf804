/*
 * Moves the global variables between memory and two kinds of record. Read and Write handle a
 * world's declarations, which carry names but no current values, through the shared row-record
 * helpers. SaveState and LoadState handle names together with values, at the stream's cursor.
 * LoadState matches by name against variables already in the list, so the declarations have to be
 * read before a saved state.
 */
#include "world/VariableList.h"

#include <vector>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/ScriptValue.h"
#include "world/RowRecord.h"

namespace {

// The least bytes an entry takes: counts beyond what the record can hold are damage.
constexpr int32_t kMinDeclarationBytes = 2;  // tag, name
constexpr int32_t kMinStateBytes = 3;        // name, value flag, empty text


}  // namespace

CVariable::CVariable() : m_value(new CScriptValue) {}

CVariable::~CVariable() { delete m_value; }

bool CVariableList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  return ReadRowRecord<CVariable>(this, database, counter, stream, kListTag, kMinDeclarationBytes,
                                  [version](CVariable* variable, CByteStream* s) {
                                    s->Tag(kVariableTag);
                                    s->Object(variable);
                                    // Older records hold a value after each name. It is read only
                                    // to bring the cursor to the next row; the variable keeps the
                                    // value its constructor gave it.
                                    if (version < kVersionVariableValuesDropped) {
                                      CScriptValue dropped;
                                      s->ScriptValue(&dropped);
                                    }
                                    return true;
                                  });
}

bool CVariableList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                          int32_t /*version*/) {
  return WriteRowRecord<CVariable>(*this, world, writer, counter, stream, kListTag,
                                   [](CVariable* variable, CByteStream* s) {
                                     s->Tag(kVariableTag);
                                     s->Object(variable);
                                   });
}

bool CVariableList::SaveState(CByteStream* stream, int32_t /*version*/) {
  stream->Tag(kListTag);
  uint16_t n = GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) {
    CVariable* variable = GetVariable(i);
    stream->Object(variable);
    stream->ScriptValue(variable->GetValue());
  }
  return !stream->HasError();
}

bool CVariableList::LoadState(CByteStream* stream, int32_t /*version*/) {
  stream->Tag(kListTag);
  uint16_t n = 0;
  stream->U16(&n);
  // The count comes from the record, so it is checked before the vector is sized: 100 entries need
  // at least 300 bytes.
  if (!stream->CanHold(n, kMinStateBytes)) return false;
  // The whole record is read before any value changes, so damage changes nothing.
  struct Entry {
    CVariable* variable;
    CScriptValue value;
  };
  std::vector<Entry> entries(n);
  for (Entry& entry : entries) {
    char* name = nullptr;
    stream->CharStr(&name);
    stream->ScriptValue(&entry.value);
    // A name without a variable gives null. Its value has been read all the same, which keeps the
    // cursor on the next entry.
    entry.variable = FindVariable(name);
    FreeText(name);
    if (stream->HasError()) return false;
  }
  for (Entry& entry : entries) {
    // If a name occurs twice, both entries point at one variable and the later value stays.
    if (entry.variable) entry.variable->GetValue()->Copy(entry.value);
  }
  return true;
}
