// The sound: both audio callbacks run the bank sample by sample. The mono average of the input
// excites all twelve strings; each string's loss filter reads its line one period back and feeds
// it back scaled by `feedback`; two wet sums built from the strings are cross-faded with the dry
// input and scaled by `outputGain`.
//
// The strings are worked four at a time in double-precision vectors: the same operations in the
// same order as one string at a time, so every sample is the same to the bit. The one body is
// compiled twice, portably and, where the processor has them, for 256-bit vectors.
//
// The audio thread works on its own copies of the filter states, the read indices, the damping
// coefficients, the write index and the glides. It publishes the write index and the glides every
// sample and the rest at the end of each block, and it takes a rewritten index or coefficient from
// the next sample, which it learns of from a version count it compares every sample. A reset made
// while a block runs reaches the filter states with the next block.
#include <atomic>
#include <cmath>
#include <cstring>

#include "resonance_effect.h"

namespace {

// Added to the input while the bank is excited, alternating in sign from sample to sample, so that
// even silent input keeps a tiny signal moving through the strings. The float nearest 1e-9.
constexpr float kExcitationOffset = 1e-9f;

// Four strings side by side.
typedef double Doubles __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(16)));
constexpr int kGroups = kNumStrings / 4;

std::atomic<EngineVectors> engineVectors{EngineVectors::widest};

bool processorHasWideVectors() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace

void setEngineVectors(EngineVectors vectors) { engineVectors = vectors; }

bool ResonanceEffect::chooseWideVectors() {
  return engineVectors == EngineVectors::widest && processorHasWideVectors();
}

