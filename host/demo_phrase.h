// The dry phrase of the demo, made in code: a few plucked strings and a drum-like hit, in stereo.
#pragma once

#include <vector>

constexpr int kDemoSampleRate = 44100;

// Interleaved stereo frames at kDemoSampleRate, the same on every run.
std::vector<float> demoPhrase();
