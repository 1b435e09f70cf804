/*
 * Checks which picture, mirror flag, palette and animation step a monster type puts into the
 * RenderCreatureEntry. The tests place monsters in a CMonsterWorld, set their facing, action
 * state, timer or effects, then call ChooseFrame, DescribeSprite, RefreshSprite or
 * TurnAndChooseFrame on the type and read the entry back. The entry carries the step from one call
 * to the next, so the order of calls matters where one entry is reused. A last test fixes the byte
 * layout of the record inside the entry.
 */
#include <gtest/gtest.h>

#include "game/Game.h"
#include "support/MonsterWorld.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"

namespace {

class MonsterTypeSpritesTest : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use w without
  // checking it again.
  void SetUp() override { ASSERT_TRUE(w.IsReady()); }
  CMonsterWorld w;
};

TEST_F(MonsterTypeSpritesTest, CityPeopleTurnWithTheView) {
  // Frames 201 to 210: slot = step (1 for step 3) + 3 x relative facing (1, mirrored, for 3).
  struct Case {
    int32_t facing;
    int32_t heading;
    uint8_t step;
    uint16_t picture;
    bool mirrored;
  };
  // The heading rounds to the nearest quarter turn and is taken off the facing, modulo 4. Facing 2
  // at heading 300 gives 2 - 3 = -1, so 3: drawn as 1 but mirrored, and step 1 makes slot 1 + 3 =
  // 4, picture 205. Headings 44 and 45 straddle a rounding limit, and 359 wraps to 0.
  const Case cases[] = {
      {0, 0, 0, 201, false},   {1, 0, 0, 204, false},  {2, 0, 0, 207, false},  {3, 0, 0, 204, true},
      {0, 90, 0, 204, true},   {0, 180, 0, 207, false}, {0, 270, 0, 204, false}, {2, 300, 1, 205, true},
      {1, 44, 2, 206, false},  {1, 45, 2, 203, false},  {0, 359, 3, 202, false}, {3, 315, 0, 204, true},
  };
  for (const Case& c : cases) {
    CMonster* m = w.AddMonster(w.citizen, 3, 3, 0);
    CMonsterType::SetFacing(m, c.facing);
    w.view.heading = c.heading;
    RenderCreatureEntry entry{};
    entry.step = c.step;
    w.citizen->ChooseFrame(m, &entry);
    EXPECT_EQ(entry.record.picture, c.picture) << c.facing << " " << c.heading;
    EXPECT_EQ((entry.record.flags & RenderCreatureRecord::kMirrored) != 0, c.mirrored) << c.facing << " " << c.heading;
    EXPECT_EQ(w.view.pictureUses[c.picture], 15);
    w.large->DeleteAllMonsters();
  }
}

TEST_F(MonsterTypeSpritesTest, CityPeopleWalkEveryFourthTick) {
  CMonster* m = w.AddMonster(w.citizen, 3, 3, 0);
  CMonsterType::SetActionState(m, kMonsterMoving);
  RenderCreatureEntry entry{};
  struct Case {
    int32_t timer;
    uint8_t stepAfter;
  };
  // One entry runs through these cases, so their order matters: the step goes from 0 to 1 at timer
  // 8, stays at 7, reaches 2 at 4, returns to 1 at timer 1 and is 2 again at 0.
  for (const Case& c : {Case{8, 1}, Case{7, 1}, Case{4, 2}, Case{1, 1}, Case{0, 2}}) {
    CMonsterType::SetTimer(m, c.timer);
    w.citizen->ChooseFrame(m, &entry);
    EXPECT_EQ(entry.step, c.stepAfter) << c.timer;
  }
}

