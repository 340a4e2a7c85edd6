// How knobs follow a drag: the one mode of the process, which the host sets through the editor.
#pragma once

#include <cstdint>

enum CKnobMode : std::int32_t {
  kCircularMode = 0,         // the value follows the pointer's angle about the knob's centre
  kRelativCircularMode = 1,  // the value moves by the angle the pointer turns through
  kLinearMode = 2,           // the value moves with the pointer's rightward plus upward travel
};

// Any thread (each editor's host sets it on its own). Modes outside the three above are stored but drag as
// kCircularMode.
void setProcessKnobMode(std::int32_t mode);
std::int32_t getProcessKnobMode();
