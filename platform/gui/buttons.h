// The mouse buttons and modifier keys that a mouse event carries, as bits of one state word.
#pragma once

#include <cstdint>

using CButtonState = std::int32_t;

enum : CButtonState {
  kLButton = 1 << 0,
  kMButton = 1 << 1,
  kRButton = 1 << 2,
  kShift = 1 << 3,
  kControl = 1 << 4,
  kAlt = 1 << 5,
};
