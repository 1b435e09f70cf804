/*
 * Checks how monster graphics sets and monster types are stored, linked and looked up, mostly by
 * comparing them with records written out by hand as hex text. The fixture tests work on a whole
 * catalogue: they fill it or read a graphics record and a types record into it, then look at its
 * rows or at the file it writes. The other tests need no game and drive a single set or type,
 * several of them through SerializeEntry at a chosen format version. Sets have to be known before
 * a block can add pictures to them or a type can take over their options.
 */
#include "world/MonsterCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/LoadJournal.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/World.h"

namespace {

// The graphics sets' default statistics, 300 600 200 2000 10000 200 300 300 300 300.
#define DEFAULT_STATS "2c 01 58 02 c8 00 d0 07 10 27 c8 00 2c 01 2c 01 2c 01 2c 01"
// Statistics 1 to 10, to see the order they are read in.
#define COUNTING_STATS "01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0a 00"

// Graphics record of world "visg": tag, count 2, then
//   "visg_a": humanoid, title "T", 7 frames ("f", five empty, "h"), one picture "visg_p";
//   "visg_b": city people, 10 frames (nine empty, "k"), options 0 1 2 3, attack 2, missile "m";
// then one block: "base_g" extended by "visg_q".
const char* const kGraphicsHex =
    "1c 00 02 00"
    "1d 76 69 73 67 5f 61 00  00  54 00  00  07 00  66 00 00 00 00 00 00 68 00"
    "00 00 00 00 00 " DEFAULT_STATS "  01 00 01 00 00  00 01 00 76 69 73 67 5f 70 00  01 00"
    "1d 76 69 73 67 5f 62 00  00  00  00  0a 00  00 00 00 00 00 00 00 00 00 6b 00"
    "00 00 00 00 00 " DEFAULT_STATS "  04 00 01 02 03  00 00 00  02 6d 00"
    "00 01 00 62 61 73 65 5f 67 00  00 01 00 76 69 73 67 5f 71 00";

// Types record of world "visg": tag, count 1, then "visg_t": graphics "visg_b", no title,
// picture "p", character "base_n"; one strike effect (poison at 125, 3 turns); one drop
// (a random item of class 3, 2 of them at 50 %, full condition); statistics 4 10 5 30 0
// 12 13 14 15 0; undead, origin 0, flags 12; attack 2, missile "m", options 5 7 8.
const char* const kTypesHex =
    "1e 00 01 00"
    "1f 76 69 73 67 5f 74 00  76 69 73 67 5f 62 00  00  70 00  62 61 73 65 5f 6e 00"
    "00 01 00  05 00 7d 00 00 00 03 00 00 00 00 01 1a 00"
    "01 00  18 00 00 00 02 03 32 64"
    "04 00 0a 00 05 00 1e 00 00 00 0c 00 0d 00 0e 00 0f 00 00 00"
    "03 00 0c  02 6d 00  05 07 08";

// GoogleTest builds a new fixture for each test, so the catalogue inside m_game starts without
// rows from the test before. Rows named "visg_..." stand for those of m_world, rows named
// "base_..." for those of another world.
class MonsterCatalogue : public testing::Test {
 protected:
  void SetUp() override {
    // A write picks its rows by this short name: "visg_a" is saved with this world, "base_g" is
    // not.
    m_world.SetShortName("visg");
    Catalogue().Init(m_game.Get());
  }

  CMonsterCatalogue& Catalogue() { return m_game->m_monsterCatalogue; }

  // Makes a set, fills it and only then hands it to the catalogue. The returned pointer is for
  // inspecting or changing the set afterwards; tests do not delete it. A refused set is reported
  // with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
  CMonsterGraphics* AddGraphics(const char* name, uint8_t baseKind, std::vector<const char*> pictures) {
    CMonsterGraphics* graphics = new CMonsterGraphics;
    graphics->SetName(name);
    graphics->m_baseKind = baseKind;
    for (const char* picture : pictures) graphics->AddPictureName(picture);
    EXPECT_TRUE(Catalogue().AddGraphics(graphics));
    return graphics;
  }

  // Adds a type that has nothing but its name. Tests fill in the other fields through the returned
  // pointer, which works because the catalogue keeps this same object.
  CMonsterType* AddType(const char* name) {
    CMonsterType* type = new CMonsterType;
    type->SetName(name);
    EXPECT_TRUE(Catalogue().AddType(type));
    return type;
  }

  // The catalogue as a world save writes it: both records, compared with the file the
  // records written by hand make.
  void ExpectWritten(const char* graphicsHex, const char* typesHex) { ExpectWrittenFor(m_world, graphicsHex, typesHex); }

