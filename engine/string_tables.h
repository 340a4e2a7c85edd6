// The twelve strings of the bank: one per semitone of the octave from 110 Hz, how far each one
// moves away from its pitch when detune is applied, and the constants the bank was voiced with.
#pragma once

constexpr int kNumStrings = 12;
constexpr int kLineLength = 4096;  // samples per delay line; index arithmetic is AND kLineMask
constexpr int kLineMask = kLineLength - 1;
// The lines lie in one block, each a cache line longer than it needs, so that the twelve samples
// written together fall in different cache sets.
constexpr int kLineStride = kLineLength + 16;

// Written with these decimals, not recomputed from 2^(i/12): the tuning the bank was voiced with.
constexpr double kBaseFrequency[kNumStrings] = {
    110.0,     116.54060000000001, 123.4706,  130.81277, 138.5912,  146.83237799999998,
    155.5631,  164.81377,          174.61411, 184.99723, 195.99767, 207.65234600000002,
};

// Signed in pairs (+ + − − …): positive strings go flat with detune, negative ones sharp.
constexpr double kDetuneSpread[kNumStrings] = {
    1.11, 0.599, -1.402, -0.797, 1.65, 0.35, -1.26, -0.498, 1.48, 0.866, -1.59, -0.43,
};
// Full detune moves a string's period by 1.5 % of its spread: 2.475 % for the widest, string 4.
constexpr double kDetuneScale = 0.015;

// The wet sums add six filter states and six line taps each; this scales them back to about the
// level of the dry signal before the cross-fade.
constexpr double kWetGain = 0.075;
