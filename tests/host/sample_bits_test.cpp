// --bits chooses the samples OUT holds where its format has a choice: integers are the float output rounded to
// the nearest step without dither, bit for bit, and within one step of that with the TPDF dither that is on by
// default for 16 and 24 bits; the summary names what was written.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support.h"

namespace {

constexpr int kRate = 44100;

struct BitsCase {
  const char* name;
  const char* extension;
  std::vector<std::string> options;
  const char* written;  // what the summary says, in its parentheses
  int bits;             // of integer samples; 0 for float
};

void PrintTo(const BitsCase& c, std::ostream* os) { *os << c.name; }

// The probe passes its input through unchanged, so OUT holds the input's samples in OUT's format.
HostRun render(const ScratchFolder& folder, const std::string& out, const std::vector<std::string>& options) {
  std::vector<std::string> arguments{"render", folder.path("in.wav"), out, "--plugin", probePlugin("2x2"),
                                     "--tail", "0", "--quiet"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return runHost(arguments);
}

// The step nearest x, as an integer file of these bits holds it, full scale clipped.
double nearestStep(float x, int bits) {
  const double scale = std::ldexp(1.0, bits - 1);
  return std::fmin(std::fmax(std::nearbyint(static_cast<double>(x) * scale), -scale), scale - 1.0);
}

class SampleBits : public testing::TestWithParam<BitsCase> {};

TEST_P(SampleBits, DitherOffIsTheNearestStepAndOnIsWithinOneStepOfIt) {
  const BitsCase& c = GetParam();
  ScratchFolder folder;
  Audio in = noise(2, kRate, 20000, 0.5f);
  in.samples[7] = 1.5f;  // clipped to full scale by an integer file, kept by a float one
  writeAudio(folder.path("in.wav"), in);

  std::vector<std::string> undithered = c.options;
  undithered.push_back("--no-dither");
  const std::string plainPath = folder.path(std::string("plain.") + c.extension);
  const HostRun plain = render(folder, plainPath, undithered);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const HostRun dithered = render(folder, folder.path(std::string("dithered.") + c.extension), c.options);
  ASSERT_EQ(dithered.exitCode, 0) << dithered.err;
  const std::string ditherWords = c.bits == 16 || c.bits == 24 ? ", TPDF dither" : "";
  EXPECT_NE(dithered.out.find(std::string("(") + c.written + ditherWords + "): "), std::string::npos) << dithered.out;
  EXPECT_NE(plain.out.find(std::string("(") + c.written + "): "), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find(c.bits == 0 ? ", 1 samples over 0 dBFS" : ", 1 clipped samples"), std::string::npos)
      << plain.out;

  const Audio a = readAudio(plainPath);
  const Audio d = readAudio(folder.path(std::string("dithered.") + c.extension));
  ASSERT_EQ(a.samples.size(), in.samples.size());
  ASSERT_EQ(d.samples.size(), in.samples.size());
  if (c.bits == 0) {
    EXPECT_EQ(a.samples, in.samples);
    EXPECT_EQ(d.samples, in.samples);
    return;
  }
  // Read back through libsndfile as floats: a step of b bits is k / 2^(b-1), exact in a float for 16 and 24 bits.
  const double scale = std::ldexp(1.0, c.bits - 1);
  std::size_t moved = 0;
  double sumOfMoves = 0.0;
  for (std::size_t i = 0; i < in.samples.size(); ++i) {
    const double step = nearestStep(in.samples[i], c.bits);
    if (c.bits == 32) {
      EXPECT_NEAR(a.samples[i] * scale, step, scale * 1e-7) << "sample " << i;
      continue;
    }
    ASSERT_EQ(a.samples[i] * scale, step) << "sample " << i;
    const double move = d.samples[i] * scale - step;
    ASSERT_LE(std::fabs(move), 1.0) << "sample " << i;
    moved += move != 0.0;
    sumOfMoves += move;
  }
  if (c.bits == 32) return;
  // Triangular noise of one step peak moves about half the samples, as often up as down.
  const double share = static_cast<double>(moved) / static_cast<double>(in.samples.size());
  EXPECT_GT(share, 0.3);
  EXPECT_LT(share, 0.7);
  EXPECT_LT(std::fabs(sumOfMoves / static_cast<double>(in.samples.size())), 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SampleBits,
    testing::Values(BitsCase{"wav_16", "wav", {"--bits", "16"}, "WAV, 16-bit", 16},
                    BitsCase{"wav_24", "wav", {"--bits", "24"}, "WAV, 24-bit", 24},
                    BitsCase{"wav_32", "wav", {"--bits", "32"}, "WAV, 32-bit", 32},
                    BitsCase{"wav_float", "wav", {"--bits", "float"}, "WAV, 32-bit float", 0},
                    BitsCase{"wav_as_its_format", "wav", {}, "WAV, 32-bit float", 0},
                    BitsCase{"flac_16", "flac", {"--bits", "16"}, "FLAC, 16-bit", 16},
                    BitsCase{"flac_as_its_format", "flac", {}, "FLAC, 24-bit", 24},
                    BitsCase{"aiff_16", "aiff", {"--bits", "16"}, "AIFF, 16-bit", 16},
                    BitsCase{"caf_24", "caf", {"--bits", "24"}, "Core Audio, 24-bit", 24}),
    [](const testing::TestParamInfo<BitsCase>& info) { return std::string(info.param.name); });

// The dither's noise is the same on every run, so a render stays reproducible.
TEST(SampleBits, DitherIsTheSameOnEveryRun) {
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, kRate, 5000, 0.5f));
  ASSERT_EQ(render(folder, folder.path("a.wav"), {"--bits", "16"}).exitCode, 0);
  ASSERT_EQ(render(folder, folder.path("b.wav"), {"--bits", "16"}).exitCode, 0);
  EXPECT_EQ(fileBytes(folder.path("a.wav")), fileBytes(folder.path("b.wav")));
}

}  // namespace
