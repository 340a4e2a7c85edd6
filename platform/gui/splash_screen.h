// A click area that shows a picture over the frame, modally, until the picture itself is clicked.
#pragma once

#include "control.h"

// Host's user-interface thread, except what CControl allows elsewhere.
class CSplashScreen : public CControl {
 public:
  // `size` is the click area while hidden; shown, the control takes `toDisplay` as its size and draws
  // `background` there from `offset`.
  CSplashScreen(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
                const CRect& toDisplay, const CPoint& offset);

  // Draws the picture into the display rectangle, then clears the dirty state.
  void draw(CDrawContext* context) override;
  // A left click, while mouse handling is on, flips between hidden (0) and shown (1); see the source.
  bool mouse(CDrawContext* context, const CPoint& where, CButtonState buttons) override;

  const CRect& getDisplayRect() const { return toDisplay; }
  const CPoint& getOffset() const { return offset; }

 protected:
  CRect toDisplay;
  CRect keepSize;
  CPoint offset;
};
