/*
 * Offers the damaged weapons and armour in the player's pack for repair, in one dialog with the
 * player's own hammers and skill, in the other at a smith for gold. Both build CRepairEntry lists
 * on opening and share the helpers for layout, list lines, selection and paging. A line's key is
 * the index of its entry, so the lines have to be filled again whenever an entry is removed. An
 * attempt with a hammer wears it and may fail; the smith's repair is complete and is refused only
 * for want of gold.
 */
#include "ui/dialogs/RepairDialog.h"

#include <algorithm>
#include <cstdlib>

#include "core/Random.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "ui/EquipmentControls.h"
#include "ui/dialogs/ListPanel.h"
#include "world/ItemDatabase.h"
#include "world/SoundCatalogue.h"

namespace {

constexpr int32_t kHammerLayout = 5;
constexpr int32_t kSmithLayout = 29;
constexpr uint16_t kFrameItem = 19;
constexpr uint16_t kTitleItem = 23;
constexpr uint16_t kItemCaptionItem = 32;
constexpr uint16_t kHammerCaptionItem = 31;
constexpr uint16_t kHammerPictureItem = 27;
constexpr uint16_t kHammerDescriptionItem = 28;
constexpr uint16_t kGoldItem = 22;
constexpr uint16_t kPanelItem = 294;
constexpr uint16_t kEnterKey = 3006;
constexpr uint16_t kEscapeKey = 3007;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kShadow = 0x161616;
constexpr uint32_t kPanelColour = 0x161616;
constexpr int32_t kColumn = 80;
constexpr int32_t kLargeColumn = 100;
constexpr int32_t kRepairSkill = 14;
constexpr int32_t kSoundVolume = 10;
constexpr uint8_t kNeverOffered = 0x10;
constexpr uint8_t kWeaponSubtypesNotRepaired[] = {8, 11, 13};
constexpr char kGoldSign = 9;
constexpr int32_t kBuying = 1;

// Weapons qualify unless their subtype is excluded, armour of both kinds always does, and other
// categories never do. The item must also be below its maximum condition, so an undamaged one is
// not listed.
bool IsRepairable(const CItemInstance* item) {
  const CItemType* type = item ? item->m_type : nullptr;
  if (!type) return false;
  if (type->m_category == kItemWeapon) {
    for (uint8_t subtype : kWeaponSubtypesNotRepaired) {
      if (type->m_subtype == subtype) return false;
    }
  } else if (type->m_category != kItemHeavyArmour && type->m_category != kItemLightArmour) {
    return false;
  }
  return item->m_value < type->m_maxCondition;
}

const char* TypeName(const CItemType* type) { return type && type->m_displayName ? type->m_displayName : ""; }

// The item must have a type, which the callers check first. The entry is created with new and
// belongs to the list it is added to, so whoever takes it out has to delete it.
CRepairEntry* NewEntry(CItemInstance* item) {
  auto* entry = new CRepairEntry;
  entry->type = item->m_type;
  entry->item = item;
  return entry;
}

// Frees the entries along with emptying the list. Taking them from the end means that no remaining
// entry has to move up.
void ClearEntries(TPointerList<CRepairEntry>* entries) {
  while (entries->GetCount() > 0) delete entries->RemoveAt(entries->GetCount() - 1);
}

// Frame, title and the list caption, the list with its second column, and the page,
// repair and cancel buttons, as both dialogs place them.
void PlaceCommon(CScreen* screen, CFrameControl* frame, CTextLabel* title, uint32_t titleShadow, CTextLabel* caption,
                 CTextList* list, int32_t column, CPushButton* const buttons[4]) {
  // Used without a check, so both Open methods return early when there is no game.
  CGame* game = screen->m_game;
  screen->CentreOnDisplay();
  screen->SetBackgroundPicture(game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  screen->PlaceControl(frame, kFrameItem);
  frame->SetFrame(game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  screen->PlaceControl(title, kTitleItem);
  title->SetTextAndStyle("Repair", CTextLabel::kCentre, 2, kWhite, titleShadow);
  screen->PlaceControl(caption, kItemCaptionItem);
  caption->SetTextAndStyle("Select the item to be repaired:", CTextLabel::kLeft, 1, kWhite, kShadow);
  screen->PlaceControl(list, CRepairDialog::kList);
  list->SetStyle(1, kTextColour, 0, nullptr);
  list->SetShadow(kShadow);
  list->m_drawBackground = 0;
  // The second column starts this far from the list's left edge: a list 240 wide with a column of
  // 80 gives 160. A list narrower than the column gives 0 instead of a negative offset.
  list->SetRightText(std::max(0, list->m_w - column));
  struct Button {
    int32_t command;
    CInterfaceRole role;
    uint16_t key;
  };
  static constexpr Button kButtons[4] = {{CRepairDialog::kPageUp, CInterfaceRole::PlusSet, 0},
                                         {CRepairDialog::kPageDown, CInterfaceRole::MinusSet, 0},
                                         {CRepairDialog::kRepair, CInterfaceRole::RepairSet, kEnterKey},
                                         {CRepairDialog::kCancel, CInterfaceRole::CancelSet, kEscapeKey}};
  // The caller's array has to follow the order of kButtons: page up, page down, repair, cancel.
  // The command number serves as the layout item too.
  for (int32_t i = 0; i < 4; ++i) {
    screen->PlaceControl(buttons[i], static_cast<uint16_t>(kButtons[i].command));
    buttons[i]->SetPictures(game->GetInterfaceSet(kButtons[i].role), kButtons[i].command, kButtons[i].key);
  }
}

// The entries as lines keyed by their index, the line at the index selected (clamped).
void FillLines(CTextList* list, const TPointerList<CRepairEntry>& entries, int32_t selected,
               const char* (*second)(const CRepairEntry&, CStr*)) {
  list->Clear();
  for (int32_t i = 0; i < entries.GetCount(); ++i) {
    const CRepairEntry& entry = *entries.GetAt(i);
    CStr key, text;
    key.FormatNumber(i);
    // The callback may format into text and return its buffer, since text lives until the line has
    // been added.
    list->AddItemWithExtra(key.GetText(), TypeName(entry.type), second(entry, &text));
  }
  list->Relayout(false);
  const int32_t count = list->GetItemCount();
  // After the last of three lines has gone, a selection of 2 becomes 1. The count is checked first
  // because clamp needs an upper bound that is not below the lower one.
  if (count > 0) list->Select(std::clamp(selected, 0, count - 1));
}

// The entry of the selected line; -1 without one.
int32_t SelectedEntry(const CTextList& list, int32_t count) {
  const char* key = list.m_selected >= 0 ? list.GetSelectedKey() : nullptr;
  if (!key || !*key) return -1;
  const int32_t index = std::atoi(key);
  // A key outside the entries is treated like no selection, so callers can index their list with
  // any result that is not negative.
  return index >= 0 && index < count ? index : -1;
}

// The list and page commands; false for any other.
bool ListCommand(int32_t command, CTextList* list, CPushButton* up, CPushButton* down) {
  switch (command) {
    // Handles the list's own command as well, since the page buttons have to follow a change made
    // in the list itself.
    case CRepairDialog::kList:
      EnablePageButtons(*list, up, down);
      return true;
    case CRepairDialog::kPageUp:
    case CRepairDialog::kPageDown:
      PageAndSelectTop(list, command == CRepairDialog::kPageUp, up, down);
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

CRepairDialog::CRepairDialog() : m_skill(0), m_hammer(-1) {}

// The hammer passed in is preselected if BuildLists accepts it; with null, or with one that is
// broken or not offered, none is selected. The lists and the selection are reset before the check
// for a game, so no entries of an earlier opening survive.
void CRepairDialog::Open(CItemInstance* hammer) {
  ClearControls();
  ClearEntries(&m_hammers);
  ClearEntries(&m_items);
  m_hammer = -1;
  if (!m_game) return;
  SetLayout(kHammerLayout);
  const bool large = GetProfileFamily(m_game->m_deviceProfile) == CProfileFamily::Large;
  CPushButton* const buttons[4] = {&m_pageUp, &m_pageDown, &m_repair, &m_cancel};
  PlaceCommon(this, &m_frame, &m_title, kWhite, &m_itemCaption, &m_list, large ? kLargeColumn : kColumn, buttons);
  PlaceControl(&m_hammerCaption, kHammerCaptionItem);
  m_hammerCaption.SetTextAndStyle("Select a repair hammer to use:", CTextLabel::kLeft, 1, kWhite, kWhite);
  PlaceControl(&m_hammerPicture, kHammerPictureItem);
  PlaceControl(&m_previous, kPrevious);
  m_previous.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::LeftArrowSet), kPrevious, 0);
  PlaceControl(&m_next, kNext);
  m_next.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::RightArrowSet), kNext, 0);
  PlaceControl(&m_hammerDescription, kHammerDescriptionItem);
  m_hammerDescription.Setup(1, kWhite, 1, kTextColour, kShadow, false, 2, 2, kWhite, kWhite);

  // Read once for the whole time the dialog is open; Attempt works with this value even after its
  // own CountSkillUse calls.
  m_skill = m_game->m_player.GetSkillTotal(kRepairSkill);
  BuildLists();
  for (int32_t i = 0; hammer && i < m_hammers.GetCount(); ++i) {
    if (m_hammers.GetAt(i)->item == hammer) m_hammer = i;
  }
  ShowHammer();
  FillItemList();
  EnablePageButtons(m_list, &m_pageUp, &m_pageDown);
  Invalidate();
  ResetInput();
}

// Sorts the pack into two lists that cannot share an item, because the hammers' category is one
// that IsRepairable rejects. Broken hammers and types flagged kNeverOffered are left out.
void CRepairDialog::BuildLists() {
  ClearEntries(&m_hammers);
  ClearEntries(&m_items);
  const CInventory& pack = m_game->m_player.m_inventory;
  for (int32_t i = 0; i < pack.GetCount(); ++i) {
    CItemInstance* item = pack.GetAt(i);
    if (!item || !item->m_type || (item->m_type->m_flags & kNeverOffered)) continue;
    if (IsRepairable(item)) {
      m_items.Add(NewEntry(item));
    } else if (item->m_type->m_category == kItemRepair && !item->m_type->IsBroken(item)) {
      CRepairEntry* entry = NewEntry(item);
      entry->picture = FindItemPicture(m_game, item->m_type);
      entry->name.Assign(TypeName(item->m_type));
      m_hammers.Add(entry);
    }
  }
}

// Expects m_hammer to be -1 or a valid index of m_hammers, so it has to run after each change to
// either. With -1 it clears the picture and the description.
void CRepairDialog::ShowHammer() {
  const CRepairEntry* entry = m_hammer >= 0 ? m_hammers.GetAt(m_hammer) : nullptr;
  if (entry) {
    m_hammerPicture.SetPicture(entry->picture, entry->palette, 0, 0, false);
    CStr body;
    body.Format("Condition: %s", entry->type->GetConditionName(entry->item->m_value));
    m_hammerDescription.SetText(entry->name.GetText(), body.GetText(), false, false);
  } else {
    m_hammerPicture.SetPicture(nullptr, nullptr, 0, 0, false);
    m_hammerDescription.SetText("", "", false, false);
  }
  m_previous.SetEnabled(m_hammer > 0);
  // Works for -1 too: with one hammer and none selected, -1 < 0 enables the button, which then
  // leads to index 0. With no hammers, -1 < -1 keeps it disabled.
  m_next.SetEnabled(m_hammer < m_hammers.GetCount() - 1);
  Invalidate();
}

void CRepairDialog::FillItemList() {
  // Read before FillLines clears the list. Without a selection the first line is chosen.
  const int32_t selected = m_list.m_selected < 0 ? 0 : m_list.m_selected;
  FillLines(&m_list, m_items, selected, [](const CRepairEntry& entry, CStr*) {
    return entry.type->GetConditionName(entry.item->m_value);
  });
}

// One try at the selected item with the selected hammer; without either, nothing happens. The
// hammer wears first, whether or not the repair succeeds, and one that breaks here still completes
// this attempt.
void CRepairDialog::Attempt() {
  const int32_t index = SelectedEntry(m_list, m_items.GetCount());
  if (m_hammer < 0 || index < 0) return;
  CPlayer& player = m_game->m_player;
  CRandom* random = m_game->m_random;
  // Without a random generator each draw is 0, which leaves the smallest wear and gain.
  auto draw = [random](int32_t n) { return random ? random->Next(n) : 0; };

  CRepairEntry* hammer = m_hammers.GetAt(m_hammer);
  // Less wear with more skill: a skill of 40 gives (120 - 40) / 2 = 40, and the hammer loses 40
  // plus a draw on 40.
  const int32_t wear = (120 - m_skill) / 2;
  hammer->type->ReduceCondition(hammer->item, wear + draw(wear));
  if (hammer->type->IsBroken(hammer->item)) {
    // The entry is freed here, so hammer must not be used below this block. If index 2 of three
    // hammers breaks, the selection becomes min(2, 1) = 1; if the last one left breaks, it becomes
    // min(0, -1) = -1, which ShowHammer displays as none.
    delete m_hammers.RemoveAt(m_hammer);
    m_hammer = std::min(m_hammer, m_hammers.GetCount() - 1);
  }
  ShowHammer();
  player.CountSkillUse(kRepairSkill);

  // The chance is about twice the skill in percent: a skill of 30 succeeds on a draw of 60 or
  // less.
  if (2 * m_skill >= draw(100)) {
    m_game->m_soundCatalogue.PlaySound("bsnd_repairok", kSoundVolume);
    CRepairEntry* item = m_items.GetAt(index);
    // More skill restores more: a skill of 50 gives (50 + 150) / 2 = 100, and the item gains 100
    // plus a draw on 100.
    const int32_t gain = (m_skill + 150) / 2;
    item->type->Repair(item->item, gain + draw(gain));
    // A fully repaired item leaves the list, and the refill renumbers the keys to match the
    // shifted entries. Otherwise the indexes still hold, and changing the condition text of the
    // one line is enough.
    if (item->type->IsUndamaged(item->item)) {
      delete m_items.RemoveAt(index);
      FillItemList();
    } else {
      m_list.GetItem(m_list.m_selected)->extra.Assign(item->type->GetConditionName(item->item->m_value));
      m_list.MarkDirty();
    }
    EnablePageButtons(m_list, &m_pageUp, &m_pageDown);
    Invalidate();
  } else {
    m_game->m_soundCatalogue.PlaySound("bsnd_repairfail", kSoundVolume);
  }
}

int32_t CRepairDialog::OnCommand(int32_t id) {
  if (!m_game) return 0;
  const int32_t command = static_cast<uint16_t>(id);
  if (ListCommand(command, &m_list, &m_pageUp, &m_pageDown)) {
    Invalidate();
    return 0;
  }
  switch (command) {
    case kPrevious:
    case kNext: {
      const int32_t moved = m_hammer + (command == kNext ? 1 : -1);
      // A step past either end is ignored. From -1, next arrives at the first hammer and previous
      // would give -2, which is rejected.
      if (moved >= 0 && moved < m_hammers.GetCount()) m_hammer = moved;
      ShowHammer();
      break;
    }
    case kRepair:
      Attempt();
      break;
    case kCancel:
      if (m_parent) m_parent->OnCommand(kCancel);
      break;
    default:
      break;
  }
  return 0;
}

int32_t CRepairDialog::OnTick(int32_t) { return 0; }

// ---------------------------------------------------------------------------------------

CSmithRepairDialog::CSmithRepairDialog() : m_rate(0) {}

// Lists the damaged items with their prices fixed at this moment; Repair charges the stored price
// without working it out again. The rate is the price of 100 missing points of condition, before
// the player's trading adjustment.
void CSmithRepairDialog::Open(int32_t rate) {
  ClearControls();
  ClearEntries(&m_items);
  m_rate = rate;
  if (!m_game) return;
  SetLayout(kSmithLayout);
  CPushButton* const buttons[4] = {&m_pageUp, &m_pageDown, &m_repair, &m_cancel};
  PlaceCommon(this, &m_frame, &m_title, kShadow, &m_caption, &m_list, kColumn, buttons);
  PlaceControl(&m_panel, kPanelItem);
  m_panel.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), true, kPanelColour, CFrameControl::kAllEdges);
  PlaceControl(&m_gold, kGoldItem);
  m_gold.SetTextAndStyle("", CTextLabel::kLeft, 1, kTextColour, kShadow);

  CPlayer& player = m_game->m_player;
  const CInventory& pack = player.m_inventory;
  for (int32_t i = 0; i < pack.GetCount(); ++i) {
    CItemInstance* item = pack.GetAt(i);
    if (!item || !item->m_type || (item->m_type->m_flags & kNeverOffered) || !IsRepairable(item)) continue;
    CRepairEntry* entry = NewEntry(item);
    // Computed in 64 bits so that the product with the rate does not overflow. With 60 points
    // missing and a rate of 50 the base is 3000 / 100 = 30; with 1 point missing it rounds down to
    // 0.
    const int64_t damage = static_cast<int64_t>(item->m_type->m_maxCondition) - item->m_value;
    const int32_t base = static_cast<int32_t>(damage * m_rate / 100);
    // The line's price is the one charged; a trading bonus past 100 % would make it
    // negative, and taking a negative amount of gold would pay the player.
    entry->price = std::max(1, player.AdjustPrice(base, kBuying));
    m_items.Add(entry);
  }
  FillList(0);
  ShowGold();
  Invalidate();
  ResetInput();
}

