// Two threads that set values at once leave the effect consistent: the last writer wins for the stored value,
// for the program it lands in and for the sound. Each trial races two calls on one instance, then holds its
// sound bit for bit to a fresh instance given the values getParameter reports, and checks that selecting the
// current program again changes none of them. RESONANCE_STRESS_SEED replays a run's values (the
// interleaving is the scheduler's); RESONANCE_CONSISTENCY_TRIALS sets the trials per pair.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "resonance_parameter.h"

namespace {

constexpr int kFrames = 1024;  // more than two periods of the lowest string at the transpositions used
// Enough to have caught every pair in every run before threads were kept apart (the fewest out of step, Decay |
// Decay, was 5 in 10,000). The sanitizers' tree runs some ten times slower and checks memory, not timing.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned long kTrials = 1000;
#else
constexpr unsigned long kTrials = 10000;
#endif

unsigned long environmentNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// One side of a race: a call on the host, with the values drawn for this trial.
struct Call {
  std::function<void(FakeHost&, std::mt19937&)> draw;  // picks this trial's values, before the race
  std::function<void(FakeHost&)> run;                  // the call itself
};

// The second side runs on a thread of its own, started by a trial number and answering with it.
class SecondThread {
 public:
  SecondThread(FakeHost& host, std::function<void(FakeHost&)>& call) : host(host), call(call) {
    worker = std::thread([this] { serve(); });
  }
  ~SecondThread() {
    stop.store(true, std::memory_order_release);
    worker.join();
  }
  SecondThread(const SecondThread&) = delete;
  SecondThread& operator=(const SecondThread&) = delete;

  // Starts trial `number` on the second thread after `delay` spins, runs `first` here after `firstDelay`, and
  // waits (at most ten seconds) for the second side to finish.
  bool race(std::uint32_t number, int delay, int firstDelay, const std::function<void()>& first) {
    secondDelay.store(delay, std::memory_order_relaxed);
    trial.store(number, std::memory_order_release);
    spin(firstDelay);
    first();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done.load(std::memory_order_acquire) != number)
      if (std::chrono::steady_clock::now() > limit) return false;
    return true;
  }

 private:
  static void spin(int count) {
    for (volatile int i = 0; i < count; ++i) {
    }
  }
  void serve() {
    std::uint32_t seen = 0;
    while (!stop.load(std::memory_order_acquire)) {
      const std::uint32_t number = trial.load(std::memory_order_acquire);
      if (number == seen) continue;
      seen = number;
      spin(secondDelay.load(std::memory_order_relaxed));
      call(host);
      done.store(number, std::memory_order_release);
    }
  }

  FakeHost& host;
  std::function<void(FakeHost&)>& call;
  std::atomic<std::uint32_t> trial{0}, done{0};
  std::atomic<int> secondDelay{0};
  std::atomic<bool> stop{false};
  std::thread worker;
};

std::vector<float> reported(FakeHost& host) {
  std::vector<float> values;
  for (VstInt32 k = 0; k < kNumNamedParams; ++k) values.push_back(host.getParameter(k));
  return values;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The sound of the effect's present values from silent strings: an impulse and a little noise.
std::vector<float> soundFromSilence(FakeHost& host) {
  host.dispatch(effMainsChanged, 0, 0);
  host.dispatch(effMainsChanged, 0, 1);
  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  left[0] = right[0] = 1.0f;
  for (int n = 1; n < 32; ++n) left[n] = right[n] = static_cast<float>(0.1 * std::sin(0.7 * n));
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
  host.processReplacing(in, out, kFrames);
  outLeft.insert(outLeft.end(), outRight.begin(), outRight.end());
  return outLeft;
}

float drawn(std::mt19937& random, float low, float high) {
  return std::uniform_real_distribution<float>(low, high)(random);
}

// A value for `parameter` other than the one it holds, so that every call of a trial changes something.
Call setsParameter(VstInt32 parameter, float low, float high) {
  auto value = std::make_shared<float>(0.0f);
  return {[=](FakeHost& host, std::mt19937& random) {
            const float now = host.getParameter(parameter);
            do *value = drawn(random, low, high);
            while (*value == now);
          },
          [=](FakeHost& host) { host.setParameter(parameter, *value); }};
}

Call selectsProgram() {
  auto program = std::make_shared<int>(0);
  return {[=](FakeHost& host, std::mt19937& random) {
            const auto now = static_cast<int>(host.dispatch(effGetProgram));
            *program = (now + 1 + static_cast<int>(random() % 5)) % 6;
          },
          [=](FakeHost& host) { host.dispatch(effSetProgram, 0, *program); }};
}

}  // namespace

TEST(Consistency, TwoThreadsSettingValuesAtOnceLeaveTheSoundOfTheReportedValues) {
  struct Pair {
    const char* name;
    Call first, second;
  };
  // Transpositions from 0 to +24 semitones keep the periods short enough for kFrames to hear them twice.
  Pair pairs[] = {
      {"Damp | Damp", setsParameter(kDamp, 0.0f, 1.0f), setsParameter(kDamp, 0.0f, 1.0f)},
      {"Decay | Transpose", setsParameter(kDecay, 0.0f, 1.0f), setsParameter(kTranspose, 0.5f, 1.0f)},
      {"Decay | Decay", setsParameter(kDecay, 0.0f, 1.0f), setsParameter(kDecay, 0.0f, 1.0f)},
      {"program change | Decay", selectsProgram(), setsParameter(kDecay, 0.0f, 1.0f)},
  };
  const unsigned long seed = environmentNumber("RESONANCE_STRESS_SEED", 1);
  const unsigned long trials = environmentNumber("RESONANCE_CONSISTENCY_TRIALS", kTrials);
  for (Pair& pair : pairs) {
    SCOPED_TRACE(std::string(pair.name) + ", replay the values with RESONANCE_STRESS_SEED=" + std::to_string(seed));
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    FakeHost host, fresh;
    std::function<void(FakeHost&)> second = pair.second.run;
    SecondThread thread(host, second);
    unsigned long soundsDiffer = 0, programsDiffer = 0;
    for (std::uint32_t t = 1; t <= trials; ++t) {
      pair.first.draw(host, random);
      pair.second.draw(host, random);
      // Delays of every order up to a microsecond or so, for whatever the two threads' latencies are here.
      const auto anyDelay = [&] { return static_cast<int>(random() % (2u << (random() % 11))); };
      const int delay = anyDelay(), firstDelay = anyDelay();
      ASSERT_TRUE(thread.race(t, delay, firstDelay, [&] { pair.first.run(host); })) << "trial " << t;

      const std::vector<float> values = reported(host);
      for (VstInt32 k = 0; k < kNumNamedParams; ++k) fresh.setParameter(k, values[k]);
      soundsDiffer += !sameBits(soundFromSilence(host), soundFromSilence(fresh));
      // The values are the current program's: selecting it again brings the same ones back.
      host.dispatch(effSetProgram, 0, host.dispatch(effGetProgram));
      programsDiffer += !sameBits(reported(host), values);
    }
    std::printf("%s: %lu trials, %lu sounds and %lu programs out of step\n", pair.name, trials, soundsDiffer,
                programsDiffer);
    EXPECT_EQ(soundsDiffer, 0u) << "trials whose sound is not that of the reported values, of " << trials;
    EXPECT_EQ(programsDiffer, 0u) << "trials whose values are not those of the current program, of " << trials;
  }
}
