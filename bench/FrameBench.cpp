// Whole frames at a 480 x 320 view over 360 headings: an open surface scene with a
// wrapping sky, a dense roofed dungeon, and the same dungeon furnished with doors,
// decorations, piles and creatures in most cells. Per frame: the median and p99 time, the
// overdraw (pixels of the filled polygons per view pixel), the pool and span
// high-water marks, and the median beside a memset of the view's bytes in the same run.
// The goal: a median under 2 ms on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/Renderer.h"
#include "support/FrameScenes.h"
#include "support/RatioReporter.h"
#include "support/RenderScene.h"
#include "support/RenderSceneObjects.h"

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;
constexpr int32_t kHeadings = 360;

// 35 x 35 maps drawn from a pattern, the player in the middle on open floor.
std::vector<std::string> DungeonMap() {
  // Walls follow every fourth row and column, with gaps at columns 3, 9, 15 and so on in the rows,
  // and at rows 2, 8, 14 and so on in the columns. The outer edge is closed throughout.
  std::vector<std::string> map(35, std::string(35, '.'));
  for (int32_t r = 0; r < 35; ++r) {
    for (int32_t c = 0; c < 35; ++c) {
      const bool wall = (r % 4 == 0 && c % 6 != 3) || (c % 4 == 0 && r % 6 != 2) || r == 0 || c == 0 || r == 34 ||
                        c == 34;
      if (wall) map[r][c] = '#';
      if (!wall && (c * 5 + r * 3) % 17 == 0) map[r][c] = 'u';
      // Tested after 'u', so a cell that meets both conditions ends as 'o'.
      if (!wall && (c * 3 + r * 11) % 19 == 0) map[r][c] = 'o';
    }
  }
  // The pattern puts walls along row 16 and column 16, right beside the player's cell (17, 17), so
  // this clearing has to come after the loop.
  for (int32_t r = 16; r <= 18; ++r) {
    for (int32_t c = 16; c <= 18; ++c) map[r][c] = '.';
  }
  return map;
}

// Times are kept frame by frame for the percentiles, while coveredPixels is a sum that PrintStats
// divides by the frames. The high-water marks are maxima over the frames measured.
struct CFrameStats {
  std::vector<double> frameMs;
  double coveredPixels = 0;
  int32_t frames = 0;
  int32_t polygonHigh = 0;
  int32_t vertexHigh = 0;
  int32_t spanHigh = 0;
};

// The library may call a benchmark function several times while it settles the iteration count.
// These globals gather the frames of all those calls, and main reads them after the run.
CFrameStats g_surface;
CFrameStats g_dungeon;
CFrameStats g_furnished;
std::vector<double> g_memsetMs;

// The pixels a convex polygon covers, from its area in sixteenths.
double PolygonPixels(const RenderVertex* v, int32_t count) {
  // The cross products sum to twice the signed area, and the sign, which depends on the winding,
  // is dropped. A square of 16 x 16 pixels has sides of 256 sixteenths and sums to 131072; halved
  // and divided by 16 * 16 that is 256 pixels.
  int64_t twice = 0;
  for (int32_t k = 0; k < count; ++k) {
    const RenderVertex& a = v[k];
    const RenderVertex& b = v[(k + 1) % count];
    twice += static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(b.x) * a.y;
  }
  return static_cast<double>(twice < 0 ? -twice : twice) / 2.0 / 256.0;
}

// Reads the lists the last RenderFrame left in the renderer, so it must run before the next frame
// is drawn.
void Measure(const CRenderer& renderer, CFrameStats* stats) {
  const CPolygonList& list = renderer.GetPolygons();
  const CVertexPools& pools = renderer.GetPools();
  for (int32_t i = 0; i < list.count; ++i) {
    const RenderPolygon& p = list.polygons[static_cast<size_t>(i)];
    // Polygons without the visible flag add nothing to the overdraw, though list.count still
    // includes them in the high-water mark. A polygon's vertices lie side by side in the pool from
    // firstVertex on.
    if (p.flags & kPolygonVisible) stats->coveredPixels += PolygonPixels(&pools.positions[static_cast<size_t>(p.firstVertex)], p.vertexCount);
  }
  ++stats->frames;
  stats->polygonHigh = std::max(stats->polygonHigh, list.count);
  stats->vertexHigh = std::max(stats->vertexHigh, pools.positionCount);
  stats->spanHigh = std::max(stats->spanHigh, renderer.GetOcclusion().spanCount);
}

