#include "ui/FullScreen.h"

#include <gtest/gtest.h>

#include "media/Display.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

constexpr uint16_t kMenuColour = 0xF800;  // RGB 255, 0, 0
constexpr uint16_t kProbeColour = 0x4444;

// Three recording full screens in the slots of the main menu (9), the inn (3) and the
// player screen (4); the menu, 480 x 320, holds a probe.
class FullScreenTest : public ::testing::Test {
 protected:
  FullScreenTest() {
    m_host.SetScreen(9, &m_menu);
    m_host.SetScreen(3, &m_inn);
    m_host.SetScreen(4, &m_player);
    m_menu.m_w = 480;
    m_menu.m_h = 320;
    m_menu.SetBackgroundColour(0x0000FF);
    m_probe.Attach(&m_menu);
  }
  // Opens the menu with its probe listed, as a screen's Open places its controls.
  void OpenMenu() {
    m_host.Switch(9);
    m_menu.AddControl(&m_probe);
    m_probe.SetBounds(10, 10, 20, 20);
    m_menu.Draw();
    m_host.TakeLog();
  }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_menu{&m_host, "menu"};
  CRecordingScreen m_inn{&m_host, "inn"};
  CRecordingScreen m_player{&m_host, "player"};
  CProbeControl m_probe{&m_host, "probe", kProbeColour};
};

TEST_F(FullScreenTest, OpenValuesTravelToTheNextScreen) {
  OpenMenu();
  int32_t thing = 0;
  m_probe.m_keyCommands = {17};
  m_menu.m_commandResults = {3};
  m_menu.m_onCommand = [&](int32_t) {
    m_menu.m_openValue1 = 5;
    m_menu.m_openObject1 = &thing;
    m_menu.m_openValue2 = -6;
    m_menu.m_openObject2 = &m_probe;
  };
  m_host.Key(1);
  EXPECT_EQ(m_host.TakeLog(), (std::vector<std::string>{"probe.Key(1)", "menu.OnCommand(17)", "menu.Close", "inn.Open(5,-6)"}));
  EXPECT_EQ(m_host.Current(), &m_inn);
  EXPECT_EQ(m_inn.m_openObject1, &thing);
  EXPECT_EQ(m_inn.m_openObject2, &m_probe);
  EXPECT_EQ(m_host.Switches(), (std::vector<int32_t>{3}));
  // The closed menu hid and unlisted its controls and forgot its keep flag.
  EXPECT_EQ(m_menu.GetControlCount(), 0);
  EXPECT_FALSE(m_probe.IsShown());
}

TEST_F(FullScreenTest, AKeptScreenIsResumedWithItsControls) {
  OpenMenu();
  m_menu.m_state = 3;
  m_probe.m_keyCommands = {17};
  m_menu.m_keepOnNextCommand = true;
  m_menu.m_commandResults = {4};
  m_host.Key(1);
  EXPECT_EQ(m_host.Current(), &m_player);
  EXPECT_EQ(m_host->m_screenStack->GetCount(), 1);
  EXPECT_EQ(m_host->m_screenChangeFlag, 1);
  m_host.TakeLog();
  // The player screen goes back; its own keep flag is clear, so it closes.
  m_host.Fill(0);
  m_host.AdvanceEpoch();
  m_host.Switch(99);
  EXPECT_EQ(m_host.TakeLog(), (std::vector<std::string>{"player.Close", "probe.Draw", "menu.Resume"}));
  EXPECT_EQ(m_host.Current(), &m_menu);
  EXPECT_EQ(m_menu.GetKeepOnStack(), 0);
  EXPECT_EQ(m_host->m_screenChangeFlag, 0);
  EXPECT_EQ(m_menu.m_state, 3);
  EXPECT_EQ(m_menu.GetControlCount(), 1);
  // Redrawn whole, its input taken afresh.
  EXPECT_EQ(m_host.Count(kMenuColour), 480 * 320 - 400);
  EXPECT_EQ(m_host.Count(kProbeColour), 400);
  EXPECT_TRUE(m_menu.IsInputStale());
}

TEST_F(FullScreenTest, CloseClearsTheKeepFlagSoTheNextSwitchOpens) {
  OpenMenu();
  m_menu.SetKeepOnStack(1);
  m_menu.Close();
  EXPECT_EQ(m_menu.GetKeepOnStack(), 0);
  EXPECT_EQ(m_host->m_screenChangeFlag, 1);
  m_host.Switch(3);
  m_host.TakeLog();
  m_host.Switch(9);
  EXPECT_EQ(m_host.TakeLog(), (std::vector<std::string>{"inn.Close", "menu.Open(0,0)"}));
}

TEST_F(FullScreenTest, OpenDropsALeftoverChildAndStartsAfresh) {
  OpenMenu();
  CRecordingDialog child(&m_host, "child");
  child.Attach(m_host.Game());
  m_menu.OpenChild(&child);
  m_menu.m_state = 7;
  m_menu.m_penPressSeen = 1;
  m_host->m_screenChangeFlag = 0;
  m_menu.Validate();
  m_host.AdvanceEpoch();
  EXPECT_EQ(m_menu.Open(1, nullptr, 2, nullptr), 0);
  EXPECT_EQ(m_menu.GetChild(), nullptr);
  EXPECT_EQ(m_menu.m_state, 0);
  EXPECT_EQ(m_menu.m_penPressSeen, 0);
  EXPECT_TRUE(m_menu.IsInvalid());
  EXPECT_TRUE(m_menu.IsInputStale());
  EXPECT_EQ(m_host->m_screenChangeFlag, 1);
  int32_t v1, v2;
  void *o1, *o2;
  m_menu.GetOpenValues(&v1, &o1, &v2, &o2);
  EXPECT_EQ(v1, 1);
  EXPECT_EQ(v2, 2);
  // Input under way when the screen opened does not reach it.
  m_probe.m_penCommands = {9};
  m_menu.AddControl(&m_probe);
  EXPECT_EQ(m_host.StaleRelease(15, 15), 0);
  EXPECT_EQ(m_host.Release(15, 15), 0);
}

// The stack operations drive full screens unchanged.
TEST_F(FullScreenTest, StackedScreensAreClosedByTheStackOperations) {
  OpenMenu();
  m_menu.SetKeepOnStack(1);
  m_host.Switch(3);
  m_inn.SetKeepOnStack(1);
  m_host.Switch(4);
  m_host.TakeLog();
  m_host->ClearScreenStack();
  EXPECT_EQ(m_host.TakeLog(), (std::vector<std::string>{"inn.Close", "menu.Close"}));
  EXPECT_EQ(m_menu.GetKeepOnStack(), 0);
  EXPECT_EQ(m_inn.GetKeepOnStack(), 0);
}

}  // namespace
