// The script interpreter on 5,000 statements "x = x + 1;" and on 5,000 calls
// "random(5);" to a host that returns at once, beside a plain switch loop over the same
// token bytes that decodes every token (payloads aligned as stored, variables through
// their string index) and does the same integer work and the same host calls. Goal: the
// interpreter within 10 times the plain loop. Beside them, the script-value operations
// that one "x = x + 1;" takes in any case (two copies of the variable's value pushed, the
// literal, the sum, the assignment), the floor that the value type sets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/ScriptHost.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptValue.h"
#include "support/RatioReporter.h"
#include "support/TestGame.h"
#include "tools/ScriptAssembler.h"

namespace {

constexpr int32_t kStatements = 5000;
// Statements per source line: one line marker each would take the blob past 64 KB.
constexpr int32_t kPerLine = 100;

class CQuietHost : public IScriptHost {
 public:
  int32_t ExecuteCommand(const char*, int32_t id, const CScriptValue& argument1, const CScriptValue&,
                         const CScriptValue&, CScriptValue**) override {
    m_sum += id + argument1.GetInt();
    return 0;
  }
  int64_t m_sum = 0;
};

std::vector<uint8_t> Statements(const char* statement) {
  std::string source;
  for (int32_t i = 0; i < kStatements; ++i) source += std::string(statement) + ((i + 1) % kPerLine ? " " : "\n");
  return AssembleScript(source);
}

const std::vector<uint8_t>& Additions() {
  static const std::vector<uint8_t> blob = Statements("x = x + 1;");
  return blob;
}

const std::vector<uint8_t>& Calls() {
  static const std::vector<uint8_t> blob = Statements("random(5);");
  return blob;
}

void Interpret(benchmark::State& state, const std::vector<uint8_t>& blob) {
  if (blob.empty()) {
    state.SkipWithError("the script does not assemble");
    return;
  }
  CTestGame game;
  CScriptInterpreter interpreter;
  interpreter.Init(game.Get());
  CQuietHost host;
  interpreter.SetHost(&host);
  for (auto _ : state) {
    // A new variable is the empty string, to which "+" would append.
    interpreter.FindVariable("x")->value.SetInt(0);
    interpreter.LoadScript(blob.data(), static_cast<uint16_t>(blob.size()));
    if (interpreter.Run() != 0) {
      state.SkipWithError("the script fails");
      return;
    }
  }
  benchmark::DoNotOptimize(host.m_sum);
}

uint32_t Word(const uint8_t* blob, uint32_t at) { return blob[at] | blob[at + 1] << 8; }

// The plain loop: token by token, with the statement's values on a small stack and its
// operators noted, applied at the ";".
void PlainLoop(benchmark::State& state, const std::vector<uint8_t>& blob) {
  if (blob.empty()) {
    state.SkipWithError("the script does not assemble");
    return;
  }
  const uint8_t* bytes = blob.data();
  std::vector<int32_t> variables(Word(bytes, Word(bytes, 2)), 0);
  CQuietHost host;
  CScriptValue arguments[3];
  arguments[1].SetString("");
  arguments[2].SetString("");
  for (auto _ : state) {
    uint32_t at = 4;
    int32_t line = 0;
    int32_t values[4];
    int32_t count = 0;
    int32_t* target = nullptr;
    int32_t command = 0;
    bool adding = false;
    for (bool more = true; more;) {
      uint8_t code = bytes[at++];
      switch (code) {
        case kTokenEnd:
          more = false;
          break;
        case kTokenLine:
          at = (at + 1) & ~1u;
          line = static_cast<int16_t>(Word(bytes, at + 2));
          at += 4;
          break;
        case kTokenVariable: {
          at = (at + 1) & ~1u;
          int32_t* variable = &variables[static_cast<int16_t>(Word(bytes, at))];
          at += 2;
          if (!target) {
            target = variable;
          } else {
            values[count++] = *variable;
          }
          break;
        }
        case kTokenInt8:
          values[count++] = static_cast<int8_t>(bytes[at++]);
          break;
        case kTokenAdd:
          adding = true;
          break;
        case kTokenSemicolon:
          if (command) {
            CScriptValue* result = nullptr;
            arguments[0].SetInt(values[0]);
            host.ExecuteCommand("(this)", command, arguments[0], arguments[1], arguments[2], &result);
            delete result;
          } else if (target) {
            *target = adding ? values[0] + values[1] : values[0];
          }
          count = 0;
          target = nullptr;
          command = 0;
          adding = false;
          break;
        default:
          if (code >= kTokenFirstCommand) command = code;
          break;
      }
    }
    benchmark::DoNotOptimize(line);
  }
  benchmark::DoNotOptimize(variables.data());
  benchmark::DoNotOptimize(host.m_sum);
}

void ValueOperations(benchmark::State& state) {
  CScriptValue x, pushed, left, one;
  x.SetInt(0);
  for (auto _ : state) {
    for (int32_t i = 0; i < kStatements; ++i) {
      pushed.Copy(x);
      left.Copy(x);
      one.SetInt(1);
      left.Add(one);
      x.Copy(left);
    }
    benchmark::DoNotOptimize(x.GetInt());
  }
}

void InterpretAdditions(benchmark::State& state) { Interpret(state, Additions()); }
void PlainAdditions(benchmark::State& state) { PlainLoop(state, Additions()); }
void InterpretCalls(benchmark::State& state) { Interpret(state, Calls()); }
void PlainCalls(benchmark::State& state) { PlainLoop(state, Calls()); }

// The ratio reporter, which also prints the time of one statement.
class CStatementReporter : public CRatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      double time = run.GetAdjustedRealTime();
      auto known = m_times.find(run.run_name.function_name);
      if (known == m_times.end() || time < known->second) m_times[run.run_name.function_name] = time;
    }
    CRatioReporter::ReportRuns(runs);
  }
  void PrintPerStatement(const char* name, const char* text) const {
    auto found = m_times.find(name);
    if (found != m_times.end()) std::printf("%s: %.1f ns per statement\n", text, found->second * 1e6 / kStatements);
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace

BENCHMARK(InterpretAdditions)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PlainAdditions)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(ValueOperations)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(InterpretCalls)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PlainCalls)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("blobs: %zu and %zu bytes\n", Additions().size(), Calls().size());
  CStatementReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPerStatement("InterpretAdditions", "x = x + 1; interpreted");
  reporter.PrintPerStatement("PlainAdditions", "x = x + 1; plain loop");
  reporter.PrintPerStatement("ValueOperations", "x = x + 1; its value operations alone");
  reporter.PrintPerStatement("InterpretCalls", "random(5); interpreted");
  reporter.PrintPerStatement("PlainCalls", "random(5); plain loop");
  reporter.PrintRatio("InterpretAdditions", "x = x + 1; interpreted", "PlainAdditions", "plain loop", 10.0);
  reporter.PrintRatio("ValueOperations", "x = x + 1; value operations", "PlainAdditions", "plain loop", 10.0);
  reporter.PrintRatio("InterpretCalls", "random(5); interpreted", "PlainCalls", "plain loop", 10.0);
  benchmark::Shutdown();
  return 0;
}
