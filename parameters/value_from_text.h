// A value a user typed for one of the effect's parameters, in the unit they read it in ("-6dB", "50%", "-12st",
// "+25c", "#7", "on"), to the normalised value the effect takes. The command line, and the VST 3 and CLAP
// editions' text fields, read values through it, so a text means the same everywhere.
#pragma once

#include <cstdint>
#include <string>

#include "resonance_parameter.h"

// What a number without a unit is.
enum class BareNumber {
  normalised,  // the value the host boundary takes, 0 to 1 (the command line's --set)
  inUnit,      // a value in the control's own unit (a host's field, which shows the value in that unit)
};

struct TextValue {
  bool ok = false;
  float normalised = 0.0f;  // when ok: 0 to 1
  // When not ok: one line that says what is wrong with the text and names the control's range in its unit and,
  // where a bare number is normalised, in the normalised form.
  std::string problem;
};

// Reads `text` for parameter `index` (0..kNumNamedParams - 1): a number with the control's unit (dB for
// Output, through the engine's gain law, so 0dB is exactly 0.5; % for Mix, Decay, Damp and Detune; st for
// Transpose; c for Tune; case ignored, blanks around the number and unit allowed), the texts the face shows
// ("-oo dB", "#7", "b12"), on/off for Bypass, or a bare number. Refused: a value beyond the control's range, a
// unit the control does not have, anything else. Pure; any thread, but it allocates: not for the audio thread.
TextValue valueFromText(std::int32_t index, const std::string& text, BareNumber bare = BareNumber::normalised);

// The control's range in its unit, as the refusals name it: "-inf dB to +12.04 dB", "0% to 100%", "-24st to
// +24st", "-100c to +100c", "on or off"; empty for an index without a name.
std::string unitRangeText(std::int32_t index);
