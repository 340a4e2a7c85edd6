// A rotary knob: a handle bitmap moved along a 270-degree arc over a piece of a background bitmap.
#pragma once

#include "control.h"
#include "knob_mode.h"

// Host's user-interface thread, except what CControl allows elsewhere.
class CKnob : public CControl {
 public:
  // Takes its own references to `background` and `handle`. The knob repaints the piece of `background` that
  // starts at `offset` under itself before drawing the handle.
  CKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background, CBitmap* handle,
        const CPoint& offset);
  ~CKnob() override;

  void draw(CDrawContext* context) override;
  bool mouse(CDrawContext* context, const CPoint& where, CButtonState buttons) override;
  void mouseMoved(CDrawContext* context, const CPoint& where, CButtonState buttons) override;
  void mouseUp(CDrawContext* context, const CPoint& where, CButtonState buttons) override;
  // A drag moves it over its range in 200 pixels of the face at 1 (300 with Shift), as many more as the frame's
  // factor makes. A notch turns the knob by a hundredth of its range (a five-hundredth with Shift), up for a turn away from
  // the user, through the same change and listener call as a drag.
  bool onWheel(CDrawContext* context, const CPoint& where, float notches, CButtonState buttons) override;

  CBitmap* getHandle() const { return handle; }
  const CPoint& getBackgroundOffset() const { return offset; }
  // Where the handle's centre lies for the current value, in frame pixels. A value that is not a number or is
  // infinite (a host may set any float, and the value is kept as received) is shown at the minimum.
  CPoint handleCentre() const;

 private:
  // The value the handle shows: the value itself, or the minimum for one that is not finite. Drags and the wheel
  // move on from there, so a knob moves from where the user sees it.
  float shownValue() const;
  double pointerAngle(const CPoint& where) const;
  void changeValue(CDrawContext* context, double newValue);

  CBitmap* handle;
  CPoint offset;
  // Distance of the handle's centre from the knob's rim: half the handle plus 2.5 pixels, truncated, in the
  // pixels of the face at 1; at another factor that distance scaled and truncated, so the handle travels on the
  // same circle of the face at every size.
  std::int32_t inset() const;
  // The frame's factor, 1 outside a frame.
  double scaleFactor() const;

  enum class Drag { none, linear, circular, relativeCircular };
  Drag drag = Drag::none;
  CPoint lastPoint;
  double lastAngle = 0.0;
};
