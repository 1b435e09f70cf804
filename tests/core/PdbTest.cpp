#include "core/Pdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Str.h"
#include "platform/Clock.h"
#include "support/TestGame.h"

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }
std::string Hex(const char* hex) { return Hex(HexBytes(hex)); }

// Dates in the files below: 1000000000 s after 1970 is 0xb7c07a80 s after 1904.
class PdbTest : public testing::Test {
 protected:
  PdbTest() : m_clock(0, 1000000000) { PlatformSetClockSource(&m_clock); }
  ~PdbTest() override { PlatformSetClockSource(nullptr); }

  // Writes the records with the given header into the module folder.
  int32_t WriteDatabase(const char* name, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& records,
                        const char* type = "Dnwd", const char* creator = "Dnmc") {
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader(name, type, creator, 0, 0);
    for (const auto& [id, bytes] : records) writer.AddRecord(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return writer.Write(m_game.Folder().File(name).c_str());
  }

  std::vector<uint8_t> RecordBytes(CPdbDatabase& db, uint16_t id) {
    CPdbRecord* record = db.ReadRecord(id);
    if (!record) return {};
    std::vector<uint8_t> bytes(record->m_data, record->m_data + record->m_size);
    delete record;
    return bytes;
  }

  PlatformManualClock m_clock;
  CTestGame m_game;
};

// One record of 10 bytes: header, one list entry, two 0 bytes, the record at 88, two 0 bytes.
const char kExampleFile[] =
    "44756e6d61726368566973616765 000000000000000000000000000000000000"  // name
    "0808 0001 b7c07a80 b7c07a80 00000000 00000000 00000000 00000000"    // attributes .. sort info
    "446e7764 446e6d63 00000000 00000000 0001"                           // type, creator .. count
    "00000058 00 000fa0"                                                 // record 4000 at 88
    "0000 0102030405060708090a 0000";

TEST_F(PdbTest, WritesTheOneRecordExampleByteForByte) {
  CByteStream stream(m_game.Get());
  uint8_t buffer[64];
  stream.AttachForWrite(buffer, sizeof(buffer));
  for (uint8_t i = 1; i <= 10; ++i) stream.U8(&i);

  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("DunmarchVisage", "Dnwd", "Dnmc", 1, 1);
  EXPECT_EQ(writer.AddStreamRecord(4000, &stream), 0);
  ASSERT_EQ(writer.Write(m_game.Folder().File("DunmarchVisage").c_str()), 1);
  EXPECT_EQ(Hex(m_game.Folder().Read("DunmarchVisage.pdb")), Hex(kExampleFile));

  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("DunmarchVisage", nullptr), 1);
  EXPECT_TRUE(db.HasType("Dnwd"));
  EXPECT_FALSE(db.HasType("Dnsv"));
  EXPECT_TRUE(db.HasCreator("Dnmc"));
  EXPECT_EQ(db.GetHeader().m_attributes, 0x0808);
  EXPECT_EQ(db.GetHeader().m_modificationDate, 0xb7c07a80u);
  ASSERT_EQ(db.GetRecordCount(), 1);
  EXPECT_EQ(db.GetIndex()[0].m_offset, 88u);
  // The last record runs to the end of the file, its two 0 bytes included.
  EXPECT_EQ(Hex(RecordBytes(db, 4000)), "01 02 03 04 05 06 07 08 09 0a 00 00");
  EXPECT_EQ(db.ReadRecord(4001), nullptr);
}

TEST_F(PdbTest, EmptyDatabaseIsTheDefaultHeaderAlone) {
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  ASSERT_EQ(writer.Write(m_game.Folder().File("Empty").c_str()), 1);
  EXPECT_EQ(Hex(m_game.Folder().Read("Empty.pdb")),
            Hex("6462 000000000000000000000000000000000000000000000000000000000000"
                "0000 0001 b7c07a80 b7c07a80 00000000 00000000 00000000 00000000"
                "20202020 20202020 00000000 00000000 0000"));

  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("Empty", "    "), 1);
  EXPECT_EQ(db.GetRecordCount(), 0);
  EXPECT_EQ(db.ReadRecord(0), nullptr);
}

