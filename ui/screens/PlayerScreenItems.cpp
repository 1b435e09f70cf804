#include "ui/screens/PlayerScreen.h"

#include "game/Game.h"

void CPlayerScreen::BuildItemsPage() {}
int32_t CPlayerScreen::OnItemsCommand(int32_t id) { return (void)id, 0; }
void CPlayerScreen::RefillItems(bool keepSelection) { (void)keepSelection; }
void CPlayerScreen::UpdateCategoryButtons() {}
void CPlayerScreen::ApplyDescriptionMode() {}
void CPlayerScreen::DescribeItem() {}
void CPlayerScreen::UpdateUseButton() {}
void CPlayerScreen::UpdateDescriptionPageButtons() {}
void CPlayerScreen::UpdateGridPageButtons() {}
void CPlayerScreen::OnGridCommand() {}
void CPlayerScreen::OnEquipmentSlot() {}
void CPlayerScreen::Take() {}
void CPlayerScreen::Drop() {}
void CPlayerScreen::Use() {}
void CPlayerScreen::OpenBookReader(const CItemGridEntry* entry) { (void)entry; }
void CPlayerScreen::LearnFromSkillBook(const CItemGridEntry* entry) { (void)entry; }
void CPlayerScreen::LearnFromSpellbook(const CItemGridEntry* entry) { (void)entry; }
void CPlayerScreen::EquipOrRemove() {}
int32_t CPlayerScreen::OnHandAnswer(int32_t id) { return (void)id, 0; }
int32_t CPlayerScreen::OnBookClosed(int32_t id) { return (void)id, 0; }
int32_t CPlayerScreen::OnToolDialogClosed(int32_t id) { return (void)id, 0; }

CInventory* CPlayerScreen::ShownInventory() const {
  if (m_showingOther) return m_otherInventory;
  return m_game ? &m_game->m_player.m_inventory : nullptr;
}

const CItemGridEntry* CPlayerScreen::SelectedEntry() const {
  return m_itemGrid.m_selected >= 0 ? m_itemGrid.GetEntry(m_itemGrid.m_selected) : nullptr;
}
