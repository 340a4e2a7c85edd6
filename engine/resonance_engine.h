// ResonanceEngine: twelve tuned strings left free to ring, excited by the mono average of a stereo
// input. It holds the string bank, the coefficients derived from the normalised control values,
// the tune and detune glides, the tuning rule, the reset and the per-sample algorithm; it knows
// nothing of any plug-in interface, so every wrapper drives the same sound. The algorithm reads most easily in
// plain_transcription.h/.cpp beside it: the same sound line by line, which the tests hold this engine to bit for
// bit; the fast kernel is bank_kernel.inc.
//
// Threads: the audio callbacks run on one audio thread; every setter and `resetEngine` may come
// from any other thread, also while a callback runs. Values that cross threads are atomics of their
// own size. Work that touches the strings themselves (clearing the lines, rewinding and re-tuning
// the indices) is handed to the audio thread as a request, which it honours before its next sample:
// a block processed after the request returns starts from silent lines. A setter derives on its
// caller's thread, so two threads setting at once may leave coefficients that mix their values: the
// effect core (effect/resonance_core.h) therefore calls the setters on the audio thread alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "relaxed.h"
#include "string_tables.h"
#include "truncation.h"

// Which vectors the audio callbacks of engines created from now on use: the widest the processor
// has (the default) or the portable ones. Both give the same samples; tests run each.
enum class EngineVectors { widest, portable };
// Either thread; read when an engine is built.
void setEngineVectors(EngineVectors vectors);
// Whether this processor runs the 256-bit variant, the one `widest` chooses where it can. Any thread.
bool processorHasWideVectors();

class ResonanceEngine {
 public:
  // The bank starts silent and rewound, with every glide at its target and the coefficients 0.
  // Construction and destruction: one thread, while no other call runs.
  ResonanceEngine();
  ~ResonanceEngine();
  ResonanceEngine(const ResonanceEngine&) = delete;
  ResonanceEngine& operator=(const ResonanceEngine&) = delete;

  // The control values, normalised to 0..1. Each is applied as appliedValue gives it, so a value from a
  // corrupt session or preset cannot make the output non-finite or enormous. Either thread; each takes
  // effect from the audio thread's next sample.
  void setSampleRate(float rate);
  void setOutput(float value);     // output gain 4 × value², so 0.5 is unity and 1 is +12 dB
  void setMix(float value);        // wet/dry cross-fade: 0 dry only, 1 wet only
  void setDecay(float value);      // the strings' loop gain
  void setDamp(float value);       // the loss filters' coefficient, the same for every string
  // The nearest of 49 semitone steps from −24 to +24. A new step clears the lines and re-tunes
  // the strings (requests honoured before the next sample); the same step changes nothing.
  void setTranspose(float value);
  // The same step and loop gain, without starting the strings again: for a caller that asks for that
  // itself (restartStrings), or leaves it to a reset asked for after the change.
  void setTransposeAlone(float value);
  void setTune(float value);       // fine tuning, ±1 semitone; the ratio in use glides to it
  void setDetune(float value);     // spreads the strings apart; the amount in use glides to it
  void setBypass(std::int32_t state);  // non-zero: the strings get no input and only ring out

  // The reset: silences and rewinds the bank and ends any glide at the targets set so far. Either
  // thread; a request the audio thread honours before its next sample.
  void resetEngine();
  // The same, ending the glides at the targets of the tune and detune control values given, which the caller
  // has not yet set. Either thread.
  void resetEngine(float tune, float detune);
  // Starts the strings again from silence, re-tuned at `rate`, as a new transposition does. Either thread; a
  // request as above.
  void restartStrings(float rate);

