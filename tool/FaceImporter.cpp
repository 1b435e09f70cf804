/*
 * Imports an 8-bit picture from disk and adds it to the game's picture store under a name that
 * carries the current world's prefix. ImportPicture drives the whole path: it picks and decodes
 * the file, refuses unsuitable sizes, turns the bottom-up bitmap and its palette into a
 * CIndexedPicture, and encodes that as a byte record. StorePicture then settles the name and hands
 * the record to the store. The record is a plain heap buffer, so a failed write or a refused name
 * releases it before returning.
 */
#include "tool/FaceImporter.h"

#include "core/Memory.h"
#include "core/Random.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/PictureCodec.h"
#include "media/PictureStore.h"
#include "media/VqEncoder.h"
#include "platform/Dialog.h"
#include "platform/ImageKit.h"
#include "tool/MainFrame.h"
#include "world/World.h"

namespace {
// An 8-bit index can reach 256 colours, so palettes are filled to this size even when the file has
// fewer.
constexpr uint32_t kPaletteEntries = 256;
constexpr int32_t kNameChoices = 1000000;
constexpr uint32_t kNameSize = 64;
constexpr int32_t kVq8CodebookSize = 256;
constexpr int32_t kVq16CodebookSize = 512;
}  // namespace

CFaceImporter::CFaceImporter(CMainFrame* mainFrame)
    : m_mainFrame(mainFrame), m_game(mainFrame ? mainFrame->GetGame() : nullptr) {}

void CFaceImporter::ConvertDibPalette(const uint8_t* dibColours, uint32_t count, uint8_t* out) {
  // Both palettes use 4 bytes an entry but in opposite colour order, so bytes 10 20 30 come out as
  // 30 20 10. Entries from count on are zeroed without reading the input, which may end there.
  for (uint32_t i = 0; i < kPaletteEntries; ++i) {
    const uint8_t* in = dibColours + 4 * i;
    bool present = i < count;
    out[4 * i] = present ? in[2] : 0;
    out[4 * i + 1] = present ? in[1] : 0;
    out[4 * i + 2] = present ? in[0] : 0;
    out[4 * i + 3] = 0;
  }
}

bool CFaceImporter::FlipDibRows(const uint8_t* bits, size_t size, int32_t width, int32_t height,
                                std::vector<uint8_t>* out) {
  if (width <= 0 || height <= 0) return false;
  // Rounds the width up to a multiple of 4: 50 gives (50 + 3) & ~3 = 52, so each stored row ends
  // in 2 padding bytes. A 50x50 picture needs 52 * 50 = 2600 input bytes and yields 2500.
  size_t pitch = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
  if (size < pitch * static_cast<size_t>(height)) return false;
  out->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    // The last stored row is the top of the picture: with height 50, output row 0 comes from input
    // row 49.
    const uint8_t* row = bits + pitch * static_cast<size_t>(height - 1 - y);
    MemCopy(out->data() + static_cast<size_t>(y) * width, row, static_cast<uint32_t>(width));
  }
  return true;
}

bool CFaceImporter::ImportPicture(char** holder, int32_t encoding, bool transpose, int32_t option,
                                  int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight,
                                  bool forceDialog) {
  CFileDialog dialog(true, "", nullptr, OFN_LONGNAMES | OFN_PATHMUSTEXIST, kFilter, m_mainFrame);
  CStr file;
  if (!*holder || forceDialog) {
    dialog.m_initialDir = m_mainFrame->m_lastFolder.GetText();
    if (dialog.DoModal() != IDOK) return false;
    file.Assign(dialog.GetPathName().c_str());
    m_mainFrame->m_lastFolder.Assign(file.GetText());
  } else {
    file = m_mainFrame->m_lastFolder;
    file.Append(*holder);
    file.Append(".gif");
  }

  CDecodedImage image;
  if (!ImageKitDecodeFile(file.GetText(), &image)) {
    AfxMessageBox("Error loading picture.", MB_ICONERROR);
    return false;
  }
  // The steps below work on palette indices, one byte a pixel, so other depths are refused rather
  // than converted.
  if (image.bitsPerPixel != 8) {
    AfxMessageBox("Not an 8bpp picture.", MB_OK);
    return false;
  }
  int32_t w = image.width;
  int32_t h = image.height;
  // Equal minimum and maximum demand one size. With 50 for all four, a 49x50 picture fails the
  // first test below and a 51x50 one the second, and both messages say exactly 50x50.
  bool exact = minWidth == maxWidth && minHeight == maxHeight;
  char message[128];
  if (w < minWidth || h < minHeight) {
    FormatText(message, sizeof message, "The picture must be %s %lux%lu.", exact ? "exactly" : "at least",
               static_cast<uint32_t>(minWidth), static_cast<uint32_t>(minHeight));
    AfxMessageBox(message, MB_ICONERROR);
    return false;
  }
  if (w > maxWidth || h > maxHeight) {
    FormatText(message, sizeof message,
               exact ? "The picture must be exactly %lux%lu." : "The picture mustn't be larger than %lux%lu.",
               static_cast<uint32_t>(maxWidth), static_cast<uint32_t>(maxHeight));
    AfxMessageBox(message, MB_ICONERROR);
    return false;
  }
  if ((w & 1) || (h & 1)) {
    AfxMessageBox("The width/height must be even.", MB_OK);
    return false;
  }

  uint8_t palette[kPaletteEntries * 4];
  ConvertDibPalette(image.colours, image.colourCount, palette);
  std::vector<uint8_t> rows;
  if (!FlipDibRows(image.bits.data(), image.bits.size(), w, h, &rows)) {
    AfxMessageBox("Error loading picture.", MB_ICONERROR);
    return false;
  }
  CIndexedPicture picture;
  picture.m_width = w;
  picture.m_height = h;
  picture.m_indices.assign(rows.begin(), rows.end());
  picture.m_colours.resize(kPaletteEntries);
  for (uint32_t i = 0; i < kPaletteEntries; ++i) {
    picture.m_colours[i] = {palette[4 * i], palette[4 * i + 1], palette[4 * i + 2], 0};
  }
  // The limits were tested on the picture as decoded; w and h are read again because a transposed
  // picture is stored with its sides swapped.
  if (transpose) {
    picture.Transpose();
    w = picture.m_width;
    h = picture.m_height;
  }

  uint8_t* record = nullptr;
  uint32_t size = 0;
  bool masked = option != 0;
  // A zero size, a failed write and an unknown encoding all leave record null and end in the same
  // false return below.
  if (encoding == kPictureEncodingPal) {
    size = CPictureCodec::GetIndexedRecordSize(picture);
    record = size ? AllocateBytes(size) : nullptr;
    if (record && !CPictureCodec::WriteIndexedRecord(picture, record, size, masked)) {
      FreeBytes(record);
      record = nullptr;
    }
  } else if (encoding == kPictureEncodingVq8 || encoding == kPictureEncodingVq16) {
    record = EncodeBlocks(picture, encoding == kPictureEncodingVq16 ? kVq16CodebookSize : kVq8CodebookSize,
                          masked, &size);
  }
  if (!record) return false;
  return StorePicture(record, size, w, h, holder);
}

