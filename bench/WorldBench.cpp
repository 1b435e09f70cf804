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

#include "core/Memory.h"
#include "core/Pdb.h"
#include "game/Game.h"
#include "media/PictureStore.h"
#include "platform/Files.h"
#include "support/BenchGame.h"
#include "support/RatioReporter.h"
#include "world/FaceList.h"
#include "world/World.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kFaces = 1000;
constexpr uint32_t kFaceRecordSize = 3020;

void PrepareGame(CGame* game) {
  game->m_pictureStore.Init(game);
  game->m_faceList.SetGame(game);
  game->m_worldManager.SetGame(game);
}

CWorld* NewFaceWorld(CGame* game) {
  CWorld* world = game->CreateWorld();
  world->m_name.Assign("Visage");
  world->SetShortName("visg");
  world->m_databaseName.Assign("DunmarchVisage");
  game->m_currentWorld = world;
  return world;
}

void AddFaces(CGame* game) {
  for (int i = 0; i < kFaces; ++i) {
    uint8_t* record = AllocateBytes(kFaceRecordSize);
    const uint8_t head[8] = {0, 0, 50, 0, 50, 0, 0, 1};
    for (uint32_t k = 0; k < kFaceRecordSize; ++k) record[k] = k < 8 ? head[k] : static_cast<uint8_t>(k * 7 + i);
    char name[32];
    std::snprintf(name, sizeof name, "visg_face%08d", i);
    game->m_pictureStore.AddPicture(record, kFaceRecordSize, 50, 50, name);
    CFace* face = new CFace;
    face->SetName(name);
    face->m_flag = 1;
    game->m_faceList.Add(face);
  }
}

bool Save(CGame* game, CWorld* world, const std::string& path) {
  CPdbWriter writer;
  writer.Attach(game);
  writer.SetHeader("DunmarchVisage", "Dnwd", "Dnmc", 0, 0);
  return world->Save(&writer) == 1 && writer.Write(path.c_str()) == 1;
}

bool Load(CGame* game) {
  CWorld* world = NewFaceWorld(game);
  CPdbDatabase database;
  database.Attach(game);
  return database.Open("DunmarchVisage", "Dnmc") == 1 && world->Load(&database) == 1;
}

void WorldSave(benchmark::State& state) {
  CBenchGame bench;
  CGame* game = bench.Get();
  PrepareGame(game);
  CWorld* world = NewFaceWorld(game);
  AddFaces(game);
  const std::string path = bench.File("DunmarchVisage.pdb");
  for (auto _ : state) {
    if (!Save(game, world, path)) {
      state.SkipWithError("save failed");
      break;
    }
  }
  uint64_t before = g_allocations;
  Save(game, world, path);
  state.counters["allocations"] = static_cast<double>(g_allocations - before);
}

void WorldLoad(benchmark::State& state) {
  CBenchGame bench;
  {
    CGame* game = bench.Get();
    PrepareGame(game);
    CWorld* world = NewFaceWorld(game);
    AddFaces(game);
    Save(game, world, bench.File("DunmarchVisage.pdb"));
    game->UnloadWorlds();
  }
  CGame* game = bench.Get();
  for (auto _ : state) {
    state.PauseTiming();
    game->UnloadWorlds();
    PrepareGame(game);
    state.ResumeTiming();
    if (!Load(game)) {
      state.SkipWithError("load failed");
      break;
    }
  }
  game->UnloadWorlds();
  PrepareGame(game);
  uint64_t before = g_allocations;
  Load(game);
  state.counters["allocations"] = static_cast<double>(g_allocations - before);
  // A load is only fast for the right reasons when it loaded every face.
  if (game->m_pictureStore.GetPictureCount() != kFaces + 1 || game->m_faceList.GetCount() != kFaces) {
    state.SkipWithError("load incomplete");
  }
}

std::vector<uint8_t> FileBytes() {
  CBenchGame bench;
  CGame* game = bench.Get();
  PrepareGame(game);
  CWorld* world = NewFaceWorld(game);
  AddFaces(game);
  Save(game, world, bench.File("DunmarchVisage.pdb"));
  size_t size = 0;
  uint8_t* data = PlatformReadWholeFile(bench.File("DunmarchVisage.pdb").c_str(), &size);
  std::vector<uint8_t> bytes(data, data + size);
  delete[] data;
  return bytes;
}

void PlainWrite(benchmark::State& state) {
  CBenchGame bench;
  const std::vector<uint8_t> bytes = FileBytes();
  const std::string path = bench.File("Plain.pdb");
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out) ok = std::fclose(out) == 0 && ok;
    if (!ok) {
      state.SkipWithError("write failed");
      break;
    }
  }
}

void PlainRead(benchmark::State& state) {
  CBenchGame bench;
  const std::vector<uint8_t> bytes = FileBytes();
  const std::string path = bench.File("Plain.pdb");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  for (auto _ : state) {
    std::vector<uint8_t> back(bytes.size());
    std::FILE* in = std::fopen(path.c_str(), "rb");
    bool ok = in && std::fread(back.data(), 1, back.size(), in) == back.size();
    if (in) std::fclose(in);
    if (!ok) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(back.data());
  }
}

}  // namespace

BENCHMARK(WorldSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WorldLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("WorldSave", "world save", "PlainWrite", "one plain write", 3.0);
  reporter.PrintRatio("WorldLoad", "world load", "PlainRead", "one plain read", 3.0);
  benchmark::Shutdown();
  return 0;
}
