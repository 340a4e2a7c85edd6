// Seeded random abuse of the LV2 DSP binary through its descriptor, as a careless host might give it:
// sample rates of every kind, ports connected, reconnected, left unconnected or pointed at the same
// buffers (in place, or both outputs at one), controls of every odd kind (NaN, infinities, huge,
// denormal, beyond their ranges), activation and deactivation in any order, block lengths from 0 to
// 8192, several instances at once, and input that is silent, noisy, huge or not finite. The binary
// takes exactly the sample rates from 1 Hz to 1,536,000 Hz, and since every control is kept within
// its range, an output sample is finite whenever its input samples are finite and not beyond 1e37
// (which the dry path, at up to +12 dB, could carry past the largest float), whatever came before.
//
// RESONANCE_STRESS_SEED and RESONANCE_STRESS_LENGTH choose the run as for stress_test; a failure
// names both.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "port_units.h"
#include "stress_replay.h"

namespace {

using stress::replay;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::uint32_t kLongestBlock = 8192;
constexpr float kCarriedToTheOutput = 1e37f;

const LV2_Descriptor* descriptor() {
  static const LV2_Descriptor* const found = [] {
    void* library = dlopen(RESONANCE_LV2_BINARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return static_cast<const LV2_Descriptor*>(nullptr);
    auto* entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    return entry ? entry(0) : nullptr;
  }();
  return found;
}

// The descriptor, for one call through it, counted.
unsigned long long calls = 0;
const LV2_Descriptor* called() {
  ++calls;
  return descriptor();
}

double oddRate(std::mt19937& rng) {
  static const double kRates[] = {1.0,     8000.0,  22050.0,  44100.0,   48000.0,     96000.0,  192000.0,
                                  1536000.0, 11025.5, 0.999,    1536000.5, 0.0,         -44100.0, 1e-300,
                                  5e-324,  4e38,    1e300,    std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
  if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) return std::uniform_real_distribution<double>(1.0, 1536000.0)(rng);
  return kRates[std::uniform_int_distribution<size_t>(0, std::size(kRates) - 1)(rng)];
}

// A control value: within the port's range, at or beyond its ends, or any odd float.
float oddControl(std::mt19937& rng, std::uint32_t port) {
  static const float kOdd[] = {kNaN, kInf, -kInf, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                               1e38f, -1e38f, 1e-45f, -1e-45f, -0.0f, 0.0f, 0.5f, 1.0f, -1.0f, 1e9f, -1e9f};
  const float low = port < kNumControlPorts ? portMinimum(port) : 0.0f;
  const float high = port < kNumControlPorts ? portMaximum(port) : 1.0f;
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0: return low;
    case 1: return high;
    case 2: return kOdd[std::uniform_int_distribution<size_t>(0, std::size(kOdd) - 1)(rng)];
    case 3: return std::uniform_real_distribution<float>(low - (high - low), high + (high - low))(rng);
    default: return std::uniform_real_distribution<float>(low, high)(rng);
  }
}

// One instance and the buffers the harness can connect its ports to.
struct Instance {
  explicit Instance(LV2_Handle handle) : handle(handle) {}
  ~Instance() { called()->cleanup(handle); }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  LV2_Handle handle;
  std::vector<float> inL = std::vector<float>(kLongestBlock), inR = inL, outL = inL, outR = inL;
  float controls[kNumControlPorts] = {};
  // What each audio port is connected to, as the harness knows it.
  float* audio[4] = {};
};

struct Session {
  explicit Session(unsigned seed) : rng(seed) {}
  std::mt19937 rng;
  std::vector<std::unique_ptr<Instance>> instances;

  void instantiate() {
    const double rate = oddRate(rng);
    LV2_Handle handle = called()->instantiate(descriptor(), rate, RESONANCE_LV2_BUNDLE "/", nullptr);
    const bool runnable = rate >= 1.0 && rate <= 1536000.0;
    ASSERT_EQ(handle != nullptr, runnable) << "a sample rate of " << rate << " Hz; " << replay();
    if (!handle) return;
    auto made = std::make_unique<Instance>(handle);
    // A host usually connects every port before its first run; this one sometimes leaves some out.
    for (std::uint32_t port = 0; port < kNumPorts; ++port)
      if (std::uniform_int_distribution<int>(0, 9)(rng)) connect(*made, port);
    if (std::uniform_int_distribution<int>(0, 3)(rng)) called()->activate(made->handle);
    if (instances.size() < 3)
      instances.push_back(std::move(made));
    else
      instances[std::uniform_int_distribution<size_t>(0, instances.size() - 1)(rng)] = std::move(made);
  }

  // Port `port` of `x` to one of its buffers, to another port's buffer, or to nothing; ports the
  // plug-in does not have, too.
  void connect(Instance& x, std::uint32_t port) {
    float* const buffers[] = {x.inL.data(), x.inR.data(), x.outL.data(), x.outR.data()};
    float* target = nullptr;
    const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
    if (port < kNumControlPorts) {
      target = kind == 0 ? nullptr : kind == 1 ? buffers[rng() % 4] : &x.controls[port];
    } else if (port < kNumPorts) {
      const std::uint32_t own = port - kInputLeftPort;
      target = kind == 0 ? nullptr : kind < 3 ? buffers[rng() % 4] : buffers[own];
      x.audio[own] = target;
    }
    called()->connect_port(x.handle, port, target);
  }

