#include "value_formatters.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "param_display_convert.h"
#include "truncation.h"

namespace {
// The display hands every formatter a buffer of this size.
constexpr std::size_t kTextSize = kParamDisplayTextSize;

// The float nearest a value the user means lies up to about 1.2e-5 of a unit on either side of it here (a percent
// or a cent of a value near 1), so cutting the bare product would show 0.29 as 28% and Tune 0.51 as 1c. The
// product is first taken to the nearest 1/10000 of its unit, which removes that error and moves no value that
// lies further from the next unit, so 0.999 still shows 99%.
constexpr double kUnitResolution = 1e4;

std::int32_t wholeUnits(double amount) {
  return truncateTowardZero(std::round(amount * kUnitResolution) / kUnitResolution);
}

}  // namespace

void percentStringConvert(float value, char* text) {
  std::snprintf(text, kTextSize, "%d%%", wholeUnits(value * 100.0));
}

void centsStringConvert(float value, char* text) {
  std::snprintf(text, kTextSize, "%dc", wholeUnits(value * 200.0 - 100.0));
}

void transposeStringConvert(float value, char* text) {
  const std::int32_t steps = truncateTowardZero(value * 48.0 + 0.5) - 24;
  if (steps > 0)
    std::snprintf(text, kTextSize, "#%d", steps);
  else if (steps < 0)
    std::snprintf(text, kTextSize, "b%d", -steps);
  else
    std::snprintf(text, kTextSize, "0");
}

void dbStringConvert(float value, char* text) {
  // Written so that a value that is not a number also takes this branch.
  if (!(static_cast<double>(value) > 1e-8)) {
    std::snprintf(text, kTextSize, "-oo dB");
    return;
  }
  const double db = 20.0 * std::log10(static_cast<double>(value));
  const std::int32_t whole = truncateTowardZero(db);
  const std::int32_t tenth = truncateTowardZero(std::fabs((db - whole) * 10.0));
  // Between -1 and 0 dB the whole part is 0 and carries no sign, so the format writes it.
  if (db > -1.0 && db < 0.0)
    std::snprintf(text, kTextSize, "-%d.%ddB", whole, tenth);
  else
    std::snprintf(text, kTextSize, "%d.%ddB", whole, tenth);
}
