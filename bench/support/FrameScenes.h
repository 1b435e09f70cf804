#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The frame benchmarks' open surface: a 35 x 35 map from a pattern of walls, lamps and
// objects, the player's cell in the middle left open.
inline std::vector<std::string> SurfaceMap() {
  std::vector<std::string> map(35, std::string(35, '.'));
  for (int32_t r = 0; r < 35; ++r) {
    for (int32_t c = 0; c < 35; ++c) {
      const int32_t h = (c * 7 + r * 13) % 23;
      if (h == 0) map[r][c] = '#';
      if (h == 5) map[r][c] = 'l';
      if (h == 11) map[r][c] = 'o';
    }
  }
  map[17][17] = '.';
  return map;
}

// The value below which that fraction of the times lie; 0 without times.
inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
  return values[index];
}
