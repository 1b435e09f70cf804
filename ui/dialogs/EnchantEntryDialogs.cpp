/*
 * Edits one enchantment at a time: CEnchantEffectDialog an effect with its kind, type, target and
 * value, CEnchantSpellDialog a cast spell with its charges and skill. Each dialog clones the entry
 * in Open, writes changes straight into the clone and reports 25 or 26 to its parent, which reads
 * the clone on Ok. In the effect dialog a choice runs downhill: the kind fills the types, the type
 * picks a rule, and the rule decides the data list and the value's range. The needed storage is
 * worked out again from the clone after a change.
 */
#include "ui/dialogs/EnchantEntryDialogs.h"

#include "core/Str.h"
#include "game/Game.h"
#include "world/Effect.h"

namespace {

constexpr int32_t kEffectLayout = 24;
constexpr int32_t kSpellLayout = 23;
constexpr uint16_t kFrameItem = 19;
constexpr uint16_t kTitleItem = 16;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kCaptionColour = 0xC8C8C8;
constexpr uint32_t kShadow = 0x161616;
// Added to the stored value of types whose rule has the offset flag, so 30 is kept as 130. No
// rule's maximum is above 100, so a value this dialog stores above 100 can only be an offset one.
constexpr int32_t kValueOffset = 100;
constexpr int32_t kSkillLimit = 100;
constexpr int32_t kChargesLimit = 100;
constexpr uint8_t kCastSpellType = 31;
constexpr int32_t kWandContext = 10;
constexpr int32_t kScrollContext = 11;

// Effect types 1 to 58 by the rules their entries follow; types not listed take the
// last row.
struct TypeRuleRow {
  // Rows with fewer than six types are filled up with zeros, which GetEnchantTypeRule skips.
  uint8_t types[6];
  CEnchantTypeRule rule;
};
// No type is listed twice, so the order of the rows doesn't matter. Type 1, for instance, offers
// skills with values up to 50.
constexpr TypeRuleRow kTypeRules[] = {
    {{1}, {CEnchantData::Skills, true, 50, false}},
    {{2}, {CEnchantData::Attributes, true, 20, false}},
    {{5, 8, 10, 20, 58}, {CEnchantData::None, true, 100, false}},
    {{11}, {CEnchantData::None, true, 10, false}},
    {{15, 16, 22, 33, 36, 38}, {CEnchantData::None, true, 100, true}},
    {{17}, {CEnchantData::Diseases, true, 100, true}},
    {{23}, {CEnchantData::MonsterSets, true, 50, false}},
    {{24}, {CEnchantData::CreatureClasses, true, 50, false}},
    {{25}, {CEnchantData::None, true, 50, false}},
    {{26, 27, 28, 29, 30}, {CEnchantData::None, false, 1, false}},
    {{32}, {CEnchantData::Diseases, false, 1, false}},
};
constexpr CEnchantTypeRule kOtherTypes = {CEnchantData::None, false, 100, false};

const char* const kCreatureClasses[] = {"Humanoids", "Creatures", "Undeads"};

// Diseases and monster sets are stored in the effect by name, in m_targetName; the other data
// lists use a number in m_parameter.
bool IsKeyedByName(CEnchantData data) {
  return data == CEnchantData::Diseases || data == CEnchantData::MonsterSets;
}

int32_t Clamp(int32_t value, int32_t minimum, int32_t maximum) {
  return value < minimum ? minimum : value > maximum ? maximum : value;
}

void SetCaption(CTextLabel* label, const char* text, uint32_t colour) {
  label->SetTextAndStyle(text, 0, 1, colour, kShadow);
}

// The storage numbers are drawn in the number font.
void SetStorageText(CTextLabel* label, const char* format, int32_t value) {
  CStr text;
  text.Format(format, value);
  EncodeDigitGlyphs(text.GetBuffer());
  label->SetText(text.GetText());
}

void SetNumberText(CTextLabel* label, int32_t value) {
  CStr text;
  text.Format("%u", static_cast<uint32_t>(value));
  label->SetText(text.GetText());
}

int32_t StorageOf(CGame* game, const CEffect* effect, int32_t context) {
  // Without a game or an effect the need counts as 0. The price is computed along with the storage
  // but dropped, as the entry dialogs don't show one.
  if (!game || !effect) return 0;
  int64_t storage = 0, price = 0;
  effect->ComputeEnchantCost(game, context, &storage, &price);
  return static_cast<int32_t>(storage);
}

void PlaceList(CScreen* screen, CGame* game, CTextList* list, uint16_t item, CPushButton* up, CPushButton* down,
               uint16_t upItem) {
  screen->PlaceControl(list, item);
  list->SetStyle(1, kCaptionColour, 0, nullptr);
  list->SetShadow(kShadow);
  screen->PlaceControl(up, upItem);
  up->SetPictures(game->GetInterfaceSet(CInterfaceRole::PlusSet), upItem, 0);
  // The down button's layout item and command are one above the up button's, so the layouts and
  // the command enums must keep each pair adjacent.
  screen->PlaceControl(down, static_cast<uint16_t>(upItem + 1));
  down->SetPictures(game->GetInterfaceSet(CInterfaceRole::MinusSet), upItem + 1, 0);
}

void EnablePaging(const CTextList& list, CPushButton* up, CPushButton* down) {
  // Up works once the top line has moved, down while lines remain below: with 8 items and 5 rows,
  // top 0 enables only down (0 + 5 < 8) and top 3 only up.
  up->SetEnabled(list.m_top > 0);
  down->SetEnabled(list.m_top + list.m_rows < list.GetItemCount());
}

// Moves the top line by a page and highlights the new top line.
void PageList(CTextList* list, bool up, CPushButton* upButton, CPushButton* downButton) {
  if (up) {
    list->PageUp();
  } else {
    list->PageDown();
  }
  if (list->GetItemCount() > 0) list->Select(list->m_top);
  EnablePaging(*list, upButton, downButton);
}

void PlaceOkCancel(CScreen* screen, CGame* game, CPushButton* ok, CPushButton* cancel) {
  screen->PlaceControl(ok, 25);
  ok->SetPictures(game->GetInterfaceSet(CInterfaceRole::OkSet), 25, 0);
  screen->PlaceControl(cancel, 26);
  cancel->SetPictures(game->GetInterfaceSet(CInterfaceRole::CancelSet), 26, 0);
}

void PlaceFrameAndTitle(CScreen* screen, CGame* game, CFrameControl* frame, CTextLabel* title) {
  screen->SetBackgroundPicture(game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  screen->PlaceControl(frame, kFrameItem);
  frame->SetFrame(game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  screen->PlaceControl(title, kTitleItem);
  SetCaption(title, "Enchant entry", kTitleColour);
}

// Four step buttons (plus, minus, fast plus, fast minus) on their own layout items.
void PlaceStepButtons(CScreen* screen, CGame* game, CPushButton* const buttons[4], const int32_t commands[4]) {
  // Roles, buttons and commands are matched by index, so all three arrays must keep one order.
  // Each command number is also the button's layout item.
  const CInterfaceRole roles[4] = {CInterfaceRole::PlusSet, CInterfaceRole::MinusSet, CInterfaceRole::MaximumSet,
                                   CInterfaceRole::MinimumSet};
  for (int32_t i = 0; i < 4; ++i) {
    screen->PlaceControl(buttons[i], static_cast<uint16_t>(commands[i]));
    buttons[i]->SetPictures(game->GetInterfaceSet(roles[i]), commands[i], 0);
  }
}

// The needed and available storage captions and numbers, then Ok and Cancel.
void PlaceStorageAndButtons(CScreen* screen, CGame* game, CTextLabel* const labels[4], CPushButton* ok,
                            CPushButton* cancel) {
  const char* const captions[4] = {"Needed enchant storage:", "", "Available enchant storage:", ""};
  for (int32_t i = 0; i < 4; ++i) {
    screen->PlaceControl(labels[i], static_cast<uint16_t>(247 + i));
    SetCaption(labels[i], captions[i], kCaptionColour);
  }
  PlaceOkCancel(screen, game, ok, cancel);
}

}  // namespace

// Scans the table for the type and returns a reference to a constant, so the result stays valid.
// Type 16 finds the row that starts with 15, while type 4 is in no row and gets kOtherTypes.
const CEnchantTypeRule& GetEnchantTypeRule(int32_t type) {
  for (const TypeRuleRow& row : kTypeRules) {
    for (uint8_t t : row.types) {
      // Without the test for 0, a type of 0 would match the padding of the first row and be given
      // the skills rule.
      if (t != 0 && t == type) return row.rule;
    }
  }
  return kOtherTypes;
}

// ---------------------------------------------------------------------------------------

CEnchantEffectDialog::CEnchantEffectDialog()
    : m_effect(nullptr), m_available(0), m_enchanter(nullptr), m_context(0), m_rule(kOtherTypes), m_minimum(1) {}

CEnchantEffectDialog::~CEnchantEffectDialog() { delete m_effect; }

void CEnchantEffectDialog::Open(const CEffect& entry, int32_t available, const CNpc* enchanter, int32_t context) {
  ClearControls();
  delete m_effect;
  m_effect = entry.Clone();
  m_available = available;
  m_enchanter = enchanter;
  m_context = context;
  if (!m_game) return;
  SetLayout(kEffectLayout);
  CentreOnDisplay();
  PlaceFrameAndTitle(this, m_game, &m_frame, &m_title);

  // Only contexts 3 and 14 let the player switch between constant and strike; in the others the
  // entry keeps the kind it came with.
  const bool hasKinds = context == 3 || context == 14;
  if (hasKinds) {
    PlaceControl(&m_kindCaption, 266);
    SetCaption(&m_kindCaption, "Type:", kCaptionColour);
    PlaceControl(&m_constant, kConstant);
    m_constant.Setup("Constant", kConstant, 1, kCaptionColour, kTitleColour, kShadow, 0);
    PlaceControl(&m_strike, kStrike);
    m_strike.Setup("Strike", kStrike, 1, kCaptionColour, kTitleColour, kShadow, 0);
  }
  PlaceControl(&m_typeCaption, 255);
  SetCaption(&m_typeCaption, "Enchant types:", kCaptionColour);
  PlaceList(this, m_game, &m_types, kTypeList, &m_typeUp, &m_typeDown, kTypeUp);
  PlaceControl(&m_dataCaption, 269);
  SetCaption(&m_dataCaption, "Enchant data:", kCaptionColour);
  PlaceList(this, m_game, &m_data, kDataList, &m_dataUp, &m_dataDown, kDataUp);
  PlaceControl(&m_valueCaption, 256);
  SetCaption(&m_valueCaption, "Value:", kCaptionColour);
  PlaceControl(&m_valueFrame, 263);
  m_valueFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), true, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_value, kValueLabel);
  SetCaption(&m_value, "", kCaptionColour);
  CPushButton* const valueButtons[4] = {&m_plusOne, &m_minusOne, &m_plusTen, &m_minusTen};
  const int32_t valueCommands[4] = {kPlusOne, kMinusOne, kPlusTen, kMinusTen};
  PlaceStepButtons(this, m_game, valueButtons, valueCommands);
  CTextLabel* const storageLabels[4] = {&m_neededCaption, &m_needed, &m_availableCaption, &m_availableValue};
  PlaceStorageAndButtons(this, m_game, storageLabels, &m_ok, &m_cancel);

