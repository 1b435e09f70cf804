#pragma once

#include <cstdint>

#include "core/NamedObject.h"

class CByteStream;
class CPdbDatabase;
class CPdbWriter;
class CScriptValue;
class CWorld;

// A global script variable. Worlds declare the names; values live in memory and in
// saved games only.
class CVariable : public CNamedObject {
 public:
  // The integer 0.
  CVariable();
  ~CVariable() override;

  CScriptValue* GetValue() const { return m_value; }

 private:
  // Owned; held by pointer because script values belong to a later folder.
  CScriptValue* m_value;
};

// The global variables of every loaded world; found with FindByName.
class CVariableList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 16;
  static constexpr uint8_t kVariableTag = 17;

  CVariable* GetVariable(int32_t index) const { return static_cast<CVariable*>(GetAt(index)); }
  CVariable* FindVariable(const char* name) const { return static_cast<CVariable*>(FindByName(name)); }
  // Appends the variables the record at the counter declares, each the integer 0;
  // counter + 1. False when the record is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The names of the world's own variables as one record at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);

  // Every variable's name and value, at the stream's cursor (a saved game's record).
  bool SaveState(CByteStream* stream, int32_t version);
  // Values by name from what SaveState wrote; names no variable has are skipped and
  // variables the record does not mention keep their values. A malformed record
  // changes nothing and gives false.
  bool LoadState(CByteStream* stream, int32_t version);
};
