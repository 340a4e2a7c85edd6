#include "window_x11.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

#include "buttons.h"
#include "frame.h"
#include "point.h"

// Xlib names its window ids `Window`, as the kit names its window interface; inside this file the ids are
// `XWindowId` (the same unsigned long, so nothing changes for the linker). Xlib comes last because its macros
// (None, Bool, Status) would reach into any header after it.
#define Window XWindowId
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#undef Window

namespace {

// How a frame pixel (0x00RRGGBB) becomes a pixel of the window's visual: each channel scaled to its mask's
// width and shifted into place, and the bits the masks leave free (an alpha channel) set.
struct PixelFormat {
  std::array<unsigned long, 256> red{};
  std::array<unsigned long, 256> green{};
  std::array<unsigned long, 256> blue{};
  unsigned long filled = 0;
  // 32 bits per pixel, 0x00RRGGBB in the machine's byte order: rows are copied with only the fill added.
  bool direct = false;

  PixelFormat() = default;
  PixelFormat(const Visual& visual, int depth, const XImage& image) {
    fillChannel(red, visual.red_mask);
    fillChannel(green, visual.green_mask);
    fillChannel(blue, visual.blue_mask);
    const unsigned long depthBits = depth >= 32 ? 0xffffffffUL : (1UL << depth) - 1;
    filled = depthBits & ~(visual.red_mask | visual.green_mask | visual.blue_mask);
    const int machineOrder = [] {
      const std::uint32_t probe = 1;
      unsigned char first = 0;
      std::memcpy(&first, &probe, 1);
      return first == 1 ? LSBFirst : MSBFirst;
    }();
    direct = image.bits_per_pixel == 32 && image.byte_order == machineOrder && visual.red_mask == 0xff0000 &&
             visual.green_mask == 0xff00 && visual.blue_mask == 0xff;
  }

  static void fillChannel(std::array<unsigned long, 256>& table, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & (1UL << shift)) == 0) ++shift;
    int bits = 0;
    while (shift + bits < 64 && (mask & (1UL << (shift + bits))) != 0) ++bits;
    const unsigned long largest = bits >= 64 ? ~0UL : (1UL << bits) - 1;
    for (unsigned long c = 0; c < 256; ++c) table[c] = ((c * largest + 127) / 255) << shift;
  }

  unsigned long convert(CPixel pixel) const {
    return red[(pixel >> 16) & 0xff] | green[(pixel >> 8) & 0xff] | blue[pixel & 0xff] | filled;
  }
};

}  // namespace

struct X11Window::State {
  Display* display = nullptr;
  XWindowId window = 0;
  Colormap colormap = 0;  // made by us when the parent's visual could not be used, else 0
  GC gc = nullptr;
  XImage* image = nullptr;  // the frame's size in the window's format, over `imageBytes` or the shared segment
  std::vector<char> imageBytes;
  // With MIT-SHM: the segment under `image`, and the puts the server has not yet finished reading, which cover
  // `unreadArea`; those pixels are not written again until it has.
  bool shared = false;
  XShmSegmentInfo segment{};
  int completionEvent = 0;
  int unreadPuts = 0;
  CRect unreadArea;
  PixelFormat format;
  bool lost = false;  // the connection broke; nothing is sent any more
  bool gone = false;  // the window was destroyed with its parent
  bool shownOnce = false;  // the frame has presented: until then its pixels are not yet drawn
  int errors = 0;     // X errors our requests met
  CButtonState held = 0;  // the buttons pressed in our window and not yet released
  CPoint pointer;
  std::vector<XEvent> events;  // read in one go, then handed to the frame
  // The screen's root window, whose RESOURCE_MANAGER property (the X resource database, with Xft.dpi) we watch, so
  // a face that follows the desktop hears when its factor changes.
  XWindowId root = 0;
  Atom resourceManager = 0;
};

