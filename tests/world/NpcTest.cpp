#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "support/RecordFile.h"
#include "support/RecordingServices.h"
#include "support/TestGame.h"
#include "world/Condition.h"
#include "world/DialogCatalogue.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/NpcList.h"
#include "world/VariableList.h"
#include "world/World.h"

namespace {

// "visg_n": display name "N", value h 0x01020304, stock level 3, mask 0x81, the default
// bytes, services 0x41, one text pair ("F", "E"), and its topics: list 0 the shared
// "visg_a" by reference and its own "visg_o" (title "O"), list 1 the shared "visg_t"
// by reference.
const char* const kNpcRecord =
    "2a 76 69 73 67 5f 6e 00  4e 00  00 00 00 00 00  00"  // name, five empty texts, padding
    "04 03 02 01  03  00  81 00  01 0a 10 0a 0a  41  0a 00"
    "01  00  01 00  29 45 00 46 00"  // the text pair: second text first
    "01  24 00  02 00"
    "23 00  01 00 00 00  76 69 73 67 5f 61 00"
    "23  00 00 00 00  76 69 73 67 5f 6f 00  4f 00  00  00  00  00 00"
    "01 00  23 00 00 00  01 00 00 00  76 69 73 67 5f 74 00"
    "01 01";

// "visg_u", whose references match no shared topic: "visg_z" in list 0, and "visg_a"
// in list 1, where the shared catalogue has no such topic.
const char* const kUnresolvedRecord =
    "2a 76 69 73 67 5f 75 00  00 00 00 00 00 00  00 00  00 00 00 00  00  00  00 00  01 0a 10 0a 0a  00  0a 00"
    "00  01  24 00  01 00  23 00  01 00 00 00  76 69 73 67 5f 7a 00  00"
    "01 00  23 00  01 00 00 00  76 69 73 67 5f 61 00  01 01";

// "visg_u" with a topic of its own in list 0 whose reference flag is 2, neither its own
// (0) nor shared (1): "visg_z", title "Z", one entry with text "E"; list 1 refers to the
// shared "visg_t".
const char* const kOddFlagRecord =
    "2a 76 69 73 67 5f 75 00  00 00 00 00 00 00  00 00  00 00 00 00  00  00  00 00  01 0a 10 0a 0a  00  0a 00"
    "00  01  24 00  01 00  23 00  02 00 00 00  76 69 73 67 5f 7a 00  5a 00  00  00  00  01 00"
    "22  00 00 00 00 00  45 00  00 00 00 00  00 00"
    "01 00  23 00  01 00 00 00  76 69 73 67 5f 74 00  01 01";

class NpcTest : public testing::Test {
 protected:
  NpcTest() {
    m_world.SetShortName("visg");
    m_game->m_playerServices = &m_player;
    m_game->m_runnerServices = &m_runner;
    m_game->m_gameView = &m_view;
    m_game->m_npcList.SetGame(m_game.Get());
    m_game->m_dialogCatalogue.SetGame(m_game.Get());
  }
  ~NpcTest() override {
    // Characters go before the shared topics they point to.
    m_game->m_npcList.Clear();
    m_game->m_dialogCatalogue.Clear();
    m_game->m_playerServices = nullptr;
    m_game->m_runnerServices = nullptr;
    m_game->m_gameView = nullptr;
  }

  CNpcList& Npcs() { return m_game->m_npcList; }
  CDialogCatalogue& Shared() { return m_game->m_dialogCatalogue; }

  static CDialogTopic* NewTopic(const char* name, const char* title, int32_t flag) {
    CDialogTopic* topic = new CDialogTopic;
    topic->SetName(name);
    topic->m_title = DuplicateText(title);
    topic->m_referenceFlag = flag;
    return topic;
  }

