/*
 * Runs the enchanting of one item as a small state machine over a private list of effects. Add
 * creates an effect in m_edited, Modify moves one there from the list, and both open an entry
 * dialog on it; FinishEntry puts it back or drops it, then RefreshList and Recompute bring the
 * lines, storage and price up to date. Confirm checks gold, storage and a forbidden pair before
 * the list goes to the item. Open must come first, because it creates the list that the other
 * methods use.
 */
#include "ui/dialogs/EnchantDialog.h"

#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "world/Effect.h"

namespace {

constexpr int32_t kLayout = 26;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kCaptionColour = 0xC8C8C8;
constexpr uint32_t kShadow = 0x161616;
constexpr int32_t kWandContext = 10;
constexpr int32_t kScrollContext = 11;
constexpr uint8_t kFortifyHp = 5;
constexpr uint8_t kFortifyUnholy = 8;
constexpr char kGoldSign = 9;
constexpr uint32_t kLeftAndBottomEdges = 2 | 4;

// Contexts whose entries the effect dialog edits.
constexpr int32_t kEffectContexts[] = {2, 3, 4, 14, 15, 16};

// Device profiles whose small layouts take the short entry lines, and of them those
// that take the shortest.
constexpr int32_t kShortLineProfiles[] = {2, 5, 6, 7, 8, 12, 13, 16};
constexpr int32_t kShortestLineProfiles[] = {5, 8};

template <size_t N>
bool Contains(const int32_t (&values)[N], int32_t value) {
  for (int32_t v : values) {
    if (v == value) return true;
  }
  return false;
}

void SetCaption(CTextLabel* label, const char* text, uint32_t colour, uint32_t flags = CTextLabel::kLeft) {
  label->SetTextAndStyle(text, flags, 1, colour, kShadow);
}

// An amount of gold in the number font, with the gold sign.
void SetGoldText(CTextLabel* label, uint32_t amount) {
  CStr text;
  FormatShortNumber(amount, &text);
  const char sign[2] = {kGoldSign, 0};
  text.Append(sign);
  EncodeDigitGlyphs(text.GetBuffer());
  label->SetText(text.GetText());
}

bool HasType(const CEffectList& list, uint8_t type) {
  for (int32_t i = 0; i < list.GetEffectCount(); ++i) {
    if (list.GetEffect(i)->m_type == type) return true;
  }
  return false;
}

}  // namespace

CEnchantDialog::CEnchantDialog()
    : m_state(kIdle),
      m_item(nullptr),
      m_enchanter(nullptr),
      m_context(0),
      m_effects(nullptr),
      m_price(0),
      m_available(0),
      m_maximum(0),
      m_edited(nullptr),
      m_editedIndex(-1),
      m_editedIsNew(false) {}

CEnchantDialog::~CEnchantDialog() {
  // An effect being edited has been taken out of m_effects or was never in it, so these two
  // deletes never free the same object.
  delete m_edited;
  delete m_effects;
}

