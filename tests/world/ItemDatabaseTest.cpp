/*
 * Tests for the item database: its saved records, old record layouts, failed loads, name lookups,
 * the random index, loot and inventories. A fixture builds a game whose current world is "visg",
 * and a type, set or animation belongs to the world whose short name starts its own name. The
 * record tests go both ways: Read feeds hand-written bytes of a chosen version to the database,
 * and ExpectWritten compares what it writes at version 121 with such bytes. Record ids start at
 * 4000 and the counter left at the end shows how many were used. Types must be added before
 * BuildRandomIndex, because random picks and random loot are served from that index. Tests that
 * depend on chance seed a second generator alike and replay its draws.
 */
#include "world/ItemDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/LoadJournal.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "media/PictureStore.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/Effect.h"
#include "world/PlayerServices.h"
#include "world/World.h"

namespace {

// Both overloads give the same text form, so a spaced literal from a test can be compared with
// bytes taken from a buffer.
std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }
std::string Hex(const char* hex) { return Hex(HexBytes(hex)); }

// Stands in for the player and adds up what loot pays out. The totals run on through a whole test,
// so later checks expect the sum of all earlier payments.
class GoldPlayer : public CPlayerServices {
 public:
  void AddGold(int32_t amount, int32_t announce, int32_t found) override {
    gold += amount;
    // Both flags go into one sum, so a total of 0 shows that loot passed neither of them.
    flags += announce + found;
  }
  int32_t gold = 0;
  int32_t flags = 0;
};

// Makes a type that is not yet in any list and has no game set. AddType does both; FillSampleWorld
// adds its types to the list itself.
CItemType* NewType(const char* name, uint8_t category, uint8_t subtype = 1) {
  CItemType* type = new CItemType;
  type->SetName(name);
  type->m_category = category;
  type->m_subtype = subtype;
  return type;
}

// Every list record of an empty world of a version.
std::vector<PdbImageRecord> EmptyRecords(int32_t version) {
  // From version 42 on, the set and animation records end with a 16-bit count of added-picture
  // blocks, here 0. Older records stop after the first count.
  const char* blocks = version >= 42 ? "00 00" : "";
  // Each list record starts with its tag and a 16-bit count, low byte first: "16 00 00 00" is tag
  // 0x16, a pad byte and count 0.
  return {{4000, HexBytes((std::string("16 00 00 00") + blocks).c_str())},
          {4001, HexBytes((std::string("38 00 00 00") + blocks).c_str())},
          {4002, HexBytes("12 00 00 00")},
          {4003, HexBytes("14 00 00 00")}};
}

// Works on its own copy of the list, so calls can be nested: the inner one may replace 4003 with a
// count of 1 and the outer one append 4004. An id that is already there is replaced in place,
// which keeps the records in order.
std::vector<PdbImageRecord> With(std::vector<PdbImageRecord> records, uint16_t id, const char* hex) {
  for (PdbImageRecord& r : records) {
    if (r.id == id) {
      r.bytes = HexBytes(hex);
      return records;
    }
  }
  records.push_back({id, HexBytes(hex)});
  return records;
}

// Holds a game with one current world, "visg", and an empty item database. Tests that need a
// second world add it themselves.
class ItemDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    m_game->m_itemDatabase.Init(m_game.Get());
    m_game->m_worldManager.SetGame(m_game.Get());
    m_game->m_pictureStore.Init(m_game.Get());
    m_game->m_playerServices = &m_player;
    m_world = AddWorld("visg");
    // The random index and the name table of drops both depend on the current world, so it has to
    // be set before either is used.
    m_game->m_currentWorld = m_world;
  }

  CWorld* AddWorld(const char* shortName) {
    CWorld* world = m_game->m_worldManager.NewWorld();
    world->SetGame(m_game.Get());
    world->SetShortName(shortName);
    return world;
  }

  CItemDatabase& Db() { return m_game->m_itemDatabase; }

  // The defaults give random class 0, which keeps a type out of the random index. Tests of random
  // picks pass a class of their own. The type's position in m_itemTypes follows the order of these
  // calls.
  CItemType* AddType(const char* name, uint8_t category, uint8_t randomClass = 0, uint8_t frequency = 1) {
    CItemType* type = NewType(name, category);
    type->SetGame(m_game.Get());
    type->m_randomClass = randomClass;
    type->m_frequency = frequency;
    Db().m_itemTypes.Add(type);
    return type;
  }

  // The file the database writes for the world, against the file of the given records.
  void ExpectWritten(const CWorld* world, const std::vector<PdbImageRecord>& want, uint32_t wantEnd) {
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader("items", "Dnwd", "Dnmc", 0, 0);
    // Working space in which the database lays out a record before it goes to the writer.
    std::vector<uint8_t> buffer(65000);
    CByteStream stream(m_game.Get());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    // The counter is passed by address and moves on by one for each record. Four list records and
    // one type record take it from 4000 to 4005.
    uint32_t counter = 4000;
    EXPECT_TRUE(Db().Write(world, &writer, &counter, &stream, 121));
    EXPECT_EQ(counter, wantEnd);
    EXPECT_EQ(WrittenFileHex(m_game, &writer), ExpectedFileHex(writer, want));
  }

  // Does not clear the database first, so tests can stack one world on another or read over types
  // that are already there. The caller clears when it wants a fresh start.
  bool Read(const std::vector<PdbImageRecord>& records, int32_t version, uint32_t* end = nullptr) {
    CRecordFile file(m_game, records);
    CByteStream stream(m_game.Get());
    uint32_t counter = 4000;
    bool ok = Db().Read(file.Get(), &counter, &stream, version);
    // The counter is handed back even when reading failed; callers that care about the result
    // check it themselves.
    if (end) *end = counter;
    return ok;
  }

  CTestGame m_game;
  GoldPlayer m_player;
  CWorld* m_world = nullptr;
};

// The records of a small world "visg", written by hand from the record layouts:
// a set with one picture, and one picture added to the set "base_set" of another world;
// a first-person animation with every field; a graphics record; an item type with one
// effect in a record of its own.
const char* const kSetsHex =
    "16 00 01 00  17 76 69 73 67 5f 73 65 74 00  01  00 01 00  76 69 73 67 5f 70 31 00"
    "01 00  62 61 73 65 5f 73 65 74 00  00 01 00  76 69 73 67 5f 70 32 00";
// The five single bytes are not stored in the order of m_bytes: 05 08 09 06 07 in the record are
// bytes 1, 4, 5, 2, 3, which gives 5, 6, 7, 8, 9 in memory. The words 02 01 and 04 03 are 0x0102
// and 0x0304, low byte first.
const char* const kAnimationsHex =
    "38 00 01 00  39 76 69 73 67 5f 66 70 00  01  63 00  02 01 04 03  05 08 09 06 07  70 00  73 00"
    "00 01 00 66 00  01 00 67 00  00 00";
