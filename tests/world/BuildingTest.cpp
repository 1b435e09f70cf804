/*
 * Tests the building list's records: a building has a name, a music name and frames, each with a
 * picture name, a position and a delay. Records are written for world "visg" and compared byte by
 * byte, then read back next to a building of another world. Further tests read the older layout
 * without music and check that damaged records leave the list as it was.
 */
#include <gtest/gtest.h>

#include "core/Text.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/BuildingList.h"
#include "world/World.h"

namespace {

class BuildingTest : public testing::Test {
 protected:
  BuildingTest() { m_world.SetShortName("visg"); }

  CBuilding* AddBuilding(const char* name, const char* music) {
    CBuilding* building = new CBuilding;
    building->SetName(name);
    building->m_musicName = DuplicateText(music);
    m_game->m_buildingList.Add(building);
    return building;
  }

  // Frames are kept in the order they are added, which is also their order in the record.
  static void AddFrame(CBuilding* building, const char* picture, uint16_t x, uint16_t y, uint16_t delay) {
    CBuildingFrame* frame = new CBuildingFrame;
    frame->m_pictureName = DuplicateText(picture);
    frame->m_x = x;
    frame->m_y = y;
    frame->m_delay = delay;
    building->m_frames.Add(frame);
  }

  CTestGame m_game;
  CWorld m_world;
};

TEST_F(BuildingTest, RecordsAreExactAndHoldOnlyTheWorldsBuildings) {
  CBuildingList& buildings = m_game->m_buildingList;
  EXPECT_EQ(WrittenRecordHex(m_game, buildings, &m_world), "3b 00 00 00");

  // Belongs to another world and comes first in the list, so the record has to skip it and still
  // count one building.
  AddFrame(AddBuilding("base_h", "Other"), "x", 0, 0, 50);
  CBuilding* building = AddBuilding("visg_h", "M");
  AddFrame(building, "ab", 1, 2, 50);
  AddFrame(building, "Q", 3, 4, 7);
  const char* record =
      "3b 00  01 00  3a 76 69 73 67 5f 68 00  4d 00"  // tag 59, one building "visg_h", "M"
      "02 00  61 62 00  00  01 00 02 00 32 00"        // two frames: "ab" (padded), 1, 2, 50
      "51 00  03 00 04 00 07 00";                     // "Q", 3, 4, 7
  // A pad byte follows only where a text ends at an odd position: "ab" with its zero takes three
  // bytes and gets one, "Q" with its zero takes two and gets none.
  EXPECT_EQ(WrittenRecordHex(m_game, buildings, &m_world), HexOf(record));

  buildings.Clear();
  AddBuilding("base_h", "Other");
  ASSERT_TRUE(ReadCatalogueRecord(m_game, buildings, record, 121));
  ASSERT_EQ(buildings.GetCount(), 2);
  CBuilding* read = static_cast<CBuilding*>(buildings.FindByName("visg_h"));
  ASSERT_EQ(read, buildings.GetBuilding(1));
  EXPECT_STREQ(read->m_musicName, "M");
  ASSERT_EQ(read->GetFrameCount(), 2);
  EXPECT_STREQ(read->GetFrame(0)->m_pictureName, "ab");
  EXPECT_EQ(read->GetFrame(0)->m_y, 2);
  EXPECT_EQ(read->GetFrame(1)->m_x, 3);
  EXPECT_EQ(read->GetFrame(1)->m_delay, 7);
  // An index just past the last frame gives null.
  EXPECT_EQ(read->GetFrame(2), nullptr);
  // Nothing is checked after these two calls; they just have to run, loading before unloading.
  read->LoadPictures(m_game.Get());
  read->UnloadPictures(m_game.Get());
}

TEST_F(BuildingTest, Version111HasNoMusicName) {
  CBuildingList& buildings = m_game->m_buildingList;
  // The frame count 01 00 follows the name directly. Read in the later layout it would pass for a
  // one-character music name, and 51 00 would become a count of 81 frames.
  ASSERT_TRUE(ReadCatalogueRecord(m_game, buildings, "3b 00 01 00  3a 76 69 73 67 5f 68 00  01 00  51 00 03 00 04 00 07 00", 111));
  CBuilding* building = buildings.GetBuilding(0);
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(building->m_musicName, nullptr);
  ASSERT_EQ(building->GetFrameCount(), 1);
  EXPECT_STREQ(building->GetFrame(0)->m_pictureName, "Q");
  EXPECT_EQ(building->GetFrame(0)->m_delay, 7);
}

TEST_F(BuildingTest, DamagedRecordsFailAndLeaveTheList) {
  CBuildingList& buildings = m_game->m_buildingList;
  AddFrame(AddBuilding("base_h", "Other"), "x", 0, 0, 50);
  const char* damaged[] = {
      "3b 00  ff ff  3a 68 00",                          // building count beyond the record
      "3b 00  01 00  3a 68 00 4d 00  00  ff ff  51 00",  // frame count beyond the record
      "3b 00  01 00  3a 68 00 4d 00  00  01 00  51 00 03 00",  // frame cut short
      "3b",                                               // no count
  };
  // The building in the list beforehand must still be there with its one frame after each failed
  // read.
  for (const char* hex : damaged) {
    EXPECT_FALSE(ReadCatalogueRecord(m_game, buildings, hex, 121)) << hex;
    ASSERT_EQ(buildings.GetCount(), 1) << hex;
    EXPECT_EQ(buildings.GetBuilding(0)->GetFrameCount(), 1) << hex;
  }
  // A database without records: the read must fail when id 4000 is not there.
  CRecordFile empty(m_game, {});
  CByteStream stream(m_game.Get());
  uint32_t counter = 4000;
  EXPECT_FALSE(buildings.Read(empty.Get(), &counter, &stream, 121));
}

}  // namespace
