// One instance of an LV2 plug-in run by our lilv test host.
#pragma once

#include <lilv/lilv.h>

#include <cstdint>
#include <vector>

// One running instance, with a value for every control port and the audio ports connected to
// buffers the test hands to `run`.
class LilvPluginInstance {
 public:
  LilvPluginInstance(const LilvPlugin* plugin, double sampleRate);
  ~LilvPluginInstance();
  LilvPluginInstance(const LilvPluginInstance&) = delete;
  LilvPluginInstance& operator=(const LilvPluginInstance&) = delete;

  bool valid() const { return instance_ != nullptr; }
  float& control(std::uint32_t port) { return controls_.at(port); }
  void activate() { lilv_instance_activate(instance_); }
  void deactivate() { lilv_instance_deactivate(instance_); }
  // Runs one block; the inputs may be the outputs.
  void run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, std::uint32_t frames);

 private:
  LilvInstance* instance_ = nullptr;
  std::vector<float> controls_;
};
