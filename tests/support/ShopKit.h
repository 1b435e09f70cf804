#pragma once

#include <cstdint>
#include <string>

#include "support/DialogWorld.h"
#include "support/InventoryKit.h"
#include "world/Map.h"
#include "world/NpcList.h"

class CGame;
class CItemType;
class CPlacedObject;

// A shop on a game whose item types draw: the shopkeeper "Borin" (price factor 15,
// purchase limit 1000, buying weapons, armour, accessories, books and magic but not
// miscellaneous things, no stock of his own), his placed object (id 7, no container
// yet) on a map of the game, and item types of every kind the trading rules tell apart.
// The map owns its containers; the item database owns the types.
class CShopKit {
 public:
  static constexpr uint8_t kObjectId = 7;
  static constexpr int32_t kPriceFactor = 15;
  static constexpr uint32_t kLimit = 1000;
  // Weapons, heavy and light armour, accessories, books and magic.
  static constexpr uint16_t kBoughtClasses = 1 | 2 | 4 | 8 | 16 | 256;

  explicit CShopKit(CGame* game);
  ~CShopKit();
  CShopKit(const CShopKit&) = delete;
  CShopKit& operator=(const CShopKit&) = delete;

  // A drawn type with its title; wearing types have the maximum condition 100.
  CItemType* AddType(const char* name, uint8_t category, uint8_t subtype, uint32_t value, uint16_t colour,
                     uint8_t flags = 0);
  // A new instance in the player's pack, or in the shop's container (the screen makes
  // it when the shop opens).
  CItemInstance* Carry(CItemType* type, uint16_t value);
  CItemInstance* Stock(CItemType* type, uint16_t value);
  CInventory* Container() const;

  CMap map;
  CNpc shopkeeper;
  CPlacedObject* object;
  // Value 100 each: a sword (maximum condition 100), a book, a spellbook, a quiver
  // counting its arrows, an amulet whose type has flag 4 (not for sale), and a rock
  // of a class the shopkeeper does not buy.
  CItemType* sword;
  CItemType* book;
  CItemType* spellbook;
  CItemType* quiver;
  CItemType* relic;
  CItemType* rock;

 private:
  CGame* m_game;
  CInventoryKit m_kit;
  CDialogWorld m_pack;
};
