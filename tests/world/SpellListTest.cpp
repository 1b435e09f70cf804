/*
 * Checks how spells are written to and read from the "Spells" database, and how a spell's cost,
 * school, hostility and harm to monsters are worked out. SampleSpell and kSpellHex describe the
 * same spell, one as an object and the other as bytes, so the save and load tests meet in the
 * middle and the two must change together. The SpellFile tests go through a whole database in the
 * test game's folder, while the older layouts are fed straight to SerializeEntry. The remaining
 * tests build spells in memory from NewEffect. Init has to run on the spell list before school
 * names can be looked up.
 */
#include "world/SpellList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/LoadJournal.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "platform/Clock.h"
#include "support/PdbImage.h"
#include "support/TestGame.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "world/PlayerServices.h"
#include "world/World.h"

namespace {

// Palm database dates count seconds from 1904, so 2082844800 is added to the Unix time. The sum no
// longer fits a signed 32-bit integer, hence the unsigned type. The first term must equal the time
// held by SpellFile::m_clock.
constexpr uint32_t kPdbDate = 0xb7c07a80;  // 1000000000 + 2082844800

std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }

// Each caller hands the result to AddEffect and doesn't delete it itself. The default kind 4 is
// also the byte before the effect type in kSpellHex.
CEffect* NewEffect(uint8_t type, int16_t value, uint8_t kind = 4) {
  CEffect* e = new CEffect;
  e->m_type = type;
  e->m_kind = kind;
  e->m_baseValue = value;
  return e;
}

// "visg_fire": every text set, heal effect of 20 with area 2.
CSpell* SampleSpell() {
  CSpell* s = new CSpell;
  s->SetName("visg_fire");
  // The letters follow the order of the record, not of the fields below: the record stores missile
  // animation a, missile picture b, hit animation c, hit picture d. Swapping two fields in the
  // reader or writer therefore shows up as a wrong letter. The null description matches the lone
  // 00 after "Fire".
  const char* texts[] = {"Fire", nullptr, "a", "c", "b", "d", "e", "f", "g"};
  char** fields[] = {&s->m_displayName,    &s->m_description, &s->m_missileAnimation,
                     &s->m_hitAnimation,   &s->m_missilePicture, &s->m_hitPicture,
                     &s->m_castSound,      &s->m_hitSound,    &s->m_text9};
  // texts and fields run in parallel, so both need nine entries in matching order.
  for (int i = 0; i < 9; ++i) *fields[i] = DuplicateText(texts[i]);
  s->m_enchantValue = 33;
  s->m_costBase = 10;
  s->m_costPerSkill = 50;
  CEffect* e = NewEffect(3, 20);
  e->m_area = 2;
  s->m_effects.AddEffect(e);
  s->m_school = 1;
  s->m_targetKind = 2;
  s->m_byte1 = 7;
  s->m_byte2 = 8;
  return s;
}

// The sample spell of version 121, by hand: tag 4, the name, display name, description
// (empty), missile animation, missile picture, hit animation, hit picture, the two
// sounds, a pad, enchant 33, cost 10 + 0.50 per skill, one effect, school 1, target kind
// 2, the two bytes, text 9.
const char* const kSpellHex =
    "04 76 69 73 67 5f 66 69 72 65 00  46 69 72 65 00  00  61 00  62 00  63 00  64 00"
    "65 00  66 00  00  21 00  0a 00  32 00"
    "01 00  05 00 14 00 00 00 00 00 00 00 00 04 03 02"
    "01 02 07 08  67 00";

// Fixture for tests that need a real database file. It holds the clock still, because the write
// time ends up in the file header and the images are compared byte for byte.
class SpellFile : public testing::Test {
 protected:
  void SetUp() override {
    PlatformSetClockSource(&m_clock);
    m_game->m_spellList.Init(m_game.Get());
  }
  // The clock is a member of the fixture, so the platform must let go of it before the fixture is
  // destroyed.
  void TearDown() override { PlatformSetClockSource(nullptr); }

