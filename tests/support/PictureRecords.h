#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Picture records written by hand in the record layout, for tests and benchmarks: the
// 8-byte header, the index or code area, a zero byte when it is odd, the colour table.

using ColourQuad = std::array<uint16_t, 4>;  // top-left, top-right, bottom-left, bottom-right

// PAL: index(u, v) per texel and the colours.
std::vector<uint8_t> PalRecordBytes(int32_t width, int32_t height,
                                    const std::function<uint8_t(int32_t, int32_t)>& index,
                                    const std::vector<uint16_t>& colours);
// VQ8 (encoding 1) or VQ16 (2): code(block x, block y) and the codebook.
std::vector<uint8_t> BlockRecordBytes(uint8_t encoding, int32_t width, int32_t height,
                                      const std::function<uint32_t(int32_t, int32_t)>& code,
                                      const std::vector<ColourQuad>& codebook);
// BIT: bit(x, y) per pixel.
std::vector<uint8_t> MaskRecordBytes(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& bit);
// Random texels of one encoding, with colour 0xFFFF about one time in five among 256
// colours (PAL), 256 codebook entries (VQ8) or 1024 (VQ16); PAL index 0 and VQ code 0
// among them.
std::vector<uint8_t> NoiseRecordBytes(uint8_t encoding, int32_t width, int32_t height, uint32_t seed);