  // Writes the catalogue on behalf of the given world and compares the complete file, not only the
  // two records. The world is a parameter so that one catalogue can be saved for several worlds in
  // turn. The ASSERT_TRUE leaves only this helper when it fails; the calling test goes on.
  void ExpectWrittenFor(const CWorld& world, const char* graphicsHex, const char* typesHex) {
    std::vector<uint8_t> buffer(4096);
    CByteStream stream(m_game.Get());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader("monsters", "Dnwd", "Dnmc", 0, 0);
    uint32_t counter = CWorld::kFirstComponentId;
    ASSERT_TRUE(Catalogue().Write(&world, &writer, &counter, &stream, CWorld::kVersion));
    // The write has to move the counter on by two, one step for each record, also when a record
    // holds no rows.
    EXPECT_EQ(counter, CWorld::kFirstComponentId + 2u);
    std::string want = ExpectedFileHex(writer, {{4000, HexBytes(graphicsHex)}, {4001, HexBytes(typesHex)}});
    EXPECT_EQ(WrittenFileHex(m_game, &writer), want);
  }

  // Reads the two records as the given format version and returns the outcome instead of asserting
  // it, so that tests can expect failure as well. A null typesHex leaves record 4001 out
  // altogether, which is not the same as an empty types record.
  bool Read(const char* graphicsHex, const char* typesHex, int32_t version = CWorld::kVersion) {
    std::vector<PdbImageRecord> records = {{4000, HexBytes(graphicsHex)}};
    if (typesHex) records.push_back({4001, HexBytes(typesHex)});
    uint32_t counter = 0;
    bool ok = ReadCatalogue(m_game, Catalogue(), records, version, &counter);
    // Checked whatever the outcome: the counter must stand past both records even if one of them
    // is malformed or absent, so that a component read afterwards would not start at the wrong id.
    EXPECT_EQ(counter, CWorld::kFirstComponentId + 2u);
    return ok;
  }

  CTestGame m_game;
  CWorld m_world;
};

// An empty catalogue still gives both records. The graphics record is its tag, a set count of 0
// and a block count of 0; the types record is its tag and a count of 0. "base_g" brings no block
// either, since its one picture also belongs to the other world.
TEST_F(MonsterCatalogue, EmptyCatalogueWritesTwoEmptyRecords) {
  // Another world's rows stay out.
  AddGraphics("base_g", kMonsterHumanoid, {"base_p"});
  AddType("base_t");
  ExpectWritten("1c 00 00 00 00 00", "1e 00 00 00");
}

// Builds in memory what the two hand-written records describe, with foreign rows mixed in to show
// that they are filtered out. Fields that are not set here rely on their defaults, such as option
// 2 of "visg_b", written as 1, and the drop's condition, written as 64 hex, which is 100.
TEST_F(MonsterCatalogue, WritesTheWorldsSetsTypesAndAddedPicturesToTheByte) {
  CMonsterGraphics* a = AddGraphics("visg_a", kMonsterHumanoid, {"visg_p"});
  a->SetFrameCount(7);
  a->SetFrameName(0, "f");
  a->SetFrameName(6, "h");
  a->m_title = DuplicateText("T");
  CMonsterGraphics* b = AddGraphics("visg_b", kMonsterCityNpc, {});
  b->SetFrameCount(10);
  b->SetFrameName(9, "k");
  b->m_option3 = 2;
  b->m_option4 = 3;
  b->m_attackMode = 2;
  b->m_missileAnimation = DuplicateText("m");
  // A foreign set with one picture of this world: the set itself is not written, only a block that
  // names it and lists "visg_q". "base_h" below has no such picture and so leaves no trace.
  AddGraphics("base_g", kMonsterHumanoid, {"base_p", "visg_q"});
  AddGraphics("base_h", kMonsterHumanoid, {"base_x"});

  AddType("base_u");
  CMonsterType* t = AddType("visg_t");
  t->m_graphicsName = DuplicateText("visg_b");
  t->m_pictureName = DuplicateText("p");
  t->m_characterName = DuplicateText("base_n");
  CEffect* poison = new CEffect;
  poison->m_baseValue = 125;
  poison->m_duration = 3;
  poison->m_kind = kEffectKindStrike;
  poison->m_type = 26;
  t->m_effects.AddEffect(poison);
  CItemDrop* drop = new CItemDrop;
  drop->m_count = 2;
  drop->m_randomClass = 3;
  drop->m_chance = 50;
  t->m_loot->m_drops.Add(drop);
  const uint16_t stats[kMonsterStatisticCount] = {4, 10, 5, 30, 0, 12, 13, 14, 15, 0};
  for (int32_t i = 0; i < kMonsterStatisticCount; ++i) t->m_statistics[i] = stats[i];
  t->m_baseKind = kMonsterUndead;
  t->m_attackMode = 2;
  t->m_missilePicture = DuplicateText("m");
  // The record holds these options in the order 5, 3, 4, so its last bytes are 05 07 08.
  t->m_option5 = 5;
  t->m_option3 = 7;
  t->m_option4 = 8;

  // Writing changes the types in memory: the options 7 and 8 go into the record first and are then
  // replaced by the 2 and 3 of "visg_b". The checks below therefore have to follow the write.
  ExpectWritten(kGraphicsHex, kTypesHex);
  // Written with its own options, the type then takes those of its set.
  EXPECT_EQ(t->m_option3, 2);
  EXPECT_EQ(t->m_option4, 3);
}

// The counterpart of the write test, on the same bytes. "base_g" is added first because the block
// at the end of the graphics record can only extend a set that is already there; together with
// "visg_a" and "visg_b" this makes the three sets expected.
TEST_F(MonsterCatalogue, ReadsTheHandWrittenRecords) {
  CMonsterGraphics* extended = AddGraphics("base_g", kMonsterHumanoid, {"base_p"});
  ASSERT_TRUE(Read(kGraphicsHex, kTypesHex));
  ASSERT_EQ(Catalogue().GetGraphicsCount(), 3);
  EXPECT_EQ(extended->GetPictureCount(), 2);
  EXPECT_STREQ(extended->GetPictureName(1), "visg_q");

  const CMonsterGraphics* a = Catalogue().FindGraphics("visg_a");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->m_title, "T");
  ASSERT_EQ(a->GetFrameCount(), 7);
  EXPECT_STREQ(a->GetFrameName(0), "f");
  // An empty text in the record comes back as a null pointer, not as "". The same holds for the
  // type's title and the drop's item name below.
  EXPECT_EQ(a->GetFrameName(1), nullptr);
  EXPECT_STREQ(a->GetHeadPictureName(), "h");
  // Statistics are 16-bit values with the low byte first: 10 27 is 2710 hex, which is 10000.
  EXPECT_EQ(a->m_statistics[4], 10000);
  EXPECT_STREQ(a->GetPictureName(0), "visg_p");

