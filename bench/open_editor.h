// The effect with its editor, as the editor benchmarks drive it: a host that answers only the
// version, the effect's dispatcher and setParameter, and the editor's frame. Everything here runs on
// the benchmark's thread, which plays the host's user-interface thread.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "aeffect.h"
#include "frame.h"
#include "resonance_editor.h"
#include "resonance_effect.h"

class OpenEditor {
 public:
  OpenEditor() : effect(hostCallback), record(effect.getAeffect()) {}
  ~OpenEditor() { dispatch(effEditClose); }
  VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
    return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
  }
  void setParameter(VstInt32 index, float value) { record->setParameter(record, index, value); }
  // The host's scale factor, as hosts give it (effVendorSpecific 'PreS').
  void setScaleFactor(float factor) {
    record->dispatcher(record, effVendorSpecific, fourCharCode('P', 'r', 'e', 'S'), fourCharCode('A', 'e', 'C', 's'),
                       nullptr, factor);
  }
  CFrame* frame() { return static_cast<ResonanceEditor*>(effect.getEditor())->getFrame(); }

 private:
  static VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
  }

  ResonanceEffect effect;
  AEffect* record;
};

// The host moves parameter `index` before every idle, through `values` in turn and round again, as a host's
// automation does at its idle rate; each idle then redraws the knob and the display of that parameter.
// `beforeIdle` and `afterIdle` run around each idle, in the timing: the X11 window waits after it for the server to
// take the pixels.
template <class BeforeIdle, class AfterIdle>
void runIdlesWithChanges(benchmark::State& state, OpenEditor& editor, VstInt32 index, const std::vector<float>& values,
                         BeforeIdle beforeIdle, AfterIdle afterIdle) {
  std::size_t next = 0;
  for (auto _ : state) {
    editor.setParameter(index, values[next]);
    next = next + 1 == values.size() ? 0 : next + 1;
    beforeIdle();
    editor.dispatch(effEditIdle);
    afterIdle();
  }
}

template <class AfterIdle>
void runIdlesWithChanges(benchmark::State& state, OpenEditor& editor, VstInt32 index, const std::vector<float>& values,
                         AfterIdle afterIdle) {
  runIdlesWithChanges(state, editor, index, values, [] {}, afterIdle);
}

// A second of automation at 60 Hz, up and down: 60 values from 0 to 1 and back, each one new text and a new place
// of the handle.
inline std::vector<float> automationSweep() {
  std::vector<float> values;
  for (int step = 0; step < 60; ++step) values.push_back(static_cast<float>(step < 30 ? step : 60 - step) / 30.0f);
  return values;
}

