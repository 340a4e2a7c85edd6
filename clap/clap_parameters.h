// What a CLAP host sees of the parameters: ids 0..7 are the VST 2 indices, each with the VST 2 edition's name
// without its padding, a normalised range and its host text followed by its unit. Pure functions of the
// parameter table; any thread.
#pragma once

#include <cstdint>

#include "clap_extensions.h"

constexpr std::uint32_t kNumClapParams = 8;

// The record of parameter `id`; false for an id outside 0..7.
bool clapParamInfo(std::uint32_t id, clap_param_info& info);
// A host's value as the float the other editions store: beyond the float range it is the largest float of its
// sign; NaN stays NaN.
float clapValueToFloat(double value);
// The host text of `value` for parameter `id` and its unit, "-6.02059 dB", cut to `capacity` bytes with its
// terminating zero; false for an unknown id, a value that is not finite or no room for one character.
bool clapValueText(std::uint32_t id, double value, char* text, std::uint32_t capacity);
// The value a user typed in the parameter's unit, "-6 dB", "50 %", "-12 st", "25 c", "on", or the text
// clapValueText wrote; a bare number is in the unit. False for an unknown id or a text that is refused.
// Allocates: main thread only.
bool clapTextValue(std::uint32_t id, const char* text, double& value);
