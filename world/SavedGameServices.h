#pragma once

#include <cstdint>

class CItemType;
class CMonsterType;
class CSpell;

// What the saved state of maps and of the player asks of the saved game that holds it: monster types,
// item types and spells are stored as indexes of name tables the saved game keeps. The saved-game code
// implements it; tests use a fake. Every operation answers 0 or null unless overridden.
class CSavedGameServices {
 public:
  virtual ~CSavedGameServices() = default;

  // The index of the name in the monster-type table, added when new; 0 for none.
  virtual uint16_t IndexOfMonsterTypeName(const char* name) { return (void)name, 0; }
  // Null for 0 and for an index the table does not hold.
  virtual CMonsterType* GetMonsterType(uint16_t index) { return (void)index, nullptr; }
  virtual uint16_t IndexOfItemTypeName(const char* name) { return (void)name, 0; }
  virtual CItemType* GetItemType(uint16_t index) { return (void)index, nullptr; }
  // Spells by the same rule: the index of the spell's name, added when new.
  virtual uint16_t IndexOfSpell(const CSpell* spell) { return (void)spell, 0; }
  virtual CSpell* GetSpell(uint16_t index) { return (void)index, nullptr; }
};
