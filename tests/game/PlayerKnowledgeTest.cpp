/*
 * Puts the player's knowledge and standing through their changes: spells, quests, fame, crime,
 * outfit, race, abilities, diseases, status values and mark slots. A test changes the player by
 * its methods or by writing a field directly, then checks the queries, the lists behind them and
 * the texts that reached the world's recording runner. Texts pile up in the runner during a test,
 * so one comparison at the end also proves that the calls in between stayed silent. The last test
 * looks at the same changes from the inspector's side and checks which update each one causes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Player.h"
#include "support/PlayerKit.h"
#include "world/AbilityList.h"
#include "world/Effect.h"
#include "world/Map.h"
#include "world/QuestList.h"
#include "world/SpellList.h"
#include "world/World.h"

namespace {

using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so nothing done to m_world reaches the
// next test.
class PlayerKnowledgeTest : public testing::Test {
 protected:
  void SetUp() override {
    // School 0 is stocked as well, so when the inspector test has base_spell0 refused, the reason
    // is its school and not an unknown name.
    for (uint8_t school = 0; school <= 8; ++school) {
      std::string name = "base_spell" + std::to_string(school);
      std::string title = "School" + std::to_string(school);
      m_world.AddSpell(name.c_str(), school, title.c_str());
    }
    // The name base_nothing, used in the tests below, is not registered here; it stands for a
    // spell or quest that does not exist.
    m_world.AddQuest("base_relic", "Lost Relic");
    m_world.AddQuest("base_rats", "Rat Hunt");
  }

  CPlayer& P() { return m_world.Player(); }
  CGame* G() { return m_world.Game(); }

  CPlayerWorld m_world;
};

// ---- Spells ----

TEST_F(PlayerKnowledgeTest, EachRaceIsRefusedOneSchoolAndNoneLearnsSchoolsOutsideTheLists) {
  struct Case {
    int32_t race;
    uint8_t school;
    bool learns;
  };
  // Race 1 is refused school 1 but takes school 5; races 2 and 3 are refused school 5, while races
  // 2 and 5 take school 1. Schools 0 and 8 lie just outside the range 1 to 7 and are refused to
  // both races tried.
  const Case cases[] = {
      {1, 1, false}, {1, 5, true}, {1, 2, true},  {1, 7, true},  {2, 5, false}, {2, 1, true},
      {3, 5, false}, {5, 1, true}, {2, 0, false}, {1, 0, false}, {2, 8, false}, {1, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("race " + std::to_string(c.race) + ", school " + std::to_string(c.school));
    // A world of its own for each row: a spell learned in an earlier row, or its text, would
    // otherwise spoil the count and the message comparison below.
    CPlayerWorld world;
    std::string name = "base_spell" + std::to_string(c.school);
    std::string title = "School" + std::to_string(c.school);
    CSpell* spell = world.AddSpell(name.c_str(), c.school, title.c_str());
    CPlayer& player = world.Player();
    player.m_race = c.race;
    EXPECT_EQ(player.CanLearnSpell(name.c_str()), c.learns);
    // LearnSpell has to make the same check itself, as it is called here for refused spells too.
    // The 1 asks for a text; a call with 0 learns silently.
    player.LearnSpell(name.c_str(), 1);
    EXPECT_EQ(player.KnowsSpell(name.c_str()), c.learns);
    // The record that AddSpell returned must give the same answer as the lookup by name.
    EXPECT_EQ(player.KnowsSpellRecord(spell), c.learns);
    // Summing over the lists of all schools shows that a refused spell ended up in none of them
    // and a learned one in a single place.
    int32_t held = 0;
    for (const auto& list : player.m_spells) held += list.GetCount();
    EXPECT_EQ(held, c.learns ? 1 : 0);
    // The texts use the title and not the name: race 1 learning school 5 reads "You have received
    // the School5 knowledge."
    std::string message = c.learns ? "You have received the " + title + " knowledge."
                                   : "You can't learn the " + title + " spell.";
    EXPECT_EQ(ShownTexts(world.runner), Strings{message});
  }
}

// Four calls but one text: the repeat and the unknown name stay silent although they ask for a
// message, and base_spell4 is learned with 0.
TEST_F(PlayerKnowledgeTest, ASpellIsLearnedOnceIntoItsSchoolsList) {
  P().m_race = 2;
  P().LearnSpell("base_spell3", 1);
  P().LearnSpell("base_spell3", 1);
  P().LearnSpell("base_spell4", 0);
  P().LearnSpell("base_nothing", 1);
  // ASSERT ends the test if the list is empty; the next line reads through its first entry.
  ASSERT_EQ(P().m_spells[3].GetCount(), 1);
  EXPECT_STREQ(P().m_spells[3].GetAt(0)->GetName(), "base_spell3");
  EXPECT_EQ(P().m_spells[4].GetCount(), 1);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{"You have received the School3 knowledge."});
  EXPECT_FALSE(P().CanLearnSpell("base_nothing"));
  EXPECT_FALSE(P().KnowsSpell("base_nothing"));
}

TEST_F(PlayerKnowledgeTest, ForgettingASpellRemovesItWithItsMessage) {
  // The race stays as the player starts with it. School 2 must be open to that race, or there
  // would be nothing to forget below.
  P().LearnSpell("base_spell2", 0);
  // Neither call has anything to remove: base_spell3 exists but was not learned, and base_nothing
  // is unknown. Both must stay silent despite the 1.
  P().ForgetSpell("base_spell3", 1);
  P().ForgetSpell("base_nothing", 1);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{});
  P().ForgetSpell("base_spell2", 1);
  EXPECT_FALSE(P().KnowsSpell("base_spell2"));
  // Learned again to try the silent form of forgetting. The list empties, yet the runner still
  // holds just the text of the earlier loss.
  P().LearnSpell("base_spell2", 0);
  P().ForgetSpell("base_spell2", 0);
  EXPECT_EQ(P().m_spells[2].GetCount(), 0);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{"You have lost the School2 knowledge."});
}

// School 7 can be learned and held, but KnowsAnySpell leaves it out: after base_spell7 the answer
// is still false, and base_spell6 turns it true.
TEST_F(PlayerKnowledgeTest, KnowsAnySpellLooksAtSchoolsOneToSix) {
  P().m_race = 2;
  EXPECT_FALSE(P().KnowsAnySpell());
  P().LearnSpell("base_spell7", 0);
  EXPECT_FALSE(P().KnowsAnySpell());
  P().LearnSpell("base_spell6", 0);
  EXPECT_TRUE(P().KnowsAnySpell());
}

// Neither spell is learned here, so a yes shows that knowing the spell is not required. The split
// is that of learning: race 1 is refused school 1, race 3 is refused school 5. A null spell gives
// false.
TEST_F(PlayerKnowledgeTest, CanUseSpellOfSchoolTestsTheRaceOnly) {
  CSpell* heal = static_cast<CSpell*>(G()->m_spellList.FindSpell("base_spell1"));
  CSpell* undead = static_cast<CSpell*>(G()->m_spellList.FindSpell("base_spell5"));
  P().m_race = 1;
  EXPECT_FALSE(P().CanUseSpellOfSchool(heal));
  EXPECT_TRUE(P().CanUseSpellOfSchool(undead));
  P().m_race = 3;
  EXPECT_TRUE(P().CanUseSpellOfSchool(heal));
  EXPECT_FALSE(P().CanUseSpellOfSchool(undead));
  EXPECT_FALSE(P().CanUseSpellOfSchool(nullptr));
}

// ---- Quests ----

TEST_F(PlayerKnowledgeTest, AQuestIsReceivedOnceAndOnlyFromTheCatalogue) {
  // Four calls leave two quests: the repeat and the unknown name are dropped without a text, and
  // base_rats is added silently because of its 0.
  P().AddQuest("base_relic", 1);
  P().AddQuest("base_relic", 1);
  P().AddQuest("base_nothing", 1);
  P().AddQuest("base_rats", 0);
  ASSERT_EQ(P().m_quests.GetCount(), 2);
  EXPECT_STREQ(P().m_quests.GetAt(0)->GetName(), "base_relic");
  // A quest starts as active; solving or failing it changes this status later.
  EXPECT_EQ(P().m_quests.GetAt(0)->m_status, CPlayerQuest::kActive);
  EXPECT_TRUE(P().HasQuest("base_relic"));
  EXPECT_FALSE(P().HasQuest("base_nothing"));
  EXPECT_FALSE(P().HasQuest(nullptr));
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{"You have a new quest: Lost Relic."});
}

// FailQuest must replace the solved status and not add to it. The status ends as kFailed alone, so
// IsQuestSolved goes back to false.
TEST_F(PlayerKnowledgeTest, SolvingThenFailingLeavesTheQuestFailed) {
  P().AddQuest("base_relic", 0);
  P().SolveQuest("base_relic", 1);
  EXPECT_TRUE(P().IsQuestSolved("base_relic"));
  EXPECT_FALSE(P().IsQuestFailed("base_relic"));
  P().FailQuest("base_relic", 1);
  EXPECT_EQ(P().m_quests.GetAt(0)->m_status, CPlayerQuest::kFailed);
  EXPECT_FALSE(P().IsQuestSolved("base_relic"));
  EXPECT_TRUE(P().IsQuestFailed("base_relic"));
  // base_rats is in the catalogue but the player does not hold it, so these calls must neither add
  // it nor show a text.
  P().SolveQuest("base_rats", 1);
  P().FailQuest("base_rats", 1);
  EXPECT_FALSE(P().IsQuestSolved("base_rats"));
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(ShownTexts(m_world.runner), (Strings{"The Lost Relic quest has been solved.", "The Lost Relic quest has failed."}));
}

TEST_F(PlayerKnowledgeTest, AQuestStatusOfBothBitsReadsAsSolvedAndFailed) {
  P().AddQuest("base_relic", 0);
  // Written directly, since solving and then failing does not produce this value. 3 is 1 + 2, and
  // both queries must say yes, so each has to test its own bit; comparing the whole status with
  // one constant would fail here.
  P().m_quests.GetAt(0)->m_status = 3;
  EXPECT_TRUE(P().IsQuestSolved("base_relic"));
  EXPECT_TRUE(P().IsQuestFailed("base_relic"));
}

TEST_F(PlayerKnowledgeTest, RemovingAQuestSaysSoOnlyForACatalogueQuest) {
  P().AddQuest("base_relic", 0);
  P().AddQuest("base_rats", 0);
  P().RemoveQuest("base_relic", 1);
  EXPECT_FALSE(P().HasQuest("base_relic"));
  EXPECT_TRUE(P().HasQuest("base_rats"));
  // The quest is already gone, so this repeat finds nothing and adds no second text.
  P().RemoveQuest("base_relic", 1);
  // A quest whose catalogue record is gone is removed without a word.
  G()->m_questList.RemoveRecord(G()->m_questList.FindByName("base_rats"));
  // The player's own entry outlives the catalogue record and must still be found by its name, or
  // the list would not end empty.
  P().RemoveQuest("base_rats", 1);
  EXPECT_EQ(P().m_quests.GetCount(), 0);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{"The Lost Relic quest has been removed."});
}

// ---- Fame, crime, outfit, armour class ----

TEST_F(PlayerKnowledgeTest, FameStaysWithinAHundredEitherWayAndSaysWhichWay) {
  struct Case {
    int16_t start;
    int32_t delta;
    int16_t fame;
    const char* message;
  };
  // The sum is held within -100 and 100, so 0 + 150 gives 100. The text follows the sign of the
  // delta and not the real change, with 0 counted as an increase: -100 + 0 stays at -100 and still
  // says increased. 99 + INT32_MAX does not fit 32 bits, so the sum must be limited before it can
  // wrap.
  const Case cases[] = {
      {0, 150, 100, "Your fame has been increased."},  {0, -150, -100, "Your fame has been decreased."},
      {-100, 0, -100, "Your fame has been increased."}, {40, -10, 30, "Your fame has been decreased."},
      {99, INT32_MAX, 100, "Your fame has been increased."}, {-99, INT32_MIN, -100, "Your fame has been decreased."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
    CPlayerWorld world;
    world.Player().m_fame = c.start;
    world.Player().AddFame(c.delta, 1);
    EXPECT_EQ(world.Player().GetFame(), c.fame);
    EXPECT_EQ(ShownTexts(world.runner), Strings{c.message});
  }
}

TEST_F(PlayerKnowledgeTest, FameTitlesAtEveryBoundary) {
  struct Case {
    int16_t fame;
    const char* title;
  };
  // The titles change at 1, 20, 50, 80 and 100 and at the same distances below zero; 0 alone is
  // Neutral. So 79 is still Blameless while 80 is Blessed. The values 300 and -300 lie outside the
  // usual range and take the title at their end.
  const Case cases[] = {
      {100, "Saint"},      {99, "Blessed"},    {80, "Blessed"},   {79, "Blameless"}, {50, "Blameless"},
      {49, "Virtuous"},    {20, "Virtuous"},   {19, "Good"},      {1, "Good"},       {0, "Neutral"},
      {-1, "Immoral"},     {-19, "Immoral"},   {-20, "Corrupt"},  {-49, "Corrupt"},  {-50, "Evil"},
      {-79, "Evil"},       {-80, "Pure evil"}, {-99, "Pure evil"}, {-100, "Demonic"}, {300, "Saint"},
      {-300, "Demonic"},
  };
  for (const Case& c : cases) {
    // The field is set directly because AddFame would cut 300 down to 100.
    P().m_fame = c.fame;
    EXPECT_STREQ(P().GetFameTitle(), c.title) << c.fame;
    // A fame of 0 counts as good, so one of the two queries is true for each fame and the other
    // false.
    EXPECT_EQ(P().IsGood(), c.fame >= 0) << c.fame;
    EXPECT_EQ(P().IsEvil(), c.fame < 0) << c.fame;
  }
}

TEST_F(PlayerKnowledgeTest, CrimeStaysWithinAThousandAndSaysWhatChanged) {
  struct Case {
    uint32_t start;
    int32_t delta;
    uint32_t crime;
    const char* message;
  };
  // The result decides the text first: 0 says cleared, even for 0 + 0. Otherwise a positive delta
  // says committed, and a negative or zero one says lessened, as with 7 + 0. The unsigned field
  // must stop at 0 for 5 - 10 and not wrap, and at 1000 for 995 + 10.
  const Case cases[] = {
      {5, -10, 0, "Your crime records have been cleared."},
      {995, 10, 1000, "You have committed a crime."},
      {500, -10, 490, "Your criminal status has lessened."},
      {0, 0, 0, "Your crime records have been cleared."},
      {7, 0, 7, "Your criminal status has lessened."},
      {10, INT32_MAX, 1000, "You have committed a crime."},
      {10, INT32_MIN, 0, "Your crime records have been cleared."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
    CPlayerWorld world;
    world.Player().m_crime = c.start;
    world.Player().AddCrime(c.delta, 1);
    EXPECT_EQ(world.Player().GetCrime(), static_cast<int32_t>(c.crime));
    EXPECT_EQ(ShownTexts(world.runner), Strings{c.message});
  }
}

TEST_F(PlayerKnowledgeTest, ClearCrimeSpeaksOnlyWhenThereWasACrime) {
  // Without a crime, ClearCrime does nothing at all: no inspector update, and no text although the
  // 1 asks for one. AddCrime with 0 differs, as it says cleared even on an empty record.
  EXPECT_EQ(UpdatesDuring([&] { P().ClearCrime(1); }), Strings{});
  P().m_crime = 12;
  EXPECT_EQ(UpdatesDuring([&] { P().ClearCrime(1); }), Strings{"UpdateCrime"});
  EXPECT_EQ(P().GetCrime(), 0);
  EXPECT_EQ(ShownTexts(m_world.runner), Strings{"Your crime records have been cleared."});
}

TEST_F(PlayerKnowledgeTest, TheCrimeGoldIsAHundredPerCrimePoint) {
  // 1000 points cost 100000, so 99999 falls one short and 100000 is just enough.
  P().m_crime = 1000;
  P().m_gold = 99999;
  EXPECT_FALSE(P().CanPayCrimeGold());
  P().m_gold = 100000;
  EXPECT_TRUE(P().CanPayCrimeGold());
  // A crime beyond its range from a damaged record does not wrap the product.
  P().m_crime = 50000000;
  // 50000000 * 100 is 5000000000. Wrapped to 32 bits it would be 705032704, less than the gold
  // held here, and the player would seem able to pay.
  P().m_gold = 1000000000;
  EXPECT_FALSE(P().CanPayCrimeGold());
}

TEST_F(PlayerKnowledgeTest, OutfitWordsAtEveryBoundary) {
  struct Case {
    int8_t outfit;
    const char* word;
  };
  // The upper limit of a step belongs to that step: 10 is still threadbare, 11 is shabby. The
  // steps end at 10, 20, 40, 60, 80, 90 and 95. -5 and 127 show that values below and beyond the
  // steps take the first and the last word.
  const Case cases[] = {
      {-5, "threadbare"}, {0, "threadbare"},   {10, "threadbare"},   {11, "shabby"},        {20, "shabby"},
      {21, "plain"},      {40, "plain"},       {41, "regular"},      {60, "regular"},       {61, "dressy"},
      {80, "dressy"},     {81, "well dressed"}, {90, "well dressed"}, {91, "fashionable"}, {95, "fashionable"},
      {96, "swell"},      {127, "swell"},
  };
  for (const Case& c : cases) {
    P().m_outfit = c.outfit;
    // The cast prints a number; an int8_t would go to the stream as a character.
    EXPECT_STREQ(P().GetOutfitName(), c.word) << static_cast<int>(c.outfit);
    EXPECT_EQ(P().GetOutfit(), c.outfit);
  }
}

TEST_F(PlayerKnowledgeTest, TheArmourClassLeavesTheOutArgumentsAlone) {
  P().m_armorClass = 12;
  // Both start values differ from each other and from 12, so a write through either pointer would
  // show.
  int32_t modified = 7;
  int32_t base = 9;
  EXPECT_EQ(P().GetAc(&modified, &base), 12);
  EXPECT_EQ(modified, 7);
  EXPECT_EQ(base, 9);
  EXPECT_EQ(P().GetArmorClass(), 12);
}

// ---- Race and gender ----

TEST_F(PlayerKnowledgeTest, TheRaceByNumberNameAndRecord) {
  P().m_race = 1;
  // The expected name and id are read from the race table, so the test holds whatever the table
  // calls race 1.
  EXPECT_STREQ(P().GetRaceName(), G()->m_raceTable.GetRaceName(1));
  EXPECT_STREQ(P().GetRaceId(), G()->m_raceTable.GetRace(1)->m_key.GetName());
  EXPECT_TRUE(P().IsUndead());
  EXPECT_TRUE(P().IsRace(1));
  EXPECT_FALSE(P().IsRace(2));
  P().m_race = 3;
  EXPECT_FALSE(P().IsUndead());
  EXPECT_EQ(P().GetRace(), 3);
  // A race beyond the table from a damaged record names nothing.
  P().m_race = 40;
  EXPECT_STREQ(P().GetRaceName(), "");
  EXPECT_STREQ(P().GetRaceId(), "");
  P().m_isMale = 0;
  EXPECT_FALSE(P().IsMale());
  P().m_isMale = 1;
  EXPECT_TRUE(P().IsMale());
}

// ---- Abilities and diseases ----

TEST_F(PlayerKnowledgeTest, AbilitiesAreGainedOnceAndTheirEffectsFollowThem) {
  // This effect raises attribute 1 by 4 for as long as the ability is held.
  m_world.AddAbility("base_strong", "Strength of Ten", {{2, 4, 1, nullptr}});
  P().m_attributes[1] = 10;
  P().GainAbility("base_strong", 1);
  P().GainAbility("base_strong", 1);
  P().GainAbility("base_nothing", 1);
  ASSERT_EQ(P().m_abilities.GetCount(), 1);
  EXPECT_TRUE(P().HasAbility("base_strong"));
  // 10 + 4 = 14. Had the second GainAbility applied the effect again, the total would be 18.
  EXPECT_EQ(P().GetAttributeTotal(1, nullptr, nullptr, 0), 14);
  P().LoseAbility("base_nothing", 1);
  P().LoseAbility("base_strong", 1);
  P().LoseAbility("base_strong", 1);
  EXPECT_FALSE(P().HasAbility("base_strong"));
  // Back to the bare 10: the second LoseAbility must not take the 4 off once more.
  EXPECT_EQ(P().GetAttributeTotal(1, nullptr, nullptr, 0), 10);
  EXPECT_EQ(ShownTexts(m_world.runner),
            (Strings{"You have gained the Strength of Ten ability.", "You have lost the Strength of Ten ability."}));
}

TEST_F(PlayerKnowledgeTest, DiseasesAreCaughtOnceAndTheirEffectsFollowThem) {
  m_world.AddDisease("base_plague", "Plague", {{2, -3, 3, nullptr}});
  m_world.AddDisease("base_cough", "Cough", {});
  P().m_attributes[3] = 10;
  EXPECT_FALSE(P().HasDisease(""));
  EXPECT_FALSE(P().HasDisease(nullptr));
  EXPECT_STREQ(P().GetDiseaseName(), "");
  P().Infect("base_plague", 1);
  P().Infect("base_plague", 1);
  P().Infect("base_nothing", 1);
  // Cough has no effects and is caught silently; it shows that curing Plague leaves another
  // disease in place.
  P().Infect("base_cough", 0);
  EXPECT_TRUE(P().HasDisease(""));
  EXPECT_TRUE(P().HasDisease("base_cough"));
  // With two diseases held, the name is that of the one caught first. Once Plague is cured, Cough
  // takes its place.
  EXPECT_STREQ(P().GetDiseaseName(), "Plague");
  // 10 - 3 = 7; a repeated infection that counted twice would give 4.
  EXPECT_EQ(P().GetAttributeTotal(3, nullptr, nullptr, 0), 7);
  P().Cure("base_plague", 1);
  P().Cure("base_plague", 1);
  EXPECT_FALSE(P().HasDisease("base_plague"));
  EXPECT_STREQ(P().GetDiseaseName(), "Cough");
  EXPECT_EQ(P().GetAttributeTotal(3, nullptr, nullptr, 0), 10);
  EXPECT_EQ(ShownTexts(m_world.runner), (Strings{"You have been infected by Plague.", "You have been cured of Plague."}));
}

TEST_F(PlayerKnowledgeTest, OnlyADiseaseThatDamagesAllStopsResting) {
  m_world.AddDisease("base_cough", "Cough", {{24, 2, 0, nullptr}});
  // The 25 is the second effect of this disease, so the query must look past the first entry. The
  // 24 of Cough must not match.
  m_world.AddDisease("base_rot", "Rot", {{1, 1, 2, nullptr}, {25, 1, 0, nullptr}});
  P().Infect("base_cough", 0);
  EXPECT_FALSE(P().HasDiseaseEffect25());
  P().Infect("base_rot", 0);
  EXPECT_TRUE(P().HasDiseaseEffect25());
}

// ---- Status values and effect queries ----

TEST_F(PlayerKnowledgeTest, TheStatusValuesAnswerTheirQueries) {
  struct Case {
    int32_t poison, paralysis, curse;
    int32_t poisoned, paralysed, cursed;
  };
  // Poison is reduced to yes or no: 5 reads as 1, and -3 as 0. Paralysis and curse come back as
  // stored, so 2 and 7 stay 2 and 7.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0}, {5, 1, 1, 1, 1, 1}, {-3, 0, 0, 0, 0, 0}, {0, 2, 7, 0, 2, 7},
  };
  for (const Case& c : cases) {
    P().m_poisonStatus = c.poison;
    P().m_paralysisStatus = c.paralysis;
    P().m_curseStatus = c.curse;
    EXPECT_EQ(P().IsPoisoned(), c.poisoned);
    EXPECT_EQ(P().IsParalyzed(), c.paralysed);
    EXPECT_EQ(P().IsCursed(), c.cursed);
  }
}

TEST_F(PlayerKnowledgeTest, MagicImmunityAndTheMagicBonusComeFromTheirLists) {
  EXPECT_FALSE(P().HasMagicImmunity());
  EXPECT_EQ(P().GetResistanceSum(), 0);
  // Type 39 is magic immunity, type 36 fortifies magic; 150 is stored for 50.
  P().AddTimedEffect(CPlayerEffect::kSourceSpell, nullptr, 1, 10, 39, 0, nullptr);
  P().AddTimedEffect(CPlayerEffect::kSourceSpell, nullptr, 150, 10, 36, 0, nullptr);
  // The equipment value counts as it stands, without the 100 that is added to the spell's value:
  // (150 - 100) + 20 = 70.
  P().AddTimedEffect(CPlayerEffect::kSourceEquipment, nullptr, 20, 0, 36, 0, nullptr);
  EXPECT_TRUE(P().HasMagicImmunity());
  EXPECT_EQ(P().GetResistanceSum(), 70);
}

// ---- Mark slots ----

TEST_F(PlayerKnowledgeTest, MarkSlotsGrowWithTheFourthAttributeAndNeverShrink) {
  // The counts fit one slot for each full five points, with at least one slot: 3 still gives 1, 14
  // / 5 gives 2 and 15 / 5 gives 3.
  P().m_attributes[4] = 3;
  P().EnsureMarkSlots();
  EXPECT_EQ(P().m_marks.GetCount(), 1);
  P().m_attributes[4] = 14;
  P().EnsureMarkSlots();
  EXPECT_EQ(P().m_marks.GetCount(), 2);
  P().m_attributes[4] = 15;
  P().EnsureMarkSlots();
  EXPECT_EQ(P().m_marks.GetCount(), 3);
  // A lower attribute must leave the slots alone; shrinking the list would throw away positions
  // stored in the upper slots.
  P().m_attributes[4] = 1;
  P().EnsureMarkSlots();
  EXPECT_EQ(P().m_marks.GetCount(), 3);
  // The valid indexes are 0 to 2, so 3 and -1 lie just outside and give null.
  EXPECT_EQ(P().GetMark(3), nullptr);
  EXPECT_EQ(P().GetMark(-1), nullptr);
  EXPECT_STREQ(P().GetMark(2)->m_worldName.GetText(), "-");
}

TEST_F(PlayerKnowledgeTest, AMarkTakesTheWorldAndMapNames) {
  CWorld* world = G()->m_worldManager.NewWorld();
  ASSERT_NE(world, nullptr);
  world->m_name.Assign("Moor");
  world->m_shortName.Assign("moor");
  CMap map;
  map.SetName("moor_m0101");
  map.m_title = DuplicateText("Old Fen");
  P().m_attributes[4] = 10;
  P().EnsureMarkSlots();
  // Two slots exist by now, but an unset slot, whose world name is "-", does not count as a mark.
  EXPECT_FALSE(P().HasAnyMark());
  P().SetMark(1, world, &map, 12, 30, 3);
  // Attribute 10 gives the slots 0 and 1, so slot 5 does not exist and the call must change
  // nothing.
  P().SetMark(5, world, &map, 1, 1, 1);
  EXPECT_TRUE(P().HasAnyMark());
  const CMarkedPosition* mark = P().GetMark(1);
  EXPECT_STREQ(mark->m_worldShortName.GetText(), "moor");
  EXPECT_STREQ(mark->m_worldName.GetText(), "Moor");
  EXPECT_STREQ(mark->m_mapName.GetText(), "moor_m0101");
  EXPECT_STREQ(mark->m_mapTitle.GetText(), "Old Fen");
  EXPECT_EQ(mark->m_x, 12);
  EXPECT_EQ(mark->m_y, 30);
  EXPECT_EQ(mark->m_direction, 3);
  EXPECT_STREQ(P().GetMark(0)->m_worldName.GetText(), "-");
}

// ---- The inspector ----

TEST_F(PlayerKnowledgeTest, EachChangeCallsTheOpenInspectorsUpdate) {
  m_world.AddAbility("base_strong", "Strong", {});
  m_world.AddDisease("base_plague", "Plague", {});
  struct Case {
    const char* what;
    std::function<void(CPlayer&)> change;
    Strings updates;
  };
  // The rows run in order on one player and lean on each other: ForgetSpell needs the spell from
  // the first row, SolveQuest to RemoveQuest need the quest from AddQuest, and ClearCrime needs
  // the 5 points from AddCrime, without which it would cause no update. Moving or dropping a row
  // can break later ones.
  const Case cases[] = {
      {"LearnSpell", [](CPlayer& p) { p.LearnSpell("base_spell2", 1); }, {"RefreshList"}},
      {"LearnSpell refused", [](CPlayer& p) { p.LearnSpell("base_spell0", 1); }, {}},
      {"ForgetSpell", [](CPlayer& p) { p.ForgetSpell("base_spell2", 1); }, {"RefreshList"}},
      {"AddQuest", [](CPlayer& p) { p.AddQuest("base_relic", 1); }, {"RefreshList"}},
      {"SolveQuest", [](CPlayer& p) { p.SolveQuest("base_relic", 1); }, {"RefreshList"}},
      {"FailQuest", [](CPlayer& p) { p.FailQuest("base_relic", 1); }, {"RefreshList"}},
      {"RemoveQuest", [](CPlayer& p) { p.RemoveQuest("base_relic", 1); }, {"RefreshList"}},
      {"AddFame", [](CPlayer& p) { p.AddFame(5, 0); }, {"UpdateFame"}},
      {"AddCrime", [](CPlayer& p) { p.AddCrime(5, 0); }, {"UpdateCrime"}},
      {"ClearCrime", [](CPlayer& p) { p.ClearCrime(0); }, {"UpdateCrime"}},
      {"GainAbility", [](CPlayer& p) { p.GainAbility("base_strong", 1); }, {"RefreshList"}},
      {"LoseAbility", [](CPlayer& p) { p.LoseAbility("base_strong", 1); }, {"RefreshList"}},
      {"Infect", [](CPlayer& p) { p.Infect("base_plague", 1); }, {"RefreshList"}},
      {"Cure", [](CPlayer& p) { p.Cure("base_plague", 1); }, {"RefreshList"}},
  };
  P().m_race = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Whole vectors are compared, so an extra or doubled update fails the row just as a missing
    // one does.
    EXPECT_EQ(UpdatesDuring([&] { c.change(P()); }), c.updates);
  }
}

}  // namespace
