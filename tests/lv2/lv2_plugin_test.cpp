// The LV2 bundle as lilv sees it: the plug-in found by its URI, its ports and presets as published,
// and its output equal, sample for sample, to the VST 2 library's for the same normalised values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fake_host.h"
#include "lilv_host.h"
#include "port_units.h"

namespace {

// The control ports, which carry the effect's parameters in its order.
enum : std::uint32_t { kOutput, kMix, kDecay, kDamp, kTranspose, kTune, kDetune, kBypass };

constexpr double kRate = 48000.0;
constexpr const char* kUri = "urn:resonance:resonance";
constexpr const char* kUnits = "http://lv2plug.in/ns/extensions/units#";

// A stereo test signal: clicks, a burst of noise and a sine, apart from one another.
struct Signal {
  std::vector<float> left, right;
};

Signal testSignal(std::size_t frames) {
  Signal s{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
  std::uint32_t noise = 0x9E3779B9u;
  for (std::size_t n = 0; n < frames; ++n) {
    if (n % 4000 == 100) {
      s.left[n] = 0.8f;
      s.right[n] = -0.5f;
    } else if (n % 9000 > 3000 && n % 9000 < 3600) {
      noise = noise * 1664525u + 1013904223u;
      s.left[n] = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
      s.right[n] = 0.5f * s.left[n];
    } else if (n % 9000 > 6000) {
      s.left[n] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 330.0 * static_cast<double>(n) / kRate));
      s.right[n] = -s.left[n];
    }
  }
  return s;
}

class Lv2PluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host = new LilvHost(RESONANCE_LV2_BUNDLE); }
  static void TearDownTestSuite() {
    delete host;
    host = nullptr;
  }

  const LilvPlugin* plugin() const { return host->plugin(kUri); }

  static LilvHost* host;
};

LilvHost* Lv2PluginTest::host = nullptr;

// Both editions side by side at 48 kHz, activated as a host would before its first block.
struct Pair {
  explicit Pair(const LilvPlugin* plugin) : lv2(plugin, kRate) {
    vst.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    vst.dispatch(effMainsChanged, 0, 1);
    lv2.activate();
  }

  // Gives the VST 2 library the normalised values of every LV2 control port.
  void followPorts() {
    for (std::uint32_t k = 0; k < kNumControlPorts; ++k)
      vst.setParameter(static_cast<VstInt32>(k), portToNormalised(k, lv2.control(k)));
  }

