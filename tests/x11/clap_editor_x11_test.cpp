// The CLAP edition's editor in a host's X11 window, through the binary interface and pumped only by the host's
// timer and file-descriptor calls: it shows pixel for pixel what the VST 2 edition's editor shows for the same
// values, the host's changes appear at its next tick, a click reaches the host as a value event, a zoom chosen on
// the face reaches the host as request_resize, and many openings leave no window, timer, descriptor or connection
// behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "clap_test_host.h"
#include "fake_host.h"

#include "own_config_folder.h"
#include "test_display.h"

using clap_test::ClapTestHost;
using clap_test::InputEvents;
using clap_test::OutputEvents;
using x11_test::TestDisplay;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 225;

class ClapEditorOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(clap.create(), nullptr);
    gui = clap.extension<clap_plugin_gui>(kClapExtGui);
    timerSupport = clap.extension<clap_plugin_timer_support>(kClapExtTimerSupport);
    fdSupport = clap.extension<clap_plugin_posix_fd_support>(kClapExtPosixFdSupport);
    ASSERT_TRUE(gui && timerSupport && fdSupport);
  }

  bool open(XWindowId parent) {
    if (!gui->create(clap.plugin(), kClapWindowApiX11, false)) return false;
    clap_window window{};
    window.api = kClapWindowApiX11;
    window.x11 = parent;
    return gui->set_parent(clap.plugin(), &window) && gui->show(clap.plugin());
  }

  // The host's main loop: its timers fire and the registered connection is served, at about 30 Hz.
  void tick(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      XSync(display.display(), False);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      for (const auto& timer : std::vector<ClapTestHost::Timer>(clap.timers))
        timerSupport->on_timer(clap.plugin(), timer.id);
      for (int fd : std::vector<int>(clap.fds)) fdSupport->on_fd(clap.plugin(), fd, kClapPosixFdRead);
      vst2.dispatch(effEditIdle);
    }
  }

  std::vector<std::uint32_t> childPixels(XWindowId parent) {
    const std::vector<XWindowId> children = display.childrenOnceThereAre(parent, 1);
    if (children.size() != 1) return {};
    return display.pixels(children[0], kWidth, kHeight);
  }

  TestDisplay display;
  ClapTestHost clap{RESONANCE_CLAP_PATH};
  FakeHost vst2{RESONANCE_PLUGIN_PATH};
  const clap_plugin_gui* gui = nullptr;
  const clap_plugin_timer_support* timerSupport = nullptr;
  const clap_plugin_posix_fd_support* fdSupport = nullptr;
};

}  // namespace

TEST_F(ClapEditorOnX11, ShowsTheVst2EditorsPixelsFollowsTheHostAndReportsClicks) {
  // Activated, as the VST 2 effect is resumed: a deactivated instance's lamp is lit, its strings held silent.
  ASSERT_TRUE(clap.start(44100.0));
  const XWindowId clapParent = display.makeTopLevel(kWidth, kHeight, 0, 0);
  const XWindowId vst2Parent = display.makeTopLevel(kWidth, kHeight, 400, 0);
  ASSERT_TRUE(open(clapParent));
  ASSERT_EQ(vst2.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(vst2Parent))), 1);
  ASSERT_EQ(clap.timers.size(), 1u);
  EXPECT_LE(clap.timers[0].period, 40u);
  EXPECT_EQ(clap.fds.size(), 1u);
  tick();
  const std::vector<std::uint32_t> first = childPixels(clapParent);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, childPixels(vst2Parent));

  // The host moves Decay and Transpose in a block; the editor shows them by its next ticks.
  std::vector<float> left(32), right(32);
  const float* in[2] = {left.data(), right.data()};
  float* out[2] = {left.data(), right.data()};
  InputEvents events;
  events.value(5, 2, 0.9);
  events.value(17, 4, 0.0);
  OutputEvents output;
  ASSERT_EQ(clap.process(in, out, 32, events, output), kClapProcessContinue);
  vst2.setParameter(2, 0.9f);
  vst2.setParameter(4, 0.0f);
  tick();
  const std::vector<std::uint32_t> moved = childPixels(clapParent);
  EXPECT_NE(moved, first);
  EXPECT_EQ(moved, childPixels(vst2Parent));

  // A click on the bypass key, in the middle of its rectangle (131, 162, 193, 190).
  const int requestsBefore = clap.flushRequests;
  display.movePointer(clapParent, 162, 176);
  tick(1);
  display.button(Button1, true);
  tick(1);
  display.button(Button1, false);
  tick(2);
  EXPECT_GT(clap.flushRequests, requestsBefore);
  output.events.clear();
  ASSERT_EQ(clap.process(in, out, 32, InputEvents(), output), kClapProcessContinue);
  // The press of the key is one gesture: its begin, the value and its end.
  std::vector<std::uint16_t> bypassEvents;
  for (const auto& event : output.events)
    if (event.id == 7 && (event.type != kClapEventParamValue || event.value == 1.0)) bypassEvents.push_back(event.type);
  EXPECT_EQ(bypassEvents, (std::vector<std::uint16_t>{kClapEventParamGestureBegin, kClapEventParamValue,
                                                      kClapEventParamGestureEnd}));
  double bypass = 0.0;
  clap.extension<clap_plugin_params>(kClapExtParams)->get_value(clap.plugin(), 7, &bypass);
  EXPECT_EQ(bypass, 1.0);

  gui->destroy(clap.plugin());
  EXPECT_TRUE(clap.timers.empty());
  EXPECT_TRUE(clap.fds.empty());
  EXPECT_TRUE(display.childrenOnceThereAre(clapParent, 0).empty());
  EXPECT_EQ(clap.offMainThread, 0);
}

