// `render` runs a file through a plug-in as a host must: channels mapped to the effect's inputs and
// outputs, the transport running on across blocks, the tail as asked, the format as OUT names it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support.h"

namespace {

constexpr int kRate = 8000;

struct ChannelCase {
  const char* probe;
  int fileChannels;
  // For each output channel: the file channel it must equal, -1 for silence, -2 for the channels' average.
  std::vector<int> sources;
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.probe << " from " << c.fileChannels << " channels"; }

class ChannelMapping : public testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelMapping, OutputsCarryTheInputsTheEffectWasGiven) {
  const ChannelCase& c = GetParam();
  ScratchFolder folder;
  const Audio in = noise(c.fileChannels, kRate, 1050);
  writeAudio(folder.path("in.wav"), in);

  // Blocks of 100 frames end with a short one; an accumulating effect must find its outputs cleared each time.
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                               probePlugin(c.probe), "--tail", "0", "--block", "100"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio out = readAudio(folder.path("out.wav"));
  ASSERT_EQ(out.channels, static_cast<int>(c.sources.size()));
  ASSERT_EQ(out.frames, in.frames);
  for (int ch = 0; ch < out.channels; ++ch) {
    for (sf_count_t i = 0; i < out.frames; ++i) {
      const int source = c.sources[static_cast<std::size_t>(ch)];
      float expected = 0.0f;
      if (source >= 0) {
        expected = in.at(i, source);
      } else if (source == -2) {
        float sum = 0.0f;
        for (int k = 0; k < in.channels; ++k) sum += in.at(i, k);
        expected = sum / static_cast<float>(in.channels);
      }
      ASSERT_EQ(out.at(i, ch), expected) << "output " << ch << ", frame " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ChannelMapping,
    testing::Values(ChannelCase{"2x2", 2, {0, 1}}, ChannelCase{"2x2", 1, {0, 0}}, ChannelCase{"1x1", 2, {-2}},
                    ChannelCase{"1x1", 1, {0}}, ChannelCase{"3x2", 2, {0, -1}}, ChannelCase{"3x2", 1, {0, 0}},
                    ChannelCase{"accumulating", 2, {0, 1}}, ChannelCase{"main_only", 2, {0, 1}},
                    // A 5.1 file into the stereo effect: its first two channels (front left and right) are what
                    // the effect hears; the others are left out.
                    ChannelCase{"2x2", 6, {0, 1}}),
    [](const testing::TestParamInfo<ChannelCase>& info) {
      return std::string(info.param.probe) + "_from_" + std::to_string(info.param.fileChannels) + "_channels";
    });

TEST(Transport, SamplePositionRunsOnAcrossBlocksAndTail) {
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, kRate, 1000));
  // The probe puts the host's sample position on its last output, and NaN wherever the host's
  // time info, sample rate or block size were wrong.
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", probePlugin("2x2"),
                               "--set", "clock=1", "--block", "77", "--tail", "0.5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio out = readAudio(folder.path("out.wav"));
  ASSERT_EQ(out.frames, 1000 + kRate / 2);
  ASSERT_TRUE(allFinite(out));
  for (sf_count_t i = 0; i < out.frames; ++i) ASSERT_EQ(out.at(i, 1), static_cast<float>(i));
}

