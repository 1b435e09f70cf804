#pragma once

#include <cstdint>

class CDisease;
class CGame;
class CGameViewServices;

// What the monster type's behaviour files share.
namespace monster_rules {

// The effect types monsters and their spells act on.
enum : int32_t {
  kFortifySkill = 1,
  kFortifyAttribute = 2,
  kRestoreHp = 3,
  kRestoreFullHp = 4,
  kRestoreUnholy = 6,
  kRestoreFullUnholy = 7,
  kFortifyAc = 11,
  kCurePoison = 12,
  kCureParalysis = 13,
  kCureDisease = 14,
  kResistPoison = 15,
  kResistParalysis = 16,
  kResistDisease = 17,
  kDispel = 19,
  kRemoveCurse = 21,
  kResistMagic = 22,
  kDamageType = 24,
  kPoison = 26,
  kCurse = 27,
  kParalyse = 28,
  kDrainHp = 29,
  kDrainMana = 30,
  kInfectDisease = 32,
  kResistDiseases = 33,
  kFortifyMagic = 36,
  kFortifyMelee = 38,
  kMagicImmunity = 39,
  kCrush = 40,
  kCalm = 41,
  kMonsterSpellAction = 43,
};

// The kinds of a monster type's own effect entries.
constexpr uint8_t kTypeEntrySpell = 2;
constexpr uint8_t kTypeEntryResistance = 3;

// The view's spell action that a spell's effect 43 queues on a monster.
constexpr int32_t kSpellActionOnMonster = 20;

CGameViewServices& View(const CGame* game);
// 0 to n - 1 from the game's generator; 0 without one.
int32_t Roll(const CGame* game, int32_t n);
const CDisease* FindDiseaseNamed(const CGame* game, const char* name);
int32_t ClampPercent(int64_t v);

}  // namespace monster_rules
