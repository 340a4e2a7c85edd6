// The CLAP edition driven from three threads at once, as hosts drive it: the audio thread processes one
// instance with the host's changes at odd offsets in its blocks (values beyond 0..1 and NaN among them), and so
// reports the editor's gestures; the main thread embeds its editor in an X11 window, clicks its bypass key and
// drags a knob, fires its timer, reads values and texts, saves and loads its state, and closes and reopens the
// editor; a third thread makes, runs and destroys second instances meanwhile (the
// factory is for any thread). Under ThreadSanitizer (make tsan, part of make test) any data race ends the run;
// in every tree the output stays finite and the host's main-thread calls come from the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "clap_test_host.h"
#include "test_display.h"
#include "threads_support.h"

namespace {

using clap_test::ClapTestHost;
using clap_test::InputEvents;
using clap_test::OutputEvents;
using threads_test::Choices;
using x11_test::TestDisplay;

constexpr double kRate = 48000.0;

// The audio side of an instance: its buffers, and blocks with the host's changes at odd offsets.
void processBlocks(ClapTestHost& host, Choices& choices, int blocks, bool& finite) {
  std::vector<float> left(512), right(512);
  for (int b = 0; b < blocks; ++b) {
    const std::uint32_t frames = 1 + static_cast<std::uint32_t>(choices.below(512));
    for (std::uint32_t i = 0; i < frames; ++i) left[i] = right[i] = choices.unit() - 0.5f;
    InputEvents events;
    std::uint32_t at = 0;
    for (int k = choices.below(4); k > 0; --k) {
      at += static_cast<std::uint32_t>(choices.below(static_cast<int>(frames)));
      if (at >= frames) break;
      const double value = choices.oneIn(20) ? std::numeric_limits<double>::quiet_NaN() : choices.unit() * 1.2 - 0.1;
      events.value(at, static_cast<clap_id>(choices.below(8)), value);
    }
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {left.data(), right.data()};
    OutputEvents output;
    host.process(in, out, frames, events, output);
    for (std::uint32_t i = 0; i < frames; ++i)
      if (!std::isfinite(left[i]) || !std::isfinite(right[i])) finite = false;
  }
}

}  // namespace

TEST(ClapThreads, AudioMainAndAThirdThreadAtOnce) {
  TestDisplay display;
  const XWindowId parent = display.makeTopLevel(640, 450);
  const std::uint32_t seed = threads_test::runSeed();
  std::printf("seed %u\n", seed);
  ClapTestHost host(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  ASSERT_TRUE(host.start(kRate, 512));
  const auto* gui = host.extension<clap_plugin_gui>(kClapExtGui);
  const auto* timers = host.extension<clap_plugin_timer_support>(kClapExtTimerSupport);
  const auto* fds = host.extension<clap_plugin_posix_fd_support>(kClapExtPosixFdSupport);
  const auto* params = host.extension<clap_plugin_params>(kClapExtParams);
  const auto* state = host.extension<clap_plugin_state>(kClapExtState);
  const auto* tail = host.extension<clap_plugin_tail>(kClapExtTail);

  std::atomic<bool> stop{false};
  bool audioFinite = true, otherFinite = true;
  std::thread audio([&] {
    Choices choices(seed);
    while (!stop.load()) processBlocks(host, choices, 16, audioFinite);
  });
  std::thread other([&] {
    Choices choices(seed + 1);
    ClapTestHost second(RESONANCE_CLAP_PATH, false);
    while (!stop.load()) {
      if (!second.create() || !second.start(choices.oneIn(2) ? 44100.0 : 96000.0, 512)) continue;
      processBlocks(second, choices, 8, otherFinite);
      second.destroy();
    }
  });

  Choices choices(seed + 2);
  const auto end = std::chrono::steady_clock::now() + threads_test::runTime(3.0);
  while (std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(gui->create(host.plugin(), kClapWindowApiX11, false));
    if (choices.oneIn(3)) gui->set_scale(host.plugin(), choices.oneIn(2) ? 2.0 : 1.0);
    clap_window window{};
    window.api = kClapWindowApiX11;
    window.x11 = parent;
    ASSERT_TRUE(gui->set_parent(host.plugin(), &window));
    for (int tick = choices.below(20); tick > 0; --tick) {
      for (const auto& timer : std::vector<ClapTestHost::Timer>(host.timers)) timers->on_timer(host.plugin(), timer.id);
      for (int fd : std::vector<int>(host.fds)) fds->on_fd(host.plugin(), fd, kClapPosixFdRead);
      // The pointer on the bypass key (a press or a release) or the Decay knob (a step of a drag), at 100 %.
      if (choices.oneIn(3)) {
        if (choices.oneIn(2)) {
          display.movePointer(parent, 162, 176);
        } else {
          display.movePointer(parent, 72, 93 - choices.below(20));
        }
        display.button(1, choices.oneIn(2));
      }
      double value = 0.0;
      const clap_id id = static_cast<clap_id>(choices.below(8));
      params->get_value(host.plugin(), id, &value);
      char text[64];
      params->value_to_text(host.plugin(), id, value, text, sizeof text);
      tail->get(host.plugin());
      if (choices.oneIn(4)) {
        clap_test::MemoryOut saved;
        ASSERT_TRUE(state->save(host.plugin(), saved.stream()));
        clap_test::MemoryIn in(saved.bytes);
        ASSERT_TRUE(state->load(host.plugin(), in.stream()));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    display.button(1, false);
    for (const auto& timer : std::vector<ClapTestHost::Timer>(host.timers)) timers->on_timer(host.plugin(), timer.id);
    gui->destroy(host.plugin());
  }
  stop = true;
  audio.join();
  other.join();
  EXPECT_TRUE(audioFinite);
  EXPECT_TRUE(otherFinite);
  EXPECT_EQ(host.offMainThread, 0);
  EXPECT_TRUE(host.timers.empty());
  EXPECT_TRUE(host.fds.empty());
  EXPECT_GT(host.flushRequests, 0) << "no gesture of the editor reached the host";
}
