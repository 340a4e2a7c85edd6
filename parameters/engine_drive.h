// What each parameter drives in the engine: the parameter table's engine column, kept apart from the table so
// that the editor, and the LV2 UI built on it, carry no engine. Safe on the audio thread (no allocation, no lock,
// no system call).
#pragma once

#include <cstdint>

class ResonanceEngine;

// Hands parameter `index`'s normalised value to the engine's setter; an index without one does nothing.
void driveEngine(ResonanceEngine& engine, std::int32_t index, float value);
