#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
CItemType* AddTestItemType(CPlayerWorld& world, const TestItemType& shape);

// A new effect record of any kind (owned by the caller until added to a list).
CEffect* NewEffect(uint8_t type, uint8_t kind, int16_t value, uint8_t parameter = 0, const char* target = nullptr);

// The texts of the player messages shown, and of the messages queued in the view.
std::vector<std::string> ShownTexts(const CRecordingRunner& runner);
std::vector<std::string> QueuedTexts(const CFakeGameView& view);

// The updates an open inspector receives while the change runs, by name, in call order.
std::vector<std::string> UpdatesDuring(const std::function<void()>& change);
