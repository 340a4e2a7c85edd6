// The sound: both audio callbacks run the bank sample by sample. The mono average of the input
// excites all twelve strings; each string's loss filter reads its line one period back and feeds
// it back scaled by `feedback`; two wet sums built from the strings are cross-faded with the dry
// input and scaled by `outputGain`.
#include <cmath>

#include "resonance_effect.h"

namespace {

// Added to the input while the bank is excited, alternating in sign from sample to sample, so that
// even silent input keeps a tiny signal moving through the strings. The float nearest 1e-9.
constexpr float kExcitationOffset = 1e-9f;

// Every string feeds both outputs: its filter state one side (even strings left, odd right) and
// its line, read at the index of its mirror string 11 - j, the other.
constexpr int kLeftStates[6] = {0, 2, 4, 6, 8, 10};
constexpr int kRightStates[6] = {1, 3, 5, 7, 9, 11};
constexpr int kLeftTapLines[6] = {1, 3, 5, 7, 9, 11};
constexpr int kRightTapLines[6] = {0, 2, 4, 6, 8, 10};

}  // namespace

void ResonanceEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void ResonanceEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}

template <bool accumulate>
void ResonanceEffect::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (sampleFrames <= 0) return;
  const float* inL = inputs[0];
  const float* inR = inputs[1];
  float* outL = outputs[0];
  float* outR = outputs[1];
  float offset = kExcitationOffset;

  for (VstInt32 n = 0; n < sampleFrames; ++n) {
    // Both inputs are read before either output is written, so the buffers may be the same.
    float dL, dR, xL, xR;
    if (!bypass) {
      dL = static_cast<float>(static_cast<double>(inL[n]) + offset);
      dR = static_cast<float>(static_cast<double>(inR[n]) + offset);
      xL = dL;
      xR = dR;
    } else {
      // Bypassed, the strings only ring out; the dry signal passes untouched.
      dL = inL[n];
      dR = inR[n];
      xL = 0.0f;
      xR = 0.0f;
    }
    offset = -offset;

    const VstInt32 write = writePos;
    VstInt32 read[kNumStrings];
    float state[kNumStrings];
    for (int i = 0; i < kNumStrings; ++i) {
      read[i] = readPos[i];
      const double s = filterState[i];
      state[i] = static_cast<float>(s + (static_cast<double>(lines[i][read[i]]) - s) * damping[i]);
      filterState[i] = state[i];
    }

    const double excitation = (static_cast<double>(xL) + static_cast<double>(xR)) * 0.5;
    const double loopGain = feedback;
    for (int i = 0; i < kNumStrings; ++i)
      lines[i][write] = static_cast<float>(excitation + static_cast<double>(state[i]) * loopGain);

    // Read after the writes, through the same indices the filters used.
    double sumL = 0.0, sumR = 0.0;
    for (int j = 0; j < 6; ++j) sumL += state[kLeftStates[j]];
    for (int j = 0; j < 6; ++j) sumL += lines[kLeftTapLines[j]][read[kNumStrings - 1 - kLeftTapLines[j]]];
    for (int j = 0; j < 6; ++j) sumR += state[kRightStates[j]];
    for (int j = 0; j < 6; ++j) sumR += lines[kRightTapLines[j]][read[kNumStrings - 1 - kRightTapLines[j]]];
    const float wetL = static_cast<float>(sumL);
    const float wetR = static_cast<float>(sumR);

    const double mix = mixAmount;
    const float yL = static_cast<float>(dL + (wetL * 0.075 - dL) * mix);
    const float yR = static_cast<float>(dR + (wetR * 0.075 - dR) * mix);

    const double detuneGoal = detuneTarget;
    const double detune = detuneAmount;
    if (std::fabs(detuneGoal - detune) > 0.002)
      detuneAmount = static_cast<float>(detune + (detuneGoal - detune) * 0.00075);
    else
      detuneAmount = static_cast<float>(detuneGoal);

    // Fine tuning glides exponentially but never faster than 0.00002 per sample.
    const double tuneGoal = tuneTarget;
    const float old = tuneRatio;
    if (std::fabs(tuneGoal - old) > 0.0015) {
      float next = static_cast<float>(old + (tuneGoal - old) * 0.00025);
      if (std::fabs(static_cast<double>(old) - next) > 0.00002)
        next = static_cast<float>(next > old ? old + 0.00002 : old - 0.00002);
      tuneRatio = next;
    } else {
      tuneRatio = static_cast<float>(tuneGoal);
    }

    updateReadPositions();

    const double gain = outputGain;
    if (accumulate) {
      outL[n] = static_cast<float>(outL[n] + yL * gain);
      outR[n] = static_cast<float>(outR[n] + yR * gain);
    } else {
      outL[n] = static_cast<float>(yL * gain);
      outR[n] = static_cast<float>(yR * gain);
    }

    writePos = (write + 1) & kLineMask;
    for (auto& pos : readPos) pos = (pos + 1) & kLineMask;
  }
}
