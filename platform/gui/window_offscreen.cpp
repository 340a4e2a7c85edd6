/*
 * Keeps its own copy of the pixels that present hands over, for writePng to read later, and passes
 * synthetic mouse input straight to the frame's handlers before returning.
 */
#include "window_offscreen.h"

#include <algorithm>

#include "frame.h"
#include "png_writer.h"

// A negative frame size counts as zero; shown is declared after width and height, so both are set
// when it is sized.
OffscreenWindow::OffscreenWindow(CFrame& frame)
    : frame(frame),
      width(std::max(frame.getWidth(), 0)),
      height(std::max(frame.getHeight(), 0)),
      shown(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBlackCColor.toPixel()) {}

void OffscreenWindow::present(const CPixel* pixels, std::int32_t sourceWidth, std::int32_t sourceHeight,
                              const CRect& area) {
  // Clipped to both pictures, whose sizes may differ: a 300x80 source in a 200x100 window copies
  // at most 200x80.
  const CRect copied = area.intersection(CRect(0, 0, std::min(width, sourceWidth), std::min(height, sourceHeight)));
  for (std::int32_t y = copied.top; y < copied.bottom; ++y)
    std::copy(pixels + y * sourceWidth + copied.left, pixels + y * sourceWidth + copied.right,
              shown.begin() + static_cast<std::ptrdiff_t>(y) * width + copied.left);
  presentedArea = presentedArea.unite(copied);
}

void OffscreenWindow::mouseDown(const CPoint& where, CButtonState buttons) { frame.onMouseDown(where, buttons); }
void OffscreenWindow::mouseMove(const CPoint& where, CButtonState buttons) { frame.onMouseMoved(where, buttons); }
void OffscreenWindow::mouseUp(const CPoint& where, CButtonState buttons) { frame.onMouseUp(where, buttons); }
void OffscreenWindow::wheel(const CPoint& where, float notches, CButtonState buttons) {
  frame.onMouseWheel(where, notches, buttons);
}

void OffscreenWindow::click(const CPoint& where, CButtonState buttons) {
  mouseDown(where, buttons);
  // Modifiers outlast the buttons: a press with kLButton | kShift is released with kShift alone.
  mouseUp(where, buttons & ~(kLButton | kMButton | kRButton));
}

CRect OffscreenWindow::takePresentedArea() {
  const CRect area = presentedArea;
  presentedArea = CRect();
  return area;
}

// Without the :: the member's own name would hide the free function.
bool OffscreenWindow::writePng(const std::string& path) const { return ::writePng(path, shown.data(), width, height); }
