// The plug-in's editor in a host's X11 window, reached only through the library's binary interface: the pointer
// on the bypass key and a knob reaches the host as automation, the window shows pixel for pixel what the
// offscreen editor draws in the same state (also at the host's factor of 2), a zoom chosen on the face reaches the
// host as its resize call, and the host's process survives bad parents, a killed server and many openings without
// a window or connection left behind, also while another thread changes parameters.
#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor_host.h"
#include "fake_host.h"
#include "same_elements.h"

#include "own_config_folder.h"
#include "test_display.h"

#include <X11/Xatom.h>

using x11_test::OwnConfigFolder;
using x11_test::TestDisplay;

namespace {

constexpr int kEditorWidth = 320;
constexpr int kEditorHeight = 225;
constexpr VstInt32 kMix = 1;
constexpr VstInt32 kDecay = 2;
constexpr VstInt32 kBypass = 7;
constexpr int kParameters = 9;

void* parentPointer(XWindowId window) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

// The error handlers a host installs, counting what reaches them; the plug-in's window must keep its own errors,
// and its lost connection, to itself and leave these in place.
int hostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
  ++hostErrors;
  return 0;
}
int hostConnectionLosses = 0;
int countHostConnectionLoss(Display*) {
  ++hostConnectionLosses;
  return 0;
}

class HostHandlers {
 public:
  HostHandlers() {
    hostErrors = hostConnectionLosses = 0;
    previous_ = XSetErrorHandler(countHostError);
    previousForConnections_ = XSetIOErrorHandler(countHostConnectionLoss);
  }
  ~HostHandlers() {
    XSetErrorHandler(previous_);
    XSetIOErrorHandler(previousForConnections_);
  }
  HostHandlers(const HostHandlers&) = delete;
  HostHandlers& operator=(const HostHandlers&) = delete;
  void expectUntouched() {
    EXPECT_EQ(XSetErrorHandler(countHostError), countHostError) << "the host's handler is back in place";
    EXPECT_EQ(XSetIOErrorHandler(countHostConnectionLoss), countHostConnectionLoss)
        << "and its handler for lost connections";
    EXPECT_EQ(hostErrors, 0);
    EXPECT_EQ(hostConnectionLosses, 0);
  }

 private:
  XErrorHandler previous_;
  XIOErrorHandler previousForConnections_;
};

class EditorOnX11 : public ::testing::Test {
 protected:
  // effEditIdle at about 60 Hz, as hosts call it, with the test's own requests handled before each round.
  void idle(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      XSync(display.display(), False);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      host.dispatch(effEditIdle);
    }
  }
  void clickAt(XWindowId parent, int x, int y) {
    display.movePointer(parent, x, y);
    idle(1);
    display.button(Button1, true);
    idle(1);
    display.button(Button1, false);
    idle(2);
  }
  bool wasAutomated(VstInt32 index, float value) const {
    for (const AutomationNotice& notice : host.automation)
      if (notice.index == index && notice.value == value) return true;
    return false;
  }

  TestDisplay display;
  FakeHost host;
};

}  // namespace

