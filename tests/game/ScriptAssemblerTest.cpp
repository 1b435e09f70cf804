#include "tools/ScriptAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ScriptCommands.h"
#include "game/ScriptInterpreter.h"
#include "support/RecordingScriptHost.h"
#include "support/TestGame.h"

namespace {

std::string Assembled(const std::string& source) {
  std::vector<uint8_t> blob = AssembleScript(source);
  return ToHex(blob.data(), blob.size());
}

std::string Hex(const char* hex) {
  std::vector<uint8_t> bytes = HexBytes(hex);
  return ToHex(bytes.data(), bytes.size());
}

// Blobs written by hand from the format's tables: header word, string-table offset,
// tokens from offset 4 with payloads aligned from the blob start, the end byte, the
// string table at an even offset.
struct HandBlob {
  const char* source;
  const char* hex;
};
const HandBlob kHandBlobs[] = {
    {"x = 2;",
     "0000 1400"                // unread word, table at 20
     "0D 00 0000 0100"          // line marker at 4, payload at 6: line 1
     "08 00 0000"               // variable at 10, index at 12: "x"
     "51"                       // =
     "1E 02"                    // 8-bit literal 2
     "03"                       // ;
     "00 00"                    // end, padding to 20
     "0100 7800"},              // one string: "x"
    {"if (a) b = 1;\nelse b = 300;",
     "0000 2800"
     "0D 00 0000 0100"          // line 1
     "5F 3C"                    // if (
     "08 00 0000"               // a, index at 14
     "3D"                       // )
     "08 0100"                  // b at 17, index at 18
     "51 1E 01 03"              // = 1 ;
     "0D 00 0000 0200"          // line marker at 24, payload at 26: line 2
     "60"                       // else
     "08 0100"                  // b at 31, index at 32
     "51"                       // =
     "1F 2C01"                  // 16-bit literal 300 at 35, value at 36
     "03 00"                    // ;, end at 39
     "0200 6100 6200"},         // table at 40: "a", "b"
    {"chest.receiveitem(\"visg_key\", 70000);",
     "0000 2000"
     "0D 00 0000 0100"
     "0A 00 0000"               // object name "chest", index at 12
     "06"                       // member separator
     "8B"                       // command 139 receiveitem
     "3C"                       // (
     "21 0100"                  // string literal at 17, index at 18: "visg_key"
     "0B"                       // ,
     "20 0000 70110100"         // 32-bit literal at 21, value at 24: 70000
     "3D 03"                    // ) ;
     "00 00"                    // end at 30, padding to 32
     "0200 636865737400 766973675F6B657900"},
};

TEST(ScriptAssembler, WritesTheStoredFormat) {
  for (const HandBlob& blob : kHandBlobs) EXPECT_EQ(Assembled(blob.source), Hex(blob.hex)) << blob.source;
}

// The hand-written bytes run as their texts say, so the interpreter reads what the
// assembler writes.
TEST(ScriptAssembler, HandWrittenBlobsRun) {
  CTestGame game;
  CScriptInterpreter interpreter;
  CRecordingScriptHost host;
  interpreter.Init(game.Get());
  interpreter.SetHost(&host);
  std::vector<std::vector<uint8_t>> blobs;
  for (const HandBlob& hand : kHandBlobs) blobs.push_back(HexBytes(hand.hex));

  interpreter.LoadScript(blobs[0].data(), static_cast<uint16_t>(blobs[0].size()));
  EXPECT_EQ(interpreter.Run(), 0);
  EXPECT_STREQ(interpreter.FindVariable("x")->value.GetText(), "2");

  interpreter.LoadScript(blobs[1].data(), static_cast<uint16_t>(blobs[1].size()));
  EXPECT_EQ(interpreter.Run(), 0);
  EXPECT_STREQ(interpreter.FindVariable("b")->value.GetText(), "300");

  interpreter.LoadScript(blobs[2].data(), static_cast<uint16_t>(blobs[2].size()));
  EXPECT_EQ(interpreter.Run(), 0);
  EXPECT_EQ(host.Described(), std::vector<std::string>{"chest.receiveitem(visg_key|70000|)"});
}

TEST(ScriptAssembler, LiteralsNamesAndRawBytes) {
  struct Case {
    const char* source;
    const char* hex;
  };
  const Case cases[] = {
      // Narrowest codes and the chosen ones, cut to their width.
      {"127 128 32767 32768", "0000 1E00 0D00 0000 0100 1E7F 1F00 8000 1F00 FF7F 2000 0000 0080 0000 0000 0000"},
      {"255:30 5:32 0x10", "0000 1800 0D00 0000 0100 1EFF 2000 0000 0500 0000 1E10 0000 0000"},
      // An object name in quotes; a text keeps "\g" and takes \" and \\; a name that
      // repeats shares its string.
      {"'a b' \"q\\\"\\\\\\g\" x x",
       "0000 1C00 0D00 0000 0100 0A00 0000 2100 0100 0800 0200 0800 0200 0000"
       "0300 61206200 71225C5C6700 7800"},
      // Raw bytes go as they are; comments write nothing; an empty line still has its marker.
      {"\\x0C\\xFF // no more\n\n;", "0000 1A00 0D00 0000 0100 0CFF 0D00 0000 0200 0D00 0000 0300 0300 0000"},
      // Keywords, the longest operator, punctuation.
      {"return<=<,.{}", "0000 1200 0D00 0000 0100 614A 4B0B 0632 3300 0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Assembled(c.source), Hex(c.hex)) << c.source;
}

TEST(ScriptAssembler, ReportsWhatItCannotWrite) {
  const char* broken[] = {"x = \"open", "x = 'open", "x = 5:33", "x = 4294967296", "x = 12ab", "x = @",
                          "\\x0", "\\y00"};
  for (const char* source : broken) {
    std::vector<uint8_t> blob = {1};
    std::string error;
    EXPECT_FALSE(AssembleScript(source, &blob, &error)) << source;
    EXPECT_TRUE(blob.empty());
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
  }
  std::string tooLong;
  for (int i = 0; i < 70000; ++i) tooLong += ";";
  EXPECT_FALSE(AssembleScript(tooLong, nullptr, nullptr));
}

}  // namespace
