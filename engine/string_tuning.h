// The tuning rule, and the audio thread's way around its twelve divisions a sample. A string's read
// index trails the write index by its period rounded up. While the periods of a stretch of samples
// all lie safely between the same two whole numbers, that lag holds through the whole stretch, and
// products of reciprocals show it without dividing; a period on or within a hair of a whole
// number, or outside the lines, needs the rule's own quotient.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "audioeffect.h"
#include "string_tables.h"

// Helpers of the audio callbacks are inlined into them, so that each is compiled for the
// instruction set of the callback it serves.
#if defined(__GNUC__)
#define RESONANCE_INLINE inline __attribute__((always_inline))
#define RESONANCE_LAMBDA_INLINE __attribute__((always_inline))
#else
#define RESONANCE_INLINE inline
#define RESONANCE_LAMBDA_INLINE
#endif

// The string's sample rate stretched by its detune: the period in samples times its frequency.
inline double detunedRate(int i, double sampleRate, double detune) {
  return sampleRate + sampleRate * 0.015 * kDetuneSpread[i] * detune;
}

// The period of string i in samples, at pitch = transposition ratio × fine-tuning ratio.
inline double stringPeriod(int i, double sampleRate, double pitch, double detune) {
  return detunedRate(i, sampleRate, detune) / (pitch * kBaseFrequency[i]);
}

// One period behind the write index. A period that is not finite, or too long for any line, reads
// at index 0.
inline VstInt32 readIndex(VstInt32 write, double period) {
  return truncateToInt(write - period + 4096.0) & kLineMask;
}

// Four strings side by side, or four samples of one string.
typedef double Doubles __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(16)));
typedef std::int32_t Wholes __attribute__((vector_size(16)));
typedef long long Masks __attribute__((vector_size(32)));
typedef std::uint32_t Indices __attribute__((vector_size(16)));
typedef std::int32_t Verdicts __attribute__((vector_size(16)));
constexpr int kGroups = kNumStrings / 4;

// Whether any lane of a comparison's result is set.
RESONANCE_INLINE bool any(Verdicts verdicts) {
  std::uint64_t halves[2];
  std::memcpy(halves, &verdicts, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}
RESONANCE_INLINE bool any(Masks masks) {
  std::uint64_t lanes[4];
  std::memcpy(lanes, &masks, sizeof lanes);
  return (lanes[0] | lanes[1] | lanes[2] | lanes[3]) != 0;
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
  Wholes lag[kGroups];
  Masks known[kGroups];  // all bits set for a string whose lag is known
  bool allKnown;

  RESONANCE_INLINE bool knows(int i) const { return known[i / 4][i % 4] != 0; }
  // Group g's read indices in the sample written at `write`.
  RESONANCE_INLINE Indices behind(VstInt32 write, int g) const {
    return (static_cast<std::uint32_t>(write) - __builtin_convertvector(lag[g], Indices)) &
           static_cast<std::uint32_t>(kLineMask);
  }
};

// The tuning of one run of samples, for which the sample rate and the transposition are fixed.
// Each sample is re-tuned with the fine tuning and detune its predecessor's glide step left.
class RunTuning {
 public:
  RESONANCE_INLINE RunTuning(float sampleRate, float transposeRatio)
      : rate(sampleRate), transpose(transposeRatio) {
    usable = sampleRate > 0.0f && sampleRate < 1e12f && transposeRatio > 0.0f && transposeRatio < 1e30f;
    for (int g = 0; g < kGroups; ++g) {
      const double* inverse = kInverseFrequency.value + 4 * g;
      const double* spread = kDetuneSpread + 4 * g;
      const Doubles inverses = {inverse[0], inverse[1], inverse[2], inverse[3]};
      const Doubles spreads = {spread[0], spread[1], spread[2], spread[3]};
      atRest[g] = rate * inverses;
      perDetune[g] = rate * 0.015 * spreads * inverses;
    }
  }

  // The reciprocal of the pitch at a fine tuning, for `between`.
  RESONANCE_INLINE double inversePitch(float tune) const { return 1.0 / (transpose * static_cast<double>(tune)); }

  // The lags of the samples re-tuned with fine tunings and detunes between (tuneA, detuneA) and
  // (tuneB, detuneB): the glides of a run move each value one way only, so every sample between
  // two lies between them. A period grows with the detune (shrinks, for a negative spread) and
  // shrinks as the pitch rises, so the periods of all these samples lie between the smallest and
  // the largest product of the ends. Only for a fine tuning that is positive and finite and a
  // detune within ±1.5, where every factor stays positive; otherwise no lag is known.
  RESONANCE_INLINE Lags between(float tuneA, float detuneA, double inverseA, float tuneB, float detuneB,
                                double inverseB) const {
    Lags lags;
    lags.allKnown = false;
    for (int g = 0; g < kGroups; ++g) {
      lags.lag[g] = Wholes{1, 1, 1, 1};
      lags.known[g] = Masks{};
    }
    if (!usable || !(tuneA > 0.0f && tuneA < 1e30f && tuneB > 0.0f && tuneB < 1e30f &&
                     std::fabs(detuneA) <= 1.5f && std::fabs(detuneB) <= 1.5f))
      return lags;
    const double lowest = inverseA < inverseB ? inverseA : inverseB;
    const double highest = inverseA < inverseB ? inverseB : inverseA;
    Masks unknown = {};
    for (int g = 0; g < kGroups; ++g) {
      const Doubles a = atRest[g] + perDetune[g] * static_cast<double>(detuneA);
      const Doubles b = atRest[g] + perDetune[g] * static_cast<double>(detuneB);
      const Doubles low = (a < b ? a : b) * lowest;
      const Doubles high = (a < b ? b : a) * highest;
      // Inside a line the period converts; outside it (NaN included) a stand-in does, and the
      // lag stays unknown.
      const Masks inside = (low > kMargin) & (high < static_cast<double>(kLineMask));
      const Wholes whole = __builtin_convertvector(inside ? low : Doubles{0.5, 0.5, 0.5, 0.5}, Wholes);
      const Doubles floor = __builtin_convertvector(whole, Doubles);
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
  RESONANCE_INLINE std::uint32_t exactNext(int i, VstInt32 write, float tune, float detune) const {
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
  Doubles atRest[kGroups], perDetune[kGroups];
};
