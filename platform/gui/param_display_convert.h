// What a value display hands the function that writes its text: the one place the size of that buffer is
// written, for the kit's display and the formatters the editor gives it. Constant data; any thread.
#pragma once

#include <cstddef>

// Turns a value into the text the display shows; the buffer holds kParamDisplayTextSize characters and arrives
// emptied.
using CParamDisplayConvert = void (*)(float value, char* text);
constexpr std::size_t kParamDisplayTextSize = 256;
