#pragma once

#include <cstdint>

class CScriptValue;

// What the script interpreter hands every command call to. The script runner implements
// it; tests use a recording host.
class IScriptHost {
 public:
  virtual ~IScriptHost() = default;
  // Runs the command of the id on the named object ("(this)" when the call names none).
  // 0 on success; any other code ends the script. A result value, when the command has
  // one, is a new value in *result that the interpreter takes over.
  virtual int32_t ExecuteCommand(const char* objectName, int32_t id, const CScriptValue& argument1,
                                 const CScriptValue& argument2, const CScriptValue& argument3,
                                 CScriptValue** result) = 0;
};
