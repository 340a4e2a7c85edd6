// Where `resonance` finds the Resonance plug-in when no --plugin is given: beside the program (the
// build tree), then where `make install` and the Debian package put it.
#pragma once

#include <string>
#include <vector>

// The places looked at, in order, for a program in `programFolder` and a user whose home is `home`
// (empty: none): programFolder/resonance.so and programFolder/Resonance.so; when the program sits in
// PREFIX/bin, PREFIX/lib/vst/Resonance.so; then the user's ~/.vst/Resonance.so,
// /usr/local/lib/vst/Resonance.so and /usr/lib/vst/Resonance.so (the Debian package's). No place
// appears twice.
std::vector<std::string> pluginPlaces(const std::string& programFolder, const std::string& home);

// The first of pluginPlaces that is a file, for this program and $HOME. Throws HostError naming
// the places when there is none. Main thread.
std::string defaultPlugin();
