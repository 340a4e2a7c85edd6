// The two glides: one step a sample, from the value in use toward its target. Steps are counted in
// samples, so at higher sample rates a glide takes proportionally less time.
#pragma once

#include <cmath>

// Detune approaches its target exponentially, with a time constant of 1 / 0.00075, about 1333
// samples, and snaps to it once within 0.002: a full swing takes about 8300 samples.
constexpr double kDetuneGlideRate = 0.00075;
constexpr double kDetuneSnap = 0.002;
// Fine tuning approaches with a time constant of 1 / 0.00025 = 4000 samples but never moves more
// than 0.00002 a sample (a jump of more than 0.08 first slews at that rate), and snaps within
// 0.0015 of it, about 2.6 cents.
constexpr double kTuneGlideRate = 0.00025;
constexpr double kTuneSlewLimit = 0.00002;
constexpr double kTuneSnap = 0.0015;

// The detune in use one sample later. The comparison is strict: exactly 0.002 away snaps.
inline float nextDetune(float amount, float target) {
  const double toward = static_cast<double>(target) - amount;
  return std::fabs(toward) > kDetuneSnap ? static_cast<float>(amount + toward * kDetuneGlideRate) : target;
}

// The fine-tuning ratio in use one sample later: the exponential step, rounded to float, and then
// held to the slew limit.
inline float nextTune(float ratio, float target) {
  const double old = ratio, toward = static_cast<double>(target) - old;
  if (!(std::fabs(toward) > kTuneSnap)) return target;
  const float next = static_cast<float>(old + toward * kTuneGlideRate);
  if (std::fabs(old - next) > kTuneSlewLimit)
    return static_cast<float>(next > old ? old + kTuneSlewLimit : old - kTuneSlewLimit);
  return next;
}
