// What a window backend does for a frame: show the frame's pixels and turn the platform's input into the frame's
// mouse calls. One implementation per platform, each in its own file.
#pragma once

#include <cstdint>
#include <memory>

#include "color.h"
#include "rect.h"

class CFrame;

// Every operation runs on the host's user-interface thread.
class Window {
 public:
  virtual ~Window() = default;

  // Shows `area` of the frame's pixels (rows of `width`); the rest of the window keeps what it showed.
  virtual void present(const CPixel* pixels, std::int32_t width, std::int32_t height, const CRect& area) = 0;
  // Delivers the platform's pending input to the frame.
  virtual void pumpEvents() = 0;
  // The window in the platform's terms (an X11 Window id, an HWND), 0 for one with no screen.
  virtual std::uintptr_t nativeHandle() const { return 0; }
  // False once the window can no longer be seen (its connection lost, the host's window gone).
  virtual bool isAlive() const { return true; }

  // The window for `frame` inside `parent`, the host's window (on Linux its X11 Window id, on Windows its HWND):
  // a child window of it; an offscreen window when `parent` is null or the platform's window cannot be made there.
  static std::unique_ptr<Window> create(CFrame& frame, void* parent);
};
