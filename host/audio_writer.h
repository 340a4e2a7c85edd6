// An audio file written into a temporary file beside its destination and renamed into place only
// when complete, so no failure leaves a truncated or clobbered file. The format follows the
// destination's extension.
#pragma once

#include <samplerate.h>
#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

// One format an output file can be written in.
struct OutputFormat {
  const char* extension;    // lower case, without the dot
  int format;               // libsndfile's major format and subtype
  const char* description;  // as the help lists it
};

// The formats the libsndfile this program runs with can write, in the order the help lists them.
const std::vector<OutputFormat>& outputFormats();

// The format OUT's extension (case ignored) names. Throws HostError (kExitUsage) naming the
// extensions that can be written when there is none.
const OutputFormat& outputFormatFor(const std::string& path);

// The samples OUT holds, where its format leaves a choice (--bits).
enum class SampleBits { asFormat, int16, int24, int32, float32 };

// How the file is written, for the summary line.
struct WrittenFormat {
  std::string description;  // "WAV, 16-bit, TPDF dither", "FLAC, 24-bit", "Ogg Opus, resampled to 48000 Hz"
  bool floatSamples = true;  // values beyond -1..1 are stored as they are, not clipped
  int sampleRate = 0;        // of the file: the render's, unless the codec takes another
};

// One thread at a time (the render loop's).
class AudioWriter {
 public:
  // Throws HostError when the file cannot be made: an extension that names no format, a format that
  // does not take these channels or these bits (kExitUsage, naming the bits it takes), a folder that is missing
  // or not writable. A codec that takes only some rates (Opus, MP3) and not `sampleRate` gets the frames
  // resampled to the nearest rate it takes (libsamplerate's best converter); only a format that no rate serves
  // is refused. Integer samples of 16 and 24 bits get TPDF dither of one step peak
  // unless `dither` is false; the dither's noise is the same on every run.
  AudioWriter(const std::string& path, int channels, int sampleRate, SampleBits bits = SampleBits::asFormat,
              bool dither = true);
  // Without commit(), removes the temporary file and leaves the destination as it was.
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  void write(const float* interleaved, sf_count_t frames);
  // Whether the encoded stream depends on how the frames are handed to write(): the lossy encoders
  // (Vorbis, Opus, MPEG) shape their blocks by what has arrived, so the same frames in other pieces
  // make other bytes. Lossless formats take any pieces.
  bool piecesShapeTheStream() const { return lossyEncoder; }
  // Whether the format stores NaN: only the float formats do. The others clip what lies beyond -1..1, but a NaN
  // has no value to clip to, and the FLAC encoder refuses the whole file over one.
  bool storesNaN() const { return floatFormat; }
  const WrittenFormat& writtenFormat() const { return written; }
  // Closes the file and renames it onto the destination.
  void commit();

 private:
  void writeFloatWavHeader();
  void openStandardOutput(SampleBits bits);
  void writeAll(const void* bytes, std::size_t count, long long offset);
  void writeIntegers(const float* interleaved, sf_count_t frames);
  void writeResampled(const float* interleaved, sf_count_t frames, bool last);
  void writeFrames(const float* interleaved, sf_count_t frames);

  std::string filePath;
  std::string temporaryPath;
  SNDFILE* file = nullptr;
  bool lossyEncoder = false;
  bool floatFormat = true;
  // 32-bit float WAV is written here, not through libsndfile (see audio_writer.cpp).
  int wavFd = -1;
  bool streamed = false;        // standard output: written straight through, never renamed
  bool seekableStream = false;  // standard output is a file of its own, whose header can be set true
  int channelCount = 0;
  int sampleRate = 0;
  unsigned long long wavDataBytes = 0;
  // Integer samples are made here, rounded (and dithered) to `integerBits`, and handed to libsndfile as 32-bit
  // integers whose low bits are zero, which it stores exactly; 0 when libsndfile converts (float, lossy).
  int integerBits = 0;
  bool dithered = false;
  std::uint32_t noiseState = 0x9E3779B9u;
  std::vector<int> integers;  // a piece of kIntegerFrames frames
  SRC_STATE* resampler = nullptr;
  double resampleRatio = 1.0;
  std::vector<float> resampled;  // what a piece of kIntegerFrames frames becomes, and some room
  WrittenFormat written;
};
