#pragma once

#include <cstdint>
#include <vector>

#include "media/PictureCodec.h"

// Pictures for the VQ encoder's tests and benchmark, and the measures they are judged by.

// A smooth picture: slow colour ramps and waves, no pure white pixel.
CPixelImage MakeSmoothPicture(int32_t width, int32_t height);
// The pixels a picture record decodes to (PAL, VQ8 or VQ16); false when it does not read.
bool DecodePictureRecord(const uint8_t* record, uint32_t size, CPixelImage* out);
// The record the block writer makes of the picture; empty when it refuses.
std::vector<uint8_t> WriteBlockPicture(const CBlockPicture& picture, bool masked);
// Peak signal-to-noise ratio in dB over R, G and B; 0 for pictures of different sizes,
// 999 for equal ones.
double PicturePsnr(const CPixelImage& a, const CPixelImage& b);
