/*
 * Checks the pixel operations of CRenderer, from fills, copies and blits to glyph runs, portrait
 * shrinking, rotation and view snapshots, against colours worked out by hand or drawn a second
 * way. Helpers build small pictures with known texel colours; a test draws them through the
 * renderer of a CGuardedSurface, or of a plain memory block seen as a turned screen, and then
 * compares pixels. The Clipping tests share one table of operations, so the same calls run across
 * the edges, at extreme coordinates and on turned surfaces. A test that fills in view fields
 * itself calls SetupCamera before it draws.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "media/GlyphFont.h"
#include "media/Renderer.h"
#include "support/Drawing.h"
#include "support/RecordFile.h"

namespace {

// Zero is also what GlyphFont::Colour gives for a clear pixel, and several expected lists below
// write the background as a plain 0, so another value here would break them.
constexpr uint16_t kBackground = 0;

// A 16 x 16 PAL picture whose texel (u, v) has colour 0x0100 + u + 16 v; texels of the
// last column are transparent.
CRecordPieces Gradient16() {
  std::vector<uint8_t> indices;
  std::vector<uint16_t> colours;
  // The 256 entries use the whole range of an 8-bit index. Outside the last column each texel has
  // its own colour, so a wrong texel shows: (2, 4) is i = 66, colour 0x0142.
  for (int32_t i = 0; i < 256; ++i) {
    indices.push_back(static_cast<uint8_t>(i));
    colours.push_back(i % 16 == 15 ? 0xFFFF : static_cast<uint16_t>(0x0100 + i));
  }
  return CRecordPieces(PalRecord(16, 16, indices, colours));
}

// Has to stay in step with Gradient16. For u = 15 it gives 0xFFFF, which a draw that leaves out
// transparent texels does not put on the surface; such a check must expect the background there.
uint16_t GradientColour(int32_t u, int32_t v) { return u == 15 ? 0xFFFF : static_cast<uint16_t>(0x0100 + u + 16 * v); }

// A 4 x 2 VQ picture of two blocks: code 0 (entry 0 holds colours) and code 1.
CRecordPieces TwoBlocks(uint8_t encoding) {
  // An entry holds four colours in the order top-left, top-right, bottom-left, bottom-right, so
  // the upper row of the picture reads 0x0A01, 0x0A02, 0x0B01, 0xFFFF. Encoding 1 has 8-bit codes
  // and encoding 2 has 16-bit codes.
  return CRecordPieces(BlockRecord(encoding, 4, 2, {0, 1}, {0x0A01, 0x0A02, 0x0A03, 0x0A04, 0x0B01, 0xFFFF, 0x0B03, 0x0B04}));
}

// A 50 x 50 portrait of one colour, or, with a corner, red 31 at texel (0, 0) and black
// elsewhere.
CRecordPieces Portrait(uint16_t colour, bool redCorner) {
  std::vector<uint8_t> indices(2500, 0);
  // Only texel (0, 0) points at the second colour, 0xF800, which in 5-6-5 form is red 31 without
  // green or blue.
  if (redCorner) indices[0] = 1;
  return CRecordPieces(PalRecord(50, 50, indices, {colour, 0xF800}));
}

void Blit(CRenderer& r, const CRecordPieces& p, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
          bool transparent) {
  if (transparent) {
    r.BlitTransparent(x, y, p.pixels, p.colours, p.width, p.height, p.encoding, sx, sy, w, h);
  } else {
    r.BlitOpaque(x, y, p.pixels, p.colours, p.width, p.height, p.encoding, sx, sy, w, h);
  }
}

// A font over a 14 x 3 strip: 'A' columns 0-4, 'B' columns 5-8, 'C' from column 9 with
// advance 6 (past the strip's edge), 'D' advance 0. Strip values: 0 clear, 1-3 shades,
// 4 and 5 the strip's own colours 4 and 5.
class GlyphFont {
 public:
  static constexpr int32_t kWidth = 14;
  static constexpr int32_t kHeight = 3;
  static std::vector<uint8_t> Pixels() {
    return {1, 2, 3, 4, 5, 0, 1, 1, 0, 2, 3, 4, 5, 1,  //
            0, 1, 0, 1, 0, 2, 0, 0, 2, 4, 4, 4, 4, 4,  //
            3, 3, 3, 3, 3, 5, 5, 5, 5, 1, 0, 0, 0, 3};
  }
  static constexpr uint16_t kOwn4 = 0x4444;
  static constexpr uint16_t kOwn5 = 0x5555;

  GlyphFont() : m_file(m_game, {{3011, StripRecord(kWidth, kHeight, Pixels(), {0, 0, 0, 0, kOwn4, kOwn5})}}) {
    uint16_t first[256] = {};
    uint16_t end[256] = {};
    // End columns are exclusive and the advance is end - first. Characters not set below keep 0
    // and 5, which is how 'A' gets its columns. 'C' ends at 15 on a strip 14 wide, so its sixth
    // column lies past the edge.
    for (int32_t c = 0; c < 256; ++c) end[c] = 5;
    first['B'] = 5, end['B'] = 9;
    first['C'] = 9, end['C'] = 15;
    first['D'] = 3, end['D'] = 3;
    m_font.Build(3011, m_file.Get(), first, end, 3);
    // The strip can be fetched only once Build has named its record and file. The result is kept
    // for Loaded because gtest's ASSERT macros cannot be used in a constructor.
    m_loaded = m_font.FetchStrip();
  }
  // The run points at this object's font, so the GlyphFont must outlive it. Three distinct shades
  // let a check tell which strip value made a pixel.
  CGlyphRun Run(const char* text, int32_t x, int32_t y) const {
    CGlyphRun run;
    run.font = &m_font;
    run.shade1 = 0x1111;
    run.shade2 = 0x2222;
    run.shade3 = 0x3333;
    run.x = x;
    run.y = y;
    run.text = text;
    return run;
  }
  // The colour glyph pixel (column, row) of the strip gives, 0 for none.
  static uint16_t Colour(int32_t column, int32_t row) {
    // Must agree with the shades set in Run and the colours given in the constructor. Column 5 of
    // row 1 holds 2 and so gives 0x2222.
    const uint16_t colours[6] = {0, 0x1111, 0x2222, 0x3333, kOwn4, kOwn5};
    return colours[Pixels()[static_cast<size_t>(row * kWidth + column)]];
  }
  bool Loaded() const { return m_loaded; }

 private:
  // The order of the members matters: m_file is constructed from m_game and m_font is built on
  // m_file, so they are destroyed in the reverse order, font first.
  CTestGame m_game;
  CRecordFile m_file;
  CGlyphFont m_font;
  bool m_loaded = false;
};

// The worked cases of the blitter, one surface each.
struct WorkedCase {
  const char* name;
  std::function<void(CRenderer&)> draw;
  std::function<void(const CGuardedSurface&)> check;
};

TEST(Blitter, WorkedCases) {
  const CRecordPieces gradient = Gradient16();
  const CRecordPieces vq8 = TwoBlocks(1);
  const CRecordPieces vq16 = TwoBlocks(2);
  const GlyphFont glyphs;
  ASSERT_TRUE(glyphs.Loaded());
  // The closures hold the pictures and the font by reference, so those locals stand before the
  // table and live until the loop below has run.
  const WorkedCase cases[] = {
      {"transparent blit at y -3 draws source rows sy + 3 onward from row 0",
       [&](CRenderer& r) { Blit(r, gradient, 5, -3, 2, 1, 6, 10, true); },
       [&](const CGuardedSurface& s) {
         for (int32_t y = 0; y < 12; ++y) {
           for (int32_t x = 0; x < 14; ++x) {
             // Ten rows from y -3 leave screen rows 0 to 6. The cut moves the source as well: row
             // 0 reads v = 1 + 3 = 4. A clip that moved just the destination would read v = 1.
             const bool drawn = x >= 5 && x < 11 && y < 7;
             EXPECT_EQ(s.At(x, y), drawn ? GradientColour(x - 5 + 2, y + 4) : kBackground) << x << "," << y;
           }
         }
       }},
      {"transparent blit at y -10 of 10 rows draws nothing",
       [&](CRenderer& r) { Blit(r, gradient, 5, -10, 0, 0, 6, 10, true); },
       [&](const CGuardedSurface& s) { EXPECT_EQ(s.Screen(), std::vector<uint16_t>(480 * 320, kBackground)); }},
      {"VQ8 code 0 is left out by every transparent blit and drawn opaque",
       [&](CRenderer& r) {
         // The four draws are two rows high and start four rows apart, so none covers another.
         Blit(r, vq8, 0, 0, 0, 0, 4, 2, false);
         Blit(r, vq8, 0, 4, 0, 0, 4, 2, true);
         r.BlitMirrored(0, 8, vq8.pixels, vq8.colours, 4, 2, 1, 0, 0, 4, 2);
         r.TileTransparent(0, 12, vq8.pixels, vq8.colours, 4, 2, 1, 4, 2);
       },
       [&](const CGuardedSurface& s) {
         EXPECT_EQ(s.Window(0, 0, 4, 2), (std::vector<uint16_t>{0x0A01, 0x0A02, 0x0B01, 0xFFFF, 0x0A03, 0x0A04, 0x0B03, 0x0B04}));
         // Code 1's white pixel is left out too.
         EXPECT_EQ(s.Window(0, 4, 4, 2), (std::vector<uint16_t>{0, 0, 0x0B01, 0, 0, 0, 0x0B03, 0x0B04}));
         // Upper source row read backwards: 0xFFFF, 0x0B01, 0x0A02, 0x0A01. The white pixel and
         // both pixels of code 0 drop out, which leaves 0, 0x0B01, 0, 0.
         EXPECT_EQ(s.Window(0, 8, 4, 2), (std::vector<uint16_t>{0, 0x0B01, 0, 0, 0x0B04, 0x0B03, 0, 0}));
         EXPECT_EQ(s.Window(0, 12, 4, 2), s.Window(0, 4, 4, 2));
       }},
      {"VQ16 reads 16-bit codes",
       [&](CRenderer& r) { Blit(r, vq16, 0, 0, 0, 0, 4, 2, false); },
       [&](const CGuardedSurface& s) {
         // The first code is 0, so both of its bytes are 0. Read as 8-bit codes they would show
         // entry 0 in both blocks; 0x0B01 in column 2 proves the code width.
         EXPECT_EQ(s.Window(0, 0, 4, 2), (std::vector<uint16_t>{0x0A01, 0x0A02, 0x0B01, 0xFFFF, 0x0A03, 0x0A04, 0x0B03, 0x0B04}));
       }},
      {"a 16 x 16 picture tiled over 40 x 20",
       [&](CRenderer& r) { r.TileOpaque(3, 2, gradient.pixels, gradient.colours, 16, 16, 0, 40, 20); },
       [&](const CGuardedSurface& s) {
         for (int32_t y = 0; y < 26; ++y) {
           for (int32_t x = 0; x < 48; ++x) {
             // The area is two and a half pictures wide and one and a quarter high, so the last
             // tiles are cut: x = 42 reads u = 39 % 16 = 7 and y = 21 reads v = 19 % 16 = 3.
             const bool inside = x >= 3 && x < 43 && y >= 2 && y < 22;
             EXPECT_EQ(s.At(x, y), inside ? GradientColour((x - 3) % 16, (y - 2) % 16) : kBackground) << x << "," << y;
           }
         }
       }},
      {"tiles from above the screen: the rows below the first picture height repeat it",
       [&](CRenderer& r) { r.TileOpaque(3, -20, gradient.pixels, gradient.colours, 16, 16, 0, 40, 50); },
       [&](const CGuardedSurface& s) {
         for (int32_t y = 0; y < 34; ++y) {
           for (int32_t x = 0; x < 48; ++x) {
             // The area covers rows -20 to 29, so screen row 0 is its row 20 and reads v = 20 % 16
             // = 4. The next picture starts at screen row 12, where v is 0 again.
             const bool inside = x >= 3 && x < 43 && y < 30;
             EXPECT_EQ(s.At(x, y), inside ? GradientColour((x - 3) % 16, (y + 20) % 16) : kBackground) << x << "," << y;
           }
         }
       }},
      {"a 2 x 2 part scaled to 4 x 4 reads texels 0, 0, 1, 1",
       [&](CRenderer& r) {
         r.BlitScaled(0, 0, gradient.pixels, gradient.colours, 16, 16, 0, 4, 6, 2, 2, 4, 4);
       },
       [&](const CGuardedSurface& s) {
         for (int32_t y = 0; y < 5; ++y) {
           for (int32_t x = 0; x < 5; ++x) {
             // x = 3 reads u = 4 + 3 / 2 = 5. The loops go one pixel past the output to show that
             // nothing spills over.
             EXPECT_EQ(s.At(x, y), x < 4 && y < 4 ? GradientColour(4 + x / 2, 6 + y / 2) : kBackground) << x << "," << y;
           }
         }
       }},
      {"a uniform portrait keeps its colour at every size",
       [&](CRenderer& r) {
         // 0xA5C3 is red 20, green 46, blue 3. With three non-zero channels, a rounding loss or a
         // carry from one channel into the next while texels are combined would change the colour.
         const CRecordPieces p = Portrait(0xA5C3, false);
         r.ShrinkPortrait20(0, 0, p.pixels, p.colours, 50, 50, 0);
         r.ShrinkPortrait30(0, 30, p.pixels, p.colours, 50, 50, 0);
         r.ShrinkPortrait40(0, 70, p.pixels, p.colours, 50, 50, 0);
       },
       [&](const CGuardedSurface& s) {
         EXPECT_EQ(s.Window(0, 0, 20, 20), std::vector<uint16_t>(400, 0xA5C3));
         EXPECT_EQ(s.Window(0, 30, 30, 30), std::vector<uint16_t>(900, 0xA5C3));
         EXPECT_EQ(s.Window(0, 70, 40, 40), std::vector<uint16_t>(1600, 0xA5C3));
         EXPECT_EQ(s.At(20, 0), kBackground);
         EXPECT_EQ(s.At(0, 20), kBackground);
       }},
      {"a red corner texel gives red 4 in the top-left pixel only",
       [&](CRenderer& r) {
         const CRecordPieces p = Portrait(0, true);
         r.ShrinkPortrait20(0, 0, p.pixels, p.colours, 50, 50, 0);
       },
       [&](const CGuardedSurface& s) {
         std::vector<uint16_t> expected(400, 0);
         // One output pixel stands for 2.5 x 2.5 = 6.25 texels, and 31 / 6.25 = 4.96 is cut down
         // to 4. Red sits in the top five bits, hence the shift by 11.
         expected[0] = 4 << 11;
         EXPECT_EQ(s.Window(0, 0, 20, 20), expected);
       }},
      {"glyph run pen: the second glyph after advance 5 and the gap",
       [&](CRenderer& r) { r.DrawGlyphRun(glyphs.Run("AB", 10, 20)); },
       [&](const CGuardedSurface& s) {
         for (int32_t row = 0; row < 4; ++row) {
           for (int32_t x = 8; x < 22; ++x) {
             uint16_t expected = kBackground;
             // The pen moves by the advance plus a gap of one: 'A' covers x 10 to 14, x 15 stays
             // clear and 'B' starts at 10 + 5 + 1 = 16 with strip column 5. Row 3 lies below the
             // three-row strip and must stay untouched.
             if (row < 3 && x >= 10 && x < 15) expected = GlyphFont::Colour(x - 10, row);
             if (row < 3 && x >= 16 && x < 20) expected = GlyphFont::Colour(x - 16 + 5, row);
             if (expected == 0) expected = kBackground;
             EXPECT_EQ(s.At(x, 20 + row), expected) << x << "," << row;
           }
         }
       }},
  };
  // A new surface for each case keeps one draw from hiding another. The guard is checked as well,
  // so a write outside the screen fails even when the visible pixels are right.
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    CGuardedSurface surface(480, 320, 8, kBackground);
    c.draw(surface.Renderer());
    c.check(surface);
    EXPECT_TRUE(surface.GuardIntact());
  }
}

// In memory, column 14 of a 14-wide row is the first pixel of the next row: without the cut, x 5
// of row 1 would show strip value 3 from row 2. The pen still moves by the full advance of 6 plus
// the gap.
TEST(Blitter, GlyphColumnsPastTheStripAreCutAndAdvanceZeroOnlyMovesThePen) {
  const GlyphFont glyphs;
  ASSERT_TRUE(glyphs.Loaded());
  CGuardedSurface surface(480, 320, 8, kBackground);
  surface.Renderer().DrawGlyphRun(glyphs.Run("CDA", 0, 0));
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t x = 0; x < 16; ++x) {
      uint16_t expected = kBackground;
      // 'C' covers strip columns 9 to 13 of its 6; 'D' draws nothing and moves the pen
      // from 7 to 8, where 'A' begins.
      if (x < 5) expected = GlyphFont::Colour(9 + x, row);
      if (x >= 8 && x < 13) expected = GlyphFont::Colour(x - 8, row);
      EXPECT_EQ(surface.At(x, row), expected) << x << "," << row;
    }
  }
}

// Every operation at (x, y), drawn the same way on any surface.
struct Operation {
  const char* name;
  std::function<void(CRenderer&, int32_t, int32_t)> draw;
};

// A 480 x 320 screen turned either way on a block of 480 memory rows of the pitch:
// logical (0, 0) is the block's bottom-left (1) or top-right (2) pixel of its first 320
// columns.
ViewRecord TurnedView(uint16_t* block, int32_t pitch, int32_t orientation) {
  // The view only points into the block, so the block must outlive any drawing through it. With
  // orientation 1 logical x runs up the memory rows from row 479 and y goes right along a row;
  // with 2, x runs down from row 0 and y goes left.
  ViewRecord view;
  view.surfacePixels = orientation == 1 ? block + 479 * pitch : block + 319;
  // The logical size of the screen, not the shape of the block, which is 320 wide and 480 high.
  view.surfaceWidth = 480;
  view.surfaceHeight = 320;
  view.surfacePitch = pitch;
  view.surfaceOrientation = orientation;
  return view;
}

// Holds the pictures, raw pixels and glyphs that Operations draws from, so the tests can repeat
// the same calls and vary just the place and the surface.
class Clipping : public testing::Test {
 protected:
  Clipping()
      : m_gradient(Gradient16()), m_vq8(VqGradient(1)), m_vq16(VqGradient(2)), m_portrait(Portrait(0x1234, true)) {
    // The 20 x 12 raw colours run from 0x4000 to 0x40EF without a repeat, so a shifted row or
    // column shows.
    for (int32_t i = 0; i < 20 * 12; ++i) m_raw.push_back(static_cast<uint16_t>(0x4000 + i));
  }
  // A 16 x 8 VQ picture of 32 blocks, code k in block k, entry k's colours distinct.
  static CRecordPieces VqGradient(uint8_t encoding) {
    std::vector<uint16_t> codes;
    std::vector<uint16_t> entries;
    for (uint16_t k = 0; k < 32; ++k) {
      codes.push_back(k);
      // Colours run from 0x2000 to 0x207F, except for one white pixel: the third of block 5, which
      // is texel (10, 1) with eight blocks to a row. With code 0 it gives transparent draws two
      // kinds of hole.
      for (uint16_t p = 0; p < 4; ++p) entries.push_back(k == 5 && p == 2 ? 0xFFFF : static_cast<uint16_t>(0x2000 + 4 * k + p));
    }
    return CRecordPieces(BlockRecord(encoding, 16, 8, codes, entries));
  }
  // The closures refer to members of the fixture, so the list must not outlive it. An operation
  // added here is picked up by each test that walks the list, and its size must fit the margin
  // used in the comparison with the larger surface.
  std::vector<Operation> Operations() {
    const CRecordPieces& g = m_gradient;
    // The part starts at (1, 2), and the odd column begins in the middle of a 2 x 2 block of the
    // VQ pictures. The inner closure refers to the member passed in, so it stays valid after part
    // returns.
    auto part = [](const CRecordPieces& p) {
      return [&p](CRenderer& r, int32_t x, int32_t y) {
        r.BlitOpaque(x, y, p.pixels, p.colours, p.width, p.height, p.encoding, 1, 2, p.width - 3, p.height - 2);
      };
    };
    return {
        {"FillRect", [](CRenderer& r, int32_t x, int32_t y) { r.FillRect(x, y, 30, 20, 0x7777); }},
        {"CopyPixels16",
         [this](CRenderer& r, int32_t x, int32_t y) { r.CopyPixels16(x, y, m_raw.data(), 20, 12, 2, 1, 15, 10); }},
        {"BlitOpaque PAL", part(m_gradient)},
        {"BlitOpaque VQ8", part(m_vq8)},
        {"BlitOpaque VQ16", part(m_vq16)},
        {"BlitTransparent PAL",
         [&g](CRenderer& r, int32_t x, int32_t y) { Blit(r, g, x, y, 0, 0, 16, 16, true); }},
        {"BlitTransparent VQ8",
         [this](CRenderer& r, int32_t x, int32_t y) { Blit(r, m_vq8, x, y, 2, 0, 14, 8, true); }},
        {"BlitMirrored PAL",
         [&g](CRenderer& r, int32_t x, int32_t y) { r.BlitMirrored(x, y, g.pixels, g.colours, 16, 16, 0, 3, 1, 11, 14); }},
        {"BlitMirrored VQ16",
         [this](CRenderer& r, int32_t x, int32_t y) {
           r.BlitMirrored(x, y, m_vq16.pixels, m_vq16.colours, 16, 8, 2, 0, 0, 16, 8);
         }},
        {"BlitScaled up",
         [&g](CRenderer& r, int32_t x, int32_t y) { r.BlitScaled(x, y, g.pixels, g.colours, 16, 16, 0, 2, 3, 10, 9, 37, 23); }},
        {"BlitScaled down",
         [this](CRenderer& r, int32_t x, int32_t y) {
           // Neither 16 / 7 nor 8 / 5 is whole, so a clipped draw matches the full one only if it
           // starts at the same fraction of a texel.
           r.BlitScaled(x, y, m_vq8.pixels, m_vq8.colours, 16, 8, 1, 0, 0, 16, 8, 7, 5);
         }},
        {"TileOpaque",
         [&g](CRenderer& r, int32_t x, int32_t y) { r.TileOpaque(x, y, g.pixels, g.colours, 16, 16, 0, 50, 37); }},
        {"TileTransparent",
         [this](CRenderer& r, int32_t x, int32_t y) {
           r.TileTransparent(x, y, m_vq8.pixels, m_vq8.colours, 16, 8, 1, 45, 19);
         }},
        {"ShrinkPortrait20",
         [this](CRenderer& r, int32_t x, int32_t y) {
           r.ShrinkPortrait20(x, y, m_portrait.pixels, m_portrait.colours, 50, 50, 0);
         }},
        {"ShrinkPortrait30",
         [this](CRenderer& r, int32_t x, int32_t y) {
           r.ShrinkPortrait30(x, y, m_portrait.pixels, m_portrait.colours, 50, 50, 0);
         }},
        {"ShrinkPortrait40",
         [this](CRenderer& r, int32_t x, int32_t y) {
           r.ShrinkPortrait40(x, y, m_portrait.pixels, m_portrait.colours, 50, 50, 0);
         }},
        {"DrawGlyphRun", [this](CRenderer& r, int32_t x, int32_t y) { r.DrawGlyphRun(m_glyphs.Run("ABCAB", x, y)); }},
        {"BlitRotated PAL",
         [&g](CRenderer& r, int32_t x, int32_t y) { r.BlitRotated(x, y, g.pixels, g.colours, 16, 16, 0, 30 << 16); }},
        {"BlitRotated VQ8",
         [this](CRenderer& r, int32_t x, int32_t y) {
           // The angle is in degrees with 16 fraction bits. For the rotated draws x and y are the
           // centre of the picture, not its corner.
           r.BlitRotated(x, y, m_vq8.pixels, m_vq8.colours, 16, 8, 1, 200 << 16);
         }},
    };
  }

  CRecordPieces m_gradient;
  CRecordPieces m_vq8;
  CRecordPieces m_vq16;
  CRecordPieces m_portrait;
  std::vector<uint16_t> m_raw;
  GlyphFont m_glyphs;
};

// Draws each operation on the screen and again, shifted by the margin, on a surface large enough
// that nothing is cut. The matching window of the larger surface is then the right answer for the
// clipped draw, with its holes, scaling steps and tile phase.
TEST_F(Clipping, EveryOperationAcrossEveryEdgeMatchesALargerSurface) {
  ASSERT_TRUE(m_glyphs.Loaded());
  // Across the left and right edges, the top and bottom ones, and the four corners.
  std::vector<std::pair<int32_t, int32_t>> placements;
  // At -60 even the 50-wide tile area lies wholly to the left. A rectangle placed at 479 keeps one
  // column and at 480 none, while a picture rotated about 480 still shows its left half.
  for (int32_t x : {-60, -13, -1, 0, 455, 470, 479, 480, 530}) placements.push_back({x, 150});
  for (int32_t y : {-60, -7, -1, 0, 301, 310, 319, 320, 370}) placements.push_back({200, y});
  for (int32_t x : {-13, 470}) {
    for (int32_t y : {-7, 310}) placements.push_back({x, y});
  }
  // The margin must hold the farthest draws: 530 + 100 + 50 = 680 is exactly the larger width, and
  // 370 + 100 + 40 = 510 is within 520. A wider operation or a farther placement needs more, or
  // the reference would be clipped too.
  constexpr int32_t kMargin = 100;
  CGuardedSurface screen(480, 320, 70, kBackground);
  CGuardedSurface large(480 + 2 * kMargin, 320 + 2 * kMargin, 1, kBackground);
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    for (const auto& [x, y] : placements) {
      SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
      screen.Clear(kBackground);
      large.Clear(kBackground);
      op.draw(screen.Renderer(), x, y);
      op.draw(large.Renderer(), x + kMargin, y + kMargin);
      ASSERT_TRUE(screen.GuardIntact());
      ASSERT_EQ(screen.Screen(), large.Window(kMargin, kMargin, 480, 320));
    }
  }
}

TEST_F(Clipping, FarPlacementsDrawNothing) {
  ASSERT_TRUE(m_glyphs.Loaded());
  // Near INT32_MAX the sum of x and a width no longer fits an int32_t, and near INT32_MIN neither
  // does x less half a width. A clip that wrapped there could bring the picture back onto the
  // screen.
  const int32_t far[][2] = {{INT32_MIN, 0}, {INT32_MAX, 0}, {0, INT32_MIN}, {0, INT32_MAX},
                            {INT32_MIN + 5, INT32_MAX - 5}, {-100000, -100000}};
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    for (const auto& at : far) {
      CGuardedSurface screen(480, 320, 70, kBackground);
      op.draw(screen.Renderer(), at[0], at[1]);
      EXPECT_TRUE(screen.GuardIntact());
      EXPECT_EQ(screen.Screen(), std::vector<uint16_t>(480 * 320, kBackground));
    }
  }
}

TEST_F(Clipping, TurnedSurfacesStayInsideTheirBuffer) {
  // A 320 x 480 memory block seen as a 480 x 320 screen turned either way.
  for (int32_t orientation : {1, 2}) {
    SCOPED_TRACE(orientation);
    // Guard values fill the 70 * 70 = 4900 pixels before the block and, at pitch 400, the 80
    // pixels after the 320 used ones of each row.
    std::vector<uint16_t> memory(70 * 70 + 480 * 400, CGuardedSurface::kGuard);
    const int32_t pitch = 400;
    uint16_t* block = memory.data() + 70 * 70;
    for (int32_t row = 0; row < 480; ++row) {
      std::fill_n(block + static_cast<size_t>(row) * pitch, 320, kBackground);
    }
    ViewRecord view = TurnedView(block, pitch, orientation);
    CRenderer renderer;
    renderer.SetViewRecord(&view);
    renderer.SetupCamera();
    for (const Operation& op : Operations()) {
      for (int32_t x : {-20, 470}) {
        // The draws pile up on the same memory, which is enough here: the check asks where pixels
        // land, not which ones.
        for (int32_t y : {-20, 310}) op.draw(renderer, x, y);
      }
    }
    size_t drawn = 0;
    for (size_t k = 0; k < memory.size(); ++k) {
      // The comparison with 70 * 70 comes first because k is unsigned and the subtraction would
      // wrap for a smaller k.
      const bool inBlock = k >= 70 * 70 && (k - 70 * 70) / pitch < 480 && (k - 70 * 70) % pitch < 320;
      if (!inBlock) {
        ASSERT_EQ(memory[k], CGuardedSurface::kGuard) << k;
      }
      if (inBlock && memory[k] != kBackground) ++drawn;
    }
    // Without this the test would also pass if nothing were drawn.
    EXPECT_GT(drawn, 0u);
  }
}

// Fills, opaque tiles and glyphs give the same logical pixels on a turned surface as on
// an unturned one.
TEST_F(Clipping, TurnedSurfacesShowTheSameScreen) {
  const CRecordPieces& g = m_gradient;
  const GlyphFont glyphs;
  ASSERT_TRUE(glyphs.Loaded());
  // The fill crosses the left and bottom edges and the tiles the top and right ones. The run at
  // (470, 318) keeps two of its three rows and its first two glyphs, as the third would start at x
  // 481.
  auto draw = [&](CRenderer& r) {
    r.FillRect(-5, 300, 60, 40, 0x7777);
    r.TileOpaque(450, -7, g.pixels, g.colours, 16, 16, 0, 50, 45);
    r.DrawGlyphRun(glyphs.Run("ABAB", 470, 318));
    r.DrawGlyphRun(glyphs.Run("AB", 100, 100));
  };
  CGuardedSurface flat(480, 320, 8, kBackground);
  draw(flat.Renderer());
  for (int32_t orientation : {1, 2}) {
    SCOPED_TRACE(orientation);
    const int32_t pitch = 320;
    std::vector<uint16_t> block(static_cast<size_t>(pitch) * 480, kBackground);
    ViewRecord view = TurnedView(block.data(), pitch, orientation);
    CRenderer renderer;
    renderer.SetViewRecord(&view);
    renderer.SetupCamera();
    draw(renderer);
    for (int32_t y = 0; y < 320; ++y) {
      for (int32_t x = 0; x < 480; ++x) {
        // Maps a logical pixel to memory as TurnedView lays it out: (0, 0) gives 479 * 320 =
        // 153280 with orientation 1 and 319 with orientation 2.
        const size_t k = orientation == 1 ? static_cast<size_t>(479 - x) * pitch + y : static_cast<size_t>(x) * pitch + 319 - y;
        ASSERT_EQ(block[k], flat.At(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(Clipping, APartIsCutToItsPicture) {
  const CRecordPieces& g = m_gradient;
  CGuardedSurface screen(480, 320, 8, kBackground);
  // Columns 12 to 19 and rows -2 to 3 asked of a 16 x 16 picture: 12..15 and 0..3 drawn.
  screen.Renderer().BlitOpaque(100, 50, g.pixels, g.colours, 16, 16, 0, 12, -2, 8, 6);
  for (int32_t y = 48; y < 58; ++y) {
    for (int32_t x = 98; x < 110; ++x) {
      // The two rows above the picture keep their place on the screen but stay empty, so picture
      // row 0 lands at y 52, not 50.
      const bool drawn = x >= 100 && x < 104 && y >= 52 && y < 56;
      EXPECT_EQ(screen.At(x, y), drawn ? GradientColour(12 + x - 100, y - 52) : kBackground) << x << "," << y;
    }
  }
  // Mirrored, the cut comes off the other side: columns 12..15 land on x 104..107.
  CGuardedSurface mirrored(480, 320, 8, kBackground);
  // Source column 12 + k lands at x 107 - k, so columns 16 to 19 would fill x 100 to 103 and are
  // cut. Column 15 lands at x 104 but is transparent, which makes the fifth value 0 as well.
  mirrored.Renderer().BlitMirrored(100, 50, g.pixels, g.colours, 16, 16, 0, 12, 0, 8, 1);
  EXPECT_EQ(mirrored.Window(100, 50, 8, 1),
            (std::vector<uint16_t>{0, 0, 0, 0, 0, GradientColour(14, 0), GradientColour(13, 0), GradientColour(12, 0)}));
  // Scaled, only the outputs whose texel lies in the picture are drawn.
  CGuardedSurface scaled(480, 320, 8, kBackground);
  // Two outputs share a texel: 14, 14, 15, 15, then 16 and 17, which are cut. The 0xFFFF of column
  // 15 is drawn, as scaling does not leave out transparent texels.
  scaled.Renderer().BlitScaled(0, 0, g.pixels, g.colours, 16, 16, 0, 14, 0, 4, 1, 8, 1);
  EXPECT_EQ(scaled.Window(0, 0, 8, 1),
            (std::vector<uint16_t>{GradientColour(14, 0), GradientColour(14, 0), 0xFFFF, 0xFFFF, 0, 0, 0, 0}));
}

TEST_F(Clipping, EmptySizesAndUnusablePicturesDrawAndReadNothing) {
  // One byte of pixels and colours behind claimed sizes: a read would pass the blocks.
  std::unique_ptr<uint8_t[]> pixel(new uint8_t[1]{0});
  std::unique_ptr<uint16_t[]> colour(new uint16_t[1]{0x1234});
  const uint8_t* p = pixel.get();
  const uint16_t* c = colour.get();
  const CRecordPieces& g = m_gradient;
  // The calls use their own coordinates and ignore the two passed in. Those on the gradient have a
  // valid picture, so the size alone must stop them. A read past p or c shows under a memory
  // checker such as AddressSanitizer; the checks below see only drawn pixels.
  const Operation calls[] = {
      {"fill of width 0", [](CRenderer& r, int32_t, int32_t) { r.FillRect(5, 5, 0, 10, 1); }},
      {"fill of negative height", [](CRenderer& r, int32_t, int32_t) { r.FillRect(5, 5, 10, -3, 1); }},
      {"copy of height 0", [c](CRenderer& r, int32_t, int32_t) { r.CopyPixels16(0, 0, c, 100, 100, 0, 0, 50, 0); }},
      {"blit of width 0", [p, c](CRenderer& r, int32_t, int32_t) { r.BlitOpaque(0, 0, p, c, 100, 100, 0, 0, 0, 0, 50); }},
      {"transparent blit of negative width",
       [p, c](CRenderer& r, int32_t, int32_t) { r.BlitTransparent(0, 0, p, c, 100, 100, 1, 0, 0, -4, 50); }},
      {"scaled to width 0", [&g](CRenderer& r, int32_t, int32_t) { r.BlitScaled(0, 0, g.pixels, g.colours, 16, 16, 0, 0, 0, 16, 16, 0, 9); }},
      {"scaled to height 0", [&g](CRenderer& r, int32_t, int32_t) { r.BlitScaled(0, 0, g.pixels, g.colours, 16, 16, 0, 0, 0, 16, 16, 9, 0); }},
      {"scaled from width 0", [&g](CRenderer& r, int32_t, int32_t) { r.BlitScaled(0, 0, g.pixels, g.colours, 16, 16, 0, 0, 0, 0, 16, 9, 9); }},
      {"tiles of a 0 x 0 picture", [p, c](CRenderer& r, int32_t, int32_t) { r.TileOpaque(0, 0, p, c, 0, 0, 0, 40, 40); }},
      {"transparent tiles of width 0", [p, c](CRenderer& r, int32_t, int32_t) { r.TileTransparent(0, 0, p, c, 0, 16, 0, 40, 40); }},
      {"tiles over 0 x 20", [&g](CRenderer& r, int32_t, int32_t) { r.TileOpaque(0, 0, g.pixels, g.colours, 16, 16, 0, 0, 20); }},
      {"a 49 x 50 portrait", [p, c](CRenderer& r, int32_t, int32_t) { r.ShrinkPortrait40(0, 0, p, c, 49, 50, 0); }},
      {"a 100 x 100 portrait", [p, c](CRenderer& r, int32_t, int32_t) { r.ShrinkPortrait20(0, 0, p, c, 100, 100, 0); }},
      {"a BIT picture", [p, c](CRenderer& r, int32_t, int32_t) { r.BlitOpaque(0, 0, p, c, 100, 100, 3, 0, 0, 50, 50); }},
      {"no pixels", [c](CRenderer& r, int32_t, int32_t) { r.BlitOpaque(0, 0, nullptr, c, 100, 100, 0, 0, 0, 50, 50); }},
      {"no colours", [p](CRenderer& r, int32_t, int32_t) { r.TileOpaque(0, 0, p, nullptr, 10, 10, 0, 50, 50); }},
      {"a run without text", [this](CRenderer& r, int32_t, int32_t) { r.DrawGlyphRun(m_glyphs.Run(nullptr, 0, 0)); }},
      {"a run without a font",
       [](CRenderer& r, int32_t, int32_t) {
         CGlyphRun run;
         run.text = "AB";
         r.DrawGlyphRun(run);
       }},
  };
  for (const Operation& call : calls) {
    SCOPED_TRACE(call.name);
    CGuardedSurface screen(480, 320, 8, kBackground);
    call.draw(screen.Renderer(), 0, 0);
    EXPECT_TRUE(screen.GuardIntact());
    EXPECT_EQ(screen.Screen(), std::vector<uint16_t>(480 * 320, kBackground));
  }
}

// Tries a renderer without a view record and then one whose record has no pixels. There is no
// surface to compare, so the test passes by reaching its end.
TEST(Blitter, NoSurfaceDrawsNothing) {
  CRenderer renderer;
  const CRecordPieces g = Gradient16();
  renderer.FillRect(0, 0, 10, 10, 1);
  renderer.TileOpaque(0, 0, g.pixels, g.colours, 16, 16, 0, 40, 40);
  ViewRecord view;  // no pixels
  renderer.SetViewRecord(&view);
  renderer.SetupCamera();
  renderer.BlitOpaque(0, 0, g.pixels, g.colours, 16, 16, 0, 0, 0, 16, 16);
}

}  // namespace

namespace {

TEST(RotatedBlit, AtZeroDegreesEqualsTheTransparentBlit) {
  const CRecordPieces g = Gradient16();
  // Around (3, 5) the picture starts at (-5, -3), and around (476, 317) it runs past the right and
  // bottom edges, so the match covers clipping too.
  for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{100, 60}, {3, 5}, {476, 317}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    CGuardedSurface rotated(480, 320, 8, kBackground);
    CGuardedSurface plain(480, 320, 8, kBackground);
    rotated.Renderer().BlitRotated(x, y, g.pixels, g.colours, 16, 16, 0, 0);
    // A plain blit takes the top-left corner and a rotated one the centre, hence the 8, half of
    // 16.
    plain.Renderer().BlitTransparent(x - 8, y - 8, g.pixels, g.colours, 16, 16, 0, 0, 0, 16, 16);
    EXPECT_EQ(rotated.Screen(), plain.Screen());
    EXPECT_TRUE(rotated.GuardIntact());
  }
}

TEST(RotatedBlit, AtNinetyDegreesTurnsThePictureCounterClockwise) {
  // 16 wide, 10 high: turned, 10 wide and 16 high about (100, 60).
  std::vector<uint8_t> indices;
  std::vector<uint16_t> colours;
  for (int32_t i = 0; i < 160; ++i) {
    indices.push_back(static_cast<uint8_t>(i));
    colours.push_back(static_cast<uint16_t>(0x0100 + i));
  }
  const CRecordPieces p(PalRecord(16, 10, indices, colours));
  CGuardedSurface surface(480, 320, 8, kBackground);
  surface.Renderer().BlitRotated(100, 60, p.pixels, p.colours, 16, 10, 0, 90 << 16);
  EXPECT_TRUE(surface.GuardIntact());
  // Screen pixel (i, j) of the turned box takes texel u = 15 - j, v = i: the picture's top
  // row runs up its left column.
  for (int32_t j = 1; j < 15; ++j) {
    for (int32_t i = 1; i < 9; ++i) {
      // The box covers x 95 to 104 and y 52 to 67, and its outermost ring is not compared. For i =
      // 1, j = 1 the pixel (96, 53) takes u = 14, v = 1, colour 0x011E.
      EXPECT_EQ(surface.At(95 + i, 52 + j), 0x0100 + (15 - j) + 16 * i) << i << "," << j;
    }
  }
  EXPECT_EQ(surface.At(94, 60), kBackground);
  EXPECT_EQ(surface.At(105, 60), kBackground);
}

// At 45 degrees the picture reaches 8 * 1.414, about 11.3 pixels, from its centre. That makes x
// -13 and 493 near misses: 493 - 11.3 = 481.7 is still past column 479.
TEST(RotatedBlit, FarOffTheScreenDrawsNothing) {
  const CRecordPieces g = Gradient16();
  for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{
           {INT32_MIN, 0}, {INT32_MAX, 100}, {100, INT32_MIN}, {100, INT32_MAX}, {-13, 100}, {493, 100}}) {
    CGuardedSurface surface(480, 320, 8, kBackground);
    surface.Renderer().BlitRotated(x, y, g.pixels, g.colours, 16, 16, 0, 45 << 16);
    EXPECT_TRUE(surface.GuardIntact());
    EXPECT_EQ(surface.Screen(), std::vector<uint16_t>(480 * 320, kBackground));
  }
}

class Snapshot : public testing::Test {
 protected:
  Snapshot() : m_screen(480, 320, 8, kBackground) {
    std::vector<uint16_t> pattern;
    for (int32_t y = 0; y < 320; ++y) {
      // y % 100 keeps the largest colour at 479 + 480 * 99 = 47999, inside 16 bits. Rows 100 apart
      // look alike, so an error of exactly 100 rows would not show.
      for (int32_t x = 0; x < 480; ++x) pattern.push_back(static_cast<uint16_t>(x + 480 * (y % 100)));
    }
    m_screen.Renderer().CopyPixels16(0, 0, pattern.data(), 480, 320, 0, 0, 480, 320);
  }
  // The camera is derived from these fields in SetupCamera, so that call has to come after them.
  void SetView(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_screen.View().viewX = x;
    m_screen.View().viewY = y;
    m_screen.View().viewWidth = w;
    m_screen.View().viewHeight = h;
    m_screen.Renderer().SetupCamera();
  }
  CGuardedSurface m_screen;
};

TEST_F(Snapshot, AWideViewIntoEightyByFiftyLeavesBarsAtTheSides) {
  SetView(0, 0, 380, 320);
  std::vector<uint16_t> out(80 * 50, 0xAAAA);
  m_screen.Renderer().SnapshotView(out.data(), 80, 50, 7);
  // At the full height of 50 the width is 50 * 380 / 320 = 59.375, cut to 59, and (80 - 59) / 2 =
  // 10 bar columns stand on the left, 11 on the right. The steps carry 16 fraction bits; the last
  // copied column reads x = 58 * 422096 >> 16 = 373.
  const int64_t xStep = (int64_t{380} << 16) / 59;
  const int64_t yStep = (int64_t{320} << 16) / 50;
  for (int32_t j = 0; j < 50; ++j) {
    for (int32_t i = 0; i < 80; ++i) {
      uint16_t expected = 7;
      if (i >= 10 && i < 69) {
        expected = m_screen.At(static_cast<int32_t>((i - 10) * xStep >> 16), static_cast<int32_t>(j * yStep >> 16));
      }
      ASSERT_EQ(out[j * 80 + i], expected) << i << "," << j;
    }
  }
}

TEST_F(Snapshot, AFlatViewLeavesBarsAboveAndBelow) {
  // 400 x 100 into 80 x 50: e = 200 is wider than 80, so the copy is 80 x 20 from row 15.
  SetView(40, 10, 400, 100);
  std::vector<uint16_t> out(80 * 50, 0xAAAA);
  m_screen.Renderer().SnapshotView(out.data(), 80, 50, 7);
  // Both steps are exactly 5 view pixels, and the view's origin is added after the shift: output
  // (79, 34) reads screen pixel (40 + 395, 10 + 95) = (435, 105).
  const int64_t xStep = (int64_t{400} << 16) / 80;
  const int64_t yStep = (int64_t{100} << 16) / 20;
  for (int32_t j = 0; j < 50; ++j) {
    for (int32_t i = 0; i < 80; ++i) {
      uint16_t expected = 7;
      if (j >= 15 && j < 35) {
        expected = m_screen.At(40 + static_cast<int32_t>(i * xStep >> 16), 10 + static_cast<int32_t>((j - 15) * yStep >> 16));
      }
      ASSERT_EQ(out[j * 80 + i], expected) << i << "," << j;
    }
  }
}

TEST_F(Snapshot, AnEmptyViewOrOneOutsideTheSurfaceGivesBarsOnly) {
  // Two views have an empty side, 200 + 380 = 580 passes the width of 480, 10 + 320 = 330 passes
  // the height of 320, and the last starts left of the screen. A view that sticks out is not cut
  // to fit; the output is all bar colour.
  const int32_t views[][4] = {{0, 0, 0, 320}, {0, 0, 380, 0}, {200, 0, 380, 320}, {0, 10, 380, 320}, {-1, 0, 100, 100}};
  for (const auto& v : views) {
    SetView(v[0], v[1], v[2], v[3]);
    std::vector<uint16_t> out(80 * 50, 0xAAAA);
    m_screen.Renderer().SnapshotView(out.data(), 80, 50, 7);
    EXPECT_EQ(out, std::vector<uint16_t>(80 * 50, 7));
  }
  std::vector<uint16_t> untouched(4, 0xAAAA);
  // With an output side of zero or less not even the bars are written.
  m_screen.Renderer().SnapshotView(untouched.data(), 0, 2, 7);
  m_screen.Renderer().SnapshotView(untouched.data(), 2, -1, 7);
  EXPECT_EQ(untouched, std::vector<uint16_t>(4, 0xAAAA));
}

}  // namespace
