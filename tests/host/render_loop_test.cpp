// The render loop reads and writes in chunks of whole blocks and measures a channel at a time; what it
// writes and what it reports must be what a loop of one block at a time gives, whatever the block size
// and wherever the input, the tail, a non-finite sample or a quiet run meets a chunk's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "block_renderer.h"
#include "plugin_library.h"
#include "renderer.h"
#include "support.h"

namespace {

constexpr int kProbeRate = 8000;
constexpr int kDelay = 0;  // the probe's Delay, in seconds of its Delay value

enum class Input { kNoise, kSpecials, kQuietEnd };

struct LoopCase {
  std::string name;
  std::string plugin;
  int fileChannels;
  int rate;
  int block;
  sf_count_t frames;
  Input input;
  TailPolicy tail;
  std::vector<std::pair<int, float>> settings;
  std::string extension;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

Audio makeInput(const LoopCase& c) {
  Audio audio = noise(c.fileChannels, c.rate, c.frames, 0.5f);
  const auto sample = [&](sf_count_t frame, int channel) -> float& {
    return audio.samples[static_cast<std::size_t>(frame * c.fileChannels + channel)];
  };
  if (c.input == Input::kSpecials && c.frames > 0) {
    // Beyond full scale early on, infinity and NaN, and a NaN in the last quarter second that the
    // probe's delay carries into the tail.
    for (sf_count_t frame : {sf_count_t{3}, c.frames / 3}) sample(frame, 0) = 1.5f;
    sample(c.frames / 2, c.fileChannels - 1) = std::numeric_limits<float>::infinity();
    sample(c.frames / 2 + 1, 0) = -std::numeric_limits<float>::quiet_NaN();
    sample(c.frames - c.rate / 8, 0) = std::numeric_limits<float>::quiet_NaN();
  } else if (c.input == Input::kQuietEnd) {
    // The last 0.6 s are silent: the automatic tail's quiet half second starts inside the input.
    const sf_count_t quietFrom = std::max<sf_count_t>(0, c.frames - c.rate * 6 / 10);
    std::fill(audio.samples.begin() + quietFrom * c.fileChannels, audio.samples.end(), 0.0f);
  }
  return audio;
}

template <class Loop>
RenderStats renderThrough(const LoopCase& c, const std::string& in, const std::string& out, bool loudness) {
  const PluginLibrary library(c.plugin);
  AudioReader input(in);
  HostContext context(input.sampleRate(), c.block, false);
  PluginInstance plugin(library, context);
  plugin.setSampleRate(input.sampleRate());
  plugin.setBlockSize(c.block);
  for (const auto& [index, value] : c.settings) plugin.setParameter(index, value);
  AudioWriter output(out, std::max(plugin.numOutputs(), 1), input.sampleRate());
  plugin.setProcessing(true);
  RenderStats stats;
  if constexpr (std::is_same_v<Loop, Renderer>) {
    Renderer loop(plugin, context, input.channels(), c.block, loudness);
    stats = loop.run(input, output, c.tail, nullptr, nullptr);
  } else {
    BlockRenderer loop(plugin, context, input.channels(), c.block);
    stats = loop.run(input, output, c.tail);
  }
  plugin.setProcessing(false);
  output.commit();
  return stats;
}

void clear(std::string& bytes, std::size_t at, std::size_t count) {
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, '\0');
}

// An Ogg stream's bytes with each page's serial number and checksum cleared: the encoder picks a new
// serial number for every file.
std::string withoutSerials(std::string bytes) {
  std::size_t at = 0;
  while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
    const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    std::size_t body = 0;
    for (std::size_t k = 0; k < segments && at + 27 + k < bytes.size(); ++k) {
      body += static_cast<unsigned char>(bytes[at + 27 + k]);
    }
    clear(bytes, at + 14, 4);  // the serial number
    clear(bytes, at + 22, 4);  // the checksum
    at += 27 + segments + body;
  }
  EXPECT_EQ(at, bytes.size()) << "not a whole Ogg stream";
  return bytes;
}

// A float WAV or AIFF file's bytes with the time stamp of its PEAK chunk cleared: it is the second the
// file was closed in.
std::string withoutTimeStamp(std::string bytes) {
  const std::size_t peak = bytes.find("PEAK");
  if (peak != std::string::npos && peak < 256 && peak + 16 <= bytes.size()) {
    clear(bytes, peak + 12, 4);
  }
  return bytes;
}

std::string comparable(const LoopCase& c, const std::string& path) {
  const std::string bytes = fileBytes(path);
  if (c.extension == "ogg") return withoutSerials(bytes);
  if (c.extension == "flac") return bytes;
  return withoutTimeStamp(bytes);
}

// Equal bytes, or where the first difference lies (the files are too long to print).
testing::AssertionResult sameBytes(const std::string& a, const std::string& b) {
  if (a == b) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at byte "
                                     << at;
}

