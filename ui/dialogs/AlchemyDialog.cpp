/*
 * Lets the player fill three slots with ingredients from the pack, lists the recipes they match
 * and brews the selected one. Open builds m_apparatus and m_ingredients from the inventory;
 * m_selectedApparatus and m_slots are indexes into them, with -1 for none. A slot change refills
 * m_matches, and m_potions shows one row per match in the same order. Commands arrive in
 * OnCommand, and while m_state is not kIdle the next one is taken as the answer to the message
 * box. Entries hold raw pointers to pack items, so a change to the pack calls for BuildLists.
 */
#include "ui/dialogs/AlchemyDialog.h"

#include <algorithm>

#include "core/Random.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "ui/EquipmentControls.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"

namespace {

constexpr int32_t kLayout = 38;
constexpr uint16_t kFrameItem = 19;
constexpr uint16_t kTitleItem = 476;
constexpr uint16_t kStepFrameItems[3] = {497, 496, 495};
constexpr uint16_t kApparatusCaptionItem = 492;
constexpr uint16_t kApparatusPictureItem = 475;
constexpr uint16_t kApparatusDescriptionItem = 477;
constexpr uint16_t kIngredientsCaptionItem = 493;
constexpr uint16_t kSlotPictureItems[CAlchemyDialog::kSlotCount] = {480, 484, 488};
constexpr uint16_t kSlotDescriptionItems[CAlchemyDialog::kSlotCount] = {481, 485, 489};
constexpr uint16_t kPotionCaptionItem = 494;
constexpr int32_t kFont = 1;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightGrey = 0xC8C8C8;
constexpr uint32_t kShadow = 0x161616;
// Flag bit of an item type that keeps it out of both lists, whatever its category.
constexpr uint8_t kNeverOffered = 0x10;
constexpr int32_t kIngredientContext = 7;
constexpr int32_t kSoundVolume = 10;

// The step captions, short on the compact profiles.
struct CaptionRow {
  const char* compact;
  const char* normal;
};
constexpr CaptionRow kIngredientsCaption = {"2. Select the ingredients", "2. Select the alchemy ingredients"};
constexpr CaptionRow kPotionCaption = {"3. Select the potion", "3. Select the potion to be created"};

constexpr const char* kQueryText =
    "Your alchemy skill seems too low to create this potion. Do you want to try it anyway?";
constexpr const char* kFailedText = "You have failed to create the potion.";
constexpr const char* kSucceededText = "You have successfully created a potion of %s.";

void SetCaption(CTextLabel* label, const char* text) {
  label->SetTextAndStyle(text, CTextLabel::kLeft, kFont, kWhite, kShadow);
}

}  // namespace

// The initialiser names three slots: if kSlotCount grew, the extra ones would start at 0, the
// first ingredient, and not at -1 for empty.
CAlchemyDialog::CAlchemyDialog() : m_state(kIdle), m_selectedApparatus(-1), m_slots{-1, -1, -1}, m_skill(0) {}

// Below the level, each missing point costs 5 percent: skill 30 against level 35 gives (30 - 35 +
// 20) * 5 = 75. A gap of 20 gives 0 and a gap of 21 gives -5. The result is not clamped because
// the sign matters to Brew, where a roll of 0 still passes a chance of 0.
int32_t CAlchemyDialog::Chance(int32_t skill, int32_t level) {
  if (skill < level) return (skill - level + 20) * 5;
  return skill == level ? 90 : 100;
}

