/*
 * Builds small world files from hex records, loads them into a picture store through the database
 * reader, saves them again and compares the bytes. A load runs in a fixed order: picture list,
 * picture data, palette list, palette colours, with a counter that starts at 4000 and moves on
 * past the records used. Later tests look at who owns the loaded bytes: pictures may point into
 * the reader's file image and keep it alive by a reference count. A load journal that is open
 * during a load can take its pictures and palettes out again.
 */
#include "media/PictureStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ByteStream.h"
#include "core/LoadJournal.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "support/TestGame.h"
#include "world/World.h"

namespace {

// Record ids with their bytes, in the order they go to the writer. The order matters to tests that
// change one entry by index, such as the palette list at index 2 of a world with one picture.
typedef std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Records;

// Both sides of a comparison go through ToHex, so the expected hex may be grouped and broken over
// lines freely.
std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }
std::string Hex(const char* hex) { return Hex(HexBytes(hex)); }

// The first vector is taken by value, so the append works on a copy and the caller's bytes stay as
// they were.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 2x2 PAL picture of one colour, 14 bytes.
const char kSmallPicture[] = "00 00 02 00 02 00 01 00 00 00 00 00 ff ff";

// A world with one picture "visg_a" and no palettes, from record 4000.
const char kOnePictureList[] =
    "3c 00 01 00"
    "76 69 73 67 5f 61 00"  // visg_a
    "00 0e 00 00 00"        // record size 14
    "a1 0f";                // record 4001
// Numbers are stored low byte first: the tag 3d 00, then a count of zero. In the same way a1 0f in
// the list above is 0x0fa1, or 4001.
const char kEmptyPaletteList[] = "3d 00 00 00";

// Four head bytes come before the picture, so a 14-byte picture makes an 18-byte record and its
// own bytes start at offset 4.
std::vector<uint8_t> PictureData(const char* pictureHex) { return Concat(HexBytes("3e 00 00 00"), HexBytes(pictureHex)); }

// The ids must follow one another without a gap, because the reader finds the data and the palette
// list by counting on from 4000.
Records OnePictureWorld() {
  return {{4000, HexBytes(kOnePictureList)}, {4001, PictureData(kSmallPicture)}, {4002, HexBytes(kEmptyPaletteList)}};
}

// Two pictures "visg_a" and "visg_b" of 14 bytes in records 4001 and 4002, no palettes.
const char kSecondPicture[] = "00 00 02 00 02 00 01 00 00 00 00 00 1f 00";
// The record size sits on a multiple of four within the list, so the padding after a name varies.
// The name at 4 ends at 11 and takes one zero to reach 12; the name at 18 ends at 25 and takes
// three to reach 28.
Records TwoPictureWorld() {
  return {{4000, HexBytes("3c 00 02 00"
                          "76 69 73 67 5f 61 00  00 0e 00 00 00  a1 0f"        // visg_a at 4, record 4001
                          "76 69 73 67 5f 62 00  00 00 00 0e 00 00 00  a2 0f")},  // visg_b at 18, record 4002
          {4001, PictureData(kSmallPicture)},
          {4002, PictureData(kSecondPicture)},
          {4003, HexBytes(kEmptyPaletteList)}};
}

// Gives a word in place of bytes when there is no picture or no record, so a comparison fails with
// readable text and nothing is read through a null pointer.
std::string RecordOf(const CPicture* picture) {
  return picture && picture->m_record ? ToHex(picture->m_record, picture->m_recordSize) : "none";
}

