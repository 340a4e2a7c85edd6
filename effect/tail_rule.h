// How long the strings ring on after the input stops: the one rule for every edition that tells its host a tail
// (VST 3 getTailSamples, CLAP tail) and the constants of the command-line host's automatic tail, which measures
// the same thing on the output itself: rendered until it has stayed below -90 dBFS for half a second, at most a
// minute. Pure functions; any thread.
#pragma once

#include <cstdint>

#include "resonance_engine.h"

constexpr float kTailSilence = 3.16227766e-5f;  // -90 dBFS: below it the output counts as quiet
constexpr double kTailQuietSeconds = 0.5;      // how long it stays quiet before the tail ends
constexpr double kLongestAutomaticTail = 60.0;  // seconds
// A minute at 192 kHz: the automatic tail at a higher rate ends sooner.
constexpr long long kLongestAutomaticTailFrames = 60LL * 192000;

// The tail for the engine's current coefficients, in seconds: the time the slowest string takes to ring down from
// the loudest the bank can be left at (every line at its resonance, 1 / (1 - feedback), through the wet sums, the
// mix and the output gain) to -90 dBFS, plus the half second of quiet; at most a minute. The loss per second
// depends on Decay alone (a transposition changes the passes a second and the loss per pass together); the
// lowest pitch Tune and Detune can reach is taken (either may be gliding), so the figure is never short. A loop gain of 1 or more, or one
// that is not a number, rings for the whole minute.
double automaticTailSeconds(const ResonanceEngine::Settings& settings);
// The same in frames at the settings' sample rate, rounded up; at most kLongestAutomaticTailFrames.
std::uint32_t automaticTailFrames(const ResonanceEngine::Settings& settings);
