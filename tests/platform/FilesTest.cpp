#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestGame.h"

namespace {

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PlatformFiles, ModuleFolderIsTheProgramsFolder) {
  std::string expected = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(PlatformModuleFolder(), expected);
  PlatformSetModuleFolder("/tmp\\elsewhere");
  EXPECT_STREQ(PlatformModuleFolder(), "/tmp/elsewhere/");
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
  for (const Case& c : cases) {
    PlatformResolveInFolder(folder.Path().c_str(), c.name, out, sizeof(out));
    EXPECT_EQ(out, c.path) << c.name;
  }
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
  EXPECT_FALSE(PlatformWrite(failed, nullptr, 5));
  EXPECT_FALSE(PlatformCloseFile(failed));
  EXPECT_EQ(folder.Read("target.bin"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"target.bin"});

  std::string backslashed = target;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  PlatformFile* file = PlatformCreateForWrite(backslashed.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(PlatformWrite(file, "xy", 2));
  EXPECT_TRUE(PlatformCloseFile(file));
  EXPECT_EQ(folder.Read("target.bin"), (std::vector<uint8_t>{'x', 'y'}));
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"target.bin"});
  auto permissions = std::filesystem::status(target).permissions();
  using std::filesystem::perms;
  EXPECT_EQ(permissions & (perms::owner_read | perms::owner_write | perms::group_write | perms::others_write),
            perms::owner_read | perms::owner_write);

  EXPECT_TRUE(PlatformWriteFileAtomically(target.c_str(), "abc", 3));
  size_t size = 0;
  uint8_t* data = PlatformReadWholeFile(target.c_str(), &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "abc");
  delete[] data;
  EXPECT_EQ(PlatformReadWholeFile(folder.File("missing").c_str(), &size), nullptr);
  EXPECT_EQ(size, 0u);

  // The target is a folder: the rename fails and the temporary file goes.
  std::filesystem::create_directory(folder.File("sub"));
  EXPECT_FALSE(PlatformWriteFileAtomically(folder.File("sub").c_str(), "abc", 3));
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"sub", "target.bin"}));
  EXPECT_FALSE(PlatformWriteFileAtomically(folder.File("none/x").c_str(), "abc", 3));
}

TEST(PlatformFiles, ReadsAtOffsetsAndRefusesFolders) {
  CTempFolder folder;
  folder.Write("f", {1, 2, 3, 4, 5});
  PlatformFile* file = PlatformOpenForRead(folder.File("f").c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(PlatformFileSize(file), 5u);
  uint8_t bytes[8] = {};
  EXPECT_EQ(PlatformReadAt(file, 3, bytes, 8), 2u);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(PlatformReadAt(file, 9, bytes, 8), 0u);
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
  EXPECT_TRUE(PlatformMakeFolders(folder.File("a\\b").c_str()));
  folder.Write("file", {1});
  EXPECT_FALSE(PlatformMakeFolders(folder.File("file/x").c_str()));
  EXPECT_FALSE(PlatformMakeFolders(folder.File("file").c_str()));
}

}  // namespace
