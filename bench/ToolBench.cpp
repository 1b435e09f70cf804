// The tool's start-up on a face world of 1,000 faces (engine start, world load, list
// fill) and one Add on that world, headless (targets: start-up under 150 ms, Add under
// 20 ms); then the same in the real window, where the list is a GTK tree view: start-up
// until the window is mapped and drawn, with 1,000 faces against none (goal: within
// 1.3x), and an Add until the window has drawn it, with 1,000 faces against 10 (goal:
// within 2x). The window runs need an X server: DISPLAY, else an Xvfb of their own.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "support/FaceWorld.h"
#include "support/RatioReporter.h"
#include "support/TestGame.h"
#include "tool/MainFrame.h"

namespace {

constexpr int kFaces = 1000;
constexpr int kFewFaces = 10;
const char* const kTitle = "Dunmarch - Visage";

using Clock = std::chrono::steady_clock;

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

// A module folder with a face world of the given number of faces (none: no file) and a
// picture to import; the tool starts from it while this lives.
class CToolBench {
 public:
  explicit CToolBench(int faces) {
    RegistryUseMemoryStore();
    if (faces > 0 && WriteFaceWorld(m_bench, faces).empty()) {
      std::fprintf(stderr, "the face world could not be written\n");
    }
    std::vector<uint8_t> bmp = FaceBmp();
    PlatformWriteFileAtomically(m_bench.Folder().File("face.bmp").c_str(), bmp.data(), bmp.size());
    PlatformSetModuleFolder(m_bench.Folder().Path().c_str());
  }
  ~CToolBench() { PlatformSetModuleFolder(nullptr); }
  std::string Picture() const { return m_bench.Folder().File("face.bmp"); }

 private:
  CTestGame m_bench;
};

// The headless runs answer their file dialogs from the headless backend's queue.
class CHeadless {
 public:
  CHeadless() : m_backend(GetDialogBackend()) { SetDialogBackend(nullptr); }
  ~CHeadless() { SetDialogBackend(m_backend); }
  CHeadless(const CHeadless&) = delete;
  CHeadless& operator=(const CHeadless&) = delete;

 private:
  CDialogBackend* m_backend;
};

std::unique_ptr<CMainFrame> StartTool() {
  std::unique_ptr<CMainFrame> frame(new CMainFrame);
  frame->CreateControls();
  frame->OnInitDialog();
  return frame;
}

void ToolStartUp(benchmark::State& state) {
  CHeadless headless;
  CToolBench bench(kFaces);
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
  CHeadless headless;
  CToolBench bench(kFaces);
  std::unique_ptr<CMainFrame> frame = StartTool();
  CButton* add = static_cast<CButton*>(frame->GetDlgItem(CMainFrame::kAddId));
  for (auto _ : state) {
    GetHeadlessDialogBackend()->QueueFile(bench.Picture());
    add->Click();
  }
  if (frame->m_faceList.GetItemCount() <= kFaces) state.SkipWithError("nothing was added");
  GetHeadlessDialogBackend()->Reset();
}

// The real window. The GTK backend shows everything; only the file chooser and the
// message boxes are answered here, as a user would answer them at once.
class CAnsweringBackend : public CDialogBackend {
 public:
  explicit CAnsweringBackend(CDialogBackend* gtk) : m_gtk(gtk) {}
  int32_t MessageBox(const char*, const char*, uint32_t type) override {
    return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
  }
  bool ChooseFile(const CFileDialog&, std::string* path) override {
    *path = m_file;
    return !m_file.empty();
  }
  void RunModal(CDialog* dialog) override { m_gtk->RunModal(dialog); }
  void EndModal(CDialog* dialog) override { m_gtk->EndModal(dialog); }
  int32_t TextWidth(const char* text, const CFont* font) override { return m_gtk->TextWidth(text, font); }
  void BaseUnits(const CDialogTemplate* t, int32_t* x, int32_t* y) override { m_gtk->BaseUnits(t, x, y); }
  void SetFile(const std::string& file) { m_file = file; }

