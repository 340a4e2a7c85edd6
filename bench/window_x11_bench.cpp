// How long the editor takes in an X11 window on a private Xvfb, on the host's user-interface thread: opening it
// (connection, child window, first paint), presenting the whole frame and waiting for the server to take it,
// an idle with nothing changed, and an idle after one knob changed and under automation until the server has its
// pixels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "open_editor.h"
#include "window_x11.h"
#include "xvfb_server.h"

#define Window XWindowId
#include <X11/Xlib.h>
#undef Window

namespace {

Display* hostDisplay = nullptr;
XWindowId hostWindow = 0;
int serverProcess = -1;

// The processor time the server has spent so far, from /proc: with the pixels sent over the connection the
// server's reading of them is part of what an idle costs.
double serverSeconds() {
  std::FILE* stat = std::fopen(("/proc/" + std::to_string(serverProcess) + "/stat").c_str(), "r");
  if (!stat) return 0.0;
  char text[1024] = {};
  const std::size_t length = std::fread(text, 1, sizeof text - 1, stat);
  std::fclose(stat);
  text[length] = '\0';
  // The fields after the command's closing parenthesis: state is the 3rd, utime and stime the 14th and 15th.
  const char* after = std::strrchr(text, ')');
  unsigned long user = 0, system = 0;
  if (!after || std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
    return 0.0;
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The editor opened in the host's window, on the X11 backend.
class X11Editor : public OpenEditor {
 public:
  void open() {
    dispatch(effEditOpen, reinterpret_cast<void*>(static_cast<std::uintptr_t>(hostWindow)));
    dispatch(effEditIdle);
  }
  X11Window* window() { return dynamic_cast<X11Window*>(frame()->getWindow()); }
  // Waits until the server has handled everything the editor's connection sent.
  void sync() { XSync(static_cast<Display*>(window()->getDisplay()), False); }
};

void BM_X11OpenAndFirstPaint(benchmark::State& state) {
  X11Editor editor;
  for (auto _ : state) {
    editor.open();
    editor.sync();
    state.PauseTiming();
    editor.dispatch(effEditClose);
    XSync(hostDisplay, False);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_X11OpenAndFirstPaint)->Unit(benchmark::kMicrosecond);

void BM_X11PresentWholeFrame(benchmark::State& state) {
  X11Editor editor;
  editor.open();
  CFrame& frame = *editor.frame();
  const CRect whole(0, 0, frame.getWidth(), frame.getHeight());
  for (auto _ : state) {
    editor.window()->present(frame.getPixels(), frame.getWidth(), frame.getHeight(), whole);
    editor.sync();
  }
}
BENCHMARK(BM_X11PresentWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_X11IdleNothingChanged(benchmark::State& state) {
  X11Editor editor;
  editor.open();
  editor.sync();
  for (auto _ : state) editor.dispatch(effEditIdle);
}
BENCHMARK(BM_X11IdleNothingChanged)->Unit(benchmark::kMicrosecond);

// The host moves Decay, which redraws its knob and its display and sends just those pixels.
void BM_X11IdleAfterOneKnobChange(benchmark::State& state) {
  X11Editor editor;
  editor.open();
  runIdlesWithChanges(state, editor, kDecay, {0.75f, 0.25f}, [&editor] { editor.sync(); });
}
BENCHMARK(BM_X11IdleAfterOneKnobChange)->Unit(benchmark::kMicrosecond);

// The host automates Decay, a new value before every idle, until the server has each idle's pixels.
void BM_X11IdleAutomated(benchmark::State& state) {
  X11Editor editor;
  editor.open();
  const double serverBefore = serverSeconds();
  runIdlesWithChanges(state, editor, kDecay, automationSweep(), [&editor] { editor.sync(); });
  state.counters["server_us"] =
      benchmark::Counter((serverSeconds() - serverBefore) * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_X11IdleAutomated)->Unit(benchmark::kMicrosecond);

// The same automation, timing only the idle itself, what the host's user-interface thread spends at each tick: the
// wait for the server follows untimed, as the sixteen milliseconds between a host's idles would give it.
void BM_X11IdleAutomatedOwnTime(benchmark::State& state) {
  X11Editor editor;
  editor.open();
  editor.sync();
  std::chrono::steady_clock::time_point start;
  runIdlesWithChanges(
      state, editor, kDecay, automationSweep(), [&] { start = std::chrono::steady_clock::now(); },
      [&] {
        const auto end = std::chrono::steady_clock::now();
        editor.sync();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
      });
}
BENCHMARK(BM_X11IdleAutomatedOwnTime)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<XvfbServer> server;
  try {
    server = std::make_unique<XvfbServer>();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_x11_bench: %s\n", error.what());
    return 1;
  }
  setenv("DISPLAY", server->displayName().c_str(), 1);
  serverProcess = server->processId();
  hostDisplay = XOpenDisplay(server->displayName().c_str());
  if (!hostDisplay) return 1;
  hostWindow = XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0, 320, 225, 0, 0, 0);
  XMapWindow(hostDisplay, hostWindow);
  XSync(hostDisplay, False);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  XDestroyWindow(hostDisplay, hostWindow);
  XCloseDisplay(hostDisplay);
  return 0;
}
