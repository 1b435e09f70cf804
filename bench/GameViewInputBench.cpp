// A step across a surface map's border: the key, the movement ticks, the neighbour's
// load into the grid (stitching, creature and container placement, numbering, the
// records) and the arrival, on a surface block whose cells each hold a creature and a
// container as far as the maps' ids go. The step goes west and back east by turns, so
// every one crosses. Goal: the median under one 25 ms movement tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/Game.h"
#include "game/Inventory.h"
#include "play/GameView.h"
#include "support/RatioReporter.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "world/Map.h"

namespace {

constexpr double kGoalMs = 25.0;

struct CCrossingScene {
  CCrossingScene() : world(host.Game()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    for (CMap* map : world.surface) {
      if (!map) continue;
      for (int32_t y = 0; y < map->m_height; ++y) {
        for (int32_t x = 0; x < map->m_width; ++x) {
          world.AddMonster(map, world.wolf, x, y, 0);
          if (CInventory* goods = world.AddContainer(map, x, y)) map->GetCell(x, y)->m_container = goods->m_id;
        }
      }
    }
    view->LoadMapIntoGrid(world.middle, 1);
    view->m_cellX = CGameView::kSurfaceOffset;
    view->m_cellY = 17;
    view->m_heading = 90;
  }

  // One step toward the border, with its ticks; false when it did not cross.
  bool Cross() {
    CMap* before = view->GetCurrentMap();
    host.Key(CGameView::kKeyForward, view);
    for (int32_t i = 0; i < 8 && view->m_moving; ++i) view->MovementTick();
    view->m_heading = view->m_heading == 90 ? 270 : 90;
    return view->GetCurrentMap() != before;
  }

  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
};

std::vector<double>& Times() {
  static std::vector<double> times;
  return times;
}

void BorderCrossing(benchmark::State& state) {
  static CCrossingScene scene;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool crossed = scene.Cross();
    const auto end = std::chrono::steady_clock::now();
    if (!crossed) {
      state.SkipWithError("the step did not cross");
      break;
    }
    Times().push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
}
BENCHMARK(BorderCrossing)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::vector<double> times = Times();
  if (times.empty()) {
    std::printf("border crossing: no measurement\n");
    return 1;
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  std::printf("border crossing: median %.3f ms, p99 %.3f ms (goal: median under %.1f ms, one movement tick); "
              "ratio %.3f (goal: at most 1.0)\n",
              median, p99, kGoalMs, median / kGoalMs);
  PrintFigure("input border crossing / movement tick, median", median / kGoalMs, "", 1.0);
  return 0;
}
