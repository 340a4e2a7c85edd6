#include "knob_mode.h"

#include <atomic>

namespace {
// One for the process: every editor's open sets it, and hosts open editors on several threads.
std::atomic<std::int32_t> processKnobMode{kCircularMode};
}  // namespace

void setProcessKnobMode(std::int32_t mode) { processKnobMode.store(mode, std::memory_order_relaxed); }
std::int32_t getProcessKnobMode() { return processKnobMode.load(std::memory_order_relaxed); }
