// The about plate: a splash screen that draws nothing at all while it is hidden.
#pragma once

#include "splash_screen.h"

// Host's user-interface thread.
class AboutSplash : public CSplashScreen {
 public:
  AboutSplash(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
              const CRect& toDisplay, const CPoint& offset);

  // Hidden (value 0), leaves the frame as it is, so the title band under the trigger area stays visible;
  // shown, draws the plate.
  void draw(CDrawContext* context) override;
};