  const CMonsterGraphics* b = Catalogue().FindGraphics("visg_b");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->GetFrameCount(), 10);
  EXPECT_STREQ(b->GetHeadPictureName(), "k");
  EXPECT_EQ(b->m_baseKind, kMonsterCityNpc);
  EXPECT_EQ(b->m_option2, 1);
  EXPECT_EQ(b->m_option3, 2);
  EXPECT_EQ(b->m_option4, 3);
  EXPECT_EQ(b->m_attackMode, 2);
  EXPECT_STREQ(b->m_missileAnimation, "m");

  ASSERT_EQ(Catalogue().GetTypeCount(), 1);
  const CMonsterType* t = Catalogue().FindType("visg_t");
  ASSERT_NE(t, nullptr);
  // The type gets its game pointer from the catalogue while it is read; the record holds nothing
  // of the kind.
  EXPECT_EQ(t->m_game, m_game.Get());
  EXPECT_STREQ(t->m_graphicsName, "visg_b");
  EXPECT_EQ(t->m_title, nullptr);
  EXPECT_STREQ(t->m_pictureName, "p");
  EXPECT_STREQ(t->m_characterName, "base_n");
  ASSERT_EQ(t->m_effects.GetEffectCount(), 1);
  EXPECT_EQ(t->m_effects.GetEffect(0)->m_type, 26);
  EXPECT_EQ(t->m_effects.GetEffect(0)->m_baseValue, 125);
  ASSERT_EQ(t->m_loot->m_drops.GetCount(), 1);
  const CItemDrop* drop = t->m_loot->m_drops.GetAt(0);
  EXPECT_EQ(drop->m_itemTypeName, nullptr);
  EXPECT_EQ(drop->m_count, 2);
  EXPECT_EQ(drop->m_randomClass, 3);
  EXPECT_EQ(drop->m_chance, 50);
  EXPECT_EQ(drop->m_condition, 100);
  EXPECT_EQ(t->m_statistics[1], 10);
  EXPECT_EQ(t->m_statistics[8], 15);
  EXPECT_TRUE(t->IsUndead());
  EXPECT_EQ(t->m_flags, 12);
  EXPECT_EQ(t->m_attackMode, 2);
  EXPECT_STREQ(t->m_missilePicture, "m");
  EXPECT_EQ(t->m_option5, 5);
  // Options 3 and 4 come from its set, not from its record.
  EXPECT_EQ(t->m_option3, 2);
  EXPECT_EQ(t->m_option4, 3);
}

