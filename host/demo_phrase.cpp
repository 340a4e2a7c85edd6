#include "demo_phrase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSeconds = 3.5;

// A small linear congruential generator, so the phrase does not depend on the library's random numbers.
class Noise {
 public:
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  std::uint32_t state = 12345u;
};

// Karplus-Strong: a burst of noise circulating in a delay line one period long, averaged as it goes.
void pluck(std::vector<float>& frames, double startSeconds, double frequency, double pan, Noise& noise) {
  const auto period = static_cast<std::size_t>(std::lround(kDemoSampleRate / frequency));
  std::vector<float> line(period);
  for (float& x : line) x = noise.next();
  // The burst's own mean would circulate with it as a slowly dying offset; without it the string carries none.
  double mean = 0.0;
  for (float x : line) mean += x;
  mean /= static_cast<double>(period);
  for (float& x : line) x = static_cast<float>(x - mean);
  const auto start = static_cast<std::size_t>(startSeconds * kDemoSampleRate);
  const std::size_t total = frames.size() / 2;
  const auto left = static_cast<float>(std::cos(pan * kPi / 2.0));
  const auto right = static_cast<float>(std::sin(pan * kPi / 2.0));
  std::size_t position = 0;
  for (std::size_t n = start; n < total; ++n) {
    const std::size_t next = (position + 1) % period;
    const float y = line[position];
    line[position] = 0.996f * 0.5f * (line[position] + line[next]);
    position = next;
    frames[2 * n] += 0.3f * left * y;
    frames[2 * n + 1] += 0.3f * right * y;
  }
}

// A kick-like hit: a sine falling from 120 Hz to 45 Hz under a fast decay, with a click of noise.
void hit(std::vector<float>& frames, double startSeconds, Noise& noise) {
  const auto start = static_cast<std::size_t>(startSeconds * kDemoSampleRate);
  const std::size_t total = frames.size() / 2;
  double phase = 0.0;
  for (std::size_t n = start; n < total; ++n) {
    const double t = static_cast<double>(n - start) / kDemoSampleRate;
    const double frequency = 45.0 + 75.0 * std::exp(-t * 30.0);
    phase += 2.0 * kPi * frequency / kDemoSampleRate;
    const double body = std::sin(phase) * std::exp(-t * 9.0);
    const double click = noise.next() * std::exp(-t * 200.0) * 0.3;
    const auto y = static_cast<float>(0.6 * (body + click));
    frames[2 * n] += y;
    frames[2 * n + 1] += y;
  }
}

// A decaying sine is not balanced about zero (its first half wave is its largest), and the strings amplify an
// offset in their input by the prescribed arithmetic into a bright line along the bottom of a spectrogram. A
// one-pole high-pass at 10 Hz takes it out of each channel and leaves what is heard alone.
void removeOffset(std::vector<float>& frames) {
  const double pole = 1.0 - 2.0 * kPi * 10.0 / kDemoSampleRate;
  for (std::size_t channel = 0; channel < 2; ++channel) {
    double previousIn = 0.0, previousOut = 0.0;
    for (std::size_t i = channel; i < frames.size(); i += 2) {
      const double in = frames[i];
      previousOut = in - previousIn + pole * previousOut;
      previousIn = in;
      frames[i] = static_cast<float>(previousOut);
    }
  }
}

}  // namespace

std::vector<float> demoPhrase() {
  const auto total = static_cast<std::size_t>(kSeconds * kDemoSampleRate);
  std::vector<float> frames(total * 2, 0.0f);
  Noise noise;
  // A2, E3, A3, C#4, then the hit and a last low A.
  pluck(frames, 0.00, 110.00, 0.35, noise);
  pluck(frames, 0.35, 164.81, 0.55, noise);
  pluck(frames, 0.70, 220.00, 0.45, noise);
  pluck(frames, 1.05, 277.18, 0.65, noise);
  hit(frames, 1.60, noise);
  pluck(frames, 2.10, 110.00, 0.50, noise);
  removeOffset(frames);

  float peak = 0.0f;
  for (float x : frames) peak = std::max(peak, std::fabs(x));
  // -6 dBFS leaves room for the effect's output gain.
  const float scale = peak > 0.0f ? 0.5f / peak : 1.0f;
  for (float& x : frames) x *= scale;
  // Fade the last 50 ms so the dry phrase itself ends in silence.
  const std::size_t fade = kDemoSampleRate / 20;
  for (std::size_t i = 0; i < fade; ++i) {
    const float gain = static_cast<float>(i) / static_cast<float>(fade);
    frames[2 * (total - 1 - i)] *= gain;
    frames[2 * (total - 1 - i) + 1] *= gain;
  }
  return frames;
}
