// Every filler on a polygon and a picture record of any bytes: a record the texture check
// takes is drawn without reading beyond it or its colours, and nothing is written outside
// the target. The first 64 bytes give the polygon (vertex count, then per vertex x, y
// inside the target, depth, texture pair and light), the rest is the picture record.
#include <cstdint>
#include <cstring>
#include <vector>

#include "media/Picture.h"
#include "media/RenderFillers.h"

namespace {

constexpr int32_t kWidth = 20;
constexpr int32_t kHeight = 14;
constexpr int32_t kGuard = 8;
constexpr uint16_t kGuardColour = 0xBEEF;
constexpr size_t kPolygonBytes = 64;

uint32_t Read32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPolygonBytes || size > (1 << 20)) return 0;
  const int32_t count = 3 + data[0] % 3;
  RenderVertex vertices[5];
  RenderTexCoord pairs[5];
  uint16_t lights[5];
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* v = data + 4 + 12 * i;
    vertices[i] = {static_cast<int32_t>(Read32(v) % (16 * kWidth + 1)),
                   static_cast<int32_t>((Read32(v) >> 16) % (16 * kHeight + 1)),
                   1 + static_cast<int32_t>(Read32(v + 4) & 0x3FFFFFFF)};
    // Texture pairs anywhere within +-2^20 sixteenths.
    pairs[i] = {static_cast<int32_t>(Read32(v + 8) % (1 << 21)) - (1 << 20),
                static_cast<int32_t>((Read32(v + 8) * 2654435761u) % (1 << 21)) - (1 << 20)};
    lights[i] = static_cast<uint16_t>(Read32(v + 4) >> 16);
  }
  // The record in a block of exactly its size.
  const uint32_t length = static_cast<uint32_t>(size - kPolygonBytes);
  std::vector<uint8_t> record(data + kPolygonBytes, data + size);
  CPicture picture;
  picture.CopyRecord(record.data(), length);
  CTextureRef texture;
  MakeTextureRef(&texture, &picture, nullptr);
  CMaskRef mask;
  MakeMaskRef(&mask, &picture);

  std::vector<uint16_t> memory((kWidth + 2 * kGuard) * (kHeight + 2 * kGuard), kGuardColour);
  const int32_t pitch = kWidth + 2 * kGuard;
  RenderSurface surface;
  surface.Set(memory.data() + kGuard * pitch + kGuard, pitch, 0);
  surface.SetSize(kWidth, kHeight);
  const uint32_t blend = SpreadColour(0x8410);
  using One = void (*)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&, const RenderTexCoord*,
                       const uint16_t*, uint32_t);
  const One fillers[] = {FillTexturedFixedV, FillTexturedFixedU, FillTexturedFree, FillWallColumns,
                         FillGradedWallColumns, FillSpriteColumnsPerspective, FillFreeForm, FillSpriteRows,
                         FillPictureRows, FillSpriteColumns};
  for (One filler : fillers) filler(surface, count, vertices, texture, pairs, lights, blend);
  FillMaskedFree(surface, count, vertices, texture, pairs, texture, mask, lights, blend);
  FillDoubleMaskedFixedU(surface, count, vertices, texture, pairs, texture, texture, mask, mask, lights, blend);
  FillMaskedOverlaidFixedV(surface, count, vertices, texture, pairs, texture, texture, mask, lights, blend);
  FillOverlaidWallColumns(surface, count, vertices, texture, pairs, texture, lights, blend);
  FillRotatedPicture(surface, count, vertices, texture, pairs);
  FillSolid(surface, count, vertices, 0x1234);
  for (int32_t y = 0; y < kHeight + 2 * kGuard; ++y) {
    for (int32_t x = 0; x < pitch; ++x) {
      const bool inside = x >= kGuard && x < kGuard + kWidth && y >= kGuard && y < kGuard + kHeight;
      if (!inside && memory[y * pitch + x] != kGuardColour) __builtin_trap();
    }
  }
  return 0;
}
