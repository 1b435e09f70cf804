#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

class CEffect;
class CNpc;

// Where an entry's data comes from: nothing, a list keyed by the parameter byte or a
// list keyed by the target name.
enum class CEnchantData : uint8_t { None, Skills, Attributes, Diseases, MonsterSets, CreatureClasses };

// What an effect type allows an enchantment entry to hold.
struct CEnchantTypeRule {
  CEnchantData data;
  bool valueShown;
  int32_t maximum;
  bool offset;  // the first value is stored plus 100
};
const CEnchantTypeRule& GetEnchantTypeRule(int32_t type);

// Edits one constant or strike effect of a weapon, an armour or an accessory: kind,
// type, data and value. It reports 25 and 26 to its parent, which reads the working copy.
class CEnchantEffectDialog : public CScreen {
 public:
  enum : int32_t {
    kOk = 25,
    kCancel = 26,
    kTypeList = 257,
    kValueLabel = 258,
    kTypeUp = 259,
    kTypeDown = 260,
    kPlusOne = 261,
    kMinusOne = 262,
    kPlusTen = 264,
    kMinusTen = 265,
    kConstant = 267,
    kStrike = 268,
    kDataList = 270,
    kDataUp = 271,
    kDataDown = 272,
  };

  CEnchantEffectDialog();
  ~CEnchantEffectDialog() override;

  // Works on a copy of the entry; the copy of the previous opening is freed.
  void Open(const CEffect& entry, int32_t available, const CNpc* enchanter, int32_t context);
  int32_t OnCommand(int32_t id) override;
  const CEffect* GetEffect() const { return m_effect; }
  // The first value without the offset.
  int32_t GetValue() const;
  int32_t GetNeededStorage() const;

  CEffect* m_effect;
  int32_t m_available;
  const CNpc* m_enchanter;
  int32_t m_context;
  CFrameControl m_frame;
  CFrameControl m_valueFrame;
  CTextLabel m_title;
  CTextLabel m_kindCaption;
  CMenuLine m_constant;
  CMenuLine m_strike;
  CTextLabel m_typeCaption;
  CTextList m_types;
  CPushButton m_typeUp;
  CPushButton m_typeDown;
  CTextLabel m_dataCaption;
  CTextList m_data;
  CPushButton m_dataUp;
  CPushButton m_dataDown;
  CTextLabel m_valueCaption;
  CTextLabel m_value;
  CPushButton m_plusOne;
  CPushButton m_minusOne;
  CPushButton m_plusTen;
  CPushButton m_minusTen;
  CTextLabel m_neededCaption;
  CTextLabel m_needed;
  CTextLabel m_availableCaption;
  CTextLabel m_availableValue;
  CPushButton m_ok;
  CPushButton m_cancel;
  CEnchantTypeRule m_rule;
  int32_t m_minimum;

 private:
  void ApplyKind(uint8_t kind);
  void ApplyTypeRules();
  void FillData();
  void TakeData();
  void StoreValue(int32_t value);
  void ShowValue();
  void ShowNeeded();
};

// Edits the single spell of a wand or a scroll: the spell, its charges (wands) and the
// skill it is cast at. It reports 26 for Cancel and for an Ok without a spell, else 25.
class CEnchantSpellDialog : public CScreen {
 public:
  enum : int32_t {
    kOk = 25,
    kCancel = 26,
    kSpellList = 215,
    kSpellUp = 241,
    kSpellDown = 242,
    kChargesPlus = 243,
    kChargesMinus = 244,
    kSkillPlusOne = 245,
    kSkillMinusOne = 246,
    kSkillPlusTen = 253,
    kSkillMinusTen = 254,
  };

  CEnchantSpellDialog();
  ~CEnchantSpellDialog() override;

  void Open(const CEffect& entry, int32_t available, const CNpc* enchanter, bool scroll);
  int32_t OnCommand(int32_t id) override;
  const CEffect* GetEffect() const { return m_effect; }
  int32_t GetNeededStorage() const;

  CEffect* m_effect;
  int32_t m_available;
  const CNpc* m_enchanter;
  bool m_scroll;
  CFrameControl m_frame;
  CTextLabel m_title;
  CTextLabel m_spellCaption;
  CTextList m_spells;
  CPushButton m_spellUp;
  CPushButton m_spellDown;
  CTextLabel m_chargesCaption;
  CFrameControl m_chargesFrame;
  CTextLabel m_charges;
  CPushButton m_chargesPlus;
  CPushButton m_chargesMinus;
  CTextLabel m_skillCaption;
  CFrameControl m_skillFrame;
  CTextLabel m_skill;
  CPushButton m_skillPlusOne;
  CPushButton m_skillMinusOne;
  CPushButton m_skillPlusTen;
  CPushButton m_skillMinusTen;
  CTextLabel m_neededCaption;
  CTextLabel m_needed;
  CTextLabel m_availableCaption;
  CTextLabel m_availableValue;
  CPushButton m_ok;
  CPushButton m_cancel;

 private:
  void TakeSpell();
  void ShowNumbers();
};
