// A repeatable source of random numbers for the pictures' textures: the same numbers on every run, so that painting
// again gives the same files.
#pragma once

#include <cstdint>

class Random {
 public:
  explicit Random(std::uint32_t seed) : state(seed ? seed : 1u) {}

  // 0 <= u < 1. xorshift32: plenty for grain and fibres.
  double uniform() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state >> 8) / 16777216.0;
  }
  double between(double low, double high) { return low + (high - low) * uniform(); }

 private:
  std::uint32_t state;
};
