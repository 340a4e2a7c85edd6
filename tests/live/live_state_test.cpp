// `resonance live --state FILE`: a file it wrote is read back to the same settings and written again to the same
// bytes; a run without the file writes one; a malformed file is refused in one line that names the line, before
// JACK is touched, and nothing of it is applied.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "jack_test_client.h"
#include "jack_test_server.h"
#include "live_process.h"
#include "support.h"

namespace {

// Upper limits, not delays: the waits return as soon as the output or the exit is seen.
constexpr double kStartSeconds = 10.0;
constexpr double kEndSeconds = 10.0;

// Replaces the file's content. Binary mode and the string's own length keep every byte as given, a
// NUL included, which the byte comparisons and the binary case rely on.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

const char kHeading[] =
    "# Settings of resonance live, read when it starts and written when it ends.\n"
    "# Values are the plug-in's own, from 0 to 1; the text after a value's # is what the plug-in shows for it.\n";

// The file as the program writes it, with a renamed program, one awkward name and values off every factory program.
const std::string kEdited = std::string(kHeading) +
                            "program = 4\n"
                            "program 0 name = \"Default\"\n"
                            "program 1 name = \"Bright\"\n"
                            "program 2 name = \"Mine \\\"quoted\\\" \\\\ here\"\n"
                            "program 3 name = \"Low & Dark\"\n"
                            "program 4 name = \"Almost reverb\"\n"
                            "program 5 name = \" Detuned \"\n"
                            "Output = 0.333333343  # -7.04364 dB\n"
                            "Mix = 0.699999988  # 70.00000 %\n"
                            "Decay = 0.899999976  # 90.00000 %\n"
                            "Damp = 0.100000001  # 10.00000 %\n"
                            "Transpose = 0.625  # 6.000000 semi-tones\n"
                            "Tune = 0.75  # 50.00000 cents\n"
                            "Detune = 0.25  # 25.00000 %\n"
                            "Bypass = 1  # bypassed\n";

// Starts the program, interrupts it and answers its error output, so an empty string means a clean
// run; any failure comes back as text that the caller's comparison prints.
std::string runOnce(const std::vector<std::string>& arguments) {
  LiveProcess live(arguments);
  // The signal waits for this line, so the program is not interrupted while it is still starting.
  if (!live.waitForOutput("live: JACK client", kStartSeconds)) return "did not start: " + live.err();
  live.signal(SIGINT);
  const int code = live.waitForExit(kEndSeconds);
  // 130 is 128 + 2, the number of SIGINT. A program still running at the limit gives -1 and is
  // reported as ended with that.
  return code == 130 ? live.err() : "ended with " + std::to_string(code) + ": " + live.err();
}

}  // namespace

// Compares whole files, so a change in order, digits, comments or escapes fails the test as much
// as a lost value.
TEST(LiveState, AFileItWroteComesBackToTheSameBytes) {
  JackTestServer server;
  ScratchFolder folder;
  const std::string path = folder.path("settings");
  writeText(path, kEdited);
  ASSERT_EQ(runOnce({"--no-editor", "--state", path}), "");
  EXPECT_EQ(fileBytes(path), kEdited);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"settings"}) << "no temporary file is left beside it";
}

// The first run picks its program by name and must create the file; the second gets only the file
// and must write the same bytes again.
TEST(LiveState, ARunWithoutTheFileWritesOneThatTheNextRunReads) {
  JackTestServer server;
  ScratchFolder folder;
  const std::string path = folder.path("new.state");
  ASSERT_EQ(runOnce({"--no-editor", "--state", path, "--program", "Almost reverb"}), "");
  const std::string written = fileBytes(path);
  // rfind from position 0 matches only at the beginning. The searches below start with a newline,
  // which the heading's last line supplies even for the first setting.
  EXPECT_EQ(written.rfind(kHeading, 0), 0u) << written;
  EXPECT_NE(written.find("\nprogram = 4\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nprogram 5 name = \"Detuned\"\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nDecay = 0.75  # 75.00000 %\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nBypass = 0  # process\n"), std::string::npos) << written;
  // Program 4 stays current without --program, and the values come from the file.
  ASSERT_EQ(runOnce({"--no-editor", "--state", path}), "");
  EXPECT_EQ(fileBytes(path), written);
}

// Here the program is chosen by number. Its values replace those of the file, so Damp goes from
// 0.1 to program 1's 0.05, while Bypass and the edited program names stay as the file gave them.
TEST(LiveState, TheCommandLineGoesOverTheFile) {
  JackTestServer server;
  ScratchFolder folder;
  const std::string path = folder.path("settings");
  writeText(path, kEdited);
  ASSERT_EQ(runOnce({"--no-editor", "--state", path, "--program", "1"}), "");
  const std::string written = fileBytes(path);
  EXPECT_NE(written.find("\nprogram = 1\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nDamp = 0.0500000007  # 5.000000 %\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nBypass = 1  # bypassed\n"), std::string::npos) << "Bypass is not part of a program";
  EXPECT_NE(written.find("\nprogram 2 name = \"Mine \\\"quoted\\\" \\\\ here\"\n"), std::string::npos) << written;
}

