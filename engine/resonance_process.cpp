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
// Numbers that are not finite never settle in the bank: an input sample that is not finite
// excites no string (the dry path still passes it on as the host gave it), and a bank that has
// gone non-finite anyway, through coefficients far outside their range, is silenced and rewound
// at the end of the call, so the next call starts clean once the values are sane again. Finite
// input and finite states give the same samples as ever.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "glide.h"
#include "resonance_engine.h"
#include "string_tuning.h"
#include "vectors.h"

namespace {

// Added to the input while the bank is excited, alternating in sign from sample to sample, so that
// even silent input keeps a tiny signal moving through the strings. The float nearest 1e-9.
constexpr float kExcitationOffset = 1e-9f;

// The longest run of samples that goes through on one reading of the values other threads write.
constexpr std::int32_t kRun = 64;
// While gliding, the samples of a run whose lags are first tried together.
constexpr std::int32_t kStretch = 16;

bool processorHasWideVectors() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

std::atomic<EngineVectors> engineVectors{EngineVectors::widest};

}  // namespace

void setEngineVectors(EngineVectors vectors) { engineVectors = vectors; }

bool ResonanceEngine::chooseWideVectors() {
  return engineVectors == EngineVectors::widest && processorHasWideVectors();
}

#define RESONANCE_BANK portable_bank
#define RESONANCE_BANK_RUN runPortableBank
#define RESONANCE_WIDEN(value) __builtin_convertvector(value, Double4)
#define RESONANCE_PLUS(a, b) ((a) + (b))
#include "bank_kernel.inc"
#undef RESONANCE_PLUS
#undef RESONANCE_WIDEN
#undef RESONANCE_BANK_RUN
#undef RESONANCE_BANK

#if defined(__x86_64__) || defined(__i386__)
// The same algorithm for 256-bit vectors. The compiler widens four floats to four doubles in two
// halves; the processor's instruction does it at once. a + b goes through the multiply-add units
// as a × 1 + b, the same sum to the bit.
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#define RESONANCE_BANK wide_bank
#define RESONANCE_BANK_RUN runWideBank
#define RESONANCE_WIDEN(value) reinterpret_cast<Double4>(_mm256_cvtps_pd(reinterpret_cast<__m128>(value)))
#define RESONANCE_PLUS(a, b) \
  reinterpret_cast<Double4>(_mm256_fmadd_pd(reinterpret_cast<__m256d>(a), _mm256_set1_pd(1.0), reinterpret_cast<__m256d>(b)))
#include "bank_kernel.inc"
#undef RESONANCE_PLUS
#undef RESONANCE_WIDEN
#undef RESONANCE_BANK_RUN
#undef RESONANCE_BANK
#pragma GCC pop_options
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
