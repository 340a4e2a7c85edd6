// Seeded random abuse through the binary interface: dispatcher calls with odd arguments, values in
// and far outside 0..1, sample rates, block sizes from -64 to 8192, both callbacks, in place, many
// instances at once, and a second thread setting parameters while audio runs. The output is finite
// whenever the input and the values are, and again within a second of a bad one being put right;
// a huge but finite input sample costs nothing beyond its own output sample.
//
// RESONANCE_STRESS_SEED picks the run (default 1) and RESONANCE_STRESS_LENGTH the number of
// sessions (default 40); a failure names both, so it can be replayed. `make stress` runs it long,
// with the editor's and the LV2 edition's stress tests beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "stress_replay.h"

namespace {

using stress::currentSession;
using stress::kLength;
using stress::kSeed;
using stress::replay;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kSoundParameters = 7;  // 0..6; the bypass and the unused index take anything harmlessly
constexpr VstInt32 kLongestBlock = 8192;

bool inRange(float value) { return value >= 0.0f && value <= 1.0f; }

float randomValue(std::mt19937& rng, bool wild) {
  static const float kWild[] = {kNaN, kInf, -kInf, 1e38f, -1e38f, -1.0f, -1e-40f, 1.5f, 3.0f, -3.0f, 40.0f, -0.5f};
  static const float kEdges[] = {0.0f, 1.0f, 0.5f, 1e-40f, 1e-30f, 0.51f, 0.52f};
  const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
  if (wild && kind == 0) return kWild[std::uniform_int_distribution<size_t>(0, std::size(kWild) - 1)(rng)];
  if (kind == 1) return kEdges[std::uniform_int_distribution<size_t>(0, std::size(kEdges) - 1)(rng)];
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
}

VstInt32 randomFrames(std::mt19937& rng) {
  const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
  if (kind == 0) return 0;
  if (kind == 1) return -std::uniform_int_distribution<VstInt32>(1, 64)(rng);
  if (kind == 2) return std::uniform_int_distribution<VstInt32>(1, kLongestBlock)(rng);
  if (kind < 6) return std::uniform_int_distribution<VstInt32>(1, 8)(rng);
  return std::uniform_int_distribution<VstInt32>(1, 1024)(rng);
}

// One instance and what the harness knows of it: whether every value it holds is sane, and for
// how many seconds its values and its input have been.
struct Instance {
  explicit Instance(unsigned seed) : rng(seed) {}

  FakeHost host;
  std::mt19937 rng;
  float sampleRate = 44100.0f;
  bool rateSane = true;
  double cleanSeconds = 1.0;  // a fresh instance owes no recovery
  long samples = 0;

  bool valuesSane() {
    for (VstInt32 k = 0; k < kSoundParameters; ++k)
      if (!inRange(host.getParameter(k))) return false;
    return rateSane;
  }

  void setSampleRate(bool wild) {
    static const float kRates[] = {8000.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f};
    static const float kWild[] = {kNaN, kInf, -kInf, 0.0f, -44100.0f, 1e12f, 1.0f, 1e-30f};
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (wild && kind == 0) {
      sampleRate = kWild[std::uniform_int_distribution<size_t>(0, std::size(kWild) - 1)(rng)];
      rateSane = false;
    } else {
      sampleRate = kind < 6 ? kRates[std::uniform_int_distribution<size_t>(0, std::size(kRates) - 1)(rng)]
                            : std::uniform_real_distribution<float>(4000.0f, 200000.0f)(rng);
      rateSane = true;
    }
    if (kind % 2)
      host.dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    else
      host.dispatch(effSetBlockSizeAndSampleRate, 0, randomFrames(rng), nullptr, sampleRate);
  }

  // Any opcode but those that close the effect or open a window, with odd arguments and a
  // buffer large enough for every text the interface defines.
  void dispatchSomething() {
    static const char* const kTexts[] = {"", "bypass", "receiveVstEvents", "plugAsChannelInsert", "0.5", "x"};
    alignas(16) char buffer[1024] = {};
    std::strcpy(buffer, kTexts[std::uniform_int_distribution<size_t>(0, std::size(kTexts) - 1)(rng)]);
    static const VstIntPtr kValues[] = {0, 1, -1, 2, 5, 6, 7, 1024, -2147483647 - 1, 2147483647};
    static const VstInt32 kIndices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 100, -2147483647 - 1, 2147483647};
    VstInt32 opcode;
    do opcode = std::uniform_int_distribution<VstInt32>(0, 80)(rng);
    while (opcode == effClose || opcode == effEditOpen || opcode == effSetSampleRate ||
           opcode == effSetBlockSizeAndSampleRate);
    const VstInt32 index = kIndices[std::uniform_int_distribution<size_t>(0, std::size(kIndices) - 1)(rng)];
    const VstIntPtr value = kValues[std::uniform_int_distribution<size_t>(0, std::size(kValues) - 1)(rng)];
    const float opt = randomValue(rng, true);
    host.dispatch(opcode, index, value, std::uniform_int_distribution<int>(0, 9)(rng) ? buffer : nullptr, opt);
  }

