/*
 * Feeds an audio file through a plug-in block by block and gathers figures on the result. For each
 * block, run() reads interleaved frames, splitInput() spreads them over one buffer per plug-in
 * input, process() calls the effect, and run() measures and interleaves the output before writing
 * it. After the end of the input the same loop goes on with silence until the tail is over. The
 * buffers are made once in the constructor and reused for every block, so these steps must keep
 * their order.
 */
#include "block_renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// A frame is quiet only if every channel is below this limit. Levels between the two limits, such
// as 0.0005, neither count as quiet nor move the last audible frame.
constexpr float kSilence = 3.16227766e-5f;   // -90 dBFS
constexpr float kAudible = 1.0e-3f;          // -60 dBFS
constexpr double kQuietSeconds = 0.5;
constexpr double kLongestAutomaticTail = 60.0;

}  // namespace

BlockRenderer::BlockRenderer(PluginInstance& plugin, HostContext& context, int fileChannels, int blockSize)
    : plugin_(plugin),
      context_(context),
      fileChannels_(fileChannels),
      blockSize_(blockSize),
      inputs_(std::max(plugin.numInputs(), 0)),
      outputs_(std::max(plugin.numOutputs(), 0)) {
  const auto block = static_cast<std::size_t>(blockSize_);
  fileBlock_.assign(block * static_cast<std::size_t>(fileChannels_), 0.0f);
  // The spare channel keeps the buffer and the pointer list from being empty when the plug-in has
  // no inputs; the outputs get one too.
  inputStore_.assign(block * static_cast<std::size_t>(inputs_ + 1), 0.0f);
  outputStore_.assign(block * static_cast<std::size_t>(outputs_ + 1), 0.0f);
  outputBlock_.assign(block * static_cast<std::size_t>(std::max(outputs_, 1)), 0.0f);
  // The pointers lead into the stores, so the stores must not be resized after this.
  for (int c = 0; c <= inputs_; ++c) inputPointers_.push_back(inputStore_.data() + block * c);
  for (int c = 0; c <= outputs_; ++c) outputPointers_.push_back(outputStore_.data() + block * c);
}

void BlockRenderer::splitInput(sf_count_t frames) {
  const auto n = static_cast<std::size_t>(frames);
  const auto fileChannels = static_cast<std::size_t>(fileChannels_);
  for (int c = 0; c < inputs_; ++c) {
    float* in = inputPointers_[static_cast<std::size_t>(c)];
    if (fileChannels_ == 1) {
      std::copy(fileBlock_.begin(), fileBlock_.begin() + static_cast<std::ptrdiff_t>(n), in);
    } else if (inputs_ == 1) {
      // Averaging keeps the mix within the range of the file: 0.8 and 0.4 give 0.6, not 1.2.
      for (std::size_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (std::size_t k = 0; k < fileChannels; ++k) sum += fileBlock_[i * fileChannels + k];
        in[i] = sum / static_cast<float>(fileChannels);
      }
    } else if (c < fileChannels_) {
      for (std::size_t i = 0; i < n; ++i) in[i] = fileBlock_[i * fileChannels + static_cast<std::size_t>(c)];
    } else {
      std::fill(in, in + n, 0.0f);
    }
  }
}

void BlockRenderer::process(sf_count_t frames, RenderStats& stats) {
  AEffect* effect = plugin_.effect();
  const auto n = static_cast<VstInt32>(frames);
  const bool replacing = plugin_.canReplace();
  // The older process() call adds to its output buffers, so they must start at zero. If the effect
  // has no such function either, the block stays silent.
  if (!replacing) std::fill(outputStore_.begin(), outputStore_.end(), 0.0f);
  context_.beginBlock(static_cast<double>(stats.outputFrames));
  context_.setProcessing(true);
  if (replacing) {
    effect->processReplacing(effect, inputPointers_.data(), outputPointers_.data(), n);
  } else if (effect->process != nullptr) {
    effect->process(effect, inputPointers_.data(), outputPointers_.data(), n);
  }
  context_.setProcessing(false);
}

RenderStats BlockRenderer::run(AudioReader& input, AudioWriter& output, const TailPolicy& tail) {
  RenderStats stats;
  stats.sampleRate = context_.sampleRate();
  const double rate = context_.sampleRate();
  const auto quietNeeded = static_cast<sf_count_t>(std::llround(kQuietSeconds * rate));
  const sf_count_t tailLimit =
      tail.automatic ? std::min<sf_count_t>(std::llround(kLongestAutomaticTail * rate), kLongestAutomaticTailFrames)
                     : static_cast<sf_count_t>(std::llround(std::max(tail.seconds, 0.0) * rate));
  const auto outputs = static_cast<std::size_t>(std::max(outputs_, 1));
  // Quiet frames already count while input is being read. At 48000 Hz, 24000 are needed, so 10000
  // at the end of the input leave 14000 for the tail.
  sf_count_t quietRun = 0;
  sf_count_t tailFrames = 0;
  bool inputEnded = false;

  for (;;) {
    sf_count_t frames = 0;
    if (!inputEnded) {
      frames = input.read(fileBlock_.data(), blockSize_);
      if (frames > 0) {
        splitInput(frames);
        stats.inputFrames += frames;
      } else {
        inputEnded = true;
        std::fill(inputStore_.begin(), inputStore_.end(), 0.0f);
      }
    }
    if (inputEnded) {
      if (tailFrames >= tailLimit || (tail.automatic && quietRun >= quietNeeded)) break;
      // Shortens the last block to the limit: a tail of 1000 frames in blocks of 512 runs as 512
      // and 488.
      frames = std::min<sf_count_t>(blockSize_, tailLimit - tailFrames);
    }

    process(frames, stats);

    sf_count_t keep = frames;
    for (sf_count_t i = 0; i < frames; ++i) {
      bool quiet = true, finite = true;
      for (std::size_t c = 0; c < static_cast<std::size_t>(outputs_); ++c) {
        finite = finite && std::isfinite(outputPointers_[c][i]);
      }
      // The whole frame is checked before any channel is measured, so a frame that ends the tail
      // here leaves no trace in the figures.
      if (!finite && inputEnded && tail.automatic) {
        keep = i;
        stats.tailEndedNonFinite = true;
        break;
      }
      for (std::size_t c = 0; c < static_cast<std::size_t>(outputs_); ++c) {
        const float x = outputPointers_[c][i];
        const float magnitude = std::fabs(x);
        outputBlock_[static_cast<std::size_t>(i) * outputs + c] = x;
        quiet = quiet && magnitude < kSilence;
        // Written as a negation so that NaN, which fails every comparison, counts as audible.
        if (!(magnitude <= kAudible)) stats.lastAudibleFrame = stats.outputFrames + i;
        if (!std::isfinite(x)) {
          ++stats.nonFiniteSamples;
          continue;
        }
        if (magnitude > stats.peak) stats.peak = magnitude;
        if (magnitude > 1.0f) ++stats.clippedSamples;
        stats.sumOfSquares += static_cast<double>(x) * static_cast<double>(x);
      }
      quietRun = quiet ? quietRun + 1 : 0;
      if (inputEnded && tail.automatic && quietRun >= quietNeeded) {
        keep = i + 1;
        break;
      }
    }
    if (outputs_ == 0) std::fill(outputBlock_.begin(), outputBlock_.end(), 0.0f);
    output.write(outputBlock_.data(), keep);
    stats.outputFrames += keep;
    if (inputEnded) tailFrames += keep;
    // Only a tail cut inside a block ends here; one that ends on a block's last frame is caught at
    // the top of the next round.
    if (keep < frames) break;
  }
  return stats;
}
