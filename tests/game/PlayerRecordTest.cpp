// The player record of a saved game (record 3003): the layout by hand, older versions,
// what a damaged or foreign record does, and the saved games' round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Player.h"
#include "support/FaceWorld.h"
#include "support/FakeSavedTables.h"
#include "support/FuzzSeeds.h"
#include "support/MapWorld.h"
#include "support/PlayerWorld.h"
#include "support/RecordFile.h"
#include "world/World.h"

namespace {

using namespace player_world;

// The fixture player: every field its own value.
void MakeFixturePlayer(CPlayerWorld& world) {
  // Values differ from field to field, and multi-byte ones differ from byte to byte, so a swapped
  // field or a wrong byte order shows in the hex. An hp of 0x0123 must come out as 23 01.
  CPlayer& p = world.Player();
  CGame* game = world.Game();
  p.m_playerName.Assign("Ann");
  p.m_faceName.Assign("f1");
  p.m_isMale = 0;
  p.m_hp = 0x0123;
  p.m_mana = 0x0045;
  p.m_level = 2;
  p.m_xp = 0x01020304;
  p.m_peakXp = 0x0A0B0C0D;
  p.m_restorableXp = 7;
  p.m_nextLevelXp = 900;
  p.m_gold = 0x1234;
  p.m_fame = -5;
  p.m_crime = 0x0102;
  p.m_race = 3;
  p.m_permanentPotions = 9;
  // Attributes and raises count from 1. Entry 0 of the raises is still part of the record, which
  // is why the hex has a leading 00 00 before 11 00, while the attributes start directly with
  // entry 1.
  for (int32_t i = 1; i <= 5; ++i) p.m_attributes[i] = static_cast<uint16_t>(10 + i);
  p.m_freeAttributePoints = 16;
  for (int32_t i = 1; i <= 5; ++i) p.m_attributeRaises[i] = static_cast<uint16_t>(16 + i);
  // The skill order counts from 0, unlike the three skill arrays below, which use 1 to 20. It runs
  // from 20 down to 1, so entry 19 holds 1.
  for (int32_t i = 0; i < 20; ++i) p.m_skillOrder[i] = static_cast<uint8_t>(20 - i);
  p.m_freeSkillPoints = 22;
  for (int32_t i = 1; i <= 20; ++i) {
    p.m_skillRaises[i] = static_cast<uint16_t>(0x20 + i);
    p.m_skills[i] = static_cast<uint16_t>(0x40 + i);
    p.m_skillUses[i] = static_cast<uint16_t>(0x60 + i);
  }
  // The index is the spell's school. The record has a count for each of schools 1 to 7, so this
  // spell gives the second count the value 1, followed by its table index 1.
  p.m_spells[2].Add(game->m_spellList.FindSpell(kFireSpell));
  CPlayerQuest* quest = new CPlayerQuest;
  quest->SetName(kOtherQuest);
  quest->m_status = 2;
  p.m_quests.Add(quest);
  // An equipped item is also a carried one, and the record stores its position in the inventory
  // rather than the item. The helm is carried first and gets position 0, the sword position 1, so
  // the order of these two lines is part of the expected bytes.
  p.m_equipment[CPlayer::kSlotHelm] = world.Carry(kHelm, 100);
  p.m_equipment[CPlayer::kSlotMainHand] = world.Carry(kSword, 50);
  p.m_inventory.m_id = 7;
  // With both coordinates at 255 the record holds the inventory's id, then 4 for items only, and
  // no position.
  p.m_inventory.m_x = p.m_inventory.m_y = 255;
  // The ability and the disease go straight into their lists, and the record keeps just their
  // names. Their effects appear when the record is read.
  p.m_abilities.Add(static_cast<CAbility*>(game->m_abilityList.FindByName(kOtherAbility)));
  p.m_diseases.Add(static_cast<CDisease*>(game->m_diseaseList.FindByName(kOtherDisease)));
  // The name is saved as an index into the item type table. Helm and sword have taken 1 and 2 by
  // then, so the potion becomes 3, and its timed effect further on uses the same 3.
  p.LearnName(kPotion);
  CMarkedPosition* mark = new CMarkedPosition;
  mark->m_worldShortName.Assign("ab");
  mark->m_worldName.Assign("World");
  mark->m_mapName.Assign("m1");
  mark->m_mapTitle.Assign("Hall");
  mark->m_x = 5;
  mark->m_y = 6;
  mark->m_direction = 3;
  p.m_marks.Add(mark);
  struct EffectRow {
    uint8_t kind;
    uint8_t list;
    void* source;
    const char* name;
    int16_t value;
    uint8_t duration;
    uint8_t parameter;
  };
  // The three saved rows have different source kinds and so land in three blocks, tags 99, 100 and
  // 101. The fourth must leave no trace in the bytes.
  const EffectRow effects[] = {
      {CPlayerEffect::kSourceItem, 7, game->m_itemDatabase.FindItemType(kPotion), nullptr, 130, 11, 0},
      {CPlayerEffect::kSourceSpell, 14, game->m_spellList.FindSpell(kFireSpell), kFireSpell, 150, 21, 0},
      {CPlayerEffect::kSourceNone, 1, nullptr, nullptr, -3, 31, 9},
      // Worn items' effects are given again on loading, not saved.
      {CPlayerEffect::kSourceEquipment, 3, game->m_itemDatabase.FindItemType(kHelm), nullptr, 4, 0, 0},
  };
  for (const EffectRow& row : effects) {
    CPlayerEffect* e = new CPlayerEffect;
    e->m_sourceKind = row.kind;
    e->m_list = row.list;
    e->m_source = row.source;
    // The effect gets its own copy of the text, not the constant's pointer. A null name is written
    // as an empty text, a single zero byte.
    e->m_name = row.name ? DuplicateText(row.name) : nullptr;
    e->m_value = row.value;
    e->m_duration = row.duration;
    e->m_parameter = row.parameter;
    // The list number is kept twice, in the effect and as the index of the list that holds it, and
    // the two must agree.
    p.m_effects[row.list].Add(e);
  }
}

// Numbers are stored low byte first and aligned from the start of the record: 16-bit values to
// even offsets, 32-bit values to multiples of 4. Fame sits at offset 36 and takes two bytes, so
// two pad bytes follow before crime at 40. Texts and single bytes are not aligned, so a change in
// a name's length can move the padding after it.
const char* const kFixtureHex =
    "32 59"                                    // tags 50, 89
    "41 6e 6e 00  66 31 00"                    // "Ann", "f1"
    "00  23 01  45 00"                         // female, hp, mana
    "02 00"                                    // level, pad
    "04 03 02 01  0d 0c 0b 0a  07 00 00 00"    // xp, peak, restorable
    "84 03 00 00  34 12 00 00"                 // next level 900, gold
    "fb ff 00 00  02 01 00 00  03 00 00 00"    // fame -5, pad, crime, race
    "09"                                       // permanent potions
    "5a"                                       // tag 90
    "0b 00 0c 00 0d 00 0e 00 0f 00  10 00"     // attributes 1 to 5, free points
    "00 00 11 00 12 00 13 00 14 00 15 00"      // raises 0 to 5
    "5b"                                       // tag 91
    "14 13 12 11 10 0f 0e 0d 0c 0b 0a 09 08 07 06 05 04 03 02 01"  // skill order
    "00 16 00"                                 // pad, free skill points
    "21 00 22 00 23 00 24 00 25 00 26 00 27 00 28 00 29 00 2a 00"  // skill raises
    "2b 00 2c 00 2d 00 2e 00 2f 00 30 00 31 00 32 00 33 00 34 00"
    "41 00 42 00 43 00 44 00 45 00 46 00 47 00 48 00 49 00 4a 00"  // skills
    "4b 00 4c 00 4d 00 4e 00 4f 00 50 00 51 00 52 00 53 00 54 00"
    "61 00 62 00 63 00 64 00 65 00 66 00 67 00 68 00 69 00 6a 00"  // uses
    "6b 00 6c 00 6d 00 6e 00 6f 00 70 00 71 00 72 00 73 00 74 00"
    "5c 00"                                    // tag 92, pad
    "00 00  01 00 01 00  00 00 00 00 00 00 00 00 00 00"  // schools 1 to 7: fire in 2
    "5d 00  01 00"                             // tag 93, pad, one quest
    "74 65 73 74 5f 62 72 69 64 67 65 00  02"  // "test_bridge", failed
    "5e"                                       // tag 94
    "00 00  ff ff ff ff ff ff  01 00"          // slots 1 to 5: helm, sword
    "ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff"  // slots 6 to 13
    "5f  07  04 00  02 00"                     // tag 95, id, items only, pad, two
    "01 00  01 00  64 00"                      // helm: value 100
    "02 00  01 00  32 00"                      // sword: value 50
    "60 00  01 00  74 65 73 74 5f 6b 65 65 6e 00"  // tag 96: "test_keen"
    "61 00  01 00  74 65 73 74 5f 72 6f 74 00"     // tag 97: "test_rot"
    "62  01 00  03 00"                         // tag 98: the potion's name
    "66 00  01 00"                             // tag 102: one mark
    "61 62 00  57 6f 72 6c 64 00  6d 31 00  48 61 6c 6c 00  05 06 03"
    "63 00  01 00"                             // tag 99: items
    "02 07  03 00  00 00  82 00  0b 00"
    "64 00  01 00"                             // tag 100: spells
    "03 0e  01 00  74 65 73 74 5f 66 69 72 65 00  96 00  15 00"
    "65 00  01 00"                             // tag 101: no source
    "06 01  00 00  00 00  fd ff  1f 09";

// Returns the written bytes as hex, cut at the stream's final position. Writing also fills the
// tables with the item and spell names it meets, so a caller can check them afterwards. A failed
// write gives a word that no expected hex can equal.
std::string WriteHex(CPlayer& player, CGame* game, CSavedGameServices* tables) {
  std::vector<uint8_t> buffer(4096);
  CByteStream stream(game);
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  if (!player.Write(&stream, CPlayer::kRecordVersion, tables)) return "failed";
  return ToHex(buffer.data(), static_cast<size_t>(stream.GetPosition()));
}

// The version is handed over separately because the record's own bytes do not contain it.
bool ReadBytes(CPlayer& player, CGame* game, CSavedGameServices* tables, const std::vector<uint8_t>& bytes,
               int32_t version) {
  CByteStream stream(game);
  stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  return player.Read(&stream, version, tables);
}

// Checks the writing direction alone against bytes laid out by hand, so an error made alike in
// writer and reader cannot hide here.
TEST(PlayerRecordTest, TheRecordByHand) {
  CPlayerWorld world;
  MakeFixturePlayer(world);
  CFakeSavedTables tables(world.Game());
  EXPECT_EQ(WriteHex(world.Player(), world.Game(), &tables), HexOf(kFixtureHex));
  std::vector<uint8_t> seed = HexBytes(kFixtureHex);
  // A seed starts with one byte for the version, followed by the record. The seeds of the older
  // versions have the same form.
  seed.insert(seed.begin(), 121);
  EXPECT_TRUE(KeepFuzzSeed("PlayerRecordFuzz", "fixture", seed));
  // Names enter the table in the order the writer first needs them: helm and sword from the
  // inventory, the potion from the known names. The potion's effect adds no second entry, and the
  // worn helm's effect is not written.
  const std::vector<std::string> items = {kHelm, kSword, kPotion};
  EXPECT_EQ(tables.itemNames, items);
  EXPECT_EQ(tables.spellNames, std::vector<std::string>{kFireSpell});
}

// Reads the hand-made bytes into a new player, so the reader is tested without relying on the
// writer until the last check.
TEST(PlayerRecordTest, ReadingTheRecordGivesEveryFieldBack) {
  CPlayerWorld world;
  CFakeSavedTables tables(world.Game());
  // The tables must list the names in the order the record was written with, since the bytes hold
  // only indexes. These count from 1: index 3 gives the potion.
  tables.itemNames = {kHelm, kSword, kPotion};
  tables.spellNames = {kFireSpell};
  CPlayer& p = world.Player();
  ASSERT_TRUE(ReadBytes(p, world.Game(), &tables, HexBytes(kFixtureHex), 121));
  EXPECT_STREQ(p.m_playerName.GetText(), "Ann");
  EXPECT_STREQ(p.m_faceName.GetText(), "f1");
  EXPECT_EQ(p.m_isMale, 0);
  EXPECT_EQ(p.m_hp, 0x0123);
  EXPECT_EQ(p.m_mana, 0x45);
  EXPECT_EQ(p.m_level, 2);
  EXPECT_EQ(p.m_xp, 0x01020304u);
  EXPECT_EQ(p.m_peakXp, 0x0A0B0C0Du);
  EXPECT_EQ(p.m_restorableXp, 7u);
  EXPECT_EQ(p.m_nextLevelXp, 900u);
  EXPECT_EQ(p.m_gold, 0x1234u);
  EXPECT_EQ(p.m_fame, -5);
  EXPECT_EQ(p.m_crime, 0x0102u);
  EXPECT_EQ(p.m_race, 3);
  EXPECT_EQ(p.m_permanentPotions, 9);
  EXPECT_EQ(p.m_attributes[5], 15);
  EXPECT_EQ(p.m_attributeRaises[5], 21);
  EXPECT_EQ(p.m_skillOrder[19], 1);
  EXPECT_EQ(p.m_skills[20], 0x54);
  EXPECT_EQ(p.m_skillUses[1], 0x61);
  ASSERT_EQ(p.m_spells[2].GetCount(), 1);
  EXPECT_STREQ(p.m_spells[2].GetAt(0)->GetName(), kFireSpell);
  ASSERT_EQ(p.m_quests.GetCount(), 1);
  EXPECT_EQ(p.m_quests.GetAt(0)->m_status, 2);
  ASSERT_EQ(p.m_inventory.GetCount(), 2);
  EXPECT_EQ(p.m_inventory.m_id, 7);
  // The saved positions 0 and 1 have become pointers to the very items in the inventory, not to
  // copies. A slot saved as 0xFFFF becomes null.
  EXPECT_EQ(p.m_equipment[CPlayer::kSlotHelm], p.m_inventory.GetAt(0));
  EXPECT_EQ(p.m_equipment[CPlayer::kSlotMainHand], p.m_inventory.GetAt(1));
  EXPECT_EQ(p.m_equipment[CPlayer::kSlotOffHand], nullptr);
  EXPECT_EQ(p.m_inventory.GetAt(1)->m_value, 50);
  ASSERT_EQ(p.m_abilities.GetCount(), 1);
  ASSERT_EQ(p.m_diseases.GetCount(), 1);
  EXPECT_TRUE(p.KnowsItemName(kPotion));
  ASSERT_EQ(p.m_marks.GetCount(), 1);
  EXPECT_STREQ(p.m_marks.GetAt(0)->m_mapTitle.GetText(), "Hall");
  EXPECT_EQ(p.m_marks.GetAt(0)->m_direction, 3);
  ASSERT_EQ(p.m_effects[7].GetCount(), 1);
  // The index 3 in the bytes is resolved back to the item type itself, so the source can be
  // compared by pointer.
  EXPECT_EQ(p.m_effects[7].GetAt(0)->m_source, world.Game()->m_itemDatabase.FindItemType(kPotion));
  EXPECT_EQ(p.m_effects[7].GetAt(0)->m_duration, 11);
  ASSERT_EQ(p.m_effects[14].GetCount(), 1);
  EXPECT_STREQ(p.m_effects[14].GetAt(0)->m_name, kFireSpell);
  // The ability and the disease gave their effects again.
  EXPECT_EQ(p.GetEffectSum(1, 7, nullptr, nullptr), 3);
  EXPECT_EQ(p.GetEffectSum(1, 9, nullptr, nullptr), -3);
  // This effect is not in the record. It comes from the disease, which is saved by name and
  // applied again during the read.
  ASSERT_EQ(p.m_effects[24].GetCount(), 1);
  EXPECT_EQ(p.m_effects[24].GetAt(0)->m_sourceKind, CPlayerEffect::kSourceDisease);
  EXPECT_EQ(p.m_flags, 17);
  // Written again, the same bytes.
  EXPECT_EQ(WriteHex(p, world.Game(), &tables), HexOf(kFixtureHex));
}

// A record in an older layout, field by field as the layout's versions lay it out.
class OldRecord {
 public:
  // The version affects only the width of a statistic here. Fields that exist in some versions
  // only are chosen in BuildRecord.
  explicit OldRecord(int32_t version) : m_version(version) {}
  OldRecord& U8(uint8_t v) { return m_bytes.push_back(v), *this; }
  // Pads to an even offset, then stores the low byte first: 0xBEEF becomes ef be.
  OldRecord& U16(uint16_t v) {
    Align(2);
    return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8));
  }
  // After aligning to 4 the two halves lie on even offsets, so the inner calls add no padding of
  // their own.
  OldRecord& U32(uint32_t v) {
    Align(4);
    return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16));
  }
  // Stores the characters and a closing zero without alignment. An empty text takes one byte; a
  // null pointer is not allowed.
  OldRecord& Text(const char* text) {
    for (const char* c = text; *c; ++c) U8(static_cast<uint8_t>(*c));
    return U8(0);
  }
  // A statistic: a byte before version 116.
  OldRecord& Stat(uint16_t v) { return m_version < 116 ? U8(static_cast<uint8_t>(v)) : U16(v); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  int32_t Version() const { return m_version; }

 private:
  // Adds zero bytes until the size is a multiple of n. At size 15 with n = 4 one byte is added; at
  // 16 none.
  void Align(size_t n) {
    while (m_bytes.size() % n) m_bytes.push_back(0);
  }
  int32_t m_version;
  std::vector<uint8_t> m_bytes;
};