TEST_F(MonsterTypeSpritesTest, OtherMonstersByState) {
  struct Case {
    int32_t state;
    int32_t timer;
    uint8_t step;
    bool hasWalk;  // slot 2 has a picture
    uint8_t stepAfter;
    uint16_t picture;
    bool mirrored;
    bool overlayCleared;
  };
  // Moving advances the step, wrapping 3 to 0; the other states leave it alone. Both rows with
  // slot 2 empty expect picture 101, mirrored.
  const Case cases[] = {
      {kMonsterMoving, 0, 0, true, 1, 101, false, false},  {kMonsterMoving, 0, 1, true, 2, 103, false, false},
      {kMonsterMoving, 0, 2, false, 3, 101, true, false},  {kMonsterMoving, 0, 3, true, 0, 101, false, false},
      {kMonsterHit, 3, 1, true, 1, 106, false, false},     {kMonsterAttacking, 3, 1, true, 1, 105, false, true},
      {kMonsterPreparing, 4, 0, true, 0, 104, false, true}, {kMonsterPreparing, 5, 0, true, 0, 101, false, true},
      {kMonsterIdle, 0, 3, true, 3, 102, false, true},     {kMonsterIdle, 0, 2, false, 2, 101, true, true},
      {kMonsterIdle, 0, 2, true, 2, 103, false, true},     {kMonsterIdle, 0, 1, true, 1, 102, false, true},
      // A step beyond the set's frames shows no picture instead of reading past them.
      {kMonsterIdle, 0, 7, true, 7, 0, false, true},
  };
  for (const Case& c : cases) {
    w.orcSet->m_frameNumbers[2] = c.hasWalk ? 103 : 0;
    CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
    CMonsterType::SetActionState(m, c.state);
    CMonsterType::SetTimer(m, c.timer);
    RenderCreatureEntry entry{};
    entry.step = c.step;
    // Stale values on purpose: the flag must be removed where no mirroring is expected, and
    // hitSize must survive moving and being hit but become 0 otherwise.
    entry.record.hitSize = 80;
    entry.record.flags = RenderCreatureRecord::kMirrored;
    w.orc->ChooseFrame(m, &entry);
    EXPECT_EQ(entry.step, c.stepAfter) << c.state << " " << int(c.step);
    EXPECT_EQ(entry.record.picture, c.picture) << c.state << " " << int(c.step);
    EXPECT_EQ((entry.record.flags & RenderCreatureRecord::kMirrored) != 0, c.mirrored) << c.state << " " << int(c.step);
    EXPECT_EQ(entry.record.hitSize, c.overlayCleared ? 0 : 80) << c.state;
    w.large->DeleteAllMonsters();
  }
}

TEST_F(MonsterTypeSpritesTest, DescribeAndRefresh) {
  w.orc->m_normalPictureSet = 0x0311;
  w.orc->m_paralysedPictureSet = 0x0322;
  CMonster* m = w.AddMonster(w.orc, 3, 3, 0);
  RenderCreatureEntry entry{};
  w.orc->DescribeSprite(w.large, m, &entry);
  EXPECT_EQ(entry.record.picture, 101);
  EXPECT_EQ(entry.record.palette, 0x0311);
  EXPECT_EQ(entry.record.x, 0x8000);
  EXPECT_EQ(entry.record.z, 0x8000);
  // Integer division: 131072 / 31 gives 4228; the citizen below gets 2114.
  EXPECT_EQ(entry.record.height, (2 << 16) / 31);
  w.large->AddEffect(m->m_id, 0, 5, 28, 0, nullptr);
  w.orc->RefreshSprite(w.large, m, &entry);
  EXPECT_EQ(entry.record.palette, 0x0322);

  CMonster* person = w.AddMonster(w.citizen, 4, 4, 0);
  w.citizen->DescribeSprite(w.large, person, &entry);
  EXPECT_EQ(w.view.pictureUses[207], 15);  // the front frame first
  EXPECT_EQ(entry.record.height, (1 << 16) / 31);

  // Turning steps every monster but city people.
  entry.step = 3;
  w.orc->TurnAndChooseFrame(m, &entry);
  EXPECT_EQ(entry.step, 0);
  // The orc's turn wrapped step 3 to 0, so a wrongly advanced citizen would show 1 here.
  w.citizen->TurnAndChooseFrame(person, &entry);
  EXPECT_EQ(entry.step, 0);
  // Without an entry nothing is drawn.
  w.orc->RefreshSprite(w.large, m, nullptr);
}

TEST(CreatureRecord, BytesInTheRenderersOrder) {
  // The low byte of a field holds the smaller number, so a little-endian machine without padding
  // lays out 1 to 14 in order.
  RenderCreatureRecord record{0x0201, 0x0403, 0x0605, 0x0807, 0x0A09, 0x0B, 0x0C, 0x0E0D};
  const uint8_t expected[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
  ASSERT_EQ(sizeof(record), sizeof(expected));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
  for (size_t i = 0; i < sizeof(expected); ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
  // The animation step lies after the bytes the renderer reads.
  static_assert(offsetof(RenderCreatureEntry, step) >= sizeof(RenderCreatureRecord));
}

}  // namespace
