/*
 * Runs the items page of the character screen: a grid of items, the worn equipment and a
 * description, with buttons to filter, take, drop, use and equip. Commands enter through
 * OnItemsCommand and mostly act on the grid's selected entry. When items move or change hands,
 * RefillItems fills the grid from the shown inventory and then brings the buttons and the
 * description up to date. m_showingOther picks the player's inventory or the other one, and with
 * it what a double tap does. Books, tools and the hand question open as child dialogs: m_page
 * names the open one, and the closing handlers set it back to kItemsPage.
 */
#include <cstdio>

#include "core/Clock.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/StateWatch.h"
#include "ui/screens/PlayerScreen.h"
#include "world/Effect.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

// Size of kGridGeometry and the upper bound in ProfileIndex; the two must agree, or a profile
// would index past the table.
constexpr int32_t kProfileCount = 17;

// The item grid's cells by profile; profiles 0 and 1 take profile 4's, 12 and 13
// profile 6's.
struct GridGeometry {
  uint8_t cellW;
  uint8_t cellH;
  uint8_t columns;
  uint8_t rows;
  uint8_t edges;
};
// Looked up through ProfileIndex. The first four numbers are cell width, cell height, columns and
// rows, so profile 2 has cells of 40 by 44 in 4 columns and 5 rows.
constexpr GridGeometry kGridGeometry[kProfileCount] = {
    {50, 50, 4, 5, 15}, {50, 50, 4, 5, 15}, {40, 44, 4, 5, 15}, {40, 40, 6, 4, 15}, {50, 50, 4, 5, 15},
    {40, 40, 5, 2, 15}, {40, 40, 3, 5, 15}, {40, 40, 5, 3, 15}, {40, 40, 5, 2, 15}, {60, 57, 5, 7, 5},
    {60, 57, 6, 4, 15}, {60, 57, 6, 3, 15}, {40, 40, 3, 5, 15}, {40, 40, 3, 5, 15}, {64, 57, 7, 7, 5},
    {64, 60, 7, 8, 5},  {40, 40, 6, 5, 15},
};

// Which item types make a category button enabled; category 4 lists spellbooks as well,
// so a spellbook enables it too.
struct CategoryPresence {
  // Both ends of the category range are included.
  uint8_t low;
  uint8_t high;
  int16_t subtype;  // -1 any
};
// Row c belongs to category button c. Row 0 is not consulted, because the button for everything
// stays enabled. An item of category 3 falls in the range 2 to 3 and enables button 2; one of
// category 12 falls in 10 to 16 and enables button 8.
constexpr CategoryPresence kCategoryPresence[] = {
    {1, 1, -1}, {1, 1, -1}, {2, 3, -1}, {4, 4, -1}, {5, 5, -1}, {6, 7, -1}, {8, 8, -1}, {9, 9, -1}, {10, 16, -1},
};
constexpr uint8_t kSpellbookCategory = 4;

// In the same order as kCategoryPresence, since one button number indexes both; OnEquipmentSlot
// also relies on weapons, armour and accessories being 1, 2 and 3.
constexpr CInterfaceRole kCategoryRoles[CPlayerScreen::kCategoryCount] = {
    CInterfaceRole::ItemCategoryAllSet,     CInterfaceRole::ItemCategoryWeaponsSet,
    CInterfaceRole::ItemCategoryArmourSet,  CInterfaceRole::ItemCategoryAccessoriesSet,
    CInterfaceRole::ItemCategoryBooksSet,   CInterfaceRole::ItemCategoryAlchemySet,
    CInterfaceRole::ItemCategoryPotionsSet, CInterfaceRole::ItemCategoryMagicSet,
    CInterfaceRole::ItemCategoryOtherSet,
};

// Subtypes.
enum : uint8_t {
  // Subtypes are numbered within a category, so values repeat: 1 is a short sword, a shield or a
  // book, and 2 is a ring, a letter or a spellbook. A subtype test means nothing unless the
  // category is tested with it.
  kShortSword = 1,
  kThrowing = 8,
  kShortBow = 9,
  kLongBow = 10,
  kQuiver = 11,
  kBoltQuiver = 13,
  kShield = 1,
  kRing = 2,
  kBookBook = 1,
  kBookLetter = 2,
  kBookMap = 3,
  kSpellbook = 2,
};

bool IsSpellbook(const CItemType* type) { return type->m_category == kItemMagic && type->m_subtype == kSpellbook; }
// Accepts null and items without a type, so the contents of an empty equipment slot can be passed
// directly.
bool IsBow(const CItemInstance* item) {
  return item && item->m_type && item->m_type->m_category == kItemWeapon &&
         (item->m_type->m_subtype == kShortBow || item->m_type->m_subtype == kLongBow);
}
bool IsArmour(uint8_t category) { return category == kItemHeavyArmour || category == kItemLightArmour; }

// What Use does for an item kind while a fight may be under way, and when the type
// cannot be used. A null text: nothing refused.
struct UseRefusal {
  uint8_t category;
  int16_t subtype;  // -1 any
  const char* inFight;
  const char* unusable;
};
// The first matching row wins, so the book row with subtype -1 must stay below the rows for books,
// letters and maps. The table also defines what can be used at all: Use does nothing for a kind
// without a row.
constexpr UseRefusal kUseRefusals[] = {
    {kItemBook, kBookBook, "You cannot read books when there might be immediate threat.", "You cannot read this book."},
    {kItemBook, kBookLetter, "You cannot read letters when there might be immediate threat.",
     "You cannot read this letter."},
    {kItemBook, kBookMap, "You cannot examine maps when there might be immediate threat.", "You cannot read this map."},
    {kItemBook, -1, "You cannot read anything when there might be immediate threat.", "You cannot read this letter."},
    {kItemAlchemy, -1, "You cannot mix potions when there might be immediate threat.", "You cannot use this item."},
    {kItemIngredient, -1, nullptr, "You cannot eat this ingredient."},
    {kItemPotion, -1, nullptr, "You cannot quaff this potion."},
    {kItemMagic, kSpellbook, "You cannot read spellbooks when there might be immediate threat.",
     "You cannot read this spellbook."},
    {kItemRepair, -1, "You cannot repair items when there might be immediate threat.", "You cannot use this item."},
};

