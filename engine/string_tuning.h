// The tuning rule, and the audio thread's shortcut through it. A string's read index trails the
// write index by its period rounded up, so while the period lies safely between two whole numbers
// the index follows from an estimate of the period that needs no division; only a period on or
// within a hair of a whole number, or outside the lines, needs the rule's exact quotient.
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

// What the periods depend on, as the floats they are computed from.
struct TuningInputs {
  float sampleRate, transposeRatio, tuneRatio, detuneAmount;

  // Equal to the bit: the same bits give the same periods, NaN included. Compared value by value,
  // in registers (a whole-record compare would read back the record just stored, piece by piece).
  bool operator==(const TuningInputs& other) const {
    return bits(sampleRate) == bits(other.sampleRate) && bits(transposeRatio) == bits(other.transposeRatio) &&
           bits(tuneRatio) == bits(other.tuneRatio) && bits(detuneAmount) == bits(other.detuneAmount);
  }
  static std::uint32_t bits(float value) {
    std::uint32_t pattern;
    std::memcpy(&pattern, &value, sizeof pattern);
    return pattern;
  }
};

// The reciprocals of the base frequencies, rounded once.
struct InverseFrequencies {
  double value[kNumStrings];
  constexpr InverseFrequencies() : value() {
    for (int i = 0; i < kNumStrings; ++i) value[i] = 1.0 / kBaseFrequency[i];
  }
};
inline constexpr InverseFrequencies kInverseFrequency;

// Only the audio thread uses it, so nothing in it is shared. Inlined into the audio callbacks, so
// that it is compiled for the same processor as they are.
class StringTuning {
 public:
  // The read index of every string for the sample after the one written at `write`: the rule's
  // index, advanced by one. `read` holds the indices of this sample; `fresh` says they did not come
  // from here (a rewrite from another thread).
  RESONANCE_INLINE void nextReadPositions(const TuningInputs& inputs, VstInt32 write, bool fresh,
                                          std::uint32_t (&read)[kNumStrings]) {
    const bool same = primed && inputs == cached;
    if (!same && !fresh && glidesWithin(inputs.sampleRate, inputs.transposeRatio, &inputs.tuneRatio,
                                        &inputs.detuneAmount, 1)) {
      // The lags hold: every index moves on by one.
      advance(1, read);
      return;
    }
    if (!same) {
      primed = true;
      cached = inputs;
      lagsKnown = estimateLags();
      if (!lagsKnown) computePeriods();
    } else if (lagsKnown && !fresh) {
      advance(1, read);
      return;
    }
    if (lagsKnown) {
      for (int i = 0; i < kNumStrings; ++i) read[i] = static_cast<std::uint32_t>((write + 1 - lag[i]) & kLineMask);
    } else {
      for (int i = 0; i < kNumStrings; ++i) read[i] = static_cast<std::uint32_t>((readIndex(write, period[i]) + 1) & kLineMask);
    }
  }

  // Whether the read indices for `inputs` just move on by one a sample, as advance has them do.
  bool holds(const TuningInputs& inputs) const { return primed && lagsKnown && inputs == cached; }

  // Moves every read index on by `samples`, while the lags hold.
  RESONANCE_INLINE void advance(VstInt32 samples, std::uint32_t (&read)[kNumStrings]) const {
    typedef std::uint32_t Indices __attribute__((vector_size(16)));
    for (int g = 0; g < kNumStrings / 4; ++g) {
      Indices at;
      std::memcpy(&at, read + 4 * g, sizeof at);
      at = (at + static_cast<std::uint32_t>(samples)) & static_cast<std::uint32_t>(kLineMask);
      std::memcpy(read + 4 * g, &at, sizeof at);
    }
  }

  // Whether the lags hold through `count` samples whose fine tuning and detune are `tunes` and
  // `detunes`, at the given sample rate and transposition; if so, the last sample's inputs become
  // the cached ones. From where it was estimated, a period moves by its size times the relative
  // change of the pitch and of its stretched rate, each of a known sign; the lags hold while that
  // movement stays inside the period's distance to the whole numbers below and above it. Only for a
  // positive sample rate and pitch and a detune within ±1.5, where every stretched rate stays
  // positive.
  RESONANCE_INLINE bool glidesWithin(float sampleRate, float transposeRatio, const float* tunes, const float* detunes,
                                     int count) {
    if (!primed || !lagsKnown || TuningInputs::bits(sampleRate) != TuningInputs::bits(cached.sampleRate) ||
        TuningInputs::bits(transposeRatio) != TuningInputs::bits(cached.transposeRatio) ||
        !(sampleRate > 0.0f && transposeRatio > 0.0f && std::fabs(estimatedDetune) <= 1.5))
      return false;
    typedef double Doubles __attribute__((vector_size(32)));
    typedef long long Masks __attribute__((vector_size(32)));
    Doubles lowest[kNumStrings / 4], highest[kNumStrings / 4];
    for (int j = 0; j < count; ++j) {
      const double tune = tunes[j], detune = detunes[j];
      if (!(tune > 0.0 && tune < 1e30 && std::fabs(detune) <= 1.5)) return false;  // false for NaN too
      const double pitch = (estimatedTune - tune) / tune;
      const double stretch = detune - estimatedDetune;
      for (int g = 0; g < kNumStrings / 4; ++g) {
        const Doubles rate = stretchPerDetune[g] * stretch;
        const Doubles moved = estimatedPeriod[g] * (rate + pitch + rate * pitch);
        lowest[g] = j == 0 ? moved : (moved < lowest[g] ? moved : lowest[g]);
        highest[g] = j == 0 ? moved : (moved > highest[g] ? moved : highest[g]);
      }
    }
    Masks inside = {-1, -1, -1, -1};
    for (int g = 0; g < kNumStrings / 4; ++g) inside &= (lowest[g] > -roomBelow[g]) & (highest[g] < roomAbove[g]);
    if (!(inside[0] & inside[1] & inside[2] & inside[3])) return false;
    cached.tuneRatio = tunes[count - 1];
    cached.detuneAmount = detunes[count - 1];
    return true;
  }