TEST_F(MonsterCatalogue, TypeWithoutItsSetKeepsItsOwnOptions) {
  // Two types, options 7 and 8 in the record: "visg_b" has a set with 2 and 3, "nope"
  // none.
  const char* graphics =
      "1c 00 01 00"
      "1d 76 69 73 67 5f 62 00  00  00  07 00  00 00 00 00 00 00 00"
      "00 00 00 00 00 " DEFAULT_STATS "  01 00 01 02 03  00 00 00  01 00  00 00";
  // Both types end in the same eight bytes: kind 1, origin 0, flags 12, attack 1, no missile,
  // option 5 as 0, then options 3 and 4 as 7 and 8. Only the graphics name differs, so any
  // difference in the result comes from looking up the set.
  const char* types =
      "1e 00 02 00"
      "1f 61 00  76 69 73 67 5f 62 00  00 00 00  00 00 00  00 00  " COUNTING_STATS "  01 00 0c 01 00 00 07 08"
      "1f 62 00  6e 6f 70 65 00  00 00 00  00  00 00  00 00  " COUNTING_STATS "  01 00 0c 01 00 00 07 08";
  ASSERT_TRUE(Read(graphics, types));
  ASSERT_EQ(Catalogue().GetTypeCount(), 2);
  EXPECT_EQ(Catalogue().FindType("a")->m_option3, 2);
  EXPECT_EQ(Catalogue().FindType("a")->m_option4, 3);
  EXPECT_EQ(Catalogue().FindType("b")->m_option3, 7);
  EXPECT_EQ(Catalogue().FindType("b")->m_option4, 8);
  EXPECT_EQ(Catalogue().FindType("b")->m_statistics[9], 10);
}

// Older graphics sets: the texts, options, attack mode and missile each from their
// version. The set holds 7 frames although it is a city person's; its head picture is
// the 7th, the last it holds.
TEST(MonsterGraphics, OlderEntriesReadOnlyTheirFields) {
  // One format version with the bytes that follow the common start, and the values expected after
  // reading. A null text or a default option marks a field that this version does not store.
  struct Case {
    int32_t version;
    const char* tail;  // after the frames
    const char* third;
    const char* sixth;
    const char* seventh;
    uint8_t option1, option2, option3, option4, attackMode;
    const char* missile;
  };
  // From 15 to 22 four texts appear before the statistics: "a" goes to the third, "e" to the
  // seventh, and the sixth stays null. Version 95 also brings options 1 to 3 and the attack mode
  // with its missile, and 105 the sixth text and option 4. The zero between the options and the
  // picture count at 105 is padding that brings the count to an even offset; 95 has one option
  // less and needs none.
  const Case cases[] = {
      {15, COUNTING_STATS " 04 00 01 00 70 00", nullptr, nullptr, nullptr, 0, 1, 0, 0, 1, nullptr},
      {22, "61 00 62 00 63 00 65 00 " COUNTING_STATS " 04 00 01 00 70 00", "a", nullptr, "e", 0, 1, 0, 0, 1,
       nullptr},
      {95, "61 00 62 00 63 00 65 00 " COUNTING_STATS " 04 09 08 07 01 00 70 00 03 6d 00", "a", nullptr, "e", 9, 8, 7,
       0, 3, "m"},
      {105, "61 00 62 00 63 00 64 00 65 00 " COUNTING_STATS " 04 09 08 07 06 00 01 00 70 00 03 6d 00", "a", "d", "e",
       9, 8, 7, 6, 3, "m"},
  };
  for (const Case& c : cases) {
    // The common start holds the name "n" and seven frames, of which only the last, "h", has a
    // name. It is made a std::string first because two plain character pointers cannot be joined
    // with +.
    std::vector<uint8_t> bytes = HexBytes((std::string("1d 6e 00 00 00 00 07 00 00 00 00 00 00 00 68 00 ") + c.tail).c_str());
    CByteStream stream(nullptr);
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    CMonsterGraphics g;
    g.SerializeEntry(&stream, c.version);
    EXPECT_FALSE(stream.HasError()) << c.version;
    // Nothing may be left over. A field read at the wrong version would shift the ones after it,
    // and this check also catches a field at the very end that was not read.
    EXPECT_EQ(stream.GetRemaining(), 0) << c.version;
    EXPECT_STREQ(g.GetName(), "n") << c.version;
    EXPECT_STREQ(g.m_thirdText, c.third) << c.version;
    EXPECT_STREQ(g.m_sixthText, c.sixth) << c.version;
    EXPECT_STREQ(g.m_seventhText, c.seventh) << c.version;
    EXPECT_EQ(g.m_statistics[0], 1) << c.version;
    EXPECT_EQ(g.m_statistics[9], 10) << c.version;
    EXPECT_EQ(g.m_baseKind, kMonsterCityNpc) << c.version;
    EXPECT_EQ(g.m_option1, c.option1) << c.version;
    EXPECT_EQ(g.m_option2, c.option2) << c.version;
    EXPECT_EQ(g.m_option3, c.option3) << c.version;
    EXPECT_EQ(g.m_option4, c.option4) << c.version;
    EXPECT_EQ(g.m_attackMode, c.attackMode) << c.version;
    EXPECT_STREQ(g.m_missileAnimation, c.missile) << c.version;
    ASSERT_EQ(g.GetPictureCount(), 1) << c.version;
    EXPECT_STREQ(g.GetPictureName(0), "p") << c.version;
    EXPECT_EQ(g.GetFrameCount(), 7) << c.version;
    EXPECT_STREQ(g.GetHeadPictureName(), "h") << c.version;
  }
}

