#include "game/Player.h"

#include "game/ScriptValue.h"

int32_t CPlayer::ExecuteCommand(int32_t id, const CScriptValue& argument1, const CScriptValue& argument2,
                                const CScriptValue& argument3, CScriptValue** result) {
  // No command addressed to the player has rules yet: every id does nothing.
  (void)id, (void)argument1, (void)argument2, (void)argument3, (void)result;
  return 0;
}
