/*
 * Writes a test's bytes to a folder per target below the directory an environment variable names;
 * the shorter overload fills in one target and forwards.
 */
#include "support/FuzzSeeds.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

bool KeepFuzzSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* corpus = std::getenv("DUNMARCH_FUZZ_SEEDS");
  // Unset and empty both count as success, so a caller can assert the result either way.
  if (!corpus || !*corpus) return true;
  const std::filesystem::path folder = std::filesystem::path(corpus) / target;
  std::error_code error;
  // A folder that cannot be made shows up below, when the stream fails to open.
  std::filesystem::create_directories(folder, error);
  const std::string path = (folder / name).string();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so fail() also sees an error that comes with the last bytes.
  out.close();
  if (out.fail()) {
    std::fprintf(stderr, "could not keep the fuzz seed %s\n", path.c_str());
    return false;
  }
  return true;
}

bool KeepFuzzSeed(const std::string& name, const std::vector<uint8_t>& bytes) {
  return KeepFuzzSeed("WorldFuzz", name, bytes);
}