// The buffer comes from AllocateBytes because it is handed to AddPicture for the picture to keep;
// no test frees it afterwards.
uint8_t* NewRecord(const std::vector<uint8_t>& bytes) {
  uint8_t* record = AllocateBytes(static_cast<uint32_t>(bytes.size()));
  MemCopy(record, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return record;
}

class PictureStoreTest : public testing::Test {
 protected:
  PictureStoreTest() : m_stream(m_game.Get()) {}

  // The records as a world file in the module folder, opened for reading.
  std::unique_ptr<CPdbDatabase> Open(const Records& records, const char* name = "World") {
    // The file is first written in full and then opened by the same name, so each load goes
    // through the real reader. A second call with the same name writes over the earlier file.
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader(name, "Dnwd", "Dnmc", 0, 0);
    for (const auto& [id, bytes] : records) writer.AddRecord(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(writer.Write(m_game.Folder().File(name).c_str()), 1);
    auto db = std::make_unique<CPdbDatabase>();
    db->Attach(m_game.Get());
    EXPECT_EQ(db->Open(name, nullptr), 1);
    return db;
  }

  // The file of the records as written, for a test to change before it is opened.
  std::vector<uint8_t> FileOf(const Records& records) {
    // The database returned here is a temporary that is destroyed at the end of this statement, so
    // the reader is gone before the file is read back as plain bytes.
    Open(records, "Bytes");
    return m_game.Folder().Read("Bytes.pdb");
  }

  // Takes the file bytes as they are, without the writer, so a test can open a layout that the
  // writer does not produce.
  std::unique_ptr<CPdbDatabase> OpenBytes(const std::vector<uint8_t>& file) {
    m_game.Folder().Write("Changed.pdb", file);
    auto db = std::make_unique<CPdbDatabase>();
    db->Attach(m_game.Get());
    EXPECT_EQ(db->Open("Changed", nullptr), 1);
    return db;
  }

  // The database is destroyed on return, so whatever the store keeps must outlive the reader.
  // Tests that look at the file image open the database themselves and call ReadWorldRecords
  // directly.
  bool Read(CPictureStore* store, const Records& records, uint32_t* counter) {
    std::unique_ptr<CPdbDatabase> db = Open(records);
    return store->ReadWorldRecords(db.get(), counter, &m_stream);
  }

  // Saves the world's part of the store through a 65000-byte buffer, as the world
  // save does, and opens the file written.
  std::unique_ptr<CPdbDatabase> Save(CPictureStore* store, const char* shortName, uint32_t* counter,
                                     int32_t* pending = nullptr) {
    // The world only lends its short name: with "visg" the store writes entries whose names begin
    // with "visg_" and leaves the others out.
    CWorld world;
    world.SetShortName(shortName);
    std::vector<uint8_t> buffer(65000);
    CByteStream stream(m_game.Get());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader("Saved", "Dnwd", "Dnmc", 0, 0);
    // The stream's buffer bounds the size of a record: one that does not fit makes this call
    // return false, as the overflow test below shows.
    EXPECT_TRUE(store->WriteWorldRecords(&world, &writer, counter, &stream));
    // Taken before the file is written, so it is the number of records the store handed to the
    // writer.
    if (pending) *pending = writer.GetPendingCount();
    EXPECT_EQ(writer.Write(m_game.Folder().File("Saved").c_str()), 1);
    auto db = std::make_unique<CPdbDatabase>();
    db->Attach(m_game.Get());
    EXPECT_EQ(db->Open("Saved", nullptr), 1);
    return db;
  }

  // The record as written: the database hands it back with its two trailing zero bytes
  // and the padding to the next record.
  static std::string RecordHex(CPdbDatabase* db, uint16_t id, size_t written) {
    // The caller owns the record that ReadRecord returns. Faults come back as text, so the
    // comparison in the test prints what went wrong.
    std::unique_ptr<CPdbRecord> record(db->ReadRecord(id));
    if (!record) return "missing";
    // Two trailing zeros and at most three bytes of padding are allowed. For 30 bytes written, a
    // size from 32 to 35 passes.
    if (record->m_size < written + 2 || record->m_size > written + 5) return "size " + std::to_string(record->m_size);
    // A non-zero byte in the tail would mean that the store wrote more than the test expects.
    for (size_t i = written; i < record->m_size; ++i) {
      if (record->m_data[i] != 0) return "tail not zero";
    }
    return ToHex(record->m_data, written);
  }

  // Declared before the stream, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  CTestGame m_game;
  CByteStream m_stream;
};

// Slot 0 stays empty, so the count starts at 1 and is one more than the last slot handed out.
// Deleting empties a slot without lowering the count, and so slot numbers keep their meaning for
// the life of the tables.
TEST_F(PictureStoreTest, SlotsCountFromOneAndAreNeverReused) {
  CPictureStore store;
  store.Init(m_game.Get());
  EXPECT_EQ(store.GetPictureCount(), 1);
  EXPECT_EQ(store.FindPicture("visg_a"), nullptr);
  EXPECT_EQ(store.FindPicture(nullptr), nullptr);

  CPicture* first = store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "visg_a");
  ASSERT_TRUE(first);
  EXPECT_EQ(store.GetPicture(1), first);
  EXPECT_EQ(store.GetPicture(0), nullptr);
  EXPECT_EQ(first->GetWidth(), 2);
  // An added picture has id 0, and the size lookups by id answer 0 for that id.
  EXPECT_EQ(first->m_pictureId, 0);
  // A name may be used twice. The twin takes slot 2 and stays hidden behind slot 1 until the first
  // is deleted.
  CPicture* twin = store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "visg_a");
  // Names are compared with case: the two spellings are separate pictures, and a third spelling
  // finds neither.
  CPicture* lower = store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "face00000001");
  CPicture* upper = store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "Face00000001");
  EXPECT_EQ(store.GetPictureCount(), 5);
  EXPECT_EQ(store.FindPicture("visg_a"), first);
  EXPECT_EQ(store.FindPicture("face00000001"), lower);
  EXPECT_EQ(store.FindPicture("Face00000001"), upper);
  EXPECT_EQ(store.FindPicture("FACE00000001"), nullptr);

  // Removes only the first match. The null and unknown names after it must change nothing, so the
  // count stays at 5 and the twin is now found.
  store.DeletePicture("visg_a");
  store.DeletePicture(nullptr);
  store.DeletePicture("visg_none");
  EXPECT_EQ(store.GetPicture(1), nullptr);
  EXPECT_EQ(store.GetPictureCount(), 5);
  EXPECT_EQ(store.FindPicture("visg_a"), twin);
  // Unloading and loading again by name must keep the entry in its slot, so the same pointer is
  // found afterwards.
  store.UnloadPicture("visg_a");
  store.LoadPicture("visg_a");
  EXPECT_EQ(store.FindPicture("visg_a"), twin);

  // Slot 1 is free by now, yet the new picture goes to slot 5, the current count.
  CPicture* next = store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "visg_b");
  EXPECT_EQ(store.GetPicture(5), next);
  EXPECT_EQ(store.GetPicture(1), nullptr);
}