  // Runs frames [at, at + frames) of `signal` through both and fails on the first sample that
  // differs. With `inPlace` the LV2 edition reads and writes the same buffers.
  void runBlock(const Signal& signal, std::size_t at, std::uint32_t frames, bool inPlace) {
    std::vector<float> inL(&signal.left[at], &signal.left[at] + frames);
    std::vector<float> inR(&signal.right[at], &signal.right[at] + frames);
    std::vector<float> vstL(frames), vstR(frames), lv2L(frames, -7.0f), lv2R(frames, -7.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {vstL.data(), vstR.data()};
    vst.processReplacing(in, out, static_cast<VstInt32>(frames));
    if (inPlace) {
      lv2L = inL;
      lv2R = inR;
      lv2.run(lv2L.data(), lv2R.data(), lv2L.data(), lv2R.data(), frames);
    } else {
      lv2.run(inL.data(), inR.data(), lv2L.data(), lv2R.data(), frames);
    }
    for (std::uint32_t n = 0; n < frames; ++n) {
      if (vstL[n] != lv2L[n] || vstR[n] != lv2R[n]) {
        ADD_FAILURE() << "frame " << at + n << ": LV2 " << lv2L[n] << " " << lv2R[n] << ", VST 2 " << vstL[n] << " "
                      << vstR[n];
        return;
      }
    }
  }

  FakeHost vst;
  LilvPluginInstance lv2;
};

struct ExpectedPort {
  const char* symbol;
  const char* name;
  float minimum, maximum, defaultValue;
  const char* unit;  // in the units namespace; empty for none
  bool integer, toggled;
};

TEST_F(Lv2PluginTest, FoundByUriAloneInItsFolder) {
  ASSERT_NE(plugin(), nullptr);
  EXPECT_EQ(host->pluginCount(), 1u);
  EXPECT_EQ(host->pluginName(plugin()), "Resonance");
}

// The maintainer (lv2info's author line), the licence and the release's minor and micro version.
TEST_F(Lv2PluginTest, NamesItsMaintainerLicenceAndVersion) {
  ASSERT_NE(plugin(), nullptr);
  EXPECT_EQ(host->authorName(plugin()), "The Resonance project");
  EXPECT_EQ(host->values(plugin(), "http://usefulinc.com/ns/doap#license"),
            std::vector<std::string>{"http://opensource.org/licenses/MIT"});
  EXPECT_EQ(host->values(plugin(), LV2_CORE__minorVersion), std::vector<std::string>{RESONANCE_VERSION_MINOR});
  EXPECT_EQ(host->values(plugin(), LV2_CORE__microVersion), std::vector<std::string>{RESONANCE_VERSION_PATCH});
}

// Names, ranges, defaults (program 0, "Default") and units of the eight controls, then the audio.
// The sample rates the engine is not run at, which a host might still ask for: below 1 Hz (some round to a
// float of 0), above 1,536,000 Hz (some beyond any float), and not a number at all.
TEST_F(Lv2PluginTest, RefusesSampleRatesTheEngineIsNotRunAt) {
  const double kRefused[] = {0.0, -44100.0, 0.999, 1e-300, 5e-324, 1536000.001, 4e38, 1e300,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (const double rate : kRefused) EXPECT_FALSE(LilvPluginInstance(plugin(), rate).valid()) << rate;
  for (const double rate : {1.0, 8000.0, 44100.0, 192000.0, 1536000.0}) {
    LilvPluginInstance lv2(plugin(), rate);
    ASSERT_TRUE(lv2.valid()) << rate;
    lv2.activate();
    std::vector<float> in(512, 0.25f), outL(512), outR(512);
    lv2.run(in.data(), in.data(), outL.data(), outR.data(), 512);
    for (std::size_t i = 0; i < outL.size(); ++i)
      ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << rate << " Hz, sample " << i;
  }
}

TEST_F(Lv2PluginTest, PortsInTheUnitsAUserReads) {
  ASSERT_NE(plugin(), nullptr);
  const ExpectedPort controls[] = {
      {"output", "Output", -90.0f, 12.0412f, 0.0f, "db", false, false},
      {"mix", "Mix", 0.0f, 100.0f, 25.0f, "pc", false, false},
      {"decay", "Decay", 0.0f, 100.0f, 25.0f, "pc", false, false},
      {"damp", "Damp", 0.0f, 100.0f, 25.0f, "pc", false, false},
      {"transpose", "Transpose", -24.0f, 24.0f, 0.0f, "semitone12TET", true, false},
      {"tune", "Tune", -100.0f, 100.0f, 0.0f, "cent", false, false},
      {"detune", "Detune", 0.0f, 100.0f, 0.0f, "pc", false, false},
      {"bypass", "Bypass", 0.0f, 1.0f, 0.0f, "", false, true},
  };
  const std::vector<PortRecord> ports = host->ports(plugin());
  ASSERT_EQ(ports.size(), 12u);
  for (std::uint32_t k = 0; k < kNumControlPorts; ++k) {
    const ExpectedPort& e = controls[k];
    const PortRecord& p = ports[k];
    SCOPED_TRACE(e.symbol);
    EXPECT_EQ(p.symbol, e.symbol);
    EXPECT_EQ(p.name, e.name);
    EXPECT_TRUE(p.input && p.control && !p.audio);
    EXPECT_NEAR(p.minimum, e.minimum, 1e-4);
    EXPECT_NEAR(p.maximum, e.maximum, 1e-4);
    EXPECT_EQ(p.defaultValue, e.defaultValue);
    EXPECT_EQ(p.unit, *e.unit ? std::string(kUnits) + e.unit : std::string());
    EXPECT_EQ(p.integer, e.integer);
    EXPECT_EQ(p.toggled, e.toggled);
  }
  const char* audio[][2] = {{"in_left", "Left in"}, {"in_right", "Right in"}, {"out_left", "Left out"},
                            {"out_right", "Right out"}};
  for (std::uint32_t k = 0; k < 4; ++k) {
    const PortRecord& p = ports[kNumControlPorts + k];
    EXPECT_EQ(p.symbol, audio[k][0]);
    EXPECT_EQ(p.name, audio[k][1]);
    EXPECT_TRUE(p.audio && !p.control);
    EXPECT_EQ(p.input, k < 2);
  }
  // The ends of the range are the ends of the effect's range, exactly.
  for (std::uint32_t k = 0; k < kNumControlPorts; ++k) {
    EXPECT_EQ(portToNormalised(k, ports[k].minimum), 0.0f) << ports[k].symbol;
    EXPECT_EQ(portToNormalised(k, ports[k].maximum), 1.0f) << ports[k].symbol;
  }
}

// The six presets carry the VST 2 programs' names and, converted, exactly their values; they leave
// Output and Mix alone, which a VST 2 program change never moves either.
TEST_F(Lv2PluginTest, PresetsAreTheFactoryProgramsByName) {
  ASSERT_NE(plugin(), nullptr);
  const char* names[] = {"Default", "Bright", "High", "Low & Dark", "Almost reverb", "Detuned"};
  const std::vector<PresetRecord> presets = host->presets(plugin());
  ASSERT_EQ(presets.size(), 6u);
  const std::vector<PortRecord> ports = host->ports(plugin());
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(names[k]);
    const PresetRecord* found = nullptr;
    for (const PresetRecord& p : presets)
      if (p.label == names[k]) found = &p;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->uri.rfind("urn:resonance:resonance:preset:", 0), 0u) << found->uri;
    FakeHost vst;
    vst.dispatch(effSetProgram, 0, k);
    EXPECT_EQ(found->values.size(), 5u);
    EXPECT_EQ(found->values.count("output") + found->values.count("mix"), 0u);
    for (std::uint32_t port = kDecay; port <= kDetune; ++port) {
      ASSERT_EQ(found->values.count(ports[port].symbol), 1u) << ports[port].symbol;
      EXPECT_EQ(portToNormalised(port, found->values.at(ports[port].symbol)), vst.getParameter(port))
          << ports[port].symbol;
    }
  }
}

