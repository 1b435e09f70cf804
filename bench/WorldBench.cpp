// Saving and loading a face world of 1,000 faces (50x50 PAL pictures) through the
// world's save and load, against the same file bytes written and read with one plain
// write and one plain read. Also counts the allocations of one save and one load.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/Files.h"
#include "support/FaceWorld.h"
#include "support/PlainIo.h"
#include "support/RatioReporter.h"
#include "support/TestGame.h"
#include "world/World.h"

namespace {
// Atomic because the operators below can be called from more than one thread of the program.
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// Replaces the global operator for the whole program, so the count is not limited to the world's
// own code; callers have to take differences. malloc(0) may return null, so a request for 0 bytes
// asks for 1, and null then means failure.
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The call it forwards to does the counting, so an array counts once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The operators above take their memory from malloc, so the matching forms of delete have to end
// in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kFaces = 1000;

void AddFaces(CGame* game) {
  for (int i = 0; i < kFaces; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "visg_face%08d", i);
    // The cast wraps every 256 faces: face 300 gets 300 - 256 = 44. The names stay distinct
    // through their number.
    AddFace(game, name, static_cast<uint8_t>(i));
  }
}

// Makes a new world for each load, so the caller unloads the earlier one and starts the catalogues
// first.
bool Load(CTestGame& bench) {
  CWorld* world = NewFaceWorld(bench.Get());
  return LoadFaceWorld(bench, world) == 1;
}

void WorldSave(benchmark::State& state) {
  CTestGame bench;
  CGame* game = bench.Get();
  StartFaceWorldCatalogues(game);
  CWorld* world = NewFaceWorld(game);
  AddFaces(game);
  const std::string file = "DunmarchVisage.pdb";
  for (auto _ : state) {
    if (!SaveFaceWorld(bench, world, file)) {
      state.SkipWithError("save failed");
      break;
    }
  }
  // One more save after the loop, so the count covers a single save whatever number of iterations
  // ran.
  uint64_t before = g_allocations;
  SaveFaceWorld(bench, world, file);
  state.counters["allocations"] = static_cast<double>(g_allocations - before);
}

void WorldLoad(benchmark::State& state) {
  CTestGame bench;
  {
    // Writes the file that the loads below read, then unloads the world it came from.
    CGame* game = bench.Get();
    StartFaceWorldCatalogues(game);
    CWorld* world = NewFaceWorld(game);
    AddFaces(game);
    SaveFaceWorld(bench, world, "DunmarchVisage.pdb");
    game->UnloadWorlds();
  }
  CGame* game = bench.Get();
  for (auto _ : state) {
    // Each load needs the previous world gone and the catalogues started afresh, but neither
    // belongs to the load, so the clock stands still meanwhile.
    state.PauseTiming();
    game->UnloadWorlds();
    StartFaceWorldCatalogues(game);
    state.ResumeTiming();
    if (!Load(bench)) {
      state.SkipWithError("load failed");
      break;
    }
  }
  // The last iteration left its world loaded; the counted load has to start from the same state as
  // the timed ones.
  game->UnloadWorlds();
  StartFaceWorldCatalogues(game);
  uint64_t before = g_allocations;
  Load(bench);
  state.counters["allocations"] = static_cast<double>(g_allocations - before);
  // A load is only fast for the right reasons when it loaded every face.
  if (game->m_pictureStore.GetPictureCount() != kFaces + 1 || game->m_faceList.GetCount() != kFaces) {
    state.SkipWithError("load incomplete");
  }
}

std::vector<uint8_t> FileBytes() {
  CTestGame bench;
  CGame* game = bench.Get();
  StartFaceWorldCatalogues(game);
  CWorld* world = NewFaceWorld(game);
  AddFaces(game);
  SaveFaceWorld(bench, world, "DunmarchVisage.pdb");
  size_t size = 0;
  uint8_t* data = PlatformReadWholeFile(bench.Folder().File("DunmarchVisage.pdb").c_str(), &size);
  std::vector<uint8_t> bytes(data, data + size);
  delete[] data;
  return bytes;
}

void PlainWrite(benchmark::State& state) {
  CTestGame bench;
  // The argument is evaluated before the timed loop begins, so building and saving the world is
  // not measured.
  RunPlainWrite(state, FileBytes(), bench.Folder().File("Plain.pdb"));
}

void PlainRead(benchmark::State& state) {
  CTestGame bench;
  const std::vector<uint8_t> bytes = FileBytes();
  const std::string path = bench.Folder().File("Plain.pdb");
  if (!bench.Folder().Write("Plain.pdb", bytes)) {
    state.SkipWithError("write failed");
    return;
  }
  RunPlainRead(state, bytes, path);
}

}  // namespace

// Real time, because waiting for the disk uses no CPU time, and CRatioReporter compares real
// times.
BENCHMARK(WorldSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WorldLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names are the keys under which the reporter kept the times, so they must match the
  // functions registered above. A save of 6 ms against a write of 2 ms is a ratio of 3.00 and
  // still meets the goal; if either run is absent, no line is printed.
  reporter.PrintRatio("WorldSave", "world save", "PlainWrite", "one plain write", 3.0);
  reporter.PrintRatio("WorldLoad", "world load", "PlainRead", "one plain read", 3.0);
  benchmark::Shutdown();
  return 0;
}
