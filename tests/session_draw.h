// The seeded sessions' random numbers, made from the generator's raw output by exact arithmetic, so that every
// platform and compiler draws the same session whatever their libraries' distributions do.
#pragma once

#include <cstdint>
#include <random>

class SessionDraw {
 public:
  explicit SessionDraw(unsigned seed) : rng(seed) {}
  // In [0, 1), a multiple of 2^-24.
  float unit() { return static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f); }
  float between(float low, float high) { return low + (high - low) * unit(); }
  // In [0, n), of the caller's integer type.
  template <class Integer>
  Integer below(Integer n) {
    return static_cast<Integer>(rng() % static_cast<std::uint32_t>(n));
  }

 private:
  std::mt19937 rng;
};
