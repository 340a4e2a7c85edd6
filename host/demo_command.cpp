#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "audio_writer.h"
#include "commands.h"
#include "demo_phrase.h"
#include "host_context.h"
#include "host_error.h"
#include "plugin_instance.h"
#include "plugin_library.h"
#include "render_job.h"
#include "text_format.h"

namespace {

// "Low & Dark" becomes "low-dark": a file name that needs no quoting anywhere.
std::string fileStem(const std::string& programName, int number, std::set<std::string>& taken) {
  std::string stem;
  for (char c : trimmed(programName)) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) && u < 0x80) {
      stem += static_cast<char>(std::tolower(u));
    } else if (!stem.empty() && stem.back() != '-') {
      stem += '-';
    }
  }
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
  if (stem.empty() || stem == "dry") stem = "program-" + std::to_string(number);
  if (taken.count(stem) != 0) stem += "-" + std::to_string(number);
  taken.insert(stem);
  return stem;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

int runDemo(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop) {
  const std::string directory = line.arguments[0];
  const PluginLibrary library(pluginPath);

  std::vector<std::string> programs;
  {
    HostContext context(kDemoSampleRate, line.blockSize, line.verbose);
    PluginInstance plugin(library, context);
    programs = plugin.programNames();
  }

  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw HostError("cannot make '" + directory + "': " + error.message());

  const std::string dryPath = joinPath(directory, "dry.wav");
  const std::vector<float> phrase = demoPhrase();
  const auto dryFrames = static_cast<sf_count_t>(phrase.size() / 2);
  {
    AudioWriter dry(dryPath, 2, kDemoSampleRate);
    dry.write(phrase.data(), dryFrames);
    dry.commit();
  }
  std::printf("dry phrase: %s (%.2f s)\n\n", dryPath.c_str(), static_cast<double>(dryFrames) / kDemoSampleRate);

  // Without programs the effect is rendered once, as it starts.
  const bool hasPrograms = !programs.empty();
  if (!hasPrograms) programs.push_back("as loaded");

  std::size_t nameWidth = 7;
  for (const std::string& name : programs) nameWidth = std::max(nameWidth, trimmed(name).size());
  std::printf("%-*s  %-28s  %9s  %9s  %10s\n", static_cast<int>(nameWidth), "program", "file", "peak dBFS",
              "RMS dBFS", "ring-out s");
  std::set<std::string> taken;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    RenderJob job;
    job.input = dryPath;
    job.output = joinPath(directory, fileStem(programs[i], static_cast<int>(i), taken) + ".wav");
    if (hasPrograms) job.program = std::to_string(i);
    job.blockSize = line.blockSize;
    job.verbose = line.verbose;
    job.loudness = true;
    const RenderStats stats = renderFile(library, job, nullptr, stop);

    const double samples = static_cast<double>(stats.outputFrames) * 2.0;
    const double rms = samples > 0.0 ? std::sqrt(stats.sumOfSquares / samples) : 0.0;
    const double ringOut =
        std::max(0.0, static_cast<double>(stats.lastAudibleFrame + 1 - stats.inputFrames) / kDemoSampleRate);
    std::printf("%-*s  %-28s  %9s  %9s  %10.2f\n", static_cast<int>(nameWidth), trimmed(programs[i]).c_str(),
                job.output.c_str(), decibels(stats.peak).c_str(), decibels(rms).c_str(), ringOut);
  }
  return 0;
}