// The table grows before it is quite full. At a count of 1499, which is 1500 less one, the next
// add first makes the capacity 1600 and then fills slot 1499.
TEST_F(PictureStoreTest, TablesGrowByAHundredWhenTheCountReachesCapacityLessOne) {
  CPictureStore store;
  store.Init(m_game.Get());
  EXPECT_EQ(store.GetPictureCapacity(), 1500);
  EXPECT_EQ(store.GetPaletteCapacity(), 1000);
  // 1498 adds on top of the empty slot 0 bring the count to 1499, the last value at which no
  // growth has happened yet. The equal names do not matter here.
  for (int32_t i = 1; i <= 1498; ++i) store.AddPicture(AllocateBytes(8), 8, 0, 0, "visg_p");
  EXPECT_EQ(store.GetPictureCount(), 1499);
  EXPECT_EQ(store.GetPictureCapacity(), 1500);
  CPicture* last = store.AddPicture(AllocateBytes(8), 8, 0, 0, "visg_last");
  EXPECT_EQ(store.GetPictureCapacity(), 1600);
  EXPECT_EQ(store.GetPicture(1499), last);
  EXPECT_NE(store.GetPicture(1), nullptr);  // kept over the growth

  // Clear gives up the tables themselves, not just their entries, so both capacities fall to 0
  // while the count goes back to 1 for the empty slot.
  store.Clear();
  EXPECT_EQ(store.GetPictureCount(), 1);
  EXPECT_EQ(store.GetPictureCapacity(), 0);
  EXPECT_EQ(store.GetPaletteCapacity(), 0);
  EXPECT_EQ(store.FindPicture("visg_last"), nullptr);
  // An add must work without tables: it grows the capacity from 0 to 100 and uses slot 1, without
  // a new call to Init.
  store.AddPicture(AllocateBytes(8), 8, 0, 0, "visg_p");
  EXPECT_EQ(store.GetPictureCapacity(), 100);
  EXPECT_EQ(store.GetPictureCount(), 2);
}

// A size query answers 0 by 0 when there is nothing to measure, so callers get defined numbers
// without checking the picture or the id first.
TEST_F(PictureStoreTest, PicturesWithoutIdOrRecordGiveNoSizes) {
  CPictureStore store;
  store.Init(m_game.Get());
  // Starting at -1 shows that the zeros are really written and not just left over.
  int32_t w = -1, h = -1;
  GetPictureSize(nullptr, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  CPicture unloaded;
  unloaded.LoadFromDatabase(nullptr, 3518);  // keeps no record
  EXPECT_EQ(unloaded.m_record, nullptr);
  GetPictureSize(&unloaded, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);

  std::unique_ptr<CPdbDatabase> db = Open(OnePictureWorld());
  CPicture* picture = new CPicture;
  // The data record does not carry the picture's size; in a world it comes from the picture list.
  // Here it is set by hand before the load, along with an id to look the picture up by.
  picture->m_recordSize = 14;
  picture->m_pictureId = 7;
  // Loading is enough to make the sizes available under id 7, although the picture was never given
  // to AddPicture.
  ASSERT_TRUE(store.LoadPictureData(picture, db.get(), 4001));
  GetPictureSize(picture, &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(store.GetWidthById(7), 2);
  EXPECT_EQ(store.GetHeightById(7), 2);
  EXPECT_EQ(store.GetWidthById(0), 0);
  EXPECT_EQ(store.GetWidthById(60000), 0);  // beyond the table
  // Nothing was loaded under id 8, so the 2 by 2 left in the variables by the earlier query must
  // be overwritten with zeros.
  store.GetSizeById(8, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // A picture that has its record reads nothing more.
  EXPECT_TRUE(store.LoadPictureData(picture, db.get(), 9999));
  // This picture was made by the test and never added to a slot, so the test deletes it.
  delete picture;
}

// Only live pictures with the world's prefix are saved. The face goes through the store into a
// file and back, and its record must come out unchanged.
TEST_F(PictureStoreTest, SavesTheWorldsFaceAsAListAndADataRecord) {
  CIndexedPicture face;
  face.m_width = 50;
  face.m_height = 50;
  face.m_indices.assign(2500, 1);
  face.m_colours.assign(256, {128, 128, 128, 0});
  uint32_t size = CPictureCodec::GetIndexedRecordSize(face);
  // The size fits 8 head bytes, 2500 one-byte indices and 256 two-byte colours: 8 + 2500 + 512 =
  // 3020. The small picture adds up the same way, 8 + 4 + 2 = 14.
  ASSERT_EQ(size, 3020u);
  std::vector<uint8_t> faceRecord(size);
  ASSERT_TRUE(CPictureCodec::WriteIndexedRecord(face, faceRecord.data(), size, false));

  CPictureStore store;
  store.Init(m_game.Get());
  // Around the face stand three that must not be saved: one with another prefix, one that is
  // deleted and one whose name lacks the underscore.
  store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "base_wall");
  store.AddPicture(NewRecord(faceRecord), size, 50, 50, "visg_face00000001");
  store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "visg_gone");
  store.DeletePicture("visg_gone");
  store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "visgX");  // not the prefix

  uint32_t counter = 4000;
  int32_t pending = 0;
  std::unique_ptr<CPdbDatabase> saved = Save(&store, "visg", &counter, &pending);
  // Three ids are used: 4000 for the picture list, 4001 for the face and 4002 for the empty
  // palette list.
  EXPECT_EQ(counter, 4003u);
  EXPECT_EQ(pending, 3);
  EXPECT_EQ(RecordHex(saved.get(), 4000, 30),
            Hex("3c 00 01 00"
                "76 69 73 67 5f 66 61 63 65 30 30 30 30 30 30 30 31 00"  // visg_face00000001
                "00 00 cc 0b 00 00"                                      // record size 3020
                "a1 0f"));                                               // record 4001
  // 3024 bytes are the 4 head bytes and the 3020 of the picture.
  EXPECT_EQ(RecordHex(saved.get(), 4001, 3024), Hex(Concat(HexBytes("3e 00 00 00"), faceRecord)));
  EXPECT_EQ(RecordHex(saved.get(), 4002, 4), Hex("3d 00 00 00"));

  // And back: only the world's own picture, byte for byte.
  CPictureStore loaded;
  // The counter must go back to the first record, since saving left it at 4003. The receiving
  // store had no Init and starts without tables.
  counter = 4000;
  ASSERT_TRUE(loaded.ReadWorldRecords(saved.get(), &counter, &m_stream));
  EXPECT_EQ(counter, 4003u);
  // One picture and the empty slot 0 make a count of 2.
  EXPECT_EQ(loaded.GetPictureCount(), 2);
  CPicture* read = loaded.FindPicture("visg_face00000001");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->m_recordSize, 3020u);
  EXPECT_EQ(std::vector<uint8_t>(read->m_record, read->m_record + 3020), faceRecord);
}

