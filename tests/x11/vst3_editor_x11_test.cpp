// The VST 3 edition's editor view in a host's X11 window, through the binary interface and driven only by the
// host's run loop (its timer and the watch on the view's X connection): it shows pixel for pixel what the VST 2
// edition's editor shows for the same values, the host's changes appear at its next ticks, a click on the key
// reaches the host as one edit (begin, perform, end), a zoom chosen on the face reaches the host's frame as
// resizeView, and many openings leave no window, timer, watch or connection behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "vst3_test_host.h"

#include "own_config_folder.h"
#include "test_display.h"

using x11_test::TestDisplay;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 225;

// The host's frame around the view, which is also its run loop, as Linux hosts offer it.
class TestFrame final : public Uncounted<vst3::IPlugFrame>, public Uncounted<vst3::IRunLoop> {
 public:
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override {
    if (vst3::kIRunLoopIid.is(iid)) {
      *object = static_cast<vst3::IRunLoop*>(this);
      ++runLoopsHandedOut;
      return vst3::kResultOk;
    }
    if (vst3::kIPlugFrameIid.is(iid) || vst3::kFUnknownIid.is(iid)) {
      *object = static_cast<vst3::IPlugFrame*>(this);
      return vst3::kResultOk;
    }
    *object = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 VST3_CALL addRef() override { return 1; }
  vst3::uint32 VST3_CALL release() override {
    ++runLoopsGivenBack;
    return 1;
  }
  vst3::tresult VST3_CALL resizeView(vst3::IPlugView*, vst3::ViewRect* size) override {
    resizes.push_back(*size);
    return vst3::kResultTrue;
  }
  vst3::tresult VST3_CALL registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override {
    handlers.push_back({handler, fd});
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL unregisterEventHandler(vst3::IEventHandler* handler) override {
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [handler](const Watch& w) { return w.handler == handler; }),
                   handlers.end());
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override {
    timers.push_back({handler, milliseconds});
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL unregisterTimer(vst3::ITimerHandler* handler) override {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [handler](const Timer& t) { return t.handler == handler; }),
                 timers.end());
    return vst3::kResultOk;
  }

  struct Watch {
    vst3::IEventHandler* handler;
    int fd;
  };
  struct Timer {
    vst3::ITimerHandler* handler;
    vst3::TimerInterval period;
  };
  std::vector<vst3::ViewRect> resizes;
  std::vector<Watch> handlers;
  std::vector<Timer> timers;
  int runLoopsHandedOut = 0;
  int runLoopsGivenBack = 0;
};

class Vst3EditorOnX11 : public ::testing::Test {
 protected:
  vst3::IPlugView* open(XWindowId parent) {
    vst3::IPlugView* view = plugin.controller->createView("editor");
    if (view == nullptr) return nullptr;
    view->setFrame(static_cast<vst3::IPlugFrame*>(&frame));
    if (view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), "X11EmbedWindowID") !=
        vst3::kResultOk) {
      view->release();
      return nullptr;
    }
    return view;
  }

  void close(vst3::IPlugView* view) {
    view->removed();
    view->setFrame(nullptr);
    view->release();
  }

  // The host's run loop at about 30 Hz: its timers fire and the watched connections are served.
  void tick(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      XSync(display.display(), False);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      for (const auto& timer : std::vector<TestFrame::Timer>(frame.timers)) timer.handler->onTimer();
      for (const auto& watch : std::vector<TestFrame::Watch>(frame.handlers)) watch.handler->onFDIsSet(watch.fd);
      vst2.dispatch(effEditIdle);
    }
  }

  std::vector<std::uint32_t> childPixels(XWindowId parent) {
    const std::vector<XWindowId> children = display.childrenOnceThereAre(parent, 1);
    if (children.size() != 1) return {};
    return display.pixels(children[0], kWidth, kHeight);
  }

  TestDisplay display;
  Vst3Module module{RESONANCE_VST3_MODULE};
  Vst3Instance plugin{module};
  FakeHost vst2{RESONANCE_PLUGIN_PATH};
  TestFrame frame;
};

}  // namespace