  // Shared "visg_a" in list 0 and "visg_t" in list 1, each with one plain entry.
  void AddSharedTopics() {
    m_sharedA = NewTopic("visg_a", "A", 1);
    m_sharedA->m_entries.Add(new CDialogEntry);
    Shared().GetList(0)->Add(m_sharedA);
    m_sharedT = NewTopic("visg_t", "Hi", 1);
    m_sharedT->m_entries.Add(new CDialogEntry);
    Shared().GetList(1)->Add(m_sharedT);
  }

  CNpc* AddNpc(const char* name) {
    CNpc* npc = new CNpc;
    npc->SetName(name);
    Npcs().Add(npc);
    return npc;
  }

  bool ReadNpcs(const std::vector<const char*>& hexRecords, int32_t version, uint32_t* end = nullptr) {
    std::vector<PdbImageRecord> records;
    uint16_t id = CWorld::kFirstComponentId;
    for (const char* hex : hexRecords) records.push_back({id++, HexBytes(hex)});
    uint32_t counter = 0;
    bool ok = ReadCatalogue(m_game, Npcs(), records, version, &counter);
    if (end) *end = counter;
    return ok;
  }

  void ExpectWritten(const std::vector<const char*>& hexRecords) {
    std::vector<uint8_t> buffer(65000);
    CByteStream stream(m_game.Get());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader("npcs", "Dnwd", "Dnmc", 0, 0);
    uint32_t counter = CWorld::kFirstComponentId;
    ASSERT_TRUE(Npcs().Write(&m_world, &writer, &counter, &stream, CWorld::kVersion));
    EXPECT_EQ(counter, CWorld::kFirstComponentId + hexRecords.size());
    std::vector<PdbImageRecord> records;
    uint16_t id = CWorld::kFirstComponentId;
    for (const char* hex : hexRecords) records.push_back({id++, HexBytes(hex)});
    EXPECT_EQ(WrittenFileHex(m_game, &writer), ExpectedFileHex(writer, records));
  }

