#include "knob.h"

#include <algorithm>
#include <cmath>

#include "bitmap.h"
#include "control_listener.h"
#include "frame.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Value 0 sits at the lower left (225 degrees, counter-clockwise from the right), value 1 at the lower right, and
// the handle travels clockwise over the top between them.
constexpr double kStartAngle = 225.0;
constexpr double kArc = 270.0;
constexpr double kLinearRange = 200.0;
constexpr double kFineLinearRange = 300.0;
constexpr double kNotchesPerRange = 100.0;
constexpr double kFineNotchesPerRange = 500.0;
}  // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background, CBitmap* handle,
             const CPoint& offset)
    : CControl(size, listener, tag, background), handle(handle), offset(offset) {
  if (handle) handle->remember();
}

double CKnob::scaleFactor() const { return frame ? frame->getScaleFactor() : 1.0; }

std::int32_t CKnob::inset() const {
  if (!handle) return 3;
  const double scale = scaleFactor();
  const auto atOne = static_cast<std::int32_t>(handle->getWidth() / scale / 2.0 + 2.5);
  return static_cast<std::int32_t>(atOne * scale);
}

CKnob::~CKnob() {
  if (handle) handle->forget();
}

float CKnob::shownValue() const {
  const float value = getValue();
  return std::isfinite(value) ? value : vmin;
}

CPoint CKnob::handleCentre() const {
  const double radius = size.width() / 2.0;
  const double alpha = (kStartAngle - shownValue() * kArc) * kPi / 180.0;
  const std::int32_t inset = this->inset();
  const double x = radius + std::cos(alpha) * (radius - inset);
  const double y = size.height() / 2.0 - std::sin(alpha) * (radius - inset);
  return CPoint(size.left + static_cast<std::int32_t>(std::floor(x + 0.5)),
                size.top + static_cast<std::int32_t>(std::floor(y + 0.5)));
}

void CKnob::draw(CDrawContext* context) {
  if (background) background->draw(context, size, offset);
  if (!handle) return;
  // The handle is drawn transparently so the dot's white corners never show over the cap.
  CPoint where = handleCentre();
  where.offset(-handle->getWidth() / 2, -handle->getHeight() / 2);
  handle->drawTransparent(context, CRect(where.h, where.v, where.h + handle->getWidth(), where.v + handle->getHeight()));
}

double CKnob::pointerAngle(const CPoint& where) const {
  const double dx = where.h - (size.left + size.width() / 2.0);
  const double dy = (size.top + size.height() / 2.0) - where.v;
  return std::atan2(dy, dx) * 180.0 / kPi;
}

void CKnob::changeValue(CDrawContext* context, double newValue) {
  const float clamped = static_cast<float>(std::clamp(newValue, static_cast<double>(vmin), static_cast<double>(vmax)));
  if (clamped == getValue()) return;
  setValue(clamped);
  if (listener) listener->valueChanged(context, this);
}

bool CKnob::mouse(CDrawContext* context, const CPoint& where, CButtonState buttons) {
  if (!(buttons & kLButton)) return false;
  if (buttons == (kLButton | kControl)) {
    beginEdit();
    changeValue(context, defaultValue);
    endEdit();
    return false;
  }
  std::int32_t mode = frame ? frame->getKnobMode() : getProcessKnobMode();
  if (mode != kLinearMode && mode != kRelativCircularMode) mode = kCircularMode;
  // Alt switches between linear and circular dragging for the length of this press.
  if (buttons & kAlt) mode = (mode == kLinearMode) ? kCircularMode : kLinearMode;
  lastPoint = where;
  lastAngle = pointerAngle(where);
  // The drag is one gesture, from this press to its release.
  beginEdit();
  if (mode == kLinearMode) {
    drag = Drag::linear;
  } else if (mode == kRelativCircularMode) {
    drag = Drag::relativeCircular;
  } else {
    drag = Drag::circular;
    mouseMoved(context, where, buttons);
  }
  return true;
}

void CKnob::mouseMoved(CDrawContext* context, const CPoint& where, CButtonState buttons) {
  switch (drag) {
    case Drag::none:
      return;
    case Drag::linear: {
      // Moving step by step from the last point, rather than from the press, keeps the value steady when shift
      // is pressed or let go during the drag, and makes a drag back from an end respond at once.
      // In double: a point far outside the frame cannot overflow the difference.
      const double travel = (static_cast<double>(where.h) - lastPoint.h) + (static_cast<double>(lastPoint.v) - where.v);
      const double range = ((buttons & kShift) ? kFineLinearRange : kLinearRange) * scaleFactor();
      lastPoint = where;
      changeValue(context, shownValue() + travel * (vmax - vmin) / range);
      return;
    }
    case Drag::circular: {
      if (where.h == size.left + size.width() / 2.0 && where.v == size.top + size.height() / 2.0) return;
      double angle = pointerAngle(where);
      if (angle < kStartAngle - 360.0) angle += 360.0;
      double position = (kStartAngle - angle) / kArc;
      // The gap under the knob belongs half to each end.
      if (position > 1.0) position = (angle > -90.0) ? 1.0 : 0.0;
      changeValue(context, vmin + position * (vmax - vmin));
      return;
    }
    case Drag::relativeCircular: {
      const double angle = pointerAngle(where);
      double turned = lastAngle - angle;
      if (turned > 180.0) turned -= 360.0;
      if (turned < -180.0) turned += 360.0;
      lastAngle = angle;
      changeValue(context, shownValue() + turned / kArc * (vmax - vmin));
      return;
    }
  }
}

bool CKnob::onWheel(CDrawContext* context, const CPoint& /*where*/, float notches, CButtonState buttons) {
  if (drag != Drag::none) return false;
  const double perRange = (buttons & kShift) ? kFineNotchesPerRange : kNotchesPerRange;
  beginEdit();
  changeValue(context, shownValue() + static_cast<double>(notches) * (vmax - vmin) / perRange);
  endEdit();
  return true;
}

void CKnob::mouseUp(CDrawContext* /*context*/, const CPoint& /*where*/, CButtonState /*buttons*/) {
  if (drag == Drag::none) return;
  drag = Drag::none;
  endEdit();
}
