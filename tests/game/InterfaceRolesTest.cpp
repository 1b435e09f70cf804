/*
 * Walks through the interface roles by number and checks which picture serves each piece. On a
 * host with pictures, a piece must come from the game's own array, serve one role only, and be the
 * same through the set and the single lookup. On a bare game the sets must still be readable, with
 * null pieces.
 */
#include "game/InterfaceRoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/Game.h"
#include "support/ScreenHost.h"

namespace {

TEST(InterfaceRoles, NoPictureServesTwoRolesAndFrameSetsHaveNoCentre) {
  CScreenHost host;
  const std::set<CInterfaceRole> frameSets = {CInterfaceRole::DialogFrame, CInterfaceRole::SecondFrame,
                                              CInterfaceRole::ListFrame};
  // Kept across all roles, so a picture shared by two of them makes the insert fail.
  std::set<CPicture*> seen;
  for (int32_t r = 0; r < kInterfaceRoleCount; ++r) {
    const CInterfaceRole role = static_cast<CInterfaceRole>(r);
    const int32_t size = InterfaceRoleSize(role);
    ASSERT_GE(size, 1) << r;
    // A role longer than a set is a run: its set holds the first pieces.
    CPicture* const* set = host->GetInterfaceSet(role);
    // Going to the larger of the two sizes covers both the null tail of a short role and the
    // pieces of a run beyond its set.
    for (int32_t piece = 0; piece < std::max(size, kInterfaceSetSize); ++piece) {
      CPicture* picture = host->GetInterfacePicture(role, piece);
      if (piece < kInterfaceSetSize) {
        EXPECT_EQ(set[piece], picture) << r << " " << piece;
      }
      const bool empty = piece >= size || (frameSets.count(role) && piece == 4);
      if (empty) {
        EXPECT_EQ(picture, nullptr) << r << " " << piece;
        continue;
      }
      ASSERT_NE(picture, nullptr) << r << " " << piece;
      EXPECT_NE(std::find(std::begin(host->m_interfacePictures), std::end(host->m_interfacePictures), picture),
                std::end(host->m_interfacePictures));
      EXPECT_TRUE(seen.insert(picture).second) << r << " " << piece;
    }
  }
  EXPECT_EQ(host->GetInterfacePicture(CInterfaceRole::OkSet, kInterfaceSetSize), nullptr);
  EXPECT_EQ(host->GetInterfacePicture(CInterfaceRole::OkSet, -1), nullptr);
  EXPECT_EQ(host->GetInterfacePicture(CInterfaceRole::AutomapTable, kAutomapTableSize), nullptr);
  // Even a role past the last one must return a set that can be indexed, not a null pointer.
  EXPECT_EQ(host->GetInterfaceSet(static_cast<CInterfaceRole>(kInterfaceRoleCount))[0], nullptr);
}

TEST(InterfaceRoles, EveryRoleIsEmptyBeforeThePicturesExist) {
  CGame game;
  for (int32_t r = 0; r < kInterfaceRoleCount; ++r) {
    // Init has not run here, yet the returned set is indexed right away.
    CPicture* const* set = game.GetInterfaceSet(static_cast<CInterfaceRole>(r));
    for (int32_t piece = 0; piece < kInterfaceSetSize; ++piece) EXPECT_EQ(set[piece], nullptr);
  }
}

}  // namespace
