/*
 * Runs trading with a shopkeeper: one grid shows either the shop's goods or the player's items,
 * and m_showingGoods says which. Open finds or makes the shop's container, has the shopkeeper
 * stock it, builds the controls and fills the grid. Buy and Sell first switch the grid to their
 * own side, and trade the selected entry only when that side is already shown. A trade moves the
 * item between inventories, then TakeFromSelection mends the grid and AfterTrade reports it.
 * Messages share the description box; OnTick brings the item text back when a timed one runs out.
 */
#include "ui/screens/ShopScreen.h"

#include <algorithm>
#include <limits>

#include "core/Clock.h"
#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/ScriptRunner.h"
#include "game/StateWatch.h"
#include "world/Effect.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/NpcList.h"

namespace {

constexpr uint16_t kOuterFrameItem = 19;
constexpr uint16_t kInnerFrameItems[3] = {293, 305, 564};
constexpr uint32_t kInnerFrameEdges[3] = {2, 4, 2};
constexpr uint16_t kPortraitFrameItem = 292;
constexpr uint16_t kPortraitItem = 288;
constexpr uint16_t kNameItem = 289;
constexpr uint16_t kGoldFrameItem = 294;
constexpr uint16_t kGoldItem = 22;
constexpr uint16_t kEscapeKey = 3007;
constexpr uint32_t kGridFrameEdges = 15;
constexpr char kGoldSign = 9;
constexpr int32_t kSoundVolume = 10;
// Prices are unsigned but the player's gold calls are given signed amounts: 3000000000 is held at
// 2147483647 instead of turning negative.
constexpr uint32_t kMaxAmount = std::numeric_limits<int32_t>::max();

constexpr uint32_t kNameColour = 0xBEC8D2;  // RGB 210, 200, 190
constexpr uint32_t kLight = 0xC8C8C8;       // RGB 200, 200, 200
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kHighlight1 = 0xFF6464;  // RGB 100, 100, 255
constexpr uint32_t kHighlight2 = 0x64C8C8;  // RGB 200, 200, 100

// Grid cells by device profile; the profiles not listed take profile 4's.
struct GeometryRow {
  int32_t profile;
  CShopScreen::GridGeometry geometry;
};
constexpr GeometryRow kGeometryRows[] = {
    {2, {40, 56, 4, 5}},  {3, {46, 57, 6, 4}},  {4, {50, 66, 5, 4}},  {5, {40, 52, 5, 2}},
    {8, {40, 52, 5, 2}},  {6, {40, 52, 4, 4}},  {7, {40, 52, 5, 3}},  {9, {60, 69, 6, 6}},
    {10, {60, 69, 6, 4}}, {11, {60, 69, 6, 3}}, {14, {64, 69, 8, 6}}, {15, {64, 73, 8, 7}},
    {16, {40, 55, 8, 3}},
};
constexpr CShopScreen::GridGeometry kDefaultGeometry = {50, 66, 5, 4};

// The portrait frame's edges by device profile; 4 (the bottom) elsewhere.
struct EdgesRow {
  int32_t profile;
  uint32_t edges;
};
constexpr EdgesRow kPortraitEdges[] = {{16, 6}, {3, 5}, {10, 5}};
constexpr uint32_t kDefaultPortraitEdges = 4;

// The gold line by device profile: gold, then weight and capacity as whole.tenth; some
// formats take the coin sign after the gold.
struct GoldRow {
  int32_t profile;
  const char* format;
  // Must be true exactly when the format has a %c, since UpdateGoldLine passes the coin as an
  // extra argument on this flag alone.
  bool coin;
};
constexpr GoldRow kGoldRows[] = {
    {7, "Gold:%s\rPack:\r%u.%u/%u.%u", false},   {5, "Gold:\r%s\rPack:\r%u.%u/%u.%u", false},
    {8, "Gold:\r%s\rPack:\r%u.%u/%u.%u", false}, {2, "Gold:%s, Pack:%u.%u/%u.%u", false},
    {6, "Gold:%s, Pack:%u.%u/%u.%u", false},     {12, "Gold:%s, Pack:%u.%u/%u.%u", false},
    {13, "Gold:%s, Pack:%u.%u/%u.%u", false},
};
constexpr GoldRow kDefaultGold = {0, "Gold: %s%c     Pack: %u.%u/%u.%u", true};

// Works for any row type with a profile field. The first match wins, and null tells the caller to
// use its default.
template <class Row, size_t N>
const Row* FindProfileRow(const Row (&rows)[N], int32_t profile) {
  for (const Row& row : rows) {
    if (row.profile == profile) return &row;
  }
  return nullptr;
}

// Negative values become 0, as a plain cast would turn -1 into 4294967295 and show a huge weight.
uint32_t Hundredths(int32_t value) { return static_cast<uint32_t>(std::max(0, value)); }

bool IsArms(const CItemType* type) { return type->m_category >= kItemWeapon && type->m_category <= kItemAccessory; }

// Weapons and shields are wielded; other worn things are equipped.
bool IsWielded(const CItemType* type) {
  return type->m_category == kItemWeapon ||
         ((type->m_category == kItemHeavyArmour || type->m_category == kItemLightArmour) && type->m_subtype == 1);
}

bool CarriesEffects(const CItemInstance* item) {
  const CEffectList* effects = item->m_type->GetEffects(item);
  return effects && effects->GetCount() > 0;
}

const char* ShopkeeperName(const CNpc* npc) { return npc && npc->m_displayName ? npc->m_displayName : ""; }

}  // namespace

