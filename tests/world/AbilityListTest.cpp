/*
 * Tests how abilities and diseases are saved to and loaded from database records, how they act on
 * a player, and how their effects are put into words. The sample builders make the same objects
 * that the two hand-written hex records describe, so saving is checked against the bytes and
 * loading against the objects. SaveList runs a list's Save into memory, while ListFile::Load goes
 * the other way through a database file. Record ids come from a counter that starts at 4000 and
 * moves on by one per record. The player tests log calls as text, and the description tests
 * compare encoded strings.
 */
#include "world/AbilityList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/LoadJournal.h"
#include "core/Pdb.h"
#include "core/Str.h"
#include "core/Text.h"
#include "support/PdbImage.h"
#include "support/TestGame.h"
#include "world/PlayerServices.h"
#include "world/SpellList.h"
#include "world/World.h"

namespace {

constexpr uint32_t kPdbDate = 0xb7c07a80;

// Both sides of a byte comparison go through these, so the spacing in the hex literals does not
// matter and a mismatch prints as readable hex.
std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }
std::string Hex(const char* hex) { return Hex(HexBytes(hex)); }

// Type 31 gets the spell kind and names its spell in target; other types get the constant kind,
// and a caller that needs another one sets it afterwards. The caller must take the new effect
// over, here by adding it to an effect list.
CEffect* NewEffect(uint8_t type, int16_t value, uint8_t parameter = 0, const char* target = nullptr) {
  CEffect* e = new CEffect;
  e->m_type = type;
  e->m_kind = type == 31 ? kEffectKindSpell : kEffectKindConstant;
  e->m_baseValue = value;
  e->m_parameter = parameter;
  e->SetTargetName(target);
  return e;
}

// "visg_str" ("Strong"): fortify skill 3 by 5, and the spell "visg_fire".
CAbility* SampleAbility() {
  // The caller takes the object over: the tests give it to the game's list or hold it in a
  // unique_ptr. The name begins with "visg" because saving picks entries by the world's short
  // name.
  CAbility* a = new CAbility;
  a->SetName("visg_str");
  a->m_displayName = DuplicateText("Strong");
  a->m_effects.AddEffect(NewEffect(1, 5, 3));
  a->m_effects.AddEffect(NewEffect(31, 1, 0, "visg_fire"));
  return a;
}

// "visg_flu" ("Flu"), strength 2, second value 5: damage 3 each turn.
CDisease* SampleDisease() {
  CDisease* d = new CDisease;
  d->SetName("visg_flu");
  d->m_displayName = DuplicateText("Flu");
  d->m_strength = 2;
  d->m_secondValue = 5;
  CEffect* e = NewEffect(25, -3);
  // This kind is the byte 04 in kDiseaseHex; the constant kind from NewEffect would be written as
  // 03.
  e->m_kind = kEffectKindOnUse;
  d->m_effects.AddEffect(e);
  return d;
}

// By hand: tag 10, pad, count 1; tag 11, "visg_str", "Strong", pad, two effects.
const char* const kAbilityHex =
    "0a 00 01 00"
    "0b 76 69 73 67 5f 73 74 72 00  53 74 72 6f 6e 67 00  00  02 00"
    "05 00  05 00 00 00 00 00 00 00  03 03 01 00"
    "05 76 69 73 67 5f 66 69 72 65 00  00  01 00 00 00 00 00 00 00  00 02 1f 00";

// Tag 12, pad, count 1; tag 13, "visg_flu", "Flu", strength 2, second value 5, one effect.
const char* const kDiseaseHex =
    "0c 00 01 00"
    "0d 76 69 73 67 5f 66 6c 75 00  46 6c 75 00  02 05  01 00"
    "05 00  fd ff 00 00 00 00 00 00  00 04 19 00";

