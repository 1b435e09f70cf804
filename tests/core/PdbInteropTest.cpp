// A database we write, read by an independent reader (Debian's libpalm-perl).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Pdb.h"
#include "platform/Clock.h"
#include "support/TestGame.h"

namespace {

const char kReader[] = R"(use strict;
use Palm::PDB;
use Palm::Raw;
my $pdb = Palm::PDB->new;
$pdb->Load($ARGV[0]) or die "cannot load";
print "name $pdb->{name}\n";
print "type $pdb->{type}\n";
print "creator $pdb->{creator}\n";
print "attributes ", join(",", sort keys %{$pdb->{attributes}}), "\n";
print "version $pdb->{version}\n";
print "ctime $pdb->{ctime}\n";
print "mtime $pdb->{mtime}\n";
for my $r (@{$pdb->{records}}) {
  my $flags = join(",", sort keys %{$r->{attributes}});
  printf "record %d %d %s %s\n", $r->{id}, $r->{category}, ($flags eq "" ? "-" : $flags),
    unpack("H*", $r->{data});
}
)";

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
  PlatformManualClock clock(0, 1000000000);
  PlatformSetClockSource(&clock);
  CTestGame game;
  struct Record {
    uint32_t id;
    std::vector<uint8_t> bytes;
  };
  std::vector<Record> records = {{4000, {1, 2, 3, 4, 5}}, {1, {}}, {0xffff, std::vector<uint8_t>(300, 0x5a)},
                                 {3999, {0x80}}, {0x10203, {9, 8, 7}}};
  {
    CPdbWriter writer;
    writer.Attach(game.Get());
    writer.SetHeader("DunmarchVisage", "Dnwd", "Dnmc", 1, 1);
    for (const Record& r : records) writer.AddRecord(r.id, r.bytes.data(), static_cast<uint32_t>(r.bytes.size()));
    ASSERT_EQ(writer.Write(game.Folder().File("DunmarchVisage").c_str()), 1);
  }
  PlatformSetClockSource(nullptr);

  std::ofstream(game.Folder().File("reader.pl")) << kReader;
  std::string command = "perl " + game.Folder().File("reader.pl") + " " + game.Folder().File("DunmarchVisage.pdb") +
                        " > " + game.Folder().File("out.txt") + " 2> " + game.Folder().File("err.txt");
  ASSERT_EQ(std::system(command.c_str()), 0) << "is libpalm-perl installed? " << game.Folder().File("err.txt");

  std::ifstream in(game.Folder().File("out.txt"));
  std::map<std::string, std::string> fields;
  std::vector<std::vector<std::string>> seen;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "record") {
      std::vector<std::string> parts(4);
      words >> parts[0] >> parts[1] >> parts[2] >> parts[3];
      seen.push_back(parts);
    } else {
      std::string rest;
      std::getline(words >> std::ws, rest);
      fields[key] = rest;
    }
  }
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
  ASSERT_EQ(seen.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    EXPECT_EQ(seen[i][0], std::to_string(r.id & 0xffff)) << i;
    EXPECT_EQ(seen[i][1], "0") << i;
    EXPECT_EQ(seen[i][2], "-") << i;
    const std::string& data = seen[i][3];
    std::string expected = Hex(r.bytes) + "0000";
    ASSERT_GE(data.size(), expected.size()) << i;
    EXPECT_EQ(data.substr(0, expected.size()), expected) << i;
    EXPECT_EQ(data.find_first_not_of('0', expected.size()), std::string::npos) << i;
    if (i + 1 == records.size()) {
      EXPECT_EQ(data.size(), expected.size());
    }
    CPdbRecord* ours = db.ReadRecord(static_cast<uint16_t>(r.id));
    ASSERT_NE(ours, nullptr) << i;
    EXPECT_EQ(Hex(std::vector<uint8_t>(ours->m_data, ours->m_data + ours->m_size)), data) << i;
    delete ours;
  }
}

}  // namespace
