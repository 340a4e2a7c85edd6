#include "window.h"

#include "window_offscreen.h"

std::unique_ptr<Window> Window::create(CFrame& frame, void* /*parent*/) {
  return std::make_unique<OffscreenWindow>(frame);
}