void CAlchemyDialog::Layout() {
  ClearControls();
  SetLayout(kLayout);
  CentreOnDisplay();
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  CPicture* const* frameSet = m_game->GetInterfaceSet(CInterfaceRole::DialogFrame);
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(frameSet, false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_title, kTitleItem);
  SetCaption(&m_title, "Alchemy");
  for (int32_t i = 0; i < 3; ++i) {
    PlaceControl(&m_stepFrames[i], kStepFrameItems[i]);
    m_stepFrames[i].SetFrame(frameSet, false, 0, CFrameControl::kAllEdges);
  }
  const bool compact = IsCompactProfile(m_game);
  PlaceControl(&m_apparatusCaption, kApparatusCaptionItem);
  SetCaption(&m_apparatusCaption, "1. Select the mortar/pestle");
  PlaceControl(&m_apparatusPicture, kApparatusPictureItem);
  CPicture* const* previousSet = m_game->GetInterfaceSet(CInterfaceRole::LeftArrowSet);
  CPicture* const* nextSet = m_game->GetInterfaceSet(CInterfaceRole::RightArrowSet);
  // One id serves as layout item and as the command OnCommand compares, so the two must keep the
  // same number.
  PlaceControl(&m_previousApparatus, kPreviousApparatus);
  m_previousApparatus.SetPictures(previousSet, kPreviousApparatus, 0);
  PlaceControl(&m_nextApparatus, kNextApparatus);
  m_nextApparatus.SetPictures(nextSet, kNextApparatus, 0);
  PlaceControl(&m_apparatusDescription, kApparatusDescriptionItem);
  m_apparatusDescription.Setup(kFont, kWhite, kFont, kLightGrey, kShadow, false, 2, 2, kWhite, kWhite);
  PlaceControl(&m_ingredientsCaption, kIngredientsCaptionItem);
  SetCaption(&m_ingredientsCaption, compact ? kIngredientsCaption.compact : kIngredientsCaption.normal);
  for (int32_t s = 0; s < kSlotCount; ++s) {
    PlaceControl(&m_slotPictures[s], kSlotPictureItems[s]);
    PlaceControl(&m_slotPreviousButtons[s], kSlotPrevious[s]);
    m_slotPreviousButtons[s].SetPictures(previousSet, kSlotPrevious[s], 0);
    PlaceControl(&m_slotNextButtons[s], kSlotNext[s]);
    m_slotNextButtons[s].SetPictures(nextSet, kSlotNext[s], 0);
    PlaceControl(&m_slotDescriptions[s], kSlotDescriptionItems[s]);
    m_slotDescriptions[s].Setup(kFont, kWhite, kFont, kLightGrey, kShadow, false, 2, 2, kWhite, kWhite);
  }
  PlaceControl(&m_potionCaption, kPotionCaptionItem);
  SetCaption(&m_potionCaption, compact ? kPotionCaption.compact : kPotionCaption.normal);
  PlaceControl(&m_potions, kPotionList);
  m_potions.SetStyle(kFont, kLightGrey, 0, nullptr);
  m_potions.SetShadow(kShadow);
  PlaceControl(&m_ok, kOk);
  m_ok.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kOk, 0);
  PlaceControl(&m_cancel, kCancel);
  m_cancel.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CancelSet), kCancel, 0);
}

// Lists, matches and selections of an earlier opening are dropped before the check for m_game, so
// without a game the dialog is left idle and empty. BuildLists must run before the apparatus is
// looked up in m_apparatus.
void CAlchemyDialog::Open(CItemInstance* apparatus) {
  ClearControls();
  m_state = kIdle;
  m_apparatus.clear();
  m_ingredients.clear();
  m_matches.DeleteAll();
  m_selectedApparatus = -1;
  for (int32_t& slot : m_slots) slot = -1;
  if (!m_game) return;
  m_messageBox.Attach(m_game);
  Layout();
  // Read once per opening: matching, marking and the chance use this value even after Brew has
  // counted a use of the skill.
  m_skill = m_game->m_player.GetSkillTotal(kAlchemySkill);
  BuildLists();
  for (size_t i = 0; i < m_apparatus.size(); ++i) {
    // Compares instances, not types, so the very item used is selected out of several alike. A
    // null apparatus, or one not in the list, leaves -1.
    if (apparatus && m_apparatus[i].item == apparatus) m_selectedApparatus = static_cast<int32_t>(i);
  }
  ShowApparatus();
  for (int32_t s = 0; s < kSlotCount; ++s) ShowSlot(s);
  FillPotions();
  Invalidate();
  ResetInput();
}

