/*
 * Wraps one VST 2 effect record and makes the host's calls on it. The constructor gets the record
 * from the library's entry point, checks it and opens it; later calls go through dispatch or the
 * record's own function pointers. Counts, names and values are asked of the plug-in afresh, and
 * the only state kept beside the record is whether processing is on. applySettings joins the
 * lookups, the text parsing and the setters for a command line.
 */
#include "plugin_instance.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "host_error.h"
#include "parameter_table.h"
#include "text_format.h"
#include "value_from_text.h"

namespace {

// Plug-ins often write more than the 8 or 24 characters the interface once promised.
constexpr std::size_t kTextBuffer = 256;

}  // namespace

PluginInstance::PluginInstance(const PluginLibrary& library, HostContext& context) {
  {
    // The plug-in may call the host from inside its entry point, before there is a record to
    // attach, so this scope covers exactly that call.
    HostContext::Construction construction(context);
    record = library.entry()(&HostContext::callback);
  }
  if (record == nullptr) {
    throw HostError("'" + library.path() + "': the plug-in's entry point returned no effect");
  }
  // The magic is tested before the dispatcher is read: without it, the memory need not have an
  // AEffect's layout.
  if (record->magic != kEffectMagic) {
    record = nullptr;
    throw HostError("'" + library.path() + "': the entry point's answer is not a VST 2 effect (bad magic)");
  }
  if (record->dispatcher == nullptr) {
    record = nullptr;
    throw HostError("'" + library.path() + "': the effect has no dispatcher");
  }
  // Attached before effOpen because the plug-in may already call the host while it opens.
  context.attach(record);
  // effOpen answers 0 or 1 depending on the plug-in; neither is a failure.
  dispatch(effOpen);
}

PluginInstance::~PluginInstance() {
  if (record == nullptr) return;
  // Reached with processing on when a render throws midway; renderFile switches it off itself on
  // the normal path. effClose comes last because the effect may free its record there.
  if (processing) setProcessing(false);
  dispatch(effClose);
}

VstIntPtr PluginInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const {
  return record->dispatcher(record, opcode, index, value, ptr, opt);
}

// The rate travels in the float argument, which holds whole numbers exactly up to 16777216, so
// 44100 or 192000 arrives unchanged.
void PluginInstance::setSampleRate(double sampleRate) {
  dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
}

void PluginInstance::setBlockSize(int blockSize) { dispatch(effSetBlockSize, 0, blockSize); }

void PluginInstance::setProcessing(bool on) {
  dispatch(effMainsChanged, 0, on ? 1 : 0);
  processing = on;
}

// Both the flag and the pointer are required; otherwise Renderer::process falls back to the
// accumulating callback.
bool PluginInstance::canReplace() const {
  return (record->flags & effFlagsCanReplacing) != 0 && record->processReplacing != nullptr;
}

float PluginInstance::parameter(int index) const {
  return record->getParameter != nullptr ? record->getParameter(record, index) : 0.0f;
}

void PluginInstance::setParameter(int index, float value) {
  if (record->setParameter != nullptr) record->setParameter(record, index, value);
}

// The zeroed buffer turns an opcode the plug-in ignores into an empty string, and the forced last
// terminator keeps the conversion to std::string inside the buffer.
std::string PluginInstance::text(VstInt32 opcode, VstInt32 index) const {
  char buffer[kTextBuffer] = {};
  dispatch(opcode, index, 0, buffer);
  buffer[kTextBuffer - 1] = '\0';
  return buffer;
}

std::string PluginInstance::parameterName(int index) const { return text(effGetParamName, index); }
std::string PluginInstance::parameterLabel(int index) const { return text(effGetParamLabel, index); }
std::string PluginInstance::parameterDisplay(int index) const { return text(effGetParamDisplay, index); }

int PluginInstance::program() const { return static_cast<int>(dispatch(effGetProgram)); }
void PluginInstance::setProgram(int program) { dispatch(effSetProgram, 0, program); }
std::string PluginInstance::programName() const { return text(effGetProgramName); }

std::vector<std::string> PluginInstance::programNames() {
  std::vector<std::string> names;
  bool indexed = true;
  for (int i = 0; i < numPrograms() && indexed; ++i) {
    char buffer[kTextBuffer] = {};
    // A zero answer ends the loop, though a name has been pushed for that program too. If program
    // 3 of 8 is refused, four entries are dropped and all eight are asked for again by selection.
    // With no programs the loop never runs and the empty list is returned.
    indexed = dispatch(effGetProgramNameIndexed, i, -1, buffer) != 0;
    buffer[kTextBuffer - 1] = '\0';
    names.push_back(buffer);
  }
  if (indexed) return names;
  names.clear();
  const int current = program();
  for (int i = 0; i < numPrograms(); ++i) {
    setProgram(i);
    names.push_back(programName());
  }
  if (numPrograms() > 0) setProgram(current);
  return names;
}

