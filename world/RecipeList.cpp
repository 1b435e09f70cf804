/*
 * Matches up to three ingredients against the alchemy recipes, brews the potion of a chosen
 * recipe, and moves recipes to and from one list record. Reading and writing both go through
 * SerializeEntry, so the two directions share one field order. MatchIngredients turns item types
 * into CRecipeMatch objects that point at a recipe, and Brew takes such a recipe to build the
 * item. Both find the result type by name through m_game at the time of the call, so a recipe
 * whose result type is not found gives no match and no potion.
 */
#include "world/RecipeList.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/RowRecord.h"
#include "world/World.h"

namespace {

// The least bytes a recipe takes: tag, name, three requirements, result, four words,
// the last byte.
constexpr int32_t kMinRecipeBytes = 20;
// Bounds the used table in MatchIngredients; effects past the third take no part in matching.
constexpr int32_t kEffectsPerIngredient = 3;

// How brewing sets the first effect of the potion from strength S and duration T.
enum class Strength : uint8_t { ValueAndDuration, ValueOnly, Clear, Percent };
struct StrengthRule {
  Strength rule;
  // Eight slots hold at most seven types, because the search stops only at a 0. The Clear and
  // Percent rows are already full, so an eighth type there needs a larger array.
  uint8_t types[8];  // ends with 0
};
const StrengthRule kStrengthRules[] = {
    {Strength::ValueAndDuration, {2, 5, 8, 10, 20}},
    {Strength::ValueOnly, {3, 6, 9, 26, 56, 57}},
    {Strength::Clear, {4, 7, 12, 13, 14, 19, 55}},
    {Strength::Percent, {15, 16, 17, 22, 33, 36, 38}},
};

// Null means the type is in no row, and Brew then leaves the effect as it was cloned.
const StrengthRule* FindStrengthRule(uint8_t type) {
  for (const StrengthRule& rule : kStrengthRules) {
    for (const uint8_t* t = rule.types; *t; ++t) {
      if (*t == type) return &rule;
    }
  }
  return nullptr;
}

bool HasEffects(const CItemType* type) { return type && type->m_effects && type->m_effects->GetCount() > 0; }

}  // namespace

CRecipe::CRecipe()
    : m_types(),
      m_parameters(),
      m_targetNames(),
      m_resultName(nullptr),
      m_strengthBase(0),
      m_strengthPerSkill(0),
      m_durationBase(0),
      m_durationPerSkill(0),
      m_requiredLevel(0) {}

// The recipe owns its four texts, so each must be a heap text of its own.
CRecipe::~CRecipe() {
  for (char* name : m_targetNames) FreeText(name);
  FreeText(m_resultName);
}

// The order of these calls is the record layout for both directions; moving one makes stored
// recipes unreadable.
void CRecipe::SerializeEntry(CByteStream* stream, int32_t /*version*/) {
  stream->Object(this);
  for (int32_t i = 0; i < kRequirementCount; ++i) {
    stream->U8(&m_types[i]);
    stream->U8(&m_parameters[i]);
    stream->CharStr(&m_targetNames[i]);
  }
  stream->CharStr(&m_resultName);
  stream->U16(&m_strengthBase);
  stream->U16(&m_strengthPerSkill);
  stream->U16(&m_durationBase);
  stream->U16(&m_durationPerSkill);
  stream->U8(&m_requiredLevel);
}

bool CRecipeList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  // The row routine returns true throughout; a row that breaks off is refused by ReadRows through
  // the stream's error flag.
  return ReadRowRecord<CRecipe>(this, database, counter, stream, kListTag, kMinRecipeBytes,
                                [version](CRecipe* recipe, CByteStream* s) {
                                  s->Tag(CRecipe::kTag);
                                  recipe->SerializeEntry(s, version);
                                  return true;
                                });
}

bool CRecipeList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                        int32_t /*version*/) {
  return WriteRowRecord<CRecipe>(*this, world, writer, counter, stream, kListTag, [](CRecipe* recipe, CByteStream* s) {
    s->Tag(CRecipe::kTag);
    recipe->SerializeEntry(s, CWorld::kVersion);
  });
}

