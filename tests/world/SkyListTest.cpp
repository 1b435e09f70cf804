/*
 * Checks the list of skies: how it is saved, read from several world versions, searched by hour or
 * name, and rid of skies from a failed load. The fixture ties the list and the picture store to
 * one test game, since a choice gives the id of the picture that has the sky's name. Writing puts
 * the skies of one world into a single record; reading adds skies behind those already listed, or
 * none if the record is damaged. A choice gives its values through pointers and leaves them
 * untouched when no sky fits.
 */
#include "world/SkyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LoadJournal.h"
#include "core/Memory.h"
#include "core/Text.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/World.h"

namespace {

class SkyList : public testing::Test {
 protected:
  void SetUp() override {
    m_game->m_pictureStore.Init(m_game.Get());
    m_game->m_skyList.SetGame(m_game.Get());
  }

  // Motion, height and second picture keep the values of a new sky: 0, 100 % and none.
  CSky* AddSky(const char* name, uint8_t timeClass, uint8_t cloudiness, uint16_t colour) {
    CSky* sky = new CSky;
    sky->SetName(name);
    sky->m_timeClass = timeClass;
    sky->m_cloudiness = cloudiness;
    sky->m_colour = colour;
    m_game->m_skyList.Add(sky);
    return sky;
  }

  void AddPicture(const char* name, uint16_t id) {
    CPicture* picture = m_game->m_pictureStore.AddPicture(AllocateBytes(8), 8, 1, 1, name);
    ASSERT_NE(picture, nullptr);
    // The id is set by hand so that a choice's result can be told from the 0 of a missing picture.
    picture->m_pictureId = id;
  }

  // The four values a choice gives; -7 where nothing was given.
  struct Choice {
    int32_t found = -7;
    int32_t motion = -7;
    int32_t colour = -7;
    int32_t height = -7;
    int32_t picture = -7;
  };
  Choice ByHour(int32_t hour, int32_t cloudiness) {
    Choice c;
    c.found = m_game->m_skyList.SelectByHour(hour, cloudiness, &c.motion, &c.colour, &c.height, &c.picture);
    return c;
  }
  Choice ByName(const char* name) {
    Choice c;
    c.found = m_game->m_skyList.SelectByName(name, &c.motion, &c.colour, &c.height, &c.picture);
    return c;
  }

  // Reads the bytes as the only record of a database. The counter must move past that record even
  // when the read fails, so the damaged cases check this too.
  bool Read(const std::vector<uint8_t>& bytes, int32_t version) {
    uint32_t counter = 0;
    bool ok = ReadCatalogue(m_game, m_game->m_skyList, {{CWorld::kFirstComponentId, bytes}}, version, &counter);
    EXPECT_EQ(counter, CWorld::kFirstComponentId + 1u);
    return ok;
  }

