#pragma once

#include <cstdint>

class CScriptInterpreter;

// One command of the script language. Stored scripts call a command by the single byte
// of its id, so the pairing of ids and commands is part of the world format.
struct CScriptCommandRow {
  uint8_t id;
  const char* name;
  uint8_t argumentCount;
  uint8_t targetFlags;
  const char* argumentText;
};

// Target flags: who knows the command. Only the global bit steers dispatch; for the
// others the kind of the target object chooses the handler.
constexpr uint8_t kCommandGlobal = 1;
constexpr uint8_t kCommandMapObjects = 2;
constexpr uint8_t kCommandMonsters = 4;
constexpr uint8_t kCommandPlayer = 8;

constexpr int32_t kFirstScriptCommand = 100;
constexpr int32_t kScriptCommandCount = 155;

// Ids 100 to 254 in order: the row of id n is at n - 100.
extern const CScriptCommandRow kScriptCommands[kScriptCommandCount];

// Registers every row with the interpreter in id order, so the descriptor of id n is at
// index n - 100.
void RegisterScriptCommands(CScriptInterpreter* interpreter);