void CAlchemyDialog::BuildLists() {
  m_apparatus.clear();
  m_ingredients.clear();
  const CInventory& pack = m_game->m_player.m_inventory;
  for (int32_t i = 0; i < pack.GetCount(); ++i) {
    CItemInstance* item = pack.GetAt(i);
    CItemType* type = item ? item->m_type : nullptr;
    if (!type || (type->m_flags & kNeverOffered)) continue;
    if (type->m_category != kItemAlchemy && type->m_category != kItemIngredient) continue;
    std::vector<Entry>& list = type->m_category == kItemAlchemy ? m_apparatus : m_ingredients;
    // Ingredients of one type share an entry that counts them: three instances give one entry with
    // count 3. Apparatus items stay separate because ShowApparatus reads the condition from the
    // instance.
    if (type->m_category == kItemIngredient) {
      auto same = std::find_if(list.begin(), list.end(), [type](const Entry& e) { return e.type == type; });
      if (same != list.end()) {
        ++same->count;
        continue;
      }
    }
    // No palette name reaches the item types here: the pictures draw with their own.
    // The description boxes wrap the name to their width as they show it.
    Entry entry{type, item, FindItemPicture(m_game, type), nullptr, 1, CStr()};
    entry.name.Assign(type->m_displayName ? type->m_displayName : "");
    list.push_back(entry);
  }
}

void CAlchemyDialog::ShowApparatus() {
  const Entry* entry = m_selectedApparatus >= 0 ? &m_apparatus[static_cast<size_t>(m_selectedApparatus)] : nullptr;
  m_apparatusPicture.SetPicture(entry ? entry->picture : nullptr, entry ? entry->palette : nullptr, 0, 1, false);
  if (entry) {
    CStr body;
    body.Format("Condition: %s", entry->type->GetConditionName(entry->item->m_value));
    m_apparatusDescription.SetText(entry->name.GetText(), body.GetText(), false, false);
  } else {
    m_apparatusDescription.SetText("", "", false, false);
  }
  m_previousApparatus.SetEnabled(m_selectedApparatus > 0);
  // The size is cast before the subtraction: an empty list gives -1 and the button stays off,
  // where an unsigned size would wrap to a huge number. With one entry, -1 < 0 lets the player
  // step onto it.
  m_nextApparatus.SetEnabled(m_selectedApparatus < static_cast<int32_t>(m_apparatus.size()) - 1);
  Invalidate();
}

void CAlchemyDialog::ShowSlot(int32_t slot) {
  const int32_t index = m_slots[slot];
  const Entry* entry = index >= 0 ? &m_ingredients[static_cast<size_t>(index)] : nullptr;
  m_slotPictures[slot].SetPicture(entry ? entry->picture : nullptr, entry ? entry->palette : nullptr, 0,
                                  entry ? entry->count : 0, false);
  if (entry) {
    CStr body;
    if (entry->type->m_effects) {
      entry->type->m_effects->Describe(m_game, kIngredientContext, 0, &body, IsCompactProfile(m_game));
    }
    body.Replace("\r", ", ");
    body.Replace("\n", ", ");
    body.Replace("Unknown effect", "?");
    m_slotDescriptions[slot].SetText(entry->name.GetText(), body.GetText(), false, false);
  } else {
    m_slotDescriptions[slot].SetText("", "", false, false);
  }
  m_slotPreviousButtons[slot].SetEnabled(index >= 0);
  m_slotNextButtons[slot].SetEnabled(index < static_cast<int32_t>(m_ingredients.size()) - 1);
  Invalidate();
}

const CItemType* CAlchemyDialog::SlotType(int32_t slot) const {
  const int32_t index = m_slots[slot];
  return index >= 0 ? m_ingredients[static_cast<size_t>(index)].type : nullptr;
}

