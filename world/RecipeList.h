#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "core/Str.h"

class CByteStream;
class CItemInstance;
class CItemType;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// An alchemy recipe: three required effects and the item type they make.
class CRecipe : public CNamedObject {
 public:
  static constexpr uint8_t kTag = 15;
  static constexpr int32_t kRequirementCount = 3;

  CRecipe();
  ~CRecipe() override;

  // The entry after its tag, in the stream's direction.
  void SerializeEntry(CByteStream* stream, int32_t version);

  // Type 0 is no requirement.
  uint8_t m_types[kRequirementCount];
  uint8_t m_parameters[kRequirementCount];
  char* m_targetNames[kRequirementCount];
  char* m_resultName;
  uint16_t m_strengthBase;
  // Hundredths per skill point.
  uint16_t m_strengthPerSkill;
  uint16_t m_durationBase;
  uint16_t m_durationPerSkill;
  // The skill the alchemy dialog asks for.
  uint8_t m_requiredLevel;
};

// A recipe that chosen ingredients make.
class CRecipeMatch {
 public:
  CRecipeMatch() : m_recipe(nullptr), m_hidden(0), m_ingredients() {}

  CStr m_text;
  const CRecipe* m_recipe;
  // 1 while the player cannot know the result.
  int32_t m_hidden;
  // In the order of the requirements they satisfy; null when fewer.
  const CItemType* m_ingredients[CRecipe::kRequirementCount];
};

typedef TPointerList<CRecipeMatch> CRecipeMatchList;

// The alchemy recipes of every loaded world.
class CRecipeList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 14;
  // An ingredient's second and third effects count as known from these skills.
  static constexpr int32_t kSecondEffectSkill = 30;
  static constexpr int32_t kThirdEffectSkill = 60;

  CRecipe* GetRecipe(int32_t index) const { return static_cast<CRecipe*>(GetAt(index)); }
  // Appends the recipes of the record at the counter; counter + 1. False when the record
  // is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own recipes as one record at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);

  // Appends a match for each recipe that the ingredient types satisfy (each may be null).
  void MatchIngredients(CRecipeMatchList* out, int32_t skill, const CItemType* first, const CItemType* second,
                        const CItemType* third) const;
  // A new potion of the recipe's result type at the skill's strength; null when the
  // type is missing. The caller owns it.
  CItemInstance* Brew(const CRecipe* recipe, int32_t skill) const;
};