// The two zero bytes after the three texts are padding: the texts end at offset 18, and the 32-bit
// value 0x11223344 starts at 20, a multiple of four.
const char* const kGraphicsHex =
    "12 00 01 00  76 69 73 67 5f 67 72 00  61 00 62 00 63 00  00 00 44 33 22 11"
    "01 00 02 00 03 00 04 00 05 00  06 00  07 08";
// In the current layout this record holds only the number of types; the types follow in records of
// their own, from 4004 on.
const char* const kTypeCountHex = "14 00 01 00";
// Numbers are aligned to their size within the record. The effect ends at offset 50, so two pad
// bytes come before the 32-bit value 1000 (e8 03 00 00) at 52. Negative words are in two's
// complement: ce ff is -50.
const char* const kTypeHex =
    "15 76 69 73 67 5f 69 74 00  31 00 67 00 44 00 34 00 35 00 36 00 37 00  01"
    "06 00 00 00 2c 01 00 00 01 00  05 61 62 00 05 00 fa 00 0a 00 ce ff 03 03 01 01"
    "00 00 e8 03 00 00  fa 00  02 00 09 00 00 00 96 00 e8 03  02 01 02 01 02  04 03";

// Builds in memory what the hand-written records describe, plus entries of the "base" world that
// must not show up in the file of "visg". Each field gets a value of its own where it can, so that
// two swapped fields change the bytes.
void FillSampleWorld(CGame* game) {
  CItemDatabase& db = game->m_itemDatabase;
  CItemPictureSet* set = new CItemPictureSet;
  set->SetName("visg_set");
  set->AddPictureName("visg_p1");
  db.m_pictureSets.Add(set);
  CItemPictureSet* other = new CItemPictureSet;
  other->SetName("base_set");
  other->AddPictureName("base_p0");
  // A set of another world that holds a picture of "visg". Only this name is saved with "visg", as
  // an added-picture block; "base_p0" and the set itself are left out.
  other->AddPictureName("visg_p2");
  db.m_pictureSets.Add(other);

  CFirstPersonAnimation* animation = new CFirstPersonAnimation;
  animation->SetName("visg_fp");
  animation->m_text3 = DuplicateText("c");
  animation->m_value1 = 0x0102;
  animation->m_value2 = 0x0304;
  // Gives 5, 6, 7, 8, 9, all different, so that the changed order in the record shows up.
  for (int i = 0; i < 5; ++i) animation->m_bytes[i] = static_cast<uint8_t>(5 + i);
  animation->m_paralyzedPicture = DuplicateText("p");
  animation->m_soundName = DuplicateText("s");
  animation->m_frames.Add(DuplicateText("f"));
  animation->AddPictureName("g");
  db.m_animations.Add(animation);
  // Belongs to "base", so the animation count written for "visg" stays 1.
  CFirstPersonAnimation* baseAnimation = new CFirstPersonAnimation;
  baseAnimation->SetName("base_fp");
  db.m_animations.Add(baseAnimation);

  CItemGraphics* graphics = new CItemGraphics;
  graphics->SetName("visg_gr");
  graphics->m_picture = DuplicateText("a");
  graphics->m_secondPicture = DuplicateText("b");
  graphics->m_animationName = DuplicateText("c");
  graphics->m_value = 0x11223344;
  for (int i = 0; i < 5; ++i) graphics->m_values[i] = static_cast<uint16_t>(i + 1);
  graphics->m_value6 = 6;
  graphics->m_byte1 = 7;
  graphics->m_byte2 = 8;
  db.m_graphics.Add(graphics);

  // Likewise left out when "visg" is written: the type count is 1 although the database holds two
  // types.
  CItemType* base = NewType("base_it", kItemWeapon);
  db.m_itemTypes.Add(base);
  CItemType* type = NewType("visg_it", kItemWeapon, 2);
  const char* texts[] = {"1", "g", "D", "4", "5", "6", "7"};
  // Keeps the texts in the order in which the record stores them, which lets one loop fill them
  // with seven different strings.
  char** fields[] = {&type->m_text1,       &type->m_graphicsName, &type->m_displayName, &type->m_text4,
                     &type->m_listPicture, &type->m_wandPicture,  &type->m_text7};
  for (int i = 0; i < 7; ++i) *fields[i] = DuplicateText(texts[i]);
  type->m_effects = new CEffectList;
  // 300 is 2c 01 in the record. It does not fit one byte, so a reader that took too few bytes
  // would be noticed.
  type->m_effects->m_value = 300;
  CEffect* effect = new CEffect;
  effect->SetTargetName("ab");
  effect->m_baseValue = 5;
  effect->m_valuePerLevel = 250;
  effect->m_duration = 10;
  effect->m_durationPerLevel = -50;
  effect->m_parameter = 3;
  effect->m_kind = 3;
  effect->m_type = 1;
  effect->m_area = 1;
  type->m_effects->Add(effect);
  type->m_value = 1000;
  type->m_weight = 250;
  type->m_minDamage = 2;
  type->m_maxDamage = 9;
  type->m_enchantCapacity = 150;
  type->m_randomClass = 2;
  type->m_alignment = 1;
  type->m_flags = kItemFlagLightWeapon;
  type->m_outfit = 4;
  type->m_frequency = 3;
  db.m_itemTypes.Add(type);
}

TEST_F(ItemDatabaseTest, EmptyWorldWritesFourListRecords) {
  // Even a world without items writes its four list records, with counts of 0, so the next free id
  // is 4004.
  ExpectWritten(m_world, EmptyRecords(121), 4004);
}

