// The engine's way around the tuning rule keeps every sample equal to the plain transcription:
// over long runs of gliding tune and detune with transposition changes, at sample rates that put a
// string's period on or within a hair of a whole number of samples or at the end of the lines, and
// when the read indices or the damping are rewritten between blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "fake_host.h"
#include "reference_resonance.h"

namespace {

class Pair {
 public:
  void setParameter(VstInt32 index, float value) {
    host.setParameter(index, value);
    reference.setParameter(index, value);
  }
  void setSampleRate(float rate) {
    host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    reference.sampleRate = rate;
  }
  void mains(bool on) {
    host.dispatch(effMainsChanged, 0, on ? 1 : 0);
    on ? reference.resume() : reference.suspend();
  }

  // One block of noise through both; false at the first sample that differs.
  ::testing::AssertionResult block(VstInt32 frames, bool accumulate) {
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames), refL(frames), refR(frames);
    for (VstInt32 i = 0; i < frames; ++i) {
      inL[i] = noise(rng), inR[i] = noise(rng);
      outL[i] = refL[i] = noise(rng), outR[i] = refR[i] = noise(rng);
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    float* ref[2] = {refL.data(), refR.data()};
    if (accumulate) {
      host.process(in, out, frames);
      reference.process(in, ref, frames);
    } else {
      host.processReplacing(in, out, frames);
      reference.processReplacing(in, ref, frames);
    }
    for (VstInt32 i = 0; i < frames; ++i)
      if (std::memcmp(&outL[i], &refL[i], sizeof(float)) != 0 || std::memcmp(&outR[i], &refR[i], sizeof(float)) != 0)
        return ::testing::AssertionFailure() << "sample " << samples + i << ": " << outL[i] << " " << outR[i]
                                             << " vs " << refL[i] << " " << refR[i];
    samples += frames;
    return ::testing::AssertionSuccess();
  }

  std::mt19937 rng{11};
  FakeHost host;
  ReferenceResonance reference;
  long samples = 0;
};

// A fine-tuning value whose ratio is exactly 1, so that periods are the sample rate over the base
// frequency.
float unityTune() {
  ReferenceResonance r;
  for (float v = 0.4999f; v < 0.5001f; v = std::nextafter(v, 1.0f)) {
    r.setParameter(5, v);
    if (r.tuneTarget == 1.0f) return v;
  }
  return 0.5f;
}

// Sample rates near `around` at which some string's period lies within `hair` of a whole number.
std::vector<float> ratesWithWholePeriods(float around, double hair, size_t count) {
  std::vector<float> rates;
  ReferenceResonance r;
  r.tuneRatio = r.transposeRatio = 1.0f;
  for (float rate = around; rates.size() < count && rate < around * 1.01f; rate = std::nextafter(rate, 1e9f)) {
    r.sampleRate = rate;
    for (int i = 0; i < 12; ++i) {
      const double d = r.period(i);
      if (std::fabs(d - std::round(d)) <= hair) {
        rates.push_back(rate);
        break;
      }
    }
  }
  return rates;
}

}  // namespace

TEST(TuningShortcut, LongGlidesWithTranspositionChanges) {
  struct Case {
    VstInt32 block;
    int blocks;
  };
  for (const Case c : {Case{16, 8000}, Case{333, 900}, Case{4096, 60}}) {
    Pair p;
    std::uniform_real_distribution<float> value(-0.05f, 1.05f);
    for (int b = 0; b < c.blocks; ++b) {
      if (b % 40 == 0) p.setParameter(5, value(p.rng)), p.setParameter(6, value(p.rng));
      if (b % 150 == 75) p.setParameter(4, value(p.rng));
      if (b % 300 == 200) p.setParameter(3, value(p.rng));
      ASSERT_TRUE(p.block(c.block, b % 3 == 0)) << "block size " << c.block << ", block " << b;
    }
  }
}

TEST(TuningShortcut, PeriodsOnOrNearWholeNumbers) {
  const float tune = unityTune();
  std::vector<float> rates = {44000.0f, 88000.0f, 22000.0f, 1100.0f * 40.0f};
  for (float around : {44100.0f, 48000.0f, 96000.0f})
    for (float rate : ratesWithWholePeriods(around, 1e-9, 2)) rates.push_back(rate);
  ASSERT_GE(rates.size(), 6u);
  for (float rate : rates) {
    Pair p;
    p.setParameter(5, tune);
    p.setParameter(6, 0.0f);
    p.setSampleRate(rate);
    p.mains(false);
    p.mains(true);
    for (int b = 0; b < 12; ++b) ASSERT_TRUE(p.block(512, b % 2 == 0)) << "rate " << rate << ", block " << b;
  }
}

// Between blocks the read indices are rewritten (a transposition change, a reset) and the damping
// changes; the next block starts from them.
TEST(TuningShortcut, RewritesBetweenBlocks) {
  Pair p;
  for (int b = 0; b < 200; ++b) {
    switch (b % 5) {
      case 0: p.setParameter(4, b % 10 ? 0.25f : 0.75f); break;
      case 1: p.setParameter(3, 0.1f * static_cast<float>(b % 9)); break;
      case 2: p.mains(false), p.mains(true); break;
      default: break;
    }
    ASSERT_TRUE(p.block(b % 2 ? 1 : 700, false)) << "block " << b;
  }
}

// Periods at the far end of the lines, where a string reads what the same four samples are about
// to write, or wraps into the line's start: fine tuning 1, transposition 0.25, and sample rates that
// put string 0's period just under, on and over the line's length, at rest and gliding.
TEST(TuningShortcut, PeriodsAtTheEndOfTheLines) {
  const float tune = unityTune();
  for (double period : {4088.5, 4091.25, 4092.5, 4093.0, 4094.75, 4095.5, 4096.5}) {
    for (bool gliding : {false, true}) {
      Pair p;
      p.setParameter(5, tune);
      p.setParameter(6, 0.0f);
      p.setParameter(4, 0.0f);
      p.setSampleRate(static_cast<float>(period * 110.0 * 0.25));
      p.mains(false);
      p.mains(true);
      if (gliding) p.setParameter(6, 0.02f);
      for (int b = 0; b < 20; ++b)
        ASSERT_TRUE(p.block(b % 2 ? 512 : 300, b % 3 == 0)) << "period " << period << (gliding ? ", gliding" : "")
                                                             << ", block " << b;
    }
  }
}
