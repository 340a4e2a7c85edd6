// What a control tells when the user changes it.
#pragma once

class CControl;
class CDrawContext;

class CControlListener {
 public:
  virtual ~CControlListener() = default;
  // Host's user-interface thread, from inside the mouse event that changed `control`.
  virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
  // A user's gesture on `control` begins and ends: every valueChanged of the gesture falls between the two (a
  // drag from press to release, one wheel turn, a click). Host's user-interface thread; the base ignores them.
  virtual void controlBeginEdit(CControl* /*control*/) {}
  virtual void controlEndEdit(CControl* /*control*/) {}
};
