// The Windows library's editor in a real Win32 window under Wine: a child of the host's window that shows, pixel
// for pixel, what the same editor renders offscreen; mouse messages, posted or through the system's input, reach
// the effect and the host as automation, the wheel too while the host keeps the focus; the about plate opens and closes; opening and closing leaves no
// windows, GDI objects or window class behind, and the library can be loaded, used and freed twice in one process.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor_host.h"
#include "fake_host.h"
#include "module_instance.h"
#include "window_probes.h"

namespace {

using editor_test::EditorHost;

using window_probes::childWindows;
using window_probes::gdiObjects;
using window_probes::kFrameClass;
using window_probes::kHeight;
using window_probes::kWidth;
using window_probes::pump;

constexpr POINT kBypassKey{162, 176};
constexpr POINT kDecayKnob{72, 93};
constexpr POINT kMixKnob{75, 175};
constexpr POINT kTitleBand{300, 40};
constexpr POINT kOnThePlate{160, 110};

LPARAM at(POINT p) { return MAKELPARAM(p.x, p.y); }

// The host's window: a plain top-level window of this program.
class HostWindow {
 public:
  HostWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ResonanceTestHost";
    RegisterClassW(&windowClass);
    handle = CreateWindowExW(0, L"ResonanceTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    pump();
  }
  ~HostWindow() {
    DestroyWindow(handle);
    pump();
  }
  HWND handle;
};

// The library loaded as a host loads it, with the editor's window inside the host's.
class Session {
 public:
  // The kit linked into this program (for the offscreen renders) reads its pictures from the loaded library.
  Session() : host(RESONANCE_PLUGIN_PATH) { hInstance = GetModuleHandleA("resonance.dll"); }

  VstIntPtr open() {
    const VstIntPtr answer = host.dispatch(effEditOpen, 0, 0, parent.handle);
    idle();
    return answer;
  }
  void idle() {
    host.dispatch(effEditIdle);
    pump();
  }
  void close() {
    host.dispatch(effEditClose);
    pump();
  }
  HWND child() const { return FindWindowExW(parent.handle, nullptr, kFrameClass, nullptr); }

  // Posts the messages of a press and release, as the system does for a click.
  void click(POINT p, WPARAM modifiers = 0) {
    PostMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON | modifiers, at(p));
    PostMessageW(child(), WM_LBUTTONUP, modifiers, at(p));
    pump();
    idle();
  }

  // What the window shows, read back from its device context.
  std::vector<CPixel> capture() const { return window_probes::capture(child()); }
  // What it paints when asked to print itself (WM_PRINTCLIENT), as tools that capture windows do.
  std::vector<CPixel> printed() const { return window_probes::printed(child()); }

  HostWindow parent;
  FakeHost host;
};

// The same editor in this process, shown offscreen.
std::vector<CPixel> offscreen(EditorHost& editor) {
  editor.idle();
  return editor_test::windowPixels(*editor.window(), CRect(0, 0, kWidth, kHeight));
}

// Where two pictures first differ, for the failure message.
::testing::AssertionResult samePicture(const std::vector<CPixel>& shown, const std::vector<CPixel>& wanted) {
  if (shown.size() != wanted.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != wanted[i])
      return ::testing::AssertionFailure() << "at (" << i % kWidth << ", " << i / kWidth << ") the window shows "
                                           << std::hex << shown[i] << ", offscreen " << wanted[i];
  return ::testing::AssertionSuccess();
}

bool frameClassRegistered(HMODULE library) {
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  return GetClassInfoExW(library, kFrameClass, &info) != 0;
}

}  // namespace

TEST(EditorWindow, OpensAsAChildOfTheHostsWindowAndGoesWithClose) {
  Session s;
  ERect* rect = nullptr;
  ASSERT_EQ(s.host.dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, kWidth);
  EXPECT_EQ(rect->bottom - rect->top, kHeight);

  EXPECT_EQ(s.open(), 1);
  HWND child = s.child();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), s.parent.handle);
  EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(child));
  RECT client;
  GetClientRect(child, &client);
  EXPECT_EQ(client.right - client.left, kWidth);
  EXPECT_EQ(client.bottom - client.top, kHeight);

  s.close();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(childWindows(s.parent.handle), 0);
}