  // This has to follow the placing of the controls, as it fills the lists and sets what is visible
  // and enabled. It also adjusts the clone, so the needed storage is computed after it.
  ApplyKind(m_effect->m_kind);
  SetStorageText(&m_availableValue, "%d", m_available);
  ShowNeeded();
  Invalidate();
  ResetInput();
}

// Rebuilds everything below the kind: the allowed types, then through ApplyTypeRules the data list
// and the value. The current type survives if the new kind allows it; otherwise the first allowed
// type replaces it, and with no allowed types the old one stays.
void CEnchantEffectDialog::ApplyKind(uint8_t kind) {
  m_effect->m_kind = kind;
  m_constant.m_mark[0] = kind == kEffectKindConstant ? static_cast<char>(CMenuLine::kMarkCode) : 0;
  m_strike.m_mark[0] = kind == kEffectKindStrike ? static_cast<char>(CMenuLine::kMarkCode) : 0;
  m_types.Clear();
  const CEffectTypeTable& table = m_game->m_effectTypeTable;
  for (int32_t i = 0; i < kEffectListLength; ++i) {
    const uint8_t type = table.GetAllowedType(m_context, i);
    // A zero ends the context's allowed types before kEffectListLength is reached.
    if (type == 0) break;
    if (table.GetAllowedKind(m_context, i) == kind) m_types.AddValueItem(type, table.GetName(type));
  }
  m_types.Relayout(false);
  m_types.SelectByValue(m_effect->m_type);
  if (m_types.m_selected < 0 && m_types.GetItemCount() > 0) m_types.Select(0);
  if (m_types.m_selected >= 0) m_effect->m_type = static_cast<uint8_t>(m_types.GetSelectedValue());
  m_types.ShowSelection();
  EnablePaging(m_types, &m_typeUp, &m_typeDown);
  ApplyTypeRules();
}

