#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/Random.h"
#include "support/ScriptWorld.h"

class CDisease;
class CItemInstance;
class CItemType;
class CMonsterGraphics;
class CSpell;

// The script world (ScriptWorld.h) with what monster behaviour reads: the player
// readied as the game's player, monster graphics sets whose frames have the picture
// numbers 101 to 107 ("visg_orcset", 7 frames, size 2) and 201 to 210 ("visg_cityset",
// city people), the orc drawn with the orc set, a city person "visg_citizen", an undead
// "visg_skeleton", a sage with a dialogue "visg_sage", the disease "visg_plague", and
// spells and weapons a test builds from effect rows. Its twin generator replays the
// game's: seeded alike, each roll of the rules is known.
class CMonsterWorld : public CScriptWorld {
 public:
  struct Effect {
    uint8_t type;
    int16_t base;
    int16_t perPower = 0;
    int16_t duration = 0;
    int16_t durationPerPower = 0;
    uint8_t parameter = 0;
    const char* name = nullptr;
    uint8_t kind = 2;
    uint8_t marked = 0;
  };

  CMonsterWorld();
  ~CMonsterWorld();

  // Records added to the catalogues, which own them.
  CSpell* AddSpell(const char* name, uint8_t targetKind, std::initializer_list<Effect> effects);
  CItemType* AddWeapon(const char* name, std::initializer_list<Effect> effects);
  CMonsterType* AddType(const char* name, uint8_t baseKind, const char* graphicsName);
  // A spell-naming (kind 2) or resistance (kind 3) entry of the type.
  void AddTypeEffect(CMonsterType* type, Effect effect);
  // A monster of the type on the large map, with its placed object of that id (0 for
  // none, as scripts make them).
  CMonster* AddMonster(CMonsterType* type, int32_t x, int32_t y, uint8_t objectId);
  // Both generators seeded with the same value.
  void Reseed(uint32_t seed);

  CRandom twin;
  CMonsterGraphics* orcSet = nullptr;
  CMonsterGraphics* citySet = nullptr;
  CMonsterType* citizen = nullptr;
  CMonsterType* skeleton = nullptr;
  CMonsterType* sage = nullptr;
  CDisease* plague = nullptr;
};
