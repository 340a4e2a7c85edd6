#include "window.h"

#include "window_offscreen.h"
#if defined(_WIN32)
#include "window_win32.h"
#endif

std::unique_ptr<Window> Window::create(CFrame& frame, void* parent) {
#if defined(_WIN32)
  if (std::unique_ptr<Window> window = Win32Window::open(frame, parent)) return window;
#else
  (void)parent;
#endif
  return std::make_unique<OffscreenWindow>(frame);
}