TEST_F(ItemDatabaseTest, SmallWorldIsExactToTheByteAndReadsBack) {
  FillSampleWorld(m_game.Get());
  const std::vector<PdbImageRecord> records = {{4000, HexBytes(kSetsHex)},
                                                {4001, HexBytes(kAnimationsHex)},
                                                {4002, HexBytes(kGraphicsHex)},
                                                {4003, HexBytes(kTypeCountHex)},
                                                {4004, HexBytes(kTypeHex)}};
  ExpectWritten(m_world, records, 4005);

  // The hand-written records read into a database that holds only the base set.
  Db().Clear();
  // The added-picture block in the records names "base_set", so that set must exist before the
  // world is read. Its own "base_p0" stays at index 0 and the added "visg_p2" goes to index 1.
  CItemPictureSet* base = new CItemPictureSet;
  base->SetName("base_set");
  base->AddPictureName("base_p0");
  Db().m_pictureSets.Add(base);
  uint32_t end = 0;
  ASSERT_TRUE(Read(records, 121, &end));
  EXPECT_EQ(end, 4005u);
  // The base set and the newly read "visg_set"; the block for "base_set" added to the existing set
  // and made no second one.
  ASSERT_EQ(Db().m_pictureSets.GetCount(), 2);
  EXPECT_STREQ(base->GetPictureName(1), "visg_p2");
  CItemPictureSet* set = Db().FindPictureSet("visg_set");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->m_flag, 1);
  EXPECT_STREQ(set->GetPictureName(0), "visg_p1");

  CFirstPersonAnimation* animation = Db().FindFirstPersonAnimation("visg_fp");
  ASSERT_NE(animation, nullptr);
  EXPECT_STREQ(animation->m_text3, "c");
  EXPECT_EQ(animation->m_value1, 0x0102);
  EXPECT_EQ(animation->m_value2, 0x0304);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(animation->m_bytes[i], 5 + i);
  EXPECT_STREQ(animation->m_paralyzedPicture, "p");
  EXPECT_STREQ(animation->m_soundName, "s");
  EXPECT_STREQ(animation->m_frames.GetAt(0), "f");
  EXPECT_STREQ(animation->GetPictureName(0), "g");

  CItemGraphics* graphics = Db().FindItemGraphics("visg_gr");
  ASSERT_NE(graphics, nullptr);
  EXPECT_STREQ(graphics->m_animationName, "c");
  EXPECT_EQ(graphics->m_value, 0x11223344u);
  EXPECT_EQ(graphics->m_values[4], 5);
  EXPECT_EQ(graphics->m_value6, 6);
  EXPECT_EQ(graphics->m_byte2, 8);

  CItemType* type = Db().FindItemType("visg_it");
  ASSERT_NE(type, nullptr);
  // The game is not part of the record, so reading has to set it on the new type.
  EXPECT_EQ(type->m_game, m_game.Get());
  EXPECT_STREQ(type->m_displayName, "D");
  EXPECT_STREQ(type->m_text7, "7");
  ASSERT_NE(type->m_effects, nullptr);
  EXPECT_EQ(type->m_effects->m_value, 300);
  EXPECT_EQ(type->m_effects->GetEffect(0)->m_area, 1);
  EXPECT_EQ(type->m_value, 1000u);
  EXPECT_EQ(type->m_maxDamage, 9);
  EXPECT_EQ(type->m_enchantCapacity, 150);
  EXPECT_EQ(type->m_flags, kItemFlagLightWeapon);
  EXPECT_EQ(type->m_outfit, 4);
  EXPECT_EQ(type->m_frequency, 3);

  // Written again, the world gives the same records.
  ExpectWritten(m_world, records, 4005);
}

// World "base" defines the picture set "base_s" with picture "base_p"; world "visg" adds
// "visg_q" to it. Saved and read again, each world gives back only its own names.
TEST_F(ItemDatabaseTest, AddedPicturesAreSavedOnlyWithTheWorldThatAddedThem) {
  // In this record the set count is 1 and the block count at the end is 0. In the "visg" record
  // below it is the other way round: no set, one block.
  const std::vector<PdbImageRecord> baseRecords =
      With(EmptyRecords(121), 4000, "16 00 01 00  17 62 61 73 65 5f 73 00  01  00 01 00  62 61 73 65 5f 70 00  00 00 00");
  const std::vector<PdbImageRecord> visgRecords =
      With(EmptyRecords(121), 4000, "16 00 00 00  01 00  62 61 73 65 5f 73 00  00  01 00 76 69 73 67 5f 71 00");
  CWorld* base = AddWorld("base");
  // The second round starts again from a cleared database, so nothing left over from the first may
  // change the result.
  for (int32_t round = 0; round < 2; ++round) {
    Db().Clear();
    ASSERT_TRUE(Read(baseRecords, 121)) << round;
    // Must come after the base world, because its block adds to a set that the base world defines.
    ASSERT_TRUE(Read(visgRecords, 121)) << round;
    ASSERT_EQ(Db().m_pictureSets.GetCount(), 1) << round;
    const CItemPictureSet* set = Db().m_pictureSets.GetAt(0);
    ASSERT_EQ(set->GetPictureCount(), 2) << round;
    EXPECT_STREQ(set->GetPictureName(1), "visg_q") << round;
    // Both worlds are written from the same shared set. The prefix of each picture name decides
    // which file it goes to, so neither file picks up the other's picture.
    ExpectWritten(base, baseRecords, 4004);
    ExpectWritten(m_world, visgRecords, 4004);
  }
}