// Brings the clone in line with its type's rule. m_rule must be set first, because FillData,
// StoreValue and ShowValue all read it.
void CEnchantEffectDialog::ApplyTypeRules() {
  m_rule = GetEnchantTypeRule(m_effect->m_type);
  FillData();
  // Normalise the stored value for the rules: an offset value comes back without it.
  int32_t value = m_effect->m_baseValue;
  // A stored 130 is read as 30 whatever the old type was, then limited and stored again under the
  // new rule: 30 for a plain type, 130 for an offset one. Exactly 100 is not above the offset and
  // stays 100 until the limit is applied. A type whose value is hidden is fixed at 1.
  if (value > kValueOffset) value -= kValueOffset;
  value = Clamp(value, m_minimum, m_rule.maximum);
  if (!m_rule.valueShown) value = 1;
  StoreValue(value);
  m_valueCaption.SetVisible(m_rule.valueShown);
  m_valueFrame.SetVisible(m_rule.valueShown);
  m_value.SetVisible(m_rule.valueShown);
  for (CPushButton* b : {&m_plusOne, &m_minusOne, &m_plusTen, &m_minusTen}) b->SetVisible(m_rule.valueShown);
  ShowValue();
}

// Fills the data list the rule asks for, tries to reselect what the clone already holds and falls
// back to the first line. TakeData at the end writes the selection back, so a target that isn't in
// the new list can't stay in the clone.
void CEnchantEffectDialog::FillData() {
  m_data.Clear();
  const bool shown = m_rule.data != CEnchantData::None;
  for (CControl* c : {static_cast<CControl*>(&m_dataCaption), static_cast<CControl*>(&m_data),
                      static_cast<CControl*>(&m_dataUp), static_cast<CControl*>(&m_dataDown)}) {
    c->SetVisible(shown);
  }
  switch (m_rule.data) {
    case CEnchantData::None:
      m_effect->SetTargetName(nullptr);
      m_effect->m_parameter = 0;
      return;
    case CEnchantData::Skills:
      for (int32_t i = 1; i <= CSkillTable::kSkillCount; ++i) {
        m_data.AddValueItem(i, m_game->m_skillTable.GetName(i));
      }
      break;
    case CEnchantData::Attributes:
      for (int32_t i = 1; i <= CAttributeTable::kAttributeCount; ++i) {
        m_data.AddValueItem(i, m_game->m_attributeTable.GetName(i));
      }
      break;
    case CEnchantData::CreatureClasses:
      // The stored class numbers are 1 to 3, one above the array index; 0 is what TakeData stores
      // when nothing is selected.
      for (int32_t i = 0; i < 3; ++i) m_data.AddValueItem(i + 1, kCreatureClasses[i]);
      break;
    case CEnchantData::Diseases:
      for (int32_t i = 0; i < m_game->m_diseaseList.GetCount(); ++i) {
        const CDisease* disease = m_game->m_diseaseList.GetDisease(i);
        // The disease's second byte marks it as selectable for enchantments.
        if (!disease || !disease->m_secondValue) continue;
        m_data.AddItem(disease->GetName(), disease->m_displayName ? disease->m_displayName : "", 0);
      }
      break;
    case CEnchantData::MonsterSets: {
      const CMonsterCatalogue& monsters = m_game->m_monsterCatalogue;
      for (int32_t i = 0; i < monsters.GetGraphicsCount(); ++i) {
        const CMonsterGraphics* set = monsters.GetGraphicsAt(i);
        // Sets with the base kind kMonsterCityNpc are not offered. A set without a title is listed
        // under its name, while the key is the name in both cases.
        if (!set || set->m_baseKind == kMonsterCityNpc) continue;
        m_data.AddItem(set->GetName(), set->m_title ? set->m_title : set->GetName(), 0);
      }
      break;
    }
  }
  m_data.Relayout(false);
  if (IsKeyedByName(m_rule.data)) {
    m_data.SelectByKey(m_effect->m_targetName ? m_effect->m_targetName : "");
  } else {
    m_data.SelectByValue(m_effect->m_parameter);
  }
  if (m_data.m_selected < 0 && m_data.GetItemCount() > 0) m_data.Select(0);
  m_data.ShowSelection();
  EnablePaging(m_data, &m_dataUp, &m_dataDown);
  TakeData();
}

