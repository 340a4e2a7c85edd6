// An in-process host for the editor's tests: it builds the effect from the static libraries, drives it through
// its AEffect record as a host does, records what the plug-in tells it and reaches the editor's offscreen
// window, its frame and its controls directly.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "aeffect.h"
#include "bitmap.h"
#include "fake_host.h"
#include "frame.h"
#include "rect.h"
#include "view.h"
#include "window_offscreen.h"

class ResonanceEditor;
class ResonanceEffect;

namespace editor_test {

// The face's controls in the order the frame holds them.
enum ViewIndex {
  kDecayKnobView = 0,
  kDecayDisplayView,
  kDampKnobView,
  kDampDisplayView,
  kTransposeKnobView,
  kTransposeDisplayView,
  kTuneKnobView,
  kTuneDisplayView,
  kDetuneKnobView,
  kDetuneDisplayView,
  kMixKnobView,
  kMixDisplayView,
  kOutputKnobView,
  kOutputDisplayView,
  kBypassButtonView,
  kAboutSplashView,
  kBypassLedView,
  kViewCount,
};

constexpr CRect kBypassKeyRect(131, 162, 193, 190);
constexpr CRect kLedRect(155, 135, 165, 145);

class EditorHost {
 public:
  EditorHost();
  // Closes the effect (effClose) if the test has not.
  ~EditorHost();

  EditorHost(const EditorHost&) = delete;
  EditorHost& operator=(const EditorHost&) = delete;

  // Calls through the record by every host of this process, from any thread.
  static inline std::atomic<unsigned long long> callsMade{0};

  AEffect* effect() const { return record; }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
  void setParameter(VstInt32 index, float value) {
    ++callsMade;
    record->setParameter(record, index, value);
  }
  float getParameter(VstInt32 index) {
    ++callsMade;
    return record->getParameter(record, index);
  }

  // The host's scale factor, as hosts give it: effVendorSpecific 'PreS' 'AeCs' with the factor in opt. Answers
  // the dispatcher's answer.
  VstIntPtr setScaleFactor(float factor);
  // The editor's rectangle as effEditGetRect hands it out: width and height.
  std::pair<int, int> editorSize();

  // effEditOpen with no parent window (offscreen), effEditIdle, effEditClose.
  void open() { dispatch(effEditOpen); }
  void idle() { dispatch(effEditIdle); }
  void closeEditor() { dispatch(effEditClose); }
  // effClose: the effect, and its editor, are gone.
  void closeEffect();

  ResonanceEditor* editor() const;
  CFrame* frame() const;
  OffscreenWindow* window() const;
  template <typename T>
  T* view(int index) const {
    return dynamic_cast<T*>(frame()->getView(index));
  }
  // The centre of the frame's view `index`.
  CPoint centreOf(int index) const;

  std::vector<AutomationNotice> automation;
  // audioMasterSizeWindow calls (width, height), and what the host answers them.
  std::vector<std::pair<int, int>> sizeRequests;
  VstIntPtr sizeAnswer = 1;
  // The editor's settings file: a file of this host's own, so no test reads or writes the user's.
  std::string zoomSettingPath;

 private:
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);
  ResonanceEffect* object = nullptr;
  AEffect* record = nullptr;
};

// One of the library's pictures, released when the holder goes.
class Picture {
 public:
  explicit Picture(std::int32_t resourceId);
  ~Picture() { bitmap->forget(); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  CBitmap* operator->() const { return bitmap; }
  CBitmap* get() const { return bitmap; }

 private:
  CBitmap* bitmap;
};

// Whether the window shows, over `area`, the piece of `picture` that starts at `source`; the first pixel that
// differs is described in `why`.
bool windowShows(const OffscreenWindow& window, const CRect& area, const CBitmap& picture, const CPoint& source,
                 std::string* why = nullptr);
// The pixels the window shows over `area`, row by row.
std::vector<CPixel> windowPixels(const OffscreenWindow& window, const CRect& area);

}  // namespace editor_test
