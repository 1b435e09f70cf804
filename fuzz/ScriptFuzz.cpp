// The script interpreter on arbitrary blobs up to 64 KB: every read stays inside the
// blob, every run ends, the machine stack holds, nothing leaks. The input is the blob;
// the host answers from the input's bytes, read from its end backwards: a result code,
// a result value or a run of the same blob from inside the call. The blob runs twice,
// so the second run meets the variables and the stack the first one left. Then it runs
// with the real script runner as host on the script world, once for each kind of event
// context, so arbitrary calls reach every command handler.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/ScriptCommands.h"
#include "game/ScriptHost.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptValue.h"
#include "game/PlacedObject.h"
#include "world/Map.h"
#include "game/ScriptRunner.h"
#include "support/FuzzContext.h"
#include "support/ScriptWorld.h"

namespace {

// Bounds the work one input can cause through nested runs.
constexpr int32_t kMaxCalls = 2000;
constexpr int32_t kMaxNestedRuns = 8;

class CFuzzHost : public IScriptHost {
 public:
  CFuzzHost(CScriptInterpreter* interpreter, const uint8_t* data, size_t size)
      : m_interpreter(interpreter), m_data(data), m_size(size) {}

  int32_t ExecuteCommand(const char* objectName, int32_t id, const CScriptValue& argument1,
                         const CScriptValue& argument2, const CScriptValue& argument3,
                         CScriptValue** result) override {
    // What a command reads of its call.
    if (!objectName || id < kFirstScriptCommand || id >= kFirstScriptCommand + kScriptCommandCount) std::abort();
    if (!argument1.GetText() || !argument2.GetText() || !argument3.GetText()) std::abort();
    if (++m_calls > kMaxCalls) return 0;
    uint8_t choice = Next();
    switch (choice % 8) {
      case 4:
        *result = CScriptValue::ConstructInt(static_cast<int8_t>(Next()));
        break;
      case 5: {
        char text[4] = {static_cast<char>(Next() | 1), static_cast<char>(Next()), 0, 0};
        *result = CScriptValue::ConstructString(text);
        break;
      }
      case 6:
        return choice & 0x80 ? 12 : static_cast<int32_t>(Next());
      case 7:
        if (m_nestedRuns < kMaxNestedRuns) {
          ++m_nestedRuns;
          m_interpreter->LoadScript(m_data, static_cast<uint16_t>(m_size));
          m_interpreter->Succeeded();
        }
        break;
      default:
        break;
    }
    return 0;
  }

 private:
  uint8_t Next() {
    if (m_size == 0) return 0;
    uint8_t byte = m_data[m_size - 1 - m_read % m_size];
    ++m_read;
    return byte;
  }

  CScriptInterpreter* m_interpreter;
  const uint8_t* m_data;
  size_t m_size;
  size_t m_read = 0;
  int32_t m_calls = 0;
  int32_t m_nestedRuns = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  CTestGame& game = FuzzGame();
  CScriptInterpreter interpreter;
  interpreter.Init(game.Get());
  RegisterScriptCommands(&interpreter);
  CFuzzHost host(&interpreter, data, size);
  interpreter.SetHost(&host);
  for (int32_t run = 0; run < 2; ++run) {
    interpreter.LoadScript(data, static_cast<uint16_t>(size));
    int32_t result = interpreter.Run();
    if (result < 0 || result > 255) std::abort();
  }

  CScriptWorld world;
  if (!world.IsReady()) std::abort();
  CScriptRunner* runner = world.Runner();
  for (int32_t event = 0; event < 3; ++event) {
    if (event == 0) {
      runner->SetEventContext(kScriptEventUse, world.Object("visg_keeper"), world.large, nullptr, world.keeperObject,
                              5, 7, 1, 1, kOutputGameView);
    } else if (event == 1) {
      // A script of an earlier run may have removed the guard's monster.
      CPlacedObject* guard = world.Object("visg_guard");
      runner->SetMonsterEventContext(kScriptEventHit, guard, world.large, world.large->FindMonsterOfInstance(guard),
                                     kOutputTalk);
    } else {
      runner->SetItemEventContext(kScriptEventItemChange, world.small, nullptr, kOutputStory);
    }
    int32_t result = world.RunBlob(data, static_cast<uint16_t>(size));
    if (result < 0 || result > 255) std::abort();
  }
  return 0;
}