TEST_F(ItemDatabaseTest, ItemTypesOfOlderLayouts) {
  // "base_t": empty texts, no effects, value 5, weight 7, damage 1-2, AC 3, enchant 4,
  // maximum condition 100, class 1, category 13, subtype 1; outfit 6 and frequency 2
  // where the version has them, and the dropped text "z" of versions 62 to 72.
  struct Case {
    int32_t version;
    const char* hex;
    uint8_t outfit;
    uint8_t frequency;
  };
  // Version 121 has seven texts and the older layouts here six; 63 also has "z" after the third.
  // The pad bytes before the 32-bit value change with the length: none in 121, one in 113 and 84,
  // three in 63. A missing outfit reads as 0 and a missing frequency as 1.
  const Case cases[] = {
      {121, "15 62 61 73 65 5f 74 00  00 00 00 00 00 00 00  00  05 00 00 00 07 00 01 00 02 00 03 00 04 00 64 00"
            "01 0d 01 00 00  06 02", 6, 2},
      {113, "15 62 61 73 65 5f 74 00  00 00 00 00 00 00  00 00  05 00 00 00 07 00 01 00 02 00 03 00 04 00 64 00"
            "01 0d 01 00 00  06 02", 6, 2},
      {84, "15 62 61 73 65 5f 74 00  00 00 00 00 00 00  00 00  05 00 00 00 07 00 01 00 02 00 03 00 04 00 64 00"
           "01 0d 01 00 00  06", 6, 1},
      {63, "15 62 61 73 65 5f 74 00  00 00 00 7a 00 00 00 00  00 00 00 00  05 00 00 00 07 00 01 00 02 00 03 00"
           "04 00 64 00  01 0d 01 00 00", 0, 1},
  };
  for (const Case& c : cases) {
    Db().Clear();
    uint32_t end = 0;
    // The inner call sets the type count to 1 and the outer one adds the type as record 4004, so
    // the counter has to end at 4005.
    ASSERT_TRUE(Read(With(With(EmptyRecords(c.version), 4003, "14 00 01 00"), 4004, c.hex), c.version, &end))
        << c.version;
    EXPECT_EQ(end, 4005u) << c.version;
    ASSERT_EQ(Db().m_itemTypes.GetCount(), 1) << c.version;
    const CItemType* type = Db().m_itemTypes.GetAt(0);
    EXPECT_STREQ(type->GetName(), "base_t") << c.version;
    // An empty text in the record comes back as a null pointer, not as an empty string.
    EXPECT_EQ(type->m_displayName, nullptr) << c.version;
    EXPECT_EQ(type->m_value, 5u) << c.version;
    EXPECT_EQ(type->m_maxCondition, 100) << c.version;
    EXPECT_EQ(type->m_flags, 0) << c.version;
    EXPECT_EQ(type->m_category, 13) << c.version;
    EXPECT_EQ(type->m_outfit, c.outfit) << c.version;
    EXPECT_EQ(type->m_frequency, c.frequency) << c.version;
  }

  // Version 47 keeps the types in the count record; saved again, they get records of
  // their own.
  Db().Clear();
  uint32_t end = 0;
  ASSERT_TRUE(Read(With(EmptyRecords(47), 4003,
                        "14 00 01 00  15 62 61 73 65 5f 74 00  00 00 00 00 00 00  00 00"
                        "05 00 00 00 07 00 01 00 02 00 03 00 04 00 64 00  01 0d 01 00 00"),
                   47, &end));
  // No record 4004 is used, because the type is stored right behind the count in 4003.
  EXPECT_EQ(end, 4004u);
  ASSERT_EQ(Db().m_itemTypes.GetCount(), 1);
  EXPECT_EQ(Db().m_itemTypes.GetAt(0)->m_frequency, 1);
  CWorld* base = AddWorld("base");
  // Written in the current layout, the old type gets a seventh empty text and ends in "00 01", the
  // defaults for outfit and frequency, which version 47 did not store.
  ExpectWritten(base,
                With(With(EmptyRecords(121), 4003, "14 00 01 00"), 4004,
                     "15 62 61 73 65 5f 74 00  00 00 00 00 00 00 00  00  05 00 00 00 07 00 01 00 02 00"
                     "03 00 04 00 64 00  01 0d 01 00 00  00 01"),
                4005);
}

TEST_F(ItemDatabaseTest, PictureSetsAnimationsAndGraphicsOfOlderLayouts) {
  // A set "base_s" with one picture "x"; versions 45 and 46 carry a byte after a 0 flag,
  // versions before 42 no added-picture blocks.
  struct SetCase {
    int32_t version;
    const char* hex;
    uint8_t flag;
  };
  // The flag is at offset 12 and the picture count at 14. The byte between them, ff in two cases,
  // must neither change the flag nor be taken as part of the count.
  const SetCase sets[] = {
      {45, "16 00 01 00 17 62 61 73 65 5f 73 00  00 ff  01 00 78 00  00 00", 0},
      {46, "16 00 01 00 17 62 61 73 65 5f 73 00  00 ff  01 00 78 00  00 00", 0},
      {45, "16 00 01 00 17 62 61 73 65 5f 73 00  01 00  01 00 78 00  00 00", 1},
      {47, "16 00 01 00 17 62 61 73 65 5f 73 00  00 00  01 00 78 00  00 00", 0},
      {41, "16 00 01 00 17 62 61 73 65 5f 73 00  00 00  01 00 78 00", 0},
  };
  for (const SetCase& c : sets) {
    Db().Clear();
    ASSERT_TRUE(Read(With(EmptyRecords(c.version), 4000, c.hex), c.version)) << c.version;
    ASSERT_EQ(Db().m_pictureSets.GetCount(), 1) << c.version;
    EXPECT_EQ(Db().m_pictureSets.GetAt(0)->m_flag, c.flag) << c.version;
    ASSERT_EQ(Db().m_pictureSets.GetAt(0)->GetPictureCount(), 1) << c.version;
    EXPECT_STREQ(Db().m_pictureSets.GetAt(0)->GetPictureName(0), "x") << c.version;
  }

  // "base_f": flag 1, text 3 "c", words 0x0102 and 0x0304, bytes 1 to 5 = 5, 6, 7, 8, 9,
  // paralyzed picture "p", sound "s", frame "f", picture "g"; each version has what its
  // layout stores.
  struct AnimationCase {
    int32_t version;
    const char* tail;
    uint8_t bytes[5];
    const char* paralyzed;
    const char* sound;
    int32_t pictures;
  };
  // Bytes that a version does not store stay 0. Version 76 stores three, 05 08 09, which go to
  // bytes 1, 4 and 5, so bytes 2 and 3 are 0. Version 3 stores no picture list either, which gives
  // a count of 0.
  const AnimationCase animations[] = {
      {3, "01 00 66 00", {0, 0, 0, 0, 0}, nullptr, nullptr, 0},
      {17, "05 00  01 00 66 00", {5, 0, 0, 0, 0}, nullptr, nullptr, 0},
      {76, "05 08 09 00  01 00 66 00  01 00 67 00  00 00", {5, 0, 0, 8, 9}, nullptr, nullptr, 1},
      {78, "05 08 09 06 07 00  01 00 66 00  01 00 67 00  00 00", {5, 6, 7, 8, 9}, nullptr, nullptr, 1},
      {106, "05 08 09 06 07  70 00  00  01 00 66 00  01 00 67 00  00 00", {5, 6, 7, 8, 9}, "p", nullptr, 1},
      {121, "05 08 09 06 07  70 00  73 00  00  01 00 66 00  01 00 67 00  00 00", {5, 6, 7, 8, 9}, "p", "s", 1},
  };
  for (const AnimationCase& c : animations) {
    Db().Clear();
    std::string hex = std::string("38 00 01 00  39 62 61 73 65 5f 66 00  01  63 00  00  02 01 04 03 ") + c.tail;
    ASSERT_TRUE(Read(With(EmptyRecords(c.version), 4001, hex.c_str()), c.version)) << c.version;
    ASSERT_EQ(Db().m_animations.GetCount(), 1) << c.version;
    const CFirstPersonAnimation* a = Db().m_animations.GetAt(0);
    EXPECT_STREQ(a->m_text3, "c") << c.version;
    EXPECT_EQ(a->m_value2, 0x0304) << c.version;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a->m_bytes[i], c.bytes[i]) << c.version << " byte " << i + 1;
    // EXPECT_STREQ takes two null pointers as equal, so the same line also checks the versions
    // that have no such text.
    EXPECT_STREQ(a->m_paralyzedPicture, c.paralyzed) << c.version;
    EXPECT_STREQ(a->m_soundName, c.sound) << c.version;
    ASSERT_EQ(a->m_frames.GetCount(), 1) << c.version;
    EXPECT_EQ(a->GetPictureCount(), c.pictures) << c.version;
  }

  // Graphics before version 29 have no sixth word; it keeps its default.
  Db().Clear();
  ASSERT_TRUE(Read(With(EmptyRecords(28), 4002,
                        "12 00 01 00  62 61 73 65 5f 67 00  00 00 00  00 00  09 00 00 00"
                        "01 00 02 00 03 00 04 00 05 00  07 08"),
                   28));
  ASSERT_EQ(Db().m_graphics.GetCount(), 1);
  const CItemGraphics* g = Db().m_graphics.GetAt(0);
  EXPECT_EQ(g->m_value, 9u);
  EXPECT_EQ(g->m_values[4], 5);
  // This is the default of a new record, not 0, so reading must leave the field alone when the
  // version does not have it.
  EXPECT_EQ(g->m_value6, 1000);
  EXPECT_EQ(g->m_byte1, 7);
  EXPECT_EQ(g->m_byte2, 8);
}

