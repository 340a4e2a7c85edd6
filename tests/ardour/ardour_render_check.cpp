// Holds Ardour's render of a short stereo region through the plug-in to our own render of the same
// region, made by driving the library the way Ardour drove it; also writes that region.
//
//   ardour_render_check signal REGION.wav   (prints its length in frames)
//   ardour_render_check compare ARDOUR.wav REGION.wav PROGRAM MIX DETUNE
//   ardour_render_check compare-lv2 ARDOUR.wav REGION.wav PROGRAM MIX_PORT DETUNE_PORT
//
// The second compare holds Ardour's render through the LV2 edition to the VST 2 library driven the
// way Ardour drove the LV2 plug-in, its port values (Mix and Detune in %) turned into normalised
// values by the LV2 edition's own conversions.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_host.h"
#include "resonance_parameter.h"
#include "port_units.h"

namespace {

constexpr int kSampleRate = 48000;
constexpr int kRegionFrames = kSampleRate;  // one second

// What Ardour 7.3's export did to the plug-in before the first frame of the session, seen by
// logging every call it made: sample rate 48000 and block size 1024; the two values set after the
// preset was loaded (Mix and Detune); resume; all nine saved values; the program names asked for;
// resume a second time with no suspend between; then a pre-roll of silence in 1024-frame calls
// (102,144 frames with Ardour 7.3), so that the region's first call is the last 256 frames of a
// cycle and 1024-frame calls follow. The glides of Detune and Tune run out in that silence, which
// is why a render from frame 0 would not match.
constexpr int kArdourBlockSize = 1024;
constexpr int kArdourFirstRegionCall = 256;
// The pre-roll's length is found from Ardour's render rather than kept from one version of Ardour:
// the shortest whole number of cycles, up to kLongestPreRoll, after which our render of the region's
// first half second agrees with Ardour's and then the whole render does. Where in its cycle the region
// starts changes no sample by more than the 1e-9 offset's pattern, far below the tolerance.
constexpr std::size_t kLongestPreRoll = 4 * kSampleRate;
constexpr std::size_t kProbeFrames = kSampleRate / 2;

// A render must agree with Ardour's to this, sample by sample.
constexpr double kTolerance = 1e-6;

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
  std::size_t frames() const { return left.size(); }
};

// Silence with a click, a burst of noise and a sine, each apart from the region's edges so that
// whatever a host does at an edge meets only zeros.
Stereo makeRegion() {
  Stereo region(kRegionFrames);
  region.left[4800] = 0.9f;
  region.right[4800] = -0.6f;
  std::uint32_t noise = 0x2545F491u;
  for (int n = 14400; n < 19200; ++n) {
    noise = noise * 1664525u + 1013904223u;
    const float a = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
    noise = noise * 1664525u + 1013904223u;
    const float b = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
    region.left[n] = 0.5f * a;
    region.right[n] = 0.5f * b;
  }
  for (int n = 28800; n < 38400; ++n) {
    const double phase = 2.0 * M_PI * 220.0 * (n - 28800) / kSampleRate;
    region.left[n] = static_cast<float>(0.4 * std::sin(phase));
    region.right[n] = static_cast<float>(0.3 * std::sin(phase * 1.5));
  }
  return region;
}

bool writeWav(const std::string& path, const Stereo& audio) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  std::vector<float> interleaved(audio.frames() * 2);
  for (std::size_t n = 0; n < audio.frames(); ++n) {
    interleaved[2 * n] = audio.left[n];
    interleaved[2 * n + 1] = audio.right[n];
  }
  const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio.frames()));
  sf_close(file);
  return written == static_cast<sf_count_t>(audio.frames());
}

bool readWav(const std::string& path, Stereo& audio) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  bool ok = info.channels == 2 && info.samplerate == kSampleRate;
  if (!ok) std::fprintf(stderr, "%s: %d channels at %d Hz, wanted 2 at %d\n", path.c_str(), info.channels,
                        info.samplerate, kSampleRate);
  std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * 2);
  if (ok) ok = sf_readf_float(file, interleaved.data(), info.frames) == info.frames;
  sf_close(file);
  audio = Stereo(static_cast<std::size_t>(info.frames));
  for (std::size_t n = 0; n < audio.frames(); ++n) {
    audio.left[n] = interleaved[2 * n];
    audio.right[n] = interleaved[2 * n + 1];
  }
  return ok;
}

// Where Ardour's calls start, for `total` frames of pre-roll and region, and `total` at the end:
// 1024 frames from the start of the pre-roll, then from the region's first frame up to the next
// multiple of 1024, then 1024 again.
std::vector<std::size_t> ardourCycleStarts(std::size_t preRoll, std::size_t total) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < preRoll; at += kArdourBlockSize) starts.push_back(at);
  for (std::size_t at = preRoll; at < total; at = (at / kArdourBlockSize + 1) * kArdourBlockSize)
    starts.push_back(at);
  starts.push_back(total);
  return starts;
}

