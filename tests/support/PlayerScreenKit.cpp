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
  for (uint16_t id : kPageLayoutIds) layouts.push_back({id, 480, 320, kFrameItems, {}});
  AddPageItems(&layouts, 33, kItemsPageItems);
  return layouts;
}

void AddPageItems(std::vector<CHostLayout>* layouts, uint16_t layoutId, const std::vector<CHostLayoutItem>& items) {
  for (CHostLayout& layout : *layouts) {
    if (layout.id == layoutId) layout.items.insert(layout.items.end(), items.begin(), items.end());
  }
}

CPlayerScreenKit::CPlayerScreenKit(const std::vector<CHostLayout>& layouts, int32_t profile)
    : m_host(layouts, profile), world(m_host.Game()), container(m_host.Game()), m_screen(nullptr) {
  m_host->m_gameView = &view;
  m_host.SetScreen(kOpenerCode, &m_opener);
  m_screen = dynamic_cast<CPlayerScreen*>(m_host->GetScreenByCode(CPlayerScreen::kCode));
}

CPlayerScreenKit::~CPlayerScreenKit() {
  CloseInspector();
  // The container's items may still be listed by the screen's grid.
  if (m_screen) m_screen->Close();
  m_host->m_gameView = nullptr;
}

void CPlayerScreenKit::Open(int32_t whichInventory, CInventory* other) {
  // The opener hands its values on through the game context's switch.
  m_host.Switch(kOpenerCode);
  m_opener.m_openValue1 = whichInventory;
  m_opener.m_openObject1 = other;
  m_opener.m_openValue2 = kSpareValue;
  m_host.Switch(CPlayerScreen::kCode);
}

int32_t CPlayerScreenKit::Command(int32_t id) { return m_screen ? m_screen->OnCommand(id) : 0; }

int32_t CPlayerScreenKit::TapControl(const CControl& control) {
  return m_host.Tap(control.m_x + control.m_w / 2, control.m_y + control.m_h / 2, m_screen);
}

namespace {

void CellOrigin(const CItemGrid& grid, int32_t index, int32_t* x, int32_t* y) {
  const int32_t slot = index - grid.m_first;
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
  return m_host.Tap(x + 2, y + 2, m_screen);
}

std::string InNumberFont(const std::string& text) {
  std::string coded = text;
  EncodeDigitGlyphs(coded.data());
  return coded;
}

void CPlayerScreenKit::OpenInspector() {
  g_openInspector = &inspector;
  m_inspectorOpen = true;
}

void CPlayerScreenKit::CloseInspector() {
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
  for (int32_t i = 0; i < pages.GetCount(); ++i) body += pages.GetAt(i);
  // The box breaks its lines where they wrap.
  for (char& c : body) {
    if (c == '\r') c = ' ';
  }
  return body;
}
