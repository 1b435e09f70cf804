/*
 * Checks recipe records, the matching of ingredients against recipes, and the brewing of a
 * recipe's result. The fixture registers item types in the item database and recipes in the recipe
 * list; the two are linked by name alone, as a recipe stores the name of the type it makes.
 * Matching walks the recipes, looks for an ingredient effect for each requirement and reports the
 * result's display name, or "? Unknown" while the deciding effect is still hidden from the given
 * skill. Brewing looks the result type up again and gives the new instance its own effects, scaled
 * by skill. The result type therefore has to be in the database before either step can succeed.
 */
#include "world/RecipeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/World.h"

namespace {


// Every effect gets the same kind, so in these tests effects differ only in type, parameter,
// target and the values a test sets afterwards.
CEffect* NewEffect(uint8_t type, uint8_t parameter = 0, const char* target = nullptr) {
  CEffect* e = new CEffect;
  e->m_type = type;
  e->m_kind = 4;
  e->m_parameter = parameter;
  e->SetTargetName(target);
  return e;
}

// One slot of a recipe. Type 0 asks for nothing and is passed over, even when it stands between
// two real requirements.
struct Requirement {
  uint8_t type;
  uint8_t parameter;
  const char* target;
};

// "visg_r": restore hp, resist "d", nothing; makes "visg_potion" at strength 5 + 0.50
// per skill point for 10 + 0.25 turns per point; level 30.
const char* const kRecipeHex =
    "0e 00 01 00  0f 76 69 73 67 5f 72 00  03 00 00  11 00 64 00  00 00 00"
    "76 69 73 67 5f 70 6f 74 69 6f 6e 00  05 00 32 00 0a 00 19 00  1e";

class RecipeTest : public testing::Test {
 protected:
  // "visg_potion" is the default result of AddRecipe, so it must exist before a test matches
  // anything. Its display name "Healing" is the text that known matches show.
  void SetUp() override {
    m_game->m_itemDatabase.Init(m_game.Get());
    m_game->m_recipeList.SetGame(m_game.Get());
    m_potion = AddType("visg_potion", "Healing", {NewEffect(3)});
  }

  CItemType* AddType(const char* name, const char* displayName, std::vector<CEffect*> effects) {
    CItemType* type = new CItemType;
    type->SetGame(m_game.Get());
    type->SetName(name);
    type->m_category = effects.empty() ? kItemMiscellaneous : kItemIngredient;
    type->m_displayName = DuplicateText(displayName);
    // The effect list is created only when there are effects. A type added with none, such as
    // "visg_stone", is miscellaneous and has no list at all.
    if (!effects.empty()) {
      type->m_effects = new CEffectList;
      for (CEffect* e : effects) type->m_effects->Add(e);
    }
    m_game->m_itemDatabase.m_itemTypes.Add(type);
    return type;
  }

  CRecipe* AddRecipe(const char* name, std::vector<Requirement> requirements, const char* result = "visg_potion") {
    CRecipe* recipe = new CRecipe;
    recipe->SetName(name);
    // The loop does not check the number of requirements, so callers must not pass more than the
    // three slots that a recipe record stores.
    for (size_t i = 0; i < requirements.size(); ++i) {
      recipe->m_types[i] = requirements[i].type;
      recipe->m_parameters[i] = requirements[i].parameter;
      recipe->m_targetNames[i] = DuplicateText(requirements[i].target);
    }
    recipe->m_resultName = DuplicateText(result);
    List().Add(recipe);
    return recipe;
  }

  CRecipeList& List() { return m_game->m_recipeList; }

  // The texts of the matches, with the ingredient names after each.
  std::vector<std::string> Match(int32_t skill, const CItemType* a, const CItemType* b = nullptr,
                                 const CItemType* c = nullptr) {
    CRecipeMatchList matches;
    List().MatchIngredients(&matches, skill, a, b, c);
    std::vector<std::string> out;
    for (int32_t i = 0; i < matches.GetCount(); ++i) {
      const CRecipeMatch* m = matches.GetAt(i);
      // A line reads "visg_second: ? Unknown 1 visg_root": recipe name, shown text, hidden flag,
      // then the ingredients.
      std::string line = std::string(m->m_recipe->GetName()) + ": " + m->m_text.GetText() + " " +
                         std::to_string(m->m_hidden);
      // The ingredients are listed per requirement, not per item put in, so one item that meets
      // two requirements is named twice. Null entries are skipped.
      for (const CItemType* ingredient : m->m_ingredients) {
        if (ingredient) line += std::string(" ") + ingredient->GetName();
      }
      out.push_back(line);
    }
    return out;
  }

