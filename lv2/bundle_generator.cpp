// Writes the LV2 bundle's data (manifest.ttl with the UI, resonance.ttl with the ports, presets.ttl
// with the factory programs) from the tables the VST 2 library is built from: the parameter table,
// the factory programs and the port conversions. The two editions cannot drift.
//
//   resonance_lv2_bundle BUNDLE_DIR BINARY_NAME UI_BINARY_NAME
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lv2_uri.h"
#include "parameter_table.h"
#include "port_units.h"
#include "resonance_program.h"

namespace {

constexpr const char* kPrefixes =
    "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n";

// A whole program's worth of work fails loudly: the build stops rather than ship a wrong bundle.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "resonance_lv2_bundle: %s\n", why.c_str());
  std::exit(1);
}

// The parameter names as a VST 2 host reads them, without the blanks around them that it shows
// as they stand.
std::vector<std::string> parameterNames() {
  std::vector<std::string> names;
  for (std::uint32_t k = 0; k < kNumControlPorts; ++k) {
    const std::string name = kParameterTable[k].name;
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) fail("parameter " + std::to_string(k) + " has no name");
    names.push_back(name.substr(first, name.find_last_not_of(' ') - first + 1));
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

void writeFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
    fail("cannot write " + path);
}

std::string pluginData(const std::vector<std::string>& names) {
  std::string t = kPrefixes;
  t += "\n<" + std::string(kResonanceUri) + ">\n";
  // A project too, as the maintainer and the licence belong to one.
  t += "    a lv2:Plugin , lv2:ReverbPlugin , doap:Project ;\n";
  t += "    doap:name \"Resonance\" ;\n";
  t += "    doap:maintainer [ a foaf:Organization ; foaf:name \"The Resonance project\" ] ;\n";
  t += "    doap:license <http://opensource.org/licenses/MIT> ;\n";
  // The major version is the URI's; the minor and micro ones are the release's.
  t += "    lv2:minorVersion " + std::to_string(RESONANCE_VERSION_MINOR) + " ;\n";
  t += "    lv2:microVersion " + std::to_string(RESONANCE_VERSION_PATCH) + " ;\n";
  t += "    rdfs:comment \"The sympathetic ringing of twelve tuned strings, one per semitone of an octave.\" ;\n";
  t += "    lv2:optionalFeature lv2:hardRTCapable ;\n";
  t += "    ui:ui <" + std::string(kResonanceUiUri) + "> ;\n";
  t += "    lv2:port ";
  for (std::uint32_t k = 0; k < kNumControlPorts; ++k) {
    const ParameterFacts& facts = kParameterTable[k];
    const PortUnit unit = facts.unit;
    const float defaultValue = k < kNumProgramValues ? exactPortValue(k, kFactoryPrograms[0].values[k]) : 0.0f;
    t += "[\n";
    t += "        a lv2:InputPort , lv2:ControlPort ;\n";
    t += "        lv2:index " + std::to_string(k) + " ;\n";
    t += "        lv2:symbol \"" + std::string(facts.symbol) + "\" ;\n";
    t += "        lv2:name \"" + names[k] + "\" ;\n";
    t += "        rdfs:comment \"" + std::string(facts.comment) + "\" ;\n";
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
  // The editor embeds itself in the host's window and needs the host's idle calls to run. The user does not
  // drag its size: it follows the host's scale factor (given at instantiation and set later through the options
  // interface) and the user's zoom, and tells the host its new size through ui:resize.
  t += "\n<" + std::string(kResonanceUiUri) + ">\n";
  t += "    a ui:X11UI ;\n";
  t += "    ui:binary <" + uiBinary + "> ;\n";
  t += "    lv2:requiredFeature ui:parent , ui:idleInterface ;\n";
  t += "    lv2:optionalFeature ui:resize , ui:noUserResize , opts:options ;\n";
  t += "    opts:supportedOption ui:scaleFactor ;\n";
  t += "    lv2:extensionData ui:idleInterface , opts:interface .\n";
  for (const FactoryProgram& program : kFactoryPrograms) {
    t += "\n<" + presetUri(program.name) + ">\n";
    t += "    a pset:Preset ;\n";
    t += "    lv2:appliesTo <" + std::string(kResonanceUri) + "> ;\n";
    t += "    rdfs:seeAlso <presets.ttl> .\n";
  }
  return t;
}

// The factory programs. Output and Mix are one setting shared by every program of the VST 2
// effect, so a program change never moves them: the presets leave those ports alone.
std::string presets() {
  std::vector<std::uint32_t> ports;
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(kNumProgramValues); ++k)
    if (kParameterTable[k].storage == ProgramStorage::currentProgram) ports.push_back(k);
  std::string t = kPrefixes;
  for (const FactoryProgram& program : kFactoryPrograms) {
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(kNumProgramValues); ++k)
      if (kParameterTable[k].storage == ProgramStorage::everyProgram &&
          program.values[k] != kFactoryPrograms[0].values[k])
        fail(std::string("program \"") + program.name + "\" has its own value of a shared setting");
    t += "\n<" + presetUri(program.name) + ">\n";
    t += "    a pset:Preset ;\n";
    t += "    lv2:appliesTo <" + std::string(kResonanceUri) + "> ;\n";
    t += "    rdfs:label \"" + std::string(program.name) + "\" ;\n";
    t += "    lv2:port ";
    for (std::uint32_t k : ports) {
      t += "[\n";
      t += "        lv2:symbol \"" + std::string(kParameterTable[k].symbol) + "\" ;\n";
      t += "        pset:value " + number(exactPortValue(k, program.values[k])) + "\n";
      t += k == ports.back() ? "    ] .\n" : "    ] , ";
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
