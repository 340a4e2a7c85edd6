// What `resonance --help`, `resonance COMMAND --help` and `resonance --version` print.
#pragma once

#include <string>

// The version of this release, as the build names it.
const char* resonanceVersion();

// The help of one command (render, info, demo, snapshot, live), or the general help for "".
std::string helpText(const std::string& command);
