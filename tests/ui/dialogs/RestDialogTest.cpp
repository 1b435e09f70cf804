/*
 * Tests the dialog that counts a night's sleep from 1 to 8 on the host's simulated clock and then
 * shows a wake-up message and the Ok button. The fixture opens it in two steps: first with an
 * innkeeper or null, then as the child of a recording parent screen that collects the commands the
 * dialog reports. Time moves when a test calls Advance, and the dialog reacts to it at the next
 * Tick. The tests cover the counter's timing, the texts and player values with and without an inn,
 * and the lifetime of the fire pictures.
 */
#include "ui/dialogs/RestDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "support/FakeGameView.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/NpcList.h"

namespace {

constexpr int32_t kW = 220;
constexpr int32_t kH = 160;

// Layout 1, with each item given as number, x, y, width and height. Item 5 is Ok, and its number
// is also the command that reaches the parent.
const std::vector<CHostLayout> kLayouts = {{1,
                                            kW,
                                            kH,
                                            {{19, 0, 0, kW, kH},
                                             {6, 10, 10, 60, 60},
                                             {2, 80, 10, 100, 12},
                                             {3, 80, 30, 30, 12},
                                             {4, 120, 30, 60, 12},
                                             {7, 10, 80, 200, 40},
                                             {5, 90, 130, 40, 20},
                                             {1, 12, 12, 56, 56}},
                                            {}}};

class RestDialogTest : public ::testing::Test {
 protected:
  RestDialogTest() {
    // The fake view has to be in place before a dialog opens, because opening stops the ambient
    // sound through it.
    m_host->m_gameView = &m_view;
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    m_innkeeper.SetName("innkeeper");
    m_innkeeper.m_displayName = DuplicateText("Marta");
  }
  // A null innkeeper means sleeping without an inn, which changes both the message and what
  // happens to the player.
  void Open(const CNpc* innkeeper) {
    m_dialog.Open(innkeeper);
    m_parent.OpenChild(&m_dialog);
  }
  // Ticks a second and a millisecond apart until the counter stops.
  void RunToEight() {
    // The counter opens at 1, so seven steps bring it to 8. Each step waits 1001 ms because 1000
    // ms does not move it.
    for (int32_t i = 0; i < 7; ++i) {
      m_host.Advance(1001);
      m_host.Tick(0, &m_parent);
    }
  }
  std::string Message() const { return m_dialog.m_message.m_text.GetText(); }
  std::string Counter() const { return m_dialog.m_counterLabel.m_text.GetText(); }

  // Members are destroyed in reverse order, so the dialog goes first, while the innkeeper, the
  // parent and the host still exist.
  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CFakeGameView m_view;
  CRecordingScreen m_parent{&m_host, "view"};
  CNpc m_innkeeper;
  CRestDialog m_dialog;
};

TEST_F(RestDialogTest, TheCounterStepsAfterMoreThanASecondAndOkWaitsForEight) {
  Open(nullptr);
  EXPECT_EQ(Counter(), "1");
  EXPECT_EQ(m_view.ambientStops, std::vector<int32_t>{1});
  EXPECT_EQ(m_host.Sounds(), std::vector<std::string>{"bsnd_fire"});
  EXPECT_FALSE(m_dialog.m_ok.IsShown());
  // The limit is exclusive: after exactly 1000 ms the counter still shows 1, and one more
  // millisecond makes it 2.
  m_host.Advance(1000);
  m_host.Tick(0, &m_parent);
  EXPECT_EQ(Counter(), "1");
  m_host.Advance(1);
  m_host.Tick(0, &m_parent);
  EXPECT_EQ(Counter(), "2");
  // The checks at the top of the loop run before the step, so they see the counter at 2 to 7, with
  // Ok hidden and no message.
  for (int32_t hour = 3; hour <= 8; ++hour) {
    EXPECT_FALSE(m_dialog.m_ok.IsShown());
    EXPECT_EQ(Message(), "");
    m_host.Advance(1001);
    m_host.Tick(0, &m_parent);
    EXPECT_EQ(Counter(), std::to_string(hour));
  }
  EXPECT_TRUE(m_dialog.m_ok.IsShown());
  m_host.Advance(5000);
  m_host.Tick(0, &m_parent);
  EXPECT_EQ(Counter(), "8");
  // Only Ok reports, after every sound is stopped.
  m_dialog.OnCommand(4);
  EXPECT_TRUE(m_parent.m_commands.empty());
  m_dialog.OnCommand(5);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{5});
}