// Copies the selected line into the clone and keeps at most one of m_targetName and m_parameter
// set, clearing the other. With nothing selected both are cleared.
void CEnchantEffectDialog::TakeData() {
  if (m_data.m_selected < 0) {
    m_effect->SetTargetName(nullptr);
    m_effect->m_parameter = 0;
    return;
  }
  if (IsKeyedByName(m_rule.data)) {
    m_effect->SetTargetName(m_data.GetSelectedKey());
    m_effect->m_parameter = 0;
  } else {
    m_effect->m_parameter = static_cast<uint8_t>(m_data.GetSelectedValue());
    m_effect->SetTargetName(nullptr);
  }
}

// Undoes what StoreValue does, so the rest of the dialog works with values from 1 up to the rule's
// maximum: 130 under an offset rule reads as 30.
int32_t CEnchantEffectDialog::GetValue() const {
  if (!m_effect) return 0;
  return m_rule.offset ? m_effect->m_baseValue - kValueOffset : m_effect->m_baseValue;
}

void CEnchantEffectDialog::StoreValue(int32_t value) {
  m_effect->m_baseValue = static_cast<int16_t>(m_rule.offset ? value + kValueOffset : value);
}

void CEnchantEffectDialog::ShowValue() {
  const int32_t value = GetValue();
  SetNumberText(&m_value, value);
  // The ten-step buttons stay enabled while a single step is possible, since OnCommand clamps the
  // result: 95 plus ten with a maximum of 100 gives 100.
  m_plusOne.SetEnabled(value < m_rule.maximum);
  m_plusTen.SetEnabled(value < m_rule.maximum);
  m_minusOne.SetEnabled(value > m_minimum);
  m_minusTen.SetEnabled(value > m_minimum);
}

