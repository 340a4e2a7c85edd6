// Port values and normalised values through the parameters' unit laws, with the ends of each port's
// range. Results are formed in double precision and rounded to float once.
#include "port_units.h"

#include <cmath>

#include "parameter_table.h"
#include "unit_laws.h"

namespace {

bool isControlPort(std::uint32_t port) { return port < kNumControlPorts; }

// The port value at normalised p, for p in 0..1: Output's decibels stop at the port's silence.
double portValueAt(PortUnit unit, double p) {
  const double v = valueInUnit(unit, p);
  return unit == PortUnit::decibel && !(v > kSilenceDb) ? kSilenceDb : v;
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
  return static_cast<float>(normalisedFromUnit(kParameterTable[port].unit, value));
}

float normalisedToPort(std::uint32_t port, float value) {
  if (!isControlPort(port)) return 0.0f;
  if (std::isnan(value) || value <= 0.0f) return portMinimum(port);
  if (value >= 1.0f) return portMaximum(port);
  return static_cast<float>(portValueAt(kParameterTable[port].unit, value));
}
