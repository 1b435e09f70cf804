/*
 * Lays out byte-string text with one of three bitmap fonts and hands it to the display one line at
 * a time. CreateFonts builds the fonts for the device profile; SelectFont then picks one and sets
 * the three shades in the shared glyph run. MeasureLine alone decides where a line ends, and
 * drawing, wrapping and box measuring each loop over it and skip the line end or the spaces
 * themselves. Until a font is selected the line height is 0 and every character counts as 1 pixel
 * wide.
 */
#include "media/TextRenderer.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "core/Str.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/PictureCodec.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Rows {code, first column, end column} of a strip's glyph table. Codes without a row
// take the strip's first five columns.
struct GlyphRow {
  uint16_t code;
  uint16_t first;
  uint16_t end;
};
constexpr uint16_t kDefaultFirst = 0;
constexpr uint16_t kDefaultEnd = 5;

constexpr GlyphRow kStrip3010[] = {{97, 0, 6},     {65, 194, 202}, {48, 580, 589},  {32, 662, 664},
                                   {11, 662, 663}, {12, 882, 912}, {14, 804, 810},  {23, 873, 879},
                                   {160, 914, 920}, {176, 665, 682}, {95, 1898, 1906}};
constexpr GlyphRow kStrip3011[] = {{32, 0, 4},     {33, 5, 9},     {63, 10, 18},   {48, 134, 142}, {49, 143, 151},
                                   {97, 223, 231}, {65, 427, 437}, {90, 704, 713}, {128, 714, 726}};
constexpr GlyphRow kStrip3012[] = {{97, 0, 8},     {65, 194, 205},   {32, 662, 665},  {12, 882, 912},
                                   {14, 804, 811}, {130, 1807, 1816}, {254, 1762, 1768}};
constexpr GlyphRow kStrip3013[] = {{12, 0, 1},      {97, 1, 9},       {65, 235, 249},  {48, 703, 713},
                                   {32, 1721, 1726}, {14, 1831, 1839}, {190, 974, 982}, {95, 2248, 2256}};
constexpr GlyphRow kStrip3014[] = {{12, 0, 0},      {97, 1, 12},      {65, 305, 324},   {48, 914, 927},
                                   {32, 1639, 1647}, {11, 1639, 1643}, {14, 1316, 1324}, {135, 1632, 1639}};

struct GlyphTable {
  int32_t strip;
  const GlyphRow* rows;
  size_t count;
};
template <size_t N>
constexpr GlyphTable Table(int32_t strip, const GlyphRow (&rows)[N]) {
  return {strip, rows, N};
}
constexpr GlyphTable kGlyphTables[] = {Table(3010, kStrip3010), Table(3011, kStrip3011), Table(3012, kStrip3012),
                                       Table(3013, kStrip3013), Table(3014, kStrip3014)};

// The strip and line height of each font by profile family.
struct FontChoice {
  int32_t strip;
  uint8_t height;
};
struct FamilyFonts {
  CProfileFamily family;
  FontChoice fonts[CTextRenderer::kFontCount];
};
// The last row doubles as the fallback of FontsFor, so its place matters.
constexpr FamilyFonts kFamilyFonts[] = {
    {CProfileFamily::Small, {{3011, 16}, {3010, 15}, {3012, 18}}},
    {CProfileFamily::Large, {{3011, 16}, {3013, 20}, {3014, 26}}},
    {CProfileFamily::Normal, {{3011, 16}, {3012, 18}, {3013, 20}}},
};

// Profiles on which every font request takes font 2.
constexpr int32_t kLargeFontProfiles[] = {9, 10, 14, 15};

const FamilyFonts& FontsFor(int32_t profile) {
  const CProfileFamily family = GetProfileFamily(profile);
  for (const FamilyFonts& row : kFamilyFonts) {
    if (row.family == family) return row;
  }
  return kFamilyFonts[2];
}

const GlyphTable* FindTable(int32_t strip) {
  for (const GlyphTable& table : kGlyphTables) {
    if (table.strip == strip) return &table;
  }
  return nullptr;
}