TEST_F(PdbTest, RecordsStartAtMultiplesOfFour) {
  ASSERT_EQ(WriteDatabase("Sizes", {{1, {0x11}}, {2, {0x21, 0x22}}, {3, {0x31, 0x32, 0x33}},
                                    {0x1234, {0x41, 0x42, 0x43, 0x44}}}),
            1);
  std::vector<uint8_t> file = m_game.Folder().Read("Sizes.pdb");
  ASSERT_EQ(file.size(), 134u);
  EXPECT_EQ(Hex(std::vector<uint8_t>(file.begin() + 76, file.end())),
            Hex("0004"
                "00000070 00 000001  00000074 00 000002  00000078 00 000003  00000080 00 001234"
                "0000"
                "11 0000 00  2122 0000  313233 0000 000000  41424344 0000"));

  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("Sizes", nullptr), 1);
  ASSERT_EQ(db.GetRecordCount(), 4);
  const uint32_t sizes[] = {4, 4, 8, 6};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(db.GetIndex()[i].m_size, sizes[i]) << i;
  EXPECT_EQ(Hex(RecordBytes(db, 0x1234)), "41 42 43 44 00 00");
  EXPECT_EQ(Hex(RecordBytes(db, 3)), "31 32 33 00 00 00 00 00");
}

TEST_F(PdbTest, OpensOnlyTheExpectedCreatorWhateverTheType) {
  struct Case {
    const char* type;
    const char* creator;
    const char* asked;
    int32_t opens;
  } cases[] = {
      {"Dnwd", "Dnmc", nullptr, 1}, {"XXXX", "Dnmc", nullptr, 1}, {"Dnsv", "Dnsv", nullptr, 0},
      {"Dnwd", "Dnsv", nullptr, 0}, {"Dnsv", "Dnsv", "Dnsv", 1},  {"Dnwd", "Dnmc", "Dnsv", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(WriteDatabase("Creator", {{5, {1, 2}}}, c.type, c.creator), 1);
    CPdbDatabase db;
    db.Attach(m_game.Get());
    EXPECT_EQ(db.Open("Creator", c.asked), c.opens) << c.type << " " << c.creator;
    EXPECT_EQ(db.IsOpen(), c.opens == 1);
    EXPECT_EQ(RecordBytes(db, 5).size(), c.opens == 1 ? 4u : 0u);
  }
}

TEST_F(PdbTest, DuplicateIdsAreWrittenAndTheFirstIsRead) {
  ASSERT_EQ(WriteDatabase("Twice", {{7, {0xaa}}, {7, {0xbb}}}), 1);
  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("Twice", nullptr), 1);
  EXPECT_EQ(db.GetRecordCount(), 2);
  EXPECT_EQ(Hex(RecordBytes(db, 7)), "aa 00 00 00");
}

TEST_F(PdbTest, SuffixIsAppendedUnlessTheNameHoldsIt) {
  const char* cases[][2] = {
      {"World", "World.pdb"},         {"World.pdb", "World.pdb"},     {"World.PDB", "World.PDB.pdb"},
      {"a.pdb.old", "a.pdb.old"},     {"", ".pdb"},
  };
  for (const auto& c : cases) {
    CStr out;
    PdbFileName(c[0], &out);
    EXPECT_STREQ(out.GetText(), c[1]) << c[0];
  }
  ASSERT_EQ(WriteDatabase("Caps.PDB", {}), 1);
  EXPECT_TRUE(std::filesystem::exists(m_game.Folder().File("Caps.PDB.pdb")));
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.DeleteDatabase("Caps.PDB");
  EXPECT_FALSE(std::filesystem::exists(m_game.Folder().File("Caps.PDB.pdb")));
}