// Types: one obsolete text before version 94, the character name from 21, three more
// obsolete texts from 22 to 104; attack mode, missile and options from their versions.
TEST(MonsterType, ObsoleteTextsAreReadByVersion) {
  // One format version, its bytes at the two places where the layout changes, and the values
  // expected. Obsolete texts have no expected value: they are read only to get past them.
  struct Case {
    int32_t version;
    const char* texts;  // after the picture name
    const char* tail;   // after base kind, origin and flags
    const char* character;
    uint8_t attackMode;
    const char* missile;
    uint8_t option5, option3, option4;
  };
  // Obsolete texts are "o", "x", "y" and "z", and "c" is the character name, so a text skipped
  // wrongly would show up as the wrong character. The tail grows from nothing to attack mode,
  // missile and option 5 at 94, and to options 3 and 4 at 104.
  const Case cases[] = {
      {20, "6f 00", "", nullptr, 1, nullptr, 0, 0, 0},
      {21, "6f 00 63 00", "", "c", 1, nullptr, 0, 0, 0},
      {22, "6f 00 63 00 78 00 79 00 7a 00", "", "c", 1, nullptr, 0, 0, 0},
      {94, "63 00 78 00 79 00 7a 00", "02 6d 00 05", "c", 2, "m", 5, 0, 0},
      {104, "63 00 78 00 79 00 7a 00", "02 6d 00 05 07 08", "c", 2, "m", 5, 7, 8},
      {105, "63 00", "02 6d 00 05 07 08", "c", 2, "m", 5, 7, 8},
  };
  for (const Case& c : cases) {
    // The five zero bytes are one byte of padding and two empty 16-bit counts, for effects and
    // drops. They fit all the cases because the start takes 9 bytes and each text 2, so the offset
    // before them is odd in every version.
    std::string hex = std::string("1f 6e 00 67 00 74 00 70 00 ") + c.texts + " 00 00 00 00 00 " COUNTING_STATS
                      " 03 01 04 " + c.tail;
    std::vector<uint8_t> bytes = HexBytes(hex.c_str());
    CByteStream stream(nullptr);
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    CMonsterType t;
    t.SerializeEntry(&stream, c.version);
    EXPECT_FALSE(stream.HasError()) << c.version;
    EXPECT_EQ(stream.GetRemaining(), 0) << c.version;
    EXPECT_STREQ(t.m_graphicsName, "g") << c.version;
    EXPECT_STREQ(t.m_title, "t") << c.version;
    EXPECT_STREQ(t.m_pictureName, "p") << c.version;
    EXPECT_STREQ(t.m_characterName, c.character) << c.version;
    EXPECT_EQ(t.m_statistics[0], 1) << c.version;
    EXPECT_EQ(t.m_statistics[9], 10) << c.version;
    EXPECT_EQ(t.m_baseKind, 3) << c.version;
    EXPECT_EQ(t.m_originByte, 1) << c.version;
    EXPECT_EQ(t.m_flags, 4) << c.version;
    EXPECT_EQ(t.m_attackMode, c.attackMode) << c.version;
    EXPECT_STREQ(t.m_missilePicture, c.missile) << c.version;
    EXPECT_EQ(t.m_option5, c.option5) << c.version;
    // No catalogue is involved here, so options 3 and 4 keep the values of the record and are not
    // replaced by those of a set.
    EXPECT_EQ(t.m_option3, c.option3) << c.version;
    EXPECT_EQ(t.m_option4, c.option4) << c.version;
  }
}

// The walk starts at the second name and moves on after each removal without looking again at the
// same place. Removing index 2 moves the next empty name there, but the walk continues at index 3,
// now "b", and then removes the last name. Six names become four.
TEST(MonsterGraphics, EmptyPictureNamesFromTheSecondOnAreRemovedOneStepAtATime) {
  // Picture names: empty, "a", empty, empty, "b", empty.
  std::vector<uint8_t> bytes = HexBytes(
      "1d 6e 00 00 00 00 07 00 00 00 00 00 00 00 00  00 00 00 00 00 " DEFAULT_STATS
      " 01 00 01 00 00  00 06 00 00 61 00 00 00 62 00 00  01 00");
  CByteStream stream(nullptr);
  stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  CMonsterGraphics g;
  g.SerializeEntry(&stream, CWorld::kVersion);
  ASSERT_FALSE(stream.HasError());
  EXPECT_EQ(stream.GetRemaining(), 0);
  // The first empty name stays; of the two in a row the second stays.
  ASSERT_EQ(g.GetPictureCount(), 4);
  EXPECT_EQ(g.GetPictureName(0), nullptr);
  EXPECT_STREQ(g.GetPictureName(1), "a");
  EXPECT_EQ(g.GetPictureName(2), nullptr);
  EXPECT_STREQ(g.GetPictureName(3), "b");
}

