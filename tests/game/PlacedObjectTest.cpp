/*
 * Checks the starting values of a placed object and its byte layout in a world, in the current
 * form and in two older ones. One Serialize method both writes and reads, chosen by its last
 * argument, and the version argument decides the order of the fields and whether a position is
 * present. Fields that an entry lacks keep the values of a new object.
 */
#include "game/PlacedObject.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ByteStream.h"
#include "core/Text.h"
#include "support/TestGame.h"

namespace {

TEST(PlacedObject, NewObjectIsVisibleWithoutPosition) {
  CPlacedObject object;
  EXPECT_EQ(object.GetName(), nullptr);
  EXPECT_EQ(object.m_firstText, nullptr);
  EXPECT_EQ(object.m_secondText, nullptr);
  EXPECT_EQ(object.m_state, 0);
  EXPECT_EQ(object.m_id, 0);
  EXPECT_EQ(object.m_containerId, 0);
  // Bit 1 is the visible flag; 255 in both coordinates below stands for no position.
  EXPECT_EQ(object.m_flags, 1);
  EXPECT_EQ(object.m_x, 255);
  EXPECT_EQ(object.m_y, 255);
  EXPECT_EQ(object.m_stateByte, 0);
  EXPECT_EQ(object.m_initialFlags, 1);
}

TEST(PlacedObject, WorldEntryBytes) {
  CTestGame game;
  CPlacedObject object;
  object.SetName("visg_door");
  object.m_firstText = DuplicateText("a#b");
  object.m_secondText = DuplicateText("s");
  object.m_state = 0x1234;
  object.m_id = 5;
  object.m_containerId = 2;
  object.m_flags = 0x23;  // the current flags are not stored
  object.m_x = 7;
  object.m_y = 8;
  object.m_stateByte = 9;  // nor is the state byte
  object.m_initialFlags = 3;
  uint8_t buffer[64] = {};
  CByteStream stream(game.Get());
  stream.AttachForWrite(buffer, sizeof buffer);
  uint8_t lead = 0xAA;  // puts the entry at an odd offset
  stream.U8(&lead);
  object.Serialize(&stream, 121, 1);
  // After the lead byte aa comes one 00 that brings the state word to an even offset, then 0x1234
  // with its low byte first. The three texts end in a zero byte each, and id, container, x, y and
  // initial flags take one byte apiece, 25 bytes in all.
  const std::vector<uint8_t> want = HexBytes(
      "aa 00  34 12  76 69 73 67 5f 64 6f 6f 72 00  61 23 62 00  73 00"
      "05 02  07 08  03");
  ASSERT_EQ(stream.GetPosition(), static_cast<int32_t>(want.size()));
  EXPECT_EQ(ToHex(buffer, want.size()), ToHex(want.data(), want.size()));

  CPlacedObject back;
  stream.AttachForRead(buffer, stream.GetPosition());
  // The lead byte must be read here too, or the padding would be looked for at the wrong offset.
  stream.U8(&lead);
  back.Serialize(&stream, 121, 0);
  EXPECT_FALSE(stream.HasError());
  EXPECT_STREQ(back.GetName(), "visg_door");
  EXPECT_STREQ(back.m_firstText, "a#b");
  EXPECT_STREQ(back.m_secondText, "s");
  EXPECT_EQ(back.m_state, 0x1234);
  EXPECT_EQ(back.m_id, 5);
  EXPECT_EQ(back.m_containerId, 2);
  EXPECT_EQ(back.m_x, 7);
  EXPECT_EQ(back.m_y, 8);
  EXPECT_EQ(back.m_initialFlags, 3);
  // The current flags are taken from the stored initial flags, so the 0x23 set before writing
  // comes back as 3.
  EXPECT_EQ(back.m_flags, 3);
}

TEST(PlacedObject, OlderWorldEntries) {
  CTestGame game;
  struct Case {
    int32_t version;
    const char* hex;
  };
  // Up to 52 the state word follows the texts; up to 53 there is no position.
  const Case cases[] = {
      {52, "64 00  00  00  21 43  09 00  02"},
      {53, "21 43  64 00  00  00  09 00  02"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = HexBytes(c.hex);
    CByteStream stream(game.Get());
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    CPlacedObject object;
    object.Serialize(&stream, c.version, 0);
    EXPECT_FALSE(stream.HasError()) << c.version;
    EXPECT_EQ(stream.GetRemaining(), 0) << c.version;
    EXPECT_STREQ(object.GetName(), "d");
    // An empty text, a lone zero byte, is read back as a null pointer and not as "".
    EXPECT_EQ(object.m_firstText, nullptr);
    EXPECT_EQ(object.m_state, 0x4321) << c.version;
    EXPECT_EQ(object.m_id, 9);
    EXPECT_EQ(object.m_x, 255);
    EXPECT_EQ(object.m_y, 255);
    EXPECT_EQ(object.m_flags, 2);

    // Cut short: the stream says so.
    CByteStream cut(game.Get());
    // Without the last byte the initial flags are missing, and that alone must raise the error.
    cut.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()) - 1);
    CPlacedObject partial;
    partial.Serialize(&cut, c.version, 0);
    EXPECT_TRUE(cut.HasError()) << c.version;
  }
}

}  // namespace