TEST_F(Vst3EditorOnX11, ShowsTheVst2EditorsPixelsFollowsTheHostAndReportsClicks) {
  plugin.start(44100.0);
  const XWindowId vst3Parent = display.makeTopLevel(kWidth, kHeight, 0, 0);
  const XWindowId vst2Parent = display.makeTopLevel(kWidth, kHeight, 400, 0);
  vst3::IPlugView* view = open(vst3Parent);
  ASSERT_NE(view, nullptr);
  vst3::ViewRect size{};
  ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.right - size.left, kWidth);
  EXPECT_EQ(size.bottom - size.top, kHeight);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), vst3::kResultFalse);
  EXPECT_EQ(view->canResize(), vst3::kResultFalse);
  ASSERT_EQ(vst2.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(vst2Parent))), 1);
  ASSERT_EQ(frame.timers.size(), 1u);
  EXPECT_LE(frame.timers[0].period, 40u);
  EXPECT_EQ(frame.handlers.size(), 1u);
  tick();
  const std::vector<std::uint32_t> first = childPixels(vst3Parent);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, childPixels(vst2Parent));

  // The host moves Decay and Transpose inside a block; the editor shows them by its next ticks.
  std::vector<float> left(32), right(32);
  float* outs[2] = {left.data(), right.data()};
  ParameterChanges changes;
  changes.add(2, 5, 0.9);
  changes.add(4, 17, 0.0);
  ASSERT_EQ(plugin.process({left.data(), right.data()}, outs, 32, &changes), vst3::kResultOk);
  vst2.setParameter(2, 0.9f);
  vst2.setParameter(4, 0.0f);
  tick();
  const std::vector<std::uint32_t> moved = childPixels(vst3Parent);
  EXPECT_NE(moved, first);
  EXPECT_EQ(moved, childPixels(vst2Parent));

  // A click on the bypass key, in the middle of its rectangle (131, 162, 193, 190): one edit of Bypass.
  plugin.handler.calls.clear();
  display.movePointer(vst3Parent, 162, 176);
  tick(1);
  display.button(Button1, true);
  tick(1);
  display.button(Button1, false);
  tick(2);
  EXPECT_EQ(plugin.handler.calls, (std::vector<std::string>{"begin 7", "perform 7 1", "end 7"}));
  EXPECT_EQ(plugin.controller->getParamNormalized(7), 1.0);

  close(view);
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_TRUE(frame.handlers.empty());
  EXPECT_EQ(frame.runLoopsGivenBack, frame.runLoopsHandedOut);
  EXPECT_TRUE(display.childrenOnceThereAre(vst3Parent, 0).empty());
}

// The host's content scale: the face is drawn at the nearest painted set and asks the host's frame for its size.
TEST_F(Vst3EditorOnX11, TakesTheHostsContentScale) {
  const XWindowId parent = display.makeTopLevel(2 * kWidth, 2 * kHeight);
  vst3::IPlugView* view = open(parent);
  ASSERT_NE(view, nullptr);
  vst3::IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(view->queryInterface(vst3::kIPlugViewContentScaleSupportIid.data(), reinterpret_cast<void**>(&scale)),
            vst3::kResultOk);
  EXPECT_EQ(scale->setContentScaleFactor(0.0f), vst3::kResultFalse);
  ASSERT_EQ(scale->setContentScaleFactor(2.0f), vst3::kResultOk);
  ASSERT_EQ(frame.resizes.size(), 1u);
  EXPECT_EQ(frame.resizes[0].right - frame.resizes[0].left, 2 * kWidth);
  EXPECT_EQ(frame.resizes[0].bottom - frame.resizes[0].top, 2 * kHeight);
  vst3::ViewRect size{};
  ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.right, 2 * kWidth);
  EXPECT_EQ(size.bottom, 2 * kHeight);
  EXPECT_EQ(view->onSize(&size), vst3::kResultOk);
  tick();
  const std::vector<XWindowId> children = display.childrenOnceThereAre(parent, 1);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(display.pixels(children[0], 2 * kWidth, 2 * kHeight).size(), static_cast<std::size_t>(4 * kWidth * kHeight));
  scale->release();
  close(view);
}

