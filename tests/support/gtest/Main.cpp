#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "platform/SoundKit.h"

int main(int argc, char** argv) {
  // No test touches the user's registry file.
  RegistryUseMemoryStore();
  // No test plays through the machine's sound device.
  static PlatformNullSoundSink sink;
  PlatformSetSoundSink(&sink);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
