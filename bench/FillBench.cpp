// The fillers on a full 380 x 320 view: nanoseconds per pixel of each family by encoding
// and light, beside a memset of the same rows in the same run; and the cost of a span of
// 4 pixels (a 4-pixel-wide quad, one span a row) beside memsets of those 8 bytes. The goal:
// the textured lit floor (FillTexturedFree, PAL, lit) within 8 times the memset.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "media/Picture.h"
#include "media/RenderFillers.h"
#include "support/PictureRecords.h"
#include "support/RatioReporter.h"

namespace {

constexpr int32_t kWidth = 380;
constexpr int32_t kHeight = 320;
constexpr int32_t kPitch = 480;  // the back buffer's

// Records 0 to 2 hold the floors, 3 the wall, 4 the overlay and 5 the mask. They are stored beside
// the refs made from their bytes, so those bytes last as long as the refs do.
struct CPictureSet {
  std::vector<uint8_t> records[6];
  CTextureRef floors[3];
  CTextureRef wall;
  CTextureRef overlay;
  CMaskRef masks[2];
};

// The ref is made from the record's own bytes, so pass a vector that outlives it, as the records
// of a CPictureSet do, and not a temporary.
CTextureRef Texture(const std::vector<uint8_t>& record) {
  CTextureRef texture;
  MakeTextureRef(&texture, record.data(), MeasureTextureRecord(record.data(), static_cast<uint32_t>(record.size())),
                 nullptr, 0);
  return texture;
}

// Each encoding's set is built on first use and kept in a static array, so the reference stays
// valid for the whole run. The encoding is used as an index unchecked and must be 0, 1 or 2.
const CPictureSet& Pictures(uint8_t encoding) {
  static CPictureSet sets[3];
  static bool made[3] = {};
  CPictureSet& set = sets[encoding];
  if (!made[encoding]) {
    // The last argument differs for every picture: 0 to 8 for the floors of the three encodings,
    // 20 to 22 for the walls and 30 to 32 for the overlays.
    for (uint32_t i = 0; i < 3; ++i) set.records[i] = NoiseRecordBytes(encoding, 256, 256, 3 * encoding + i);
    set.records[3] = NoiseRecordBytes(encoding, 64, 64, 20 + encoding);
    set.records[4] = NoiseRecordBytes(encoding, 64, 64, 30 + encoding);
    for (uint32_t i = 0; i < 3; ++i) set.floors[i] = Texture(set.records[i]);
    set.wall = Texture(set.records[3]);
    set.overlay = Texture(set.records[4]);
    std::mt19937 random(77);
    // The generator starts from a fixed value, so the mask comes out the same in each run and for
    // each encoding, with about half its cells set. Both mask refs share this one record.
    set.records[5] = MaskRecordBytes(128, 256, [&](int32_t, int32_t) { return random() % 2 == 0; });
    for (CMaskRef& mask : set.masks)
      MakeMaskRef(&mask, set.records[5].data(), static_cast<uint32_t>(set.records[5].size()));
    made[encoding] = true;
  }
  return set;
}

// The view, a quad over it with depths and texture pairs of the family's kind, and
// its light: 100 everywhere (level 25) or 200 (unlit).
struct CView {
  std::vector<uint16_t> buffer = std::vector<uint16_t>(kPitch * kHeight, 0);
  RenderSurface surface;
  RenderVertex vertices[4];
  RenderTexCoord pairs[4];
  uint16_t lights[4];

