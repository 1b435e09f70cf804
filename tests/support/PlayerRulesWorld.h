#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Random.h"
#include "support/PlayerWorld.h"
#include "support/ScriptWorld.h"

class CEffect;
class CItemType;
class CMonsterType;
class CSpell;

// The player world with what the player's rules need besides: the real interpreter and
// script runner (player messages still go to the recording runner), the script view as
// the game view, a seeded random generator whose draws a twin foretells, and spells,
// potions and monster types with effects.
class CPlayerRulesWorld : public CPlayerWorld {
 public:
  static constexpr uint32_t kSeed = 11;

  // An effect of a spell or monster type.
  struct Rule {
    uint8_t type;
    uint8_t kind;
    int16_t value;
    int16_t perLevel = 0;
    int16_t duration = 0;
    int16_t durationPerLevel = 0;
    uint8_t parameter = 0;
    uint8_t flag = 0;
    const char* name = nullptr;
  };

  CPlayerRulesWorld();
  ~CPlayerRulesWorld();

  // Runs the script text: the interpreter's result code, -1 when it does not assemble.
  int32_t Run(const std::string& source);
  // A script variable's text after the run.
  std::string Variable(const char* name);
  void Reseed(uint32_t seed);
  // What random(bound) gives for each bound in turn from here, read off a twin of the
  // game's generator, which itself does not move.
  std::vector<int32_t> NextDraws(std::initializer_list<int32_t> bounds);

  CSpell* AddSpellWith(const char* name, std::initializer_list<Rule> rules, uint8_t targetKind = 1);
  // A monster type with a damage range and effects; monster() gives one of its monsters.
  CMonsterType* AddMonsterType(const char* name, uint16_t lo, uint16_t hi, std::initializer_list<Rule> rules);
  // A potion type with effects.
  CItemType* AddPotion(const char* name, std::initializer_list<Rule> rules);
  static CEffect* MakeRule(const Rule& rule);

  CScriptView scriptView;
};
