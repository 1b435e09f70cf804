#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"

// A temporary folder removed with its contents at the end of the test.
class CTempFolder {
 public:
  CTempFolder();
  ~CTempFolder();
  const std::string& Path() const { return m_path; }  // ends with '/'
  std::string File(const std::string& name) const { return m_path + name; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> Read(const std::string& name) const;

 private:
  std::string m_path;
};

// A game context with the services a test needs, without Init: the module folder in a
// temporary folder, file access and a random generator seeded with 1.
class CTestGame {
 public:
  CTestGame();
  ~CTestGame();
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
