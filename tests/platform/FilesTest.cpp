/*
 * Checks the platform file calls against the real file system: paths, whole-file and offset reads,
 * folder creation, and writes that replace a file only once they are complete. Tests that touch
 * files work in their own CTempFolder, then compare both the target's bytes and the folder's
 * entries, so a leftover temporary file shows up as a failure. A write runs from
 * PlatformCreateForWrite through the write calls to PlatformCloseFile, whose result decides
 * whether the old contents are replaced. PlatformFileFailure gives the reason for the latest
 * failure, so it is read straight after the call it describes.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestGame.h"

namespace {

TEST(PlatformFiles, ModuleFolderIsTheProgramsFolder) {
  std::string expected = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(PlatformModuleFolder(), expected);
  // The mixed separators and the missing final slash test the normalising: backslashes become
  // slashes and one slash is appended.
  PlatformSetModuleFolder("/tmp\\elsewhere");
  EXPECT_STREQ(PlatformModuleFolder(), "/tmp/elsewhere/");
  // A null folder brings back the default. The setting outlives the call, so leaving it changed
  // would affect later tests in the same process.
  PlatformSetModuleFolder(nullptr);
  EXPECT_EQ(PlatformModuleFolder(), expected);
}

TEST(PlatformFiles, ResolvesNamesIgnoringCaseOnlyWhenAbsent) {
  CTempFolder folder;
  folder.Write("Data.PDB", {1});
  folder.Write("exact.pdb", {2});
  folder.Write("EXACT.pdb", {3});
  char out[512];
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"Data.PDB", folder.File("Data.PDB")},   {"data.pdb", folder.File("Data.PDB")},
      {"exact.pdb", folder.File("exact.pdb")}, {"Exact.pdb", folder.File("EXACT.pdb")},
      {"none.pdb", folder.File("none.pdb")},
  };
  // An exact match wins over other spellings. "Exact.pdb" matches two files when case is ignored,
  // and the expected one is EXACT.pdb, which comes first in byte order. With no match the name is
  // joined on as given.
  for (const Case& c : cases) {
    PlatformResolveInFolder(folder.Path().c_str(), c.name, out, sizeof(out));
    EXPECT_EQ(out, c.path) << c.name;
  }
  // Four bytes hold "/a/" and its terminator, so nothing of the name fits and the result is cut
  // but still terminated.
  PlatformResolveInFolder("/a/", "bcdef", out, 4);
  EXPECT_STREQ(out, "/a/");
}

TEST(PlatformFiles, WriteReplacesTheFileOnlyWhenComplete) {
  CTempFolder folder;
  std::string target = folder.File("target.bin");
  folder.Write("target.bin", {1, 2, 3});

  PlatformFile* failed = PlatformCreateForWrite(target.c_str());
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(PlatformWrite(failed, "xy", 2));
  // A null buffer with a nonzero size is a failed write. The failure sticks to the handle, so the
  // close reports false and drops the two good bytes before it.
  EXPECT_FALSE(PlatformWrite(failed, nullptr, 5));
  EXPECT_FALSE(PlatformCloseFile(failed));
  EXPECT_EQ(folder.Read("target.bin"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"target.bin"});

  std::string backslashed = target;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  PlatformFile* file = PlatformCreateForWrite(backslashed.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(PlatformWrite(file, "xy", 2));
  EXPECT_TRUE(PlatformCloseFile(file));
  EXPECT_EQ(folder.Read("target.bin"), (std::vector<uint8_t>{'x', 'y'}));
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"target.bin"});
  auto permissions = std::filesystem::status(target).permissions();
  using std::filesystem::perms;
  // The group and other read bits stay out of the mask, so the test accepts either setting of
  // them.
  EXPECT_EQ(permissions & (perms::owner_read | perms::owner_write | perms::group_write | perms::others_write),
            perms::owner_read | perms::owner_write);

  EXPECT_TRUE(PlatformWriteFileAtomically(target.c_str(), "abc", 3));
  size_t size = 0;
  uint8_t* data = PlatformReadWholeFile(target.c_str(), &size);
  ASSERT_NE(data, nullptr);
  // The text is built from the returned size, so it needs no terminator. The caller owns the
  // buffer and frees it with delete[].
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "abc");
  delete[] data;
  EXPECT_EQ(PlatformReadWholeFile(folder.File("missing").c_str(), &size), nullptr);
  // The size was 3 after the read before, so zero here proves that a failed read resets it.
  EXPECT_EQ(size, 0u);

  // The target is a folder: the rename fails and the temporary file goes.
  std::filesystem::create_directory(folder.File("sub"));
  EXPECT_FALSE(PlatformWriteFileAtomically(folder.File("sub").c_str(), "abc", 3));
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"sub", "target.bin"}));
  EXPECT_FALSE(PlatformWriteFileAtomically(folder.File("none/x").c_str(), "abc", 3));
}

TEST(PlatformFiles, ReadsAtOffsetsAndRefusesFolders) {
  CTempFolder folder;
  folder.Write("f", {1, 2, 3, 4, 5});
  PlatformFile* file = PlatformOpenForRead(folder.File("f").c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(PlatformFileSize(file), 5u);
  uint8_t bytes[8] = {};
  // Only offsets 3 and 4 are left of the five bytes, so a request for 8 gives a short count of 2.
  // An offset past the end gives 0.
  EXPECT_EQ(PlatformReadAt(file, 3, bytes, 8), 2u);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(PlatformReadAt(file, 9, bytes, 8), 0u);
  // A handle opened for reading refuses writes, yet unlike a failed write on a created file this
  // does not make the close fail.
  EXPECT_FALSE(PlatformWrite(file, "x", 1));
  EXPECT_TRUE(PlatformCloseFile(file));
  EXPECT_EQ(PlatformOpenForRead(folder.Path().c_str()), nullptr);
  EXPECT_EQ(PlatformOpenForRead("/dev/null"), nullptr);
  EXPECT_EQ(PlatformOpenForRead(folder.File("none").c_str()), nullptr);

  EXPECT_TRUE(PlatformFileExists(folder.File("f").c_str()));
  EXPECT_TRUE(PlatformDeleteFile(folder.File("f").c_str()));
  EXPECT_FALSE(PlatformFileExists(folder.File("f").c_str()));
  EXPECT_FALSE(PlatformDeleteFile(folder.File("f").c_str()));
}

TEST(PlatformFiles, MakesNestedFolders) {
  CTempFolder folder;
  EXPECT_TRUE(PlatformMakeFolders(folder.File("a/b/c/").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("a/b/c")));
  // A folder that already exists counts as success, while below a file at the same path does not.
  EXPECT_TRUE(PlatformMakeFolders(folder.File("a\\b").c_str()));
  folder.Write("file", {1});
  EXPECT_FALSE(PlatformMakeFolders(folder.File("file/x").c_str()));
  EXPECT_FALSE(PlatformMakeFolders(folder.File("file").c_str()));
}

TEST(PlatformFiles, GatheredWriteJoinsItsPiecesInOrder) {
  CTempFolder folder;
  // More pieces than one system call takes, empty ones among them.
  std::vector<uint8_t> bytes(3000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  std::vector<PlatformSpan> pieces;
  // 3000 one-byte pieces plus an empty one after every third index make 4000, well over the 1024
  // that Linux takes in one gathered write. A null pointer is fine when the size is zero.
  for (size_t i = 0; i < bytes.size(); ++i) {
    pieces.push_back({&bytes[i], 1});
    if (i % 3 == 0) pieces.push_back({nullptr, 0});
  }
  PlatformFile* file = PlatformCreateForWrite(folder.File("gathered").c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(PlatformWriteGathered(file, pieces.data(), pieces.size()));
  EXPECT_TRUE(PlatformWrite(file, "end", 3));
  EXPECT_TRUE(PlatformCloseFile(file));
  std::vector<uint8_t> expected = bytes;
  expected.insert(expected.end(), {'e', 'n', 'd'});
  EXPECT_EQ(folder.Read("gathered"), expected);

  // A piece without its bytes fails the file, which then never replaces the old one.
  file = PlatformCreateForWrite(folder.File("gathered").c_str());
  ASSERT_NE(file, nullptr);
  const PlatformSpan broken[] = {{"ab", 2}, {nullptr, 4}};
  EXPECT_FALSE(PlatformWriteGathered(file, broken, 2));
  // These bytes are valid, but the earlier failure still holds for the handle.
  EXPECT_FALSE(PlatformWrite(file, "cd", 2));
  EXPECT_FALSE(PlatformCloseFile(file));
  EXPECT_EQ(folder.Read("gathered"), expected);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"gathered"});
}

// Each failure leaves the system's own reason.
TEST(PlatformFiles, FailuresGiveTheSystemsReason) {
  CTempFolder folder;
  folder.Write("file", {1});
  std::filesystem::create_directory(folder.File("sub"));
  EXPECT_EQ(PlatformOpenForRead(folder.File("none").c_str()), nullptr);
  EXPECT_STREQ(PlatformFileFailure(), "No such file or directory");
  EXPECT_EQ(PlatformOpenForRead(folder.File("sub").c_str()), nullptr);
  EXPECT_STREQ(PlatformFileFailure(), "Is a directory");
  EXPECT_EQ(PlatformOpenForRead("/dev/null"), nullptr);  // no file, and no reason of its own
  // The empty text also shows that the "Is a directory" of the call before does not linger.
  EXPECT_STREQ(PlatformFileFailure(), "");
  EXPECT_EQ(PlatformCreateForWrite(folder.File("none/x").c_str()), nullptr);
  EXPECT_STREQ(PlatformFileFailure(), "No such file or directory");
  EXPECT_EQ(PlatformCreateForWrite(folder.File("file/x").c_str()), nullptr);
  EXPECT_STREQ(PlatformFileFailure(), "Not a directory");
  EXPECT_FALSE(PlatformWriteFileAtomically(folder.File("sub").c_str(), "abc", 3));
  EXPECT_STREQ(PlatformFileFailure(), "Is a directory");
  EXPECT_FALSE(PlatformDeleteFile(folder.File("none").c_str()));
  EXPECT_STREQ(PlatformFileFailure(), "No such file or directory");
}

// Past the process's file-size limit a write fails as any other, with the reason, and
// the program goes on; the temporary file goes.
TEST(PlatformFiles, FileSizeLimitFailsTheWriteWithoutEndingTheProgram) {
  CTempFolder folder;
  folder.Write("target", {5, 6});
  std::vector<uint8_t> big(10000, 0x5a);
  rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Only the soft limit drops, since an ordinary process could not raise a lowered hard limit
  // again. Passing it normally raises SIGXFSZ, whose default action ends the process.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = PlatformWriteFileAtomically(folder.File("target").c_str(), big.data(), big.size());
  std::string reason = PlatformFileFailure();
  // The limit covers the whole process, so it is restored before any check can report or write
  // something.
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(written);
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(folder.Read("target"), (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"target"});
}

TEST(PlatformFiles, KeepsAFileUnderASecondNameEvenWhenNobodyMayReadIt) {
  CTempFolder folder;
  std::string path = folder.File("world.pdb");
  std::string kept = folder.File("world.pdb.bak");

  // No file: nothing to keep, and nothing made.
  EXPECT_TRUE(PlatformKeepFileAs(path.c_str(), kept.c_str()));
  EXPECT_TRUE(FolderEntries(folder.Path()).empty());

  folder.Write("world.pdb", {1, 2, 3});
  folder.Write("world.pdb.bak", {9});  // an older kept file is replaced
  // With mode 0 an ordinary user cannot open the file, so keeping it cannot depend on copying its
  // bytes.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  EXPECT_TRUE(PlatformKeepFileAs(path.c_str(), kept.c_str()));
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"world.pdb", "world.pdb.bak"}));
  // The mode changes through the first name but the kept name is read next, which for an ordinary
  // user works only if both lead to one file.
  chmod(path.c_str(), 0644);
  EXPECT_EQ(folder.Read("world.pdb.bak"), (std::vector<uint8_t>{1, 2, 3}));
  // The file stays where it was, and replacing it later leaves the kept bytes.
  EXPECT_TRUE(PlatformWriteFileAtomically(path.c_str(), "new", 3));
  // This holds because replacing puts a new file under the name; writing into the old one would
  // change the kept bytes too.
  EXPECT_EQ(folder.Read("world.pdb.bak"), (std::vector<uint8_t>{1, 2, 3}));

  // A folder cannot be kept as a file.
  std::filesystem::create_directory(folder.File("sub"));
  EXPECT_FALSE(PlatformKeepFileAs(folder.File("sub").c_str(), folder.File("sub.bak").c_str()));
  EXPECT_STREQ(PlatformFileFailure(), "Is a directory");
  EXPECT_FALSE(PlatformKeepFileAs(path.c_str(), folder.File("none/world.pdb.bak").c_str()));
  EXPECT_STREQ(PlatformFileFailure(), "No such file or directory");
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"sub", "world.pdb", "world.pdb.bak"}));
}

}  // namespace
