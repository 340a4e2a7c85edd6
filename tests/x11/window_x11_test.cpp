// The X11 window shows exactly the frame's pixels in any TrueColor visual, repaints all on Expose and only what
// changed on idle, sends nothing when nothing changed, hands the pointer to the frame with the kit's flags, and
// leaves the host's process alive and clean whatever the server does: bad parents, a killed server, many
// openings.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control.h"
#include "draw_context.h"
#include "frame.h"
#include "gui_fixtures.h"
#include "same_elements.h"
#include "window_x11.h"

#include "test_display.h"

using namespace gui_test;
using x11_test::TestDisplay;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A control that fills its rectangle with one colour and records the presses, moves and releases it gets.
class ProbeView : public CControl {
 public:
  ProbeView(const CRect& size, CColor color) : CControl(size), color(color) {}
  void draw(CDrawContext* context) override {
    context->setFillColor(color);
    context->fillRect(size);
  }
  bool mouse(CDrawContext*, const CPoint& where, CButtonState buttons) override {
    events.push_back({'d', where, buttons});
    return true;
  }
  void mouseMoved(CDrawContext*, const CPoint& where, CButtonState buttons) override {
    events.push_back({'m', where, buttons});
  }
  void mouseUp(CDrawContext*, const CPoint& where, CButtonState buttons) override {
    events.push_back({'u', where, buttons});
  }
  bool onWheel(CDrawContext*, const CPoint& where, float notches, CButtonState buttons) override {
    events.push_back({'w', where, buttons, notches});
    return true;
  }
  void recolour(CColor newColor) {
    color = newColor;
    setDirty(true);
  }

  struct Event {
    char kind;
    CPoint where;
    CButtonState buttons;
    float notches = 0.0f;  // for the wheel
  };
  CColor color;
  std::vector<Event> events;
};

void* parentPointer(XWindowId window) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

// A frame of two views over a background of many colours, so that a pixel out of place shows.
struct TestFrame {
  explicit TestFrame(XWindowId parent) : frame(CRect(0, 0, kWidth, kHeight), parentPointer(parent)) {
    CBitmap* background = makeBitmap(kWidth, kHeight, [](int x, int y) {
      return CColor{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                    static_cast<std::uint8_t>((x * y) & 0xff), 0};
    });
    frame.setBackground(background);
    background->forget();
    left = new ProbeView(CRect(4, 4, 24, 20), kRed);
    right = new ProbeView(CRect(36, 24, 60, 44), kBlue);
    frame.addView(left);
    frame.addView(right);
  }
  X11Window* window() const { return dynamic_cast<X11Window*>(frame.getWindow()); }
  std::vector<std::uint32_t> framePixels() const {
    return std::vector<std::uint32_t>(frame.getPixels(), frame.getPixels() + kWidth * kHeight);
  }
  // Idles until the server has handled everything both connections sent, as a host's idle would over a few
  // rounds.
  void idle(TestDisplay& display) {
    for (int round = 0; round < 3; ++round) {
      XSync(display.display(), False);
      if (window()) x11_test::syncQuietly(static_cast<Display*>(window()->getDisplay()));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      frame.idle();
    }
    if (window()) x11_test::syncQuietly(static_cast<Display*>(window()->getDisplay()));
  }

  CFrame frame;
  ProbeView* left = nullptr;
  ProbeView* right = nullptr;
};

// Counts the errors that reach the handler a host has installed.
int hostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
  ++hostErrors;
  return 0;
}
int hostConnectionLosses = 0;
int hostConnectionHandler(Display*) {
  ++hostConnectionLosses;
  return 0;
}

class WindowX11 : public ::testing::Test {
 protected:
  TestDisplay display;
};

}  // namespace

TEST_F(WindowX11, ShowsTheFramesPixelsAndRepaintsAllOfThemOnExpose) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  TestFrame test(parent);
  ASSERT_NE(test.window(), nullptr);
  EXPECT_EQ(display.children(parent), std::vector<XWindowId>{test.window()->getWindowId()});
  test.idle(display);
  const XWindowId child = test.window()->getWindowId();
  EXPECT_TRUE(sameElements(display.pixels(child, kWidth, kHeight), test.framePixels()));

  // Another client paints over the window; the server asks for a repaint, which restores every pixel.
  display.fill(child, 0, 0, kWidth, kHeight, 0x00ff00);
  XClearArea(display.display(), child, 0, 0, 0, 0, True);
  test.idle(display);
  EXPECT_TRUE(sameElements(display.pixels(child, kWidth, kHeight), test.framePixels()));
}

