#include "ui/screens/PlayerScreen.h"

#include <gtest/gtest.h>

#include "support/PlayerScreenKit.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

class PlayerScreenTest : public ::testing::Test {
 protected:
  CPlayerScreenKit m_kit;
  CPngOnFailure m_png{m_kit.Host()};
  CPlayerScreen& S() { return m_kit.Screen(); }
};

TEST_F(PlayerScreenTest, InitMakesTheScreenOfCodeFourAndTheSwitchOpensItOnTheOpenersValues) {
  ASSERT_NE(&m_kit.Screen(), nullptr);
  m_kit.Open(0, &m_kit.container.inventory);
  EXPECT_EQ(m_kit.Host().Current(), &S());
  EXPECT_EQ(S().m_showingOther, 1);
  EXPECT_EQ(S().m_otherInventory, &m_kit.container.inventory);
  EXPECT_EQ(S().m_spareValue, CPlayerScreenKit::kSpareValue);
  EXPECT_EQ(S().m_page, CPlayerScreen::kItemsPage);
  EXPECT_EQ(S().m_layoutId, 33);
  EXPECT_TRUE(S().m_tabs[0].IsChecked());
  m_kit.Open(1, &m_kit.container.inventory);
  EXPECT_EQ(S().m_showingOther, 0);
}

}  // namespace
