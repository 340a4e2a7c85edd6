// The engine's state changes: the mapping of control values to coefficients, the requests that
// hand the clearing and re-tuning of the strings to the audio thread, the tuning rule and the
// reset. Formulas are evaluated in double precision from the stored floats and rounded to float
// where they are stored.
#include "resonance_engine.h"

#include <algorithm>
#include <cmath>

#include "string_tuning.h"

namespace {

// Decay: the loop gain per pass is 1.02^√decay / 1.0205, from 0.98 (decay 0) to 0.9995 (decay 1).
constexpr double kDecayBase = 1.02;
constexpr double kDecayDivisor = 1.0205;
// Raised to 1 / (transposition × 0.25): at the lowest transposition, a quarter of the base pitch,
// a string makes a quarter of the passes a second and keeps the loss per pass; a higher one makes
// more passes, each losing less, so the loss per second stays the same.
constexpr double kDecayPassesPerRatio = 0.25;
// Damp: the filters' coefficient is 1.84^(1 − damp) / 1.845, from 0.99729 (almost no loss) to
// 0.54201 (a strong low-pass).
constexpr double kDampBase = 1.84;
constexpr double kDampDivisor = 1.845;
// Transpose: 16^(step / 48) × 0.25 = 2^((step − 24) / 12), from −24 to +24 (kTransposeSteps).
constexpr double kTransposeSpan = 16.0;   // four octaves
constexpr double kLowestTranspose = 0.25;  // two octaves down
// Tune: 1.12246^value / 1.05946, from one semitone down (0.943877) to one up (1.059464). The
// decimals are the rounded ratios of two semitones and one, so the middle is 1.000002, not 1.
constexpr double kTuneSpan = 1.12246;
constexpr double kTuneMiddle = 1.05946;

}  // namespace

ResonanceEngine::ResonanceEngine() {
  // A cache line more than the lines need, so that they can start on a cache-line boundary.
  lineStorage.reset(new float[kNumStrings * kLineStride + 16]);
  const auto address = reinterpret_cast<std::uintptr_t>(lineStorage.get());
  constexpr std::uintptr_t kCacheLine = 64;
  lines = reinterpret_cast<float*>((address + kCacheLine - 1) / kCacheLine * kCacheLine);
  silenceBank();
}

ResonanceEngine::~ResonanceEngine() = default;

ResonanceEngine::Settings ResonanceEngine::settings() const {
  return Settings{sampleRate, outputGain, mixAmount, feedback, damping[0], transposeTarget, tuneTarget,
                  detuneTarget, bypass};
}

ResonanceEngine::Settings ResonanceEngine::settingsFor(const Controls& controls, float rate) {
  const float ratio = transposeRatioFor(controls.transpose);
  return Settings{rate,
                  outputGainFor(controls.output),
                  appliedValue(controls.mix),
                  feedbackFor(appliedValue(controls.decay), ratio),
                  dampingFor(controls.damp),
                  ratio,
                  tuneTargetFor(controls.tune),
                  appliedValue(controls.detune),
                  controls.bypass};
}

float ResonanceEngine::feedbackFor(float decay, float ratio) {
  const double perPass = std::pow(kDecayBase, std::sqrt(static_cast<double>(decay))) / kDecayDivisor;
  return static_cast<float>(std::pow(perPass, 1.0 / (static_cast<double>(ratio) * kDecayPassesPerRatio)));
}

float ResonanceEngine::dampingFor(float damp) {
  return static_cast<float>(std::pow(kDampBase, 1.0 - static_cast<double>(appliedValue(damp))) / kDampDivisor);
}

float ResonanceEngine::transposeRatioFor(float transpose) {
  return static_cast<float>(std::pow(kTransposeSpan, transposeStepFor(transpose) / kTransposeSteps) *
                            kLowestTranspose);
}

float ResonanceEngine::tuneTargetFor(float tune) {
  return static_cast<float>(std::pow(kTuneSpan, static_cast<double>(appliedValue(tune))) / kTuneMiddle);
}

void ResonanceEngine::setSampleRate(float rate) { sampleRate = rate; }

void ResonanceEngine::setOutput(float value) { outputGain = outputGainFor(value); }

void ResonanceEngine::setMix(float value) { mixAmount = appliedValue(value); }

