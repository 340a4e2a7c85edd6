// The audio callbacks give the same samples as the plain transcription whichever vectors they are
// built for: the portable ones, and the widest the processor has; also as the bank recovers from
// values far outside 0..1 and from input samples that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "reference_resonance.h"
#include "resonance_effect.h"

namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

bool sameSample(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Glides, transposition and damping changes, programs, suspends and sample rates between blocks of
// every size, through both callbacks; `wild` adds values and samples that are not finite or far
// outside their range.
::testing::AssertionResult runSession(EngineVectors vectors, unsigned seed, bool wild = false) {
  setEngineVectors(vectors);
  ResonanceEffect effect(hostCallback);
  setEngineVectors(EngineVectors::widest);
  ReferenceResonance reference;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(-0.1f, 1.1f), noise(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 99);
  long sample = 0;
  for (int step = 0; step < 300; ++step) {
    const int what = pick(rng);
    if (what < 25) {
      const VstInt32 index = std::uniform_int_distribution<VstInt32>(0, 7)(rng);
      static const float kWild[] = {NAN, INFINITY, -INFINITY, 1e38f, -1e38f, -1.0f, -1e-40f, 3.0f, -3.0f};
      const float value = wild && pick(rng) < 25 ? kWild[std::uniform_int_distribution<size_t>(0, 8)(rng)] : unit(rng);
      effect.setParameter(index, value);
      reference.setParameter(index, value);
    } else if (what < 30) {
      const VstInt32 program = std::uniform_int_distribution<VstInt32>(0, 5)(rng);
      effect.setProgram(program);
      reference.setProgram(program);
    } else if (what < 34) {
      effect.suspend();
      reference.suspend();
      effect.resume();
      reference.resume();
    } else if (what < 37) {
      const float rate = std::uniform_real_distribution<float>(8000.0f, 192000.0f)(rng);
      effect.setSampleRate(rate);
      reference.sampleRate = rate;
    } else {
      const VstInt32 frames = std::uniform_int_distribution<VstInt32>(0, 2048)(rng);
      const bool accumulate = pick(rng) < 30;
      std::vector<float> inL(frames + 1), inR(frames + 1), outL(frames + 1), outR(frames + 1);
      for (VstInt32 i = 0; i < frames; ++i) inL[i] = noise(rng), inR[i] = noise(rng), outL[i] = outR[i] = noise(rng);
      if (wild && frames > 0 && pick(rng) < 30)
        (pick(rng) < 50 ? inL : inR)[std::uniform_int_distribution<VstInt32>(0, frames - 1)(rng)] =
            pick(rng) < 50 ? NAN : -INFINITY;
      std::vector<float> refL = outL, refR = outR;
      float* in[2] = {inL.data(), inR.data()};
      float* out[2] = {outL.data(), outR.data()};
      float* ref[2] = {refL.data(), refR.data()};
      if (accumulate) {
        effect.process(in, out, frames);
        reference.process(in, ref, frames);
      } else {
        effect.processReplacing(in, out, frames);
        reference.processReplacing(in, ref, frames);
      }
      for (VstInt32 i = 0; i < frames; ++i)
        if (!sameSample(outL[i], refL[i]) || !sameSample(outR[i], refR[i]))
          return ::testing::AssertionFailure() << "seed " << seed << " sample " << sample + i;
      sample += frames;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(EngineVectors, PortableVectorsMatchTheTranscription) {
  for (unsigned seed = 1; seed <= 4; ++seed) EXPECT_TRUE(runSession(EngineVectors::portable, seed));
}

TEST(EngineVectors, WidestVectorsMatchTheTranscription) {
  for (unsigned seed = 1; seed <= 4; ++seed) EXPECT_TRUE(runSession(EngineVectors::widest, seed));
}

TEST(EngineVectors, BothRecoverAsTheTranscriptionDoes) {
  for (unsigned seed = 10; seed <= 13; ++seed) {
    EXPECT_TRUE(runSession(EngineVectors::portable, seed, true));
    EXPECT_TRUE(runSession(EngineVectors::widest, seed, true));
  }
}