 private:
  // The estimate multiplies by two rounded reciprocals where the rule divides once, so it lies
  // within a few units in the last place of the rule's quotient: under 1e-11 for any period inside
  // a line. The rule then subtracts the period from the write index and adds 4096, rounding by less
  // than 2e-12. A period further than this margin from a whole number therefore truncates, at every
  // write index, to the write index minus the period rounded up.
  static constexpr double kMargin = 1e-9;

  // Sets every lag from an estimate of the period; false when some period is too near a whole
  // number, or outside the lines, for the estimate to decide. Four strings at a time.
  RESONANCE_INLINE bool estimateLags() {
    typedef double Doubles __attribute__((vector_size(32)));
    typedef long long Masks __attribute__((vector_size(32)));
    typedef std::int32_t Wholes __attribute__((vector_size(16)));
    const double sr = cached.sampleRate;
    const double detune = cached.detuneAmount;
    const double inversePitch =
        1.0 / (static_cast<double>(cached.transposeRatio) * static_cast<double>(cached.tuneRatio));
    const Doubles rate = {sr, sr, sr, sr};
    const double step = sr * 0.015;
    Masks decided = {-1, -1, -1, -1};
    for (int g = 0; g < kNumStrings / 4; ++g) {
      const double* spread = kDetuneSpread + 4 * g;
      const double* inverse = kInverseFrequency.value + 4 * g;
      // The same products in the same order as detunedRate, string by string.
      const Doubles stretched = rate + Doubles{step * spread[0], step * spread[1], step * spread[2], step * spread[3]} *
                                           Doubles{detune, detune, detune, detune};
      const Doubles estimate = stretched * Doubles{inversePitch, inversePitch, inversePitch, inversePitch} *
                               Doubles{inverse[0], inverse[1], inverse[2], inverse[3]};
      // Inside a line the period converts; outside it (NaN included) a stand-in does, and the
      // estimate is not used.
      const Masks inside = (estimate > kMargin) & (estimate < static_cast<double>(kLineMask));
      const Doubles period = inside ? estimate : Doubles{0.5, 0.5, 0.5, 0.5};
      const Wholes whole = __builtin_convertvector(period, Wholes);
      const Doubles fraction = period - __builtin_convertvector(whole, Doubles);
      decided &= inside & (fraction > kMargin) & (fraction < 1.0 - kMargin);
      const Wholes rounded = whole + 1;
      std::memcpy(lag + 4 * g, &rounded, sizeof rounded);
      // How far the period may move down and up before its lag could change, and how its stretched
      // rate moves with the detune: by 0.015 × spread / (1 + 0.015 × spread × detune) of itself.
      roomBelow[g] = fraction - 2.0 * kMargin;
      roomAbove[g] = 1.0 - 2.0 * kMargin - fraction;
      estimatedPeriod[g] = period;
      const Doubles spreadStep = Doubles{spread[0], spread[1], spread[2], spread[3]} * 0.015;
      stretchPerDetune[g] = spreadStep / (1.0 + spreadStep * detune);
    }
    estimatedTune = cached.tuneRatio;
    estimatedDetune = cached.detuneAmount;
    return (decided[0] & decided[1] & decided[2] & decided[3]) != 0;
  }

  // The rule's own periods, for the cases the estimate cannot decide.
  void computePeriods() {
    const double pitch = static_cast<double>(cached.transposeRatio) * static_cast<double>(cached.tuneRatio);
    for (int i = 0; i < kNumStrings; ++i) period[i] = stringPeriod(i, cached.sampleRate, pitch, cached.detuneAmount);
  }

  bool primed = false;
  TuningInputs cached{};
  bool lagsKnown = false;
  // While lagsKnown: how far each read index trails the write index, the period rounded up.
  VstInt32 lag[kNumStrings] = {};
  // Otherwise: the exact periods.
  double period[kNumStrings] = {};
  // From the last estimate, four strings a vector: each period, its room to move down and up, and
  // how its stretched rate moves with the detune; and the fine tuning and detune it was made at.
  typedef double Spans __attribute__((vector_size(32)));
  Spans estimatedPeriod[kNumStrings / 4] = {}, roomBelow[kNumStrings / 4] = {}, roomAbove[kNumStrings / 4] = {},
        stretchPerDetune[kNumStrings / 4] = {};
  double estimatedTune = 0.0, estimatedDetune = 0.0;
};