void CEnchantDialog::Open(const CNpc* enchanter, CItemInstance* item, int32_t enchanterStorage) {
  ClearControls();
  m_enchanter = enchanter;
  m_item = item;
  m_state = kIdle;
  delete m_edited;
  m_edited = nullptr;
  m_editedIndex = -1;
  m_editedIsNew = false;
  delete m_effects;
  // The list starts empty: effects already on the item are not loaded, and a successful Confirm
  // replaces them.
  m_effects = new CEffectList;
  m_price = 0;
  const CItemType* type = item ? item->m_type : nullptr;
  m_context = type ? type->GetEffectContext() : 0;
  const int32_t capacity = type ? type->m_enchantCapacity : 0;
  // The smaller limit wins: a capacity of 120 with an enchanter storage of 80 gives 80. Without an
  // item or type the capacity counts as 0.
  m_maximum = capacity < enchanterStorage ? capacity : enchanterStorage;
  if (!m_game) return;
  m_spellDialog.Attach(m_game);
  m_effectDialog.Attach(m_game);
  m_messageBox.Attach(m_game);

  SetLayout(kLayout);
  CentreOnDisplay();
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  CPicture* const* frameSet = m_game->GetInterfaceSet(CInterfaceRole::DialogFrame);
  PlaceControl(&m_frame, 19);
  m_frame.SetFrame(frameSet, false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_innerFrame, 569);
  m_innerFrame.SetFrame(frameSet, false, 0,
                        m_game->m_deviceProfile == 10 ? CFrameControl::kAllEdges
                                                      : kLeftAndBottomEdges);
  PlaceControl(&m_listFrame, 570);
  m_listFrame.SetFrame(frameSet, false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_title, 16);
  SetCaption(&m_title, "Enchant", kTitleColour);
  PlaceControl(&m_itemCaption, 280);
  SetCaption(&m_itemCaption, "Item:", kTitleColour);
  PlaceControl(&m_itemName, 277);
  SetCaption(&m_itemName, type && type->m_displayName ? type->m_displayName : "", kCaptionColour);
  PlaceControl(&m_storageCaption, 249);
  SetCaption(&m_storageCaption, "Available enchant storage:", kTitleColour);
  PlaceControl(&m_storage, 250);
  SetCaption(&m_storage, "", kCaptionColour);
  PlaceControl(&m_priceCaption, 284);
  SetCaption(&m_priceCaption, "Price:", kTitleColour, 0);  // right-aligned
  PlaceControl(&m_priceValue, 285);
  SetCaption(&m_priceValue, "", kCaptionColour);
  PlaceControl(&m_goldCaption, 286);
  SetCaption(&m_goldCaption, "Your gold:", kTitleColour, 0);
  PlaceControl(&m_gold, 22);
  SetCaption(&m_gold, "", kCaptionColour);
  for (CTextLabel* label : {&m_priceCaption, &m_priceValue, &m_goldCaption, &m_gold}) {
    label->SetVisible(m_enchanter != nullptr);
  }
  PlaceControl(&m_listCaption, 255);
  SetCaption(&m_listCaption, "Enchantments:", kTitleColour);
  PlaceControl(&m_list, kList);
  m_list.SetStyle(1, kCaptionColour, 0, nullptr);
  m_list.SetShadow(kShadow);
  const struct {
    CPushButton* button;
    int32_t command;
    const char* caption;
  } buttons[] = {{&m_add, kAdd, "Add"}, {&m_modify, kModify, "Modify"}, {&m_remove, kRemove, "Remove"}};
  for (const auto& b : buttons) {
    PlaceControl(b.button, static_cast<uint16_t>(b.command));
    b.button->SetBar(m_game->GetInterfaceSet(CInterfaceRole::CaptionBarDown),
                     m_game->GetInterfaceSet(CInterfaceRole::CaptionBarUp), b.caption, b.command, 1, kCaptionColour,
                     kShadow, kTitleColour, kShadow, 0);
  }
  PlaceControl(&m_ok, kOk);
  m_ok.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kOk, 0);
  PlaceControl(&m_cancel, kCancel);
  m_cancel.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CancelSet), kCancel, 0);

  RefreshList();
  Recompute();
  Invalidate();
  ResetInput();
}

void CEnchantDialog::Recompute() {
  int64_t storage = 0, value = 0;
  if (m_game) m_effects->ComputeEnchantCost(m_game, m_context, &storage, &value);
  m_effects->m_value = static_cast<int32_t>(value);
  m_price = static_cast<int32_t>(value);
  if (m_enchanter && m_game) {
    // The price factor counts in tenths: a value of 200 with factor 15 costs 200 * 15 / 10 = 300,
    // and 10 leaves it unchanged. The list's own m_value keeps the unscaled 200.
    m_price = static_cast<int32_t>(value * m_enchanter->GetPriceFactor(m_game) / 10);
  }
  // This can go below zero, for 100 allowed and 130 used gives -30; Confirm refuses the
  // enchantment then.
  m_available = m_maximum - static_cast<int32_t>(storage);
  CStr text;
  text.Format("%d/%d", m_available, m_maximum);
  EncodeDigitGlyphs(text.GetBuffer());
  m_storage.SetText(text.GetText());
  if (m_game) {
    SetGoldText(&m_priceValue, static_cast<uint32_t>(m_price));
    SetGoldText(&m_gold, m_game->m_player.GetGold());
  }
}

