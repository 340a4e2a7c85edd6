/*
 * Runs the render command: copies the parsed command line into a RenderJob, loads the plug-in,
 * renders with an optional progress bar, then prints a summary computed from the returned
 * statistics. Failures leave as exceptions, so the summary appears only after a finished render.
 */
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "commands.h"
#include "plugin_library.h"
#include "render_job.h"
#include "text_format.h"

namespace {

// A bar on standard error that redraws only when what it shows changes.
class ProgressBar : public RenderProgress {
 public:
  // Erases the bar's line so that the summary, or an error message after a throw, starts on an
  // empty one.
  ~ProgressBar() override {
    if (drawn) std::fputs("\r\033[K", stderr);
  }

  void begin(sf_count_t totalFrames, double sampleRate) override {
    total = totalFrames;
    rate = sampleRate;
  }

  void update(sf_count_t inputFramesDone, sf_count_t tailFramesDone) override {
    // Without a known total the percentage is -1, which is drawn as an empty bar at 0%. With 22050
    // of 44100 frames done it is 50, filling 15 of the 30 cells.
    const int percent =
        total > 0 ? static_cast<int>(std::min<sf_count_t>(100, inputFramesDone * 100 / total)) : -1;
    // The tail counts in whole tenths of a second, so at 44100 Hz it redraws at most once every
    // 4410 frames.
    const int tenths = static_cast<int>(static_cast<double>(tailFramesDone) / rate * 10.0);
    if (percent == shownPercent && tenths == shownTenths) return;
    shownPercent = percent;
    shownTenths = tenths;
    constexpr int kWidth = 30;
    char bar[kWidth + 1];
    const int filled = percent < 0 ? 0 : percent * kWidth / 100;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '-';
    bar[kWidth] = '\0';
    if (tailFramesDone > 0) {
      std::fprintf(stderr, "\r[%s] %3d%%  tail %.1f s\033[K", bar, std::max(percent, 0), tenths / 10.0);
    } else {
      std::fprintf(stderr, "\r[%s] %3d%%\033[K", bar, std::max(percent, 0));
    }
    drawn = true;
  }

 private:
  sf_count_t total = 0;
  double rate = 44100.0;
  // Neither start value can come out of update, where -1 already means an unknown length, so the
  // first call always draws.
  int shownPercent = -2;
  int shownTenths = -1;
  bool drawn = false;
};

}  // namespace

// Expects line.arguments to hold at least the input and the output, in that order.
int runRender(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop) {
  RenderJob job;
  job.input = line.arguments[0];
  job.output = line.arguments[1];
  job.program = line.program;
  job.settings = line.settings;
  job.tail = line.tail;
  job.bits = line.bits;
  job.dither = line.dither;
  job.blockSize = line.blockSize;
  job.verbose = line.verbose;

  // Outlives the effect, which exists only inside renderFile, so the plug-in's code stays loaded
  // until effClose has returned.
  const PluginLibrary library(pluginPath);
  RenderResult result;
  {
    // The bar is passed on only when standard error is a terminal, which keeps control codes out
    // of logs. The enclosing block destroys it before anything is printed below.
    const bool showProgress = !line.quiet && isatty(STDERR_FILENO) == 1;
    ProgressBar bar;
    result = renderFile(library, job, showProgress ? &bar : nullptr, stop);
  }
  const RenderStats& stats = result.stats;
  const double sampleRate = stats.sampleRate;

  // With OUT on standard output the audio goes there, and what is said of it to standard error.
  FILE* out = job.output == "-" ? stderr : stdout;
  const std::string name = job.output == "-" ? "standard output" : job.output;
  const double seconds = static_cast<double>(stats.outputFrames) / sampleRate;
  // Each input frame yields one output frame, so whatever exceeds the input is tail: 144000 frames
  // out for 96000 in at 48 kHz is 1.00 s.
  const double tail = static_cast<double>(stats.outputFrames - stats.inputFrames) / sampleRate;
  std::fprintf(out, "%s (%s): %.2f s (%.2f s of input, %.2f s of tail), peak %s dBFS", name.c_str(),
               result.format.description.c_str(), seconds, seconds - tail, tail, decibels(stats.peak).c_str());
  // A float file keeps what lies beyond full scale; only an integer or lossy one clips it.
  if (stats.clippedSamples > 0) {
    std::fprintf(out, result.format.floatSamples ? ", %llu samples over 0 dBFS" : ", %llu clipped samples",
                 static_cast<unsigned long long>(stats.clippedSamples));
  }
  if (stats.nonFiniteSamples > 0) {
    std::fprintf(out, ", %llu non-finite samples", static_cast<unsigned long long>(stats.nonFiniteSamples));
  }
  if (stats.tailEndedNonFinite) std::fprintf(out, ", tail ended at non-finite output");
  std::fprintf(out, "\n");
  // Both times are divisors below, so a clock that measured nothing skips the report. As an
  // example, 0.0048 s in the plug-in over 48000 frames is 100 ns a frame.
  if (line.verbose && stats.secondsTotal > 0.0 && stats.secondsInPlugin > 0.0) {
    const double frames = static_cast<double>(stats.outputFrames);
    std::fprintf(out,
                 "throughput: %.0f frames/s in all; the plug-in's audio callbacks alone %.0f frames/s (%.1f ns/frame, "
                 "%.0f%% of the time)\n",
                 frames / stats.secondsTotal, frames / stats.secondsInPlugin, stats.secondsInPlugin / frames * 1e9,
                 100.0 * stats.secondsInPlugin / stats.secondsTotal);
    // What the loop spent outside the three timed parts, such as splitting channels and measuring
    // levels; the clamp keeps rounding from showing a negative time.
    const double rest =
        std::max(0.0, stats.secondsTotal - stats.secondsInPlugin - stats.secondsReading - stats.secondsWriting);
    std::fprintf(out, "time: %.1f ms in all: the plug-in %.1f ms, reading %.1f ms, writing %.1f ms, the rest %.1f ms\n",
                 stats.secondsTotal * 1e3, stats.secondsInPlugin * 1e3, stats.secondsReading * 1e3,
                 stats.secondsWriting * 1e3, rest * 1e3);
  }
  return 0;
}