// Null when the kind has no row, as for weapons and armour.
const UseRefusal* FindRefusal(const CItemType* type) {
  for (const UseRefusal& row : kUseRefusals) {
    if (row.category == type->m_category && (row.subtype < 0 || row.subtype == type->m_subtype)) return &row;
  }
  return nullptr;
}

// The Use button's picture by item kind; none hides it.
struct UsePicture {
  uint8_t category;
  int16_t subtype;
  CInterfaceRole role;
};
// Narrower than kUseRefusals: potions and ingredients have a refusal row but no picture, so the
// Use button stays hidden for them.
constexpr UsePicture kUsePictures[] = {
    {kItemBook, kBookBook, CInterfaceRole::UseRead},     {kItemMagic, kSpellbook, CInterfaceRole::UseRead},
    {kItemBook, kBookLetter, CInterfaceRole::UseLetter}, {kItemBook, kBookMap, CInterfaceRole::UseLetter},
    {kItemAlchemy, -1, CInterfaceRole::UseMix},          {kItemRepair, -1, CInterfaceRole::UseRepair},
};

const UsePicture* FindUsePicture(const CItemType* type) {
  for (const UsePicture& row : kUsePictures) {
    if (row.category == type->m_category && (row.subtype < 0 || row.subtype == type->m_subtype)) return &row;
  }
  return nullptr;
}

// Verbs of equipping: the word, its past form in a sentence and at its start.
struct EquipVerb {
  const char* verb;
  const char* past;
  const char* pastCapital;
};
constexpr EquipVerb kEquip = {"equip", "equipped", "Equipped"};
constexpr EquipVerb kSelect = {"select", "selected", "Selected"};
constexpr EquipVerb kWield = {"wield", "wielded", "Wielded"};

// Picks the word for the messages. Accessories and armour other than shields are equipped, quivers
// and bolt quivers are selected, and what remains, such as swords, bows and shields, is wielded.
const EquipVerb& VerbFor(const CItemType* type) {
  if (type->m_category == kItemAccessory || (IsArmour(type->m_category) && type->m_subtype != kShield)) return kEquip;
  if (type->m_category == kItemWeapon && (type->m_subtype == kQuiver || type->m_subtype == kBoltQuiver)) {
    return kSelect;
  }
  return kWield;
}

// A missing game or a profile outside 0 to 16 falls back to profile 0, so the result can index
// kGridGeometry without a further check.
int32_t ProfileIndex(const CGame* game) {
  const int32_t profile = game ? game->m_deviceProfile : 0;
  return profile >= 0 && profile < kProfileCount ? profile : 0;
}

bool ProfileIn(const CGame* game, std::initializer_list<int32_t> profiles) {
  // Without a game the profile becomes -1, which is in none of the lists passed here, so the
  // answer is false.
  const int32_t profile = game ? game->m_deviceProfile : -1;
  for (int32_t p : profiles) {
    if (p == profile) return true;
  }
  return false;
}

// Puts red in the low byte, as the colour constants of the other sub-pages do: Rgb(100, 100, 255)
// is 0xFF6464.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

}  // namespace

// Can be null, when the other inventory is shown but not set or when there is no game, so the
// result needs a check before use.
CInventory* CPlayerScreen::ShownInventory() const {
  if (m_showingOther) return m_otherInventory;
  return m_game ? &m_game->m_player.m_inventory : nullptr;
}

// A negative selection means that nothing is selected and gives null.
const CItemGridEntry* CPlayerScreen::SelectedEntry() const {
  return m_itemGrid.m_selected >= 0 ? m_itemGrid.GetEntry(m_itemGrid.m_selected) : nullptr;
}