TEST_F(EditorOnX11, PointerGesturesReachTheHostAndTheWindowShowsWhatTheOffscreenEditorDraws) {
  ERect* rect = nullptr;
  ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_EQ(rect->right - rect->left, kEditorWidth);
  ASSERT_EQ(rect->bottom - rect->top, kEditorHeight);
  const XWindowId parent = display.makeTopLevel(kEditorWidth, kEditorHeight, 40, 30);
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
  idle(4);
  const std::vector<XWindowId> children = display.children(parent);
  ASSERT_EQ(children.size(), 1u);

  // The bypass key, in the middle of its rectangle (131, 162, 193, 190).
  ASSERT_EQ(host.getParameter(kBypass), 0.0f);
  clickAt(parent, 162, 176);
  EXPECT_EQ(host.getParameter(kBypass), 1.0f);
  EXPECT_TRUE(wasAutomated(kBypass, 1.0f));

  // The Decay knob dragged 40 pixels up: a fifth of its range in linear mode.
  const float decayBefore = host.getParameter(kDecay);
  display.movePointer(parent, 72, 93);
  idle(1);
  display.button(Button1, true);
  idle(1);
  for (int y = 83; y >= 53; y -= 10) {
    display.movePointer(parent, 72, y);
    idle(1);
  }
  display.button(Button1, false);
  idle(3);
  const float decayAfter = host.getParameter(kDecay);
  EXPECT_NEAR(decayAfter, decayBefore + 0.2f, 1e-4f);
  ASSERT_FALSE(host.automation.empty());
  EXPECT_TRUE(wasAutomated(kDecay, decayAfter));

  // The wheel over the Mix knob: three notches up, a hundredth of the range each, then one down with Shift, a
  // five-hundredth; each notch reaches the host as automation, as a drag does.
  const float mixBefore = host.getParameter(kMix);
  display.movePointer(parent, 75, 175);
  idle(1);
  host.automation.clear();
  for (int notch = 0; notch < 3; ++notch) {
    display.button(4, true);
    display.button(4, false);
  }
  idle(3);
  EXPECT_NEAR(host.getParameter(kMix), mixBefore + 0.03f, 1e-5f);
  EXPECT_EQ(host.automation.size(), 3u);
  EXPECT_TRUE(wasAutomated(kMix, host.getParameter(kMix)));
  display.key(XK_Shift_L, true);
  display.button(5, true);
  display.button(5, false);
  display.key(XK_Shift_L, false);
  idle(3);
  EXPECT_NEAR(host.getParameter(kMix), mixBefore + 0.028f, 1e-5f);

  // The same state drawn offscreen by the same code, built into the test.
  editor_test::EditorHost offscreen;
  for (VstInt32 i = 0; i < kParameters; ++i) offscreen.setParameter(i, host.getParameter(i));
  offscreen.open();
  offscreen.idle();
  const CPixel* drawn = offscreen.frame()->getPixels();
  const std::vector<std::uint32_t> shown = display.pixels(children[0], kEditorWidth, kEditorHeight);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(kEditorWidth * kEditorHeight));
  int wrong = 0;
  int firstWrong = -1;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != drawn[i]) {
      if (firstWrong < 0) firstWrong = static_cast<int>(i);
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "first at (" << firstWrong % kEditorWidth << ", " << firstWrong / kEditorWidth << ")";

  host.dispatch(effEditClose);
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
}

TEST_F(EditorOnX11, TheHostSurvivesAParentThatIsNoWindow) {
  HostHandlers handlers;
  const std::size_t topLevels = display.children(display.root()).size();
  for (XWindowId parent : {XWindowId{0x7ffffff0}, XWindowId{0x1}}) {
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
    idle(2);
    host.setParameter(kDecay, 0.9f);
    idle(1);
    EXPECT_EQ(display.children(display.root()).size(), topLevels) << "no window of its own elsewhere";
    host.dispatch(effEditClose);
  }
  handlers.expectUntouched();
}

TEST_F(EditorOnX11, TheHostSurvivesTheServerGoingAwayUnderAnOpenEditor) {
  const XWindowId parent = display.makeTopLevel(kEditorWidth, kEditorHeight);
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
  idle(2);
  HostHandlers handlers;
  display.killServer();
  for (int round = 0; round < 3; ++round) {
    host.setParameter(kDecay, round * 0.3f);
    host.dispatch(effEditIdle);
  }
  host.dispatch(effEditClose);
  // Opening again finds no server and makes no window: no connection stays open for one.
  const int files = TestDisplay::openFileCount();
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
  host.dispatch(effEditIdle);
  EXPECT_EQ(TestDisplay::openFileCount(), files);
  host.dispatch(effEditClose);
  handlers.expectUntouched();
}

TEST_F(EditorOnX11, ManyOpeningsLeaveNoWindowsAndNoConnectionsBehind) {
  const XWindowId parent = display.makeTopLevel(kEditorWidth, kEditorHeight);
  const int filesBefore = TestDisplay::openFileCount();
  for (int cycle = 0; cycle < 100; ++cycle) {
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
    host.dispatch(effEditIdle);
    if (cycle % 10 == 0) {
      ASSERT_EQ(display.childrenOnceThereAre(parent, 1).size(), 1u) << "cycle " << cycle;
      // A second open without a close replaces the window rather than adding one.
      ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
      ASSERT_EQ(display.childrenOnceThereAre(parent, 1).size(), 1u) << "cycle " << cycle;
    }
    host.dispatch(effEditClose);
  }
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
  EXPECT_EQ(TestDisplay::openFileCount(), filesBefore);

  // The effect closed with its editor still open takes the window and the connection with it.
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
  host.dispatch(effEditIdle);
  host.close();
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
  EXPECT_EQ(TestDisplay::openFileCount(), filesBefore);
}

