// One effect made by a plug-in library's entry point, and the dispatcher calls a host makes on it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host_context.h"
#include "plugin_library.h"
#include "aeffect.h"

// Main thread only, except the audio callbacks that Renderer makes through effect().
class PluginInstance {
 public:
  // Calls the entry point and effOpen; throws HostError when the entry point answers null or a
  // record without the VST 2 magic.
  PluginInstance(const PluginLibrary& library, HostContext& context);
  // Switches processing off if it is on, then effClose.
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  AEffect* effect() const { return record; }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) const;

  void setSampleRate(double sampleRate);
  void setBlockSize(int blockSize);
  void setProcessing(bool on);

  int numParams() const { return record->numParams; }
  int numPrograms() const { return record->numPrograms; }
  int numInputs() const { return record->numInputs; }
  int numOutputs() const { return record->numOutputs; }
  bool canReplace() const;

  float parameter(int index) const;
  void setParameter(int index, float value);
  std::string parameterName(int index) const;
  std::string parameterLabel(int index) const;
  std::string parameterDisplay(int index) const;

  int program() const;
  void setProgram(int program);
  std::string programName() const;
  // Every program's name: effGetProgramNameIndexed where the plug-in answers it, otherwise by
  // selecting each program in turn and then the current one again.
  std::vector<std::string> programNames();

  std::string effectName() const;
  std::string vendor() const;
  std::string product() const;
  int vendorVersion() const;

  // The index of the parameter a command line names (by index or by name), or throws HostError
  // listing the valid names.
  int findParameter(const std::string& nameOrIndex) const;
  int findProgram(const std::string& nameOrNumber);
  // The normalised value a command line's VALUE gives parameter `index`. Resonance's parameters take a value in
  // the unit they are read in ("-6dB", "50%", "-12st", "+25c") or a bare normalised number; another plug-in's
  // take the bare number only. Throws HostError (kExitUsage) saying why and naming the range when it is refused.
  float valueFromText(int index, const std::string& text) const;
  // Selects `program` (when given) and then sets each NAME=VALUE in order, answering each index and the value
  // set. Throws HostError (kExitUsage) for a name, program or value that does not exist, before anything is set.
  std::vector<std::pair<int, float>> applySettings(const std::optional<std::string>& program,
                                                   const std::vector<std::pair<std::string, std::string>>& settings);

 private:
  std::string text(VstInt32 opcode, VstInt32 index = 0) const;
  // Whether the plug-in's named parameters are Resonance's, so their units are known.
  bool hasResonanceParameters() const;

  AEffect* record = nullptr;
  bool processing = false;
};