TEST_F(PdbTest, SetHeaderCutsTheNameAndSetsTheFlags) {
  CPdbWriter writer;
  writer.SetHeader("0123456789012345678901234567890123456789", "Dnwd", "Dnmc", 0, 0);
  EXPECT_STREQ(writer.GetHeader().m_name, "0123456789012345678901234567890");
  const int32_t flags[][3] = {{0, 0, 0}, {1, 0, 0x0008}, {0, 1, 0x0800}, {1, 1, 0x0808}};
  for (const auto& f : flags) {
    writer.SetHeader("x", "Dnsv", "Dnsv", f[0], f[1]);
    EXPECT_EQ(writer.GetHeader().m_attributes, f[2]);
  }
}

// The sound file of the example, damaged in one place each.
TEST_F(PdbTest, DamagedFilesFailToOpen) {
  const std::vector<uint8_t> good = HexBytes(kExampleFile);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t opens;
    uint32_t recordSize;
  };
  std::vector<Case> cases;
  cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 60), 0, 0});
  cases.push_back({"list cut off", std::vector<uint8_t>(good.begin(), good.begin() + 82), 0, 0});
  cases.push_back({"count beyond the file", good, 0, 0});
  cases.back().bytes[76] = 0xff;
  cases.back().bytes[77] = 0xff;
  cases.push_back({"offset past the end", good, 0, 0});
  cases.back().bytes[80] = 0x10;  // offset 0x1058
  cases.push_back({"offsets out of order", good, 0, 0});
  cases.back().bytes[77] = 2;
  cases.back().bytes.insert(cases.back().bytes.begin() + 86, {0, 0, 0, 0x50, 0, 0, 0x0f, 0xa1});  // at 80
  cases.push_back({"record at the very end", good, 1, 0});
  cases.back().bytes[81] = 100;
  cases.push_back({"name without its terminator", good, 1, 12});
  std::fill(cases.back().bytes.begin(), cases.back().bytes.begin() + 32, 'A');

  for (const Case& c : cases) {
    m_game.Folder().Write("Damaged.pdb", c.bytes);
    CPdbDatabase db;
    db.Attach(m_game.Get());
    EXPECT_EQ(db.Open("Damaged", nullptr), c.opens) << c.what;
    EXPECT_EQ(db.IsOpen(), c.opens == 1) << c.what;
    EXPECT_LT(std::char_traits<char>::length(db.GetHeader().m_name), 32u) << c.what;
    CPdbRecord* record = db.ReadRecord(4000);
    EXPECT_EQ(record != nullptr, c.opens == 1) << c.what;
    if (record) {
      EXPECT_EQ(record->m_size, c.recordSize) << c.what;
    }
    delete record;
  }
}

// The reader takes the file as it was when opened, so a file cut short afterwards
// neither over-reads nor changes what the records hold.
TEST_F(PdbTest, RecordsKeepTheBytesOfTheFileAsOpened) {
  ASSERT_EQ(WriteDatabase("Shrinks", {{1, {1, 2, 3, 4}}, {2, {5, 6, 7, 8}}}), 1);
  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("Shrinks", nullptr), 1);
  std::filesystem::resize_file(m_game.Folder().File("Shrinks.pdb"), 106);
  EXPECT_NE(RecordBytes(db, 1).size(), 0u);
  EXPECT_EQ(RecordBytes(db, 2), (std::vector<uint8_t>{5, 6, 7, 8, 0, 0}));
}