// Two instances with their editors open at once in one process, as a host with the effect on two tracks has them:
// they share the process's bitmaps and X error handlers. A click reaches only the instance clicked; the second
// instance's editor on a parent that is no window keeps its errors to itself while the first draws on; closing one
// leaves the other drawing what the offscreen editor draws in its state.
TEST_F(EditorOnX11, TwoInstancesWithEditorsOpenAtOnceKeepToThemselves) {
  FakeHost second;
  const auto idleBoth = [&](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      XSync(display.display(), False);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      host.dispatch(effEditIdle);
      second.dispatch(effEditIdle);
    }
  };
  const XWindowId parent = display.makeTopLevel(kEditorWidth, kEditorHeight, 0, 0);
  const XWindowId secondParent = display.makeTopLevel(kEditorWidth, kEditorHeight, 400, 0);
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
  ASSERT_EQ(second.dispatch(effEditOpen, 0, 0, parentPointer(secondParent)), 1);
  idleBoth(4);
  const std::vector<XWindowId> secondChildren = display.childrenOnceThereAre(secondParent, 1);
  ASSERT_EQ(secondChildren.size(), 1u);
  ASSERT_EQ(display.childrenOnceThereAre(parent, 1).size(), 1u);

  // The bypass key of the second: only the second hears it.
  display.movePointer(secondParent, 162, 176);
  idleBoth(1);
  display.button(Button1, true);
  idleBoth(1);
  display.button(Button1, false);
  idleBoth(2);
  EXPECT_EQ(second.getParameter(kBypass), 1.0f);
  EXPECT_EQ(host.getParameter(kBypass), 0.0f);
  EXPECT_TRUE(host.automation.empty());

  {
    // A third editor on a parent that is no window, opened and idled while the two draw on.
    HostHandlers handlers;
    FakeHost lost;
    EXPECT_EQ(lost.dispatch(effEditOpen, 0, 0, parentPointer(XWindowId{0x7ffffff0})), 1);
    for (int round = 0; round < 3; ++round) {
      lost.dispatch(effEditIdle);
      idleBoth(1);
    }
    lost.dispatch(effEditClose);
    handlers.expectUntouched();
  }

  host.dispatch(effEditClose);
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
  second.setParameter(kDecay, 0.9f);
  idleBoth(3);
  editor_test::EditorHost offscreen;
  for (VstInt32 i = 0; i < kParameters; ++i) offscreen.setParameter(i, second.getParameter(i));
  offscreen.open();
  offscreen.idle();
  const CPixel* drawn = offscreen.frame()->getPixels();
  EXPECT_TRUE(sameElements(display.pixels(secondChildren[0], kEditorWidth, kEditorHeight),
                           std::vector<std::uint32_t>(drawn, drawn + kEditorWidth * kEditorHeight)));
  second.dispatch(effEditClose);
  EXPECT_TRUE(display.childrenOnceThereAre(secondParent, 0).empty());
}

TEST_F(EditorOnX11, ChangesFromAnotherThreadWhileWindowsOpenAndCloseTouchNothingFreed) {
  const XWindowId parent = display.makeTopLevel(kEditorWidth, kEditorHeight);
  std::atomic<bool> done{false};
  // The host's automation thread, without pause; ASan reports a control touched after its window closed.
  std::thread automation([&] {
    for (int i = 0; !done.load(std::memory_order_relaxed); ++i) host.setParameter(i % 8, (i % 100) / 100.0f);
  });
  for (int cycle = 0; cycle < 30; ++cycle) {
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
    host.dispatch(effEditIdle);
    host.dispatch(effEditIdle);
    host.dispatch(effEditClose);
  }
  done.store(true);
  automation.join();
  EXPECT_TRUE(display.childrenOnceThereAre(parent, 0).empty());
}

namespace {

std::pair<int, int> windowSize(Display* display, XWindowId window) {
  XWindowId root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return {0, 0};
  return {static_cast<int>(width), static_cast<int>(height)};
}

void idleHost(TestDisplay& display, FakeHost& host, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    XSync(display.display(), False);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    host.dispatch(effEditIdle);
  }
}

}  // namespace

