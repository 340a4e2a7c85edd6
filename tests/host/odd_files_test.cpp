// `render` meets odd numbers and odd files: samples that are not finite are counted apart and end
// the automatic tail, the tail is capped in frames, a damaged sample rate is refused, the longest
// file names are written, and a stop during a blocked open takes the interrupted path.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support.h"

namespace {

constexpr int kRate = 8000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A WAV file of noise whose header says it runs at `rate`, written at 8 kHz and then patched, as
// a damaged header would be.
void writeWavDeclaring(const std::string& path, std::uint32_t rate, sf_count_t frames) {
  writeAudio(path, noise(2, kRate, frames));
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  const std::uint32_t byteRate = static_cast<std::uint32_t>(std::uint64_t{rate} * 8u);
  const unsigned char bytes[8] = {
      static_cast<unsigned char>(rate),          static_cast<unsigned char>(rate >> 8),
      static_cast<unsigned char>(rate >> 16),    static_cast<unsigned char>(rate >> 24),
      static_cast<unsigned char>(byteRate),      static_cast<unsigned char>(byteRate >> 8),
      static_cast<unsigned char>(byteRate >> 16), static_cast<unsigned char>(byteRate >> 24)};
  file.seekp(24);  // the sample rate and the byte rate of the canonical header's format chunk
  file.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

TEST(NonFinite, CountedApartFromClippedSamples) {
  ScratchFolder folder;
  Audio in = noise(2, kRate, 1000);
  in.samples[10] = kNaN;
  in.samples[301] = kInf;
  in.samples[302] = -kInf;
  in.samples[500] = 1.5f;
  in.samples[501] = -2.0f;
  in.samples[502] = 1.0f;  // full scale is not clipped
  writeAudio(folder.path("in.wav"), in);
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                               probePlugin("2x2"), "--tail", "0", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A float file keeps them: they are over 0 dBFS, not clipped.
  EXPECT_NE(run.out.find("peak 6.0 dBFS, 2 samples over 0 dBFS, 3 non-finite samples\n"), std::string::npos)
      << run.out;
  const HostRun flac = runHost({"render", folder.path("in.wav"), folder.path("out.flac"), "--plugin",
                                probePlugin("2x2"), "--tail", "0", "--quiet"});
  ASSERT_EQ(flac.exitCode, 0) << flac.err;
  EXPECT_NE(flac.out.find("peak 6.0 dBFS, 2 clipped samples, 3 non-finite samples\n"), std::string::npos)
      << flac.out;
}

// The probe passes its input on 0.25 s late, so a NaN near the input's end comes out in the tail.
TEST(NonFinite, EndsTheAutomaticTailBeforeIt) {
  ScratchFolder folder;
  Audio in = noise(1, kRate, 2000);
  in.samples[1990] = kNaN;
  writeAudio(folder.path("in.wav"), in);
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                               probePlugin("2x2"), "--set", "delay=0.25", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio out = readAudio(folder.path("out.wav"));
  EXPECT_EQ(out.frames, 1990 + kRate / 4);
  EXPECT_TRUE(allFinite(out));
  EXPECT_NE(run.out.find(", tail ended at non-finite output\n"), std::string::npos) << run.out;

  // A fixed tail is rendered as asked, the NaN included.
  const HostRun fixed = runHost({"render", folder.path("in.wav"), folder.path("fixed.wav"), "--plugin",
                                 probePlugin("2x2"), "--set", "delay=0.25", "--tail", "1", "--quiet"});
  ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
  EXPECT_EQ(readAudio(folder.path("fixed.wav")).frames, 2000 + kRate);
  EXPECT_NE(fixed.out.find(", 2 non-finite samples\n"), std::string::npos) << fixed.out;
}

// At 384 kHz a minute is 23,040,000 frames; the automatic tail stops at 11,520,000 (a minute at
// 192 kHz). FLAC keeps the file small: the probe's clock clips to a constant.
TEST(Tail, AutomaticTailIsCappedInFrames) {
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(1, 384000, 1000));
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.flac"), "--plugin",
                               probePlugin("1x1"), "--set", "clock=1", "--block", "65536", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio out = readAudio(folder.path("out.flac"));
  EXPECT_EQ(out.frames, 1000 + 11520000);
}

struct RateCase {
  std::uint32_t rate;
  bool taken;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rate << " Hz"; }

class SampleRates : public testing::TestWithParam<RateCase> {};

TEST_P(SampleRates, OutsideOneHertzToOnePointFiveMegahertzAreRefused) {
  const RateCase& c = GetParam();
  ScratchFolder folder;
  writeWavDeclaring(folder.path("in.wav"), c.rate, 2205);
  const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                               probePlugin("2x2"), "--tail", "0", "--quiet"});
  if (c.taken) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Audio out = readAudio(folder.path("out.wav"));
    EXPECT_EQ(out.sampleRate, static_cast<int>(c.rate));
    EXPECT_EQ(out.frames, 2205);
  } else {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "resonance: '" + folder.path("in.wav") + "' declares " + std::to_string(c.rate) +
                           " Hz; sample rates from 1 to 1536000 Hz are taken\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, SampleRates,
                         testing::Values(RateCase{1, true}, RateCase{1536000, true}, RateCase{1536001, false},
                                         RateCase{10000000, false}, RateCase{2147483647u, false}),
                         [](const testing::TestParamInfo<RateCase>& info) { return std::to_string(info.param.rate); });