namespace {

int onError(Display* display, XErrorEvent* event);
int onConnectionError(Display* display);

// The host's handlers while our traps are in place, for errors of connections that are not ours.
std::atomic<XErrorHandler> displacedErrorHandler{nullptr};
std::atomic<XIOErrorHandler> displacedConnectionHandler{nullptr};

// While a trap lives, X errors and a lost connection on our display are recorded instead of reaching Xlib's
// default handlers, which end the process. Handlers are shared by the whole process, so the host's are put back
// as soon as our own requests are done; errors of the host's connections meanwhile go on to the host's handler.
// Each window has a connection of its own, so the handlers find the trapped window by its display, in a table the
// whole process shares: thread-local storage in a library that hosts load and unload is kept out (the sanitizers'
// leak check crashes reading it once the library is gone).
class ErrorTrap {
 public:
  explicit ErrorTrap(X11Window::State& state) {
    previousError = XSetErrorHandler(onError);
    previousConnection = XSetIOErrorHandler(onConnectionError);
    if (active.fetch_add(1) == 0) {
      displacedErrorHandler.store(previousError);
      displacedConnectionHandler.store(previousConnection);
    }
    for (std::atomic<X11Window::State*>& slot : trapped) {
      X11Window::State* empty = nullptr;
      if (slot.compare_exchange_strong(empty, &state)) {
        claimed = &slot;
        break;
      }
    }
  }
  ~ErrorTrap() {
    if (claimed) claimed->store(nullptr);
    active.fetch_sub(1);
    XSetErrorHandler(previousError);
    XSetIOErrorHandler(previousConnection);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  static X11Window::State* ours(Display* display) {
    for (const std::atomic<X11Window::State*>& slot : trapped) {
      X11Window::State* state = slot.load();
      if (state && state->display == display) return state;
    }
    return nullptr;
  }

 private:
  // More traps than windows open at once, each at most two deep.
  static constexpr int kMostTraps = 256;
  static inline std::atomic<X11Window::State*> trapped[kMostTraps] = {};
  static inline std::atomic<int> active{0};

  std::atomic<X11Window::State*>* claimed = nullptr;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousConnection = nullptr;
};

int onError(Display* display, XErrorEvent* event) {
  if (X11Window::State* state = ErrorTrap::ours(display)) {
    ++state->errors;
    return 0;
  }
  const XErrorHandler host = displacedErrorHandler.load();
  return host ? host(display, event) : 0;
}

int onConnectionError(Display* display) {
  if (X11Window::State* state = ErrorTrap::ours(display)) {
    state->lost = true;
    return 0;
  }
  const XIOErrorHandler host = displacedConnectionHandler.load();
  return host ? host(display) : 0;
}

// Called by Xlib after a lost connection's handler instead of exit: our connection just goes quiet.
void onConnectionExit(Display* /*display*/, void* state) { static_cast<X11Window::State*>(state)->lost = true; }

// A TrueColor visual of at least 15 bits: the parent's if it is one (the child then shares its visual and
// colormap), else one of the screen's, 24 bits first.
bool chooseVisual(Display* display, const XWindowAttributes& parent, XVisualInfo& chosen, bool& sharesParent) {
  if (parent.visual && parent.visual->c_class == TrueColor && parent.depth >= 15) {
    chosen.visual = parent.visual;
    chosen.depth = parent.depth;
    sharesParent = true;
    return true;
  }
  sharesParent = false;
  const int screen = XScreenNumberOfScreen(parent.screen);
  for (int depth : {24, 32, 30, 16, 15}) {
    if (XMatchVisualInfo(display, screen, depth, TrueColor, &chosen)) return true;
  }
  return false;
}

constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask;

CButtonState modifiers(unsigned int state) {
  CButtonState flags = 0;
  if (state & ShiftMask) flags |= kShift;
  if (state & ControlMask) flags |= kControl;
  if (state & Mod1Mask) flags |= kAlt;
  return flags;
}

CButtonState heldButtons(unsigned int state) {
  CButtonState flags = 0;
  if (state & Button1Mask) flags |= kLButton;
  if (state & Button2Mask) flags |= kMButton;
  if (state & Button3Mask) flags |= kRButton;
  return flags;
}

// The kit's flag for an X button; 0 for the wheel (buttons 4 and 5, taken apart as notches) and the extra
// buttons, which the kit has no use for.
CButtonState buttonFlag(unsigned int button) {
  switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
  }
}

void release(X11Window::State& state) {
  Display* display = state.display;
  if (!display) return;
  {
    ErrorTrap trap(state);
    if (state.image) {
      state.image->data = nullptr;  // the bytes are ours, not Xlib's
      XDestroyImage(state.image);
      state.image = nullptr;
    }
    if (state.shared) {
      // The segment was marked for removal when both sides had it: it goes once the server lets go too.
      if (!state.lost) XShmDetach(display, &state.segment);
      shmdt(state.segment.shmaddr);
      state.shared = false;
    }
    if (!state.lost) {
      if (state.window && !state.gone) XDestroyWindow(display, state.window);
      if (state.colormap) XFreeColormap(display, state.colormap);
    }
    if (state.gc) XFreeGC(display, state.gc);
    if (!state.lost) XFlush(display);
    XCloseDisplay(display);
  }
  state.display = nullptr;
  state.window = 0;
  state.gc = nullptr;
}

// Shared memory is only ever offered to a server on this machine: over TCP (a remote display, or one forwarded
// through ssh) the segment's number would name another machine's memory.
bool isLocalConnection(Display* display) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
  return address.ss_family == AF_UNIX;
}

