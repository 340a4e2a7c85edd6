#include "splash_screen.h"

#include "bitmap.h"
#include "control_listener.h"
#include "frame.h"

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
                             const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background), toDisplay(toDisplay), keepSize(size), offset(offset) {}

void CSplashScreen::draw(CDrawContext* context) {
  if (background) background->draw(context, toDisplay, offset);
  setDirty(false);
}

bool CSplashScreen::mouse(CDrawContext* context, const CPoint& /*where*/, CButtonState buttons) {
  if (!mouseEnabled || !(buttons & kLButton)) return false;
  if (getValue() == 0.0f) {
    // Shown only when the frame makes it the modal view; refused, the splash stays hidden and untouched, so a
    // later click cannot clear another view's modality.
    if (!frame || !frame->setModalView(this)) return false;
    setValue(1.0f);
    keepSize = size;
    size = toDisplay;
    draw(context);
    if (listener) listener->valueChanged(context, this);
  } else {
    setValue(0.0f);
    size = keepSize;
    if (frame) {
      frame->setModalView(nullptr);
      frame->draw();
    }
    if (listener) listener->valueChanged(context, this);
  }
  setDirty(true);
  return false;
}