// Serves both lists, whose Save methods take the same arguments. The record is built in a memory
// buffer and cut to the stream's position, so the caller compares exactly the bytes written. The
// counter belongs to the caller, who can check how far it moved.
template <class List>
std::vector<uint8_t> SaveList(CGame* game, List& list, const char* shortName, uint32_t* counter) {
  CWorld world;
  world.SetShortName(shortName);
  std::vector<uint8_t> buffer(1024);
  CByteStream stream(game);
  stream.AttachForWrite(buffer.data(), 1024);
  CPdbWriter writer;
  writer.Attach(game);
  // EXPECT, not ASSERT: the ASSERT macros return without a value, which does not compile in a
  // function that returns one.
  EXPECT_TRUE(list.Save(&world, &writer, counter, &stream, CWorld::kVersion));
  buffer.resize(stream.GetPosition());
  return buffer;
}

// Each test gets its own game, so entries loaded in one test are not there in the next.
class ListFile : public testing::Test {
 protected:
  // The record as id 4000 of a database, read by the list at counter 4000.
  template <class List>
  bool Load(List& list, const std::vector<uint8_t>& record, int32_t version, uint32_t* counter) {
    // Each call writes Lists.pdb again with this one record, so a test can load several records in
    // turn into the same list.
    m_game.Folder().Write("Lists.pdb", PdbImage("Lists", "Dnwd", "Dnmc", 0, kPdbDate, {{4000, record}}));
    CPdbDatabase database;
    database.Attach(m_game.Get());
    // A file that does not open also gives false and leaves *counter as it was. The tests that
    // check the counter start it at 0, so a value of 4001 shows that the load really ran.
    if (!database.Open("Lists", "Dnmc")) return false;
    CByteStream stream(m_game.Get());
    *counter = 4000;
    return list.Load(&database, counter, &stream, version);
  }

  CTestGame m_game;
};

// The other world's entry stands before the world's own ability here and after the disease further
// down, so neither order may change the count or the bytes.
TEST_F(ListFile, WritesOnlyTheWorldsRecords) {
  CAbilityList& abilities = m_game->m_abilityList;
  CAbility* other = new CAbility;
  other->SetName("base_other");
  abilities.Add(other);
  abilities.Add(SampleAbility());
  uint32_t counter = 4000;
  // Numbers are stored low byte first, and a pad byte brings an odd position up to an even one.
  // Tag, "visg_str" and "Strong" with their closing zeros take 1 + 9 + 7 = 17 bytes, so one 00
  // comes before the effect count 02 00.
  EXPECT_EQ(Hex(SaveList(m_game.Get(), abilities, "visg", &counter)), Hex(kAbilityHex));
  EXPECT_EQ(counter, 4001u);
  // A world without entries still gets a record of tag and zero count, and it still uses up an id:
  // 4001 becomes 4002.
  EXPECT_EQ(Hex(SaveList(m_game.Get(), abilities, "none", &counter)), Hex("0a 00 00 00"));
  EXPECT_EQ(counter, 4002u);

  CDiseaseList& diseases = m_game->m_diseaseList;
  diseases.Add(SampleDisease());
  CDisease* plague = new CDisease;
  plague->SetName("base_plague");
  diseases.Add(plague);
  counter = 4000;
  EXPECT_EQ(Hex(SaveList(m_game.Get(), diseases, "visg", &counter)), Hex(kDiseaseHex));
  EXPECT_EQ(counter, 4001u);
  EXPECT_EQ(Hex(SaveList(m_game.Get(), diseases, "none", &counter)), Hex("0c 00 00 00"));
}