// The frame's image in a segment shared with the server, when the server is local, offers MIT-SHM and attaches the
// segment; null (with nothing left behind and no error counted) otherwise.
XImage* makeSharedImage(X11Window::State& state, Visual* visual, int depth, int width, int height) {
  Display* display = state.display;
  if (!isLocalConnection(display) || !XShmQueryExtension(display)) return nullptr;
  XShmSegmentInfo& segment = state.segment;
  XImage* image = XShmCreateImage(display, visual, static_cast<unsigned int>(depth), ZPixmap, nullptr, &segment,
                                  static_cast<unsigned int>(width), static_cast<unsigned int>(height));
  if (!image) return nullptr;
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  image->data = segment.shmaddr;
  segment.readOnly = False;
  const int errorsBefore = state.errors;
  XShmAttach(display, &segment);
  XSync(display, False);
  // From here the segment lives only as long as someone has it attached.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (state.errors != errorsBefore || state.lost) {
    // Refused (a server in a container of its own, say): the pixels go over the connection instead.
    state.errors = errorsBefore;
    shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    segment = XShmSegmentInfo{};
    return nullptr;
  }
  state.shared = true;
  state.completionEvent = XShmGetEventBase(display) + ShmCompletion;
  return image;
}

// Waits until the server has read every shared image put so far.
void awaitUnreadPuts(X11Window::State& state) {
  XSync(state.display, False);
  XEvent event;
  while (!state.lost && XCheckTypedEvent(state.display, state.completionEvent, &event)) {
  }
  state.unreadPuts = 0;
  state.unreadArea = CRect();
}

}  // namespace