CGlyphFont* BuildFont(const FontChoice& choice, CPdbDatabase* database) {
  CGlyphFont* font = new (std::nothrow) CGlyphFont;
  if (!font) return nullptr;
  uint16_t first[CGlyphFont::kCodes];
  uint16_t end[CGlyphFont::kCodes];
  std::fill_n(first, CGlyphFont::kCodes, kDefaultFirst);
  std::fill_n(end, CGlyphFont::kCodes, kDefaultEnd);
  // Each row overwrites the default columns of its code. The code is the array index, so it must
  // stay below kCodes; a strip without a table keeps the defaults for every code.
  if (const GlyphTable* table = FindTable(choice.strip)) {
    for (size_t i = 0; i < table->count; ++i) {
      first[table->rows[i].code] = table->rows[i].first;
      end[table->rows[i].code] = table->rows[i].end;
    }
  }
  font->Build(choice.strip, database, first, end, choice.height);
  font->FetchStrip();
  return font;
}

int32_t Channel(uint32_t colour, int32_t shift) { return static_cast<int32_t>((colour >> shift) & 0xFF); }

// A third and two thirds of the way from colour 1 toward colour 2, truncating toward 0.
uint16_t Shade(uint32_t colour1, uint32_t colour2, int32_t part) {
  int32_t c[3];
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t c1 = Channel(colour1, 8 * k);
    // The part is in 256ths. From 0 to 255, part 83 adds 255 * 83 / 256 = 82 and part 171 adds
    // 170; from 255 to 0, part 83 gives 255 - 82 = 173.
    c[k] = c1 + (Channel(colour2, 8 * k) - c1) * part / 256;
  }
  return MakeRgb565(c[0], c[1], c[2]);
}

int32_t TextLength(const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
}

}  // namespace

uint16_t MakeRgb565(int32_t r, int32_t g, int32_t b) {
  auto byte = [](int32_t c) { return static_cast<uint8_t>(std::clamp(c, 0, 255)); };
  return PackRgb565(byte(r), byte(g), byte(b));
}

// The capacity is read from the cache pointer, which works because the class declares m_shadeCache
// first. If that allocation fails the capacity is 0, and FindShades tries again when it needs
// room.
CTextRenderer::CTextRenderer()
    : m_lineSpacing(0),
      m_fonts(),
      m_currentFont(nullptr),
      m_colour1(0),
      m_colour2(0),
      m_game(nullptr),
      m_display(nullptr),
      m_shadeCache(new (std::nothrow) CShadeEntry[kShadeCacheStep]),
      m_shadeCount(0),
      m_shadeCapacity(m_shadeCache ? kShadeCacheStep : 0),
      m_lineBuffer() {
  m_run.text = m_lineBuffer;
}

CTextRenderer::~CTextRenderer() { DestroyFonts(); }

void CTextRenderer::CreateFonts(CGame* game) {
  DeleteFonts();
  m_game = game;
  m_display = game ? game->m_display : nullptr;
  m_lineSpacing = 0;
  const FamilyFonts& fonts = FontsFor(game ? game->m_deviceProfile : 0);
  for (int32_t i = 0; i < kFontCount; ++i) m_fonts[i] = BuildFont(fonts.fonts[i], game ? game->m_dataDatabase : nullptr);
}

void CTextRenderer::DeleteFonts() {
  for (CGlyphFont*& font : m_fonts) {
    delete font;
    font = nullptr;
  }
  // Both pointers alias an entry of m_fonts, so they are cleared with it; SelectFont has to be
  // called again to set them.
  m_currentFont = nullptr;
  m_run.font = nullptr;
}

void CTextRenderer::DestroyFonts() {
  DeleteFonts();
  delete[] m_shadeCache;
  m_shadeCache = nullptr;
  // Count and capacity go to 0 with the array, so that a later FindShades starts a fresh one.
  m_shadeCount = 0;
  m_shadeCapacity = 0;
}

const CGlyphFont* CTextRenderer::GetFont(int32_t index) const {
  return index >= 0 && index < kFontCount ? m_fonts[index] : nullptr;
}

void CTextRenderer::SelectFont(int32_t font, uint32_t colour1, uint32_t colour2) {
  const int32_t profile = m_game ? m_game->m_deviceProfile : 0;
  for (int32_t large : kLargeFontProfiles) {
    // This runs before the range test, so on these profiles even an index outside 0..2 selects
    // font 2.
    if (large == profile) font = 2;
  }
  if (font >= 0 && font < kFontCount) {
    m_currentFont = m_fonts[font];
    m_run.font = m_currentFont;
  }
  if (colour1 != m_colour1 || colour2 != m_colour2) {
    m_colour1 = colour1;
    m_colour2 = colour2;
    uint16_t shades[3];
    FindShades(shades);
    m_run.shade1 = shades[0];
    m_run.shade2 = shades[1];
    m_run.shade3 = shades[2];
  }
}

