// The render loop: an input file through an effect's audio callbacks into an output file, block by
// block, followed by a tail after the input ends.
#pragma once

#include <sndfile.h>

#include <csignal>
#include <cstdint>
#include <vector>

#include "audio_reader.h"
#include "audio_writer.h"
#include "host_context.h"
#include "plugin_instance.h"
#include "tail_rule.h"

struct TailPolicy {
  // Automatic: until the output has stayed below -90 dBFS for half a second, or until it is not a
  // finite number; at most a minute and at most kLongestAutomaticTailFrames (tail_rule.h, whose rule
  // tells plug-in hosts the same tail from the engine's coefficients).
  bool automatic = true;
  double seconds = 0.0;  // the fixed tail when not automatic
};


struct RenderStats {
  double sampleRate = 0.0;
  sf_count_t inputFrames = 0;
  sf_count_t outputFrames = 0;
  float peak = 0.0f;  // of the finite samples
  std::uint64_t clippedSamples = 0;    // finite, beyond -1..1
  std::uint64_t nonFiniteSamples = 0;  // NaN or infinite
  bool tailEndedNonFinite = false;     // the automatic tail stopped at output that is not finite
  // Only when the loop is asked for loudness: the sum of the finite samples' squares in the order of the
  // frames, and the last frame above -60 dBFS (-1 if none).
  double sumOfSquares = 0.0;
  sf_count_t lastAudibleFrame = -1;
  double secondsInPlugin = 0.0;      // wall time inside the audio callbacks
  double secondsReading = 0.0;       // wall time reading and decoding the input
  double secondsWriting = 0.0;       // wall time encoding and writing the output
  double secondsTotal = 0.0;         // wall time of the whole loop
};

// Told the input's length once, then called once per chunk with the frames rendered so far.
class RenderProgress {
 public:
  virtual ~RenderProgress() = default;
  virtual void begin(sf_count_t totalInputFrames, double sampleRate) = 0;
  virtual void update(sf_count_t inputFramesDone, sf_count_t tailFramesDone) = 0;
};

// The files are read and written a chunk at a time, some 16 k frames (a whole number of blocks), while the
// plug-in is called block by block as the host was asked: its blocks, and so its output, do not depend on
// the chunks.
class Renderer {
 public:
  // Takes every buffer the loop will need; nothing is allocated once run() starts. With `loudness`,
  // run() also sums the squares and finds the last audible frame, which cost a pass of their own.
  Renderer(PluginInstance& plugin, HostContext& context, int fileChannels, int blockSize, bool loudness = false);

  // Render thread. The plug-in must already be switched on. `stop` is polled once per block;
  // when it is set, run() throws HostError with kExitInterrupted. An input without frames renders no tail.
  RenderStats run(AudioReader& input, AudioWriter& output, const TailPolicy& tail, RenderProgress* progress,
                  const volatile std::sig_atomic_t* stop);

  // Frames per chunk for a block size: the fewest whole blocks that make at least 16384 frames.
  static sf_count_t chunkFramesFor(int blockSize);

 private:
  sf_count_t readChunk(AudioReader& input, RenderStats& stats);
  void splitInput(sf_count_t frames);
  void process(sf_count_t offset, sf_count_t frames, bool tail, RenderStats& stats, sf_count_t position);
  sf_count_t trailingQuietFrames(sf_count_t frames) const;
  void writeChunk(AudioWriter& output, sf_count_t frames, RenderStats& stats);

  PluginInstance& plugin;
  HostContext& context;
  int fileChannels;
  int blockSize;
  bool loudness;
  int inputs;
  int outputs;
  sf_count_t chunkFrames;
  std::vector<float> fileChunk;     // interleaved, as read
  std::vector<float> inputStore;    // inputs + 1 channels of chunkFrames frames
  std::vector<float> outputStore;   // outputs + 1 channels of chunkFrames frames
  std::vector<float> outputChunk;   // interleaved, as written
  std::vector<float*> inputPointers;
  std::vector<float*> outputPointers;
};
