/*
 * When the current test has failed, the destructor saves the host's back buffer under the suite
 * and test name, as in "Suite.Name", and prints the path to stderr.
 */
#include "support/gtest/ScreenHostPng.h"

#include <gtest/gtest.h>

#include <cstdio>

CPngOnFailure::~CPngOnFailure() {
  if (!::testing::Test::HasFailure()) return;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "screen";
  const std::string path = m_host.SaveDiagnosticPng(name);
  std::fprintf(stderr, "screen host: %s\n", path.empty() ? "the back buffer could not be saved" : path.c_str());
}
