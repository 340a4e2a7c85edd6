#include "renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host_error.h"

namespace {

constexpr float kSilence = 3.16227766e-5f;   // -90 dBFS
constexpr float kAudible = 1.0e-3f;          // -60 dBFS
constexpr double kQuietSeconds = 0.5;
constexpr double kLongestAutomaticTail = 60.0;

using Clock = std::chrono::steady_clock;

}  // namespace

Renderer::Renderer(PluginInstance& plugin, HostContext& context, int fileChannels, int blockSize)
    : plugin_(plugin),
      context_(context),
      fileChannels_(fileChannels),
      blockSize_(blockSize),
      inputs_(std::max(plugin.numInputs(), 0)),
      outputs_(std::max(plugin.numOutputs(), 0)) {
  const auto block = static_cast<std::size_t>(blockSize_);
  fileBlock_.assign(block * static_cast<std::size_t>(fileChannels_), 0.0f);
  // One channel more than asked keeps the pointers valid for plug-ins that announce none.
  inputStore_.assign(block * static_cast<std::size_t>(inputs_ + 1), 0.0f);
  outputStore_.assign(block * static_cast<std::size_t>(outputs_ + 1), 0.0f);
  outputBlock_.assign(block * static_cast<std::size_t>(std::max(outputs_, 1)), 0.0f);
  for (int c = 0; c <= inputs_; ++c) inputPointers_.push_back(inputStore_.data() + block * c);
  for (int c = 0; c <= outputs_; ++c) outputPointers_.push_back(outputStore_.data() + block * c);
}

void Renderer::splitInput(sf_count_t frames) {
  const auto n = static_cast<std::size_t>(frames);
  const auto fileChannels = static_cast<std::size_t>(fileChannels_);
  for (int c = 0; c < inputs_; ++c) {
    float* in = inputPointers_[static_cast<std::size_t>(c)];
    if (fileChannels_ == 1) {
      // A mono file feeds every input.
      std::copy(fileBlock_.begin(), fileBlock_.begin() + static_cast<std::ptrdiff_t>(n), in);
    } else if (inputs_ == 1) {
      // A mono effect hears the average of all the file's channels.
      for (std::size_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (std::size_t k = 0; k < fileChannels; ++k) sum += fileBlock_[i * fileChannels + k];
        in[i] = sum / static_cast<float>(fileChannels);
      }
    } else if (c < fileChannels_) {
      for (std::size_t i = 0; i < n; ++i) in[i] = fileBlock_[i * fileChannels + static_cast<std::size_t>(c)];
    } else {
      // Inputs beyond the file's channels (a side-chain, say) hear silence.
      std::fill(in, in + n, 0.0f);
    }
  }
}

void Renderer::clearInputs() { std::fill(inputStore_.begin(), inputStore_.end(), 0.0f); }

void Renderer::process(sf_count_t frames, RenderStats& stats) {
  AEffect* effect = plugin_.effect();
  const auto n = static_cast<VstInt32>(frames);
  const bool replacing = plugin_.canReplace();
  if (!replacing) {
    // The accumulating callback adds to what is there.
    std::fill(outputStore_.begin(), outputStore_.end(), 0.0f);
  }
  context_.beginBlock(static_cast<double>(stats.outputFrames));
  context_.setProcessing(true);
  const auto start = Clock::now();
  if (replacing) {
    effect->processReplacing(effect, inputPointers_.data(), outputPointers_.data(), n);
  } else if (effect->process != nullptr) {
    effect->process(effect, inputPointers_.data(), outputPointers_.data(), n);
  }
  stats.secondsInPlugin += std::chrono::duration<double>(Clock::now() - start).count();
  context_.setProcessing(false);
}

RenderStats Renderer::run(AudioReader& input, AudioWriter& output, const TailPolicy& tail, RenderProgress* progress,
                          const volatile std::sig_atomic_t* stop) {
  RenderStats stats;
  stats.sampleRate = context_.sampleRate();
  const auto loopStart = Clock::now();
  const double rate = context_.sampleRate();
  const auto quietNeeded = static_cast<sf_count_t>(std::llround(kQuietSeconds * rate));
  const sf_count_t tailLimit =
      tail.automatic ? std::min<sf_count_t>(std::llround(kLongestAutomaticTail * rate), kLongestAutomaticTailFrames)
                     : static_cast<sf_count_t>(std::llround(std::max(tail.seconds, 0.0) * rate));
  const auto outputs = static_cast<std::size_t>(std::max(outputs_, 1));
  sf_count_t quietRun = 0;
  sf_count_t tailFrames = 0;
  bool inputEnded = false;

  for (;;) {
    if (stop != nullptr && *stop != 0) throw HostError("interrupted", kExitInterrupted);

    sf_count_t frames = 0;
    if (!inputEnded) {
      const auto readStart = Clock::now();
      frames = input.read(fileBlock_.data(), blockSize_);
      stats.secondsReading += std::chrono::duration<double>(Clock::now() - readStart).count();
      if (frames > 0) {
        splitInput(frames);
        stats.inputFrames += frames;
      } else {
        inputEnded = true;
        clearInputs();
      }
    }
    if (inputEnded) {
      if (tailFrames >= tailLimit || (tail.automatic && quietRun >= quietNeeded)) break;
      frames = std::min<sf_count_t>(blockSize_, tailLimit - tailFrames);
    }

    process(frames, stats);

    // Interleave, measure, and for the automatic tail find where the output has gone quiet.
    // Output that is not a finite number never goes quiet: the automatic tail ends before it.
    sf_count_t keep = frames;
    for (sf_count_t i = 0; i < frames; ++i) {
      bool quiet = true, finite = true;
      for (std::size_t c = 0; c < static_cast<std::size_t>(outputs_); ++c) {
        finite = finite && std::isfinite(outputPointers_[c][i]);
      }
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
    const auto writeStart = Clock::now();
    output.write(outputBlock_.data(), keep);
    stats.secondsWriting += std::chrono::duration<double>(Clock::now() - writeStart).count();
    stats.outputFrames += keep;
    if (inputEnded) tailFrames += keep;
    if (progress != nullptr) progress->update(stats.inputFrames, tailFrames);
    if (keep < frames) break;
  }
  stats.secondsTotal = std::chrono::duration<double>(Clock::now() - loopStart).count();
  return stats;
}
