// The tool's start-up on a face world of 1,000 faces (engine start, world load, list
// fill) and one Add on that world, headless. Targets: start-up under 150 ms, Add under
// 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "support/FaceWorld.h"
#include "support/TestGame.h"
#include "tool/MainFrame.h"
#include "world/World.h"

namespace {

constexpr int kFaces = 1000;

// A 50x50 8-bit BMP file.
std::vector<uint8_t> FaceBmp() {
  std::vector<uint8_t> file(1078 + 52 * 50, 0);  // rows padded to 52 bytes
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 1078);
  put32(14, 40);
  put32(18, 50);
  put32(22, 50);
  file[26] = 1;
  file[28] = 8;
  put32(46, 256);
  for (int i = 0; i < 256; ++i) file[54 + 4 * i] = file[55 + 4 * i] = file[56 + 4 * i] = static_cast<uint8_t>(i);
  for (int k = 0; k < 52 * 50; ++k) file[1078 + k] = static_cast<uint8_t>(k * 7);
  return file;
}

// The module folder with a face world of 1,000 faces and a picture to import.
class CToolBench {
 public:
  CToolBench() {
    RegistryUseMemoryStore();
    CGame* game = m_bench.Get();
    StartFaceWorldCatalogues(game);
    CWorld* world = NewFaceWorld(game);
    for (int i = 0; i < kFaces; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "visg_face%08d", i * 997 % 1000000);
      AddFace(game, name, static_cast<uint8_t>(i));
    }
    SaveFaceWorld(m_bench, world, "DunmarchVisage");
    game->UnloadWorlds();
    std::vector<uint8_t> bmp = FaceBmp();
    PlatformWriteFileAtomically(m_bench.Folder().File("face.bmp").c_str(), bmp.data(), bmp.size());
    PlatformSetModuleFolder(m_bench.Folder().Path().c_str());
  }
  ~CToolBench() { PlatformSetModuleFolder(nullptr); }
  std::string Picture() const { return m_bench.Folder().File("face.bmp"); }

 private:
  CTestGame m_bench;
};

std::unique_ptr<CMainFrame> StartTool() {
  std::unique_ptr<CMainFrame> frame(new CMainFrame);
  frame->CreateControls();
  frame->OnInitDialog();
  return frame;
}

void ToolStartUp(benchmark::State& state) {
  CToolBench bench;
  for (auto _ : state) {
    std::unique_ptr<CMainFrame> frame = StartTool();
    if (frame->m_faceList.GetItemCount() != kFaces) {
      state.SkipWithError("the face world did not load");
      break;
    }
    state.PauseTiming();
    frame.reset();
    state.ResumeTiming();
  }
}

void ToolAdd(benchmark::State& state) {
  CToolBench bench;
  std::unique_ptr<CMainFrame> frame = StartTool();
  CButton* add = static_cast<CButton*>(frame->GetDlgItem(CMainFrame::kAddId));
  for (auto _ : state) {
    GetHeadlessDialogBackend()->QueueFile(bench.Picture());
    add->Click();
  }
  if (frame->m_faceList.GetItemCount() <= kFaces) state.SkipWithError("nothing was added");
  GetHeadlessDialogBackend()->Reset();
}

}  // namespace

BENCHMARK(ToolStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ToolAdd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

BENCHMARK_MAIN();
