#pragma once

#include <cstdint>

#include "core/PointerList.h"

class CByteStream;
class CGame;
class CPlayerServices;
class CStr;

// Effect types 1 to 58 and the contexts (enchant categories) 0 to 16 of their holders.
constexpr int32_t kEffectTypeCount = 59;
constexpr int32_t kEffectContextCount = 17;
constexpr int32_t kEffectListLength = 50;

// Kinds: when an effect acts.
enum : uint8_t {
  kEffectKindNone = 0,
  kEffectKindStrike = 1,
  kEffectKindSpell = 2,
  kEffectKindConstant = 3,
  kEffectKindOnUse = 4,
};

// One effect of an item, spell, ability, disease or monster type.
class CEffect {
 public:
  CEffect();
  ~CEffect();
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;

  // A new effect of a context: its default kind, type 1 (potions: type 3).
  void InitDefault(int32_t context);
  int32_t GetValueAt(int32_t level) const;
  bool IsHarmful() const;
  bool Matches(uint8_t type, uint8_t parameter, const char* name) const;
  bool Equals(const CEffect& other) const;
  void CopyFrom(const CEffect& other);
  CEffect* Clone() const;
  void SetTargetName(const char* name);
  // The world form; the same calls read and write.
  void Serialize(CByteStream* stream, int32_t version);
  // The saved-game form of one entry.
  void SerializeSaved(CByteStream* stream);
  // The player's text for the effect on a holder of the context (cleared first); empty
  // when the context has no wording for the type or the named target is missing.
  // Charges 0xFFFF describe a wand type rather than an instance.
  void Describe(CGame* game, int32_t context, int32_t currentCharges, CStr* text, bool compact,
                bool veryCompact) const;
  // The enchant storage the effect takes on a holder of the context and its gold price.
  void ComputeEnchantCost(CGame* game, int32_t context, int64_t* storage, int64_t* price) const;

  char* m_targetName;
  int16_t m_baseValue;
  int16_t m_valuePerLevel;
  int16_t m_duration;
  int16_t m_durationPerLevel;
  uint8_t m_area;
  uint8_t m_parameter;
  uint8_t m_kind;
  uint8_t m_type;
};

// A bare list of effects, as abilities, diseases, spells and monster types hold it.
class CEffectPointerList : public TPointerList<CEffect> {
 public:
  explicit CEffectPointerList(uint16_t step = 4) : TPointerList(step) {}
  uint16_t GetEffectCount() const { return GetCount(); }
  CEffect* GetEffect(int32_t index) const { return GetAt(index); }
  void AddEffect(CEffect* effect) { Add(effect); }
  // A negative index counts as 0, one at or past the end appends.
  void InsertEffect(CEffect* effect, int32_t index) { InsertAt(effect, index); }
  void Clear() { DeleteAll(); }
  void FreeTargetNames();
  bool HasPermanentAttribute() const;
  // Some spell effect names a spell of the school (defined with the spell list).
  bool HasSpellOfSchool(CGame* game, int32_t school) const;
  // A 16-bit count and the effects. With update the effects present are read again in
  // place; a stored count above them appends the others as new effects.
  void SerializeEffects(CByteStream* stream, int32_t version, int32_t update);
};

// The effects of an item type or item instance, with the gold value they add.
class CEffectList : public CEffectPointerList {
 public:
  CEffectList() : CEffectPointerList(4), m_value(0) {}

  void CopyFrom(const CEffectList& other);
  CEffectList* Clone() const;
  bool Equals(const CEffectList* other) const;
  // Every constant effect to the player as a worn item's (source kind 1); the count.
  int32_t ApplyConstantEffects(CPlayerServices* player, void* source) const;
  // The world form inside item types.
  void Serialize(CByteStream* stream, int32_t version, int32_t update);
  // The saved-game form; reading appends.
  void WriteSaved(CByteStream* stream);
  void ReadSaved(CByteStream* stream);
  // Appends the texts of the effects, separated for the screen (ingredients show only
  // what the player's alchemy skill reveals).
  void Describe(CGame* game, int32_t context, int32_t currentCharges, CStr* text, bool compact) const;
  // The sums of the effects' storage and price.
  void ComputeEnchantCost(CGame* game, int32_t context, int64_t* storage, int64_t* price) const;
  // The wand price of the first effect for the charges left; 0 without effects.
  int32_t GetChargeValue(CGame* game, int32_t currentCharges) const;

  int32_t m_value;
};

// Names of the effect types and, per context, the types that may be put on a holder
// with the kind each takes there.
class CEffectTypeTable {
 public:
  CEffectTypeTable();
  void Init(CGame* game);
  // "" for a type outside 1 to 58.
  const char* GetName(int32_t type) const;
  // Entry i of a context's list: type 0 ends the list.
  uint8_t GetAllowedType(int32_t context, int32_t index) const;
  uint8_t GetAllowedKind(int32_t context, int32_t index) const;
  // The default kind of a context's holders.
  static uint8_t GetDefaultKind(int32_t context);

  CGame* m_game;
  const char* m_names[kEffectTypeCount];
  uint8_t m_allowedTypes[kEffectContextCount][kEffectListLength];
  uint8_t m_allowedKinds[kEffectContextCount][kEffectListLength];
};

// A stored percent value: s - 100 for s >= -100, s + 100 below.
int32_t DecodePercent(int32_t stored);
