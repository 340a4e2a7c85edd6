// Who hears of every parameter change the core takes: an edition that shows it (the VST 2 effect hands it to its
// editor; a VST 3 or CLAP edition tells its view).
#pragma once

#include <cstdint>

class ParameterObserver {
 public:
  // Parameter `index` was set to `value`, as received, or what follows from it changed (kBypass after a suspend
  // or resume: the lamp). Called on the thread that made the change, which may be the audio thread: it may only
  // store values, never allocate, lock or draw.
  virtual void parameterChanged(std::int32_t index, float value) = 0;

 protected:
  ~ParameterObserver() = default;
};
