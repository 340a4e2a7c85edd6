// Each command explains itself with --help (what the README says of it: formats, tail, limits, exit
// codes), and --version names the release the build carries.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

struct HelpCase {
  const char* command;
  std::vector<const char*> mentions;  // what its help must say
};

// GoogleTest finds this by argument-dependent lookup and prints the command's name for a failing
// case, not the bytes of the struct.
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.command; }

class CommandHelp : public testing::TestWithParam<HelpCase> {};

// Runs once per command. The first run's output is checked in detail and then serves as the
// reference for the other two ways of asking, which must match it exactly.
TEST_P(CommandHelp, IsItsOwnAndSaysWhatTheCommandTakes) {
  const HelpCase& c = GetParam();
  const HostRun run = runHost({c.command, "--help"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Searching backwards from position 0 can match only at the very start, so nothing may be
  // printed before the usage line.
  EXPECT_EQ(run.out.rfind(std::string("usage: resonance ") + c.command + " ", 0), 0u) << run.out;
  for (const char* mention : c.mentions) EXPECT_NE(run.out.find(mention), std::string::npos) << mention;
  EXPECT_NE(run.out.find("exit codes: 0 done; 1 a file or plug-in that cannot be used; 2 a command line"),
            std::string::npos);
  // The same text through `resonance help COMMAND`, and after other arguments.
  EXPECT_EQ(runHost({"help", c.command}).out, run.out);
  // The stray "x" shows that --help wins even when it comes after another argument.
  EXPECT_EQ(runHost({c.command, "x", "--help"}).out, run.out);
}

// Mentions that begin and end with a newline pin a whole line of the format table, spacing
// included, so realigning its columns means changing them here. The last argument names each test
// after its command, so commands must stay unique and use only characters GoogleTest allows in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandHelp,
    testing::Values(
        HelpCase{"render",
                 {"--program N|NAME", "--set NAME=VALUE", "from 0 to 1", "below -90 dBFS for half a second",
                  "at most 60 s", "0 to 3600 seconds", "1 to 65536 (512)", "--quiet", "--verbose", "\n  .wav        WAV, 32-bit float\n",
                  "\n  .flac       FLAC, 24-bit\n", "\n  .ogg .oga   Ogg Vorbis\n", "\n  .aiff .aif  AIFF, 32-bit float\n",
                  "Any other extension is refused."}},
        HelpCase{"info", {"--json", "names --set and --program take", "\"raw\""}},
        HelpCase{"demo", {"OUTDIR/dry.wav", "below -90 dBFS for half a second", "the folder that holds it must exist",
                          "--block N"}},
        HelpCase{"snapshot", {"--click X,Y", "Xvfb", "PNG", "--program N|NAME"}},
        HelpCase{"live", {"in_1, in_2, out_1 and out_2", "--state FILE", "--connect [IN,OUT]", "--no-editor",
                          "JACK_DEFAULT_SERVER", "Resonance-01", "NSM_URL", "--name NAME"}}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.command); });

// The two range lines are matched with their padding and line end, so a changed limit or column
// width in the general help fails here.
TEST(Help, GeneralHelpNamesEveryCommandAndWhereThePlugInIsFound) {
  const HostRun run = runHost({"--help"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* mention : {"render IN OUT", "info", "demo OUTDIR", "snapshot OUT.png", "live", "--version",
                              "COMMAND --help", "~/.vst", "/usr/lib/vst/Resonance.so",
                              "  transpose  -24st to +24st\n", "  output     -inf dB to +12.04 dB\n"}) {
    EXPECT_NE(run.out.find(mention), std::string::npos) << mention;
  }
}

// The message is compared whole, including its list of topics, so a new command that has help must
// be added to it here as well.
TEST(Help, UnknownTopicIsAUsageError) {
  const HostRun run = runHost({"help", "play"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "resonance: no help on 'play' (render, info, demo, snapshot or live)\n");
}

// A file that cannot be opened gives an empty string, so the searches below fail as ordinary
// expectations.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Version, IsTheReleaseTheBuildCarriesAsTheReadmeAndChangelogName) {
  const HostRun run = runHost({"--version"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, std::string("resonance ") + RESONANCE_VERSION + "\n");
  EXPECT_NE(fileText(RESONANCE_SOURCE_DIR "/README.md").find(std::string("version ") + RESONANCE_VERSION),
            std::string::npos);
  // The space after the version makes the heading match in full: "## 1.2 " is not found in "##
  // 1.2.1 ".
  EXPECT_NE(fileText(RESONANCE_SOURCE_DIR "/CHANGELOG.md").find(std::string("## ") + RESONANCE_VERSION + " "),
            std::string::npos);
}

}  // namespace
