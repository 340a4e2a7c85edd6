// Real third-party plug-ins from Debian load in the host: `info` lists their parameters and
// programs, and `render` gives finite audio of the right length and width for each shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support.h"

namespace {

struct Peer {
  const char* name;
  const char* path;
  const char* package;  // the Debian package that installs it
  int inputs;
  int outputs;
  const char* someParameter;  // as the plug-in names it
  const char* programs;       // the JSON list of its programs
  bool leaksOnItsOwn;         // trips LeakSanitizer in its own code
};

// A sanitized host checks everything of a peer that leaks on its own account but the leaks.
HostRun runHostWith(const Peer& peer, const std::vector<std::string>& arguments) {
  if (RESONANCE_SANITIZED && peer.leaksOnItsOwn)
    return runProgram(hostBinary(), arguments, {"ASAN_OPTIONS=detect_leaks=0"});
  return runHost(arguments);
}

void PrintTo(const Peer& c, std::ostream* os) { *os << c.name; }

class PeerPlugins : public testing::TestWithParam<Peer> {
 protected:
  void SetUp() override {
    // make test installs the peers, so a missing one is lost coverage, not a reason to pass.
    if (!exists(GetParam().path))
      FAIL() << GetParam().path << " is missing; install " << GetParam().package << " with: tools/deps.sh test";
  }
};

TEST_P(PeerPlugins, InfoListsParametersAndPrograms) {
  const Peer& peer = GetParam();
  const HostRun run = runHostWith(peer, {"info", "--json", "--plugin", peer.path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\"inputs\": " + std::to_string(peer.inputs) + ","), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"outputs\": " + std::to_string(peer.outputs) + ","), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"name\": \"" + std::string(peer.someParameter) + "\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"programs\": " + std::string(peer.programs) + "\n}"), std::string::npos) << run.out;

  const HostRun table = runHostWith(peer, {"info", "--plugin", peer.path});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find(peer.someParameter), std::string::npos) << table.out;
}

TEST_P(PeerPlugins, RenderGivesFiniteAudioOfTheRightLength) {
  const Peer& peer = GetParam();
  ScratchFolder folder;
  const Audio in = noise(2, 44100, 22050, 0.3f);
  writeAudio(folder.path("in.wav"), in);
  const HostRun run = runHostWith(peer, {"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin",
                                         peer.path, "--tail", "0.25", "--block", "500"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio out = readAudio(folder.path("out.wav"));
  EXPECT_EQ(out.channels, peer.outputs);
  EXPECT_EQ(out.sampleRate, 44100);
  EXPECT_EQ(out.frames, in.frames + 44100 / 4);
  EXPECT_TRUE(allFinite(out));
  float peak = 0.0f;
  for (float x : out.samples) peak = std::max(peak, std::fabs(x));
  EXPECT_GT(peak, 0.0f) << "the effect gave silence";
}

constexpr char kDefaultOnly[] = "[\n    {\"index\": 0, \"name\": \"Default\"}\n  ]";

INSTANTIATE_TEST_SUITE_P(
    Debian, PeerPlugins,
    testing::Values(
        Peer{"dragonfly_hall_reverb_2x2", "/usr/lib/lxvst/DragonflyHallReverb-vst.so", "dragonfly-reverb-vst", 2, 2,
             "Decay", kDefaultOnly, false},
        Peer{"dpf_mafreeverb_1x1", "/usr/lib/vst/MaFreeverb-vst.so", "dpf-plugins-vst", 1, 1, "damp", kDefaultOnly,
             false},
        Peer{"zam_compx2_sidechain_3x2", "/usr/lib/vst/ZamCompX2-vst.so", "zam-plugins", 3, 2, "Threshold",
             kDefaultOnly, false},
        Peer{"lsp_stub_with_shared_core", "/usr/lib/vst/lsp-plugins/compressor-stereo.so", "lsp-plugins-vst", 2, 2,
             "g_in", "[]", true}),  // LSP's shared core
    [](const testing::TestParamInfo<Peer>& info) { return std::string(info.param.name); });

}  // namespace
