#include "audio_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host_error.h"

AudioReader::AudioReader(const std::string& path) : filePath(path) {
  // "-" is standard input, as for sox; libsndfile reads the formats a pipe can carry.
  const int fd = path == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0) : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw HostError("cannot read '" + path + "': " + std::strerror(errno));
  }
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    throw HostError("cannot read '" + path + "': it is a directory");
  }
  file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
  if (file == nullptr) {
    throw HostError("'" + path + "' is not an audio file that libsndfile can read: " + sf_strerror(nullptr));
  }
  if (info.channels < 1) {
    sf_close(file);
    throw HostError("'" + path + "' has no audio channels");
  }
  if (!isRunnableSampleRate(info.samplerate)) {
    // No audio file or host runs this fast; a header that says so is damaged, and its tail
    // would run for gigabytes.
    const int declared = info.samplerate;
    sf_close(file);
    throw HostError("'" + path + "' declares " + std::to_string(declared) + " Hz; sample rates from " +
                    std::to_string(kLowestSampleRate) + " to " + std::to_string(kHighestSampleRate) +
                    " Hz are taken");
  }
}

AudioReader::~AudioReader() { sf_close(file); }

sf_count_t AudioReader::read(float* interleaved, sf_count_t frames) {
  const sf_count_t count = sf_readf_float(file, interleaved, frames);
  if (count < 0 || (count == 0 && sf_error(file) != SF_ERR_NO_ERROR)) {
    throw HostError("error reading '" + filePath + "': " + sf_strerror(file));
  }
  return count;
}