TEST(LiveState, AMalformedFileIsRefusedInOneLineNamingTheLineBeforeJackIsTouched) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"Decay 0.5\n", "line 1: expected NAME = VALUE"},
      {"# fine\n\nDecay = 0.5\nLoudness = 0.5\n",
       "line 4: unknown parameter 'Loudness' (parameters: Output, Mix, Decay, Damp, Transpose, Tune, Detune, Bypass; "
       "or program, program N name)"},
      {"Decay = half\n", "line 1: 'half' is not a number"},
      {"Decay = 1.5\n", "line 1: value 1.5 is outside 0..1"},
      {"Decay = nan\n", "line 1: 'nan' is not a number"},
      {"Decay = 0.5 percent\n", "line 1: text after the value that is not a # comment"},
      {"Decay =\n", "line 1: no value after '='"},
      {" = 0.5\n", "line 1: no name before '='"},
      {"Decay = 0.5\ndecay = 0.6\n", "line 2: 'decay' is given again (first on line 1)"},
      {"program = 6\n", "line 1: program 6 does not exist (the plug-in has 6, from 0)"},
      {"program = one\n", "line 1: 'one' is not a program number"},
      {"program 9 name = \"x\"\n", "line 1: program 9 does not exist (the plug-in has 6, from 0)"},
      {"program 2 name = x\n", "line 1: a program's name is written in double quotes"},
      {"program 2 name = \"open\n", "line 1: the name's closing quote is missing"},
      {"program 2 name = \"a\" b\n", "line 1: text after the name's closing quote"},
      {"program 2 name = \"a\\q\"\n", "line 1: '\\q' in a name is not an escape (\\\", \\\\ or \\xHH)"},
      {"program 2 name = \"a\"\nprogram  2  name = \"b\"\n", "line 2: 'program  2  name' is given again (first on line 1)"},
  };
  ScratchFolder folder;
  const std::string path = folder.path("settings");
  // No server has this name, so a program that tried JACK before reading the file would complain
  // about the server and not match the expected text.
  const std::string absent = JackTestServer::absentServerName();
  for (const auto& c : cases) {
    // Written anew for each case, so no case depends on what the one before it left behind.
    writeText(path, c.text);
    const HostRun run =
        runProgram(hostBinary(), {"live", "--no-editor", "--state", path}, {"JACK_DEFAULT_SERVER=" + absent});
    EXPECT_EQ(run.exitCode, 1) << c.text;
    // Compares the whole error output, which also rules out a second line.
    EXPECT_EQ(run.err, "resonance: '" + path + "' " + c.message + "\n") << c.text;
    EXPECT_EQ(fileBytes(path), c.text) << "a refused file is left as it was";
  }
  // The length of 13 counts the 12 characters of the line and the NUL after it; without it the
  // string would stop before the NUL and the file would be valid. The refusal names no line in
  // this case.
  writeText(path, std::string("Decay = 0.5\n\0", 13));
  const HostRun binary =
      runProgram(hostBinary(), {"live", "--no-editor", "--state", path}, {"JACK_DEFAULT_SERVER=" + absent});
  EXPECT_EQ(binary.err, "resonance: '" + path + "' is not a settings file (binary)\n");
}

// The settings are written only when the program ends, so a path that cannot hold them has to be
// refused before anything is played. Two such paths are tried: one in a folder that does not exist
// and one that is itself a folder. Neither needs a JACK server, and the messages must be about the
// path, not about the absent server.
TEST(LiveState, AFileThatCouldNotBeWrittenAtTheEndIsRefusedAtTheStart) {
  ScratchFolder folder;
  const std::string absent = JackTestServer::absentServerName();
  const HostRun missing = runProgram(hostBinary(), {"live", "--no-editor", "--state", folder.path("no/such")},
                                     {"JACK_DEFAULT_SERVER=" + absent});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "resonance: cannot keep settings in '" + folder.path("no/such") + "': the folder '" +
                             folder.path("no") + "' does not exist\n");
  mkdir(folder.path("folder").c_str(), 0755);
  const HostRun folderItself = runProgram(hostBinary(), {"live", "--no-editor", "--state", folder.path("folder")},
                                          {"JACK_DEFAULT_SERVER=" + absent});
  EXPECT_EQ(folderItself.exitCode, 1);
  // Only this part of the message is fixed here, unlike the full text compared above.
  EXPECT_NE(folderItself.err.find("it is a folder"), std::string::npos) << folderItself.err;
}