TEST_F(PdbTest, FailedWriteLeavesThePreviousFile) {
  ASSERT_EQ(WriteDatabase("Keep", {{1, {9, 9}}}), 1);
  const std::vector<uint8_t> before = m_game.Folder().Read("Keep.pdb");

  // A record that overflowed its stream.
  uint8_t buffer[2];
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer, sizeof(buffer));
  uint32_t big = 1;
  stream.U32(&big);
  CPdbWriter overflowed;
  overflowed.Attach(m_game.Get());
  overflowed.SetHeader("Keep", "Dnwd", "Dnmc", 0, 0);
  EXPECT_EQ(overflowed.AddStreamRecord(1, &stream), -1);
  EXPECT_EQ(overflowed.Write(m_game.Folder().File("Keep").c_str()), 0);

  // The target cannot be replaced (a folder stands there) or its folder is missing.
  std::filesystem::create_directory(m_game.Folder().File("Blocked.pdb"));
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.AddRecord(1, "x", 1);
  EXPECT_EQ(writer.Write(m_game.Folder().File("Blocked").c_str()), 0);
  EXPECT_EQ(writer.Write(m_game.Folder().File("missing/Keep").c_str()), 0);

  EXPECT_EQ(m_game.Folder().Read("Keep.pdb"), before);
  EXPECT_EQ(FolderEntries(m_game.Folder().Path()), (std::vector<std::string>{"Blocked.pdb", "Keep.pdb"}));
}

TEST_F(PdbTest, ClearedWriterWritesOnlyLaterRecords) {
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.AddRecord(1, "ab", 2);
  writer.AddRecord(2, "cd", 2);
  writer.ClearRecords();
  writer.AddRecord(3, "ef", 2);
  ASSERT_EQ(writer.Write(m_game.Folder().File("Cleared").c_str()), 1);
  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("Cleared", "    "), 1);
  EXPECT_EQ(db.GetRecordCount(), 1);
  EXPECT_EQ(Hex(RecordBytes(db, 3)), "65 66 00 00");
}

// Look-ups in every order find the first record added with an id: after a hit the
// reader tries the next id without a search, which must not pick a later duplicate.
TEST_F(PdbTest, EveryOrderOfLookUpsFindsTheFirstRecordOfAnId) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> records;
    std::vector<std::pair<uint16_t, int>> lookUps;  // id, first byte of its record (-1 none)
  };
  const Case cases[] = {
      {"ids in order with a duplicate",
       {{5, {0x51}}, {6, {0x61}}, {6, {0x62}}, {7, {0x71}}, {9, {0x91}}},
       {{5, 0x51}, {6, 0x61}, {6, 0x61}, {7, 0x71}, {8, -1}, {9, 0x91}, {6, 0x61}, {7, 0x71}, {10, -1}, {5, 0x51}}},
      {"ids out of order with duplicates",
       {{6, {0x61}}, {5, {0x51}}, {6, {0x62}}, {7, {0x71}}, {5, {0x52}}},
       {{5, 0x51}, {6, 0x61}, {7, 0x71}, {5, 0x51}, {6, 0x61}, {6, 0x61}, {4, -1}, {5, 0x51}}},
      {"the last id asked again after a miss",
       {{1, {0x11}}, {2, {0x21}}},
       {{2, 0x21}, {3, -1}, {2, 0x21}, {1, 0x11}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(WriteDatabase("Order", c.records), 1) << c.what;
    CPdbDatabase db;
    db.Attach(m_game.Get());
    ASSERT_EQ(db.Open("Order", nullptr), 1) << c.what;
    for (size_t i = 0; i < c.lookUps.size(); ++i) {
      const auto [id, first] = c.lookUps[i];
      std::vector<uint8_t> bytes = RecordBytes(db, id);
      EXPECT_EQ(bytes.empty() ? -1 : bytes[0], first) << c.what << ", look-up " << i << " of id " << id;
      uint32_t size = 0;
      uint8_t* view = db.ViewRecord(id, &size);
      EXPECT_EQ(view ? view[0] : -1, first) << c.what << ", view " << i << " of id " << id;
    }
  }
}

// Records are viewed where they lie in the file image, with their size as read; the image
// stays while a reference is held after the reader is gone.
TEST_F(PdbTest, RecordsAreViewedInTheImageThatOutlivesTheReader) {
  ASSERT_EQ(WriteDatabase("Sizes", {{1, {0x11}}, {2, {0x21, 0x22}}, {0x1234, {0x41, 0x42, 0x43, 0x44}}}), 1);
  CFileImage* image = nullptr;
  {
    CPdbDatabase db;
    db.Attach(m_game.Get());
    EXPECT_EQ(db.GetImage(), nullptr);
    ASSERT_EQ(db.Open("Sizes", nullptr), 1);
    image = db.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSize(), 118u);
    EXPECT_EQ(image->GetReferenceCount(), 1u);
    uint32_t size = 0;
    EXPECT_EQ(db.ViewRecord(3, &size), nullptr);
    EXPECT_EQ(db.ViewRecord(2, &size), image->GetData() + 0x6c);
    EXPECT_EQ(size, 4u);
    uint8_t* last = db.ViewRecord(0x1234, &size);
    ASSERT_EQ(last, image->GetData() + 0x70);
    EXPECT_EQ(Hex(std::vector<uint8_t>(last, last + size)), "41 42 43 44 00 00");
    image->AddReference();
  }
  EXPECT_EQ(image->GetReferenceCount(), 1u);
  EXPECT_EQ(Hex(std::vector<uint8_t>(image->GetData() + 0x68, image->GetData() + 0x6c)), "11 00 00 00");
  image->Release();

  // Opening another file lets go of the first image; a closed reader views nothing.
  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("Sizes", nullptr), 1);
  ASSERT_EQ(WriteDatabase("Other", {{9, {0x99}}}), 1);
  ASSERT_EQ(db.Open("Other", nullptr), 1);
  uint32_t size = 0;
  EXPECT_EQ(db.ViewRecord(1, &size), nullptr);
  ASSERT_NE(db.ViewRecord(9, &size), nullptr);
  EXPECT_EQ(*db.ViewRecord(9, &size), 0x99);
  db.Close();
  EXPECT_EQ(db.GetImage(), nullptr);
  EXPECT_EQ(db.ViewRecord(9, &size), nullptr);
}

