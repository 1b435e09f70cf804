// GIF through giflib: the first frame, placed on the logical screen.
#include <gif_lib.h>

#include <cstring>

#include "platform/ImageKitReaders.h"

namespace {

struct CGifSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

// Near the end this hands over fewer bytes than asked, which giflib reports as a read error, so a
// cut-off file fails instead of reading past the buffer.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
  CGifSource* source = static_cast<CGifSource*>(gif->UserData);
  if (count <= 0) return 0;
  size_t left = source->size - source->position;
  size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
  std::memcpy(buffer, source->data + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

// Interlaced rows arrive in four passes: every 8th from 0, every 8th from 4, every
// 4th from 2, every 2nd from 1.
struct CGifPass {
  int32_t first;
  int32_t step;
};
const CGifPass kInterlacePasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
const CGifPass kStraight[] = {{0, 1}};

// An extension is a chain of sub-blocks; giflib sets block to null at the terminator. The chain
// must be read to its end before the next record can be. As the contents are dropped, a
// transparent colour is stored as its plain index.
bool SkipExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  while (block) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// giflib reads strictly forward, so the order is fixed: records up to the first image, its
// descriptor, then its lines. Later frames are never read.
bool ReadFirstFrame(GifFileType* gif, CDecodedImage* out) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
    if (record == EXTENSION_RECORD_TYPE) {
      if (!SkipExtension(gif)) return false;
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return false;  // the trailer before any frame
    break;
  }
  if (DGifGetImageDesc(gif) != GIF_OK) return false;

  const GifImageDesc& frame = gif->Image;
  // The frame's own colour map wins over the screen's; a file with neither is refused.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!map || map->ColorCount < 1 || map->ColorCount > 256 || !map->Colors) return false;
  if (frame.Left < 0 || frame.Top < 0 || !ImageKitSizeAllowed(frame.Width, frame.Height)) return false;
  // A frame reaching past the screen widens the picture rather than being cut.
  const int64_t right = static_cast<int64_t>(frame.Left) + frame.Width;
  const int64_t bottom = static_cast<int64_t>(frame.Top) + frame.Height;
  // For a screen 100 wide and a frame 20 wide at left 90, right is 110 and so is the picture's
  // width. This also keeps every row written below inside the buffer.
  const int64_t width = right > gif->SWidth ? right : gif->SWidth;
  const int64_t height = bottom > gif->SHeight ? bottom : gif->SHeight;
  if (!ImageKitBegin(out, 8, width, height)) return false;

  out->colourCount = static_cast<uint32_t>(map->ColorCount);
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    ImageKitSetColour(out, static_cast<uint32_t>(i), c.Red, c.Green, c.Blue);
  }
  // Pixels the frame doesn't cover keep this index. It has to be laid down before the lines are
  // decoded over it.
  const uint8_t background = static_cast<uint8_t>(gif->SBackGroundColor);
  for (int32_t y = 0; y < out->height; ++y) std::memset(ImageKitRow(out, y), background, static_cast<size_t>(out->width));

  const CGifPass* passes = frame.Interlace ? kInterlacePasses : kStraight;
  size_t passCount = frame.Interlace ? 4 : 1;
  for (size_t p = 0; p < passCount; ++p) {
    // An interlaced frame 10 rows high fills rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7
    // and 9. Lines must be requested in this order, as the decoder delivers them in file order.
    for (int32_t row = passes[p].first; row < frame.Height; row += passes[p].step) {
      uint8_t* target = ImageKitRow(out, frame.Top + row) + frame.Left;
      if (DGifGetLine(gif, target, frame.Width) != GIF_OK) return false;
    }
  }
  return true;
}

}  // namespace

bool ImageKitIsGif(const uint8_t* data, size_t size) {
  return size >= 6 && std::memcmp(data, "GIF8", 4) == 0 && (data[4] == '7' || data[4] == '9') && data[5] == 'a';
}

bool ImageKitDecodeGif(const uint8_t* data, size_t size, CDecodedImage* out) {
  // giflib keeps a pointer to this local through UserData, so the handle must be closed before the
  // function returns.
  CGifSource source{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
  if (!gif) return false;
  bool decoded = ReadFirstFrame(gif, out);
  // Closed whether or not the frame decoded; the close error does not change the result.
  DGifCloseFile(gif, &error);
  return decoded;
}
