// Saved games of any bytes read over a world with maps: the world's state and each map's
// state (placed objects, monsters, containers, effect lists) load or fail, never crash,
// over-read or leak, and what a map holds afterwards is whole: every monster has a type,
// a non-zero id of its own and hit points within its type's maximum; every container a
// non-zero id of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "support/FaceWorld.h"
#include "support/FakeSavedTables.h"
#include "support/FuzzContext.h"
#include "support/MapWorld.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

// One saved-game version of each layout the state readers know: without the position,
// without the effect lists, without the next ids, without the visit time, and the
// current one.
constexpr int32_t kVersions[] = {90, 91, 92, 99, 121};

// The map world saved once into the context's folder, to be loaded for every input.
CTestGame& MapWorldGame() {
  static CTestGame& game = [] () -> CTestGame& {
    CTestGame& g = FuzzGame();
    StartFaceWorldCatalogues(g.Get());
    StartMapWorldCatalogues(g.Get());
    CWorld* world = NewMapWorld(g);
    if (!world || !SaveFaceWorld(g, world, "DunmarchVisage.pdb")) std::abort();
    g->UnloadWorlds();
    return g;
  }();
  return game;
}

void CheckMap(const CMap* map) {
  for (int32_t i = 0; i < map->m_monsters.GetCount(); ++i) {
    const CMonster* monster = map->m_monsters.GetAt(i);
    if (!monster->m_type || monster->m_id == 0 || map->FindMonster(monster->m_id) != monster) std::abort();
    if (monster->m_hp < 0 || monster->m_hp > monster->GetMaxHp()) std::abort();
  }
  for (int32_t i = 0; i < map->m_inventories.GetCount(); ++i) {
    const CInventory* inventory = map->m_inventories.GetAt(i);
    if (inventory->m_id == 0 || map->FindInventory(inventory->m_id) != inventory) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  CTestGame& game = MapWorldGame();
  WriteFuzzFile(game, "Saved.pdb", data, size);

  // Every input starts from the world as its database gives it.
  StartFaceWorldCatalogues(game.Get());
  StartMapWorldCatalogues(game.Get());
  CWorld* world = game->CreateWorld();
  if (!world || LoadFaceWorld(game, world) != 1) std::abort();

  CPdbDatabase saved;
  saved.Attach(game.Get());
  if (saved.Open("Saved", "Dnsv") == 1) {
    CFakeSavedTables tables(game.Get());
    tables.monsterNames = {"visg_orc", "visg_gone"};
    tables.itemNames = {"visg_sword", "visg_gone"};
    for (int32_t version : kVersions) {
      CByteStream stream(game.Get());
      world->LoadState(&saved, &stream, version, kSavedStateFirstId, &tables);
      for (int32_t i = 0; i < world->m_maps.GetCount(); ++i) CheckMap(world->m_maps.GetAt(i));
    }
  }
  game->UnloadWorlds();
  return 0;
}
