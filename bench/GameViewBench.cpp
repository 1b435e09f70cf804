// The game view's frames and its map load. Frames: the view's own records of the view
// world's surface block drawn over 360 headings (camera, frame and rain step), against
// the frame benchmark's open scene from the scene builder at the same size: the medians
// and p99s and their ratio, goal 1.2 or less. The load: a border crossing onto a
// surface block with creatures and containers in as many cells as the maps can number
// (map load, numbering, every record rebuilt), goal a median within one 25 ms
// movement tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Inventory.h"
#include "media/Renderer.h"
#include "play/GameView.h"
#include "support/FrameScenes.h"
#include "support/RatioReporter.h"
#include "support/RenderScene.h"
#include "support/ScreenHost.h"
#include "support/ViewBench.h"
#include "support/ViewWorld.h"
#include "world/Map.h"

namespace {

constexpr int32_t kHeadings = 360;
constexpr int32_t kViewWidth = 380;
constexpr int32_t kViewHeight = 320;
constexpr double kFrameRatioGoal = 1.2;
constexpr double kTickMs = 25.0;
// Map ids are bytes: this many creatures and containers a map at the most.
constexpr int32_t kPerMap = 250;

std::vector<double> g_viewMs;
std::vector<double> g_sceneMs;
std::vector<double> g_crossingMs;


void BM_ViewFrames(benchmark::State& state) {
  // The scene builder's pictures: the floor and the walls of its open scene.
  CViewBench bench;
  CViewWorld& world = bench.world;
  CGameView* view = bench.view;
  const uint16_t wallIds[1] = {kScenePictureWall};
  world.wall->SetFrames(wallIds, 1, 1, 0, 0);
  const std::vector<std::string> pattern = SurfaceMap();
  for (int32_t r = 0; r < 21; ++r) {
    for (int32_t c = 0; c < 21; ++c) {
      if (pattern[r + 7][c + 7] == '#') world.middle->GetCell(c, r)->m_layer3Object = world.wall;
    }
  }
  view->LoadMapIntoGrid(world.middle, 1);
  bench.LendPictures();
  view->m_cellX = 17;
  view->m_cellY = 17;
  view->m_rain = 300;
  view->SetupFog(1);
  view->PaintScene();  // the pools grow once
  for (auto _ : state) {
    for (int32_t degree = 0; degree < kHeadings; ++degree) {
      view->m_heading = degree;
      const auto start = std::chrono::steady_clock::now();
      view->PaintScene();
      const auto end = std::chrono::steady_clock::now();
      g_viewMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
  }
  view->m_rain = 0;
}
BENCHMARK(BM_ViewFrames)->Unit(benchmark::kMillisecond);

void BM_SceneFrames(benchmark::State& state) {
  CRenderScene scene(SurfaceMap());
  scene.SetOpenSky(true);
  scene.SetDistances(6, 12);
  scene.PlacePlayer(17, 17, 512, 512, 0);
  scene.SetView(0, 0, kViewWidth, kViewHeight);
  scene.Attach();
  scene.renderer->RenderFrame();
  for (auto _ : state) {
    for (int32_t degree = 0; degree < kHeadings; ++degree) {
      scene.view.heading = static_cast<uint32_t>(degree) << 16;
      const auto start = std::chrono::steady_clock::now();
      scene.renderer->RenderFrame();
      const auto end = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(scene.surface.data());
      g_sceneMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
  }
}
BENCHMARK(BM_SceneFrames)->Unit(benchmark::kMillisecond);

void BM_BorderCrossing(benchmark::State& state) {
  CViewBench bench;
  CViewWorld& world = bench.world;
  CGameView* view = bench.view;
  for (CMap* map : world.surface) {
    if (!map) continue;
    for (int32_t i = 0; i < kPerMap; ++i) {
      const int32_t x = i % map->m_width;
      const int32_t y = i / map->m_width;
      CMonster* creature = world.AddMonster(map, world.wolf, x, y, 0);
      if (creature) map->GetCell(x, y)->m_firstMonster = creature->m_id;
      CInventory* container = world.AddContainer(map, x, y);
      if (container) map->GetCell(x, y)->m_container = container->m_id;
    }
  }
  CMap* east = world.surface[5];
  bool toEast = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    view->LoadMapIntoGrid(toEast ? east : world.middle, 1);
    const auto end = std::chrono::steady_clock::now();
    g_crossingMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    toEast = !toEast;
  }
}
BENCHMARK(BM_BorderCrossing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  const double viewMedian = Percentile(g_viewMs, 0.5);
  const double sceneMedian = Percentile(g_sceneMs, 0.5);
  const double viewP99 = Percentile(g_viewMs, 0.99);
  const double sceneP99 = Percentile(g_sceneMs, 0.99);
  std::printf("View frames over %d headings, %d x %d: median %.3f ms, p99 %.3f ms; the scene builder's open scene: "
              "median %.3f ms, p99 %.3f ms; ratio median %.2f, p99 %.2f (goal %.1f or less)\n",
              kHeadings, kViewWidth, kViewHeight, viewMedian, viewP99, sceneMedian, sceneP99,
              sceneMedian > 0 ? viewMedian / sceneMedian : 0.0, sceneP99 > 0 ? viewP99 / sceneP99 : 0.0,
              kFrameRatioGoal);
  std::printf("Border crossing (map load, numbering, every record): median %.3f ms (goal %.1f ms or less)\n",
              Percentile(g_crossingMs, 0.5), kTickMs);
  if (sceneMedian > 0) PrintFigure("view frame / open scene frame, median", viewMedian / sceneMedian, "", kFrameRatioGoal);
  if (sceneP99 > 0) PrintFigure("view frame / open scene frame, p99", viewP99 / sceneP99, "", kFrameRatioGoal);
  PrintFigure("view border crossing, median", Percentile(g_crossingMs, 0.5), " ms", kTickMs);
  benchmark::Shutdown();
  return 0;
}