struct TailCase {
  const char* name;
  std::vector<std::string> options;
  sf_count_t expectedFrames;
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class TailPolicy : public testing::TestWithParam<TailCase> {};

TEST_P(TailPolicy, OutputLengthFollowsTheTailAsked) {
  const TailCase& c = GetParam();
  ScratchFolder folder;
  // A steady level up to the last frame: through a 0.25 s delay, the output is loud until 0.25 s
  // after the input ends.
  Audio in;
  in.channels = 1;
  in.sampleRate = kRate;
  in.samples.assign(2000, 0.5f);
  writeAudio(folder.path("in.wav"), in);
  std::vector<std::string> arguments{"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                                     probePlugin("2x2"), "--set", "delay=0.25"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const HostRun run = runHost(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio out = readAudio(folder.path("out.wav"));
  EXPECT_EQ(out.frames, c.expectedFrames);
  EXPECT_EQ(out.sampleRate, kRate);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, TailPolicy,
    testing::Values(TailCase{"none", {"--tail", "0"}, 2000},
                    TailCase{"fixed", {"--tail", "1.5"}, 2000 + 3 * kRate / 2},
                    // Loud until 2000 + 2000 frames, then half a second below -90 dBFS.
                    TailCase{"automatic", {"--tail", "auto"}, 2000 + kRate / 4 + kRate / 2},
                    TailCase{"automatic_by_default", {}, 2000 + kRate / 4 + kRate / 2},
                    TailCase{"automatic_in_small_blocks", {"--block", "33"}, 2000 + kRate / 4 + kRate / 2},
                    // An output that never goes quiet stops after a minute.
                    TailCase{"automatic_at_most_a_minute", {"--set", "clock=1"}, 2000 + 60 * kRate}),
    [](const testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

struct FormatCase {
  const char* extension;
  int majorFormat;
  int subtype;       // the sample format OUT is written in
  double precision;  // how far a sample may move on the way; 0: not compared (lossy)
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.extension; }

class OutputFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(OutputFormat, FollowsTheExtensionInItsBitDepthAndKeepsTheSampleRate) {
  const FormatCase& c = GetParam();
  ScratchFolder folder;
  // Float samples, which need all their bits: a file written at a depth below what the extension promises
  // moves them by more than its precision.
  const Audio in = noise(2, 48000, 4800, 0.25f);
  writeAudio(folder.path("in.wav"), in);
  const std::string out = folder.path(std::string("out.") + c.extension);
  const HostRun run = runHost({"render", folder.path("in.wav"), out, "--plugin", probePlugin("2x2"), "--tail", "0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio result = readAudio(out);
  EXPECT_EQ(result.format & SF_FORMAT_TYPEMASK, c.majorFormat);
  EXPECT_EQ(result.format & SF_FORMAT_SUBMASK, c.subtype);
  EXPECT_EQ(result.sampleRate, 48000);
  EXPECT_EQ(result.channels, 2);
  EXPECT_TRUE(allFinite(result));
  if (c.precision > 0.0) {
    ASSERT_EQ(result.frames, in.frames);
    for (sf_count_t i = 0; i < in.frames; ++i)
      for (int channel = 0; channel < 2; ++channel)
        ASSERT_NEAR(result.at(i, channel), in.at(i, channel), c.precision) << "frame " << i;
  }
  // Nothing but the input and the output is left in the folder.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", std::string("out.") + c.extension}));
}

// Every format the help lists, by each of its extensions, in the sample format it promises: float keeps the
// samples exactly, a 24-bit or 16-bit format to within two steps of its depth (the rounding, and the TPDF dither
// of one step peak that is on by default), 32-bit integers to within one; the lossy ones are not compared.
constexpr double kFloat = 1e-30, k32Bit = 1.0 / 2147483648.0, k24Bit = 2.0 / 8388608.0, k16Bit = 2.0 / 32768.0;
INSTANTIATE_TEST_SUITE_P(
    Formats, OutputFormat,
    testing::Values(FormatCase{"wav", SF_FORMAT_WAV, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"WAV", SF_FORMAT_WAV, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_24, k24Bit},
                    FormatCase{"ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0.0},
                    FormatCase{"oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0.0},
                    FormatCase{"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, 0.0},
                    FormatCase{"mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, 0.0},
                    FormatCase{"aiff", SF_FORMAT_AIFF, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"aif", SF_FORMAT_AIFF, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"caf", SF_FORMAT_CAF, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"w64", SF_FORMAT_W64, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"rf64", SF_FORMAT_RF64, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"au", SF_FORMAT_AU, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"snd", SF_FORMAT_AU, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"sf", SF_FORMAT_IRCAM, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"mat", SF_FORMAT_MAT5, SF_FORMAT_FLOAT, kFloat},
                    FormatCase{"nist", SF_FORMAT_NIST, SF_FORMAT_PCM_24, k24Bit},
                    FormatCase{"sph", SF_FORMAT_NIST, SF_FORMAT_PCM_24, k24Bit},
                    FormatCase{"paf", SF_FORMAT_PAF, SF_FORMAT_PCM_24, k24Bit},
                    FormatCase{"pvf", SF_FORMAT_PVF, SF_FORMAT_PCM_32, k32Bit},
                    FormatCase{"voc", SF_FORMAT_VOC, SF_FORMAT_PCM_16, k16Bit},
                    FormatCase{"avr", SF_FORMAT_AVR, SF_FORMAT_PCM_16, k16Bit},
                    FormatCase{"mpc", SF_FORMAT_MPC2K, SF_FORMAT_PCM_16, k16Bit}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.extension); });

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// A float WAV's format chunk carries the extension size (cbSize) that every format but PCM must,
// so readers such as sox take it without warning; the fact chunk holds the length in frames.
TEST(Render, FloatWavHeaderIsCompleteAndItsSizesAgree) {
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, kRate, 1000));
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                               probePlugin("2x2"), "--tail", "0", "--block", "300"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string bytes = fileBytes(folder.path("out.wav"));
  ASSERT_EQ(bytes.size(), 58u + 1000u * 8u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(littleEndian(bytes, 4, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(littleEndian(bytes, 16, 4), 18u);          // the format chunk's size, with cbSize
  EXPECT_EQ(littleEndian(bytes, 20, 2), 3u);           // IEEE float
  EXPECT_EQ(littleEndian(bytes, 22, 2), 2u);           // channels
  EXPECT_EQ(littleEndian(bytes, 24, 4), static_cast<std::uint32_t>(kRate));
  EXPECT_EQ(littleEndian(bytes, 28, 4), static_cast<std::uint32_t>(kRate) * 8u);
  EXPECT_EQ(littleEndian(bytes, 32, 2), 8u);           // bytes per frame
  EXPECT_EQ(littleEndian(bytes, 34, 2), 32u);          // bits per sample
  EXPECT_EQ(littleEndian(bytes, 36, 2), 0u);           // cbSize: no extension follows
  EXPECT_EQ(bytes.substr(38, 4), "fact");
  EXPECT_EQ(littleEndian(bytes, 42, 4), 4u);
  EXPECT_EQ(littleEndian(bytes, 46, 4), 1000u);        // frames
  EXPECT_EQ(bytes.substr(50, 4), "data");
  EXPECT_EQ(littleEndian(bytes, 54, 4), 8000u);
  // The samples are the probe's, as libsndfile reads them back.
  const Audio in = readAudio(folder.path("in.wav"));
  const Audio out = readAudio(folder.path("out.wav"));
  ASSERT_EQ(out.frames, 1000);
  for (sf_count_t i = 0; i < out.frames; ++i) ASSERT_EQ(out.at(i, 0), in.at(i, 0)) << "frame " << i;
}

// A format without NaN (FLAC, Vorbis) takes a plug-in's NaN as silence and its infinities as full scale, and the
// summary counts them; before, one NaN made the FLAC encoder refuse the whole file.
TEST(Render, NonFiniteOutputIntoAFormatWithoutNaNIsSilenceOrFullScaleAndCounted) {
  ScratchFolder folder;
  Audio in = noise(2, kRate, 1000, 0.25f);
  in.samples[2 * 100] = std::numeric_limits<float>::quiet_NaN();
  in.samples[2 * 200 + 1] = std::numeric_limits<float>::infinity();
  writeAudio(folder.path("in.wav"), in);
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.flac"), "--plugin",
                               probePlugin("2x2"), "--tail", "0", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(", 2 non-finite samples"), std::string::npos) << run.out;
  const Audio out = readAudio(folder.path("out.flac"));
  ASSERT_EQ(out.frames, in.frames);
  for (sf_count_t i = 0; i < out.frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      const float expected = i == 100 && c == 0 ? 0.0f : i == 200 && c == 1 ? 1.0f : in.at(i, c);
      ASSERT_NEAR(out.at(i, c), expected, 1e-6f) << "frame " << i << ", channel " << c;
    }
  }
}

TEST(Render, ReplacesAnExistingOutputWholeAndSummarisesOnOneLine) {
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, kRate, 800));
  writeAudio(folder.path("out.wav"), noise(1, kRate, 50000));
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                               probePlugin("2x2"), "--tail", "0.1", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readAudio(folder.path("out.wav")).frames, 800 + kRate / 10);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("0.20 s (0.10 s of input, 0.10 s of tail), peak"), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

// The most memory a render of `seconds` of mono input and as much tail takes, in kilobytes: the host streams
// both, so a render a hundred times longer takes no more than a little over the same. The input is written
// in pieces, since a forked child's peak begins with the size of this process.
long peakKilobytesOfARender(const ScratchFolder& folder, int seconds, const std::string& output) {
  constexpr int kLowRate = 1000;  // many frames in a small file
  const sf_count_t frames = sf_count_t(seconds) * kLowRate;
  {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = kLowRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(folder.path("in.wav").c_str(), SFM_WRITE, &info);
    if (file == nullptr) return -1;
    const Audio piece = noise(1, kLowRate, kLowRate, 0.25f);
    for (sf_count_t written = 0; written < frames; written += kLowRate)
      sf_writef_float(file, piece.samples.data(), kLowRate);
    sf_close(file);
  }
  const int pid = startHost({"render", folder.path("in.wav"), folder.path(output), "--plugin",
                             probePlugin("1x1"), "--tail", std::to_string(seconds), "--block", "64", "--quiet"});
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  SF_INFO written{};
  SNDFILE* out = sf_open(folder.path(output).c_str(), SFM_READ, &written);
  if (out == nullptr) return -1;
  sf_close(out);
  return written.frames == 2 * frames ? usage.ru_maxrss : -1;
}

// The WAV the host writes itself, and FLAC, which libsndfile encodes.
TEST(Render, MemoryStaysFlatOverALongRender) {
  for (const char* output : {"out.wav", "out.flac"}) {
    ScratchFolder folder;
    const long brief = peakKilobytesOfARender(folder, 18, output);
    const long lengthy = peakKilobytesOfARender(folder, 1800, output);  // 3.6 million frames, 14 MB of samples
    ASSERT_GT(brief, 0) << output;
    ASSERT_GT(lengthy, 0) << output;
    EXPECT_LT(lengthy - brief, 3 * 1024) << output << ": " << brief << " kB for 36 s, " << lengthy
                                         << " kB for an hour";
  }
}

// A write that fails midway (a full disk, here a file size limit) is one line naming OUT and its reason, and leaves
// OUT as it was and no scraps beside it.
TEST(Render, AWriteErrorMidwayLeavesTheOldOutputAndNoScraps) {
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, 44100, 44100 * 3));
  writeAudio(folder.path("old.wav"), noise(1, 8000, 100));
  const std::string before = fileBytes(folder.path("old.wav"));
  // Writes beyond 256 KiB fail with EFBIG (the signal ignored), as they would with ENOSPC on a full disk.
  const HostRun run = runProgram("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 512; exec \"$0\" \"$@\"", hostBinary(),
                                             "render", folder.path("in.wav"), folder.path("old.wav"), "--plugin",
                                             probePlugin("2x2"), "--tail", "0"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "resonance: error writing '" + folder.path("old.wav") + "': File too large\n");
  EXPECT_EQ(fileBytes(folder.path("old.wav")), before);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "old.wav"}));
}

TEST(Render, UnknownHostCallsAreLoggedOnlyWhenVerbose) {
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, kRate, 300));
  const std::vector<std::string> base{"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                                      probePlugin("2x2"), "--tail", "0"};
  const HostRun quiet = runHost(base);
  std::vector<std::string> verbose = base;
  verbose.push_back("--verbose");
  const HostRun loud = runHost(verbose);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  EXPECT_EQ(quiet.err, "");
  // audioMasterIOChanged (13), asked once per block, is logged once.
  EXPECT_EQ(loud.err, "resonance: unknown host call 13 (index 0, value 0, opt 0): answered 0\n");
  EXPECT_TRUE(allFinite(readAudio(folder.path("out.wav"))));
}

}  // namespace