 private:
  CDialogBackend* m_gtk;
  std::string m_file;
};

CAnsweringBackend* g_window = nullptr;

// The tool's window, once mapped: each draw of it is counted.
struct CWindowWatch {
  GtkWidget* window = nullptr;
  int draws = 0;
  Clock::time_point drawn;
};
CWindowWatch g_watch;

gboolean AfterDraw(GtkWidget*, cairo_t*, gpointer) {
  ++g_watch.draws;
  g_watch.drawn = Clock::now();
  return FALSE;
}

gboolean OnMapped(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GtkWidget* widget = GTK_WIDGET(g_value_get_object(&values[0]));
  const char* title = GTK_IS_WINDOW(widget) ? gtk_window_get_title(GTK_WINDOW(widget)) : nullptr;
  if (title && std::string(title) == kTitle && g_watch.window != widget) {
    g_watch.window = widget;
    g_watch.draws = 0;
    g_signal_connect_after(widget, "draw", G_CALLBACK(AfterDraw), nullptr);
  }
  return TRUE;
}

// GTK starts paints at most once a frame: a pause longer than a frame lets the next one
// start at once, so it measures the tool and not the frame clock.
void WaitOutFrame() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// A step run inside the dialog's loop once its window has been drawn.
struct CWindowStep {
  CMainFrame* frame;
  std::function<void()> body;
};

gboolean RunStepWhenDrawn(gpointer data) {
  CWindowStep* step = static_cast<CWindowStep*>(data);
  if (g_watch.draws == 0) return G_SOURCE_CONTINUE;
  step->body();
  step->frame->EndDialog(IDOK);
  return G_SOURCE_REMOVE;
}

// One start-up: from creating the dialog to the first draw of its mapped window; the
// teardown after it is not counted. False when the window did not show the face world.
bool StartOnce(int faces, double* seconds) {
  WaitOutFrame();
  g_watch = CWindowWatch();
  Clock::time_point start = Clock::now();
  std::unique_ptr<CMainFrame> frame(new CMainFrame);
  CWindowStep step{frame.get(), [] {}};
  guint source = g_timeout_add(1, RunStepWhenDrawn, &step);
  frame->DoModal();
  if (g_watch.draws == 0) g_source_remove(source);
  bool listed = frame->m_faceList.GetItemCount() == faces;
  frame.reset();
  *seconds = std::chrono::duration<double>(g_watch.drawn - start).count();
  return listed && g_watch.draws > 0;
}

void WindowStartUp(benchmark::State& state, int faces) {
  if (!g_window) {
    state.SkipWithError("skipped: no X server");
    return;
  }
  CToolBench bench(faces);
  // The first window of a program loads the toolkit's theme and fonts: not counted.
  double seconds = 0;
  bool shown = StartOnce(faces, &seconds);
  for (auto _ : state) {
    shown = shown && StartOnce(faces, &seconds);
    if (!shown) {
      state.SkipWithError("the window did not show the face world");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

// The button of the window with this label, or null.
GtkWidget* FindButton(GtkWidget* widget, const char* label) {
  if (GTK_IS_BUTTON(widget)) {
    const char* text = gtk_button_get_label(GTK_BUTTON(widget));
    if (text && std::string(text) == label) return widget;
  }
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && !found; c = c->next) found = FindButton(GTK_WIDGET(c->data), label);
    g_list_free(children);
  }
  return found;
}

// Add: from the click on the button to the window's next draw, on a list that stays at
// its size (the new face is deleted again, untimed). False when Add or Delete failed.
bool MeasureAdds(benchmark::State& state, CMainFrame* frame, int faces) {
  GtkWidget* add = FindButton(g_watch.window, "Add");
  GtkWidget* remove = FindButton(g_watch.window, "Delete");
  if (!add || !remove) return false;
  for (auto _ : state) {
    WaitOutFrame();
    int draws = g_watch.draws;
    Clock::time_point start = Clock::now();
    gtk_button_clicked(GTK_BUTTON(add));
    while (g_watch.draws == draws) g_main_context_iteration(nullptr, TRUE);
    state.SetIterationTime(std::chrono::duration<double>(g_watch.drawn - start).count());
    if (frame->m_faceList.GetItemCount() != faces + 1) return false;
    gtk_button_clicked(GTK_BUTTON(remove));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
  return frame->m_faceList.GetItemCount() == faces;
}

void WindowAdd(benchmark::State& state, int faces) {
  if (!g_window) {
    state.SkipWithError("skipped: no X server");
    return;
  }
  CToolBench bench(faces);
  g_window->SetFile(bench.Picture());
  g_watch = CWindowWatch();
  std::unique_ptr<CMainFrame> frame(new CMainFrame);
  bool measured = false;
  CWindowStep step{frame.get(), [&] { measured = MeasureAdds(state, frame.get(), faces); }};
  g_timeout_add(1, RunStepWhenDrawn, &step);
  frame->DoModal();
  g_window->SetFile("");
  if (!measured) state.SkipWithError("Add or Delete did not work");
}

void WindowStartUpEmpty(benchmark::State& state) { WindowStartUp(state, 0); }
void WindowStartUpWith1000(benchmark::State& state) { WindowStartUp(state, kFaces); }
void WindowAddWith10(benchmark::State& state) { WindowAdd(state, kFewFaces); }
void WindowAddWith1000(benchmark::State& state) { WindowAdd(state, kFaces); }

// An X server of our own when there is none; ended by its process id at the end.
class CXServer {
 public:
  CXServer() : m_pid(-1) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
      close(pipeEnds[0]);
      std::string fd = std::to_string(pipeEnds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeEnds[1]);
    if (pid < 0) {
      close(pipeEnds[0]);
      return;
    }
    m_pid = pid;
    // Xvfb writes its display number once it takes connections.
    char number[16] = {};
    ssize_t n = read(pipeEnds[0], number, sizeof number - 1);
    close(pipeEnds[0]);
    int screen = n > 0 ? std::atoi(number) : -1;
    if (screen >= 0) setenv("DISPLAY", (":" + std::to_string(screen)).c_str(), 1);
  }
  ~CXServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }

 private:
  pid_t m_pid;
};

}  // namespace

