/*
 * Checks the registry store against real files in a temporary folder: the text a write produces,
 * what a read makes of hand-written, damaged, huge or unreadable files, and when the file is
 * replaced. A test selects a file store, sets values through the helpers and compares either the
 * bytes on disk or the values queried back. Selecting the same path again makes the store read the
 * file afresh, which is how the tests tell what was saved from what was merely held in memory. The
 * selected store is shared by the whole process, so the fixture goes back to the memory store
 * after each test. The last test covers the default path, which is worked out from the
 * environment.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "support/TestGame.h"

namespace {

// The helpers use this root throughout, so a key under HKEY_CURRENT_USER in a test file must stay
// invisible to them.
const RegistryRoot kRoot = RegistryRoot::LocalMachine;
const char* const kKey = "SOFTWARE\\Dunmarch";

// Copies by iterator and not as a C string, so NUL bytes inside the text are kept.
std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}
std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Stores the value least significant byte first, whatever the host's byte order: 0x1234abcd goes
// in as cd ab 34 12. A failed ASSERT here leaves this helper but not the calling test, which runs
// on.
void SetDword(const char* key, const char* name, uint32_t value) {
  const uint8_t data[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  ASSERT_TRUE(RegistrySetValue(kRoot, key, name, RegistryType::Dword, data, 4));
}

// The size counts the terminator that c_str() supplies, so "ab" is stored as three bytes. The text
// expected from a query therefore ends in '\0' as well.
void SetString(const char* key, const char* name, const std::string& text) {
  ASSERT_TRUE(RegistrySetValue(kRoot, key, name, RegistryType::String,
                               reinterpret_cast<const uint8_t*>(text.c_str()),
                               static_cast<uint32_t>(text.size() + 1)));
}

// The result of one query; data is empty when nothing was found, and otherwise holds the raw
// bytes, a string's terminator included.
struct Queried {
  bool found;
  RegistryType type;
  std::vector<uint8_t> data;
};

// Offers a buffer of 256 bytes, so a longer value comes back as not found. The test of long values
// calls RegistryQueryValue itself for that reason.
Queried Query(const char* key, const char* name) {
  Queried q{false, RegistryType::None, std::vector<uint8_t>(256)};
  uint32_t size = static_cast<uint32_t>(q.data.size());
  q.found = RegistryQueryValue(kRoot, key, name, &q.type, q.data.data(), &size);
  // On success size has become the length of the value. After a failure it may hold the size the
  // value would need, so it must not be used to resize the data.
  q.data.resize(q.found ? size : 0);
  return q;
}

// Names the direct entries of a folder, so that a test can show that a save left no temporary file
// beside the registry file.
std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class RegistryFileTest : public testing::Test {
 protected:
  // Runs before m_folder is destroyed, so no later registry write goes to a path inside that
  // folder.
  void TearDown() override { RegistryUseMemoryStore(); }
  void UseFile(const std::string& path) { RegistryUseFileStore(path.c_str()); }
  CTempFolder m_folder;
};

TEST(RegistryMemoryTest, ValuesIgnoreCaseAndReadAsRawBytes) {
  RegistryClearMemoryStore();
  SetString(kKey, "WorldID00", "ab");
  // A string read into a small buffer gives its bytes with the terminator.
  uint8_t buffer[4] = {9, 9, 9, 9};
  uint32_t size = 4;
  RegistryType type = RegistryType::None;
  ASSERT_TRUE(RegistryQueryValue(kRoot, "software\\DUNMARCH", "worldid00", &type, buffer, &size));
  EXPECT_EQ(type, RegistryType::String);
  EXPECT_EQ(size, 3u);
  // The fourth byte keeps its 9: the query writes the three bytes of the value and nothing beyond
  // them.
  EXPECT_EQ(ToHex(buffer, 4), "61 62 00 09");

  SetString(kKey, "WorldID00", "abcd");
  size = 4;
  // "abcd" takes five bytes with its terminator, one more than the buffer holds.
  EXPECT_FALSE(RegistryQueryValue(kRoot, kKey, "WorldID00", &type, buffer, &size));
  EXPECT_EQ(size, 5u);  // the size the caller would need
  // Set again before each call, because size is both input and output: the failed query above left
  // 5 in it, which would overstate the buffer.
  size = 4;
  EXPECT_FALSE(RegistryQueryValue(kRoot, kKey, "Missing", &type, buffer, &size));
  size = 4;
  EXPECT_FALSE(RegistryQueryValue(kRoot, "SOFTWARE\\Missing", "WorldID00", &type, buffer, &size));
  RegistryClearMemoryStore();
}

// The folders config and dunmarch do not exist yet, so the first write has to create them along
// with the file.
TEST_F(RegistryFileTest, WritesTheExportFormat) {
  const std::string path = m_folder.File("config/dunmarch/registry.reg");
  UseFile(path);
  SetDword(kKey, "Count", 10);
  SetString(kKey, "Name", "a\"b\\c");
  const uint8_t binary[] = {0x0a, 0x0b};
  ASSERT_TRUE(RegistrySetValue(kRoot, kKey, "Data", RegistryType::Binary, binary, 2));
  SetString("SOFTWARE\\Harrowby\\Corvid2Editor", "BackColor", "FFFFFF");
  // A later write in other letter case keeps the first spelling and place.
  SetDword("software\\dunmarch", "COUNT", 0x1234abcd);
  // Set after the second key exists, yet it has to land at the end of the first key's section and
  // not at the end of the file.
  SetString(kKey, "Empty", "");

  // A dword is written as eight lower-case digits, quotes and backslashes get a backslash in
  // front, and one empty line separates two keys.
  const char* expected =
      "REGEDIT4\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]\n"
      "\"Count\"=dword:1234abcd\n"
      "\"Name\"=\"a\\\"b\\\\c\"\n"
      "\"Data\"=hex:0a,0b\n"
      "\"Empty\"=\"\"\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Harrowby\\Corvid2Editor]\n"
      "\"BackColor\"=\"FFFFFF\"\n";
  EXPECT_EQ(Text(m_folder.Read("config/dunmarch/registry.reg")), expected);

  // Read back by a fresh store.
  UseFile(path);
  // The length 5 counts the unescaped characters a, quote, b, backslash and c.
  EXPECT_EQ(Text(Query(kKey, "Name").data), std::string("a\"b\\c", 5) + '\0');
  Queried count = Query(kKey, "Count");
  EXPECT_EQ(count.type, RegistryType::Dword);
  EXPECT_EQ(ToHex(count.data.data(), count.data.size()), "cd ab 34 12");
}

// A two-byte dword does not fill eight digits, a string without a terminator would gain one when
// read back from quotes, and a line feed would split its line. Such values are written as hex with
// their type number, 4 for a dword and 1 for a string, so both type and bytes survive.
TEST_F(RegistryFileTest, ValuesThatTheQuotedFormsCannotCarryKeepTheirBytes) {
  const std::string path = m_folder.File("registry.reg");
  UseFile(path);
  const uint8_t shortDword[] = {0x34, 0x12};
  const uint8_t unterminated[] = {'a', 'b'};
  const uint8_t lineBreak[] = {'a', '\n', 0};
  ASSERT_TRUE(RegistrySetValue(kRoot, kKey, "Short", RegistryType::Dword, shortDword, 2));
  ASSERT_TRUE(RegistrySetValue(kRoot, kKey, "Open", RegistryType::String, unterminated, 2));
  ASSERT_TRUE(RegistrySetValue(kRoot, kKey, "Break", RegistryType::String, lineBreak, 3));
  EXPECT_EQ(Text(m_folder.Read("registry.reg")),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]\n"
            "\"Short\"=hex(4):34,12\n\"Open\"=hex(1):61,62\n\"Break\"=hex(1):61,0a,00\n");
  UseFile(path);
  Queried q = Query(kKey, "Short");
  EXPECT_EQ(q.type, RegistryType::Dword);
  EXPECT_EQ(ToHex(q.data.data(), q.data.size()), "34 12");
  q = Query(kKey, "Break");
  EXPECT_EQ(q.type, RegistryType::String);
  EXPECT_EQ(ToHex(q.data.data(), q.data.size()), "61 0a 00");
}

// The reader carries on after a line it cannot use, so the values before and after it are still
// found.
TEST_F(RegistryFileTest, ReadsAHandWrittenFileSkippingWhatItCannotUse) {
  // Orphan stands before any key, Elsewhere belongs to another root, TooLong has nine digits, Open
  // lacks its closing quote, NoValue has no equals sign and BadHex contains a g. Deleted is a
  // well-formed deletion mark, which leaves no value either.
  const char* file =
      "REGEDIT4\r\n"
      "\r\n"
      "\"Orphan\"=dword:00000001\r\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Dunmarch]\r\n"
      "\"Elsewhere\"=dword:00000002\r\n"
      "\r\n"
      "[hkey_local_machine\\software\\dunmarch]\r\n"
      "; a comment\r\n"
      "\"Key1\"=dword:0000007B\r\n"
      "\"Text\"=\"C:\\\\Games\\\\\\\"Dunmarch\\\"\"\r\n"
      "\"TooLong\"=dword:000000001\r\n"
      "\"Open\"=\"no end\r\n"
      "\"NoValue\"\r\n"
      "\"Bytes\"=hex:01,02,\\\r\n"
      "  03,ff\r\n"
      "\"BadHex\"=hex:01,0g\r\n"
      "\"Deleted\"=-\r\n"
      "garbage \x01\xff\r\n"
      "\"Key1\"=dword:0000007c\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Harrowby\\Corvid2Editor]\r\n"
      "@=\"default\"\r\n"
      "\"TextColor\"=\"FF0000\"";  // no line end at the end of the file
  m_folder.Write("registry.reg", Bytes(file));
  UseFile(m_folder.File("registry.reg"));
  // Capturing starts after the store is selected, so the message expected below has to come from a
  // later query or write.
  testing::internal::CaptureStderr();

  Queried key1 = Query(kKey, "key1");  // the last of two lines wins
  EXPECT_EQ(ToHex(key1.data.data(), key1.data.size()), "7c 00 00 00");
  EXPECT_EQ(Text(Query(kKey, "Text").data), std::string("C:\\Games\\\"Dunmarch\"") + '\0');
  Queried bytes = Query(kKey, "Bytes");
  EXPECT_EQ(bytes.type, RegistryType::Binary);
  // The backslash at the end of the line joins the next one to the list, and the spaces before 03
  // are skipped.
  EXPECT_EQ(ToHex(bytes.data.data(), bytes.data.size()), "01 02 03 ff");
  for (const char* skipped :
       {"Orphan", "Elsewhere", "TooLong", "Open", "NoValue", "BadHex", "Deleted"}) {
    EXPECT_FALSE(Query(kKey, skipped).found) << skipped;
  }
  EXPECT_EQ(Text(Query("SOFTWARE\\Harrowby\\Corvid2Editor", "TextColor").data),
            std::string("FF0000") + '\0');
  // The empty name stands for the key's default value, which the file writes as @.
  EXPECT_EQ(Text(Query("SOFTWARE\\Harrowby\\Corvid2Editor", "").data),
            std::string("default") + '\0');
  // Such a file is damaged: a change stays in memory and the file as it was.
  SetDword(kKey, "Key1", 1);
  EXPECT_EQ(Text(m_folder.Read("registry.reg")), file);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The registry file " + m_folder.File("registry.reg") +
                " could not be read completely; changes to it will not be saved.\n");
}

TEST_F(RegistryFileTest, ARewriteChangesOnlyWhatChanged) {
  // Mixes lines in a spelling the store itself would not produce with a continued list, a type it
  // does not know, a value given twice and a key of another root, so that a rewrite has something
  // to spoil.
  const char* file =
      "REGEDIT4\r\n"
      "; made by hand\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]\r\n"
      "\"Upper\" = dword:0000ABCD\r\n"
      "\"Blob\"=hex:01,02,\\\r\n"
      "  03\r\n"
      "\"Wide\"=hex(b):01,02,03,04,05,06,07,08\r\n"
      "\"Twice\"=\"first\"\r\n"
      "\"Gone\"=-\r\n"
      "\"Twice\"=\"second\"\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Dunmarch]\r\n"
      "\"Kept\"=dword:00000001\r\n";
  m_folder.Write("registry.reg", Bytes(file));
  UseFile(m_folder.File("registry.reg"));

  Queried wide = Query(kKey, "Wide");
  EXPECT_EQ(wide.type, RegistryType::Other);
  EXPECT_EQ(ToHex(wide.data.data(), wide.data.size()), "01 02 03 04 05 06 07 08");
  // A value of type Other can be read but not set, even with the bytes it already has.
  EXPECT_FALSE(RegistrySetValue(kRoot, kKey, "Wide", RegistryType::Other, wide.data.data(), 8));
  EXPECT_EQ(Text(Query(kKey, "Twice").data), std::string("second") + '\0');
  EXPECT_FALSE(Query(kKey, "Kept").found);  // another root's key
  EXPECT_FALSE(Query(kKey, "Gone").found);

  // The batch gathers the four changes into one rewrite of the file.
  RegistryBeginBatch();
  SetDword(kKey, "Upper", 5);
  const uint8_t blob[] = {1, 2, 3};
  // Setting equal bytes must leave the line alone; written anew it would lose its break and read
  // hex:01,02,03.
  ASSERT_TRUE(RegistrySetValue(kRoot, kKey, "Blob", RegistryType::Binary, blob, 3));  // as it was
  SetString(kKey, "New", "n");
  SetString("SOFTWARE\\Harrowby\\Corvid2Editor", "BackColor", "FFFFFF");
  RegistryEndBatch();
  // Upper gets the store's own spelling because its value changed. The two lines for Twice become
  // one, in the place of the first and with the value of the second. New joins the end of its key,
  // before the empty line, the new key goes to the end of the file, and added lines take the
  // file's CRLF ends.
  EXPECT_EQ(Text(m_folder.Read("registry.reg")),
            "REGEDIT4\r\n"
            "; made by hand\r\n"
            "\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]\r\n"
            "\"Upper\"=dword:00000005\r\n"
            "\"Blob\"=hex:01,02,\\\r\n"
            "  03\r\n"
            "\"Wide\"=hex(b):01,02,03,04,05,06,07,08\r\n"
            "\"Twice\"=\"second\"\r\n"
            "\"Gone\"=-\r\n"
            "\"New\"=\"n\"\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\Dunmarch]\r\n"
            "\"Kept\"=dword:00000001\r\n"
            "\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Harrowby\\Corvid2Editor]\r\n"
            "\"BackColor\"=\"FFFFFF\"\r\n");
}

TEST_F(RegistryFileTest, ALongValueIsKeptWholeAndFollowsTheQueryRules) {
  // 10 MB of a text with quotes and backslashes, and the same as the file quotes it.
  std::string text = "All the faces \"of\" C:\\Dunmarch ";
  std::string quoted = "All the faces \\\"of\\\" C:\\\\Dunmarch ";
  // Both texts double in step, so quoted stays the escaped form of text. The 31 characters reach
  // the limit after 19 doublings, at 16252928 bytes.
  while (text.size() < (10u << 20)) {
    text += text;
    quoted += quoted;
  }
  const std::string path = m_folder.File("registry.reg");
  m_folder.Write("registry.reg",
                 Bytes("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]\n\"Notes\"=\"" +
                       quoted + "\"\n"));
  UseFile(path);
  // Too small a buffer: false, the size the value needs, and the buffer untouched.
  uint8_t small[16] = {};
  uint32_t size = sizeof small;
  RegistryType type = RegistryType::None;
  EXPECT_FALSE(RegistryQueryValue(kRoot, kKey, "Notes", &type, small, &size));
  // One more than the text for the terminator, and counted without the backslashes that the file
  // adds as escapes.
  EXPECT_EQ(size, text.size() + 1);
  EXPECT_EQ(ToHex(small, 4), "00 00 00 00");
  std::vector<uint8_t> whole(size);
  ASSERT_TRUE(RegistryQueryValue(kRoot, kKey, "Notes", &type, whole.data(), &size));
  EXPECT_EQ(type, RegistryType::String);
  EXPECT_TRUE(whole == Bytes(text + '\0'));

  // Written back whole, by the rewrite a change elsewhere causes and by a write of its own.
  SetDword(kKey, "Other", 1);
  UseFile(path);
  // size still holds the length from the successful query, so it serves as the data length here
  // and as the buffer size for the last read.
  ASSERT_TRUE(RegistrySetValue(kRoot, kKey, "Notes", RegistryType::String, whole.data(), size));
  SetDword(kKey, "Other", 2);
  UseFile(path);
  EXPECT_TRUE(Query(kKey, "Other").found);
  std::vector<uint8_t> again(size);
  EXPECT_TRUE(RegistryQueryValue(kRoot, kKey, "Notes", &type, again.data(), &size));
  EXPECT_TRUE(again == whole);
}

TEST_F(RegistryFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  // A folder where the file should be: it cannot be read, even by root.
  std::filesystem::create_directory(m_folder.File("registry.reg"));
  UseFile(m_folder.File("registry.reg"));
  testing::internal::CaptureStderr();
  SetDword(kKey, "A", 5);
  // The second change must not bring a second message: the store reports an unreadable file once.
  SetDword(kKey, "A", 6);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The registry file " + m_folder.File("registry.reg") +
                " could not be read completely; changes to it will not be saved.\n");
  Queried q = Query(kKey, "A");
  EXPECT_EQ(ToHex(q.data.data(), q.data.size()), "06 00 00 00");
  EXPECT_TRUE(std::filesystem::is_directory(m_folder.File("registry.reg")));
  EXPECT_EQ(FolderEntries(m_folder.Path()), (std::set<std::string>{"registry.reg"}));
}

// A file of no bytes is not treated as damaged, although a file with content but without the
// REGEDIT4 line is. It is filled from the header on, and nothing is reported.
TEST_F(RegistryFileTest, AnEmptyFileIsAFreshRegistry) {
  m_folder.Write("registry.reg", {});
  UseFile(m_folder.File("registry.reg"));
  testing::internal::CaptureStderr();
  SetDword(kKey, "A", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Text(m_folder.Read("registry.reg")),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]\n\"A\"=dword:00000001\n");
}

// Nothing is asserted about the values; the test passes if each read returns.
TEST_F(RegistryFileTest, DamagedFilesNeverCrashTheReader) {
  // Holds a plain dword, escaped text, a continued list, a typed list and a default value, so the
  // cuts and replaced bytes fall inside each of these forms.
  const std::string good =
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]\n\"A\"=dword:00000001\n"
      "\"B\"=\"x\\\\y\\\"z\"\n\"C\"=hex:01,02,\\\n  03\n\"D\"=hex(4):01\n@=\"\"\n";
  const std::string path = m_folder.File("registry.reg");
  // Most of these files are damaged, and each says so.
  testing::internal::CaptureStderr();
  // Every cut of the file, and the file with each byte replaced by troublesome ones.
  for (size_t cut = 0; cut <= good.size(); ++cut) {
    // A cut of 0 gives the empty file and a cut of good.size() the undamaged one.
    m_folder.Write("registry.reg", Bytes(good.substr(0, cut)));
    UseFile(path);
    Query(kKey, "A");
  }
  for (size_t at = 0; at < good.size(); ++at) {
    // Backslash, quote, line feed and comma have a meaning in the format, and a NUL would end the
    // text early for code that treats it as a C string.
    for (char c : {'\0', '\\', '"', '\n', ','}) {
      std::string damaged = good;
      damaged[at] = c;
      m_folder.Write("registry.reg", Bytes(damaged));
      UseFile(path);
      Query(kKey, "B");
    }
  }
  // Ends the capture, which must happen before another one can start; the messages themselves are
  // dropped.
  testing::internal::GetCapturedStderr();
}

TEST_F(RegistryFileTest, ReplacesTheFileAtomicallyAndBatchesWrites) {
  const std::string path = m_folder.File("registry.reg");
  UseFile(path);
  SetDword(kKey, "A", 1);
  // A link to the old file keeps the old text: the new one was put in its place.
  std::filesystem::create_hard_link(path, m_folder.File("old.reg"));
  // A hard link shares the file's content, so writing into the existing file would change old.reg
  // as well.
  SetDword(kKey, "A", 2);
  EXPECT_NE(Text(m_folder.Read("old.reg")).find("\"A\"=dword:00000001"), std::string::npos);
  EXPECT_NE(Text(m_folder.Read("registry.reg")).find("\"A\"=dword:00000002"), std::string::npos);
  EXPECT_EQ(FolderEntries(m_folder.Path()), (std::set<std::string>{"old.reg", "registry.reg"}));

  // Inside a batch nothing reaches the file until the outermost batch ends.
  const std::string before = Text(m_folder.Read("registry.reg"));
  RegistryBeginBatch();
  SetDword(kKey, "A", 3);
  RegistryBeginBatch();
  SetDword(kKey, "B", 4);
  RegistryEndBatch();
  // The inner end takes the nesting from two to one, so neither A nor B may have been written yet.
  EXPECT_EQ(Text(m_folder.Read("registry.reg")), before);
  // A query inside the batch already sees the change, because values are set in memory first.
  EXPECT_EQ(Query(kKey, "B").data.size(), 4u);
  RegistryEndBatch();
  EXPECT_EQ(Text(m_folder.Read("registry.reg")),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]\n\"A\"=dword:00000003\n\"B\"="
            "dword:00000004\n");
  EXPECT_EQ(FolderEntries(m_folder.Path()), (std::set<std::string>{"old.reg", "registry.reg"}));
}

TEST_F(RegistryFileTest, AnUnwritableFolderIsSilent) {
  // A plain file where the folder should be: no folder can be made there, even by root.
  m_folder.Write("blocked", Bytes("x"));
  UseFile(m_folder.File("blocked/dunmarch/registry.reg"));
  // The key opens although nothing has been stored in it and its file cannot exist.
  EXPECT_TRUE(RegistryOpenKey(kRoot, kKey));
  SetDword(kKey, "A", 5);
  // The change lives on in memory.
  Queried q = Query(kKey, "A");
  EXPECT_EQ(ToHex(q.data.data(), q.data.size()), "05 00 00 00");
  EXPECT_EQ(FolderEntries(m_folder.Path()), (std::set<std::string>{"blocked"}));
}

// Changes the environment of the whole process, so both variables are put back at the end.
TEST(RegistryPathTest, FollowsXdgConfigHome) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // The text is copied at once because setenv may invalidate what getenv returned. Afterwards the
  // two pointers serve just to tell whether a variable was set.
  const std::string xdg = savedXdg ? savedXdg : "";
  const std::string home = savedHome ? savedHome : "";
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
  };
  // An absolute XDG_CONFIG_HOME is used, with or without a slash at its end. An empty, unset or
  // relative one gives way to .config under HOME, where a final slash is not doubled either.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/dunmarch/registry.reg"},
      {"/cfg/", "/home/u", "/cfg/dunmarch/registry.reg"},
      {"", "/home/u", "/home/u/.config/dunmarch/registry.reg"},
      {nullptr, "/home/u", "/home/u/.config/dunmarch/registry.reg"},
      {"relative", "/home/u/", "/home/u/.config/dunmarch/registry.reg"},
  };
  for (const Case& c : cases) {
    if (c.xdg) {
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    setenv("HOME", c.home, 1);
    // The expected path differs between cases, so the function has to look at the environment on
    // each call and not keep its first answer.
    EXPECT_STREQ(RegistryDefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // Decided by the pointer and not by the copied text, since an unset variable and an empty one
  // both give an empty string.
  if (savedXdg) {
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  if (savedHome) {
    setenv("HOME", home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

}  // namespace
