// The sound: both audio callbacks run the bank sample by sample. The mono average of the input
// excites all twelve strings; each string's loss filter reads its line one period back and feeds
// it back scaled by `feedback`; two wet sums built from the strings are cross-faded with the dry
// input and scaled by `outputGain`.
//
// The audio thread works on its own copies of the filter states, the read indices and the damping
// coefficients, kept in plain locals the compiler can hold in registers and vectors. It stores
// them back at the end of each block and reads a rewritten index or coefficient from the next
// sample, which it learns of from a version count it compares every sample. A reset made while a
// block runs reaches the filter states with the next block.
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

template <bool accumulate>
void ResonanceEffect::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (sampleFrames <= 0) return;
  const float* inL = inputs[0];
  const float* inR = inputs[1];
  float* outL = outputs[0];
  float* outR = outputs[1];
  float* line[kNumStrings];
  for (int i = 0; i < kNumStrings; ++i) line[i] = lines[i].get();

  double state[kNumStrings];
  for (int i = 0; i < kNumStrings; ++i) state[i] = filterState[i];
  std::uint32_t indicesSeen = indexVersion.load(std::memory_order_acquire);
  VstInt32 read[kNumStrings];
  for (int i = 0; i < kNumStrings; ++i) read[i] = readPos[i];
  std::uint32_t dampingSeen = dampingVersion.load(std::memory_order_acquire);
  double loss[kNumStrings];
  for (int i = 0; i < kNumStrings; ++i) loss[i] = damping[i];
  float offset = kExcitationOffset;

  for (VstInt32 n = 0; n < sampleFrames; ++n) {
    const std::uint32_t indicesNow = indexVersion.load(std::memory_order_acquire);
    if (indicesNow != indicesSeen) {
      indicesSeen = indicesNow;
      for (int i = 0; i < kNumStrings; ++i) read[i] = readPos[i];
    }
    const std::uint32_t dampingNow = dampingVersion.load(std::memory_order_acquire);
    if (dampingNow != dampingSeen) {
      dampingSeen = dampingNow;
      for (int i = 0; i < kNumStrings; ++i) loss[i] = damping[i];
    }

    // Both inputs are read before either output is written, so the buffers may be the same.
    float dL, dR;
    double excitation;
    if (!bypass) {
      dL = static_cast<float>(static_cast<double>(inL[n]) + offset);
      dR = static_cast<float>(static_cast<double>(inR[n]) + offset);
      excitation = (static_cast<double>(dL) + static_cast<double>(dR)) * 0.5;
    } else {
      // Bypassed, the strings only ring out; the dry signal passes untouched.
      dL = inL[n];
      dR = inR[n];
      excitation = 0.0;
    }
    offset = -offset;

    const VstInt32 write = writePos;
    for (int i = 0; i < kNumStrings; ++i) {
      const double leaving = line[i][read[i]];
      state[i] = static_cast<float>(state[i] + (leaving - state[i]) * loss[i]);
    }
    const double loopGain = feedback;
    for (int i = 0; i < kNumStrings; ++i) line[i][write] = static_cast<float>(excitation + state[i] * loopGain);

    // Read after the writes, through the same indices the filters used.
    double sumL = state[kLeftStates[0]], sumR = state[kRightStates[0]];
    for (int j = 1; j < 6; ++j) sumL += state[kLeftStates[j]];
    for (int j = 0; j < 6; ++j) sumL += line[kLeftTapLines[j]][read[kNumStrings - 1 - kLeftTapLines[j]]];
    for (int j = 1; j < 6; ++j) sumR += state[kRightStates[j]];
    for (int j = 0; j < 6; ++j) sumR += line[kRightTapLines[j]][read[kNumStrings - 1 - kRightTapLines[j]]];
    const float wetL = static_cast<float>(sumL);
    const float wetR = static_cast<float>(sumR);

    const double mix = mixAmount;
    const float yL = static_cast<float>(dL + (wetL * 0.075 - dL) * mix);
    const float yR = static_cast<float>(dR + (wetR * 0.075 - dR) * mix);

    const double detuneGoal = detuneTarget;
    const double detune = detuneAmount;
    const float nextDetune = static_cast<float>(
        std::fabs(detuneGoal - detune) > 0.002 ? detune + (detuneGoal - detune) * 0.00075 : detuneGoal);
    detuneAmount = nextDetune;

    // Fine tuning glides exponentially but never faster than 0.00002 per sample.
    const double tuneGoal = tuneTarget;
    const float old = tuneRatio;
    float nextTune = static_cast<float>(tuneGoal);
    if (std::fabs(tuneGoal - old) > 0.0015) {
      nextTune = static_cast<float>(old + (tuneGoal - old) * 0.00025);
      if (std::fabs(static_cast<double>(old) - nextTune) > 0.00002)
        nextTune = static_cast<float>(nextTune > old ? old + 0.00002 : old - 0.00002);
    }
    tuneRatio = nextTune;

    // The tuning rule at this write index, with the read indices already advanced to the next.
    tuning.nextReadPositions({sampleRate, transposeRatio, nextTune, nextDetune}, write, read);

    const double gain = outputGain;
    if (accumulate) {
      outL[n] = static_cast<float>(outL[n] + yL * gain);
      outR[n] = static_cast<float>(outR[n] + yR * gain);
    } else {
      outL[n] = static_cast<float>(yL * gain);
      outR[n] = static_cast<float>(yR * gain);
    }
    writePos = (write + 1) & kLineMask;
  }

  for (int i = 0; i < kNumStrings; ++i) readPos[i] = read[i];
  for (int i = 0; i < kNumStrings; ++i) filterState[i] = static_cast<float>(state[i]);
}

void ResonanceEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void ResonanceEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}