void CEnchantDialog::RefreshList() {
  m_list.Clear();
  const int32_t profile = m_game ? m_game->m_deviceProfile : 0;
  const bool compact = Contains(kShortLineProfiles, profile);
  const bool veryCompact = Contains(kShortestLineProfiles, profile);
  for (int32_t i = 0; i < m_effects->GetEffectCount(); ++i) {
    const CEffect* effect = m_effects->GetEffect(i);
    CStr line;
    if (m_game) effect->Describe(m_game, m_context, effect->m_baseValue, &line, compact, veryCompact);
    // Lines are added in list order, one for each effect, so OnCommand can use the selected row
    // directly as an index into m_effects.
    m_list.AddValueItem(i, line.GetText());
  }
  m_list.Relayout(false);
  if (m_list.GetItemCount() > 0) m_list.Select(0);
}

// The state is set before the box opens because OnCommand uses it when the box is answered:
// kMessage only returns to editing the list, while kDone also reports 25 to the parent.
void CEnchantDialog::ShowMessage(const char* text, int32_t state) {
  m_state = state;
  if (m_game) m_game->ShowMessage(text, CMessageBox::kOk, &m_messageText, &m_messageBox, this);
}

void CEnchantDialog::Report(int32_t command) {
  if (m_parent) m_parent->OnCommand(command);
}

void CEnchantDialog::OpenEntryDialog() {
  m_state = kEditing;
  // Both dialogs work on a clone of m_edited, so nothing changes here until FinishEntry copies the
  // result back.
  if (Contains(kEffectContexts, m_context)) {
    m_effectDialog.Open(*m_edited, m_available, m_enchanter, m_context);
    OpenChild(&m_effectDialog);
  } else {
    m_spellDialog.Open(*m_edited, m_available, m_enchanter, m_context == kScrollContext);
    OpenChild(&m_spellDialog);
  }
}

// Ends an entry dialog in one of three ways. A cancelled new effect is deleted, an accepted new
// one is appended, and a modified one goes back to its old index whether or not it was accepted,
// because Modify had removed it from the list. m_edited is then cleared, as it no longer owns the
// effect.
void CEnchantDialog::FinishEntry(int32_t command) {
  CloseChild();
  m_state = kIdle;
  if (!m_edited) return;
  if (command == kOk) {
    const CEffect* working =
        Contains(kEffectContexts, m_context) ? m_effectDialog.GetEffect() : m_spellDialog.GetEffect();
    if (working) m_edited->CopyFrom(*working);
  }
  if (command != kOk && m_editedIsNew) {
    delete m_edited;
  } else if (m_editedIsNew) {
    m_effects->AddEffect(m_edited);
  } else {
    m_effects->InsertEffect(m_edited, m_editedIndex);
  }
  m_edited = nullptr;
  m_editedIndex = -1;
  RefreshList();
  Recompute();
}