int32_t CEnchantEffectDialog::GetNeededStorage() const { return StorageOf(m_game, m_effect, m_context); }

void CEnchantEffectDialog::ShowNeeded() { SetStorageText(&m_needed, "%d", GetNeededStorage()); }

// Changes that affect the cost break out of the switch to refresh the needed storage and repaint;
// paging only repaints and returns. Ok leaves the storage unchecked, because
// CEnchantDialog::Confirm tests it for the whole list.
int32_t CEnchantEffectDialog::OnCommand(int32_t id) {
  if (!m_effect || !m_game) return 0;
  const int32_t command = static_cast<uint16_t>(id);
  switch (command) {
    case kOk:
    case kCancel:
      if (m_parent) m_parent->OnCommand(command);
      return 0;
    case kConstant:
    case kStrike: {
      const uint8_t kind = command == kConstant ? kEffectKindConstant : kEffectKindStrike;
      if (kind == m_effect->m_kind) return 0;
      ApplyKind(kind);
      break;
    }
    case kTypeList:
      if (m_types.m_selected < 0 || m_types.GetSelectedValue() == m_effect->m_type) return 0;
      m_effect->m_type = static_cast<uint8_t>(m_types.GetSelectedValue());
      ApplyTypeRules();
      break;
    case kDataList: {
      if (m_data.m_selected < 0) return 0;
      const bool same = IsKeyedByName(m_rule.data)
                            ? CStr(m_data.GetSelectedKey()).Equals(m_effect->m_targetName ? m_effect->m_targetName : "")
                            : m_data.GetSelectedValue() == m_effect->m_parameter;
      if (same) return 0;
      TakeData();
      break;
    }
    case kTypeUp:
    case kTypeDown:
      PageList(&m_types, command == kTypeUp, &m_typeUp, &m_typeDown);
      Invalidate();
      return 0;
    case kDataUp:
    case kDataDown:
      PageList(&m_data, command == kDataUp, &m_dataUp, &m_dataDown);
      Invalidate();
      return 0;
    case kPlusOne:
    case kMinusOne:
    case kPlusTen:
    case kMinusTen: {
      const int32_t step = command == kPlusOne ? 1 : command == kMinusOne ? -1 : command == kPlusTen ? 10 : -10;
      StoreValue(Clamp(GetValue() + step, m_minimum, m_rule.maximum));
      ShowValue();
      break;
    }
    default:
      return 0;
  }
  ShowNeeded();
  Invalidate();
  return 0;
}

