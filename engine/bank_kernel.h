// What the string bank's kernel (bank_kernel.inc) shares with the engine that compiles it: how long
// a run of samples is, how far the glides are stepped ahead, the excitation offset and the largest
// excitation.
#pragma once

#include <cstdint>

// Added to the input while the bank is excited, alternating in sign from sample to sample, so that
// even silent input keeps a tiny signal moving through the strings. The float nearest 1e-9.
constexpr float kExcitationOffset = 1e-9f;

// The largest excitation the strings take; a larger one, like one that is not finite, excites no
// string. Beyond it a sample could sit in a line as a finite float and overflow only when the
// strings read it back and sum it, in a later call, from silent input. Below it nothing overflows
// while the values are within 0..1: the loop gain is then at most 1.02 / 1.0205 (Decay 1 at the
// highest transposition), g = 0.99951, and a loss filter's state, a blend of its old state and
// the sample it reads (damping 0.542 to 0.997), is never larger than the largest line sample. A
// line sample is an excitation plus g times a state, so with excitations of at most X no sample
// ever exceeds X / (1 - g) = 2041 X, and a wet sum of twelve of them stays within 24,492 X, below
// the largest float (3.4e38) for X up to 1.39e34. 1e33 leaves room for the roundings to float on
// the way and is still 660 dB above full scale, so no real signal comes near it.
constexpr double kLargestExcitation = 1e33;

// The longest run of samples that goes through on one reading of the values other threads write. Every run
// costs its own set-up and starts its strings' pipeline afresh, so a host's usual block of 256 goes through as
// one run; the effect core sets the values on the audio thread between blocks, so no change waits on it there.
constexpr std::int32_t kRun = 256;
// While gliding, the samples of a run whose lags are first tried together.
constexpr std::int32_t kStretch = 16;