// A world without pictures of its own still gets both lists, each with a count of zero, because a
// load fails when either is missing. That takes two ids, so the counter ends at 4002.
TEST_F(PictureStoreTest, EmptyStoreStillWritesBothLists) {
  CPictureStore store;
  store.Init(m_game.Get());
  store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "base_wall");
  uint32_t counter = 4000;
  int32_t pending = 0;
  std::unique_ptr<CPdbDatabase> saved = Save(&store, "visg", &counter, &pending);
  EXPECT_EQ(counter, 4002u);
  EXPECT_EQ(pending, 2);
  EXPECT_EQ(RecordHex(saved.get(), 4000, 4), Hex("3c 00 00 00"));
  EXPECT_EQ(RecordHex(saved.get(), 4001, 4), Hex("3d 00 00 00"));
}

// Palettes come only from worlds: two palettes read, the world's one written back.
TEST_F(PictureStoreTest, PaletteColourRecordOf256ColoursIs547Bytes) {
  // The colour count sits on an even offset. The text "x" ends at 15, so one zero pads it to 16;
  // the second entry has an empty text that ends at 30 and needs no padding.
  const char kPaletteList[] =
      "3d 00 02 00"
      "76 69 73 67 5f 70 61 6c 00"  // visg_pal
      "78 00"                       // text "x"
      "00 00 01"                    // 256 colours
      "a2 0f"                       // record 4002
      "62 61 73 65 5f 70 61 6c 00"  // base_pal
      "00"                          // no text
      "01 00"                       // 1 colour
      "a3 0f";                      // record 4003
  // A two-byte tag, then three cycles of nine bytes with a zero between them to keep the next one
  // even. The last has no padding, which gives 2 + 10 + 10 + 9 = 31 bytes.
  const char kCycles[] =
      "40 00"
      "01 00 02 00 03 00 04 05 06 00"
      "02 01 00 00 ff ff 07 08 09 00"
      "00 00 00 00 00 00 01 00 ff";
  // The expected length adds up as 4 head bytes, 256 colours of two bytes and 31 bytes of cycles:
  // 4 + 512 + 31 = 547.
  std::vector<uint8_t> colours = HexBytes("3f 00 00 00");
  for (uint32_t i = 0; i < 256; ++i) {
    colours.push_back(static_cast<uint8_t>(i));
    colours.push_back(static_cast<uint8_t>(i));
  }
  colours = Concat(colours, HexBytes(kCycles));
  ASSERT_EQ(colours.size(), 547u);
  // The shortest useful colour record: 4 head bytes, one colour stored as 10 84 for 0x8410, and
  // the same 31 bytes of tag and cycles.
  const char kOneColour[] =
      "3f 00 00 00 10 84"
      "40 00 00 00 00 00 00 00 01 00 ff 00 00 00 00 00 00 00 01 00 ff 00 00 00 00 00 00 00 01 00 ff";

  CPictureStore store;
  store.Init(m_game.Get());
  uint32_t counter = 4000;
  ASSERT_TRUE(Read(&store,
                   {{4000, HexBytes("3c 00 00 00")},
                    {4001, HexBytes(kPaletteList)},
                    {4002, colours},
                    {4003, HexBytes(kOneColour)}},
                   &counter));
  EXPECT_EQ(counter, 4004u);
  // Palettes also leave slot 0 empty, so two of them give a count of 3.
  EXPECT_EQ(store.GetPaletteCount(), 3);
  CPalette* palette = store.FindPalette("visg_pal");
  ASSERT_TRUE(palette);
  EXPECT_EQ(store.GetPalette(1), palette);
  EXPECT_STREQ(palette->m_text, "x");
  ASSERT_EQ(palette->m_colourCount, 256);
  // Colour i was stored as the byte i twice, so entry 5 reads 0x0505. The order of the two bytes
  // is checked by the cycles and by the one-colour palette.
  EXPECT_EQ(palette->m_colours[5], 0x0505);
  EXPECT_EQ(palette->m_cycles[1].first, 0x0102);
  EXPECT_EQ(palette->m_cycles[1].third, 0xffff);
  EXPECT_EQ(palette->m_cycles[1].sixth, 9);
  CPalette* base = store.FindPalette("base_pal");
  ASSERT_TRUE(base);
  // An empty text in the list becomes a null pointer, not an empty string.
  EXPECT_EQ(base->m_text, nullptr);
  ASSERT_EQ(base->m_colourCount, 1);
  EXPECT_EQ(base->m_colours[0], 0x8410);
  EXPECT_EQ(base->m_cycles[0].sixth, 255);
  EXPECT_EQ(store.FindPalette(nullptr), nullptr);

  // Only visg_pal has the prefix, so the saved list holds one entry and its colours go to 4002.
  // With the empty picture list at 4000 and the palette list at 4001, the counter ends at 4003.
  counter = 4000;
  std::unique_ptr<CPdbDatabase> saved = Save(&store, "visg", &counter);
  EXPECT_EQ(counter, 4003u);
  EXPECT_EQ(RecordHex(saved.get(), 4000, 4), Hex("3c 00 00 00"));
  EXPECT_EQ(RecordHex(saved.get(), 4001, 20),
            Hex("3d 00 01 00 76 69 73 67 5f 70 61 6c 00 78 00 00 00 01 a2 0f"));
  EXPECT_EQ(RecordHex(saved.get(), 4002, 547), Hex(colours));
}

