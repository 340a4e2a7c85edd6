// The tuning rule, and the audio thread's way around its twelve divisions a sample. A string's read
// index trails the write index by its period rounded up. While the periods of a stretch of samples
// all lie safely between the same two whole numbers, that lag holds through the whole stretch, and
// products of reciprocals show it without dividing. A period longer than the line wraps, and its
// lag is one shorter over part of the line (`Lags` says where). A period on or within a hair of a
// whole number, or longer than sixteen lines, needs the rule's own quotient.
#pragma once

#include <cmath>
#include <cstdint>

#include "string_tables.h"
#include "truncation.h"
#include "vectors.h"

// The string's sample rate stretched by its detune: the period in samples times its frequency.
inline double detunedRate(int i, double sampleRate, double detune) {
  return sampleRate + sampleRate * kDetuneScale * kDetuneSpread[i] * detune;
}

// The period of string i in samples, at pitch = transposition ratio × fine-tuning ratio.
inline double stringPeriod(int i, double sampleRate, double pitch, double detune) {
  return detunedRate(i, sampleRate, detune) / (pitch * kBaseFrequency[i]);
}

// One period behind the write index. A period that is not finite, or too long for any line, reads
// at index 0.
inline std::int32_t readIndex(std::int32_t write, double period) {
  return truncateTowardZero(write - period + kLineLength) & kLineMask;
}

// The reciprocals of the base frequencies, rounded once.
struct InverseFrequencies {
  double value[kNumStrings];
  constexpr InverseFrequencies() : value() {
    for (int i = 0; i < kNumStrings; ++i) value[i] = 1.0 / kBaseFrequency[i];
  }
};
inline constexpr InverseFrequencies kInverseFrequency;

// What a stretch of samples shares: for every string whose lag it knows, how far the read index
// trails the write index.
//
// The rule re-tunes each sample from the write index before it, w, and truncates w - d + 4096
// toward zero. For a period d shorter than the line that is positive, and the lag is d rounded up.
// A longer period wraps: while w + 4096 > d the lag is still d rounded up, but where w + 4096 < d
// truncation rounds the other way and the lag is one shorter. So each string has a switch at
// w = ⌈d⌉ - 4096: from it on the lag is d rounded up, below it one shorter. It lies at or below 0
// for a period shorter than the line (the longer lag throughout) and from 4096 on for one longer
// than 8191 (the shorter throughout). Lags are kept modulo the line, as the indices are.
struct Lags {
  Int4 lag[kGroups];       // from the switch on, modulo the line
  Int4 switchAt[kGroups];  // below it, one sample shorter
  DoubleMask4 known[kGroups];  // all bits set for a string whose lag is known
  bool allKnown;

  RESONANCE_INLINE bool knows(int i) const { return known[i / 4][i % 4] != 0; }
  // Group g's lags in the sample written at `write`, re-tuned from the write index before it.
  RESONANCE_INLINE Int4 at(std::int32_t write, int g) const {
    const std::int32_t before = (write - 1) & kLineMask;
    // A lane below its switch holds all bits set, -1, which shortens its lag by one.
    return (lag[g] + (Int4{before, before, before, before} < switchAt[g])) & kLineMask;
  }
  RESONANCE_INLINE std::int32_t lagOf(int i, std::int32_t write) const {
    const std::int32_t before = (write - 1) & kLineMask;
    return (lag[i / 4][i % 4] - (before < switchAt[i / 4][i % 4] ? 1 : 0)) & kLineMask;
  }
  // Group g's read indices in the sample written at `write`.
  RESONANCE_INLINE Index4 behind(std::int32_t write, int g) const {
    return (static_cast<std::uint32_t>(write) - __builtin_convertvector(at(write, g), Index4)) &
           static_cast<std::uint32_t>(kLineMask);
  }
  // Group g's strings whose lag is not the same through the four samples written from `write` on:
  // their write indices before lie on both sides of the switch.
  RESONANCE_INLINE Mask4 switchesInFour(std::int32_t write, int g) const {
    const Mask4 first = below(write - 1, g);
    return (below(write, g) != first) | (below(write + 1, g) != first) | (below(write + 2, g) != first);
  }

 private:
  RESONANCE_INLINE Mask4 below(std::int32_t before, int g) const {
    const std::int32_t index = before & kLineMask;
    return Int4{index, index, index, index} < switchAt[g];
  }
};

// The tuning of one run of samples, for which the sample rate and the transposition are fixed.
// Each sample is re-tuned with the fine tuning and detune its predecessor's glide step left.
class RunTuning {
  // Where the shortcut is tried at all: sample rates and ratios positive and far below any
  // overflow of the products, and a detune small enough that every detuned rate stays positive
  // (it would need ±40 to reach zero). Outside these the rule itself runs every sample.
  static constexpr float kLargestRate = 1e12f;
  static constexpr float kLargestRatio = 1e30f;
  static constexpr float kLargestDetune = 1.5f;

