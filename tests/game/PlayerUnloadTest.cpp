#include <gtest/gtest.h>

#include "support/PlayerWorld.h"

namespace {

using namespace player_world;

// Unloading the worlds deletes the records the player's possessions point at; the
// player lets go of them first instead of keeping dangling pointers.
TEST(PlayerUnloadTest, UnloadingWorldsEmptiesThePlayer) {
  CPlayerWorld world;
  CPlayer& player = world.Player();
  player.m_race = 2;
  player.LearnSpell(kHealSpell, 0);
  CItemInstance* sword = world.Carry(kSword, 7);
  ASSERT_NE(sword, nullptr);
  ASSERT_TRUE(player.KnowsSpell(kHealSpell));
  ASSERT_EQ(player.m_inventory.GetCount(), 1);

  world.Game()->UnloadWorlds();
  EXPECT_EQ(player.m_inventory.GetCount(), 0);
  int32_t spells = 0;
  for (const auto& school : player.m_spells) spells += school.GetCount();
  EXPECT_EQ(spells, 0);
  EXPECT_FALSE(player.KnowsSpell(kHealSpell));
  EXPECT_EQ(player.GetEffectSum(CPlayer::kListDamage, 0, nullptr, nullptr), 0);
}

}  // namespace
