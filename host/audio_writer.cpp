#include "audio_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host_error.h"

namespace {

std::string lowerExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

mode_t fileModeFromUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The longest file name the folder takes.
std::size_t nameLimit(const std::string& directory) {
  const long limit = pathconf(directory.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// The pattern of the temporary file's name beside OUT: ".NAME.partial-XXXXXX", with NAME shortened
// where that would exceed the folder's limit, so that every name the folder takes can be written.
// A shortened name ends on a whole UTF-8 character.
std::string temporaryName(const std::string& name, std::size_t limit) {
  const std::string before = ".", after = ".partial-XXXXXX";
  std::string kept = name;
  const std::size_t room = limit > before.size() + after.size() ? limit - before.size() - after.size() : 0;
  if (kept.size() > room) {
    kept.resize(room);
    std::size_t end = kept.size();
    while (end > 0 && (static_cast<unsigned char>(kept[end - 1]) & 0xC0) == 0x80) --end;
    if (end > 0 && static_cast<unsigned char>(kept[end - 1]) >= 0xC0) kept.resize(end - 1);
  }
  return before + kept + after;
}

}  // namespace

int AudioWriter::formatFor(const std::string& path) {
  const std::string extension = lowerExtension(path);
  if (extension == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  if (extension == "ogg" || extension == "oga") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  if (extension == "aif" || extension == "aiff") return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
  return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

AudioWriter::AudioWriter(const std::string& path, int channels, int sampleRate) : path_(path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw HostError("cannot write '" + path + "': it is a directory");
  }
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = formatFor(path);
  if (sf_format_check(&info) == 0) {
    throw HostError("cannot write '" + path + "': its format does not take " + std::to_string(channels) +
                    " channels at " + std::to_string(sampleRate) + " Hz");
  }

  const auto slash = path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern =
      (slash == std::string::npos ? std::string() : directory) + temporaryName(name, nameLimit(directory));
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    throw HostError("cannot write '" + path + "': " + std::strerror(errno));
  }
  temporaryPath_ = buffer.data();
  fchmod(fd, fileModeFromUmask());
  file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (file_ == nullptr) {
    const std::string reason = sf_strerror(nullptr);
    close(fd);
    unlink(temporaryPath_.c_str());
    throw HostError("cannot write '" + path + "': " + reason);
  }
  const int encoding = info.format & SF_FORMAT_SUBMASK;
  piecesShapeTheStream_ = encoding == SF_FORMAT_VORBIS || encoding == SF_FORMAT_OPUS ||
                          encoding == SF_FORMAT_MPEG_LAYER_I || encoding == SF_FORMAT_MPEG_LAYER_II ||
                          encoding == SF_FORMAT_MPEG_LAYER_III;
  if ((info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT) {
    // Integer and lossy formats clip rather than wrap what lies outside -1..1.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  }
}

AudioWriter::~AudioWriter() {
  if (file_ != nullptr) sf_close(file_);
  if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
}

void AudioWriter::write(const float* interleaved, sf_count_t frames) {
  if (frames == 0) return;
  if (sf_writef_float(file_, interleaved, frames) != frames) {
    throw HostError("error writing '" + path_ + "': " + sf_strerror(file_));
  }
}

void AudioWriter::commit() {
  sf_write_sync(file_);
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) {
    throw HostError("error writing '" + path_ + "': " + sf_error_number(closed));
  }
  if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    throw HostError("cannot write '" + path_ + "': " + std::strerror(errno));
  }
  temporaryPath_.clear();
}
