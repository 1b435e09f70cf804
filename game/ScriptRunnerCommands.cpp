#include "game/ScriptRunner.h"

// Placeholder until the global commands land: every one does nothing.
int32_t CScriptRunner::ExecuteBuiltinCommand(int32_t id, const CScriptValue& argument1, const CScriptValue& argument2,
                                             const CScriptValue& argument3, CScriptValue** result) {
  (void)id, (void)argument1, (void)argument2, (void)argument3, (void)result;
  return 0;
}
