/*
 * Starts programs as child processes and gathers how they ended and what they printed, and makes,
 * reads and inspects the files those runs work on. A run that needs the output goes through
 * runProgram, which forks, drains both output pipes and then reaps the child. startHost instead
 * returns at once with the output discarded, and leaves the reaping to a later waitHost, which
 * both paths share. Failures to open a pipe, an audio file or a scratch folder throw, while a
 * program's own failure comes back as an exit code.
 */
#include "support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The pointers lead into the strings of `all`, so it must outlive the result and stay unchanged.
// The closing null is how execv finds the end.
std::vector<char*> argvOf(std::vector<std::string>& all) {
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

std::string hostBinary() { return RESONANCE_HOST_BINARY; }

std::string probePlugin(const std::string& shape) {
  return std::string(PROBE_PLUGIN_DIR) + "/host_probe_" + shape + ".so";
}

HostRun runHost(const std::vector<std::string>& arguments) { return runProgram(hostBinary(), arguments); }

HostRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    // putenv keeps the pointer it is given, hence the copy. This runs after the fork, so the
    // test's own environment is untouched.
    for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
    std::vector<char*> argv = argvOf(all);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit leaves the parent's exit handlers and copied stdio
    // buffers alone.
    _exit(127);
  }
  // While the parent held a write end, read would never report end of file and the loop below
  // would not finish.
  close(out[1]);
  close(err[1]);
  HostRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int openPipes = 2;
  // Both pipes are drained together, since a child blocks once a pipe nobody reads is full. For
  // the same reason the wait comes after the loop.
  while (openPipes > 0) {
    poll(fds, 2, -1);
    for (pollfd& f : fds) {
      if (f.fd < 0 || f.revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(f.fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(f.fd);
        // poll skips negative descriptors, so the other pipe can go on alone.
        f.fd = -1;
        --openPipes;
      } else {
        (f.fd == fds[0].fd ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  run.exitCode = waitHost(pid);
  return run;
}

int startHost(const std::vector<std::string>& arguments) {
  std::vector<std::string> all{hostBinary()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    std::vector<char*> argv = argvOf(all);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int waitHost(int pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives 128 plus its number: SIGABRT, 6, becomes 134.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

void writeAudio(const std::string& path, const Audio& audio) {
  SF_INFO info{};
  info.channels = audio.channels;
  info.samplerate = audio.sampleRate;
  info.format = audio.format != 0 ? audio.format : SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  // The frame count comes from the samples, not from audio.frames: 40000 samples in 2 channels are
  // 20000 frames.
  sf_writef_float(file, audio.samples.data(), static_cast<sf_count_t>(audio.samples.size()) / audio.channels);
  sf_close(file);
}

Audio readAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error("cannot read " + path);
  Audio audio;
  audio.channels = info.channels;
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  audio.frames = sf_readf_float(file, audio.samples.data(), info.frames);
  // Drops the tail if fewer frames were decoded than the header announced.
  audio.samples.resize(static_cast<std::size_t>(audio.frames * info.channels));
  sf_close(file);
  return audio;
}

Audio noise(int channels, int sampleRate, sf_count_t frames, float level) {
  Audio audio;
  audio.channels = channels;
  audio.sampleRate = sampleRate;
  audio.frames = frames;
  std::uint32_t state = 2024u;
  for (sf_count_t i = 0; i < frames * channels; ++i) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits, 0 to 2^24 - 1, divided by 2^23 and less 1, span -1 up to just under 1,
    // before level scales them.
    audio.samples.push_back(level * (static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f));
  }
  return audio;
}

bool allFinite(const Audio& audio) {
  return std::all_of(audio.samples.begin(), audio.samples.end(), [](float x) { return std::isfinite(x); });
}

// A file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "resonance-host-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  // mkdtemp has by now replaced the X's in place with the folder's real name.
  root = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports failure there instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::vector<std::string> ScratchFolder::namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no set order.
  std::sort(names.begin(), names.end());
  return names;
}
