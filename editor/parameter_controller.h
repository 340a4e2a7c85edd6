// What the editor needs of whoever owns the parameters: the VST 2 effect, or the LV2 UI, which
// speaks to its host through port writes.
#pragma once

#include <cstdint>

class ParameterController {
 public:
  // The value of parameter `index` as stored now, normalised 0..1 (0 for an index without one).
  // The host's user-interface thread.
  virtual float parameterValue(std::int32_t index) = 0;
  // The user moved a control: sets parameter `index` to `value`, which tells the editor
  // (setParameter), and tells the host. The host's user-interface thread, inside the gesture.
  virtual void changeParameter(std::int32_t index, float value) = 0;

 protected:
  ~ParameterController() = default;
};