TEST_F(ClapEditorOnX11, ManyOpeningsLeaveNothingBehind) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  const int filesBefore = TestDisplay::openFileCount();
  for (int round = 0; round < 30; ++round) {
    ASSERT_TRUE(open(parent)) << round;
    tick(1);
    gui->destroy(clap.plugin());
  }
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
  EXPECT_TRUE(clap.timers.empty());
  EXPECT_TRUE(clap.fds.empty());
  EXPECT_EQ(TestDisplay::openFileCount(), filesBefore);

  // A parent that does not exist, and a second parent for one editor, are refused.
  ASSERT_TRUE(gui->create(clap.plugin(), kClapWindowApiX11, false));
  clap_window missing{};
  missing.api = kClapWindowApiX11;
  missing.x11 = 0x7ffffff0;
  EXPECT_FALSE(gui->set_parent(clap.plugin(), &missing));
  clap_window good{};
  good.api = kClapWindowApiX11;
  good.x11 = parent;
  EXPECT_TRUE(gui->set_parent(clap.plugin(), &good));
  EXPECT_FALSE(gui->set_parent(clap.plugin(), &good));
  EXPECT_FALSE(gui->create(clap.plugin(), kClapWindowApiX11, false));
  gui->destroy(clap.plugin());
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
}

// At the host's scale of 2 the window is the face's 200 % set, 640 x 450; back at 1, after reopening, 320 x 225.
TEST_F(ClapEditorOnX11, TakesTheHostsScale) {
  const XWindowId parent = display.makeTopLevel(2 * kWidth, 2 * kHeight);
  for (const double scale : {2.0, 1.0}) {
    ASSERT_TRUE(gui->create(clap.plugin(), kClapWindowApiX11, false));
    ASSERT_TRUE(gui->set_scale(clap.plugin(), scale));
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(clap.plugin(), &width, &height));
    clap_window window{};
    window.api = kClapWindowApiX11;
    window.x11 = parent;
    ASSERT_TRUE(gui->set_parent(clap.plugin(), &window));
    tick();
    const std::vector<XWindowId> children = display.childrenOnceThereAre(parent, 1);
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display.display(), children[0], &attributes));
    EXPECT_EQ(static_cast<std::uint32_t>(attributes.width), width) << scale;
    EXPECT_EQ(static_cast<std::uint32_t>(attributes.height), height) << scale;
    EXPECT_EQ(width, static_cast<std::uint32_t>(scale * kWidth));
    gui->destroy(clap.plugin());
  }
}

namespace {

// The fixture with a settings folder of its own, made before the plug-in.
class ClapZoomOnX11 : protected x11_test::OwnConfigFolder, public ClapEditorOnX11 {
 protected:
  ClapZoomOnX11() : x11_test::OwnConfigFolder("clap-zoom") {}
};

}  // namespace

// A right-click on the wood opens the zoom card; "200 %" on it reaches the host as request_resize 640 x 450, and
// the window takes that size; a host that refuses keeps the face at its size.
TEST_F(ClapZoomOnX11, AZoomChosenOnTheFaceReachesTheHostAsRequestResize) {
  const XWindowId parent = display.makeTopLevel(2 * kWidth, 2 * kHeight);
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted);
    clap.grantResize = granted;
    clap.resizeRequests.clear();
    ASSERT_TRUE(open(parent));
    tick(4);
    display.movePointer(parent, 10, 100);
    tick(1);
    display.button(3, true);
    tick(1);
    display.button(3, false);
    tick(2);
    display.movePointer(parent, 10 + x11_test::kZoomCardChoiceX, 100 + x11_test::kZoomCardTwoHundredBelow);
    tick(1);
    display.button(1, true);
    tick(1);
    display.button(1, false);
    tick(4);
    ASSERT_EQ(clap.resizeRequests.size(), 1u);
    EXPECT_EQ(clap.resizeRequests[0], std::make_pair(std::uint32_t{2 * kWidth}, std::uint32_t{2 * kHeight}));
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(clap.plugin(), &width, &height));
    EXPECT_EQ(width, static_cast<std::uint32_t>(granted ? 2 * kWidth : kWidth));
    gui->destroy(clap.plugin());
    // The next opening starts from 100 % again.
    std::filesystem::remove_all(folder);
  }
}
