// An audio file read block by block through libsndfile, whatever format libsndfile reads.
#pragma once

#include <sndfile.h>

#include <string>

#include "sample_rates.h"

// One thread at a time (the render loop's).
class AudioReader {
 public:
  // Throws HostError when the file is missing, unreadable or not audio, or declares a sample rate
  // the engine is not run at (outside kLowestSampleRate..kHighestSampleRate). "-" is standard input.
  explicit AudioReader(const std::string& path);
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  const std::string& path() const { return filePath; }
  int channels() const { return info.channels; }
  int sampleRate() const { return info.samplerate; }
  // The file's length in frames as its header tells it; may be 0 or unknown for streams.
  sf_count_t frames() const { return info.frames; }

  // Reads up to `frames` interleaved frames; answers how many it read, 0 at the end.
  sf_count_t read(float* interleaved, sf_count_t frames);

 private:
  std::string filePath;
  SF_INFO info{};
  SNDFILE* file = nullptr;
};
