/*
 * Fills one list with either the spells of a school or the usable magic items of the pack, and
 * lets the parent ask what was picked. Fill rebuilds the whole panel for the current tab, and a
 * tab change goes through SwitchTab, which calls it. Each row carries a key, a spell name on the
 * spell tabs and a pack position on the item tab, which GetSelectedSpell and GetSelectedItem turn
 * back into an object. Pack positions shift when the pack changes, so Fill has to run again before
 * such a key is used.
 */
#include "ui/dialogs/SpellBookDialog.h"

#include "core/Str.h"
#include "game/Game.h"
#include "game/WandCharges.h"
#include "ui/dialogs/ListPanel.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

constexpr int32_t kLayout = 19;
constexpr uint16_t kPanelItem = 207;
constexpr uint16_t kMessageItem = 220;
constexpr uint16_t kListItem = 215;
constexpr int32_t kEdgeGap = 2;
constexpr int32_t kSoundVolume = 10;
constexpr uint32_t kInk = 0x00141E;     // RGB 30, 20, 0
constexpr uint32_t kShadow = 0x6497C8;  // RGB 200, 151, 100
constexpr uint8_t kNeverOffered = 0x10;
constexpr uint8_t kScroll = 1;
constexpr uint8_t kSpellbook = 2;
constexpr uint8_t kBlankScroll = 3;
constexpr uint8_t kEmptyWand = 5;
constexpr int32_t kHealSchool = 1;
constexpr int32_t kUndeadSchool = 5;
constexpr char kScrollMark = static_cast<char>(181);
constexpr char kWandMark = static_cast<char>(182);
constexpr int32_t kPreviousTabKey = 1004;
constexpr int32_t kNextTabKey = 1006;
constexpr int32_t kHitKey = 3000;
constexpr int32_t kSpellKey = 3001;

bool HasOwnEffects(const CItemInstance* item) { return item->m_effects && item->m_effects->GetCount() > 0; }

// Has to pass before IsScroll or IsChargedItem is called: those two read m_type without testing
// the item or its type for null.
bool IsOffered(const CItemInstance* item) {
  return item && item->m_type && item->m_type->m_category == kItemMagic && !(item->m_type->m_flags & kNeverOffered);
}

// A blank scroll counts only when the instance carries effects of its own. Without them it is
// listed nowhere, as IsChargedItem turns that subtype down altogether.
bool IsScroll(const CItemInstance* item) {
  const uint8_t subtype = item->m_type->m_subtype;
  return subtype == kScroll || (subtype == kBlankScroll && HasOwnEffects(item));
}

// Works by exclusion: a subtype not named here is taken as charged, and an empty wand qualifies
// only with effects of its own.
bool IsChargedItem(const CItemInstance* item) {
  const uint8_t subtype = item->m_type->m_subtype;
  if (subtype == kScroll || subtype == kSpellbook || subtype == kBlankScroll) return false;
  return subtype != kEmptyWand || HasOwnEffects(item);
}

}  // namespace

CSpellBookDialog::CSpellBookDialog() : m_tab(1), m_tabPictures{} {}

void CSpellBookDialog::Attach(CGame* game) {
  CScreen::Attach(game);
  m_tab = 1;
}

void CSpellBookDialog::PlaySound(const char* name) {
  if (m_game) m_game->m_soundCatalogue.PlaySound(name, kSoundVolume);
}

void CSpellBookDialog::Draw() {
  MarkControlsDirty();
  CScreen::Draw();
}

