/*
 * Gives a benchmark a game with file access whose module folder is a new temporary folder, deleted
 * again with the object.
 */
#include "support/BenchGame.h"

#include <cstdlib>
#include <filesystem>

#include "core/FileAccess.h"

namespace {

std::string MakeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dunmarch-bench-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  return std::string(made ? made : pattern.c_str()) + "/";
}

}  // namespace

CBenchGame::CBenchGame() : m_folder(MakeTemporaryFolder()) {
  m_game.m_moduleFolder.Assign(m_folder.c_str());
  m_game.m_fileAccess = new CFileAccess;
  m_game.m_fileAccess->SetGame(&m_game);
}

CBenchGame::~CBenchGame() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}