TEST_F(Vst3EditorOnX11, ManyOpeningsLeaveNothingBehind) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  const int filesBefore = TestDisplay::openFileCount();
  for (int round = 0; round < 30; ++round) {
    vst3::IPlugView* view = open(parent);
    ASSERT_NE(view, nullptr) << round;
    tick(1);
    close(view);
  }
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_TRUE(frame.handlers.empty());
  EXPECT_EQ(frame.runLoopsGivenBack, frame.runLoopsHandedOut);
  EXPECT_EQ(TestDisplay::openFileCount(), filesBefore);

  // A frame handed over only once the view is attached still drives it; taking it away again leaves its run loop.
  vst3::IPlugView* late = plugin.controller->createView("editor");
  ASSERT_NE(late, nullptr);
  ASSERT_EQ(late->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), "X11EmbedWindowID"),
            vst3::kResultOk);
  EXPECT_TRUE(frame.timers.empty());
  late->setFrame(static_cast<vst3::IPlugFrame*>(&frame));
  EXPECT_EQ(frame.timers.size(), 1u);
  EXPECT_EQ(frame.handlers.size(), 1u);
  late->setFrame(nullptr);
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_TRUE(frame.handlers.empty());
  late->removed();
  late->release();

  // A parent that does not exist, and a kind of window the view does not know, are refused.
  vst3::IPlugView* view = plugin.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  view->setFrame(static_cast<vst3::IPlugFrame*>(&frame));
  EXPECT_NE(view->attached(reinterpret_cast<void*>(std::uintptr_t{0x7ffffff0}), "X11EmbedWindowID"), vst3::kResultOk);
  EXPECT_NE(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), "HWND"), vst3::kResultOk);
  EXPECT_TRUE(frame.timers.empty());
  view->release();
  EXPECT_EQ(plugin.controller->createView("other"), nullptr);
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
}

namespace {

// The fixture with a settings folder of its own, made before the plug-in.
class Vst3ZoomOnX11 : protected x11_test::OwnConfigFolder, public Vst3EditorOnX11 {
 protected:
  Vst3ZoomOnX11() : x11_test::OwnConfigFolder("vst3-zoom") {}
};

}  // namespace

// A right-click on the wood opens the zoom card; "200 %" on it reaches the host's frame as resizeView 640 x 450,
// and the window takes that size.
TEST_F(Vst3ZoomOnX11, AZoomChosenOnTheFaceReachesTheFrameAsResizeView) {
  const XWindowId parent = display.makeTopLevel(2 * kWidth, 2 * kHeight);
  vst3::IPlugView* view = open(parent);
  ASSERT_NE(view, nullptr);
  tick(4);
  ASSERT_TRUE(frame.resizes.empty());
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
  ASSERT_EQ(frame.resizes.size(), 1u);
  EXPECT_EQ(frame.resizes[0].right - frame.resizes[0].left, 2 * kWidth);
  EXPECT_EQ(frame.resizes[0].bottom - frame.resizes[0].top, 2 * kHeight);
  vst3::ViewRect size{};
  ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.right - size.left, 2 * kWidth);
  const std::vector<XWindowId> children = display.childrenOnceThereAre(parent, 1);
  ASSERT_EQ(children.size(), 1u);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(display.display(), children[0], &attributes));
  EXPECT_EQ(attributes.width, 2 * kWidth);
  close(view);
}