// Goes from indices to pixels, to blocks, to bytes. A stage that fails makes the result null, and
// a record whose writing failed is freed here, so the caller owns a buffer only when the pointer
// is not null.
uint8_t* CFaceImporter::EncodeBlocks(const CIndexedPicture& picture, int32_t codebookSize, bool masked,
                                     uint32_t* size) {
  CPixelImage pixels;
  CBlockPicture blocks;
  CVqEncoder encoder;
  encoder.m_codebookSize = codebookSize;
  if (!picture.ToPixels(&pixels)) return nullptr;
  bool encoded = masked ? encoder.EncodeMasked(pixels, &blocks) : encoder.Encode(pixels, &blocks);
  *size = encoded ? CPictureCodec::GetBlockRecordSize(blocks) : 0;
  uint8_t* record = *size ? AllocateBytes(*size) : nullptr;
  if (record && !CPictureCodec::WriteBlockRecord(blocks, record, *size, masked)) {
    FreeBytes(record);
    record = nullptr;
  }
  return record;
}

// Needs a current world, which StorePicture checks for first. A candidate that already starts with
// the prefix's first five characters is copied. Otherwise another prefix, recognised by an
// underscore as the fifth character, is cut off: with the prefix wxyz_, abcd_eye becomes wxyz_eye,
// while face00000042 becomes wxyz_face00000042.
void CFaceImporter::ApplyPrefix(const char* candidate, char* out, uint32_t outSize) const {
  const char* prefix = m_game->m_currentWorld->GetPicturePrefix().GetText();
  const char* rest = candidate;
  if (CompareTextN(candidate, prefix, 5) != 0) {
    if (TextLength(candidate) >= 5 && candidate[4] == '_') rest = candidate + 5;
    FormatText(out, outSize, "%s%s", prefix, rest);
  } else {
    CopyTextN(out, candidate, static_cast<int32_t>(outSize) - 1);
  }
}

bool CFaceImporter::StorePicture(uint8_t* record, uint32_t size, int32_t width, int32_t height, char** holder) {
  if (!m_game || !m_game->m_currentWorld) {
    FreeBytes(record);
    return false;
  }
  char name[kNameSize];
  if (!*holder) {
    // The lookup uses the prefixed name because that is the one stored. A clash here just draws
    // another number, whereas a name given by the caller is refused.
    do {
      char candidate[kNameSize];
      FormatText(candidate, sizeof candidate, "face%08u", static_cast<uint32_t>(m_game->m_random->Next(kNameChoices)));
      ApplyPrefix(candidate, name, sizeof name);
    } while (m_game->m_pictureStore.FindPicture(name));
  } else {
    ApplyPrefix(*holder, name, sizeof name);
    if (m_game->m_pictureStore.FindPicture(name)) {
      AfxMessageBox("A picture with the same name already exists.", MB_OK);
      FreeBytes(record);
      return false;
    }
  }
  if (!m_game->m_pictureStore.AddPicture(record, size, width, height, name)) return false;
  // Reached only after the store took the picture, so on failure the caller's name is unchanged.
  FreeText(*holder);
  *holder = DuplicateText(name);
  return true;
}
