// The vector types of the audio path, each named for what its four lanes hold, and the inlining
// that lets one kernel source be compiled for two instruction sets.
#pragma once

#include <cstdint>
#include <cstring>

#include "string_tables.h"

// Helpers of the audio callbacks are inlined into them, so that each is compiled for the
// instruction set of the callback it serves, and no vector crosses a call between the two.
#if defined(__GNUC__)
#define RESONANCE_INLINE inline __attribute__((always_inline))
#else
#define RESONANCE_INLINE inline
#endif

// Four strings side by side, or four samples of one string.
typedef double Double4 __attribute__((vector_size(32)));        // filter states, sums, periods
typedef float Float4 __attribute__((vector_size(16)));          // line samples, as stored
typedef std::int32_t Int4 __attribute__((vector_size(16)));     // lags in samples
typedef std::uint32_t Index4 __attribute__((vector_size(16)));  // positions in a line
// Comparison results: all bits set in a lane where it holds. Comparing 32-bit lanes gives a
// Mask4, comparing Double4 lanes a DoubleMask4.
typedef std::int32_t Mask4 __attribute__((vector_size(16)));
typedef long long DoubleMask4 __attribute__((vector_size(32)));

constexpr int kGroups = kNumStrings / 4;  // the strings in groups of four

// Whether any lane of a comparison's result is set.
RESONANCE_INLINE bool any(Mask4 mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}
RESONANCE_INLINE bool any(DoubleMask4 mask) {
  std::uint64_t lanes[4];
  std::memcpy(lanes, &mask, sizeof lanes);
  return (lanes[0] | lanes[1] | lanes[2] | lanes[3]) != 0;
}