// Places and dresses the page's controls. The order matters where a step reads an earlier one:
// ApplyDescriptionMode needs the description, the equipment grid and the view and scroll buttons
// in place.
void CPlayerScreen::BuildItemsPage() {
  m_bookReader.Attach(m_game);
  m_alchemyDialog.Attach(m_game);
  m_repairDialog.Attach(m_game);
  PlaceControl(&m_gridFrame, 557);
  PlaceControl(&m_buttonsFrame, 305);
  PlaceControl(&m_descriptionFrame, 564);
  CPicture* const* frame = m_game->GetInterfaceSet(CInterfaceRole::DialogFrame);
  m_gridFrame.SetFrame(frame, false, 0, CFrameControl::kAllEdges);
  m_buttonsFrame.SetFrame(frame, false, 0, CFrameControl::kAllEdges);
  m_descriptionFrame.SetFrame(frame, false, 0, CFrameControl::kAllEdges);

  PlaceControl(&m_itemGrid, kGrid);
  const GridGeometry& g = kGridGeometry[ProfileIndex(m_game)];
  m_itemGrid.Setup(1, 0, m_game->GetInterfaceSet(CInterfaceRole::ListFrame),
                   m_game->GetInterfaceSet(CInterfaceRole::SecondFrame), g.cellW, g.cellH, g.columns, g.rows, g.edges,
                   0, false);

  PlaceControl(&m_equipmentGrid, kEquipment);
  m_equipmentGrid.Layout();
  PlaceControl(&m_itemDescription, kDescription);
  PlaceControl(&m_fullViewButton, kFullView);
  m_fullViewButton.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::PlusSet), kFullView, 0);
  PlaceControl(&m_compactViewButton, kCompactView);
  m_compactViewButton.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::MinusSet), kCompactView, 0);
  PlaceControl(&m_descriptionUp, kDescriptionUp);
  m_descriptionUp.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::ScrollUpSet), kDescriptionUp, 0);
  PlaceControl(&m_descriptionDown, kDescriptionDown);
  m_descriptionDown.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::ScrollDownSet), kDescriptionDown, 0);
  // Sets bounds and visibility for the current mode and fills in the description, so it comes
  // after the controls it changes.
  ApplyDescriptionMode();

  PlaceControl(&m_gridPrevious, kGridPrevious);
  m_gridPrevious.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::LeftArrowSet), kGridPrevious, 0);
  PlaceControl(&m_gridNext, kGridNext);
  m_gridNext.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::RightArrowSet), kGridNext, 0);
  const uint32_t ink = Rgb(200, 200, 200);
  const uint32_t pressedInk = Rgb(255, 255, 255);
  PlaceControl(&m_take, kTake);
  m_take.SetBar(m_game->GetInterfaceSet(CInterfaceRole::CaptionBarDown),
                m_game->GetInterfaceSet(CInterfaceRole::CaptionBarUp), "Take", kTake, 1, ink, 0, pressedInk, 0, 0);
  PlaceControl(&m_drop, kDrop);
  m_drop.SetBar(m_game->GetInterfaceSet(CInterfaceRole::CaptionBarDown),
                m_game->GetInterfaceSet(CInterfaceRole::CaptionBarUp), "Drop", kDrop, 1, ink, 0, pressedInk, 0, 0);
  // Without another inventory there is nothing to take from or drop into.
  if (!m_otherInventory) {
    // Both buttons are placed first and then hidden, so their layout is the same with and without
    // another inventory.
    m_take.Hide();
    m_drop.Hide();
  }
  PlaceControl(&m_use, kUse);
  // The button has no picture yet. UpdateUseButton gives it one and shows it once an item with a
  // use is selected.
  m_use.Hide();
  const bool small = IsCompactProfile(m_game);
  for (int32_t c = 0; c < kCategoryCount; ++c) {
    // The ids run on from kCategoryFirst without gaps, which lets OnItemsCommand get the category
    // back by subtraction.
    const uint16_t id = static_cast<uint16_t>(kCategoryFirst + c);
    PlaceControl(&m_categories[c], id);
    m_categories[c].SetPictures(m_game->GetInterfaceSet(kCategoryRoles[c]), id, 0);
    m_categories[c].m_disabledLook = 1;
    m_categories[c].m_transparent = small ? 1 : 0;
  }
  UpdateCategoryButtons();

  m_itemsMessageBox.Attach(m_game);
}

// Rebuilds the grid from the shown inventory and the current category, then updates what depends
// on it. With keepSelection the old index is selected again, not the old item, so after a removal
// the selection may rest on a neighbour.
void CPlayerScreen::RefillItems(bool keepSelection) {
  // Both positions are read before Fill, which builds the contents anew.
  const int32_t selected = m_itemGrid.m_selected;
  const int32_t first = m_itemGrid.m_first;
  m_itemGrid.Fill(ShownInventory(), m_itemCategory, m_showingOther != 0, nullptr);
  if (m_itemGrid.GetCount() > 0) {
    m_itemGrid.Select(keepSelection ? selected : 0);
    // The previous page comes back only where it still shows the selection.
    const int32_t page = m_itemGrid.PageSize();
    // With 20 cells a page and an old first entry of 20, a selection of 25 lies in 20 to 39 and
    // the page is restored. A selection of 19 does not, and restoring the page would then leave
    // the selected item out of sight.
    if (keepSelection && page > 0 && first >= 0 && first <= m_itemGrid.m_selected &&
        m_itemGrid.m_selected < first + page) {
      m_itemGrid.m_first = first;
    }
  }
  if (m_itemGrid.IsShown()) m_itemGrid.Draw();
  UpdateGridPageButtons();
  UpdateCategoryButtons();
  DescribeItem();
  // Indexes may mean other items after a refill, so a tap from before it must not count as the
  // first half of a double tap.
  m_lastClickedEntry = -1;
}

void CPlayerScreen::UpdateGridPageButtons() {
  m_gridPrevious.SetEnabled(m_itemGrid.m_first > 0);
  // With 45 items and 20 a page, first = 20 gives 40 < 45 and a next page; first = 40 gives 60,
  // and the button is disabled.
  m_gridNext.SetEnabled(m_itemGrid.m_first + m_itemGrid.PageSize() < m_itemGrid.GetCount());
}

void CPlayerScreen::UpdateCategoryButtons() {
  // The initialiser sets entry 0 and the language zeroes the rest, so the other categories start
  // as absent.
  bool present[kCategoryCount] = {true};
  // Without an inventory the scan is skipped, and the button for everything is the one left
  // enabled.
  if (const CInventory* inventory = ShownInventory()) {
    for (int32_t i = 0; i < inventory->GetCount(); ++i) {
      const CItemInstance* item = inventory->GetAt(i);
      if (!item || !item->m_type) continue;
      const CItemType* type = item->m_type;
      for (int32_t c = 1; c < kCategoryCount; ++c) {
        const CategoryPresence& row = kCategoryPresence[c];
        if (type->m_category >= row.low && type->m_category <= row.high) present[c] = true;
      }
      // Added to the button that the range test gives, so a spellbook can be found under both.
      if (IsSpellbook(type)) present[kSpellbookCategory] = true;
    }
  }
  m_categories[0].SetEnabled(true);
  m_categories[0].SetChecked(m_itemCategory == 0);
  for (int32_t c = 1; c < kCategoryCount; ++c) {
    m_categories[c].SetEnabled(present[c]);
    // A category that has run empty loses its check mark, although m_itemCategory still holds it.
    m_categories[c].SetChecked(present[c] && m_itemCategory == c);
  }
}