std::string PluginInstance::effectName() const { return text(effGetEffectName); }
std::string PluginInstance::vendor() const { return text(effGetVendorString); }
std::string PluginInstance::product() const { return text(effGetProductString); }
int PluginInstance::vendorVersion() const { return static_cast<int>(dispatch(effGetVendorVersion)); }

int PluginInstance::findParameter(const std::string& nameOrIndex) const {
  if (isWholeNumber(nameOrIndex)) {
    // strtol stops at LONG_MAX for too many digits, so a huge number fails the range test instead
    // of wrapping to a valid index. A whole number is never tried as a name: with 10 parameters,
    // "12" goes straight to the error.
    const long index = std::strtol(trimmed(nameOrIndex).c_str(), nullptr, 10);
    if (index < numParams()) return static_cast<int>(index);
  } else {
    for (int i = 0; i < numParams(); ++i) {
      // The first match wins, so a later parameter with the same name can be reached only by its
      // index.
      if (sameName(parameterName(i), nameOrIndex)) return i;
    }
  }
  std::vector<std::string> valid;
  for (int i = 0; i < numParams(); ++i) {
    const std::string name = trimmed(parameterName(i));
    if (!name.empty()) valid.push_back(name);
  }
  std::string message = "unknown parameter '" + nameOrIndex + "'; ";
  if (numParams() == 0) {
    message += "the plug-in has no parameters";
  } else {
    message += "parameters: " + joined(valid, ", ") + " (or an index 0 to " + std::to_string(numParams() - 1) + ")";
  }
  throw HostError(message, kExitUsage);
}

int PluginInstance::findProgram(const std::string& nameOrNumber) {
  if (isWholeNumber(nameOrNumber)) {
    const long number = std::strtol(trimmed(nameOrNumber).c_str(), nullptr, 10);
    if (number < numPrograms()) return static_cast<int>(number);
  }
  // Fetched only once a valid number is ruled out, since programNames may have to select every
  // program in turn. A number out of range still needs the names for its message.
  const std::vector<std::string> names = programNames();
  if (!isWholeNumber(nameOrNumber)) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (sameName(names[i], nameOrNumber)) return static_cast<int>(i);
    }
  }
  std::string message = "unknown program '" + nameOrNumber + "'; ";
  if (names.empty()) {
    message += "the plug-in has no programs";
  } else {
    std::vector<std::string> valid;
    for (const auto& name : names) valid.push_back(trimmed(name));
    message += "programs: " + joined(valid, ", ") + " (or a number 0 to " + std::to_string(names.size() - 1) + ")";
  }
  throw HostError(message, kExitUsage);
}

bool PluginInstance::hasResonanceParameters() const {
  // The count must match exactly, but only the first kNumNamedParams names are compared, character
  // for character.
  if (numParams() != kNumParams) return false;
  for (int i = 0; i < kNumNamedParams; ++i) {
    if (parameterName(i) != kParameterTable[i].name) return false;
  }
  return true;
}

float PluginInstance::valueFromText(int index, const std::string& text) const {
  if (hasResonanceParameters() && isNamedParameter(index)) {
    // The leading :: reaches the free function, which this member of the same name would otherwise
    // hide.
    const TextValue value = ::valueFromText(index, text);
    if (!value.ok) throw HostError(value.problem, kExitUsage);
    return value.normalised;
  }
  const std::string t = trimmed(text);
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(t.c_str(), &end);
  // strtod sets errno but never clears it, hence the reset above. The end test refuses "0.5x", the
  // errno test "1e999", and isfinite "nan" and "inf", which strtod itself accepts.
  if (t.empty() || end != t.c_str() + t.size() || errno != 0 || !std::isfinite(value)) {
    throw HostError("'" + t + "' is not a number; this plug-in's parameters take a normalised value from 0 to 1 "
                    "(units are known for Resonance's)", kExitUsage);
  }
  if (value < 0.0 || value > 1.0) {
    throw HostError("'" + t + "' is outside 0 to 1, the normalised range", kExitUsage);
  }
  return static_cast<float>(value);
}

// Works in two passes: every name and value is resolved before any parameter is set, so a bad
// third setting leaves the first two unapplied. A parameter named twice is set twice, and the
// later value holds.
std::vector<std::pair<int, float>> PluginInstance::applySettings(
    const std::optional<std::string>& program, const std::vector<std::pair<std::string, std::string>>& settings) {
  std::vector<std::pair<int, float>> values;
  for (const auto& [name, text] : settings) {
    const int index = findParameter(name);
    try {
      values.emplace_back(index, valueFromText(index, text));
    } catch (const HostError& error) {
      // Adds the setting to a refused value's message. An unknown name is thrown outside the try
      // and passes through as findParameter worded it.
      throw HostError("--set " + name + "=" + text + ": " + error.what(), kExitUsage);
    }
  }
  // The program goes first because selecting one usually replaces the parameter values, which
  // would undo the settings.
  if (program) setProgram(findProgram(*program));
  for (const auto& [index, value] : values) setParameter(index, value);
  return values;
}