// At every preset, both editions give the same samples.
TEST_F(Lv2PluginTest, RendersAtEachPresetAsTheVst2Library) {
  ASSERT_NE(plugin(), nullptr);
  constexpr std::uint32_t kBlock = 512;
  const Signal signal = testSignal(48 * kBlock);
  const std::vector<PortRecord> ports = host->ports(plugin());
  std::vector<PresetRecord> presets = host->presets(plugin());
  ASSERT_EQ(presets.size(), 6u);
  const char* names[] = {"Default", "Bright", "High", "Low & Dark", "Almost reverb", "Detuned"};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(names[k]);
    Pair pair(plugin());
    ASSERT_TRUE(pair.lv2.valid());
    pair.vst.dispatch(effSetProgram, 0, k);
    for (const PresetRecord& p : presets)
      if (p.label == names[k])
        for (std::uint32_t port = 0; port < kNumControlPorts; ++port)
          if (p.values.count(ports[port].symbol)) pair.lv2.control(port) = p.values.at(ports[port].symbol);
    for (std::size_t at = 0; at + kBlock <= signal.left.size(); at += kBlock) pair.runBlock(signal, at, kBlock, false);
  }
}

// Port values changed between blocks of many lengths, 1 included, in place and not, across a
// deactivation: both editions give the same samples.
TEST_F(Lv2PluginTest, RendersASweepOfPortValuesAsTheVst2Library) {
  ASSERT_NE(plugin(), nullptr);
  struct Step {
    std::uint32_t frames;
    std::uint32_t port;
    float value;
  };
  const Step steps[] = {
      {1024, kOutput, 0.0f},    {1, kMix, 60.0f},        {1, kDecay, 90.0f},      {7, kOutput, 12.0412f},
      {300, kDamp, 5.0f},       {64, kTranspose, 7.0f},  {65, kTune, 37.5f},      {2048, kDetune, 100.0f},
      {513, kMix, 100.0f},      {1, kBypass, 1.0f},      {999, kTranspose, -24.0f}, {128, kBypass, 0.0f},
      {777, kTune, -100.0f},    {256, kOutput, -90.0f},  {256, kOutput, -30.0f},  {4096, kDetune, 12.5f},
      {1000, kTranspose, 24.0f}, {333, kDamp, 100.0f},   {2, kDecay, 0.0f},       {1500, kMix, 0.0f},
  };
  std::size_t total = 0;
  for (const Step& s : steps) total += s.frames;
  const Signal signal = testSignal(2 * total);
  Pair pair(plugin());
  ASSERT_TRUE(pair.lv2.valid());
  std::size_t at = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
      pair.lv2.control(steps[i].port) = steps[i].value;
      pair.followPorts();
      pair.runBlock(signal, at, steps[i].frames, i % 2 == 1);
      at += steps[i].frames;
    }
    // Switched off and on between the passes: the strings start again from silence.
    pair.lv2.deactivate();
    pair.vst.dispatch(effMainsChanged, 0, 0);
    pair.lv2.activate();
    pair.vst.dispatch(effMainsChanged, 0, 1);
  }
}

// A NaN on a control port, from a broken session, is the port's lowest value for the sound as for the UI
// (portToNormalised): the VST 2 library given that value gives the same samples, also after the port held
// another value, and the port's next value is applied again.
TEST_F(Lv2PluginTest, ANaNControlSoundsAsThePortsLowestValue) {
  ASSERT_NE(plugin(), nullptr);
  constexpr std::uint32_t kBlock = 1024;
  const Signal signal = testSignal(kNumControlPorts * 3 * kBlock);
  const float middle[kNumControlPorts] = {-6.0f, 50.0f, 60.0f, 30.0f, 5.0f, 20.0f, 40.0f, 1.0f};
  Pair pair(plugin());
  ASSERT_TRUE(pair.lv2.valid());
  std::size_t at = 0;
  for (std::uint32_t port = 0; port < kNumControlPorts; ++port) {
    SCOPED_TRACE(port);
    const float before = pair.lv2.control(port);
    for (const float value : {middle[port], std::numeric_limits<float>::quiet_NaN(), before}) {
      pair.lv2.control(port) = value;
      pair.followPorts();
      pair.runBlock(signal, at, kBlock, false);
      at += kBlock;
    }
  }
}

}  // namespace
