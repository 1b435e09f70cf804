/*
 * Tests the records of the animation list, above all how several worlds share one animation. A
 * world's record holds its own animations, followed by blocks of picture names that it adds to
 * animations of other worlds. Ownership goes by the short name at the start of a name, so
 * "visg_p3" belongs to world "visg" even inside "base_b". Most tests fill the list by hand or from
 * a record, then compare the written hex or the objects read. Records have to be read in world
 * order, because a block finds its animation by name in the list.
 */
#include <gtest/gtest.h>

#include "core/Text.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/AnimationList.h"
#include "world/World.h"

namespace {

// World "visg" is the one whose records are written here, so names with "visg_" are its own and
// names with "base_" belong to another world.
class AnimationTest : public testing::Test {
 protected:
  AnimationTest() { m_world.SetShortName("visg"); }

  // Puts the new animation at the end of the game's list, so the order of calls is the order in
  // the list. The returned pointer is for further changes or comparison; the list keeps the
  // object.
  CAnimation* AddAnimation(const char* name, uint8_t kind, std::initializer_list<const char*> pictures) {
    CAnimation* animation = new CAnimation;
    animation->SetName(name);
    animation->m_kind = kind;
    for (const char* picture : pictures) animation->AddPictureName(picture);
    m_game->m_animationList.Add(animation);
    return animation;
  }