TEST_F(WindowX11, IdlePresentsOnlyWhatChangedAndSendsNothingWhenNothingDid) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  TestFrame test(parent);
  ASSERT_NE(test.window(), nullptr);
  test.idle(display);
  auto* own = static_cast<Display*>(test.window()->getDisplay());

  const unsigned long before = XNextRequest(own);
  for (int round = 0; round < 5; ++round) test.frame.idle();
  EXPECT_EQ(XNextRequest(own), before) << "an idle with nothing changed made requests";

  // Paint the window over from outside without an Expose: only the changed view is put back.
  const XWindowId child = test.window()->getWindowId();
  display.fill(child, 0, 0, kWidth, kHeight, 0x00ff00);
  test.left->recolour(kGrey);
  test.idle(display);
  const std::vector<std::uint32_t> shown = display.pixels(child, kWidth, kHeight);
  const std::vector<std::uint32_t> drawn = test.framePixels();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      const bool insideLeft = test.left->getViewSize().pointInside(CPoint(x, y));
      ASSERT_EQ(shown[i], insideLeft ? drawn[i] : 0x00ff00u) << "at " << x << ", " << y;
    }
  }
}

// Through memory shared with the server where it offers MIT-SHM, over the connection where it does not: the same
// pixels, and two changes far apart go as two rectangles, leaving what lies between them as it was.
TEST(WindowX11Transports, SharedMemoryAndTheConnectionShowTheSamePixelsAndOnlyTheChangedRectangles) {
  for (const bool sharedMemory : {true, false}) {
    SCOPED_TRACE(sharedMemory ? "with MIT-SHM" : "without MIT-SHM");
    TestDisplay display(24, sharedMemory);
    const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
    TestFrame test(parent);
    ASSERT_NE(test.window(), nullptr);
    EXPECT_EQ(test.window()->sharesMemory(), sharedMemory);
    test.idle(display);
    const XWindowId child = test.window()->getWindowId();
    EXPECT_TRUE(sameElements(display.pixels(child, kWidth, kHeight), test.framePixels()));

    const CColor colours[] = {kGrey, kBlue, kRed};
    for (int round = 0; round < 3; ++round) {
      display.fill(child, 0, 0, kWidth, kHeight, 0x00ff00);
      XSync(display.display(), False);
      // Two idles in a row, the second redrawing what the first sent before the server need have read it.
      test.left->recolour(colours[round]);
      test.right->recolour(colours[(round + 1) % 3]);
      test.frame.idle();
      test.left->recolour(colours[(round + 2) % 3]);
      test.right->recolour(colours[round]);
      test.idle(display);
      const std::vector<std::uint32_t> shown = display.pixels(child, kWidth, kHeight);
      const std::vector<std::uint32_t> drawn = test.framePixels();
      int wrong = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
          const bool changed = test.left->getViewSize().pointInside(CPoint(x, y)) ||
                               test.right->getViewSize().pointInside(CPoint(x, y));
          wrong += shown[i] != (changed ? drawn[i] : 0x00ff00u);
        }
      }
      EXPECT_EQ(wrong, 0) << "round " << round;
    }

    XClearArea(display.display(), child, 0, 0, 0, 0, True);
    test.idle(display);
    EXPECT_TRUE(sameElements(display.pixels(child, kWidth, kHeight), test.framePixels()));
  }
}

