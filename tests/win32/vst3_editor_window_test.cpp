// The Windows VST 3 module's editor view in a real Win32 window under Wine, through the binary interface and pumped
// by its own timer on the host's message loop: a child of the host's window that shows pixel for pixel what the
// VST 2 library's editor shows for the same values, follows the host's changes, reports a click on the bypass key
// as one edit (begin, perform, end), and leaves no window or GDI object behind after many openings.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_host.h"
#include "window_probes.h"
#include "vst3_test_host.h"

namespace {

using window_probes::capture;
using window_probes::child;
using window_probes::childWindows;
using window_probes::gdiObjects;
using window_probes::makeParent;
using window_probes::pump;

class Vst3EditorWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    DestroyWindow(vst3Parent);
    DestroyWindow(vst2Parent);
    pump();
  }

  vst3::IPlugView* open() {
    vst3::IPlugView* view = plugin.controller->createView("editor");
    if (view == nullptr) return nullptr;
    if (view->isPlatformTypeSupported("HWND") != vst3::kResultTrue || view->attached(vst3Parent, "HWND") != vst3::kResultOk) {
      view->release();
      return nullptr;
    }
    return view;
  }
  void close(vst3::IPlugView* view) {
    view->removed();
    view->release();
    pump();
  }
  // The host's message loop, long enough for the view's timer to fire, and the VST 2 host's idle.
  void tick(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      pump();
      Sleep(40);
      pump();
      vst2.dispatch(effEditIdle);
      pump();
    }
  }

  Vst3Module module{RESONANCE_VST3_MODULE};
  Vst3Instance plugin{module};
  FakeHost vst2{RESONANCE_PLUGIN_PATH};
  HWND vst3Parent = makeParent(10);
  HWND vst2Parent = makeParent(420);
};

}  // namespace

TEST_F(Vst3EditorWindow, ShowsTheVst2EditorsPixelsFollowsTheHostAndReportsClicks) {
  plugin.start(44100.0);
  vst3::IPlugView* view = open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), vst3::kResultFalse);
  ASSERT_EQ(vst2.dispatch(effEditOpen, 0, 0, vst2Parent), 1);
  tick();
  HWND window = child(vst3Parent);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
  const std::vector<std::uint32_t> first = capture(window);
  EXPECT_EQ(first, capture(child(vst2Parent)));

  std::vector<float> left(32), right(32);
  float* outs[2] = {left.data(), right.data()};
  ParameterChanges changes;
  changes.add(2, 5, 0.9);
  changes.add(4, 17, 0.0);
  ASSERT_EQ(plugin.process({left.data(), right.data()}, outs, 32, &changes), vst3::kResultOk);
  vst2.setParameter(2, 0.9f);
  vst2.setParameter(4, 0.0f);
  tick();
  const std::vector<std::uint32_t> moved = capture(window);
  EXPECT_NE(moved, first);
  EXPECT_EQ(moved, capture(child(vst2Parent)));

  // The bypass key, in the middle of its rectangle (131, 162, 193, 190).
  plugin.handler.calls.clear();
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(162, 176));
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(162, 176));
  tick();
  EXPECT_EQ(plugin.handler.calls, (std::vector<std::string>{"begin 7", "perform 7 1", "end 7"}));
  EXPECT_EQ(plugin.controller->getParamNormalized(7), 1.0);

  close(view);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Vst3EditorWindow, ManyOpeningsLeaveNoWindowOrGdiObjectBehind) {
  vst3::IPlugView* view = open();
  ASSERT_NE(view, nullptr);
  tick(1);
  close(view);
  const DWORD objectsBefore = gdiObjects();
  for (int round = 0; round < 50; ++round) {
    view = open();
    ASSERT_NE(view, nullptr) << round;
    tick(1);
    close(view);
  }
  EXPECT_EQ(childWindows(vst3Parent), 0);
  EXPECT_EQ(gdiObjects(), objectsBefore);
}
