#include "game/ScriptInterpreter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Memory.h"
#include "game/Game.h"
#include "game/ScriptCommands.h"
#include "platform/Registry.h"
#include "support/FakeGameView.h"
#include "support/FuzzSeeds.h"
#include "support/RecordingScriptHost.h"
#include "support/TestGame.h"
#include "tools/ScriptAssembler.h"

namespace {

constexpr int32_t kTalk = 189;  // talknpc
constexpr int32_t kRandom = 188;
constexpr int32_t kGetGold = 149;
constexpr int32_t kIsDead = 126;

// Keeps the blob as a seed of the interpreter's fuzz target, named after its bytes.
void KeepSeed(const std::vector<uint8_t>& blob) {
  uint32_t hash = 2166136261u;
  for (uint8_t byte : blob) hash = (hash ^ byte) * 16777619u;
  char name[16];
  std::snprintf(name, sizeof name, "%08x", hash);
  KeepFuzzSeed("ScriptFuzz", name, blob);
}

class ScriptInterpreterTest : public testing::Test {
 protected:
  ScriptInterpreterTest() {
    m_game->m_gameView = &m_view;
    m_interpreter.Init(m_game.Get());
    m_interpreter.SetHost(&m_host);
    RegisterScriptCommands(&m_interpreter);
    m_host.AnswerInt(kGetGold, 100);
  }
  ~ScriptInterpreterTest() override { m_game->m_gameView = nullptr; }

  const std::vector<uint8_t>& Keep(std::vector<uint8_t> blob) {
    m_blobs.push_back(std::move(blob));
    return m_blobs.back();
  }
  // Blobs of test scripts are the seeds of the interpreter's fuzz target.
  const std::vector<uint8_t>& Assemble(const std::string& source, bool seed = true) {
    std::vector<uint8_t> blob = AssembleScript(source);
    EXPECT_FALSE(blob.empty()) << source;
    if (seed) KeepSeed(blob);
    return Keep(std::move(blob));
  }
  void Load(const std::vector<uint8_t>& blob, size_t length) {
    m_interpreter.LoadScript(blob.data(), static_cast<uint16_t>(length));
  }
  int32_t Run(const std::string& source, bool seed = true) {
    const std::vector<uint8_t>& blob = Assemble(source, seed);
    Load(blob, blob.size());
    return m_interpreter.Run();
  }
  int32_t RunHex(const char* hex) {
    const std::vector<uint8_t>& blob = Keep(HexBytes(hex));
    Load(blob, blob.size());
    return m_interpreter.Run();
  }
  std::string Text(const char* name) { return m_interpreter.FindVariable(name)->value.GetText(); }

