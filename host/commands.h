// The commands of `resonance`, in one table: each command's name, operands, options and what runs it. The
// parser, the help and main take the names from here, and the release's manual page from the help. Each command
// answers its exit code or throws HostError. Main thread only: the render runs on it too, and `stop` is set by
// the signal handler, to the signal's number.
#pragma once

#include <csignal>
#include <string>

#include "command_line.h"

// One bit per option, for the set each command takes.
enum OptionBit : unsigned {
  kPluginOption = 1u << 0,
  kProgramOption = 1u << 1,
  kSetOption = 1u << 2,
  kClickOption = 1u << 3,
  kTailOption = 1u << 4,
  kBlockOption = 1u << 5,
  kJsonOption = 1u << 6,
  kQuietOption = 1u << 7,
  kVerboseOption = 1u << 8,
  kBitsOption = 1u << 9,
  kNoDitherOption = 1u << 10,
  kScaleOption = 1u << 11,
  kNameOption = 1u << 12,
  kStateOption = 1u << 13,
  kConnectOption = 1u << 14,
  kNoEditorOption = 1u << 15,
};

using CommandRun = int (*)(const CommandLine& line, const std::string& pluginPath,
                           const volatile std::sig_atomic_t* stop);

struct Command {
  const char* name;
  const char* operands;  // as the usage and the refusals name them: "IN OUT", or "" for none
  int operandCount;
  const char* summary;   // the general help's line
  unsigned options;      // OptionBits
  CommandRun run;
};

// In the order the help lists them.
extern const Command kCommands[];
extern const int kNumCommands;

// The command of this name, or null.
const Command* findCommand(const std::string& name);
// "render, info, demo or snapshot".
std::string commandNames();

int runRender(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop);
int runInfo(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop);
int runDemo(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop);
int runSnapshot(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop);
int runLive(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop);
