// A value that one thread writes whole and another reads whole, with no ordering between them.
#pragma once

#include <atomic>

// Reads and writes are relaxed atomics: on the processors we build for they are plain loads and
// stores, but the compiler may neither tear them nor keep a stale copy across samples, so a change
// made on another thread lands between two samples.
template <typename T>
class Relaxed {
  static_assert(std::atomic<T>::is_always_lock_free, "shared engine values must be lock-free");

 public:
  Relaxed(T initial = T()) : value(initial) {}
  Relaxed(const Relaxed&) = delete;
  Relaxed& operator=(const Relaxed&) = delete;

  operator T() const { return value.load(std::memory_order_relaxed); }
  Relaxed& operator=(T newValue) {
    value.store(newValue, std::memory_order_relaxed);
    return *this;
  }

 private:
  std::atomic<T> value;
};
