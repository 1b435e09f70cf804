#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "media/RenderFill.h"
#include "support/PictureRecords.h"

// Small fixtures for the filler tests: targets inside a guard band in any orientation,
// and picture records written by hand from the record layout, each in a heap block of
// exactly its size so that a read past it shows.

constexpr uint16_t kGuardColour = 0xBEEF;

// A logical width x height target in orientation 0, 1 or 2, with a band of guard pixels
// around it in memory.
class CFillTarget {
 public:
  CFillTarget(int32_t width, int32_t height, int32_t orientation = 0, uint16_t background = 0);

  const RenderSurface& Surface() const { return m_surface; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  uint16_t At(int32_t x, int32_t y) const { return *m_surface.PixelAt(x, y); }
  void Clear(uint16_t background);
  // Every memory pixel outside the logical target still holds the guard colour.
  bool GuardIntact() const;
  // Logical pixels row by row from the top.
  std::vector<uint16_t> Logical() const;
  // Pixels that differ from the background.
  int32_t CountChanged(uint16_t background = 0) const;

 private:
  int32_t m_width;
  int32_t m_height;
  std::vector<uint16_t> m_memory;
  std::vector<bool> m_inside;
  RenderSurface m_surface;
};

// A picture record and the reference the fillers read.
class CFillPicture {
 public:
  CFillPicture() = default;
  CFillPicture(std::vector<uint8_t> bytes);

  const uint8_t* Record() const { return m_record.get(); }
  uint32_t Size() const { return m_size; }
  // MakeTextureRef with the record's own colours; an empty reference when refused.
  const CTextureRef& Texture() const { return m_texture; }
  // MakeMaskRef of the record.
  const CMaskRef& Mask() const { return m_mask; }

 private:
  std::unique_ptr<uint8_t[]> m_record;
  uint32_t m_size = 0;
  CTextureRef m_texture;
  CMaskRef m_mask;
};

// The colour that names texel (u, v): (v << 8 | u) + 1, never 0 and never 0xFFFF.
inline uint16_t TexelCode(int32_t u, int32_t v) { return static_cast<uint16_t>(((v << 8) | u) + 1); }
inline int32_t CodeU(uint16_t colour) { return (colour - 1) & 255; }
inline int32_t CodeV(uint16_t colour) { return (colour - 1) >> 8; }

// Every texel's colour is TexelCode(u, v): PAL needs width x height <= 256, VQ8 at most
// 255 blocks; VQ code 0 is left unused (its entry holds kUnusedEntry colours).
constexpr uint16_t kUnusedEntry = 0x0001;
CFillPicture CodedPicture(uint8_t encoding, int32_t width, int32_t height);
// PAL pictures whose texel colour names only u (index u) or only v (index v).
CFillPicture UCodedPal(int32_t width, int32_t height);
CFillPicture VCodedPal(int32_t width, int32_t height);
// One colour everywhere (PAL index 1; VQ code 1).
CFillPicture PlainPicture(uint8_t encoding, int32_t width, int32_t height, uint16_t colour);
CFillPicture MaskPicture(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& bit);

// An axis-aligned rectangle of whole pixels (clockwise from the top-left), depth z, with
// the texture pairs of the picture rectangle u0..u1 by v0..v1 (sixteenths).
struct CFillQuad {
  std::array<RenderVertex, 4> vertices;
  std::array<RenderTexCoord, 4> pairs;
  std::array<uint16_t, 4> lights;
};
CFillQuad PixelQuad(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t u0, int32_t v0, int32_t u1,
                    int32_t v1, int32_t z = 1024, uint16_t light = 128);

// A polygon with its parallel texture pairs and light values.
struct CFillPolygon {
  std::vector<RenderVertex> vertices;
  std::vector<RenderTexCoord> pairs;
  std::vector<uint16_t> lights;
  int32_t Count() const { return static_cast<int32_t>(vertices.size()); }
};
CFillPolygon FromQuad(const CFillQuad& quad);

// NoiseRecordBytes as a picture. The fillers' floors are 256 x 32 with masks of 128 x 16.
CFillPicture NoisePicture(uint8_t encoding, int32_t width, int32_t height, uint32_t seed);

// Every filler by name, drawing a polygon with pictures of the given encoding that keep
// to its rules; the blend colour is a grey.
struct CFillerCase {
  const char* name;
  std::function<void(const RenderSurface&, const CFillPolygon&, uint8_t encoding)> draw;
};
const std::vector<CFillerCase>& AllFillers();
