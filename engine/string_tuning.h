// The tuning rule, and the audio thread's way around its twelve divisions a sample. A string's read
// index trails the write index by its period rounded up. While the periods of a stretch of samples
// all lie safely between the same two whole numbers, that lag holds through the whole stretch, and
// products of reciprocals show it without dividing; a period on or within a hair of a whole
// number, or outside the lines, needs the rule's own quotient.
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
// trails the write index (the period rounded up).
struct Lags {
  Int4 lag[kGroups];
  DoubleMask4 known[kGroups];  // all bits set for a string whose lag is known
  bool allKnown;

  RESONANCE_INLINE bool knows(int i) const { return known[i / 4][i % 4] != 0; }
  // Group g's read indices in the sample written at `write`.
  RESONANCE_INLINE Index4 behind(std::int32_t write, int g) const {
    return (static_cast<std::uint32_t>(write) - __builtin_convertvector(lag[g], Index4)) &
           static_cast<std::uint32_t>(kLineMask);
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
      // Inside a line the period converts; outside it (NaN included) a stand-in does, and the
      // lag stays unknown.
      const DoubleMask4 inside = (low > kMargin) & (high < static_cast<double>(kLineMask));
      const Int4 whole = __builtin_convertvector(inside ? low : Double4{0.5, 0.5, 0.5, 0.5}, Int4);
      const Double4 floor = __builtin_convertvector(whole, Double4);
      lags.known[g] = inside & (low - floor > kMargin) & (high - floor < 1.0 - kMargin);
      lags.lag[g] = whole + 1;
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
  // bound the estimates between them to as little: together under 1e-11 for any period inside a
  // line. The rule then subtracts the period from the write index and adds 4096, rounding by less
  // than 2e-12. A period further than this margin from a whole number therefore truncates, at
  // every write index, to the write index minus the period rounded up.
  static constexpr double kMargin = 1e-9;

  double rate, transpose;
  bool usable;
  // Per string, the period at pitch 1 and how it grows with the detune.
  Double4 atRest[kGroups], perDetune[kGroups];
};