// "-" is standard input for IN and standard output for OUT, as for sox: a pipe, a redirected file and the two
// ends of one pipe give the samples of a render between files, and the summary goes to standard error.
TEST(Render, StandardInputAndOutputGiveTheSamplesOfFiles) {
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, kRate, 6000, 0.5f));
  const std::string common = " --plugin '" + probePlugin("2x2") + "' --set delay=0.01 --tail 0.1 --quiet";
  const HostRun direct = runHost({"render", folder.path("in.wav"), folder.path("direct.wav"), "--plugin",
                                  probePlugin("2x2"), "--set", "delay=0.01", "--tail", "0.1", "--quiet"});
  ASSERT_EQ(direct.exitCode, 0) << direct.err;
  const std::string host = "'" + hostBinary() + "'";
  const std::string in = "'" + folder.path("in.wav") + "'";
  const struct {
    const char* name;
    std::string script;
    std::string out;
  } cases[] = {
      {"from a pipe", "cat " + in + " | " + host + " render - '" + folder.path("a.wav") + "'" + common,
       folder.path("a.wav")},
      {"into a file", host + " render " + in + " -" + common + " > '" + folder.path("b.wav") + "'",
       folder.path("b.wav")},
      {"into a pipe", host + " render " + in + " -" + common + " | cat > '" + folder.path("c.wav") + "'",
       folder.path("c.wav")},
  };
  const Audio expected = readAudio(folder.path("direct.wav"));
  for (const auto& c : cases) {
    const HostRun run = runProgram("/bin/sh", {"-c", c.script});
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    const Audio got = readAudio(c.out);
    EXPECT_EQ(got.sampleRate, kRate) << c.name;
    EXPECT_EQ(got.samples, expected.samples) << c.name;
  }
  const HostRun toStdout = runProgram("/bin/sh", {"-c", host + " render " + in + " -" + common + " > /dev/null"});
  EXPECT_EQ(toStdout.out, "");
  EXPECT_EQ(toStdout.err.rfind("standard output (WAV, 32-bit float): 0.85 s", 0), 0u) << toStdout.err;
}

