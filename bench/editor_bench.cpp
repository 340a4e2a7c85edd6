// How long the editor takes on the host's user-interface thread, offscreen: opening it (building the frame and
// its seventeen controls), the first idle that paints the whole face (at 100, 150 and 200 %), an idle with nothing changed, an idle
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

// Opened again at the painted set of Arg percent.
void BM_OpenAndFirstPaint(benchmark::State& state) {
  OpenEditor editor;
  editor.setScaleFactor(static_cast<float>(state.range(0)) / 100.0f);
  for (auto _ : state) {
    editor.dispatch(effEditOpen);
    editor.dispatch(effEditIdle);
    state.PauseTiming();
    editor.dispatch(effEditClose);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAndFirstPaint)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

// A new editor's first open and paint at Arg percent: the larger sets' face is decoded from its PNG file then, and
// kept for the editor's later openings.
void BM_FirstPaintOfANewEditor(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      OpenEditor editor;
      editor.setScaleFactor(static_cast<float>(state.range(0)) / 100.0f);
      state.ResumeTiming();
      editor.dispatch(effEditOpen);
      editor.dispatch(effEditIdle);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaintOfANewEditor)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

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
  runIdlesWithChanges(state, editor, kDecay, {0.75f, 0.25f}, [] {});
}
BENCHMARK(BM_IdleAfterOneKnobChange)->Unit(benchmark::kMicrosecond);

// The host automates Decay, a new value before every idle.
void BM_IdleAutomated(benchmark::State& state) {
  OpenEditor editor;
  editor.dispatch(effEditOpen);
  editor.dispatch(effEditIdle);
  runIdlesWithChanges(state, editor, kDecay, automationSweep(), [] {});
}
BENCHMARK(BM_IdleAutomated)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  OpenEditor editor;
  editor.dispatch(effEditOpen);
  editor.dispatch(effEditIdle);
  for (auto _ : state) editor.frame()->draw();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
