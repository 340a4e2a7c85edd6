/*
 * Carries audio from a reader through the plug-in to a writer and gathers the figures on the way.
 * Interleaved file frames are split into one buffer per plug-in input, and the plug-in's output
 * buffers are interleaved again for writing. Once the reader runs dry, the loop feeds silence
 * until the tail reaches its limit or, if automatic, has stayed quiet long enough. The running
 * count of output frames also gives the plug-in its position, so it must grow only after a block
 * is processed.
 */
#include "block_renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// The automatic tail's levels and lengths are tail_rule.h's, as the host's.
constexpr float kAudible = 1.0e-3f;          // -60 dBFS

}  // namespace

BlockRenderer::BlockRenderer(PluginInstance& plugin, HostContext& context, int fileChannels, int blockSize)
    : plugin(plugin),
      context(context),
      fileChannels(fileChannels),
      blockSize(blockSize),
      inputs(std::max(plugin.numInputs(), 0)),
      outputs(std::max(plugin.numOutputs(), 0)) {
  const auto block = static_cast<std::size_t>(blockSize);
  fileBlock.assign(block * static_cast<std::size_t>(fileChannels), 0.0f);
  // One channel more than the plug-in has, so that the pointer arrays are never empty. Two inputs
  // at 512 frames give 1536 floats, with pointers at 0, 512 and 1024. Resizing a store later would
  // leave its pointers dangling.
  inputStore.assign(block * static_cast<std::size_t>(inputs + 1), 0.0f);
  outputStore.assign(block * static_cast<std::size_t>(outputs + 1), 0.0f);
  outputBlock.assign(block * static_cast<std::size_t>(std::max(outputs, 1)), 0.0f);
  for (int c = 0; c <= inputs; ++c) inputPointers.push_back(inputStore.data() + block * c);
  for (int c = 0; c <= outputs; ++c) outputPointers.push_back(outputStore.data() + block * c);
}

void BlockRenderer::splitInput(sf_count_t frames) {
  const auto n = static_cast<std::size_t>(frames);
  const auto stride = static_cast<std::size_t>(fileChannels);
  for (int c = 0; c < inputs; ++c) {
    float* in = inputPointers[static_cast<std::size_t>(c)];
    // A mono file feeds every input. Several channels into one input are averaged, so 0.5 and 0.1
    // give 0.3; otherwise channels pair up by index and spare inputs get silence.
    if (fileChannels == 1) {
      std::copy(fileBlock.begin(), fileBlock.begin() + static_cast<std::ptrdiff_t>(n), in);
    } else if (inputs == 1) {
      for (std::size_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (std::size_t k = 0; k < stride; ++k) sum += fileBlock[i * stride + k];
        in[i] = sum / static_cast<float>(stride);
      }
    } else if (c < fileChannels) {
      for (std::size_t i = 0; i < n; ++i) in[i] = fileBlock[i * stride + static_cast<std::size_t>(c)];
    } else {
      std::fill(in, in + n, 0.0f);
    }
  }
}

void BlockRenderer::process(sf_count_t frames, RenderStats& stats) {
  AEffect* effect = plugin.effect();
  const auto n = static_cast<VstInt32>(frames);
  const bool replacing = plugin.canReplace();
  // The older process() call adds to its outputs, so without this the previous block would sound
  // again.
  if (!replacing) std::fill(outputStore.begin(), outputStore.end(), 0.0f);
  context.beginBlock(static_cast<double>(stats.outputFrames));
  context.setProcessing(true);
  if (replacing) {
    effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), n);
  } else if (effect->process != nullptr) {
    effect->process(effect, inputPointers.data(), outputPointers.data(), n);
  }
  context.setProcessing(false);
}

RenderStats BlockRenderer::run(AudioReader& input, AudioWriter& output, const TailPolicy& tail) {
  RenderStats stats;
  stats.sampleRate = context.sampleRate();
  const double rate = context.sampleRate();
  const auto quietNeeded = static_cast<sf_count_t>(std::llround(kTailQuietSeconds * rate));
  const sf_count_t tailLimit =
      tail.automatic ? std::min<sf_count_t>(std::llround(kLongestAutomaticTail * rate), kLongestAutomaticTailFrames)
                     : static_cast<sf_count_t>(std::llround(std::max(tail.seconds, 0.0) * rate));
  const auto stride = static_cast<std::size_t>(std::max(outputs, 1));
  // Counts on across blocks and during the input too, so an input that ends in enough quiet output
  // gets no automatic tail.
  sf_count_t quietRun = 0;
  sf_count_t tailFrames = 0;
  bool inputEnded = false;

  for (;;) {
    sf_count_t frames = 0;
    if (!inputEnded) {
      frames = input.read(fileBlock.data(), blockSize);
      if (frames > 0) {
        splitInput(frames);
        stats.inputFrames += frames;
      } else {
        inputEnded = true;
        std::fill(inputStore.begin(), inputStore.end(), 0.0f);
      }
    }
    if (inputEnded) {
      // An input without frames rings nothing on.
      if (stats.inputFrames == 0) break;
      if (tailFrames >= tailLimit || (tail.automatic && quietRun >= quietNeeded)) break;
      // The last block shrinks to fit: a limit of 1000 with blocks of 512 runs 512, then 488.
      frames = std::min<sf_count_t>(blockSize, tailLimit - tailFrames);
    }

    process(frames, stats);

    sf_count_t keep = frames;
    for (sf_count_t i = 0; i < frames; ++i) {
      bool quiet = true, finite = true;
      for (std::size_t c = 0; c < static_cast<std::size_t>(outputs); ++c) {
        finite = finite && std::isfinite(outputPointers[c][i]);
      }
      // Checked over all channels before any is measured, so the broken frame reaches neither file
      // nor figures. During the input or a fixed tail such samples are written and counted
      // instead.
      if (!finite && inputEnded && tail.automatic) {
        keep = i;
        stats.tailEndedNonFinite = true;
        break;
      }
      for (std::size_t c = 0; c < static_cast<std::size_t>(outputs); ++c) {
        const float x = outputPointers[c][i];
        const float magnitude = std::fabs(x);
        outputBlock[static_cast<std::size_t>(i) * stride + c] = x;
        quiet = quiet && magnitude < kTailSilence;
        // Negated so that NaN, which fails every comparison, counts as audible.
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
    if (outputs == 0) std::fill(outputBlock.begin(), outputBlock.end(), 0.0f);
    output.write(outputBlock.data(), keep);
    stats.outputFrames += keep;
    if (inputEnded) tailFrames += keep;
    // A run of quiet completed on a block's last frame leaves keep equal to frames; the check at
    // the top of the loop then ends the tail.
    if (keep < frames) break;
  }
  return stats;
}
