// Something the frame draws and routes the mouse to: a rectangle of the frame with a dirty flag.
#pragma once

#include <atomic>

#include "buttons.h"
#include "point.h"
#include "rect.h"

class CDrawContext;
class CFrame;

// Everything runs on the host's user-interface thread, except setDirty and isDirty, which any thread may call.
class CView {
 public:
  explicit CView(const CRect& size);
  virtual ~CView() = default;

  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  virtual void draw(CDrawContext* context);
  // Redraws the view if it is dirty. The flag is cleared before drawing, so a value stored by another thread
  // while the view draws leaves it dirty for the next round.
  virtual void update(CDrawContext* context);

  // A press inside the view. Answers true to receive the moves and the release that belong to this press,
  // wherever the pointer goes until the release. The base ignores presses.
  virtual bool mouse(CDrawContext* context, const CPoint& where, CButtonState buttons);
  virtual void mouseMoved(CDrawContext* context, const CPoint& where, CButtonState buttons);
  virtual void mouseUp(CDrawContext* context, const CPoint& where, CButtonState buttons);
  // The mouse wheel turned by `notches` (positive away from the user, fractions from fine-grained wheels) with
  // the pointer over the view. Answers whether the view used it. The base ignores it.
  virtual bool onWheel(CDrawContext* context, const CPoint& where, float notches, CButtonState buttons);

  void setDirty(bool state = true) { dirty.store(state, std::memory_order_relaxed); }
  bool isDirty() const { return dirty.load(std::memory_order_relaxed); }

  const CRect& getViewSize() const { return size; }

  void setMouseEnabled(bool state) { mouseEnabled = state; }
  bool getMouseEnabled() const { return mouseEnabled; }

  CFrame* getFrame() const { return frame; }
  // Called by the frame when it takes the view in or lets it go.
  void setFrame(CFrame* newFrame) { frame = newFrame; }

 protected:
  CRect size;
  CFrame* frame = nullptr;
  bool mouseEnabled = true;

 private:
  std::atomic<bool> dirty{false};
};