TEST_F(ListFile, ReadsAbilities) {
  CAbilityList& abilities = m_game->m_abilityList;
  uint32_t counter = 0;
  ASSERT_TRUE(Load(abilities, HexBytes(kAbilityHex), CWorld::kVersion, &counter));
  EXPECT_EQ(counter, 4001u);
  ASSERT_EQ(abilities.GetCount(), 1);
  CAbility* read = static_cast<CAbility*>(abilities.FindByName("visg_str"));
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->m_displayName, "Strong");
  // A second sample serves as the expected value, so the effects can be compared through Equals
  // instead of field by field.
  std::unique_ptr<CAbility> want(SampleAbility());
  ASSERT_EQ(read->m_effects.GetCount(), 2);
  EXPECT_TRUE(read->m_effects.GetEffect(0)->Equals(*want->m_effects.GetEffect(0)));
  EXPECT_TRUE(read->m_effects.GetEffect(1)->Equals(*want->m_effects.GetEffect(1)));
  // A second world appends.
  ASSERT_TRUE(Load(abilities, HexBytes("0a 00 01 00  0b 62 5f 61 00 00  00 00"), CWorld::kVersion, &counter));
  ASSERT_EQ(abilities.GetCount(), 2);
  EXPECT_EQ(abilities.GetAt(1), abilities.FindByName("b_a"));
  // The second 00 after "b_a" is an empty display name, which is read as null and not as an empty
  // string.
  EXPECT_EQ(static_cast<CAbility*>(abilities.GetAt(1))->m_displayName, nullptr);
}

TEST_F(ListFile, ReadsDiseasesOfBothLayouts) {
  CDiseaseList& diseases = m_game->m_diseaseList;
  uint32_t counter = 0;
  ASSERT_TRUE(Load(diseases, HexBytes(kDiseaseHex), CWorld::kVersion, &counter));
  EXPECT_EQ(counter, 4001u);
  ASSERT_EQ(diseases.GetCount(), 1);
  CDisease* flu = diseases.GetDisease(0);
  EXPECT_STREQ(flu->GetName(), "visg_flu");
  EXPECT_STREQ(flu->m_displayName, "Flu");
  EXPECT_EQ(flu->m_strength, 2);
  EXPECT_EQ(flu->m_secondValue, 5);
  ASSERT_EQ(flu->m_effects.GetCount(), 1);
  // The record holds fd ff, which is -3 only when read as a signed 16-bit number.
  EXPECT_EQ(flu->m_effects.GetEffect(0)->m_baseValue, -3);

  // Version 120 has no second value: it stays 1, and the effects follow the strength.
  const char* old =
      "0c 00 01 00"
      "0d 6f 6c 64 00  00  04  00  01 00"
      "05 00  fd ff 00 00 00 00 00 00  00 04 19 00";
  // After the strength byte 04 the entry is 7 bytes long, so a pad follows. Read in the newer
  // layout, that pad would become a second value of 0 and the rest would still fit, so the 1
  // expected below is what tells the two layouts apart.
  ASSERT_TRUE(Load(diseases, HexBytes(old), 120, &counter));
  ASSERT_EQ(diseases.GetCount(), 2);
  CDisease* read = diseases.GetDisease(1);
  EXPECT_STREQ(read->GetName(), "old");
  EXPECT_EQ(read->m_strength, 4);
  EXPECT_EQ(read->m_secondValue, 1);
  ASSERT_EQ(read->m_effects.GetCount(), 1);
  EXPECT_EQ(read->m_effects.GetEffect(0)->m_type, 25);

  // Both numbers start at 1 in a new disease, which is the value an old record leaves in place.
  CDisease fresh;
  EXPECT_EQ(fresh.m_strength, 1);
  EXPECT_EQ(fresh.m_secondValue, 1);
  EXPECT_EQ(fresh.m_displayName, nullptr);
}

