// Writing and reading back a database of 2000 records (about 6 MB) through the PDB
// writer and reader, against the same bytes written and read in one piece: plainly,
// and through the file layer with its flush and rename that keep a failed save from
// destroying the old file. The reader reads each record where it lies in the file as
// read, as the world's readers do. Each is run five times on this shared
// machine, and the ratios take the fastest run of each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Pdb.h"
#include "platform/Files.h"
#include "support/RatioReporter.h"
#include "support/TestGame.h"

namespace {

constexpr uint32_t kRecords = 2000;
constexpr uint32_t kFirstId = 4000;

// Sizes from 1000 to 5000 bytes, about 3000 on average.
const std::vector<std::vector<uint8_t>>& Records() {
  static const std::vector<std::vector<uint8_t>> records = [] {
    std::vector<std::vector<uint8_t>> out(kRecords);
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < kRecords; ++i) {
      seed = seed * 1103515245u + 12345u;
      out[i].resize(1000 + (seed >> 8) % 4001);
      for (size_t j = 0; j < out[i].size(); ++j) out[i][j] = static_cast<uint8_t>(i * 31 + j);
    }
    return out;
  }();
  return records;
}

uint64_t TotalBytes() {
  uint64_t total = 0;
  for (const auto& r : Records()) total += r.size();
  return total;
}

bool WriteDatabase(CTestGame& game, const std::string& path) {
  CPdbWriter writer;
  writer.Attach(game.Get());
  writer.SetHeader("Bench", "Dnwd", "Dnmc", 0, 0);
  for (uint32_t i = 0; i < kRecords; ++i) {
    writer.AddRecord(kFirstId + i, Records()[i].data(), static_cast<uint32_t>(Records()[i].size()));
  }
  return writer.Write(path.c_str()) == 1;
}

void PdbWriteRead(benchmark::State& state) {
  CTestGame game;
  const std::string path = game.Folder().File("Bench");
  for (auto _ : state) {
    if (!WriteDatabase(game, path)) {
      state.SkipWithError("write failed");
      break;
    }
    CPdbDatabase db;
    db.Attach(game.Get());
    if (db.Open("Bench", nullptr) != 1) {
      state.SkipWithError("open failed");
      break;
    }
    uint64_t sum = 0;
    for (uint32_t i = 0; i < kRecords; ++i) {
      uint32_t size = 0;
      const uint8_t* record = db.ViewRecord(static_cast<uint16_t>(kFirstId + i), &size);
      if (!record) {
        state.SkipWithError("record missing");
        return;
      }
      sum += size + record[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes() * 2));
}

// The file image that the writer makes, for the one-piece transfers.
std::vector<uint8_t> Image(CTestGame& game) {
  std::vector<uint8_t> image;
  if (!WriteDatabase(game, game.Folder().File("Image"))) return image;
  size_t size = 0;
  uint8_t* data = PlatformReadWholeFile(game.Folder().File("Image.pdb").c_str(), &size);
  if (data) image.assign(data, data + size);
  delete[] data;
  return image;
}

// The same bytes written with one call and read back with one call, as a plain
// program would: no flush to the disk, no temporary file.
void PlainWriteRead(benchmark::State& state) {
  CTestGame game;
  const std::vector<uint8_t> image = Image(game);
  const std::string path = game.Folder().File("Plain.pdb");
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (out) ok = std::fclose(out) == 0 && ok;
    // A buffer as the reader's: not cleared before the read fills it.
    std::unique_ptr<uint8_t[]> back(new uint8_t[image.size()]);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ok = ok && in && std::fread(back.get(), 1, image.size(), in) == image.size();
    if (in) std::fclose(in);
    if (image.empty() || !ok) {
      state.SkipWithError("plain transfer failed");
      break;
    }
    benchmark::DoNotOptimize(back.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes() * 2));
}

// The same bytes through the file layer alone: one write into a temporary file that is
// flushed to the disk and renamed over the old one, then one read.
void DurableWriteRead(benchmark::State& state) {
  CTestGame game;
  const std::vector<uint8_t> image = Image(game);
  const std::string path = game.Folder().File("Durable.pdb");
  for (auto _ : state) {
    bool ok = PlatformWriteFileAtomically(path.c_str(), image.data(), image.size());
    std::unique_ptr<uint8_t[]> back(new uint8_t[image.size()]);
    PlatformFile* in = PlatformOpenForRead(path.c_str());
    ok = ok && in && PlatformReadAt(in, 0, back.get(), static_cast<uint32_t>(image.size())) == image.size();
    if (in) PlatformCloseFile(in);
    if (image.empty() || !ok) {
      state.SkipWithError("durable transfer failed");
      break;
    }
    benchmark::DoNotOptimize(back.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes() * 2));
}

}  // namespace

BENCHMARK(PdbWriteRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(PlainWriteRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(DurableWriteRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("PdbWriteRead", "PDB writer and reader", "PlainWriteRead", "one plain write and read", 1.5);
  reporter.PrintRatio("PdbWriteRead", "PDB writer and reader", "DurableWriteRead",
                      "one flushed write, rename and read", 1.5);
  benchmark::Shutdown();
  return 0;
}