TEST_F(RestDialogTest, WakeUpMessages) {
  struct Case {
    bool inn;
    bool poisoned;
    int32_t raining;
    std::string message;
  };
  const std::string innText =
      "As you wake up, Marta serves delicious food and water.\rYou feel you're fully rested.\r(hp and sp are "
      "increased for a while).\r";
  const Case cases[] = {
      {true, false, 0, innText},
      {true, true, 1, innText + "You're no longer poisoned.\r"},
      {false, false, 0, "You eat and drink as you wake up.\rYour hp and sp have been restored."},
      {false, true, 1,
       "You eat and drink as you wake up.\rBecause it was raining while you slept, your hp and sp may not have "
       "recovered fully."},
  };
  CPlayer& player = m_host->m_player;
  for (const Case& c : cases) {
    SCOPED_TRACE(Message());
    // Clears a poison left over from an earlier case, since sleeping without an inn does not cure
    // it.
    player.RemoveTimedEffects(26);
    if (c.poisoned) player.AddTimedEffect(CPlayerEffect::kSourceNone, nullptr, 3, 60, 26, 0, nullptr);
    ASSERT_EQ(player.IsPoisoned() != 0, c.poisoned);
    // Starting at 1 makes both outcomes visible. An inn raises hp and mana to 5/4 of the maximum
    // in integer arithmetic, so a maximum of 50 would give 62; without an inn hp stays at 1.
    player.SetHp(1, 0);
    player.SetMana(1, 0);
    Open(c.inn ? &m_innkeeper : nullptr);
    // The rain is set while the counter still runs, as the message is not shown before 8. The
    // second inn case has rain too and expects no word of it.
    m_dialog.SetRaining(c.raining);
    RunToEight();
    EXPECT_EQ(Message(), c.message);
    if (c.inn) {
      EXPECT_EQ(player.m_hp, player.GetMaxHp() * 5 / 4);
      EXPECT_EQ(player.m_mana, player.GetMaxMana() * 5 / 4);
      EXPECT_FALSE(player.IsPoisoned());
    } else {
      EXPECT_EQ(player.m_hp, 1);
      EXPECT_EQ(player.IsPoisoned() != 0, c.poisoned);
    }
    m_parent.CloseChild();
  }
}

TEST_F(RestDialogTest, FirePicturesLiveFromTheFirstOpenUntilRelease) {
  EXPECT_EQ(m_dialog.m_fire[0], nullptr);
  Open(nullptr);
  CPicture* first = m_dialog.m_fire[0];
  ASSERT_NE(first, nullptr);
  EXPECT_NE(m_dialog.m_fire[7], nullptr);
  m_parent.CloseChild();
  Open(nullptr);
  // The same pointer after closing and reopening shows that the pictures are kept and not loaded
  // again.
  EXPECT_EQ(m_dialog.m_fire[0], first);
  m_host.FillPictures();
  m_host.Fill(0);
  m_dialog.Draw();
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::DialogBackground)), 0);
  RunToEight();
  m_parent.CloseChild();
  m_dialog.Release();
  for (CPicture* picture : m_dialog.m_fire) EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(m_dialog.GetControlCount(), 0);
  // Open again after Release, and leave the pictures to the destructor.
  Open(nullptr);
  EXPECT_NE(m_dialog.m_fire[0], nullptr);
  m_host.Tick(0, &m_parent);
}

}  // namespace
