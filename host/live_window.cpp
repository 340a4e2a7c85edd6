/*
 * Puts a window on an X11 connection of its own and turns trouble on that connection into state
 * the caller can poll. The constructor installs the error handlers, then fixes size and title
 * before mapping the window. Afterwards closeAsked() drains the event queue, while setTitle() and
 * resize() flush their changes at once. All of them depend on connectionLost, which Xlib's exit
 * handler sets and which is checked before the display is used.
 */
#include "live_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "host_error.h"

namespace {

Display* displayOf(void* connection) { return static_cast<Display*>(connection); }

// An editor's stray request must not end a live session; the editor has its own connection and traps.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Called by Xlib after a lost connection instead of exit: the session ends in its own time.
void onConnectionExit(Display*, void* lost) { *static_cast<bool*>(lost) = true; }

}  // namespace

LiveWindow::LiveWindow(const std::string& title, int width, int height) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    throw HostError("no display (DISPLAY is not set) for the editor; run with --no-editor to play without it");
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    throw HostError(std::string("cannot open the display '") + name + "' for the editor; run with --no-editor to "
                    "play without it");
  }
  connection = display;
  // Xlib keeps the address of connectionLost, so the object must stay where it is while the
  // connection is open; the deleted copy operations ensure that.
  XSetIOErrorExitHandler(display, onConnectionExit, &connectionLost);
  // The error handler is process-wide, so the one it replaces is kept for the destructor to put
  // back.
  previousErrorHandler = reinterpret_cast<void*>(XSetErrorHandler(ignoreError));

  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  attributes.event_mask = StructureNotifyMask;
  window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(std::max(width, 1)),
                         static_cast<unsigned>(std::max(height, 1)), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWBackPixel | CWEventMask, &attributes);
  XClassHint classHint{};
  char resourceName[] = "resonance";
  char resourceClass[] = "Resonance";
  classHint.res_name = resourceName;
  classHint.res_class = resourceClass;
  XSetClassHint(display, window, &classHint);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // Without this protocol a window manager would typically cut the connection to close the window;
  // with it, a ClientMessage arrives that closeAsked() recognises by the atom.
  XSetWMProtocols(display, window, &deleteWindow, 1);
  deleteAtom = deleteWindow;
  resize(width, height);
  setTitle(title);
  XMapRaised(display, window);
  // Requests on separate connections have no order between them: the window must exist on the
  // server before its id is used from another one.
  XSync(display, False);
}

LiveWindow::~LiveWindow() {
  Display* display = displayOf(connection);
  // After a loss only Xlib's local data is left to free.
  if (!connectionLost) {
    XDestroyWindow(display, window);
    XSync(display, False);
  }
  XCloseDisplay(display);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousErrorHandler));
}

void LiveWindow::setTitle(const std::string& title) {
  if (title == shownTitle || connectionLost) return;
  shownTitle = title;
  Display* display = displayOf(connection);
  XStoreName(display, window, title.c_str());
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  XChangeProperty(display, window, netName, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XFlush(display);
}

void LiveWindow::resize(int width, int height) {
  if (connectionLost) return;
  Display* display = displayOf(connection);
  const int w = std::max(width, 1);
  const int h = std::max(height, 1);
  XSizeHints hints{};
  // Equal minimum and maximum pin the size. X rejects a zero dimension, so resize(0, 240) pins 1
  // by 240.
  hints.flags = PMinSize | PMaxSize;
  hints.min_width = hints.max_width = w;
  hints.min_height = hints.max_height = h;
  XSetWMNormalHints(display, window, &hints);
  XResizeWindow(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XFlush(display);
}

bool LiveWindow::closeAsked() {
  if (connectionLost) return closeWasAsked;
  Display* display = displayOf(connection);
  // XNextEvent blocks on an empty queue, hence XPending first. The flag is tested again each round
  // because reading can itself discover the loss.
  while (!connectionLost && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.format == 32 &&
        static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom) {
      closeWasAsked = true;
    }
  }
  return closeWasAsked;
}
