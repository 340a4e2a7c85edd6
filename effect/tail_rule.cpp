#include "tail_rule.h"

#include <algorithm>
#include <cmath>

namespace {

// The lowest string's pitch before transposition, and what Tune and Detune can lower it by at most: Tune 0 is
// a semitone down (0.943877), Detune 1 lengthens the period of the string spread furthest by 1.5 % of 1.65.
constexpr double kLowestBasePitch = 110.0;
constexpr double kLowestTune = 0.943877;
constexpr double kWidestDetune = 1.0 + 0.015 * 1.65;
// The bank's loudest output per unit of line: twelve terms in each wet sum, scaled by 0.075 into the mix.
constexpr double kWetTerms = 12.0;
constexpr double kWetScale = 0.075;

}  // namespace

double automaticTailSeconds(const ResonanceEngine::Settings& settings) {
  const double feedback = std::fabs(static_cast<double>(settings.feedback));
  if (!(feedback < 1.0)) return kLongestAutomaticTail;
  // Tune and Detune may still be gliding: the lowest pitch either could be at is taken.
  const double tune = std::min(static_cast<double>(settings.tuneTarget), kLowestTune);
  const double passesPerSecond = kLowestBasePitch * static_cast<double>(settings.transposeTarget) * tune / kWidestDetune;
  const double loudest = std::fabs(static_cast<double>(settings.outputGain)) *
                         std::fabs(static_cast<double>(settings.mixAmount)) * kWetTerms * kWetScale / (1.0 - feedback);
  double seconds = kTailQuietSeconds;
  if (feedback > 0.0 && passesPerSecond > 0.0 && loudest > kTailSilence) {
    // loudest × feedback^(passes) = silence
    seconds += std::log(kTailSilence / loudest) / (passesPerSecond * std::log(feedback));
  }
  if (!(seconds < kLongestAutomaticTail)) return kLongestAutomaticTail;
  return seconds;
}

std::uint32_t automaticTailFrames(const ResonanceEngine::Settings& settings) {
  const double frames = std::ceil(automaticTailSeconds(settings) * static_cast<double>(settings.sampleRate));
  if (!(frames > 0.0)) return 0;
  return static_cast<std::uint32_t>(std::min(frames, static_cast<double>(kLongestAutomaticTailFrames)));
}
