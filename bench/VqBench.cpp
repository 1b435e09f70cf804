// The picture encoder on smooth pictures: 50 x 50 at 256 and 512 entries (the face
// import's VQ8 and VQ16 requests) and one 256 x 256 at 256, each with the PSNR of its
// record after RGB565 and the entries it used. Beside each, a plain loop of as many
// 12-component distances as its exhaustive assignment rounds take (11 rounds, every
// block against every cluster): the encoder stops a distance sum once it reaches the
// best so far, which cannot change its choice. Goal: 50 x 50 at 256 entries in 5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "media/VqEncoder.h"
#include "support/RatioReporter.h"
#include "support/VqPictures.h"

namespace {

constexpr int32_t kRounds = CVqEncoder::kDefaultPasses + 1;

void Encode(benchmark::State& state) {
  int32_t side = static_cast<int32_t>(state.range(0));
  CPixelImage image = MakeSmoothPicture(side, side);
  CVqEncoder encoder;
  encoder.m_codebookSize = static_cast<int32_t>(state.range(1));
  CBlockPicture blocks;
  for (auto _ : state) {
    encoder.Encode(image, &blocks);
    benchmark::DoNotOptimize(blocks.m_codes.data());
  }
  std::vector<uint8_t> record = WriteBlockPicture(blocks, false);
  CPixelImage decoded;
  if (!DecodePictureRecord(record.data(), static_cast<uint32_t>(record.size()), &decoded)) {
    state.SkipWithError("the record does not decode");
    return;
  }
  state.counters["psnr"] = PicturePsnr(image, decoded);
  state.counters["entries"] = static_cast<double>(blocks.m_codebook.size());
}

// Every block against every one of as many centroids as the codebook has, nearest kept,
// for the encoder's number of rounds.
void PlainDistances(benchmark::State& state) {
  int32_t side = static_cast<int32_t>(state.range(0));
  CPixelImage image = MakeSmoothPicture(side, side);
  std::vector<CBlockVector> vectors;
  for (int32_t y = 0; y < side; y += 2) {
    for (int32_t x = 0; x < side; x += 2) vectors.push_back(CBlockVector::FromBlock(image, x, y));
  }
  std::vector<CBlockVector> centroids(static_cast<size_t>(state.range(1)));
  for (size_t c = 0; c < centroids.size(); ++c) centroids[c] = vectors[(c * 7919) % vectors.size()];
  for (auto _ : state) {
    uint64_t chosen = 0;
    for (int32_t round = 0; round < kRounds; ++round) {
      for (const CBlockVector& v : vectors) {
        uint32_t best = 0;
        float bestDistance = v.Distance(centroids[0]);
        for (uint32_t c = 1; c < centroids.size(); ++c) {
          float d = v.Distance(centroids[c]);
          if (d < bestDistance) {
            best = c;
            bestDistance = d;
          }
        }
        chosen += best;
      }
    }
    benchmark::DoNotOptimize(chosen);
  }
}

}  // namespace

BENCHMARK(Encode)->Name("Encode50x50At256")->Args({50, 256})->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PlainDistances)->Name("Distances50x50At256")->Args({50, 256})->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Encode)->Name("Encode50x50At512")->Args({50, 512})->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PlainDistances)->Name("Distances50x50At512")->Args({50, 512})->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Encode)->Name("Encode256x256At256")->Args({256, 256})->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PlainDistances)
    ->Name("Distances256x256At256")
    ->Args({256, 256})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTime("Encode50x50At256", "50x50 at 256 entries", 5.0);
  reporter.PrintRatio("Encode50x50At256", "50x50 at 256 entries", "Distances50x50At256", "its distances", 1.0);
  reporter.PrintRatio("Encode50x50At512", "50x50 at 512 entries", "Distances50x50At512", "its distances", 1.0);
  reporter.PrintRatio("Encode256x256At256", "256x256 at 256 entries", "Distances256x256At256", "its distances", 1.0);
  benchmark::Shutdown();
  return 0;
}
