// When a period lets its read index simply trail the write index.
#include "string_tuning.h"

namespace {

// The rule subtracts the period from the write index and adds 4096 in double precision, rounding
// by less than 2e-12. A period further than this from a whole number, and inside the lines, then
// truncates to the write index minus the period rounded up, at every write index.
constexpr double kMargin = 1e-9;

}  // namespace

void StringTuning::cacheRule() {
  cachedRule = true;
  const TuningInputs& inputs = cached;
  const double pitch = static_cast<double>(inputs.transposeRatio) * static_cast<double>(inputs.tuneRatio);
  bool whole = true;
  for (int i = 0; i < kNumStrings; ++i) {
    const double d = stringPeriod(i, inputs.sampleRate, pitch, inputs.detuneAmount);
    period[i] = d;
    // Out of range (NaN included) the period is not converted, and the rule itself is used.
    const bool inRange = d > kMargin && d < kLineMask;
    const VstInt32 below = inRange ? static_cast<VstInt32>(d) : 0;
    const double fraction = d - below;
    whole = whole && inRange && fraction > kMargin && fraction < 1.0 - kMargin;
    lag[i] = below + 1;
  }
  lagsAreWhole = whole;
}
