// The tuning rule, and the audio thread's cache of it: a string's period only changes when the
// sample rate, the pitch or the detune does, so its division runs again only then, and in between
// each read index just follows the write index.
#pragma once

#include <cstdint>
#include <cstring>

#include "audioeffect.h"
#include "string_tables.h"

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

  // Equal to the bit: the same bits give the same periods, NaN included.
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

// Only the audio thread uses it, so nothing in it is shared.
class StringTuning {
 public:
  // The read index of every string for the sample after the one written at `write`: the rule's
  // index, advanced by one. While a glide moves the inputs every sample the rule runs as it is;
  // once they hold still for a sample, the periods are cached.
  void nextReadPositions(const TuningInputs& inputs, VstInt32 write, VstInt32 (&next)[kNumStrings]) {
    if (!(inputs == cached)) {
      cached = inputs;
      cachedRule = false;
      const double pitch = static_cast<double>(inputs.transposeRatio) * static_cast<double>(inputs.tuneRatio);
      for (int i = 0; i < kNumStrings; ++i)
        next[i] = (readIndex(write, stringPeriod(i, inputs.sampleRate, pitch, inputs.detuneAmount)) + 1) & kLineMask;
      return;
    }
    if (!cachedRule) cacheRule();
    if (lagsAreWhole) {
      for (int i = 0; i < kNumStrings; ++i) next[i] = (write + 1 - lag[i]) & kLineMask;
    } else {
      for (int i = 0; i < kNumStrings; ++i) next[i] = (readIndex(write, period[i]) + 1) & kLineMask;
    }
  }

 private:
  // Works out the periods of the cached inputs.
  void cacheRule();

  TuningInputs cached{};
  bool cachedRule = false;

  double period[kNumStrings] = {};
  // Set when every period lies safely between two whole numbers: then the read index trails the
  // write index by the period rounded up, whatever the write index is. Otherwise (a whole period,
  // or one out of the lines' range) the rule runs on the cached periods.
  bool lagsAreWhole = false;
  VstInt32 lag[kNumStrings] = {};
};
