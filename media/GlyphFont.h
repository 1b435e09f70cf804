#pragma once

#include <cstdint>

class CPdbDatabase;
struct CPdbRecord;

// The glyph strip of a font as the blitter reads it: a PAL picture whose glyphs stand
// side by side in one row. Colours are little-endian RGB565 words of the record.
struct CGlyphStrip {
  const uint8_t* pixels = nullptr;  // width x height index bytes
  const uint8_t* colours = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t colourCount = 0;
};

// A bitmap font: one glyph strip and, per character code, the strip column where its
// glyph starts and its advance. The pen moves by advance + 1 per character.
class CGlyphFont {
 public:
  static constexpr int32_t kCodes = 256;

  CGlyphFont();
  ~CGlyphFont();
  CGlyphFont(const CGlyphFont&) = delete;
  CGlyphFont& operator=(const CGlyphFont&) = delete;

  // Advance = (end - first) mod 256, on the low bytes of both.
  void Build(int32_t pictureId, CPdbDatabase* database, const uint16_t* firstColumns, const uint16_t* endColumns,
             uint8_t height);
  // Reads the strip under the picture id as a picture-data record (a 4-byte head, then
  // a PAL picture record of its length). False, and a font that draws nothing, when the
  // record is missing or is not such a record.
  bool FetchStrip();
  void FreeStrip();
  // False without a strip.
  bool GetStrip(CGlyphStrip* strip) const;

  uint16_t GetFirstColumn(uint8_t code) const { return m_firstColumns[code]; }
  uint8_t GetAdvance(uint8_t code) const { return m_advances[code]; }
  uint8_t GetHeight() const { return m_height; }
  int32_t GetPictureId() const { return m_pictureId; }

 private:
  CPdbRecord* m_stripRecord;  // owned; null until fetched
  int32_t m_pictureId;
  CPdbDatabase* m_database;  // not owned
  CGlyphStrip m_strip;       // inside the record; empty until fetched
  uint16_t m_firstColumns[kCodes];
  uint8_t m_advances[kCodes];
  uint8_t m_height;
};

// What CRenderer::DrawGlyphRun draws: a line of text from the pen position (top-left
// of its first glyph). The position is signed: a line may begin off the screen.
struct CGlyphRun {
  const CGlyphFont* font = nullptr;
  uint16_t shade1 = 0;  // glyph pixels of value 1, 2 and 3
  uint16_t shade2 = 0;
  uint16_t shade3 = 0;
  int32_t x = 0;
  int32_t y = 0;
  const char* text = nullptr;  // character codes 1 to 255, NUL-terminated
};