void CEnchantDialog::Confirm() {
  // An empty list counts as nothing to do: 25 is reported at once, and the item keeps whatever
  // effects it had.
  if (m_effects->GetEffectCount() == 0) {
    Report(kOk);
    return;
  }
  CPlayer& player = m_game->m_player;
  // The checks run before anything is changed, so a refusal leaves item, gold and list as they
  // were and the player can go on editing.
  if (m_enchanter && player.GetGold() < static_cast<uint32_t>(m_price)) {
    ShowMessage("You don't have enough gold.", kMessage);
    return;
  }
  if (m_available < 0) {
    ShowMessage("There isn't enough available storage for this enchantment.", kMessage);
    return;
  }
  if (HasType(*m_effects, kFortifyHp) && HasType(*m_effects, kFortifyUnholy)) {
    ShowMessage("The item cannot contain both fortify hp and fortify unholy enchantments.", kMessage);
    return;
  }
  if (m_item) {
    // The item takes over the list and its old one is freed. A fresh list replaces it at once,
    // since the destructor deletes m_effects and the other methods use it without a null check.
    delete m_item->m_effects;
    m_item->m_effects = m_effects;
    m_effects = new CEffectList;
    // A wand's value is its single entry's base value, which the spell dialog uses as the number
    // of charges. Entry 0 exists because the empty list was turned away above.
    if (m_context == kWandContext) m_item->m_value = static_cast<uint16_t>(m_item->m_effects->GetEffect(0)->m_baseValue);
  }
  if (m_enchanter) {
    player.RemoveGold(m_price, 0);
    CStr price;
    FormatShortNumber(static_cast<uint32_t>(m_price), &price);
    CStr text;
    text.Format("The enchanting was successful.\rYou pay %s gold.", price.GetText());
    ShowMessage(text.GetText(), kDone);
  } else {
    ShowMessage("The enchanting was successful.", kDone);
  }
}

int32_t CEnchantDialog::OnCommand(int32_t id) {
  const int32_t command = static_cast<uint16_t>(id);
  if (!m_game || !m_effects) return 0;
  // The state is looked at before the command, because child dialogs send ids such as 25 that also
  // mean Ok in this dialog.
  switch (m_state) {
    case kEditing:
      FinishEntry(command);
      break;
    case kMessage:
      CloseChild();
      m_state = kIdle;
      break;
    case kDone:
      CloseChild();
      m_state = kIdle;
      Report(kOk);
      break;
    default:
      switch (command) {
        case kAdd:
          if (m_effects->GetEffectCount() > 0 && m_context == kWandContext) {
            ShowMessage("A wand cannot contain more than one spell.", kMessage);
          } else if (m_effects->GetEffectCount() > 0 && m_context == kScrollContext) {
            ShowMessage("A scroll cannot contain more thane one spell.", kMessage);
          } else if (Contains(kEffectContexts, m_context) || m_context == kWandContext ||
                     m_context == kScrollContext) {
            m_edited = new CEffect;
            m_edited->InitDefault(m_context);
            m_editedIsNew = true;
            m_editedIndex = -1;
            OpenEntryDialog();
          }
          break;
        case kModify: {
          const bool editable =
              Contains(kEffectContexts, m_context) || m_context == kWandContext || m_context == kScrollContext;
          const int32_t index = m_list.m_selected;
          if (!editable || index < 0 || index >= m_effects->GetEffectCount()) break;
          m_edited = m_effects->GetEffect(index);
          // Taking the effect out before Recompute gives its storage back to the budget the entry
          // dialog shows: with 100 allowed and 70 used, 30 of it by this effect, the dialog gets
          // 60 rather than 30.
          m_effects->RemoveAt(index);
          m_editedIndex = index;
          m_editedIsNew = false;
          Recompute();
          OpenEntryDialog();
          break;
        }
        case kRemove: {
          const int32_t index = m_list.m_selected;
          if (index < 0 || index >= m_effects->GetEffectCount()) break;
          CEffect* effect = m_effects->GetEffect(index);
          m_effects->RemoveAt(index);
          // RemoveAt only takes the effect out of the list, so it has to be deleted here.
          delete effect;
          RefreshList();
          Recompute();
          break;
        }
        case kOk:
          Confirm();
          break;
        case kCancel:
          // Cancel throws the composed list away but keeps an empty one in place, as OnCommand
          // does nothing when m_effects is null.
          delete m_effects;
          m_effects = new CEffectList;
          Report(kCancel);
          break;
        default:
          return 0;
      }
  }
  Invalidate();
  return 0;
}
