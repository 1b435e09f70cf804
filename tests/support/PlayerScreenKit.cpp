/*
 * Hosts the player screen on made-up layouts and drives it as a user would. The layout functions
 * give every page the same frame and append each page's own items by layout id; the kit builds a
 * host from the result, opens the screen through a stand-by opener screen and turns controls and
 * grid entries into tap positions. Further helpers read the description texts back and tap through
 * a whole page. The layouts must be complete before the kit is constructed.
 */
#include "support/PlayerScreenKit.h"

#include "game/Game.h"
#include "game/StateWatch.h"
#include "ui/screens/PlayerScreen.h"
#include "world/ItemDatabase.h"

namespace {

// The items of the frame, on every page.
const std::vector<CHostLayoutItem> kFrameItems = {
    {19, 0, 0, 480, 320},    {324, 0, 0, 480, 24},    {293, 0, 24, 480, 4},    {294, 296, 26, 180, 44},
    {22, 300, 28, 172, 40},  {325, 4, 4, 24, 16},     {326, 32, 4, 24, 16},    {327, 60, 4, 24, 16},
    {328, 88, 4, 24, 16},    {329, 130, 4, 16, 16},   {330, 456, 4, 16, 16},
};

// Each entry is an item id followed by left, top, width and height in pixels.
const std::vector<CHostLayoutItem> kItemsPageItems = {
    {557, 4, 28, 208, 258},  {274, 6, 30, 200, 250},  {305, 4, 288, 472, 30},  {564, 214, 72, 264, 216},
    {308, 216, 74, 180, 130}, {322, 216, 206, 240, 80}, {323, 400, 74, 14, 14}, {321, 400, 90, 14, 14},
    {331, 460, 206, 20, 12}, {332, 460, 274, 20, 12}, {320, 6, 292, 16, 12},   {319, 26, 292, 16, 12},
    {306, 46, 292, 40, 20},  {307, 90, 292, 40, 20},  {309, 134, 292, 30, 16}, {310, 182, 292, 30, 14},
    {311, 214, 292, 30, 14}, {312, 246, 292, 30, 14}, {313, 278, 292, 30, 14}, {314, 310, 292, 30, 14},
    {315, 342, 292, 30, 14}, {316, 374, 292, 30, 14}, {317, 406, 292, 30, 14}, {318, 438, 292, 30, 14},
};

constexpr uint16_t kPageLayoutIds[] = {33, 34, 35, 36, 37, 39, 40, 41};

}  // namespace

std::vector<CHostLayout> PlayerScreenLayouts() {
  std::vector<CHostLayout> layouts;
  // Each layout receives its own copy of the frame items, so adding to one page leaves the others
  // alone.
  for (uint16_t id : kPageLayoutIds) layouts.push_back({id, 480, 320, kFrameItems, {}});
  AddPageItems(&layouts, 33, kItemsPageItems);
  return layouts;
}

// Items go behind those already there, and an id that matches no layout changes nothing. Calls add
// up: layout 39 is extended twice in PlayerScreenPageLayouts.
void AddPageItems(std::vector<CHostLayout>* layouts, uint16_t layoutId, const std::vector<CHostLayoutItem>& items) {
  for (CHostLayout& layout : *layouts) {
    if (layout.id == layoutId) layout.items.insert(layout.items.end(), items.begin(), items.end());
  }
}

// The world and the container take their game from m_host, which therefore has to be declared
// ahead of them.
CPlayerScreenKit::CPlayerScreenKit(const std::vector<CHostLayout>& layouts, int32_t profile)
    : m_host(layouts, profile), world(m_host.Game()), container(m_host.Game()), m_screen(nullptr) {
  m_host->m_gameView = &view;
  m_host.SetScreen(kOpenerCode, &m_opener);
  // The result is null if the host has no such screen under this code; Command, DescriptionTitle
  // and the destructor allow for that.
  m_screen = dynamic_cast<CPlayerScreen*>(m_host->GetScreenByCode(CPlayerScreen::kCode));
}

CPlayerScreenKit::~CPlayerScreenKit() {
  CloseInspector();
  // The container's items may still be listed by the screen's grid.
  if (m_screen) m_screen->Close();
  // The view is declared after the host and so is destroyed before it; the game must not keep the
  // pointer.
  m_host->m_gameView = nullptr;
}

