#pragma once

#include <cstdint>

#include "game/StateWatch.h"
#include "platform/Dialog.h"
#include "tool/ToolControls.h"

class CInventory;
class CMainFrame;
class CMap;
class CNamedObject;
class CPlacedObject;

// The modal view of the running game's state: the player's numbers and one chosen list
// (items, quests, spells, abilities, diseases or global variables). It has no dialog
// template, so running it returns at once; the player rules update it while it is the
// open inspector.
class CInspectorDialog : public CColoredDialog, public CInspector {
 public:
  // List kinds, the item data of the list kind combo.
  enum : int32_t {
    kListItems = 1,
    kListQuests = 2,
    kListSpells = 3,
    kListAbilities = 4,
    kListDiseases = 5,
    kListVariables = 6,
  };
  static constexpr int32_t kAttributeFields = 5;
  static constexpr int32_t kSkillFields = 21;  // the second to the last show skills 1 to 20
  static constexpr int32_t kListButtons = 7;

  // For a conversation with a character.
  CInspectorDialog(CMainFrame* mainFrame, CMap* map, CNamedObject* namedObject, CPlacedObject* object);
  // For a container (ConstructWithData): the item collection instead of a character.
  CInspectorDialog(CMainFrame* mainFrame, CMap* map, CInventory* data, CPlacedObject* object);
  ~CInspectorDialog() override;

  int32_t OnInitDialog() override { return 0; }
  // Goes back through the suspended screens of the game, then ends the dialog.
  void OnOK() override;

  void UpdateName() override;
  void UpdateFame() override;
  void UpdateCrime() override;
  void UpdateHp() override;
  void UpdateMana() override;
  void UpdateGold() override;
  void UpdateSkills() override;
  void UpdateAttributes() override;
  void UpdateXp() override;
  void RefreshList() override;
  void End(int32_t result) override { EndDialog(result); }
  void UpdateButtons();

  CMap* GetMap() const { return m_map; }
  CNamedObject* GetNamedObject() const { return m_namedObject; }
  CPlacedObject* GetPlacedObject() const { return m_placedObject; }
  CInventory* GetData() const { return m_data; }

  int32_t m_reserved;
  CMap* m_map;
  CNamedObject* m_namedObject;
  CPlacedObject* m_placedObject;
  CInventory* m_data;
  CColoredStatic m_brushStatic;
  // While set, the button update does nothing.
  int32_t m_updating;
  CEditField m_nameField;
  CEditField m_editField;
  CStatic m_xpText;
  CAutoWidthComboBox m_combos[2];
  CEditField m_editFields[2];
  CEditField m_fameField;
  CEditField m_crimeField;
  CEditField m_attributeFields[kAttributeFields];
  CEditField m_hpFields[2];  // hit points, maximum
  CEditField m_manaFields[2];
  CEditField m_goldField;
  CButton m_buttons[3];
  CEditField m_skillFields[kSkillFields];
  CAutoWidthComboBox m_listKindCombo;
  CListCtrl m_list;
  CButton m_listButtons[kListButtons];
};

// The tool's inspector opener: the character's or the container's dialog, run modally
// as the open inspector and destroyed.
void OpenInspectorDialog(CGame* game, CMap* map, CNamedObject* namedObject, CPlacedObject* object, void* data);
