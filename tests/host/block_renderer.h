// The render loop in its plainest form, kept to check the host's against: every block read, run through
// the plug-in, measured frame by frame and written on its own. The host's loop reads and writes in chunks
// and measures a channel at a time; its files and figures must be these, byte for byte.
#pragma once

#include <csignal>

#include "renderer.h"

// Like Renderer: takes its buffers up front; run() on one thread with the plug-in switched on.
class BlockRenderer {
 public:
  BlockRenderer(PluginInstance& plugin, HostContext& context, int fileChannels, int blockSize);
  // Always measures the loudness (sum of squares, last audible frame).
  RenderStats run(AudioReader& input, AudioWriter& output, const TailPolicy& tail);

 private:
  void splitInput(sf_count_t frames);
  void process(sf_count_t frames, RenderStats& stats);

  PluginInstance& plugin;
  HostContext& context;
  int fileChannels;
  int blockSize;
  int inputs;
  int outputs;
  std::vector<float> fileBlock;
  std::vector<float> inputStore;
  std::vector<float> outputStore;
  std::vector<float> outputBlock;
  std::vector<float*> inputPointers;
  std::vector<float*> outputPointers;
};
