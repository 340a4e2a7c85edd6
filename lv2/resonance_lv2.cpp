// The LV2 plug-in: one descriptor, whose instances hold the sound and the host's port buffers.
// Control ports are read at the start of every run and handed to the sound only when they changed,
// so a port that holds still costs one comparison per block.
#include <lv2/core/lv2.h>

#include <cmath>
#include <new>

#include "lv2_sound.h"
#include "lv2_uri.h"
#include "port_units.h"
#include "sample_rates.h"

namespace {

struct Instance {
  explicit Instance(double sampleRate) : sound(sampleRate) {}

  Lv2Sound sound;
  const float* controls[kNumControlPorts] = {};
  // The control values last handed to the sound, once the port has been read (the first run reads every port).
  float applied[kNumControlPorts] = {};
  bool read[kNumControlPorts] = {};
  const float* inputLeft = nullptr;
  const float* inputRight = nullptr;
  float* outputLeft = nullptr;
  float* outputRight = nullptr;
};

// Instantiation thread. Needs no host feature; refuses a sample rate the engine is not run at.
LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* /*features*/) {
  if (!isRunnableSampleRate(sampleRate)) return nullptr;
  try {
    return new Instance(sampleRate);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Audio thread.
void connectPort(LV2_Handle handle, uint32_t port, void* data) {
  auto* instance = static_cast<Instance*>(handle);
  if (port < kNumControlPorts) {
    instance->controls[port] = static_cast<const float*>(data);
    return;
  }
  switch (port) {
    case kInputLeftPort: instance->inputLeft = static_cast<const float*>(data); break;
    case kInputRightPort: instance->inputRight = static_cast<const float*>(data); break;
    case kOutputLeftPort: instance->outputLeft = static_cast<float*>(data); break;
    case kOutputRightPort: instance->outputRight = static_cast<float*>(data); break;
    default: break;
  }
}

// Instantiation thread: what a VST 2 host's effMainsChanged does. Deactivating silences and rewinds
// the strings, so the next activation starts them from silence.
void activate(LV2_Handle handle) { static_cast<Instance*>(handle)->sound.activate(); }
void deactivate(LV2_Handle handle) { static_cast<Instance*>(handle)->sound.deactivate(); }

// Audio thread: allocates nothing and takes no lock. Any block length, 1 included; the inputs may
// be the outputs' buffers.
void run(LV2_Handle handle, uint32_t frames) {
  auto* instance = static_cast<Instance*>(handle);
  for (uint32_t k = 0; k < kNumControlPorts; ++k) {
    const float* port = instance->controls[k];
    if (!port) continue;
    const float value = *port;
    const float last = instance->applied[k];
    if (instance->read[k] && (value == last || (std::isnan(value) && std::isnan(last)))) continue;
    instance->read[k] = true;
    instance->applied[k] = value;
    // A NaN is the port's lowest value, as the UI shows it (portToNormalised).
    instance->sound.setParameter(k, portToNormalised(k, value));
  }
  if (!instance->inputLeft || !instance->inputRight || !instance->outputLeft || !instance->outputRight) return;
  instance->sound.run(instance->inputLeft, instance->inputRight, instance->outputLeft, instance->outputRight, frames);
}

// Instantiation thread.
void cleanup(LV2_Handle handle) { delete static_cast<Instance*>(handle); }

// Either thread: the plug-in offers no extension.
const void* extensionData(const char* /*uri*/) { return nullptr; }

const LV2_Descriptor kDescriptor = {
    kResonanceUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

}  // namespace

// Any thread: the host asks for descriptors 0, 1, ... until it gets null.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