  // The surface receives the raw address of this object's buffer, so the buffer must not be
  // resized, and a copied CView would still draw into the original.
  CView(int32_t width, bool lit, int32_t textureWidth, int32_t textureHeight) {
    surface.Set(buffer.data(), kPitch, 0);
    surface.SetSize(kWidth, kHeight);
    // Corners are in sixteenths of a pixel: a width of 380 becomes 6080 and the height of 320
    // becomes 5120.
    const int32_t w = 16 * width;
    const int32_t h = 16 * kHeight;
    // Farther at the top, as a floor seen from above.
    const RenderVertex corners[4] = {{0, 0, 3000}, {w, 0, 3000}, {w, h, 700}, {0, h, 700}};
    // Texture coordinates are in sixteenths of a texel too. For a 256-texel side the far corner is
    // 4095, still inside texel 255, where 4096 would already be one past the picture.
    const RenderTexCoord texels[4] = {{0, 0},
                                      {16 * textureWidth - 1, 0},
                                      {16 * textureWidth - 1, 16 * textureHeight - 1},
                                      {0, 16 * textureHeight - 1}};
    for (int32_t i = 0; i < 4; ++i) {
      vertices[i] = corners[i];
      pairs[i] = texels[i];
      lights[i] = lit ? 100 : 200;
    }
  }
};

using Draw = std::function<void(CView&, const CPictureSet&)>;
constexpr uint32_t kFog = 0x04208410u & kSpreadMask;

// Pictures and view are made before the loop, so the timing covers the draw alone. Every iteration
// repaints the same quad in the same buffer.
void RunFill(benchmark::State& state, const Draw& draw, uint8_t encoding, bool lit, bool wallSized, int32_t width) {
  const CPictureSet& set = Pictures(encoding);
  // These sizes must agree with the picture the draw uses: 256 for the floors, 64 for the wall.
  // Coordinates made for 256 texels would run far outside a 64-texel wall.
  CView view(width, lit, wallSized ? 64 : 256, wallSized ? 64 : 256);
  for (auto _ : state) {
    draw(view, set);
    benchmark::DoNotOptimize(view.buffer.data());
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(width) * kHeight;
  // The flags multiply the count by the iterations, divide by the time and invert the result,
  // which gives time per pixel. A full view has 380 x 320 = 121600 pixels, so 0.1216 ms an
  // iteration reads as 1 ns.
  state.counters["per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // A narrow quad has one span on each of the 320 rows, so at a width of 4 this figure is four
  // times the one per pixel.
  if (width < kWidth) {
    state.counters["per_span"] =
        benchmark::Counter(kHeight, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}

// Rows are set one at a time because the pitch is 480 pixels: a single call would also write the
// 100 pixels beyond a 380-pixel view. The value changes with each iteration and wraps after 255.
void RunMemset(benchmark::State& state, int32_t width) {
  std::vector<uint16_t> buffer(kPitch * kHeight, 0);
  uint8_t value = 0;
  for (auto _ : state) {
    ++value;
    for (int32_t y = 0; y < kHeight; ++y)
      std::memset(buffer.data() + y * kPitch, value, 2 * static_cast<size_t>(width));
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(width) * kHeight;
  state.counters["per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using One = void (*)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&, const RenderTexCoord*,
                     const uint16_t*, uint32_t);

// The filler is captured by value, so the returned closure stays usable after this call. It draws
// with a 256 x 256 floor, so a family built with it needs wallSized false.
Draw Floor(One filler) {
  return [filler](CView& v, const CPictureSet& s) {
    filler(v.surface, 4, v.vertices, s.floors[0], v.pairs, v.lights, kFog);
  };
}
// The counterpart of Floor for the 64 x 64 wall picture; a family built with it needs wallSized
// true.
Draw Wall(One filler) {
  return
      [filler](CView& v, const CPictureSet& s) { filler(v.surface, 4, v.vertices, s.wall, v.pairs, v.lights, kFog); };
}

struct CFamily {
  const char* name;
  Draw draw;
  // Chooses the texture coordinates RunFill prepares, and so has to match the picture that draw
  // reads.
  bool wallSized;
  bool unlit;  // has unlit routines
  bool lit;    // has lit routines
};

// FillTexturedFree must stay first: RegisterAll takes entry 0 for the repeated runs and for the
// 4-pixel quad. The vector is static because the registered lambdas hold references to its
// elements and run after RegisterAll has returned.
const std::vector<CFamily>& Families() {
  static const std::vector<CFamily> families = {
      {"FillTexturedFree", Floor(FillTexturedFree), false, true, true},
      {"FillTexturedFixedV", Floor(FillTexturedFixedV), false, true, true},
      {"FillTexturedFixedU", Floor(FillTexturedFixedU), false, true, true},
      {"FillMaskedFree",
       [](CView& v, const CPictureSet& s) {
         FillMaskedFree(v.surface, 4, v.vertices, s.floors[0], v.pairs, s.floors[1], s.masks[0], v.lights, kFog);
       },
       false, true, true},
      {"FillDoubleMaskedFree",
       [](CView& v, const CPictureSet& s) {
         FillDoubleMaskedFree(v.surface, 4, v.vertices, s.floors[0], v.pairs, s.floors[1], s.floors[2], s.masks[0],
                              s.masks[1], v.lights, kFog);
       },
       false, true, true},
      {"FillOverlaidFree",
       [](CView& v, const CPictureSet& s) {
         FillOverlaidFree(v.surface, 4, v.vertices, s.floors[0], v.pairs, s.floors[1], v.lights, kFog);
       },
       false, true, true},
      {"FillMaskedOverlaidFree",
       [](CView& v, const CPictureSet& s) {
         FillMaskedOverlaidFree(v.surface, 4, v.vertices, s.floors[0], v.pairs, s.floors[1], s.floors[2], s.masks[0],
                                v.lights, kFog);
       },
       false, true, true},
      {"FillWallColumns", Wall(FillWallColumns), true, true, true},
      {"FillGradedWallColumns", Wall(FillGradedWallColumns), true, false, true},
      {"FillOverlaidWallColumns",
       [](CView& v, const CPictureSet& s) {
         FillOverlaidWallColumns(v.surface, 4, v.vertices, s.wall, v.pairs, s.overlay, v.lights, kFog);
       },
       true, true, true},
      {"FillFreeForm", Floor(FillFreeForm), false, true, true},
      {"FillSpriteRows", Wall(FillSpriteRows), true, true, true},
      {"FillPictureRows", Wall(FillPictureRows), true, true, true},
      {"FillSpriteColumns", Wall(FillSpriteColumns), true, true, true},
      {"FillSpriteColumnsPerspective", Wall(FillSpriteColumnsPerspective), true, true, true},
      {"FillRotatedPicture",
       [](CView& v, const CPictureSet& s) { FillRotatedPicture(v.surface, 4, v.vertices, s.wall, v.pairs); }, true,
       true, false},
  };
  return families;
}

// Indexed by the encoding number, and part of the benchmark names, so the name given to PrintRatio
// depends on this spelling.
const char* const kEncodings[3] = {"PAL", "VQ8", "VQ16"};

void RegisterAll() {
  // The two of the goal five times each on this shared machine; the ratio takes the fastest.
  benchmark::RegisterBenchmark("Memset", [](benchmark::State& state) { RunMemset(state, kWidth); })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  // This draw ignores the pictures, so encoding 0 merely selects a set to pass along, and the
  // light and texture size have no effect on it.
  benchmark::RegisterBenchmark("FillSolid", [](benchmark::State& state) {
    RunFill(
        state, [](CView& v, const CPictureSet&) { FillSolid(v.surface, 4, v.vertices, 0x1234); }, 0, false, false,
        kWidth);
  })->Unit(benchmark::kMillisecond);
  for (const CFamily& family : Families()) {
    for (uint8_t encoding = 0; encoding < 3; ++encoding) {
      for (bool lit : {false, true}) {
        // A family is left out where it has no routine for the light: FillGradedWallColumns has no
        // unlit runs and FillRotatedPicture no lit ones. The other 14 families have both, which
        // makes 90 benchmarks over the three encodings.
        if (lit ? !family.lit : !family.unlit) continue;
        const std::string name = std::string(family.name) + "_" + kEncodings[encoding] + (lit ? "_lit" : "_unlit");
        benchmark::internal::Benchmark* run =
            benchmark::RegisterBenchmark(name.c_str(), [&family, encoding, lit](benchmark::State& state) {
              RunFill(state, family.draw, encoding, lit, family.wallSized, kWidth);
            });
        run->Unit(benchmark::kMillisecond);
        // Comparing addresses picks out the first family, so of all these runs just
        // FillTexturedFree_PAL_lit is repeated, to match the repeated Memset.
        if (encoding == 0 && lit && &family == &Families()[0]) run->Repetitions(5);
      }
    }
  }
  // Spans of 4 pixels: the per-span cost.
  benchmark::RegisterBenchmark("Memset_4px", [](benchmark::State& state) {
    RunMemset(state, 4);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FillTexturedFree_PAL_lit_4px", [](benchmark::State& state) {
    RunFill(state, Families()[0].draw, 0, true, false, 4);
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // These benchmarks are registered at run time rather than by macros, so this has to come before
  // RunSpecifiedBenchmarks.
  RegisterAll();
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The first name is the one RegisterAll assembles from family, encoding and light; a change to
  // any of those parts must be repeated here.
  reporter.PrintRatio("FillTexturedFree_PAL_lit", "FillTexturedFree PAL lit, 380 x 320", "Memset",
                      "memset of the same pixels", 8.0);
  benchmark::Shutdown();
  return 0;
}