// The same bytes are read twice. At version 41 the block at the end is left unread, and this must
// not count as an error; at version 42 it adds the picture.
TEST_F(MonsterCatalogue, AddedPicturesFollowTheirVersion) {
  // No sets, then a block adding "visg_q" to "base_g": read only from version 42.
  CMonsterGraphics* extended = AddGraphics("base_g", kMonsterHumanoid, {"base_p"});
  const char* graphics = "1c 00 00 00 01 00 62 61 73 65 5f 67 00 00 01 00 76 69 73 67 5f 71 00";
  ASSERT_TRUE(Read(graphics, "1e 00 00 00", 41));
  EXPECT_EQ(extended->GetPictureCount(), 1);
  ASSERT_TRUE(Read(graphics, "1e 00 00 00", 42));
  ASSERT_EQ(extended->GetPictureCount(), 2);
  EXPECT_STREQ(extended->GetPictureName(1), "visg_q");
}

// World "base" defines "base_g" with picture "base_p"; world "visg" adds "visg_q" to it.
const char* const kBaseSetHex =
    "1c 00 01 00"
    "1d 62 61 73 65 5f 67 00  00  00  07 00  00 00 00 00 00 00 00  00 00 00 00 00 " DEFAULT_STATS
    "  01 00 01 00 00  00 01 00 62 61 73 65 5f 70 00  01 00"
    "00 00 00";
const char* const kVisgAddsHex = "1c 00 00 00  01 00  62 61 73 65 5f 67 00  00  01 00  76 69 73 67 5f 71 00";

// Saving and reloading the worlds never repeats the names that a later world added to
// a set: each world writes back only its own.
TEST_F(MonsterCatalogue, AddedPicturesAreSavedOnlyWithTheWorldThatAddedThem) {
  CWorld base;
  base.SetShortName("base");
  // Each write is compared with the very bytes that were read, so the second round amounts to
  // loading what the first one saved. The catalogue is cleared first so that names cannot pile up
  // from the round before.
  for (int32_t round = 0; round < 2; ++round) {
    Catalogue().Clear();
    // World "base" has to be read first: if "base_g" were not there yet, the block of "visg" would
    // be dropped.
    ASSERT_TRUE(Read(kBaseSetHex, "1e 00 00 00")) << round;
    ASSERT_TRUE(Read(kVisgAddsHex, "1e 00 00 00")) << round;
    ASSERT_EQ(Catalogue().GetGraphicsCount(), 1) << round;
    const CMonsterGraphics* set = Catalogue().GetGraphicsAt(0);
    ASSERT_EQ(set->GetPictureCount(), 2) << round;
    EXPECT_STREQ(set->GetPictureName(0), "base_p") << round;
    EXPECT_STREQ(set->GetPictureName(1), "visg_q") << round;
    // Only "visg_q" counts as added; "base_p" came with the set itself.
    EXPECT_EQ(set->GetAddedPictureNameCount(), 1) << round;
    ExpectWrittenFor(base, kBaseSetHex, "1e 00 00 00");
    ExpectWrittenFor(m_world, kVisgAddsHex, "1e 00 00 00");
  }
}

// A block for an unknown set still has to be read to its end, or the block after it would start at
// the wrong place; "visg_r" arriving in "base_g" proves this. The first count follows a padding
// byte because the name before it ends at offset 13. The second name ends at offset 30, so its
// count follows directly.
TEST_F(MonsterCatalogue, PicturesAddedToAnUnknownSetAreDropped) {
  CMonsterGraphics* known = AddGraphics("base_g", kMonsterHumanoid, {"base_p"});
  // Blocks for "zzzz_g", which no world defines, and for "base_g".
  ASSERT_TRUE(Read(
      "1c 00 00 00 02 00  7a 7a 7a 7a 5f 67 00  00 01 00 76 69 73 67 5f 71 00"
      "62 61 73 65 5f 67 00  01 00 76 69 73 67 5f 72 00",
      "1e 00 00 00"));
  EXPECT_EQ(Catalogue().GetGraphicsCount(), 1);
  EXPECT_EQ(Catalogue().FindGraphics("zzzz_g"), nullptr);
  ASSERT_EQ(known->GetPictureCount(), 2);
  EXPECT_STREQ(known->GetPictureName(1), "visg_r");
}

