// Image files of any bytes: every reader accepts them or refuses them, and an accepted
// picture is whole (its rows and colour table as the size and depth say).
#include <cstdint>
#include <cstdlib>

#include "platform/ImageKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  CDecodedImage image;
  if (!ImageKitDecodeMemory(data, size, &image)) {
    if (!image.bits.empty() || image.bitsPerPixel != 0) std::abort();
    return 0;
  }
  const size_t stride = (static_cast<size_t>(image.width) * static_cast<size_t>(image.bitsPerPixel) + 31) / 32 * 4;
  if (image.width < 1 || image.height < 1 || image.colourCount > 256) std::abort();
  if (image.bits.size() != stride * static_cast<size_t>(image.height)) std::abort();
  for (size_t i = image.colourCount * 4; i < sizeof(image.colours); ++i) {
    if (image.colours[i] != 0) std::abort();
  }
  return 0;
}
