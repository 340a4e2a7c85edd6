// A private X server for a test and the test's own connection to it: top-level windows to host an editor in,
// the pointer and keyboard driven through XTest, and window contents read back with XGetImage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xvfb_server.h"

// Xlib calls its window ids `Window`, as the GUI kit calls its window interface: here they are `XWindowId`.
// Include this header after the kit's headers, since Xlib's macros (None, Bool, Status) would reach into them.
#define Window XWindowId
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Window

namespace x11_test {

// One thread.
class TestDisplay {
 public:
  // Starts Xvfb with a screen of this depth (offering MIT-SHM or not), connects to it and points DISPLAY at it, so
  // that a plug-in's own connection reaches the same server.
  explicit TestDisplay(int depth = 24, bool sharedMemory = true);
  // Closes the connection (unless the server was killed), stops the server and puts DISPLAY back.
  ~TestDisplay();
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  Display* display() const { return display_; }
  XWindowId root() const { return DefaultRootWindow(display_); }
  // Ends the server at once; the test's own connection is then closed without another request.
  void killServer();

  // A mapped top-level window at (x, y), synced so that another connection finds it. `visual` null: the
  // screen's default visual.
  XWindowId makeTopLevel(int width, int height, int x = 0, int y = 0, const XVisualInfo* visual = nullptr);
  // The children that `parent` has now.
  std::vector<XWindowId> children(XWindowId parent) const;
  // The children once there are `count` of them, or after two seconds: another connection's requests, or its
  // end, reach the server a little after that connection has sent them.
  std::vector<XWindowId> childrenOnceThereAre(XWindowId parent, std::size_t count) const;
  // The pixel values as the server holds them, rows of `width`.
  std::vector<unsigned long> rawPixels(XWindowId window, int width, int height) const;
  // The same, as 0x00RRGGBB for a visual with 8 bits per channel.
  std::vector<std::uint32_t> pixels(XWindowId window, int width, int height) const;
  // Paints a rectangle of `window` from this connection, as another client could.
  void fill(XWindowId window, int x, int y, int width, int height, unsigned long pixel);

  // XTest: moves the pointer to (x, y) of `window`, presses and releases buttons and keys.
  void movePointer(XWindowId window, int x, int y);
  void button(unsigned int button, bool down);
  void key(unsigned long keysym, bool down);
  // Number of open file descriptors of this process: a connection left open shows as one more.
  static int openFileCount();

 private:
  XvfbServer server_;
  Display* display_ = nullptr;
  std::string savedDisplay_;
  bool hadDisplay_ = false;
};

// Waits until the server has handled every request of `display`, a connection that is not the test's own
// (the window's), with handlers that neither report nor exit in place meanwhile.
void syncQuietly(Display* display);

}  // namespace x11_test