  CTestGame m_game;
  CFakeGameView m_view;
  CRecordingScriptHost m_host;
  // Blobs stay where they are while the interpreter reads them.
  std::deque<std::vector<uint8_t>> m_blobs;
  CScriptInterpreter m_interpreter;
};

struct Program {
  const char* name;
  const char* source;
  int32_t result;
  std::vector<std::pair<const char*, const char*>> variables;
  std::vector<std::string> calls;
};

const Program kPrograms[] = {
    {"empty stream", "", 0, {}, {}},
    // No precedence: a "+" or "-" met with more than two values on the stack applies
    // the operator before it first; in parentheses the right operand is all up to ")".
    {"step back", "x = 2 * 3 + 1; y = 10 - 4 - 3;", 0, {{"x", "7"}, {"y", "3"}}, {}},
    {"parenthesised", "x = (2 * 3 + 1); y = (10 - 4 - 3);", 0, {{"x", "8"}, {"y", "9"}}, {}},
    {"arguments", "message(2 * 3 + 1); random(10 - 4 - 3);", 0, {}, {"(this).message(8||)", "(this).random(9||)"}},
    {"increment", "x = 3; x++; y = 3; y--;", 0, {{"x", "4"}, {"y", "2"}}, {}},
    {"increment of a literal", "5++;", 4, {}, {}},
    {"compound", "a = 5; a += 3; b = 10; b -= 4; c = 3; c *= 4; d = 9; d /= 2; e = 9; e %= 4;", 0,
     {{"a", "8"}, {"b", "6"}, {"c", "12"}, {"d", "4"}, {"e", "1"}}, {}},
    {"comparisons and logic",
     "a = 3 < 4; b = \"abc\" == \"ABC\"; c = 1 && 0; d = 0 || 2; e = !0; f = 6 & 3; g = 6 | 3; h = 7 >= 8;", 0,
     {{"a", "1"}, {"b", "1"}, {"c", "0"}, {"d", "1"}, {"e", "1"}, {"f", "2"}, {"g", "7"}, {"h", "0"}}, {}},
    {"strings join", "s = \"a\" + 5; t = 5 + \"3\";", 0, {{"s", "a5"}, {"t", "8"}}, {}},
    {"if else", "if (0) a = 1; else b = 2;", 0, {{"a", ""}, {"b", "2"}}, {}},
    {"if else braced", "if (1) { a = 1; } else { b = 2; }", 0, {{"a", "1"}, {"b", ""}}, {}},
    {"else if runs", "if (0) a = 1; else if (1) b = 2; else c = 3;", 0, {{"a", ""}, {"b", "2"}, {"c", ""}}, {}},
    {"else if skipped", "if (1) a = 1; else if (1) b = 2; else c = 3; d = 4;", 0,
     {{"a", "1"}, {"b", ""}, {"c", ""}, {"d", "4"}}, {}},
    {"else if braced last", "if (0) a = 1; else if (0) { b = 2; } else { c = 3; }", 0,
     {{"a", ""}, {"b", ""}, {"c", "3"}}, {}},
    {"if in a block", "if (1) { if (0) a = 1; else a = 2; b = 3; }", 0, {{"a", "2"}, {"b", "3"}}, {}},
    {"if without parenthesis", "if x;", 5, {}, {}},
    {"command without parenthesis", "random 5;", 5, {}, {}},
    {"else then a name", "else x;", 5, {}, {}},
    {"semicolon in parentheses", "x = (1; 2);", 6, {{"x", ""}}, {}},
    {"unmatched )", "x = 1);", 7, {{"x", ""}}, {}},
    {"stray }", "x = 1; }", 9, {{"x", "1"}}, {}},
    {"else at the start", "else;", 10, {}, {}},
    {"else with a condition", "else (1) x = 1;", 10, {{"x", ""}}, {}},
    {"end inside a statement", "x = 1", 11, {{"x", ""}}, {}},
    {"end after if", "if (1)", 11, {}, {}},
    {"end inside a call", "message(1", 11, {}, {}},
    {"not a method", "door.5;", 13, {}, {}},
    {"joined literals", "x = \"ab\" \"cd\"; y = 5 \"40000\";", 0, {{"x", "abcd"}, {"y", "-25531"}}, {}},
    {"four arguments", "message(\"a\", \"b\", \"c\", \"d\");", 0, {}, {"(this).message(a|b|c)"}},
    {"no arguments", "random();", 0, {}, {"(this).random(||)"}},
    {"object name alone", "x = 'visg_door';", 0, {{"x", "visg_door"}}, {}},
    {"object calls", "visg_door.open(); 'a b'.setstate(2);", 0, {}, {"visg_door.open(||)", "a b.setstate(2||)"}},
    {"command value", "x = getgold() + 1;", 0, {{"x", "101"}}, {"(this).getgold(||)"}},
    {"command without value", "x = random(5);", 19, {{"x", ""}}, {"(this).random(5||)"}},
    {"return", "x = 1; return; x = 2;", 20, {{"x", "1"}}, {}},
    {"return with a condition", "return (1); x = 2;", 20, {{"x", ""}}, {}},
    {"host failure", "isdead(); x = 1;", 12, {{"x", ""}}, {"(this).isdead(||)"}},
    {"operator without operation", "x = 1 \\x5E 2;", 1, {{"x", ""}}, {}},
    {"keywords without statement", "\\x62 (1); \\x63; x = 1;", 0, {{"x", "1"}}, {}},
    {"fillers", "x \\x0C = \\x0C 2;", 0, {{"x", "2"}}, {}},
    {"statement from a separator", ". x;", 11, {}, {}},
    {"statement from a comma", ", x;", 11, {}, {}},
    {"statement from a parenthesis", "(x);", 11, {}, {}},
    {"statement from a brace", "{ x = 1; }", 11, {{"x", ""}}, {}},
    // Operands that are not there are never read.
    {"operator without a left operand", "+ 5;", 19, {}, {}},
    {"operator without operands", "-;", 19, {}, {}},
    {"condition without a value", "if (x = 1) y = 2;", 19, {{"x", "1"}, {"y", ""}}, {}},
};

TEST_F(ScriptInterpreterTest, Programs) {
  m_host.AnswerCode(kIsDead, 12);
  for (const Program& program : kPrograms) {
    CScriptInterpreter interpreter;
    interpreter.Init(m_game.Get());
    interpreter.SetHost(&m_host);
    m_host.calls.clear();
    m_view.messages.clear();
    const std::vector<uint8_t>& blob = Assemble(program.source);
    interpreter.LoadScript(blob.data(), static_cast<uint16_t>(blob.size()));
    EXPECT_EQ(interpreter.Run(), program.result) << program.name;
    for (const auto& [name, text] : program.variables) {
      EXPECT_STREQ(interpreter.FindVariable(name)->value.GetText(), text) << program.name << ": " << name;
    }
    EXPECT_EQ(m_host.Described(), program.calls) << program.name;
    bool failed = program.result != 0 && program.result != 20;
    ASSERT_EQ(m_view.messages.size(), failed ? 1u : 0u) << program.name;
    if (failed) {
      EXPECT_EQ(m_view.messages[0].text, "Script error!");
      EXPECT_EQ(m_view.messages[0].buttons, 1);
      EXPECT_EQ(m_view.messages[0].sound, "");
    }
  }
}

TEST_F(ScriptInterpreterTest, SucceededCountsReturnAsSuccess) {
  struct Case {
    const char* source;
    bool succeeded;
  };
  const Case cases[] = {{"x = 1;", true}, {"return;", true}, {"5;", false}, {"x = 1", false}};
  for (const Case& c : cases) {
    const std::vector<uint8_t>& blob = Assemble(c.source);
    Load(blob, blob.size());
    EXPECT_EQ(m_interpreter.Succeeded(), c.succeeded) << c.source;
  }
}

TEST_F(ScriptInterpreterTest, ErrorRecordAndLines) {
  // At the token: the token's line, kept in 8 bits.
  EXPECT_EQ(Run("\n\n5;"), 4);
  EXPECT_EQ(m_interpreter.GetErrorCode(), 4);
  EXPECT_STREQ(m_interpreter.GetErrorRecordText(), "lvalue required");
  EXPECT_EQ(m_interpreter.GetErrorLine(), 3);
  std::string lines(299, '\n');
  EXPECT_EQ(Run(lines + "5;"), 4);
  EXPECT_EQ(m_interpreter.GetErrorLine(), 300 % 256);
  // At the current line: the whole line number.
  EXPECT_EQ(Run(lines + "x = (1;"), 6);
  EXPECT_EQ(m_interpreter.GetErrorLine(), 300);
  EXPECT_STREQ(m_interpreter.GetErrorRecordText(), "unexpected ;");
  // At line 0: a statement that the stream ends in.
  EXPECT_EQ(Run(lines + "x"), 11);
  EXPECT_EQ(m_interpreter.GetErrorLine(), 0);
  // A success finishes with "no error" at line 0; a host's code leaves the record alone.
  EXPECT_EQ(Run("\nx = 1;"), 0);
  EXPECT_STREQ(m_interpreter.GetErrorRecordText(), "no error");
  EXPECT_EQ(m_interpreter.GetErrorLine(), 0);
  m_host.AnswerCode(kIsDead, 12);
  EXPECT_EQ(Run("isdead();"), 12);
  EXPECT_EQ(m_interpreter.GetErrorCode(), 0);
}

TEST_F(ScriptInterpreterTest, ErrorTexts) {
  EXPECT_STREQ(m_interpreter.GetErrorText(0), "no error");
  EXPECT_STREQ(m_interpreter.GetErrorText(5), "( required");
  EXPECT_STREQ(m_interpreter.GetErrorText(14), "properties aren't supported");
  EXPECT_STREQ(m_interpreter.GetErrorText(24), "Invalid number of arguments.");
  EXPECT_STREQ(m_interpreter.GetErrorText(25), "Unknown error");
  EXPECT_STREQ(m_interpreter.GetErrorText(-1), "Unknown error");
}

TEST_F(ScriptInterpreterTest, VariablesOutliveTheirScript) {
  EXPECT_EQ(Run("x = 5;"), 0);
  EXPECT_EQ(Run("y = x + 1;"), 0);
  EXPECT_EQ(Text("y"), "6");
  CScriptVariable* fresh = m_interpreter.FindVariable("never");
  EXPECT_TRUE(fresh->value.IsString());
  EXPECT_EQ(fresh->value.GetInt(), 0);
  EXPECT_EQ(Text("never"), "");
  // Names are case-sensitive; an empty name has no variable.
  EXPECT_NE(m_interpreter.FindVariable("X"), m_interpreter.FindVariable("x"));
  EXPECT_EQ(m_interpreter.FindVariable(""), nullptr);
  EXPECT_EQ(m_interpreter.FindVariable(nullptr), nullptr);
}

// A value left on the stack by one run (a command's unused result, a variable alone, a
// failed run) no longer changes how the next run counts its operands; within a run it
// still does.
TEST_F(ScriptInterpreterTest, LeftoverValuesStayInTheirRun) {
  m_host.AnswerInt(kRandom, 7);
  const char* leftovers[] = {"random(5);", "x;", "q = 5 + (1;"};
  for (const char* leftover : leftovers) {
    ASSERT_EQ(Run("a = 10; b = 4; d = 3; x = 0;"), 0);
    Run(leftover);
    EXPECT_GT(m_interpreter.GetStackCount(), 0) << leftover;
    EXPECT_EQ(Run("x = a - b - d;"), 0) << leftover;
    EXPECT_EQ(Text("x"), "3") << leftover;
  }
  EXPECT_EQ(Run("x; y = a - b - d;"), 0);
  EXPECT_EQ(Text("y"), "10");
}

// Every cut of a blob finishes with 11 and reads nothing beyond the cut.
TEST_F(ScriptInterpreterTest, TruncatedBlobsFinishWith11) {
  const std::vector<uint8_t>& blob = Assemble(
      "x = 70000 + 300 + 5;\nif (x == 70305) message(\"ok\", 'door', x);\ndoor.open();\n"
      "s = \"a\" \"b\";");
  Load(blob, blob.size());
  ASSERT_EQ(m_interpreter.Run(), 0);
  for (size_t length = 0; length < blob.size(); ++length) {
    // A copy of exactly the cut, so reading past it is caught.
    const std::vector<uint8_t>& cut = Keep(std::vector<uint8_t>(blob.begin(), blob.begin() + length));
    Load(cut, cut.size());
    EXPECT_EQ(m_interpreter.Run(), 11) << length;
  }
}

// The token stream cut at every byte while its string table stays whole (an empty table
// at offset 0): every read of a token and its payload stops at the cut, and the calls
// made are those before it.
TEST_F(ScriptInterpreterTest, TruncatedStreamsFinishWith11) {
  std::vector<uint8_t> blob = AssembleScript(
      "random(5);\nmessage(1, 70000, 2 + 3 * 4);\nif (1) { random(300); } else random(2);\nrandom(255:30);");
  ASSERT_FALSE(blob.empty());
  size_t end = blob[2] | blob[3] << 8;
  while (blob[end - 1] == 0) --end;  // back to the end byte
  blob[2] = blob[3] = 0;
  const std::vector<uint8_t>& whole = Keep(std::move(blob));
  Load(whole, whole.size());
  ASSERT_EQ(m_interpreter.Run(), 0);
  const std::vector<std::string> calls = m_host.Described();
  ASSERT_EQ(calls, (std::vector<std::string>{"(this).random(5||)", "(this).message(1|70000|14)",
                                             "(this).random(300||)", "(this).random(-1||)"}));
  for (size_t length = 0; length <= end; ++length) {
    m_host.calls.clear();
    const std::vector<uint8_t>& cut = Keep(std::vector<uint8_t>(whole.begin(), whole.begin() + length));
    Load(cut, cut.size());
    EXPECT_EQ(m_interpreter.Run(), 11) << length;
    std::vector<std::string> made = m_host.Described();
    ASSERT_LE(made.size(), calls.size()) << length;
    EXPECT_TRUE(std::equal(made.begin(), made.end(), calls.begin())) << length;
  }
}

TEST_F(ScriptInterpreterTest, StringIndexOutsideTheTable) {
  // x = <string index>; with a table of one string, "x".
  struct Case {
    const char* index;
    int32_t result;
  };
  const Case cases[] = {{"0000", 0}, {"0100", 11}, {"0500", 11}, {"FFFF", 11}, {"FF7F", 11}};
  for (const Case& c : cases) {
    std::string hex = std::string("0000 0E00 08 00 0000 51 21") + c.index + "03 00 0100 7800";
    EXPECT_EQ(RunHex(hex.c_str()), c.result) << c.index;
  }
  EXPECT_EQ(Text("x"), "x");
  // A table that claims more strings than it holds, or an unterminated one.
  EXPECT_EQ(RunHex("0000 0800 03 03 00 00 0200 7800"), 11);
  EXPECT_EQ(RunHex("0000 0800 03 03 00 00 0100 78"), 11);
  EXPECT_EQ(RunHex("0000 0800 03 03 00 00"), 11);
  EXPECT_EQ(RunHex("0000 0800 03 03 00 00 0100 7800"), 0);
}

// Codes that collide with class numbers (1, 2, 4, 7, 9, 14) and codes without a meaning
// finish with 11, as a statement and inside an expression.
TEST_F(ScriptInterpreterTest, CodesWithoutAMeaning) {
  std::vector<int32_t> codes = {1, 2, 4, 5, 7, 9, 14};
  for (int32_t code = 15; code <= 29; ++code) codes.push_back(code);
  for (int32_t code = 34; code <= 49; ++code) codes.push_back(code);
  for (int32_t code = 52; code <= 59; ++code) codes.push_back(code);
  for (int32_t code = 62; code <= 69; ++code) codes.push_back(code);
  for (int32_t code : codes) {
    char raw[8];
    std::snprintf(raw, sizeof raw, "\\x%02X", code);
    // Only the first codes make fuzz seeds; the rest would repeat them.
    bool seed = code < 5;
    EXPECT_EQ(Run(std::string(raw) + ";", seed), 11) << code;
    EXPECT_EQ(Run(std::string("x = 1 + ") + raw + ";", seed), 11) << code;
    EXPECT_EQ(Run(std::string("message(") + raw + ");", seed), 11) << code;
  }
  EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(ScriptInterpreterTest, CommandId255IsNoCommand) {
  EXPECT_EQ(Run("\\xFF();"), 12);
  EXPECT_EQ(Run("door.\\xFF();"), 12);
  EXPECT_EQ(Run("x = \\xFF(1);"), 12);
  EXPECT_EQ(m_interpreter.GetErrorCode(), 12);
  EXPECT_TRUE(m_host.calls.empty());
  EXPECT_EQ(Run("\\xFE();"), 0);
  EXPECT_EQ(m_host.Described(), std::vector<std::string>{"(this).movebyship(||)"});
}

TEST_F(ScriptInterpreterTest, NestingIsLimited) {
  struct Case {
    const char* name;
    std::string source;
  };
  auto repeat = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  const Case deep[] = {
      {"parentheses", "x = " + repeat("(", 10000) + "1" + repeat(")", 10000) + ";"},
      {"opening parentheses", "x = " + repeat("(", 60000)},
      {"nested if", repeat("if (1) ", 10000) + "x = 1;"},
      {"nested blocks", repeat("if (1) { ", 8000) + "x = 1;" + repeat("}", 8000)},
      {"not", "x = " + repeat("!", 30000) + "1;"},
      {"operands", "x = 1" + repeat(" * 1", 15000) + ";"},
      {"call arguments", repeat("message(", 10000) + "1" + repeat(")", 10000) + ";"},
  };
  for (const Case& c : deep) {
    std::vector<uint8_t> blob;
    std::string error;
    ASSERT_TRUE(AssembleScript(c.source, &blob, &error)) << c.name << ": " << error;
    const std::vector<uint8_t>& kept = Keep(std::move(blob));
    Load(kept, kept.size());
    EXPECT_EQ(m_interpreter.Run(), 11) << c.name;
  }
  // Real scripts stay far below the limit.
  EXPECT_EQ(Run("x = " + repeat("(", 100) + "7" + repeat(")", 100) + ";"), 0);
  EXPECT_EQ(Text("x"), "7");
  EXPECT_EQ(Run(repeat("if (1) { ", 100) + "y = 2;" + repeat("}", 100)), 0);
  EXPECT_EQ(Text("y"), "2");
}

// A command that runs another script: the outer script goes on from where it was, with
// its own values, as it would alone.
TEST_F(ScriptInterpreterTest, NestedRunsLeaveTheOuterRunAlone) {
  m_host.AnswerInt(kTalk, 4);
  const std::vector<uint8_t>& outer =
      Assemble("a = 10;\nx = a - talknpc(\"visg_npc\") - 3;\nmessage(x, \"after\");");
  Load(outer, outer.size());
  ASSERT_EQ(m_interpreter.Run(), 0);
  EXPECT_EQ(m_host.Described(),
            (std::vector<std::string>{"(this).talknpc(visg_npc||)", "(this).message(3|after|)"}));

  struct Inner {
    const char* source;
    const char* message;
  };
  const Inner inners[] = {{"y = \"inner\"; y; y; message(y);", "(this).message(inner||)"},
                          {"message(\"failing\"); 5;", "(this).message(failing||)"},
                          {"message(\"cut\"); z = (", "(this).message(cut||)"}};
  for (const Inner& inner : inners) {
    const std::vector<uint8_t>& innerBlob = Assemble(inner.source);
    m_host.calls.clear();
    m_host.during = [&](const CRecordingScriptHost::Call& call) {
      if (call.id != kTalk) return;
      m_interpreter.LoadScript(innerBlob.data(), static_cast<uint16_t>(innerBlob.size()));
      m_interpreter.Succeeded();
    };
    Load(outer, outer.size());
    EXPECT_EQ(m_interpreter.Run(), 0) << inner.source;
    EXPECT_EQ(Text("x"), "3") << inner.source;
    EXPECT_EQ(m_host.Described(), (std::vector<std::string>{"(this).talknpc(visg_npc||)", inner.message,
                                                            "(this).message(3|after|)"}))
        << inner.source;
  }
  // A run of the same script again, without loading, inside the call.
  m_host.calls.clear();
  bool again = true;
  m_host.during = [&](const CRecordingScriptHost::Call& call) {
    if (call.id != kTalk || !again) return;
    again = false;
    m_interpreter.Run();
  };
  Load(outer, outer.size());
  EXPECT_EQ(m_interpreter.Run(), 0);
  EXPECT_EQ(m_host.calls.size(), 4u);
  m_host.during = nullptr;
}

// A script whose command runs the same script again and again ends at the nesting limit:
// only the innermost run fails.
TEST_F(ScriptInterpreterTest, RecursiveRunsEndAtTheLimit) {
  const std::vector<uint8_t>& blob = Assemble("talknpc(\"self\"); x = 1;");
  int32_t calls = 0;
  m_host.during = [&](const CRecordingScriptHost::Call&) {
    ++calls;
    m_interpreter.LoadScript(blob.data(), static_cast<uint16_t>(blob.size()));
    m_interpreter.Run();
  };
  Load(blob, blob.size());
  EXPECT_EQ(m_interpreter.Run(), 0);
  EXPECT_GT(calls, 10);
  EXPECT_LE(calls, CScriptInterpreter::kMaxNesting);
  ASSERT_EQ(m_view.messages.size(), 1u);
  EXPECT_EQ(m_interpreter.GetStackCount(), 0);
  m_host.during = nullptr;
}

// Runs inside runs that each keep 16,000 values on the stack: the one that finds the
// stack full finishes with 11, the others go on.
TEST_F(ScriptInterpreterTest, AFullStackEndsTheRun) {
  std::string source = "message(";
  for (int32_t i = 0; i < 16000; ++i) source += "1,";
  source += "talknpc());";
  std::vector<uint8_t> blob;
  ASSERT_TRUE(AssembleScript(source, &blob, nullptr));
  const std::vector<uint8_t>& kept = Keep(std::move(blob));
  m_host.AnswerInt(kTalk, 7);
  std::vector<int32_t> inner;
  m_host.during = [&](const CRecordingScriptHost::Call& call) {
    if (call.id != kTalk || inner.size() >= 6) return;
    Load(kept, kept.size());
    inner.push_back(m_interpreter.Run());
  };
  Load(kept, kept.size());
  EXPECT_EQ(m_interpreter.Run(), 0);
  m_host.during = nullptr;
  // Four runs fit beside each other; the fifth does not.
  EXPECT_EQ(inner, (std::vector<int32_t>{11, 0, 0, 0}));
  EXPECT_EQ(m_host.calls.back().Describe(), "(this).message(1|1|1)");
}

TEST_F(ScriptInterpreterTest, WithoutAHostCommandsFindNoObject) {
  m_interpreter.SetHost(nullptr);
  EXPECT_EQ(Run("x = 1; random(5); x = 2;"), 12);
  EXPECT_EQ(Text("x"), "1");
}

// The game context creates the interpreter at start-up and hands it to the script store,
// which then runs stored scripts; teardown deletes it.
TEST(ScriptInterpreterGame, TheScriptStoreRunsScriptsThroughIt) {
  RegistryClearMemoryStore();
  CGame game;
  game.Init(2);
  ASSERT_NE(game.m_scriptInterpreter, nullptr);
  EXPECT_EQ(game.m_scriptStore.m_interpreter, game.m_scriptInterpreter);
  struct Stored {
    const char* name;
    const char* source;
  };
  const Stored stored[] = {{"visg_ok", "x = 6 * 7;"}, {"visg_bad", "5;"}};
  for (const Stored& s : stored) {
    std::vector<uint8_t> code = AssembleScript(s.source);
    CScript* script = new CScript;
    script->SetName(s.name);
    script->m_code = AllocateBytes(static_cast<uint32_t>(code.size()));
    MemCopy(script->m_code, code.data(), static_cast<uint32_t>(code.size()));
    script->m_codeLength = static_cast<uint16_t>(code.size());
    game.m_scriptStore.m_scripts.Add(script);
  }
  EXPECT_EQ(game.m_scriptStore.RunScript("visg_ok"), 1);
  EXPECT_STREQ(game.m_scriptInterpreter->FindVariable("x")->value.GetText(), "42");
  EXPECT_EQ(game.m_scriptStore.RunScript("visg_bad"), 0);
  game.Shutdown();
  EXPECT_EQ(game.m_scriptInterpreter, nullptr);
  EXPECT_EQ(game.m_scriptStore.m_interpreter, nullptr);
  RegistryClearMemoryStore();
}

}  // namespace