BENCHMARK(ToolStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ToolAdd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(WindowStartUpEmpty)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(WindowStartUpWith1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(WindowAddWith10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(WindowAddWith1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CXServer server;
  // No accessibility bus and no settings daemon to talk to.
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GSETTINGS_BACKEND", "memory", 0);
  std::unique_ptr<CAnsweringBackend> window;
  if (StartGtkDialogBackend(&argc, &argv)) {
    window.reset(new CAnsweringBackend(GetDialogBackend()));
    SetDialogBackend(window.get());
    g_window = window.get();
    SetApplicationTitle(kTitle);
    g_signal_add_emission_hook(g_signal_lookup("map-event", GTK_TYPE_WIDGET), 0, OnMapped, nullptr, nullptr);
  } else {
    std::printf("real window: skipped: no X server\n");
  }
  // The headless runs go through the headless backend.
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTime("ToolStartUp", "headless start-up with 1,000 faces", 150.0);
  reporter.PrintTime("ToolAdd", "headless Add with 1,000 faces", 20.0);
  reporter.PrintRatio("WindowStartUpWith1000", "window start-up with 1,000 faces", "WindowStartUpEmpty",
                      "with none", 1.3);
  reporter.PrintRatio("WindowAddWith1000", "window Add with 1,000 faces", "WindowAddWith10", "with 10", 2.0);
  SetDialogBackend(nullptr);
  g_window = nullptr;
  benchmark::Shutdown();
  return 0;
}
