/*
 * Checks how CFileAccess turns names into files. A bare name is looked up in the module folder,
 * with a fallback that ignores case, while a name with a folder in it is used as given, with
 * backslashes accepted as separators. Handles come from OpenForRead or CreateForWrite and go back
 * through Close, which also clears the caller's pointer. What is written replaces the old file at
 * Close, not before.
 */
#include "core/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Str.h"
#include "support/TestGame.h"

namespace {

std::string WithBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST(FileAccess, BareNamesComeFromTheModuleFolder) {
  CTestGame game;
  game.Folder().Write("Mixed.Case", {1, 2, 3});
  CFileAccess* files = game->m_fileAccess;

  struct Case {
    std::string name;
    bool opens;
  } cases[] = {
      {"Mixed.Case", true},
      {"MIXED.case", true},  // the case-insensitive fallback
      {"Other.Case", false},
      {game.Folder().File("Mixed.Case"), true},
      {WithBackslashes(game.Folder().File("Mixed.Case")), true},
      {game.Folder().File("MIXED.CASE"), false},  // a path is used unchanged
  };
  for (const Case& c : cases) {
    CFileHandle* file = files->OpenForRead(c.name.c_str());
    EXPECT_EQ(file != nullptr, c.opens) << c.name;
    if (file) {
      EXPECT_EQ(files->GetSize(file), 3u);
      uint8_t bytes[4] = {9, 9, 9, 9};
      // Four bytes are asked for from offset 1 of a three-byte file, so two arrive.
      EXPECT_EQ(files->ReadAt(file, 1, 4, bytes), 2u);
      EXPECT_EQ(bytes[0], 2);
      EXPECT_EQ(bytes[1], 3);
      EXPECT_EQ(bytes[2], 9);  // a short read leaves the rest
    }
    // Close also runs for the names that failed to open, where the handle is already null.
    files->Close(&file);
    EXPECT_EQ(file, nullptr);
  }

  CStr path;
  // The path carries the spelling found on disk, not the one asked for.
  files->BuildPath("mixed.case", &path);
  EXPECT_STREQ(path.GetText(), game.Folder().File("Mixed.Case").c_str());

  EXPECT_TRUE(files->DeleteFile("MIXED.CASE"));
  EXPECT_FALSE(std::filesystem::exists(game.Folder().File("Mixed.Case")));
  // The call above already removed the file, so there is nothing left to delete.
  EXPECT_FALSE(files->DeleteFile("Mixed.Case"));
}

TEST(FileAccess, WrittenFileAppearsOnClose) {
  CTestGame game;
  CFileAccess* files = game->m_fileAccess;
  // The old content lets the test see that the file stays untouched until Close.
  game.Folder().Write("Out.bin", {7});
  CFileHandle* file = files->CreateForWrite(game.Folder().File("Out.bin").c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(files->Write(file, 2, "ab"));
  EXPECT_TRUE(files->Write(file, 1, "c"));
  EXPECT_EQ(game.Folder().Read("Out.bin"), std::vector<uint8_t>{7});
  EXPECT_TRUE(files->Close(&file));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(game.Folder().Read("Out.bin"), (std::vector<uint8_t>{'a', 'b', 'c'}));

  // A bare name is not taken from the module folder when creating.
  EXPECT_EQ(files->CreateForWrite(game.Folder().File("no/such/folder").c_str()), nullptr);
}

TEST(FileAccess, NullHandlesDoNothing) {
  CTestGame game;
  CFileAccess* files = game->m_fileAccess;
  CFileHandle* none = nullptr;
  uint8_t byte = 5;
  EXPECT_EQ(files->GetSize(none), 0u);
  EXPECT_EQ(files->ReadAt(none, 0, 1, &byte), 0u);
  EXPECT_EQ(byte, 5);
  EXPECT_FALSE(files->Write(none, 1, &byte));
  // The span itself is valid, so the refusal comes from the null handle.
  PlatformSpan piece{&byte, 1};
  EXPECT_FALSE(files->WriteGathered(none, &piece, 1));
  EXPECT_FALSE(files->Close(&none));
  EXPECT_FALSE(files->Close(nullptr));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(files->OpenForRead("Missing.pdb"), nullptr);
}

// Whether a name stands for anything follows the module-folder rule, as opening does;
// a folder under the name counts, though it cannot be opened.
TEST(FileAccess, ExistsFollowsTheModuleFolderRule) {
  CTestGame game;
  game.Folder().Write("Mixed.Case", {1});
  std::filesystem::create_directory(game.Folder().File("Folder.pdb"));
  CFileAccess* files = game->m_fileAccess;
  EXPECT_TRUE(files->Exists("Mixed.Case"));
  EXPECT_TRUE(files->Exists("MIXED.CASE"));
  EXPECT_TRUE(files->Exists("Folder.pdb"));
  EXPECT_EQ(files->OpenForRead("Folder.pdb"), nullptr);
  // The failure text belongs to the open just above, so it is checked before another call. The
  // wording is the Linux message for EISDIR.
  EXPECT_STREQ(files->GetFailure(), "Is a directory");
  EXPECT_FALSE(files->Exists("Other.Case"));
  EXPECT_TRUE(files->Exists(game.Folder().File("Mixed.Case").c_str()));
  // This expectation needs a file system that tells upper and lower case apart.
  EXPECT_FALSE(files->Exists(game.Folder().File("MIXED.CASE").c_str()));
}

}  // namespace
