/*
 * Gates CSplashScreen's drawing on the control's value: exactly 0 returns before the base class
 * runs, anything else passes through.
 */
#include "about_splash.h"

AboutSplash::AboutSplash(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
                         const CRect& toDisplay, const CPoint& offset)
    : CSplashScreen(size, listener, tag, background, toDisplay, offset) {}

void AboutSplash::draw(CDrawContext* context) {
  if (getValue() == 0.0f) return;
  CSplashScreen::draw(context);
}