void CAlchemyDialog::FillPotions() {
  const CItemType* types[kSlotCount];
  for (int32_t s = 0; s < kSlotCount; ++s) {
    types[s] = SlotType(s);
    // A type in an earlier slot is one ingredient.
    for (int32_t earlier = 0; earlier < s && types[s]; ++earlier) {
      if (SlotType(earlier) == types[s]) types[s] = nullptr;
    }
  }
  m_matches.DeleteAll();
  m_game->m_recipeList.MatchIngredients(&m_matches, m_skill, types[0], types[1], types[2]);
  m_potions.Clear();
  // SelectedMatch uses the row number as the match index, which holds only while the rows are
  // added in this order with none left out.
  for (int32_t i = 0; i < m_matches.GetCount(); ++i) m_potions.AddValueItem(i, m_matches.GetAt(i)->m_text.GetText());
  m_potions.Relayout(false);
  m_potions.Select(0);
  MarkSlots();
}

const CRecipeMatch* CAlchemyDialog::SelectedMatch() const {
  return m_potions.m_selected >= 0 ? m_matches.GetAt(m_potions.m_selected) : nullptr;
}

void CAlchemyDialog::MarkSlots() {
  for (CScaledPicture& picture : m_slotPictures) picture.SetMark(false);
  const CRecipeMatch* match = SelectedMatch();
  // A match that is hidden or above the player's skill leaves the slots unmarked; these are also
  // the cases in which Brew asks before it goes on.
  if (!match || match->m_hidden || !match->m_recipe || match->m_recipe->m_requiredLevel > m_skill) return;
  // Each slot whose ingredient the match uses is marked.
  for (int32_t s = 0; s < kSlotCount; ++s) {
    const CItemType* type = SlotType(s);
    if (!type) continue;
    for (const CItemType* used : match->m_ingredients) {
      if (used == type) m_slotPictures[s].SetMark(true);
    }
  }
}

void CAlchemyDialog::StepSlot(int32_t slot, int32_t step) {
  const int32_t next = m_slots[slot] + step;
  // -1 is a valid target and empties the slot; a step past either end changes nothing, so the
  // potion list keeps its selection.
  if (next < -1 || next >= static_cast<int32_t>(m_ingredients.size())) return;
  m_slots[slot] = next;
  ShowSlot(slot);
  FillPotions();
}

void CAlchemyDialog::ShowMessage(int32_t state, const char* text, uint32_t buttons) {
  m_state = state;
  m_game->ShowMessage(text, buttons, &m_messageText, &m_messageBox, this);
}

