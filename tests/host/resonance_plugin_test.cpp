// The host with our own plug-in: `render` gives exactly the samples that the plain transcription of the
// effect gives for the same program, settings and blocks, `demo` renders the six factory programs, and
// --plugin defaults to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plain_transcription.h"
#include "support.h"

namespace {

struct DirectCase {
  const char* name;
  int fileChannels;
  int program;                                    // -1: as the effect starts
  std::vector<std::pair<int, float>> settings;    // index, value
  std::vector<std::string> hostOptions;           // the same, as a user types them
  int blockSize;
  double tailSeconds;
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }

// What the effect's rules give for the file, from the plain transcription of the engine: a fresh effect at the
// file's rate with the program and then the settings, a mono file on both inputs, the file in blocks of the
// asked size (the last one short), then the tail's silence in blocks of its own.
Audio renderByTheReference(const Audio& in, const DirectCase& c) {
  const auto effect = std::make_unique<PlainTranscription>();
  effect->sampleRate = static_cast<float>(in.sampleRate);
  if (c.program >= 0) effect->setProgram(c.program);
  for (const auto& [index, value] : c.settings) effect->setParameter(index, value);

  const auto block = static_cast<std::size_t>(c.blockSize);
  std::vector<float> left(block), right(block), outLeft(block), outRight(block);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  Audio out;
  out.channels = 2;
  out.sampleRate = in.sampleRate;
  const auto tailFrames = static_cast<sf_count_t>(std::llround(c.tailSeconds * in.sampleRate));
  const sf_count_t total = in.frames + tailFrames;
  for (sf_count_t start = 0; start < total;) {
    const sf_count_t end = start < in.frames ? std::min<sf_count_t>(start + c.blockSize, in.frames)
                                             : std::min<sf_count_t>(start + c.blockSize, total);
    for (sf_count_t i = start; i < end; ++i) {
      const auto k = static_cast<std::size_t>(i - start);
      const bool input = i < in.frames;
      left[k] = input ? in.at(i, 0) : 0.0f;
      right[k] = input ? in.at(i, in.channels - 1) : 0.0f;
    }
    effect->processReplacing(inputs, outputs, static_cast<std::int32_t>(end - start));
    for (sf_count_t i = start; i < end; ++i) {
      out.samples.push_back(outLeft[static_cast<std::size_t>(i - start)]);
      out.samples.push_back(outRight[static_cast<std::size_t>(i - start)]);
    }
    start = end;
  }
  out.frames = total;
  return out;
}

class ThroughOurPlugin : public testing::TestWithParam<DirectCase> {};

TEST_P(ThroughOurPlugin, RenderGivesExactlyTheSamplesOfTheEffectsRules) {
  const DirectCase& c = GetParam();
  ScratchFolder folder;
  Audio in = noise(c.fileChannels, 44100, 10000, 0.4f);
  // A click near the start sets the strings ringing.
  for (int ch = 0; ch < c.fileChannels; ++ch) in.samples[static_cast<std::size_t>(100 * c.fileChannels + ch)] = 0.9f;
  writeAudio(folder.path("in.wav"), in);

  std::vector<std::string> arguments{"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                                     RESONANCE_PLUGIN, "--block", std::to_string(c.blockSize), "--tail",
                                     std::to_string(c.tailSeconds)};
  if (c.program >= 0) arguments.insert(arguments.end(), {"--program", std::to_string(c.program)});
  arguments.insert(arguments.end(), c.hostOptions.begin(), c.hostOptions.end());
  const HostRun run = runHost(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const Audio host = readAudio(folder.path("out.wav"));
  const Audio direct = renderByTheReference(in, c);
  ASSERT_EQ(host.channels, 2);
  ASSERT_EQ(host.frames, direct.frames);
  for (std::size_t i = 0; i < direct.samples.size(); ++i) {
    ASSERT_EQ(host.samples[i], direct.samples[i]) << "frame " << i / 2 << ", channel " << i % 2;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThroughOurPlugin,
    testing::Values(DirectCase{"program_and_parameter", 2, 4, {{2, 0.9f}}, {"--set", " DECAY =0.9"}, 512, 0.5},
                    DirectCase{"as_it_starts_mono_file", 1, -1, {}, {}, 1000, 0.0},
                    DirectCase{"bypassed", 2, 5, {{7, 1.0f}}, {"--set", "bypass=1"}, 64, 0.25},
                    DirectCase{"transposed_by_index", 2, 1, {{4, 1.0f}, {6, 0.3f}}, {"--set", "4=1", "--set", "detune=0.3"},
                               333, 0.1},
                    // Values in their units are the normalised values of the units' laws: Output's decibels are
                    // those of the engine's gain, 0.5 · 10^(dB/40).
                    DirectCase{"values_in_their_units", 2, 1,
                               {{0, static_cast<float>(0.5 * std::pow(10.0, -6.0 / 40.0))}, {1, 0.5f}, {2, 0.6f},
                                {4, 0.25f}, {5, 0.625f}, {6, 0.3f}},
                               {"--set", "output=-6dB", "--set", "mix=50%", "--set", "decay=60 %", "--set",
                                "transpose=-12st", "--set", "TUNE=+25C", "--set", "detune=30%"},
                               256, 0.2}),
    [](const testing::TestParamInfo<DirectCase>& info) { return std::string(info.param.name); });

TEST(ThroughOurPlugin, BypassSetOnTheCommandLineHoldsAfterSwitchingOn) {
  // Switching on gives back the bypass state the effect saved when it was made; the host sets the
  // asked value again, so the bank is never excited and the tail is silent.
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, 44100, 4410, 0.4f));
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", RESONANCE_PLUGIN,
                               "--set", "bypass=1", "--program", "Almost reverb", "--tail", "0.5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio out = readAudio(folder.path("out.wav"));
  ASSERT_EQ(out.frames, 4410 + 22050);
  for (sf_count_t i = 4410; i < out.frames; ++i) ASSERT_EQ(out.at(i, 0), 0.0f) << "frame " << i;
}

TEST(OurPlugin, IsTheDefaultPlugIn) {
  const HostRun run = runHost({"info"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("unique ID    'Krvn'"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("channels     2 in, 2 out"), std::string::npos) << run.out;
  // At the defaults the host shows what the engine applies: unity gain, no transposition.
  EXPECT_NE(run.out.find("      0  Output     dB          0.000000  0.500000\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("      4  Transpose  semi-tones  0.000000  0.500000\n"), std::string::npos) << run.out;
  for (const char* name : {"Output", "Transpose", "semi-tones", "Low & Dark", "Almost reverb"}) {
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  }
}

// Index 8 is announced and carries nothing: both forms of info say so, and no other index.
TEST(OurPlugin, InfoSaysIndexEightCarriesNothing) {
  const HostRun table = runHost({"info"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("\n      8  (carries nothing)"), std::string::npos) << table.out;
  EXPECT_EQ(table.out.find("(carries nothing)"), table.out.rfind("(carries nothing)"));
  const HostRun json = runHost({"info", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_NE(json.out.find("{\"index\": 8, \"name\": \"\", \"label\": \"\", \"display\": \"\", \"value\": 0, "
                          "\"carriesNothing\": true, \"raw\": {\"name\": \"\", \"label\": \"\", \"display\": \"\"}}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("{\"index\": 0, \"name\": \"Output\", \"label\": \"dB\""), std::string::npos);
  EXPECT_NE(json.out.find("\"raw\": {\"name\": \" Output \", \"label\": \"   dB   \""), std::string::npos);
  std::size_t count = 0;
  for (auto at = json.out.find("\"carriesNothing\": true"); at != std::string::npos;
       at = json.out.find("\"carriesNothing\": true", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1u);
}

// info with --program and --set shows the values and texts they give, so a program can be read without a host.
TEST(OurPlugin, InfoShowsWhatAProgramAndSettingsGive) {
  struct Case {
    std::vector<std::string> options;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {{}, {"      2  Decay      %           25.00000  0.250000\n", "      0  Default  (current)\n"}},
      {{"--program", "4"},
       {"      2  Decay      %           75.00000  0.750000\n", "      3  Damp       %           20.00000  0.200000\n",
        "      4  Transpose  semi-tones  -24.0000  0.000000\n", "      4  Almost reverb  (current)\n"}},
      {{"--program", "Almost reverb", "--set", "transpose=-12st", "--set", "tune=+25c", "--set", "output=0dB",
        "--set", "mix=50%", "--set", "bypass=on"},
       {"      0  Output     dB          0.000000  0.500000\n", "      1  Mix        %           50.00000  0.500000\n",
        "      2  Decay      %           75.00000  0.750000\n", "      4  Transpose  semi-tones  -12.0000  0.250000\n",
        "      5  Tune       cents       25.00000  0.625000\n", "      7  Bypass                 bypassed  1.000000\n",
        "      4  Almost reverb  (current)\n"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"info"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const HostRun run = runHost(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
}

TEST(OurPlugin, DemoRendersTheSixFactoryPrograms) {
  ScratchFolder folder;
  const HostRun run = runHost({"demo", folder.path("out"), "--plugin", RESONANCE_PLUGIN});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ScratchFolder::namesIn(folder.path("out")),
            (std::vector<std::string>{"almost-reverb.wav", "bright.wav", "default.wav", "detuned.wav", "dry.wav",
                                      "high.wav", "low-dark.wav"}));
  const Audio dry = readAudio(folder.path("out/dry.wav"));
  for (const char* program : {"default", "bright", "high", "low-dark", "almost-reverb", "detuned"}) {
    const Audio wet = readAudio(folder.path(std::string("out/") + program + ".wav"));
    EXPECT_GE(wet.frames, dry.frames) << program;
    EXPECT_TRUE(allFinite(wet)) << program;
  }
  for (const char* name : {"Default", "Bright", "High", "Low & Dark", "Almost reverb", "Detuned"}) {
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  }
}

}  // namespace