  CRecordingPlayer m_player;
  CRecordingRunner m_runner;
  CRecordingView m_view;
  CTestGame m_game;
  CWorld m_world;
  CDialogTopic* m_sharedA = nullptr;
  CDialogTopic* m_sharedT = nullptr;
};

TEST_F(NpcTest, EmptyListRecord) {
  AddNpc("base_n");
  ExpectWritten({"2b 00 00 00"});
  uint32_t end = 0;
  ASSERT_TRUE(ReadNpcs({"2b 00 00 00"}, 121, &end));
  EXPECT_EQ(end, 4001u);
  EXPECT_EQ(Npcs().GetCount(), 1);
}

TEST_F(NpcTest, CharacterRecordRefersToSharedTopicsByName) {
  AddSharedTopics();
  AddNpc("base_n");
  CNpc* npc = AddNpc("visg_n");
  npc->m_displayName = DuplicateText("N");
  npc->m_valueH = 0x01020304;
  npc->m_stockLevel = 3;
  npc->m_stockMask = 0x81;
  npc->m_services = kNpcBuySell | kNpcCards;
  npc->m_stringPairs = new TPointerList<CNpcTextPair>(4);
  CNpcTextPair* pair = new CNpcTextPair;
  pair->m_first = DuplicateText("F");
  pair->m_second = DuplicateText("E");
  npc->m_stringPairs->Add(pair);
  npc->m_topics = new CDialogCatalogue(npc);
  npc->m_topics->GetList(0)->Add(m_sharedA);
  CDialogTopic* own = NewTopic("visg_o", "O", 0);
  npc->m_topics->GetList(0)->Add(own);
  npc->m_topics->GetList(1)->Add(m_sharedT);
  EXPECT_FALSE(npc->m_topics->GetList(0)->Owns(m_sharedA));
  EXPECT_TRUE(npc->m_topics->GetList(0)->Owns(own));
  ExpectWritten({"2b 00 01 00", kNpcRecord});

  // Clearing the characters deletes their own topics only.
  Npcs().Clear();
  EXPECT_EQ(Shared().GetList(0)->GetAt(0), m_sharedA);
  EXPECT_STREQ(Shared().FindTopic("visg_t")->m_title, "Hi");

  AddNpc("base_n");
  uint32_t end = 0;
  ASSERT_TRUE(ReadNpcs({"2b 00 01 00", kNpcRecord}, 121, &end));
  EXPECT_EQ(end, 4002u);
  ASSERT_EQ(Npcs().GetCount(), 2);
  CNpc* read = Npcs().FindNpc("visg_n");
  ASSERT_EQ(read, Npcs().GetNpc(1));
  EXPECT_STREQ(read->m_displayName, "N");
  EXPECT_EQ(read->m_secondText, nullptr);
  EXPECT_EQ(read->m_valueH, 0x01020304u);
  EXPECT_EQ(read->m_stockLevel, 3);
  EXPECT_EQ(read->m_stockMask, 0x81);
  EXPECT_EQ(read->m_race, 1);
  EXPECT_EQ(read->m_priceFactor, 10);
  EXPECT_EQ(read->m_trainedSkill, 16);
  EXPECT_EQ(read->m_trainingLimit, 10);
  EXPECT_EQ(read->m_enchantPower, 10);
  EXPECT_EQ(read->GetServices(), kNpcBuySell | kNpcCards);
  EXPECT_EQ(read->GetAnswerFlag(), kNpcBuySell | kNpcCards);
  EXPECT_EQ(CNpc().GetAnswerFlag(), 0);  // no service: no answer without topics
  EXPECT_EQ(read->m_betLimit, 10);
  ASSERT_NE(read->m_stringPairs, nullptr);
  ASSERT_EQ(read->m_stringPairs->GetCount(), 1);
  EXPECT_STREQ(read->m_stringPairs->GetAt(0)->m_first, "F");
  EXPECT_STREQ(read->m_stringPairs->GetAt(0)->m_second, "E");
  ASSERT_NE(read->m_topics, nullptr);
  EXPECT_FALSE(read->m_topics->IsShared());
  EXPECT_EQ(read->m_topics->GetOwner(), read);

  // The references became the shared topics themselves; the character's own topic is
  // its own.
  const CTopicList* list0 = read->m_topics->GetList(0);
  ASSERT_EQ(list0->GetCount(), 2);
  EXPECT_EQ(list0->GetAt(0), m_sharedA);
  CDialogTopic* readOwn = list0->GetAt(1);
  EXPECT_STREQ(readOwn->GetName(), "visg_o");
  EXPECT_STREQ(readOwn->m_title, "O");
  EXPECT_EQ(readOwn->m_referenceFlag, 0);
  EXPECT_FALSE(readOwn->m_stub);
  ASSERT_EQ(read->m_topics->GetList(1)->GetCount(), 1);
  EXPECT_EQ(read->m_topics->GetList(1)->GetAt(0), m_sharedT);

  // Saved again, the character refers to them by name once more.
  ExpectWritten({"2b 00 01 00", kNpcRecord});
}

TEST_F(NpcTest, UnresolvedReferencesStayHarmless) {
  AddSharedTopics();
  ASSERT_TRUE(ReadNpcs({"2b 00 01 00", kUnresolvedRecord}, 121));
  CNpc* npc = Npcs().FindNpc("visg_u");
  ASSERT_NE(npc, nullptr);
  ASSERT_NE(npc->m_topics, nullptr);
  for (int32_t i = 0; i < 2; ++i) {
    const CTopicList* list = npc->m_topics->GetList(i);
    ASSERT_EQ(list->GetCount(), 1) << i;
    CDialogTopic* stub = list->GetAt(0);
    EXPECT_NE(stub, m_sharedA) << i;
    EXPECT_TRUE(stub->m_stub) << i;
    EXPECT_EQ(stub->m_referenceFlag, 1) << i;
    EXPECT_EQ(stub->m_title, nullptr) << i;
    EXPECT_EQ(stub->m_entries.GetCount(), 0) << i;
    EXPECT_TRUE(list->Owns(stub)) << i;
  }
  EXPECT_STREQ(npc->m_topics->GetList(0)->GetAt(0)->GetName(), "visg_z");

  // Nothing to offer, and stored back as the references they were.
  TPointerList<CTopicChoice> choices;
  npc->ListAvailableTopics(&choices, m_game.Get());
  EXPECT_EQ(choices.GetCount(), 0);
  CDialogTopic* topic = m_sharedT;
  CDialogEntry* entry = nullptr;
  EXPECT_FALSE(npc->FindAutoTopic(&topic, &entry, m_game.Get()));
  EXPECT_EQ(topic, m_sharedT);
  EXPECT_EQ(entry, nullptr);
  ExpectWritten({"2b 00 01 00", kUnresolvedRecord});

  // The character frees its stubs (the leak check would see them) and keeps the
  // shared topics.
  Npcs().Clear();
  EXPECT_EQ(Shared().GetList(0)->GetAt(0), m_sharedA);
  EXPECT_EQ(m_sharedA->m_entries.GetCount(), 1);
}

// A damaged record may give a topic any flag: what the character read is its own, and
// goes with it, while the shared topics stay.
TEST_F(NpcTest, TopicsACharacterReadAreItsOwnWhateverTheirFlag) {
  AddSharedTopics();
  ASSERT_TRUE(ReadNpcs({"2b 00 01 00", kOddFlagRecord}, 121));
  CNpc* npc = Npcs().FindNpc("visg_u");
  ASSERT_NE(npc, nullptr);
  ASSERT_NE(npc->m_topics, nullptr);
  const CTopicList* list0 = npc->m_topics->GetList(0);
  ASSERT_EQ(list0->GetCount(), 1);
  CDialogTopic* odd = list0->GetAt(0);
  EXPECT_EQ(odd->m_referenceFlag, 2);
  EXPECT_FALSE(odd->m_stub);
  EXPECT_STREQ(odd->m_title, "Z");
  ASSERT_EQ(odd->m_entries.GetCount(), 1);
  EXPECT_STREQ(odd->m_entries.GetAt(0)->m_text, "E");
  EXPECT_TRUE(list0->Owns(odd));
  const CTopicList* list1 = npc->m_topics->GetList(1);
  ASSERT_EQ(list1->GetCount(), 1);
  EXPECT_EQ(list1->GetAt(0), m_sharedT);
  EXPECT_FALSE(list1->Owns(m_sharedT));

  // Stored back whole, as it was read.
  ExpectWritten({"2b 00 01 00", kOddFlagRecord});
  Npcs().Clear();
  EXPECT_EQ(Shared().FindTopic("visg_t"), m_sharedT);
  EXPECT_EQ(m_sharedT->m_entries.GetCount(), 1);
}

TEST_F(NpcTest, OlderRecordsReadTheirOwnLayout) {
  struct Case {
    int32_t version;
    const char* record;
    const char* talkScript;
    uint8_t stockLevel;
    uint8_t byteG;
    uint8_t byteM;
  };
  const Case cases[] = {
      {48, "2a 76 69 73 67 5f 6e 00  4e 00  00  00  04 03 02 01  81 00  02 0c 05 06 07  01  00  00", nullptr, 0, 1, 1},
      {80,
       "2a 76 69 73 67 5f 6e 00  4e 00  00  00  53 00  00  00  04 03 02 01  03  00  81 00  02 0c 05 06 07  01"
       "00  00  05 06",
       "S", 3, 5, 6},
  };
  for (const Case& c : cases) {
    Npcs().Clear();
    ASSERT_TRUE(ReadNpcs({"2b 00 01 00", c.record}, c.version)) << c.version;
    CNpc* npc = Npcs().GetNpc(0);
    ASSERT_NE(npc, nullptr) << c.version;
    EXPECT_STREQ(npc->m_displayName, "N") << c.version;
    if (c.talkScript) {
      EXPECT_STREQ(npc->m_talkScript, c.talkScript) << c.version;
    } else {
      EXPECT_EQ(npc->m_talkScript, nullptr) << c.version;
    }
    EXPECT_EQ(npc->m_fifthText, nullptr) << c.version;
    EXPECT_EQ(npc->m_priceVariable, nullptr) << c.version;
    EXPECT_EQ(npc->m_valueH, 0x01020304u) << c.version;
    EXPECT_EQ(npc->m_stockLevel, c.stockLevel) << c.version;
    EXPECT_EQ(npc->m_stockMask, 0x81) << c.version;
    EXPECT_EQ(npc->m_race, 2) << c.version;
    EXPECT_EQ(npc->m_priceFactor, 12) << c.version;
    EXPECT_EQ(npc->m_trainedSkill, 5) << c.version;
    EXPECT_EQ(npc->m_trainingLimit, 6) << c.version;
    EXPECT_EQ(npc->m_enchantPower, 7) << c.version;
    EXPECT_EQ(npc->GetServices(), kNpcBuySell) << c.version;
    EXPECT_EQ(npc->m_betLimit, 10) << c.version;
    EXPECT_EQ(npc->m_byteG, c.byteG) << c.version;
    EXPECT_EQ(npc->m_byteM, c.byteM) << c.version;
    EXPECT_EQ(npc->m_stringPairs, nullptr) << c.version;
    EXPECT_EQ(npc->m_topics, nullptr) << c.version;
  }
}

TEST_F(NpcTest, DamagedRecordsFailAndLeaveTheList) {
  AddSharedTopics();
  AddNpc("base_n");
  // "a" with empty texts and zero fields up to the text-pair byte.
  std::string head = "2a 61 00";
  for (int i = 0; i < 25; ++i) head += " 00";
  const std::string pairsBeyond = head + " 01 00 ff ff 29";
  const std::string topicCut = head + " 00 01 24 00 01 00 23 00 01 00 00 00 61";
  const std::vector<std::vector<const char*>> damaged = {
      {"2b 00 02 00", kNpcRecord},        // a character record missing
      {"2b 00 ff ff", kNpcRecord},        // a count beyond the file
      {"2b"},                             // no count
      {"2b 00 01 00", "2a 76 69 73 67"},  // the record cut short
      {"2b 00 01 00", pairsBeyond.c_str()},
      {"2b 00 01 00", topicCut.c_str()},
  };
  for (const std::vector<const char*>& records : damaged) {
    EXPECT_FALSE(ReadNpcs(records, 121)) << records.back();
    EXPECT_EQ(Npcs().GetCount(), 1) << records.back();
  }
  // The same head with no pairs and no topics is sound.
  EXPECT_TRUE(ReadNpcs({"2b 00 01 00", (head + " 00 00 01 01").c_str()}, 121));
  EXPECT_EQ(Npcs().GetCount(), 2);
}

TEST_F(NpcTest, PriceFactorFromAPositiveVariable) {
  CNpc* npc = AddNpc("visg_n");
  npc->m_priceFactor = 12;
  EXPECT_EQ(npc->GetPriceFactor(m_game.Get()), 12);
  npc->m_priceVariable = DuplicateText("visg_price");
  EXPECT_EQ(npc->GetPriceFactor(m_game.Get()), 12);  // no such variable
  CVariable* variable = new CVariable;
  variable->SetName("visg_price");
  m_game->m_variableList.Add(variable);
  for (int32_t value : {0, -3, 15}) {
    variable->GetValue()->SetInt(value);
    EXPECT_EQ(npc->GetPriceFactor(m_game.Get()), value > 0 ? value : 12) << value;
  }
  EXPECT_EQ(npc->GetPriceFactor(nullptr), 12);
  m_game->m_variableList.Clear();
}

TEST_F(NpcTest, LikingTable) {
  struct Case {
    int16_t fame;
    int32_t crime;
    int32_t playerRace;
    uint8_t npcRace;
    uint16_t attribute5;
    bool night;
    int32_t likes;
  };
  const Case cases[] = {
      {50, 9, 1, 2, 0, true, 1},    // famous: liked whatever else
      {0, 9, 1, 2, 40, true, 1},    // attribute 5 of 40 likewise
      {49, 0, 2, 2, 9, false, 0},   // too low attribute 5
      {49, 0, 2, 2, 10, false, 1},
      {-1, 0, 2, 2, 20, false, 0},  // infamous
      {0, 1, 2, 2, 20, false, 0},   // a criminal
      {0, 0, 1, 2, 20, false, 0},   // race 1 keeps apart
      {0, 0, 2, 1, 20, false, 0},
      {0, 0, 1, 1, 20, true, 1},    // race 1 also at night
      {0, 0, 2, 3, 20, true, 0},    // the others not at night
      {0, 0, 2, 3, 20, false, 1},
  };
  CNpc npc;
  for (const Case& c : cases) {
    m_player.fame = c.fame;
    m_player.crime = c.crime;
    m_player.race = c.playerRace;
    m_player.attribute5 = c.attribute5;
    m_view.value = c.night ? 1 : 0;
    npc.m_race = c.npcRace;
    npc.m_likesPlayer = 1 - c.likes;
    npc.UpdateLikesPlayer(m_game.Get());
    EXPECT_EQ(npc.GetLikesPlayer(), c.likes) << c.fame << " " << c.crime << " " << c.playerRace << " "
                                             << int(c.npcRace) << " " << c.attribute5 << " " << c.night;
  }
  // Without a player nothing changes.
  m_game->m_playerServices = nullptr;
  npc.m_likesPlayer = 7;
  npc.UpdateLikesPlayer(m_game.Get());
  EXPECT_EQ(npc.GetLikesPlayer(), 7);
}

TEST_F(NpcTest, TopicsOnOfferNow) {
  CNpc* npc = AddNpc("visg_n");
  EXPECT_FALSE(npc->FindAutoTopic(nullptr, nullptr, m_game.Get()));  // no topics at all
  npc->m_topics = new CDialogCatalogue(npc);
  CDialogTopic* closed = NewTopic("visg_closed", "Closed", 0);
  CDialogCondition* never = new CDialogCondition;
  never->m_kind = kConditionNever;
  closed->m_condition = never;
  closed->m_entries.Add(new CDialogEntry);
  CDialogTopic* open = NewTopic("visg_open", "Open", 0);
  CDialogEntry* entry = new CDialogEntry;
  open->m_entries.Add(entry);
  CDialogTopic* empty = NewTopic("visg_empty", "Empty", 0);
  npc->m_topics->GetList(0)->Add(closed);
  npc->m_topics->GetList(0)->Add(open);
  npc->m_topics->GetList(0)->Add(empty);

  TPointerList<CTopicChoice> choices;
  npc->ListAvailableTopics(&choices, m_game.Get());
  ASSERT_EQ(choices.GetCount(), 1);
  EXPECT_STREQ(choices.GetAt(0)->m_title.GetText(), "Open");
  EXPECT_EQ(choices.GetAt(0)->m_topic, open);
  EXPECT_EQ(choices.GetAt(0)->m_entry, entry);

  CDialogTopic* found = nullptr;
  CDialogEntry* foundEntry = nullptr;
  EXPECT_FALSE(npc->FindAutoTopic(&found, &foundEntry, m_game.Get()));
  npc->m_topics->GetList(1)->Add(NewTopic("visg_auto0", "", 0));
  CDialogTopic* auto1 = NewTopic("visg_auto1", "", 0);
  CDialogEntry* autoEntry = new CDialogEntry;
  auto1->m_entries.Add(autoEntry);
  npc->m_topics->GetList(1)->Add(auto1);
  EXPECT_TRUE(npc->FindAutoTopic(&found, &foundEntry, m_game.Get()));
  EXPECT_EQ(found, auto1);
  EXPECT_EQ(foundEntry, autoEntry);
}

class StockTest : public NpcTest {
 protected:
  StockTest() {
    m_game->m_itemDatabase.Init(m_game.Get());
    m_game->m_worldManager.SetGame(m_game.Get());
    CWorld* world = m_game->m_worldManager.NewWorld();
    world->SetShortName("visg");
    m_game->m_currentWorld = world;
    m_map.SetGame(m_game.Get());
    m_container = new CInventory;
    m_container->m_id = 5;
    m_map.m_inventories.Add(m_container);
    m_shop.m_containerId = 5;
  }
  ~StockTest() override {
    m_map.m_inventories.DeleteAll();
    m_game->m_currentWorld = nullptr;
  }

