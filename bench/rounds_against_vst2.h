// An edition's process call against the VST 2 reference, for any edition with run(audio, frames, change), where
// `change` carries one parameter change at an odd offset inside the block.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "stereo_noise.h"
#include "vst2_reference.h"

template <class Edition>
void runEdition(benchmark::State& state, bool change) {
  Edition edition;
  const auto frames = static_cast<std::size_t>(state.range(0));
  StereoNoise audio(frames);
  for (auto _ : state) {
    edition.run(audio, frames, change);
    benchmark::DoNotOptimize(audio.outLeft.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}

// What the table calls the edition: its title and the headings of its own columns.
struct RatioTable {
  const char* title;
  const char* editionColumn;
  const char* changeColumn;
  const char* ratioColumn;
  const char* changeRatioColumn;
};

// Rounds of each case in turn, so that a change of the machine's load falls on all of them alike; the median of
// each case's round times.
template <class Edition>
void printRatiosAgainstVst2(const RatioTable& table) {
  constexpr int kRounds = 31;
  constexpr int kBlocks = 200;
  std::printf("\n%s against VST 2 processReplacing (median of %d interleaved rounds of %d blocks)\n", table.title,
              kRounds, kBlocks);
  std::printf("%8s %12s %12s %12s %10s %10s\n", "frames", "VST 2 ns/f", table.editionColumn, table.changeColumn,
              table.ratioColumn, table.changeRatioColumn);
  for (std::size_t frames : {64u, 512u, 2048u}) {
    Vst2Reference vst2(RESONANCE_PLUGIN_PATH);
    Edition edition;
    StereoNoise audio(frames);
    std::vector<double> times[3];
    for (int round = 0; round < kRounds; ++round) {
      for (int which = 0; which < 3; ++which) {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocks; ++b) {
          if (which == 0) vst2.run(audio, frames);
          else edition.run(audio, frames, which == 2);
          benchmark::DoNotOptimize(audio.outLeft.data());
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        times[which].push_back(took.count() / (kBlocks * static_cast<double>(frames)));
      }
    }
    double median[3];
    for (int which = 0; which < 3; ++which) {
      std::sort(times[which].begin(), times[which].end());
      median[which] = times[which][kRounds / 2];
    }
    std::printf("%8zu %12.2f %12.2f %12.2f %10.3f %10.3f\n", frames, median[0], median[1], median[2],
                median[1] / median[0], median[2] / median[0]);
  }
}
