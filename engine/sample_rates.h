// The sample rates the engine is run at by the wrappers that may refuse one: 1 Hz up to
// 1,536,000 Hz, eight times 192 kHz, above the fastest rate any audio format or host uses. Every
// rate in the range is a float exactly or to within its rounding, far from zero and from overflow.
// The command-line host refuses a file declaring another rate, and the LV2 edition an
// instantiation at one. (A VST 2 host sets the rate without being asked; the engine takes any
// float and recovers from a bad one.) Pure; any thread.
#pragma once

constexpr int kLowestSampleRate = 1;
constexpr int kHighestSampleRate = 1536000;

// Not a number fails both comparisons.
constexpr bool isRunnableSampleRate(double rate) { return rate >= kLowestSampleRate && rate <= kHighestSampleRate; }