void expectSameFigures(const RenderStats& chunked, const RenderStats& reference, bool loudness) {
  EXPECT_EQ(chunked.sampleRate, reference.sampleRate);
  EXPECT_EQ(chunked.inputFrames, reference.inputFrames);
  EXPECT_EQ(chunked.outputFrames, reference.outputFrames);
  EXPECT_EQ(chunked.peak, reference.peak);
  EXPECT_EQ(chunked.clippedSamples, reference.clippedSamples);
  EXPECT_EQ(chunked.nonFiniteSamples, reference.nonFiniteSamples);
  EXPECT_EQ(chunked.tailEndedNonFinite, reference.tailEndedNonFinite);
  if (loudness) {
    EXPECT_EQ(chunked.sumOfSquares, reference.sumOfSquares);
    EXPECT_EQ(chunked.lastAudibleFrame, reference.lastAudibleFrame);
  }
}

class ChunkedRender : public testing::TestWithParam<LoopCase> {};

TEST_P(ChunkedRender, WritesTheBytesAndFiguresOfABlockAtATime) {
  const LoopCase& c = GetParam();
  ScratchFolder folder;
  const std::string in = folder.path("in.wav");
  writeAudio(in, makeInput(c));
  const std::string reference = folder.path("reference." + c.extension);
  const std::string chunked = folder.path("chunked." + c.extension);
  const std::string plain = folder.path("plain." + c.extension);

  const RenderStats expected = renderThrough<BlockRenderer>(c, in, reference, true);
  const RenderStats measured = renderThrough<Renderer>(c, in, chunked, true);
  const RenderStats unmeasured = renderThrough<Renderer>(c, in, plain, false);

  // An input without frames renders no tail; every other renders something.
  ASSERT_EQ(expected.outputFrames > 0, c.frames > 0);
  EXPECT_TRUE(sameBytes(comparable(c, chunked), comparable(c, reference)));
  EXPECT_TRUE(sameBytes(comparable(c, plain), comparable(c, reference)));
  expectSameFigures(measured, expected, true);
  expectSameFigures(unmeasured, expected, false);
}

std::vector<LoopCase> loopCases() {
  const TailPolicy automatic{};
  const auto fixed = [](double seconds) { return TailPolicy{false, seconds}; };
  const std::vector<std::pair<int, float>> echo{{kDelay, 0.25f}};
  const auto chunk = [](int block) { return Renderer::chunkFramesFor(block); };
  const std::string probe = probePlugin("2x2");
  std::vector<LoopCase> cases;
  // The input ends a frame before, on and a frame after a chunk's edge, the tail running on from there.
  for (sf_count_t extra : {-1, 0, 1}) {
    cases.push_back({"edge_" + std::to_string(extra + 1), probe, 2, kProbeRate, 512, chunk(512) + extra,
                     Input::kNoise, automatic, echo, "wav"});
  }
  cases.push_back({"blocks_of_one", probe, 2, kProbeRate, 1, chunk(1) + 3, Input::kNoise, fixed(0.0), {}, "wav"});
  cases.push_back({"blocks_that_do_not_divide_a_chunk", probe, 2, kProbeRate, 100, 2 * chunk(100) + 37, Input::kNoise,
                   fixed(0.3), echo, "flac"});
  cases.push_back({"blocks_longer_than_a_chunk", probe, 2, kProbeRate, 20000, 45000, Input::kNoise, automatic, echo,
                   "wav"});
  cases.push_back({"no_input_no_tail", probe, 2, kProbeRate, 512, 0, Input::kNoise, fixed(0.2), {}, "wav"});
  cases.push_back({"mono_effect", probePlugin("1x1"), 2, kProbeRate, 300, chunk(300) + 150, Input::kNoise,
                   fixed(1.0), echo, "wav"});
  cases.push_back({"side_chain_from_mono", probePlugin("3x2"), 1, kProbeRate, 512, chunk(512) + 1, Input::kNoise,
                   automatic, echo, "aiff"});
  cases.push_back({"accumulating", probePlugin("accumulating"), 2, kProbeRate, 77, chunk(77) + 5, Input::kNoise,
                   fixed(0.5), echo, "wav"});
  cases.push_back({"non_finite_ends_the_tail", probe, 2, kProbeRate, 512, chunk(512) + 10, Input::kSpecials,
                   automatic, echo, "wav"});
  cases.push_back({"non_finite_in_a_fixed_tail", probe, 2, kProbeRate, 512, chunk(512) + 10, Input::kSpecials,
                   fixed(0.5), echo, "aiff"});
  cases.push_back({"quiet_run_across_a_chunk_edge", probe, 2, kProbeRate, 512, chunk(512) + 2000, Input::kQuietEnd,
                   automatic, {}, "wav"});
  // Our plug-in's own tail, into each format the host writes.
  const std::string resonance = RESONANCE_PLUGIN;
  cases.push_back({"resonance_wav", resonance, 2, 48000, 512, chunk(512) + 1, Input::kNoise, automatic, {}, "wav"});
  cases.push_back({"resonance_flac", resonance, 2, 48000, 333, chunk(333) - 1, Input::kNoise, fixed(0.5), {}, "flac"});
  cases.push_back({"resonance_ogg", resonance, 1, 48000, 512, chunk(512), Input::kNoise, fixed(0.25), {}, "ogg"});
  cases.push_back({"resonance_ogg_in_odd_blocks", resonance, 2, 48000, 1000, chunk(1000) + 999, Input::kNoise,
                   automatic, {}, "ogg"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Loops, ChunkedRender, testing::ValuesIn(loopCases()),
                         [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

}  // namespace