void CSpellBookDialog::Fill() {
  // Read before the list is cleared, so that refilling the same tab can keep the player's place.
  const int32_t selected = m_list.m_selected;
  const int32_t top = m_list.m_top;
  ClearControls();
  if (!m_game) return;
  SetLayout(kLayout);
  NoBackground();
  PlaceInSceneCorner(this, kEdgeGap);

  PlaceControl(&m_panel, kPanelItem);
  m_panel.m_tileMode = 1;
  m_panel.SetTile(m_game->GetInterfacePicture(CInterfaceRole::SpellBookPanel));
  PlaceControl(&m_message, kMessageItem);
  m_message.SetTextAndStyle("", 0, 1, kInk, kShadow);
  for (int32_t i = 0; i < kTabCount; ++i) {
    CPicture* picture = m_game->GetInterfacePicture(CInterfaceRole::SpellBookTabs, i);
    m_tabPictures[i][0] = m_tabPictures[i][1] = picture;
    PlaceControl(&m_tabs[i], static_cast<uint16_t>(kFirstTab + i));
    m_tabs[i].SetPictures(m_tabPictures[i], kFirstTab + i, 0);
    m_tabs[i].m_transparent = 1;
    // Tabs count from 1 and the button array from 0: with m_tab at 3, the button at index 2, id
    // 210, is checked.
    m_tabs[i].SetChecked(i + 1 == m_tab);
  }
  // The order matches the command ids 216 to 219, counted up from kPageUp.
  CPushButton* const buttons[4] = {&m_pageUp, &m_pageDown, &m_use, &m_close};
  PlaceListAndButtons(this, &m_list, kListItem, kInk, kShadow, buttons, kPageUp);

  m_list.Clear();
  if (IsSpellTab()) {
    FillSpells();
  } else {
    FillItems();
  }
  m_list.Relayout(false);
  if (m_list.GetItemCount() > 0) {
    // A place that no longer exists falls back to the first row. If row 2 of three was selected
    // and the refill yields two rows, 2 < 2 fails and row 0 is selected.
    m_list.m_top = top >= 0 && top < m_list.GetItemCount() ? top : 0;
    m_list.Select(selected >= 0 && selected < m_list.GetItemCount() ? selected : 0);
  }
  UpdatePageButtons();
  Invalidate();
  ResetInput();
}

void CSpellBookDialog::FillSpells() {
  CPlayer& player = m_game->m_player;
  const bool undead = player.IsUndead() != 0;
  // Both refusals return before a row is added, so the list stays empty and the getters give null.
  if (undead && m_tab == kHealSchool) {
    m_message.SetText("You can't have any heal spells, since you're undead.");
    return;
  }
  if (!undead && m_tab == kUndeadSchool) {
    m_message.SetText("You can't have any undead spells, since you aren't undead.");
    return;
  }
  const auto& spells = player.m_spells[m_tab];
  for (int32_t i = 0; i < spells.GetCount(); ++i) {
    const CSpell* spell = spells.GetAt(i);
    // The key is the spell's own name, which GetSelectedSpell looks up again; a spell without a
    // display name still gets a row, with blank text.
    if (spell) m_list.AddItem(spell->GetName(), spell->m_displayName ? spell->m_displayName : "", 0);
  }
  CStr text;
  // With rows in the list the text stays empty, which leaves the message line blank.
  if (m_list.GetItemCount() == 0) text.Format("You don't know any %s.", m_game->m_spellList.GetSchoolName(m_tab));
  m_message.SetText(text.GetText());
}