  // Audio thread. `inputs` and `outputs` hold the left and right channels of `sampleFrames`
  // samples; they may be the same arrays. `process` adds to the outputs, `processReplacing`
  // writes over them. A count of 0 or less does nothing.
  void process(float** inputs, float** outputs, std::int32_t sampleFrames);
  void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames);

  // What the setters derived, as last stored.
  struct Settings {
    float sampleRate, outputGain, mixAmount, feedback, damping, transposeTarget, tuneTarget, detuneTarget;
    std::int32_t bypass;
  };
  // Either thread.
  Settings settings() const;
  // The control values the setters take, each as given to its setter.
  struct Controls {
    float output, mix, decay, damp, transpose, tune, detune;
    std::int32_t bypass;
  };
  // What the setters would derive from `controls` at `rate`, computed here and stored nowhere. Any thread.
  static Settings settingsFor(const Controls& controls, float rate);
  // Whether this engine's callbacks run the 256-bit kernel (the widest asked for, and a processor with AVX2
  // and FMA). Either thread.
  bool usesWideVectors() const { return wideVectors; }

  // The value a setter applies: the control's range 0..1, a value beyond it as the nearer end and a NaN as 0.
  // Every value within 0..1 is applied as it is. Any thread.
  static float appliedValue(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }
  // The output gain that setOutput(value) applies: 4 × value², unity at 0.5 and +12 dB at 1. Any thread.
  static float outputGainFor(float value) {
    const double v = appliedValue(value);
    return static_cast<float>(v * v * kOutputScale);
  }
  // The nearest of the 49 transposition steps that setTranspose(value) takes, a value exactly halfway going up.
  // Any thread.
  static std::int32_t transposeStepFor(float value) {
    return truncateTowardZero(static_cast<double>(appliedValue(value)) * kTransposeSteps + 0.5);
  }
  // The whole semitones that setTranspose(value) transposes by: -24 to +24 for 0..1. Any thread.
  static double transposeSemitonesFor(float value) {
    return static_cast<double>(transposeStepFor(value)) - kTransposeSteps / 2.0;
  }
  // These laws are inline, with their constants, so that the editor and the host's texts show them without
  // linking the engine.
  static constexpr double kOutputScale = 4.0;      // Output: the gain 4 × value²
  static constexpr double kTransposeSteps = 48.0;  // Transpose: 49 whole semitones, −24 to +24

 private:
  // Audio thread: the tuning rule, one read index per string from the write index, the sample
  // rate and the pitch in use.
  void updateReadPositions(float rate);
  // Audio thread: silent lines, rewound indices, silent filters; the glides are left alone. The
  // reset, and the end of a call that has left the bank non-finite.
  void silenceBank();
  // Audio thread, at the end of a call: whether the loop gain and every filter state are finite.
  bool bankIsFinite() const;
  void clearLines();
  // Audio thread: whether a reset or a re-tuning has been asked for since the last were honoured,
  // and carrying them out.
  bool requestsPending() const {
    return resetRequest.load(std::memory_order_acquire) != resetsHonoured ||
           retuneRequest.load(std::memory_order_acquire) != retunesHonoured;
  }
  void honourRequests();
  void requestRetune(float rate);
  // The laws, pure: the loop gain for a decay value at a transposition ratio, the filters' coefficient for a
  // damp value, the ratio of a transposition value and the fine-tuning ratio of a tune value.
  static float feedbackFor(float decay, float ratio);
  static float dampingFor(float damp);
  static float transposeRatioFor(float transpose);
  static float tuneTargetFor(float tune);

  // One per-sample algorithm for both callbacks (bank_kernel.inc), compiled for two instruction
  // sets; the audio thread runs the one chosen at construction.
  template <bool accumulate>
  void processBlock(float** inputs, float** outputs, std::int32_t sampleFrames);
  template <bool accumulate>
  void runPortableBank(float** inputs, float** outputs, std::int32_t sampleFrames);
  template <bool accumulate>
  void runWideBank(float** inputs, float** outputs, std::int32_t sampleFrames);
  static bool chooseWideVectors();
  const bool wideVectors = chooseWideVectors();

  // Written by the setters on any thread; the audio thread reads them afresh for every run of at
  // most kRun (bank_kernel.h) samples.
  Relaxed<float> sampleRate{44100.0f};
  Relaxed<float> outputGain{0.0f};
  Relaxed<float> mixAmount{0.0f};
  Relaxed<float> feedback{0.0f};
  Relaxed<float> damping[kNumStrings];
  // Counts the changes of `damping`: the audio thread reads the twelve coefficients again when it
  // has moved (release after the writes, acquire before the reads).
  std::atomic<std::uint32_t> dampingVersion{0};
  Relaxed<float> decay{0.0f};  // the decay value, which a new transposition maps again
  Relaxed<float> transposeTarget{1.0f}, transposeRatio{1.0f};
  Relaxed<float> tuneTarget{1.0f};
  Relaxed<float> detuneTarget{0.0f};
  Relaxed<std::int32_t> bypass{0};

  // Requests to the audio thread. Each takes a number from `requestsMade`, stores what it carries,
  // then stores its number with release; the audio thread compares the numbers (acquire) before
  // every run and honours a changed one. A reset supersedes the re-tunings numbered before it.
  std::atomic<std::uint32_t> requestsMade{0};
  std::atomic<std::uint32_t> resetRequest{0}, retuneRequest{0};
  Relaxed<float> resetTune{1.0f}, resetDetune{0.0f};  // the glides' targets when the reset was asked
  Relaxed<float> retuneRate{44100.0f};                // the sample rate when the re-tuning was asked

  // The strings: the audio thread's alone. The twelve delay lines lie in one block, line i
  // kLineStride floats after line i - 1, from the block's first cache-line boundary.
  std::unique_ptr<float[]> lineStorage;
  float* lines = nullptr;
  float* line(int string) { return lines + string * kLineStride; }
  std::int32_t writePos = kLineMask;
  std::int32_t readPos[kNumStrings] = {};
  float filterState[kNumStrings] = {};
  float tuneRatio = 1.0f, detuneAmount = 0.0f;
  std::uint32_t resetsHonoured = 0, retunesHonoured = 0;
};