void ResonanceEngine::setDecay(float value) {
  decay = appliedValue(value);
  feedback = feedbackFor(decay, transposeTarget);
}

void ResonanceEngine::setDamp(float value) {
  const float coefficient = dampingFor(value);
  for (auto& d : damping) d = coefficient;
  dampingVersion.fetch_add(1, std::memory_order_release);
}

void ResonanceEngine::setTranspose(float value) {
  const float ratio = transposeRatioFor(value);
  if (ratio == transposeTarget) return;
  setTransposeAlone(value);
  // The old ringing is at the old pitch: the strings start again from silence, re-tuned with the
  // sample rate of this moment.
  requestRetune(sampleRate);
}

void ResonanceEngine::setTransposeAlone(float value) {
  const float ratio = transposeRatioFor(value);
  if (ratio == transposeTarget) return;
  transposeTarget = ratio;
  feedback = feedbackFor(decay, ratio);
  transposeRatio = ratio;
}

void ResonanceEngine::restartStrings(float rate) { requestRetune(rate); }

void ResonanceEngine::requestRetune(float rate) {
  const std::uint32_t number = requestsMade.fetch_add(1, std::memory_order_relaxed) + 1;
  retuneRate = rate;
  retuneRequest.store(number, std::memory_order_release);
}

void ResonanceEngine::setTune(float value) { tuneTarget = tuneTargetFor(value); }

void ResonanceEngine::setDetune(float value) { detuneTarget = appliedValue(value); }

void ResonanceEngine::setBypass(std::int32_t state) { bypass = state; }

void ResonanceEngine::resetEngine() {
  // The transposition needs nothing: the ratio in use is always its target.
  const std::uint32_t number = requestsMade.fetch_add(1, std::memory_order_relaxed) + 1;
  resetTune = static_cast<float>(tuneTarget);
  resetDetune = static_cast<float>(detuneTarget);
  resetRequest.store(number, std::memory_order_release);
}

void ResonanceEngine::resetEngine(float tune, float detune) {
  const std::uint32_t number = requestsMade.fetch_add(1, std::memory_order_relaxed) + 1;
  resetTune = tuneTargetFor(tune);
  resetDetune = appliedValue(detune);
  resetRequest.store(number, std::memory_order_release);
}

void ResonanceEngine::honourRequests() {
  const std::uint32_t reset = resetRequest.load(std::memory_order_acquire);
  if (reset != resetsHonoured) {
    resetsHonoured = reset;
    silenceBank();
    detuneAmount = resetDetune;
    tuneRatio = resetTune;
  }
  const std::uint32_t retune = retuneRequest.load(std::memory_order_acquire);
  if (retune != retunesHonoured) {
    retunesHonoured = retune;
    // A re-tuning asked for before the last reset is part of what the reset undid.
    if (static_cast<std::int32_t>(retune - resetsHonoured) > 0) {
      clearLines();
      updateReadPositions(retuneRate);
    }
  }
}

void ResonanceEngine::updateReadPositions(float rate) {
  const double pitch = static_cast<double>(transposeRatio) * static_cast<double>(tuneRatio);
  const double detune = detuneAmount;
  for (int i = 0; i < kNumStrings; ++i) readPos[i] = readIndex(writePos, stringPeriod(i, rate, pitch, detune));
}

void ResonanceEngine::clearLines() {
  for (int i = 0; i < kNumStrings; ++i) std::fill(line(i), line(i) + kLineLength, 0.0f);
}

void ResonanceEngine::silenceBank() {
  clearLines();
  writePos = kLineMask;
  // Any index but the write position serves: the first sample reads silence through it and then
  // re-tunes every string.
  for (auto& pos : readPos) pos = 0;
  for (auto& state : filterState) state = 0.0f;
}

// Kept out of the kernel's file: next to the kernel it made the compiler lay the kernel out worse.
bool ResonanceEngine::bankIsFinite() const {
  // A loop gain that is not finite writes non-finite samples into every line at once, before any
  // filter state need show it. A filter state that is not finite stays so: NaN and infinities
  // only breed NaN through the filter.
  bool finite = std::isfinite(static_cast<float>(feedback));
  for (const float state : filterState) finite = finite && std::isfinite(state);
  return finite;
}

