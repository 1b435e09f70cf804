#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files that tests make are good seeds for the fuzz targets: with DUNMARCH_FUZZ_SEEDS set
// to the corpus folder (fuzz/corpus), a test keeps its file there as <target>/<name>, for
// the target fuzz/<target>.cpp (see scripts/fuzz.sh). Without the variable nothing is
// kept. False (and a line on standard error) when the file cannot be written.
bool KeepFuzzSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes);

// A world database, kept for the world loader's target (WorldFuzz).
bool KeepFuzzSeed(const std::string& name, const std::vector<uint8_t>& bytes);
