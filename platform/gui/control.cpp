/*
 * Stores a control's value, passes gesture edges to its listener if there is one, and holds one
 * counted reference on its background.
 */
#include "control.h"

#include "bitmap.h"
#include "control_listener.h"

CControl::CControl(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag) {
  setBackground(background);
}

CControl::~CControl() { setBackground(nullptr); }

void CControl::setValue(float newValue) {
  // One atomic step, so each of two racing callers compares with the value it replaced.
  if (value.exchange(newValue, std::memory_order_relaxed) != newValue) setDirty(true);
}

void CControl::beginEdit() {
  if (listener) listener->controlBeginEdit(this);
}

void CControl::endEdit() {
  if (listener) listener->controlEndEdit(this);
}

void CControl::setBackground(CBitmap* newBackground) {
  // Taken before the old one is given back: setting the same bitmap again could otherwise drop its
  // last reference and delete it.
  if (newBackground) newBackground->remember();
  if (background) background->forget();
  background = newBackground;
}