  // One run of `x` over input of one kind; checks every output sample whose input samples a
  // finite output is owed for.
  ::testing::AssertionResult run(Instance& x) {
    const std::uint32_t kind = std::uniform_int_distribution<std::uint32_t>(0, 9)(rng);
    std::uint32_t frames = kind == 0   ? 0
                           : kind == 1 ? kLongestBlock
                           : kind < 5  ? std::uniform_int_distribution<std::uint32_t>(1, 8)(rng)
                                       : std::uniform_int_distribution<std::uint32_t>(1, 2048)(rng);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const int shape = std::uniform_int_distribution<int>(0, 4)(rng);
    static const float kOdd[] = {kNaN, kInf, -kInf, 3e38f, -3e38f, std::numeric_limits<float>::max(), 1e34f, 9e32f};
    for (std::uint32_t i = 0; i < frames; ++i) {
      for (auto* buffer : {&x.outL, &x.outR}) (*buffer)[i] = noise(rng);
      x.inL[i] = shape == 0 ? 0.0f : shape == 1 ? 1e-40f : noise(rng);
      x.inR[i] = shape == 2 ? -x.inL[i] : noise(rng);
    }
    if (shape == 4 && frames > 0) {
      for (int k = std::uniform_int_distribution<int>(1, 6)(rng); k > 0; --k)
        (rng() % 2 ? x.inL : x.inR)[rng() % frames] =
            kOdd[std::uniform_int_distribution<size_t>(0, std::size(kOdd) - 1)(rng)];
    }
    for (std::uint32_t port = 0; port < kNumControlPorts; ++port)
      if (std::uniform_int_distribution<int>(0, 5)(rng) == 0) x.controls[port] = oddControl(rng, port);
    // What the input ports hold before the run: an output connected to the same buffer overwrites it.
    const std::vector<float> heldL(x.audio[0] ? x.audio[0] : x.inL.data(), (x.audio[0] ? x.audio[0] : x.inL.data()) + frames);
    const std::vector<float> heldR(x.audio[1] ? x.audio[1] : x.inR.data(), (x.audio[1] ? x.audio[1] : x.inR.data()) + frames);
    called()->run(x.handle, frames);
    if (!x.audio[0] || !x.audio[1] || !x.audio[2] || !x.audio[3]) return ::testing::AssertionSuccess();
    auto carried = [](float s) { return std::isfinite(s) && std::fabs(s) <= kCarriedToTheOutput; };
    for (std::uint32_t i = 0; i < frames; ++i) {
      if (!carried(heldL[i]) || !carried(heldR[i])) continue;
      // Both outputs may be one buffer; it holds the right channel then.
      if (!std::isfinite(x.audio[2][i]) || !std::isfinite(x.audio[3][i]))
        return ::testing::AssertionFailure() << "non-finite output at sample " << i << " of " << frames
                                             << " from input " << heldL[i] << ", " << heldR[i];
    }
    return ::testing::AssertionSuccess();
  }
};

void runSession(unsigned long session) {
  stress::currentSession = session;
  Session s(stress::sessionSeed(session));
  for (int step = 0; step < 150; ++step) {
    if (s.instances.empty() || std::uniform_int_distribution<int>(0, 39)(s.rng) == 0) {
      s.instantiate();
      if (::testing::Test::HasFatalFailure()) return;
      continue;
    }
    Instance& x = *s.instances[std::uniform_int_distribution<size_t>(0, s.instances.size() - 1)(s.rng)];
    const int what = std::uniform_int_distribution<int>(0, 99)(s.rng);
    if (what < 60) {
      ASSERT_TRUE(s.run(x)) << replay();
    } else if (what < 80) {
      s.connect(x, std::uniform_int_distribution<std::uint32_t>(0, kNumPorts + 1)(s.rng));
    } else if (what < 85) {
      static const std::uint32_t kStrange[] = {kNumPorts, 100, 0xFFFFFFFFu};
      called()->connect_port(x.handle, kStrange[s.rng() % 3], x.outL.data());
    } else if (what < 92) {
      called()->deactivate(x.handle);
    } else if (what < 99) {
      called()->activate(x.handle);
    } else {
      ASSERT_EQ(called()->extension_data("http://lv2plug.in/ns/ext/state#interface"), nullptr);
    }
  }
}

}  // namespace

TEST(Lv2Stress, RandomSessions) {
  ASSERT_NE(descriptor(), nullptr) << "cannot load " << RESONANCE_LV2_BINARY;
  std::printf("lv2 stress: seed %lu, %lu sessions\n", stress::kSeed, stress::kLength);
  for (unsigned long session = 0; session < stress::kLength; ++session) {
    runSession(session);
    if (HasFatalFailure()) return;
  }
  std::printf("lv2 stress: %llu calls through the descriptor\n", calls);
}