TEST_F(WindowX11, PointerReachesTheFrameWithTheKitsButtonAndModifierFlags) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight, 100, 50);
  TestFrame test(parent);
  ASSERT_NE(test.window(), nullptr);
  test.idle(display);
  const XWindowId child = test.window()->getWindowId();

  struct Case {
    unsigned int button;
    unsigned long keysym;  // held during the press, 0 for none
    CButtonState pressed;
  };
  const Case cases[] = {
      {Button1, 0, kLButton},
      {Button1, XK_Control_L, kLButton | kControl},
      {Button1, XK_Shift_L, kLButton | kShift},
      {Button1, XK_Alt_L, kLButton | kAlt},
      {Button3, 0, kRButton},
      {Button2, XK_Shift_L, kMButton | kShift},
  };
  for (const Case& c : cases) {
    test.left->events.clear();
    display.movePointer(child, 10, 8);
    if (c.keysym) display.key(c.keysym, true);
    display.button(c.button, true);
    display.movePointer(child, 14, 9);
    display.movePointer(child, 30, 12);  // beyond the view and back: the press keeps the view
    display.button(c.button, false);
    if (c.keysym) display.key(c.keysym, false);
    test.idle(display);

    const auto& events = test.left->events;
    ASSERT_GE(events.size(), 3u) << "button " << c.button;
    EXPECT_EQ(events.front().kind, 'd');
    EXPECT_EQ(events.front().where, CPoint(10, 8));
    EXPECT_EQ(events.front().buttons, c.pressed);
    EXPECT_EQ(events[events.size() - 2].kind, 'm');
    EXPECT_EQ(events[events.size() - 2].where, CPoint(30, 12));
    EXPECT_EQ(events[events.size() - 2].buttons, c.pressed) << "a move carries the held button and keys";
    EXPECT_EQ(events.back().kind, 'u');
    EXPECT_EQ(events.back().where, CPoint(30, 12));
    EXPECT_EQ(events.back().buttons, c.pressed & ~(kLButton | kMButton | kRButton));
  }
  // The wheel is no press: buttons 4 and 5 come as a notch each, away from the user and towards, with the keys
  // held, to the view under the pointer.
  struct Notch {
    unsigned int button;
    unsigned long keysym;
    float notches;
    CButtonState buttons;
  };
  for (const Notch& n : {Notch{4, 0, 1.0f, 0}, Notch{5, 0, -1.0f, 0}, Notch{4, XK_Shift_L, 1.0f, kShift}}) {
    display.movePointer(child, 10, 8);
    test.left->events.clear();
    if (n.keysym) display.key(n.keysym, true);
    display.button(n.button, true);
    display.button(n.button, false);
    if (n.keysym) display.key(n.keysym, false);
    test.idle(display);
    ASSERT_EQ(test.left->events.size(), 1u) << "button " << n.button;
    EXPECT_EQ(test.left->events[0].kind, 'w');
    EXPECT_EQ(test.left->events[0].where, CPoint(10, 8));
    EXPECT_EQ(test.left->events[0].notches, n.notches);
    EXPECT_EQ(test.left->events[0].buttons, n.buttons);
  }
  test.right->events.clear();
  display.movePointer(child, 40, 30);
  display.button(5, true);
  display.button(5, false);
  test.idle(display);
  ASSERT_EQ(test.right->events.size(), 1u);
  EXPECT_EQ(test.right->events[0].notches, -1.0f);
}

TEST_F(WindowX11, APressWhoseReleaseWentElsewhereEndsAtTheNextEvent) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  TestFrame test(parent);
  ASSERT_NE(test.window(), nullptr);
  test.idle(display);
  const XWindowId child = test.window()->getWindowId();
  display.movePointer(child, 10, 8);
  display.button(Button1, true);
  test.idle(display);

  // The host hides its window during the press: the server ends the grab and the release goes to the root.
  XUnmapWindow(display.display(), parent);
  display.button(Button1, false);
  XMapRaised(display.display(), parent);
  XSync(display.display(), False);
  test.idle(display);
  display.movePointer(child, 12, 9);
  display.button(Button1, true);
  display.button(Button1, false);
  test.idle(display);

  std::string kinds;
  for (const auto& event : test.left->events) kinds += event.kind;
  EXPECT_EQ(kinds.substr(0, 2), "du") << kinds << ": the lost release is made up first";
  EXPECT_EQ(kinds.substr(kinds.size() - 2), "du") << kinds << ": the new press is taken";
}

TEST_F(WindowX11, ParentsThatDoNotExistGiveNoWindowAndReachNoHandlerOfTheHost) {
  const XWindowId destroyed = display.makeTopLevel(10, 10);
  XDestroyWindow(display.display(), destroyed);
  XSync(display.display(), False);

  hostErrors = 0;
  const XErrorHandler hosts = countHostError;
  XSetErrorHandler(hosts);
  const XIOErrorHandler hostsForConnections = hostConnectionHandler;
  XSetIOErrorHandler(hostsForConnections);
  for (XWindowId parent : {destroyed, XWindowId{0x7ffffff0}, XWindowId{0x1}}) {
    TestFrame test(parent);
    EXPECT_EQ(test.window(), nullptr) << parent;
    test.frame.idle();
    test.right->recolour(kGreen);
    test.frame.idle();
    EXPECT_EQ(test.frame.getPixel(40, 30), kGreen.toPixel()) << "the frame still draws, offscreen";
  }
  EXPECT_EQ(XSetErrorHandler(nullptr), hosts) << "the host's handler is back in place";
  EXPECT_EQ(XSetIOErrorHandler(nullptr), hostsForConnections) << "and its handler for lost connections";
  EXPECT_EQ(hostErrors, 0);
}