template <bool accumulate>
RESONANCE_INLINE void ResonanceEffect::runBank(float** inputs, float** outputs, VstInt32 sampleFrames) {
  const float* inL = inputs[0];
  const float* inR = inputs[1];
  float* outL = outputs[0];
  float* outR = outputs[1];
  float* const rows = lineRows;

  // Filter states are floats; they are held widened, as every use of them is in double precision.
  Doubles state[kGroups];
  Doubles loss[kGroups];
  // Where each string reads: its read index times the row length.
  std::uint32_t rowOf[kNumStrings];
  bool indicesRewritten = true;
  VstInt32 write;
  float detune, tune;

  auto loadIndices = [&] {
    for (int i = 0; i < kNumStrings; ++i) rowOf[i] = static_cast<std::uint32_t>(readPos[i]) * kRowStride;
    indicesRewritten = true;
    write = writePos;
    detune = detuneAmount;
    tune = tuneRatio;
  };
  auto loadDamping = [&] {
    for (int g = 0; g < kGroups; ++g)
      loss[g] = Doubles{damping[4 * g], damping[4 * g + 1], damping[4 * g + 2], damping[4 * g + 3]};
  };
  for (int g = 0; g < kGroups; ++g)
    state[g] = Doubles{filterState[4 * g], filterState[4 * g + 1], filterState[4 * g + 2], filterState[4 * g + 3]};
  std::uint32_t indicesSeen = indexVersion.load(std::memory_order_acquire);
  loadIndices();
  std::uint32_t dampingSeen = dampingVersion.load(std::memory_order_acquire);
  loadDamping();
  float offset = kExcitationOffset;

  for (VstInt32 n = 0; n < sampleFrames; ++n) {
    const std::uint32_t indicesNow = indexVersion.load(std::memory_order_acquire);
    if (indicesNow != indicesSeen) {
      indicesSeen = indicesNow;
      loadIndices();
    }
    const std::uint32_t dampingNow = dampingVersion.load(std::memory_order_acquire);
    if (dampingNow != dampingSeen) {
      dampingSeen = dampingNow;
      loadDamping();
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

    // Each string's filter takes the sample that left its line one period ago; then the twelve
    // lines take their new samples, side by side in the row at the write index.
    const double loopGain = feedback;
    float* const row = rows + write * kRowStride;
    for (int g = 0; g < kGroups; ++g) {
      const std::uint32_t* at = rowOf + 4 * g;
      const float* column = rows + 4 * g;
      const Floats leaving = {column[at[0]], column[at[1] + 1], column[at[2] + 2], column[at[3] + 3]};
      const Doubles filtered = state[g] + (__builtin_convertvector(leaving, Doubles) - state[g]) * loss[g];
      state[g] = __builtin_convertvector(__builtin_convertvector(filtered, Floats), Doubles);
    }
    for (int g = 0; g < kGroups; ++g) {
      const Floats written =
          __builtin_convertvector(Doubles{excitation, excitation, excitation, excitation} +
                                      state[g] * Doubles{loopGain, loopGain, loopGain, loopGain},
                                  Floats);
      std::memcpy(row + 4 * g, &written, sizeof written);
    }

    // After the writes, through the same indices: line 11 - k read at string k's index. Left: the
    // even strings' states, then lines 1, 3, …, 11 at the indices of strings 10, 8, …, 0. Right:
    // the odd strings' states, then lines 0, 2, …, 10 at the indices of strings 11, 9, …, 1.
    // Summed in this order, which the result depends on.
    auto tap = [&](int k) { return static_cast<double>(rows[rowOf[k] + (kNumStrings - 1 - k)]); };
    double sumL = state[0][0];
    sumL += state[0][2];
    sumL += state[1][0];
    sumL += state[1][2];
    sumL += state[2][0];
    sumL += state[2][2];
    double sumR = state[0][1];
    sumR += state[0][3];
    sumR += state[1][1];
    sumR += state[1][3];
    sumR += state[2][1];
    sumR += state[2][3];
    for (int k = kNumStrings - 2; k >= 0; k -= 2) sumL += tap(k);
    for (int k = kNumStrings - 1; k >= 1; k -= 2) sumR += tap(k);
    const float wetL = static_cast<float>(sumL);
    const float wetR = static_cast<float>(sumR);

    const double mix = mixAmount;
    const float yL = static_cast<float>(dL + (wetL * 0.075 - dL) * mix);
    const float yR = static_cast<float>(dR + (wetR * 0.075 - dR) * mix);

    const double detuneGoal = detuneTarget;
    detune = static_cast<float>(std::fabs(detuneGoal - detune) > 0.002 ? detune + (detuneGoal - detune) * 0.00075
                                                                        : detuneGoal);
    detuneAmount = detune;

    // Fine tuning glides exponentially but never faster than 0.00002 per sample.
    const double tuneGoal = tuneTarget;
    const float old = tune;
    tune = static_cast<float>(tuneGoal);
    if (std::fabs(tuneGoal - old) > 0.0015) {
      tune = static_cast<float>(old + (tuneGoal - old) * 0.00025);
      if (std::fabs(static_cast<double>(old) - tune) > 0.00002)
        tune = static_cast<float>(tune > old ? old + 0.00002 : old - 0.00002);
    }
    tuneRatio = tune;

    // The tuning rule at this write index, with the read indices already advanced to the next.
    tuning.nextRows<kRowStride>({sampleRate, transposeRatio, tune, detune}, write, indicesRewritten, rowOf);
    indicesRewritten = false;

    const double gain = outputGain;
    if (accumulate) {
      outL[n] = static_cast<float>(outL[n] + yL * gain);
      outR[n] = static_cast<float>(outR[n] + yR * gain);
    } else {
      outL[n] = static_cast<float>(yL * gain);
      outR[n] = static_cast<float>(yR * gain);
    }
    write = (write + 1) & kLineMask;
    writePos = write;
  }

  for (int i = 0; i < kNumStrings; ++i) readPos[i] = static_cast<VstInt32>(rowOf[i] / kRowStride);
  for (int i = 0; i < kNumStrings; ++i) filterState[i] = static_cast<float>(state[i / 4][i % 4]);
}

template <bool accumulate>
void ResonanceEffect::processPortable(float** inputs, float** outputs, VstInt32 sampleFrames) {
  runBank<accumulate>(inputs, outputs, sampleFrames);
}

#if defined(__x86_64__) || defined(__i386__)
template <bool accumulate>
__attribute__((target("avx2"))) void ResonanceEffect::processWide(float** inputs, float** outputs,
                                                                  VstInt32 sampleFrames) {
  runBank<accumulate>(inputs, outputs, sampleFrames);
}
#else
template <bool accumulate>
void ResonanceEffect::processWide(float** inputs, float** outputs, VstInt32 sampleFrames) {
  runBank<accumulate>(inputs, outputs, sampleFrames);
}
#endif

template <bool accumulate>
void ResonanceEffect::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (sampleFrames <= 0) return;
  if (wideVectors)
    processWide<accumulate>(inputs, outputs, sampleFrames);
  else
    processPortable<accumulate>(inputs, outputs, sampleFrames);
}

void ResonanceEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void ResonanceEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}