TEST_F(PdbTest, BareNameOpensFromTheModuleFolderIgnoringCase) {
  ASSERT_EQ(WriteDatabase("DunmarchData", {{3002, {1}}}), 1);
  std::filesystem::rename(m_game.Folder().File("DunmarchData.pdb"), m_game.Folder().File("DUNMARCHDATA.PDB"));
  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("DunmarchData", nullptr), 1);
  EXPECT_EQ(Hex(RecordBytes(db, 3002)), "01 00 00");
  CPdbDatabase missing;
  missing.Attach(m_game.Get());
  EXPECT_EQ(missing.Open("Nothing", nullptr), 0);
}

// Records larger than any buffer the writer keeps them in, and one that fills it to the
// byte: each still starts at a multiple of 4 and is followed by zeros up to the next.
TEST_F(PdbTest, LargeRecordsKeepTheLayout) {
  const uint32_t sizes[] = {262141, 1, 300000, 5};
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> records;
  for (uint32_t i = 0; i < 4; ++i) {
    std::vector<uint8_t> bytes(sizes[i]);
    for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<uint8_t>(0x80 | (i * 37 + j * 11) % 0x7f);
    records.push_back({i + 1, bytes});
  }
  ASSERT_EQ(WriteDatabase("Large", records), 1);
  std::vector<uint8_t> file = m_game.Folder().Read("Large.pdb");
  // Records at 112, 262256 (112 + 262144), 262260 (+ 4) and 562264 (+ 300004); the
  // file ends with the last record's two zeros at 562269 and 562270.
  ASSERT_EQ(file.size(), 562271u);
  EXPECT_EQ(Hex(std::vector<uint8_t>(file.begin() + 76, file.begin() + 112)),
            Hex("0004"
                "00000070 00 000001  00040070 00 000002  00040074 00 000003  00089458 00 000004"
                "0000"));
  const uint32_t starts[] = {112, 262256, 262260, 562264};
  const uint32_t gaps[] = {3, 3, 4, 2};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::equal(records[i].second.begin(), records[i].second.end(), file.begin() + starts[i]));
    std::vector<uint8_t> gap(file.begin() + starts[i] + sizes[i], file.begin() + starts[i] + sizes[i] + gaps[i]);
    EXPECT_EQ(gap, std::vector<uint8_t>(gaps[i], 0));
  }
  CPdbDatabase db;
  db.Attach(m_game.Get());
  ASSERT_EQ(db.Open("Large", nullptr), 1);
  EXPECT_EQ(RecordBytes(db, 2), (std::vector<uint8_t>{records[1].second[0], 0, 0, 0}));
}

