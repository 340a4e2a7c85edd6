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

struct TailPolicy {
  // Automatic: until the output has stayed below -90 dBFS for half a second, or until it is not a
  // finite number; at most a minute and at most kLongestAutomaticTailFrames.
  bool automatic = true;
  double seconds = 0.0;  // the fixed tail when not automatic
};

// A minute at 192 kHz: the automatic tail of a file at a higher rate ends sooner.
constexpr long long kLongestAutomaticTailFrames = 60LL * 192000;

struct RenderStats {
  double sampleRate = 0.0;
  sf_count_t inputFrames = 0;
  sf_count_t outputFrames = 0;
  float peak = 0.0f;  // of the finite samples
  std::uint64_t clippedSamples = 0;    // finite, beyond -1..1
  std::uint64_t nonFiniteSamples = 0;  // NaN or infinite
  bool tailEndedNonFinite = false;     // the automatic tail stopped at output that is not finite
  double sumOfSquares = 0.0;
  sf_count_t lastAudibleFrame = -1;  // last frame above -60 dBFS, -1 if none
  double secondsInPlugin = 0.0;      // wall time inside the audio callbacks
  double secondsReading = 0.0;       // wall time reading and decoding the input
  double secondsWriting = 0.0;       // wall time encoding and writing the output
  double secondsTotal = 0.0;         // wall time of the whole loop
};

// Told the input's length once, then called once per block with the frames rendered so far.
class RenderProgress {
 public:
  virtual ~RenderProgress() = default;
  virtual void begin(sf_count_t totalInputFrames, double sampleRate) = 0;
  virtual void update(sf_count_t inputFramesDone, sf_count_t tailFramesDone) = 0;
};

class Renderer {
 public:
  // Takes every buffer the loop will need; nothing is allocated once run() starts.
  Renderer(PluginInstance& plugin, HostContext& context, int fileChannels, int blockSize);

  // Render thread. The plug-in must already be switched on. `stop` is polled once per block;
  // when it is set, run() throws HostError with kExitInterrupted.
  RenderStats run(AudioReader& input, AudioWriter& output, const TailPolicy& tail, RenderProgress* progress,
                  const volatile std::sig_atomic_t* stop);

 private:
  void splitInput(sf_count_t frames);
  void clearInputs();
  void process(sf_count_t frames, RenderStats& stats);

  PluginInstance& plugin_;
  HostContext& context_;
  int fileChannels_;
  int blockSize_;
  int inputs_;
  int outputs_;
  std::vector<float> fileBlock_;     // interleaved, as read
  std::vector<float> inputStore_;    // inputs_ channels of blockSize_ frames
  std::vector<float> outputStore_;   // outputs_ channels of blockSize_ frames
  std::vector<float> outputBlock_;   // interleaved, as written
  std::vector<float*> inputPointers_;
  std::vector<float*> outputPointers_;
};
