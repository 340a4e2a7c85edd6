// The sound: both audio callbacks run the string bank sample by sample (bank_kernel.inc says how to
// read it). The mono average of the input excites all twelve strings; each string's loss filter
// reads its line one period back and feeds it back scaled by `feedback`; two wet sums built from
// the strings are cross-faded with the dry input and scaled by `outputGain`.
//
// The one kernel body is compiled twice: portably, and, where the processor has them, for 256-bit
// vectors with multiply-add units, which then take some of the additions. Both give the same bits.
//
// The audio thread works on its own copies of the filter states, the read indices, the damping
// coefficients, the write index and the glides, and stores them back at the end of every call. It
// reads the values other threads write once for each run of at most kRun samples, so a change made
// during a run lands at the next one; the requests it honours before each run.
//
// Numbers that are not finite never settle in the bank: an excitation that is not finite, or
// larger than the strings can carry (kLargestExcitation, bank_kernel.h), excites no string (the
// dry path still passes the input on as the host gave it), and a bank that has gone non-finite
// anyway, through coefficients far outside their range, is silenced and rewound at the end of the
// call, so the next call starts clean once the values are sane again. Every other input and finite
// states give the same samples as ever.
#include <atomic>

#include "resonance_engine.h"

namespace {

std::atomic<EngineVectors> engineVectors{EngineVectors::widest};

}  // namespace

bool processorHasWideVectors() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

void setEngineVectors(EngineVectors vectors) { engineVectors = vectors; }

bool ResonanceEngine::chooseWideVectors() {
  return engineVectors == EngineVectors::widest && processorHasWideVectors();
}

#include "bank_kernel.inc"

#if defined(__x86_64__) || defined(__i386__)
// The same algorithm for 256-bit vectors.
#define RESONANCE_BANK_WIDE 1
#include "bank_kernel.inc"
#else
template <bool accumulate>
void ResonanceEngine::runWideBank(float** inputs, float** outputs, std::int32_t sampleFrames) {
  runPortableBank<accumulate>(inputs, outputs, sampleFrames);
}
#endif

template <bool accumulate>
void ResonanceEngine::processBlock(float** inputs, float** outputs, std::int32_t sampleFrames) {
  if (sampleFrames <= 0) return;
  if (wideVectors)
    runWideBank<accumulate>(inputs, outputs, sampleFrames);
  else
    runPortableBank<accumulate>(inputs, outputs, sampleFrames);
  // A bank that has gone non-finite would stay so for good; it starts again from silence, as after
  // a reset (the glides go on), and rings again once the values are sane.
  if (!bankIsFinite()) silenceBank();
}

void ResonanceEngine::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void ResonanceEngine::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}
