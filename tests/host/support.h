// What the host's tests share: running the `resonance` binary, small audio files, a scratch folder.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

struct HostRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs build/resonance with these arguments (no shell between), and waits for it.
HostRun runHost(const std::vector<std::string>& arguments);
// Runs another program, with NAME=VALUE entries added to (or replacing those of) the environment.
HostRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});
// Starts it and answers its process id; finish with waitHost.
int startHost(const std::vector<std::string>& arguments);
int waitHost(int pid);

std::string hostBinary();
std::string probePlugin(const std::string& shape);  // "2x2", "1x1", "3x2", "accumulating", …

struct Audio {
  int channels = 0;
  int sampleRate = 0;
  int format = 0;
  sf_count_t frames = 0;
  std::vector<float> samples;  // interleaved
  float at(sf_count_t frame, int channel) const { return samples[static_cast<std::size_t>(frame * channels + channel)]; }
};

void writeAudio(const std::string& path, const Audio& audio);
Audio readAudio(const std::string& path);
// Noise of the given shape, the same on every run.
Audio noise(int channels, int sampleRate, sf_count_t frames, float level = 0.5f);
bool allFinite(const Audio& audio);

std::string fileBytes(const std::string& path);
bool exists(const std::string& path);

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path(const std::string& name) const { return root + "/" + name; }
  std::vector<std::string> names() const { return namesIn(root); }  // what the folder holds, sorted
  static std::vector<std::string> namesIn(const std::string& folder);

 private:
  std::string root;
};