  CTestGame m_game;
};

TEST_F(SkyList, WritesOnlyTheWorldsOwnSkies) {
  CWorld world;
  world.SetShortName("visg");
  EXPECT_EQ(WrittenRecordHex(m_game, m_game->m_skyList, &world), "42 00 00 00");

  CSky* first = AddSky("visg_sky1", CSky::kNight, 30, 0x1234);
  first->m_secondPicture = DuplicateText("visg_sky1bg");
  first->m_heightPercent = 80;
  first->m_motion = -1;
  // This name lacks the world's "visg", so the count in the record is 2, not 3.
  AddSky("base_sky2", CSky::kDay, 10, 0);
  CSky* third = new CSky;  // a new sky's values
  third->SetName("visg_sky3");
  m_game->m_skyList.Add(third);

  // The pad byte depends on the names: the first sky's cloudiness is at offset 28, so a zero at 29
  // puts the colour at 30, while the second's is at 47 and its colour follows at once.
  EXPECT_EQ(WrittenRecordHex(m_game, m_game->m_skyList, &world),
            HexOf("42 00 02 00"
                  "41  76 69 73 67 5f 73 6b 79 31 00  76 69 73 67 5f 73 6b 79 31 62 67 00"  // visg_sky1, visg_sky1bg
                  "02 1e  00  34 12  50  ff"         // night, 30, pad, colour, 80 %, motion -1
                  "41  76 69 73 67 5f 73 6b 79 33 00  00"  // visg_sky3, no second picture
                  "01 00  00 00  64  00"));          // day, 0, colour 0, 100 %, motion 0
}

// The versions stand on both sides of each change: the second picture comes with 39, colour and
// height with 32, motion with 76. A field that the layout lacks gets the value of a new sky, so
// version 31 gives colour 0 and height 100.
TEST_F(SkyList, ReadsEachVersionsFields) {
  struct Case {
    int32_t version;
    const char* hex;
    const char* second;
    uint16_t colour;
    uint8_t height;
    int8_t motion;
  };
  // One sky "ab", dawn, cloudiness 40, in the layout of each version.
  const Case cases[] = {
      {121, "42 00 01 00  41 61 62 00  63 00  04 28  34 12  50  fe", "c", 0x1234, 80, -2},
      {76, "42 00 01 00  41 61 62 00  63 00  04 28  34 12  50  05", "c", 0x1234, 80, 5},
      {75, "42 00 01 00  41 61 62 00  63 00  04 28  34 12  50", "c", 0x1234, 80, 0},
      {39, "42 00 01 00  41 61 62 00  00  04 28  00  34 12  50", nullptr, 0x1234, 80, 0},
      {38, "42 00 01 00  41 61 62 00  04 28  34 12  50", nullptr, 0x1234, 80, 0},
      {32, "42 00 01 00  41 61 62 00  04 28  34 12  50", nullptr, 0x1234, 80, 0},
      {31, "42 00 01 00  41 61 62 00  04 28", nullptr, 0, 100, 0},
  };
  for (const Case& c : cases) {
    // Without this the skies of earlier cases would stay, as reading appends.
    m_game->m_skyList.Clear();
    ASSERT_TRUE(Read(HexBytes(c.hex), c.version)) << c.version;
    ASSERT_EQ(m_game->m_skyList.GetCount(), 1) << c.version;
    const CSky* sky = m_game->m_skyList.GetSky(0);
    EXPECT_STREQ(sky->GetName(), "ab");
    EXPECT_EQ(sky->GetNameHash(), HashName("ab"));
    EXPECT_STREQ(sky->m_secondPicture, c.second) << c.version;
    EXPECT_EQ(sky->m_timeClass, CSky::kTwilight) << c.version;
    EXPECT_EQ(sky->m_cloudiness, 40) << c.version;
    EXPECT_EQ(sky->m_colour, c.colour) << c.version;
    EXPECT_EQ(sky->m_heightPercent, c.height) << c.version;
    EXPECT_EQ(sky->m_motion, c.motion) << c.version;
  }
  // Appended after the skies already there.
  ASSERT_TRUE(Read(HexBytes("42 00 02 00  41 78 00 00 01 00 00 00 64 00  41 79 00 00 02 00 00 00 64 00"), 121));
  // The last version case left one sky, so "x" is at 1 and "y" at 2.
  ASSERT_EQ(m_game->m_skyList.GetCount(), 3);
  EXPECT_STREQ(m_game->m_skyList.GetSky(2)->GetName(), "y");
  EXPECT_EQ(m_game->m_skyList.GetSky(2)->m_timeClass, CSky::kNight);
}

TEST_F(SkyList, DamagedRecordsFailAndAddNothing) {
  AddSky("base_old", CSky::kDay, 0, 0);
  // With the tag 43 not skipped, the count is read as 43 00, or 67 skies, far beyond the bytes
  // present.
  const char* const cases[] = {
      "42 00 ff ff  41 61 62 00  63 00  04 28  34 12  50  fe",  // far more skies than bytes
      "42 00 02 00  41 61 62 00  63 00  04 28  34 12  50  fe",  // the second sky is missing
      "42 00 01 00  40 61 62 00  63 00  04",  // an untrusted tag does not hide a short record
      "43 00 01 00  41 61 62 00  63 00  04 28  34 12  50  fe",  // a wrong record tag: read as the count
      "42",
  };
  for (const char* hex : cases) {
    EXPECT_FALSE(Read(HexBytes(hex), 121)) << hex;
    ASSERT_EQ(m_game->m_skyList.GetCount(), 1) << hex;
    EXPECT_STREQ(m_game->m_skyList.GetSky(0)->GetName(), "base_old");
  }
}

// Reading trusts the tags: a byte other than 'A' where an entry's tag belongs is not
// skipped, so it starts the name, and the entries after it are read all the same.
TEST_F(SkyList, AnEntryWhoseTagIsNotAReadsOn) {
  // The wrong tag fills exactly the place of the right one, so the later fields keep their even
  // offsets and the second entry starts where it should.
  ASSERT_TRUE(Read(HexBytes("42 00 02 00"
                            "43 61 62 00  63 00  04 28  34 12  50  fe"   // 'C' in place of 'A'
                            "41 78 00  00  02 0a  21 43  64  01"),  // the next sky
                   121));
  ASSERT_EQ(m_game->m_skyList.GetCount(), 2);
  const CSky* first = m_game->m_skyList.GetSky(0);
  EXPECT_STREQ(first->GetName(), "Cab");
  EXPECT_EQ(first->GetNameHash(), HashName("Cab"));
  EXPECT_STREQ(first->m_secondPicture, "c");
  EXPECT_EQ(first->m_timeClass, CSky::kTwilight);
  EXPECT_EQ(first->m_cloudiness, 40);
  EXPECT_EQ(first->m_colour, 0x1234);
  EXPECT_EQ(first->m_heightPercent, 80);
  EXPECT_EQ(first->m_motion, -2);
  const CSky* second = m_game->m_skyList.GetSky(1);
  EXPECT_STREQ(second->GetName(), "x");
  EXPECT_EQ(second->m_secondPicture, nullptr);
  EXPECT_EQ(second->m_timeClass, CSky::kNight);
  EXPECT_EQ(second->m_cloudiness, 10);
  EXPECT_EQ(second->m_colour, 0x4321);
  EXPECT_EQ(second->m_heightPercent, 100);
  EXPECT_EQ(second->m_motion, 1);
}

TEST_F(SkyList, TheHourChoosesThePartOfTheDay) {
  // All three have cloudiness 50, so the hour alone decides, and the colour tells which sky was
  // chosen.
  AddSky("base_day", CSky::kDay, 50, 1);
  AddSky("base_night", CSky::kNight, 50, 2);
  AddSky("base_twilight", CSky::kTwilight, 50, 4);
  struct Case {
    int32_t hour;
    int32_t colour;
  };
  // Night runs from 22 to 5, twilight covers 6, 7, 20 and 21, and day runs from 8 to 19; the hours
  // -1 and 24 fall to night.
  const Case cases[] = {{0, 2},  {5, 2},  {6, 4},  {7, 4},  {8, 1},  {19, 1},
                        {20, 4}, {21, 4}, {22, 2}, {23, 2}, {-1, 2}, {24, 2}};
  for (const Case& c : cases) {
    Choice choice = ByHour(c.hour, 50);
    EXPECT_EQ(choice.found, 1) << c.hour;
    EXPECT_EQ(choice.colour, c.colour) << c.hour;
  }
}

TEST_F(SkyList, TheNearestCloudinessWinsAndTheFirstOfATie) {
  AddSky("base_clear", CSky::kDay, 30, 30);
  AddSky("base_night", CSky::kNight, 50, 99);
  AddSky("base_cloudy", CSky::kDay, 70, 70);
  AddSky("base_cloudy2", CSky::kDay, 70, 71);
  struct Case {
    int32_t cloudiness;
    int32_t colour;
  };
  // At 50 both 30 and 70 are 20 away and the earlier sky wins; at 51 the distances are 21 and 19.
  // The night sky with exactly 50 is not taken at hour 12.
  const Case cases[] = {{50, 30}, {49, 30}, {51, 70}, {100, 70}, {0, 30}, {70, 70}};
  for (const Case& c : cases) EXPECT_EQ(ByHour(12, c.cloudiness).colour, c.colour) << c.cloudiness;

  // No sky of the hour's part of the day: nothing is given.
  Choice none = ByHour(6, 50);
  EXPECT_EQ(none.found, 0);
  EXPECT_EQ(none.motion, -7);
  EXPECT_EQ(none.colour, -7);
  EXPECT_EQ(none.height, -7);
  EXPECT_EQ(none.picture, -7);
}

TEST_F(SkyList, AChoiceGivesTheSkysValuesAndPictureId) {
  CSky* storm = AddSky("bres_sky-thunder", CSky::kDay, 100, 0x0841);
  storm->m_motion = -3;
  storm->m_heightPercent = 120;
  AddPicture("bres_sky-thunder", 321);
  AddSky("base_nopicture", CSky::kNight, 0, 0xffff);

  Choice thunder = ByName("bres_sky-thunder");
  EXPECT_EQ(thunder.found, 1);
  EXPECT_EQ(thunder.motion, -3);  // widened with its sign
  EXPECT_EQ(thunder.colour, 0x0841);
  EXPECT_EQ(thunder.height, 120);
  EXPECT_EQ(thunder.picture, 321);

  // A sky whose picture the store lacks is still chosen; its picture id is 0.
  Choice missing = ByName("base_nopicture");
  EXPECT_EQ(missing.found, 1);
  // The colour widens without a sign: 0xffff comes out as 65535, not as -1.
  EXPECT_EQ(missing.colour, 0xffff);
  EXPECT_EQ(missing.height, 100);
  EXPECT_EQ(missing.picture, 0);
  EXPECT_EQ(ByHour(2, 0).picture, 0);

  // Names must match in case. The cast gives the null pointer the type of the other two names,
  // without which the list would have no single element type.
  for (const char* name : {"bres_sky-Thunder", "", static_cast<const char*>(nullptr)}) {
    Choice unknown = ByName(name);
    EXPECT_EQ(unknown.found, 0);
    EXPECT_EQ(unknown.colour, -7);
    EXPECT_EQ(unknown.picture, -7);
  }
}

TEST_F(SkyList, FailedLoadsTakeTheirSkiesAway) {
  {
    // The journal ends with its block without being told that the load succeeded, and the skies
    // read under it leave the list.
    CLoadJournal journal;
    ASSERT_TRUE(Read(HexBytes("42 00 01 00  41 61 62 00  63 00  04 28  34 12  50  fe"), 121));
    EXPECT_EQ(m_game->m_skyList.GetCount(), 1);
  }
  EXPECT_EQ(m_game->m_skyList.GetCount(), 0);
  EXPECT_EQ(ByName("ab").found, 0);
}

}  // namespace