// The host's factor of 2 ('PreS') before it asks the size: the window is the editor at 2, pixel for pixel what the
// offscreen editor draws at 2.
TEST(EditorScaleOnX11, TheHostsFactorOpensTheEditorAtTwice) {
  OwnConfigFolder config("host-factor");
  TestDisplay display;
  FakeHost host;
  ASSERT_EQ(host.dispatch(effVendorSpecific, fourCharCode('P', 'r', 'e', 'S'), fourCharCode('A', 'e', 'C', 's'), nullptr,
                          2.0f),
            1);
  ERect* rect = nullptr;
  ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_EQ(rect->right - rect->left, 640);
  ASSERT_EQ(rect->bottom - rect->top, 450);
  const XWindowId parent = display.makeTopLevel(640, 450);
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
  idleHost(display, host, 4);
  const std::vector<XWindowId> children = display.children(parent);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(windowSize(display.display(), children[0]), std::make_pair(640, 450));
  editor_test::EditorHost offscreen;
  offscreen.setScaleFactor(2.0f);
  offscreen.open();
  offscreen.idle();
  const std::vector<std::uint32_t> shown = display.pixels(children[0], 640, 450);
  const CPixel* drawn = offscreen.frame()->getPixels();
  int wrong = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) wrong += shown[i] != drawn[i];
  EXPECT_EQ(wrong, 0);
  host.dispatch(effEditClose);
}

// The user's zoom, chosen on the face with the pointer (a right-click on the wood, then "200 %" on the card),
// reaches the host as audioMasterSizeWindow (640, 450), and the editor's window takes that size.
TEST(EditorScaleOnX11, AZoomChosenOnTheFaceAsksTheHostToResize) {
  OwnConfigFolder config("zoom");
  TestDisplay display;
  FakeHost host;
  const XWindowId parent = display.makeTopLevel(640, 450);
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
  idleHost(display, host, 4);
  display.movePointer(parent, 10, 100);
  idleHost(display, host, 1);
  display.button(Button3, true);
  idleHost(display, host, 1);
  display.button(Button3, false);
  idleHost(display, host, 2);
  // The card opens where the click was: 3 pixels of margin, then rows of 17, "200 %" the third.
  display.movePointer(parent, 60, 100 + 3 + 2 * 17 + 8);
  idleHost(display, host, 1);
  display.button(Button1, true);
  idleHost(display, host, 1);
  display.button(Button1, false);
  idleHost(display, host, 4);
  ASSERT_EQ(host.sizeRequests.size(), 1u);
  EXPECT_EQ(host.sizeRequests[0], std::make_pair(640, 450));
  const std::vector<XWindowId> children = display.childrenOnceThereAre(parent, 1);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(windowSize(display.display(), children[0]), std::make_pair(640, 450));
  ERect* rect = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &rect);
  EXPECT_EQ(rect->right - rect->left, 640);
  // Remembered for the user.
  std::ifstream setting(config.folder / "resonance" / "editor.conf");
  std::string line;
  std::getline(setting, line);
  EXPECT_EQ(line, "zoom=200");
  host.dispatch(effEditClose);
}

// Following the desktop, the face hears the X resource database change (Xft.dpi set to 192, as a desktop's
// settings daemon does) and asks the host for the size at 200 %.
TEST(EditorScaleOnX11, ANewXftDpiReachesTheHostAsAResize) {
  OwnConfigFolder config("xft-dpi");
  TestDisplay display;
  FakeHost host;
  const XWindowId parent = display.makeTopLevel(640, 450);
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parentPointer(parent)), 1);
  idleHost(display, host, 4);
  ASSERT_EQ(windowSize(display.display(), display.children(parent).at(0)), std::make_pair(320, 225));
  static const char kResources[] = "Xft.antialias:\t1\nXft.dpi:\t192\n";
  XChangeProperty(display.display(), display.root(), XInternAtom(display.display(), "RESOURCE_MANAGER", False),
                  XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(kResources),
                  static_cast<int>(sizeof kResources - 1));
  XSync(display.display(), False);
  idleHost(display, host, 4);
  ASSERT_EQ(host.sizeRequests.size(), 1u);
  EXPECT_EQ(host.sizeRequests[0], std::make_pair(640, 450));
  const std::vector<XWindowId> children = display.childrenOnceThereAre(parent, 1);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(windowSize(display.display(), children[0]), std::make_pair(640, 450));
  host.dispatch(effEditClose);
}
