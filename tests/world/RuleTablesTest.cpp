/*
 * Checks the built-in attribute, class, skill and race tables, and for all but the classes also
 * their records in a world file. Rows are numbered from 1, and a record holds either the full
 * table, which the world "base" writes, or a count of 0, which leaves the table unchanged when
 * read. Tests build record bytes with Bytes, compare them with what a table writes, and read them
 * back through the fixture. A damaged record must change no row. While a CLoadJournal is alive,
 * the changes made by reads are undone when it is destroyed, unless Commit was called.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/LoadJournal.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/AttributeTable.h"
#include "world/RaceTable.h"
#include "world/SkillTable.h"
#include "world/World.h"

namespace {

// Record bytes laid out by hand: hex and NUL-terminated texts.
class Bytes {
 public:
  // Hex, Byte and Text append and return the object itself, so a record can be written as one
  // chain in the order of its fields. The constructor from a vector serves tests that damage
  // finished bytes.
  Bytes() = default;
  explicit Bytes(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  Bytes& Hex(const char* hex) {
    std::vector<uint8_t> b = HexBytes(hex);
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
  }
  Bytes& Byte(uint8_t value) {
    m_bytes.push_back(value);
    return *this;
  }
  // The closing zero is always added, so an empty text still takes one byte.
  Bytes& Text(const std::string& text) {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    m_bytes.push_back(0);
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return m_bytes; }
  // Gives the same spacing as the hex from Written, so the two can be compared as strings.
  std::string ToString() const { return ToHex(m_bytes.data(), m_bytes.size()); }

 private:
  std::vector<uint8_t> m_bytes;
};

class RuleTables : public testing::Test {
 protected:
  // Init gives each table the game and its built-in rows. "base" and "visg" are the short names
  // that decide whether a world writes full tables or empty ones.
  void SetUp() override {
    m_base.SetShortName("base");
    m_other.SetShortName("visg");
    m_game->m_attributeTable.Init(m_game.Get());
    m_game->m_skillTable.Init(m_game.Get());
    m_game->m_raceTable.Init(m_game.Get());
    m_game->m_charClassTable.Init(m_game.Get());
  }

  // What the table writes for the world, as hex.
  template <class Table>
  std::string Written(Table& table, const CWorld& world) {
    return WrittenRecordHex(m_game, table, &world);
  }

  // Reads the bytes as record 4000, as a world load does; one record id used.
  template <class Table>
  bool Read(Table& table, const Bytes& bytes, int32_t version = CWorld::kVersion) {
    // The counter is checked before the result is returned, so a damaged record must use up its id
    // just as a good one does. Otherwise the components after it would be read from the wrong
    // record.
    uint32_t counter = 0;
    bool ok = ReadCatalogue(m_game, table, {{CWorld::kFirstComponentId, bytes.Get()}}, version, &counter);
    EXPECT_EQ(counter, CWorld::kFirstComponentId + 1u);
    return ok;
  }

  CTestGame m_game;
  CWorld m_base;
  CWorld m_other;
};

// ---- Attributes ----

Bytes AttributeRecord(const char* const names[5][3], const char* tags = "53 53 53 53 53") {
  Bytes b;
  b.Hex("52 00 05 00");
  // One tag per row, so a test can spoil a single row and keep the others valid. The string must
  // hold five tags.
  std::vector<uint8_t> entryTags = HexBytes(tags);
  for (int i = 0; i < 5; ++i) {
    b.Byte(entryTags[i]).Text(names[i][0]).Text(names[i][1]).Text(names[i][2]);
  }
  return b;
}

// Keys, names and short names all differ from the built-in ones, so a lookup shows at once which
// set is in the table.
const char* const kRenamed[5][3] = {
    {"base_might", "Might", "Mig"},       {"base_agility", "Agility", "Agi"},
    {"base_vigour", "Vigour", "Vig"},     {"base_wits", "Wits", "Wit"},
    {"base_presence", "Presence", "Pre"},
};

TEST_F(RuleTables, AttributeNamesAndLookUps) {
  const CAttributeTable& table = m_game->m_attributeTable;
  EXPECT_STREQ(table.GetName(1), "Strength");
  EXPECT_STREQ(table.GetName(5), "Personality");
  // Index 0 is no attribute and gives null, which lets FindIndex use 0 for "not found".
  EXPECT_EQ(table.GetName(0), nullptr);
  EXPECT_EQ(table.GetName(6), nullptr);
  EXPECT_EQ(table.GetEntry(0), nullptr);
  EXPECT_STREQ(table.GetEntry(4)->m_shortName, "Int");
  struct Case {
    const char* text;
    int32_t index;
  };
  // The key compares exactly, the names ignore case.
  const Case cases[] = {{"dex", 2},          {"DEXTERITY", 2},  {"base_dexterity", 2}, {"Base_Dexterity", 0},
                        {"base_personality", 5}, {"sTr", 1},    {"Endurance ", 0},     {"", 0},
                        {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(table.FindIndex(c.text), c.index) << (c.text ? c.text : "null");
}

TEST_F(RuleTables, AttributeRecordOfTheBaseWorldAndOfOthers) {
  const char* const defaults[5][3] = {
      {"base_strength", "Strength", "Str"},         {"base_dexterity", "Dexterity", "Dex"},
      {"base_endurance", "Endurance", "End"},       {"base_intelligence", "Intelligence", "Int"},
      {"base_personality", "Personality", "Per"},
  };
  EXPECT_EQ(Written(m_game->m_attributeTable, m_base), AttributeRecord(defaults).ToString());
  // The attributes belong to the base world as a whole, so another world writes just the tag and a
  // count of 0.
  EXPECT_EQ(Written(m_game->m_attributeTable, m_other), "52 00 00 00");

  // Another world's record changes nothing; the base world's replaces every name.
  ASSERT_TRUE(Read(m_game->m_attributeTable, Bytes().Hex("52 00 00 00")));
  EXPECT_STREQ(m_game->m_attributeTable.GetName(1), "Strength");
  ASSERT_TRUE(Read(m_game->m_attributeTable, AttributeRecord(kRenamed)));
  EXPECT_STREQ(m_game->m_attributeTable.GetName(1), "Might");
  EXPECT_EQ(m_game->m_attributeTable.FindIndex("wit"), 4);
  EXPECT_EQ(m_game->m_attributeTable.FindIndex("base_presence"), 5);
  // The old short name must be gone too, or a text could still lead to an attribute that has been
  // renamed.
  EXPECT_EQ(m_game->m_attributeTable.FindIndex("dex"), 0);

  m_game->m_attributeTable.Reset();
  EXPECT_STREQ(m_game->m_attributeTable.GetName(1), "Strength");
}

TEST_F(RuleTables, DamagedAttributeRecordsFailAndChangeNothing) {
  std::vector<uint8_t> four = AttributeRecord(kRenamed).Get();
  // The last row takes 1 + 14 + 9 + 4 = 28 bytes: its tag, "base_presence", "Presence" and "Pre",
  // each text with its zero.
  four.resize(four.size() - 28);  // the count 5 and four rows
  std::vector<uint8_t> three = AttributeRecord(kRenamed).Get();
  // Byte 2 is the low byte of the count, right after the 16-bit tag.
  three[2] = 3;  // a count other than 0 and 5
  const Bytes cases[] = {
      Bytes(three),
      Bytes(four),
      AttributeRecord(kRenamed, "53 53 53 54 53"),  // a wrong entry tag
      Bytes().Hex("51 00 00 00"),                    // a wrong record tag
      Bytes().Hex("52"),                             // no count
  };
  // In the record with four rows, row 4 is complete and valid. Its old name afterwards shows that
  // no row is kept unless the whole record can be read.
  for (const Bytes& bytes : cases) {
    EXPECT_FALSE(Read(m_game->m_attributeTable, bytes)) << bytes.ToString();
    EXPECT_STREQ(m_game->m_attributeTable.GetName(4), "Intelligence");
    EXPECT_STREQ(m_game->m_attributeTable.GetEntry(4)->m_key.GetName(), "base_intelligence");
  }
}

TEST_F(RuleTables, FailedLoadsPutTheAttributeNamesBack) {
  CAttributeTable& table = m_game->m_attributeTable;
  {
    // The journal is not passed to Read; being alive is enough. Two reads in a row check that the
    // undo goes back to the state before the first, not just to the one before the second.
    CLoadJournal journal;
    ASSERT_TRUE(Read(table, AttributeRecord(kRenamed)));
    const char* const again[5][3] = {{"a", "A", "A"}, {"b", "B", "B"}, {"c", "C", "C"}, {"d", "D", "D"}, {"e", "E", "E"}};
    ASSERT_TRUE(Read(table, AttributeRecord(again)));
    EXPECT_STREQ(table.GetName(1), "A");
  }  // the load failed later: both reads are undone
  EXPECT_STREQ(table.GetName(1), "Strength");
  EXPECT_STREQ(table.GetEntry(1)->m_key.GetName(), "base_strength");
  // Lookups must follow the restored names, so a short name from the undone record finds nothing.
  EXPECT_EQ(table.FindIndex("mig"), 0);
  {
    CLoadJournal journal;
    ASSERT_TRUE(Read(table, AttributeRecord(kRenamed)));
    // After Commit the end of the scope no longer undoes anything, and the new names become the
    // state that later loads fall back to.
    journal.Commit();
  }
  EXPECT_STREQ(table.GetName(1), "Might");
  {
    // A later failed load goes back to the names of the load that succeeded.
    CLoadJournal journal;
    const char* const other[5][3] = {{"a", "A", "A"}, {"b", "B", "B"}, {"c", "C", "C"}, {"d", "D", "D"}, {"e", "E", "E"}};
    ASSERT_TRUE(Read(table, AttributeRecord(other)));
  }
  EXPECT_STREQ(table.GetName(1), "Might");
  EXPECT_STREQ(table.GetEntry(5)->m_shortName, "Pre");
}

// ---- Character classes ----

TEST_F(RuleTables, CharacterClassesAreBuiltIn) {
  const CCharClassTable& classes = m_game->m_charClassTable;
  const char* const names[] = {"Fighter", "Thief", "Mage", "Battlemage", "Ranger", "Priest"};
  // Classes run from 1 to 6 while the array of names starts at 0, hence the i - 1.
  for (int32_t i = 1; i <= 6; ++i) EXPECT_STREQ(classes.GetDisplayName(i), names[i - 1]);
  EXPECT_EQ(classes.GetDisplayName(0), nullptr);
  EXPECT_EQ(classes.GetDisplayName(7), nullptr);
  const CCharClass* battlemage = classes.GetEntry(4);
  ASSERT_NE(battlemage, nullptr);
  EXPECT_STREQ(battlemage->m_key.GetName(), "battlemage");
  EXPECT_STREQ(battlemage->m_description, "battlemage description");
  const uint8_t skills[] = {2, 5, 1, 10, 9, 11};
  // All six skill numbers are compared in order, so a swapped pair would fail as well.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(battlemage->m_skills[k], skills[k]);
  EXPECT_EQ(battlemage->m_value, 1);
  EXPECT_EQ(classes.GetEntry(6)->m_skills[5], 17);
}

// ---- Skills ----

TEST_F(RuleTables, LevelThresholdsInterpolateTheExperienceTable) {
  struct Case {
    int32_t value;
    int32_t threshold;
  };
  // Values between table points are interpolated: 5 lies halfway between 0 and 10, so its
  // threshold is 75, halfway between 50 and 100. Outside 0 to 100 the nearest end applies, 50
  // below and 3000 above, and the extreme integers make sure that this holds without overflow.
  const Case cases[] = {{0, 50},     {5, 75},     {10, 100},   {47, 555},       {99, 2900},
                        {100, 3000}, {101, 3000}, {250, 3000}, {INT32_MAX, 3000}, {-1, 50},
                        {INT32_MIN, 50}};
  for (const Case& c : cases) {
    EXPECT_EQ(m_game->m_skillTable.GetLevelThreshold(c.value), c.threshold) << c.value;
  }
}

TEST_F(RuleTables, SkillNamesAndLookUps) {
  const CSkillTable& skills = m_game->m_skillTable;
  EXPECT_STREQ(skills.GetName(3), "Heavy Weapon");
  EXPECT_STREQ(skills.GetShortName(3), "Heavy Weap");
  EXPECT_STREQ(skills.GetEntry(3)->m_abbreviation, "Heavy W");
  EXPECT_EQ(skills.GetEntry(13)->m_attribute, 4);
  EXPECT_EQ(skills.GetEntry(2)->m_secondValue, 8);
  // Unlike the attribute table, this one has an entry at index 0, so a caller that uses a failed
  // lookup's 0 gets placeholder values, not null.
  EXPECT_EQ(skills.GetEntry(0)->m_attribute, 1);  // the empty entry
  EXPECT_EQ(skills.GetEntry(0)->m_secondValue, 10);
  EXPECT_EQ(skills.GetEntry(21), nullptr);
  EXPECT_EQ(skills.GetName(-1), nullptr);
  struct Case {
    const char* text;
    int32_t index;
  };
  // Keys compare exactly, display names ignore case; short names and abbreviations are
  // not looked at.
  const Case cases[] = {{"base_alchemy", 16}, {"alchemy", 16},   {"ALCHEMY", 16},    {"Base_Alchemy", 0},
                        {"heavy weapon", 3},  {"Heavy W", 0},    {"Prot. Magic", 0}, {"base_block", 1},
                        {"stealth", 20},      {"", 0},           {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(skills.FindIndex(c.text), c.index) << (c.text ? c.text : "null");
}

TEST_F(RuleTables, SkillRecordOfTheBaseWorldAndOfOthers) {
  EXPECT_EQ(Written(m_game->m_skillTable, m_other), "50 00 00 00");
  std::string all = Written(m_game->m_skillTable, m_base);
  // Only the first two rows and the last are spelled out. A row is its tag, key, display name,
  // short name, abbreviation, attribute, second value and a last text, which is empty here.
  Bytes head;
  head.Hex("50 00 14 00")
      .Hex("51").Text("base_block").Text("Block").Text("Block").Text("Block").Hex("02 09").Text("")
      .Hex("51").Text("base_lightweapon").Text("Light Weapon").Text("Light Weapon").Text("Light Weap").Hex("02 08").Text("");
  Bytes tail;
  tail.Hex("51").Text("base_stealth").Text("Stealth").Text("Stealth").Text("Stealth").Hex("02 09").Text("");
  // Makes sure that start and end do not overlap and that the subtraction below cannot wrap
  // around.
  ASSERT_GT(all.size(), head.ToString().size() + tail.ToString().size());
  EXPECT_EQ(all.substr(0, head.ToString().size()), head.ToString());
  EXPECT_EQ(all.substr(all.size() - tail.ToString().size()), tail.ToString());

  // A base world's record read back gives the same table.
  ASSERT_TRUE(Read(m_game->m_skillTable, Bytes().Hex(all.c_str())));
  EXPECT_EQ(Written(m_game->m_skillTable, m_base), all);
  // A count of 0 is what other worlds store. Loading one after the base world must not wipe the
  // skills.
  ASSERT_TRUE(Read(m_game->m_skillTable, Bytes().Hex("50 00 00 00")));
  EXPECT_STREQ(m_game->m_skillTable.GetName(20), "Stealth");
}

// A skill record of the version with the fields that version stores, by the entry form.
Bytes SkillRecord(int32_t version, uint8_t attribute = 3) {
  Bytes b;
  b.Hex("50 00 14 00");
  for (int i = 1; i <= 20; ++i) {
    std::string n = std::to_string(i);
    b.Hex("51").Text("base_s" + n).Text("Skill " + n);
    // The order of fields is not the order in which versions added them: the abbreviation of
    // version 110 stands before the attribute, which every version has. Moving one of these lines
    // would shift all the fields after it.
    if (version >= 74) b.Text("Sk" + n);
    if (version >= 110) b.Text("S" + n);
    b.Byte(attribute);
    if (version >= 83) b.Hex("07");
    if (version >= 86) b.Text("Four " + n);
  }
  return b;
}

TEST_F(RuleTables, OlderSkillRecordsKeepTheFieldsTheyLack) {
  struct Case {
    int32_t version;
    const char* shortName;
    const char* abbreviation;
    uint8_t secondValue;
    const char* text4;
  };
  // Each version sits right at a gate: 73 is just below the short name's, and 74, 83, 86 and 110
  // each bring one more field. For 73 the short name stays "Heavy Weap" and the second value 9,
  // both from the built-in row.
  const Case cases[] = {
      {73, "Heavy Weap", "Heavy W", 9, nullptr}, {74, "Sk3", "Heavy W", 9, nullptr},
      {83, "Sk3", "Heavy W", 7, nullptr},       {86, "Sk3", "Heavy W", 7, "Four 3"},
      {110, "Sk3", "S3", 7, "Four 3"},
  };
  for (const Case& c : cases) {
    // A field the record lacks keeps whatever the table holds, so without a reset the values of
    // the previous case would remain and could hide a mistake.
    m_game->m_skillTable.Reset();
    ASSERT_TRUE(Read(m_game->m_skillTable, SkillRecord(c.version), c.version)) << c.version;
    const CSkill* skill = m_game->m_skillTable.GetEntry(3);
    EXPECT_STREQ(skill->m_key.GetName(), "base_s3") << c.version;
    EXPECT_STREQ(skill->m_displayName, "Skill 3") << c.version;
    EXPECT_STREQ(skill->m_shortName, c.shortName) << c.version;
    EXPECT_STREQ(skill->m_abbreviation, c.abbreviation) << c.version;
    EXPECT_EQ(skill->m_attribute, 3) << c.version;
    EXPECT_EQ(skill->m_secondValue, c.secondValue) << c.version;
    EXPECT_STREQ(skill->m_text4, c.text4) << c.version;
  }
  m_game->m_skillTable.Reset();
  EXPECT_STREQ(m_game->m_skillTable.GetName(3), "Heavy Weapon");
  // The level thresholds are unaffected by reading skill records and resetting.
  EXPECT_EQ(m_game->m_skillTable.GetLevelThreshold(47), 555);
}

TEST_F(RuleTables, DamagedSkillRecordsFailAndChangeNothing) {
  std::vector<uint8_t> nineteen = SkillRecord(121).Get();
  // The count says 19 while 20 rows follow. Only 0 and 20 are accepted.
  nineteen[2] = 19;
  std::vector<uint8_t> cut = SkillRecord(121).Get();
  // Half the record still holds several whole rows, so row 1 would change if rows were stored as
  // they are read.
  cut.resize(cut.size() / 2);
  const Bytes cases[] = {
      SkillRecord(121, 0),  // governing attributes outside 1 to 5
      SkillRecord(121, 6),
      Bytes(nineteen),
      Bytes(cut),
      Bytes().Hex("4f 00 00 00"),
  };
  for (const Bytes& bytes : cases) {
    EXPECT_FALSE(Read(m_game->m_skillTable, bytes));
    EXPECT_STREQ(m_game->m_skillTable.GetName(1), "Block");
    // The records with valid attributes would set 3 here, so the built-in 1 shows that row 3 was
    // not touched.
    EXPECT_EQ(m_game->m_skillTable.GetEntry(3)->m_attribute, 1);
  }
  {
    CLoadJournal journal;
    ASSERT_TRUE(Read(m_game->m_skillTable, SkillRecord(121)));
    EXPECT_EQ(m_game->m_skillTable.FindIndex("skill 7"), 7);
  }
  // The journal ended without Commit, so the skill that was found inside the block is gone again.
  EXPECT_EQ(m_game->m_skillTable.FindIndex("skill 7"), 0);
  EXPECT_STREQ(m_game->m_skillTable.GetShortName(9), "Prot. Magic");
}

// ---- Races ----

Bytes RaceRecord(int32_t version, const char* suffix) {
  Bytes b;
  b.Hex("4e 00 06 00");
  for (int i = 1; i <= 6; ++i) {
    // The suffix goes into every text, so two records read one after the other can be told apart:
    // "Race 2" from the first, "Race 2b" from the second.
    std::string n = std::to_string(i) + suffix;
    b.Hex("4f").Text("base_r" + n).Text("Race " + n).Text("one " + n).Text("two " + n);
    if (version >= 52) b.Text("three " + n);
  }
  return b;
}

TEST_F(RuleTables, RaceRecordOfTheBaseWorldAndOfOthers) {
  CRaceTable& races = m_game->m_raceTable;
  EXPECT_STREQ(races.GetRaceName(1), "Creature");
  EXPECT_STREQ(races.GetRaceName(6), "Nogur");
  EXPECT_STREQ(races.GetRace(4)->m_key.GetName(), "base_seiry");
  EXPECT_EQ(races.GetRace(4)->m_text1, nullptr);
  EXPECT_EQ(races.GetRace(7), nullptr);
  EXPECT_EQ(races.GetRaceName(-1), nullptr);

  EXPECT_EQ(Written(races, m_other), "4e 00 00 00");
  Bytes want;
  want.Hex("4e 00 06 00");
  const char* const rows[6][2] = {{"base_creature", "Creature"}, {"base_rasvim", "Rasvim"}, {"base_etherim", "Etherim"},
                                  {"base_seiry", "Seiry"},       {"base_derth", "Derth"},   {"base_nogur", "Nogur"}};
  // The built-in races have no further texts. Three null texts are written as three zero bytes.
  for (const auto& row : rows) want.Hex("4f").Text(row[0]).Text(row[1]).Hex("00 00 00");
  EXPECT_EQ(Written(races, m_base), want.ToString());

  ASSERT_TRUE(Read(races, RaceRecord(121, "")));
  EXPECT_STREQ(races.GetRaceName(2), "Race 2");
  EXPECT_STREQ(races.GetRace(2)->m_text3, "three 2");
  // Comparing the whole record proves that all three texts of every race survive reading and
  // writing.
  EXPECT_EQ(Written(races, m_base), RaceRecord(121, "").ToString());

  // Version 51 stores no text 3: each race keeps its own.
  ASSERT_TRUE(Read(races, RaceRecord(51, "b"), 51));
  EXPECT_STREQ(races.GetRaceName(2), "Race 2b");
  EXPECT_STREQ(races.GetRace(2)->m_text1, "one 2b");
  EXPECT_STREQ(races.GetRace(2)->m_text3, "three 2");
  ASSERT_TRUE(Read(races, Bytes().Hex("4e 00 00 00")));
  EXPECT_STREQ(races.GetRaceName(6), "Race 6b");
}

TEST_F(RuleTables, DamagedOrUndoneRaceRecordsChangeNothing) {
  CRaceTable& races = m_game->m_raceTable;
  std::vector<uint8_t> seven = RaceRecord(121, "").Get();
  seven[2] = 7;
  std::vector<uint8_t> cut = RaceRecord(121, "").Get();
  // The last 20 bytes are the final race's three texts with their zeros, 6 + 6 + 8. The record
  // thus ends right after the name "Race 6", with five intact races before it that must not be
  // kept.
  cut.resize(cut.size() - 20);
  EXPECT_FALSE(Read(races, Bytes(seven)));
  EXPECT_FALSE(Read(races, Bytes(cut)));
  EXPECT_STREQ(races.GetRaceName(1), "Creature");
  {
    CLoadJournal journal;
    ASSERT_TRUE(Read(races, RaceRecord(121, "")));
  }
  EXPECT_STREQ(races.GetRaceName(1), "Creature");
  // The undo must bring back null as well, not just earlier texts: the built-in race had no text 2
  // before the read.
  EXPECT_EQ(races.GetRace(1)->m_text2, nullptr);
}

}  // namespace
