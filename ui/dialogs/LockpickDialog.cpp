/*
 * Runs the attempt to pick the lock of the view's current action target with a lockpick from the
 * player's pack. Open places the controls, and Reset fills the list and the texts, so Reset has to
 * come after Open. The arrows move m_selected through m_entries, and Attempt wears the selected
 * lockpick, rolls against the lock and reports to the parent or shows a failure that OnTick later
 * clears. m_selected is -1 exactly when there is nothing to choose, and the display and chance
 * code rely on that.
 */
#include "ui/dialogs/LockpickDialog.h"

#include "core/Clock.h"
#include "core/Random.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "ui/EquipmentControls.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"

namespace {

constexpr int32_t kLayout = 12;
constexpr uint16_t kFrameItem = 19;
constexpr uint16_t kTitleItem = 16;
constexpr uint16_t kPictureItem = 100;
constexpr uint16_t kDescriptionItem = 105;
constexpr uint16_t kChanceItem = 106;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x585858;       // RGB 88, 88, 88
constexpr uint32_t kLightGrey = 0xC8C8C8;  // RGB 200, 200, 200
constexpr uint8_t kLockpickSubtype = 2;
constexpr uint8_t kNeverOffered = 0x10;
// As an AND mask this clears bits 6 to 9 of the target's state and keeps the others.
constexpr uint16_t kLockBitsCleared = 0xFC3F;
constexpr int32_t kSoundVolume = 10;
constexpr int32_t kMaxPickable = 100;

// The chance words by how many times the lock level the skill exceeds, best first.
struct ChanceRow {
  int32_t factor;
  const char* word;
};
// Searched from the top, so the factors must fall from row to row for the best word to win.
constexpr ChanceRow kChances[] = {{10, "very good"}, {9, "good"}, {7, "moderate"}};
constexpr const char* kSlightChance = "slight";

}  // namespace

CLockpickDialog::CLockpickDialog() : m_selected(-1), m_failed(0), m_failureTime(0) {}

CPlacedObject* CLockpickDialog::Target() const {
  return m_game ? ViewServicesOrDefaults(m_game->m_gameView).GetActionTarget() : nullptr;
}

// Without a game or a generator each roll is 0.
int32_t CLockpickDialog::Random(int32_t n) const { return m_game && m_game->m_random ? m_game->m_random->Next(n) : 0; }

void CLockpickDialog::Report(int32_t code) {
  if (m_parent) m_parent->OnCommand(code);
}

void CLockpickDialog::Draw() {
  Invalidate();
  CScreen::Draw();
}

void CLockpickDialog::Open() {
  // Clears the controls directly, since Reset in this class rebuilds the lockpick list instead.
  ClearControls();
  if (!m_game) return;
  SetLayout(kLayout);
  CentreOnView();
  NoBackground();
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle("Picking a lock", 0, 1, kWhite, kGrey);
  PlaceControl(&m_picture, kPictureItem);
  PlaceControl(&m_description, kDescriptionItem);
  m_description.Setup(1, kWhite, 1, kLightGrey, kGrey, false, 2, 2, kWhite, kWhite);
  PlaceControl(&m_previous, kPrevious);
  m_previous.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::LeftArrowSet), kPrevious, 0);
  PlaceControl(&m_next, kNext);
  m_next.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::RightArrowSet), kNext, 0);
  PlaceControl(&m_chance, kChanceItem);
  m_chance.SetTextAndStyle("", 0, 1, kLightGrey, kGrey);
  PlaceControl(&m_pick, kPick);
  m_pick.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::PickSet), kPick, 0);
  PlaceControl(&m_leave, kLeave);
  m_leave.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CancelSet), kLeave, 0);
  ResetInput();
}

void CLockpickDialog::Reset() {
  BuildList();
  // The first lockpick is selected, or -1 when the pack offers none.
  m_selected = m_entries.empty() ? -1 : 0;
  m_failed = 0;
  Show();
  ShowChance();
}

void CLockpickDialog::BuildList() {
  m_entries.clear();
  if (!m_game) return;
  const CInventory& pack = m_game->m_player.m_inventory;
  for (int32_t i = 0; i < pack.GetCount(); ++i) {
    CItemInstance* item = pack.GetAt(i);
    CItemType* type = item ? item->m_type : nullptr;
    if (!type || type->m_category != kItemKey || type->m_subtype != kLockpickSubtype) continue;
    if ((type->m_flags & kNeverOffered) || type->IsBroken(item)) continue;
    // The entry points at the pack's item and its type, so the condition shown is the item's
    // current one, and the list must be rebuilt when items leave the pack.
    Entry entry{type, item, FindItemPicture(m_game, type), CStr()};
    entry.name.Assign(type->m_displayName ? type->m_displayName : "");
    m_entries.push_back(entry);
  }
}