TEST(EditorWindow, ShowsTheOffscreenRenderOfTheSameStatePixelForPixel) {
  Session s;
  EditorHost editor;
  // A state away from the defaults: another program, bypass on, values moved, one beyond the range.
  s.host.dispatch(effSetProgram, 0, 4);
  editor.dispatch(effSetProgram, 0, 4);
  const std::pair<VstInt32, float> changes[] = {{7, 1.0f}, {2, 0.8f}, {5, 0.1f}, {0, 1.2f}};
  for (const auto& change : changes) {
    s.host.setParameter(change.first, change.second);
    editor.setParameter(change.first, change.second);
  }
  s.open();
  editor.open();
  const std::vector<CPixel> wanted = offscreen(editor);
  EXPECT_TRUE(samePicture(s.capture(), wanted));
  EXPECT_TRUE(samePicture(s.printed(), wanted));

  // Painted again by the system (WM_PAINT) after being covered, it shows the same.
  RedrawWindow(s.child(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  pump();
  EXPECT_TRUE(samePicture(s.capture(), wanted));

  // A change while open is shown at the next idle.
  s.host.setParameter(3, 0.9f);
  editor.setParameter(3, 0.9f);
  s.idle();
  EXPECT_TRUE(samePicture(s.capture(), offscreen(editor)));
}

TEST(EditorWindow, ClickOnTheBypassKeyReachesTheEffectAndTheHost) {
  Session s;
  s.open();
  ASSERT_EQ(s.host.getParameter(7), 0.0f);
  s.host.automation.clear();
  s.click(kBypassKey);
  EXPECT_EQ(s.host.getParameter(7), 1.0f);
  ASSERT_EQ(s.host.automation.size(), 1u);
  EXPECT_EQ(s.host.automation[0].index, 7);
  EXPECT_EQ(s.host.automation[0].value, 1.0f);

  // The window shows the key pressed and the lamp lit, as offscreen.
  EditorHost editor;
  editor.setParameter(7, 1.0f);
  editor.open();
  EXPECT_TRUE(samePicture(s.capture(), offscreen(editor)));
}

TEST(EditorWindow, KnobDragAndControlClickReachTheEffectAndTheHost) {
  Session s;
  s.open();
  const float before = s.host.getParameter(2);
  s.host.automation.clear();
  // Fifty pixels up, a quarter of the range in linear mode; the moves go to the window that holds the capture.
  PostMessageW(s.child(), WM_LBUTTONDOWN, MK_LBUTTON, at(kDecayKnob));
  for (int dy = 10; dy <= 50; dy += 10)
    PostMessageW(s.child(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kDecayKnob.x, kDecayKnob.y - dy));
  s.idle();
  EXPECT_EQ(GetCapture(), s.child());
  PostMessageW(s.child(), WM_LBUTTONUP, 0, MAKELPARAM(kDecayKnob.x, kDecayKnob.y - 50));
  s.idle();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_NEAR(s.host.getParameter(2), before + 0.25f, 1e-5f);
  ASSERT_FALSE(s.host.automation.empty());
  for (const AutomationNotice& notice : s.host.automation) EXPECT_EQ(notice.index, 2);
  EXPECT_EQ(s.host.automation.back().value, s.host.getParameter(2));

  // The Control key comes with the message: a control-click puts Mix back to its default.
  s.host.setParameter(1, 0.9f);
  s.host.automation.clear();
  s.click(kMixKnob, MK_CONTROL);
  EXPECT_EQ(s.host.getParameter(1), 0.25f);
  ASSERT_EQ(s.host.automation.size(), 1u);
  EXPECT_EQ(s.host.automation[0].index, 1);
}

// The system posts the wheel to the window with the keyboard focus: the host's. Over a knob of the editor it turns
// that knob, a hundredth of the range a notch (a five-hundredth with Shift), and the host hears automation;
// elsewhere over the host's window it turns nothing. The editor never takes the focus for it.
TEST(EditorWindow, TheWheelTurnsTheKnobUnderThePointerWhileTheHostHasTheFocus) {
  Session s;
  s.open();
  SetFocus(s.parent.handle);
  pump();
  ASSERT_EQ(GetFocus(), s.parent.handle);
  const auto wheel = [&](POINT where, int delta, WORD keys) {
    ClientToScreen(s.child(), &where);
    PostMessageW(GetFocus(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta))),
                 MAKELPARAM(where.x, where.y));
    pump();
    s.idle();
  };
  const float before = s.host.getParameter(1);
  s.host.automation.clear();
  wheel(kMixKnob, 2 * WHEEL_DELTA, 0);
  EXPECT_NEAR(s.host.getParameter(1), before + 0.02f, 1e-5f);
  ASSERT_EQ(s.host.automation.size(), 1u);
  EXPECT_EQ(s.host.automation[0].index, 1);
  EXPECT_EQ(s.host.automation[0].value, s.host.getParameter(1));
  wheel(kMixKnob, -WHEEL_DELTA, MK_SHIFT);
  EXPECT_NEAR(s.host.getParameter(1), before + 0.018f, 1e-5f);
  EXPECT_EQ(GetFocus(), s.parent.handle);

  // Below the editor, over the host's own window: nothing moves.
  s.host.automation.clear();
  wheel(POINT{kMixKnob.x, kHeight + 40}, WHEEL_DELTA, 0);
  EXPECT_TRUE(s.host.automation.empty());
}

TEST(EditorWindow, AboutPlateOpensFromTheTitleBandAndClosesWithAClick) {
  Session s;
  EditorHost editor;
  s.open();
  editor.open();
  const std::vector<CPixel> face = offscreen(editor);

  s.click(kTitleBand);
  editor.window()->click(CPoint(kTitleBand.x, kTitleBand.y), kLButton);
  const std::vector<CPixel> plate = offscreen(editor);
  ASSERT_NE(plate, face);
  EXPECT_TRUE(samePicture(s.capture(), plate));

  s.click(kOnThePlate);
  editor.window()->click(CPoint(kOnThePlate.x, kOnThePlate.y), kLButton);
  EXPECT_EQ(offscreen(editor), face);
  EXPECT_TRUE(samePicture(s.capture(), face));
}

