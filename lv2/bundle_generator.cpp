// Writes the LV2 bundle's data (manifest.ttl with the UI, resonance.ttl with the ports, presets.ttl
// with the factory programs) from the tables the VST 2 library is built from: the names the effect itself
// answers, the factory program table and the port conversions. The two editions cannot drift.
//
//   resonance_lv2_bundle BUNDLE_DIR BINARY_NAME UI_BINARY_NAME
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lv2_uri.h"
#include "port_units.h"
#include "resonance_effect.h"
#include "resonance_program.h"

namespace {

constexpr const char* kPrefixes =
    "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n";

// A whole program's worth of work fails loudly: the build stops rather than ship a wrong bundle.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "resonance_lv2_bundle: %s\n", why.c_str());
  std::exit(1);
}

VstIntPtr VSTCALLBACK answerVersion(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The parameter names as the VST 2 effect answers them, without the blanks around them that a VST 2
// host shows as they stand.
std::vector<std::string> parameterNames() {
  ResonanceEffect effect(answerVersion);
  std::vector<std::string> names;
  for (std::uint32_t k = 0; k < kNumControlPorts; ++k) {
    char text[64] = {};
    effect.getParameterName(static_cast<VstInt32>(k), text);
    std::string name = text;
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) fail("parameter " + std::to_string(k) + " has no name");
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    names.push_back(name);
  }
  return names;
}

// A Turtle decimal that reads back as the same float.
std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  std::string result = text;
  if (result.find_first_of(".e") == std::string::npos) result += ".0";
  if (static_cast<float>(std::strtod(result.c_str(), nullptr)) != value) fail("cannot write " + result + " exactly");
  return result;
}

// The port value that gives back exactly the normalised value `value`: the one with the fewest
// digits near the converted value (60 rather than 60.0000038 for 0.6), or the closest float
// beside it where rounding on the way there and back lands a step off.
float exactPortValue(std::uint32_t port, float value) {
  const float nearest = normalisedToPort(port, value);
  for (int digits = 1; digits <= 9; ++digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(nearest));
    const auto shorter = static_cast<float>(std::strtod(text, nullptr));
    if (portToNormalised(port, shorter) == value) return shorter;
  }
  float below = nearest, above = nearest;
  for (int step = 0; step <= 8; ++step) {
    if (portToNormalised(port, below) == value) return below;
    if (portToNormalised(port, above) == value) return above;
    below = std::nextafter(below, -INFINITY);
    above = std::nextafter(above, INFINITY);
  }
  fail("no value of port " + std::to_string(port) + " gives " + number(value));
}

std::string presetUri(const char* name) {
  std::string slug;
  for (const char* c = name; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    } else if (*c == '&') {
      slug += "and";
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return std::string(kResonancePresetPrefix) + slug;
}

const char* unitName(PortUnit unit) {
  switch (unit) {
    case PortUnit::decibel: return "units:db";
    case PortUnit::percent: return "units:pc";
    case PortUnit::semitone: return "units:semitone12TET";
    case PortUnit::cent: return "units:cent";
    case PortUnit::toggle: return nullptr;
  }
  return nullptr;
}

// What each control does, for the host's tooltip.
constexpr const char* kComments[kNumControlPorts] = {
    "Output level. 0 dB is unity gain; the lowest value is silence.",
    "From the dry input (0 %) to the ringing strings alone (100 %).",
    "How long the strings ring.",
    "How quickly the strings lose their high partials.",
    "The strings' pitch in whole semitones; a change starts the strings again from silence.",
    "Fine pitch, gliding, up to a semitone either way.",
    "Spreads the twelve strings apart, gliding.",
    // The host's own bypass (lv2:enabled) would cut the effect off; this one lets it ring out.
    "The effect's own bypass: the strings take no new input and ring out, mixed with the dry "
    "input as before. Not the host's bypass, which would cut the ringing off.",
};

void writeFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
    fail("cannot write " + path);
}

