// The sound of the LV2 edition: the effect core, driven with its parameter indices and normalised values and
// switched off and on through its lifecycle, so the LV2 and VST 2 editions give the same samples for the same
// values.
#pragma once

#include <cstdint>

#include "resonance_core.h"

class Lv2Sound {
 public:
  // Instantiation thread: the core at `sampleRate`, as a host first meets it (program 0, reset and running).
  // Throws std::bad_alloc when the strings cannot be allocated.
  explicit Lv2Sound(double sampleRate) { core.setSampleRate(static_cast<float>(sampleRate)); }

  // Audio thread (the wrapper calls it from run): parameter 0..7, normalised 0..1; any other index is ignored.
  void setParameter(std::uint32_t index, float value) {
    if (index < static_cast<std::uint32_t>(kNumNamedParams)) core.setParameter(static_cast<std::int32_t>(index), value);
  }
  // Audio thread. Works in place: an input may be the same array as an output.
  void run(const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight,
           std::uint32_t frames) {
    const float* inputs[2] = {inputLeft, inputRight};
    float* outputs[2] = {outputLeft, outputRight};
    core.processSlice(inputs, outputs, 0, frames);
  }
  // Instantiation thread: the core's resume and suspend (a VST 2 host's effMainsChanged 1 and 0). Switched off,
  // the strings get no input and are silenced and rewound; switched on, the Bypass port is as it was set.
  void activate() { core.resume(); }
  void deactivate() { core.suspend(); }

 private:
  ResonanceCore core;
};