// These defaults matter for loading too: a field that an old layout lacks keeps the value checked
// here, such as frequency 1 or condition 100.
TEST_F(ItemDatabaseTest, NewRecordsHaveTheirDefaults) {
  CItemType type;
  EXPECT_EQ(type.m_maxCondition, 1000);
  EXPECT_EQ(type.m_frequency, 1);
  EXPECT_EQ(type.m_effects, nullptr);
  CItemGraphics graphics;
  EXPECT_EQ(graphics.m_value, 100u);
  const uint16_t values[5] = {10, 100, 5, 10, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(graphics.m_values[i], values[i]);
  EXPECT_EQ(graphics.m_value6, 1000);
  EXPECT_EQ(graphics.m_byte1, 2);
  EXPECT_EQ(graphics.m_byte2, 3);
  EXPECT_EQ(CItemPictureSet().m_flag, 1);
  EXPECT_EQ(CFirstPersonAnimation().m_flag, 1);
  CItemDrop drop;
  EXPECT_EQ(drop.m_itemTypeName, nullptr);
  EXPECT_EQ(drop.m_count, 1);
  EXPECT_EQ(drop.m_randomClass, 1);
  EXPECT_EQ(drop.m_chance, 100);
  EXPECT_EQ(drop.m_condition, 100);

  // The merchant table.
  const uint16_t bits[17] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 0, 512, 1024, 2048, 4096, 8192, 16384};
  const uint8_t weights[17] = {0, 10, 10, 10, 5, 10, 1, 10, 10, 10, 0, 5, 5, 1, 10, 5, 5};
  for (int c = 0; c < 17; ++c) {
    EXPECT_EQ(Db().m_categoryBits[c], bits[c]) << c;
    EXPECT_EQ(Db().m_stockWeights[c], weights[c]) << c;
  }
  EXPECT_STREQ(GetItemCategoryName(13), "Miscellanous");
  // Names exist for categories 0 to 16; anything past the table gives "?" instead of reading
  // beyond it.
  EXPECT_STREQ(GetItemCategoryName(17), "?");
  EXPECT_STREQ(GetItemSubtypeName(1, 13), "bolt quiver");
  EXPECT_STREQ(GetItemSubtypeName(3, 2), "Arm. pants");
  EXPECT_STREQ(GetItemSubtypeName(9, 5), "Empty wand");
  EXPECT_STREQ(GetItemSubtypeName(14, 2), "Water");
  EXPECT_STREQ(GetItemSubtypeName(1, 0), "hand");
  // Subtype 13 is the last one of category 1, so 14 is the first that must give "?". A negative
  // subtype must be caught as well.
  EXPECT_STREQ(GetItemSubtypeName(1, 14), "?");
  EXPECT_STREQ(GetItemSubtypeName(2, 0), "?");
  EXPECT_STREQ(GetItemSubtypeName(1, -1), "?");
  EXPECT_STREQ(GetItemSubtypeName(4, 3), "?");
  EXPECT_STREQ(GetItemSubtypeName(0, 1), "?");
}

TEST_F(ItemDatabaseTest, MalformedRecordsFailAndLeaveTheDatabaseAsItWas) {
  CItemPictureSet* set = new CItemPictureSet;
  set->SetName("base_set");
  Db().m_pictureSets.Add(set);
  // An entry that was there before each failed load, so the expected type count below is 1 and not
  // 0.
  AddType("base_old", kItemGem);
  // Each world first adds the picture "x" to the existing set; that is undone too.
  const char* sets = "16 00 00 00  01 00 62 61 73 65 5f 73 65 74 00 00 01 00 78 00";
  struct Case {
    const char* what;
    std::vector<PdbImageRecord> records;
    int32_t version;
  };
  // Apart from the first, the cases place a valid change to the existing set before the damage.
  // This shows that a failure in a later record also takes back what earlier records did.
  const Case cases[] = {
      {"set count beyond the record", With(EmptyRecords(121), 4000, "16 00 ff ff"), 121},
      {"graphics cut short", With(With(EmptyRecords(121), 4000, sets), 4002, "12 00 01 00 62 61 73 65 00"), 121},
      {"type record missing", With(With(EmptyRecords(121), 4000, sets), 4003, "14 00 01 00"), 121},
      {"type cut short",
       With(With(With(EmptyRecords(121), 4000, sets), 4003, "14 00 01 00"), 4004, "15 62 00 00"), 121},
      {"old count beyond the record", With(With(EmptyRecords(47), 4000, sets), 4003, "14 00 ff 00 15"), 47},
      {"records missing", {{4000, HexBytes(sets)}}, 121},
  };
  for (const Case& c : cases) {
    {
      // The journal is alive during the load and ends with this block. The checks come after it,
      // when the database must be back in its old state.
      CLoadJournal journal;
      EXPECT_FALSE(Read(c.records, c.version)) << c.what;
    }
    EXPECT_EQ(Db().m_pictureSets.GetCount(), 1) << c.what;
    // The set itself must survive as the same object, since the pointer taken at the start is
    // still used here.
    EXPECT_EQ(set->GetPictureCount(), 0) << c.what;
    EXPECT_EQ(Db().m_itemTypes.GetCount(), 1) << c.what;
    EXPECT_EQ(Db().m_graphics.GetCount(), 0) << c.what;
  }
  // The same additions in a sound world stay.
  ASSERT_TRUE(Read(With(EmptyRecords(121), 4000, sets), 121));
  EXPECT_STREQ(set->GetPictureName(0), "x");
}