// What a test changes of the plain record.
struct RecordParts {
  uint16_t hp = 30;
  uint8_t level = 3;
  // This is the threshold the reader derives for level 3. With another number here the plain
  // record would not be written back unchanged, because the reader replaces the stored threshold
  // by the level's own.
  uint32_t nextLevelXp = 1500;
  std::vector<uint16_t> spells;                                  // in school 2's count
  std::vector<std::pair<const char*, uint8_t>> quests;
  // Slots count from 1, so entry 0 is only a filler and is never written. A value is a position in
  // the record's item list, starting at 0, and 0xFFFF means an empty slot.
  uint16_t slots[14] = {0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  std::vector<std::pair<uint16_t, uint16_t>> items;              // type index, value
  std::vector<const char*> abilities;
  std::vector<uint16_t> knownNames;
  struct TimedEffect {
    uint8_t kind;
    uint8_t list;
    uint16_t reference;
    const char* name;
    uint16_t value;
  };
  std::vector<TimedEffect> effects;  // all in their kind's block
  // Only the count changes; no quests are added to match it. That makes a record which promises
  // more than it holds.
  uint16_t questCountOverride = 0;   // 0: the real count
};

// Writes the fields in the record's order, with four points that depend on the version: extra
// words after hp and mana before 87, marks from 90, the potions byte from 115, and two-byte
// statistics from 116. The values not taken from the parts are fixed, and the tests compare
// against them.
std::vector<uint8_t> BuildRecord(int32_t version, const RecordParts& parts) {
  OldRecord r(version);
  r.U8(50).U8(89).Text("Bo").Text("").U8(1).U16(parts.hp);
  // Versions before 87 have one more word after hp and another after mana. A reader that failed to
  // skip this one would take 0xBEEF as the mana instead of 20.
  if (version < 87) r.U16(0xBEEF);
  r.U16(20);
  if (version < 87) r.U16(0xBEEF);
  // In order: level, xp, peak xp, restorable xp, next threshold, gold, fame, crime and race. U32
  // pads by itself after the level byte and after the 16-bit fame.
  r.U8(parts.level).U32(1000).U32(0).U32(0).U32(parts.nextLevelXp).U32(77).U16(5).U32(3).U32(2);
  if (version > 114) r.U8(4);
  r.U8(90);
  for (uint16_t v = 10; v <= 14; ++v) r.Stat(v);
  r.Stat(3);
  // Six raises, entries 0 to 5, hold 1 to 6, so entry 5 reads back as 6.
  for (uint16_t v = 0; v <= 5; ++v) r.Stat(static_cast<uint16_t>(v + 1));
  r.U8(91);
  for (uint8_t v = 1; v <= 20; ++v) r.U8(v);
  r.Stat(2);
  for (uint16_t v = 1; v <= 20; ++v) r.Stat(static_cast<uint16_t>(v + 100));
  for (uint16_t v = 1; v <= 20; ++v) r.Stat(static_cast<uint16_t>(v + 40));
  // Uses are two bytes wide in every version, so they go through U16 and not Stat.
  for (uint16_t v = 1; v <= 20; ++v) r.U16(static_cast<uint16_t>(v + 200));
  r.U8(92);
  for (int32_t school = 1; school <= 7; ++school) {
    if (school != 2) {
      r.U16(0);
      continue;
    }
    r.U16(static_cast<uint16_t>(parts.spells.size()));
    for (uint16_t index : parts.spells) r.U16(index);
  }
  r.U8(93).U16(parts.questCountOverride ? parts.questCountOverride : static_cast<uint16_t>(parts.quests.size()));
  for (const auto& quest : parts.quests) r.Text(quest.first).U8(quest.second);
  r.U8(94);
  for (int32_t slot = 1; slot <= 13; ++slot) r.U16(parts.slots[slot]);
  // The second byte says what follows: 4 for an item list, 0 for nothing. With 0 even the item
  // count is left out.
  r.U8(95).U8(0).U8(parts.items.empty() ? 0 : 4);
  if (!parts.items.empty()) {
    r.U16(static_cast<uint16_t>(parts.items.size()));
    // The single byte between type and value makes U16 add a pad byte, so an item takes six bytes,
    // as in the fixture.
    for (const auto& item : parts.items) r.U16(item.first).U8(1).U16(item.second);
  }
  r.U8(96).U16(static_cast<uint16_t>(parts.abilities.size()));
  for (const char* name : parts.abilities) r.Text(name);
  r.U8(97).U16(0);
  r.U8(98).U16(static_cast<uint16_t>(parts.knownNames.size()));
  for (uint16_t index : parts.knownNames) r.U16(index);
  if (version > 89) r.U8(102).U16(1).Text("ab").Text("World").Text("m1").Text("Hall").U8(1).U8(2).U8(0);
  const std::pair<uint8_t, uint8_t> blocks[] = {{99, 2}, {100, 3}, {101, 6}};  // tag, source kind
  for (const auto& [tag, kind] : blocks) {
    uint16_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise. The count must be known before the
    // entries, hence two passes over the effects.
    for (const auto& e : parts.effects) n += e.kind == kind;
    r.U8(tag).U16(n);
    for (const auto& e : parts.effects) {
      if (e.kind == kind) r.U8(e.kind).U8(e.list).U16(e.reference).Text(e.name).U16(e.value).U8(9).U8(0);
    }
  }
  return r.Bytes();
}

class PlayerRecordReadTest : public ::testing::Test {
 protected:
  // The tables are built from the world's game, so world has to stay declared before tables;
  // members are constructed in the order of their declaration.
  PlayerRecordReadTest() : tables(world.Game()) {
    tables.itemNames = {kHelm, kSword, kPotion};
    // Indexes count from 1, so the tests can name fire as 1, heal as 2, the spell of school 0 as 3
    // and that of school 9 as 4. Larger numbers stand for unknown spells.
    tables.spellNames = {kFireSpell, kHealSpell, kNoSchoolSpell, kFarSchoolSpell};
  }
  CPlayer& P() { return world.Player(); }
  // The same version goes to the builder and to the reader; a mismatch would shift the fields.
  bool Read(int32_t version, const RecordParts& parts) {
    return ReadBytes(P(), world.Game(), &tables, BuildRecord(version, parts), version);
  }

