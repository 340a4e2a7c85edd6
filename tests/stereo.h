// A stereo buffer for the tests that drive the plug-in: two channels of samples and the channel
// pointers the audio callbacks take.
#pragma once

#include <cstddef>
#include <vector>

struct Stereo {
  explicit Stereo(std::size_t frames, float value = 0.0f) : left(frames, value), right(frames, value) {}
  std::vector<float> left, right;
  float* channels[2];
  // Taken afresh on every call, so that a copied buffer hands out its own samples.
  float** ptr() {
    channels[0] = left.data();
    channels[1] = right.data();
    return channels;
  }
  std::size_t size() const { return left.size(); }
};
