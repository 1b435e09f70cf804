// Saving and loading a game with one world of 20 full-size maps, each holding 50 monsters
// and 50 containers of 5 items, against the same slot file written and read with one
// plain write and one plain read. A load first keeps the running game in memory, so it
// writes the game once and reads it once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Inventory.h"
#include "platform/Files.h"
#include "support/FaceWorld.h"
#include "support/MapWorld.h"
#include "support/PlainIo.h"
#include "support/RatioReporter.h"
#include "support/TestGame.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

// The sizes multiply: 20 maps of 50 containers with 5 items each make 5000 items, beside 1000
// monsters. LoadGame checks what comes back against these same constants, so they can be changed
// here alone.
constexpr int kMaps = 20;
constexpr int kMonsters = 50;
constexpr int kContainers = 50;
constexpr int kItems = 5;
constexpr int kMonsterTypes = 5;
constexpr int kItemTypes = 10;
// SlotPath and the two reads of the slot file spell out the file name of slot 1, so another slot
// number needs those names changed too.
constexpr uint32_t kSlot = 1;

// Fills the game in dependency order: catalogues, world, monster and item types, then the maps
// whose contents point at those types. It ends with a save, so a true result also means that the
// slot file exists, which LoadGame, SlotBytes and PlainRead need. False means that a step failed
// and the game may be half built.
bool BuildGame(CTestGame& bench) {
  CGame* game = bench.Get();
  game->m_savedGames.SetGame(game);
  StartFaceWorldCatalogues(game);
  StartMapWorldCatalogues(game);
  CWorld* world = NewFaceWorld(game);
  if (!world) return false;
  world->m_mapNamePrefix.Assign("visg_m");
  // These vectors keep the type pointers at hand for the map loop; the game's catalogue and item
  // database get the same pointers.
  std::vector<CMonsterType*> monsters;
  std::vector<CItemType*> items;
  for (int i = 0; i < kMonsterTypes; ++i) {
    CMonsterType* type = new CMonsterType;
    type->SetName(("visg_monster" + std::to_string(i)).c_str());
    type->m_statistics[3] = static_cast<uint16_t>(40 + i);
    game->m_monsterCatalogue.AddType(type);
    monsters.push_back(type);
  }
  for (int i = 0; i < kItemTypes; ++i) {
    CItemType* type = new CItemType;
    type->SetName(("visg_item" + std::to_string(i)).c_str());
    game->m_itemDatabase.m_itemTypes.Add(type);
    items.push_back(type);
  }
  for (int m = 0; m < kMaps; ++m) {
    CMap* map = new CMap;
    map->SetGame(game);
    map->SetWorld(world);
    char name[32];
    // The names run from visg_m0101 to visg_m2001 and start with the prefix given to the world
    // above.
    std::snprintf(name, sizeof name, "visg_m%02d01", m + 1);
    map->SetName(name);
    map->SetSizeFromFlags();
    if (world->m_maps.Add(map) < 0 || !map->AllocateCells()) return false;
    map->m_stateFlag = 1;
    for (int i = 0; i < kMonsters; ++i) {
      // Thirty to a row from x = 1: monster 0 stands at (1, 1), monster 30 at (1, 2) and the last,
      // 49, at (20, 2).
      CMonster* monster = map->CreateMonster(monsters[static_cast<size_t>(i % kMonsterTypes)], i % 30 + 1, i / 30 + 1);
      if (!monster) return false;
      monster->m_hp = static_cast<int16_t>(10 + i % 30);
    }
    for (int i = 0; i < kContainers; ++i) {
      CInventory* container = map->NewInventory();
      if (!container) return false;
      container->m_x = static_cast<uint8_t>(i % 30 + 1);
      // Rows 5 and 6, clear of the monsters in rows 1 and 2, so no cell holds both.
      container->m_y = static_cast<uint8_t>(i / 30 + 5);
      for (int k = 0; k < kItems; ++k) {
        CItemInstance* item = new CItemInstance;
        // Neighbouring containers start one type further on: container 7 takes types 7, 8, 9, 0
        // and 1. With fewer items than types, no container holds a type twice.
        item->m_type = items[static_cast<size_t>((i + k) % kItemTypes)];
        item->m_value = static_cast<uint16_t>(k * 3);
        container->Add(item);
      }
    }
    if (m == 0) world->SetCurrentMap(map);
  }
  return game->m_savedGames.SaveGame(kSlot) == 1;
}

