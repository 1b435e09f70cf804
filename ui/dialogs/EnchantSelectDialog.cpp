/*
 * Lets the player pick an item from the pack and sends it to be enchanted or, for a wand that
 * already has effects, recharged. CEnchantSelectDialog lists the suitable items, and Confirm
 * chooses between the enchanting dialog, the paid CRechargeDialog and an immediate recharge
 * without an enchanter. Child dialogs and message boxes answer through the same OnCommand as the
 * dialog's own buttons, so m_state decides how a command is understood and has to be set before a
 * child opens. Open must run before commands are handled, because it resets that state, places the
 * controls and fills the list.
 */
#include "ui/dialogs/EnchantSelectDialog.h"

#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/WandCharges.h"
#include "ui/dialogs/ListPanel.h"
#include "world/Effect.h"

namespace {

constexpr int32_t kSelectLayout = 25;
constexpr int32_t kRechargeLayout = 27;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kCaptionColour = 0xC8C8C8;
constexpr uint32_t kShadow = 0x161616;
// Bit tested in the item type's m_flags; an item with it set is skipped by FillList whatever its
// effects or capacity.
constexpr uint8_t kNeverOffered = 0x10;
constexpr char kGoldSign = 9;

void SetCaption(CTextLabel* label, const char* text, uint32_t colour) {
  label->SetTextAndStyle(text, CTextLabel::kLeft, 1, colour, kShadow);
}

// Only subtypes 4 and 5 of the magic category count here; other magic items are never offered for
// recharging.
bool IsWand(const CItemType* type) {
  return type->m_category == kItemMagic && (type->m_subtype == 4 || type->m_subtype == 5);
}

// Effects may sit on the single item or on its type, and either list may be null or empty, so both
// are checked for a count above zero.
bool HasAnyEffects(const CItemInstance* item) {
  return (item->m_effects && item->m_effects->GetCount() > 0) ||
         (item->m_type->m_effects && item->m_type->m_effects->GetCount() > 0);
}

bool IsWandWithEffects(const CItemInstance* item) { return IsWand(item->m_type) && HasAnyEffects(item); }

// The first effect of the wand's own list, else of its type's.
const CEffect* FirstEffect(const CItemInstance* item) {
  // An own list that exists but is empty counts as absent and falls back to the type's list. The
  // result points into one of these lists and is null when neither has an entry.
  const CEffectList* effects =
      item->m_effects && item->m_effects->GetCount() > 0 ? item->m_effects : item->m_type->m_effects;
  return effects && effects->GetCount() > 0 ? effects->GetEffect(0) : nullptr;
}

// The wand's spell can be recast into it: it exists and does not itself recharge wands.
bool IsRechargeable(CGame* game, const CEffect* effect) {
  // A null effect, an effect without a target name and a name the spell list doesn't know all end
  // as a null spell, and so as not rechargeable.
  const CSpell* spell = effect && effect->m_targetName ? game->m_spellList.FindSpell(effect->m_targetName) : nullptr;
  return spell && !spell->HasRechargeEffect();
}

void PlaceDialogFrame(CScreen* screen, CGame* game, CFrameControl* frame) {
  screen->SetBackgroundPicture(game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  screen->PlaceControl(frame, 19);
  frame->SetFrame(game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
}

// The command number doubles as the control's number in the layout, so changing a command constant
// also changes which layout entry the button takes.
void PlaceButton(CScreen* screen, CGame* game, CPushButton* button, int32_t command, CInterfaceRole role) {
  screen->PlaceControl(button, static_cast<uint16_t>(command));
  button->SetPictures(game->GetInterfaceSet(role), command, 0);
}

void SetupDescription(CDescriptionBox* box) {
  box->Setup(1, kTitleColour, 1, kCaptionColour, kShadow, false, 2, 2, kTitleColour, kTitleColour);
}

}  // namespace

// ---------------------------------------------------------------------------------------

CRechargeDialog::CRechargeDialog()
    : m_state(kIdle), m_cost(0), m_enchanter(nullptr), m_item(nullptr), m_effect(nullptr) {}

// Can be called again for another wand: controls and state are cleared first. With a null wand it
// stops before placing anything, and OnCommand then ignores all input because m_item is null.
void CRechargeDialog::Open(const CNpc* enchanter, CItemInstance* wand) {
  ClearControls();
  m_state = kIdle;
  m_enchanter = enchanter;
  m_item = wand;
  m_effect = wand ? FirstEffect(wand) : nullptr;
  m_cost = 0;
  if (!m_game || !wand) return;
  m_messageBox.Attach(m_game);
  SetLayout(kRechargeLayout);
  CentreOnDisplay();
  PlaceDialogFrame(this, m_game, &m_frame);
  PlaceControl(&m_title, 16);
  SetCaption(&m_title, "Recharge wand", kTitleColour);

  uint32_t charges = 0, maximum = 0;
  // Both counts start at 0, so the text and the price below have defined numbers even if the call
  // sets neither.
  GetWandCharges(wand, &charges, &maximum);
  CStr name;
  wand->m_type->GetDisplayName(wand, &name, 0);
  CStr body;
  body.Format("%u/%u charges", charges, maximum);
  PlaceControl(&m_description, 277);
  SetupDescription(&m_description);
  m_description.SetText(name.GetText(), body.GetText(), false, false);

  // The value the wand gains when full.
  const uint16_t current = wand->m_value;
  // GetValue prices the item as it stands, so the full charge count is put into the real wand for
  // one call. The old count must be back before the second GetValue, otherwise both prices would
  // be equal and the cost 0, and the wand would stay filled for free.
  wand->m_value = static_cast<uint16_t>(maximum);
  const int64_t full = wand->m_type->GetValue(wand);
  wand->m_value = current;
  const int64_t now = wand->m_type->GetValue(wand);
  // The factor counts in tenths: 10, used without an enchanter, charges exactly the gain in value.
  const int64_t factor = enchanter ? enchanter->GetPriceFactor(m_game) : 10;
  // Multiplying before dividing keeps the fraction of the factor, and 64 bits give the product
  // room. A wand worth 300 now and 900 when full costs 600 * 15 / 10 = 900 at factor 15;
  // remainders are cut off.
  m_cost = static_cast<int32_t>((full - now) * factor / 10);

  CStr cost, gold;
  FormatShortNumber(static_cast<uint32_t>(m_cost), &cost);
  FormatShortNumber(m_game->m_player.GetGold(), &gold);
  CStr text;
  text.Format("Recharge cost: %s%c\rYour gold: %s%c", cost.GetText(), kGoldSign, gold.GetText(), kGoldSign);
  PlaceControl(&m_costText, 287);
  SetCaption(&m_costText, text.GetText(), kCaptionColour);
  PlaceButton(this, m_game, &m_ok, kOk, CInterfaceRole::OkSet);
  PlaceButton(this, m_game, &m_cancel, kCancel, CInterfaceRole::CancelSet);
  Invalidate();
  ResetInput();
}

// While a message is open, any command just dismisses it. After the gold message the dialog stays
// usable; after a result message the parent is told kOk, whether or not the recharge worked.
int32_t CRechargeDialog::OnCommand(int32_t id) {
  if (!m_game || !m_item) return 0;
  const int32_t command = static_cast<uint16_t>(id);
  if (m_state != kIdle) {
    CloseChild();
    // Has to be read before m_state is reset on the next line, or the parent would never hear that
    // the work is finished.
    const bool finished = m_state == kResult;
    m_state = kIdle;
    if (finished && m_parent) m_parent->OnCommand(kOk);
    Invalidate();
    return 0;
  }
  if (command == kCancel) {
    if (m_parent) m_parent->OnCommand(kCancel);
    return 0;
  }
  if (command != kOk) return 0;
  CPlayer& player = m_game->m_player;
  // The test for a positive cost comes first because a negative one would turn into a huge number
  // in the unsigned comparison.
  if (m_cost > 0 && player.GetGold() < static_cast<uint32_t>(m_cost)) {
    m_state = kNoGold;
    m_game->ShowMessage("You don't have enough gold.", CMessageBox::kOk, &m_messageText, &m_messageBox, this);
    return 0;
  }
  m_state = kResult;
  // Gold is taken only in this branch, so a wand whose spell can't be recast costs nothing.
  if (IsRechargeable(m_game, m_effect)) {
    m_item->m_type->ResetCharges(m_item);
    player.RemoveGold(m_cost, 0);
    CStr text;
    text.Format("The wand has been recharged.\rYou pay %u%c.", static_cast<uint32_t>(m_cost), kGoldSign);
    m_game->ShowMessage(text.GetText(), CMessageBox::kOk, &m_messageText, &m_messageBox, this);
  } else {
    m_game->ShowMessage("The wand cannot be recharged.", CMessageBox::kOk, &m_messageText, &m_messageBox, this);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------

CEnchantSelectDialog::CEnchantSelectDialog()
    : m_enchanter(nullptr), m_maximumStorage(0), m_ownPower(0), m_recharge(0), m_selected(nullptr), m_state(kIdle) {}

void CEnchantSelectDialog::Open(const CNpc* enchanter, int32_t ownPower, int32_t recharge) {
  ClearControls();
  m_enchanter = enchanter;
  m_ownPower = ownPower;
  m_recharge = recharge;
  m_state = kIdle;
  m_selected = nullptr;
  if (!m_game) return;
  m_enchantDialog.Attach(m_game);
  m_rechargeDialog.Attach(m_game);
  m_messageBox.Attach(m_game);
  SetLayout(kSelectLayout);
  CentreOnDisplay();
  PlaceDialogFrame(this, m_game, &m_frame);
  PlaceControl(&m_innerFrame, 570);
  m_innerFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_title, 16);
  SetCaption(&m_title, recharge ? "Select the item to be recharged" : "Select the item to be enchanted",
             kTitleColour);
  PlaceControl(&m_listCaption, 273);
  SetCaption(&m_listCaption, "Items:", kTitleColour);
  PlaceControl(&m_list, kList);
  m_list.SetStyle(1, kCaptionColour, 0, nullptr);
  m_list.SetShadow(kShadow);
  PlaceButton(this, m_game, &m_pageUp, kPageUp, CInterfaceRole::PlusSet);
  PlaceButton(this, m_game, &m_pageDown, kPageDown, CInterfaceRole::MinusSet);
  PlaceControl(&m_description, 277);
  SetupDescription(&m_description);
  PlaceControl(&m_storage, 278);
  PlaceButton(this, m_game, &m_ok, kOk, CInterfaceRole::OkSet);
  PlaceButton(this, m_game, &m_cancel, kClose, CInterfaceRole::CancelSet);

  // The order matters: FillList reads m_recharge set above and makes the selection, and Describe
  // then shows the selected item.
  FillList();
  EnablePageButtons(m_list, &m_pageUp, &m_pageDown);
  Describe();
  CStr line;
  if (enchanter) {
    // The limit is three times the power of whoever does the work, so a power of 50 allows 150
    // storage. It is handed to the enchanting dialog in Confirm. Recharging without an enchanter
    // needs no limit and leaves the line empty.
    m_maximumStorage = 3 * enchanter->m_enchantPower;
    line.Format("%s can enchant items up to %u storage.", enchanter->m_displayName ? enchanter->m_displayName : "",
                static_cast<uint32_t>(m_maximumStorage));
  } else if (!recharge) {
    m_maximumStorage = 3 * ownPower;
    line.Format("You can enchant items up to %u storage.", static_cast<uint32_t>(m_maximumStorage));
  } else {
    m_maximumStorage = 0;
  }
  SetCaption(&m_storage, line.GetText(), kCaptionColour);
  Invalidate();
  ResetInput();
}

// Rebuilds the list from the pack. Items without effects appear when enchanting is allowed and
// their type has capacity; items with effects appear only if they are wands with charges missing,
// in both modes.
void CEnchantSelectDialog::FillList() {
  const int32_t previous = m_list.m_selected;
  m_list.Clear();
  const CInventory& pack = m_game->m_player.m_inventory;
  for (int32_t i = 0; i < pack.GetCount(); ++i) {
    const CItemInstance* item = pack.GetAt(i);
    if (!item || !item->m_type || (item->m_type->m_flags & kNeverOffered)) continue;
    const CItemType* type = item->m_type;
    CStr key;
    // The key is the item's position in the pack, which GetSelectedItem uses to find it again.
    // Keys go stale when the pack's order changes, until the list is refilled.
    key.FormatNumber(i);
    if (!HasAnyEffects(item)) {
      if (!m_recharge && type->m_enchantCapacity != 0) {
        m_list.AddItem(key.GetText(), type->m_displayName ? type->m_displayName : "", 0);
      }
      continue;
    }
    uint32_t charges = 0, maximum = 0;
    // The tests run left to right, so the counts are compared only after GetWandCharges has
    // succeeded. A wand at 10 of 40 is listed, one at 40 of 40 is not.
    if (!IsWand(type) || !GetWandCharges(item, &charges, &maximum) || charges >= maximum) continue;
    CStr name;
    type->GetDisplayName(item, &name, 0);
    m_list.AddItem(key.GetText(), name.GetText(), 0);
  }
  m_list.Relayout(false);
  const int32_t count = m_list.GetItemCount();
  // Keeps the old row where possible, since a finished item may have dropped out: row 4 with four
  // items left becomes row 3, and no earlier selection becomes row 0.
  if (count > 0) m_list.Select(previous < 0 ? 0 : previous >= count ? count - 1 : previous);
}

CItemInstance* CEnchantSelectDialog::GetSelectedItem() const {
  if (!m_game || m_list.m_selected < 0) return nullptr;
  return PackItemOfKey(m_game, m_list.GetSelectedKey());
}

// Must run after every change of the selection, as it refreshes both m_selected and the text. A
// wand with effects shows its charges, anything else the storage of its type.
void CEnchantSelectDialog::Describe() {
  m_selected = GetSelectedItem();
  if (!m_selected) {
    m_description.SetText("", "", false, false);
    return;
  }
  CStr name;
  m_selected->m_type->GetDisplayName(m_selected, &name, 0);
  CStr body;
  if (IsWandWithEffects(m_selected)) {
    uint32_t charges = 0, maximum = 0;
    GetWandCharges(m_selected, &charges, &maximum);
    if (charges < maximum) body.Format(" (%u/%u charges)", charges, maximum);
  } else {
    body.Format("Enchant storage: %u\r\r", static_cast<uint32_t>(m_selected->m_type->m_enchantCapacity));
  }
  m_description.SetText(name.GetText(), body.GetText(), false, false);
}

void CEnchantSelectDialog::ShowMessage(const char* text, int32_t state) {
  m_state = state;
  m_game->ShowMessage(text, CMessageBox::kOk, &m_messageText, &m_messageBox, this);
}

// Equipment effects are reapplied before the parent is told, because the parent may close this
// dialog in response.
void CEnchantSelectDialog::Leave() {
  m_game->m_player.ApplyEquipmentEffects();
  if (m_parent) m_parent->OnCommand(kClose);
}

// A wand with effects goes to recharging, everything else to enchanting. With an enchanter the
// recharge is paid for in its own dialog; without one it happens here at once and free of charge.
void CEnchantSelectDialog::Confirm() {
  CItemInstance* item = GetSelectedItem();
  if (!item) return;
  if (IsWandWithEffects(item)) {
    if (m_enchanter) {
      m_state = kWorking;
      m_rechargeDialog.Open(m_enchanter, item);
      OpenChild(&m_rechargeDialog);
      return;
    }
    if (IsRechargeable(m_game, FirstEffect(item))) {
      item->m_type->ResetCharges(item);
      ShowMessage("The wand has been recharged.", kRechargeMessage);
    } else {
      ShowMessage("The wand cannot be recharged", kRechargeMessage);
    }
    return;
  }
  // A magic item without effects needs a spell put into it, so the player must know at least one
  // before the enchanting dialog opens.
  if (item->m_type->m_category == kItemMagic && !HasAnyEffects(item) && !m_game->m_player.KnowsAnySpell()) {
    ShowMessage("You don't know any spells - this item cannot be enchanted.", kMessage);
    return;
  }
  m_state = kWorking;
  m_enchantDialog.Open(m_enchanter, item, m_maximumStorage);
  OpenChild(&m_enchantDialog);
}

int32_t CEnchantSelectDialog::OnCommand(int32_t id) {
  if (!m_game) return 0;
  // Only the low 16 bits carry the command, so 0x10019 is handled as 25.
  const int32_t command = static_cast<uint16_t>(id);
  switch (m_state) {
    case kWorking:
      m_state = kIdle;
      CloseChild();
      m_game->m_player.ApplyEquipmentEffects();
      // With an enchanter the player returns to a refreshed list and can have more items done.
      // Without one, a completed enchantment closes this dialog too, while a cancelled one leaves
      // the list as it was.
      if (m_enchanter) {
        FillList();
        EnablePageButtons(m_list, &m_pageUp, &m_pageDown);
        Describe();
      } else if (command == kOk) {
        // Calls the parent directly instead of Leave, since the equipment effects were already
        // reapplied above.
        if (m_parent) m_parent->OnCommand(kClose);
      }
      break;
    case kMessage:
      m_state = kIdle;
      CloseChild();
      break;
    // Unlike a plain message, this one ends the whole dialog once dismissed, also when the wand
    // could not be recharged.
    case kRechargeMessage:
      m_state = kIdle;
      CloseChild();
      Leave();
      break;
    default:
      switch (command) {
        case kOk:
          Confirm();
          break;
        case kClose:
          Leave();
          return 0;
        case kList:
          Describe();
          break;
        case kPageUp:
        case kPageDown:
          // Paging can move the selection, so the description is renewed right after it.
          PageAndSelectTop(&m_list, command == kPageUp, &m_pageUp, &m_pageDown);
          Describe();
          break;
        default:
          return 0;
      }
  }
  Invalidate();
  return 0;
}
