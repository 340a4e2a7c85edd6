/*
 * Translates between the host's normalised values and the core's values, programs and texts. The
 * named parameters take their facts from kParameterTable, with the table index as their ID; the
 * program list has its own ID and is handled first in each function that serves both. Texts are
 * made by the table's hostText and read back by valueFromText, while program names come from the
 * core. Nothing is stored here.
 */
#include "vst3_parameters.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "parameter_table.h"
#include "resonance_core.h"
#include "resonance_program.h"
#include "text16.h"
#include "value_from_text.h"

namespace {

// Steps are the gaps between programs, so six programs make 5.
constexpr std::int32_t kProgramSteps = kNumPrograms - 1;

const char* unitOf(PortUnit unit) {
  switch (unit) {
    case PortUnit::decibel: return "dB";
    case PortUnit::percent: return "%";
    case PortUnit::semitone: return "semitones";
    case PortUnit::cent: return "cents";
    case PortUnit::toggle: break;
  }
  return "";
}

// Strips spaces only, at both ends: "  Mix " gives "Mix", and a text of nothing but spaces gives
// an empty one.
std::string trimmed(const char* text) {
  std::string s(text);
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool isVst3Parameter(vst3::ParamID id) { return id < static_cast<vst3::ParamID>(kNumNamedParams) || id == kProgramParameterId; }

bool vst3ParameterInfo(std::int32_t index, vst3::ParameterInfo& info) {
  if (index < 0 || index >= kNumVst3Parameters) return false;
  std::memset(&info, 0, sizeof info);
  info.unitId = vst3::kRootUnitId;
  // The program list comes last by index, just after the named parameters, though its ID is
  // kProgramParameterId; index and ID agree only for the others.
  if (index == kNumNamedParams) {
    info.id = kProgramParameterId;
    copyText16("Program", info.title, 128);
    copyText16("Program", info.shortTitle, 128);
    info.stepCount = kProgramSteps;
    info.defaultNormalizedValue = 0.0;
    info.flags = vst3::ParameterInfo::kCanAutomate | vst3::ParameterInfo::kIsList | vst3::ParameterInfo::kIsProgramChange;
    return true;
  }
  const ParameterFacts& facts = kParameterTable[index];
  info.id = static_cast<vst3::ParamID>(index);
  const std::string name = trimmed(facts.name);
  copyText16(name.c_str(), info.title, 128);
  copyText16(name.c_str(), info.shortTitle, 128);
  copyText16(unitOf(facts.unit), info.units, 128);
  info.flags = vst3::ParameterInfo::kCanAutomate;
  if (index == kBypass) {
    info.stepCount = 1;
    info.defaultNormalizedValue = 0.0;
    info.flags |= vst3::ParameterInfo::kIsBypass;
  } else {
    // Transpose too is continuous at the boundary, as for VST 2: the engine takes the nearest semitone.
    info.stepCount = 0;
    // The defaults are the first factory program's values, which matches the program list's own
    // default of 0.0.
    info.defaultNormalizedValue = kFactoryPrograms[0].values[index];
  }
  return true;
}

float coreValue(vst3::ParamID id, double value) {
  if (id == static_cast<vst3::ParamID>(kBypass)) return value >= 0.5 ? 1.0f : 0.0f;
  return static_cast<float>(value);
}

std::int32_t programForValue(double value) {
  // Written as a negation so that NaN, which fails every comparison, also lands on program 0 and
  // never reaches the cast.
  if (!(value > 0.0)) return 0;
  if (value >= 1.0) return kProgramSteps;
  // Adding 0.5 before the cut rounds to the nearest step: 0.25 gives 1.25 + 0.5 = 1.75, so program
  // 1.
  return static_cast<std::int32_t>(value * kProgramSteps + 0.5);
}

// The inverse of programForValue for a valid program: 3 gives 0.6, which reads back as 3.
double valueForProgram(std::int32_t program) { return static_cast<double>(program) / kProgramSteps; }

std::string vst3ParameterText(const ResonanceCore& core, vst3::ParamID id, double value) {
  if (id == kProgramParameterId) {
    char name[kProgramNameSize];
    core.storedProgramName(programForValue(value), name);
    return name;
  }
  // Guards the table access below, which uses the ID as index.
  if (id >= static_cast<vst3::ParamID>(kNumNamedParams)) return std::string();
  char text[256] = {};
  kParameterTable[id].hostText(coreValue(id, value), text);
  return trimmed(text);
}

bool vst3ParameterValue(const ResonanceCore& core, vst3::ParamID id, const std::string& text, double& value) {
  if (id == kProgramParameterId) {
    const std::string wanted = trimmed(text.c_str());
    // Names are tried before numbers, so a program named "3" wins over the third one; among equal
    // names the lowest program wins.
    for (std::int32_t p = 0; p < kNumPrograms; ++p) {
      char name[kProgramNameSize];
      core.storedProgramName(p, name);
      if (wanted == name) {
        value = valueForProgram(p);
        return true;
      }
    }
    // A program's number, counted from 1 as a host lists them.
    char* end = nullptr;
    const long number = std::strtol(wanted.c_str(), &end, 10);
    // Text left after the digits refuses the whole entry, and a number too large for strtol comes
    // back as an extreme that the range check refuses. "3" passes and selects program 2, value
    // 0.4.
    if (wanted.empty() || *end != 0 || number < 1 || number > kNumPrograms) return false;
    value = valueForProgram(static_cast<std::int32_t>(number - 1));
    return true;
  }
  if (id >= static_cast<vst3::ParamID>(kNumNamedParams)) return false;
  const TextValue read = valueFromText(static_cast<std::int32_t>(id), text, BareNumber::inUnit);
  if (!read.ok) return false;
  value = read.normalised;
  return true;
}
