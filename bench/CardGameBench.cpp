// Whole card games through the replay driver, both sides automatic, beside a plain loop
// of the same number of random draws those games make. Each is run five times on this
// shared machine, and the figures take the fastest run of each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/Random.h"
#include "game/Game.h"
#include "support/CardReplay.h"
#include "support/RatioReporter.h"
#include "support/ScreenHost.h"

namespace {

constexpr uint32_t kSeeds = 20;  // one iteration plays this many games
constexpr int32_t kBet = 10;
constexpr double kGoalGamesPerSecond = 100.0;

CScreenHost& Host() {
  static CScreenHost host;
  static bool funded = false;
  if (!funded) {
    host->m_player.AddGold(1000000000, 0, 0);
    funded = true;
  }
  return host;
}

// The draws one game of the seed makes: the engine's next value found again on a twin.
int64_t DrawsOfGame(uint32_t seed) {
  CScreenHost& host = Host();
  ReplayCardGame(&host, seed, kBet, {});
  const uint32_t next = host->m_random->NextRaw();
  auto twin = std::make_unique<CRandom>();
  twin->SeedWith(seed);
  int64_t draws = 0;
  while (twin->NextRaw() != next && draws < 100000000) ++draws;
  return draws;
}

int64_t& DrawsPerIteration() {
  static int64_t draws = -1;
  if (draws < 0) {
    draws = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) draws += DrawsOfGame(seed);
  }
  return draws;
}

void Games(benchmark::State& state) {
  CScreenHost& host = Host();
  int64_t cards = 0;
  for (auto _ : state) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) cards += ReplayCardGame(&host, seed, kBet, {}).cardsPlayed;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(cards);
}

void Draws(benchmark::State& state) {
  const int64_t draws = DrawsPerIteration();
  CRandom random;
  random.SeedWith(1);
  int64_t sum = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < draws; ++i) sum += random.Next(3);
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(Games)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(Draws)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  DrawsPerIteration();
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double gameMs = reporter.Time("Games") / kSeeds;
  const double drawMs = reporter.Time("Draws") / kSeeds;
  if (gameMs > 0 && drawMs > 0) {
    std::printf("card games: %.0f games per second (goal %.0f or more); a game costs %.1f times its %lld draws alone\n",
                1000.0 / gameMs, kGoalGamesPerSecond, gameMs / drawMs,
                static_cast<long long>(DrawsPerIteration() / kSeeds));
    PrintFigure("card games per second", 1000.0 / gameMs, "", kGoalGamesPerSecond, true);
  }
  benchmark::Shutdown();
  return 0;
}
