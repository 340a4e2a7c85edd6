// The sound of the LV2 edition: the engine the VST 2 effect owns, driven with the effect's
// parameter indices and normalised values, started and switched off and on as the effect is, so
// both editions give the same samples for the same values.
#pragma once

#include <cstdint>

#include "resonance_engine.h"

class Lv2Sound {
 public:
  // Instantiation thread: the engine at `sampleRate` with program 0's values, reset and running,
  // as the VST 2 effect is when a host first sees it. Throws std::bad_alloc when the strings
  // cannot be allocated.
  explicit Lv2Sound(double sampleRate);

  // Audio thread (the wrapper calls it from run): parameter 0..7 of the effect, normalised 0..1.
  void setParameter(std::uint32_t index, float value);
  // Audio thread. Works in place: an input may be the same array as an output.
  void run(const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight,
           std::uint32_t frames);
  // Instantiation thread: what the effect's resume and suspend do (a VST 2 host's effMainsChanged
  // 1 and 0). Switched off, the strings get no input and are silenced and rewound; switched on,
  // the bypass switch is as it was.
  void activate();
  void deactivate();

 private:
  ResonanceEngine engine;
  // The bypass switch as last set, which activation gives back.
  std::int32_t bypass = 0;
};
