#include "window.h"

#include <cstdint>

#include "window_offscreen.h"
#if defined(__linux__)
#include "window_x11.h"
#endif

// Without a parent the frame is shown offscreen; with one, in the platform's own window, or nowhere when that
// window cannot be made (the frame then draws into its buffer only).
std::unique_ptr<Window> Window::create(CFrame& frame, void* parent) {
  if (!parent) return std::make_unique<OffscreenWindow>(frame);
#if defined(__linux__)
  return X11Window::open(frame, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent)));
#else
  return std::make_unique<OffscreenWindow>(frame);
#endif
}
