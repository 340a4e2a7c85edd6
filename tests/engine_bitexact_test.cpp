// The library's audio is bit-identical to the plain transcription over seeded random sessions:
// parameter changes inside and a little outside 0..1, program changes, suspends and resumes,
// sample-rate changes, block sizes from 0 to 4096, both callbacks, and in-place buffers; and, with
// values far outside 0..1 and input samples that are not finite, in how the bank recovers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "fake_host.h"
#include "reference_resonance.h"

namespace {

// Equal to the bit, except that any NaN equals any NaN (their payloads are not part of the sound).
bool sameSample(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  // Comparing bytes rather than values tells 0.0f from -0.0f, which == would call equal, and a NaN
  // against a number still counts as a difference.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Drives the library, through FakeHost, and the reference with the same calls in the same order,
// so both should hold the same state at every step. All random choices draw from the one
// generator, so a seed replays its session exactly; adding, removing or reordering a draw changes
// everything that follows it.
class Session {
 public:
  explicit Session(unsigned seed) : rng(seed) {}

  void setParameter(VstInt32 index, float value) {
    host.setParameter(index, value);
    reference.setParameter(index, value);
  }
  void setProgram(VstIntPtr program) {
    host.dispatch(effSetProgram, 0, program);
    // The host is sent any program number, but the reference is told only of 0 to 5. For the
    // others, such as -1 or 7, the session therefore passes only if the library carries on as if
    // nothing had been sent.
    if (program >= 0 && program < 6) reference.setProgram(static_cast<int32_t>(program));
  }
  void mains(bool on) {
    host.dispatch(effMainsChanged, 0, on ? 1 : 0);
    if (on)
      reference.resume();
    else
      reference.suspend();
  }
  void setSampleRate(float rate) {
    host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    reference.sampleRate = rate;
  }

  // Runs one block through both and compares every sample; returns false at the first difference.
  ::testing::AssertionResult block(VstInt32 frames, bool accumulate, bool inPlace) {
    // Zero or negative frames still get one-element buffers, so the arrays have real storage
    // behind them while the callbacks receive the original count.
    const size_t n = frames > 0 ? static_cast<size_t>(frames) : 1;
    for (auto* v : {&inL, &inR, &outL, &outR, &refInL, &refInR, &refOutL, &refOutR}) v->assign(n, 0.0f);
    fillInput(n);
    if (accumulate) {
      std::uniform_real_distribution<float> prior(-1.0f, 1.0f);
      // process adds to what the output already holds, so both sides need the same random contents
      // beforehand.
      for (size_t i = 0; i < n; ++i) outL[i] = refOutL[i] = prior(rng), outR[i] = refOutR[i] = prior(rng);
    }
    // Copied after filling, into separate buffers, so that an in-place run of one side cannot
    // overwrite the other's input.
    refInL = inL;
    refInR = inR;
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    float* refIn[2] = {refInL.data(), refInR.data()};
    float* refOut[2] = {refOutL.data(), refOutR.data()};
    if (inPlace) {
      // The host hands the same arrays for input and output.
      if (accumulate) {
        // When shared arrays are also added to, the earlier output is the input as well: the noise
        // just drawn replaces the signal from fillInput.
        inL = outL, inR = outR, refInL = refOutL, refInR = refOutR;
        in[0] = inL.data(), in[1] = inR.data(), refIn[0] = refInL.data(), refIn[1] = refInR.data();
      }
      out[0] = in[0], out[1] = in[1], refOut[0] = refIn[0], refOut[1] = refIn[1];
    }
    if (accumulate) {
      host.process(in, out, frames);
      reference.process(refIn, refOut, frames);
    } else {
      host.processReplacing(in, out, frames);
      reference.processReplacing(refIn, refOut, frames);
    }
    // With zero or negative frames this loop does not run, and the block is judged by its
    // parameters alone.
    for (VstInt32 i = 0; i < frames; ++i)
      for (int c = 0; c < 2; ++c)
        if (!sameSample(out[c][i], refOut[c][i]))
          return ::testing::AssertionFailure() << "sample " << sampleCount + i << " channel " << c << ": "
                                               << out[c][i] << " vs " << refOut[c][i];
    if (frames > 0) sampleCount += frames;
    for (VstInt32 k = -1; k < 9; ++k)
      if (!sameSample(host.getParameter(k), reference.getParameter(k)))
        return ::testing::AssertionFailure() << "parameter " << k;
    return ::testing::AssertionSuccess();
  }

  // In a wild session one value in five comes from kWild. Of the rest, one in ten is a landmark
  // and the others spread over -0.1 to 1.1. Among the landmarks, 0.51 and 0.52 straddle a
  // transposition step: ratios 1 and 1.0594631.
  float randomValue() {
    static const float kPlaces[] = {0.0f, 0.5f, 1.0f, 0.51f, 0.52f, 0.25f, 0.75f};
    static const float kWild[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 1e38f, -1e38f,
                                  -1.0f, -1e-40f, 1e-40f, 3.0f, -3.0f, 40.0f};
    if (wild && std::uniform_int_distribution<int>(0, 4)(rng) == 0)
      return kWild[std::uniform_int_distribution<size_t>(0, std::size(kWild) - 1)(rng)];
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0)
      return kPlaces[std::uniform_int_distribution<size_t>(0, std::size(kPlaces) - 1)(rng)];
    return std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng);
  }

