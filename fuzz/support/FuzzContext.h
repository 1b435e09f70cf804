#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "support/TestGame.h"

// The kit's game context for a fuzz target, made once; its folder lies in $TMPDIR. A
// run cannot go on without the folder, so it stops there.
inline CTestGame& FuzzGame() {
  static CTestGame game;
  if (!game.Folder().IsMade()) std::abort();
  return game;
}

// Writes the input as a file of the context's folder; the run stops when it cannot.
inline void WriteFuzzFile(CTestGame& game, const char* name, const uint8_t* data, size_t size) {
  if (!game.Folder().Write(name, data, size)) std::abort();
}
