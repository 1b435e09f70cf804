// Full-screen blits of a 480 x 320 picture in each encoding, opaque and transparent,
// beside a memcpy of the same bytes into the same back buffer. Each is run five times on
// this shared machine, and the ratio takes the fastest run of each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "media/Renderer.h"
#include "support/Drawing.h"
#include "support/RatioReporter.h"

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;

// The back buffer and a renderer drawing on it.
struct CScreen {
  // The vector is declared before the view and the renderer, so its storage exists when the view
  // takes its raw address. Resizing the vector afterwards would leave that pointer dangling.
  CScreen() : pixels(static_cast<size_t>(kWidth) * kHeight, 0) {
    view.surfacePixels = pixels.data();
    view.surfaceWidth = kWidth;
    view.surfaceHeight = kHeight;
    // The pitch counts 16-bit pixels, not bytes; being equal to the width, it leaves no gap
    // between rows, which lets Memcpy cover the same picture in one call.
    view.surfacePitch = kWidth;
    view.viewWidth = 380;
    view.viewHeight = kHeight;
    renderer.SetViewRecord(&view);
    renderer.SetupCamera();
  }
  std::vector<uint16_t> pixels;
  ViewRecord view;
  CRenderer renderer;
};

// Every 17th colour is transparent, so that transparent blits skip some pixels.
uint16_t Colour(uint32_t i) { return i % 17 == 16 ? 0xFFFF : static_cast<uint16_t>(0x0841 * (i % 31) + i); }

// Blocks of a VQ picture: code (x * 3 + y * 5) mod entries, entry k's colours distinct.
CRecordPieces Blocks(uint8_t encoding, uint32_t entries) {
  // One code stands for a 2 x 2 block, so the picture needs 240 x 160 = 38400 codes, and each
  // entry brings four colours.
  std::vector<uint16_t> codes;
  std::vector<uint16_t> colours;
  for (int32_t y = 0; y < kHeight / 2; ++y) {
    for (int32_t x = 0; x < kWidth / 2; ++x) codes.push_back(static_cast<uint16_t>((x * 3 + y * 5) % entries));
  }
  // With 512 entries i runs to 2047. An opaque colour stays at or below 0x0841 * 30 + 2047 =
  // 65437, so it cannot collide with the transparent 0xFFFF.
  for (uint32_t i = 0; i < 4 * entries; ++i) colours.push_back(Colour(i));
  return CRecordPieces(BlockRecord(encoding, kWidth, kHeight, codes, colours));
}

// All three pictures are built on the first call, whichever encoding is asked for. Blit calls this
// before its timing loop, so that cost stays out of the figures, and the statics keep the returned
// reference valid.
const CRecordPieces& Picture(uint8_t encoding) {
  static const CRecordPieces pal = [] {
    std::vector<uint8_t> indices;
    std::vector<uint16_t> colours;
    for (int32_t y = 0; y < kHeight; ++y) {
      // The cast keeps the index modulo 256: x = 40, y = 0 gives 280, stored as 24. Since 7 is
      // odd, any 256 neighbouring pixels of a row use each colour once, 15 of them transparent.
      for (int32_t x = 0; x < kWidth; ++x) indices.push_back(static_cast<uint8_t>(x * 7 + y * 13));
    }
    for (uint32_t i = 0; i < 256; ++i) colours.push_back(Colour(i));
    return CRecordPieces(PalRecord(kWidth, kHeight, indices, colours));
  }();
  // With 256 entries the highest code is 255, which still fits a byte; the 512 entries of the next
  // picture need wider codes.
  static const CRecordPieces vq8 = Blocks(1, 256);
  static const CRecordPieces vq16 = Blocks(2, 512);
  return encoding == 0 ? pal : (encoding == 1 ? vq8 : vq16);
}

void Blit(benchmark::State& state, uint8_t encoding, bool transparent) {
  CScreen screen;
  const CRecordPieces& p = Picture(encoding);
  for (auto _ : state) {
    if (transparent) {
      screen.renderer.BlitTransparent(0, 0, p.pixels, p.colours, p.width, p.height, p.encoding, 0, 0, kWidth, kHeight);
    } else {
      screen.renderer.BlitOpaque(0, 0, p.pixels, p.colours, p.width, p.height, p.encoding, 0, 0, kWidth, kHeight);
    }
    // The pointer escapes and memory counts as touched, so the compiler has to carry out the pixel
    // writes of every iteration.
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
}

void PalOpaque(benchmark::State& state) { Blit(state, 0, false); }
void PalTransparent(benchmark::State& state) { Blit(state, 0, true); }
void Vq8Opaque(benchmark::State& state) { Blit(state, 1, false); }
void Vq8Transparent(benchmark::State& state) { Blit(state, 1, true); }
void Vq16Opaque(benchmark::State& state) { Blit(state, 2, false); }
void Vq16Transparent(benchmark::State& state) { Blit(state, 2, true); }

void Memcpy(benchmark::State& state) {
  CScreen screen;
  const std::vector<uint16_t> source(screen.pixels.size(), 0x1234);
  for (auto _ : state) {
    std::memcpy(screen.pixels.data(), source.data(), source.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(PalOpaque)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(PalTransparent)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(Vq8Opaque)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(Vq8Transparent)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(Vq16Opaque)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(Vq16Transparent)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The ratio needs the finished runs, so this has to follow RunSpecifiedBenchmarks. The names
  // repeat those of the registered functions; renaming one means changing it here too.
  reporter.PrintRatio("PalOpaque", "full-screen PAL blit", "Memcpy", "memcpy of the screen", 6.0);
  benchmark::Shutdown();
  return 0;
}
