// The kit's saved-state images, which seed the saved-state fuzz target, are saved games
// whose map states reach the map world's maps.
#include <gtest/gtest.h>

#include <vector>

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "support/FaceWorld.h"
#include "support/MapWorld.h"
#include "support/PdbImage.h"
#include "support/TestGame.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

// Checks the image twice: byte for byte against a database built by hand, then by loading it into
// a world whose map differs from the stored state, so that the changes show.
TEST(SavedStateImage, IsASavedGameThatReachesTheMapState) {
  const std::vector<uint8_t> state = HexBytes("02 00 00 00  01 00 00 00  07 02  00 00  00  00 00  00 00  00 00");
  const std::vector<uint8_t> image = SavedStateImage({{kLargeMapName, state}, {"gone", HexBytes("ff")}});
  // In the list record each name is followed by a record id on an even offset: "visg_m0101" takes
  // bytes 18 to 28, so byte 29 is padding and 5001 follows at 30.
  const std::vector<uint8_t> want =
      PdbImage("Saved", "Dnsv", "Dnsv", 0, 0,
               {{5000, HexBytes("56 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  02 00"
                                "76 69 73 67 5f 6d 30 31 30 31 00  00 89 13"  // visg_m0101, 5001
                                "67 6f 6e 65 00  00 8a 13")},                 // gone, 5002
                {5001, state},
                {5002, HexBytes("ff")}});
  EXPECT_EQ(ToHex(image.data(), image.size()), ToHex(want.data(), want.size()));

  CTestGame game;
  StartFaceWorldCatalogues(game.Get());
  StartMapWorldCatalogues(game.Get());
  CWorld* world = NewMapWorld(game);
  ASSERT_NE(world, nullptr);
  CMap* large = world->FindMap(kLargeMapName);
  // The map must start with a monster, or its absence after the load would prove nothing.
  ASSERT_EQ(large->m_monsters.GetCount(), 1);
  ASSERT_TRUE(game.Folder().Write("Saved.pdb", image));
  CPdbDatabase saved;
  saved.Attach(game.Get());
  ASSERT_EQ(saved.Open("Saved", "Dnsv"), 1);
  CByteStream stream(game.Get());
  // The one-byte record of "gone" does not make the load fail.
  EXPECT_TRUE(world->LoadState(&saved, &stream, 121, kSavedStateFirstId, nullptr));
  EXPECT_EQ(large->m_stateFlag, 1u);
  EXPECT_EQ(large->m_nextMonsterId, 7);
  EXPECT_EQ(large->m_monsters.GetCount(), 0);
  EXPECT_EQ(large->m_inventories.GetCount(), 0);
}

}  // namespace