  // One block through a random callback, in place or not, with the input finite and within
  // -1..1 unless `badSamples`. Checks the output against what the harness knows.
  ::testing::AssertionResult block(VstInt32 frames, bool badSamples) {
    const bool accumulate = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
    const bool inPlace = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
    const size_t n = frames > 0 ? static_cast<size_t>(frames) : 0;
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const int shape = std::uniform_int_distribution<int>(0, 3)(rng);
    for (size_t i = 0; i < n; ++i) {
      inL[i] = shape == 0 ? 0.0f : shape == 1 ? noise(rng) : float(std::sin(0.01 * double(samples + long(i))));
      inR[i] = shape == 3 ? 1e-40f : inL[i] * 0.5f;
      outL[i] = accumulate ? noise(rng) : kNaN;  // replacing must overwrite whatever is there
      outR[i] = accumulate ? noise(rng) : kNaN;
    }
    // Huge but finite samples, which the dry path may carry to an infinite output sample of their
    // own but which leave every other sample finite.
    std::vector<bool> huge(n, false);
    if (n > 0 && std::uniform_int_distribution<int>(0, 7)(rng) == 0) {
      static const float kHuge[] = {3e38f, -3e38f, std::numeric_limits<float>::max(), 2e38f, -1e34f, 1e33f};
      for (int k = std::uniform_int_distribution<int>(1, 3)(rng); k > 0; --k) {
        const size_t at = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
        const float value = kHuge[std::uniform_int_distribution<size_t>(0, std::size(kHuge) - 1)(rng)];
        const int channels = std::uniform_int_distribution<int>(0, 2)(rng);
        if (channels != 1) inL[at] = value;
        if (channels != 0) inR[at] = value;
        huge[at] = true;
      }
    }
    if (badSamples && n > 0) {
      static const float kBad[] = {kNaN, kInf, -kInf, 1e30f, -1e30f};
      for (int k = std::uniform_int_distribution<int>(1, 4)(rng); k > 0; --k) {
        auto& channel = std::uniform_int_distribution<int>(0, 1)(rng) ? inL : inR;
        channel[std::uniform_int_distribution<size_t>(0, n - 1)(rng)] =
            kBad[std::uniform_int_distribution<size_t>(0, std::size(kBad) - 1)(rng)];
      }
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    if (inPlace) {
      // The host hands the same arrays for input and output.
      out[0] = in[0], out[1] = in[1];
    }
    const bool sane = valuesSane() && !badSamples;
    if (!sane) cleanSeconds = 0.0;
    if (accumulate)
      host.process(in, out, frames);
    else
      host.processReplacing(in, out, frames);
    for (size_t i = 0; i < n && sane; ++i) {
      const bool owed = cleanSeconds + double(i) / sampleRate < 1.0;
      if (!owed && !huge[i] && (!std::isfinite(out[0][i]) || !std::isfinite(out[1][i])))
        return ::testing::AssertionFailure() << "non-finite output at sample " << samples + long(i) << " after "
                                             << cleanSeconds << " s of sane values and input";
    }
    if (sane) cleanSeconds += double(n) / sampleRate;
    samples += long(n);
    return ::testing::AssertionSuccess();
  }

  std::vector<float> inL = std::vector<float>(kLongestBlock), inR = inL, outL = inL, outR = inL;
};

// A session: a few instances alive at once, each step on one of them. Bad values and samples
// come in episodes that are put right after a few steps, by a program change or sane values.
void runSession(unsigned long session) {
  currentSession = session;
  std::mt19937 rng(stress::sessionSeed(session));
  std::vector<std::unique_ptr<Instance>> instances;
  const int alive = std::uniform_int_distribution<int>(1, 3)(rng);
  for (int k = 0; k < alive; ++k) instances.push_back(std::make_unique<Instance>(static_cast<unsigned>(rng())));
  int episode = 0;  // steps left before the bad values are put right
  for (int step = 0; step < 120; ++step) {
    Instance& x = *instances[std::uniform_int_distribution<size_t>(0, instances.size() - 1)(rng)];
    const int what = std::uniform_int_distribution<int>(0, 99)(rng);
    const bool wild = episode > 0;
    if (episode > 0 && --episode == 0) {
      for (auto& i : instances) {
        if (std::uniform_int_distribution<int>(0, 1)(rng))
          i->host.dispatch(effSetProgram, 0, std::uniform_int_distribution<int>(0, 5)(rng));
        for (VstInt32 k = 0; k < kSoundParameters; ++k)
          if (!inRange(i->host.getParameter(k))) i->host.setParameter(k, randomValue(i->rng, false));
        if (!i->rateSane) i->setSampleRate(false);
      }
    } else if (episode == 0 && what < 4) {
      episode = std::uniform_int_distribution<int>(2, 8)(rng);
    }
    if (what < 45) {
      ASSERT_TRUE(x.block(randomFrames(x.rng), wild && what % 3 == 0)) << replay();
    } else if (what < 70) {
      x.host.setParameter(std::uniform_int_distribution<VstInt32>(-2, 9)(x.rng), randomValue(x.rng, wild));
    } else if (what < 85) {
      x.dispatchSomething();
    } else if (what < 90) {
      x.setSampleRate(wild);
    } else if (what < 94) {
      x.host.dispatch(effMainsChanged, 0, std::uniform_int_distribution<int>(0, 1)(x.rng));
    } else if (what < 97) {
      x.host.dispatch(effSetProgram, 0, std::uniform_int_distribution<int>(-1, 6)(x.rng));
    } else {
      // One instance goes and another takes its place.
      auto& slot = instances[std::uniform_int_distribution<size_t>(0, instances.size() - 1)(rng)];
      slot = std::make_unique<Instance>(static_cast<unsigned>(rng()));
    }
  }
  // Every instance, put right, recovers within a second.
  for (auto& i : instances) {
    for (VstInt32 k = 0; k < kSoundParameters; ++k)
      if (!inRange(i->host.getParameter(k))) i->host.setParameter(k, 0.5f);
    if (!i->rateSane) i->setSampleRate(false);
    while (i->cleanSeconds < 1.25)
      ASSERT_TRUE(i->block(std::uniform_int_distribution<VstInt32>(1, 4096)(rng), false)) << replay();
  }
}

}  // namespace

