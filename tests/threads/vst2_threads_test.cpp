// The VST 2 library driven from three threads at once, as hosts drive it: an audio thread that processes in
// both callbacks, automates and changes programs; a user-interface thread that opens the editor offscreen and
// in an X11 window, idles it, reads and sets values, asks for texts and program names, and closes and reopens
// it; and a third thread that automates, loads programs the way a host loads a preset, and builds, runs and
// closes second instances with editors of their own. Under ThreadSanitizer (make tsan, part of make test)
// any data race ends the run; in every tree the output stays finite.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "aeffect.h"
#include "test_display.h"
#include "threads_support.h"

namespace {

using threads_test::Choices;
using threads_test::Library;
using x11_test::TestDisplay;

constexpr VstInt32 kNamedParameters = 8;  // Output .. Detune and Bypass
constexpr VstInt32 kBypass = 7;
constexpr VstInt32 kPrograms = 6;
constexpr int kTextSize = 256;  // what hosts allot for a text

std::atomic<unsigned long> hostCallbacks{0};

// Any thread: hosts answer their callback from whichever thread calls it.
VstIntPtr VSTCALLBACK hostCallback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/,
                                   void* /*ptr*/, float /*opt*/) {
  hostCallbacks.fetch_add(1, std::memory_order_relaxed);
  return opcode == audioMasterVersion ? 2400 : 0;
}

using Entry = AEffect* (*)(audioMasterCallback);

struct Instance {
  explicit Instance(Entry entry) : record(entry(hostCallback)) {}
  ~Instance() {
    if (record) record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
  }
  void set(VstInt32 index, float value) { record->setParameter(record, index, value); }
  float get(VstInt32 index) { return record->getParameter(record, index); }

  AEffect* record;
};

// Blocks of any length, in both callbacks and sometimes in place; counts output samples that are not finite.
class AudioBlocks {
 public:
  AudioBlocks() : left(kLongest), right(kLongest), outLeft(kLongest), outRight(kLongest) {
    for (int n = 0; n < kLongest; ++n) {
      left[n] = static_cast<float>(0.5 * std::sin(0.031 * n));
      right[n] = static_cast<float>(0.5 * std::cos(0.017 * n));
    }
  }
  void run(Instance& instance, Choices& choices) {
    const VstInt32 frames = choices.below(kLongest + 1);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    if (choices.oneIn(4)) {
      std::copy(left.begin(), left.end(), outLeft.begin());
      std::copy(right.begin(), right.end(), outRight.begin());
      in[0] = outLeft.data();
      in[1] = outRight.data();
    }
    if (choices.oneIn(3)) {
      std::fill(outLeft.begin(), outLeft.end(), 0.0f);
      std::fill(outRight.begin(), outRight.end(), 0.0f);
      instance.record->process(instance.record, in, out, frames);
    } else {
      instance.record->processReplacing(instance.record, in, out, frames);
    }
    for (VstInt32 n = 0; n < frames; ++n) notFinite += !std::isfinite(outLeft[n]) + !std::isfinite(outRight[n]);
    if (in[0] == outLeft.data()) {  // the next block starts from the dry input again
      for (int n = 0; n < kLongest; ++n) {
        left[n] = static_cast<float>(0.5 * std::sin(0.031 * n));
        right[n] = static_cast<float>(0.5 * std::cos(0.017 * n));
      }
    }
  }
  long notFinite = 0;

 private:
  static constexpr int kLongest = 600;
  std::vector<float> left, right, outLeft, outRight;
};

// The names a host and its program files bring: empty, ordinary, of the longest the host's buffer holds and
// longer than it.
const char* const kNames[] = {"", "Init", "Strings", "A name of twenty-three c", "Twenty-seven characters lon",
                              "Thirty-one characters long, yes"};

// What a host's generic editor and its program list ask on the user-interface thread.
void askLikeAHost(Instance& instance, Choices& choices) {
  char text[kTextSize];
  const VstInt32 index = choices.below(kNamedParameters + 1);
  instance.dispatch(effGetParamName, index, 0, text);
  instance.dispatch(effGetParamLabel, index, 0, text);
  instance.dispatch(effGetParamDisplay, index, 0, text);
  instance.get(index);
  instance.dispatch(effGetProgram);
  instance.dispatch(effGetProgramName, 0, 0, text);
  if (choices.oneIn(8)) {
    std::strcpy(text, kNames[choices.below(6)]);
    instance.dispatch(effSetProgramName, 0, 0, text);
  }
  if (choices.oneIn(3)) instance.set(index, choices.unit());
}

}  // namespace

