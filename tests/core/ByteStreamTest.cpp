/*
 * Pins down the byte layout that CByteStream writes and reads: little-endian numbers padded with
 * zeros to a multiple of their own size, zero-terminated texts, and blobs led by a 16-bit length.
 * The same field calls serve both directions, and the attach call chooses which. Failures set a
 * flag on the stream, which the tests check after the calls. The last test ties a stream to
 * records of a file through CAttachedRecord, which frees the record and detaches the stream from
 * it.
 */
#include "core/ByteStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Memory.h"
#include "core/NamedObject.h"
#include "core/Pdb.h"
#include "core/Str.h"
#include "core/Text.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"

namespace {

std::vector<uint8_t> Written(const std::function<void(CByteStream&)>& fields, int32_t size = 64) {
  // The fill makes padding visible: a skipped byte that was not zeroed would show up as cc in the
  // result.
  std::vector<uint8_t> buffer(size, 0xCC);
  CByteStream stream(nullptr);
  stream.AttachForWrite(buffer.data(), size);
  fields(stream);
  EXPECT_FALSE(stream.HasError());
  // While writing, the position counts the bytes stored, padding included, so this cuts off the
  // unused rest of the buffer.
  buffer.resize(stream.GetPosition());
  return buffer;
}

struct FieldCase {
  const char* name;
  std::function<void(CByteStream&)> fields;
  const char* hex;
};

TEST(ByteStream, WritesFieldsWithAlignment) {
  // Padding counts from the start of the record: a 32-bit value after one byte goes to offset 4,
  // with zeros at 1 to 3. Negative values are stored in two's complement, so -300 is 0xfed4 and
  // comes out as d4 fe.
  const FieldCase cases[] = {
      {"u16 after a byte pads one", [](CByteStream& s) { uint8_t a = 1; uint16_t b = 0x0302; s.U8(&a); s.U16(&b); },
       "01 00 02 03"},
      {"u32 after three bytes pads one",
       [](CByteStream& s) { uint8_t a = 7; s.U8(&a); s.U8(&a); s.U8(&a); uint32_t v = 0x04030201; s.U32(&v); },
       "07 07 07 00 01 02 03 04"},
      {"u32 after one byte pads three", [](CByteStream& s) { uint8_t a = 9; int32_t v = -2; s.U8(&a); s.U32(&v); },
       "09 00 00 00 fe ff ff ff"},
      {"signed 16 bits", [](CByteStream& s) { int16_t v = -300; s.U16(&v); }, "d4 fe"},
      {"empty texts are one zero byte",
       [](CByteStream& s) { CStr empty; char* none = nullptr; s.Str(&empty); s.CharStr(&none); },
       "00 00"},
      {"texts", [](CByteStream& s) { CStr a("ab"); char c[] = "xyz"; char* p = c; s.Str(&a); s.CharStr(&p); },
       "61 62 00 78 79 7a 00"},
      {"zero-length blob after a byte",
       [](CByteStream& s) { uint8_t a = 5; uint8_t* block = nullptr; uint16_t n = 0; s.U8(&a); s.Blob(&block, &n); },
       "05 00 00 00"},
      {"blob has no padding after it",
       [](CByteStream& s) {
         uint8_t data[] = {0xaa, 0xbb, 0xcc};
         uint8_t* block = data;
         uint16_t n = 3;
         uint8_t t = 1;
         // The length takes offsets 0 and 1 and the data 2 to 4, so the byte written next has to
         // land at offset 5.
         s.Blob(&block, &n);
         s.U8(&t);
       },
       "03 00 aa bb cc 01"},
      {"tag and raw bytes", [](CByteStream& s) { char raw[] = "Dn"; s.Tag(37); s.Bytes(raw, 2); }, "25 44 6e"},
      {"align 4 stores zeros", [](CByteStream& s) { s.Tag(1); s.Align(4); s.Tag(2); }, "01 00 00 00 02"},
      {"named record writes its name",
       [](CByteStream& s) { CNamedObject r; r.SetName("visg_a"); s.Object(&r); },
       "76 69 73 67 5f 61 00"},
  };
  for (const FieldCase& c : cases) {
    std::vector<uint8_t> got = Written(c.fields);
    std::vector<uint8_t> want = HexBytes(c.hex);
    EXPECT_EQ(ToHex(got.data(), got.size()), ToHex(want.data(), want.size())) << c.name;
  }
}

TEST(ByteStream, ReadsWhatTheHandWrittenBytesHold) {
  // Offsets: the byte at 0, the 32-bit value at 4 after three pad bytes, the 16-bit one at 8, "ab"
  // at 10, the empty text at 13, the blob length at 14 with its data from 16, and the tag at 19.
  std::vector<uint8_t> bytes = HexBytes("09 00 00 00 fe ff ff ff d4 fe 61 62 00 00 03 00 aa bb cc 25");
  CByteStream s(nullptr);
  s.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  uint8_t a = 0;
  int32_t v = 0;
  int16_t w = 0;
  CStr text;
  // This has to be a heap copy and not a literal, because reading into the pointer releases what
  // it held.
  char* empty = DuplicateText("old");
  uint8_t* block = nullptr;
  uint16_t n = 0;
  s.U8(&a);
  s.U32(&v);
  s.U16(&w);
  s.Str(&text);
  s.CharStr(&empty);
  s.Blob(&block, &n);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(v, -2);
  EXPECT_EQ(w, -300);
  EXPECT_STREQ(text.GetText(), "ab");
  EXPECT_EQ(empty, nullptr);  // an empty text reads back as null, the old text freed
  ASSERT_EQ(n, 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 0xaa);
  EXPECT_EQ(block[2], 0xcc);
  // The block read from a blob belongs to the caller.
  FreeBytes(block);
  EXPECT_EQ(s.Tag(37), 1);
  EXPECT_EQ(s.GetPosition(), static_cast<int32_t>(bytes.size()));
  EXPECT_FALSE(s.HasError());
}

TEST(ByteStream, MismatchingTagLeavesTheCursor) {
  std::vector<uint8_t> bytes = HexBytes("25 26");
  CByteStream s(nullptr);
  s.AttachForRead(bytes.data(), 2);
  // 38 is 0x26, but the next byte is 0x25. A mismatch returns 0 without an error, so a caller can
  // test for an optional part and read on from the same byte.
  EXPECT_EQ(s.Tag(38), 0);
  uint8_t b = 0;
  s.U8(&b);
  EXPECT_EQ(b, 0x25);
  EXPECT_FALSE(s.HasError());
}

TEST(ByteStream, ZeroLengthBlobReadsAsNull) {
  std::vector<uint8_t> bytes = HexBytes("00 00");
  uint8_t sentinel = 0;
  // The pointer starts at a local variable, so Blob must overwrite it with null without freeing
  // what it pointed to.
  uint8_t* block = &sentinel;
  uint16_t n = 7;
  CByteStream s(nullptr);
  s.AttachForRead(bytes.data(), 2);
  s.Blob(&block, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(block, nullptr);
}

TEST(ByteStream, ReadingPastTheEndYieldsZerosAndSetsTheFlag) {
  std::vector<uint8_t> bytes = HexBytes("01 02 03");
  CByteStream s(nullptr);
  s.AttachForRead(bytes.data(), 3);
  uint16_t w = 0;
  uint32_t d = 0xffffffff;
  s.U16(&w);
  EXPECT_EQ(w, 0x0201);
  EXPECT_FALSE(s.HasError());
  // One byte is left and four are needed. The target is set to zero instead of keeping its old
  // 0xffffffff.
  s.U32(&d);
  EXPECT_EQ(d, 0u);
  EXPECT_TRUE(s.HasError());
  uint8_t b = 0xff;
  s.U8(&b);
  EXPECT_EQ(b, 0);  // the flag is sticky and later reads keep failing
  EXPECT_TRUE(s.HasError());
}

TEST(ByteStream, MalformedTextsAndBlobsFailCleanly) {
  // A text without its terminator, then a blob longer than the record.
  std::vector<uint8_t> unterminated = HexBytes("61 62 63");
  CByteStream s(nullptr);
  s.AttachForRead(unterminated.data(), 3);
  char* text = nullptr;
  s.CharStr(&text);
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(s.HasError());

  // The length reads as 0x7fff, or 32767 bytes, while two follow. Both outputs must end up as they
  // do for an empty blob.
  std::vector<uint8_t> longBlob = HexBytes("ff 7f 01 02");
  s.AttachForRead(longBlob.data(), 4);
  EXPECT_FALSE(s.HasError());  // attaching clears the flag
  uint8_t* block = nullptr;
  uint16_t n = 0;
  s.Blob(&block, &n);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(s.HasError());

  // Starting with a text shows that a failed read empties the string instead of leaving the old
  // value.
  CStr str("keep");
  s.AttachForRead(unterminated.data(), 3);
  s.Str(&str);
  EXPECT_TRUE(str.IsEmpty());
  EXPECT_TRUE(s.HasError());
}

TEST(ByteStream, WritingPastTheBufferStoresNothingAndSetsTheFlag) {
  uint8_t buffer[6] = {0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc};
  CByteStream s(nullptr);
  // The stream is told of five of the six bytes, so the last one is a guard. The first value fills
  // offsets 0 to 3; the second finds one byte free and must leave it alone.
  s.AttachForWrite(buffer, 5);
  uint32_t v = 0x11223344;
  s.U32(&v);
  EXPECT_FALSE(s.HasError());
  s.U32(&v);
  EXPECT_TRUE(s.HasError());
  EXPECT_EQ(buffer[4], 0xcc);  // no partial write, and nothing beyond the buffer
  EXPECT_EQ(buffer[5], 0xcc);
  char text[] = "toolong";
  char* p = text;
  s.AttachForWrite(buffer, 5);
  // Seven letters and the terminator need eight bytes, three more than there are.
  s.CharStr(&p);
  EXPECT_TRUE(s.HasError());
}

TEST(ByteStream, PositionAndRewind) {
  uint8_t buffer[16];
  CByteStream s(nullptr);
  s.AttachForWrite(buffer, 16);
  // Set to a nonzero value so that the reset by Rewind can be seen.
  s.SetTopicMode(1);
  uint16_t w = 1;
  s.U16(&w);
  s.Tag(3);
  EXPECT_EQ(s.GetPosition(), 3);
  s.Rewind();
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.GetTopicMode(), 0);

  std::vector<uint8_t> bytes = HexBytes("01 00 00 00 05");
  s.AttachForRead(bytes.data(), 5);
  uint32_t v = 0;
  s.U32(&v);
  EXPECT_EQ(s.GetPosition(), 5);  // reading reports the record size
  EXPECT_EQ(s.GetOffset(), 4);
}

// The holder of an attached record: readers that return early free it (the leak check
// would see it otherwise), and a stream is never left pointing into freed bytes.
TEST(AttachedRecord, FreesTheRecordAndDetachesTheStreamFromIt) {
  CTestGame game;
  CRecordFile file(game, {{4000, HexBytes("11 22 33 44")}, {4001, HexBytes("55 66")}});
  ASSERT_TRUE(file.IsOpen());
  CByteStream stream(game.Get());

  {
    CAttachedRecord record(&stream, file.Get(), 4000);
    ASSERT_TRUE(record);
    EXPECT_EQ(stream.GetRecordId(), 4000u);
    uint8_t b = 0;
    stream.U8(&b);
    EXPECT_EQ(b, 0x11);
    // A file read whole is parsed where the record lies, without a copy.
    uint32_t size = 0;
    EXPECT_EQ(stream.GetBufferStart(), file.Get()->ViewRecord(4000, &size));
    record.Free();
    EXPECT_FALSE(record);
    // Nothing of the freed record is read: the stream has no bytes left.
    EXPECT_EQ(stream.GetBufferStart(), nullptr);
    stream.U8(&b);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(stream.HasError());
  }

  // A record the stream has moved on from is freed without touching the stream.
  {
    CAttachedRecord outer(&stream, file.Get(), 4000);
    ASSERT_TRUE(outer);
    // The stream now points into record 4001, so freeing the outer record must not detach it.
    CAttachedRecord inner(&stream, file.Get(), 4001);
    ASSERT_TRUE(inner);
    outer.Free();
    uint16_t w = 0;
    stream.U16(&w);
    EXPECT_EQ(w, 0x6655);
    EXPECT_FALSE(stream.HasError());
  }
  // The destructor of inner detached the stream when the block ended.
  EXPECT_EQ(stream.GetBufferStart(), nullptr);

  // A missing record or an id beyond 16 bits attaches nothing, and the stream names it.
  for (uint32_t id : {4002u, 0x10000u}) {
    CAttachedRecord missing(&stream, file.Get(), id);
    EXPECT_FALSE(missing) << id;
    EXPECT_EQ(stream.GetRecordId(), id);
  }
  stream.ClearRecordId();
  EXPECT_EQ(stream.GetRecordId(), CByteStream::kNoRecordId);
}

}  // namespace