TEST_F(ItemDatabaseTest, FindsByNameAndMeasuresFrames) {
  CItemType* sword = AddType("base_sword", kItemWeapon);
  EXPECT_EQ(Db().FindItemType("base_sword"), sword);
  // Differs from the stored name in its last letter only, so a lookup that compared just a part of
  // the name would wrongly find the sword.
  EXPECT_EQ(Db().FindItemType("base_swore"), nullptr);
  EXPECT_EQ(Db().FindItemType(nullptr), nullptr);
  EXPECT_EQ(Db().FindItemGraphics(nullptr), nullptr);
  EXPECT_EQ(Db().FindFirstPersonAnimation(nullptr), nullptr);

  CFirstPersonAnimation* animation = new CFirstPersonAnimation;
  animation->SetName("bres_fpscastself");
  animation->m_frames.Add(DuplicateText("base_frame1"));
  Db().m_animations.Add(animation);
  EXPECT_EQ(Db().FindFirstPersonAnimation("bres_fpscastself"), animation);
  EXPECT_EQ(animation->GetFrameWidth(m_game.Get()), 0);  // not loaded
  // The record holds the words 0, 7, 5 and 0; 7 and 5 are also passed to AddPicture as the size.
  // The width asked for below has to be 7 and not 5.
  std::vector<uint8_t> bytes = HexBytes("00 00 07 00 05 00 00 00");
  // The store gets a separately allocated copy, not the memory of the vector, which is released at
  // the end of the test.
  uint8_t* record = AllocateBytes(static_cast<uint32_t>(bytes.size()));
  MemCopy(record, bytes.data(), static_cast<uint32_t>(bytes.size()));
  m_game->m_pictureStore.AddPicture(record, static_cast<uint32_t>(bytes.size()), 7, 5, "base_frame1");
  EXPECT_EQ(animation->GetFrameWidth(m_game.Get()), 7);
  // An animation without frames has no first picture to measure and gives 0.
  EXPECT_EQ(CFirstPersonAnimation().GetFrameWidth(m_game.Get()), 0);
}

TEST_F(ItemDatabaseTest, RandomIndexRepeatsTypesByFrequency) {
  // Types of "base" take part only while a world of that name exists. Without it the frequency-2
  // type would be missing from the bucket.
  CWorld* base = AddWorld("base");
  (void)base;
  CItemType* f0 = AddType("visg_f0", kItemGem, 2, 0);
  CItemType* f1 = AddType("visg_f1", kItemGem, 2, 1);
  CItemType* f2 = AddType("base_f2", kItemGem, 2, 2);
  CItemType* f3 = AddType("visg_f3", kItemCard, 2, 3);
  AddType("abcd_f1", kItemGem, 2, 1);   // neither the current world nor "base"
  AddType("visg_nc", kItemGem, 0, 1);   // class 0: never at random
  AddType("visg_bc", kItemGem, 7, 1);   // class and category outside the tables
  AddType("visg_bk", 17, 2, 1);
  Db().BuildRandomIndex();

  // Frequency 0 gives no entry, 1 gives one, and the higher ones tested give five times their
  // value: 2 makes 10 and 3 makes 15. The gem bucket is therefore 0 + 1 + 10 = 11.
  EXPECT_EQ(Db().GetBucketSize(2, kItemGem), 11u);  // 0 + 1 + 10
  EXPECT_EQ(Db().GetBucketSize(2, kItemCard), 15u);
  EXPECT_EQ(Db().GetBucketSize(0, kItemGem), 0u);
  EXPECT_EQ(Db().GetBucketSize(2, 0), 0u);
  EXPECT_EQ(Db().GetBucketSize(7, kItemGem), 0u);
  EXPECT_EQ(Db().GetBucketSize(2, 17), 0u);
  EXPECT_EQ(Db().GetClassSize(2), 4u);  // each taking-part type once, frequency 0 too
  // Entries stand in the order in which the types were added: index 0 is the type of frequency 1,
  // and 1 to 10 are the next type ten times over.
  EXPECT_EQ(Db().GetBucketItem(2, kItemGem, 0), f1);
  for (uint32_t j = 1; j <= 10; ++j) EXPECT_EQ(Db().GetBucketItem(2, kItemGem, j), f2) << j;
  EXPECT_EQ(Db().GetBucketItem(2, kItemGem, 11), nullptr);
  EXPECT_EQ(Db().GetBucketItem(2, kItemCard, 14), f3);
  EXPECT_EQ(Db().GetBucketItem(0, kItemGem, 0), nullptr);
  EXPECT_EQ(Db().PickRandomItem(2, 0), nullptr);
  EXPECT_EQ(Db().PickRandomItem(3, kItemGem), nullptr);
  (void)f0;

  // Picking draws one number below the bucket size.
  CRandom mirror;
  mirror.SeedWith(77);
  m_game->m_random->SeedWith(77);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Db().PickRandomItem(2, kItemGem), Db().GetBucketItem(2, kItemGem, mirror.Next(11)));
  }

  // Without a base world only the current world counts.
  m_game->m_worldManager.DeleteAllWorlds();
  m_world = AddWorld("visg");
  m_game->m_currentWorld = m_world;
  Db().BuildRandomIndex();
  // Only the "visg" type of frequency 1 is left; the ten entries of the "base" type are gone.
  EXPECT_EQ(Db().GetBucketSize(2, kItemGem), 1u);
  Db().Clear();
  // Clear has to empty the index together with the types, without waiting for another
  // BuildRandomIndex.
  EXPECT_EQ(Db().GetBucketSize(2, kItemCard), 0u);
  EXPECT_EQ(Db().GetClassSize(2), 0u);
}

TEST_F(ItemDatabaseTest, FrequentTypesDoNotOverflowABucket) {
  // 52 types of frequency 255 make 66300 entries, beyond 16 bits.
  for (int i = 0; i < 52; ++i) {
    std::string name = "visg_g" + std::to_string(i);
    // Each type makes 5 * 255 = 1275 entries, and 52 * 1275 = 66300. A 16-bit size would wrap
    // round to 764.
    AddType(name.c_str(), kItemGem, 1, 255);
  }
  Db().BuildRandomIndex();
  EXPECT_EQ(Db().GetBucketSize(1, kItemGem), 66300u);
  EXPECT_EQ(Db().GetBucketItem(1, kItemGem, 66299), Db().m_itemTypes.GetAt(51));
  // Type i fills the entries from i * 1275 on, so 1275 is the first entry of type 1. The last type
  // starts at 65025, which puts both 65535 and 66299 inside it.
  EXPECT_EQ(Db().GetBucketItem(1, kItemGem, 1275), Db().m_itemTypes.GetAt(1));
  EXPECT_EQ(Db().GetBucketItem(1, kItemGem, 65535), Db().m_itemTypes.GetAt(65535 / 1275));
}