  CTestGame m_game;
  CWorld m_world;
};

TEST_F(AnimationTest, RecordsHoldTheWorldsAnimationsAndItsPicturesForOthers) {
  CAnimationList& animations = m_game->m_animationList;
  // tag 48, no animations, no added pictures
  EXPECT_EQ(WrittenRecordHex(m_game, animations, &m_world), "30 00 00 00 00 00");

  CAnimation* own = AddAnimation("visg_a", 2, {"visg_p1", "visg_p2"});
  own->m_texts.Push(DuplicateText("t1"));
  AddAnimation("base_b", 1, {"base_p", "visg_p3"});
  // Has no "visg" picture, so it must not get a block in the record.
  AddAnimation("base_c", 1, {"base_q"});
  const char* record =
      "30 00  01 00"                                            // tag 48, one animation
      "31 76 69 73 67 5f 61 00  02  00  01 00 74 31 00"         // "visg_a", kind 2, texts "t1"
      "00  02 00 76 69 73 67 5f 70 31 00 76 69 73 67 5f 70 32 00"  // two picture names
      "01 00  62 61 73 65 5f 62 00  00  01 00 76 69 73 67 5f 70 33 00";  // "visg_p3" for "base_b"
  EXPECT_EQ(WrittenRecordHex(m_game, animations, &m_world), HexOf(record));

  // Only "base_b" with its own picture is put back. Reading must then append "visg_a" at index 1
  // and add "visg_p3" behind "base_p", without making a second "base_b".
  animations.Clear();
  AddAnimation("base_b", 1, {"base_p"});
  ASSERT_TRUE(ReadCatalogueRecord(m_game, animations, record, 121));
  ASSERT_EQ(animations.GetCount(), 2);
  CAnimation* read = animations.FindAnimation("visg_a");
  ASSERT_EQ(read, animations.GetAnimation(1));
  EXPECT_EQ(read->m_kind, 2);
  ASSERT_EQ(read->m_texts.GetCount(), 1);
  EXPECT_STREQ(read->m_texts.GetAt(0), "t1");
  ASSERT_EQ(read->GetPictureCount(), 2);
  EXPECT_STREQ(read->GetPictureName(1), "visg_p2");
  // Reading fills in the picture names only; no picture ids are there yet.
  EXPECT_EQ(read->m_pictureIds.GetCount(), 0);
  CAnimation* other = animations.FindAnimation("base_b");
  ASSERT_EQ(other->GetPictureCount(), 2);
  EXPECT_STREQ(other->GetPictureName(1), "visg_p3");
}

TEST_F(AnimationTest, OlderEntriesAndEmptyFrameLists) {
  // One old or unusual record with what its single animation must hold; a null text means that the
  // animation has no texts.
  struct Case {
    int32_t version;
    const char* record;
    const char* text;
    const char* picture;
  };
  const Case cases[] = {
      // Version 30: a dropped text after the kind byte; no added pictures before 42 even
      // when bytes follow.
      {30, "30 00 01 00  31 61 00 01  78 78 00  00  01 00 74 00  01 00 70 00  01 00 7a 00", "t", "p"},
      // No picture names: one empty name is added.
      {121, "30 00 01 00  31 61 00 01  00 00  00 00  00 00", nullptr, ""},
  };
  for (const Case& c : cases) {
    CAnimationList& animations = m_game->m_animationList;
    // The cases share one game, so what the case before has read must go first.
    animations.Clear();
    ASSERT_TRUE(ReadCatalogueRecord(m_game, animations, c.record, c.version)) << c.version;
    ASSERT_EQ(animations.GetCount(), 1);
    CAnimation* animation = animations.GetAnimation(0);
    EXPECT_EQ(animation->m_kind, 1);
    EXPECT_EQ(animation->m_texts.GetCount(), c.text ? 1 : 0);
    if (c.text) {
      EXPECT_STREQ(animation->m_texts.GetAt(0), c.text);
    }
    ASSERT_EQ(animation->GetPictureCount(), 1);
    EXPECT_STREQ(animation->GetPictureName(0), c.picture);
  }
}

// Names need not be unique in the list: the earlier entry wins. An unknown or null name gives
// null.
TEST_F(AnimationTest, FindsTheFirstAnimationOfAName) {
  CAnimationList& animations = m_game->m_animationList;
  CAnimation* first = AddAnimation("base_same", 1, {"a"});
  AddAnimation("base_same", 1, {"b"});
  EXPECT_EQ(animations.FindAnimation("base_same"), first);
  EXPECT_EQ(animations.FindAnimation("base_other"), nullptr);
  EXPECT_EQ(animations.FindAnimation(nullptr), nullptr);
}

// World "base" defines "base_b" with picture "base_p"; world "visg" adds "visg_q" to it.
// Saved and read again, each world gives back only its own names.
TEST_F(AnimationTest, AddedPicturesAreSavedOnlyWithTheWorldThatAddedThem) {
  const char* const baseRecord = "30 00 01 00  31 62 61 73 65 5f 62 00  01  00 00 00  01 00 62 61 73 65 5f 70 00  00 00 00";
  const char* const visgRecord = "30 00 00 00  01 00  62 61 73 65 5f 62 00  00  01 00 76 69 73 67 5f 71 00";
  CWorld base;
  base.SetShortName("base");
  CAnimationList& animations = m_game->m_animationList;
  // The second round starts again from a cleared list. Pictures left over from the first would
  // show as a count above 2 or as extra bytes in a record.
  for (int32_t round = 0; round < 2; ++round) {
    animations.Clear();
    ASSERT_TRUE(ReadCatalogueRecord(m_game, animations, baseRecord, 121)) << round;
    // Has to come after the base record, since its block needs "base_b" to be in the list already.
    ASSERT_TRUE(ReadCatalogueRecord(m_game, animations, visgRecord, 121)) << round;
    ASSERT_EQ(animations.GetCount(), 1) << round;
    const CAnimation* animation = animations.GetAnimation(0);
    ASSERT_EQ(animation->GetPictureCount(), 2) << round;
    EXPECT_STREQ(animation->GetPictureName(1), "visg_q") << round;
    EXPECT_EQ(WrittenRecordHex(m_game, animations, &base), HexOf(baseRecord)) << round;
    EXPECT_EQ(WrittenRecordHex(m_game, animations, &m_world), HexOf(visgRecord)) << round;
  }
}

// The block adds picture "p" to an animation "z" that is not in the list. The read still succeeds,
// and the picture must not end up on another animation.
TEST_F(AnimationTest, PicturesForAnUnknownAnimationAreDropped) {
  CAnimationList& animations = m_game->m_animationList;
  AddAnimation("base_b", 1, {"base_p"});
  ASSERT_TRUE(ReadCatalogueRecord(m_game, animations, "30 00 00 00  01 00  7a 00  01 00 70 00", 121));
  ASSERT_EQ(animations.GetCount(), 1);
  EXPECT_EQ(animations.GetAnimation(0)->GetPictureCount(), 1);
}

TEST_F(AnimationTest, DamagedRecordsFailAndLeaveTheList) {
  CAnimationList& animations = m_game->m_animationList;
  AddAnimation("base_b", 1, {"base_p"});
  // The last record announces five pictures for "base_b" and brings one. As that animation is in
  // the list, its picture count of 1 shows that nothing from the broken block has stayed on it.
  const char* damaged[] = {
      "30 00  ff ff  31 61 00 01",                                  // count beyond the record
      "30 00  01 00  31 61 00 01  00 00  ff ff  70 00",             // picture names cut short
      "30 00  00 00  ff ff  62 61 73 65 5f 62 00",                  // added blocks beyond the record
      "30 00  00 00  01 00  62 61 73 65 5f 62 00  00  05 00 70 00",  // added pictures cut short
  };
  for (const char* hex : damaged) {
    EXPECT_FALSE(ReadCatalogueRecord(m_game, animations, hex, 121)) << hex;
    ASSERT_EQ(animations.GetCount(), 1) << hex;
    EXPECT_EQ(animations.GetAnimation(0)->GetPictureCount(), 1) << hex;
  }
}

}  // namespace
