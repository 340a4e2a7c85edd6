// A host of our own for tests: loads the plug-in library (dlopen, or LoadLibrary on Windows) and
// drives it only through the binary interface, as a real host does.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "aeffect.h"

struct AutomationNotice {
  VstInt32 index;
  float value;
};

class FakeHost {
 public:
  // Loads the library and calls its entry point; `version` is what the host answers to
  // audioMasterVersion (0 makes the plug-in refuse to start).
  explicit FakeHost(const std::string& libraryPath = RESONANCE_PLUGIN_PATH, VstIntPtr version = 2400);
  ~FakeHost();  // closes the effect (effClose) if it is still open, then unloads the library

  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // Calls into plug-ins by every host of this process (dispatcher, parameters, audio), from any thread.
  static inline std::atomic<unsigned long long> callsMade{0};

  AEffect* effect() const { return effect_; }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
  // A text answer: the buffer is filled with `fill` first, so a text that was not written shows.
  std::string text(VstInt32 opcode, VstInt32 index = 0, char fill = '@');

  void setParameter(VstInt32 index, float value) {
    ++callsMade;
    effect_->setParameter(effect_, index, value);
  }
  float getParameter(VstInt32 index) {
    ++callsMade;
    return effect_->getParameter(effect_, index);
  }
  void processReplacing(float** in, float** out, VstInt32 frames) {
    ++callsMade;
    effect_->processReplacing(effect_, in, out, frames);
  }
  void process(float** in, float** out, VstInt32 frames) {
    ++callsMade;
    effect_->process(effect_, in, out, frames);
  }
  void close();  // effClose; returns the dispatcher's answer through `closeAnswer`

  VstIntPtr closeAnswer = 0;
  void* userAtLoad = nullptr;                // the record's `user` field before this host claimed it
  std::vector<AutomationNotice> automation;  // what the plug-in told the host
  std::vector<VstInt32> opcodesReceived;     // every host callback opcode, in order
  // audioMasterSizeWindow calls (width, height), and what the host answers them.
  std::vector<std::pair<int, int>> sizeRequests;
  VstIntPtr sizeAnswer = 1;

 private:
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);

  void* library_ = nullptr;
  AEffect* effect_ = nullptr;
  VstIntPtr version_;
};
