#include "audio_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host_error.h"

namespace {

constexpr unsigned kFloatWavHeaderBytes = 58;
// The RIFF size field counts 32 bits: the header's 50 bytes after it and the data.
constexpr unsigned long long kLargestWavDataBytes = 0xFFFFFFFFull - (kFloatWavHeaderBytes - 8);

// libsndfile's messages begin "Error : "; the host's own line says that already.
std::string withoutErrorPrefix(const std::string& message) {
  const std::string prefix = "Error : ";
  return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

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

// Integer samples are made this many frames at a time.
constexpr sf_count_t kIntegerFrames = 4096;

struct BitsChoice {
  SampleBits bits;
  int subtype;
  const char* option;  // as --bits names it
  const char* text;    // as the summary says it
};

constexpr BitsChoice kBitsChoices[] = {
    {SampleBits::int16, SF_FORMAT_PCM_16, "16", "16-bit"},
    {SampleBits::int24, SF_FORMAT_PCM_24, "24", "24-bit"},
    {SampleBits::int32, SF_FORMAT_PCM_32, "32", "32-bit"},
    {SampleBits::float32, SF_FORMAT_FLOAT, "float", "32-bit float"},
};

bool takes(int format, int channels, int sampleRate) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = format;
  return sf_format_check(&info) != 0;
}

// The rates a codec with a short list of them takes, as libsndfile's encoders refuse the others ("Opus only
// supports sample rates of 8000, 12000, 16000, 24000, and 48000"); its format check does not know them, and
// opening a file to find out leaks the MP3 encoder on every refusal. Empty for the formats that take any rate.
std::vector<int> codecRates(int format) {
  const int encoding = format & SF_FORMAT_SUBMASK;
  if (encoding == SF_FORMAT_OPUS) return {8000, 12000, 16000, 24000, 48000};
  const bool mpeg = encoding == SF_FORMAT_MPEG_LAYER_I || encoding == SF_FORMAT_MPEG_LAYER_II ||
                    encoding == SF_FORMAT_MPEG_LAYER_III;
  if (mpeg) return {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  return {};
}

bool takesRate(int format, int sampleRate) {
  const std::vector<int> rates = codecRates(format);
  return rates.empty() || std::find(rates.begin(), rates.end(), sampleRate) != rates.end();
}

// The format's name as the help lists it, without what it says of the samples: "WAV", "FLAC", "Ogg Vorbis".
std::string formatName(const OutputFormat& format) {
  const std::string description = format.description;
  return description.substr(0, description.find_first_of(",("));
}

std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// Every format libsndfile writes that takes two channels and has a header of its own, at the finest
// resolution it holds: 32-bit float where it can, else its widest integer samples, else its codec.
// Mono-only formats (HTK, IFF, SDS, WVE, XI) and headerless RAW are left out: a stereo effect's
// output does not fit them, and a raw file does not say what it holds. So is Sound Designer II,
// which libsndfile writes only by file name, not into the temporary file the output goes to.
const std::vector<OutputFormat>& outputFormats() {
  static const std::vector<OutputFormat> formats = [] {
    const OutputFormat all[] = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "WAV, 32-bit float"},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "FLAC, 24-bit"},
        {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"},
        {"oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"},
        {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "Ogg Opus (8, 12, 16, 24 or 48 kHz; other rates resampled)"},
        {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "MP3 (8 to 48 kHz; other rates resampled)"},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "AIFF, 32-bit float"},
        {"aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "AIFF, 32-bit float"},
        {"caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, "Core Audio, 32-bit float"},
        {"w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, "Wave64, 32-bit float"},
        {"rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, "RF64, 32-bit float"},
        {"au", SF_FORMAT_AU | SF_FORMAT_FLOAT, "Sun/NeXT AU, 32-bit float"},
        {"snd", SF_FORMAT_AU | SF_FORMAT_FLOAT, "Sun/NeXT AU, 32-bit float"},
        {"sf", SF_FORMAT_IRCAM | SF_FORMAT_FLOAT, "IRCAM, 32-bit float"},
        {"mat", SF_FORMAT_MAT5 | SF_FORMAT_FLOAT, "MATLAB 5 / GNU Octave, 32-bit float"},
        {"nist", SF_FORMAT_NIST | SF_FORMAT_PCM_24, "NIST Sphere, 24-bit"},
        {"sph", SF_FORMAT_NIST | SF_FORMAT_PCM_24, "NIST Sphere, 24-bit"},
        {"paf", SF_FORMAT_PAF | SF_FORMAT_PCM_24, "Ensoniq PARIS, 24-bit"},
        {"pvf", SF_FORMAT_PVF | SF_FORMAT_PCM_32, "Portable Voice Format, 32-bit"},
        {"voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16, "Creative VOC, 16-bit"},
        {"avr", SF_FORMAT_AVR | SF_FORMAT_PCM_16, "Audio Visual Research, 16-bit"},
        {"mpc", SF_FORMAT_MPC2K | SF_FORMAT_PCM_16, "Akai MPC 2000, 16-bit"},
    };
    std::vector<OutputFormat> writable;
    for (const OutputFormat& f : all) {
      // MP3 and Opus are there only when libsndfile was built with their encoders.
      SF_INFO info{};
      info.channels = 2;
      info.samplerate = 48000;
      info.format = f.format;
      if (sf_format_check(&info) != 0) writable.push_back(f);
    }
    return writable;
  }();
  return formats;
}

const OutputFormat& outputFormatFor(const std::string& path) {
  const std::string extension = lowerExtension(path);
  for (const OutputFormat& f : outputFormats()) {
    if (extension == f.extension) return f;
  }
  std::string known;
  for (const OutputFormat& f : outputFormats()) known += std::string(known.empty() ? "" : " ") + "." + f.extension;
  const std::string what = extension.empty() ? "has no extension" : "names no format this host writes";
  throw HostError("'" + path + "' " + what + "; give OUT one of " + known, kExitUsage);
}

AudioWriter::AudioWriter(const std::string& path, int channels, int sampleRate, SampleBits bits, bool dither)
    : filePath(path), channelCount(channels), sampleRate(sampleRate) {
  if (path == "-") {
    openStandardOutput(bits);
    return;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw HostError("cannot write '" + path + "': it is a directory");
  }
  const OutputFormat& format = outputFormatFor(path);
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = format.format;
  if (bits != SampleBits::asFormat) {
    // The container with the samples asked for, where it holds them.
    std::string held;
    int chosen = 0;
    for (const BitsChoice& c : kBitsChoices) {
      const int candidate = (format.format & SF_FORMAT_TYPEMASK) | c.subtype;
      if (!takes(candidate, 2, 48000)) continue;
      held += std::string(held.empty() ? "" : " or ") + c.option;
      if (c.bits == bits) chosen = candidate;
    }
    if (chosen == 0) {
      const char* asked = "";
      for (const BitsChoice& c : kBitsChoices) {
        if (c.bits == bits) asked = c.option;
      }
      throw HostError("--bits " + std::string(asked) + ": " + formatName(format) + " (." + format.extension +
                          ") " + (held.empty() ? "has no sample format to choose" : "takes --bits " + held),
                      kExitUsage);
    }
    info.format = chosen;
  }
  written.sampleRate = sampleRate;
  if (sf_format_check(&info) == 0 || !takesRate(info.format, sampleRate)) {
    // The rate nearest the render's that the codec takes, a higher one where two are as near.
    int nearest = 0;
    for (int rate : codecRates(info.format)) {
      if (!takes(info.format, channels, rate)) continue;
      if (nearest == 0 || std::abs(rate - sampleRate) <= std::abs(nearest - sampleRate)) nearest = rate;
    }
    if (nearest == 0) {
      throw HostError("cannot write '" + path + "': its format does not take " + std::to_string(channels) +
                      " channels at " + std::to_string(sampleRate) + " Hz, nor at any rate");
    }
    written.sampleRate = nearest;
    info.samplerate = nearest;
  }
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  written.description = trimmedRight(formatName(format));
  for (const BitsChoice& c : kBitsChoices) {
    if (c.subtype == subtype) written.description += std::string(", ") + c.text;
  }
  integerBits = subtype == SF_FORMAT_PCM_16   ? 16
                : subtype == SF_FORMAT_PCM_24 ? 24
                : subtype == SF_FORMAT_PCM_32 ? 32
                                              : 0;
  // 32-bit integers hold more than a float's 24 bits of mantissa: nothing is lost to round away.
  dithered = dither && (integerBits == 16 || integerBits == 24);
  if (dithered) written.description += ", TPDF dither";
  if (written.sampleRate != sampleRate) {
    written.description += ", resampled to " + std::to_string(written.sampleRate) + " Hz";
    int error = 0;
    resampler = src_new(SRC_SINC_BEST_QUALITY, channels, &error);
    if (resampler == nullptr) throw HostError("cannot resample to '" + path + "': " + src_strerror(error));
    resampleRatio = static_cast<double>(written.sampleRate) / sampleRate;
    resampled.assign(static_cast<std::size_t>((kIntegerFrames * resampleRatio + 64) * channels), 0.0f);
  }
  written.floatSamples = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
  if (integerBits != 0) integers.assign(static_cast<std::size_t>(kIntegerFrames * channels), 0);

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
  temporaryPath = buffer.data();
  fchmod(fd, fileModeFromUmask());
  if (info.format == (SF_FORMAT_WAV | SF_FORMAT_FLOAT)) {
    wavFd = fd;
    writeFloatWavHeader();
    return;
  }
  file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (file == nullptr) {
    const std::string reason = sf_strerror(nullptr);
    close(fd);
    unlink(temporaryPath.c_str());
    throw HostError("cannot write '" + path + "': " + withoutErrorPrefix(reason));
  }
  const int encoding = info.format & SF_FORMAT_SUBMASK;
  lossyEncoder = encoding == SF_FORMAT_VORBIS || encoding == SF_FORMAT_OPUS || encoding == SF_FORMAT_MPEG_LAYER_I ||
                 encoding == SF_FORMAT_MPEG_LAYER_II || encoding == SF_FORMAT_MPEG_LAYER_III;
  floatFormat = encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
  if ((info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT) {
    // Integer and lossy formats clip rather than wrap what lies outside -1..1.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  }
}

AudioWriter::~AudioWriter() {
  if (resampler != nullptr) src_delete(resampler);
  if (file != nullptr) sf_close(file);
  if (wavFd >= 0) close(wavFd);
  if (!temporaryPath.empty()) unlink(temporaryPath.c_str());
}

// libsndfile (1.2) writes a float WAV's format chunk in its 16-byte PCM form, without the size of
// the extension (cbSize) that every format but PCM must carry, and readers such as sox warn about
// it. So 32-bit float WAV is written here: RIFF, an 18-byte format chunk (IEEE float, cbSize 0),
// the fact chunk that non-PCM formats carry, and the data, little-endian. The header is written
// with empty sizes first and again with the true ones on commit.
// "-" is standard output, as for sox: a stream has no extension to name a format and no name to rename onto, so
// it is 32-bit float WAV written straight through, its sizes the largest a WAV header holds (what readers take
// for "until the stream ends"); where standard output is a file of its own, they are set true on commit.
void AudioWriter::openStandardOutput(SampleBits bits) {
  if (bits != SampleBits::asFormat && bits != SampleBits::float32) {
    throw HostError("--bits: standard output is written as WAV, 32-bit float", kExitUsage);
  }
  wavFd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (wavFd < 0) throw HostError(std::string("cannot write to standard output: ") + std::strerror(errno));
  streamed = true;
  written.description = "WAV, 32-bit float";
  written.sampleRate = sampleRate;
  seekableStream = lseek(wavFd, 0, SEEK_CUR) == 0;
  wavDataBytes = kLargestWavDataBytes;
  writeFloatWavHeader();
  wavDataBytes = 0;
}

void AudioWriter::writeFloatWavHeader() {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "WAV samples are written as the machine holds them");
  const auto channels = static_cast<std::uint32_t>(channelCount);
  const auto frames = static_cast<std::uint32_t>(wavDataBytes / (4u * channels));
  const auto dataBytes = static_cast<std::uint32_t>(wavDataBytes);
  unsigned char header[kFloatWavHeaderBytes];
  unsigned char* at = header;
  const auto text = [&at](const char* four) {
    std::memcpy(at, four, 4);
    at += 4;
  };
  const auto number = [&at](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) *at++ = static_cast<unsigned char>(value >> (8 * i));
  };
  text("RIFF");
  number(kFloatWavHeaderBytes - 8 + dataBytes, 4);
  text("WAVE");
  text("fmt ");
  number(18, 4);
  number(3, 2);  // WAVE_FORMAT_IEEE_FLOAT
  number(channels, 2);
  number(static_cast<std::uint32_t>(sampleRate), 4);
  number(static_cast<std::uint32_t>(sampleRate) * 4u * channels, 4);  // bytes per second
  number(4u * channels, 2);                                            // bytes per frame
  number(32, 2);                                                       // bits per sample
  number(0, 2);                                                        // cbSize: no extension
  text("fact");
  number(4, 4);
  number(frames, 4);
  text("data");
  number(dataBytes, 4);
  // A stream's first header goes where it stands; every other is written over the first bytes of the file.
  if (streamed && !(seekableStream && wavDataBytes < kLargestWavDataBytes)) {
    writeAll(header, sizeof header, -1);
  } else {
    writeAll(header, sizeof header, 0);
  }
}

// The bytes at `offset`, or where the file stands for -1, however many calls that takes.
void AudioWriter::writeAll(const void* bytes, std::size_t count, long long offset) {
  const auto* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t done = offset < 0 ? ::write(wavFd, at, count) : pwrite(wavFd, at, count, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) throw HostError("error writing '" + filePath + "': " + std::strerror(errno));
    at += done;
    count -= static_cast<std::size_t>(done);
    if (offset >= 0) offset += done;
  }
}

void AudioWriter::write(const float* interleaved, sf_count_t frames) {
  if (frames == 0) return;
  if (wavFd >= 0) {
    const auto bytes = static_cast<unsigned long long>(frames) * 4u * static_cast<unsigned>(channelCount);
    if (!streamed && wavDataBytes + bytes > kLargestWavDataBytes) {
      throw HostError("cannot write '" + filePath + "': a WAV file holds at most 4 GiB; write .w64 or .rf64 instead");
    }
    writeAll(interleaved, static_cast<std::size_t>(bytes),
             streamed ? -1 : static_cast<long long>(kFloatWavHeaderBytes + wavDataBytes));
    wavDataBytes += bytes;
    return;
  }
  if (resampler != nullptr) {
    writeResampled(interleaved, frames, false);
    return;
  }
  writeFrames(interleaved, frames);
}

void AudioWriter::writeFrames(const float* interleaved, sf_count_t frames) {
  if (integerBits != 0) {
    writeIntegers(interleaved, frames);
    return;
  }
  if (sf_writef_float(file, interleaved, frames) != frames) {
    throw HostError("error writing '" + filePath + "': " + sf_strerror(file));
  }
}

// The frames through the resampler in pieces, each piece's output written at once; `last` drains what the
// resampler still holds once the input has ended.
void AudioWriter::writeResampled(const float* interleaved, sf_count_t frames, bool last) {
  sf_count_t done = 0;
  do {
    SRC_DATA data{};
    data.data_in = interleaved + static_cast<std::size_t>(done * channelCount);
    data.input_frames = static_cast<long>(std::min(kIntegerFrames, frames - done));
    data.data_out = resampled.data();
    data.output_frames = static_cast<long>(resampled.size() / static_cast<std::size_t>(channelCount));
    data.end_of_input = last ? 1 : 0;
    data.src_ratio = resampleRatio;
    const int error = src_process(resampler, &data);
    if (error != 0) throw HostError("error resampling to '" + filePath + "': " + src_strerror(error));
    writeFrames(resampled.data(), data.output_frames_gen);
    done += data.input_frames_used;
    if (last && data.input_frames_used == 0 && data.output_frames_gen == 0) break;
  } while (done < frames || last);
}

// x · 2^(bits-1), plus the dither, rounded to the nearest step and held to the integers' range: what lies
// beyond -1..1 is clipped to full scale, as libsndfile clips. The dither is triangular (the sum of two uniform
// values, each within half a step), so a sample moves by at most one step from its undithered rounding, and
// the noise is independent of the signal.
void AudioWriter::writeIntegers(const float* interleaved, sf_count_t frames) {
  const double scale = static_cast<double>(1ll << (integerBits - 1));
  const double highest = scale - 1.0, lowest = -scale;
  const int shift = 32 - integerBits;
  const auto uniform = [this] {
    noiseState = noiseState * 1664525u + 1013904223u;
    return static_cast<double>(noiseState >> 8) / static_cast<double>(1u << 24) - 0.5;
  };
  for (sf_count_t done = 0; done < frames;) {
    const sf_count_t piece = std::min(kIntegerFrames, frames - done);
    const std::size_t count = static_cast<std::size_t>(piece * channelCount);
    const float* from = interleaved + static_cast<std::size_t>(done * channelCount);
    for (std::size_t i = 0; i < count; ++i) {
      double x = static_cast<double>(from[i]) * scale;
      if (dithered) x += uniform() + uniform();
      double step = std::isnan(x) ? 0.0 : std::nearbyint(x);
      if (step < lowest) step = lowest;
      if (step > highest) step = highest;
      integers[i] = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int32_t>(step)) << shift);
    }
    if (sf_writef_int(file, integers.data(), piece) != piece) {
      throw HostError("error writing '" + filePath + "': " + sf_strerror(file));
    }
    done += piece;
  }
}

void AudioWriter::commit() {
  if (streamed) {
    if (seekableStream && wavDataBytes < kLargestWavDataBytes) writeFloatWavHeader();
    const int closed = close(wavFd);
    wavFd = -1;
    if (closed != 0) throw HostError(std::string("error writing to standard output: ") + std::strerror(errno));
    return;
  }
  if (wavFd >= 0) {
    writeFloatWavHeader();
    const bool synced = fsync(wavFd) == 0;
    const int closed = close(wavFd);
    wavFd = -1;
    if (!synced || closed != 0) throw HostError("error writing '" + filePath + "': " + std::strerror(errno));
  } else {
    if (resampler != nullptr) writeResampled(nullptr, 0, true);
    sf_write_sync(file);
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0) {
      throw HostError("error writing '" + filePath + "': " + sf_error_number(closed));
    }
  }
  if (std::rename(temporaryPath.c_str(), filePath.c_str()) != 0) {
    throw HostError("cannot write '" + filePath + "': " + std::strerror(errno));
  }
  temporaryPath.clear();
}
