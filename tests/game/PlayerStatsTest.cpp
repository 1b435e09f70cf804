// The player's construction, experience table, levels and statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Player.h"
#include "support/PlayerKit.h"
#include "support/PlayerWorld.h"

namespace {

using namespace player_world;

// Checks the player's numbers: starting values, the experience table, levels, attributes, skills,
// drink, hit points, mana and resistances. A test builds a bare player or a whole world, writes
// the player's public fields directly, calls a rule, then reads back the fields and the messages
// it caused. Short report lines are collected in world.runner, while level messages and hits
// arrive in world.view, so a test that counts them after earlier steps clears that list first.
// Table loops reuse one player from row to row and therefore restore the whole player, or the
// fields a row depends on, before each call.
constexpr int32_t kAlcoholType = 57;
constexpr int32_t kFortifyAttributeType = 2;
constexpr int32_t kFortifySkillType = 1;
constexpr int32_t kNoSource = CPlayerEffect::kSourceNone;
// Ends each level message that grants or regains a level, after an optional line about the skills
// that were raised. The carriage return separates it from the text before it.
const char* const kSpendPoints =
    "\rYou can spend the available points on your attributes and skills, check your status screen.";

class PlayerStatsTest : public ::testing::Test {
 protected:
  CPlayer& P() { return world.Player(); }
  std::vector<std::string> RunnerTexts() const { return ShownTexts(world.runner); }
  // A drink whose entry adds d to the drink sum.
  void Drink(int32_t d) {
    // The array is static so the addresses passed as sources stay valid after the call. Successive
    // drinks pass different addresses until eight have been used, then the first one comes round
    // again.
    static int32_t sources[8];
    // The entry's strength is stored with an offset of 100: a drink of 30 is passed as 130 and one
    // of -15 as 85, and GetDrinkSum gives back 30 and -15.
    P().AddTimedEffect(kNoSource, &sources[drinks++ % 8], 100 + d, 0, kAlcoholType, 0, nullptr);
  }

