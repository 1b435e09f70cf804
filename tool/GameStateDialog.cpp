/*
 * Shows the running game's player numbers and one selectable list in a dialog that can be updated
 * while it is open. OpenInspectorDialog builds the dialog, publishes it through g_openInspector
 * and runs it; the destructor withdraws that pointer. The methods that fill the number fields copy
 * from the player in m_game and do nothing without a game. RefreshList rebuilds the rows for the
 * kind chosen in the combo and then calls UpdateButtons, which applies a table to that kind and
 * the selection.
 */
#include "tool/GameStateDialog.h"

#include <memory>

#include "core/Text.h"
#include "game/Game.h"
#include "game/ScriptValue.h"
#include "tool/MainFrame.h"

namespace {

// The template id the program's resources do not hold.
constexpr const CDialogTemplate* kNoTemplate = nullptr;

// What the list kinds do to the first three list buttons.
// Kinds without a row leave the buttons as they are.
enum class ButtonState : uint8_t { Enabled, Disabled, WhenSelected };
struct ButtonRow {
  int32_t kind;
  ButtonState states[3];
};
// The three states belong to the first, second and third list button. For quests with no row
// selected they come out enabled, disabled, disabled; selecting a quest enables all three.
constexpr ButtonRow kButtonRows[] = {
    {CInspectorDialog::kListItems, {ButtonState::Enabled, ButtonState::Disabled, ButtonState::WhenSelected}},
    {CInspectorDialog::kListQuests, {ButtonState::Enabled, ButtonState::WhenSelected, ButtonState::WhenSelected}},
    {CInspectorDialog::kListSpells, {ButtonState::Enabled, ButtonState::Disabled, ButtonState::WhenSelected}},
    {CInspectorDialog::kListAbilities, {ButtonState::Enabled, ButtonState::Disabled, ButtonState::WhenSelected}},
    {CInspectorDialog::kListDiseases, {ButtonState::Enabled, ButtonState::Disabled, ButtonState::WhenSelected}},
    {CInspectorDialog::kListVariables, {ButtonState::Disabled, ButtonState::WhenSelected, ButtonState::Disabled}},
};

// Solved is tested first, so a quest with both bits set reads as solved; one with neither is
// active.
const char* QuestStateText(uint8_t status) {
  if (status & CPlayerQuest::kSolved) return "solved";
  if (status & CPlayerQuest::kFailed) return "failed";
  return "active";
}

// InsertItem returns the index the row got, and the later calls use it, so text and data land on
// the same row. The data is a plain pointer to the game's own object and is stale once that object
// is gone.
void AddRow(CListCtrl* list, const char* first, const char* second, const void* data) {
  int32_t item = list->InsertItem(list->GetItemCount(), first);
  list->SetItemText(item, 1, second);
  list->SetItemData(item, reinterpret_cast<uintptr_t>(data));
}

}  // namespace

// m_data stays null here, as m_namedObject does in the container constructor, so at most one of
// the two is set.
CInspectorDialog::CInspectorDialog(CMainFrame* mainFrame, CMap* map, CNamedObject* namedObject,
                                   CPlacedObject* object)
    : CColoredDialog(kNoTemplate, mainFrame),
      m_reserved(0),
      m_map(map),
      m_namedObject(namedObject),
      m_placedObject(object),
      m_data(nullptr),
      m_updating(0) {}

CInspectorDialog::CInspectorDialog(CMainFrame* mainFrame, CMap* map, CInventory* data, CPlacedObject* object)
    : CColoredDialog(kNoTemplate, mainFrame),
      m_reserved(0),
      m_map(map),
      m_namedObject(nullptr),
      m_placedObject(object),
      m_data(data),
      m_updating(0) {}

// Withdraws the pointer only if this dialog is still the published one; destroying an older dialog
// leaves a newer one registered.
CInspectorDialog::~CInspectorDialog() {
  if (g_openInspector == this) g_openInspector = nullptr;
}

void CInspectorDialog::OnOK() {
  // As many steps back as there were suspended screens: a screen that suspends itself
  // again must not keep the dialog here.
  int32_t steps = m_game && m_game->m_screenStack ? m_game->m_screenStack->GetCount() : 0;
  // With 3 suspended screens this makes at most 3 switches. The second test stops it early when
  // the stack runs empty sooner.
  for (int32_t i = 0; i < steps && m_game->m_screenStack->GetCount() > 0; ++i) m_game->SwitchScreen(99);
  EndDialog(IDOK);
}

void CInspectorDialog::UpdateName() {
  if (m_game) m_nameField.SetText(m_game->m_player.m_playerName.GetText());
}

void CInspectorDialog::UpdateFame() {
  if (m_game) m_fameField.SetNumber(m_game->m_player.m_fame);
}

void CInspectorDialog::UpdateCrime() {
  if (m_game) m_crimeField.SetNumber(static_cast<int32_t>(m_game->m_player.m_crime));
}

void CInspectorDialog::UpdateHp() {
  if (!m_game) return;
  m_hpFields[0].SetNumber(m_game->m_player.m_hp);
  m_hpFields[1].SetNumber(m_game->m_player.GetMaxHp());
}

void CInspectorDialog::UpdateMana() {
  if (!m_game) return;
  m_manaFields[0].SetNumber(m_game->m_player.m_mana);
  m_manaFields[1].SetNumber(m_game->m_player.GetMaxMana());
}