std::string SlotPath(CTestGame& bench) { return bench.Folder().File("DunmarchSave1.pdb"); }

// The game is built outside the timed loop. That build has already saved to the slot, so even the
// first timed save finds a file there.
void SaveGame(benchmark::State& state) {
  CTestGame bench;
  if (!BuildGame(bench)) {
    state.SkipWithError("game not built");
    return;
  }
  for (auto _ : state) {
    if (bench->m_savedGames.SaveGame(kSlot) != 1) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(bench.Folder().Read("DunmarchSave1.pdb").size());
}

void LoadGame(benchmark::State& state) {
  CTestGame bench;
  if (!BuildGame(bench)) {
    state.SkipWithError("game not built");
    return;
  }
  for (auto _ : state) {
    if (bench->m_savedGames.LoadGame(kSlot, nullptr) != 1) {
      state.SkipWithError("load failed");
      break;
    }
  }
  // Fast for the right reasons only when everything came back.
  const CMap* last = bench->m_currentWorld->m_maps.GetAt(kMaps - 1);
  // Only counts are compared, on the last map and its last container.
  if (last->m_monsters.GetCount() != kMonsters || last->m_inventories.GetCount() != kContainers ||
      last->m_inventories.GetAt(kContainers - 1)->GetCount() != kItems) {
    state.SkipWithError("load incomplete");
  }
}

// Empty bytes mean that the build failed.
std::vector<uint8_t> SlotBytes(CTestGame& bench) {
  return BuildGame(bench) ? bench.Folder().Read("DunmarchSave1.pdb") : std::vector<uint8_t>();
}

void PlainWrite(benchmark::State& state) {
  CTestGame bench;
  RunPlainWrite(state, SlotBytes(bench), bench.Folder().File("Plain.pdb"));
}

// The same bytes written as the saved games write a file: to a temporary file, flushed,
// then renamed over the old one.
void DurableWrite(benchmark::State& state) {
  CTestGame bench;
  const std::vector<uint8_t> bytes = SlotBytes(bench);
  const std::string path = bench.Folder().File("Durable.pdb");
  for (auto _ : state) {
    // The emptiness test comes first, so a failed build ends in an error instead of a time for
    // writing nothing.
    if (bytes.empty() || !PlatformWriteFileAtomically(path.c_str(), bytes.data(), bytes.size())) {
      state.SkipWithError("durable write failed");
      break;
    }
  }
}

void PlainRead(benchmark::State& state) {
  CTestGame bench;
  // This call also writes the slot file that the timed reads then open.
  const std::vector<uint8_t> bytes = SlotBytes(bench);
  RunPlainRead(state, bytes, SlotPath(bench));
}

}  // namespace

// Real time is used because waiting for the disk takes little processor time and would otherwise
// hardly count.
BENCHMARK(SaveGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(DurableWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(LoadGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The first and third arguments must match the registered function names. The save is set
  // against both writes, so the cost of flush and rename shows as the gap between the two ratios.
  reporter.PrintRatio("SaveGame", "game save", "PlainWrite", "one plain write", 3.0);
  reporter.PrintRatio("SaveGame", "game save", "DurableWrite", "one flushed write and rename", 3.0);
  reporter.PrintRatio("LoadGame", "game load", "PlainRead", "one plain read", 3.0);
  benchmark::Shutdown();
  return 0;
}
