/*
 * Records script commands and answers them from a map keyed by command id. ExecuteCommand stores
 * the call, runs the test's hook, and then looks up the answer.
 */
#include "support/RecordingScriptHost.h"

#include "game/ScriptCommands.h"
#include "game/ScriptValue.h"

std::string CRecordingScriptHost::Call::Describe() const {
  // Ids count from kFirstScriptCommand; one outside the table is shown as its number.
  int32_t index = id - kFirstScriptCommand;
  std::string name = index >= 0 && index < kScriptCommandCount ? kScriptCommands[index].name : std::to_string(id);
  return object + "." + name + "(" + arguments[0] + "|" + arguments[1] + "|" + arguments[2] + ")";
}

int32_t CRecordingScriptHost::ExecuteCommand(const char* objectName, int32_t id, const CScriptValue& argument1,
                                             const CScriptValue& argument2, const CScriptValue& argument3,
                                             CScriptValue** result) {
  Call call;
  call.object = objectName ? objectName : "";
  call.id = id;
  const CScriptValue* arguments[3] = {&argument1, &argument2, &argument3};
  for (int32_t i = 0; i < 3; ++i) {
    // A null text is stored as empty; isString keeps the argument's kind, which the text alone
    // does not show.
    call.arguments[i] = arguments[i]->GetText() ? arguments[i]->GetText() : "";
    call.isString[i] = arguments[i]->IsString();
  }
  // Stored before the hook runs, so commands issued by a nested script come after this one in the
  // list. The hook gets the local copy, which stays valid when nested calls make the vector grow.
  calls.push_back(call);
  if (during) during(call);
  auto found = answers.find(id);
  // An id with no answer returns code 0 and leaves *result untouched. The lookup follows the hook,
  // so the hook can still set the answer to this very call.
  if (found == answers.end()) return 0;
  const Answer& answer = found->second;
  if (answer.hasValue) {
    *result = answer.isString ? CScriptValue::ConstructString(answer.text.c_str())
                              : CScriptValue::ConstructInt(answer.number);
  }
  return answer.code;
}

void CRecordingScriptHost::AnswerInt(int32_t id, int32_t number) {
  Answer& answer = answers[id];
  answer.hasValue = true;
  answer.isString = false;
  answer.number = number;
}

void CRecordingScriptHost::AnswerString(int32_t id, const std::string& text) {
  Answer& answer = answers[id];
  answer.hasValue = true;
  answer.isString = true;
  answer.text = text;
}

// Changes the code alone, so it combines in either order with AnswerInt or AnswerString, which
// leave the code as it is.
void CRecordingScriptHost::AnswerCode(int32_t id, int32_t code) { answers[id].code = code; }

std::vector<std::string> CRecordingScriptHost::Described() const {
  std::vector<std::string> described;
  for (const Call& call : calls) described.push_back(call.Describe());
  return described;
}