// A read takes effect as a whole or not at all. Several cases pair a sound graphics record with a
// broken types record, so the new sets and the picture meant for "base_g" must stay out although
// their own record could be read.
TEST_F(MonsterCatalogue, MalformedRecordsFailAndLeaveTheCatalogue) {
  CMonsterGraphics* known = AddGraphics("base_g", kMonsterHumanoid, {"base_p"});
  AddType("base_t");
  // A pair of records of which at least one is malformed or absent, with a text that names the
  // case in failure messages.
  struct Case {
    const char* what;
    const char* graphics;
    const char* types;  // null: missing
  };
  // Counts are set to ffff, or ff for effects and drops, with far too few bytes behind them. The
  // cut types record ends inside the missile's text, after "m" and before its closing zero.
  const Case cases[] = {
      {"set count beyond the record", "1c 00 ff ff 00 00", "1e 00 00 00"},
      {"frame count beyond the record",
       "1c 00 01 00 1d 6e 00 00 00 00 ff ff" DEFAULT_STATS DEFAULT_STATS, "1e 00 00 00"},
      {"block count beyond the record", "1c 00 00 00 ff ff", "1e 00 00 00"},
      {"block cut short", "1c 00 00 00 01 00 62 61 73 65 5f 67 00 00 05 00 61 00", "1e 00 00 00"},
      {"type count beyond the record", kGraphicsHex, "1e 00 ff ff"},
      {"type cut short", kGraphicsHex,
       "1e 00 01 00 1f 6e 00 67 00 74 00 70 00 63 00 00 00 00 00 00 " COUNTING_STATS " 03 01 04 02 6d"},
      {"effect count beyond the record", kGraphicsHex,
       "1e 00 01 00 1f 6e 00 67 00 74 00 70 00 63 00 00 ff 00 00 00 " COUNTING_STATS " 03 01 04 01 00 00 00 00"},
      {"drop count beyond the record", kGraphicsHex,
       "1e 00 01 00 1f 6e 00 67 00 74 00 70 00 63 00 00 00 00 ff 00 " COUNTING_STATS " 03 01 04 01 00 00 00 00"},
      {"types record missing", kGraphicsHex, nullptr},
  };
  // The catalogue is not reset between cases, so anything a failed read left behind would also
  // upset the cases after it.
  for (const Case& c : cases) {
    EXPECT_FALSE(Read(c.graphics, c.types)) << c.what;
    EXPECT_EQ(Catalogue().GetGraphicsCount(), 1) << c.what;
    EXPECT_EQ(known->GetPictureCount(), 1) << c.what;
    ASSERT_EQ(Catalogue().GetTypeCount(), 1) << c.what;
    EXPECT_STREQ(Catalogue().GetTypeAt(0)->GetName(), "base_t") << c.what;
  }
  // The same records read whole work.
  EXPECT_TRUE(Read(kGraphicsHex, kTypesHex));
  // Going from one picture to two shows that the block in the graphics record does reach "base_g",
  // so the unchanged count in the failing cases means something.
  EXPECT_EQ(known->GetPictureCount(), 2);
}

// The set and the type differ only in the case of one letter, which shows that look-ups are
// case-sensitive and that sets and types are searched separately. A null name or an index past the
// end gives null.
TEST_F(MonsterCatalogue, LookUpsAndBaseTypeNames) {
  CMonsterGraphics* orc = AddGraphics("base_Orc", kMonsterHumanoid, {});
  CMonsterType* type = AddType("base_orc");
  EXPECT_EQ(Catalogue().FindGraphics("base_Orc"), orc);
  EXPECT_EQ(Catalogue().FindGraphics("base_orc"), nullptr);
  EXPECT_EQ(Catalogue().FindGraphics(nullptr), nullptr);
  EXPECT_EQ(Catalogue().FindType("base_orc"), type);
  EXPECT_EQ(Catalogue().FindType("base_Orc"), nullptr);
  EXPECT_EQ(Catalogue().GetGraphicsAt(0), orc);
  EXPECT_EQ(Catalogue().GetGraphicsAt(1), nullptr);

  // Kind 0 has an empty name, while kind 4, the city people, and 5, which is out of range, have
  // none at all. EXPECT_STREQ keeps the two apart: null equals only null, not "".
  const char* singular[] = {"", "humanoid", "creature", "undead", nullptr, nullptr};
  const char* plural[] = {"", "humanoids", "creatures", "undeads", nullptr, nullptr};
  for (int32_t kind = 0; kind <= 5; ++kind) {
    EXPECT_STREQ(Catalogue().GetBaseTypeName(kind), singular[kind]) << kind;
    EXPECT_STREQ(Catalogue().GetBaseTypePluralName(kind), plural[kind]) << kind;
  }

  Catalogue().Clear();
  EXPECT_EQ(Catalogue().GetGraphicsCount(), 0);
  EXPECT_EQ(Catalogue().GetTypeCount(), 0);
}