// Loading does not look for names that are already there. The second load adds another picture in
// slot 2, and a search by name still gives slot 1.
TEST_F(PictureStoreTest, LoadingAWorldTwiceDoublesItsPicturesAndFindsTheFirst) {
  CPictureStore store;
  store.Init(m_game.Get());
  uint32_t counter = 4000;
  ASSERT_TRUE(Read(&store, OnePictureWorld(), &counter));
  EXPECT_EQ(counter, 4003u);
  // Each load starts from the counter it is given; left at 4003, it would look for the picture
  // list under the wrong id.
  counter = 4000;
  ASSERT_TRUE(Read(&store, OnePictureWorld(), &counter));
  EXPECT_EQ(store.GetPictureCount(), 3);
  ASSERT_TRUE(store.GetPicture(2));
  EXPECT_STREQ(store.GetPicture(2)->GetName(), "visg_a");
  EXPECT_EQ(store.FindPicture("visg_a"), store.GetPicture(1));
  EXPECT_EQ(Hex(std::vector<uint8_t>(store.GetPicture(1)->m_record, store.GetPicture(1)->m_record + 14)),
            Hex(kSmallPicture));
}

// Each case spoils one thing in an otherwise good world, and the load must return false whether
// the fault comes in the first record or the last.
TEST_F(PictureStoreTest, MalformedWorldRecordsFailTheLoad) {
  const std::vector<uint8_t> list = HexBytes(kOnePictureList);
  const std::vector<uint8_t> data = PictureData(kSmallPicture);
  const std::vector<uint8_t> palettes = HexBytes(kEmptyPaletteList);
  // One palette "p" of two colours with its colours in record 4003.
  const std::vector<uint8_t> onePalette = HexBytes("3d 00 01 00 70 00 00 00 02 00 a3 0f");
  struct Case {
    const char* what;
    Records records;
  };
  // The numbers that make the faults: a count of 2 over bytes for one entry; a size of 88 13, or
  // 5000, over a record of 18 bytes; two colours that need 4 bytes after the head where there are
  // none.
  const Case kCases[] = {
      {"no picture list", {{4001, data}, {4002, palettes}}},
      {"picture list with another tag", {{4000, HexBytes("3d 00 00 00")}, {4002, palettes}}},
      {"picture list shorter than its count", {{4000, HexBytes("3c 00 02 00 76 69 73 67 5f 61 00 00 0e 00 00 00 a1 0f")},
                                               {4001, data},
                                               {4002, palettes}}},
      {"no picture-data record", {{4000, list}, {4002, palettes}}},
      {"picture-data record shorter than its head", {{4000, list}, {4001, HexBytes("3e 00")}, {4002, palettes}}},
      {"record size beyond the record",
       {{4000, HexBytes("3c 00 01 00 76 69 73 67 5f 61 00 00 88 13 00 00 a1 0f")}, {4001, data}, {4002, palettes}}},
      {"picture-data record with another tag",
       {{4000, list}, {4001, Concat(HexBytes("3f 00 00 00"), HexBytes(kSmallPicture))}, {4002, palettes}}},
      {"no palette list", {{4000, list}, {4001, data}}},
      {"no palette colours", {{4000, list}, {4001, data}, {4002, onePalette}}},
      {"palette colours shorter than the count",
       {{4000, list}, {4001, data}, {4002, onePalette}, {4003, HexBytes("3f 00 00 00")}}},
      {"palette colours without cycles",
       {{4000, list}, {4001, data}, {4002, onePalette}, {4003, HexBytes("3f 00 00 00 11 11 22 22")}}},
  };
  for (const Case& c : kCases) {
    // Every case gets a new store, because without a journal a failed load does not take back what
    // it had already added.
    CPictureStore store;
    store.Init(m_game.Get());
    uint32_t counter = 4000;
    EXPECT_FALSE(Read(&store, c.records, &counter)) << c.what;
  }
  // The same world without a fault loads.
  CPictureStore store;
  // The good world differs from the last case only by the 31 bytes of tag and cycles after its two
  // colours.
  uint32_t counter = 4000;
  EXPECT_TRUE(Read(&store,
                   {{4000, list},
                    {4001, data},
                    {4002, onePalette},
                    {4003, HexBytes("3f 00 00 00 11 11 22 22 40 00 00 00 00 00 00 00 01 00 ff 00 00 00 00 00 "
                                    "00 00 01 00 ff 00 00 00 00 00 00 00 01 00 ff")}},
                   &counter));
  EXPECT_EQ(counter, 4004u);
  ASSERT_TRUE(store.FindPalette("p"));
  EXPECT_EQ(store.FindPalette("p")->m_colours[1], 0x2222);
}

// A save reports failure through its return value alone; the counter moves on just the same.
TEST_F(PictureStoreTest, SaveFailsWhenARecordOverflowsTheBuffer) {
  CPictureStore store;
  store.Init(m_game.Get());
  // With its 4 head bytes this record needs 68 bytes. The list needs 22: 4 for its head, 9 for the
  // name, 3 of padding, 4 for the size and 2 for the id.
  store.AddPicture(AllocateBytes(64), 64, 0, 0, "visg_big");
  CWorld world;
  world.SetShortName("visg");
  std::vector<uint8_t> buffer(60);  // holds the list but not the picture's data
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("Saved", "Dnwd", "Dnmc", 0, 0);
  uint32_t counter = 4000;
  EXPECT_FALSE(store.WriteWorldRecords(&world, &writer, &counter, &stream));
  // The ids of the list, the data and the palette list are all used up although the data did not
  // fit, so the counter cannot tell a caller that the save failed.
  EXPECT_EQ(counter, 4003u);
}

