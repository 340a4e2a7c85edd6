// The command line of `resonance`, parsed into what each command needs.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "renderer.h"

struct CommandLine {
  std::string command;                  // render, info, demo, snapshot, help or version
  std::string helpTopic;                // for help: the command asked about, or empty
  std::vector<std::string> arguments;   // positional, after the command
  std::string plugin;                   // empty: the resonance.so beside the executable
  std::optional<std::string> program;
  std::vector<std::pair<std::string, float>> settings;  // --set NAME=VALUE, in order
  std::vector<std::pair<int, int>> clicks;  // --click X,Y, in order
  TailPolicy tail;
  int blockSize = 512;
  bool json = false;
  bool quiet = false;
  bool verbose = false;
};

// Throws HostError (kExitUsage) for anything it cannot make sense of.
CommandLine parseCommandLine(int argc, const char* const* argv);