void CPlayerScreenKit::Open(int32_t whichInventory, CInventory* other) {
  // The opener hands its values on through the game context's switch.
  m_host.Switch(kOpenerCode);
  // The values are set once the opener is current and before the second switch, which is the one
  // that carries them to the player screen.
  m_opener.m_openValue1 = whichInventory;
  m_opener.m_openObject1 = other;
  m_opener.m_openValue2 = kSpareValue;
  m_host.Switch(CPlayerScreen::kCode);
}

int32_t CPlayerScreenKit::Command(int32_t id) { return m_screen ? m_screen->OnCommand(id) : 0; }

int32_t CPlayerScreenKit::TapControl(const CControl& control) {
  // Half sizes round down: a control at x 4 with width 24 is tapped at x 16.
  return m_host.Tap(control.m_x + control.m_w / 2, control.m_y + control.m_h / 2, m_screen);
}

namespace {

// Gives the top-left corner of an entry's cell, counting from the first entry on the shown page.
// With m_first 4 and 3 columns, index 9 is slot 5: column 2, row 1. The index must lie on that
// page, or the position falls outside the grid.
void CellOrigin(const CItemGrid& grid, int32_t index, int32_t* x, int32_t* y) {
  const int32_t slot = index - grid.m_first;
  // A grid without columns counts as one column, which avoids a division by zero.
  const int32_t columns = grid.m_columns > 0 ? grid.m_columns : 1;
  *x = grid.m_gridX + slot % columns * (grid.m_cellW + grid.m_separatorW);
  *y = grid.m_gridY + slot / columns * (grid.m_cellH + grid.m_separatorH);
}

}  // namespace

int32_t CPlayerScreenKit::TapEntry(int32_t index) {
  int32_t x = 0, y = 0;
  CellOrigin(m_screen->m_itemGrid, index, &x, &y);
  return m_host.Tap(x + m_screen->m_itemGrid.m_cellW / 2, y + m_screen->m_itemGrid.m_cellH / 2, m_screen);
}

int32_t CPlayerScreenKit::TapEquipCorner(int32_t index) {
  int32_t x = 0, y = 0;
  CellOrigin(m_screen->m_itemGrid, index, &x, &y);
  // Two pixels in from the cell's top-left corner, where TapEntry aims at the middle.
  return m_host.Tap(x + 2, y + 2, m_screen);
}

std::string InNumberFont(const std::string& text) {
  std::string coded = text;
  // Encodes the copy in place, so the length of the text stays the same.
  EncodeDigitGlyphs(coded.data());
  return coded;
}

void CPlayerScreenKit::OpenInspector() {
  g_openInspector = &inspector;
  m_inspectorOpen = true;
}

void CPlayerScreenKit::CloseInspector() {
  // Clears the global only while it still points at this kit's inspector, so one installed since
  // then stays open. Repeated calls do no harm, and the destructor relies on that.
  if (m_inspectorOpen && g_openInspector == &inspector) g_openInspector = nullptr;
  m_inspectorOpen = false;
}

CItemType* CPlayerScreenKit::Type(const char* name, uint8_t category, uint8_t subtype, const char* title,
                                  uint8_t flags) {
  return world.AddType(name, category, subtype, title, 0, flags);
}

CItemInstance* CPlayerScreenKit::Carry(CItemType* type, uint16_t value) { return world.Carry(type, value); }

CItemInstance* CPlayerScreenKit::Stow(CItemType* type, uint16_t value) { return container.Add(type, value); }

std::string CPlayerScreenKit::DescriptionTitle() const {
  return m_screen ? m_screen->m_itemDescription.m_title.GetText() : "";
}

std::string CPlayerScreenKit::DescriptionBody() const {
  std::string body;
  if (!m_screen) return body;
  const CTextPointerList& pages = m_screen->m_itemDescription.m_pages;
  // Pages are joined with nothing between them, whereas PageDescriptionBody puts a CR there.
  for (int32_t i = 0; i < pages.GetCount(); ++i) body += pages.GetAt(i);
  // The box breaks its lines where they wrap.
  for (char& c : body) {
    if (c == '\r') c = ' ';
  }
  return body;
}

