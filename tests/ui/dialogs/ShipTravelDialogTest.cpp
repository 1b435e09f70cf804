/*
 * Tests the dialog that announces a sea voyage and starts the travel when the player confirms. The
 * fixture passes the text and the destination map to the dialog and then opens it as a child of a
 * recording parent. Travel requests end up in the fake game view and reported commands in the
 * parent, so a test can check that both happen on Ok and not before. The ship picture is followed
 * through closing, reopening and Release.
 */
#include "ui/dialogs/ShipTravelDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeGameView.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

constexpr int32_t kW = 240;
constexpr int32_t kH = 180;

const std::vector<CHostLayout> kLayouts = {{21,
                                            kW,
                                            kH,
                                            {{19, 0, 0, kW, kH},
                                             {229, 8, 8, 224, 100},
                                             {227, 10, 10, 220, 96},
                                             {230, 10, 112, 220, 36},
                                             {228, 100, 152, 40, 20}},
                                            {}}};

class ShipTravelDialogTest : public ::testing::Test {
 protected:
  ShipTravelDialogTest() {
    m_host->m_gameView = &m_view;
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
  }
  // The text and the destination go in before the parent shows the dialog; the destination comes
  // out again as the map of the travel request.
  void Open() {
    m_dialog.Open("You sail for three days.", "harbour_east");
    m_parent.OpenChild(&m_dialog);
  }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CFakeGameView m_view;
  CRecordingScreen m_parent{&m_host, "view"};
  CShipTravelDialog m_dialog;
};

TEST_F(ShipTravelDialogTest, TheDestinationIsReachedOnlyThroughOk) {
  Open();
  EXPECT_EQ(m_view.ambientStops, std::vector<int32_t>{1});
  EXPECT_EQ(m_host.Sounds(), std::vector<std::string>{"bsnd_shiptravel"});
  EXPECT_STREQ(m_dialog.m_message.m_text.GetText(), "You sail for three days.");
  // A tick, a key and the command of another item must not start the voyage; each would show up in
  // the two lists checked below.
  m_host.Tick(0, &m_parent);
  m_host.Key(3006, &m_parent);
  m_dialog.OnCommand(227);
  EXPECT_TRUE(m_view.travels.empty());
  EXPECT_TRUE(m_parent.m_commands.empty());
  m_dialog.OnCommand(228);
  ASSERT_EQ(m_view.travels.size(), 1u);
  EXPECT_EQ(m_view.travels[0].map, "harbour_east");
  EXPECT_EQ(m_view.travels[0].transition, 0);
  EXPECT_FALSE(m_view.travels[0].queued);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{228});
}

TEST_F(ShipTravelDialogTest, OkByTapAndThePictureUntilRelease) {
  m_host.FillPictures();
  Open();
  CPicture* ship = m_dialog.m_ship;
  ASSERT_NE(ship, nullptr);
  m_host.Tick(0, &m_parent);
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::DialogBackground)), 0);
  // Ok lies at 100,152 and measures 40 by 20, so an offset of 110,160 is inside it.
  m_host.Tap(m_dialog.m_x + 110, m_dialog.m_y + 160, &m_parent);
  EXPECT_EQ(m_view.travels.size(), 1u);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{228});
  m_parent.CloseChild();
  Open();
  EXPECT_EQ(m_dialog.m_ship, ship);
  m_parent.CloseChild();
  m_dialog.Release();
  EXPECT_EQ(m_dialog.m_ship, nullptr);
  EXPECT_EQ(m_dialog.GetControlCount(), 0);
  // After Release the picture and the controls are gone, so this opening has to build them anew.
  Open();
  EXPECT_NE(m_dialog.m_ship, nullptr);
}

}  // namespace
