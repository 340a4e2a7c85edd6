// The Windows CLAP library's editor in a real Win32 window under Wine, through the binary interface and pumped
// by the host's timer: a child of the host's window that shows pixel for pixel what the VST 2 library's editor
// shows for the same values, follows the host's changes, reports a click on the bypass key as one gesture, and
// leaves no window or GDI object behind after many openings.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "clap_test_host.h"
#include "fake_host.h"
#include "window_probes.h"

namespace {

using clap_test::ClapTestHost;
using clap_test::InputEvents;
using clap_test::OutputEvents;

using window_probes::capture;
using window_probes::child;
using window_probes::childWindows;
using window_probes::gdiObjects;
using window_probes::makeParent;
using window_probes::pump;

class ClapEditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(clap.create(), nullptr);
    ASSERT_TRUE(clap.start(44100.0));
    gui = clap.extension<clap_plugin_gui>(kClapExtGui);
    timers = clap.extension<clap_plugin_timer_support>(kClapExtTimerSupport);
    ASSERT_TRUE(gui && timers);
    EXPECT_EQ(clap.extension<void>(kClapExtPosixFdSupport), nullptr);
  }
  void TearDown() override {
    DestroyWindow(clapParent);
    DestroyWindow(vst2Parent);
    pump();
  }

  bool open() {
    if (!gui->create(clap.plugin(), kClapWindowApiWin32, false)) return false;
    clap_window window{};
    window.api = kClapWindowApiWin32;
    window.win32 = clapParent;
    return gui->set_parent(clap.plugin(), &window) && gui->show(clap.plugin());
  }
  // The host's message loop with its timers firing, and the VST 2 host's idle.
  void tick(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      pump();
      for (const auto& timer : std::vector<ClapTestHost::Timer>(clap.timers)) timers->on_timer(clap.plugin(), timer.id);
      vst2.dispatch(effEditIdle);
      pump();
    }
  }

  ClapTestHost clap{RESONANCE_CLAP_PATH};
  FakeHost vst2{RESONANCE_PLUGIN_PATH};
  HWND clapParent = makeParent(10);
  HWND vst2Parent = makeParent(420);
  const clap_plugin_gui* gui = nullptr;
  const clap_plugin_timer_support* timers = nullptr;
};

}  // namespace

TEST_F(ClapEditorWindow, ShowsTheVst2EditorsPixelsFollowsTheHostAndReportsClicks) {
  ASSERT_TRUE(open());
  ASSERT_EQ(vst2.dispatch(effEditOpen, 0, 0, vst2Parent), 1);
  ASSERT_EQ(clap.timers.size(), 1u);
  tick();
  HWND window = child(clapParent);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
  const std::vector<std::uint32_t> first = capture(window);
  EXPECT_EQ(first, capture(child(vst2Parent)));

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
  const std::vector<std::uint32_t> moved = capture(window);
  EXPECT_NE(moved, first);
  EXPECT_EQ(moved, capture(child(vst2Parent)));

  // The bypass key, in the middle of its rectangle (131, 162, 193, 190).
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(162, 176));
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(162, 176));
  tick();
  output.events.clear();
  ASSERT_EQ(clap.process(in, out, 32, InputEvents(), output), kClapProcessContinue);
  std::vector<std::uint16_t> bypassEvents;
  for (const auto& event : output.events)
    if (event.id == 7 && (event.type != kClapEventParamValue || event.value == 1.0)) bypassEvents.push_back(event.type);
  EXPECT_EQ(bypassEvents, (std::vector<std::uint16_t>{kClapEventParamGestureBegin, kClapEventParamValue,
                                                      kClapEventParamGestureEnd}));

  gui->destroy(clap.plugin());
  pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(clap.timers.empty());
  EXPECT_EQ(clap.offMainThread, 0);
}

TEST_F(ClapEditorWindow, ManyOpeningsLeaveNoWindowOrGdiObjectBehind) {
  ASSERT_TRUE(open());
  tick(1);
  gui->destroy(clap.plugin());
  pump();
  const DWORD objectsBefore = gdiObjects();
  for (int round = 0; round < 50; ++round) {
    ASSERT_TRUE(open()) << round;
    tick(1);
    gui->destroy(clap.plugin());
    pump();
  }
  EXPECT_EQ(childWindows(clapParent), 0);
  EXPECT_TRUE(clap.timers.empty());
  EXPECT_EQ(gdiObjects(), objectsBefore);
}