// Switches between the short view, with the equipment grid beside the description, and the full
// view, where on most profiles the description takes over the equipment's place. Showing the other
// inventory forces the full layout, whatever m_fullDescription says.
void CPlayerScreen::ApplyDescriptionMode() {
  const bool small = IsCompactProfile(m_game);
  const bool full = m_fullDescription != 0 || m_showingOther != 0;
  // The layout entry is read as left, top, width and height at indexes 1 to 4, relative to the
  // screen's own position. Either lookup may give null, which is checked before use.
  const uint16_t* own = m_game->FindLayoutItem(static_cast<uint16_t>(m_layoutId), kDescription);
  const uint16_t* equipment = m_game->FindLayoutItem(static_cast<uint16_t>(m_layoutId), kEquipment);
  const bool keepsOwnRect = ProfileIn(m_game, {5, 7, 8, 16});
  // The description first gets its own rectangle back, because an earlier full view may have
  // stretched it; without this the short view would keep the large bounds.
  if (own) m_itemDescription.SetBounds(m_x + own[1], m_y + own[2], own[3], own[4]);
  if (full) {
    if (keepsOwnRect) {
      m_itemDescription.SetVisible(true);
    } else if (own && equipment) {
      // The stretched description starts at the equipment's top and ends at its own bottom. With
      // the description at top 200 and height 60, and the equipment at top 80, the bottom is 260
      // and the new height 180.
      const int32_t bottom = own[2] + own[4];
      m_itemDescription.SetBounds(m_x + equipment[1], m_y + equipment[2], equipment[3], bottom - equipment[2]);
      m_itemDescription.SetVisible(true);
    }
    // Profile 16 keeps the equipment visible in full view as well; its description is among those
    // that stay in their own rectangle.
    if (m_game->m_deviceProfile != 16) m_equipmentGrid.Hide();
    m_fullViewButton.Hide();
    m_compactViewButton.SetVisible(true);
  } else {
    // Profiles 5, 7 and 8 have no description in the short view, just the equipment grid.
    m_itemDescription.SetVisible(!ProfileIn(m_game, {5, 7, 8}));
    m_equipmentGrid.SetVisible(true);
    m_fullViewButton.SetVisible(true);
    m_compactViewButton.Hide();
  }
  const int32_t titleFont = full && !small ? 2 : 1;
  const int32_t marginX = small ? 1 : 2;
  // Profiles 5 and 8 get no vertical margin, other compact profiles 1 and the rest 2. The profile
  // test comes first, so it wins even on a compact profile.
  const int32_t marginY = ProfileIn(m_game, {5, 8}) ? 0 : small ? 1 : 2;
  m_itemDescription.Setup(titleFont, Rgb(255, 255, 255), 1, Rgb(200, 200, 200), 0, true, marginX, marginY,
                          Rgb(100, 100, 255), Rgb(200, 200, 100));
  m_itemDescription.m_twoLineTitle = small ? 0 : 1;
  Invalidate();
  // The text is set again because the mode decides whether it has a body and how it is laid out.
  DescribeItem();
}

// Shows the title of the selected item, with its body when the mode or the profile calls for one,
// then updates the Use and scroll buttons to match.
void CPlayerScreen::DescribeItem() {
  const bool small = IsCompactProfile(m_game);
  const CItemGridEntry* entry = SelectedEntry();
  if (!entry || !entry->item || !entry->type) {
    m_itemDescription.SetText("", "", false, false);
    if (small) {
      m_fullViewButton.MarkDirty();
      m_compactViewButton.MarkDirty();
    }
    UpdateDescriptionPageButtons();
    return;
  }
  const CItemType* type = entry->type;
  CStr title;
  type->GetDisplayName(entry->item, &title, 0);
  CStr body;
  // Profiles 9, 14, 15 and 16 show the body even in the short view. Note that m_showingOther alone
  // does not bring the body in, though it does force the full layout.
  const bool showBody = m_fullDescription != 0 || ProfileIn(m_game, {9, 14, 15, 16});
  if (showBody) {
    type->Describe(entry->item, entry->item->m_value, &body, 1);
    // Changes the body's buffer in place, so it must come after Describe and before SetText.
    EncodeDigitGlyphs(body.GetBuffer());
  }
  // Relies on the category values from weapon to accessory being consecutive.
  const bool arms = type->m_category >= kItemWeapon && type->m_category <= kItemAccessory;
  // Effects may sit on this one item or on its type; either is enough.
  const bool effects = entry->item->m_effects || (type->m_effects && type->m_effects->GetCount() > 0);
  m_itemDescription.SetText(title.GetText(), body.GetText(), arms && effects, (type->m_flags & 0x04) != 0);
  if (small) {
    m_fullViewButton.MarkDirty();
    m_compactViewButton.MarkDirty();
  }
  UpdateUseButton();
  // The scroll buttons depend on the page count of the text just set, so they are updated last.
  UpdateDescriptionPageButtons();
}

void CPlayerScreen::UpdateDescriptionPageButtons() {
  const bool compactOwn = m_fullDescription == 0 && m_showingOther == 0;
  const int32_t pages = m_itemDescription.GetPageCount();
  const int32_t page = m_itemDescription.m_page;
  // The short view of the player's own items has no scrolling. Otherwise the buttons go when there
  // is a single page, but stay if a later page is still showing, so that the player can get back.
  if (compactOwn || (page == 0 && pages <= 1)) {
    m_descriptionUp.Hide();
    m_descriptionDown.Hide();
    return;
  }
  m_descriptionUp.SetVisible(true);
  m_descriptionDown.SetVisible(true);
  m_descriptionUp.SetEnabled(page > 0);
  // Pages count from 0: of 3 pages, page 1 gives 2 < 3 and can go down, page 2 gives 3 < 3 and
  // cannot.
  m_descriptionDown.SetEnabled(page + 1 < pages);
}