TEST(MonsterType, NewTypesAndTypesMadeFromGraphics) {
  CMonsterType t;
  EXPECT_EQ(t.m_flags, 12);
  EXPECT_EQ(t.m_attackMode, 1);
  EXPECT_EQ(t.m_runtimeWord, 120);
  EXPECT_FALSE(t.IsUndead());

  CMonsterGraphics g;
  g.SetName("base_g");
  g.AddPictureName("base_first");
  g.AddPictureName("base_second");
  g.m_baseKind = kMonsterCityNpc;
  g.m_attackMode = 3;
  g.m_option3 = 4;
  g.m_option4 = 5;
  // Values left from earlier use, to show that InitFromGraphics also resets what the set does not
  // provide: the missile becomes null and option 5 becomes 0.
  t.m_missilePicture = DuplicateText("old");
  t.m_option5 = 9;
  t.InitFromGraphics(&g);
  EXPECT_STREQ(t.m_graphicsName, "base_g");
  EXPECT_STREQ(t.m_pictureName, "base_first");
  EXPECT_EQ(t.m_originByte, 1);
  // A type's statistics are the set's divided by 100: the default 300 600 200 2000 10000 gives 3 6
  // 2 20 100.
  const uint16_t stats[kMonsterStatisticCount] = {3, 6, 2, 20, 100, 2, 3, 3, 3, 3};
  for (int32_t i = 0; i < kMonsterStatisticCount; ++i) EXPECT_EQ(t.m_statistics[i], stats[i]) << i;
  EXPECT_EQ(t.m_baseKind, kMonsterCityNpc);
  EXPECT_EQ(t.m_flags, 8);
  EXPECT_EQ(t.m_attackMode, 3);
  EXPECT_EQ(t.m_missilePicture, nullptr);
  EXPECT_EQ(t.m_option5, 0);
  EXPECT_EQ(t.m_option3, 4);
  EXPECT_EQ(t.m_option4, 5);

  // A second call on the same type works the flags out anew from the kind, 8 for city people and
  // 12 for undead, instead of keeping the earlier value.
  g.m_baseKind = kMonsterUndead;
  t.InitFromGraphics(&g);
  EXPECT_EQ(t.m_flags, 12);
  EXPECT_TRUE(t.IsUndead());
}

// The frame count written comes from the kind and not from the number of frames held: 0a is 10,
// followed by six empty names, "h" and three more empty names.
TEST(MonsterGraphics, WritesTheFrameCountOfItsKind) {
  // A city person's set holding 7 frames writes 10, the missing ones empty.
  CMonsterGraphics g;
  g.SetName("n");
  ASSERT_TRUE(g.SetFrameCount(7));
  g.SetFrameName(6, "h");
  g.m_baseKind = kMonsterCityNpc;
  std::vector<uint8_t> buffer(256);
  CByteStream stream(nullptr);
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  g.SerializeEntry(&stream, CWorld::kVersion);
  ASSERT_FALSE(stream.HasError());
  // Only the bytes up to the stream's position are compared, since the buffer is larger than the
  // entry.
  EXPECT_EQ(ToHex(buffer.data(), static_cast<size_t>(stream.GetPosition())),
            HexOf("1d 6e 00 00 00 00 0a 00  00 00 00 00 00 00 68 00 00 00 00  00 00 00 00 00 " DEFAULT_STATS
                  " 04 00 01 00 00  00 00 00  01 00"));
}

// The head picture is found by position, as the last frame the set holds, so a new set without
// frames has none. A creature's set holds 7 frames, which makes index 6 the last valid one; naming
// index 7 changes nothing and does not enlarge the set.
TEST(MonsterGraphics, HeadPictureIsTheLastFrameHeld) {
  CMonsterGraphics g;
  EXPECT_EQ(g.GetHeadPictureName(), nullptr);
  EXPECT_EQ(g.GetFrameName(0), nullptr);
  ASSERT_TRUE(g.SetFrameCount(CMonsterGraphics::FrameCountOfKind(kMonsterCreature)));
  g.SetFrameName(6, "seven");
  g.SetFrameName(7, "beyond");  // ignored
  EXPECT_STREQ(g.GetHeadPictureName(), "seven");
  EXPECT_EQ(CMonsterGraphics::FrameCountOfKind(kMonsterCityNpc), 10);
  EXPECT_EQ(g.m_statistics[3], 2000);
  EXPECT_EQ(g.m_baseKind, kMonsterHumanoid);
  EXPECT_EQ(g.m_option2, 1);
}

}  // namespace
