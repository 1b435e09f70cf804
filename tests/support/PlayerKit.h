#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Inspector.h"
#include "support/PlayerWorld.h"

class CEffect;
class CItemType;

// What the tests of the player's possessions and knowledge add to the player world.

// An item type of the world with the fields the wear, alignment and enchanting rules read.
struct TestItemType {
  const char* name;
  uint8_t category;
  uint8_t subtype = 0;
  const char* title = "Thing";
  uint32_t value = 0;
  uint16_t weight = 0;
  uint16_t maxCondition = 0;
  uint8_t flags = 0;
  uint8_t alignment = 0;
  uint16_t enchantCapacity = 0;
};
CItemType* AddTestItemType(CPlayerWorld& world, const TestItemType& spec);

// A new effect record of any kind (owned by the caller until added to a list).
CEffect* NewEffect(uint8_t type, uint8_t kind, int16_t value, uint8_t parameter = 0, const char* target = nullptr);

// The texts of the player messages shown, and of the messages queued in the view.
std::vector<std::string> ShownTexts(const CRecordingRunner& runner);
std::vector<std::string> QueuedTexts(const CFakeGameView& view);

// A player world whose player lets go of the catalogue records before the game's
// teardown deletes them.
class CClearedPlayerWorld : public CPlayerWorld {
 public:
  ~CClearedPlayerWorld();
};

// Each update an open inspector receives, by name, in call order.
class CRecordingInspector : public CInspector {
 public:
  void UpdateName() override { updates.push_back("UpdateName"); }
  void UpdateFame() override { updates.push_back("UpdateFame"); }
  void UpdateCrime() override { updates.push_back("UpdateCrime"); }
  void UpdateHp() override { updates.push_back("UpdateHp"); }
  void UpdateMana() override { updates.push_back("UpdateMana"); }
  void UpdateGold() override { updates.push_back("UpdateGold"); }
  void UpdateSkills() override { updates.push_back("UpdateSkills"); }
  void UpdateAttributes() override { updates.push_back("UpdateAttributes"); }
  void UpdateXp() override { updates.push_back("UpdateXp"); }
  void RefreshList() override { updates.push_back("RefreshList"); }

  std::vector<std::string> updates;
};
