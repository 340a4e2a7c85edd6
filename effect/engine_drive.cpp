/*
 * Turns a parameter's number into a call on the engine through a table of functions, holding no
 * state of its own.
 */
#include "engine_drive.h"

#include "resonance_engine.h"
#include "resonance_parameter.h"

namespace {

// Each wrapper has the same signature so that the table can hold it. The index alone picks the
// entry, so the table's order must stay that of the parameters.
void driveOutput(ResonanceEngine& engine, float value) { engine.setOutput(value); }
void driveMix(ResonanceEngine& engine, float value) { engine.setMix(value); }
void driveDecay(ResonanceEngine& engine, float value) { engine.setDecay(value); }
void driveDamp(ResonanceEngine& engine, float value) { engine.setDamp(value); }
void driveTranspose(ResonanceEngine& engine, float value) { engine.setTranspose(value); }
void driveTune(ResonanceEngine& engine, float value) { engine.setTune(value); }
void driveDetune(ResonanceEngine& engine, float value) { engine.setDetune(value); }

// Indexed by ResonanceParameter.
constexpr void (*kDrives[kNumProgramValues])(ResonanceEngine&, float) = {
    driveOutput, driveMix, driveDecay, driveDamp, driveTranspose, driveTune, driveDetune,
};

}  // namespace

// The index is signed, so both ends are tested before the table is read.
void driveEngine(ResonanceEngine& engine, std::int32_t index, float value) {
  if (index >= 0 && index < kNumProgramValues) kDrives[index](engine, value);
}