// The button is shown for the player's own items whose kind has a picture. Items in the other
// inventory have to be taken first.
void CPlayerScreen::UpdateUseButton() {
  const CItemGridEntry* entry = SelectedEntry();
  const UsePicture* picture = entry && entry->type && !m_showingOther ? FindUsePicture(entry->type) : nullptr;
  if (!picture) {
    m_use.Hide();
    return;
  }
  m_use.SetPictures(m_game->GetInterfaceSet(picture->role), kUse, 0);
  m_use.SetVisible(true);
  m_use.MarkDirty();
}

// Dispatches a command of the items page; the answer is 0 for unknown ids too.
int32_t CPlayerScreen::OnItemsCommand(int32_t id) {
  // The category buttons form a run of ids and are tested as a range before the switch.
  if (id >= kCategoryFirst && id < kCategoryFirst + kCategoryCount) {
    m_itemCategory = id - kCategoryFirst;
    UpdateCategoryButtons();
    // A different category has different entries, so the old index is dropped and the first item
    // selected.
    RefillItems(false);
    return 0;
  }
  switch (id) {
    case kGrid:
      OnGridCommand();
      break;
    case kTake:
      Take();
      break;
    case kDrop:
      Drop();
      break;
    case kEquipment:
      OnEquipmentSlot();
      break;
    case kUse:
      Use();
      break;
    case kGridNext:
    case kGridPrevious:
      if (id == kGridNext) {
        m_itemGrid.PageDown();
      } else {
        m_itemGrid.PageUp();
      }
      UpdateGridPageButtons();
      if (m_itemGrid.IsShown()) m_itemGrid.Draw();
      DescribeItem();
      break;
    case kCompactView:
    case kFullView:
      m_fullDescription = id == kFullView ? 1 : 0;
      ApplyDescriptionMode();
      break;
    case kDescriptionUp:
    case kDescriptionDown:
      // The new page number is not checked here; UpdateDescriptionPageButtons keeps a button
      // disabled when there is no page in its direction.
      m_itemDescription.SetPage(m_itemDescription.m_page + (id == kDescriptionUp ? -1 : 1));
      Invalidate();
      UpdateDescriptionPageButtons();
      break;
    default:
      break;
  }
  return 0;
}

// Tells apart a tap on an item's mark, which equips or removes it, a double tap, which uses or
// takes it, and a plain tap, which describes it.
void CPlayerScreen::OnGridCommand() {
  if (!m_showingOther && m_itemGrid.m_markTapped) {
    EquipOrRemove();
    return;
  }
  const uint32_t now = GetTickCountMs();
  const uint32_t since = ElapsedMs(now, m_lastClickTime);
  // Both taps must hit the same entry, at least 1 ms and at most kDoubleTapMs apart. The selection
  // is tested for being non-negative first, since -1 also stands for no earlier tap and would
  // otherwise match it.
  if (m_itemGrid.m_selected >= 0 && m_itemGrid.m_selected == m_lastClickedEntry && since >= 1 &&
      since <= kDoubleTapMs) {
    // Cleared so that a third quick tap starts a new pair instead of triggering the action again.
    m_lastClickedEntry = -1;
    if (m_showingOther) {
      Take();
    } else {
      Use();
    }
    return;
  }
  m_lastClickedEntry = m_itemGrid.m_selected;
  m_lastClickTime = now;
  DescribeItem();
  // DescribeItem has just shown or hidden the Use button for this entry, so the button's state
  // tells whether the item has a use.
  if (!m_showingOther && m_itemGrid.m_activated && m_use.IsShown()) Use();
}

// Jumps from a worn item to its entry in the grid, under the category it belongs to.
void CPlayerScreen::OnEquipmentSlot() {
  const int32_t slot = m_equipmentGrid.m_selectedSlot;
  // Slots count from 1 to kEquipmentSlotCount inclusive; other values, such as for no slot, are
  // ignored.
  if (slot < 1 || slot > CPlayer::kEquipmentSlotCount) return;
  const CItemInstance* item = m_game->m_player.m_equipment[slot];
  if (!item || !item->m_type) return;
  const uint8_t category = item->m_type->m_category;
  // The numbers are category buttons: 1 weapons, 2 armour, 3 accessories, and 0 everything for any
  // other kind.
  m_itemCategory = category == kItemWeapon ? 1 : IsArmour(category) ? 2 : category == kItemAccessory ? 3 : 0;
  // The grid must hold the new category before the item can be selected in it. The refill
  // describes the first entry, which is why DescribeItem runs again below.
  RefillItems(false);
  m_itemGrid.SelectItem(item);
  if (m_itemGrid.IsShown()) m_itemGrid.Draw();
  UpdateGridPageButtons();
  DescribeItem();
}

// Encodes the digits in the caller's own string, so the text is changed afterwards and should not
// be shown through here twice.
void CPlayerScreen::ShowNotice(CStr* text) {
  EncodeDigitGlyphs(text->GetBuffer());
  ShowTimedMessage(text->GetText(), kNoticeMs);
}

// The common end of Take and Drop, run once the item has changed hands. The message must be
// complete by then, since it is shown here.
void CPlayerScreen::AfterMove(CStr* message) {
  // The grid is filled again with the selection kept: a stack that lost an item then
  // points at an instance it really holds, never at none or at a different one.
  RefillItems(true);
  ShowNotice(message);
  UpdateGoldLine();
  // The inspector shows the same goods while it is open, so its list and gold are brought up to
  // date too; the pointer is null when none is open.
  if (g_openInspector) {
    g_openInspector->RefreshList();
    g_openInspector->UpdateGold();
  }
  m_lastClickedEntry = -1;
  UpdateCategoryButtons();
}

