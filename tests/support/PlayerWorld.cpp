/*
 * Fills a test game with a fixed set of items, spells, quests, abilities and diseases, and
 * connects the player, the runner and the view to it. The constructor starts the catalogues, sets
 * the service pointers, and then builds its records through the same Add methods a test can call
 * for more. Effects written as plain rows go through MakeEffect, whether they end up on an
 * ability, a disease or an item type. The game holds raw pointers into this object, so they are
 * valid for its lifetime and the destructor clears them.
 */
#include "support/PlayerWorld.h"

#include "core/Text.h"
#include "game/Game.h"
#include "world/AbilityList.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/QuestList.h"
#include "world/SpellList.h"

namespace {

// Makes a heap effect of the constant kind for the caller to put into an effect list. The row {1,
// 3, 7, nullptr} gives type 1, base value 3 and parameter 7; with a null name SetTargetName is not
// called.
CEffect* MakeEffect(const CPlayerWorld::Effect& e) {
  CEffect* effect = new CEffect;
  effect->m_type = e.type;
  effect->m_baseValue = e.value;
  effect->m_parameter = e.parameter;
  effect->m_kind = kEffectKindConstant;
  if (e.name) effect->SetTargetName(e.name);
  return effect;
}

}  // namespace

CPlayerWorld::CPlayerWorld() {
  using namespace player_world;
  CGame* game = Game();
  game->StartCatalogues();
  game->m_player.Init(game);
  game->m_playerServices = &game->m_player;
  game->m_runnerServices = &runner;
  game->m_gameView = &view;

  struct ItemRow {
    const char* name;
    uint8_t category;
    uint8_t subtype;
    const char* title;
    uint32_t value;
    uint16_t weight;
  };
  const ItemRow items[] = {
      {kSword, kItemWeapon, 1, "Sword", 100, 500},
      {kDagger, kItemWeapon, 2, "Dagger", 30, 100},
      {kBow, kItemWeapon, 9, "Bow", 80, 300},
      {kQuiver, kItemWeapon, 11, "Quiver", 10, 50},
      {kShield, kItemHeavyArmour, 1, "Shield", 60, 800},
      {kArmor, kItemHeavyArmour, 3, "Plate", 300, 2000},
      {kHelm, kItemLightArmour, 4, "Cap", 20, 100},
      {kBoots, kItemHeavyArmour, 6, "Boots", 40, 400},
      {kRing, kItemAccessory, 2, "Ring", 200, 1},
      {kAmulet, kItemAccessory, 1, "Amulet", 150, 2},
      {kGold, kItemMoney, 0, "Gold", 50, 0},
      {kPotion, kItemPotion, 0, "Healing", 25, 20},
      {kFood, kItemComestible, 1, "Bread", 2, 30},
      {kWater, kItemComestible, 2, "Water", 1, 40},
      {kLockpick, kItemKey, 2, "Lockpick", 15, 5},
  };
  for (const ItemRow& row : items) AddItemType(row.name, row.category, row.subtype, row.title, row.value, row.weight);

  AddSpell(kHealSpell, 1, "Heal");
  AddSpell(kFireSpell, 2, "Fireball");
  AddSpell(kUndeadSpell, 5, "Raise Dead");
  AddSpell(kNoSchoolSpell, 0, "Nothing");
  AddSpell(kFarSchoolSpell, 9, "Far Away");
  AddQuest(kQuest, "The Lost Ring");
  AddQuest(kOtherQuest, "The Bridge");
  // Effect rows read type, value, parameter, target name. The value is signed, so the -2 of the
  // plague row below is kept as a negative base value.
  AddAbility(kAbility, "Toughness", {{5, 10, 0, nullptr}});
  AddAbility(kOtherAbility, "Keen Eye", {{1, 3, 7, nullptr}});
  AddDisease(kDisease, "Plague", {{2, -2, 1, nullptr}});
  AddDisease(kOtherDisease, "Rot", {{25, 2, 0, nullptr}});
}

// Runs before the members are destroyed. m_game is declared last and so is destroyed first, with
// these pointers already null and the runner and view still alive.
CPlayerWorld::~CPlayerWorld() {
  CGame* game = Game();
  game->m_runnerServices = nullptr;
  game->m_gameView = nullptr;
  game->m_playerServices = nullptr;
}

CItemType* CPlayerWorld::AddItemType(const char* name, uint8_t category, uint8_t subtype, const char* title,
                                     uint32_t value, uint16_t weight) {
  CItemType* type = new CItemType;
  type->SetGame(Game());
  type->SetName(name);
  type->m_category = category;
  type->m_subtype = subtype;
  type->m_displayName = DuplicateText(title);
  type->m_value = value;
  type->m_weight = weight;
  Game()->m_itemDatabase.m_itemTypes.Add(type);
  return type;
}

CSpell* CPlayerWorld::AddSpell(const char* name, uint8_t school, const char* title) {
  CSpell* spell = new CSpell;
  spell->SetName(name);
  spell->m_school = school;
  spell->m_displayName = DuplicateText(title);
  Game()->m_spellList.Add(spell);
  return spell;
}

CQuest* CPlayerWorld::AddQuest(const char* name, const char* title) {
  CQuest* quest = new CQuest;
  quest->SetName(name);
  quest->m_title = DuplicateText(title);
  Game()->m_questList.Add(quest);
  return quest;
}

namespace {

// An ability or a disease: a title and effects, added to its catalogue.
template <class T>
T* AddAffliction(CNamedList* catalogue, const char* name, const char* title,
                 std::initializer_list<CPlayerWorld::Effect> effects) {
  T* record = new T;
  record->SetName(name);
  record->m_displayName = DuplicateText(title);
  // Effects are attached before the record enters the catalogue, so the catalogue receives a
  // finished record.
  for (const CPlayerWorld::Effect& e : effects) record->m_effects.AddEffect(MakeEffect(e));
  catalogue->Add(record);
  return record;
}

}  // namespace

CAbility* CPlayerWorld::AddAbility(const char* name, const char* title, std::initializer_list<Effect> effects) {
  return AddAffliction<CAbility>(&Game()->m_abilityList, name, title, effects);
}

CDisease* CPlayerWorld::AddDisease(const char* name, const char* title, std::initializer_list<Effect> effects) {
  return AddAffliction<CDisease>(&Game()->m_diseaseList, name, title, effects);
}

void CPlayerWorld::AddItemEffect(CItemType* type, Effect effect) {
  // An item type holds its effects through a pointer, unlike abilities and diseases, which hold
  // the list directly. The first effect creates the list and later ones are appended to it.
  if (!type->m_effects) type->m_effects = new CEffectList;
  type->m_effects->AddEffect(MakeEffect(effect));
}

// The type name must already be in the item database, as the lookup result is stored unchecked.
// The value belongs to the instance: Carry(kGold, 75) gives an item of value 75 while the gold
// type keeps its 50.
CItemInstance* CPlayerWorld::Carry(const char* typeName, uint16_t value) {
  CItemInstance* item = new CItemInstance;
  item->m_type = Game()->m_itemDatabase.FindItemType(typeName);
  item->m_value = value;
  Player().m_inventory.Add(item);
  return item;
}

void CPlayerWorld::SetAttributes(uint16_t value) {
  // Slot 0 is left as it was; slots 1 to kAttributeSlots - 1 are written straight into the
  // player's array.
  for (int32_t i = 1; i < CPlayer::kAttributeSlots; ++i) Player().m_attributes[i] = value;
}
