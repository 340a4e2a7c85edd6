// The effect's parameter indices as the host and the editor address them.
#pragma once

#include <cstdint>

enum ResonanceParameter : std::int32_t {
  kOutput = 0,
  kMix,
  kDecay,
  kDamp,
  kTranspose,
  kTune,
  kDetune,
  kBypass,
  kNumParams = 9,  // index 8 is announced to the host and carries nothing
};

constexpr std::int32_t kNumProgramValues = 7;  // parameters 0..6 belong to programs