TEST(EditorWindow, HundredOpenCloseCyclesLeaveNothingBehind) {
  Session s;
  HMODULE library = GetModuleHandleA("resonance.dll");
  s.open();
  s.close();
  const DWORD gdiBefore = gdiObjects();
  ASSERT_GT(gdiBefore, 0u);
  const DWORD userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  for (int cycle = 0; cycle < 100; ++cycle) {
    ASSERT_EQ(s.open(), 1);
    ASSERT_NE(s.child(), nullptr);
    EXPECT_TRUE(frameClassRegistered(library));
    s.click(kBypassKey);
    s.close();
    ASSERT_EQ(childWindows(s.parent.handle), 0) << "cycle " << cycle;
  }
  EXPECT_FALSE(frameClassRegistered(library));
  EXPECT_EQ(gdiObjects(), gdiBefore);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userObjects);
}

TEST(EditorWindow, TheLibraryLoadsWorksAndUnloadsTwiceInOneProcess) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      Session s;
      ASSERT_NE(GetModuleHandleA("resonance.dll"), nullptr);
      ASSERT_EQ(s.open(), 1);
      s.click(kBypassKey);
      EXPECT_EQ(s.host.getParameter(7), 1.0f);
      float in[64] = {1.0f};
      float out[2][64] = {};
      float* ins[2] = {in, in};
      float* outs[2] = {out[0], out[1]};
      s.host.dispatch(effMainsChanged, 0, 1);
      s.host.processReplacing(ins, outs, 64);
      s.close();
    }
    // The host let go of it: the library is gone from the process, and its window class with it.
    EXPECT_EQ(GetModuleHandleA("resonance.dll"), nullptr);
  }
}

TEST(EditorWindow, TwoEditorsShareTheWindowClassUntilTheLastOneCloses) {
  Session first;
  Session second;
  HMODULE library = GetModuleHandleA("resonance.dll");
  first.open();
  second.open();
  first.close();
  EXPECT_TRUE(frameClassRegistered(library));
  second.click(kBypassKey);
  EXPECT_EQ(second.host.getParameter(7), 1.0f);
  second.close();
  EXPECT_FALSE(frameClassRegistered(library));
}

TEST(EditorWindow, AHostThatDestroysItsWindowBeforeClosingTheEditorLosesNothing) {
  Session s;
  HMODULE library = GetModuleHandleA("resonance.dll");
  s.open();
  DestroyWindow(s.parent.handle);
  pump();
  s.idle();
  s.close();
  EXPECT_FALSE(frameClassRegistered(library));
  // A new window later works as before.
  HostWindow other;
  s.parent.handle = other.handle;
  EXPECT_EQ(s.open(), 1);
  EXPECT_NE(s.child(), nullptr);
  s.close();
}

TEST(EditorWindow, APressEndsWhenAnotherWindowTakesTheMouse) {
  Session s;
  s.open();
  const float before = s.host.getParameter(2);
  PostMessageW(s.child(), WM_LBUTTONDOWN, MK_LBUTTON, at(kDecayKnob));
  pump();
  ASSERT_EQ(GetCapture(), s.child());
  SetCapture(s.parent.handle);
  ReleaseCapture();
  // The knob no longer follows the pointer.
  SendMessageW(s.child(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kDecayKnob.x, kDecayKnob.y - 40));
  SendMessageW(s.child(), WM_LBUTTONUP, 0, MAKELPARAM(kDecayKnob.x, kDecayKnob.y - 40));
  s.idle();
  EXPECT_EQ(s.host.getParameter(2), before);
}

// The system's own input path: the pointer pressed over a knob and dragged up past the window's top edge, where
// only the capture still brings the moves to the editor.
TEST(EditorWindow, ADragThroughTheSystemsInputKeepsTheKnobPastTheWindowsEdge) {
  Session s;
  s.open();
  SetForegroundWindow(s.parent.handle);
  pump();
  auto moveTo = [&](int x, int y, DWORD buttons) {
    POINT p{x, y};
    ClientToScreen(s.child(), &p);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &input, sizeof input);
    pump();
  };
  s.host.setParameter(3, 0.0f);
  s.idle();
  s.host.automation.clear();
  const POINT knob{246, 93};  // the Damping knob, 45 x 45 at (224, 71)
  moveTo(knob.x, knob.y, 0);
  moveTo(knob.x, knob.y, MOUSEEVENTF_LEFTDOWN);
  // 120 pixels up, to 27 pixels above the window, is more than half the range.
  for (int dy = 20; dy <= 120; dy += 20) moveTo(knob.x, knob.y - dy, 0);
  moveTo(knob.x, knob.y - 120, MOUSEEVENTF_LEFTUP);
  s.idle();
  EXPECT_NEAR(s.host.getParameter(3), 0.6f, 1e-5f);
  ASSERT_FALSE(s.host.automation.empty());
  EXPECT_EQ(s.host.automation.back().index, 3);
  EXPECT_EQ(GetCapture(), nullptr);
}
