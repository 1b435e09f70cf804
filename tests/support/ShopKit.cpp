/*
 * Sets up a shopkeeper, his placed object and one item type per trading case, then lets a test put
 * instances in the player's pack or the shop's container. Stock depends on the container, which
 * exists only once the shop has been opened.
 */
#include "support/ShopKit.h"

#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "world/ItemDatabase.h"

CShopKit::CShopKit(CGame* game) : object(nullptr), m_game(game), m_kit(game), m_pack(game) {
  map.SetGame(game);
  map.SetName("shop_map");
  object = new CPlacedObject;
  object->SetName("shop_keeper");
  object->m_id = kObjectId;
  map.m_placedObjects.Add(object);
  shopkeeper.SetName("shop_borin");
  shopkeeper.m_displayName = DuplicateText("Borin");
  shopkeeper.m_priceFactor = kPriceFactor;
  shopkeeper.m_valueH = kLimit;
  shopkeeper.m_stockMask = kBoughtClasses;
  shopkeeper.m_stockLevel = 0;
  sword = AddType("shop_sword", kItemWeapon, 1, 100, 0x1111);
  book = AddType("shop_book", kItemBook, 1, 100, 0x2222);
  spellbook = AddType("shop_spellbook", kItemMagic, 2, 100, 0x3333);
  quiver = AddType("shop_quiver", kItemWeapon, 11, 100, 0x4444);
  relic = AddType("shop_relic", kItemAccessory, 1, 100, 0x5555, 0x04);
  rock = AddType("shop_rock", kItemMiscellaneous, 0, 100, 0x6666);
}

CShopKit::~CShopKit() {
  // This body runs before m_pack and m_kit are destroyed, so the player no longer refers to their
  // items or types by then. The equipment slots are only emptied; nothing is deleted through them.
  for (CItemInstance*& slot : m_game->m_player.m_equipment) slot = nullptr;
  m_game->m_player.m_inventory.Clear();
}

CItemType* CShopKit::AddType(const char* name, uint8_t category, uint8_t subtype, uint32_t value, uint16_t colour,
                             uint8_t flags) {
  CItemType* type = m_kit.AddType(name, category, subtype, value, colour);
  // Skips the five characters of "shop_", so "shop_sword" is titled "sword"; a name must be at
  // least that long.
  type->m_displayName = DuplicateText(name + 5);
  type->m_flags = flags;
  if (type->IsWearing()) type->m_maxCondition = 100;
  return type;
}

CItemInstance* CShopKit::Carry(CItemType* type, uint16_t value) { return m_pack.Carry(type, value); }

CInventory* CShopKit::Container() const { return map.FindInventory(object->m_containerId); }

CItemInstance* CShopKit::Stock(CItemType* type, uint16_t value) {
  CInventory* container = Container();
  // Before the container exists nothing is created and the result is null.
  if (!container) return nullptr;
  auto* item = new CItemInstance;
  item->m_type = type;
  item->m_value = value;
  container->Add(item);
  return item;
}
