// What the seeded stress programs share: the run chosen from the environment and the line that
// replays a failure. RESONANCE_STRESS_SEED picks the run (default 1) and RESONANCE_STRESS_LENGTH
// the number of sessions (default 40); a failed check, and a sanitizer's report, name both, so
// the failing session can be run again alone. Header only; each program includes it once.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace stress {

inline unsigned long environmentNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

inline const unsigned long kSeed = environmentNumber("RESONANCE_STRESS_SEED", 1);
inline const unsigned long kLength = environmentNumber("RESONANCE_STRESS_LENGTH", 40);

// The session running now; a replay runs the sessions up to it.
inline std::atomic<unsigned long> currentSession{0};

inline std::string replay() {
  return "replay with RESONANCE_STRESS_SEED=" + std::to_string(kSeed) +
         " RESONANCE_STRESS_LENGTH=" + std::to_string(currentSession + 1) + " (session " +
         std::to_string(currentSession) + ")";
}

// Session `session`'s own seed, from the run's.
inline unsigned sessionSeed(unsigned long session) { return static_cast<unsigned>(kSeed * 1000003ul + session); }

#if defined(__SANITIZE_ADDRESS__)
inline void onSanitizerReport() { std::fprintf(stderr, "stress: %s\n", replay().c_str()); }
inline const bool deathCallbackSet = (__sanitizer_set_death_callback(onSanitizerReport), true);
// GCC's undefined-behaviour sanitizer stops the program through a runtime of its own, which keeps
// its own callback.
inline const bool undefinedBehaviourCallbackSet = [] {
  if (void* runtime = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
    using SetCallback = void (*)(void (*)());
    if (auto set = reinterpret_cast<SetCallback>(dlsym(runtime, "__sanitizer_set_death_callback"))) set(onSanitizerReport);
  }
  return true;
}();
#endif

}  // namespace stress
