// PNG through libpng. libpng reports errors by longjmp; the functions that set the jump
// point hold nothing that needs destroying, so jumping out of them skips no destructor.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/ImageKitReaders.h"

namespace {

struct CPngSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

// png_error does not return, so the copy runs only when all the bytes are there.
void ReadFromMemory(png_structp png, png_bytep buffer, size_t count) {
  CPngSource* source = static_cast<CPngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->position) png_error(png, "truncated");
  std::memcpy(buffer, source->data + source->position, count);
  source->position += count;
}

// Jumps to the point set most recently, so that function must still be running. This is why
// ReadHeader and ReadRows each set their own.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// What the header leads to, with the transforms set up to produce it.
struct CPngLayout {
  png_uint_32 width;
  png_uint_32 height;
  int32_t bitsPerPixel;
  bool palette;
  bool grey;
  size_t rowBytes;
};

// The transforms must be requested after png_read_info and before png_read_update_info, which
// applies them to the row size read at the end. They bring each accepted colour type to 8, 24 or
// 32 bits per pixel.
bool ReadHeader(png_structp png, png_infop info, CPngLayout* layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colourType = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  if (!ImageKitSizeAllowed(width, height)) return false;

  layout->width = width;
  layout->height = height;
  layout->palette = false;
  layout->grey = false;
  if (depth == 16) png_set_strip_16(png);
  switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
      // Packing gives each index its own byte and leaves its value alone, as it must still point
      // into the palette.
      if (depth < 8) png_set_packing(png);
      layout->bitsPerPixel = 8;
      layout->palette = true;
      break;
    case PNG_COLOR_TYPE_GRAY:
      // Unlike packing, this scales the samples: a 1-bit 1 becomes 255, which fits the 256-step
      // grey ramp set in Decode.
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      layout->bitsPerPixel = 8;
      layout->grey = true;
      break;
    case PNG_COLOR_TYPE_RGB:
      png_set_bgr(png);
      layout->bitsPerPixel = 24;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      png_set_bgr(png);
      layout->bitsPerPixel = 32;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      // There is no grey-with-alpha DIB, so grey is repeated into three channels and alpha stays
      // as the fourth byte.
      png_set_gray_to_rgb(png);
      png_set_bgr(png);
      layout->bitsPerPixel = 32;
      break;
    default:
      return false;
  }
  // With this set, png_read_image runs all the interlace passes itself.
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout->rowBytes = png_get_rowbytes(png, info);
  return true;
}

// The row pointers belong to Decode, whose frame outlives the jump, so an error here still frees
// them.
bool ReadRows(png_structp png, png_infop info, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // The rest of the file up to its end chunk must be there and sound too.
  png_read_end(png, info);
  return true;
}

bool Decode(png_structp png, png_infop info, CDecodedImage* out) {
  CPngLayout layout{};
  if (!ReadHeader(png, info, &layout)) return false;
  // libpng will write rowBytes into each row, so that must be the size the buffer is laid out for:
  // 10 pixels at 24 bits are 30 bytes, within a stride of 32.
  if (layout.rowBytes != static_cast<size_t>(layout.width) * static_cast<size_t>(layout.bitsPerPixel / 8)) return false;
  if (!ImageKitBegin(out, layout.bitsPerPixel, layout.width, layout.height)) return false;
  if (layout.palette) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) != PNG_INFO_PLTE || count < 1 || count > 256) return false;
    for (int i = 0; i < count; ++i) {
      ImageKitSetColour(out, static_cast<uint32_t>(i), colours[i].red, colours[i].green, colours[i].blue);
    }
    out->colourCount = static_cast<uint32_t>(count);
  } else if (layout.grey) {
    ImageKitSetGreyRamp(out);
  }
  std::vector<png_bytep> rows(layout.height);
  // libpng delivers rows from the top, so the pointers run backwards through the bottom-up buffer.
  for (int32_t y = 0; y < out->height; ++y) rows[static_cast<size_t>(y)] = ImageKitRow(out, y);
  return ReadRows(png, info, rows.data());
}

}  // namespace

bool ImageKitIsPng(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

bool ImageKitDecodePng(const uint8_t* data, size_t size, CDecodedImage* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Makes libpng itself reject oversized sides while it reads the header; ReadHeader then checks
  // the area as well.
  png_set_user_limits(png, static_cast<png_uint_32>(kImageMaxSide), static_cast<png_uint_32>(kImageMaxSide));
  // libpng keeps this pointer, so the source has to live until the read struct is destroyed.
  CPngSource source{data, size, 0};
  png_set_read_fn(png, &source, ReadFromMemory);
  bool decoded = Decode(png, info, out);
  // Runs for success and failure alike. A picture left half filled is emptied by
  // ImageKitDecodeMemory.
  png_destroy_read_struct(&png, &info, nullptr);
  return decoded;
}
