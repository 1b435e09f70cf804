#pragma once

#include <cstdint>

class CItemType;
class CMonsterType;

// What the saved state of maps asks of the saved game that holds it: monster and item
// types are stored as indexes of name tables the saved game keeps. The saved-game code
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
};
