/*
 * Gives a plug-in editor a mapped X11 parent window, moves the pointer and presses the button in
 * it, and reads its pixels back as RGB. The editor may draw over a separate connection, so the
 * calls that change the window or the pointer finish with XSync to make their effect visible
 * there. Input goes through XTest if the server offers it, otherwise through a pointer warp and
 * synthetic events aimed at the position last set. X errors are added to one count for the process
 * while a window lives.
 */
#include "editor_host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>

#include "host_error.h"

namespace {

// Xlib has one error handler for the whole process, so the count is shared as well; a new window
// does not reset it.
int errorsSeen = 0;

// Returning lets the process go on, where Xlib's default handler would exit; Xlib ignores the
// value.
int countError(Display*, XErrorEvent*) {
  ++errorsSeen;
  return 0;
}

Display* connection(void* display) { return static_cast<Display*>(display); }

// The deepest window under (x, y) of `window`, and the point in its own coordinates.
::Window deepestAt(Display* display, ::Window window, int& x, int& y) {
  for (;;) {
    int childX = 0, childY = 0;
    ::Window child = 0;
    // Translating a window's point into that same window is a way to ask which mapped child holds
    // it; 0 means there is none, so the search ends.
    if (!XTranslateCoordinates(display, window, window, x, y, &childX, &childY, &child) || child == 0) return window;
    int inChildX = 0, inChildY = 0;
    ::Window ignored = 0;
    // With a child at (10, 20), the point (50, 40) becomes (40, 20) for the next round.
    XTranslateCoordinates(display, window, child, x, y, &inChildX, &inChildY, &ignored);
    window = child;
    x = inChildX;
    y = inChildY;
  }
}

}  // namespace

EditorHostWindow::EditorHostWindow(int width, int height)
    : windowWidth(std::max(width, 1)), windowHeight(std::max(height, 1)) {
  // Read for the error message alone; XOpenDisplay(nullptr) looks at DISPLAY itself.
  const char* name = std::getenv("DISPLAY");
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw HostError(std::string("cannot open the display '") + (name ? name : "") + "'");
  xDisplay = display;
  // Installed only once the display is open: if the constructor throws above, the destructor does
  // not run and there is no handler to put back.
  previousErrorHandler = reinterpret_cast<void*>(XSetErrorHandler(countError));

  int event = 0, error = 0, major = 0, minor = 0;
  hasXTest = XTestQueryExtension(display, &event, &error, &major, &minor);

  XSetWindowAttributes attributes{};
  // Placed at the top left corner, above everything, so the pointer finds it and its picture is whole.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  attributes.event_mask = StructureNotifyMask;
  // The size is at least 1 by 1 here, as X refuses a window with a zero side.
  window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(windowWidth),
                         static_cast<unsigned>(windowHeight), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, window, "resonance snapshot");
  XMapRaised(display, window);
  XEvent mapped;
  // The mask also delivers other structure events, which are skipped. Waiting for MapNotify
  // matters because a window's image can be read only once it is viewable.
  do {
    XWindowEvent(display, window, StructureNotifyMask, &mapped);
  } while (mapped.type != MapNotify);
  sync();
}

EditorHostWindow::~EditorHostWindow() {
  Display* display = connection(xDisplay);
  // This also destroys any child windows the editor left inside. The counting handler is replaced
  // last, so errors from the teardown are still counted.
  XDestroyWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousErrorHandler));
}

void EditorHostWindow::resize(int width, int height) {
  windowWidth = std::max(width, 1);
  windowHeight = std::max(height, 1);
  XResizeWindow(connection(xDisplay), window, static_cast<unsigned>(windowWidth), static_cast<unsigned>(windowHeight));
  sync();
}

void EditorHostWindow::sync() { XSync(connection(xDisplay), False); }

void EditorHostWindow::drainEvents() {
  Display* display = connection(xDisplay);
  // XPending reads what has arrived without blocking, so XNextEvent never waits here.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

void EditorHostWindow::movePointer(int x, int y) {
  Display* display = connection(xDisplay);
  // Kept for leftButton, whose fallback has no other record of the position.
  pointerX = x;
  pointerY = y;
  if (hasXTest) {
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // XTest takes coordinates of the root window, not of this one.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
  } else {
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
  }
  sync();
}

void EditorHostWindow::leftButton(bool down) {
  Display* display = connection(xDisplay);
  if (hasXTest) {
    XTestFakeButtonEvent(display, Button1, down ? True : False, CurrentTime);
  } else {
    int x = pointerX, y = pointerY;
    // A sent event is not routed by the server to the window under the pointer, so the deepest
    // child is looked up and given coordinates of its own.
    const ::Window target = deepestAt(display, window, x, y);
    XEvent event{};
    event.xbutton.type = down ? ButtonPress : ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = target;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    // The window sits at the root's origin without a border, so its coordinates serve as root
    // coordinates.
    event.xbutton.x_root = pointerX;
    event.xbutton.y_root = pointerY;
    event.xbutton.button = Button1;
    // X reports the buttons held just before the event: none for the press, the left one for the
    // release.
    event.xbutton.state = down ? 0 : Button1Mask;
    event.xbutton.same_screen = True;
    XSendEvent(display, target, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
  }
  sync();
}

std::vector<std::uint32_t> EditorHostWindow::grab() const {
  Display* display = connection(xDisplay);
  XSync(display, False);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(windowWidth),
                            static_cast<unsigned>(windowHeight), AllPlanes, ZPixmap);
  if (!image) return {};
  // Each channel from its mask, scaled back to 8 bits, whatever the visual's depth.
  const auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t {
    if (mask == 0) return 0;
    int shift = 0;
    while ((mask & (1UL << shift)) == 0) ++shift;
    // For a five-bit mask 0xF800 the shift is 11 and the largest value 31, so 16 becomes (16 * 255
    // + 15) / 31 = 132; adding half the divisor rounds to nearest.
    const unsigned long largest = mask >> shift;
    return static_cast<std::uint32_t>((((pixel & mask) >> shift) * 255 + largest / 2) / largest);
  };
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(windowWidth) * static_cast<std::size_t>(windowHeight));
  for (int y = 0; y < windowHeight; ++y) {
    for (int x = 0; x < windowWidth; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      pixels[static_cast<std::size_t>(y) * windowWidth + x] = (channel(p, image->red_mask) << 16) |
                                                               (channel(p, image->green_mask) << 8) |
                                                               channel(p, image->blue_mask);
    }
  }
  // Frees the pixel data along with the image.
  XDestroyImage(image);
  return pixels;
}

int EditorHostWindow::errorCount() { return errorsSeen; }