TEST_F(ItemDatabaseTest, LootFollowsChanceCountAndMoney) {
  // The one type in class 1. Money gets class 0, so a random drop of class 1 can give nothing but
  // the sword and the result does not depend on the seed.
  CItemType* sword = AddType("visg_sword", kItemWeapon, 1);
  sword->m_subtype = 2;
  CItemType* gold = AddType("visg_gold", kItemMoney, 0);
  gold->m_value = 25;
  Db().BuildRandomIndex();

  // Makes a drop entry with condition 50. A null name asks for a random type of the given class,
  // and the class defaults to 1.
  auto drop = [](const char* name, uint8_t count, uint8_t chance, uint8_t randomClass = 1) {
    CItemDrop* d = new CItemDrop;
    d->SetItemTypeName(name);
    d->m_count = count;
    d->m_chance = chance;
    d->m_randomClass = randomClass;
    d->m_condition = 50;
    return d;
  };

  CInventory drops;
  CInventory container;
  // With a chance of 0 none of the five may appear.
  drops.m_drops.Add(drop("visg_sword", 5, 0));
  Db().GenerateLoot(&drops, &container, 1);
  EXPECT_EQ(container.GetCount(), 0);

  CInventory sure;
  sure.m_drops.Add(drop("visg_sword", 3, 100));
  // This entry still has random class 1. An unknown name must yield nothing and must not fall back
  // to the class, which would put two more swords in the container.
  sure.m_drops.Add(drop("visg_none", 2, 100));   // no such type
  sure.m_drops.Add(drop(nullptr, 1, 100, 0));     // class 0
  sure.m_drops.Add(drop(nullptr, 1, 100, 6));     // empty class
  sure.m_drops.Add(drop(nullptr, 1, 100, 200));   // no such class
  sure.m_drops.Add(drop(nullptr, 2, 100, 1));     // a random sword
  sure.m_drops.Add(drop("visg_gold", 2, 100));
  Db().GenerateLoot(&sure, &container, 1);
  // Three named swords and two random ones. The coins are not among them, because the last
  // argument 1 sends money to the player.
  ASSERT_EQ(container.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(container.GetAt(i)->m_type, sword);
    EXPECT_EQ(container.GetAt(i)->m_value, 500);  // 50 % of 1000
  }
  // Two coins of value 25 each.
  EXPECT_EQ(m_player.gold, 50);
  EXPECT_EQ(m_player.flags, 0);

  // Without the money flag money is an item like any other.
  container.Clear();
  CInventory coins;
  coins.m_drops.Add(drop("visg_gold", 1, 100));
  Db().GenerateLoot(&coins, &container, 0);
  ASSERT_EQ(container.GetCount(), 1);
  EXPECT_EQ(container.GetAt(0)->m_type, gold);
  EXPECT_EQ(m_player.gold, 50);

  // Prepared items move over in order; prepared money goes to the player.
  container.Clear();
  CInventory prepared;
  // Prepared items lie in the inventory itself and not in its drop list, so they are handed over
  // instead of being created.
  prepared.Add(gold->CreateItem(-1));
  prepared.Add(sword->CreateItem(-1));
  prepared.Add(gold->CreateItem(-1));
  Db().GenerateLoot(&prepared, &container, 1);
  EXPECT_EQ(prepared.GetCount(), 0);
  ASSERT_EQ(container.GetCount(), 1);
  EXPECT_EQ(container.GetAt(0)->m_type, sword);
  // The 50 from before plus two prepared coins of 25.
  EXPECT_EQ(m_player.gold, 100);

  // Chance 40: one draw below 100 per item decides.
  container.Clear();
  CRandom mirror;
  // The expected number is found by replaying the 30 draws. Loot must use one draw per item and no
  // others, or the sequences would part.
  mirror.SeedWith(5);
  m_game->m_random->SeedWith(5);
  int32_t expected = 0;
  for (int i = 0; i < 30; ++i) {
    if (mirror.Next(100) < 40) ++expected;
  }
  CInventory some;
  some.m_drops.Add(drop("visg_sword", 30, 40));
  Db().GenerateLoot(&some, &container, 0);
  EXPECT_EQ(container.GetCount(), expected);
}

TEST_F(ItemDatabaseTest, DropEntriesGoThroughTheNameTable) {
  CItemType* sword = AddType("visg_sword", kItemWeapon);
  CItemType* axe = AddType("visg_axe", kItemWeapon);
  sword->m_nameTableNumber = 2;
  // Numbers count from 1, so slot 0 is empty and the array has one more entry than the table
  // count. The world is given a local array, which is why the pointer is taken away again at the
  // end of the test.
  CItemType* table[3] = {nullptr, axe, sword};
  m_world->m_itemTypeTable = table;
  m_world->m_itemTypeTableCount = 2;

  // Tag 24, a pad, the number, count, class, chance, condition.
  uint8_t buffer[64];
  // Runs the drop through Serialize with 1 as the last argument, which writes; the reads below
  // pass 0. Only the bytes up to the stream's position are compared.
  auto write = [&](CItemDrop* drop) {
    CByteStream stream(m_game.Get());
    stream.AttachForWrite(buffer, sizeof buffer);
    drop->Serialize(&stream, 121, 1);
    return ToHex(buffer, static_cast<size_t>(stream.GetPosition()));
  };
  CItemDrop drop;
  drop.SetItemTypeName("visg_sword");
  drop.m_count = 3;
  drop.m_randomClass = 4;
  drop.m_chance = 60;
  drop.m_condition = 70;
  // The number 2 comes from the type that bears the name. The last four bytes are count 3, class
  // 4, chance 60 and condition 70.
  EXPECT_EQ(write(&drop), Hex("18 00 02 00 03 04 3c 46"));
  drop.SetItemTypeName("visg_none");
  // A name that no type has is saved as number 0, the same as no name at all.
  EXPECT_EQ(write(&drop), Hex("18 00 00 00 03 04 3c 46"));
  drop.SetItemTypeName(nullptr);
  EXPECT_EQ(write(&drop), Hex("18 00 00 00 03 04 3c 46"));

  struct Case {
    const char* hex;
    int32_t version;
    const char* name;
    uint8_t condition;
  };
  // Number 0 and numbers above the table count of 2 give no name but are no error either: the
  // whole entry is still read, up to its last byte.
  const Case cases[] = {
      {"18 00 01 00 02 03 04 05", 121, "visg_axe", 5},
      {"18 00 02 00 02 03 04 05", 28, "visg_sword", 5},
      {"18 00 02 00 02 03 04", 27, "visg_sword", 100},  // no condition before version 28
      {"18 00 00 00 02 03 04 05", 121, nullptr, 5},
      {"18 00 03 00 02 03 04 05", 121, nullptr, 5},     // beyond the table
      {"18 00 ff ff 02 03 04 05", 121, nullptr, 5},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = HexBytes(c.hex);
    CByteStream stream(m_game.Get());
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    CItemDrop read;
    // Reading must replace an old name, even when the number in the record gives none.
    read.SetItemTypeName("stale");
    read.Serialize(&stream, c.version, 0);
    EXPECT_FALSE(stream.HasError()) << c.hex;
    EXPECT_EQ(stream.GetRemaining(), 0) << c.hex;
    EXPECT_STREQ(read.m_itemTypeName, c.name) << c.hex;
    EXPECT_EQ(read.m_count, 2) << c.hex;
    EXPECT_EQ(read.m_randomClass, 3) << c.hex;
    EXPECT_EQ(read.m_chance, 4) << c.hex;
    EXPECT_EQ(read.m_condition, c.condition) << c.hex;
  }

  // Without a current world no number names a type.
  m_game->m_currentWorld = nullptr;
  std::vector<uint8_t> bytes = HexBytes("18 00 01 00 02 03 04 05");
  CByteStream stream(m_game.Get());
  stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  CItemDrop read;
  read.Serialize(&stream, 121, 0);
  EXPECT_EQ(read.m_itemTypeName, nullptr);
  // Undoes what the test changed: the world is current again and no longer points at the local
  // table.
  m_game->m_currentWorld = m_world;
  m_world->m_itemTypeTable = nullptr;
  m_world->m_itemTypeTableCount = 0;
}

