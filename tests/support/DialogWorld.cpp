/*
 * Fills a game with item types, spells, effects and carried items by allocating each record,
 * setting its fields and adding it to a list of the game. Each adder returns the raw pointer, so a
 * caller can adjust further fields or pass it on to Know, Carry or the effect methods.
 */
#include "support/DialogWorld.h"

#include "core/Text.h"
#include "game/Game.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

CEffect* AppendEffect(CEffectList* list, uint8_t effectType, int16_t value) {
  CEffect* effect = new CEffect;
  effect->m_type = effectType;
  effect->m_kind = 2;
  effect->m_baseValue = value;
  list->Add(effect);
  return effect;
}

}  // namespace

CItemType* CDialogWorld::AddType(const char* name, uint8_t category, uint8_t subtype, const char* title,
                                 uint8_t rarity, uint8_t flags) {
  CItemType* type = new CItemType;
  type->SetGame(m_game);
  type->SetName(name);
  type->m_category = category;
  type->m_subtype = subtype;
  type->m_displayName = DuplicateText(title);
  type->m_randomClass = rarity;
  type->m_flags = flags;
  type->m_maxCondition = 1000;
  m_game->m_itemDatabase.m_itemTypes.Add(type);
  return type;
}

CSpell* CDialogWorld::AddSpell(const char* name, uint8_t school, const char* title) {
  CSpell* spell = new CSpell;
  spell->SetName(name);
  spell->m_school = school;
  spell->m_displayName = DuplicateText(title);
  m_game->m_spellList.Add(spell);
  return spell;
}

// The school is the index into the player's spell lists and is not range checked here. The same
// pointer stays in the game's spell list, so both lists share one spell.
void CDialogWorld::Know(CSpell* spell) { m_game->m_player.m_spells[spell->m_school].Add(spell); }

CEffect* CDialogWorld::AddTypeEffect(CItemType* type, uint8_t effectType, int16_t value) {
  if (!type->m_effects) type->m_effects = new CEffectList;
  return AppendEffect(type->m_effects, effectType, value);
}

CEffect* CDialogWorld::AddOwnEffect(CItemInstance* item, uint8_t effectType, int16_t value) {
  // The list is created on the first effect; later calls append to it.
  if (!item->m_effects) item->m_effects = new CEffectList;
  return AppendEffect(item->m_effects, effectType, value);
}

CItemInstance* CDialogWorld::Carry(CItemType* type, uint16_t value) {
  CItemInstance* item = new CItemInstance;
  item->m_type = type;
  item->m_value = value;
  m_game->m_player.m_inventory.Add(item);
  return item;
}
