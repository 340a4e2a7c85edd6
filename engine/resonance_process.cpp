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
// The longest run of samples at rest that goes through on one reading of the shared values.
constexpr VstInt32 kRestRun = 64;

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

  auto loadIndices = [&]() RESONANCE_LAMBDA_INLINE {
    for (int i = 0; i < kNumStrings; ++i) rowOf[i] = static_cast<std::uint32_t>(readPos[i]) * kRowStride;
    indicesRewritten = true;
    write = writePos;
    detune = detuneAmount;
    tune = tuneRatio;
  };
  auto loadDamping = [&]() RESONANCE_LAMBDA_INLINE {
    for (int g = 0; g < kGroups; ++g)
      loss[g] = Doubles{damping[4 * g], damping[4 * g + 1], damping[4 * g + 2], damping[4 * g + 3]};
  };
  for (int g = 0; g < kGroups; ++g)
    state[g] = Doubles{filterState[4 * g], filterState[4 * g + 1], filterState[4 * g + 2], filterState[4 * g + 3]};
  std::uint32_t indicesSeen = indexVersion.load(std::memory_order_acquire);
  loadIndices();
  // The indices the last call stored are this thread's own, still moving on by one a sample, unless
  // something has rewritten them since.
  indicesRewritten = indicesSeen != indicesStored;
  std::uint32_t dampingSeen = dampingVersion.load(std::memory_order_acquire);
  loadDamping();
  float offset = kExcitationOffset;

  // A run of samples through the strings, string i reading at readRows[t][i] in sample t and the
  // lines written from index `from` on. First the dry samples and
  // the excitation; then, sample by sample, each string's filter takes the sample that left its
  // line one period ago, the twelve lines take their new samples side by side in the write row,
  // and the taps are read through the same read rows; last the wet sums, the mix and the output,
  // which no later sample depends on.
  alignas(32) float dryL[kRestRun], dryR[kRestRun];
  alignas(32) double excitations[kRestRun];
  alignas(32) float states[kNumStrings][kRestRun];
  alignas(32) float taps[kNumStrings][kRestRun];
  alignas(32) std::uint32_t readRows[kRestRun][kNumStrings];
  auto ring = [&](VstInt32 n, VstInt32 run, VstInt32 from, bool bypassed, double loopGain, double mix,
                  double gain) RESONANCE_LAMBDA_INLINE {
    // All inputs of the run are read before any output is written, so the buffers may be the same.
    for (VstInt32 t = 0; t < run; ++t) {
      if (!bypassed) {
        dryL[t] = static_cast<float>(static_cast<double>(inL[n + t]) + offset);
        dryR[t] = static_cast<float>(static_cast<double>(inR[n + t]) + offset);
        excitations[t] = (static_cast<double>(dryL[t]) + static_cast<double>(dryR[t])) * 0.5;
      } else {
        // Bypassed, the strings only ring out; the dry signal passes untouched.
        dryL[t] = inL[n + t];
        dryR[t] = inR[n + t];
        excitations[t] = 0.0;
      }
      offset = -offset;
    }

    const Doubles feedbackGain = {loopGain, loopGain, loopGain, loopGain};
    for (VstInt32 t = 0; t < run; ++t) {
      const std::uint32_t* at = readRows[t];
      float* const row = rows + ((from + t) & kLineMask) * kRowStride;
      for (int g = 0; g < kGroups; ++g) {
        const float* column = rows + 4 * g;
        const std::uint32_t* in = at + 4 * g;
        const Floats leaving = {column[in[0]], column[in[1] + 1], column[in[2] + 2], column[in[3] + 3]};
        const Doubles filtered = state[g] + (__builtin_convertvector(leaving, Doubles) - state[g]) * loss[g];
        const Floats kept = __builtin_convertvector(filtered, Floats);
        state[g] = __builtin_convertvector(kept, Doubles);
        for (int j = 0; j < 4; ++j) states[4 * g + j][t] = kept[j];
      }
      const double e = excitations[t];
      for (int g = 0; g < kGroups; ++g) {
        const Floats entering = __builtin_convertvector(Doubles{e, e, e, e} + state[g] * feedbackGain, Floats);
        std::memcpy(row + 4 * g, &entering, sizeof entering);
      }
      // Line 11 - k read at string k's index lies in string k's read row.
      for (int k = 0; k < kNumStrings; ++k) taps[k][t] = rows[at[k] + (kNumStrings - 1 - k)];
    }

    // Left: the even strings' states, then lines 1, 3, …, 11 at the indices of strings 10, 8, …, 0.
    // Right: the odd strings' states, then lines 0, 2, …, 10 at the indices of strings 11, 9, …, 1.
    // Summed in this order, which the result depends on.
    for (VstInt32 t = 0; t < run; ++t) {
      double sumL = states[0][t];
      sumL += states[2][t];
      sumL += states[4][t];
      sumL += states[6][t];
      sumL += states[8][t];
      sumL += states[10][t];
      sumL += taps[10][t];
      sumL += taps[8][t];
      sumL += taps[6][t];
      sumL += taps[4][t];
      sumL += taps[2][t];
      sumL += taps[0][t];
      double sumR = states[1][t];
      sumR += states[3][t];
      sumR += states[5][t];
      sumR += states[7][t];
      sumR += states[9][t];
      sumR += states[11][t];
      sumR += taps[11][t];
      sumR += taps[9][t];
      sumR += taps[7][t];
      sumR += taps[5][t];
      sumR += taps[3][t];
      sumR += taps[1][t];
      const float wetL = static_cast<float>(sumL);
      const float wetR = static_cast<float>(sumR);
      const float yL = static_cast<float>(dryL[t] + (wetL * 0.075 - dryL[t]) * mix);
      const float yR = static_cast<float>(dryR[t] + (wetR * 0.075 - dryR[t]) * mix);
      if (accumulate) {
        outL[n + t] = static_cast<float>(outL[n + t] + yL * gain);
        outR[n + t] = static_cast<float>(outR[n + t] + yR * gain);
      } else {
        outL[n + t] = static_cast<float>(yL * gain);
        outR[n + t] = static_cast<float>(yR * gain);
      }
    }
  };

  for (VstInt32 n = 0; n < sampleFrames;) {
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
    const bool bypassed = bypass != 0;
    const double loopGain = feedback;
    const double mix = mixAmount;
    const double gain = outputGain;
    const float detuneGoal = detuneTarget;
    const float tuneGoal = tuneTarget;
    const TuningInputs pitch{sampleRate, transposeRatio, tune, detune};

    // The values above were read for the first sample of a run and serve the whole run.
    const VstInt32 run = sampleFrames - n < kRestRun ? sampleFrames - n : kRestRun;
    if (!indicesRewritten && detune == detuneGoal && tune == tuneGoal && tuning.holds(pitch)) {
      // At rest: the glides have arrived and every read index moves on by one a sample.
      for (VstInt32 t = 0; t < run; ++t) {
        std::memcpy(readRows[t], rowOf, sizeof rowOf);
        tuning.advance<kRowStride>(1, rowOf);
      }
    } else {
      for (VstInt32 t = 0; t < run; ++t) {
        std::memcpy(readRows[t], rowOf, sizeof rowOf);
        detune = static_cast<float>(std::fabs(static_cast<double>(detuneGoal) - detune) > 0.002
                                        ? detune + (static_cast<double>(detuneGoal) - detune) * 0.00075
                                        : detuneGoal);
        // Fine tuning glides exponentially but never faster than 0.00002 per sample.
        const float old = tune;
        tune = tuneGoal;
        if (std::fabs(static_cast<double>(tuneGoal) - old) > 0.0015) {
          tune = static_cast<float>(old + (static_cast<double>(tuneGoal) - old) * 0.00025);
          if (std::fabs(static_cast<double>(old) - tune) > 0.00002)
            tune = static_cast<float>(tune > old ? old + 0.00002 : old - 0.00002);
        }
        // The tuning rule at this sample's write index, with the read indices advanced to the next.
        tuning.nextRows<kRowStride>({pitch.sampleRate, pitch.transposeRatio, tune, detune}, (write + t) & kLineMask,
                                    indicesRewritten, rowOf);
        indicesRewritten = false;
      }
      detuneAmount = detune;
      tuneRatio = tune;
    }
    ring(n, run, write, bypassed, loopGain, mix, gain);
    write = (write + run) & kLineMask;
    writePos = write;
    n += run;
  }

  for (int i = 0; i < kNumStrings; ++i) readPos[i] = static_cast<VstInt32>(rowOf[i] / kRowStride);
  indicesStored = indicesSeen;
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
