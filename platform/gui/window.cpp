#include "window.h"

#include <cstdint>

#include "window_offscreen.h"
#if defined(__linux__)
#include "window_x11.h"
#endif

// The platform's own window inside the host's; offscreen when there is no parent or the platform's window cannot
// be made there (no display, a parent that does not exist), so the frame works the same either way.
std::unique_ptr<Window> Window::create(CFrame& frame, void* parent) {
#if defined(__linux__)
  if (parent) {
    if (std::unique_ptr<Window> window =
            X11Window::open(frame, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent))))
      return window;
  }
#else
  (void)parent;
#endif
  return std::make_unique<OffscreenWindow>(frame);
}
