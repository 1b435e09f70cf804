#pragma once

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/FileAccess.h"
#include "game/Game.h"

// A game context whose module folder is a temporary folder, removed at exit.
class CFuzzContext {
 public:
  CFuzzContext() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dunmarch-fuzz-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    m_folder = std::string(made) + "/";
    m_game.m_moduleFolder.Assign(m_folder.c_str());
    m_game.m_fileAccess = new CFileAccess;
    m_game.m_fileAccess->SetGame(&m_game);
  }
  ~CFuzzContext() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  CGame* Game() { return &m_game; }
  std::string File(const char* name) const { return m_folder + name; }

 private:
  std::string m_folder;
  CGame m_game;
};

// Writes the input as a file of the context's folder.
inline void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
}
