/*
 * One static table joins a command's name to its operand count, its option set and the function
 * that runs it. The lookup and the list of names both walk that table, so a row added there
 * reaches both.
 */
#include "commands.h"

const Command kCommands[] = {
    {"render", "IN OUT", 2, "run the audio file IN through the plug-in into OUT",
     kPluginOption | kProgramOption | kSetOption | kTailOption | kBlockOption | kQuietOption | kVerboseOption |
         kBitsOption | kNoDitherOption,
     runRender},
    {"info", "", 0, "the plug-in's record, its parameters (names, labels, texts, values) and programs",
     kPluginOption | kProgramOption | kSetOption | kJsonOption | kVerboseOption, runInfo},
    {"demo", "OUTDIR", 1, "a short dry phrase and one rendering of it per program, with a table",
     kPluginOption | kBlockOption, runDemo},
    {"snapshot", "OUT.png", 1, "a picture of the plug-in's editor",
     kPluginOption | kProgramOption | kSetOption | kClickOption | kScaleOption | kVerboseOption, runSnapshot},
    {"live", "", 0, "play through the plug-in on JACK, with its editor",
     kPluginOption | kProgramOption | kSetOption | kNameOption | kStateOption | kConnectOption | kNoEditorOption |
         kVerboseOption,
     runLive},
};
// Counted in this file because the header declares the array without a size.
const int kNumCommands = static_cast<int>(sizeof kCommands / sizeof kCommands[0]);

// The match is exact, case included, and the result points into the static table, so the caller
// must not free it.
const Command* findCommand(const std::string& name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

std::string commandNames() {
  std::string names;
  for (int i = 0; i < kNumCommands; ++i) {
    // The five rows give "render, info, demo, snapshot or live".
    if (i > 0) names += i + 1 == kNumCommands ? " or " : ", ";
    names += kCommands[i].name;
  }
  return names;
}
