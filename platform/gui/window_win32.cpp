#include "window_win32.h"

#include "buttons.h"
#include "frame.h"

namespace {

// Registered with the library's module handle, so another copy of the library loaded from elsewhere has its
// own class of the same name.
const wchar_t kClassName[] = L"ResonanceFrame";
// The class is registered when the first window opens and unregistered when the last one goes, so that the
// library can be unloaded and loaded again. User-interface thread only.
int openWindows = 0;
// The system posts wheel messages to the window with the keyboard focus, which is the host's, never the
// editor's child under the pointer. A hook on the user-interface thread's own queue, set while any editor
// window is open, readdresses them to the editor window under the pointer before they are dispatched, so the
// wheel turns what it points at without the editor taking the focus from the host.
HHOOK wheelHook = nullptr;

bool registerClass() {
  if (openWindows > 0) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = hInstance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  windowClass.lpszClassName = kClassName;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void unregisterClass() {
  if (openWindows > 0) return;
  UnregisterClassW(kClassName, hInstance);
  if (wheelHook) UnhookWindowsHookEx(wheelHook);
  wheelHook = nullptr;
}

CPoint pointOf(LPARAM lParam) {
  // Signed: while the mouse is captured, a drag past the left or top edge gives negative coordinates.
  return CPoint(static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam)));
}

// The buttons and modifiers a mouse message carries; Alt is not among them, so it is read from the keyboard.
CButtonState buttonsOf(WPARAM wParam) {
  CButtonState buttons = 0;
  if (wParam & MK_LBUTTON) buttons |= kLButton;
  if (wParam & MK_MBUTTON) buttons |= kMButton;
  if (wParam & MK_RBUTTON) buttons |= kRButton;
  if (wParam & MK_SHIFT) buttons |= kShift;
  if (wParam & MK_CONTROL) buttons |= kControl;
  if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
  return buttons;
}

constexpr CButtonState kAnyButton = kLButton | kMButton | kRButton;

}  // namespace

Win32Window::Win32Window(CFrame& frame) : frame(frame) {}

std::unique_ptr<Win32Window> Win32Window::open(CFrame& frame, void* parent) {
  HWND parentWindow = static_cast<HWND>(parent);
  if (!parentWindow || !IsWindow(parentWindow) || !registerClass()) return nullptr;
  std::unique_ptr<Win32Window> window(new Win32Window(frame));
  // The class's procedure is the system's own until the window exists; ours is installed with the window's
  // pointer to this object, so no message ever reaches an object that is not there.
  HWND made = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, frame.getWidth(),
                              frame.getHeight(), parentWindow, nullptr, hInstance, nullptr);
  if (!made) {
    unregisterClass();
    return nullptr;
  }
  if (openWindows == 0) {
    wheelHook = SetWindowsHookExW(WH_GETMESSAGE, &Win32Window::redirectWheel, nullptr, GetCurrentThreadId());
  }
  ++openWindows;
  window->counted = true;
  window->handle = made;
  SetWindowLongPtrW(made, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
  SetWindowLongPtrW(made, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::windowProcedure));
  return window;
}

Win32Window::~Win32Window() {
  if (handle) {
    if (pressed) ReleaseCapture();
    pressed = false;
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    DestroyWindow(handle);
  }
  if (counted) {
    --openWindows;
    unregisterClass();
  }
}

void Win32Window::present(const CPixel* pixels, std::int32_t width, std::int32_t height, const CRect& area) {
  if (!handle) return;
  if (HDC dc = GetDC(handle)) {
    blit(dc, pixels, width, height, area);
    ReleaseDC(handle, dc);
  }
}

