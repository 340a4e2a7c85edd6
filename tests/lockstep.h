// One harness for every bit-exact test: a library under test and the plain transcription, driven in
// lockstep, with every block's samples compared bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "plain_transcription.h"
#include "resonance_effect.h"

// What the transcription is compared with: the plug-in through the binary interface, an effect
// object in this process, or the engine alone.
class LockstepTarget {
 public:
  virtual ~LockstepTarget() = default;
  virtual void setParameter(std::int32_t index, float value) = 0;
  virtual void setProgram(std::intptr_t program) = 0;
  virtual void mains(bool on) = 0;
  virtual void setSampleRate(float rate) = 0;
  virtual void process(float** inputs, float** outputs, std::int32_t frames, bool accumulate) = 0;
  // The effect's stored parameter values; the engine alone keeps none.
  virtual bool hasParameters() const { return true; }
  virtual float getParameter(std::int32_t index) = 0;
  // Only the engine alone has no programs and no suspend: it is reset instead.
  virtual bool hasPrograms() const { return true; }
};

// The plug-in library loaded by the fake host.
std::unique_ptr<LockstepTarget> pluginThroughTheHost();
// A ResonanceEffect built in this process with the given vectors.
std::unique_ptr<LockstepTarget> effectWith(EngineVectors vectors);
// A ResonanceEngine with no effect around it: parameters go to its setters, mains(false) holds it silent
// and resets it, mains(true) restores the bypass.
std::unique_ptr<LockstepTarget> engineAlone(EngineVectors vectors = EngineVectors::widest);

// Whether asking for the widest vectors gives the portable kernel again, on a processor without AVX2 and FMA.
bool wideKernelMissing();
// Skips the calling test there, so that a result without the 256-bit kernel says so.
#define SKIP_WITHOUT_THE_WIDE_KERNEL()                                                                   \
  if (wideKernelMissing())                                                                              \
  GTEST_SKIP() << "this processor has no AVX2 and FMA: the 256-bit kernel cannot run here, and the widest " \
                  "choice falls back to the portable one"

// "portable" or "widest", to name the cases of a test run with each, and to print them.
std::string vectorsName(const testing::TestParamInfo<EngineVectors>& info);
void PrintTo(EngineVectors vectors, std::ostream* os);

// Equal to the bit, except that any NaN equals any NaN (their payloads are not part of the sound).
bool sameSample(float a, float b);

class Lockstep {
 public:
  Lockstep(std::unique_ptr<LockstepTarget> target, unsigned seed);

  void setParameter(std::int32_t index, float value);
  void setProgram(std::intptr_t program);
  void mains(bool on);
  void setSampleRate(float rate);

  // How a block's buffers are filled before it runs. `mixedInput`: silence, noise, a sine, a click
  // or loud noise beside tiny noise, and, when accumulating, random prior output. `noise`: noise in
  // every input and output buffer. `everyMagnitude`: every buffer holds finite floats of any sign and
  // exponent, subnormals and the largest floats among them.
  enum class Fill { mixedInput, noise, everyMagnitude };
  // Runs one block through both; fails at the first sample that differs, or when a stored
  // parameter value differs afterwards.
  ::testing::AssertionResult block(std::int32_t frames, bool accumulate, bool inPlace = false,
                                   Fill fill = Fill::mixedInput);

  float randomValue();          // mostly within -0.1..1.1, sometimes an exact landmark
  std::int32_t randomFrames();  // 0, negative, up to 4096, mostly up to 512

  std::mt19937 rng;
  PlainTranscription reference;
  // Values far outside 0..1 among the random ones, and input samples that are not finite among the
  // mixed input.
  bool wild = false;

 private:
  void fillMixed(std::size_t n, bool accumulate);
  void fillNoise(std::size_t n);
  void fillEveryMagnitude(std::size_t n);

  std::unique_ptr<LockstepTarget> target;
  std::vector<float> inL, inR, outL, outR, refInL, refInR, refOutL, refOutR;
  long sampleCount = 0;
};

// A seeded random session: blocks of every size through both callbacks, in place or not, between
// parameter changes inside and a little outside 0..1, program changes, suspends and resumes and
// sample-rate changes (with `wildSampleRates`, also NaN, infinities, 0, negative and huge ones;
// with `wildValues`, the session's `wild` values and samples).
::testing::AssertionResult randomSession(Lockstep& session, unsigned seed, int steps, bool wildSampleRates,
                                         bool wildValues = false);
