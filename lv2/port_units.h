// The LV2 edition's control ports in the units a user reads, and the two conversions between a
// port's value and the normalised 0..1 value the effect takes. The DSP wrapper, the bundle's
// generator and the UI all go through these, so a port means the same everywhere. Pure functions;
// any thread, and safe on the audio thread (no allocation, no lock, no system call).
#pragma once

#include <cstdint>

#include "resonance_parameter.h"

// Control port k carries parameter k of the effect, for k = 0..7, with the symbol and unit of the
// parameter table; the audio ports follow.
constexpr std::uint32_t kNumControlPorts = kNumNamedParams;
constexpr std::uint32_t kInputLeftPort = 8;
constexpr std::uint32_t kInputRightPort = 9;
constexpr std::uint32_t kOutputLeftPort = 10;
constexpr std::uint32_t kOutputRightPort = 11;
constexpr std::uint32_t kNumPorts = 12;

// The Output port's lowest value: there and below it the gain is zero, silence.
constexpr float kSilenceDb = -90.0f;

// A port value to the effect's normalised value. Values beyond the port's range are taken as its
// nearest end, Transpose is rounded to the nearest whole semitone and Bypass is on from 0.5 up.
// A NaN gives the port's lowest value. `port` is 0..7; any other index gives 0.
float portToNormalised(std::uint32_t port, float value);

// The effect's normalised value to the port value a user reads: what a preset stores and what the
// UI writes. Normalised values outside 0..1 give the port's nearest end.
float normalisedToPort(std::uint32_t port, float value);

// The ends of a port's range, as normalisedToPort gives them for 0 and 1.
float portMinimum(std::uint32_t port);
float portMaximum(std::uint32_t port);