// "base_kept" is in the list before each bad load and must be the only entry afterwards, still the
// same object. In the truncated case ability "a" is complete and "b" stops after the tag of its
// effect, so "a" has to disappear as well.
TEST_F(ListFile, MalformedRecordsFailAndRollBack) {
  CAbility* kept = new CAbility;
  kept->SetName("base_kept");
  m_game->m_abilityList.Add(kept);
  struct Case {
    const char* what;
    const char* hex;
  };
  // The counts are far larger than the data: ff ff is 65535 abilities, and ff 7f is 32767 effects
  // with two bytes left.
  const Case cases[] = {
      {"a count beyond the record", "0a 00 ff ff  0b 61 00 00 00 00"},
      {"a truncated ability", "0a 00 02 00  0b 61 00 00 00 00  0b 62 00 00 01 00 05"},
      {"an effect count beyond the record", "0a 00 01 00  0b 61 00 00 ff 7f 05 00"},
      {"an unterminated name", "0a 00 01 00  0b 61 62 63"},
  };
  for (const Case& c : cases) {
    uint32_t counter = 0;
    {
      // The journal has a block of its own so that it is gone before the list is checked; the
      // checks see the state after the failed load has been undone.
      CLoadJournal journal;
      EXPECT_FALSE(Load(m_game->m_abilityList, HexBytes(c.hex), CWorld::kVersion, &counter)) << c.what;
    }
    ASSERT_EQ(m_game->m_abilityList.GetCount(), 1) << c.what;
    EXPECT_EQ(m_game->m_abilityList.GetAt(0), kept) << c.what;
  }
  // No record at all.
  CPdbDatabase none;
  // This database was never opened, so there is no record 4000 to read.
  CByteStream stream(m_game.Get());
  uint32_t counter = 4000;
  EXPECT_FALSE(m_game->m_diseaseList.Load(&none, &counter, &stream, CWorld::kVersion));
  uint32_t diseaseCounter = 0;
  // Three diseases are announced, but the bytes hold one whole entry, "a".
  EXPECT_FALSE(Load(m_game->m_diseaseList, HexBytes("0c 00 03 00  0d 61 00 00 01 01 00 00"), CWorld::kVersion,
                    &diseaseCounter));
}

// Takes the player's place and turns each call into a line of text, so one comparison covers both
// order and arguments. "effect 5 self 5 0 1 3 -" means source kind 5, the expected source, value
// 5, duration 0, type 1, parameter 3 and no target name.
class RecordingPlayer : public CPlayerServices {
 public:
  void AddTimedEffect(int32_t sourceKind, void* source, int32_t value, int32_t duration, int32_t type,
                      uint8_t parameter, const char* targetName) override {
    calls.push_back("effect " + std::to_string(sourceKind) + (source == expectedSource ? " self " : " other ") +
                    std::to_string(value) + " " + std::to_string(duration) + " " + std::to_string(type) + " " +
                    std::to_string(parameter) + " " + (targetName ? targetName : "-"));
  }
  void LearnSpell(const char* spellName, int32_t announce) override {
    calls.push_back(std::string("learn ") + (spellName ? spellName : "-") + " " + std::to_string(announce));
  }
  // Set before the effects are applied; a call that passes a different source is logged as
  // "other".
  void* expectedSource = nullptr;
  std::vector<std::string> calls;
};

// Abilities pass source kind 5 and diseases 4, each with itself as the source. An ability teaches
// the spell of a type 31 effect, while a disease passes that effect on like its others.
TEST(Ability, AppliesToThePlayer) {
  std::unique_ptr<CAbility> ability(SampleAbility());
  // Added behind the spell effect, so the expected list shows that applying goes on after a spell.
  ability->m_effects.AddEffect(NewEffect(15, 125));
  RecordingPlayer player;
  player.expectedSource = ability.get();
  ability->ApplyToPlayer(&player);
  // The spell is taught silently and adds no timed effect; the rest keep their order.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"effect 5 self 5 0 1 3 -", "learn visg_fire 0",
                                                    "effect 5 self 125 0 15 0 -"}));
  // A null player is accepted; there is nothing to compare, the call just has to return.
  ability->ApplyToPlayer(nullptr);

  std::unique_ptr<CDisease> disease(SampleDisease());
  disease->m_effects.AddEffect(NewEffect(17, 150, 0, "visg_flu"));
  disease->m_effects.AddEffect(NewEffect(31, 1, 0, "visg_fire"));  // diseases teach nothing
  RecordingPlayer sick;
  sick.expectedSource = disease.get();
  disease->ApplyToPlayer(&sick);
  EXPECT_EQ(sick.calls, (std::vector<std::string>{"effect 4 self -3 0 25 0 -", "effect 4 self 150 0 17 0 visg_flu",
                                                  "effect 4 self 1 0 31 0 visg_fire"}));
}

