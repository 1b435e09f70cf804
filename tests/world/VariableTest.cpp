/*
 * Checks the two record forms of the game's variable list: a world record declares names, while a
 * saved game pairs names with values. The tests either write the list and compare bytes, or read
 * handmade hex and look at the list. Reading a world record adds variables, but a saved game only
 * sets those already present, so its tests add them first. Damaged input in either form must leave
 * the list as it was.
 */
#include <gtest/gtest.h>

#include "game/ScriptValue.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/VariableList.h"
#include "world/World.h"

namespace {

class VariableTest : public testing::Test {
 protected:
  VariableTest() { m_world.SetShortName("visg"); }

  CVariable* AddVariable(const char* name) {
    CVariable* variable = new CVariable;
    variable->SetName(name);
    m_game->m_variableList.Add(variable);
    return variable;
  }

  // LoadState over the bytes.
  bool LoadState(const char* hex) {
    std::vector<uint8_t> bytes = HexBytes(hex);
    CByteStream stream(m_game.Get());
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    return m_game->m_variableList.LoadState(&stream, 121);
  }

  // Each test gets a fresh game, so no variables carry over. The world stands apart from it and
  // only supplies the short name that selects which variables a world record holds.
  CTestGame m_game;
  CWorld m_world;
};

TEST_F(VariableTest, WorldRecordsHoldTheWorldsNamesOnly) {
  CVariableList& variables = m_game->m_variableList;
  EXPECT_EQ(WrittenRecordHex(m_game, variables, &m_world), "10 00 00 00");

  AddVariable("visg_v1")->GetValue()->SetInt(9);
  AddVariable("base_v2");
  AddVariable("visg_v3")->GetValue()->SetString("x");
  // Tag 16 and a little-endian count of 2, then 0x11 and a zero-terminated name for each. The 9
  // and the "x" set above appear nowhere, and base_v2 is left out because its prefix is not visg.
  const char* record = "10 00 02 00  11 76 69 73 67 5f 76 31 00  11 76 69 73 67 5f 76 33 00";
  EXPECT_EQ(WrittenRecordHex(m_game, variables, &m_world), HexOf(record));

  // Reloaded, every variable is the integer 0 until a saved game sets it.
  variables.Clear();
  ASSERT_TRUE(ReadCatalogueRecord(m_game, variables, record, 121));
  ASSERT_EQ(variables.GetCount(), 2);
  CVariable* read = variables.FindVariable("visg_v3");
  ASSERT_EQ(read, variables.GetVariable(1));
  EXPECT_FALSE(read->GetValue()->IsString());
  EXPECT_EQ(read->GetValue()->GetInt(), 0);
  EXPECT_STREQ(read->GetValue()->GetText(), "0");
}

TEST_F(VariableTest, Version67DeclarationsCarryValuesThatAreDropped) {
  CVariableList& variables = m_game->m_variableList;
  // "a" with the string "x"; "b" with the integer 7 (aligned to 4)
  ASSERT_TRUE(ReadCatalogueRecord(m_game, variables,
                                  "10 00 02 00  11 61 00  01 78 00  11 62 00  00 00 00  07 00 00 00", 67));
  ASSERT_EQ(variables.GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(variables.GetVariable(i)->GetValue()->IsString());
    EXPECT_EQ(variables.GetVariable(i)->GetValue()->GetInt(), 0);
  }
  // Finding "b" shows that the string after "a" was stepped over in full; a reader that ignored it
  // would look for the next entry at the 01 flag.
  EXPECT_STREQ(variables.GetVariable(1)->GetName(), "b");
}

TEST_F(VariableTest, DamagedWorldRecordsFailAndLeaveTheList) {
  CVariableList& variables = m_game->m_variableList;
  AddVariable("base_v2");
  struct Case {
    const char* record;
    int32_t version;
  };
  // The first record holds one whole entry before it runs out, so a reader that kept what it had
  // read would leave two variables. The second fails only because version 67 expects a value: its
  // integer flag is there, the four bytes are not.
  const Case damaged[] = {
      {"10 00 ff ff 11 61 00", 121},   // count beyond the record
      {"10 00 01 00 11 61 00 00", 67},  // dropped value cut short
      {"10", 121},                      // no count
  };
  for (const Case& c : damaged) {
    EXPECT_FALSE(ReadCatalogueRecord(m_game, variables, c.record, c.version)) << c.record;
    EXPECT_EQ(variables.GetCount(), 1) << c.record;
  }
}

TEST_F(VariableTest, SavedGamesHoldEveryNameAndValue) {
  AddVariable("a")->GetValue()->SetInt(7);
  AddVariable("b")->GetValue()->SetString("xy");
  std::vector<uint8_t> buffer(64);
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer.data(), 64);
  ASSERT_TRUE(m_game->m_variableList.SaveState(&stream, 121));
  // tag 16, count 2; "a", integer 7 (aligned); "b", string "xy"
  EXPECT_EQ(ToHex(buffer.data(), stream.GetPosition()),
            HexOf("10 00 02 00  61 00  00 00  07 00 00 00  62 00  01 78 79 00"));

  // "b" becomes 5, "zz" names no variable and is dropped, "a" keeps its value.
  ASSERT_TRUE(LoadState("10 00 02 00  62 00  00 00  05 00 00 00  7a 7a 00  01 71 00"));
  CVariableList& variables = m_game->m_variableList;
  EXPECT_EQ(variables.FindVariable("a")->GetValue()->GetInt(), 7);
  EXPECT_FALSE(variables.FindVariable("b")->GetValue()->IsString());
  EXPECT_STREQ(variables.FindVariable("b")->GetValue()->GetText(), "5");
  EXPECT_EQ(variables.GetCount(), 2);
}

TEST_F(VariableTest, DamagedSavedGamesChangeNoValue) {
  AddVariable("a")->GetValue()->SetInt(7);
  AddVariable("b")->GetValue()->SetString("xy");
  // The first two records hold a valid 5 for "a" before the fault, so a value must not be applied
  // until the whole record has been read.
  const char* damaged[] = {
      "10 00 02 00  61 00  00 00  05 00 00 00  62 00  02 71 00",  // value flag 2
      "10 00 02 00  61 00  00 00  05 00 00 00  62 00  00 00",     // second value cut
      "10 00 ff ff  61 00  00 00  05 00 00 00",                   // count beyond the record
  };
  for (const char* hex : damaged) {
    EXPECT_FALSE(LoadState(hex)) << hex;
    EXPECT_EQ(m_game->m_variableList.FindVariable("a")->GetValue()->GetInt(), 7) << hex;
    EXPECT_STREQ(m_game->m_variableList.FindVariable("b")->GetValue()->GetText(), "xy") << hex;
  }
}

}  // namespace