// Names up to the folder's limit of 255 bytes are written whole, their temporary file beside them
// shortened to fit; a name cut short ends on a whole character.
TEST(OutputName, TheLongestNamesAreWritten) {
  const std::string twoByte = "\xc3\xa9";  // é
  std::vector<std::string> names;
  for (std::size_t length : {240, 250, 255}) names.push_back(std::string(length - 4, 'x') + ".wav");
  std::string accented;
  while (accented.size() + 2 + 5 <= 255) accented += twoByte;
  names.push_back(accented + "a.wav");
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, kRate, 300));
  for (const std::string& name : names) {
    const HostRun run = runHost({"render", folder.path("in.wav"), folder.path(name), "--plugin",
                                 probePlugin("2x2"), "--tail", "0", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << name.size() << ": " << run.err;
    EXPECT_EQ(readAudio(folder.path(name)).frames, 300);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", name}));
    std::remove(folder.path(name).c_str());
  }
}

// What shows that process `pid` waits inside an open: the wait the kernel names in wchan (wait_for_partner, for
// a fifo), or, where wchan reads 0 (as in many containers), the open call it is blocked in, from
// /proc/PID/syscall with its arguments. Empty while it does neither.
namespace {
std::string blockedInOpen(int pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string wchan = fileBytes(proc + "/wchan");
  if (wchan.find("wait_for_partner") != std::string::npos || wchan.find("fifo") != std::string::npos) return wchan;
  const std::string call = fileBytes(proc + "/syscall");
  if (call.rfind(std::to_string(SYS_openat) + " ", 0) == 0) return call;
  return "";
}
}  // namespace

// Opening a fifo that no one writes blocks, as it does for `cat`; a stop then ends the host as an
// interrupted render: exit 130 and nothing made.
TEST(Interrupt, AStopDuringABlockedOpenTakesTheInterruptedPath) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
  const int pid = startHost({"render", folder.path("fifo"), folder.path("out.wav"), "--plugin",
                             probePlugin("2x2"), "--quiet"});
  // The stop is sent once the host waits inside the fifo's open.
  bool waiting = false;
  std::string previous;
  for (int tries = 0; !waiting; ++tries) {
    if (tries == 20000) {
      kill(pid, SIGKILL);
      waitHost(pid);
      FAIL() << "the host never waited in the fifo's open";
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the host ended before it opened the fifo";
    const std::string now = blockedInOpen(pid);
    waiting = !now.empty() && now == previous;
    previous = now;
    usleep(1000);
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(waitHost(pid), 130);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"fifo"});
}