// Gives the entry to move, or null when nothing may move yet. If the wrong inventory is on show,
// the call switches to the right one and moves nothing: the first press on Take while the own
// items are shown opens the other inventory, and the next press takes.
const CItemGridEntry* CPlayerScreen::MoveSource(int32_t fromOther) {
  if (!m_otherInventory) return nullptr;
  if (m_showingOther != fromOther) {
    // Set before the two calls below, because both read it to choose the layout and the inventory.
    m_showingOther = fromOther;
    ApplyDescriptionMode();
    RefillItems(false);
    return nullptr;
  }
  const CItemGridEntry* entry = SelectedEntry();
  return entry && entry->item && entry->type ? entry : nullptr;
}

// Moves the selected item from the other inventory to the player. Money is turned into gold
// instead of becoming an item in the player's inventory.
void CPlayerScreen::Take() {
  const CItemGridEntry* entry = MoveSource(1);
  if (!entry) return;
  // Item and type are copied out of the entry, as the grid is refilled before this method ends and
  // the type is still needed for the message.
  CItemInstance* item = entry->item;
  CItemType* type = entry->type;
  CPlayer& player = m_game->m_player;
  // The item leaves its old inventory before it is passed on or deleted, so that inventory does
  // not keep a pointer to it.
  m_otherInventory->Remove(item);
  CStr message("You have taken ");
  if (type->m_category == kItemMoney) {
    const uint32_t value = type->m_value;
    player.AddGold(static_cast<int32_t>(value), 0, 0);
    m_game->m_soundCatalogue.PlaySound("bsnd_money", 10);
    char text[32];
    std::snprintf(text, sizeof text, "%u gold.", value);
    message.Append(text);
    // Once removed, the coin item belongs to nobody else, so it is freed here. The grid still
    // refers to it until AfterMove refills it, so nothing may read the entry in between.
    delete item;
  } else {
    player.TakeItem(item);
    m_game->m_soundCatalogue.PlaySound("bsnd_pickup", 10);
    player.DescribeItems(type, 1, &message);
    message.Append(".");
  }
  AfterMove(&message);
}

// The reverse of Take: the item leaves the player before the other inventory gets it, so it has
// one holder at a time.
void CPlayerScreen::Drop() {
  const CItemGridEntry* entry = MoveSource(0);
  if (!entry) return;
  CItemInstance* item = entry->item;
  CItemType* type = entry->type;
  m_game->m_player.DropEquippedItem(item);
  m_otherInventory->Add(item);
  CStr message("You have dropped ");
  m_game->m_player.DescribeItems(type, 1, &message);
  message.Append(".");
  m_game->m_soundCatalogue.PlaySound("bsnd_drop", 10);
  AfterMove(&message);
}

// Starts the use of the selected item after two refusals: an immediate threat, and an item that is
// marked as not usable. Books, spellbooks, alchemy tools and repair tools each lead to a child
// dialog.
void CPlayerScreen::Use() {
  const CItemGridEntry* entry = SelectedEntry();
  if (m_showingOther || !entry || !entry->item || !entry->type) {
    m_use.Hide();
    return;
  }
  const CItemType* type = entry->type;
  const UseRefusal* refusal = FindRefusal(type);
  if (!refusal) return;
  const bool fight = m_game->m_gameView && m_game->m_gameView->GetFightTimer() != 0;
  // A null text lets the kind through, so potions and ingredients are not refused during a fight.
  if (fight && refusal->inFight) {
    CStr text(refusal->inFight);
    ShowNotice(&text);
    return;
  }
  // After RefillItems the entry is no longer read. The refusal row is static, so its text remains
  // valid.
  if (entry->flags & CItemGridEntry::kTypeFlag10) {
    RefillItems(true);
    CStr text(refusal->unusable);
    ShowNotice(&text);
    return;
  }
  switch (type->m_category) {
    case kItemBook:
      if (type->m_subtype >= kBookBook && type->m_subtype <= kBookMap) OpenBookReader(entry);
      // The reader opens first, because the result of learning is shown as a message in the
      // reader.
      if (type->m_subtype == kBookBook) LearnFromSkillBook(entry);
      break;
    // Reached by spellbooks alone, since other magic items have no refusal row and have already
    // returned.
    case kItemMagic:
      OpenBookReader(entry);
      LearnFromSpellbook(entry);
      break;
    case kItemAlchemy:
      // Records which child is about to open; OnToolDialogClosed sets the page back to kItemsPage.
      m_page = kAlchemyPage;
      m_alchemyDialog.Open(entry->item);
      OpenChild(&m_alchemyDialog);
      break;
    case kItemRepair:
      m_page = kRepairPage;
      m_repairDialog.Open(entry->item);
      OpenChild(&m_repairDialog);
      break;
    default:
      break;
  }
}

void CPlayerScreen::OpenBookReader(const CItemGridEntry* entry) {
  const CItemType* type = entry->type;
  const char* text = type->m_text1 ? type->m_text1 : "";
  const char* title = type->m_displayName ? type->m_displayName : "";
  m_page = kBookPage;
  // Tested before the subtype, because spellbook and letter share the value 2. Letters and maps
  // take the last branch and are opened without a title.
  if (IsSpellbook(type)) {
    m_bookReader.Open(CBookDialog::kBookOwnFrame);
    m_bookReader.SetText(title, text);
  } else if (type->m_subtype == kBookBook) {
    m_bookReader.Open(1);
    m_bookReader.SetText(title, text);
  } else {
    m_bookReader.Open(CBookDialog::kLetter);
    m_bookReader.SetText("", text);
  }
  OpenChild(&m_bookReader);
}

