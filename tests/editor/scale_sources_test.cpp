// Where the editor's factor comes from, first that applies: the host's, the user's zoom from the settings file,
// the desktop's (Xft.dpi over 96, then GDK_SCALE), else 1; and which painted set shows each factor. The settings
// file is written whole or not at all, and a missing or broken one follows the desktop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "desktop_scale.h"
#include "editor_host.h"
#include "scale_choice.h"
#include "zoom_setting.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const char* const kNoFile = nullptr;

struct SourceCase {
  const char* name;
  double host;
  const char* settingFile;  // the file's text, or null for no file
  const char* xResources;   // XResourceManagerString's text, or null for none
  const char* gdkScale;     // GDK_SCALE, or null when unset
  int percent;
};

const SourceCase kSourceCases[] = {
    {"nothing_says_anything", 0.0, kNoFile, nullptr, nullptr, 100},
    {"host_at_two", 2.0, kNoFile, nullptr, nullptr, 200},
    {"host_before_the_user", 1.0, "zoom=200\n", "Xft.dpi:\t192\n", "2", 100},
    {"host_between_sets_takes_the_larger", 1.25, kNoFile, nullptr, nullptr, 150},
    {"host_nan_says_nothing", kNaN, "zoom=150\n", nullptr, nullptr, 150},
    {"host_beyond_two_takes_two", 3.0, kNoFile, nullptr, nullptr, 200},
    {"host_below_one_takes_one", 0.75, kNoFile, nullptr, nullptr, 100},
    {"user_before_the_desktop", 0.0, "zoom=150\n", "Xft.dpi:\t192\n", "2", 150},
    {"user_follows_the_desktop", 0.0, "zoom=desktop\n", "Xft.dpi:\t144\n", nullptr, 150},
    {"broken_file_follows_the_desktop", 0.0, "zoom=175\n", nullptr, "2", 200},
    {"garbage_file_follows_the_desktop", 0.0, "\x01\x02zoom", nullptr, nullptr, 100},
    {"xft_dpi_192", 0.0, kNoFile, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", nullptr, 200},
    {"xft_dpi_before_gdk_scale", 0.0, kNoFile, "Xft.dpi:\t96\n", "2", 100},
    {"xft_dpi_120_takes_150", 0.0, kNoFile, "Xft.dpi: 120\n", nullptr, 150},
    {"xft_dpi_not_a_number", 0.0, kNoFile, "Xft.dpi:\tlarge\n", "2", 200},
    {"gdk_scale_two", 0.0, kNoFile, "Xft.antialias:\t1\n", "2", 200},
    {"gdk_scale_zero", 0.0, kNoFile, nullptr, "0", 100},
    {"gdk_scale_junk", 0.0, kNoFile, nullptr, "2x", 100},
};

class ScaleSourceCases : public ::testing::TestWithParam<SourceCase> {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("resonance-scale-" + std::string(GetParam().name));
    std::filesystem::remove_all(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

std::string nameOf(const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; }

}  // namespace

// The rule the editor applies (ResonanceEditor::wantedPercent), from each source's raw form.
TEST_P(ScaleSourceCases, FirstThatSaysSomethingPicksThePaintedSet) {
  const SourceCase& c = GetParam();
  const std::string path = (folder / "resonance" / "editor.conf").string();
  if (c.settingFile) {
    std::filesystem::create_directories(folder / "resonance");
    std::ofstream(path, std::ios::binary) << c.settingFile;
  }
  ScaleSources sources;
  sources.host = c.host;
  sources.userPercent = readZoomSetting(path);
  sources.desktop = x11ScaleFactor(c.xResources, c.gdkScale);
  EXPECT_EQ(paintedPercentFor(chosenScaleFactor(sources)), c.percent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleSourceCases, ::testing::ValuesIn(kSourceCases), nameOf);

TEST(ScaleFactor, PaintedSetsForFactorsBetweenAndBeyond) {
  const struct {
    double factor;
    int percent;
  } kRows[] = {{1.0, 100},  {1.001, 150}, {1.4, 150}, {1.5, 150}, {1.5000001, 150}, {1.51, 200},
               {2.0, 200},  {2.0000001, 200}, {4.0, 200}, {0.0, 100}, {-2.0, 100},       {kNaN, 100}};
  for (const auto& row : kRows) EXPECT_EQ(paintedPercentFor(row.factor), row.percent) << row.factor;
}

TEST(ZoomSetting, WrittenWholeReadBackAndFollowsTheDesktopWhenMissing) {
  const auto folder = std::filesystem::temp_directory_path() / "resonance-zoom-setting-test";
  std::filesystem::remove_all(folder);
  // The folders on the way are made.
  const std::string path = (folder / "config" / "resonance" / "editor.conf").string();
  EXPECT_EQ(readZoomSetting(path), 0);
  for (int percent : {150, 200, 100, 0}) {
    ASSERT_TRUE(writeZoomSetting(path, percent));
    EXPECT_EQ(readZoomSetting(path), percent);
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "zoom=desktop\n");
  // Nothing is left beside it, and a zoom that is not painted is not written over the good one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "config" / "resonance"),
                          std::filesystem::directory_iterator()),
            1);
  ASSERT_TRUE(writeZoomSetting(path, 150));
  EXPECT_FALSE(writeZoomSetting(path, 175));
  EXPECT_EQ(readZoomSetting(path), 150);
  // A file that is too long to be ours is broken.
  std::ofstream(path, std::ios::binary) << "zoom=150" << std::string(100, ' ');
  EXPECT_EQ(readZoomSetting(path), 0);
  std::filesystem::remove_all(folder);
}

TEST(ZoomSetting, TheFileIsInTheUsersConfigFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(zoomSettingPath(), "/somewhere/config/resonance/editor.conf");
  // A relative folder is not a valid XDG_CONFIG_HOME: the one under HOME is used.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(zoomSettingPath(), std::string(home) + "/.config/resonance/editor.conf");
  }
  if (saved) {
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

// The VST 2 channel end to end: the host's call sets the size effEditGetRect answers, the user's file stands
// under it, and a call the editor does not know changes nothing.
TEST(ScaleFactor, TheHostsVendorCallSizesTheEditorAboveTheUsersZoom) {
  editor_test::EditorHost host;
  ASSERT_TRUE(writeZoomSetting(host.zoomSettingPath, 150));
  EXPECT_EQ(host.editorSize(), std::make_pair(480, 338));
  EXPECT_EQ(host.setScaleFactor(2.0f), 1);
  EXPECT_EQ(host.editorSize(), std::make_pair(640, 450));
  EXPECT_EQ(host.dispatch(effVendorSpecific, fourCharCode('P', 'r', 'e', 'S'), fourCharCode('X', 'x', 'X', 'x'),
                          nullptr, 1.0f),
            0);
  EXPECT_EQ(host.dispatch(effVendorSpecific, 0, 0, nullptr, 1.0f), 0);
  EXPECT_EQ(host.editorSize(), std::make_pair(640, 450));
  EXPECT_EQ(host.setScaleFactor(1.0f), 1);
  EXPECT_EQ(host.editorSize(), std::make_pair(320, 225));
  // A factor of 0 withdraws the host's: the user's zoom applies again.
  EXPECT_EQ(host.setScaleFactor(0.0f), 1);
  EXPECT_EQ(host.editorSize(), std::make_pair(480, 338));
}
