/*
 * Keeps three name lists in which an index is the position plus one, leaving 0 for none. The
 * getters turn an index back into its name and look that up in the game's catalogues, so the game
 * must outlive the tables.
 */
#include "support/FakeSavedTables.h"

#include "game/Game.h"
#include "world/ItemDatabase.h"
#include "world/MonsterCatalogue.h"
#include "world/SpellList.h"

CMonsterType* CFakeSavedTables::GetMonsterType(uint16_t index) {
  if (index == 0 || index > monsterNames.size()) return nullptr;
  return m_game->m_monsterCatalogue.FindType(monsterNames[index - 1].c_str());
}

CItemType* CFakeSavedTables::GetItemType(uint16_t index) {
  if (index == 0 || index > itemNames.size()) return nullptr;
  return m_game->m_itemDatabase.FindItemType(itemNames[index - 1].c_str());
}

uint16_t CFakeSavedTables::IndexOfSpell(const CSpell* spell) {
  // A null or nameless spell gives 0 and adds nothing to the list.
  return spell && spell->GetName() ? IndexOf(&spellNames, spell->GetName()) : 0;
}

CSpell* CFakeSavedTables::GetSpell(uint16_t index) {
  if (index == 0 || index > spellNames.size()) return nullptr;
  return m_game->m_spellList.FindSpell(spellNames[index - 1].c_str());
}

uint16_t CFakeSavedTables::IndexOf(std::vector<std::string>* names, const char* name) {
  // Asking for "a", "b", "a" on an empty list gives 1, 2, 1.
  for (size_t i = 0; i < names->size(); ++i) {
    if ((*names)[i] == name) return static_cast<uint16_t>(i + 1);
  }
  names->push_back(name);
  return static_cast<uint16_t>(names->size());
}
