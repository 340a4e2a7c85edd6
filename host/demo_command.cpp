/*
 * Writes a generated phrase to a folder, renders it once through each program of a plug-in and
 * prints a table of levels and tail lengths. The program names are read first from a short-lived
 * instance; they then supply the output file names, the column widths and the rows. The dry file
 * must be finished before the loop, because each render job reads it back as its input.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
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
  // For "Low & Dark" the first blank adds one "-"; the "&" and the second blank add nothing
  // because the stem already ends in "-". Bytes outside ASCII count as separators too.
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
  // "dry" is kept for dry.wav, which a program of that name would overwrite while it is still the
  // input. A name without ASCII letters or digits, such as "***" at index 2, becomes "program-2".
  if (stem.empty() || stem == "dry") stem = "program-" + std::to_string(number);
  // A second "Hall" at index 3 becomes "hall-3".
  if (taken.count(stem) != 0) stem += "-" + std::to_string(number);
  taken.insert(stem);
  return stem;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

// OUTDIR itself may be new, as render's OUT may; the folder that holds it must exist, as render's
// must, so a mistyped path is refused rather than built.
void makeFolder(const std::string& directory) {
  struct stat status {};
  // stat follows symbolic links, so a link to a folder is accepted as the folder.
  if (stat(directory.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) throw HostError("cannot make '" + directory + "': it is not a directory");
    return;
  }
  // mkdir makes one level only, so a missing parent fails here; the mode is narrowed by the
  // process's umask.
  if (mkdir(directory.c_str(), 0777) != 0) {
    throw HostError("cannot make '" + directory + "': " + std::strerror(errno));
  }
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

  // Made only after the plug-in has given its programs, so an exception up to then leaves no new
  // folder behind.
  makeFolder(directory);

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

  std::set<std::string> taken;
  std::vector<std::string> outputs;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    outputs.push_back(joinPath(directory, fileStem(programs[i], static_cast<int>(i), taken) + ".wav"));
  }
  // The starting widths are the lengths of the headings "program" and "file".
  std::size_t nameWidth = 7, fileWidth = 4;
  for (const std::string& name : programs) nameWidth = std::max(nameWidth, trimmed(name).size());
  for (const std::string& output : outputs) fileWidth = std::max(fileWidth, output.size());
  // printf's "*" takes an int, so a size_t must be converted before it is passed.
  const auto width = [](std::size_t w) { return static_cast<int>(w); };
  std::printf("%-*s  %-*s  %9s  %9s  %6s\n", width(nameWidth), "program", width(fileWidth), "file", "peak dBFS",
              "RMS dBFS", "tail s");
  for (std::size_t i = 0; i < programs.size(); ++i) {
    RenderJob job;
    job.input = dryPath;
    job.output = outputs[i];
    // Chosen by index rather than name, so two programs with the same name are each rendered.
    if (hasPrograms) job.program = std::to_string(i);
    job.blockSize = line.blockSize;
    job.verbose = line.verbose;
    job.loudness = true;
    const RenderStats stats = renderFile(library, job, nullptr, stop).stats;

    const double samples = static_cast<double>(stats.outputFrames) * 2.0;
    // The mean runs over both channels' samples, hence the factor of two above; an output of no
    // frames gives 0 instead of a division by zero.
    const double rms = samples > 0.0 ? std::sqrt(stats.sumOfSquares / samples) : 0.0;
    // The tail as render reports it: the frames rendered after the input, by the automatic rule.
    const double tail = static_cast<double>(stats.outputFrames - stats.inputFrames) / kDemoSampleRate;
    std::printf("%-*s  %-*s  %9s  %9s  %6.2f\n", width(nameWidth), trimmed(programs[i]).c_str(), width(fileWidth),
                job.output.c_str(), decibels(stats.peak).c_str(), decibels(rms).c_str(), tail);
  }
  return 0;
}
