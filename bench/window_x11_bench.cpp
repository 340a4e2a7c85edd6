// How long the editor takes in an X11 window on a private Xvfb, on the host's user-interface thread: opening it
// (connection, child window, first paint), presenting the whole frame and waiting for the server to take it,
// an idle with nothing changed, and an idle after one knob changed until the server has its pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "aeffect.h"
#include "aeffguieditor.h"
#include "frame.h"
#include "resonance_effect.h"
#include "window_x11.h"
#include "xvfb_server.h"

#define Window XWindowId
#include <X11/Xlib.h>
#undef Window

namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

Display* hostDisplay = nullptr;
XWindowId hostWindow = 0;

class OpenEditor {
 public:
  OpenEditor() : effect(hostCallback), record(effect.getAeffect()) {}
  ~OpenEditor() { dispatch(effEditClose); }
  VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
    return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
  }
  void open() {
    dispatch(effEditOpen, reinterpret_cast<void*>(static_cast<std::uintptr_t>(hostWindow)));
    dispatch(effEditIdle);
  }
  void setParameter(VstInt32 index, float value) { record->setParameter(record, index, value); }
  CFrame* frame() { return static_cast<AEffGUIEditor*>(effect.getEditor())->getFrame(); }
  X11Window* window() { return dynamic_cast<X11Window*>(frame()->getWindow()); }
  // Waits until the server has handled everything the editor's connection sent.
  void sync() { XSync(static_cast<Display*>(window()->getDisplay()), False); }

 private:
  ResonanceEffect effect;
  AEffect* record;
};

void BM_X11OpenAndFirstPaint(benchmark::State& state) {
  OpenEditor editor;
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
  OpenEditor editor;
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
  OpenEditor editor;
  editor.open();
  editor.sync();
  for (auto _ : state) editor.dispatch(effEditIdle);
}
BENCHMARK(BM_X11IdleNothingChanged)->Unit(benchmark::kMicrosecond);

// The host moves Decay, which redraws its knob and its display and sends just those pixels.
void BM_X11IdleAfterOneKnobChange(benchmark::State& state) {
  OpenEditor editor;
  editor.open();
  bool high = false;
  for (auto _ : state) {
    state.PauseTiming();
    high = !high;
    editor.setParameter(kDecay, high ? 0.75f : 0.25f);
    state.ResumeTiming();
    editor.dispatch(effEditIdle);
    editor.sync();
  }
}
BENCHMARK(BM_X11IdleAfterOneKnobChange)->Unit(benchmark::kMicrosecond);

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
