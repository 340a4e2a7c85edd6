// `demo` writes a dry phrase and one rendering of it per program of the effect, and tabulates them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The number that ends a line of the table.
double lastNumber(const std::string& line) { return std::stod(line.substr(line.find_last_of(' ') + 1)); }

TEST(Demo, RendersTheDryPhraseThroughEveryProgram) {
  ScratchFolder folder;
  const HostRun run = runHost({"demo", folder.path("out"), "--plugin", probePlugin("2x2")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Audio dry = readAudio(folder.path("out/dry.wav"));
  EXPECT_EQ(dry.channels, 2);
  EXPECT_GT(dry.frames, dry.sampleRate);
  // "Echo" delays by a quarter second, so its rendering rings that much longer.
  const Audio straight = readAudio(folder.path("out/straight.wav"));
  const Audio echo = readAudio(folder.path("out/echo.wav"));
  EXPECT_EQ(echo.frames - straight.frames, dry.sampleRate / 4);
  EXPECT_NE(run.out.find("Straight"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Echo"), std::string::npos) << run.out;
  // The phrase carries no offset: the strings would amplify it into a line at 0 Hz. Its mean was 0.0039 before
  // each pluck's burst and the whole phrase were made balanced about zero.
  for (int channel = 0; channel < dry.channels; ++channel) {
    double sum = 0.0;
    for (sf_count_t i = 0; i < dry.frames; ++i) sum += dry.at(i, channel);
    EXPECT_LT(std::fabs(sum / static_cast<double>(dry.frames)), 1e-5) << "channel " << channel;
  }
}

// The table's tail is render's tail: the same rule, the same figure for the same file and program.
// Long paths widen the file column instead of pushing the numbers out of line.
TEST(Demo, TailColumnIsRendersTailAndColumnsHoldForLongPaths) {
  ScratchFolder folder;
  const std::string out = folder.path("a-folder-with-a-name-long-enough-to-pass-any-column-width/out");
  ASSERT_EQ(runHost({"demo", folder.path("a-folder-with-a-name-long-enough-to-pass-any-column-width"), "--plugin",
                     probePlugin("2x2")})
                .exitCode,
            0);
  const HostRun run = runHost({"demo", out, "--plugin", probePlugin("2x2")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;  // the dry phrase, a blank, the heading and two programs
  const std::string& heading = lines[2];
  EXPECT_EQ(heading.rfind("program ", 0), 0u) << heading;
  EXPECT_EQ(heading.substr(heading.size() - 6), "tail s");
  const std::size_t fileColumn = heading.find("file");
  for (std::size_t i = 3; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), heading.size()) << lines[i];
    EXPECT_EQ(lines[i].find(out), fileColumn) << lines[i];
  }
  const std::pair<const char*, std::size_t> programs[] = {{"Straight", 3}, {"Echo", 4}};
  for (const auto& [program, row] : programs) {
    const HostRun render = runHost({"render", out + "/dry.wav", folder.path("again.wav"), "--plugin",
                                    probePlugin("2x2"), "--program", program});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const std::string after = " s of input, ";
    const auto at = render.out.find(after);
    ASSERT_NE(at, std::string::npos) << render.out;
    EXPECT_EQ(lastNumber(lines[row]), std::stod(render.out.substr(at + after.size())))
        << lines[row] << "\n" << render.out;
  }
}

}  // namespace
