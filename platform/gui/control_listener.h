// What a control tells when the user changes it.
#pragma once

class CControl;
class CDrawContext;

class CControlListener {
 public:
  virtual ~CControlListener() = default;
  // Host's user-interface thread, from inside the mouse event that changed `control`.
  virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
};