void CLockpickDialog::Show() {
  // Any value from 0 up is used as an index unchecked, so whoever changes m_selected or m_entries
  // must bring it into range before calling this.
  const Entry* entry = m_selected >= 0 ? &m_entries[static_cast<size_t>(m_selected)] : nullptr;
  m_picture.SetPicture(entry ? entry->picture : nullptr, nullptr, 0, 0, false);
  if (entry) {
    CStr body;
    body.Format("Condition: %s", entry->type->GetConditionName(entry->item->m_value));
    m_description.SetText(entry->name.GetText(), body.GetText(), false, false);
  } else {
    m_description.SetText("", "", false, false);
  }
  m_previous.SetEnabled(m_selected > 0);
  m_next.SetEnabled(m_selected >= 0 && m_selected < static_cast<int32_t>(m_entries.size()) - 1);
  Invalidate();
}

const char* CLockpickDialog::ChanceWord() const {
  if (m_selected < 0 || !m_game) return "none";
  const CPlacedObject* target = Target();
  const int32_t level = target ? LockLevel(target->m_state) : 0;
  const int32_t b = m_game->m_player.GetSkillTotal(kLockpickSkill) +
                    m_entries[static_cast<size_t>(m_selected)].item->m_value / 500;
  for (const ChanceRow& row : kChances) {
    // With level 5, skill 40 and an item value of 2500, b is 40 + 5 = 45. 50 < 45 and 45 < 45
    // fail, 35 < 45 holds, so the word is "moderate".
    if (row.factor * level < b) return row.word;
  }
  return kSlightChance;
}

void CLockpickDialog::ShowChance() {
  CStr text;
  text.Format("Chance: %s", ChanceWord());
  m_chance.SetText(text.GetText());
}

void CLockpickDialog::Attempt() {
  CPlacedObject* target = Target();
  if (m_selected < 0 || !target || !m_game) return;
  CPlayer& player = m_game->m_player;
  const int32_t skill = player.GetSkillTotal(kLockpickSkill);
  const int32_t first = Random(100 - skill);
  // A higher skill lowers the bound of the first roll and so the likely wear. Rolls of 40 and 7
  // wear 60 + 7 + 10 = 77.
  const int32_t wear = first * 3 / 2 + Random(20) + 10;
  // The lockpick this attempt wears; the selection may move on when it breaks.
  Entry worn = m_entries[static_cast<size_t>(m_selected)];
  worn.type->ReduceCondition(worn.item, wear);
  if (worn.type->IsBroken(worn.item)) {
    m_entries.erase(m_entries.begin() + m_selected);
    // Breaking the last of three leaves size 2 and moves the selection from 2 to 1; breaking the
    // only one gives -1. In the middle the index stays and now names the following lockpick.
    if (m_selected >= static_cast<int32_t>(m_entries.size())) m_selected = static_cast<int32_t>(m_entries.size()) - 1;
  }
  Show();
  player.CountSkillUse(kLockpickSkill);

  // The copy is needed here, as the list may no longer hold this item. The item's value is read
  // after the wear, and a lockpick that has just broken still gets its roll.
  const int32_t b = skill + worn.item->m_value / 500;
  const int32_t f = 10 * LockLevel(target->m_state);
  // A lock above level 10 exceeds the limit of 100 and cannot be picked. For b = 45 and level 4, f
  // is 40 and the sum is Random(18) + 36, so the roll must be at least 5.
  if (f <= kMaxPickable && Random(2 * b / 5) + 4 * b / 5 > f) {
    ViewServicesOrDefaults(m_game->m_gameView).AppendMessage("You have successfully picked the lock.", 0);
    m_game->m_soundCatalogue.PlaySound("bsnd_lockout", kSoundVolume);
    target->m_state &= kLockBitsCleared;
    // The state is changed before the parent hears kLeave, so the parent finds the lock already
    // opened.
    Report(kLeave);
    return;
  }
  m_game->m_soundCatalogue.PlaySound("bsnd_lockpicktry", kSoundVolume);
  if (TrapLevel(target->m_state) != 0) {
    // On a trapped lock the parent gets kPick instead of a "Failed" text here; kPick thus reaches
    // it only after a failed attempt.
    Report(kPick);
    return;
  }
  m_chance.SetText("Failed");
  m_failed = 1;
  m_failureTime = GetTickCountMs();
}

int32_t CLockpickDialog::OnCommand(int32_t id) {
  switch (static_cast<uint16_t>(id)) {
    case kPrevious:
    case kNext:
      if (m_selected < 0) return 0;
      // The step is clamped at both ends below, so a command that arrives while its arrow is
      // disabled leaves the selection in range.
      m_selected += static_cast<uint16_t>(id) == kPrevious ? -1 : 1;
      if (m_selected < 0) m_selected = 0;
      if (m_selected >= static_cast<int32_t>(m_entries.size())) m_selected = static_cast<int32_t>(m_entries.size()) - 1;
      Show();
      ShowChance();
      return 0;
    case kPick:
      Attempt();
      return 0;
    case kLeave:
      Report(kLeave);
      return 0;
    default:
      return 0;
  }
}

int32_t CLockpickDialog::OnTick(int32_t arg) {
  // After more than kFailureMs the chance is worked out afresh, since the attempt may have worn or
  // removed the lockpick; with none left it reads "none".
  if (m_failed && GetTickCountMs() - m_failureTime > kFailureMs) {
    m_failed = 0;
    ShowChance();
  }
  return CScreen::OnTick(arg);
}