void CSpellBookDialog::FillItems() {
  CPlayer& player = m_game->m_player;
  const CInventory& pack = player.m_inventory;
  // Scrolls: one line a type, on its first usable instance, with the count.
  for (int32_t i = 0; i < pack.GetCount(); ++i) {
    const CItemInstance* item = pack.GetAt(i);
    if (!IsOffered(item) || !IsScroll(item) || !player.CanUseItem(item)) continue;
    // An earlier usable scroll of the same type has already made the line. With one type at
    // positions 2, 5 and 9, position 2 gives a line with key 2 and the suffix (3), and the other
    // two are skipped.
    bool seen = false;
    for (int32_t j = 0; j < i && !seen; ++j) {
      const CItemInstance* earlier = pack.GetAt(j);
      seen = IsOffered(earlier) && earlier->m_type == item->m_type && IsScroll(earlier) && player.CanUseItem(earlier);
    }
    if (seen) continue;
    int32_t count = 0;
    // Counting can start at i because the search above found no match before it; the item itself
    // makes the count at least 1.
    for (int32_t j = i; j < pack.GetCount(); ++j) {
      const CItemInstance* later = pack.GetAt(j);
      if (IsOffered(later) && later->m_type == item->m_type && IsScroll(later) && player.CanUseItem(later)) ++count;
    }
    CStr name;
    item->m_type->GetDisplayName(item, &name, 1);
    CStr line;
    line.AppendChar(kScrollMark);
    line.Append(name.GetText());
    if (count > 1) line.AppendFormat(" (%u)", static_cast<uint32_t>(count));
    CStr key;
    key.FormatNumber(i);
    m_list.AddItem(key.GetText(), line.GetText(), 0);
  }
  // Wands and other charged items: one line an instance.
  for (int32_t i = 0; i < pack.GetCount(); ++i) {
    // Instances are not merged here, because each line shows the charges of its own item.
    const CItemInstance* item = pack.GetAt(i);
    if (!IsOffered(item) || !IsChargedItem(item) || !player.CanUseChargedItem(item)) continue;
    CStr name;
    item->m_type->GetDisplayName(item, &name, 1);
    CStr line;
    line.AppendChar(kWandMark);
    line.Append(name.GetText());
    AppendWandCharges(item, &line);
    CStr key;
    key.FormatNumber(i);
    m_list.AddItem(key.GetText(), line.GetText(), 0);
  }
  m_message.SetText(m_list.GetItemCount() == 0 ? "You don't have any magical items." : "");
}

void CSpellBookDialog::UpdatePageButtons() { EnablePageButtons(m_list, &m_pageUp, &m_pageDown); }

void CSpellBookDialog::SwitchTab(int32_t tab) {
  PlaySound("bsnd_bookpage");
  m_tab = tab;
  // Drops the place that Fill would otherwise carry over, so the new tab opens on its first row.
  m_list.m_selected = -1;
  m_list.m_top = 0;
  Fill();
}

CSpell* CSpellBookDialog::GetSelectedSpell() const {
  if (!IsSpellTab() || !m_game || m_list.m_selected < 0) return nullptr;
  return m_game->m_spellList.FindSpell(m_list.GetSelectedKey());
}

CItemInstance* CSpellBookDialog::GetSelectedItem() const {
  if (IsSpellTab() || !m_game || m_list.m_selected < 0) return nullptr;
  return PackItemOfKey(m_game, m_list.GetSelectedKey());
}

int32_t CSpellBookDialog::OnCommand(int32_t id) {
  const int32_t command = static_cast<uint16_t>(id);
  if (command >= kFirstTab && command < kFirstTab + kTabCount) {
    // Id 208 gives tab 1 and id 214 gives tab 7.
    SwitchTab(command - kFirstTab + 1);
    return 0;
  }
  switch (command) {
    case kPageUp:
    case kPageDown:
      PageAndSelectTop(&m_list, command == kPageUp, &m_pageUp, &m_pageDown);
      Invalidate();
      return 0;
    case kUse:
    // Nothing here checks for a selection, so the parent has to expect null from both getters.
    case kClose:
      PlaySound("bsnd_bookclose");
      if (m_parent) m_parent->OnCommand(command);
      return 0;
    default:
      return 0;
  }
}

int32_t CSpellBookDialog::OnKey(int32_t key) {
  // An open child screen gets the keys first; otherwise the tab could change beneath it.
  if (m_child) return CScreen::OnKey(key);
  switch (key) {
    case kPreviousTabKey:
      // The tabs form a ring: back from 1 leads to 7, and forward from 7 leads to 1.
      SwitchTab(m_tab == 1 ? kTabCount : m_tab - 1);
      return 0;
    case kNextTabKey:
      SwitchTab(m_tab == kTabCount ? 1 : m_tab + 1);
      return 0;
    case kHitKey:
      return OnCommand(kClose);
    case kSpellKey:
      return OnCommand(kUse);
    default:
      return CScreen::OnKey(key);
  }
}

int32_t CSpellBookDialog::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (IsPressOutside(*this, x, y, down, drag)) return OnCommand(kClose);
  return CScreen::OnPen(x, y, down, drag);
}

// Ticks end here and are not passed on to CScreen.
int32_t CSpellBookDialog::OnTick(int32_t /*arg*/) { return 0; }
