// The parameters as a VST 3 host lists them: IDs 0..7 are the VST 2 indices with the same names, the units in
// the info, texts both ways in the user's unit, and one more, the program list, whose steps are the six
// programs by name (a host offers them as the plug-in's presets). Plain values are the normalised ones: the unit
// is in the texts alone. Pure functions of the tables; any thread unless a line says otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "vst3_controller.h"

class ResonanceCore;

constexpr vst3::ParamID kProgramParameterId = 100;
// Parameters 0..7, then the program list.
constexpr std::int32_t kNumVst3Parameters = 9;

// Whether `id` is one of ours.
bool isVst3Parameter(vst3::ParamID id);
// The info of the parameter at `index` (0..kNumVst3Parameters - 1); false for any other index.
bool vst3ParameterInfo(std::int32_t index, vst3::ParameterInfo& info);

// The core's value for a host's normalised value of parameter 0..7: as it is, but Bypass, a switch of one step,
// is on from 0.5 up (as VST 3 hosts read a stepped value), where VST 2 keeps only a whole 1.
float coreValue(vst3::ParamID id, double value);

// The program a program-list value selects: the nearest of its six steps.
std::int32_t programForValue(double value);
double valueForProgram(std::int32_t program);

// The text of `value` for parameter `id`: the VST 2 host text without its blanks; a program's stored name for
// the program list. Empty for an ID not ours. The user-interface thread (the names are the core's).
std::string vst3ParameterText(const ResonanceCore& core, vst3::ParamID id, double value);
// The normalised value a typed-in text means for parameter `id`: a number in the control's unit ("-6", "-6 dB",
// "50 %"), the texts the host shows, or for the program list a program's name or number. False, and `value`
// left alone, for a text that means none. The user-interface thread.
bool vst3ParameterValue(const ResonanceCore& core, vst3::ParamID id, const std::string& text, double& value);
