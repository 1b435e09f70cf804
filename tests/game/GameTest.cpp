/*
 * Follows a game through its life: Init without a data database, worlds created and unloaded, and
 * sounds released by Shutdown. The start test seeds the in-memory registry first and reads it back
 * after the game is gone, and it clears the store at both ends so that no values pass between
 * tests.
 */
#include "game/Game.h"

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "core/Settings.h"
#include "platform/Registry.h"
#include "world/SoundCatalogue.h"
#include "world/World.h"

namespace {

TEST(Game, StartsWithoutDataDatabaseAndRewritesTheSettings) {
  RegistryClearMemoryStore();
  WriteRegistryDword(kSettingsKey, "StartMode", 0, RegistryRoot::LocalMachine);
  {
    CGame game;
    game.Init(2);
    EXPECT_EQ(game.m_deviceProfile, 4);
    ASSERT_NE(game.m_dataDatabase, nullptr);
    EXPECT_FALSE(game.m_dataDatabase->IsOpen());
    EXPECT_NE(game.m_random, nullptr);
    EXPECT_NE(game.m_fileAccess, nullptr);
    ASSERT_NE(game.m_clock, nullptr);
    EXPECT_EQ(game.m_clock->GetGame(), &game);
    EXPECT_EQ(game.m_settings.m_startMode, 1);
    EXPECT_EQ(game.m_pictureStore.GetPictureCapacity(), 1500);
  }
  // Profile 4 starts in mode 1 whatever the registry held.
  EXPECT_EQ(ReadRegistryDword(kSettingsKey, "StartMode", 7, RegistryRoot::LocalMachine), 1u);
  EXPECT_EQ(ReadRegistryDword(kSettingsKey, "Key12", 0, RegistryRoot::LocalMachine), 1u);
  RegistryClearMemoryStore();
}

TEST(Game, UnloadingWorldsLeavesNoCurrentWorld) {
  CGame game;
  CWorld* world = game.CreateWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->GetGame(), &game);
  game.SetCurrentWorld(world);
  game.UnloadWorlds();
  // A pointer left here would refer to a deleted world.
  EXPECT_EQ(game.m_currentWorld, nullptr);
  EXPECT_EQ(game.m_worldManager.GetCount(), 0);
}

TEST(Game, ShutdownDeletesTheSoundSlots) {
  CGame game;
  // Taken by reference, so the new sound lands in the game's own slot.
  for (CSound*& sound : game.m_soundSlots) {
    sound = new CSound;
    sound->SetData(AllocateBytes(4), 4);
  }
  game.Shutdown();
  // Deleted, not left behind: the leak check sees the records otherwise.
  EXPECT_EQ(game.m_soundSlots[0], nullptr);
  EXPECT_EQ(game.m_soundSlots[1], nullptr);
}

}  // namespace
