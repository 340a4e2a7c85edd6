#include "parameter_table.h"

#include <cstring>

#include "number_text.h"
#include "resonance_engine.h"
#include "value_formatters.h"

namespace {

// The host's display texts. Each product is formed in double precision and rounded to a float
// before it is formatted. Output and Transpose show what the engine applies: the level of the gain
// it multiplies by, and the whole semitones it transposes by.
void outputText(float value, char* text) { dB2string(ResonanceEngine::outputGainFor(value), text); }
void percentText(float value, char* text) {
  float2string(static_cast<float>(static_cast<double>(value) * 100.0), text);
}
void transposeText(float value, char* text) {
  float2string(static_cast<float>(ResonanceEngine::transposeSemitonesFor(value)), text);
}
void tuneText(float value, char* text) {
  float2string(static_cast<float>((static_cast<double>(value) - 0.5) * 200.0), text);
}
void bypassText(float value, char* text) { std::strcpy(text, value != 0.0f ? " bypassed " : " process "); }

float sameValue(float value) { return value; }

}  // namespace

const ParameterFacts kParameterTable[kNumNamedParams] = {
    {" Output ", "   dB   ", outputText, ProgramStorage::everyProgram,
     // The display shows the gain the engine applies, in decibels.
     dbStringConvert, ResonanceEngine::outputGainFor, 0.5f,
     "output", PortUnit::decibel, "Output level. 0 dB is unity gain; the lowest value is silence."},
    {" Mix ", "    %    ", percentText, ProgramStorage::everyProgram,
     percentStringConvert, sameValue, 0.25f,
     "mix", PortUnit::percent, "From the dry input (0 %) to the ringing strings alone (100 %)."},
    {" Decay ", "    %    ", percentText, ProgramStorage::currentProgram,
     // Ctrl-click sets the middle of the knob's travel, not program 0's 0.25: the editor has always
     // done so, and users rely on it.
     percentStringConvert, sameValue, 0.5f,
     "decay", PortUnit::percent, "How long the strings ring."},
    {" Damp ", "    %    ", percentText, ProgramStorage::currentProgram,
     // The middle of the travel, not program 0's 0.25, as for Decay.
     percentStringConvert, sameValue, 0.5f,
     "damp", PortUnit::percent, "How quickly the strings lose their high partials."},
    {" Transpose ", " semi-tones ", transposeText, ProgramStorage::currentProgram,
     transposeStringConvert, sameValue, 0.5f,
     "transpose", PortUnit::semitone,
     "The strings' pitch in whole semitones; a change starts the strings again from silence."},
    {" Tune ", "  cents ", tuneText, ProgramStorage::currentProgram,
     centsStringConvert, sameValue, 0.5f,
     "tune", PortUnit::cent, "Fine pitch, gliding, up to a semitone either way."},
    {" Detune ", "    %   ", percentText, ProgramStorage::currentProgram,
     percentStringConvert, sameValue, 0.0f,
     "detune", PortUnit::percent, "Spreads the twelve strings apart, gliding."},
    {" Bypass ", "  ", bypassText, ProgramStorage::none,
     nullptr, nullptr, 0.0f,
     // The host's own bypass (lv2:enabled) would cut the effect off; this one lets it ring out.
     "bypass", PortUnit::toggle,
     "The effect's own bypass: the strings take no new input and ring out, mixed with the dry "
     "input as before. Not the host's bypass, which would cut the ringing off."},
};