  CPlayerWorld world;
  // Counts the drinks of one test and picks the next source address. It is not set back by the
  // player's Reset, so later table rows go on to further addresses.
  int32_t drinks = 0;
};

TEST(PlayerConstructionTest, StartsAsALevelOneUndeadMaleAndBecomesAScriptTargetOnInit) {
  CPlayer player;
  EXPECT_EQ(player.m_level, 1);
  EXPECT_EQ(player.m_hp, 40);
  EXPECT_EQ(player.m_mana, 40);
  EXPECT_EQ(player.m_race, 1);
  EXPECT_EQ(player.m_isMale, 1);
  EXPECT_EQ(player.m_nextLevelXp, 400u);
  EXPECT_TRUE(player.m_playerName.IsEmpty());
  EXPECT_EQ(player.m_flags, CPlacedObject::kFlagActive);
  EXPECT_EQ(player.m_game, nullptr);
  CTestGame game;
  player.Init(game.Get());
  // Init both connects the player to its game and changes the flags. Until then m_game is null, so
  // a bare player as used in the next tests suits only rules that need no game.
  EXPECT_EQ(player.m_flags, 17);
  EXPECT_EQ(player.m_game, game.Get());
}

TEST(PlayerConstructionTest, ExperienceTableAtItsChecks) {
  CPlayer player;
  struct Row {
    int32_t level;
    uint32_t xp;
  };
  // Entry n is the total experience at which level n begins, not the step from the level before.
  // Levels 0 and 1 both begin at 0, so the table can be indexed by the level itself.
  const Row rows[] = {{0, 0},         {1, 0},         {2, 400},       {31, 4570000},  {32, 5150000},
                      {41, 12170000}, {42, 13150000}, {43, 14190000}, {99, 215990000}};
  for (const Row& row : rows) EXPECT_EQ(player.m_levelXp[row.level], row.xp) << "level " << row.level;
}

TEST(PlayerConstructionTest, EffectTypesMapToTheirListsAndNames) {
  CPlayer player;
  struct Row {
    int32_t type;
    int32_t list;
    const char* name;
  };
  // Types and lists are numbered separately: type 22 belongs to list 11, while type 28 belongs to
  // list 21. List 0 means that a type has no list, and its name is empty, so looking up the name
  // of an unmapped type such as 3 is still valid.
  const Row rows[] = {{1, 1, "Fortify skill"}, {5, 3, "Fortify hp"},  {22, 11, "Resist magic"},
                      {39, 17, "Magic immunity"}, {57, 19, "Alcoholic"}, {58, 20, "Fortify outfit"},
                      {28, 21, "Paralysis"},   {27, 22, "Curse"},      {26, 23, "Poison"},
                      {25, 24, "Damage"},      {3, 0, ""},             {0, 0, ""}};
  for (const Row& row : rows) {
    EXPECT_EQ(player.GetEffectListOfType(row.type), row.list) << "type " << row.type;
    EXPECT_STREQ(player.m_effectListNames[row.list], row.name) << "type " << row.type;
  }
  // Values beyond either end of the known types also give list 0 instead of reading outside a
  // table.
  EXPECT_EQ(player.GetEffectListOfType(59), 0);
  EXPECT_EQ(player.GetEffectListOfType(-1), 0);
}

TEST(PlayerConstructionTest, TheGameEmbedsThePlayerAsItsPlayerServicesAfterInit) {
  // Declared before the game so that it is destroyed after it.
  CTempFolder folder;
  CGame game;
  // Before Init tests may set their own player services.
  EXPECT_EQ(game.m_playerServices, nullptr);
  game.Init(2);
  // The cast yields the address of the services base inside the embedded player, which is the
  // pointer type the game stores.
  EXPECT_EQ(game.m_playerServices, static_cast<CPlayerServices*>(&game.m_player));
  EXPECT_EQ(game.m_player.m_game, &game);
  EXPECT_EQ(game.m_player.m_flags, 17);
}

// ---- Levels ----

struct LevelRow {
  uint32_t xp;
  int32_t level;
  uint16_t attributePoints;
  uint16_t skillPoints;
  size_t messages;
};

TEST_F(PlayerStatsTest, LevelsByExperience) {
  // One point below the threshold nothing happens, and at exactly 400 level 2 is reached. Each
  // level grants 5 attribute and 10 skill points, so 1500 gives three levels, 15 and 30 points,
  // but a single message for the whole jump.
  const LevelRow rows[] = {
      {399, 1, 0, 0, 0},
      {400, 2, 5, 10, 1},
      {1500, 4, 15, 30, 1},
  };
  for (const LevelRow& row : rows) {
    // Resetting the player returns the level and the points to their start, but the messages
    // belong to the world's view and have to be cleared on their own.
    P().Reset();
    world.view.messages.clear();
    P().AddXp(static_cast<int32_t>(row.xp), 0);
    EXPECT_EQ(P().m_level, row.level) << row.xp;
    EXPECT_EQ(P().m_freeAttributePoints, row.attributePoints) << row.xp;
    EXPECT_EQ(P().m_freeSkillPoints, row.skillPoints) << row.xp;
    EXPECT_EQ(world.view.messages.size(), row.messages) << row.xp;
  }
  // What follows looks at the state left by the last row, the jump to level 4. No skill had been
  // used, so the text goes straight from the level to the spending hint.
  ASSERT_EQ(world.view.messages.size(), 1u);
  EXPECT_EQ(world.view.messages[0].text, std::string("You have reached level 4.") + kSpendPoints);
  EXPECT_EQ(world.view.messages[0].sound, "bsnd_newlevel");
  EXPECT_EQ(world.view.messages[0].buttons, 1);
  EXPECT_EQ(P().m_nextLevelXp, 2500u);
  // Three levels gained allow two raises each, so attribute 1 may be raised 6 times. Attributes
  // count from 1, which leaves index 0 at zero.
  EXPECT_EQ(P().m_attributeRaises[1], 6);
  EXPECT_EQ(P().m_attributeRaises[0], 0);
}

TEST_F(PlayerStatsTest, LosesOneLevelPerCheck) {
  P().AddXp(1500, 0);
  ASSERT_EQ(P().m_level, 4);
  world.view.messages.clear();
  // Experience falls to 100, which is below the thresholds of levels 4, 3 and 2, yet this call
  // takes away only one level. The next threshold becomes 1500 again, the start of level 4.
  P().LoseXp(1400, 0, 0);
  EXPECT_EQ(P().m_xp, 100u);
  EXPECT_EQ(P().m_level, 3);
  EXPECT_EQ(P().m_nextLevelXp, 1500u);
  ASSERT_EQ(world.view.messages.size(), 1u);
  EXPECT_EQ(world.view.messages[0].text, "You have lost a level.");
  EXPECT_EQ(world.view.messages[0].sound, "bsnd_loselevel");
  // Adding nothing still runs the level check, so each such call drops one more level until level
  // 1. The fourth check changes nothing, which leaves three loss messages in total.
  P().AddXp(0, 0);
  EXPECT_EQ(P().m_level, 2);
  P().AddXp(0, 0);
  EXPECT_EQ(P().m_level, 1);
  P().AddXp(0, 0);
  EXPECT_EQ(P().m_level, 1);
  EXPECT_EQ(world.view.messages.size(), 3u);
}

TEST_F(PlayerStatsTest, ARegainedLevelGivesTheMessageWithoutPoints) {
  P().AddXp(900, 0);
  ASSERT_EQ(P().m_level, 3);
  // 900 is the start of level 3, so 800 is enough to lose it and adding 100 wins it back exactly.
  // The points stay at 10 and 20, the grant for levels 2 and 3 given once.
  P().LoseXp(100, 0, 0);
  ASSERT_EQ(P().m_level, 2);
  world.view.messages.clear();
  P().AddXp(100, 0);
  EXPECT_EQ(P().m_level, 3);
  EXPECT_EQ(P().m_freeAttributePoints, 10);
  EXPECT_EQ(P().m_freeSkillPoints, 20);
  ASSERT_EQ(world.view.messages.size(), 1u);
  EXPECT_EQ(world.view.messages[0].text, std::string("You have reached level 3.") + kSpendPoints);
}

// The level held before a loss is not granted again when the experience ends above the
// peak but the level's threshold lies below it.
TEST_F(PlayerStatsTest, ALevelHeldBeforeALossIsNotGrantedTwice) {
  P().AddXp(1000, 0);
  ASSERT_EQ(P().m_level, 3);
  P().LoseXp(500, 0, 0);
  ASSERT_EQ(P().m_level, 2);
  // The peak keeps the highest experience ever held and is not lowered by a loss. It decides
  // whether a level is new: level 3 begins at 900, below the peak of 1000, so reaching it again at
  // 1300 grants no points, while level 4 at 1500 does.
  EXPECT_EQ(P().m_peakXp, 1000u);
  P().AddXp(800, 0);
  EXPECT_EQ(P().m_xp, 1300u);
  EXPECT_EQ(P().m_level, 3);
  EXPECT_EQ(P().m_freeAttributePoints, 10);
  EXPECT_EQ(P().m_freeSkillPoints, 20);
  // A level above the peak is new.
  P().AddXp(200, 0);
  EXPECT_EQ(P().m_level, 4);
  EXPECT_EQ(P().m_freeAttributePoints, 15);
}

TEST_F(PlayerStatsTest, TheLevelStopsAtNinetyNine) {
  P().AddXp(215990000 + 1000000, 0);
  EXPECT_EQ(P().m_level, 99);
  // At level 99 the next threshold is the largest unsigned value, as the table has no further
  // level to aim for.
  EXPECT_EQ(P().m_nextLevelXp, 0xFFFFFFFFu);
  ASSERT_EQ(world.view.messages.size(), 1u);
  // Each call adds the largest signed amount. The second would already pass the unsigned limit, so
  // the sum must stop at 0xFFFFFFFF instead of wrapping to a small number and costing levels.
  // Reaching the threshold value itself still gives no level 100.
  for (int32_t i = 0; i < 3; ++i) P().AddXp(0x7FFFFFFF, 0);
  EXPECT_EQ(P().m_xp, 0xFFFFFFFFu);
  EXPECT_EQ(P().m_level, 99);
  // No further level is announced.
  EXPECT_EQ(world.view.messages.size(), 1u);
}

TEST_F(PlayerStatsTest, ExperienceMessagesAndRestoring) {
  P().AddXp(50, 1);
  P().AddXp(-20, 1);
  // Only 30 xp are left after the gain of 50 and the loss of 20, so a loss of 100 takes and
  // reports 30. The last argument makes that amount restorable; the earlier negative AddXp saved
  // nothing, as the restored sum shows.
  P().LoseXp(100, 1, 1);
  // A loss of nothing produces no message, not even the one about restoring.
  P().LoseXp(0, 1, 1);
  P().RestoreSavedXp();
  // The first call used up the saved amount, so the second can only report that there is none.
  P().RestoreSavedXp();
  const std::vector<std::string> expected = {
      "You have received 50 xp.",      "You have lost 20 xp.",      "You have lost 30 xp.",
      "It can be restored somehow.",   "30 xp has been restored.",  "You don't have xp to be restored.",
  };
  EXPECT_EQ(RunnerTexts(), expected);
  for (const auto& m : world.runner.messages) EXPECT_EQ(m.highlight, 1);
  EXPECT_EQ(P().m_xp, 30u);
  EXPECT_EQ(P().m_restorableXp, 0u);
  EXPECT_EQ(P().HasSavedXp(), 0);
}

// ---- Level-up skill picks ----

TEST_F(PlayerStatsTest, PicksTheThreeMostUsedTrainableSkills) {
  world.SetAttributes(10);
  P().m_skillUses[2] = 5;
  P().m_skillUses[3] = 3;
  P().m_skillUses[5] = 4;
  int32_t picked[3];
  P().PickLevelUpSkills(picked);
  EXPECT_EQ(picked[0], 2);
  EXPECT_EQ(picked[1], 5);
  EXPECT_EQ(picked[2], 3);
  // A picked skill gains one point and its use count starts again at zero, so old use does not
  // count towards the next level.
  for (int32_t skill : {2, 3, 5}) {
    EXPECT_EQ(P().m_skills[skill], 1) << skill;
    EXPECT_EQ(P().m_skillUses[skill], 0) << skill;
  }
}

TEST_F(PlayerStatsTest, WithFiveCandidatesTheOthersKeepTheirCounts) {
  world.SetAttributes(10);
  // The index is the skill number, with entry 0 unused. Ranked by uses the order is 2, 4, 5, 3, 1,
  // so skills 3 and 1 miss the three places and keep their counts for a later level.
  const uint16_t uses[] = {0, 1, 5, 2, 4, 3};
  for (int32_t skill = 1; skill <= 5; ++skill) P().m_skillUses[skill] = uses[skill];
  // A skill at its training limit is not a candidate.
  P().m_skills[6] = 20;
  P().m_skillUses[6] = 9;
  int32_t picked[3];
  P().PickLevelUpSkills(picked);
  EXPECT_EQ(picked[0], 2);
  EXPECT_EQ(picked[1], 4);
  EXPECT_EQ(picked[2], 5);
  EXPECT_EQ(P().m_skillUses[1], 1);
  EXPECT_EQ(P().m_skillUses[3], 2);
  EXPECT_EQ(P().m_skillUses[6], 9);
  EXPECT_EQ(P().m_skills[1], 0);
  EXPECT_EQ(P().m_skills[6], 20);
}

TEST_F(PlayerStatsTest, EqualUsesKeepTheEarlierSkillFirstAndEmptyRanksGiveZero) {
  world.SetAttributes(10);
  // Skill 3 is written first on purpose: the tie at 4 uses is decided by the skill number, not by
  // the order of use. The third place has no used skill and is filled with 0, which is no skill.
  P().m_skillUses[3] = 4;
  P().m_skillUses[1] = 4;
  int32_t picked[3];
  P().PickLevelUpSkills(picked);
  EXPECT_EQ(picked[0], 1);
  EXPECT_EQ(picked[1], 3);
  EXPECT_EQ(picked[2], 0);
}

TEST_F(PlayerStatsTest, TheLevelMessageNamesThePickedSkills) {
  world.SetAttributes(10);
  struct Row {
    std::vector<int32_t> used;
    const char* line;
  };
  const Row rows[] = {
      {{1}, "\rYour Block skill has been increased."},
      {{1, 2}, "\rYour Block and Light Weapon skills have been increased."},
      {{1, 2, 4}, "\rYour Block, Light Weapon and Dual Wield skills have been increased."},
  };
  for (const Row& row : rows) {
    P().Reset();
    world.SetAttributes(10);
    world.view.messages.clear();
    // Lower skill numbers get more uses, for example 9, 8 and 6 for skills 1, 2 and 4, so the
    // names appear in the message in the order of the row.
    for (int32_t skill : row.used) P().m_skillUses[skill] = static_cast<uint16_t>(10 - skill);
    P().AddXp(400, 0);
    ASSERT_EQ(world.view.messages.size(), 1u);
    EXPECT_EQ(world.view.messages[0].text,
              std::string("You have reached level 2.\r--------------") + row.line + kSpendPoints);
  }
}

// ---- Attributes and drink ----

TEST_F(PlayerStatsTest, DrinkModifiersInBothColumns) {
  struct Row {
    int32_t drinkSum;
    int32_t strength;  // modifier of attribute 1 (and 3)
    int32_t agility;   // modifier of attributes 2, 4 and 5
  };
  // Attribute 3 is 10: heavily drunk above 20.
  const Row rows[] = {
      {30, 30 / 8 + 1, -(30 / 5) - 1}, {21, 21 / 8 + 1, -(21 / 5) - 1}, {20, 20 / 10 + 1, -(20 / 10) - 1},
      {15, 2, -2},                     {-15, 0, 0},                     {-30, -2, 2},
      {0, 0, 0},
  };
  for (const Row& row : rows) {
    P().Reset();
    world.SetAttributes(10);
    if (row.drinkSum != 0) Drink(row.drinkSum);
    EXPECT_EQ(P().GetDrinkSum(), row.drinkSum);
    EXPECT_EQ(P().GetDrinkModifier(1), row.strength) << row.drinkSum;
    EXPECT_EQ(P().GetDrinkModifier(3), row.strength) << row.drinkSum;
    for (int32_t a : {2, 4, 5}) EXPECT_EQ(P().GetDrinkModifier(a), row.agility) << row.drinkSum;
    EXPECT_EQ(P().GetAttributeValue(2), std::max(10 + row.agility, 1)) << row.drinkSum;
  }
}

TEST_F(PlayerStatsTest, TheDrinkFormIsAlwaysModified) {
  world.SetAttributes(7);
  int32_t modified = -1;
  int32_t base = -1;
  // With the last argument set, drink is taken into account and the total is marked as modified
  // even though nothing was drunk and the value is still the base.
  EXPECT_EQ(P().GetAttributeTotal(1, &modified, &base, 1), 7);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(base, 7);
  EXPECT_EQ(P().GetAttributeTotal(1, &modified, &base, 0), 7);
  EXPECT_EQ(modified, 0);
  static int32_t source;
  // This effect's strength is added as it is, without an offset of 100, and the argument before
  // the null names the attribute. Attribute 1 becomes 7 + 3 = 10, and attribute 2 stays untouched.
  P().AddTimedEffect(kNoSource, &source, 3, 0, kFortifyAttributeType, 1, nullptr);
  EXPECT_EQ(P().GetAttributeTotal(1, &modified, &base, 0), 10);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(P().GetAttributeTotal(2, &modified, &base, 0), 7);
  EXPECT_EQ(modified, 0);
  // Outside 1 to 5 nothing; a total is at least 1.
  EXPECT_EQ(P().GetAttributeTotal(6, &modified, &base, 1), 0);
  // The output pointers are optional, so a caller that wants only the total may pass null.
  EXPECT_EQ(P().GetAttributeTotal(0, nullptr, nullptr, 1), 0);
  P().AddTimedEffect(kNoSource, &source, -30, 0, kFortifyAttributeType, 2, nullptr);
  EXPECT_EQ(P().GetAttributeTotal(2, nullptr, nullptr, 0), 1);
}

TEST_F(PlayerStatsTest, ChangeAttributeIsLimitedAndReported) {
  struct Row {
    uint16_t value;
    int32_t delta;
    uint16_t after;
    const char* message;  // null: none
  };
  // The message gives the change that was really made: 5 - 10 stops at 1 and is reported as 4. A
  // rise of 30 from 5 yields only 10, and a value near the 16-bit limit stops at 65535 instead of
  // wrapping. When nothing changes there is no message.
  const Row rows[] = {
      {5, -10, 1, "Your Strength has been decreased by 4."},
      {5, -30, 1, "Your Strength has been decreased by 4."},
      {5, 30, 15, "Your Strength has been increased by 10."},
      {1, -3, 1, nullptr},
      {5, 0, 5, nullptr},
      {65530, 10, 65535, "Your Strength has been increased by 5."},
  };
  for (const Row& row : rows) {
    world.runner.messages.clear();
    P().m_attributes[1] = row.value;
    P().ChangeAttribute(1, row.delta, 1);
    EXPECT_EQ(P().m_attributes[1], row.after) << row.value << " " << row.delta;
    if (row.message) {
      ASSERT_EQ(world.runner.messages.size(), 1u);
      EXPECT_EQ(world.runner.messages[0].text, row.message);
    } else {
      EXPECT_TRUE(world.runner.messages.empty());
    }
  }
  world.runner.messages.clear();
  P().ChangeAttributeByName("Dexterity", 2, 0);
  EXPECT_EQ(P().m_attributes[2], 2);
  // An unknown name and a number outside 1 to 5 are ignored without a message, even though both
  // calls ask for one.
  P().ChangeAttributeByName("nothing", 2, 1);
  P().ChangeAttribute(6, 2, 1);
  EXPECT_TRUE(world.runner.messages.empty());
}

// ---- Skills ----

TEST_F(PlayerStatsTest, TheExcludedSkillPerRace) {
  struct Row {
    int32_t race;
    int32_t excluded;
    int32_t other;
  };
  // Race 1 cannot use skill 8; the other races tried here cannot use skill 12 instead.
  const Row rows[] = {{1, 8, 12}, {2, 12, 8}, {5, 12, 8}};
  for (const Row& row : rows) {
    P().Reset();
    world.SetAttributes(10);
    P().m_race = row.race;
    P().m_skills[row.excluded] = 5;
    P().m_skills[row.other] = 5;
    static int32_t source;
    // The excluded skill has both a stored value of 5 and an effect of 2, so a total of 0 proves
    // that the exclusion overrides both. The stored value is kept, and use, change and training
    // leave it alone.
    P().AddTimedEffect(kNoSource, &source, 2, 0, kFortifySkillType, static_cast<uint8_t>(row.excluded), nullptr);
    EXPECT_EQ(P().GetExcludedSkill(), row.excluded);
    EXPECT_EQ(P().GetSkillTotal(row.excluded), 0);
    int32_t modified = -1;
    int32_t base = -1;
    EXPECT_EQ(P().GetSkillTotalEx(row.excluded, &modified, &base), 0);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(P().GetSkillTotal(row.other), 5);
    P().CountSkillUse(row.excluded);
    P().CountSkillUse(row.other);
    EXPECT_EQ(P().m_skillUses[row.excluded], 0);
    EXPECT_EQ(P().m_skillUses[row.other], 1);
    P().ChangeSkill(row.excluded, 3, 0);
    EXPECT_EQ(P().m_skills[row.excluded], 5);
    EXPECT_FALSE(P().CanTrainSkill(row.excluded));
    EXPECT_TRUE(P().CanTrainSkill(row.other));
  }
}

TEST_F(PlayerStatsTest, SkillsStayWithinTheirRange) {
  struct Row {
    uint16_t value;
    int32_t delta;
    uint16_t after;
    const char* message;
  };
  // A skill may fall to 0 and rise to 32767, and the message gives the change after that limit.
  // Unlike an attribute, a skill reports a change of 0 as well.
  const Row rows[] = {
      {5, 3, 8, "Your Block skill has been increased by 3."},
      {5, -9, 0, "Your Block skill has been decreased by 5."},
      {32760, 100, 32767, "Your Block skill has been increased by 7."},
      {5, 0, 5, "Your Block skill has been increased by 0."},
  };
  for (const Row& row : rows) {
    world.runner.messages.clear();
    P().m_skills[1] = row.value;
    P().ChangeSkill(1, row.delta, 1);
    EXPECT_EQ(P().m_skills[1], row.after);
    ASSERT_EQ(world.runner.messages.size(), 1u);
    EXPECT_EQ(world.runner.messages[0].text, row.message);
  }
}

TEST_F(PlayerStatsTest, SkillTotalsByNameAndTheHighest) {
  P().m_race = 2;
  P().m_skills[1] = 4;
  P().m_skills[2] = 9;
  P().m_skills[3] = 9;
  EXPECT_EQ(P().GetSkillTotalByName("base_lightweapon"), 9);
  EXPECT_EQ(P().GetSkillTotalByName("Heavy Weapon"), 9);
  EXPECT_EQ(P().GetSkillTotalByName("nothing"), 0);
  struct Row {
    const char* list;
    const char* highest;
  };
  // Skills 2 and 3 tie at 9, so whichever stands first in the list wins. The list accepts internal
  // and display names, but the result is the internal one. Unknown and empty entries are skipped,
  // and a known skill with a total of 0 still beats having no result.
  const Row rows[] = {
      {"base_block,base_lightweapon,base_heavyweapon", "base_lightweapon"},
      {"base_heavyweapon,base_lightweapon", "base_heavyweapon"},
      {"nothing,base_block", "base_block"},
      {"nothing,,other", ""},
      {"", ""},
      {"base_stealth", "base_stealth"},
      {"Block,", "base_block"},
  };
  for (const Row& row : rows) {
    CStr result;
    P().GetHighestSkillName(row.list, &result);
    EXPECT_STREQ(result.GetText(), row.highest) << row.list;
  }
  // A name longer than any buffer is only not a skill.
  std::string longList(300, 'x');
  longList += ",base_block";
  CStr result;
  P().GetHighestSkillName(longList.c_str(), &result);
  EXPECT_STREQ(result.GetText(), "base_block");
}

TEST_F(PlayerStatsTest, RaisingCostsByThePrimarySkills) {
  // The place in m_skillOrder sets the price, not the skill number: skill 3 at place 5 costs one
  // point, skill 4 at place 6 costs two. The calls return the price paid, so 10 points become 7.
  P().m_skillOrder[0] = 7;
  P().m_skillOrder[5] = 3;
  P().m_skillOrder[6] = 4;
  P().m_freeSkillPoints = 10;
  P().m_skillRaises[3] = 2;
  EXPECT_EQ(P().RaiseSkill(3), 1);
  EXPECT_EQ(P().RaiseSkill(4), 2);
  EXPECT_EQ(P().m_freeSkillPoints, 7);
  EXPECT_EQ(P().m_skills[3], 1);
  // Each raise also uses up one of the raises allowed for that skill, just as attribute 4 below
  // goes from 1 to 0.
  EXPECT_EQ(P().m_skillRaises[3], 1);
  P().m_freeAttributePoints = 2;
  P().m_attributeRaises[4] = 1;
  EXPECT_EQ(P().RaiseAttribute(4), 1);
  EXPECT_EQ(P().m_attributes[4], 1);
  EXPECT_EQ(P().m_freeAttributePoints, 1);
  EXPECT_EQ(P().m_attributeRaises[4], 0);
}

TEST_F(PlayerStatsTest, WeaponUseCountsTheHandsSkills) {
  P().m_race = 2;
  CItemInstance* sword = world.Carry(kSword, 100);
  CItemInstance* dagger = world.Carry(kDagger, 100);
  CItemInstance* bow = world.Carry(kBow, 100);
  int32_t swordFirst = 0, swordSecond = 0, bowFirst = 0, bowSecond = 0;
  // The skill numbers are read from the item types, so the test does not depend on which skills
  // the sword and bow records name.
  sword->m_type->GetSkills(&swordFirst, &swordSecond);
  bow->m_type->GetSkills(&bowFirst, &bowSecond);
  P().m_equipment[CPlayer::kSlotMainHand] = sword;
  P().m_equipment[CPlayer::kSlotOffHand] = dagger;
  // With sword and dagger in hand one call adds 2 to the sword's first skill and 1 to skill 4, the
  // one for wielding two weapons.
  P().CountWeaponSkillUse();
  EXPECT_EQ(P().m_skillUses[swordFirst], 2);
  EXPECT_EQ(P().m_skillUses[4], 1);
  // A bow's off hand is not counted, but both hands still hold weapons.
  P().m_equipment[CPlayer::kSlotMainHand] = bow;
  P().CountWeaponSkillUse();
  // The bow adds one use to each of its two skills. If its first skill is also the sword's, that
  // use comes on top of the two counted before, which makes 3.
  EXPECT_EQ(P().m_skillUses[bowFirst], swordFirst == bowFirst ? 3 : 1);
  EXPECT_EQ(P().m_skillUses[bowSecond], 1);
  EXPECT_EQ(P().m_skillUses[4], 2);
  // The count stops at 255 instead of wrapping to 0, which would make a much used skill look
  // unused when a level is gained.
  P().m_skillUses[4] = 255;
  P().CountWeaponSkillUse();
  EXPECT_EQ(P().m_skillUses[4], 255);
}

// ---- Hit points and mana ----

TEST_F(PlayerStatsTest, ChangeHpReportedInItsFourBranches) {
  world.SetAttributes(10);  // maximum hp 40
  struct Row {
    uint16_t hp;
    int32_t delta;
    int32_t beyond;
    uint16_t after;
    const char* message;
  };
  // Hit points stop at 0 and, unless the change may go beyond the maximum, at 40. From 38 a gain
  // of 5 is cut to 2 and reported as 2; with the flag it reaches 43. Starting at the full 40 the
  // value stays, and the message names the 5 asked for.
  const Row rows[] = {
      {30, -50, 0, 0, "Your hp has been decreased by 30."},
      {30, -10, 0, 20, "Your hp has been decreased by 10."},
      {40, 5, 0, 40, "Your hp has been increased by 5."},
      {40, 5, 1, 45, "Your hp has been increased by 5."},
      {30, 5, 0, 35, "Your hp has been increased by 5."},
      {38, 5, 0, 40, "Your hp has been increased by 2."},
      {38, 5, 1, 43, "Your hp has been increased by 5."},
  };
  for (const Row& row : rows) {
    world.runner.messages.clear();
    P().m_hp = row.hp;
    P().ChangeHpReported(row.delta, 1, row.beyond);
    EXPECT_EQ(P().m_hp, row.after) << row.hp << " " << row.delta;
    ASSERT_EQ(world.runner.messages.size(), 1u);
    EXPECT_EQ(world.runner.messages[0].text, row.message);
  }
  // Mana follows the same rule with maximum 5 x attribute 4.
  world.runner.messages.clear();
  P().m_mana = 45;
  P().ChangeMana(10, 1, 0);
  EXPECT_EQ(P().m_mana, 50);
  EXPECT_EQ(world.runner.messages[0].text, "Your mana has been increased by 5.");
}

TEST_F(PlayerStatsTest, SettingAndRestoringHpAndMana) {
  world.SetAttributes(10);
  P().SetHp(12, 1);
  // A negative amount is stored and reported as 0.
  P().SetMana(-4, 1);
  P().RestoreFullHp(1);
  P().RestoreFullMana(1);
  const std::vector<std::string> expected = {"Your hp is 12.", "Your mana is 0.", "Your full health has been restored.",
                                             "Your full mana has been restored."};
  EXPECT_EQ(RunnerTexts(), expected);
  EXPECT_EQ(P().m_hp, 40);
  EXPECT_EQ(P().m_mana, 50);
  // Hit points can lie above the maximum of 40, and restoring must not pull them down to it.
  P().m_hp = 55;
  P().RestoreFullHp(0);
  EXPECT_EQ(P().m_hp, 55);
}

TEST_F(PlayerStatsTest, AHitLowersOrHealsAndIsShown) {
  world.SetAttributes(10);
  P().m_hp = 30;
  // The sign is the reverse of ChangeHpReported: a positive amount is damage and a negative one
  // heals. Both ends are limited, so 30 - 50 gives 0 and 25 + 100 gives 40.
  P().ChangeHp(50, 2);
  EXPECT_EQ(P().m_hp, 0);
  P().ChangeHp(-25, -1);
  EXPECT_EQ(P().m_hp, 25);
  P().ChangeHp(-100, 0);
  EXPECT_EQ(P().m_hp, 40);
  // The view receives the amounts as passed, not the limited changes, together with the second
  // argument.
  const std::vector<CFakeGameView::Hit> hits = {{50, 2}, {-25, -1}, {-100, 0}};
  EXPECT_EQ(world.view.hits, hits);
}

TEST_F(PlayerStatsTest, MaximaPercentResistancesAndCapacity) {
  world.SetAttributes(10);
  EXPECT_EQ(P().GetMaxHp(), 40);
  EXPECT_EQ(P().GetMaxMana(), 50);
  static int32_t sources[4];
  // Undead hit points come from the unholy list.
  P().AddTimedEffect(kNoSource, &sources[0], 6, 0, 5, 0, nullptr);
  P().AddTimedEffect(kNoSource, &sources[1], 9, 0, 8, 0, nullptr);
  // Both hit point effects stay active while the race changes, which shows that only one list
  // counts: 40 + 9 for race 1 and 40 + 6 for race 2.
  P().m_race = 1;
  EXPECT_EQ(P().GetMaxHp(), 49);
  P().m_race = 2;
  int32_t modified = 0;
  EXPECT_EQ(P().GetMaxHpEx(&modified), 46);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(P().GetMaxManaEx(&modified), 50);
  EXPECT_EQ(modified, 0);
  // 23 is half of the raised maximum of 46, not of the base 40. Above the maximum the percentage
  // stays at 100.
  P().m_hp = 23;
  EXPECT_EQ(P().GetHpPercent(), 50);
  P().m_hp = 200;
  EXPECT_EQ(P().GetHpPercent(), 100);

  int32_t base = 0;
  EXPECT_EQ(P().GetMagicResistance(&modified, &base), 5);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(base, 5);
  P().AddTimedEffect(kNoSource, &sources[2], 250, 0, 22, 0, nullptr);  // +150 percent
  // The base of 5 plus 150 is limited to 100.
  EXPECT_EQ(P().GetMagicResistance(&modified, &base), 100);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(P().GetParalysisResistanceValue(), 6);
  EXPECT_EQ(P().GetPoisonResistanceValue(), 5);
  // This effect carries a disease name and helps only against that one: 5 + 30 = 35 for it, and
  // the plain 5 for the other.
  P().AddTimedEffect(kNoSource, &sources[3], 130, 0, 17, 0, kDisease);
  EXPECT_EQ(P().GetResistanceToDiseaseValue(kDisease), 35);
  EXPECT_EQ(P().GetResistanceToDiseaseValue(kOtherDisease), 5);
  EXPECT_EQ(P().GetCarryCapacity(), (50 + 40 + 20) * 100);
}

}  // namespace