TEST(Vst2Threads, AudioUserInterfaceAndAThirdThreadAtOnce) {
  const std::uint32_t seed = threads_test::runSeed();
  SCOPED_TRACE("replay the choices with RESONANCE_STRESS_SEED=" + std::to_string(seed));
  Library library(RESONANCE_PLUGIN_PATH);
  ASSERT_TRUE(library.loaded());
  const auto entry = library.symbol<Entry>("VSTPluginMain");
  ASSERT_NE(entry, nullptr);
  Instance first(entry);
  ASSERT_NE(first.record, nullptr);
  first.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  first.dispatch(effMainsChanged, 0, 1);

  // Made here, used by the user-interface thread alone: the server's start points DISPLAY at it.
  TestDisplay display;
  const XWindowId parent = display.makeTopLevel(320, 225);
  const auto until = std::chrono::steady_clock::now() + threads_test::runTime(1.0);
  const auto running = [&] { return std::chrono::steady_clock::now() < until; };
  long notFinite = 0, secondNotFinite = 0, audioBlocks = 0;
  int editorsOpened = 0, secondInstances = 0;

  std::thread audio([&] {
    Choices choices(seed);
    AudioBlocks blocks;
    while (running()) {
      blocks.run(first, choices);
      if (choices.oneIn(4)) first.set(choices.below(kNamedParameters), choices.unit());
      if (choices.oneIn(40)) first.dispatch(effSetProgram, 0, choices.below(kPrograms));
      ++audioBlocks;
    }
    notFinite = blocks.notFinite;
  });

  std::thread userInterface([&] {
    Choices choices(seed + 1);
    while (running()) {
      // Offscreen (no parent) or in the host's X11 window.
      void* window = choices.oneIn(2) ? nullptr : reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
      ERect* rect = nullptr;
      first.dispatch(effEditGetRect, 0, 0, &rect);
      first.dispatch(effEditOpen, 0, 0, window);
      ++editorsOpened;
      for (int i = 0; i < 20 && running(); ++i) {
        first.dispatch(effEditIdle);
        askLikeAHost(first, choices);
      }
      if (choices.oneIn(6)) {
        first.dispatch(effMainsChanged, 0, 0);
        first.dispatch(effMainsChanged, 0, 1);
      }
      first.dispatch(effEditClose);
    }
  });

  std::thread third([&] {
    Choices choices(seed + 2);
    AudioBlocks blocks;
    while (running()) {
      // Automation from a thread of the host's own.
      for (int i = 0; i < 50; ++i) first.set(choices.below(kNamedParameters), choices.unit());
      // A preset loaded: its program, its name and its values.
      first.dispatch(effSetProgram, 0, choices.below(kPrograms));
      char name[kTextSize];
      std::strcpy(name, kNames[choices.below(6)]);
      first.dispatch(effSetProgramName, 0, 0, name);
      for (VstInt32 k = 0; k < kBypass; ++k) first.set(k, choices.unit());
      // A second instance, built, run and closed here, with an editor of its own opened on this thread.
      Instance second(entry);
      if (!second.record) continue;
      ++secondInstances;
      second.dispatch(effMainsChanged, 0, 1);
      second.dispatch(effEditOpen);
      for (int b = 0; b < 4; ++b) {
        blocks.run(second, choices);
        second.dispatch(effEditIdle);
        second.set(choices.below(kNamedParameters), choices.unit());
      }
      second.dispatch(effEditClose);
      second.dispatch(effMainsChanged, 0, 0);
    }
    secondNotFinite = blocks.notFinite;
  });

  audio.join();
  userInterface.join();
  third.join();
  std::printf("%ld audio blocks, %d editors opened, %d second instances\n", audioBlocks, editorsOpened,
              secondInstances);
  EXPECT_EQ(notFinite, 0) << "values within 0..1 and finite input give finite output";
  EXPECT_EQ(secondNotFinite, 0);
  EXPECT_GT(editorsOpened, 0);
  EXPECT_GT(secondInstances, 0);
}
