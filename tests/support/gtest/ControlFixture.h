#pragma once

#include <gtest/gtest.h>

#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

// Controls tested on their own: a host with the role pictures filled, the back buffer
// cleared to kClear, and a plain owner screen to attach them to.
class CControlFixture : public ::testing::Test {
 protected:
  static constexpr uint16_t kClear = 0x0841;

  CControlFixture() {
    m_host.FillPictures();
    m_owner.Attach(m_host.Game());
    m_host.Fill(kClear);
  }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_owner{&m_host, "owner"};
};
