// The plug-in's own names in the LV2 world: URNs, so that they name this plug-in without claiming
// a web address.
#pragma once

#define RESONANCE_URI "urn:resonance:resonance"

constexpr const char* kResonanceUri = RESONANCE_URI;
// A factory preset's URI: this prefix and the preset's name in lower case, words joined by '-'.
constexpr const char* kResonancePresetPrefix = RESONANCE_URI ":preset:";
// The plug-in's UI, the editor in the host's X11 window.
constexpr const char* kResonanceUiUri = RESONANCE_URI ":ui";
// The host's scale factor for the UI's screen, an option of the UI extension that older LV2 headers do not name.
constexpr const char* kUiScaleFactorUri = "http://lv2plug.in/ns/extensions/ui#scaleFactor";
