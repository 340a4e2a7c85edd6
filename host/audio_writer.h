// An audio file written through libsndfile into a temporary file beside its destination and
// renamed into place only when complete, so no failure leaves a truncated or clobbered file.
#pragma once

#include <sndfile.h>

#include <string>

// One thread at a time (the render loop's).
class AudioWriter {
 public:
  // The format follows the extension: .wav and anything else 32-bit float WAV, .flac 24-bit FLAC,
  // .ogg Vorbis, .aif/.aiff 32-bit float AIFF. Throws HostError when the file cannot be made.
  AudioWriter(const std::string& path, int channels, int sampleRate);
  // Without commit(), removes the temporary file and leaves the destination as it was.
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  static int formatFor(const std::string& path);

  void write(const float* interleaved, sf_count_t frames);
  // Whether the encoded stream depends on how the frames are handed to write(): the lossy encoders
  // (Vorbis, Opus, MPEG) shape their blocks by what has arrived, so the same frames in other pieces
  // make other bytes. Lossless formats take any pieces.
  bool piecesShapeTheStream() const { return piecesShapeTheStream_; }
  // Closes the file and renames it onto the destination.
  void commit();

 private:
  std::string path_;
  std::string temporaryPath_;
  SNDFILE* file_ = nullptr;
  bool piecesShapeTheStream_ = false;
};
