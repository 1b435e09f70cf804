/*
 * Runs a game's display from Init to Shutdown against a counting test kit, then draws frames and
 * bars and compares the back buffer pixel by pixel. The fixture builds pieces whose colours encode
 * the piece and the texel's place in it, so a wrong piece, offset or tile phase shows up as a
 * different number. Expected works out a pixel's colour from the frame's rectangle, and
 * ExpectFrame compares it with what the draw call left in the buffer. Both count on a buffer of
 * zeros before drawing, so a test that checks several frames must clear it in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/Pdb.h"
#include "game/Game.h"
#include "media/DatabaseLink.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/Renderer.h"
#include "media/TextRenderer.h"
#include "platform/Dialog.h"
#include "platform/DisplayKit.h"
#include "platform/Registry.h"
#include "support/Drawing.h"
#include "support/TestGame.h"

namespace {

TEST(GameDisplay, InitStartsTheDisplayTheLinkAndTheTextAndShutdownEndsThem) {
  RegistryClearMemoryStore();
  // Declared outside the inner block, as is the window, so both outlive the game that holds
  // pointers to them.
  PlatformTestDisplayKit kit;
  PlatformSetDisplayKit(&kit);
  CWnd window;
  g_hostWindow = &window;
  {
    CGame game;
    game.Init(2);
    ASSERT_NE(game.m_databaseLink, nullptr);
    EXPECT_EQ(game.m_databaseLink->m_game, &game);
    EXPECT_EQ(game.m_databaseLink->m_database, game.m_dataDatabase);
    ASSERT_NE(game.m_display, nullptr);
    EXPECT_EQ(game.m_display->m_game, &game);
    EXPECT_EQ(game.m_display->GetStartMode(), 1);
    EXPECT_EQ(game.m_display->m_window, &window);
    EXPECT_EQ(kit.m_lastWindow, &window);
    EXPECT_NE(game.m_display->m_kitDisplay, nullptr);
    ASSERT_NE(game.m_display->m_backBuffer, nullptr);
    EXPECT_EQ(game.m_viewRecord.surfacePixels, game.m_display->m_backBuffer);
    EXPECT_EQ(game.m_viewRecord.viewWidth, 380);
    ASSERT_NE(game.m_textRenderer, nullptr);
    for (int32_t i = 0; i < CTextRenderer::kFontCount; ++i) EXPECT_NE(game.m_textRenderer->GetFont(i), nullptr);
    // Without the data database the fonts have no strips.
    CGlyphStrip strip;
    EXPECT_FALSE(game.m_textRenderer->GetFont(0)->GetStrip(&strip));
    // Nothing locks or presents at start.
    EXPECT_EQ(kit.m_frames, 0);
    EXPECT_EQ(kit.m_swaps, 0);
    game.Shutdown();
    EXPECT_EQ(game.m_display, nullptr);
    EXPECT_EQ(game.m_textRenderer, nullptr);
    EXPECT_EQ(game.m_databaseLink, nullptr);
    // Counted before the game's destructor runs, so the one destroy has to come from Shutdown
    // itself.
    EXPECT_EQ(kit.m_destroys, 1);
  }
  g_hostWindow = nullptr;
  PlatformSetDisplayKit(nullptr);
  RegistryClearMemoryStore();
}

// A piece of a frame set whose texel (u, v) has colour base + 16 v + u; with a hole,
// texel (0, 0) is transparent.
std::vector<uint8_t> Piece(int32_t w, int32_t h, uint16_t base, bool hole) {
  // Each texel gets a palette entry of its own, so its index is its row-major number. The index is
  // one byte, which limits a piece to 256 texels.
  std::vector<uint8_t> indices;
  std::vector<uint16_t> colours;
  for (int32_t v = 0; v < h; ++v) {
    for (int32_t u = 0; u < w; ++u) {
      indices.push_back(static_cast<uint8_t>(colours.size()));
      colours.push_back(hole && u == 0 && v == 0 ? 0xFFFF : static_cast<uint16_t>(base + 16 * v + u));
    }
  }
  return PalRecord(w, h, indices, colours);
}

// Sizes of the nine-part set: corners 2 x 2, top and bottom 3 x 2, left and right 2 x 3,
// centre 3 x 3; piece k has colours from 0x1000 (k + 1).
struct PieceSize {
  int32_t w;
  int32_t h;
};
// The set runs down the columns: 0 to 2 are the left corner, edge and corner from top to bottom, 3
// to 5 the top, centre and bottom, 6 to 8 the right side.
constexpr PieceSize kNineSizes[9] = {{2, 2}, {2, 3}, {2, 2}, {3, 2}, {3, 3}, {3, 2}, {2, 2}, {2, 3}, {2, 2}};

class FrameSets : public testing::Test {
 protected:
  FrameSets() {
    m_game->m_display = new CDeviceDisplay;
    m_game->m_display->SetGame(m_game.Get());
    m_game->m_display->Init(nullptr);
    for (int32_t k = 0; k < 9; ++k) {
      // Only the top left corner gets the hole, so one texel at the frame's origin tells
      // transparent drawing from opaque.
      m_nine[k] = Make(Piece(kNineSizes[k].w, kNineSizes[k].h, static_cast<uint16_t>(0x1000 * (k + 1)), k == 0));
      m_nineSet[k] = m_nine[k].get();
    }
    const PieceSize bar[3] = {{2, 4}, {3, 4}, {2, 4}};
    for (int32_t k = 0; k < 3; ++k) {
      m_bar[k] = Make(Piece(bar[k].w, bar[k].h, static_cast<uint16_t>(0x1000 * (k + 1)), false));
      m_barSet[k] = m_bar[k].get();
    }
  }
  static std::unique_ptr<CPicture> Make(const std::vector<uint8_t>& record) {
    auto picture = std::make_unique<CPicture>();
    picture->CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
    return picture;
  }
  // Rows are 480 pixels apart. Coordinates are not checked, so callers must stay inside the
  // buffer.
  uint16_t At(int32_t x, int32_t y) { return m_game->m_display->m_backBuffer[y * 480 + x]; }
  // The expected pixel of a frame at (x0, y0) of w x h, from the piece that covers it:
  // columns left, middle, right and rows top, middle, bottom; drawn tells which pieces
  // are drawn.
  uint16_t Expected(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t w, int32_t h,
                    const std::function<bool(int32_t)>& drawn, bool transparent) const {
    if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) return 0;
    // Take a frame at (10, 10) of 11 x 9 and the pixel (15, 10): column 1 and row 0 give piece 3,
    // which starts at x = 12. Then u = (15 - 12) % 3 = 0 and v = 0, so the expected colour is
    // 0x4000.
    const int32_t column = x < x0 + 2 ? 0 : (x >= x0 + w - 2 ? 2 : 1);
    const int32_t row = y < y0 + 2 ? 0 : (y >= y0 + h - 2 ? 2 : 1);
    const int32_t piece = column * 3 + row;
    if (!drawn(piece)) return 0;
    const int32_t left = column == 0 ? x0 : (column == 2 ? x0 + w - 2 : x0 + 2);
    const int32_t top = row == 0 ? y0 : (row == 2 ? y0 + h - 2 : y0 + 2);
    const int32_t u = (x - left) % kNineSizes[piece].w;
    const int32_t v = (y - top) % kNineSizes[piece].h;
    if (piece == 0 && u == 0 && v == 0) return transparent ? 0 : 0xFFFF;
    return static_cast<uint16_t>(0x1000 * (piece + 1) + 16 * v + u);
  }
  void ExpectFrame(int32_t x0, int32_t y0, int32_t w, int32_t h, const std::function<bool(int32_t)>& drawn,
                   bool transparent) {
    // The two-pixel margin catches drawing outside the frame. It needs x0 and y0 of at least 2, or
    // At would read before the row or the buffer.
    for (int32_t y = y0 - 2; y < y0 + h + 2; ++y) {
      for (int32_t x = x0 - 2; x < x0 + w + 2; ++x) {
        ASSERT_EQ(At(x, y), Expected(x, y, x0, y0, w, h, drawn, transparent)) << x << "," << y;
      }
    }
  }

  // Declared before the pictures, so it is destroyed after them. The two set arrays are plain
  // pointers to pictures owned by the unique_ptr arrays.
  CTestGame m_game;
  std::unique_ptr<CPicture> m_nine[9];
  CPicture* m_nineSet[9];
  std::unique_ptr<CPicture> m_bar[3];
  CPicture* m_barSet[3];
};

TEST_F(FrameSets, NinePartFrameTilesItsEdgesAndCentre) {
  // The inner area is 7 x 5, no multiple of the 3-texel tiles: across it takes 3 + 3 + 1 columns
  // and down 3 + 2 rows, so the last tiles must be cut.
  m_game->DrawFrame9(m_nineSet, false, 10, 10, 11, 9);
  ExpectFrame(10, 10, 11, 9, [](int32_t) { return true; }, false);
}

TEST_F(FrameSets, TransparentFrameLeavesTransparentTexelsOut) {
  m_game->DrawFrame9(m_nineSet, true, 10, 10, 11, 9);
  ExpectFrame(10, 10, 11, 9, [](int32_t) { return true; }, true);
}

TEST_F(FrameSets, FrameEdges) {
  struct Case {
    // Bit 1 is the top, 2 the left, 4 the bottom and 8 the right. A corner is drawn when either of
    // its edges is, so 1 | 2 gives three corners, and 15 gives all but the centre, piece 4.
    uint32_t edges;
    std::vector<int32_t> pieces;  // drawn, by set index
  };
  const Case cases[] = {
      {2, {0, 1, 2}},  // the two left corners and the left edge only
      {1, {0, 3, 6}},
      {4, {2, 5, 8}},
      {8, {6, 7, 8}},
      {1 | 2, {0, 1, 2, 3, 6}},
      {15, {0, 1, 2, 3, 5, 6, 7, 8}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edges);
    // Without this, pieces of the previous case would remain where this one expects 0.
    m_game->m_display->FillScreen(0);
    // A fill colour is passed, yet bit 0x80 is not among the edges, so the centre must stay 0.
    m_game->DrawFrame(m_nineSet, false, 30, 40, 12, 10, c.edges, 0x00FF0000);
    auto drawn = [&](int32_t piece) {
      for (int32_t p : c.pieces) {
        if (p == piece) return true;
      }
      return false;
    };
    ExpectFrame(30, 40, 12, 10, drawn, false);
  }
}

TEST_F(FrameSets, FrameFillTakesTheColourRedInTheLowByte) {
  m_game->DrawFrame(m_nineSet, false, 30, 40, 12, 10, 0x80, 0x00336699);
  // 0x00336699 splits into red 0x99, green 0x66 and blue 0x33, from the low byte up.
  const uint16_t fill = MakeRgb565(0x99, 0x66, 0x33);
  for (int32_t y = 38; y < 52; ++y) {
    for (int32_t x = 28; x < 44; ++x) {
      // The fill leaves out the two-pixel border even though no edge is drawn: 12 x 10 becomes 8 x
      // 6 from (32, 42).
      const bool inside = x >= 32 && x < 40 && y >= 42 && y < 48;
      ASSERT_EQ(At(x, y), inside ? fill : 0) << x << "," << y;
    }
  }
}

TEST_F(FrameSets, BarOfThreeParts) {
  // The ends take 2 columns each, which leaves 6 for the middle: two whole tiles of 3.
  m_game->DrawBar3(m_barSet, false, 5, 7, 10, 4);
  for (int32_t y = 6; y < 12; ++y) {
    for (int32_t x = 4; x < 16; ++x) {
      uint16_t expected = 0;
      if (y >= 7 && y < 11 && x >= 5 && x < 15) {
        const int32_t v = y - 7;
        if (x < 7) expected = static_cast<uint16_t>(0x1000 + 16 * v + (x - 5));
        else if (x >= 13) expected = static_cast<uint16_t>(0x3000 + 16 * v + (x - 13));
        else expected = static_cast<uint16_t>(0x2000 + 16 * v + (x - 7) % 3);
      }
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(FrameSets, SmallerThanItsCornersDrawsTheCornersOnly) {
  m_game->DrawFrame9(m_nineSet, false, 10, 10, 3, 3);
  // The inner width and height are negative: no edge or centre is tiled.
  // The corners overlap, drawn in the set's order.
  EXPECT_EQ(At(10, 10), 0xFFFF);
  // The right corners start at x = 10 + 3 - 2 = 11, so piece 6 covers the second column of piece
  // 0, which would have given 0x1001 here.
  EXPECT_EQ(At(11, 10), 0x7000);
  EXPECT_EQ(At(10, 11), 0x3000);
  EXPECT_EQ(At(12, 12), 0x9000 + 16 + 1);
  EXPECT_EQ(At(15, 15), 0);
}

TEST(GameFrames, TheContextsOwnEmptyPicturesDrawNothing) {
  RegistryClearMemoryStore();
  CGame game;
  game.Init(2);
  ASSERT_NE(game.m_display, nullptr);
  ASSERT_NE(game.m_display->m_backBuffer, nullptr);
  CPicture* const* frames = &game.m_interfacePictures[0];
  game.DrawFrame9(frames, false, 10, 10, 100, 60);
  // This frame starts left of and above the buffer and ends beyond it, so the call also has to
  // cope with coordinates outside the screen.
  game.DrawFrame9(frames, true, -5, -5, 500, 400);
  game.DrawBar3(frames, false, 0, 0, 480, 20);
  game.DrawFrame(frames, true, 0, 0, 480, 320, 15, 0xFFFFFF);
  for (int32_t i = 0; i < 480 * 320; ++i) ASSERT_EQ(game.m_display->m_backBuffer[i], 0) << i;
  RegistryClearMemoryStore();
}

}  // namespace
