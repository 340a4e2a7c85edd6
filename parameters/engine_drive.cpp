/*
 * Routes a parameter's value to the engine through a table of small functions that share one
 * signature, so a caller needs only an index and a value. driveEngine checks the index and then
 * calls the entry, which passes the value on unchanged except for bypass, where it is cut to a
 * whole number first.
 */
#include "engine_drive.h"

#include "resonance_engine.h"
#include "resonance_parameter.h"
#include "truncation.h"

namespace {

void driveOutput(ResonanceEngine& engine, float value) { engine.setOutput(value); }
void driveMix(ResonanceEngine& engine, float value) { engine.setMix(value); }
void driveDecay(ResonanceEngine& engine, float value) { engine.setDecay(value); }
void driveDamp(ResonanceEngine& engine, float value) { engine.setDamp(value); }
void driveTranspose(ResonanceEngine& engine, float value) { engine.setTranspose(value); }
void driveTune(ResonanceEngine& engine, float value) { engine.setTune(value); }
void driveDetune(ResonanceEngine& engine, float value) { engine.setDetune(value); }
// The switch is the value's whole part: on only from 1.0 up, within 0..1.
void driveBypass(ResonanceEngine& engine, float value) { engine.setBypass(truncateTowardZero(value)); }

// Indexed by ResonanceParameter.
constexpr void (*kDrives[kNumNamedParams])(ResonanceEngine&, float) = {
    driveOutput, driveMix, driveDecay, driveDamp, driveTranspose, driveTune, driveDetune, driveBypass,
};

}  // namespace

void driveEngine(ResonanceEngine& engine, std::int32_t index, float value) {
  // Index 8 counts as a parameter but lies one past the last entry, so this test keeps it from
  // reading beyond the table.
  if (isNamedParameter(index)) kDrives[index](engine, value);
}
