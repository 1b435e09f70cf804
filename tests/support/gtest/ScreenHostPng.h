#pragma once

#include "support/ScreenHost.h"

// Saves the host's back buffer as a PNG, named by the running test, when the test has
// failed by the time the guard goes out of scope; the path goes to standard error.
// Declare it after the host, so it runs before the host is gone.
class CPngOnFailure {
 public:
  explicit CPngOnFailure(const CScreenHost& host) : m_host(host) {}
  ~CPngOnFailure();
  CPngOnFailure(const CPngOnFailure&) = delete;
  CPngOnFailure& operator=(const CPngOnFailure&) = delete;

 private:
  const CScreenHost& m_host;
};