  CItemType* AddType(const char* name, uint8_t category, uint8_t level, uint8_t frequency = 1) {
    CItemType* type = new CItemType;
    type->SetName(name);
    type->SetGame(m_game.Get());
    type->m_category = category;
    type->m_subtype = 1;
    type->m_randomClass = level;
    type->m_frequency = frequency;
    m_game->m_itemDatabase.m_itemTypes.Add(type);
    return type;
  }

  int32_t Count(const CItemType* type) const { return m_container->CountItem(type); }

  CMap m_map;
  CInventory* m_container = nullptr;
  CPlacedObject m_shop;
  CNpc m_npc;
};

TEST_F(StockTest, RandomAssortmentByLevelAndCategory) {
  CItemType* g2 = AddType("visg_g2", kItemGem, 2);
  CItemType* g3 = AddType("visg_g3", kItemGem, 3);
  CItemType* g5 = AddType("visg_g5", kItemGem, 5);
  CItemType* g6 = AddType("visg_g6", kItemGem, 6);
  CItemType* c2 = AddType("visg_c2", kItemCard, 2);
  CItemType* m2 = AddType("visg_m2", kItemMiscellaneous, 2);
  CItemType* m3 = AddType("visg_m3", kItemMiscellaneous, 3);
  m_game->m_itemDatabase.BuildRandomIndex();
  const uint16_t gems = m_game->m_itemDatabase.m_categoryBits[kItemGem];
  const uint16_t cards = m_game->m_itemDatabase.m_categoryBits[kItemCard];
  const uint16_t misc = m_game->m_itemDatabase.m_categoryBits[kItemMiscellaneous];

  // The draws in the order the shop makes them: d = Next(m), a pick of Next(size) per
  // item of a filled bucket, then the next level's Next(e) and picks.
  CRandom mirror;
  struct Case {
    uint8_t level;
    uint16_t mask;
    // Expected counts of g2, g3, g5, g6, c2, m2, m3, given the mirror.
    std::vector<int32_t> (*expect)(CRandom* mirror);
  };
  const Case cases[] = {
      // Weight 1: m = 0 and e = 0, one item of each level.
      {2, misc, [](CRandom*) { return std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1}; }},
      // Weight 5 at level 2: m = 1, two items; e = 3, 4 to 6 of level 3.
      {2, gems,
       [](CRandom* r) {
         for (int i = 0; i < 3; ++i) r->Next(1);
         return std::vector<int32_t>{2, 4 + r->Next(3), 0, 0, 0, 0, 0};
       }},
      // Level 5 takes m = b and no next level.
      {5, gems, [](CRandom* r) { return std::vector<int32_t>{0, 0, 6 + r->Next(5), 0, 0, 0, 0}; }},
      {6, gems, [](CRandom*) { return std::vector<int32_t>{0, 0, 0, 2, 0, 0, 0}; }},
      // Cards have no level-3 type: the next level adds nothing.
      {2, static_cast<uint16_t>(gems | cards),
       [](CRandom* r) {
         for (int i = 0; i < 3; ++i) r->Next(1);
         return std::vector<int32_t>{2, 4 + r->Next(3), 0, 0, 2, 0, 0};
       }},
      // No stock, and levels beyond the random classes have none either.
      {0, gems, [](CRandom*) { return std::vector<int32_t>(7, 0); }},
      {7, gems, [](CRandom*) { return std::vector<int32_t>(7, 0); }},
      {255, gems, [](CRandom*) { return std::vector<int32_t>(7, 0); }},
  };
  for (const Case& c : cases) {
    m_container->AddNew(m_game.Get(), c2, 3);  // the old stock goes
    m_npc.m_stockLevel = c.level;
    m_npc.m_stockMask = c.mask;
    mirror.SeedWith(31);
    m_game->m_random->SeedWith(31);
    std::vector<int32_t> want = c.expect(&mirror);
    m_npc.GenerateStock(&m_map, &m_shop);
    std::vector<int32_t> got = {Count(g2), Count(g3), Count(g5), Count(g6), Count(c2), Count(m2), Count(m3)};
    EXPECT_EQ(got, want) << int(c.level) << " " << c.mask;
  }
}

