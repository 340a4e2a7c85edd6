// The system's one conversion to an integer: truncation toward zero. Pure; any thread, and safe on the
// audio thread.
#pragma once

#include <cstdint>

// A value that is not finite or does not fit 32 bits gives 0, so the conversion is defined for every input.
inline std::int32_t truncateTowardZero(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return 0;
  return static_cast<std::int32_t>(x);
}