// Shows the price beside each name and sets the page buttons to match the new lines. The text
// returned by the callback is the buffer that FillLines provides.
void CSmithRepairDialog::FillList(int32_t selected) {
  FillLines(&m_list, m_items, selected, [](const CRepairEntry& entry, CStr* text) {
    text->Format("%u%c", static_cast<uint32_t>(entry.price), kGoldSign);
    return text->GetText();
  });
  EnablePageButtons(m_list, &m_pageUp, &m_pageDown);
}

void CSmithRepairDialog::ShowGold() {
  CStr gold, text;
  FormatShortNumber(m_game->m_player.GetGold(), &gold);
  text.Format("Player gold:\r%s%c", gold.GetText(), kGoldSign);
  // Works on the buffer of the finished string, so it belongs after Format and before the label
  // gets the text.
  EncodeDigitGlyphs(text.GetBuffer());
  m_gold.SetText(text.GetText());
}

// Repairs the selected item completely for its listed price. Without a selection or enough gold it
// returns before anything has changed, with no sound or message.
void CSmithRepairDialog::Repair() {
  const int32_t index = SelectedEntry(m_list, m_items.GetCount());
  if (index < 0) return;
  CPlayer& player = m_game->m_player;
  CRepairEntry* entry = m_items.GetAt(index);
  if (!player.HasGold(entry->price)) return;
  m_game->m_soundCatalogue.PlaySound("bsnd_repairok", kSoundVolume);
  entry->type->RepairFully(entry->item);
  // The price is read from the entry, so the payment has to come before the entry is deleted.
  player.RemoveGold(entry->price, 0);
  const int32_t line = m_list.m_selected;
  delete m_items.RemoveAt(index);
  // Filling again at the same line selects the item that moved up into the gap, or the new last
  // line if the end was removed.
  FillList(line);
  ShowGold();
  Invalidate();
}

int32_t CSmithRepairDialog::OnCommand(int32_t id) {
  if (!m_game) return 0;
  const int32_t command = static_cast<uint16_t>(id);
  // Paging and selection are handled first; the page buttons may have changed, so the dialog is
  // redrawn.
  if (ListCommand(command, &m_list, &m_pageUp, &m_pageDown)) {
    Invalidate();
    return 0;
  }
  if (command == kRepair) {
    Repair();
  } else if (command == kCancel && m_parent) {
    m_parent->OnCommand(kCancel);
  }
  return 0;
}

int32_t CSmithRepairDialog::OnTick(int32_t) { return 0; }
