// `demo` writes a dry phrase and one rendering of it per program of the effect, and tabulates them.
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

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
  EXPECT_NE(run.out.find("ring-out s"), std::string::npos) << run.out;
}

}  // namespace
