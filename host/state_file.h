// The settings `resonance live` keeps between runs (the current program, the programs' names and the
// parameters' values) in a small text file of its own that a person can read and edit:
//
//   program = 3
//   program 0 name = "Default"
//   Decay = 0.600000024  # 60 %
//
// Blank lines and lines starting with # are skipped; what follows a value after # is the plug-in's own text for
// it, written for the reader and not read back.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct LiveSettings {
  struct Value {
    int index = 0;      // the parameter's index in the plug-in
    std::string name;   // its name as the file gives it
    float value = 0.0f;
    std::string shown;  // the plug-in's text for the value, with its unit (written only)
  };
  int program = -1;  // -1: none given
  std::vector<std::pair<int, std::string>> programNames;  // program number and name, in the file's order
  std::vector<Value> values;                              // in the file's order
};

// Main thread only.
class StateFile {
 public:
  explicit StateFile(std::string path) : path(std::move(path)) {}

  const std::string& filePath() const { return path; }
  bool exists() const;
  // The whole file, checked against the plug-in's parameter names (an empty name is not a key) and its number of
  // programs. Throws HostError "'PATH' line N: ..." for the first line it cannot take, so nothing of a bad file
  // is applied.
  LiveSettings read(const std::vector<std::string>& parameterNames, int programCount) const;
  // Throws HostError when the file could not be written at the end (its folder missing or not writable), so a
  // session does not run only to lose its settings.
  void checkWritable() const;
  // Writes a temporary file beside it and renames it over the old one, so a reader never sees half a file.
  // Throws HostError when it cannot.
  void write(const LiveSettings& settings) const;

  // The text that write() puts in the file.
  static std::string format(const LiveSettings& settings);

 private:
  std::string path;
};
