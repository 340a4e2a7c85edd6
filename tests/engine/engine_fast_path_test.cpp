// The engine's way around the tuning rule keeps every sample equal to the plain transcription:
// over long runs of gliding tune and detune with transposition changes, at sample rates that put a
// string's period on or within a hair of a whole number of samples or at the end of the lines, and
// when the read indices or the damping are rewritten between blocks, and with periods longer than the lines in
// both kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "lockstep.h"

namespace {

// The transcription's fast-path sessions: noise in every buffer, so a sample that differs shows.
::testing::AssertionResult noiseBlock(Lockstep& p, std::int32_t frames, bool accumulate) {
  return p.block(frames, accumulate, false, Lockstep::Fill::noise);
}

// A fine-tuning value whose ratio is exactly 1, so that periods are the sample rate over the base
// frequency.
float unityTune() {
  PlainTranscription r;
  for (float v = 0.4999f; v < 0.5001f; v = std::nextafter(v, 1.0f)) {
    r.setParameter(kTune, v);
    if (r.tuneTarget == 1.0f) return v;
  }
  return 0.5f;
}

// A session at rest at `rate`: fine tuning 1, no detune, the transposition `transpose`, started afresh, so that
// string i's period is the rate over its frequency times the transposition's ratio.
Lockstep atRest(std::unique_ptr<LockstepTarget> target, unsigned seed, float rate, float transpose) {
  Lockstep p(std::move(target), seed);
  p.setParameter(kTune, unityTune());
  p.setParameter(kDetune, 0.0f);
  p.setParameter(kTranspose, transpose);
  p.setSampleRate(rate);
  p.mains(false);
  p.mains(true);
  return p;
}

// Sample rates near `around` at which some string's period lies within `hair` of a whole number.
std::vector<float> ratesWithWholePeriods(float around, double hair, size_t count) {
  std::vector<float> rates;
  PlainTranscription r;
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
    Lockstep p(pluginThroughTheHost(), 11);
    std::uniform_real_distribution<float> value(-0.05f, 1.05f);
    for (int b = 0; b < c.blocks; ++b) {
      if (b % 40 == 0) p.setParameter(kTune, value(p.rng)), p.setParameter(kDetune, value(p.rng));
      if (b % 150 == 75) p.setParameter(kTranspose, value(p.rng));
      if (b % 300 == 200) p.setParameter(kDamp, value(p.rng));
      ASSERT_TRUE(noiseBlock(p, c.block, b % 3 == 0)) << "block size " << c.block << ", block " << b;
    }
  }
}

TEST(TuningShortcut, PeriodsOnOrNearWholeNumbers) {
  std::vector<float> rates = {44000.0f, 88000.0f, 22000.0f, 1100.0f * 40.0f};
  for (float around : {44100.0f, 48000.0f, 96000.0f})
    for (float rate : ratesWithWholePeriods(around, 1e-9, 2)) rates.push_back(rate);
  ASSERT_GE(rates.size(), 6u);
  for (float rate : rates) {
    Lockstep p = atRest(pluginThroughTheHost(), 11, rate, 0.5f);
    for (int b = 0; b < 12; ++b) ASSERT_TRUE(noiseBlock(p, 512, b % 2 == 0)) << "rate " << rate << ", block " << b;
  }
}

// Between blocks the read indices are rewritten (a transposition change, a reset) and the damping
// changes; the next block starts from them.
TEST(TuningShortcut, RewritesBetweenBlocks) {
  Lockstep p(pluginThroughTheHost(), 11);
  for (int b = 0; b < 200; ++b) {
    switch (b % 5) {
      case 0: p.setParameter(kTranspose, b % 10 ? 0.25f : 0.75f); break;
      case 1: p.setParameter(kDamp, 0.1f * static_cast<float>(b % 9)); break;
      case 2: p.mains(false), p.mains(true); break;
      default: break;
    }
    ASSERT_TRUE(noiseBlock(p, b % 2 ? 1 : 700, false)) << "block " << b;
  }
}

// Periods at the far end of the lines, where a string reads what the same four samples are about
// to write, or wraps into the line's start: fine tuning 1, transposition 0.25, and sample rates that
// put string 0's period just under, on and over the line's length, at rest and gliding.
TEST(TuningShortcut, PeriodsAtTheEndOfTheLines) {
  for (double period : {4088.5, 4091.25, 4092.5, 4093.0, 4094.75, 4095.5, 4096.5}) {
    for (bool gliding : {false, true}) {
      Lockstep p = atRest(pluginThroughTheHost(), 11, static_cast<float>(period * 110.0 * 0.25), 0.0f);
      if (gliding) p.setParameter(kDetune, 0.02f);
      for (int b = 0; b < 20; ++b)
        ASSERT_TRUE(noiseBlock(p, b % 2 ? 512 : 300, b % 3 == 0)) << "period " << period << (gliding ? ", gliding" : "")
                                                             << ", block " << b;
    }
  }
}

// Periods longer than the lines, in both kernels: the factory program at Transpose -24 at 176.4 and
// 192 kHz, programs at 705.6 and 768 kHz, and string 0's period (tune 1, Transpose -24) put where the
// lag changes within the line (just over 4096, inside, just under and over 8192), far beyond it, and on
// or a hair from a whole number; at rest and gliding, with blocks of every alignment around the wrap.
TEST(TuningShortcut, PeriodsLongerThanTheLines) {
  struct Case {
    float rate;
    int program;    // or -1: tune 1, detune 0, Transpose -24, and the rate from string 0's period
    double period;
  };
  std::vector<Case> cases = {{176400.0f, 4, 0.0}, {192000.0f, 4, 0.0}, {705600.0f, 0, 0.0},
                             {768000.0f, 0, 0.0}, {768000.0f, 4, 0.0}, {768000.0f, 5, 0.0}};
  for (double period : {4096.5, 4097.25, 6000.5, 6000.0, 6000.0 + 1e-10, 8190.75, 8191.5, 8192.5, 12000.5, 30000.3})
    cases.push_back({static_cast<float>(period * 110.0 * 0.25), -1, period});
  // Together they start blocks of four at every alignment, also across the write index's wrap.
  const std::int32_t blocks[] = {513, 300, 7, 1, 4096, 64, 2, 1000, 4095, 6, 4097};
  for (EngineVectors vectors : {EngineVectors::portable, EngineVectors::widest}) {
    for (const Case& c : cases) {
      for (bool gliding : {false, true}) {
        Lockstep p = atRest(effectWith(vectors), 13, c.rate, 0.0f);
        if (c.program >= 0) {
          p.setProgram(c.program);
          p.mains(false);
          p.mains(true);
        }
        if (gliding) p.setParameter(kDetune, 0.02f), p.setParameter(kTune, 0.55f);
        for (int b = 0; b < 33; ++b)
          ASSERT_TRUE(noiseBlock(p, blocks[b % 11], b % 3 == 0))
              << (vectors == EngineVectors::portable ? "portable" : "widest") << ", rate " << c.rate << ", program "
              << c.program << ", period " << c.period << (gliding ? ", gliding" : "") << ", block " << b;
      }
    }
  }
}