TEST_F(PictureStoreTest, RolledBackLoadLeavesTheStoreAsItWas) {
  // One picture and one palette, so that both tables have something to undo.
  const Records world = {{4000, HexBytes(kOnePictureList)},
                         {4001, PictureData(kSmallPicture)},
                         {4002, HexBytes("3d 00 01 00 70 00 00 00 01 00 a3 0f")},
                         {4003, HexBytes("3f 00 00 00 11 11 40 00 00 00 00 00 00 00 01 00 ff 00 00 00 00 00 "
                                         "00 00 01 00 ff 00 00 00 00 00 00 00 01 00 ff")}};
  CPictureStore store;
  store.Init(m_game.Get());
  CPicture* before = store.AddPicture(NewRecord(HexBytes(kSmallPicture)), 14, 2, 2, "base_a");
  {
    // The journal must be in place before the load starts, since it is what undoes the additions
    // made while it is open.
    CLoadJournal journal;
    uint32_t counter = 4000;
    ASSERT_TRUE(Read(&store, world, &counter));
    // The empty slot, base_a and visg_a make 3 pictures; the empty slot and "p" make 2 palettes.
    EXPECT_EQ(store.GetPictureCount(), 3);
    EXPECT_EQ(store.GetPaletteCount(), 2);
    journal.Rollback();
  }
  EXPECT_EQ(store.GetPictureCount(), 2);
  EXPECT_EQ(store.GetPaletteCount(), 1);
  EXPECT_EQ(store.GetPictureCapacity(), 1500);
  // The picture added before the journal was opened keeps its slot and its address.
  EXPECT_EQ(store.GetPicture(1), before);
  EXPECT_EQ(store.FindPicture("visg_a"), nullptr);
  EXPECT_EQ(store.FindPalette("p"), nullptr);

  // A load that fails half-way on a store that had to grow: the journal, not the store,
  // undoes it, back to no tables at all.
  CPictureStore fresh;
  {
    CLoadJournal journal;
    uint32_t counter = 4000;
    Records broken = world;
    // The list now names a second palette whose colours would be in 4004, which does not exist.
    // The load fails only after the picture and the first palette are in.
    broken[2].second = HexBytes("3d 00 02 00 70 00 00 00 01 00 a3 0f 71 00 00 00 01 00 a4 0f");
    EXPECT_FALSE(Read(&fresh, broken, &counter));
    EXPECT_EQ(fresh.GetPictureCount(), 2);
    // Both tables still hold the partial load here. Nobody calls Rollback: the journal undoes the
    // load when it is destroyed at the end of this block without a Commit.
    EXPECT_EQ(fresh.GetPaletteCount(), 2);
  }
  EXPECT_EQ(fresh.GetPictureCount(), 1);
  EXPECT_EQ(fresh.GetPaletteCount(), 1);
  EXPECT_EQ(fresh.GetPictureCapacity(), 0);
  EXPECT_EQ(fresh.GetPaletteCapacity(), 0);

  // A committed load stays.
  {
    CLoadJournal journal;
    uint32_t counter = 4000;
    ASSERT_TRUE(Read(&store, world, &counter));
    // After Commit the journal's end leaves the load in place.
    journal.Commit();
  }
  EXPECT_EQ(store.GetPictureCount(), 3);
  EXPECT_NE(store.FindPicture("visg_a"), nullptr);
}

