/*
 * Checks how a dialog condition turns its kind, comparison and operand into true or false. The
 * fixture hooks three recording services into a test game; a test fills a condition through Set,
 * calls Evaluate, and checks the result and often the calls the recorders noted. Answers are put
 * on the recorders before evaluating, and the notes are cleared between rounds so that one round's
 * calls don't count in the next. The last test covers the stored bytes, written and read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Random.h"
#include "core/Text.h"
#include "support/RecordFile.h"
#include "support/RecordingServices.h"
#include "support/TestGame.h"
#include "world/Condition.h"
#include "world/NpcList.h"

namespace {

class ConditionTest : public testing::Test {
 protected:
  ConditionTest() {
    m_game->m_playerServices = &m_player;
    m_game->m_runnerServices = &m_runner;
    m_game->m_gameView = &m_view;
    // The PCSameRace row expects IsRace(3), so this number and that row have to change together.
    m_character.m_race = 3;
  }
  // The body runs before the members go, so the game is destroyed with no service pointers left in
  // it. The recorders are declared before m_game and so outlive it.
  ~ConditionTest() override {
    m_game->m_playerServices = nullptr;
    m_game->m_runnerServices = nullptr;
    m_game->m_gameView = nullptr;
  }

  // Rewrites a condition in place so that one object can serve a whole loop. The old text is freed
  // before the new one is copied, so text must not point into c->m_text. The casts narrow: kind
  // keeps -128 to 127, comparison and parameter 0 to 255.
  static void Set(CDialogCondition* c, int32_t kind, int32_t comparison, int32_t operand, const char* text = nullptr,
                  int32_t parameter = 0) {
    c->m_kind = static_cast<int8_t>(kind);
    c->m_comparison = static_cast<uint8_t>(comparison);
    c->m_operand = static_cast<int16_t>(operand);
    FreeText(c->m_text);
    c->m_text = DuplicateText(text);
    c->m_parameter = static_cast<uint8_t>(parameter);
  }

  // Joins the lists player first, then runner, then view. The result is grouped by service and
  // doesn't show which service was called first.
  std::vector<std::string> AllCalls() const {
    std::vector<std::string> all = m_player.calls;
    all.insert(all.end(), m_runner.calls.begin(), m_runner.calls.end());
    all.insert(all.end(), m_view.calls.begin(), m_view.calls.end());
    return all;
  }
  void ForgetCalls() {
    m_player.calls.clear();
    m_runner.calls.clear();
    m_view.calls.clear();
  }

  CRecordingPlayer m_player;
  CRecordingRunner m_runner;
  CRecordingView m_view;
  CTestGame m_game;
  CNpc m_character;
};

// A value below, equal to and above the operand is enough to tell the six comparisons apart. Codes
// 0, 7 and 255 have no name and hold for none of the three values.
TEST_F(ConditionTest, ComparisonTable) {
  struct Case {
    int32_t comparison;
    const char* name;
    bool below, equal, above;  // value 4, 5, 6 against operand 5
  };
  const Case cases[] = {
      {1, "==", false, true, false}, {2, "!=", true, false, true}, {3, ">", false, false, true},
      {4, ">=", false, true, true},  {5, "<", true, false, false},  {6, "<=", true, true, false},
      {0, nullptr, false, false, false}, {7, nullptr, false, false, false}, {255, nullptr, false, false, false},
  };
  CDialogCondition c;
  for (const Case& k : cases) {
    Set(&c, 11, k.comparison, 5);
    EXPECT_EQ(c.Compare(4), k.below) << k.comparison;
    EXPECT_EQ(c.Compare(5), k.equal) << k.comparison;
    EXPECT_EQ(c.Compare(6), k.above) << k.comparison;
    if (k.name) {
      EXPECT_STREQ(GetComparisonName(k.comparison), k.name);
    } else {
      EXPECT_EQ(GetComparisonName(k.comparison), nullptr);
    }
  }
  // Both sides compare as signed numbers.
  Set(&c, 11, 5, -2);
  // Code 5 is <, so this asks -3 < -2. Read as unsigned 16 bits, -2 would be 65534 and the check
  // with 0 below would hold.
  EXPECT_TRUE(c.Compare(-3));
  EXPECT_FALSE(c.Compare(0));
}

// Every kind with a value asks exactly its source and compares what it answers; test
// kinds count any answer but 0 as 1.
TEST_F(ConditionTest, EachKindAsksItsSource) {
  struct Case {
    int32_t kind;
    const char* name;
    // The one call that must be noted, with its argument in brackets, so passing on the wrong text
    // or parameter fails too.
    const char* call;
    bool test;
    const char* text = nullptr;
    int32_t parameter = 0;
  };
  const Case cases[] = {
      {2, "Answer", "GetAnswer", false},
      {3, "PCCrime", "GetCrime", false},
      {4, "PCHasCrimeGold", "CanPayCrimeGold", true},
      {6, "PCGood", "IsGood", true},
      {7, "PCEvil", "IsEvil", true},
      {8, "PCFame", "GetFame", false},
      {9, "PCOutfit", "GetOutfit", false},
      {10, "PCHPPercent", "GetHpPercent", false},
      {11, "PCLevel", "GetLevel", false},
      {12, "PCRace", "IsRace(4)", true, nullptr, 4},
      {13, "PCAc", "GetArmorClass", false},
      {14, "PCAttribute", "GetAttributeValue(5)", false, nullptr, 5},
      {15, "PCSkill", "GetSkillTotal(17)", false, nullptr, 17},
      {16, "PCUndead", "IsUndead", true},
      {17, "PCSameRace", "IsRace(3)", true},  // the character's race
      {18, "PCHasItem", "CountItemByName(bres_key)", false, "bres_key"},
      {19, "PCDiseased", "HasDisease(plague)", true, "plague"},
      {20, "MonsterDiseased", "IsMonsterDiseased(orc)", true, "orc"},
      {21, "PCPoisoned", "IsPoisoned", true},
      {22, "MonsterPoisoned", "IsMonsterPoisoned(orc)", true, "orc"},
      {23, "PCKnowsSpell", "KnowsSpell(heal)", true, "heal"},
      {24, "PCHasSavedXP", "HasSavedXp", true},
      {26, "PCHasAbility", "HasAbility(dark)", true, "dark"},
      {27, "PCWearWield", "IsWearWield(ring)", true, "ring"},
      {28, "ObjectState", "GetObjectState(lever)", false, "lever"},
      {31, "WeatherCloud", "GetCloudiness", false},
      {32, "WeatherRain", "GetRain", false},
      {33, "TimeHour", "GetHour", false},
      {34, "TimeDay", "GetDay", false},
      {35, "DiffTimeHour", "GetGlobalHourDiff(t)", false, "t"},
      {36, "DiffTimeDay", "GetGlobalDayDiff(t)", false, "t"},
      {37, "Daylight", "IsDaylight", true},
      {38, "Night", "IsNight", true},
      {39, "Global", "GetGlobalInt(g)", false, "g"},
      {40, "MonsterDead", "IsMonsterDead(orc)", true, "orc"},
      {41, "MonsterAggressive", "IsMonsterAggressive(orc)", true, "orc"},
      {42, "PCQuestReceived", "HasQuest(q)", true, "q"},
      {43, "PCQuestCompleted", "IsQuestSolved(q)", true, "q"},
      {44, "PCQuestFailed", "IsQuestFailed(q)", true, "q"},
      {45, "CurrentMap", "IsCurrentMap(m)", true, "m"},
      {46, "CurrentWorld", "IsCurrentWorld(w)", true, "w"},
      {47, "PCParalyzed", "IsParalyzed", true},
      {48, "MonsterParalyzed", "IsMonsterParalyzed(orc)", true, "orc"},
      {49, "PCCursed", "IsCursed", true},
      {50, "MonsterCursed", "IsMonsterCursed(orc)", true, "orc"},
      {52, "ObjectThisState", "GetThisObjectState", false},
      {53, "PCMale", "IsMale", true},
      {54, "MonsterThisAggressive", "IsThisMonsterAggressive", true},
      {55, "MonsterThisParalyzed", "IsThisMonsterParalyzed", true},
      {56, "MonsterThisDiseased", "IsThisMonsterDiseased", true},
      {57, "MonsterThisCursed", "IsThisMonsterCursed", true},
      {58, "MonsterThisPoisoned", "IsThisMonsterPoisoned", true},
      {59, "MonsterThisBaseType", "IsThisMonsterBaseType(bres_orc)", true, "bres_orc"},
      {60, "MonsterThisType", "IsThisMonsterType(bres_orc1)", true, "bres_orc1"},
  };
  // Every source answers 7 (a test then counts as 1).
  m_player.value = m_runner.value = m_view.value = m_runner.answer = 7;
  m_player.fame = 7;
  m_player.crime = 7;
  CDialogCondition c;
  for (const Case& k : cases) {
    EXPECT_STREQ(GetConditionKindName(k.kind), k.name);
    int32_t expected = k.test ? 1 : 7;
    // Under == the first operand must hold and the next must not. For a test kind the answer 7
    // counts as 1, so 1 holds and 2 fails; for the others 7 holds and 8 fails.
    for (int32_t operand : {expected, expected + 1}) {
      ForgetCalls();
      Set(&c, k.kind, 1, operand, k.text, k.parameter);
      EXPECT_EQ(c.Evaluate(&m_character, m_game.Get()), operand == expected) << k.name;
      std::vector<std::string> want = {k.call};
      EXPECT_EQ(AllCalls(), want) << k.name;
    }
  }
}

// Kind 0 holds under whatever comparison is set, and kinds 1, 5 and those outside the table never
// do. Comparisons 0 and 7 would make a compared kind false, so kind 0 has to be settled before any
// comparison.
TEST_F(ConditionTest, KindsWithoutAComparison) {
  CDialogCondition c;
  EXPECT_STREQ(GetConditionKindName(0), "");
  EXPECT_STREQ(GetConditionKindName(1), "Never");
  EXPECT_STREQ(GetConditionKindName(5), "PCAlignment");
  EXPECT_EQ(GetConditionKindName(61), nullptr);
  EXPECT_EQ(GetConditionKindName(-1), nullptr);
  for (int32_t comparison : {0, 1, 2, 7}) {
    for (int32_t operand : {-1, 0, 1, 99}) {
      Set(&c, 0, comparison, operand);
      EXPECT_TRUE(c.Evaluate(nullptr, m_game.Get()));
      for (int32_t kind : {1, 5, -1, 61, 127, -128}) {
        Set(&c, kind, comparison, operand);
        EXPECT_FALSE(c.Evaluate(&m_character, m_game.Get())) << kind;
      }
    }
  }
  EXPECT_TRUE(AllCalls().empty());
  // An unknown comparison makes every kind with a value false.
  m_player.value = m_runner.value = m_view.value = 0;
  // With the answers and the operand both 0, a comparison by == would hold for many kinds; code 7
  // must make them false all the same.
  for (int32_t kind = 2; kind < kConditionKindCount; ++kind) {
    Set(&c, kind, 7, 0, "x");
    EXPECT_FALSE(c.Evaluate(&m_character, m_game.Get())) << kind;
  }
}

TEST_F(ConditionTest, GoldAskedThroughTheAmountTable) {
  CDialogCondition c;
  m_view.amount = 250;
  m_player.value = 1;
  // Parameter 7 is an index, not an amount. The view turns it into 250, and the player is then
  // asked HasGold(250), whose answer 1 equals the operand.
  Set(&c, kConditionHasGold, 1, 1, nullptr, 7);
  EXPECT_TRUE(c.Evaluate(nullptr, m_game.Get()));
  EXPECT_EQ(AllCalls(), (std::vector<std::string>{"HasGold(250)", "GetAmount(7)"}));

  // The table has 228 entries: a parameter past it is false without asking anyone.
  ForgetCalls();
  Set(&c, kConditionHasGold, 1, 1, nullptr, 227);
  EXPECT_TRUE(c.Evaluate(nullptr, m_game.Get()));
  for (int32_t parameter : {228, 255}) {
    ForgetCalls();
    // Operand 0 matters: if a bad parameter merely counted as the answer 0, then 0 == 0 would
    // hold.
    for (int32_t operand : {0, 1}) {
      Set(&c, kConditionHasGold, 1, operand, nullptr, parameter);
      EXPECT_FALSE(c.Evaluate(nullptr, m_game.Get())) << parameter;
    }
    EXPECT_TRUE(AllCalls().empty()) << parameter;
  }
}

TEST_F(ConditionTest, CharacterKindsNeedACharacter) {
  CDialogCondition c;
  m_player.value = 1;
  m_character.m_likesPlayer = 1;
  Set(&c, 29, 1, 1);
  EXPECT_TRUE(c.Evaluate(&m_character, m_game.Get()));
  Set(&c, 29, 1, 0);
  EXPECT_FALSE(c.Evaluate(&m_character, m_game.Get()));
  m_character.m_likesPlayer = 0;
  EXPECT_TRUE(c.Evaluate(&m_character, m_game.Get()));

  // In a monster talk there is no character: neither holds, whatever is compared.
  for (int32_t kind : {17, 29}) {
    for (int32_t operand : {0, 1}) {
      Set(&c, kind, 1, operand);
      EXPECT_FALSE(c.Evaluate(nullptr, m_game.Get())) << kind;
      // Any value used in place of the missing character would satisfy either == or != for the
      // same operand. False for both means nothing was compared.
      Set(&c, kind, 2, operand);
      EXPECT_FALSE(c.Evaluate(nullptr, m_game.Get())) << kind;
    }
  }
  EXPECT_TRUE(AllCalls().empty());
}

// Each kind is tried with == 0 and != 0. Whatever number replaced the answer of a missing service,
// one of the two would hold, so false for both shows that a missing source ends the evaluation.
TEST_F(ConditionTest, MissingSourcesHoldNothing) {
  CDialogCondition c;
  m_game->m_playerServices = nullptr;
  m_game->m_runnerServices = nullptr;
  m_game->m_gameView = nullptr;
  for (int32_t kind = 2; kind < kConditionKindCount; ++kind) {
    // The random generator and the character are still there.
    if (kind == 29 || kind == 30) continue;
    for (int32_t comparison : {1, 2}) {
      Set(&c, kind, comparison, 0, "x");
      EXPECT_FALSE(c.Evaluate(&m_character, m_game.Get())) << kind;
    }
  }
  Set(&c, 0, 1, 0);
  EXPECT_TRUE(c.Evaluate(nullptr, nullptr));
  Set(&c, 11, 2, 0);
  EXPECT_FALSE(c.Evaluate(nullptr, nullptr));
}

// The mirror generator starts from the same seed and draws once per round. The results stay in
// step over 50 rounds if Evaluate takes one Next(100) each time; a cached value or an extra draw
// would shift the sequence.
TEST_F(ConditionTest, RandomDrawsAtEveryEvaluation) {
  CDialogCondition c;
  Set(&c, 30, 5, 30);  // Random100 < 30
  CRandom mirror;
  mirror.SeedWith(9);
  m_game->m_random->SeedWith(9);
  for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(c.Evaluate(nullptr, m_game.Get()), mirror.Next(100) < 30) << i;
}

TEST_F(ConditionTest, ObjectListResultTestsForText) {
  CDialogCondition c;
  Set(&c, 51, 1, 1);
  for (const char* text : {static_cast<const char*>(nullptr), "", "x"}) {
    m_runner.objectListResult = text;
    EXPECT_EQ(c.Evaluate(nullptr, m_game.Get()), text && *text) << (text ? text : "null");
  }
}

TEST_F(ConditionTest, RecordBytes) {
  // tag 32, text "g", padding, operand -2, kind 39 (Global), comparison 4, parameter 2
  const char* hex = "20 67 00 00 fe ff 27 04 02";
  CDialogCondition c;
  // The tag takes byte 0 and the text with its end mark bytes 1 and 2, so one padding byte brings
  // the 16-bit operand to the even position 4. It is stored low byte first: -2 becomes fe ff.
  Set(&c, 39, 4, -2, "g", 2);
  std::vector<uint8_t> buffer(64);
  CByteStream out(m_game.Get());
  out.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  c.Serialize(&out, 121, 1);
  EXPECT_EQ(ToHex(buffer.data(), static_cast<size_t>(out.GetPosition())), HexOf(hex));

  std::vector<uint8_t> bytes = HexBytes(hex);
  CByteStream in(m_game.Get());
  in.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  CDialogCondition* read = ReadCondition(&in, 121);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->m_text, "g");
  EXPECT_EQ(read->m_operand, -2);
  EXPECT_EQ(read->m_kind, 39);
  EXPECT_EQ(read->m_comparison, 4);
  EXPECT_EQ(read->m_parameter, 2);
  delete read;

  // A record cut short makes nothing.
  in.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()) - 1);
  // Only the last byte, the parameter, is missing. The read must still give null, not a
  // half-filled condition, and leave the error on the stream.
  EXPECT_EQ(ReadCondition(&in, 121), nullptr);
  EXPECT_TRUE(in.HasError());
}

}  // namespace
