// The LV2 edition driven from three threads at once, as hosts drive it: the audio thread runs one instance
// and applies what the UI wrote and the host's automation (NaN among it) to its control ports; the
// user-interface thread embeds the UI in an X11 window, idles it, hands it port events and closes and
// reopens it; a third thread builds, runs and cleans up second instances meanwhile. Under ThreadSanitizer
// (make tsan, part of make test) any data race ends the run; in every tree the output stays finite.
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "port_units.h"
#include "test_display.h"
#include "threads_support.h"

namespace {

using threads_test::Choices;
using threads_test::Library;
using x11_test::TestDisplay;

constexpr const char* kPluginUri = "urn:resonance:resonance";
constexpr double kRate = 48000.0;

struct PortValue {
  std::uint32_t port;
  float value;
};

// A host's two queues between its threads (the host's own business, so a lock is fine here).
class Queue {
 public:
  void push(PortValue value) {
    std::lock_guard<std::mutex> hold(lock);
    values.push_back(value);
  }
  std::vector<PortValue> take() {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<PortValue> taken;
    taken.swap(values);
    return taken;
  }

 private:
  std::mutex lock;
  std::vector<PortValue> values;
};

// One DSP instance with buffers of its own, which only the thread that runs it touches.
class DspInstance {
 public:
  explicit DspInstance(const LV2_Descriptor* descriptor)
      : descriptor(descriptor), handle(descriptor->instantiate(descriptor, kRate, RESONANCE_LV2_BUNDLE, features)) {
    if (!handle) return;
    for (std::uint32_t k = 0; k < kNumControlPorts; ++k) {
      controls[k] = normalisedToPort(k, 0.5f);
      descriptor->connect_port(handle, k, &controls[k]);
    }
    descriptor->connect_port(handle, kInputLeftPort, inLeft.data());
    descriptor->connect_port(handle, kInputRightPort, inRight.data());
    descriptor->connect_port(handle, kOutputLeftPort, outLeft.data());
    descriptor->connect_port(handle, kOutputRightPort, outRight.data());
    for (int n = 0; n < kLongest; ++n) {
      inLeft[n] = static_cast<float>(0.5 * std::sin(0.031 * n));
      inRight[n] = static_cast<float>(0.5 * std::cos(0.017 * n));
    }
    descriptor->activate(handle);
  }
  ~DspInstance() {
    if (!handle) return;
    descriptor->deactivate(handle);
    descriptor->cleanup(handle);
  }
  DspInstance(const DspInstance&) = delete;
  DspInstance& operator=(const DspInstance&) = delete;

  bool valid() const { return handle != nullptr; }
  void run(Choices& choices) {
    const auto frames = static_cast<std::uint32_t>(choices.below(kLongest + 1));
    descriptor->run(handle, frames);
    for (std::uint32_t n = 0; n < frames; ++n)
      notFinite += !std::isfinite(outLeft[n]) + !std::isfinite(outRight[n]);
  }

  float controls[kNumControlPorts] = {};
  long notFinite = 0;

 private:
  static constexpr int kLongest = 600;
  const LV2_Feature* const features[1] = {nullptr};
  const LV2_Descriptor* descriptor;
  LV2_Handle handle;
  std::vector<float> inLeft = std::vector<float>(kLongest), inRight = std::vector<float>(kLongest);
  std::vector<float> outLeft = std::vector<float>(kLongest), outRight = std::vector<float>(kLongest);
};

// The UI thread's side: one UI embedded in `parent`, which writes into `written`.
class UiInstance {
 public:
  UiInstance(const LV2UI_Descriptor* descriptor, XWindowId parent, Queue& written) : descriptor(descriptor) {
    const LV2_Feature parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))};
    const LV2_Feature idleFeature = {LV2_UI__idleInterface, nullptr};
    const LV2_Feature* features[] = {&parentFeature, &idleFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    handle = descriptor->instantiate(descriptor, kPluginUri, RESONANCE_LV2_BUNDLE, &UiInstance::write, &written,
                                     &widget, features);
    idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
  }
  ~UiInstance() {
    if (handle) descriptor->cleanup(handle);
  }
  UiInstance(const UiInstance&) = delete;
  UiInstance& operator=(const UiInstance&) = delete;

  bool valid() const { return handle && idleInterface; }
  void portEvent(PortValue event) { descriptor->port_event(handle, event.port, sizeof event.value, 0, &event.value); }
  void idle() { idleInterface->idle(handle); }

 private:
  static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (format != 0 || size != sizeof(float)) return;
    PortValue value{port, 0.0f};
    std::memcpy(&value.value, buffer, sizeof value.value);
    static_cast<Queue*>(controller)->push(value);
  }

  const LV2UI_Descriptor* descriptor;
  LV2UI_Handle handle = nullptr;
  const LV2UI_Idle_Interface* idleInterface = nullptr;
};

}  // namespace