  // Replaces the whole Spells.pdb, so a test can call it again for each case.
  void Store(const std::vector<PdbImageRecord>& records) {
    m_game.Folder().Write("Spells.pdb", PdbImage("Spells", "Dnwd", "Dnmc", 0, kPdbDate, records));
  }
  // counter goes in as the id of the list record and comes out one past the last record read. A
  // failed Open also returns false and leaves counter as it was.
  bool Load(int32_t version, uint32_t* counter) {
    CPdbDatabase database;
    database.Attach(m_game.Get());
    if (!database.Open("Spells", "Dnmc")) return false;
    CByteStream stream(m_game.Get());
    return m_game->m_spellList.Load(&database, counter, &stream, version);
  }

  // Adding 2082844800 to the second value gives kPdbDate.
  PlatformManualClock m_clock{0, 1000000000};
  CTestGame m_game;
};

TEST_F(SpellFile, SavesTheWorldsSpellsExactly) {
  CWorld world;
  // The short name picks the spells to save: only names starting with "visg" belong to this world,
  // so "base_light" stays in the list but is left out of the file.
  world.SetShortName("visg");
  CSpellList& spells = m_game->m_spellList;
  CSpell* other = new CSpell;
  other->SetName("base_light");
  spells.Add(other);
  spells.Add(SampleSpell());

  std::vector<uint8_t> buffer(65000);
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer.data(), 65000);
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("Spells", "Dnwd", "Dnmc", 0, 0);
  // Save takes one id for the list record and one for each spell written: 4000 and 4001 are used,
  // which leaves 4002.
  uint32_t counter = 4000;
  ASSERT_TRUE(spells.Save(&world, &writer, &counter, &stream, CWorld::kVersion));
  EXPECT_EQ(counter, 4002u);
  ASSERT_EQ(writer.Write(m_game.Folder().File("Spells").c_str()), 1);
  // The list record ends in the spell count, low byte first, so 01 00 is one spell. The date was
  // not passed to SetHeader; it comes from the fixture's clock.
  std::vector<uint8_t> want = PdbImage("Spells", "Dnwd", "Dnmc", 0, kPdbDate,
                                       {{4000, HexBytes("03 00 01 00")}, {4001, HexBytes(kSpellHex)}});
  EXPECT_EQ(Hex(m_game.Folder().Read("Spells.pdb")), Hex(want));

  // A world without spells still writes its list record, and only that.
  CWorld empty;
  empty.SetShortName("none");
  CPdbWriter second;
  second.Attach(m_game.Get());
  counter = 4000;
  ASSERT_TRUE(spells.Save(&empty, &second, &counter, &stream, CWorld::kVersion));
  EXPECT_EQ(counter, 4001u);
  // The stream was already used by the first save, yet it holds just these four bytes, so a record
  // is built from the start of the buffer each time.
  EXPECT_EQ(ToHex(buffer.data(), stream.GetPosition()), "03 00 00 00");
}

TEST_F(SpellFile, ReadsListAndSpellRecords) {
  // The two spells also cover the pad after the sounds, which is there only to reach an even
  // offset. The sample's texts end at byte 29 and need one; those of "base_x" end at byte 16, so
  // the enchant value 01 00 follows at once.
  Store({{4000, HexBytes("03 00 02 00")},
         {4001, HexBytes(kSpellHex)},
         {4002, HexBytes("04 62 61 73 65 5f 78 00  00 00 00 00 00 00 00 00"
                         "01 00 02 00 03 00 00 00  05 04 00 00  00")}});
  uint32_t counter = 4000;
  ASSERT_TRUE(Load(CWorld::kVersion, &counter));
  // One list record and two spells move the counter from 4000 to 4003.
  EXPECT_EQ(counter, 4003u);
  CSpellList& spells = m_game->m_spellList;
  ASSERT_EQ(spells.GetCount(), 2);
  CSpell* fire = spells.FindSpell("visg_fire");
  ASSERT_NE(fire, nullptr);
  // Not added to any list, so the test owns it. It serves as the model for the effect comparison
  // below.
  std::unique_ptr<CSpell> want(SampleSpell());
  EXPECT_STREQ(fire->m_displayName, "Fire");
  // An empty text in the record comes back as a null pointer, not as "".
  EXPECT_EQ(fire->m_description, nullptr);
  EXPECT_STREQ(fire->m_missileAnimation, "a");
  EXPECT_STREQ(fire->m_missilePicture, "b");
  EXPECT_STREQ(fire->m_hitAnimation, "c");
  EXPECT_STREQ(fire->m_hitPicture, "d");
  EXPECT_STREQ(fire->m_castSound, "e");
  EXPECT_STREQ(fire->m_hitSound, "f");
  EXPECT_STREQ(fire->m_text9, "g");
  EXPECT_EQ(fire->m_enchantValue, 33);
  EXPECT_EQ(fire->m_costBase, 10);
  EXPECT_EQ(fire->m_costPerSkill, 50);
  ASSERT_EQ(fire->m_effects.GetCount(), 1);
  EXPECT_TRUE(fire->m_effects.GetEffect(0)->Equals(*want->m_effects.GetEffect(0)));
  EXPECT_EQ(fire->m_school, 1);
  EXPECT_EQ(fire->m_targetKind, 2);
  EXPECT_EQ(fire->m_byte1, 7);
  EXPECT_EQ(fire->m_byte2, 8);
  CSpell* plain = spells.GetSpell(1);
  EXPECT_STREQ(plain->GetName(), "base_x");
  EXPECT_EQ(plain->m_costPerSkill, 3);
  EXPECT_EQ(plain->m_school, 5);
  EXPECT_EQ(plain->m_targetKind, 4);
}