namespace {

// Items stacked in rows of one height, from a top edge down.
std::vector<CHostLayoutItem> Rows(std::initializer_list<std::initializer_list<uint16_t>> rows, uint16_t top) {
  std::vector<CHostLayoutItem> items;
  // Cells are 110 wide at steps of 114 and 12 high at steps of 13. The 22 rows of layout 36 start
  // at 30, so the last one is at 30 + 21 * 13 = 303 and ends at 315, inside the 320 pixels of the
  // screen.
  uint16_t y = top;
  for (const auto& row : rows) {
    uint16_t x = 132;
    for (uint16_t id : row) {
      items.push_back({id, x, y, 110, 12});
      x = static_cast<uint16_t>(x + 114);
    }
    y = static_cast<uint16_t>(y + 13);
  }
  return items;
}

// The list and its two arrows in the upper frame, the description and its two in the
// lower one, as wide as the page leaves them.
std::vector<CHostLayoutItem> ListAndDescription(const CListDescriptionPage::Ids& ids, uint16_t frame1, uint16_t frame2,
                                                uint16_t left) {
  // The frames run from left to x 476. The arrow column therefore comes out at x 460 for any left:
  // with 8 the width is 468, with 134 it is 342. The upper frame covers y 60 to 164 and the lower
  // 166 to 266, which leaves the strip from 270 on for a page's buttons.
  const uint16_t width = static_cast<uint16_t>(476 - left);
  const uint16_t right = static_cast<uint16_t>(left + width - 16);
  return {{frame1, left, 60, width, 104},
          {ids.list, static_cast<uint16_t>(left + 2), 62, static_cast<uint16_t>(width - 20), 100},
          {ids.listUp, right, 62, 14, 12},
          {ids.listDown, right, 150, 14, 12},
          {frame2, left, 166, width, 100},
          {ids.description, static_cast<uint16_t>(left + 2), 168, static_cast<uint16_t>(width - 20), 96},
          {ids.pageUp, right, 168, 14, 12},
          {ids.pageDown, right, 252, 14, 12}};
}

// The panel at the left of the character pages. It ends at x 132, where Rows begins its first
// column; the lists beside it start at 134.
std::vector<CHostLayoutItem> CharacterFrameItems() {
  return {{357, 4, 28, 124, 290}, {36, 10, 32, 50, 50},    {358, 4, 84, 120, 14},   {355, 66, 32, 20, 20},
          {356, 66, 56, 20, 20},  {360, 8, 104, 110, 14},  {361, 8, 120, 110, 14},  {363, 8, 136, 110, 14},
          {364, 8, 152, 110, 14}, {362, 8, 168, 110, 14},  {359, 4, 186, 120, 4},   {557, 128, 28, 4, 290}};
}

// The first list is taken by value and extended, so the caller's own list is unchanged and its
// items come first.
std::vector<CHostLayoutItem> Concatenated(std::vector<CHostLayoutItem> a, const std::vector<CHostLayoutItem>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

std::vector<CHostLayout> PlayerScreenPageLayouts() {
  std::vector<CHostLayout> layouts = PlayerScreenLayouts();
  std::vector<CHostLayoutItem> quests = ListAndDescription({335, 339, 340, 338, 341, 342}, 334, 337, 8);
  // Inserted at the front, so the page's large background item comes ahead of the items that lie
  // on it.
  quests.insert(quests.begin(), {{348, 4, 28, 472, 290}, {333, 8, 30, 100, 14}, {336, 170, 46, 100, 12}});
  // Ids 344 to 347 at x 60, 130, 200 and 270, each 66 wide with a gap of 4.
  for (uint16_t i = 0; i < 4; ++i) quests.push_back({static_cast<uint16_t>(344 + i), static_cast<uint16_t>(60 + 70 * i), 270, 66, 14});
  quests.push_back({343, 8, 270, 50, 12});
  AddPageItems(&layouts, 34, quests);

  std::vector<CHostLayoutItem> spells = ListAndDescription({215, 216, 217, 352, 241, 242}, 350, 351, 8);
  spells.insert(spells.begin(), {{207, 4, 28, 472, 290}, {349, 8, 30, 100, 14}, {568, 170, 46, 100, 12},
                                 {353, 150, 270, 120, 14}});
  // Ids 208 to 214 at steps of 20 from x 8. The last ends at 144, clear of item 353 at 150.
  for (uint16_t i = 0; i < 7; ++i) spells.push_back({static_cast<uint16_t>(208 + i), static_cast<uint16_t>(8 + 20 * i), 270, 16, 14});
  AddPageItems(&layouts, 35, spells);

  std::vector<CHostLayoutItem> main = Rows({{142, 143}, {367, 368}, {365, 366}, {378, 380}, {379}, {381, 382},
                                            {389, 390}, {391, 392}, {393, 394}, {395, 410}, {396, 397}, {400},
                                            {565}, {369, 370, 373}, {371, 372, 374}, {375, 376, 377},
                                            {383, 384, 385}, {386, 387, 388}, {398, 399, 411}, {401},
                                            {402, 403, 404, 405}, {406, 407, 408, 409}},
                                           30);
  AddPageItems(&layouts, 36, Concatenated(CharacterFrameItems(), main));

  std::vector<CHostLayoutItem> skills = Rows({{566}}, 30);
  // One row below the heading that Rows placed at 30.
  uint16_t y = 43;
  for (uint16_t i = 0; i < 20; ++i) {
    // The second group starts here: its heading takes the row at 43 + 6 * 13 = 121, and its first
    // skill the row at 134.
    if (i == 6) {
      skills.push_back({567, 132, y, 110, 12});
      y = static_cast<uint16_t>(y + 13);
    }
    const bool primary = i < 6;
    const uint16_t k = primary ? i : static_cast<uint16_t>(i - 6);
    // Name and value ids alternate, so they advance by 2 per skill while the plus ids advance by
    // 1. For i = 2 these are 416, 417 and 456; for i = 6, k starts again at 0 and gives 424, 425
    // and 460. The ids 452, 453 and 474 lie outside these runs and are added after the loop.
    const uint16_t name = static_cast<uint16_t>((primary ? 412 : 424) + 2 * k);
    const uint16_t plus = static_cast<uint16_t>((primary ? 454 : 460) + k);
    skills.push_back({name, 132, y, 110, 12});
    skills.push_back({static_cast<uint16_t>(name + 1), 246, y, 60, 12});
    skills.push_back({plus, 310, y, 14, 12});
    y = static_cast<uint16_t>(y + 13);
  }
  skills.push_back({452, 340, 30, 100, 12});
  skills.push_back({453, 340, 43, 100, 12});
  skills.push_back({474, 340, 56, 100, 14});
  AddPageItems(&layouts, 37, Concatenated(CharacterFrameItems(), skills));

  struct ListSubPage {
    uint16_t layout;
    uint16_t heading;
    CListDescriptionPage::Ids ids;
    uint16_t frames[2];
  };
  // Three character sub-pages of the same shape, differing only in their ids.
  const ListSubPage subPages[] = {
      {41, 523, {522, 524, 525, 520, 526, 527}, {521, 528}},
      {40, 513, {512, 516, 517, 515, 518, 519}, {511, 514}},
      {39, 502, {501, 503, 504, 499, 505, 506}, {500, 498}},
  };
  for (const ListSubPage& page : subPages) {
    std::vector<CHostLayoutItem> items = ListAndDescription(page.ids, page.frames[0], page.frames[1], 134);
    items.push_back({page.heading, 134, 30, 120, 12});
    AddPageItems(&layouts, page.layout, Concatenated(CharacterFrameItems(), items));
  }
  // Only this sub-page has a row of items under the lower frame.
  AddPageItems(&layouts, 39, {{510, 134, 270, 40, 12}, {508, 180, 270, 90, 14}, {507, 280, 270, 90, 14},
                              {509, 380, 270, 90, 14}});
  return layouts;
}

void TapPageControls(CPlayerScreenKit* kit) {
  CPlayerScreen& screen = kit->Screen();
  screen.Draw();
  // The count is read again on each pass, since a tap may change the list of controls.
  for (int32_t i = 0; i < screen.GetControlCount(); ++i) {
    const CControl* control = screen.GetControl(i);
    const uint16_t id = control->m_layoutId;
    // The tab row and close button are recognised by their range of layout ids, the rename and
    // face buttons by address.
    if ((id >= CPlayerScreen::kTabItems && id <= CPlayerScreen::kClose) || control == &screen.m_renameButton ||
        control == &screen.m_faceButton) {
      continue;
    }
    kit->TapControl(*control);
    // Answered at once, so the box is not left open when the next control is tapped.
    if (screen.GetChild() == &screen.m_characterMessageBox) kit->Command(1);
  }
}

std::string PageDescriptionBody(const CDescriptionBox& box) {
  std::string body;
  for (int32_t i = 0; i < box.m_pages.GetCount(); ++i) {
    // The CR goes between pages only: pages "a" and "b" give "a", CR, "b", and a box without pages
    // gives an empty string.
    if (i > 0) body += '\r';
    body += box.m_pages.GetAt(i);
  }
  return body;
}