std::unique_ptr<X11Window> X11Window::open(CFrame& frame, unsigned long parent) {
  const int width = frame.getWidth();
  const int height = frame.getHeight();
  if (parent == 0 || width <= 0 || height <= 0) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;

  auto state = std::make_unique<State>();
  state->display = display;
  XSetIOErrorExitHandler(display, onConnectionExit, state.get());

  bool made = false;
  {
    ErrorTrap trap(*state);
    XWindowAttributes parentAttributes{};
    XVisualInfo visual{};
    bool sharesParent = false;
    if (XGetWindowAttributes(display, parent, &parentAttributes) && state->errors == 0 &&
        chooseVisual(display, parentAttributes, visual, sharesParent)) {
      XSetWindowAttributes attributes{};
      // No background: the server leaves the area alone until our Expose repaint, so nothing flickers.
      attributes.background_pixmap = None;
      attributes.border_pixel = 0;
      attributes.event_mask = kEventMask;
      unsigned long valueMask = CWBackPixmap | CWBorderPixel | CWEventMask;
      if (!sharesParent) {
        state->colormap = XCreateColormap(display, parentAttributes.root, visual.visual, AllocNone);
        attributes.colormap = state->colormap;
        valueMask |= CWColormap;
      }
      state->window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned int>(width),
                                    static_cast<unsigned int>(height), 0, visual.depth, InputOutput, visual.visual,
                                    valueMask, &attributes);
      state->gc = XCreateGC(display, state->window, 0, nullptr);
      state->root = parentAttributes.root;
      state->resourceManager = XInternAtom(display, "RESOURCE_MANAGER", False);
      // On our own connection: the host's selection on the root stays as it is.
      XSelectInput(display, state->root, PropertyChangeMask);
      XMapWindow(display, state->window);
      XSync(display, False);
      if (state->errors == 0 && !state->lost) {
        state->image = makeSharedImage(*state, visual.visual, visual.depth, width, height);
      }
      if (!state->image) {
        state->image = XCreateImage(display, visual.visual, static_cast<unsigned int>(visual.depth), ZPixmap, 0,
                                    nullptr, static_cast<unsigned int>(width), static_cast<unsigned int>(height), 32,
                                    0);
        if (state->image) {
          state->imageBytes.assign(static_cast<std::size_t>(state->image->bytes_per_line) * height, 0);
          state->image->data = state->imageBytes.data();
        }
      }
      made = state->errors == 0 && !state->lost && state->image;
      if (state->image) state->format = PixelFormat(*visual.visual, visual.depth, *state->image);
    }
  }
  if (!made) {
    release(*state);
    return nullptr;
  }
  return std::unique_ptr<X11Window>(new X11Window(frame, std::move(state)));
}

X11Window::X11Window(CFrame& frame, std::unique_ptr<State> state) : frame(frame), state(std::move(state)) {}

X11Window::~X11Window() { release(*state); }

unsigned long X11Window::getWindowId() const { return state->window; }
void* X11Window::getDisplay() const { return state->display; }
int X11Window::connectionNumber() const { return isAlive() ? ConnectionNumber(state->display) : -1; }
bool X11Window::isAlive() const { return !state->lost && !state->gone; }
bool X11Window::sharesMemory() const { return state->shared; }

void X11Window::present(const CPixel* pixels, std::int32_t sourceWidth, std::int32_t sourceHeight,
                        const CRect& area) {
  if (!isAlive()) return;
  state->shownOnce = true;
  XImage& image = *state->image;
  const CRect copied =
      area.intersection(CRect(0, 0, std::min(image.width, sourceWidth), std::min(image.height, sourceHeight)));
  if (copied.isEmpty()) return;
  ErrorTrap trap(*state);
  if (state->shared && state->unreadPuts > 0 && !state->unreadArea.intersection(copied).isEmpty()) {
    awaitUnreadPuts(*state);
    if (!isAlive()) return;
  }
  const PixelFormat& format = state->format;
  for (std::int32_t y = copied.top; y < copied.bottom; ++y) {
    const CPixel* source = pixels + static_cast<std::ptrdiff_t>(y) * sourceWidth;
    if (format.direct) {
      auto* row = reinterpret_cast<std::uint32_t*>(image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line);
      const auto fill = static_cast<std::uint32_t>(format.filled);
      for (std::int32_t x = copied.left; x < copied.right; ++x) row[x] = source[x] | fill;
    } else {
      for (std::int32_t x = copied.left; x < copied.right; ++x) XPutPixel(&image, x, y, format.convert(source[x]));
    }
  }
  const auto w = static_cast<unsigned int>(copied.width());
  const auto h = static_cast<unsigned int>(copied.height());
  if (state->shared) {
    // The server reads the segment when it handles the request and says so with a completion event.
    XShmPutImage(state->display, state->window, state->gc, &image, copied.left, copied.top, copied.left, copied.top,
                 w, h, True);
    ++state->unreadPuts;
    state->unreadArea = state->unreadArea.unite(copied);
  } else {
    XPutImage(state->display, state->window, state->gc, &image, copied.left, copied.top, copied.left, copied.top, w,
              h);
  }
  XFlush(state->display);
}