CShopScreen::CShopScreen()
    : m_showingGoods(true),
      m_shopkeeper(nullptr),
      m_shopkeeperObject(nullptr),
      m_map(nullptr),
      m_shopInventory(nullptr),
      m_awaitingAnswer(false),
      m_messagePending(false),
      m_messageStart(0),
      m_messageMs(0) {}

CShopScreen::GridGeometry CShopScreen::GridGeometryFor(int32_t profile) {
  const GeometryRow* row = FindProfileRow(kGeometryRows, profile);
  return row ? row->geometry : kDefaultGeometry;
}

int32_t CShopScreen::Open(int32_t zero, void* shopkeeper, int32_t shopkeeperObjectId, void* map) {
  CFullScreen::Open(zero, shopkeeper, shopkeeperObjectId, map);
  // Cleared before the early return, so no question or message is left over from an earlier visit.
  m_awaitingAnswer = false;
  m_messagePending = false;
  if (!m_game) return 0;
  ViewServicesOrDefaults(m_game->m_gameView).StopAmbientSounds(0);
  m_shopkeeper = static_cast<CNpc*>(shopkeeper);
  m_map = static_cast<CMap*>(map);
  m_shopkeeperObject = m_map ? m_map->FindObjectInstance(shopkeeperObjectId) : nullptr;
  SetLayout(kLayout);
  // Without the shopkeeper's object or the map there is no container: no goods, and
  // nothing can be sold.
  m_shopInventory = nullptr;
  if (m_map && m_shopkeeperObject) {
    // 0 means no container yet. The new id is kept in the object, so later visits can find the
    // same container, and it must be there before the stock is generated and the inventory looked
    // up.
    if (m_shopkeeperObject->m_containerId == 0) {
      if (CInventory* made = m_map->NewInventory()) m_shopkeeperObject->m_containerId = made->m_id;
    }
    if (m_shopkeeperObject->m_containerId != 0 && m_shopkeeper) {
      m_shopkeeper->GenerateStock(m_map, m_shopkeeperObject);
    }
    m_shopInventory = m_map->FindInventory(m_shopkeeperObject->m_containerId);
  }
  m_showingGoods = true;
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  // Comes before the gold line and the grid are filled, because both are placed and set up in it.
  BuildControls();
  UpdateGoldLine();
  Refill();
  Invalidate();
  Draw();
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

// Takes y from the layout and centres the button on the description box, which must therefore be
// placed earlier. Setup goes before MoveTo because the width is read after it: a box at 20, 200
// wide, puts a button 40 wide at 20 + 160 / 2 = 100.
void CShopScreen::PlaceQuestionButton(CTextButton* button, const char* caption, int32_t command) {
  PlaceControl(button, static_cast<uint16_t>(command));
  const int32_t y = button->m_y;
  button->Setup(caption, command, 0, y);
  button->MoveTo(m_description.m_x + (m_description.m_w - button->m_w) / 2, y);
  // Shown only with the sale question.
  RemoveControl(button);
}

void CShopScreen::BuildControls() {
  ClearControls();
  CPicture* const* dialogFrame = m_game->GetInterfaceSet(CInterfaceRole::DialogFrame);
  CPicture* const* secondFrame = m_game->GetInterfaceSet(CInterfaceRole::SecondFrame);
  const int32_t profile = m_game->m_deviceProfile;
  PlaceControl(&m_outerFrame, kOuterFrameItem);
  m_outerFrame.SetFrame(dialogFrame, false, 0, CFrameControl::kAllEdges);
  for (int32_t i = 0; i < 3; ++i) {
    PlaceControl(&m_innerFrames[i], kInnerFrameItems[i]);
    m_innerFrames[i].SetFrame(secondFrame, false, 0, kInnerFrameEdges[i]);
  }
  const EdgesRow* edges = FindProfileRow(kPortraitEdges, profile);
  PlaceControl(&m_portraitFrame, kPortraitFrameItem);
  m_portraitFrame.SetFrame(secondFrame, true, 0, edges ? edges->edges : kDefaultPortraitEdges);
  PlaceControl(&m_portrait, kPortraitItem);
  // The shopkeeper's own picture comes first, then the one the script runner names; with no script
  // runner either, the name is null.
  const char* face = m_shopkeeper && m_shopkeeper->m_headPicture && m_shopkeeper->m_headPicture[0]
                         ? m_shopkeeper->m_headPicture
                         : (m_game->m_scriptRunner ? m_game->m_scriptRunner->GetHeadPictureName() : nullptr);
  m_portrait.SetPictureName(face, 0);
  PlaceControl(&m_name, kNameItem);
  m_name.SetTextAndStyle(ShopkeeperName(m_shopkeeper), CTextLabel::kCentre | CTextLabel::kMiddle, 1, kNameColour, 0);

  PlaceControl(&m_grid, kGrid);
  const GridGeometry geometry = GridGeometryFor(profile);
  m_grid.Setup(1, 0, m_game->GetInterfaceSet(CInterfaceRole::ShopSelectionFrame), secondFrame, geometry.cellW,
               geometry.cellH, geometry.columns, geometry.rows, kGridFrameEdges,
               m_shopkeeper ? m_shopkeeper->GetPriceFactor(m_game) : 10, true);
  PlaceControl(&m_description, kDescription);
  m_description.Setup(2, kWhite, 1, kLight, 0, true, 1, 1, kHighlight1, kHighlight2);

  struct ButtonRow {
    CPushButton* button;
    int32_t command;
    CInterfaceRole role;
    bool transparent;
    uint16_t hotkey;
  };
  const ButtonRow buttons[] = {
      {&m_descriptionUp, kDescriptionUp, CInterfaceRole::ScrollUpSet, true, 0},
      {&m_descriptionDown, kDescriptionDown, CInterfaceRole::ScrollDownSet, true, 0},
      {&m_gridPrevious, kGridPrevious, CInterfaceRole::PlusSet, true, 0},
      {&m_gridNext, kGridNext, CInterfaceRole::MinusSet, true, 0},
      {&m_leave, kLeave, CInterfaceRole::ShopLeaveSet, false, kEscapeKey},
      {&m_buy, kBuy, CInterfaceRole::ShopBuySet, false, 0},
      {&m_sell, kSell, CInterfaceRole::ShopSellSet, false, 0},
  };
  for (const ButtonRow& row : buttons) {
    PlaceControl(row.button, static_cast<uint16_t>(row.command));
    row.button->SetPictures(m_game->GetInterfaceSet(row.role), row.command, row.hotkey);
    row.button->m_transparent = row.transparent ? 1 : 0;
  }
  PlaceQuestionButton(&m_yes, "Yes", kYes);
  PlaceQuestionButton(&m_no, "No", kNo);
  PlaceControl(&m_goldFrame, kGoldFrameItem);
  m_goldFrame.SetFrame(secondFrame, false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_gold, kGoldItem);
  const uint32_t goldFlags = (profile == 5 || profile == 8) ? CTextLabel::kCentre | CTextLabel::kMiddle
                                                             : CTextLabel::kLeft | CTextLabel::kMiddle;
  m_gold.SetTextAndStyle("", goldFlags, 1, kLight, 0);
}

void CShopScreen::UpdateGoldLine() {
  if (!m_game) return;
  const CPlayer& player = m_game->m_player;
  CStr gold;
  FormatShortNumber(player.GetGold(), &gold);
  // Weights are in hundredths and shown with one decimal, cut off, not rounded: 1289 gives 1289 /
  // 100 = 12 and 89 / 10 = 8, so 12.8.
  const uint32_t weight = Hundredths(player.GetInventoryWeight());
  const uint32_t capacity = Hundredths(player.GetCarryCapacity());
  const GoldRow* row = FindProfileRow(kGoldRows, m_game->m_deviceProfile);
  if (!row) row = &kDefaultGold;
  const char* amount = gold.GetText() ? gold.GetText() : "";
  CStr text;
  if (row->coin) {
    text.Format(row->format, amount, kGoldSign, weight / 100, weight % 100 / 10, capacity / 100, capacity % 100 / 10);
  } else {
    text.Format(row->format, amount, weight / 100, weight % 100 / 10, capacity / 100, capacity % 100 / 10);
  }
  EncodeDigitGlyphs(text.GetBuffer());
  m_gold.SetText(text.GetText());
  m_goldFrame.MarkDirty();
}

void CShopScreen::Refill() {
  if (!m_game) return;
  // Static so that the mask stays valid after the call; this mask of 0 is used when there is no
  // shopkeeper.
  static const uint16_t kBuysNothing = 0;
  if (m_showingGoods) {
    m_grid.Fill(m_shopInventory, 0, true, nullptr);
  } else {
    m_grid.Fill(&m_game->m_player.m_inventory, 0, false, m_shopkeeper ? &m_shopkeeper->m_stockMask : &kBuysNothing);
  }
  // Entry 0 is selected only if it exists. Describe comes last, because it reads the selection.
  if (m_grid.GetCount() > 0) m_grid.Select(0);
  m_grid.MarkDirty();
  UpdateGridPageButtons();
  Describe();
}

void CShopScreen::UpdateGridPageButtons() {
  m_gridPrevious.SetEnabled(m_grid.m_first > 0);
  // With 45 entries and 20 to a page, a first entry of 20 leaves next on (40 < 45), and 40 turns
  // it off (60 is past the end).
  m_gridNext.SetEnabled(m_grid.m_first + m_grid.PageSize() < m_grid.GetCount());
}

void CShopScreen::UpdateDescriptionPageButtons() {
  ShowPageButtons(m_description, &m_descriptionUp, &m_descriptionDown);
}

void CShopScreen::Describe() {
  if (!m_game) return;
  const CItemGridEntry* entry = m_grid.m_selectedEntry;
  // No selection blanks the box but still falls through to the page buttons, which must match the
  // text shown.
  if (!entry || !entry->item || !entry->type) {
    m_description.SetText("", "", false, false);
  } else {
    const CItemInstance* item = entry->item;
    const CItemType* type = entry->type;
    CStr title;
    type->GetDisplayName(item, &title, 0);
    CStr body;
    // Assign replaces the text, so the note goes in before Describe is given the same string.
    if (m_game->m_player.IsEquipped(item)) body.Assign(IsWielded(type) ? "(wielded)\r" : "(equipped)\r");
    type->Describe(item, 0, &body, 0);
    EncodeDigitGlyphs(body.GetBuffer());
    m_description.SetText(title.GetText(), body.GetText(), IsArms(type) && CarriesEffects(item),
                          (entry->flags & CItemGridEntry::kTypeFlag4) != 0);
  }
  UpdateDescriptionPageButtons();
}

// A later message replaces the text, start and length together, so it gets its full time. The
// description is not restored here; OnTick does that.
void CShopScreen::ShowTimedMessage(const char* text, uint32_t ms) {
  m_description.SetText("", text, false, false);
  UpdateDescriptionPageButtons();
  m_messagePending = true;
  m_messageStart = GetTickCountMs();
  m_messageMs = ms;
}

int32_t CShopScreen::OnTick(int32_t arg) {
  // The unsigned difference runs on across the wrap of the tick count.
  if (m_messagePending && ElapsedMs(GetTickCountMs(), m_messageStart) > m_messageMs) {
    // Cleared so that the text is restored once per message. Describe reads the selection as it is
    // now, so after a trade the box shows the entry that is selected by then.
    m_messagePending = false;
    Describe();
  }
  return CFullScreen::OnTick(arg);
}

// OnCommand also calls this when no question is up, so each button is removed only if it is in the
// list.
void CShopScreen::HideQuestion() {
  if (m_controls.IndexOf(&m_yes) >= 0) RemoveControl(&m_yes);
  if (m_controls.IndexOf(&m_no) >= 0) RemoveControl(&m_no);
  m_awaitingAnswer = false;
}

// Updates the grid after the selected entry's item has changed hands; mate is another instance of
// the same stack, or null. From a stack of 3 with a mate, the count drops to 2 and the entry
// points at the mate. Otherwise the entry is deleted, so callers must not use it afterwards.
void CShopScreen::TakeFromSelection(CItemInstance* mate) {
  const int32_t index = m_grid.m_selected;
  CItemGridEntry* entry = m_grid.m_selectedEntry;
  if (!entry || index < 0) return;
  if (entry->count > 1 && mate) {
    --entry->count;
    entry->item = mate;
    m_grid.DrawEntry(index);
    return;
  }
  // The last of the stack, or a stack whose mates went elsewhere: no entry may point at
  // an instance that is gone.
  delete m_grid.m_entries.RemoveAt(index);
  // The old pointer names the deleted entry and must go before Select works on the grid.
  m_grid.m_selectedEntry = nullptr;
  m_grid.Select(index);
  m_grid.MarkDirty();
}

// The type is passed in because the grid entry may already be deleted. The gold line and an open
// inspector are refreshed here, since gold and items have both changed by now.
void CShopScreen::AfterTrade(const char* verb, const CItemType* type, uint32_t gold) {
  CStr text;
  text.Assign(verb);
  m_game->m_player.DescribeItems(type, 1, &text);
  text.AppendFormat(" for %u gold.", gold);
  EncodeDigitGlyphs(text.GetBuffer());
  ShowTimedMessage(text.GetText(), kMessageMs);
  UpdateGoldLine();
  UpdateGridPageButtons();
  if (g_openInspector) {
    g_openInspector->RefreshList();
    g_openInspector->UpdateGold();
  }
}

// When the player's items are shown, the first press only switches to the goods, so nothing is
// bought unseen. A purchase needs the shop's container, as the item is removed from it.
void CShopScreen::Buy() {
  if (!m_showingGoods) {
    m_showingGoods = true;
    Refill();
    ShowTimedMessage("Shop items", kSwitchMessageMs);
    return;
  }
  CItemGridEntry* entry = m_grid.m_selectedEntry;
  if (!entry || !entry->item || !m_shopInventory) return;
  CPlayer& player = m_game->m_player;
  // Price, type and item are copied because TakeFromSelection may delete the entry before
  // AfterTrade needs them.
  const uint32_t price = entry->price;
  if (!player.HasGold(static_cast<int32_t>(std::min<uint32_t>(price, kMaxAmount)))) {
    ShowTimedMessage("You don't have enough gold.", kMessageMs);
    return;
  }
  CItemType* type = entry->type;
  CItemInstance* item = entry->item;
  // Found before the item changes hands: money bought is gone once taken.
  CItemInstance* mate = m_grid.FindStackMate(m_shopInventory, entry);
  player.CountSkillUse(kMercantileSkill);
  player.RemoveGold(static_cast<int32_t>(price), 0);
  m_shopInventory->Remove(item);
  player.TakeItem(item);
  TakeFromSelection(mate);
  m_game->m_soundCatalogue.PlaySound("bsnd_pickup", kSoundVolume);
  AfterTrade("You have purchased ", type, price);
}

// confirmed is true only when called again after Yes to the reduced price. That call runs the
// other checks afresh and skips just the question.
void CShopScreen::Sell(bool confirmed) {
  if (m_showingGoods) {
    m_showingGoods = false;
    Refill();
    ShowTimedMessage("Player items", kSwitchMessageMs);
    return;
  }
  CItemGridEntry* entry = m_grid.m_selectedEntry;
  if (!entry || !entry->item) return;
  if (entry->flags & CItemGridEntry::kTypeFlag4) {
    ShowTimedMessage("You can't sell this item.", kMessageMs);
    return;
  }
  // The most the shopkeeper pays for one sale; 0, also used when there is no shopkeeper, means
  // nothing is bought.
  const uint32_t limit = m_shopkeeper ? m_shopkeeper->m_valueH : 0;
  // A shop without its container has nowhere to keep what it buys.
  if (limit == 0 || !m_shopInventory) {
    CStr text;
    text.Format("%s doesn't purchase anything.", ShopkeeperName(m_shopkeeper));
    ShowTimedMessage(text.GetText(), kMessageMs);
    return;
  }
  const uint32_t price = entry->price;
  // An item priced 500 with a limit of 300 asks first, and Yes sells it for min(500, 300) = 300.
  // Priced 200, it is sold for 200 at once.
  if (limit < price && !confirmed) {
    CStr text;
    text.Format("I can't pay you more than %u. Do we have a deal?", limit);
    m_description.SetText("", text.GetText(), false, false);
    UpdateDescriptionPageButtons();
    // The question stays until it is answered: an earlier timed message must not end it.
    m_messagePending = false;
    // From here OnCommand takes Yes and No as the answer; any other command withdraws the
    // question.
    m_awaitingAnswer = true;
    AddControl(&m_yes);
    AddControl(&m_no);
    return;
  }
  const uint32_t paid = std::min(price, limit);
  CPlayer& player = m_game->m_player;
  CItemType* type = entry->type;
  CItemInstance* item = entry->item;
  CItemInstance* mate = m_grid.FindStackMate(&player.m_inventory, entry);
  player.DropEquippedItem(item);
  m_shopInventory->Add(item);
  player.AddGold(static_cast<int32_t>(std::min<uint32_t>(paid, kMaxAmount)), 0, 0);
  player.CountSkillUse(kMercantileSkill);
  TakeFromSelection(mate);
  m_game->m_soundCatalogue.PlaySound("bsnd_drop", kSoundVolume);
  AfterTrade("You have sold ", type, paid);
}

int32_t CShopScreen::OnCommand(int32_t id) {
  if (!m_game) return 0;
  const int32_t command = id & 0xFFFF;
  // Yes and No count only while the question is up. HideQuestion comes before Sell(true), so the
  // trade starts with the buttons gone and the flag clear.
  if (m_awaitingAnswer && (command == kYes || command == kNo)) {
    HideQuestion();
    if (command == kYes) {
      Sell(true);
    } else {
      Describe();
    }
    return 0;
  }
  HideQuestion();
  switch (command) {
    case kGrid:
      Describe();
      break;
    case kGridNext:
    case kGridPrevious:
      if (command == kGridNext) {
        m_grid.PageDown();
      } else {
        m_grid.PageUp();
      }
      UpdateGridPageButtons();
      m_grid.MarkDirty();
      Describe();
      break;
    case kDescriptionUp:
    case kDescriptionDown:
      m_description.SetPage(m_description.m_page + (command == kDescriptionDown ? 1 : -1));
      Invalidate();
      UpdateDescriptionPageButtons();
      break;
    case kBuy:
      Buy();
      break;
    case kSell:
      Sell(false);
      break;
    case kLeave:
      // The only result other than 0 from this method; the save and settings screens return it for
      // their back buttons too.
      return 99;
    default:
      break;
  }
  return 0;
}