TEST_F(WindowX11, AParentDestroyedUnderTheWindowLeavesItInert) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  TestFrame test(parent);
  ASSERT_NE(test.window(), nullptr);
  test.idle(display);
  XDestroyWindow(display.display(), parent);
  test.idle(display);
  EXPECT_FALSE(test.window()->isAlive());
  test.right->recolour(kGreen);
  test.idle(display);
}

TEST_F(WindowX11, AServerThatGoesAwayLeavesTheProcessAlive) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  auto test = std::make_unique<TestFrame>(parent);
  ASSERT_NE(test->window(), nullptr);
  test->frame.idle();
  display.killServer();
  hostConnectionLosses = 0;
  const XIOErrorHandler previous = XSetIOErrorHandler(hostConnectionHandler);
  for (int round = 0; round < 3; ++round) {
    test->left->recolour(round % 2 ? kRed : kGreen);
    test->frame.idle();
  }
  EXPECT_FALSE(test->window()->isAlive());
  test.reset();
  XSetIOErrorHandler(previous);
  EXPECT_EQ(hostConnectionLosses, 0) << "the loss of the window's own connection is not the host's business";
  // A second frame on the dead display is simply not shown.
  TestFrame again(parent);
  EXPECT_EQ(again.window(), nullptr);
}

TEST_F(WindowX11, ManyOpeningsLeaveNoWindowsAndNoConnectionsBehind) {
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  const int filesBefore = TestDisplay::openFileCount();
  for (int cycle = 0; cycle < 100; ++cycle) {
    TestFrame test(parent);
    ASSERT_NE(test.window(), nullptr) << "cycle " << cycle;
    test.frame.idle();
  }
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
  EXPECT_EQ(TestDisplay::openFileCount(), filesBefore);
}

// Visuals other than 24-bit TrueColor: the window takes the parent's visual and converts every pixel to it.
TEST(WindowX11Visuals, PixelsAreConvertedToTheParentsVisual) {
  struct Case {
    const char* what;
    int serverDepth;
    int parentDepth;  // 0: the screen's default visual
  };
  const Case cases[] = {{"16-bit TrueColor screen", 16, 0}, {"32-bit TrueColor parent", 24, 32}};
  for (const Case& c : cases) {
    TestDisplay display(c.serverDepth);
    XVisualInfo visual{};
    const bool own = c.parentDepth != 0;
    if (own) {
      ASSERT_TRUE(XMatchVisualInfo(display.display(), DefaultScreen(display.display()), c.parentDepth, TrueColor,
                                   &visual)) << c.what;
    } else {
      visual.visual = DefaultVisual(display.display(), DefaultScreen(display.display()));
      visual.depth = DefaultDepth(display.display(), DefaultScreen(display.display()));
    }
    const XWindowId parent = display.makeTopLevel(kWidth, kHeight, 0, 0, own ? &visual : nullptr);
    TestFrame test(parent);
    ASSERT_NE(test.window(), nullptr) << c.what;
    test.idle(display);

    // The value the server should hold: each channel scaled to its mask's width, free bits (alpha) all set.
    const auto expected = [&](std::uint32_t pixel) {
      unsigned long value = 0;
      const unsigned long masks[] = {visual.visual->red_mask, visual.visual->green_mask, visual.visual->blue_mask};
      const std::uint32_t channels[] = {(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff};
      for (int i = 0; i < 3; ++i) {
        int shift = __builtin_ctzl(masks[i]);
        unsigned long largest = masks[i] >> shift;
        value |= ((channels[i] * largest + 127) / 255) << shift;
      }
      const unsigned long all = visual.depth >= 32 ? 0xffffffffUL : (1UL << visual.depth) - 1;
      return value | (all & ~(masks[0] | masks[1] | masks[2]));
    };
    const std::vector<unsigned long> shown = display.rawPixels(test.window()->getWindowId(), kWidth, kHeight);
    const std::vector<std::uint32_t> drawn = test.framePixels();
    ASSERT_EQ(shown.size(), drawn.size());
    int wrong = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) wrong += shown[i] != expected(drawn[i]);
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

TEST(WindowX11Visuals, AScreenWithoutTrueColorIsRefusedQuietly) {
  TestDisplay display(8);
  const XWindowId parent = display.makeTopLevel(kWidth, kHeight);
  TestFrame test(parent);
  EXPECT_EQ(test.window(), nullptr);
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
  test.frame.idle();
}
