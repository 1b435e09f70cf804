/*
 * Checks how CBetDialog derives its step from an NPC's bet limit, moves the bet between that step
 * and the limit, and enables its buttons to match. Each Open sets the limit on the shared NPC
 * first and then starts the dialog over, with the bet equal to the step. Commands are sent
 * straight to the dialog, while a recording parent collects what it passes on.
 */
#include "ui/dialogs/BetDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Str.h"
#include "support/ScreenHost.h"
#include "world/NpcList.h"

namespace {

class BetDialogTest : public ::testing::Test {
 protected:
  BetDialogTest() {
    m_parent.Attach(m_host.Game());
    m_dialog.Attach(m_host.Game());
    m_parent.OpenChild(&m_dialog);
  }

  void Open(uint16_t limit) {
    m_npc.m_betLimit = limit;
    m_dialog.Open(&m_npc);
  }
  // Builds the expected text as the number followed by character 9, then encodes it in place, so
  // that it can be compared with the value control's stored text.
  std::string Shown(int32_t bet) {
    CStr text;
    text.Format("%u%c", static_cast<unsigned>(bet), 9);
    EncodeDigitGlyphs(text.GetBuffer());
    return text.GetText();
  }
  // Plus, maximum, minus, minimum enabled.
  std::vector<bool> Enabled() const {
    return {m_dialog.m_plus.IsEnabled(), m_dialog.m_maximum.IsEnabled(), m_dialog.m_minus.IsEnabled(),
            m_dialog.m_minimum.IsEnabled()};
  }

  CScreenHost m_host;
  CRecordingDialog m_parent{&m_host, "parent"};
  CBetDialog m_dialog;
  CNpc m_npc;
};

TEST_F(BetDialogTest, StepsByLimit) {
  struct Case {
    uint16_t limit;
    int32_t step;
  };
  // The limits stand on both sides of each change of step: up to 100 it is 10, up to 300 it is 50,
  // up to 1000 it is 100, and above that 1000.
  const Case cases[] = {{0, 10}, {100, 10}, {101, 50}, {250, 50}, {300, 50}, {301, 100}, {1000, 100}, {1001, 1000},
                        {5000, 1000}};
  for (const Case& c : cases) {
    Open(c.limit);
    EXPECT_EQ(c.step, m_dialog.m_step) << c.limit;
    EXPECT_EQ(c.step, m_dialog.m_bet) << c.limit;
    EXPECT_EQ(Shown(c.step), m_dialog.m_value.m_text.GetText());
  }
}

TEST_F(BetDialogTest, NinePlusesReachALimitOf100) {
  Open(100);
  EXPECT_EQ((std::vector<bool>{true, true, false, false}), Enabled());
  // From the opening bet of 10, nine steps of 10 make 100.
  for (int32_t i = 0; i < 9; ++i) m_dialog.OnCommand(CBetDialog::kPlus);
  EXPECT_EQ(100, m_dialog.m_bet);
  EXPECT_EQ(Shown(100), m_dialog.m_value.m_text.GetText());
  EXPECT_EQ((std::vector<bool>{false, false, true, true}), Enabled());
  m_dialog.OnCommand(CBetDialog::kMinus);
  EXPECT_EQ(90, m_dialog.m_bet);
  m_dialog.OnCommand(CBetDialog::kMinimum);
  EXPECT_EQ(10, m_dialog.m_bet);
  m_dialog.OnCommand(CBetDialog::kMinus);  // at the step already
  EXPECT_EQ(10, m_dialog.m_bet);
  m_dialog.OnCommand(CBetDialog::kMaximum);
  EXPECT_EQ(100, m_dialog.m_bet);
}

TEST_F(BetDialogTest, PlusStopsAtTheLimit) {
  Open(250);
  m_dialog.OnCommand(CBetDialog::kPlus);
  m_dialog.OnCommand(CBetDialog::kPlus);
  m_dialog.OnCommand(CBetDialog::kPlus);
  // 50 + 3 x 50 = 200, so one more step lands on the limit.
  EXPECT_EQ(200, m_dialog.m_bet);
  m_dialog.OnCommand(CBetDialog::kPlus);
  EXPECT_EQ(250, m_dialog.m_bet);
  EXPECT_FALSE(m_dialog.m_plus.IsEnabled());
  EXPECT_FALSE(m_dialog.m_maximum.IsEnabled());
}

TEST_F(BetDialogTest, LimitZeroStillOffersTheStep) {
  Open(0);
  EXPECT_EQ(10, m_dialog.m_bet);
  // The bet of 10 is already above the limit and also at its minimum, so no button can move it
  // either way.
  EXPECT_EQ((std::vector<bool>{false, false, false, false}), Enabled());
}

TEST_F(BetDialogTest, OkAndCancelGoToTheParent) {
  Open(100);
  m_parent.m_commands.clear();
  m_dialog.OnCommand(CBetDialog::kOk);
  m_dialog.OnCommand(CBetDialog::kCancel);
  // Neither OK nor Cancel, so it must not reach the parent.
  m_dialog.OnCommand(7);
  EXPECT_EQ((std::vector<int32_t>{25, 26}), m_parent.m_commands);
}

}  // namespace
