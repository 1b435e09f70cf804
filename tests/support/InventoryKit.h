#pragma once

#include <cstdint>
#include <vector>

#include "game/InterfaceRoles.h"
#include "game/Inventory.h"

class CGame;
class CItemType;
class CPicture;

// A small inventory on a game whose item types draw: each type's graphics record names
// a solid 50 x 50 picture of the type's own colour in the picture store.
class CInventoryKit {
 public:
  explicit CInventoryKit(CGame* game) : m_game(game) {}

  CItemType* AddType(const char* name, uint8_t category, uint8_t subtype, uint32_t value, uint16_t colour);
  // A new instance of the type with the condition or charges value, in the inventory.
  CItemInstance* Add(CItemType* type, uint16_t value);
  // Solid pictures of the colours into the role's pieces from the first one given.
  static void ColourRole(CGame* game, CInterfaceRole role, const std::vector<uint16_t>& colours, int32_t w, int32_t h,
                         int32_t first = 0);

  CInventory inventory;

 private:
  CGame* m_game;
};

// A solid picture record of the size and colour, as AllocateBytes memory for the
// picture store; its size goes to size.
uint8_t* SolidPictureRecord(int32_t w, int32_t h, uint16_t colour, uint32_t* size);
