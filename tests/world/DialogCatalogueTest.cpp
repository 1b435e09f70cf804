/*
 * Covers the catalogue of dialog topics: how it is stored and read back, how conditions select the
 * next entry and the answers on offer, and how a topic is found by name. A topic holds entries, an
 * entry has five condition slots and four answer slots, and the conditions get their values from
 * the recording runner and player. Tests build topics with the small helpers or read them from hex
 * records, then check the catalogue's two lists. Topics in list 0 are stored and read like the
 * others, but lookups by name see list 1 alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Memory.h"
#include "core/Text.h"
#include "support/RecordFile.h"
#include "support/RecordingServices.h"
#include "support/TestGame.h"
#include "world/Condition.h"
#include "world/DialogCatalogue.h"
#include "world/NpcList.h"
#include "world/World.h"

namespace {

CDialogCondition* NewCondition(int32_t kind, int32_t comparison, int32_t operand, const char* text = nullptr) {
  CDialogCondition* c = new CDialogCondition;
  c->m_kind = static_cast<int8_t>(kind);
  c->m_comparison = static_cast<uint8_t>(comparison);
  c->m_operand = static_cast<int16_t>(operand);
  c->m_text = DuplicateText(text);
  return c;
}

CDialogTopic* NewTopic(const char* name, const char* title, int32_t flag) {
  CDialogTopic* topic = new CDialogTopic;
  topic->SetName(name);
  topic->m_title = DuplicateText(title);
  topic->m_referenceFlag = flag;
  return topic;
}

// The entry is already in the topic when it is returned, so callers fill in its conditions and
// answers afterwards. The order of the calls is the order in which FindNextEntry scans.
CDialogEntry* AddEntry(CDialogTopic* topic, const char* text) {
  CDialogEntry* entry = new CDialogEntry;
  entry->m_text = DuplicateText(text);
  topic->m_entries.Add(entry);
  return entry;
}

CDialogAnswer* NewAnswer(const char* text, CDialogCondition* condition = nullptr) {
  CDialogAnswer* answer = new CDialogAnswer;
  answer->m_text = DuplicateText(text);
  answer->m_condition = condition;
  return answer;
}

// List 0: "visg_a" (flag 0, title "T", nothing else). List 1: "visg_t" (flag 1, title
// "Hi", condition PCLevel >= 5, second text "S") with one entry: slot 1 Answer == 2,
// text "Yes", answer 1 "A", answer 3 "B" under Global "g" == 1, script 01 02 03.
const char* const kSharedRecord =
    "24 00  01 00"
    "23 00 00 00  00 00 00 00  76 69 73 67 5f 61 00  54 00  00  00  00  00 00"
    "01 00"
    "23 00 00 00  01 00 00 00  76 69 73 67 5f 74 00  48 69 00"
    "01  20 00 00 05 00 0b 04 00"  // has condition: tag, empty text, padding, 5, PCLevel, >=, 0
    "53 00  00  01 00"             // second text, padding, one entry
    "22  00  01 20 00 00 02 00 02 01 00  00 00 00"  // entry: five condition slots
    "59 65 73 00"                                   // "Yes"
    "01 21 00 41 00  00  01 21 01 20 67 00 01 00 27 01 00 42 00  00"  // four answer slots
    "03 00 01 02 03";                                                 // the script

class DialogCatalogueTest : public testing::Test {
 protected:
  DialogCatalogueTest() {
    m_world.SetShortName("visg");
    Shared().SetGame(m_game.Get());
    m_game->m_runnerServices = &m_runner;
    m_game->m_playerServices = &m_player;
  }
  ~DialogCatalogueTest() override {
    // Characters go before the shared topics they point to.
    m_game->m_npcList.Clear();
    Shared().Clear();
    m_game->m_runnerServices = nullptr;
    m_game->m_playerServices = nullptr;
  }

  CDialogCatalogue& Shared() { return m_game->m_dialogCatalogue; }

  // The shared topics of kSharedRecord, built by hand.
  void BuildSharedTopics() {
    // The world under test is visg, so base_x must be left out when the record is written. List 0
    // of kSharedRecord therefore counts one topic although two are added here.
    Shared().GetList(0)->Add(NewTopic("base_x", "Other world", 1));
    Shared().GetList(0)->Add(NewTopic("visg_a", "T", 0));
    CDialogTopic* topic = NewTopic("visg_t", "Hi", 1);
    topic->m_condition = NewCondition(11, 4, 5);
    topic->m_secondText = DuplicateText("S");
    CDialogEntry* entry = AddEntry(topic, "Yes");
    entry->m_conditions[1] = NewCondition(kConditionAnswer, 1, 2);
    // Slots count from 0 but GetAnswerText counts from 1: m_answers[0] is answer 1 and
    // m_answers[2] is answer 3, with the slot between them empty.
    entry->m_answers[0] = NewAnswer("A");
    entry->m_answers[2] = NewAnswer("B", NewCondition(39, 1, 1, "g"));
    entry->m_script = AllocateBytes(3);
    entry->m_script[0] = 1;
    entry->m_script[1] = 2;
    entry->m_script[2] = 3;
    entry->m_scriptLength = 3;
    Shared().GetList(1)->Add(topic);
  }

  CTestGame m_game;
  CRecordingRunner m_runner;
  CRecordingPlayer m_player;
  CWorld m_world;
};

TEST_F(DialogCatalogueTest, EmptyRecord) {
  // Tag 24, one padding byte, then a 16-bit count of 0 for each of the two lists.
  EXPECT_EQ(WrittenRecordHex(m_game, Shared(), &m_world), "24 00 00 00 00 00");
  ASSERT_TRUE(ReadCatalogueRecord(m_game, Shared(), "24 00 00 00 00 00", 121));
  EXPECT_EQ(Shared().GetList(0)->GetCount(), 0);
  EXPECT_EQ(Shared().GetList(1)->GetCount(), 0);
}

TEST_F(DialogCatalogueTest, SharedTopicsAreStoredWholeAndOnlyTheWorlds) {
  BuildSharedTopics();
  EXPECT_EQ(WrittenRecordHex(m_game, Shared(), &m_world), HexOf(kSharedRecord));

  Shared().Clear();
  // A topic that is already there shows that reading adds to the lists: visg_a lands at index 1
  // and the count becomes 2.
  Shared().GetList(0)->Add(NewTopic("base_x", "Other world", 1));
  ASSERT_TRUE(ReadCatalogueRecord(m_game, Shared(), kSharedRecord, 121));
  ASSERT_EQ(Shared().GetList(0)->GetCount(), 2);
  CDialogTopic* a = Shared().GetList(0)->GetAt(1);
  EXPECT_STREQ(a->GetName(), "visg_a");
  EXPECT_STREQ(a->m_title, "T");
  EXPECT_EQ(a->m_referenceFlag, 1);  // every topic read is shared from now on
  EXPECT_EQ(a->m_condition, nullptr);
  EXPECT_EQ(a->m_entries.GetCount(), 0);

  CDialogTopic* t = Shared().FindTopic("visg_t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_referenceFlag, 1);
  EXPECT_FALSE(t->m_stub);
  EXPECT_STREQ(t->m_title, "Hi");
  EXPECT_STREQ(t->m_secondText, "S");
  ASSERT_NE(t->m_condition, nullptr);
  EXPECT_EQ(t->m_condition->m_kind, 11);
  EXPECT_EQ(t->m_condition->m_comparison, 4);
  EXPECT_EQ(t->m_condition->m_operand, 5);
  ASSERT_EQ(t->m_entries.GetCount(), 1);
  CDialogEntry* e = t->m_entries.GetAt(0);
  EXPECT_EQ(e->m_conditions[0], nullptr);
  ASSERT_NE(e->m_conditions[1], nullptr);
  EXPECT_EQ(e->m_conditions[1]->m_kind, kConditionAnswer);
  EXPECT_EQ(e->m_conditions[1]->m_operand, 2);
  EXPECT_STREQ(e->m_text, "Yes");
  EXPECT_STREQ(e->GetAnswerText(1), "A");
  // An empty slot and the numbers 0 and 5, which lie outside 1 to 4, give an empty string and not
  // null.
  EXPECT_STREQ(e->GetAnswerText(2), "");
  EXPECT_STREQ(e->GetAnswerText(3), "B");
  EXPECT_STREQ(e->GetAnswerText(0), "");
  EXPECT_STREQ(e->GetAnswerText(5), "");
  ASSERT_NE(e->m_answers[2]->m_condition, nullptr);
  EXPECT_STREQ(e->m_answers[2]->m_condition->m_text, "g");
  ASSERT_EQ(e->m_scriptLength, 3);
  EXPECT_EQ(ToHex(e->m_script, 3), "01 02 03");
  EXPECT_TRUE(e->HasAnswers());

  // Topics are found in list 1 only.
  EXPECT_EQ(Shared().FindTopic("visg_a"), nullptr);
  EXPECT_EQ(Shared().FindTopic("visg_T"), nullptr);
  EXPECT_EQ(Shared().FindTopic(nullptr), nullptr);
}

// Each layout gate: 37 adds the condition byte, 38 the title, 60 the second text.
TEST_F(DialogCatalogueTest, OlderTopicsReadTheirOwnLayout) {
  struct Case {
    int32_t version;
    const char* afterName;
    const char* title;
    const char* second;
  };
  // Versions 36 and 37 get the same bytes but read them differently. After the name the position
  // is 19, which is odd, so version 36 skips one padding byte before the entry count. Version 37
  // takes that byte as "no condition" and finds the count at position 20 without padding.
  const Case cases[] = {
      {36, "00  00 00", nullptr, nullptr},
      {37, "00  00 00", nullptr, nullptr},  // the condition byte, then the entries
      {38, "54 00  00  00 00", "T", nullptr},
      {59, "54 00  00  00 00", "T", nullptr},
      {60, "54 00  00  53 00  00 00", "T", "S"},
  };
  for (const Case& c : cases) {
    Shared().Clear();
    std::string hex = std::string("24 00 01 00  23 00 00 00 01 00 00 00 76 69 73 67 5f 74 00 ") + c.afterName;
    // The second list's count stands at the next even position.
    if (HexBytes(hex.c_str()).size() % 2) hex += " 00";
    hex += " 00 00";
    ASSERT_TRUE(ReadCatalogueRecord(m_game, Shared(), hex.c_str(), c.version)) << c.version;
    ASSERT_EQ(Shared().GetList(0)->GetCount(), 1) << c.version;
    CDialogTopic* t = Shared().GetList(0)->GetAt(0);
    if (c.title) {
      EXPECT_STREQ(t->m_title, c.title) << c.version;
    } else {
      EXPECT_EQ(t->m_title, nullptr) << c.version;
    }
    if (c.second) {
      EXPECT_STREQ(t->m_secondText, c.second) << c.version;
    } else {
      EXPECT_EQ(t->m_secondText, nullptr) << c.version;
    }
    EXPECT_EQ(Shared().GetList(1)->GetCount(), 0) << c.version;
  }
}

TEST_F(DialogCatalogueTest, DamagedRecordsFailAndLeaveTheCatalogue) {
  // One topic is present before each try. The counts of 1 and 0 afterwards show that whatever was
  // read before the damage is dropped: in the fourth record the first topic is whole, yet it does
  // not appear in list 1.
  Shared().GetList(0)->Add(NewTopic("base_x", "Other world", 1));
  // A topic's flag starts at a position divisible by four, so the padding after tag 23 varies:
  // three bytes when the tag is at position 4, one byte when it is at 6.
  const char* damaged[] = {
      "24 00 ff ff  23 00 00 00 01 00 00 00 61 00",          // count beyond the record
      "24 00 01 00  23 00 00 00 00 00 00 00 61 00 54 00 00 00 00 ff ff",  // entries beyond it
      "24 00 01 00  23 00 00 00 00 00 00 00 61 00 54 00 01 20",           // condition cut short
      "24 00 00 00  02 00  23 00 01 00 00 00 61 00 00 00 00 00 00 00  23 00 00 00 01",  // second topic cut
      "24",
  };
  for (const char* hex : damaged) {
    EXPECT_FALSE(ReadCatalogueRecord(m_game, Shared(), hex, 121)) << hex;
    EXPECT_EQ(Shared().GetList(0)->GetCount(), 1) << hex;
    EXPECT_EQ(Shared().GetList(1)->GetCount(), 0) << hex;
  }
  // A file without records has nothing to look up, so Read must report failure and not an empty
  // catalogue.
  CRecordFile empty(m_game, {});
  CByteStream stream(m_game.Get());
  uint32_t counter = 4000;
  EXPECT_FALSE(Shared().Read(empty.Get(), &counter, &stream, 121));
}

TEST_F(DialogCatalogueTest, ConditionsHoldWithAndWithoutAPendingAnswer) {
  CDialogEntry plain;
  CDialogEntry onAnswer2;
  onAnswer2.m_conditions[3] = NewCondition(kConditionAnswer, 1, 2);
  CDialogEntry levelAndAnswer;
  levelAndAnswer.m_conditions[0] = NewCondition(11, 4, 5);  // PCLevel >= 5
  levelAndAnswer.m_conditions[4] = NewCondition(kConditionAnswer, 2, 0);
  CDialogEntry levelOnly;
  levelOnly.m_conditions[2] = NewCondition(11, 4, 5);

  struct Case {
    int32_t answer;
    int32_t level;
    bool plain, onAnswer2, levelAndAnswer, levelOnly;
  };
  // Answer 0 means that none is pending. Once one is, an entry holds only if it has a condition on
  // the answer and all its conditions hold. At answer 1 and level 5, levelOnly fails although its
  // level check passes, while levelAndAnswer holds because 1 != 0.
  const Case cases[] = {
      {0, 5, true, false, false, true},
      {0, 4, true, false, false, false},
      {1, 5, false, false, true, false},
      {2, 5, false, true, true, false},
      {2, 4, false, true, false, false},
  };
  for (const Case& c : cases) {
    m_runner.answer = c.answer;
    m_player.value = c.level;
    EXPECT_EQ(plain.ConditionsHold(nullptr, m_game.Get()), c.plain) << c.answer << " " << c.level;
    EXPECT_EQ(onAnswer2.ConditionsHold(nullptr, m_game.Get()), c.onAnswer2) << c.answer << " " << c.level;
    EXPECT_EQ(levelAndAnswer.ConditionsHold(nullptr, m_game.Get()), c.levelAndAnswer) << c.answer << " " << c.level;
    EXPECT_EQ(levelOnly.ConditionsHold(nullptr, m_game.Get()), c.levelOnly) << c.answer << " " << c.level;
  }
  // Without a script runner no answer is pending.
  m_game->m_runnerServices = nullptr;
  EXPECT_TRUE(plain.ConditionsHold(nullptr, m_game.Get()));
}

TEST_F(DialogCatalogueTest, FindNextEntryScansAfterThePreviousEntry) {
  CDialogTopic topic;
  topic.m_condition = NewCondition(11, 4, 5);  // PCLevel >= 5
  CDialogEntry* first = AddEntry(&topic, "first");
  first->m_conditions[0] = NewCondition(39, 1, 1, "met");  // Global met == 1
  CDialogEntry* second = AddEntry(&topic, "second");
  CDialogEntry* third = AddEntry(&topic, "third");
  third->m_conditions[0] = NewCondition(kConditionAnswer, 1, 1);
  CDialogEntry stranger;

  m_player.value = 5;
  m_runner.value = 1;  // met
  // A null previous entry starts the topic: level 5 >= 5 lets it open, then the first entry whose
  // conditions hold is taken.
  EXPECT_EQ(topic.FindNextEntry(nullptr, nullptr, m_game.Get()), first);
  m_runner.value = 0;
  EXPECT_EQ(topic.FindNextEntry(nullptr, nullptr, m_game.Get()), second);
  EXPECT_EQ(topic.FindNextEntry(nullptr, first, m_game.Get()), second);
  EXPECT_EQ(topic.FindNextEntry(nullptr, &stranger, m_game.Get()), second);  // from the start
  EXPECT_EQ(topic.FindNextEntry(nullptr, second, m_game.Get()), nullptr);    // third waits for an answer
  EXPECT_EQ(topic.FindNextEntry(nullptr, third, m_game.Get()), nullptr);     // the last one

  // The player answered 1: only the entry about the answer follows.
  m_runner.answer = 1;
  EXPECT_EQ(topic.FindNextEntry(nullptr, second, m_game.Get()), third);
  // Starting anew with an answer pending passes over second, although it has no conditions,
  // because it does not ask about the answer.
  EXPECT_EQ(topic.FindNextEntry(nullptr, nullptr, m_game.Get()), third);

  // The topic's own condition is asked only when starting.
  m_runner.answer = 0;
  m_player.value = 4;
  EXPECT_EQ(topic.FindNextEntry(nullptr, nullptr, m_game.Get()), nullptr);
  // At level 4 the topic can't be started, but a talk that is already under way goes on.
  EXPECT_EQ(topic.FindNextEntry(nullptr, first, m_game.Get()), second);
}

// CollectAnswers fills the output slot by slot without closing gaps, so an answer on offer keeps
// its number. Slots 0 and 3 pass and the return value 2 counts them, while the failed slot 1 and
// the empty slot 2 become null.
TEST_F(DialogCatalogueTest, CollectAnswersKeepsTheSlots) {
  CDialogEntry entry;
  EXPECT_FALSE(entry.HasAnswers());
  entry.m_answers[0] = NewAnswer("yes");
  entry.m_answers[1] = NewAnswer("no", NewCondition(1, 1, 0));  // Never
  // It has no text, but its condition of kind 0 holds, so it still counts as an answer and its
  // text reads as an empty string.
  entry.m_answers[3] = NewAnswer(nullptr, NewCondition(0, 1, 0));
  CDialogAnswer* out[CDialogEntry::kAnswerSlots] = {};
  // An old pointer in the output must be replaced by null even where the entry has no answer. The
  // second pointer keeps the object reachable for the delete at the end.
  out[2] = NewAnswer("stale");
  CDialogAnswer* stale = out[2];
  EXPECT_EQ(entry.CollectAnswers(out, nullptr, m_game.Get()), 2);
  EXPECT_EQ(out[0], entry.m_answers[0]);
  EXPECT_EQ(out[1], nullptr);
  EXPECT_EQ(out[2], nullptr);
  EXPECT_EQ(out[3], entry.m_answers[3]);
  EXPECT_STREQ(entry.GetAnswerText(4), "");
  delete stale;
}

// The lookup swaps the world prefix of the given name for the current world's short name, then
// falls back to the base world's. With visg current, abcd_orc is tried as visg_orc and then as
// bres_orc.
TEST_F(DialogCatalogueTest, FindTopicForWorldTriesTheCurrentWorldFirst) {
  CWorld* bres = m_game->m_worldManager.NewWorld();
  bres->SetShortName("bres");
  CWorld* visg = m_game->m_worldManager.NewWorld();
  visg->SetShortName("visg");
  m_game->m_currentWorld = visg;
  Shared().GetList(1)->Add(NewTopic("bres_orc", "Orc", 1));
  Shared().GetList(0)->Add(NewTopic("visg_orc", "Not in list 1", 1));

  CDialogTopic* base = Shared().FindTopic("bres_orc");
  EXPECT_EQ(Shared().FindTopicForWorld("bres_orc"), base);
  EXPECT_EQ(Shared().FindTopicForWorld("abcd_orc"), base);
  // Without a world prefix there is nothing to swap, so the name is not found under either world.
  EXPECT_EQ(Shared().FindTopicForWorld("orc"), nullptr);
  EXPECT_EQ(Shared().FindTopicForWorld(nullptr), nullptr);

  Shared().GetList(1)->Add(NewTopic("visg_orc", "Ours", 1));
  CDialogTopic* ours = Shared().FindTopic("visg_orc");
  EXPECT_EQ(Shared().FindTopicForWorld("bres_orc"), ours);
  EXPECT_EQ(Shared().FindTopicForWorld("visg_orc"), ours);
  EXPECT_EQ(Shared().FindTopicForWorld("bres_elf"), nullptr);

  // Without the base resource world only the current world's name is tried.
  m_game->m_currentWorld = nullptr;
  m_game->m_worldManager.DeleteAllWorlds();
  CWorld* other = m_game->m_worldManager.NewWorld();
  other->SetShortName("abcd");
  m_game->m_currentWorld = other;
  // The topic visg_orc is in list 1, yet the name as given is not tried: with abcd current and no
  // base world, only abcd_orc is looked up.
  EXPECT_EQ(Shared().FindTopicForWorld("visg_orc"), nullptr);
  m_game->m_currentWorld = nullptr;
}

}  // namespace
