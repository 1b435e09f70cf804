// A database we write, read by an independent reader (Debian's libpalm-perl).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Pdb.h"
#include "platform/Clock.h"
#include "support/PalmReader.h"
#include "support/TestGame.h"

namespace {

// Writes two lowercase digits per byte, high half first, the form in which the other reader's data
// is compared.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

TEST(PdbInterop, PalmPdbReadsWhatWeWrite) {
  // A fixed clock makes the creation and modification times in the header predictable.
  PlatformManualClock clock(0, 1000000000);
  PlatformSetClockSource(&clock);
  CTestGame game;
  struct Record {
    uint32_t id;
    std::vector<uint8_t> bytes;
  };
  // The ids are out of order, one record is empty, and 0x10203 does not fit in 16 bits; it comes
  // back as 0x0203, or 515.
  std::vector<Record> records = {{4000, {1, 2, 3, 4, 5}}, {1, {}}, {0xffff, std::vector<uint8_t>(300, 0x5a)},
                                 {3999, {0x80}}, {0x10203, {9, 8, 7}}};
  {
    CPdbWriter writer;
    writer.Attach(game.Get());
    writer.SetHeader("DunmarchVisage", "Dnwd", "Dnmc", 1, 1);
    for (const Record& r : records) writer.AddRecord(r.id, r.bytes.data(), static_cast<uint32_t>(r.bytes.size()));
    ASSERT_EQ(writer.Write(game.Folder().File("DunmarchVisage").c_str()), 1);
  }
  // The clock is a local variable, so the source must be reset before it goes out of scope. The
  // times were already stored by then.
  PlatformSetClockSource(nullptr);

  CPalmDatabase palm;
  std::string error;
  ASSERT_TRUE(ReadWithPalmPdb(game.Folder().File("DunmarchVisage.pdb"), game.Folder().Path(), &palm, &error)) << error;
  std::map<std::string, std::string>& fields = palm.fields;
  EXPECT_EQ(fields["name"], "DunmarchVisage");
  EXPECT_EQ(fields["type"], "Dnwd");
  EXPECT_EQ(fields["creator"], "Dnmc");
  EXPECT_EQ(fields["attributes"], "Backup,Bundle,backup");
  EXPECT_EQ(fields["version"], "1");
  EXPECT_EQ(fields["ctime"], "1000000000");
  EXPECT_EQ(fields["mtime"], "1000000000");

  // Its record data runs to the next record, as ours does: the bytes, then only zeros.
  CPdbDatabase db;
  db.Attach(game.Get());
  ASSERT_EQ(db.Open("DunmarchVisage", nullptr), 1);
  ASSERT_EQ(palm.records.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    EXPECT_EQ(palm.records[i].id, std::to_string(r.id & 0xffff)) << i;
    EXPECT_EQ(palm.records[i].category, "0") << i;
    EXPECT_EQ(palm.records[i].flags, "-") << i;
    const std::string& data = palm.records[i].dataHex;
    // At least two zero bytes follow the content, so the empty record still reads as 0000.
    std::string expected = Hex(r.bytes) + "0000";
    ASSERT_GE(data.size(), expected.size()) << i;
    EXPECT_EQ(data.substr(0, expected.size()), expected) << i;
    EXPECT_EQ(data.find_first_not_of('0', expected.size()), std::string::npos) << i;
    // No record follows the last one, so its data ends right after those two zeros: three bytes of
    // content give ten hex digits.
    if (i + 1 == records.size()) {
      EXPECT_EQ(data.size(), expected.size());
    }
    CPdbRecord* ours = db.ReadRecord(static_cast<uint16_t>(r.id));
    ASSERT_NE(ours, nullptr) << i;
    EXPECT_EQ(Hex(std::vector<uint8_t>(ours->m_data, ours->m_data + ours->m_size)), data) << i;
    // ReadRecord hands over a record that the caller has to delete.
    delete ours;
  }
}

}  // namespace
