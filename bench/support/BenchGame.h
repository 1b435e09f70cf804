#pragma once

#include <string>

#include "game/Game.h"

// A game context for benchmarks: file access with the module folder in a temporary
// folder that is removed with its contents at the end.
class CBenchGame {
 public:
  CBenchGame();
  ~CBenchGame();
  CBenchGame(const CBenchGame&) = delete;
  CBenchGame& operator=(const CBenchGame&) = delete;
  CGame* Get() { return &m_game; }
  const std::string& Folder() const { return m_folder; }  // ends with '/'
  std::string File(const std::string& name) const { return m_folder + name; }

 private:
  std::string m_folder;
  CGame m_game;
};
