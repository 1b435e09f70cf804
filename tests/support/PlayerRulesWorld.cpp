/*
 * Extends the player world with a working script interpreter and runner, so that tests can
 * assemble a script, run it and read its variables. The constructor wires these into the game and
 * seeds the generator, which makes draws repeatable. The remaining methods turn lists of Rule into
 * effects on spells, monster types and potions.
 */
#include "support/PlayerRulesWorld.h"

#include "core/Text.h"
#include "game/Game.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptRunner.h"
#include "tools/ScriptAssembler.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/MonsterCatalogue.h"
#include "world/SpellList.h"

CPlayerRulesWorld::CPlayerRulesWorld() {
  CGame* game = Game();
  game->m_gameView = &scriptView;
  game->m_scriptInterpreter = new CScriptInterpreter;
  game->m_scriptInterpreter->Init(game);
  game->m_scriptRunner = new CScriptRunner;
  game->m_scriptRunner->Init(game);
  // Must stay ahead of the assignment to m_runnerServices below, which replaces what Init stored
  // there.
  game->m_scriptStore.Init(game);
  // Init made the runner the services; the player's messages go on to the recording one.
  game->m_runnerServices = &runner;
  game->m_scriptRunner->ResetEventContext(kOutputGameView);
  Reseed(kSeed);
}

// scriptView is destroyed before the base part of this object, so the game has to let go of it
// first.
CPlayerRulesWorld::~CPlayerRulesWorld() { Game()->m_gameView = nullptr; }

int32_t CPlayerRulesWorld::Run(const std::string& source) {
  std::vector<uint8_t> code = AssembleScript(source);
  // LoadScript takes a 16-bit length, so 65535 bytes is the longest script; a longer one also
  // gives -1.
  if (code.empty() || code.size() > 0xFFFF) return -1;
  CScriptInterpreter* interpreter = Game()->m_scriptInterpreter;
  interpreter->LoadScript(code.data(), static_cast<uint16_t>(code.size()));
  return interpreter->Run();
}

std::string CPlayerRulesWorld::Variable(const char* name) {
  CScriptVariable* variable = Game()->m_scriptInterpreter->FindVariable(name);
  // An unknown variable reads as an empty string, just like one whose text is empty.
  return variable ? variable->value.GetText() : "";
}

void CPlayerRulesWorld::Reseed(uint32_t seed) {
  Game()->m_random->SeedWith(seed);
}

std::vector<int32_t> CPlayerRulesWorld::NextDraws(std::initializer_list<int32_t> bounds) {
  // The copy starts in the same state as the game's generator. The forecast holds only if the game
  // then draws with the same bounds in the same order, and it must be taken before the code under
  // test draws.
  CRandom twin = *Game()->m_random;
  std::vector<int32_t> draws;
  for (int32_t bound : bounds) draws.push_back(twin.Next(bound));
  return draws;
}

CEffect* CPlayerRulesWorld::MakeRule(const Rule& rule) {
  CEffect* effect = new CEffect;
  effect->m_type = rule.type;
  effect->m_kind = rule.kind;
  effect->m_baseValue = rule.value;
  effect->m_valuePerLevel = rule.perLevel;
  effect->m_duration = rule.duration;
  effect->m_durationPerLevel = rule.durationPerLevel;
  effect->m_parameter = rule.parameter;
  effect->m_area = rule.flag;
  // Without a name, SetTargetName is not called and the effect keeps the target it was constructed
  // with.
  if (rule.name) effect->SetTargetName(rule.name);
  return effect;
}

CSpell* CPlayerRulesWorld::AddSpellWith(const char* name, std::initializer_list<Rule> rules, uint8_t targetKind) {
  CSpell* spell = AddSpell(name, 2, name);
  spell->m_targetKind = targetKind;
  for (const Rule& rule : rules) spell->m_effects.AddEffect(MakeRule(rule));
  return spell;
}

CMonsterType* CPlayerRulesWorld::AddMonsterType(const char* name, uint16_t lo, uint16_t hi,
                                                std::initializer_list<Rule> rules) {
  CMonsterType* type = new CMonsterType;
  type->SetName(name);
  type->m_game = Game();
  type->m_statistics[0] = lo;
  type->m_statistics[1] = hi;
  // Slots 0 and 1 hold the damage range; this one is the same for all types made here.
  type->m_statistics[3] = 100;
  for (const Rule& rule : rules) type->m_effects.AddEffect(MakeRule(rule));
  if (Game()->m_monsterCatalogue.AddType(type)) return type;
  // A type the catalogue turns down is still owned here, along with the effects just added.
  delete type;
  return nullptr;
}

CItemType* CPlayerRulesWorld::AddPotion(const char* name, std::initializer_list<Rule> rules) {
  // The name doubles as the title; value and weight are both 10.
  CItemType* type = AddItemType(name, kItemPotion, 0, name, 10, 10);
  // Here m_effects is a pointer, unlike in spells and monster types, so the list must be created
  // before effects are added.
  type->m_effects = new CEffectList;
  for (const Rule& rule : rules) type->m_effects->AddEffect(MakeRule(rule));
  return type;
}