// Runs in up to two passes: the first, from kOk, may only put the question and return with the
// pack untouched; Yes then calls it again with forced set. Past that point the ingredients are
// used up before the roll decides between potion and failure.
void CAlchemyDialog::Brew(bool forced) {
  const CRecipeMatch* match = SelectedMatch();
  if (!match || !match->m_recipe) return;
  // Taken out of the match because FillPotions below empties m_matches; after that the pointer is
  // only compared.
  const CRecipe* recipe = match->m_recipe;
  const int32_t level = recipe->m_requiredLevel;
  if ((m_skill < level || match->m_hidden) && !forced) {
    ShowMessage(kQuery, kQueryText, CMessageBox::kYes | CMessageBox::kNo);
    return;
  }
  CPlayer& player = m_game->m_player;
  // One instance of each type the match names, a type named twice taken once.
  for (int32_t i = 0; i < CRecipe::kRequirementCount; ++i) {
    const CItemType* type = match->m_ingredients[i];
    bool named = false;
    // For A, A and B the second A finds itself named earlier, so one A and one B go; null entries
    // are skipped.
    for (int32_t earlier = 0; earlier < i; ++earlier) named = named || match->m_ingredients[earlier] == type;
    if (type && !named) player.DeleteItems(type, 1);
  }
  // The deleted instances are gone: the old entries are not read again.
  m_apparatus.clear();
  m_ingredients.clear();
  const int32_t chance = Chance(m_skill, level);
  player.CountSkillUse(kAlchemySkill);
  // Without a random generator the roll is 0, which passes a chance of 0 or more.
  const int32_t roll = m_game->m_random ? m_game->m_random->Next(100) : 0;
  // The test includes equality, so a chance of 75 passes the 76 rolls from 0 to 75. A null from
  // the recipe list takes the same path as a lost roll.
  CItemInstance* potion = roll <= chance ? m_game->m_recipeList.Brew(recipe, m_skill) : nullptr;
  if (!potion) {
    m_game->m_soundCatalogue.PlaySound("bsnd_alchemyfailed", kSoundVolume);
    ShowMessage(kResult, kFailedText, CMessageBox::kOk);
  } else {
    player.TakeItem(potion);
    CStr text;
    text.Format(kSucceededText, potion->m_type && potion->m_type->m_displayName ? potion->m_type->m_displayName : "");
    ShowMessage(kResult, text.GetText(), CMessageBox::kOk);
    m_game->m_soundCatalogue.PlaySound("bsnd_fillpotion", kSoundVolume);
  }

  // The match list goes with the refill: the recipe and the slots' types are kept.
  const CItemType* held[kSlotCount];
  for (int32_t s = 0; s < kSlotCount; ++s) held[s] = SlotType(s);
  BuildLists();
  // If the list has shrunk, the selection moves to the last entry: index 2 with two entries left
  // becomes 1, and an empty list gives -1, shown as no apparatus.
  if (m_selectedApparatus >= static_cast<int32_t>(m_apparatus.size())) {
    m_selectedApparatus = static_cast<int32_t>(m_apparatus.size()) - 1;
  }
  ShowApparatus();
  for (int32_t s = 0; s < kSlotCount; ++s) {
    m_slots[s] = -1;
    for (size_t i = 0; i < m_ingredients.size() && held[s]; ++i) {
      if (m_ingredients[i].type == held[s]) m_slots[s] = static_cast<int32_t>(i);
    }
    ShowSlot(s);
  }
  FillPotions();
  // FillPotions has selected the first row; the recipe just brewed is found again by address and
  // reselected if it is still listed.
  for (int32_t i = 0; i < m_matches.GetCount(); ++i) {
    if (m_matches.GetAt(i)->m_recipe == recipe) {
      m_potions.Select(i);
      break;
    }
  }
  // FillPotions marked the slots for the first row, so the marks are redone for the row now
  // selected.
  MarkSlots();
}

int32_t CAlchemyDialog::OnCommand(int32_t id) {
  if (!m_game) return 0;
  // Only the low 16 bits count: 0x1001A is read as 26, which is kCancel.
  const int32_t command = static_cast<uint16_t>(id);
  if (m_state != kIdle) {
    // Worked out before the state is cleared. Brew(true) can call ShowMessage, which sets kResult
    // and opens a new box, so the state must be cleared and the old box closed before it, not
    // after.
    const bool brew = m_state == kQuery && command == CMessageBox::kYes;
    m_state = kIdle;
    CloseChild();
    if (brew) Brew(true);
    Invalidate();
    Draw();
    return 0;
  }
  switch (command) {
    case kCancel:
      if (m_parent) m_parent->OnCommand(kCancel);
      return 0;
    case kOk:
      Brew(false);
      return 0;
    case kPotionList:
      // The list reports the same id for a moved and for an activated selection, so either one
      // only refreshes the marks; brewing takes kOk.
      MarkSlots();
      return 0;
    case kPreviousApparatus:
    case kNextApparatus: {
      const int32_t next = m_selectedApparatus + (command == kPreviousApparatus ? -1 : 1);
      if (next < 0 || next >= static_cast<int32_t>(m_apparatus.size())) return 0;
      m_selectedApparatus = next;
      ShowApparatus();
      return 0;
    }
    default:
      break;
  }
  for (int32_t s = 0; s < kSlotCount; ++s) {
    if (command == kSlotPrevious[s]) StepSlot(s, -1);
    if (command == kSlotNext[s]) StepSlot(s, 1);
  }
  return 0;
}
