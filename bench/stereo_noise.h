// A stereo block of noise in and room for the output, the same noise in every benchmark so their figures compare.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

struct StereoNoise {
  explicit StereoNoise(std::size_t frames) : left(frames), right(frames), outLeft(frames), outRight(frames) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (std::size_t i = 0; i < frames; ++i) left[i] = noise(rng), right[i] = noise(rng);
  }
  std::vector<float> left, right, outLeft, outRight;
};
