// The VST 3 edition driven from three threads at once, as hosts drive it: the audio thread processes one
// instance with the host's changes at odd offsets in its blocks (values beyond 0..1, NaN and programs among them);
// the user-interface thread attaches its view to an X11 window, runs the view's run-loop timer and watch, reads
// values, texts and the tail, sets values and programs on the controller, saves and loads the state, and removes
// and attaches the view again; a third thread makes, runs and releases second instances meanwhile (the factory is
// for any thread). Under ThreadSanitizer (make tsan, part of make test) any data race ends the run; in every tree
// the output stays finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "vst3_test_host.h"

#include "test_display.h"
#include "threads_support.h"

namespace {

using threads_test::Choices;
using x11_test::TestDisplay;

constexpr vst3::ParamID kProgramId = 100;

// The host's frame and run loop, served by the user-interface thread alone.
class RunLoopFrame final : public Uncounted<vst3::IPlugFrame>, public Uncounted<vst3::IRunLoop> {
 public:
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override {
    if (vst3::kIRunLoopIid.is(iid)) {
      *object = static_cast<vst3::IRunLoop*>(this);
      return vst3::kResultOk;
    }
    *object = vst3::kIPlugFrameIid.is(iid) ? static_cast<vst3::IPlugFrame*>(this) : nullptr;
    return *object ? vst3::kResultOk : vst3::kNoInterface;
  }
  vst3::uint32 VST3_CALL addRef() override { return 1; }
  vst3::uint32 VST3_CALL release() override { return 1; }
  vst3::tresult VST3_CALL resizeView(vst3::IPlugView*, vst3::ViewRect*) override { return vst3::kResultTrue; }
  vst3::tresult VST3_CALL registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override {
    watches.push_back({handler, fd});
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL unregisterEventHandler(vst3::IEventHandler* handler) override {
    watches.erase(std::remove_if(watches.begin(), watches.end(), [&](const Watch& w) { return w.handler == handler; }),
                  watches.end());
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval) override {
    timers.push_back(handler);
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL unregisterTimer(vst3::ITimerHandler* handler) override {
    timers.erase(std::remove(timers.begin(), timers.end(), handler), timers.end());
    return vst3::kResultOk;
  }
  void tick() {
    for (vst3::ITimerHandler* timer : std::vector<vst3::ITimerHandler*>(timers)) timer->onTimer();
    for (const Watch& watch : std::vector<Watch>(watches)) watch.handler->onFDIsSet(watch.fd);
  }

  struct Watch {
    vst3::IEventHandler* handler;
    int fd;
  };
  std::vector<vst3::ITimerHandler*> timers;
  std::vector<Watch> watches;
};

// The audio side of an instance: blocks with the host's changes at odd offsets.
void processBlocks(Vst3Instance& plugin, Choices& choices, int blocks, bool& finite) {
  std::vector<float> left(512), right(512);
  ParameterChanges changes, reported;
  for (int b = 0; b < blocks; ++b) {
    const auto frames = static_cast<vst3::int32>(1 + choices.below(512));
    for (vst3::int32 i = 0; i < frames; ++i) left[i] = right[i] = choices.unit() - 0.5f;
    changes.clear();
    reported.clear();
    vst3::int32 at = 0;
    for (int k = choices.below(4); k > 0; --k) {
      at += choices.below(frames) | 1;
      if (at >= frames) break;
      const vst3::ParamID id = choices.oneIn(6) ? kProgramId : static_cast<vst3::ParamID>(choices.below(8));
      const double value = choices.oneIn(20) ? std::numeric_limits<double>::quiet_NaN() : choices.unit() * 1.2 - 0.1;
      changes.add(id, at, value);
    }
    float* outs[2] = {left.data(), right.data()};
    plugin.process({left.data(), right.data()}, outs, frames, &changes, &reported);
    for (vst3::int32 i = 0; i < frames; ++i)
      if (!std::isfinite(left[i]) || !std::isfinite(right[i])) finite = false;
  }
}

}  // namespace

TEST(Vst3Threads, AudioUserInterfaceAndAThirdThreadAtOnce) {
  TestDisplay display;
  const XWindowId parent = display.makeTopLevel(640, 450);
  const std::uint32_t seed = threads_test::runSeed();
  std::printf("seed %u\n", seed);
  Vst3Module module(RESONANCE_VST3_MODULE);
  Vst3Instance plugin(module);
  plugin.start(48000.0, 512);
  RunLoopFrame frame;

  std::atomic<bool> stop{false};
  bool audioFinite = true, otherFinite = true;
  std::thread audio([&] {
    Choices choices(seed);
    while (!stop.load()) processBlocks(plugin, choices, 16, audioFinite);
  });
  std::thread other([&] {
    Choices choices(seed + 1);
    while (!stop.load()) {
      Vst3Instance second(module);
      second.start(choices.oneIn(2) ? 44100.0 : 96000.0, 512);
      processBlocks(second, choices, 8, otherFinite);
      second.stop();
    }
  });

  Choices choices(seed + 2);
  const auto end = std::chrono::steady_clock::now() + threads_test::runTime(3.0);
  while (std::chrono::steady_clock::now() < end) {
    vst3::IPlugView* view = plugin.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    view->setFrame(static_cast<vst3::IPlugFrame*>(&frame));
    if (choices.oneIn(3)) {
      vst3::IPlugViewContentScaleSupport* scale = nullptr;
      view->queryInterface(vst3::kIPlugViewContentScaleSupportIid.data(), reinterpret_cast<void**>(&scale));
      if (scale) {
        scale->setContentScaleFactor(choices.oneIn(2) ? 2.0f : 1.0f);
        scale->release();
      }
    }
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), "X11EmbedWindowID"),
              vst3::kResultOk);
    for (int tick = choices.below(20); tick > 0; --tick) {
      frame.tick();
      const vst3::ParamID id = choices.oneIn(5) ? kProgramId : static_cast<vst3::ParamID>(choices.below(8));
      const double value = plugin.controller->getParamNormalized(id);
      plugin.text(id, value);
      plugin.processor->getTailSamples();
      if (choices.oneIn(3)) plugin.controller->setParamNormalized(id, choices.unit());
      if (choices.oneIn(4)) {
        ASSERT_EQ(plugin.loadState(plugin.state()), vst3::kResultOk);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    view->removed();
    view->setFrame(nullptr);
    view->release();
  }
  stop = true;
  audio.join();
  other.join();
  EXPECT_TRUE(audioFinite);
  EXPECT_TRUE(otherFinite);
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_TRUE(frame.watches.empty());
}
