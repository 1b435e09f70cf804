#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/Player.h"
#include "support/FakeGameView.h"
#include "support/RecordingServices.h"
#include "support/TestGame.h"

class CAbility;
class CDisease;
class CItemType;
class CQuest;
class CSpell;

// A small world of rules for the player: the built-in attribute, skill and race tables,
// item types of the classes and kinds the rules name, spells of several schools,
// quests, abilities and diseases. The player is readied on the game as its services;
// its player messages go to the recording runner and its view messages and hits to the
// fake view.
class CPlayerWorld {
 public:
  struct Effect {
    uint8_t type;
    int16_t value;
    uint8_t parameter;
    const char* name;
  };

  CPlayerWorld();
  ~CPlayerWorld();
  CPlayerWorld(const CPlayerWorld&) = delete;
  CPlayerWorld& operator=(const CPlayerWorld&) = delete;

  CGame* Game() { return m_game.Get(); }
  CPlayer& Player() { return m_game->m_player; }
  CTestGame& TestGame() { return m_game; }

  // Records added to the catalogues, which own them. The title is the display name.
  CItemType* AddItemType(const char* name, uint8_t category, uint8_t subtype, const char* title, uint32_t value = 0,
                         uint16_t weight = 0);
  CSpell* AddSpell(const char* name, uint8_t school, const char* title);
  CQuest* AddQuest(const char* name, const char* title);
  CAbility* AddAbility(const char* name, const char* title, std::initializer_list<Effect> effects);
  CDisease* AddDisease(const char* name, const char* title, std::initializer_list<Effect> effects);
  // Constant effects of an item type (the worn item's effects).
  void AddItemEffect(CItemType* type, Effect effect);
  // A new instance of the type in the player's pack.
  CItemInstance* Carry(const char* typeName, uint16_t value);
  // Every attribute of the player at the value.
  void SetAttributes(uint16_t value);

  CRecordingRunner runner;
  CFakeGameView view;

 private:
  CTestGame m_game;
};

// The world's records, by name.
namespace player_world {
inline constexpr const char* kSword = "test_sword";          // weapon, kind 1
inline constexpr const char* kDagger = "test_dagger";        // weapon, kind 2
inline constexpr const char* kBow = "test_bow";              // weapon, kind 9
inline constexpr const char* kQuiver = "test_quiver";        // weapon, kind 11
inline constexpr const char* kShield = "test_shield";        // heavy armour, kind 1
inline constexpr const char* kArmor = "test_armor";          // heavy armour, kind 3
inline constexpr const char* kHelm = "test_helm";            // light armour, kind 4
inline constexpr const char* kBoots = "test_boots";          // heavy armour, kind 6
inline constexpr const char* kRing = "test_ring";            // accessory, kind 2
inline constexpr const char* kAmulet = "test_amulet";        // accessory, kind 1
inline constexpr const char* kGold = "test_gold";            // money, value 50
inline constexpr const char* kPotion = "test_potion";        // potion
inline constexpr const char* kFood = "test_food";            // comestible, kind 1
inline constexpr const char* kWater = "test_water";          // comestible, kind 2
inline constexpr const char* kLockpick = "test_lockpick";    // key, kind 2
inline constexpr const char* kHealSpell = "test_heal";       // school 1, "Heal"
inline constexpr const char* kFireSpell = "test_fire";       // school 2, "Fireball"
inline constexpr const char* kUndeadSpell = "test_raise";    // school 5, "Raise Dead"
inline constexpr const char* kNoSchoolSpell = "test_none";   // school 0
inline constexpr const char* kFarSchoolSpell = "test_far";   // school 9
inline constexpr const char* kQuest = "test_ring_quest";     // "The Lost Ring"
inline constexpr const char* kOtherQuest = "test_bridge";    // "The Bridge"
inline constexpr const char* kAbility = "test_tough";        // "Toughness": Fortify hp 10
inline constexpr const char* kOtherAbility = "test_keen";    // "Keen Eye": Fortify skill 7 by 3
inline constexpr const char* kDisease = "test_plague";       // "Plague": Fortify attribute 1 by -2
inline constexpr const char* kOtherDisease = "test_rot";     // "Rot": Damage 2 (type 25)
}  // namespace player_world