  // Of twenty draws, on average one gives 0 frames, one gives -1 to -64, two give up to 4096 and
  // sixteen up to 512.
  VstInt32 randomFrames() {
    const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
    if (kind == 0) return 0;
    if (kind == 1) return -std::uniform_int_distribution<VstInt32>(1, 64)(rng);
    if (kind < 4) return std::uniform_int_distribution<VstInt32>(1, 4096)(rng);
    return std::uniform_int_distribution<VstInt32>(1, 512)(rng);
  }

  std::mt19937 rng;
  bool wild = false;  // values far outside 0..1 and input samples that are not finite
  FakeHost host;
  ReferenceResonance reference;

 private:
  void fillInput(size_t n) {
    // One kind of signal holds for the whole block. It relies on block having zeroed the buffers:
    // silence writes nothing, and the impulse leaves the right channel at zero.
    const int kind = std::uniform_int_distribution<int>(0, 4)(rng);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
      switch (kind) {
        case 0: break;  // silence
        case 1: inL[i] = noise(rng), inR[i] = noise(rng); break;
        // Counting from sampleCount keeps the sine's phase continuous from one block to the next.
        case 2: inL[i] = inR[i] = float(std::sin(0.05 * double(sampleCount + i))); break;
        case 3: inL[i] = (i == 0) ? 1.0f : 0.0f; break;
        default: inL[i] = 4.0f * noise(rng), inR[i] = 1e-30f * noise(rng); break;
      }
    }
    if (wild && n > 0 && std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
      // 3.4e38 is finite but just below the largest float, so even a small gain can overflow it to
      // infinity inside the bank.
      static const float kBad[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 3.4e38f};
      for (int k = std::uniform_int_distribution<int>(1, 3)(rng); k > 0; --k) {
        auto& channel = std::uniform_int_distribution<int>(0, 1)(rng) ? inL : inR;
        channel[std::uniform_int_distribution<size_t>(0, n - 1)(rng)] =
            kBad[std::uniform_int_distribution<size_t>(0, std::size(kBad) - 1)(rng)];
      }
    }
  }

  std::vector<float> inL, inR, outL, outR, refInL, refInR, refOutL, refOutR;
  long sampleCount = 0;
};

// Out of 100 steps, about 50 run a block, 28 set a parameter, 8 a program, 6 suspend or resume and
// 8 change the sample rate. A failed assertion ends only this session; the calling loop goes on to
// the next seed.
void runSession(unsigned seed, int steps, bool wildSampleRates, bool wildValues = false) {
  Session s(seed);
  s.wild = wildValues;
  std::uniform_int_distribution<int> pick(0, 99);
  for (int step = 0; step < steps; ++step) {
    const int what = pick(s.rng);
    if (what < 50) {
      const bool accumulate = pick(s.rng) < 30;
      const bool inPlace = pick(s.rng) < 30;
      ASSERT_TRUE(s.block(s.randomFrames(), accumulate, inPlace)) << "seed " << seed << " step " << step;
    } else if (what < 78) {
      s.setParameter(std::uniform_int_distribution<VstInt32>(-1, 8)(s.rng), s.randomValue());
    } else if (what < 86) {
      s.setProgram(std::uniform_int_distribution<VstIntPtr>(-1, 7)(s.rng));
    } else if (what < 92) {
      // On and off are drawn independently, so a resume may come without a suspend, and either may
      // repeat.
      s.mains(pick(s.rng) < 50);
    } else {
      static const float kRates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f};
      static const float kWild[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 0.0f,
                                    -44100.0f, 1e12f, 1.0f};
      if (wildSampleRates && pick(s.rng) < 40)
        s.setSampleRate(kWild[std::uniform_int_distribution<size_t>(0, std::size(kWild) - 1)(s.rng)]);
      else if (pick(s.rng) < 50)
        s.setSampleRate(kRates[std::uniform_int_distribution<size_t>(0, std::size(kRates) - 1)(s.rng)]);
      else
        s.setSampleRate(std::uniform_real_distribution<float>(8000.0f, 200000.0f)(s.rng));
    }
  }
}

}  // namespace

TEST(BitExact, RandomSessions) {
  for (unsigned seed = 1; seed <= 12; ++seed) runSession(seed, 400, false);
}

TEST(BitExact, RandomSessionsWithSampleRatesOutsideAnyHost) {
  for (unsigned seed = 100; seed <= 103; ++seed) runSession(seed, 300, true);
}

TEST(BitExact, RandomSessionsWithNumbersThatAreNotFinite) {
  // Odd seeds also draw the extreme sample rates, so both kinds of disturbance meet in one
  // session.
  for (unsigned seed = 200; seed <= 207; ++seed) runSession(seed, 400, seed % 2 == 1, true);
}

// Long runs in which the tune and detune glides and the transposition keep changing.
TEST(BitExact, LongRunWithGlidesAndTransposition) {
  Session s(7);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int block = 0; block < 600; ++block) {
    // New targets come every 40 blocks of 512, or 20,480 samples, long enough for a tune glide
    // from 0 to 1, which takes about 17,700.
    if (block % 40 == 0) {
      s.setParameter(5, s.randomValue());
      s.setParameter(6, s.randomValue());
    }
    // 97 is not a multiple of 40, so after block 0 these changes fall at different points between
    // the others: 17 blocks in, then 34, then 11.
    if (block % 97 == 0) s.setParameter(4, s.randomValue());
    ASSERT_TRUE(s.block(512, pick(s.rng) < 20, false)) << "block " << block;
  }
}