TEST_F(PdbTest, FailedWriteGivesTheSystemsReason) {
  std::filesystem::create_directory(m_game.Folder().File("Blocked.pdb"));
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing/World", "No such file or directory"},
      {"Blocked", "Is a directory"},
      {"World", ""},  // written
  };
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.AddRecord(1, "x", 1);
  for (const Case& c : cases) {
    EXPECT_EQ(writer.Write(m_game.Folder().File(c.name).c_str()), c.reason[0] ? 0 : 1) << c.name;
    EXPECT_STREQ(writer.GetFailure(), c.reason) << c.name;
  }
  // A record that could not be kept fails the write with no reason of the system's.
  uint8_t buffer[1];
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer, sizeof(buffer));
  uint16_t two = 2;
  stream.U16(&two);
  EXPECT_EQ(writer.AddStreamRecord(2, &stream), -1);
  EXPECT_EQ(writer.Write(m_game.Folder().File("World").c_str()), 0);
  EXPECT_STREQ(writer.GetFailure(), "");
}

// The record list counts records in 16 bits: a writer refuses the 65536th.
TEST_F(PdbTest, WriterHoldsAtMost65535Records) {
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  for (uint32_t i = 0; i < 65535; ++i) ASSERT_EQ(writer.AddRecord(i, nullptr, 0), static_cast<int32_t>(i));
  EXPECT_EQ(writer.GetHeader().m_recordCount, 65535);
  EXPECT_EQ(writer.Write(m_game.Folder().File("Full").c_str()), 1);
  EXPECT_EQ(m_game.Folder().Read("Full.pdb").size(), 78u + 65535u * 8 + 2 + 65534u * 4 + 2);
  EXPECT_EQ(writer.AddRecord(65535, nullptr, 0), -1);
  EXPECT_EQ(writer.GetPendingCount(), 65535);
  EXPECT_EQ(writer.Write(m_game.Folder().File("Over").c_str()), 0);
}

}  // namespace

namespace {

// A database kept in memory: the image holds the bytes Write puts in the file, and a
// reader opens it as it opens the file.
TEST_F(PdbTest, ImagesInMemoryAreTheFileAndReadLikeIt) {
  const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> records = {
      {3000, {1, 2, 3}}, {3001, {}}, {3010, std::vector<uint8_t>(70, 0x5a)}};
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("DunmarchSave1", "Dnsv", "Dnsv", 1, 0);
  for (const auto& [id, bytes] : records) writer.AddRecord(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
  CFileImage* image = writer.WriteImage();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(writer.Write(m_game.Folder().File("DunmarchSave1").c_str()), 1);
  EXPECT_EQ(Hex(std::vector<uint8_t>(image->GetData(), image->GetData() + image->GetSize())),
            Hex(m_game.Folder().Read("DunmarchSave1.pdb")));

  {
    CPdbDatabase db;
    db.Attach(m_game.Get());
    EXPECT_EQ(db.OpenImage(image, "Dnmc"), 0);  // another creator
    ASSERT_EQ(db.OpenImage(image, "Dnsv"), 1);
    EXPECT_TRUE(db.HasType("Dnsv"));
    EXPECT_EQ(Hex(RecordBytes(db, 3000)), Hex("01 02 03 00 00 00 00 00"));
    EXPECT_EQ(RecordBytes(db, 3010).size(), 72u);
    EXPECT_EQ(db.ReadRecord(3002), nullptr);
    EXPECT_EQ(image->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(image->GetReferenceCount(), 1u);
  image->Release();

  // A writer that could not keep a record makes no image.
  CPdbWriter failed;
  failed.AddRecord(1, nullptr, 5);
  EXPECT_EQ(failed.WriteImage(), nullptr);
}

}  // namespace