  CTestGame m_game;
  CItemType* m_potion = nullptr;
};

TEST_F(RecipeTest, RecordsAreExactAndReadBack) {
  CWorld world;
  world.SetShortName("visg");
  CRecipe* recipe = AddRecipe("visg_r", {{3, 0, nullptr}, {17, 0, "d"}, {0, 0, nullptr}});
  recipe->m_strengthBase = 5;
  recipe->m_strengthPerSkill = 50;
  recipe->m_durationBase = 10;
  recipe->m_durationPerSkill = 25;
  recipe->m_requiredLevel = 30;
  AddRecipe("base_r", {{3, 0, nullptr}});

  uint8_t buffer[256];
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("recipes", "Dnwd", "Dnmc", 0, 0);
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer, sizeof buffer);
  // The counter is the id of the next record. Writing uses 4010 and leaves 4011 for whatever is
  // written next.
  uint32_t counter = 4010;
  ASSERT_TRUE(List().Write(&world, &writer, &counter, &stream, 121));
  EXPECT_EQ(counter, 4011u);
  EXPECT_EQ(WrittenFileHex(m_game, &writer), ExpectedFileHex(writer, {{4010, HexBytes(kRecipeHex)}}));

  // No recipe starts with "abcd", yet a record with count 0 is written. It takes id 4011 because
  // the same counter is carried on into the second writer.
  CWorld other;
  other.SetShortName("abcd");
  CPdbWriter empty;
  empty.Attach(m_game.Get());
  empty.SetHeader("recipes", "Dnwd", "Dnmc", 0, 0);
  ASSERT_TRUE(List().Write(&other, &empty, &counter, &stream, 121));
  EXPECT_EQ(WrittenFileHex(m_game, &empty), ExpectedFileHex(empty, {{4011, HexBytes("0e 00 00 00")}}));

  // Without clearing, the checks below could be met by the recipes added above instead of the one
  // read from the bytes.
  List().Clear();
  CRecordFile file(m_game, {{4000, HexBytes(kRecipeHex)}});
  counter = 4000;
  ASSERT_TRUE(List().Read(file.Get(), &counter, &stream, 121));
  EXPECT_EQ(counter, 4001u);
  ASSERT_EQ(List().GetCount(), 1);
  const CRecipe* read = List().GetRecipe(0);
  EXPECT_STREQ(read->GetName(), "visg_r");
  EXPECT_EQ(read->m_types[0], 3);
  EXPECT_EQ(read->m_types[1], 17);
  EXPECT_EQ(read->m_types[2], 0);
  EXPECT_EQ(read->m_targetNames[0], nullptr);
  EXPECT_STREQ(read->m_targetNames[1], "d");
  EXPECT_STREQ(read->m_resultName, "visg_potion");
  EXPECT_EQ(read->m_strengthBase, 5);
  EXPECT_EQ(read->m_strengthPerSkill, 50);
  EXPECT_EQ(read->m_durationBase, 10);
  EXPECT_EQ(read->m_durationPerSkill, 25);
  EXPECT_EQ(read->m_requiredLevel, 30);
  EXPECT_EQ(List().FindByName("visg_r"), read);

  // A count beyond the record, a recipe cut short and a missing record fail.
  CRecordFile broken(m_game, {{4000, HexBytes("0e 00 05 00 0f 76 00")},
                              {4001, HexBytes("0e 00 01 00 0f 76 69 73 67 5f 72 00 03 00 00 11")}});
  // Record 4000 claims five recipes but ends inside the first, 4001 stops right after the second
  // requirement's type, and 4002 does not exist. The recipe read earlier must remain the only one
  // each time.
  for (uint32_t id : {4000u, 4001u, 4002u}) {
    counter = id;
    EXPECT_FALSE(List().Read(broken.Get(), &counter, &stream, 121)) << id;
    EXPECT_EQ(List().GetCount(), 1) << id;
  }
}