std::string pluginData(const std::vector<std::string>& names) {
  std::string t = kPrefixes;
  t += "\n<" + std::string(kResonanceUri) + ">\n";
  t += "    a lv2:Plugin , lv2:ReverbPlugin ;\n";
  t += "    doap:name \"Resonance\" ;\n";
  t += "    rdfs:comment \"The sympathetic ringing of twelve tuned strings, one per semitone of an octave.\" ;\n";
  t += "    lv2:optionalFeature lv2:hardRTCapable ;\n";
  t += "    ui:ui <" + std::string(kResonanceUiUri) + "> ;\n";
  t += "    lv2:port ";
  for (std::uint32_t k = 0; k < kNumControlPorts; ++k) {
    const PortUnit unit = kControlPorts[k].unit;
    const float defaultValue = k < kNumProgramValues ? exactPortValue(k, kFactoryPrograms[0].values[k]) : 0.0f;
    t += "[\n";
    t += "        a lv2:InputPort , lv2:ControlPort ;\n";
    t += "        lv2:index " + std::to_string(k) + " ;\n";
    t += "        lv2:symbol \"" + std::string(kControlPorts[k].symbol) + "\" ;\n";
    t += "        lv2:name \"" + names[k] + "\" ;\n";
    t += "        rdfs:comment \"" + std::string(kComments[k]) + "\" ;\n";
    t += "        lv2:default " + number(defaultValue) + " ;\n";
    t += "        lv2:minimum " + number(portMinimum(k)) + " ;\n";
    t += "        lv2:maximum " + number(portMaximum(k)) + " ;\n";
    if (unit == PortUnit::semitone) t += "        lv2:portProperty lv2:integer ;\n";
    if (unit == PortUnit::toggle) t += "        lv2:portProperty lv2:toggled ;\n";
    if (const char* unitUri = unitName(unit)) t += "        units:unit " + std::string(unitUri) + " ;\n";
    t += "    ] , ";
  }
  struct Audio {
    std::uint32_t index;
    const char* kind;
    const char* symbol;
    const char* name;
  };
  const Audio audio[] = {
      {kInputLeftPort, "lv2:InputPort", "in_left", "Left in"},
      {kInputRightPort, "lv2:InputPort", "in_right", "Right in"},
      {kOutputLeftPort, "lv2:OutputPort", "out_left", "Left out"},
      {kOutputRightPort, "lv2:OutputPort", "out_right", "Right out"},
  };
  for (const Audio& port : audio) {
    t += "[\n";
    t += "        a " + std::string(port.kind) + " , lv2:AudioPort ;\n";
    t += "        lv2:index " + std::to_string(port.index) + " ;\n";
    t += "        lv2:symbol \"" + std::string(port.symbol) + "\" ;\n";
    t += "        lv2:name \"" + std::string(port.name) + "\" ;\n";
    t += port.index == kOutputRightPort ? "    ] .\n" : "    ] , ";
  }
  return t;
}

std::string manifest(const std::string& binary, const std::string& uiBinary) {
  std::string t = kPrefixes;
  t += "\n<" + std::string(kResonanceUri) + ">\n";
  t += "    a lv2:Plugin ;\n";
  t += "    lv2:binary <" + binary + "> ;\n";
  t += "    rdfs:seeAlso <resonance.ttl> .\n";
  // The editor embeds itself in the host's window and needs the host's idle calls to run; its size
  // is fixed.
  t += "\n<" + std::string(kResonanceUiUri) + ">\n";
  t += "    a ui:X11UI ;\n";
  t += "    ui:binary <" + uiBinary + "> ;\n";
  t += "    lv2:requiredFeature ui:parent , ui:idleInterface ;\n";
  t += "    lv2:optionalFeature ui:resize , ui:noUserResize ;\n";
  t += "    lv2:extensionData ui:idleInterface .\n";
  for (const FactoryProgram& program : kFactoryPrograms) {
    t += "\n<" + presetUri(program.name) + ">\n";
    t += "    a pset:Preset ;\n";
    t += "    lv2:appliesTo <" + std::string(kResonanceUri) + "> ;\n";
    t += "    rdfs:seeAlso <presets.ttl> .\n";
  }
  return t;
}

// The factory programs. Output and Mix are one setting shared by every program of the VST 2
// effect, so a program change never moves them: the presets leave those two ports alone.
std::string presets() {
  std::string t = kPrefixes;
  for (const FactoryProgram& program : kFactoryPrograms) {
    if (program.values[kOutput] != kFactoryPrograms[0].values[kOutput] ||
        program.values[kMix] != kFactoryPrograms[0].values[kMix])
      fail(std::string("program \"") + program.name + "\" has its own Output or Mix");
    t += "\n<" + presetUri(program.name) + ">\n";
    t += "    a pset:Preset ;\n";
    t += "    lv2:appliesTo <" + std::string(kResonanceUri) + "> ;\n";
    t += "    rdfs:label \"" + std::string(program.name) + "\" ;\n";
    t += "    lv2:port ";
    for (std::uint32_t k = kDecay; k < kNumProgramValues; ++k) {
      t += "[\n";
      t += "        lv2:symbol \"" + std::string(kControlPorts[k].symbol) + "\" ;\n";
      t += "        pset:value " + number(exactPortValue(k, program.values[k])) + "\n";
      t += k + 1 < kNumProgramValues ? "    ] , " : "    ] .\n";
    }
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: resonance_lv2_bundle BUNDLE_DIR BINARY_NAME UI_BINARY_NAME\n");
    return 2;
  }
  const std::string dir = argv[1];
  writeFile(dir + "/manifest.ttl", manifest(argv[2], argv[3]));
  writeFile(dir + "/resonance.ttl", pluginData(parameterNames()));
  writeFile(dir + "/presets.ttl", presets());
  return 0;
}
