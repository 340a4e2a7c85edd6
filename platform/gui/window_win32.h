// A frame shown in a child window of the host's window on Windows: GDI presents the frame's pixels, and the
// window procedure turns the mouse into the frame's mouse calls.
#pragma once

#include <cstdint>
#include <memory>

#include "module_instance.h"
#include "point.h"
#include "window.h"

// Every operation, and the window procedure, runs on the host's user-interface thread, the one that created the
// host's window.
class Win32Window : public Window {
 public:
  // A child of `parent` at the frame's size, or null when `parent` is no window or the child cannot be made.
  static std::unique_ptr<Win32Window> open(CFrame& frame, void* parent);
  // Destroys the child if the host has not already destroyed it with its own window.
  ~Win32Window() override;

  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void present(const CPixel* pixels, std::int32_t width, std::int32_t height, const CRect& area) override;
  // The host's message loop delivers the window's messages; nothing waits here.
  void pumpEvents() override {}

  HWND getHandle() const { return handle; }
  std::uintptr_t nativeHandle() const override { return reinterpret_cast<std::uintptr_t>(handle); }

 private:
  explicit Win32Window(CFrame& frame);

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Hands a wheel message taken from this thread's queue to the editor window under the pointer.
  static LRESULT CALLBACK redirectWheel(int code, WPARAM removal, LPARAM message);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Copies `area` of `pixels` (rows of `width`) to the same place on `dc`.
  static void blit(HDC dc, const CPixel* pixels, std::int32_t width, std::int32_t height, const CRect& area);
  void endPress();

  CFrame& frame;
  HWND handle = nullptr;
  // Counted among the open windows, which keep the window class registered.
  bool counted = false;
  // A press is under way: the window holds the mouse capture until every button is up.
  bool pressed = false;
  CPoint lastPoint;
};
