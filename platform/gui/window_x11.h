// A child window of the host's X11 window, on a connection of its own: shows the frame's pixels through an image in
// memory shared with the server where the server is on this machine and offers MIT-SHM, else with XPutImage over
// the connection; hands the pointer's presses, moves and releases to the frame, and tells it when the X resource
// database (where Xft.dpi lives) changes.
#pragma once

#include <cstdint>
#include <memory>

#include "window.h"

// Every operation runs on the host's user-interface thread.
class X11Window : public Window {
 public:
  // Opens a connection to the display named by DISPLAY and makes a child of the frame's size in `parent`.
  // Null when there is no display, the parent does not exist or the screen offers no TrueColor visual of at
  // least 15 bits; nothing is left behind then.
  static std::unique_ptr<X11Window> open(CFrame& frame, unsigned long parent);
  // Destroys the child window, flushes and closes the connection.
  ~X11Window() override;

  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  void present(const CPixel* pixels, std::int32_t width, std::int32_t height, const CRect& area) override;
  // Delivers the pending input to the frame and repaints what the server asks to be repainted; with no events
  // pending it sends nothing to the server.
  void pumpEvents() override;

  // The child window's id and the connection it lives on (a Display*), for tests and tools.
  unsigned long getWindowId() const;
  void* getDisplay() const;
  std::uintptr_t nativeHandle() const override { return getWindowId(); }
  // The connection's file descriptor, for a host's main loop to watch; -1 once the connection is lost.
  int connectionNumber() const;
  // False once the connection is lost or the window is gone; from then on every operation does nothing.
  bool isAlive() const override;
  // Whether the pixels go through shared memory (MIT-SHM) rather than over the connection.
  bool sharesMemory() const;

  struct State;

 private:
  X11Window(CFrame& frame, std::unique_ptr<State> state);
  // Ends the presses that the server's button state (an X event's `state`) says are over.
  void endLostPresses(unsigned int serverState);

  CFrame& frame;
  std::unique_ptr<State> state;
};
