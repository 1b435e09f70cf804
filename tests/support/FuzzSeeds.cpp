#include "support/FuzzSeeds.h"

#include <cstdlib>
#include <fstream>

void KeepFuzzSeed(const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* folder = std::getenv("DUNMARCH_FUZZ_SEEDS");
  if (!folder || !*folder) return;
  std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
