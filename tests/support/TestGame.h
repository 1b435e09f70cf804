#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"

// A temporary folder removed with its contents at the end of the test.
// The folder lies in $TMPDIR (or /tmp).
class CTempFolder {
 public:
  CTempFolder();
  ~CTempFolder();
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;
  // False when no folder could be made; then every write fails.
  bool IsMade() const { return m_made; }
  const std::string& Path() const { return m_path; }  // ends with '/'
  std::string File(const std::string& name) const { return m_path + name; }
  // False when the file could not be written whole.
  bool Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  bool Write(const std::string& name, const uint8_t* data, size_t size) const;
  std::vector<uint8_t> Read(const std::string& name) const;

 private:
  std::string m_path;
  bool m_made = false;
};

// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// A game context with the services a test needs, without Init: the module folder in a
// temporary folder, file access and a random generator seeded with 1.
class CTestGame {
 public:
  CTestGame();
  ~CTestGame();
  CTestGame(const CTestGame&) = delete;
  CTestGame& operator=(const CTestGame&) = delete;
  CGame* operator->() { return &m_game; }
  CGame* Get() { return &m_game; }
  const CTempFolder& Folder() const { return m_folder; }

 private:
  CTempFolder m_folder;
  CGame m_game;
};

// Bytes from a hex text; spaces and newlines are ignored.
std::vector<uint8_t> HexBytes(const char* hex);
std::string ToHex(const uint8_t* data, size_t size);
