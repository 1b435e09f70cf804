/*
 * Checks the loading dialog, whose text, frame and bar are all placed from a single layout item.
 * SetProgress sets the number of steps and empties the bar, and Step advances it and paints
 * straight away, so the tests count pixels without calling Draw. The dialog runs here without a
 * parent screen.
 */
#include "ui/dialogs/ProgressDialog.h"

#include <gtest/gtest.h>

#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

// Layout 3: the artwork at items 10, 11, 13 and 14, the text strip's item 12 at
// (100, 100), 200 x 60. Font 1 is 18 high: the label (100, 130, 200, 19), the frame
// (155, 158, 90, 18) and the bar inside it by 4: (159, 162, 82, 10).
const std::vector<CHostLayout> kLayouts = {{3,
                                            480,
                                            320,
                                            {{10, 0, 0, 40, 40},
                                             {11, 440, 0, 40, 40},
                                             {12, 100, 100, 200, 60},
                                             {13, 0, 280, 40, 40},
                                             {14, 440, 280, 40, 40}},
                                            {}}};
constexpr CHostRect kBar = {159, 162, 82, 10};

class ProgressDialogTest : public ::testing::Test {
 protected:
  ProgressDialogTest() {
    // The pictures are put in place before Open, so the artwork is already there when the dialog
    // sets itself up.
    m_host.FillPictures();
    m_dialog.Attach(m_host.Game());
    m_dialog.Open();
  }
  // Counts bar pixels in the fill colour, converted to the 16-bit form that the screen holds.
  int32_t Filled() { return m_host.Count(kBar, ColourTo565(0x64C8C8)); }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CProgressDialog m_dialog;
};

TEST_F(ProgressDialogTest, OpenPlacesTheTextTheFrameAndTheBarFromOneItem) {
  EXPECT_EQ((CHostRect{m_dialog.m_label.m_x, m_dialog.m_label.m_y, m_dialog.m_label.m_w, m_dialog.m_label.m_h}),
            (CHostRect{100, 130, 200, 19}));
  EXPECT_EQ((CHostRect{m_dialog.m_frame.m_x, m_dialog.m_frame.m_y, m_dialog.m_frame.m_w, m_dialog.m_frame.m_h}),
            (CHostRect{155, 158, 90, 18}));
  EXPECT_EQ((CHostRect{m_dialog.m_bar.m_x, m_dialog.m_bar.m_y, m_dialog.m_bar.m_w, m_dialog.m_bar.m_h}), kBar);
  EXPECT_EQ(m_dialog.m_label.m_textFlags, 0x12u);
  EXPECT_EQ(m_dialog.m_label.m_font, 2);
  EXPECT_EQ(m_dialog.m_label.m_outline, 1);
  EXPECT_EQ(m_dialog.m_artwork[3].m_transparent, 1);
  EXPECT_EQ(m_dialog.m_artwork[0].m_transparent, 0);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(m_dialog.m_artwork[i].m_picture, m_host->GetInterfacePicture(CInterfaceRole::ProgressArtwork, i)) << i;
  }
  m_dialog.Draw();
  // The sampled points are the middle of item 10, the frame's top left corner, and a spot outside
  // every item.
  EXPECT_EQ(m_host.Pixel(20, 20), CScreenHost::RoleColour(CInterfaceRole::ProgressArtwork));
  EXPECT_EQ(m_host.Pixel(155, 158), CScreenHost::RoleColour(CInterfaceRole::DialogFrame));
  EXPECT_EQ(m_host.Pixel(400, 200), 0);  // black background
}

TEST_F(ProgressDialogTest, TheBarFillsStepByStepAndStaysFullPastTheMaximum) {
  // The calls go through the base class, the way a loader that knows only the progress interface
  // would make them.
  CLoadProgress* progress = &m_dialog;
  progress->SetText("Loading");
  progress->SetProgress(4);
  EXPECT_EQ(Filled(), 0);
  // 82 x value / 4 columns of 10 rows.
  const int32_t columns[] = {20, 41, 61, 82, 82, 82};
  for (int32_t want : columns) {
    progress->Step();
    EXPECT_EQ(Filled(), want * 10) << want;
    // The rest of the bar must be black, which rules out stray colours at the edge of the fill.
    EXPECT_EQ(m_host.Count(kBar, 0), (82 - want) * 10) << want;
  }
  EXPECT_EQ(m_dialog.m_bar.m_value, 4);
}

TEST_F(ProgressDialogTest, ARangeOfZeroOrLessIsOneStep) {
  // A maximum of zero would leave nothing to divide by, so it becomes 1 and one step fills all 82
  // columns. The second pass starts with a full bar, so it also shows that SetProgress empties it.
  for (int32_t range : {0, -5}) {
    m_dialog.SetProgress(range);
    EXPECT_EQ(m_dialog.m_bar.m_maximum, 1);
    EXPECT_EQ(Filled(), 0);
    m_dialog.Step();
    EXPECT_EQ(Filled(), 82 * 10);
  }
}

}  // namespace
