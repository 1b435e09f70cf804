/*
 * Checks two drawn gauges: a coloured scale with a value marker, and a scaled picture with a
 * count. Both are wired to the host's game and display by hand, without a screen, and then given
 * bounds and contents before Draw. Results are read as pixels, so the surface is mostly refilled
 * between draws to keep earlier output from being counted.
 */
#include "ui/GaugeControls.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/Game.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "support/InventoryKit.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

// The lowest byte is red in these constants, whereas MakeRgb565 takes red, green and blue in that
// order.
constexpr uint32_t kLowColour = 0x0000F8;     // red
constexpr uint32_t kMiddleColour = 0x00F800;  // green
constexpr uint32_t kHighColour = 0xF80000;    // blue
constexpr uint32_t kMarkerColour = 0x80FCF8;  // RGB 248, 252, 128

class GaugeControlsTest : public ::testing::Test {
 protected:
  GaugeControlsTest() { m_host.FillPictures(); }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
};

// A 104 x 12 scale at (20, 30) from -100 through 0 to 100: the marker's left column at
// and around the bounds, probed on its top bar.
TEST_F(GaugeControlsTest, StatBarsMarkerSitsByTheValue) {
  CStatBars bars;
  bars.m_game = m_host.Game();
  bars.m_display = m_host->m_display;
  bars.SetBounds(20, 30, 104, 12);
  bars.Setup(CStatBars::kShown, kLowColour, -100, kMiddleColour, 0, kHighColour, 100, kMarkerColour);
  const uint16_t marker = MakeRgb565(248, 252, 128);
  struct Case {
    int32_t value;
    int32_t x;
  };
  // Inside the range the marker's left column runs from 22 to 118, and -50 lands at 46, halfway
  // between 22 and 70. At or beyond a bound it moves two columns further out, to 20 or 120.
  const Case cases[] = {
      {-1000, 20}, {-101, 20}, {-100, 20}, {-99, 22}, {-50, 46}, {-1, 70}, {0, 70},
      {1, 70},     {50, 94},   {99, 118},  {100, 120}, {101, 120}, {5000, 120},
  };
  for (const Case& c : cases) {
    m_host.Fill(0);
    bars.SetValue(c.value);
    bars.Draw();
    EXPECT_EQ(m_host.Pixel(c.x, 30), marker) << c.value;
    EXPECT_EQ(m_host.Pixel(c.x + 3, 30), marker) << c.value;
    EXPECT_NE(m_host.Pixel(c.x - 1, 30), marker) << c.value;
    EXPECT_NE(m_host.Pixel(c.x + 4, 30), marker) << c.value;
    EXPECT_EQ(m_host.Pixel(c.x + 1, 35), marker) << c.value;
    EXPECT_EQ(m_host.Pixel(c.x, 40), marker) << c.value;
  }
  // Column i of a gradient is i / 50 of the way; the outline is black.
  m_host.Fill(0xFFFF);
  // Parks the marker on columns 20 to 23, clear of the columns probed below.
  bars.SetValue(-1000);
  bars.Draw();
  // Column 10 is a fifth of the way from red to green: 248 x 10 / 50 is cut to 49, which green
  // gains and red loses, leaving 199.
  EXPECT_EQ(m_host.Pixel(22 + 10, 33), MakeRgb565(199, 49, 0));
  EXPECT_EQ(m_host.Pixel(22 + 50, 33), MakeRgb565(0, 248, 0));
  EXPECT_EQ(m_host.Pixel(22 + 99, 33), MakeRgb565(0, 5, 243));
  // The surface is white beforehand, so 0 here is the drawn outline and not an untouched pixel.
  EXPECT_EQ(m_host.Pixel(60, 32), 0);
  EXPECT_EQ(m_host.Pixel(22 + 99, 39), 0);
  // Hidden: nothing.
  m_host.Fill(0x1234);
  bars.Setup(0, kLowColour, -100, kMiddleColour, 0, kHighColour, 100, kMarkerColour);
  bars.Draw();
  EXPECT_EQ(m_host.Count(0x1234), m_host.Width() * m_host.Height());
}

TEST_F(GaugeControlsTest, ScaledPictureShowsCountsAboveOneAndTheMark) {
  CInventoryKit::ColourRole(m_host.Game(), CInterfaceRole::ItemMarks, {0x7201}, 6, 6);
  CPicture picture;
  uint32_t size = 0;
  uint8_t* record = SolidPictureRecord(50, 50, 0x4321, &size);
  picture.SetRecord(record, size);
  CScaledPicture scaled;
  scaled.m_game = m_host.Game();
  scaled.m_display = m_host->m_display;
  scaled.SetBounds(100, 100, 60, 60);
  struct Case {
    uint32_t count;
    bool glyphs;
  };
  for (const Case c : {Case{1, false}, Case{0, false}, Case{2, true}, Case{40, true}}) {
    m_host.Fill(0);
    scaled.SetPicture(&picture, nullptr, 0x080808, c.count, false);
    scaled.Draw();
    // Standard profiles centre the picture; the count is right-aligned at x + 47.
    EXPECT_EQ(m_host.Pixel(105, 105), 0x4321) << c.count;
    EXPECT_EQ(m_host.Count({100, 135, 47, 15}, 0xFFFF) > 0, c.glyphs) << c.count;
  }
  scaled.SetMark(true);
  scaled.Draw();
  // A 50 x 50 picture centred in 60 x 60 starts at 105, which leaves the corner free for the mark.
  EXPECT_EQ(m_host.Pixel(100, 100), 0x7201);
  // Without a picture: the background and the empty-slot picture.
  m_host.Fill(0);
  scaled.SetPicture(nullptr, nullptr, 0x080808, 3, false);
  scaled.Draw();
  EXPECT_EQ(m_host.Pixel(101, 101), MakeRgb565(8, 8, 8));
  EXPECT_EQ(m_host.Pixel(130, 130), CScreenHost::RoleColour(CInterfaceRole::EmptySlot));
  // The count passed was 3, yet a slot without a picture shows no digits.
  EXPECT_EQ(m_host.Count(0xFFFF), 0);
}

}  // namespace
