// What the editor needs of whoever owns the parameters: the VST 2 effect, the LV2 UI, which speaks to its host
// through port writes, or any later edition.
#pragma once

#include <cstdint>

#include "resonance_parameter.h"

class ParameterController {
 public:
  // The value of parameter `index` as stored now, normalised 0..1 (0 for an index without one).
  // The host's user-interface thread.
  virtual float parameterValue(std::int32_t index) = 0;
  // The user moved a control: sets parameter `index` to `value`, which tells the editor
  // (setParameter), and tells the host. The host's user-interface thread, inside the gesture.
  virtual void changeParameter(std::int32_t index, float value) = 0;
  // What the bypass lamp shows, lit above 0.5: whether the strings are silent. An owner that can be suspended
  // lights it then too; by default it is the Bypass value. The host's user-interface thread.
  virtual float lampValue() { return parameterValue(kBypass); }
  // A gesture on parameter `index` begins and ends: a drag from press to release, one wheel turn, a Ctrl-click,
  // a press of the key. Every changeParameter of the gesture falls between the two, so a host can group them for
  // its automation and undo. Hosts that have no such notion ignore them (the default). The host's
  // user-interface thread.
  virtual void beginGesture(std::int32_t /*index*/) {}
  virtual void endGesture(std::int32_t /*index*/) {}

 protected:
  ~ParameterController() = default;
};