TEST_F(ItemDatabaseTest, ContainerRecordAndItemLists) {
  CItemType* sword = AddType("visg_sword", kItemWeapon);
  sword->m_nameTableNumber = 1;
  CItemType* table[2] = {nullptr, sword};
  m_world->m_itemTypeTable = table;
  m_world->m_itemTypeTableCount = 1;

  CInventory box;
  EXPECT_EQ(box.m_id, 0);
  EXPECT_EQ(box.m_x, 0);
  box.m_id = 9;
  box.m_flags = 0x07;
  box.m_x = 3;
  // The largest value one byte can hold; it must come back as 255 and not as -1.
  box.m_y = 255;
  CItemDrop* drop = new CItemDrop;
  drop->SetItemTypeName("visg_sword");
  box.m_drops.Add(drop);
  box.m_drops.Add(new CItemDrop);
  uint8_t buffer[64];
  CByteStream out(m_game.Get());
  out.AttachForWrite(buffer, sizeof buffer);
  box.Serialize(&out, 121, 1);
  // Tag "K", id, flags without bit 2, x, y, a pad, the count, two drops.
  const char* hex = "4b 09 05 03 ff 00 02 00  18 00 01 00 01 01 64 64  18 00 00 00 01 01 64 64";
  EXPECT_EQ(ToHex(buffer, static_cast<size_t>(out.GetPosition())), Hex(hex));
  // Writing also clears the bit in the inventory itself, not just in the saved byte: 0x07 becomes
  // 0x05.
  EXPECT_EQ(box.m_flags, 0x05);

  std::vector<uint8_t> bytes = HexBytes(hex);
  CByteStream in(m_game.Get());
  in.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  CInventory read;
  read.Serialize(&in, 121, 0);
  EXPECT_FALSE(in.HasError());
  EXPECT_EQ(read.m_id, 9);
  EXPECT_EQ(read.m_flags, 5);
  EXPECT_EQ(read.m_y, 255);
  ASSERT_EQ(read.m_drops.GetCount(), 2);
  EXPECT_STREQ(read.m_drops.GetAt(0)->m_itemTypeName, "visg_sword");
  EXPECT_EQ(read.m_drops.GetAt(1)->m_itemTypeName, nullptr);

  // A count beyond the record and a cut drop both fail.
  for (const char* broken : {"4b 09 05 03 ff 00 ff 00 18", "4b 09 05 03 ff 00 01 00 18 00 01"}) {
    bytes = HexBytes(broken);
    CByteStream bad(m_game.Get());
    bad.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    CInventory damaged;
    damaged.Serialize(&bad, 121, 0);
    EXPECT_TRUE(bad.HasError()) << broken;
    EXPECT_EQ(damaged.m_drops.GetCount(), 0) << broken;
  }
  m_world->m_itemTypeTable = nullptr;
  m_world->m_itemTypeTableCount = 0;

  // Adding, counting, finding and deleting.
  CItemType* axe = AddType("visg_axe", kItemWeapon);
  CInventory pack;
  pack.AddNew(m_game.Get(), sword, 3);
  pack.AddNew(m_game.Get(), nullptr, 3);
  pack.AddNew(m_game.Get(), axe, 1);
  // Adding a null type does nothing, whatever the count, which leaves three swords and one axe.
  EXPECT_EQ(pack.GetCount(), 4);
  EXPECT_EQ(pack.CountItem(sword), 3);
  EXPECT_EQ(pack.GetAt(0)->m_value, 1000);
  EXPECT_EQ(pack.Find(axe), pack.GetAt(3));
  CItemInstance probe;
  probe.m_value = 1000;
  // The condition matches and neither item has effects, so the first sword is found.
  EXPECT_EQ(pack.FindEqual(sword, &probe), pack.GetAt(0));
  probe.m_effects = new CEffectList;
  EXPECT_EQ(pack.FindEqual(sword, &probe), nullptr);  // an equal list is not the same list
  // A clone has equal contents but another address. FindEqual compares the address, so even this
  // sword does not match the probe.
  pack.GetAt(1)->m_effects = probe.m_effects->Clone();
  EXPECT_EQ(pack.FindEqual(sword, &probe), nullptr);
  CItemInstance* second = pack.GetAt(1);
  pack.DeleteItems(sword, 2);
  EXPECT_EQ(pack.CountItem(sword), 1);
  EXPECT_EQ(pack.GetAt(0)->m_type, sword);
  // The pointer is used here just as an address to compare; after DeleteItems it must not be
  // followed any more.
  EXPECT_NE(pack.GetAt(0), second);
  pack.AddNew(m_game.Get(), sword, 2);
  // A count of -1 removes all items of the type, here the one left over and the two new ones,
  // while 0 below removes none.
  pack.DeleteItems(sword, -1);
  EXPECT_EQ(pack.CountItem(sword), 0);
  EXPECT_EQ(pack.GetCount(), 1);
  pack.DeleteItems(axe, 0);
  EXPECT_EQ(pack.GetCount(), 1);
  CItemInstance* kept = pack.GetAt(0);
  pack.Remove(kept);
  EXPECT_EQ(pack.GetCount(), 0);
  // Remove takes the item out of the list without destroying it, so the caller now has to delete
  // it.
  delete kept;
}

}  // namespace
