// A stand-in LV2 binary that loads the real one and writes every call a host makes to it, one line
// each, to the file named by RESONANCE_CALL_LOG; the binary it forwards to is named by
// RESONANCE_CALL_TARGET. Put it in a copy of the bundle in place of resonance_lv2.so to see what a
// host we did not write does before and during a render. Control ports are logged when they change.
#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "call_log.h"

namespace {

constexpr unsigned kPorts = 12;
constexpr unsigned kControls = 8;

const LV2_Descriptor* real = nullptr;

struct Logged {
  explicit Logged(LV2_Handle h) : handle(h) {
    for (float& v : seen) v = NAN;
  }
  LV2_Handle handle;
  float* ports[kPorts] = {};
  float seen[kControls];
};

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char* bundle, const LV2_Feature* const* features) {
  int count = 0;
  for (const LV2_Feature* const* f = features; f && *f; ++f) {
    note("feature %s\n", (*f)->URI);
    ++count;
  }
  LV2_Handle handle = real->instantiate(real, rate, bundle, features);
  auto* logged = handle ? new Logged(handle) : nullptr;
  note("%p instantiate %.9g features %d\n", static_cast<void*>(logged), rate, count);
  return logged;
}

void connectPort(LV2_Handle h, uint32_t port, void* data) {
  auto* logged = static_cast<Logged*>(h);
  if (port < kPorts) logged->ports[port] = static_cast<float*>(data);
  real->connect_port(logged->handle, port, data);
}

void activate(LV2_Handle h) {
  note("%p activate\n", h);
  real->activate(static_cast<Logged*>(h)->handle);
}

void deactivate(LV2_Handle h) {
  note("%p deactivate\n", h);
  real->deactivate(static_cast<Logged*>(h)->handle);
}

void run(LV2_Handle h, uint32_t frames) {
  auto* logged = static_cast<Logged*>(h);
  for (unsigned k = 0; k < kControls; ++k) {
    if (!logged->ports[k]) continue;
    const float v = *logged->ports[k];
    if (v != logged->seen[k]) note("%p port %u %.9g\n", h, k, v);
    logged->seen[k] = v;
  }
  float peak = 0.0f;
  for (unsigned p = 8; p < 10; ++p)
    if (logged->ports[p])
      for (uint32_t n = 0; n < frames; ++n) peak = std::fmax(peak, std::fabs(logged->ports[p][n]));
  note("%p run %u %.9g%s\n", h, frames, peak, logged->ports[8] == logged->ports[10] ? " in-place" : "");
  real->run(logged->handle, frames);
}

void cleanup(LV2_Handle h) {
  note("%p cleanup\n", h);
  auto* logged = static_cast<Logged*>(h);
  real->cleanup(logged->handle);
  delete logged;
}

const void* extensionData(const char* uri) {
  note("extension_data %s\n", uri);
  return real->extension_data(uri);
}

LV2_Descriptor descriptor = {nullptr, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  if (!real) {
    const char* target = std::getenv("RESONANCE_CALL_TARGET");
    void* library = target ? dlopen(target, RTLD_NOW | RTLD_LOCAL) : nullptr;
    auto entry = library ? reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2_descriptor"))
                         : nullptr;
    real = entry ? entry(0) : nullptr;
    if (!real) return nullptr;
    descriptor.URI = real->URI;
  }
  return index == 0 ? &descriptor : nullptr;
}