// Pictures read from a file that was read whole point into its image for their record
// and their name, and keep the image after the reader is gone; deleting, renaming and
// clearing let go of exactly what they should.
TEST_F(PictureStoreTest, LoadedPicturesShareTheFileImage) {
  CPictureStore store;
  store.Init(m_game.Get());
  CFileImage* image = nullptr;
  const uint8_t* list = nullptr;
  const uint8_t* data = nullptr;
  {
    std::unique_ptr<CPdbDatabase> db = Open(TwoPictureWorld());
    image = db->GetImage();
    ASSERT_NE(image, nullptr);
    // The test takes a reference of its own, so the image and the two record views stay valid
    // after the database is destroyed and the count can be read to the end.
    image->AddReference();
    uint32_t size = 0;
    // These pointers lead into the image itself, so comparing addresses with them shows whether a
    // picture shares bytes or has copied them.
    list = db->ViewRecord(4000, &size);
    data = db->ViewRecord(4002, &size);
    uint32_t counter = 4000;
    ASSERT_TRUE(store.ReadWorldRecords(db.get(), &counter, &m_stream));
    EXPECT_EQ(counter, 4004u);
  }
  // A picture takes one reference, not two, although both its record and its name lie in the
  // image.
  EXPECT_EQ(image->GetReferenceCount(), 3u);  // this test's and one per picture
  CPicture* a = store.FindPicture("visg_a");
  CPicture* b = store.FindPicture("visg_b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(store.GetPicture(1), a);
  EXPECT_EQ(store.GetPicture(2), b);
  EXPECT_TRUE(a->HasSharedRecord());
  EXPECT_EQ(a->GetImage(), image);
  // The shared record begins after the 4 head bytes of the data record.
  EXPECT_EQ(b->m_record, data + 4);
  EXPECT_EQ(a->GetName(), reinterpret_cast<const char*>(list + 4));
  EXPECT_EQ(b->GetName(), reinterpret_cast<const char*>(list + 18));
  // The hashes must be right for a name that was only pointed at, as they are for one that was
  // set.
  EXPECT_EQ(a->GetNameHash(), HashName("visg_a"));
  EXPECT_EQ(a->GetPrefixHash(), HashPrefix("visg_a"));
  EXPECT_EQ(RecordOf(a), Hex(kSmallPicture));
  EXPECT_EQ(RecordOf(b), Hex(kSecondPicture));
  EXPECT_EQ(a->GetWidth(), 2);

  // A new name or a name read from a stream is the picture's own; the bytes in the
  // image stay as they were.
  a->SetName("visg_c");
  EXPECT_EQ(store.FindPicture("visg_c"), a);
  EXPECT_EQ(store.FindPicture("visg_a"), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(list + 4), "visg_a");
  const uint8_t named[] = {'v', 'i', 's', 'g', '_', 'd', 0};
  CByteStream in(m_game.Get());
  in.AttachForRead(named, sizeof named);
  // Reading a picture from a stream takes in its name here, so these seven bytes are enough. The
  // record stays the one shared with the image.
  in.Object(b);
  EXPECT_STREQ(b->GetName(), "visg_d");
  EXPECT_NE(b->GetName(), reinterpret_cast<const char*>(list + 18));
  EXPECT_EQ(b->GetNameHash(), HashName("visg_d"));
  EXPECT_EQ(image->GetReferenceCount(), 3u);  // the records still point into it

  // Saving writes the same bytes it read.
  uint32_t counter = 4000;
  // Both new names keep the prefix, so both pictures are saved under the same ids as before. Only
  // the data records are compared, because the list now holds other names.
  std::unique_ptr<CPdbDatabase> saved = Save(&store, "visg", &counter);
  EXPECT_EQ(RecordHex(saved.get(), 4001, 18), Hex(PictureData(kSmallPicture)));
  EXPECT_EQ(RecordHex(saved.get(), 4002, 18), Hex(PictureData(kSecondPicture)));

  store.DeletePicture("visg_c");
  // Deleting lets go of the picture's reference at once, and Clear then releases the last one held
  // by a picture.
  EXPECT_EQ(image->GetReferenceCount(), 2u);
  store.Clear();
  EXPECT_EQ(image->GetReferenceCount(), 1u);
  // Gives back the reference taken at the start of the test, the only one left.
  image->Release();
}

// A picture whose bytes would lie at an odd place in the image, as no writer of this
// system stores them, gets a copy of its own; its name still comes from the image.
TEST_F(PictureStoreTest, PictureDataAtAnUnalignedOffsetIsCopied) {
  std::vector<uint8_t> file = FileOf(TwoPictureWorld());
  // Two bytes more in front of record 4002: its entry, and those after it, move by two.
  auto offsetAt = [&file](uint32_t e) {
    return static_cast<uint32_t>(file[e] << 24 | file[e + 1] << 16 | file[e + 2] << 8 | file[e + 3]);
  };
  // The record entries start at byte 78 and take 8 bytes each. Record 4002 is the third, so its
  // entry is at 78 + 16 = 94.
  const uint32_t entry = 78 + 8 * 2;
  // The old offset must be read before the entries change. The entries lie in front of the record
  // data, so the insertion does not move them.
  file.insert(file.begin() + offsetAt(entry), {0, 0});
  // Covers the entries at 94 and 102, for records 4002 and 4003; the two before them keep their
  // offsets.
  for (uint32_t e = entry; e < 78 + 8 * 4; e += 8) {
    const uint32_t moved = offsetAt(e) + 2;
    for (uint32_t k = 0; k < 4; ++k) file[e + k] = static_cast<uint8_t>(moved >> (24 - 8 * k));
  }

  CPictureStore store;
  store.Init(m_game.Get());
  std::unique_ptr<CPdbDatabase> db = OpenBytes(file);
  CFileImage* image = db->GetImage();
  uint32_t counter = 4000;
  ASSERT_TRUE(store.ReadWorldRecords(db.get(), &counter, &m_stream));
  CPicture* a = store.GetPicture(1);
  CPicture* b = store.GetPicture(2);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->HasSharedRecord());
  EXPECT_FALSE(b->HasSharedRecord());
  EXPECT_EQ(RecordOf(b), Hex(kSecondPicture));
  EXPECT_STREQ(b->GetName(), "visg_b");
  EXPECT_EQ(b->GetImage(), image);
  // The database and both pictures hold the image: the second has its own record but still needs
  // the image for its name.
  EXPECT_EQ(image->GetReferenceCount(), 3u);
  store.Clear();
  // The database is still open here and holds the one reference that remains.
  EXPECT_EQ(image->GetReferenceCount(), 1u);
}

