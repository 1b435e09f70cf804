/*
 * Makes a test picture, writes and decodes picture records, and measures how far two pictures
 * differ. A test can write blocks to a record, decode that record to pixels and compare them with
 * the source by PSNR.
 */
#include "support/VqPictures.h"

#include <cmath>

CPixelImage MakeSmoothPicture(int32_t width, int32_t height) {
  CPixelImage image;
  image.m_width = width;
  image.m_height = height;
  image.m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      double fx = static_cast<double>(x) / width;
      double fy = static_cast<double>(y) / height;
      CColour4& c = image.m_pixels[static_cast<size_t>(y) * width + x];
      // The three formulas stay within 0 to 230, so no cast to a byte overflows. With width 4, x =
      // 2 gives fx = 0.5 and red 130.
      c.r = static_cast<uint8_t>(30 + 200 * fx);
      c.g = static_cast<uint8_t>(120 + 100 * std::sin(6.0 * fy + 2.0 * fx));
      c.b = static_cast<uint8_t>(40 + 150 * fy * (1.0 - fx) + 40 * std::cos(5.0 * fx));
      c.spare = 0;
    }
  }
  return image;
}

bool DecodePictureRecord(const uint8_t* record, uint32_t size, CPixelImage* out) {
  if (!record || size == 0) return false;
  // The first byte selects the reader, and every value other than PAL goes to the block reader.
  // The size check above makes this byte readable.
  if (record[0] == kPictureEncodingPal) {
    CIndexedPicture indexed;
    return CPictureCodec::ReadIndexedRecord(record, size, &indexed, nullptr) && indexed.ToPixels(out);
  }
  CBlockPicture blocks;
  return CPictureCodec::ReadBlockRecord(record, size, &blocks, nullptr) && CPictureCodec::ExpandBlocks(blocks, out);
}

std::vector<uint8_t> WriteBlockPicture(const CBlockPicture& picture, bool masked) {
  std::vector<uint8_t> record(CPictureCodec::GetBlockRecordSize(picture));
  // A size of 0 counts as a refusal, and the writer is then not called.
  if (record.empty() ||
      !CPictureCodec::WriteBlockRecord(picture, record.data(), static_cast<uint32_t>(record.size()), masked)) {
    return {};
  }
  return record;
}

double PicturePsnr(const CPixelImage& a, const CPixelImage& b) {
  if (a.m_width != b.m_width || a.m_height != b.m_height || a.m_pixels.size() != b.m_pixels.size() ||
      a.m_pixels.empty()) {
    return 0;
  }
  double sum = 0;
  for (size_t i = 0; i < a.m_pixels.size(); ++i) {
    const CColour4& p = a.m_pixels[i];
    const CColour4& q = b.m_pixels[i];
    // Bytes are promoted to int before subtraction, so 10 - 13 is -3 and adds 9. The spare channel
    // is not compared.
    for (int d : {p.r - q.r, p.g - q.g, p.b - q.b}) sum += static_cast<double>(d) * d;
  }
  // Equal pictures would divide by zero below. For comparison, every channel off by 1 gives an
  // error of 1 and about 48.1 dB.
  if (sum == 0) return 999;
  double mse = sum / (3.0 * static_cast<double>(a.m_pixels.size()));
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}
