// The sound: both audio callbacks run the bank sample by sample. The mono average of the input
// excites all twelve strings; each string's loss filter reads its line one period back and feeds
// it back scaled by `feedback`; two wet sums built from the strings are cross-faded with the dry
// input and scaled by `outputGain`.
//
// The strings are worked four at a time in double-precision vectors: the same operations in the
// same order as one string at a time, so every sample is the same to the bit. Four samples go
// through at once: a string's four samples lie side by side in its line, and a 4 × 4 transposition
// turns them into four samples of four strings. Which index each string reads at needs no division
// while its period stays clear of whole numbers: the glides move one way through a run, so the
// periods of a stretch of samples lie between those of its ends (string_tuning.h). Each block's
// filters, which wait on one another, run before the rest of the block before them. The one body
// (bank_kernel.inc) is compiled twice, portably and, where the processor has them, for 256-bit
// vectors with multiply-add units, which then take some of the additions.
//
// The audio thread works on its own copies of the filter states, the read indices, the damping
// coefficients, the write index and the glides. It publishes the write index and the glides after
// each run of at most 64 samples and the rest at the end of the call. It reads the values other
// threads write once for each run, so a change made during a run lands at the next one; a rewritten
// index or coefficient it learns of from a version count.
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
#include <type_traits>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "resonance_effect.h"
#include "string_tuning.h"

namespace {

// Added to the input while the bank is excited, alternating in sign from sample to sample, so that
// even silent input keeps a tiny signal moving through the strings. The float nearest 1e-9.
constexpr float kExcitationOffset = 1e-9f;

// The longest run of samples that goes through on one reading of the values other threads write.
constexpr VstInt32 kRun = 64;
// While gliding, the samples of a run whose lags are first tried together.
constexpr VstInt32 kStretch = 16;

std::atomic<EngineVectors> engineVectors{EngineVectors::widest};

bool processorHasWideVectors() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}


}  // namespace

void setEngineVectors(EngineVectors vectors) { engineVectors = vectors; }

bool ResonanceEffect::chooseWideVectors() {
  return engineVectors == EngineVectors::widest && processorHasWideVectors();
}

#define RESONANCE_BANK portable_bank
#define RESONANCE_BANK_RUN runPortableBank
#define RESONANCE_WIDEN(value) __builtin_convertvector(value, Doubles)
#define RESONANCE_PLUS(a, b) ((a) + (b))
#include "bank_kernel.inc"
#undef RESONANCE_PLUS
#undef RESONANCE_WIDEN
#undef RESONANCE_BANK_RUN
#undef RESONANCE_BANK

#if defined(__x86_64__) || defined(__i386__)
// The same algorithm for 256-bit vectors, chosen at run time where the processor has them. The
// compiler widens four floats to four doubles in two halves; the processor's instruction does it
// at once.
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#define RESONANCE_BANK wide_bank
#define RESONANCE_BANK_RUN runWideBank
#define RESONANCE_WIDEN(value) reinterpret_cast<Doubles>(_mm256_cvtps_pd(reinterpret_cast<__m128>(value)))
#define RESONANCE_PLUS(a, b) \
  reinterpret_cast<Doubles>(_mm256_fmadd_pd(reinterpret_cast<__m256d>(a), _mm256_set1_pd(1.0), reinterpret_cast<__m256d>(b)))
#include "bank_kernel.inc"
#undef RESONANCE_PLUS
#undef RESONANCE_WIDEN
#undef RESONANCE_BANK_RUN
#undef RESONANCE_BANK
#pragma GCC pop_options
#else
template <bool accumulate>
void ResonanceEffect::runWideBank(float** inputs, float** outputs, VstInt32 sampleFrames) {
  runPortableBank<accumulate>(inputs, outputs, sampleFrames);
}
#endif

bool ResonanceEffect::bankIsFinite() const {
  // A loop gain that is not finite writes non-finite samples into every line at once, before any
  // filter state need show it. A filter state that is not finite stays so: NaN and infinities
  // only breed NaN through the filter.
  bool finite = std::isfinite(static_cast<float>(feedback));
  for (const auto& state : filterState) finite = finite && std::isfinite(static_cast<float>(state));
  return finite;
}

template <bool accumulate>
void ResonanceEffect::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (sampleFrames <= 0) return;
  if (wideVectors)
    runWideBank<accumulate>(inputs, outputs, sampleFrames);
  else
    runPortableBank<accumulate>(inputs, outputs, sampleFrames);
  // A bank that has gone non-finite (through coefficients far outside their range) would stay so
  // for good; it starts again from silence, as after a reset, and rings again once the values are
  // sane.
  if (!bankIsFinite()) silenceBank();
}

void ResonanceEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void ResonanceEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}