// A file too large to read whole is read record by record: the pictures get copies of
// their records and names, the same as from an image.
TEST_F(PictureStoreTest, FileTooLargeToReadWholeGivesCopies) {
  Records records = TwoPictureWorld();
  records.push_back({9999, HexBytes("00")});  // the last record runs to the end of the file
  std::vector<uint8_t> file = FileOf(records);
  m_game.Folder().Write("Large.pdb", file);
  // One byte over 64 MiB. The added length falls to record 9999, so the sizes of the records that
  // are loaded stay the same.
  std::filesystem::resize_file(m_game.Folder().File("Large.pdb"), (64u << 20) + 1);
  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("Large", nullptr), 1);
  EXPECT_EQ(db.GetImage(), nullptr);
  // Without an image there is nothing to point into, so a view of a record that does exist is
  // null.
  uint32_t size = 0;
  EXPECT_EQ(db.ViewRecord(4001, &size), nullptr);

  CPictureStore store;
  store.Init(m_game.Get());
  uint32_t counter = 4000;
  ASSERT_TRUE(store.ReadWorldRecords(&db, &counter, &m_stream));
  EXPECT_EQ(counter, 4004u);
  // The file is closed before the pictures are looked at, so their bytes and names cannot depend
  // on the reader.
  db.Close();
  for (const auto& [name, bytes] : {std::pair{"visg_a", kSmallPicture}, std::pair{"visg_b", kSecondPicture}}) {
    CPicture* picture = store.FindPicture(name);
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_FALSE(picture->HasSharedRecord()) << name;
    EXPECT_EQ(picture->GetImage(), nullptr) << name;
    EXPECT_EQ(RecordOf(picture), Hex(bytes)) << name;
  }
  EXPECT_EQ(store.GetPicture(2), store.FindPicture("visg_b"));
}

// A load rolled back by its journal, whether it failed or not, leaves no picture that
// holds the image.
TEST_F(PictureStoreTest, RolledBackLoadLetsGoOfTheImage) {
  // Index 3 is the palette list. Its one palette asks for record 4004, so this load fails after
  // both pictures have been read.
  Records broken = TwoPictureWorld();
  broken[3].second = HexBytes("3d 00 01 00 70 00 00 00 01 00 a4 0f");  // a palette without colours
  const struct {
    Records records;
    bool loads;
  } kCases[] = {{TwoPictureWorld(), true}, {broken, false}};
  for (const auto& [records, loads] : kCases) {
    CPictureStore store;
    store.Init(m_game.Get());
    std::unique_ptr<CPdbDatabase> db = Open(records);
    CFileImage* image = db->GetImage();
    image->AddReference();
    {
      CLoadJournal journal;
      uint32_t counter = 4000;
      EXPECT_EQ(store.ReadWorldRecords(db.get(), &counter, &m_stream), loads);
      // The database, this test and the two pictures make 4, whether the load returned true or
      // false, since pictures are read before palettes.
      EXPECT_EQ(image->GetReferenceCount(), 4u) << loads;
    }
    // No Commit was made, so the journal has removed the pictures of the good load too, along with
    // their references.
    EXPECT_EQ(store.GetPictureCount(), 1);
    EXPECT_EQ(image->GetReferenceCount(), 2u) << loads;
    // Destroying the reader drops its reference and leaves only the one taken by the test.
    db.reset();
    EXPECT_EQ(image->GetReferenceCount(), 1u);
    image->Release();
  }
}

// What a picture holds of an image: the reference lasts its life, records set later are
// its own, and a second image gives a copy.
TEST(Picture, SharedRecordsAndNamesFollowTheirImage) {
  // A new image starts with one reference, which belongs to its creator and is given back by the
  // Release calls at the end.
  CFileImage* first = CFileImage::Create(16);
  CFileImage* second = CFileImage::Create(16);
  ASSERT_TRUE(first && second);
  // Different starting values make it plain which image a byte came from: offset 8 holds 18 in the
  // first and 28 in the second.
  for (uint8_t i = 0; i < 16; ++i) {
    first->GetData()[i] = static_cast<uint8_t>(0x10 + i);
    second->GetData()[i] = static_cast<uint8_t>(0x20 + i);
  }
  // Ends the name that starts at offset 12, which is then the three bytes 1c 1d 1e.
  first->GetData()[15] = 0;
  {
    CPicture picture;
    ASSERT_TRUE(picture.ShareRecord(first, first->GetData() + 4, 8));
    ASSERT_TRUE(picture.ShareName(first, reinterpret_cast<const char*>(first->GetData() + 12)));
    EXPECT_EQ(first->GetReferenceCount(), 2u);
    EXPECT_EQ(picture.m_record, first->GetData() + 4);
    EXPECT_EQ(picture.GetName(), reinterpret_cast<const char*>(first->GetData() + 12));
    EXPECT_EQ(picture.GetNameHash(), HashName("\x1c\x1d\x1e"));
    // From another image: a copy, and no reference to it.
    ASSERT_TRUE(picture.ShareRecord(second, second->GetData() + 8, 4));
    EXPECT_FALSE(picture.HasSharedRecord());
    EXPECT_EQ(ToHex(picture.m_record, 4), "28 29 2a 2b");
    EXPECT_EQ(second->GetReferenceCount(), 1u);
    EXPECT_EQ(first->GetReferenceCount(), 2u);  // the name still points into it
    // Again an end for a name: from offset 14 it is the single byte 2e, copied because this is not
    // the picture's image.
    second->GetData()[15] = 0;
    ASSERT_TRUE(picture.ShareName(second, reinterpret_cast<const char*>(second->GetData() + 14)));
    EXPECT_STREQ(picture.GetName(), "\x2e");
    EXPECT_NE(picture.GetName(), reinterpret_cast<const char*>(second->GetData() + 14));
    // The picture takes over this buffer in place of the record it copied.
    picture.SetRecord(AllocateBytes(2), 2);
    // An empty name is none, as from a stream.
    ASSERT_TRUE(picture.ShareName(first, reinterpret_cast<const char*>(first->GetData() + 15)));
    EXPECT_EQ(picture.GetName(), nullptr);
    EXPECT_EQ(picture.GetNameHash(), 0);
  }
  // The picture held its reference until it was destroyed, even when neither its record nor its
  // name pointed into the image any longer.
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  EXPECT_EQ(second->GetReferenceCount(), 1u);
  first->Release();
  second->Release();
}

}  // namespace
