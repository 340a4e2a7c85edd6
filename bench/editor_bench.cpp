// How long the editor takes on the host's user-interface thread, offscreen: opening it (building the frame and
// its seventeen controls), the first idle that paints the whole face, an idle with nothing changed, an idle
// after one knob changed, and a full redraw of the frame.
#include <benchmark/benchmark.h>

#include "open_editor.h"

namespace {

void BM_Open(benchmark::State& state) {
  OpenEditor editor;
  for (auto _ : state) {
    editor.dispatch(effEditOpen);
    state.PauseTiming();
    editor.dispatch(effEditClose);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

void BM_OpenAndFirstPaint(benchmark::State& state) {
  OpenEditor editor;
  for (auto _ : state) {
    editor.dispatch(effEditOpen);
    editor.dispatch(effEditIdle);
    state.PauseTiming();
    editor.dispatch(effEditClose);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMicrosecond);

void BM_IdleNothingChanged(benchmark::State& state) {
  OpenEditor editor;
  editor.dispatch(effEditOpen);
  editor.dispatch(effEditIdle);
  for (auto _ : state) editor.dispatch(effEditIdle);
}
BENCHMARK(BM_IdleNothingChanged)->Unit(benchmark::kMicrosecond);

// The host moves Decay, which redraws its knob and its display.
void BM_IdleAfterOneKnobChange(benchmark::State& state) {
  OpenEditor editor;
  editor.dispatch(effEditOpen);
  editor.dispatch(effEditIdle);
  bool high = false;
  for (auto _ : state) {
    state.PauseTiming();
    high = !high;
    editor.setParameter(kDecay, high ? 0.75f : 0.25f);
    state.ResumeTiming();
    editor.dispatch(effEditIdle);
  }
}
BENCHMARK(BM_IdleAfterOneKnobChange)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  OpenEditor editor;
  editor.dispatch(effEditOpen);
  editor.dispatch(effEditIdle);
  for (auto _ : state) editor.frame()->draw();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