// ---------------------------------------------------------------------------------------

CEnchantSpellDialog::CEnchantSpellDialog() : m_effect(nullptr), m_available(0), m_enchanter(nullptr), m_scroll(false) {}

CEnchantSpellDialog::~CEnchantSpellDialog() { delete m_effect; }

void CEnchantSpellDialog::Open(const CEffect& entry, int32_t available, const CNpc* enchanter, bool scroll) {
  ClearControls();
  delete m_effect;
  m_effect = entry.Clone();
  m_available = available;
  m_enchanter = enchanter;
  m_scroll = scroll;
  // For a cast spell the clone's m_baseValue holds the charges and m_valuePerLevel the skill. Both
  // are raised to at least 1 here, and kind and type are fixed, whatever the entry came with.
  m_effect->m_kind = kEffectKindSpell;
  m_effect->m_type = kCastSpellType;
  if (m_effect->m_baseValue < 1) m_effect->m_baseValue = 1;
  if (m_effect->m_valuePerLevel < 1) m_effect->m_valuePerLevel = 1;
  if (!m_game) return;
  SetLayout(kSpellLayout);
  CentreOnDisplay();
  PlaceFrameAndTitle(this, m_game, &m_frame, &m_title);

  PlaceControl(&m_spellCaption, 236);
  SetCaption(&m_spellCaption, "Spells:", kCaptionColour);
  PlaceList(this, m_game, &m_spells, kSpellList, &m_spellUp, &m_spellDown, kSpellUp);
  // A scroll has no charges to set, so these controls are not placed for it; ShowNumbers and
  // OnCommand test m_scroll for the same reason.
  if (!scroll) {
    PlaceControl(&m_chargesCaption, 237);
    SetCaption(&m_chargesCaption, "Charges:", kCaptionColour);
    PlaceControl(&m_chargesFrame, 251);
    m_chargesFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), true, 0, CFrameControl::kAllEdges);
    PlaceControl(&m_charges, 239);
    SetCaption(&m_charges, "", kCaptionColour);
    PlaceControl(&m_chargesPlus, kChargesPlus);
    m_chargesPlus.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::PlusSet), kChargesPlus, 0);
    PlaceControl(&m_chargesMinus, kChargesMinus);
    m_chargesMinus.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::MinusSet), kChargesMinus, 0);
  }
  PlaceControl(&m_skillCaption, 238);
  SetCaption(&m_skillCaption, "Skill:", kCaptionColour);
  PlaceControl(&m_skillFrame, 252);
  m_skillFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), true, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_skill, 240);
  SetCaption(&m_skill, "", kCaptionColour);
  CPushButton* const skillButtons[4] = {&m_skillPlusOne, &m_skillMinusOne, &m_skillPlusTen, &m_skillMinusTen};
  const int32_t skillCommands[4] = {kSkillPlusOne, kSkillMinusOne, kSkillPlusTen, kSkillMinusTen};
  PlaceStepButtons(this, m_game, skillButtons, skillCommands);
  CTextLabel* const storageLabels[4] = {&m_neededCaption, &m_needed, &m_availableCaption, &m_availableValue};
  PlaceStorageAndButtons(this, m_game, storageLabels, &m_ok, &m_cancel);

  m_spells.Clear();
  const CPlayer& player = m_game->m_player;
  // The choice is limited to spells the player holds in schools 1 to 6; school 0 is skipped. The
  // second test keeps the index below the number of schools.
  for (int32_t school = 1; school <= 6 && school < CPlayer::kSpellSchoolCount; ++school) {
    for (int32_t i = 0; i < player.m_spells[school].GetCount(); ++i) {
      const CSpell* spell = player.m_spells[school].GetAt(i);
      if (spell) m_spells.AddItem(spell->GetName(), spell->m_displayName ? spell->m_displayName : "", 0);
    }
  }
  m_spells.Relayout(false);
  m_spells.SelectByKey(m_effect->m_targetName ? m_effect->m_targetName : "");
  if (m_spells.m_selected < 0 && m_spells.GetItemCount() > 0) m_spells.Select(0);
  m_spells.ShowSelection();
  EnablePaging(m_spells, &m_spellUp, &m_spellDown);
  TakeSpell();
  SetStorageText(&m_availableValue, "%u", m_available);
  ShowNumbers();
  Invalidate();
  ResetInput();
}

