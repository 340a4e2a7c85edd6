#include "on_off_button.h"

#include "bitmap.h"
#include "control_listener.h"

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background)
    : CControl(size, listener, tag, background) {}

void COnOffButton::draw(CDrawContext* context) {
  if (!background) return;
  const CPoint source(0, getValue() == 0.0f ? 0 : background->getHeight() / 2);
  background->draw(context, size, source);
}

bool COnOffButton::mouse(CDrawContext* context, const CPoint& /*where*/, CButtonState buttons) {
  if (!(buttons & kLButton)) return false;
  // Whatever is not 0 shows the lower picture, so it counts as on and turns off.
  beginEdit();
  setValue(getValue() == 0.0f ? 1.0f : 0.0f);
  update(context);
  if (listener) listener->valueChanged(context, this);
  endEdit();
  return false;
}