  CPlayerWorld world;
  CFakeSavedTables tables;
};

TEST_F(PlayerRecordReadTest, TheBuilderLaysOutTheCurrentRecordAsTheWriter) {
  // The builder's current form is the writer's form: read and written again it is the same.
  ASSERT_TRUE(Read(121, RecordParts()));
  // The plain record refers to no item type or spell, so empty tables are enough to write it.
  CFakeSavedTables fresh(world.Game());
  const std::vector<uint8_t> bytes = BuildRecord(121, RecordParts());
  EXPECT_EQ(WriteHex(P(), world.Game(), &fresh), ToHex(bytes.data(), bytes.size()));
}

TEST_F(PlayerRecordReadTest, OlderVersions) {
  struct Row {
    int32_t version;
    uint8_t potions;
    int32_t marks;
  };
  // The versions lie around the layout changes: 86 and 87 for the extra words, 89 and 90 for the
  // marks, 115 and 116 for the width of the statistics. Where a version lacks potions or marks,
  // the reader has to give 0.
  const Row rows[] = {{86, 0, 0}, {87, 0, 0}, {89, 0, 0}, {90, 0, 1}, {115, 4, 1}, {116, 4, 1}, {121, 4, 1}};
  for (const Row& row : rows) {
    std::vector<uint8_t> seed = BuildRecord(row.version, RecordParts());
    seed.insert(seed.begin(), static_cast<uint8_t>(row.version));
    EXPECT_TRUE(KeepFuzzSeed("PlayerRecordFuzz", "version-" + std::to_string(row.version), seed));
    // The rows share one player, so a field that a version lacks must be cleared by the read and
    // not kept from the row before.
    ASSERT_TRUE(Read(row.version, RecordParts())) << row.version;
    EXPECT_EQ(P().m_hp, 30) << row.version;
    EXPECT_EQ(P().m_mana, 20) << row.version;
    EXPECT_EQ(P().m_level, 3) << row.version;
    EXPECT_EQ(P().m_gold, 77u) << row.version;
    EXPECT_EQ(P().m_race, 2) << row.version;
    EXPECT_EQ(P().m_permanentPotions, row.potions) << row.version;
    EXPECT_EQ(P().m_attributes[1], 10) << row.version;
    EXPECT_EQ(P().m_attributes[5], 14) << row.version;
    EXPECT_EQ(P().m_freeAttributePoints, 3) << row.version;
    EXPECT_EQ(P().m_attributeRaises[5], 6) << row.version;
    EXPECT_EQ(P().m_freeSkillPoints, 2) << row.version;
    EXPECT_EQ(P().m_skillRaises[20], 120) << row.version;
    EXPECT_EQ(P().m_skills[1], 41) << row.version;
    EXPECT_EQ(P().m_skills[20], 60) << row.version;
    EXPECT_EQ(P().m_skillUses[20], 220) << row.version;
    EXPECT_EQ(P().m_marks.GetCount(), row.marks) << row.version;
  }
}

TEST_F(PlayerRecordReadTest, EquipmentSlotsFromTheirPositions) {
  RecordParts parts;
  // Saved positions count the dropped item too. Slot 5 holds position 2, the third record item,
  // which ends up second in the inventory, so the reader must map old positions to items and not
  // use them as inventory indexes.
  parts.items = {{1, 100}, {9, 5}, {2, 60}};  // the second item's type is gone
  parts.slots[1] = 0;
  parts.slots[5] = 2;
  parts.slots[6] = 1;       // the gone item
  parts.slots[4] = 3;       // past the end
  parts.slots[2] = 0xFFFF;  // empty
  ASSERT_TRUE(Read(121, parts));
  ASSERT_EQ(P().m_inventory.GetCount(), 2);
  EXPECT_EQ(P().m_equipment[1], P().m_inventory.GetAt(0));
  EXPECT_EQ(P().m_equipment[5], P().m_inventory.GetAt(1));
  EXPECT_EQ(P().m_equipment[5]->m_value, 60);
  for (int32_t slot : {2, 3, 4, 6, 7, 13}) EXPECT_EQ(P().m_equipment[slot], nullptr) << slot;
}

// Unknown entries are skipped one by one without failing the read. Their bytes must still be
// consumed to the end, or the blocks behind them, such as the mark and the effects, would be read
// from the wrong offset.
TEST_F(PlayerRecordReadTest, UnknownRecordsAreDroppedAndTheRestIsKept) {
  RecordParts parts;
  parts.spells = {7, 1, 3, 4, 2, 1};  // unknown, fire, school 0, school 9, heal, fire again
  // A quest that is already present is not added again: the second entry with status 2 is dropped
  // and the first one's status 1 stays.
  parts.quests = {{"nope", 0}, {kQuest, 1}, {kQuest, 2}, {kOtherQuest, 0}};
  parts.abilities = {"nope", kAbility};
  parts.knownNames = {42, 3, 0};
  // An effect is kept only if its source resolves and its list lies in 1 to 24. Three of the seven
  // remain: the potion in list 8, the fire spell in list 24 and the one without a source in list
  // 16.
  parts.effects = {
      {2, 7, 99, "", 130},           // unknown item type
      {2, 8, 3, "", 140},            // the potion
      {3, 13, 99, "x", 150},         // unknown spell
      {3, 0, 1, "", 150},            // list 0
      {3, 25, 1, "", 150},           // no list 25
      {3, 24, 1, "", 5},             // the fire spell, list 24
      {6, 16, 0, "", 120},
  };
  ASSERT_TRUE(Read(121, parts));
  // School 2 holds fire once; heal went to its own school; schools 0 and 9 have no list.
  ASSERT_EQ(P().m_spells[2].GetCount(), 1);
  EXPECT_STREQ(P().m_spells[2].GetAt(0)->GetName(), kFireSpell);
  ASSERT_EQ(P().m_spells[1].GetCount(), 1);
  EXPECT_STREQ(P().m_spells[1].GetAt(0)->GetName(), kHealSpell);
  EXPECT_EQ(P().m_spells[0].GetCount(), 0);
  ASSERT_EQ(P().m_quests.GetCount(), 2);
  EXPECT_STREQ(P().m_quests.GetAt(0)->GetName(), kQuest);
  EXPECT_EQ(P().m_quests.GetAt(0)->m_status, 1);
  EXPECT_STREQ(P().m_quests.GetAt(1)->GetName(), kOtherQuest);
  ASSERT_EQ(P().m_abilities.GetCount(), 1);
  EXPECT_EQ(P().m_knownNames.GetCount(), 1);
  EXPECT_TRUE(P().KnowsItemName(kPotion));
  EXPECT_EQ(P().m_effects[7].GetCount(), 0);
  EXPECT_EQ(P().m_effects[8].GetCount(), 1);
  EXPECT_EQ(P().m_effects[13].GetCount(), 0);
  EXPECT_EQ(P().m_effects[0].GetCount(), 0);
  EXPECT_EQ(P().m_effects[24].GetCount(), 1);
  EXPECT_EQ(P().m_effects[16].GetCount(), 1);
  EXPECT_EQ(P().m_marks.GetCount(), 1);
}

// The reader repairs these values instead of refusing the record: hp 0 becomes 1, level 0 becomes
// 1 and level 150 becomes 99. The threshold is that of the repaired level, with the largest 32-bit
// value at level 99.
TEST_F(PlayerRecordReadTest, HpZeroGivesOneAndTheLevelIsClamped) {
  struct Row {
    uint16_t hp;
    uint8_t level;
    uint32_t next;
    uint16_t hpAfter;
    uint8_t levelAfter;
    uint32_t nextAfter;
  };
  const Row rows[] = {
      {0, 3, 1500, 1, 3, 1500},
      {5, 0, 400, 5, 1, 400},
      {5, 150, 0, 5, 99, 0xFFFFFFFFu},
      {5, 99, 0, 5, 99, 0xFFFFFFFFu},
      // The next threshold follows from the level, whatever the record says.
      {5, 4, 0, 5, 4, 2500},
  };
  // The row with level 4 has to stay last, since the check after the loop works on the player it
  // leaves behind.
  for (const Row& row : rows) {
    RecordParts parts;
    parts.hp = row.hp;
    parts.level = row.level;
    parts.nextLevelXp = row.next;
    ASSERT_TRUE(Read(121, parts));
    EXPECT_EQ(P().m_hp, row.hpAfter);
    EXPECT_EQ(P().m_level, row.levelAfter);
    EXPECT_EQ(P().m_nextLevelXp, row.nextAfter);
  }
  // The record's 1000 xp lie below level 4: the next check loses one level.
  P().AddXp(0, 0);
  EXPECT_EQ(P().m_level, 3);
}

// Fills the player's lists first and then loads a record that has almost nothing in them, so
// whatever remains can only be left over from before the load.
TEST_F(PlayerRecordReadTest, ALoadReplacesTheRunningPlayer) {
  world.SetAttributes(30);
  P().m_race = 2;
  P().AddQuest(kOtherQuest, 0);
  P().LearnSpell(kFireSpell, 0);
  P().GainAbility(kOtherAbility, 0);
  P().Infect(kDisease, 0);
  world.Carry(kRing, 3);
  P().LearnName(kRing);
  P().EnsureMarkSlots();
  // The address serves only to identify the source. Being static, it stays valid for as long as
  // the effect may refer to it.
  static int32_t source;
  P().AddTimedEffect(CPlayerEffect::kSourceNone, &source, 4, 10, 26, 0, nullptr);
  P().m_equipment[CPlayer::kSlotRing] = P().m_inventory.GetAt(0);
  RecordParts parts;
  parts.quests = {{kQuest, 0}};
  ASSERT_TRUE(Read(121, parts));
  ASSERT_EQ(P().m_quests.GetCount(), 1);
  EXPECT_STREQ(P().m_quests.GetAt(0)->GetName(), kQuest);
  for (const auto& school : P().m_spells) EXPECT_EQ(school.GetCount(), 0);
  EXPECT_EQ(P().m_abilities.GetCount(), 0);
  EXPECT_EQ(P().m_diseases.GetCount(), 0);
  EXPECT_EQ(P().m_inventory.GetCount(), 0);
  // The ring was removed with the old inventory, so a slot that kept its pointer would refer to an
  // item the player no longer has.
  EXPECT_EQ(P().m_equipment[CPlayer::kSlotRing], nullptr);
  EXPECT_EQ(P().m_knownNames.GetCount(), 0);
  // The one mark is the record's own; the slots made before the load are gone.
  EXPECT_EQ(P().m_marks.GetCount(), 1);
  for (int32_t list = 0; list < CPlayer::kEffectListCount; ++list) EXPECT_EQ(P().m_effects[list].GetCount(), 0);
  EXPECT_EQ(P().m_poisonStatus, 0);
  EXPECT_EQ(P().m_flags, 17);
  // The link to the game is not part of the record and must survive the clearing.
  EXPECT_EQ(P().m_game, world.Game());
}

TEST_F(PlayerRecordReadTest, ADamagedRecordFailsAndLeavesTheConstructionState) {
  std::vector<std::vector<uint8_t>> records;
  RecordParts huge;
  huge.questCountOverride = 0xFFFF;
  records.push_back(BuildRecord(121, huge));
  std::vector<uint8_t> whole = BuildRecord(121, RecordParts());
  // The cuts range from an empty record to one missing its last byte. That byte is the high half
  // of the final block's count of 0, so even a lost zero must make the read fail.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{20}, size_t{100}, whole.size() / 2, whole.size() - 1}) {
    records.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (const auto& bytes : records) {
    // The player is changed before each read, so the checks prove that the failed read cleared it.
    P().AddQuest(kQuest, 0);
    P().m_gold = 5;
    EXPECT_FALSE(ReadBytes(P(), world.Game(), &tables, bytes, 121)) << bytes.size();
    EXPECT_EQ(P().m_quests.GetCount(), 0) << bytes.size();
    EXPECT_EQ(P().m_gold, 0u) << bytes.size();
    // 40 is the hp of a newly constructed player. The record says 30, and in the longer cuts that
    // value is present, so a half-read record must not leave it behind.
    EXPECT_EQ(P().m_hp, 40) << bytes.size();
  }
}

// ---- The saved games ----

class PlayerSavedGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFaceWorldCatalogues(world.Game());
    StartMapWorldCatalogues(world.Game());
    CWorld* mapWorld = NewMapWorld(world.TestGame());
    ASSERT_NE(mapWorld, nullptr);
    world.Game()->SetCurrentWorld(mapWorld);
    mapWorld->SetCurrentMap(mapWorld->FindMap(kLargeMapName));
    world.Game()->m_savedGames.SetGame(world.Game());
    // The player becomes the part that writes and reads the player record, so SaveGame and
    // LoadGame reach it through this entry.
    world.Game()->m_savedGames.RegisterPart(CSavedGames::kPlayerRecord, &world.Player());
  }
  CPlayer& P() { return world.Player(); }

  CPlayerWorld world;
};

