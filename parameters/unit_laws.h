// The laws between a parameter's normalised value and the unit a user reads it in, one pair per unit: the
// engine's own gain law for decibels (a gain of 4 p², so 0.5 is unity and 1 is +12.04 dB), straight scales for
// the rest. The LV2 ports and the texts a user types both go through them, so a unit means the same everywhere.
// Inline and pure; any thread, and safe on the audio thread.
#pragma once

#include <cmath>

#include "parameter_table.h"

constexpr double kPercentScale = 100.0;
constexpr double kSemitoneSteps = 48.0;  // Transpose moves in 49 whole steps, -24 to +24
constexpr double kCentsRange = 200.0;    // Tune spans one semitone down to one up

// The value in `unit` at normalised p, for p in 0..1. Decibels: 20 log10(4 p²), written so that p = 0.5 gives
// exactly 0 dB; p = 0 gives minus infinity.
inline double valueInUnit(PortUnit unit, double p) {
  switch (unit) {
    case PortUnit::decibel: return 40.0 * std::log10(2.0 * p);
    case PortUnit::percent: return p * kPercentScale;
    case PortUnit::semitone: return std::floor(p * kSemitoneSteps + 0.5) - kSemitoneSteps / 2.0;
    case PortUnit::cent: return (p - 0.5) * kCentsRange;
    case PortUnit::toggle: return p >= 1.0 ? 1.0 : 0.0;
  }
  return 0.0;
}

// The normalised value at v in `unit`, for v inside the unit's range. Semitones are taken to the nearest whole
// step, a half step going up, as the engine takes them; 0 dB gives exactly 0.5.
inline double normalisedFromUnit(PortUnit unit, double v) {
  switch (unit) {
    case PortUnit::decibel: return 0.5 * std::pow(10.0, v / 40.0);
    case PortUnit::percent: return v / kPercentScale;
    case PortUnit::semitone: return (std::floor(v + 0.5) + kSemitoneSteps / 2.0) / kSemitoneSteps;
    case PortUnit::cent: return 0.5 + v / kCentsRange;
    case PortUnit::toggle: return v >= 0.5 ? 1.0 : 0.0;
  }
  return 0.0;
}
