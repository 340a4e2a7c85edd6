// Holds what lv2apply wrote to the VST 2 library's render of the same file, made one frame per
// call as lv2apply runs the plug-in, with the same control values turned into normalised values.
//
//   lv2apply_check IN.wav OUT.wav [SYMBOL VALUE]...
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fake_host.h"
#include "parameter_table.h"
#include "port_units.h"

namespace {

// Renders the input again through a FakeHost and compares the result with the other file sample by
// sample, using exact float equality. main loads both files with readAudio, accepts only stereo
// pairs of equal rate and length, sets the controls, then runs the frames in order. The exit
// status is 0 for a match, 1 for a file that can't be read or a result that fails, and 2 for bad
// arguments.
struct Audio {
  int rate = 0;
  int channels = 0;
  std::vector<float> interleaved;
};

bool readAudio(const char* path, Audio& audio) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) {
    std::fprintf(stderr, "cannot read %s: %s\n", path, sf_strerror(nullptr));
    return false;
  }
  audio.rate = info.samplerate;
  audio.channels = info.channels;
  audio.interleaved.resize(static_cast<std::size_t>(info.frames * info.channels));
  // sf_readf_float counts frames, not samples, so a file that ends early gives false here; the
  // handle is closed either way.
  const bool ok = sf_readf_float(file, audio.interleaved.data(), info.frames) == info.frames;
  sf_close(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name and two paths make 3, and each symbol with its value adds 2, so an even count
  // such as 4 means a symbol without a value.
  if (argc < 3 || argc % 2 != 1) {
    std::fprintf(stderr, "usage: lv2apply_check IN.wav OUT.wav [SYMBOL VALUE]...\n");
    return 2;
  }
  Audio in, out;
  if (!readAudio(argv[1], in) || !readAudio(argv[2], out)) return 1;
  // Two channels and equal sizes keep the indexes 2n and 2n + 1 within both buffers below.
  if (in.channels != 2 || out.channels != 2 || in.rate != out.rate || in.interleaved.size() != out.interleaved.size()) {
    std::fprintf(stderr, "lv2apply wrote %d channels at %d Hz, %zu samples; the input has %d at %d Hz, %zu\n",
                 out.channels, out.rate, out.interleaved.size(), in.channels, in.rate, in.interleaved.size());
    return 1;
  }

  FakeHost host;
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(in.rate));
  host.dispatch(effMainsChanged, 0, 1);
  for (int a = 3; a + 1 < argc; a += 2) {
    std::uint32_t port = 0;
    while (port < kNumControlPorts && std::strcmp(kParameterTable[port].symbol, argv[a]) != 0) ++port;
    // The search stops at kNumControlPorts when no symbol matches, before the table is read at
    // that index.
    if (port == kNumControlPorts) {
      std::fprintf(stderr, "no control port '%s'\n", argv[a]);
      return 2;
    }
    host.setParameter(static_cast<VstInt32>(port), portToNormalised(port, std::strtof(argv[a + 1], nullptr)));
  }

  const std::size_t frames = in.interleaved.size() / 2;
  std::size_t differing = 0, first = 0;
  double wet = 0.0;
  for (std::size_t n = 0; n < frames; ++n) {
    float left = in.interleaved[2 * n], right = in.interleaved[2 * n + 1];
    float outLeft = 0.0f, outRight = 0.0f;
    float* inputs[2] = {&left, &right};
    float* outputs[2] = {&outLeft, &outRight};
    host.processReplacing(inputs, outputs, 1);
    if (outLeft != out.interleaved[2 * n] || outRight != out.interleaved[2 * n + 1]) {
      // The old count is tested, so only the first mismatch sets the frame to report.
      if (differing++ == 0) first = n;
    }
    // Absolute differences can't cancel, so the sum stays 0 only if no left sample changed.
    wet += std::abs(static_cast<double>(out.interleaved[2 * n]) - in.interleaved[2 * n]);
  }
  std::printf("frames %zu, %zu differ\n", frames, differing);
  if (differing) {
    std::fprintf(stderr, "lv2apply's output differs from ours at %zu frames, first at frame %zu\n", differing, first);
    return 1;
  }
  // The effect did something: an output equal to the input would mean it never ran.
  if (wet == 0.0) {
    std::fprintf(stderr, "lv2apply's output equals its input\n");
    return 1;
  }
  return 0;
}
