// `resonance snapshot` opens a plug-in's editor on a private X server, clicks where asked and writes the
// window's picture as a PNG of the editor's size, and leaves no X server running; a plug-in without an editor
// is refused in one line.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Picture& other) const {
    return width == other.width && height == other.height && rgb == other.rgb;
  }
};

Picture readPng(const std::string& path) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
  if (data) {
    picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 3);
    stbi_image_free(data);
  }
  return picture;
}

std::size_t colourCount(const Picture& picture) {
  std::set<unsigned long> colours;
  for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
    colours.insert((picture.rgb[i] << 16) | (picture.rgb[i + 1] << 8) | picture.rgb[i + 2]);
  return colours.size();
}

constexpr const char* kDragonfly = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

class Snapshot : public testing::Test {
 protected:
  // The command finds no display and starts its own server, as on a build machine.
  void SetUp() override { unsetenv("DISPLAY"); }
  ScratchFolder folder;
};

}  // namespace

TEST_F(Snapshot, WritesThePictureOfAPeersEditorAndItsClicksShow) {
  ASSERT_TRUE(exists(kDragonfly)) << kDragonfly << " is missing; install dragonfly-reverb-vst with: tools/deps.sh test";
  // Dragonfly's editor (its drawing stack) leaks on its own account; the sanitized host still checks everything
  // else.
  struct LeaksUnchecked {
    LeaksUnchecked() {
      if (RESONANCE_SANITIZED) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    ~LeaksUnchecked() {
      if (RESONANCE_SANITIZED) unsetenv("ASAN_OPTIONS");
    }
  } leaksUnchecked;
  const HostRun plain = runHost({"snapshot", folder.path("plain.png"), "--plugin", kDragonfly});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out, "editor: " + folder.path("plain.png") + " (920 x 345)\n");
  const Picture before = readPng(folder.path("plain.png"));
  EXPECT_EQ(before.width, 920);
  EXPECT_EQ(before.height, 345);
  EXPECT_GT(colourCount(before), 100u) << "a painted editor, not an empty window";

  // The "Large" tab of the room sizes: the list of programs beside it changes.
  const HostRun clicked =
      runHost({"snapshot", folder.path("clicked.png"), "--plugin", kDragonfly, "--click", "400,57"});
  ASSERT_EQ(clicked.exitCode, 0) << clicked.err;
  const Picture after = readPng(folder.path("clicked.png"));
  EXPECT_EQ(after.width, 920);
  EXPECT_FALSE(after == before);
}

TEST_F(Snapshot, ShowsOurEditorInTheStateAskedFor) {
  const HostRun plain = runHost({"snapshot", folder.path("plain.png"), "--plugin", RESONANCE_PLUGIN});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  const Picture face = readPng(folder.path("plain.png"));
  EXPECT_EQ(face.width, 320);
  EXPECT_EQ(face.height, 225);

  // The title band opens the about plate; a bypassed effect lights the lamp. Each changes the picture.
  const HostRun about =
      runHost({"snapshot", folder.path("about.png"), "--plugin", RESONANCE_PLUGIN, "--click", "300,40"});
  ASSERT_EQ(about.exitCode, 0) << about.err;
  const HostRun bypassed =
      runHost({"snapshot", folder.path("bypassed.png"), "--plugin", RESONANCE_PLUGIN, "--set", "bypass=1"});
  ASSERT_EQ(bypassed.exitCode, 0) << bypassed.err;
  const Picture plate = readPng(folder.path("about.png"));
  const Picture lit = readPng(folder.path("bypassed.png"));
  EXPECT_EQ(plate.width, 320);
  EXPECT_FALSE(plate == face);
  EXPECT_FALSE(lit == face);
  EXPECT_FALSE(lit == plate);
}