TEST_F(PlayerSavedGameTest, TheRoundTripHoldsThePlayer) {
  MakeFixturePlayer(world);
  CFakeSavedTables reference(world.Game());
  const std::string before = WriteHex(P(), world.Game(), &reference);
  ASSERT_EQ(world.Game()->m_savedGames.SaveGame(0), 1);
  // Clears the player and adds a quest the save does not hold. Equal bytes afterwards can then
  // only come from the load, which also has to remove that quest.
  P().Reset();
  P().AddQuest(kQuest, 0);
  ASSERT_EQ(world.Game()->m_savedGames.LoadGame(0, nullptr), 1);
  // New tables number the names from 1 again, so equal players give equal indexes and the two hex
  // texts can be compared.
  CFakeSavedTables after(world.Game());
  EXPECT_EQ(WriteHex(P(), world.Game(), &after), before);
  EXPECT_STREQ(P().m_playerName.GetText(), "Ann");
  EXPECT_EQ(P().m_quests.GetCount(), 1);
}

// Writes a record 3003 whose quest count no record can hold.
class CDamagedPlayerPart : public CSavedGamePart {
 public:
  // Reports success, so the save itself completes and the damage is met only on loading.
  bool WriteState(CByteStream* stream, int32_t, CSavedGameServices*) override {
    std::vector<uint8_t> bytes = BuildRecord(121, [] {
      RecordParts parts;
      parts.questCountOverride = 0xFFFF;
      return parts;
    }());
    // The length is passed as 16 bits, so the record has to stay below 65536 bytes.
    stream->Bytes(bytes.data(), static_cast<uint16_t>(bytes.size()));
    return true;
  }
  bool ReadState(CByteStream*, int32_t, CSavedGameServices*) override { return false; }
};

TEST_F(PlayerSavedGameTest, ADamagedPlayerRecordLoadsNothingAndChangesNothing) {
  CDamagedPlayerPart damaged;
  world.Game()->m_savedGames.RegisterPart(CSavedGames::kPlayerRecord, &damaged);
  ASSERT_EQ(world.Game()->m_savedGames.SaveGame(1), 1);
  // The player must be registered again before the load, so that its own reader meets the damaged
  // record.
  world.Game()->m_savedGames.RegisterPart(CSavedGames::kPlayerRecord, &P());
  MakeFixturePlayer(world);
  CFakeSavedTables reference(world.Game());
  const std::string before = WriteHex(P(), world.Game(), &reference);
  // A direct read that fails leaves the player in its construction state, but a failed LoadGame
  // returns 0 and must leave the running player as it was. The hex from before and after shows
  // that.
  EXPECT_EQ(world.Game()->m_savedGames.LoadGame(1, nullptr), 0);
  CFakeSavedTables after(world.Game());
  EXPECT_EQ(WriteHex(P(), world.Game(), &after), before);
}

}  // namespace
