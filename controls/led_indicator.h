// The bypass lamp: one of two pictures of a lamp, off while the value is 0.5 or less and on above it.
#pragma once

#include "control.h"

// Host's user-interface thread, except setValue, which CControl lets any thread call.
class LedIndicator : public CControl {
 public:
  // `bitmap` holds both pictures stacked, off above and on below, and may be null; the lamp takes its own
  // reference. It has no listener and tag 0, so it never changes a parameter.
  LedIndicator(const CRect& size, CBitmap* bitmap);
  ~LedIndicator() override;

  // Draws the picture of the current state opaquely into the rectangle the lamp was built with.
  void draw(CDrawContext* context) override;

  CBitmap* getBitmap() const { return bitmap; }

 private:
  CBitmap* bitmap;
  CPoint offOffset;
  CPoint onOffset;
  CRect destRect;
};