void Win32Window::blit(HDC dc, const CPixel* pixels, std::int32_t width, std::int32_t height, const CRect& area) {
  const CRect copied = area.intersection(CRect(0, 0, width, height));
  if (copied.isEmpty()) return;
  // The frame's pixels (0x00RRGGBB) are a 32-bit top-down DIB as they stand. The DIB handed over starts at the
  // area's first row, so its rows are counted the same way whichever way up GDI reads them.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -copied.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, copied.left, copied.top, static_cast<DWORD>(copied.width()),
                    static_cast<DWORD>(copied.height()), copied.left, 0, 0, static_cast<UINT>(copied.height()),
                    pixels + static_cast<std::size_t>(copied.top) * static_cast<std::size_t>(width), &info,
                    DIB_RGB_COLORS);
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    // The host destroyed its window, and ours with it, before closing the editor.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self) self->handle = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (self) {
    // No exception may unwind through the system's frames into the host's message loop.
    try {
      return self->handleMessage(message, wParam, lParam);
    } catch (...) {
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::redirectWheel(int code, WPARAM removal, LPARAM message) {
  if (code == HC_ACTION && removal == PM_REMOVE) {
    MSG& taken = *reinterpret_cast<MSG*>(message);
    if (taken.message == WM_MOUSEWHEEL) {
      const POINT pointer{static_cast<std::int16_t>(LOWORD(taken.lParam)), static_cast<std::int16_t>(HIWORD(taken.lParam))};
      HWND under = WindowFromPoint(pointer);
      if (under && under != taken.hwnd &&
          GetWindowLongPtrW(under, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Win32Window::windowProcedure)) {
        taken.hwnd = under;
      }
    }
  }
  return CallNextHookEx(wheelHook, code, removal, message);
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(handle, &paint)) {
        const RECT& r = paint.rcPaint;
        blit(dc, frame.getPixels(), frame.getWidth(), frame.getHeight(),
             CRect(static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
                   static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)));
        EndPaint(handle, &paint);
      }
      return 0;
    }
    case WM_PRINTCLIENT:
      blit(reinterpret_cast<HDC>(wParam), frame.getPixels(), frame.getWidth(), frame.getHeight(),
           CRect(0, 0, frame.getWidth(), frame.getHeight()));
      return 0;
    case WM_ERASEBKGND:
      // Every pixel is painted from the frame; erasing first would only flicker.
      return 1;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      lastPoint = pointOf(lParam);
      if (!pressed) {
        // The moves and the release reach this window wherever the pointer goes until every button is up.
        pressed = true;
        SetCapture(handle);
      }
      frame.onMouseDown(lastPoint, buttonsOf(wParam));
      return 0;
    case WM_MOUSEMOVE:
      if (pressed) {
        lastPoint = pointOf(lParam);
        frame.onMouseMoved(lastPoint, buttonsOf(wParam));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
      if (!pressed) return 0;
      lastPoint = pointOf(lParam);
      const CButtonState buttons = buttonsOf(wParam);
      if (buttons & kAnyButton) return 0;
      // Cleared before the capture goes, so the capture's loss is not taken for a second release.
      pressed = false;
      ReleaseCapture();
      frame.onMouseUp(lastPoint, buttons);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The pointer comes in screen coordinates, the turn in 120ths of a notch (finer wheels send less).
      POINT pointer{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
      ScreenToClient(handle, &pointer);
      const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA);
      frame.onMouseWheel(CPoint(pointer.x, pointer.y), notches, buttonsOf(GET_KEYSTATE_WPARAM(wParam)));
      return 0;
    }
    case 0x02E0:  // WM_DPICHANGED, which older headers do not name
    case 0x02E3:  // WM_DPICHANGED_AFTERPARENT: the host's window moved to a monitor of another DPI
      frame.onDesktopScaleChanged();
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse mid-press (a dialog, a task switch): the press ends where it was.
      if (pressed) endPress();
      return 0;
    default:
      return DefWindowProcW(handle, message, wParam, lParam);
  }
}

void Win32Window::endPress() {
  pressed = false;
  frame.onMouseUp(lastPoint, buttonsOf(0) & ~kAnyButton);
}

