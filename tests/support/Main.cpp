#include <gtest/gtest.h>

#include "platform/Registry.h"

int main(int argc, char** argv) {
  // No test touches the user's registry file.
  RegistryUseMemoryStore();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
