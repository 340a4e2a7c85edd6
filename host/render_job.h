// One file rendered through a fresh effect of a plug-in library, in the order a host drives it:
// open, sample rate, block size, program and parameters, processing on, audio, processing off, close.
#pragma once

#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio_writer.h"
#include "plugin_library.h"
#include "renderer.h"

struct RenderJob {
  std::string input;
  std::string output;
  std::optional<std::string> program;
  std::vector<std::pair<std::string, std::string>> settings;  // NAME=VALUE, as given
  TailPolicy tail;
  SampleBits bits = SampleBits::asFormat;
  bool dither = true;
  int blockSize = 512;
  bool verbose = false;
  bool loudness = false;  // the sum of squares and the last audible frame, for the demo's table
};

// What renderFile did: the loop's figures and the format OUT was written in.
struct RenderResult {
  RenderStats stats;
  WrittenFormat format;
};

// Main thread (it is also the render thread). Throws HostError; OUT is only ever replaced whole.
RenderResult renderFile(const PluginLibrary& library, const RenderJob& job, RenderProgress* progress,
                       const volatile std::sig_atomic_t* stop);
