/*
 * Holds the process-wide knob mode, stored unchecked and initially kCircularMode.
 */
#include "knob_mode.h"

namespace {
std::int32_t processKnobMode = kCircularMode;
}

void setProcessKnobMode(std::int32_t mode) { processKnobMode = mode; }
std::int32_t getProcessKnobMode() { return processKnobMode; }
