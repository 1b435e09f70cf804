#pragma once

#include <cstdint>

#include "media/GlyphFont.h"

class CDisplay;
class CGame;
class CStr;

// The RGB565 word of three 8-bit channels, each rounded to nearest; values outside
// 0..255 are taken at the nearer end.
uint16_t MakeRgb565(int32_t r, int32_t g, int32_t b);

// Measures, wraps and draws text with the three glyph fonts. Texts are byte strings of
// character codes; CR ends a line, LF ends a line and a text box; spaces are the only
// break points. Colours are 32-bit with red in the lowest byte, then green, then blue.
// A null text measures 0 and draws nothing.
class CTextRenderer {
 public:
  static constexpr int32_t kFontCount = 3;
  static constexpr int32_t kLineBufferSize = 1000;
  static constexpr int32_t kShadeCacheStep = 4;

  // DrawTextBox flags; centring wins over right alignment.
  enum : uint32_t { kOneLine = 1, kRightAligned = 2, kCentred = 4 };

  CTextRenderer();
  ~CTextRenderer();
  CTextRenderer(const CTextRenderer&) = delete;
  CTextRenderer& operator=(const CTextRenderer&) = delete;

  // Builds the three fonts for the game's device profile and reads their strips from
  // its data database; a font without its strip measures by its table and draws
  // nothing.
  void CreateFonts(CGame* game);
  // Frees the fonts with their strips and the shade cache.
  void DestroyFonts();

  // Font 0 to 2 (2 on the large desktop profiles) and the text and background colours;
  // an index outside 0..2 keeps the current font. The glyph edges fade from colour 1
  // toward colour 2 in three shades.
  void SelectFont(int32_t font, uint32_t colour1, uint32_t colour2);
  int32_t GetLineHeight() const;
  // The advance of the code in the current font, without the 1-pixel gap.
  int32_t GetCharWidth(uint8_t code) const;

  // Where the line that begins at start ends: at a CR or LF (not part of the line; the
  // stop flag is 1 for LF), where the width reaches the maximum or, wrapping, after the
  // last space before it. With no such space the rest of the text is one line. The line
  // width and the stop flag may be null.
  int32_t MeasureLine(const char* text, int32_t start, int32_t maxWidth, bool wrap, int32_t* lineWidth,
                      int32_t* stop) const;
  int32_t GetTextWidth(const char* text) const;

  // Draws the text into the box line by line (unless measure-only) and returns the line
  // count, which includes the next line whenever text remains; the end position is where
  // the next call goes on. The out pointers may be null.
  int32_t DrawTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text, uint32_t flags,
                      bool measureOnly, int32_t* endPosition, int32_t* lastX);
  int32_t DrawTextCentred(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text,
                          bool measureOnly, int32_t* endPosition, int32_t* lastX);
  // The text with a CR after every wrapped line; existing CRs and LFs are kept as line
  // ends.
  void WrapText(const char* text, int32_t maxWidth, CStr* out) const;
  // The widest line (its width + 1) and the number of lines of the wrapped text.
  void MeasureTextBox(const char* text, int32_t maxWidth, int32_t* widest, int32_t* lines) const;

  const CGlyphFont* GetFont(int32_t index) const;
  const CGlyphFont* GetCurrentFont() const { return m_currentFont; }
  const CGlyphRun& GetGlyphRun() const { return m_run; }
  int32_t GetShadeCacheCount() const { return m_shadeCount; }
  int32_t GetShadeCacheCapacity() const { return m_shadeCapacity; }

  int32_t m_lineSpacing;  // pixels between lines

 private:
  struct CShadeEntry {
    uint32_t colour1;
    uint32_t colour2;
    uint16_t shades[3];
  };

  // The fonts with their strips, and the current font with them.
  void DeleteFonts();
  // The shades of the current colours, from the cache or computed into it.
  void FindShades(uint16_t shades[3]);
  int32_t Advance(uint8_t code) const;

  CGlyphFont* m_fonts[kFontCount];
  CGlyphFont* m_currentFont;
  uint32_t m_colour1;
  uint32_t m_colour2;
  CGame* m_game;
  CDisplay* m_display;
  CShadeEntry* m_shadeCache;
  int32_t m_shadeCount;
  int32_t m_shadeCapacity;
  char m_lineBuffer[kLineBufferSize];
  CGlyphRun m_run;  // its text is the line buffer
};