// Raises a skill the first time a skill book is read. The book's name goes into the player's known
// names, and that record is what stops a second gain. Just the first effect of the type counts.
void CPlayerScreen::LearnFromSkillBook(const CItemGridEntry* entry) {
  const CItemType* type = entry->type;
  CPlayer& player = m_game->m_player;
  const char* name = type->GetName();
  const CEffect* effect = type->m_effects && type->m_effects->GetCount() > 0 ? type->m_effects->GetAt(0) : nullptr;
  if (!effect || player.KnowsItemName(name)) {
    player.LearnName(name);
    return;
  }
  const int32_t skill = effect->m_parameter;
  const CSkill* entrySkill = skill >= 1 && skill <= CSkillTable::kSkillCount ? m_game->m_skillTable.GetEntry(skill)
                                                                             : nullptr;
  // An effect that names no valid skill ends here, without recording the book.
  if (!entrySkill) return;
  const char* skillName = m_game->m_skillTable.GetName(skill);
  if (!skillName) skillName = "";
  char text[400];
  // On a refusal the book is not recorded, so the player can read it again and gain the skill once
  // the obstacle is gone.
  if (!player.CanTrainSkill(skill)) {
    // The two special cases explain an undead or a living player being barred from a magic skill;
    // any other refusal is put down to the governing attribute.
    if (player.IsUndead() && skill == 8) {
      std::snprintf(text, sizeof text, "%s", "You can't learn Heal Magic, because you're undead.");
    } else if (!player.IsUndead() && skill == 12) {
      std::snprintf(text, sizeof text, "%s", "You can't learn Undead Magic, because you aren't undead.");
    } else {
      const char* attribute = m_game->m_attributeTable.GetName(entrySkill->m_attribute);
      std::snprintf(text, sizeof text,
                    "You can't learn from this book.\rYour %s skill cannot be higher than the double of its "
                    "governing attribute (%s).",
                    skillName, attribute ? attribute : "");
    }
    m_bookReader.ShowMessage(text);
    return;
  }
  player.LearnName(name);
  // The same narrowed amount goes into the message and into ChangeSkill, so the two agree.
  const uint16_t amount = static_cast<uint16_t>(effect->m_baseValue);
  std::snprintf(text, sizeof text, "Your %s skill has been increased by %u.", skillName, amount);
  m_bookReader.ShowMessage(text);
  player.ChangeSkill(skill, amount, 0);
}

// Teaches the spell named by the book's first effect. It takes the spell's own name for the checks
// and the display name for the message.
void CPlayerScreen::LearnFromSpellbook(const CItemGridEntry* entry) {
  const CItemType* type = entry->type;
  CPlayer& player = m_game->m_player;
  const char* name = type->GetName();
  const CEffect* effect = type->m_effects && type->m_effects->GetCount() > 0 ? type->m_effects->GetAt(0) : nullptr;
  if (!effect || player.KnowsItemName(name)) return;
  // Unlike a skill book, a spellbook is recorded before the outcome is known. If the spell is
  // refused or already known, the book still counts as read, and a later reading shows no message.
  player.LearnName(name);
  const CSpell* spell = m_game->m_spellList.FindSpell(effect->m_targetName);
  if (!spell) return;
  const char* spellName = spell->m_displayName ? spell->m_displayName : spell->GetName();
  char text[200];
  // The refusal is tested before the already-known case. An undead player refused a spell of
  // school 1 gets the Heal Magic text; any other refusal gets the Undead Magic text.
  if (!player.CanLearnSpell(spell->GetName())) {
    std::snprintf(text, sizeof text, "%s",
                  player.IsUndead() && spell->m_school == 1 ? "You can't learn Heal Magic spells, because you're undead."
                                                            : "You can't learn Undead Magic spells, because you aren't undead.");
  } else if (player.KnowsSpell(spell->GetName())) {
    std::snprintf(text, sizeof text, "%s", "You already know this spell.");
  } else {
    std::snprintf(text, sizeof text, "You learn the %s spell.", spellName ? spellName : "");
    player.LearnSpell(spell->GetName(), 0);
  }
  m_bookReader.ShowMessage(text);
}