void RunFrames(benchmark::State& state, CRenderScene& scene, CFrameStats* stats) {
  scene.SetView(0, 0, kWidth, kHeight);
  scene.Attach();
  scene.renderer->RenderFrame();  // the pools grow once
  for (auto _ : state) {
    for (int32_t degree = 0; degree < kHeadings; ++degree) {
      // The heading is in degrees with 16 fraction bits, so 90 degrees is 90 * 65536 = 5898240.
      scene.view.heading = static_cast<uint32_t>(degree) << 16;
      const auto start = std::chrono::steady_clock::now();
      scene.renderer->RenderFrame();
      // The clock stops before the time is stored and Measure runs, so the median and p99 exclude
      // that bookkeeping. The library's own timing of the loop includes it.
      const auto end = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(scene.surface.data());
      stats->frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      Measure(*scene.renderer, stats);
    }
  }
  // One iteration is a full turn, so the items are frames.
  state.SetItemsProcessed(state.iterations() * kHeadings);
}

void BM_FrameSurface(benchmark::State& state) {
  CRenderScene scene(SurfaceMap());
  scene.SetOpenSky(true);
  scene.SetDistances(6, 12);
  scene.PlacePlayer(17, 17, 512, 512, 0);
  RunFrames(state, scene, &g_surface);
}
BENCHMARK(BM_FrameSurface)->Unit(benchmark::kMillisecond);

void BM_FrameDungeon(benchmark::State& state) {
  CRenderScene scene(DungeonMap());
  scene.SetDistances(4, 8);
  scene.PlacePlayer(17, 17, 512, 512, 0);
  RunFrames(state, scene, &g_dungeon);
}
BENCHMARK(BM_FrameDungeon)->Unit(benchmark::kMillisecond);

void BM_FrameFurnishedDungeon(benchmark::State& state) {
  // Map, distances and player match BM_FrameDungeon, so the difference between the two results
  // comes from the furnishing.
  CRenderScene scene(DungeonMap());
  scene.SetDistances(4, 8);
  FurnishScene(&scene);
  scene.PlacePlayer(17, 17, 512, 512, 0);
  RunFrames(state, scene, &g_furnished);
}
BENCHMARK(BM_FrameFurnishedDungeon)->Unit(benchmark::kMillisecond);

void BM_MemsetView(benchmark::State& state) {
  std::vector<uint16_t> view(static_cast<size_t>(kWidth) * kHeight);
  uint8_t value = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::memset(view.data(), value++, view.size() * sizeof(uint16_t));
    // Placed before the second clock reading, so the compiler cannot drop the stores or move them
    // out of the timed stretch.
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    g_memsetMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
}
BENCHMARK(BM_MemsetView)->Unit(benchmark::kMicrosecond);

void PrintStats(const char* name, const CFrameStats& stats, double memsetMs) {
  const double median = Percentile(stats.frameMs, 0.5);
  std::printf("%s, %d x %d over %d headings: median %.3f ms, p99 %.3f ms (goal: median under 2.0 ms); ", name,
              kWidth, kHeight, kHeadings, median, Percentile(stats.frameMs, 0.99));
  std::printf("memset of the view %.4f ms, median ratio %.1f\n", memsetMs, memsetMs > 0 ? median / memsetMs : 0.0);
  PrintFigure((std::string(name) + " frame, median").c_str(), median, " ms", 2.0);
  // The average filled per frame is divided by the view's 153600 pixels: 230400 filled pixels
  // would print as 1.50. A scene that drew no frames, as when a filter skips it, prints 0.00.
  std::printf("  overdraw %.2f pixels filled per view pixel; high-water: %d polygons, %d vertices, %d spans\n",
              stats.frames ? stats.coveredPixels / stats.frames / (kWidth * kHeight) : 0.0, stats.polygonHigh,
              stats.vertexHigh, stats.spanHigh);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The samples exist only once the benchmarks have run. This one median serves as the yardstick
  // for all three scenes.
  const double memsetMs = Percentile(g_memsetMs, 0.5);
  PrintStats("Open surface with a wrapping sky", g_surface, memsetMs);
  PrintStats("Dense roofed dungeon", g_dungeon, memsetMs);
  PrintStats("The dungeon furnished: doors, decorations, piles and creatures", g_furnished, memsetMs);
  benchmark::Shutdown();
  return 0;
}
