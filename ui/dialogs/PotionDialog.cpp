/*
 * Groups the potions in the player's pack by type, sorts the groups and offers them as a list with
 * page, drink and close buttons. Fill lays out the controls and calls FillList, which writes the
 * pack index of a group's first potion into the line's key. GetSelectedPotion turns that key back
 * into an item, so Fill has to run again once the pack has changed, or a key may lead to a
 * different item. Drinking itself is left to the parent, which gets the command passed on.
 */
#include "ui/dialogs/PotionDialog.h"

#include <vector>

#include "core/Memory.h"
#include "core/Str.h"
#include "game/Game.h"
#include "ui/dialogs/ListPanel.h"
#include "world/ItemDatabase.h"

namespace {

constexpr int32_t kLayout = 20;
constexpr uint16_t kPanelItem = 221;
constexpr uint16_t kTitleItem = 16;
constexpr uint16_t kListItem = 226;
constexpr uint32_t kInk = 0x00141E;          // RGB 30, 20, 0
constexpr uint32_t kTitleShadow = 0x585858;  // RGB 88, 88, 88
constexpr uint32_t kListShadow = 0x6497C8;   // RGB 200, 151, 100

// One line: a potion type, the pack index of its first instance and how many there are.
struct PotionGroup {
  const CItemType* type;
  int32_t first;
  int32_t count;
};

// Rarest first.
int32_t CompareRarity(const void* a, const void* b) {
  const int32_t ra = static_cast<const PotionGroup*>(a)->type->m_randomClass;
  const int32_t rb = static_cast<const PotionGroup*>(b)->type->m_randomClass;
  // Positive when b has the higher m_randomClass, which puts b first: classes 3 and 5 give 5 - 3 =
  // 2, so the 5 comes out on top. The order within equal classes is left to QuickSort.
  return rb - ra;
}

}  // namespace

void CPotionDialog::Draw() {
  MarkControlsDirty();
  CScreen::Draw();
}

void CPotionDialog::Fill() {
  ClearControls();
  if (!m_game) return;
  SetLayout(kLayout);
  NoBackground();
  PlaceInSceneCorner(this, 0);

  PlaceControl(&m_panel, kPanelItem);
  m_panel.m_tileMode = 1;
  m_panel.SetTile(m_game->GetInterfacePicture(CInterfaceRole::PotionPanel));
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle("Select a potion:", 0, 1, kInk, kTitleShadow);
  // The array runs in the order of the commands from kPageUp on, 222 to 225. The call passes only
  // the first command, so array and enum have to stay in step.
  CPushButton* const buttons[4] = {&m_pageUp, &m_pageDown, &m_drink, &m_close};
  PlaceListAndButtons(this, &m_list, kListItem, kInk, kListShadow, buttons, kPageUp);

  FillList();
  UpdatePageButtons();
  Invalidate();
  ResetInput();
}

void CPotionDialog::FillList() {
  m_list.Clear();
  const CInventory& pack = m_game->m_player.m_inventory;
  std::vector<PotionGroup> groups;
  for (int32_t i = 0; i < pack.GetCount(); ++i) {
    const CItemInstance* item = pack.GetAt(i);
    if (!item || !item->m_type || item->m_type->m_category != kItemPotion) continue;
    bool grouped = false;
    // The pack is walked upwards, so first stays the lowest index of its type. Potions of one type
    // at 2 and 5 give first 2 and count 2, shown as " (2)" after the name; a single potion gets no
    // number.
    for (PotionGroup& group : groups) {
      if (group.type != item->m_type) continue;
      ++group.count;
      grouped = true;
      break;
    }
    if (!grouped) groups.push_back({item->m_type, i, 1});
  }
  // The data pointer of an empty vector may be null, so QuickSort is not called for it.
  if (!groups.empty()) {
    QuickSort(groups.data(), static_cast<uint32_t>(groups.size()), sizeof(PotionGroup), CompareRarity);
  }
  for (const PotionGroup& group : groups) {
    CStr line;
    line.Assign(group.type->m_displayName ? group.type->m_displayName : "");
    if (group.count > 1) line.AppendFormat(" (%u)", static_cast<uint32_t>(group.count));
    CStr key;
    key.FormatNumber(group.first);
    m_list.AddItem(key.GetText(), line.GetText(), 0);
  }
  m_list.Relayout(false);
  if (m_list.GetItemCount() > 0) m_list.Select(0);
}

void CPotionDialog::UpdatePageButtons() { EnablePageButtons(m_list, &m_pageUp, &m_pageDown); }

CItemInstance* CPotionDialog::GetSelectedPotion() const {
  if (!m_game || m_list.m_selected < 0) return nullptr;
  return PackItemOfKey(m_game, m_list.GetSelectedKey());
}

int32_t CPotionDialog::OnCommand(int32_t id) {
  const int32_t command = static_cast<uint16_t>(id);
  switch (command) {
    case kPageUp:
    case kPageDown:
      PageAndSelectTop(&m_list, command == kPageUp, &m_pageUp, &m_pageDown);
      Invalidate();
      return 0;
    case kDrink:
    case kClose:
      if (m_parent) m_parent->OnCommand(command);
      return 0;
    default:
      return 0;
  }
}

int32_t CPotionDialog::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  // A press beside the panel takes the same way as the close button, and the base class does not
  // see it.
  if (IsPressOutside(*this, x, y, down, drag)) return OnCommand(kClose);
  return CScreen::OnPen(x, y, down, drag);
}

int32_t CPotionDialog::OnTick(int32_t /*arg*/) { return 0; }
