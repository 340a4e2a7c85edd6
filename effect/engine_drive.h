// What each sound parameter drives in the engine: the parameter table's engine column, kept apart from the table
// so that the editor, and the LV2 UI built on it, carry no engine. Bypass is not among them: the core keeps the
// host's switch apart from the silence of a suspended effect and tells the engine what follows from both. Safe on
// the audio thread (no allocation, no lock, no system call).
#pragma once

#include <cstdint>

class ResonanceEngine;

// Hands parameter `index`'s normalised value (0..6) to the engine's setter; any other index does nothing.
void driveEngine(ResonanceEngine& engine, std::int32_t index, float value);
