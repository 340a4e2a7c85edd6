// ResonanceEffect: twelve tuned strings left free to ring, excited by the mono average of the input.
// Its operations are split by concern: host-facing ones (parameter texts, programs) in plugin/,
// the engine (tuning, reset, coefficients, audio callbacks) in engine/.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audioeffectx.h"
#include "relaxed.h"
#include "resonance_program.h"
#include "string_tables.h"

enum ResonanceParameter : VstInt32 {
  kOutput = 0,
  kMix,
  kDecay,
  kDamp,
  kTranspose,
  kTune,
  kDetune,
  kBypass,
  kNumParams = 9,  // index 8 is announced to the host and carries nothing
};

constexpr VstInt32 kNumProgramValues = 7;  // parameters 0..6 belong to programs

// Which vectors the audio callbacks of effects created from now on use: the widest the processor
// has (the default) or the portable ones. Both give the same samples; tests run each.
enum class EngineVectors { widest, portable };
void setEngineVectors(EngineVectors vectors);

class ResonanceEffect : public AudioEffectX {
 public:
  explicit ResonanceEffect(audioMasterCallback audioMaster);
  ~ResonanceEffect() override;

  // Either thread: the host's automation, the editor, a program change, suspend and resume.
  void setParameter(VstInt32 index, float value) override;
  // Either thread.
  float getParameter(VstInt32 index) override;

  // Audio thread. Both may run in place (inputs and outputs the same arrays).
  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

  // Host's user-interface thread.
  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;
  float getVu() override;
  void suspend() override;
  void resume() override;

 private:
  // The tuning rule: one read index per string from the sample rate and the pitch in use.
  void updateReadPositions();
  // Silences and rewinds the bank and ends any glide.
  void resetEngine();
  // Silences and rewinds the strings (lines, filter states and indices) and nothing else. Either
  // thread: the reset, and the audio callbacks when the bank has gone non-finite.
  void silenceBank();
  // Audio thread, at the end of a call: whether the loop gain and every filter state are finite.
  bool bankIsFinite() const;
  void clearLines();
  float decayFeedback() const;

  // One per-sample algorithm for both callbacks (engine/bank_kernel.inc), compiled for two
  // instruction sets.
  template <bool accumulate>
  void processBlock(float** inputs, float** outputs, VstInt32 sampleFrames);
  template <bool accumulate>
  void runPortableBank(float** inputs, float** outputs, VstInt32 sampleFrames);
  template <bool accumulate>
  void runWideBank(float** inputs, float** outputs, VstInt32 sampleFrames);
  static bool chooseWideVectors();

  // Whether the audio callbacks use the processor's 256-bit vectors; fixed at construction.
  const bool wideVectors = chooseWideVectors();

  std::unique_ptr<ResonanceProgram[]> programs;

  // Parameter values as last set, 0..1 (not clamped). Written by setParameter on any thread.
  Relaxed<float> fOutput{0.0f}, fMix{0.0f}, fDecay{0.0f}, fDamp{0.0f}, fTranspose{0.0f}, fTune{0.0f},
      fDetune{0.0f};

  // Coefficients derived from the parameters; written by setParameter, read by the audio thread
  // afresh for every run of at most 64 samples.
  Relaxed<float> outputGain{0.0f};
  Relaxed<float> mixAmount{0.0f};
  Relaxed<float> feedback{0.0f};
  Relaxed<float> damping[kNumStrings];
  // Counts the changes of `damping`: the audio thread compares it for every run of samples and
  // reads the twelve coefficients again when it moved (release after the writes, acquire before
  // the reads).
  std::atomic<std::uint32_t> dampingVersion{0};

  // Pitch, each a target (set by setParameter) and the value in use (which the audio thread glides).
  Relaxed<float> transposeTarget{1.0f}, transposeRatio{1.0f};
  Relaxed<float> tuneTarget{1.0f}, tuneRatio{1.0f};
  Relaxed<float> detuneTarget{0.0f}, detuneAmount{0.0f};

  Relaxed<VstInt32> bypass{0};
  Relaxed<VstInt32> savedBypass{0};

  // The strings. The audio thread owns them, except that a transposition change and the reset
  // clear the lines and rewrite the indices from the dispatcher's thread; the processing then goes
  // on from whatever mixture of old and cleared samples it finds, always with valid indices.
  // The twelve delay lines lie in one block, line i kLineStride floats after line i - 1.
  std::unique_ptr<float[]> lineStorage;
  float* lines = nullptr;  // line 0, from lineStorage's first cache-line boundary
  float* line(int string) { return lines + string * kLineStride; }
  Relaxed<VstInt32> writePos{kLineMask};
  Relaxed<VstInt32> readPos[kNumStrings];
  Relaxed<float> filterState[kNumStrings];
  // Counts the rewrites of `readPos` from outside the audio callbacks (a transposition change, the
  // reset). The audio thread works on its own copy of the indices, stored back at the end of every
  // block, and takes the rewritten ones from its next run of samples.
  std::atomic<std::uint32_t> indexVersion{0};
};
