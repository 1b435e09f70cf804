#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/ScriptHost.h"

// A script host that records every command call and answers from what a test sets.
class CRecordingScriptHost : public IScriptHost {
 public:
  struct Call {
    std::string object;
    int32_t id;
    std::string arguments[3];
    bool isString[3];
    // "object.name(a|b|c)" with the command's name from the command table.
    std::string Describe() const;
  };
  // The answer to a command id: a result code and, when set, a result value.
  struct Answer {
    int32_t code = 0;
    bool hasValue = false;
    bool isString = false;
    int32_t number = 0;
    std::string text;
  };

  int32_t ExecuteCommand(const char* objectName, int32_t id, const CScriptValue& argument1,
                         const CScriptValue& argument2, const CScriptValue& argument3,
                         CScriptValue** result) override;

  void AnswerInt(int32_t id, int32_t number);
  void AnswerString(int32_t id, const std::string& text);
  void AnswerCode(int32_t id, int32_t code);
  std::vector<std::string> Described() const;

  std::vector<Call> calls;
  std::map<int32_t, Answer> answers;
  // Runs during a call, before the answer (a command that runs another script).
  std::function<void(const Call&)> during;
};
