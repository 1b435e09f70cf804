#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files that tests make are good seeds for the fuzz targets: with DUNMARCH_FUZZ_SEEDS set
// to a folder, a test keeps its file there under the name given (see scripts/fuzz.sh).
void KeepFuzzSeed(const std::string& name, const std::vector<uint8_t>& bytes);
