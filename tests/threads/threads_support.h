// What the threaded tests share: how long the threads run, the seed their choices come from, and a
// library loaded as a host loads it.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace threads_test {

// A few seconds in make test; RESONANCE_THREADS_SECONDS sets it (make stress runs longer).
inline std::chrono::duration<double> runTime(double usual) {
  const char* given = std::getenv("RESONANCE_THREADS_SECONDS");
  const double seconds = given ? std::atof(given) : usual;
  return std::chrono::duration<double>(seconds > 0.0 ? seconds : usual);
}

// RESONANCE_STRESS_SEED replays the choices of a run (the threads' interleaving is the scheduler's).
inline std::uint32_t runSeed() {
  const char* given = std::getenv("RESONANCE_STRESS_SEED");
  return given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
}

// One thread's own choices.
class Choices {
 public:
  explicit Choices(std::uint32_t seed) : random(seed) {}
  // 0 .. n - 1.
  int below(int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); }
  bool oneIn(int n) { return below(n) == 0; }
  float unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); }

 private:
  std::mt19937 random;
};

// A library opened with dlopen, closed when this goes.
class Library {
 public:
  explicit Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle) dlclose(handle);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool loaded() const { return handle != nullptr; }
  template <typename Function>
  Function symbol(const char* name) const {
    return reinterpret_cast<Function>(dlsym(handle, name));
  }

 private:
  void* handle;
};

}  // namespace threads_test
