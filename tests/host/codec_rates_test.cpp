// Opus and MP3 take only some sample rates: a render at another rate is resampled to the nearest rate the codec
// takes, which the summary names; a rate the codec takes is written as it is. The sound survives the journey:
// the length in seconds and the pitch of a tone stay.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTone = 1000.0;
constexpr double kSeconds = 1.0;

struct RateCase {
  const char* name;
  const char* extension;
  int inputRate;
  int writtenRate;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class CodecRates : public testing::TestWithParam<RateCase> {};

TEST_P(CodecRates, ResampleToTheNearestRateTheCodecTakes) {
  const RateCase& c = GetParam();
  ScratchFolder folder;
  Audio in;
  in.channels = 2;
  in.sampleRate = c.inputRate;
  in.frames = static_cast<sf_count_t>(kSeconds * c.inputRate);
  for (sf_count_t i = 0; i < in.frames; ++i) {
    const auto x = static_cast<float>(0.3 * std::sin(2.0 * kPi * kTone * static_cast<double>(i) / c.inputRate));
    in.samples.push_back(x);
    in.samples.push_back(x);
  }
  writeAudio(folder.path("in.wav"), in);
  const std::string out = folder.path(std::string("out.") + c.extension);
  const HostRun run =
      runHost({"render", folder.path("in.wav"), out, "--plugin", probePlugin("2x2"), "--tail", "0", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string resampled = ", resampled to " + std::to_string(c.writtenRate) + " Hz)";
  EXPECT_EQ(run.out.find(resampled) != std::string::npos, c.writtenRate != c.inputRate) << run.out;

  const Audio result = readAudio(out);
  EXPECT_EQ(result.sampleRate, c.writtenRate);
  // The codecs pad the ends by a few milliseconds.
  EXPECT_NEAR(static_cast<double>(result.frames) / result.sampleRate, kSeconds, 0.05) << result.frames;
  // The tone's pitch: its upward zero crossings over the middle half second.
  int crossings = 0;
  const auto from = static_cast<sf_count_t>(0.25 * result.sampleRate);
  const auto to = static_cast<sf_count_t>(0.75 * result.sampleRate);
  for (sf_count_t i = from; i < to; ++i) crossings += result.at(i - 1, 0) < 0.0f && result.at(i, 0) >= 0.0f;
  EXPECT_NEAR(crossings, kTone * 0.5, 2) << "crossings";
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, CodecRates,
    testing::Values(RateCase{"opus_from_44100", "opus", 44100, 48000},
                    RateCase{"opus_from_96000", "opus", 96000, 48000},
                    RateCase{"opus_from_22050", "opus", 22050, 24000},
                    RateCase{"opus_at_48000", "opus", 48000, 48000},
                    RateCase{"mp3_at_44100", "mp3", 44100, 44100},
                    RateCase{"mp3_from_96000", "mp3", 96000, 48000},
                    RateCase{"mp3_from_176400", "mp3", 176400, 48000},
                    RateCase{"mp3_at_22050", "mp3", 22050, 22050}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

}  // namespace