void X11Window::endLostPresses(unsigned int serverState) {
  // A release can miss us: the server ends our pointer grab when the window stops being viewable (the host hides
  // its window during a drag) and sends the release elsewhere. The frame would keep the press and refuse every
  // later one; once the server's state says the button is up, the press ends here.
  const CButtonState lost = state->held & ~heldButtons(serverState);
  if (lost == 0) return;
  state->held &= ~lost;
  frame.onMouseUp(state->pointer, (state->held & heldButtons(serverState)) | modifiers(serverState));
}

void X11Window::pumpEvents() {
  if (!isAlive()) return;
  // The events are read under the trap and handed out after it: handing them out may call the host (automation),
  // and the host's code runs with its own error handlers.
  std::vector<XEvent>& events = state->events;
  events.clear();
  {
    ErrorTrap trap(*state);
    // One read of the connection per idle: what arrives while the queue is emptied waits for the next idle.
    const bool any = XEventsQueued(state->display, QueuedAfterReading) > 0;
    while (any && !state->lost && XEventsQueued(state->display, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(state->display, &event);
      // A run of moves is one move to where the pointer ended up.
      if (event.type == MotionNotify && !events.empty() && events.back().type == MotionNotify) {
        events.back() = event;
      } else {
        events.push_back(event);
      }
    }
  }

  bool exposed = false;
  for (const XEvent& event : events) {
    if (state->shared && event.type == state->completionEvent) {
      if (state->unreadPuts > 0 && --state->unreadPuts == 0) state->unreadArea = CRect();
      continue;
    }
    if (event.type == PropertyNotify && event.xproperty.window == state->root &&
        event.xproperty.atom == state->resourceManager) {
      frame.onDesktopScaleChanged();
      continue;
    }
    if (event.xany.window != state->window) continue;
    switch (event.type) {
      case Expose:
        exposed = true;
        break;
      case ButtonPress: {
        // The wheel comes as presses of buttons 4 (away from the user) and 5 (towards), each press one notch;
        // their releases are not presses of a button the frame knows, and pass.
        if (event.xbutton.button == Button4 || event.xbutton.button == Button5) {
          endLostPresses(event.xbutton.state);
          state->pointer = CPoint(event.xbutton.x, event.xbutton.y);
          frame.onMouseWheel(state->pointer, event.xbutton.button == Button4 ? 1.0f : -1.0f,
                             heldButtons(event.xbutton.state) | modifiers(event.xbutton.state));
          break;
        }
        const CButtonState flag = buttonFlag(event.xbutton.button);
        if (flag == 0) break;
        endLostPresses(event.xbutton.state);
        state->held |= flag;
        state->pointer = CPoint(event.xbutton.x, event.xbutton.y);
        frame.onMouseDown(state->pointer, heldButtons(event.xbutton.state) | flag | modifiers(event.xbutton.state));
        break;
      }
      case ButtonRelease: {
        const CButtonState flag = buttonFlag(event.xbutton.button);
        if (flag == 0 || (state->held & flag) == 0) break;
        state->held &= ~flag;
        state->pointer = CPoint(event.xbutton.x, event.xbutton.y);
        frame.onMouseUp(state->pointer,
                        (heldButtons(event.xbutton.state) & ~flag) | modifiers(event.xbutton.state));
        break;
      }
      case MotionNotify:
        endLostPresses(event.xmotion.state);
        state->pointer = CPoint(event.xmotion.x, event.xmotion.y);
        frame.onMouseMoved(state->pointer, heldButtons(event.xmotion.state) | modifiers(event.xmotion.state));
        break;
      case LeaveNotify:
        endLostPresses(event.xcrossing.state);
        break;
      case DestroyNotify:
        state->gone = true;
        break;
      default:
        break;
    }
    if (!isAlive()) return;
  }
  // The first Expose comes before the frame's first drawing, which presents the whole frame anyway.
  if (exposed && state->shownOnce) present(frame.getPixels(), frame.getWidth(), frame.getHeight(),
                       CRect(0, 0, frame.getWidth(), frame.getHeight()));
}
