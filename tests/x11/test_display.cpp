/*
 * Drives a private Xvfb from the test process. The constructor starts the server, saves DISPLAY,
 * points it at the new server and opens the test's own connection, which every window, input and
 * pixel call then goes through. Requests that change something end in XSync, so the server has
 * handled them before the test continues. What another connection does shows up later, so child
 * windows can be polled for. Xlib's error handlers are process-wide, so each swap here is brief
 * and undone.
 */
#include "test_display.h"

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <stdexcept>

// The rename is repeated because test_display.h undefines it again, and XTest's prototypes must
// use the same XWindowId.
#define Window XWindowId
#include <X11/extensions/XTest.h>
#undef Window

namespace x11_test {

namespace {

// The test's own connection outlives nothing it should not: errors on it are test failures, reported by the
// test that reads the state, never a reason to end the process.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

void syncQuietly(Display* display) {
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  XIOErrorHandler previousConnection = XSetIOErrorHandler([](Display*) { return 0; });
  XSync(display, False);
  XSetIOErrorHandler(previousConnection);
  XSetErrorHandler(previous);
}

TestDisplay::TestDisplay(int depth, bool sharedMemory) : server_(1280, 800, depth, sharedMemory) {
  // Copied into a string before setenv, which may invalidate the pointer getenv returned.
  if (const char* current = std::getenv("DISPLAY")) {
    hadDisplay_ = true;
    savedDisplay_ = current;
  }
  setenv("DISPLAY", server_.displayName().c_str(), 1);
  display_ = XOpenDisplay(server_.displayName().c_str());
  if (!display_) throw std::runtime_error("cannot connect to " + server_.displayName());
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) throw std::runtime_error("Xvfb lacks XTest");
}

TestDisplay::~TestDisplay() {
  // Null after killServer, which has already closed the connection; otherwise it is closed while
  // the server still runs.
  if (display_) XCloseDisplay(display_);
  server_.stop();
  if (hadDisplay_) {
    setenv("DISPLAY", savedDisplay_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

void TestDisplay::killServer() {
  server_.kill();
  if (!display_) return;
  // Closing a connection whose server is gone must not end the test: Xlib's handlers would call exit.
  XSetIOErrorExitHandler(display_, [](Display*, void*) {}, nullptr);
  XIOErrorHandler previous = XSetIOErrorHandler([](Display*) { return 0; });
  XCloseDisplay(display_);
  XSetIOErrorHandler(previous);
  display_ = nullptr;
}

XWindowId TestDisplay::makeTopLevel(int width, int height, int x, int y, const XVisualInfo* visual) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // placed where asked, with or without a window manager
  attributes.background_pixel = 0;
  // A window whose depth differs from its parent's needs its own border pixel and a colormap of
  // its visual; the inherited defaults would make the server answer BadMatch.
  attributes.border_pixel = 0;
  attributes.event_mask = StructureNotifyMask;
  unsigned long mask = CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask;
  Visual* chosen = CopyFromParent;
  int depth = CopyFromParent;
  if (visual) {
    chosen = visual->visual;
    depth = visual->depth;
    attributes.colormap = XCreateColormap(display_, root(), visual->visual, AllocNone);
    mask |= CWColormap;
  }
  const XWindowId window = XCreateWindow(display_, root(), x, y, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, depth, InputOutput, chosen, mask,
                                         &attributes);
  XMapRaised(display_, window);
  // A window the server never maps fails the test that made it, rather than hanging it.
  bool mapped = false;
  for (int waited = 0; !mapped && waited < 10000; waited += 5) {
    XEvent event;
    // Other structure events are read and dropped until MapNotify comes. With none queued, the
    // call also flushes the output, which sends the map request.
    while (!mapped && XCheckWindowEvent(display_, window, StructureNotifyMask, &event))
      mapped = event.type == MapNotify;
    if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!mapped) throw std::runtime_error("the X server did not map a new top-level window within 10 s");
  XSync(display_, False);
  return window;
}

std::vector<XWindowId> TestDisplay::children(XWindowId parent) const {
  XWindowId rootReturn = 0, parentReturn = 0;
  XWindowId* list = nullptr;
  unsigned int count = 0;
  std::vector<XWindowId> result;
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  // A parent that is gone makes XQueryTree return 0, so the result is empty, just as for a parent
  // without children.
  if (XQueryTree(display_, parent, &rootReturn, &parentReturn, &list, &count)) result.assign(list, list + count);
  XSetErrorHandler(previous);
  if (list) XFree(list);
  return result;
}

std::vector<XWindowId> TestDisplay::childrenOnceThereAre(XWindowId parent, std::size_t count) const {
  std::vector<XWindowId> now = children(parent);
  // Waits for an exact count, so it serves windows vanishing (0) as well as appearing. After the
  // time limit the last list is returned as it is, so callers must check its size.
  for (int waited = 0; now.size() != count && waited < 2000; waited += 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    now = children(parent);
  }
  return now;
}

std::vector<unsigned long> TestDisplay::rawPixels(XWindowId window, int width, int height) const {
  XSync(display_, False);
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  XSetErrorHandler(previous);
  // XGetImage fails when the window is gone or unmapped, or the rectangle leaves it; callers then
  // get an empty vector.
  if (!image) return {};
  std::vector<unsigned long> result(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) result[static_cast<std::size_t>(y) * width + x] = XGetPixel(image, x, y);
  XDestroyImage(image);
  return result;
}

std::vector<std::uint32_t> TestDisplay::pixels(XWindowId window, int width, int height) const {
  std::vector<std::uint32_t> result;
  // Drops the bits above the three channels: 0xff102030 becomes 0x102030.
  for (unsigned long p : rawPixels(window, width, height)) result.push_back(static_cast<std::uint32_t>(p & 0xffffff));
  return result;
}

void TestDisplay::fill(XWindowId window, int x, int y, int width, int height, unsigned long pixel) {
  GC gc = XCreateGC(display_, window, 0, nullptr);
  XSetForeground(display_, gc, pixel);
  XFillRectangle(display_, window, gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFreeGC(display_, gc);
  XSync(display_, False);
}

void TestDisplay::movePointer(XWindowId window, int x, int y) {
  int rootX = 0, rootY = 0;
  XWindowId child = 0;
  // XTest takes root coordinates: (10, 8) in a borderless window at (100, 50) becomes (110, 58).
  XTranslateCoordinates(display_, window, root(), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
  XSync(display_, False);
}

void TestDisplay::button(unsigned int which, bool down) {
  XTestFakeButtonEvent(display_, which, down ? True : False, CurrentTime);
  XSync(display_, False);
}

void TestDisplay::key(unsigned long keysym, bool down) {
  // XTest takes keycodes, so the keysym goes through the server's keyboard mapping. A key stays
  // down until a call with false.
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down ? True : False, CurrentTime);
  XSync(display_, False);
}

int TestDisplay::openFileCount() {
  int count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder)) ++count;
    closedir(folder);
  }
  return count;
}

}  // namespace x11_test