TEST_F(StockTest, FullAssortmentTakesEveryEntry) {
  CItemType* g2 = AddType("visg_g2", kItemGem, 2);
  CItemType* h2 = AddType("visg_h2", kItemGem, 2, 2);  // ten entries
  CItemType* g3 = AddType("visg_g3", kItemGem, 3, 2);
  CItemType* g6 = AddType("visg_g6", kItemGem, 6);
  m_game->m_itemDatabase.BuildRandomIndex();
  const uint16_t gems = m_game->m_itemDatabase.m_categoryBits[kItemGem];
  m_npc.m_stockMask = static_cast<uint16_t>(CNpc::kFullAssortment | gems);

  // An entry of a type already stocked adds one more when Next(100) passes 50, on the
  // next level when it passes 60.
  m_npc.m_stockLevel = 2;
  CRandom mirror;
  mirror.SeedWith(8);
  m_game->m_random->SeedWith(8);
  int32_t wantH2 = 1;
  for (int i = 0; i < 9; ++i) wantH2 += mirror.Next(100) > 50;
  int32_t wantG3 = 1;
  for (int i = 0; i < 9; ++i) wantG3 += mirror.Next(100) > 60;
  m_npc.GenerateStock(&m_map, &m_shop);
  EXPECT_EQ(Count(g2), 1);
  EXPECT_EQ(Count(h2), wantH2);
  EXPECT_EQ(Count(g3), wantG3);
  EXPECT_EQ(Count(g6), 0);
  EXPECT_EQ(m_container->GetCount(), 1 + wantH2 + wantG3);

  m_npc.m_stockLevel = 6;
  m_npc.GenerateStock(&m_map, &m_shop);
  EXPECT_EQ(m_container->GetCount(), 1);
  EXPECT_EQ(Count(g6), 1);
}

TEST_F(StockTest, OnlyTheShopsOwnContainer) {
  CItemType* g2 = AddType("visg_g2", kItemGem, 2);
  m_game->m_itemDatabase.BuildRandomIndex();
  m_npc.m_stockLevel = 2;
  m_npc.m_stockMask = m_game->m_itemDatabase.m_categoryBits[kItemGem];
  m_container->AddNew(m_game.Get(), g2, 1);
  for (uint8_t id : {0, 6}) {
    m_shop.m_containerId = id;
    m_npc.GenerateStock(&m_map, &m_shop);
    EXPECT_EQ(m_container->GetCount(), 1) << int(id);
  }
  m_npc.GenerateStock(nullptr, &m_shop);
  m_npc.GenerateStock(&m_map, nullptr);
  EXPECT_EQ(m_container->GetCount(), 1);
}

}  // namespace
