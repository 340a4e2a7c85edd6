// The command line of `resonance`, parsed into what each command needs.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio_writer.h"
#include "renderer.h"

struct CommandLine {
  std::string command;                  // render, info, demo, snapshot, help or version
  std::string helpTopic;                // for help: the command asked about, or empty
  std::vector<std::string> arguments;   // positional, after the command
  std::string plugin;                   // empty: the resonance.so beside the executable
  std::optional<std::string> program;
  // --set NAME=VALUE, in order, VALUE as given: what it means depends on the parameter.
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::pair<int, int>> clicks;  // --click X,Y, in order
  double scale = 0.0;                   // --scale 1|1.5|2: the screen's factor given to the editor; 0 gives none
  TailPolicy tail;
  int blockSize = 512;
  SampleBits bits = SampleBits::asFormat;
  bool dither = true;
  // live: the JACK client's name, the settings file, what to connect (nullopt: nothing; "IN,OUT", either side
  // possibly empty, or empty for the system's ports) and whether to run without the editor.
  std::string clientName = "Resonance";
  std::string statePath;
  std::optional<std::string> connect;
  bool noEditor = false;
  bool json = false;
  bool quiet = false;
  bool verbose = false;
};

// Throws HostError (kExitUsage) for anything it cannot make sense of, and for an option the command does not
// take.
CommandLine parseCommandLine(int argc, const char* const* argv);
