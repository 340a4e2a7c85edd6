// The effect's parameter indices, as the host, the editor and the LV2 ports address them.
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

// Indices 0..7 have a name, a value and a control; 0..6 are the values a program holds.
constexpr std::int32_t kNumNamedParams = kBypass + 1;
constexpr std::int32_t kNumProgramValues = kBypass;

constexpr bool isNamedParameter(std::int32_t index) { return index >= 0 && index < kNumNamedParams; }
