// The game view's tick against its frame. The view world's surface in the 35 x 35 grid,
// the player at the middle map's north-west corner (grid cell 7, 7), where the 15 x 15
// cells the creature jobs visit draw on four maps: every slot of every cell holds a
// monster as far as the maps' 8-bit monster ids go (250 a map, the nearest cells
// first). Each tick comes with every timer due and the creature records to set again.
// The tick's own work is timed with the renderer taken away, so that its drawing paints
// no frame; the frame is the renderer's frame of the same records. Medians and their
// ratio, goal 0.1 or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/Renderer.h"
#include "play/GameView.h"
#include "support/FrameScenes.h"
#include "support/RatioReporter.h"
#include "support/RenderScene.h"
#include "support/ScreenHost.h"
#include "support/ViewBench.h"
#include "support/ViewWorld.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"

namespace {

constexpr int32_t kPlayerCell = 7;
constexpr int32_t kPerMap = 250;  // map ids are bytes
constexpr uint32_t kEveryTimerDueMs = 1001;
constexpr double kRatioGoal = 0.1;

std::vector<double> g_tickMs;
std::vector<double> g_fullTickMs;
std::vector<double> g_frameMs;

// The grid offset of a surface map, by its place around the middle one.
void GridOffset(int32_t index, int32_t* x, int32_t* y) {
  *x = (index % 3 - 1) * CGameView::kSurfaceMapSize + CGameView::kSurfaceOffset;
  *y = (index / 3 - 1) * CGameView::kSurfaceMapSize + CGameView::kSurfaceOffset;
}

// Both slots of a map's cells, the cells nearest the player first, while ids last.
void FillMap(CViewWorld& world, int32_t index, CMonsterType* type) {
  CMap* map = world.surface[index];
  if (!map) return;
  int32_t ox = 0;
  int32_t oy = 0;
  GridOffset(index, &ox, &oy);
  struct Cell {
    int32_t x;
    int32_t y;
    int32_t distance;
  };
  std::vector<Cell> cells;
  for (int32_t y = 0; y < map->m_height; ++y) {
    for (int32_t x = 0; x < map->m_width; ++x) {
      const int32_t gx = ox + x;
      const int32_t gy = oy + y;
      if (gx < 0 || gy < 0 || gx >= CGameView::kGridSize || gy >= CGameView::kGridSize) continue;
      cells.push_back({x, y, std::max(std::abs(gx - kPlayerCell), std::abs(gy - kPlayerCell))});
    }
  }
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.distance < b.distance; });
  int32_t placed = 0;
  for (const Cell& cell : cells) {
    CMapCell* mapCell = map->GetCell(cell.x, cell.y);
    for (uint16_t* slot : {&mapCell->m_firstMonster, &mapCell->m_secondMonster}) {
      if (placed >= kPerMap) return;
      CMonster* monster = world.AddMonster(map, type, cell.x, cell.y, 0);
      if (!monster) return;
      *slot = monster->m_id;
      ++placed;
    }
  }
}

void BM_TickAndFrame(benchmark::State& state) {
  CViewBench bench;
  CScreenHost& host = bench.host;
  CViewWorld& world = bench.world;
  CGameView* view = bench.view;

  // The orcs wear the scene's decoration picture in every frame slot.
  auto* graphics = new CMonsterGraphics;
  graphics->SetName("visg_orcset");
  graphics->m_baseKind = world.orc->m_baseKind;
  graphics->SetFrameCount(CMonsterGraphics::FrameCountOfKind(graphics->m_baseKind));
  for (uint16_t i = 0; i < graphics->GetFrameCount(); ++i) graphics->m_frameNumbers[i] = kScenePictureDecoration;
  host->m_monsterCatalogue.AddGraphics(graphics);
  world.orc->m_graphicsName = DuplicateText("visg_orcset");
  for (int32_t i = 0; i < CViewWorld::kSurfaceCount; ++i) FillMap(world, i, world.orc);

  view->LoadMapIntoGrid(world.middle, 1);
  bench.LendPictures();
  view->m_cellX = kPlayerCell;
  view->m_cellY = kPlayerCell;
  view->m_heading = view->m_targetHeading = 0;
  view->m_skyScrolls = 1;
  view->m_mode = CGameView::kModeWalking;
  int32_t shown = 0;
  for (int32_t y = 0; y < CGameView::kGridSize; ++y) {
    for (int32_t x = 0; x < CGameView::kGridSize; ++x) {
      const CMapCell* cell = view->GetCell(x, y);
      for (uint16_t id : {cell->m_firstMonster, cell->m_secondMonster}) {
        const CMonster* monster = view->FindCellMonster(x, y, id);
        if (monster && monster->m_viewSlot != 0) ++shown;
      }
    }
  }
  CRenderer* renderer = host->m_display ? host->m_display->m_renderer : nullptr;
  if (!renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  view->OnTick(0);  // the pools grow once
  for (auto _ : state) {
    host.Advance(kEveryTimerDueMs);
    view->m_hudRefresh = 1;
    host->m_display->m_renderer = nullptr;
    auto start = std::chrono::steady_clock::now();
    view->OnTick(0);
    auto end = std::chrono::steady_clock::now();
    host->m_display->m_renderer = renderer;
    g_tickMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());

    start = std::chrono::steady_clock::now();
    renderer->RenderFrame();
    end = std::chrono::steady_clock::now();
    g_frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());

    host.Advance(kEveryTimerDueMs);
    view->m_hudRefresh = 1;
    start = std::chrono::steady_clock::now();
    view->OnTick(0);
    end = std::chrono::steady_clock::now();
    g_fullTickMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  state.counters["creatures"] = shown;
}
BENCHMARK(BM_TickAndFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  const double tick = Percentile(g_tickMs, 0.5);
  const double frame = Percentile(g_frameMs, 0.5);
  std::printf("Tick with every timer due, creatures in every slot the ids allow: median %.4f ms; the renderer's "
              "frame of the same records: median %.4f ms; ratio %.3f (goal %.1f or less); a tick with its frame: "
              "median %.4f ms\n",
              tick, frame, frame > 0 ? tick / frame : 0.0, kRatioGoal, Percentile(g_fullTickMs, 0.5));
  if (frame > 0) PrintFigure("view tick / renderer frame, median", tick / frame, "", kRatioGoal);
  benchmark::Shutdown();
  return 0;
}
