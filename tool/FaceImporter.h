#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CGame;
class CIndexedPicture;
class CMainFrame;

// Turns an image file the user chooses into a face picture of the face world: an 8-bit
// palettised picture of the required size becomes a picture record (PAL, or VQ8 or VQ16
// through the picture encoder) with a unique name in the world's prefix, added to the
// picture store.
class CFaceImporter {
 public:
  static constexpr const char* kFilter =
      "GIF (*.gif)|*.gif|PNG (*.png)|*.png|PCX (*.pcx)|*.pcx|BMP (*.bmp)|*.bmp|JPG (*.jpg)|*.jpg|TGA (*.tga)|*.tga||";

  explicit CFaceImporter(CMainFrame* mainFrame);

  // The holder is the picture's name (a heap text, null on entry for none); on success
  // it holds a new copy of the stored name. Every refusal says why in a message box.
  // Encoding 0 is PAL, 1 VQ8 and 2 VQ16; for VQ a nonzero option picks the masked
  // encoder (pure white stays transparent); it is the record's masked flag for all.
  bool ImportPicture(char** holder, int32_t encoding, bool transpose, int32_t option, int32_t minWidth,
                     int32_t minHeight, int32_t maxWidth, int32_t maxHeight, bool forceDialog);
  // Names the record (taken over in any case) and adds it to the picture store.
  bool StorePicture(uint8_t* record, uint32_t size, int32_t width, int32_t height, char** holder);

  // 256 entries of B, G, R, x become R, G, B, 0; entries beyond count are zero.
  static void ConvertDibPalette(const uint8_t* dibColours, uint32_t count, uint8_t* out);
  // Bottom-up rows padded to 4 bytes become top-down rows of exactly width bytes; false
  // when the bits are too short.
  static bool FlipDibRows(const uint8_t* bits, size_t size, int32_t width, int32_t height,
                          std::vector<uint8_t>* out);

 private:
  // A VQ record of the picture from a codebook of the given size, or null; size gets its
  // length.
  static uint8_t* EncodeBlocks(const CIndexedPicture& picture, int32_t codebookSize, bool masked, uint32_t* size);
  // The prefix rule: a name is put into the world's prefix.
  void ApplyPrefix(const char* candidate, char* out, uint32_t outSize) const;

  CMainFrame* m_mainFrame;
  CGame* m_game;
};
