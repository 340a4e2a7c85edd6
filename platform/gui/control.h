// A view with a value, a tag naming what it edits, a listener told of user changes and a background bitmap.
#pragma once

#include <atomic>
#include <cstdint>

#include "view.h"

class CBitmap;
class CControlListener;

// setValue and getValue may be called from any thread (the editor's setParameter stores values from wherever the
// host calls it); everything else runs on the host's user-interface thread.
class CControl : public CView {
 public:
  // Takes its own reference to `background` when it is not null.
  CControl(const CRect& size, CControlListener* listener = nullptr, std::int32_t tag = 0,
           CBitmap* background = nullptr);
  ~CControl() override;

  // Stores the value as given, without clamping, and marks the control dirty when it differs from the last one.
  virtual void setValue(float newValue);
  float getValue() const { return value.load(std::memory_order_relaxed); }

  void setDefaultValue(float newDefault) { defaultValue = newDefault; }
  float getDefaultValue() const { return defaultValue; }

  std::int32_t getTag() const { return tag; }
  // Tell the listener where a gesture begins and ends.
  void beginEdit();
  void endEdit();
  CControlListener* getListener() const { return listener; }

  // Swaps the background, taking a reference on the new one and giving back the old one's.
  void setBackground(CBitmap* newBackground);
  CBitmap* getBackground() const { return background; }

 protected:
  CControlListener* listener;
  std::int32_t tag;
  CBitmap* background = nullptr;
  float vmin = 0.0f;
  float vmax = 1.0f;
  float defaultValue = 0.5f;

 private:
  std::atomic<float> value{0.0f};
};
