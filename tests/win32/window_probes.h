// What the Win32 editor tests ask of windows: the thread's messages delivered, a host's parent window, the
// editor's child in it, its pixels, how many children a window has and how many GDI objects the process holds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace window_probes {

const wchar_t kFrameClass[] = L"ResonanceFrame";
constexpr int kWidth = 320;
constexpr int kHeight = 225;

// Everything waiting for this thread's windows is delivered, as a host's message loop would.
inline void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The host's window: a plain visible top-level window of this program at (x, 10).
inline HWND makeParent(int x) {
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ResonanceTestHost";
    return RegisterClassW(&windowClass) != 0;
  }();
  if (!registered) return nullptr;
  HWND handle = CreateWindowExW(0, L"ResonanceTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 10, 400, 300,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  pump();
  return handle;
}

// The editor's frame window inside a host's window.
inline HWND child(HWND parent) { return FindWindowExW(parent, nullptr, kFrameClass, nullptr); }

// The editor's face, kWidth x kHeight, one 0xRRGGBB per pixel, rows from the top: as the screen shows it, or as
// it paints itself when asked to print (WM_PRINTCLIENT), as tools that capture windows ask.
inline std::vector<std::uint32_t> readBack(HWND window, bool print) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, section);
  if (print) {
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  } else {
    HDC source = GetDC(window);
    BitBlt(memory, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
  }
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + kWidth * kHeight);
  for (std::uint32_t& p : pixels) p &= 0xFFFFFFu;
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(section);
  ReleaseDC(nullptr, screen);
  return pixels;
}

inline std::vector<std::uint32_t> capture(HWND window) { return readBack(window, false); }
inline std::vector<std::uint32_t> printed(HWND window) { return readBack(window, true); }

inline BOOL CALLBACK countWindow(HWND, LPARAM counter) {
  ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

inline int childWindows(HWND parent) {
  int count = 0;
  EnumChildWindows(parent, countWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The GDI objects this process holds. Wine answers GetGuiResources with 0, so there its handle table is read
// instead: a handle whose upper half is zero names whatever object holds that slot of the table.
inline DWORD gdiObjects() {
  if (DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return counted;
  DWORD live = 0;
  for (std::uintptr_t slot = 1; slot < 0x10000; ++slot)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++live;
  return live;
}

}  // namespace window_probes