void CTextRenderer::FindShades(uint16_t shades[3]) {
  for (int32_t i = 0; i < m_shadeCount; ++i) {
    const CShadeEntry& entry = m_shadeCache[i];
    // The pair is ordered: the same two colours swapped form another entry.
    if (entry.colour1 == m_colour1 && entry.colour2 == m_colour2) {
      std::copy_n(entry.shades, 3, shades);
      return;
    }
  }
  shades[0] = MakeRgb565(Channel(m_colour1, 0), Channel(m_colour1, 8), Channel(m_colour1, 16));
  shades[1] = Shade(m_colour1, m_colour2, 83);
  shades[2] = Shade(m_colour1, m_colour2, 171);
  // No entry is ever replaced; a full cache grows by kShadeCacheStep, for example from 4 to 8.
  if (m_shadeCount == m_shadeCapacity) {
    // Without memory for a larger cache the shades are only not kept.
    CShadeEntry* grown = new (std::nothrow) CShadeEntry[m_shadeCapacity + kShadeCacheStep];
    if (!grown) return;
    std::copy_n(m_shadeCache, m_shadeCount, grown);
    delete[] m_shadeCache;
    m_shadeCache = grown;
    m_shadeCapacity += kShadeCacheStep;
  }
  CShadeEntry& entry = m_shadeCache[m_shadeCount++];
  entry.colour1 = m_colour1;
  entry.colour2 = m_colour2;
  std::copy_n(shades, 3, entry.shades);
}

int32_t CTextRenderer::GetLineHeight() const { return m_currentFont ? m_currentFont->GetHeight() : 0; }

int32_t CTextRenderer::GetCharWidth(uint8_t code) const { return m_currentFont ? m_currentFont->GetAdvance(code) : 0; }

// The added pixel is the gap after each glyph, counted after the last one of a line too.
int32_t CTextRenderer::Advance(uint8_t code) const { return GetCharWidth(code) + 1; }

int32_t CTextRenderer::MeasureLine(const char* text, int32_t start, int32_t maxWidth, bool wrap, int32_t* lineWidth,
                                   int32_t* stop) const {
  int32_t width = 0;
  int32_t stopped = 0;
  int32_t end = 0;
  if (text) {
    const int32_t len = TextLength(text);
    end = std::clamp(start, 0, len);
    const int32_t first = end;
    for (; end < len; ++end) {
      const char ch = text[end];
      if (ch == kCr || ch == kLf) {
        stopped = ch == kLf ? 1 : 0;
        break;
      }
      width += Advance(static_cast<uint8_t>(ch));
      // A width that just equals the maximum no longer fits. The advance of the character at end
      // is already in the width, although that character is not part of the line.
      if (width >= maxWidth) break;
    }
    if (end < len && width >= maxWidth && text[end] != kCr && text[end] != kLf && wrap) {
      int32_t k = end;
      for (; k > first; --k) {
        // Takes back the characters from end down to the space, the space included. With advances
        // of 6 and a maximum of 25, "ab cd" stops at "d" with width 30; removing "d", "c" and the
        // space leaves 12 and the line "ab".
        width -= Advance(static_cast<uint8_t>(text[k]));
        if (text[k] == ' ') break;
      }
      // A space at the very start is no break point, since breaking there would give an empty line
      // and no progress.
      if (k > first) {
        end = k;
      } else {
        // No space to break at: the rest of the text is one line, as wide as it is.
        width = 0;
        for (int32_t i = first; i < len; ++i) width += Advance(static_cast<uint8_t>(text[i]));
        end = len;
      }
    }
  }
  if (lineWidth) *lineWidth = width;
  if (stop) *stop = stopped;
  return end;
}

int32_t CTextRenderer::GetTextWidth(const char* text) const {
  int32_t width = 0;
  // Only the first line is measured, without wrapping. The count stops at 1000 pixels, with the
  // character that reached the limit included.
  MeasureLine(text, 0, 1000, false, &width, nullptr);
  return width;
}