void CInspectorDialog::UpdateGold() {
  if (m_game) m_goldField.SetNumber(static_cast<int32_t>(m_game->m_player.m_gold));
}

void CInspectorDialog::UpdateSkills() {
  if (!m_game) return;
  // Field and skill share an index; field 0 shows no skill and is left alone.
  for (int32_t skill = 1; skill < kSkillFields; ++skill) m_skillFields[skill].SetNumber(m_game->m_player.m_skills[skill]);
}

void CInspectorDialog::UpdateAttributes() {
  if (!m_game) return;
  // The fields count from 0 but the attributes shown count from 1: field 0 shows attribute 1 and
  // field 4 attribute 5.
  for (int32_t i = 0; i < kAttributeFields; ++i) m_attributeFields[i].SetNumber(m_game->m_player.m_attributes[i + 1]);
  // The maximums come from player methods rather than stored fields, so they are asked for again
  // in case the new attributes change them.
  UpdateHp();
  UpdateMana();
}

void CInspectorDialog::UpdateXp() {
  if (!m_game) return;
  // The largest 32-bit value, 4294967295, takes ten characters and a terminator, which fits.
  char text[16];
  FormatText(text, sizeof text, "%u", m_game->m_player.m_xp);
  m_xpText.SetWindowText(text);
}

// The rows go before the game is checked, so without a game, or with an unknown kind, the list
// ends up empty. Call this again when the shown collection loses entries, as the rows point at
// them.
void CInspectorDialog::RefreshList() {
  m_list.DeleteAllItems();
  int32_t kind = static_cast<int32_t>(GetComboSelectedData(&m_listKindCombo));
  if (m_game) {
    CPlayer& player = m_game->m_player;
    switch (kind) {
      case kListItems:
        for (int32_t i = 0; i < player.m_inventory.GetCount(); ++i) {
          const CItemInstance* item = player.m_inventory.GetAt(i);
          // An item without a type still gets a row, with an empty name.
          AddRow(&m_list, item->m_type ? item->m_type->GetName() : "", "1", item);
        }
        break;
      case kListQuests:
        for (int32_t i = 0; i < player.m_quests.GetCount(); ++i) {
          const CPlayerQuest* quest = player.m_quests.GetAt(i);
          AddRow(&m_list, quest->GetName(), QuestStateText(quest->m_status), quest);
        }
        break;
      case kListSpells:
        // Spells sit in several collections, whose rows are joined into one list.
        for (const auto& school : player.m_spells) {
          for (int32_t i = 0; i < school.GetCount(); ++i) AddRow(&m_list, school.GetAt(i)->GetName(), "", school.GetAt(i));
        }
        break;
      case kListAbilities:
        for (int32_t i = 0; i < player.m_abilities.GetCount(); ++i) {
          AddRow(&m_list, player.m_abilities.GetAt(i)->GetName(), "", player.m_abilities.GetAt(i));
        }
        break;
      case kListDiseases:
        for (int32_t i = 0; i < player.m_diseases.GetCount(); ++i) {
          AddRow(&m_list, player.m_diseases.GetAt(i)->GetName(), "", player.m_diseases.GetAt(i));
        }
        break;
      case kListVariables:
        // Variables belong to the game and not to the player; one without a value shows an empty
        // second column.
        for (int32_t i = 0; i < m_game->m_variableList.GetCount(); ++i) {
          const CVariable* variable = m_game->m_variableList.GetVariable(i);
          const CScriptValue* value = variable->GetValue();
          AddRow(&m_list, variable->GetName(), value ? value->GetText() : "", variable);
        }
        break;
      default: break;
    }
  }
  // Must be cleared before the call, since UpdateButtons returns at once while it is set and the
  // buttons would keep their state from the earlier list.
  m_updating = 0;
  UpdateButtons();
}

void CInspectorDialog::UpdateButtons() {
  if (m_updating) return;
  int32_t kind = static_cast<int32_t>(GetComboSelectedData(&m_listKindCombo));
  bool selected = m_list.GetSelectedIndex() >= 0;
  for (const ButtonRow& row : kButtonRows) {
    if (row.kind != kind) continue;
    for (int32_t i = 0; i < 3; ++i) {
      ButtonState state = row.states[i];
      bool enable = state == ButtonState::Enabled || (state == ButtonState::WhenSelected && selected);
      // ModifyStyle takes the styles to remove, then those to add, so enabling removes WS_DISABLED
      // and disabling adds it.
      m_listButtons[i].ModifyStyle(enable ? WS_DISABLED : 0, enable ? 0 : WS_DISABLED);
      m_listButtons[i].Invalidate();
    }
  }
}

// When data is not null it must point to a CInventory, as the cast checks nothing; it then takes
// precedence and namedObject is ignored.
void OpenInspectorDialog(CGame* /*game*/, CMap* map, CNamedObject* namedObject, CPlacedObject* object, void* data) {
  CInventory* container = static_cast<CInventory*>(data);
  std::unique_ptr<CInspectorDialog> dialog =
      container ? std::make_unique<CInspectorDialog>(g_mainFrame, map, container, object)
                : std::make_unique<CInspectorDialog>(g_mainFrame, map, namedObject, object);
  // Set before DoModal so that updates made while the dialog runs can reach it. The unique_ptr
  // destroys the dialog on return, and its destructor clears the pointer.
  g_openInspector = dialog.get();
  dialog->DoModal();
}