TEST_F(RecipeTest, LaterEffectsAreKnownFromTheirSkill) {
  CItemType* root = AddType("visg_root", "Root", {NewEffect(3), NewEffect(15), NewEffect(26)});
  AddRecipe("visg_second", {{15, 0, nullptr}});
  AddRecipe("visg_third", {{26, 0, nullptr}});
  struct Case {
    int32_t skill;
    std::vector<std::string> matches;
  };
  // The position of an effect within its ingredient sets the skill needed to know it: the second
  // from 30, the third from 60. The cases sit on both sides of each limit.
  const Case cases[] = {
      {29, {"visg_second: ? Unknown 1 visg_root", "visg_third: ? Unknown 1 visg_root"}},
      {30, {"visg_second: Healing 0 visg_root", "visg_third: ? Unknown 1 visg_root"}},
      {59, {"visg_second: Healing 0 visg_root", "visg_third: ? Unknown 1 visg_root"}},
      {60, {"visg_second: Healing 0 visg_root", "visg_third: Healing 0 visg_root"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Match(c.skill, root), c.matches) << c.skill;
}

TEST_F(RecipeTest, EachEffectSatisfiesOneRequirement) {
  CItemType* root = AddType("visg_root", "Root", {NewEffect(3), NewEffect(9)});
  CItemType* leaf = AddType("visg_leaf", "Leaf", {NewEffect(9), NewEffect(3)});
  CItemType* stone = AddType("visg_stone", "Stone", {});
  AddRecipe("visg_twice", {{3, 0, nullptr}, {3, 0, nullptr}});
  // The root has a single effect of type 3, and it cannot serve both requirements, so even skill
  // 99 gives no match.
  EXPECT_EQ(Match(99, root), std::vector<std::string>{});
  EXPECT_EQ(Match(99, root, leaf), std::vector<std::string>{"visg_twice: Healing 0 visg_root visg_leaf"});
  // Ingredients are tried in argument order. The root's first effect meets the first requirement;
  // the leaf's type 3 is its second effect and unknown at skill 0, so the match is hidden.
  EXPECT_EQ(Match(0, root, leaf), std::vector<std::string>{"visg_twice: ? Unknown 1 visg_root visg_leaf"});
  // With the order turned round, the leaf's unknown effect meets the first requirement and the
  // root's known one the last, so the same recipe is now shown. The null argument is simply
  // skipped.
  EXPECT_EQ(Match(0, nullptr, leaf, root), std::vector<std::string>{"visg_twice: Healing 0 visg_leaf visg_root"});

  // A type without effects is no ingredient.
  List().Clear();
  AddRecipe("visg_any", {{9, 0, nullptr}});
  EXPECT_EQ(Match(99, stone), std::vector<std::string>{});
  EXPECT_EQ(Match(99, stone, nullptr, leaf), std::vector<std::string>{"visg_any: Healing 0 visg_leaf"});

  // The hidden flag is that of the last requirement.
  AddRecipe("visg_order", {{3, 0, nullptr}, {0, 0, nullptr}, {9, 0, nullptr}});
  // Type 3 is the leaf's second effect and unknown at skill 0, but the last requirement, type 9,
  // is met by its first, so the flag ends up 0.
  EXPECT_EQ(Match(0, leaf), (std::vector<std::string>{"visg_any: Healing 0 visg_leaf",
                                                       "visg_order: Healing 0 visg_leaf visg_leaf"}));
}

TEST_F(RecipeTest, ParametersAndDiseaseNamesMustAgree) {
  CEffect* skill = NewEffect(1, 4);
  CEffect* attribute = NewEffect(2, 3);
  CEffect* disease = NewEffect(17, 0, "base_plague");
  CItemType* root = AddType("visg_root", "Root", {skill, attribute, disease});
  struct Case {
    Requirement requirement;
    bool matches;
  };
  // Types 1 and 2 compare the parameter. Type 17 compares the target name and ignores the
  // parameter, so 9 still matches, while a requirement without a name matches nothing.
  const Case cases[] = {
      {{1, 4, nullptr}, true},          {{1, 5, nullptr}, false},        {{2, 3, nullptr}, true},
      {{2, 4, nullptr}, false},         {{17, 0, "base_plague"}, true},  {{17, 0, "base_other"}, false},
      {{17, 0, nullptr}, false},        {{17, 9, "base_plague"}, true},  {{3, 0, nullptr}, false},
  };
  for (const Case& c : cases) {
    // Only one recipe may be in the list at a time, or the number of matches would no longer tell
    // whether this requirement was met.
    List().Clear();
    AddRecipe("visg_r", {c.requirement});
    EXPECT_EQ(Match(99, root).size(), c.matches ? 1u : 0u)
        << int(c.requirement.type) << " " << int(c.requirement.parameter);
  }
}

TEST_F(RecipeTest, RecipesThatMakeNothingDoNotMatch) {
  CItemType* root = AddType("visg_root", "Root", {NewEffect(3)});
  // A recipe without requirements would otherwise be met by whatever is put in, and "visg_lost"
  // names a result that is not in the database. Neither may show up.
  AddRecipe("visg_nothing", {});
  AddRecipe("visg_lost", {{3, 0, nullptr}}, "visg_gone");
  AddRecipe("visg_real", {{3, 0, nullptr}});
  EXPECT_EQ(Match(99, root), std::vector<std::string>{"visg_real: Healing 0 visg_root"});
  EXPECT_EQ(Match(99, nullptr), std::vector<std::string>{});

  // Matches are appended to what the list holds.
  CRecipeMatchList matches;
  matches.Add(new CRecipeMatch);
  List().MatchIngredients(&matches, 99, root, nullptr, nullptr);
  EXPECT_EQ(matches.GetCount(), 2);
  // Recipe 1 is "visg_lost", counted from 0 in the order of adding. Its missing result makes
  // brewing return null.
  EXPECT_EQ(List().Brew(List().GetRecipe(1), 40), nullptr);
}

TEST_F(RecipeTest, BrewingSetsTheFirstEffectByItsType) {
  // Skill 40 with strength 5 + 0.50 per point and duration 10 + 0.25 per point:
  // S = 25, T = 20.
  struct Case {
    uint8_t type;
    int16_t value;
    int16_t duration;
  };
  // The cases fall into five groups: strength and duration both set, strength with duration 0,
  // both 0, strength plus 100 (25 + 100 = 125) with duration, and both left alone. The starting
  // values 7 and 9 occur in no other group, so an untouched effect can be told apart.
  const Case cases[] = {
      {2, 25, 20},  {5, 25, 20},  {8, 25, 20},   {10, 25, 20}, {20, 25, 20},  {3, 25, 0},   {6, 25, 0},
      {9, 25, 0},   {26, 25, 0},  {56, 25, 0},   {57, 25, 0},  {4, 0, 0},     {7, 0, 0},    {12, 0, 0},
      {13, 0, 0},   {14, 0, 0},   {19, 0, 0},    {55, 0, 0},   {15, 125, 20}, {16, 125, 20}, {17, 125, 20},
      {22, 125, 20}, {33, 125, 20}, {36, 125, 20}, {38, 125, 20}, {1, 7, 9},    {11, 7, 9},   {39, 7, 9},
  };
  for (const Case& c : cases) {
    // The potion from SetUp has the same name, so it must go before this case's potion is added,
    // or brewing might find the wrong one.
    m_game->m_itemDatabase.Clear();
    CEffect* first = NewEffect(c.type);
    first->m_baseValue = 7;
    first->m_duration = 9;
    // Type 3 would become 25 in first place. Keeping its 1 in second place shows that position,
    // not type, protects it.
    CEffect* second = NewEffect(3);
    second->m_baseValue = 1;
    CItemType* potion = AddType("visg_potion", "Healing", {first, second});
    potion->m_category = kItemPotion;
    List().Clear();
    CRecipe* recipe = AddRecipe("visg_r", {{3, 0, nullptr}});
    recipe->m_strengthBase = 5;
    recipe->m_strengthPerSkill = 50;
    recipe->m_durationBase = 10;
    recipe->m_durationPerSkill = 25;
    // The caller owns the brewed instance, hence the unique_ptr.
    std::unique_ptr<CItemInstance> item(List().Brew(recipe, 40));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_type, potion);
    EXPECT_EQ(item->m_value, 0);
    ASSERT_NE(item->m_effects, nullptr);
    // The instance needs its own effect list: sharing the type's list would let one brew change
    // the type and every later brew.
    ASSERT_NE(item->m_effects, potion->m_effects);
    EXPECT_EQ(item->m_effects->GetEffect(0)->m_baseValue, c.value) << int(c.type);
    EXPECT_EQ(item->m_effects->GetEffect(0)->m_duration, c.duration) << int(c.type);
    EXPECT_EQ(item->m_effects->GetEffect(1)->m_baseValue, 1) << int(c.type);
    EXPECT_EQ(potion->m_effects->GetEffect(0)->m_baseValue, 7);  // the type stays as it was
  }

  // A result without effects brews a plain instance; a missing result nothing.
  m_game->m_itemDatabase.Clear();
  // The recipe is still the last one from the loop. Because it finds its result by name at brewing
  // time, it picks up this new type without being changed.
  AddType("visg_potion", "Water", {});
  std::unique_ptr<CItemInstance> water(List().Brew(List().GetRecipe(0), 40));
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->m_effects, nullptr);
  m_game->m_itemDatabase.Clear();
  EXPECT_EQ(List().Brew(List().GetRecipe(0), 40), nullptr);
  EXPECT_EQ(List().Brew(nullptr, 40), nullptr);
}

}  // namespace