// Stores the selected spell's name and shows the skill controls only if that spell has a
// magnitude. With no selection the clone keeps the name it had, which is then looked up; an
// unknown or missing name hides the skill controls.
void CEnchantSpellDialog::TakeSpell() {
  if (m_spells.m_selected >= 0) m_effect->SetTargetName(m_spells.GetSelectedKey());
  const CSpell* spell = m_effect->m_targetName ? m_game->m_spellList.FindSpell(m_effect->m_targetName) : nullptr;
  const bool skill = spell && spell->HasMagnitude();
  for (CControl* c : {static_cast<CControl*>(&m_skillCaption), static_cast<CControl*>(&m_skillFrame),
                      static_cast<CControl*>(&m_skill), static_cast<CControl*>(&m_skillPlusOne),
                      static_cast<CControl*>(&m_skillMinusOne), static_cast<CControl*>(&m_skillPlusTen),
                      static_cast<CControl*>(&m_skillMinusTen)}) {
    c->SetVisible(skill);
  }
}

int32_t CEnchantSpellDialog::GetNeededStorage() const {
  return StorageOf(m_game, m_effect, m_scroll ? kScrollContext : kWandContext);
}

// Reads both numbers from the clone, sets the buttons for a range of 1 to 100 and recomputes the
// needed storage, so it has to run after each change.
void CEnchantSpellDialog::ShowNumbers() {
  const int32_t charges = m_effect->m_baseValue;
  const int32_t skill = m_effect->m_valuePerLevel;
  if (!m_scroll) {
    SetNumberText(&m_charges, charges);
    m_chargesPlus.SetEnabled(charges < kChargesLimit);
    m_chargesMinus.SetEnabled(charges > 1);
  }
  SetNumberText(&m_skill, skill);
  m_skillPlusOne.SetEnabled(skill < kSkillLimit);
  m_skillPlusTen.SetEnabled(skill < kSkillLimit);
  m_skillMinusOne.SetEnabled(skill > 1);
  m_skillMinusTen.SetEnabled(skill > 1);
  SetStorageText(&m_needed, "%u", GetNeededStorage());
}

int32_t CEnchantSpellDialog::OnCommand(int32_t id) {
  if (!m_effect || !m_game) return 0;
  const int32_t command = static_cast<uint16_t>(id);
  int16_t& charges = m_effect->m_baseValue;
  int16_t& skill = m_effect->m_valuePerLevel;
  switch (command) {
    case kOk:
      // Ok without a spell name is reported as Cancel, so the parent drops a new entry instead of
      // adding one that names no spell.
      if (m_parent) m_parent->OnCommand(m_effect->m_targetName ? kOk : kCancel);
      return 0;
    case kCancel:
      if (m_parent) m_parent->OnCommand(kCancel);
      return 0;
    case kSpellList:
      TakeSpell();
      break;
    case kSpellUp:
    case kSpellDown:
      PageList(&m_spells, command == kSpellUp, &m_spellUp, &m_spellDown);
      // Paging moves the highlight to the new top line, and that line becomes the chosen spell.
      TakeSpell();
      break;
    case kChargesPlus:
      if (m_scroll || charges >= kChargesLimit) return 0;
      ++charges;
      break;
    case kChargesMinus:
      if (m_scroll || charges <= 1) return 0;
      --charges;
      break;
    case kSkillPlusOne:
      if (skill < kSkillLimit) ++skill;
      break;
    case kSkillMinusOne:
      if (skill > 1) --skill;
      break;
    case kSkillPlusTen:
      // Testing against 90 before adding caps the result at 100: 90 gives 100, and so does 95.
      skill = static_cast<int16_t>(skill <= kSkillLimit - 10 ? skill + 10 : kSkillLimit);
      break;
    case kSkillMinusTen:
      // From 11 down the result is 1: 11 - 10 is 1, and 10 takes the other branch.
      skill = static_cast<int16_t>(skill > 10 ? skill - 10 : 1);
      break;
    default:
      return 0;
  }
  ShowNumbers();
  Invalidate();
  return 0;
}
