// Writes the audio of one seeded session through the plug-in library to a file, so that the Linux and the
// Windows libraries can be held to the same bytes: programs, parameter changes inside and outside 0..1, glides,
// transpositions, suspends and resumes, several sample rates and block sizes, both callbacks, in place.
// Usage: scenario_audio LIBRARY OUTPUT. Prints which vectors the processor offers the engine.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "fake_host.h"
#include "resonance_engine.h"
#include "sample_bits.h"
#include "session_draw.h"

namespace {

#if defined(_WIN32) && defined(__i386__)
// Calls an audio callback with the stack pointer 0, 4, 8 or 12 bytes past a 16-byte boundary at the call (turn
// by turn), as a host built by another compiler may leave it: the library must never rely on more alignment than
// the 32-bit Windows convention gives.
void callShifted(AEffectProcessProc callback, AEffect* effect, float** in, float** out, VstInt32 frames,
                 std::uint32_t turn) {
  // Read through one register that the call preserves, since the stack moves under the compiler's feet.
  struct Call {
    AEffectProcessProc callback;
    AEffect* effect;
    float** in;
    float** out;
    VstInt32 frames;
    std::uint32_t shift;
  } call{callback, effect, in, out, frames, 4 * (turn % 4)};
  __asm__ volatile(
      "movl %%esp, %%esi\n\t"
      "andl $-16, %%esp\n\t"
      "subl 20(%%edi), %%esp\n\t"
      "subl $16, %%esp\n\t"
      "movl 4(%%edi), %%eax\n\t"
      "movl %%eax, 0(%%esp)\n\t"
      "movl 8(%%edi), %%eax\n\t"
      "movl %%eax, 4(%%esp)\n\t"
      "movl 12(%%edi), %%eax\n\t"
      "movl %%eax, 8(%%esp)\n\t"
      "movl 16(%%edi), %%eax\n\t"
      "movl %%eax, 12(%%esp)\n\t"
      "call *0(%%edi)\n\t"
      "movl %%esi, %%esp\n\t"
      :
      : "D"(&call)
      : "eax", "ecx", "edx", "esi", "memory", "cc");
}
#elif defined(_WIN32) && defined(__x86_64__)
// Calls an audio callback with the stack pointer on a 32-byte boundary at the call, or 16 bytes past one (turn
// by turn): the 64-bit Windows convention promises 16 bytes, and which half of 32 a host leaves is its own
// affair, so the wide audio path must work at both.
void callShifted(AEffectProcessProc callback, AEffect* effect, float** in, float** out, VstInt32 frames,
                 std::uint32_t turn) {
  // Read through one register that the call preserves, since the stack moves under the compiler's feet. The
  // callee may use the 32 bytes above its return address (the convention's home for its four arguments).
  struct Call {
    AEffectProcessProc callback;
    AEffect* effect;
    float** in;
    float** out;
    std::int64_t frames;
    std::uint64_t shift;
  } call{callback, effect, in, out, frames, 16u * (turn % 2)};
  __asm__ volatile(
      "movq %%rsp, %%rbx\n\t"
      "andq $-32, %%rsp\n\t"
      "subq 40(%%rdi), %%rsp\n\t"
      "subq $32, %%rsp\n\t"
      "movq 8(%%rdi), %%rcx\n\t"
      "movq 16(%%rdi), %%rdx\n\t"
      "movq 24(%%rdi), %%r8\n\t"
      "movl 32(%%rdi), %%r9d\n\t"
      "call *0(%%rdi)\n\t"
      "movq %%rbx, %%rsp\n\t"
      :
      : "D"(&call)
      : "rax", "rbx", "rcx", "rdx", "r8", "r9", "r10", "r11", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5",
        "memory", "cc");
}
#else
void callShifted(AEffectProcessProc callback, AEffect* effect, float** in, float** out, VstInt32 frames,
                 std::uint32_t) {
  callback(effect, in, out, frames);
}
#endif

class Scenario {
 public:
  Scenario(const char* library, std::FILE* out) : host(library), out(out) {}

  void run() {
    static const float kRates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f, 192000.0f, 8000.0f};
    static const VstInt32 kBlocks[] = {1, 3, 16, 63, 64, 65, 256, 512, 1000, 4096};
    for (int step = 0; step < 3000; ++step) {
      const int what = draw.below(100);
      if (what < 45) {
        // One draw after the other: the order in which a call's arguments are evaluated differs between
        // compilers, and both trees must draw the same session.
        const bool inPlace = draw.below(4) == 0;
        const bool accumulate = draw.below(3) == 0;
        block(kBlocks[draw.below(10)], accumulate, inPlace);
      } else if (what < 70) {
        // Tune, detune and transpose most often, so the glides keep moving.
        const VstInt32 index = draw.below(3) ? 4 + draw.below(3) : draw.below(9);
        host.setParameter(index, draw.between(-0.1f, 1.1f));
      } else if (what < 78) {
        host.dispatch(effSetProgram, 0, draw.below(7));
      } else if (what < 86) {
        host.dispatch(effMainsChanged, 0, draw.below(2));
      } else if (what < 92) {
        host.dispatch(effSetSampleRate, 0, 0, nullptr, kRates[draw.below(6)]);
      } else {
        host.dispatch(effSetSampleRate, 0, 0, nullptr, draw.between(8000.0f, 200000.0f));
      }
    }
  }

 private:
  void block(VstInt32 frames, bool accumulate, bool inPlace) {
    const std::size_t n = static_cast<std::size_t>(frames);
    inL.assign(n, 0.0f), inR.assign(n, 0.0f), outL.assign(n, 0.0f), outR.assign(n, 0.0f);
    const int kind = draw.below(4);
    for (std::size_t i = 0; i < n; ++i) {
      if (kind == 1) inL[i] = draw.between(-1.0f, 1.0f), inR[i] = draw.between(-1.0f, 1.0f);
      if (kind == 2) inL[i] = inR[i] = (sample + i) % 200 < 100 ? 0.5f : -0.5f;
      if (kind == 3 && i == 0) inL[i] = 1.0f;
      if (accumulate) outL[i] = draw.between(-1.0f, 1.0f), outR[i] = draw.between(-1.0f, 1.0f);
    }
    float* in[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    if (inPlace) {
      if (accumulate) inL = outL, inR = outR, in[0] = inL.data(), in[1] = inR.data();
      outs[0] = in[0], outs[1] = in[1];
    }
    AEffect* effect = host.effect();
    callShifted(accumulate ? effect->process : effect->processReplacing, effect, in, outs, frames, turn++);
    for (std::size_t i = 0; i < n; ++i) {
      writeSample(out, outs[0][i]);
      writeSample(out, outs[1][i]);
    }
    sample += n;
  }

  SessionDraw draw{20240613};
  FakeHost host;
  std::FILE* out;
  std::vector<float> inL, inR, outL, outR;
  std::size_t sample = 0;
  std::uint32_t turn = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scenario_audio LIBRARY OUTPUT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "scenario_audio: cannot write %s\n", argv[2]);
    return 1;
  }
  try {
    Scenario(argv[1], out).run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "scenario_audio: %s\n", error.what());
    std::fclose(out);
    return 1;
  }
  if (std::fclose(out) != 0) return 1;
  std::printf("vectors: %s\n", processorHasWideVectors() ? "wide" : "portable");
  return 0;
}