 public:
  RESONANCE_INLINE RunTuning(float sampleRate, float transposeRatio)
      : rate(sampleRate), transpose(transposeRatio) {
    usable = sampleRate > 0.0f && sampleRate < kLargestRate && transposeRatio > 0.0f && transposeRatio < kLargestRatio;
    for (int g = 0; g < kGroups; ++g) {
      const double* inverse = kInverseFrequency.value + 4 * g;
      const double* spread = kDetuneSpread + 4 * g;
      const Double4 inverses = {inverse[0], inverse[1], inverse[2], inverse[3]};
      const Double4 spreads = {spread[0], spread[1], spread[2], spread[3]};
      atRest[g] = rate * inverses;
      perDetune[g] = rate * kDetuneScale * spreads * inverses;
    }
  }

  // The reciprocal of the pitch at a fine tuning, for `between`.
  RESONANCE_INLINE double inversePitch(float tune) const { return 1.0 / (transpose * static_cast<double>(tune)); }

  // The lags of the samples re-tuned with fine tunings and detunes between (tuneA, detuneA) and
  // (tuneB, detuneB): the glides of a run move each value one way only, so every sample between
  // two lies between them. A period grows with the detune (shrinks, for a negative spread) and
  // shrinks as the pitch rises, so the periods of all these samples lie between the smallest and
  // the largest product of the ends. Only for a fine tuning that is positive and finite and a
  // detune within ±kLargestDetune, where every factor stays positive; otherwise no lag is known.
  RESONANCE_INLINE Lags between(float tuneA, float detuneA, double inverseA, float tuneB, float detuneB,
                                double inverseB) const {
    Lags lags;
    lags.allKnown = false;
    for (int g = 0; g < kGroups; ++g) {
      lags.lag[g] = Int4{1, 1, 1, 1};
      lags.switchAt[g] = Int4{};
      lags.known[g] = DoubleMask4{};
    }
    if (!usable || !(tuneA > 0.0f && tuneA < kLargestRatio && tuneB > 0.0f && tuneB < kLargestRatio &&
                     std::fabs(detuneA) <= kLargestDetune && std::fabs(detuneB) <= kLargestDetune))
      return lags;
    const double lowest = inverseA < inverseB ? inverseA : inverseB;
    const double highest = inverseA < inverseB ? inverseB : inverseA;
    DoubleMask4 unknown = {};
    for (int g = 0; g < kGroups; ++g) {
      const Double4 a = atRest[g] + perDetune[g] * static_cast<double>(detuneA);
      const Double4 b = atRest[g] + perDetune[g] * static_cast<double>(detuneB);
      const Double4 low = (a < b ? a : b) * lowest;
      const Double4 high = (a < b ? b : a) * highest;
      // Within reach the period converts; beyond it (NaN included) a stand-in does, and the lag
      // stays unknown.
      const DoubleMask4 inside = (low > kMargin) & (high < kLongestPeriod);
      const Int4 whole = __builtin_convertvector(inside ? low : Double4{0.5, 0.5, 0.5, 0.5}, Int4);
      const Double4 floor = __builtin_convertvector(whole, Double4);
      lags.known[g] = inside & (low - floor > kMargin) & (high - floor < 1.0 - kMargin);
      // Rounded up, and from w = ⌈d⌉ - 4096 on, where w + 4096 passes d.
      lags.lag[g] = (whole + 1) & kLineMask;
      lags.switchAt[g] = whole + 1 - kLineLength;
      unknown |= ~lags.known[g];
    }
    lags.allKnown = !any(unknown);
    return lags;
  }

  // The lags of the samples re-tuned with one fine tuning and detune.
  RESONANCE_INLINE Lags at(float tune, float detune) const {
    const double inverse = inversePitch(tune);
    return between(tune, detune, inverse, tune, detune, inverse);
  }

  // The rule's own read index for the sample after the one written at `write`.
  RESONANCE_INLINE std::uint32_t exactNext(int i, std::int32_t write, float tune, float detune) const {
    const double period = stringPeriod(i, rate, transpose * static_cast<double>(tune), detune);
    return static_cast<std::uint32_t>((readIndex(write, period) + 1) & kLineMask);
  }

 private:
  // The estimates multiply by rounded reciprocals where the rule divides once, so each lies
  // within a few units in the last place of the rule's quotient, and the products of the ends
  // bound the estimates between them to as little: together under 1e-10 for any period shorter
  // than kLongestPeriod. The rule then subtracts the period from the write index and adds 4096,
  // rounding by less than 2e-11. A period further than this margin from a whole number therefore
  // truncates, at every write index, to the write index minus the period rounded up or, where the
  // difference is negative, rounded down.
  static constexpr double kMargin = 1e-9;
  // Sixteen lines: 2^16 samples, whose unit in the last place is 1.5e-11.
  static constexpr double kLongestPeriod = 65536.0;

  double rate, transpose;
  bool usable;
  // Per string, the period at pitch 1 and how it grows with the detune.
  Double4 atRest[kGroups], perDetune[kGroups];
};
