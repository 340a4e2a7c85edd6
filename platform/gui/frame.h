// The editor's drawing surface: owns its views and the pixel buffer they draw into, routes the mouse to them and
// hands what changed to its window.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "buttons.h"
#include "color.h"
#include "draw_context.h"
#include "rect.h"

class CBitmap;
class CView;
class Window;

// Every operation runs on the host's user-interface thread.
class CFrame {
 public:
  // `size` places the frame in `parentWindow` (the host's window, or null for none); views use coordinates of
  // the frame itself, whose top left corner is (0, 0).
  CFrame(const CRect& size, void* parentWindow);
  // Deletes every view it holds and gives back its reference to the background.
  ~CFrame();

  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;

  // The factor the frame's face is drawn at: its views are placed in pixels of that size, and it is the drawing
  // context's (texts) and the knobs' (their travel and drag length). 1 unless set; set it before the first draw.
  void setScaleFactor(double factor) { context.setScaleFactor(factor); }
  double getScaleFactor() const { return context.getScaleFactor(); }

  // Drawn opaque under all views; takes its own reference.
  void setBackground(CBitmap* bitmap);
  CBitmap* getBackground() const { return background; }
  // Fills what the background bitmap does not cover.
  void setBackgroundColor(const CColor& color) { backgroundColor = color; }

  // The frame owns an added view from then on and draws it after those added before it.
  bool addView(CView* view);
  // Takes the view out (ending its modality and any press it is receiving) and deletes it if asked.
  bool removeView(CView* view, bool withDelete = true);
  int getNbViews() const { return static_cast<int>(views.size()); }
  CView* getView(int index) const;

  // Makes `view` the modal view; refused while another is set. Null clears it.
  bool setModalView(CView* view);
  CView* getModalView() const { return modalView; }

  // Draws the background, every view in the order added, then the modal view on top.
  void draw();
  // Pumps the window's input, redraws the dirty views (only the modal one while it is set) and presents what
  // changed.
  void idle();

  // Input from the window backend. A press goes to the modal view when it lies inside it, else (with no modal
  // view) to the topmost view under the pointer that takes the mouse; a view that takes the press receives the
  // moves and the release until the release, wherever the pointer goes. Presses outside the frame do nothing.
  void onMouseDown(const CPoint& where, CButtonState buttons);
  void onMouseMoved(const CPoint& where, CButtonState buttons);
  void onMouseUp(const CPoint& where, CButtonState buttons);
  // The wheel, turned by `notches` with the pointer at `where`: to the view a press there would reach. Ignored
  // while a press is held, so a drag and the wheel never move a control at once.
  void onMouseWheel(const CPoint& where, float notches, CButtonState buttons);

  // Called with the place and buttons of a right-button press that no view takes while no view is modal (the
  // editor opens its zoom menu there); none unless set.
  void setContextMenuHandler(std::function<void(const CPoint&, CButtonState)> handler) {
    contextMenuHandler = std::move(handler);
  }

  // Called when the window backend learns that the desktop's factor for the window changed (on Windows,
  // WM_DPICHANGED as it moves to a monitor of another DPI); none unless set.
  void setDesktopScaleHandler(std::function<void()> handler) { desktopScaleHandler = std::move(handler); }
  void onDesktopScaleChanged() {
    if (desktopScaleHandler) desktopScaleHandler();
  }

  std::int32_t getWidth() const { return size.width(); }
  std::int32_t getHeight() const { return size.height(); }
  const CRect& getViewSize() const { return size; }
  const CPixel* getPixels() const { return pixels.data(); }
  CPixel getPixel(std::int32_t x, std::int32_t y) const { return pixels[y * size.width() + x]; }
  CDrawContext* getDrawContext() { return &context; }
  Window* getWindow() const { return window.get(); }
  std::int32_t getKnobMode() const;

 private:
  void present();
  // The view a press at `where` goes to, or null.
  CView* viewAt(const CPoint& where) const;

  CRect size;
  std::vector<CPixel> pixels;
  CDrawContext context;
  std::vector<CRect> presentedAreas;  // kept between presents so presenting allocates nothing once warm
  std::unique_ptr<Window> window;
  std::vector<CView*> views;
  CBitmap* background = nullptr;
  CColor backgroundColor = kBlackCColor;
  CView* modalView = nullptr;
  CView* pressedView = nullptr;
  std::function<void(const CPoint&, CButtonState)> contextMenuHandler;
  std::function<void()> desktopScaleHandler;
  bool drawnOnce = false;
};