// With start equal to end no effect is added, yet the text already there is converted, one byte
// for each character: "1" is 49 - 34 = 15 (0f), "2" is 10, "+" is 1d and "3" is 11. Letters and
// spaces stay, so the length is still 10.
TEST(Ability, EmptyRangeStillEncodesTheDigits) {
  CTestGame game;
  std::unique_ptr<CAbility> ability(SampleAbility());
  CStr text("Level 12+3");
  ability->DescribeEffectRange(game.Get(), &text, 2, 2);
  EXPECT_EQ(text.GetLength(), 10);
  EXPECT_EQ(ToHex(reinterpret_cast<const uint8_t*>(text.GetText()), 10),
            Hex("4c 65 76 65 6c 20 0f 10 1d 11"));
}

// A spell effect is described by the spell's display name, so the game needs "visg_fire" in its
// spell list, shown as "Fire".
class Describing : public testing::Test {
 protected:
  void SetUp() override {
    m_game->m_spellList.Init(m_game.Get());
    CSpell* fire = new CSpell;
    fire->SetName("visg_fire");
    fire->m_displayName = DuplicateText("Fire");
    m_game->m_spellList.Add(fire);
    m_ability.reset(SampleAbility());
    // Only the type changes: the value stays 5, and the parameter 3 left from the skill effect
    // does not show in the text.
    m_ability->m_effects.GetEffect(0)->m_type = 5;  // +5 HP
  }
  // Describes the effects from start up to, but not including, end into a new text. The null check
  // is needed because a std::string must not be built from a null pointer.
  std::string Describe(int32_t profile, int32_t start, int32_t end) {
    m_game->m_deviceProfile = profile;
    CStr text;
    m_ability->DescribeEffectRange(m_game.Get(), &text, start, end);
    return text.GetText() ? text.GetText() : "";
  }

  CTestGame m_game;
  std::unique_ptr<CAbility> m_ability;
};

// Digits, and a sign before a digit, in the number font: "+" 29, "-" 28, digit d - 34.
TEST_F(Describing, AbilitiesOnePerLineInTheNumberFont) {
  CStr text("A1 ");
  m_ability->Describe(m_game.Get(), &text);
  EXPECT_STREQ(text.GetText(), "A\x0f \x1d\x13 HP\rFire spell");
  EXPECT_EQ(Describe(4, 0, 2), "\x1d\x13 HP\rFire spell");
  EXPECT_EQ(Describe(4, 1, 9), "Fire spell");
  EXPECT_EQ(Describe(4, 0, 1), "\x1d\x13 HP");
}

// The two loops together cover profiles 1 to 16. The range 1 to 2 picks the spell effect alone.
TEST_F(Describing, SmallScreensGetTheCompactWording) {
  for (int32_t profile : {5, 6, 7, 8, 12, 13, 16}) EXPECT_EQ(Describe(profile, 1, 2), "Fire") << profile;
  for (int32_t profile : {1, 2, 3, 4, 9, 10, 11, 14, 15}) EXPECT_EQ(Describe(profile, 1, 2), "Fire spell") << profile;
  // The whole description keeps the normal wording on every screen.
  m_game->m_deviceProfile = 6;
  CStr text;
  m_ability->Describe(m_game.Get(), &text);
  EXPECT_STREQ(text.GetText(), "\x1d\x13 HP\rFire spell");
}

// The on-use effect of type 25 reads "hp (each turn)" and the constant one of type 5 reads "HP".
// The value -3 becomes 1c for the sign and 51 - 34 = 17 (11) for the digit.
TEST(Disease, DescribesItsEffects) {
  CTestGame game;
  std::unique_ptr<CDisease> disease(SampleDisease());
  disease->m_effects.AddEffect(NewEffect(5, 2));
  CStr text;
  disease->Describe(game.Get(), &text);
  EXPECT_STREQ(text.GetText(), "\x1c\x11 hp (each turn)\r\x1d\x10 HP");
}

}  // namespace
