// Slot files of any bytes loaded into a game in play over the saved-game world: a load
// either succeeds or changes nothing (every record the game would save is the same as
// before), and never crashes, over-reads or leaks. After a load that succeeded, the
// game's own slot brings it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/Game.h"
#include "support/FuzzContext.h"
#include "support/SavedGameWorld.h"
#include "world/World.h"

namespace {

constexpr uint32_t kFuzzSlot = 1;
constexpr uint32_t kOwnSlot = 0;

CTestGame& SavedGameContext() {
  static CTestGame& game = [] () -> CTestGame& {
    CTestGame& g = FuzzGame();
    if (!NewSavedGameWorld(g) || !AddPlainWorld(g.Get(), "base", {"base_s0403", "base_s0609", "base_s0804"})) {
      std::abort();
    }
    if (g->m_savedGames.SaveGame(kOwnSlot) != 1) std::abort();
    return g;
  }();
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  CTestGame& game = SavedGameContext();
  WriteFuzzFile(game, "DunmarchSave1.pdb", data, size);
  const std::vector<SavedRecord> before = SavedGameRecords(game.Get());
  if (before.empty()) std::abort();
  if (game->m_savedGames.LoadGame(kFuzzSlot, nullptr) == 1) {
    if (game->m_savedGames.LoadGame(kOwnSlot, nullptr) != 1) std::abort();
  } else if (SavedGameRecords(game.Get()) != before) {
    std::abort();
  }
  return 0;
}