void CRecipeList::MatchIngredients(CRecipeMatchList* out, int32_t skill, const CItemType* first,
                                   const CItemType* second, const CItemType* third) const {
  if (!out || !m_game) return;
  const CItemType* ingredients[CRecipe::kRequirementCount];
  int32_t count = 0;
  // Null and effectless types are dropped and the rest packed to the front. The same type given
  // twice takes two places, each with its own used flags.
  for (const CItemType* type : {first, second, third}) {
    if (HasEffects(type)) ingredients[count++] = type;
  }

  for (int32_t r = 0; r < GetCount(); ++r) {
    const CRecipe* recipe = GetRecipe(r);
    // Starts anew for each recipe. One effect can meet only one requirement, but an ingredient can
    // meet several with different effects.
    bool used[CRecipe::kRequirementCount][kEffectsPerIngredient] = {};
    const CItemType* matched[CRecipe::kRequirementCount] = {};
    int32_t matches = 0;
    int32_t requirements = 0;
    bool hidden = false;
    bool failed = false;
    for (int32_t q = 0; q < CRecipe::kRequirementCount && !failed; ++q) {
      if (recipe->m_types[q] == 0) continue;
      ++requirements;
      bool found = false;
      hidden = false;
      // Takes the first free effect that matches, in ingredient order, and does not revisit the
      // choice for later requirements.
      for (int32_t i = 0; i < count && !found; ++i) {
        const CEffectList* effects = ingredients[i]->m_effects;
        for (int32_t e = 0; e < kEffectsPerIngredient && e < effects->GetCount(); ++e) {
          if (used[i][e] ||
              !effects->GetEffect(e)->Matches(recipe->m_types[q], recipe->m_parameters[q], recipe->m_targetNames[q])) {
            continue;
          }
          matched[matches++] = ingredients[i];
          used[i][e] = true;
          found = true;
          hidden = (e == 1 && skill < kSecondEffectSkill) || (e == 2 && skill < kThirdEffectSkill);
          break;
        }
      }
      failed = !found;
    }
    // A recipe that asks for nothing is not one that any ingredients make.
    if (failed || requirements == 0) continue;
    const CItemType* result = m_game->m_itemDatabase.FindItemType(recipe->m_resultName);
    if (!result) continue;
    CRecipeMatch* match = new CRecipeMatch;
    match->m_text.Assign(hidden ? "? Unknown" : result->m_displayName);
    match->m_recipe = recipe;
    match->m_hidden = hidden ? 1 : 0;
    // Matches are packed without gaps for requirements of type 0: types {0, 5, 8} fill places 0
    // and 1 and leave place 2 null.
    for (int32_t i = 0; i < matches; ++i) match->m_ingredients[i] = matched[i];
    out->Add(match);
  }
}

// Checks neither m_requiredLevel nor ingredients; both are left to the caller.
CItemInstance* CRecipeList::Brew(const CRecipe* recipe, int32_t skill) const {
  if (!recipe || !m_game) return nullptr;
  const CItemType* type = m_game->m_itemDatabase.FindItemType(recipe->m_resultName);
  if (!type) return nullptr;
  CItemInstance* item = type->CreateItem(0);
  if (!HasEffects(type)) return item;
  // The item gets its own copy because the writes below would otherwise change the type's effects,
  // from which later brews start. Only effect 0 is adjusted; the others keep the type's values.
  item->m_effects = type->m_effects->Clone();
  CEffect* effect = item->m_effects->GetEffect(0);
  const StrengthRule* rule = FindStrengthRule(effect->m_type);
  if (!rule) return item;
  // Multiplying before dividing keeps the hundredths: skill 45, 30 per skill and base 10 give 1350
  // / 100 = 13, plus 10 = 23. Dividing first would give 0 for the skill part.
  int32_t strength = skill * recipe->m_strengthPerSkill / 100 + recipe->m_strengthBase;
  int32_t duration = skill * recipe->m_durationPerSkill / 100 + recipe->m_durationBase;
  switch (rule->rule) {
    case Strength::ValueAndDuration:
      effect->m_baseValue = static_cast<int16_t>(strength);
      effect->m_duration = static_cast<int16_t>(duration);
      break;
    case Strength::ValueOnly:
      effect->m_baseValue = static_cast<int16_t>(strength);
      // Overwrites the duration that came with the clone.
      effect->m_duration = 0;
      break;
    case Strength::Clear:
      effect->m_baseValue = 0;
      effect->m_duration = 0;
      break;
    case Strength::Percent:
      // The strength goes on top of 100, so 23 is stored as 123.
      effect->m_baseValue = static_cast<int16_t>(strength + 100);
      effect->m_duration = static_cast<int16_t>(duration);
      break;
  }
  return item;
}