int32_t CTextRenderer::DrawTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text,
                                   uint32_t flags, bool measureOnly, int32_t* endPosition, int32_t* lastX) {
  int32_t position = 0;
  int32_t lines = 0;
  if (text) {
    const int32_t len = TextLength(text);
    const int32_t width = right - left;
    const int32_t height = GetLineHeight();
    int32_t y = top;
    lines = 1;
    // The length does not change here, so the loop ends through its breaks; an empty text skips it
    // and returns 1 line.
    while (len > 0) {
      int32_t lineWidth = 0;
      int32_t stop = 0;
      const int32_t end = MeasureLine(text, position, width, (flags & kOneLine) == 0, &lineWidth, &stop);
      int32_t x = left;
      if (flags & kCentred) {
        // A line wider than the box starts at its left edge, while right alignment lets it start
        // left of the box. A 40-pixel line centred in a box from 0 to 100 starts at 30.
        if (lineWidth < width) x = left + (width - lineWidth) / 2;
      } else if (flags & kRightAligned) {
        x = width + left - lineWidth;
      }
      if (lastX) *lastX = x;
      if (!measureOnly) {
        // An unbroken line can be longer than the buffer; what passes it is not drawn.
        const int32_t count = std::min(end - position, kLineBufferSize - 1);
        std::copy_n(text + position, count, m_lineBuffer);
        m_lineBuffer[count] = 0;
        m_run.x = x;
        m_run.y = y;
        if (m_display) m_display->DrawGlyphRun(m_run);
      }
      position = end;
      if (position >= len || (flags & kOneLine)) break;
      // Counts the coming line before it is known to fit or to hold anything, so "a" followed by a
      // CR returns 2.
      ++lines;
      if (text[position] == kCr || text[position] == kLf) {
        // Only one line end is skipped, so two in a row leave an empty line between them.
        ++position;
      } else {
        while (text[position] == ' ') ++position;
      }
      if (stop) break;
      y += height + m_lineSpacing;
      // A line may hang over the bottom by up to 3 pixels. With height 18, top 0, bottom 51 and no
      // spacing, the third line ends at 54 and is still laid out. The first line does not go
      // through this test.
      if (y + height > bottom + 3 || position >= len) break;
    }
  }
  if (endPosition) *endPosition = position;
  return lines;
}

int32_t CTextRenderer::DrawTextCentred(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text,
                                       bool measureOnly, int32_t* endPosition, int32_t* lastX) {
  return DrawTextBox(left, top, right, bottom, text, kCentred, measureOnly, endPosition, lastX);
}

void CTextRenderer::WrapText(const char* text, int32_t maxWidth, CStr* out) const {
  out->Assign("");
  if (!text || maxWidth == 0) return;
  const int32_t len = TextLength(text);
  int32_t position = 0;
  while (position < len) {
    // Each turn advances: when wrapping, the end is past the position, on a CR or LF, or at the
    // end of the text.
    const int32_t end = MeasureLine(text, position, maxWidth, true, nullptr, nullptr);
    if (end < len && (text[end] == kCr || text[end] == kLf)) {
      // A LF is a line end here too, kept as it is.
      out->AppendChars(text + position, end + 1 - position);
      position = end + 1;
    } else {
      if (end > position) {
        out->AppendChars(text + position, end - position);
        // The last line gets its CR too: a text "ab" that fits becomes "ab" and a CR.
        out->AppendChar(kCr);
      }
      position = end;
    }
    while (position < len && text[position] == ' ') ++position;
  }
}

void CTextRenderer::MeasureTextBox(const char* text, int32_t maxWidth, int32_t* widest, int32_t* lines) const {
  *widest = 0;
  *lines = 0;
  if (!text || maxWidth == 0) return;
  const int32_t len = TextLength(text);
  int32_t position = 0;
  while (position < len) {
    int32_t lineWidth = 0;
    int32_t stop = 0;
    position = MeasureLine(text, position, maxWidth, true, &lineWidth, &stop);
    if (lineWidth != 0) {
      if (lineWidth + 1 > *widest) *widest = lineWidth + 1;
      ++*lines;
      // A LF ends the measuring only after a line with some width; on an empty line it is counted
      // below and the loop goes on.
      if (stop) return;
    }
    if (position < len && (text[position] == kCr || text[position] == kLf)) {
      // Empty lines are counted at their line end: "a", CR, CR, "b" makes 3 lines, while "a" and a
      // final CR make 1.
      if (lineWidth == 0) ++*lines;
      ++position;
    }
    while (position < len && text[position] == ' ') ++position;
  }
}
