#include "renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "host_error.h"
#include "tail_rule.h"

namespace {

constexpr float kAudible = 1.0e-3f;          // -60 dBFS
// 64 KiB a channel: a minute at 48 kHz in some 180 reads and writes, and a chunk's channels still in the cache
// when they are measured and interleaved.
constexpr sf_count_t kLeastChunkFrames = 16384;

// A sample's magnitude as the bits of its absolute value: for non-negative floats the bits order as the
// numbers do, and from kInfinityBits up they are infinite or NaN. Compares of these as signed integers
// vectorise (SSE2 has them) where the float compares of std::isfinite and std::max would not.
constexpr std::int32_t kInfinityBits = 0x7f800000;
constexpr std::int32_t kOneBits = 0x3f800000;  // 1.0f

std::int32_t magnitudeBits(float x) {
  std::int32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits & 0x7fffffff;
}

float fromBits(std::int32_t bits) {
  float x = 0.0f;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// One channel of a chunk: the largest finite magnitude (as bits), the finite samples beyond -1..1 and
// the samples that are not finite. A chunk holds at most 65536 frames, so the counts fit 32 bits.
struct Levels {
  std::int32_t peakBits = 0;
  std::int32_t clipped = 0;
  std::int32_t nonFinite = 0;
};

Levels measure(const float* samples, sf_count_t frames) {
  std::int32_t peak = 0, clipped = 0, nonFinite = 0;
  for (sf_count_t i = 0; i < frames; ++i) {
    const std::int32_t magnitude = magnitudeBits(samples[i]);
    const std::int32_t finite = magnitude < kInfinityBits;
    nonFinite += 1 - finite;
    clipped += finite & (magnitude > kOneBits);
    const std::int32_t counted = magnitude & -finite;
    peak = counted > peak ? counted : peak;
  }
  return {peak, clipped, nonFinite};
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

sf_count_t Renderer::chunkFramesFor(int blockSize) {
  const sf_count_t block = std::max(blockSize, 1);
  return (kLeastChunkFrames + block - 1) / block * block;
}

Renderer::Renderer(PluginInstance& plugin, HostContext& context, int fileChannels, int blockSize, bool loudness)
    : plugin(plugin),
      context(context),
      fileChannels(fileChannels),
      blockSize(blockSize),
      loudness(loudness),
      inputs(std::max(plugin.numInputs(), 0)),
      outputs(std::max(plugin.numOutputs(), 0)),
      chunkFrames(chunkFramesFor(blockSize)) {
  const auto chunk = static_cast<std::size_t>(chunkFrames);
  fileChunk.assign(chunk * static_cast<std::size_t>(fileChannels), 0.0f);
  // One channel more than asked keeps the pointers valid for plug-ins that announce none.
  inputStore.assign(chunk * static_cast<std::size_t>(inputs + 1), 0.0f);
  outputStore.assign(chunk * static_cast<std::size_t>(outputs + 1), 0.0f);
  outputChunk.assign(chunk * static_cast<std::size_t>(std::max(outputs, 1)), 0.0f);
  inputPointers.assign(static_cast<std::size_t>(inputs + 1), nullptr);
  outputPointers.assign(static_cast<std::size_t>(outputs + 1), nullptr);
}

sf_count_t Renderer::readChunk(AudioReader& input, RenderStats& stats) {
  const auto start = Clock::now();
  sf_count_t filled = 0;
  while (filled < chunkFrames) {
    const sf_count_t count = input.read(fileChunk.data() + filled * fileChannels, chunkFrames - filled);
    if (count <= 0) break;
    filled += count;
  }
  stats.secondsReading += secondsSince(start);
  return filled;
}

void Renderer::splitInput(sf_count_t frames) {
  const auto n = static_cast<std::size_t>(frames);
  const auto stride = static_cast<std::size_t>(fileChannels);
  const auto input = [&](int c) {
    return inputStore.data() + static_cast<std::size_t>(chunkFrames) * static_cast<std::size_t>(c);
  };
  int first = 0;
  if (fileChannels == 2 && inputs >= 2) {
    // Stereo into a stereo effect, both channels in one pass.
    float* left = input(0);
    float* right = input(1);
    for (std::size_t i = 0; i < n; ++i) {
      left[i] = fileChunk[2 * i];
      right[i] = fileChunk[2 * i + 1];
    }
    first = 2;
  }
  for (int c = first; c < inputs; ++c) {
    float* in = input(c);
    if (fileChannels == 1) {
      // A mono file feeds every input.
      std::copy(fileChunk.begin(), fileChunk.begin() + static_cast<std::ptrdiff_t>(n), in);
    } else if (inputs == 1) {
      // A mono effect hears the average of all the file's channels.
      for (std::size_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (std::size_t k = 0; k < stride; ++k) sum += fileChunk[i * stride + k];
        in[i] = sum / static_cast<float>(stride);
      }
    } else if (c < fileChannels) {
      for (std::size_t i = 0; i < n; ++i) in[i] = fileChunk[i * stride + static_cast<std::size_t>(c)];
    } else {
      // Inputs beyond the file's channels (a side-chain, say) hear silence.
      std::fill(in, in + n, 0.0f);
    }
  }
}

// One block at `offset` in the chunk. The tail's inputs are the chunk's first block, cleared when the
// input ended: what the plug-in leaves in its inputs stays there, as in any host that reuses its buffers.
void Renderer::process(sf_count_t offset, sf_count_t frames, bool tail, RenderStats& stats, sf_count_t position) {
  const auto chunk = static_cast<std::size_t>(chunkFrames);
  const auto at = static_cast<std::size_t>(offset);
  for (std::size_t c = 0; c < inputPointers.size(); ++c) {
    inputPointers[c] = inputStore.data() + chunk * c + (tail ? 0 : at);
  }
  for (std::size_t c = 0; c < outputPointers.size(); ++c) outputPointers[c] = outputStore.data() + chunk * c + at;

  AEffect* effect = plugin.effect();
  const auto n = static_cast<VstInt32>(frames);
  const bool replacing = plugin.canReplace();
  if (!replacing) {
    // The accumulating callback adds to what is there.
    for (float* out : outputPointers) std::fill(out, out + frames, 0.0f);
  }
  context.beginBlock(static_cast<double>(position));
  context.setProcessing(true);
  const auto start = Clock::now();
  if (replacing) {
    effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), n);
  } else if (effect->process != nullptr) {
    effect->process(effect, inputPointers.data(), outputPointers.data(), n);
  }
  stats.secondsInPlugin += secondsSince(start);
  context.setProcessing(false);
}

// How many of the chunk's last frames are quiet (below -90 dBFS on every output; a sample that is not a
// finite number is never quiet).
sf_count_t Renderer::trailingQuietFrames(sf_count_t frames) const {
  sf_count_t lastLoud = -1;
  for (int c = 0; c < outputs; ++c) {
    const float* out = outputStore.data() + static_cast<std::size_t>(chunkFrames) * static_cast<std::size_t>(c);
    for (sf_count_t i = frames - 1; i > lastLoud; --i) {
      if (!(std::fabs(out[i]) < kTailSilence)) {
        lastLoud = i;
        break;
      }
    }
  }
  return frames - 1 - lastLoud;
}

void Renderer::writeChunk(AudioWriter& output, sf_count_t frames, RenderStats& stats) {
  if (frames == 0) return;
  const auto chunk = static_cast<std::size_t>(chunkFrames);
  const auto n = static_cast<std::size_t>(frames);
  const auto channel = [&](int c) { return outputStore.data() + chunk * static_cast<std::size_t>(c); };

  std::int32_t peakBits = magnitudeBits(stats.peak);
  bool anyNonFinite = false;
  for (int c = 0; c < outputs; ++c) {
    const Levels levels = measure(channel(c), frames);
    peakBits = std::max(peakBits, levels.peakBits);
    stats.clippedSamples += static_cast<std::uint64_t>(levels.clipped);
    stats.nonFiniteSamples += static_cast<std::uint64_t>(levels.nonFinite);
    anyNonFinite = anyNonFinite || levels.nonFinite > 0;
  }
  stats.peak = fromBits(peakBits);

  if (loudness) {
    // Summed frame by frame, channel by channel, so the figure does not depend on the chunks.
    sf_count_t lastAudible = -1;
    for (std::size_t i = 0; i < n; ++i) {
      for (int c = 0; c < outputs; ++c) {
        const float x = channel(c)[i];
        if (!(std::fabs(x) <= kAudible)) lastAudible = static_cast<sf_count_t>(i);
        if (std::isfinite(x)) stats.sumOfSquares += static_cast<double>(x) * static_cast<double>(x);
      }
    }
    if (lastAudible >= 0) stats.lastAudibleFrame = stats.outputFrames + lastAudible;
  }

  float* interleaved = outputChunk.data();
  if (outputs == 0) {
    std::fill(interleaved, interleaved + n, 0.0f);
  } else if (outputs == 1) {
    std::copy(channel(0), channel(0) + n, interleaved);
  } else if (outputs == 2) {
    const float* left = channel(0);
    const float* right = channel(1);
    for (std::size_t i = 0; i < n; ++i) {
      interleaved[2 * i] = left[i];
      interleaved[2 * i + 1] = right[i];
    }
  } else {
    const auto stride = static_cast<std::size_t>(outputs);
    for (int c = 0; c < outputs; ++c) {
      const float* out = channel(c);
      for (std::size_t i = 0; i < n; ++i) interleaved[i * stride + static_cast<std::size_t>(c)] = out[i];
    }
  }
  if (anyNonFinite && !output.storesNaN()) {
    // Written as silence (and counted above); infinities are clipped to full scale by the writer.
    const std::size_t samples = n * static_cast<std::size_t>(std::max(outputs, 1));
    for (std::size_t i = 0; i < samples; ++i) {
      if (std::isnan(interleaved[i])) interleaved[i] = 0.0f;
    }
  }
  const auto start = Clock::now();
  if (output.piecesShapeTheStream()) {
    // A block at a time, as the plug-in made them: the encoder then makes the same stream whatever the
    // chunk. Chunks start on a block's edge, so the pieces are the blocks.
    for (sf_count_t at = 0; at < frames; at += blockSize) {
      const sf_count_t piece = std::min<sf_count_t>(blockSize, frames - at);
      output.write(interleaved + static_cast<std::size_t>(at) * static_cast<std::size_t>(std::max(outputs, 1)), piece);
    }
  } else {
    output.write(interleaved, frames);
  }
  stats.secondsWriting += secondsSince(start);
  stats.outputFrames += frames;
}

RenderStats Renderer::run(AudioReader& input, AudioWriter& output, const TailPolicy& tail, RenderProgress* progress,
                          const volatile std::sig_atomic_t* stop) {
  RenderStats stats;
  stats.sampleRate = context.sampleRate();
  const auto loopStart = Clock::now();
  const double rate = context.sampleRate();
  const auto quietNeeded = static_cast<sf_count_t>(std::llround(kTailQuietSeconds * rate));
  const sf_count_t tailLimit =
      tail.automatic ? std::min<sf_count_t>(std::llround(kLongestAutomaticTail * rate), kLongestAutomaticTailFrames)
                     : static_cast<sf_count_t>(std::llround(std::max(tail.seconds, 0.0) * rate));
  const auto checkStop = [stop] {
    if (stop != nullptr && *stop != 0) throw HostError("interrupted", kExitInterrupted);
  };
  sf_count_t quietRun = 0;
  sf_count_t tailFrames = 0;
  bool inputEnded = false;
  bool tailCleared = false;
  bool finished = false;

  while (!finished) {
    sf_count_t filled = 0;
    if (!inputEnded) {
      const sf_count_t available = readChunk(input, stats);
      // The reader fills a chunk unless the input ends.
      inputEnded = available < chunkFrames;
      // Nothing rang, so nothing rings on: an empty input gives an empty output, whatever the tail.
      if (available == 0 && stats.inputFrames == 0) break;
      if (available > 0) {
        splitInput(available);
        stats.inputFrames += available;
        while (filled < available) {
          checkStop();
          const sf_count_t frames = std::min<sf_count_t>(blockSize, available - filled);
          process(filled, frames, false, stats, stats.outputFrames + filled);
          filled += frames;
        }
        // Quiet output at the end of the input counts towards the automatic tail's half second.
        if (tail.automatic) {
          const sf_count_t quiet = trailingQuietFrames(filled);
          quietRun = quiet == filled ? quietRun + quiet : quiet;
        }
        writeChunk(output, filled, stats);
        if (progress != nullptr) progress->update(stats.inputFrames, tailFrames);
        continue;
      }
    }

    // The tail: silence in, block by block until the policy ends it. Output that is not a finite number
    // never goes quiet: the automatic tail ends before it.
    if (!tailCleared) {
      std::fill(inputStore.begin(), inputStore.end(), 0.0f);
      tailCleared = true;
    }
    while (filled + blockSize <= chunkFrames) {
      checkStop();
      if (tailFrames >= tailLimit || (tail.automatic && quietRun >= quietNeeded)) {
        finished = true;
        break;
      }
      const sf_count_t frames = std::min<sf_count_t>(blockSize, tailLimit - tailFrames);
      process(filled, frames, true, stats, stats.outputFrames + filled);
      sf_count_t keep = frames;
      if (tail.automatic) {
        const auto chunk = static_cast<std::size_t>(chunkFrames);
        for (sf_count_t i = 0; i < frames; ++i) {
          const auto at = static_cast<std::size_t>(filled + i);
          bool quiet = true, finite = true;
          for (int c = 0; c < outputs; ++c) {
            const float x = outputStore[chunk * static_cast<std::size_t>(c) + at];
            finite = finite && std::isfinite(x);
            quiet = quiet && std::fabs(x) < kTailSilence;
          }
          if (!finite) {
            keep = i;
            stats.tailEndedNonFinite = true;
            break;
          }
          quietRun = quiet ? quietRun + 1 : 0;
          if (quietRun >= quietNeeded) {
            keep = i + 1;
            break;
          }
        }
      }
      filled += keep;
      tailFrames += keep;
      if (keep < frames) {
        finished = true;
        break;
      }
    }
    writeChunk(output, filled, stats);
    if (progress != nullptr) progress->update(stats.inputFrames, tailFrames);
  }
  stats.secondsTotal = secondsSince(loopStart);
  return stats;
}
