#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The baselines of the file benchmarks: the same bytes written with one plain write, or
// read back with one plain read, per iteration.
inline void RunPlainWrite(benchmark::State& state, const std::vector<uint8_t>& bytes, const std::string& path) {
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = !bytes.empty() && out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out) ok = std::fclose(out) == 0 && ok;
    if (!ok) {
      state.SkipWithError("write failed");
      break;
    }
  }
}

// The file at the path must hold the bytes.
inline void RunPlainRead(benchmark::State& state, const std::vector<uint8_t>& bytes, const std::string& path) {
  for (auto _ : state) {
    std::vector<uint8_t> back(bytes.size());
    std::FILE* in = std::fopen(path.c_str(), "rb");
    bool ok = !bytes.empty() && in && std::fread(back.data(), 1, back.size(), in) == back.size();
    if (in) std::fclose(in);
    if (!ok) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(back.data());
  }
}
