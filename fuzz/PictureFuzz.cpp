// Picture records of any bytes: the readers and the preview decoding accept them or
// refuse them, and never read beyond the record or its tables.
#include <cstdint>
#include <cstring>

#include "core/Memory.h"
#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "media/PictureStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  CIndexedPicture indexed;
  CBlockPicture blocks;
  CBitmaskPicture mask;
  CPixelImage pixels;
  uint32_t length = static_cast<uint32_t>(size);
  if (CPictureCodec::ReadIndexedRecord(data, length, &indexed, nullptr)) indexed.ToPixels(&pixels);
  if (CPictureCodec::ReadBlockRecord(data, length, &blocks, nullptr)) CPictureCodec::ExpandBlocks(blocks, &pixels);
  CPictureCodec::ReadBitmaskRecord(data, length, &mask);

  CPicture picture;
  uint8_t* record = AllocateBytes(length);
  if (length) std::memcpy(record, data, length);
  picture.SetRecord(record, length);
  CPalette palette;
  uint16_t* colours = new uint16_t[8]{0, 0xffff, 0x8410, 0x1234, 1, 2, 3, 4};
  palette.SetColours(colours, 8);
  CPictureStore store;
  delete store.DecodePicture(&picture, nullptr);
  delete store.DecodePicture(&picture, &palette);
  return 0;
}
