// What the string bank's kernel (bank_kernel.inc) shares with the engine that compiles it: how long
// a run of samples is, how far the glides are stepped ahead, and the excitation offset.
#pragma once

#include <cstdint>

// Added to the input while the bank is excited, alternating in sign from sample to sample, so that
// even silent input keeps a tiny signal moving through the strings. The float nearest 1e-9.
constexpr float kExcitationOffset = 1e-9f;

// The longest run of samples that goes through on one reading of the values other threads write.
constexpr std::int32_t kRun = 64;
// While gliding, the samples of a run whose lags are first tried together.
constexpr std::int32_t kStretch = 16;
