#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGame;

// Writes a face world of the given number of 50x50 faces to the path (".pdb" added), as
// the tool saves one; the game context needs file access and is left without worlds.
// The faces' names in the order they were added; empty when the file could not be
// written. Tests and benchmarks of the tool both use it.
std::vector<std::string> WriteFaceWorld(CGame* game, const std::string& path, int32_t faces);