// The parameter values Ardour saved with the session and sends again when it loads it.
std::vector<float> sessionValues(FakeHost& host, int program, float mix, float detune) {
  host.dispatch(effSetProgram, 0, program);
  host.setParameter(kMix, mix);
  host.setParameter(kDetune, detune);
  std::vector<float> values;
  for (VstInt32 i = 0; i < host.effect()->numParams; ++i) values.push_back(host.getParameter(i));
  return values;
}

// `frames` frames of the region (zeros past its end), rendered after Ardour's calls and silent
// pre-roll, cut into Ardour's cycles.
Stereo renderLikeArdour(const Stereo& region, std::size_t preRoll, std::size_t frames, int program, float mix,
                        float detune) {
  std::vector<float> saved;
  {
    FakeHost scratch;
    saved = sessionValues(scratch, program, mix, detune);
  }
  FakeHost host;
  const auto count = static_cast<VstInt32>(saved.size());
  host.dispatch(effOpen);
  host.dispatch(effGetVstVersion);
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
  host.dispatch(effSetBlockSize, 0, kArdourBlockSize);
  host.setParameter(kMix, saved[1]);
  host.setParameter(kDetune, saved[6]);
  host.dispatch(effMainsChanged, 0, 1);
  for (VstInt32 i = 0; i < count; ++i) host.setParameter(i, saved[i]);
  host.dispatch(effGetVstVersion);
  char name[256] = {};
  for (VstInt32 k = 0; k < host.effect()->numPrograms; ++k) host.dispatch(effGetProgramNameIndexed, k, 0, name);
  host.dispatch(effMainsChanged, 0, 1);

  const std::size_t total = preRoll + frames;
  Stereo input(total), output(total);
  for (std::size_t n = 0; n < region.frames() && n < frames; ++n) {
    input.left[preRoll + n] = region.left[n];
    input.right[preRoll + n] = region.right[n];
  }
  const std::vector<std::size_t> starts = ardourCycleStarts(preRoll, total);
  for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
    const std::size_t at = starts[c];
    float* in[2] = {&input.left[at], &input.right[at]};
    float* out[2] = {&output.left[at], &output.right[at]};
    host.processReplacing(in, out, static_cast<VstInt32>(starts[c + 1] - at));
  }
  Stereo result(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    result.left[n] = output.left[preRoll + n];
    result.right[n] = output.right[preRoll + n];
  }
  return result;
}

// What Ardour 7.3 did to the LV2 edition, seen by logging every call: instantiate at 48000, one
// activation, all eight control ports set (the preset's, then Mix and Detune as saved), then the
// same cycles of pre-roll and region as for the VST 2 library, every run in place. In VST 2 terms:
// the effect built at that rate, resume, a parameter change per port, processReplacing per run.
Stereo renderLikeArdourLv2(const Stereo& region, std::size_t preRoll, std::size_t frames, int program, float mixPort,
                           float detunePort) {
  std::vector<float> values;
  {
    FakeHost scratch;
    scratch.dispatch(effSetProgram, 0, program);
    for (VstInt32 i = 0; i < static_cast<VstInt32>(kNumControlPorts); ++i) values.push_back(scratch.getParameter(i));
  }
  values[1] = portToNormalised(1, mixPort);
  values[6] = portToNormalised(6, detunePort);
  FakeHost host;
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
  host.dispatch(effMainsChanged, 0, 1);
  for (VstInt32 i = 0; i < static_cast<VstInt32>(values.size()); ++i) host.setParameter(i, values[i]);

  const std::size_t total = preRoll + frames;
  Stereo audio(total);
  for (std::size_t n = 0; n < region.frames() && n < frames; ++n) {
    audio.left[preRoll + n] = region.left[n];
    audio.right[preRoll + n] = region.right[n];
  }
  const std::vector<std::size_t> starts = ardourCycleStarts(preRoll, total);
  for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
    float* channels[2] = {&audio.left[starts[c]], &audio.right[starts[c]]};
    host.processReplacing(channels, channels, static_cast<VstInt32>(starts[c + 1] - starts[c]));
  }
  Stereo result(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    result.left[n] = audio.left[preRoll + n];
    result.right[n] = audio.right[preRoll + n];
  }
  return result;
}

// The largest difference between two renders, and where it is.
struct Difference {
  double largest = 0.0;
  std::size_t frame = 0;
};

