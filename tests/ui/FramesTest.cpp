/*
 * Checks a colour box, a frame and a panel, each attached to the fixture's owner. A control is
 * given its bounds first, then its colour, picture set or tile, and its Draw is judged by counting
 * the pixels of one colour or finding their extent on the host's surface. The colour box's pen
 * handling is tested too, with its layout id as the answer to a hit.
 */
#include "ui/Frames.h"

#include <gtest/gtest.h>

#include "support/UiPictures.h"
#include "support/gtest/ControlFixture.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"

namespace {

using FramesTest = CControlFixture;

// A box at (100, 50), 20 x 10, answers a press from x = 99 to x = 119 inside its rows.
struct PenCase {
  int32_t x;
  int32_t y;
  int32_t down;
  int32_t drag;
  int32_t expected;
};
const PenCase kColorBoxPen[] = {
    {98, 55, 1, 0, 0},  {99, 55, 1, 0, 7},  {100, 55, 1, 0, 7}, {119, 55, 1, 0, 7}, {120, 55, 1, 0, 0},
    {110, 49, 1, 0, 0}, {110, 50, 1, 0, 7}, {110, 59, 1, 0, 7}, {110, 60, 1, 0, 0},
    // Only a plain press: a drag or a release inside does nothing.
    {110, 55, 1, 1, 0}, {110, 55, 0, 0, 0}, {110, 55, 0, 1, 0},
};

TEST_F(FramesTest, ColorBoxAnswersAPressFromOneColumnLeftToItsLastColumn) {
  CColorBox box;
  box.Attach(&m_owner);
  box.SetBounds(100, 50, 20, 10);
  box.m_layoutId = 7;
  // The box reports no pen input, so the table calls OnPen itself instead of sending presses
  // through a screen.
  EXPECT_FALSE(box.HasInput(CControl::kInputPen));
  for (const PenCase& c : kColorBoxPen) {
    EXPECT_EQ(box.OnPen(c.x, c.y, c.down, c.drag), c.expected) << c.x << "," << c.y << " " << c.down << c.drag;
  }
}

TEST_F(FramesTest, ColorBoxFillsItsRectangleWithItsColour) {
  CColorBox box;
  box.Attach(&m_owner);
  box.SetBounds(30, 20, 12, 7);
  // Cleared first so that the dirty flag seen below comes from SetColour.
  box.ClearDirty();
  box.SetColour(0x3060C0);
  EXPECT_TRUE(box.IsDirty());
  EXPECT_EQ(box.GetColour(), 0x3060C0u);
  box.Draw();
  const uint16_t colour = ColourTo565(0x3060C0);
  EXPECT_EQ(m_host.Bounds(colour), (CHostRect{30, 20, 12, 7}));
  // Extent and count together prove a solid box: 84 pixels fill 12 x 7 with no hole and nothing
  // outside.
  EXPECT_EQ(m_host.Count(colour), 12 * 7);
}

TEST_F(FramesTest, FrameDrawsItsEdgesAndFillsOnlyWhenAsked) {
  const uint16_t edge = CScreenHost::RoleColour(CInterfaceRole::DialogFrame);
  const uint16_t fill = ColourTo565(0x20A040);
  struct Case {
    bool fill;
    uint32_t edges;
    int32_t fillCount;
    bool left;
  };
  // The frame is 40 x 30 from 4 x 4 pieces: a 32 x 22 inside.
  const Case cases[] = {{true, CFrameControl::kAllEdges, 32 * 22, true},
                        {false, CFrameControl::kAllEdges, 0, true},
                        {true, 1, 32 * 22, false}};
  for (const Case& c : cases) {
    m_host.Fill(kClear);
    CFrameControl frame;
    frame.Attach(&m_owner);
    frame.SetBounds(60, 40, 40, 30);
    frame.SetFrame(m_host->GetInterfaceSet(CInterfaceRole::DialogFrame), c.fill, 0x20A040, c.edges);
    frame.Draw();
    // With edges set to 1 the fill still covers 32 x 22: leaving out the left edge does not widen
    // the inside.
    EXPECT_EQ(m_host.Count(fill), c.fillCount) << c.fill << " " << c.edges;
    EXPECT_EQ(m_host.Pixel(70, 40), edge) << "top edge";
    EXPECT_EQ(m_host.Pixel(60, 55) == edge, c.left) << c.edges;
    EXPECT_EQ(m_host.Pixel(80, 55), c.fill ? fill : kClear);
  }
}

TEST_F(FramesTest, PanelDrawsItsNinePartsOrTilesItsPicture) {
  const uint16_t nine = CScreenHost::RoleColour(CInterfaceRole::MessageFrame);
  CSolidPictures tile({{0x4A49, 5, 5}});
  CPanelControl panel;
  panel.Attach(&m_owner);
  panel.SetBounds(10, 10, 30, 24);
  panel.SetFrameSet(m_host->GetInterfaceSet(CInterfaceRole::MessageFrame));
  panel.Draw();
  EXPECT_EQ(m_host.Bounds(nine), (CHostRect{10, 10, 30, 24}));

  m_host.Fill(kClear);
  panel.SetTile(tile.At(0));
  EXPECT_EQ(panel.m_frameSet, nullptr);
  panel.Draw();  // not in tile mode, and the tile took the frame set's place: nothing
  EXPECT_EQ(m_host.Count(kClear), m_host.Width() * m_host.Height());
  panel.m_tileMode = 1;
  panel.Draw();
  // Tiles of 5 x 5 do not fit 24 rows evenly: four rows of tiles cover 20, and the fifth is cut to
  // 4. Uncut, the count would be 30 x 25 = 750 instead of 720.
  EXPECT_EQ(m_host.Count(0x4A49), 30 * 24);
  panel.SetFrameSet(m_host->GetInterfaceSet(CInterfaceRole::MessageFrame));
  EXPECT_EQ(panel.m_tile, nullptr);
}

}  // namespace
