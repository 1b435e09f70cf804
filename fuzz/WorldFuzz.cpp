// The world loader on arbitrary database files: a world loads or fails, never crashes,
// over-reads or leaks, and a failed load leaves the catalogues empty as they were.
#include <cstdint>
#include <cstdlib>

#include "core/Pdb.h"
#include "game/Game.h"
#include "platform/Dialog.h"
#include "support/FuzzContext.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTestGame& context = FuzzGame();
  WriteFuzzFile(context, "Fuzz.pdb", data, size);

  CGame* game = context.Get();
  game->StartCatalogues();
  CWorld* world = game->CreateWorld();
  game->m_currentWorld = world;
  CPdbDatabase database;
  database.Attach(game);
  if (database.Open("Fuzz", nullptr) == 1 && world->Load(&database) == 0) {
    if (game->m_faceList.GetCount() != 0 || game->m_pictureStore.GetPictureCount() != 1) std::abort();
  }
  game->UnloadWorlds();
  GetHeadlessDialogBackend()->Reset();
  return 0;
}
