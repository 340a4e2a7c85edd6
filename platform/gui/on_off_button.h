// A two-state button whose bitmap holds both pictures stacked: off above, on below.
#pragma once

#include "control.h"

// Host's user-interface thread, except what CControl allows elsewhere.
class COnOffButton : public CControl {
 public:
  COnOffButton(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background);

  // The upper half of the bitmap while the value is 0, the lower half otherwise.
  void draw(CDrawContext* context) override;
  // A left click toggles between 0 and 1, redraws the button and tells the listener.
  bool mouse(CDrawContext* context, const CPoint& where, CButtonState buttons) override;
};
