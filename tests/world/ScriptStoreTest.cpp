/*
 * Checks how the script store saves, loads and runs scripts. The fixture gives a test game's store
 * a recording interpreter and a world whose short name is "visg"; tests fill the store by hand or
 * from records. A save is a list record with the count, then one record for each script of that
 * world, and the counter ends at the first unused id. Reading appends to what the store holds, and
 * a failed read leaves it as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Memory.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/ScriptStore.h"
#include "world/World.h"

namespace {

// Records what the store hands over and answers with a chosen result.
class CRecordingInterpreter : public IScriptInterpreter {
 public:
  int32_t LoadScript(const uint8_t* code, uint16_t length) override {
    m_loaded.push_back(ToHex(code, length));
    return 0;
  }
  // The count goes up with each question for a result, so it stays 0 when a script never reaches
  // the interpreter.
  bool Succeeded() override {
    ++m_runs;
    return m_result;
  }

  std::vector<std::string> m_loaded;
  int32_t m_runs = 0;
  bool m_result = true;
};

class ScriptStoreTest : public testing::Test {
 protected:
  ScriptStoreTest() {
    m_world.SetShortName("visg");
    m_game->m_scriptStore.Init(m_game.Get());
    m_game->m_scriptStore.SetInterpreter(&m_interpreter);
  }

  CScript* AddScript(const char* name, uint8_t option, const std::vector<uint8_t>& code) {
    CScript* script = new CScript;
    script->SetName(name);
    script->m_option = option;
    if (!code.empty()) {
      script->m_code = AllocateBytes(static_cast<uint32_t>(code.size()));
      MemCopy(script->m_code, code.data(), static_cast<uint32_t>(code.size()));
      script->m_codeLength = static_cast<uint16_t>(code.size());
    }
    m_game->m_scriptStore.m_scripts.Add(script);
    return script;
  }

  // Writes the store as a world save does; the counter is where it stopped.
  std::string Written(uint32_t* counter, std::string* expected, const std::vector<PdbImageRecord>& records) {
    std::vector<uint8_t> buffer(1024);
    CByteStream stream(m_game.Get());
    stream.AttachForWrite(buffer.data(), 1024);
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader("scripts", "Dnwd", "Dnmc", 0, 0);
    *counter = 4000;
    // A refused write gives a word that is not hex and leaves the expected text as it was, so the
    // caller's comparison fails.
    if (!m_game->m_scriptStore.Write(&m_world, &writer, counter, &stream, CWorld::kVersion)) return "failed";
    *expected = ExpectedFileHex(writer, records);
    return WrittenFileHex(m_game, &writer);
  }

  CTestGame m_game;
  CWorld m_world;
  CRecordingInterpreter m_interpreter;
};

// The code length stands on an even offset. "visg_s1" puts the option at 9 and the length at 10;
// "visg_s44" is one longer, so its option is at 10 and a zero at 11 moves the length to 12.
const std::vector<PdbImageRecord> kThreeScripts = {
    {4000, HexBytes("27 00 03 00")},                                       // tag 39, three scripts
    {4001, HexBytes("28 76 69 73 67 5f 73 31 00  05  03 00 01 02 03")},    // "visg_s1", 5, three bytes
    {4002, HexBytes("28 76 69 73 67 5f 73 33 00  07  00 00")},             // "visg_s3", 7, no code
    {4003, HexBytes("28 76 69 73 67 5f 73 34 34 00  05  00  01 00 09")},  // "visg_s44", padded
};

TEST_F(ScriptStoreTest, EachScriptHasARecordBehindTheList) {
  uint32_t counter = 0;
  std::string expected;
  EXPECT_EQ(Written(&counter, &expected, {{4000, HexBytes("27 00 00 00")}}), expected);
  EXPECT_EQ(counter, 4001u);

  AddScript("visg_s1", 5, {1, 2, 3});
  // This name lacks the world's "visg", so the script is left out of both the count and the
  // records: one list and three scripts take ids 4000 to 4003.
  AddScript("base_s2", 5, {4});
  AddScript("visg_s3", 7, {});
  AddScript("visg_s44", 5, {9});
  EXPECT_EQ(Written(&counter, &expected, kThreeScripts), expected);
  EXPECT_EQ(counter, 4004u);

  CScriptStore& store = m_game->m_scriptStore;
  store.Clear();
  // A script that is already there shows that reading appends: the first one read lands at index
  // 1.
  AddScript("base_s2", 5, {4});
  ASSERT_TRUE(ReadCatalogue(m_game, store, kThreeScripts, 121, &counter));
  EXPECT_EQ(counter, 4004u);
  ASSERT_EQ(store.GetScriptCount(), 4);
  CScript* first = store.FindScript("visg_s1");
  ASSERT_EQ(first, store.GetScript(1));
  EXPECT_EQ(ToHex(first->m_code, first->m_codeLength), "01 02 03");
  EXPECT_EQ(store.FindScript("visg_s3")->m_option, 7);
  EXPECT_EQ(store.FindScript("visg_s3")->m_code, nullptr);
  EXPECT_EQ(ToHex(store.GetScript(3)->m_code, store.GetScript(3)->m_codeLength), "09");
}

// The byte at offset 3 is padding before the length 2, not an option; the script gets option 5
// instead.
TEST_F(ScriptStoreTest, Version51HasNoOptionByte) {
  CScriptStore& store = m_game->m_scriptStore;
  uint32_t counter = 0;
  ASSERT_TRUE(ReadCatalogue(m_game, store,
                            {{4000, HexBytes("27 00 01 00")}, {4001, HexBytes("28 61 00  00  02 00 0a 0b")}}, 51,
                            &counter));
  EXPECT_EQ(counter, 4002u);
  CScript* script = store.FindScript("a");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->m_option, 5);
  EXPECT_EQ(ToHex(script->m_code, script->m_codeLength), "0a 0b");
}

// RunScript gives -1 when no script is found, 0 when nothing ran or the script failed, and 1 on
// success.
TEST_F(ScriptStoreTest, RunsScriptsByNameThroughTheInterpreter) {
  CScriptStore& store = m_game->m_scriptStore;
  AddScript("visg_s1", 5, {1, 2, 3});
  AddScript("visg_s3", 5, {});
  EXPECT_EQ(store.RunScript("visg_none"), -1);
  EXPECT_EQ(store.RunScript(nullptr), -1);
  EXPECT_EQ(store.RunScript("visg_s3"), 0);
  EXPECT_EQ(m_interpreter.m_runs, 0);
  EXPECT_EQ(store.RunScript("visg_s1"), 1);
  m_interpreter.m_result = false;
  EXPECT_EQ(store.RunScript("visg_s1"), 0);
  EXPECT_EQ(m_interpreter.m_loaded, (std::vector<std::string>{"01 02 03", "01 02 03"}));
  EXPECT_EQ(m_interpreter.m_runs, 2);
  // With no interpreter set, a script that has code still gives 0, not the -1 of an unknown name.
  store.SetInterpreter(nullptr);
  EXPECT_EQ(store.RunScript("visg_s1"), 0);
}

TEST_F(ScriptStoreTest, DamagedRecordsFailAndLeaveTheStore) {
  CScriptStore& store = m_game->m_scriptStore;
  AddScript("base_s2", 5, {4});
  // Here ff ff is 65535 scripts in a two-record file, and ff 00 is 255 code bytes where two
  // follow. In the second case the first script can be read, and must still not stay in the store.
  const std::vector<PdbImageRecord> damaged[] = {
      {{4000, HexBytes("27 00 ff ff")}, {4001, HexBytes("28 61 00 05 00 00")}},      // more scripts than records
      {{4000, HexBytes("27 00 02 00")}, {4001, HexBytes("28 61 00 05 00 00")}},      // second record missing
      {{4000, HexBytes("27 00 01 00")}, {4001, HexBytes("28 61 00 05 ff 00 01 02")}},  // code beyond its record
      {{4001, HexBytes("28 61 00 05 00 00")}},                                     // no list record
  };
  for (const std::vector<PdbImageRecord>& records : damaged) {
    uint32_t counter = 0;
    EXPECT_FALSE(ReadCatalogue(m_game, store, records, 121, &counter));
    ASSERT_EQ(store.GetScriptCount(), 1);
    EXPECT_STREQ(store.GetScript(0)->GetName(), "base_s2");
  }
}

}  // namespace
