#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as a Windows device-independent bitmap would hold it.
struct CDecodedImage {
  int32_t bitsPerPixel = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t colourCount = 0;
  // B, G, R, x per entry; entries beyond colourCount are zero.
  uint8_t colours[256 * 4] = {};
  // Rows bottom-up, each padded to a multiple of 4 bytes.
  std::vector<uint8_t> bits;
};

// GIF, PNG, JPEG, BMP, PCX and TGA, told apart by their content, not by the file name.
// False when no reader accepts the bytes; the picture is then empty.
bool ImageKitDecodeFile(const char* path, CDecodedImage* out);
bool ImageKitDecodeMemory(const uint8_t* data, size_t size, CDecodedImage* out);
