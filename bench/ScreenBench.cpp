// A full redraw of a 480 x 320 screen (a background of 16 x 16 tiles, 40 labels of
// which every tenth is outlined, push and text buttons, a list of 12 rows) beside a
// memcpy of the frame, and the redraw of the same screen with one dirty label beside
// the full redraw. Each is run five times on this
// shared machine, and the ratio takes the fastest run of each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "media/Display.h"
#include "support/RatioReporter.h"
#include "support/ScreenHost.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

namespace {

constexpr uint16_t kLayout = 900;
constexpr int32_t kLabels = 40;
constexpr int32_t kPushButtons = 4;
constexpr int32_t kTextButtons = 4;
constexpr uint16_t kListItem = 200;

// Labels in four columns of ten on the left, the buttons in a row at the bottom, the
// list on the right.
std::vector<CHostLayout> Layouts() {
  CHostLayout layout{kLayout, 480, 320, {}, {}};
  for (int32_t i = 0; i < kLabels; ++i) {
    layout.items.push_back(
        {static_cast<uint16_t>(1 + i), static_cast<uint16_t>(4 + (i / 10) * 80), static_cast<uint16_t>(4 + (i % 10) * 26), 76, 24});
  }
  for (int32_t i = 0; i < kPushButtons; ++i) {
    layout.items.push_back({static_cast<uint16_t>(100 + i), static_cast<uint16_t>(4 + i * 80), 270, 76, 22});
  }
  layout.items.push_back({kListItem, 330, 10, 140, 216});
  return {layout};
}

// The screen with its controls, the game context's role pictures filled.
struct CBenchScreen {
  CBenchScreen() : host(Layouts()), screen(&host, "bench") {
    host.FillPictures();
    screen.Attach(host.Game());
    screen.SetLayout(kLayout);
    screen.SetBackgroundPicture(host->GetInterfacePicture(CInterfaceRole::DialogBackground));
    screen.Reset();
    for (int32_t i = 0; i < kLabels; ++i) {
      screen.PlaceControl(&labels[i], static_cast<uint16_t>(1 + i));
      const std::string text = "Label " + std::to_string(i) + " text";
      labels[i].SetTextAndStyle(text.c_str(), (i % 3 == 0) ? CTextLabel::kLeft : CTextLabel::kCentre, 1, 0xFFFFFF,
                                0x161616);
      labels[i].m_outline = i % 10 == 0;
    }
    for (int32_t i = 0; i < kPushButtons; ++i) {
      screen.PlaceControl(&pushButtons[i], static_cast<uint16_t>(100 + i));
      pushButtons[i].SetBar(host->GetInterfaceSet(CInterfaceRole::CaptionBarDown),
                            host->GetInterfaceSet(CInterfaceRole::CaptionBarUp), "Push", 100 + i, 1, 0xFFFFFF, 0,
                            0x808080, 0, 0);
    }
    const char* captions[kTextButtons] = {"Ok", "Cancel", "Yes", "No"};
    for (int32_t i = 0; i < kTextButtons; ++i) {
      textButtons[i].Attach(&screen);
      textButtons[i].Setup(captions[i], 1 + i, 330 + (i % 2) * 70, 236 + (i / 2) * 40);
      screen.AddControl(&textButtons[i]);
    }
    screen.PlaceControl(&list, kListItem);
    list.SetStyle(1, 0xFFFFFF, 0x400000, nullptr);
    for (int32_t i = 0; i < 20; ++i) list.AddItem("key", ("Entry number " + std::to_string(i)).c_str(), i);
    list.Relayout(false);
    list.Select(3);
    screen.Invalidate();
    screen.Draw();
  }

  void Full() {
    screen.Invalidate();
    screen.Draw();
  }
  void OneDirty() {
    labels[17].MarkDirty();
    screen.Draw();
  }

  CScreenHost host;
  CRecordingDialog screen;
  CTextLabel labels[kLabels];
  CPushButton pushButtons[kPushButtons];
  CTextButton textButtons[kTextButtons];
  CTextList list;
};

CBenchScreen& Screen() {
  static CBenchScreen screen;
  return screen;
}

void FullRedraw(benchmark::State& state) {
  CBenchScreen& s = Screen();
  for (auto _ : state) {
    s.Full();
    benchmark::DoNotOptimize(s.host->m_display->m_backBuffer);
    benchmark::ClobberMemory();
  }
}

void DirtyRedraw(benchmark::State& state) {
  CBenchScreen& s = Screen();
  for (auto _ : state) {
    s.OneDirty();
    benchmark::DoNotOptimize(s.host->m_display->m_backBuffer);
    benchmark::ClobberMemory();
  }
}

void Memcpy(benchmark::State& state) {
  CBenchScreen& s = Screen();
  const size_t pixels = static_cast<size_t>(s.host->m_display->m_width) * s.host->m_display->m_height;
  const std::vector<uint16_t> source(pixels, 0x1234);
  for (auto _ : state) {
    std::memcpy(s.host->m_display->m_backBuffer, source.data(), pixels * sizeof(uint16_t));
    benchmark::DoNotOptimize(s.host->m_display->m_backBuffer);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(DirtyRedraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("FullRedraw", "full redraw of the screen", "Memcpy", "memcpy of the frame", 20.0);
  reporter.PrintRatio("DirtyRedraw", "redraw of one dirty label", "FullRedraw", "full redraw", 0.1);
  benchmark::Shutdown();
  return 0;
}