Difference compare(const Stereo& a, const Stereo& b) {
  Difference d;
  for (std::size_t n = 0; n < a.frames(); ++n) {
    const double e = std::fmax(std::fabs(static_cast<double>(a.left[n]) - b.left[n]),
                               std::fabs(static_cast<double>(a.right[n]) - b.right[n]));
    if (e > d.largest) d = {e, n};
  }
  return d;
}

// The first `frames` frames of a render.
Stereo head(const Stereo& audio, std::size_t frames) {
  Stereo start(std::min(frames, audio.frames()));
  std::copy_n(audio.left.begin(), start.frames(), start.left.begin());
  std::copy_n(audio.right.begin(), start.frames(), start.right.begin());
  return start;
}

// The strongest sample after the region has ended: the strings still ringing.
double tailPeak(const Stereo& audio) {
  double peak = 0.0;
  for (std::size_t n = kRegionFrames; n < audio.frames(); ++n)
    peak = std::fmax(peak, std::fmax(std::fabs(audio.left[n]), std::fabs(audio.right[n])));
  return peak;
}

int runCompare(const std::string& ardourPath, const std::string& regionPath, int program, float mix, float detune,
               bool lv2) {
  Stereo ardour, region;
  if (!readWav(ardourPath, ardour) || !readWav(regionPath, region)) return 1;
  if (ardour.frames() <= static_cast<std::size_t>(kRegionFrames)) {
    std::fprintf(stderr, "Ardour rendered %zu frames, fewer than the region and a tail\n", ardour.frames());
    return 1;
  }
  // The region starts with a click, so a render of nothing but zeros never passed through the plug-in
  // at all: Ardour sent the track to no bus, or played nothing.
  const bool silent = std::all_of(ardour.left.begin(), ardour.left.end(), [](float x) { return x == 0.0f; }) &&
                      std::all_of(ardour.right.begin(), ardour.right.end(), [](float x) { return x == 0.0f; });
  if (silent) {
    std::fprintf(stderr, "Ardour's render is silence, %zu frames of zeros: the track reached no bus\n",
                 ardour.frames());
    return 1;
  }

  const auto render = [&](std::size_t preRoll, std::size_t frames) {
    return lv2 ? renderLikeArdourLv2(region, preRoll, frames, program, mix, detune)
               : renderLikeArdour(region, preRoll, frames, program, mix, detune);
  };
  const Stereo ardourStart = head(ardour, kProbeFrames);
  std::size_t preRoll = kArdourBlockSize - kArdourFirstRegionCall;
  Stereo ours;
  Difference d{INFINITY, 0};
  for (; preRoll <= kLongestPreRoll; preRoll += kArdourBlockSize) {
    if (compare(ardourStart, render(preRoll, kProbeFrames)).largest > kTolerance) continue;
    ours = render(preRoll, ardour.frames());
    d = compare(ardour, ours);
    if (d.largest <= kTolerance) break;
  }
  if (ours.frames() == 0) {
    std::fprintf(stderr, "no pre-roll of up to %zu frames makes our render's start agree with Ardour's\n",
                 kLongestPreRoll);
    return 1;
  }
  const double ardourTail = tailPeak(ardour);
  std::printf("pre-roll %zu frames, frames %zu, largest difference %.3g at frame %zu, tail peak %.3g (ours %.3g)\n",
              preRoll, ardour.frames(), d.largest, d.frame, ardourTail, tailPeak(ours));

  int failures = 0;
  if (d.largest > kTolerance) {
    std::fprintf(stderr, "Ardour's render differs from ours by %.3g at frame %zu: %.9g %.9g against %.9g %.9g\n",
                 d.largest, d.frame, ardour.left[d.frame], ardour.right[d.frame], ours.left[d.frame],
                 ours.right[d.frame]);
    ++failures;
  }
  // A dry render (what Ardour exports when it could not load the plug-in) ends with the region.
  if (ardourTail < 1e-3) {
    std::fprintf(stderr, "no wet tail after the region in Ardour's render (peak %.3g)\n", ardourTail);
    ++failures;
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "signal" && argc == 3) {
    const Stereo region = makeRegion();
    if (!writeWav(argv[2], region)) return 1;
    std::printf("%zu\n", region.frames());
    return 0;
  }
  if ((command == "compare" || command == "compare-lv2") && argc == 7)
    return runCompare(argv[2], argv[3], std::atoi(argv[4]), std::strtof(argv[5], nullptr),
                      std::strtof(argv[6], nullptr), command == "compare-lv2");
  std::fprintf(stderr,
               "usage: ardour_render_check signal REGION.wav\n"
               "       ardour_render_check compare ARDOUR.wav REGION.wav PROGRAM MIX DETUNE\n"
               "       ardour_render_check compare-lv2 ARDOUR.wav REGION.wav PROGRAM MIX_PORT DETUNE_PORT\n");
  return 2;
}
