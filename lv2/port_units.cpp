// Port values and normalised values: the engine's own gain law for Output (a gain of 4 p², so 0.5
// is unity and 1 is +12.04 dB), straight scales for the rest. Results are formed in double
// precision and rounded to float once.
#include "port_units.h"

#include <cmath>

#include "parameter_table.h"

namespace {

constexpr double kPercent = 100.0;
constexpr double kSemitoneSteps = 48.0;  // Transpose moves in 49 whole steps, -24 to +24
constexpr double kCentsRange = 200.0;    // Tune spans one semitone down to one up

bool isControlPort(std::uint32_t port) { return port < kNumControlPorts; }

// The port value at normalised p, for p in 0..1.
double portValueAt(PortUnit unit, double p) {
  switch (unit) {
    case PortUnit::decibel: {
      // The engine's gain (ResonanceEngine::outputGainFor) in decibels, 20 log10(4 p²), written so
      // that p = 0.5 gives exactly 0 dB.
      const double db = 40.0 * std::log10(2.0 * p);
      return db > kSilenceDb ? db : kSilenceDb;
    }
    case PortUnit::percent: return p * kPercent;
    case PortUnit::semitone: return std::floor(p * kSemitoneSteps + 0.5) - kSemitoneSteps / 2.0;
    case PortUnit::cent: return (p - 0.5) * kCentsRange;
    case PortUnit::toggle: return p >= 1.0 ? 1.0 : 0.0;
  }
  return 0.0;
}

// The normalised value at port value v, for v strictly inside the port's range.
double normalisedAt(PortUnit unit, double v) {
  switch (unit) {
    case PortUnit::decibel: return 0.5 * std::pow(10.0, v / 40.0);
    case PortUnit::percent: return v / kPercent;
    case PortUnit::semitone: return (std::floor(v + 0.5) + kSemitoneSteps / 2.0) / kSemitoneSteps;
    case PortUnit::cent: return 0.5 + v / kCentsRange;
    case PortUnit::toggle: return v >= 0.5 ? 1.0 : 0.0;
  }
  return 0.0;
}

}  // namespace

float portMinimum(std::uint32_t port) {
  return isControlPort(port) ? static_cast<float>(portValueAt(kParameterTable[port].unit, 0.0)) : 0.0f;
}

float portMaximum(std::uint32_t port) {
  return isControlPort(port) ? static_cast<float>(portValueAt(kParameterTable[port].unit, 1.0)) : 0.0f;
}

float portToNormalised(std::uint32_t port, float value) {
  if (!isControlPort(port)) return 0.0f;
  // The ends give the ends exactly, whatever the rounding of the formulas in between.
  if (std::isnan(value) || value <= portMinimum(port)) return 0.0f;
  if (value >= portMaximum(port)) return 1.0f;
  return static_cast<float>(normalisedAt(kParameterTable[port].unit, value));
}

float normalisedToPort(std::uint32_t port, float value) {
  if (!isControlPort(port)) return 0.0f;
  if (std::isnan(value) || value <= 0.0f) return portMinimum(port);
  if (value >= 1.0f) return portMaximum(port);
  return static_cast<float>(portValueAt(kParameterTable[port].unit, value));
}
