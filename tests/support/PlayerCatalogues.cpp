/*
 * Fills catalogue records field by field and adds them to the lists of a game, returning the
 * record for further changes, or null when the list's Add gives a negative index. CPlayerWorld
 * supplies such a game: its constructor starts the catalogues and points the game at the recording
 * runner and view, whose messages Shown and Queued read back as plain texts.
 */
#include "support/PlayerCatalogues.h"

#include "core/Text.h"
#include "game/Game.h"
#include "game/Player.h"
#include "world/AbilityList.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/QuestList.h"
#include "world/SpellList.h"

CItemType* AddItemType(CGame* game, const TestItemType& spec) {
  CItemType* type = new CItemType;
  type->SetGame(game);
  type->SetName(spec.name);
  type->m_displayName = DuplicateText(spec.title);
  type->m_category = spec.category;
  type->m_subtype = spec.subtype;
  type->m_value = spec.value;
  type->m_weight = spec.weight;
  type->m_maxCondition = spec.maxCondition;
  type->m_flags = spec.flags;
  type->m_alignment = spec.alignment;
  type->m_enchantCapacity = spec.enchantCapacity;
  return game->m_itemDatabase.m_itemTypes.Add(type) >= 0 ? type : nullptr;
}

CSpell* AddSpell(CGame* game, const char* name, const char* title, uint8_t school) {
  CSpell* spell = new CSpell;
  spell->SetName(name);
  spell->m_displayName = DuplicateText(title);
  spell->m_school = school;
  return game->m_spellList.Add(spell) >= 0 ? spell : nullptr;
}

CQuest* AddQuest(CGame* game, const char* name, const char* title) {
  CQuest* quest = new CQuest;
  quest->SetName(name);
  quest->m_title = DuplicateText(title);
  return game->m_questList.Add(quest) >= 0 ? quest : nullptr;
}

CAbility* AddAbility(CGame* game, const char* name, const char* title) {
  CAbility* ability = new CAbility;
  ability->SetName(name);
  ability->m_displayName = DuplicateText(title);
  return game->m_abilityList.Add(ability) >= 0 ? ability : nullptr;
}

CDisease* AddDisease(CGame* game, const char* name, const char* title) {
  CDisease* disease = new CDisease;
  disease->SetName(name);
  disease->m_displayName = DuplicateText(title);
  return game->m_diseaseList.Add(disease) >= 0 ? disease : nullptr;
}

// The record joins no list here. A null target, the default, is handed to SetTargetName as it
// stands.
CEffect* NewEffect(uint8_t type, uint8_t kind, int16_t value, uint8_t parameter, const char* target) {
  CEffect* effect = new CEffect;
  effect->m_type = type;
  effect->m_kind = kind;
  effect->m_baseValue = value;
  effect->m_parameter = parameter;
  effect->SetTargetName(target);
  return effect;
}

// The runner and view are declared before the game, so both already exist when their addresses are
// stored. The player serves twice: as the game's player and as its player services.
CPlayerWorld::CPlayerWorld() {
  CGame* game = m_game.Get();
  game->StartCatalogues();
  game->m_scriptRunner = &m_runner;
  game->m_gameView = &m_view;
  game->m_player.Init(game);
  game->m_playerServices = &game->m_player;
}

// This body runs before the members are destroyed, so the game goes down with no inspector open,
// and a pointer set by one test does not reach the next.
CPlayerWorld::~CPlayerWorld() { g_openInspector = nullptr; }

CPlayer& CPlayerWorld::Player() { return m_game->m_player; }

// The highlight is left out; compare m_runner.shown itself to check it. A null text was recorded
// as an empty string.
std::vector<std::string> CPlayerWorld::Shown() const {
  std::vector<std::string> texts;
  for (const CMessageRunner::Shown& shown : m_runner.shown) texts.push_back(shown.text);
  return texts;
}

std::vector<std::string> CPlayerWorld::Queued() const {
  std::vector<std::string> texts;
  for (const CFakeGameView::Message& message : m_view.messages) texts.push_back(message.text);
  return texts;
}
