#include "render_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "audio_reader.h"
#include "audio_writer.h"
#include "host_context.h"
#include "host_error.h"
#include "plugin_instance.h"
#include "text_format.h"

namespace {

// Device and inode decide, so a link or another spelling of the same path still matches. If either
// stat fails, as for an output that does not exist yet, the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

struct Setting {
  int index;
  float value;
  float answered;  // what getParameter said right after the value was set
};

}  // namespace

RenderResult renderFile(const PluginLibrary& library, const RenderJob& job, RenderProgress* progress,
                       const volatile std::sig_atomic_t* stop) {
  if (stop != nullptr && *stop != 0) throw HostError("interrupted", kExitInterrupted);
  AudioReader input(job.input);
  // An empty input has nothing to run through the effect, and some formats cannot even hold an empty file (FLAC
  // writes no header without a frame): it is refused. A stream's length is known only once it has ended.
  const auto empty = [&job] {
    return HostError("'" + job.input + "' holds no audio frames; there is nothing to render");
  };
  if (input.frames() == 0) throw empty();
  if (sameFile(job.input, job.output)) {
    throw HostError("'" + job.output + "' is the input file; refusing to overwrite it");
  }

  HostContext context(input.sampleRate(), job.blockSize, job.verbose);
  PluginInstance plugin(library, context);
  plugin.setSampleRate(input.sampleRate());
  plugin.setBlockSize(job.blockSize);

  std::vector<Setting> settings;
  for (const auto& [index, value] : plugin.applySettings(job.program, job.settings)) {
    settings.push_back({index, value, plugin.parameter(index)});
  }

  AudioWriter output(job.output, std::max(plugin.numOutputs(), 1), input.sampleRate(), job.bits, job.dither);
  Renderer renderer(plugin, context, input.channels(), job.blockSize, job.loudness);

  plugin.setProcessing(true);
  // Switching on may put a parameter back (a bypass that the effect restores on resume, say):
  // what the command line asked for must hold while the audio runs.
  for (const Setting& s : settings) {
    if (plugin.parameter(s.index) != s.answered) plugin.setParameter(s.index, s.value);
  }
  if (progress != nullptr) progress->begin(input.frames(), input.sampleRate());
  RenderStats stats = renderer.run(input, output, job.tail, progress, stop);
  plugin.setProcessing(false);
  if (stats.inputFrames == 0) throw empty();
  output.commit();
  if (job.verbose) {
    for (int i = 0; i < plugin.numParams(); ++i) {
      if (context.wasAutomated(i)) {
        std::fprintf(stderr, "resonance: the plug-in automated parameter %d (%s) to %g\n", i,
                     trimmed(plugin.parameterName(i)).c_str(), static_cast<double>(context.automatedValue(i)));
      }
    }
  }
  return {stats, output.writtenFormat()};
}