TEST(Lv2Threads, RunAgainstTheUserInterfaceAndSecondInstances) {
  const std::uint32_t seed = threads_test::runSeed();
  SCOPED_TRACE("replay the choices with RESONANCE_STRESS_SEED=" + std::to_string(seed));
  Library dsp(RESONANCE_LV2_BINARY), ui(RESONANCE_LV2_UI_BINARY);
  ASSERT_TRUE(dsp.loaded());
  ASSERT_TRUE(ui.loaded());
  const LV2_Descriptor* dspDescriptor = dsp.symbol<const LV2_Descriptor* (*)(uint32_t)>("lv2_descriptor")(0);
  const LV2UI_Descriptor* uiDescriptor = ui.symbol<const LV2UI_Descriptor* (*)(uint32_t)>("lv2ui_descriptor")(0);
  ASSERT_NE(dspDescriptor, nullptr);
  ASSERT_NE(uiDescriptor, nullptr);

  // Made here, used by the user-interface thread alone: the server's start points DISPLAY at it.
  TestDisplay display;
  const XWindowId parent = display.makeTopLevel(320, 225);
  Queue fromUi, toUi;
  const auto until = std::chrono::steady_clock::now() + threads_test::runTime(1.0);
  const auto running = [&] { return std::chrono::steady_clock::now() < until; };
  long notFinite = 0, secondNotFinite = 0, runs = 0;
  int uisMade = 0, secondInstances = 0;

  std::thread audio([&] {
    Choices choices(seed);
    DspInstance instance(dspDescriptor);
    if (!instance.valid()) return;
    while (running()) {
      for (const PortValue& written : fromUi.take())
        if (written.port < kNumControlPorts) instance.controls[written.port] = written.value;
      if (choices.oneIn(3)) {
        const auto port = static_cast<std::uint32_t>(choices.below(kNumControlPorts));
        // The host's automation, in the port's units; now and then a NaN from a broken session.
        instance.controls[port] =
            choices.oneIn(20) ? std::numeric_limits<float>::quiet_NaN() : normalisedToPort(port, choices.unit());
        toUi.push({port, instance.controls[port]});
      }
      instance.run(choices);
      ++runs;
    }
    notFinite = instance.notFinite;
  });

  std::thread userInterface([&] {
    Choices choices(seed + 1);
    while (running()) {
      UiInstance instance(uiDescriptor, parent, fromUi);
      if (!instance.valid()) return;
      ++uisMade;
      for (int i = 0; i < 40 && running(); ++i) {
        for (const PortValue& event : toUi.take()) instance.portEvent(event);
        instance.idle();
        if (choices.oneIn(4))
          instance.portEvent({static_cast<std::uint32_t>(choices.below(kNumControlPorts)), choices.unit()});
      }
    }
  });

  std::thread third([&] {
    Choices choices(seed + 2);
    while (running()) {
      DspInstance second(dspDescriptor);
      if (!second.valid()) return;
      ++secondInstances;
      for (int b = 0; b < 4; ++b) {
        const auto port = static_cast<std::uint32_t>(choices.below(kNumControlPorts));
        second.controls[port] = normalisedToPort(port, choices.unit());
        second.run(choices);
      }
      secondNotFinite += second.notFinite;
    }
  });

  audio.join();
  userInterface.join();
  third.join();
  std::printf("%ld runs, %d UIs made, %d second instances\n", runs, uisMade, secondInstances);
  EXPECT_EQ(notFinite, 0) << "finite input gives finite output, whatever the controls hold";
  EXPECT_EQ(secondNotFinite, 0);
  EXPECT_GT(uisMade, 0);
  EXPECT_GT(secondInstances, 0);
}
