#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/SavedGameServices.h"

class CGame;

// The saved game's name tables: names get indexes from 1 in the order they are asked
// for; look-ups go to the game's catalogues.
class CFakeSavedTables : public CSavedGameServices {
 public:
  explicit CFakeSavedTables(CGame* game) : m_game(game) {}
  uint16_t IndexOfMonsterTypeName(const char* name) override { return IndexOf(&monsterNames, name); }
  CMonsterType* GetMonsterType(uint16_t index) override;
  uint16_t IndexOfItemTypeName(const char* name) override { return IndexOf(&itemNames, name); }
  CItemType* GetItemType(uint16_t index) override;
  uint16_t IndexOfSpell(const CSpell* spell) override;
  CSpell* GetSpell(uint16_t index) override;

  std::vector<std::string> monsterNames;
  std::vector<std::string> itemNames;
  std::vector<std::string> spellNames;

 private:
  static uint16_t IndexOf(std::vector<std::string>* names, const char* name);
  CGame* m_game;
};