// A click must land on the editor: one beyond its size is refused, and no picture is written. Its last pixel is
// still the editor's.
TEST_F(Snapshot, AClickOutsideTheEditorIsRefused) {
  const HostRun outside =
      runHost({"snapshot", folder.path("out.png"), "--plugin", RESONANCE_PLUGIN, "--click", "900,900"});
  EXPECT_EQ(outside.exitCode, 2);
  EXPECT_EQ(outside.err, "resonance: --click 900,900 is outside the editor, which is 320 x 225 pixels\n");
  EXPECT_FALSE(exists(folder.path("out.png")));
  const HostRun corner =
      runHost({"snapshot", folder.path("corner.png"), "--plugin", RESONANCE_PLUGIN, "--click", "319,224"});
  EXPECT_EQ(corner.exitCode, 0) << corner.err;
}

// --scale gives the editor the screen's factor as a host does: the picture is the face at that scale, and a
// click in its pixels lands on the scaled control.
TEST_F(Snapshot, TakesOurEditorAtTheScaleAsked) {
  const HostRun one = runHost({"snapshot", folder.path("one.png"), "--plugin", RESONANCE_PLUGIN, "--scale", "1"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  const Picture face = readPng(folder.path("one.png"));
  for (const auto& [scale, width, height] : {std::tuple{"1.5", 480, 338}, std::tuple{"2", 640, 450}}) {
    SCOPED_TRACE(scale);
    const HostRun run = runHost({"snapshot", folder.path("scaled.png"), "--plugin", RESONANCE_PLUGIN, "--scale", scale});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "editor: " + folder.path("scaled.png") + " (" + std::to_string(width) + " x " +
                           std::to_string(height) + ")\n");
    const Picture scaled = readPng(folder.path("scaled.png"));
    EXPECT_EQ(scaled.width, width);
    EXPECT_EQ(scaled.height, height);
  }
  const HostRun about = runHost(
      {"snapshot", folder.path("about.png"), "--plugin", RESONANCE_PLUGIN, "--scale", "2", "--click", "600,80"});
  ASSERT_EQ(about.exitCode, 0) << about.err;
  const Picture plate = readPng(folder.path("about.png"));
  const Picture scaled = readPng(folder.path("scaled.png"));
  EXPECT_FALSE(plate == scaled);
  EXPECT_EQ(face.width, 320);
}

namespace {

// The processes whose parent is this one, by name, then reaped. One that has ended but was not waited for
// counts: a host that stops its server waits for it before it ends itself.
std::vector<std::string> childrenLeft() {
  std::vector<std::string> left;
  const std::string self = std::to_string(getpid());
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const std::string stat = fileBytes(std::string("/proc/") + entry->d_name + "/stat");
    // pid (name) state ppid ...
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state, parent;
    rest >> state >> parent;
    if (parent == self) left.push_back(stat.substr(open + 1, close - open - 1));
  }
  if (proc) closedir(proc);
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  return left;
}

}  // namespace

TEST_F(Snapshot, LeavesNoXServerBehind) {
  // As a subreaper this process inherits whatever the host leaves running when it ends.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::vector<std::vector<std::string>> runs = {
      {"snapshot", folder.path("plain.png"), "--plugin", RESONANCE_PLUGIN},
      {"snapshot", folder.path("none.png"), "--plugin", probePlugin("2x2")},  // refused: no editor
  };
  for (const auto& arguments : runs) {
    const int exitCode = waitHost(startHost(arguments));
    EXPECT_EQ(exitCode, arguments[1] == folder.path("plain.png") ? 0 : 1);
    EXPECT_EQ(childrenLeft(), std::vector<std::string>{}) << arguments[1];
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(Snapshot, APlugInWithoutAnEditorIsRefusedInOneLine) {
  const std::string probe = probePlugin("2x2");
  const HostRun run = runHost({"snapshot", folder.path("none.png"), "--plugin", probe});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "resonance: '" + probe + "' has no editor of its own to take a picture of\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(exists(folder.path("none.png")));
}