TEST(Stress, RandomSessions) {
  std::printf("stress: seed %lu, %lu sessions\n", kSeed, kLength);
  const auto before = FakeHost::callsMade.load();
  for (unsigned long session = 0; session < kLength; ++session) {
    runSession(session);
    if (HasFatalFailure()) return;
  }
  std::printf("stress: %llu calls into the plug-in\n", FakeHost::callsMade.load() - before);
}

// The audio thread runs while another sets parameters: first only values within 0..1, with which
// every output sample is finite; then any value, after which the effect recovers once they are
// put right.
TEST(Stress, ASecondThreadSetsParametersWhileAudioRuns) {
  const auto before = FakeHost::callsMade.load();
  for (const bool wild : {false, true}) {
    for (unsigned long round = 0; round < (kLength + 3) / 4; ++round) {
      currentSession = 4 * round;  // the replay's length runs this round last (its thread's timing aside)
      Instance x(static_cast<unsigned>(kSeed * 7919ul + round + (wild ? 100000u : 0u)));
      std::atomic<bool> running{true};
      std::thread setter([&, seed = x.rng()] {
        std::mt19937 rng(seed);
        while (running) {
          x.host.setParameter(std::uniform_int_distribution<VstInt32>(0, 8)(rng), randomValue(rng, wild));
          if (std::uniform_int_distribution<int>(0, 50)(rng) == 0) x.host.dispatch(effSetProgram, 0, rng() % 6);
        }
      });
      for (int block = 0; block < 60; ++block) {
        const VstInt32 frames = std::uniform_int_distribution<VstInt32>(1, 1024)(x.rng);
        // The other thread may change a value at any moment, so only the calm rounds are judged
        // while it runs.
        if (!wild) {
          EXPECT_TRUE(x.block(frames, false)) << replay();
        } else {
          float* in[2] = {x.inL.data(), x.inR.data()};
          float* out[2] = {x.outL.data(), x.outR.data()};
          x.host.processReplacing(in, out, frames);
        }
      }
      running = false;
      setter.join();
      for (VstInt32 k = 0; k < kSoundParameters; ++k)
        if (!inRange(x.host.getParameter(k))) x.host.setParameter(k, 0.25f);
      x.cleanSeconds = 0.0;
      while (x.cleanSeconds < 1.25)
        ASSERT_TRUE(x.block(std::uniform_int_distribution<VstInt32>(1, 4096)(x.rng), false)) << replay();
    }
  }
  std::printf("stress: %llu calls into the plug-in, two threads\n", FakeHost::callsMade.load() - before);
}
