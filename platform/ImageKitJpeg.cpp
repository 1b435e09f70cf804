// JPEG through libjpeg-turbo. Its fatal errors come back by longjmp instead of ending
// the process; the functions that set the jump point hold nothing that needs destroying.
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <climits>
#include <csetjmp>

#include "platform/ImageKitReaders.h"

namespace {

// Progressive files can hold any number of scans; past this many they are refused
// rather than decoded for ever.
constexpr int kMaxScans = 500;
constexpr long kMaxMemory = 256L * 1024 * 1024;

struct CJpegErrors {
  jpeg_error_mgr base;
  jmp_buf jump;
  bool truncated;
};

void OnError(j_common_ptr info) {
  CJpegErrors* errors = reinterpret_cast<CJpegErrors*>(info->err);
  longjmp(errors->jump, 1);
}

// Warnings are silent, but data that ends early fails the picture instead of being
// filled with grey.
void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  CJpegErrors* errors = reinterpret_cast<CJpegErrors*>(info->err);
  ++errors->base.num_warnings;
  if (errors->base.msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

void OnOutput(j_common_ptr) {}

void OnProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) OnError(info);
}

bool ReadHeader(jpeg_decompress_struct* jpeg, CJpegErrors* errors) {
  if (setjmp(errors->jump)) return false;
  if (jpeg_read_header(jpeg, TRUE) != JPEG_HEADER_OK) return false;
  if (!ImageKitSizeAllowed(jpeg->image_width, jpeg->image_height)) return false;
  jpeg->out_color_space = jpeg->jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_start_decompress(jpeg);
  return true;
}

bool ReadRows(jpeg_decompress_struct* jpeg, CJpegErrors* errors, CDecodedImage* out) {
  if (setjmp(errors->jump)) return false;
  while (jpeg->output_scanline < jpeg->output_height) {
    JSAMPROW row = ImageKitRow(out, static_cast<int32_t>(jpeg->output_scanline));
    if (jpeg_read_scanlines(jpeg, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(jpeg);
  return !errors->truncated;
}

bool Decode(jpeg_decompress_struct* jpeg, CJpegErrors* errors, CDecodedImage* out) {
  if (!ReadHeader(jpeg, errors) || errors->truncated) return false;
  int32_t bitsPerPixel = jpeg->output_components * 8;
  if (bitsPerPixel != 8 && bitsPerPixel != 24) return false;
  if (!ImageKitBegin(out, bitsPerPixel, jpeg->output_width, jpeg->output_height)) return false;
  if (bitsPerPixel == 8) ImageKitSetGreyRamp(out);
  return ReadRows(jpeg, errors, out);
}

}  // namespace

bool ImageKitIsJpeg(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool ImageKitDecodeJpeg(const uint8_t* data, size_t size, CDecodedImage* out) {
  if (size > ULONG_MAX) return false;
  jpeg_decompress_struct jpeg{};
  CJpegErrors errors{};
  jpeg.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  errors.base.output_message = OnOutput;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;

  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&jpeg);
    return false;
  }
  jpeg_create_decompress(&jpeg);
  jpeg.progress = &progress;
  jpeg.mem->max_memory_to_use = kMaxMemory;
  jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
  bool decoded = Decode(&jpeg, &errors, out);
  jpeg_destroy_decompress(&jpeg);
  return decoded;
}