TEST(Spell, OlderWorldsReadTheirOwnLayouts) {
  // Before 27 no sounds; up to 50 a block before the enchant value; from 52 text 9.
  struct Case {
    int32_t version;
    const char* hex;
    const char* castSound;
    const char* text9;
  };
  // The old block is a two-byte length and that many bytes, padded to an even offset: version 26
  // has 02 00 aa bb with no pad, version 50 has 03 00 aa bb cc and then 00. Version 51 drops the
  // block but has no text 9 yet, so 50, 51 and 52 pin both sides of each change.
  const Case cases[] = {
      {26,
       "04 78 00  00 00 61 00 62 00 63 00 64 00  00  02 00 aa bb"
       "21 00 0a 00 32 00 00 00  01 02 07 08",
       nullptr, nullptr},
      {50,
       "04 78 00  00 00 61 00 62 00 63 00 64 00  65 00 66 00  00  03 00 aa bb cc  00"
       "21 00 0a 00 32 00 00 00  01 02 07 08",
       "e", nullptr},
      {51,
       "04 78 00  00 00 61 00 62 00 63 00 64 00  65 00 66 00  00"
       "21 00 0a 00 32 00 00 00  01 02 07 08",
       "e", nullptr},
      {52,
       "04 78 00  00 00 61 00 62 00 63 00 64 00  65 00 66 00  00"
       "21 00 0a 00 32 00 00 00  01 02 07 08  67 00",
       "e", "g"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = HexBytes(c.hex);
    CByteStream stream(nullptr);
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    CSpell spell;
    spell.SerializeEntry(&stream, c.version);
    EXPECT_FALSE(stream.HasError()) << c.version;
    // Nothing may be left over: a field skipped or read twice would shift all that follows, which
    // the values after the block would show too.
    EXPECT_EQ(stream.GetRemaining(), 0) << c.version;
    EXPECT_STREQ(spell.m_hitPicture, "d") << c.version;
    EXPECT_STREQ(spell.m_castSound, c.castSound) << c.version;
    EXPECT_STREQ(spell.m_text9, c.text9) << c.version;
    EXPECT_EQ(spell.m_enchantValue, 33) << c.version;
    EXPECT_EQ(spell.m_costPerSkill, 50) << c.version;
    EXPECT_EQ(spell.m_byte2, 8) << c.version;
  }
}

TEST_F(SpellFile, MalformedRecordsFailAndRollBack) {
  // A spell that was in the list before any load. It must survive each failed one.
  CSpell* kept = new CSpell;
  kept->SetName("base_kept");
  m_game->m_spellList.Add(kept);
  // Ends halfway through the two-byte base cost, after a complete enchant value.
  const char* const truncated = "04 78 00  00 00 00 00 00 00 00 00  00  21 00 0a";
  struct Case {
    const char* what;
    std::vector<PdbImageRecord> records;
  };
  // Each case breaks a different step: finding record 4000, reading as many spells as it promises,
  // finding 4002 when only 4003 exists, and reading inside a spell. The last one claims 32767
  // effects (ff 7f) with two bytes left.
  const Case cases[] = {
      {"no list record", {{4001, HexBytes(kSpellHex)}}},
      {"a count beyond the records", {{4000, HexBytes("03 00 ff ff")}, {4001, HexBytes(kSpellHex)}}},
      {"a missing spell record",
       {{4000, HexBytes("03 00 02 00")}, {4001, HexBytes(kSpellHex)}, {4003, HexBytes(kSpellHex)}}},
      {"a truncated spell",
       {{4000, HexBytes("03 00 02 00")}, {4001, HexBytes(kSpellHex)}, {4002, HexBytes(truncated)}}},
      {"an effect count beyond the record",
       {{4000, HexBytes("03 00 01 00")},
        {4001, HexBytes("04 78 00  00 00 00 00 00 00 00 00  00  21 00 0a 00 32 00 ff 7f 05 00")}}},
  };
  for (const Case& c : cases) {
    Store(c.records);
    uint32_t counter = 4000;
    {
      // The journal has its own scope so that it is gone before the list is checked. By then a
      // spell that loaded well, such as 4001 ahead of the truncated 4002, must have been taken out
      // again.
      CLoadJournal journal;
      EXPECT_FALSE(Load(CWorld::kVersion, &counter)) << c.what;
    }
    ASSERT_EQ(m_game->m_spellList.GetCount(), 1) << c.what;
    // Compares the pointer, so the same object has to remain, not an equal copy.
    EXPECT_EQ(m_game->m_spellList.GetSpell(0), kept) << c.what;
  }
}

// The school byte is checked twice: reading turns 200 into 0, and the skill lookup copes with an
// unknown school by itself.
TEST(Spell, SchoolByteBeyondTheTableReadsAsNone) {
  CTestGame game;
  game->m_spellList.Init(game.Get());
  // School byte 200 after the cost and an empty effect list.
  std::vector<uint8_t> bytes = HexBytes("04 78 00  00 00 00 00 00 00 00 00  00  21 00 0a 00 32 00 00 00"
                                        "c8 02 00 00 00");
  CByteStream stream(nullptr);
  stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  CSpell spell;
  spell.SerializeEntry(&stream, CWorld::kVersion);
  EXPECT_FALSE(stream.HasError());
  EXPECT_EQ(spell.m_school, 0);
  EXPECT_EQ(spell.GetSchoolSkill(game.Get()), 0);
  // Set directly, a byte beyond the table still finds no skill.
  spell.m_school = 200;
  EXPECT_EQ(spell.GetSchoolSkill(game.Get()), 0);
}

TEST(SpellList, SchoolTable) {
  CTestGame game;
  CSpellList& spells = game->m_spellList;
  EXPECT_STREQ(spells.GetSchoolName(1), "?");  // before Init
  spells.Init(game.Get());
  struct Row {
    int32_t school;
    const char* name;
    int32_t skill;
  };
  // Schools 1 to 6 map to skills 8 to 13. School 7 has a name but no skill, and 0, 8 and -1 cover
  // the values just outside the named ones.
  const Row rows[] = {{0, "?", 0},
                      {1, "Heal spells", 8},
                      {2, "Protection spells", 9},
                      {3, "Attack spells", 10},
                      {4, "Mind spells", 11},
                      {5, "Undead spells", 12},
                      {6, "Environment spells", 13},
                      {7, "Magic items", 0},
                      {8, "?", 0},
                      {-1, "?", 0}};
  for (const Row& r : rows) {
    EXPECT_STREQ(spells.GetSchoolName(r.school), r.name) << r.school;
    CSpell spell;
    // The field is one byte, so -1 becomes 255 here, while GetSchoolName above gets the real -1.
    spell.m_school = static_cast<uint8_t>(r.school);
    EXPECT_EQ(spell.GetSchoolSkill(game.Get()), r.skill) << r.school;
  }
  CSpell fresh;
  EXPECT_EQ(fresh.m_school, 3);
  EXPECT_EQ(fresh.m_targetKind, 3);
  EXPECT_EQ(fresh.m_effects.GetStep(), 4);
}

// Stands in for the player: returns a fixed total whatever the skill and records which skills were
// asked for.
class SkillPlayer : public CPlayerServices {
 public:
  int32_t GetSkillTotal(int32_t skill) override {
    asked.push_back(skill);
    return total;
  }
  int32_t total = 0;
  std::vector<int32_t> asked;
};

TEST(Spell, CostFallsWithTheSchoolSkill) {
  std::unique_ptr<CSpell> spell(SampleSpell());
  // Cost is the base plus the skill times hundredths, rounded down: 10 + 50 * 50 / 100 is 35, and
  // at skill 99 the 49.5 counts as 49, which gives 59.
  EXPECT_EQ(spell->GetCostAt(0), 10);
  EXPECT_EQ(spell->GetCostAt(50), 35);
  EXPECT_EQ(spell->GetCostAt(99), 59);

  CTestGame game;
  game->m_spellList.Init(game.Get());
  EXPECT_EQ(spell->GetCost(game.Get()), 10);  // no player: skill 0
  SkillPlayer player;
  player.total = 99;
  game->m_playerServices = &player;
  EXPECT_EQ(spell->GetCost(game.Get()), 59);
  // Comparing the whole list also proves that the skill was asked for exactly once.
  EXPECT_EQ(player.asked, std::vector<int32_t>{8});  // heal magic
}

TEST(Spell, EffectClasses) {
  CSpell none;
  EXPECT_FALSE(none.HasMagnitude());
  EXPECT_FALSE(none.HasAreaEffect());
  EXPECT_FALSE(none.HasRechargeEffect());

  CSpell cure;
  cure.m_effects.AddEffect(NewEffect(12, 0));
  EXPECT_FALSE(cure.HasMagnitude());
  // Together with 12 above, these are the effect types that carry no magnitude. A spell made up
  // only of them has none; a single effect of another type is enough to change that, as type 3
  // shows below.
  for (uint8_t t : {4, 7, 13, 14, 19, 21, 27, 37, 41, 46, 47, 48, 49, 52, 55}) {
    CSpell s;
    s.m_effects.AddEffect(NewEffect(t, 0));
    EXPECT_FALSE(s.HasMagnitude()) << int(t);
  }
  cure.m_effects.AddEffect(NewEffect(3, 5));
  EXPECT_TRUE(cure.HasMagnitude());
  // Area comes from the effect's m_area, which NewEffect leaves alone; the sample spell sets it to
  // 2.
  EXPECT_FALSE(cure.HasAreaEffect());

  std::unique_ptr<CSpell> fire(SampleSpell());
  EXPECT_TRUE(fire->HasAreaEffect());
  EXPECT_FALSE(fire->HasRechargeEffect());
  fire->m_effects.AddEffect(NewEffect(49, 0));
  EXPECT_TRUE(fire->HasRechargeEffect());
}

TEST(SpellList, HostileSpellsAndSchoolsOfItemEffects) {
  CTestGame game;
  CSpellList& spells = game->m_spellList;
  spells.Init(game.Get());
  CSpell* heal = SampleSpell();
  spells.Add(heal);
  CSpell* bolt = new CSpell;
  bolt->SetName("base_bolt");
  bolt->m_effects.AddEffect(NewEffect(3, 1));
  // The hostile effect is put second, after a type 3 that is not hostile in "visg_fire", so the
  // search must go past the first effect.
  bolt->m_effects.AddEffect(NewEffect(26, 5));
  bolt->m_school = 5;
  spells.Add(bolt);
  EXPECT_FALSE(spells.IsHostileSpell("visg_fire"));
  EXPECT_TRUE(spells.IsHostileSpell("base_bolt"));
  EXPECT_FALSE(spells.IsHostileSpell("base_none"));
  EXPECT_FALSE(spells.IsHostileSpell(nullptr));

  // A wand's effect names the spell with kind 2; a constant effect naming it does not count.
  CEffectList item;
  CEffect* constant = NewEffect(31, 1, kEffectKindConstant);
  constant->SetTargetName("base_bolt");
  item.AddEffect(constant);
  EXPECT_FALSE(item.HasSpellOfSchool(game.Get(), 5));
  CEffect* cast = NewEffect(31, 1, kEffectKindSpell);
  cast->SetTargetName("visg_fire");
  item.AddEffect(cast);
  EXPECT_TRUE(item.HasSpellOfSchool(game.Get(), 1));
  // The only effect naming the school 5 spell is the constant one, so this stays false even with a
  // spell effect in the list.
  EXPECT_FALSE(item.HasSpellOfSchool(game.Get(), 5));
  EXPECT_FALSE(item.HasSpellOfSchool(nullptr, 1));
  CEffect* missing = NewEffect(31, 1, kEffectKindSpell);
  missing->SetTargetName("base_none");
  CEffectList unknown;
  unknown.AddEffect(missing);
  // School 3 is what a new CSpell starts with, so a name that finds no spell must not be taken for
  // a default one.
  EXPECT_FALSE(unknown.HasSpellOfSchool(game.Get(), 3));
}

// A monster of 15 hit points whose type has the given magic resistance: intelligence
// alone for a positive one, else intelligence 1 and a stored type resistance of r - 1.
struct TestMonster {
  TestMonster(bool undead, const char* graphicsName, uint8_t baseKind, int32_t resistance, int16_t hp = 15) {
    type.m_baseKind = undead ? uint8_t{kMonsterUndead} : baseKind;
    type.m_statistics[3] = 100;
    type.m_statistics[8] = static_cast<uint16_t>(resistance > 0 ? resistance : 1);
    if (graphicsName) type.m_graphicsName = DuplicateText(graphicsName);
    if (resistance <= 0) {
      // The intelligence of 1 makes up for the 1 taken off here. Values under -100 are stored a
      // further 100 lower: resistance 0 is stored as -1, -50 as -51, but -100 gives -101 and is
      // stored as -201.
      int32_t v = resistance - 1;
      CEffect* entry = NewEffect(0, static_cast<int16_t>(v < -100 ? v - 100 : v), 3);
      entry->m_parameter = 22;
      type.m_effects.AddEffect(entry);
    }
    // Points into this same object, so a TestMonster must not be copied: the copy would still
    // refer to the first one's type.
    monster.m_type = &type;
    monster.m_hp = hp;
    monster.m_id = 1;
  }
  CMonsterType type;
  CMonster monster;
};

TEST(Spell, HarmToMonsters) {
  TestMonster undeadOne(true, "base_skeleton", 3, 0);
  TestMonster livingOne(false, "base_wolf", 2, 0);
  const CMonster* undead = &undeadOne.monster;
  const CMonster* living = &livingOne.monster;
  struct Case {
    uint8_t type;
    int16_t value;
    const CMonster* monster;
    int32_t harm;
  };
  // Types 3, 4 and 5 harm only the undead, 6, 7 and 8 only the living. Types 5 and 8 stop at 14,
  // one short of the 15 hit points, and type 7 gives 14 even with value 0; types 3 and 6 may
  // exceed the hit points. With no monster, 25 and 40 still count in full, while types that depend
  // on what the target is give 0.
  const Case cases[] = {
      {3, 20, undead, 20},  {3, 20, living, 0},   {4, 20, undead, 14}, {4, 20, living, 0},
      {5, 20, undead, 14},  {5, 9, undead, 9},    {5, 20, living, 0},  {6, 20, living, 20},
      {6, 20, undead, 0},   {7, 0, living, 14},   {8, 20, living, 14}, {8, 9, living, 9},
      {8, 20, undead, 0},   {25, 12, living, 12}, {26, 12, undead, 12}, {29, 12, living, 12},
      {40, 12, living, 12}, {24, 12, living, 12}, {24, 12, undead, 0}, {28, 12, living, 0},
      {30, 12, living, 0},  {25, 12, nullptr, 12}, {40, 12, nullptr, 12}, {3, 20, nullptr, 0},
      {7, 0, nullptr, 0},    {24, 12, nullptr, 0},
  };
  for (const Case& c : cases) {
    CSpell spell;
    CEffect* e = NewEffect(c.type, c.value);
    // Matches the base kind 2 of the wolf, so type 24 harms it and not the skeleton.
    e->m_parameter = 2;  // creatures, for type 24
    spell.m_effects.AddEffect(e);
    EXPECT_EQ(spell.GetEffectOnMonster(0, nullptr, c.monster), c.harm) << int(c.type) << " " << c.value;
  }

  // Type 23 strikes the graphics set its target names.
  CSpell bane;
  CEffect* e = NewEffect(23, 30);
  e->SetTargetName("base_wolf");
  bane.m_effects.AddEffect(e);
  EXPECT_EQ(bane.GetEffectOnMonster(0, nullptr, living), 30);
  EXPECT_EQ(bane.GetEffectOnMonster(0, nullptr, undead), 0);
  // A type without a graphics name must simply not match, just like having no monster at all.
  TestMonster nameless(false, nullptr, 2, 0);
  EXPECT_EQ(bane.GetEffectOnMonster(0, nullptr, &nameless.monster), 0);
  EXPECT_EQ(bane.GetEffectOnMonster(0, nullptr, nullptr), 0);

  // The power raises each value by its hundredths per level; the effects add up.
  CSpell mixed;
  CEffect* grow = NewEffect(25, 10);
  // At power 4 this adds 4 * 250 / 100 = 10 to the base of 10. The type 6 effect adds its 5 only
  // for a living monster, hence 25 against the wolf and 20 without a target.
  grow->m_valuePerLevel = 250;
  mixed.m_effects.AddEffect(grow);
  mixed.m_effects.AddEffect(NewEffect(6, 5));
  EXPECT_EQ(mixed.GetEffectOnMonster(4, nullptr, living), 25);
  EXPECT_EQ(mixed.GetEffectOnMonster(4, nullptr, nullptr), 20);

  // A monster whose type no loaded world defines counts as none.
  CMonster unknown;
  // Has hit points but no type assigned, so the type 6 effect has nothing to judge by and the
  // result equals that for a null monster.
  unknown.m_hp = 15;
  EXPECT_EQ(mixed.GetEffectOnMonster(4, nullptr, &unknown), 20);
}

TEST(Spell, MagicResistanceScalesTheTotal) {
  CSpell spell;
  spell.m_effects.AddEffect(NewEffect(25, 7));
  struct Case {
    int32_t resistance;
    int32_t harm;
  };
  // t - t * r / 100, truncated toward zero; beyond +-100 the resistance is held there.
  for (const Case& c : {Case{0, 7}, Case{50, 4}, Case{-50, 10}, Case{100, 0}, Case{-100, 14}, Case{150, 0},
                        Case{-300, 14}}) {
    // With 7 harm and resistance 50, 350 / 100 is cut to 3 and 4 remain; at -50 the -3 is
    // subtracted, which gives 10. The 14 at -100 is above the monster's 10 hit points and is not
    // capped.
    TestMonster monster(false, "base_wolf", 2, c.resistance, 10);
    EXPECT_EQ(spell.GetEffectOnMonster(0, nullptr, &monster.monster), c.harm) << c.resistance;
  }
  CSpell negative;
  negative.m_effects.AddEffect(NewEffect(25, -7));
  TestMonster half(false, "base_wolf", 2, 50, 10);
  // Cutting toward zero holds for negative totals too: -350 / 100 is -3, and -7 + 3 is -4.
  EXPECT_EQ(negative.GetEffectOnMonster(0, nullptr, &half.monster), -4);
  // Without a monster there is no resistance.
  EXPECT_EQ(spell.GetEffectOnMonster(0, nullptr, nullptr), 7);

  // The monster's own resist-magic effects on its map count: 20 + 30 is 50.
  CTestGame game;
  CMap map;
  map.SetGame(game.Get());
  TestMonster warded(false, "base_wolf", 2, 20, 10);
  // The effect is tied to the monster by its id, and 22 is the same parameter that marks the
  // type's stored resistance in TestMonster.
  map.AddEffect(warded.monster.m_id, 30, 5, 22, 0, nullptr);
  EXPECT_EQ(spell.GetEffectOnMonster(0, &map, &warded.monster), 4);
  // Without the map only the type's 20 counts: 7 * 20 / 100 is cut to 1, leaving 6.
  EXPECT_EQ(spell.GetEffectOnMonster(0, nullptr, &warded.monster), 6);
}

}  // namespace