// Toggles the selected item between worn and not worn. The refusals come first and change no
// equipment; after that the item is removed, or a hand is chosen and the item equipped.
void CPlayerScreen::EquipOrRemove() {
  const CItemGridEntry* entry = SelectedEntry();
  if (!entry || !entry->item || !entry->type || (entry->flags & CItemGridEntry::kUnusable)) return;
  CItemInstance* item = entry->item;
  // Taken before any refill, because the messages below need the type and the entry may not
  // survive one.
  const CItemType* type = item->m_type;
  CPlayer& player = m_game->m_player;
  const EquipVerb& verb = VerbFor(type);
  const bool fight = m_game->m_gameView && m_game->m_gameView->GetFightTimer() != 0;
  const bool weaponOrShield = type->m_category == kItemWeapon || (IsArmour(type->m_category) && type->m_subtype == kShield);
  char text[200];
  // During a fight weapons and shields can still be changed, while other armour, accessories and
  // the like are refused.
  if (fight && !weaponOrShield) {
    RefillItems(true);
    CStr message("You cannot equip or remove anything (except weapons and shields) when there might be immediate threat.");
    ShowNotice(&message);
    return;
  }
  if (entry->flags & CItemGridEntry::kTypeFlag10) {
    RefillItems(true);
    std::snprintf(text, sizeof text, "You cannot %s this item.", verb.verb);
    CStr message(text);
    ShowNotice(&message);
    return;
  }
  // Throwing weapons, quivers and bolt quivers are left out, so they are not tested for being
  // broken.
  const bool breakable = (type->m_category == kItemWeapon && type->m_subtype != kThrowing &&
                          type->m_subtype != kQuiver && type->m_subtype != kBoltQuiver) ||
                         IsArmour(type->m_category);
  if (breakable && type->IsBroken(item)) {
    std::snprintf(text, sizeof text, "This item is broken - you cannot %s it.", verb.verb);
    CStr message(text);
    ShowNotice(&message);
    return;
  }
  const bool compact = m_fullDescription == 0;
  CStr message;
  if (entry->flags & CItemGridEntry::kEquipped) {
    player.UnequipItem(item);
    message.Assign(compact ? "Removed: " : "You have removed ");
    player.DescribeItems(type, 1, &message);
    message.Append(".");
  } else {
    // 0 is the main or right hand, 1 the off or left hand, and -1 means that the player has to be
    // asked.
    int32_t hand = 0;
    CItemInstance* const* worn = player.m_equipment;
    // A short sword goes to the main hand if that is free. With a long sword there and the off
    // hand empty it goes to the off hand (1); with both filled the player is asked (-1); with a
    // bow in the main hand it replaces the bow (0).
    if (type->m_category == kItemWeapon && type->m_subtype == kShortSword) {
      if (!worn[CPlayer::kSlotMainHand]) {
        hand = 0;
      } else if (worn[CPlayer::kSlotOffHand]) {
        hand = -1;
      } else {
        hand = IsBow(worn[CPlayer::kSlotMainHand]) ? 0 : 1;
      }
    } else if (type->m_category == kItemWeapon && (type->m_subtype == kShortBow || type->m_subtype == kLongBow)) {
      // A bow needs both hands, so whatever the off hand holds is removed first.
      if (worn[CPlayer::kSlotOffHand]) player.UnequipItem(worn[CPlayer::kSlotOffHand]);
    } else if (IsArmour(type->m_category) && type->m_subtype == kShield) {
      // The same rule from the other side: a shield cannot be worn with a bow, so the bow goes and
      // the shield takes the off hand.
      if (IsBow(worn[CPlayer::kSlotMainHand])) player.UnequipItem(worn[CPlayer::kSlotMainHand]);
      hand = 1;
    } else if (type->m_category == kItemAccessory && type->m_subtype == kRing) {
      // A ring goes into the first free of the two ring slots; with both taken the player chooses
      // which one to replace.
      hand = !worn[CPlayer::kSlotRing] ? 0 : !worn[CPlayer::kSlotSecondRing] ? 1 : -1;
    }
    if (hand < 0) {
      // Nothing has been equipped at this point. OnHandAnswer finishes the job from the grid's
      // selection, so the selection must not change while the question is open.
      m_page = kHandPage;
      m_game->ShowMessage("On left or right hand?", CMessageBox::kLeft | CMessageBox::kRight, &m_itemsMessageText,
                          &m_itemsMessageBox, this);
      return;
    }
    player.EquipItem(item, hand);
    if (compact) {
      message.Assign(verb.pastCapital);
      message.Append(": ");
      message.Append(type->m_displayName ? type->m_displayName : "");
    } else {
      std::snprintf(text, sizeof text, "You have %s ", verb.past);
      message.Assign(text);
      player.DescribeItems(type, 1, &message);
    }
    message.Append(".");
  }
  // The refill comes after the change, so the entry's marks match what is now worn, and the
  // selection stays where it was.
  RefillItems(true);
  UpdateGoldLine();
  ShowNotice(&message);
  m_game->m_soundCatalogue.PlaySound("bsnd_wear", 10);
}

// Completes an equip that EquipOrRemove left open. Any other answer, or a lost selection, equips
// nothing but still closes the question.
int32_t CPlayerScreen::OnHandAnswer(int32_t id) {
  const CItemGridEntry* entry = SelectedEntry();
  if ((id == static_cast<int32_t>(CMessageBox::kLeft) || id == static_cast<int32_t>(CMessageBox::kRight)) && entry &&
      entry->item && entry->type) {
    // Left is hand 1 and right is hand 0, the same numbering that EquipOrRemove passes to
    // EquipItem.
    const int32_t hand = id == static_cast<int32_t>(CMessageBox::kLeft) ? 1 : 0;
    const CItemType* type = entry->type;
    m_game->m_player.EquipItem(entry->item, hand);
    CStr message("You have wielded ");
    m_game->m_player.DescribeItems(type, 1, &message);
    char tail[40];
    std::snprintf(tail, sizeof tail, " in your %s hand.", hand == 1 ? "left" : "right");
    message.Append(tail);
    RefillItems(true);
    UpdateGoldLine();
    ShowNotice(&message);
    m_game->m_soundCatalogue.PlaySound("bsnd_wear", 10);
  }
  // Runs for every answer; without it the screen would stay on the hand page.
  m_page = kItemsPage;
  CloseChild();
  Invalidate();
  return 0;
}

int32_t CPlayerScreen::OnBookClosed(int32_t id) {
  // Other commands from the reader are ignored, and the book stays open.
  if (id != CBookDialog::kClose) return 0;
  m_page = kItemsPage;
  CloseChild();
  // Reading may have taught a skill or a spell, so the grid is filled again, with the selection
  // kept.
  RefillItems(true);
  Invalidate();
  return 0;
}

// Serves both the alchemy and the repair dialog. The items may have changed while the tool was in
// use, so the grid is refilled and the same position selected again.
int32_t CPlayerScreen::OnToolDialogClosed(int32_t id) {
  if (id != kToolDialogClosed) return 0;
  m_page = kItemsPage;
  CloseChild();
  RefillItems(true);
  Invalidate();
  return 0;
}
