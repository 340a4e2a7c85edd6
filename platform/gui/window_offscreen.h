// A window with no screen: it keeps the picture it was shown, and tests and tools give it mouse events.
#pragma once

#include <string>
#include <vector>

#include "buttons.h"
#include "point.h"
#include "window.h"

// Every operation runs on the host's user-interface thread.
class OffscreenWindow : public Window {
 public:
  // Starts black, at the frame's size.
  explicit OffscreenWindow(CFrame& frame);

  void present(const CPixel* pixels, std::int32_t width, std::int32_t height, const CRect& area) override;
  void pumpEvents() override {}

  // Synthetic input, delivered to the frame at once.
  void mouseDown(const CPoint& where, CButtonState buttons);
  void mouseMove(const CPoint& where, CButtonState buttons);
  void mouseUp(const CPoint& where, CButtonState buttons);
  void wheel(const CPoint& where, float notches, CButtonState buttons);
  // A press and release at one point.
  void click(const CPoint& where, CButtonState buttons);

  // What the window shows.
  std::int32_t getWidth() const { return width; }
  std::int32_t getHeight() const { return height; }
  CPixel getPixel(std::int32_t x, std::int32_t y) const { return shown[static_cast<std::size_t>(y) * width + x]; }
  // The union of the areas presented since the last call.
  CRect takePresentedArea();
  // Writes what the window shows as a PNG file; false when it cannot be written.
  bool writePng(const std::string& path) const;

 private:
  CFrame& frame;
  std::int32_t width;
  std::int32_t height;
  std::vector<CPixel> shown;
  CRect presentedArea;
};
